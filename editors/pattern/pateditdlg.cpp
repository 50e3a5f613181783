/*
 * Runs the pattern editor's modeless dialog and the functions that open, close and feed it.
 * patEditorOpen creates the single dialog; OnInitDialog swaps the template's placeholders for real
 * child windows, loads a folder's .pat files into the list and shows one. Showing a pattern goes
 * through kPatMsgSetPattern: OnSetPattern updates caption, status bar and Apply button, then
 * passes the pattern to frame, overview and list. Editing commands are handed to the canvas, which
 * GetCanvas fetches from the frame. File-level variables carry placement and the switch to the
 * library past the dialog's life, which ends when PostNcDestroy deletes the object.
 */
#include "editors/pattern/pateditdlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/libdlg.h"
#include "editors/pattern/filelist.h"
#include "editors/pattern/pateditaerial.h"
#include "editors/pattern/pateditframe.h"
#include "editors/pattern/pateditlist.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patload.h"
#include "editors/pattern/patnewdlg.h"
#include "editors/pattern/pattool.h"
#include "interfacetool/dudtbar.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"
#include "platform/debuglog.h"
#include "platform/designoptions.h"
#include "platform/mfc/afxcoll.h"

namespace
{
// Program-wide state: one editor at a time, its placement remembered for the run.
CPatEditDlg* instance = nullptr;
// Set in OnInitDialog and null again after OnDestroy. OnSetPattern also stores this handle in the
// pattern being shown, so it must stay the handle of the living button.
HWND applyButton = nullptr;
// Patterns counted against kPatMaxOpen. It goes up as soon as a file is read or a new pattern is
// made, before the list holds that pattern, and OnSetPattern then sets it to the list's own count.
int openCount = 0;
int firstOpen = 1;
// savedWindow is in screen coordinates and savedSplit in the dialog's client coordinates, as
// MoveWindow wants them for a top-level window and a child. An empty rectangle means there is
// nothing to restore.
CRect savedWindow(0, 0, 0, 0), savedSplit(0, 0, 0, 0);
int savedMaximized = 0;
// Set by OnLibrary before it closes the editor, cleared by OnClose when the user cancels, and read
// by PostNcDestroy once the window is gone.
int switchToLibrary = 0;
// The tool-bar buttons that carry a variant popup, the one pressed last, and the one whose popup
// is open.
const int kVariantFirst = 12, kVariantLast = 15;
// Tool-bar index, not a command id; -1 until a variant has been pressed. The id behind an index
// changes when another variant is chosen, so the id is looked up at each use.
int variantCurrent = -1;
int popupSource = -1;

// Pixels. Besides the overview's height it sets the first position of the split bar and the right
// limit of its drag, so changing it also changes how wide the left column can be.
const int kOverviewHeight = 132;
// Screen pixels per millimetre at 96 dpi, about 3.78; zoom 1 therefore means life size at that
// resolution.
const double kPixelsPerMm = 96 / 25.4;

CString loadText(UINT id)
{
    char text[300];
    LoadStringBuf(id, text, sizeof text);
    return CString(text);
}

// The name without its folder and extension.
std::string fileTitleOf(const char* name)
{
    // The folder goes first, so that a dot in a folder name is not taken for the extension:
    // "C:\a.b\leaf" gives "leaf". Only the last dot counts, so "leaf.v2.pat" gives "leaf.v2". A
    // null name gives an empty title.
    std::string title = name != nullptr ? name : "";
    const size_t slash = title.find_last_of("\\/");
    if (slash != std::string::npos)
        title.erase(0, slash + 1);
    const size_t dot = title.find_last_of('.');
    if (dot != std::string::npos)
        title.erase(dot);
    return title;
}

// A zoom that fits w x h mm into cw x ch pixels; 1 when the measures give no finite positive zoom.
double fitZoom(double cw, double ch, double w, double h)
{
    // The tighter direction wins. For 10 x 10.25 mm in 400 x 400 pixels, 400 / 3.78 is 105.8 mm,
    // so the candidates are 10.58 and 10.33 and the zoom is 10.33. A negative pixel size, left
    // when a margin is taken from an empty window, gives a negative zoom and so falls back to 1.
    const double zoom = std::min(cw / kPixelsPerMm / w, ch / kPixelsPerMm / h);
    return std::isfinite(zoom) && zoom > 0 ? zoom : 1.0;
}

bool measuresUsable(const PatEditPattern* p)
{
    // A NaN or an infinity read from a file fails here as well as zero and negative values. All
    // three measures must pass, because they are used as divisors and sizes later.
    auto good = [](double v) { return std::isfinite(v) && v > 0; };
    return good(p->m_dWidth) && good(p->m_dHeight) && good(p->m_dSpacing);
}

void place(CWnd* wnd, const CRect& r)
{
    if (wnd != nullptr && wnd->m_hWnd != nullptr)
        wnd->MoveWindow(&r, TRUE);
}

void showOpenCountMessage(UINT icon)
{
    AfxMessageBox(loadText(18094), MB_OK | icon);
}
} // namespace

BEGIN_MESSAGE_MAP(CPatEditDlg, CDialog)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_TIMER()
ON_WM_LBUTTONUP()
ON_COMMAND(kPatCmdNew, OnNew)
ON_COMMAND(kPatCmdOpen, OnOpenFolder)
ON_COMMAND(kPatCmdSave, OnSave)
ON_COMMAND(kPatCmdCut, OnCut)
ON_COMMAND(kPatCmdCopy, OnCopy)
ON_COMMAND(kPatCmdPaste, OnPaste)
ON_COMMAND(kPatCmdUndo, OnUndo)
ON_COMMAND(kPatCmdRedo, OnRedo)
ON_COMMAND(kPatCmdSelect, OnSelectTool)
ON_COMMAND(kPatCmdApply, OnNeedlesFromElements)
ON_COMMAND(kPatCmdShift, OnShiftTool)
ON_COMMAND(kPatCmdEditPoint, OnEditPointTool)
ON_COMMAND(kPatCmdSelectNeedles, OnSelectNeedlesTool)
ON_COMMAND(kPatCmdExit, OnLibrary)
ON_COMMAND(kPatDlgApply, OnApply)
ON_MESSAGE(kPatMsgSetPattern, OnSetPattern)
ON_MESSAGE(kPatMsgSave, OnSavePattern)
ON_MESSAGE(kPatMsgTitle, OnTitle)
ON_MESSAGE(kPatMsgStatus, OnStatusTexts)
ON_MESSAGE(kPatMsgNeedlesChanged, OnNeedleCount)
ON_MESSAGE(kPatMsgCommand, OnPressCommand)
ON_MESSAGE(kPatMsgRedrawWork, OnRedrawWork)
ON_MESSAGE(kPatMsgDrawMode, OnDrawMode)
ON_MESSAGE(kMsgShowVariants, OnShowVariants)
ON_MESSAGE(kMsgToolVariantChosen, OnVariantChosen)
ON_MESSAGE(kMsgToolCommand, OnToolCommand)
ON_MESSAGE(kSplitMsgAreaWE, OnSplitArea)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CPatEditDlg::CPatEditDlg(CWnd* parent)
    : CDialog(IDD_EDITOR, parent), m_pFrame(nullptr), m_pCanvas(nullptr), m_pOverview(nullptr),
      m_pList(nullptr), m_nTimer(0)
{
}

