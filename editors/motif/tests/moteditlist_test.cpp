// The motif editor's list of open motifs in a test dialog: a work pane (1579) holding a stand-in
// design window ("DesignWnd") that records what the list sends it, and the list (120 x 400) at the
// left. Message boxes and file prompts are answered by the test application.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Zuvo/services/tests/dialog_fixture.h"
#include "editors/motif/moteditlist.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/tests/answeringapp_fixture.h"
#include "editors/tests/bitmappixels_fixture.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "editors/tests/windowclass_fixture.h"
#include "elements/dudlist.h"
#include "files/motiffile.h"
#include "platform/mfc/menu.h"

namespace
{
std::vector<LPARAM> g_current; // lParam of every 1125 the design window got
int g_focus = 0;               // WM_SETFOCUS the design window got

LRESULT CALLBACK designProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == kMotMsgSetMotif)
        g_current.push_back(l);
    if (m == WM_SETFOCUS)
        g_focus++;
    return DefWindowProcA(h, m, w, l);
}

// A motif of 20 x 10 mm with one red polyline (palette entry 1) across it.
MotifDoc* makeMotif(const std::string& path, int hasFile = 0, int modified = 0)
{
    MotifDoc* m = motifDocNew(nullptr);
    m->m_dWidth = 20;
    m->m_dHeight = 10;
    CMotPly* ply = new CMotPly;
    const CPointD a(2, 2), b(18, 8);
    ply->AppendKnot(&a);
    ply->AppendKnot(&b);
    ply->SetColor(1);
    m->AddElement(ply);
    m->m_Palette[3] = 255;
    m->m_Palette[4] = m->m_Palette[5] = 0;
    lstrcpynA(m->m_szFileName, path.c_str(), sizeof m->m_szFileName);
    m->m_bHasFileName = hasFile;
    m->m_bModified = modified;
    return m;
}

bool enabled(CMenu* menu, UINT id)
{
    const UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
    return state != (UINT)-1 && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Menus answered without showing them: each shown menu is kept (its items' states read at once).
struct ShownMenu {
    std::vector<UINT> ids;
    std::vector<bool> enabled;
};
std::vector<ShownMenu> g_menus;
UINT g_menuAnswer = 0;

UINT trackMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    ShownMenu shown;
    for (UINT k = 0; k < menu->GetMenuItemCount(); k++) {
        shown.ids.push_back(menu->GetMenuItemID(k));
        shown.enabled.push_back(enabled(menu, menu->GetMenuItemID(k)));
    }
    g_menus.push_back(shown);
    return g_menuAnswer;
}

void pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class MotifList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogtest::loadResources();
        g_current.clear();
        g_menus.clear();
        g_menuAnswer = 0;
        g_focus = 0;
        theApp.boxes.clear();
        theApp.answers.clear();
        theApp.chosen.clear();
        theApp.prompts = 0;
        previousTracker = AfxSetMenuTracker(trackMenu);
        HINSTANCE inst = GetModuleHandleA(NULL);
        dialog =
            CreateWindowExA(0, testWindowClass("MotListTestDialog", DefWindowProcA), "dialog",
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 700, 560, NULL, NULL, inst, NULL);
        HWND pane = CreateWindowExA(0, testWindowClass("MotListTestPane", DefWindowProcA), "DesignFrame",
                                    WS_CHILD | WS_VISIBLE, 130, 0, 500, 450, dialog,
                                    (HMENU)(INT_PTR)kMotIdFrame, inst, NULL);
        design = CreateWindowExA(0, testWindowClass("MotListTestDesign", designProc), "DesignWnd",
                                 WS_CHILD | WS_VISIBLE, 24, 24, 420, 320, pane, NULL, inst, NULL);
        list = new CMotEditListWnd;
        ASSERT_TRUE(list->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "ListWnd",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 120, 400, dialog,
                                   (HMENU)(INT_PTR)1577));
    }
    void TearDown() override
    {
        AfxSetMenuTracker(previousTracker);
        list->DestroyWindow();
        delete list;
        DestroyWindow(dialog);
        scratch.removeAll();
    }
    std::string file(const std::string& name) { return scratch.file(name); }
    // A motif file with the one red polyline.
    std::string writeMotif(const std::string& name)
    {
        const std::string path = file(name);
        MotifDoc* m = makeMotif(path);
        EXPECT_EQ(0, motifWriteFile(path.c_str(), m->m_pElements, m->m_Palette, 256));
        delete m;
        return path;
    }
    // n motifs M0 .. Mn-1 (no files), the first current, laid out.
    void fill(int n)
    {
        for (int i = 0; i < n; i++)
            list->AddMotif(makeMotif("M" + std::to_string(i)));
        list->SetCurrent(0);
        list->Layout(0);
    }
    SCROLLINFO bar() const
    {
        SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        list->GetScrollBar()->GetScrollInfo(&si);
        return si;
    }
    void click(int x, int y)
    {
        list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // A tile's picture centre at the list's scroll offset (usable width 120 - bar, tiles centred).
    CPoint tile(int i) const
    {
        RECT c;
        list->GetClientRect(&c);
        const int w = c.right - (list->ScrollBarShown() ? GetSystemMetrics(SM_CYVSCROLL) : 0);
        const int x0 = w > 101 ? (w - 85) / 2 : 8;
        return CPoint(x0 + 40, 93 * i + 8 + 30 - list->GetScroll());
    }
    void rightClick(CPoint p)
    {
        list->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
        pump();
    }

    HWND dialog = NULL;
    HWND design = NULL;
    CMotEditListWnd* list = nullptr;
    AFX_MENUTRACKER previousTracker = nullptr;
    ScratchFiles scratch{"motlist"};
};
} // namespace

