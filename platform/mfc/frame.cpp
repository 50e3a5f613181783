// Frame windows.
#include "platform/mfc/afxwin.h"

// Run-time creation goes through the default constructor, so the three classes must keep one.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Set while the main frame routes a command through its active child: the child then leaves the
// frame's own handlers and the application to the main frame.
static CFrameWnd* routingFrame = NULL;

// Tooltip requests come in an ANSI and a Unicode form, and both are mapped to the same handler,
// which looks at the notification code to tell them apart.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_INITMENUPOPUP()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_ENTERMENULOOP, OnEnterMenuLoop)
ON_MESSAGE(WM_EXITMENULOOP, OnExitMenuLoop)
ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_nWindow(-1), m_hMenuDefault(NULL), m_hAccelTable(NULL), m_pViewActive(NULL), m_nIDHelp(0),
      m_bAutoMenuEnable(TRUE), m_rectBorder(0, 0, 0, 0), m_bInRecalcLayout(FALSE), m_bInMenu(FALSE)
{
}

// The system destroys the menu still attached to a window together with that window. The default
// menu is therefore destroyed here just when it is not attached, for instance while another menu
// took its place, and IsMenu skips a handle that has already gone.
CFrameWnd::~CFrameWnd()
{
    if (m_hMenuDefault != NULL && ::IsMenu(m_hMenuDefault) &&
        (m_hWnd == NULL || ::GetMenu(m_hWnd) != m_hMenuDefault))
        ::DestroyMenu(m_hMenuDefault);
}

// Supplies the standard frame class when the caller named none. CMDIFrameWnd fills in its own
// class before calling this, so the null test leaves that choice alone.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == NULL) {
        AfxRegisterStandardClasses();
        cs.lpszClass = afxFrameOrViewClass;
    }
    if ((cs.style & FWS_ADDTOTITLE) && !(cs.style & WS_CHILD))
        cs.style |= FWS_PREFIXTITLE & 0; // the title is built by OnUpdateFrameTitle
    cs.dwExStyle |= WS_EX_WINDOWEDGE;
    return TRUE;
}

// Loads the menu before the window, so a missing menu resource fails with no window made. A
// created window owns its menu; when creation fails, the menu is destroyed here. The creation
// context travels as the window's creation parameter and is picked up again in OnCreate.
BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL) {
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (hMenu == NULL)
            return FALSE;
    }
    m_strTitle = lpszWindowName != NULL ? lpszWindowName : "";
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : NULL,
                  hMenu, (LPVOID)pContext)) {
        if (hMenu != NULL)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// Builds the frame from the resources that share one identifier: title string, icon, menu and
// accelerators. The menu is required, because Create fails without it. A missing string, icon or
// accelerator table is tolerated.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    // The title is the first part of the resource string.
    CString strFullString;
    if (strFullString.LoadString(nIDResource)) {
        // A resource string "Pad\nrose" gives the title "Pad"; a string without a line break is
        // used whole.
        int nNewLine = strFullString.Find('\n');
        m_strTitle = nNewLine >= 0 ? strFullString.Left(nNewLine) : strFullString;
    }
    AfxRegisterStandardClasses();
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    // Without an icon of its own the frame passes a null class name, and PreCreateWindow then
    // chooses the standard class.
    LPCSTR lpszClass = hIcon != NULL ? AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                                           ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                                                           (HBRUSH)(COLOR_WINDOW + 1), hIcon)
                                     : NULL;
    if (!Create(lpszClass, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCEA(nIDResource),
                0, pContext))
        return FALSE;
    // Remembered so that OnUpdateFrameMenu and OnDestroy can put this menu back after another one
    // was shown.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    // Without a context the frame starts the first update of its descendants itself. With one,
    // that step is left to the caller, as InitialUpdateFrame does it after the document is
    // attached.
    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

