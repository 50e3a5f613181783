// The motif editor's commands driven by calling their operations with design points and mouse
// flags, on a motif document of their own; what they leave in the document is read back (elements,
// knots and marks, selection, centre, handle flags, undo steps) with the messages they send to a
// window that records them. The design window's own tests route real mouse messages to them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Zuvo/services/undoring.h"
#include "editors/motif/moteditcmd.h"
#include "editors/motif/moteditcmdsti.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/tests/windowclass_fixture.h"
#include "elements/dudlist.h"
#include "ornaments/motifcurrent.h"
#include "platform/mfc/menu.h"

namespace
{
const int kLeft = MK_LBUTTON;
const double kEps = 1e-6;
// At this zoom the drag threshold is about 0.26 mm and the pick radius about 0.2 mm.
const double kZoom = 4.0;

// A window that records the messages the commands send it.
struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Shared by the whole program, so SetUp empties it before each test, and a test that checks
// several commands in a loop empties it again for each one.
std::vector<Sent> g_sent;

// Notes the editor's own message range and still passes everything to the default procedure, which
// window creation relies on: a WM_NCCREATE answered with 0 would make CreateWindow fail.
LRESULT CALLBACK recordingProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= kMotMsgPreview && message <= kMotMsgCursor)
        g_sent.push_back({message, wParam, lParam});
    return DefWindowProcA(wnd, message, wParam, lParam);
}

HWND recordingWindow()
{
    // A popup without WS_VISIBLE, so nothing appears on the screen. The test stores the handle in
    // host, and TearDown destroys it.
    return CreateWindowA(testWindowClass("MotEditCmdTestHost", recordingProc), "", WS_POPUP, 0, 0, 100, 100,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Without a ring the result is -1, so a test that expects 0 steps also requires that the document
// has a ring.
int undoSteps(const MotifDoc& doc)
{
    return doc.m_pUndo ? doc.m_pUndo->count : -1;
}

// Builds the polyline knot by knot so that its marks grow with it, all 0. The document owns the
// element after AddElement; the pointer returned is a plain reference that a committed transform
// can leave behind. The selection is rebuilt from the flags, so polylines selected earlier stay
// selected.
CMotPly* addPly(MotifDoc& doc, std::vector<CPointD> knots, bool selected = true, UINT colour = 3)
{
    CMotPly* p = new CMotPly;
    for (CPointD& k : knots)
        p->AppendKnot(&k);
    p->SetColor(colour);
    doc.AddElement(p);
    p->SetSelected(selected ? TRUE : FALSE);
    doc.RebuildSelection(1);
    return p;
}

// The cast is unchecked and holds because the tests put nothing but CMotPly elements in their
// documents. Tests fetch elements again by index after a transform, since a copy then stands in
// the source's place.
CMotPly* plyAt(const MotifDoc& doc, int i)
{
    return static_cast<CMotPly*>(doc.m_pElements->GetAtIndex(i));
}

// Copies the marks, so the result can be compared by value and does not change when the polyline
// is edited later.
std::vector<int> marksOf(CMotPly* p)
{
    return std::vector<int>(p->GetMarks(), p->GetMarks() + p->GetKnotCount());
}

// Writes straight into the polyline's own array. The list must not be longer than the knot count;
// a shorter one leaves the remaining marks unchanged.
void setMarks(CMotPly* p, std::vector<int> marks)
{
    for (size_t i = 0; i < marks.size(); ++i)
        p->GetMarks()[i] = marks[i];
}

void expectPoint(CPointD expected, CPointD actual, const char* what = "")
{
    EXPECT_NEAR(expected.x, actual.x, kEps) << what;
    EXPECT_NEAR(expected.y, actual.y, kEps) << what;
}

CRectD boundsOf(CDudList* list)
{
    return GetListBounds(list);
}

// A press, a drag to `to` and a release there.
template <typename Cmd> void drag(Cmd& cmd, CPointD from, CPointD to)
{
    // The release carries no button flag, as in a real WM_LBUTTONUP, where the button is already
    // up. The single move jumps straight to the end point, so results cannot depend on points in
    // between.
    cmd.OnLButtonDown(kLeft, from);
    cmd.OnMouseMove(kLeft, to);
    cmd.OnLButtonUp(0, to);
}

// Gives each test its own 40 x 40 mm document. The host window stays null unless a test creates
// one, so most commands here run with no window to send messages to.
class MotEditCmdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc = std::make_unique<MotifDoc>();
        doc->m_dZoom = kZoom;
        doc->m_dWidth = 40.0;
        doc->m_dHeight = 40.0;
        g_sent.clear();
    }
    void TearDown() override
    {
        doc.reset();
        if (host)
            DestroyWindow(host);
    }
    // A 10 x 10 mm square polyline at (10, 10), selected.
    CMotPly* square() { return addPly(*doc, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}); }
    std::unique_ptr<MotifDoc> doc;
    HWND host = nullptr;
};
} // namespace

// ---- What every command shares ----

TEST_F(MotEditCmdTest, FreshCommandConsumesMovesAndReleasesUntilThePress)
{
    square();
    CMotEditCmd cmd(0, nullptr, doc.get());
    CPointD p(1, 1);
    // A result of 0 means the command has dealt with the event; 1 leaves it to whoever comes next.
    EXPECT_EQ(0, cmd.OnMouseMove(0, p));
    EXPECT_EQ(0, cmd.OnLButtonUp(0, p));
    EXPECT_EQ(0, cmd.OnLButtonDblClk(0, p));
    EXPECT_EQ(1, cmd.OnRButtonDown(0, p));
    EXPECT_EQ(1, cmd.OnKeyDown(VK_LEFT, 1, 0));
    // The first press ends the idle state. From then on the same move and release that were
    // swallowed above are passed on.
    EXPECT_EQ(1, cmd.OnLButtonDown(kLeft, p));
    EXPECT_EQ(0, cmd.m_bIdle);
    EXPECT_EQ(1, cmd.OnMouseMove(kLeft, p));
    EXPECT_EQ(1, cmd.OnLButtonUp(0, p));
}

