// The extension of a file path: replaced in place, or added to a path without one.
#pragma once

#include <cstddef>

// Gives the path the extension (without its dot): the part after the last dot of the file name
// is replaced, a file name without a dot gets ".extension". The path buffer holds `size` bytes.
// 0, or -1 (the path untouched) for a null or empty path, a null extension or a result that does
// not fit.
int pathSetExtension(char* path, size_t size, const char* extension);
