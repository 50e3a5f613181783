/*
 * Shows a modal browser for design files: a shell tree, a preview pane, a window of tiles, a path
 * row and a status bar. Folder changes from the tree, the path box and the type box all end in
 * ListFolder, which rebuilds the entry array and sends kLibMsgSelect, so that OnSelectTile
 * refreshes the preview, name, figures and buttons. Plain callbacks reach the open dialog through
 * the file-scope activeBrowser, which has to be set before the tree is created. The two resize
 * bars draw a tracker while dragged, and the dialog moves its panes once, when the button is
 * released.
 */
#include "editors/library/designbrowserdlg.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/browserpicture.h"
#include "editors/library/designbrowserlist.h"
#include "editors/library/libbars.h"
#include "editors/library/libdlg.h"
#include "editors/pattern/filelist.h"
#include "interfacetool/filedialogs/previewcache.h"
#include "interfacetool/shelltree.h"
#include "platform/debuglog.h"
#include "platform/designoptions.h"
#include "platform/win32/appmessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <shellapi.h>
#include <shlobj.h>
#include <vector>

namespace
{
enum {
    kStrChanges = 18069,
    kStrColours = 18070,
    kStrStitches = 18071,
    kStrSize = 18072,
    kComboWidth = 150,
    kComboDropHeight = 80,
    kMinListWidth = 150,
};

// Set in OnInitDialog and cleared by OnDestroy or the destructor. The bar procedure and the tree
// callback carry no object pointer, so they find the dialog here and must cope with NULL.
CDesignBrowserDlg* activeBrowser = NULL;

// The screen rectangle of a window.
CRect windowRectOf(HWND window)
{
    CRect r;
    GetWindowRect(window, &r);
    return r;
}
// Our own copy of the shell's icon. OnDestroy destroys it and resets it to NULL, which makes the
// next dialog load it again.
HICON desktopIcon = NULL;

// The resize bars' drag: the tracker last drawn (screen) and its bar.
CRect trackerRect;
// Set on button down and cleared on button up. Mouse moves redraw the tracker only while this
// matches the bar that has the capture.
HWND trackerBar = NULL;

// Inverts the tracker on the screen; twice restores it.
void invert(const CRect& r)
{
    libDlgInvertTracker(&r, NULL);
}

// Replaces the window procedure of both bars, the control id telling which one is meant. It does
// not chain to the previous procedure; unhandled messages go to DefWindowProcA. Dragging changes
// nothing but the tracker until the release is passed on to the dialog's OnLButtonUp.
LRESULT CALLBACK barProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool horizontal = GetDlgCtrlID(bar) == kLibDlgHBar;
    CDesignBrowserDlg* browser = activeBrowser;
    switch (message) {
    case WM_ERASEBKGND:
        // WM_PAINT fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(NULL, horizontal ? IDC_SIZENS : IDC_SIZEWE));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(bar, &ps);
        RECT r;
        GetClientRect(bar, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        HBRUSH dark = CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW));
        FrameRect(dc, &r, dark);
        DeleteObject(dark);
        HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        HGDIOBJ old = SelectObject(dc, light);
        // Draws the highlight one pixel inside the dark frame. LineTo leaves out its end point,
        // which is why the ends are given one pixel further than the last one drawn.
        MoveToEx(dc, 1, r.bottom - 2, NULL);
        LineTo(dc, 1, 1);
        LineTo(dc, r.right - 1, 1);
        MoveToEx(dc, r.right - 2, 1, NULL);
        LineTo(dc, r.right - 2, r.bottom - 2);
        LineTo(dc, 0, r.bottom - 2);
        SelectObject(dc, old);
        DeleteObject(light);
        EndPaint(bar, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (browser == NULL)
            break;
        // The bar is only a few pixels thick, so the pointer leaves it at once; the capture keeps
        // the moves and the release coming here.
        SetCapture(bar);
        (horizontal ? browser->m_bHDrag : browser->m_bVDrag) = 1;
        // The short casts keep the sign. With the mouse captured, a pointer 3 pixels left of the
        // bar arrives as 65533 and has to be read as -3.
        POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        ClientToScreen(bar, &p);
        browser->m_dragStart = p;
        browser->m_dragEnd = p;
        GetWindowRect(bar, &trackerRect);
        trackerBar = bar;
        invert(trackerRect);
        // The pointer stays where every pane keeps a usable size.
        RECT own, tree, other, confine;
        // All these rectangles are in screen coordinates, as ClipCursor needs. For the horizontal
        // bar, a tree top at 100 and a preview bottom at 600 confine the pointer to 150 up to 508,
        // leaving about 50 pixels of tree and 92 of preview.
        GetWindowRect(bar, &own);
        GetWindowRect(browser->GetFolderTree(), &tree);
        if (horizontal) {
            GetWindowRect(GetDlgItem(browser->m_hWnd, kLibDlgPreview), &other);
            SetRect(&confine, own.left, tree.top + 50, own.right, other.bottom - 92);
        } else {
            GetWindowRect(browser->GetList()->m_hWnd, &other);
            SetRect(&confine, tree.left + 95, other.top, other.right - kMinListWidth, other.bottom);
        }
        // In a very small window the limits can meet or cross; the pointer is then left unconfined
        // rather than clipped to an empty rectangle.
        if (confine.right > confine.left && confine.bottom > confine.top)
            ClipCursor(&confine);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (GetCapture() == bar && trackerBar == bar && browser != NULL) {
            POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            ClientToScreen(bar, &p);
            // The tracker has to be inverted at its old place before the rectangle changes, or the
            // old image would stay on the screen.
            invert(trackerRect);
            CRect moved = trackerRect;
            // The bar itself has not moved, so tracker minus bar is the distance already covered,
            // and only the rest is added. With a start at y 300, a move to 310 shifts the tracker
            // by 10; a further move to 315 gives 15 - 10 = 5.
            if (horizontal)
                moved.OffsetRect(0, p.y - browser->m_dragStart.y - (trackerRect.top - windowRectOf(bar).top));
            else
                moved.OffsetRect(p.x - browser->m_dragStart.x - (trackerRect.left - windowRectOf(bar).left),
                                 0);
            trackerRect = moved;
            invert(trackerRect);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == bar) {
            // Capture, clipping and tracker are undone before the dialog moves its panes, and also
            // when no browser is active, so the pointer is not left confined.
            ReleaseCapture();
            ClipCursor(NULL);
            if (trackerBar == bar)
                invert(trackerRect);
            trackerBar = NULL;
            if (browser != NULL) {
                POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
                ClientToScreen(bar, &p);
                // The end point must be stored before the message is sent, because OnLButtonUp
                // works from m_dragStart and m_dragEnd, both in screen coordinates, and not from
                // the point in the message.
                browser->m_dragEnd = p;
                POINT client = p;
                ScreenToClient(browser->m_hWnd, &client);
                browser->SendMessage(WM_LBUTTONUP, wParam, MAKELPARAM(client.x, client.y));
            }
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(bar, message, wParam, lParam);
}

// Adapter with the signature shellTreeCreate takes for its selection callback; the result of
// browserFolderChosen is dropped.
void selectFromTree(char* path)
{
    browserFolderChosen(path);
}
} // namespace

BEGIN_MESSAGE_MAP(CDesignBrowserDlg, CDialog)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_CBN_SELCHANGE(kBrowserTypeCombo, OnTypeChange)
ON_COMMAND_RANGE(kBrowserCmdOpen, kBrowserCmdClose, OnToolCommand)
ON_WM_NCHITTEST()
ON_WM_GETMINMAXINFO()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
ON_MESSAGE(kLibMsgSelect, OnSelectTile)
ON_MESSAGE(kLibMsgChangeFolder, OnChangeFolder)
END_MESSAGE_MAP()

CDesignBrowserDlg::CDesignBrowserDlg(int typeIndex, CWnd* parent)
    : CDialog(IDD_LIBRARY, parent), m_bHDrag(0), m_bVDrag(0), m_pList(NULL), m_hTree(NULL),
      m_pScrollBar(NULL), m_nEntries(0), m_pEntries(NULL), m_hPreview(NULL),
      m_nFileType(browserStartRow(typeIndex)), m_bSelectingTree(false), m_nListings(0)
{
    m_szCurrentPath[0] = 0;
}

// OnDestroy leaves the entries and the bitmap null, so after a normal close nothing is freed twice
// here. This covers a dialog whose window was never made or destroyed.
CDesignBrowserDlg::~CDesignBrowserDlg()
{
    browserDeleteEntries(m_pEntries);
    if (m_hPreview != NULL)
        DeleteObject(m_hPreview);
    if (activeBrowser == this)
        activeBrowser = NULL;
}

// Call before DoModal. Returns 1 when the path is an existing folder; otherwise returns 0 and
// leaves m_strFolder alone, and OnInitDialog falls back to the current directory if that is empty.
int CDesignBrowserDlg::SetInitialFolder(const char* path)
{
    if (path == NULL)
        return 0;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    m_strFolder = path;
    return 1;
}

// The explicit UpdateData calls in this class only push m_strFolder into the path box. Typed text
// is read straight from the control in PreTranslateMessage.
void CDesignBrowserDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kLibDlgPathEdit, m_strFolder);
}

