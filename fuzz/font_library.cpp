// Embroidery font libraries: arbitrary bytes opened as a library file, its font header and every
// glyph read as the lettering reads them; then a copy is opened for writing and grown, so that
// the write side meets damaged directories too.
#include "fuzz/fuzz_files.h"
#include "library/glyph.h"
#include "library/libfile.h"
#include "library/libitem.h"

#include <cstring>

namespace
{

void readFont(LibFile* lib)
{
    LibEntry* head = libEntryAt(lib, 1);
    FontMetrics metrics;
    if (head)
        fontHeaderRead(libEntryData(lib, head), head->dataLength, &metrics);
    for (int n = 2; LibEntry* e = libEntryAt(lib, n); ++n) {
        LibraryItem* item = libItemDup(libEntryData(lib, e), e->dataLength);
        if (libItemKind(item) == LIB_ITEM_GLYPH) {
            Glyph* glyph =
                glyphFromBlob(libItemPayload(item), libItemPayloadSize(item), static_cast<uint32_t>(n - 1));
            float box[4];
            glyphGetBounds(glyph, &box[0], &box[1], &box[2], &box[3]);
            glyphFree(glyph);
        }
        libItemFree(item);
    }
    libFindEntry(lib, "HEADER");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzWriteFile("input.qfl", data, size);
    if (LibFile* lib = libOpen(path.c_str(), 1)) {
        readFont(lib);
        libClose(lib);
    }
    LibFile* lib = libOpen(path.c_str(), 0);
    if (!lib)
        return 0;
    if (LibEntry* added = libAddEntry(lib, 64))
        std::memset(libEntryData(lib, added), 0xA5, 64);
    LibEntry* first = libEntryAt(lib, 1);
    if (first && first->id != kLibSlotUnused && first->id != kLibSlotDeleted)
        libResizeEntry(lib, &first, first->dataLength + 100, 1);
    readFont(lib);
    libClose(lib);
    return 0;
}
