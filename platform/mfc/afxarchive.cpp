/*
 * Moves binary data between a program and a CFile through one buffer, in one direction per
 * archive, and stores or rebuilds graphs of linked objects on top of that. The scalar, string and
 * object routines all go through the same buffer, so the file's position is exact only after
 * Flush. Classes and objects share one run of indices: storing maps pointers to indices, loading
 * keeps an array from index to pointer, and both must assign indices in the same order. While
 * loading, a stack of objects being read and a set of owned ones decide what is deleted when an
 * outermost read fails.
 */
#include "platform/mfc/afxarchive.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
const WORD wNullTag = 0;
// Its top bit is the class bit, so the general tag decoding in ReadClass already treats it as a
// class.
const WORD wNewClassTag = 0xFFFF;
const WORD wClassTag = 0x8000;
const DWORD dwBigClassTag = 0x80000000;
// This word announces a 32-bit tag after it, so the largest index that fits in a 16-bit tag is
// 0x7FFE. That also keeps a class tag from ever becoming 0xFFFF, the new-class mark.
const WORD wBigObjectTag = 0x7FFF;
// Keeps indices clear of the top bit, which marks a class in a 32-bit tag.
const DWORD nMaxMapCount = 0x3FFFFFFE;
// Each nested object costs a round of readObject and Serialize on the call stack; this bounds how
// deep that goes.
const size_t maxObjectDepth = 1000;
} // namespace

namespace
{
// An entry's position in the array is its index in the archive, so entries are emptied but not
// removed.
struct LoadEntry {
    void* p; // CRuntimeClass* or CObject*; null once a failed load deleted the object
    bool isClass;
    // Kept so that a later short tag for the class can report the same schema as its first
    // appearance.
    UINT schema;
    bool received; // handed to the caller by an outermost ReadObject
};

// An object whose Serialize is running.
struct LoadingFrame {
    const CObject* pOb;
    bool refersOnly; // read by ReadOwnedObject with bRefersOnly
};

// The archive holds these containers as void pointers. Each use and each delete must cast back to
// exactly the type it was created with.
typedef std::unordered_map<const void*, DWORD> StoreMap;
typedef std::vector<LoadEntry> LoadArray;
typedef std::vector<LoadingFrame> LoadingStack;
typedef std::unordered_set<const void*> OwnedSet;
} // namespace

