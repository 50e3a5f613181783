// The stitch point editor in the program's own frames, driven through the view: the target it
// takes, the status texts, hovering and pressing on points with Shift and Ctrl+Shift, rectangle and
// lasso bands, the keys that step through the points and on into the neighbouring objects and a
// lettering's members, the popup's grey and check states, and the colour command.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/rectd.h"
#include "interfacetool/stitchfactory.h"
#include "platform/designoptions.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitchtool/cmdstieditpts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The mark shares the attribute word with the point's code, so tests set it with OR and expect the
// code to survive.
const DWORD kSelected = 0x80000000;

// What the popup showed when it was tracked: the grey state of its items and of its last entry,
// and the check marks of the code popups as the view set them when they opened.
struct MenuSeen {
    // Counts the calls, so 0 proves that no popup was opened.
    int tracked = 0;
    std::vector<UINT> greyed;     // ids 2031 to 2037 that were greyed
    bool codesGreyed = false;     // the last entry (the code popup)
    std::vector<UINT> codeChecks; // checked items of the code popup (positions for submenus)
    std::vector<UINT> needleChecks;
    std::vector<UINT> highChecks;
};
// The tracking function is a plain function with no argument of ours, so it reports through this
// global. It adds to the list and the counter, so tests reset it before each right click.
MenuSeen menuSeen;

std::vector<UINT> checkedItems(HMENU popup)
{
    std::vector<UINT> checked;
    for (int i = 0; i < GetMenuItemCount(popup); i++)
        if (GetMenuState(popup, (UINT)i, MF_BYPOSITION) & MF_CHECKED) {
            // GetMenuItemID returns -1 for an item that opens a submenu, so such an item is
            // recorded by its position. A checked submenu at position 3 thus gives 3, an ordinary
            // item its command id.
            UINT id = GetMenuItemID(popup, i);
            checked.push_back(id == (UINT)-1 ? (UINT)i : id);
        }
    return checked;
}

// Reads the states after the tracking call opened the popup and each submenu.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    menuSeen.tracked++;
    HMENU h = menu->m_hMenu;
    // GetMenuState returns all bits set for an id the menu does not contain, so a missing item
    // would show up here as greyed.
    for (UINT id = 2031; id <= 2037; id++)
        if (GetMenuState(h, id, MF_BYCOMMAND) & MF_GRAYED)
            menuSeen.greyed.push_back(id);
    int last = GetMenuItemCount(h) - 1;
    menuSeen.codesGreyed = (GetMenuState(h, (UINT)last, MF_BYPOSITION) & MF_GRAYED) != 0;
    // The popups are nested: codes at position 13, the needles at 3 inside it and the higher
    // needles at 16 inside that. GetSubMenu gives NULL where there is no submenu, so each level is
    // opened only if the one above was found.
    HMENU codes = GetSubMenu(h, 13);
    HMENU needles = codes != NULL ? GetSubMenu(codes, 3) : NULL;
    HMENU high = needles != NULL ? GetSubMenu(needles, 16) : NULL;
    if (codes != NULL)
        menuSeen.codeChecks = checkedItems(codes);
    if (needles != NULL)
        menuSeen.needleChecks = checkedItems(needles);
    if (high != NULL)
        menuSeen.highChecks = checkedItems(high);
    return 0;
}

void setKeys(bool shift, bool control)
{
    // The MK_ flags of a mouse message do not change what GetKeyState reports, so the modifiers
    // are also written into the thread's key table. The table is read first to leave the other
    // keys alone; the bit 0x80 means held down.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
}

