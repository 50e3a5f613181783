// The Pattern Editor dialog over the program's own main frame: a scratch folder of ".pat" files
// named by the "Pattern" data folder, message boxes answered and recorded, the New Pattern dialog
// run by a script, commands and messages sent as the tool bar, the keyboard and the panes send
// them; read back the list, the caption, the Apply button, the tool bar and the files on disk.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/tests/answeringframes_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "editors/library/libdlg.h"
#include "editors/library/patternlibdlg.h"
#include "editors/pattern/pateditdlg.h"
#include "editors/pattern/pateditframe.h"
#include "editors/pattern/pateditlist.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patnewdlg.h"
#include "editors/pattern/pattool.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "elements/elementclasses.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"
#include "ornaments/patelements.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "stitches/patternio.h"

namespace
{
// Every test runs against a real MFC application: SetUp makes the scratch folder, starts the
// program with its main frame and points the pattern entry into that folder, and TearDown closes
// the windows before it ends the application. Tests write their ".pat" files first and call open()
// afterwards, because the editor fills its list from the folder when it opens. From then on they
// drive the dialog with messages and read the result from its windows, from app->boxes and from
// the global pattern state.
class PatternEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        elementsRegisterClasses();
        patRegisterElementClasses();
        fillPatternSetImageRelease(patReleaseImage);
        folder = makeScratchFolder("pateditor");
        GetCurrentDirectoryA(sizeof previous, previous);
        loadShellResources();
        // The program's main frame in an application that answers message boxes No and keeps
        // their texts.
        app = new AnsweringApp(RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CZuvoView), RUNTIME_CLASS(CChildFrame));
        app->unanswered = IDNO;
        // AfxWinInit wants a writable command line and MFC keeps the pointer, so the buffer is
        // static. The application object must already exist here, since AfxWinInit fills in its
        // fields.
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOW));
        ASSERT_TRUE(app->InitInstance());
        app->m_pMainWnd->MoveWindow(0, 0, 1000, 800);
        // No test writes none.pat, so the entry gives the folder without choosing a pattern in it.
        // Tests that need a current pattern set the entry to Brick.pat instead.
        pathSetPatternFolder(path("none.pat").c_str());
        // Gives each test the same starting measures. A new pattern with only its width typed in
        // still gets height 10 and spacing 0.25, hence 10 / 0.25 = 40 rows.
        patSetNewPatternDefaults(10, 10, 0.25);
    }
    void TearDown() override
    {
        // Nothing modified is left open, so closing asks nothing.
        if (CPatEditDlg* dlg = patEditorGet())
            for (int i = 0; dlg->GetList() != nullptr && i < dlg->GetList()->GetCount(); i++)
                dlg->GetList()->GetPattern(i)->m_nModified = 0;
        patEditorClose();
        patternLibraryClose();
        // At zero patToolOpen() opens the library and not the editor, so this puts the pattern
        // tool back to its starting choice.
        patToolSetEditorRequested(0);
        // A failed ASSERT in SetUp skips the test body but TearDown still runs, so the main window
        // may not exist.
        if (app->m_pMainWnd != NULL)
            app->m_pMainWnd->DestroyWindow();
        pumpMessages();
        app->ExitInstance();
        delete app;
        patFreeCurrentFillPattern();
        // Windows does not remove a folder that is the current directory of a process, so the old
        // directory is restored before the scratch folder goes.
        SetCurrentDirectoryA(previous);
        removeScratchFolder(folder);
    }
    std::string path(const std::string& name) const { return folder + "\\" + name; }
    // Returns void because ASSERT_EQ may only stand in a function that does. The default spacing
    // gives a pattern of height 10 its 40 rows, the count the status pane test reads.
    void writePattern(const std::string& name, double w, double h, double spacing = 0.25)
    {
        std::unique_ptr<CFillPattern> p(patternOf(w, h, spacing, {10}));
        ASSERT_EQ(patternWriteFile(p.get(), path(name).c_str()), 1);
    }
    // Pumps the queue so that messages posted while opening are handled before the caller looks.
    // The result is null when no editor is open, so callers assert it; with the editor already
    // open it is the same window again.
    CPatEditDlg* open()
    {
        patEditorOpen();
        pumpMessages();
        return patEditorGet();
    }
    static std::string caption(CWnd* wnd)
    {
        CString text;
        wnd->GetWindowText(text);
        return (const char*)text;
    }
    static HWND applyButton(CPatEditDlg* dlg) { return GetDlgItem(dlg->m_hWnd, kPatDlgApply); }
    // Keeps the list's own order, which need not be the order of writing: Alpha.pat is expected
    // ahead of Brick.pat although Brick is written first.
    static std::vector<std::string> names(CPatEditDlg* dlg)
    {
        std::vector<std::string> all;
        for (int i = 0; i < dlg->GetList()->GetCount(); i++)
            all.push_back(dlg->GetList()->GetPattern(i)->GetName());
        return all;
    }
    // TB_ISBUTTONENABLED takes the command id, not the button's position, unlike GetItemID in the
    // variants test.
    static bool buttonEnabled(CPatEditDlg* dlg, int command)
    {
        return dlg->GetToolBar()->SendMessage(TB_ISBUTTONENABLED, command) != 0;
    }

    // Owned by the fixture: created in SetUp, and deleted in TearDown only after its windows are
    // destroyed and ExitInstance has run.
    AnsweringApp* app = nullptr;
    std::string folder;
    char previous[MAX_PATH] = {};
};

