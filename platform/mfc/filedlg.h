// CFileDialog: the open and save dialogs. DoModal asks the application's file prompt
// (CWinApp::DoPromptFileName) with the dialog's filter, flags, initial folder, default extension
// and title, so that a test application answers it; by default the common dialog runs.
#ifndef ZUVO_MFC_FILEDLG_H
#define ZUVO_MFC_FILEDLG_H

#include "platform/mfc/afxwin.h"

#include <commdlg.h>

class CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter in the class library's form: "name|pattern|name|pattern||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = NULL, LPCSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL);

    // The caller may set lpstrTitle, lpstrInitialDir and Flags before DoModal.
    OPENFILENAMEA m_ofn;

    // IDOK with a chosen path, else IDCANCEL.
    INT_PTR DoModal() override;
    CString GetPathName() const { return m_szFileName; }
    CString GetFileName() const;  // "rose.clr"
    CString GetFileExt() const;   // "clr"
    CString GetFileTitle() const; // "rose": the name up to its last '.'

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    char m_szFileName[MAX_PATH];
};

#endif
