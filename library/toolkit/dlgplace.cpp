// Placement arithmetic and texts of the toolkit's small windows.
#include "library/toolkit/dlgplace.h"

#include <cstring>

DlgPoint dlgKeepOnScreen(int32_t x, int32_t y, int32_t w, int32_t h, int32_t screenWidth,
                         int32_t screenHeight)
{
    // The far edges are tested last and therefore win: a window 1200 wide on a screen of 1000 ends
    // at x = -200.
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (int64_t(x) + w > screenWidth)
        x = screenWidth - w;
    if (int64_t(y) + h > screenHeight)
        y = screenHeight - h;
    return {x, y};
}

DlgPoint dlgCenterOver(int32_t w, int32_t h, int32_t otherLeft, int32_t otherTop, int32_t otherWidth,
                       int32_t otherHeight, int32_t screenWidth, int32_t screenHeight)
{
    // The halves round toward zero: a width of 301 over one of 400 at left 100 gives 100 + 49 =
    // 149.
    int32_t x = otherLeft + (otherWidth - w) / 2;
    int32_t y = otherTop + (otherHeight - h) / 2;
    return dlgKeepOnScreen(x, y, w, h, screenWidth, screenHeight);
}

DlgPoint dlgVideoPlace(int32_t x, int32_t y, int32_t w, int32_t h, int placement, int32_t screenWidth,
                       int32_t screenHeight)
{
    if (placement != 1)
        return {(screenWidth - w) / 2, (screenHeight - h) / 2};
    if (x > screenWidth - w)
        x = screenWidth - w;
    if (x < 0)
        x = 0;
    if (y > screenHeight)
        y = screenHeight;
    // Here y is still the bottom edge, so raising it to h makes the returned top 0.
    if (y - h < 0)
        y = h;
    return {x, y - h};
}

uint32_t dlgCommErrorStringId(uint32_t code)
{
    if (code == 0)
        return 0;
    if (code == 0xFFFF)
        return 9;
    // The ranges join without gaps: 1 to 11 give 10 to 20, and 0x1001 to 0x100B give 21 to 31.
    if (code >= 1 && code <= 11)
        return 9 + code;
    if (code >= 0x1001 && code <= 0x100B)
        return 21 + (code - 0x1001);
    switch (code) {
    case 0x2001:
        return 32;
    case 0x3001:
        return 33;
    case 0x3002:
        return 34;
    case 0x3003:
        return 35;
    default:
        return 36;
    }
}

int dlgDataPaths(const char* libraryPath, char* datPath, char* bmpPath, int size)
{
    size_t length = std::strlen(libraryPath);
    // The extension begins at the last dot after the last separator.
    size_t stem = length;
    // The index runs one past the character looked at, so the unsigned counter can stop at 0.
    // Stopping at a separator keeps a dot in a folder name from being taken for the extension.
    for (size_t i = length; i > 0; i--) {
        char c = libraryPath[i - 1];
        if (c == '\\' || c == '/' || c == ':')
            break;
        if (c == '.') {
            stem = i - 1;
            break;
        }
    }
    // The 5 covers the new extension and its terminator: a stem of 5 characters needs a size of
    // 10. Testing before the copies leaves both buffers untouched on failure.
    if (size < 1 || stem + 5 > size_t(size))
        return 1;
    std::memcpy(datPath, libraryPath, stem);
    std::memcpy(datPath + stem, ".dat", 5);
    std::memcpy(bmpPath, libraryPath, stem);
    std::memcpy(bmpPath + stem, ".bmp", 5);
    return 0;
}
