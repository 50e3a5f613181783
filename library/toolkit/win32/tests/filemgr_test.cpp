#include "library/toolkit/win32/filemgr.h"

#include "imaging/loadedimage.h"
#include "library/toolkit/filemgrlayout.h"
#include "library/toolkit/win32/tests/tkrecorder.h"
#include "library/toolkit/win32/tests/toolkitwin_fixture.h"
#include "library/toolkit/win32/tkprompt.h"
#include "platform/imagekit/imagekit.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<std::string>& shownBoxes()
{
    static std::vector<std::string> boxes;
    return boxes;
}
int recordBox(HWND, const char* text, const char* caption, UINT)
{
    shownBoxes().push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
    return IDOK;
}

// Popup menus made while a test runs (a shell context menu would be one); each is closed again.
int& menusMade()
{
    static int made = 0;
    return made;
}
HHOOK gMenuHook;
LRESULT CALLBACK menuWatch(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char name[16] = "";
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        if (std::string(name) == "#32768") {
            menusMade()++;
            PostMessageA(reinterpret_cast<HWND>(wParam), WM_KEYDOWN, VK_ESCAPE, 0);
        }
    }
    return CallNextHookEx(gMenuHook, code, wParam, lParam);
}

// The file paths in the data object the list hands to a drag.
std::vector<std::string>& draggedFiles()
{
    static std::vector<std::string> files;
    return files;
}
int& drags()
{
    static int n = 0;
    return n;
}
HRESULT recordDrag(IDataObject* data, IDropSource* source, DWORD effects, DWORD* effect)
{
    drags()++;
    EXPECT_EQ(effects, DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
    EXPECT_NE(source, nullptr);
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (SUCCEEDED(data->GetData(&format, &medium))) {
        HDROP drop = static_cast<HDROP>(medium.hGlobal);
        UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; i++) {
            char path[MAX_PATH];
            DragQueryFileA(drop, i, path, MAX_PATH);
            draggedFiles().push_back(path);
        }
        ReleaseStgMedium(&medium);
    }
    *effect = DROPEFFECT_NONE;
    return DRAGDROP_S_CANCEL;
}

RECT windowRect(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r;
}
// A child's rectangle in its parent's client coordinates.
RECT childRect(HWND child)
{
    RECT r = windowRect(child);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class FileManager : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        instance = toolkitTestInstance();
        ASSERT_NE(instance, nullptr);
        iniPath = winPath("toolkit.ini");
        useIniFile(iniPath);
        ASSERT_EQ(fileMgrRegister(instance), 0);
        ASSERT_EQ(fileMgrViewRegister(instance), 0);
        previousBox = toolkitSetMessageBoxHook(recordBox);
        shownBoxes().clear();
        s = fileMgrSplitter(GetSystemMetrics(SM_CXEDGE));
    }
    void TearDown() override
    {
        fileMgrControl(0, 0);
        pumpMessages();
        toolkitSetMessageBoxHook(previousBox);
        fileMgrViewUnregister(instance);
        fileMgrUnregister(instance);
        ScratchFolderTest::TearDown();
    }
    std::string winPath(const std::string& name) const
    {
        std::string path = "Z:" + dir + (name.empty() ? "" : "\\" + name);
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    void store(const char* value) { WritePrivateProfileStringA("system", "FileMgr", value, iniPath.c_str()); }
    // Opens the file manager (from the stored settings with a size of 0) and lets it fill its tree.
    HWND open(int x = 0, int y = 0, int width = 0, int height = 0)
    {
        EXPECT_EQ(fileMgrOpen(owner.window, x, y, width, height), 0);
        pumpMessages();
        return fileMgrWindow();
    }
    HWND pane(int id) { return GetDlgItem(fileMgrWindow(), id); }
    // The list item of that text, or -1.
    int listItem(const char* text)
    {
        HWND list = pane(kFileMgrListId);
        int count = ListView_GetItemCount(list);
        for (int i = 0; i < count; i++) {
            char buffer[MAX_PATH] = "";
            ListView_GetItemText(list, i, 0, buffer, MAX_PATH);
            if (lstrcmpiA(buffer, text) == 0)
                return i;
        }
        return -1;
    }
    void select(int index, bool on = true)
    {
        ListView_SetItemState(pane(kFileMgrListId), index, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    // A notification from a pane to the frame, with the pointer at the screen point.
    LRESULT notify(int id, UINT code, POINT screen)
    {
        SetCursorPos(screen.x, screen.y);
        NMHDR header = {pane(id), UINT_PTR(id), code};
        return SendMessageA(fileMgrWindow(), WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&header));
    }
    // A folder of a sub-folder, a picture and a text file, listed.
    void listScratch()
    {
        CreateDirectoryA(winPath("files").c_str(), nullptr);
        CreateDirectoryA(winPath("files\\sub").c_str(), nullptr);
        std::vector<uint8_t> picture = bmpImage(40, 30, 200, 40, 40);
        writeBytes(dir + "/files/picture.bmp", picture.data(), picture.size());
        writeBytes(dir + "/files/notes.txt", "notes", 5);
        ASSERT_EQ(fileMgrListFolder(winPath("files").c_str()), 0);
        ASSERT_EQ(ListView_GetItemCount(pane(kFileMgrListId)), 3);
    }
    HINSTANCE instance = nullptr;
    std::string iniPath;
    ToolkitMessageBoxFn previousBox = nullptr;
    Recorder owner;
    int32_t s = 2;
};

} // namespace

