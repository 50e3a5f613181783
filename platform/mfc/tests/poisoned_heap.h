// A test program's heap whose freed blocks are filled and held back for a while before they go
// back to the system, so that code reading an object after it was deleted reads the fill (0xA5)
// instead of its old values. It replaces the global operator new and delete: include it in
// exactly one source file of a test program.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
const std::size_t kHeader = 16; // the block's size, kept in front of it
const int kQuarantine = 256;
void* heldBack[kQuarantine];
int nextHeld = 0;
} // namespace

void* operator new(std::size_t size)
{
    char* block = (char*)std::malloc(size + kHeader);
    if (block == NULL)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    return block + kHeader;
}

void operator delete(void* p) noexcept
{
    if (p == NULL)
        return;
    char* block = (char*)p - kHeader;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    std::memset(p, 0xA5, size);
    std::free(heldBack[nextHeld]);
    heldBack[nextHeld] = block;
    nextHeld = (nextHeld + 1) % kQuarantine;
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
