// Library managers: panels, their library files and entries, imports, cut buffer, preview, and the
// toolkit's resource file library.
#include "library/toolkit/win32/libmgr.h"

#include "engine/records/fileutil.h"
#include "imaging/win32/bmpwin.h"
#include "library/fontimport.h"
#include "library/libcurrent.h"
#include "library/libfile.h"
#include "library/libitem.h"
#include "library/libpreview.h"
#include "library/libreader.h"
#include "library/toolkit/libnames.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/dragdrop.h"
#include "library/toolkit/win32/itembrowser.h"
#include "library/toolkit/win32/liblists.h"
#include "library/toolkit/win32/libmgrkinds.h"
#include "library/toolkit/win32/stitchbrowser.h"
#include "library/toolkit/win32/tkprompt.h"
#include "library/toolkit/win32/toolkitres.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// libMgrStartup registers the preview class under this name and onPreviewQuery hands the same name
// to the panel, so both have to use this one constant.
const char jLibMgrViewWindowClass[] = "jLibMgrViewWindowClass";

namespace
{

// What differs between the kinds when a manager is made: the class name that kindOf matches, the
// file extension copied into the manager, and the script template its panel menu is instantiated
// from.
struct KindInfo {
    const char* className;
    const char* extension;
    const char* templateName;
};
// The index is the kind number stored in LibMgr::kind. Row 0 stays empty because kindOf returns 0
// for an unknown class name. A new row also needs the upper bound of the loop in kindOf raised.
const KindInfo kKinds[] = {
    {nullptr, nullptr, nullptr},
    {"libmgr_object", ".qol", "LibraryManager"},
    {"libmgr_motif", ".qml", "LibraryManager"},
    {"libmgr_pattern", ".qpl", "LibraryManager"},
    {"libmgr_emblem", ".qjl", "LibraryManager"},
    {"libmgr_font", ".qfl", "FontManager"},
};

// Slots are counted from 1 and character codes from 0, so code c lives in slot c + 1: code 65
// ("A") is slot 66. The import, the entry code and the list range below depend on this.
const int kFontSlots = 256;
// The font list shows the slots of codes 33 to 126.
const int kFontListFirst = 34, kFontListEnd = 128;
const int kStatusDescriptionWidth = 340;
const DWORD kPreviewStyle = 0x54800000, kPreviewExStyle = 0x20201;

HINSTANCE gInstance;      // the toolkit resource library: preview cursor, property menu
HINSTANCE gClassInstance; // the instance the preview class was registered for
bool gBrowserClass;       // the item browser's class registered by libMgrStartupWithBrowsers
char gIniPath[512];
char gToolkitFolder[kFilePathMax];
Script* gScript;
// The registered managers. A manager is added in libMgrCreate and taken out in freeRecord;
// messages find their manager by searching here, so a record must leave this list before its
// memory is freed.
std::vector<LibMgr*> gManagers;

// The resource file library, mapped read-only, and its reader.
struct Resources {
    // Set on the first attempt, successful or not, so a missing or unreadable library is not
    // looked for again with each script. closeResources clears it.
    bool tried;
    // CreateFileA reports failure with this value and not with null, so closeResources can tell an
    // unopened file from an open one.
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping;
    const uint8_t* view;
    size_t size;
    LibReader* reader;
};
Resources gResources;

// The drag record of an entry dragged out of a list (one drag at a time).
DragRecord gDrag;

bool isLive(const LibMgr* manager)
{
    return manager && manager->self == manager &&
           std::find(gManagers.begin(), gManagers.end(), manager) != gManagers.end();
}

// The back pointer is set in makeCurrent. Functions that are handed just a library, such as
// libMgrStoreItem and libMgrSelectedEntry, reach the panel, the kind and the list through it.
LibMgr* ownerOf(const LibFile* lib)
{
    LibMgr* manager = lib ? static_cast<LibMgr*>(lib->manager) : nullptr;
    return isLive(manager) ? manager : nullptr;
}

// Null while the panel is closed or when its template has no such control, so callers test the
// result before they rely on the control.
HWND control(const LibMgr* manager, int id)
{
    return manager->panel ? GetDlgItem(manager->panel, id) : nullptr;
}

// The folder part of a path, with its last separator.
std::string folderOf(const char* path)
{
    std::string text = path ? path : "";
    size_t cut = text.find_last_of("\\/:");
    // The separator is kept so that a file name can be appended directly: "C:\tk\tk.ini" gives
    // "C:\tk\", and a bare "tk.ini" gives an empty folder.
    return cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
}

// Part 0 of the status bar shows the description of an entry, part 1 the number of listed names.
void setStatus(LibMgr* manager, int part, const char* text)
{
    if (manager->statusBar)
        SendMessageA(manager->statusBar, SB_SETTEXTA, WPARAM(part), reinterpret_cast<LPARAM>(text));
}

void showCount(LibMgr* manager)
{
    HWND list = control(manager, kLibMgrList);
    char text[16];
    std::snprintf(text, sizeof text, "%d", list ? int(SendMessageA(list, LB_GETCOUNT, 0, 0)) : 0);
    setStatus(manager, 1, text);
}

void redrawPreview(LibMgr* manager)
{
    // Invalidating is enough: paintPreview looks up the selected entry again when the paint
    // message arrives, so no entry pointer is kept in between.
    if (HWND preview = control(manager, kLibMgrPreview))
        InvalidateRect(preview, nullptr, TRUE);
}

// The list's selection change, as the list box itself would report it.
void notifySelection(LibMgr* manager)
{
    // LB_SETCURSEL sends no LBN_SELCHANGE, so code that moves the selection calls this afterwards.
    // The message runs through the panel to onList and followSelection before SendMessageA
    // returns, which updates the protect button and the preview.
    if (HWND list = control(manager, kLibMgrList))
        SendMessageA(manager->panel, WM_COMMAND, MAKEWPARAM(kLibMgrList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
}

// Selects the list string equal to the name (any case); the position, or -1.
int selectName(LibMgr* manager, const char* name)
{
    HWND list = control(manager, kLibMgrList);
    if (!list || !name || !*name)
        return -1;
    // Starting at -1 searches the whole list from its first string.
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name));
    if (at == LB_ERR)
        return -1;
    SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    return int(at);
}

// Selects the list position, or the last one when it is past the end.
void selectPosition(LibMgr* manager, int position)
{
    HWND list = control(manager, kLibMgrList);
    if (!list)
        return;
    int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    // After a deletion the same position holds the next entry. With five strings and the last one
    // (position 4) deleted, four remain and min(4, 3) selects position 3.
    if (count > 0)
        SendMessageA(list, LB_SETCURSEL, WPARAM(std::min(position, count - 1)), 0);
}

std::string selectedString(const LibMgr* manager)
{
    HWND list = control(manager, kLibMgrList);
    if (!list)
        return std::string();
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    LRESULT length = at == LB_ERR ? LB_ERR : SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0);
    if (length == LB_ERR || length < 0)
        return std::string();
    std::string text(size_t(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string comboText(const LibMgr* manager)
{
    char text[kFilePathMax] = "";
    if (HWND combo = control(manager, kLibMgrCombo))
        GetWindowTextA(combo, text, sizeof text);
    return text;
}

bool isReadOnly(LibFile* lib, const LibEntry* entry)
{
    // Bit 0 of the entry protects that entry alone, bit 0 of the library flags protects the whole
    // library; either one is enough.
    return (entry->protection & 1) || (libGetFlags(lib) & 1);
}

// Draws the thumbnail centred in the rectangle; false when there is none.
bool drawThumbnail(HWND window, HDC dc, const RECT& r, LibThumb* thumb)
{
    if (!thumb)
        return false;
    // Half of the space left over goes to each side: a thumbnail 40 wide in a rectangle 100 wide
    // starts 30 from its left edge.
    int x = r.left + (r.right - r.left - thumb->width) / 2;
    int y = r.top + (r.bottom - r.top - thumb->height) / 2;
    dibBlit(window, dc, x, y, thumb->pixels, thumb->width, thumb->height, 0, 0, thumb->width, thumb->height,
            thumb->bitsPerPixel, thumb->palette);
    return true;
}

// ---- Libraries ----

void closeCurrent(LibMgr* manager)
{
    if (!manager->library)
        return;
    libClose(manager->library);
    // Cleared at once because the library pointer is also the test for whether a library is open,
    // here and in libMgrCurrentLibrary.
    manager->library = nullptr;
}

// Labels a new library with the class name and gives a font library its 256 named slots.
void prepareNew(LibMgr* manager, LibFile* lib)
{
    libSetLabel(lib, manager->className);
    if (manager->kind != kLibMgrFont)
        return;
    char name[kLibNameBytes];
    // The slots are added in code order, which is what puts code c into slot c + 1. A failed
    // addition ends the loop, since going on would put later codes into wrong slots. The entries
    // start with no data, and no list box is passed because makeCurrent fills the list afterwards.
    for (int code = 0; code < kFontSlots; ++code) {
        libMgrFontSlotName(code, name);
        if (!libAddNamed(lib, nullptr, name, 0))
            break;
    }
}

bool fileExists(const std::string& path)
{
    // A folder of that name counts as well, so no library is created over it.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string libraryPath(const LibMgr* manager, const char* name)
{
    char buffer[kFilePathMax];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    return libPathCompose(buffer, manager->extension, manager->folder) ? buffer : std::string();
}

void addToCombo(LibMgr* manager, const char* name)
{
    HWND combo = control(manager, kLibMgrCombo);
    // The search ignores case, so a library typed in another case than its file name does not
    // appear twice.
    if (combo &&
        SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name)) == CB_ERR)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

// Makes the library the manager's current one: owner, browser, combo box and entry list.
void makeCurrent(LibMgr* manager, LibFile* lib, const char* name)
{
    // libMgrOpenNamed passes the library that is already current when its name is chosen again.
    // Closing it here would leave the rest of this function working on a closed library.
    if (manager->library != lib)
        closeCurrent(manager);
    manager->library = lib;
    lib->manager = manager;
    if (manager->browser)
        libItemBrowserSetLibrary(manager->browser, lib);
    addToCombo(manager, name);
    if (HWND combo = control(manager, kLibMgrCombo))
        SetWindowTextA(combo, name);
    if (HWND list = control(manager, kLibMgrList)) {
        bool font = manager->kind == kLibMgrFont;
        libListNames(lib, list, font ? kFontListFirst : 0, font ? kFontListEnd : 0);
        // A newly listed library starts at its first entry. The notification is needed because
        // setting the selection does not report itself; without it the preview would keep the old
        // picture.
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        notifySelection(manager);
    }
    showCount(manager);
}

// Opens the library `name` read-write, or makes it when no file of that name exists. The library,
// or null (an existing file that does not open keeps its bytes).
LibFile* openOrMake(LibMgr* manager, const char* name)
{
    if (!name || !*name)
        return nullptr;
    // Opened for writing, as the manager adds, renames and deletes entries. libMgrOpenLibraryAt
    // passes 1 instead and opens read-only.
    LibFile* lib = libOpenIn(name, 0, manager->extension, manager->folder);
    if (lib)
        return lib;
    std::string path = libraryPath(manager, name);
    // An empty path means that the composed name did not fit. The file test keeps a file that
    // exists but is not a usable library from being replaced by a new one.
    if (path.empty() || fileExists(path))
        return nullptr;
    lib = libCreateIn(name, manager->extension, manager->folder);
    if (lib)
        prepareNew(manager, lib);
    return lib;
}

// The base name of the current library's file.
std::string currentName(const LibMgr* manager)
{
    return manager->library ? libNameBaseOfPath(libGetPath(manager->library)) : std::string();
}

void deleteCurrentLibrary(LibMgr* manager)
{
    if (!manager->library)
        return;
    // Name and path both come from the open library, so they are copied before it is closed. The
    // file is closed before DeleteFileA, which would otherwise meet a file still in use.
    std::string name = currentName(manager);
    std::string path = libGetPath(manager->library);
    closeCurrent(manager);
    DeleteFileA(path.c_str());
    HWND combo = control(manager, kLibMgrCombo);
    int at = -1, count = 0;
    if (combo) {
        at = int(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str())));
        if (at != CB_ERR)
            SendMessageA(combo, CB_DELETESTRING, WPARAM(at), 0);
        count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    }
    if (count > 0) {
        // The neighbour of the deleted library takes over. With three libraries and the last one
        // deleted, at is 2 and count is 2, so position 1 is chosen; a name that was not found
        // gives -1 and ends at position 0. Setting the selection also changes the text of the box,
        // which libMgrOpenNamed reads.
        SendMessageA(combo, CB_SETCURSEL, WPARAM(std::min(std::max(at, 0), count - 1)), 0);
        libMgrOpenNamed(manager);
        return;
    }
    if (combo)
        SetWindowTextA(combo, "");
    if (HWND list = control(manager, kLibMgrList))
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // No library is left at this point, so the repaint finds no entry and leaves plain grey.
    redrawPreview(manager);
    showCount(manager);
}

// ---- Entries ----

// Selects the entry of the new slot, redraws the preview and shows the count.
void showNewEntry(LibMgr* manager, const char* name)
{
    // The name has to be in the list already; libAddNamed puts it there before storeNew gets here.
    selectName(manager, name);
    notifySelection(manager);
    redrawPreview(manager);
    showCount(manager);
}

// A new entry of the data under the name: 0, or 3 when no entry can be added.
int storeNew(LibMgr* manager, LibFile* lib, const void* data, uint32_t size, const char* name)
{
    LibEntry* entry = libAddNamed(lib, control(manager, kLibMgrList), name, size);
    if (!entry)
        return 3;
    // The data goes in before the entry is selected, so the preview and its description are made
    // from the finished entry.
    if (uint8_t* target = libEntryData(lib, entry))
        std::memcpy(target, data, size);
    showNewEntry(manager, name);
    return 0;
}

void cutSelected(LibMgr* manager)
{
    LibFile* lib = manager->library;
    LibEntry* entry = libMgrSelectedEntry(lib);
    if (!entry)
        return;
    if (isReadOnly(lib, entry)) {
        toolkitBeep(MB_ICONHAND);
        return;
    }
    // A second cut discards the first.
    std::free(manager->cut);
    uint32_t size = entry->dataLength;
    // At least one byte is asked for because malloc(0) may return null, which would look like a
    // lack of memory. A non-null cut pointer is also what restoreCut takes as a full buffer, even
    // for an entry without data.
    manager->cut = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(size, 1)));
    if (!manager->cut)
        return;
    const uint8_t* data = libEntryData(lib, entry);
    if (data)
        std::memcpy(manager->cut, data, size);
    manager->cutSize = data ? size : 0;
    // The name is copied now because the entry is deleted below. The copy leaves room for a
    // terminator, which is set separately so that cutName ends properly even if the slot uses its
    // full length.
    std::memcpy(manager->cutName, entry->name, kLibNameBytes - 1);
    manager->cutName[kLibNameBytes - 1] = '\0';
    // Plane 1 of the cut button shows that something can be restored; restoreCut sets it back to
    // 0.
    SendMessageA(manager->panel, CPM_SETPLANE, kLibMgrCut, 1);
    HWND list = control(manager, kLibMgrList);
    int at = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
    // The position is read before the deletion, since afterwards it is used to select the entry
    // that moved up into its place.
    libDeleteListed(lib, list, at);
    selectPosition(manager, at);
    notifySelection(manager);
    showCount(manager);
}

