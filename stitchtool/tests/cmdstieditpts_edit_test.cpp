// The point edits of the stitch point editor, driven through the view in the program's own frames:
// dragging the selected points (refused as a whole outside the frame, ignored below 4 pixels),
// insert mode laying a chain of points, deleting, subdividing, setting codes and splitting, each
// one undo step that Undo takes back.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/elegroup.h"
#include "elements/ply.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitchtool/cmdstieditpts.h"

#include <algorithm>
#include <vector>

namespace
{
// The top bit of a point's attribute word is its selection mark and the low bits hold its code, so
// a selected point with code 5 reads 0x80000005. Checks of the code alone therefore mask with
// 0x7F.
const DWORD kSelected = 0x80000000;
// A separate bit of the same word, which the split test expects on each point of both halves.
const DWORD kSplitMark = 0x20000000;
} // namespace

// The tests mix two ways of working: window messages for what the user does, and direct access to
// the command's fields for setting up a selection or reading the state. Both act on the same
// target object, so a selection written by hand is what the next message works on.
class StitchPointEdits : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first because it provides the frame and view checked below. A
        // failed assertion here makes the test framework skip the test body, so the tests use both
        // pointers without checking them.
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
    }

    // A manual stitch object of n points 2 mm apart along x from (10, 20) of the frame, each
    // point's code its index, selected as an object, added to the design.
    CStitch* addLine(int n, double y = 20)
    {
        CPointD* knots = new CPointD[n];
        for (int i = 0; i < n; i++)
            knots[i] = at(10 + 2 * i, y);
        CStitch* stitch = new CStitch_Manual_Normal(knots, n);
        // A different code for each point lets a test see where a code came from: a point inserted
        // after point 3 must carry code 3, and an untouched point 7 must still read 7.
        for (int i = 0; i < n; i++)
            stitch->SetAttribute(i, (DWORD)i);
        return placeStitch(stitch);
    }
    CCmdStiEditPts* launch()
    {
        // SendMessage returns after the view has handled the command, so the current command can
        // be read at once. The downcast gives NULL when that command is of another class, which is
        // why callers assert the result before they use it.
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_EDIT_NEEDLE_POINTS);
        return DYNAMIC_DOWNCAST(CCmdStiEditPts, view->GetCurrentCmd());
    }
    // Exactly these points of the target selected, the first of them current.
    void selectPoints(CCmdStiEditPts* cmd, std::vector<int> points)
    {
        // This writes the marks straight into the target's attribute words and needs a target that
        // is not NULL. Clearing first and then setting touches just the top bit, so the codes stay
        // as they were.
        CStitch* t = cmd->m_pTarget;
        for (int i = 0; i < t->CPly::GetKnotCount(); i++)
            t->GetAttributes()[i] &= ~kSelected;
        for (int i : points)
            t->GetAttributes()[i] |= kSelected;
        // The first of the list as given becomes current and anchor, not the lowest index. An
        // empty list sets both to -1, which stands for no point.
        cmd->m_nCurrent = cmd->m_nAnchor = points.empty() ? -1 : points[0];
    }
    std::vector<int> selectedPoints(CStitch* t)
    {
        // The indices come out in ascending order, so the expected lists have to be written in
        // ascending order too.
        std::vector<int> found;
        for (int i = 0; i < t->CPly::GetKnotCount(); i++)
            if (t->GetAttribute(i) & kSelected)
                found.push_back(i);
        return found;
    }
    std::vector<CPointD> points(CStitch* t)
    {
        // The result is a copy, so it still holds the old positions after an edit has changed the
        // object's own array.
        return std::vector<CPointD>(t->GetKnotArray(), t->GetKnotArray() + t->CPly::GetKnotCount());
    }
    // A CPoint holds whole pixels, so going to the screen and back need not return the same design
    // point. Tests therefore work out an expected move from the design positions of the two
    // pixels, not from the distance they had in mind.
    CPoint pixelOf(CPointD p) { return view->GetMapping()->DesignToClient(p); }
    CPointD designOf(CPoint c) { return view->GetMapping()->DeviceToDesign(c.x, c.y); }
    void send(UINT message, WPARAM flags, CPoint c)
    {
        view->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    // Hover on point k of the target, press there and move along the path with the button down.
    void pressAndMove(CStitch* t, int k, std::vector<CPoint> path)
    {
        // The start is read from the target now, so it follows earlier edits. The hover comes
        // before the press, as with a real mouse, and puts the editor onto the point. The button
        // stays down at the end: the caller sends the release, and an empty path gives a press
        // alone.
        CPoint start = pixelOf(t->GetKnotArray()[k]);
        send(WM_MOUSEMOVE, 0, start);
        send(WM_LBUTTONDOWN, MK_LBUTTON, start);
        for (CPoint c : path)
            send(WM_MOUSEMOVE, MK_LBUTTON, c);
    }
    void command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    int undoSteps() { return doc->GetUndoRing()->count; }
    CStitch* stitchAt(int index)
    {
        // The index counts from 0 in the design's list order. Tests use this after Undo to fetch
        // the object again instead of relying on the pointer they had before.
        return (CStitch*)doc->GetStiList()->GetAt(doc->GetStiList()->FindIndex(index));
    }
};

