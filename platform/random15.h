// The program's random numbers: the C runtime sequence of the original platform, so that
// stitches come out the same on every machine and tests can seed the generator.
//
// One process-wide 32-bit state, initially 1 (as after srand(1)):
//   state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF  (0..32767).
// Never use the C library's rand(): its range and sequence differ here.
#pragma once

#include <cstdint>

constexpr int kRandom15Max = 0x7FFF;

// Sets the state, as srand() does.
void random15Seed(uint32_t seed);

// Next value in 0..32767.
int random15Next();
