// The disk-format and receive dialogs under Wine, driven through their controls; the diskette is
// an image file named by FLOMX_IMAGE and the disk boxes are answered through the box hook.
#include "Zuvo/services/datafolders.h"
#include "machine/mdisk.h"
#include "machine/tests/machine_test_util.h"
#include "machinetool/mdiskdialog.h"
#include "machinetool/mdiskhost.h"
#include "machinetool/mseriallink.h"
#include "machinetool/tests/dialog_driver.h"
#include "machinetool/tests/ptymachine.h"
#include "platform/mfc/winapp.h"
#include "platform/tests/host_shell.h"
#include "platform/win32/pathfile_win32.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

struct Box {
    std::string text;
    std::string caption;
};
std::vector<Box> gBoxes;

int answerBox(const char* text, const char* caption, unsigned)
{
    gBoxes.push_back({text, caption});
    return MDISK_IDOK; // also No to a further part
}

class MdiskDialog : public MachineTempDir
{
protected:
    std::string image;

    void SetUp() override
    {
        static HINSTANCE library = LoadLibraryA("ZuvoRes.dll");
        ASSERT_NE(library, nullptr);
        AfxSetResourceHandle(library);
        MachineTempDir::SetUp();
        folder = dir;
        image = folder + "/floppy.img";
        setenv("FLOMX_IMAGE", image.c_str(), 1);
        gBoxes.clear();
        mdiskSetBoxHook(answerBox);
    }
    void TearDown() override
    {
        mdiskSetBoxHook(nullptr);
        unsetenv("FLOMX_IMAGE");
        MachineTempDir::TearDown();
    }

    std::string folder;
};

TEST_F(MdiskDialog, FormatDialogListsTheLayoutsAndDropsTheTitleDots)
{
    std::vector<std::string> shown;
    std::string title;
    int selected = -2;
    int result = dlgdrive::run({{1198,
                                 [&](HWND dialog) {
                                     shown = dlgdrive::lines(dialog, 1198);
                                     title = dlgdrive::title(dialog);
                                     selected = (int)SendDlgItemMessageA(dialog, 1198, LB_GETCURSEL, 0, 0);
                                     dlgdrive::click(dialog, IDOK); // does nothing
                                     EXPECT_TRUE(IsWindowVisible(dialog));
                                     dlgdrive::click(dialog, IDCANCEL);
                                 }}},
                               [] { return mfmtShowDiskFormatDialog(NULL); });
    EXPECT_EQ(result, 0);
    const std::vector<std::string> expected = {"MS Dos Compatible Format",
                                               "Tajima",
                                               "Barudan FMC",
                                               "Barudan FDR",
                                               "ZSK",
                                               "Melco CND (DOS)",
                                               "Melco CND (NORMAL/CPM)",
                                               "Melco EXP (DOS)",
                                               "Melco EXP (NORMAL/CPM)",
                                               "Plinz"};
    EXPECT_EQ(shown, expected);
    // The caption string ends in dots; the dialog shows it without them.
    EXPECT_EQ(title, "Format Machine Disk");
    EXPECT_EQ(selected, 0);
}

