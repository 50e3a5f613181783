// Glyph blobs: arbitrary bytes read as a stored glyph and as a node; a glyph that reads is stored
// again and must read back with as many strokes.
#include "engine/records/node.h"
#include "library/glyph.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nodeFree(nodeFromBlob(data, size));
    Glyph* glyph = glyphFromBlob(data, size, 65);
    if (!glyph)
        return 0;
    std::vector<uint8_t> blob(glyphToBlob(glyph, nullptr));
    glyphToBlob(glyph, blob.data());
    Glyph* again = glyphFromBlob(blob.data(), blob.size(), 65);
    if (!again || glyphStrokeCount(again) != glyphStrokeCount(glyph))
        std::abort();
    glyphFree(again);
    glyphFree(glyph);
    return 0;
}
