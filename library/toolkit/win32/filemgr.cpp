// The mini file manager: frame, shell tree and list, splitters and the image preview.
#include "library/toolkit/win32/filemgr.h"

#include "engine/records/trace.h"
#include "imaging/loadedimage.h"
#include "library/toolkit/filemgrlayout.h"
#include "library/toolkit/win32/dropsource.h"
#include "library/toolkit/win32/tkprompt.h"
#include "library/toolkit/win32/toolkitres.h"
#include "platform/imagekit/imagekit.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>

const char gFileMgrWindowClass[] = "miniFileManager";
const char gFileMgrViewWindowClass[] = "miniFileMgrViewWndClass";

namespace
{

const char kTitle[] = "File Manager";
const char kSection[] = "system";
const char kSettingsKey[] = "FileMgr";
// The shell attributes a list item keeps: link, share, read-only and ghosted.
constexpr ULONG kItemAttributes = 0xF0000;
// Folders and non-folders.
constexpr DWORD kEnumFlags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;

// The data of a tree item: the parent folder (one reference held), the item's own id and its
// absolute id list.
struct FileMgrFolder {
    // Counted for each record, so the folder object lives as long as any tree item needs it.
    // TVN_DELETEITEM releases it.
    IShellFolder* parent;
    LPITEMIDLIST item;
    // Needed for the icon lookup and as the prefix of the children's absolute lists; the item's
    // own id has meaning only inside its parent.
    LPITEMIDLIST absolute;
};
// The data of a list item: the parent folder (one reference held), the item's id, its attributes.
struct FileMgrItem {
    IShellFolder* parent;
    LPITEMIDLIST item;
    // Only the bits of kItemAttributes are asked for; 0 when the folder could not tell.
    ULONG attributes;
};

// State of the single file manager window. The pane handles are null while no frame is open, and
// the decoder and drag runner survive closing and reopening.
struct FileMgr {
    HINSTANCE instance;
    bool oleInitialized;
    HWND frame, tree, list, view;
    int32_t s;
    int32_t listLeft, listWidth; // the stored list place
    // The closing flag is set in onDestroy and cleared by fileMgrOpen; it keeps selection changes
    // during teardown from refilling the list.
    bool open, closing;
    // Splitter drag.
    int splitter;
    int32_t bar;
    // The client area at the button press, used until the release.
    RECT client;
    // Doubles as the sign of a running splitter drag: moves and releases without it are ignored.
    HDC dragDc;
    FileMgrPanes pressPanes;
    // Preview decoder.
    FileMgrDecodeFn decode;
    FileMgrFreeFn freeDecoded;
    FileMgrDragFn drag;
};
FileMgr gFm;

// ---- Shell helpers ----

// The item's display name in the form asked, in the 260-character buffer; false when none.
bool displayName(IShellFolder* folder, LPCITEMIDLIST item, SHGDNF form, char* out, int size = MAX_PATH)
{
    STRRET name;
    if (FAILED(folder->GetDisplayNameOf(item, form, &name)))
        return false;
    out[0] = 0;
    // The folder chooses the form of the name: an allocated wide string, an offset into the item
    // id or characters inside the structure itself.
    switch (name.uType) {
    case STRRET_WSTR:
        WideCharToMultiByte(CP_ACP, 0, name.pOleStr, -1, out, size, nullptr, nullptr);
        // A name that does not fit may be left without a terminator.
        out[size - 1] = 0;
        // The wide form was allocated for the caller, which must free it.
        CoTaskMemFree(name.pOleStr);
        return true;
    case STRRET_OFFSET:
        lstrcpynA(out, reinterpret_cast<const char*>(item) + name.uOffset, size);
        return true;
    case STRRET_CSTR:
        lstrcpynA(out, name.cStr, size);
        return true;
    default:
        return false;
    }
}

// With SHGFI_PIDL the first argument is an absolute id list and not a path. The result is an index
// into the system image list, or 0 when the lookup fails, as info starts zeroed.
int smallIcon(LPCITEMIDLIST absolute, UINT extra)
{
    SHFILEINFOA info{};
    SHGetFileInfoA(reinterpret_cast<const char*>(absolute), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extra);
    return info.iIcon;
}

// The list returned belongs to the system and must not be destroyed by the controls that use it.
HIMAGELIST systemImageList(UINT size)
{
    SHFILEINFOA info{};
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | size));
}

bool isFolder(IShellFolder* parent, LPCITEMIDLIST item)
{
    // GetAttributesOf reads this as the bits wanted and writes back the bits that hold, so it must
    // be set before the call.
    ULONG attributes = SFGAO_FOLDER;
    return SUCCEEDED(parent->GetAttributesOf(1, &item, &attributes)) && (attributes & SFGAO_FOLDER);
}

// The caller owns the folder returned and must release it.
IShellFolder* bindFolder(IShellFolder* parent, LPCITEMIDLIST item)
{
    IShellFolder* folder = nullptr;
    if (FAILED(parent->BindToObject(item, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))))
        return nullptr;
    return folder;
}

// The absolute id list of a path (through the desktop folder), or null.
LPITEMIDLIST absoluteIdList(IShellFolder* desktop, const char* path)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    LPITEMIDLIST absolute = nullptr;
    if (FAILED(desktop->ParseDisplayName(gFm.frame, nullptr, wide, nullptr, &absolute, nullptr)))
        return nullptr;
    return absolute;
}

// The order of two items of one folder: its CompareIDs, a failure counting as equal.
int compareIds(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    HRESULT result = folder->CompareIDs(0, a, b);
    if (FAILED(result))
        return 0;
    // The order is in the low 16 bits as a signed number: 0xFFFF must become -1, which the cast to
    // short does.
    return static_cast<short>(HRESULT_CODE(result));
}

