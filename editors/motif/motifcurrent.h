// The motif editor's current motif and the Motif Library dialog as the stitch commands reach them.
// Neither window is part of the program yet: until they are, the current motif is the one
// motifSetCurrentElements gave (none at first), and opening the library is only counted.
#pragma once

#include "platform/mfc/afx.h"

class CDudList;

// A new list (the caller's) of clones of the current motif's elements; null when there is no
// current motif. The palette (count RGB triples) is where the editor maps the motif's colours to
// the design's; the clones keep their own colours until the editor exists.
CDudList* motifCloneCurrentElements(const BYTE* palette, int count);
// Copies the elements as the current motif (null or an empty list: none).
void motifSetCurrentElements(CDudList* elements);

// 0 when the two element lists hold equal motifs. Until the editor can compare motifs every pair
// counts as different (1), so a caller replaces its motif rather than keep a stale one.
int motifCompareElementLists(CDudList* first, CDudList* second);

// Opens the Motif Library dialog in the motif folder, or brings it to the front; how often.
void motifLibraryOpen();
int motifLibraryOpenCount();
