// Menus.
#include "platform/mfc/afxwin.h"

#include <map>

// Connects menu handles with CMenu objects through two maps: permanent entries for objects that
// own their handle, and temporary wrappers for handles that came from elsewhere. Attach and Detach
// maintain the first map, FromHandle fills the second, and DeleteTempMap empties it. Popup
// tracking goes either to the real menu or to an installed tracker, which first needs the
// WM_INITMENUPOPUP messages sent by hand. AfxUpdateMenuItems walks an opening popup and copes with
// items vanishing under it.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace
{

// Never destroyed: the application object empties the temporary maps in its destructor, after the
// destructors of statics made later than it have run.
std::map<HMENU, CMenu*>& menuPermanent()
{
    static std::map<HMENU, CMenu*>* map = new std::map<HMENU, CMenu*>;
    return *map;
}

std::map<HMENU, CMenu*>& menuTemporary()
{
    static std::map<HMENU, CMenu*>* map = new std::map<HMENU, CMenu*>;
    return *map;
}

} // namespace

// The result is borrowed: a temporary wrapper lives only until the next DeleteTempMap, so callers
// must not keep or delete it.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == NULL)
        return NULL;
    // Owners come first, so that a derived object with its own DrawItem is found rather than a
    // plain wrapper.
    auto it = menuPermanent().find(hMenu);
    if (it != menuPermanent().end())
        return it->second;
    CMenu*& temp = menuTemporary()[hMenu];
    if (temp == NULL) {
        temp = new CMenu;
        // The handle is set directly because Attach would register the wrapper as an owner.
        temp->m_hMenu = hMenu;
    }
    return temp;
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    auto it = menuPermanent().find(hMenu);
    return it == menuPermanent().end() ? NULL : it->second;
}

CMenu* AfxFindPopupMenuFromID(UINT nID)
{
    for (auto& entry : menuPermanent()) {
        int nCount = ::GetMenuItemCount(entry.first);
        for (int i = 0; i < nCount; i++) {
            // GetMenuItemID gives -1 for an entry that opens a submenu, so ids deeper down do not
            // match here.
            if (::GetMenuItemID(entry.first, i) == nID)
                return entry.second;
        }
    }
    return NULL;
}

void CMenu::DeleteTempMap()
{
    std::map<HMENU, CMenu*> temps;
    temps.swap(menuTemporary());
    for (auto& entry : temps) {
        // Clearing the handle keeps the destructor from destroying a menu the wrapper does not
        // own.
        entry.second->m_hMenu = NULL;
        delete entry.second;
    }
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == NULL)
        return FALSE;
    m_hMenu = hMenu;
    menuPermanent()[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu != NULL) {
        auto it = menuPermanent().find(hMenu);
        // The entry is erased only if it is this object's; a temporary wrapper must not remove the
        // owner's.
        if (it != menuPermanent().end() && it->second == this)
            menuPermanent().erase(it);
    }
    m_hMenu = NULL;
    return hMenu;
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detaching first leaves no map entry for a dead handle, whose value Windows may reuse.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCEA(nIDResource));
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName)
{
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszResourceName);
    // A resource module without the menu falls back to the application's own module.
    if (hMenu == NULL && AfxGetResourceHandle() != AfxGetInstanceHandle())
        hMenu = ::LoadMenuA(AfxGetInstanceHandle(), lpszResourceName);
    return Attach(hMenu);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    char buffer[256];
    // Texts longer than 255 characters are cut to fit the buffer with its terminator.
    int n = ::GetMenuStringA(m_hMenu, nIDItem, buffer, sizeof buffer, nFlags);
    rString = n > 0 ? buffer : "";
    return n;
}

namespace
{
AFX_MENUTRACKER menuTracker = NULL;

// WM_INITMENUPOPUP for a popup and then for each of its submenus; stops when a handler destroys
// the owner.
bool initPopups(HWND hWndOwner, HMENU hMenu, UINT nIndex)
{
    ::SendMessageA(hWndOwner, WM_INITMENUPOPUP, (WPARAM)hMenu, MAKELPARAM(nIndex, FALSE));
    // The count is read again on each pass, since a handler may add or remove items.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
        if (!::IsWindow(hWndOwner))
            return false;
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub != NULL && !initPopups(hWndOwner, hSub, (UINT)i))
            return false;
    }
    return ::IsWindow(hWndOwner);
}
} // namespace

AFX_MENUTRACKER AfxSetMenuTracker(AFX_MENUTRACKER pfnTracker)
{
    AFX_MENUTRACKER previous = menuTracker;
    menuTracker = pfnTracker;
    return previous;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    HWND hWndOwner = pWnd != NULL ? pWnd->m_hWnd : NULL;
    if (menuTracker == NULL)
        return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, hWndOwner, lpRect);
    // A FALSE here means that a handler destroyed the owner, so the tracker is not asked.
    if (hWndOwner != NULL && !initPopups(hWndOwner, m_hMenu, 0))
        return FALSE;
    UINT nID = menuTracker(this, nFlags, x, y, pWnd);
    if (nFlags & TPM_RETURNCMD)
        return (BOOL)nID;
    if (nID != 0 && hWndOwner != NULL && ::IsWindow(hWndOwner))
        ::PostMessageA(hWndOwner, WM_COMMAND, nID, 0);
    return TRUE;
}

void AfxUpdateMenuItems(CMenu* pMenu, void (*update)(CCmdUI* state, void* context), void* context)
{
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pMenu->GetMenuItemID(state.m_nIndex);
        if (state.m_nID == 0)
            continue; // separator
        // The id -1 marks an entry that opens a submenu.
        if (state.m_nID == (UINT)-1) {
            state.m_pSubMenu = pMenu->GetSubMenu(state.m_nIndex);
            if (state.m_pSubMenu == NULL || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
                state.m_nID == (UINT)-1)
                continue;
        } else {
            state.m_pSubMenu = NULL;
        }
        update(&state, context);
        // The update may have added or removed items (the recent-file list).
        UINT nCount = pMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            // Step back by the number removed. If the update at index 2 of 5 items removes that
            // item, the index becomes 1, and the loop's increment returns to 2, where the next
            // item now stands.
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}
