// Windows: handle maps, creation through a CBT hook, the window procedure and message dispatch, the
// modal loop and the data exchange call.
#include "platform/mfc/afxwin.h"

#include <map>
#include <set>
#include <stdio.h>
#include <string>
#include <vector>

// Ties CWnd objects to Win32 window handles and turns window messages into member function calls.
// CreateEx arms a hook that attaches the object and installs AfxWndProc before the window gets its
// first message; SubclassWindow does the same for an existing window. From then on a message runs
// from AfxWndProc through AfxCallWndProc, WindowProc and OnWndMsg to a message map entry, and what
// no entry takes goes to the window's previous procedure. The handle maps, the creation hook and
// the message being handled are shared process-wide state. OnNcDestroy undoes the link when the
// window ends.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

const char afxWndClass[] = "AfxWnd";
// Frames and views repaint fully when resized and have the system window colour as background, as
// registered in AfxRegisterStandardClasses.
const char afxFrameOrViewClass[] = "AfxFrameOrView";
const char afxMDIFrameClass[] = "AfxMDIFrame";

// These four wrap the special insert-after values of SetWindowPos, not real windows. They are not
// entered in the permanent map, so their destructors find no match there and destroy nothing.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace
{

// The program has one user-interface thread: the maps and the creation hook are process-wide. The
// maps are never destroyed: the application object, a global, empties the temporary maps in its
// destructor, which runs after the destructors of statics made later than it (a map made on first
// use would be gone by then, and its entries freed a second time).
std::map<HWND, CWnd*>& permanentMap()
{
    static std::map<HWND, CWnd*>* map = new std::map<HWND, CWnd*>;
    return *map;
}

// Wrappers made by FromHandle for windows without a permanent object. DeleteTempMap owns and frees
// them, so a pointer from here must not be kept past idle time.
std::map<HWND, CWnd*>& temporaryMap()
{
    static std::map<HWND, CWnd*>* map = new std::map<HWND, CWnd*>;
    return *map;
}

// Temporary wrappers replaced by a permanent object in Attach; DeleteTempMap frees them together
// with the temporary map.
std::vector<CWnd*>& retiredTemporaries()
{
    static std::vector<CWnd*>* list = new std::vector<CWnd*>;
    return *list;
}

// The object waiting for its handle. It is non-null only between AfxHookWindowCreate and the
// hook's first window creation, or AfxUnhookWindowCreate if no window came.
CWnd* windowInCreation = NULL;
HHOOK creationHook = NULL;
// The message now being dispatched. AfxCallWndProc sets and restores it; Default and
// ReflectLastMsg read it in place of parameters.
MSG currentMessage;

// Windows calls this before the new window receives WM_NCCREATE or WM_CREATE, which is what lets
// the object's own handlers see those messages.
LRESULT CALLBACK creationHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && windowInCreation != NULL) {
        HWND hWnd = (HWND)wParam;
        CWnd* pWnd = windowInCreation;
        // Cleared before any further call, so that a child window created from within this
        // creation does not attach to the same object.
        windowInCreation = NULL;
        pWnd->Attach(hWnd);
        pWnd->PreSubclassWindow();
        // The procedure is swapped after Attach, because AfxWndProc finds the object through the
        // permanent map. The old procedure is kept for DefWindowProc; it is not stored when it is
        // already AfxWndProc, since calling it as the previous procedure would recurse without
        // end.
        WNDPROC oldProc = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
        if (oldProc != AfxWndProc)
            *pWnd->GetSuperWndProcAddr() = oldProc;
    }
    return ::CallNextHookEx(creationHook, code, wParam, lParam);
}

// Registers a class once per program instance. A name already known is left as it is, so the
// attributes of the first registration stay in force and repeated calls are cheap.
void registerClass(LPCSTR name, UINT style, HBRUSH background, HICON icon)
{
    WNDCLASSA wc;
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (::GetClassInfoA(hInst, name, &wc))
        return;
    memset(&wc, 0, sizeof wc);
    wc.style = style;
    // The class starts with the plain default procedure; the creation hook replaces it per window
    // and remembers this one as the previous procedure.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    ::RegisterClassA(&wc);
}

} // namespace

// Must be paired with AfxUnhookWindowCreate straight after the creation call. In a nested creation
// the hook is already installed and only the waiting object changes.
void AfxHookWindowCreate(CWnd* pWnd)
{
    if (creationHook == NULL)
        creationHook = ::SetWindowsHookExA(WH_CBT, creationHookProc, NULL, ::GetCurrentThreadId());
    windowInCreation = pWnd;
}

// Answers whether the waiting object got its window: a null windowInCreation means the hook
// consumed it. After a nested creation has removed the hook, the outer call finds none to remove
// and still answers TRUE.
BOOL AfxUnhookWindowCreate()
{
    if (creationHook != NULL) {
        ::UnhookWindowsHookEx(creationHook);
        creationHook = NULL;
    }
    BOOL bAttached = windowInCreation == NULL;
    windowInCreation = NULL;
    return bAttached;
}