void restoreCut(LibMgr* manager)
{
    LibFile* lib = manager->library;
    if (!manager->cut || !lib) {
        toolkitBeep(MB_OK);
        return;
    }
    char name[kLibNameBytes];
    HWND list = control(manager, kLibMgrList);
    // An entry of the same name may have been added since the cut, or another library may be open
    // now, so the old name is checked against the current list and changed when it is taken.
    libUniqueName(lib, list, name, manager->cutName);
    // On failure the buffer and its name are kept, so the restore can be tried again, for instance
    // in another library.
    if (storeNew(manager, lib, manager->cut, manager->cutSize, name) != 0) {
        toolkitBeep(MB_ICONHAND);
        return;
    }
    std::free(manager->cut);
    manager->cut = nullptr;
    manager->cutSize = 0;
    manager->cutName[0] = '\0';
    SendMessageA(manager->panel, CPM_SETPLANE, kLibMgrCut, 0);
}

void toggleProtection(LibMgr* manager)
{
    // The plane of the button is the state that is flipped. For a font library the button changes
    // but no entry is marked.
    int plane = int(SendMessageA(manager->panel, CPM_GETPLANE, kLibMgrProtect, 0));
    int value = plane ? 0 : 1;
    SendMessageA(manager->panel, CPM_SETPLANE, kLibMgrProtect, value);
    if (manager->kind == kLibMgrFont)
        return;
    if (LibEntry* entry = libMgrSelectedEntry(manager->library))
        entry->protection = uint8_t(value);
}

