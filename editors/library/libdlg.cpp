/*
 * Runs a resizable library dialog with a folder tree above a large preview, a list beside them,
 * bars between the panes and a path row in the tool bar's band. OnInitDialog swaps template
 * placeholders for the real windows. Folders chosen in the tree or typed in the path edit end in
 * libDlgFolderChosen, which finds the dialog through one file-level pointer. A selection message
 * updates preview, item information and commands, then calls a hook. Layout code reads the current
 * window rectangles in client coordinates and derives the new ones from them.
 */
#include "editors/library/libdlg.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/libbars.h"
#include "editors/library/liblist.h"
#include "editors/library/libpreview.h"
#include "interfacetool/shelltree.h"
#include "platform/debuglog.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace
{
// The tree's callback receives only a path, so this pointer tells which dialog the path is for.
CLibraryDlg* activeDialog = nullptr;

// The tree reports the folder a user (or a selection by path) chose.
void treeFolderChosen(char* path)
{
    libDlgFolderChosen(path);
}

// Loads a string of at most 255 characters; empty when missing.
CString loadText(UINT id)
{
    char text[256];
    LoadStringBuf(id, text, sizeof text);
    return CString(text);
}

// Gives the child's rectangle in the parent's client coordinates; the 2 makes MapWindowPoints
// convert the RECT as two corner points. A null or dead window gives an empty rectangle at the
// origin.
CRect clientRectOf(CWnd* parent, HWND child)
{
    CRect rect(0, 0, 0, 0);
    if (child != nullptr && ::IsWindow(child)) {
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, parent->m_hWnd, (POINT*)&rect, 2);
    }
    return rect;
}

CRect clientRectOf(CWnd* parent, CWnd* child)
{
    return clientRectOf(parent, child != nullptr ? child->m_hWnd : (HWND) nullptr);
}