// Converts to the dialog's client coordinates, which MoveWindow expects for its children. Without
// a window the rectangle is returned just as it was constructed.
CRect CDesignBrowserDlg::windowRect(CWnd* wnd) const
{
    CRect r;
    if (wnd != NULL && wnd->m_hWnd != NULL) {
        wnd->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

CRect CDesignBrowserDlg::childRect(int id) const
{
    return windowRect(GetDlgItem(id));
}

BOOL CDesignBrowserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    char text[256];
    // The caption from the dialog template stays when the string cannot be loaded.
    if (LoadStringBuf(kLibDlgOkString, text, sizeof text) > 0 && GetDlgItem(IDOK) != NULL)
        SetDlgItemText(IDOK, text);
    if (LoadStringBuf(kLibDlgCancelString, text, sizeof text) > 0 && GetDlgItem(IDCANCEL) != NULL)
        SetDlgItemText(IDCANCEL, text);
    // Must come before the tree is created: the tree reports its first folder through
    // browserFolderChosen, which does nothing while no browser is active.
    activeBrowser = this;

    char desktop[MAX_PATH] = "";
    SHFILEINFOA info = {};
    // SHGetFileInfo hands over an icon the caller must destroy, so a copy is kept in desktopIcon
    // and the original is released at once.
    if (desktopIcon == NULL && SHGetSpecialFolderPathA(m_hWnd, desktop, CSIDL_DESKTOP, FALSE) &&
        SHGetFileInfoA(desktop, FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON) &&
        info.hIcon != NULL) {
        desktopIcon = CopyIcon(info.hIcon);
        DestroyIcon(info.hIcon);
    }
    if (desktopIcon != NULL)
        SendDlgItemMessage(kLibDlgFolderIcon, STM_SETICON, (WPARAM)desktopIcon, 0);
    if (CWnd* separator = GetDlgItem(kLibDlgSeparator))
        SetWindowLongPtrA(separator->m_hWnd, GWLP_WNDPROC, (LONG_PTR)libDlgPaintSeparator);

    // Status bar over its placeholder, made while the thick frame is off (no size grip).
    CRect status = childRect(kLibDlgStatusPlaceholder);
    // The rectangle was read first, since the placeholder goes away here. The status bar then
    // takes over its control id.
    GetDlgItem(kLibDlgStatusPlaceholder)->DestroyWindow();
    ModifyStyle(WS_THICKFRAME, 0);
    // Zero is ID_SEPARATOR, giving panes without indicator strings; LayoutStatusPanes and
    // OnSelectTile fill in the texts.
    const UINT panes[kBrowserStatusPanes] = {};
    const BOOL made = m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_BORDER, kLibDlgStatusPlaceholder) &&
                      m_statusBar.SetIndicators(panes, kBrowserStatusPanes);
    ModifyStyle(0, WS_THICKFRAME);
    if (!made) {
        EndDialog(-1);
        return -1;
    }
    CRect client;
    GetClientRect(&client);
    m_statusBar.MoveWindow(client.left, client.bottom - status.Height(), client.Width(), status.Height());

    // Tool bar over its placeholder, with the type box after its first button.
    CRect bar = childRect(IDC_TOOLBAR_PLACE);
    GetDlgItem(IDC_TOOLBAR_PLACE)->DestroyWindow();
    if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_3D, AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_BROWSER_BAR)) {
        EndDialog(-1);
        return -1;
    }
    TBBUTTON separator = {};
    separator.fsStyle = TBSTYLE_SEP;
    m_toolBar.SendMessage(TB_INSERTBUTTON, 1, (LPARAM)&separator);
    m_toolBar.MoveWindow(bar.left, bar.top, client.Width(), bar.Height());
    // The bar spans the full width and overlaps the path controls, which are its siblings, so it
    // goes to the bottom of the order and LayoutPathRow raises them above it.
    m_toolBar.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The type box is a child of the tool bar, and the name box below a child of the status bar,
    // so both are placed in the client coordinates of their bar and not of the dialog.
    m_typeCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                       CRect(0, 0, kComboWidth, kComboDropHeight), &m_toolBar, kBrowserTypeCombo);
    fillTypeCombo();
    CRect statusClient;
    m_statusBar.GetClientRect(&statusClient);
    m_nameEdit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, statusClient, &m_statusBar,
                      0xFFFF);

    // The tile window over its placeholder, its scroll bar a child along its right edge.
    CRect list = childRect(kLibDlgList);
    GetDlgItem(kLibDlgList)->DestroyWindow();
    // The list and its scroll bar are owned by the dialog and deleted in OnDestroy.
    m_pList = new CDesignBrowserListWnd;
    m_pList->CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(NULL, IDC_ARROW)),
                      "Preview All Window", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, list, this, kLibDlgList);
    m_pScrollBar = new CScrollBar;
    m_pScrollBar->Create(SBS_VERT | SBS_RIGHTALIGN | WS_CHILD, CRect(0, 0, 1, 1), m_pList, 0);
    placeScrollBar();
    m_pScrollBar->ShowWindow(SW_SHOW);
    if (CWnd* pane = GetDlgItem(kLibDlgPreview))
        SetWindowLongPtrA(pane->m_hWnd, GWLP_WNDPROC, (LONG_PTR)browserPreviewProc);

    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof current, current);
    // The folder is checked again, as it may be unset or may have vanished since SetInitialFolder
    // accepted it.
    const DWORD attributes =
        m_strFolder.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(m_strFolder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        m_strFolder = current;
    UpdateData(FALSE);

    // Layout of the panes around the tree, then the tree (which lists the starting folder).
    CRect tree = childRect(kLibDlgTree);
    list = windowRect(m_pList);
    // Leaves 7 pixels between panes for a 5 pixel bar with a pixel free on either side. With
    // tree.right at 200 the list starts at 207 and the vertical bar covers 201 up to 206; the
    // horizontal bar is fitted below the tree in the same way.
    list.left = tree.right + 7;
    m_pList->MoveWindow(&list);
    CRect preview = childRect(kLibDlgPreview);
    preview.top = tree.bottom + 7;
    GetDlgItem(kLibDlgPreview)->MoveWindow(&preview);
    GetDlgItem(kLibDlgHBar)
        ->MoveWindow(tree.left, tree.bottom + 1, tree.Width(), preview.top - 1 - (tree.bottom + 1));
    GetDlgItem(kLibDlgVBar)
        ->MoveWindow(tree.right + 1, tree.top, list.left - 1 - (tree.right + 1), list.bottom - tree.top);
    for (int id : {kLibDlgHBar, kLibDlgVBar})
        SetWindowLongPtrA(GetDlgItem(id)->m_hWnd, GWLP_WNDPROC, (LONG_PTR)barProc);
    placeScrollBar();
    // The tree reuses this id, by which WindowProc recognises its notifications.
    GetDlgItem(kLibDlgTree)->DestroyWindow();
    // The tree may call selectFromTree, and so ListFolder, before this returns. m_nListings
    // records whether that happened. Until m_hTree is set, OnSize leaves the layout alone.
    m_hTree = shellTreeCreate(m_hWnd, &tree, kLibDlgTree, WS_VISIBLE, NULL, selectFromTree, m_strFolder);
    // A folder the shell's tree cannot show is listed all the same.
    if (m_nListings == 0)
        ListFolder(m_strFolder);

    // The fonts are set once all the child windows exist, and before the two layout calls below
    // place and measure them.
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    m_toolBar.SendMessage(TB_SETSTYLE, 0,
                          m_toolBar.SendMessage(TB_GETSTYLE) | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT);
    LayoutPathRow();
    LayoutStatusPanes();
    m_pList->SetFocus();
    // FALSE tells the dialog manager that the focus has been set; TRUE would move it from the
    // tiles to the first control.
    return FALSE;
}

