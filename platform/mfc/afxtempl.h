// Collection templates: CArray (a growable array of values), CList (a doubly linked list of
// values walked with POSITION) and CTypedPtrList (a pointer list whose elements come back typed).
// Elements are copied in and out; ARG_TYPE is the type the operations take them as.
#pragma once

#include "platform/mfc/afxobject.h"

#include <new>
#include <utility>

// Keeps its elements side by side in one block of raw memory, in which only the first m_nSize
// slots hold constructed objects. Adding, inserting and removing go through SetSize, the one place
// that allocates a larger block, so growth may move the elements and leave earlier pointers and
// references dangling. Indexes passed to the plain accessors are not checked.
template <class TYPE, class ARG_TYPE> class CArray : public CObject
{
public:
    CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(-1) {}
    ~CArray() override { RemoveAll(); }
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    // Grows or shrinks to nNewSize elements (new ones default-constructed). nGrowBy -1 keeps the
    // step; 0 or more sets it (0: the array picks a step from its size).
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        // The step is stored before the size is looked at, so SetSize(0, 16) empties the array and
        // still sets a step of 16.
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        if (nNewSize <= 0) {
            RemoveAll();
            return;
        }
        if (nNewSize > m_nMaxSize) {
            // Without a step of its own the array grows by an eighth of its size, held between 4
            // and 1024. With 100 elements in a full block of 100, asking for 101 gives a step of
            // 12 and a block of 112; an empty array asked for 20 gets exactly 20, since 0 + 4 is
            // too few.
            int grow =
                m_nGrowBy > 0 ? m_nGrowBy : (m_nSize / 8 < 4 ? 4 : (m_nSize / 8 > 1024 ? 1024 : m_nSize / 8));
            int nNewMax = m_nMaxSize + grow < nNewSize ? nNewSize : m_nMaxSize + grow;
            // The block is allocated without constructing anything, so TYPE's constructor runs
            // only for slots that come into use, and elements are moved across by placement new
            // and then destroyed by hand.
            TYPE* pNew = static_cast<TYPE*>(::operator new(sizeof(TYPE) * (size_t)nNewMax));
            for (int i = 0; i < m_nSize; i++) {
                new (&pNew[i]) TYPE(std::move(m_pData[i]));
                m_pData[i].~TYPE();
            }
            ::operator delete(m_pData);
            m_pData = pNew;
            m_nMaxSize = nNewMax;
        }
        // At most one of these two loops runs. The empty parentheses in TYPE() value-initialize,
        // so new numbers and pointers start as zero. Shrinking destroys the surplus elements but
        // keeps the block for later growth.
        for (int i = m_nSize; i < nNewSize; i++)
            new (&m_pData[i]) TYPE();
        for (int i = nNewSize; i < m_nSize; i++)
            m_pData[i].~TYPE();
        m_nSize = nNewSize;
    }
    // Destroys the elements and gives the block back, unlike a shrink to a size above zero. The
    // growth step is kept.
    void RemoveAll()
    {
        for (int i = 0; i < m_nSize; i++)
            m_pData[i].~TYPE();
        ::operator delete(m_pData);
        m_pData = NULL;
        m_nSize = m_nMaxSize = 0;
    }
    void FreeExtra() {}

    TYPE GetAt(int nIndex) const { return m_pData[nIndex]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[nIndex] = newElement; }
    // The reference points into the block and is good only until the array next grows or is
    // emptied.
    TYPE& ElementAt(int nIndex) { return m_pData[nIndex]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }
    TYPE operator[](int nIndex) const { return m_pData[nIndex]; }
    TYPE& operator[](int nIndex) { return m_pData[nIndex]; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        // Writing past the end fills the gap with default elements: index 5 in an array of 3 makes
        // the size 6, with 3 and 4 defaulted.
        if (nIndex >= m_nSize) {
            TYPE copy(newElement); // the element may live in this array
            SetSize(nIndex + 1);
            m_pData[nIndex] = std::move(copy);
        } else {
            m_pData[nIndex] = newElement;
        }
    }
    int Add(ARG_TYPE newElement)
    {
        int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    int Append(const CArray& src)
    {
        int nOldSize = m_nSize;
        // The count is taken before SetSize changes it, and src.m_pData is read afterwards, so an
        // array can be appended to itself: 3 elements become 6, and slots 0 to 2 are copied to 3
        // to 5.
        int n = src.m_nSize;
        SetSize(m_nSize + n);
        for (int i = 0; i < n; i++)
            m_pData[nOldSize + i] = src.m_pData[i];
        return nOldSize;
    }
    void Copy(const CArray& src)
    {
        if (&src == this)
            return;
        // An empty source leads to RemoveAll here, so the old block is released too.
        SetSize(src.m_nSize);
        for (int i = 0; i < m_nSize; i++)
            m_pData[i] = src.m_pData[i];
    }
    // Inserts nCount copies of newElement at nIndex (past the end: the array grows to it).
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nCount <= 0)
            return;
        // newElement may refer to an element of this array, which growing or shifting would move,
        // so its value is saved first.
        TYPE copy(newElement);
        int nOldSize = m_nSize;
        if (nIndex >= m_nSize) {
            // Slots between the old end and nIndex are defaulted: inserting 2 copies at 5 in an
            // array of 3 gives size 7, with 3 and 4 defaulted.
            SetSize(nIndex + nCount);
        } else {
            SetSize(m_nSize + nCount);
            // Runs from the end down so that no element is overwritten before it has moved.
            // Inserting 2 at index 1 of 5 elements moves 4 to 6, 3 to 5, 2 to 4 and 1 to 3, which
            // frees slots 1 and 2.
            for (int i = nOldSize - 1; i >= nIndex; i--)
                m_pData[i + nCount] = std::move(m_pData[i]);
        }
        for (int i = 0; i < nCount; i++)
            m_pData[nIndex + i] = copy;
    }
    void RemoveAt(int nIndex, int nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize)
            return;
        // A count reaching past the end is cut to what is left; subtracting instead of adding
        // nIndex and nCount avoids overflow with a huge count.
        if (nCount > m_nSize - nIndex)
            nCount = m_nSize - nIndex;
        for (int i = nIndex; i + nCount < m_nSize; i++)
            m_pData[i] = std::move(m_pData[i + nCount]);
        // The tail has been moved down, so the last nCount slots are the ones to destroy. Removing
        // every element also frees the block.
        SetSize(m_nSize - nCount);
    }

