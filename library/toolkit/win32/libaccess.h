// Library access for the lettering: the current font library's header and glyphs, a new font
// header, the emblem manager's selected record, and a glyph made from an engine design and stored
// into the selected slot of the current font library. The current font library is the one open in
// the font manager that libSetManagers registered (library/libcurrent.h); without it every access
// finds nothing. Nothing is shown to the user.
//
// Module state: two FontMetrics records that the metrics accessors fill (callers copy what they
// keep). One UI thread.
#pragma once

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct FontMetrics;
struct Glyph;
struct ObjectRecord;
struct PathPoint;

// A new record from the entry selected in the emblem manager (objectRecordFree), or null.
ObjectRecord* libCurrentEmblemRecord(char* nameOut);

// The metrics of the current font library's header (slot 1), the font kind in kindOut; null (kind
// 0) without a font library or a readable header.
FontMetrics* libFontCurrentMetrics(int* kindOut);
// Stores a new font header of the metrics and kind into slot 1 of the current font library: 1, or
// 0.
int libFontSetMetrics(const FontMetrics* metrics, int kind);
// 0 no font library; 1 no readable header or no character flagged in it; 7 flagged characters and
// the selected slot holds data; 3 flagged characters and the selected slot is empty.
int libFontState();
// A new glyph (glyphFree) of slot code + 1: of the library `path` of the font manager's folder,
// opened read-only for the call, or of the current font library when path is null. Null when the
// slot holds no readable glyph.
Glyph* libFontGlyph(const char* path, int code);
// The metrics of slot 1 of the same choice of library, or null.
FontMetrics* libFontHeaderOf(const char* path, int* kindOut);
// Makes a glyph of the design's objects with outlines (only the selected ones with selectedOnly),
// the region box (x0, y0, width, height) mapped onto the font's cell, and stores it into the
// selected slot of the current font library, marking the character in the header. 1, or 0: no
// font library or selected slot, a box whose width or height is not finite and positive, no object
// taken, or no item made.
int libFontAddGlyphFromDesign(DesignRecord* design, const float* box, int selectedOnly, int markWord);

// Object predicates: outlines present; and in the selected state (2).
int objHasOutlines(void* object);
int objSelectedWithOutlines(void* object);
// Maps each point to ((x - x0) sx, (y - y0) sy).
void pointsScale(PathPoint* points, int count, float x0, float y0, float sx, float sy);
