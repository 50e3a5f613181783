// Background image import: the image open dialog (a hooked Explorer-style open dialog with a
// preview pane and the placement options), the loading of the chosen file through the imaging kit,
// the program's own decoders or metafile playback, and the conversion of a packed DIB into an 8-bit
// palette bitmap of at most 200 colours.
//
// Module state (one UI thread): the four placement options, kept for the life of the process
// (new design off, fit on, keep proportions on, centre on), the plain mode of the current dialog,
// and its preview pane and bitmap while it is shown. Bitmaps returned belong to the caller.
#pragma once

#include <windows.h>

#include <cstdint>

// Shows the image open dialog (without the option controls in plain mode) and loads the chosen
// file. An 8-bit bottom-up DIB section, or null when the dialog is cancelled, no name is chosen or
// no loader accepts the file. The four options go to the outputs that are given; the chosen file's
// folder becomes the image data folder.
HBITMAP bkimageOpenFile(HWND owner, int* newDesign, int plainMode, int* fit, int* keepProportions,
                        int* centre);

// Draws a metafile file (placeable Windows metafile or enhanced metafile) into an 8-bit picture with
// the default thread colours, at the design options' screen resolution and at most 3000 pixels a
// side: packed 1 gives global memory holding a packed DIB, any other value a DIB section. Null on
// failure.
HANDLE bkimageRenderMetafile(const char* path, int packed);

// An 8-bit DIB section of at most 200 colours from the packed DIB in global memory (locked while it
// is read, left to the caller). The DIB's resolution is recorded (bkimageGetResolution, dibload.h).
// Null when the block is not read (output/core/bkreduce.h) or on failure.
HBITMAP bkimageFromPackedDib(HGLOBAL packed);

// An 8-bit bottom-up DIB section from height rows of width palette indices (rows width bytes apart,
// row i into the section's memory row i) and 256 RGB triples; the section is width rounded down to
// a multiple of 4 wide. Null for null arguments, a width that rounds to 0, a height below 1 or on
// failure.
HBITMAP dibFromIndexRows(const uint8_t* indices, int width, int height, const uint8_t* rgb768);

// Appends "description|pattern|" to a filter list at end, every '|' becoming a NUL, and a closing
// NUL after it (overwritten by the next entry). The new end.
char* bkimageAddFilter(char* end, const char* text);

// The dialog's caption and the texts of its controls from the resource strings. 0.
int bkimageSetDialogTexts(HWND dialog);

// The hook of the dialog and the window procedure of its preview pane.
UINT_PTR CALLBACK bkimageOpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK bkimagePreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
