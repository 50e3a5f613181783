// Windows: the permanent handle map, creation, message dispatch and the member wrappers.
#ifndef ZUVO_MFC_WND_H
#define ZUVO_MFC_WND_H

#include "platform/mfc/gdi.h"
#include "platform/mfc/menu.h"

#undef GetNextWindow

// Wraps a Win32 window in an object, CWnd, and adds CScrollBar for scroll-bar controls. The two
// share one piece of state, the handle m_hWnd, which the inline wrappers pass to the Win32
// functions; where the answer is another window, menu or device context, the raw handle goes
// through a FromHandle so that callers get an object back. Messages take the other direction, from
// AfxWndProc to the virtual functions, where derived classes step in. An object needs a window,
// created, attached or subclassed, before its wrappers have anything to act on.
class CDataExchange;
class CDocument;
class CFrameWnd;
class CScrollBar;
class CView;
class CDocTemplate;

// What a frame passes down while it creates its view (CFrameWnd::LoadFrame, OnCreateClient).
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass;
    CDocument* m_pCurrentDoc;
    CDocTemplate* m_pNewDocTemplate;
    CView* m_pLastView;
    CFrameWnd* m_pCurrentFrame;
    // The pointers start as NULL so that a frame fills in just what it knows; a reader has to test
    // a member before following it.
    CCreateContext()
        : m_pNewViewClass(NULL), m_pCurrentDoc(NULL), m_pNewDocTemplate(NULL), m_pLastView(NULL),
          m_pCurrentFrame(NULL)
    {
    }
};

// WM_SIZEPARENT: each bar takes its space from rect; the rest goes to the pane.
struct AFX_SIZEPARENTPARAMS {
    // DeferWindowPos may return a different handle from the one it was given, so a bar that defers
    // its move has to store the result here for the next bar to use.
    HDWP hDWP;
    // Each bar sees what the earlier ones left, so their order decides the layout: from a rect 400
    // high, a 30 high bar at the top leaves 30 to 400 for the next.
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

// Registers (once) and names a window class with these attributes.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = NULL, HBRUSH hbrBackground = NULL,
                           HICON hIcon = NULL);
// Registers the class library's own window classes (once).
void AfxRegisterStandardClasses();
// Hooks the creation of the next window to attach it to pWnd.
void AfxHookWindowCreate(CWnd* pWnd);
BOOL AfxUnhookWindowCreate();
// The window procedure of every window that has a CWnd object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// Names of the class library's own window classes.
extern const char afxWndClass[];         // "AfxWnd"
extern const char afxFrameOrViewClass[]; // "AfxFrameOrView"
extern const char afxMDIFrameClass[];    // "AfxMDIFrame"