TEST_F(StitchPointEdits, DragMovesEverySelectedPointAndUndoGivesThemBack)
{
    CStitch* t = addLine(10);
    std::vector<CPointD> before = points(t);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_pTarget, t);
    selectPoints(cmd, {2, 3, 7});
    // Taken after the selection is set up, so the difference at the end counts the drag alone.
    int steps = undoSteps();

    // The path has a stop halfway, at (10, -6) pixels, before the end at (20, -12). The expected
    // offset is the end minus the press, so a drag that added up its partial moves would fail.
    CPoint press = pixelOf(before[3]), to(press.x + 20, press.y - 12);
    pressAndMove(t, 3, {CPoint(press.x + 10, press.y - 6), to});
    ASSERT_NE(cmd->m_pDragPreview, nullptr) << "a drag of more than 3 pixels shows the preview";
    CDudList* lines = cmd->m_pDragPreview->GetMemberList();
    // Points 2 and 3 are neighbours and form one run, point 7 another.
    ASSERT_EQ(lines->GetCount(), 2) << "one polyline per run of selected points";
    CPly* run = (CPly*)lines->GetHead();
    ASSERT_EQ(run->GetKnotCount(), 4) << "point 1, the moved points 2 and 3, point 4";
    // The fixed neighbour must match exactly, while the moved point is compared with a tolerance
    // because its expected place is calculated.
    EXPECT_EQ(run->GetKnotArray()[0].x, before[1].x);
    EXPECT_NEAR(run->GetKnotArray()[2].x, before[3].x + designOf(to).x - designOf(press).x, 1e-9);
    EXPECT_EQ(run->GetColor(), 247u);
    EXPECT_EQ(run->GetPenStyle(), 2);
    EXPECT_TRUE(selectedPoints(t).empty()) << "the dragged points show without selection marks";

    send(WM_LBUTTONUP, 0, to);
    CPointD offset = designOf(to) - designOf(press);
    // The seven points that were not selected are checked as well, with an expected offset of 0.
    for (int i = 0; i < 10; i++) {
        bool moved = i == 2 || i == 3 || i == 7;
        EXPECT_NEAR(t->GetKnotArray()[i].x, before[i].x + (moved ? offset.x : 0), 1e-9) << i;
        EXPECT_NEAR(t->GetKnotArray()[i].y, before[i].y + (moved ? offset.y : 0), 1e-9) << i;
    }
    EXPECT_EQ(selectedPoints(t), (std::vector<int>{2, 3, 7})) << "the moved points stay selected";
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(cmd->m_pDragPreview, nullptr);

    ASSERT_TRUE(doc->Undo());
    // The object is looked up again after Undo, and its coordinates must equal the copy taken
    // before the drag exactly.
    CStitch* restored = stitchAt(0);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(restored->GetKnotArray()[i].x, before[i].x) << i;
}

