// The Pattern Editor's side panes in a test dialog that records what they send: the pattern list
// with its commands, the design frame and the overview. The test dialog saves a pattern (1129) as
// the editor does: it writes the file and closes the last other entry of that file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Zuvo/services/helpers.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/tests/options_script.h"
#include "editors/pattern/pateditaerial.h"
#include "editors/pattern/pateditframe.h"
#include "editors/pattern/pateditlist.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patnewdlg.h"
#include "editors/tests/answeringapp_fixture.h"
#include "editors/tests/bitmappixels_fixture.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "editors/tests/windowclass_fixture.h"
#include "elements/elementclasses.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "interfacetool/rulerbar.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patelements.h"
#include "platform/win32/appmessages.h"
#include "stitches/patternio.h"

namespace
{
struct Registered {
    Registered()
    {
        elementsRegisterClasses();
        patRegisterElementClasses();
    }
};
const Registered registered;

struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Sent> g_sent;
CPatEditListWnd* g_list = nullptr;

LRESULT CALLBACK dialogProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m < kPatMsgSetPattern || m > kPatMsgDrawMode)
        return DefWindowProcA(h, m, w, l);
    g_sent.push_back({m, w, l});
    PatEditPattern* p = (PatEditPattern*)l;
    if (m == kPatMsgSave && p != nullptr && p->m_nHasFile && g_list != nullptr &&
        patWritePatternFile(p) == 0) {
        for (int k = g_list->GetCount() - 1; k >= 0; k--) {
            PatEditPattern* other = g_list->GetPattern(k);
            if (other != p && lstrcmpiA(other->GetName(), p->GetName()) == 0) {
                other->m_nModified = 0;
                g_list->RemoveEntry(k);
                break;
            }
        }
    }
    return 0;
}

std::vector<Sent> sent(UINT message)
{
    std::vector<Sent> out;
    for (const Sent& s : g_sent)
        if (s.message == message)
            out.push_back(s);
    return out;
}

void addNeedle(PatEditPattern* p, int row, float x)
{
    PathPoint q{};
    q.x = x;
    ASSERT_EQ(1, patternInsertNeedle(p->m_pLines, q, row, 0));
}

std::vector<float> needlesOf(const PatEditPattern* p, int row)
{
    std::vector<float> xs;
    const Path* r = p->m_pLines->rows[row];
    for (int k = 1; k < r->count - 1; k++) {
        PathPoint q = r->points[k];
        xs.push_back(q.x);
    }
    return xs;
}

// The number of pure green pixels of a bitmap (the needles of the overview and the list).
int greenPixels(HBITMAP bitmap)
{
    return bitmapPixelsOf(bitmap, RGB(0, 255, 0));
}

// Shown by its own style: the test dialog itself is never shown.
bool visible(CWnd* w)
{
    return (w->GetStyle() & WS_VISIBLE) != 0;
}

PatEditPattern* makePattern(const std::string& name, double w = 10, double h = 10, double s = 0.25,
                            int hasFile = 0)
{
    PatEditPattern* p = new PatEditPattern(w, h, s);
    EXPECT_EQ(1, p->CreateNeedleLines());
    p->SetName(name.c_str());
    p->m_nHasFile = hasFile;
    return p;
}

