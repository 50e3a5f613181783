// A self-contained TWAIN client for one image from a scanner: it loads the source manager, walks
// the TWAIN states up to an enabled source, waits in its own message loop for the source to hand
// over one image by native transfer (a packed DIB) and walks back down. It selects sources,
// acquires into a DIB handle, onto the clipboard or into a BMP file, and reads or sets a few
// capabilities of an open source.
//
// States (twainState): 1 manager not loaded, 2 loaded, 3 open, 4 source open, 5 source enabled,
// 6 transfer ready, 7 transferring. A step that fails leaves the state where it was, and every
// acquisition walks down from wherever it stopped, so the manager is unloaded at the end.
//
// The manager is "TWAIN_32.DLL" from the Windows folder, or from the system folder where a 64-bit
// system keeps it. All state is module-wide: one acquisition at a time, on the UI thread. A DIB
// handed back belongs to the caller (GlobalFree), except when it went to the clipboard.
#pragma once

#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The user's choice of source (window null: a proxy window is made for the call). 1 when the
// selection succeeded, else 0; 0 at once for a window argument that is not a window.
int32_t twainSelectSource(HWND window);
// One image from the default source, the pixel types limited to the mask's bits (bit n allows type
// n; 0 allows any). The packed DIB, or null.
HGLOBAL twainAcquireNative(HWND window, uint32_t pixelTypes);
// The acquired DIB on the clipboard as CF_DIB: 1 (the clipboard owns it), else 0 (it is freed).
int32_t twainAcquireToClipboard(HWND window, uint32_t pixelTypes);
// The acquired DIB written as a BMP file (an empty path asks with a save dialog): dibSaveBmp's
// result, or -1 when nothing was acquired. The DIB is freed.
int32_t twainAcquireToFile(HWND window, const char* path);
// The application identity given to the manager: the four numbers and the four texts (each cut to
// 33 characters), protocol 1.7, groups control and image.
void twainSetIdentity(uint16_t versionMajor, uint16_t versionMinor, uint16_t language, uint16_t country,
                      const char* versionText, const char* manufacturer, const char* productFamily,
                      const char* productName);
// 1 when the manager can be had (loaded once and unloaded to find out; the answer is kept).
int32_t twainIsAvailable();
// 106.
int32_t twainVersion();
int32_t twainState();
int32_t twainGetHideUi();
// Stores 0 or 1 and returns it.
int32_t twainSetHideUi(int32_t hide);
// The return code of the last manager or source call.
int32_t twainLastResult();
// The open source's condition code, or the manager's when only it is open; 11 (sequence error)
// with neither; 1 when the status call itself failed.
int32_t twainConditionCode();
// Capabilities of the open source (state 4; the gets also later). A get gives the current value
// (0 without a source or when it cannot be read); a set answers 1 when the source took it, else 0.
int32_t twainSetXferCount(int32_t count);
int32_t twainGetUnits();
int32_t twainSetUnits(int32_t units);
int32_t twainGetBitDepth();
int32_t twainSetBitDepth(int32_t depth);
int32_t twainGetPixelType();
int32_t twainSetPixelType(int32_t type);
// The x resolution in TWAIN's fixed-point layout (whole part in the low 16 bits, fraction in the
// high 16 bits); the set takes a 16.16 value and swaps its halves into that layout.
int32_t twainGetXResolution();
int32_t twainSetXResolution(int32_t resolution);