TEST_F(MotifList, ScrollBarHasARealPageAndQuarterPageLines)
{
    fill(5);
    // 5 tiles (473 pixels) in 400: range 0 .. 497, page 425, so the largest position is 73.
    ASSERT_TRUE(list->ScrollBarShown());
    SCROLLINFO si = bar();
    EXPECT_EQ(0, si.nMin);
    EXPECT_EQ(497, si.nMax);
    EXPECT_EQ(425u, si.nPage);
    list->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(73, list->GetScroll());
    EXPECT_EQ(73, bar().nPos);
    list->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(0, list->GetScroll());

    // Twelve tiles: a line is a quarter page, 106 pixels; other codes keep the position.
    fill(7);
    list->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(106, list->GetScroll());
    list->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(212, list->GetScroll());
    list->SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(212, list->GetScroll());
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    EXPECT_EQ(40, list->GetScroll());
    EXPECT_EQ(40, bar().nPos);
    list->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(40, list->GetScroll());
    // A taller window keeps the distance from the end: at the end of the column it stays there.
    list->Layout(100000);
    EXPECT_EQ(93 * 12 + 8 - 400, list->GetScroll());
    list->SetWindowPos(NULL, 0, 0, 120, 450, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(93 * 12 + 8 - 450, list->GetScroll());
    // A column that fits hides the bar.
    list->SetWindowPos(NULL, 0, 0, 120, 1200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(list->ScrollBarShown());
    EXPECT_EQ(0, list->GetScroll());
}

TEST_F(MotifList, PositionsBeyondSixteenBits)
{
    fill(1600);
    const int end = 93 * 1600 + 8 - 400;
    list->Layout(end - 30);
    EXPECT_EQ(end - 30, list->GetScroll());
    EXPECT_EQ(end - 30, bar().nPos);
    // The last tile is cut off at the bottom: a click on it scrolls it into view, 8 pixels up.
    const CPoint last = tile(1599);
    ASSERT_LT(last.y, 400);
    click(last.x, last.y);
    EXPECT_EQ(1599, list->GetCurrent());
    EXPECT_EQ(93 * 1599 + 101 - 400, list->GetScroll());
    EXPECT_EQ(list->GetScroll(), bar().nPos);
    EXPECT_EQ(1599, list->HitTest(tile(1599)));
}

TEST_F(MotifList, ClicksMakeTilesCurrentAndTellTheDesignWindow)
{
    fill(3);
    click(tile(1).x, tile(1).y);
    EXPECT_EQ(1, list->GetCurrent());
    ASSERT_EQ(1u, g_current.size());
    EXPECT_EQ((LPARAM)list->GetMotif(1), g_current[0]);
    EXPECT_GE(g_focus, 1);
    EXPECT_EQ(design, ::GetFocus());
    // The current tile again, the name strip, a press on one tile released on another: nothing.
    click(tile(1).x, tile(1).y);
    click(tile(2).x, 93 * 2 + 8 + 84);
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tile(0).x, tile(0).y));
    list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(tile(2).x, tile(2).y));
    EXPECT_EQ(1, list->GetCurrent());
    EXPECT_EQ(1u, g_current.size());
}

