// The stitch group and type popup.
#include "interfacetool/tbstitchpopup.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "elements/elegroup.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/tbstitch.h"
#include "platform/debuglog.h"

#include <commctrl.h>

// Presents a popup of large picture buttons for choosing a stitch group, a type within one group,
// or one of three fixed entries, and reports the pick to its notify window by messages. The fill
// methods gather parallel arrays of images and ids and hand them to one routine that rebuilds the
// bar. Becoming visible installs a mouse and a keyboard hook on the current thread, which hide the
// popup on a click elsewhere or on keyboard input. File-level variables hold the one popup being
// watched, so showing another takes the hooks over.
IMPLEMENT_DYNAMIC(CTBStitchPopup, CDudTBar)

namespace
{
// The group of the frame-made change bars and its three fixed entries.
const int kFixedIds[3] = {ID_STITCH_CHANGE_COUNT, ID_STITCH_CHANGE_SIZE, ID_STITCH_CHANGE_FAMILIES};
// Paired with kFixedIds by index, so both arrays must keep the same order and length.
const int kFixedImages[3] = {IDB_CHANGE_COUNT, IDB_CHANGE_SIZE, IDB_CHANGE_DENSITY};
// Equals the number of type slots in a group's row; ShowTypes sizes its local arrays by it, so its
// loop cannot overrun them.
constexpr int kMaxButtons = 20;

// Lettering kind bits of an element's kind word.
constexpr WORD kLetteringKinds = 0x20 | 0x40;

bool isHorizontalSide(int side)
{
    return side == 16 || side == 64;
}

// The popup that owns the hooks (null while none shows) and the two hook handles.
CTBStitchPopup* g_hookPopup = NULL;
HHOOK g_mouseHook = NULL;
HHOOK g_keyboardHook = NULL;

// Null handles are skipped, so this may be called when nothing is installed.
void removeHooks()
{
    if (g_mouseHook != NULL) {
        _debug_mprintf3("OnShowWindow Unhook hMouseHook\n");
        ::UnhookWindowsHookEx(g_mouseHook);
    }
    if (g_keyboardHook != NULL) {
        _debug_mprintf3("OnShowWindow Unhook hKeyBoardHook\n");
        ::UnhookWindowsHookEx(g_keyboardHook);
    }
    g_mouseHook = g_keyboardHook = NULL;
    g_hookPopup = NULL;
}
} // namespace

BEGIN_MESSAGE_MAP(CTBStitchPopup, CDudTBar)
ON_WM_SHOWWINDOW()
ON_WM_WINDOWPOSCHANGED()
ON_WM_DESTROY()
ON_WM_NCPAINT()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CTBStitchPopup::~CTBStitchPopup()
{
    // The hooks never read a popup that is gone.
    if (g_hookPopup == this)
        removeHooks();
}

CTBStitchPopup* CTBStitchPopup::GetHookTarget()
{
    return g_hookPopup;
}

int CTBStitchPopup::ShowGroups()
{
    int images[5], ids[5], count = 0;
    for (int g = 0; g < 5; g++) {
        // Filled slots come first in a row, so an empty first slot means the whole group is empty.
        if (CTBStitch::TypeIdAt(g, 0) == 0)
            continue;
        images[count] = CTBStitch::GroupImageAt(g);
        ids[count] = CTBStitch::GroupIdAt(g);
        count++;
    }
    return SetButtonsWithImages(images, ids, count);
}

int CTBStitchPopup::ShowTypes(int groupIndex)
{
    if (groupIndex < 0)
        return 0;
    int images[kMaxButtons], ids[kMaxButtons], count = 0;
    for (int t = 0; t < kMaxButtons; t++) {
        int id = CTBStitch::TypeIdAt(groupIndex, t);
        // Skipping leaves no gap: when slot 2 is passed over, slot 3 becomes button 2. A button's
        // position is therefore not always its slot index in the type table.
        if (id == 0 || id == ID_STITCH_MELCO_FILL)
            continue;
        images[count] = CTBStitch::TypeImageAt(groupIndex, t);
        ids[count] = id;
        count++;
    }
    return SetButtonsWithImages(images, ids, count);
}

int CTBStitchPopup::ShowFixedTypes()
{
    return SetButtonsWithImages(kFixedImages, kFixedIds, 3);
}

