/*
 * Builds a common property sheet from page objects and runs it as a modal dialog. Each
 * CPropertyPage prepares a PROPSHEETPAGEA that carries its own address, by which
 * AfxPropPageDlgProc later ties the page's window to the object. DoModal copies these structures,
 * creates the sheet modeless and runs the library's modal loop, which ContinueModal ends once the
 * sheet has no current page. OnCommand notes the button pressed, and each page turns PSN_
 * notifications into virtual calls. sheetBeingCreated leads the creation callback to its sheet and
 * is set only around PropertySheetA.
 */
#include "platform/mfc/propsheet.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace
{
// The sheet whose window the common sheet is creating (one at a time, on the one UI thread).
CPropertySheet* sheetBeingCreated = NULL;

// PSCB_INITIALIZED arrives while PropertySheetA is still running, so the sheet object receives
// messages before DoModal has the handle.
int CALLBACK sheetCallback(HWND hWnd, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED && sheetBeingCreated != NULL && sheetBeingCreated->m_hWnd == NULL)
        sheetBeingCreated->SubclassWindow(hWnd);
    return 0;
}

HINSTANCE resourceModule()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    return hInst != NULL ? hInst : AfxGetInstanceHandle();
}
} // namespace

// The page's dialog procedure: the page object takes the window as the dialog starts, so that its
// message map and WindowProc see every later message.
INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // FALSE leaves the message to the default dialog handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    // WM_INITDIALOG brings a page its PROPSHEETPAGEA, whose lParam is the this pointer stored by
    // the constructor.
    CPropertyPage* pPage = (CPropertyPage*)((PROPSHEETPAGEA*)lParam)->lParam;
    if (pPage == NULL || pPage->m_hWnd != NULL)
        return TRUE;
    pPage->SubclassWindow(hWnd);
    return pPage->OnInitDialog();
}

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    std::memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_DEFAULT;
    m_psp.pszTemplate = MAKEINTRESOURCEA(nIDTemplate);
    m_psp.pfnDlgProc = AfxPropPageDlgProc;
    // The page is found again by this address, so the object must not move or go away while a
    // sheet can still create its window.
    m_psp.lParam = (LPARAM)this;
    if (nIDCaption != 0) {
        m_strCaption = AfxLoadString(nIDCaption);
        // Only the flag is set here; AddPage and DoModal point pszTitle at m_strCaption in their
        // copies.
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

CPropertyPage::~CPropertyPage()
{
    // The sheet destroys the page windows.
    if (m_hWnd != NULL)
        Detach();
}

// An override that returns FALSE keeps the sheet open, as OnNotify then answers
// PSNRET_INVALID_NOCHANGEPAGE.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::CancelToClose() const
{
    ::SendMessageA(::GetParent(m_hWnd), PSM_CANCELTOCLOSE, 0, 0);
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    ::SendMessageA(::GetParent(m_hWnd), bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // The sheet reads a page's answer from DWLP_MSGRESULT; the TRUE returned below only says that
    // the notification was handled.
    LRESULT result;
    switch (pNMHDR->code) {
    case PSN_SETACTIVE:
        // -1 refuses the activation and sends the sheet on to another page.
        result = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // A nonzero answer keeps the page active, hence the negation: OnKillActive returning FALSE
        // gives 1.
        result = !OnKillActive();
        break;
    case PSN_APPLY:
        result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnCancel();
        result = 0;
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    *pResult = result;
    return TRUE;
}

// ---- CPropertySheet ----

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet()
{
    commonConstruct(NULL, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    commonConstruct(pParentWnd, iSelectPage);
    m_strCaption = AfxLoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    commonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption;
}

void CPropertySheet::commonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    std::memset(&m_psh, 0, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
    m_bStacked = TRUE;
}

CPropertySheet::~CPropertySheet()
{
    // The tab window belongs to the common sheet and goes with it, so the wrapper lets go of it
    // first.
    if (m_tabCtrl.m_hWnd != NULL)
        m_tabCtrl.Detach();
    if (m_hWnd != NULL)
        DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_pages.Add(pPage);
    // Without a window the array entry is enough, since DoModal builds its list from m_pages; a
    // sheet already showing must be told as well.
    if (m_hWnd != NULL) {
        PROPSHEETPAGEA psp = pPage->m_psp;
        psp.hInstance = resourceModule();
        psp.pszTitle = pPage->m_strCaption;
        HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
        ::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, (LPARAM)hPage);
    }
}

void CPropertySheet::RemovePage(int nPage)
{
    if (m_hWnd != NULL)
        ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, nPage, 0);
    m_pages.RemoveAt(nPage);
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < m_pages.GetSize(); i++)
        if (m_pages[i] == pPage)
            return i;
    return -1;
}

int CPropertySheet::GetActiveIndex() const
{
    if (m_hWnd == NULL)
        return (int)m_psh.nStartPage;
    HWND hPage = (HWND)::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
    // A page never shown has no window. Without the null test it would match when the sheet
    // reports no current page.
    for (int i = 0; i < m_pages.GetSize(); i++)
        if (m_pages[i]->m_hWnd != NULL && m_pages[i]->m_hWnd == hPage)
            return i;
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    int n = GetActiveIndex();
    return n >= 0 && n < m_pages.GetSize() ? m_pages[n] : NULL;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    // Before the sheet exists the index is only remembered as the start page, without a range
    // check.
    if (m_hWnd == NULL) {
        m_psh.nStartPage = nPage;
        return TRUE;
    }
    return (BOOL)::SendMessageA(m_hWnd, PSM_SETCURSEL, nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    int n = GetPageIndex(pPage);
    return n >= 0 && SetActivePage(n);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    return m_tabCtrl.m_hWnd != NULL ? (CTabCtrl*)&m_tabCtrl : NULL;
}

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText;
    if (m_hWnd != NULL)
        ::SendMessageA(m_hWnd, PSM_SETTITLEA, nStyle, (LPARAM)lpszText);
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    // A sheet that already has its window cannot be run again; -1 tells the caller so.
    if (m_hWnd != NULL)
        return -1;
    HWND hWndOwner = AfxModalOwner(m_pParentWnd);
    // Module and title are filled into copies, which leaves each page's m_psp as the caller set
    // it.
    std::vector<PROPSHEETPAGEA> pages;
    for (int i = 0; i < m_pages.GetSize(); i++) {
        PROPSHEETPAGEA psp = m_pages[i]->m_psp;
        psp.hInstance = resourceModule();
        psp.pszTitle = m_pages[i]->m_strCaption;
        pages.push_back(psp);
    }
    PROPSHEETHEADERA psh = m_psh;
    // PSH_MODELESS makes PropertySheetA return the window at once, so that this library's loop
    // handles the messages instead of the system's.
    psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    psh.hwndParent = hWndOwner;
    psh.hInstance = resourceModule();
    psh.pszCaption = m_strCaption;
    psh.nPages = (UINT)pages.size();
    psh.ppsp = pages.empty() ? NULL : pages.data();
    psh.pfnCallback = sheetCallback;

    // An owner that was already disabled is left alone here and stays disabled afterwards.
    BOOL bEnableOwner = hWndOwner != NULL && ::IsWindowEnabled(hWndOwner);
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, FALSE);
    sheetBeingCreated = this;
    HWND hWnd = (HWND)::PropertySheetA(&psh);
    sheetBeingCreated = NULL;
    // Takes the window over here if the callback has not done so.
    if (hWnd != NULL && hWnd != (HWND)-1 && m_hWnd == NULL)
        SubclassWindow(hWnd);
    // This is the result unless a button or EndDialog sets another, also when no window could be
    // created.
    m_nModalResult = IDCANCEL;
    if (m_hWnd != NULL) {
        HWND hTab = (HWND)::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0);
        if (hTab != NULL) {
            m_tabCtrl.Attach(hTab);
            if (!m_bStacked)
                ::SetWindowLongA(hTab, GWL_STYLE, ::GetWindowLongA(hTab, GWL_STYLE) & ~TCS_MULTILINE);
        }
        OnInitDialog();
        // OnInitDialog may already have destroyed the sheet, and then there is nothing to run.
        if (::IsWindow(hWnd))
            RunModalLoop(MLF_SHOWONIDLE);
    }
    // The owner is enabled before the sheet's window goes; otherwise Windows would pass the
    // activation to some other window.
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    if (hWnd != NULL && ::IsWindow(hWnd)) {
        if (hWndOwner != NULL && ::GetActiveWindow() == hWnd)
            ::SetActiveWindow(hWndOwner);
        if (m_tabCtrl.m_hWnd != NULL)
            m_tabCtrl.Detach();
        DestroyWindow();
    }
    // The page windows went with the sheet's.
    for (int i = 0; i < m_pages.GetSize(); i++)
        if (m_pages[i]->m_hWnd != NULL)
            m_pages[i]->Detach();
    return m_nModalResult;
}

void CPropertySheet::EndDialog(int nEndID)
{
    EndModalLoop(nEndID);
}

BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal())
        return FALSE;
    // The common sheet has no page left to show once OK or Cancel has done its work.
    if (::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) {
        // The result is the button that OnCommand noted.
        EndModalLoop(m_nModalResult);
        return FALSE;
    }
    return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    // The button is noted before the base class passes the click on. If a page then refuses to
    // apply, the sheet keeps its current page, so ContinueModal goes on and a later button
    // replaces the value.
    if (HIWORD(wParam) == BN_CLICKED && (nID == IDOK || nID == IDCANCEL))
        m_nModalResult = (int)nID;
    return CWnd::OnCommand(wParam, lParam);
}