void setKeyDown(UINT key, bool down)
{
    // The same for any one key, needed where the program asks whether an arrow is still held.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

void setInchUnit(bool inch)
{
    // The options are copied, changed in one field and set again as a whole, so the other settings
    // stay.
    DesignOptions options = *optGetOptions();
    options.inchUnit = inch ? 1 : 0;
    optSetOptions(&options);
}

// Messages 1254 (take the default tool) that reached the main window while the hook was set.
HWND mainWindow = NULL;
int defaultTool = 0;
LRESULT CALLBACK watchMainFrame(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    // A hook of this type sees messages passed by SendMessage before the window gets them. The
    // window test keeps the count to the main frame, since other windows of the thread pass
    // through here too, and each call is handed on to the next hook.
    if (code == HC_ACTION && call->hwnd == mainWindow && call->message == kMsgDefaultTool)
        defaultTool++;
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// Expected texts are built from the program's own string resource, so the tests check the values
// put into it and not its wording. The arguments must fit the resource's format in number and
// type, with a double where it prints a fraction. Texts are cut at 511 characters.
std::string format(UINT id, ...)
{
    char text[512];
    va_list args;
    va_start(args, id);
    std::vsnprintf(text, sizeof text, stringOf(id).c_str(), args);
    va_end(args);
    return text;
}
} // namespace

// Objects are placed relative to the design start point, the point from which the status text
// gives its offsets. Rows can be built with or without adding them to the document, and the mouse
// helpers take design coordinates, so the tests can press directly on a knot.
class StitchPointEditor : public DesignInFramesTest
{
protected:
    CPointD s; // the design start point

    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        doc->GetStartPoint(s);
        // The beep list and the menu record are globals that outlive a test, so they are emptied
        // before each one, and no modifier key is left down.
        beeps.clear();
        menuSeen = MenuSeen();
        listenToBeeps(recordBeep);
        setKeys(false, false);
    }
    void TearDown() override
    {
        // The menu tracker and the key table are not part of the fixture object, so they are put
        // back here or the next test would inherit them.
        AfxSetMenuTracker(NULL);
        setKeys(false, false);
        DesignInFramesTest::TearDown();
    }

    // A point (dx, dy) millimetres from the start point.
    CPointD off(double dx, double dy) { return CPointD(s.x + dx, s.y + dy); }
    // A manual stitch object with n points 10 mm apart along y = dy from x = dx.
    CStitch* makeRow(int n, double dx, double dy, std::vector<DWORD> words = {})
    {
        // Point i lies at (dx + 10 * i, dy) from the start point. The object does not enter the
        // document here, so it can also serve as a member of a lettering. Points beyond the end of
        // the word list get attribute 0.
        CPointD* knots = new CPointD[n];
        for (int i = 0; i < n; i++)
            knots[i] = off(dx + 10.0 * i, dy);
        CStitch* stitch = new CStitch_Manual(knots, n);
        for (int i = 0; i < n; i++)
            stitch->SetAttribute(i, i < (int)words.size() ? words[i] : 0);
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        stitch->ComputeBoundingBox();
        return stitch;
    }
    CStitch* addRow(int n, double dx, double dy, bool selected = false, std::vector<DWORD> words = {})
    {
        CStitch* stitch = makeRow(n, dx, dy, words);
        doc->AddStitchObject(stitch);
        // Selected after adding, so the mark ends up as the caller asked whatever adding does to
        // it.
        stitch->SetSelected(selected);
        return stitch;
    }
    CStitch* addEmpty(bool selected)
    {
        // An object with no points at all, for showing that the editor passes over it even when it
        // is selected.
        CStitch* stitch = new CStitch_Manual();
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        doc->AddStitchObject(stitch);
        stitch->SetSelected(selected);
        return stitch;
    }
    CStitch* addLettering(std::vector<CStitch*> members)
    {
        // The members join a group inside the lettering and are not added to the document
        // themselves, so the design list counts the lettering as one object. Its box is computed
        // once the members are in.
        CStitch* lettering = new CStitch();
        CEleGroup* group = lettering->NewMemberGroup();
        for (CStitch* m : members)
            group->AddMember(m);
        lettering->SetLayer(doc->GetCurrentLayer());
        lettering->SetSelectable(TRUE);
        lettering->ComputeBoundingBox();
        doc->AddStitchObject(lettering);
        return lettering;
    }
    CCmdStiEditPts* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_EDIT_NEEDLE_POINTS);
        return DYNAMIC_DOWNCAST(CCmdStiEditPts, view->GetCurrentCmd());
    }
    CCmdStiEditPts* launchOn(CStitch* target)
    {
        // The editor takes the first selected object that has points, so earlier selections must
        // go first.
        doc->DeselectAllStitches();
        target->SetSelected(TRUE);
        return launch();
    }

    LPARAM client(CPointD p)
    {
        CPoint c = view->GetMapping()->DesignToClient(p);
        return MAKELPARAM(c.x, c.y);
    }
    void move(CPointD p, UINT flags = 0) { view->SendMessage(WM_MOUSEMOVE, flags, client(p)); }
    // A press adds the left button flag itself, but a move does not: a test that drags has to pass
    // MK_LBUTTON, and leaving it out means the button is up.
    void down(CPointD p, UINT flags = 0) { view->SendMessage(WM_LBUTTONDOWN, flags | MK_LBUTTON, client(p)); }
    void up(CPointD p, UINT flags = 0) { view->SendMessage(WM_LBUTTONUP, flags, client(p)); }
    // Hover onto the point, press and release there.
    void clickPoint(CPointD p, UINT flags = 0)
    {
        // The modifiers go both into the key table and into the message flags, so the two agree
        // whichever the program reads. The hover comes first so that the press finds the point.
        setKeys((flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0);
        move(p, flags);
        down(p, flags);
        up(p, flags);
        setKeys(false, false);
    }
    void key(UINT k, bool shift = false)
    {
        // Just the key-down is sent. After an arrow key the repeat timer may still be running, so
        // tests cancel it before the next press.
        setKeys(shift, false);
        view->SendMessage(WM_KEYDOWN, k, 0);
        setKeys(false, false);
    }
    // The indices of the selected points.
    static std::vector<int> selected(CStitch* stitch)
    {
        std::vector<int> found;
        for (int i = 0; i < stitch->CPly::GetKnotCount(); i++)
            if (stitch->GetAttribute(i) & kSelected)
                found.push_back(i);
        return found;
    }
    static void selectPoints(CStitch* stitch, std::vector<int> indices)
    {
        // This adds marks to those already there and leaves the current point and the anchor
        // alone. Tests that need an exact selection clear it first.
        for (int i : indices)
            stitch->SetAttribute(i, stitch->GetAttribute(i) | kSelected);
    }
    std::string described(CStitch* stitch) { return stringOf(StitchTypeTextId(stitch)); }
    int undoSteps() { return doc->GetUndoRing()->count; }
};

