// The colour card dialog: the pad box, the view buttons, the search, the preview and status line,
// and giving the marked colour to the colour bar.
#include "interfacetool/dlgselcolor.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"
#include "engine/records/fileutil.h"
#include "interfacetool/core/colorcard.h"
#include "interfacetool/core/colorpad.h"
#include "interfacetool/selcolorview.h"
#include "interfacetool/toolbox.h"
#include "platform/debuglog.h"
#include "platform/mfc/filefind.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kSearchCheck = 1491;
const int kFindButton = 1492;
// The controls kListPlace and kStatusPlace are read only for their rectangles; the list frame and
// the status bar are moved or created over them.
const int kListPlace = 1493;
const int kStatusPlace = 1494;
const int kPreview = 1496;
const int kPadBox = 1497;
const int kSearchEdit = 1498;
const UINT kStatusBarId = 0xE801;
const UINT kSaveQuestion = 18042;
const UINT kNameLabel = 18043;
const UINT kNumberLabel = 18044;
const UINT kPantoneLabel = 18045;
const UINT kWriteFailed = 18058;

const DialogText kTexts[] = {{kSearchCheck, 15421}, {kFindButton, 15422}, {IDOK, 15601}, {IDCANCEL, 15602}};

// The pad box entry whose pad the list shows.
int lastSelection = 0;

// The whole file, or an empty text when it cannot be read.
std::string readWhole(const char* path)
{
    char* text = NULL;
    long size = 0;
    std::string whole;
    if (fileReadAll(path, &text, &size) == 0)
        whole.assign(text, (size_t)size);
    // The buffer from fileReadAll belongs to the caller. The pointer starts as NULL, so freeing it
    // is harmless when the read set nothing.
    free(text);
    return whole;
}

// The pad files of the folder, in the order the system lists them.
std::vector<CString> padFilesOf(const CString& folder)
{
    std::vector<CString> files;
    CFileFind find;
    BOOL more = find.FindFile(folder + "\\*.clr");
    while (more) {
        // FindNextFile has to run before the name can be asked for, and it returns zero on the
        // last file while that file is still valid. The result is therefore kept for the loop test
        // and the current file handled first.
        more = find.FindNextFile();
        if (!find.IsDots() && !find.IsDirectory())
            files.push_back(find.GetFileName());
    }
    return files;
}

// The name stored inside the pad file, not the file name. It is empty when the file cannot be read
// or holds no valid name, and callers take that as "not a pad".
std::string padNameOf(const CString& folder, const CString& file)
{
    std::string text = readWhole(folder + "\\" + file);
    char name[256];
    if (!colorPadReadName(text.data(), text.size(), name, sizeof name))
        return std::string();
    return name;
}

CString loaded(UINT id)
{
    char text[256] = "";
    LoadStringBuf(id, text, sizeof text);
    return text;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CColorCardToolBar

CColorCardToolBar::CColorCardToolBar() : m_nButtons(4)
{
    // Create fills only four fields of each button; the others, such as the string index and the
    // user data, must be zero.
    memset(m_buttons, 0, sizeof m_buttons);
}

BOOL CColorCardToolBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CToolBarCtrl::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The control has to know the structure size before it is given bitmaps or buttons.
    SetButtonStructSize(sizeof(TBBUTTON));
    AddBitmap(m_nButtons, IDB_COLOR_CARD_VIEWS);
    TBBUTTON separator = {};
    separator.fsStyle = TBSTYLE_SEP;
    AddButtons(1, &separator);
    for (int i = 0; i < m_nButtons; i++) {
        m_buttons[i].iBitmap = i;
        // Button i shows image i and sends the first view command plus i, so the command ids must
        // be consecutive and in the order of the images.
        m_buttons[i].idCommand = (int)(kColorCardViewSmallIcons + i);
        m_buttons[i].fsState = TBSTATE_ENABLED;
        // The group style without the check style does not keep a button down; OnViewButton sets
        // the pressed state itself.
        m_buttons[i].fsStyle = TBSTYLE_BUTTON | TBSTYLE_GROUP;
    }
    return AddButtons(m_nButtons, m_buttons);
}

