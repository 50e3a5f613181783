// The GIF reader's DIB-section front end (imaging/gif.h holds the reader).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// The first image of a GIF file as a new top-down 8-bit DIB section with the file's colour table,
// rows at the section's stride. Null when the file cannot be read or the section made.
HBITMAP gifLoadSection(const char* path);
