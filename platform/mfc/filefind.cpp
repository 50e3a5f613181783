/*
 * Walks a directory search while reading one entry ahead. FindFile stores the first match in
 * m_next; FindNextFile moves it to m_found and reads the following one, so its result tells
 * whether another entry follows. A caller therefore calls FindNextFile once before reading an
 * entry, and still handles the current entry after a FALSE that ends the search.
 */
#include "platform/mfc/filefind.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() : m_hContext(INVALID_HANDLE_VALUE), m_bHaveFound(FALSE), m_bHaveNext(FALSE)
{
    std::memset(&m_found, 0, sizeof m_found);
    std::memset(&m_next, 0, sizeof m_next);
}

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    if (m_hContext != INVALID_HANDLE_VALUE)
        ::FindClose(m_hContext);
    m_hContext = INVALID_HANDLE_VALUE;
    m_bHaveFound = m_bHaveNext = FALSE;
}

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD)
{
    Close();
    CString name = pstrName != NULL ? pstrName : "*.*";
    int slash = name.ReverseFind('\\');
    int slash2 = name.ReverseFind('/');
    if (slash2 > slash)
        slash = slash2;
    // With no separator, a drive colon ends the root: "C:*.clr" gives slash 1 and the root "C:".
    if (slash < 0 && name.GetLength() >= 2 && name[1] == ':')
        slash = 1;
    m_strRoot = name.Left(slash + 1);
    m_hContext = ::FindFirstFileA(name, &m_next);
    m_bHaveNext = m_hContext != INVALID_HANDLE_VALUE;
    return m_bHaveNext;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_bHaveNext)
        return FALSE;
    m_found = m_next;
    m_bHaveFound = TRUE;
    m_bHaveNext = ::FindNextFileA(m_hContext, &m_next);
    return m_bHaveNext;
}

CString CFileFind::GetFileName() const
{
    return m_bHaveFound ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    return m_bHaveFound ? m_strRoot + m_found.cFileName : CString();
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot at position 0 does not count, so ".clr" keeps its whole name instead of getting an
    // empty title.
    return dot > 0 ? name.Left(dot) : name;
}

DWORD CFileFind::GetLength() const
{
    return m_bHaveFound ? m_found.nFileSizeLow : 0;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    return m_bHaveFound && (m_found.dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const
{
    return m_bHaveFound && IsDirectory() &&
           (std::strcmp(m_found.cFileName, ".") == 0 || std::strcmp(m_found.cFileName, "..") == 0);
}
