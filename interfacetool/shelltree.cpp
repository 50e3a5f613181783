// Shell folder tree: the nodes, their lazy enumeration, display information, selection, the
// context menu and the walk along a path.
#include "interfacetool/shelltree.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
const UINT kInsertMask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM; // 0x67
const ULONG kFloppyAttributes = 0xA00DC010;
const ULONG kAttributeRequest = 0xA00FC010;
const ULONG kHiddenAttribute = 0x80000;
const SHCONTF kEnumFlags = SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN; // 160

// Process-wide: whether the platform is of the NT family or Windows Me (known once the recycle
// bin's location could be read), and the small system image list.
bool g_platformKnown;
bool g_ntOrMe;
HIMAGELIST g_smallImages;
bool g_imagesFetched;

IMalloc* shellMalloc()
{
    IMalloc* malloc = NULL;
    SHGetMalloc(&malloc);
    return malloc;
}

void freeList(LPITEMIDLIST list)
{
    if (list == NULL)
        return;
    IMalloc* malloc = shellMalloc();
    if (malloc != NULL) {
        malloc->Free(list);
        malloc->Release();
    }
}

// The bytes of a list, its terminator not counted.
UINT listSize(LPCITEMIDLIST list)
{
    UINT size = 0;
    for (const BYTE* p = (const BYTE*)list; ((const SHITEMID*)p)->cb != 0; p += ((const SHITEMID*)p)->cb)
        size += ((const SHITEMID*)p)->cb;
    return size;
}

// The parent's list without its terminator followed by the child's list; null when memory is short.
LPITEMIDLIST pidlConcat(LPCITEMIDLIST parent, LPCITEMIDLIST child)
{
    const UINT head = parent != NULL ? listSize(parent) : 0, tail = listSize(child);
    IMalloc* malloc = shellMalloc();
    if (malloc == NULL)
        return NULL;
    BYTE* joined = (BYTE*)malloc->Alloc(head + tail + sizeof(USHORT));
    malloc->Release();
    if (joined == NULL)
        return NULL;
    if (head != 0)
        std::memcpy(joined, parent, head);
    std::memcpy(joined + head, child, tail);
    std::memset(joined + head + tail, 0, sizeof(USHORT));
    return (LPITEMIDLIST)joined;
}

// Whether the tree's identifier stands for the path's: equal lengths and equal bytes over the
// content and the next identifier's length, where a tree's 0 in that length's first byte (its list
// ends there) accepts any byte of the path's.
bool identifierMatches(const SHITEMID* tree, const SHITEMID* path)
{
    if (tree->cb != path->cb)
        return false;
    const BYTE* a = (const BYTE*)tree + sizeof(USHORT);
    const BYTE* b = (const BYTE*)path + sizeof(USHORT);
    const int n = tree->cb; // content (cb - 2) and the two bytes after it
    for (int i = 0; i < n; i++)
        if (a[i] != b[i] && !(i == n - 2 && a[i] == 0))
            return false;
    return true;
}

ShellTreeItem* itemOf(HWND tree, HTREEITEM node)
{
    TVITEMA item = {};
    item.mask = TVIF_PARAM;
    item.hItem = node;
    if (!TreeView_GetItem(tree, &item))
        return NULL;
    return (ShellTreeItem*)item.lParam;
}

void determinePlatform()
{
    if (g_platformKnown)
        return;
    LPITEMIDLIST bin = NULL;
    if (FAILED(SHGetSpecialFolderLocation(NULL, CSIDL_BITBUCKET, &bin)))
        return;
    freeList(bin);
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    g_ntOrMe = version.dwPlatformId == VER_PLATFORM_WIN32_NT ||
               (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMinorVersion >= 90);
    g_platformKnown = true;
}

