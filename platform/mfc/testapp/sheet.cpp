// The property sheet of the test application.
#include "platform/mfc/testapp/sheet.h"

// Counts what each page receives, puts a combo box beside OK, and on OK copies the pages' control
// values into their members before the sheet closes.
BOOL CTestPage::OnInitDialog()
{
    m_inits++;
    return CPropertyPage::OnInitDialog();
}

void CTestPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PAGE_VALUE, m_value);
}

LRESULT CTestPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP)
        m_appMessages++;
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CTestSheet, CPropertySheet)
ON_COMMAND(IDOK, OnOK)
END_MESSAGE_MAP()

BOOL CTestSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    // On OK's row, from the tab control's left edge, one and a half buttons wide.
    CRect rectTab, rectOk;
    GetTabControl()->GetWindowRect(&rectTab);
    ScreenToClient(&rectTab);
    GetDlgItem(IDOK)->GetWindowRect(&rectOk);
    ScreenToClient(&rectOk);
    // The height of 100 includes the drop-down list. With the tab control at x 10 and OK 80 wide,
    // the box runs from 10 to 130.
    m_combo.Create(CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_CHILD | WS_VISIBLE,
                   CRect(rectTab.left, rectOk.top, rectTab.left + rectOk.Width() * 3 / 2, rectOk.top + 100),
                   this, IDC_SHEET_COMBO);
    m_combo.SetFont(GetFont());
    m_combo.AddString("Standard");
    m_combo.SetCurSel(0);
    return TRUE;
}

void CTestSheet::OnOK()
{
    m_okHandled++;
    // A page without a window has no controls to read, so it is skipped and keeps its m_value.
    for (int i = 0; i < GetPageCount(); i++)
        if (GetPage(i)->m_hWnd != NULL)
            GetPage(i)->UpdateData(TRUE);
    EndDialog(IDOK);
}
