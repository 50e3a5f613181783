/*
 * One countdown is shared by the malloc, calloc and realloc wrappers, which ask failNow before
 * passing a call on to the real allocator.
 */
#include "failing_alloc.h"

#include <cstddef>

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void* __wrap_malloc(size_t size);
void* __wrap_calloc(size_t count, size_t size);
void* __wrap_realloc(void* block, size_t size);
}

namespace
{

int32_t countdown = 0;
int32_t failed = 0;

// Armed with 3, two calls lower the countdown to 2 and 1 and pass; the third reaches 0 and fails.
// After that the first test stops further counting.
bool failNow()
{
    if (countdown <= 0 || --countdown > 0)
        return false;
    failed = 1;
    return true;
}

} // namespace

void allocFailAfter(int32_t n)
{
    countdown = n > 0 ? n : 0;
    failed = 0;
}

int32_t allocFailed()
{
    return failed;
}

extern "C" void* __wrap_malloc(size_t size)
{
    return failNow() ? nullptr : __real_malloc(size);
}

extern "C" void* __wrap_calloc(size_t count, size_t size)
{
    return failNow() ? nullptr : __real_calloc(count, size);
}

extern "C" void* __wrap_realloc(void* block, size_t size)
{
    return failNow() ? nullptr : __real_realloc(block, size);
}