TEST_F(MotEditCmdTest, TransformCommandsShowTheirHandleCursorAndRefuseWithoutSelection)
{
    host = recordingWindow();
    const struct {
        int mode, cursor;
    } cases[] = {{105, 506}, {106, 32515}, {107, 503}, {109, 502}, {108, 507}, {115, 504}, {121, 505}};
    for (const auto& c : cases) {
        // Emptied for each case, so entry 0 below is the first message of the command built next,
        // sent from its constructor.
        g_sent.clear();
        CMotEditCmd2ScaleMove cmd(c.mode, host, doc.get());
        ASSERT_FALSE(g_sent.empty()) << c.mode;
        EXPECT_EQ(kMotMsgCursor, g_sent[0].message);
        EXPECT_EQ((WPARAM)c.cursor, g_sent[0].wParam) << c.mode;
        CPointD p(15, 15);
        // The press is consumed although nothing is selected, but it makes no preview copies, and
        // the move after it has nothing to drag.
        EXPECT_EQ(0, cmd.OnLButtonDown(kLeft, p)) << "no selection";
        EXPECT_EQ(0, cmd.OnMouseMove(kLeft, p));
        EXPECT_EQ(nullptr, doc->m_pStitches);
    }
}

// ---- Rotate and its centre ----

TEST_F(MotEditCmdTest, ClickOnCentreHandlesTogglesWithoutTouchingTheElements)
{
    square();
    // The move handle of the scale handles switches to the rotate handles...
    CMotEditCmd2ScaleMove move(105, nullptr, doc.get());
    // The release point is about 0.11 mm from the press, inside the drag threshold of 0.26 mm, so
    // the pair counts as a click and not as a small move.
    CPointD c(15, 15), nearby(15.1, 15.05);
    move.OnLButtonDown(kLeft, c);
    // The press already makes the preview copies, before it is known whether a drag will follow;
    // the click has to remove them again.
    ASSERT_NE(nullptr, doc->m_pStitches);
    move.OnLButtonUp(0, nearby);
    EXPECT_EQ(1, doc->m_bRotateHandles);
    EXPECT_EQ(nullptr, doc->m_pStitches);
    // ...and a click on the rotation centre, moved away, switches back and recentres it.
    doc->m_SelCenter = CPointD(30, 30);
    CMotEditCmd2Rotate rotate(106, nullptr, doc.get());
    CPointD at(30, 30);
    rotate.OnLButtonDown(kLeft, at);
    // Unlike the move handle, a press on the rotation centre makes no previews, since a drag from
    // there moves no elements.
    EXPECT_EQ(nullptr, doc->m_pStitches);
    rotate.OnLButtonUp(0, at);
    EXPECT_EQ(0, doc->m_bRotateHandles);
    // The centre placed at (30, 30) is dropped for the middle of the selection's box, 10 to 20 in
    // both directions.
    expectPoint(CPointD(15, 15), doc->m_SelCenter);
    EXPECT_EQ(0, undoSteps(*doc));
    expectPoint(CPointD(10, 10), plyAt(*doc, 0)->GetKnot(0));
}

TEST_F(MotEditCmdTest, DraggingTheRotationCentreMovesOnlyTheCentre)
{
    square();
    doc->m_bRotateHandles = 1;
    // Slightly off the press point on purpose: the test can then tell a centre moved by the drag
    // distance from one that jumps to the pointer.
    doc->m_SelCenter = CPointD(15.2, 14.9);
    CMotEditCmd2Rotate rotate(106, nullptr, doc.get());
    CPointD press(15, 15), to(18, 11);
    rotate.OnLButtonDown(kLeft, press);
    EXPECT_EQ(0, rotate.OnMouseMove(kLeft, to));
    // The drag is (3, -4), so (15.2, 14.9) becomes (18.2, 10.9) and keeps its offset from the
    // pointer. The centre moves during the drag and not just on release.
    expectPoint(CPointD(18.2, 10.9), doc->m_SelCenter);
    rotate.OnLButtonUp(0, to);
    expectPoint(CPointD(18.2, 10.9), doc->m_SelCenter);
    EXPECT_EQ(0, undoSteps(*doc));
    EXPECT_EQ(nullptr, doc->m_pStitches);
    expectPoint(CPointD(20, 20), plyAt(*doc, 0)->GetKnot(2));
    EXPECT_EQ(1, doc->m_bRotateHandles);
}

TEST_F(MotEditCmdTest, RotationTurnsAboutTheCentreAndKeepsIt)
{
    CMotPly* p = square();
    // One marked knot, to show that the marks reach the copy that replaces this polyline.
    setMarks(p, {0, 1, 0, 0});
    doc->m_bRotateHandles = 1;
    CMotEditCmd2Rotate rotate(112, nullptr, doc.get());
    // From the top-right corner a quarter turn counter-clockwise.
    CPointD press(20, 20), to(10, 20);
    rotate.OnLButtonDown(kLeft, press);
    ASSERT_NE(nullptr, doc->m_pStitches);
    EXPECT_EQ(kMotPreviewColour, static_cast<CElement*>(doc->m_pStitches->GetHead())->GetColor());
    EXPECT_EQ(0, rotate.OnRButtonDown(0, press)); // no popup menu over a rotate handle
    rotate.OnMouseMove(kLeft, to);
    expectPoint(CPointD(10, 10), plyAt(*doc, 0)->GetKnot(0), "the source stays while dragging");
    rotate.OnLButtonUp(0, to);
    EXPECT_EQ(1, undoSteps(*doc));
    EXPECT_EQ(nullptr, doc->m_pStitches);
    CMotPly* turned = plyAt(*doc, 0);
    // Seen from the centre (15, 15), the press is at 45 degrees and the release at 135. The
    // quarter turn takes knot 0 from offset (-5, -5) to (5, -5), which is (20, 10).
    expectPoint(CPointD(20, 10), turned->GetKnot(0));
    expectPoint(CPointD(20, 20), turned->GetKnot(1));
    // The copies wear the preview colour during the drag; the committed one must have the source's
    // colour 3 again.
    EXPECT_EQ(3u, turned->GetColor());
    EXPECT_TRUE(turned->IsSelected());
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), marksOf(turned));
    expectPoint(CPointD(15, 15), doc->m_SelCenter);
    // A rotation keeps a centre the user placed elsewhere.
    doc->m_SelCenter = CPointD(10, 10);
    CMotEditCmd2Rotate again(108, nullptr, doc.get());
    // About (10, 10) this drag goes from 0 to 90 degrees, so knot 0, now at (20, 10), ends at (10,
    // 20).
    drag(again, CPointD(20, 10), CPointD(10, 20));
    expectPoint(CPointD(10, 10), doc->m_SelCenter);
    expectPoint(CPointD(10, 20), plyAt(*doc, 0)->GetKnot(0));
}

