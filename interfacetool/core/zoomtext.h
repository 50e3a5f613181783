// The zoom box of the main tool box without its window: the values of its list, the text a zoom
// value shows and the value a typed text asks for. A zoom value is a percentage from 25 to 6400,
// -1 for the whole design or -2 for the selected objects; the texts of the last two come from the
// resource library and are passed in.
#pragma once

#include <cstddef>

// The smallest and largest percentage the box takes.
constexpr int kZoomPercentMin = 25;
constexpr int kZoomPercentMax = 6400;
// The values of whole design and selected objects.
constexpr int kZoomWholeDesign = -1;
constexpr int kZoomSelection = -2;

// The number of entries of the box's list and the value of the entry at an index: 6400, 3200,
// 1600, 800, 400, 200, 125, 100, 75, 50, 30, then -1 and -2. 0 for an index outside the list.
constexpr int kZoomListCount = 13;
int zoomListValue(int index);

// The text a zoom value shows: `wholeText` for -1, `selectionText` for -2, "<percent>%" for a
// percentage within the bounds. False, and the buffer untouched, for any other value or a buffer
// too small for the text.
bool zoomValueText(int value, const char* wholeText, const char* selectionText, char* buffer, size_t size);

// The value a typed text asks for: trimmed of spaces, `wholeText` or `selectionText` in any letter
// case give -1 or -2; otherwise the whole number before the first "%" (leading spaces and a sign
// allowed, the rest ignored, as the C library reads it) when it lies within the bounds. False for
// anything else (no number, a number out of bounds).
bool zoomTextValue(const char* text, const char* wholeText, const char* selectionText, int* value);
