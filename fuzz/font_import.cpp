// Font files: arbitrary bytes imported as a font header and as the glyphs of a few codes; a glyph
// item that is made must read back as a glyph.
#include "library/fontimport.h"
#include "library/glyph.h"

#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int code : {0, 65, 193, 160, 1}) {
        LibraryItem* item = fontImportBytes(data, size, code);
        if (!item)
            continue;
        if (code != 0) {
            Glyph* glyph = glyphFromBlob(libItemPayload(item), libItemPayloadSize(item), 0);
            if (!glyph)
                std::abort();
            glyphFree(glyph);
        }
        libItemFree(item);
    }
    return 0;
}
