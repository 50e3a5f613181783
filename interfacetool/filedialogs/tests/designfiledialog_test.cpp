// The open and save design dialogs run for real, driven step by step by a timer inside their
// modal loops: names typed for the native type, the disk view of a machine disk type, a joined
// path too long for the caller's buffer, and the save dialog's machine key and background box.
#include "Zuvo/services/tests/registry_fixture.h"
#include "interfacetool/filedialogs/designfiledialog.h"

#include <commdlg.h>
#include <cstdio>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Each step runs on its own timer tick against the platform dialog; the last step ends it.
std::vector<std::function<void(HWND)>> steps;
size_t nextStep = 0;
const char* wantedTitle = "Open Design";
std::vector<std::string> messages; // texts of the message boxes the steps closed

BOOL CALLBACK findTitled(HWND wnd, LPARAM out)
{
    char text[128] = "";
    GetWindowTextA(wnd, text, sizeof text);
    if (std::string(text) == wantedTitle && IsWindowVisible(wnd)) {
        *(HWND*)out = wnd;
        return FALSE;
    }
    return TRUE;
}

// A message box over the dialog: its text is recorded and it is closed.
BOOL CALLBACK closeBox(HWND wnd, LPARAM)
{
    char cls[32] = "", text[128] = "";
    GetClassNameA(wnd, cls, sizeof cls);
    GetWindowTextA(wnd, text, sizeof text);
    if (std::string(cls) == "#32770" && std::string(text) != wantedTitle && IsWindowVisible(wnd)) {
        char body[512] = "";
        GetDlgItemTextA(wnd, 0xFFFF, body, sizeof body);
        messages.push_back(body);
        PostMessageA(wnd, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), closeBox, 0);
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findTitled, (LPARAM)&dialog);
    if (dialog == NULL)
        return;
    // A script that did not end its dialog gets it cancelled, so that a failure cannot hang.
    if (nextStep >= steps.size()) {
        if (++nextStep > steps.size() + 30)
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    steps[nextStep++](dialog);
}

int runOpen(std::vector<std::function<void(HWND)>> script, char* path, int size)
{
    steps = std::move(script);
    nextStep = 0;
    wantedTitle = "Open Design";
    messages.clear();
    UINT_PTR timer = SetTimer(NULL, 0, 60, tick);
    const int result = designOpenDialog(NULL, path, size);
    KillTimer(NULL, timer);
    return result;
}

HWND nameBox(HWND dialog)
{
    HWND box = GetDlgItem(dialog, 1152);
    return box != NULL ? box : GetDlgItem(dialog, 1148);
}

// Types the name into the name field's edit (inside the combo box where the field is one).
std::function<void(HWND)> typeName(const std::string& name)
{
    return [name](HWND dialog) {
        HWND box = nameBox(dialog);
        HWND combo = FindWindowExA(box, NULL, "ComboBox", NULL);
        HWND edit = FindWindowExA(combo != NULL ? combo : box, NULL, "Edit", NULL);
        SetWindowTextA(edit != NULL ? edit : box, name.c_str());
    };
}

// Chooses the one-based type n as a click in the type box does.
std::function<void(HWND)> chooseType(int n)
{
    return [n](HWND dialog) {
        HWND box = GetDlgItem(dialog, 1136);
        SendMessageA(box, CB_SETCURSEL, n - 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1136, CBN_SELENDOK), (LPARAM)box);
    };
}

void press(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, id, (LPARAM)GetDlgItem(dialog, id));
}
auto ok = [](HWND dialog) { press(dialog, IDOK); };
auto cancel = [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); };

bool shown(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item != NULL && IsWindowVisible(item);
}

std::string scratchFolder()
{
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "designdlg\\";
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

// A one-byte file at a program path (the C library here takes host paths).
void touch(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, "x", 1, &written, NULL);
    CloseHandle(file);
}
} // namespace

class DesignFileDialog : public ::testing::Test
{
protected:
    void SetUp() override { loadShellResources(); }
};

