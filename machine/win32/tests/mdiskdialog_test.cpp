// The disk-format and receive dialogs under Wine, driven through their controls; the diskette is
// an image file named by FLOMX_IMAGE and the disk boxes are answered through the box hook.
#include "machine/mdisk.h"
#include "machine/win32/mdiskdialog.h"
#include "machine/win32/tests/dialog_driver.h"
#include "platform/mfc/winapp.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Drives the disk format dialog against an image file and checks its list, its title, its
// selection and the size of the images it writes. The fixture names the image through FLOMX_IMAGE
// and installs answerBox, which records each box and answers OK. Every test hands dlgdrive::run a
// list of steps, each a control id with a callback that works on the dialog, and a function that
// opens the dialog. The callbacks copy what they see into local variables, which are checked after
// the dialog has closed.
struct Box {
    std::string text;
    std::string caption;
};
std::vector<Box> gBoxes;

int answerBox(const char* text, const char* caption, unsigned)
{
    // Answering OK at once lets a format go on past its question without anyone at the screen.
    gBoxes.push_back({text, caption});
    return MDISK_IDOK;
}

class MdiskDialog : public ::testing::Test
{
protected:
    std::string image;

    void SetUp() override
    {
        // Static, so the library is loaded for the first test only and later tests reuse the
        // handle.
        static HINSTANCE library = LoadLibraryA("ZuvoRes.dll");
        ASSERT_NE(library, nullptr);
        AfxSetResourceHandle(library);
        char pattern[] = "/tmp/mdiskdialog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        image = folder + "/floppy.img";
        // This only names the image; the fixture does not create the file.
        setenv("FLOMX_IMAGE", image.c_str(), 1);
        gBoxes.clear();
        mdiskSetBoxHook(answerBox);
    }
    void TearDown() override
    {
        // Without this, boxes shown after the test would still land in gBoxes.
        mdiskSetBoxHook(nullptr);
        unsetenv("FLOMX_IMAGE");
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    std::string folder;
};

TEST_F(MdiskDialog, FormatDialogListsTheLayoutsAndDropsTheTitleDots)
{
    std::vector<std::string> shown;
    std::string title;
    // LB_GETCURSEL gives -1 for no selection, so -2 would show that the callback never ran.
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
        // Several cases have the same size, so an image left by the previous case could hide a
        // format that wrote nothing.
        unlink(image.c_str());
        gBoxes.clear();
        int remembered = -1;
        bool open = false;
        // The dialog is opened twice, one step for each opening, and the result is that of the
        // second.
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
        // Only the first box is compared, as the format's question comes before any other box.
        EXPECT_EQ(gBoxes.front().caption, c.caption);
        struct stat st = {};
        ASSERT_EQ(stat(image.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, c.bytes);
        // The disk layer is unbound again: no progress dialog and its built-in texts.
        EXPECT_EQ(FindWindowA(NULL, "Format Disk"), nullptr);
    }
}

TEST_F(MdiskDialog, FormatWithoutASelectedLineDoesNothing)
{
    int formatted = 0;
    dlgdrive::run({{1198,
                    [&](HWND dialog) {
                        // An index of -1 clears the selection of a list box.
                        SendDlgItemMessageA(dialog, 1198, LB_SETCURSEL, (WPARAM)-1, 0);
                        // Called directly rather than by a click on the button, so that its return
                        // value can be checked.
                        formatted = mfmtFormatSelectedDisk(dialog);
                        dlgdrive::click(dialog, IDCANCEL);
                    }}},
                  [] { return mfmtShowDiskFormatDialog(NULL); });
    // The variable starts at 0, so -1 also proves that the callback ran.
    EXPECT_EQ(formatted, -1);
    EXPECT_TRUE(gBoxes.empty());
}

} // namespace
