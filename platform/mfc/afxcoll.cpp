/*
 * Implements a doubly linked list of object pointers and a string-keyed hash table of untyped
 * pointers. Both own only their bookkeeping, the nodes and associations, so removing an entry or
 * destroying the container leaves the object or value it pointed to alive. A POSITION is the
 * address of a node or association cast to an opaque type, which makes stepping cheap but leaves
 * the position dangling once its entry is removed. The list can also write itself to an archive
 * and read itself back, entry by entry.
 */
#include "platform/mfc/afxcoll.h"

#include "platform/mfc/afxarchive.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)

CObList::CObList(int nBlockSize) : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0), m_nBlockSize(nBlockSize)
{
}

CObList::~CObList()
{
    RemoveAll();
}

void CObList::RemoveAll()
{
    CNode* p = m_pNodeHead;
    while (p != NULL) {
        // The link is read before the delete because the node's memory is gone afterwards.
        CNode* next = p->pNext;
        delete p;
        p = next;
    }
    m_pNodeHead = m_pNodeTail = NULL;
    m_nCount = 0;
}

namespace
{
// What the reference-returning accessors answer for a null position or an empty
// list: a null pointer that writes through it cannot reach any list.
CObject*& nullSlot()
{
    static CObject* slot;
    // Cleared on each call, so a value written through an earlier result is not seen by the next
    // caller.
    slot = NULL;
    return slot;
}
} // namespace

CObject*& CObList::GetHead()
{
    return m_pNodeHead != NULL ? m_pNodeHead->data : nullSlot();
}
CObject* CObList::GetHead() const
{
    return m_pNodeHead != NULL ? m_pNodeHead->data : NULL;
}
CObject*& CObList::GetTail()
{
    return m_pNodeTail != NULL ? m_pNodeTail->data : nullSlot();
}
CObject* CObList::GetTail() const
{
    return m_pNodeTail != NULL ? m_pNodeTail->data : NULL;
}

CObject* CObList::RemoveHead()
{
    if (m_pNodeHead == NULL)
        return NULL;
    // Copied out first, since RemoveAt deletes the node that holds it.
    CObject* data = m_pNodeHead->data;
    RemoveAt((POSITION)m_pNodeHead);
    return data;
}

CObject* CObList::RemoveTail()
{
    if (m_pNodeTail == NULL)
        return NULL;
    CObject* data = m_pNodeTail->data;
    RemoveAt((POSITION)m_pNodeTail);
    return data;
}

POSITION CObList::AddHead(CObject* newElement)
{
    CNode* node = new CNode{m_pNodeHead, NULL, newElement};
    if (m_pNodeHead != NULL)
        m_pNodeHead->pPrev = node;
    else
        m_pNodeTail = node;
    m_pNodeHead = node;
    m_nCount++;
    return (POSITION)node;
}

POSITION CObList::AddTail(CObject* newElement)
{
    CNode* node = new CNode{NULL, m_pNodeTail, newElement};
    if (m_pNodeTail != NULL)
        m_pNodeTail->pNext = node;
    else
        m_pNodeHead = node;
    m_pNodeTail = node;
    m_nCount++;
    return (POSITION)node;
}

void CObList::AddHead(CObList* pNewList)
{
    if (pNewList == NULL)
        return;
    // Walk backwards so that the other list keeps its order at our head.
    CNode* stop = pNewList->m_pNodeHead;
    // The old head is remembered as the stop so that a list can be added to itself. With A, B the
    // loop adds B, then A, giving A, B, A, B, and ends at the old A; following pPrev from there
    // would run into the nodes just added and never finish.
    for (CNode* p = pNewList->m_pNodeTail; p != NULL; p = p == stop ? NULL : p->pPrev)
        AddHead(p->data);
}

void CObList::AddTail(CObList* pNewList)
{
    if (pNewList == NULL)
        return;
    CNode* stop = pNewList->m_pNodeTail;
    for (CNode* p = pNewList->m_pNodeHead; p != NULL; p = p == stop ? NULL : p->pNext)
        AddTail(p->data);
}

CObject*& CObList::GetNext(POSITION& rPosition)
{
    CNode* node = (CNode*)rPosition;
    if (node == NULL)
        return nullSlot();
    // The position moves on before the element is returned, so a caller that kept the old position
    // may remove that node and carry on iterating.
    rPosition = (POSITION)node->pNext;
    return node->data;
}

