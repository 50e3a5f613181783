// BMP files and pixel rows, without a window system: reading and writing BMP files, checking a
// BMP file image in memory, turning a BMP file into a packed DIB (header, colour table and rows in
// one block), writing a packed DIB as a BMP file, and repacking pixel rows to another alignment
// or row order. The Win32 side (global memory blocks, file dialogs, device bitmaps, drawing and
// palette realisation) is imaging/win32/bmpwin.h.
//
// Rows as the program keeps them: top row first, each padded by an alignment code: 2 pads to an
// even length, 4 to a multiple of 4, any other value leaves rows unpadded. Bytes of a row by
// depth: 1 bit (width + 7) / 8, 4 bits (width + 1) / 2, 8 bits width, 24 bits width * 3; other
// depths are not read. Palettes are RGB triples, red first.
//
// Readers trust nothing in a file: the colour table is read at 14 + the info header's size, the
// rows at the file header's pixel offset, both inside the file's real length; a positive height
// is stored bottom row first, a negative one top row first; sizes whose bytes pass INT32_MAX are
// refused. Only uncompressed files with an info header of 40 bytes or more (40, 108, 124) are read.
// Files by program path go through the path-aware layer. No state; what a call allocates on a
// failing path it frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Bytes of one unpadded row; 0 for a depth that is not read (or a negative width).
int64_t bmpRowBytes(int32_t width, int32_t bits);
// Bytes of one row padded by the alignment code.
int64_t bmpAlignedRowBytes(int32_t width, int32_t bits, int32_t align);

// 0 done; 1 cannot open; 2 the 14 + 40 header bytes cannot be read; 3 not "BM" or compressed.
int32_t bmpReadInfo(const char* path, int32_t* width, int32_t* height, int32_t* bits, int64_t* fileLength);

// Results of bmpLoad.
enum : int32_t {
    kBmpOk = 0,
    kBmpCannotOpen = 1,
    kBmpBadHeader = 2, // header unreadable, or a size that is not usable
    kBmpNotBmp = 3,    // not "BM", compressed, or an info header under 40 bytes
    kBmpNoRows = 4,
    kBmpNoPalette = 5,
    kBmpNoFileRows = 6,
    kBmpBadTable = 7, // colour table unreadable, or more colours than the depth's table holds
    kBmpBadRows = 8,  // rows unreadable (they pass the end of the file)
    kBmpBadDepth = 9,
};
// Reads a BMP file. With rows null only width, height and bits are given back (0). Otherwise *rows
// is a new block of top-down rows of the alignment and *palette a new table of 2, 16 or 256 RGB
// triples (6, 48 or 768 bytes; null for 24 bits); both the caller's (free). Colour tables: 2
// entries for 1 bit; the colours-used count (16 when 0) for 4 bits; (256 when 0) for 8 bits.
int32_t bmpLoad(const char* path, int32_t align, uint8_t** rows, int32_t* width, int32_t* height,
                int32_t* bits, uint8_t** palette);

// The same checks on a whole BMP file image of size bytes in memory: width, the padded row bytes,
// height as stored (positive: bottom row first; negative: top row first), bits, the colour table
// (4-byte entries at 14 + header size; null for 24 bits) and the rows at the pixel offset.
// 0; 3 not a usable BMP or a part passes the end; 9 an unsupported depth.
int32_t bmpParseMemory(const uint8_t* image, size_t size, int32_t* width, int32_t* rowBytes, int32_t* height,
                       int32_t* bits, const uint8_t** table, const uint8_t** pixels);

// Writes an 8-bit BMP file of top-down rows of the alignment and 256 RGB triples: pixel offset
// 1078, the rows from the last to the first, each padded with zero bytes to a multiple of 4.
// 0 done; -1 bits not 8, no rows or a side below 1 (no file is made); 1 no memory for the row buffer; 2
// cannot create; 3 headers or colour table not written; 4 a row not written.
int32_t bmpSave8(const char* path, int32_t align, const uint8_t* rows, int32_t width, int32_t height,
                 int32_t bits, const uint8_t* palette);

// A BMP file on an open stream (read from its start to its end) as a new packed DIB (malloc'd):
// the info header, its colour table and the rows, which follow the table whatever gap the file
// left before its pixel offset. The block's size in *size. Null when the file is not "BM", not a
// usable uncompressed picture, or a part passes the end.
uint8_t* bmpReadPacked(FILE* stream, size_t* size);
// Writes a packed DIB of size bytes as a BMP file: file header "BM", size and pixel offset from
// the header and colour table, then the DIB with its image size set for an uncompressed picture.
// 0; -3 the DIB is not usable (a compressed one without an image size, or parts past size);
// -4 writing failed.
int32_t dibWriteBmp(FILE* stream, const uint8_t* dib, size_t size);

// A new zeroed block of |height| rows of the alignment holding the unpadded rows given (row bytes
// by depth), in reverse order for a negative height. Null for an unsupported depth, a width below
// 1, height 0, a size past INT32_MAX or no memory.
uint8_t* rowsRepack(int32_t align, const uint8_t* rows, int32_t width, int32_t height, int32_t bits);
// The same, but the given rows themselves when the alignment keeps the length and the height is
// positive (compare the result with rows before freeing it).
uint8_t* rowsRepackIfNeeded(int32_t align, uint8_t* rows, int32_t width, int32_t height, int32_t bits);
