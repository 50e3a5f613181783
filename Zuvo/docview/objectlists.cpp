/*
 * Copies, replaces and deletes outlines and stitch objects while keeping their two-way links
 * consistent. Duplication copies the elements first and records each original with its copy in a
 * map; the stitch pass then uses that map to link stitch copies to outline copies, adding outlines
 * that are still absent. Deletion runs the other way, removing links before an object is freed.
 * The installed relinker is the one value shared between calls.
 */
#include "Zuvo/docview/objectlists.h"

#include "elements/element.h"

#include <unordered_map>

namespace
{
// Maps an original outline to its copy for the length of one duplication.
typedef std::unordered_map<CElement*, CElement*> CloneMap;

StitchCopyRelinker relinkCopy = NULL;

// Advances pos, and gives null for an entry that is not a CElement.
CElement* elementAt(CDudList* list, POSITION& pos)
{
    CObject* entry = list->GetNext(pos);
    return DYNAMIC_DOWNCAST(CElement, entry);
}

bool taken(CElement* e, BOOL selectedOnly)
{
    return e != NULL && (!selectedOnly || e->IsSelected());
}

// A copy with no attached list; null when the object cannot be copied.
CElement* bareClone(CElement* e)
{
    CElement* clone = e->Clone(NULL);
    // Without this the copy could keep links to the originals.
    if (clone != NULL)
        clone->DeleteAttachedList();
    return clone;
}

// Links are made in both directions, because UnlinkStitchObject finds the outlines through the
// stitch object's own list.
void link(CElement* outline, CElement* stitch)
{
    outline->AttachObject(stitch);
    stitch->AttachObject(outline);
}

// Removes the object from the element's attached list, deleting the list when it becomes empty.
void unlinkFrom(CElement* e, CObject* object)
{
    CDudList* attached = e->GetAttachedList();
    if (attached == NULL)
        return;
    attached->RemoveElement(object);
    if (attached->IsEmpty())
        e->DeleteAttachedList();
}

// The copy of a stitch object linked to the copies of its sources; null when a source cannot be
// copied (nothing is left linked to the discarded copy).
CElement* cloneStitch(CElement* stitch, CDudList* outElements, CloneMap& clones)
{
    CElement* copy = stitch->Clone(NULL);
    if (copy == NULL)
        return NULL;
    CDudList* sources = stitch->GetAttachedList();
    copy->DeleteAttachedList();
    if (sources == NULL || sources->IsEmpty()) {
        // This touches the original: an empty attached list on it is dropped.
        stitch->DeleteAttachedList();
        return copy;
    }
    CElement* firstSource = NULL;
    for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
        CElement* source = elementAt(sources, pos);
        if (source == NULL)
            continue;
        if (firstSource == NULL)
            firstSource = source;
        // Stitch objects with a common source share one copy of it: if S1 and S2 both come from A,
        // S1 creates the copy and S2 finds it here.
        CloneMap::iterator found = clones.find(source);
        if (found != clones.end()) {
            link(found->second, copy);
            continue;
        }
        CElement* sourceCopy = bareClone(source);
        if (sourceCopy == NULL) {
            // Outline copies linked earlier in this loop would otherwise point at the deleted
            // copy. Those outline copies themselves stay in outElements and in the map.
            UnlinkStitchObject(copy);
            delete copy;
            return NULL;
        }
        link(sourceCopy, copy);
        outElements->AddTail(sourceCopy);
        clones[source] = sourceCopy;
    }
    // Runs after the loop, when the first source is certain to have a map entry.
    if (relinkCopy != NULL && firstSource != NULL)
        relinkCopy(copy, firstSource, clones[firstSource]);
    return copy;
}

CDudList* keepUnlessEmpty(CDudList* list)
{
    if (list != NULL && list->IsEmpty()) {
        delete list;
        return NULL;
    }
    return list;
}
} // namespace

void UnlinkStitchObject(CElement* stitch)
{
    CDudList* sources = stitch->GetAttachedList();
    if (sources != NULL) {
        // Only the outlines' lists change during this walk; the stitch object's own list, which is
        // being iterated, is deleted afterwards.
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
            CElement* outline = elementAt(sources, pos);
            if (outline != NULL)
                unlinkFrom(outline, stitch);
        }
    }
    stitch->DeleteAttachedList();
}

void SetStitchCopyRelinker(StitchCopyRelinker relinker)
{
    relinkCopy = relinker;
}

int DuplicateObjectLists(CDudList* elements, CDudList* stitches, CDudList** outElements,
                         CDudList** outStitches, BOOL selectedOnly)
{
    if ((elements == NULL && stitches == NULL) || outElements == NULL || outStitches == NULL)
        return -1;
    *outElements = NULL;
    *outStitches = NULL;
    // Filled completely by the element pass before any stitch object is copied; in the reverse
    // order, outlines would be copied twice.
    CloneMap clones;
    CDudList* newElements = new CDudList;
    if (elements != NULL) {
        for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
            CElement* e = elementAt(elements, pos);
            if (!taken(e, selectedOnly))
                continue;
            CElement* copy = bareClone(e);
            // An object that cannot be copied is skipped, and the call still returns 0.
            if (copy == NULL)
                continue;
            newElements->AddTail(copy);
            clones[e] = copy;
        }
    }
    CDudList* newStitches = NULL;
    if (stitches != NULL) {
        newStitches = new CDudList;
        for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
            CElement* s = elementAt(stitches, pos);
            if (!taken(s, selectedOnly))
                continue;
            CElement* copy = cloneStitch(s, newElements, clones);
            if (copy != NULL)
                newStitches->AddTail(copy);
        }
    }
    *outElements = keepUnlessEmpty(newElements);
    *outStitches = keepUnlessEmpty(newStitches);
    return 0;
}

int DuplicateObjectListsAll(CDudList* elements, CDudList* stitches, CDudList** outElements,
                            CDudList** outStitches)
{
    return DuplicateObjectLists(elements, stitches, outElements, outStitches, FALSE) == 0 ? 1 : 0;
}

int ListReplaceObjects(CDudList* list, CDudList* from, CDudList* to)
{
    if (list == NULL || (from == NULL && to == NULL))
        return 1;
    // Objects are paired by position, so unequal lengths leave no valid pairing.
    if (from == NULL || to == NULL || from->GetSize() != to->GetSize())
        return 0;
    // The replacements go first in this call, the reverse of this function's own parameter order.
    list->MapThrough(to, from);
    return 1;
}

int DeleteSelectedStitchObjects(void* owner, CDudList* stitches)
{
    if (owner == NULL && stitches == NULL)
        return 0;
    if (stitches == NULL)
        return 1;
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        // Saved before elementAt advances pos, so removing this node does not disturb the walk.
        POSITION at = pos;
        CElement* s = elementAt(stitches, pos);
        if (s == NULL || !s->IsSelected())
            continue;
        // Unlinking must precede the delete, or outlines would keep pointers to a freed object.
        UnlinkStitchObject(s);
        stitches->RemoveAt(at);
        delete s;
    }
    return 1;
}

// Taking the pointer by reference lets it be cleared, so a repeated call does nothing.
void DeleteObjectList(CDudList*& list)
{
    if (list == NULL)
        return;
    list->DeleteAll();
    delete list;
    list = NULL;
}