void AfxRegisterStandardClasses()
{
    registerClass(afxWndClass, CS_DBLCLKS, NULL, NULL);
    // Win32 takes a system colour index plus one in place of a brush handle, so index 0 stays
    // distinguishable from no brush: COLOR_WINDOW is 5 and is passed as 6.
    registerClass(afxFrameOrViewClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, (HBRUSH)(COLOR_WINDOW + 1),
                  NULL);
    registerClass(afxMDIFrameClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, NULL,
                  ::LoadIconA(NULL, (LPCSTR)IDI_APPLICATION));
}

// Builds the class name from the instance and the attributes, so equal arguments give the same
// name and share one registered class, while a different cursor or brush gives another.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Keeps the returned names alive for the whole run. Elements of a std::set do not move when
    // others are inserted, so a pointer handed out earlier stays valid.
    static std::set<std::string> names;
    char name[128];
    snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", (void*)AfxGetInstanceHandle(), nClassStyle,
             (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    const std::string& stored = *names.insert(name).first;
    WNDCLASSA wc;
    if (!::GetClassInfoA(AfxGetInstanceHandle(), stored.c_str(), &wc)) {
        memset(&wc, 0, sizeof wc);
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = stored.c_str();
        ::RegisterClassA(&wc);
    }
    return stored.c_str();
}

// Calls the object directly, without going through Windows. Sending to descendants uses it too, so
// Default works the same for both routes.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Handlers can send messages that arrive here again before the outer one returns. Saving the
    // outer message lets its handler still call Default correctly after such a nested call.
    MSG saved = currentMessage;
    currentMessage.hwnd = hWnd;
    currentMessage.message = nMsg;
    currentMessage.wParam = wParam;
    currentMessage.lParam = lParam;
    LRESULT lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    // Only globals and locals are used from here on, because WM_NCDESTROY may have deleted pWnd in
    // PostNcDestroy.
    currentMessage = saved;
    return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A probe message: the answer 1 tells the sender that this procedure serves the window. It is
    // answered before the map lookup, so it needs no attached object.
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    // Only permanent objects receive messages. A temporary wrapper never handles any, and a window
    // already detached falls back to the system's default handling.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------
// Handle map

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL) {}

// Wraps a handle without entering it in the permanent map, so the destructor does not destroy the
// window. FromHandle and the short-lived local wrappers below depend on this.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnSuper(NULL) {}

// Destroys the window only when this object is its permanent one. Derived parts are already gone
// at this point, so virtual calls reach CWnd's own versions; a derived class that must react to
// the destruction has to destroy its window earlier.
CWnd::~CWnd()
{
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this)
        Detach();
}

// Answers null for a window without a permanent object and also for a null handle, which Attach
// refuses to enter. Callers use this to skip the null test.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto it = permanentMap().find(hWnd);
    return it == permanentMap().end() ? NULL : it->second;
}

// Prefers the permanent object and otherwise makes or reuses a temporary one, so repeated calls
// for a handle give the same pointer until the next DeleteTempMap.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != NULL)
        return pWnd;
    // The lookup inserts a null slot for a new handle, and the reference fills it without
    // searching a second time.
    CWnd*& temp = temporaryMap()[hWnd];
    if (temp == NULL)
        temp = new CWnd(hWnd);
    return temp;
}

void CWnd::DeleteTempMap()
{
    std::map<HWND, CWnd*> temps;
    // Both containers are emptied by swapping before the first delete, so the shared lists never
    // hold a pointer that has been freed.
    temps.swap(temporaryMap());
    std::vector<CWnd*> retired;
    retired.swap(retiredTemporaries());
    for (auto& entry : temps)
        retired.push_back(entry.second);
    for (CWnd* pWnd : retired) {
        pWnd->m_hWnd = NULL; // a temporary object never destroys the window
        delete pWnd;
    }
}

// Makes this the permanent object of the window, replacing whatever object the map named before.
// An object that already holds another handle must be detached first, since the entry of the old
// handle is not removed here.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == NULL)
        return FALSE;
    m_hWnd = hWndNew;
    permanentMap()[hWndNew] = this;
    auto it = temporaryMap().find(hWndNew);
    if (it != temporaryMap().end()) {
        // The permanent object answers from now on; pointers to the temporary one handed out before
        // stay usable until the next idle time.
        retiredTemporaries().push_back(it->second);
        temporaryMap().erase(it);
    }
    return TRUE;
}

// Gives up the window without destroying it and returns its handle, null if there was none. The
// map entry is erased only if it names this object, so a temporary wrapper cannot unregister the
// permanent one.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL) {
        auto it = permanentMap().find(hWnd);
        if (it != permanentMap().end() && it->second == this)
            permanentMap().erase(it);
    }
    m_hWnd = NULL;
    return hWnd;
}

