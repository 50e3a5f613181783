/*
 * Extends CObList with access by index, pointer search, replacement, truncation and list merging
 * for design elements. Copying, appending and merging share the element pointers and clone
 * nothing. The removing and replacing methods only unlink entries, so the elements live on;
 * DeleteAll and a failed owning load are what delete them. Most index methods turn the index into
 * a position with FindIndex, which gives null outside the list.
 */
#include "elements/dudlist.h"

#include "elements/element.h"

IMPLEMENT_SERIAL(CDudList, CObList, 1)

CDudList::CDudList() : CObList(10) {}

// Both lists then hold the same elements, so DeleteAll may be called on only one of them. The cast
// is harmless because AppendList only reads its argument.
CDudList::CDudList(const CDudList& other) : CObList(10)
{
    AppendList(const_cast<CDudList*>(&other));
}

CDudList& CDudList::operator=(const CDudList& other)
{
    // Without this test RemoveAll would empty the source before it is copied.
    if (this == &other)
        return *this;
    RemoveAll();
    AppendList(const_cast<CDudList*>(&other));
    return *this;
}

void CDudList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CObList::Serialize(ar);
        return;
    }
    // Entries are design objects; anything else in their place is a corrupt archive.
    DWORD n = ar.ReadCount();
    // An archived object takes at least a two-byte tag, so 10 remaining bytes can hold at most 5
    // entries. A larger count is refused before the loop starts.
    if (n > ar.GetBytesLeft() / 2)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // A list owns its entries (DeleteAll deletes them), so it claims each one as it
    // reads it, unless it was read as references only (an element's attached list).
    const BOOL owns = !ar.IsLoadingReferences(this);
    // Loading appends to what the list already holds, so the clean-up must stop at this count.
    const int before = GetCount();
    try {
        while (n--)
            AddTail(owns ? ar.ReadOwnedObject(RUNTIME_CLASS(CElement))
                         : ar.ReadObject(RUNTIME_CLASS(CElement)));
    } catch (...) {
        // The entries read so far are this list's alone: a failed load frees them.
        while (GetCount() > before) {
            CObject* p = RemoveTail();
            if (owns)
                delete p;
        }
        throw;
    }
}

// Each entry is unlinked before its element is deleted. Null entries do no harm, but an element
// listed twice would be deleted twice.
void CDudList::DeleteAll()
{
    while (!IsEmpty()) {
        CObject* p = RemoveTail();
        delete p;
    }
}

// Compares pointers in order, not the contents of the elements.
BOOL CDudList::IsEqual(const CDudList& other) const
{
    if (GetCount() != other.GetCount())
        return FALSE;
    POSITION a = GetHeadPosition();
    POSITION b = other.GetHeadPosition();
    while (a != NULL && b != NULL)
        if (GetNext(a) != other.GetNext(b))
            return FALSE;
    return TRUE;
}

void CDudList::Reverse()
{
    CDudList copy(*this);
    RemoveAll();
    for (POSITION pos = copy.GetTailPosition(); pos != NULL;)
        AddTail(copy.GetPrev(pos));
}

// Keeps the last occurrence of each pointer: A B A C becomes B A C. Find starts its search after
// the given position, and pos has already moved on when the entry is removed.
void CDudList::RemoveDuplicates()
{
    POSITION pos = GetTailPosition();
    while (pos != NULL) {
        POSITION here = pos;
        CObject* p = GetPrev(pos);
        if (Find(p, here) != NULL)
            RemoveAt(here);
    }
}

// Replaces each entry found in from by the entry at the same index in to; others stay. With from =
// A B and to = X Y, the list B C becomes Y C. Where to is null or too short, the entry becomes
// null.
void CDudList::MapThrough(CDudList* to, CDudList* from)
{
    if (from == NULL)
        return;
    for (POSITION pos = GetHeadPosition(); pos != NULL; GetNext(pos)) {
        int i = from->IndexOf(GetAt(pos));
        if (i >= 0)
            SetAt(pos, to != NULL ? to->GetAtIndex(i) : NULL);
    }
}

// Each element moves with its partner from references, or with itself when there is no separate
// list. The two lists are walked in step, so references needs at least as many entries as this
// one.
void CDudList::MoveAll(CPointD offset, CDudList* references)
{
    bool own = references == NULL || references == this;
    POSITION ref = own ? NULL : references->GetHeadPosition();
    for (POSITION pos = GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)GetNext(pos);
        CElement* r = e;
        if (!own)
            r = (CElement*)references->GetNext(ref);
        if (e != NULL)
            e->Move(offset, r);
    }
}

// Index of the first entry with this pointer, or -1.
int CDudList::IndexOf(CObject* element) const
{
    int i = 0;
    for (POSITION pos = GetHeadPosition(); pos != NULL; i++)
        if (GetNext(pos) == element)
            return i;
    return -1;
}

int CDudList::IndexOfPos(POSITION target) const
{
    int i = 0;
    for (POSITION pos = GetHeadPosition(); pos != NULL; i++) {
        if (pos == target)
            return i;
        GetNext(pos);
    }
    return -1;
}

POSITION CDudList::PositionAt(int index) const
{
    return FindIndex(index);
}

CObject* CDudList::GetAtIndex(int index) const
{
    POSITION pos = FindIndex(index);
    return pos != NULL ? GetAt(pos) : NULL;
}

