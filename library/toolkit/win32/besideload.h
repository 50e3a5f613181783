// Loading the toolkit's outside libraries by their full path in the program's folder, so that a
// library of the same name in the current folder (or anywhere else on the search path) is never
// taken. The loading goes through a seam that tests replace to see the paths asked.
#pragma once

#include "library/toolkit/win32/toolkit.h"

typedef HMODULE (*LibraryLoader)(const char* path);
// The previous loader (null: LoadLibraryA).
LibraryLoader toolkitSetLibraryLoader(LibraryLoader loader);

// The full path of the name in the program's folder, in `out` (MAX_PATH characters). 0, or 1 when
// the program's path cannot be had or the result would not fit.
int toolkitPathBesideProgram(const char* name, char* out);
// Loads the library of that name from the program's folder; null when it is not there.
HMODULE toolkitLoadBeside(const char* name);