// Runs inside the window's creation, so returning -1 makes the creation fail. The client view is
// made before the layout, since RecalcLayout needs an existing pane to give a size to.
int CFrameWnd::OnCreate(LPCREATESTRUCTA lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    // An MDI child gets its creation data inside the MDICREATESTRUCT.
    if ((lpcs->dwExStyle & WS_EX_MDICHILD) && lpcs->lpCreateParams != NULL)
        pContext = (CCreateContext*)((MDICREATESTRUCTA*)lpcs->lpCreateParams)->lParam;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    RecalcLayout();
    return 0;
}

// A context without a view class, or no context, is a success: the frame then simply starts
// without a view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext)
{
    (void)lpcs;
    if (pContext != NULL && pContext->m_pNewViewClass != NULL) {
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == NULL)
            return FALSE;
    }
    return TRUE;
}

// Makes the view from its run-time class as a child of this frame with an empty rectangle; the
// RecalcLayout at the end of OnCreate gives it its real size. The result is null when the object
// or its window cannot be made, and the caller must not delete anything then.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CWnd* pView = (CWnd*)pContext->m_pNewViewClass->CreateObject();
    if (pView == NULL)
        return NULL;
    if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return NULL; // the view deleted itself
    // The view brings its own sunken edge, so the frame gives up its edge to avoid a double
    // border. SWP_FRAMECHANGED makes the system work out the non-client area again, without which
    // the style change would not show.
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return pView;
}

// Switches the active view and, if asked, tells the old view before the new one. With bNotify
// FALSE just the pointer changes, which InitialUpdateFrame uses to choose a view early and
// activate it after its first update.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Cleared during the old view's notification, so code that runs from it does not find the
    // outgoing view still active in the frame.
    m_pViewActive = NULL;
    if (pViewOld != NULL && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew != NULL && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != NULL ? pView->GetDocument() : NULL;
}

// Resolves -1 by the window's state: hidden becomes SW_SHOWNORMAL and minimized becomes
// SW_RESTORE. A visible window that is not minimized keeps -1 and gets no ShowWindow, so a
// maximized frame stays maximized.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    BringWindowToTop();
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
}

// Finishes a new frame once its document and views exist: it picks an active view if there is
// none, runs the first updates, shows the frame, and then refreshes counts and title. Both pDoc
// and the active view may be absent.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = NULL;
    if (GetActiveView() == NULL) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        // The first pane can be some other window, such as an MDI client, so its type is checked
        // before the cast.
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = (CView*)pWnd;
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        // Views get their first update once they are all made.
        if (pDoc != NULL) {
            POSITION pos = pDoc->GetFirstViewPosition();
            while (pos != NULL) {
                CView* pV = pDoc->GetNextView(pos);
                // The document may also have views in other frames; those are skipped, so opening
                // a second window does not run their first update again.
                if (pV->GetParentFrame() == this)
                    pV->OnInitialUpdate();
            }
        }
        ActivateFrame();
        // pView is set just when this call chose the view, and that choice was made without a
        // notification. The view learns of it here, after its first update.
        if (pView != NULL)
            pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc != NULL)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

// Places the bars and gives the rest of the client area to the first pane. Moving child windows
// can lead back here through size messages, so the flag turns such a nested call into a no-op. A
// frame without a window is skipped too.
void CFrameWnd::RecalcLayout(BOOL bNotify)
{
    (void)bNotify;
    if (m_bInRecalcLayout || m_hWnd == NULL)
        return;
    m_bInRecalcLayout = TRUE;
    RepositionBars(0, 0xffff, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

namespace
{
// The document's name followed by the window number (":2") when it is above 0.
CString numberedDocTitle(const CString& docName, int nWindow)
{
    CString title = docName;
    if (nWindow > 0) {
        CString n;
        n.Format(":%d", nWindow);
        title += n;
    }
    return title;
}

// Sets the caption only when it changes, which spares a repaint of the caption.
void setCaption(CWnd* wnd, const CString& title)
{
    CString current;
    wnd->GetWindowText(current);
    if (current != title)
        wnd->SetWindowText(title);
}
} // namespace

// Joins document name and frame title in the order the FWS_PREFIXTITLE style asks for. With the
// title "Pad", the document "rose" and window number 2, the caption is "rose:2 - Pad" with the
// style and "Pad - rose:2" without it. A null name gives plain "Pad", and the initial window
// number of -1 adds no number.
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    CString title;
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName != NULL) {
            title = numberedDocTitle(lpszDocName, m_nWindow);
            title += " - ";
        }
        title += m_strTitle;
    } else {
        title = m_strTitle;
        if (lpszDocName != NULL) {
            title += " - ";
            title += numberedDocTitle(lpszDocName, m_nWindow);
        }
    }
    setCaption(this, title);
}