void followSelection(LibMgr* manager)
{
    LibEntry* entry = libMgrSelectedEntry(manager->library);
    // Choosing an entry sets the button to that entry's protection, so toggleProtection starts
    // from the right value. With no entry the button shows unprotected.
    SendMessageA(manager->panel, CPM_SETPLANE, kLibMgrProtect, entry ? (entry->protection & 1) : 0);
    redrawPreview(manager);
}

void renameFromEdit(LibMgr* manager, HWND edit)
{
    char text[260] = "";
    if (edit)
        GetWindowTextA(edit, text, sizeof text);
    std::string old = selectedString(manager);
    // The comparison ignores case, so typing the same name in other capitals is no rename. An
    // empty text or a list without a selection is ignored too.
    if (!text[0] || old.empty() || lstrcmpiA(text, old.c_str()) == 0)
        return;
    // libRenameListed selects the new string without a notification, hence the call after it. When
    // the rename was refused the old selection stands and is just reported again.
    libRenameListed(manager->library, control(manager, kLibMgrList), old.c_str(), text);
    notifySelection(manager);
}

void startListEdit(LibMgr* manager)
{
    HWND list = control(manager, kLibMgrList);
    if (!list || !cpmgrListEdit(list))
        return;
    // SetWindowLongPtrA returns the procedure it replaces. It is handed straight to
    // cpmgrListEditHook because nothing here keeps it.
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cpmgrListEditListProc)));
    cpmgrListEditHook(list, previous);
}

void popupPropertyMenu(LibMgr* manager)
{
    HMENU menu = LoadMenuA(gInstance, "LibraryPropertyMenu");
    if (!menu)
        return;
    HMENU popup = GetSubMenu(menu, 0);
    CheckMenuItem(popup, kLibMgrPropertyBit,
                  MF_BYCOMMAND | ((libGetFlags(manager->library) & 1) ? MF_CHECKED : MF_UNCHECKED));
    POINT at;
    GetCursorPos(&at);
    // The chosen item comes to the panel as WM_COMMAND and ends in onPropertyBit or
    // onDeleteLibrary. The menu is loaded anew on each call, so it is destroyed here, which takes
    // the popup with it.
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, manager->panel, nullptr);
    DestroyMenu(menu);
}

// The item browser exists only where this module registered its class and template.
void openBrowser(LibMgr* manager)
{
    if (!gBrowserClass)
        return;
    // This comes first because it opens a closed panel, and the browser is created with
    // manager->panel as its parent.
    LibFile* lib = libMgrCurrentLibrary(manager);
    if (!manager->browser)
        manager->browser = libItemBrowserCreate(manager->panel, lib, manager->browserTitle);
    if (manager->browser)
        libItemBrowserShow(manager->browser, lib, 1);
}

// ---- Panel owner procedure ----

LibMgr* managerOfMenu(const CpMenu* menu)
{
    if (!menu)
        return nullptr;
    // Each manager has its own menu instance from cpMenuInstantiate, so the menu pointer
    // identifies it. Unlike manager->panel, the menu is known before the panel exists, which is
    // what onPanelOpened needs.
    for (LibMgr* manager : gManagers)
        if (manager->menu == menu)
            return manager;
    return nullptr;
}

LRESULT onCombo(HWND panel, WORD, WORD code, LPARAM)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (!manager || code != CBN_SELCHANGE)
        return 0;
    HWND combo = control(manager, kLibMgrCombo);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char name[kFilePathMax] = "";
    // The length has no terminator in it, so it must be below the size of the buffer. A longer
    // string leaves name empty, and no library is opened for it.
    if (at != CB_ERR && SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof name))
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(name));
    // When CBN_SELCHANGE arrives the text of the box is still the old one. libMgrOpenNamed goes by
    // that text, so it is set to the new choice first.
    SetWindowTextA(combo, name);
    libMgrOpenNamed(manager);
    return 1;
}

LRESULT onList(HWND panel, WORD, WORD code, LPARAM lParam)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (!manager)
        return 0;
    // Names in a font library stand for fixed character codes, so the double click and the
    // finished edit that lead to a rename are left unanswered for fonts.
    bool font = manager->kind == kLibMgrFont;
    if (code == LBN_SELCHANGE)
        followSelection(manager);
    else if (code == LBN_DBLCLK && !font)
        startListEdit(manager);
    else if (code == kListEditRenamed && !font)
        renameFromEdit(manager, reinterpret_cast<HWND>(lParam));
    else
        return 0;
    return 1;
}

// Answers what the panel asks about the preview control: its class, its style and its extended
// style. Other codes get 0.
LRESULT onPreviewQuery(HWND, WORD, WORD code, LPARAM)
{
    switch (code) {
    case CPN_QUERYSTYLE:
        return LRESULT(kPreviewStyle);
    case CPN_QUERYCLASS:
        return reinterpret_cast<LRESULT>(jLibMgrViewWindowClass);
    case CPN_QUERYEXSTYLE:
        return LRESULT(kPreviewExStyle);
    default:
        return 0;
    }
}

LRESULT onOpen(HWND panel, WORD, WORD code, LPARAM)
{
    LibMgr* manager = libMgrOfPanel(panel);
    // The name comes from the text of the combo box, so a typed name that has no file yet makes a
    // new library through openOrMake.
    if (manager && code == CPN_RELEASED)
        libMgrOpenNamed(manager);
    return 0;
}

