/*
 * Turns a dialog template with placeholder controls into an editor window with a tool bar on top,
 * a status bar below and a movable split bar between the left panes and the work pane.
 * OnInitDialog lets the derived class make its two bars, puts the split bar in its placeholder's
 * position and then runs the layout methods. These read the actual window positions instead of
 * stored sizes, so their order counts: the status bar limits the split bar, and the split bar
 * limits the panes. Resizing runs the same chain, while a drag moves the split bar and lays out
 * only the panes.
 */
#include "editors/motif/editorbasedlg.h"

#include "Zuvo/services/dialogfont.h"
#include "editors/library/libdlg.h"

namespace
{
// Takes the address of the pointer so that it can be nulled: a second call then does nothing. The
// pane must come from new and must not delete itself when its window is destroyed, or it would be
// deleted twice.
void deletePane(CWnd** pane)
{
    if (*pane == nullptr)
        return;
    // The window goes first, while the object is still whole and its message handlers can run.
    if ((*pane)->m_hWnd != nullptr)
        (*pane)->DestroyWindow();
    delete *pane;
    *pane = nullptr;
}
} // namespace

// The tool tip entry covers all ids from 0 to 0xFFFF, because the id in the notification varies
// with the control the tip belongs to.
BEGIN_MESSAGE_MAP(CEditorBaseDlg, CDialog)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_LBUTTONUP()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_MESSAGE(kSplitMsgAreaWE, OnSplitBarLimits)
END_MESSAGE_MAP()

CEditorBaseDlg::CEditorBaseDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_pFrameWnd(nullptr), m_pListWnd(nullptr), m_pEditWnd(nullptr),
      m_pAerialWnd(nullptr), m_nTimer(0)
{
    m_splitBar.m_nCursorId = kSplitCursorWE;
}

// The name field is a child of the status bar and therefore goes before it. Windows already
// destroyed with the dialog have a null handle and are skipped.
CEditorBaseDlg::~CEditorBaseDlg()
{
    // The members go in this order: name field, tool bar, status bar, split bar.
    if (m_nameEdit.m_hWnd != nullptr)
        m_nameEdit.DestroyWindow();
    if (m_toolBar.m_hWnd != nullptr)
        m_toolBar.DestroyWindow();
    if (m_statusBar.m_hWnd != nullptr)
        m_statusBar.DestroyWindow();
    if (m_splitBar.m_hWnd != nullptr)
        m_splitBar.DestroyWindow();
}

// The 0 means failure to OnInitDialog, so a derived class has to override this and return nonzero.
// The same holds for CreateStatusBar.
int CEditorBaseDlg::CreateToolBar()
{
    return 0;
}

int CEditorBaseDlg::CreateStatusBar()
{
    return 0;
}

// An override must cope with a missing name field: ReplaceWithStatusBar calls this before
// OnInitDialog has created it.
void CEditorBaseDlg::LayoutStatusPanes() {}

void CEditorBaseDlg::InitPlacement() {}

// Gives the child's rectangle in the dialog's client coordinates, or an empty one at 0, 0 if there
// is no such child.
CRect CEditorBaseDlg::childRect(int id) const
{
    CRect rect(0, 0, 0, 0);
    HWND child = ::GetDlgItem(m_hWnd, id);
    if (child == nullptr)
        return rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&rect, 2);
    return rect;
}

void CEditorBaseDlg::moveChild(int id, const CRect& rect)
{
    if (HWND child = ::GetDlgItem(m_hWnd, id))
        ::MoveWindow(child, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

BOOL CEditorBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // If a bar fails, the split bar is not created, and the methods that lay out the split bar and
    // the panes return at once.
    if (!CreateToolBar() || !CreateStatusBar())
        return FALSE;
    CRect bar;
    m_statusBar.GetClientRect(&bar);
    // The field covers the whole status bar at first, until PlaceNameEdit moves it.
    m_nameEdit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, bar, &m_statusBar, 0);

    // The position is read before the placeholder is destroyed. The new bar takes over its id, so
    // a later GetDlgItem with that id finds the bar.
    const CRect split = childRect(kEditorDlgSplitBar);
    if (HWND placeholder = ::GetDlgItem(m_hWnd, kEditorDlgSplitBar))
        ::DestroyWindow(placeholder);
    m_splitBar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, split, this, kEditorDlgSplitBar);

    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    InitPlacement();
    LayoutStatusBar();
    LayoutToolBar();
    LayoutSplitBar();
    LayoutLeftPanes();
    LayoutWorkPane();
    LayoutStatusPanes();
    // The dialog manager sets no focus.
    return FALSE;
}