// Frames without FWS_ADDTOTITLE keep the caption they were given. For the others a missing
// document gives the frame's title alone.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != NULL)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(NULL);
}

// Null selects the frame's default menu. SetMenu redraws the menu bar, so it is skipped when the
// wanted menu is already attached.
void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (hMenuAlt == NULL)
        hMenuAlt = m_hMenuDefault;
    if (hMenuAlt != NULL && ::GetMenu(m_hWnd) != hMenuAlt)
        ::SetMenu(m_hWnd, hMenuAlt);
}

// Null when the frame has no status bar, so callers must test the result.
CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

// The text goes in lParam and a string identifier in wParam, which is how OnSetMessageString tells
// the two overloads apart. SendMessage returns after the handler is done, so the caller's string
// needs to live no longer than this call.
void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID);
}

// Shows the text in lParam, or else the string named by wParam. When both are 0 the bar is
// emptied.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar == NULL)
        return 0;
    CString text = CString();
    if (lParam != 0) {
        text = (LPCSTR)lParam;
    } else if (wParam != 0) {
        // A command's string is "prompt\ntip": the message bar shows the prompt.
        text = AfxLoadString((UINT)wParam);
        int end = text.Find('\n');
        if (end >= 0)
            text = text.Left(end);
    }
    pMessageBar->SetWindowText(text);
    return 0;
}

// Supplies the tip as the part of the command's string after the line break: "Open a pad\nOpen"
// gives "Open". A string without a line break gives an empty tip, because all of it is the message
// bar's prompt.
BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    // The tool is a command id, or a control named by its handle.
    NMTTDISPINFOA* pTTTA = (NMTTDISPINFOA*)pNMHDR;
    NMTTDISPINFOW* pTTTW = (NMTTDISPINFOW*)pNMHDR;
    UINT_PTR nID = pNMHDR->idFrom;
    // The two structures hold their text buffers in different character sizes ahead of uFlags, so
    // the flags lie at different offsets and the code must be checked before reading them.
    UINT uFlags = pNMHDR->code == TTN_NEEDTEXTA ? pTTTA->uFlags : pTTTW->uFlags;
    if (uFlags & TTF_IDISHWND)
        nID = (UINT_PTR)::GetDlgCtrlID((HWND)nID);
    CString tip;
    if (nID != 0) {
        tip = AfxLoadString((UINT)nID);
        int nNewline = tip.Find('\n');
        tip = nNewline >= 0 ? tip.Mid(nNewline + 1) : CString();
    }
    if (pNMHDR->code == TTN_NEEDTEXTA) {
        // The text is copied into the notification's own buffer because the local string ends with
        // this function. Longer tips are cut to fit, and hinst is null since lpszText points at
        // text and not at a resource.
        lstrcpynA(pTTTA->szText, tip, (int)(sizeof pTTTA->szText));
        pTTTA->lpszText = pTTTA->szText;
        pTTTA->hinst = NULL;
    } else {
        ::MultiByteToWideChar(CP_ACP, 0, tip, -1, pTTTW->szText, (int)(sizeof pTTTW->szText / sizeof(WCHAR)));
        // MultiByteToWideChar adds no terminator when the text does not fit, so the last element
        // is set to 0 in any case.
        pTTTW->szText[sizeof pTTTW->szText / sizeof(WCHAR) - 1] = 0;
        pTTTW->lpszText = pTTTW->szText;
        pTTTW->hinst = NULL;
    }
    *pResult = 0;
    return TRUE;
}

