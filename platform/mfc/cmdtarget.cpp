// Command targets: message-map lookup, command dispatch and command user-interface updates.
#include "platform/mfc/afxwin.h"

// Finds the handler of a command in static tables and calls it with the signature its entry names.
// OnCmdMsg splits the notification code into message and code, walks the maps from the most
// derived class towards the root and hands a match to dispatchCmdMsg. CCmdUI::DoUpdate sends
// itself along that route so that handlers can call back into it, and may follow with a second
// pass that merely asks whether a command handler exists.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() {}

CCmdTarget::~CCmdTarget() {}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The lone end entry makes a search of the root map find nothing.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
    // The NULL base function ends the walk in OnCmdMsg.
    static const AFX_MSGMAP messageMap = {NULL, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                                     UINT nID)
{
    // The end is recognized by the signature, so a search can resume at lpEntry + 1 after a match
    // without knowing the table's length.
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID &&
            nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return NULL;
}

// Calls one command handler; answers whether the command counts as handled.
static BOOL dispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra,
                           UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A query succeeds before the handler runs, so an _EX handler is reported even if it would
    // have answered FALSE.
    if (pHandlerInfo != NULL) {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }
    switch (nSig) {
    case AfxSigCmd_v:
        (pTarget->*pfn)();
        return TRUE;
    case AfxSigCmd_RANGE:
        (pTarget->*afxPmfCast<void (CCmdTarget::*)(UINT)>(pfn))(nID);
        return TRUE;
    case AfxSigCmd_EX:
        return (pTarget->*afxPmfCast<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSigCmd_b:
        return (pTarget->*afxPmfCast<BOOL (CCmdTarget::*)()>(pfn))();
    case AfxSigCmdUI: {
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        // Cleared before the call so that a request left from an earlier handler can't count for
        // this one.
        pCmdUI->m_bContinueRouting = FALSE;
        (pTarget->*afxPmfCast<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    }
    case AfxSigNotify_v: {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        (pTarget->*afxPmfCast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR,
                                                                            pNotify->pResult);
        return TRUE;
    }
    case AfxSigNotify_RANGE: {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        (pTarget->*afxPmfCast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                  pNotify->pResult);
        return TRUE;
    }
    case AfxSigNotify_EX: {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        return (pTarget->*afxPmfCast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                         pNotify->pResult);
    }
    case AfxSigNotify_b: {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        return (pTarget->*afxPmfCast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR,
                                                                                   pNotify->pResult);
    }
    default:
        (void)nCode;
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // WM_NOTIFY arrives as MAKELONG(code, WM_NOTIFY); plain commands and control notifications as the
    // WM_COMMAND notification code; CN_UPDATE_COMMAND_UI stands alone.
    UINT nMsg = WM_COMMAND;
    UINT code = (UINT)nCode;
    // Tested first because its high word, 0xFFFF, would otherwise be taken for a message number.
    if (code != CN_UPDATE_COMMAND_UI) {
        // MAKELONG(0xFFFE, WM_NOTIFY) gives message WM_NOTIFY and code 0xFFFE; a plain code such
        // as 0 has no high word and stays WM_COMMAND.
        if (HIWORD(code) != 0)
            nMsg = HIWORD(code);
        code = LOWORD(code);
    }
    // Starts at the virtual map, so a derived class's entry is met before its base's entry for the
    // same command.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        // A handler that answers FALSE (the _EX forms) lets the search go on to the next entry.
        for (const AFX_MSGMAP_ENTRY* lpEntry = FindMessageEntry(pMap->lpEntries, nMsg, code, nID);
             lpEntry != NULL; lpEntry = FindMessageEntry(lpEntry + 1, nMsg, code, nID)) {
            if (dispatchCmdMsg(this, nID, nCode, lpEntry->pfn, pExtra, lpEntry->nSig, pHandlerInfo))
                return TRUE;
            // Reached when the dispatch answered FALSE; the signature decides between searching on
            // and giving up.
            UINT_PTR nSig = lpEntry->nSig;
            if (nSig != AfxSigCmd_EX && nSig != AfxSigCmd_b && nSig != AfxSigNotify_EX &&
                nSig != AfxSigNotify_b)
                return FALSE; // an update handler that asked to continue routing leaves this object
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    // Without an application object the cursor calls do nothing.
    AfxGetApp() ? AfxGetApp()->DoWaitCursor(1) : (void)0;
}
void CCmdTarget::EndWaitCursor()
{
    AfxGetApp() ? AfxGetApp()->DoWaitCursor(-1) : (void)0;
}
void CCmdTarget::RestoreWaitCursor()
{
    AfxGetApp() ? AfxGetApp()->DoWaitCursor(0) : (void)0;
}

// ---------------------------------------------------------------------------------------------------------
// CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pOther(NULL), m_nIndexMax(0),
      m_pParentMenu(NULL), m_bEnableChanged(FALSE), m_bContinueRouting(FALSE)
{
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return; // popups are never disabled
        ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex,
                         MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != NULL) {
        // A control that has the focus keeps it away from a window that is about to be disabled.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
            ::SetFocus(::GetParent(m_pOther->m_hWnd));
        m_pOther->EnableWindow(bOn);
    }
    // Set for menus and other owners alike, but not for popups, which return earlier; DoUpdate
    // then leaves the chosen state alone.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;
        ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != NULL) {
        // Asks the control what it is first, so that a window that isn't a button never gets
        // BM_SETCHECK.
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, nCheck);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    // Sets or clears the mark for both kinds of owner; the menu call below then turns a set mark
    // into a bullet.
    SetCheck(bOn ? 1 : 0);
    if (m_pMenu != NULL && m_pSubMenu == NULL)
        ::CheckMenuRadioItem(m_pMenu->m_hMenu, m_nIndex, m_nIndex, bOn ? m_nIndex : (UINT)-1, MF_BYPOSITION);
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (lpszText == NULL)
        lpszText = "";
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;
        // ModifyMenuA replaces the flags along with the text, so the grayed and checked state is
        // read first and passed back in.
        UINT nState = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION) &
                      (MF_DISABLED | MF_GRAYED | MF_CHECKED);
        ::ModifyMenuA(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    } else if (m_pOther != NULL) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE; // separators and popups are left alone
    // Cleared so that the test below sees just what this update's handlers did.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
    // An update handler may call Enable and still continue routing; its choice must not be
    // overwritten by the automatic one.
    if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        info.pTarget = NULL;
        // With info given, the handler is looked up but not run, so updating a menu item can't
        // carry out its command.
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}
