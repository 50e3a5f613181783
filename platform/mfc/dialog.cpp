// Dialogs and data exchange.
#include "platform/mfc/afxwin.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace
{
bool isTopLevelDialog(HWND hWnd)
{
    char name[16] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    return strcmp(name, "#32770") == 0 && !(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD);
}

// A dialog that did not move itself while it was set up is centred on its owner (on the work area
// without one); every dialog is then kept wholly on the work area.
void placeDialog(HWND hWnd, const RECT& before)
{
    RECT now;
    ::GetWindowRect(hWnd, &now);
    int width = now.right - now.left, height = now.bottom - now.top;
    RECT area;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    int x = now.left, y = now.top;
    if (now.left == before.left && now.top == before.top) {
        RECT centre = area;
        HWND owner = ::GetWindow(hWnd, GW_OWNER);
        if (owner != NULL && ::IsWindowVisible(owner) && !::IsIconic(owner))
            ::GetWindowRect(owner, &centre);
        x = (centre.left + centre.right - width) / 2;
        y = (centre.top + centre.bottom - height) / 2;
    }
    if (x + width > area.right)
        x = area.right - width;
    if (x < area.left)
        x = area.left;
    if (y + height > area.bottom)
        y = area.bottom - height;
    if (y < area.top)
        y = area.top;
    if (x != now.left || y != now.top)
        ::SetWindowPos(hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each dialog being set up is subclassed from its creation until its WM_INITDIALOG has run: the
// window procedure it had before, by window (dialogs being set up are few, one or two at a time).
struct Setup {
    HWND hWnd;
    WNDPROC before;
};
std::vector<Setup> setups;

LRESULT CALLBACK placingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    size_t i = 0;
    while (i < setups.size() && setups[i].hWnd != hWnd)
        i++;
    if (i == setups.size())
        return ::DefDlgProcA(hWnd, message, wParam, lParam);
    WNDPROC before = setups[i].before;
    if (message != WM_INITDIALOG && message != WM_NCDESTROY)
        return ::CallWindowProcA(before, hWnd, message, wParam, lParam);
    // Done with this dialog: its own procedure back when nobody subclassed it since.
    setups.erase(setups.begin() + (ptrdiff_t)i);
    if ((WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == placingProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)before);
    else
        setups.push_back({hWnd, before}); // still in the chain: passes every message on
    if (message == WM_NCDESTROY)
        return ::CallWindowProcA(before, hWnd, message, wParam, lParam);
    RECT initPlace;
    ::GetWindowRect(hWnd, &initPlace);
    LRESULT result = ::CallWindowProcA(before, hWnd, message, wParam, lParam);
    if (::IsWindow(hWnd))
        placeDialog(hWnd, initPlace);
    return result;
}

// A creation hook rather than one on every message: a hook that sees each message makes each
// message cost several calls more, and the bars' updates send hundreds.
LRESULT CALLBACK dialogCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        HWND hWnd = (HWND)wParam;
        if (isTopLevelDialog(hWnd)) {
            WNDPROC before = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)placingProc);
            if (before != NULL && before != placingProc)
                setups.push_back({hWnd, before});
        }
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}
} // namespace

void AfxPlaceDialogs()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ::SetWindowsHookExA(WH_CBT, dialogCreation, NULL, ::GetCurrentThreadId());
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    if (message == WM_INITDIALOG) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
            return ((CDialog*)pWnd)->OnInitDialog();
        return TRUE;
    }
    return FALSE;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() : m_lpszTemplateName(NULL), m_nIDHelp(0), m_pParentWnd(NULL), m_bModal(FALSE) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd),
      m_bModal(FALSE)
{
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0), m_pParentWnd(pParentWnd), m_bModal(FALSE)
{
}

CDialog::~CDialog()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

LPCDLGTEMPLATEA CDialog::loadTemplate(LPCSTR lpszTemplateName) const
{
    HINSTANCE hInst = AfxGetResourceHandle();
    if (hInst == NULL)
        hInst = AfxGetInstanceHandle();
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, (LPCSTR)RT_DIALOG);
    if (hResource == NULL && hInst != AfxGetInstanceHandle()) {
        hInst = AfxGetInstanceHandle();
        hResource = ::FindResourceA(hInst, lpszTemplateName, (LPCSTR)RT_DIALOG);
    }
    if (hResource == NULL)
        return NULL;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    return hTemplate != NULL ? (LPCDLGTEMPLATEA)::LockResource(hTemplate) : NULL;
}

static HWND ownerOf(CWnd* pParentWnd)
{
    if (pParentWnd != NULL)
        return pParentWnd->m_hWnd;
    CWnd* pMain = AfxGetMainWnd();
    return pMain != NULL ? pMain->m_hWnd : NULL;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (m_nIDHelp == 0)
        m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (pParentWnd != NULL)
        m_pParentWnd = pParentWnd;
    LPCDLGTEMPLATEA lpTemplate = loadTemplate(lpszTemplateName);
    if (lpTemplate == NULL)
        return FALSE;
    m_bModal = FALSE;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), lpTemplate, ownerOf(m_pParentWnd),
                                             AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd == NULL) {
        if (m_hWnd != NULL)
            Detach();
        return FALSE;
    }
    return TRUE;
}