CPatEditDlg::~CPatEditDlg() = default;

CPatEditDesignWnd* CPatEditDlg::GetCanvas() const
{
    // Null before OnInitDialog has made the frame and after OnDestroy has deleted it. Messages can
    // arrive in both periods, which is why callers test the result.
    return m_pFrame != nullptr ? m_pFrame->GetCanvas() : nullptr;
}

CRect CPatEditDlg::takePlaceholder(UINT id)
{
    // The template marks the place of a child with a dummy control. Its rectangle is returned in
    // client coordinates and the control is destroyed, which frees its id for the real window.
    // Call this before that window exists: a later call with the same id would find and destroy
    // the real one. A missing placeholder gives an empty rectangle.
    CRect rect(0, 0, 0, 0);
    HWND placeholder = ::GetDlgItem(m_hWnd, (int)id);
    if (placeholder != nullptr) {
        ::GetWindowRect(placeholder, &rect);
        ScreenToClient(&rect);
        ::DestroyWindow(placeholder);
    }
    return rect;
}

int CPatEditDlg::createStatusBar()
{
    CRect rect = takePlaceholder(kPatDlgStatusBar);
    // Made while the frame is thin, so that the bar gets no size grip of its own.
    const LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, style & ~WS_THICKFRAME);
    // Zero is ID_SEPARATOR, so the seven panes load no indicator strings. Their widths and texts
    // come later from LayoutStatusPanes.
    static const UINT panes[7] = {0, 0, 0, 0, 0, 0, 0};
    BOOL made = m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_BORDER | CBRS_BOTTOM, kPatDlgStatusBar) &&
                m_statusBar.SetIndicators(panes, 7);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, style);
    if (!made)
        return 0;
    if (rect.Height() > 0) {
        CRect client;
        GetClientRect(&client);
        m_statusBar.MoveWindow(client.left, client.bottom - rect.Height(), client.Width(), rect.Height());
    }
    // The name sits in a read-only edit control laid over pane 0, so that a long path can be
    // scrolled and selected. It has no size until LayoutStatusPanes places it.
    m_nameEdit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), &m_statusBar,
                      1);
    return 1;
}

int CPatEditDlg::createToolBar()
{
    CRect rect = takePlaceholder(IDC_TOOLBAR_PLACE);
    // The template gives the top of the bar, but the height is fixed at 31 pixels; Layout later
    // keeps whatever height the bar has.
    rect.bottom = rect.top + 31;
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                            CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_PATTERN_EDITOR_BAR))
        return 0;
    m_toolBar.SetNotifyWnd(this);
    m_toolBar.m_nResourceId = IDR_PATTERN_EDITOR_BAR;
    // These must agree with kVariantFirst to kVariantLast, since other methods turn an index into
    // a variant slot by subtracting kVariantFirst. The commands below follow the same order, so
    // the polyline starts at index 12 and the rectangle at 15.
    static const int positions[4] = {12, 13, 14, 15};
    m_toolBar.SetVariantPositionArray(4, positions);
    static const int commands[4] = {ID_TOOL_POLYLINE, ID_TOOL_TRIANGLE, ID_TOOL_ELLIPSE, ID_TOOL_RECTANGLE};
    int images[4];
    BYTE shown[4];
    for (int i = 0; i < 4; i++)
        shown[i] = tbarCommandImage(commands[i], &images[i]) ? 1 : 0;
    m_toolBar.SetButtonsFiltered(4, images, commands, shown, IDR_PATTERN_EDITOR_BAR, 1);
    CRect client;
    GetClientRect(&client);
    m_toolBar.MoveWindow(client.left, rect.top, client.Width(), rect.Height());
    return 1;
}

