// Library files and entry names in the library manager's controls: library file paths composed from
// a name, an extension and a folder; the library files of a folder listed in a combo box without
// their extension; the entry names of a library listed in a list box and kept there as entries are
// added, renamed and deleted; free and unique names from the list's strings (the naming rules are
// library/toolkit/libnames.h). The controls are the lists' store; nothing is owned here.
#pragma once

#include "library/toolkit/libnames.h"

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// The buffer (kFilePathMax bytes) holds a file name on entry; it receives the folder (the current
// folder for null) with the name appended (pathAppend) and then the extension. Returns the buffer;
// null, with the buffer unchanged, when the path would not fit.
char* libPathCompose(char* buffer, const char* extension, const char* folder);

// Fills the combo box with the files "*" + extension of the folder (hidden, system, temporary and
// offline files and folders skipped), each without its extension, in place. The number of entries,
// or CB_ERR when the path does not fit or the box reports an error.
int libListFilesInCombo(HWND comboBox, const char* extension, const char* folder);

// libCreate and libOpen on the composed path; null also when the path does not fit.
LibFile* libCreateIn(const char* name, const char* extension, const char* folder);
LibFile* libOpenIn(const char* name, int readOnly, const char* extension, const char* folder);
// libClose. 0.
int libCloseFile(LibFile* lib);

// Empties the list box and adds the names of the slots in use from `first` to `end` (the range of
// libNamesInRange). The slot count, or -1 when the library has fewer slots than first + 1.
int libListNames(LibFile* lib, HWND listBox, int first, int end);
// Deletes the entry named by the list string at the index and, when that succeeded, removes the
// string. 0.
int libDeleteListed(LibFile* lib, HWND listBox, int index);
// The first "%04d" number that is not a string of the list box, into the buffer (kLibNameBytes). 0.
int libFreeNumberName(LibFile* lib, HWND listBox, char* buffer);
// A new entry of `size` data bytes named `name` (at most 12 characters), its name added to the list
// box when one is given. The new slot, or null when no entry can be added.
LibEntry* libAddNamed(LibFile* lib, HWND listBox, const char* name, uint32_t size);
// Renames the entry when it exists, the old name is listed and the new one is not: the slot takes the
// new name, the old string is removed and the new one added and selected. 0.
int libRenameListed(LibFile* lib, HWND listBox, const char* oldName, const char* newName);
// A name not listed in the list box, into the buffer (kLibNameBytes): made from the file name of the
// path without folder and extension, or from the name given (libNameUnique). 0.
int libUniqueNameFromPath(LibFile* lib, HWND listBox, char* buffer, const char* path);
int libUniqueName(LibFile* lib, HWND listBox, char* buffer, const char* name);
