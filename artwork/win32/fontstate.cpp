/*
 * Turns two module-wide font states into GDI fonts, flattened text artwork and text measurements.
 * The lettering and toolkit entry points are thin wrappers that pass their own state down. Work
 * that needs a selected font goes through withFont, which holds the device context and any
 * temporary font while a lambda draws or measures. The states and both measurement records are
 * plain statics, so calls must not overlap between threads.
 */
#include "artwork/win32/fontstate.h"

#include "artwork/artgeom.h"
#include "artwork/win32/glyphsource.h"
#include "engine/records/trace.h"

#include <cstdlib>
#include <cstring>

namespace
{

FontState lettering;
FontState toolkit;
TEXTMETRICA measuredMetrics;
ABC measuredAbc;

constexpr INT kDefaultHeight = 300;
// Points per curve span of text artwork.
constexpr int32_t kTextSteps = 16;

// The state with its dialog record pointing at its logical font.
FontState* ready(FontState* state)
{
    // The pointer is set again on each access, because the records start zeroed and callers can
    // write to the dialog record they are handed.
    state->chooseFont.lpLogFont = &state->logFont;
    return state;
}

HFONT createFont(FontState* state)
{
    ready(state);
    const LONG height = state->logFont.lfHeight;
    // CreateFontIndirectA reads the height from the LOGFONTA, so the point-size field is lent to
    // it for this one call. With lfHeight -48 and iPointSize 300 the font is made with height 300,
    // and lfHeight reads -48 again afterwards.
    state->logFont.lfHeight = state->chooseFont.iPointSize;
    HFONT font = CreateFontIndirectA(&state->logFont);
    state->logFont.lfHeight = height;
    return font;
}

// Runs work(dc) with the font selected into the window's device context in MM_TEXT; a null font is
// created from the state and deleted afterwards. Returns work's result, or fallback when no font or
// device context can be had.
template <class R, class F> R withFont(HWND window, HFONT font, FontState* state, R fallback, F work)
{
    // Only a font made here is remembered in made, which is how the clean-up below knows to leave
    // a caller's font alone.
    HFONT made = font ? nullptr : createFont(state);
    HFONT used = font ? font : made;
    if (!used)
        return fallback;
    HDC dc = GetDC(window);
    if (!dc) {
        if (made)
            DeleteObject(made);
        return fallback;
    }
    const int oldMode = SetMapMode(dc, MM_TEXT);
    HGDIOBJ oldFont = SelectObject(dc, used);
    R result = work(dc);
    // The old font goes back first, since a GDI font must not be deleted while it is selected into
    // a device context.
    SelectObject(dc, oldFont);
    SetMapMode(dc, oldMode);
    ReleaseDC(window, dc);
    if (made)
        DeleteObject(made);
    return result;
}

ArtGroup* textArtwork(HWND window, HFONT font, FontState* state, const char* text, int32_t extraSpacing)
{
    return withFont(window, font, state, static_cast<ArtGroup*>(nullptr), [&](HDC dc) {
        // The language flags describe the font currently selected, so this question has to be
        // asked inside withFont.
        ArtGroup* group = (GetFontLanguageInfo(dc) & GCP_DBCS)
                              ? textToArtworkDbcs(dc, text, 0, 0, extraSpacing, 0)
                              : textToArtwork(dc, text, 0, 0, extraSpacing, 0);
        artGroupFlatten(group, kTextSteps);
        artGroupUpdateBox(group);
        return group;
    });
}

ArtGroup* atOrigin(ArtGroup* group)
{
    if (!group)
        return nullptr;
    // The third and sixth entries carry the translation. A box whose minimum corner is (12, 40)
    // gives -12 and -40, which brings that corner to (0, 0).
    const Matrix3F move{1, 0, -group->box.left, 0, 1, -group->box.top, 0, 0, 1};
    artGroupTransform(group, &move);
    artGroupFlatten(group, kTextSteps);
    artGroupUpdateBox(group);
    return group;
}

} // namespace

LOGFONTA* fontStateGetLogFont()
{
    return &ready(&lettering)->logFont;
}

CHOOSEFONTA* fontStateGetChooseFont()
{
    return &ready(&lettering)->chooseFont;
}

char* fontStateGetFaceName()
{
    return lettering.logFont.lfFaceName;
}

INT* fontStateGetHeight()
{
    return &lettering.chooseFont.iPointSize;
}