TEST_F(MotifList, RemovalKeepsTheCurrentEntry)
{
    fill(4);
    list->SetCurrent(3);
    MotifDoc* m2 = list->GetMotif(2);
    // The current last one: the one before it, and the design window hears of it.
    list->RemoveItem(3);
    EXPECT_EQ(3, list->GetCount());
    EXPECT_EQ(2, list->GetCurrent());
    ASSERT_EQ(1u, g_current.size());
    EXPECT_EQ((LPARAM)m2, g_current[0]);
    // Above the current one: it moves up with its motif, nothing sent.
    list->RemoveItem(0);
    EXPECT_EQ(1, list->GetCurrent());
    EXPECT_EQ(m2, list->GetMotif(1));
    // Below it, or no such entry: nothing changes.
    list->RemoveItem(5);
    list->RemoveItem(-1);
    EXPECT_EQ(2, list->GetCount());
    EXPECT_EQ(1u, g_current.size());
    // The current one in the middle: its successor takes its place.
    list->SetCurrent(0);
    list->RemoveItem(0);
    EXPECT_EQ(0, list->GetCurrent());
    EXPECT_EQ(m2, list->GetMotif(0));
    ASSERT_EQ(2u, g_current.size());
    EXPECT_EQ((LPARAM)m2, g_current[1]);
    // The only one: none current, the design window gets 0.
    list->RemoveItem(0);
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ(-1, list->GetCurrent());
    ASSERT_EQ(3u, g_current.size());
    EXPECT_EQ(0, g_current[2]);
}

TEST_F(MotifList, MenusOfferWhatTheEntryAllows)
{
    // An empty list shows no menu; neither does the base list.
    rightClick(CPoint(60, 50));
    EXPECT_TRUE(g_menus.empty());
    CMotEditListBaseWnd base;
    ASSERT_TRUE(base.CreateEx(0, AfxRegisterWndClass(0), "Base", WS_CHILD | WS_VISIBLE, 0, 0, 120, 400,
                              dialog, (HMENU)(INT_PTR)1000));
    base.AddItem(&base);
    base.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 38));
    pump();
    EXPECT_TRUE(g_menus.empty());
    base.DestroyWindow();

    list->AddMotif(makeMotif("C:\\motifs\\rose.mtf", 1));
    list->AddMotif(makeMotif("Untitled1"));
    list->SetCurrent(0);
    list->Layout(0);
    const UINT ids[] = {kMotListDeleteFile, kMotListSaveAs, kMotListCloseAll};
    struct Case {
        CPoint at;
        bool want[3];
    } cases[] = {
        {tile(0), {true, true, true}},          // a motif with a file
        {tile(1), {false, true, true}},         // one without
        {CPoint(60, 300), {false, false, true}} // below the last tile: only close all
    };
    for (const Case& c : cases) {
        g_menus.clear();
        rightClick(c.at);
        ASSERT_EQ(1u, g_menus.size()) << c.at.y;
        ASSERT_EQ(3u, g_menus[0].ids.size()) << c.at.y;
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(ids[k], g_menus[0].ids[k]);
            EXPECT_EQ(c.want[k], g_menus[0].enabled[k]) << ids[k] << " at " << c.at.y;
        }
    }
}

TEST_F(MotifList, TipsShowTheDescriptionIn79Characters)
{
    list->AddMotif(makeMotif("C:\\motifs\\rose.mtf", 1));
    list->AddMotif(makeMotif(std::string("C:\\") + std::string(200, 'x') + ".mtf", 1));
    list->SetCurrent(0);
    list->Layout(0);
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(tile(0).x, tile(0).y));
    EXPECT_STREQ((const char*)list->GetMotif(0)->GetDescription(), (const char*)list->GetToolTipText());
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(tile(1).x, tile(1).y));
    const CString tip = list->GetToolTipText();
    EXPECT_EQ(79, tip.GetLength());
    EXPECT_EQ(0, strncmp(list->GetMotif(1)->GetDescription(), tip, 79));
}

TEST_F(MotifList, TilesDrawTheMotifInItsColours)
{
    list->AddMotif(makeMotif("C:\\motifs\\rose.mtf", 1));
    list->SetCurrent(-1);
    list->Layout(0);
    EXPECT_GT(bitmapPixelsOf(list->GetBackBuffer(), RGB(255, 0, 0)), 20);
    EXPECT_GT(bitmapPixelsOf(list->GetBackBuffer(), RGB(255, 255, 255)), 1000);
    // Another palette colour for the polyline's index.
    list->GetMotif(0)->m_Palette[3] = 0;
    list->GetMotif(0)->m_Palette[5] = 255;
    list->SendMessage(kMotMsgRender, 0, 0);
    EXPECT_EQ(0, bitmapPixelsOf(list->GetBackBuffer(), RGB(255, 0, 0)));
    EXPECT_GT(bitmapPixelsOf(list->GetBackBuffer(), RGB(0, 0, 255)), 20);
}