// The panes in a 600 x 500 dialog: the list (120 x 400) at the left, the frame right of it.
class Panes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogtest::loadResources();
        g_sent.clear();
        theApp.boxes.clear();
        theApp.answers.clear();
        theApp.chosen.clear();
        dialog =
            CreateWindowExA(0, testWindowClass("PatPanesTestDialog", dialogProc), "dialog",
                            WS_OVERLAPPEDWINDOW, 0, 0, 700, 560, NULL, NULL, GetModuleHandleA(NULL), NULL);
        list = new CPatEditListWnd;
        ASSERT_TRUE(list->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "List", WS_CHILD | WS_VISIBLE, 0, 0,
                                   120, 400, dialog, (HMENU)1577));
        g_list = list;
        frame = new CPatEditFrameWnd;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "Design", WS_CHILD | WS_VISIBLE, 130, 0, 400,
                                    400, dialog, (HMENU)kPatFrameId));
        CPatEditFrameWnd::SetRulersShown(1);
    }
    void TearDown() override
    {
        g_list = nullptr;
        if (overview != nullptr) {
            overview->DestroyWindow();
            delete overview;
        }
        list->DestroyWindow();
        delete list;
        frame->DestroyWindow();
        delete frame;
        DestroyWindow(dialog);
        scratch.removeAll();
    }
    std::string file(const std::string& name) { return scratch.file(name); }
    // The list with n patterns named P0 .. Pn-1; the last current.
    void fill(int n)
    {
        for (int i = 0; i < n; i++)
            list->AppendPattern(makePattern("P" + std::to_string(i)));
    }
    void click(CWnd* w, int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP)
    {
        w->SendMessage(down, MK_LBUTTON, MAKELPARAM(x, y));
        w->SendMessage(up, 0, MAKELPARAM(x, y));
    }
    // A tile's picture centre (no scroll, usable width 120: tiles at x 17).
    static CPoint tile(int i) { return CPoint(17 + 40, 93 * i + 8 + 30); }
    void show(PatEditPattern* p) { frame->SendMessage(kPatMsgSetPattern, 0, (LPARAM)p); }

    HWND dialog = NULL;
    CPatEditListWnd* list = nullptr;
    CPatEditFrameWnd* frame = nullptr;
    CPatEditAerialWnd* overview = nullptr;
    ScratchFiles scratch{"panes"};
};
} // namespace

TEST_F(Panes, ListScrollBarFollowsTheColumn)
{
    // 4 tiles (380 pixels) fit 400: no bar, no scroll.
    fill(4);
    EXPECT_FALSE(list->ScrollBarShown());
    EXPECT_EQ(0, list->GetScroll());
    EXPECT_EQ(3, list->GetCurrent());
    // The fifth makes 473: range 0 .. 73, the new current tile brought into view.
    list->AppendPattern(makePattern("P4"));
    EXPECT_TRUE(list->ScrollBarShown());
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    list->GetScrollBar()->GetScrollInfo(&si);
    EXPECT_EQ(0, si.nMin);
    EXPECT_EQ(73, si.nMax);
    EXPECT_EQ(73, list->GetScroll());
    EXPECT_EQ(73, si.nPos);
    // Line steps of 10, never past the range.
    list->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(63, list->GetScroll());
    for (int i = 0; i < 10; i++)
        list->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(73, list->GetScroll());
    list->SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(0, list->GetScroll());
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    EXPECT_EQ(40, list->GetScroll());
    EXPECT_EQ(40, list->GetScrollBar()->GetScrollPos());
}

TEST_F(Panes, ListPositionsBeyondSixteenBits)
{
    // 800 tiles are 74,408 pixels: the scroll position is set on the bar directly, not carried
    // in a message's 16-bit word.
    for (int i = 0; i < 800; i++)
        list->AddEntry(makePattern("P" + std::to_string(i)));
    list->SetCurrent(799);
    list->AppendPattern(nullptr);
    const int expect = 93 * 799 + 101 - 400;
    ASSERT_GT(expect, 65535);
    EXPECT_EQ(expect, list->GetScroll());
    EXPECT_EQ(expect, list->GetScrollBar()->GetScrollPos());
    // The last tile is hit at its place on the screen.
    EXPECT_EQ(799, list->HitTest(CPoint(57, 93 * 799 + 8 + 30 - expect)));
}