BOOL CPatEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString caption = loadText(15437);
    if (!caption.IsEmpty())
        SetWindowText(caption);
    // IDOK is 1 and IDCANCEL is 2, so the loop runs exactly twice. A string that loads empty
    // leaves the template's own text on the button.
    for (int id = IDOK; id <= IDCANCEL; id++) {
        const CString text = loadText(id == IDOK ? 15601 : 15602);
        if (!text.IsEmpty())
            SetDlgItemText(id, text);
    }
    // Every 100 ms OnTimer lets the canvas bring the tool-bar buttons up to date. The timer starts
    // before the canvas exists, which OnTimer allows for.
    m_nTimer = SetTimer(kPatDlgTimer, 100, nullptr);
    if (!createStatusBar() || !createToolBar())
        return FALSE;

    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The overview, frame and list are created on the heap and belong to this dialog; OnDestroy
    // destroys their windows and deletes them.
    m_pOverview = new CPatEditAerialWnd;
    m_pOverview->CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(CS_DBLCLKS), "Aerial", child,
                          takePlaceholder(kPatDlgOverview), this, kPatDlgOverview);
    m_pFrame = new CPatEditFrameWnd;
    m_pFrame->CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(CS_DBLCLKS), "Design", child | WS_CLIPCHILDREN,
                       takePlaceholder(kPatDlgFrame), this, kPatDlgFrame);
    // Borrowed: the frame supplies the canvas, so OnDestroy clears this pointer without deleting
    // through it.
    m_pCanvas = m_pFrame->GetCanvas();
    m_pOverview->SetCanvas(m_pCanvas);
    m_pList = new CPatEditListWnd;
    m_pList->CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(CS_DBLCLKS), "List", child | WS_CLIPCHILDREN,
                      takePlaceholder(kPatDlgList), this, kPatDlgList);
    m_splitBar.m_nCursorId = kSplitCursorWE;
    m_splitBar.Create(AfxRegisterWndClass(0), "", child, takePlaceholder(kPatDlgSplitBar), this,
                      kPatDlgSplitBar);
    applyButton = ::CreateWindowA("Button", "Apply", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 70, 20,
                                  m_hWnd, (HMENU)(INT_PTR)kPatDlgApply, AfxGetInstanceHandle(), nullptr);
    ::SetWindowPos(applyButton, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Nothing is shown yet: nothing to apply.
    ::EnableWindow(applyButton, FALSE);

    // Placement: the template's the first time in a run (a little wider), else the last one.
    if (firstOpen) {
        // The flag drops at the first opening in a run, so later openings take the saved placement
        // in the other branch. The status bar and overview are measured after the window has been
        // widened, because the split bar is placed between them: 133 pixels from the left edge, 3
        // pixels wide, ending 2 pixels above the status bar.
        firstOpen = 0;
        CRect window;
        GetWindowRect(&window);
        window.right += 60;
        MoveWindow(&window, FALSE);
        CRect client, status;
        GetClientRect(&client);
        m_statusBar.GetWindowRect(&status);
        ScreenToClient(&status);
        CRect overview;
        m_pOverview->GetWindowRect(&overview);
        ScreenToClient(&overview);
        m_splitBar.MoveWindow(client.left + kOverviewHeight + 1, overview.top, 3,
                              status.top - 2 - overview.top);
    } else {
        if (savedMaximized)
            ShowWindow(SW_SHOWMAXIMIZED);
        else if (!savedWindow.IsRectEmpty())
            MoveWindow(&savedWindow, FALSE);
        if (!savedSplit.IsRectEmpty())
            m_splitBar.MoveWindow(&savedSplit, FALSE);
    }
    // Layout needs the split bar's position settled, because the overview, list and frame are all
    // placed around it. The status panes come last, after the fonts have been set.
    Layout();
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    LayoutStatusPanes();

    // The folder of the current pattern file, with every pattern in it.
    char current[260];
    // Despite its name the function yields the path of a pattern file; that is why it can be
    // compared with the list's names below. The folder is cut out of it here.
    pathGetPatternFolder(current);
    std::string folder = current;
    const size_t slash = folder.find_last_of("\\/");
    if (slash != std::string::npos) {
        // The closing slash is kept: "C:\leaf.pat" gives "C:\", the root, whereas "C:" alone would
        // mean the current folder of that drive.
        folder.erase(slash + 1);
        ::SetCurrentDirectoryA(folder.c_str());
    }
    if (LoadCurrentFolder() > 0) {
        // Entry 0 is shown when no listed file has the current path. The found flag keeps that
        // case apart from a real match at index 0, because only a real match may leave the Apply
        // button disabled.
        int shown = 0, found = 0;
        for (int i = 0; i < m_pList->GetCount(); i++)
            if (lstrcmpiA(m_pList->GetPattern(i)->GetName(), current) == 0) {
                shown = i;
                found = 1;
                break;
            }
        m_pList->SetCurrent(shown);
        m_pList->AppendPattern(nullptr);
        // OnSetPattern enables the Apply button for any pattern, so the disabling below has to
        // come after this call.
        SendMessage(kPatMsgSetPattern, (WPARAM)shown, (LPARAM)m_pList->GetPattern(shown));
        // That pattern is the current fill pattern already.
        if (found)
            ::EnableWindow(applyButton, FALSE);
    }
    return TRUE;
}

int CPatEditDlg::LoadCurrentFolder()
{
    if (m_pList == nullptr)
        return 0;
    CStringList files;
    // Searches the process's current directory, so callers must have set it to the wanted folder
    // first.
    fileFindSorted("*.pat", &files, 1);
    CRect fit(0, 0, 0, 0);
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->GetClientRect(&fit);
    // Leaves a margin of 10 pixels on each side, the same 20 in total that OnNew takes off.
    // Without a canvas the rectangle becomes -20 wide, and fitZoom answers 1.
    fit.DeflateRect(10, 10);
    int loaded = 0;
    for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
        const CString& path = files.GetNext(pos);
        // Null means the file was skipped and the loop goes on with the next one. The returned
        // count therefore covers loaded patterns, not files found.
        if (PatEditPattern* p = patEditorLoadPatternFile(path, fit)) {
            m_pList->AddEntry(p);
            loaded++;
        }
    }
    return loaded;
}

void CPatEditDlg::Layout()
{
    // WM_SIZE arrives while the dialog is still being created, before these bars have windows;
    // Layout then does nothing and OnInitDialog calls it again when they exist.
    if (m_statusBar.m_hWnd == nullptr || m_splitBar.m_hWnd == nullptr)
        return;
    CRect client, status, bar, split;
    GetClientRect(&client);
    m_statusBar.GetWindowRect(&status);
    const int statusHeight = status.Height();
    place(&m_statusBar, CRect(client.left, client.bottom - statusHeight, client.right, client.bottom));
    const int statusTop = client.bottom - statusHeight;
    if (m_toolBar.m_hWnd != nullptr) {
        m_toolBar.GetWindowRect(&bar);
        ScreenToClient(&bar);
        bar = CRect(client.left, bar.top, client.right, bar.top + bar.Height());
        place(&m_toolBar, bar);
    }
    // The split bar is the anchor of the lower area. Its left and top are taken as they are and
    // just its bottom is stretched, so whoever wants another column width moves the bar first and
    // then calls Layout.
    m_splitBar.GetWindowRect(&split);
    ScreenToClient(&split);
    split.bottom = statusTop - 2;
    place(&m_splitBar, split);
    // With the split bar at left 133 and top 40, the overview covers 0 to 132 across and 40 to 172
    // down, the list starts at 174, and the frame takes what lies right of the bar.
    place(m_pOverview, CRect(client.left, split.top, split.left - 1, split.top + kOverviewHeight));
    place(m_pList, CRect(client.left, split.top + kOverviewHeight + 2, split.left - 1, split.bottom));
    place(m_pFrame, CRect(split.right, split.top, client.right, split.bottom));
    if (applyButton != nullptr && m_toolBar.m_hWnd != nullptr) {
        int width = 0, row = 20;
        uiGetDialogFontMetrics(&width, &row);
        // Centres the button in the bar: with a height of 31 and a row of 20 it starts 5 pixels
        // down. A tall font would make the offset zero or negative, so it stays at least 1 pixel
        // below the top.
        const int top = std::max(bar.top + 1, bar.top + (bar.Height() - row) / 2);
        ::MoveWindow(applyButton, client.right - 70, top, 70, row, TRUE);
    }
}

