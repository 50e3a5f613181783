// CObList: a doubly linked list of CObject pointers, walked with POSITION.
// The list does not own the objects it holds.
#pragma once

#include "platform/mfc/afxstring.h"
#include "platform/mfc/afxtempl.h"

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

// CPtrList: the same list over untyped pointers. It shares CObList's nodes and walk; the
// pointers are only stored and handed back, never used as objects (and the list is not
// serialisable). The list does not own what it holds.
class CPtrList : public CObject
{
public:
    explicit CPtrList(int nBlockSize = 10) : m_list(nBlockSize) {}

    int GetCount() const { return m_list.GetCount(); }
    BOOL IsEmpty() const { return m_list.IsEmpty(); }

    void* GetHead() const { return m_list.GetHead(); }
    void* GetTail() const { return m_list.GetTail(); }
    void* RemoveHead() { return m_list.RemoveHead(); }
    void* RemoveTail() { return m_list.RemoveTail(); }
    POSITION AddHead(void* newElement) { return m_list.AddHead(asObject(newElement)); }
    POSITION AddTail(void* newElement) { return m_list.AddTail(asObject(newElement)); }
    void AddHead(CPtrList* pNewList) { m_list.AddHead(pNewList != NULL ? &pNewList->m_list : NULL); }
    void AddTail(CPtrList* pNewList) { m_list.AddTail(pNewList != NULL ? &pNewList->m_list : NULL); }
    void RemoveAll() { m_list.RemoveAll(); }

    POSITION GetHeadPosition() const { return m_list.GetHeadPosition(); }
    POSITION GetTailPosition() const { return m_list.GetTailPosition(); }
    void* GetNext(POSITION& rPosition) const { return m_list.GetNext(rPosition); }
    void* GetPrev(POSITION& rPosition) const { return m_list.GetPrev(rPosition); }
    void* GetAt(POSITION position) const { return m_list.GetAt(position); }
    void SetAt(POSITION pos, void* newElement) { m_list.SetAt(pos, asObject(newElement)); }
    void RemoveAt(POSITION position) { m_list.RemoveAt(position); }
    POSITION InsertBefore(POSITION position, void* newElement)
    {
        return m_list.InsertBefore(position, asObject(newElement));
    }
    POSITION InsertAfter(POSITION position, void* newElement)
    {
        return m_list.InsertAfter(position, asObject(newElement));
    }
    POSITION Find(void* searchValue, POSITION startAfter = NULL) const
    {
        return m_list.Find(asObject(searchValue), startAfter);
    }
    POSITION FindIndex(int nIndex) const { return m_list.FindIndex(nIndex); }

private:
    static CObject* asObject(void* p) { return static_cast<CObject*>(p); }

    CObList m_list;
};

// CStringList: a list of strings, found by their text.
class CStringList : public CList<CString, LPCSTR>
{
public:
    explicit CStringList(int nBlockSize = 10) : CList<CString, LPCSTR>(nBlockSize) {}
};

class CStringArray : public CArray<CString, LPCSTR>
{
};

class CDWordArray : public CArray<DWORD, DWORD>
{
};

// CMapStringToPtr: a hash table from strings (compared with case) to untyped pointers, which it
// does not own. The walk with GetStartPosition and GetNextAssoc visits every entry once, in no
// particular order; changing the map ends a walk.
class CMapStringToPtr : public CObject
{
protected:
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        CString key;
        void* value;
    };

public:
    explicit CMapStringToPtr(int nBlockSize = 10);
    ~CMapStringToPtr() override;
    CMapStringToPtr(const CMapStringToPtr&) = delete;
    CMapStringToPtr& operator=(const CMapStringToPtr&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    BOOL Lookup(LPCSTR key, void*& rValue) const;
    // The value slot of key, made (null) when missing.
    void*& operator[](LPCSTR key);
    void SetAt(LPCSTR key, void* newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(LPCSTR key);
    void RemoveAll();
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, void*& rValue) const;
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    void InitHashTable(UINT hashSize);

protected:
    UINT HashKey(LPCSTR key) const;
    CAssoc* GetAssocAt(LPCSTR key, UINT& nHash) const;

    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    int m_nCount;
    int m_nBlockSize;
};
