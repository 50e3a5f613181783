// The selection's handle commands driven through the view as the user does: hovering over the
// handle positions the view recorded when it drew the selection, pressing, dragging and releasing.
// Scaling by edges and corners (mirroring past the centre, turned ellipses becoming polygons), the
// move with the axis lock, refusals at the design frame and for broken fill regions, the keyboard
// nudge, rotate mode with its pivot and the rotation by a typed angle; each change one undo step.
#include "Zuvo/docview/cmdhandles.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/element_knots.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/tests/command_fixture.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "platform/tests/modal_answer.h"
#include "stitches/fill.h"
#include "stitches/line.h"
#include "stitches/stitchclasses.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
const double kPi = 3.14159265358979;

// Changes the calling thread's key table, which GetKeyState reads; the high bit 0x80 means held
// down. The table is read first so the other keys keep their state. The change outlasts the call,
// so a key held here has to be released again.
void holdKey(int key, bool down)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

// Turns counter-clockwise for positive angles, with y pointing up. For example (60, 50) about (50,
// 40) by a quarter turn has the offset (10, 10), which becomes (-10, 10), so the result is (40,
// 50).
CPointD turned(CPointD p, CPointD centre, double radians)
{
    double c = std::cos(radians), s = std::sin(radians);
    CPointD d = p - centre;
    return CPointD(centre.x + c * d.x - s * d.y, centre.y + s * d.x + c * d.y);
}

// A plain copy of a bounding box, which stays valid after the element it came from has been
// replaced or deleted. Its sides are in order, so width and height are not negative.
struct Box {
    double left, bottom, right, top;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
    CPointD centre() const { return CPointD((left + right) / 2, (bottom + top) / 2); }
};

Box boxOf(CElement* e)
{
    // Recomputed first, because a stored box may date from before the knots were changed. The
    // sides are then sorted, as a rectangle may hold them in either order.
    e->ComputeBoundingBox();
    CRectD* r = e->GetBoundingBox();
    return Box{std::min(r->left, r->right), std::min(r->bottom, r->top), std::max(r->left, r->right),
               std::max(r->bottom, r->top)};
}
} // namespace

class HandleCommands : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        // The window is given a fixed size because the drags below are in pixels, and the scale
        // decides how many millimetres those are.
        showAt(400, 400);
        beeps.clear();
        listenToBeeps(recordBeep);
        // The positions below assume the default design of at least 100 x 100 mm.
        ASSERT_GE(frameBox().width(), 100);
        ASSERT_GE(frameBox().height(), 100);
    }
    void TearDown() override
    {
        // A failed assertion can leave a test while Ctrl is still down, and the next test would
        // then see it held.
        holdKey(VK_CONTROL, false);
        DesignInFramesTest::TearDown();
    }

    Box frameBox() { return boxOf((CElement*)doc->GetAuxList()->GetHead()); }
    // A selected outline on the current layer; the view draws the selection with its handles.
    template <class T> T* addSelected(T* e)
    {
        add(e);
        // Drawing is what records the handle positions that drag and click aim at, so a selection
        // that has not been drawn cannot be driven with the mouse.
        render();
        return e;
    }
    CPlygon* addSquare(double x0, double y0, double x1, double y1)
    {
        // The corners run counter-clockwise from (x0, y0), which is therefore the first knot.
        return addSelected(new CPlygon(
            new CPointD[4]{CPointD(x0, y0), CPointD(x1, y0), CPointD(x1, y1), CPointD(x0, y1)}, 4));
    }
    void render() { view->InvalidateDesignRect(NULL); }
    void clearElements()
    {
        // The list may not exist while the document has no elements. The selection is rebuilt
        // after the deletion so that it does not go on referring to deleted elements.
        if (CDudList* elements = doc->GetEleList())
            elements->DeleteAll();
        doc->RebuildSelection();
    }

    // Expected values are computed from the design position of a whole pixel, because clientOf
    // rounds: the way there and back does not return exactly the point put in.
    CPointD designAt(CPoint c) { return view->GetMapping()->DeviceToDesign(c.x, c.y); }
    CPoint clientOf(CPointD p) { return view->GetMapping()->DesignToClient(p); }
    void mouse(UINT message, UINT flags, CPoint at)
    {
        view->SendMessage(message, flags, MAKELPARAM(at.x, at.y));
    }
    // Rests on handle h as recorded, presses there, drags to `to` in two moves and releases.
    void drag(int h, CPoint to)
    {
        // Read once before any message goes out, since redrawing during the drag may record new
        // positions.
        CPoint from = view->GetHandlePoint(h);
        // Hovering without a button is what gives the view its handle command; the press then goes
        // to that command.
        mouse(WM_MOUSEMOVE, 0, from);
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
        // The stop halfway, for example at 115 between 100 and 130, shows that the result depends
        // on where the drag ends and that the moves do not add up.
        mouse(WM_MOUSEMOVE, MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
        mouse(WM_LBUTTONUP, 0, to);
    }
    void click(CPoint at)
    {
        // As in drag, the hover comes first. No move is sent between press and release, which is
        // what tells a click from a drag.
        mouse(WM_MOUSEMOVE, 0, at);
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, at);
        mouse(WM_LBUTTONUP, 0, at);
    }
    // The only element of the design (the copies replace the old ones).
    CElement* onlyElement()
    {
        CDudList* elements = doc->GetEleList();
        // An ASSERT would not compile in a function that returns a value, so a wrong count is
        // reported and the head is returned all the same.
        EXPECT_EQ(elements->GetCount(), 1);
        return (CElement*)elements->GetHead();
    }
    // Null when the view has no handle command or one of another class.
    CCmd4ScaleMove* handleCommand() { return DYNAMIC_DOWNCAST(CCmd4ScaleMove, view->GetHandleCmd()); }
    // One undo step brings back the box, and there is no second one.
    void expectOneUndoStep(Box before)
    {
        // The box must have been taken before the change. The refused second Undo also requires
        // that setting up the test has left no undo step of its own.
        ASSERT_TRUE(doc->Undo());
        Box restored = boxOf(onlyElement());
        EXPECT_NEAR(restored.left, before.left, 1e-9);
        EXPECT_NEAR(restored.top, before.top, 1e-9);
        EXPECT_NEAR(restored.right, before.right, 1e-9);
        EXPECT_NEAR(restored.bottom, before.bottom, 1e-9);
        EXPECT_FALSE(doc->Undo());
    }
    std::string measure() { return std::string((LPCSTR)frame->m_wndStatusBar.GetPaneTextById(16781)); }
    // Enters rotate mode with a click on the move handle.
    CCmd4ScaleMove* enterRotateMode()
    {
        // Handle 4 is the centre one. A persistent command is the tests' sign of rotate mode; the
        // result may be null, so callers check it before use.
        click(view->GetHandlePoint(4));
        CCmd4ScaleMove* cmd = handleCommand();
        EXPECT_TRUE(cmd != NULL && cmd->IsPersistent());
        return cmd;
    }
};

