// The machine code-set editor under Wine, driven through its controls: the archive file lies in a
// scratch program folder, and the boxes are answered through the box hook.
#include "machine/mcodeset.h"
#include "machine/mdisk.h"
#include "machinetool/mcodesetdialog.h"
#include "machinetool/tests/dialog_driver.h"

#include "Zuvo/services/datafolders.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/pathfile_win32.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// Scripts the dialogs opened by mcfShowEditor step by step, then checks the archive file left
// behind. Each test hands its steps to run(), which returns once the editor has closed; the steps
// fill locals captured by reference, and stored() and storedExpansion() read Sysfltr.ftr back into
// an archive of their own for the comparison. Message boxes go to answerBox, which records them in
// gBoxes and returns gAnswer, so the answer must be set before the click that raises the box. In
// the editor 1397 lists the machines, 1398 the codes and 1399 holds the expansion text; 1392 adds
// a machine and 1393 deletes one.
struct Box {
    std::string text;
    std::string caption;
    unsigned type;
};
std::vector<Box> gBoxes;
// Holds for every following box until changed; SetUp puts it back to IDYES, so a No left by one
// test does not reach the next.
int gAnswer = IDYES;

// Copies both strings, so the caller's buffers need not outlive the call; neither pointer may be
// null, since each builds a std::string.
int answerBox(const char* text, const char* caption, unsigned type)
{
    gBoxes.push_back({text, caption, type});
    return gAnswer;
}

using dlgdrive::click;
using dlgdrive::lines;
using dlgdrive::post;
using dlgdrive::selectLine;
using dlgdrive::text;

class McfEditor : public ::testing::Test
{
protected:
    std::string folder; // Unix form

    void SetUp() override
    {
        // Static, so one load serves all tests of the process; the handle must stay valid while it
        // is the resource source of the dialogs.
        static HINSTANCE library = LoadLibraryA("ZuvoRes.dll");
        ASSERT_NE(library, nullptr);
        AfxSetResourceHandle(library);
        pathfileWin32Install();
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/mcfeditor_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::string windows = "Z:" + folder + "/";
        for (char& c : windows)
            c = c == '/' ? '\\' : c;
        ASSERT_EQ(pathSetProgramFolder(windows.c_str()), 0);
        gBoxes.clear();
        gAnswer = IDYES;
        mdiskSetBoxHook(answerBox);
    }
    void TearDown() override
    {
        mdiskSetBoxHook(nullptr);
        std::error_code removed;
        // The error_code overload reports a failure instead of throwing; a folder that does not
        // exist counts as no error.
        std::filesystem::remove_all(folder, removed);
        EXPECT_FALSE(removed) << removed.message();
    }

    std::string file(const char* name) const { return folder + "/" + name; }

    // The machine names of the archive file.
    std::vector<std::string> stored()
    {
        std::vector<std::string> names;
        MCFArchive* archive = mcfNew("check");
        EXPECT_EQ(mcfRead(archive, file("Sysfltr.ftr").c_str()), 0);
        // The lambda captures nothing so that it converts to a plain function pointer; the vector
        // travels through the void pointer instead. The names are copied into strings here, before
        // mcfFree releases the archive.
        mcfForEach(
            archive,
            [](MachineCodeSet* set, void* out) {
                ((std::vector<std::string>*)out)->push_back(set->name);
                return 1;
            },
            &names);
        mcfFree(archive);
        return names;
    }

    // The expansion text of a code of a stored machine ("" when absent).
    std::string storedExpansion(const char* machine, int code)
    {
        MCFArchive* archive = mcfNew("check");
        mcfRead(archive, file("Sysfltr.ftr").c_str());
        std::string out;
        MachineCode* c = mcsCodeAt(mcfFind(archive, machine), code);
        char* textOut = nullptr;
        int length = 0;
        // The text is allocated for the caller, so it is copied and then released with free. A
        // missing code or a failed conversion leaves the result empty.
        if (c && mcsItemListText(c->items, &textOut, &length) == 0) {
            out = textOut;
            free(textOut);
        }
        mcfFree(archive);
        return out;
    }