// Answers tooltip requests for the view buttons, in the ANSI or the wide form. The command id of a
// button is also the id of its tooltip string. All other notifications go to the base class.
BOOL CColorCardToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = (NMHDR*)lParam;
    bool wide = header->code == TTN_GETDISPINFOW;
    if ((header->code == TTN_GETDISPINFOA || wide) && header->idFrom >= kColorCardViewSmallIcons &&
        header->idFrom <= kColorCardViewRows) {
        char text[200] = "";
        LoadStringBuf((UINT)header->idFrom, text, sizeof text);
        if (wide) {
            NMTTDISPINFOW* info = (NMTTDISPINFOW*)lParam;
            MultiByteToWideChar(CP_ACP, 0, text, -1, info->szText,
                                (int)(sizeof info->szText / sizeof(WCHAR)));
            // The tip buffer holds 80 characters and the text may have up to 199. A conversion
            // that runs out of room leaves no terminator, so the last place is closed by hand;
            // lstrcpynA does this by itself in the other branch.
            info->szText[sizeof info->szText / sizeof(WCHAR) - 1] = 0;
        } else {
            NMTTDISPINFOA* info = (NMTTDISPINFOA*)lParam;
            lstrcpynA(info->szText, text, (int)sizeof info->szText);
        }
        *pResult = 0;
        return TRUE;
    }
    return CToolBarCtrl::OnNotify(wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------------------------------------
// CDlgSelColor

BEGIN_MESSAGE_MAP(CDlgSelColor, CDialog)
ON_COMMAND_RANGE(kColorCardViewSmallIcons, kColorCardViewRows, OnViewButton)
ON_CBN_SELENDOK(kPadBox, OnSelectPad)
ON_BN_CLICKED(kSearchCheck, OnSearchMode)
ON_BN_CLICKED(kFindButton, OnFind)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgSelColor::CDlgSelColor(CWnd* pParent)
    : CDialog(IDD_COLOR_CARD, pParent), m_nSearchMode(0), m_pList(NULL), m_pListFrame(NULL),
      m_pPadFiles(NULL), m_nPads(0), m_pPreview(NULL)
{
}

// OnDestroy has normally freed both objects and cleared the pointers, so these deletes then do
// nothing. The list frame is not deleted here because a CFrameWnd deletes itself when its window
// goes.
CDlgSelColor::~CDlgSelColor()
{
    delete m_pPadFiles;
    delete m_pPreview;
}

void CDlgSelColor::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSearchEdit, m_editSearch);
    DDX_Control(pDX, kFindButton, m_btnFind);
    DDX_Control(pDX, kPreview, m_preview);
    DDX_Control(pDX, kPadBox, m_comboPads);
    // The check box and the search text reach these members through UpdateData(TRUE), which
    // handlers call before reading them. UpdateData(FALSE) writes them back to the controls.
    DDX_Check(pDX, kSearchCheck, m_nSearchMode);
    DDX_Text(pDX, kSearchEdit, m_strSearch);
}