LRESULT onProtect(HWND panel, WORD, WORD code, LPARAM)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (manager && code == CPN_RELEASED)
        toggleProtection(manager);
    return 0;
}

LRESULT onProperty(HWND panel, WORD, WORD code, LPARAM)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (manager && code == CPN_KEY)
        popupPropertyMenu(manager);
    return 0;
}

LRESULT onBrowse(HWND panel, WORD, WORD code, LPARAM)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (manager && code == CPN_RELEASED)
        openBrowser(manager);
    return 0;
}

// One button serves both directions: a drop on it cuts the selected entry (onPanelUser), a click
// on it restores the entry.
LRESULT onCut(HWND panel, WORD, WORD code, LPARAM lParam)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (!manager)
        return 0;
    if (code == CPN_CREATED && lParam)
        reinterpret_cast<CpItem*>(lParam)->state |= kItemForward;
    else if (code == CPN_RELEASED)
        restoreCut(manager);
    return 0;
}

LRESULT onPropertyBit(HWND panel, WORD, WORD, LPARAM)
{
    LibMgr* manager = libMgrOfPanel(panel);
    // The exclusive or flips bit 0 and keeps the other flags: 5 becomes 4, and 4 becomes 5. That
    // bit is the one isReadOnly tests.
    if (manager && manager->library)
        libSetFlags(manager->library, libGetFlags(manager->library) ^ 1);
    return 1;
}

LRESULT onDeleteLibrary(HWND panel, WORD, WORD, LPARAM)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (manager && manager->library &&
        toolkitMessageBox(panel, "Delete current library ?", "Confirm", MB_YESNO | MB_ICONINFORMATION) ==
            IDYES)
        deleteCurrentLibrary(manager);
    return 1;
}

// Maps control and menu ids to their handlers. The last two ids are the items of the property
// menu, the others are controls of the panel.
const CmdEntry kCommands[] = {
    {WORD(kLibMgrCombo), onCombo},
    {WORD(kLibMgrList), onList},
    {WORD(kLibMgrPreview), onPreviewQuery},
    {WORD(kLibMgrOpen), onOpen},
    {WORD(kLibMgrProtect), onProtect},
    {WORD(kLibMgrProperty), onProperty},
    {WORD(kLibMgrBrowse), onBrowse},
    {WORD(kLibMgrCut), onCut},
    {WORD(kLibMgrPropertyBit), onPropertyBit},
    {WORD(kLibMgrDeleteLibrary), onDeleteLibrary},
};
// Default kind 0: a command no entry takes goes on to the panel's own procedure.
const CmdTable kCommandTable = {int(sizeof kCommands / sizeof kCommands[0]), kCommands, 0};

LRESULT onPanelOpened(HWND, UINT, WPARAM wParam, LPARAM lParam)
{
    // The message carries the menu in wParam and the new panel window in lParam.
    LibMgr* manager = managerOfMenu(reinterpret_cast<CpMenu*>(wParam));
    if (!manager)
        return 0;
    HWND panel = reinterpret_cast<HWND>(lParam);
    // From here on control() finds the children of the panel, so this has to come before the
    // status bar, the combo box and the list are used.
    manager->panel = panel;
    manager->statusBar = static_cast<HWND>(manager->menu->statusBar);
    if (manager->statusBar) {
        // The first part ends 340 pixels from the left; -1 lets the second reach the right edge.
        int parts[2] = {kStatusDescriptionWidth, -1};
        SendMessageA(manager->statusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    }
    DragAcceptFiles(panel, TRUE);
    if (HWND preview = control(manager, kLibMgrPreview))
        DragAcceptFiles(preview, TRUE);
    HWND combo = control(manager, kLibMgrCombo);
    if (!combo || libListFilesInCombo(combo, manager->extension, manager->folder) < 0)
        return 1;
    // The first library is the fallback: CB_SELECTSTRING leaves the selection as it is when the
    // last used name is no longer there.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    if (manager->lastLibrary[0])
        SendMessageA(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(manager->lastLibrary));
    if (SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0) {
        // A selection made by message sends no CBN_SELCHANGE, so the handler is called directly.
        // It fills the entry list before it returns, which lets the next step look for the last
        // selected entry.
        onCombo(panel, kLibMgrCombo, CBN_SELCHANGE, 0);
        if (selectName(manager, manager->lastEntry) >= 0)
            notifySelection(manager);
    }
    showCount(manager);
    return 1;
}

LRESULT onPanelDestroy(HWND panel, UINT, WPARAM, LPARAM)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (!manager)
        return 0;
    // WM_DESTROY reaches the panel while its controls still exist, so both names are read now,
    // before manager->panel is cleared and control() returns null. onPanelOpened uses them to
    // bring back the same library and entry, and libMgrSelectedEntry uses lastEntry while the
    // panel is closed.
    std::snprintf(manager->lastEntry, sizeof manager->lastEntry, "%s", selectedString(manager).c_str());
    std::snprintf(manager->lastLibrary, sizeof manager->lastLibrary, "%s", comboText(manager).c_str());
    manager->panel = nullptr;
    manager->statusBar = nullptr;
    // The browser shows entries of the current library, so it is closed before that library is.
    if (manager->browser)
        libItemBrowserClose(manager->browser);
    manager->browser = nullptr;
    // An open library belongs to an open panel. libMgrCurrentLibrary opens both again when a
    // library is needed later.
    closeCurrent(manager);
    return 0; // the panel's own procedure goes on with it
}

LRESULT onPanelCommand(HWND panel, UINT, WPARAM wParam, LPARAM lParam)
{
    return cmdDispatch(&kCommandTable, panel, wParam, lParam);
}

// Every file dropped on the panel (or forwarded by its list) comes in as new entries.
LRESULT onPanelDropFiles(HWND panel, UINT, WPARAM wParam, LPARAM)
{
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    // With the index 0xFFFFFFFF DragQueryFileA returns the number of dropped files. The drop
    // handle has to stay valid until the last path is read, so DragFinish comes after the loop.
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    char path[kFilePathMax];
    for (UINT i = 0; i < count; ++i)
        if (DragQueryFileA(drop, i, path, sizeof path))
            libMgrImportFile(panel, path);
    DragFinish(drop);
    return 1;
}

// The item browser's tile requests.
LRESULT onPanelDrawItem(HWND panel, UINT, WPARAM, LPARAM lParam)
{
    LibMgr* manager = libMgrOfPanel(panel);
    const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!manager || !d)
        return 0;
    // The request carries the library in itemData and the slot number in itemID. Slots count from
    // 1, so the number goes to libEntryAt without the + 1 that libMgrEntryAt adds.
    LibFile* lib = reinterpret_cast<LibFile*>(d->itemData);
    LibEntry* entry = lib ? libEntryAt(lib, int(d->itemID)) : nullptr;
    // Actions 1 and 2 draw the tile and describe it in the status bar, 4 is accepted without
    // drawing, and 6 makes the tile's entry the selection of the panel's list.
    switch (d->itemAction) {
    case 1:
    case 2: {
        if (!entry)
            return 0;
        const uint8_t* data = libEntryData(lib, entry);
        RECT r = d->rcItem;
        LibThumb* thumb =
            libMgrKindThumbnail(manager->kind, data, entry->dataLength, r.right - r.left, r.bottom - r.top);
        drawThumbnail(d->hwndItem, d->hDC, r, thumb);
        libThumbFree(thumb);
        char text[256];
        libMgrKindDescribe(manager->kind, entry->dataLength, data, text, sizeof text);
        setStatus(manager, 0, text);
        return 1;
    }
    case 4:
        return 1;
    case 6: {
        if (!entry)
            return 0;
        char name[kLibNameBytes];
        std::memcpy(name, entry->name, kLibNameBytes - 1);
        name[kLibNameBytes - 1] = '\0';
        // A font library lists part of its slots. For a tile outside that part selectName finds
        // nothing and the list keeps its selection.
        selectName(manager, name);
        notifySelection(manager);
        return 1;
    }
    default:
        return 0;
    }
}

