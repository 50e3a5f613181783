// The library previews on the screen: a thumbnail (library/libpreview.h) as an 8-bit top-down DIB
// section whose colour table is the thumbnail's palette, ready to be selected into a device
// context and blitted by the library manager.
#pragma once

#include "library/libpreview.h"

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// A new DIB section holding the thumbnail's pixels (the caller deletes it with DeleteObject);
// null for a null thumbnail or when the section cannot be made.
HBITMAP previewThumbBitmap(HDC hdc, const LibThumb* thumb);
