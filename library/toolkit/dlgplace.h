// The toolkit's small windows' arithmetic: placing the colour dialog, a window centred over
// another, and the video player on the screen; the string of a common dialog error code; the voice
// host's data files' paths. Plain functions; the window code is in
// library/toolkit/win32/ (colorpopup, aviplayer, voicehost).
#pragma once

#include <cstdint>

struct DlgPoint {
    int32_t x, y;
};

// The top-left corner that keeps a window of w x h on a screen of screenWidth x screenHeight: a
// negative coordinate becomes 0, a window passing the right or bottom edge is moved back to end
// there.
DlgPoint dlgKeepOnScreen(int32_t x, int32_t y, int32_t w, int32_t h, int32_t screenWidth,
                         int32_t screenHeight);
// The top-left corner that puts the centre of a window of w x h over the centre of the other's
// rectangle (integer halves of the size differences), kept on the screen.
DlgPoint dlgCenterOver(int32_t w, int32_t h, int32_t otherLeft, int32_t otherTop, int32_t otherWidth,
                       int32_t otherHeight, int32_t screenWidth, int32_t screenHeight);

// The video player's top-left corner for a video of w x h. Placement 1: x held within [0, screen
// width - w]; y is the wanted bottom edge (the screen height when it lies below the screen, h when
// the top would be negative). Other placements: centred on the screen.
DlgPoint dlgVideoPlace(int32_t x, int32_t y, int32_t w, int32_t h, int placement, int32_t screenWidth,
                       int32_t screenHeight);

// The string id naming a common dialog error code (9 to 36; 0 for code 0, which shows nothing).
uint32_t dlgCommErrorStringId(uint32_t code);

// The host's data file paths: the library's path with its extension replaced by "dat" and "bmp".
// 0, or 1 when a result would not fit in `size` characters.
int dlgDataPaths(const char* libraryPath, char* datPath, char* bmpPath, int size);
