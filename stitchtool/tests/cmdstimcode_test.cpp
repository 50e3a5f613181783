// Stepping through needle points and setting their machine codes in the program's own frames: the
// initial point, picks, the needle and code steps across objects and lettering members, the code
// and long-jump markers, code changes with their undo step, the popup and its check marks, and the
// launcher with what the command gives back when it ends.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/rectd.h"
#include "interfacetool/stitchfactory.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitchtool/cmdstimcode.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// What the popup looked like when it was tracked, and the command the user chooses.
struct MenuSeen {
    int tracked = 0;
    UINT lastItemState = 0;
    UINT answer = 0;
};
MenuSeen menuSeen;

// Reads the last entry by position, which is enough to tell whether the codes are greyed, and
// returns the prepared answer as the user's choice.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    menuSeen.tracked++;
    int last = GetMenuItemCount(menu->m_hMenu) - 1;
    menuSeen.lastItemState = GetMenuState(menu->m_hMenu, (UINT)last, MF_BYPOSITION);
    return menuSeen.answer;
}

// A point (dx, dy) millimetres from p.
CPointD off(CPointD p, double dx, double dy)
{
    return CPointD(p.x + dx, p.y + dy);
}

// The ids (or positions, for entries opening a submenu) of a popup's checked items.
std::vector<UINT> checkedItems(HMENU popup)
{
    // GetMenuItemID gives -1 for an entry that opens a submenu, so its position is recorded
    // instead. Positions are small and the command ids here start above 2000, so the two cannot be
    // confused in one list.
    std::vector<UINT> checked;
    for (int i = 0; i < GetMenuItemCount(popup); i++)
        if (GetMenuState(popup, (UINT)i, MF_BYPOSITION) & MF_CHECKED) {
            UINT id = GetMenuItemID(popup, i);
            checked.push_back(id == (UINT)-1 ? (UINT)i : id);
        }
    return checked;
}
} // namespace

// Starts the command through the tool message as the program does and drives it with keys, clicks
// and menu commands. The test objects are laid out in millimetres from the design start point s,
// and expectAt compares the command's current object, index and marker in one go.
class MachineCodeCommand : public DesignInFramesTest
{
protected:
    CPointD s; // the design start point

    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        doc->GetStartPoint(s);
        beeps.clear();
        menuSeen = MenuSeen();
        listenToBeeps(recordBeep);
    }
    void TearDown() override
    {
        AfxSetMenuTracker(NULL);
        DesignInFramesTest::TearDown();
    }

    // A manual stitch object through the points, with the codes given (none: no attribute array).
    CStitch* makeStitch(std::vector<CPointD> points, std::vector<DWORD> codes = {})
    {
        // The array is handed to the stitch object and not freed here. Codes are set by index from
        // the first point on, so there may be fewer codes than points but not more.
        CPointD* knots = new CPointD[points.size()];
        for (size_t i = 0; i < points.size(); i++)
            knots[i] = points[i];
        CStitch* stitch = new CStitch_Manual(knots, (int)points.size());
        for (size_t i = 0; i < codes.size(); i++)
            stitch->SetAttribute((int)i, codes[i]);
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        stitch->ComputeBoundingBox();
        return stitch;
    }
    // The returned pointer is for looking at the object while it is in the design. After an undo,
    // tests fetch the object from the stitch list again and no longer use this pointer.
    CStitch* addStitch(std::vector<CPointD> points, std::vector<DWORD> codes = {})
    {
        CStitch* stitch = makeStitch(points, codes);
        doc->AddStitchObject(stitch);
        return stitch;
    }
    // A stitch object without needle points.
    CStitch* addEmpty()
    {
        CStitch* stitch = new CStitch_Manual();
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        doc->AddStitchObject(stitch);
        return stitch;
    }
    // A lettering object holding the members, added to the design.
    CStitch* addLettering(std::vector<CStitch*> members)
    {
        // The members belong to the lettering's group and are not added to the design themselves;
        // only the lettering enters the stitch list. Its box is computed once the members are in.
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
    CCmdStiViewMachineCode* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_MACHINE_CODES);
        // Gives NULL when the launcher has refused, because then no command of this class is
        // current.
        return DYNAMIC_DOWNCAST(CCmdStiViewMachineCode, view->GetCurrentCmd());
    }
    void pressKey(UINT key) { view->SendMessage(WM_KEYDOWN, key, 0); }
    int undoSteps() { return doc->GetUndoRing()->count; }
    // The machine markers of the view's temporary list: code by point.
    std::map<std::pair<double, double>, int> markers()
    {
        // The map is keyed by exact coordinates, so two markers at one point would count as one,
        // with the later one's code. The code sits above the low eight bits of the kind, and
        // elements that are not machine markers are passed over.
        std::map<std::pair<double, double>, int> found;
        CDudList* list = view->GetSecondFeedbackList();
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElePoint* marker = DYNAMIC_DOWNCAST(CElePoint, list->GetNext(pos));
            if (marker != NULL && (marker->GetKind() & ELEKIND_MACHINE))
                found[{marker->GetPoint().x, marker->GetPoint().y}] = marker->GetKind() >> 8;
        }
        return found;
    }
    void expectAt(CCmdStiViewMachineCode* cmd, CStitch* object, int index)
    {
        EXPECT_EQ(cmd->m_pCurrent, object);
        EXPECT_EQ(cmd->m_nIndex, index);
        // The marker is compared only when object and index are as expected and a point is
        // current, so a wrong object fails above without its points being read by a foreign index.
        // The coordinates must match exactly.
        if (cmd->m_pCurrent == object && index >= 0) {
            EXPECT_TRUE(cmd->m_marker.IsSelectable()) << "the marker is shown";
            CPointD p = cmd->m_marker.GetPoint(), q = object->GetKnotArray()[index];
            EXPECT_EQ(p.x, q.x);
            EXPECT_EQ(p.y, q.y);
        }
    }
};

