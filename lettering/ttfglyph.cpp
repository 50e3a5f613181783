#include "lettering/ttfglyph.h"

#include "lettering/characters.h"

ItemList* ttfGlyphNodes(HWND, int, int, int)
{
    return nullptr;
}

CStdChar* ttfGlyphToStdChar(HWND, int, int, int)
{
    return nullptr;
}

CEleChar* ttfCharToEleChar(HWND, const GLYPHMETRICS*, int, float, double, int, int)
{
    return nullptr;
}

int ttfRefitAsStrokes(HWND, CEleChar*, int)
{
    return 0;
}

int ttfProbeMetrics(HWND, float, float, float*, float*, float*, float*)
{
    return 0;
}
