// File, folder and memory-mapped-file utilities shared by the procedural modules.
//
// Whole-file read and write through C streams, a backup rename, bounded path building,
// folder tests, recursive folder creation and removal, and memory-mapped files. Every file
// is reached by its program path through the file layer (platform/pathfile.h). Nothing keeps
// state between calls; results are small codes.
//
// The Win32 list-box and combo-box fillers and the Win32 link time stamp reader live in
// engine/win32/fileutil_win32.h; the header parse they share with the portable readers is here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Capacity of the path buffers callers use with pathAppend (259 characters and the zero).
constexpr size_t kFilePathMax = 260;

// Whole file into a new malloc'd buffer of exactly the file's size (no terminator).
// 0 ok (caller frees *buffer), 1 open failed, 2 file empty, 3 no memory, 4 read failed.
// On failure *buffer is null and *size 0.
int fileReadAll(const char* path, char** buffer, long* size);

// The same read on an open file, from its start; the file stays open.
// 0 ok, 1 empty, 2 no memory, 3 read failed.
int fileReadOpen(FILE* file, char** buffer, long* size);

// Writes the buffer as the whole file: into a new file beside it, which then replaces the
// target, so the old file stays whole when the write fails. 0 ok, 1 open (or replace) failed,
// 2 write failed (the partial new file is removed).
int fileWriteAll(const char* path, const void* buffer, long size);

// A file rewritten through a new file beside it, for writers that produce their bytes bit by
// bit (copies, archives): the new file replaces the target only once every byte is written
// and the file closed, so a failed write (a full disk, a failed close) leaves the target as
// it was. The record owns the open file and both paths until fileReplaceEnd.
struct FileReplacement {
    FILE* file;   // the new file, open "w+b"; null when none is open
    char* temp;   // malloc'd path of the new file ("<target>.~N.tmp", or "<folder>~N.tmp"
                  // where that would be longer than 259 characters)
    char* target; // malloc'd copy of the target's path
};

// Creates the new file under a fresh name beside `path` (an existing file is never opened).
// 0, or 1 when the path is empty or a folder or no new file can be made (nothing stays open).
int fileReplaceBegin(FileReplacement* replacement, const char* path);
// Closes the new file and, unless `failed` is non-zero or the stream reports an error or the
// close fails, moves it over the target; otherwise the new file is removed and the target is
// untouched. 0 replaced, 1 the move failed, 2 a write or the close failed. Frees the paths.
int fileReplaceEnd(FileReplacement* replacement, int failed);

// 0 when the block was written whole, 1 otherwise.
int fileWriteBlock(FILE* file, const void* buffer, long size);

// Renames the file to its backup name: the extension (a '.' after the last '\', '/' or ':')
// becomes "bak", a name without one gets ".bak" appended; an existing backup is removed
// first. A file whose name already is its backup name is left alone. Always 0.
int fileMakeBackup(const char* path);

// Appends a component to the folder text held in a buffer of `capacity` bytes, with a '\'
// between unless the folder is empty or ends in '\' or ':'. Returns the buffer; null (and
// the buffer unchanged) when the result would not fit.
char* pathAppend(char* folder, size_t capacity, const char* component);

// First match of a find-first search on the path (wildcards allowed): -1 when nothing
// matches, 1 for a folder, 0 for a file.
int fileIsDirectory(const char* path);

// New malloc'd absolute path ('.' and '..' resolved, one kind of separator), null on failure.
char* fileFullPath(const char* path);

// 0 when the path names an existing folder (a single trailing separator allowed, wildcards
// match as in a search), -1 otherwise.
int fileFolderExists(const char* path);

// Makes the folder and every missing parent. 0 the folder exists or was made; 1 the full
// path cannot be formed (or is longer than 259 characters); 2 a network path without a
// separator after the server; 3 a network path without a separator after the share; 4 the
// folder cannot be made.
int fileMakeDirs(const char* path);

// Removes the folder's subfolders depth first and then the folder. Files are not deleted,
// so a folder that holds files stays. Always 0.
int fileRemoveTree(const char* folder);

// Link time stamp (seconds since 1970 UTC) from the bytes of an executable image: the "MZ"
// signature at its start, the image header's offset at byte 60, 248 readable bytes there that
// begin with "PE\0\0", and the stamp at byte 8 of that header. Every offset is checked against
// the size before it is followed. 0 with the stamp, or 4 when the bytes are not such an image.
int fileImageTimeStamp(const unsigned char* image, unsigned long long size, uint32_t* timeStamp);

// Creation dispositions of mapfileOpenWrite (the platform's values).
enum : int32_t {
    kMapfileCreateNew = 1,        // fails when the file exists
    kMapfileCreateAlways = 2,     // new empty file, replacing any
    kMapfileOpenExisting = 3,     // fails when the file is missing
    kMapfileOpenAlways = 4,       // opens, or creates when missing
    kMapfileTruncateExisting = 5, // empties an existing file; fails when missing
};

// A memory-mapped file, owned by the caller. Closed handles are null.
struct MappedFile {
    int32_t mode;        // 1 opened read-only, 2 opened read-write
    FILE* file;          // the open file
    void* mapping;       // the mapping (its length and access); null when closed
    void* view;          // address of the mapped view
    const char* name;    // the caller's mapping name (may be null); not copied
    int32_t disposition; // creation disposition given to mapfileOpenWrite
    uint32_t size;       // size of the mapping in bytes
};

// Maps the whole file read-only. 0 ok, 1 file cannot be opened, 2 mapping failed (also for
// an empty file), 3 view failed. After a failure no handle is left open.
int mapfileOpenRead(const char* path, const char* name, MappedFile* mf);

// Maps `size` bytes of the file read-write (the file's size when size is 0), growing the
// file to that size. Same result codes as mapfileOpenRead.
int mapfileOpenWrite(const char* path, const char* name, MappedFile* mf, int32_t disposition, uint32_t size);

// Unmaps the view and closes the mapping and the file, each when present. Always 0.
int mapfileClose(MappedFile* mf);

// Writes the whole view back to the file (read-write records only). Always 0.
int mapfileFlush(MappedFile* mf);

// Cuts or extends a read-write file to the new size and maps it again (the view address may
// change). 0 ok or nothing to do, 1 the file cannot be cut or extended (view and mapping
// stay closed), 2 mapping failed, 3 view failed (the file is closed on 2 and 3).
int mapfileResize(MappedFile* mf, uint32_t newSize);