TEST_F(DesignFileDialog, ANameTypedForTheNativeTypeTriesDudThenQhf)
{
    const std::string folder = scratchFolder();
    DeleteFileA((folder + "abc.dud").c_str());
    touch(folder + "abc.qhf");
    char path[MAX_PATH] = "";
    ASSERT_EQ(runOpen({typeName(folder + "abc"), ok}, path, sizeof path), 0)
        << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(std::string(path), folder + "abc.qhf");

    touch(folder + "abc.dud");
    ASSERT_EQ(runOpen({typeName(folder + "abc"), ok}, path, sizeof path), 0);
    EXPECT_EQ(std::string(path), folder + "abc.dud");

    // A name that is no file even with the extensions is refused with the system's text.
    ASSERT_EQ(runOpen({typeName(folder + "nothing"), ok, cancel}, path, sizeof path), -1);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DesignFileDialog, AJoinedPathLongerThanTheBufferIsRefused)
{
    const std::string folder = scratchFolder();
    touch(folder + "abc.qhf");
    DeleteFileA((folder + "abc.dud").c_str());
    // Room for the name as typed, not for it with its extension.
    std::vector<char> path(folder.size() + 5, 0);
    ASSERT_EQ(runOpen({typeName(folder + "abc"), ok, cancel}, path.data(), (int)path.size()), -1);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DesignFileDialog, DiskTypesShowTheDiskViewAndFileTypesTheFileList)
{
    bool disk[4] = {}, okShown[4] = {};
    auto look = [&](int i) {
        return [&, i](HWND dialog) {
            disk[i] = shown(dialog, 16) && shown(dialog, 18);
            okShown[i] = shown(dialog, IDOK);
        };
    };
    char path[MAX_PATH] = "";
    ASSERT_EQ(runOpen({look(0), chooseType(11), look(1), chooseType(5), look(2), cancel}, path, sizeof path),
              -1);
    EXPECT_FALSE(disk[0]);
    EXPECT_TRUE(okShown[0]);
    EXPECT_TRUE(disk[1]) << "Barudan FMC lists the disk";
    EXPECT_FALSE(okShown[1]);
    EXPECT_FALSE(disk[2]) << "DST shows the files again";
    EXPECT_TRUE(okShown[2]);
    EXPECT_EQ(openDlgGetMachineFormat(nullptr), 0) << "the key of the last type chosen";
}

TEST_F(DesignFileDialog, BrowseEndsTheDialogAndCallsTheBrowser)
{
    static int browsedType = 0;
    openDlgSetBrowserHook([](int type, const char*) { browsedType = type; });
    auto browse = [](HWND dialog) {
        HWND panel = NULL;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, 6272) != NULL)
                panel = child;
        ASSERT_NE(panel, nullptr);
        PostMessageA(panel, WM_COMMAND, 6272, 0);
    };
    char path[MAX_PATH] = "";
    EXPECT_EQ(runOpen({chooseType(2), browse}, path, sizeof path), -1);
    EXPECT_EQ(browsedType, 2);
    openDlgSetBrowserHook(nullptr);
}

TEST_F(DesignFileDialog, SaveGivesTheChosenMachineKeyPlusOne)
{
    const std::string folder = scratchFolder();
    const struct {
        int machines, type, key;
    } cases[] = {{1, 4, 5}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        DeleteFileA((folder + "rose.dud").c_str());
        DeleteFileA((folder + "rose.CND").c_str());
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%srose.dud", folder.c_str());
        bool boxEnabled = true;
        steps = {[&](HWND dialog) {
                     HWND hook = NULL;
                     for (HWND child = GetWindow(dialog, GW_CHILD); child != NULL;
                          child = GetWindow(child, GW_HWNDNEXT))
                         if (GetDlgItem(child, 1299) != NULL)
                             hook = child;
                     boxEnabled = hook != NULL && IsWindowEnabled(GetDlgItem(hook, 1299));
                 },
                 chooseType(c.type), ok};
        nextStep = 0;
        wantedTitle = "Save Design As";
        UINT_PTR timer = SetTimer(NULL, 0, 60, tick);
        int key = -1, keep = -1;
        const int result = designSaveAsDialog(NULL, nullptr, path, nullptr, nullptr, c.machines, &keep, &key);
        KillTimer(NULL, timer);
        ASSERT_EQ(result, 0) << c.type;
        EXPECT_EQ(key, c.key) << c.type;
        EXPECT_EQ(keep, 0) << "no background image";
        EXPECT_FALSE(boxEnabled) << "a design without background image";
    }
    EXPECT_EQ(designSaveAsDialog(NULL, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr), -1);
}