TEST_F(PatternEditorTest, AnEmptyFolderOpensWithOnlyNewOpenAndTheLibraryEnabled)
{
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetList()->GetCount(), 0);
    EXPECT_EQ(caption(dlg), "Pattern Editor");
    EXPECT_FALSE(IsWindowEnabled(applyButton(dlg)));
    // Sending the timer message by hand makes its work happen now, so the button states can be
    // checked without waiting for a real tick.
    dlg->SendMessage(WM_TIMER, kPatDlgTimer);
    for (int command : {720, 721, 722, 723, 726, 728, 731, 738})
        EXPECT_EQ(buttonEnabled(dlg, command), command == 720 || command == 721 || command == 738) << command;
    // Enter and Escape never close it; opening again shows the same window.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        // PreTranslateMessage must claim the key, which stops MFC from dispatching it. The command
        // sent next is the one a dialog normally makes of Enter or Escape, and the stock CDialog
        // handlers would end the dialog on it.
        MSG msg = {};
        msg.hwnd = dlg->GetList()->m_hWnd, msg.message = WM_KEYDOWN, msg.wParam = key;
        EXPECT_TRUE(dlg->PreTranslateMessage(&msg));
        dlg->SendMessage(WM_COMMAND, key == VK_RETURN ? IDOK : IDCANCEL);
    }
    EXPECT_TRUE(IsWindow(dlg->m_hWnd));
    EXPECT_EQ(open(), dlg);
}

