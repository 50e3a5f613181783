// The library managers as the engine reaches them: the five manager references (pattern, motif,
// object, font, emblem) that the toolkit's start-up registers, the current pattern and motif block
// read from the entry selected in the pattern or motif manager, and the two copies the engine's
// element dispatcher makes into an object for the kinds that stitch with one (libCurrentLoads,
// installed by the program with engineSetLibraryLoads).
//
// The managers are windows of the script toolkit, far above the engine; this module keeps only
// their references and reaches a manager's selected entry through the reader the manager module
// registers (libSetEntryBlockReader). The program never starts the toolkit: nothing is registered,
// there is never a current item, both copies answer 0 and the dispatcher stores its errors 1 and 40.
//
// Module state: the five references and the reader. One UI thread.
#pragma once

#include "engine/prepare/elemdispatch.h"

struct LibBlock;
struct LibMgr;

// Stores the five manager references (any may be null). 0.
int libSetManagers(LibMgr* pattern, LibMgr* motif, LibMgr* object, LibMgr* font, LibMgr* emblem);
LibMgr* libPatternManager();
LibMgr* libMotifManager();
LibMgr* libObjectManager();
LibMgr* libFontManager();
LibMgr* libEmblemManager();

// A new block made from the entry selected in the manager (the caller frees it with libBlockFree),
// or null: no current library, no selected entry, no data or data that do not read as a block.
// When nameOut is given, the entry's name goes there (at most 256 characters with the zero).
typedef LibBlock* (*LibEntryBlockReader)(LibMgr* manager, char* nameOut);
// Sets the reader (null: none). The previous one.
LibEntryBlockReader libSetEntryBlockReader(LibEntryBlockReader reader);

// The block of the entry selected in the pattern (motif) manager, as the reader gives it; null
// without a manager or a reader.
LibBlock* libCurrentPatternBlock(char* nameOut);
LibBlock* libCurrentMotifBlock(char* nameOut);

// Copies the current pattern (a valid block of kind 3001) into the object's own library block: 1,
// or 0 (the object's block unchanged) without one, for a null object or when the copy fails. The
// temporary block is freed.
int libApplyPattern(EngObject* object);
// The same with the current motif (kind 3003).
int libApplyMotif(EngObject* object);
// Both copies, as the engine's dispatcher takes them.
extern const LibraryLoads libCurrentLoads;