// The buffer size is raised to at least 128, so a request for 10 gives 128 and a buffer supplied
// by the caller must hold that many bytes. Indices start at 1 because 0 stands for the null
// object.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nObjectSchema((int)0xFFFFFFFF), m_nMode(nMode), m_pFile(pFile),
      m_nBufSize(nBufSize < 128 ? 128 : nBufSize), m_bUserBuf(lpBuf != NULL), m_bClosed(FALSE),
      m_nMapCount(1), m_bLoadFailed(FALSE), m_pLoading(NULL), m_pStoreMap(NULL), m_pLoadArray(NULL),
      m_pOwnedSet(NULL)
{
    if (pFile != NULL)
        m_strFileName = pFile->GetFilePath();
    m_lpBufStart = m_bUserBuf ? (BYTE*)lpBuf : new BYTE[m_nBufSize];
    m_lpBufCur = m_lpBufStart;
    // The end pointer has two meanings: when loading it ends the bytes read so far, so the buffer
    // starts empty, and when storing it ends the room available.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

// Closes an archive that is still open, unless it was told not to flush, and swallows any
// exception because a destructor must not let one out. A caller that needs to hear of a failed
// write has to call Close itself beforehand.
CArchive::~CArchive()
{
    if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    Abort();
}

// Drops everything without writing buffered data. All pointers are cleared, so running it again,
// as the destructor does, is harmless; a buffer supplied by the caller is left to the caller.
void CArchive::Abort()
{
    if (!m_bUserBuf && m_lpBufStart != NULL)
        delete[] m_lpBufStart;
    m_lpBufStart = m_lpBufCur = m_lpBufMax = NULL;
    delete (StoreMap*)m_pStoreMap;
    delete (LoadArray*)m_pLoadArray;
    delete (OwnedSet*)m_pOwnedSet;
    delete (LoadingStack*)m_pLoading;
    m_pLoading = NULL;
    m_pStoreMap = NULL;
    m_pLoadArray = NULL;
    m_pOwnedSet = NULL;
    m_pFile = NULL;
    m_bClosed = TRUE;
}

// The file pointer is cleared only once the flush has succeeded. The buffer and the object tables
// stay until Abort.
void CArchive::Close()
{
    Flush();
    m_pFile = NULL;
}

void CArchive::Flush()
{
    if (m_pFile == NULL || m_lpBufStart == NULL)
        return;
    // When storing, the cursor returns to the start only after the write went through. When
    // loading with 512 bytes buffered and 100 consumed, the file is moved back by 412.
    if (IsStoring()) {
        if (m_lpBufCur != m_lpBufStart)
            m_pFile->Write(m_lpBufStart, (UINT)(m_lpBufCur - m_lpBufStart));
        m_lpBufCur = m_lpBufStart;
    } else if (m_lpBufCur != m_lpBufMax) {
        // Give the unread part back to the file so that its position is exact.
        m_pFile->Seek(-(LONG)(m_lpBufMax - m_lpBufCur), CFile::current);
        // Equal pointers mean an empty buffer, so the next read fetches from the file again.
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    }
}

// Gives the schema once and then resets it to -1, so a second call within the same Serialize no
// longer sees it.
UINT CArchive::GetObjectSchema()
{
    UINT n = (UINT)m_nObjectSchema;
    m_nObjectSchema = (int)0xFFFFFFFF;
    return n;
}

// The need must not exceed the buffer size. The scalar operators ask for at most 8 bytes, which
// the minimum of 128 covers.
void CArchive::fillBuffer(UINT nBytesNeeded)
{
    // Keep what is left, then read until nBytesNeeded bytes are buffered or the file ends.
    UINT nLeft = (UINT)(m_lpBufMax - m_lpBufCur);
    // The regions may overlap, hence memmove.
    if (nLeft > 0)
        std::memmove(m_lpBufStart, m_lpBufCur, nLeft);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nLeft;
    // A file read may return fewer bytes than asked, so reading repeats until there is enough or
    // nothing more comes.
    while (nLeft < nBytesNeeded) {
        UINT n = m_pFile != NULL ? m_pFile->Read(m_lpBufMax, (UINT)m_nBufSize - nLeft) : 0;
        if (n == 0)
            break;
        nLeft += n;
        m_lpBufMax += n;
    }
    if (nLeft < nBytesNeeded)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

// Returns a short count at the end of the file and does not throw, so callers that need all the
// bytes must compare the result.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return 0;
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
    BYTE* out = (BYTE*)lpBuf;
    UINT nRead = 0;
    UINT nBuffered = (UINT)(m_lpBufMax - m_lpBufCur);
    UINT n = nBuffered < nMax ? nBuffered : nMax;
    std::memcpy(out, m_lpBufCur, n);
    m_lpBufCur += n;
    nRead += n;
    // Large reads go straight to the file; the rest refills the buffer.
    while (nRead < nMax && m_pFile != NULL) {
        UINT nWant = nMax - nRead;
        // With a 4096-byte buffer holding 10 bytes, a request for 5000 copies the 10 and reads the
        // other 4990 directly into the caller's memory, skipping a copy.
        if (nWant >= (UINT)m_nBufSize) {
            UINT got = m_pFile->Read(out + nRead, nWant);
            if (got == 0)
                break;
            nRead += got;
        } else {
            // The buffer is empty whenever this is reached, since the first copy took all it had,
            // so it can be overwritten from the start. The pointers are set even if nothing was
            // read, which leaves it properly empty.
            UINT got = m_pFile->Read(m_lpBufStart, (UINT)m_nBufSize);
            m_lpBufCur = m_lpBufStart;
            m_lpBufMax = m_lpBufStart + got;
            if (got == 0)
                break;
            UINT take = got < nWant ? got : nWant;
            std::memcpy(out + nRead, m_lpBufCur, take);
            m_lpBufCur += take;
            nRead += take;
        }
    }
    return nRead;
}

// Fills the buffer piece by piece and flushes only when there is no room left, so a buffer that
// has just become full waits for the next write or Flush. With 100 bytes of room in a 128-byte
// buffer, 250 bytes go in as 100, 128 and 22.
void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return;
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
    const BYTE* in = (const BYTE*)lpBuf;
    while (nMax > 0) {
        UINT room = (UINT)(m_lpBufMax - m_lpBufCur);
        if (room == 0) {
            Flush();
            room = (UINT)(m_lpBufMax - m_lpBufCur);
        }
        UINT n = room < nMax ? room : nMax;
        std::memcpy(m_lpBufCur, in, n);
        m_lpBufCur += n;
        in += n;
        nMax -= n;
    }
}

