// Library loader: arbitrary bytes as a container image; every name the wildcard search finds is
// looked up and its data read whole.
#include "library/libreader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LibReader* reader = libReaderFromImage(data, size);
    if (!reader)
        return 0;
    char name[kLibNameBytes];
    unsigned sum = 0;
    for (int rc = libReaderFindFirst(reader, "*.*", name); rc == 0; rc = libReaderFindNext(reader, name)) {
        const uint8_t* p = libReaderFind(reader, name);
        if (!p)
            continue;
        const uint32_t length = libReaderFoundSize(reader);
        if (p < data || p + length > data + size)
            std::abort();
        for (uint32_t i = 0; i < length; ++i)
            sum += p[i];
    }
    libReaderClose(reader);
    return static_cast<int>(sum & 0);
}