// ---- Move and scale ----

TEST_F(MotEditCmdTest, MoveCommitsInOneStepAndRecentres)
{
    square();
    // Added unselected, so it must stay where it is while the square moves. It comes second now
    // and ends up first, once the square's copy has gone to the end.
    addPly(*doc, {{0, 0}, {1, 0}}, false);
    CMotEditCmd2ScaleMove move(105, nullptr, doc.get());
    drag(move, CPointD(15, 15), CPointD(18, 11));
    EXPECT_EQ(1, undoSteps(*doc));
    ASSERT_EQ(2, doc->m_pElements->GetCount());
    // The moved copy takes the source's place at the end of the list, selected, in its colour.
    CMotPly* moved = plyAt(*doc, 1);
    // The drag is (3, -4): (10, 10) goes to (13, 6), and the centre of the selection goes from
    // (15, 15) to (18, 11).
    expectPoint(CPointD(13, 6), moved->GetKnot(0));
    EXPECT_EQ(3u, moved->GetColor());
    EXPECT_EQ(1, doc->m_pSelection->GetCount());
    expectPoint(CPointD(18, 11), doc->m_SelCenter);
    expectPoint(CPointD(0, 0), plyAt(*doc, 0)->GetKnot(0));
}

TEST_F(MotEditCmdTest, HandleGrowthFollowsTheCornerAndSideRules)
{
    // Box 10 x 5 mm (ratio 2).
    const struct {
        // dx and dy are the drag in mm, y upward. gx and gy are the growth on one side of the
        // centre, so the box changes by twice as much. In the first row a 1 mm drag in y allows 1
        // mm of growth there and 2 in x, less than the 4 dragged.
        int mode, keep;
        double dx, dy, gx, gy;
        const char* what;
    } cases[] = {
        {111, 0, 4, 1, 2, 1, "outward farther in x than in y: the y drag rules"},
        {111, 0, 1, 4, 1, 0.5, "outward farther in y: the x drag rules"},
        {107, 0, 2, 2, -4, -2, "both inward: the larger inward part rules"},
        {113, 0, -2, -3, -2, -1, "x inward, y outward: the inward one rules"},
        {109, 0, 30, -30, -10, -5, "inward past the box stops at the full size"},
        {113, 1, -30, 30, -10, -5, "keep proportions changes nothing for corners"},
        {111, 0, 4, 0, 0, 0, "no y drag: the box does not grow"},
        {111, 0, -4, 0, -4, -2, "no y drag, x inward: y follows x"},
        {115, 0, -2, 7, 2, 0, "left side, keep off"},
        {115, 1, -2, 7, 2, 2, "left side, keep on: the height grows as much"},
        {117, 1, 3, 0, 3, 3, "right side, keep on"},
        {119, 1, 5, 1, 1, 1, "top side, keep on"},
        {121, 0, 0, 1, 0, -1, "bottom side"},
        {105, 1, 3, 3, 0, 0, "the move handle scales nothing"},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a call that left its results unwritten would fail.
        double gx = 99, gy = 99;
        motEditHandleGrowth(c.mode, 10, 5, c.dx, c.dy, c.keep, &gx, &gy);
        EXPECT_NEAR(c.gx, gx, kEps) << c.what;
        EXPECT_NEAR(c.gy, gy, kEps) << c.what;
    }
    // A flat selection only widens, whatever keep proportions says.
    double gx = 0, gy = 0;
    // With no height there are no proportions to keep, so the x growth must not carry over into y.
    motEditHandleGrowth(115, 10, 0, -2, 3, 1, &gx, &gy);
    EXPECT_NEAR(2, gx, kEps);
    EXPECT_NEAR(0, gy, kEps);
    // gx still holds 2 from the call before; expecting 0 shows that the axis without extent is
    // written too.
    motEditHandleGrowth(119, 0, 10, 3, 2, 1, &gx, &gy);
    EXPECT_NEAR(0, gx, kEps);
    EXPECT_NEAR(2, gy, kEps);
}

TEST_F(MotEditCmdTest, SideHandlesGrowTheOtherAxisOnlyWithKeepProportions)
{
    for (int keep : {0, 1}) {
        // Each round needs an unscaled square. The command of the round before has already been
        // destroyed at the end of the loop body, so it does not outlive its document.
        doc = std::make_unique<MotifDoc>();
        doc->m_dZoom = kZoom;
        square();
        CMotEditCmd2ScaleMove left(115, nullptr, doc.get());
        left.m_bKeepProportions = keep;
        drag(left, CPointD(10, 15), CPointD(8, 15));
        const CRectD box = boundsOf(doc->m_pSelection);
        // The left side moves out by 2 mm and the right side follows by the same amount, giving 10
        // + 2 * 2 = 14. The centre therefore stays at (15, 15).
        EXPECT_NEAR(14, box.Width(), kEps) << keep;
        EXPECT_NEAR(keep ? 14 : 10, box.Height(), kEps) << keep;
        expectPoint(CPointD(15, 15), doc->m_SelCenter);
    }
}

TEST_F(MotEditCmdTest, ResizeStopsAtTurningOverThroughTheCentre)
{
    square();
    CMotEditCmd2ScaleMove corner(113, nullptr, doc.get());
    // The bottom-right corner dragged far past the top-left one.
    drag(corner, CPointD(20, 10), CPointD(-40, 60));
    CMotPly* p = plyAt(*doc, 0);
    // The drag of (-60, 50) is far more than the box allows, so the growth stops at -10 per side.
    // The width becomes 10 - 2 * 10 = -10, a mirror image through the centre: knots 0 and 2 change
    // places and the box keeps its size.
    expectPoint(CPointD(20, 20), p->GetKnot(0));
    expectPoint(CPointD(10, 10), p->GetKnot(2));
    const CRectD box = boundsOf(doc->m_pSelection);
    EXPECT_NEAR(10, box.Width(), kEps);
    EXPECT_NEAR(10, box.Height(), kEps);
}