void CPatEditDlg::LayoutStatusPanes()
{
    if (m_statusBar.m_hWnd == nullptr)
        return;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, uiGetDialogFont());
    // Measures text in the dialog font selected just above, so the panes fit the language of the
    // loaded labels.
    auto widthOf = [dc](const char* text) {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &size);
        return (int)size.cx;
    };
    const CString position = loadText(18092), offset = loadText(18077), points = loadText(18074);
    const int w = widthOf("W");
    SIZE tall = {0, 0};
    ::GetTextExtentPoint32A(dc, "WWWy", 4, &tall);
    CRect client;
    m_statusBar.GetClientRect(&client);
    // SB_SETPARTS wants the right edge of each pane, so the edges are worked out from right to
    // left, each leaving room for its text plus one "W". Panes 1, 3 and 5 hold labels, 2, 4 and 6
    // the values that follow them, and pane 0 the name. If client.right is 700, "999999" takes 36
    // and "W" 10, ends[5] is 654.
    int ends[7];
    ends[6] = -1; // to the bar's right end
    ends[5] = client.right - widthOf("999999") - w;
    ends[4] = ends[5] - widthOf(points) - w;
    ends[3] = ends[4] - widthOf("99.00, 99.00") - w;
    ends[2] = ends[3] - widthOf(offset) - w;
    ends[1] = ends[2] - widthOf("99.00, 99.00") - w;
    ends[0] = ends[1] - widthOf(position) - w;
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // In a narrow window the name pane still gets 50 pixels. If ends[0] came out as 30, the six
    // computed edges all move right by 20, and the last pane, which runs to the bar's end, loses
    // that room.
    if (ends[0] < 50) {
        const int shift = 50 - ends[0];
        for (int i = 0; i < 6; i++)
            ends[i] += shift;
    }
    m_statusBar.SendMessage(SB_SETPARTS, 7, (LPARAM)ends);
    m_statusBar.SendMessage(SB_SETTEXTA, 1 | SBT_NOBORDERS, (LPARAM)(const char*)position);
    m_statusBar.SendMessage(SB_SETTEXTA, 3 | SBT_NOBORDERS, (LPARAM)(const char*)offset);
    m_statusBar.SendMessage(SB_SETTEXTA, 5 | SBT_NOBORDERS, (LPARAM)(const char*)points);
    if (m_nameEdit.m_hWnd != nullptr) {
        RECT pane;
        m_statusBar.SendMessage(SB_GETRECT, 0, (LPARAM)&pane);
        const int height = tall.cy;
        // Centres one line of text in the pane: 20 pixels high with text of 14 gives an offset of
        // 3, and the offset is at least 1. The width is kept from going negative in the same way.
        const int top = pane.top + std::max(1, (int)(pane.bottom - pane.top - height) / 2);
        m_nameEdit.MoveWindow(pane.left + 1, top, std::max(0, (int)(pane.right - pane.left) - 2), height);
    }
}

void CPatEditDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    Layout();
    LayoutStatusPanes();
}

void CPatEditDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    int width = 512;
    // The message is also sent before the tool bar exists, hence the 512 to start with. Afterwards
    // the window must hold all the buttons in one row plus 80 pixels, which covers the 70 of the
    // Apply button at the right end.
    if (m_toolBar.m_hWnd != nullptr)
        width = m_toolBar.CalcFixedLayout(FALSE, TRUE).cx + 80;
    info->ptMinTrackSize.x = width;
    info->ptMinTrackSize.y = 256;
}

void CPatEditDlg::OnTimer(UINT_PTR id)
{
    if (id == kPatDlgTimer) {
        if (CPatEditDesignWnd* canvas = GetCanvas())
            canvas->UpdateToolBar(m_toolBar.m_hWnd);
        return;
    }
    CDialog::OnTimer(id);
}

LRESULT CPatEditDlg::OnSplitArea(WPARAM, LPARAM rect)
{
    RECT* area = (RECT*)rect;
    if (area == nullptr)
        return 0;
    // Answers in screen coordinates how far the split bar may be dragged. With the window at 100
    // and the overview at 104, the bar may go from 111 to 236. Left and right come from different
    // windows, so both must stay in screen coordinates.
    CRect window, overview, split;
    GetWindowRect(&window);
    m_splitBar.GetWindowRect(&split);
    overview = window;
    if (m_pOverview != nullptr)
        m_pOverview->GetWindowRect(&overview);
    *area = CRect(window.left + 11, split.top, overview.left + kOverviewHeight, split.bottom);
    return 0;
}

void CPatEditDlg::OnLButtonUp(UINT flags, CPoint point)
{
    // This method serves two callers: an ordinary mouse release in the dialog, which goes to the
    // base class, and the end of a split bar drag, told apart by the bar's dragging flag.
    if (!m_splitBar.m_bDragging) {
        CDialog::OnLButtonUp(flags, point);
        return;
    }
    // The split bar's notification: the pointer in screen coordinates, signed.
    const int x = (short)point.x;
    CRect area, split;
    OnSplitArea(0, (LPARAM)&area);
    // Limits the drop point to the allowed area even when the mouse was released far outside it.
    const int target = std::min(std::max(x, (int)area.left), (int)area.right);
    m_splitBar.GetWindowRect(&split);
    ScreenToClient(&split);
    // The bar moves by the distance dragged, so the point where it was grasped stays under the
    // pointer. Dragged from 200 and dropped at 500 with a right limit of 236, it moves 36 pixels.
    // The difference is the same in client coordinates, so it can be applied to the converted
    // rectangle.
    split.OffsetRect(target - m_splitBar.m_dragStart.x, 0);
    m_splitBar.MoveWindow(&split, FALSE);
    Layout();
    for (CWnd* wnd : {(CWnd*)m_pFrame, (CWnd*)m_pList, (CWnd*)m_pOverview, (CWnd*)&m_splitBar})
        if (wnd != nullptr && wnd->m_hWnd != nullptr)
            wnd->Invalidate();
    // Cleared last; left set, the next plain mouse release in the dialog would be treated as the
    // end of a drag.
    m_splitBar.m_bDragging = 0;
    if (m_pFrame != nullptr)
        m_pFrame->SetFocus();
}

