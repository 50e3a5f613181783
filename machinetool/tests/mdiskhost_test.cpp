// The Win32 side of the disk layer under Wine: the progress dialog of the host binding, the texts
// of the string table, and the drive probes on a drive A: mapped to a scratch folder.
#include "machine/mdisk.h"
#include "machine/mdiskmelco.h"
#include "machinetool/mdiskhost.h"
#include "platform/mfc/winapp.h"
#include "platform/tests/host_shell.h"

#include <commctrl.h>
#define WINE_MOUNTMGR_EXTENSIONS
#include <ddk/mountmgr.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

void loadResources()
{
    static HINSTANCE library = NULL;
    if (library == NULL) {
        library = LoadLibraryA("ZuvoRes.dll");
        ASSERT_NE(library, nullptr);
    }
    AfxSetResourceHandle(library);
}

HWND makeOwner()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA c = {};
        c.lpfnWndProc = DefWindowProcA;
        c.hInstance = GetModuleHandleA(NULL);
        c.lpszClassName = "MdiskTestOwner";
        RegisterClassA(&c);
        registered = true;
    }
    HWND owner = CreateWindowExA(0, "MdiskTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                 400, 300, NULL, NULL, GetModuleHandleA(NULL), NULL);
    SetForegroundWindow(owner);
    return owner;
}

std::string itemText(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string windowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

class MdiskHost : public ::testing::Test
{
protected:
    void SetUp() override { loadResources(); }
    void TearDown() override
    {
        mdiskHostUnbind();
        mdiskSetBoxHook(nullptr); // a message box would wait for a click
    }
};

TEST_F(MdiskHost, InstallSetsTheBoxHookAndTheDriveProbes)
{
    mdiskSetBoxHook(nullptr);
    mdiskSetDriveOps(nullptr);
    EXPECT_EQ(mdiskDriveKind(26), 0);
    mdiskWin32Install();
    EXPECT_NE(mdiskGetBoxHook(), nullptr);
    EXPECT_EQ(mdiskDriveKind(26), 1); // Z:, the Unix root, is a fixed drive
}

TEST_F(MdiskHost, WithoutTheVariableTheImageLiesBesideTheProgram)
{
    // The test runs in the folder of its program.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string image = std::string(cwd) + "/Floppy.img";
    struct stat st;
    const bool existed = stat(image.c_str(), &st) == 0;
    const char* variable = getenv("FLOMX_IMAGE");
    const std::string saved = variable ? variable : "";
    unsetenv("FLOMX_IMAGE");
    mdiskWin32Install();
    EXPECT_EQ(mdiskSetPreset(4), 0);
    mdiskClose();
    EXPECT_EQ(stat(image.c_str(), &st), 0);
    if (!existed)
        unlink(image.c_str());
    if (variable)
        setenv("FLOMX_IMAGE", saved.c_str(), 1);
}

TEST_F(MdiskHost, ProgressDialogDisablesItsOwnerAndStopsOnCancel)
{
    HWND owner = makeOwner();
    mdiskHostBind(owner, "Disk test");
    mdiskProgressBegin(40, "A01", MDISK_MSG_READING);
    HWND dialog = FindWindowA(NULL, "Disk test");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_NE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(itemText(dialog, 1331), "Reading A01 ...");
    EXPECT_EQ(itemText(dialog, IDOK), "OK");
    EXPECT_EQ(itemText(dialog, IDCANCEL), "Cancel");
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
    HWND bar = GetDlgItem(dialog, 1332);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 40);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);

    EXPECT_EQ(mdiskProgressStep(10), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 10);
    // Cancel clicked while the operation runs: the next step asks it to stop.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
    EXPECT_NE(mdiskProgressStep(11), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 11);
    mdiskProgressEnd();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));

    // A new operation starts without the old cancel; the range keeps to 16 bits.
    mdiskProgressBegin(100000, nullptr, MDISK_MSG_FORMATTING_ZSK);
    dialog = FindWindowA(NULL, "Disk test");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(dialog, 1331), "Formatting ZSK Disk...");
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 1332), PBM_GETRANGE, FALSE, 0), 0xFFFF);
    EXPECT_EQ(mdiskProgressStep(1), 0);
    // Unbinding closes a dialog left open and gives the owner back.
    mdiskHostUnbind();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// Clicks Cancel of the progress dialog as soon as it is shown, from within the operation's own
