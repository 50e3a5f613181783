// The shell folder tree on Wine's shell: the desktop as root, the walk along a path to a scratch
// folder on C:, the system folders it leaves out, the selection callback, paths found only in
// part, and a collapse that makes the next expansion show what is there then.
#include "interfacetool/filedialogs/tests/notifyparent.h"
#include "interfacetool/shelltree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const char kScratch[] = "C:\\zuvo_tree_scratch";
const char kSecret[] = "C:\\zuvo_tree_scratch\\secret"; // a hidden folder
std::vector<std::string> g_selected;

void recordSelection(char* path)
{
    g_selected.push_back(path);
}

std::string folderPath(const ShellTreeItem* item)
{
    char path[MAX_PATH] = {};
    return SHGetPathFromIDListA(item->absolute, path) ? path : "";
}

struct TreeFixture : testing::Test {
    NotifyParent parent{400, 500};
    HWND tree = NULL;

    static void SetUpTestSuite()
    {
        CoInitialize(NULL);
        CreateDirectoryA(kScratch, NULL);
        CreateDirectoryA((std::string(kScratch) + "\\alpha").c_str(), NULL);
        CreateDirectoryA(kSecret, NULL);
        SetFileAttributesA(kSecret, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
        // An old time on the scratch folder, so that a folder made in it later changes the time
        // the shell's identifier of it carries (kept to two seconds).
        HANDLE folder = CreateFileA(kScratch, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
        SYSTEMTIME old = {2001, 1, 1, 1, 12, 0, 0, 0};
        FILETIME time = {};
        SystemTimeToFileTime(&old, &time);
        SetFileTime(folder, NULL, NULL, &time);
        CloseHandle(folder);
    }
    static void TearDownTestSuite()
    {
        SetFileAttributesA(kSecret, FILE_ATTRIBUTE_DIRECTORY);
        for (const char* sub : {"\\alpha", "\\later", "\\Kappa", "\\Zeta", "\\secret"})
            RemoveDirectoryA((std::string(kScratch) + sub).c_str());
        RemoveDirectoryA(kScratch);
    }
    void SetUp() override
    {
        g_selected.clear();
        // Every tree of the host gets its notifications back, as the dialogs forward them.
        parent.onNotify = [](WPARAM wParam, NMHDR* header) {
            shellTreeOnNotify(header->hwndFrom, wParam, header);
        };
        RECT r = {0, 0, 300, 400};
        tree = shellTreeCreate(parent.window, &r, 77, WS_VISIBLE, NULL, recordSelection, NULL);
        ASSERT_NE(tree, nullptr);
    }

    const ShellTreeItem* item(HTREEITEM node)
    {
        TVITEMA it = {};
        it.mask = TVIF_PARAM;
        it.hItem = node;
        return TreeView_GetItem(tree, &it) ? (const ShellTreeItem*)it.lParam : NULL;
    }
    std::string text(HTREEITEM node)
    {
        char buffer[260] = {};
        TVITEMA it = {};
        it.mask = TVIF_TEXT;
        it.hItem = node;
        it.pszText = buffer;
        it.cchTextMax = sizeof buffer;
        TreeView_GetItem(tree, &it);
        return buffer;
    }
    // The child whose folder path is the one given (case-blind), or null.
    HTREEITEM childWithPath(HTREEITEM node, const std::string& path)
    {
        for (HTREEITEM c = TreeView_GetChild(tree, node); c != NULL; c = TreeView_GetNextSibling(tree, c))
            if (lstrcmpiA(folderPath(item(c)).c_str(), path.c_str()) == 0)
                return c;
        return NULL;
    }
    std::vector<HTREEITEM> allNodes()
    {
        std::vector<HTREEITEM> nodes;
        std::vector<HTREEITEM> open = {TreeView_GetRoot(tree)};
        while (!open.empty()) {
            HTREEITEM n = open.back();
            open.pop_back();
            nodes.push_back(n);
            for (HTREEITEM c = TreeView_GetChild(tree, n); c != NULL; c = TreeView_GetNextSibling(tree, c))
                open.push_back(c);
        }
        return nodes;
    }
};

TEST_F(TreeFixture, TheRootIsTheDesktopAndThePathLeadsThroughCToTheScratchFolder)
{
    HTREEITEM root = TreeView_GetRoot(tree);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TreeView_GetNextSibling(tree, root), nullptr);
    const ShellTreeItem* desktop = item(root);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->parentFolder, nullptr);
    EXPECT_EQ(desktop->relative, desktop->absolute);
    EXPECT_EQ(desktop->absolute->mkid.cb, 0);
    EXPECT_FALSE(text(root).empty());
    // No initial path: the root is expanded, nothing selected.
    EXPECT_NE(TreeView_GetChild(tree, root), nullptr);
    EXPECT_EQ(TreeView_GetSelection(tree), nullptr);
    EXPECT_TRUE(g_selected.empty());
    EXPECT_TRUE(GetWindowLongA(tree, GWL_STYLE) & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT));

    ASSERT_EQ(shellTreeSelectPath(tree, kScratch, NULL), 0);
    HTREEITEM scratch = TreeView_GetSelection(tree);
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(lstrcmpiA(folderPath(item(scratch)).c_str(), kScratch), 0);
    EXPECT_EQ(text(scratch), "zuvo_tree_scratch");
    ASSERT_EQ(g_selected.size(), 1u);
    EXPECT_EQ(lstrcmpiA(g_selected[0].c_str(), kScratch), 0);
    // Its parent is C:, under a virtual folder (the computer) under the desktop.
    HTREEITEM drive = TreeView_GetParent(tree, scratch);
    EXPECT_EQ(lstrcmpiA(folderPath(item(drive)).c_str(), "C:\\"), 0);
    HTREEITEM computer = TreeView_GetParent(tree, drive);
    EXPECT_EQ(folderPath(item(computer)), "");
    EXPECT_EQ(TreeView_GetParent(tree, computer), root);
    // Each node's list is its parent's followed by its own identifier; the scratch folder, expanded
    // on the way, shows its sub-folder.
    EXPECT_NE(childWithPath(scratch, std::string(kScratch) + "\\alpha"), nullptr);
    EXPECT_NE(item(scratch)->parentFolder, nullptr);

    // A tree opened at a path starts there.
    RECT r = {0, 0, 100, 100};
    g_selected.clear();
    HWND second = shellTreeCreate(parent.window, &r, 78, 0, NULL, recordSelection, kScratch);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(TreeView_GetSelection(second), nullptr);
    ASSERT_EQ(g_selected.size(), 1u);
    EXPECT_EQ(lstrcmpiA(g_selected[0].c_str(), kScratch), 0);
    DestroyWindow(second);
}