TEST_F(StitchPointEdits, PreviewOfRunsAtTheEndsStartsAndEndsWithTheMovedPoint)
{
    CStitch* t = addLine(6);
    std::vector<CPointD> before = points(t);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // The runs are 0 to 1 and 5 alone. The first has no point before it, so its line is moved 0,
    // moved 1, fixed 2: three knots. The second has none after it: fixed 4, moved 5, two knots.
    selectPoints(cmd, {0, 1, 5});
    CPoint press = pixelOf(before[0]), to(press.x + 15, press.y);
    pressAndMove(t, 0, {to});
    ASSERT_NE(cmd->m_pDragPreview, nullptr);
    CDudList* lines = cmd->m_pDragPreview->GetMemberList();
    ASSERT_EQ(lines->GetCount(), 2);
    CPly* first = (CPly*)lines->GetHead();
    CPly* last = (CPly*)lines->GetTail();
    double dx = designOf(to).x - designOf(press).x;
    ASSERT_EQ(first->GetKnotCount(), 3);
    EXPECT_NEAR(first->GetKnotArray()[0].x, before[0].x + dx, 1e-9);
    EXPECT_EQ(first->GetKnotArray()[2].x, before[2].x);
    ASSERT_EQ(last->GetKnotCount(), 2);
    EXPECT_EQ(last->GetKnotArray()[0].x, before[4].x);
    EXPECT_NEAR(last->GetKnotArray()[1].x, before[5].x + dx, 1e-9);
    send(WM_LBUTTONUP, 0, to);
}

TEST_F(StitchPointEdits, DragsThatMoveNothing)
{
    CStitch* t = addLine(10);
    std::vector<CPointD> before = points(t);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // One baseline serves all three drags below, so the final check on the undo count covers them
    // together.
    int steps = undoSteps();
    CPointD edge = frameBox().TopRight();

    // Released 3 pixels away: the drag never started.
    selectPoints(cmd, {4});
    CPoint press = pixelOf(before[4]);
    pressAndMove(t, 4, {CPoint(press.x + 3, press.y)});
    EXPECT_EQ(cmd->m_pDragPreview, nullptr);
    send(WM_LBUTTONUP, 0, CPoint(press.x + 3, press.y));

    // One selected point would leave the frame: refused as a whole.
    selectPoints(cmd, {4, 9});
    // Points 4 and 9 are 5 * 2 = 10 mm apart, so point 4 is dropped at edge.x + 5 - 10, which is 5
    // mm inside the right edge, while point 9 would land 5 mm beyond it. The point under the mouse
    // alone would be accepted, so the refusal must come from looking at the other selected point.
    CPoint outside = pixelOf(CPointD(edge.x + 5 - (before[9].x - before[4].x), before[4].y));
    pressAndMove(t, 4, {outside});
    ASSERT_NE(cmd->m_pDragPreview, nullptr);
    send(WM_LBUTTONUP, 0, outside);
    EXPECT_EQ(selectedPoints(t), (std::vector<int>{4, 9})) << "the selection comes back";

    // A real drag dropped 0.01 mm from where it began in x and y (squared length 0.0002).
    pressAndMove(t, 4, {CPoint(press.x + 10, press.y)});
    ASSERT_NE(cmd->m_pDragPreview, nullptr);
    // The drop is made by a direct call with the state set back by hand, so the tiny offset does
    // not depend on how many millimetres a pixel covers. The call returns 0 even though it moves
    // nothing, so the checks below look at the points and the undo count.
    cmd->m_nState = 0;
    EXPECT_EQ(cmd->MoveSelectedPoints(CPointD(0.01, 0.01)), 0);

    EXPECT_EQ(undoSteps(), steps);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(t->GetKnotArray()[i].x, before[i].x) << i;
    EXPECT_EQ(cmd->m_pDragPreview, nullptr);
    // The attributes saved for the drag must be gone as well as the preview, also when the drag
    // ends without a move.
    EXPECT_EQ(cmd->m_pSavedAttributes, nullptr);
}