TEST_F(MachineCodeCommand, LauncherNeedsStitchObjectsAndTheCommandGivesTheViewBackAtTheEnd)
{
    EXPECT_EQ(launch(), nullptr) << "no stitch objects";

    addStitch({s, off(s, 2, 0), off(s, 4, 0)}, {0, 0, 43});
    // Filter 4 and the extra display bit are set before the launch so that they differ from what
    // the command sets, and giving them back at the end can be seen.
    view->SetStitchFilter(4);
    view->SetDisplayMode(view->GetDisplayMode() | 0x0004);
    WORD mode = view->GetDisplayMode();
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetViewFlags(), 11);
    EXPECT_EQ(view->GetStitchFilter(), 256) << "every stitch object shown";
    EXPECT_TRUE(view->GetFeedbackList()->Find(&cmd->m_marker) != NULL);
    EXPECT_EQ(markers().size(), 1u);

    view->DeleteCommands(7);
    EXPECT_EQ(view->GetStitchFilter(), 4);
    EXPECT_EQ(view->GetDisplayMode(), mode);
    EXPECT_TRUE(view->GetSecondFeedbackList()->IsEmpty()) << "the markers are gone";
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_EQ(status(), stringOf(18277));

    // With stitches hidden the launcher refuses with a beep.
    view->SetDisplayMode(view->GetDisplayMode() & ~0x0002);
    EXPECT_EQ(launch(), nullptr);
    EXPECT_EQ(beeps.size(), 1u);
}

TEST_F(MachineCodeCommand, InitialPointIsOnTheLastSelectedObjectElseTheFirst)
{
    CStitch* a = addStitch({s, off(s, 2, 0)});
    CStitch* b = addStitch({off(s, 4, 0), off(s, 6, 0), off(s, 8, 0)});
    CStitch* c = addStitch({off(s, 10, 0), off(s, 12, 0)});

    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    expectAt(cmd, a, 0);
    EXPECT_TRUE(a->IsSelected()) << "the first object is selected";
    EXPECT_EQ(status(), "Object 1: " + stringOf(StitchTypeTextId(a)) +
                            ", 2 points, point 1/2, -, offset 0.00, 0.00 mm");
    view->DeleteCommands(7);

    // The first launch selected a by itself, so it is deselected by hand. Of the two selected
    // objects the later one in the design, c, must win.
    a->SetSelected(FALSE);
    b->SetSelected(TRUE);
    c->SetSelected(TRUE);
    cmd = launch();
    expectAt(cmd, c, 0);
    view->DeleteCommands(7);
}