// The counterpart of the creation hook for a window that exists already, such as a control made
// from a dialog template. The steps run in the same order: attach, PreSubclassWindow, then the
// procedure.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC oldProc = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    if (oldProc != AfxWndProc)
        *GetSuperWndProcAddr() = oldProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, nID);
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

// The previous procedure is put back while m_hWnd is still set; Detach clears it. Clearing the
// stored procedure lets the object subclass another window later.
HWND CWnd::UnsubclassWindow()
{
    WNDPROC* lplpfn = GetSuperWndProcAddr();
    if (*lplpfn != NULL)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*lplpfn);
    *lplpfn = NULL;
    return Detach();
}

// ---------------------------------------------------------------------------------------------------------
// Creation

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A class name set by a derived override is kept. Only a null one gets the general class,
    // which is registered on first need.
    if (cs.lpszClass == NULL) {
        AfxRegisterStandardClasses();
        cs.lpszClass = afxWndClass;
    }
    return TRUE;
}

// The parameters travel through a CREATESTRUCT so that PreCreateWindow can change each of them, or
// refuse the window, before it is made.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window means no WM_NCDESTROY, so this call gives a self-deleting object its chance to
        // go. The object may be gone afterwards and is not touched again.
        PostNcDestroy();
        return FALSE;
    }
    // Armed only after PreCreateWindow, so a window made inside that override cannot take the
    // place of this one.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle becomes position and size: left 10, top 20, right 110, bottom 70 gives a 100
    // by 50 window at 10, 20. For a child window Win32 reads the menu argument as the control id,
    // hence the cast.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : NULL,
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is added here, so callers need not pass it. The create context arrives as
    // lpCreateParams, where an OnCreate handler can read it.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    (LPVOID)pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // The handle and the ownership test are taken first, because OnNcDestroy detaches the object
    // during the call and PostNcDestroy may delete it. After the call, members are used only if
    // the map still names this object.
    HWND hWnd = m_hWnd;
    BOOL bPermanent = FromHandlePermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    // A window of another thread or one destroyed without WM_NCDESTROY reaching us is detached here.
    if (bPermanent && FromHandlePermanent(hWnd) == this)
        Detach();
    return bResult;
}

// Grows a client rectangle to the window rectangle that the current styles need, without room for
// a menu bar. Adjust type 0 leaves the sunken client edge out of the sum.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == 0)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// ---------------------------------------------------------------------------------------------------------
// Messages

const MSG* CWnd::GetCurrentMessage()
{
    return &currentMessage;
}

// Repeats the current message exactly as it arrived. A handler that changes its by-value arguments
// does not influence this; it must call DefWindowProc with the new values instead.
LRESULT CWnd::Default()
{
    return DefWindowProc(currentMessage.message, currentMessage.wParam, currentMessage.lParam);
}

// Tries the object's own m_pfnSuper first, then the procedure stored through GetSuperWndProcAddr,
// and last the system default. This is how a subclassed control keeps its built-in behaviour.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != NULL)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    WNDPROC pfnWndProc = *GetSuperWndProcAddr();
    if (pfnWndProc != NULL)
        return ::CallWindowProcA(pfnWndProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // A handler that answers TRUE ends the message here. That matters for WM_NCDESTROY, after
    // which the object may no longer exist; only the local result is returned.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    (void)pMsg;
    return FALSE;
}

// Reports the enabled state an update handler gives a command, without a menu or control.
class CTestCmdUI : public CCmdUI
{
public:
    // Starts enabled, so a command without an update handler counts as available.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};

// Splits commands by origin. With no control handle they come from a menu or an accelerator and
// are checked for being enabled; otherwise the control's own object may take them first, and this
// window routes what is left.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == NULL) {
        if (nID == 0)
            return FALSE;
        // A menu item or accelerator whose command has become disabled does nothing.
        CTestCmdUI state;
        state.m_nID = nID;
        // Runs the same update handler that greys the menu item, so an accelerator cannot start a
        // command while its menu item would be disabled.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        if (!state.m_bEnabled)
            return TRUE;
        // The high word tells a menu (0) from an accelerator (1); both become CN_COMMAND so that
        // one map entry serves both.
        nCode = CN_COMMAND;
    } else if (ReflectLastMsg(hWndCtrl)) {
        return TRUE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

// Offers the notification to the sending control's object first and only then to this window's
// command routing. FALSE leaves it to the default procedure.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    (void)wParam;
    NMHDR* pNMHDR = (NMHDR*)lParam;
    if (pNMHDR == NULL)
        return FALSE;
    // The handler learns the id from the notifying window itself (a tool tip's notifications carry
    // the tool's id, which may be a window handle).
    HWND hWndFrom = pNMHDR->hwndFrom;
    UINT nID = (UINT)::GetDlgCtrlID(hWndFrom);
    if (ReflectLastMsg(hWndFrom, pResult))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // Code and message share one number, with the code cut to 16 bits. NM_CLICK, which is -2, and
    // WM_NOTIFY, 0x004E, give 0x004EFFFE. Map entries must be packed the same way to match.
    return OnCmdMsg(nID, (int)MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, NULL);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own message map for a reflected handler. The added base keeps these
// entries apart from ordinary commands, and the explicit CCmdTarget call bypasses any wider
// routing in an override. Messages other than WM_COMMAND and WM_NOTIFY are left to an override of
// OnChildNotify.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
        return CCmdTarget::OnCmdMsg(0, (int)MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), NULL,
                                    NULL);
    if (message == WM_NOTIFY) {
        LRESULT lResult = 0;
        AFX_NOTIFY notify;
        // Some callers, such as OnCommand, pass no result pointer; the local one lets the handler
        // write its result regardless.
        notify.pResult = pResult != NULL ? pResult : &lResult;
        notify.pNMHDR = (NMHDR*)lParam;
        return CCmdTarget::OnCmdMsg(0, (int)MAKELONG(notify.pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY),
                                    &notify, NULL);
    }
    return FALSE;
}

