/*
 * Builds artwork objects from character codes, with one opaque source pointer that is either a GDI
 * device context or a TtfFont. The small helpers ask isDeviceContext on each call and send the
 * question to GDI or to the font file reader, returning both answers in the same records.
 * glyphOutlineToArtwork combines widths, line height and native outline into one object, and
 * textRun walks a string with a pen position and gathers such objects into a group.
 */
#include "artwork/win32/glyphsource.h"

#include "artwork/glyphbuild.h"
#include "artwork/ttfreader.h"

#include <cstdlib>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace
{

// The font file reader removes the font resource of a file it fails to open.
int removeFontResource(const char* path)
{
    return RemoveFontResourceA(path);
}

// The constructor of this static object installs the hook during start-up, so no explicit
// initialisation call is needed.
struct InstallFontRemover {
    InstallFontRemover() { ttfSetFontRemover(removeFontResource); }
} installFontRemover;

// Callers cast whatever fails this test to TtfFont, so a source must be one of these two kinds.
bool isDeviceContext(void* source)
{
    return source && GetObjectType(static_cast<HGDIOBJ>(source)) == OBJ_DC;
}

// The glyph outline service's identity transform.
MAT2 identity()
{
    // MAT2 holds 16.16 fixed-point numbers; value is the whole part, so 1 on the diagonal with
    // zero fractions means no scaling or rotation.
    MAT2 m = {};
    m.eM11.value = 1;
    m.eM22.value = 1;
    return m;
}

GlyphAbc abcWidths(void* source, uint32_t code)
{
    // The zeros remain the answer when GDI cannot supply widths, as for a font that is not
    // TrueType.
    GlyphAbc abc{0, 0, 0};
    if (isDeviceContext(source)) {
        ABC widths = {};
        if (GetCharABCWidthsA(static_cast<HDC>(source), code, code, &widths))
            abc = GlyphAbc{widths.abcA, widths.abcB, widths.abcC};
    } else
        ttfCharAbcWidths(static_cast<TtfFont*>(source), code, code, &abc);
    return abc;
}

int32_t lineHeightOf(void* source)
{
    if (isDeviceContext(source)) {
        OUTLINETEXTMETRICA metrics = {};
        if (!GetOutlineTextMetricsA(static_cast<HDC>(source), sizeof(metrics), &metrics))
            return 0;
        return metrics.otmTextMetrics.tmHeight + metrics.otmTextMetrics.tmExternalLeading;
    }
    TtfOutlineMetrics metrics;
    // Success is exactly 1 here; the reader returns the record size only when asked with a null
    // output.
    if (ttfOutlineTextMetrics(static_cast<TtfFont*>(source), sizeof(metrics), &metrics) != 1)
        return 0;
    return metrics.textMetrics.height + metrics.textMetrics.externalLeading;
}

// The native outline into the buffer (null: its size) with the glyph metrics; -1 on failure.
int32_t nativeOutline(void* source, uint32_t code, GlyphMetricsRec* metrics, uint32_t size, void* buffer)
{
    if (!isDeviceContext(source))
        return ttfGlyphOutline(static_cast<TtfFont*>(source), code, GGO_NATIVE, metrics, size, buffer,
                               nullptr);
    GLYPHMETRICS gm = {};
    const MAT2 m = identity();
    const DWORD result = GetGlyphOutlineA(static_cast<HDC>(source), code, GGO_NATIVE, &gm, size, buffer, &m);
    *metrics = GlyphMetricsRec{gm.gmBlackBoxX,       gm.gmBlackBoxY, gm.gmptGlyphOrigin.x,
                               gm.gmptGlyphOrigin.y, gm.gmCellIncX,  gm.gmCellIncY};
    // GDI_ERROR is the all-ones DWORD, so it is mapped to -1 to match the failure value of the
    // reader.
    return result == GDI_ERROR ? -1 : static_cast<int32_t>(result);
}

} // namespace