// The system folders the tree leaves out, as the shell locates them; freed with freeList.
std::vector<LPITEMIDLIST> hiddenSystemFolders()
{
    const int folders[] = {CSIDL_BITBUCKET, CSIDL_CONTROLS,       CSIDL_PRINTERS,
                           CSIDL_PRINTHOOD, CSIDL_INTERNET_CACHE, CSIDL_HISTORY,
                           CSIDL_FONTS,     CSIDL_COOKIES,        CSIDL_ADMINTOOLS};
    const int count = sizeof folders / sizeof folders[0] - (g_ntOrMe ? 0 : 1);
    std::vector<LPITEMIDLIST> lists;
    for (int i = 0; i < count; i++) {
        LPITEMIDLIST special = NULL;
        if (SUCCEEDED(SHGetSpecialFolderLocation(NULL, folders[i], &special)) && special != NULL)
            lists.push_back(special);
    }
    return lists;
}

// Whether the list is one of the system folders the tree leaves out.
bool isHiddenSystemFolder(IShellFolder* desktop, LPCITEMIDLIST list, const std::vector<LPITEMIDLIST>& hidden)
{
    for (LPITEMIDLIST special : hidden)
        if (desktop->CompareIDs(0, list, special) == 0)
            return true;
    return false;
}

void freeItem(ShellTreeItem* item)
{
    freeList(item->relative);
    if (item->parentFolder != NULL) {
        item->parentFolder->Release();
        freeList(item->absolute);
    }
    LocalFree(item);
}

// Inserts a node whose text and images come by callback; an overlay image goes into its state.
bool insertNode(HWND tree, HTREEITEM parent, HTREEITEM after, ShellTreeItem* item, bool hasChildren,
                UINT overlay)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = kInsertMask;
    insert.item.pszText = LPSTR_TEXTCALLBACKA;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.cChildren = hasChildren ? 1 : 0;
    insert.item.lParam = (LPARAM)item;
    if (overlay != 0) {
        insert.item.mask |= TVIF_STATE;
        insert.item.state = overlay;
        insert.item.stateMask = TVIS_OVERLAYMASK;
    }
    return TreeView_InsertItem(tree, &insert) != NULL;
}

// Inserts the folder's sub-folders under the node, in the order of their names (below the
// tree's first two levels, which keep the shell's order). The names are read once and sorted
// here: a sorted insertion would ask the shell for both names at each of its comparisons, which
// takes minutes on a folder of some hundred sub-folders.
void enumerateChildren(HWND tree, HTREEITEM node, const ShellTreeItem* nodeItem, IShellFolder* folder)
{
    IEnumIDList* children = NULL;
    if (folder->EnumObjects(GetParent(tree), kEnumFlags, &children) != S_OK || children == NULL)
        return;
    IShellFolder* desktop = NULL;
    SHGetDesktopFolder(&desktop);
    const HTREEITEM root = TreeView_GetRoot(tree);
    const bool sorted = !(node == root || TreeView_GetParent(tree, node) == root);
    struct Found {
        ShellTreeItem* item;
        bool hasChildren;
        UINT overlay;
    };
    std::vector<Found> found;
    const std::vector<LPITEMIDLIST> hidden = hiddenSystemFolders();
    LPITEMIDLIST child = NULL;
    ULONG fetched = 0;
    while (children->Next(1, &child, &fetched) == S_OK && fetched == 1) {
        ShellTreeItem* item = (ShellTreeItem*)LocalAlloc(LPTR, sizeof(ShellTreeItem));
        LPITEMIDLIST absolute = item != NULL ? pidlConcat(nodeItem->absolute, child) : NULL;
        if (absolute == NULL || desktop == NULL || isHiddenSystemFolder(desktop, absolute, hidden)) {
            freeList(absolute);
            freeList(child);
            if (item != NULL)
                LocalFree(item);
            continue;
        }
        item->relative = child;
        item->absolute = absolute;
        char path[MAX_PATH] = {};
        SHGetPathFromIDListA(absolute, path);
        const bool floppy = strncasecmp(path, "a:\\", 9) == 0 || strncasecmp(path, "b:\\", 9) == 0;
        ULONG attributes = kFloppyAttributes;
        SHFILEINFOA info = {};
        if (!floppy) {
            SHGetFileInfoA((LPCSTR)absolute, 0, &info, sizeof info,
                           SHGFI_ATTRIBUTES | SHGFI_TYPENAME | SHGFI_DISPLAYNAME | SHGFI_PIDL);
            if (!(info.dwAttributes & SFGAO_FOLDER) || (info.dwAttributes & kHiddenAttribute)) {
                freeItem(item);
                continue;
            }
            attributes = kAttributeRequest;
            LPCITEMIDLIST one = child;
            folder->GetAttributesOf(1, &one, &attributes);
        } else if (sorted) {
            SHGetFileInfoA((LPCSTR)absolute, 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME);
        }
        folder->AddRef();
        item->parentFolder = folder;
        const UINT overlay = (attributes & SFGAO_SHARE) ? INDEXTOOVERLAYMASK(1) : 0;
        lstrcpynA(item->name, info.szDisplayName, sizeof item->name);
        found.push_back({item, (attributes & SFGAO_HASSUBFOLDER) != 0, overlay});
    }
    children->Release();
    if (desktop != NULL)
        desktop->Release();
    for (LPITEMIDLIST special : hidden)
        freeList(special);

    if (sorted)
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return lstrcmpiA(a.item->name, b.item->name) < 0;
        });
    for (const Found& f : found)
        if (!insertNode(tree, node, TVI_LAST, f.item, f.hasChildren, f.overlay))
            freeItem(f.item);
}