// Forwards the current message, not one given by the caller, so it may be called only while the
// notification itself is being handled. FALSE means there is no permanent child object or that it
// did not take the message.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pChild = FromHandlePermanent(hWndChild);
    if (pChild == NULL)
        return FALSE;
    // The child may delete itself in its handler: nothing of it is touched afterwards.
    return pChild->OnChildNotify(currentMessage.message, currentMessage.wParam, currentMessage.lParam,
                                 pResult);
}

// Finds the control a notification belongs to, as each message keeps it in a different place. Menu
// items and unlisted messages answer null, which ReflectLastMsg treats as not handled.
HWND CWnd::childOfNotification(HWND hWndParent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        return (HWND)lParam;
    case WM_NOTIFY:
        return lParam != 0 ? ((NMHDR*)lParam)->hwndFrom : NULL;
    case WM_DRAWITEM:
        return ((LPDRAWITEMSTRUCT)lParam)->CtlType == ODT_MENU ? NULL : ((LPDRAWITEMSTRUCT)lParam)->hwndItem;
    case WM_MEASUREITEM: {
        // Sent before the control has its handle in hand (a variable combo box while it is created):
        // found by its id.
        LPMEASUREITEMSTRUCT lpMIS = (LPMEASUREITEMSTRUCT)lParam;
        return lpMIS->CtlType == ODT_MENU ? NULL : ::GetDlgItem(hWndParent, (int)lpMIS->CtlID);
    }
    case WM_DELETEITEM:
        return ((LPDELETEITEMSTRUCT)lParam)->hwndItem;
    case WM_COMPAREITEM:
        return ((LPCOMPAREITEMSTRUCT)lParam)->hwndItem;
    default:
        (void)wParam;
        return NULL;
    }
}

// Answers the control id as the hit code, or -1 for no tool. An id of 0 also answers -1, although
// the tool data has been filled in by then. The text is asked for later through a callback, and
// uFlags is only added to, so the caller must have set it.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // A child window under the point is the tool, named by its handle.
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hWndChild == NULL || hWndChild == m_hWnd)
        return -1;
    int nID = ::GetDlgCtrlID(hWndChild);
    if (pTI != NULL) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)hWndChild;
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return nID != 0 ? nID : -1;
}

// The halves are read as signed, since coordinates can be negative on a monitor left of the
// primary one or during mouse capture: 0xFFF6 becomes -10, not 65526.
static CPoint pointOf(LPARAM lParam)
{
    return CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
}

// Commands and notifications have their own routes; other messages are looked up in the message
// maps and the entry's signature decides how wParam and lParam are unpacked. pResult is written
// only when the answer is TRUE.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        if (OnNotify(wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }

    // The control colour messages share one handler.
    UINT lookup =
        (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? (UINT)WM_CTLCOLOR : message;
    const AFX_MSGMAP_ENTRY* lpEntry = NULL;
    // Walks from the most derived class to its bases and stops at the first match, so a derived
    // handler hides the base one. The base handler runs only if the derived one calls it.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL && lpEntry == NULL;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; ++p) {
            // An entry with this mark stands for a registered message, whose number is known only
            // at run time. Its nSig field holds the address of the variable with that number, and
            // such numbers start at 0xC000.
            if (p->nMessage == 0xC002) {
                if (message >= 0xC000 && *(UINT*)p->nSig == message) {
                    lpEntry = p;
                    break;
                }
            } else if (p->nMessage == lookup && p->nID == 0 && message != WM_COMMAND &&
                       message != WM_NOTIFY) {
                lpEntry = p;
                break;
            }
        }
    }
    if (lpEntry == NULL)
        return FALSE;

    AFX_PMSG pmsg = lpEntry->pfn;
    void (CWnd::*pfn)() = static_cast<void (CWnd::*)()>(pmsg);
    // For a registered message nSig is an address and not a signature, so the fixed form with
    // wParam, lParam and a result is used.
    UINT_PTR nSig = lpEntry->nMessage == 0xC002 ? (UINT_PTR)AfxSig_lwl : lpEntry->nSig;