// Rows are added in table order, so the index of the selection is the same number that
// browserRowPatterns takes as a row.
void CDesignBrowserDlg::fillTypeCombo()
{
    m_typeCombo.ResetContent();
    for (int row = 0; row < kBrowserTypeRows; row++)
        m_typeCombo.AddString(browserFileType(row)->text);
    m_typeCombo.SetCurSel(m_nFileType >= 1 && m_nFileType <= 3 ? m_nFileType : 0);
}

// The bar is a child of the list, hence the list's client coordinates. It does not follow the list
// by itself, so this is called after each change to the list's size.
void CDesignBrowserDlg::placeScrollBar()
{
    if (m_pList == NULL || m_pScrollBar == NULL || m_pScrollBar->m_hWnd == NULL)
        return;
    CRect client;
    m_pList->GetClientRect(&client);
    const int width = GetSystemMetrics(SM_CYVSCROLL);
    m_pScrollBar->MoveWindow(client.right - width, client.top, width, client.Height());
    m_pScrollBar->Invalidate();
}

// Arranges the type box, separator, folder icon and path box from the width of the tool buttons.
// Safe to repeat, as positions are computed from the bar and not from the controls' previous
// places.
void CDesignBrowserDlg::LayoutPathRow()
{
    if (m_toolBar.m_hWnd == NULL)
        return;
    CRect bar = windowRect(&m_toolBar);
    SIZE buttons = {0, 0};
    m_toolBar.SendMessage(TB_GETMAXSIZE, 0, (LPARAM)&buttons);
    if (m_typeCombo.m_hWnd != NULL) {
        CRect combo;
        m_typeCombo.GetWindowRect(&combo);
        // The window rectangle gives the height of the closed box, which is what gets centred. The
        // height passed to MoveWindow also covers the drop-down list.
        const int comboTop = std::max(0, (bar.Height() - combo.Height()) / 2);
        m_typeCombo.MoveWindow(buttons.cx + 4, comboTop, kComboWidth, kComboDropHeight);
    }
    CWnd* edit = GetDlgItem(kLibDlgPathEdit);
    if (edit == NULL)
        return;
    CRect e = windowRect(edit);
    const int height = e.Height();
    // The 31 pixels after the type box hold the separator and the icon. With bar.left at 0 and
    // buttons 200 wide, the box runs from 204 to 354, the separator from 358 to 361, the icon from
    // 365 to 381, and the path box starts at 385.
    const int left = bar.left + buttons.cx + 4 + kComboWidth + 31;
    const int top = bar.top + (bar.Height() - height) / 2 + 1;
    edit->MoveWindow(left, top, std::max((int)(bar.right - left), 10), height);
    if (CWnd* icon = GetDlgItem(kLibDlgFolderIcon))
        icon->MoveWindow(left - 4 - 16, bar.top + (bar.Height() - 16) / 2, 16, 16);
    if (CWnd* separator = GetDlgItem(kLibDlgSeparator))
        separator->MoveWindow(left - 4 - 16 - 4 - 3, top, 3, height);
    for (int id : {kLibDlgSeparator, kLibDlgFolderIcon, kLibDlgPathEdit})
        if (CWnd* control = GetDlgItem(id))
            control->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Pane 0 holds the name and stretches. After it come four pairs, labels in the odd panes and
// values in the even ones, in the order size, stitches, colours, changes. OnSelectTile fills its
// values in the same order, so the two must be changed together.
void CDesignBrowserDlg::LayoutStatusPanes()
{
    if (m_statusBar.m_hWnd == NULL)
        return;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(CFont::FromHandle(uiGetDialogFont()));
    const int w = dc.GetTextExtent("W").cx;
    auto width = [&](const char* text) { return dc.GetTextExtent(text).cx + w; };
    auto label = [&](UINT id) {
        char text[128] = "";
        LoadStringBuf(id, text, sizeof text);
        return CString(text);
    };
    const CString labels[4] = {label(kStrSize), label(kStrStitches), label(kStrColours), label(kStrChanges)};
    int widths[kBrowserStatusPanes];
    // Value panes are sized from the longest text expected, label panes from their own text, each
    // with the width of one W as margin. A font change therefore needs a new layout.
    widths[8] = width("9999");
    widths[7] = width(labels[3]);
    widths[6] = width("9999");
    widths[5] = width(labels[2]);
    widths[4] = width("9999999");
    widths[3] = width(labels[1]);
    widths[2] = width("1000.00,1000.00");
    widths[1] = width(labels[0]);
    CRect client;
    m_statusBar.GetClientRect(&client);
    // The name gets what the other panes leave, but at least 50 pixels: 800 wide with 500 taken
    // gives 300, while 520 wide still gives 50.
    int rest = client.Width();
    for (int i = 1; i < kBrowserStatusPanes; i++)
        rest -= widths[i];
    widths[0] = std::max(rest, 50);
    m_statusBar.SetPaneInfo(0, 0, SBPS_STRETCH, widths[0]);
    for (int i = 1; i < kBrowserStatusPanes; i++)
        m_statusBar.SetPaneInfo(i, 0, (i % 2) == 1 ? SBPS_NOBORDERS : SBPS_NORMAL, widths[i]);
    for (int i = 0; i < 4; i++)
        m_statusBar.SetPaneText(1 + 2 * i, labels[i]);
    const int th = dc.GetTextExtent("WWWy").cy;
    // The previous font must be back in the device context before it is released, so the text
    // height is measured just above.
    dc.SelectObject(old);
    if (m_nameEdit.m_hWnd != NULL) {
        CRect pane;
        m_statusBar.GetItemRect(0, &pane);
        // Centres one line of text in the bar, one pixel low. With a client height of 20 and text
        // 14 high, bottom is 20 - 3 + 1 = 18 and the box starts at 4.
        const int bottom = client.bottom - (client.Height() - th) / 2 + 1;
        m_nameEdit.MoveWindow(client.left + 1, bottom - th,
                              std::max((int)(pane.right - 1 - (client.left + 1)), 1), th);
    }
}

// Returns -1 with the present listing untouched when the folder cannot be entered, else replaces
// the listing and returns 0. The current directory is changed first because the folder and file
// searches below are not given the path.
int CDesignBrowserDlg::ListFolder(const char* path)
{
    if (path == NULL || !SetCurrentDirectoryA(path))
        return -1;
    m_nListings++;
    m_strFolder = path;
    if (m_hWnd != NULL && GetDlgItem(kLibDlgPathEdit) != NULL)
        UpdateData(FALSE);
    browserDeleteEntries(m_pEntries);
    m_pEntries = NULL;
    m_nEntries = 0;
    if (m_pList != NULL) {
        m_pList->SetEntries(NULL, 0);
        m_pList->ResetTipIndex();
    }

    CStringList folders;
    folderListSubfolders(&folders, 1);
    // One slot is added for the parent tile. In a folder below the root with 3 subfolders this
    // makes 4 tiles, the parent first. The parent counts towards kBrowserFolderCap in the loop
    // below.
    const int folderCount = std::min((int)folders.GetCount(), (int)kBrowserFolderCap);
    DesignBrowserEntry* tiles = browserNewEntries(folderCount + 1);
    int n = 0;
    if (tiles != NULL) {
        // A root folder gets no parent tile. If the parent path cannot be formed, n stays 0 and
        // the first subfolder takes slot 0.
        if (!libDlgIsRootFolder(path) && browserParentPath(path, tiles[0].path, sizeof tiles[0].path)) {
            tiles[0].kind = kBrowserFolder;
            browserLoadEntryPicture(&tiles[0]);
            n = 1;
        }
        for (POSITION pos = folders.GetHeadPosition();
             pos != NULL && n < kBrowserFolderCap && n < folderCount + 1;) {
            const CString& folder = folders.GetNext(pos);
            // Overlong paths are skipped, since a truncated one would name something else.
            if (folder.GetLength() >= kBrowserPathSize)
                continue;
            lstrcpynA(tiles[n].path, folder, kBrowserPathSize);
            tiles[n].kind = kBrowserFolder;
            browserLoadEntryPicture(&tiles[n]);
            n++;
        }
    }
    char patterns[512];
    browserRowPatterns(m_nFileType, patterns, sizeof patterns);
    CStringList files;
    fileFindSorted(patterns, &files, 1);
    // The accepted files are gathered first so that the final array can be made to size. Folder
    // tiles and files together stay within kBrowserTileCap.
    std::vector<CString> taken;
    for (POSITION pos = files.GetHeadPosition(); pos != NULL && (int)taken.size() < kBrowserTileCap - n;) {
        const CString& file = files.GetNext(pos);
        if (file.GetLength() < kBrowserPathSize && browserKindOfPath(file) != kBrowserUnknown)
            taken.push_back(file);
    }
    DesignBrowserEntry* all = browserNewEntries(n + (int)taken.size());
    // Folder tiles move in front, files follow in the order found. If the array could not be made,
    // m_nEntries stays 0 and the folder is shown as empty.
    if (all != NULL) {
        for (int i = 0; i < n; i++)
            browserMoveEntry(&all[i], &tiles[i]);
        for (size_t i = 0; i < taken.size(); i++) {
            DesignBrowserEntry& e = all[n + i];
            lstrcpynA(e.path, taken[i], kBrowserPathSize);
            e.kind = browserKindOfPath(e.path);
        }
        m_nEntries = n + (int)taken.size();
    }
    browserDeleteEntries(tiles);
    m_pEntries = all;
    // The first tile becomes current, which is the parent folder where there is one; an empty
    // listing has index -1 and an empty path.
    int current = -1;
    m_szCurrentPath[0] = 0;
    if (m_pEntries != NULL && m_nEntries > 0) {
        current = 0;
        lstrcpynA(m_szCurrentPath, m_pEntries[0].path, sizeof m_szCurrentPath);
    }
    if (m_pList != NULL) {
        m_pList->SetEntries(m_pEntries, m_nEntries);
        m_pList->SetCurrent(current);
        m_pList->UpdateScrollBar(0);
        m_pList->Redraw();
    }
    // Index -1 travels as 0xFFFF and becomes -1 again through the short cast in OnSelectTile. The
    // message is sent even for an empty folder, so that old names and figures are cleared.
    if (m_hWnd != NULL)
        SendMessage(kLibMsgSelect, (WPARAM)(current & 0xFFFF), (LPARAM)m_szCurrentPath);
    return 0;
}

// Changes folder on behalf of the path box and the type box, whose lParam is the path. The tree is
// turned to the folder first, then the folder is listed here once. A folder that cannot be entered
// gives a beep, a trace and -1, and the listing stays.
LRESULT CDesignBrowserDlg::OnChangeFolder(WPARAM, LPARAM lParam)
{
    const char* path = (const char*)lParam;
    if (path == NULL || !SetCurrentDirectoryA(path)) {
        appMessageBeep(0xFFFFFFFF);
        debugLogTrace3("\nError to change to dir : %s", path != NULL ? path : "");
        return -1;
    }
    char folder[kBrowserPathSize];
    lstrcpynA(folder, libDlgNormalizeFolder(path), sizeof folder);
    m_strFolder = folder;
    UpdateData(FALSE);
    if (m_hTree != NULL) {
        // Keeps browserFolderChosen from listing the folder while the tree is being turned to it;
        // it must be reset at once, or later clicks in the tree would list nothing.
        m_bSelectingTree = true;
        shellTreeSelectPath(m_hTree, folder, NULL);
        m_bSelectingTree = false;
    }
    return ListFolder(folder);
}

// The bitmap handle is passed by address, so the renderer can replace it; the dialog remains its
// owner and deletes it on closing. The tile may be NULL when nothing is current.
void CDesignBrowserDlg::RenderPreview(int reload)
{
    DesignBrowserEntry* tile = m_pList != NULL ? m_pList->CurrentEntry() : NULL;
    if (m_pList == NULL)
        return;
    browserRenderPreview(tile, reload,
                         GetDlgItem(kLibDlgPreview) != NULL ? GetDlgItem(kLibDlgPreview)->m_hWnd : NULL,
                         &m_hPreview);
}

void CDesignBrowserDlg::enableButton(int id, bool enable)
{
    if (m_toolBar.m_hWnd != NULL)
        m_toolBar.SendMessage(TB_ENABLEBUTTON, id, MAKELONG(enable ? TRUE : FALSE, 0));
}

// Brings everything that depends on the current tile up to date. The low word of wParam is the
// tile's index and lParam its path. An index outside the listing counts as no tile, which blanks
// the name and the figures.
LRESULT CDesignBrowserDlg::OnSelectTile(WPARAM wParam, LPARAM lParam)
{
    const int index = (short)LOWORD(wParam);
    RenderPreview(1);
    // ListFolder passes m_szCurrentPath itself; comparing the pointers avoids copying the buffer
    // onto itself.
    if (lParam != 0 && (const char*)lParam != m_szCurrentPath)
        lstrcpynA(m_szCurrentPath, (const char*)lParam, sizeof m_szCurrentPath);
    const DesignBrowserEntry* tile = index >= 0 && index < m_nEntries ? &m_pEntries[index] : NULL;
    if (m_nameEdit.m_hWnd != NULL) {
        CString name;
        if (tile != NULL)
            name = tile->kind == kBrowserFolder ? libDlgNormalizeFolder(tile->path)
                                                : CString(browserEntryName(tile));
        m_nameEdit.SetWindowText(name);
    }
    char values[4][64] = {"", "", "", ""};
    // The tile may be NULL here and is dereferenced inside, so browserIsReadableFile has to answer
    // false for NULL.
    if (browserIsReadableFile(tile)) {
        // In inch mode the stored size is divided by 25.4, so a width of 50.8 is shown as 2.00.
        const double unit = optIsInchUnit() ? 25.4 : 1.0;
        snprintf(values[0], sizeof values[0], "%0.2f,%0.2f", tile->width / unit, tile->height / unit);
        snprintf(values[1], sizeof values[1], "%ld", (long)tile->stitches);
        snprintf(values[2], sizeof values[2], "%d", tile->colours);
        snprintf(values[3], sizeof values[3], "%d", tile->colourChanges);
    }
    // Value i belongs to the right of label pane 1 + 2 * i: the stitch count, i = 1, goes to pane
    // 4 beside its label in pane 3.
    if (m_statusBar.m_hWnd != NULL)
        for (int i = 0; i < 4; i++)
            m_statusBar.SetPaneText(2 + 2 * i, values[i], TRUE);
    enableButton(kBrowserCmdOpen, true);
    enableButton(kBrowserCmdClose, true);
    // The buttons that need a file are switched off first and back on for a readable one, so that
    // a folder or an empty listing leaves them disabled. Open stays available, as folders can be
    // opened too.
    enableButton(kBrowserCmdInformation, false);
    enableButton(kBrowserCmdDelete, false);
    enableButton(kBrowserCmdOpenAndClose, false);
    if (browserIsReadableFile(tile)) {
        enableButton(kBrowserCmdDelete, true);
        enableButton(kBrowserCmdOpenAndClose, true);
        enableButton(kBrowserCmdInformation, browserHasNativePreview());
    }
    return 0;
}

// Lists the same folder again with the patterns of the new row; choosing the row already in use
// does nothing. The message is sent and not posted, so the wait cursor lasts for the whole
// listing.
void CDesignBrowserDlg::OnTypeChange()
{
    HCURSOR previous = SetCursor(LoadCursor(NULL, IDC_WAIT));
    const int row = m_typeCombo.GetCurSel();
    if (row >= 0 && row < kBrowserTypeRows && row != m_nFileType) {
        m_nFileType = row;
        // A copy is sent because OnChangeFolder assigns m_strFolder, and the path in lParam should
        // not point into the string being replaced.
        char folder[kBrowserPathSize];
        lstrcpynA(folder, m_strFolder, sizeof folder);
        SendMessage(kLibMsgChangeFolder, 0, (LPARAM)folder);
    }
    SetCursor(previous);
}

// Entry commands are passed to the tile window, which knows the current tile, so the buttons and
// the window's own commands share one implementation.
void CDesignBrowserDlg::OnToolCommand(UINT id)
{
    if (m_pList == NULL)
        return;
    switch (id) {
    case kBrowserCmdOpen:
        m_pList->SendMessage(WM_COMMAND, ID_ENTRY_OPEN);
        break;
    case kBrowserCmdInformation:
        m_pList->SendMessage(WM_COMMAND, ID_ENTRY_INFORMATION);
        break;
    case kBrowserCmdDelete:
        m_pList->SendMessage(WM_COMMAND, ID_ENTRY_REMOVE);
        break;
    case kBrowserCmdOpenAndClose: {
        const DesignBrowserEntry* tile = m_pList->CurrentEntry();
        // Opening a folder tile would only change the listing, so the browser closes for file
        // tiles alone.
        if (tile != NULL && tile->kind != kBrowserUnknown && tile->kind != kBrowserFolder) {
            m_pList->SendMessage(WM_COMMAND, ID_ENTRY_OPEN);
            // The open command has finished by now, as it was sent; the close is posted so that
            // this handler returns before the window goes.
            PostMessage(WM_CLOSE);
        }
        break;
    }
    case kBrowserCmdClose:
        PostMessage(WM_CLOSE);
        break;
    default:
        break;
    }
}

// Takes keys before the dialog manager sees them, which would otherwise use arrows, Tab and Enter
// for moving between controls and pressing the default button.
BOOL CDesignBrowserDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        HWND focus = ::GetFocus();
        // The tile window gets every key but Escape, which goes on to CDialog so that it can still
        // cancel the dialog.
        if (m_pList != NULL && focus == m_pList->m_hWnd && msg->wParam != VK_ESCAPE) {
            m_pList->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
            return TRUE;
        }
        CWnd* edit = GetDlgItem(kLibDlgPathEdit);
        if (edit != NULL && focus == edit->m_hWnd && msg->wParam == VK_RETURN) {
            CString typed;
            edit->GetWindowText(typed);
            typed.TrimLeft(' ');
            typed.TrimRight(' ');
            char full[MAX_PATH];
            // A valid folder goes through OnChangeFolder in the full form returned here. Otherwise
            // the box is set back to m_strFolder, with a beep. Either way Enter is used up and
            // does not close the dialog.
            if (libDlgIsFolderPath(typed, full, sizeof full)) {
                SendMessage(kLibMsgChangeFolder, 0, (LPARAM)full);
            } else {
                UpdateData(FALSE);
                appMessageBeep(0xFFFFFFFF);
            }
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CDesignBrowserDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tree reports its first selection while it is being made, before its handle is kept.
    if (message == WM_NOTIFY && wParam == kLibDlgTree && lParam != 0)
        return shellTreeOnNotify(((NMHDR*)lParam)->hwndFrom, wParam, (NMHDR*)lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

// Keeps the gaps, the bar thicknesses and, as far as there is room, the left column's width and
// the preview's height. The tiles take up the change in width, and the tree takes up the change in
// height.
void CDesignBrowserDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Sizes also arrive while OnInitDialog is still creating the panes, and after OnDestroy has
    // cleared them.
    if (m_hTree == NULL || m_pList == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    CRect list = windowRect(m_pList), preview = childRect(kLibDlgPreview), hbar = childRect(kLibDlgHBar),
          vbar = childRect(kLibDlgVBar), tree = windowRect(CWnd::FromHandle(m_hTree)),
          status = windowRect(&m_statusBar);
    // Both gaps have to be measured before any rectangle is changed, as they carry the present
    // spacing over to the new size.
    const int gap = list.left - preview.right;
    const int bottomGap = status.top - list.bottom;
    status = CRect(client.left, client.bottom - status.Height(), client.right, client.bottom);
    m_statusBar.MoveWindow(&status);
    list.bottom = status.top - bottomGap;
    list.right = client.right;
    // Once the tiles are down to their least width the left column gives way: with the right edge
    // at 400 and list.left at 300, list.left becomes 250 and the preview, bars and tree move in
    // with it.
    if (list.Width() < kMinListWidth)
        list.left = list.right - kMinListWidth;
    const int previewHeight = preview.Height();
    preview.bottom = list.bottom;
    // The preview keeps its height until the tree would fall to about 50 pixels. With list.top at
    // 40, a bar of 5 and a preview of 200, a list.bottom of 500 gives top 300; at 250 the limit of
    // 95 applies and the preview shrinks to 155.
    preview.top = std::max(preview.bottom - previewHeight, list.top + hbar.Height() + 50);
    preview.right = list.left - gap;
    const int hHeight = hbar.Height(), vWidth = vbar.Width();
    hbar.right = preview.right;
    hbar.bottom = preview.top - 1;
    hbar.top = hbar.bottom - hHeight;
    vbar.right = list.left - 1;
    vbar.left = vbar.right - vWidth;
    vbar.bottom = list.bottom;
    tree.right = preview.right;
    tree.bottom = hbar.top;
    m_pList->MoveWindow(&list);
    GetDlgItem(kLibDlgPreview)->MoveWindow(&preview);
    GetDlgItem(kLibDlgHBar)->MoveWindow(&hbar);
    GetDlgItem(kLibDlgVBar)->MoveWindow(&vbar);
    ::MoveWindow(m_hTree, tree.left, tree.top, tree.Width(), tree.Height(), TRUE);
    LayoutPathRow();
    LayoutStatusPanes();
    placeScrollBar();
    Invalidate();
}

// Finishes a bar drag, for which barProc sends this message. Any other release goes to the base
// class. Only differences of the two stored points are used, so their being screen coordinates
// does not matter.
void CDesignBrowserDlg::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_bHDrag && !m_bVDrag) {
        CDialog::OnLButtonUp(flags, point);
        return;
    }
    CRect tree = windowRect(CWnd::FromHandle(m_hTree)), preview = childRect(kLibDlgPreview),
          hbar = childRect(kLibDlgHBar), vbar = childRect(kLibDlgVBar), list = windowRect(m_pList);
    // The panes on both sides of the bar share the edge that moves. A drag from y 300 to 320 makes
    // the tree 20 taller and the preview 20 shorter, its bottom staying where it is.
    if (m_bHDrag) {
        const int dy = m_dragEnd.y - m_dragStart.y;
        tree.bottom += dy;
        preview.top += dy;
        hbar.OffsetRect(0, dy);
    } else {
        const int dx = m_dragEnd.x - m_dragStart.x;
        tree.right += dx;
        preview.right += dx;
        hbar.right += dx;
        list.left += dx;
        vbar.OffsetRect(dx, 0);
    }
    ::MoveWindow(m_hTree, tree.left, tree.top, tree.Width(), tree.Height(), TRUE);
    GetDlgItem(kLibDlgPreview)->MoveWindow(&preview);
    GetDlgItem(kLibDlgHBar)->MoveWindow(&hbar);
    GetDlgItem(kLibDlgVBar)->MoveWindow(&vbar);
    m_pList->MoveWindow(&list);
    if (m_bVDrag)
        LayoutPathRow();
    placeScrollBar();
    Invalidate();
    // Without this reset the next ordinary click in the dialog would apply the same distance
    // again.
    m_bHDrag = 0;
    m_bVDrag = 0;
}

void CDesignBrowserDlg::OnPaint()
{
    // Constructed ahead of the early return because it validates the update region; otherwise
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_toolBar.m_hWnd == NULL)
        return;
    CRect client, bar = windowRect(&m_toolBar);
    GetClientRect(&client);
    // A dark line with a light one beneath it makes an etched edge under the tool bar.
    dc.FillSolidRect(client.left, bar.bottom, client.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
    dc.FillSolidRect(client.left, bar.bottom + 1, client.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
}

// Turns client hits in a square at the bottom right corner into the sizing corner, standing in for
// the size grip the status bar was made without. Hits on the frame and caption stay as they are.
// The point is in screen coordinates, like the window rectangle.
LRESULT CDesignBrowserDlg::OnNcHitTest(CPoint point)
{
    LRESULT hit = CDialog::OnNcHitTest(point);
    if (hit == HTCLIENT) {
        CRect window;
        GetWindowRect(&window);
        const int side = GetSystemMetrics(SM_CYVSCROLL);
        if (point.x >= window.right - side && point.y >= window.bottom - side)
            hit = HTBOTTOMRIGHT;
    }
    return hit;
}

void CDesignBrowserDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CDialog::OnGetMinMaxInfo(info);
    if (m_hTree == NULL || m_pList == NULL)
        return;
    const CRect preview = childRect(kLibDlgPreview), list = windowRect(m_pList),
                tree = windowRect(CWnd::FromHandle(m_hTree));
    // The minimum follows the current left column, so widening it raises the limit. A preview 120
    // wide with a gap of 7 gives 120 + 7 + 160 = 287; one of 80 counts as 95 and gives 262.
    // Neither dimension goes below 250.
    const int width = std::max(preview.Width(), 95) + (list.left - preview.right) + 160;
    const int height = std::max(preview.Height(), 92) + windowRect(&m_statusBar).Height() +
                       windowRect(&m_toolBar).Height() + (preview.top - tree.bottom) + 85;
    info->ptMinTrackSize.x = std::max(width, 250);
    info->ptMinTrackSize.y = std::max(height, 250);
}

BOOL CDesignBrowserDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    return libDlgToolTipText(header, result);
}