// Saves the message bar's text for OnExitMenuLoop. The flag test keeps a second entry, made while
// a menu is already open, from replacing the saved text with a menu prompt.
LRESULT CFrameWnd::OnEnterMenuLoop(WPARAM, LPARAM)
{
    CWnd* pMessageBar = GetMessageBar();
    if (!m_bInMenu && pMessageBar != NULL)
        pMessageBar->GetWindowText(m_strTextBeforeMenu);
    m_bInMenu = TRUE;
    Default();
    return 0;
}

// Puts the saved text back. The cast to LPCSTR selects the text overload of SetMessageText, and a
// frame that was not in a menu leaves the bar alone.
LRESULT CFrameWnd::OnExitMenuLoop(WPARAM, LPARAM)
{
    if (m_bInMenu)
        SetMessageText((LPCSTR)m_strTextBeforeMenu);
    m_bInMenu = FALSE;
    Default();
    return 0;
}

// Shows the prompt of the highlighted item while a menu is open. Separators, popups and system
// menu items blank the bar; for a popup the low word is a position and not a command, so it must
// not be looked up as a string.
LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam)
{
    UINT nItemID = LOWORD(wParam), nFlags = HIWORD(wParam);
    // Flags of 0xFFFF with a null menu mean that the menu was closed. The text is left alone then,
    // as OnExitMenuLoop restores it.
    if (m_bInMenu && !(nFlags == 0xFFFF && lParam == 0)) {
        if (nItemID != 0 && !(nFlags & (MF_SEPARATOR | MF_POPUP | MF_SYSMENU)))
            SetMessageText(nItemID);
        else
            SetMessageText("");
    }
    Default();
    return 0;
}

// Gives key messages to the accelerator table first. TRUE means the key was turned into a command
// and must not be dispatched as typing as well.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != NULL &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

// Offers a command to the active view, then to the frame's own handlers, then to the application,
// and stops at the first that takes it. An earlier stop therefore overrides a later one for the
// same identifier.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CView* pView = GetActiveView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

// The frame deletes itself after its window is gone, so it must be made with new, and a pointer to
// it is invalid once the window has been destroyed.
void CFrameWnd::PostNcDestroy()
{
    delete this;
}

// WM_DESTROY reaches a parent before its children. The active view is forgotten now, so that later
// focus, activation or command messages do not go to a view that is being destroyed.
void CFrameWnd::OnDestroy()
{
    if (m_pViewActive != NULL)
        m_pViewActive = NULL;
    // The menu of a shared template is not this frame's to destroy (a child window has no menu).
    HMENU hMenu = (GetStyle() & WS_CHILD) ? NULL : ::GetMenu(m_hWnd);
    // Destroying a window also destroys the menu attached to it. Putting the default menu back
    // first keeps another owner's menu alive.
    if (hMenu != NULL && hMenu != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CWnd::OnDestroy();
}

// Closes the frame in steps that can each end the work early: ask the document, close the
// documents if this is the main window, close the document if this is its last frame, and
// otherwise destroy just the window. After a step that may have destroyed the frame, the function
// returns without touching its members.
void CFrameWnd::OnClose()
{
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != NULL && !pDocument->CanCloseFrame(this))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) {
        // An active document was already asked through CanCloseFrame, so the application is asked
        // to save when there is none.
        if (pDocument == NULL && !pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        // A null main window is taken as the sign that closing the documents already destroyed
        // this frame, so nothing of it may be used from here on.
        if (pApp->m_pMainWnd == NULL)
            return;
    }
    // The last frame of a document closes the document (which destroys the frame).
    if (pDocument != NULL && pDocument->m_bAutoDelete) {
        BOOL bOtherFrame = FALSE;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos != NULL) {
            CView* pView = pDocument->GetNextView(pos);
            // One view in another frame is enough to keep the document open. With views in frames
            // A and B, closing A reaches PreCloseFrame and DestroyWindow, and closing B afterwards
            // reaches OnCloseDocument.
            if (pView->GetParentFrame() != this) {
                bOtherFrame = TRUE;
                break;
            }
        }
        if (!bOtherFrame) {
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

// A minimized frame has no client area to share out, so the panes keep their last layout until it
// is restored.
void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// Passes the keyboard focus on to the active view, so that typing reaches it whenever the frame
// itself receives the focus.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // A view covering the client area paints it.
    if (m_pViewActive != NULL)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

// Tells the active view of the frame's activation, but not of its deactivation and not while the
// frame is minimized.
void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && !bMinimized && m_pViewActive != NULL)
        m_pViewActive->OnActivateFrame(nState, this);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    (void)nIndex;
    if (bSysMenu)
        return;
    // Each item asks its route: the update handler, or, without one, whether a command handler
    // exists. A popup is never disabled.
    AfxUpdateMenuItems(
        pMenu,
        [](CCmdUI* state, void* context) {
            // The lambda captures nothing, so the frame reaches it through the context pointer.
            CFrameWnd* frame = (CFrameWnd*)context;
            if (state->m_pSubMenu != NULL)
                state->DoUpdate(frame, FALSE);
            else
                state->DoUpdate(frame, frame->m_bAutoMenuEnable && state->m_nID < 0xF000);
        },
        this);
}

