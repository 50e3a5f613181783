// CObList: a doubly linked list of CObject pointers, walked with POSITION.
// The list does not own the objects it holds.
#pragma once

#include "platform/mfc/afxobject.h"

struct __POSITION {
};
typedef __POSITION* POSITION;

class CObList : public CObject
{
    DECLARE_SERIAL(CObList)
protected:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        CObject* data;
    };

public:
    explicit CObList(int nBlockSize = 10);
    ~CObList() override;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    CObject*& GetHead();
    CObject* GetHead() const;
    CObject*& GetTail();
    CObject* GetTail() const;

    CObject* RemoveHead();
    CObject* RemoveTail();

    POSITION AddHead(CObject* newElement);
    POSITION AddTail(CObject* newElement);
    void AddHead(CObList* pNewList);
    void AddTail(CObList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
    CObject*& GetNext(POSITION& rPosition);
    CObject* GetNext(POSITION& rPosition) const;
    CObject*& GetPrev(POSITION& rPosition);
    CObject* GetPrev(POSITION& rPosition) const;

    CObject*& GetAt(POSITION position);
    CObject* GetAt(POSITION position) const;
    // A null position changes nothing (and the inserts answer null), except that
    // InsertBefore(NULL) adds at the head and InsertAfter(NULL) at the tail.
    void SetAt(POSITION pos, CObject* newElement);
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, CObject* newElement);
    POSITION InsertAfter(POSITION position, CObject* newElement);

    POSITION Find(CObject* searchValue, POSITION startAfter = NULL) const;
    POSITION FindIndex(int nIndex) const;

    // Count (WORD, or 0xFFFF and a DWORD from 0xFFFF on), then each object reference.
    void Serialize(CArchive& ar) override;

protected:
    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    int m_nCount;
    int m_nBlockSize;
};