// Counts both the unread buffer and the rest of the file. The string reader uses it to test a
// length before allocating; a storing archive answers 0.
DWORD CArchive::GetBytesLeft() const
{
    DWORD buffered = (DWORD)(m_lpBufMax - m_lpBufCur);
    if (!IsLoading())
        return 0;
    return buffered + (m_pFile != NULL ? m_pFile->GetBytesLeft() : 0);
}

// Lets an object be claimed by one owner only. It fails for an object already claimed and for one
// still being loaded, which could otherwise end up owned by something inside itself; null may be
// claimed repeatedly.
BOOL CArchive::ClaimOwnership(const CObject* pOb)
{
    if (pOb == NULL)
        return TRUE;
    if (m_pLoading != NULL)
        for (const LoadingFrame& f : *(LoadingStack*)m_pLoading)
            if (f.pOb == pOb)
                return FALSE;
    if (m_pOwnedSet == NULL)
        m_pOwnedSet = new OwnedSet;
    return ((OwnedSet*)m_pOwnedSet)->insert(pOb).second ? TRUE : FALSE;
}

// Looks only at the innermost running object, so the flag of an outer object does not carry over
// to objects nested in it.
BOOL CArchive::IsLoadingReferences(const CObject* pOb) const
{
    if (m_pLoading == NULL || ((LoadingStack*)m_pLoading)->empty())
        return FALSE;
    const LoadingFrame& top = ((LoadingStack*)m_pLoading)->back();
    return top.pOb == pOb && top.refersOnly ? TRUE : FALSE;
}

// Hands over, in load order, the objects that have no owner and have not reached the caller.
// Marking them received makes a second call skip them and keeps a later failed load from deleting
// what the caller now holds.
void CArchive::TakeUnowned(CObList& unowned)
{
    if (m_pLoadArray == NULL)
        return;
    LoadArray& loaded = *(LoadArray*)m_pLoadArray;
    for (LoadEntry& e : loaded) {
        if (e.isClass || e.p == NULL || e.received ||
            (m_pOwnedSet != NULL && ((OwnedSet*)m_pOwnedSet)->count(e.p) != 0))
            continue;
        e.received = true;
        unowned.AddTail((CObject*)e.p);
    }
}

// ---- scalars: little-endian, fixed widths ----

namespace
{
template <typename T> void putLE(CArchive& ar, T v)
{
    BYTE b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T)); // the platform is little-endian
    ar.Write(b, sizeof(T));
}
} // namespace

CArchive& CArchive::operator<<(BYTE by)
{
    putLE(*this, by);
    return *this;
}
CArchive& CArchive::operator<<(WORD w)
{
    putLE(*this, w);
    return *this;
}
CArchive& CArchive::operator<<(LONG l)
{
    // The cast fixes the stored width at four bytes, whatever the width of LONG.
    putLE(*this, (int32_t)l);
    return *this;
}
CArchive& CArchive::operator<<(DWORD dw)
{
    putLE(*this, (uint32_t)dw);
    return *this;
}
CArchive& CArchive::operator<<(float f)
{
    putLE(*this, f);
    return *this;
}
CArchive& CArchive::operator<<(double d)
{
    putLE(*this, d);
    return *this;
}