    static int run(std::vector<dlgdrive::Step> steps)
    {
        size_t unrun = 0;
        int result = dlgdrive::run(
            std::move(steps), [] { return mcfShowEditor(NULL); }, &unrun);
        // A step whose dialog did not appear is left over in the script; without this check its
        // expectations would be skipped unnoticed.
        EXPECT_EQ(unrun, 0u);
        return result;
    }
};

std::vector<std::string> builtInNames()
{
    std::vector<std::string> names;
    for (int row = 0; mcsBuiltInName(row); ++row)
        names.push_back(mcsBuiltInName(row));
    return names;
}

// Compares whole names, case included. The -1 for an absent name clears the selection when it is
// passed to LB_SETCURSEL.
int lineOf(HWND dialog, int list, const std::string& name)
{
    std::vector<std::string> all = lines(dialog, list);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == name)
            return (int)i;
    return -1;
}

TEST_F(McfEditor, OpensOnTheBuiltInMachinesAndShowsTheFirstCode)
{
    std::vector<std::string> machines;
    int codeCount = 0;
    std::string expansion;
    bool expansionFocused = false;
    run({{1397, [&](HWND dialog) {
              machines = lines(dialog, 1397);
              codeCount = (int)lines(dialog, 1398).size();
              expansion = text(dialog, 1399);
              // Read before any click, so it shows the focus the editor itself has set on opening.
              expansionFocused = GetFocus() == GetDlgItem(dialog, 1399);
              click(dialog, IDOK); // does nothing
              EXPECT_TRUE(IsWindowVisible(dialog));
              click(dialog, IDCANCEL);
          }}});
    EXPECT_EQ(machines, builtInNames()); // in archive order: the list is not sorted
    EXPECT_GT(codeCount, 0);
    EXPECT_FALSE(expansion.empty());
    EXPECT_EQ(expansion.back(), ';');
    EXPECT_TRUE(expansionFocused);
    EXPECT_EQ(stored(), builtInNames());
}

TEST_F(McfEditor, EditedCodeIsStoredWhenAnotherCodeIsChosenAndBadTextKeepsTheOld)
{
    std::string before;
    run({{1397, [&](HWND dialog) {
              selectLine(dialog, 1397, lineOf(dialog, 1397, "Barudan"));
              selectLine(dialog, 1398, 1);
              before = text(dialog, 1399);
              // A text that does not parse leaves the code as it was.
              SetDlgItemTextA(dialog, 1399, "NOT_A_FUNCTION(;");
              // Leaving code 1 is what makes the editor take over the text; coming back reloads
              // the box from the stored code, so the comparison sees the code and not the typed
              // text.
              selectLine(dialog, 1398, 2);
              selectLine(dialog, 1398, 1);
              EXPECT_EQ(text(dialog, 1399), before);
              selectLine(dialog, 1398, 0);
              SetDlgItemTextA(dialog, 1399, "NEEDLE_12(X,Y);STOP(0,0);");
              selectLine(dialog, 1398, 1);
              selectLine(dialog, 1398, 0);
              EXPECT_EQ(text(dialog, 1399), "NEEDLE_12(X,Y);STOP(0,0);");
              selectLine(dialog, 1398, 1);
              // No other code is chosen after this edit, so only the close can bring it into the
              // file, where storedExpansion looks for it.
              SetDlgItemTextA(dialog, 1399, "STOP(0,0);");
              click(dialog, IDCANCEL); // the close stores the code being edited
          }}});
    EXPECT_EQ(storedExpansion("Barudan", 0), "NEEDLE_12(X,Y);STOP(0,0);");
    EXPECT_EQ(storedExpansion("Barudan", 1), "STOP(0,0);");
}