// Converts the stored pointer back to the type the signature names before the call. An entry whose
// signature does not fit its handler would call it with the wrong arguments.
#define AFX_CALL(type) (this->*afxPmfCast<type>(pfn))
    switch (nSig) {
    case AfxSig_vv:
        AFX_CALL(void(CWnd::*)())();
        break;
    case AfxSig_is:
        lResult = AFX_CALL(int(CWnd::*)(LPCREATESTRUCTA))((LPCREATESTRUCTA)lParam);
        break;
    case AfxSig_vwii:
        AFX_CALL(void(CWnd::*)(UINT, int, int))((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_vii:
        AFX_CALL(void(CWnd::*)(int, int))((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_bD:
        lResult = AFX_CALL(BOOL(CWnd::*)(CDC*))(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_vwp:
        AFX_CALL(void(CWnd::*)(UINT, CPoint))((UINT)wParam, pointOf(lParam));
        break;
    // The mouse wheel: key flags in the low word, the signed turn in the high word. 0xFF88 is read
    // as -120, one notch towards the user.
    case AfxSig_bwsp:
        lResult = AFX_CALL(BOOL(CWnd::*)(UINT, short, CPoint))(LOWORD(wParam), (short)HIWORD(wParam),
                                                               pointOf(lParam));
        break;
    case AfxSig_vwww:
        AFX_CALL(void(CWnd::*)(UINT, UINT, UINT))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    // A window's own scroll bar sends a null lParam, for which FromHandle gives null; a scroll bar
    // control gives its object.
    case AfxSig_vwwW:
        AFX_CALL(void(CWnd::*)(UINT, UINT, CScrollBar*))
        (LOWORD(wParam), HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        break;
    case AfxSig_vt:
        AFX_CALL(void(CWnd::*)(UINT_PTR))((UINT_PTR)wParam);
        break;
    case AfxSig_bWww:
        lResult = AFX_CALL(BOOL(CWnd::*)(CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam),
                                                             HIWORD(lParam));
        break;
    case AfxSig_vW:
        // WM_CAPTURECHANGED carries the other window in lParam, while the focus messages carry it
        // in wParam.
        AFX_CALL(void(CWnd::*)(CWnd*))
        (CWnd::FromHandle((HWND)(message == WM_CAPTURECHANGED ? lParam : wParam)));
        break;
    case AfxSig_vMwb:
        AFX_CALL(void(CWnd::*)(CMenu*, UINT, BOOL))
        (CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), (BOOL)HIWORD(lParam));
        break;
    case AfxSig_vbWW:
        // WM_MDIACTIVATE reaches a child with the deactivated child in wParam and the activated one in
        // lParam.
        AFX_CALL(void(CWnd::*)(BOOL, CWnd*, CWnd*))
        ((HWND)lParam == m_hWnd, CWnd::FromHandle((HWND)lParam), CWnd::FromHandle((HWND)wParam));
        break;
    case AfxSig_vbw:
        AFX_CALL(void(CWnd::*)(BOOL, UINT))((BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_lp:
        lResult = AFX_CALL(LRESULT(CWnd::*)(CPoint))(pointOf(lParam));
        break;
    case AfxSig_vMMI:
        AFX_CALL(void(CWnd::*)(MINMAXINFO*))((MINMAXINFO*)lParam);
        break;
    case AfxSig_vPOS:
        AFX_CALL(void(CWnd::*)(WINDOWPOS*))((WINDOWPOS*)lParam);
        break;
    case AfxSig_vwWb:
        AFX_CALL(void(CWnd::*)(UINT, CWnd*, BOOL))
        (LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
        break;
    case AfxSig_vbd:
        AFX_CALL(void(CWnd::*)(BOOL, DWORD))((BOOL)wParam, (DWORD)lParam);
        break;
    case AfxSig_viSS:
        AFX_CALL(void(CWnd::*)(int, LPSTYLESTRUCT))((int)wParam, (LPSTYLESTRUCT)lParam);
        break;
    case AfxSig_vWp:
        AFX_CALL(void(CWnd::*)(CWnd*, CPoint))(CWnd::FromHandle((HWND)wParam), pointOf(lParam));
        break;
    case AfxSig_vOWNER:
        AFX_CALL(void(CWnd::*)(int, LPARAM))((int)wParam, lParam);
        // The handler has no result of its own, so the message is reported as processed.
        lResult = TRUE;
        break;
    case AfxSig_iCOMPARE:
        lResult = AFX_CALL(int(CWnd::*)(int, LPCOMPAREITEMSTRUCT))((int)wParam, (LPCOMPAREITEMSTRUCT)lParam);
        break;
    case AfxSig_wv:
        lResult = AFX_CALL(UINT(CWnd::*)())();
        break;
    case AfxSig_hDWw:
        // The last argument numbers the kind of control from 0. WM_CTLCOLORSTATIC, 0x0138, minus
        // WM_CTLCOLORMSGBOX, 0x0132, gives 6, which is CTLCOLOR_STATIC.
        lResult = (LRESULT)AFX_CALL(HBRUSH(CWnd::*)(CDC*, CWnd*, UINT))(
            CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam), message - WM_CTLCOLORMSGBOX);
        break;
    case AfxSig_lwl:
        lResult = AFX_CALL(LRESULT(CWnd::*)(WPARAM, LPARAM))(wParam, lParam);
        break;
    default:
        // An unknown signature counts as no handler, so the message goes on to the default
        // procedure.
        return FALSE;
    }
#undef AFX_CALL
    *pResult = lResult;
    return TRUE;
}

// Messages every window handles.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_DELETEITEM()
ON_WM_COMPAREITEM()
END_MESSAGE_MAP()

void CWnd::OnNcDestroy()
{
    // The end of the main window ends the message loop.
    CWinApp* pApp = AfxGetApp();
    // Cleared before the quit message is posted, so the application does not keep a pointer to an
    // object that may be deleted below.
    if (pApp != NULL && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = NULL;
        ::PostQuitMessage(0);
    }
    // The previous procedure must see the message while the handle and the stored procedure are
    // still in place, because a control frees its own data here.
    Default();
    WNDPROC* lplpfn = GetSuperWndProcAddr();
    // The procedure is restored only if ours is still installed. If someone else subclassed the
    // window later, overwriting theirs would cut it out of the chain.
    if (*lplpfn != NULL && (WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == AfxWndProc)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*lplpfn);
    Detach();
    // Comes last because an override may delete the object; no member may be used after it.
    PostNcDestroy();
}

// Visits the children in z-order and, when bDeep is set, their children after each. With bOnlyPerm
// the objects are called directly and windows without one are passed over, though their
// descendants are still searched.
void CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = FromHandlePermanent(hWndChild);
            if (pWnd != NULL)
                AfxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        } else {
            ::SendMessageA(hWndChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hWndChild) != NULL)
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

// ---------------------------------------------------------------------------------------------------------
// Wrappers

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = GetStyle();
    // Removal comes before addition, so a bit named in both ends up set: style 5, remove 1, add 2
    // gives 6.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)dwNewStyle);
    // Some style changes show only after SetWindowPos, for example with SWP_FRAMECHANGED in
    // nFlags. Position, size and order stay as they are.
    if (nFlags != 0)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = GetExStyle();
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Starts at the parent, so a frame does not answer itself. GetTopLevelFrame relies on that to
// climb from frame to frame until none is left.
CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == NULL)
        return NULL;
    for (CWnd* pParent = GetParent(); pParent != NULL; pParent = pParent->GetParent()) {
        if (pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return (CFrameWnd*)pParent;
    }
    return NULL;
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hWnd = m_hWnd;
    // For a window without WS_CHILD, GetParent answers the owner. Testing the style stops the
    // climb at the dialog or popup itself instead of going on to its owner.
    for (HWND hWndParent;
         (hWndParent = ::GetParent(hWnd)) != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD);)
        hWnd = hWndParent;
    return FromHandle(hWnd);
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (m_hWnd == NULL)
        return NULL;
    CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)this : GetParentFrame();
    if (pFrame != NULL) {
        for (CFrameWnd* pTemp; (pTemp = pFrame->GetParentFrame()) != NULL;)
            pFrame = pTemp;
    }
    return pFrame;
}

// Searches depth first: a child is tested, then its whole subtree, then the next sibling. With
// bOnlyPerm a matching id without a permanent object does not end the search.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(hWndChild) == nID) {
            CWnd* pWnd = bOnlyPerm ? FromHandlePermanent(hWndChild) : FromHandle(hWndChild);
            if (pWnd != NULL)
                return pWnd;
        }
        // A local wrapper allows the recursion without filling the temporary map with a wrapper
        // for each window passed on the way.
        CWnd child(hWndChild);
        CWnd* pWnd = child.GetDescendantWindow(nID, bOnlyPerm);
        child.m_hWnd = NULL;
        if (pWnd != NULL)
            return pWnd;
    }
    return NULL;
}

