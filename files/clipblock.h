// The clipboard form of a design's objects: a 50-byte header, then an element data block
// (files/eblk.h) holding an element list and a stitch-object list with their links. This module
// writes and reads those bytes; the clipboard calls around them are the Win32 module's
// (files/win32/clipboard.h). Whatever lies on the clipboard may come from another program, so
// every read here takes the number of bytes it was given and trusts no size from the data.
//
// Header (little-endian):
//   0  signed 16-bit  tag 1157
//   2  signed 32-bit  completion flag: 1 once the block is complete
//   6  signed 32-bit  total size: 50 + the element data block's size
//   10 40 bytes       zero
//
// No state. Lists given out are the caller's, with their objects.
#pragma once

#include <cstddef>
#include <cstdint>

class CDudList;

enum {
    kClipTag = 1157,
    kClipHeaderSize = 50,
    kClipAtTag = 0,
    kClipAtComplete = 2,
    kClipAtTotal = 6,
};

// Whether a header (50 bytes) is non-null, its total size at least 50 and its completion flag set.
bool clipIsHeaderValid(const uint8_t* header);
// Sets the completion flag of a non-null header whose total size is at least 50.
void clipMarkHeaderValid(uint8_t* header);

// Writes the clipboard form of an element data block of `length` bytes into `dest`, which holds
// length + 50 zeroed bytes: the header, marked complete, then the block.
void clipWriteBlock(uint8_t* dest, const uint8_t* block, size_t length);

// Whether `size` bytes of clipboard data carry this format's tag: more than 50 bytes starting
// with tag 1157.
bool clipHasTag(const uint8_t* data, size_t size);
// Whether `size` bytes of clipboard data hold a complete block: the tag, a total size within the
// data and a valid header.
bool clipIsComplete(const uint8_t* data, size_t size);

// Reads new lists from a private copy of `size` bytes of clipboard data (the element data block
// in it is normalised in place by the parse). *stitches may be omitted (null): the stitch objects
// are then dropped. 0 with the lists, each null when the block yields none of its kind; -1 with
// both null when the data is not this format's: 50 bytes or fewer, another tag, a total size
// beyond the data, or no valid element data block behind the header.
int clipReadElements(uint8_t* data, size_t size, CDudList** elements, CDudList** stitches);
