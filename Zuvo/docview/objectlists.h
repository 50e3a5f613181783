// Copying, re-linking and deleting the objects of the document's lists.
//
// The element list owns the outlines and the stitch-object list owns the stitch objects; an outline
// and the stitch objects made from it refer to each other through their attached lists (an
// outline's attached list holds its stitch objects, a stitch object's its source outlines), and
// attached lists never own their entries. The copies made here keep that shape among the copies.
// Nothing here keeps state.
#pragma once

#include "platform/mfc/afx.h"

class CDudList;
class CElement;

// Re-points the parts of a copied stitch object that refer to its first source outline from that
// outline to its copy (the lettering stitch object's per-character members follow the copied
// lettering). The application installs it, as this library does not know the stitch classes;
// without one the copies keep only the object-level links.
typedef void (*StitchCopyRelinker)(CElement* copy, CElement* oldSource, CElement* newSource);
void SetStitchCopyRelinker(StitchCopyRelinker relinker);

// Deep copies of the element list and the stitch-object list (only the selected objects when
// selectedOnly is set; null entries are skipped). Every copied stitch object is linked to the copies
// of its source outlines; a source outline that was not copied with the element list (unselected)
// is copied too and appended to the new element list. A stitch object whose source outline cannot
// be copied is left out, and no outline copy keeps a link to it. Each output becomes a new list
// (the caller's, with its objects) or null when it would be empty. -1 when both lists are null or
// an output pointer is null; else 0.
int DuplicateObjectLists(CDudList* elements, CDudList* stitches, CDudList** outElements,
                         CDudList** outStitches, BOOL selectedOnly);
// The same for every object: 1 on success, 0 on failure.
int DuplicateObjectListsAll(CDudList* elements, CDudList* stitches, CDudList** outElements,
                            CDudList** outStitches);

// Deletes the list with its objects and clears the pointer; nothing for a null list.
void DeleteObjectList(CDudList*& list);

// When `from` and `to` have the same length, every object of `list` that occurs in `from` is
// replaced by the object at the same position of `to`. 1 done (also nothing to do: a null list, or
// both `from` and `to` null); 0 when only one of them is given or their lengths differ.
int ListReplaceObjects(CDudList* list, CDudList* from, CDudList* to);

// Removes the stitch object from every outline it is linked to, then its own links.
void UnlinkStitchObject(CElement* stitch);

// Deletes every selected stitch object of the list: it is unlinked from each of its source
// outlines (an outline's attached list that becomes empty is deleted), its node removed and the
// object deleted. `owner` is only tested for null. 1, or 0 when both arguments are null.
int DeleteSelectedStitchObjects(void* owner, CDudList* stitches);