// Null windows are ignored, so layout code may name controls that do not exist.
void moveTo(HWND window, const CRect& rect)
{
    if (window != nullptr)
        ::MoveWindow(window, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void moveTo(CWnd* window, const CRect& rect)
{
    if (window != nullptr)
        moveTo(window->m_hWnd, rect);
}

void invalidate(CWnd* window)
{
    if (window != nullptr && window->m_hWnd != nullptr)
        ::InvalidateRect(window->m_hWnd, nullptr, TRUE);
}

// The window is destroyed while its C++ object still exists, so its handlers can run. The pointer
// is nulled afterwards, which lets OnDestroy and the destructor both call this.
template <class T> void destroyChild(T*& window)
{
    if (window != nullptr) {
        if (window->m_hWnd != nullptr)
            window->DestroyWindow();
        delete window;
        window = nullptr;
    }
}
} // namespace

CLibraryDlg* libDlgGetActive()
{
    return activeDialog;
}

void libDlgSetActive(CLibraryDlg* dialog)
{
    activeDialog = dialog;
}

// Loads the folder into the active dialog and returns the result of LoadFolder, or -1 when no
// dialog is active.
int libDlgFolderChosen(const char* path)
{
    if (activeDialog == nullptr)
        return -1;
    // The hover index belongs to the old folder's entries, so it is dropped before they are
    // replaced.
    if (CLibListWnd* list = activeDialog->GetList())
        list->m_nHover = -1;
    return activeDialog->LoadFolder(path);
}

BEGIN_MESSAGE_MAP(CLibraryDlg, CDialog)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_WM_ACTIVATE()
ON_COMMAND(kLibDlgApplyButton, OnApplyButton)
ON_WM_NCHITTEST()
ON_WM_GETMINMAXINFO()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_MESSAGE(kLibMsgSelect, OnSelectItem)
ON_MESSAGE(kLibMsgChangeFolder, OnChangeFolder)
END_MESSAGE_MAP()

CLibraryDlg::CLibraryDlg(CWnd* parent)
    : CDialog(IDD_LIBRARY, parent), m_dragStart(0, 0), m_dragEnd(0, 0), m_bHDrag(0), m_bVDrag(0),
      m_pHBar(nullptr), m_pVBar(nullptr), m_pPreview(nullptr), m_pList(nullptr), m_pScrollBar(nullptr),
      m_hFolderIcon(nullptr), m_hTree(nullptr), m_szSelPath(), m_ppItems(nullptr), m_nItems(0)
{
}

// Cleans up a dialog whose window was never made or whose OnDestroy did not run; after OnDestroy
// the pointers are null and nothing is left to do here.
CLibraryDlg::~CLibraryDlg()
{
    if (activeDialog == this)
        activeDialog = nullptr;
    // The scroll bar is a child window of the list, so it goes first.
    destroyChild(m_pScrollBar);
    destroyChild(m_pList);
    destroyChild(m_pPreview);
    destroyChild(m_pHBar);
    destroyChild(m_pVBar);
    if (m_hFolderIcon != nullptr)
        ::DestroyIcon(m_hFolderIcon);
}

// Accepts an existing file or folder; otherwise it returns 0 and keeps the earlier path. To affect
// the start folder it must be called before OnInitDialog, which derives that folder from
// m_szSelPath.
int CLibraryDlg::SetInitialPath(const char* path)
{
    if (path == nullptr || *path == '\0' || ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return 0;
    CString normal = libDlgNormalizeFolder(path);
    lstrcpynA(m_szSelPath, normal, sizeof m_szSelPath);
    return 1;
}

// Also gives 0 for every index while there is no item array.
int CLibraryDlg::IsValidIndex(int index) const
{
    return index >= 0 && m_ppItems != nullptr && m_nItems > 0 && index < m_nItems ? 1 : 0;
}

void CLibraryDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The UpdateData calls in this file only push m_strFolder into the edit. Typed text is read
    // straight from the control in PreTranslateMessage.
    DDX_Text(dx, kLibDlgPathEdit, m_strFolder);
}

// Measures a template control and then destroys it, which frees its place and id for the window
// that replaces it. The rectangle must be read first; a missing control gives an empty one.
CRect CLibraryDlg::TakePlaceholder(UINT id)
{
    HWND placeholder = ::GetDlgItem(m_hWnd, id);
    CRect rect = clientRectOf(this, placeholder);
    if (placeholder != nullptr)
        ::DestroyWindow(placeholder);
    return rect;
}

// Builds the dialog in an order that matters: bars at top and bottom first, then list and preview,
// then the tree, whose creation can already load a folder, and last the resize bars, placed in the
// gaps between the finished panes. A tool bar, status bar or Apply button that cannot be made ends
// the work early.
BOOL CLibraryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // Caption and button texts from the resource library, where they are given.
    CString text = loadText(kLibDlgCaptionString);
    if (!text.IsEmpty())
        SetWindowText(text);
    const UINT buttons[2][2] = {{IDOK, kLibDlgOkString}, {IDCANCEL, kLibDlgCancelString}};
    for (const auto& button : buttons) {
        text = loadText(button[1]);
        if (!text.IsEmpty() && ::GetDlgItem(m_hWnd, button[0]) != nullptr)
            ::SetDlgItemTextA(m_hWnd, button[0], text);
    }

    // Set before the tree is created, because the tree's callback needs it to find this dialog.
    activeDialog = this;

    // The small open-folder icon left of the path edit.
    char desktop[MAX_PATH] = {};
    // The desktop serves here simply as an existing folder from which to get the shell's
    // open-folder icon.
    if (SHGetSpecialFolderPathA(m_hWnd, desktop, CSIDL_DESKTOP, FALSE)) {
        SHFILEINFOA info = {};
        if (SHGetFileInfoA(desktop, FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                           SHGFI_ICON | SHGFI_OPENICON | SHGFI_SMALLICON) &&
            info.hIcon != nullptr) {
            // The dialog keeps its own copy and destroys the icon that SHGetFileInfo handed over;
            // the copy is freed in OnDestroy.
            m_hFolderIcon = ::CopyIcon(info.hIcon);
            ::DestroyIcon(info.hIcon);
        }
    }
    if (m_hFolderIcon != nullptr)
        ::SendDlgItemMessageA(m_hWnd, kLibDlgFolderIcon, STM_SETICON, (WPARAM)m_hFolderIcon, 0);
    if (HWND separator = ::GetDlgItem(m_hWnd, kLibDlgSeparator))
        ::SetWindowLongPtrA(separator, GWLP_WNDPROC, (LONG_PTR)libDlgPaintSeparator);

    if (!CreateStatusBar() || !CreateToolBar())
        return FALSE;

    CRect status;
    m_statusBar.GetClientRect(&status);
    // A child of the status bar, created over its whole client area for now; PlaceNameEdit gives
    // it its place later.
    m_nameEdit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, status, &m_statusBar, 0xFFFF);

    CRect rect = TakePlaceholder(kLibDlgList);
    m_pList = new CLibListWnd;
    m_pList->CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(CS_DBLCLKS), "PreviewAll",
                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, this, kLibDlgList);
    m_pScrollBar = new CScrollBar;
    CRect strip;
    m_pList->GetClientRect(&strip);
    strip.left = strip.right - ::GetSystemMetrics(SM_CYVSCROLL);
    m_pScrollBar->Create(WS_CHILD | SBS_VERT | SBS_RIGHTALIGN, strip, m_pList, 0);
    m_pScrollBar->ShowWindow(SW_SHOW);

    rect = TakePlaceholder(kLibDlgPreview);
    m_pPreview = new CLibPreviewWnd;
    m_pPreview->CreateEx(0, AfxRegisterWndClass(0), "LargePreview", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                         rect, this, kLibDlgPreview);

    int fontWidth = 0, rowHeight = 0;
    uiGetDialogFontMetrics(&fontWidth, &rowHeight);
    // The position is provisional: LayoutPathRow moves the button to the end of the path row and
    // keeps its size.
    HWND apply = ::CreateWindowExA(0, "BUTTON", "Apply", WS_CHILD | WS_VISIBLE, 100, 100, 70,
                                   rowHeight > 0 ? rowHeight : 20, m_hWnd, (HMENU)(INT_PTR)kLibDlgApplyButton,
                                   AfxGetInstanceHandle(), nullptr);
    if (apply == nullptr)
        return FALSE;
    ::SetWindowPos(apply, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The start folder: the selection's folder when it exists, else the current directory.
    char start[MAX_PATH];
    lstrcpynA(start, m_szSelPath, sizeof start);
    DWORD attributes = ::GetFileAttributesA(start);
    // For a file the name is cut after the last backslash: "C:\emb\rose.wmf" becomes "C:\emb\".
    // Keeping the backslash matters at a root, since "C:" alone would mean the current folder of
    // that drive. A name without a backslash becomes empty and falls through to the current
    // directory.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        if (char* slash = std::strrchr(start, '\\'))
            slash[1] = '\0';
        else
            start[0] = '\0';
    }
    attributes = ::GetFileAttributesA(start);
    if (start[0] == '\0' || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        ::GetCurrentDirectoryA(sizeof start, start);
    m_strFolder = start;
    UpdateData(FALSE);

    rect = TakePlaceholder(kLibDlgTree);
    m_hTree = shellTreeCreate(m_hWnd, &rect, kLibDlgTree, WS_VISIBLE, nullptr, treeFolderChosen, m_strFolder);
    // A folder the shell's namespace does not reach is loaded all the same.
    if (m_ppItems == nullptr)
        libDlgFolderChosen(m_strFolder);

    // Panes beside and below the tree, the bars 5 pixels thick between them.
    CRect tree = clientRectOf(this, m_hTree);
    CRect list = clientRectOf(this, m_pList);
    CRect preview = clientRectOf(this, m_pPreview);
    // With the tree's right edge at 200 the list starts at 207, and the vertical bar computed
    // below fills 201 to 206, leaving one free pixel on each side.
    list.left = tree.right + 7;
    // The list ends at the dialog's right edge, not a rounded pixel past it.
    CRect client;
    GetClientRect(&client);
    list.right = std::min(list.right, client.right);
    preview.top = tree.bottom + 7;
    moveTo(m_pList, list);
    moveTo(m_pPreview, preview);
    CRect hRect(tree.left, tree.bottom + 1, tree.right, preview.top - 1);
    CRect vRect(tree.right + 1, tree.top, list.left - 1, list.bottom);
    // The scroll bar was placed for the list's first size, so it follows the move.
    PlaceScrollBar();

    TakePlaceholder(kLibDlgHBar);
    m_pHBar = new CLibHResizeBar;
    m_pHBar->CreateEx(0, AfxRegisterWndClass(0), "HResizebar", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, hRect,
                      this, kLibDlgHBar);
    TakePlaceholder(kLibDlgVBar);
    m_pVBar = new CLibVResizeBar;
    m_pVBar->CreateEx(0, AfxRegisterWndClass(0), "VResizebar", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, vRect,
                      this, kLibDlgVBar);

    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    // The present style is read first so that the two new bits are added to it and replace
    // nothing.
    DWORD style = (DWORD)m_toolBar.SendMessage(TB_GETSTYLE);
    m_toolBar.SendMessage(TB_SETSTYLE, 0, style | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);

    LayoutPathRow();
    LayoutStatusPanes();
    m_pList->SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it away from
    // the list.
    return FALSE;
}