// The shell folder of a node: bound from its parent folder, or the desktop for the root.
IShellFolder* bindFolder(const ShellTreeItem* item)
{
    IShellFolder* folder = NULL;
    if (item->parentFolder == NULL)
        SHGetDesktopFolder(&folder);
    else if (FAILED(
                 item->parentFolder->BindToObject(item->relative, NULL, IID_IShellFolder, (void**)&folder)))
        folder = NULL;
    return folder;
}

void onExpanding(HWND tree, const NMTREEVIEWA* view)
{
    HTREEITEM node = view->itemNew.hItem;
    if (view->action & TVE_COLLAPSE) {
        TreeView_Expand(tree, node, TVE_COLLAPSE | TVE_COLLAPSERESET);
        return;
    }
    const ShellTreeItem* item = (const ShellTreeItem*)view->itemNew.lParam;
    if (item == NULL)
        return;
    HCURSOR cursor = SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    IShellFolder* folder = bindFolder(item);
    if (folder != NULL) {
        SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
        enumerateChildren(tree, node, item, folder);
        folder->Release();
        SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    }
    SetCursor(cursor);
}

void onDisplayInfo(NMTVDISPINFOA* info)
{
    ShellTreeItem* item = (ShellTreeItem*)info->item.lParam;
    if (item == NULL)
        return;
    SHFILEINFOA file = {};
    // The tree asks for the names of all its items whenever it measures them (to scroll, say):
    // each is asked of the shell once.
    if ((info->item.mask & TVIF_TEXT) && info->item.pszText != NULL && info->item.cchTextMax > 0) {
        if (item->name[0] == 0) {
            SHGetFileInfoA((LPCSTR)item->absolute, 0, &file, sizeof file, SHGFI_PIDL | SHGFI_DISPLAYNAME);
            lstrcpynA(item->name, file.szDisplayName, sizeof item->name);
        }
        lstrcpynA(info->item.pszText, item->name, info->item.cchTextMax);
    }
    if (info->item.mask & TVIF_IMAGE) {
        SHGetFileInfoA((LPCSTR)item->absolute, 0, &file, sizeof file,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        info->item.iImage = file.iIcon;
    }
    if (info->item.mask & TVIF_SELECTEDIMAGE) {
        SHGetFileInfoA((LPCSTR)item->absolute, 0, &file, sizeof file,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
        info->item.iSelectedImage = file.iIcon;
    }
}

void onSelected(HWND tree, const NMTREEVIEWA* view)
{
    HTREEITEM node = view->itemNew.hItem;
    // Cleared first: some trees refuse a drop highlight on the item that has the caret.
    TreeView_SelectDropTarget(tree, NULL);
    TreeView_SelectDropTarget(tree, node);
    const ShellTreeItem* item = itemOf(tree, node);
    ShellTreeSelectFn onSelect = (ShellTreeSelectFn)GetWindowLongPtrA(tree, GWLP_USERDATA);
    // The root is the namespace's desktop, not the desktop's folder on disk: it has no path.
    if (item == NULL || item->parentFolder == NULL || onSelect == NULL)
        return;
    char path[kShellTreePathSize] = {};
    if (SHGetPathFromIDListA(item->absolute, path) && path[0] != 0)
        onSelect(path);
}

void onRightClick(HWND tree)
{
    TVHITTESTINFO hit = {};
    GetCursorPos(&hit.pt);
    POINT screen = hit.pt;
    ScreenToClient(tree, &hit.pt);
    HTREEITEM node = TreeView_HitTest(tree, &hit);
    if (node == NULL || !(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)))
        return;
    const ShellTreeItem* item = itemOf(tree, node);
    if (item == NULL)
        return;
    IShellFolder* folder = item->parentFolder;
    if (folder != NULL)
        folder->AddRef();
    else if (FAILED(SHGetDesktopFolder(&folder)))
        return;
    IContextMenu* menu = NULL;
    LPCITEMIDLIST one = item->relative;
    if (SUCCEEDED(folder->GetUIObjectOf(GetParent(tree), 1, &one, IID_IContextMenu, NULL, (void**)&menu)) &&
        menu != NULL) {
        HMENU popup = CreatePopupMenu();
        if (popup != NULL && SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_EXPLORE))) {
            const int choice = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                              GetParent(tree), NULL);
            if (choice > 0) {
                CMINVOKECOMMANDINFO invoke = {};
                invoke.cbSize = sizeof invoke;
                invoke.hwnd = GetParent(tree);
                invoke.lpVerb = MAKEINTRESOURCEA(choice - 1);
                invoke.nShow = SW_SHOWNORMAL;
                menu->InvokeCommand(&invoke);
            }
        }
        if (popup != NULL)
            DestroyMenu(popup);
        menu->Release();
    }
    folder->Release();
}