// Tops up the buffer before touching the variable, so when the file ends inside a value, the
// exception leaves both the variable and the cursor unchanged.
#define ARCHIVE_GET(T, var)                                                                                  \
    if (!IsLoading())                                                                                        \
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);                               \
    if ((UINT)(m_lpBufMax - m_lpBufCur) < sizeof(T))                                                         \
        fillBuffer(sizeof(T));                                                                               \
    std::memcpy(&var, m_lpBufCur, sizeof(T));                                                                \
    m_lpBufCur += sizeof(T);                                                                                 \
    return *this;

CArchive& CArchive::operator>>(BYTE& by){ARCHIVE_GET(BYTE, by)} CArchive& CArchive::operator>>(WORD& w){
    ARCHIVE_GET(WORD, w)} CArchive& CArchive::operator>>(DWORD& dw){
    ARCHIVE_GET(DWORD, dw)} CArchive& CArchive::operator>>(LONG& l){
    ARCHIVE_GET(LONG, l)} CArchive& CArchive::operator>>(float& f){
    ARCHIVE_GET(float, f)} CArchive& CArchive::operator>>(double& d)
{
    ARCHIVE_GET(double, d)
}

#undef ARCHIVE_GET

// ---- counts ----

void CArchive::WriteCount(DWORD dwCount)
{
    // The value 0xFFFF is the mark for the long form, so it cannot be stored short: 65534 takes
    // two bytes, 65535 takes six.
    if (dwCount < 0xFFFF) {
        *this << (WORD)dwCount;
    } else {
        *this << (WORD)0xFFFF;
        *this << dwCount;
    }
}

DWORD CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount;
    *this >> dwCount;
    return dwCount;
}

// ---- text lines ----

void CArchive::WriteString(LPCSTR lpsz)
{
    // No length, terminator or line end is added. Text meant for ReadString must carry its own
    // newline.
    if (lpsz != NULL)
        Write(lpsz, (UINT)std::strlen(lpsz));
}

// Returns FALSE only if the input ends before a single byte; an empty line still gives TRUE with
// an empty string. A last line without a newline is accepted too.
BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    CString line;
    BYTE ch;
    BOOL any = FALSE;
    while (Read(&ch, 1) == 1) {
        any = TRUE;
        if (ch == '\n')
            break;
        line += (char)ch;
    }
    if (!any)
        return FALSE;
    // One carriage return before the newline is dropped; others inside the line are kept.
    if (line.GetLength() > 0 && line[line.GetLength() - 1] == '\r')
        line = line.Left(line.GetLength() - 1);
    rString = line;
    return TRUE;
}

// ---- object graphs ----