TEST_F(MotEditCmdTest, ClickOnAScaleHandleDiscardsTheCopies)
{
    square();
    CMotEditCmd2ScaleMove corner(111, nullptr, doc.get());
    CPointD p(20, 20);
    corner.OnLButtonDown(kLeft, p);
    EXPECT_EQ(0, corner.OnRButtonDown(0, p)); // no menu over previews
    corner.OnLButtonUp(0, p);
    EXPECT_EQ(nullptr, doc->m_pStitches);
    EXPECT_EQ(0, undoSteps(*doc));
    // A click on a corner does not switch to the rotate handles, as a click on the move handle
    // does.
    EXPECT_EQ(0, doc->m_bRotateHandles);
    // With the previews gone the right button is passed on again, so a menu can open.
    EXPECT_EQ(1, corner.OnRButtonDown(0, p));
}

// ---- Knots ----

TEST_F(MotEditCmdTest, KnotDragMovesOnlyTheMarkedKnots)
{
    CMotPly* p = addPly(*doc, {{10, 10}, {20, 10}, {30, 10}});
    setMarks(p, {0, 1, 0});
    CMotEditCmd2MoveKnot knot(101, nullptr, doc.get());
    // The press is 0.05 mm beside the knot, within the pick radius. The knot must move by the drag
    // of (2, 3), to (22, 13), and not jump to the pointer at (22.05, 13).
    CPointD press(20.05, 10), to(22.05, 13);
    EXPECT_EQ(0, knot.OnLButtonDown(kLeft, press));
    ASSERT_NE(nullptr, doc->m_pStitches);
    EXPECT_EQ(0, knot.OnMouseMove(kLeft, to));
    EXPECT_EQ(0, knot.OnLButtonUp(0, to));
    EXPECT_EQ(1, undoSteps(*doc));
    CMotPly* moved = plyAt(*doc, 0);
    expectPoint(CPointD(10, 10), moved->GetKnot(0));
    expectPoint(CPointD(22, 13), moved->GetKnot(1));
    expectPoint(CPointD(30, 10), moved->GetKnot(2));
    EXPECT_EQ((std::vector<int>{0, 1, 0}), marksOf(moved));
    // Knot 1 has been raised to y = 13, so the box now spans 10 to 30 by 10 to 13 and its middle
    // is (20, 11.5).
    expectPoint(CPointD(20, 11.5), doc->m_SelCenter);
}

TEST_F(MotEditCmdTest, PressOnAnUnmarkedKnotGoesToTheTool)
{
    CMotPly* p = addPly(*doc, {{10, 10}, {20, 10}, {30, 10}});
    setMarks(p, {0, 1, 0});
    CMotEditCmd2MoveKnot knot(101, nullptr, doc.get());
    // The first point is on a knot that is not marked, the second on the line between two knots.
    // Both go through the same command object, so the second round also shows that the first left
    // nothing behind.
    for (CPointD press : {CPointD(10, 10), CPointD(15, 10)}) {
        EXPECT_EQ(1, knot.OnLButtonDown(kLeft, press));
        EXPECT_EQ(nullptr, doc->m_pStitches);
        CPointD to(12, 14);
        EXPECT_EQ(1, knot.OnMouseMove(kLeft, to));
        EXPECT_EQ(1, knot.OnLButtonUp(0, to));
    }
    EXPECT_EQ(0, undoSteps(*doc));
    expectPoint(CPointD(10, 10), plyAt(*doc, 0)->GetKnot(0));
}

// ---- Manual stitches ----

TEST_F(MotEditCmdTest, ManualClickDividesIntoStitchesOfTheManualLength)
{
    const struct {
        CPointD to;
        int added;
        const char* what;
    } cases[] = {
        {CPointD(6, 8), 3, "10 mm on a slant"},        {CPointD(-10, 0), 3, "10 mm straight left"},
        {CPointD(0, -10), 3, "10 mm straight down"},   {CPointD(10, 0), 3, "10 mm straight right"},
        {CPointD(0, 3), 0, "3 mm: no stitch between"},
    };
    for (const auto& c : cases) {
        // A fresh document for each case, so that a preview left unfinished by one case cannot
        // reach the next.
        doc = std::make_unique<MotifDoc>();
        doc->m_dZoom = kZoom;
        CMotEditCmd3ManualSti manual(kMotToolManualStitch, nullptr, doc.get());
        CPointD start(0, 0), to = c.to;
        manual.OnLButtonDown(kLeft, start);
        manual.OnLButtonDown(kLeft, to);
        // The second press keeps the preview open: it fixes the clicked point and adds a new end
        // that follows the pointer. A 10 mm click thus gives 3 + 3 = 6 knots.
        CMotPly* line = manual.m_pPreview;
        ASSERT_NE(nullptr, line) << c.what;
        // start, the stitches between, the new fixed point and the moving end
        ASSERT_EQ(c.added + 3, line->GetKnotCount()) << c.what;
        // For (6, 8) the distance is 10, so the first stitch ends at (6 * 0.225, 8 * 0.225) =
        // (1.35, 1.8).
        const double d = std::hypot(to.x, to.y);
        for (int i = 1; i <= c.added; ++i)
            expectPoint(CPointD(to.x * i * 2.25 / d, to.y * i * 2.25 / d), line->GetKnot(i), c.what);
        expectPoint(to, line->GetKnot(c.added + 1), c.what);
        if (c.added == 3) {
            // Three stitches reach 6.75 mm and the last one takes the remaining 3.25. A fourth
            // full stitch would have left one of just 1 mm.
            EXPECT_NEAR(3.25, line->GetKnot(4).DistanceTo(line->GetKnot(3)), kEps) << c.what;
        }
    }
}