TEST_F(McfEditor, DeletingTheFirstOfFiveSelectsTheOldThird)
{
    // Five machines: the built-ins after the sixth are deleted first.
    std::vector<std::string> after;
    std::string selected;
    run({{1397, [&](HWND dialog) {
              while (lines(dialog, 1397).size() > 5) {
                  SendDlgItemMessageA(dialog, 1397, LB_SETCURSEL, 5, 0);
                  click(dialog, 1393);
              }
              const std::vector<std::string> five = lines(dialog, 1397);
              // A failed ASSERT inside a step leaves only that lambda, not the test; the checks
              // after run() are still reached.
              ASSERT_EQ(five.size(), 5u);
              selectLine(dialog, 1397, 0);
              // No keeps the machine.
              gAnswer = IDNO;
              click(dialog, 1393);
              EXPECT_EQ(lines(dialog, 1397), five);
              gAnswer = IDYES;
              click(dialog, 1393);
              after = lines(dialog, 1397);
              const int line = (int)SendDlgItemMessageA(dialog, 1397, LB_GETCURSEL, 0, 0);
              // LB_GETCURSEL gives -1 when nothing is selected, which must not be used as an
              // index.
              selected = line >= 0 ? after[line] : "";
              EXPECT_EQ(selected, five[2]);
              EXPECT_FALSE(lines(dialog, 1398).empty());
              click(dialog, IDCANCEL);
          }}});
    EXPECT_EQ(after.size(), 4u);
    // The file holds the four; reading appends the built-in machines it misses.
    const std::vector<std::string> names = stored();
    // Guards the range of four names taken from the front in the next comparison.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), after);
    ASSERT_FALSE(gBoxes.empty());
    EXPECT_EQ(gBoxes.back().caption, "Delete Machine");
    // The low four bits hold the set of buttons and MB_DEFMASK the default one; the second button
    // of a Yes/No box is No, so Enter alone does not delete.
    EXPECT_EQ(gBoxes.back().type & 0xF, (unsigned)MB_YESNO);
    EXPECT_EQ(gBoxes.back().type & MB_DEFMASK, (unsigned)MB_DEFBUTTON2);
}

TEST_F(McfEditor, AddRefusesEmptyPrefixAndDuplicateNamesAndCopiesTheChosenMachine)
{
    std::vector<std::string> editorLines;
    std::string selected;
    // Posted, because a sent click would not return before the add dialog closed, and no further
    // step runs until this one has returned. The next step waits for 1380, the name box of the add
    // dialog.
    run({{1397, [&](HWND dialog) { post(dialog, 1392); }},
         {1380,
          [&](HWND add) {
              EXPECT_EQ(IsDlgButtonChecked(add, 1378), BST_CHECKED); // the current machines first
              EXPECT_FALSE(IsWindowEnabled(GetDlgItem(add, 1382)));
              struct Case {
                  const char* name;
                  const char* box;
              };
              // Blanks alone count as no name, "Taj" is refused as the beginning of "Tajima", and
              // "tajima" shows that case makes no difference.
              const Case refused[] = {
                  {"  ", "Please enter a name for the new machine."},
                  {"Taj", "A machine with this name already exists."},
                  {"tajima", "A machine with this name already exists."},
              };
              for (const Case& c : refused) {
                  // Emptied for each case, so that the count of one belongs to this refusal alone.
                  gBoxes.clear();
                  SetDlgItemTextA(add, 1380, c.name);
                  click(add, IDOK);
                  ASSERT_EQ(gBoxes.size(), 1u) << c.name;
                  EXPECT_EQ(gBoxes[0].text, c.box);
                  EXPECT_EQ(gBoxes[0].caption, "Error");
                  EXPECT_TRUE(IsWindowVisible(add));
              }
              gBoxes.clear();
              SendDlgItemMessageA(add, 1381, LB_SETCURSEL, (WPARAM)lineOf(add, 1381, "Barudan"), 0);
              // The surrounding blanks are expected to be cut off: the list and the file must both
              // show "My Barudan".
              SetDlgItemTextA(add, 1380, "  My Barudan ");
              click(add, IDOK);
              EXPECT_TRUE(gBoxes.empty());
          }},
         {1397, [&](HWND dialog) {
              editorLines = lines(dialog, 1397);
              const int line = (int)SendDlgItemMessageA(dialog, 1397, LB_GETCURSEL, 0, 0);
              selected = line >= 0 ? editorLines[line] : "";
              click(dialog, IDCANCEL);
          }}});
    ASSERT_FALSE(editorLines.empty());
    EXPECT_EQ(editorLines.back(), "My Barudan");
    EXPECT_EQ(selected, "My Barudan");
    EXPECT_EQ(stored().back(), "My Barudan");
    EXPECT_EQ(storedExpansion("My Barudan", 0), storedExpansion("Barudan", 0));
}

