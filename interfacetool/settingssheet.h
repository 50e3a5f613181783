// The settings sheet: the modal property sheet in which the user edits the main frame's default
// stitch parameters family by family on seven pages, and manages the named parameter sets (the
// "*.set" files of the Setting folder, and "On File", the set stored in the open design) through
// the set box, Save and Reset beside the sheet's buttons. The pages share one table-driven base
// (core/settingrows.h gives each page its rows). One sheet at a time, UI thread.
#pragma once

#include "interfacetool/core/settingrows.h"
#include "platform/mfc/propsheet.h"

class CDefStiPara;

// A page of the sheet: shows, reads and clamps its rows, and copies its values from and into a
// set. A page's window exists only once its tab was shown (m_bInitialized).
class CDlgSettingpage_Base : public CPropertyPage
{
    DECLARE_DYNAMIC(CDlgSettingpage_Base)
public:
    CDlgSettingpage_Base(int page);

    // The page's values into its controls.
    virtual void ShowValues();
    // The page's values from a set; null: the main frame's.
    virtual void LoadValues(CDefStiPara* set);
    // The page's values into a set; null: the main frame's.
    virtual void StoreValues(CDefStiPara* set);
    // The controls back into the page's values, each edit clamped to its row (so Enter on OK takes
    // what the user sees once the focus leaves); a combo without a selection keeps its value.
    virtual void ReadControls();
    // Fills the combo lists.
    virtual void InitControls();
    virtual const SettingBinding* GetControlTable();
    virtual int GetControlCount();

    BOOL OnInitDialog() override;

    int m_bInitialized;
    int m_nPage;
    double m_values[kSettingMaxRows];
    BYTE m_bRadio;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A control's row on this page; -1 for none.
    int rowOf(int control);
};

class CSettingpageDlg_General : public CDlgSettingpage_Base
{
public:
    CSettingpageDlg_General() : CDlgSettingpage_Base(kSettingPageGeneral) {}
};
class CSettingpageDlg_Fill : public CDlgSettingpage_Base
{
public:
    CSettingpageDlg_Fill() : CDlgSettingpage_Base(kSettingPageFill) {}
};
class CSettingpageDlg_Satin : public CDlgSettingpage_Base
{
public:
    CSettingpageDlg_Satin() : CDlgSettingpage_Base(kSettingPageSatin) {}
};
class CSettingpageDlg_Line : public CDlgSettingpage_Base
{
public:
    CSettingpageDlg_Line() : CDlgSettingpage_Base(kSettingPageLine) {}
};
class CSettingpageDlg_Motif : public CDlgSettingpage_Base
{
public:
    CSettingpageDlg_Motif() : CDlgSettingpage_Base(kSettingPageMotif) {}
};
class CSettingpageDlg_Satinfont : public CDlgSettingpage_Base
{
public:
    CSettingpageDlg_Satinfont() : CDlgSettingpage_Base(kSettingPageSatinfont) {}
};
class CSettingpageDlg_Fillfont : public CDlgSettingpage_Base
{
public:
    CSettingpageDlg_Fillfont() : CDlgSettingpage_Base(kSettingPageFillfont) {}
};

class CSheetDlgSettings_Home : public CPropertySheet
{
    DECLARE_DYNAMIC(CSheetDlgSettings_Home)
public:
    // The seven pages, each loaded from the main frame's set.
    CSheetDlgSettings_Home(LPCSTR caption, CWnd* parent = NULL, UINT firstPage = 0);
    ~CSheetDlgSettings_Home() override;

    BOOL OnInitDialog() override;
    // Every page whose window exists reads its controls and stores them into the main frame's set;
    // the frame then reloads its stitch bar.
    void ApplyPagesToFrame();

    CComboBox m_setBox;    // IDC_SET_PARAMETER_SETS
    CButton m_resetButton; // 1235
    CButton m_saveButton;  // IDC_SET_SAVE

protected:
    afx_msg void OnOK();
    afx_msg void OnCancel();
    afx_msg void OnSave();
    afx_msg void OnReset();
    afx_msg void OnSelChangeSet();
    // Every page loads the set; the pages shown show it.
    void loadPages(CDefStiPara* set);
    // Selects the current set in the box (the first entry when it is not listed) and loads it.
    void reselectCurrentSet();
    // The file of a set name: the current set's folder and extension, or the Setting folder and
    // ".set" while no set is current. Empty when the path does not fit.
    CString pathOfSet(LPCSTR name);
    // The name in the box: its selection, else its text; the index of the entry with exactly that
    // name, ignoring case (CB_ERR when none).
    int findExact(LPCSTR name);

    CArray<CDlgSettingpage_Base*, CDlgSettingpage_Base*> m_pages;
    CDWordArray m_captionIds;
    DECLARE_MESSAGE_MAP()
};

// Runs the settings sheet over the main frame with caption string IDS_SETTINGS_CAPTION: IDOK or
// IDCANCEL.
INT_PTR ShowSettingsSheet();
