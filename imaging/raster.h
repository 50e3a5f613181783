// The procedural raster library's drawing surface: a RasterCanvas is a block of pixels (one byte per
// pixel, a palette index, for the 8-bit canvases made here; three bytes for the 24-bit canvases of
// the library's 24-bit half) with the state every drawing operation reads: an inclusive clip
// rectangle, the current colour, the draw mode, option bits, the pen position, the box touched by
// the last operation, brush, tile and mask blocks, source-key and protect tables, an undo stack of
// snapshots and a notification callback. This header holds the record, its creation, destruction
// and resizing, the field accessors, single-pixel access, the ImageBlock record used for brushes,
// tiles, masks and snapshots, and the library's shared integer arithmetic.
//
// The clip rectangle is the only bound the drawing operations test, so every store of it
// (rasterNew with an origin, rasterSetClip, rasterAttachPixels, rasterResize) intersects it with
// the pixel block; it may be empty (right < left or bottom < top) and then nothing is drawn.
//
// Ownership: the pixel block is the canvas's unless flag bit 0 (kRasterBorrowed) is set. Brush,
// tile, mask, tables and palette contents belong to the caller; the snapshot stack and the
// snapshots on it belong to the canvas and go with rasterFree. The record is never stored.
//
// The library is used from one thread: some modules keep module-wide scratch buffers (polygon
// crossings, the row scratch of the transfers, the stretch tables), and a canvas has no lock.
//
// Results follow the library's convention: 0 when done, small codes naming what stopped it.
#pragma once

#include "engine/geometry/geomprim.h"
#include <cstddef>
#include <cstdint>

struct PtrStack;

// A rectangle of pixels, all four edges inclusive; empty when right < left or bottom < top.
struct RasterRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A block of pixels: a brush, fill tile, line mask or snapshot. The pixel bytes follow the
// header: (width * height * bitsPerPixel + 7) / 8 of them, rows of width * bitsPerPixel / 8
// bytes, row 0 first. A block of width or height 0 counts as absent wherever one is read.
struct ImageBlock {
    uint16_t kind;         // 0 when made
    uint16_t width;        // pixels
    uint16_t height;       // rows
    uint16_t bitsPerPixel; // 8 for every block of the 8-bit operations
    uint16_t x;            // where a snapshot was taken from (0 otherwise)
    uint16_t y;
    uint32_t value; // caller's value (a snapshot's tag)
};
static_assert(sizeof(ImageBlock) == 16, "the pixel bytes follow a 16-byte header");

inline uint8_t* imageBlockPixels(ImageBlock* block)
{
    return reinterpret_cast<uint8_t*>(block + 1);
}
inline const uint8_t* imageBlockPixels(const ImageBlock* block)
{
    return reinterpret_cast<const uint8_t*>(block + 1);
}

struct RasterCanvas;

// Snapshot notifications (see rastersnap.h); the result is ignored.
typedef int32_t (*RasterCallback)(RasterCanvas* canvas, int32_t event, int32_t a, int32_t b,
                                  intptr_t userData);

// Flag bits.
enum : uint16_t {
    kRasterBorrowed = 0x01,        // the pixel block is the caller's: never freed or reallocated
    kRasterKeyedUpsideDown = 0x02, // read upside down as the source of rasterBlitKeyed
    kRasterScratchRows = 0x04,     // same-block row copies go through the module scratch buffer
    kRasterPaddedRows = 0x08,      // rows padded to 4 bytes (set by the 24-bit constructor)
    kRasterDibCanvas = 0x80,       // set by the DIB canvas on its canvas
};

// Option bits.
enum : uint16_t {
    kRasterTransparent = 0x01, // blits skip source value 0
    kRasterSourceKey = 0x02,   // the source-key table is active
    kRasterProtect = 0x04,     // the protect table is active
};

// Draw modes; any other value makes thin lines and spans draw nothing.
enum : uint16_t {
    kRasterSet = 0,
    kRasterXor = 1,
};

// The canvas. A canvas is valid while self holds its own address (the self check). Drawing stays
// inside the block because 0 <= clipLeft, clipRight < width, 0 <= clipTop, clipBottom < height
// whenever the clip is not empty.
struct RasterCanvas {
    RasterCanvas* self;
    uint16_t width;
    uint16_t height;
    uint16_t bitsPerPixel; // 8 for canvases made by rasterNew
    uint32_t rowLength;    // bytes from one row to the next (width for 8-bit canvases)
    uint16_t flags;
    uint8_t* pixels; // rowLength * height bytes, row 0 first
    int32_t clipLeft, clipTop, clipRight, clipBottom;
    int32_t originX, originY; // given at creation; only places the first clip
    int32_t color;            // low byte drawn on 8-bit canvases
    int32_t backColor;        // rasterResize clears new pixels with it
    uint16_t drawMode;
    uint16_t options;
    int32_t userWord1, userWord2;
    ImageBlock* brush;    // not owned
    ImageBlock* fillTile; // not owned
    ImageBlock* lineMask; // not owned
    int32_t penX, penY;
    int32_t lastLeft, lastTop, lastRight, lastBottom;
    PtrStack* undoStack; // of ImageBlock pointers; owned, made on first use
    int32_t undoLimit;   // caller's value
    int32_t redoCount;   // snapshots that can be stepped forward again
    int32_t sourceKeyValue;
    const uint8_t* sourceKeyTable; // 256 entries; not owned
    int32_t protectValue;
    const uint8_t* protectTable; // 256 entries; not owned
    RasterCallback callback;
    intptr_t userData;
    uint8_t palette[768]; // RGB triples kept with the canvas; no drawing operation reads it
    size_t blockBytes;    // bytes the canvas knows to lie under pixels
};