// Refreshes the title in idle time, so a changed document name shows up without a call from the
// document. setCaption compares first, which keeps repeated passes from repainting.
LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    OnUpdateFrameTitle(TRUE);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// CMDIFrameWnd

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_DESTROY()
ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL) {}

CMDIFrameWnd::~CMDIFrameWnd() {}

// The class is set before the base call, which would otherwise fill in the plain frame class.
BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == NULL) {
        AfxRegisterStandardClasses();
        cs.lpszClass = afxMDIFrameClass;
    }
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

// Goes through the menu bar from right to left and returns the first popup that directly holds an
// identifier from ID_WINDOW_NEW to ID_WINDOW_SPLIT. The match is by content, so the popup may
// stand anywhere; nested popups are not entered. Null when none matches.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    // The Window menu is the second-last popup of the menu bar.
    if (hMenuBar == NULL)
        return NULL;
    int iItem = ::GetMenuItemCount(hMenuBar);
    while (iItem--) {
        HMENU hMenuPop = ::GetSubMenu(hMenuBar, iItem);
        if (hMenuPop != NULL) {
            int iItemMax = ::GetMenuItemCount(hMenuPop);
            for (int iItemPop = 0; iItemPop < iItemMax; iItemPop++) {
                UINT nID = ::GetMenuItemID(hMenuPop, iItemPop);
                if (nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_SPLIT)
                    return hMenuPop;
            }
        }
    }
    return NULL;
}

// Makes the MDI client in place of a view. LoadFrame stores the default menu after the window
// exists, and this runs during its creation, so the menu is fetched here already.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext* pContext)
{
    (void)pContext;
    CMenu* pMenu = NULL;
    if (m_hMenuDefault == NULL)
        m_hMenuDefault = ::GetMenu(m_hWnd);
    HMENU hWindowMenu = GetWindowMenuPopup(::GetMenu(m_hWnd));
    if (hWindowMenu != NULL)
        pMenu = CMenu::FromHandle(hWindowMenu);
    return CreateClient(lpcs, pMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTA lpCreateStruct, CMenu* pWindowMenu)
{
    (void)lpCreateStruct;
    CLIENTCREATESTRUCT ccs;
    // The system appends the list of open children to this popup and numbers them from
    // idFirstChild; null means no list is kept.
    ccs.hWindowMenu = pWindowMenu != NULL ? pWindowMenu->m_hMenu : NULL;
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    m_hWndMDIClient = ::CreateWindowExA(
        WS_EX_CLIENTEDGE, "MDICLIENT", NULL,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
        m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), (LPVOID)&ccs);
    return m_hWndMDIClient != NULL;
}