TEST_F(HandleCommands, EachHandleShowsItsCursorAndLeavingGivesTheCursorBack)
{
    addSquare(20, 20, 60, 50);
    HCURSOR arrow = view->GetViewCursor();
    // Handles are numbered row by row from the lower left, with 4 in the middle. Opposite handles
    // pull along the same line and share a cursor, as 0 and 8 do, so the table reads the same from
    // both ends.
    const int cursors[9] = {503, 505, 502, 504, 506, 504, 502, 505, 503};
    // The point (5, 5) lies well away from the square and its handles, which start at 20.
    CPoint away = clientOf(CPointD(5, 5));
    for (int h = 0; h < 9; h++) {
        SCOPED_TRACE(h);
        mouse(WM_MOUSEMOVE, 0, view->GetHandlePoint(h));
        ASSERT_NE(handleCommand(), nullptr);
        EXPECT_EQ(handleCommand()->handle, h);
        HCURSOR expected = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(cursors[h]));
        ASSERT_NE(expected, nullptr) << "the resource library has the cursor";
        // Handles can be compared because loading the same cursor resource again returns the same
        // shared handle.
        EXPECT_EQ(view->GetViewCursor(), expected);
        mouse(WM_MOUSEMOVE, 0, away);
        EXPECT_EQ(view->GetHandleCmd(), nullptr);
        EXPECT_EQ(view->GetViewCursor(), arrow);
    }
    // Cursor 507 belongs to none of the nine handles hovered here, so its presence in the
    // resources is checked by itself.
    EXPECT_NE(LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(507)), nullptr);
}