TEST_F(MotEditCmdTest, ManualPolylineFinishesInTheFirstPureRed)
{
    addPly(*doc, {{30, 30}, {31, 31}});
    // Entries 2 and 5 are pure red; 1 only nearly.
    doc->m_Palette[3 * 1] = 255;
    // The palette has three bytes per entry. Entry 1 becomes (255, 1, 0) and has to be passed
    // over, although it comes before entry 2.
    doc->m_Palette[3 * 1 + 1] = 1;
    doc->m_Palette[3 * 2] = 255;
    doc->m_Palette[3 * 5] = 255;
    CMotEditCmd3ManualSti manual(kMotToolManualStitch, nullptr, doc.get());
    EXPECT_EQ(nullptr, doc->m_pSelection) << "the tool starts with nothing selected";
    CPointD a(0, 0), b(2, 0), nearby(2.1, 0.1);
    manual.OnLButtonDown(kLeft, a);
    manual.OnLButtonDown(kLeft, b);
    manual.OnLButtonDown(kLeft, nearby); // within the drag threshold of the last point: ignored
    // The two fixed points and the moving end. The third press is about 0.14 mm from the second,
    // so it added nothing.
    ASSERT_EQ(3, manual.m_pPreview->GetKnotCount());
    manual.OnMouseMove(kLeft, nearby);
    // The move takes the last knot along; the two fixed ones before it stay.
    expectPoint(nearby, manual.m_pPreview->GetKnot(2));
    manual.OnLButtonDblClk(kLeft, nearby);
    EXPECT_EQ(nullptr, manual.m_pPreview);
    EXPECT_EQ(nullptr, doc->m_pStitches);
    EXPECT_EQ(1, undoSteps(*doc));
    ASSERT_EQ(2, doc->m_pElements->GetCount());
    CMotPly* made = plyAt(*doc, 1);
    EXPECT_EQ(2u, made->GetColor());
    // The moving end is dropped when the polyline is finished, leaving the two clicked points.
    EXPECT_EQ(2, made->GetKnotCount());
    // Without a pure red the polyline takes colour 0; Enter finishes as a double click does.
    doc->m_Palette[3 * 2] = doc->m_Palette[3 * 5] = 0;
    manual.OnLButtonDown(kLeft, a);
    manual.OnLButtonDown(kLeft, b);
    // Escape is passed on and leaves the unfinished polyline alone; the Enter after it can still
    // finish it.
    EXPECT_EQ(1, manual.OnKeyDown(VK_ESCAPE, 1, 0));
    EXPECT_EQ(0, manual.OnKeyDown(VK_RETURN, 1, 0));
    ASSERT_EQ(3, doc->m_pElements->GetCount());
    EXPECT_EQ(0u, plyAt(*doc, 2)->GetColor());
}

TEST_F(MotEditCmdTest, ManualDoubleClickAfterOnePointDiscards)
{
    CMotEditCmd3ManualSti manual(kMotToolManualStitch, nullptr, doc.get());
    CPointD a(5, 5), b(5.1, 5);
    manual.OnLButtonDown(kLeft, a);
    manual.OnLButtonDblClk(kLeft, a);
    EXPECT_EQ(nullptr, manual.m_pPreview);
    EXPECT_EQ(nullptr, doc->m_pStitches);
    // Null and not an empty list: the discarded polyline was never handed to the document, so no
    // list was made for it.
    EXPECT_EQ(nullptr, doc->m_pElements);
    EXPECT_EQ(0, undoSteps(*doc));
    // Two points within the drag threshold of each other are no polyline either.
    manual.OnLButtonDown(kLeft, a);
    // Puts together by hand what clicks cannot produce, because a press this close to the last
    // point is ignored: a fixed point 0.1 mm from the first, then a separate moving end.
    manual.m_pPreview->SetLastKnot(b);
    CPointD end(9, 9);
    manual.m_pPreview->AppendKnot(&end);
    manual.OnLButtonDblClk(kLeft, b);
    EXPECT_EQ(nullptr, doc->m_pElements);
    EXPECT_EQ(0, undoSteps(*doc));
}

// ---- Stitch insertion ----

TEST_F(MotEditCmdTest, InsertOnAKnotOnlyMovesTheCurrentStitch)
{
    CMotPly* p = addPly(*doc, {{10, 10}, {20, 10}, {30, 10}});
    // The mark makes knot 0 the current stitch, the one the tool starts from.
    setMarks(p, {1, 0, 0});
    {
        // The inner block ends the command's life before the last two checks, which look at the
        // flags it restores when destroyed.
        CMotEditCmd3InsertSti insert(kMotMenuInsertStitches, nullptr, doc.get(), 0);
        EXPECT_EQ(1, doc->m_bKnotMode);
        EXPECT_EQ(0, doc->m_bHandlesShown);
        CPointD pointer(15, 14);
        EXPECT_EQ(0, insert.OnMouseMove(0, pointer));
        ASSERT_NE(nullptr, insert.m_pPreview);
        // The preview shows the stitch about to be added, with the pointer as the middle of its
        // three knots.
        EXPECT_EQ(3, insert.m_pPreview->GetKnotCount());
        expectPoint(pointer, insert.m_pPreview->GetKnot(1));

        CPointD onKnot(20.05, 10);
        EXPECT_EQ(0, insert.OnLButtonDown(kLeft, onKnot));
        // The press is 0.05 mm from knot 1 and picks it: the mark moves there from knot 0, and no
        // stitch or undo step is added.
        EXPECT_EQ(1, insert.m_nKnot);
        EXPECT_EQ((std::vector<int>{0, 1, 0}), marksOf(p));
        EXPECT_EQ(0, undoSteps(*doc));
        EXPECT_EQ(nullptr, doc->m_pStitches);

        // Elsewhere each press adds a stitch after the current one and an undo step.
        CPointD a(24, 14), b(26, 12);
        insert.OnLButtonDown(kLeft, a);
        insert.OnLButtonDown(kLeft, b);
        EXPECT_EQ(2, undoSteps(*doc));
        // Reading through p is still right here, because this tool changes the polyline in place.
        // Point a went in after knot 1 and became current, so b follows it at index 3.
        ASSERT_EQ(5, p->GetKnotCount());
        expectPoint(a, p->GetKnot(2));
        expectPoint(b, p->GetKnot(3));
        EXPECT_EQ(3, insert.m_nKnot);
        EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0}), marksOf(p));

        // The right button and Delete are swallowed while this tool is active; Enter and the
        // double click are passed on.
        EXPECT_EQ(0, insert.OnRButtonDown(0, b));
        EXPECT_EQ(0, insert.OnKeyDown(VK_DELETE, 1, 0));
        EXPECT_EQ(1, insert.OnKeyDown(VK_RETURN, 1, 0));
        EXPECT_EQ(1, insert.OnLButtonDblClk(kLeft, b));
    }
    EXPECT_EQ(0, doc->m_bKnotMode);
    EXPECT_EQ(1, doc->m_bHandlesShown);
}

// ---- Selection tools ----

