// The naming rules of the library manager's lists: the entry names of a library shown in a list
// box, the library files of a folder shown in a combo box, and names made unique and short enough
// for a directory slot (at most 12 characters). The lists themselves are window controls
// (library/toolkit/win32/liblists.h); the rules here work on their strings, copied into a
// LibNameList, and on the library's directory.
//
// Names compare without regard to case, as the directory's do. Nothing is kept between calls.
#pragma once

#include "library/libfile.h"

#include <string>
#include <vector>

enum : int { kLibSlotNameMax = kLibNameBytes - 1 }; // 12

// The strings of a list, in list order.
typedef std::vector<std::string> LibNameList;

// 1 when the name is one of the list's strings (without regard to case), else 0.
int libNameListed(const LibNameList& list, const char* name);

// The first of the numbers 0, 1, 2, ... printed "%04d" that is not a string of the list, trying at
// most list count + 1 numbers (the last one tried stays otherwise). `out` holds kLibNameBytes. 0.
int libNameFreeNumber(const LibNameList& list, char* out);

// A name for `base` that is not a string of the list: its first 12 characters when those are free;
// otherwise the suffixes 0, 1, 2, ... up to the list count ("%d") appended to the base, which is cut
// to 12 - suffix length characters when both together would pass 12; the first free text wins (the
// last one tried stays otherwise). `out` holds kLibNameBytes. 0.
int libNameUnique(const LibNameList& list, const char* base, char* out);

// The file name of a path (after the last '\', '/' or ':') without its extension (from the last
// '.' of the file name on).
std::string libNameBaseOfPath(const char* path);

// The name without its extension: everything from the last '.' removed.
std::string libNameWithoutExtension(const std::string& name);

// The names of the slots in use (id neither 0 nor 0xFFFF) from slot `first` on (a first of 0
// starts at slot 1) up to, not including, slot `end`; an end of 0, below 0 or past the slot count
// lists through the last slot. Returns the slot count, or -1 (nothing listed) for a null library or
// one with fewer slots than first + 1.
int libNamesInRange(LibFile* lib, int first, int end, LibNameList* names);

// Writes the name into the slot: at most 12 characters, the rest of the 13 bytes zero.
void libEntrySetName(LibEntry* entry, const char* name);

// Renames the entry named `oldName` to `newName` when such an entry exists, the old name is a string
// of the list and the new one, cut to 12 characters, is neither empty nor listed: 1 when renamed, 0
// when nothing changed (also for a read-only library).
int libRenameEntry(LibFile* lib, const LibNameList& list, const char* oldName, const char* newName);
