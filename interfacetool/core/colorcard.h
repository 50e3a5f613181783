// The window-free rules of the colour card and its owner-drawn list: the binding of pad files to
// the entries of the pad box, and how a list column fits and aligns its text. Plain functions, no
// state. Reading and writing the pads themselves is interfacetool/core/colorpad.h's.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Binds pad files to the pad box's entries: each file, in order, takes the first entry whose text
// equals its name ignoring case and that no earlier file took; a file whose name has no free entry
// is left out. The result holds, per entry, the index of its file or -1.
std::vector<int> colorCardBindPads(const std::vector<std::string>& entries,
                                   const std::vector<std::string>& fileNames);

// The width of the first `length` characters of a text, as the drawing device measures it.
using ListTextWidth = std::function<int(const char* text, int length)>;

// Fits a text into `width` pixels with `offset` pixels kept for the margins: when the text is empty
// or fits, it is copied as it is and the result is false. Otherwise characters are cut from the
// end, one at a time, until what is left plus "..." fits or one character is left, and the rest
// with "..." appended is copied; the result is true. The copy is bounded by `capacity` (the
// buffer always ends in a zero; a capacity of 0 writes nothing).
bool listFitText(const char* text, int width, int offset, const ListTextWidth& measure, char* out,
                 size_t capacity);

// Horizontal alignment of a list column's text (0 left, 1 right, 2 centre): column 0 and a
// shortened text are always left-aligned; other columns follow their format's justification bits
// (1 right, 2 centre).
int listColumnAlignment(int column, int format, bool shortened);
