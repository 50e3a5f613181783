// Embroidery font libraries: the ".qfl" library files of the Font folder, opened read-only as
// library containers. Slot 1 of such a library holds the font header item (kind 1), slot code + 1
// the glyph item (kind 2) of the character with that 8-bit code. This module opens a library by
// its bare name, reads its header and glyphs, keeps the one program-wide current font (the open
// library and a copy of its 128-byte character table) and derives from the header the layout
// values that typing needs for a wanted letter height and width ratio.
//
// The module makes no window or file-search call: the program hands it the Font folder through
// fontSetFolderSource, and the listing of the folder into a combo box is fontFillCombo
// (lettering/fontlist.h).
//
// Font types: 1 stroke font (rails and guide pairs, typed as satin strokes), 2 outline font
// (closed outlines, typed as fills); -1 for anything that is no usable font. Failures are quiet:
// null, 0 or -1.
//
// Glyphs handed out are new records owned by the caller (glyphFree). One thread only: the current
// font is a single unguarded state.
#pragma once

#include <cstdint>

struct LibFile;
struct Glyph;
struct FontMetrics;
struct LibraryItem;
struct Path;

enum {
    kFontStrokeType = 1,
    kFontOutlineType = 2,
    // Longest glyph payload read; a longer one reads as a missing character.
    kFontGlyphPayloadMax = 10240,
    // Size of the buffers of folders and paths (the platform's path limit).
    kFontPathSize = 260,
};

// The Font folder: the source fills a buffer of kFontPathSize bytes with the folder, ending in a
// path separator (empty when none is set), and returns 0, or -1 when the folder is not available.
// The program installs its data folder's getter at start; null (the start) means no folder.
typedef int (*FontFolderSource)(char* buffer);
void fontSetFolderSource(FontFolderSource source);
// The folder through the installed source into a buffer of kFontPathSize bytes; 0 when a folder
// is set (non-empty), else -1 with an empty buffer.
int fontGetFolder(char* buffer);

// ---- Library level ----

// Opens the font library of the name's bare file name (folder and extension dropped) with the
// extension ".qfl" from the Font folder, read-only when readOnly is non-zero. The bare name is
// written back into `name` (never longer than what was there). *fontType (when given) is -1 first
// and the font type on success. Null for a null, empty or overlong name, no Font folder, a path
// longer than the platform's limit, a file that does not open or holds no usable font header.
LibFile* fontOpenLibrary(char* name, int readOnly, int* fontType);

// Reads the font header of slot 1. The given outputs are cleared first (header zeroed, type and
// second -1, table 128 zero bytes). 1 when the header item is readable: header values filled,
// second -1, and, unless the header size word exceeds 220, the type and the table (128 bytes)
// reported. 0 when all of header, type and second are null, for a null library, fewer than 2
// slots, a missing, empty, invalid or non-header item in slot 1, a stored length above 260 bytes
// or a type byte other than 1 or 2.
int fontReadHeader(LibFile* lib, FontMetrics* header, int* fontType, int* second, unsigned char* table);

// The font type of the library (1 or 2), with its character table when asked; -1 when it holds
// no usable font header.
int fontGetType(LibFile* lib, unsigned char* table);

// The glyph of character code 0-255 from slot code + 1: a new Glyph, or null when the slot is
// missing or empty, holds no glyph item, its payload is empty or longer than kFontGlyphPayloadMax
// bytes, or the glyph reader refuses it. A layout word above 10 reads as 10.
Glyph* fontReadGlyph(LibFile* lib, int code);

// ---- The current font ----

// Closes the current font (always) and makes the named library current (opened with
// fontOpenLibrary, so `name` gets the bare name), copying its character table. 1 when a font is
// now current, else 0.
int fontOpenCurrent(char* name, int readOnly);
// Clears the character table and closes the current library; 1.
int fontCloseCurrent();
// The glyph of a code of the current font: codes 0-127 only when the character table marks them
// (null without reading the file otherwise), codes 128-255 always looked up. Null without a
// current font or for a code outside 0-255.
Glyph* fontGetGlyph(int code);
// fontReadHeader on the current font, without the table; 0 without a current font.
int fontCurrentHeader(FontMetrics* header, int* fontType, int* second);

// Layout values of the current font for letters of `height` (design units) and width `ratio`:
// defaults first (scales 1, line height = height, blank = height x ratio; no default for the
// baseline shift). 1 when the font's type fits the request (strokes non-zero: a stroke font,
// else an outline font) and its header values make sense (finite; cell height H with
// 0.0005 <= |H| <= 1e6; cap height (cap - base) x H at least 0.0005 in size): then y scale
// s = height / ((cap - base) x H), x scale s x ratio, line height (cap - desc) x H x s, baseline
// shift H x base - |trunc(H)| (font units; added before scaling) and the blank width from the
// width of the first lower-case probe letter the font has (half of it), else of the first
// upper-case one (0.9 x half), else half the height. 0 otherwise, with the defaults left.
// Every output is optional.
int fontProbeMetrics(int strokes, float ratio, float height, float* xScale, float* yScale, float* lineHeight,
                     float* baselineShift, float* blankWidth);

// ---- Kept for the library's writers; nothing in the program calls them ----

// Type of the current font; -1 without one.
int fontCurrentType();
// 1 when the library holds a usable font header.
int fontIsValid(LibFile* lib);
// Copies ".qfl" into a buffer of `size` bytes; 0, or -1 for a null or too small buffer.
int fontGetExtension(char* buffer, int size);
// A new font header item from the header, type, second value and table: not built, null.
LibraryItem* fontBuildHeaderItem(const FontMetrics* header, int fontType, int second,
                                 const unsigned char* table);
// Sets (bit 0 of flag) or clears a code's character table bit by writing a new header item into
// slot 1 of a library opened for writing; the header item is never built, so the library is
// never written: 0.
int fontSetCharFlag(LibFile* lib, int code, int flag);

// ---- Glyphs as paths ----

// Copies of the Paths of the glyph's strokes, stroke by stroke, each stroke's rails or outlines
// (its guide pairs left out): a new array of *count new Paths (free the Paths with pathFree and
// the array with free), null with *count 0 for a null glyph or one without paths.
Path** fontGlyphPaths(const Glyph* glyph, int* count);