TEST_F(MdiskDialog, EachMachineRowFormatsTheDisketteInItsLayout)
{
    struct Case {
        int line;
        const char* caption; // of the format's own question
        long long bytes;     // of the formatted image
    };
    const Case cases[] = {
        {2, "BARUDAN FMC DISK FORMAT", 80 * 2 * 16 * 256}, {3, "BARUDAN FDR DISK FORMAT", 80 * 2 * 16 * 256},
        {4, "ZSK DISK FORMAT", 80 * 2 * 16 * 256},         {6, "MELCO (NORMAL) DISK FORMAT", 80 * 10 * 256},
        {8, "MELCO (NORMAL) DISK FORMAT", 80 * 10 * 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        unlink(image.c_str());
        gBoxes.clear();
        int remembered = -1;
        bool open = false;
        int result = dlgdrive::run({{1198,
                                     [&](HWND dialog) {
                                         SendDlgItemMessageA(dialog, 1198, LB_SETCURSEL, (WPARAM)c.line, 0);
                                         dlgdrive::click(dialog, 1197);
                                         open = IsWindowVisible(dialog) && IsWindowEnabled(dialog);
                                         dlgdrive::click(dialog, IDCANCEL);
                                     }},
                                    // Opened again, the dialog selects the line formatted last.
                                    {1198,
                                     [&](HWND dialog) {
                                         remembered =
                                             (int)SendDlgItemMessageA(dialog, 1198, LB_GETCURSEL, 0, 0);
                                         dlgdrive::click(dialog, IDCANCEL);
                                     }}},
                                   [] {
                                       mfmtShowDiskFormatDialog(NULL);
                                       return mfmtShowDiskFormatDialog(NULL);
                                   });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(open); // the dialog stays open after a format
        EXPECT_EQ(remembered, c.line);
        ASSERT_FALSE(gBoxes.empty());
        EXPECT_EQ(gBoxes.front().caption, c.caption);
        struct stat st = {};
        ASSERT_EQ(stat(image.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, c.bytes);
        // The disk layer is unbound again: no progress dialog and its built-in texts.
        EXPECT_EQ(FindWindowA(NULL, "Format Disk"), nullptr);
    }
}

// Drive A: is a link in the Wine prefix, made and removed by the host's shell.
TEST_F(MdiskDialog, MsDosFormatOfDriveA)
{
    mdiskWin32Install();
    mdiskSetBoxHook(answerBox);
    const char* prefix = getenv("WINEPREFIX");
    ASSERT_NE(prefix, nullptr);
    const std::string link = shellQuoted(std::string(prefix) + "/dosdevices/a:");
    std::string output;
    if (hostShell("test -L " + link + " || test -e " + link, &output) == 0)
        GTEST_SKIP() << "this prefix has a drive A:";
    const auto formatLineZero = [] {
        dlgdrive::run({{1198,
                        [&](HWND dialog) {
                            SendDlgItemMessageA(dialog, 1198, LB_SETCURSEL, 0, 0);
                            dlgdrive::click(dialog, 1197);
                            dlgdrive::click(dialog, IDCANCEL);
                        }}},
                      [] { return mfmtShowDiskFormatDialog(NULL); });
    };

    // No drive A: (and Wine offers no volume format control): the box says so.
    formatLineZero();
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "No floppy drive: drive A: is not linked to a diskette image or a folder");
    EXPECT_EQ(gBoxes[0].caption, "DISK ERROR");

    // A: linked to a diskette image: the image becomes an empty 1.44 MB DOS disk, with no
    // question, and FLOMX_IMAGE is left alone.
    const std::string disk = folder + "/dos.img";
    writeBytes(disk, std::vector<uint8_t>(100, 0x55));
    ASSERT_EQ(hostShell("ln -s " + shellQuoted(hostPathOf(disk)) + " " + link, &output), 0) << output;
    gBoxes.clear();
    formatLineZero();
    hostShell("rm -f " + link, &output);
    EXPECT_TRUE(gBoxes.empty()) << gBoxes.front().text;
    const std::vector<uint8_t> bytes = readBytes(disk);
    ASSERT_EQ(bytes.size(), 1474560u);
    EXPECT_EQ(bytes[19] | bytes[20] << 8, 2880); // total sectors
    EXPECT_EQ(bytes[21], 0xF0);                  // media byte
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 512, bytes.begin() + 515),
              (std::vector<uint8_t>{0xF0, 0xFF, 0xFF})); // the first FAT
    EXPECT_EQ(bytes[510] << 8 | bytes[511], 0x55AA);
    struct stat st = {};
    EXPECT_NE(stat(image.c_str(), &st), 0);
}

TEST_F(MdiskDialog, FormatWithoutASelectedLineDoesNothing)
{
    int formatted = 0;
    dlgdrive::run({{1198,
                    [&](HWND dialog) {
                        SendDlgItemMessageA(dialog, 1198, LB_SETCURSEL, (WPARAM)-1, 0);
                        formatted = mfmtFormatSelectedDisk(dialog);
                        dlgdrive::click(dialog, IDCANCEL);
                    }}},
                  [] { return mfmtShowDiskFormatDialog(NULL); });
    EXPECT_EQ(formatted, -1);
    EXPECT_TRUE(gBoxes.empty());
}

typedef std::vector<uint8_t> Bytes;

Bytes zeros(size_t n)
{
    return Bytes(n, 0);
}

std::string windowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

// A machine on a pseudo-terminal linked as a free COM port (ptymachine.h): it sends a design when
// asked.
class ReceiveDialog : public MdiskDialog
{
protected:
    PtyMachine machine;
    std::string port, designs, current;