TEST_F(StitchPointEdits, InsertModeLaysAChainOfPointsAfterTheCurrentOne)
{
    CStitch* t = addLine(10);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    selectPoints(cmd, {3, 6});
    int steps = undoSteps();
    // Turning insert mode on clears the selection marks but keeps point 3 as the current one, so
    // the first new point becomes index 4.
    command(2036);
    ASSERT_EQ(cmd->m_nInsertMode, 1);
    EXPECT_TRUE(selectedPoints(t).empty());

    CPoint first = pixelOf(at(17, 30)), second = pixelOf(at(19, 32));
    send(WM_MOUSEMOVE, 0, first);
    ASSERT_NE(cmd->m_pOutline, nullptr) << "the insertion preview";
    EXPECT_EQ(cmd->m_pOutline->GetKnotCount(), 3);
    send(WM_LBUTTONDOWN, MK_LBUTTON, first);
    send(WM_LBUTTONUP, 0, first);
    // The second press comes without a hover before it. The point inserted first is current by
    // now, so this one goes in as index 5, and the old point 4 ends up at index 6.
    send(WM_LBUTTONDOWN, MK_LBUTTON, second);
    send(WM_LBUTTONUP, 0, second);
    ASSERT_EQ(t->CPly::GetKnotCount(), 12);
    EXPECT_NEAR(t->GetKnotArray()[4].x, designOf(first).x, 1e-9);
    EXPECT_NEAR(t->GetKnotArray()[5].y, designOf(second).y, 1e-9);
    // The mask removes the selection mark, which point 5 carries and point 4 has lost again.
    EXPECT_EQ(t->GetAttribute(4) & 0x7F, 3u) << "point 3's code";
    EXPECT_EQ(t->GetAttribute(5) & 0x7F, 3u);
    EXPECT_EQ(selectedPoints(t), (std::vector<int>{5})) << "only the newest point";
    EXPECT_EQ(cmd->m_nCurrent, 5);
    EXPECT_EQ(undoSteps(), steps + 2);

    // Outside the frame and beside the current point nothing is inserted.
    CPointD beyond(frameBox().TopRight().x + 5, at(0, 30).y);
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(beyond));
    // Two pixels from the newest point, which is the current one, is too near for another point.
    send(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(second.x + 2, second.y));
    EXPECT_EQ(t->CPly::GetKnotCount(), 12);

    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(cmd->m_nInsertMode, 0) << "Enter ends insert mode";
}

TEST_F(StitchPointEdits, DragFollowsTheAxisLock)
{
    CStitch* t = addLine(6);
    std::vector<CPointD> before = points(t);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    selectPoints(cmd, {3});
    CPoint press = pixelOf(before[3]), to(press.x + 25, press.y - 20);
    // The empty path leaves the button down on the point, so the lock command arrives between the
    // press and the first move.
    pressAndMove(t, 3, {});
    command(2491); // x held from the press on
    send(WM_MOUSEMOVE, MK_LBUTTON, to);
    send(WM_LBUTTONUP, 0, to);
    // Sent after the release, so the drop itself still happens under the lock.
    command(2490);
    // The mouse went 25 pixels sideways, yet x must be exactly the old value; y follows the mouse
    // in full.
    EXPECT_EQ(t->GetKnotArray()[3].x, before[3].x);
    EXPECT_NEAR(t->GetKnotArray()[3].y, before[3].y + designOf(to).y - designOf(press).y, 1e-9);
}

TEST_F(StitchPointEdits, CtrlClickInInsertModeMakesAPointCurrentAndLetsItBeDragged)
{
    CStitch* t = addLine(10);
    std::vector<CPointD> before = points(t);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    selectPoints(cmd, {2});
    command(2036);
    CPoint onPoint = pixelOf(before[7]);
    // A hover 30 pixels away from the point first brings up the insertion preview, so that its
    // disappearance over the point can be seen.
    send(WM_MOUSEMOVE, 0, CPoint(onPoint.x, onPoint.y + 30));
    ASSERT_NE(cmd->m_pOutline, nullptr);
    send(WM_MOUSEMOVE, MK_CONTROL, onPoint);
    EXPECT_EQ(cmd->m_nState, 1);
    EXPECT_EQ(cmd->m_pOutline, nullptr) << "the insertion preview goes over a point";
    send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, onPoint);
    EXPECT_EQ(cmd->m_nCurrent, 7);
    EXPECT_EQ(selectedPoints(t), (std::vector<int>{7}));
    EXPECT_EQ(t->CPly::GetKnotCount(), 10) << "nothing inserted";

    CPoint to(onPoint.x, onPoint.y - 20);
    // The drag goes on without Ctrl: the press has already taken hold of point 7, so these moves
    // drag it and insert nothing.
    send(WM_MOUSEMOVE, MK_LBUTTON, to);
    send(WM_LBUTTONUP, 0, to);
    EXPECT_NEAR(t->GetKnotArray()[7].y, before[7].y + designOf(to).y - designOf(onPoint).y, 1e-9);
    EXPECT_EQ(cmd->m_nInsertMode, 1) << "still inserting";
}