int CEditorBaseDlg::ReplaceWithToolBar(int id, int resource)
{
    CRect client;
    GetClientRect(&client);
    // Only the top of the placeholder counts: the bar spans the client width and has a fixed
    // height.
    const CRect placeholder = childRect(id);
    const CRect rect(client.left, placeholder.top, client.right, placeholder.top + kEditorDlgToolBarHeight);
    if (HWND old = ::GetDlgItem(m_hWnd, id))
        ::DestroyWindow(old);
    if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP, (UINT)id) ||
        !m_toolBar.LoadToolBar((UINT)resource))
        return 0;
    m_toolBar.MoveWindow(&rect);
    return 1;
}

int CEditorBaseDlg::ReplaceWithStatusBar(int id, const UINT* indicators, int count)
{
    CRect client, placeholder(0, 0, 0, 0);
    GetClientRect(&client);
    if (HWND old = ::GetDlgItem(m_hWnd, id)) {
        ::GetClientRect(old, &placeholder);
        ::DestroyWindow(old);
    }
    // The bar keeps the placeholder's height at the bottom edge: with a client bottom of 400 and a
    // height of 20 it runs from 380 to 400.
    const CRect rect(client.left, client.bottom - placeholder.Height(), client.right, client.bottom);
    // Made while the dialog has no sizing frame, so that the bar gets no size grip of its own.
    const LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, style & ~WS_THICKFRAME);
    const bool made = m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_BORDER, (UINT)id) &&
                      m_statusBar.SetIndicators(indicators, count);
    // The sizing frame comes back in every case: a failed bar must not leave the dialog fixed.
    ::SetWindowLongA(m_hWnd, GWL_STYLE, style);
    if (!made)
        return 0;
    m_statusBar.MoveWindow(&rect);
    LayoutStatusPanes();
    return 1;
}

void CEditorBaseDlg::PlaceNameEdit(int width)
{
    if (m_nameEdit.m_hWnd == nullptr || m_statusBar.m_hWnd == nullptr)
        return;
    libDlgPlaceNameEdit(m_hWnd, &m_statusBar, &m_nameEdit, width);
}

void CEditorBaseDlg::LayoutStatusBar()
{
    if (m_statusBar.m_hWnd == nullptr)
        return;
    // The rectangle is in screen coordinates, but only its height is used, so it needs no
    // conversion.
    CRect client, bar;
    GetClientRect(&client);
    m_statusBar.GetWindowRect(&bar);
    m_statusBar.MoveWindow(0, client.bottom - bar.Height(), client.Width(), bar.Height(), TRUE);
    LayoutStatusPanes();
}

void CEditorBaseDlg::LayoutToolBar()
{
    if (m_toolBar.m_hWnd == nullptr)
        return;
    CRect client, bar;
    GetClientRect(&client);
    m_toolBar.GetWindowRect(&bar);
    // MoveWindow expects the parent's client coordinates. Top and height stay, and only the right
    // edge follows the dialog.
    ScreenToClient(&bar);
    bar.right = client.right;
    m_toolBar.MoveWindow(&bar, TRUE);
}

void CEditorBaseDlg::LayoutSplitBar()
{
    if (m_splitBar.m_hWnd == nullptr || m_statusBar.m_hWnd == nullptr)
        return;
    CRect split, status;
    m_splitBar.GetWindowRect(&split);
    ScreenToClient(&split);
    m_statusBar.GetWindowRect(&status);
    ScreenToClient(&status);
    // Left and top stay where the template or the last drag put them. The bottom ends 2 pixels
    // above the status bar, which must already be in its new place.
    split.right = split.left + 3;
    split.bottom = status.top - 2;
    m_splitBar.MoveWindow(&split, TRUE);
}