LRESULT onPanelNcActivate(HWND, UINT, WPARAM wParam, LPARAM)
{
    ToolkitContext* context = toolkitContext();
    // Accelerators are switched off while the panel is active, so that keys typed into it are not
    // taken as commands, and on again when it loses activation. The 0 returned lets the normal
    // handling of the caption go on.
    if (context->accelerators && *context->accelerators)
        toolkitEnableAccelerators(wParam ? 0 : 1);
    return 0;
}

// The drag messages: the list is a drag source, the list, preview and cut button accept, a
// press-and-move on the list starts a drag, a drop on the cut button cuts. Not for fonts.
LRESULT onPanelUser(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    LibMgr* manager = libMgrOfPanel(panel);
    if (!manager || manager->kind == kLibMgrFont)
        return 0;
    // wParam is the id of the control concerned. Answering with the number of the message itself
    // means yes, 0 means no.
    int id = int(wParam);
    switch (message) {
    case CPM_USER1:
        return id == kLibMgrList && lParam ? LRESULT(CPM_USER1) : 0;
    case CPM_USER2:
        return (id == kLibMgrList || id == kLibMgrPreview || id == kLibMgrCut) && lParam ? LRESULT(CPM_USER2)
                                                                                         : 0;
    case CPM_USER3:
        if (id == kLibMgrList) {
            // The record is reset first so that nothing of an earlier drag remains in it. It is a
            // global because dragStart gets its address.
            gDrag = DragRecord{};
            gDrag.kind = kLibMgrDragKind;
            gDrag.source = control(manager, kLibMgrList);
            HWND parent = GetParent(panel);
            dragStart(parent ? parent : panel, &gDrag);
        }
        return 0;
    case CPM_USER4:
        // The drop acts on the entry selected in this manager, so the drag record is not read
        // here.
        if (id == kLibMgrCut)
            cutSelected(manager);
        return 0;
    default:
        return 0;
    }
}

const MsgEntry kPanelEntries[] = {
    {CPM_PANELOPENED, onPanelOpened}, {WM_DESTROY, onPanelDestroy},   {WM_COMMAND, onPanelCommand},
    {WM_DROPFILES, onPanelDropFiles}, {WM_DRAWITEM, onPanelDrawItem}, {WM_NCACTIVATE, onPanelNcActivate},
    {CPM_USER1, onPanelUser},         {CPM_USER2, onPanelUser},       {CPM_USER3, onPanelUser},
    {CPM_USER4, onPanelUser},
};
// Default kind 0: messages no entry takes are answered 0, so the panel's own procedure runs.
const MsgTable kPanelTable = {int(sizeof kPanelEntries / sizeof kPanelEntries[0]), kPanelEntries, 0};

LRESULT CALLBACK managerPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kPanelTable, window, message, wParam, lParam);
}

// ---- Preview window ----

// Draws the selected entry's thumbnail centred on grey and writes its description into the status
// bar; grey alone when there is nothing to show.
void paintPreview(HWND window, HDC dc)
{
    RECT r;
    // A client rectangle starts at 0, 0, so right and bottom are the width and height the
    // thumbnail is made for.
    GetClientRect(window, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    LibMgr* manager = libMgrOfPanel(GetParent(window));
    LibEntry* entry = manager ? libMgrSelectedEntry(manager->library) : nullptr;
    if (!entry)
        return;
    // Bytes and thumbnail are fetched again on each paint, so a changed or replaced entry shows
    // correctly after a plain InvalidateRect.
    const uint8_t* data = libEntryData(manager->library, entry);
    LibThumb* thumb = libMgrKindThumbnail(manager->kind, data, entry->dataLength, r.right, r.bottom);
    char text[256];
    libMgrKindDescribe(manager->kind, entry->dataLength, data, text, sizeof text);
    setStatus(manager, 0, text);
    drawThumbnail(window, dc, r, thumb);
    libThumbFree(thumb);
}

LRESULT onPreviewPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint also mark the window as valid; without them Windows would go on
    // sending WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    paintPreview(window, dc);
    EndPaint(window, &paint);
    return 0;
}

// The same picture into a device context of the caller's.
LRESULT onPreviewPrintClient(HWND window, UINT, WPARAM wParam, LPARAM)
{
    paintPreview(window, reinterpret_cast<HDC>(wParam));
    return 0;
}

LRESULT onPreviewDropFiles(HWND window, UINT, WPARAM wParam, LPARAM)
{
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    char path[kFilePathMax];
    // The preview stands for one entry, so several files are refused. A single file replaces the
    // data of the selected entry, while files dropped on the panel become new entries.
    if (count > 1)
        toolkitMessageBox(window, "One file at a time, please.", nullptr, MB_OK);
    else if (count == 1 && DragQueryFileA(drop, 0, path, sizeof path))
        libMgrImportIntoSelected(GetParent(window), path);
    DragFinish(drop);
    return 0;
}

LRESULT onPreviewUser(HWND, UINT message, WPARAM, LPARAM lParam)
{
    // Both questions are answered with the number of the message, which means yes, as long as
    // lParam is set.
    if (!lParam)
        return 0;
    if (message == CPM_USER1 || message == CPM_USER2)
        return LRESULT(message);
    return 0;
}

// Answers 0 for messages that the table lists in order to stop them: a message without an entry
// would go to the table's default handling instead.
LRESULT nothing(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

const MsgEntry kPreviewEntries[] = {
    {WM_PAINT, onPreviewPaint},
    {WM_PRINTCLIENT, onPreviewPrintClient},
    {WM_DROPFILES, onPreviewDropFiles},
    {CPM_USER1, onPreviewUser},
    {CPM_USER2, onPreviewUser},
    {CPM_USER3, nothing},
    {CPM_USER4, nothing},
    {WM_LBUTTONDOWN, nothing},
    {WM_LBUTTONUP, nothing},
    {WM_RBUTTONDOWN, nothing},
    {WM_MOUSEMOVE, nothing},
};
const MsgTable kPreviewTable = {int(sizeof kPreviewEntries / sizeof kPreviewEntries[0]), kPreviewEntries,
                                kKindWindow};

LRESULT CALLBACK previewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kPreviewTable, window, message, wParam, lParam);
}

// ---- Scripts and the resource file library ----

void closeResources()
{
    // Released in the reverse order of opening: the reader works on the mapped view, the view
    // needs the mapping and the mapping needs the file. Resetting the record also clears tried, so
    // the next script load opens the library again.
    Resources& r = gResources;
    if (r.reader)
        libReaderClose(r.reader);
    if (r.view)
        UnmapViewOfFile(r.view);
    if (r.mapping)
        CloseHandle(r.mapping);
    if (r.file != INVALID_HANDLE_VALUE)
        CloseHandle(r.file);
    r = Resources{};
}