// An MDI frame must end in DefFrameProc, which needs the client's handle to serve the window list
// and to pass focus and menu keys on to the children.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

// Returns the active child, or null when there is no client, no child, or the active window has no
// CMDIChildWnd object. The optional flag is set in all these cases, so callers need not preset it.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (m_hWndMDIClient == NULL) {
        if (pbMaximized != NULL)
            *pbMaximized = FALSE;
        return NULL;
    }
    BOOL bMaximized = FALSE;
    HWND hWnd = (HWND)::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMaximized);
    if (pbMaximized != NULL)
        *pbMaximized = bMaximized;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? (CMDIChildWnd*)pWnd : NULL;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->m_hWnd, 0);
}

// Returns the frame menu that was in place before, as WM_MDISETMENU reports it. A null argument is
// sent on as a null handle.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    return CMenu::FromHandle((HMENU)::SendMessageA(m_hWndMDIClient, WM_MDISETMENU,
                                                   (WPARAM)(pFrameMenu ? pFrameMenu->m_hMenu : NULL),
                                                   (LPARAM)(pWindowMenu ? pWindowMenu->m_hMenu : NULL)));
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    return pActiveChild != NULL ? (CFrameWnd*)pActiveChild : (CFrameWnd*)this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActiveChild = MDIGetActive(&bMaximized);
    CDocument* pDocument = pActiveChild != NULL ? pActiveChild->GetActiveDocument() : NULL;
    // A maximized child shows its name in brackets itself (the system adds it).
    if (bAddToTitle && pDocument != NULL && !bMaximized)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else if (bMaximized) {
        // The system shows the frame's own title followed by the maximized child's ("Frame -
        // [Child]") and keeps it so when either changes. Setting the frame's own title again would
        // repaint the caption and the menu bar at every idle pass, so it is set only when the
        // caption does not start with it.
        CString current;
        GetWindowText(current);
        CString prefix = m_strTitle + " - [";
        // With the title "Pad" the prefix is "Pad - [", which "Pad - [rose]" starts with, so
        // nothing is set. Once m_strTitle changes, the start differs and the new title is set.
        if (current.Left(prefix.GetLength()) != prefix)
            UpdateFrameTitleForDocument(NULL);
    } else
        UpdateFrameTitleForDocument(NULL);
}

// Leaves the choice to the active child, whose template may have a menu of its own. Without a
// child the given or the default menu is shown.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != NULL) {
        pActiveChild->OnUpdateFrameMenu(TRUE, pActiveChild, hMenuAlt);
        return;
    }
    if (hMenuAlt == NULL)
        hMenuAlt = m_hMenuDefault;
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuAlt, (LPARAM)GetWindowMenuPopup(hMenuAlt));
    // WM_MDISETMENU does not redraw the menu bar, so this call must follow it.
    DrawMenuBar();
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
}

// Tries a key in order as an MDI system key such as Ctrl+F4, as an accelerator of the active
// child, and as one of this frame. A child's table thus wins over the frame's for the same key.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        CMDIChildWnd* pActiveChild = MDIGetActive();
        if (pActiveChild != NULL && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
        if (pActiveChild != NULL && pActiveChild->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child (its view, the document, the child frame) comes first, then this frame, then
    // the application.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != NULL) {
        // Saved and restored instead of reset to null, so a command routed from within another
        // command's handler leaves the outer routing mark intact. If the mark stayed set, a
        // command sent straight to a child would stop before the frame and the application.
        CFrameWnd* saved = routingFrame;
        routingFrame = this;
        BOOL bHandled = pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        routingFrame = saved;
        if (bHandled)
            return TRUE;
    }
    // Calls the CWnd version, because CFrameWnd's would go through a view and the application
    // itself.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The window list of the Window menu belongs to the MDI client.
    if (LOWORD(wParam) >= AFX_IDM_FIRST_MDICHILD && lParam == 0)
        return FALSE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

// Carries out the arranging commands on the client. FALSE for another identifier lets the routing
// go on.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        break;
    case ID_WINDOW_CASCADE:
        MDICascade();
        break;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        break;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != NULL);
}