CObject* CObList::GetNext(POSITION& rPosition) const
{
    CNode* node = (CNode*)rPosition;
    if (node == NULL)
        return NULL;
    rPosition = (POSITION)node->pNext;
    return node->data;
}

CObject*& CObList::GetPrev(POSITION& rPosition)
{
    CNode* node = (CNode*)rPosition;
    if (node == NULL)
        return nullSlot();
    rPosition = (POSITION)node->pPrev;
    return node->data;
}

CObject* CObList::GetPrev(POSITION& rPosition) const
{
    CNode* node = (CNode*)rPosition;
    if (node == NULL)
        return NULL;
    rPosition = (POSITION)node->pPrev;
    return node->data;
}

CObject*& CObList::GetAt(POSITION position)
{
    return position != NULL ? ((CNode*)position)->data : nullSlot();
}

CObject* CObList::GetAt(POSITION position) const
{
    return position != NULL ? ((CNode*)position)->data : NULL;
}

void CObList::SetAt(POSITION pos, CObject* newElement)
{
    if (pos != NULL)
        ((CNode*)pos)->data = newElement;
}

// Unlinks the node from both neighbours; a missing neighbour means the head or tail moves instead,
// so removing the sole node sets both to null. A null position is ignored, but a position from
// another list would corrupt this one's ends and count.
void CObList::RemoveAt(POSITION position)
{
    CNode* node = (CNode*)position;
    if (node == NULL)
        return;
    if (node->pPrev != NULL)
        node->pPrev->pNext = node->pNext;
    else
        m_pNodeHead = node->pNext;
    if (node->pNext != NULL)
        node->pNext->pPrev = node->pPrev;
    else
        m_pNodeTail = node->pPrev;
    delete node;
    m_nCount--;
}

// A null position inserts at the head; InsertAfter mirrors this by appending at the tail.
POSITION CObList::InsertBefore(POSITION position, CObject* newElement)
{
    CNode* old = (CNode*)position;
    if (old == NULL)
        return AddHead(newElement);
    CNode* node = new CNode{old, old->pPrev, newElement};
    if (old->pPrev != NULL)
        old->pPrev->pNext = node;
    else
        m_pNodeHead = node;
    old->pPrev = node;
    m_nCount++;
    return (POSITION)node;
}

POSITION CObList::InsertAfter(POSITION position, CObject* newElement)
{
    CNode* old = (CNode*)position;
    if (old == NULL)
        return AddTail(newElement);
    CNode* node = new CNode{old->pNext, old, newElement};
    if (old->pNext != NULL)
        old->pNext->pPrev = node;
    else
        m_pNodeTail = node;
    old->pNext = node;
    m_nCount++;
    return (POSITION)node;
}

// Compares pointers, not object contents. The search begins after startAfter, so passing back the
// last result finds the next duplicate.
POSITION CObList::Find(CObject* searchValue, POSITION startAfter) const
{
    CNode* node = startAfter == NULL ? m_pNodeHead : ((CNode*)startAfter)->pNext;
    for (; node != NULL; node = node->pNext)
        if (node->data == searchValue)
            return (POSITION)node;
    return NULL;
}

POSITION CObList::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return NULL;
    CNode* node = m_pNodeHead;
    while (nIndex-- > 0)
        node = node->pNext;
    return (POSITION)node;
}

// Loading appends to whatever the list already holds. Entries come through ReadObject, so the list
// claims no ownership of them in the archive.
void CObList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD)m_nCount);
        for (CNode* node = m_pNodeHead; node != NULL; node = node->pNext)
            ar << node->data;
    } else {
        // Each entry takes at least its 2-byte tag: a larger count cannot be real.
        DWORD nNewCount = ar.ReadCount();
        // With 10 bytes left, for example, a count of 5 passes and 6 throws before any entry is
        // read.
        if (nNewCount > ar.GetBytesLeft() / 2)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        while (nNewCount--) {
            CObject* newData;
            ar >> newData;
            AddTail(newData);
        }
    }
}

// ---- CMapStringToPtr ----

CMapStringToPtr::CMapStringToPtr(int nBlockSize)
    : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0), m_nBlockSize(nBlockSize)
{
}

CMapStringToPtr::~CMapStringToPtr()
{
    RemoveAll();
}

void CMapStringToPtr::InitHashTable(UINT hashSize)
{
    // Entries must go before the size changes, because their stored bucket numbers and the table's
    // length depend on the old size. The new table is allocated by the first insertion.
    RemoveAll();
    m_nHashTableSize = hashSize > 0 ? hashSize : 1;
}