// WM_DESTROY reaches a window before its children are destroyed, so the tree, scroll bar and list
// are still there to be taken down. Pointers are set to null as they go, for the handlers that
// test them and for the destructor. The scroll bar goes before the list, its parent.
void CDesignBrowserDlg::OnDestroy()
{
    CDialog::OnDestroy();
    if (desktopIcon != NULL)
        DestroyIcon(desktopIcon);
    desktopIcon = NULL;
    if (m_hTree != NULL)
        ::DestroyWindow(m_hTree);
    m_hTree = NULL;
    if (m_pScrollBar != NULL) {
        m_pScrollBar->DestroyWindow();
        delete m_pScrollBar;
        m_pScrollBar = NULL;
    }
    if (m_pList != NULL) {
        m_pList->DestroyWindow();
        delete m_pList;
        m_pList = NULL;
    }
    browserDeleteEntries(m_pEntries);
    m_pEntries = NULL;
    m_nEntries = 0;
    if (m_hPreview != NULL)
        DeleteObject(m_hPreview);
    m_hPreview = NULL;
    // The preview design and the cache are not members of the dialog, so deleting it would not
    // release them.
    browserFreePreviewDesign();
    previewFreeCache();
    if (activeBrowser == this)
        activeBrowser = NULL;
}

// NULL unless a browser is open; the pointer must not be kept beyond the dialog's life.
CDesignBrowserDlg* browserGetActive()
{
    return activeBrowser;
}