BOOL CDlgSelColor::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members; the combo box, edit
    // field and button cannot be used before it.
    CDialog::OnInitDialog();
    dialogSetTexts(m_hWnd, 15420, kTexts, (int)(sizeof kTexts / sizeof kTexts[0]));
    // This variable outlives the dialog. It must match entry 0, which MapPadFiles selects, or
    // OnSelectPad would compare against the pad of an earlier run.
    lastSelection = 0;
    m_pList = NULL;
    m_pListFrame = NULL;
    uiSetChildFonts(m_hWnd, uiGetDialogFont());

    char folder[kFilePathMax] = "";
    pathGetColorFolder(folder);
    m_strColorFolder = folder;

    // The order matters: FillPadList fills the box and counts the pads, MapPadFiles needs that
    // count and selects an entry, and CreateListView opens the selected one. Without pad files the
    // dialog still opens, but with no list, and the handlers check m_pList for that.
    if (FillPadList()) {
        MapPadFiles();
        CRect place;
        GetDlgItem(IDC_TOOLBAR_PLACE)->GetWindowRect(&place);
        ScreenToClient(&place);
        if (m_toolBar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS | CCS_ADJUSTABLE | CCS_TOP |
                                 CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER,
                             place, this, IDC_COLOR_CARD_VIEWS))
            m_toolBar.MoveWindow(&place);
        GetDlgItem(kStatusPlace)->GetWindowRect(&place);
        ScreenToClient(&place);
        static const UINT panes[] = {0};
        if (m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_BORDER, kStatusBarId) &&
            m_statusBar.SetIndicators(panes, 1)) {
            m_statusBar.SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 0);
            // A frame window would lay out its status bar, but a dialog does not, so the bar is
            // put on its placeholder by hand.
            m_statusBar.MoveWindow(&place);
        }
        if (CreateListView()) {
            m_preview.ModifyStyle(0, SS_BITMAP | SS_CENTERIMAGE);
            m_editSearch.EnableWindow(FALSE);
            m_btnFind.EnableWindow(FALSE);
            // Near the lower right corner of the screen, out of the design's way.
            CRect window;
            GetWindowRect(&window);
            // With a usable screen width of 1920 and a dialog 600 wide, x is 1920 - 600 - 58 =
            // 1262. A dialog too large for the screen gives a negative value, which becomes 0
            // below.
            int x = ::GetSystemMetrics(SM_CXFULLSCREEN) - window.Width() - 58;
            int y = ::GetSystemMetrics(SM_CYFULLSCREEN) - window.Height() - 68;
            SetWindowPos(NULL, x > 0 ? x : 0, y > 0 ? y : 0, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return TRUE;
}

// Returns true as soon as the folder holds a matching file, even if none has a readable name. The
// box is then empty, nothing can be selected, and CreateListView returns false.
bool CDlgSelColor::FillPadList()
{
    ::SetCurrentDirectoryA(m_strColorFolder);
    std::vector<CString> files = padFilesOf(m_strColorFolder);
    if (files.empty())
        return false;
    for (const CString& file : files) {
        std::string name = padNameOf(m_strColorFolder, file);
        if (name.empty()) {
            _debug_mprintf4("Color pad file format error!\n");
            continue;
        }
        m_comboPads.AddString(name.c_str());
        m_nPads++;
    }
    return true;
}

// Finds the file behind each combo box entry. The box may order its entries differently from the
// folder, so the texts are read back and matched by name. If x.clr is "Silk" and y.clr is "Cotton"
// and the box sorts them, the entries are Cotton, Silk, the binding is 1, 0 and the array holds
// y.clr, x.clr.
void CDlgSelColor::MapPadFiles()
{
    delete m_pPadFiles;
    m_pPadFiles = new CStringArray;
    m_pPadFiles->SetSize(m_nPads);
    std::vector<std::string> entries;
    for (int i = 0; i < m_comboPads.GetCount(); i++) {
        CString text;
        m_comboPads.GetLBText(i, text);
        entries.push_back((const char*)text);
    }
    std::vector<CString> files = padFilesOf(m_strColorFolder);
    std::vector<std::string> names;
    // Unreadable files keep their place with an empty name, because the binding returns indexes
    // that are used on the files list as well.
    for (const CString& file : files)
        names.push_back(padNameOf(m_strColorFolder, file));
    std::vector<int> fileOf = colorCardBindPads(entries, names);
    // An entry without a file keeps an empty string, which OnSelectPad checks before loading.
    for (size_t entry = 0; entry < fileOf.size() && (int)entry < m_nPads; entry++)
        if (fileOf[entry] >= 0)
            m_pPadFiles->SetAt((int)entry, files[(size_t)fileOf[entry]]);
    // SetCurSel sends no notification, so OnSelectPad does not run; CreateListView picks up the
    // selection instead.
    if (m_comboPads.GetCount() > 0)
        m_comboPads.SetCurSel(0);
}

bool CDlgSelColor::CreateListView()
{
    int entry = m_comboPads.GetCurSel();
    if (entry < 0 || m_pPadFiles == NULL || entry >= m_pPadFiles->GetSize())
        return false;
    CString file = m_pPadFiles->GetAt(entry);
    CWnd* place = GetDlgItem(kListPlace);
    m_rectList.SetRectEmpty();
    if (place != NULL) {
        place->GetWindowRect(&m_rectList);
        ScreenToClient(&m_rectList);
    }
    if (m_rectList.IsRectEmpty())
        return false;
    m_pListFrame = new CFrameWnd;
    if (!m_pListFrame->Create(NULL, "Color card dialog's frame", WS_CHILD | WS_VISIBLE, m_rectList, this)) {
        _debug_mprintf4("%s (%d) : Failed to create Color dialog' scroll view.\n",
                        "interfacetool\\CDlgSelColor", __LINE__);
        // A frame window whose creation fails has already deleted itself, so the pointer is only
        // cleared.
        m_pListFrame = NULL;
        return false;
    }
    CRect client;
    m_pListFrame->GetClientRect(&client);
    m_pList = new CSelColorView(file.IsEmpty() ? "" : (const char*)(m_strColorFolder + "\\" + file));
    if (!m_pList->Create(NULL, "Color card dialog' list view", WS_CHILD | WS_VISIBLE | WS_DLGFRAME, client,
                         m_pListFrame, kColorCardListId)) {
        _debug_mprintf4("%s (%d) : Failed to create Color dialog' scroll view.\n",
                        "interfacetool\\CDlgSelColor", __LINE__);
        m_pList = NULL;
        return false;
    }
    m_pList->InitList();
    UpdateData(FALSE);
    // Going through the command sets the pressed button and the view type together, just as a
    // click would.
    SendMessage(WM_COMMAND, kColorCardViewSmallIcons);
    return true;
}

void CDlgSelColor::OnViewButton(UINT nID)
{
    if (m_pList == NULL)
        return;
    for (UINT id = kColorCardViewSmallIcons; id <= kColorCardViewRows; id++)
        m_toolBar.PressButton((int)id, FALSE);
    m_toolBar.PressButton((int)nID, TRUE);
    // The report and row buttons share view type 1 and differ only in the row selection mode, so
    // both values are needed to see that the wanted view is already showing. The type is read
    // here, before the cases change it.
    bool report = m_pList->GetViewType() == 1;
    switch (nID) {
    case kColorCardViewSmallIcons:
        m_pList->SetViewType(2);
        break;
    case kColorCardViewList:
        m_pList->SetViewType(3);
        break;
    case kColorCardViewReport:
        if (report && !m_pList->GetRowSelectionMode())
            return;
        m_pList->SetRowSelectionMode(false);
        m_pList->SetViewType(1);
        break;
    default:
        if (report && m_pList->GetRowSelectionMode())
            return;
        m_pList->SetRowSelectionMode(true);
        m_pList->SetViewType(1);
        break;
    }
}

// Offers to save the changes of the pad shown by the given entry, whose name is put before the
// question. The modified flag is cleared whatever the answer, so the same changes are not asked
// about twice.
void CDlgSelColor::askToSave(int entry)
{
    if (m_pList == NULL || !m_pList->IsModified())
        return;
    CString name;
    if (entry >= 0 && entry < m_comboPads.GetCount())
        m_comboPads.GetLBText(entry, name);
    CString question = loaded(kSaveQuestion);
    if (!name.IsEmpty())
        question = name + ": " + question;
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) == IDOK && !m_pList->SavePad())
        AfxMessageBox(loaded(kWriteFailed), MB_OK);
    m_pList->SetModified(false);
}

