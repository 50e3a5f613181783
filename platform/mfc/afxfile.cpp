/*
 * These are the bodies of a file class over a C stream, a line-based variant of it and a file kept
 * in memory. Open fills the stream pointer and the name, the other stream methods reach the
 * pointer mostly through streamOf, which throws when nothing is open, and Close or Abort clears
 * both again. Failures become exceptions, apart from Open, which answers FALSE, and Abort, which
 * ignores them. CStdioFile adds line-break translation on top of the inherited Read, Write and
 * Seek. CMemFile leaves the stream unused and works on a buffer with a capacity, a length and a
 * position, replacing the buffer only through GrowFile.
 */
#include "platform/mfc/afxfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pathfile.h"

// These macros give each class a run-time record with schema 0xFFFF and no factory, so
// IsSerializable answers FALSE for it and CRuntimeClass::CreateObject answers null.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CFile::CFile() : m_pStream(NULL), m_bCloseOnDelete(FALSE) {}

// A constructor has no result to hand back, so the details Open puts into the local exception
// object are thrown on. The call runs CFile::Open even while a derived object is being built.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_pStream(NULL), m_bCloseOnDelete(FALSE)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Only a stream that Open itself obtained is closed here; one stored in m_pStream from outside
// stays open. Abort is used because it does not throw, which a destructor must not do.
CFile::~CFile()
{
    if (m_pStream != NULL && m_bCloseOnDelete)
        Abort();
}