void CWnd::GetWindowText(CString& rString) const
{
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    // The length asked for beforehand can be larger than the text really copied, so the string is
    // cut at the terminator.
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString = "";
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != NULL) {
        int nLen = ::GetWindowTextLengthA(hWnd);
        ::GetWindowTextA(hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
        rString.ReleaseBuffer();
    }
    // A missing control gives an empty string and 0, the same answer as an empty control.
    return rString.GetLength();
}

// Expects the buttons to have consecutive ids and answers the first checked one, or 0 if none is
// checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
        if (IsDlgButtonChecked(nID))
            return nID;
    }
    return 0;
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
}

// A child is centred in its parent's client area, in client coordinates, and ignores
// pAlternateOwner. Other windows are centred on the given window, else on their owner, else in the
// work area of the primary monitor.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rcDlg;
    GetWindowRect(&rcDlg);
    HWND hWndCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD)
        hWndCenter = ::GetParent(m_hWnd);
    CRect rcArea;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    CRect rcCenter = rcArea;
    if (hWndCenter != NULL) {
        ::GetWindowRect(hWndCenter, &rcCenter);
        if (GetStyle() & WS_CHILD) {
            ::GetClientRect(hWndCenter, &rcArea);
            rcCenter = rcArea;
        }
    }
    int x = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // Right and bottom are corrected before left and top, so a window larger than the area
        // keeps its top left corner visible. With an area 0 to 1920, a width of 400 and x at 1600,
        // the right edge would be 2000, so x becomes 1520.
        if (x + rcDlg.Width() > rcArea.right)
            x = rcArea.right - rcDlg.Width();
        if (x < rcArea.left)
            x = rcArea.left;
        if (y + rcDlg.Height() > rcArea.bottom)
            y = rcArea.bottom - rcDlg.Height();
        if (y < rcArea.top)
            y = rcArea.top;
    }
    SetWindowPos(NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays out the bars along the edges and gives the rest to the pane nIDLeftOver. The bars share one
// structure through WM_SIZEPARENT, so their z-order decides who takes space first. With reposQuery
// no window is moved by this function and only the result is reported.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout;
    HWND hWndLeftOver = NULL;
    layout.bStretch = bStretch;
    layout.sizeTotal.cx = layout.sizeTotal.cy = 0;
    if (lpRectClient != NULL)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // Collecting the moves and applying them together avoids repainting between them. A null
    // handle tells the bars that this is only a query.
    layout.hDWP = (nFlags & reposQuery) ? NULL : ::BeginDeferWindowPos(8);

    // Each bar in the id range takes its space from the rectangle.
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nIDC = (UINT)::GetDlgCtrlID(hWndChild);
        // Tested before the range, so the pane is not treated as a bar even when its id lies
        // between nIDFirst and nIDLast.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && FromHandlePermanent(hWndChild) != NULL)
            ::SendMessageA(hWndChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }

    if (nFlags & reposQuery) {
        // When stretching, the caller gets the rectangle left over after the bars; otherwise it
        // gets the total size the bars asked for, placed at 0, 0.
        if (bStretch)
            ::CopyRect(lpRectParam, &layout.rect);
        else {
            lpRectParam->left = lpRectParam->top = 0;
            lpRectParam->right = layout.sizeTotal.cx;
            lpRectParam->bottom = layout.sizeTotal.cy;
        }
        return;
    }
    if (nIDLeftOver != 0 && hWndLeftOver != NULL) {
        if (nFlags & reposExtra) {
            // lpRectParam holds borders to leave around the pane
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        CWnd leftOver(hWndLeftOver);
        // The remaining space is meant for the whole pane as a client area, so it is enlarged by
        // the pane's own borders before the move.
        leftOver.CalcWindowRect(&layout.rect);
        leftOver.m_hWnd = NULL;
        // The handle must be replaced by the returned one, since the system may move the structure
        // when it grows; null means the batch failed and must not be ended.
        layout.hDWP = ::DeferWindowPos(layout.hDWP, hWndLeftOver, NULL, layout.rect.left, layout.rect.top,
                                       layout.rect.right - layout.rect.left,
                                       layout.rect.bottom - layout.rect.top, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
}

// Shows or hides the window's own bars rather than greying them; SB_BOTH is split into the two
// directions.
void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    if (nBar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // Win32 answers the thumb position here, which is dropped; the result is TRUE whatever
    // happens.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

// The highest position the thumb can reach, which is less than the range maximum when a page size
// is set: range 0 to 99 with page 10 gives 99 - 9 = 90. A page larger than the range gives the
// minimum.
int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO info;
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE))
        return 0;
    int nMax = info.nMax;
    if (info.nPage > 0)
        nMax -= (int)info.nPage - 1;
    return nMax < info.nMin ? info.nMin : nMax;
}

// Goes straight to Windows and not through CWinApp::DoMessageBox, so an application that replaces
// that function does not catch these boxes.
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    if (lpszCaption == NULL)
        lpszCaption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0);
}

