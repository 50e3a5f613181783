// Font file import: embroidery fonts arrive as single binary stroke files tagged "FR" or "FF".
// The font library manager turns such a file into library items: the font header item (kind 1)
// and one glyph item (kind 2) per character code.
//
// Font file (little-endian, packed): a 601-byte header (tag at 0, bytes 2-36 copied to the font
// header, i16 cell width at 37, 128 u32 glyph record offsets at 41 indexed by code AND 0x7F, 0 for
// none, doubles H at 561 and metrics A-D at 569-593). A glyph record: i16 stroke count, double
// glyph offset G, a double not read, then the strokes: u16 type, start and end point (two floats
// each), and either exactly two point lists (layout 1, first stroke type 20 or 120) or an i16 list
// count m, 10 bytes not read and m point lists (layout 2). A point list: i16 count n, n points of
// two floats.
//
// The file is outside data: a short read or an offset outside the file ends the glyph (the
// strokes completed so far are kept, the one in progress dropped), as does a point that is not
// finite; negative counts count as 0; a cell height H that is not finite or not above 0 gives no
// item. No state.
#pragma once

#include "library/libitem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : uint32_t {
    kFontFileHeader = 601,
    kFontGlyphHeader = 18,
};

// Code 0: the font header item; any other code: the glyph item of that code. Null when the file
// cannot be read or gives no item (see fontImportBytes).
LibraryItem* fontImport(const char* path, int code);
// The same from `size` bytes of font file. Null for a short header, H not finite or <= 0, code 32,
// a glyph table entry of 0 or a record outside the bytes, or no memory.
LibraryItem* fontImportBytes(const uint8_t* data, size_t size, int code);
// The glyph of `code` read from the whole of an open file (read from its start; the file stays
// open), mirrored about y = 0; null as for fontImportBytes. The caller frees it (glyphFree).
struct Glyph* fontReadGlyph(FILE* file, int code);
// The same from `size` bytes.
struct Glyph* fontGlyphFromBytes(const uint8_t* data, size_t size, int code);