// Prepares a new tree: the image list and the desktop as its root, opened at the path.
void shellTreeInit(HWND tree, const char* initialPath)
{
    determinePlatform();
    if (!g_imagesFetched) {
        SHFILEINFOA info = {};
        g_smallImages =
            (HIMAGELIST)SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        g_imagesFetched = true;
    }
    TreeView_SetImageList(tree, g_smallImages, TVSIL_NORMAL);

    LPITEMIDLIST desktop = NULL;
    if (FAILED(SHGetSpecialFolderLocation(NULL, CSIDL_DESKTOP, &desktop)) || desktop == NULL)
        return;
    ShellTreeItem* root = (ShellTreeItem*)LocalAlloc(LPTR, sizeof(ShellTreeItem));
    if (root == NULL) {
        freeList(desktop);
        return;
    }
    root->relative = root->absolute = desktop;
    if (!insertNode(tree, TVI_ROOT, TVI_LAST, root, true, 0)) {
        freeItem(root);
        return;
    }
    shellTreeSelectPath(tree, initialPath, NULL);
}

// Scrolls the tree so that the node's label shows: a deep folder's label lies far to the right,
// and the tree would show only the lines of its ancestors.
void showLabel(HWND tree, HTREEITEM node)
{
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)node);
    // The item goes in where the rectangle comes back.
    RECT label = {};
    std::memcpy(&label, &node, sizeof node);
    RECT client;
    if (!SendMessageA(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&label) || !GetClientRect(tree, &client))
        return;
    if (label.left >= 0 && label.right <= client.right)
        return;
    // The label's start goes a little in from the left edge, its icon and button still in view.
    const int position = GetScrollPos(tree, SB_HORZ) + label.left - 40;
    SendMessageA(tree, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position < 0 ? 0 : position), 0);
}
} // namespace