int CALLBACK compareTreeItems(LPARAM first, LPARAM second, LPARAM)
{
    auto a = reinterpret_cast<FileMgrFolder*>(first), b = reinterpret_cast<FileMgrFolder*>(second);
    // One parent compares both ids, which holds because siblings in the tree were inserted from
    // the same folder.
    return compareIds(a->parent, a->item, b->item);
}

int CALLBACK compareListItems(LPARAM first, LPARAM second, LPARAM)
{
    auto a = reinterpret_cast<FileMgrItem*>(first), b = reinterpret_cast<FileMgrItem*>(second);
    return compareIds(a->parent, a->item, b->item);
}

// Shows two boxes in turn, the failed step and then its result code in hexadecimal.
void failureBox(const char* what, HRESULT result)
{
    char text[32];
    wsprintfA(text, "hr=%lx", static_cast<unsigned long>(result));
    toolkitMessageBox(gFm.frame, what, kTitle, MB_OK);
    toolkitMessageBox(gFm.frame, text, kTitle, MB_OK);
}

// The shell's context menu of the item at the screen point; the command chosen is carried out.
void contextMenu(IShellFolder* parent, LPCITEMIDLIST item, POINT screen)
{
    IContextMenu* menu = nullptr;
    HRESULT result = parent->GetUIObjectOf(gFm.frame, 1, &item, IID_IContextMenu, nullptr,
                                           reinterpret_cast<void**>(&menu));
    if (FAILED(result)) {
        failureBox("GetUIObjectOf failed!!", result);
        return;
    }
    HMENU popup = CreatePopupMenu();
    // Command ids start at 1 so that 0 from TrackPopupMenu can mean that nothing was chosen.
    if (popup && SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_EXPLORE))) {
        int command = int(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                         gFm.frame, nullptr));
        if (command > 0) {
            CMINVOKECOMMANDINFO invoke{};
            invoke.cbSize = sizeof invoke;
            invoke.hwnd = gFm.frame;
            // The shell wants the offset from the first id given to QueryContextMenu: command 1
            // becomes verb 0, command 5 becomes verb 4.
            invoke.lpVerb = MAKEINTRESOURCEA(command - 1);
            invoke.nShow = SW_SHOWNORMAL;
            result = menu->InvokeCommand(&invoke);
            if (FAILED(result))
                failureBox("InvokeCommand failed!!", result);
        }
    }
    if (popup)
        DestroyMenu(popup);
    menu->Release();
}

// Capture and wait cursor while the shell enumerates.
struct WaitCursor {
    WaitCursor()
    {
        SetCapture(gFm.frame);
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    }
    ~WaitCursor()
    {
        ReleaseCapture();
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
};

// ---- Tree ----

FileMgrFolder* treeRecord(HTREEITEM item)
{
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!item || !TreeView_GetItem(gFm.tree, &data))
        return nullptr;
    return reinterpret_cast<FileMgrFolder*>(data.lParam);
}

// Adds the folders directly below one tree item, one level only; deeper levels come when the user
// expands them. A null parentAbsolute means the desktop, whose children's own ids are already
// absolute.
void insertSubFolders(HTREEITEM parentItem, IShellFolder* folder, LPCITEMIDLIST parentAbsolute)
{
    WaitCursor wait;
    IEnumIDList* items = nullptr;
    if (folder->EnumObjects(gFm.frame, kEnumFlags, &items) != S_OK || !items)
        return;
    // The first item goes to the end and each later one behind the item before it, so the tree
    // keeps the enumeration order until it is sorted.
    HTREEITEM previous = TVI_LAST;
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
        ULONG attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
        bool stop = false;
        // The enumeration also yields files; those without SFGAO_FOLDER are passed over.
        if (SUCCEEDED(folder->GetAttributesOf(1, const_cast<LPCITEMIDLIST*>(&item), &attributes)) &&
            (attributes & SFGAO_FOLDER)) {
            auto record = static_cast<FileMgrFolder*>(CoTaskMemAlloc(sizeof(FileMgrFolder)));
            char name[MAX_PATH];
            if (!record) {
                // Lack of memory or a missing name ends the enumeration, but the folders inserted
                // so far stay.
                stop = true;
            } else if (!displayName(folder, item, SHGDN_NORMAL, name)) {
                CoTaskMemFree(record);
                stop = true;
            } else {
                // The caller releases its own reference after this function, so each record takes
                // one for itself.
                folder->AddRef();
                record->parent = folder;
                // The record gets a clone because the enumerated id is freed at the end of each
                // pass.
                record->item = ILClone(item);
                record->absolute = parentAbsolute ? ILCombine(parentAbsolute, item) : ILClone(item);
                TVINSERTSTRUCTA insert{};
                insert.hParent = parentItem;
                insert.hInsertAfter = previous;
                insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
                insert.item.pszText = name;
                // Two lookups, since an open folder can have its own icon; the tree shows the
                // second one while the item is selected.
                insert.item.iImage = smallIcon(record->absolute, 0);
                insert.item.iSelectedImage = smallIcon(record->absolute, SHGFI_OPENICON);
                insert.item.lParam = reinterpret_cast<LPARAM>(record);
                // Claiming a child makes the tree draw the expand button although nothing has been
                // inserted below. TVN_ITEMEXPANDING fills in the real children.
                if (attributes & SFGAO_HASSUBFOLDER) {
                    insert.item.mask |= TVIF_CHILDREN;
                    insert.item.cChildren = 1;
                }
                HTREEITEM inserted = TreeView_InsertItem(gFm.tree, &insert);
                if (inserted)
                    previous = inserted;
            }
        }
        CoTaskMemFree(item);
        if (stop)
            break;
    }
    items->Release();
}

void fillTree()
{
    // Each removal sends TVN_DELETEITEM, whose handler frees the record, so nothing has to be
    // freed here.
    TreeView_DeleteAllItems(gFm.tree);
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return;
    insertSubFolders(TVI_ROOT, desktop, nullptr);
    desktop->Release();
}

void fillList(IShellFolder* folder);

