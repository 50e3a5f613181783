// Property sheets over the common property sheet: CPropertySheet holds CPropertyPage objects,
// each a dialog template shown on its own tab, and runs modally through the class library's
// modal loop. A page's window (and its OnInitDialog) comes the first time its tab is shown.
#ifndef ZUVO_MFC_PROPSHEET_H
#define ZUVO_MFC_PROPSHEET_H

#include "platform/mfc/afxtempl.h"
#include "platform/mfc/afxwin.h"

#include <commctrl.h>

// The tab control of a property sheet.
class CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)
public:
    int GetItemCount() const { return (int)::SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0); }
    BOOL GetItem(int nItem, TCITEMA* pTabCtrlItem) const
    {
        return (BOOL)::SendMessageA(m_hWnd, TCM_GETITEMA, nItem, (LPARAM)pTabCtrlItem);
    }
    BOOL SetItem(int nItem, TCITEMA* pTabCtrlItem)
    {
        return (BOOL)::SendMessageA(m_hWnd, TCM_SETITEMA, nItem, (LPARAM)pTabCtrlItem);
    }
    int GetCurSel() const { return (int)::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0); }
};

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // nIDCaption 0: the tab shows the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    PROPSHEETPAGEA m_psp;

    // The common sheet's notifications: a page's choice to leave (OnKillActive validates its
    // controls), OK (OnApply, then OnOK) and Cancel.
    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    virtual BOOL OnApply();
    virtual void OnReset() {}
    void OnOK() override {}
    void OnCancel() override { OnReset(); }
    void CancelToClose() const;
    void SetModified(BOOL bChanged = TRUE);

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CString m_strCaption;

    friend class CPropertySheet;
};

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    // Flags of the common sheet; PSH_NOAPPLYNOW hides the Apply button.
    PROPSHEETHEADERA m_psh;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return m_pages.GetSize(); }
    CPropertyPage* GetPage(int nPage) const { return m_pages[nPage]; }
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    int GetPageIndex(CPropertyPage* pPage) const;
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCSTR lpszText, UINT nStyle = 0);
    // FALSE: one row of tabs that scrolls, instead of stacked rows.
    void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }

    // Runs the sheet modally: IDOK or IDCANCEL (or what EndDialog gave).
    virtual INT_PTR DoModal();
    void EndDialog(int nEndID);
    // Called once the sheet's window and its first page exist.
    virtual BOOL OnInitDialog();
    BOOL ContinueModal() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void commonConstruct(CWnd* pParentWnd, UINT iSelectPage);

    CArray<CPropertyPage*, CPropertyPage*> m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd;
    BOOL m_bStacked;
    CTabCtrl m_tabCtrl;

    DECLARE_MESSAGE_MAP()
};

#endif