TEST_F(StitchPointEditor, LauncherInstallsTheEditorAndItsViewStateAndRefusesWithStitchesHidden)
{
    CStitch* a = addRow(3, 0, 0, true);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pTarget, a);
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetViewFlags(), 11);
    EXPECT_TRUE(view->IsStitchPointFlag());

    view->DeleteCommands(7);
    EXPECT_FALSE(view->IsStitchPointFlag());
    EXPECT_EQ(status(), "");

    const WORD shown = view->GetDisplayMode();
    // With bit 0x0002 off the stitches are hidden, the state in which the launcher has to refuse.
    view->SetDisplayMode(shown & ~0x0002);
    mainWindow = frame->m_hWnd;
    defaultTool = 0;
    // A hook for this thread alone is enough because the launch runs in the test's own thread. It
    // is removed right after the launch, before the checks.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, watchMainFrame, NULL, GetCurrentThreadId());
    EXPECT_EQ(launch(), nullptr);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFFu});
    EXPECT_EQ(defaultTool, 1);
    view->SetDisplayMode(shown);
}

TEST_F(StitchPointEditor, TheFirstSelectedObjectWithPointsIsTheTargetAndAloneSelected)
{
    CStitch* empty = addEmpty(true);
    // Two of its points are marked beforehand and the first also has code 1, so the test can see
    // that taking the object as target clears the marks and leaves the codes.
    CStitch* second = addRow(3, 0, 0, true, {kSelected | 1, 0, kSelected});
    CStitch* third = addRow(3, 0, 20, true);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pTarget, second);
    EXPECT_EQ(cmd->m_pLetteringParent, nullptr);
    EXPECT_FALSE(empty->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(third->IsSelected());
    EXPECT_TRUE(selected(second).empty()) << "the points start unselected";
    EXPECT_EQ(second->GetAttribute(0), 1u) << "the code stays";
    // The object number counts from 1 and includes the empty object, so this one is number 2. The
    // colour is also shown one higher than its index.
    EXPECT_EQ(status(), format(18234, 2, described(second).c_str(), 3, 0, (int)second->GetColor() + 1));

    // Nothing usable selected: no target.
    view->DeleteCommands(7);
    doc->DeselectAllStitches();
    empty->SetSelected(TRUE);
    // The editor starts even when there is nothing to edit: it has no target, and the empty object
    // loses its selection.
    cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pTarget, nullptr);
    EXPECT_FALSE(empty->IsSelected());
    EXPECT_EQ(status(), "No Stitch Selected");
}