TEST_F(StitchPointEdits, InsertModeWithNoCurrentPointStartsAfterThePointZero)
{
    CStitch* t = addLine(4);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // A current index of -1 is treated like 0, so the new point becomes index 1, between the old
    // points at 10 and 12 mm.
    cmd->m_nCurrent = -1;
    command(2036);
    CPoint c = pixelOf(at(11, 30));
    send(WM_LBUTTONDOWN, MK_LBUTTON, c);
    ASSERT_EQ(t->CPly::GetKnotCount(), 5);
    EXPECT_NEAR(t->GetKnotArray()[1].x, designOf(c).x, 1e-9);
}

TEST_F(StitchPointEdits, DeleteSubdivideAndCodesEachOneUndoStep)
{
    // Each row is a line of the given length and the edit made on it. In the subdivide row each of
    // the two selected points gets a new point behind it: 3 points become 5, the old ones move to
    // 0, 2 and 4, and the new ones at 1 and 3 end up selected, with 1 current.
    struct Case {
        const char* what;
        int points;
        std::vector<int> selected;
        UINT command; // 0: the Delete key
        int count;    // points afterwards
        std::vector<int> selectedAfter;
        int current;
    } cases[] = {
        {"delete 2 and 3 of 10", 10, {2, 3}, 0, 8, {}, 4},
        {"delete the last two", 5, {3, 4}, 2032, 3, {}, 2},
        {"subdivide 0 and 1 of 3", 3, {0, 1}, 2031, 5, {1, 3}, 1},
    };
    double y = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous editor is removed and everything deselected first, because launching takes
        // a selected object as its target and an earlier line must not be picked.
        view->DeleteCommands(7);
        doc->DeselectAllStitches();
        // The y grows before it is used, so the three lines lie at 20, 30 and 40 and do not
        // overlap.
        CStitch* t = addLine(c.points, y += 10);
        CCmdStiEditPts* cmd = launch();
        ASSERT_NE(cmd, nullptr);
        selectPoints(cmd, c.selected);
        int steps = undoSteps();
        if (c.command == 0)
            view->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
        else
            command(c.command);
        EXPECT_EQ(t->CPly::GetKnotCount(), c.count);
        EXPECT_EQ(selectedPoints(t), c.selectedAfter);
        EXPECT_EQ(cmd->m_nCurrent, c.current);
        EXPECT_EQ(undoSteps(), steps + 1);
    }
}

TEST_F(StitchPointEdits, DeletingEveryPointLeavesTheObjectWithoutATarget)
{
    CStitch* t = addLine(3);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    selectPoints(cmd, {0, 1, 2});
    command(2032);
    EXPECT_EQ(t->CPly::GetKnotCount(), 0);
    EXPECT_EQ(cmd->m_pTarget, nullptr);
    // An object with no points is not removed from the list; it just cannot be the editor's target
    // any more.
    EXPECT_EQ(stitchCount(), 1) << "the object stays in the design";
    EXPECT_EQ(status(), "No Stitch Selected");
}

TEST_F(StitchPointEdits, EveryCodeCommandSetsOnlyTheFirstSelectedPoint)
{
    CStitch* t = addLine(10);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // The first three commands are special cases: 41, 42 and 40. From 2041 to 2050 the code is the
    // id less 1998, so 43 to 52; from 2051 to 2082 it is the id less 2050, so 1 to 32.
    auto expected = [](UINT id) -> DWORD {
        if (id == 2038)
            return 41;
        if (id == 2039)
            return 42;
        if (id == 2040)
            return 40;
        return id <= 2050 ? id - 1998 : id - 2050;
    };
    for (UINT id = 2038; id <= 2082; id++) {
        SCOPED_TRACE(id);
        // Both points are marked again for each command. Point 5 takes a new code each time, while
        // point 7 has to keep its 7.
        selectPoints(cmd, {5, 7});
        int steps = undoSteps();
        command(id);
        EXPECT_EQ(t->GetAttribute(5), expected(id) | kSelected);
        EXPECT_EQ(t->GetAttribute(7), 7u | kSelected);
        // The undo ring holds a limited number of steps, and once it is full the count stops
        // growing although steps are still recorded.
        EXPECT_EQ(undoSteps(), std::min(steps + 1, doc->GetUndoRing()->capacity));
    }
    // The same code again and a code without a selected point add no step: one Undo takes back
    // the last real change.
    command(2082);
    selectPoints(cmd, {});
    command(2040);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchAt(0)->GetAttribute(5) & 0x7F, 31u);
}