INT* fontStateNormalize()
{
    // The defaults are written into the state itself, so later font creation uses them too. A
    // height of -240 becomes 240.
    if (lettering.logFont.lfFaceName[0] == 0)
        strcpy(lettering.logFont.lfFaceName, "Arial");
    INT& height = lettering.chooseFont.iPointSize;
    height = height < 0 ? -height : height;
    if (height == 0)
        height = kDefaultHeight;
    return &height;
}

INT* fontStateNormalizeFor(HWND, int)
{
    return fontStateNormalize();
}

DWORD fontStateChooseFont(HWND owner)
{
    CHOOSEFONTA* choose = fontStateGetChooseFont();
    choose->lStructSize = sizeof(CHOOSEFONTA);
    choose->hwndOwner = owner;
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from the LOGFONTA, so lpLogFont must already
    // be set; fontStateGetChooseFont sees to that. The dialog reports iPointSize in tenths of a
    // point, so choosing 30 points leaves 300, which createFont then uses as the height.
    choose->Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST | CF_SCALABLEONLY;
    choose->nFontType = SCREEN_FONTTYPE;
    return ChooseFontA(choose) ? 0 : CommDlgExtendedError();
}

HFONT fontStateCreateFont()
{
    return createFont(&lettering);
}

BOOL fontDelete(HFONT font)
{
    return DeleteObject(font);
}

ArtGroup* textArtworkWithFont(HWND window, HFONT font, const char* text, int32_t extraSpacing)
{
    return textArtwork(window, font, &lettering, text, extraSpacing);
}

ArtGroup* textArtworkAtOrigin(HWND window, HFONT font, const char* text, int32_t extraSpacing)
{
    return atOrigin(textArtwork(window, font, &lettering, text, extraSpacing));
}

FontState* toolkitFontState()
{
    return ready(&toolkit);
}

ArtGroup* toolkitTextArtwork(HWND window, const char* text, int32_t extraSpacing)
{
    if (text) {
        unsigned bytes[6] = {};
        // Reading stops after the terminator and the remaining slots stay zero: "AB" traces as 41
        // 42 0 0 0 0. The uint8_t cast keeps a byte such as 0xA4 from being sign-extended to
        // ffffffa4.
        for (int i = 0; i < 6 && (i == 0 || text[i - 1]); ++i)
            bytes[i] = static_cast<uint8_t>(text[i]);
        traceMessage(0, kTraceLeft, "string %x %x %x %x %x %x", bytes[0], bytes[1], bytes[2], bytes[3],
                     bytes[4], bytes[5]);
    }
    return textArtwork(window, nullptr, &toolkit, text, extraSpacing);
}

ArtGroup* toolkitTextArtworkAtOrigin(HWND window, const char* text, int32_t extraSpacing)
{
    return atOrigin(textArtwork(window, nullptr, &toolkit, text, extraSpacing));
}

TEXTMETRICA* fontStateTextMetrics(HWND window, HFONT font)
{
    return withFont(window, font, &lettering, static_cast<TEXTMETRICA*>(nullptr), [&](HDC dc) {
        OUTLINETEXTMETRICA metrics = {};
        // The query fills a local, so a failure returns null and leaves the previous module-wide
        // metrics untouched.
        if (!GetOutlineTextMetricsA(dc, sizeof(metrics), &metrics))
            return static_cast<TEXTMETRICA*>(nullptr);
        measuredMetrics = metrics.otmTextMetrics;
        return &measuredMetrics;
    });
}

ABC* fontStateCharAbc(HWND window, HFONT font, const char* text)
{
    if (!text)
        return nullptr;
    return withFont(window, font, &lettering, static_cast<ABC*>(nullptr), [&](HDC dc) {
        const UINT code = static_cast<uint8_t>(text[0]);
        // The record is cleared first, so a failed width query yields zero widths instead of those
        // of an earlier character.
        measuredAbc = ABC{};
        GetCharABCWidthsA(dc, code, code, &measuredAbc);
        return &measuredAbc;
    });
}

int fontStateCharBearings(HWND window, HFONT font, const char* text, int* a, int* c)
{
    const ABC* abc = fontStateCharAbc(window, font, text);
    if (!abc)
        return 0;
    // Either output may be null when the caller wants only one of the two bearings.
    if (a)
        *a = abc->abcA;
    if (c)
        *c = abc->abcC;
    return 1;
}