TEST_F(StitchPointEditor, StatusTextsForNoneOneFirstOneLaterAndSeveralPoints)
{
    // This row exists to make the one under test the second object in the status texts.
    addRow(2, 0, 40);
    CStitch* a = addRow(20, 0.5, 3, false, {0, 0, 0, 0, 0, 43});
    a->SetColor(4);
    CCmdStiEditPts* cmd = launchOn(a);
    ASSERT_NE(cmd, nullptr);
    const std::string type = described(a);
    EXPECT_EQ(status(), format(18234, 2, type.c_str(), 20, 0, 5));

    // Points are shown from 1, so index 5 reads 6. It lies at 0.5 + 5 * 10 = 50.5 mm from the
    // start point and 10 mm after point 4. The points 2, 3 and 7 read as 3 selected, from 3 to 8.
    // In inches the lengths are divided by 25.4.
    struct Case {
        const char* name;
        std::vector<int> points;
        bool inch;
        std::string expected;
    } cases[] = {
        {"first point",
         {0},
         false,
         format(18237, 2, type.c_str(), 20, 1, 20, stringOf(18280).c_str(), 0.5, 3.0, 5)},
        {"a later point: step and offsets",
         {5},
         false,
         format(18239, 2, type.c_str(), 20, 6, 20, stringOf(18316).c_str(), 10.0, 0.0, 50.5, 3.0, 5)},
        {"inch unit",
         {5},
         true,
         format(18239, 2, type.c_str(), 20, 6, 20, stringOf(18316).c_str(), 10.0 / 25.4, 0.0, 50.5 / 25.4,
                3.0 / 25.4, 5)},
        {"several", {2, 3, 7}, false, format(18235, 2, type.c_str(), 20, 3, 20, 8, 20, 5)},
    };
    // The unit is a program-wide option, so it is kept here and set back after the loop.
    const bool unit = optIsInchUnit() != 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmd->ClearPointSelection();
        selectPoints(a, c.points);
        setInchUnit(c.inch);
        EXPECT_EQ(cmd->ShowStatus(), 0);
        EXPECT_EQ(status(), c.expected);
    }
    setInchUnit(unit);

    // Hidden points are not counted and lose their selection.
    cmd->ClearPointSelection();
    // The bit 0x10000000 hides a point. Asking for the status drops the mark from such a point, so
    // just point 5 remains, shown as 6/20.
    a->SetAttribute(4, 0x10000000 | kSelected);
    selectPoints(a, {5});
    cmd->ShowStatus();
    EXPECT_EQ(selected(a), std::vector<int>{5});
    EXPECT_NE(status().find("6/20"), std::string::npos) << status();

    // Showing every point makes the view ask for the status again.
    selectPoints(a, {4});
    view->SendMessage(WM_COMMAND, 2439, 0);
    EXPECT_EQ(selected(a), (std::vector<int>{4, 5}));
    EXPECT_EQ(status(), format(18235, 2, type.c_str(), 20, 5, 20, 6, 20, 5));
    view->SendMessage(WM_COMMAND, 2439, 0);
}

