// CDudList: the class layer's list of object pointers. Only DeleteAll deletes the
// objects it holds; every other removal only unlinks them.
//
// Loading: a list owns its entries, so its loading claims each entry in the archive
// (an entry another owner holds, or one read twice, is refused); a list read with
// CArchive::ReadOwnedObject(..., TRUE) (an element's attached list) only refers to
// its entries and claims none. A failed load deletes the entries an owning list
// had read.
#pragma once

#include "elements/pointd.h"

class CElement;

class CDudList : public CObList
{
    DECLARE_SERIAL(CDudList)
public:
    CDudList();
    CDudList(const CDudList& other);
    ~CDudList() override = default;
    CDudList& operator=(const CDudList& other);

    void Serialize(CArchive& ar) override;
    // Deletes every object from the tail to the head; the list ends empty.
    virtual void DeleteAll();
    virtual CObject* ReplaceIndex(int index, CObject* newElement);
    virtual CObject* ReplaceElement(CObject* oldElement, CObject* newElement);

    int GetSize() const { return GetCount(); }
    BOOL IsEqual(const CDudList& other) const;
    void Reverse();
    void RemoveDuplicates();
    void MapThrough(CDudList* to, CDudList* from);
    void MoveAll(CPointD offset, CDudList* references);

    int IndexOf(CObject* element) const;
    int IndexOfPos(POSITION pos) const;
    POSITION PositionAt(int index) const;
    POSITION FindPos(CObject* element, POSITION after = NULL) const { return Find(element, after); }
    CObject* GetAtPos(POSITION pos) const { return GetAt(pos); }
    CObject* GetAtIndex(int index) const;

    POSITION InsertAt(int index, CObject* element);
    POSITION InsertAfterPos(POSITION pos, CObject* element);
    POSITION InsertAfterIndex(int index, CObject* element);

    CObject* RemoveAtPos(POSITION pos);
    CObject* RemoveAtIndex(int index);
    CObject* RemoveElement(CObject* element);
    CObject* ReplaceAtPos(POSITION pos, CObject* element);
    CObject* ReplaceAtIndex(int index, CObject* element);
    void TruncateAtPos(POSITION pos);
    void TruncateAtElement(CObject* element);
    void TruncateAtIndex(int index);
    void RemoveRange(int a, int b);

    void AppendList(CDudList* other);
    void InsertListBeforePos(POSITION pos, CDudList* other);
    void InsertListAt(int index, CDudList* other);
    POSITION InsertListAfterPos(POSITION pos, CDudList* other);
    POSITION InsertListAfterIndex(int index, CDudList* other);
};