// Opens the resource file library named in the ini file on first use; its reader, or null.
LibReader* resources(const char* iniPath)
{
    Resources& r = gResources;
    if (r.tried)
        return r.reader;
    r.tried = true;
    char value[256] = "";
    GetPrivateProfileStringA("system", "resource file library", "", value, sizeof value,
                             iniPath ? iniPath : "");
    if (!value[0])
        return nullptr;
    std::string path = value;
    // A path that starts with a backslash or has a drive letter is taken as it is. Others are
    // relative to the ini file: "res.lib" with "C:\tk\tk.ini" becomes "C:\tk\res.lib".
    if (value[0] != '\\' && value[1] != ':')
        path = folderOf(iniPath) + value;
    r.file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (r.file == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD size = GetFileSize(r.file, nullptr);
    // An empty file cannot be mapped. On this and the later failures the open handles stay in
    // gResources until closeResources releases them.
    if (size == INVALID_FILE_SIZE || size == 0)
        return nullptr;
    r.mapping = CreateFileMappingA(r.file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    r.view =
        r.mapping ? static_cast<const uint8_t*>(MapViewOfFile(r.mapping, FILE_MAP_READ, 0, 0, 0)) : nullptr;
    if (!r.view)
        return nullptr;
    r.size = size;
    // The reader sees exactly the mapped bytes: an entry outside them is not found.
    r.reader = libReaderFromImage(r.view, r.size);
    return r.reader;
}

// The script `name`: the resource file library's entry when it holds one (fromLibrary true), else
// the file (a bare name beside the ini file).
Script* loadScript(const char* name, const char* iniPath, bool* fromLibrary)
{
    *fromLibrary = false;
    Script* script = nullptr;
    if (!name)
        return nullptr;
    LibReader* reader = resources(iniPath);
    // An entry found here decides the matter: if it then fails to parse, the result is null and no
    // file of that name is tried.
    const uint8_t* data = reader ? libReaderFind(reader, name) : nullptr;
    if (data) {
        *fromLibrary = true;
        uint32_t size = libReaderFoundSize(reader);
        // The mapped view is read-only and has no terminator, so the parser gets a private copy
        // with one added. The copy is freed as soon as the parse is done.
        char* copy = static_cast<char*>(std::malloc(size + 1));
        if (!copy)
            return nullptr;
        std::memcpy(copy, data, size);
        copy[size] = '\0';
        // The reader is made known to the parser for the time of this parse only; the reset below
        // also runs when the parse fails.
        scriptSetLibrary(nullptr, reader);
        if (scriptParse(copy, size, name, &script) != 0)
            script = nullptr;
        scriptSetLibrary(nullptr, nullptr);
        std::free(copy);
        return script;
    }
    // A name without a folder is the toolkit's file, beside the ini file.
    std::string path = name;
    if (!std::strpbrk(name, "\\/:"))
        path = folderOf(iniPath) + name;
    if (scriptLoadFile(path.c_str(), &script) != 0)
        return nullptr;
    return script;
}

// The manager folder: the toolkit folder for none; a path with ':' or "\\" as it is; else below
// the toolkit folder, made absolute.
char* resolveFolder(const char* folder)
{
    // With the toolkit folder "C:\tk\", null or "" gives "C:\tk\", "fonts\" gives "C:\tk\fonts\",
    // and "D:\fonts\" stays as it is. The result is allocated with strdup and freed in freeRecord.
    std::string path = gToolkitFolder;
    if (folder && *folder) {
        if (std::strchr(folder, ':') || std::strstr(folder, "\\\\"))
            path = folder;
        else {
            char full[kFilePathMax];
            std::string joined = path + folder;
            path = GetFullPathNameA(joined.c_str(), sizeof full, full, nullptr) ? full : joined;
        }
    }
    return strdup(path.c_str());
}

int kindOf(const char* className)
{
    // Class names are compared with case. The loop starts at 1 because row 0 has no name, and a
    // null class name ends it at once.
    for (int kind = 1; kind <= 5 && className; ++kind)
        if (std::strcmp(kKinds[kind].className, className) == 0)
            return kind;
    return 0;
}

int openPanel(LibMgr* manager)
{
    // manager->panel is not set here. It is filled in by onPanelOpened when the panel reports
    // itself, so callers have to look at manager->panel afterwards.
    return cpmgrOpenPanel(toolkitInstance(), manager->parent, manager->caption, manager->script,
                          manager->menu);
}

void freeRecord(LibMgr* manager)
{
    // The manager leaves the list before its memory goes, so that no later message can find it.
    // Library, panel, browser and menu are not released here; the caller does that first. The
    // record comes from calloc and is freed without a destructor, so LibMgr must hold plain data
    // only.
    gManagers.erase(std::remove(gManagers.begin(), gManagers.end(), manager), gManagers.end());
    manager->self = nullptr;
    std::free(manager->className);
    std::free(manager->folder);
    std::free(manager->caption);
    std::free(manager->browserTitle);
    std::free(manager->cut);
    std::free(manager);
}

// Indexed by code 0 to 31, the characters that have no picture of their own; libMgrFontSlotName
// shows these names instead.
const char* const kControlNames[32] = {
    "nul",    "soh ^A", "stx ^B", "etx ^C", "eot ^D", "enq ^E", "ack ^F", "bel ^G",
    "bs ^H",  "tab ^I", "lf ^J",  "vt ^K",  "np ^L",  "cr ^M",  "so ^N",  "si ^O",
    "dle ^P", "dc1 ^Q", "dc2 ^R", "dc3 ^S", "dc4 ^T", "nak ^U", "syn ^V", "etb ^W",
    "can ^X", "em ^Y",  "eof ^Z", "esc ^[", "fs ^\\", "gs ^]",  "rs ^^",  "us ^_",
};

} // namespace

// ---- Module start-up and resources ----

int libMgrSetInstance(HINSTANCE instance)
{
    // To be set before libMgrStartup, which loads the preview cursor from this instance and falls
    // back to its own argument without it.
    gInstance = instance;
    return 1;
}

int libMgrStartup(HINSTANCE instance, const char* iniPath)
{
    std::snprintf(gIniPath, sizeof gIniPath, "%s", iniPath ? iniPath : "");
    std::snprintf(gToolkitFolder, sizeof gToolkitFolder, "%s", folderOf(gIniPath).c_str());
    // A repeated start-up replaces the script, so the one loaded before is freed first.
    if (gScript)
        scriptFree(gScript);
    bool fromLibrary = false;
    gScript = loadScript("libmgr.scr", gIniPath, &fromLibrary);
    // The result tells where the script failed: 1 when the resource library holds it but it could
    // not be used, 2 when it was not in that library and the file did not load.
    if (!gScript)
        return fromLibrary ? 1 : 2;
    WNDCLASSA c{};
    // A global class can be used by other modules of the process, so the code that creates the
    // panel's controls need not be in the module that registers it.
    c.style = CS_GLOBALCLASS | CS_DBLCLKS;
    c.lpfnWndProc = previewProc;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(gInstance ? gInstance : instance, MAKEINTRESOURCEA(kTkCursorPreview));
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    c.lpszClassName = jLibMgrViewWindowClass;
    RegisterClassA(&c);
    gClassInstance = instance;
    return 0;
}

int libMgrStartupWithBrowsers(HINSTANCE instance, const char* iniPath)
{
    int result = libMgrStartup(instance, iniPath);
    if (result != 0)
        return result;
    // The same choice of instance is made again in libMgrShutdown; the two have to agree, or the
    // classes would not be found for unregistering.
    HINSTANCE toolkit = gInstance ? gInstance : instance;
    if (libItemBrowserRegister(toolkit, gScript, "LibraryBrowser") != 0)
        return 3;
    // Set before the second registration, so that libMgrShutdown removes the item browser's class
    // even when the stitch browser fails to register.
    gBrowserClass = true;
    if (stitchBrowserRegister(toolkit, gScript, "StitchBrowser") != 0)
        return 3;
    return 0;
}

int libMgrShutdown()
{
    if (gClassInstance)
        UnregisterClassA(jLibMgrViewWindowClass, gClassInstance);
    if (gBrowserClass) {
        // gClassInstance is still needed for this choice, so it is cleared only afterwards.
        libItemBrowserUnregister(gInstance ? gInstance : gClassInstance);
        stitchBrowserUnregister(gInstance ? gInstance : gClassInstance);
    }
    gBrowserClass = false;
    gClassInstance = nullptr;
    // Managers keep this pointer in manager->script and libMgrFree uses it to release their menu,
    // so managers have to be freed before the shutdown.
    scriptFree(gScript);
    gScript = nullptr;
    return 0;
}

Script* libMgrScript()
{
    return gScript;
}

Script* toolkitLoadScript(const char* name, const char* iniPath)
{
    bool fromLibrary = false;
    return loadScript(name, iniPath, &fromLibrary);
}

int toolkitCloseResources()
{
    closeResources();
    return 0;
}

// ---- Managers ----

LibMgr* libMgrCreate(HWND parent, const char* className, const char* folder, const char* caption,
                     const char* browserTitle)
{
    int kind = kindOf(className);
    // An unknown class name gives kind 0. Without a script there is no template to build the panel
    // from, so libMgrStartup must have succeeded before.
    if (!kind || !gScript)
        return nullptr;
    // The zeroed record is the starting state the other functions count on: no panel, library,
    // browser or cut data, and empty last names.
    LibMgr* manager = static_cast<LibMgr*>(std::calloc(1, sizeof(LibMgr)));
    if (!manager)
        return nullptr;
    manager->self = manager;
    manager->kind = uint16_t(kind);
    manager->parent = parent;
    manager->className = strdup(className);
    manager->folder = resolveFolder(folder);
    manager->caption = strdup(caption ? caption : className);
    manager->browserTitle = strdup(browserTitle ? browserTitle : className);
    manager->script = gScript;
    std::snprintf(manager->extension, sizeof manager->extension, "%s", kKinds[kind].extension);
    // These two point to the module's own buffers and are not copied, which is why freeRecord does
    // not free them.
    manager->toolkitFolder = gToolkitFolder;
    manager->iniPath = gIniPath;
    gManagers.push_back(manager);
    manager->menu = cpMenuInstantiate(gScript, kKinds[kind].templateName, className);
    // The allocations are checked together here. The menu is released separately because
    // freeRecord does not touch it.
    if (!manager->menu || !manager->className || !manager->folder || !manager->caption ||
        !manager->browserTitle) {
        if (manager->menu)
            cpMenuRelease(gScript, manager->menu);
        freeRecord(manager);
        return nullptr;
    }
    // The owner procedure must be in place before openPanel: it receives CPM_PANELOPENED, and
    // without that message manager->panel would stay null and no library would be listed.
    manager->menu->ownerProc = reinterpret_cast<void*>(managerPanelProc);
    manager->menu->style |= kPanelCaptioned | kPanelSelfOwned | kPanelStatusBar;
    // The engine's copies reach the selected entries of registered managers through this module.
    libSetEntryBlockReader(libMgrSelectedBlock);
    // A panel that does not open is no failure of the creation: the manager is returned, and
    // libMgrShow tries again while manager->panel is null.
    openPanel(manager);
    return manager;
}

void libMgrFree(LibMgr* manager)
{
    if (!isLive(manager))
        return;
    if (manager->browser)
        libItemBrowserClose(manager->browser);
    manager->browser = nullptr;
    // DestroyWindow runs onPanelDestroy before it returns, and that finds the manager through its
    // menu and the list of managers. Menu and record are therefore released after it. The library
    // is normally closed by then; closeCurrent covers a manager without a panel.
    if (manager->panel && IsWindow(manager->panel))
        DestroyWindow(manager->panel);
    closeCurrent(manager);
    cpMenuRelease(manager->script, manager->menu);
    freeRecord(manager);
}

int libMgrShow(LibMgr* manager, int show)
{
    if (!isLive(manager))
        return 0;
    if (show && !manager->panel)
        openPanel(manager);
    cpmgrShowPanel(manager->panel, show);
    return 0;
}

HWND libMgrWindow(LibMgr* manager)
{
    return isLive(manager) ? manager->panel : nullptr;
}

LibMgr* libMgrOfPanel(HWND panel)
{
    return panel ? managerOfMenu(cpmgrPanelMenu(panel)) : nullptr;
}

LibFile* libMgrCurrentLibrary(LibMgr* manager)
{
    if (!isLive(manager))
        return nullptr;
    // Opening the panel normally opens a library as well, through onPanelOpened. libMgrOpenNamed
    // is a second try with the text of the combo box, and the result is null when that names
    // nothing usable.
    if (!manager->panel)
        openPanel(manager);
    if (!manager->library)
        libMgrOpenNamed(manager);
    return manager->library;
}

LibEntry* libMgrSelectedEntry(LibFile* lib)
{
    LibMgr* manager = ownerOf(lib);
    if (!manager)
        return nullptr;
    // With the panel closed there is no list to ask, so the entry selected when it was last
    // destroyed stands in.
    std::string name = manager->panel ? selectedString(manager) : std::string(manager->lastEntry);
    return name.empty() ? nullptr : libFindEntry(lib, name.c_str());
}

LibEntry* libMgrFindEntry(LibFile* lib, const char* name)
{
    return lib && name ? libFindEntry(lib, name) : nullptr;
}

const char* libMgrEntryName(const LibEntry* entry)
{
    return entry ? entry->name : nullptr;
}

int libMgrEntryCode(const LibFile* lib, const LibEntry* entry)
{
    // The inverse of libMgrEntryAt: slot 66 gives 65. A missing library or entry gives slot 0 and
    // so -1.
    int slot = lib && entry ? libEntrySlot(lib, entry) : 0;
    return slot > 0 ? slot - 1 : -1;
}

LibEntry* libMgrEntryAt(LibFile* lib, int index)
{
    // Callers count from 0 and slots from 1, so index 65 is slot 66.
    return lib ? libEntryAt(lib, index + 1) : nullptr;
}

uint8_t* libMgrEntryData(LibFile* lib, const LibEntry* entry)
{
    return lib && entry ? libEntryData(lib, entry) : nullptr;
}

const uint8_t* libMgrSelectedData(LibMgr* manager, char* nameOut, uint32_t* length)
{
    LibFile* lib = libMgrCurrentLibrary(manager);
    LibEntry* entry = libMgrSelectedEntry(lib);
    const uint8_t* data = entry ? libEntryData(lib, entry) : nullptr;
    // Without data neither the name nor the length is written, so callers must test the result
    // before using them.
    if (!data)
        return nullptr;
    if (nameOut) {
        std::memcpy(nameOut, entry->name, kLibNameBytes - 1);
        nameOut[kLibNameBytes - 1] = '\0';
    }
    *length = entry->dataLength;
    return data;
}

LibBlock* libMgrSelectedBlock(LibMgr* manager, char* nameOut)
{
    if (!isLive(manager) || !libMgrKindHoldsEntries(manager->kind))
        return nullptr;
    uint32_t length = 0;
    const uint8_t* data = libMgrSelectedData(manager, nameOut, &length);
    return data ? libMgrKindBlock(data, length) : nullptr;
}

HWND libMgrFlush(LibMgr* manager)
{
    if (!isLive(manager))
        return nullptr;
    // Changes are written out before the combo box is handed over. The panel is opened after that
    // because the box exists only with it.
    libFlush(manager->library);
    if (!manager->panel)
        openPanel(manager);
    return control(manager, kLibMgrCombo);
}

int libMgrStoreItem(LibFile* lib, LibEntry* entry, const void* data)
{
    LibMgr* manager = ownerOf(lib);
    if (!manager)
        return 1;
    // The size is read from the data itself by the rules of the kind, as the caller passes none. A
    // size of 0 means the data does not fit the kind and is refused before anything changes.
    uint32_t size = libMgrKindDataSize(manager->kind, data);
    if (size == 0)
        return 2;
    // No entry means a new one, named with the first free number of the list.
    if (!entry) {
        char name[kLibNameBytes];
        libFreeNumberName(lib, control(manager, kLibMgrList), name);
        return storeNew(manager, lib, data, size, name);
    }
    // The resize takes the address of the entry pointer and may change it. The data pointer is
    // therefore fetched after it, from the updated entry.
    if (entry->dataLength != size && libResizeEntry(lib, &entry, size, 0) != 0)
        return 3;
    uint8_t* target = entry ? libEntryData(lib, entry) : nullptr;
    if (!target)
        return 3;
    std::memcpy(target, data, size);
    redrawPreview(manager);
    return 0;
}

int libMgrAddItemFromFile(LibFile* lib, const void* data, const char* sourcePath)
{
    LibMgr* manager = ownerOf(lib);
    if (!manager)
        return 1;
    // Fonts are refused with 2: their entries stand for fixed codes, so a file cannot simply be
    // added as one more entry.
    uint32_t size = manager->kind == kLibMgrFont ? 0 : libMgrKindDataSize(manager->kind, data);
    if (size == 0)
        return 2;
    char name[kLibNameBytes];
    libUniqueNameFromPath(lib, control(manager, kLibMgrList), name, sourcePath ? sourcePath : "");
    return storeNew(manager, lib, data, size, name);
}

int libMgrImportFile(HWND panel, const char* path)
{
    LibMgr* manager = libMgrOfPanel(panel);
    LibFile* lib = manager ? libMgrCurrentLibrary(manager) : nullptr;
    if (!lib || !path)
        return 1;
    if (manager->kind == kLibMgrFont) {
        int stored = 0;
        // A font file fills many slots. Each of the 256 codes is tried, codes that yield no item
        // are skipped, and one stored character is enough for success.
        for (int code = 0; code < kFontSlots; ++code) {
            LibraryItem* item = fontImport(path, code);
            if (!item)
                continue;
            if (libMgrStoreItem(lib, libEntryAt(lib, code + 1), item) == 0)
                ++stored;
            libItemFree(item);
        }
        return stored ? 0 : 1;
    }
    uint8_t* data = libMgrKindEntryFromFile(manager->kind, path);
    if (!data)
        return 1;
    // storeNew copies the bytes into the library, so the buffer is freed here whatever the result.
    // The different error codes become a plain 1 for the caller.
    int result = libMgrAddItemFromFile(lib, data, path);
    std::free(data);
    return result == 0 ? 0 : 1;
}

int libMgrImportIntoSelected(HWND panel, const char* path)
{
    LibMgr* manager = libMgrOfPanel(panel);
    LibFile* lib = manager ? libMgrCurrentLibrary(manager) : nullptr;
    if (!lib || !path)
        return 1;
    LibEntry* entry = libMgrSelectedEntry(lib);
    // With nothing selected there is nothing to replace, so the file comes in as a new entry.
    if (!entry)
        return libMgrImportFile(panel, path);
    if (isReadOnly(lib, entry)) {
        toolkitBeep(MB_ICONHAND);
        return 1;
    }
    int result = 1;
    if (manager->kind == kLibMgrFont) {
        // The selected slot decides which character is taken from the font file: slot 66 imports
        // code 65.
        LibraryItem* item = fontImport(path, libMgrEntryCode(lib, entry));
        if (item)
            result = libMgrStoreItem(lib, entry, item);
        libItemFree(item);
    } else if (uint8_t* data = libMgrKindEntryFromFile(manager->kind, path)) {
        result = libMgrStoreItem(lib, entry, data);
        std::free(data);
    }
    // The replaced entry keeps its selection, so the list reports no change by itself; this
    // refreshes the protect button and the preview.
    if (result == 0)
        notifySelection(manager);
    return result == 0 ? 0 : 1;
}

LibFile* libMgrOpenLibraryAt(LibMgr* manager, const char* path)
{
    if (!isLive(manager) || !path)
        return nullptr;
    // Opened read-only and not made current, so the manager keeps no pointer to it. The caller
    // closes it with libMgrCloseLibrary.
    return libOpenIn(path, 1, manager->extension, manager->folder);
}

void libMgrCloseLibrary(LibMgr*, LibFile* lib)
{
    libCloseFile(lib);
}

int libMgrOpenNamed(LibMgr* manager)
{
    if (!isLive(manager))
        return 1;
    std::string name = comboText(manager);
    // The name already open is not opened a second time; makeCurrent just rebuilds the list from
    // the library. The comparison ignores case, as Windows file names do.
    if (manager->library && lstrcmpiA(name.c_str(), currentName(manager).c_str()) == 0) {
        makeCurrent(manager, manager->library, name.c_str());
        return 0;
    }
    LibFile* lib = openOrMake(manager, name.c_str());
    // The old library is still current at this point, so a name that cannot be opened does not
    // lose it.
    if (!lib) {
        // An empty combo box names no library: nothing to refuse.
        if (!name.empty())
            toolkitBeep(MB_ICONHAND);
        return 1;
    }
    makeCurrent(manager, lib, name.c_str());
    return 0;
}

int libMgrCreateLibrary(LibMgr* manager, const char* name)
{
    if (!isLive(manager) || !name || !*name)
        return 1;
    std::string path = libraryPath(manager, name);
    // Unlike openOrMake, this refuses a name whose file exists, even when that file would open.
    LibFile* lib =
        path.empty() || fileExists(path) ? nullptr : libCreateIn(name, manager->extension, manager->folder);
    if (!lib) {
        toolkitBeep(MB_ICONHAND);
        return 1;
    }
    // The slots of a font library must exist before makeCurrent, which lists them.
    prepareNew(manager, lib);
    makeCurrent(manager, lib, name);
    return 0;
}

void libMgrFontSlotName(int code, char* out)
{
    char text[32];
    // Keeps the low eight bits, so the index into kControlNames stays in range after the test
    // below: 321 & 255 is 65 and gives "[065]  A", while 10 gives "[010]  lf ^J".
    code &= 0xFF;
    if (code < 32)
        std::snprintf(text, sizeof text, "[%03d]  %s", code, kControlNames[code]);
    else
        std::snprintf(text, sizeof text, "[%03d]  %c", code, char(code));
    // The text is cut to what a slot name can hold, so out needs kLibNameBytes bytes, the last one
    // for the terminator.
    std::memcpy(out, text, kLibNameBytes - 1);
    out[kLibNameBytes - 1] = '\0';
}
