#include "library/libitem.h"

LibraryItem* libItemNew(int, uint32_t, const void*)
{
    return nullptr;
}
int libItemIsValid(const void*)
{
    return 0;
}
void libItemFree(LibraryItem*) {}
LibraryItem* libItemCopy(const LibraryItem*)
{
    return nullptr;
}
LibraryItem* libItemDup(const void*, size_t)
{
    return nullptr;
}
uint32_t libItemSize(const LibraryItem*)
{
    return 0;
}
int libItemKind(const LibraryItem*)
{
    return 0;
}
uint8_t* libItemPayload(const LibraryItem*)
{
    return nullptr;
}
uint32_t libItemPayloadSize(const LibraryItem*)
{
    return 0;
}
int fontHeaderRead(const void*, size_t, FontMetrics*)
{
    return 0;
}
LibraryItem* fontHeaderMake(const FontMetrics*, int)
{
    return nullptr;
}
int fontHeaderHasGlyphs(const LibraryItem*)
{
    return 0;
}
int fontHeaderMarkGlyph(LibraryItem*, int)
{
    return 0;
}