void CEditorBaseDlg::LayoutLeftPanes()
{
    if (m_splitBar.m_hWnd == nullptr)
        return;
    CRect split;
    m_splitBar.GetWindowRect(&split);
    ScreenToClient(&split);
    // With the split bar at x 200 the left panes run from 0 to 199, which leaves a gap of one
    // pixel.
    moveChild(kEditorDlgOverview, CRect(0, split.top, split.left - 1, split.top + kEditorDlgOverviewHeight));
    // The overview's bottom as it actually is after the move.
    const CRect overview = childRect(kEditorDlgOverview);
    moveChild(kEditorDlgList, CRect(0, overview.bottom + 2, split.left - 1, split.bottom));
}

void CEditorBaseDlg::LayoutWorkPane()
{
    if (m_splitBar.m_hWnd == nullptr)
        return;
    CRect client, split;
    GetClientRect(&client);
    m_splitBar.GetWindowRect(&split);
    ScreenToClient(&split);
    moveChild(kEditorDlgWork, CRect(split.right, split.top, client.right, split.bottom));
}

void CEditorBaseDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive before the controls exist. Once only the placeholder is there, the null
    // checks in the layout methods take over.
    if (::GetDlgItem(m_hWnd, kEditorDlgSplitBar) == nullptr)
        return;
    LayoutStatusBar();
    LayoutToolBar();
    LayoutSplitBar();
    LayoutLeftPanes();
    LayoutWorkPane();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    for (int id : {kEditorDlgWork, kEditorDlgList})
        if (HWND child = ::GetDlgItem(m_hWnd, id))
            ::InvalidateRect(child, nullptr, TRUE);
    for (CWnd* wnd : {(CWnd*)&m_statusBar, (CWnd*)&m_toolBar, (CWnd*)&m_splitBar})
        if (wnd->m_hWnd != nullptr)
            wnd->Invalidate(TRUE);
}

LRESULT CEditorBaseDlg::OnSplitBarLimits(WPARAM, LPARAM rect)
{
    // The split bar passes a rectangle to be filled in with the limits of a drag, in screen
    // coordinates.
    RECT* area = (RECT*)rect;
    if (area == nullptr || m_splitBar.m_hWnd == nullptr)
        return 0;
    CRect window, split;
    GetWindowRect(&window);
    m_splitBar.GetWindowRect(&split);
    // The overview's left edge on the screen; the dialog's client left without an overview.
    CRect overview = childRect(kEditorDlgOverview);
    ClientToScreen(&overview);
    area->left = window.left + 11;
    area->right = overview.left + kEditorDlgOverviewHeight;
    area->top = split.top;
    area->bottom = split.bottom;
    return 0;
}

void CEditorBaseDlg::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_splitBar.m_hWnd != nullptr && m_splitBar.m_bDragging) {
        // The split bar forwards its button-up with the pointer on the screen.
        const int dx = (int)(short)point.x - m_splitBar.m_dragStart.x;
        CRect split;
        m_splitBar.GetWindowRect(&split);
        ScreenToClient(&split);
        split.OffsetRect(dx, 0);
        // The bar moves first, since both pane layouts read its window position.
        m_splitBar.MoveWindow(&split, TRUE);
        LayoutLeftPanes();
        LayoutWorkPane();
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        for (int id : {kEditorDlgWork, kEditorDlgList, kEditorDlgOverview})
            if (HWND child = ::GetDlgItem(m_hWnd, id))
                ::InvalidateRect(child, nullptr, TRUE);
        m_splitBar.Invalidate(TRUE);
        // Cleared so that the next ordinary button-up does not move the bar again.
        m_splitBar.m_bDragging = 0;
    }
    CDialog::OnLButtonUp(flags, point);
}

BOOL CEditorBaseDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    return libDlgToolTipText(header, result);
}

BOOL CEditorBaseDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        // Every key goes to the window with the focus: the dialog manager neither moves the focus
        // nor closes the dialog on a key. Without a focus, Escape is swallowed.
        if (HWND focus = ::GetFocus()) {
            ::SendMessageA(focus, WM_KEYDOWN, msg->wParam, msg->lParam);
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE)
            return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CEditorBaseDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // The dialog's window still exists during WM_DESTROY, so KillTimer can still reach its timer.
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    // Only forgotten, not deleted, unlike the three panes below, which this class deletes itself.
    m_pEditWnd = nullptr;
    deletePane(&m_pAerialWnd);
    deletePane(&m_pFrameWnd);
    deletePane(&m_pListWnd);
}
