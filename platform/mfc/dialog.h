// Dialogs from templates of the resource module, and data exchange with their controls.
#ifndef ZUVO_MFC_DIALOG_H
#define ZUVO_MFC_DIALOG_H

#include "platform/mfc/winapp.h"

// Thrown (as a pointer) when a data exchange fails validation; the user has already been told.
class CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)
};

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    void Fail(); // focuses the last control and throws CUserException
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl;
};

void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    ~CDialog() override;

    // Modeless: the dialog stays until DestroyWindow.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    // Modal: the dialog is made modeless with its owner disabled and runs RunModalLoop; returns
    // the EndDialog result, or -1 when the template is missing or a WM_QUIT ended the loop.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog(); // loads the controls (UpdateData(FALSE)); TRUE: focus to the first control
    virtual void OnOK();         // saves the controls (UpdateData(TRUE)) and ends with IDOK
    virtual void OnCancel();     // ends with IDCANCEL
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override {}

    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0); }
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    LPCSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;
    BOOL m_bModal;

    DECLARE_MESSAGE_MAP()

protected:
    LPCDLGTEMPLATEA loadTemplate(LPCSTR lpszTemplateName) const;
};

// Makes a dialog's message reach its object before the window procedure runs WM_INITDIALOG.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The top-level window that a modal window of pParentWnd is owned by (and disables while it runs):
// the root of the parent, or of the main window without one; null without either.
HWND AfxModalOwner(CWnd* pParentWnd);
// From now on every top-level dialog box of the calling thread, the class library's and the plain
// ones alike, opens centred on its owner unless it placed itself while it was set up, and wholly
// on the screen's work area. The program calls it once at start.
void AfxPlaceDialogs();

#endif