TEST_F(Panes, ListClicksSelectTilePicturesOnly)
{
    fill(3);
    g_sent.clear();
    const CPoint gap(57, 4), strip(57, 8 + 84), beside(5, 40);
    for (CPoint p : {gap, strip, beside})
        click(list, p.x, p.y);
    // Press on one tile, release on another; click the current one.
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tile(0).x, tile(0).y));
    list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(tile(1).x, tile(1).y));
    click(list, tile(2).x, tile(2).y);
    EXPECT_TRUE(sent(kPatMsgSetPattern).empty());
    EXPECT_EQ(2, list->GetCurrent());
    click(list, tile(0).x, tile(0).y);
    ASSERT_EQ(1u, sent(kPatMsgSetPattern).size());
    EXPECT_EQ(0u, sent(kPatMsgSetPattern)[0].wParam);
    EXPECT_EQ((LPARAM)list->GetPattern(0), sent(kPatMsgSetPattern)[0].lParam);
    EXPECT_EQ(0, list->GetCurrent());
    // The dialog's 1125 sets the current index (0xFFFF: none).
    list->SendMessage(kPatMsgSetPattern, 0xFFFF, 0);
    EXPECT_EQ(-1, list->GetCurrent());
}

TEST_F(Panes, ListTipShowsNameAndMeasuresIn79Characters)
{
    list->AppendPattern(makePattern("C:\\patterns\\Brick.pat", 12, 8, 0.5, 1));
    list->AppendPattern(makePattern(std::string("C:\\") + std::string(200, 'x') + ".pat"));
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(tile(0).x, tile(0).y));
    EXPECT_STREQ("Pattern: C:\\patterns\\Brick.pat\nSize: 12.00 x 8.00\nLine spacing: 0.50",
                 (const char*)list->GetTipText());
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(tile(1).x, tile(1).y));
    EXPECT_EQ(79, list->GetTipText().GetLength());
}

TEST_F(Panes, RemovingEntriesMovesTheCurrentOne)
{
    fill(3);
    PatEditPattern* p1 = list->GetPattern(1);
    // The current last entry: the one before it becomes current.
    g_sent.clear();
    EXPECT_EQ(IDYES, list->RemoveEntry(2));
    EXPECT_EQ(1, list->GetCurrent());
    ASSERT_EQ(1u, sent(kPatMsgSetPattern).size());
    EXPECT_EQ(1u, sent(kPatMsgSetPattern)[0].wParam);
    EXPECT_EQ((LPARAM)p1, sent(kPatMsgSetPattern)[0].lParam);
    // An entry above the current one: current moves down with it.
    EXPECT_EQ(IDYES, list->RemoveEntry(0));
    EXPECT_EQ(0, list->GetCurrent());
    EXPECT_EQ(p1, list->GetPattern(0));
    EXPECT_EQ(2, list->RemoveEntry(5));
    EXPECT_EQ(2, list->RemoveEntry(-1));
    // The only entry: 0xFFFF and no pattern.
    g_sent.clear();
    EXPECT_EQ(IDYES, list->RemoveEntry(0));
    EXPECT_EQ(0, list->GetCount());
    ASSERT_EQ(1u, sent(kPatMsgSetPattern).size());
    EXPECT_EQ(0xFFFFu, sent(kPatMsgSetPattern)[0].wParam);
    EXPECT_EQ(0, sent(kPatMsgSetPattern)[0].lParam);
}

TEST_F(Panes, RemovingAModifiedEntryAsksFirst)
{
    const std::string path = file("asked.pat");
    list->AppendPattern(makePattern(path, 10, 10, 0.25, 1));
    list->GetPattern(0)->m_nModified = 1;
    // Cancel: nothing changes.
    theApp.answers = {IDCANCEL};
    EXPECT_EQ(2, list->RemoveEntry(0));
    EXPECT_EQ(1, list->GetCount());
    ASSERT_EQ(1u, theApp.boxes.size());
    EXPECT_NE(std::string::npos, theApp.boxes[0].find("asked.pat"));
    // No: removed without saving.
    theApp.answers = {IDNO};
    EXPECT_EQ(IDNO, list->RemoveEntry(0));
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
}

