// The property sheet of the test application: pages of one value each, and a sheet that puts a
// combo box beside OK when it comes up and takes every page's value on OK.
#ifndef ZUVO_MFC_TESTAPP_SHEET_H
#define ZUVO_MFC_TESTAPP_SHEET_H

#include "platform/mfc/propsheet.h"
#include "platform/mfc/testapp/dialogsres.h"

// A page of IDD_TEST_PAGE1..3; counts its initialisations and the WM_APP messages its window
// procedure sees.
class CTestPage : public CPropertyPage
{
public:
    CTestPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int m_inits = 0, m_appMessages = 0, m_value = 42;
};

class CTestSheet : public CPropertySheet
{
public:
    CTestSheet() : CPropertySheet("Settings", NULL, 0) {}
    BOOL OnInitDialog() override;
    afx_msg void OnOK();
    CComboBox m_combo; // IDC_SHEET_COMBO, "Standard" chosen
    int m_okHandled = 0;
    DECLARE_MESSAGE_MAP()
};

#endif