TEST_F(MachineCodeCommand, ClicksPickAPointOrTheNearerEndOfAStitch)
{
    CStitch* a = addStitch({s, off(s, 2, 0), off(s, 4, 0)});
    CStitch* b = addStitch({off(s, 0, 5), off(s, 3, 5), off(s, 3, 8)});
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);

    // The rows run in order on one command, so the missed click must leave b at 1 from the row
    // before. At 0.9 along a 2 mm stitch the start is nearer, at 3.5 between 2 and 4 the end is,
    // and 1.5 of 3 is a tie. The last click is also in the middle of a stitch, but 0.3 mm beside
    // it, and so yields the first point, not the later end.
    const struct {
        CPointD click;
        short result;
        CStitch* object;
        int index;
    } cases[] = {
        {off(s, 2.1, 0.1), 0, a, 1},   // on a needle point
        {off(s, 0.9, 0.05), 0, a, 0},  // on the first stitch, nearer its start
        {off(s, 2.6, -0.05), 0, a, 1}, // on the second stitch, nearer its start
        {off(s, 3.5, 0), 0, a, 2},     // nearer the end
        {off(s, 3, 7.9), 0, b, 2},     // another object: it becomes current
        {off(s, 1.5, 5), 0, b, 1},     // a stitch's middle takes the later end
        {off(s, 30, 30), -1, b, 1},    // no stitch object: nothing changes
        {off(s, 1, 0.3), 0, a, 0},     // on the object but near no point nor stitch: the first
    };
    ASSERT_GT(view->GetPicker()->GetRadius(), 0.3) << "the object is hit at 0.3 mm";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.click.x - s.x << ", " << c.click.y - s.y);
        EXPECT_EQ(cmd->OnLButtonDown(0, c.click), c.result);
        expectAt(cmd, c.object, c.index);
    }
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected()) << "the object left is deselected";
}

TEST_F(MachineCodeCommand, ArrowKeysStepThroughNeedlePointsAcrossObjects)
{
    CStitch* a = addStitch({s, off(s, 2, 0)});
    // An object without points stands between a and b, so stepping from a's last point has to pass
    // over it in order to reach b.
    addEmpty();
    CStitch* b = addStitch({off(s, 4, 0), off(s, 6, 0), off(s, 8, 0)});
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);

    pressKey(VK_RIGHT);
    expectAt(cmd, a, 1);
    pressKey(VK_RIGHT);
    expectAt(cmd, b, 0);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    // End and Home stay within the current object: End goes to b's last point, and Home later
    // returns to b's first point, not to the first of the design.
    pressKey(VK_END);
    expectAt(cmd, b, 2);
    EXPECT_TRUE(beeps.empty());
    pressKey(VK_RIGHT);
    expectAt(cmd, b, 2);
    EXPECT_EQ(beeps.size(), 1u) << "the design's last point";
    pressKey(VK_END);
    EXPECT_EQ(beeps.size(), 2u) << "already there";
    pressKey(VK_HOME);
    expectAt(cmd, b, 0);
    pressKey(VK_LEFT);
    expectAt(cmd, a, 1);
    // The first press goes from a's second point to its first; the second has nowhere to go and
    // gives the third beep.
    pressKey(VK_LEFT);
    pressKey(VK_LEFT);
    expectAt(cmd, a, 0);
    EXPECT_EQ(beeps.size(), 3u);

    // The option bar's buttons step the same way.
    view->SendMessage(WM_COMMAND, ID_CODE_NEXT_NEEDLE_POINT, 0);
    expectAt(cmd, a, 1);
    view->SendMessage(WM_COMMAND, ID_CODE_PREVIOUS_NEEDLE_POINT, 0);
    expectAt(cmd, a, 0);
    EXPECT_EQ(status(), "Object 1: " + stringOf(StitchTypeTextId(a)) +
                            ", 2 points, point 1/2, -, offset 0.00, 0.00 mm");
    pressKey(VK_RIGHT);
    EXPECT_EQ(status(), "Object 1: " + stringOf(StitchTypeTextId(a)) +
                            ", 2 points, point 2/2, Stitch, step 2.00, 0.00, offset 2.00, 0.00 mm");
}

