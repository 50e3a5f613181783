// The document's undo snapshots: what a step of the document's undo ring holds and how it is
// released (the ring itself is Zuvo/undoring.h).
//
// A document step holds, by its flags: the design size and the background placement (kUndoSize),
// the background image with its palette and placement (kUndoBackImage, heap copies), the thread
// colour table (kUndoColorTable, a heap copy of 148-byte records) and deep copies of both object
// lists (kUndoLists, CDudLists owned with their objects). The heap blocks come from malloc.
#pragma once

#include "Zuvo/services/undoring.h"

// Bytes of one thread colour record.
constexpr int kThreadColorRecordSize = 148;

// The document's release callback: frees the colour table copy, the background pixels, both list
// snapshots (their objects, then the lists) and the palette, each when present, and clears the
// fields. 0, or -1 for a null entry.
int ReleaseUndoSnapshot(UndoEntry* entry);

// Stores deep copies of both lists (every object, each stitch copy linked to its outline copies)
// in the entry and sets kUndoLists; a null or empty list gives a null snapshot. 0, or -1 for an
// invalid entry.
int undoSnapshotCopyLists(UndoEntry* entry, CDudList* elements, CDudList* stitches);

// Stores a copy of count colour records and sets kUndoColorTable; when the copy cannot be made the
// entry is left without it. 0, or -1 for an invalid entry, a null table, a count below 1 or
// without memory.
int undoSnapshotCopyColors(UndoEntry* entry, const void* table, int count);