TEST_F(StitchPointEdits, SplitPutsTwoManualObjectsInPlaceAndDropsTheOutlineLinks)
{
    addLine(3, 40);
    CStitch* t = addLine(10);
    addLine(3, 60);
    CPlygon* outline = addSquare(5, 5, 10);
    // The link is made by hand in both directions, the outline listing the stitch and the stitch
    // listing the outline, so that the test can see both ends go.
    outline->AttachObject(t);
    t->SetAttachedList(new CDudList);
    t->CElement::GetAttachedList()->AddTail(outline);
    t->SetColor(5);
    // The lines are placed selected, so all are deselected and just this one is marked. Otherwise
    // the first line of the design would become the target.
    doc->DeselectAllStitches();
    t->SetSelected(TRUE);
    std::vector<CPointD> before = points(t);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_pTarget, t);
    int steps = undoSteps();

    // Splitting at point 9 would leave one point for the second half. The undo baseline is taken
    // before this attempt, so the check further down also shows that a refusal records nothing.
    selectPoints(cmd, {9});
    command(2037);
    EXPECT_EQ(stitchCount(), 3) << "the last point cannot split";
    // Of the two selected points the first decides the place. Points 0 to 4 make the first half
    // and 4 to 9 the second, so 10 points become 5 + 6 with point 4 in both.
    selectPoints(cmd, {4, 6});
    command(2037);

    ASSERT_EQ(stitchCount(), 4);
    // The target was the second of three objects, so its halves take places 1 and 2 and the last
    // object moves to 3.
    CStitch* a = stitchAt(1);
    CStitch* b = stitchAt(2);
    ASSERT_EQ(a->CPly::GetKnotCount(), 5);
    ASSERT_EQ(b->CPly::GetKnotCount(), 6);
    EXPECT_EQ(a->GetKnotArray()[4].x, before[4].x);
    EXPECT_EQ(b->GetKnotArray()[0].x, before[4].x) << "both hold the old point 4";
    EXPECT_EQ(b->GetKnotArray()[5].x, before[9].x);
    for (CStitch* half : {a, b}) {
        EXPECT_EQ(half->GetFamily(), STI_FAMILY_MANUAL);
        EXPECT_EQ(half->GetType(), STI_MANUAL_NORMAL);
        EXPECT_EQ(half->GetColor(), 5u);
        EXPECT_EQ(half->CElement::GetAttachedList(), nullptr);
        for (int i = 0; i < half->CPly::GetKnotCount(); i++)
            EXPECT_TRUE(half->GetAttribute(i) & kSplitMark) << i;
    }
    EXPECT_EQ(a->Entry().GetPoint().x, before[0].x);
    EXPECT_EQ(b->Exit().GetPoint().x, before[9].x);
    EXPECT_EQ(outline->CElement::GetAttachedList(), nullptr) << "the outline leads nowhere now";
    // The editor goes on with the second half, with no current point.
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(cmd->m_pTarget, b);
    EXPECT_EQ(cmd->m_nCurrent, -1);
    EXPECT_EQ(undoSteps(), steps + 1);

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 3);
    EXPECT_EQ(stitchAt(1)->CPly::GetKnotCount(), 10);
}

TEST_F(StitchPointEdits, SplitIsRefusedInInsertModeAndForShortObjects)
{
    CStitch* t = addLine(10);
    CCmdStiEditPts* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    selectPoints(cmd, {0});
    // The direct call shows the result code, which a command message would not pass back. Point 0
    // is refused because nothing lies before it.
    EXPECT_EQ(cmd->SplitAtSelectedPoint(), -1);
    selectPoints(cmd, {4});
    EXPECT_TRUE(cmd->CanSplit(t));
    // The same point 4 that was just accepted is refused while the field is set, so insert mode
    // alone is the reason.
    cmd->m_nInsertMode = 1;
    EXPECT_EQ(cmd->SplitAtSelectedPoint(), -1);
    cmd->m_nInsertMode = 0;
    EXPECT_FALSE(cmd->CanSplit(NULL));
    // The command is removed before the next launch, and cmd must not be used again until it has
    // been assigned anew.
    view->DeleteCommands(7);

    CStitch* two = addLine(2, 40);
    doc->DeselectAllStitches();
    two->SetSelected(TRUE);
    cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // With two points, one is the first and the other the last, so no inner point is left to split
    // at.
    selectPoints(cmd, {1});
    EXPECT_EQ(cmd->SplitAtSelectedPoint(), -1);
    EXPECT_EQ(stitchCount(), 2);
}
