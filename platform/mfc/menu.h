// Menus.
#ifndef ZUVO_MFC_MENU_H
#define ZUVO_MFC_MENU_H

#include "platform/mfc/cmdtarget.h"

class CWnd;

// A menu handle owned by the object (destroyed with it unless detached).
class CMenu : public CObject
{
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu;

    CMenu() : m_hMenu(NULL) {}
    ~CMenu() override { DestroyMenu(); }
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const
    {
        const CMenu* volatile self = this;
        return self == NULL ? NULL : self->m_hMenu;
    }

    static CMenu* FromHandle(HMENU hMenu);
    static void DeleteTempMap();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL LoadMenu(UINT nIDResource); // from the resource module
    BOOL LoadMenu(LPCSTR lpszResourceName);
    BOOL LoadMenuIndirect(const void* lpMenuTemplate) { return Attach(::LoadMenuIndirectA(lpMenuTemplate)); }
    BOOL DestroyMenu();
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = NULL)
    {
        return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = NULL)
    {
        return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = NULL)
    {
        return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
    {
        return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
    }
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
    {
        return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
    }
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
    {
        return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
    }
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE)
    {
        return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
    }
    UINT GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const
    {
        return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
    }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos = FALSE)
    {
        return ::GetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
    }
    CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
    // Shows the menu as a popup owned by pWnd. The chosen item reaches the owner as WM_COMMAND,
    // or is the result with TPM_RETURNCMD (0: none chosen). A replacement installed with
    // AfxSetMenuTracker answers in place of the real menu.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);

    // Owner-drawn items (MF_OWNERDRAW): the owner window's WM_MEASUREITEM and WM_DRAWITEM of
    // ODT_MENU reach the object of the popup holding the item.
    static CMenu* FromHandlePermanent(HMENU hMenu);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { (void)lpDrawItemStruct; }
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { (void)lpMeasureItemStruct; }
};

// The permanent object of a popup menu that holds an item with this command id directly, or NULL.
CMenu* AfxFindPopupMenuFromID(UINT nID);

// Popup menus can be answered without showing them, as message boxes can through DoMessageBox.
// Before the replacement gets the menu, the owner has had WM_INITMENUPOPUP for the popup and for
// each of its submenus (depth first, in item order), as the real menu sends them when it opens
// them, so that update handlers have set texts, grey and check states. The replacement answers a
// command id (0: none), which TrackPopupMenu posts to the owner as WM_COMMAND (or returns, with
// TPM_RETURNCMD). AfxSetMenuTracker installs one (null: the real menu) and returns the previous.
typedef UINT (*AFX_MENUTRACKER)(CMenu* pMenu, UINT nFlags, int x, int y, CWnd* pOwner);
AFX_MENUTRACKER AfxSetMenuTracker(AFX_MENUTRACKER pfnTracker);

// Runs update on every item of a popup menu that is being opened, separators skipped: an entry
// that opens a submenu stands for the submenu's first item (state->m_pSubMenu set; skipped when
// that item is a separator or a submenu), every other item for itself. Items that an update
// removes are followed, so that no item is updated twice or left out.
void AfxUpdateMenuItems(CMenu* pMenu, void (*update)(CCmdUI* state, void* context), void* context);

#endif
