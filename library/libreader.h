// Read-only library loader: the window toolkit's way into library container files (the layout of
// library/libfile.h) without a memory mapping. A reader is opened on a file through a C stream
// (the container may start at any offset, its base, inside a larger file), loaded whole into
// memory, or laid over a container already in memory (an entry of another library). It finds
// entries by name or by a DOS 8.3 wildcard and hands out either the stream positioned on an
// entry's data or a pointer to the data in memory.
//
// Containers are outside data: the header's slot count and directory offset and every slot's
// offset and length are checked against the bytes really there. An entry whose data leaves the
// container is not handed out (null). Data in memory is kept from the container's start, so an
// entry's pointer is the start plus its data offset whatever the container's layout.
//
// Names are compared within a slot's 13 name bytes (a slot may lack the terminating zero). Names
// handed out (nameOut) are at most 12 characters and terminated: nameOut holds 13 bytes.
//
// A reader is the caller's from libReaderOpen, libReaderLoad or libReaderFromImage until
// libReaderClose. One search (FindFirst, FindNext) at a time per reader. Single-threaded.
#pragma once

#include "library/libfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct LibReader {
    uint32_t memoryMode; // 1 over an image in memory (nothing owned), 0 otherwise
    LibHeader header;    // copy of the container header; reserved1 holds the index (from 0) of
                         // the entry found last
    LibEntry* directory; // slot count x 32 bytes (owned unless memoryMode)
    FILE* stream;        // open stream (libReaderOpen), else null
    uint64_t base;       // offset of the container in the file
    const uint8_t* data; // the container from its start (libReaderLoad, libReaderFromImage), or null
    uint64_t size;       // bytes of the container: in memory, or in the file from base to its end
    char namePattern[9]; // wildcard search: up to 8 name characters, terminated
    char extPattern[4];  // and up to 3 extension characters, terminated
    uint32_t searchIndex;
};

// A reader with the file stream open at the container starting at `base`, or null: the file
// cannot be opened, the header does not read, the magic is wrong, the slot count is 0 or the
// directory does not lie inside the file. Nothing is left open on failure.
LibReader* libReaderOpen(const char* path, uint64_t base);
// A reader holding the container (from base to the end of the file) in memory, the file closed;
// null as for libReaderOpen, or when fewer than 2 bytes follow the directory, or memory is short.
LibReader* libReaderLoad(const char* path, uint64_t base);
// A reader over a container of `size` bytes at `image`, or null: the header, the magic, the slot
// count and the directory must lie inside or pass. The reader owns nothing of the image, which
// must outlive it.
LibReader* libReaderFromImage(const uint8_t* image, size_t size);
// Closes the stream and frees what the reader owns, then the reader. 0, or 1 for null.
int libReaderClose(LibReader* reader);

// The stream positioned at the data of the first slot named `name` (any id, without regard to
// case), or null: no stream, no slots, no such name, no data or data outside the container. The slot is
// recorded as found last.
FILE* libReaderSeek(LibReader* reader, const char* name);
// A pointer to the data of the first slot named `name`, or null: no data in memory, no slots, no
// such name, no data or data outside the container. The slot is recorded as found last.
const uint8_t* libReaderFind(LibReader* reader, const char* name);
// The data length of the slot found last; 0 for null or when none was found.
uint32_t libReaderFoundSize(const LibReader* reader);

// Starts a wildcard search (8.3 convention, '*' and '?') over the slots in order. 0 with the
// matching slot's name in nameOut; -1 null reader, -2 no slots, -3 no match (also when a slot's
// name starts with byte 0: the search ends there).
int libReaderFindFirst(LibReader* reader, const char* mask, char* nameOut);
// The next match of the search: 0 and its name, -1 when the search is over (also for null), -2 no
// slots.
int libReaderFindNext(LibReader* reader, char* nameOut);