// Without modeCreate a missing file is an error, even for writing. With modeCreate alone the file
// is emptied or created, and adding modeNoTruncate keeps what an existing file holds.
BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_bCloseOnDelete = FALSE;
    m_pStream = NULL;
    m_strFileName = lpszFileName;

    // The stream is always opened for update where writing is asked, so that reads, writes and
    // seeks mix as a Win32 handle allows.
    const bool write = (nOpenFlags & 3) != modeRead;
    FILE* f = NULL;
    // errno is cleared first, so that a nonzero value found after a failure belongs to this call
    // and not to an earlier one.
    errno = 0;
    if (lpszFileName == NULL) {
        errno = EINVAL;
    } else if (!(nOpenFlags & modeCreate)) {
        f = pathfileOpen(lpszFileName, write ? "r+b" : "rb");
    } else if (nOpenFlags & modeNoTruncate) {
        f = pathfileOpen(lpszFileName, "r+b");
        // "w+b" would empty an existing file, so it is tried only when no such file exists. A file
        // that exists but cannot be opened stays untouched and the call fails.
        if (f == NULL && !pathfileExists(lpszFileName))
            f = pathfileOpen(lpszFileName, "w+b");
    } else {
        f = pathfileOpen(lpszFileName, "w+b");
    }
    if (f == NULL) {
        if (pError != NULL) {
            // A failure that left errno at 0 still needs a cause, so it is reported as ENOENT.
            int err = errno != 0 ? errno : ENOENT;
            if (!(nOpenFlags & modeCreate) && !pathfileExists(lpszFileName))
                err = ENOENT;
            pError->m_lOsError = err;
            // Creating fails with ENOENT only where a folder of the path is missing.
            pError->m_cause = (nOpenFlags & modeCreate) && err == ENOENT
                                  ? CFileException::badPath
                                  : CFileException::ErrnoToException(err);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_pStream = f;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

CString CFile::GetFileName() const
{
    int slash = m_strFileName.ReverseFind('\\');
    int slash2 = m_strFileName.ReverseFind('/');
    // The later of the two separators wins, so "a\b/c.txt" gives "c.txt". With no separator both
    // searches answer -1, and Mid(0) returns the whole name.
    if (slash2 > slash)
        slash = slash2;
    return m_strFileName.Mid(slash + 1);
}

namespace
{
// The stream of an open file; a closed file is an invalid one.
FILE* streamOf(const CFile* file)
{
    if (file->m_pStream == NULL)
        AfxThrowFileException(CFileException::invalidFile, EBADF, file->m_strFileName);
    return file->m_pStream;
}
} // namespace

DWORD CFile::GetPosition() const
{
    long pos = std::ftell(streamOf(this));
    if (pos < 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return (DWORD)pos;
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    FILE* f = streamOf(this);
    if (std::fseek(f, lOff, whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return (LONG)std::ftell(f);
}

// Buffered output is flushed before the cut, since ftruncate works on the descriptor beneath the
// stream and bytes written out later could lengthen the file again. The position ends up at the
// new end, wherever it stood before.
void CFile::SetLength(DWORD dwNewLen)
{
    FILE* f = streamOf(this);
    if (std::fflush(f) != 0 || ftruncate(fileno(f), (off_t)dwNewLen) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    Seek((LONG)dwNewLen, begin);
}

// The position of the stream's end, the bytes it still buffers included; the position is kept.
// (A flush would not do on every C runtime: a Windows program's drops a read stream's buffer and
// moves its position to where the system's file stands.)
DWORD CFile::GetLength() const
{
    FILE* f = streamOf(this);
    const long pos = std::ftell(f);
    if (pos < 0 || std::fseek(f, 0, SEEK_END) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    const long end = std::ftell(f);
    if (end < 0 || std::fseek(f, pos, SEEK_SET) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return (DWORD)end;
}

// A position past the end gives 0; the plain unsigned subtraction would wrap round to a huge
// count.
DWORD CFile::GetBytesLeft() const
{
    DWORD len = GetLength();
    DWORD pos = GetPosition();
    return pos < len ? len - pos : 0;
}

// Reaching the end of the file is no error: the count returned is then smaller than asked, or 0.
// Only a short read with the stream's error flag set throws.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    FILE* f = streamOf(this);
    // A read after a write needs a positioning call between them on a C stream.
    std::fseek(f, 0, SEEK_CUR);
    size_t n = std::fread(lpBuf, 1, nCount, f);
    if (n < nCount && std::ferror(f))
        CFileException::ThrowErrno(errno, m_strFileName);
    return (UINT)n;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    FILE* f = streamOf(this);
    // This positioning call moves nothing, but C requires one when a stream switches from reading
    // to writing.
    std::fseek(f, 0, SEEK_CUR);
    if (std::fwrite(lpBuf, 1, nCount, f) != nCount) {
        // errno is saved before any other library call can change it. The error flag is then
        // cleared, because Read tests that flag after a short read and would report this old
        // failure at the end of the file.
        int err = errno;
        std::clearerr(f);
        if (err == ENOSPC || err == 0)
            AfxThrowFileException(CFileException::diskFull, err, m_strFileName);
        CFileException::ThrowErrno(err, m_strFileName);
    }
}

void CFile::Flush()
{
    if (m_pStream != NULL && std::fflush(m_pStream) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

// The object is reset before anything is thrown, so it counts as closed even when closing failed.
// The name is copied first because the exception needs it after m_strFileName has been emptied.
void CFile::Close()
{
    int err = 0;
    errno = 0;
    if (m_pStream != NULL && pathfileClose(m_pStream) != 0)
        err = errno != 0 ? errno : EIO;
    CString name = m_strFileName;
    m_pStream = NULL;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (err != 0)
        CFileException::ThrowErrno(err, name);
}

// Unlike Close, this drops the result of closing the stream, so a failed last write goes
// unreported. Calling it with no open file is harmless.
void CFile::Abort()
{
    if (m_pStream != NULL)
        std::fclose(m_pStream);
    m_pStream = NULL;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // The call may fail without setting errno; clearing it first lets the fallback EIO stand in
    // for a missing code.
    errno = 0;
    if (pathfileRename(lpszOldName, lpszNewName) != 0)
        CFileException::ThrowErrno(errno != 0 ? errno : EIO, lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName)
{
    errno = 0;
    if (pathfileRemove(lpszFileName) != 0)
        CFileException::ThrowErrno(errno != 0 ? errno : ENOENT, lpszFileName);
}

// ---- CStdioFile ----

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_bText(TRUE)
{
    // The base is built with its default constructor and the file opened here, because a virtual
    // call made from CFile's constructor would not reach CStdioFile::Open and m_bText would not
    // follow the flags.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_bText = !(nOpenFlags & typeBinary);
    return CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pError);
}

void CStdioFile::WriteString(LPCSTR lpsz)
{
    if (!m_bText) {
        Write(lpsz, (UINT)std::strlen(lpsz));
        return;
    }
    // Each round writes the text up to a line feed and then CR LF: "a\nb" goes out as "a", CR LF,
    // "b". An empty line gives a Write of 0 bytes, which returns at once.
    for (LPCSTR p = lpsz; *p != '\0';) {
        LPCSTR brk = std::strchr(p, '\n');
        UINT n = brk != NULL ? (UINT)(brk - p) : (UINT)std::strlen(p);
        Write(p, n);
        if (brk == NULL)
            break;
        Write("\r\n", 2);
        p = brk + 1;
    }
}

// The text is read byte by byte, so the position stops right behind the line. CR LF takes one
// place in the buffer: "ab\r\ncd" gives "ab\n" and leaves the position at "c". With nMax 1 there
// is no room for a character, so the answer is null as at the end of the file.
LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax)
{
    if (nMax == 0)
        return NULL;
    UINT n = 0;
    char ch;
    while (n + 1 < nMax && Read(&ch, 1) == 1) {
        if (m_bText && ch == '\r') {
            char next;
            if (Read(&next, 1) == 1) {
                if (next == '\n')
                    ch = '\n';
                else
                    Seek(-1, current);
            }
        }
        lpsz[n++] = ch;
        if (ch == '\n')
            break;
    }
    lpsz[n] = '\0';
    return n > 0 ? lpsz : NULL;
}

// Long lines are gathered in pieces of up to 255 characters: a line of 300 takes two rounds, and
// only the second ends in a line break. bAny tells an empty line, which gives TRUE and an empty
// string, from the end of the file.
BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    char buffer[256];
    BOOL bAny = FALSE;
    while (ReadString(buffer, sizeof buffer) != NULL) {
        bAny = TRUE;
        size_t n = std::strlen(buffer);
        if (n > 0 && buffer[n - 1] == '\n') {
            buffer[n - 1] = '\0';
            rString += buffer;
            break;
        }
        rString += buffer;
    }
    return bAny;
}

CString AfxFileDialogFilter(LPCSTR lpszFilter)
{
    CString filter(lpszFilter != NULL ? lpszFilter : "");
    int n = filter.GetLength();
    // Missing closing bars are added, so that a filter "a|b" ends as "a|b||" does.
    int bars = 0;
    while (bars < 2 && bars < n && filter[n - 1 - bars] == '|')
        bars++;
    if (n > 0)
        for (; bars < 2; bars++)
            filter += '|';
    // The bars are replaced in the raw buffer because the NULs end up inside the string. "a|b"
    // first becomes "a|b||", 5 characters, and is released with length 4: a, NUL, b, NUL, followed
    // by the terminator as second closing NUL.
    LPSTR p = filter.GetBuffer(filter.GetLength());
    for (int i = 0; i < filter.GetLength(); i++)
        if (p[i] == '|')
            p[i] = '\0';
    filter.ReleaseBuffer(filter.GetLength() - 1); // the last NUL is the string's own end
    return filter;
}

// ---- CMemFile ----

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL),
      m_bAutoDelete(TRUE)
{
}

// A fixed-size buffer counts as a file already full of data, so its length is the buffer size. A
// growable one starts with length 0 and lends only its capacity.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(nBufferSize),
      m_nFileSize(nGrowBytes == 0 ? nBufferSize : 0), m_lpBuffer(lpBuffer), m_bAutoDelete(FALSE)
{
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer != NULL)
        Close();
}

// Closing first frees memory the file owned, and must come before m_bAutoDelete is overwritten, as
// that flag decides whether to free.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Close();
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

// The ownership flag and the grow step stay as they were, so a file that owned its memory can be
// written again and allocates afresh. The result is null if nothing was ever allocated.
BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = NULL;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return p;
}

// Makes the capacity at least dwNewLen and leaves length and position alone. A caller's fixed
// buffer cannot grow and reports a full disk; a caller's growable buffer is copied into new memory
// and not freed; owned memory is reallocated in whole steps.
void CMemFile::GrowFile(DWORD dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (!m_bAutoDelete && m_nGrowBytes == 0)
        AfxThrowFileException(CFileException::diskFull);
    if (!m_bAutoDelete) {
        // A caller's growable buffer: from now on the memory is ours.
        BYTE* p = (BYTE*)std::malloc(dwNewLen);
        if (p == NULL)
            AfxThrowMemoryException();
        if (m_nFileSize > 0)
            std::memcpy(p, m_lpBuffer, m_nFileSize);
        m_lpBuffer = p;
        m_nBufferSize = dwNewLen;
        m_bAutoDelete = TRUE;
        return;
    }
    DWORD grow = m_nGrowBytes != 0 ? m_nGrowBytes : 1024;
    // Counting in 64 bits keeps the sum from wrapping. From 0 with a step of 1024, a need of 1500
    // gives 2048; if the rounded size passes 32 bits, the exact length is taken.
    unsigned long long n = m_nBufferSize;
    while (n < dwNewLen)
        n += grow;
    if (n > 0xFFFFFFFFull)
        n = dwNewLen;
    // The result goes to a separate pointer, since a failed realloc leaves the old block valid and
    // m_lpBuffer must still own it.
    BYTE* p = (BYTE*)std::realloc(m_lpBuffer, (size_t)n);
    if (p == NULL)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = (DWORD)n;
}

// A target before the start throws and leaves the position unchanged. A target past the end is
// accepted without growing anything; the gap is dealt with by the next Write.
LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    long long pos;
    if (nFrom == begin)
        pos = lOff;
    else if (nFrom == current)
        pos = (long long)m_nPosition + lOff;
    else
        pos = (long long)m_nFileSize + lOff;
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = (DWORD)pos;
    return (LONG)m_nPosition;
}

void CMemFile::SetLength(DWORD dwNewLen)
{
    if (dwNewLen > m_nBufferSize)
        GrowFile(dwNewLen);
    // Shrinking keeps the memory but pulls the position back, so that it does not stand past the
    // new end.
    if (dwNewLen < m_nPosition)
        m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    UINT nRead = m_nFileSize - m_nPosition;
    if (nCount < nRead)
        nRead = nCount;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // The end is computed in 64 bits, so a write that would pass the 32-bit limit is refused
    // before anything changes.
    unsigned long long end = (unsigned long long)m_nPosition + nCount;
    if (end > 0xFFFFFFFFull)
        AfxThrowFileException(CFileException::diskFull);
    if (end > m_nBufferSize)
        GrowFile((DWORD)end);
    // Growing has to come first, because the gap lies in memory that may only just exist. With
    // length 10 and position 14, bytes 10 to 13 are cleared, and a write of 2 bytes then makes the
    // length 16.
    if (m_nPosition > m_nFileSize) // after a seek past the end: the gap reads as zeros
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = (DWORD)end;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

// Only owned memory is freed; a caller's buffer is just let go. Setting the flag back to TRUE
// turns the object into an empty file that allocates its own memory on the next write.
void CMemFile::Close()
{
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = NULL;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
}