BOOL CPatEditDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        const UINT key = (UINT)msg->wParam, flags = HIWORD(msg->lParam);
        // Keys are offered to the overview first and then to the canvas; an answer of 0 means
        // consumed. A consumed key-down is not translated, so no WM_CHAR follows it, and a canvas
        // that answered 0 for a letter pressed with Ctrl would disable the shortcut below.
        if (m_pOverview != nullptr && m_pOverview->OnEscape(key, flags) == 0)
            return TRUE;
        CPatEditDesignWnd* canvas = GetCanvas();
        if (canvas != nullptr && canvas->OnKey(key, flags) == 0)
            return TRUE;
        // Enter and Escape never close the editor; keys sent to the dialog itself go no further.
        if (key == VK_RETURN || key == VK_ESCAPE || msg->hwnd == m_hWnd)
            return TRUE;
    } else if (msg->message == WM_CHAR) {
        // Ctrl with a letter arrives as the letter's place in the alphabet, so Ctrl+S is 19. The
        // codes are caught before the focused child gets them: Ctrl+C copies from the canvas even
        // when the name edit has the focus.
        const UINT c = (UINT)msg->wParam;
        CPatEditDesignWnd* canvas = GetCanvas();
        switch (c) {
        case 1:  // Ctrl+A
        case 3:  // Ctrl+C
        case 22: // Ctrl+V
        case 24: // Ctrl+X
            if (canvas != nullptr)
                canvas->OnKey(c, HIWORD(msg->lParam));
            return TRUE;
        case 14: // Ctrl+N
            OnNew();
            return TRUE;
        case 15: // Ctrl+O
            OnOpenFolder();
            return TRUE;
        case 19: // Ctrl+S
            OnSave();
            return TRUE;
        case 25: // Ctrl+Y
            OnRedo();
            return TRUE;
        case 26: // Ctrl+Z
            OnUndo();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CPatEditDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    return libDlgToolTipText(header, result);
}

// Commands.

void CPatEditDlg::repress()
{
    // For commands that end without changing the tool, such as a cancelled dialog or a finished
    // save: the canvas is asked to announce its active command again.
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->NotifyActiveCommand();
}

void CPatEditDlg::OnNew()
{
    if (openCount + 1 > kPatMaxOpen) {
        showOpenCountMessage(0);
        return;
    }
    // The button stays checked while the modal dialog is open and is released whatever the answer.
    m_toolBar.GetToolBarCtrl().CheckButton(kPatCmdNew, TRUE);
    const INT_PTR answer = patRunNewPatternDialog(m_hWnd);
    m_toolBar.GetToolBarCtrl().CheckButton(kPatCmdNew, FALSE);
    if (answer != IDOK) {
        repress();
        return;
    }
    openCount++;
    double width = 10, height = 10, spacing = 0.25;
    patGetNewPatternDefaults(&width, &height, &spacing);
    PatEditPattern* p = new PatEditPattern(width, height, spacing);
    p->CreateNeedleLines();
    p->m_nHasFile = 0;
    p->m_nModified = 0;
    // The first "Untitled<n>" that no listed pattern has as its file title.
    p->SetName("");
    for (int n = 1; n <= kPatMaxOpen; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "Untitled%d", n);
        bool taken = false;
        for (int i = 0; i < m_pList->GetCount() && !taken; i++)
            taken = lstrcmpiA(fileTitleOf(m_pList->GetPattern(i)->GetName()).c_str(), name) == 0;
        if (!taken) {
            p->SetName(name);
            break;
        }
    }
    p->m_dScrollX = p->m_dScrollY = 0;
    CRect canvas(0, 0, 0, 0);
    if (GetCanvas() != nullptr)
        GetCanvas()->GetClientRect(&canvas);
    // One needle spacing is added to the height, as for loaded files, so both kinds of pattern
    // open at a comparable zoom.
    p->m_dZoom = fitZoom(canvas.Width() - 20, canvas.Height() - 20, width, height + spacing);
    m_pList->AppendPattern(p);
    SendMessage(kPatMsgSetPattern, (WPARAM)m_pList->GetCurrent(), (LPARAM)p);
}

void CPatEditDlg::OnOpenFolder()
{
    char start[260], chosen[260] = {};
    pathGetPatternFolder(start);
    if (!patBrowseForFolder(m_hWnd, start, chosen)) {
        repress();
        return;
    }
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof current, current);
    if (lstrcmpiA(chosen, current) == 0 && m_pList->GetCount() > 0)
        return;
    CWaitCursor wait;
    // The list closes its entries and may be stopped by the user. Entries left over mean it was
    // cancelled, and the old folder then stays current because the directory changes only after
    // this test.
    m_pList->SendMessage(WM_COMMAND, kPatListCloseAll);
    if (m_pList->GetCount() > 0)
        return;
    openCount = 0;
    ::SetCurrentDirectoryA(chosen);
    if (LoadCurrentFolder() > 0) {
        m_pList->SetCurrent(0);
        m_pList->SetScroll(0);
        m_pList->AppendPattern(nullptr);
        SendMessage(kPatMsgSetPattern, 0, (LPARAM)m_pList->GetPattern(0));
    }
}

void CPatEditDlg::OnSave()
{
    CPatEditDesignWnd* canvas = GetCanvas();
    if (canvas != nullptr && canvas->GetPattern() != nullptr) {
        // The shown pattern becomes the current fill pattern; one that cannot be sewn is not.
        CFillPattern* f = canvas->GetPattern()->ToFillPattern();
        // The converted pattern still belongs to this method after being applied, so it is deleted
        // in either case.
        if (f != nullptr)
            patApplyFillPattern(f);
        delete f;
    }
    SendMessage(kPatMsgSave, 0, 0);
    repress();
}

LRESULT CPatEditDlg::OnSavePattern(WPARAM wParam, LPARAM lParam)
{
    CPatEditDesignWnd* canvas = GetCanvas();
    if (canvas == nullptr)
        return -1;
    // lParam may name a pattern; 0 means the one shown on the canvas. The canvas does the writing,
    // and this method only looks for duplicates afterwards.
    PatEditPattern* p = lParam != 0 ? (PatEditPattern*)lParam : canvas->GetPattern();
    const LRESULT result = canvas->SendMessage(kPatMsgSave, wParam, lParam);
    // Only a pattern written now closes the other entry of its file: after a failed write the
    // other entry may hold the only good copy.
    if (result != 0 || p == nullptr || !p->m_nHasFile || p->m_nModified || m_pList == nullptr)
        return result;
    const int current = m_pList->GetCurrent();
    if (current < 0 || current >= m_pList->GetCount())
        return result;
    // After saving under the name of another listed file, two entries would stand for one file.
    // The other entry's modified mark is cleared before it is removed, because its edits are given
    // up: the file now holds the pattern just saved. Names are compared without case, like Windows
    // file names.
    for (int i = m_pList->GetCount() - 1; i >= 0; i--) {
        PatEditPattern* other = m_pList->GetPattern(i);
        if (other != nullptr && other != p && lstrcmpiA(other->GetName(), p->GetName()) == 0) {
            other->m_nModified = 0;
            m_pList->RemoveEntry(i);
            break;
        }
    }
    return result;
}

void CPatEditDlg::OnCut()
{
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->Cut();
}

void CPatEditDlg::OnCopy()
{
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->Copy();
}

void CPatEditDlg::OnPaste()
{
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->Paste();
}