int CTBStitchPopup::SetButtonsWithImages(const int* images, const int* ids, int count)
{
    // Refused input returns before anything is deleted, so the buttons shown earlier stay.
    if (count <= 0 || images == NULL || ids == NULL || m_hWnd == NULL)
        return 0;
    CToolBarCtrl& control = GetToolBarCtrl();
    // Deleting from the end keeps the remaining indexes valid, because a deletion shifts every
    // later button down.
    for (int i = GetCount() - 1; i >= 0; i--)
        control.DeleteButton(i);
    HIMAGELIST list = imageList();
    ImageList_RemoveAll(list);
    newBitmaps(count);
    SetSizes(CSize(41, 42), CSize(33, 35));
    // Setting the icon size also discards the images in the list, so this must come before the
    // first addImage.
    ImageList_SetIconSize(list, 33, 35);
    SendMessage(TB_SETIMAGELIST, 0, (LPARAM)list);
    // Without an id array this only makes count blank entries; the loop below gives each its id
    // and picture.
    SetButtons(NULL, (UINT)count);
    for (int i = 0; i < count; i++) {
        int image = addImage(i, images[i]);
        // A failure here comes after the old buttons are gone: entries before i are complete, the
        // rest stay blank.
        if (image < 0)
            return 0;
        SetButtonInfo(i, (UINT)ids[i], TBBS_BUTTON, image);
    }
    return 1;
}

void CTBStitchPopup::SetColumns(int n)
{
    m_nColumns = n;
    CDudTBar::SetColumns(n);
}

// Takes screen coordinates, as the mouse hook delivers them, and returns 1 only when it hid the
// popup.
int CTBStitchPopup::HideIfOutside(CPoint screenPoint)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return 0;
    CRect window;
    GetWindowRect(&window);
    if (window.PtInRect(screenPoint))
        return 0;
    ShowBar(FALSE);
    return 1;
}

// Repeated calls are harmless. One showing can arrive through both WM_SHOWWINDOW and
// WM_WINDOWPOSCHANGED, and the second finds the hooks in place; hiding a popup that does not own
// the hooks leaves them to their owner.
void CTBStitchPopup::setHooks(bool shown)
{
    if (!shown) {
        if (g_hookPopup == this)
            removeHooks();
        return;
    }
    if (g_hookPopup == this && g_mouseHook != NULL)
        return;
    removeHooks();
    DWORD thread = ::GetCurrentThreadId();
    _debug_mprintf3("OnShowWindow SetWindowsHookEx\n");
    // The null module handle is valid because the hook procedure lives in this process and the
    // hook is limited to one of its threads.
    g_mouseHook = ::SetWindowsHookExA(WH_MOUSE, mouseHook, NULL, thread);
    g_keyboardHook = ::SetWindowsHookExA(WH_KEYBOARD, keyboardHook, NULL, thread);
    g_hookPopup = this;
}

void CTBStitchPopup::OnShowWindow(BOOL show, UINT status)
{
    CDudTBar::OnShowWindow(show, status);
    setHooks(show != FALSE);
}

void CTBStitchPopup::OnWindowPosChanged(WINDOWPOS* position)
{
    CDudTBar::OnWindowPosChanged(position);
    // The frame shows and hides its bars by their positions, without WM_SHOWWINDOW.
    if (position->flags & SWP_SHOWWINDOW)
        setHooks(true);
    else if (position->flags & SWP_HIDEWINDOW)
        setHooks(false);
}

void CTBStitchPopup::OnDestroy()
{
    setHooks(false);
    CDudTBar::OnDestroy();
}

void CTBStitchPopup::OnNcPaint()
{
    if (m_hWnd == NULL)
        return;
    if (!IsFloating()) {
        Default();
        return;
    }
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc != NULL) {
        CRect screen, client;
        GetWindowRect(&screen);
        GetClientRect(&client);
        ClientToScreen(&client);
        // The window DC has its origin at the window's corner, so the client area is moved there:
        // with the window at (100, 200) and the client at (103, 203), it starts at (3, 3).
        // Excluding it keeps the fill off the buttons.
        client.OffsetRect(-screen.left, -screen.top);
        CRect window(0, 0, screen.Width(), screen.Height());
        ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        ::FillRect(dc, &window, ::GetSysColorBrush(COLOR_BTNFACE));
        ::ReleaseDC(m_hWnd, dc);
    }
    DrawBorder(isHorizontalSide(m_nSide));
}

