// Library entries: arbitrary bytes read as an entry; a block that reads is stored again and the new
// entry must read back.
#include "library/libentryblock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LibBlock* block = libEntryToBlock(data, size);
    if (!block)
        return 0;
    uint8_t* entry = libEntryFromBlock(block);
    if (entry) {
        LibBlock* again = libEntryToBlock(entry, libEntrySize(entry));
        if (!again && libBlockCount(block) > 0)
            std::abort();
        libBlockFree(again);
        std::free(entry);
    }
    libBlockFree(block);
    return 0;
}
