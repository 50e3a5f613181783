// Image files to the clipboard through the chain of bitmap loaders.
#include "imaging/win32/imageclip.h"

#include "imaging/win32/gifsection.h"
#include "imaging/win32/imageload_win32.h"

int32_t dibImageToClipboard(HWND window, const char* path)
{
    if (!path)
        return -1;
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    // Each later loader runs only while bitmap is still null, so at most one section exists to
    // hand over or delete.
    if (!bitmap)
        bitmap =
            imageLoadJpegBitmap(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!bitmap)
        bitmap =
            imageLoadTiffBitmap(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!bitmap)
        bitmap = gifLoadSection(path);
    if (!bitmap)
        return -1;
    bool taken = false;
    if (OpenClipboard(window)) {
        // Emptying makes the window the clipboard's owner and has to precede the hand-over.
        if (EmptyClipboard())
            taken = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
        CloseClipboard();
    }
    // Once taken, the bitmap belongs to the system and must not be deleted; in every other case it
    // is still ours.
    if (!taken) {
        DeleteObject(bitmap);
        return -1;
    }
    return 0;
}

int32_t dibToClipboard(HWND window, HGLOBAL dib)
{
    // A null block returns before the clipboard is opened, so its present content survives.
    if (!dib)
        return 0;
    bool placed = false;
    if (OpenClipboard(window)) {
        placed = EmptyClipboard() && SetClipboardData(CF_DIB, dib) != nullptr;
        CloseClipboard();
    }
    if (!placed)
        GlobalFree(dib);
    return placed ? 1 : 0;
}