DWORD CArchive::newIndex()
{
    // Tested before counting up, so the limit itself is never handed out.
    if (m_nMapCount >= nMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    return m_nMapCount++;
}

// A class with index 5 becomes the word 0x8005. Index 40000 does not fit, so 0x7FFF is followed by
// 40000 as a DWORD, or by 0x80009C40 for a class.
void CArchive::writeTag(DWORD nIndex, bool bClass)
{
    if (nIndex < wBigObjectTag) {
        *this << (WORD)(bClass ? (wClassTag | nIndex) : nIndex);
    } else {
        *this << wBigObjectTag;
        *this << (DWORD)(bClass ? (dwBigClassTag | nIndex) : nIndex);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
    // Schema 0xFFFF marks a class that cannot be stored.
    if (pClassRef == NULL || pClassRef->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    if (m_pStoreMap == NULL)
        m_pStoreMap = new StoreMap;
    StoreMap& map = *(StoreMap*)m_pStoreMap;
    auto it = map.find(pClassRef);
    if (it != map.end()) {
        writeTag(it->second, true);
        return;
    }
    *this << wNewClassTag;
    pClassRef->Store(*this);
    // The index is taken after the description is written, matching ReadClass, which takes it
    // after reading one.
    map[pClassRef] = newIndex();
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
    if (m_pStoreMap == NULL)
        m_pStoreMap = new StoreMap;
    StoreMap& map = *(StoreMap*)m_pStoreMap;
    if (pOb == NULL) {
        *this << wNullTag;
        return;
    }
    // Objects are recognised by address, so they must stay alive and in place while the archive is
    // storing; a new object at a reused address would be written as a reference to the old one.
    auto it = map.find(pOb);
    if (it != map.end()) {
        writeTag(it->second, false);
        return;
    }
    // The class takes its index before the object. The first object of a class gives class 1 and
    // object 2, and a second one of that class becomes 3.
    WriteClass(pOb->GetRuntimeClass());
    // Indexed before its data, so that references back to it inside are tags.
    map[pOb] = newIndex();
    ((CObject*)pOb)->Serialize(*this);
}

// Returns the class for a class tag, or null with the index in pObTag when the tag refers to an
// object. A caller that passes no pObTag accepts only classes, and an object tag then throws.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
    // The placeholder for null makes array positions equal to archive indices.
    if (m_pLoadArray == NULL) {
        m_pLoadArray = new LoadArray;
        ((LoadArray*)m_pLoadArray)->push_back(LoadEntry{NULL, false, 0, false}); // index 0: null
    }
    LoadArray& loaded = *(LoadArray*)m_pLoadArray;
    // After a failed load the table contains deleted objects, so no further class or object is
    // read from this archive.
    if (m_bLoadFailed)
        AfxThrowArchiveException(CArchiveException::generic, m_strFileName);

    WORD wTag;
    *this >> wTag;
    // Both tag sizes are brought to the 32-bit form, with the class bit moved to the top: 0x8005
    // becomes 0x80000005.
    DWORD obTag;
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag)) {
        if (pObTag == NULL)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        *pObTag = obTag;
        return NULL;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    if (wTag == wNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == NULL)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        // The schema must match exactly; an older or newer one is refused.
        if (pClassRef->m_wSchema != nSchema)
            AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        // The number itself is not needed because push_back gives the entry the same position, but
        // the call applies the limit and keeps the counter in step with the array.
        DWORD index = newIndex();
        (void)index;
        loaded.push_back(LoadEntry{pClassRef, true, nSchema, false});
    } else {
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        // Rejects index 0, an index not yet assigned and one that belongs to an object, before the
        // pointer is used as a class.
        if (nClassIndex == 0 || nClassIndex >= loaded.size() || !loaded[nClassIndex].isClass)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        pClassRef = (CRuntimeClass*)loaded[nClassIndex].p;
        nSchema = loaded[nClassIndex].schema;
    }

    if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    // Without pSchema the value is kept for GetObjectSchema.
    if (pSchema != NULL)
        *pSchema = nSchema;
    else
        m_nObjectSchema = (int)nSchema;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    return readObject(pClassRefRequested, false);
}

// Reads an object that the caller will own and throws if it already has an owner or is still
// loading. The claim comes after readObject has finished its own cleanup, so an outermost failure
// must call abandonLoad here; in a nested one the exception passes through an outer readObject,
// which does it.
CObject* CArchive::ReadOwnedObject(const CRuntimeClass* pClassRefRequested, BOOL bRefersOnly)
{
    CObject* pOb = readObject(pClassRefRequested, bRefersOnly != FALSE);
    if (!ClaimOwnership(pOb)) {
        if (m_pLoading == NULL || ((LoadingStack*)m_pLoading)->empty())
            abandonLoad();
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    }
    return pOb;
}