TEST_F(MachineCodeCommand, UpAndDownStepThroughCodePointsAndLongJumps)
{
    // a: a trim at its second point; b starts 15 mm on (a long jump) and carries a stop; c starts
    // right after b.
    CStitch* a = addStitch({s, off(s, 2, 0), off(s, 4, 0)}, {0, 43, 0});
    // The step from a's last point at 4 mm to b at 19 mm is 15 mm long, so b's first point is a
    // stop although its code is 0. From b's end at 23 mm to c it is just 1 mm, so c has no stop at
    // all.
    CStitch* b = addStitch({off(s, 19, 0), off(s, 21, 0), off(s, 23, 0)}, {0, 0, 44});
    CStitch* c = addStitch({off(s, 24, 0), off(s, 26, 0)});
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);

    pressKey(VK_DOWN);
    expectAt(cmd, a, 1);
    pressKey(VK_DOWN);
    expectAt(cmd, b, 0);
    pressKey(VK_DOWN);
    expectAt(cmd, b, 2);
    EXPECT_TRUE(beeps.empty());
    pressKey(VK_DOWN);
    expectAt(cmd, b, 2);
    EXPECT_EQ(beeps.size(), 1u) << "no code point after the last";

    // The way back passes the same stops in reverse: b's first point, then the trim at a's second
    // point. Nothing comes before that, since a's first point carries no code.
    pressKey(VK_UP);
    expectAt(cmd, b, 0);
    pressKey(VK_UP);
    expectAt(cmd, a, 1);
    pressKey(VK_UP);
    expectAt(cmd, a, 1);
    EXPECT_EQ(beeps.size(), 2u) << "no code point before the first";

    // From inside an object reached by a long jump the step back lands on its first point.
    cmd->OnLButtonDown(0, off(s, 21, 0));
    expectAt(cmd, b, 1);
    view->SendMessage(WM_COMMAND, ID_CODE_PREVIOUS_CODE_POINT, 0);
    expectAt(cmd, b, 0);
    cmd->OnLButtonDown(0, off(s, 26, 0));
    expectAt(cmd, c, 1);
    view->SendMessage(WM_COMMAND, ID_CODE_PREVIOUS_CODE_POINT, 0);
    // No long jump leads to c, so its first point is no stop and the step goes on to b's last
    // point with the code 44.
    expectAt(cmd, b, 2);
}

TEST_F(MachineCodeCommand, MarkersShowCodesAndLongJumpsLongerThanTheLongestStitch)
{
    const struct {
        double gap;
        bool longJump;
    } cases[] = {{15, true}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        addStitch({s, off(s, 2, 0)}, {0, 1});
        CStitch* b = addStitch({off(s, 2 + c.gap, 0), off(s, 4 + c.gap, 0)});
        ASSERT_NE(launch(), nullptr);
        // The point with code 1 has its marker in both rows. The 15 mm gap adds one with code 62
        // at the first point after it, while the 10 mm gap adds none.
        std::map<std::pair<double, double>, int> expected = {{{s.x + 2, s.y}, 1}};
        if (c.longJump)
            expected[{b->GetKnotArray()[0].x, s.y}] = 62;
        EXPECT_EQ(markers(), expected);
        // The command is ended before its objects are deleted, since it points at one of them, and
        // the selection is rebuilt afterwards so that it does not keep deleted objects for the
        // next row.
        view->DeleteCommands(7);
        doc->GetStiList()->DeleteAll();
        doc->RebuildSelection();
    }
}