// Multiplies by 33 and adds each byte, wrapping on overflow: "ab" gives 97 * 33 + 98 = 3299, which
// is bucket 1 of 17. The BYTE cast stops characters above 0x7F from being sign-extended. The key
// must not be null.
UINT CMapStringToPtr::HashKey(LPCSTR key) const
{
    UINT nHash = 0;
    while (*key)
        nHash = (nHash << 5) + nHash + (BYTE)*key++;
    return nHash;
}

CMapStringToPtr::CAssoc* CMapStringToPtr::GetAssocAt(LPCSTR key, UINT& nHash) const
{
    // Set even when nothing is found, because operator[] uses this bucket number to insert the new
    // entry.
    nHash = HashKey(key) % m_nHashTableSize;
    if (m_pHashTable == NULL)
        return NULL;
    for (CAssoc* p = m_pHashTable[nHash]; p != NULL; p = p->pNext)
        if (p->key == key)
            return p;
    return NULL;
}

// On a miss rValue is left unchanged, so callers must test the result.
BOOL CMapStringToPtr::Lookup(LPCSTR key, void*& rValue) const
{
    UINT nHash;
    CAssoc* p = GetAssocAt(key, nHash);
    if (p == NULL)
        return FALSE;
    rValue = p->value;
    return TRUE;
}

// A missing key is inserted with a null value, so use Lookup to test for presence. The table is
// not resized as it fills, so the reference holds until the entry is removed.
void*& CMapStringToPtr::operator[](LPCSTR key)
{
    UINT nHash;
    CAssoc* p = GetAssocAt(key, nHash);
    if (p != NULL)
        return p->value;
    if (m_pHashTable == NULL) {
        m_pHashTable = new CAssoc*[m_nHashTableSize];
        for (UINT i = 0; i < m_nHashTableSize; i++)
            m_pHashTable[i] = NULL;
    }
    p = new CAssoc{m_pHashTable[nHash], nHash, CString(key), NULL};
    m_pHashTable[nHash] = p;
    m_nCount++;
    return p->value;
}

BOOL CMapStringToPtr::RemoveKey(LPCSTR key)
{
    if (m_pHashTable == NULL)
        return FALSE;
    // Points at the link that leads to p, either the bucket slot or the previous entry's pNext, so
    // unlinking needs no special case for the first entry.
    CAssoc** ppPrev = &m_pHashTable[HashKey(key) % m_nHashTableSize];
    for (CAssoc* p = *ppPrev; p != NULL; ppPrev = &p->pNext, p = p->pNext) {
        if (p->key == key) {
            *ppPrev = p->pNext;
            delete p;
            m_nCount--;
            return TRUE;
        }
    }
    return FALSE;
}

void CMapStringToPtr::RemoveAll()
{
    if (m_pHashTable != NULL) {
        for (UINT i = 0; i < m_nHashTableSize; i++) {
            CAssoc* p = m_pHashTable[i];
            while (p != NULL) {
                CAssoc* next = p->pNext;
                delete p;
                p = next;
            }
        }
        delete[] m_pHashTable;
    }
    // The size is kept, so the next insertion allocates a table of the same length.
    m_pHashTable = NULL;
    m_nCount = 0;
}

namespace
{
// The first entry of the buckets from nBucket on, or null.
template <class Assoc> Assoc* firstFrom(Assoc* const* table, UINT nSize, UINT nBucket)
{
    for (; nBucket < nSize; nBucket++)
        if (table[nBucket] != NULL)
            return table[nBucket];
    return NULL;
}
} // namespace

POSITION CMapStringToPtr::GetStartPosition() const
{
    if (m_nCount == 0 || m_pHashTable == NULL)
        return NULL;
    return (POSITION)firstFrom(m_pHashTable, m_nHashTableSize, 0);
}

void CMapStringToPtr::GetNextAssoc(POSITION& rNextPosition, CString& rKey, void*& rValue) const
{
    CAssoc* p = (CAssoc*)rNextPosition;
    if (p == NULL)
        return;
    rKey = p->key;
    rValue = p->value;
    CAssoc* next = p->pNext;
    // At the end of a chain the search resumes in the following bucket. From bucket 16 of 17 it
    // starts at 17, finds nothing and returns null, which ends the iteration.
    if (next == NULL)
        next = firstFrom(m_pHashTable, m_nHashTableSize, p->nHashValue + 1);
    rNextPosition = (POSITION)next;
}