// ---------------------------------------------------------------------------------------------------------
// Default handlers: the window's previous procedure does the work.

int CWnd::OnCreate(LPCREATESTRUCTA)
{
    // The unnamed parameters in these handlers are deliberate: Default takes the message from
    // currentMessage. An override can therefore call the base handler to get the standard
    // behaviour, but only while its own message is being handled.
    return (int)Default();
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnClose()
{
    // The system's default handling of WM_CLOSE destroys the window, so an override that returns
    // without calling this keeps it open.
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnNcPaint()
{
    Default();
}
void CWnd::OnSysColorChange()
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return (BOOL)Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    // The system default turns this into WM_CONTEXTMENU; an override that does not pass it on
    // suppresses the context menu.
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    // The system default hands the wheel to the parent window, so a child that does not scroll
    // lets its parent do it.
    return (BOOL)Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    // Menu access by Alt and closing by Alt+F4 come from the system default and are lost when an
    // override does not call on.
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return (BOOL)Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL)
{
    Default();
}
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    // The structure is reached by pointer, so limits an override writes before this call are seen
    // by the default procedure too.
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    // The system default sends WM_SIZE and WM_MOVE from here; without this call OnSize and OnMove
    // would not be reached.
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD)
{
    Default();
}
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT)
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
// The owner-draw messages go to the menu object of the item, or back to the control's object.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // Only a permanent menu object can draw, as a temporary one would lack the derived
        // DrawItem. Without one the default procedure gets the message.
        CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDrawItemStruct->hwndItem);
        if (pMenu != NULL) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // This message carries no menu handle, so the menu is searched for by the item's id.
        CMenu* pMenu = AfxFindPopupMenuFromID(lpMeasureItemStruct->itemID);
        if (pMenu != NULL) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else if (ReflectLastMsg(childOfNotification(m_hWnd, WM_MEASUREITEM, 0, (LPARAM)lpMeasureItemStruct))) {
        return;
    }
    Default();
}
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (!ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        Default();
}
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    // The comparison result comes back through this variable, while the return value of
    // ReflectLastMsg only says whether the control's object answered.
    LRESULT lResult = 0;
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
        return (int)lResult;
    return (int)Default();
}
UINT CWnd::OnGetDlgCode()
{
    return (UINT)Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    // Default repeats the original message for the specific kind of control, so the brush fits
    // that kind even though all of them share this handler.
    return (HBRUSH)Default();
}
void CWnd::OnExitSizeMove()
{
    Default();
}
void CWnd::OnMouseLeave()
{
    Default();
}