// Makes the tool bar in the placeholder's band but stretches it over the full client width.
// Returns 0 when the bar or its resource cannot be loaded.
int CLibraryDlg::ReplaceWithToolBar(UINT placeholder, UINT resourceId)
{
    CRect rect = TakePlaceholder(placeholder);
    CRect client;
    GetClientRect(&client);
    rect.left = client.left;
    rect.right = client.right;
    if (!m_toolBar.Create(this, 0x50402800, AFX_IDW_TOOLBAR) || !m_toolBar.LoadToolBar(resourceId))
        return 0;
    // The path row lies in the bar's band: the bar does not paint over it.
    m_toolBar.ModifyStyle(0, WS_CLIPSIBLINGS);
    // The path row has its own Apply button, so the tool bar's one is hidden. A negative index
    // means that this bar has no such command.
    int index = m_toolBar.CommandToIndex(kLibCmdApply);
    if (index >= 0)
        m_toolBar.SendMessage(TB_HIDEBUTTON, kLibCmdApply, MAKELONG(TRUE, 0));
    moveTo(&m_toolBar, rect);
    return 1;
}

// Keeps only the height of the placeholder: the bar spans the client width and sits at its bottom
// edge, wherever the template had it.
int CLibraryDlg::ReplaceWithStatusBar(UINT placeholder, const UINT* indicators, int count)
{
    CRect rect = TakePlaceholder(placeholder);
    CRect client;
    GetClientRect(&client);
    const int height = rect.Height();
    rect = CRect(client.left, client.bottom - height, client.right, client.bottom);
    // The bar's own size grip would follow the dialog's frame: it is made while the frame is thin.
    LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, style & ~WS_THICKFRAME);
    BOOL made = m_statusBar.Create(this, 0x50800000, kLibDlgStatusPlaceholder) &&
                m_statusBar.SetIndicators(indicators, count);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, style);
    // The frame style is restored before this test, so a failure does not leave the dialog without
    // its sizing border.
    if (!made)
        return 0;
    moveTo(&m_statusBar, rect);
    LayoutStatusPanes();
    return 1;
}

