// The TrueType font state of lettering: the commands describe the wanted font in a module-wide
// font state, and this module makes platform fonts from it, turns text into artwork through the
// glyph source (glyphsource.h) with the single-byte or double-byte reading the font asks for, and
// measures text. The script window toolkit has a second state of the same type with its own text
// operations.
//
// State: two FontState records (lettering, toolkit), zero at start; the font dialog record's
// logical font pointer points at the state's own LOGFONTA. Its point-size field doubles as the glyph
// height: fonts for outlines are created with it as their logical height (300 after normalising
// when unset), and lettering scales the outlines afterwards. The measurement results (one
// TEXTMETRICA, one ABC) are module-wide and overwritten by each call.
//
// Device contexts: every operation that touches a font takes it (the given one, or one created
// from the state and deleted afterwards; a given font stays the caller's), gets the window's device
// context (the screen's for a null window), sets MM_TEXT and selects the font, works, and restores
// and releases everything on every path. Artwork is in the logical units of that context, y
// downwards; the caller frees it (artGroupFree).
#pragma once

#include "artwork/arttree.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct FontState {
    LOGFONTA logFont;
    CHOOSEFONTA chooseFont;
};

// Lettering instance: the logical font (never null), the font dialog record, the face name and the
// point-size field.
LOGFONTA* fontStateGetLogFont();
CHOOSEFONTA* fontStateGetChooseFont();
char* fontStateGetFaceName();
INT* fontStateGetHeight();
// An empty face name becomes "Arial", the height its absolute value and 0 becomes 300. Returns the
// address of the height.
INT* fontStateNormalize();
INT* fontStateNormalizeFor(HWND window, int unused);
// Runs the font dialog over the state (screen fonts, scalable only, initialised from and written to
// the logical font). 0 when the user confirmed, else CommDlgExtendedError (0 when cancelled).
DWORD fontStateChooseFont(HWND owner);
// A new font of the logical font with the point-size field as its height; null on failure.
HFONT fontStateCreateFont();
// Deletes a font made here.
BOOL fontDelete(HFONT font);

// Text in the font (created from the state for a null font) as a new group with one object per
// character from (0, 0), flattened with 16 points a curve span and boxed; null when the font, the
// device context or the group cannot be had.
ArtGroup* textArtworkWithFont(HWND window, HFONT font, const char* text, int32_t extraSpacing);
// The same, moved so that the box's minimum corner is (0, 0), flattened and boxed again.
ArtGroup* textArtworkAtOrigin(HWND window, HFONT font, const char* text, int32_t extraSpacing);

// The toolkit instance and its text operations (a font created from its state each time); the
// first also traces the first six bytes of the text.
FontState* toolkitFontState();
ArtGroup* toolkitTextArtwork(HWND window, const char* text, int32_t extraSpacing);
ArtGroup* toolkitTextArtworkAtOrigin(HWND window, const char* text, int32_t extraSpacing);

// The module's text metrics, from the outline text metrics of the font; null when no font, device
// context or metrics can be had.
TEXTMETRICA* fontStateTextMetrics(HWND window, HFONT font);
// The module's ABC record for the first byte of the text; null for a null text or no font or
// device context.
ABC* fontStateCharAbc(HWND window, HFONT font, const char* text);
// The A and C widths of the text's first character; 1, or 0 as fontStateCharAbc fails.
int fontStateCharBearings(HWND window, HFONT font, const char* text, int* a, int* c);