TEST_F(MotEditCmdTest, ElementClicksSelectToggleAndDeselect)
{
    CMotPly* a = addPly(*doc, {{0, 0}, {10, 0}}, false);
    CMotPly* b = addPly(*doc, {{0, 5}, {10, 5}}, true);
    CMotEditCmd5SelectEle select(kMotToolSelect, nullptr, doc.get());
    const struct {
        int flags;
        CPointD at;
        bool a, b;
        const char* what;
    } steps[] = {
        {0, CPointD(5, 0), true, false, "a click selects the polyline and only it"},
        {MK_CONTROL, CPointD(5, 5), true, true, "Ctrl adds the polyline hit"},
        {MK_CONTROL, CPointD(5, 0), false, true, "Ctrl toggles only the polyline hit"},
        {MK_SHIFT, CPointD(5, 0), true, true, "Shift adds"},
        {0, CPointD(5, 20), false, false, "a click on empty canvas deselects everything"},
    };
    // The steps build on each other: each one starts from the selection the step before it left,
    // beginning with b alone selected.
    for (const auto& s : steps) {
        CPointD at = s.at;
        select.OnLButtonDown(kLeft | s.flags, at);
        EXPECT_EQ(0, select.OnLButtonUp(s.flags, at)) << s.what;
        EXPECT_EQ(s.a, a->IsSelected() != 0) << s.what;
        EXPECT_EQ(s.b, b->IsSelected() != 0) << s.what;
    }
    // A selection without elements is a null pointer, not an empty list, so code that reads it has
    // to test for null.
    EXPECT_EQ(nullptr, doc->m_pSelection);
}

TEST_F(MotEditCmdTest, BandSelectsOnlyWholeBoxesInside)
{
    addPly(*doc, {{2, 2}, {8, 8}}, false);
    addPly(*doc, {{5, 5}, {15, 5}}, false);
    host = recordingWindow();
    CMotEditCmd5SelectEle select(kMotToolSelect, host, doc.get());
    // The tool announces itself from its constructor: the message names its button, and 1 in
    // lParam asks for it to be pressed.
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(kMotMsgPressButton, g_sent[0].message);
    EXPECT_EQ((WPARAM)kMotToolSelect, g_sent[0].wParam);
    EXPECT_EQ(1, g_sent[0].lParam);
    CPointD press(1, 10), to(10, 1);
    select.OnLButtonDown(kLeft, press);
    select.OnMouseMove(kLeft, to);
    ASSERT_NE(nullptr, select.m_pBand);
    // The band is a closed polyline of four corners, so knot 2 lies diagonally opposite the press
    // and follows the pointer.
    EXPECT_EQ(4, select.m_pBand->GetKnotCount());
    EXPECT_TRUE(select.m_pBand->GetKind() & ELEKIND_CLOSED);
    EXPECT_EQ(kMotPreviewColour, select.m_pBand->GetColor());
    EXPECT_EQ(2, select.m_pBand->GetPenStyle());
    expectPoint(to, select.m_pBand->GetKnot(2));
    EXPECT_EQ(0, doc->m_bHandlesShown);
    // No popup menu while a band is being drawn.
    EXPECT_EQ(0, select.OnRButtonDown(0, to));
    select.OnLButtonUp(0, to);
    EXPECT_EQ(nullptr, doc->m_pStitches);
    EXPECT_EQ(1, doc->m_bHandlesShown);
    ASSERT_NE(nullptr, doc->m_pSelection);
    // The first box, 2 to 8, lies within the band's 1 to 10. The second starts inside at x = 5 but
    // runs on to 15, so it is left out.
    EXPECT_EQ(1, doc->m_pSelection->GetCount());
    EXPECT_TRUE(plyAt(*doc, 0)->IsSelected());
    expectPoint(CPointD(5, 5), doc->m_SelCenter);
}

TEST_F(MotEditCmdTest, ABandLostToTransformPreviewsIsMadeAfresh)
{
    square();
    CMotEditCmd5SelectEle select(kMotToolSelect, nullptr, doc.get());
    CPointD press(0, 0), to(5, 5), further(6, 7);
    select.OnLButtonDown(kLeft, press);
    select.OnMouseMove(kLeft, to);
    ASSERT_NE(nullptr, select.m_pBand);
    // The previews of a transform replace the stitch list and the band in it.
    CMotEditCmd2ScaleMove move(105, nullptr, doc.get());
    CPointD centre(15, 15);
    move.OnLButtonDown(kLeft, centre);
    // The one preview copy is now the whole list. The band the other command pointed to is no
    // longer in it, although that command was not told.
    ASSERT_EQ(1, doc->m_pStitches->GetCount());
    EXPECT_EQ(1, select.OnRButtonDown(0, further)) << "no band left: the menu may show";
    select.OnMouseMove(kLeft, further);
    ASSERT_NE(nullptr, select.m_pBand);
    // A new pointer alone would prove little; the new band must also be in the document's current
    // list.
    EXPECT_NE(nullptr, doc->m_pStitches->Find(select.m_pBand));
    expectPoint(further, select.m_pBand->GetKnot(2));
}

TEST_F(MotEditCmdTest, StitchClicksAndBandsMarkKnotsOfTheEditedPolyline)
{
    CMotPly* p = addPly(*doc, {{0, 0}, {5, 0}, {10, 0}, {15, 0}});
    CMotPly* other = addPly(*doc, {{0, 10}, {10, 10}}, false);
    {
        CMotEditCmd5SelectSti select(kMotToolSelectStitches, nullptr, doc.get());
        EXPECT_EQ(1, doc->m_bKnotMode);
        const struct {
            int flags;
            CPointD at;
            std::vector<int> marks;
        } clicks[] = {
            {0, CPointD(5.1, 0), {0, 1, 0, 0}},
            {MK_CONTROL, CPointD(10, 0.1), {0, 1, 1, 0}},
            {MK_CONTROL, CPointD(5, 0), {0, 0, 1, 0}},
            {0, CPointD(15, 0), {0, 0, 0, 1}},
        };
        // The clicks run in order on one polyline: a plain click leaves a single mark, while Ctrl
        // switches the mark of the knot hit and keeps the others.
        for (const auto& c : clicks) {
            CPointD at = c.at;
            select.OnLButtonDown(kLeft | c.flags, at);
            select.OnLButtonUp(c.flags, at);
            EXPECT_EQ(c.marks, marksOf(p));
        }
        // A band marks the knots inside it, grown by the pick radius.
        CPointD from(-1, 1), to(5.15, -1);
        select.OnLButtonDown(kLeft, from);
        select.OnMouseMove(kLeft, to);
        select.OnLButtonUp(0, to);
        EXPECT_EQ((std::vector<int>{1, 1, 0, 0}), marksOf(p));
        // A click beside the edited polyline's stitches picks the polyline under it.
        CPointD onOther(4, 10);
        select.OnLButtonDown(kLeft, onOther);
        select.OnLButtonUp(0, onOther);
        EXPECT_FALSE(p->IsSelected());
        EXPECT_TRUE(other->IsSelected());
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), marksOf(p));
        // Sets marks that the tool must clear when it is destroyed at the end of this block;
        // otherwise the last check would pass without any clearing.
        setMarks(other, {1, 1});
    }
    EXPECT_EQ(0, doc->m_bKnotMode);
    EXPECT_EQ((std::vector<int>{0, 0}), marksOf(other));
}