void CDlgSelColor::OnSelectPad()
{
    int entry = m_comboPads.GetCurSel();
    // Choosing the same entry again also notifies; returning here keeps the search and the edited
    // colours.
    if (entry == lastSelection)
        return;
    m_nSearchMode = 0;
    m_strSearch.Empty();
    UpdateData(FALSE);
    m_editSearch.EnableWindow(FALSE);
    m_btnFind.EnableWindow(FALSE);
    // This has to come before the new selection and path are stored: the list still holds the old
    // pad, and the question must name it.
    askToSave(lastSelection);
    lastSelection = entry;
    if (m_pList == NULL)
        return;
    CString file = m_pPadFiles != NULL && entry >= 0 && entry < m_pPadFiles->GetSize()
                       ? m_pPadFiles->GetAt(entry)
                       : CString();
    if (file.IsEmpty()) {
        _debug_mprintf4("Error");
        return;
    }
    // LoadPad takes no argument and works from this path, so it is set first.
    m_pList->m_strPadPath = m_strColorFolder + "\\" + file;
    m_pList->LoadPad();
}

void CDlgSelColor::OnSearchMode()
{
    if (m_pList == NULL)
        return;
    UpdateData(TRUE);
    m_editSearch.EnableWindow(m_nSearchMode != 0);
    m_btnFind.EnableWindow(m_nSearchMode != 0);
    // Leaving search mode brings back the colours a filter has hidden; an unfiltered list is left
    // alone.
    if (m_nSearchMode == 0 && !m_pList->ShowsAllColors())
        m_pList->ShowAllColors();
}

