// CArchive: binary serialisation of values and object graphs in the class
// library's stored form.
//
// Object references are one WORD tag: 0 null; 1..0x7FFE an object already
// stored or loaded; 0xFFFF a new class follows (WORD schema, WORD name length,
// name bytes) and then the object's own data; 0x8000|i a class seen at index i,
// followed by the object's data; 0x7FFF a DWORD tag follows (bit 31 marks a
// class) for indices from 0x7FFF on. Classes and objects share one index
// counter starting at 1, and an object is indexed before its Serialize runs, so
// cyclic graphs round-trip.
#pragma once

#include "platform/mfc/afxcoll.h"
#include "platform/mfc/afxfile.h"

class CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    UINT GetObjectSchema();

    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
                             DWORD* pObTag = NULL);

    void WriteCount(DWORD dwCount);
    DWORD ReadCount();

    void WriteString(LPCSTR lpsz);
    // Reads one text line (up to '\n', which is dropped with a preceding '\r').
    BOOL ReadString(CString& rString);

    // Bytes that can still be read (buffered plus the rest of the file); readers
    // check counts taken from the archive against it before allocating.
    DWORD GetBytesLeft() const;

    // Ownership while loading. Every object the archive creates has at most one
    // owner: the object whose destructor deletes it (a bounding box, a member
    // list, the entries of an owning list). A reader takes an object for a field
    // it deletes with itself through ReadOwnedObject, never through ReadObject, so
    // that a corrupt archive cannot hand one object to two owners (deleted twice)
    // or make an object own itself or an object it is nested in.
    //
    // A failed load frees what it made: when an object's Serialize throws, the
    // archive deletes that object (its destructor frees what it already took),
    // and when the exception leaves the outermost ReadObject the archive also
    // deletes every object it created that nobody owns and no caller received
    // (objects reached only through references). Later reads of objects from a
    // failed archive are refused. Objects a caller received from an outermost
    // ReadObject before the failure stay the caller's.

    // ReadObject for a field the reader owns: the object read is claimed for the
    // reader; a reference to an object claimed before, or to one still being read,
    // is refused (badIndex). With bRefersOnly the object read owns nothing of what
    // it holds (an element's attached list): IsLoadingReferences answers TRUE for
    // it while it loads.
    CObject* ReadOwnedObject(const CRuntimeClass* pClassRefRequested, BOOL bRefersOnly = FALSE);
    // TRUE while pOb is being read by a ReadOwnedObject with bRefersOnly.
    BOOL IsLoadingReferences(const CObject* pOb) const;

    // Records that the object being read takes ownership of pOb; ReadOwnedObject
    // does this. FALSE when another owner has already claimed it, or when pOb is
    // still being read (the claimant itself or an object it is nested in).
    BOOL ClaimOwnership(const CObject* pOb);

    // After a successful load: moves to the list the objects read that no owner
    // claimed and no caller received (for example stitch objects stored only in
    // an attached list, whose owning list was not in the archive). The caller owns
    // them from then on; references to them (attached lists) stay valid until the
    // caller deletes them.
    void TakeUnowned(CObList& unowned);

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(short w) { return *this << (WORD)w; }
    CArchive& operator<<(char ch) { return *this << (BYTE)ch; }

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(short& w) { return *this >> (WORD&)w; }
    CArchive& operator>>(char& ch) { return *this >> (BYTE&)ch; }

    CArchive& operator<<(const CObject* pOb)
    {
        WriteObject(pOb);
        return *this;
    }
    CArchive& operator>>(CObject*& pOb)
    {
        pOb = ReadObject(NULL);
        return *this;
    }

    int m_nObjectSchema;
    CString m_strFileName;

private:
    CArchive(const CArchive&) = delete;
    void operator=(const CArchive&) = delete;

    void fillBuffer(UINT nBytesNeeded);
    CObject* readObject(const CRuntimeClass* pClassRefRequested, bool bRefersOnly);
    void abandonLoad();
    void writeTag(DWORD nIndex, bool bClass);
    DWORD newIndex();

    UINT m_nMode;
    CFile* m_pFile;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    int m_nBufSize;
    BOOL m_bUserBuf;
    BOOL m_bClosed;
    DWORD m_nMapCount;
    BOOL m_bLoadFailed; // an object read failed: no further objects are read
    void* m_pLoading;   // objects being read, outermost first
    void* m_pStoreMap;  // pointer -> index (store mode)
    void* m_pLoadArray; // index -> class or object (load mode)
    void* m_pOwnedSet;  // objects claimed by an owner while loading
};

CArchive& operator<<(CArchive& ar, const CString& string);
CArchive& operator>>(CArchive& ar, CString& string);

// Size and position types of the class library, stored as 4-byte integers.
CArchive& operator<<(CArchive& ar, SIZE size);
CArchive& operator<<(CArchive& ar, POINT point);
CArchive& operator<<(CArchive& ar, const RECT& rect);
CArchive& operator>>(CArchive& ar, SIZE& size);
CArchive& operator>>(CArchive& ar, POINT& point);
CArchive& operator>>(CArchive& ar, RECT& rect);