TEST_F(MotifList, DeleteFileAsksAndKeepsTheEntryWhenTheFileStays)
{
    const std::string path = writeMotif("gone.mtf");
    list->AddMotif(makeMotif(path, 1, 1));
    list->AddMotif(makeMotif(file("missing.mtf"), 1));
    list->SetCurrent(0);
    list->Layout(0);

    // No: nothing happens.
    theApp.answers = {IDNO};
    g_menuAnswer = kMotListDeleteFile;
    rightClick(tile(0));
    EXPECT_EQ(1u, theApp.boxes.size());
    EXPECT_EQ(2, list->GetCount());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));

    // A file that cannot be removed: the entry stays.
    theApp.answers = {IDYES};
    rightClick(tile(1));
    EXPECT_EQ(2, list->GetCount());

    // Yes: the file goes, and so does the modified motif, without a question of its own.
    theApp.answers = {IDYES};
    rightClick(tile(0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    ASSERT_EQ(1, list->GetCount());
    EXPECT_EQ(-1, list->GetMenuIndex());
    EXPECT_EQ(3u, theApp.boxes.size());
}

TEST_F(MotifList, SaveUnderANewNameClosesTheOtherEntryOfThatFile)
{
    const std::string a = writeMotif("a.mtf"), b = writeMotif("b.mtf");
    list->AddMotif(makeMotif(b, 1));
    list->AddMotif(makeMotif(a, 1, 1));
    list->SetCurrent(0);
    list->Layout(0);
    MotifDoc* moved = list->GetMotif(1);

    // a's motif into b: it becomes current under b's name; the old entry of b closes and a's
    // file comes back as an entry of its own.
    theApp.chosen = b;
    g_menuAnswer = kMotListSaveAs;
    rightClick(tile(1));
    ASSERT_EQ(2, list->GetCount());
    EXPECT_EQ(moved, list->GetMotif(list->GetCurrent()));
    EXPECT_STREQ(b.c_str(), moved->m_szFileName);
    EXPECT_EQ(0, moved->m_bModified);
    ASSERT_FALSE(g_current.empty());
    EXPECT_EQ((LPARAM)moved, g_current.back());
    int named[2] = {0, 0};
    for (int k = 0; k < list->GetCount(); k++) {
        named[0] += lstrcmpiA(list->GetMotif(k)->m_szFileName, a.c_str()) == 0;
        named[1] += lstrcmpiA(list->GetMotif(k)->m_szFileName, b.c_str()) == 0;
    }
    EXPECT_EQ(1, named[0]);
    EXPECT_EQ(1, named[1]);

    // The same name again: no second entry, nothing reloaded.
    rightClick(tile(list->GetCurrent()));
    EXPECT_EQ(2, list->GetCount());

    // A write that fails keeps the other entry of that name: here the name is a folder's. The old
    // file still comes back.
    const std::string folder = file("folder.mtf");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    list->AddMotif(makeMotif(folder, 1));
    list->Layout(0);
    theApp.chosen = folder;
    rightClick(tile(list->GetCurrent()));
    RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(1u, theApp.boxes.size()); // the failed write is reported
    ASSERT_EQ(4, list->GetCount());
    int folders = 0;
    for (int k = 0; k < list->GetCount(); k++)
        folders += lstrcmpiA(list->GetMotif(k)->m_szFileName, folder.c_str()) == 0;
    EXPECT_EQ(2, folders);
}

TEST_F(MotifList, CloseAllEndsLikeCancelWhenASaveDoesNotComplete)
{
    list->AddMotif(makeMotif("Untitled1", 0, 1));
    list->AddMotif(makeMotif("Untitled2", 0, 1));
    list->SetCurrent(1);
    list->Layout(0);

    // Yes with the file choice cancelled: nothing closes.
    theApp.answers = {IDYES};
    list->SendMessage(WM_COMMAND, kMotListCloseAll, 0);
    EXPECT_EQ(1u, theApp.boxes.size());
    EXPECT_EQ(1, theApp.prompts);
    EXPECT_EQ(2, list->GetCount());
    EXPECT_TRUE(g_current.empty());

    // Yes, saved, then Cancel: nothing closes; the first has been saved.
    const std::string saved = file("first.mtf");
    theApp.chosen = saved;
    theApp.answers = {IDYES, IDCANCEL};
    list->SendMessage(WM_COMMAND, kMotListCloseAll, 0);
    EXPECT_EQ(2, list->GetCount());
    EXPECT_EQ(0, list->GetMotif(0)->m_bModified);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(saved.c_str()));

    // Yes with a failed write: nothing closes either.
    theApp.chosen = file("no-such-folder\\second.mtf");
    theApp.answers = {IDYES, IDOK};
    list->SendMessage(WM_COMMAND, kMotListCloseAll, 0);
    EXPECT_EQ(2, list->GetCount());

    // No: everything closes, the design window gets 0.
    theApp.answers = {IDNO};
    list->SendMessage(WM_COMMAND, kMotListCloseAll, 0);
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ(-1, list->GetCurrent());
    ASSERT_EQ(1u, g_current.size());
    EXPECT_EQ(0, g_current[0]);
    EXPECT_FALSE(list->ScrollBarShown());
}