CObject* CArchive::readObject(const CRuntimeClass* pClassRefRequested, bool bRefersOnly)
{
    if (m_pLoading == NULL)
        m_pLoading = new LoadingStack;
    LoadingStack& loading = *(LoadingStack*)m_pLoading;
    // Taken before this object joins the stack. Only the outermost call cleans up and marks
    // results as received.
    const bool outermost = loading.empty();
    try {
        UINT nSchema = 0;
        DWORD obTag = 0;
        CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
        LoadArray& loaded = *(LoadArray*)m_pLoadArray;
        if (pClassRef == NULL) {
            // A reference to an object loaded before (or null); a class entry is no object,
            // and an object a failed load deleted is gone.
            if (obTag >= loaded.size() || loaded[obTag].isClass || (obTag != 0 && loaded[obTag].p == NULL))
                AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
            // Index 0 gives null here, which is accepted for any requested class.
            CObject* pOb = (CObject*)loaded[obTag].p;
            if (pOb != NULL && pClassRefRequested != NULL && !pOb->IsKindOf(pClassRefRequested))
                AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
            if (outermost && obTag != 0)
                loaded[obTag].received = true;
            return pOb;
        }
        // Objects of a design nest a few levels deep; an archive nesting them beyond
        // this limit would only exhaust the stack.
        if (loading.size() >= maxObjectDepth)
            AfxThrowArchiveException(CArchiveException::generic, m_strFileName);
        CObject* pOb = pClassRef->CreateObject();
        if (pOb == NULL)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        // The object gets its index before its data is read, just as when storing, so references
        // back to it from inside resolve.
        newIndex();
        // The position is kept and not a reference to the entry, because nested reads may grow the
        // array and move its entries.
        const size_t index = loaded.size();
        loaded.push_back(LoadEntry{pOb, false, nSchema, false});
        // Nested objects overwrite the schema, so the outer object's value is saved and put back
        // after Serialize.
        int nSchemaSave = m_nObjectSchema;
        m_nObjectSchema = (int)nSchema;
        loading.push_back(LoadingFrame{pOb, bRefersOnly});
        try {
            pOb->Serialize(*this);
        } catch (...) {
            // The object is incomplete: nobody can hold it, so it goes now, with
            // whatever its destructor finds it already owns.
            loading.pop_back();
            // Cleared before the delete, so neither abandonLoad nor a later reference can reach
            // the deleted object.
            loaded[index].p = NULL;
            delete pOb;
            throw;
        }
        loading.pop_back();
        m_nObjectSchema = nSchemaSave;
        if (outermost)
            loaded[index].received = true;
        return pOb;
    } catch (...) {
        if (outermost)
            abandonLoad();
        throw;
    }
}

void CArchive::abandonLoad()
{
    // Set first, so that it holds even when there is no table to clear.
    m_bLoadFailed = TRUE;
    if (m_pLoadArray == NULL)
        return;
    // Owned objects go with their owners; what remains unowned, and was never
    // handed to the caller, is reachable only through references: delete it,
    // newest first.
    LoadArray& loaded = *(LoadArray*)m_pLoadArray;
    const OwnedSet* owned = (const OwnedSet*)m_pOwnedSet;
    // The loop stops before entry 0, the null placeholder: with four entries it visits 3, 2 and 1.
    for (size_t i = loaded.size(); i-- > 1;) {
        LoadEntry& e = loaded[i];
        if (e.isClass || e.p == NULL || e.received || (owned != NULL && owned->count(e.p) != 0))
            continue;
        CObject* pOb = (CObject*)e.p;
        e.p = NULL;
        delete pOb;
    }
}

// ---- strings ----

CArchive& operator<<(CArchive& ar, const CString& string)
{
    DWORD len = (DWORD)string.GetLength();
    // A length of 254 takes one byte and 255 takes 0xFF plus a word. 65534 already takes the
    // longest form, because the word 0xFFFE announces a wide string to the reader.
    if (len < 255) {
        ar << (BYTE)len;
    } else if (len < 0xFFFE) {
        ar << (BYTE)0xFF;
        ar << (WORD)len;
    } else {
        ar << (BYTE)0xFF;
        ar << (WORD)0xFFFF;
        ar << len;
    }
    ar.Write((LPCSTR)string, len);
    return ar;
}