// Answers the tree's notices: a selection fills the list, an expansion loads children, a deletion
// frees the record and a right click opens the shell menu. Both the A and W codes are accepted, as
// the fields read here lie at the same place in either structure.
LRESULT treeNotify(NMHDR* header)
{
    auto view = reinterpret_cast<NMTREEVIEWA*>(header);
    switch (header->code) {
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW: {
        // Destroying the tree can move the selection from item to item, and by then the list
        // handle has been cleared.
        if (gFm.closing)
            return 0;
        auto record = reinterpret_cast<FileMgrFolder*>(view->itemNew.lParam);
        if (!record)
            return 0;
        // The folder object is made only for this fill. The list records take their own
        // references, so it can be released at once.
        if (IShellFolder* folder = bindFolder(record->parent, record->item)) {
            fillList(folder);
            folder->Release();
        }
        return 0;
    }
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
        // Children are loaded on the first expansion only; a second load would insert them all
        // again.
        if (view->itemNew.state & TVIS_EXPANDEDONCE)
            return 0;
        auto record = reinterpret_cast<FileMgrFolder*>(view->itemNew.lParam);
        if (!record)
            return 0;
        if (IShellFolder* folder = bindFolder(record->parent, record->item)) {
            insertSubFolders(view->itemNew.hItem, folder, record->absolute);
            folder->Release();
        }
        // Sorting comes after the insertion and covers just the children of this item.
        TVSORTCB sort{};
        sort.hParent = view->itemNew.hItem;
        sort.lpfnCompare = compareTreeItems;
        TreeView_SortChildrenCB(header->hwndFrom, &sort, FALSE);
        return 0;
    }
    // The one place where tree records are freed. It gives up what insertSubFolders acquired: the
    // folder reference, both id lists and the block itself.
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW: {
        auto record = reinterpret_cast<FileMgrFolder*>(view->itemOld.lParam);
        if (record) {
            record->parent->Release();
            ILFree(record->item);
            ILFree(record->absolute);
            CoTaskMemFree(record);
        }
        return 0;
    }
    case NM_RCLICK: {
        POINT screen;
        GetCursorPos(&screen);
        TVHITTESTINFO hit{};
        // The hit test wants client coordinates, while the menu later needs the screen point, so
        // both are kept.
        hit.pt = screen;
        ScreenToClient(header->hwndFrom, &hit.pt);
        HTREEITEM item = TreeView_HitTest(header->hwndFrom, &hit);
        // The item under the pointer becomes the selection (none on empty space).
        TreeView_SelectItem(header->hwndFrom, item);
        // A click on the icon or the button beside the label selects the item but opens no menu.
        if (item && (hit.flags & TVHT_ONITEMLABEL))
            if (FileMgrFolder* record = treeRecord(item))
                contextMenu(record->parent, record->item, screen);
        // Nonzero tells the tree that the click has been handled, so it does no default
        // processing.
        return 1;
    }
    default:
        return 0;
    }
}

// ---- List ----

FileMgrItem* listRecord(int index)
{
    LVITEMA data{};
    data.mask = LVIF_PARAM;
    data.iItem = index;
    // A negative index is allowed and gives null, so the result of listItemAtPointer can be passed
    // in unchecked.
    if (index < 0 || !ListView_GetItem(gFm.list, &data))
        return nullptr;
    return reinterpret_cast<FileMgrItem*>(data.lParam);
}

// Replaces the list's contents with the items of one folder. Old records are freed through
// LVN_DELETEITEM during the first call. Since one call fills the whole list, its records share the
// same parent folder, which beginDrag and the sort depend on.
void fillList(IShellFolder* folder)
{
    ListView_DeleteAllItems(gFm.list);
    HIMAGELIST smallIcons = systemImageList(SHGFI_SMALLICON), largeIcons = systemImageList(SHGFI_LARGEICON);
    if (!smallIcons || !largeIcons)
        return;
    ListView_SetImageList(gFm.list, smallIcons, LVSIL_SMALL);
    ListView_SetImageList(gFm.list, largeIcons, LVSIL_NORMAL);
    WaitCursor wait;
    IEnumIDList* items = nullptr;
    if (folder->EnumObjects(gFm.frame, kEnumFlags, &items) != S_OK || !items)
        return;
    bool complete = true;
    LPITEMIDLIST item = nullptr;
    while (complete && items->Next(1, &item, nullptr) == S_OK) {
        auto record = static_cast<FileMgrItem*>(CoTaskMemAlloc(sizeof(FileMgrItem)));
        if (record) {
            folder->AddRef();
            record->parent = folder;
            record->item = ILClone(item);
            // Goes in as the bits wanted and comes back as the bits that hold; a failed call
            // leaves it undefined, hence the reset to 0.
            record->attributes = kItemAttributes;
            if (FAILED(folder->GetAttributesOf(1, const_cast<LPCITEMIDLIST*>(&item), &record->attributes)))
                record->attributes = 0;
            LVITEMA insert{};
            insert.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            insert.iItem = ListView_GetItemCount(gFm.list);
            // Text and icon are not looked up now. The list asks for them through LVN_GETDISPINFO
            // when it needs them, which spares a large folder an icon lookup for each file up
            // front.
            insert.pszText = LPSTR_TEXTCALLBACKA;
            insert.cchTextMax = MAX_PATH;
            insert.iImage = I_IMAGECALLBACK;
            insert.lParam = reinterpret_cast<LPARAM>(record);
            // An item that was never inserted gets no LVN_DELETEITEM, so its record is undone by
            // hand and the fill ends.
            if (ListView_InsertItem(gFm.list, &insert) < 0) {
                folder->Release();
                ILFree(record->item);
                CoTaskMemFree(record);
                complete = false;
            }
        } else {
            complete = false;
        }
        CoTaskMemFree(item);
    }
    items->Release();
    // A fill that was cut short stays in enumeration order.
    if (complete)
        ListView_SortItems(gFm.list, compareListItems, 0);
}