void CPatEditDlg::OnUndo()
{
    CPatEditDesignWnd* canvas = GetCanvas();
    // The Apply button is enabled again because the shown pattern is about to differ from the one
    // applied last; when the canvas does not allow the command, neither the button nor the pattern
    // changes.
    if (canvas != nullptr && canvas->CommandsAllow(kPatCmdUndo)) {
        ::EnableWindow(applyButton, TRUE);
        canvas->Undo();
    }
}

void CPatEditDlg::OnRedo()
{
    CPatEditDesignWnd* canvas = GetCanvas();
    if (canvas != nullptr && canvas->CommandsAllow(kPatCmdRedo)) {
        ::EnableWindow(applyButton, TRUE);
        canvas->Redo();
    }
}

void CPatEditDlg::OnSelectTool()
{
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->StartSelectTool();
}

void CPatEditDlg::OnNeedlesFromElements()
{
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->ApplyElements();
}

void CPatEditDlg::OnShiftTool()
{
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->StartNeedleShiftTool();
}

void CPatEditDlg::OnEditPointTool()
{
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->StartNeedleEditTool();
}

void CPatEditDlg::OnSelectNeedlesTool()
{
    if (CPatEditDesignWnd* canvas = GetCanvas())
        canvas->StartNeedleSelectTool();
}

void CPatEditDlg::OnLibrary()
{
    // Must be set before closing. A close that goes through deletes this object before SendMessage
    // returns, so nothing here may touch a member afterwards.
    switchToLibrary = 1;
    SendMessage(WM_CLOSE);
}

void CPatEditDlg::OnApply()
{
    CPatEditDesignWnd* canvas = GetCanvas();
    PatEditPattern* p = canvas != nullptr ? canvas->GetPattern() : nullptr;
    if (p == nullptr)
        return;
    CFillPattern* f = p->ToFillPattern();
    // A pattern that cannot be converted and one that is refused end the same way: a beep, and the
    // Apply button stays enabled.
    const int applied = f != nullptr && patApplyFillPattern(f);
    delete f;
    if (!applied) {
        appMessageBeep(0xFFFFFFFF);
        return;
    }
    // A pattern with a file becomes the current pattern file, which OnInitDialog looks up at the
    // next opening to show the same entry. One that has not been saved has no path to remember.
    if (p->m_nHasFile && p->GetName()[0] != 0)
        pathSetPatternFolder(p->GetName());
    ::EnableWindow(applyButton, FALSE);
}

// Messages.

LRESULT CPatEditDlg::OnSetPattern(WPARAM index, LPARAM pattern)
{
    PatEditPattern* p = (PatEditPattern*)pattern;
    if (p != nullptr)
        p->m_hApply = applyButton;
    ::EnableWindow(applyButton, p != nullptr);
    if (p != nullptr) {
        OnTitle(0, pattern);
    } else {
        // Nothing shown: the caption names no pattern.
        SetWindowText(loadText(15437));
        m_nameEdit.SetWindowText("");
        OnStatusTexts(0, 0);
        OnNeedleCount(0, 0);
    }
    // The list is the authority on how many patterns are open. Taking its count here corrects
    // openCount after entries were closed or a new one was counted in advance.
    if (m_pList != nullptr)
        openCount = m_pList->GetCount();
    if (m_pFrame != nullptr)
        m_pFrame->SendMessage(kPatMsgSetPattern, index, pattern);
    if (m_pOverview != nullptr)
        m_pOverview->SendMessage(kPatMsgSetPattern, index, pattern);
    if (m_pList != nullptr)
        m_pList->SendMessage(kPatMsgSetPattern, index, pattern);
    return 0;
}

LRESULT CPatEditDlg::OnTitle(WPARAM, LPARAM pattern)
{
    const PatEditPattern* p = (const PatEditPattern*)pattern;
    if (p == nullptr)
        return 0;
    m_nameEdit.SetWindowText(p->GetName());
    const int end = m_nameEdit.GetWindowTextLength();
    // Putting the caret at the end scrolls a path that is too long for the pane, so that the file
    // name is visible rather than the drive.
    m_nameEdit.SetSel(end, end);
    m_statusBar.SendMessage(SB_SETTEXTA, 2, (LPARAM) "");
    m_statusBar.SendMessage(SB_SETTEXTA, 4, (LPARAM) "");
    const bool inch = optIsInchUnit() != 0;
    const double k = inch ? 25.4 : 1.0;
    const char* number = inch ? "%0.3lf" : "%0.2lf";
    char format[64], measures[160];
    // Built in two steps: the number format is inserted as text first, giving "(%0.2lf x %0.2lf
    // %0.2lf)", and the measures are filled in next. A 10 x 10 mm pattern with spacing 0.25 reads
    // "(10.00 x 10.00  0.25)", or in inches "(0.394 x 0.394  0.010)".
    std::snprintf(format, sizeof format, "(%s x %s  %s)", number, number, number);
    std::snprintf(measures, sizeof measures, format, p->m_dWidth / k, p->m_dHeight / k, p->m_dSpacing / k);
    const std::string name = p->m_nHasFile ? fileTitleOf(p->GetName()) : std::string(p->GetName());
    char caption[700];
    std::snprintf(caption, sizeof caption, "%s - [%s %s]", (const char*)loadText(15437), name.c_str(),
                  measures);
    SetWindowText(caption);
    return 0;
}

LRESULT CPatEditDlg::OnStatusTexts(WPARAM position, LPARAM other)
{
    const bool current =
        m_pList != nullptr && m_pList->GetCurrent() >= 0 && m_pList->GetCurrent() < m_pList->GetCount();
    // Both parameters carry text pointers, so the message has to be sent, not posted, or the text
    // may be gone by now. Without a current list entry the panes are emptied whatever was passed.
    const char* first = current && position != 0 ? (const char*)position : "";
    const char* second = current && other != 0 ? (const char*)other : "";
    m_statusBar.SendMessage(SB_SETTEXTA, 2, (LPARAM)first);
    m_statusBar.SendMessage(SB_SETTEXTA, 4, (LPARAM)second);
    return 0;
}

LRESULT CPatEditDlg::OnNeedleCount(WPARAM, LPARAM pattern)
{
    const PatEditPattern* p = (const PatEditPattern*)pattern;
    char text[32] = "";
    if (p != nullptr && p->m_pLines != nullptr)
        std::snprintf(text, sizeof text, "%3d", p->GetNeedleCount());
    m_statusBar.SendMessage(SB_SETTEXTA, 6, (LPARAM)text);
    return 0;
}

LRESULT CPatEditDlg::OnPressCommand(WPARAM command, LPARAM state)
{
    if (m_toolBar.m_hWnd != nullptr)
        m_toolBar.GetToolBarCtrl().PressButton((int)command, state != 0);
    return 0;
}

