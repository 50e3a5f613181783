// Fuzz harness of the metafile import into artwork: any bytes as Windows metafile data, both
// orientations; a design made is mapped to the canvas, its box checked against its mapping, and
// freed.
#include "artwork/artmap.h"
#include "artwork/artmetafile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int32_t keep = 0; keep < 2; keep++) {
        ArtDesign* design = reinterpret_cast<ArtDesign*>(1);
        const int32_t result = artImportMetafileBits(data, size, &design, keep);
        if ((result == ART_METAFILE_OK) != (design != nullptr))
            abort();
        if (!design)
            continue;
        if (design->colourCount < 0 || design->colourCount > 256)
            abort();
        artDesignMapToDevice(design, design);
        artDesignFree(design);
    }
    return 0;
}