void CDlgSelColor::OnFind()
{
    if (m_pList == NULL)
        return;
    UpdateData(TRUE);
    m_pList->FilterColors(m_strSearch);
}

// Recolours a freshly loaded bitmap for the preview and writes the status line. A negative row
// still updates the preview but empties the status text.
void CDlgSelColor::showSelection(int row, COLORREF colour)
{
    _debug_mprintf4("The selection is %d\n", row);
    delete m_pPreview;
    m_pPreview = new CBitmap;
    if (m_pPreview->LoadBitmap(IDB_COLOR_CARD_PREVIEW)) {
        colorCardFillBitmap(m_pPreview, 32, 32, colour);
        m_preview.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_pPreview->m_hObject);
    }
    CString status;
    if (row >= 0 && m_pList != NULL) {
        CListCtrl& list = m_pList->GetListCtrl();
        // Rows count from 0 but are shown from 1, so row 4 starts the text with "[5], ". Name,
        // number and Pantone text come from columns 1, 0 and 2.
        status.Format("[%d], ", row + 1);
        status += loaded(kNameLabel) + list.GetItemText(row, 1) + ", " + loaded(kNumberLabel) +
                  list.GetItemText(row, 0) + ", " + loaded(kPantoneLabel) + list.GetItemText(row, 2);
    }
    if (m_statusBar.m_hWnd != NULL)
        m_statusBar.SetPaneText(0, status);
}

// The selection message carries the colour in wParam and the row in lParam. It is still passed on
// to the base class afterwards.
LRESULT CDlgSelColor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgColorCardSelection)
        showSelection((int)lParam, (COLORREF)wParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

// Null when there is no main frame link or its colour bar is not a CTBarColor; OnOK then leaves
// the current colour unchanged.
CTBarColor* CDlgSelColor::colorBar()
{
    CMainFrameLink* link = mainFrameLink();
    return link != NULL ? DYNAMIC_DOWNCAST(CTBarColor, link->GetColorBar()) : NULL;
}

void CDlgSelColor::OnOK()
{
    askToSave(lastSelection);
    COLORREF colour = 0;
    if (m_pList != NULL && m_pList->GetMarkedColor(&colour))
        if (CTBarColor* bar = colorBar())
            bar->SetCurrentColor(colour);
    EndDialog(IDOK);
}

void CDlgSelColor::OnDestroy()
{
    // The static control must let go of the bitmap before the bitmap is deleted.
    if (m_preview.m_hWnd != NULL)
        m_preview.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, 0);
    delete m_pPreview;
    m_pPreview = NULL;
    delete m_pPadFiles;
    m_pPadFiles = NULL;
    Default();
}

namespace
{
// The colour card dialog, modal without a parent window.
void runColorCard()
{
    CDlgSelColor card(NULL);
    card.DoModal();
}

// Whether the folder holds a file matching "*.clr".
bool holdsColorPad(const char* folder)
{
    char pattern[kFilePathMax];
    lstrcpynA(pattern, folder, sizeof pattern);
    if (pathAppend(pattern, sizeof pattern, "*.clr") == NULL)
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}
} // namespace

// The dialog needs at least one pad file. If the folder has none, the document's colour table is
// first written as Default.clr, so a view with a document is needed only in that case. Returns 0
// when there is no table or the file cannot be written, and 1 once the dialog has closed,
// whichever button ended it.
int OpenColorPad(CZuvoView* view)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    char folder[kFilePathMax] = "";
    pathGetColorFolder(folder);
    if (folder[0] != 0)
        SetCurrentDirectoryA(folder);
    if (!holdsColorPad(folder)) {
        const ThreadColor* colours = doc != NULL ? doc->GetColorTable() : NULL;
        if (colours == NULL)
            return 0;
        char path[kFilePathMax];
        lstrcpynA(path, folder, sizeof path);
        if (pathAppend(path, sizeof path, "Default.clr") == NULL || SaveColorPad(path, colours) == 0) {
            AfxMessageBox(LoadStringStatic(18062, "The color pad could not be written."),
                          MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    runColorCard();
    return 1;
}