TEST_F(MotEditCmdTest, ArrowKeysStepTheMarkedStitch)
{
    CMotPly* p = addPly(*doc, {{0, 0}, {5, 0}, {10, 0}});
    CMotEditCmd5SelectSti select(kMotToolSelectStitches, nullptr, doc.get());
    const struct {
        std::vector<int> before;
        int key;
        std::vector<int> after;
    } cases[] = {
        {{0, 0, 0}, VK_RIGHT, {1, 0, 0}}, {{0, 0, 0}, VK_LEFT, {1, 0, 0}}, {{0, 0, 1}, VK_RIGHT, {0, 0, 1}},
        {{1, 0, 0}, VK_LEFT, {1, 0, 0}},  {{0, 1, 1}, VK_UP, {1, 0, 0}},   {{1, 1, 0}, VK_DOWN, {0, 0, 1}},
    };
    // Left and Up step back from the first marked knot, Right and Down forward from the last one.
    // So 0 1 1 with Up gives knot 0, and 1 1 0 with Down gives knot 2. At an end the mark stays,
    // and with no mark the first knot is taken.
    for (const auto& c : cases) {
        setMarks(p, c.before);
        EXPECT_EQ(0, select.OnKeyDown(c.key, 1, 0));
        EXPECT_EQ(c.after, marksOf(p));
    }
    EXPECT_EQ(1, select.OnKeyDown(VK_HOME, 1, 0));
    // A one-stitch polyline leaves the keys to the window.
    doc->SelectAll(0);
    addPly(*doc, {{3, 3}});
    EXPECT_EQ(1, select.OnKeyDown(VK_RIGHT, 1, 0));
}

// ---- Through the design window ----

namespace
{
// A design window in a frame in a dialog stand-in, 400 x 300 pixels, showing a document.
class MotEditCmdWindowTest : public MotEditCmdTest
{
protected:
    void SetUp() override
    {
        MotEditCmdTest::SetUp();
        // Being static, the library is loaded once for all tests of this fixture. If it cannot be
        // loaded, the resource handle is left as it was.
        static HMODULE resources = LoadLibraryA("ZuvoRes.dll");
        if (resources != NULL)
            AfxSetResourceHandle(resources);
        top = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 420, 320, nullptr, nullptr, nullptr, nullptr);
        frame = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, top, nullptr, nullptr,
                              nullptr);
        wnd = new CMotEditDesignWnd;
        ASSERT_TRUE(wnd->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "DesignWnd", WS_CHILD | WS_VISIBLE,
                                  CRect(0, 0, 400, 300), CWnd::FromHandle(frame), 0));
        doc->m_dZoom = 2.0;
    }
    void TearDown() override
    {
        // The window must let go of the document before its commands and then the document itself
        // are deleted. SendMessage returns after the window has handled the message, so it is done
        // with the document by then. The handle is null when creation failed in SetUp.
        if (wnd->m_hWnd)
            wnd->SendMessage(kMotMsgSetMotif, 0, 0);
        doc->DeleteCommands();
        wnd->DestroyWindow();
        delete wnd;
        DestroyWindow(top);
        MotEditCmdTest::TearDown();
    }
    // The window gets a bare pointer and the fixture keeps ownership. Sending 0 instead takes the
    // document away again.
    void show() { wnd->SendMessage(kMotMsgSetMotif, 0, (LPARAM)doc.get()); }
    LPARAM at(CPointD p) const
    {
        // Uses the window's current view, so a document must be shown first, and a point has to be
        // converted again once zoom or scroll has changed. The pixels fit the 16-bit halves of
        // lParam in a window of this size.
        const CPoint c = wnd->DesignToClient(p);
        return MAKELPARAM(c.x, c.y);
    }
    void mouse(UINT message, WPARAM flags, CPointD p) { wnd->SendMessage(message, flags, at(p)); }
    void dragBy(CPointD from, CPointD to)
    {
        // The move without a button comes first because hovering is what makes the window create
        // the command for the handle or knot under the pointer.
        mouse(WM_MOUSEMOVE, 0, from);
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
        mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
        mouse(WM_LBUTTONUP, 0, to);
    }
    HWND top = nullptr, frame = nullptr;
    CMotEditDesignWnd* wnd = nullptr;
};

// What the stitch popup menu offered: each command id and whether it was greyed.
std::vector<std::pair<UINT, bool>> g_menuItems;
// Stands in for the function that displays a popup menu, which would otherwise wait for the user.
// It notes the entries, leaving out separators (id 0) and submenus (id -1), and returns 0, meaning
// that no command was chosen.
UINT recordMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    g_menuItems.clear();
    for (int i = 0; i < (int)menu->GetMenuItemCount(); ++i) {
        const UINT id = menu->GetMenuItemID(i);
        if (id != 0 && id != (UINT)-1)
            g_menuItems.push_back({id, (menu->GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0});
    }
    return 0;
}
// greyed is written just when the id is found, so the caller has to give it a starting value.
bool offered(UINT id, bool* greyed)
{
    for (const auto& item : g_menuItems)
        if (item.first == id) {
            *greyed = item.second;
            return true;
        }
    return false;
}
} // namespace

