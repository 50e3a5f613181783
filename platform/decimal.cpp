/*
 * Checks the shape of a number by hand and converts only the part that passed, so the C library
 * never sees a form the scan refuses.
 */
#include "platform/decimal.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// The cast keeps isdigit defined for bytes above 127 where char is signed.
size_t digits(const char* p)
{
    size_t n = 0;
    while (std::isdigit((unsigned char)p[n]))
        n++;
    return n;
}
} // namespace

size_t decimalRead(const char* text, double* value)
{
    double dummy;
    if (value == nullptr)
        value = &dummy;
    *value = 0;
    if (text == nullptr)
        return 0;
    size_t i = 0;
    while (text[i] == ' ' || text[i] == '\t')
        i++;
    size_t start = i;
    if (text[i] == '+' || text[i] == '-')
        i++;
    size_t whole = digits(text + i);
    i += whole;
    size_t fraction = 0;
    if (text[i] == '.') {
        fraction = digits(text + i + 1);
        // A '.' counts only beside a digit: "5." and ".5" both read two characters, a lone "."
        // none.
        if (whole + fraction > 0)
            i += 1 + fraction;
    }
    if (whole + fraction == 0)
        return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            j++;
        size_t exponent = digits(text + j);
        // An 'e' without digits after it stays unread: "2em" gives 2 with length 1.
        if (exponent > 0)
            i = j + exponent;
    }
    // The checked form alone goes to strtod, which then reads exactly these characters.
    std::string number(text + start, i - start);
    double v = std::strtod(number.c_str(), nullptr);
    // "1e999" overflows to infinity and ends here, with *value still 0.
    if (!std::isfinite(v))
        return 0;
    *value = v;
    return i;
}

double decimalValue(const char* text)
{
    double v = 0;
    decimalRead(text, &v);
    return v;
}
