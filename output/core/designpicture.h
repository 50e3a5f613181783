// Design pictures: small pictures of a design (the design-file browser's thumbnails) drawn as
// one-pixel lines into 8-bit palette pixels, the line's pixel value being its thread colour index.
//
// This is the window-free side: the palette of an engine design record, the drawing transform, the
// pixel walk of a line and a polyline, and the drawing of an engine design record's stitches and
// outlines. The bitmaps themselves are made and read in output/designpicture.h.
//
// The pixels are reached through a PicCanvas: pixel (x, y), y counted from the top row, is the
// byte at pixels + (height - 1 - y) x rowBytes + x for a bottom-up picture, pixels + y x rowBytes +
// x for a top-down one. Lines are clipped to the picture in floating point before they are walked,
// so a line's walk never takes more steps than the picture has columns and rows, whatever its
// coordinates; points that are not finite start and end no line. Nothing is written outside the
// picture.
//
// The transform is module-wide state (picSetTransform); one thread.
#pragma once

#include <cstdint>

struct DesignRecord;
struct PathPoint;

// The pixels of an 8-bit picture.
struct PicCanvas {
    uint8_t* pixels;
    int32_t width;    // columns, at least 1
    int32_t height;   // rows, at least 1
    int32_t rowBytes; // bytes from one stored row to the next, at least width
    int32_t bottomUp; // 1: the first stored row is the bottom row
};

// The drawing transform: a point (x, y) maps to pixel (originX + round((x - offsetX) x scaleX),
// originY + round((y - offsetY) x scaleY)), round adding 0.5 and truncating toward zero.
struct PicTransform {
    float scaleX; // pixels per unit
    float scaleY;
    float designWidth; // units
    float designHeight;
    float offsetX; // units
    float offsetY;
    int32_t originX; // pixels
    int32_t originY;
};

// Largest side of a picture.
constexpr int32_t kPicMaxSide = 6000;
// Palette index of the white background every picture starts with.
constexpr int32_t kPicBackground = 255;
// Smallest scale of a record's drawing, pixels per engine unit.
constexpr float kPicMinRecordScale = 0.05f;

// 1 when the canvas has pixels, both sides of 1 or more and rows of at least width bytes.
int32_t picCanvasIsValid(const PicCanvas* canvas);

// The colour table of a picture of an engine design record, 256 RGB triples: entries 0 to thread
// count - 1 (at most 256) the record's thread colours, the rest the record's 256-entry palette
// when it holds a background image, else black; entry 255 then last (red in the low byte, then
// green, then blue). Nothing is written for a null record or table.
void picRecordPalette(const DesignRecord* record, uint32_t last, uint8_t* rgb768);

// Stores the transform, and gives it back.
void picSetTransform(float scaleX, float scaleY, float designWidth, float designHeight, float offsetX,
                     float offsetY, int32_t originX, int32_t originY);
PicTransform picGetTransform();
// The pixel of a point under the stored transform, as doubles that hold whole numbers; false (the
// outputs untouched) when either coordinate is not finite.
bool picMapPoint(double x, double y, double* px, double* py);

// The line between two pixels (coordinates rounded down to whole pixels), both ends included
// (Bresenham, stepping from the end with the smaller y). Lines wholly outside the picture, and lines
// with an end or an extent that is not finite, draw nothing.
void picDrawLine(const PicCanvas* canvas, double x0, double y0, double x1, double y1, int32_t index);
// The lines between consecutive points under the stored transform; a point whose kind byte is '*',
// ',' or '-' starts no line. Closed: a last line from the final point to the first.
void picDrawPolyline(const PicCanvas* canvas, const PathPoint* points, int32_t count, int32_t closed,
                     int32_t index);

// Draws an engine design record at a screen-size zoom (the screen's resolution from the design
// options), its top-left corner offset by offsetX, offsetY millimetres, at pixel originX, originY
// (kept inside the picture): the stitches of every object (secondary part, then primary part), then
// the outlines of the node list, each in its path's colour. 0, or -1 for a null or invalid record
// or canvas, an offset that is not finite or lies beyond the design's width or height.
int32_t picDrawRecord(const PicCanvas* canvas, DesignRecord* record, int32_t originX, int32_t originY,
                      float zoomX, float zoomY, float offsetX, float offsetY);