TEST_F(Panes, RemovingWithYesFindsThePatternAgainAfterTheSave)
{
    // Two entries of one file; saving the second closes the first, so the second moves up.
    const std::string path = file("twice.pat");
    list->AppendPattern(makePattern(path, 10, 10, 0.25, 1));
    PatEditPattern* edited = makePattern(path, 10, 10, 0.25, 1);
    addNeedle(edited, 3, 40);
    edited->m_nModified = 1;
    list->AppendPattern(edited);
    theApp.answers = {IDYES};
    EXPECT_EQ(IDYES, list->RemoveEntry(1));
    EXPECT_EQ(0, list->GetCount());
    std::unique_ptr<CFillPattern> back(patternReadFile(path.c_str()));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(3, back->GetNeedleLines()->rows[3]->count);
    // A new pattern whose save gives it no file stays.
    list->AppendPattern(makePattern("Untitled1"));
    list->GetPattern(0)->m_nModified = 1;
    theApp.answers = {IDYES};
    EXPECT_EQ(2, list->RemoveEntry(0));
    EXPECT_EQ(1, list->GetCount());
}

TEST_F(Panes, MenuOffersWhatCanAct)
{
    auto enabled = [](HMENU menu, int id) {
        return (GetMenuState(GetSubMenu(menu, 0), id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
    };
    // Below the last tile: only Close all.
    HMENU menu = CPatEditListWnd::LoadListMenu(nullptr, TRUE);
    ASSERT_NE(nullptr, menu);
    for (int id = kPatListCopy; id <= kPatListCloseAll; id++)
        EXPECT_EQ(id == kPatListCloseAll, enabled(menu, id)) << id;
    DestroyMenu(menu);
    // An empty new pattern without a copy: only Size and Save as.
    std::unique_ptr<PatEditPattern> p(makePattern("Untitled1"));
    menu = CPatEditListWnd::LoadListMenu(p.get(), FALSE);
    for (int id = kPatListCopy; id <= kPatListCloseAll; id++)
        EXPECT_EQ(id == kPatListSize || id == kPatListSaveAs, enabled(menu, id)) << id;
    DestroyMenu(menu);
    // A pattern with a file and needles, with a copy: everything but Close all.
    p->m_nHasFile = 1;
    addNeedle(p.get(), 0, 30);
    menu = CPatEditListWnd::LoadListMenu(p.get(), TRUE);
    for (int id = kPatListCopy; id <= kPatListCloseAll; id++)
        EXPECT_EQ(id != kPatListCloseAll, enabled(menu, id)) << id;
    DestroyMenu(menu);
}

TEST_F(Panes, CopyAndPasteLineRowsUpAtTheBottom)
{
    // The source: 10 x 10 (40 rows), needles in its bottom row and the row above.
    PatEditPattern* source = makePattern("Source");
    addNeedle(source, 39, 20);
    addNeedle(source, 39, 80);
    addNeedle(source, 38, 50);
    addNeedle(source, 0, 10); // the top row: beyond the target's rows
    // The target: 6 x 5 (20 rows) with a needle where one would land, one 0.3 beside another.
    PatEditPattern* target = makePattern("Target", 6, 5);
    addNeedle(target, 19, 20);
    addNeedle(target, 18, 50.3f);
    list->AppendPattern(source);
    list->AppendPattern(target);
    CPatEditListWnd::SetMenuIndex(0);
    list->SendMessage(WM_COMMAND, kPatListCopy, 0);
    ASSERT_NE(nullptr, list->GetCopyBuffer());
    EXPECT_EQ(4, list->GetCopyBuffer()->GetNeedleCount());
    g_sent.clear();
    CPatEditListWnd::SetMenuIndex(1);
    list->SendMessage(WM_COMMAND, kPatListPaste, 0);
    // Bottom row: 20 was there, 80 lies beyond the width of 60; the row above: 50 is too close.
    EXPECT_EQ(std::vector<float>({20}), needlesOf(target, 19));
    EXPECT_EQ(std::vector<float>({50.3f}), needlesOf(target, 18));
    EXPECT_EQ(2, target->GetNeedleCount());
    EXPECT_EQ(1, target->m_nModified);
    // The current pattern changed: the dialog hears of its needles.
    ASSERT_EQ(1u, sent(kPatMsgNeedlesChanged).size());
    EXPECT_EQ((LPARAM)target, sent(kPatMsgNeedlesChanged)[0].lParam);

    // Pasting into a pattern of free rows places them.
    PatEditPattern* free = makePattern("Free", 10, 5);
    list->AppendPattern(free);
    CPatEditListWnd::SetMenuIndex(2);
    list->SendMessage(WM_COMMAND, kPatListPaste, 0);
    EXPECT_EQ(std::vector<float>({20, 80}), needlesOf(free, 19));
    EXPECT_EQ(std::vector<float>({50}), needlesOf(free, 18));
}

TEST_F(Panes, ResizeKeepsEveryRowThroughASavedFile)
{
    PatEditPattern* p = makePattern(file("resized.pat"), 10, 10, 0.25, 1);
    for (int j = 0; j < 40; j++)
        addNeedle(p, j, 10 + j);
    list->AppendPattern(p);
    // The tile shows the needles as green pixels.
    EXPECT_GT(greenPixels(list->GetBackBuffer()), 10);
    // 10.2 / 0.25 = 40.8: 41 rows, the old ones at the bottom.
    ASSERT_EQ(1, patEditResizePattern(p, 10, 10.2, 0.25));
    EXPECT_EQ(41, p->GetRowCount());
    EXPECT_EQ(40, p->GetNeedleCount());
    EXPECT_EQ(1, p->m_nModified);
    EXPECT_EQ(std::vector<float>({49}), needlesOf(p, 40));
    // Wherever the pointer is, the row it finds is one of the pattern's.
    for (double y = -0.3; y <= 10.5; y += 0.01) {
        int row = -1, point = -1;
        if (p->LocateNeedle(CPointD(4.9, y), &row, &point, 0) >= 0) {
            EXPECT_GE(row, 0) << y;
            EXPECT_LT(row, 41) << y;
        }
    }
    // The file keeps every row and needle.
    ASSERT_EQ(0, patWritePatternFile(p));
    std::unique_ptr<CFillPattern> back(patternReadFile(p->GetName()));
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(41, back->GetNeedleLines()->rowCount);
    int needles = 0;
    for (int j = 0; j < 41; j++)
        needles += back->GetNeedleLines()->rows[j]->count - 2;
    EXPECT_EQ(40, needles);
    // Undo gives the old measures and rows back.
    ASSERT_EQ(1, p->UndoRedo(1));
    EXPECT_EQ(40, p->GetRowCount());
    // Measures the engine refuses change nothing.
    EXPECT_EQ(0, patEditResizePattern(p, 10, 10, 0));
    EXPECT_EQ(40, p->GetRowCount());
}

TEST_F(Panes, SizeCommandTakesTheDialogsValuesAndLeavesTheDefaults)
{
    PatEditPattern* p = makePattern("Sized");
    for (int j = 0; j < 40; j++)
        addNeedle(p, j, 10 + j);
    list->AppendPattern(p);
    CPatEditListWnd::SetMenuIndex(0);
    patSetNewPatternDefaults(20, 30, 0.5);
    // The dialog shows the pattern's measures; Cancel changes nothing and records no step.
    std::string shown;
    optscript::run(
        [&](HWND dialog) {
            shown = optscript::text(dialog, kPatNewHeight);
            optscript::click(dialog, IDCANCEL, false);
        },
        [&] { return (int)list->SendMessage(WM_COMMAND, kPatListSize, 0); }, kPatNewWidth, kPatNewSpacing);
    EXPECT_EQ("10.00", shown);
    EXPECT_EQ(40, p->GetRowCount());
    EXPECT_EQ(0, p->m_nModified);
    // Height 5: the bottom 20 rows stay; the dialog hears of the current pattern's new measures.
    g_sent.clear();
    optscript::run(
        [&](HWND dialog) {
            optscript::type(dialog, kPatNewHeight, "5");
            optscript::pressOk(dialog);
        },
        [&] { return (int)list->SendMessage(WM_COMMAND, kPatListSize, 0); }, kPatNewWidth, kPatNewSpacing);
    EXPECT_EQ(5, p->m_dHeight);
    ASSERT_EQ(20, p->GetRowCount());
    EXPECT_EQ(std::vector<float>({49}), needlesOf(p, 19));
    EXPECT_EQ(1, p->m_nModified);
    ASSERT_EQ(1u, sent(kPatMsgSetPattern).size());
    double w, h, sp;
    patGetNewPatternDefaults(&w, &h, &sp);
    EXPECT_EQ(std::vector<double>({20, 30, 0.5}), std::vector<double>({w, h, sp}));
    patSetNewPatternDefaults(10, 10, 0.25);
}

TEST_F(Panes, SaveUnderANewNameKeepsTheOldFileListed)
{
    const std::string oldPath = file("old.pat"), newPath = file("new.pat");
    PatEditPattern* p = makePattern(oldPath, 10, 10, 0.25, 1);
    addNeedle(p, 5, 30);
    ASSERT_EQ(0, patWritePatternFile(p));
    list->AppendPattern(p);
    list->AppendPattern(makePattern("Other"));
    addNeedle(p, 6, 30);
    p->m_nModified = 1;
    CPatEditListWnd::SetMenuIndex(0);
    theApp.chosen = newPath;
    list->SendMessage(WM_COMMAND, kPatListSaveAs, 0);
    // The saved pattern is current under its new name; the old file is listed again at the end.
    ASSERT_EQ(3, list->GetCount());
    EXPECT_EQ(p, list->GetPattern(0));
    EXPECT_EQ(0, list->GetCurrent());
    EXPECT_STREQ(newPath.c_str(), p->GetName());
    EXPECT_EQ(0, p->m_nModified);
    EXPECT_STREQ(oldPath.c_str(), list->GetPattern(2)->GetName());
    EXPECT_EQ(1, list->GetPattern(2)->GetNeedleCount());
    EXPECT_EQ(
        2, std::unique_ptr<CFillPattern>(patternReadFile(newPath.c_str()))->GetNeedleLines()->rows[6]->count -
               1);
    ASSERT_FALSE(sent(kPatMsgTitle).empty());
    // Under the same name again: no entry added.
    list->SendMessage(WM_COMMAND, kPatListSaveAs, 0);
    EXPECT_EQ(3, list->GetCount());
    // Cancelled: nothing.
    theApp.chosen.clear();
    list->SendMessage(WM_COMMAND, kPatListSaveAs, 0);
    EXPECT_EQ(3, list->GetCount());
}

TEST_F(Panes, SaveUnderANewNameThatFailsSaysSoAndKeepsTheEdits)
{
    const std::string path = file("kept.pat");
    PatEditPattern* first = makePattern(path, 10, 10, 0.25, 1);
    PatEditPattern* second = makePattern(path, 10, 10, 0.25, 1);
    list->AppendPattern(first);
    list->AppendPattern(second);
    second->m_nModified = 1;
    const std::string missing = scratchName("panes") + "_no_such_folder\\p.pat";
    theApp.chosen = missing;
    CPatEditListWnd::SetMenuIndex(1);
    list->SendMessage(WM_COMMAND, kPatListSaveAs, 0);
    ASSERT_EQ(1u, theApp.boxes.size());
    EXPECT_NE(std::string::npos, theApp.boxes[0].find(missing)) << theApp.boxes[0];
    EXPECT_EQ(1, second->m_nModified);
    EXPECT_EQ(2, list->GetCount());
}

TEST_F(Panes, DeleteFileAsksThenRemovesFileAndEntry)
{
    const std::string path = file("doomed.pat");
    PatEditPattern* p = makePattern(path, 10, 10, 0.25, 1);
    ASSERT_EQ(0, patWritePatternFile(p));
    list->AppendPattern(p);
    CPatEditListWnd::SetMenuIndex(0);
    // No: the file and the entry stay.
    theApp.answers = {IDNO};
    list->SendMessage(WM_COMMAND, kPatListDeleteFile, 0);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    EXPECT_EQ(1, list->GetCount());
    // Yes: both go.
    theApp.answers = {IDYES};
    list->SendMessage(WM_COMMAND, kPatListDeleteFile, 0);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ(-1, CPatEditListWnd::MenuIndex());
    // A file that cannot be removed: the entry stays.
    list->AppendPattern(makePattern(file("never_written.pat"), 10, 10, 0.25, 1));
    CPatEditListWnd::SetMenuIndex(0);
    theApp.answers = {IDYES};
    list->SendMessage(WM_COMMAND, kPatListDeleteFile, 0);
    EXPECT_EQ(1, list->GetCount());
}

TEST_F(Panes, CloseAllAsksAboutModifiedPatternsFromTheLast)
{
    for (int i = 0; i < 3; i++) {
        list->AppendPattern(makePattern(file("m" + std::to_string(i) + ".pat"), 10, 10, 0.25, 1));
        list->GetPattern(i)->m_nModified = 1;
    }
    list->AppendPattern(makePattern("Plain")); // current, not modified
    list->AppendPattern(makePattern("Plain2"));
    list->SetCurrent(3);
    // Plain2 goes without a question; then Plain (current, asked nothing), the last modified one
    // answered No, the second Cancel: the first two modified ones stay.
    theApp.answers = {IDNO, IDCANCEL};
    list->SendMessage(WM_COMMAND, kPatListCloseAll, 0);
    EXPECT_EQ(2u, theApp.boxes.size());
    ASSERT_EQ(2, list->GetCount());
    EXPECT_NE(std::string::npos, std::string(list->GetPattern(1)->GetName()).find("m1.pat"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.files[2].c_str()));
}

TEST_F(Panes, FrameIsPlainWithoutAPatternAndScrollsWithOne)
{
    CButton* lock = frame->GetButton(kPatFrameLock);
    EXPECT_FALSE(visible(lock));
    EXPECT_FALSE(visible(frame->GetHorizontalBar()));
    EXPECT_FALSE(visible(frame->GetHorizontalRuler()));
    ASSERT_NE(nullptr, frame->GetCanvas());

    // A small tile: both bars shown and disabled.
    std::unique_ptr<PatEditPattern> p(makePattern("Small"));
    show(p.get());
    EXPECT_TRUE(visible(lock));
    EXPECT_TRUE(visible(frame->GetHorizontalRuler()));
    EXPECT_FALSE(frame->GetHorizontalBar()->IsWindowEnabled());
    EXPECT_FALSE(frame->GetVerticalBar()->IsWindowEnabled());
    CRect canvas;
    frame->GetCanvas()->GetWindowRect(&canvas);
    frame->ScreenToClient(&canvas);
    EXPECT_EQ(25, canvas.left);
    EXPECT_EQ(25, canvas.top);

    // Zoomed in: the bars scroll by 10 a line and never past the range.
    p->m_dZoom = 16;
    show(p.get());
    CScrollBar* h = frame->GetHorizontalBar();
    EXPECT_TRUE(h->IsWindowEnabled());
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    h->GetScrollInfo(&si);
    const int canvasWidth = 400 - 25 - GetSystemMetrics(SM_CYVSCROLL);
    EXPECT_EQ((int)(10 * 16 * 96 / 25.4) + 20 - canvasWidth + 49, si.nMax);
    EXPECT_EQ(50u, si.nPage);
    frame->SendMessage(WM_HSCROLL, SB_LINERIGHT, (LPARAM)h->m_hWnd);
    EXPECT_EQ(10, h->GetScrollPos());
    EXPECT_NEAR(10 / (96 / 25.4) / 16, p->m_dScrollX, 1e-9);
    frame->SendMessage(WM_HSCROLL, SB_LINELEFT, (LPARAM)h->m_hWnd);
    frame->SendMessage(WM_HSCROLL, SB_LINELEFT, (LPARAM)h->m_hWnd);
    EXPECT_EQ(0, h->GetScrollPos());
    for (int i = 0; i < 200; i++)
        frame->SendMessage(WM_HSCROLL, SB_LINERIGHT, (LPARAM)h->m_hWnd);
    EXPECT_EQ(si.nMax - 49, h->GetScrollPos());

    // No pattern again: everything hidden.
    show(nullptr);
    EXPECT_FALSE(visible(lock));
}

TEST_F(Panes, FrameButtonsShiftRowsToggleLockAndRulers)
{
    std::unique_ptr<PatEditPattern> p(makePattern("Buttons"));
    addNeedle(p.get(), 0, 30);
    show(p.get());
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kPatFrameDown, BN_CLICKED), 0);
    EXPECT_EQ(std::vector<float>({30}), needlesOf(p.get(), 1));
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kPatFrameUp, BN_CLICKED), 0);
    EXPECT_EQ(std::vector<float>({30}), needlesOf(p.get(), 0));
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kPatFrameRight, BN_CLICKED), 0);
    EXPECT_NE(std::vector<float>({30}), needlesOf(p.get(), 0));
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kPatFrameLock, BN_CLICKED), 0);
    EXPECT_EQ(1, p->m_nLocked);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kPatFrameLock, BN_CLICKED), 0);
    EXPECT_EQ(0, p->m_nLocked);

    // Rulers off: the canvas and the buttons move 25 pixels up and left; the flag outlives the
    // frame.
    CRect before, after;
    frame->GetButton(kPatFrameLock)->GetWindowRect(&before);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kPatFrameRulers, BN_CLICKED), 0);
    frame->GetButton(kPatFrameLock)->GetWindowRect(&after);
    EXPECT_EQ(before.left - 25, after.left);
    EXPECT_FALSE(visible(frame->GetHorizontalRuler()));
    EXPECT_EQ(0, CPatEditFrameWnd::RulersShown());
    CPatEditFrameWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Design", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300,
                               dialog, (HMENU)1700));
    other.SendMessage(kPatMsgSetPattern, 0, (LPARAM)p.get());
    EXPECT_FALSE(visible(other.GetHorizontalRuler()));
    CRect canvas;
    other.GetCanvas()->GetWindowRect(&canvas);
    other.ScreenToClient(&canvas);
    EXPECT_EQ(0, canvas.left);
    other.DestroyWindow();
}

