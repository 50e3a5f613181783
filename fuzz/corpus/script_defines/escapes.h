/* Defines exercising string escapes, an arithmetic expression, bare words and a missing name. */
#define E "\x41\101\t\q"
/* c */ #define N (1+2)*3^2%4
#define S two words
#define