TEST_F(TreeFixture, NoSystemFolderIsListed)
{
    ASSERT_EQ(shellTreeSelectPath(tree, "C:\\windows", NULL), 0);
    HTREEITEM windows = TreeView_GetSelection(tree);
    ASSERT_NE(windows, nullptr);
    EXPECT_NE(TreeView_GetChild(tree, windows), nullptr);
    IShellFolder* desktop = NULL;
    ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
    const int hidden[] = {CSIDL_BITBUCKET, CSIDL_CONTROLS,       CSIDL_PRINTERS,
                          CSIDL_PRINTHOOD, CSIDL_INTERNET_CACHE, CSIDL_HISTORY,
                          CSIDL_FONTS,     CSIDL_COOKIES,        CSIDL_ADMINTOOLS};
    const std::vector<HTREEITEM> nodes = allNodes();
    EXPECT_GT(nodes.size(), 10u);
    for (int csidl : hidden) {
        LPITEMIDLIST special = NULL;
        if (FAILED(SHGetSpecialFolderLocation(NULL, csidl, &special)))
            continue;
        for (HTREEITEM n : nodes)
            EXPECT_NE(desktop->CompareIDs(0, item(n)->absolute, special), 0)
                << "folder " << csidl << " listed as " << text(n);
        CoTaskMemFree(special);
    }
    // The fonts folder is on disk beside the listed ones, yet it is not among them.
    char fonts[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, fonts, CSIDL_FONTS, FALSE));
    EXPECT_NE(GetFileAttributesA(fonts), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(childWithPath(windows, fonts), nullptr);
    EXPECT_NE(childWithPath(windows, "C:\\windows\\system32"), nullptr);
    desktop->Release();
}

