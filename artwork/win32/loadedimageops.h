// Operations on the LoadedImage records of the image loaders (imaging/loadedimage.h): an empty
// record in one block with room for a palette and its pixel rows, freeing a record in whichever
// form it was made, and drawing one into a box of a window, scaled down to fit and centred, with
// the rest of the box in the window colour.
//
// Boxes are (left, top, right, bottom) with right and bottom outside the box: its width is
// right - left.
#pragma once

#include "imaging/loadedimage.h"

#include <cstdint>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// A new record in one zeroed heap block: the record, 768 bytes of palette room for depths below 9,
// then width x height x bits / 8 bytes of pixels; flags 0, the palette pointer set only for 8 bits.
// Null for a side outside 1..32767, a block above 2^31 bytes or when memory is short.
LoadedImage* loadedImageNew(int32_t width, int32_t height, int32_t bitsPerPixel);
// Frees the record and what it owns: its separate pixel and palette blocks (kLoadedOwnsBlocks), or
// its global memory block (kLoadedGlobalBlock). Null accepted. 0.
int32_t loadedImageFree(LoadedImage* image);
// Draws the image at its placement in the box; with fill nonzero the margins (or, without an
// image, the whole box) are painted in the window colour; without fill and without an image the
// box is filled in the window colour. 0.
int32_t loadedImageDraw(HWND window, HDC dc, const LoadedImage* image, int32_t left, int32_t top,
                        int32_t right, int32_t bottom, int32_t fill);
// loadedImageDraw into the window's whole client rectangle. 0.
int32_t loadedImageDrawInWindow(HWND window, HDC dc, const LoadedImage* image, int32_t fill);
// Replaces the box by the rectangle the image is drawn in. 0.
int32_t loadedImageFitRect(const LoadedImage* image, RECT* box);
