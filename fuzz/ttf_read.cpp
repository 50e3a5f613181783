// Fuzz harness of the TrueType font file reader: any bytes as a font file, opened and asked what
// the glyph builders ask (ABC widths, outline text metrics, native outlines of single-byte and
// double-byte codes, also into a buffer one byte short), the outlines built into artwork and walked
// into outline nodes.
#include "artwork/artgeom.h"
#include "artwork/glyphbuild.h"
#include "artwork/strokewalk.h"
#include "artwork/ttfreader.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "fuzz/fuzz_files.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

static void freeNode(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

static void outlineOf(TtfFont* font, uint32_t code, ArtGroup* group)
{
    const int32_t size = ttfGlyphOutline(font, code, 2, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    ttfGlyphOutline(font, code, 2, nullptr, static_cast<uint32_t>(size) - 1, buffer.data(), nullptr);
    const int32_t got =
        ttfGlyphOutline(font, code, 2, nullptr, static_cast<uint32_t>(size), buffer.data(), nullptr);
    if (got <= 0)
        return;
    GlyphAbc abc;
    ttfCharAbcWidths(font, code, code, &abc);
    ArtObject* object =
        glyphBuildObject(nullptr, &abc, code, buffer.data(), static_cast<uint32_t>(got), 0, 0, 0);
    if (object && artGroupAppend(group, object))
        artObjectFree(object);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzWriteFile("font.ttf", data, size);
    TtfFont* font = ttfOpen(path.c_str());
    if (!font)
        return 0;
    TtfOutlineMetrics metrics;
    ttfOutlineTextMetrics(font, sizeof(metrics), &metrics);
    GlyphAbc abc[96];
    ttfCharAbcWidths(font, 32, 127, abc);
    ArtGroup* group = artGroupNew();
    for (uint32_t code = 32; code < 128; ++code)
        outlineOf(font, code, group);
    for (uint32_t code : {0xA440u, 0x8180u, 0xFFFFu, 0x10000u})
        outlineOf(font, code, group);
    artGroupFlatten(group, 16);
    artGroupUpdateBox(group);
    ItemList* nodes = nodeListNew(nullptr);
    strokeWalkReset();
    artGroupForEachStroke(group, strokeToOutlineNode, nodes);
    nodeListFree(nodes, freeNode);
    artGroupFree(group);
    ttfClose(font);
    return 0;
}