    void SetUp() override
    {
        MdiskDialog::SetUp();
        pathfileWin32Install();
        ASSERT_NO_FATAL_FAILURE(machine.open(1, 8)); // the dialog offers COM1 to COM8
        port = machine.port;
        comSetPortIndex(atoi(port.c_str() + 3) - 1);
        designs = folder + "/designs";
        current = folder + "/current";
        ASSERT_EQ(mkdir(designs.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(current.c_str(), 0755), 0);
        ASSERT_EQ(pathSetDesignFolder((windowsPath(designs) + "\\").c_str()), 0);
        ASSERT_TRUE(SetCurrentDirectoryA(windowsPath(current).c_str()));
    }
    void TearDown() override
    {
        machine.close();
        SetCurrentDirectoryA("Z:\\tmp");
        comSetPortIndex(1); // the port of a program start
        MdiskDialog::TearDown();
    }

    // The machine sends the leader, the design and the end run once the port has had time to open.
    void play(const Bytes& design)
    {
        Bytes all = zeros(150);
        all.insert(all.end(), design.begin(), design.end());
        Bytes end = zeros(10);
        all.insert(all.end(), end.begin(), end.end());
        machine.play({all}, 400);
    }

    // Receives through the dialog from the machine row `line`.
    int receive(int line)
    {
        return dlgdrive::run({{1245,
                               [&](HWND dialog) {
                                   SendDlgItemMessageA(dialog, 1245, LB_SETCURSEL, (WPARAM)line, 0);
                                   dlgdrive::click(dialog, 1244);
                               }}},
                             [] { return mfmtShowReceiveDialog(NULL, 0); });
    }

    std::string name(int number, const char* extension) const
    {
        char text[32];
        snprintf(text, sizeof text, "tape_file%05d%s", number, extension);
        return designs + "/" + text;
    }
};

// Three stitches and the end record of a Tajima design.
const Bytes kTajima = {0x01, 0x00, 0x03, 0x01, 0x00, 0x03, 0x02, 0x00, 0x03, 0x00, 0x00, 0xF3};

TEST_F(ReceiveDialog, ListsTheMachinesAndThePortsAndCancelReceivesNothing)
{
    std::vector<std::string> machines;
    int ports = 0;
    std::string selectedPort;
    int result = dlgdrive::run({{1245,
                                 [&](HWND dialog) {
                                     machines = dlgdrive::lines(dialog, 1245);
                                     ports = (int)SendDlgItemMessageA(dialog, 1246, CB_GETCOUNT, 0, 0);
                                     selectedPort = dlgdrive::text(dialog, 1246);
                                     dlgdrive::click(dialog, IDCANCEL);
                                 }}},
                               [] { return mfmtShowReceiveDialog(NULL, 0); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(machines, (std::vector<std::string>{"Tajima", "Barudan", "ZSK", "Melco EXP"}));
    EXPECT_EQ(ports, 8);
    EXPECT_EQ(selectedPort, port);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(ReceiveDialog, TajimaDesignsGoToTheDesignsFolderUnderFreeNumbers)
{
    play(kTajima);
    ASSERT_EQ(receive(0), 0);
    // The first free number: find it from the file the receive kept.
    int first = 0;
    for (int n = 1; n < 100 && first == 0; ++n)
        if (!readBytes(name(n, ".dst")).empty())
            first = n;
    ASSERT_GT(first, 0);
    Bytes expected = zeros(512);
    expected.insert(expected.end(), kTajima.begin(), kTajima.end());
    EXPECT_EQ(readBytes(name(first, ".dst")), expected);
    EXPECT_FALSE(readBytes(name(first, ".tap")).empty());
    // After the pass the link asks for a further part (answered No), then the box names the file.
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, "Receive a further part of the design?");
    EXPECT_EQ(gBoxes[0].caption, "");
    EXPECT_NE(gBoxes[1].text.find(windowsPath(name(first, ".dst"))), std::string::npos) << gBoxes[1].text;
    EXPECT_EQ(gBoxes[1].caption, "Receive Design");

    // Files of an earlier run hold the next number: the receive after skips it.
    FILE* earlier = fopen(name(first + 1, ".tap").c_str(), "wb");
    ASSERT_NE(earlier, nullptr);
    fclose(earlier);
    gBoxes.clear();
    play(kTajima);
    ASSERT_EQ(receive(0), 0);
    EXPECT_EQ(readBytes(name(first + 2, ".dst")), expected);
    EXPECT_EQ(readBytes(name(first + 1, ".tap")), Bytes());
    // The current folder is left alone.
    EXPECT_TRUE(std::filesystem::is_empty(current));
}

TEST_F(ReceiveDialog, SilenceIsAFailureNamingThePort)
{
    serialSetClock([]() -> ULONGLONG {
        static ULONGLONG now = 0;
        return now += 1000;
    });
    EXPECT_EQ(receive(3), -1);
    serialSetClock(nullptr);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "No design was received from " + port + ".");
    EXPECT_EQ(gBoxes[0].caption, "Machine Output");
    EXPECT_TRUE(std::filesystem::is_empty(designs));
}

} // namespace
