// Embroidery font libraries as the lettering reads them: arbitrary bytes as the Font folder's
// library made the current font, its layout values probed for both kinds of lettering, and every
// character's glyph read and turned into paths. Layout values handed out must be finite.
#include "fuzz/fuzz_files.h"
#include "lettering/fontlib.h"
#include "library/glyph.h"
#include "engine/records/path.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
int fuzzFontFolder(char* buffer)
{
    std::snprintf(buffer, kFontPathSize, "%s/", fuzzFolder().c_str());
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("Font.qfl", data, size);
    fontSetFolderSource(fuzzFontFolder);
    char name[kFontPathSize] = "Font";
    if (!fontOpenCurrent(name, 1))
        return 0;
    for (int strokes = 0; strokes < 2; strokes++) {
        float values[5];
        if (fontProbeMetrics(strokes, 1, 10, &values[0], &values[1], &values[2], &values[3], &values[4]))
            for (float value : values)
                if (!std::isfinite(value))
                    std::abort();
    }
    for (int code = 0; code < 256; code++) {
        Glyph* glyph = fontGetGlyph(code);
        int count = 0;
        Path** paths = fontGlyphPaths(glyph, &count);
        for (int i = 0; i < count; i++)
            pathFree(paths[i]);
        std::free(paths);
        glyphFree(glyph);
    }
    fontCloseCurrent();
    return 0;
}