void CLibraryDlg::PlaceNameEdit(int paneWidth)
{
    // The status bar is laid out once before the edit inside it is created, so both windows are
    // checked.
    if (m_statusBar.m_hWnd == nullptr || m_nameEdit.m_hWnd == nullptr)
        return;
    libDlgPlaceNameEdit(m_hWnd, &m_statusBar, &m_nameEdit, paneWidth);
}

// The scroll bar lies inside the list's client area along its right edge: with a client width of
// 400 and a metric of 17 it covers 383 to 400. Call it after each change of the list's size.
void CLibraryDlg::PlaceScrollBar()
{
    if (m_pScrollBar == nullptr || m_pList == nullptr)
        return;
    CRect strip;
    m_pList->GetClientRect(&strip);
    strip.left = strip.right - ::GetSystemMetrics(SM_CYVSCROLL);
    moveTo(m_pScrollBar, strip);
}

// Computes where the path edit and Apply button go, centred on the tool bar and one pixel lower: a
// bar 30 high and an edit 20 high put the row 6 below the bar's top.
CRect CLibraryDlg::GetPathRowRect()
{
    CRect bar = clientRectOf(this, &m_toolBar);
    CRect edit = clientRectOf(this, ::GetDlgItem(m_hWnd, kLibDlgPathEdit));
    CRect list = clientRectOf(this, m_pList);
    const int offset = (bar.Height() - edit.Height()) / 2;
    CRect row;
    row.top = bar.top + offset + 1;
    row.bottom = row.top + edit.Height();
    row.right = bar.right;
    SIZE extent = {0, 0};
    if (m_toolBar.m_hWnd != nullptr)
        m_toolBar.SendMessage(TB_GETMAXSIZE, 0, (LPARAM)&extent);
    row.left = list.left;
    // The row normally starts level with the list, but not over the tool buttons. With buttons 180
    // wide and the list at 200, 200 <= 235 holds and the row starts 235 from the bar's left. The
    // 55 pixels make room for the separator and icon, which reach 33 pixels left of the row.
    if (list.left <= extent.cx + 55)
        row.left = bar.left + extent.cx + 55;
    return row;
}