LRESULT CPatEditDlg::OnRedrawWork(WPARAM wParam, LPARAM lParam)
{
    if (m_pOverview != nullptr)
        m_pOverview->SendMessage(kPatMsgRedrawWork, wParam, lParam);
    if (m_pList != nullptr)
        m_pList->Redraw(-1, -1);
    return 0;
}

// The tool-bar variants.

void CPatEditDlg::pressTool(int command)
{
    if (m_toolBar.m_hWnd == nullptr)
        return;
    // Releases all the buttons before pressing one, so the bar behaves like a radio group.
    // Separators have the id 0 and are skipped.
    for (int i = 0; i < m_toolBar.GetCount(); i++)
        if (UINT id = m_toolBar.GetItemID(i))
            m_toolBar.GetToolBarCtrl().PressButton((int)id, FALSE);
    m_toolBar.GetToolBarCtrl().PressButton(command, TRUE);
}

void CPatEditDlg::pressVariant(int index)
{
    if (m_toolBar.m_hWnd == nullptr || m_toolBar.GetCount() == 0)
        return;
    // An index from 12 to 15 becomes the current variant and releases all the other buttons, so
    // pressVariant(14) leaves just button 14 pressed. Index 0 releases the last variant instead,
    // and another index outside the range presses it again without touching the rest.
    index = std::min(std::max(index, 0), m_toolBar.GetCount() - 1);
    if (index >= kVariantFirst && index <= kVariantLast) {
        variantCurrent = index;
        for (int i = 0; i < m_toolBar.GetCount(); i++)
            if (UINT id = m_toolBar.GetItemID(i))
                m_toolBar.GetToolBarCtrl().PressButton((int)id, FALSE);
    }
    if (variantCurrent >= 0 && variantCurrent < m_toolBar.GetCount())
        m_toolBar.GetToolBarCtrl().PressButton((int)m_toolBar.GetItemID(variantCurrent), index != 0);
}

LRESULT CPatEditDlg::OnShowVariants(WPARAM, LPARAM index)
{
    CMainFrame* main = GetMainFrame();
    if ((int)index == -1 || main == nullptr)
        return 0;
    main->RecreateAuxToolBar();
    // Remembered because OnVariantChosen is told only the index inside the popup, not which button
    // of this bar the popup was opened for.
    popupSource = (int)index;
    CDudTBar* popup = main->m_pVariantsPopup;
    if (popup == nullptr || popup->m_hWnd == nullptr)
        return 0;
    // The popup is taken from the main frame, so its notifications have to be directed to this
    // dialog before it is shown.
    popup->SetNotifyWnd(this);
    const int command = (int)m_toolBar.GetItemID(popupSource);
    if (!popup->ShowCommandGroup(1, command)) {
        popup->ShowBar(FALSE);
        return 0;
    }
    CRect button;
    m_toolBar.GetButtonRect(popupSource, &button);
    m_toolBar.ClientToScreen(&button);
    popup->PopupAt(&button);
    return 0;
}

LRESULT CPatEditDlg::OnVariantChosen(WPARAM popupBar, LPARAM index)
{
    CMainFrame* main = GetMainFrame();
    CDudTBar* popup = (CDudTBar*)popupBar;
    if (main == nullptr || popup == nullptr || (int)index < 0 || popupSource < kVariantFirst ||
        popupSource > kVariantLast)
        return 0;
    CGenTBarCmd* set = main->FindToolBoxSet(IDR_PATTERN_EDITOR_BAR);
    if (set == nullptr || popupSource - kVariantFirst >= set->m_nCount)
        return 0;
    // Puts the chosen command into the slot of the button that opened the popup: popupSource 14
    // changes slot 2. The ids are kept in the main frame's set, and the buttons are then rebuilt
    // from the whole set.
    set->m_pIds[popupSource - kVariantFirst] = (int)popup->GetItemID((int)index);
    std::vector<int> images((size_t)set->m_nCount, 0);
    std::vector<BYTE> shown((size_t)set->m_nCount, 1);
    for (int i = 0; i < set->m_nCount; i++)
        shown[(size_t)i] = tbarCommandImage(set->m_pIds[i], &images[(size_t)i]) ? 1 : 0;
    m_toolBar.SetButtonsFiltered(set->m_nCount, images.data(), set->m_pIds, shown.data(),
                                 IDR_PATTERN_EDITOR_BAR, 0);
    // Has to follow the rebuilding, since pressVariant looks up the button's id by its index and
    // that id has just changed.
    pressVariant(popupSource);
    SetActiveWindow();
    return 0;
}

LRESULT CPatEditDlg::OnToolCommand(WPARAM bar, LPARAM command)
{
    CPatEditDesignWnd* canvas = GetCanvas();
    const int id = (int)command;
    if (canvas == nullptr || id == 0 || id == -1)
        return 0;
    if (bar == (WPARAM)&m_toolBar) {
        // Only the variant buttons are handled here; a command that is not on the bar gives an
        // index outside the range and is ignored too. The plain buttons reach their handlers
        // through the ON_COMMAND entries.
        const int index = m_toolBar.CommandToIndex((UINT)id);
        if (index < kVariantFirst || index > kVariantLast)
            return 0;
        canvas->SelectTool(id);
        pressVariant(index);
        canvas->SendMessage(kPatMsgRenderPattern);
        canvas->SendMessage(kPatMsgRedrawWork);
        return 0;
    }
    // A command from another bar, such as the variant popup, selects its tool directly and presses
    // the button with that id on this bar.
    canvas->SelectTool(id);
    pressTool(id);
    return 0;
}

LRESULT CPatEditDlg::OnDrawMode(WPARAM command, LPARAM)
{
    CMainFrame* main = GetMainFrame();
    if (m_toolBar.m_hWnd == nullptr || main == nullptr || m_toolBar.GetCount() <= kVariantFirst ||
        (int)m_toolBar.GetItemID(kVariantFirst) == (int)command)
        return 0;
    // The drawing variant switched with F4 goes through the variant popup, so the button shows it.
    SendMessage(kMsgShowVariants, (WPARAM)&m_toolBar, kVariantFirst);
    SendMessage(kMsgToolCommand, (WPARAM)&m_toolBar, (LPARAM)command);
    if (CDudTBar* popup = main->m_pVariantsPopup) {
        // The popup's index for the command is looked up so that the change takes the same path as
        // a click on a variant. A popup without a window or without that command changes nothing.
        const int index = popup->m_hWnd != nullptr ? popup->CommandToIndex((UINT)command) : -1;
        if (index >= 0)
            SendMessage(kMsgToolVariantChosen, (WPARAM)popup, index);
        if (popup->m_hWnd != nullptr)
            popup->ShowBar(FALSE);
    }
    return 0;
}

