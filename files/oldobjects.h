// The object data of the oldest design files, which hold a design's element list and stitch-object
// list as the class library's archive of two object lists, turned into an element data block
// (files/eblk.h) like the one newer files carry.
//
// Those files were once decoded by an outside module that the program unpacked into the temporary
// folder and loaded as a library. Nothing is written to or loaded from the temporary folder here:
// the decoder module is never held (oldDecoderLoad answers that there is nothing to load), and
// the object data is read through the archive directly.
//
// Process-wide state: none. The block returned is the caller's (eblkFree).
#pragma once

#include <cstddef>
#include <cstdint>

class CDudList;

// A new element data block (without CRC) of the object data of `size` bytes, with its length in
// *length when given; null when the data holds no list or its lists cannot be read or built.
uint8_t* oldObjectsDecode(const uint8_t* data, size_t size, size_t* length);
// Reads the two lists of the archive in `data`: the element list (every entry an element), then
// the stitch-object list (every entry a stitch object). 1 with the lists (either may be null; the
// caller deletes them with their objects), 0 with both null when the archive cannot be read or a
// list holds anything else. Objects the archive reached only through attached lists are deleted
// with the lists' help: the lists' objects keep no link to them.
int oldObjectsReadArchive(const uint8_t* data, size_t size, CDudList** elements, CDudList** stitches);
// The decoder module image: there is none to load (0), and none to release (-1).
int oldDecoderLoad();
int oldDecoderRelease();
