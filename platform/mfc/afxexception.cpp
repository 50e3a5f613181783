/*
 * Builds, throws and describes the library's exceptions. A failure enters through one of the throw
 * helpers, which puts a cause code and, for archives and files, a name into a new heap object. A
 * handler later calls GetErrorMessage, which uses the cause as an index into a table of sentences
 * and fills in the name. C library errors take one step more: ThrowErrno first translates the
 * errno into a file cause.
 */
#include "platform/mfc/afxexception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

namespace
{
// The text goes through "%s", so a percent sign in a file name is copied as it stands. A message
// too long for the buffer is cut to nMaxError - 1 characters plus the terminator, and the answer
// is still TRUE.
BOOL copyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError)
{
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    std::snprintf(lpszError, nMaxError, "%s", text);
    return TRUE;
}
} // namespace

// The fallback for classes without a text of their own, such as CMemoryException: the buffer
// becomes an empty string, so a caller that ignores FALSE still reads a terminated one.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError > 0)
        *lpszError = 0;
    return FALSE;
}

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // Indexed by the cause enum, so both must keep the same order: badIndex is 5 and picks "%s has
    // an invalid object reference." An entry may hold at most one %s, as only the name is passed.
    static const char* const texts[] = {"No error.",
                                        "An unexpected error occurred while reading or writing %s.",
                                        "Tried to write to %s, which is open for reading only.",
                                        "Reached the end of %s unexpectedly.",
                                        "Tried to read from %s, which is open for writing only.",
                                        "%s has an invalid object reference.",
                                        "%s contains an unexpected object class.",
                                        "%s contains an object of an unsupported version."};
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // m_cause is public and stored unchecked, so a value outside the table, such as -1 or 8, is
    // read as generic. badSchema has to stay the last enumerator for this bound to hold.
    int cause = (m_cause >= 0 && m_cause <= badSchema) ? m_cause : generic;
    char text[512];
    std::snprintf(text, sizeof(text), texts[cause],
                  m_strFileName.IsEmpty() ? "an archive" : (LPCSTR)m_strFileName);
    return copyMessage(text, lpszError, nMaxError);
}

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // Same order as the enum, from none (0) to endOfFile (14). Entries without %s, such as
    // directoryFull (8), simply leave the name unused.
    static const char* const texts[] = {"No error.",
                                        "An unexpected error occurred while accessing %s.",
                                        "%s was not found.",
                                        "%s contains an invalid path.",
                                        "%s could not be opened because there are too many open files.",
                                        "Access to %s was denied.",
                                        "An unsupported operation was attempted on %s.",
                                        "%s is the current directory and cannot be removed.",
                                        "The directory is full.",
                                        "Seek failed on %s.",
                                        "A hardware I/O error was reported while accessing %s.",
                                        "A sharing violation occurred while accessing %s.",
                                        "A locking violation occurred while accessing %s.",
                                        "The disk is full while accessing %s.",
                                        "An attempt was made to access %s past its end."};
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : generic;
    char text[512];
    std::snprintf(text, sizeof(text), texts[cause],
                  m_strFileName.IsEmpty() ? "an unnamed file" : (LPCSTR)m_strFileName);
    return copyMessage(text, lpszError, nMaxError);
}

// Several errno values share a cause, so the result can't be turned back into the errno.
int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return removeCurrentDir;
    case ENOSPC:
    case EFBIG:
        return diskFull;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case EAGAIN:
        return sharingViolation;
    case EDEADLK:
        return lockViolation;
    default:
        return generic;
    }
}

void CFileException::ThrowErrno(int nErrno, LPCSTR lpszFileName)
{
    // Zero returns normally, so code after the call runs only when there was no error. ENOENT
    // throws with cause fileNotFound and ENOENT itself in m_lOsError.
    if (nErrno != 0)
        AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    // The thrown pointer has the derived type, so a CFileException* handler must stand before a
    // CException* one to be reached.
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException();
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}