// Returns -1 when no browser is open, else 0, even if the folder could not be listed.
int browserFolderChosen(const char* path)
{
    if (activeBrowser == NULL)
        return -1;
    // While the browser turns its tree to a folder it lists that folder itself afterwards.
    if (!activeBrowser->IsSelectingTree())
        activeBrowser->ListFolder(path);
    return 0;
}

// Returns when the browser is closed. An unusable folder is not an error: the dialog then starts
// in the current directory. Listing changes that directory, and it is not set back here.
void browserRunFromOpenDialog(int typeIndex, const char* folder)
{
    CDesignBrowserDlg browser(typeIndex, AfxGetMainWnd());
    browser.SetInitialFolder(folder);
    browser.DoModal();
}

int browserCommand2501(HWND)
{
    return 0;
}

int browserCommand2502(HWND)
{
    return 0;
}

// Cuts a path down in place to its drive and folder, ending in a backslash: "C:\a\b.x" becomes
// "C:\a\" and "C:b" becomes "C:\". With neither drive nor backslash, as in "b.x", the path is
// emptied and the result is false. The buffer must hold kBrowserPathSize characters, as the result
// can be longer than the input.
bool pathKeepFolder(char* path)
{
    if (path == NULL)
        return false;
    char kept[kBrowserPathSize] = "";
    size_t n = 0;
    if (path[0] != 0 && path[1] == ':') {
        kept[n++] = path[0];
        kept[n++] = ':';
    }
    const char* folderStart = path + n;
    const char* slash = strrchr(folderStart, '\\');
    if (slash != NULL) {
        // The length includes the backslash and is limited so that the terminating zero still
        // fits.
        const size_t length = std::min((size_t)(slash - folderStart + 1), sizeof kept - 1 - n);
        memcpy(kept + n, folderStart, length);
        n += length;
    }
    kept[n] = 0;
    path[0] = 0;
    if (n == 0)
        return false;
    // Needed for a drive without a folder, or when the copy above was cut short; it is left out if
    // there is no room.
    if (kept[n - 1] != '\\' && n + 1 < sizeof kept) {
        kept[n++] = '\\';
        kept[n] = 0;
    }
    lstrcpynA(path, kept, kBrowserPathSize);
    return true;
}