// Places separator, icon, edit and Apply button from the rectangle of GetPathRowRect, so the tool
// bar and the list must have their new places before this is called.
void CLibraryDlg::LayoutPathRow()
{
    CRect row = GetPathRowRect();
    moveTo(::GetDlgItem(m_hWnd, kLibDlgFolderIcon),
           CRect(row.left - 20, row.top + (row.Height() - 16) / 2, row.left - 4,
                 row.top + (row.Height() - 16) / 2 + 16));
    moveTo(::GetDlgItem(m_hWnd, kLibDlgSeparator), CRect(row.left - 33, row.top, row.left - 30, row.bottom));
    HWND edit = ::GetDlgItem(m_hWnd, kLibDlgPathEdit);
    HWND apply = ::GetDlgItem(m_hWnd, kLibDlgApplyButton);
    if (apply != nullptr) {
        CRect button;
        ::GetClientRect(apply, &button);
        // The edit gives up the button's width and a gap of 4: in a row from 235 to 800 with a
        // button 70 wide, the edit ends at 726 and the button covers 730 to 800.
        CRect editRect(row.left, row.top, row.right - button.Width() - 4, row.bottom);
        moveTo(edit, editRect);
        ::MoveWindow(apply, editRect.right + 4, row.top, button.Width(), button.Height(), TRUE);
    } else {
        moveTo(edit, row);
    }
    // The row lies in the tool bar's band: it stays above the bar.
    for (HWND window :
         {::GetDlgItem(m_hWnd, kLibDlgSeparator), ::GetDlgItem(m_hWnd, kLibDlgFolderIcon), edit, apply})
        if (window != nullptr)
            ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Takes the bars as the reference: the tree gets the horizontal bar's width and reaches from the
// vertical bar's top to just above the horizontal bar. Does nothing until both bars exist.
void CLibraryDlg::LayoutTreeFromBars()
{
    if (m_pHBar == nullptr || m_pVBar == nullptr)
        return;
    CRect h = clientRectOf(this, m_pHBar), v = clientRectOf(this, m_pVBar);
    moveTo(m_hTree, CRect(h.left, v.top, h.right, h.top - 1));
    ::InvalidateRect(m_hTree, nullptr, TRUE);
}

// The counterpart for the preview, which fills the space from just below the horizontal bar to the
// vertical bar's bottom.
void CLibraryDlg::LayoutPreviewFromBars()
{
    if (m_pHBar == nullptr || m_pVBar == nullptr)
        return;
    CRect h = clientRectOf(this, m_pHBar), v = clientRectOf(this, m_pVBar);
    moveTo(m_pPreview, CRect(h.left, h.bottom + 1, h.right, v.bottom));
    invalidate(m_pPreview);
}

void CLibraryDlg::LayoutListFromBars()
{
    if (m_pVBar == nullptr)
        return;
    CRect v = clientRectOf(this, m_pVBar), client;
    GetClientRect(&client);
    moveTo(m_pList, CRect(v.right + 1, v.top, client.right, v.bottom));
    PlaceScrollBar();
    // The left end of the path row depends on where the list starts, so it follows the list.
    LayoutPathRow();
    invalidate(m_pList);
    invalidate(m_pScrollBar);
}

// Sees key presses before the dialog's standard keyboard handling. Other messages go straight to
// the base class.
BOOL CLibraryDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    // Escape only hides the dialog; window, folder and entries stay for the next time it is shown.
    if (msg->wParam == VK_ESCAPE) {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    HWND focus = ::GetFocus();
    // Keys go directly to a focused list, so that arrows, Tab and Return are not used up for
    // moving between the dialog's controls.
    if (m_pList != nullptr && focus == m_pList->m_hWnd) {
        m_pList->SendMessage(msg->message, msg->wParam, msg->lParam);
        return TRUE;
    }
    // Return is swallowed wherever the focus is, so it does not press the default button. In the
    // path edit it also changes the folder.
    if (msg->wParam == VK_RETURN) {
        HWND edit = ::GetDlgItem(m_hWnd, kLibDlgPathEdit);
        if (edit != nullptr && focus == edit) {
            char typed[MAX_PATH] = {};
            ::GetWindowTextA(edit, typed, sizeof typed);
            CString trimmed(typed);
            trimmed.TrimLeft();
            trimmed.TrimRight();
            char full[MAX_PATH] = {};
            if (libDlgIsFolderPath(trimmed, full, sizeof full)) {
                SendMessage(kLibMsgChangeFolder, 0, (LPARAM)full);
            } else {
                // Not a folder: the edit goes back to the current folder's path.
                UpdateData(FALSE);
                appMessageBeep(0xFFFFFFFF);
            }
        }
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// Takes the tree's notifications out before MFC routes them, and returns the tree code's own
// result.
LRESULT CLibraryDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && wParam == kLibDlgTree) {
        // The tree's selection report goes to the active dialog: this one, whose tree it is.
        // While the tree is being made its handle is not known yet: the notification names it.
        activeDialog = this;
        NMHDR* header = (NMHDR*)lParam;
        return shellTreeOnNotify(m_hTree != nullptr ? m_hTree : header->hwndFrom, wParam, header);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// With several library dialogs open, the one activated last receives the folder reports.
void CLibraryDlg::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CDialog::OnActivate(state, other, minimized);
    activeDialog = this;
}

// Handles an entry's selection, with its index in the low word of wParam. An invalid index or
// empty path leaves the previous selection as it was.
LRESULT CLibraryDlg::OnSelectItem(WPARAM wParam, LPARAM)
{
    const int index = LOWORD(wParam);
    const char* path = IsValidIndex(index) ? GetItemPath(index) : nullptr;
    if (path == nullptr || *path == '\0')
        return 0;
    UpdateLargePreview(1);
    // The hook may have dropped entries: read the path again.
    path = IsValidIndex(index) ? GetItemPath(index) : nullptr;
    if (path != nullptr)
        lstrcpynA(m_szSelPath, path, sizeof m_szSelPath);
    ShowItemInfo(index);
    UpdateItemCommands(index);
    // The hook comes last, when path, information and commands already match the new selection.
    OnItemSelected(index);
    return 0;
}

// Changes to the folder whose path is in lParam and returns -1 when that fails.
LRESULT CLibraryDlg::OnChangeFolder(WPARAM, LPARAM lParam)
{
    const char* path = (const char*)lParam;
    // SetCurrentDirectoryA is also the test whether the folder can be entered. It comes first, so
    // a failure leaves the folder field, the edit and the tree unchanged.
    if (path == nullptr || !::SetCurrentDirectoryA(path)) {
        appMessageBeep(0xFFFFFFFF);
        _debug_mprintf4("\nError to change to dir : %s", path != nullptr ? path : "");
        return -1;
    }
    CString folder = libDlgNormalizeFolder(path);
    m_strFolder = folder;
    UpdateData(FALSE);
    // This brings the tree into line with the new folder; the result returned comes from the load
    // below.
    if (m_hTree != nullptr)
        shellTreeSelectPath(m_hTree, folder, nullptr);
    return libDlgFolderChosen(folder);
}

void CLibraryDlg::OnApplyButton()
{
    // Turns the push button into the command whose tool-bar button ReplaceWithToolBar hides.
    if (m_toolBar.m_hWnd != nullptr)
        m_toolBar.SendMessage(WM_COMMAND, kLibCmdApply, 0);
}

BOOL CLibraryDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    return libDlgToolTipText(header, result);
}

// Reads all rectangles first, computes the new ones from the right and bottom edges inwards, and
// then moves the windows. The left column keeps its width and the preview its height as long as
// there is room; the list and the tree take up the change.
void CLibraryDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // WM_SIZE also arrives while the dialog is still being built; OnInitDialog does the first
    // layout itself.
    if (m_hTree == nullptr || m_pList == nullptr || m_pPreview == nullptr || m_pHBar == nullptr ||
        m_pVBar == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect bar = clientRectOf(this, &m_toolBar), list = clientRectOf(this, m_pList);
    CRect preview = clientRectOf(this, m_pPreview), h = clientRectOf(this, m_pHBar);
    CRect v = clientRectOf(this, m_pVBar), tree = clientRectOf(this, m_hTree);
    CRect status = clientRectOf(this, &m_statusBar);
    const int gap = list.left - preview.right;

    bar.right = client.right;
    const int statusHeight = status.Height();
    status = CRect(client.left, client.bottom - statusHeight, client.right, client.bottom);
    list.bottom = status.top - 4;
    list.right = client.right;
    // A list that gets too narrow takes space from the left column: from 207 to 300 is only 93
    // wide, so it starts at 150, and with a gap of 7 the preview then ends at 143.
    if (list.Width() < 150)
        list.left = list.right - 150;
    const int previewHeight = preview.Height();
    preview.bottom = list.bottom;
    // The preview stops growing upwards where the tree would fall below about 50 pixels: with the
    // list's top at 40 and a bar 5 high, its top is never above 95.
    preview.top = std::max(preview.bottom - previewHeight, list.top + h.Height() + 50);
    preview.right = list.left - gap;
    const int hHeight = h.Height(), vWidth = v.Width();
    // The bars follow from the preview and the list, and the tree from the bar below it, so the
    // order of these steps matters.
    h.right = preview.right;
    h.bottom = preview.top - 1;
    h.top = h.bottom - hHeight;
    v.right = list.left - 1;
    v.left = v.right - vWidth;
    v.bottom = list.bottom;
    tree.right = preview.right;
    tree.bottom = h.top;

    moveTo(&m_toolBar, bar);
    moveTo(m_pList, list);
    moveTo(m_pHBar, h);
    moveTo(m_pVBar, v);
    moveTo(m_pPreview, preview);
    moveTo(m_hTree, tree);
    // Needs the new tool bar and list positions, so it comes after those moves.
    LayoutPathRow();
    moveTo(&m_statusBar, status);
    LayoutStatusPanes();
    Invalidate();
    invalidate(m_pList);
    invalidate(m_pPreview);
    invalidate(m_pHBar);
    invalidate(m_pVBar);
    invalidate(&m_statusBar);
    PlaceScrollBar();
    invalidate(m_pScrollBar);
}

// Derives the smallest window size from the present panes: a preview 200 wide and a gap of 7 give
// 200 + 7 + 160 = 367. Neither side goes below 250. Before the panes exist the base class's limits
// stand.
void CLibraryDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CDialog::OnGetMinMaxInfo(info);
    if (m_hTree == nullptr || m_pList == nullptr || m_pPreview == nullptr)
        return;
    CRect preview = clientRectOf(this, m_pPreview), list = clientRectOf(this, m_pList);
    CRect tree = clientRectOf(this, m_hTree), bar = clientRectOf(this, &m_toolBar);
    CRect status = clientRectOf(this, &m_statusBar);
    const int width = std::max(preview.Width(), 95) + (list.left - preview.right) + 160;
    const int height =
        bar.Height() + std::max(preview.Height(), 92) + status.Height() + (preview.top - tree.bottom) + 85;
    info->ptMinTrackSize.x = std::max(width, 250);
    info->ptMinTrackSize.y = std::max(height, 250);
}

