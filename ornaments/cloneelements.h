// Copies of element lists for the current motif and emblem.
#pragma once

class CDudList;

// A new list (the caller's) of clones of the elements; an element that cannot be cloned is left
// out, so the list may be empty.
CDudList* cloneElements(CDudList* elements);