TEST_F(StitchPointEditor, HoverPressAndShiftRanges)
{
    CStitch* a = addRow(8, 0, 0);
    CCmdStiEditPts* cmd = launchOn(a);
    ASSERT_NE(cmd, nullptr);
    // The array can be kept for the whole test because selecting points changes attributes and not
    // positions.
    CPointD* k = a->GetKnotArray();

    move(k[3]);
    EXPECT_EQ(cmd->m_nState, 1);
    EXPECT_EQ(cmd->m_nHit, 3);
    EXPECT_TRUE(cmd->m_hoverMarker.IsSelectable()) << "the marker shows on the point";
    EXPECT_EQ(cmd->m_hoverMarker.GetPoint().x, k[3].x);
    // Halfway between two points and 5 mm above or below the row, far enough from each to end the
    // hover.
    move(CPointD(k[3].x + 5, k[3].y + 5));
    EXPECT_EQ(cmd->m_nState, 0);
    EXPECT_FALSE(cmd->m_hoverMarker.IsSelectable());

    // The rows build on each other: each starts with the selection and anchor left by the one
    // before. After Shift gives 1 to 4 from anchor 1, a plain press on point 2 keeps all four but
    // moves the anchor to 2. Ctrl+Shift on 6 then gives 2 to 6 and drops point 1.
    struct Case {
        const char* name;
        int point;
        UINT flags;
        std::vector<int> expected;
        int anchor;
    } cases[] = {
        {"press selects the point alone", 3, 0, {3}, 3},
        {"another press moves the selection", 1, 0, {1}, 1},
        {"Shift extends from the anchor", 4, MK_SHIFT, {1, 2, 3, 4}, 1},
        {"a press on a selected point keeps the selection", 2, 0, {1, 2, 3, 4}, 2},
        {"Ctrl+Shift replaces the selection by the range", 6, MK_SHIFT | MK_CONTROL, {2, 3, 4, 5, 6}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickPoint(k[c.point], c.flags);
        EXPECT_EQ(selected(a), c.expected);
        EXPECT_EQ(cmd->m_nCurrent, c.point);
        EXPECT_EQ(cmd->m_nAnchor, c.anchor);
        EXPECT_EQ(cmd->m_nState, 0);
    }

    // Shift without an anchor counts from the first point.
    cmd->ClearPointSelection();
    // With no anchor the range starts at point 0, so a Shift click on point 2 selects three
    // points.
    clickPoint(k[2], MK_SHIFT);
    EXPECT_EQ(selected(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(status(), format(18235, 1, described(a).c_str(), 8, 1, 8, 3, 8, (int)a->GetColor() + 1));
    EXPECT_EQ(undoSteps(), 0) << "selecting records nothing";
}

TEST_F(StitchPointEditor, RectangleAndLassoBands)
{
    CStitch* a = addRow(6, 0, 0);
    CCmdStiEditPts* cmd = launchOn(a);
    ASSERT_NE(cmd, nullptr);
    // A rectangle round points 1 to 3.
    down(off(5, -3));
    EXPECT_EQ(cmd->m_nState, 3);
    ASSERT_NE(cmd->m_pBandRect, nullptr);
    move(off(35, 3), MK_LBUTTON);
    up(off(35, 3));
    EXPECT_EQ(selected(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cmd->m_nCurrent, 3) << "the highest newly selected point";
    EXPECT_EQ(cmd->m_nState, 0);
    EXPECT_EQ(cmd->m_pBandRect, nullptr);

    // Shift adds; a move without the button ends the band.
    setKeys(true, false);
    down(off(45, -3), MK_SHIFT);
    move(off(55, 3), MK_SHIFT | MK_LBUTTON);
    // The button flag is missing from this move, which has to finish the band like a release
    // would. Its box from 45 to 55 holds just point 5, which joins the three selected before.
    move(off(55, 3), MK_SHIFT);
    setKeys(false, false);
    EXPECT_EQ(cmd->m_nState, 0);
    EXPECT_EQ(selected(a), (std::vector<int>{1, 2, 3, 5}));

    // A press and release on empty space clears the selection.
    down(off(5, 5));
    up(off(5, 5));
    EXPECT_TRUE(selected(a).empty());

    // A lasso (Ctrl) drawn with the button held round points 0 and 1, closed with Enter: a
    // triangle whose box also holds point 2, which lies outside it.
    down(off(-5, -5), MK_CONTROL);
    ASSERT_NE(cmd->m_pOutline, nullptr);
    move(off(25, -5), MK_CONTROL | MK_LBUTTON);
    move(off(-5, 20), MK_CONTROL | MK_LBUTTON);
    up(off(-5, 20), MK_CONTROL);
    EXPECT_EQ(cmd->m_nState, 3) << "the lasso stays open after the release";
    EXPECT_EQ(cmd->m_pOutline->GetKnotCount(), 3);
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(cmd->m_nState, 0);
    EXPECT_EQ(cmd->m_pOutline, nullptr);
    EXPECT_EQ(selected(a), (std::vector<int>{0, 1}));

    // A lasso of two vertices does not close.
    down(off(-5, -5), MK_CONTROL);
    move(off(25, -5), MK_CONTROL | MK_LBUTTON);
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(cmd->m_nState, 3);
    // With two vertices there is no area to close, so finishing returns -1 and the lasso stays
    // open, which is why the command is then removed by hand.
    EXPECT_EQ(cmd->OnFinish(), -1);
    view->DeleteCommands(7);
}

TEST(PointInPolygonRegion, InsideOutsideAndTooFewPoints)
{
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The result is 1 for inside and -1 for everything else, including fewer than three points or
    // no array. Both are true as a condition, so callers have to compare the value.
    EXPECT_EQ(geomPointInPolygonRegion(square, 4, 5, 5), 1);
    EXPECT_EQ(geomPointInPolygonRegion(square, 4, 15, 5), -1);
    EXPECT_EQ(geomPointInPolygonRegion(square, 2, 5, 5), -1);
    EXPECT_EQ(geomPointInPolygonRegion(NULL, 4, 5, 5), -1);
}

TEST_F(StitchPointEditor, KeysStepThroughPointsObjectsAndLetteringMembers)
{
    CStitch* a = addRow(3, 0, 0);
    CStitch* m1 = makeRow(2, 0, 20);
    CStitch* m2 = makeRow(3, 0, 30);
    // The design list holds three objects: a, the lettering and c. The members are reached through
    // the lettering.
    CStitch* lettering = addLettering({m1, m2});
    CStitch* c = addRow(2, 0, 40);
    CCmdStiEditPts* cmd = launchOn(a);
    ASSERT_NE(cmd, nullptr);

    // With no current point Home goes to point 0 without marking it, and a second Home would find
    // itself already there. End comes next so that the Home after it has somewhere to go.
    key(VK_HOME);
    EXPECT_EQ(cmd->m_nCurrent, 0);
    EXPECT_TRUE(selected(a).empty()) << "Home at no point: nothing selected";
    key(VK_END);
    EXPECT_EQ(cmd->m_nCurrent, 2);
    EXPECT_EQ(selected(a), std::vector<int>{2});
    // The large step stands for going to the end. It returns -1 when the current point is already
    // there.
    EXPECT_EQ(cmd->StepCurrentPoint(0, 9999), -1) << "End at the last point";
    key(VK_HOME);
    EXPECT_EQ(selected(a), std::vector<int>{0});
    EXPECT_EQ(cmd->StepCurrentPoint(0, -9999), -1);
    EXPECT_EQ(selected(a), std::vector<int>{0}) << "Home at the first point changes nothing";

    // Shift+Right extends, Shift+Left shrinks again.
    cmd->CancelKeyRepeat();
    // While the repeat timer runs another arrow key-down is ignored, so it is cancelled before
    // each press to make each one count as a new step.
    key(VK_RIGHT, true);
    cmd->CancelKeyRepeat();
    key(VK_RIGHT, true);
    EXPECT_EQ(selected(a), (std::vector<int>{0, 1, 2}));
    cmd->CancelKeyRepeat();
    key(VK_LEFT, true);
    EXPECT_EQ(selected(a), (std::vector<int>{0, 1}));
    cmd->CancelKeyRepeat();
    key(VK_RIGHT, true);
    cmd->CancelKeyRepeat();
    key(VK_RIGHT, true);
    EXPECT_EQ(cmd->m_pTarget, a) << "Shift+Right at the last point stays";
    cmd->CancelKeyRepeat();

    // Right at the last point: the lettering's first member, then its second, then the object after.
    struct Step {
        CStitch* target;
        CStitch* parent;
        int current;
    } steps[] = {{m1, lettering, 0}, {m1, lettering, 1}, {m2, lettering, 0}, {m2, lettering, 1},
                 {m2, lettering, 2}, {c, nullptr, 0},    {c, nullptr, 1}};
    for (const Step& st : steps) {
        key(VK_RIGHT);
        cmd->CancelKeyRepeat();
        EXPECT_EQ(cmd->m_pTarget, st.target);
        EXPECT_EQ(cmd->m_pLetteringParent, st.parent);
        EXPECT_EQ(cmd->m_nCurrent, st.current);
        EXPECT_EQ(selected(st.target), std::vector<int>{st.current});
        EXPECT_TRUE(st.target->IsSelected());
    }
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(m1->IsSelected());
    EXPECT_FALSE(lettering->IsSelected());
    // Left at the first point goes back to the lettering's last member's last point.
    key(VK_HOME);
    key(VK_LEFT);
    cmd->CancelKeyRepeat();
    EXPECT_EQ(cmd->m_pTarget, m2);
    EXPECT_EQ(cmd->m_pLetteringParent, lettering);
    EXPECT_EQ(cmd->m_nCurrent, 2);
}

TEST_F(StitchPointEditor, HeldArrowRepeatsOnTheTimerUntilReleased)
{
    CStitch* a = addRow(6, 0, 0);
    CCmdStiEditPts* cmd = launchOn(a);
    ASSERT_NE(cmd, nullptr);
    key(VK_HOME);
    // The key helper sets Shift and Ctrl alone, so the arrow is marked as held separately. The
    // timer function looks at this state to decide whether to go on.
    setKeyDown(VK_RIGHT, true);
    key(VK_RIGHT);
    EXPECT_EQ(cmd->m_nCurrent, 1) << "one step at once";
    EXPECT_NE(cmd->m_nRepeatTimer, 0u);
    key(VK_RIGHT);
    EXPECT_EQ(cmd->m_nCurrent, 1) << "the key's own repeat is ignored while the timer runs";
    // The timer function is called directly, so the test does not have to wait. Two calls take the
    // current point from 1 to 3.
    CCmdStiEditPts::OnKeyRepeatTimer(view->m_hWnd, WM_TIMER, cmd->m_nRepeatTimer, 0);
    CCmdStiEditPts::OnKeyRepeatTimer(view->m_hWnd, WM_TIMER, cmd->m_nRepeatTimer, 0);
    EXPECT_EQ(cmd->m_nCurrent, 3);
    setKeyDown(VK_RIGHT, false);
    CCmdStiEditPts::OnKeyRepeatTimer(view->m_hWnd, WM_TIMER, cmd->m_nRepeatTimer, 0);
    EXPECT_EQ(cmd->m_nCurrent, 3);
    EXPECT_EQ(cmd->m_nRepeatTimer, 0u) << "released: the repeat stops";
    // A late timer call after the repeat has stopped must not move the point.
    CCmdStiEditPts::OnKeyRepeatTimer(view->m_hWnd, WM_TIMER, 0, 0);
    EXPECT_EQ(cmd->m_nCurrent, 3);
}

TEST_F(StitchPointEditor, PopupGreysAndChecksItsItems)
{
    // Points 3, 4 and 5 have codes 5, 20 and 41, one for each kind of check mark looked at below.
    CStitch* a = addRow(6, 0, 0, false, {0, 0, 0, 5, 20, 41});
    CCmdStiEditPts* cmd = launchOn(a);
    ASSERT_NE(cmd, nullptr);
    AfxSetMenuTracker(readMenu);
    // Paste is offered only while the clipboard holds a stitch group.
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    CloseClipboard();

    // Splitting, 2037, needs one selected point that is neither the first nor the last. A needle's
    // id is 2050 plus its number, so needle 5 checks 2055. Needle 20 checks 2070 in the innermost
    // popup and, on the way there, positions 3 and 16 of the popups above. Two points grey the
    // code popup as a whole.
    struct Case {
        const char* name;
        std::vector<int> points;
        std::vector<UINT> greyed;
        bool codesGreyed;
        std::vector<UINT> codeChecks, needleChecks, highChecks;
    } cases[] = {
        {"no point", {}, {2031, 2032, 2033, 2034, 2035, 2036, 2037}, true, {}, {}, {}},
        {"two points", {1, 2}, {2035, 2037}, true, {}, {}, {}},
        {"the first point cannot split", {0}, {2035, 2037}, false, {}, {}, {}},
        {"needle 5", {3}, {2035}, false, {3}, {2055}, {}},
        {"needle 20", {4}, {2035}, false, {3}, {16}, {2070}},
        {"hit code 41", {5}, {2035, 2037}, false, {2038}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmd->ClearPointSelection();
        selectPoints(a, c.points);
        menuSeen = MenuSeen();
        view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, client(off(3, 3)));
        EXPECT_EQ(menuSeen.tracked, 1);
        EXPECT_EQ(menuSeen.greyed, c.greyed);
        EXPECT_EQ(menuSeen.codesGreyed, c.codesGreyed);
        EXPECT_EQ(menuSeen.codeChecks, c.codeChecks);
        EXPECT_EQ(menuSeen.needleChecks, c.needleChecks);
        EXPECT_EQ(menuSeen.highChecks, c.highChecks);
    }
    // Point 5 is still selected from the last case, so there is something to copy. The paste item
    // is then no longer greyed, while the split stays greyed because point 5 is the last one.
    ASSERT_EQ(cmd->CopySelectedPoints(), 0);
    menuSeen = MenuSeen();
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, client(off(3, 3)));
    EXPECT_EQ(menuSeen.greyed, std::vector<UINT>{2037}) << "a stitch group can be pasted";

    // The texts come from the string resources.
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(2030));
    HMENU popup = GetSubMenu(menu.m_hMenu, 0);
    cmd->SetMenuTexts(popup);
    char text[100];
    // The code entry opens a submenu and is read by position; the other two are ordinary items and
    // are read by command id.
    GetMenuStringA(popup, 13, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), stringOf(16060));
    GetMenuStringA(popup, 2037, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text), stringOf(16069));
    GetMenuStringA(popup, 2082, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text), stringOf(16114));
    menu.DestroyMenu();

    // Without a target no popup.
    view->DeleteCommands(7);
    doc->DeselectAllStitches();
    cmd = launch();
    ASSERT_NE(cmd, nullptr);
    menuSeen = MenuSeen();
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, client(off(3, 3)));
    EXPECT_EQ(menuSeen.tracked, 0);
}

