// The element data block as a whole: building one from a design's element list and stitch-object
// list, and parsing one back into new lists with the links between elements and stitch objects
// restored both ways. Element records are written and read here (files/elemrec.h); the records of
// stitch objects come from the stitch-object record module, which builds on the stitch classes
// and hands its writer, reader and post-read pass to this module with eblkSetStitchSide. Until it
// does, a build with stitch objects fails (error 2) and the stitch-object section of a block is
// skipped.
//
// A block is one calloc'd buffer owned by whoever receives it from eblkBuild and released with
// eblkFree. Lists given to eblkBuild stay the caller's; lists and objects from eblkParse are new
// and the caller's. The parser writes normalised values back into the block (negative counts as
// zero), so that parsing it again gives the same result.
//
// Process-wide state: the build error word and the read context (files/eblkbytes.h), and the
// stitch-object side.
#pragma once

#include "files/eblkbytes.h"
#include "files/elemrec.h"

#include <cstddef>
#include <cstdint>

class CDudList;
class CElement;
class CObject;

// The stitch-object side of the block.
struct EblkStitchSide {
    // The record of a stitch object, its links being positions in `elements` (may be null).
    uint8_t* (*write)(CObject* stitch, CDudList* elements);
    // The entry of a stitch-object record of `available` bytes (the object may be null), or null.
    RecordLinks* (*parse)(uint8_t* record, uint64_t available);
    // The pass over the parsed stitch-object list once links are two-way (trim bit, guide lines,
    // lettering members).
    void (*afterParse)(CDudList* stitches);
    // Drops every link of the stitch objects' members to elements, both ways, before either
    // side is deleted. May be null.
    void (*unlinkMembers)(CDudList* stitches);
};

// Sets the stitch-object side (copied); null clears it.
void eblkSetStitchSide(const EblkStitchSide* side);

// A new block of both lists (either may be null), with its CRC-32 when `withCrc` is non-zero;
// null with the build error word set (8 nothing to write, 1 an element without record form,
// 2 a stitch object without record, 4 no memory). *length is the block's size when given.
uint8_t* eblkBuild(CDudList* elements, CDudList* stitches, int withCrc, size_t* length);
// Releases a block: 0, or -1 for a null pointer or a wrong magic.
int eblkFree(uint8_t* block);
// The position of `object` in `list` (its first place), or -1 (also for a null list): how the
// record writers turn a link into the index they store. While eblkBuild runs, the positions in
// its two lists come from an index of each made once, so that a design of thousands of objects
// is not walked once for every link.
int eblkListIndex(CDudList* list, CObject* object);

// Parses the block lying in a buffer of `length` bytes into new lists through the out-pointers
// (either may be null, not both). 0 with at least one list, -1 for a bad block, no object at all
// or no memory (both out-pointers null then). The read context holds the block's version during
// the parse and is set back to the newest afterwards.
int eblkParse(uint8_t* block, size_t length, CDudList** elements, CDudList** stitches);
