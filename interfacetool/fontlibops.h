// The four operations on the embroidery font libraries that the font lists use to list and
// preview them: list the libraries of a font type into a combo box, make one the current font,
// take a character's glyph from it (as the engine Paths of its strokes) and close it. The program
// installs the real ones with its font libraries; until then the default set lists nothing and
// opens nothing.
#pragma once

#include <windows.h>

struct Path;

struct FontLibOps {
    // Empties the combo and adds the names of the libraries of that font type (2, or 1 for any
    // other); true when the combo holds any.
    bool (*fontFillCombo)(HWND combo, int fontType);
    // Closes the current font and makes the named one current; true when it is.
    bool (*fontOpenCurrent)(const char* name, int readOnly);
    // The glyph of a character of the current font as the Paths of its strokes in order: a new
    // array of *count new Paths (free with fontFreeGlyphPaths), null for a character it lacks.
    Path** (*fontGetGlyph)(int code, int* count);
    // Closes the current font; 1.
    int (*fontCloseCurrent)();
};

// The operations in use; fontLibSetOps(null) puts back the default set. The caller keeps the
// record alive while it is installed.
const FontLibOps* fontLibOps();
void fontLibSetOps(const FontLibOps* ops);
// Frees the Paths of a glyph and their array.
void fontFreeGlyphPaths(Path** paths, int count);
