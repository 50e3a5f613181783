#include "platform/mfc/afxexception.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

namespace
{
BOOL copyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError)
{
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    std::snprintf(lpszError, nMaxError, "%s", text);
    return TRUE;
}
} // namespace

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

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_CANNOT_MAKE:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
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