TEST_F(PatternEditorTest, ClosingAndOpeningAgainRestoresThePlaceAndTheSplitBar)
{
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    CRect placed(30, 20, 830, 620);
    dlg->MoveWindow(&placed);
    // A drag of the split bar 20 pixels to the left, released where it went.
    CSplitBarWnd* bar = dlg->GetSplitBar();
    CRect before;
    bar->GetWindowRect(&before);
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    // Mouse messages carry client coordinates, so the target is worked out on the screen and
    // converted back. Keeping the 1 pixel grip offset of the press makes the bar travel exactly 20
    // pixels. The converted x can be negative, which survives in the low 16 bits of MAKELPARAM.
    CPoint release(before.left + 1 - 20, before.top + 10);
    bar->ScreenToClient(&release);
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(release.x, release.y));
    CRect moved, overview, frame;
    bar->GetWindowRect(&moved);
    EXPECT_EQ(moved.left, before.left - 20);
    EXPECT_EQ(bar->m_bDragging, 0);
    dlg->GetFrame()->GetWindowRect(&frame);
    EXPECT_EQ(frame.left, moved.right) << "the design frame follows the bar";
    // After this patEditorGet() is null, so dlg is fetched afresh from open() before it is used
    // again.
    dlg->SendMessage(WM_CLOSE);
    EXPECT_EQ(patEditorGet(), nullptr);

    dlg = open();
    ASSERT_NE(dlg, nullptr);
    CRect again;
    dlg->GetWindowRect(&again);
    EXPECT_EQ(again, placed);
    dlg->GetSplitBar()->GetWindowRect(&again);
    EXPECT_EQ(again.left, moved.left);
    // Starts at zero, so the minimum sizes checked below must have been filled in by the dialog's
    // handler.
    MINMAXINFO limits = {};
    dlg->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&limits);
    EXPECT_GE(limits.ptMinTrackSize.x, 80);
    EXPECT_EQ(limits.ptMinTrackSize.y, 256);
}

