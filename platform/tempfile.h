// Private temporary files and folders.
//
// Work files and folders are made in the temporary folder and created exclusively: a name that
// already exists (made by this program or by anyone else) is never opened or reused, so another
// user who guesses a name cannot plant a file or a link under it. The caller removes what it made
// (tempfileFolderRemove, pathfileRemove) when the work ends.
#pragma once

#include <cstddef>
#include <cstdio>

// The temporary folder: TMP, then TMPDIR when they name an existing folder, else /tmp. 0, or -1
// when it does not fit the buffer (out emptied) or no folder exists.
int tempfileFolder(char* out, size_t size);

// Creates a new folder under the temporary folder whose name starts with prefix. 0 with its path
// in out, -1 when none can be made.
int tempfileFolderNew(char* out, size_t size, const char* prefix);

// Removes the files of a folder made by tempfileFolderNew and the folder. 0, or -1 when something
// stayed.
int tempfileFolderRemove(const char* folder);

// Creates and opens ("w+b", readable and writable by the owner only) a new empty file under the
// temporary folder whose name starts with prefix. The stream, with the file's path in out (for
// pathfileRemove), or null when none can be made.
FILE* tempfileOpen(char* out, size_t size, const char* prefix);