// Closing.

void CPatEditDlg::OnClose()
{
    if (m_pList != nullptr) {
        m_pList->SendMessage(WM_COMMAND, kPatListCloseAll);
        // Entries that remain after closing all mean the user cancelled.
        if (m_pList->GetCount() > 0) {
            // Cancelled: the editor stays, and a later close does not switch to the library.
            switchToLibrary = 0;
            return;
        }
    }
    openCount = 0;
    // Destroying the window runs OnDestroy and then PostNcDestroy, which deletes this object, so
    // this must stay the last statement.
    DestroyWindow();
}

void CPatEditDlg::OnDestroy()
{
    patToolSetEditorRequested(0);
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    // The placement is read first, while the window and the split bar still exist, for the next
    // opening in this run.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(&placement);
    savedMaximized = placement.showCmd == SW_SHOWMAXIMIZED;
    GetWindowRect(&savedWindow);
    // For a maximized window the rectangle to keep is the one it would return to, not the full
    // screen just measured.
    if (savedMaximized)
        savedWindow = placement.rcNormalPosition;
    if (m_splitBar.m_hWnd != nullptr) {
        m_splitBar.GetWindowRect(&savedSplit);
        ScreenToClient(&savedSplit);
    }
    // The windows are destroyed before their objects are deleted, and the pointers are cleared so
    // that messages still arriving during the teardown meet null and are ignored.
    for (CWnd** child : {(CWnd**)&m_pOverview, (CWnd**)&m_pFrame, (CWnd**)&m_pList}) {
        if (*child != nullptr) {
            (*child)->DestroyWindow();
            delete *child;
            *child = nullptr;
        }
    }
    m_pCanvas = nullptr;
    applyButton = nullptr;
    CDialog::OnDestroy();
}

void CPatEditDlg::PostNcDestroy()
{
    // The window is gone for good: the object goes, and then the library opens when command 738
    // asked for it. Nothing touches this object after the delete.
    const int toLibrary = switchToLibrary;
    // Reset before the library opens, so that the next editor does not inherit the request. The
    // local copy is needed because the decision is made after the object has been deleted.
    switchToLibrary = 0;
    if (instance == this)
        instance = nullptr;
    delete this;
    if (toLibrary) {
        patToolSetEditorRequested(0);
        patToolOpen();
    }
}

// Entry points.

BOOL patEditorOpen()
{
    // An open editor is brought forward instead of a second one being made, since the state at the
    // top is shared. The result then tells whether the window was visible before.
    if (instance != nullptr) {
        const BOOL was = instance->ShowWindow(SW_SHOW);
        instance->SetActiveWindow();
        return was;
    }
    CPatEditDlg* dialog = new CPatEditDlg(AfxGetMainWnd());
    // Set before Create, because OnInitDialog runs inside it and patEditorGet should already
    // answer with this dialog.
    instance = dialog;
    if (!dialog->Create(IDD_EDITOR, AfxGetMainWnd())) {
        // When creation fails, PostNcDestroy may already have deleted the dialog and cleared the
        // pointer. Only if the pointer still names this dialog does the object exist and have to
        // be deleted here; without the test it could be deleted twice.
        if (instance == dialog) {
            instance = nullptr;
            delete dialog;
        }
        return FALSE;
    }
    return dialog->ShowWindow(SW_SHOW);
}

void patEditorClose()
{
    // The user can cancel the close, so the editor may still be open when this returns.
    if (instance != nullptr)
        instance->SendMessage(WM_CLOSE);
}

CPatEditDlg* patEditorGet()
{
    return instance;
}

int patEditorOpenPatternCount()
{
    return openCount;
}

PatEditPattern* patEditorLoadPatternFile(const char* path, const RECT& fit)
{
    if (path == nullptr || path[0] == 0)
        return nullptr;
    PatEditPattern* p = nullptr;
    // Two formats are tried: first a fill pattern file, which is converted, and then the editor's
    // own serialized form. The intermediate fill pattern is deleted here once it has been
    // converted.
    if (CFillPattern* f = patLoadFillPatternFile(path)) {
        p = PatEditPattern::FromFillPattern(f);
        delete f;
    } else {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            return nullptr;
        p = new PatEditPattern;
        bool read = true;
        // Collects the objects that the archive created but that found no owner. If there are
        // some, the file counts as unreadable even when no exception was thrown.
        CObList unowned;
        {
            CArchive ar(&file, CArchive::load, 4096);
            try {
                p->Serialize(ar);
            } catch (CArchiveException* e) {
                // MFC throws exceptions as pointers, and the handler has to delete them. An
                // archive error is also traced and beeps, while other exceptions just mark the
                // read as failed.
                e->Delete();
                char format[256], text[600];
                LoadStringBuf(18093, format, sizeof format);
                std::snprintf(text, sizeof text, format[0] != 0 ? format : "%s", path);
                debugLogTrace3("\n%s", text);
                appMessageBeep(0xFFFFFFFF);
                read = false;
            } catch (CException* e) {
                e->Delete();
                read = false;
            }
            // Done for failed reads as well, since objects created before the error would
            // otherwise leak. The block then closes the archive before the pattern and these
            // objects are deleted.
            ar.TakeUnowned(unowned);
        }
        if (!read || !unowned.IsEmpty()) {
            delete p;
            p = nullptr;
        }
        while (!unowned.IsEmpty())
            delete unowned.RemoveHead();
    }
    if (p == nullptr)
        return nullptr;
    // Measures that are no finite positive size would make every zoom and picture meaningless:
    // such a file is skipped like an unreadable one.
    if (!measuresUsable(p)) {
        delete p;
        return nullptr;
    }
    // Tested after the file has proved usable, so an unreadable file at the limit is skipped
    // without the message about too many patterns.
    if (openCount + 1 > kPatMaxOpen) {
        showOpenCountMessage(MB_ICONERROR);
        delete p;
        return nullptr;
    }
    openCount++;
    // The path replaces whatever name the file contained. It serves as the pattern's identity
    // later, when OnInitDialog looks for the current file and OnSavePattern for a duplicate entry.
    p->SetName(path);
    p->m_nHasFile = 1;
    p->m_nModified = 0;
    p->m_dScrollX = p->m_dScrollY = 0;
    p->m_dZoom =
        fitZoom(fit.right - fit.left, fit.bottom - fit.top, p->m_dWidth, p->m_dHeight + p->m_dSpacing);
    return p;
}
