/*
 * Runs the open and save prompts and splits the chosen path into its parts. The constructor fills
 * m_ofn and the path buffer, DoModal passes their contents to the prompt and writes an accepted
 * path back into the same buffer, and the name getters cut their results out of that buffer afresh
 * at each call.
 */
#include "platform/mfc/filedlg.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CDialog((UINT)0, pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_strFilter(lpszFilter),
      m_strDefExt(lpszDefExt)
{
    std::memset(&m_ofn, 0, sizeof m_ofn);
    std::memset(m_szFileName, 0, sizeof m_szFileName);
    if (lpszFileName != NULL)
        lstrcpynA(m_szFileName, lpszFileName, sizeof m_szFileName);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    // Points into m_strDefExt rather than at the caller's string, which may be gone by the time of
    // DoModal.
    m_ofn.lpstrDefExt = lpszDefExt != NULL ? (LPCSTR)m_strDefExt : NULL;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal()
{
    CString name = m_szFileName;
    LPCSTR filter = m_strFilter.IsEmpty() ? NULL : (LPCSTR)m_strFilter;
    BOOL bChosen;
    if (AfxGetApp() != NULL) {
        bChosen = AfxGetApp()->DoPromptFileName(name, 0, m_ofn.Flags, m_bOpenFileDialog, NULL, filter,
                                                m_ofn.lpstrInitialDir, m_ofn.lpstrDefExt, m_ofn.lpstrTitle);
    } else {
        CDocManager manager;
        bChosen = manager.DoPromptFileName(name, 0, m_ofn.Flags, m_bOpenFileDialog, NULL, filter,
                                           m_ofn.lpstrInitialDir, m_ofn.lpstrDefExt, m_ofn.lpstrTitle);
    }
    // Cancelling leaves m_szFileName as it was, so GetPathName still gives the proposed name.
    if (!bChosen)
        return IDCANCEL;
    lstrcpynA(m_szFileName, name, sizeof m_szFileName);
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    LPCSTR name = m_szFileName;
    // Each separator moves the start past itself: "C:\pads\rose.clr" ends at "rose.clr", and a
    // path ending in a separator gives an empty name.
    for (LPCSTR p = m_szFileName; *p != '\0'; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}
