// Bounded path composition and private work folders for the machine formats.
//
// Every path that machine output builds goes through these calls: a composition that does not
// fit its buffer fails instead of being cut, names that come from outside are reduced to one
// safe file-name component. Conversions keep their work files in a private folder of their own
// (platform/tempfile.h), removed when the conversion ends.
#pragma once

#include <cstddef>

// Longest path the machine code builds, terminator included (the MachineJob path fields).
constexpr size_t kMachinePathMax = 260;

// out := folder + separator + name + ext (ext given with or without its dot, may be null or
// empty; folder may be null or empty). The separator is '\' when the folder uses backslashes
// only, else '/'. 0, or -1 (out emptied) for null arguments or when the result does not fit.
int mpathJoin(char* out, size_t size, const char* folder, const char* name, const char* ext);

// Splits a path into its folder (with the trailing separator), its name without extension and
// its extension without the dot; each out may be null. -1 when a part does not fit its buffer.
int mpathSplit(const char* path, char* folder, size_t folderSize, char* name, size_t nameSize, char* ext,
               size_t extSize);

// The last component of a path (after the last '/', '\' or drive colon), extension kept.
const char* mpathName(const char* path);

// Reduces a name from outside to one safe file-name component: the part after the last
// separator, control characters and any of <>:"/\|?* made '_', leading and trailing dots and
// blanks dropped, "_" when nothing is left. Cut to fit. 0, or -1 for null arguments.
int mpathSafeName(char* out, size_t size, const char* name);

// 1 when both paths name the same existing file, else 0.
int mpathSameFile(const char* a, const char* b);

// Size of the regular file at a path; -1 for anything else (missing, a folder, a device, a
// pipe, a socket), which a copy never opens: reading a device or a pipe could block or never end.
long long mpathRegularFileSize(const char* path);

// Told the bytes copied so far after each chunk of a copy (chunks of at most 2048 bytes).
typedef void (*MpathCopyProgressFn)(long long copied, void* context);

// Copies a regular file of at most `maxBytes` bytes (no bound when negative). The copy is
// written beside the destination and replaces it only when every byte is written, so on any
// failure an existing destination stays as it was. 0 copied; 1 when source and destination are
// the same file (nothing is done); -1 on failure: the source is missing, not a regular file
// (a device, a pipe, a folder) or larger than the bound, or a write failed. `progress`, when
// given, hears of every chunk written.
int mpathCopyFile(const char* from, const char* to, long long maxBytes,
                  MpathCopyProgressFn progress = nullptr, void* context = nullptr);