TEST_F(PatternEditorTest, TheCurrentPatternIsShownAppliedAndBadFilesAreSkipped)
{
    writePattern("Brick.pat", 10, 10);
    writePattern("Alpha.pat", 20, 5, 0.5);
    // Measures that are no size, in the archive form (the ".pat" reader takes the record's own
    // then): skipped like an unreadable file.
    const double bad[] = {0, -4, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    // Makes bad0.pat to bad3.pat with widths 0, -4, NaN and infinity. The width is spoiled only
    // after patternOf() has built a valid pattern, so the rest of each record stays sound.
    for (size_t i = 0; i < sizeof bad / sizeof bad[0]; i++) {
        std::unique_ptr<CFillPattern> p(patternOf(10, 10, 0.25, {10}));
        p->m_dWidth = bad[i];
        CFile file;
        ASSERT_TRUE(file.Open(path("bad" + std::to_string(i) + ".pat").c_str(),
                              CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        p->Serialize(ar);
        // The archive buffers its output and writes it to the file on closing, so it must be
        // closed before the file.
        ar.Close();
        file.Close();
    }
    HANDLE h = CreateFileA(path("junk.pat").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    // 13 is the length of the text without its terminating zero.
    WriteFile(h, "not a pattern", 13, &written, NULL);
    CloseHandle(h);
    pathSetPatternFolder(path("Brick.pat").c_str());

    static int beeps;
    // The listener lambda captures nothing and reaches the counter because it is static. That also
    // means it must be zeroed here, as a static keeps its value between runs.
    beeps = 0;
    AppBeepListener was = appSetBeepListener([](UINT) { beeps++; });
    CPatEditDlg* dlg = open();
    appSetBeepListener(was);
    ASSERT_NE(dlg, nullptr);
    // Five unusable files lie in the folder, the four bad sizes and junk.pat, yet just one beep is
    // expected and none of the five may reach the list.
    EXPECT_EQ(beeps, 1) << "the unreadable archive beeps";
    EXPECT_EQ(names(dlg), (std::vector<std::string>{path("Alpha.pat"), path("Brick.pat")}));
    EXPECT_EQ(patEditorOpenPatternCount(), 2);
    EXPECT_EQ(dlg->GetList()->GetCurrent(), 1);
    EXPECT_EQ(caption(dlg), "Pattern Editor - [Brick (10.00 x 10.00  0.25)]");
    CString name;
    dlg->GetNameEdit()->GetWindowText(name);
    EXPECT_EQ(std::string((const char*)name), path("Brick.pat"));
    EXPECT_FALSE(IsWindowEnabled(applyButton(dlg))) << "Brick is the current pattern already";
    for (int i = 0; i < dlg->GetList()->GetCount(); i++) {
        const PatEditPattern* p = dlg->GetList()->GetPattern(i);
        // NaN and infinity fail the first condition, zero and negative zooms the second.
        EXPECT_TRUE(std::isfinite(p->m_dZoom) && p->m_dZoom > 0);
    }

    // Alpha shown and applied: it becomes the current pattern and the data folder names it.
    PatEditPattern* alpha = dlg->GetList()->GetPattern(0);
    // The list's current entry and the pattern sent in the message must be the same one, so that
    // list, caption and Apply button agree.
    dlg->GetList()->SetCurrent(0);
    dlg->SendMessage(kPatMsgSetPattern, 0, (LPARAM)alpha);
    EXPECT_EQ(caption(dlg), "Pattern Editor - [Alpha (20.00 x 5.00  0.50)]");
    EXPECT_TRUE(IsWindowEnabled(applyButton(dlg)));
    dlg->SendMessage(WM_COMMAND, kPatDlgApply);
    EXPECT_FALSE(IsWindowEnabled(applyButton(dlg)));
    char entry[260];
    pathGetPatternFolder(entry);
    EXPECT_EQ(std::string(entry), path("Alpha.pat"));
    ASSERT_NE(patGetCurrentFillPattern(), nullptr);
    // Width 20 tells Alpha from Brick, which is 10 wide.
    EXPECT_DOUBLE_EQ(patGetCurrentFillPattern()->m_dWidth, 20);
    // Any edit recorded for undo makes Apply available again.
    alpha->PushUndo();
    EXPECT_TRUE(IsWindowEnabled(applyButton(dlg)));
}

TEST_F(PatternEditorTest, TheStatusPanesAndTheEditorsKeys)
{
    writePattern("Brick.pat", 10, 10);
    pathSetPatternFolder(path("Brick.pat").c_str());
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    CStatusBar* bar = dlg->GetStatusBar();
    // Reads one pane by its index from 0. Labels sit in panes 1 and 5, while the values tested
    // here go to panes 2, 4 and 6.
    auto pane = [bar](int i) {
        char text[128] = "";
        bar->SendMessage(SB_GETTEXTA, i, (LPARAM)text);
        return std::string(text);
    };
    EXPECT_EQ(bar->SendMessage(SB_GETPARTS, 0, 0), 7);
    EXPECT_EQ(pane(1), "Position:");
    EXPECT_EQ(pane(5), "Points:");
    PatEditPattern* brick = dlg->GetList()->GetPattern(0);
    // The pattern travels in lParam and its needles are counted: height 10 at spacing 0.25 makes
    // 40 rows with one needle each. A null pattern empties the pane, as the next message shows.
    dlg->SendMessage(kPatMsgNeedlesChanged, 0, (LPARAM)brick);
    EXPECT_EQ(pane(6), " 40") << "one needle on each of the 40 rows";
    dlg->SendMessage(kPatMsgNeedlesChanged, 0, 0);
    EXPECT_EQ(pane(6), "");
    // wParam fills pane 2 and lParam pane 4. A null pointer clears its pane, so the later message
    // with a zero wParam leaves pane 2 empty.
    dlg->SendMessage(kPatMsgStatus, (WPARAM) "1.00, 2.00", (LPARAM) "3.00, 4.00");
    EXPECT_EQ(pane(2), "1.00, 2.00");
    EXPECT_EQ(pane(4), "3.00, 4.00");
    dlg->SendMessage(kPatMsgStatus, 0, (LPARAM) "3.00, 4.00");
    EXPECT_EQ(pane(2), "");

    // Ctrl+N runs New: cancelled, nothing is added.
    std::string asked;
    // The second lambda brings up the dialog and the first answers it. asked is captured by
    // reference and stays empty if no dialog appears, which fails the title check.
    optscript::run(
        [&asked](HWND d) {
            char title[64];
            GetWindowTextA(d, title, sizeof title);
            asked = title;
            optscript::click(d, IDCANCEL, false);
        },
        [dlg] {
            MSG msg = {};
            // Ctrl+N arrives as character 14, N being the 14th letter. It is addressed to the
            // design frame, as when that pane has the focus, and the dialog has to catch it before
            // dispatch.
            msg.hwnd = dlg->GetFrame()->m_hWnd, msg.message = WM_CHAR, msg.wParam = 14;
            return (int)dlg->PreTranslateMessage(&msg);
        },
        kPatNewWidth, kPatNewSpacing);
    EXPECT_EQ(asked, "New Pattern");
    EXPECT_EQ(dlg->GetList()->GetCount(), 1);
    EXPECT_FALSE(dlg->GetToolBar()->GetToolBarCtrl().IsButtonChecked(kPatCmdNew));
}

TEST_F(PatternEditorTest, NewPatternsTakeTheFirstFreeUntitledNameAndTheDialogsMeasures)
{
    // Takes the first untitled name, so the first new pattern becomes Untitled2. The next becomes
    // Untitled3 because Untitled2 is in the list by then, although it has never been written to
    // disk.
    writePattern("Untitled1.pat", 10, 10);
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    // Types only the width and accepts the rest, so height and spacing come from the defaults set
    // in SetUp.
    auto runNew = [dlg](const char* width) {
        optscript::run(
            [width](HWND d) {
                optscript::type(d, kPatNewWidth, width);
                optscript::click(d, IDOK, false);
            },
            [dlg] {
                dlg->SendMessage(WM_COMMAND, kPatCmdNew);
                return 0;
            },
            kPatNewWidth, kPatNewSpacing);
    };
    runNew("12");
    ASSERT_EQ(dlg->GetList()->GetCount(), 2);
    PatEditPattern* made = dlg->GetList()->GetPattern(dlg->GetList()->GetCurrent());
    EXPECT_STREQ(made->GetName(), "Untitled2");
    EXPECT_EQ(made->m_nHasFile, 0);
    EXPECT_DOUBLE_EQ(made->m_dWidth, 12);
    // Rows depend on height and spacing alone, 10 / 0.25 = 40; the typed width of 12 plays no
    // part.
    EXPECT_EQ(made->GetRowCount(), 40);
    EXPECT_EQ(caption(dlg), "Pattern Editor - [Untitled2 (12.00 x 10.00  0.25)]");
    EXPECT_EQ(dlg->GetCanvas()->GetPattern(), made);
    runNew("8");
    EXPECT_STREQ(dlg->GetList()->GetPattern(dlg->GetList()->GetCurrent())->GetName(), "Untitled3");
    EXPECT_EQ(patEditorOpenPatternCount(), 3);
}

TEST_F(PatternEditorTest, AFailedSaveIsReportedKeepsTheEditsAndClosesNoOtherEntry)
{
    writePattern("Brick.pat", 10, 10);
    writePattern("Copy.pat", 10, 10);
    pathSetPatternFolder(path("Brick.pat").c_str());
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->GetList()->GetCount(), 2);
    // Both entries name one file in a folder that does not exist.
    const std::string missing = path("gone\\Brick.pat");
    const int current = dlg->GetList()->GetCurrent();
    PatEditPattern* shown = dlg->GetList()->GetPattern(current);
    // With exactly two entries, 1 - current is the index of the other one.
    PatEditPattern* first = dlg->GetList()->GetPattern(1 - current);
    ASSERT_EQ(dlg->GetCanvas()->GetPattern(), shown);
    first->SetName(missing.c_str());
    shown->SetName(missing.c_str());
    // Set by hand so that the test can tell a failed save, which must leave it at 1, from a
    // successful one, which clears it.
    shown->m_nModified = 1;
    app->boxes.clear();
    dlg->SendMessage(WM_COMMAND, kPatCmdSave);
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_NE(app->boxes[0].find(missing), std::string::npos) << app->boxes[0];
    EXPECT_EQ(shown->m_nModified, 1);
    EXPECT_EQ(dlg->GetList()->GetCount(), 2);

    // Written: the other entry of the same file goes without a question.
    const std::string good = path("Saved.pat");
    // The entries share a name again, this time in a folder that exists, so the write can succeed.
    first->SetName(good.c_str());
    shown->SetName(good.c_str());
    app->boxes.clear();
    dlg->SendMessage(WM_COMMAND, kPatCmdSave);
    EXPECT_TRUE(app->boxes.empty());
    EXPECT_EQ(shown->m_nModified, 0);
    EXPECT_EQ(GetFileAttributesA(good.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    ASSERT_EQ(dlg->GetList()->GetCount(), 1);
    // The entry that was shown and saved must be the survivor. The other has left the list, so
    // first is not touched after the save.
    EXPECT_EQ(dlg->GetList()->GetPattern(0), shown);
}

TEST_F(PatternEditorTest, TheLibraryAndTheEditorHandOverBothWays)
{
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    dlg->SendMessage(WM_COMMAND, kPatCmdExit);
    EXPECT_EQ(patEditorGet(), nullptr);
    ASSERT_NE(patternLibraryGet(), nullptr) << "command 738 opens the library once the editor is gone";
    EXPECT_EQ(patToolEditorRequested(), 0);
    // The messages are pumped before the checks so that a handover finished through the queue is
    // complete.
    patternLibraryGet()->SendMessage(WM_COMMAND, kLibCmdEditor);
    pumpMessages();
    EXPECT_EQ(patternLibraryGet(), nullptr);
    EXPECT_NE(patEditorGet(), nullptr) << "the library's Editor button opens the editor";
    EXPECT_EQ(patToolEditorRequested(), 1);
    // The pattern tool shows the open editor; closing it makes the tool open the library again.
    patToolOpen();
    EXPECT_EQ(patternLibraryGet(), nullptr);
    patEditorClose();
    EXPECT_EQ(patToolEditorRequested(), 0);
    patToolOpen();
    EXPECT_NE(patternLibraryGet(), nullptr);
}

TEST_F(PatternEditorTest, MoreThan1600PatternsAreRefusedWithAMessage)
{
    // A height of 2 at spacing 1 gives only two rows, which keeps loading the file some 1600 times
    // cheap.
    writePattern("Brick.pat", 2, 2, 1);
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    const int open = patEditorOpenPatternCount();
    // Owns the extra patterns until the test ends, so they stay open while the limit is tried.
    // They never enter the dialog's list, which still holds one entry at the end.
    std::vector<std::unique_ptr<PatEditPattern>> loaded;
    app->boxes.clear();
    RECT fit = {0, 0, 100, 100};
    // Starts from the patterns already open. With Brick in the list that is 1, so 1599 more loads
    // reach the limit of 1600 and the next one must return null with a message.
    for (int i = open; i < kPatMaxOpen; i++) {
        loaded.emplace_back(patEditorLoadPatternFile(path("Brick.pat").c_str(), fit));
        ASSERT_NE(loaded.back(), nullptr) << i;
    }
    EXPECT_TRUE(app->boxes.empty());
    EXPECT_EQ(patEditorLoadPatternFile(path("Brick.pat").c_str(), fit), nullptr);
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_NE(app->boxes[0].find("1600"), std::string::npos);
    // No script is waiting here to answer a New Pattern dialog, so the refusal has to come before
    // one is shown.
    dlg->SendMessage(WM_COMMAND, kPatCmdNew);
    EXPECT_EQ(app->boxes.size(), 2u) << "no New Pattern dialog either";
    EXPECT_EQ(dlg->GetList()->GetCount(), 1);
}
} // namespace

namespace
{
TEST_F(PatternEditorTest, TheLayoutFollowsTheSplitBarAndTheApplyButtonEndsTheToolBarRow)
{
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    dlg->MoveWindow(10, 10, 900, 650);
    // Converts each window's screen rectangle to the dialog's client coordinates, so that all of
    // them can be compared with each other and with client.
    auto rectOf = [dlg](CWnd* wnd) {
        CRect r;
        wnd->GetWindowRect(&r);
        dlg->ScreenToClient(&r);
        return r;
    };
    CRect client, apply;
    dlg->GetClientRect(&client);
    GetWindowRect(applyButton(dlg), &apply);
    dlg->ScreenToClient(&apply);
    const CRect bar = rectOf(dlg->GetToolBar()), split = rectOf(dlg->GetSplitBar());
    const CRect overview = rectOf((CWnd*)dlg->GetOverview()), list = rectOf(dlg->GetList());
    const CRect frame = rectOf(dlg->GetFrame()), status = rectOf(dlg->GetStatusBar());
    EXPECT_EQ(apply.right, client.right);
    EXPECT_EQ(apply.Width(), 70);
    EXPECT_GE(apply.top, bar.top + 1);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(split.bottom, status.top - 2);
    // The overview is 132 pixels high and ends one pixel left of the split bar; the list starts
    // two pixels below it. With split.top at 30 the overview ends at 162 and the list begins at
    // 164.
    EXPECT_EQ(overview, CRect(client.left, split.top, split.left - 1, split.top + 132));
    EXPECT_EQ(list, CRect(client.left, overview.bottom + 2, split.left - 1, split.bottom));
    EXPECT_EQ(frame, CRect(split.right, split.top, client.right, split.bottom));
}

TEST_F(PatternEditorTest, TheDrawingVariantsTakeTheirButtonsAndThePopupsChoice)
{
    writePattern("Brick.pat", 10, 10);
    CPatEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    CTBox* bar = dlg->GetToolBar();
    // GetItemID takes a position, so these are the buttons at 12 to 15, followed by Apply at 16.
    const UINT variants[] = {ID_TOOL_POLYLINE, ID_TOOL_TRIANGLE, ID_TOOL_ELLIPSE, ID_TOOL_RECTANGLE};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(bar->GetItemID(12 + i), variants[i]) << i;
    EXPECT_EQ(bar->GetItemID(16), (UINT)kPatCmdApply);
    auto pressed = [bar](UINT id) { return bar->GetToolBarCtrl().IsButtonPressed((int)id) != 0; };

    // A drawing command from the editor's own bar installs its tool and presses only its button.
    dlg->SendMessage(kMsgToolCommand, (WPARAM)bar, ID_TOOL_ELLIPSE);
    EXPECT_TRUE(pressed(ID_TOOL_ELLIPSE));
    EXPECT_FALSE(pressed(ID_TOOL_POLYLINE));
    EXPECT_FALSE(pressed(kPatCmdSelect));

    // The popup of button 12 offers its group; the choice takes the button.
    dlg->SendMessage(kMsgShowVariants, (WPARAM)bar, 12);
    CMainFrame* main = GetMainFrame();
    // The popup is held by the main frame even when the editor's own tool bar asks for it.
    ASSERT_NE(main->m_pVariantsPopup, nullptr);
    CDudTBar* popup = main->m_pVariantsPopup;
    // Entry 1 is chosen below, so the popup needs at least two.
    ASSERT_GT(popup->GetCount(), 1);
    // Read before the choice is sent, since the popup is not used again after that message.
    const UINT chosen = popup->GetItemID(1);
    dlg->SendMessage(kMsgToolVariantChosen, (WPARAM)popup, 1);
    EXPECT_EQ(bar->GetItemID(12), chosen);
    EXPECT_TRUE(pressed(chosen));
    EXPECT_FALSE(pressed(ID_TOOL_ELLIPSE));
}
} // namespace
