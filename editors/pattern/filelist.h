// Listing the files and sub-folders of the current folder, sorted by full path without regard to
// case (names differing only in case keep the order the search gave), and the shell's folder
// browser. Shared by the editors and the library dialogs.
#pragma once

#include <windows.h>

class CStringList;

// Adds the files (not folders, not hidden) of the current folder that match each wildcard of
// `wildcards` ("*.wmf|*.emf": one search per wildcard; a file matching two is listed twice) by full path;
// with clear = 1 the list is emptied first. The list's count.
int fileFindSorted(const char* wildcards, CStringList* list, int clear);
// The same for the sub-folders (not hidden, not the system's fonts folder).
int folderListSubfolders(CStringList* list, int clear);

// The folder the browser starts at for a start path: its drive and folder, without a trailing
// backslash unless that leaves a drive root ("C:\"). `out` holds at least 260 characters.
void patBrowseStartFolder(const char* start, char* out);
// Lets the user pick a folder, starting at the start path's folder; 1 with its path in `out` (at
// least 260 characters), 0 when cancelled or without a start path or buffer.
int patBrowseForFolder(HWND owner, const char* start, char* out);