TEST_F(MotEditCmdWindowTest, ACornerDragThroughTheWindowScalesAndRefitsTheCanvas)
{
    square();
    // The selection is cleared so that it has to come from a click sent through the window.
    doc->SelectAll(0);
    show();
    // Showing the document gives it the selection tool in m_pCmdB. The command for the handle
    // under the pointer goes into m_pCmdA further down.
    ASSERT_NE(nullptr, dynamic_cast<CMotEditCmd5SelectEle*>(doc->m_pCmdB));
    // A click on the polyline selects it.
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, CPointD(15, 10));
    mouse(WM_LBUTTONUP, 0, CPointD(15, 10));
    ASSERT_NE(nullptr, doc->m_pSelection);
    // Hovering over the top-right handle, 8 pixels out from the box corner, makes the corner command.
    const double out = 8 / kMotPixelsPerMm / doc->m_dZoom;
    const CPointD handle(20 + out, 20 + out);
    mouse(WM_MOUSEMOVE, 0, handle);
    ASSERT_NE(nullptr, dynamic_cast<CMotEditCmd2ScaleMove*>(doc->m_pCmdA));
    EXPECT_EQ(111, doc->m_pCmdA->GetMode());
    // The drag as the window sees it, in whole pixels.
    const CPointD to(handle.x + 5, handle.y + 5);
    // Mouse messages carry whole pixels, so both points are taken to pixels and back. The
    // difference is the drag the command really measures, which is not exactly 5 mm.
    const CPointD d =
        wnd->ClientToDesign(wnd->DesignToClient(to)) - wnd->ClientToDesign(wnd->DesignToClient(handle));
    dragBy(handle, to);
    EXPECT_EQ(1, undoSteps(*doc));
    const CRectD box = boundsOf(doc->m_pElements);
    // The box is square, so the smaller part of the outward drag rules and is added on both sides
    // of the centre.
    EXPECT_NEAR(10 + 2 * std::min(d.x, d.y), box.Width(), kEps);
    EXPECT_NEAR(box.Width(), box.Height(), kEps);
    // The canvas is fitted to the content with its margin.
    EXPECT_NEAR(1.15625, box.left, kEps);
    EXPECT_NEAR(1.15625, box.bottom, kEps);
    // The margin of 1.15625 mm lies on both sides of the box, which adds 2.3125 to the canvas
    // width.
    EXPECT_NEAR(box.Width() + 2.3125, doc->m_dWidth, kEps);
    expectPoint(box.Center(), doc->m_SelCenter);
}

TEST_F(MotEditCmdWindowTest, StitchMenuGreysSeparateAtTheEnds)
{
    CMotPly* p = addPly(*doc, {{10, 10}, {15, 10}, {20, 10}});
    show();
    doc->DeleteCommands();
    // Takes the place of the tool that was just deleted. The document owns it from here on, and
    // DeleteCommands in TearDown frees it.
    doc->m_pCmdB = new CMotEditCmd5SelectSti(kMotToolSelectStitches, wnd->m_hWnd, doc.get());
    // The tracker is global; the earlier one is put back at the end so that later tests are not
    // affected.
    AFX_MENUTRACKER previous = AfxSetMenuTracker(recordMenu);
    const struct {
        std::vector<int> marks;
        bool greyed;
    } cases[] = {{{1, 0, 0}, true}, {{0, 1, 0}, false}, {{1, 0, 1}, true}, {{1, 1, 0}, false}};
    // The entry is available when a knot between the ends is marked: 1 1 0 allows it through knot
    // 1, whereas 1 0 1 marks the two ends alone and greys it.
    for (const auto& c : cases) {
        setMarks(p, c.marks);
        // Emptied each round, so that a menu that fails to open cannot pass on the entries of the
        // round before.
        g_menuItems.clear();
        mouse(WM_RBUTTONDOWN, MK_RBUTTON, CPointD(15, 12));
        bool greyed = false;
        ASSERT_TRUE(offered(kMotMenuSeparateStitches, &greyed));
        EXPECT_EQ(c.greyed, greyed);
        for (UINT id : {kMotMenuAddStitches, kMotMenuRemoveStitches, kMotMenuInsertStitches, kMotMenuZoomIn})
            EXPECT_TRUE(offered(id, &greyed)) << id;
        EXPECT_FALSE(offered(kMotMenuDeleteNeedles, &greyed));
    }
    AfxSetMenuTracker(previous);
}

TEST_F(MotEditCmdWindowTest, InKnotModeAPressOnAnUnmarkedKnotMarksItAndADragOnAMarkedOneMovesIt)
{
    CMotPly* p = addPly(*doc, {{10, 10}, {20, 10}, {30, 10}});
    show();
    doc->DeleteCommands();
    doc->m_pCmdB = new CMotEditCmd5SelectSti(kMotToolSelectStitches, wnd->m_hWnd, doc.get());
    const CPointD knot(20, 10);
    mouse(WM_MOUSEMOVE, 0, knot);
    // Hovering over a knot in knot mode makes the knot command even though the knot is not marked
    // yet.
    ASSERT_NE(nullptr, dynamic_cast<CMotEditCmd2MoveKnot*>(doc->m_pCmdA));
    // The knot command leaves the press on an unmarked knot to the stitch tool, which marks it.
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, knot);
    mouse(WM_LBUTTONUP, 0, knot);
    EXPECT_EQ((std::vector<int>{0, 1, 0}), marksOf(p));
    EXPECT_EQ(0, undoSteps(*doc));
    // A drag on the marked knot moves it alone, by the drag the window measured.
    const CPointD to(22, 14);
    const CPointD d =
        wnd->ClientToDesign(wnd->DesignToClient(to)) - wnd->ClientToDesign(wnd->DesignToClient(knot));
    // The same gesture on the same knot now moves it, since the click before has marked it.
    dragBy(knot, to);
    EXPECT_EQ(1, undoSteps(*doc));
    CMotPly* moved = plyAt(*doc, 0);
    // Compares distances between knots, because fitting the canvas after the commit can shift the
    // whole motif. Knot 1 started 10 mm to the right of knot 0 and gained the drag; knot 2 must
    // still be 20 mm away.
    expectPoint(CPointD(10 + d.x, d.y), moved->GetKnot(1) - moved->GetKnot(0));
    expectPoint(CPointD(20, 0), moved->GetKnot(2) - moved->GetKnot(0));
    EXPECT_EQ((std::vector<int>{0, 1, 0}), marksOf(moved));
}
