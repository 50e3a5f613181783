// A glyph source that reads a TrueType font file directly instead of asking the platform: it opens
// the file, reads the tables that glyph outlines and metrics need, and answers the three questions
// a device context answers (ABC widths, outline text metrics, native glyph outline, glyphbuild.h)
// in the same formats. Meant for fonts with Chinese names and character maps (Big5 and PRC).
//
// The file is outside data and nothing in it is trusted: every table, subtable, glyph and string
// is read within the file and its own declared length; a glyph index at or beyond the font's glyph
// count counts as glyph 0 (no outline); composite glyphs nest at most kTtfMaxNesting deep and one
// outline converts at most kTtfMaxOutlineGlyphs glyphs (components that share components multiply)
// into at most kTtfMaxOutlineBytes (a few bytes of flag repeats stand for thousands of points, so a
// small file could otherwise ask for gigabytes); the outline writer never writes past the size it
// is given.
//
// Character maps, by preference: a Big5 or PRC map ((3, 4) format 4 or 2, (3, 3) format 4; these
// make the font double-byte), the Macintosh map ((1, 0) format 0), and for fonts without any of
// these the Unicode map ((3, 1) format 4), read with single-byte codes.
//
// State: a TtfFont record owns its open file and its table copies until ttfClose. Opening reads
// the file through the path layer (platform/pathfile.h). When opening fails after the file was
// found, the font resource of the path is removed through the hook set with ttfSetFontRemover (the
// Win32 side installs RemoveFontResourceA; natively there is none), and everything is freed.
#pragma once

#include "artwork/glyphbuild.h"

#include <cstdint>
#include <cstdio>

constexpr uint32_t kTtfMagic = 0x78545446u; // "FTTx"
constexpr int32_t kTtfMaxNesting = 8;
constexpr int32_t kTtfMaxOutlineGlyphs = 1024;
// 4 MiB: room for seven of the largest simple glyphs (65536 points each).
constexpr uint32_t kTtfMaxOutlineBytes = 1u << 22;
constexpr int32_t kTtfPathBytes = 81;
constexpr int32_t kTtfNameBytes = 255;
constexpr uint8_t kTtfBig5Charset = 136;

// Name kinds.
enum : int32_t { TTF_NAME_PLAIN = 0, TTF_NAME_TRADITIONAL = 1, TTF_NAME_PRC = 2 };

struct TtfFont {
    uint32_t magic;           // kTtfMagic; every operation checks it
    char path[kTtfPathBytes]; // the file name given to ttfOpen
    FILE* file;               // the open file
    char name[kTtfNameBytes]; // the font's name, zero-terminated
    uint8_t head[54];         // table copies, big-endian as in the file
    uint8_t maxp[32];
    uint8_t os2[78]; // zero when the font has no 'OS/2' table
    uint8_t hhea[36];
    uint8_t* hmtx;         // 'hmtx', big-endian
    uint32_t* loca;        // glyphCount + 1 glyph offsets into 'glyf'
    uint32_t glyf;         // file offset of 'glyf'
    int32_t doubleByteMap; // 1 when a Big5 or PRC map (format 4 or 2) was loaded
    int32_t nameKind;      // TTF_NAME_*
    uint8_t* map0;         // the character map subtable loaded, by format
    uint8_t* map2;
    uint8_t* map4;
    uint32_t mapBytes;    // its length
    int32_t glyphCount;   // maxp numGlyphs
    int32_t hMetricCount; // hhea numberOfHMetrics, at most glyphCount
    int64_t fileBytes;    // size of the file
};

// The outline text metrics record (the layout of the platform's OUTLINETEXTMETRICA in this build).
struct TtfTextMetrics {
    int32_t height, ascent, descent, internalLeading, externalLeading, aveCharWidth, maxCharWidth, weight,
        overhang, digitizedAspectX, digitizedAspectY;
    uint8_t firstChar, lastChar, defaultChar, breakChar, italic, underlined, struckOut, pitchAndFamily,
        charSet;
};
struct TtfOutlineMetrics {
    uint32_t size;
    TtfTextMetrics textMetrics;
    uint8_t filler;
    uint8_t panose[10];
    uint32_t fsSelection, fsType;
    int32_t charSlopeRise, charSlopeRun, italicAngle;
    uint32_t emSquare;
    int32_t ascent, descent;
    uint32_t lineGap, capEmHeight, xHeight;
    int32_t fontBox[4];
    int32_t macAscent, macDescent;
    uint32_t macLineGap, minimumPPEM;
    int32_t subscriptSize[2], subscriptOffset[2], superscriptSize[2], superscriptOffset[2];
    uint32_t strikeoutSize;
    int32_t strikeoutPosition, underscoreSize, underscorePosition;
    const char* familyName;
    const char* faceName;
    const char* styleName;
    const char* fullName;
};
static_assert(sizeof(void*) != 8 || sizeof(TtfOutlineMetrics) == 232, "the layout of OUTLINETEXTMETRICA");

// Removes the font resource of a file; installed by the platform side.
typedef int (*TtfFontRemover)(const char* path);
void ttfSetFontRemover(TtfFontRemover remover);

// A new font record, or null when the path is null or longer than 80 bytes, the file cannot be
// read, or its tables are missing or malformed.
TtfFont* ttfOpen(const char* path);
// Closes the file and frees the tables and the record. 1, or 0 for null or a record without magic.
int32_t ttfClose(TtfFont* font);
// One ABC record per code from first to last: A = left side bearing, B = glyph width, C = the rest
// of the advance (B = the widest advance and A = C = 0 for a code without glyph). 1; 0 without the
// magic or when a glyph header cannot be read (the entries filled so far stay).
int32_t ttfCharAbcWidths(TtfFont* font, uint32_t first, uint32_t last, GlyphAbc* out);
// With a null output the size to provide (sizeof(TtfOutlineMetrics)); else fills the metrics and
// returns 1; 0 without the magic or for a smaller size.
uint32_t ttfOutlineTextMetrics(TtfFont* font, uint32_t size, TtfOutlineMetrics* out);
// The native outline of the code's glyph (glyphbuild.h); format, metrics and matrix are not used.
// With a null buffer the bytes needed, else the bytes written; 0 when the code maps to glyph 0 or
// the glyph has no outline; -1 without the magic, on a read or memory failure, for malformed glyph
// data, a composite nested too deep or with a component without outline, an outline larger than
// kTtfMaxOutlineBytes, or a buffer too small.
int32_t ttfGlyphOutline(TtfFont* font, uint32_t code, uint32_t format, GlyphMetricsRec* metrics,
                        uint32_t size, void* buffer, const void* matrix);
// The glyph index of a code by the loaded character map (0 when none maps it).
int32_t ttfGlyphIndex(const TtfFont* font, uint32_t code);