// message dispatching.
HHOOK gCancelHook = NULL;
LRESULT CALLBACK cancelOnActivate(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = (HWND)wParam;
    if (code == HCBT_ACTIVATE && GetDlgItem(window, 1332) != NULL)
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     (LPARAM)GetDlgItem(window, IDCANCEL));
    return CallNextHookEx(gCancelHook, code, wParam, lParam);
}

std::vector<std::string> gBoxes;
int answerOk(const char* text, const char* caption, unsigned)
{
    gBoxes.push_back(std::string(text) + "|" + caption);
    return MDISK_IDOK;
}

TEST_F(MdiskHost, CancelInTheProgressDialogStopsAFormat)
{
    const std::string image = "/tmp/zvcancel" + std::to_string(getpid()) + ".img";
    setenv("FLOMX_IMAGE", image.c_str(), 1);
    HWND owner = makeOwner();
    mdiskHostBind(owner, "Disk test");
    gBoxes.clear();
    mdiskSetBoxHook(answerOk);
    gCancelHook = SetWindowsHookExA(WH_CBT, cancelOnActivate, NULL, GetCurrentThreadId());
    ASSERT_NE(gCancelHook, nullptr);
    EXPECT_EQ(melcoDiskFormat(), -2);
    UnhookWindowsHookEx(gCancelHook);
    // The diskette question, then the abort box under the format's caption.
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1], "ABORT !|MELCO (NORMAL) DISK FORMAT");
    EXPECT_EQ(FindWindowA(NULL, "Disk test"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    mdiskHostUnbind();
    DestroyWindow(owner);
    unsetenv("FLOMX_IMAGE");
    unlink(image.c_str());
}

TEST_F(MdiskHost, TitleIsCutTo51Characters)
{
    std::string title(80, 't');
    mdiskHostBind(NULL, title.c_str());
    mdiskProgressBegin(1, nullptr, MDISK_MSG_WRITING);
    HWND dialog = FindWindowA(NULL, title.substr(0, 51).c_str());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(windowText(dialog), title.substr(0, 51));
    mdiskProgressEnd();
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(MdiskHost, CopyShowsProgressAndLeavesNoDialog)
{
    char folder[] = "/tmp/mdisk-host-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string source = std::string(folder) + "/a.bin", target = std::string(folder) + "/b.bin";
    FILE* f = fopen(source.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<char> data(5000, 'x');
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    HWND owner = makeOwner();
    mdiskHostBind(owner, "Copy test");
    EXPECT_EQ(mdiskCopyFile(source.c_str(), target.c_str(), 0, "a.bin"), 1);
    EXPECT_EQ(FindWindowA(NULL, "Copy test"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 5000);
    DestroyWindow(owner);
    unlink(source.c_str());
    unlink(target.c_str());
    rmdir(folder);
}

TEST_F(MdiskHost, TextsFromTheStringTableWhileBound)
{
    struct Case {
        int id;
        UINT string;
    } cases[] = {
        {MDISK_MSG_ABORT, 18152},
        {MDISK_MSG_DISK_ERROR, 18153},
        {MDISK_MSG_FILE_EXISTS, 18157},
        {MDISK_MSG_WRITE_FILE, 18154},
        {MDISK_MSG_INSERT_OTHER, 18158},
        {MDISK_MSG_DISK_FULL, 18155},
        {MDISK_MSG_FMT_PLINZ, 18167},
        {MDISK_MSG_FORMATTING_PLINZ, 18174},
        {MDISK_MSG_READING, 18177},
        {MDISK_MSG_WRITING, 18178},
        {MDISK_MSG_INSERT_HD, 18175},
        {MDISK_MSG_INSERT_DD, 18176},
        {MDISK_MSG_NO_DRIVE, 18270},
        {MDISK_MSG_NOT_FLOPPY, 18271},
        {MDISK_MSG_WRITE_PROTECTED, 18272},
        {MDISK_MSG_NOT_FORMATTED, 18273},
        {MDISK_MSG_NOT_ON_DISK, 18274},
        {MDISK_MSG_IO_FAILED, 18275},
        {MDISK_MSG_FOLDER_NO_FORMAT, 18276},
    };
    std::vector<std::string> builtIn;
    for (const Case& c : cases)
        builtIn.push_back(mdiskMessage(c.id));
    EXPECT_STREQ(mdiskMessage(MDISK_MSG_FMT_PLINZ), "PLINZ DISK FORMAT");

    mdiskHostBind(NULL, "t");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        char expected[100] = {};
        LoadStringA(AfxGetResourceHandle(), cases[i].string, expected, sizeof expected);
        EXPECT_STREQ(mdiskMessage(cases[i].id), expected) << cases[i].id;
        // The library's texts are the built-in ones.
        EXPECT_EQ(builtIn[i], expected) << cases[i].id;
    }
    EXPECT_STREQ(mdiskMessage(MDISK_MSG_EMPTY), "");
    EXPECT_STREQ(mdiskMessage(12345), "");
    // The bound texts come from the resource module: one without strings gives none.
    AfxSetResourceHandle(GetModuleHandleA(NULL));
    EXPECT_STREQ(mdiskMessage(MDISK_MSG_FMT_PLINZ), "");
    loadResources();
    mdiskHostUnbind();
    EXPECT_STREQ(mdiskMessage(MDISK_MSG_FMT_PLINZ), "PLINZ DISK FORMAT");
}

// Maps drive A: of the test's Wine prefix to a scratch folder as a floppy drive for the time of a
// test, through Wine's mount manager as its configuration tool does (it makes the dosdevices
// link and keeps the drive's type), and puts back what was there.
class MappedDriveA : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* prefix = getenv("WINEPREFIX");
        ASSERT_NE(prefix, nullptr);
        // The prefix's drive links are the host's: read and put back by the host's shell.
        link = shellQuoted(std::string(prefix) + "/dosdevices/a:");
        std::string old;
        if (hostShell("readlink " + link, &old) == 0) {
            saved = old.substr(0, old.find('\n'));
            hadLink = true;
        }
        char tmpl[] = "/tmp/mdisk-drive-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        mdiskWin32Install();
    }
    void TearDown() override
    {
        defineA(nullptr, DRIVE_NO_ROOT_DIR);
        std::string output;
        hostShell("rm -f " + link, &output);
        if (hadLink)
            hostShell("ln -s " + shellQuoted(saved) + " " + link, &output);
        rmdir(folder.c_str());
        mdiskSetBoxHook(nullptr);
    }
    // Defines drive A: as `type` on a Unix folder (none: removes the drive). True on success.
    static bool defineA(const char* unixFolder, UINT type)
    {
        HANDLE manager = CreateFileW(MOUNTMGR_DOS_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
        if (manager == INVALID_HANDLE_VALUE)
            return false;
        std::vector<char> request(sizeof(mountmgr_unix_drive) + (unixFolder ? strlen(unixFolder) + 1 : 0));
        mountmgr_unix_drive* drive = reinterpret_cast<mountmgr_unix_drive*>(request.data());
        drive->size = (ULONG)request.size();
        drive->type = type;
        drive->letter = 'a';
        if (unixFolder) {
            drive->mount_point_offset = sizeof(mountmgr_unix_drive);
            memcpy(request.data() + sizeof(mountmgr_unix_drive), unixFolder, strlen(unixFolder) + 1);
        }
        DWORD bytes = 0;
        BOOL done = DeviceIoControl(manager, IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE, request.data(),
                                    (DWORD)request.size(), NULL, 0, &bytes, NULL);
        CloseHandle(manager);
        return done != FALSE;
    }
    std::string link, saved, folder;
    bool hadLink = false;
};

TEST_F(MappedDriveA, AFloppyAIsA35InchDriveWithAMediumWhileMapped)
{
    ASSERT_TRUE(defineA(folder.c_str(), DRIVE_REMOVABLE));
    // Wine's drives cannot tell their media types; a removable A: is the floppy drive.
    EXPECT_EQ(mdiskDriveKind(1), 350);
    int index = -1;
    EXPECT_EQ(mdiskFind35Drive(&index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(mdiskMediaPresent(0), 1);
    // The same folder as a fixed drive, then no drive at all.
    ASSERT_TRUE(defineA(folder.c_str(), DRIVE_FIXED));
    EXPECT_EQ(mdiskDriveKind(1), 1);
    EXPECT_EQ(mdiskFind35Drive(&index), 0);
    ASSERT_TRUE(defineA(nullptr, DRIVE_NO_ROOT_DIR));
    EXPECT_EQ(mdiskDriveKind(1), 0);
    EXPECT_EQ(mdiskMediaPresent(0), 0);
    EXPECT_EQ(mdiskDriveKind(27), 0);
    EXPECT_EQ(mdiskMediaPresent(-1), 0);
}

} // namespace