// ---------------------------------------------------------------------------------------------------------
// The modal loop

int CWnd::RunModalLoop(DWORD dwFlags)
{
    // Handlers may destroy the window (and with it, for a self-deleting object, this object):
    // the loop holds the handle and tests it before it touches the object again.
    HWND hWndSelf = m_hWnd;
    HWND hWndParent = ::GetParent(hWndSelf);
    // Showing on idle applies only to a window still hidden, and delays it until the messages
    // already queued are done, so it first appears complete.
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(::GetWindowLongA(hWndSelf, GWL_STYLE) & WS_VISIBLE);
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // Set at the start, so a call of EndModalLoop made before the loop runs has no effect on it.
    m_bContinueModal = TRUE;
    MSG msg;
    for (;;) {
        // The message is only looked at and left in the queue; GetMessage below removes it.
        while (bIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ::ShowWindow(hWndSelf, SW_SHOWNORMAL);
                ::UpdateWindow(hWndSelf);
                bShowIdle = FALSE;
            }
            // The parent is told once per idle period, because the count is 0 only on the first
            // pass.
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)hWndSelf);
            if (!::IsWindow(hWndSelf))
                return -1;
            // WM_KICKIDLE carries the counts 0, 1, 2 and so on as long as the window answers
            // nonzero. A zero answer stops the idle work, and the loop then waits in GetMessage.
            if ((dwFlags & MLF_NOKICKIDLE) ||
                !::SendMessageA(hWndSelf, WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
            if (!::IsWindow(hWndSelf))
                return -1;
            if (!ContinueModal())
                goto ExitModal;
        }
        do {
            // GetMessage answers 0 for WM_QUIT, which is thereby taken from the queue. It is
            // posted again so that the enclosing message loop ends as well.
            if (!::GetMessageA(&msg, NULL, 0, 0)) {
                ::PostQuitMessage((int)msg.wParam);
                if (::IsWindow(hWndSelf))
                    m_bContinueModal = FALSE;
                return -1;
            }
            // From the message's window up to this one, each window object may take the message.
            BOOL bTaken = FALSE;
            for (HWND hWnd = msg.hwnd; hWnd != NULL && !bTaken && ::IsWindow(hWnd);
                 hWnd = ::GetParent(hWnd)) {
                CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
                if (pWnd != NULL)
                    bTaken = pWnd->PreTranslateMessage(&msg);
                if (hWnd == hWndSelf)
                    break;
            }
            // Dialog keys such as Tab and Enter are handled by IsDialogMessage, which also
            // dispatches what it takes; dispatching again would deliver the message twice.
            if (!bTaken && !(::IsWindow(hWndSelf) && ::IsDialogMessageA(hWndSelf, &msg))) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            if (!::IsWindow(hWndSelf))
                return -1;
            if (!ContinueModal())
                goto ExitModal;
            // Only messages that count as activity start a new idle period. Without an application
            // object each message does.
            if (AfxGetApp() == NULL || AfxGetApp()->IsIdleMessage(&msg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
ExitModal:
    m_bContinueModal = FALSE;
    return m_nModalResult;
}

// Only records the result and clears the flag; it neither leaves the loop at once nor destroys the
// window. The loop ends at its next test, after the current handler has returned.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    m_bContinueModal = FALSE;
}

// ---------------------------------------------------------------------------------------------------------
// Data exchange

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers and must be released with Delete by whoever
        // catches them. Exceptions of other types pass through to the caller.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