namespace
{
// The character of the Western Windows code page (1252) for a UTF-16 unit, '?' where it has none.
char ansiOf(WCHAR u)
{
    // Code points of the bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
    static const WORD high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // In these ranges the code page and Unicode use the same numbers.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return (char)u;
    // The position in the table gives the byte: 0x2019 stands at 18 and becomes 0x92.
    for (int i = 0; i < 32; i++)
        if (high[i] != 0 && high[i] == u)
            return (char)(0x80 + i);
    return '?';
}

// Reads the length that follows the wide mark. Here 0xFFFE is an ordinary length, as the mark has
// already been consumed.
DWORD readStringLength(CArchive& ar)
{
    BYTE bLen;
    ar >> bLen;
    if (bLen < 0xFF)
        return bLen;
    WORD wLen;
    ar >> wLen;
    if (wLen < 0xFFFF)
        return wLen;
    DWORD dwLen;
    ar >> dwLen;
    return dwLen;
}
} // namespace

CArchive& operator>>(CArchive& ar, CString& string)
{
    string.Empty();
    // 0xFF 0xFFFE announces a string of 2-byte characters with its own length after it.
    BYTE bLen;
    ar >> bLen;
    DWORD len;
    bool wide = false;
    if (bLen < 0xFF) {
        len = bLen;
    } else {
        WORD wLen;
        ar >> wLen;
        if (wLen == 0xFFFE) {
            wide = true;
            len = readStringLength(ar);
        } else if (wLen < 0xFFFF) {
            len = wLen;
        } else {
            DWORD dwLen;
            ar >> dwLen;
            len = dwLen;
        }
    }
    // Doubling can wrap, 0x80000000 becoming 0, so wide lengths are also tested before doubling.
    // Comparing with the bytes left makes a damaged length fail before memory is allocated, and
    // the last limit keeps the length plus a terminator within an int.
    DWORD nBytes = wide ? len * 2 : len;
    if ((wide && len > 0x7FFFFFFF) || nBytes > ar.GetBytesLeft() || len > 0x7FFFFFFE)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    if (len == 0)
        return ar;
    if (!wide) {
        LPSTR p = string.GetBuffer((int)len);
        if (ar.Read(p, len) != len) {
            // Releasing with length 0 leaves an empty string, not one partly filled.
            string.ReleaseBuffer(0);
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        }
        string.ReleaseBuffer((int)len);
        return ar;
    }
    // The units are read into their own array because the string's buffer holds single bytes. Each
    // unit yields one character, so a surrogate pair turns into two question marks.
    std::vector<WCHAR> w(len);
    if (ar.Read(w.data(), nBytes) != nBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    LPSTR p = string.GetBuffer((int)len);
    for (DWORD i = 0; i < len; i++)
        p[i] = ansiOf(w[i]);
    string.ReleaseBuffer((int)len);
    return ar;
}

CArchive& operator<<(CArchive& ar, SIZE size)
{
    // The casts select the LONG overload, which stores four bytes per field. The order of fields
    // must match the reading operator.
    return ar << (LONG)size.cx << (LONG)size.cy;
}
CArchive& operator<<(CArchive& ar, POINT point)
{
    return ar << (LONG)point.x << (LONG)point.y;
}
CArchive& operator<<(CArchive& ar, const RECT& rect)
{
    return ar << (LONG)rect.left << (LONG)rect.top << (LONG)rect.right << (LONG)rect.bottom;
}
CArchive& operator>>(CArchive& ar, SIZE& size)
{
    return ar >> size.cx >> size.cy;
}
CArchive& operator>>(CArchive& ar, POINT& point)
{
    return ar >> point.x >> point.y;
}
CArchive& operator>>(CArchive& ar, RECT& rect)
{
    // Fields are assigned as they arrive, so if the file ends midway the earlier ones already have
    // new values.
    return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}
