// Where a picture pasted from the clipboard lands in the design area, and the paste settings that
// the paste image dialog edits. Plain integer arithmetic on pixel sizes; no platform calls.
//
// Module state: one set of paste settings per process, each value starting at 1. They are not
// saved, and every paste image dialog starts from them. One thread.
#pragma once

enum : int {
    kPasteFit = 0,        // the whole picture is placed into the design area
    kPasteActualSize = 1, // the picture keeps its pixels and is cut to the design area
};

struct PasteSettings {
    int mode;            // kPasteFit or kPasteActualSize
    int keepProportions; // fit: one scale for both directions
    int centre;          // fit with proportions: centred; actual size: off lets the user place it
};

// A rectangle of pixels.
struct PasteRect {
    int x;
    int y;
    int width;
    int height;
};

// The program-wide settings (never null).
PasteSettings* pasteSettings();

// The source rectangle of an image of imageWidth x imageHeight pixels and the target rectangle in a
// design area of areaWidth x areaHeight pixels, by the settings:
// - actual size: the middle part of the image that fits the area, in the middle of the area;
// - fit keeping proportions: the whole image scaled by the smaller of the two ratios (single
//   precision, sides truncated), centred (half pixels rounding up) or at the area's corner;
// - fit without keeping them: the whole image over the whole area.
// 0, or -1 (outputs untouched) for a null argument, an image side below 1 or an area side below 0.
int pastePlace(const PasteSettings* settings, int imageWidth, int imageHeight, int areaWidth, int areaHeight,
               PasteRect* source, PasteRect* target);

// Where the preview of a bitmap of bitmapWidth x bitmapHeight is drawn in a client area of
// clientWidth x clientHeight: a wider picture across the whole width, centred vertically, any
// other down the whole height, centred horizontally. 0, or -1 (output untouched) for a null
// output or a side below 1.
int pastePreviewRect(int bitmapWidth, int bitmapHeight, int clientWidth, int clientHeight, PasteRect* out);
