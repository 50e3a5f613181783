// An image file's picture on the clipboard as a bitmap: the fallback of the image-open command
// when the imaging kit cannot load a file; the command then pastes the clipboard bitmap.
#pragma once

#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// Loads the file as a DIB section, trying in order the platform's loader of bitmap files, the
// JPEG loader, the TIFF loader and the GIF loader, and hands the first section made to the
// clipboard (opened for the window) in the bitmap format. 0 when the clipboard took the bitmap;
// -1 when no loader accepts the file, the clipboard cannot be opened or emptied, or it refuses
// the bitmap. No bitmap is left behind on any path.
int32_t dibImageToClipboard(HWND window, const char* path);

// Hands a packed DIB to the clipboard (opened for the window, emptied) as CF_DIB. 1 when the
// clipboard took it (it then owns it); 0 otherwise, and the DIB is freed.
int32_t dibToClipboard(HWND window, HGLOBAL dib);