TEST_F(McfEditor, BuiltInSourceBringsBackADeletedMachineAndIsKept)
{
    bool builtInChecked = false;
    run({{1397,
          [&](HWND dialog) {
              selectLine(dialog, 1397, lineOf(dialog, 1397, "Tajima"));
              click(dialog, 1393);
              ASSERT_EQ(lineOf(dialog, 1397, "Tajima"), -1);
              // The deletion has to come first, as the add dialog refuses a name that is already
              // in the list.
              post(dialog, 1392);
          }},
         {1380,
          [&](HWND add) {
              // A sent WM_COMMAND does not change the state of the buttons, and CheckDlgButton
              // does not notify the dialog. So both marks are set by hand, and the click then lets
              // the dialog switch from list 1381 to list 1382.
              CheckDlgButton(add, 1379, BST_CHECKED);
              CheckDlgButton(add, 1378, BST_UNCHECKED);
              click(add, 1379);
              EXPECT_TRUE(IsWindowEnabled(GetDlgItem(add, 1382)));
              EXPECT_FALSE(IsWindowEnabled(GetDlgItem(add, 1381)));
              SendDlgItemMessageA(add, 1382, LB_SETCURSEL, (WPARAM)lineOf(add, 1382, "Tajima"), 0);
              SetDlgItemTextA(add, 1380, "Tajima");
              click(add, IDOK);
          }},
         // The source chosen stays for the next opening.
         {1397, [&](HWND dialog) { post(dialog, 1392); }},
         {1380,
          [&](HWND add) {
              builtInChecked = IsDlgButtonChecked(add, 1379) == BST_CHECKED;
              click(add, IDCANCEL);
          }},
         {1397, [&](HWND dialog) { click(dialog, IDCANCEL); }}});
    EXPECT_TRUE(builtInChecked);
    const std::vector<std::string> names = stored();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Tajima");
}

TEST_F(McfEditor, DamagedFileIsKeptAsBackupAndAFailedWriteIsTold)
{
    // Written before run(), since the editor reads the archive when it opens.
    FILE* damaged = fopen(file("Sysfltr.ftr").c_str(), "wb");
    ASSERT_NE(damaged, nullptr);
    fputs("not an archive of code sets at all, but long enough to be read as one......", damaged);
    fclose(damaged);
    std::vector<std::string> machines;
    run({{1397, [&](HWND dialog) {
              machines = lines(dialog, 1397);
              // The folder moves away: the close cannot write.
              EXPECT_EQ(rename(folder.c_str(), (folder + "-gone").c_str()), 0);
              click(dialog, IDCANCEL);
          }}});
    // Moved back before the checks, which look inside the folder, and for TearDown, which removes
    // it under its original name only.
    EXPECT_EQ(rename((folder + "-gone").c_str(), folder.c_str()), 0);
    EXPECT_EQ(machines, builtInNames());
    struct stat st = {};
    // The folder was gone at the close, so a backup found here must have been made while the
    // editor was opening.
    EXPECT_EQ(stat(file("Sysfltr.bak").c_str(), &st), 0);
    // The whole run may raise just one box, and its text must name the archive file.
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].caption, "Machine Code Sets");
    EXPECT_NE(gBoxes[0].text.find("Sysfltr.ftr"), std::string::npos);
}

} // namespace
