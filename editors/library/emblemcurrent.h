// The program-wide current emblem: the element list the emblem command puts around a selection.
// The emblem library dialog that chooses one is not part of the program yet; until it is, the
// current emblem is the one emblemSetCurrentElements gave (none at first).
#pragma once

class CDudList;

// A new list (the caller's) of clones of the current emblem's elements; null when there is no
// current emblem or it is empty.
CDudList* emblemCloneCurrent();
// Forgets the current emblem and frees its elements.
void emblemFreeCurrent();
// Copies the elements as the current emblem (null or an empty list: none).
void emblemSetCurrentElements(CDudList* elements);