TEST_F(StitchPointEditor, CurrentColourIsOneUndoStepAndMarksTheDocumentModified)
{
    CStitch* a = addRow(3, 0, 0);
    a->SetColor(2);
    CCmdStiEditPts* cmd = launchOn(a);
    ASSERT_NE(cmd, nullptr);
    // Adding the object may already have set the flag, so it is cleared to let the later checks
    // speak for the colour command alone.
    doc->SetModifiedFlag(FALSE);
    int steps = undoSteps();

    view->SetCurrentColorIndex(2);
    view->SendMessage(WM_COMMAND, ID_APPLY_COLOR, 0);
    EXPECT_EQ(undoSteps(), steps) << "the same colour changes nothing";
    EXPECT_FALSE(doc->IsModified());

    view->SetCurrentColorIndex(6);
    view->SendMessage(WM_COMMAND, ID_APPLY_COLOR, 0);
    EXPECT_EQ(a->GetColor(), 6u);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(doc->IsModified());
    // The editor is removed before Undo, and the object is then fetched from the list again
    // instead of through the old pointer.
    view->DeleteCommands(7);
    ASSERT_TRUE(doc->Undo());
    CStitch* back = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_EQ(back->GetColor(), 2u);
}

TEST_F(StitchPointEditor, PageDownHandsTheNextObjectToTheEditor)
{
    CStitch* a = addRow(3, 0, 0);
    CStitch* b = addRow(3, 0, 10);
    CStitch* m1 = makeRow(2, 0, 20);
    CStitch* lettering = addLettering({m1, makeRow(2, 0, 30)});
    CCmdStiEditPts* cmd = launchOn(a);
    ASSERT_NE(cmd, nullptr);
    selectPoints(a, {1});
    // The helper sets marks only, so the current point is set by hand to show that the change of
    // target resets it to -1.
    cmd->m_nCurrent = 1;

    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(cmd->m_pTarget, b);
    EXPECT_EQ(cmd->m_pLetteringParent, nullptr);
    EXPECT_TRUE(selected(a).empty()) << "the old target's points are deselected";
    EXPECT_EQ(cmd->m_nCurrent, -1);
    EXPECT_TRUE(b->IsSelected());
    // Searching backwards from position 0 can match at the very start alone, so this checks the
    // beginning of the text.
    EXPECT_EQ(status().rfind("Object 2: ", 0), 0u) << status();

    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(cmd->m_pTarget, m1) << "a lettering: its first member";
    EXPECT_EQ(cmd->m_pLetteringParent, lettering);
    EXPECT_TRUE(m1->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    // The number is that of the lettering in the design list, although the target is its member.
    EXPECT_EQ(status().rfind("Object 3: ", 0), 0u) << status();
}