// Only the lettering command restricts picks: it needs a selection whose kind word has a lettering
// bit.
bool CTBStitchPopup::pickAllowed() const
{
    CMainFrameLink* main = mainFrameLink();
    CZuvoView* view = main != NULL ? main->GetActiveZuvoView() : NULL;
    CCmd* cmd = view != NULL ? view->GetCurrentCmd() : NULL;
    if (!IsObjectOfClass(cmd, "CCmdStiAuto_Font"))
        return true;
    // A lettering command without a document has no selection to test: the pick goes through.
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return true;
    CEleGroup* selection = doc->GetSelection();
    if (selection == NULL)
        return false;
    // A single selected element is judged by its own kind, several by the kind of the selection
    // group. Kind 0x41 passes, since 0x41 & 0x60 is 0x40; kind 0x01 does not.
    CElement* looked = selection->GetMemberCount() == 1 ? selection->GetFirstMember() : selection;
    return looked != NULL && (looked->GetKind() & kLetteringKinds) != 0;
}

void CTBStitchPopup::OnLButtonUp(UINT flags, CPoint point)
{
    Default();
    m_bPressed = 0;
    CRect client;
    GetClientRect(&client);
    // Releasing outside the client area cancels the press without a pick and without hiding the
    // popup.
    if (!client.PtInRect(point))
        return;
    m_nHotId = -1;
    m_nChosenId = -1;
    CToolBarCtrl& control = GetToolBarCtrl();
    for (int i = 0; i < GetCount(); i++) {
        CRect rect;
        GetItemRect(i, &rect);
        int id = (int)GetItemID(i);
        if (rect.PtInRect(point) && id != 0)
            m_nChosenId = m_nHotId = id;
        else
            control.PressButton(id, FALSE);
    }
    ShowBar(FALSE);
    if (!pickAllowed())
        return;
    // The frame may replace or delete this popup on either message: nothing of it is read after.
    const int chosen = m_nChosenId;
    CWnd* notify = GetNotifyWnd();
    // The raw handle is saved because handling the first message may destroy the window; IsWindow
    // can then test it before the second.
    HWND notifyWindow = notify != NULL ? notify->m_hWnd : NULL;
    // The pick message goes out only for an enabled button. The tool command below follows in
    // either case, carrying -1 when no button was hit.
    if (chosen != -1 && control.IsButtonEnabled(chosen)) {
        int index = CommandToIndex((UINT)chosen);
        notify->SendMessage(kMsgStitchDropPick, (WPARAM)this, (LPARAM)index);
    }
    if (notifyWindow != NULL && ::IsWindow(notifyWindow))
        ::SendMessageA(notifyWindow, kMsgToolCommand, (WPARAM)this, (LPARAM)chosen);
    (void)flags;
}

LRESULT CALLBACK CTBStitchPopup::mouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && g_hookPopup != NULL) {
        const MOUSEHOOKSTRUCT* event = (const MOUSEHOOKSTRUCT*)lParam;
        CTBStitchPopup* popup = g_hookPopup;
        if (!::IsWindow(popup->m_hWnd)) {
            g_hookPopup = NULL;
        } else if (wParam == WM_LBUTTONDOWN) {
            _debug_mprintf3("Mouse Hook get message WM_LBUTTONDOWN! Window Address %x\n",
                            (unsigned)(UINT_PTR)popup);
            popup->HideIfOutside(event->pt);
        } else if (wParam == WM_NCLBUTTONDOWN && popup->IsFloating()) {
            CFrameWnd* frame = popup->GetParentFrame();
            // A press on the floating popup's own frame, such as its caption, must not hide it, or
            // it could not be dragged.
            if (frame == NULL || event->hwnd != frame->m_hWnd) {
                _debug_mprintf3("Mouse Hook get message WM_NCLBUTTONDOWN!\n");
                popup->HideIfOutside(event->pt);
            }
        }
    }
    // The event is always passed on, so the click that hides the popup still reaches the window
    // under it.
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

// Keyboard input hides the popup wherever the focus is, on a key's release as well as its press,
// and the key still travels on to its target.
LRESULT CALLBACK CTBStitchPopup::keyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    _debug_mprintf3("Enter KeyBoardHook\n");
    if (code == HC_ACTION && g_hookPopup != NULL) {
        CTBStitchPopup* popup = g_hookPopup;
        _debug_mprintf3("KeyBoard Hook get message WM_KEYDOWN! Window Address %x\n",
                        (unsigned)(UINT_PTR)popup);
        if (::IsWindow(popup->m_hWnd))
            popup->ShowBar(FALSE);
        else
            g_hookPopup = NULL;
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}
