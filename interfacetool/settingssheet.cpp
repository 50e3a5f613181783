// The settings sheet and its pages.
#include "interfacetool/settingssheet.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"
#include "files/designdata.h"
#include "interfacetool/paramset.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"
#include "stitches/stitchhost.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Moves stitch parameters between sets and the controls of seven table-driven pages. Values go
// from a set into a page's m_values and on into its controls, and return the same way. The sheet
// picks the set: the frame's, one read from a file, the one in the open design, or a default one.
// Edits stay in the pages until OK or Save stores them. A page's controls exist only after its tab
// was shown, so the sheet's loops test m_bInitialized and the window before touching them. Save
// can write a file or the design, and also updates the frame when the saved name is the current
// set's.
IMPLEMENT_DYNAMIC(CDlgSettingpage_Base, CPropertyPage)
IMPLEMENT_DYNAMIC(CSheetDlgSettings_Home, CPropertySheet)

namespace
{
// Shared by the button's creation and its message map entry, so the two cannot drift apart.
const int kResetId = 1235;

// The main frame's default parameters; null without a frame.
CDefStiPara* frameSet()
{
    CStitchFrame* frame = stitchGetFrame();
    return frame != NULL ? frame->GetDefaults() : NULL;
}

// A string of the resource library cut to `limit` characters; false when it loads empty.
bool loadText(UINT id, char* out, int limit)
{
    // Emptied first, so the caller holds a valid empty string even when the load fails. The buffer
    // needs limit + 1 bytes: a limit of 249 goes with char[250].
    out[0] = 0;
    return LoadStringBuf(id, out, limit + 1) > 0 && out[0] != 0;
}

// The name last loaded by a choice in the set box, for the whole run.
std::string& lastChosenSet()
{
    static std::string name;
    return name;
}

CZuvoDoc* activeDocument()
{
    CMainFrameLink* main = mainFrameLink();
    return main != NULL ? main->GetActiveZuvoDoc() : NULL;
}

// Refills the main frame's own list of sets; does nothing without a main frame.
void refreshToolBoxSets()
{
    if (CMainFrameLink* main = mainFrameLink())
        main->FillParamSetBox();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CDlgSettingpage_Base

CDlgSettingpage_Base::CDlgSettingpage_Base(int page)
    : CPropertyPage(settingPage(page).templateId), m_bInitialized(0), m_nPage(page), m_bRadio(0)
{
    // m_values runs parallel to the page's table, one double per row under the same index, so a
    // table may have at most kSettingMaxRows rows. The zeros remain when there is no frame to load
    // from.
    memset(m_values, 0, sizeof m_values);
    // A virtual call in a constructor reaches this class's version, not a derived page's override.
    // m_nPage must already be set, because it selects the table.
    LoadValues(NULL);
}

const SettingBinding* CDlgSettingpage_Base::GetControlTable()
{
    return settingPage(m_nPage).rows;
}

int CDlgSettingpage_Base::GetControlCount()
{
    return settingPage(m_nPage).rowCount;
}

// A row may have control id 0: its value is still loaded and stored, but it has nothing on the
// page. Such rows are skipped here, so asking for id 0 gives -1.
int CDlgSettingpage_Base::rowOf(int control)
{
    const SettingBinding* rows = GetControlTable();
    for (int i = 0; i < GetControlCount(); i++)
        if (control != 0 && rows[i].row.control == control)
            return i;
    return -1;
}

void CDlgSettingpage_Base::LoadValues(CDefStiPara* set)
{
    if (set == NULL)
        set = frameSet();
    if (set == NULL)
        return;
    const SettingBinding* rows = GetControlTable();
    for (int i = 0; i < GetControlCount(); i++)
        m_values[i] = settingGet(rows[i].field, *set);
    // Reduced to 0 or 1; in the controls 1 is the percent radio button and 0 the distance one.
    m_bRadio = settingGet(settingPage(m_nPage).radio, *set) != 0 ? 1 : 0;
}

void CDlgSettingpage_Base::StoreValues(CDefStiPara* set)
{
    if (set == NULL)
        set = frameSet();
    if (set == NULL)
        return;
    const SettingBinding* rows = GetControlTable();
    for (int i = 0; i < GetControlCount(); i++)
        settingPut(rows[i].field, *set, m_values[i]);
    settingPut(settingPage(m_nPage).radio, *set, m_bRadio);
}

void CDlgSettingpage_Base::ShowValues()
{
    if (m_hWnd == NULL)
        return;
    const SettingBinding* rows = GetControlTable();
    for (int i = 0; i < GetControlCount(); i++) {
        const SettingRow& row = rows[i].row;
        HWND control = row.control != 0 ? ::GetDlgItem(m_hWnd, row.control) : NULL;
        if (control == NULL)
            continue;
        // A row with strings is a combo box and its value is the list index itself: 2.0 selects
        // the third entry.
        if (row.strings != NULL) {
            ::SendMessageA(control, CB_SETCURSEL, (WPARAM)(int)m_values[i], 0);
            continue;
        }
        char text[64];
        settingFormat(row, m_values[i], text, sizeof text);
        ::SetWindowTextA(control, text);
    }
    // A null locate marks a page without the radio pair. Both buttons are set from the one flag,
    // so exactly one is checked.
    if (settingPage(m_nPage).radio.locate != NULL) {
        ::CheckDlgButton(m_hWnd, IDC_PARAM_ADJUST_PERCENT_RADIO, m_bRadio != 0 ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(m_hWnd, IDC_PARAM_ADJUST_DISTANCE_RADIO,
                         m_bRadio == 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CDlgSettingpage_Base::ReadControls()
{
    if (m_hWnd == NULL)
        return;
    const SettingBinding* rows = GetControlTable();
    for (int i = 0; i < GetControlCount(); i++) {
        const SettingRow& row = rows[i].row;
        HWND control = row.control != 0 ? ::GetDlgItem(m_hWnd, row.control) : NULL;
        if (control == NULL)
            continue;
        if (row.strings != NULL) {
            int selected = (int)::SendMessageA(control, CB_GETCURSEL, 0, 0);
            if (selected >= 0)
                m_values[i] = selected;
            continue;
        }
        char text[64] = "";
        ::GetWindowTextA(control, text, sizeof text);
        // Takes only the clamped number; the edit keeps its text until ShowValues writes the value
        // back.
        m_values[i] = settingClampText(row, text, NULL, 0);
    }
    if (settingPage(m_nPage).radio.locate != NULL)
        m_bRadio = ::IsDlgButtonChecked(m_hWnd, IDC_PARAM_ADJUST_PERCENT_RADIO) == BST_CHECKED ? 1 : 0;
}

void CDlgSettingpage_Base::InitControls()
{
    const SettingBinding* rows = GetControlTable();
    for (int i = 0; i < GetControlCount(); i++) {
        const SettingRow& row = rows[i].row;
        HWND control = row.strings != NULL ? ::GetDlgItem(m_hWnd, row.control) : NULL;
        if (control == NULL)
            continue;
        ::SendMessageA(control, CB_RESETCONTENT, 0, 0);
        // A string that loads empty is still added, as an empty entry. Skipping it would shift the
        // later entries and break the match between list index and stored value.
        for (int s = 0; s < row.stringCount; s++) {
            char text[200];
            loadText((UINT)row.strings[s], text, 199);
            ::SendMessageA(control, CB_ADDSTRING, 0, (LPARAM)text);
        }
        ::SendMessageA(control, CB_SETCURSEL, (WPARAM)(int)m_values[i], 0);
    }
}

BOOL CDlgSettingpage_Base::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The frame's values, whatever set the box loaded before the page was first shown.
    LoadValues(NULL);
    char text[250];
    const SettingBinding* rows = GetControlTable();
    for (int i = 0; i < GetControlCount(); i++)
        if (rows[i].row.control != 0 && loadText((UINT)rows[i].row.labelString, text, 249))
            ::SetDlgItemTextA(m_hWnd, rows[i].row.labelControl, text);
    // One table serves all the pages: the GetDlgItem test skips groups this page does not have,
    // and a string that loads empty leaves the template's text.
    static const int kCommonLabels[][2] = {{IDC_SET_STITCH_LENGTHS_GROUP, IDS_SET_STITCH_LENGTHS_GROUP},
                                           {IDC_SET_MANUAL_STITCHES_GROUP, IDS_SET_MANUAL_STITCHES_GROUP},
                                           {IDC_SET_FILL_LETTERING_GROUP, IDS_SET_FILL_LETTERING_GROUP},
                                           {IDC_SET_SATIN_LETTERING_GROUP, IDS_SET_SATIN_LETTERING_GROUP},
                                           {IDC_SET_ADJUST_GROUP, IDS_SET_ADJUST_GROUP},
                                           {IDC_SET_BLEEDS_GROUP, IDS_SET_BLEEDS_GROUP},
                                           {IDC_SET_UNDERLAY_GROUP, IDS_SET_UNDERLAY_GROUP}};
    for (const auto& label : kCommonLabels)
        if (::GetDlgItem(m_hWnd, label[0]) != NULL && loadText((UINT)label[1], text, 249))
            ::SetDlgItemTextA(m_hWnd, label[0], text);
    InitControls();
    ShowValues();
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    // Set last, so WindowProc ignores notifications sent while the controls are being filled, and
    // the sheet does not read them half filled.
    m_bInitialized = 1;
    return TRUE;
}

LRESULT CDlgSettingpage_Base::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && m_bInitialized) {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        const bool follows = settingPage(m_nPage).followsChoices;
        // Leaving an edit settles the values on each page. Clicks and combo choices count only on
        // pages whose table entry has followsChoices set.
        if (code == EN_KILLFOCUS || (follows && (code == BN_CLICKED || code == CBN_SELCHANGE))) {
            int row = rowOf(id);
            // Only edits are rewritten here; a combo's selection needs no clamping. The corrected
            // text goes in before ReadControls reads the page.
            if (row >= 0 && GetControlTable()[row].row.strings == NULL) {
                char text[64] = "", shown[64];
                ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
                settingClampText(GetControlTable()[row].row, text, shown, sizeof shown);
                ::SetDlgItemTextA(m_hWnd, id, shown);
            }
            ReadControls();
            ShowValues();
            if (follows) {
                int focus = 0;
                HWND sender = (HWND)lParam;
                // BN_CLICKED is 0, a code that menu commands carry too, with a null lParam. Asking
                // the sender for its dialog code confirms that a button was really clicked.
                bool button = sender != NULL && (::SendMessageA(sender, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON);
                if (code == BN_CLICKED && button)
                    focus = id == IDC_PARAM_ADJUST_PERCENT_RADIO ? IDC_PARAM_ADJUST_PERCENT
                                                                 : IDC_PARAM_ADJUST_DISTANCE;
                else if (code == CBN_SELCHANGE && id == IDC_PARAM_UNDERLAY)
                    focus = IDC_SET_UNDERLAY_STITCH_LENGTH;
                else if (code == CBN_SELCHANGE && id == IDC_PARAM_BORDER_TYPE &&
                         m_nPage == kSettingPageFillfont)
                    focus = IDC_SET_BORDER_STITCH_LENGTH;
                // After a choice the focus moves to the edit that belongs to it, with its text
                // selected so that typing replaces it. When an edit merely loses the focus, focus
                // is still 0 and nothing moves.
                HWND target = focus != 0 ? ::GetDlgItem(m_hWnd, focus) : NULL;
                if (target != NULL) {
                    ::SetFocus(target);
                    ::SendMessageA(target, EM_SETSEL, 0, -1);
                }
            }
        }
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------
// CSheetDlgSettings_Home

BEGIN_MESSAGE_MAP(CSheetDlgSettings_Home, CPropertySheet)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(IDC_SET_SAVE, OnSave)
ON_COMMAND(kResetId, OnReset)
ON_CBN_SELCHANGE(IDC_SET_PARAMETER_SETS, OnSelChangeSet)
END_MESSAGE_MAP()

CSheetDlgSettings_Home::CSheetDlgSettings_Home(LPCSTR caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage)
{
    // The pages apply on OK or Save: no Apply button, and room beside OK for the set box, Save and
    // Reset.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // This order is the tab order. m_captionIds is filled in the same loop, so the caption at
    // index i belongs to tab i.
    CDlgSettingpage_Base* pages[kSettingPageCount] = {
        new CSettingpageDlg_General,  new CSettingpageDlg_Fill,  new CSettingpageDlg_Satin,
        new CSettingpageDlg_Line,     new CSettingpageDlg_Motif, new CSettingpageDlg_Satinfont,
        new CSettingpageDlg_Fillfont,
    };
    for (CDlgSettingpage_Base* page : pages) {
        m_pages.Add(page);
        AddPage(page);
        m_captionIds.Add((DWORD)settingPage(page->m_nPage).captionString);
    }
    loadPages(NULL);
}

CSheetDlgSettings_Home::~CSheetDlgSettings_Home()
{
    // AddPage does not take ownership; the pages were created with new in the constructor and are
    // freed here.
    for (int i = 0; i < m_pages.GetSize(); i++)
        delete m_pages[i];
}

BOOL CSheetDlgSettings_Home::OnInitDialog()
{
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    CPropertySheet::OnInitDialog();

    CRect tab, ok, cancel;
    GetTabControl()->GetWindowRect(&tab);
    ScreenToClient(&tab);
    GetDlgItem(IDOK)->GetWindowRect(&ok);
    ScreenToClient(&ok);
    GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
    ScreenToClient(&cancel);
    // The sheet's own spacing between OK and Cancel is reused for the added controls. With OK at
    // 300 to 375 and Cancel starting at 381 the gap is 6, so Reset spans 219 to 294.
    const int gap = cancel.left - ok.right;

    // The height of 100 includes the drop-down list. The width is one and a half OK buttons in
    // whole pixels: 75 gives 225 / 2 = 112.
    m_setBox.Create(CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_CHILD | WS_TABSTOP,
                    CRect(tab.left, ok.top, tab.left + ok.Width() * 3 / 2, ok.top + 100), this,
                    IDC_SET_PARAMETER_SETS);
    m_setBox.ShowWindow(SW_SHOW);
    // Measured after creation, because Save is placed one gap to the right of the box's real edge.
    CRect box;
    m_setBox.GetWindowRect(&box);
    ScreenToClient(&box);
    m_saveButton.Create("Save", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                        CRect(box.right + gap, ok.top, box.right + gap + ok.Width(), ok.bottom), this,
                        IDC_SET_SAVE);
    m_resetButton.Create("Reset", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                         CRect(ok.left - gap - ok.Width(), ok.top, ok.left - gap, ok.bottom), this, kResetId);

    char text[256];
    if (loadText(IDS_SETTINGS_OK, text, 19))
        ::SetDlgItemTextA(m_hWnd, IDOK, text);
    if (loadText(IDS_SETTINGS_CANCEL, text, 19))
        ::SetDlgItemTextA(m_hWnd, IDCANCEL, text);
    if (loadText(IDS_SETTINGS_SAVE, text, 19))
        m_saveButton.SetWindowText(text);
    CTabCtrl* tabs = GetTabControl();
    for (int i = 0; i < m_captionIds.GetSize() && i < tabs->GetItemCount(); i++)
        if (loadText(m_captionIds[i], text, 255)) {
            // With only TCIF_TEXT in the mask the tab's other data stays as the property sheet set
            // it.
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            tabs->SetItem(i, &item);
        }
    // WM_GETFONT returns null when the window uses the system font; the dialog font is taken then.
    HFONT font = (HFONT)SendMessage(WM_GETFONT);
    if (font == NULL)
        font = uiGetDialogFont();
    // The box, Save and Reset were created after uiSetChildFonts ran, so they need their font
    // here.
    for (CWnd* control : {(CWnd*)&m_setBox, (CWnd*)&m_saveButton, (CWnd*)&m_resetButton, GetDlgItem(IDOK),
                          GetDlgItem(IDCANCEL), (CWnd*)tabs})
        control->SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    defStiFillSetCombo(m_setBox.m_hWnd, true);
    return TRUE;
}

void CSheetDlgSettings_Home::loadPages(CDefStiPara* set)
{
    for (int i = 0; i < m_pages.GetSize(); i++) {
        // The values are copied into every page, with or without a window, so the set may be
        // destroyed once this returns.
        m_pages[i]->LoadValues(set);
        if (m_pages[i]->m_bInitialized && m_pages[i]->m_hWnd != NULL)
            m_pages[i]->ShowValues();
    }
}

void CSheetDlgSettings_Home::ApplyPagesToFrame()
{
    // Pages never shown are skipped and leave their part of the frame's set untouched.
    for (int i = 0; i < m_pages.GetSize(); i++)
        if (m_pages[i]->m_bInitialized && m_pages[i]->m_hWnd != NULL) {
            m_pages[i]->ReadControls();
            m_pages[i]->StoreValues(NULL);
        }
    // After the loop, so the tool bar reads the values just stored.
    if (CMainFrameLink* main = mainFrameLink())
        main->LoadStitchToolBarValues();
}

int CSheetDlgSettings_Home::findExact(LPCSTR name)
{
    return name[0] != 0 ? m_setBox.FindStringExact(-1, name) : CB_ERR;
}

CString CSheetDlgSettings_Home::pathOfSet(LPCSTR name)
{
    std::string folder, extension;
    const char* current = defStiGetSetPath();
    // With "D:\Sets\Cap.set" current, the name Towel gives "D:\Sets\Towel.set". The folder keeps
    // its separator, and the extension is looked for in the file part only, so a dot in a folder
    // name does not count.
    if (current[0] != 0) {
        const char* file = current;
        for (const char* p = current; *p != 0; p++)
            if (*p == '\\' || *p == '/' || *p == ':')
                file = p + 1;
        folder.assign(current, file);
        const char* dot = strrchr(file, '.');
        extension = dot != NULL ? dot : "";
    } else {
        // No set is current yet: the Setting folder (its entry may name a file in it).
        char entry[kDataPathSize] = "";
        pathGetSettingFolder(entry);
        std::string text = entry;
        size_t slash = text.find_last_of("\\/");
        std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
        // A last part with a dot after its first character is taken as a file:
        // "D:\Setting\Base.set" gives "D:\Setting\". Otherwise the whole text is the folder and
        // gets a backslash if it lacks one; a leading dot alone, as in "D:\.sets", still means a
        // folder.
        if (last.find('.') != std::string::npos && last.find('.') > 0)
            folder = text.substr(0, slash == std::string::npos ? 0 : slash + 1);
        else
            folder = text.empty() || text.back() == '\\' || text.back() == '/' ? text : text + "\\";
        extension = ".set";
    }
    std::string path = folder + name + extension;
    // Leaves room for the terminator in a 260-byte path: 259 characters pass, 260 give an empty
    // string.
    return path.size() < 260 ? CString(path.c_str()) : CString();
}

void CSheetDlgSettings_Home::OnOK()
{
    char name[260] = "";
    int index = m_setBox.GetCurSel();
    // An entry is copied only when it fits with its terminator; otherwise the typed text is used
    // and looked up in the list.
    if (index >= 0 && m_setBox.GetLBTextLen(index) < (int)sizeof name)
        m_setBox.GetLBText(index, name);
    else {
        m_setBox.GetWindowText(name, sizeof name);
        index = findExact(name);
    }
    // The order matters: the set becomes current first, then the page values go over the frame's
    // set, and only then is that finished set passed to defStiSyncCopy. A name not in the list
    // applies nothing.
    if (index != CB_ERR && defStiSetSetName(name)) {
        refreshToolBoxSets();
        ApplyPagesToFrame();
        defStiSyncCopy(frameSet());
    }
    EndDialog(IDOK);
}

void CSheetDlgSettings_Home::OnCancel()
{
    // Sets saved while the sheet was open stay saved after Cancel, so the tool box list is
    // refilled here too.
    refreshToolBoxSets();
    EndDialog(IDCANCEL);
}

void CSheetDlgSettings_Home::OnReset()
{
    // A default-constructed set supplies the values. Only the pages change; the frame and the set
    // files wait for OK or Save.
    CDefStiPara factory;
    loadPages(&factory);
}

void CSheetDlgSettings_Home::reselectCurrentSet()
{
    int index = findExact(defStiGetSetName());
    if (index == CB_ERR)
        index = 0;
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly. On an empty list it
    // returns CB_ERR and nothing is loaded.
    if (m_setBox.SetCurSel(index) != CB_ERR)
        OnSelChangeSet();
}

void CSheetDlgSettings_Home::OnSelChangeSet()
{
    int index = m_setBox.GetCurSel();
    char name[260] = "";
    if (index < 0 || m_setBox.GetLBTextLen(index) >= (int)sizeof name)
        return;
    m_setBox.GetLBText(index, name);
    // Choosing the name that was loaded last does nothing, so edits made in the pages since then
    // survive.
    if (lastChosenSet() == name)
        return;
    lastChosenSet() = name;
    std::unique_ptr<CDefStiPara> set;
    // This entry stands for the set inside the open design, not for a file.
    if (strcmp(name, kOnFileSetName) == 0) {
        CZuvoDoc* document = activeDocument();
        if (document != NULL)
            set.reset(defStiStoredSet(document->GetDesignData()));
    } else {
        CString path = pathOfSet(name);
        set.reset(new CDefStiPara);
        // A failed load drops the set, and the null test below then leaves the pages as they are.
        if (path.IsEmpty() || !set->LoadFromFile(path))
            set.reset();
    }
    if (set != NULL)
        loadPages(set.get());
}

void CSheetDlgSettings_Home::OnSave()
{
    char name[260] = "";
    m_setBox.GetWindowText(name, sizeof name);
    // A nonzero result means the name cannot be used; the box returns to the current set and
    // nothing is saved.
    if (SanitizeSetName(name) != 0) {
        reselectCurrentSet();
        return;
    }
    const bool onFile = strcmp(name, kOnFileSetName) == 0;
    CString path = pathOfSet(name);
    if (!onFile && path.IsEmpty()) {
        // The name does not fit a path: nothing is saved, the edits stay.
        appMessageBeep(MB_ICONQUESTION);
        return;
    }
    // Saving under the current set's name, ignoring case, also updates the frame, so the set in
    // use matches what is saved.
    if (lstrcmpiA(name, defStiGetSetName()) == 0) {
        ApplyPagesToFrame();
        defStiSyncCopy(frameSet());
    }
    // Starts from default values, and then every page stores its part, including pages never
    // shown, which give the values they loaded. Fields that no page covers keep their defaults.
    CDefStiPara set;
    for (int i = 0; i < m_pages.GetSize(); i++) {
        if (m_pages[i]->m_bInitialized && m_pages[i]->m_hWnd != NULL)
            m_pages[i]->ReadControls();
        m_pages[i]->StoreValues(&set);
    }
    if (onFile) {
        CZuvoDoc* document = activeDocument();
        if (document == NULL || document->GetDesignData() == NULL)
            return;
        long size = 0;
        DefStiRecord* record = defStiPackRecord(&set, &size);
        if (record == NULL)
            return;
        // The document is marked modified only when the design accepted the record. The record is
        // this method's to free, whatever the result.
        if (dsgSetParamBlob(document->GetDesignData(), (uint32_t)size, record) == 1)
            document->SetModifiedFlag(TRUE);
        free(record);
        return;
    }
    if (!set.SaveToFile(path)) {
        // The pages keep what the user entered; the box keeps the name.
        appMessageBeep(MB_ICONQUESTION);
        return;
    }
    // Saving over a listed name reuses its entry instead of adding a duplicate. The box is sorted,
    // so AddString returns the position where the new name landed; selecting it does not reload
    // the pages.
    int index = findExact(name);
    if (index == CB_ERR)
        index = m_setBox.AddString(name);
    m_setBox.SetCurSel(index);
}

INT_PTR ShowSettingsSheet()
{
    char caption[250] = "";
    loadText(IDS_SETTINGS_CAPTION, caption, 249);
    // The cast gives null when there is no main frame or it is not a CWnd, and the sheet accepts a
    // null parent.
    CSheetDlgSettings_Home sheet(caption, dynamic_cast<CWnd*>(mainFrameLink()));
    // Must come before DoModal creates the tab control; the tabs then stay in a single row.
    sheet.EnableStackedTabs(FALSE);
    return sheet.DoModal();
}