TEST_F(Panes, OverviewPicksARectangleForTheCanvas)
{
    overview = new CPatEditAerialWnd;
    ASSERT_TRUE(overview->CreateEx(0, AfxRegisterWndClass(0), "Aerial", WS_CHILD | WS_VISIBLE, 0, 410, 128,
                                   128, dialog, (HMENU)kPatOverviewId));
    std::unique_ptr<PatEditPattern> p(makePattern("Wide", 20, 10));
    addNeedle(p.get(), 20, 100);
    show(p.get());
    overview->SendMessage(kPatMsgSetPattern, 0, (LPARAM)p.get());
    // The tile T = (3, 34)-(125, 95); the whole tile visible: the view rectangle is T.
    const RECT& view = overview->GetViewRect();
    EXPECT_EQ(3, view.left);
    EXPECT_EQ(34, view.top);
    EXPECT_NEAR(125, view.right, 1);
    EXPECT_NEAR(95, view.bottom, 1);
    // The needle is a 2 x 2 green square; locked, the tile shows five times in each direction.
    EXPECT_EQ(4, greenPixels(overview->GetPicture()));
    p->m_nLocked = 1;
    overview->SendMessage(kPatMsgRedrawWork);
    EXPECT_EQ(100, greenPixels(overview->GetPicture()));
    p->m_nLocked = 0;
    overview->SendMessage(kPatMsgRedrawWork);

    // A click, a second within 5 pixels: nothing; Escape cancels the band.
    const double zoom = p->m_dZoom;
    click(overview, 20, 40);
    EXPECT_EQ(1, CPatEditAerialWnd::BandActive());
    click(overview, 23, 80);
    EXPECT_EQ(1, CPatEditAerialWnd::BandActive());
    EXPECT_EQ(0, overview->OnEscape(VK_ESCAPE, 0));
    EXPECT_EQ(0, CPatEditAerialWnd::BandActive());
    EXPECT_EQ(1, overview->OnEscape(VK_ESCAPE, 0));
    // A band from inside T to beyond it is cut to T: the canvas shows the left half of the tile.
    click(overview, 3, 10);
    click(overview, 64, 120);
    EXPECT_EQ(0, CPatEditAerialWnd::BandActive());
    EXPECT_EQ(34, overview->GetViewRect().top);
    EXPECT_EQ(95, overview->GetViewRect().bottom);
    EXPECT_GT(p->m_dZoom, zoom);
}