TEST_F(HandleCommands, EdgesScaleOneDimensionAndCornersKeepTheAspectRatio)
{
    struct Case {
        int handle;
        int dx, dy; // pixels
        bool corner;
    };
    // Pixel y points down, so a negative dy drags up. The edge rows for handles 3 and 7 also stray
    // across their direction, by 7 and 5 pixels, which must have no effect.
    const Case cases[] = {
        {5, 30, 0, false},  {3, -25, 7, false}, {7, 5, -20, false}, {1, 0, 15, false}, // 1 inward
        {8, 20, -20, true}, {0, -12, 12, true}, {2, 40, 10, true},  {6, -10, -30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        clearElements();
        CPlygon* square = addSquare(30, 30, 70, 60);
        Box before = boxOf(square);
        CPoint from = view->GetHandlePoint(c.handle);
        CPoint to(from.x + c.dx, from.y + c.dy);
        // The drag is converted back from whole pixels, so the expected sizes contain no rounding
        // error.
        CPointD d = designAt(to) - designAt(from);
        drag(c.handle, to);
        Box after = boxOf(onlyElement());
        EXPECT_NEAR(after.centre().x, before.centre().x, 1e-6) << "both opposite sides move";
        EXPECT_NEAR(after.centre().y, before.centre().y, 1e-6);
        if (!c.corner) {
            bool horizontal = c.handle == 3 || c.handle == 5;
            // The outward part of the drag is made positive for whichever side is pulled. The
            // centre stays put, so the size changes by twice that: the square is 40 wide, and
            // pulling handle 5 out by 3 gives 46.
            double grow = horizontal ? (c.handle == 5 ? d.x : -d.x) : (c.handle == 7 ? d.y : -d.y);
            EXPECT_NEAR(horizontal ? after.width() : after.height(),
                        (horizontal ? before.width() : before.height()) + 2 * grow, 1e-6);
            EXPECT_NEAR(horizontal ? after.height() : after.width(),
                        horizontal ? before.height() : before.width(), 1e-9);
        } else {
            EXPECT_NEAR(after.width() / after.height(), before.width() / before.height(), 1e-9);
            // The side that grew less (relative to the box) sets the size.
            double gx = (c.handle == 2 || c.handle == 8) ? d.x : -d.x;
            double gy = (c.handle == 6 || c.handle == 8) ? d.y : -d.y;
            double w = before.width() + gx, h = before.height() + gy;
            // The square's ratio is 30 / 40 = 0.75. With gx = 4 and gy = 1 the pulled sides are 44
            // and 31, a ratio of about 0.70, so the height decides: it becomes 32 and the width
            // follows to about 42.67. Counting the growth once here and twice in the result does
            // not alter which side decides.
            double r = before.height() / before.width();
            if (h / w <= r) {
                EXPECT_NEAR(after.height(), before.height() + 2 * gy, 1e-6);
            } else {
                EXPECT_NEAR(after.width(), before.width() + 2 * gx, 1e-6);
            }
        }
        // The copy that replaced the square has to take over its selection, or the user could not
        // go on working with it.
        EXPECT_TRUE(onlyElement()->IsSelected());
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        expectOneUndoStep(before);
    }
}

TEST_F(HandleCommands, DraggingAnEdgeInwardPastTheCentreMirrors)
{
    // A triangle whose first knot is at the left.
    CPly* triangle = addSelected(new CPlygon(CPointD(30, 30), CPointD(70, 30), CPointD(70, 60)));
    Box before = boxOf(triangle);
    // Copied now, because the triangle is replaced by its scaled copy when the button is released.
    CPointD firstBefore = knotsOf(triangle)[0];
    CPoint from = view->GetHandlePoint(5);
    int width = clientOf(CPointD(before.right, 0)).x - clientOf(CPointD(before.left, 0)).x;
    // Anything beyond half the width passes the centre. Three quarters of 40 mm is a dx of about
    // -30, so the factor is (40 - 60) / 40 = -0.5: the first knot goes from 30 to 50 + 0.5 * 20 =
    // 60, and the width becomes 20.
    CPoint to(from.x - width * 3 / 4, from.y);
    double dx = (designAt(to) - designAt(from)).x;
    drag(5, to);
    double factor = (before.width() + 2 * dx) / before.width();
    // Makes sure the drag did pass the centre after rounding to pixels; without that the checks
    // below would say nothing about mirroring.
    ASSERT_LT(factor, 0);
    CElement* mirrored = onlyElement();
    CPointD first = knotsOf(mirrored)[0];
    EXPECT_NEAR(first.x - before.centre().x, factor * (firstBefore.x - before.centre().x), 1e-6);
    EXPECT_GT(first.x, before.centre().x) << "the left knot went to the right";
    EXPECT_NEAR(boxOf(mirrored).width(), -factor * before.width(), 1e-6);
}

TEST_F(HandleCommands, ATurnedEllipseScaledByAnEdgeBecomesAPolygon)
{
    struct Case {
        double angle;
        int handle;
        bool polygon;
    };
    // An edge stretches one design direction. At 0.5 radians the ellipse's own axes do not lie
    // along it, and a polygon results. At 0 or a quarter turn they do, and a corner scales both
    // directions alike, so the ellipse remains. The value 1.5707963 falls slightly short of a
    // quarter turn, so the comparison must allow some tolerance.
    const Case cases[] = {
        {0.5, 5, true},
        {0.0, 5, false},
        {1.5707963, 7, false},
        {0.5, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        SCOPED_TRACE(c.handle);
        clearElements();
        CEllipse* ellipse = new CEllipse(CPointD(35, 30), CPointD(65, 50));
        ellipse->SetAngle(c.angle);
        // The clone keeps the size from before, as the ellipse itself is replaced by the scaling.
        // It belongs to no document and is deleted at the end of the case.
        CElement* ellipseBefore = ellipse->Clone(NULL);
        addSelected(ellipse);
        CPoint from = view->GetHandlePoint(c.handle);
        // Right and up is outwards for handles 5, 7 and 8, so one drag serves all the cases.
        drag(c.handle, CPoint(from.x + 15, from.y - 15));
        CElement* result = onlyElement();
        EXPECT_EQ(result->IsKindOf(RUNTIME_CLASS(CEllipse)), !c.polygon);
        EXPECT_FALSE(c.polygon && (result->GetKind() & ELEKIND_FROM_SHAPE) != 0) << "a plain polygon";
        // Width and height are added because the handle decides which of them grows.
        EXPECT_GT(boxOf(result).width() + boxOf(result).height(),
                  boxOf(ellipseBefore).width() + boxOf(ellipseBefore).height())
            << "it was scaled";
        delete ellipseBefore;
    }
}

TEST_F(HandleCommands, TheCentreHandleMovesTheSelectionAlongTheAxisLock)
{
    struct Case {
        UINT lock;
        bool xFollows, yFollows;
    };
    // Command 2490 leaves both directions free, 2491 holds x and 2492 holds y, as the two flags
    // say.
    const Case cases[] = {{2490, true, true}, {2491, false, true}, {2492, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        clearElements();
        CPlygon* square = addSquare(30, 30, 50, 45);
        Box before = boxOf(square);
        view->OnAxisLock(c.lock);
        CPoint from = view->GetHandlePoint(4), to(from.x + 40, from.y - 25);
        mouse(WM_MOUSEMOVE, 0, from);
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
        mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
        EXPECT_EQ(view->GetFeedbackList()->GetCount(), 1) << "the copies are shown while dragging";
        mouse(WM_LBUTTONUP, 0, to);
        // The move puts the selection's centre on the pointer instead of adding the distance
        // dragged, so the expected centre is the target itself, apart from a direction that is
        // held.
        CPointD target = designAt(to);
        Box after = boxOf(onlyElement());
        EXPECT_NEAR(after.centre().x, c.xFollows ? target.x : before.centre().x, 1e-6);
        EXPECT_NEAR(after.centre().y, c.yFollows ? target.y : before.centre().y, 1e-6);
        EXPECT_NEAR(after.width(), before.width(), 1e-9);
        expectOneUndoStep(before);
    }
    // The last case leaves y held, so the lock is lifted again.
    view->OnAxisLock(2490);
}

TEST_F(HandleCommands, AResultCrossingTheFrameIsRefused)
{
    CPlygon* square = addSquare(30, 30, 50, 45);
    Box before = boxOf(square);
    Box frameRect = frameBox();
    struct Case {
        int handle;
        CPointD to;
    };
    // Moving the centre to 2 mm from the frame's corner puts the left side of the 20 mm wide
    // square 8 mm outside. Scaling pulls the right side 5 mm past the frame.
    const Case cases[] = {
        {4, CPointD(frameRect.left + 2, frameRect.bottom + 2)}, // the move
        {5, CPointD(frameRect.right + 5, 37)},                  // the scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        beeps.clear();
        drag(c.handle, clientOf(c.to));
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(status(), stringOf(16691));
        // The same pointer, not just an equal box: a refused change must not even swap in a copy.
        EXPECT_EQ(onlyElement(), square) << "nothing replaced";
        EXPECT_NEAR(boxOf(square).left, before.left, 1e-12);
        EXPECT_NEAR(boxOf(square).right, before.right, 1e-12);
        EXPECT_FALSE(doc->Undo()) << "no undo step";
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    }
}

TEST_F(HandleCommands, MovingOutlinesOfAFill)
{
    stitchesRegisterClasses();
    CPlygon* outer = addSquare(20, 20, 60, 60);
    CPlygon* hole = addSquare(35, 35, 45, 45);
    CStitch_Fill_Fill* fill = addStitch<CStitch_Fill_Fill>({outer, hole}, CPointD(20, 20), CPointD(60, 60));
    ASSERT_NE(fill, nullptr);

    // The hole alone moved out of the outer outline breaks the region: a simple beep.
    outer->SetSelected(FALSE);
    doc->RebuildSelection();
    render();
    CPoint from = view->GetHandlePoint(4);
    // The hole would cover 70 to 80, fully outside the outer outline's 20 to 60 but still inside
    // the frame. The refusal is therefore due to the fill region, and it has a different beep from
    // the one at the frame.
    drag(4, clientOf(CPointD(75, 75)));
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
    EXPECT_EQ(doc->GetEleList()->GetTail(), hole) << "nothing replaced";
    EXPECT_FALSE(doc->Undo());

    // Both moved: the fill keeps its points, moved along, and takes the copies as sources.
    beeps.clear();
    outer->SetSelected(TRUE);
    doc->RebuildSelection();
    render();
    // Taken before the drag: the fill object itself stays and has its points moved in place,
    // unlike its outlines, which are replaced.
    CPointD firstBefore = fill->GetKnot(0);
    from = view->GetHandlePoint(4);
    CPoint to(from.x + 20, from.y);
    CPointD centre = boxOf(doc->GetSelection()).centre();
    drag(4, to);
    EXPECT_TRUE(beeps.empty());
    // Measured from the selection's centre and not from the handle's pixel, since the move sets
    // the centre on the pointer.
    double dx = designAt(to).x - centre.x;
    EXPECT_NEAR(fill->GetKnot(0).x, firstBefore.x + dx, 1e-6);
    // The qualified call takes the base class's version even if the fill class overrides it.
    CDudList* now = fill->CElement::GetAttachedList();
    ASSERT_NE(now, nullptr);
    ASSERT_EQ(now->GetCount(), 2);
    for (POSITION pos = now->GetHeadPosition(); pos != NULL;) {
        CObject* source = now->GetNext(pos);
        EXPECT_NE(source, outer);
        EXPECT_NE(source, hole);
        // The sources must be the very copies that now stand in the document, otherwise the fill
        // would depend on outlines the design no longer has.
        EXPECT_NE(doc->GetEleList()->FindPos(source), nullptr) << "a source in the element list";
    }
    EXPECT_TRUE(doc->Undo());
}

TEST_F(HandleCommands, CtrlAndAnArrowNudgeBySteps)
{
    CPlygon* square = addSquare(30, 30, 70, 50);
    Box before = boxOf(square);
    // The arrow key starts a nudge with Ctrl held, and the view reads that from the key table
    // rather than from the message.
    holdKey(VK_CONTROL, true);
    view->SendMessage(WM_KEYDOWN, VK_UP, 1);
    ASSERT_NE(handleCommand(), nullptr);
    EXPECT_EQ(view->GetKeyDragState(), 2);
    // Three more key downs stand for the automatic repeat, which makes four steps with the first
    // one.
    for (int i = 0; i < 3; i++)
        view->SendMessage(WM_KEYDOWN, VK_UP, 1);
    // Letting go of the arrow ends the nudge and makes the change, after which the view drops the
    // handle command.
    view->SendMessage(WM_KEYUP, VK_UP, 1);
    holdKey(VK_CONTROL, false);
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    double step = before.height() / 160;
    // Step n adds the basic step times the square root of n. Here the basic step is 20 / 160 =
    // 0.125 mm, and the four together give 0.125 * 6.146, about 0.768 mm.
    double expected = step * (1 + std::sqrt(2.0) + std::sqrt(3.0) + std::sqrt(4.0));
    Box after = boxOf(onlyElement());
    EXPECT_NEAR(after.bottom, before.bottom + expected, 1e-9);
    EXPECT_NEAR(after.left, before.left, 1e-12);
    expectOneUndoStep(before);

    // Escape drops a running nudge: nothing moves.
    render();
    Box start = boxOf(onlyElement());
    holdKey(VK_CONTROL, true);
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    ASSERT_EQ(view->GetKeyDragState(), 2);
    // A second step makes sure there is an offset for Escape to discard.
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    holdKey(VK_CONTROL, false);
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(view->GetKeyDragState(), 0);
    EXPECT_NEAR(boxOf(onlyElement()).bottom, start.bottom, 1e-12);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_FALSE(doc->Undo());
}

TEST_F(HandleCommands, NudgeStepsAreLimitedAndTinyOrOutsideMovesChangeNothing)
{
    Box frameRect = frameBox();
    // A long repeat moves at most 10 mm: the 2500th step would be 50 steps of 0.25 mm.
    addSquare(frameRect.left + 30, 30, frameRect.left + 70, 50);
    // The command is set directly, without keys, so that the test can reach into its count and
    // offset.
    CCmd4ScaleMove* cmd = new CCmd4ScaleMove(view, 4);
    view->SetHandleCmd(cmd);
    ASSERT_EQ(cmd->StartNudge(0), 1);
    // Direction 0 goes left. A sideways nudge takes its basic step from the width: 40 / 160 = 0.25
    // mm.
    EXPECT_NEAR(cmd->lowOffset.x, -0.25, 1e-12);
    // Skips ahead so that the next repeat is number 2500, whose square root is 50; unlimited it
    // would add 12.5 mm.
    cmd->nudgeCount = 2499;
    EXPECT_EQ(cmd->RepeatNudge(), 1);
    // The limit applies to the single step and not to the total: 0.25 from the start plus 10 gives
    // 10.25, which brings the left side from 30 to 19.75.
    EXPECT_NEAR(cmd->lowOffset.x, -10.25, 1e-12);
    EXPECT_EQ(cmd->EndNudge(), 1);
    EXPECT_NEAR(boxOf(onlyElement()).left, frameRect.left + 19.75, 1e-9);
    view->DeleteCommands(4);

    struct Case {
        const char* name;
        double x0;          // left side of the selection from the frame's
        double nudgeOffset; // set before the end, or 0 to keep the step
    };
    // In the second row the selection touches the frame's left side, so the first step of 20 / 160
    // = 0.125 mm to the left already leaves it.
    const Case cases[] = {{"net offset below 0.005 mm", 30, 0.004}, {"outside the frame", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses up the undo steps left by the earlier nudge; one left over would make the check for
        // no undo step fail.
        while (doc->Undo()) {
        }
        clearElements();
        CPlygon* s = addSquare(frameRect.left + c.x0, 30, frameRect.left + c.x0 + 20, 40);
        Box before = boxOf(s);
        beeps.clear();
        cmd = new CCmd4ScaleMove(view, 4);
        view->SetHandleCmd(cmd);
        ASSERT_EQ(cmd->StartNudge(0), 1);
        if (c.nudgeOffset != 0)
            cmd->lowOffset = CPointD(c.nudgeOffset, -c.nudgeOffset);
        // Both cases end without a change and, unlike a drag across the frame, without a beep.
        EXPECT_EQ(cmd->EndNudge(), -1);
        view->DeleteCommands(4);
        EXPECT_EQ(onlyElement(), s);
        EXPECT_NEAR(boxOf(s).left, before.left, 1e-12);
        EXPECT_FALSE(doc->Undo());
        EXPECT_TRUE(beeps.empty());
    }
}

TEST_F(HandleCommands, RotateModeTurnsAboutThePivotShowingDegrees)
{
    CPlygon* square = addSquare(40, 30, 60, 50);
    Box before = boxOf(square);
    std::vector<CPointD> knots = knotsOf(square);
    CCmd4ScaleMove* cmd = enterRotateMode();
    ASSERT_NE(cmd, nullptr);
    // Rotate mode starts with the pivot at the centre of the selection, (50, 40) for this square.
    CPointD pivot = cmd->GetRotatePivot();
    EXPECT_NEAR(pivot.x, 50, 1e-9);
    EXPECT_NEAR(pivot.y, 40, 1e-9);
    EXPECT_EQ(view->GetHandlePoint(4), clientOf(pivot)) << "the view draws the pivot at the move handle";
    EXPECT_EQ(measure(), " angle:0.00");

    // A corner dragged a quarter turn around the pivot.
    CPoint from = view->GetHandlePoint(8);
    // The corner at (60, 50) is taken to about (40, 50), a quarter turn counter-clockwise.
    CPoint to = clientOf(turned(designAt(from), pivot, kPi / 2));
    drag(8, to);
    EXPECT_EQ(view->GetHandleCmd(), cmd) << "rotate mode goes on";
    CVector a = designAt(from) - pivot, b = designAt(to) - pivot;
    // The angle comes from the whole pixels used, so it is close to a quarter turn but not exactly
    // one. The order of the vectors makes a counter-clockwise turn positive.
    double angle = b.AngleTo(a);
    std::vector<CPointD> after = knotsOf(onlyElement());
    ASSERT_EQ(after.size(), knots.size());
    for (size_t i = 0; i < knots.size(); i++) {
        CPointD expected = turned(knots[i], pivot, angle);
        EXPECT_NEAR(after[i].x, expected.x, 1e-6) << i;
        EXPECT_NEAR(after[i].y, expected.y, 1e-6) << i;
    }
    // A quarter turn is about 1.57; this rules out that the knots matched merely because the angle
    // was near zero.
    EXPECT_GT(angle, 1.4);
    EXPECT_EQ(measure(), "") << "cleared after the change";
    // Rotate mode outlives the drag, so its command is removed before undoing.
    view->DeleteCommands(4);
    expectOneUndoStep(before);
}

TEST_F(HandleCommands, TheAngleShowsInDegreesWhileTurning)
{
    addSquare(40, 30, 60, 50);
    CCmd4ScaleMove* cmd = enterRotateMode();
    ASSERT_NE(cmd, nullptr);
    CPointD pivot = cmd->GetRotatePivot();
    CPoint from = view->GetHandlePoint(8);
    CPoint to = clientOf(turned(designAt(from), pivot, kPi / 6));
    mouse(WM_MOUSEMOVE, 0, from);
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
    CVector a = designAt(from) - pivot, b = designAt(to) - pivot;
    CString shown;
    // Near 30 degrees, but worked out from the pixels, because two decimals would show the
    // rounding. It is read with the button still down, since the pane is cleared after the change.
    shown.Format(" angle:%.2f", b.AngleTo(a) * 180 / kPi);
    EXPECT_EQ(measure(), std::string((LPCSTR)shown));
    mouse(WM_LBUTTONUP, 0, to);
}

TEST_F(HandleCommands, ThePivotIsDraggedAndAClickOnItLeavesRotateMode)
{
    addSquare(40, 30, 60, 50);
    CCmd4ScaleMove* cmd = enterRotateMode();
    ASSERT_NE(cmd, nullptr);
    CPointD pivot = cmd->GetRotatePivot();
    CPoint from = view->GetHandlePoint(4), to(from.x + 30, from.y - 12);
    drag(4, to);
    ASSERT_EQ(view->GetHandleCmd(), cmd);
    CPointD moved = cmd->GetRotatePivot();
    // The pivot moves by the distance dragged and is not set on the pointer, so its offset from
    // the handle's pixel is kept.
    CPointD delta = designAt(to) - designAt(from);
    EXPECT_NEAR(moved.x, pivot.x + delta.x, 1e-9);
    EXPECT_NEAR(moved.y, pivot.y + delta.y, 1e-9);
    EXPECT_EQ(view->GetHandlePoint(4), clientOf(moved));
    EXPECT_FALSE(doc->Undo()) << "moving the pivot changes nothing";

    // A click on the pivot away from the centre ends rotate mode and the command.
    click(view->GetHandlePoint(4));
    EXPECT_EQ(view->GetHandleCmd(), nullptr);

    // On the centre the command stays, out of rotate mode.
    cmd = enterRotateMode();
    ASSERT_NE(cmd, nullptr);
    click(view->GetHandlePoint(4));
    EXPECT_EQ(view->GetHandleCmd(), cmd);
    EXPECT_FALSE(cmd->IsPersistent());
    // An x of -1000 is what the pivot reads once rotate mode is off.
    EXPECT_EQ(cmd->GetRotatePivot().x, -1000);
}

TEST_F(HandleCommands, RotateByTurnsAboutThePivotAndHoldsToTheFrame)
{
    CPlygon* square = addSquare(40, 30, 60, 50);
    Box before = boxOf(square);
    std::vector<CPointD> knots = knotsOf(square);
    CCmd4ScaleMove* cmd = new CCmd4ScaleMove(view, 4);
    view->SetHandleCmd(cmd);
    // The command was set directly, without the click that enters rotate mode, so there is no
    // pivot to turn about.
    EXPECT_EQ(cmd->RotateBy(45), -1) << "only in rotate mode";
    view->DeleteCommands(4);

    cmd = enterRotateMode();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->RotateBy(0), -1);
    // A made-up title shows whether the turn refreshes it, as a title that happened to be right
    // already would prove nothing.
    doc->SetTitle("stale");
    EXPECT_EQ(cmd->RotateBy(45), 1);
    EXPECT_NE(std::string((LPCSTR)doc->GetTitle()), "stale") << "the title is brought up to date";
    std::vector<CPointD> after = knotsOf(onlyElement());
    for (size_t i = 0; i < knots.size(); i++) {
        CPointD expected = turned(knots[i], CPointD(50, 40), kPi / 4);
        EXPECT_NEAR(after[i].x, expected.x, 1e-6) << i;
        EXPECT_NEAR(after[i].y, expected.y, 1e-6) << i;
    }
    view->DeleteCommands(4);
    expectOneUndoStep(before);

    // A turn that would leave the frame: a beep, prompt 16691, nothing changed.
    clearElements();
    Box f = frameBox();
    // Nearly fills the frame, so its corners stick out when turned: with a frame 100 mm square,
    // the half diagonal of 98 mm is about 69 mm against the 50 mm available.
    CPlygon* big = addSquare(f.left + 1, f.bottom + 1, f.right - 1, f.top - 1);
    Box bigBefore = boxOf(big);
    cmd = enterRotateMode();
    ASSERT_NE(cmd, nullptr);
    doc->SetTitle("stale");
    beeps.clear();
    EXPECT_EQ(cmd->RotateBy(45), -1);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16691));
    EXPECT_EQ(onlyElement(), big);
    EXPECT_NEAR(boxOf(big).left, bigBefore.left, 1e-12);
    EXPECT_FALSE(doc->Undo());
}

// The rotation angle dialog answered inside its modal loop: `typed` goes into the field and Enter
// accepts it, or Esc cancels when `typed` is null.
int answerAngleDialog(CZuvoView* view, const char* typed)
{
    // Set up before the command is sent, because SendMessage does not return until the dialog has
    // closed.
    ModalAnswer answer(ModalAnswer::withControl(1622), [typed](HWND dialog) {
        HWND field = GetDlgItem(dialog, 1622);
        if (typed != nullptr)
            SetWindowTextA(field, typed);
        // Posted to the field and not sent, so that the key passes through the dialog's message
        // loop, where Enter and Esc are turned into accepting and cancelling.
        PostMessageA(field, WM_KEYDOWN, typed != nullptr ? VK_RETURN : VK_ESCAPE, 0);
    });
    view->SendMessage(WM_COMMAND, ID_ROTATE_BY_ANGLE, 0);
    // Counts the dialogs answered, 0 when the command opened none.
    return answer.answered;
}

TEST_F(HandleCommands, RotateByAngleCommandTurnsByTheTypedAngle)
{
    CPlygon* square = addSquare(40, 30, 60, 50);
    Box before = boxOf(square);
    std::vector<CPointD> knots = knotsOf(square);
    // Outside rotate mode the command asks nothing.
    EXPECT_EQ(answerAngleDialog(view, "30"), 0);
    EXPECT_EQ(onlyElement(), square);

    CCmd4ScaleMove* cmd = enterRotateMode();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(answerAngleDialog(view, nullptr), 1);
    EXPECT_EQ(onlyElement(), square) << "Esc turns nothing";
    answerAngleDialog(view, "0");
    EXPECT_EQ(onlyElement(), square) << "0 degrees turns nothing";

    // A full turn drops out: 450 - 360 = 90 degrees.
    EXPECT_EQ(answerAngleDialog(view, "450"), 1); // 90 degrees
    std::vector<CPointD> after = knotsOf(onlyElement());
    ASSERT_EQ(after.size(), knots.size());
    for (size_t i = 0; i < knots.size(); i++) {
        CPointD expected = turned(knots[i], CPointD(50, 40), kPi / 2);
        EXPECT_NEAR(after[i].x, expected.x, 1e-6) << i;
        EXPECT_NEAR(after[i].y, expected.y, 1e-6) << i;
    }
    view->DeleteCommands(4);
    expectOneUndoStep(before);
}

TEST_F(HandleCommands, AClickOnACornerAfterATurnTurnsNothingMore)
{
    CPlygon* square = addSquare(40, 30, 60, 50);
    // A stitch object with three points inside the square, so the pivot stays at (50, 40). It is
    // turned in place and keeps its pointer, while the square is replaced by a copy, so a repeated
    // turn would show in its knots.
    CStitch* loose = makeStitch({45, 35, 55, 35, 55, 45}, doc->GetCurrentLayer());
    loose->SetSelectable(TRUE);
    loose->SetSelected(TRUE);
    doc->AddStitchObject(loose);
    render();
    CCmd4ScaleMove* cmd = enterRotateMode();
    ASSERT_NE(cmd, nullptr);
    CPoint from = view->GetHandlePoint(8);
    drag(8, clientOf(turned(designAt(from), cmd->GetRotatePivot(), kPi / 2)));
    std::vector<CPointD> turnedOnce = knotsOf(loose);
    // The first point (45, 35) goes to about (55, 35), far more than the 1 mm asked for; this
    // shows that the turn reached the stitch object before the click is tried.
    ASSERT_GT(std::fabs(turnedOnce[0].x - 45), 1) << "the stitch object turned with the square";
    Box squareBox = boxOf(onlyElement());

    // Press and release without a move must not apply the angle of the previous drag again.
    click(view->GetHandlePoint(8));
    std::vector<CPointD> now = knotsOf(loose);
    for (size_t i = 0; i < now.size(); i++) {
        EXPECT_NEAR(now[i].x, turnedOnce[i].x, 1e-9) << i;
        EXPECT_NEAR(now[i].y, turnedOnce[i].y, 1e-9) << i;
    }
    EXPECT_NEAR(boxOf(onlyElement()).left, squareBox.left, 1e-9);
    (void)square;
}

// A selected stitch object whose outline is not in the element list: the moved copy of the
// outline joins the list instead of leaving the stitch object a deleted source.
TEST_F(HandleCommands, ACopyThatStitchObjectsUseIsKept)
{
    stitchesRegisterClasses();
    CPly* outline = new CPly(CPointD(30, 30), CPointD(50, 30), CPointD(50, 40));
    outline->SetLayer(doc->GetCurrentLayer());
    outline->ComputeBoundingBox();
    // The outline is handed to the stitch object but is not added to the document, so the
    // document's element list does not hold it.
    CStitch_Line_Walk* line = addStitch<CStitch_Line_Walk>({outline}, CPointD(30, 30), CPointD(50, 40), true);
    ASSERT_NE(line, nullptr);

    CCmd4ScaleMove* cmd = new CCmd4ScaleMove(view, 4);
    view->SetHandleCmd(cmd);
    // Direction 1 goes right, so the offset read next is positive.
    ASSERT_EQ(cmd->StartNudge(1), 1);
    // Kept in a local because the command is deleted before the value is needed.
    double step = cmd->lowOffset.x;
    EXPECT_EQ(cmd->EndNudge(), 1);
    view->DeleteCommands(4);
    CDudList* now = line->CElement::GetAttachedList();
    ASSERT_NE(now, nullptr);
    ASSERT_EQ(now->GetCount(), 1);
    CElement* source = (CElement*)now->GetHead();
    EXPECT_NE(source, outline);
    ASSERT_NE(doc->GetEleList(), nullptr);
    // The copy has a stitch object depending on it, so it must have a place in the document even
    // though the original had none.
    EXPECT_NE(doc->GetEleList()->FindPos(source), nullptr);
    EXPECT_NEAR(boxOf(source).left, 30 + step, 1e-9);
    // The original never joined the document, so the test deletes it, and does so after the stitch
    // object has changed over to the copy.
    delete outline;
}