// The list item under the pointer (icon, label or state icon), or -1; the pointer in screen
// coordinates.
int listItemAtPointer(HWND list, POINT* screen)
{
    GetCursorPos(screen);
    LVHITTESTINFO hit{};
    hit.pt = *screen;
    ScreenToClient(list, &hit.pt);
    int index = ListView_HitTest(list, &hit);
    // LVHT_ONITEM covers icon, label and state icon; any other place in the list gives -1.
    return index >= 0 && (hit.flags & LVHT_ONITEM) ? index : -1;
}

// Opens the item through its full id list. The record's own id is relative to its folder, so the
// parsing name is turned back into an absolute list by way of the desktop.
void openItem(FileMgrItem* record)
{
    char path[MAX_PATH];
    if (!displayName(record->parent, record->item, SHGDN_FORPARSING, path))
        return;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return;
    if (LPITEMIDLIST absolute = absoluteIdList(desktop, path)) {
        SHELLEXECUTEINFOA execute{};
        execute.cbSize = sizeof execute;
        // Makes the shell act on lpIDList and use the verbs of the item's context menu.
        execute.fMask = SEE_MASK_INVOKEIDLIST;
        execute.hwnd = gFm.frame;
        execute.lpVerb = "Open";
        execute.lpParameters = "";
        execute.lpDirectory = "";
        execute.nShow = SW_SHOWNORMAL;
        execute.lpIDList = absolute;
        ShellExecuteExA(&execute);
        ILFree(absolute);
    }
    desktop->Release();
}

// The runner used while fileMgrSetDragRunner has set none. It blocks until the drag ends.
HRESULT platformDrag(IDataObject* data, IDropSource* source, DWORD effects, DWORD* effect)
{
    return DoDragDrop(data, source, effects, effect);
}

// Starts an OLE drag of the selected items. A first pass counts them to size the id array and a
// second one collects the ids.
void beginDrag(HWND list)
{
    int count = ListView_GetItemCount(list), selected = 0;
    for (int i = 0; i < count; i++)
        if (ListView_GetItemState(list, i, LVIS_SELECTED | LVIS_DROPHILITED))
            selected++;
    traceMessage(0, kTraceLeft, "num item:%d,selted:%d", count, selected);
    if (selected < 1)
        return;
    auto ids = static_cast<LPCITEMIDLIST*>(CoTaskMemAlloc(sizeof(LPCITEMIDLIST) * size_t(selected)));
    if (!ids)
        return;
    IShellFolder* folder = nullptr;
    int n = 0;
    for (int i = 0; i < count && n < selected; i++) {
        if (!ListView_GetItemState(list, i, LVIS_SELECTED | LVIS_DROPHILITED))
            continue;
        if (FileMgrItem* record = listRecord(i)) {
            // Overwritten on each pass without harm, because the list's items come from one
            // folder.
            folder = record->parent;
            // The ids are borrowed from the records, so afterwards only the array is freed.
            ids[n++] = record->item;
        }
    }
    IDataObject* data = nullptr;
    // Folder is null when no record was found, and then no drag starts.
    if (folder &&
        SUCCEEDED(folder->GetUIObjectOf(gFm.frame, UINT(n), ids, IID_IDataObject, nullptr,
                                        reinterpret_cast<void**>(&data))) &&
        data) {
        // Arrives with one reference, which is given up after the drag has returned.
        IDropSource* source = dropSourceNew();
        DWORD effect = 0;
        (gFm.drag ? gFm.drag : platformDrag)(data, source,
                                             DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        data->Release();
        source->Release();
    }
    CoTaskMemFree(ids);
}

// The text and image the list asks for; `text` and `size` are the item's buffer.
void listDisplayInfo(LVITEMA* item, char* text, int size)
{
    auto record = reinterpret_cast<FileMgrItem*>(item->lParam);
    if (!record)
        return;
    if (item->mask & LVIF_IMAGE) {
        FileMgrFolder* folder = treeRecord(TreeView_GetSelection(gFm.tree));
        // The icon lookup needs an absolute list, built from the folder selected in the tree and
        // the item's id. Without a selection the item's id is used alone.
        LPITEMIDLIST absolute = folder ? ILCombine(folder->absolute, record->item) : ILClone(record->item);
        item->iImage = smallIcon(absolute, 0);
        ILFree(absolute);
        // Overlay image 2 of the system list is the shell's link arrow. LVIF_STATE must be added
        // to the mask or the list would ignore the state.
        if (record->attributes & SFGAO_LINK) {
            item->mask |= LVIF_STATE;
            item->state = INDEXTOOVERLAYMASK(2);
            item->stateMask = LVIS_OVERLAYMASK;
        }
    }
    if ((item->mask & LVIF_TEXT) && text && size > 0)
        displayName(record->parent, record->item, SHGDN_NORMAL, text, size < MAX_PATH ? size : MAX_PATH);
}

LRESULT listNotify(NMHDR* header)
{
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto info = reinterpret_cast<NMLVDISPINFOA*>(header);
        listDisplayInfo(&info->item, info->item.pszText, info->item.cchTextMax);
        return 0;
    }
    case LVN_GETDISPINFOW: {
        // The same answer for a list that asks in wide characters.
        auto info = reinterpret_cast<NMLVDISPINFOW*>(header);
        char text[MAX_PATH] = "";
        // A narrow item carries the request through listDisplayInfo. Mask, image and state are
        // then copied back, and the text is widened into the list's own buffer.
        LVITEMA item{};
        item.mask = info->item.mask;
        item.lParam = info->item.lParam;
        listDisplayInfo(&item, text, MAX_PATH);
        info->item.mask = item.mask;
        info->item.iImage = item.iImage;
        info->item.state = item.state;
        info->item.stateMask = item.stateMask;
        if ((item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0)
            MultiByteToWideChar(CP_ACP, 0, text, -1, info->item.pszText, info->item.cchTextMax);
        return 0;
    }
    case LVN_BEGINDRAG:
    // Left and right drags share one path; CDropSource accepts either button.
    case LVN_BEGINRDRAG:
        beginDrag(header->hwndFrom);
        return 0;
    // Frees what fillList acquired for the item. It runs for a refill as well as for the
    // destruction of the list.
    case LVN_DELETEITEM: {
        auto record = reinterpret_cast<FileMgrItem*>(reinterpret_cast<NMLISTVIEW*>(header)->lParam);
        if (record) {
            record->parent->Release();
            ILFree(record->item);
            CoTaskMemFree(record);
        }
        return 0;
    }
    case LVN_ITEMCHANGED: {
        auto change = reinterpret_cast<NMLISTVIEW*>(header);
        // Only the step from unselected to selected counts. Focus changes, a lost selection and
        // repeated notices for a selected item would otherwise reload the preview.
        if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
            (change->uOldState & LVIS_SELECTED))
            return 0;
        auto record = reinterpret_cast<FileMgrItem*>(change->lParam);
        char path[MAX_PATH];
        if (record && !isFolder(record->parent, record->item) &&
            displayName(record->parent, record->item, SHGDN_FORPARSING, path)) {
            traceMessage(0, kTraceRight, "item:%s", path);
            // Setting the view's text is the request to show the file: viewSetText loads it.
            // Selecting a folder leaves the last preview in place.
            SetWindowTextA(gFm.view, path);
        }
        return 0;
    }
    case NM_RCLICK:
    case NM_DBLCLK: {
        POINT screen;
        // The pointer is hit tested anew, so a click on empty space gives index -1 and a null
        // record.
        FileMgrItem* record = listRecord(listItemAtPointer(header->hwndFrom, &screen));
        if (!record)
            return 0;
        if (header->code == NM_RCLICK)
            contextMenu(record->parent, record->item, screen);
        else if (isFolder(record->parent, record->item))
            toolkitMessageBox(gFm.frame, "Clicked on folder", kTitle, MB_OK);
        else
            openItem(record);
        return header->code == NM_RCLICK ? 1 : 0;
    }
    default:
        return 0;
    }
}

