#include "lettering/glyphchars.h"

#include "lettering/characters.h"
#include "lettering/strike.h"

CEleChar* fontGlyphToEleChar(int, int, float, float, float)
{
    return nullptr;
}

void strikeAddGuideLine(CStrike*, CPointD, CPointD) {}

void strikeSetEntryExit(CStrike*, CPointD, CPointD) {}