HWND AfxModalOwner(CWnd* pParentWnd)
{
    HWND hWndOwner = ownerOf(pParentWnd);
    return hWndOwner != NULL ? ::GetAncestor(hWndOwner, GA_ROOT) : NULL;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATEA lpTemplate = loadTemplate(m_lpszTemplateName);
    if (lpTemplate == NULL)
        return -1;
    HWND hWndOwner = AfxModalOwner(m_pParentWnd);
    BOOL bEnableOwner = hWndOwner != NULL && ::IsWindowEnabled(hWndOwner);
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, FALSE);
    m_bModal = TRUE;
    m_nModalResult = -1;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), lpTemplate, hWndOwner, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    // OnInitDialog may have ended the dialog already.
    if (hWnd != NULL && m_nModalResult == -1 && ::IsWindow(hWnd)) {
        DWORD dwFlags = MLF_SHOWONIDLE;
        if (::GetWindowLongA(hWnd, GWL_STYLE) & DS_NOIDLEMSG)
            dwFlags |= MLF_NOIDLEMSG;
        RunModalLoop(dwFlags);
    }
    // The owner comes back before the dialog goes, so that the activation returns to it.
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    if (hWnd != NULL && ::IsWindow(hWnd)) {
        if (hWndOwner != NULL && ::GetActiveWindow() == hWnd)
            ::SetActiveWindow(hWndOwner);
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        DestroyWindow();
    } else if (m_hWnd != NULL) {
        Detach();
    }
    m_bModal = FALSE;
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    if (m_bModal) {
        EndModalLoop(nResult);
        return;
    }
    m_nModalResult = nResult;
    ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Modeless dialogs get the keyboard interface of dialogs (Tab, Enter, Esc); the modal loop
    // gives it to modal ones after the walk.
    if (!m_bModal && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != NULL &&
        ::IsDialogMessageA(m_hWnd, pMsg))
        return TRUE;
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl != NULL)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Data exchange

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL),
      m_bEditLastControl(FALSE)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        return;
    if (m_hWndLastControl != NULL) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw new CUserException;
}

static CString controlText(HWND hWndCtrl)
{
    CString text;
    int nLen = ::GetWindowTextLengthA(hWndCtrl);
    ::GetWindowTextA(hWndCtrl, text.GetBufferSetLength(nLen), nLen + 1);
    text.ReleaseBuffer();
    return text;
}

// Integers: a number with optional sign and surrounding blanks, in range of the member's type.
static void textInteger(CDataExchange* pDX, int nIDC, long long& value, long long minValue,
                        long long maxValue, BOOL bUnsigned)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text = controlText(hWndCtrl);
        LPCSTR p = text;
        char* end = NULL;
        long long v = strtoll(p, &end, 10);
        while (end != NULL && (*end == ' ' || *end == '\t'))
            end++;
        if (end == p || end == NULL || *end != '\0' || v < minValue || v > maxValue) {
            AfxMessageBox(AFX_IDP_PARSE_INT);
            pDX->Fail();
        }
        value = v;
    } else {
        char buffer[32];
        snprintf(buffer, sizeof buffer, bUnsigned ? "%llu" : "%lld", value);
        ::SetWindowTextA(hWndCtrl, buffer);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    long long v = value;
    textInteger(pDX, nIDC, v, INT_MIN, INT_MAX, FALSE);
    value = (int)v;
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    long long v = value;
    textInteger(pDX, nIDC, v, 0, UINT_MAX, TRUE);
    value = (UINT)v;
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    long long v = value;
    textInteger(pDX, nIDC, v, INT_MIN, INT_MAX, FALSE);
    value = (long)v;
}

void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    long long v = value;
    textInteger(pDX, nIDC, v, 0, 255, TRUE);
    value = (BYTE)v;
}

static void textReal(CDataExchange* pDX, int nIDC, double& value, int nDigits)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text = controlText(hWndCtrl);
        LPCSTR p = text;
        char* end = NULL;
        double v = strtod(p, &end);
        while (end != NULL && (*end == ' ' || *end == '\t'))
            end++;
        if (end == p || end == NULL || *end != '\0' || v != v) {
            AfxMessageBox(AFX_IDP_PARSE_REAL);
            pDX->Fail();
        }
        value = v;
    } else {
        char buffer[64];
        snprintf(buffer, sizeof buffer, "%.*g", nDigits, value);
        ::SetWindowTextA(hWndCtrl, buffer);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    double v = value;
    textReal(pDX, nIDC, v, 6);
    value = (float)v;
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    textReal(pDX, nIDC, value, 15);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = controlText(hWndCtrl);
    else
        ::SetWindowTextA(hWndCtrl, value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0);
    else
        ::SendMessageA(hWndCtrl, BM_SETCHECK, (WPARAM)(value >= 0 && value <= 2 ? value : 0), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // The group starts at nIDC and runs over the following radio buttons up to the next group.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    do {
        if (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessageA(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            iButton++;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != NULL && !(::GetWindowLongA(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = controlText(hWndCtrl);
    } else {
        if (::SendMessageA(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)value) == CB_ERR)
            ::SetWindowTextA(hWndCtrl, value);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd == NULL) {
        HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
        if (hWndCtrl != NULL)
            rControl.SubclassWindow(hWndCtrl);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char lo[16], hi[16];
    snprintf(lo, sizeof lo, "%d", minVal);
    snprintf(hi, sizeof hi, "%d", maxVal);
    CString prompt;
    AfxFormatString2(prompt, AFX_IDP_PARSE_INT_RANGE, lo, hi);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char lo[32], hi[32];
    snprintf(lo, sizeof lo, "%g", minVal);
    snprintf(hi, sizeof hi, "%g", maxVal);
    CString prompt;
    AfxFormatString2(prompt, AFX_IDP_PARSE_REAL_RANGE, lo, hi);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_REAL_RANGE);
    pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        char n[16];
        snprintf(n, sizeof n, "%d", nChars);
        CString prompt;
        AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, n);
        AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        pDX->Fail();
    } else if (!pDX->m_bSaveAndValidate && pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, nChars, 0);
    }
}