// ---- Frame ----

FileMgrPanes currentPanes()
{
    FileMgrPanes panes{};
    RECT r;
    if (gFm.tree) {
        GetWindowRect(gFm.tree, &r);
        // A null source window means screen coordinates, and the count of 2 converts both corners
        // of the rectangle.
        MapWindowPoints(nullptr, gFm.frame, reinterpret_cast<POINT*>(&r), 2);
        // The tree starts at x 0 of the frame, so its right edge is also its width.
        panes.treeWidth = r.right;
    }
    if (gFm.list) {
        GetWindowRect(gFm.list, &r);
        MapWindowPoints(nullptr, gFm.frame, reinterpret_cast<POINT*>(&r), 2);
        panes.listLeft = r.left;
        panes.listWidth = r.right - r.left;
    }
    if (gFm.view) {
        GetWindowRect(gFm.view, &r);
        MapWindowPoints(nullptr, gFm.frame, reinterpret_cast<POINT*>(&r), 2);
        panes.viewLeft = r.left;
        panes.viewWidth = r.right - r.left;
    }
    return panes;
}

// The space left between the panes belongs to the frame itself, which is how presses on a splitter
// reach onButtonDown.
void placePanes(const FileMgrPanes& panes, int32_t height)
{
    if (gFm.tree)
        MoveWindow(gFm.tree, 0, 0, panes.treeWidth, height, TRUE);
    if (gFm.list)
        MoveWindow(gFm.list, panes.listLeft, 0, panes.listWidth, height, TRUE);
    if (gFm.view)
        MoveWindow(gFm.view, panes.viewLeft, 0, panes.viewWidth, height, TRUE);
}

LRESULT onCreate(HWND frame, UINT, WPARAM, LPARAM)
{
    // Set here because this runs inside CreateWindowExA, before fileMgrOpen has the handle, and
    // the helpers already need the frame.
    gFm.frame = frame;
    gFm.s = fileMgrSplitter(GetSystemMetrics(SM_CXEDGE));
    RECT client;
    GetClientRect(frame, &client);
    FileMgrPanes panes = fileMgrCreatePanes(client.right, gFm.listLeft, gFm.listWidth, gFm.s);
    gFm.tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                   TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                               0, 0, panes.treeWidth, client.bottom, frame,
                               reinterpret_cast<HMENU>(INT_PTR(kFileMgrTreeId)), gFm.instance, nullptr);
    if (gFm.tree)
        TreeView_SetImageList(gFm.tree, systemImageList(SHGFI_SMALLICON), TVSIL_NORMAL);
    // LVS_SHAREIMAGELISTS keeps the list from destroying the system image lists that fillList
    // gives it.
    gFm.list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_EDITLABELS | LVS_AUTOARRANGE |
                                   LVS_SHAREIMAGELISTS | LVS_LIST,
                               0, 0, client.right, client.bottom, frame,
                               reinterpret_cast<HMENU>(INT_PTR(kFileMgrListId)), gFm.instance, nullptr);
    if (!gFm.tree || !gFm.list) {
        // Posted and not carried out here, so that creation can finish before the frame is
        // destroyed.
        PostMessageA(frame, WM_COMMAND, kFileMgrClose, 0);
        return 0;
    }
    // A view that cannot be made is no failure: the layout calls are told whether it exists and
    // the other panes work without it.
    gFm.view =
        CreateWindowExA(WS_EX_CLIENTEDGE, gFileMgrViewWindowClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER,
                        panes.viewLeft, 0, panes.viewWidth, client.bottom, frame,
                        reinterpret_cast<HMENU>(INT_PTR(kFileMgrViewId)), gFm.instance, nullptr);
    // Posted so that the frame can appear before the shell's enumeration, which may take a while.
    PostMessageA(frame, WM_COMMAND, kFileMgrFillTree, 0);
    return 0;
}