LRESULT CLibraryDlg::OnNcHitTest(CPoint point)
{
    LRESULT hit = CDialog::OnNcHitTest(point);
    if (hit != HTCLIENT)
        return hit;
    CRect window;
    GetWindowRect(&window);
    const int side = ::GetSystemMetrics(SM_CYVSCROLL);
    // A square in the bottom right corner of the client area acts as a sizing corner; hits on the
    // frame itself were returned above.
    if (point.x >= window.right - side && point.y >= window.bottom - side)
        return HTBOTTOMRIGHT;
    return hit;
}

void CLibraryDlg::OnPaint()
{
    // The base class paints first and validates the window. The dark and light line under the tool
    // bar are then drawn on top through a separate device context.
    CDialog::OnPaint();
    if (m_toolBar.m_hWnd == nullptr)
        return;
    CRect bar = clientRectOf(this, &m_toolBar), client;
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = ::SelectObject(dc, shadow);
    ::MoveToEx(dc, client.left, bar.bottom, nullptr);
    ::LineTo(dc, client.right, bar.bottom);
    ::SelectObject(dc, light);
    ::MoveToEx(dc, client.left, bar.bottom + 1, nullptr);
    ::LineTo(dc, client.right, bar.bottom + 1);
    ::SelectObject(dc, old);
    ::DeleteObject(shadow);
    ::DeleteObject(light);
    ::ReleaseDC(m_hWnd, dc);
}

