// Path-aware file layer: every module opens, tests, makes, removes, renames and lists files
// by name through these calls, never through fopen/stat/mkdir on a program path directly.
//
// The program deals in Windows paths ("Z:\home\ann\designs\rose.dud", paths built with
// backslashes) while the C library underneath is Linux's. The layer maps a program path to
// the host path first:
//   - Native build (no mapper installed): '\' is a separator like '/'. A leading "Z:" or "z:"
//     (the drive under which Wine shows the Unix root) is dropped, so "Z:\home\ann\a.dud" is
//     "/home/ann/a.dud" in both builds. Any other drive prefix ("C:") is left as it is and so
//     names a relative path component; the program's own paths never use one natively.
//     A network path ("\\server\share") cannot be mapped: every call on it fails.
//   - Under Wine the Win32 side installs a mapper at start-up (pathfileWin32Install(), in
//     platform/win32/pathfile_win32.h) that asks Wine for the Unix name of a Windows path. A
//     path that begins with '/' is already a host path and is used as it is.
//
// Results follow the C library: 0 for success and -1 for failure, unless stated otherwise.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens a C stream on a program path (fopen modes). Null on failure, also for a folder.
FILE* pathfileOpen(const char* path, const char* mode);

// Closes a stream and says whether everything written to it reached the file: 0 ok, -1 when a
// write, the last flush or the close failed. The stream is flushed before it is closed, since a C
// runtime may close a stream whose last buffer it could not write without saying so (a Windows
// program's msvcrt under Wine does, on a full disk), and a cut file would pass for a whole one.
int pathfileClose(FILE* stream);

// 1 when something (file or folder) exists at the path, else 0.
int pathfileExists(const char* path);

// 1 when the path names an existing folder, else 0.
int pathfileIsFolder(const char* path);

// Makes one folder (its parent must exist). 0 ok, -1 failure (also when it exists already).
int pathfileMakeFolder(const char* path);

// Removes a file. 0 ok, -1 failure.
int pathfileRemove(const char* path);

// Removes an empty folder. 0 ok, -1 failure (missing, not empty, not a folder).
int pathfileRemoveFolder(const char* path);

// Renames (moves) a file or folder. 0 ok, -1 failure. An existing target file is not
// replaced: the call fails, as the platform's rename does.
int pathfileRename(const char* from, const char* to);

// Moves a file over another in one step, replacing an existing target file (never a folder),
// so that readers see either the old or the new file. 0 ok, -1 failure.
int pathfileReplace(const char* from, const char* to);

// Size of a file in bytes, -1 when it cannot be read.
long long pathfileSize(const char* path);

// One entry of a folder listing.
struct PathfileEntry {
    const char* name; // entry name without folder
    int isFolder;     // 1 for a folder
    int isHidden;     // 1 for a name beginning with '.' (the host's hidden files)
    long long size;   // file size in bytes (0 for folders)
};

// Called for every listed entry; a non-zero return stops the listing.
typedef int (*PathfileListFn)(const PathfileEntry* entry, void* context);

// Lists the entries that match a search path, like a find-first/find-next search: the last
// component of `search` is a pattern with '*' and '?' (case-insensitive, "*.*" matches every
// name), the part before it is the folder ("Z:\designs\*.dst", "/tmp/x/*"). A last component
// without wildcards matches that one name. "." and ".." are never listed. Entries come in
// name order. Returns the number of entries passed to `fn` (including one that stopped the
// listing), -1 when the folder cannot be read.
int pathfileList(const char* search, PathfileListFn fn, void* context);

// 1 when `name` matches the wildcard pattern (rules of pathfileList), else 0.
int pathfileMatch(const char* pattern, const char* name);

// Host path of a program path, malloc'd (caller frees). Null when the path cannot be mapped.
char* pathfileHostPath(const char* path);

// Maps a program path to a malloc'd host path, or returns null. Installed by the Win32 side.
typedef char* (*PathfileMapper)(const char* path);

// Installs the mapper used by pathfileHostPath (null restores the native mapping).
void pathfileSetMapper(PathfileMapper mapper);

// The native mapping (described above), malloc'd; null for a network path or when memory fails.
char* pathfileNativePath(const char* path);