LRESULT onSize(HWND, UINT, WPARAM, LPARAM lParam)
{
    int32_t width = LOWORD(lParam), height = HIWORD(lParam);
    // The new layout is worked out from the panes' present places, so a splitter position chosen
    // by the user carries over into it.
    FileMgrPanes panes =
        fileMgrResizePanes(currentPanes(), width, gFm.s, gFm.tree != nullptr, gFm.view != nullptr);
    placePanes(panes, height);
    return 0;
}

// Inverting the same strip twice restores its pixels, so the bar is erased by a second call. This
// works only if gFm.bar has not changed between the two.
void invertBar()
{
    PatBlt(gFm.dragDc, gFm.bar, 0, gFm.s, gFm.client.bottom, DSTINVERT);
}

int32_t barPosition(LPARAM lParam)
{
    // The x is read as signed, since the captured pointer may be left of the frame.
    return fileMgrSplitterPosition(gFm.pressPanes, gFm.splitter, static_cast<short>(LOWORD(lParam)),
                                   gFm.client.right, gFm.s, gFm.view != nullptr);
}

LRESULT onButtonDown(HWND frame, UINT, WPARAM, LPARAM lParam)
{
    SetCapture(frame);
    GetClientRect(frame, &gFm.client);
    // Positions during the drag are computed from this snapshot, as the panes themselves do not
    // move until the release.
    gFm.pressPanes = currentPanes();
    gFm.splitter = fileMgrSplitterAt(gFm.pressPanes, static_cast<short>(LOWORD(lParam)), gFm.view != nullptr);
    gFm.bar = barPosition(lParam);
    // A device context left from a drag that never saw its release is given back before a new one
    // is taken.
    if (gFm.dragDc)
        ReleaseDC(frame, gFm.dragDc);
    gFm.dragDc = GetDC(frame);
    invertBar();
    return 0;
}

LRESULT onMouseMove(HWND, UINT, WPARAM, LPARAM lParam)
{
    if (!gFm.dragDc)
        return 0;
    // Erase at the old place, move, draw at the new one. Any other order leaves inverted strips
    // behind.
    invertBar();
    gFm.bar = barPosition(lParam);
    invertBar();
    return 0;
}

LRESULT onButtonUp(HWND frame, UINT, WPARAM, LPARAM lParam)
{
    if (!gFm.dragDc)
        return 0;
    // The bar must be erased before the panes move, while the pixels below it are still the ones
    // it inverted.
    invertBar();
    gFm.bar = barPosition(lParam);
    ReleaseDC(frame, gFm.dragDc);
    gFm.dragDc = nullptr;
    ReleaseCapture();
    FileMgrPanes panes = fileMgrSplitterRelease(gFm.pressPanes, gFm.splitter, gFm.bar, gFm.client.right,
                                                gFm.s, gFm.view != nullptr);
    placePanes(panes, gFm.client.bottom);
    return 0;
}

// Saves the layout and resets the state. WM_DESTROY reaches the frame before its children are
// destroyed, so the panes can still be measured.
LRESULT onDestroy(HWND frame, UINT, WPARAM, LPARAM)
{
    if (gFm.view)
        SetWindowTextA(gFm.view, "");
    RECT r;
    GetWindowRect(frame, &r);
    FileMgrPanes panes = currentPanes();
    FileMgrSettings settings = {r.left,           r.top,          r.right - r.left,
                                r.bottom - r.top, panes.listLeft, panes.listWidth};
    char text[96];
    fileMgrFormatSettings(settings, text, sizeof text);
    WritePrivateProfileStringA(kSection, kSettingsKey, text, toolkitIniPath());
    if (gFm.dragDc) {
        ReleaseDC(frame, gFm.dragDc);
        gFm.dragDc = nullptr;
    }
    // Set before the children go, because the tree still sends notices while it is being
    // destroyed.
    gFm.closing = true;
    gFm.open = false;
    gFm.frame = gFm.tree = gFm.list = gFm.view = nullptr;
    return 0;
}

LRESULT onNotify(HWND, UINT, WPARAM, LPARAM lParam)
{
    auto header = reinterpret_cast<NMHDR*>(lParam);
    // Told apart by control id and not by handle: the deletion notices that free the records
    // arrive after onDestroy has cleared the handles.
    if (header->idFrom == UINT_PTR(kFileMgrTreeId))
        return treeNotify(header);
    if (header->idFrom == UINT_PTR(kFileMgrListId))
        return listNotify(header);
    return 0;
}

LRESULT onClose(HWND frame, WORD, WORD, LPARAM)
{
    DestroyWindow(frame);
    return 0;
}

LRESULT onFillTree(HWND, WORD, WORD, LPARAM)
{
    if (gFm.tree)
        fillTree();
    return 0;
}

LRESULT onViewMode(HWND, WORD id, WORD, LPARAM)
{
    DWORD mode = id == kFileMgrLargeIcons ? LVS_ICON : id == kFileMgrSmallIcons ? LVS_SMALLICON : LVS_LIST;
    LONG style = GetWindowLongA(gFm.list, GWL_STYLE);
    // The style is written only when the mode differs, and just the type bits are replaced.
    if (DWORD(style & LVS_TYPEMASK) != mode)
        SetWindowLongA(gFm.list, GWL_STYLE, LONG((style & ~LVS_TYPEMASK) | mode));
    return 0;
}

const CmdEntry kCommands[] = {
    {kFileMgrClose, onClose},         {kFileMgrFillTree, onFillTree}, {kFileMgrLargeIcons, onViewMode},
    {kFileMgrSmallIcons, onViewMode}, {kFileMgrListView, onViewMode},
};
const CmdTable kCommandTable = {int(sizeof kCommands / sizeof kCommands[0]), kCommands, kKindWindow};

