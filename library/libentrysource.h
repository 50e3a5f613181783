// Library entries from their sources: foreign pattern files (".PTN" row patterns, ".SPA" stitch
// patterns) dropped on the pattern and motif libraries, and the stitches or outlines of a design;
// motifs moved to the origin and measured, and a motif placed back into a design as a new object.
//
// Entries are malloc'd (free); blocks passed in stay the caller's. No state.
#pragma once

#include "engine/records/block.h"
#include "engine/records/design.h"

#include <cstdint>

// A pattern entry (type 2) of the ".PTN" file; null when it does not read or memory is short.
uint8_t* libPatternEntryFromFile(const char* path);
// A motif entry (type 1) holding the stitch path of the ".SPA" file; null as above.
uint8_t* libMotifEntryFromFile(const char* path);
// A motif entry of the stitch paths of the design's objects (only those in the selected state
// with selectedOnly nonzero), secondary part first, moved to the origin. A missing part or one
// without stitch paths is passed over; a copy that fails ends the collection, the paths collected
// so far are kept. No matching object gives an entry without paths. Null for a null design or no
// memory.
uint8_t* libMotifEntryFromDesign(const DesignRecord* design, int selectedOnly);
// A single-path entry (type 3) of the design's outline paths (only selected ones with
// selectedOnly nonzero), each expanded into a plain polyline. Nodes without a path are passed
// over; a failed expansion or append ends the collection. Null when there is none or no memory.
uint8_t* libPathEntryFromDesign(const DesignRecord* design, int selectedOnly);

// Moves every path of the list (Paths) so that the smallest x and y over all paths become 0; a
// path without points counts as bounds 0..0. 0.
int libMotifToOrigin(ItemList* paths);
// The largest x and y over all points of a kind-3003 block (from 0): 0, or 1 with 0 outputs for
// another block.
int libMotifExtent(LibBlock* block, float* width, float* height);
// Places a motif block into the design as a new object whose primary part takes over the block's
// paths (the block is left empty), moved by (x, y). 0; 1 the block is not of kind 3003, 2 no
// object can be made or added to the design, 3 no part can be made (the block keeps its paths).
int libMotifPlace(DesignRecord* design, LibBlock* block, float x, float y);