// The client window goes with the frame. Clearing its handle makes MDIGetActive return null, so
// late messages no longer look for a child.
void CMDIFrameWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
    m_hWndMDIClient = NULL;
}

// ---------------------------------------------------------------------------------------------------------
// CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MDIACTIVATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(NULL) {}

CMDIChildWnd::~CMDIChildWnd() {}

// The MDI client hosts child windows, so the style is forced whatever the caller passed.
BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

// Has the MDI client create the window, as a child made directly would not be managed by it. A
// null parent stands for the application's main window, which must then be an MDI frame.
BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (pParentWnd == NULL) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
            return FALSE;
        pParentWnd = (CMDIFrameWnd*)pMain;
    }
    // PreCreateWindow works on a CREATESTRUCT, so the values are gathered there first and then
    // copied to the structure that WM_MDICREATE takes. That one has no extended style, so a
    // dwExStyle set in PreCreateWindow is not passed on.
    CREATESTRUCTA cs;
    memset(&cs, 0, sizeof cs);
    cs.style = dwStyle & ~WS_MAXIMIZE;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd->m_hWnd;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = (LPVOID)pContext;
    if (!PreCreateWindow(cs)) {
        // Deletes this object, as a failed window creation would. The caller must not use or
        // delete the frame after FALSE.
        PostNcDestroy();
        return FALSE;
    }
    MDICREATESTRUCTA mcs;
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Masked again after PreCreateWindow, which may have added these styles. Showing the child
    // early would display it before its view has had a first update.
    mcs.style = cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = (LPARAM)cs.lpCreateParams;
    // The client creates the window during the SendMessage, so this object has to be announced
    // beforehand to be attached in time for WM_CREATE. The hook is removed right after, so that it
    // does not catch an unrelated window.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    AfxUnhookWindowCreate();
    if (hWnd == NULL)
        return FALSE;
    // The child becomes visible (and possibly maximized) in ActivateFrame.
    return TRUE;
}

// Unlike the base version, this loads no menu for the window, since a child window has none; menu
// and accelerators come from the multi-document template when the context names one.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFullString;
    if (strFullString.LoadString(nIDResource)) {
        int nNewLine = strFullString.Find('\n');
        m_strTitle = nNewLine >= 0 ? strFullString.Left(nNewLine) : strFullString;
    }
    if (pContext != NULL && pContext->m_pNewDocTemplate != NULL &&
        pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
        CMultiDocTemplate* pTemplate = (CMultiDocTemplate*)pContext->m_pNewDocTemplate;
        // Kept apart from m_hMenuDefault, which the CFrameWnd destructor may destroy; the
        // template's menu serves several children.
        m_hMenuShared = pTemplate->m_hMenuShared;
        m_hAccelTable = pTemplate->m_hAccelTable; // loaded from resources: shared, never destroyed
    }
    AfxRegisterStandardClasses();
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    LPCSTR lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1),
                            hIcon != NULL ? hIcon : ::LoadIconA(NULL, (LPCSTR)IDI_APPLICATION));
    // A parent of another type is passed on as null, and Create then falls back to the main
    // window.
    CMDIFrameWnd* pParent = pParentWnd != NULL && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))
                                ? (CMDIFrameWnd*)pParentWnd
                                : NULL;
    return Create(lpszClass, m_strTitle, dwDefaultStyle, rectDefault, pParent, pContext);
}

// The child's parent is the MDI client and the client's parent is the frame, hence the two steps
// up. Null when that window has no CMDIFrameWnd object.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND hWndMDIClient = ::GetParent(m_hWnd);
    CWnd* pFrame = CWnd::FromHandlePermanent(::GetParent(hWndMDIClient));
    return pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? (CMDIFrameWnd*)pFrame : NULL;
}