// The plain wrappers are not virtual, so a function of the same name in a derived class is not
// reached through a CWnd pointer. Behaviour that must vary by class belongs in the virtual
// functions or in the message map.
class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    // The inline wrappers do not test this for NULL, and Win32 gives a NULL window a meaning of
    // its own in places: GetDC then answers the screen's context, SetTimer makes a timer without a
    // window, and InvalidateRect redraws all windows.
    HWND m_hWnd;
    WNDPROC m_pfnSuper; // the window's previous procedure when subclassed, else NULL

    // These constants are arguments for SetWindowPos, which takes a CWnd pointer and passes on its
    // m_hWnd. They let a call name a place in the z-order instead of a real window.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    CWnd();
    explicit CWnd(HWND hWnd);
    ~CWnd() override;

    // Lets an object stand where a Win32 call wants an HWND. It reads the member directly, so for
    // a pointer that may be null use GetSafeHwnd instead.
    operator HWND() const { return m_hWnd; }
    // Answers NULL for a null object, as callers of the class library expect.
    HWND GetSafeHwnd() const
    {
        // A compiler may assume that this is never null and drop the comparison. Reading the
        // pointer back from a volatile local keeps the test in place; without it a null object
        // would go on to read m_hWnd.
        const CWnd* volatile self = this;
        return self == NULL ? NULL : self->m_hWnd;
    }
    // Compares handles and not objects, so a temporary and a permanent object for one window are
    // equal, and so are two objects whose handles are both NULL.
    BOOL operator==(const CWnd& wnd) const { return m_hWnd == wnd.m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return m_hWnd != wnd.m_hWnd; }

    // Handle map
    static CWnd* FromHandle(HWND hWnd);          // permanent object, or a temporary one
    static CWnd* FromHandlePermanent(HWND hWnd); // permanent object or NULL
    // Pointers from FromHandle, and so from GetParent, GetDlgItem or GetFocus, may be to temporary
    // objects. Keep the HWND rather than such a pointer beyond the current message.
    static void DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Goes further than Attach: the window's procedure is replaced so that its messages reach this
    // object, and the previous procedure is kept in m_pfnSuper for the processing the object
    // leaves alone.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation and destruction
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    // The HMENU argument has two uses in Win32: for a child window it carries the control id cast
    // to a handle, for other windows it is a menu.
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    // cs is passed by reference, so an override can still change the class, style, position or
    // size before the window exists.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual void PreSubclassWindow() {}
    // Does nothing here, so a plain CWnd does not delete itself along with its window and whoever
    // made the object still owns it. A class whose objects live on the heap and end with their
    // window overrides this.
    virtual void PostNcDestroy() {}
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

    // Messages
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The return value says whether the message was handled, and the message's own result travels
    // through pResult. The two are separate because 0 is a valid result for many messages and
    // could not also mean "not handled".
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Takes no arguments because it works on the message now being handled, so it has a meaning
    // only while a handler is running.
    LRESULT Default(); // the default processing of the message being handled
    // Sees messages taken from the queue, before they are dispatched. Messages sent with
    // SendMessage go straight to the window procedure and do not pass here.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A control's side of its parent's messages about it: OnChildNotify answers whether the control
    // took the message; by default its own map's reflected entries (ReflectChildNotify) decide.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Offers the message being handled to the object of hWndChild; TRUE when it took it.
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
    // The command id of the tool under a client point (tool tips and fly-by prompts), -1 for none;
    // pTI, when given, receives the tool.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const;
    // Answers an address rather than the procedure itself, so a caller can store the previous
    // procedure as well as read it, and an override can keep it somewhere other than in the
    // object.
    virtual WNDPROC* GetSuperWndProcAddr() { return &m_pfnSuper; }
    static const MSG* GetCurrentMessage();

    // The modal loop of dialogs and property sheets: runs this window's messages (the
    // PreTranslateMessage walk from the message's window up to this one, then IsDialogMessage)
    // and the idle kicks until EndModalLoop, the window's end or a WM_QUIT (posted again; the
    // loop then answers -1). Answers m_nModalResult. Flags MLF_NOIDLEMSG, MLF_NOKICKIDLE and
    // MLF_SHOWONIDLE (show a hidden window once the queue is empty).
    int RunModalLoop(DWORD dwFlags = 0);
    // Virtual so that a derived class can add its own condition for staying in the loop; an
    // override that ignores m_bContinueModal takes away the flag's effect.
    virtual BOOL ContinueModal() { return m_bContinueModal; }
    virtual void EndModalLoop(int nResult);
    // Starts at -1, the value RunModalLoop also answers after a WM_QUIT, so -1 makes a poor result
    // for a dialog that has to tell the cases apart.
    int m_nModalResult = -1;
    BOOL m_bContinueModal = FALSE;

    // Returns only after the receiver has handled the message, so lParam may point to a local
    // variable of the caller.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    // Returns at once, and the answer says only that the message was queued. A pointer in lParam
    // must stay valid until the message is handled, so the address of a local variable will not
    // do.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    static void SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                         BOOL bOnlyPerm);

    // Data exchange with the controls (dialogs)
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // UpdateData runs one override in both directions, from controls to members and back, and pDX
    // tells which. The base class has no members to exchange.
    virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }

    // Styles, ids and relatives
    DWORD GetStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE); }
    // Windows caches frame data, so a change to border or caption bits shows only after a
    // SetWindowPos with SWP_FRAMECHANGED.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Answers the previous id. A result of 0 is ambiguous, since it stands for failure as well as
    // for an old id of 0.
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID); }
    // For a popup window Win32's GetParent answers the owner, not a parent. GetOwner below asks
    // for the owner alone and finds none for a child window.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    // A null argument makes the desktop the new parent. Win32 does not adjust WS_CHILD or WS_POPUP
    // here, so a caller that turns a child into a top-level window, or the reverse, has to change
    // the style itself.
    CWnd* SetParent(CWnd* pWndNewParent)
    {
        return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : NULL));
    }
    CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelParent() const;
    // Searches direct children only; a control nested inside another child window is a case for
    // GetDescendantWindow.
    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    // The Windows headers define this name as a macro, which is why it is undefined at the top;
    // otherwise the declaration would be rewritten by the preprocessor.
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
    CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
    CWnd* GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
    // True for a descendant at any depth, but not for the window itself. The null test has to come
    // first because the handle is read from pWnd.
    BOOL IsChild(const CWnd* pWnd) const { return pWnd != NULL && ::IsChild(m_hWnd, pWnd->m_hWnd); }
    // The point is in this window's client coordinates, while WindowFromPoint below takes screen
    // coordinates. A point inside the client area but over no child answers this window itself.
    CWnd* ChildWindowFromPoint(POINT point) const
    {
        return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
    }
    static CWnd* WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
    static CWnd* FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName)
    {
        return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
    }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    // Knows only the calling thread's windows. GetForegroundWindow looks at the whole desktop and
    // may answer a window of another program.
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

    // Text
    void SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
    // nMaxCount includes the terminating null, so a buffer of 10 receives at most 9 characters and
    // longer text is cut.
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
    {
        return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
    }
    void GetWindowText(CString& rString) const;
    // The length leaves out the terminating null, so a buffer for the text needs one more
    // character.
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    // The window goes on using the font without owning it, so the font object has to last as long
    // as the window draws with it.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE)
    {
        SendMessage(WM_SETFONT, (WPARAM)afxGdiHandle(pFont), bRedraw);
    }
    CFont* GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }
    // bBigIcon goes out unchanged as wParam, where ICON_SMALL is 0 and ICON_BIG is 1, so pass
    // exactly TRUE or FALSE. The answer is the previous icon.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
    {
        return (HICON)SendMessage(WM_SETICON, bBigIcon, (LPARAM)hIcon);
    }
    HICON GetIcon(BOOL bBigIcon) const { return (HICON)SendMessage(WM_GETICON, bBigIcon); }

    // Dialog items
    void SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
    {
        return ::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount);
    }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE)
    {
        ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
    }
    // A result of 0 may be a real zero or text that is no number; only lpTrans tells them apart.
    // Signed values come back as UINT: "-5" gives 4294967291, which is -5 again once cast to int.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
    }
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck)
    {
        ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck);
    }
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
    }

    // Size and position
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : NULL, lpPoint, nCount);
    }
    // A RECT has the layout of two POINTs, hence the cast and the count of 2. With a null pwndTo
    // the target is the screen: if the client origin is at (100, 50), the rectangle (0, 0, 20, 10)
    // becomes (100, 50, 120, 60).
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : NULL, (LPPOINT)lpRect, 2);
    }
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    // Win32 wants a size and not a second corner, so (10, 20, 110, 70) becomes position (10, 20)
    // with width 100 and height 50. lpRect must not be null.
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                     lpRect->bottom - lpRect->top, bRepaint);
    }
    // A null pWndInsertAfter is passed on as NULL, which equals HWND_TOP, so the window rises to
    // the top of the z-order unless nFlags contains SWP_NOZORDER.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : NULL, x, y, cx, cy, nFlags);
    }
    // Win32 requires the length member of the structure to be set before the call.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
    void CenterWindow(CWnd* pAlternateOwner = NULL);
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0,
                        LPRECT lpRectParam = NULL, LPCRECT lpRectClient = NULL, BOOL bStretch = TRUE);
    enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
    // Values for the nAdjustType of CalcWindowRect, whose default of 0 is adjustBorder.
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };

    // State
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // The answer is the former state, nonzero when the window was disabled before, and not a sign
    // of success.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
    BOOL ShowOwnedPopups(BOOL bShow = TRUE) { return ::ShowOwnedPopups(m_hWnd, bShow); }

    // Painting
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE)
    {
        ::InvalidateRgn(m_hWnd, (HRGN)afxGdiHandle(pRgn), bErase);
    }
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void ValidateRgn(CRgn* pRgn) { ::ValidateRgn(m_hWnd, (HRGN)afxGdiHandle(pRgn)); }
    // Invalidating only marks an area for a later WM_PAINT. This sends the WM_PAINT at once, past
    // the queue, if anything is marked.
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)afxGdiHandle(prgnUpdate), flags);
    }
    // Turning redraw back on does not repaint what changed in the meantime, so follow it with
    // Invalidate.
    void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw); }
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
    BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
    // The NULL releases whichever window is locked, not this one in particular, since Windows
    // allows one locked window at a time.
    void UnlockWindowUpdate() { ::LockWindowUpdate(NULL); }
    // Each context from here or from GetWindowDC has to go back through ReleaseDC on the same
    // window.
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    int ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC ? pDC->m_hDC : NULL); }
    // Belongs in WM_PAINT handling, paired with EndPaint on the same structure. It also clears the
    // update region; a handler that leaves the region as it is keeps getting WM_PAINT.
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
    void EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }

    // Timers
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    // WM_TIMER messages already in the queue are not removed, so OnTimer may still run once more
    // for this id.
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

    // Menus
    CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
    // Win32 does not destroy the menu that is replaced, so the caller has to. A menu still
    // assigned when the window is destroyed goes with it.
    BOOL SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : NULL); }
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    CMenu* GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

    // Scrolling
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE)
    {
        return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
    }
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
    {
        ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
    }
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
    }
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    // With a page size set, Windows stops the thumb at nMax - nPage + 1: for a range of 0 to 99
    // and a page of 10 the last position is 90.
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    int GetScrollLimit(int nBar);
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL)
    {
        ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
    }
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                       LPRECT lpRectUpdate, UINT flags)
    {
        return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip, (HRGN)afxGdiHandle(prgnUpdate),
                                lpRectUpdate, flags);
    }
    // The base class has no scroll-bar controls to offer; a window that uses them in place of its
    // built-in bars overrides this.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const
    {
        (void)nBar;
        return NULL;
    }

    // Miscellaneous
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = NULL, UINT nType = MB_OK);
    // One window at a time can have the clipboard open, so a successful call must be matched by
    // CloseClipboard.
    BOOL OpenClipboard() { return ::OpenClipboard(m_hWnd); }
    void DragAcceptFiles(BOOL bAccept = TRUE);
    // Windows reuses handle values, so TRUE means that the handle names some window, not
    // necessarily the one this object began with.
    BOOL IsWindow() const { return m_hWnd != NULL && ::IsWindow(m_hWnd); }

    // Message handlers with default processing
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    // These handlers are not virtual. A derived class has its own version called by entering it in
    // its message map, and reaches the default processing by calling the base version.
    afx_msg void OnDestroy();
    // WM_NCDESTROY is the last message a window receives, after its children are gone, so no later
    // message can be relied on for cleaning up.
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnSysColorChange();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    // zDelta is signed and counts 120 for one notch, positive when the wheel turns away from the
    // user. Unlike in the button handlers, the point is in screen coordinates.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // pScrollBar is null when the message comes from the window's own bar. The message carries the
    // position in 16 bits, so for larger ranges read the position from GetScrollInfo.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    // The default processing of this message sends WM_SIZE and WM_MOVE. A handler that skips it
    // also keeps OnSize and OnMove from being called.
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    // A menu asked for from the keyboard arrives with the position (-1, -1), so the handler has to
    // choose a place itself.
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
    afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    afx_msg UINT OnGetDlgCode();
    // Windows uses the returned brush but does not free it, so it must not be created anew on each
    // call without being kept.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnExitSizeMove();
    // Arrives only after a TrackMouseEvent request, and each request is good for one message, so
    // ask again when the mouse returns.
    afx_msg void OnMouseLeave();

protected:
    // The window a WM_COMMAND, WM_NOTIFY or owner-draw message to hWndParent is about (NULL for a
    // menu or a command without a control).
    static HWND childOfNotification(HWND hWndParent, UINT message, WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // A copy would put one handle in two objects, while the permanent map can lead to only one of
    // them.
    CWnd(const CWnd&) = delete;
    void operator=(const CWnd&) = delete;
};

// A scroll-bar control (passed to the scroll handlers for control scroll bars).
class CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)
public:
    // Uses the window class Windows itself provides, so nothing has to be registered first. The
    // direction comes from dwStyle, SBS_HORZ or SBS_VERT.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("SCROLLBAR", NULL, dwStyle, rect, pParentWnd, nID);
    }
    // These versions hide the CWnd functions of the same names and fill in SB_CTL, which tells
    // Win32 that the window is itself the bar. Through a CWnd pointer the caller has to pass
    // SB_CTL.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
    }
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE)
    {
        return ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    }
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo) { return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo); }
};

#endif