TEST_F(FileManager, PlaceFromTheSettings)
{
    struct Case {
        const char* stored;
        RECT want;
    } cases[] = {
        {nullptr, {100, 100, 740, 580}},               // nothing stored: the default rectangle
        {"50,60,0,300", {100, 100, 740, 580}},         // a size of 0 too
        {"-20,-30,500,400,0,0", {0, 0, 500, 400}},     // negative x and y open at 0
        {"30,40,520,410,200,150", {30, 40, 550, 450}}, // as stored
    };
    for (const Case& c : cases) {
        store(c.stored);
        HWND frame = open();
        ASSERT_NE(frame, nullptr) << (c.stored ? c.stored : "none");
        RECT r = windowRect(frame);
        EXPECT_EQ(r.left, c.want.left) << (c.stored ? c.stored : "none");
        EXPECT_EQ(r.top, c.want.top) << (c.stored ? c.stored : "none");
        EXPECT_EQ(r.right, c.want.right) << (c.stored ? c.stored : "none");
        EXPECT_EQ(r.bottom, c.want.bottom) << (c.stored ? c.stored : "none");
        char title[64];
        GetWindowTextA(frame, title, sizeof title);
        EXPECT_STREQ(title, "File Manager");
        EXPECT_EQ(GetWindow(frame, GW_OWNER), owner.window);
        EXPECT_EQ(fileMgrControl(1, 0), 1);
        fileMgrControl(0, 0);
        EXPECT_EQ(fileMgrControl(1, 0), 0);
    }
    // A size given opens there; a second request while open does nothing.
    HWND frame = open(70, 80, 600, 420);
    EXPECT_EQ(fileMgrOpen(owner.window, 0, 0, 300, 300), 0);
    EXPECT_EQ(fileMgrWindow(), frame);
    RECT r = windowRect(frame);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.right - r.left, 600);
    // Closing stores the frame's rectangle and the list's place, which the next opening takes.
    RECT list = childRect(pane(kFileMgrListId));
    fileMgrControl(0, 0);
    char stored[96] = "";
    GetPrivateProfileStringA("system", "FileMgr", "", stored, sizeof stored, iniPath.c_str());
    char want[96];
    wsprintfA(want, "70,80,600,420,%d,%d", int(list.left), int(list.right - list.left));
    EXPECT_STREQ(stored, want);
    frame = open();
    r = windowRect(frame);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.top, 80);
}

