#include "library/glyph.h"

Glyph* glyphNew(uint32_t, uint32_t)
{
    return nullptr;
}
void glyphFree(Glyph*) {}
int glyphAddStroke(Glyph*, GlyphStroke*)
{
    return 1;
}
void glyphUpdateBounds(Glyph*) {}
int glyphGetBounds(Glyph*, float*, float*, float*, float*)
{
    return 0;
}
int glyphStrokeCount(const Glyph*)
{
    return 0;
}
GlyphStroke* glyphStrokeAt(const Glyph*, int)
{
    return nullptr;
}
uint32_t glyphToBlob(const Glyph*, uint8_t*)
{
    return 0;
}
Glyph* glyphFromBlob(const uint8_t*, size_t, uint32_t)
{
    return nullptr;
}
void glyphMirror(Glyph*, float) {}
GlyphStroke* glyphStrokeNew(uint32_t)
{
    return nullptr;
}
void glyphStrokeFree(GlyphStroke*) {}
int glyphStrokeAddRail(GlyphStroke*, PathNode*)
{
    return 1;
}
int glyphStrokeAddGuide(GlyphStroke*, PathNode*)
{
    return 1;
}
void glyphStrokeUpdateBounds(GlyphStroke*) {}
int glyphStrokePointCount(const GlyphStroke*)
{
    return 0;
}
PathNode* glyphStrokePointAt(const GlyphStroke*, int)
{
    return nullptr;
}
int glyphStrokeGuideCount(const GlyphStroke*)
{
    return 0;
}
PathNode* glyphStrokeGuideAt(const GlyphStroke*, ListPredicate, int)
{
    return nullptr;
}
void glyphStrokeSetEnds(GlyphStroke*, const PathPoint*, const PathPoint*) {}
void glyphStrokeGetEnds(const GlyphStroke*, PathPoint*, PathPoint*) {}
uint32_t blobWriteList(ItemList*, uint8_t*, BlobElementWriter)
{
    return 0;
}
ItemList* blobReadList(const uint8_t*, size_t, BlobElementReader)
{
    return nullptr;
}
uint32_t nodeToBlob(const PathNode*, uint8_t*)
{
    return 0;
}
PathNode* nodeFromBlob(const uint8_t*, size_t)
{
    return nullptr;
}