TEST_F(MachineCodeCommand, SettingACodeIsOneUndoStepAndShowsItsMarkerAtOnce)
{
    // The top bit is set beside code 3 so that the test can see the code being replaced while the
    // rest of the word is kept.
    CStitch* a = addStitch({s, off(s, 2, 0), off(s, 4, 0)}, {0, 0x80000000 | 3, 0});
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    pressKey(VK_RIGHT);
    // Counted after the arrow key, so that the difference covers the code commands alone.
    int steps = undoSteps();

    view->SendMessage(WM_COMMAND, 2041, 0);
    EXPECT_EQ(a->GetAttribute(1), 0x80000000 | 43) << "the other bits stay";
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(markers(), (std::map<std::pair<double, double>, int>{{{s.x + 2, s.y}, 43}}));
    EXPECT_NE(status().find(stringOf(18316)), std::string::npos);

    view->SendMessage(WM_COMMAND, 2041, 0);
    EXPECT_EQ(undoSteps(), steps + 1) << "the same code adds no step";
    view->SendMessage(WM_COMMAND, 2035, 0);
    EXPECT_EQ(undoSteps(), steps + 1) << "2031 to 2037 set nothing";

    ASSERT_TRUE(doc->Undo());
    // The object is read from the list again because undo puts the earlier state back, and the
    // pointer a may no longer belong to the design.
    CStitch* restored = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_EQ(restored->GetAttribute(1), 0x80000000 | 3) << "undo gives back the old code";
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiViewMachineCode, view->GetCurrentCmd()), nullptr)
        << "the command holding the old objects is gone";
}

TEST_F(MachineCodeCommand, ObjectsWithoutAttributeWordsReadAsPlainStitches)
{
    CStitch* a = addStitch({s, off(s, 2, 0), off(s, 4, 0)});
    // Removes the attribute array altogether, which differs from an array of zeros. The command
    // has to read missing words as code 0, so there is no marker, and the step to the next code
    // point beeps.
    a->SetAttributes(NULL, 0);
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_TRUE(markers().empty());
    pressKey(VK_DOWN);
    EXPECT_EQ(beeps.size(), 1u);
    cmd->OnLButtonDown(0, off(s, 4, 0));
    expectAt(cmd, a, 2);

    // Setting a code on the last point has to create the whole array first: one word for each of
    // the three points, all 0 but the chosen one. The ids 2051 to 2082 stand for codes 1 to 32, so
    // 2082 gives 32.
    view->SendMessage(WM_COMMAND, 2082, 0);
    ASSERT_NE(a->GetAttributes(), nullptr);
    ASSERT_EQ(a->GetAttributeCount(), 3);
    EXPECT_EQ(a->GetAttribute(0), 0u);
    EXPECT_EQ(a->GetAttribute(1), 0u);
    EXPECT_EQ(a->GetAttribute(2), 32u);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(((CStitch*)doc->GetStiList()->GetHead())->GetAttribute(2), 0u);
}

TEST_F(MachineCodeCommand, LetteringMembersAreSteppedAsObjectsOfTheirOwn)
{
    CStitch* a = addStitch({s, off(s, 2, 0)});
    CStitch* m1 = makeStitch({off(s, 3, 0), off(s, 4, 0)});
    CStitch* m2 = makeStitch({off(s, 5, 0), off(s, 6, 0)}, {0, 2});
    CStitch* lettering = addLettering({m1, m2});
    // Selecting the lettering makes the command start in its first member. The member becomes the
    // current object and the lettering its container, and the status counts the lettering as the
    // design's second object.
    lettering->SetSelected(TRUE);
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    expectAt(cmd, m1, 0);
    EXPECT_EQ(cmd->m_pContainer, lettering);
    EXPECT_EQ(status().rfind("Object 2: ", 0), 0u) << status();

    // From m1, which has no codes, the step reaches the code 2 on m2's second point, so the search
    // runs on from one member to the next.
    pressKey(VK_DOWN);
    expectAt(cmd, m2, 1);
    EXPECT_EQ(cmd->m_pContainer, lettering);
    EXPECT_TRUE(m2->IsSelected());
    EXPECT_FALSE(m1->IsSelected());
    EXPECT_NE(status().find(stringOf(18282)), std::string::npos) << "a later member names its code";

    // Home and Left go from m2 back to m1's last point; the same pair again leaves the lettering
    // for a, an ordinary object, and so the container becomes NULL.
    pressKey(VK_HOME);
    pressKey(VK_LEFT);
    expectAt(cmd, m1, 1);
    pressKey(VK_HOME);
    pressKey(VK_LEFT);
    expectAt(cmd, a, 1);
    EXPECT_EQ(cmd->m_pContainer, nullptr);
    EXPECT_FALSE(lettering->IsSelected());

    // A click on the lettering picks the member under the pointer.
    EXPECT_EQ(cmd->OnLButtonDown(0, off(s, 5, 0)), 0);
    expectAt(cmd, m2, 0);
    EXPECT_EQ(cmd->m_pContainer, lettering);
    EXPECT_FALSE(m1->IsSelected());
}