TEST_F(FileManager, PanesFromTheStoredListPlace)
{
    // A list place inside the client area: the tree ends S before it, the preview starts S after it.
    store("10,10,640,480,200,250");
    HWND frame = open();
    ASSERT_NE(frame, nullptr);
    RECT client;
    GetClientRect(frame, &client);
    RECT tree = childRect(pane(kFileMgrTreeId)), list = childRect(pane(kFileMgrListId)),
         view = childRect(pane(kFileMgrViewId));
    EXPECT_EQ(tree.left, 0);
    EXPECT_EQ(tree.right, 200 - s);
    EXPECT_EQ(list.left, 200);
    EXPECT_EQ(view.left, 200 + 250 + s);
    EXPECT_EQ(view.right, client.right);
    EXPECT_EQ(list.right, view.left - s);
    EXPECT_EQ(tree.bottom, client.bottom);
    fileMgrControl(0, 0);
    // A list left below S: a tree of 38 % and a preview of no width.
    store("10,10,640,480,1,250");
    frame = open();
    GetClientRect(frame, &client);
    tree = childRect(pane(kFileMgrTreeId));
    view = childRect(pane(kFileMgrViewId));
    list = childRect(pane(kFileMgrListId));
    EXPECT_EQ(tree.right, client.right * 38 / 100);
    EXPECT_EQ(view.right - view.left, 0);
    EXPECT_EQ(list.left, tree.right + s);
    EXPECT_EQ(list.right, client.right - s);
    // The tree is filled from the desktop; a folder expanded gets its sub-folders, and selected
    // fills the list.
    HWND treeView = pane(kFileMgrTreeId);
    EXPECT_GT(TreeView_GetCount(treeView), 0u);
    HTREEITEM parent = TreeView_GetRoot(treeView);
    TVITEMA item{};
    item.mask = TVIF_CHILDREN;
    for (; parent; parent = TreeView_GetNextSibling(treeView, parent)) {
        item.hItem = parent;
        if (TreeView_GetItem(treeView, &item) && item.cChildren > 0)
            break;
    }
    ASSERT_NE(parent, nullptr);
    TreeView_Expand(treeView, parent, TVE_EXPAND);
    EXPECT_NE(TreeView_GetChild(treeView, parent), nullptr);
    TreeView_SelectItem(treeView, parent);
    EXPECT_GT(ListView_GetItemCount(pane(kFileMgrListId)), 0);
}

TEST_F(FileManager, SplittersMoveThePanes)
{
    store("10,10,640,480,200,250");
    HWND frame = open();
    RECT client;
    GetClientRect(frame, &client);
    // The left splitter dragged to the far left: a tree of S - S / 2 and the list S further right.
    SendMessageA(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200 - s + s / 2, 10));
    EXPECT_EQ(GetCapture(), frame);
    SendMessageA(frame, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 10));
    SendMessageA(frame, WM_LBUTTONUP, 0, MAKELPARAM(0, 10));
    EXPECT_NE(GetCapture(), frame);
    RECT tree = childRect(pane(kFileMgrTreeId)), list = childRect(pane(kFileMgrListId));
    EXPECT_EQ(tree.right, s - s / 2);
    EXPECT_EQ(list.left, s - s / 2 + s);
    EXPECT_EQ(list.right, 200 + 250); // the list keeps its right edge
    // The right splitter: a press right of the list's middle moves the list's right edge and the
    // preview's left.
    SendMessageA(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(451, 10));
    SendMessageA(frame, WM_LBUTTONUP, 0, MAKELPARAM(500 + s, 10)); // the bar S / 2 left of the pointer
    list = childRect(pane(kFileMgrListId));
    RECT view = childRect(pane(kFileMgrViewId));
    EXPECT_EQ(list.right, 500);
    EXPECT_EQ(view.left, 500 + s);
    EXPECT_EQ(view.right, client.right);
    // Resizing the frame gives the change to the list; the tree is at least S wide.
    SetWindowPos(frame, nullptr, 0, 0, 740, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT wider;
    GetClientRect(frame, &wider);
    RECT after = childRect(pane(kFileMgrViewId));
    EXPECT_EQ(after.right - after.left, view.right - view.left);
    EXPECT_EQ(after.right, wider.right);
    EXPECT_EQ(childRect(pane(kFileMgrTreeId)).right, std::max<LONG>(tree.right, s));
    EXPECT_EQ(childRect(pane(kFileMgrListId)).right, after.left - s);
}

TEST_F(FileManager, ListSelectionFeedsThePreview)
{
    store("10,10,640,480,200,250");
    open();
    listScratch();
    HWND view = pane(kFileMgrViewId);
    int picture = listItem("picture.bmp"), sub = listItem("sub");
    ASSERT_GE(picture, 0);
    ASSERT_GE(sub, 0);
    select(picture);
    char text[MAX_PATH] = "";
    GetWindowTextA(view, text, sizeof text);
    EXPECT_STRCASEEQ(text, winPath("files\\picture.bmp").c_str());
    // The picture is loaded through the imaging kit.
    KitImage* image = reinterpret_cast<KitImage*>(GetWindowLongPtrA(view, GWLP_USERDATA));
    ASSERT_NE(image, nullptr);
    int32_t w = 0, h = 0, bits = 0;
    ASSERT_EQ(imageKitImageSize(image, &w, &h, &bits), 0);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // A folder selected in the list leaves the preview as it was.
    select(picture, false);
    select(sub);
    GetWindowTextA(view, text, sizeof text);
    EXPECT_STRCASEEQ(text, winPath("files\\picture.bmp").c_str());
    EXPECT_EQ(imageKitImageSize(image, &w, &h, &bits), 0);
    // Double clicking the folder only says so.
    RECT item;
    ListView_GetItemRect(pane(kFileMgrListId), sub, &item, LVIR_LABEL);
    POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(pane(kFileMgrListId), &at);
    notify(kFileMgrListId, NM_DBLCLK, at);
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0], "File Manager|Clicked on folder");
}