// ---- Creation and destruction ----------------------------------------------------------------

// A new 8-bit canvas: rowLength = width, the clip from the origin, (-originX, -originY,
// width - originX - 1, height - originY - 1), intersected with the block; every other field 0.
// With pixels non-null the canvas borrows that block (width * height bytes); otherwise it allocates
// one whose contents are not initialised. Null when memory runs out.
RasterCanvas* rasterNew(int32_t originX, int32_t originY, uint16_t width, uint16_t height, uint8_t* pixels);
// A new canvas of 8 or 24 bits per pixel with rows padded to 4 bytes: rowLength =
// ((bitsPerPixel * width) / 8 + 3) rounded down to a multiple of 4; for 8 bits the width field is
// the row length; clip (0, 0, width - 1, height - 1) from the width as given, cut to the block;
// origin 0; flag bit 3 (kRasterPaddedRows). With pixels non-null the canvas borrows that block
// (rowLength * height bytes, flag bit 0); otherwise it allocates one, not initialised. Null for
// another bit count, a row length above 65535 or a block above 2^31 bytes, or when memory runs out
// (nothing is left allocated).
RasterCanvas* rasterCreate(int32_t bitsPerPixel, uint16_t width, uint16_t height, uint8_t* pixels);
// A new canvas of the same depth and size: by rasterCreate for a 24-bit canvas or one made by it
// (flag bit 3), else by rasterNew. With copy non-zero the picture is copied (and for 8 bits the
// palette). Null for an invalid canvas or when memory runs out.
RasterCanvas* rasterClone(RasterCanvas* canvas, int32_t copy);
// Sends and frees the snapshots (rasterDiscardSnapshots(canvas, 0, 0)), clears self, frees an owned
// pixel block and the record. 0; an invalid canvas is ignored.
int32_t rasterFree(RasterCanvas* canvas);

// 1 when canvas is non-null and its self field holds its own address.
bool rasterIsValid(const RasterCanvas* canvas);

// ---- Accessors (a getter gives 0 or null for an invalid canvas; a setter returns the previous
// value, or 0 for an invalid canvas, which it leaves alone) ------------------------------------

uint16_t rasterGetWidth(const RasterCanvas* canvas);
uint16_t rasterGetHeight(const RasterCanvas* canvas);
uint8_t* rasterGetPixels(const RasterCanvas* canvas);
// Changes neither sizes, flags nor the known block size.
uint8_t* rasterSetPixelPointer(RasterCanvas* canvas, uint8_t* pixels);
uint16_t rasterGetBitsPerPixel(const RasterCanvas* canvas);
uint32_t rasterGetRowLength(const RasterCanvas* canvas);
uint16_t rasterGetFlags(const RasterCanvas* canvas);
uint16_t rasterSetFlags(RasterCanvas* canvas, uint16_t flags);
uint8_t* rasterGetPalette(RasterCanvas* canvas);
int32_t rasterGetColor(const RasterCanvas* canvas);
int32_t rasterSetColor(RasterCanvas* canvas, int32_t color);
int32_t rasterGetBackColor(const RasterCanvas* canvas);
int32_t rasterSetBackColor(RasterCanvas* canvas, int32_t color);
uint16_t rasterGetDrawMode(const RasterCanvas* canvas);
uint16_t rasterSetDrawMode(RasterCanvas* canvas, uint16_t mode);
// The three option bits: a setter sets the bit for non-zero on, clears it for 0, and returns the
// previous bit (0 or 1).
int32_t rasterGetTransparentBlit(const RasterCanvas* canvas);
int32_t rasterSetTransparentBlit(RasterCanvas* canvas, int32_t on);
int32_t rasterGetSourceKeyEnabled(const RasterCanvas* canvas);
int32_t rasterSetSourceKeyEnabled(RasterCanvas* canvas, int32_t on);
int32_t rasterGetProtectEnabled(const RasterCanvas* canvas);
int32_t rasterSetProtectEnabled(RasterCanvas* canvas, int32_t on);
int32_t rasterGetUserWord1(const RasterCanvas* canvas);
int32_t rasterSetUserWord1(RasterCanvas* canvas, int32_t value);
int32_t rasterGetUserWord2(const RasterCanvas* canvas);
int32_t rasterSetUserWord2(RasterCanvas* canvas, int32_t value);
ImageBlock* rasterGetBrush(const RasterCanvas* canvas);
ImageBlock* rasterSetBrush(RasterCanvas* canvas, ImageBlock* brush);
ImageBlock* rasterGetFillTile(const RasterCanvas* canvas);
ImageBlock* rasterSetFillTile(RasterCanvas* canvas, ImageBlock* tile);
ImageBlock* rasterGetLineMask(const RasterCanvas* canvas);
ImageBlock* rasterSetLineMask(RasterCanvas* canvas, ImageBlock* mask);
// Store the caller's value and 256-entry table (not owned); 0.
int32_t rasterSetSourceKeyTable(RasterCanvas* canvas, int32_t value, const uint8_t* table);
const uint8_t* rasterGetSourceKeyTable(const RasterCanvas* canvas);
int32_t rasterSetProtectTable(RasterCanvas* canvas, int32_t value, const uint8_t* table);
const uint8_t* rasterGetProtectTable(const RasterCanvas* canvas);
// The change callback of the undo history and its user value: the setter returns the previous
// callback; the getter gives the user value through userData (may be null). 0 when invalid.
RasterCallback rasterSetChangeCallback(RasterCanvas* canvas, RasterCallback callback, intptr_t userData);
RasterCallback rasterGetChangeCallback(const RasterCanvas* canvas, intptr_t* userData);
int32_t rasterGetUndoLimit(const RasterCanvas* canvas);
int32_t rasterSetUndoLimit(RasterCanvas* canvas, int32_t limit);