HWND shellTreeCreate(HWND parent, const RECT* rect, UINT id, DWORD style, HINSTANCE instance,
                     ShellTreeSelectFn onSelect, const char* initialPath)
{
    if (!IsWindow(parent))
        return NULL;
    RECT area = {};
    if (rect != NULL)
        area = *rect;
    if (instance == NULL)
        instance = (HINSTANCE)GetWindowLongPtrA(parent, GWLP_HINSTANCE);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HWND tree = CreateWindowExA(
        WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
        style | WS_CHILD | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, area.left, area.top,
        area.right - area.left, area.bottom - area.top, parent, (HMENU)(UINT_PTR)id, instance, NULL);
    if (tree == NULL)
        return NULL;
    SetWindowLongPtrA(tree, GWLP_USERDATA, (LONG_PTR)onSelect);
    shellTreeInit(tree, initialPath);
    return tree;
}

int shellTreeSelectPath(HWND tree, const char* path, HTREEITEM start)
{
    HTREEITEM current = start != NULL ? start : TreeView_GetRoot(tree);
    if (current == NULL)
        return -1;
    TreeView_Expand(tree, current, TVE_EXPAND);
    if (path == NULL)
        return -1;
    WCHAR wide[kShellTreePathSize];
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, kShellTreePathSize) == 0)
        return -1;
    IShellFolder* desktop = NULL;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return -1;
    LPITEMIDLIST list = NULL;
    ULONG eaten = 0;
    const HRESULT parsed = desktop->ParseDisplayName(NULL, NULL, wide, &eaten, &list, NULL);
    desktop->Release();
    if (FAILED(parsed) || list == NULL)
        return -1;

    int result = 0;
    for (const SHITEMID* id = &list->mkid; id->cb != 0; id = (const SHITEMID*)((const BYTE*)id + id->cb)) {
        HTREEITEM found = NULL;
        for (HTREEITEM child = TreeView_GetChild(tree, current); child != NULL;
             child = TreeView_GetNextSibling(tree, child)) {
            const ShellTreeItem* item = itemOf(tree, child);
            if (item != NULL && identifierMatches(&item->relative->mkid, id)) {
                found = child;
                break;
            }
        }
        if (found == NULL) {
            TreeView_SelectDropTarget(tree, current);
            result = -1;
            break;
        }
        current = found;
        TreeView_Expand(tree, current, TVE_EXPAND);
    }
    if (result == 0)
        TreeView_SelectItem(tree, current);
    showLabel(tree, current);
    freeList(list);
    return result;
}

LRESULT shellTreeOnNotify(HWND tree, WPARAM, NMHDR* header)
{
    if (header == NULL)
        return 0;
    switch (header->code) {
    case TVN_ITEMEXPANDINGA:
        onExpanding(tree, (const NMTREEVIEWA*)header);
        break;
    case TVN_GETDISPINFOA:
        onDisplayInfo((NMTVDISPINFOA*)header);
        break;
    case TVN_SELCHANGEDA:
        onSelected(tree, (const NMTREEVIEWA*)header);
        break;
    case NM_RCLICK:
        onRightClick(tree);
        break;
    case TVN_DELETEITEMA: {
        ShellTreeItem* item = (ShellTreeItem*)((const NMTREEVIEWA*)header)->itemOld.lParam;
        if (item != NULL)
            freeItem(item);
        break;
    }
    }
    return 0;
}