protected:
    TYPE* m_pData;
    int m_nSize;
    // Slots in the block; those from m_nSize up to here are raw memory and must not be read or
    // assigned.
    int m_nMaxSize;
    // Both -1 and 0 make SetSize work out the step from the size.
    int m_nGrowBy;
};

// Each element lives in its own heap node, and a POSITION is simply the node's address. Adding or
// removing other elements therefore leaves a position valid, while removing its own element makes
// it dangle. Insertions end in link and single removals in RemoveAt, which keep the head, tail and
// count in step.
template <class TYPE, class ARG_TYPE> class CList : public CObject
{
protected:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(int nBlockSize = 10)
        : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0), m_nBlockSize(nBlockSize)
    {
    }
    ~CList() override { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The head and tail of an empty list, and the element at a null position, do not exist:
    // callers test IsEmpty and positions first.
    TYPE& GetHead() { return m_pNodeHead->data; }
    TYPE GetHead() const { return m_pNodeHead->data; }
    TYPE& GetTail() { return m_pNodeTail->data; }
    TYPE GetTail() const { return m_pNodeTail->data; }
    TYPE RemoveHead()
    {
        // Copied out first, because RemoveAt deletes the node that holds it.
        TYPE data = m_pNodeHead->data;
        RemoveAt((POSITION)m_pNodeHead);
        return data;
    }
    TYPE RemoveTail()
    {
        TYPE data = m_pNodeTail->data;
        RemoveAt((POSITION)m_pNodeTail);
        return data;
    }
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(NULL, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(NULL, newElement); }
    void RemoveAll()
    {
        CNode* p = m_pNodeHead;
        while (p != NULL) {
            // The link is read before the node that holds it is deleted.
            CNode* next = p->pNext;
            delete p;
            p = next;
        }
        m_pNodeHead = m_pNodeTail = NULL;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
    // Moves rPosition on before handing back the element, and leaves it null after the last one,
    // which ends a walk. A caller that kept the old position may then remove that element and go
    // on walking.
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* node = (CNode*)rPosition;
        rPosition = (POSITION)node->pNext;
        return node->data;
    }
    TYPE GetNext(POSITION& rPosition) const
    {
        CNode* node = (CNode*)rPosition;
        rPosition = (POSITION)node->pNext;
        return node->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* node = (CNode*)rPosition;
        rPosition = (POSITION)node->pPrev;
        return node->data;
    }
    TYPE GetPrev(POSITION& rPosition) const
    {
        CNode* node = (CNode*)rPosition;
        rPosition = (POSITION)node->pPrev;
        return node->data;
    }
    TYPE& GetAt(POSITION position) { return ((CNode*)position)->data; }
    TYPE GetAt(POSITION position) const { return ((CNode*)position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ((CNode*)pos)->data = newElement; }
    void RemoveAt(POSITION position)
    {
        // A missing neighbour means the node is at that end of the list, so the head or tail
        // pointer is changed instead. Removing the only node sets both to null.
        CNode* node = (CNode*)position;
        if (node == NULL)
            return;
        (node->pPrev != NULL ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
        (node->pNext != NULL ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
        delete node;
        m_nCount--;
    }
    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        // In an empty list both neighbours come out null, and link makes the new node head and
        // tail at once.
        CNode* next = position != NULL ? (CNode*)position : m_pNodeHead;
        CNode* prev = next != NULL ? next->pPrev : NULL;
        return link(prev, next, newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* prev = position != NULL ? (CNode*)position : m_pNodeTail;
        CNode* next = prev != NULL ? prev->pNext : NULL;
        return link(prev, next, newElement);
    }

    // The search begins after startAfter, so passing back the last match finds the next one.
    // Elements are compared with TYPE's own ==.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const
    {
        CNode* node = startAfter == NULL ? m_pNodeHead : ((CNode*)startAfter)->pNext;
        for (; node != NULL; node = node->pNext)
            if (node->data == searchValue)
                return (POSITION)node;
        return NULL;
    }
    // Walks from the head, so the cost grows with the index; an index outside the list gives null.
    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return NULL;
        CNode* node = m_pNodeHead;
        while (nIndex-- > 0)
            node = node->pNext;
        return (POSITION)node;
    }

protected:
    POSITION link(CNode* prev, CNode* next, ARG_TYPE newElement)
    {
        // The node is built in full before any list pointer changes, so a copy that throws leaves
        // the list as it was.
        CNode* node = new CNode{next, prev, TYPE(newElement)};
        (prev != NULL ? prev->pNext : m_pNodeHead) = node;
        (next != NULL ? next->pPrev : m_pNodeTail) = node;
        m_nCount++;
        return (POSITION)node;
    }

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    int m_nCount;
    int m_nBlockSize;
};

// A pointer list (CPtrList or CObList) whose elements go in and come out as TYPE.
template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS
{
public:
    // The accessors below hide the base's versions and cast what those return. The cast is not
    // checked at run time, so only pointers that really are of TYPE may be put in.
    explicit CTypedPtrList(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
};