void CMDIChildWnd::MDIDestroy()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIActivate()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIMaximize()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIRestore()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, (WPARAM)m_hWnd, 0);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // The MDI client destroys its children (and activates the next one).
    MDIDestroy();
    // The object may have deleted itself in PostNcDestroy by now, so no member is used after
    // MDIDestroy.
    return TRUE;
}

// MDI children must end in DefMDIChildProc, which handles their maximizing, activation and system
// keys together with the client.
LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    // Read before ShowWindow changes it. A child that is already visible keeps -1 below and is
    // activated without a change of size, while a hidden one gets SW_SHOWNORMAL or
    // SW_SHOWMAXIMIZED.
    BOOL bVisibleThen = IsWindowVisible();
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActiveChild = pFrameWnd != NULL ? pFrameWnd->MDIGetActive(&bMaximized) : NULL;
    if (nCmdShow == -1) {
        // A new child opens maximized when the active one is.
        if (!bVisibleThen && pActiveChild != NULL && pActiveChild != this && bMaximized)
            nCmdShow = SW_SHOWMAXIMIZED;
        else
            nCmdShow = bVisibleThen ? -1 : SW_SHOWNORMAL;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    MDIActivate();
    BringWindowToTop();
    if (pFrameWnd != NULL)
        pFrameWnd->OnUpdateFrameTitle(TRUE);
}

// The child's caption is the numbered document name alone, such as "rose:2". Without a document
// the present caption stays.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDocument = GetActiveDocument();
    if (!bAddToTitle || pDocument == NULL)
        return;
    setCaption(this, numberedDocTitle(pDocument->GetTitle(), m_nWindow));
}

// Chooses the menu bar for an activation change. An activated child shows hMenuAlt or its shared
// menu. One that loses activation to another child sets nothing, since that child sets its own
// menu, and with no successor the frame's default menu returns.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == NULL)
        return;
    if (hMenuAlt == NULL && bActivate)
        hMenuAlt = m_hMenuShared;
    if (hMenuAlt != NULL && bActivate) {
        ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuAlt,
                       (LPARAM)pFrame->GetWindowMenuPopup(hMenuAlt));
    } else if (!bActivate && pActivateWnd == NULL) {
        // The last child goes: back to the frame's own menu.
        HMENU hMenuDefault = pFrame->m_hMenuDefault;
        if (hMenuDefault != NULL)
            ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuDefault,
                           (LPARAM)pFrame->GetWindowMenuPopup(hMenuDefault));
    }
    pFrame->DrawMenuBar();
}

// Called for both the child that loses activation and the one that gains it. The view is told of a
// loss before the menu changes and of a gain after it, so an activated view already finds its menu
// in place.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    (void)pDeactivateWnd;
    Default();
    CView* pActiveView = GetActiveView();
    if (!bActivate && pActiveView != NULL)
        pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
    // Menu: the template's while a child is active, the frame's own when the last child goes.
    OnUpdateFrameMenu(bActivate, pActivateWnd, NULL);
    if (bActivate && pActiveView != NULL)
        pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL)
        pFrame->OnUpdateFrameTitle(TRUE);
}

// Maximizing or restoring a child changes the form of the main frame's caption, so that caption is
// updated with the size.
void CMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL)
        pFrame->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != NULL) {
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // The command is sent to the main frame, whose routing begins with the active child and
        // still reaches the frame and the application.
        if (pFrame != NULL && ::TranslateAcceleratorA(pFrame->m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
    }
    // Skips the base version, as the main frame that calls this goes on with its own table and
    // base handling.
    return FALSE;
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CView* pView = GetActiveView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (routingFrame != NULL)
        return FALSE; // the main frame goes on with its own handlers and the application
    // Reached directly (a command sent to the child): the main frame and the application follow.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // The qualified call reaches just the main frame's own handlers. Its overridden OnCmdMsg would
    // offer the command to the active child once more.
    if (pFrame != NULL && pFrame->CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
