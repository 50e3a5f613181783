// File utilities that need Win32: filling list boxes and combo boxes with the names of
// matching files, reading the link time stamp of an executable file, and the module that
// holds the texts of library items. Paths here are Windows paths, passed to Win32 as they are.
#pragma once

#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// Empties the list box and adds the name of every matching file (wildcard search path);
// folders and hidden, system, temporary and offline files are skipped. Always 0.
int fileListToListBox(HWND listBox, const char* pattern);
// The same without emptying the list box first. Always 0.
int fileAddToListBox(HWND listBox, const char* pattern);
// The combo-box forms of the two above. Always 0.
int fileListToComboBox(HWND comboBox, const char* pattern);
int fileAddToComboBox(HWND comboBox, const char* pattern);

// Adds the matches of every pattern of a ';'-separated list ("*.dst;*.exp") in the folder,
// without emptying the control; a search path longer than 259 characters is skipped.
// Returns the number of entries in the control afterwards.
int fileListPatternsToListBox(HWND listBox, const char* folder, const char* patterns);
int fileListPatternsToComboBox(HWND comboBox, const char* folder, const char* patterns);

// Link time stamp (seconds since 1970 UTC) from the executable header of a program file.
// 0 ok, 1 open failed, 2 mapping failed (also an empty file), 3 view failed, 4 not an
// executable image (a file that does not begin with "MZ" also prints
// "unrecognized file format\n" on the standard output).
int fileLinkTimeStamp(const char* path, uint32_t* timeStamp);

// Keeps the module from which the library-item code loads its texts.
void libSetStringModule(HMODULE module);
// The module kept by libSetStringModule (null until set).
HMODULE libStringModule();