// Returns the position of the entry that was at index and now follows the new one. An index equal
// to the count inserts nothing and gives null.
POSITION CDudList::InsertAt(int index, CObject* element)
{
    POSITION pos = FindIndex(index);
    if (pos != NULL)
        InsertBefore(pos, element);
    return pos;
}

// Returns the position of the new entry, unlike InsertAfterIndex, which returns that of the entry
// before it.
POSITION CDudList::InsertAfterPos(POSITION pos, CObject* element)
{
    return InsertAfter(pos, element);
}

POSITION CDudList::InsertAfterIndex(int index, CObject* element)
{
    POSITION pos = FindIndex(index);
    if (pos != NULL)
        InsertAfter(pos, element);
    return pos;
}

CObject* CDudList::RemoveAtPos(POSITION pos)
{
    if (pos == NULL)
        return NULL;
    // The pointer must be read first, as RemoveAt ends the position's validity.
    CObject* p = GetAt(pos);
    RemoveAt(pos);
    return p;
}

CObject* CDudList::RemoveAtIndex(int index)
{
    return RemoveAtPos(FindIndex(index));
}

CObject* CDudList::RemoveElement(CObject* element)
{
    return RemoveAtPos(Find(element));
}

// The entry keeps its position and only its pointer changes; a null element is stored as a null
// entry, whereas ReplaceElement and ReplaceIndex then drop the entry.
CObject* CDudList::ReplaceAtPos(POSITION pos, CObject* element)
{
    if (pos == NULL)
        return NULL;
    CObject* old = GetAt(pos);
    SetAt(pos, element);
    return old;
}

CObject* CDudList::ReplaceAtIndex(int index, CObject* element)
{
    return ReplaceAtPos(FindIndex(index), element);
}

namespace
{
// Puts newElement (when not null) in the place of the entry at pos and removes that entry;
// returns the removed element, or null when pos is null.
CObject* exchangeAt(CObList* list, POSITION pos, CObject* newElement)
{
    if (pos == NULL)
        return NULL;
    if (newElement != NULL)
        list->InsertBefore(pos, newElement);
    // The old entry is removed, so pos is no longer valid for the caller.
    CObject* old = list->GetAt(pos);
    list->RemoveAt(pos);
    return old;
}
} // namespace

CObject* CDudList::ReplaceElement(CObject* oldElement, CObject* newElement)
{
    return exchangeAt(this, Find(oldElement), newElement);
}

CObject* CDudList::ReplaceIndex(int index, CObject* newElement)
{
    return exchangeAt(this, FindIndex(index), newElement);
}

// Removes entries from the tail up to and including target. A position that is not in the list,
// null included, empties it.
void CDudList::TruncateAtPos(POSITION target)
{
    while (!IsEmpty()) {
        POSITION tail = GetTailPosition();
        RemoveAt(tail);
        if (tail == target)
            return;
    }
}

// Working from the tail, it stops at the last occurrence: A B A C cut at A leaves A B. An element
// not in the list empties it.
void CDudList::TruncateAtElement(CObject* element)
{
    while (!IsEmpty())
        if (RemoveTail() == element)
            return;
}

// Unlike the other two, an index outside the list changes nothing.
void CDudList::TruncateAtIndex(int index)
{
    POSITION pos = FindIndex(index);
    if (pos != NULL)
        TruncateAtPos(pos);
}

// Both ends are included and may come in either order, clamped to the list: with 5 entries, (7, 3)
// removes indices 3 and 4.
void CDudList::RemoveRange(int a, int b)
{
    int lo = a < b ? a : b;
    int hi = a < b ? b : a;
    if (hi < 0)
        return;
    if (lo < 0)
        lo = 0;
    if (hi >= GetCount())
        hi = GetCount() - 1;
    POSITION pos = FindIndex(lo);
    for (int i = lo; i <= hi && pos != NULL; i++) {
        POSITION here = pos;
        // Step on before RemoveAt frees the entry that pos would otherwise still name.
        GetNext(pos);
        RemoveAt(here);
    }
}

void CDudList::AppendList(CDudList* other)
{
    if (other == NULL)
        return;
    // Walk a snapshot: appending a list to itself must end.
    int n = other->GetCount();
    POSITION pos = other->GetHeadPosition();
    for (int i = 0; i < n && pos != NULL; i++)
        AddTail(other->GetNext(pos));
}

void CDudList::InsertListBeforePos(POSITION pos, CDudList* other)
{
    // Inserting a list into itself could go on for ever, since the walk would keep meeting the
    // entries just added.
    if (other == NULL || other == this)
        return;
    for (POSITION p = other->GetHeadPosition(); p != NULL;)
        InsertBefore(pos, other->GetNext(p));
}

void CDudList::InsertListAt(int index, CDudList* other)
{
    InsertListBeforePos(FindIndex(index), other);
}

POSITION CDudList::InsertListAfterPos(POSITION pos, CDudList* other)
{
    if (other == NULL || other == this || other->IsEmpty())
        return NULL;
    // Each entry goes after the one inserted before it, which keeps the order of other; inserting
    // them all after pos would reverse it.
    POSITION last = pos;
    for (POSITION p = other->GetHeadPosition(); p != NULL;)
        last = InsertAfter(last, other->GetNext(p));
    return last;
}

POSITION CDudList::InsertListAfterIndex(int index, CDudList* other)
{
    return InsertListAfterPos(FindIndex(index), other);
}