TEST_F(MachineCodeCommand, PopupGreysTheCodesWithoutAPointAndRoutesTheChosenCode)
{
    CStitch* a = addStitch({s, off(s, 2, 0)});
    CStitch* empty = addEmpty();
    AfxSetMenuTracker(readMenu);

    // Only an object without points: no current point.
    a->SetSelected(FALSE);
    empty->SetSelected(TRUE);
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // The selected object has no points, and the command does not fall back to a: nothing is
    // current, the codes are greyed and an arrow key beeps.
    EXPECT_EQ(cmd->m_pCurrent, nullptr);
    EXPECT_EQ(status(), "No Stitch Selected");
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(menuSeen.tracked, 1);
    EXPECT_TRUE(menuSeen.lastItemState & MF_GRAYED);
    pressKey(VK_RIGHT);
    EXPECT_EQ(beeps.size(), 1u);
    view->DeleteCommands(7);

    empty->SetSelected(FALSE);
    cmd = launch();
    ASSERT_NE(cmd, nullptr);
    menuSeen.answer = 2039;
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(menuSeen.tracked, 2);
    EXPECT_FALSE(menuSeen.lastItemState & MF_GRAYED);
    // The chosen id arrives as a message, so it is pumped through before the attribute is read.
    // The id 2039 stands for code 42, and the current point is a's first.
    pumpMessages();
    EXPECT_EQ(a->GetAttribute(0), 42u) << "the chosen code reaches the command";
}

TEST_F(MachineCodeCommand, MenuChecksFollowTheCurrentPointsCode)
{
    CStitch* a = addStitch({s, off(s, 2, 0)});
    CCmdStiViewMachineCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(2515));
    // The popups are reached by position in a menu loaded for this test. Asserting the first id of
    // each one stops the test if the menu resource is rearranged, before wrong popups are
    // compared.
    HMENU codes = GetSubMenu(GetSubMenu(menu.m_hMenu, 0), 5);
    ASSERT_EQ(GetMenuItemID(codes, 0), 2038u);
    HMENU needles = GetSubMenu(codes, 3);
    ASSERT_EQ(GetMenuItemID(needles, 0), 2051u);
    HMENU high = GetSubMenu(needles, GetMenuItemCount(needles) - 1);
    ASSERT_EQ(GetMenuItemID(high, 0), 2067u);
    const UINT lastNeedle = (UINT)GetMenuItemCount(needles) - 1;

    // Checked items of the three popups (a position for an entry opening a submenu).
    const struct {
        int code;
        std::vector<UINT> codes, needles, high;
    } cases[] = {
        {0, {}, {}, {}},
        {41, {2038}, {}, {}},
        {42, {2039}, {}, {}},
        {40, {2040}, {}, {}},
        {43, {2041}, {}, {}},
        {52, {2050}, {}, {}},
        {1, {3}, {2051}, {}},
        {16, {3}, {2066}, {}},
        {17, {3}, {lastNeedle}, {2067}},
        {32, {3}, {lastNeedle}, {2082}},
        {62, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The code is written straight into the object, without a command or an undo step; the
        // checks are worked out again when the popup is about to open.
        a->SetAttribute(0, (DWORD)c.code);
        for (HMENU popup : {codes, needles, high})
            view->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup, 0);
        // The same three menus serve all rows, so a check left from an earlier code would show up
        // here. Code 16 is an entry of the needle popup itself, while 17 checks that popup's last
        // entry and 2067 in the submenu it opens. Code 62 has no entry and clears all three.
        EXPECT_EQ(checkedItems(codes), c.codes);
        EXPECT_EQ(checkedItems(needles), c.needles);
        EXPECT_EQ(checkedItems(high), c.high);
    }
    EXPECT_FALSE(cmd->SetMenuChecks(CMenu::FromHandle(GetSubMenu(menu.m_hMenu, 0))))
        << "a popup of its own kind only";
}