// ---- Rectangles -------------------------------------------------------------------------------

// Stores (min x, min y, max x, max y) of the two corners intersected with the pixel block and
// returns the previous clip; (0, 0, 0, 0) for an invalid canvas, which keeps its state.
RasterRect rasterSetClip(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
RasterRect rasterGetClip(const RasterCanvas* canvas);
// The same for the last box (stored as given, corners ordered; it is only a record).
RasterRect rasterSetLastBox(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
RasterRect rasterGetLastBox(const RasterCanvas* canvas);

// ---- Pixels -----------------------------------------------------------------------------------

// Sets the pixel to the low byte of value (a plain set whatever the draw mode) when it lies in the
// clip; otherwise, or for an invalid or 24-bit canvas, nothing.
void rasterPutPixel(RasterCanvas* canvas, int32_t x, int32_t y, int32_t value);
// Either depth: outside the clip (or for an invalid canvas) nothing, 0. 8 bits: writes the low
// byte and returns the previous index; 24 bits: writes the colour and returns its bits 16-23.
int32_t rasterSetPixel(RasterCanvas* canvas, int32_t x, int32_t y, int32_t value);
// The pixel (0..255 on 8-bit canvases, the colour on 24-bit ones); 0 for an invalid canvas or a
// point outside the pixel block.
int32_t rasterGetPixel(const RasterCanvas* canvas, int32_t x, int32_t y);
// 8 bits: every byte of the block takes the low byte of value; 24 bits: the first width pixels of
// every row take the colour. Nothing for an invalid canvas.
void rasterClear(RasterCanvas* canvas, int32_t value);

// ---- Size changes -----------------------------------------------------------------------------

// Resize modes (low four bits) and the bottom anchor of mode 1.
enum : int32_t {
    kRasterResizeClear = 0,  // a block of the new size cleared to backColor
    kRasterResizeKeep = 1,   // a new block cleared to backColor with the old picture's overlap
    kRasterResizeFields = 2, // the block stays; only the fields change
    kRasterResizeBottom = 0x80,
};
// 0, or -1 for an invalid canvas, a width or height of 0, the present size, an unknown mode, a
// mode-2 size larger than the block, a padded row above 65535 bytes or a block above 2^31 bytes,
// or no memory (the canvas unchanged). Rows are width bytes for rasterNew's canvases and padded to
// 4 bytes for rasterCreate's (whose 8-bit width field is then the row length). Modes 0 and 1 on a
// borrowed block make a new owned block and clear flag bit 0; the caller's block is left alone.
// The clip is intersected with the new size (it never grows).
int32_t rasterResize(RasterCanvas* canvas, uint16_t width, uint16_t height, int32_t mode);
// Puts a borrowed block of width * height bytes under the canvas (flag bit 0 set, rowLength =
// width) and intersects the clip with it. Returns the previous block, which the canvas no longer
// frees (the caller frees it when flag bit 0 was clear); null for an invalid canvas.
uint8_t* rasterAttachPixels(RasterCanvas* canvas, uint16_t width, uint16_t height, uint8_t* pixels);

// ---- Image blocks -----------------------------------------------------------------------------

// A block with (width * height * bitsPerPixel + 7) / 8 pixel bytes (not initialised), kind 0,
// x = y = 0, value 0; free with imageBlockFree. Null when memory runs out.
ImageBlock* imageBlockNew(uint16_t width, uint16_t height, uint16_t bitsPerPixel);
// 0; null is accepted.
int32_t imageBlockFree(ImageBlock* block);

// The shared arithmetic rasterMulDiv is the geometry's (engine/geometry/geomprim.h).