// Finishes a drag: the resize bar has stored its end point and sends this message. Other button
// releases on the dialog come here too and only pass through the focus step.
void CLibraryDlg::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_hTree != nullptr && (m_bHDrag || m_bVDrag)) {
        const int dx = m_dragEnd.x - m_dragStart.x, dy = m_dragEnd.y - m_dragStart.y;
        CRect list = clientRectOf(this, m_pList), preview = clientRectOf(this, m_pPreview);
        CRect h = clientRectOf(this, m_pHBar), v = clientRectOf(this, m_pVBar);
        CRect tree = clientRectOf(this, m_hTree);
        // A drag from y 300 to 340 moves the bar and the tree's bottom down by 40. Only the
        // preview's top moves with them, so the preview loses those 40 pixels.
        if (m_bHDrag) {
            tree.bottom += dy;
            preview.top += dy;
            h.top += dy;
            h.bottom += dy;
            moveTo(m_hTree, tree);
            moveTo(m_pPreview, preview);
            moveTo(m_pHBar, h);
        } else {
            // Everything in the left column changes its right edge, while the list moves only its
            // left one; its right edge stays at the dialog's border.
            tree.right += dx;
            preview.right += dx;
            h.right += dx;
            list.left += dx;
            v.left += dx;
            v.right += dx;
            moveTo(m_pList, list);
            moveTo(m_pPreview, preview);
            moveTo(m_pHBar, h);
            moveTo(m_pVBar, v);
            moveTo(m_hTree, tree);
            LayoutPathRow();
            PlaceScrollBar();
        }
        Invalidate();
        invalidate(m_pPreview);
        invalidate(m_pHBar);
        invalidate(m_pVBar);
    }
    m_bHDrag = 0;
    m_bVDrag = 0;
    // The window focused before the drag gets the focus back; when it is gone or SetFocus returns
    // null, the list gets it.
    HWND before = libBarsFocusBeforeDrag();
    if ((before == nullptr || !::IsWindow(before) || ::SetFocus(before) == nullptr) && m_pList != nullptr)
        m_pList->SetFocus();
    CDialog::OnLButtonUp(flags, point);
}

// Releases what belongs to the window while the child windows still exist. Each pointer and handle
// is nulled, so the destructor does not free it again and a late OnSize finds no panes and
// returns.
void CLibraryDlg::OnDestroy()
{
    CDialog::OnDestroy();
    if (activeDialog == this)
        activeDialog = nullptr;
    if (m_hFolderIcon != nullptr) {
        ::DestroyIcon(m_hFolderIcon);
        m_hFolderIcon = nullptr;
    }
    if (m_hTree != nullptr) {
        ::DestroyWindow(m_hTree);
        m_hTree = nullptr;
    }
    destroyChild(m_pScrollBar);
    destroyChild(m_pList);
    destroyChild(m_pPreview);
    destroyChild(m_pHBar);
    destroyChild(m_pVBar);
}
