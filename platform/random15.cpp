/*
 * Advances one shared linear congruential state and hands out bits 16 to 30.
 */
#include "platform/random15.h"

namespace
{
uint32_t g_state = 1;
}

void random15Seed(uint32_t seed)
{
    g_state = seed;
}

int random15Next()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}
