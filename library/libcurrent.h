// The library manager's current items: the fill pattern and the motif that the library browser has
// chosen, copied into an engine object for the kinds that stitch with one. The library manager is
// never started in this program, so there is never a current item: both copies fail and leave the
// object as it was. The element dispatcher turns those failures into its errors 1 and 40. The
// program installs both copies in the engine at start (libCurrentLoads, engineSetLibraryLoads).
#pragma once

#include "engine/prepare/elemdispatch.h"

// Copies the current fill pattern (a block of kind 3001) into the object's library block. 0: there
// is no current pattern.
int libLoadPatternBlock(EngObject* object);
// Copies the current motif (a block of kind 3003) into the object's library block. 0: there is no
// current motif.
int libLoadMotifBlock(EngObject* object);
// Both copies, as the engine's dispatcher takes them.
extern const LibraryLoads libCurrentLoads;