TEST_F(TreeFixture, SelectingAFolderCallsBackWithItsPathAVirtualFolderCallsNothing)
{
    ASSERT_EQ(shellTreeSelectPath(tree, kScratch, NULL), 0);
    HTREEITEM scratch = TreeView_GetSelection(tree);
    HTREEITEM drive = TreeView_GetParent(tree, scratch);
    HTREEITEM computer = TreeView_GetParent(tree, drive);
    struct Case {
        HTREEITEM node;
        const char* path; // what the callback gets; null: no call
    };
    const Case cases[] = {
        {computer, NULL},
        {drive, "C:\\"},
        {TreeView_GetRoot(tree), NULL},
        {childWithPath(scratch, std::string(kScratch) + "\\alpha"), "C:\\zuvo_tree_scratch\\alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.node));
        ASSERT_NE(c.node, nullptr);
        g_selected.clear();
        // A path search left a drop highlight on the scratch folder (its hidden sub-folder is not
        // listed); the selection takes it over. Wine's tree refuses a drop highlight on the item
        // that has the caret, so there the selection only clears it.
        TreeView_SelectItem(tree, c.node == computer ? TreeView_GetRoot(tree) : computer);
        ASSERT_EQ(shellTreeSelectPath(tree, kSecret, NULL), -1);
        ASSERT_EQ(TreeView_GetDropHilight(tree), scratch);
        g_selected.clear();
        ASSERT_TRUE(TreeView_SelectItem(tree, c.node));
        const HTREEITEM drop = TreeView_GetDropHilight(tree);
        EXPECT_TRUE(drop == c.node || drop == NULL);
        if (c.path == NULL) {
            EXPECT_TRUE(g_selected.empty());
            continue;
        }
        ASSERT_EQ(g_selected.size(), 1u);
        EXPECT_EQ(lstrcmpiA(g_selected[0].c_str(), c.path), 0) << g_selected[0];
    }
}

TEST_F(TreeFixture, APathFoundInPartLeavesItsDeepestNodeDropHighlighted)
{
    ASSERT_EQ(shellTreeSelectPath(tree, kScratch, NULL), 0);
    HTREEITEM scratch = TreeView_GetSelection(tree);
    HTREEITEM drive = TreeView_GetParent(tree, scratch);
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(TreeView_GetDropHilight(tree), nullptr);

    // A folder that does not exist cannot be parsed: -1, the tree as it was.
    EXPECT_EQ(shellTreeSelectPath(tree, "C:\\zuvo_tree_scratch\\nowhere", NULL), -1);
    EXPECT_EQ(TreeView_GetSelection(tree), scratch);
    EXPECT_EQ(TreeView_GetDropHilight(tree), nullptr);
    EXPECT_EQ(shellTreeSelectPath(tree, NULL, NULL), -1);

    // A hidden folder exists but is not listed: the walk stops at its parent.
    EXPECT_EQ(childWithPath(scratch, kSecret), nullptr);
    TreeView_SelectItem(tree, drive);
    EXPECT_EQ(shellTreeSelectPath(tree, kSecret, NULL), -1);
    EXPECT_EQ(TreeView_GetDropHilight(tree), scratch);
    EXPECT_EQ(TreeView_GetSelection(tree), drive);
    // A walk may start below the root.
    EXPECT_EQ(shellTreeSelectPath(tree, kSecret, drive), -1);
    EXPECT_EQ(TreeView_GetDropHilight(tree), scratch);
}

TEST_F(TreeFixture, CollapseAndExpandShowAFolderMadeInBetween)
{
    ASSERT_EQ(shellTreeSelectPath(tree, kScratch, NULL), 0);
    HTREEITEM scratch = TreeView_GetSelection(tree);
    HTREEITEM drive = TreeView_GetParent(tree, scratch);
    const std::string later = std::string(kScratch) + "\\later";
    ASSERT_TRUE(CreateDirectoryA(later.c_str(), NULL));
    EXPECT_EQ(childWithPath(scratch, later), nullptr);
    for (const char* sub : {"\\Zeta", "\\Kappa"})
        ASSERT_TRUE(CreateDirectoryA((std::string(kScratch) + sub).c_str(), NULL));

    // Collapsing drops the children; the next expansion lists the folder afresh.
    SendMessageA(tree, WM_KEYDOWN, VK_SUBTRACT, 0);
    EXPECT_EQ(TreeView_GetChild(tree, scratch), nullptr);
    SendMessageA(tree, WM_KEYDOWN, VK_ADD, 0);
    EXPECT_NE(childWithPath(scratch, std::string(kScratch) + "\\alpha"), nullptr);
    EXPECT_NE(childWithPath(scratch, later), nullptr);
    EXPECT_EQ(childWithPath(scratch, kSecret), nullptr);
    // In the order of their names, case aside, whatever the order the folders were made in.
    std::vector<std::string> names;
    for (HTREEITEM c = TreeView_GetChild(tree, scratch); c != NULL; c = TreeView_GetNextSibling(tree, c))
        names.push_back(text(c));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Kappa", "later", "Zeta"}));

    // The node of the scratch folder itself still holds the identifier from before the change (the
    // shell's identifiers carry the folder's time), so a walk stops at C:; listing C: again
    // brings it up to date.
    EXPECT_EQ(shellTreeSelectPath(tree, later.c_str(), NULL), -1);
    EXPECT_EQ(TreeView_GetDropHilight(tree), drive);
    TreeView_SelectItem(tree, drive);
    SendMessageA(tree, WM_KEYDOWN, VK_SUBTRACT, 0);
    SendMessageA(tree, WM_KEYDOWN, VK_ADD, 0);
    EXPECT_EQ(shellTreeSelectPath(tree, later.c_str(), NULL), 0);
    EXPECT_EQ(lstrcmpiA(folderPath(item(TreeView_GetSelection(tree))).c_str(), later.c_str()), 0);
    RemoveDirectoryA(later.c_str());
}

TEST_F(TreeFixture, ADeepFolderChosenShowsItsNameNotOnlyItsParentsLines)
{
    // Twelve levels below the scratch folder: in a tree 300 pixels wide the label lies beyond the
    // right edge until the tree scrolls to it.
    std::vector<std::string> levels;
    std::string deep = kScratch;
    for (int i = 0; i < 12; i++) {
        deep += "\\level" + std::to_string(i);
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
        levels.push_back(deep);
    }
    EXPECT_EQ(shellTreeSelectPath(tree, deep.c_str(), NULL), 0);
    HTREEITEM chosen = TreeView_GetSelection(tree);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(text(chosen), "level11");
    RECT label = {};
    std::memcpy(&label, &chosen, sizeof chosen);
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&label));
    RECT client;
    GetClientRect(tree, &client);
    EXPECT_GE(label.left, 0);
    EXPECT_LE(label.right, client.right + 4); // the label's box runs a few pixels past its text
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        RemoveDirectoryA(level->c_str());
}

TEST_F(TreeFixture, CreationNeedsAParentWindow)
{
    EXPECT_EQ(shellTreeCreate(NULL, NULL, 1, 0, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(shellTreeCreate((HWND)(ULONG_PTR)0x4321, NULL, 1, 0, NULL, NULL, NULL), nullptr);
    // Without a rectangle the tree is empty-sized; without a callback a selection calls nothing.
    HWND bare = shellTreeCreate(parent.window, NULL, 2, 0, NULL, NULL, kScratch);
    ASSERT_NE(bare, nullptr);
    RECT r;
    GetClientRect(bare, &r);
    EXPECT_EQ(r.right, 0);
    EXPECT_NE(TreeView_GetSelection(bare), nullptr);
    DestroyWindow(bare);
}
} // namespace