// A file the imaging kit cannot read goes to the decoder given, whose record is freed after use.
int& decodedFrees()
{
    static int frees = 0;
    return frees;
}
LoadedImage* decodeRaw(const char* path)
{
    if (!std::strstr(path, ".raw"))
        return nullptr;
    static uint8_t pixels[10 * 5];
    static uint8_t palette[768];
    auto image = new LoadedImage{};
    image->data = pixels;
    image->width = 10;
    image->height = 5;
    image->bitsPerPixel = 8;
    image->palette = palette;
    return image;
}
void freeRaw(LoadedImage* image)
{
    decodedFrees()++;
    delete image;
}

TEST_F(FileManager, PreviewFallsBackOnTheDecoder)
{
    store("10,10,640,480,200,250");
    open();
    HWND view = pane(kFileMgrViewId);
    writeBytes(dir + "/picture.raw", "raw", 3);
    decodedFrees() = 0;
    fileMgrViewSetDecoder(decodeRaw, freeRaw);
    SetWindowTextA(view, winPath("picture.raw").c_str());
    fileMgrViewSetDecoder(nullptr, nullptr);
    KitImage* image = reinterpret_cast<KitImage*>(GetWindowLongPtrA(view, GWLP_USERDATA));
    ASSERT_NE(image, nullptr);
    int32_t w = 0, h = 0, bits = 0;
    ASSERT_EQ(imageKitImageSize(image, &w, &h, &bits), 0);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(decodedFrees(), 1);
    // Without a decoder nothing is shown; an empty path clears the picture.
    SetWindowTextA(view, winPath("picture.raw").c_str());
    EXPECT_NE(imageKitImageSize(image, &w, &h, &bits), 0);
    std::vector<uint8_t> picture = bmpImage(40, 30, 200, 40, 40);
    writeBytes(dir + "/picture.bmp", picture.data(), picture.size());
    SetWindowTextA(view, winPath("picture.bmp").c_str());
    EXPECT_EQ(imageKitImageSize(image, &w, &h, &bits), 0);
    SetWindowTextA(view, "");
    EXPECT_NE(imageKitImageSize(image, &w, &h, &bits), 0);
}

TEST_F(FileManager, DragHandsTheShellTheSelectedFiles)
{
    open(20, 20, 640, 480);
    listScratch();
    FileMgrDragFn previous = fileMgrSetDragRunner(recordDrag);
    draggedFiles().clear();
    drags() = 0;
    // Nothing selected: no drag.
    NMLISTVIEW begin{};
    begin.hdr = {pane(kFileMgrListId), UINT_PTR(kFileMgrListId), UINT(LVN_BEGINDRAG)};
    begin.iItem = 0;
    SendMessageA(fileMgrWindow(), WM_NOTIFY, kFileMgrListId, reinterpret_cast<LPARAM>(&begin));
    EXPECT_EQ(drags(), 0);
    select(listItem("picture.bmp"));
    select(listItem("notes.txt"));
    begin.hdr.code = UINT(LVN_BEGINRDRAG);
    SendMessageA(fileMgrWindow(), WM_NOTIFY, kFileMgrListId, reinterpret_cast<LPARAM>(&begin));
    fileMgrSetDragRunner(previous);
    EXPECT_EQ(drags(), 1);
    ASSERT_EQ(draggedFiles().size(), 2u);
    std::vector<std::string> want = {winPath("files\\notes.txt"), winPath("files\\picture.bmp")};
    for (const std::string& file : draggedFiles())
        EXPECT_TRUE(lstrcmpiA(file.c_str(), want[0].c_str()) == 0 ||
                    lstrcmpiA(file.c_str(), want[1].c_str()) == 0)
            << file;
}