ArtObject* glyphOutlineToArtwork(void* source, uint32_t code, int32_t penX, int32_t penY, uint8_t colour,
                                 int32_t* advance, int32_t* lineHeight)
{
    // Both sources get a code of at most 16 bits: one byte, or a lead byte above a trail byte.
    code &= 0xFFFF;
    const GlyphAbc abc = abcWidths(source, code);
    // The sum is unsigned because A and C may be negative. With A = -2, B = 30 and C = 1 it wraps
    // round to 29, without signed overflow.
    if (advance)
        *advance = static_cast<int32_t>(static_cast<uint32_t>(abc.a) + abc.b + static_cast<uint32_t>(abc.c));
    if (lineHeight)
        *lineHeight = lineHeightOf(source);
    GlyphMetricsRec metrics{};
    // The first call only asks for the size. Zero means a glyph without outline, such as a space,
    // and -1 a failure; both end without an object, but advance and line height have already been
    // delivered.
    const int32_t size = nativeOutline(source, code, &metrics, 0, nullptr);
    if (size < 1)
        return nullptr;
    uint8_t* buffer = static_cast<uint8_t*>(malloc(static_cast<size_t>(size)));
    if (!buffer)
        return nullptr;
    metrics = GlyphMetricsRec{};
    ArtObject* object = nullptr;
    const int32_t got = nativeOutline(source, code, &metrics, static_cast<uint32_t>(size), buffer);
    // The length passed on is capped at the allocated size, so the builder is never told of more
    // bytes than the buffer holds.
    if (got > 0)
        object =
            glyphBuildObject(&metrics, &abc, code, buffer, static_cast<uint32_t>(got < size ? got : size),
                             static_cast<float>(penX), static_cast<float>(penY), colour);
    free(buffer);
    return object;
}

ArtObject* glyphOutlineForCode(void* source, uint32_t code, int32_t penX, int32_t penY, uint8_t colour)
{
    // Codes of 256 and above arrive with their two bytes swapped, so 0x40A4 becomes 0xA440, with
    // the lead byte on top. Smaller codes pass unchanged.
    if (code >= 256)
        code = (code & ~0xFFFFu) | (code & 0xFF) << 8 | (code >> 8 & 0xFF);
    return glyphOutlineToArtwork(source, code, penX, penY, colour, nullptr, nullptr);
}

// The text run of both readings; with dbcs a lead byte takes the byte after it.
static ArtGroup* textRun(void* source, const char* text, int32_t startX, int32_t startY, int32_t extraSpacing,
                         uint8_t colour, bool dbcs)
{
    ArtGroup* group = artGroupNew();
    if (!group || !text)
        return group;
    int32_t penX = startX, penY = startY, lineHeight = 0;
    for (const uint8_t* at = reinterpret_cast<const uint8_t*>(text); *at;) {
        uint32_t code = *at++;
        // A lead byte directly before the terminator is taken as a single character, which keeps
        // the loop from stepping past the end. Otherwise lead 0xA4 and trail 0x40 combine to
        // 0xA440.
        if (dbcs && IsDBCSLeadByte(static_cast<BYTE>(code)) && *at)
            code = code << 8 | *at++;
        // Carriage return and line feed act separately: the first only returns the pen to startX,
        // the second only moves it down, so a new line at the left edge needs both.
        if (code == '\r') {
            penX = startX;
            continue;
        }
        if (code == '\n') {
            penY += lineHeight;
            continue;
        }
        int32_t advance = 0, height = 0;
        ArtObject* object = glyphOutlineToArtwork(source, code, penX, penY, colour, &advance, &height);
        if (object) {
            // The extra spacing is added only after characters that produced an object; one
            // without outline moves the pen by its plain advance.
            penX += extraSpacing + object->leftBearing + object->glyphWidth + object->rightBearing;
            // A non-zero result means the group did not take the object, so it is still owned here
            // and must be freed.
            if (artGroupAppend(group, object))
                artObjectFree(object);
        } else
            penX += advance;
        // This is the largest height seen so far in the whole run. It starts at 0, so line feeds
        // before the first character do not move the pen.
        lineHeight = height > lineHeight ? height : lineHeight;
    }
    return group;
}

ArtGroup* textToArtwork(void* source, const char* text, int32_t startX, int32_t startY, int32_t extraSpacing,
                        uint8_t colour)
{
    return textRun(source, text, startX, startY, extraSpacing, colour, false);
}

ArtGroup* textToArtworkDbcs(void* source, const char* text, int32_t startX, int32_t startY,
                            int32_t extraSpacing, uint8_t colour)
{
    return textRun(source, text, startX, startY, extraSpacing, colour, true);
}
