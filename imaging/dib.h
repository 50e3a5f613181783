// Device-independent bitmap layouts without a window system: the stored headers of BMP files and
// packed DIBs (a header, its colour table and the pixel rows in one block, as the clipboard's DIB
// format holds them), the colour-table rules every reader of such blocks shares, the bounds check
// that keeps a reader inside a block whose size it knows, the washed-out colour table of disabled
// pictures and the built-in 256-colour default palette.
//
// Blocks are read where they lie, possibly misaligned: the headers are packed records, read by
// value. Nothing here allocates or keeps state.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The 14-byte header of a BMP file.
struct DibFileHeader {
    uint16_t type; // "BM" = 0x4D42
    uint32_t size; // file size as written (not trusted by readers)
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t offBits; // offset of the pixel rows from the start of the file
};
// The 40-byte info header (the first 40 bytes of the 108- and 124-byte versions too).
struct DibInfoHeader {
    uint32_t size; // 40, 108 or 124
    int32_t width;
    int32_t height; // positive: bottom row first; negative: top row first
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression; // 0 uncompressed
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
// The older 12-byte core header; its colour table has 3-byte entries.
struct DibCoreHeader {
    uint32_t size; // 12
    uint16_t width;
    uint16_t height;
    uint16_t planes;
    uint16_t bitCount;
};
#pragma pack(pop)
static_assert(sizeof(DibFileHeader) == 14, "BMP file header is 14 bytes");
static_assert(sizeof(DibInfoHeader) == 40, "DIB info header is 40 bytes");
static_assert(sizeof(DibCoreHeader) == 12, "DIB core header is 12 bytes");

constexpr uint16_t kDibFileType = 0x4D42; // "BM"
constexpr int32_t kDibPelsPerMeter = 2834;

// Bytes of one row of width pixels at bitCount bits, padded to 4 bytes (64-bit: never wraps for
// 32-bit widths). 0 for a negative width or bit count.
int64_t dibRowBytes(int64_t width, int64_t bitCount);

// Bytes of |rows| rows of width pixels at bitCount bits, each padded to 4 bytes; -1 for a negative
// width or bit count or when the total passes INT32_MAX (computed without overflow).
int64_t dibImageBytes(int64_t width, int64_t bitCount, int64_t rows);

// Fills the 40-byte header of an uncompressed bottom-up packed DIB of width x height at bitCount
// (1, 4, 8 or 24) bits: 1 plane, image size = row bytes x height, 2834 pixels per metre, colours
// used and important 0. Returns the block's whole size (header, 2^bits table entries up to 8 bits,
// rows), or 0 (header untouched) for a side below 1, another depth or a size past INT32_MAX.
size_t dibPackedInit(DibInfoHeader* header, int32_t width, int32_t height, int32_t bitCount);

// Colour-table entries of a header at info (12-byte core or 40-byte or longer info header): the
// info header's colours-used count when it is non-zero, else 2^bits for 1 to 8 bits per pixel and
// 0 for deeper pictures; a core header has 2^bits entries up to 8 bits. Never more than 256 nor
// (up to 8 bits) more than 2^bits. 0 for a header of any other size.
int32_t dibColorCount(const void* info);
// Bytes of the colour table: the count times 4 (3 for a core header).
int32_t dibColorTableSize(const void* info);
// The first pixel row of a packed DIB: info + header size + colour-table size.
uint8_t* dibBitsOfPackedDib(void* info);
const uint8_t* dibBitsOfPackedDib(const void* info);

// Result of dibCheckPacked.
enum : int32_t {
    kDibPackedOk = 0,
    kDibPackedHeader = 1, // the header is not 12 or at least 40 bytes, or passes the end
    kDibPackedTable = 2,  // the colour table passes the end
    kDibPackedRows = 3,   // the rows pass the end, or the picture's size is not usable
};
// Checks that a packed DIB of size bytes holds its header, colour table and rows: width at least
// 1, height not 0, 1, 4, 8, 16, 24 or 32 bits, rows of an uncompressed picture (the header's image
// size for a compressed one) inside the block, and the rows' size at most INT32_MAX.
int32_t dibCheckPacked(const void* info, size_t size);

// The washed-out form of count 4-byte colour-table entries (blue, green, red, reserved), in place:
// a colour that is not grey becomes its grey (77 red + 151 green + 28 blue) >> 8, then every
// channel c becomes c / 2 + 64.
void dibFadeColorTable(uint8_t* table, int32_t count);

// The built-in default palette: 256 RGB triples (each 6-bit value times 4) into rgb (768 bytes).
void dibDefaultPaletteRgb(uint8_t* rgb);
