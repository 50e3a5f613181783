// Colour reduction of RGB pictures through paged images. colorReduceImage smooths a picture with
// a 3 x 3 median filter, builds a palette (median cut over 4-bit colour cells) or takes the given
// one, refines it by one averaging pass and maps every pixel to its nearest palette colour.
//
// Every pass works on paged images: pixel rows kept in a temporary file and brought into a row
// cache a block at a time, the cache as large as memory allows (at least one row), so memory use
// stays bounded whatever the picture's size. The temporary files are made exclusively in the
// temporary folder (platform/tempfile.h) and deleted when their image is closed.
//
// The progress callback given to colorReduceImage is module-wide for the duration of the call
// (one reduction at a time): progress(0, fraction) with the smoothing pass from 0 to 0.33 and the
// refinement pass from 0.66 to 1.0; a result of 0 cancels. On any failure or cancel every paged
// image made so far is closed and the caller's picture and palette are left as they were.
#pragma once

#include <cstdint>
#include <cstdio>

// Image types.
enum : int32_t {
    kPagedPalette = 1, // 1 byte a pixel with a palette of at most 255 entries
    kPagedGrey = 2,    // 1 byte a pixel, no palette
    kPagedRgb = 3,     // 3 bytes a pixel in the caller's byte order
};

// Largest width or height of a paged image.
constexpr int32_t kPagedMaxSide = 65535;

struct PagedImage {
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel; // 1 or 3
    int64_t rowLength;     // width x bytes per pixel
    int32_t paletteCount;
    uint8_t* palette; // paletteCount RGB triples (type 1)
    FILE* file;       // the temporary file; row r at r x rowLength
    uint8_t* cache;
    int32_t cacheRows;   // capacity
    int32_t firstCached; // first row the cache holds
    int32_t cachedCount; // rows it holds
    int32_t cacheHolds;  // 1 while the cache holds rows
    char name[4096];     // the temporary file's path
};

typedef int32_t (*ColorProgress)(int32_t zero, double fraction);

// Reduces rgb (height rows of width x 3 bytes) to palette indices. Mode 0 builds a palette of at
// most count colours by median cut, mode 1 uses the count colours given in palette, mode 2 the
// popularity method. On success the first width x height bytes of rgb hold the indices (rows of
// width bytes), palette the colours, and the result is 1; 0 on failure (also for no palette
// colours, a side outside 1..65535) or cancel. Pictures under 3 rows or columns are not smoothed.
int32_t colorReduceImage(uint8_t* rgb, int32_t width, int32_t height, uint8_t* palette, int32_t count,
                         int32_t mode, ColorProgress progress);

// ---- Paged images (1 or 0 unless said) ----

// Makes the temporary file; type 1 gets a palette of min(paletteCount, 255) entries. No cache.
int32_t pagedImageOpen(PagedImage* image, int32_t type, int32_t width, int32_t height, int32_t paletteCount);
// Closes and deletes the file, frees palette and cache; the record becomes empty (closing it
// again does nothing).
void pagedImageClose(PagedImage* image);
// A new RGB image from memory rows, the cache as many rows as can be had.
int32_t pagedImageFromRows(PagedImage* image, const uint8_t* rgb, int32_t width, int32_t height);
// A cache of rows rows (0 releases it); it then holds no rows.
int32_t pagedImageSetCache(PagedImage* image, int32_t rows);
// The cached rows first .. first + n - 1 (read from the file unless the cache holds them; rows
// never written read as the cache held them). Null when n is above the capacity, the rows pass
// the image or the file cannot be read.
uint8_t* pagedImageLockRows(PagedImage* image, int32_t first, int32_t n);
// Writes the rows the cache holds back to the file; the cache then holds none.
int32_t pagedImageFlush(PagedImage* image);
// Writes n rows from separate row pointers to rows first .. first + n - 1 of the file.
int32_t pagedImageWriteRows(PagedImage* image, const uint8_t* const* rows, int32_t first, int32_t n);

// ---- Passes ----

// Replaces an RGB image by its median-smoothed copy: the first and last rows and columns as they
// were, every other pixel the per-channel median of its 3 x 3 window. Pictures under 3 rows or
// columns stay as they are. 0 on failure or cancel.
int32_t colorReduceSmooth(PagedImage* image);
// The per-channel median (fifth smallest of nine) of the 3 x 3 window of 3-byte pixels whose top
// left pixel is at window, rows rowLength apart.
void colorMedian3x3(uint8_t* target, const uint8_t* window, int64_t rowLength);
// Palette (by mode), one refinement pass unless the palette was given (entries that draw more
// than (width / 20) x height / 20 pixels become their pixels' rounded mean) and the mapping of
// every pixel to its nearest entry (least squared distance, the lowest index on ties) from the
// RGB source into the palette target. 0 on failure, cancel or no palette colours.
int32_t colorReduceMap(PagedImage* source, PagedImage* target, int32_t mode);
// Median cut over the 4,096 cells of 4-bit colours (r = i >> 8, g = (i >> 4) & 15, b = i & 15):
// the box with the widest channel range is split at the median of its pixels until count boxes
// exist or no box of two cells or more has a range; entry q = 16 x the mean of box q's cells.
// Returns the number of colours made (0 on failure or for a type other than RGB).
int32_t paletteMedianCut(PagedImage* image, uint8_t* palette, int32_t count);
// The most populated cells of a k x k x k grid over the picture's colour box (k from count), the
// most populated cell refined while fewer than count cells are populated and it can still be
// divided. Returns the number of colours made.
int32_t palettePopularity(PagedImage* image, uint8_t* palette, int32_t count);
