#include "lettering/fontlib.h"

#include <cstddef>

void fontSetFolderSource(FontFolderSource) {}
int fontGetFolder(char* buffer)
{
    if (buffer != nullptr)
        buffer[0] = 0;
    return -1;
}
LibFile* fontOpenLibrary(char*, int, int* fontType)
{
    if (fontType != nullptr)
        *fontType = -1;
    return nullptr;
}
int fontReadHeader(LibFile*, FontMetrics*, int*, int*, unsigned char*)
{
    return 0;
}
int fontGetType(LibFile*, unsigned char*)
{
    return -1;
}
Glyph* fontReadGlyph(LibFile*, int)
{
    return nullptr;
}
int fontOpenCurrent(char*, int)
{
    return 0;
}
int fontCloseCurrent()
{
    return 1;
}
Glyph* fontGetGlyph(int)
{
    return nullptr;
}
int fontCurrentHeader(FontMetrics*, int*, int*)
{
    return 0;
}
int fontProbeMetrics(int, float, float, float*, float*, float*, float*, float*)
{
    return 0;
}
int fontCurrentType()
{
    return -1;
}
int fontTypeOf(LibFile*)
{
    return -1;
}
int fontIsValid(LibFile*)
{
    return 0;
}
Glyph* fontReadGlyphAt(LibFile*, int)
{
    return nullptr;
}
int fontHeaderOf(LibFile*, FontMetrics*, int*, int*)
{
    return 0;
}
int fontGetExtension(char*, int)
{
    return -1;
}
uint8_t* fontBuildHeaderItem(const FontMetrics*, int, int, const unsigned char*)
{
    return nullptr;
}
int fontSetCharFlag(LibFile*, int, int)
{
    return 0;
}
Path** fontGlyphPaths(const Glyph*, int* count)
{
    if (count != nullptr)
        *count = 0;
    return nullptr;
}
