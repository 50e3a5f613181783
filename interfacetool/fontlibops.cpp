/*
 * Holds the set of font library operations in use, with a do-nothing set as fallback so that
 * fontLibOps() gives callers a set without a null test.
 */
#include "interfacetool/fontlibops.h"

#include "engine/records/path.h"

#include <cstdlib>

namespace
{
bool listNothing(HWND combo, int)
{
    // Emptied even here, so that names from an earlier fill do not stay in the list.
    if (combo != NULL)
        ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    return false;
}

bool openNothing(const char*, int)
{
    return false;
}

Path** noGlyph(int, int* count)
{
    if (count != NULL)
        *count = 0;
    return nullptr;
}

int closeNothing()
{
    return 1;
}

const FontLibOps kNoLibraries = {listNothing, openNothing, noGlyph, closeNothing};
const FontLibOps* installed = &kNoLibraries;
} // namespace

const FontLibOps* fontLibOps()
{
    return installed;
}

void fontLibSetOps(const FontLibOps* ops)
{
    installed = ops != nullptr ? ops : &kNoLibraries;
}

void fontFreeGlyphPaths(Path** paths, int count)
{
    if (paths == nullptr)
        return;
    for (int i = 0; i < count; i++)
        if (paths[i] != nullptr)
            pathFree(paths[i]);
    std::free(paths);
}