LRESULT onCommand(HWND frame, UINT, WPARAM wParam, LPARAM lParam)
{
    return cmdDispatch(&kCommandTable, frame, wParam, lParam);
}

// With kKeepOwnerActive the frame and its owner keep active captions. Deactivation is answered
// without drawing, and activation is passed on to the owner first.
LRESULT onNcActivate(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!(GetWindowLongA(frame, GWL_STYLE) & kKeepOwnerActive))
        return DefWindowProcA(frame, message, wParam, lParam);
    if (!wParam)
        return 1; // keeps looking active
    if (HWND owner = GetWindow(frame, GW_OWNER))
        SendMessageA(owner, WM_NCACTIVATE, TRUE, 0);
    return DefWindowProcA(frame, message, TRUE, lParam);
}

LRESULT onNcCreate(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // The owner's caption is set to active while the frame is still being created, before any
    // activation message.
    if ((create->style & kKeepOwnerActive) && create->hwndParent)
        SendMessageA(create->hwndParent, WM_NCACTIVATE, TRUE, 0);
    return DefWindowProcA(frame, message, wParam, lParam);
}

const MsgEntry kFrameMessages[] = {
    {WM_CREATE, onCreate},          {WM_SIZE, onSize},           {WM_DESTROY, onDestroy},
    {WM_LBUTTONDOWN, onButtonDown}, {WM_MOUSEMOVE, onMouseMove}, {WM_LBUTTONUP, onButtonUp},
    {WM_NOTIFY, onNotify},          {WM_COMMAND, onCommand},     {WM_NCACTIVATE, onNcActivate},
    {WM_NCCREATE, onNcCreate},
};
const MsgTable kFrameTable = {int(sizeof kFrameMessages / sizeof kFrameMessages[0]), kFrameMessages,
                              kKindWindow};

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kFrameTable, window, message, wParam, lParam);
}

// ---- Preview ----

KitImage* viewImage(HWND view)
{
    return reinterpret_cast<KitImage*>(GetWindowLongPtrA(view, GWLP_USERDATA));
}

// Loads the file through the decoder into the image; false when it cannot.
bool decodeInto(KitImage* image, const char* path)
{
    if (!gFm.decode)
        return false;
    LoadedImage* decoded = gFm.decode(path);
    if (!decoded)
        return false;
    int32_t bits = decoded->bitsPerPixel;
    // Up to 8 bits a pixel takes one byte, above that three, with no padding of rows: a width of
    // 101 gives 101 or 303 bytes.
    int32_t stride = bits <= 8 ? decoded->width : 3 * decoded->width;
    imageKitImageSetPixels(image, static_cast<const uint8_t*>(decoded->data), decoded->width, stride,
                           decoded->height, bits, bits <= 8 ? decoded->palette : nullptr);
    // The decoder hands over ownership. Without a free function the result must be a block that
    // std::free can take.
    if (gFm.freeDecoded)
        gFm.freeDecoded(decoded);
    else
        std::free(decoded);
    return true;
}

LRESULT viewSetText(HWND view, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The default handling comes first, so the window's text is the path just as for any other
    // window.
    LRESULT result = DefWindowProcA(view, message, wParam, lParam);
    KitImage* image = viewImage(view);
    // Cleared before the path is looked at, so an empty path or a file that fails to load leaves
    // an empty view and not the old picture.
    if (image)
        imageKitImageClear(image);
    InvalidateRect(view, nullptr, TRUE);
    const char* path = reinterpret_cast<const char*>(lParam);
    RECT client;
    GetClientRect(view, &client);
    // A view of 16 pixels or less loads nothing.
    if (!path || !*path || client.right <= 16)
        return result;
    if (!image) {
        image = imageKitImageNew();
        if (!image)
            return result;
        SetWindowLongPtrA(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(image));
    }
    // The image kit tries first; only when it reports failure is the installed decoder asked.
    if (imageKitImageLoad(image, path) != 0)
        decodeInto(image, path);
    InvalidateRect(view, nullptr, FALSE);
    return result;
}

LRESULT viewPaint(HWND view, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(view, &paint);
    RECT client;
    GetClientRect(view, &client);
    HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    KitImage* image = viewImage(view);
    int32_t w = 0, h = 0, bits = 0;
    if (image && imageKitImageSize(image, &w, &h, &bits) == 0 && w > 0 && h > 0 && client.right > 0 &&
        client.bottom > 0) {
        FileMgrRect fit = fileMgrFitImage(w, h, client.right, client.bottom);
        RECT source = {0, 0, w, h}, target = {fit.left, fit.top, fit.right, fit.bottom};
        imageKitImagePaint(image, dc, &source, &target);
        // Taking the picture out of the clip region lets the grey fill cover only the
        // surroundings, which avoids painting the picture's area twice.
        ExcludeClipRect(dc, target.left, target.top, target.right, target.bottom);
    }
    FillRect(dc, &client, grey);
    EndPaint(view, &paint);
    return 0;
}

LRESULT viewSize(HWND view, UINT, WPARAM, LPARAM)
{
    // The picture is fitted to the client area, so a new size changes all of it and the whole view
    // must be redrawn.
    InvalidateRect(view, nullptr, TRUE);
    return 0;
}

LRESULT viewDestroy(HWND view, UINT, WPARAM, LPARAM)
{
    if (KitImage* image = viewImage(view))
        imageKitImageFree(image);
    SetWindowLongPtrA(view, GWLP_USERDATA, 0);
    return 0;
}

const MsgEntry kViewMessages[] = {
    {WM_PAINT, viewPaint},
    {WM_SETTEXT, viewSetText},
    {WM_SIZE, viewSize},
    {WM_DESTROY, viewDestroy},
};
const MsgTable kViewTable = {int(sizeof kViewMessages / sizeof kViewMessages[0]), kViewMessages, kKindWindow};

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kViewTable, window, message, wParam, lParam);
}

} // namespace