TEST_F(FileManager, RightClickShowsTheMenuOnlyOnALabel)
{
    store("10,10,640,480,200,250");
    open();
    HWND tree = pane(kFileMgrTreeId);
    HTREEITEM first = TreeView_GetRoot(tree);
    ASSERT_NE(first, nullptr);
    TreeView_SelectItem(tree, first);
    pumpMessages();
    ASSERT_EQ(TreeView_GetSelection(tree), first);
    menusMade() = 0;
    gMenuHook = SetWindowsHookExA(WH_CBT, menuWatch, nullptr, GetCurrentThreadId());
    RECT client;
    GetClientRect(tree, &client);
    POINT empty = {client.right / 2, client.bottom - 5};
    ClientToScreen(tree, &empty);
    notify(kFileMgrTreeId, NM_RCLICK, empty);
    EXPECT_EQ(menusMade(), 0);
    EXPECT_EQ(TreeView_GetSelection(tree), nullptr);
    // On an item's label the item is selected and the shell's menu shows (closed again at once).
    RECT label;
    ASSERT_TRUE(TreeView_GetItemRect(tree, first, &label, TRUE));
    POINT on = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    ClientToScreen(tree, &on);
    notify(kFileMgrTreeId, NM_RCLICK, on);
    UnhookWindowsHookEx(gMenuHook);
    EXPECT_EQ(TreeView_GetSelection(tree), first);
    EXPECT_EQ(menusMade(), 1);
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(FileManager, ViewModesAndTheOwnersCaption)
{
    HWND frame = open(20, 20, 500, 400);
    HWND list = pane(kFileMgrListId);
    struct Case {
        WORD command;
        DWORD mode;
    } cases[] = {
        {kFileMgrLargeIcons, LVS_ICON}, {kFileMgrSmallIcons, LVS_SMALLICON}, {kFileMgrListView, LVS_LIST}};
    for (const Case& c : cases) {
        SendMessageA(frame, WM_COMMAND, c.command, 0);
        EXPECT_EQ(DWORD(GetWindowLongA(list, GWL_STYLE)) & LVS_TYPEMASK, c.mode) << c.command;
    }
    // Deactivating keeps the caption looking active; operation 2 paints it as asked and keeps the bit.
    EXPECT_EQ(SendMessageA(frame, WM_NCACTIVATE, FALSE, 0), 1);
    fileMgrControl(2, 0);
    EXPECT_TRUE(GetWindowLongA(frame, GWL_STYLE) & kKeepOwnerActive);
    // Command 1000 closes the frame.
    SendMessageA(frame, WM_COMMAND, kFileMgrClose, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(fileMgrControl(1, 0), 0);
}

TEST(DropSource, AnswersAsTheDragProtocolAsks)
{
    IDropSource* source = dropSourceNew();
    ASSERT_NE(source, nullptr);
    void* object = nullptr;
    EXPECT_EQ(source->QueryInterface(IID_IDropSource, &object), S_OK);
    EXPECT_EQ(object, source);
    EXPECT_EQ(source->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(source->QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(source->AddRef(), 4u); // one at creation, two from the queries
    struct Case {
        BOOL escape;
        DWORD keys;
        HRESULT want;
    } cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL}, {FALSE, MK_LBUTTON, S_OK},   {FALSE, MK_RBUTTON, S_OK},
        {FALSE, MK_SHIFT, DRAGDROP_S_DROP},    {FALSE, 0, DRAGDROP_S_DROP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.want) << c.escape << " " << c.keys;
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(source->Release(), 3u);
    source->Release();
    source->Release();
    EXPECT_EQ(source->Release(), 0u);
}

// With ZUVO_FILEMGR_SHOT naming a BMP file (and a real display), the file manager listing a folder
// of pictures with one of them previewed is written there to be checked by eye.
// Not a check, so disabled: run it with --gtest_also_run_disabled_tests.
TEST_F(FileManager, DISABLED_Screenshot)
{
    const char* shot = std::getenv("ZUVO_FILEMGR_SHOT");
    if (!shot)
        GTEST_SKIP() << "ZUVO_FILEMGR_SHOT names no file";
    store("40,40,720,420,240,230");
    HWND frame = open();
    listScratch();
    select(listItem("picture.bmp"));
    for (int i = 0; i < 20; ++i) {
        pumpMessages();
        Sleep(50);
    }
    saveScreen(windowRect(frame), shot);
}
