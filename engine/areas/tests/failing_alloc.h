// Allocation failures on purpose, for the tests of memory-failure paths. The engine's test program
// is linked with malloc, calloc and realloc wrapped (engine/CMakeLists.txt): once armed with
// allocFailAfter(n), the n-th allocation from then on returns null, once; the others succeed.
// Allocations through operator new are not affected.
#pragma once

#include <cstdint>

// Arms the failure of the n-th allocation from now (n >= 1); 0 disarms.
void allocFailAfter(int32_t n);
// 1 when the armed failure has happened since allocFailAfter.
int32_t allocFailed();