int fileMgrRegister(HINSTANCE instance)
{
    gFm.instance = instance;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    // Must run before a frame is opened, since onCreate uses the tree and list view classes.
    InitCommonControlsEx(&controls);
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.style = CS_GLOBALCLASS;
    c.lpfnWndProc = frameProc;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(instance, MAKEINTRESOURCEA(kTkCursorFrame));
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    c.lpszClassName = gFileMgrWindowClass;
    if (!RegisterClassExA(&c)) {
        // Second try with the older structure, carrying the same values; only if this fails too is
        // 1 returned, and then OLE is not started.
        WNDCLASSA plain{};
        plain.style = c.style;
        plain.lpfnWndProc = c.lpfnWndProc;
        plain.hInstance = c.hInstance;
        plain.hCursor = c.hCursor;
        plain.hbrBackground = c.hbrBackground;
        plain.lpszClassName = c.lpszClassName;
        if (!RegisterClassA(&plain))
            return 1;
    }
    gFm.oleInitialized = OleInitialize(nullptr) == S_OK;
    return 0;
}

int fileMgrUnregister(HINSTANCE instance)
{
    // The frame goes first: a class cannot be unregistered while a window of it exists, and the
    // shell objects held by the records should be released before OLE is shut down.
    if (gFm.frame)
        DestroyWindow(gFm.frame);
    if (gFm.oleInitialized)
        OleUninitialize();
    gFm.oleInitialized = false;
    UnregisterClassA(gFileMgrWindowClass, instance);
    return 0;
}

int fileMgrOpen(HWND owner, int x, int y, int width, int height)
{
    // One frame at a time. A second call succeeds without touching the open one.
    if (gFm.open)
        return 0;
    // Set before the window is created, because onCreate reads both. They stay 0 when the caller
    // gives a size.
    gFm.listLeft = gFm.listWidth = 0;
    // The stored place is used only when the caller leaves width or height at 0, and then the
    // caller's x and y are replaced as well.
    if (width == 0 || height == 0) {
        char text[256] = "";
        GetPrivateProfileStringA(kSection, kSettingsKey, "", text, sizeof text, toolkitIniPath());
        FileMgrSettings settings{};
        // 0 means the text could be read; otherwise the frame opens at 100, 100 with 640 by 480
        // pixels.
        int read = fileMgrParseSettings(text, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                        &settings);
        gFm.listLeft = settings.listLeft;
        gFm.listWidth = settings.listWidth;
        if (read == 0) {
            x = settings.x;
            y = settings.y;
            width = settings.width;
            height = settings.height;
        } else {
            x = 100;
            y = 100;
            width = 640;
            height = 480;
        }
    }
    gFm.closing = false;
    HWND frame = CreateWindowExA(WS_EX_TOOLWINDOW, gFileMgrWindowClass, kTitle,
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | kKeepOwnerActive, x, y, width, height,
                                 owner, nullptr, gFm.instance, nullptr);
    if (!frame)
        return 1;
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    // A frame whose panes failed has closed itself already when its posted close ran; until then it
    // is the open one.
    gFm.frame = frame;
    gFm.open = true;
    return 0;
}

// Operation 0 closes the frame, 1 tells whether there is one and 2 draws its caption active or
// inactive by the argument. Others do nothing and return 0.
int fileMgrControl(int operation, int argument)
{
    switch (operation) {
    case 0:
        if (gFm.frame)
            DestroyWindow(gFm.frame);
        return 0;
    case 1:
        return gFm.frame ? 1 : 0;
    case 2:
        if (gFm.frame) {
            LONG style = GetWindowLongA(gFm.frame, GWL_STYLE);
            // With the bit set, onNcActivate would refuse to draw the caption inactive. It is
            // taken out for this one message and the old style is put back after it.
            SetWindowLongA(gFm.frame, GWL_STYLE, style & ~LONG(kKeepOwnerActive));
            SendMessageA(gFm.frame, WM_NCACTIVATE, argument ? TRUE : FALSE, 0);
            SetWindowLongA(gFm.frame, GWL_STYLE, style);
        }
        return 0;
    default:
        return 0;
    }
}

HWND fileMgrWindow()
{
    return gFm.frame;
}

// Fills the list directly, without moving the tree's selection. 0 when the path led to a folder,
// else 1.
int fileMgrListFolder(const char* path)
{
    if (!gFm.list)
        return 1;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return 1;
    LPITEMIDLIST absolute = absoluteIdList(desktop, path);
    IShellFolder* folder = absolute ? bindFolder(desktop, absolute) : nullptr;
    if (folder) {
        fillList(folder);
        folder->Release();
    }
    ILFree(absolute);
    desktop->Release();
    // After its release the pointer is only tested for null and no longer used.
    return folder ? 0 : 1;
}

// A null load switches the fallback off, and with a null free the results go to std::free.
void fileMgrViewSetDecoder(FileMgrDecodeFn load, FileMgrFreeFn free)
{
    gFm.decode = load;
    gFm.freeDecoded = free;
}

int fileMgrViewRegister(HINSTANCE instance)
{
    WNDCLASSA c{};
    c.style = CS_GLOBALCLASS;
    c.lpfnWndProc = viewProc;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    c.lpszClassName = gFileMgrViewWindowClass;
    return RegisterClassA(&c) ? 0 : 1;
}

int fileMgrViewUnregister(HINSTANCE instance)
{
    UnregisterClassA(gFileMgrViewWindowClass, instance);
    return 0;
}

IDropSource* dropSourceNew()
{
    // The caller takes over the one reference the object starts with.
    return new CDropSource();
}

// Returns the runner replaced, so a caller can put it back. Null brings back the platform's own
// drag loop.
FileMgrDragFn fileMgrSetDragRunner(FileMgrDragFn runner)
{
    FileMgrDragFn previous = gFm.drag;
    gFm.drag = runner;
    return previous;
}
