// The pattern editor's commands driven by calling their operations with design points and mouse
// flags, on a pattern of their own; what they leave in the pattern is read back (elements, needles,
// flags, undo steps). The commands run without a canvas here; the canvas's own tests route real
// mouse messages to them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/undoring.h"
#include "editors/pattern/pateditcmddraw.h"
#include "editors/pattern/pateditcmdhandle.h"
#include "editors/pattern/pateditcmdneedle.h"
#include "editors/pattern/pateditcmdselect.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/tests/patedit_fixture.h"
#include "editors/tests/windowclass_fixture.h"
#include "elements/compound.h"
#include "elements/elementclasses.h"
#include "elements/ply.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "ornaments/patelements.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/winapp.h"

namespace
{
const UINT kLeft = MK_LBUTTON;
const double kEps = 1e-6;

// A 10 x 10 mm pattern at 0.25 mm (40 rows) with needle lines, seen at a zoom where three pixels
// are about 0.08 mm.
std::unique_ptr<PatEditPattern> newPattern()
{
    // CreateNeedleLines gives the pattern its 40 rows; the handle tests build their patterns
    // without them. At zoom 10 a point halfway between two rows, 0.125 mm from either, is out of
    // reach of both.
    auto p = std::make_unique<PatEditPattern>(10.0, 10.0, 0.25);
    EXPECT_EQ(1, p->CreateNeedleLines());
    p->m_dZoom = 10.0;
    return p;
}

int undoSteps(const PatEditPattern& p)
{
    // -1 stands for a pattern without an undo ring, so a test that expects 0 also checks that the
    // ring exists.
    return p.m_pUndo ? p.m_pUndo->count : -1;
}

CPatEditPly* addPly(PatEditPattern& p, std::vector<CPointD> knots, bool selected = true)
{
    // The element's selected state is set before the pattern's selection is rebuilt, so the
    // rebuilt selection takes the new element into account. The tests do not delete the element
    // after AddElement.
    CPatEditPly* e = new CPatEditPly(knots.data(), static_cast<int>(knots.size()));
    e->ComputeBoundingBox();
    p.AddElement(e);
    e->SetSelected(selected ? TRUE : FALSE);
    p.RebuildSelection(TRUE);
    return e;
}

CElement* elementAt(const PatEditPattern& p, int i)
{
    return static_cast<CElement*>(p.m_pElements->GetAtIndex(i));
}

CRectD boxOf(CElement* e)
{
    return *e->ComputeBoundingBox();
}

void addNeedle(PatEditPattern& p, int row, float x)
{
    PathPoint q = {x, 0.0f, 0, 0};
    ASSERT_EQ(1, patternInsertNeedle(p.m_pLines, q, row, 0));
}

// The design point of a needle position (engine x, row).
CPointD at(const PatEditPattern& p, double x10, int row)
{
    // Engine x is in tenths of a millimetre and row 0 is at the top, while design y grows upward:
    // x 40 on row 8 is (4.0, 10 - 8 * 0.25) = (4.0, 8.0).
    return CPointD(x10 / 10.0, p.m_dHeight - row * p.m_dSpacing);
}

// ---- What the family shares ----

TEST(CommandBase, EveryCommandIsMadeByNameWithSchemaOne)
{
    const char* names[] = {
        "CPatEditCmd",          "CPatEditCmd2", "CPatEditCmd2Rotate",       "CPatEditCmd2ScaleMove",
        "CPatEditCmd2Knot",     "CPatEditCmd3", "CPatEditCmd3DrawCompound", "CPatEditCmd3DrawArc",
        "CPatEditCmd3DrawBase", "CPatEditCmd4", "CPatEditCmd4EditPoint",    "CPatEditCmd4Shift",
        "CPatEditCmd4Paste",    "CPatEditCmd5", "CPatEditCmd5Select"};
    for (const char* name : names) {
        // The lookup goes by the name string in the class record, and CreateObject needs a default
        // constructor, so a command that lacks either fails here.
        CRuntimeClass* c = CRuntimeClass::FromName(name);
        ASSERT_NE(nullptr, c) << name;
        EXPECT_EQ(1u, c->m_wSchema) << name;
        std::unique_ptr<CObject> made(c->CreateObject());
        ASSERT_NE(nullptr, made) << name;
        EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CPatEditCmd))) << name;
    }
}

TEST(CommandBase, UndoIsRefusedWhilePreviewsOrPendingNeedlesExist)
{
    auto p = std::make_unique<PatEditPattern>(40.0, 40.0, 0.25);
    addPly(*p, {{0, 0}, {20, 10}});
    CPatEditCmd2ScaleMove move(107, nullptr, p.get());
    EXPECT_EQ(1, move.Allows(726));
    // The press alone puts previews into the pattern, and Allows refuses from then on; no mouse
    // move is needed.
    move.OnLButtonDown(kLeft, CPointD(0, 0));
    EXPECT_EQ(0, move.Allows(726));
    EXPECT_EQ(0, move.OnRButton(0, CPointD(0, 0))); // no menu over previews
    CPatEditCmd3DrawBase draw(ID_TOOL_RECTANGLE, nullptr, p.get());
    EXPECT_EQ(1, draw.Allows(727)); // a drawing command always allows
    // With the previews gone, the pending needle is the one reason left for the last refusal.
    p->ClearTempElements();
    p->m_pending.Add(CPointD(1, 1));
    EXPECT_EQ(0, move.Allows(726));
}

TEST(CommandBase, LockedPatternRefusesEveryGesture)
{
    auto p = newPattern();
    // The lock is set before the commands are made, so neither making them nor a gesture may leave
    // a trace: no element, needle or preview, and an undo count of 0. The second press is the
    // click that would complete a rectangle.
    p->m_nLocked = 1;
    CPatEditCmd3DrawBase draw(ID_TOOL_RECTANGLE, nullptr, p.get());
    EXPECT_EQ(0, draw.OnLButtonDown(kLeft, CPointD(1, 1)));
    EXPECT_EQ(0, draw.OnMouseMove(kLeft, CPointD(4, 4)));
    EXPECT_EQ(0, draw.OnLButtonDown(kLeft, CPointD(4, 4)));
    CPatEditCmd4EditPoint edit(731, nullptr, p.get());
    EXPECT_EQ(0, edit.OnLButtonDown(kLeft, at(*p, 40.0, 8)));
    EXPECT_EQ(0, p->GetElementCount());
    EXPECT_EQ(0, p->GetNeedleCount());
    EXPECT_EQ(nullptr, p->m_pTemp);
    EXPECT_EQ(0, undoSteps(*p));
}

TEST(CommandBase, NeedleCommandsTakeAReleaseWithoutAPress)
{
    auto p = newPattern();
    CPatEditCmd4EditPoint edit(731, nullptr, p.get());
    EXPECT_EQ(1, edit.OnLButtonUp(0, CPointD(1, 1)));
    CPatEditCmd5Select select(728, nullptr, p.get());
    // The qualified name calls the base class's handler and not an override; without a press it
    // answers 0, where the needle command answers 1.
    EXPECT_EQ(0, select.CPatEditCmd::OnLButtonUp(0, CPointD(1, 1))); // the others wait for a press
}

// ---- Handle commands ----

// A 20 x 10 mm rectangle selected, its knots from the lower-left corner counter-clockwise.
struct HandleCase : ::testing::Test {
    // The pattern is declared before the rectangle because members are initialised in that order
    // and addPly needs the pattern. The box centre is (10, 5) and the half sizes are 10 and 5; the
    // factors in the tests below are worked out from these.
    std::unique_ptr<PatEditPattern> p = std::make_unique<PatEditPattern>(40.0, 40.0, 0.25);
    CPatEditPly* rect = addPly(*p, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});

    // Presses the handle at `from`, drags by d and releases; the element that results.
    CElement* drag(int id, CPointD from, CPointD d)
    {
        // The command lives for one gesture and has no canvas. The result is looked up in the
        // pattern and not taken from rect, since a finished drag can leave a new object in the old
        // one's place, as the knot test shows.
        CPatEditCmd2ScaleMove cmd(id, nullptr, p.get());
        cmd.OnLButtonDown(kLeft, from);
        const CPointD to(from.x + d.x, from.y + d.y);
        cmd.OnMouseMove(kLeft, to);
        cmd.OnLButtonUp(0, to);
        return elementAt(*p, 0);
    }
};

TEST_F(HandleCase, CornerDragsKeepProportionsAndStopAtTheOppositeSide)
{
    // The corner's distance from the centre grows from 10 to 15 across, a factor of 1.5, and from
    // 5 to 10 vertically, a factor of 2. The smaller factor is used for both axes, which gives 30
    // x 15.
    CElement* grown = drag(107, CPointD(0, 0), CPointD(-5, -5));
    CRectD b = boxOf(grown);
    EXPECT_NEAR(30.0, b.Width(), kEps);
    EXPECT_NEAR(15.0, b.Height(), kEps);
    EXPECT_NEAR(10.0, b.Center().x, kEps); // about the box centre
    EXPECT_EQ(1, undoSteps(*p));
    EXPECT_EQ(1, p->GetElementCount());
    EXPECT_TRUE(grown->IsSelected());
    EXPECT_EQ(240u, grown->GetColor());
    EXPECT_EQ(nullptr, p->m_pTemp);

    CString first, second;
    CPatEditCmd2ScaleMove status(107, nullptr, p.get());
    const double factors[2] = {1.5, 1.5};
    status.FormatStatus(nullptr, factors, first, second);
    EXPECT_STREQ("150%, 150%", second);
}

TEST_F(HandleCase, CornerDraggedPastTheOppositeSideMirrorsThroughTheCentre)
{
    // The horizontal factor would be (10 - 25) / 10 = -1.5, but the result is held at -1 on both
    // axes: the width stays 20 and the knot from (0, 0) lands at (20, 10).
    CElement* mirrored = drag(107, CPointD(0, 0), CPointD(25, 0));
    const CPointD k0 = mirrored->GetKnot(0);
    EXPECT_NEAR(20.0, k0.x, kEps);
    EXPECT_NEAR(10.0, k0.y, kEps);
    EXPECT_NEAR(20.0, boxOf(mirrored).Width(), kEps);
}

TEST_F(HandleCase, SideHandlesScaleOneAxisWithoutLimit)
{
    // The half width goes from 10 to 60, so the box is 120 wide and runs from -50 to 70. The 3 mm
    // of vertical movement have no effect on a side handle.
    CRectD b = boxOf(drag(117, CPointD(20, 5), CPointD(50, 3)));
    EXPECT_NEAR(120.0, b.Width(), kEps); // both sides move out by 50
    EXPECT_NEAR(10.0, b.Height(), kEps);
    // The left side dragged far past the right side mirrors the selection horizontally.
    CElement* e = drag(115, CPointD(-50, 5), CPointD(200, 0));
    // The left side went from -50 to 150 about the centre x = 10, a factor of -140 / 60, so knot 0
    // now lies to the right of knot 1.
    EXPECT_GT(e->GetKnot(0).x, e->GetKnot(1).x);
    EXPECT_NEAR(10.0, boxOf(e).Height(), kEps);
}

TEST(HandleFlat, FlatAndThinSelectionsScaleTheirOtherAxisOnly)
{
    auto p = std::make_unique<PatEditPattern>(40.0, 40.0, 0.25);
    // A horizontal line has a box of height 0, and a vertical factor would mean dividing by that
    // height. Dragging the top handle therefore leaves the line as it is.
    addPly(*p, {{0, 5}, {20, 5}});
    {
        CPatEditCmd2ScaleMove top(119, nullptr, p.get());
        top.OnLButtonDown(kLeft, CPointD(10, 5));
        top.OnMouseMove(kLeft, CPointD(10, 9));
        top.OnLButtonUp(0, CPointD(10, 9));
    }
    EXPECT_NEAR(0.0, boxOf(elementAt(*p, 0)).Height(), kEps);
    EXPECT_NEAR(20.0, boxOf(elementAt(*p, 0)).Width(), kEps);
    {
        CPatEditCmd2ScaleMove corner(107, nullptr, p.get());
        // Across, the corner goes from 10 to 15 off the centre, a factor of 1.5, so the line grows
        // to 30. The downward part of the drag finds no height to scale.
        corner.OnLButtonDown(kLeft, CPointD(0, 5));
        corner.OnMouseMove(kLeft, CPointD(-5, 0));
        corner.OnLButtonUp(0, CPointD(-5, 0));
    }
    EXPECT_NEAR(30.0, boxOf(elementAt(*p, 0)).Width(), kEps);
    EXPECT_NEAR(0.0, boxOf(elementAt(*p, 0)).Height(), kEps);

    auto q = std::make_unique<PatEditPattern>(40.0, 40.0, 0.25);
    addPly(*q, {{5, 0}, {5, 20}});
    // The same case with the axes exchanged: the half height goes from 10 to 15 and the line grows
    // from 20 to 30, still without width.
    CPatEditCmd2ScaleMove corner(109, nullptr, q.get());
    corner.OnLButtonDown(kLeft, CPointD(5, 20));
    corner.OnMouseMove(kLeft, CPointD(0, 25));
    corner.OnLButtonUp(0, CPointD(0, 25));
    EXPECT_NEAR(30.0, boxOf(elementAt(*q, 0)).Height(), kEps);
    EXPECT_NEAR(0.0, boxOf(elementAt(*q, 0)).Width(), kEps);
}

TEST_F(HandleCase, ClicksOnTheMoveHandleAndTheCentreToggleTheModeWithoutAStep)
{
    {
        CPatEditCmd2ScaleMove move(105, nullptr, p.get());
        // Press and release at one point count as a click: the handle mode goes from 0 to 1, the
        // previews are gone and no undo step is recorded.
        move.OnLButtonDown(kLeft, CPointD(10, 5));
        move.OnLButtonUp(0, CPointD(10, 5));
    }
    EXPECT_EQ(1, p->m_nHandleMode);
    EXPECT_EQ(0, undoSteps(*p));
    EXPECT_EQ(nullptr, p->m_pTemp);
    // A rotation centre away from the box centre is planted first, so that the click can be seen
    // to do two things: return to mode 0 and put the centre back at (10, 5).
    p->m_centre = CPointD(3, 3);
    {
        CPatEditCmd2Rotate centre(106, nullptr, p.get());
        centre.OnLButtonDown(kLeft, CPointD(3, 3));
        centre.OnLButtonUp(0, CPointD(3, 3));
    }
    EXPECT_EQ(0, p->m_nHandleMode);
    EXPECT_NEAR(10.0, p->m_centre.x, kEps);
    EXPECT_NEAR(5.0, p->m_centre.y, kEps);
    EXPECT_EQ(0, undoSteps(*p));
}

TEST_F(HandleCase, RotationKeepsItsCentreAndMovingResetsIt)
{
    p->m_nHandleMode = 1;
    {
        CPatEditCmd2Rotate centre(106, nullptr, p.get());
        // Dragging this handle moves the rotation centre and records nothing; the single undo step
        // counted below comes from the rotation.
        centre.OnLButtonDown(kLeft, CPointD(10, 5));
        centre.OnMouseMove(kLeft, CPointD(20, 10));
        centre.OnLButtonUp(0, CPointD(20, 10));
    }
    EXPECT_NEAR(20.0, p->m_centre.x, kEps);
    EXPECT_NEAR(10.0, p->m_centre.y, kEps);
    {
        // A quarter turn about (20, 10) from the lower-left corner.
        CPatEditCmd2Rotate corner(108, nullptr, p.get());
        // Seen from (20, 10) the press is 20 to the left and the release 20 below, a turn of 90
        // degrees counter-clockwise. The 20 x 10 box becomes 10 x 20, from x 20 to 30 and y -10 to
        // 10.
        corner.OnLButtonDown(kLeft, CPointD(0, 10));
        corner.OnMouseMove(kLeft, CPointD(20, -10));
        corner.OnLButtonUp(0, CPointD(20, -10));
    }
    EXPECT_NEAR(20.0, p->m_centre.x, kEps);
    EXPECT_NEAR(10.0, p->m_centre.y, kEps);
    const CRectD turned = boxOf(elementAt(*p, 0));
    EXPECT_NEAR(10.0, turned.Width(), kEps);
    EXPECT_NEAR(20.0, turned.Height(), kEps);
    EXPECT_EQ(1, undoSteps(*p));
    // Moving the selection drops the rotation centre chosen earlier and puts it on the box's new
    // centre, which goes from (25, 0) to (30, 0).
    drag(105, turned.Center(), CPointD(5, 0));
    EXPECT_NEAR(boxOf(elementAt(*p, 0)).Center().x, p->m_centre.x, kEps);
}

TEST(HandleKnot, KnotDragKeepsCompoundPiecesJoined)
{
    auto p = std::make_unique<PatEditPattern>(40.0, 40.0, 0.25);
    CPatEditCompound* shape = new CPatEditCompound();
    const CPointD a[] = {{0, 0}, {5, 0}}, b[] = {{5, 0}, {10, 5}, {15, 0}};
    shape->GetMembers()->AddTail(new CPatEditPly(a, 2));
    shape->GetMembers()->AddTail(new CPatEditCurve(b, 3));
    shape->ComputeBoundingBox();
    p->AddElement(shape);
    shape->SetSelected(TRUE);
    p->RebuildSelection(TRUE);
    {
        CPatEditCmd2Knot knot(101, nullptr, p.get());
        // Names knot 1 of the first piece, at (5, 0). The curve's knot 0 lies at the same place
        // but is not named, so it has to follow by itself for the shape to stay joined.
        knot.SetKnot(0, 0, 1);
        knot.OnLButtonDown(kLeft, CPointD(5, 0));
        knot.OnMouseMove(kLeft, CPointD(6, 2));
        knot.OnLButtonUp(0, CPointD(6, 2));
    }
    // The finished drag has put a new compound at the same index, so the pieces are read from
    // there and not through shape.
    auto* result = DYNAMIC_DOWNCAST(CPatEditCompound, elementAt(*p, 0));
    ASSERT_NE(nullptr, result);
    EXPECT_NE(shape, static_cast<CElement*>(result));
    CElement* first = static_cast<CElement*>(result->GetMembers()->GetHead());
    CElement* second = static_cast<CElement*>(result->GetMembers()->GetTail());
    EXPECT_NEAR(6.0, first->GetKnot(1).x, kEps);
    EXPECT_NEAR(2.0, first->GetKnot(1).y, kEps);
    EXPECT_NEAR(6.0, second->GetKnot(0).x, kEps);
    EXPECT_NEAR(2.0, second->GetKnot(0).y, kEps);
    EXPECT_EQ(1, undoSteps(*p));
    EXPECT_TRUE(result->IsSelected());
}

TEST(HandleRefusals, NoSelectionOrLockedPatternDoesNothing)
{
    auto p = std::make_unique<PatEditPattern>(40.0, 40.0, 0.25);
    // Nothing is selected yet, so this press has nothing to preview. The same command is used
    // again below, then with a selection but on a locked pattern.
    CPatEditCmd2ScaleMove move(107, nullptr, p.get());
    move.OnLButtonDown(kLeft, CPointD(0, 0));
    EXPECT_EQ(nullptr, p->m_pTemp);
    addPly(*p, {{0, 0}, {20, 10}});
    p->m_nLocked = 1;
    EXPECT_EQ(0, move.OnLButtonDown(kLeft, CPointD(0, 0)));
    EXPECT_EQ(0, move.OnMouseMove(kLeft, CPointD(-5, -5)));
    EXPECT_EQ(nullptr, p->m_pTemp);
    EXPECT_EQ(0, undoSteps(*p));
}

// ---- Drawing commands ----

TEST(DrawCompound, ClosedOnePiecePolylineHasNoRepeatedKnot)
{
    auto p = newPattern();
    // At zoom 1 two pixels are 0.53 mm, so the last click, 0.22 mm from the start, closes the
    // shape. At newPattern's zoom of 10 two pixels would be 0.05 mm and the click would be a point
    // of its own.
    p->m_dZoom = 1.0;
    CPatEditCmd3DrawCompound draw(ID_TOOL_POLYLINE, nullptr, p.get());
    draw.OnLButtonDown(kLeft, CPointD(1, 1));
    draw.OnMouseMove(0, CPointD(5, 1));
    draw.OnLButtonDown(kLeft, CPointD(5, 1));
    draw.OnMouseMove(0, CPointD(5, 5));
    draw.OnLButtonDown(kLeft, CPointD(5, 5));
    draw.OnMouseMove(0, CPointD(1.2, 1.1)); // within 2 pixels of the start
    draw.OnLButtonDown(kLeft, CPointD(1.2, 1.1));
    draw.OnLButtonDblClk(kLeft, CPointD(1.2, 1.1));
    ASSERT_EQ(1, p->GetElementCount());
    CElement* e = elementAt(*p, 0);
    ASSERT_TRUE(e->GetRuntimeClass() == RUNTIME_CLASS(CPatEditPly));
    // The closing click merges into the start. Bit 0x0008 of the kind marks the shape as closed,
    // so no fourth knot repeats (1, 1).
    EXPECT_EQ(3, e->GetKnotCount());
    EXPECT_TRUE(e->GetKind() & 0x0008);
    EXPECT_NEAR(1.0, e->GetKnot(0).x, kEps);
    EXPECT_TRUE(e->IsSelected());
    EXPECT_EQ(1, undoSteps(*p));
    EXPECT_EQ(nullptr, p->m_pTemp);
}

TEST(DrawCompound, CtrlSnapsSegmentsTo45Degrees)
{
    auto p = newPattern();
    CPatEditCmd3DrawCompound draw(ID_TOOL_POLYLINE, nullptr, p.get());
    draw.OnLButtonDown(kLeft, CPointD(0, 0));
    const double r30 = 3.141592653589793 / 6, r20 = 3.141592653589793 / 9;
    // 30 degrees is nearer to 45 than to 0, so the point (3.46, 2) goes to (3.46, 3.46): x is kept
    // and y raised to match. The next segment, at 20 degrees, is nearer to 0 and becomes
    // horizontal.
    draw.OnLButtonDown(kLeft | MK_CONTROL, CPointD(4 * std::cos(r30), 4 * std::sin(r30)));
    const CPointD b(4 * std::cos(r30), 4 * std::cos(r30)); // onto the diagonal
    draw.OnLButtonDown(kLeft | MK_CONTROL, CPointD(b.x + 4 * std::cos(r20), b.y + 4 * std::sin(r20)));
    draw.OnKey(VK_RETURN, 0);
    ASSERT_EQ(1, p->GetElementCount());
    CElement* e = elementAt(*p, 0);
    ASSERT_EQ(3, e->GetKnotCount());
    EXPECT_NEAR(b.x, e->GetKnot(1).x, kEps);
    EXPECT_NEAR(b.y, e->GetKnot(1).y, kEps);
    EXPECT_NEAR(b.y, e->GetKnot(2).y, kEps); // horizontal
}

TEST(DrawCompound, F4MakesAPolylineAndACurve)
{
    // A, B, C in polyline mode, F4, D: a polyline A-B-C and a curve C-D. The tool bar's answer to
    // the dialog's hand-over sets the same mode again and must not switch it back.
    auto p = newPattern();
    CPatEditCmd3DrawCompound draw(ID_TOOL_POLYLINE, nullptr, p.get());
    draw.OnLButtonDown(kLeft, CPointD(1, 1));
    draw.OnLButtonDown(kLeft, CPointD(3, 1));
    draw.OnLButtonDown(kLeft, CPointD(3, 3));
    // The answer 0 means that the key was used. With no canvas to pass the mode on, the command
    // switches by itself, and setting the same mode again leaves it alone.
    EXPECT_EQ(0, draw.OnKey(VK_F4, 0));
    EXPECT_EQ(ID_TOOL_CURVE, draw.GetDrawingMode());
    draw.SetDrawingMode(ID_TOOL_CURVE);
    EXPECT_EQ(ID_TOOL_CURVE, draw.GetDrawingMode());
    draw.OnLButtonDown(kLeft, CPointD(6, 4));
    draw.OnLButtonDblClk(kLeft, CPointD(6, 4));
    ASSERT_EQ(1, p->GetElementCount());
    auto* shape = DYNAMIC_DOWNCAST(CPatEditCompound, elementAt(*p, 0));
    ASSERT_NE(nullptr, shape);
    ASSERT_EQ(2, shape->GetMembers()->GetCount());
    CElement* ply = static_cast<CElement*>(shape->GetMembers()->GetHead());
    CElement* curve = static_cast<CElement*>(shape->GetMembers()->GetTail());
    EXPECT_TRUE(ply->GetRuntimeClass() == RUNTIME_CLASS(CPatEditPly));
    EXPECT_TRUE(curve->GetRuntimeClass() == RUNTIME_CLASS(CPatEditCurve));
    EXPECT_EQ(3, ply->GetKnotCount());
    // Point C is stored in both pieces, as the polyline's last knot and the curve's first, so four
    // clicks give 3 and 2 knots.
    ASSERT_EQ(2, curve->GetKnotCount());
    EXPECT_NEAR(3.0, curve->GetKnot(0).y, kEps);
    EXPECT_NEAR(6.0, curve->GetKnot(1).x, kEps);
}

TEST(DrawCompound, BackspaceTakesPointsAndThenTheShapeBack)
{
    auto p = newPattern();
    CPatEditCmd3DrawCompound draw(ID_TOOL_POLYLINE, nullptr, p.get());
    draw.OnLButtonDown(kLeft, CPointD(1, 1));
    // With one point placed, Backspace gives up the shape together with its preview; with more
    // points it takes back the latest.
    EXPECT_EQ(0, draw.OnKey(VK_BACK, 0));
    EXPECT_EQ(nullptr, p->m_pTemp);
    draw.OnLButtonDown(kLeft, CPointD(1, 1));
    draw.OnLButtonDown(kLeft, CPointD(2, 1));
    draw.OnLButtonDown(kLeft, CPointD(3, 2));
    draw.OnKey(VK_BACK, 0); // (3, 2) goes
    draw.OnKey(VK_RETURN, 0);
    ASSERT_EQ(1, p->GetElementCount());
    EXPECT_EQ(2, elementAt(*p, 0)->GetKnotCount());
    EXPECT_NEAR(2.0, elementAt(*p, 0)->GetKnot(1).x, kEps);
    // A finish before a second point makes nothing.
    draw.OnLButtonDown(kLeft, CPointD(5, 5));
    draw.OnLButtonDblClk(kLeft, CPointD(5, 5));
    EXPECT_EQ(1, p->GetElementCount());
}

// Draws a two-corner shape with the tool from a to b.
CElement* drawBase(PatEditPattern& p, int tool, CPointD a, CPointD b, UINT flags = 0)
{
    // Two presses make the shape, and the move between them brings the opposite corner. The result
    // is the list's tail, so if nothing had been drawn the previous shape would come back; the
    // undo count in the test guards against that.
    CPatEditCmd3DrawBase draw(tool, nullptr, &p);
    draw.OnLButtonDown(kLeft | flags, a);
    draw.OnMouseMove(flags, b);
    draw.OnLButtonDown(kLeft | flags, b);
    return static_cast<CElement*>(p.m_pElements->GetTail());
}

TEST(DrawBase, RectangleCircleSquareAndPolygonExamples)
{
    auto p = newPattern();
    CElement* rect = drawBase(*p, ID_TOOL_RECTANGLE, CPointD(10, 10), CPointD(4, 6));
    // The knots start at the first click and run along its x first, so the order depends on where
    // the drawing began and not on which corner is lowest.
    const CPointD want[] = {{10, 10}, {10, 6}, {4, 6}, {4, 10}};
    ASSERT_EQ(4, rect->GetKnotCount());
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(want[k].x, rect->GetKnot(k).x, kEps);
        EXPECT_NEAR(want[k].y, rect->GetKnot(k).y, kEps);
    }
    EXPECT_TRUE(rect->GetKind() & 0x0008);

    // The two clicks are 6 apart across and 3 apart vertically; the shorter distance gives the
    // diameter.
    CElement* circle = drawBase(*p, ID_TOOL_CIRCLE, CPointD(1, 5), CPointD(7, 2));
    EXPECT_NEAR(3.0, boxOf(circle).Width(), 1e-3);
    EXPECT_NEAR(3.0, boxOf(circle).Height(), 1e-3);

    // The clicks differ in y alone, so the shorter distance is 0 and the square shrinks to a
    // point. It is still added, and it counts among the four undo steps.
    CElement* square = drawBase(*p, ID_TOOL_SQUARE, CPointD(2, 2), CPointD(2, 7));
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(2.0, square->GetKnot(k).x, kEps);
        EXPECT_NEAR(2.0, square->GetKnot(k).y, kEps);
    }

    CElement* triangle = drawBase(*p, ID_TOOL_TRIANGLE, CPointD(0, 0), CPointD(4, 4));
    EXPECT_NEAR(0.0, triangle->GetKnot(0).y, kEps); // apex down
    EXPECT_NEAR(4.0, triangle->GetKnot(1).y, kEps);
    EXPECT_EQ(4, undoSteps(*p));
    EXPECT_TRUE(triangle->IsSelected());
    EXPECT_FALSE(rect->IsSelected()); // only the newest shape stays selected
}

TEST(DrawArc, ThreeClicksMakeAnArc)
{
    auto p = newPattern();
    CPatEditCmd3DrawArc draw(ID_TOOL_ARC, nullptr, p.get());
    draw.OnLButtonDown(kLeft, CPointD(0, 0));
    draw.OnMouseMove(0, CPointD(2, 2));
    draw.OnLButtonDown(kLeft, CPointD(2, 2));
    draw.OnMouseMove(0, CPointD(4, 0));
    EXPECT_TRUE(p->m_pTemp &&
                static_cast<CElement*>(p->m_pTemp->GetHead())->IsKindOf(RUNTIME_CLASS(CPatEditArc)));
    draw.OnLButtonDown(kLeft, CPointD(4, 0));
    ASSERT_EQ(1, p->GetElementCount());
    EXPECT_TRUE(elementAt(*p, 0)->GetRuntimeClass() == RUNTIME_CLASS(CPatEditArc));
    EXPECT_EQ(1, undoSteps(*p));
}

// ---- Needle-point, shift and paste commands ----

TEST(NeedleEdit, InsertDeleteAndRowEndsStay)
{
    auto p = newPattern();
    CPatEditCmd4EditPoint edit(731, nullptr, p.get());
    // Making the command sets this flag, before any press. The element selection command differs:
    // there the flag is seen set during a rubber band and cleared after it.
    EXPECT_EQ(1, p->m_nCanvasFlag);
    edit.OnLButtonDown(kLeft, at(*p, 40.0, 8));
    ASSERT_EQ(std::vector<float>{40.0f}, needlesOf(*p, 8));
    EXPECT_EQ(1, undoSteps(*p));
    // The same click works as a toggle: it inserts a needle where there is none and removes the
    // one it finds.
    edit.OnLButtonDown(kLeft, at(*p, 40.0, 8));
    EXPECT_TRUE(needlesOf(*p, 8).empty());
    // A click on a row end records a step and removes nothing.
    const int rowPoints = p->m_pLines->rows[8]->count;
    // x = 99.8 is 0.02 mm from the right end, within reach at this zoom. The ends close the row
    // and stay, though the undo count still goes to 3.
    edit.OnLButtonDown(kLeft, at(*p, 100.0 - 0.2, 8));
    EXPECT_EQ(rowPoints, p->m_pLines->rows[8]->count);
    EXPECT_EQ(3, undoSteps(*p));
    // Off the rows: -1 and no step.
    EXPECT_EQ(-1, edit.OnLButtonDown(kLeft, CPointD(4.0, p->m_dHeight - 8.5 * p->m_dSpacing)));
    // Halfway between rows 8 and 9 the nearest row is 0.125 mm away, more than the three pixels,
    // 0.08 mm, that a click may miss by.
    EXPECT_EQ(3, undoSteps(*p));
}

TEST(NeedleShift, ExamplesKeepTheRowsOrdered)
{
    auto p = newPattern();
    // Row 39 is the lowest, at y = 10 - 39 * 0.25 = 0.25. That is one spacing, the height at which
    // the first three clicks fall.
    addNeedle(*p, 39, 10.0f);
    addNeedle(*p, 39, 70.0f);
    addNeedle(*p, 0, 30.0f);
    CPatEditCmd4Shift shift(730, nullptr, p.get());

    // The lowest row at the left edge: nothing moves.
    shift.OnLButtonDown(kLeft, CPointD(0, p->m_dSpacing));
    EXPECT_EQ((std::vector<float>{10.0f, 70.0f}), needlesOf(*p, 39));
    EXPECT_EQ(std::vector<float>{30.0f}, needlesOf(*p, 0));

    // Half the width on the lowest row: 1 mm goes to 6 mm, 7 mm to 2 mm, in order.
    shift.OnLButtonDown(kLeft, CPointD(5, p->m_dSpacing));
    // The click at x = 5 adds 50 engine units, wrapped at 100: 10 becomes 60 and 70 becomes 20, so
    // the two needles change places in the row. Row 0 moves by the same amount, from 30 to 80.
    EXPECT_EQ((std::vector<float>{20.0f, 60.0f}), needlesOf(*p, 39));
    EXPECT_EQ(std::vector<float>{80.0f}, needlesOf(*p, 0));

    // A click outside the tile wraps into it first: (-5, y) acts as (5, y), back where we began.
    shift.OnLButtonDown(kLeft, CPointD(-5, p->m_dSpacing));
    EXPECT_EQ((std::vector<float>{10.0f, 70.0f}), needlesOf(*p, 39));

    // The top row: it moves to the bottom and every other row up by one.
    shift.OnLButtonDown(kLeft, CPointD(0, p->m_dHeight));
    EXPECT_EQ(std::vector<float>{30.0f}, needlesOf(*p, 39));
    EXPECT_EQ((std::vector<float>{10.0f, 70.0f}), needlesOf(*p, 38));
    // Four clicks give four steps, so the first one, which moved nothing, was recorded too.
    EXPECT_EQ(4, undoSteps(*p));
    // Rows that changed places must have their y set again to match their new index, g times the
    // pitch. The left end of each row is checked for it.
    for (int g = 0; g < p->m_pLines->rowCount; ++g)
        EXPECT_FLOAT_EQ(g * p->m_pLines->rowPitch, p->m_pLines->rows[g]->points[0].y);
}

TEST(NeedleShift, NeedleAtTheClickedXGoesToTheRightEnd)
{
    auto p = newPattern();
    addNeedle(*p, 39, 50.0f);
    addNeedle(*p, 39, 80.0f);
    CPatEditCmd4Shift shift(730, nullptr, p.get());
    // Index 0 is the row's left end, so point 2 is the needle at 80.
    p->m_pLines->rows[39]->points[2].flags = 1; // set after the command cleared the flags
    shift.OnLButtonDown(kLeft, CPointD(5, p->m_dSpacing));
    // 50 + 50 = 100 stays at the right end and does not become 0, while 80 goes to 130 and wraps
    // to 30.
    EXPECT_EQ((std::vector<float>{30.0f, 100.0f}), needlesOf(*p, 39));
    // Flag bytes stay with the point index: the needle now second in the row carries it.
    ASSERT_EQ(1, p->m_nSelCount);
    // A selection word holds the row in its upper 16 bits and the point index in its lower 16.
    // Index 2 is now the needle at 100.
    EXPECT_EQ((39u << 16) | 2u, p->m_pSelIndices[0]);
}

TEST(NeedleShift, ClickedRowIsCheckedAgainstTheRecord)
{
    // The measures say 41 rows, the record holds 40: a click on the bottom edge's row is refused.
    auto p = newPattern();
    addNeedle(*p, 5, 30.0f);
    // The measure changes but the record does not. The click lies (10.25 - 0.001) / 0.25 = 40.996
    // rows down, past the record's last row, 39, so an index taken from the measure alone would
    // read outside the rows.
    p->m_dHeight = 10.25;
    CPatEditCmd4Shift shift(730, nullptr, p.get());
    shift.OnLButtonDown(kLeft, CPointD(0, 0.001));
    EXPECT_EQ(0, undoSteps(*p));
    EXPECT_EQ(std::vector<float>{30.0f}, needlesOf(*p, 5));
}

TEST(NeedlePaste, ElementsDropWithTheirCornerAtTheClick)
{
    auto p = newPattern();
    CDudList* list = new CDudList();
    const CPointD a[] = {{3, 4}, {6, 8}};
    list->AddTail(new CPly(a[0], a[1]));
    list->AddTail(new CRectD(3, 4, 5, 5));
    CClsCompound* closed = new CClsCompound();
    closed->AddMember(new CPly(CPointD(4, 5), CPointD(5, 6)));
    list->AddTail(closed);
    CPatEditCmd4Paste paste(725, nullptr, p.get());
    // The test does not free the list after handing it over. The items' common lower-left corner
    // is (3, 4), the point that is placed at the click.
    paste.SetElements(1, list);
    ASSERT_NE(nullptr, paste.GetElements());
    EXPECT_EQ(2, paste.GetElements()->GetCount()); // the rectangle is left out
    paste.OnMouseMove(0, CPointD(1, 1));
    ASSERT_NE(nullptr, p->m_pTemp);
    EXPECT_EQ(2, p->m_pTemp->GetCount());
    // The corner goes from (3, 4) to (7, 7), an offset of (4, 3). The command keeps its elements
    // after a drop, so the second click places another pair.
    paste.OnLButtonDown(kLeft, CPointD(7, 7));
    paste.OnLButtonDown(kLeft, CPointD(1, 2));
    ASSERT_EQ(4, p->GetElementCount());
    const CRectD first = boxOf(elementAt(*p, 0));
    EXPECT_NEAR(7.0, first.left, kEps);
    EXPECT_NEAR(7.0, first.bottom, kEps);
    auto* compound = DYNAMIC_DOWNCAST(CPatEditCompound, elementAt(*p, 1));
    ASSERT_NE(nullptr, compound);
    EXPECT_TRUE(compound->GetKind() & 0x0008);
    EXPECT_NEAR(1.0, boxOf(elementAt(*p, 2)).left, kEps);
    // One undo step is recorded for a whole drop of two elements.
    EXPECT_EQ(2, undoSteps(*p));
    EXPECT_EQ(240u, elementAt(*p, 0)->GetColor());
}

TEST(NeedlePaste, NeedlesLandAtThePointerRowAndWrap)
{
    auto p = newPattern();
    addNeedle(*p, 10, 50.0f);
    CPatEditCmd4Paste paste(725, nullptr, p.get());
    // Two needles 7.5 apart on one row and one 2 rows below, 18.5 right.
    paste.SetNeedles(0, 3, new double[3]{0.0, 7.5, 18.5}, new int[3]{0, 0, 2});
    // The pointer's row takes the lowest needle of the group. The offsets reach 2 rows down, so
    // the first two needles go to row 12 - 2 = 10, with the first at the pointer's x of 90.
    const CPointD click = at(*p, 90.0, 12);
    paste.OnMouseMove(0, click);
    ASSERT_EQ(3, p->m_pending.GetSize());
    EXPECT_NEAR(90.0, p->m_pending[0].x, 1e-4);
    EXPECT_NEAR(10 * 2.5, p->m_pending[0].y, 1e-4);
    EXPECT_NEAR(8.5, p->m_pending[2].x, 1e-4); // 108.5 wraps
    EXPECT_NEAR(12 * 2.5, p->m_pending[2].y, 1e-4);
    paste.OnLButtonDown(kLeft, click);
    EXPECT_EQ((std::vector<float>{50.0f, 90.0f, 97.5f}), needlesOf(*p, 10));
    EXPECT_EQ(std::vector<float>{8.5f}, needlesOf(*p, 12));
    EXPECT_EQ(1, undoSteps(*p));
    // Dropped again at the same place: every needle lands on one that is there and is left out.
    paste.OnLButtonDown(kLeft, click);
    EXPECT_EQ(4, p->GetNeedleCount());
    EXPECT_EQ(2, undoSteps(*p));
    // Rows above the top wrap to the bottom.
    paste.OnMouseMove(0, at(*p, 20.0, 1));
    // The pointer is on row 1, so the first needle would be on row 1 - 2 = -1, which wraps to 39.
    EXPECT_NEAR(39 * 2.5, p->m_pending[0].y, 1e-4);
}

// ---- Selection command ----

TEST(SelectElements, ClicksCtrlClicksAndRubberBands)
{
    auto p = newPattern();
    // At zoom 1 three pixels are 0.79 mm. A click at (5, 5) lies on the first ply; the second one
    // passes x = 5 at about y = 2.7 and is out of reach.
    p->m_dZoom = 1.0;
    CPatEditPly* inside = addPly(*p, {{2, 2}, {8, 8}}, false);
    CPatEditPly* beyond = addPly(*p, {{2, 2}, {10.5, 4}}, false);
    CPatEditCmd5Select select(728, nullptr, p.get());
    select.OnLButtonDown(kLeft, CPointD(5, 5));
    select.OnLButtonUp(0, CPointD(5, 5));
    EXPECT_TRUE(inside->IsSelected());
    // Empty space: deselected; the same click with Shift keeps the selection.
    select.OnLButtonDown(kLeft | MK_SHIFT, CPointD(1, 9));
    select.OnLButtonUp(MK_SHIFT, CPointD(1, 9));
    EXPECT_TRUE(inside->IsSelected());
    select.OnLButtonDown(kLeft, CPointD(1, 9));
    select.OnLButtonUp(0, CPointD(1, 9));
    EXPECT_FALSE(inside->IsSelected());
    EXPECT_EQ(nullptr, p->m_pSelection);
    // A rubber band from (0, 0) to (10, 10) takes the box (2, 2, 8, 8) only.
    select.OnLButtonDown(kLeft, CPointD(0, 0));
    select.OnMouseMove(kLeft, CPointD(0, 0.5)); // within the drag width: nothing yet
    EXPECT_EQ(nullptr, p->m_pTemp);
    select.OnMouseMove(kLeft, CPointD(1.2, 1.2)); // the band starts where the drag is recognised
    select.OnMouseMove(kLeft, CPointD(10, 10));
    EXPECT_EQ(1, p->m_nCanvasFlag);
    select.OnLButtonUp(0, CPointD(10, 10));
    // The band takes elements that lie wholly inside it. The second ply reaches x = 10.5, past the
    // band's edge at 10, and stays unselected.
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_FALSE(beyond->IsSelected());
    EXPECT_EQ(0, p->m_nCanvasFlag);
    EXPECT_EQ(nullptr, p->m_pTemp);
    // Ctrl-click on a selected element deselects that one only.
    beyond->SetSelected(TRUE);
    // Both plies are marked selected at this point. The click takes the one it hits out of the
    // selection and leaves the other.
    select.OnLButtonDown(kLeft | MK_CONTROL, CPointD(5, 5));
    select.OnLButtonUp(MK_CONTROL, CPointD(5, 5));
    EXPECT_FALSE(inside->IsSelected());
    EXPECT_TRUE(beyond->IsSelected());
}

TEST(SelectNeedles, DragMovesOrWithShiftCopies)
{
    // Both runs start from a new pattern, so they differ by the Shift flag alone: without it the
    // needle moves, with it the original stays and a copy is added.
    for (UINT shift : {0u, static_cast<UINT>(MK_SHIFT)}) {
        auto p = newPattern();
        addNeedle(*p, 20, 90.0f);
        CPatEditCmd5Select select(732, nullptr, p.get());
        EXPECT_EQ(1, p->m_nCanvasFlag);
        // The first click selects the needle, and the next press on it starts the drag. Selecting
        // records no undo step, as the count of 1 after the drop shows.
        select.OnLButtonDown(kLeft, at(*p, 90.0, 20));
        select.OnLButtonUp(0, at(*p, 90.0, 20));
        ASSERT_EQ(1, p->m_nSelCount);
        // From 9 mm, 3 mm to the right on a 10 mm tile: 2 mm.
        select.OnLButtonDown(kLeft | shift, at(*p, 90.0, 20));
        select.OnMouseMove(kLeft | shift, at(*p, 120.0, 20));
        // The dragged needle waits in the pending list until the release, which empties the list
        // and writes the row: 90 + 30 = 120 wraps to 20.
        ASSERT_EQ(1, p->m_pending.GetSize());
        select.OnLButtonUp(shift, at(*p, 120.0, 20));
        const std::vector<float> want = shift ? std::vector<float>{20.0f, 90.0f} : std::vector<float>{20.0f};
        EXPECT_EQ(want, needlesOf(*p, 20)) << shift;
        ASSERT_EQ(1, p->m_nSelCount);
        EXPECT_FLOAT_EQ(20.0f, static_cast<float>(p->m_pSelPositions[0].x));
        EXPECT_EQ(1, undoSteps(*p));
        EXPECT_EQ(0, p->m_pending.GetSize());
    }
}

TEST(SelectNeedles, ANeedleDraggedOntoAnotherIsLost)
{
    auto p = newPattern();
    addNeedle(*p, 20, 30.0f);
    addNeedle(*p, 20, 60.0f);
    CPatEditCmd5Select select(732, nullptr, p.get());
    select.OnLButtonDown(kLeft, at(*p, 30.0, 20));
    select.OnLButtonUp(0, at(*p, 30.0, 20));
    select.OnLButtonDown(kLeft, at(*p, 30.0, 20));
    select.OnMouseMove(kLeft, at(*p, 60.0, 20));
    select.OnLButtonUp(0, at(*p, 60.0, 20));
    // Both needles would now sit at 60. The row holds one needle at a place, so the moved one is
    // not added again, and its old place at 30 is empty too.
    EXPECT_EQ(std::vector<float>{60.0f}, needlesOf(*p, 20));
}

TEST(SelectNeedles, ArrowStepsWrapAndShiftExtends)
{
    auto p = newPattern();
    CPatEditCmd5Select select(732, nullptr, p.get());
    EXPECT_EQ(-1, select.StepNeedle(0, 1));
    addNeedle(*p, 3, 10.0f);
    addNeedle(*p, 3, 20.0f);
    addNeedle(*p, 7, 40.0f);
    // Reads the words through p at the time of the call, so it can be used again after a step
    // changes the selection.
    auto selected = [&] {
        std::vector<DWORD> words(p->m_pSelIndices, p->m_pSelIndices + p->m_nSelCount);
        return words;
    };
    ASSERT_EQ(0, select.StepNeedle(0, 1));
    EXPECT_EQ(std::vector<DWORD>{(3u << 16) | 1u}, selected());
    // Steps go along a row and then on to the next row with needles: row 3 index 1, row 3 index 2,
    // row 7 index 1, passing the empty rows between.
    select.StepNeedle(0, 1);
    select.StepNeedle(0, 1);
    EXPECT_EQ(std::vector<DWORD>{(7u << 16) | 1u}, selected());
    select.StepNeedle(0, 1); // past the last: the first again
    EXPECT_EQ(std::vector<DWORD>{(3u << 16) | 1u}, selected());
    select.StepNeedle(0, 1);
    // The first argument asks to extend the selection and the second gives the direction. From
    // index 2 the step back adds index 1, and the words come out in point order.
    select.StepNeedle(1, -1); // Shift+left adds the one before the first selected
    EXPECT_EQ((std::vector<DWORD>{(3u << 16) | 1u, (3u << 16) | 2u}), selected());
    EXPECT_EQ(1, select.OnKey('A', 0));
}
} // namespace

// ---- Through a canvas: the messages the commands send ----

namespace
{
// A stand-in for the design frame (parent) and the dialog (grandparent): both record what they
// hear; the dialog answers the drawing mode hand-over (1136) by choosing that tool on the canvas,
// as the Pattern Editor dialog does.
struct Heard {
    // The two texts are copied on receipt, since the message brings just pointers to them.
    std::vector<std::pair<std::string, std::string>> status;
    std::vector<WPARAM> modes;
    int changed = 0;
};
Heard g_heard;
CPatEditDesignWnd* g_canvas = nullptr;

// Frame and dialog share this procedure, so the record does not tell which of the two heard a
// message.
LRESULT CALLBACK recorderProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kPatMsgStatus:
        g_heard.status.emplace_back(reinterpret_cast<LPCSTR>(wParam), reinterpret_cast<LPCSTR>(lParam));
        return 0;
    case kPatMsgDrawMode:
        g_heard.modes.push_back(wParam);
        // The tool is chosen while the drawing command is still busy with its key, so the command
        // is given its new mode a second time. g_canvas is null outside a running test.
        if (g_canvas)
            g_canvas->SelectTool(static_cast<int>(wParam));
        return 0;
    case kPatMsgNeedlesChanged:
        ++g_heard.changed;
        return 0;
    default:
        return DefWindowProcA(wnd, message, wParam, lParam);
    }
}

class CanvasCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* recorder = testWindowClass("PatCmdRecorder", recorderProc);
        dialog = CreateWindowExA(0, recorder, "dialog", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
        frame = CreateWindowExA(0, recorder, "frame", WS_CHILD | WS_VISIBLE, 0, 0, 320, 320, dialog, NULL,
                                GetModuleHandleA(NULL), NULL);
        canvas = new CPatEditDesignWnd();
        ASSERT_TRUE(canvas->CreateEx(0, NULL, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, frame, (HMENU)1));
        g_canvas = canvas;
        pattern = newPattern();
        pattern->m_dZoom = 1.0;
        canvas->SetPattern(0, reinterpret_cast<LPARAM>(pattern.get()));
        // Cleared last, so messages sent while the windows and the pattern were set up are not
        // counted.
        g_heard = Heard();
    }
    void TearDown() override
    {
        // The canvas lets go of the pattern first, because the fixture's unique_ptr frees it after
        // TearDown. Destroying the dialog takes the frame with it, as its child.
        canvas->SetPattern(0, 0);
        g_canvas = nullptr;
        canvas->DestroyWindow();
        delete canvas;
        DestroyWindow(dialog);
    }
    // A mouse message at the device point of a design point.
    void mouse(UINT message, UINT flags, CPointD p)
    {
        const CPoint d = canvas->DesignToDevice(p);
        // SendMessage returns after the canvas has handled the message, so a test can check the
        // outcome on its next line.
        canvas->SendMessage(message, flags, MAKELPARAM(d.x, d.y));
    }

    HWND dialog = NULL, frame = NULL;
    CPatEditDesignWnd* canvas = nullptr;
    std::unique_ptr<PatEditPattern> pattern;
};

TEST_F(CanvasCase, ScaleStatusShowsPercentagesAndAFlatAxisAt100)
{
    addPly(*pattern, {{1, 5}, {5, 5}});
    CPatEditCmd2ScaleMove corner(107, canvas, pattern.get());
    // The line's centre is (3, 5) and its half width 2. The corner ends 3 from the centre, which
    // is 150%; with no height to scale, the other factor is reported as 100%.
    corner.OnLButtonDown(kLeft, CPointD(1, 5));
    corner.OnMouseMove(kLeft, CPointD(0, 4));
    ASSERT_FALSE(g_heard.status.empty());
    EXPECT_EQ("0.00, 4.00", g_heard.status.back().first);
    EXPECT_EQ("150%, 100%", g_heard.status.back().second);
}

TEST_F(CanvasCase, LockedPatternSendsNoStatusFromCommands)
{
    pattern->m_nLocked = 1;
    CPatEditCmd3DrawBase draw(ID_TOOL_RECTANGLE, canvas, pattern.get());
    draw.OnLButtonDown(kLeft, CPointD(1, 1));
    draw.OnMouseMove(kLeft, CPointD(2, 2));
    EXPECT_TRUE(g_heard.status.empty());
}

TEST_F(CanvasCase, F4WithTheDialogsHandOverSwitchesOnce)
{
    // A, B, C, F4, D through the canvas: a polyline A-B-C and a curve from C to D.
    canvas->SelectTool(ID_TOOL_POLYLINE);
    const CPointD points[] = {{1, 1}, {3, 1}, {3, 3}};
    for (const CPointD& p : points) {
        mouse(WM_MOUSEMOVE, 0, p);
        mouse(WM_LBUTTONDOWN, kLeft, p);
        mouse(WM_LBUTTONUP, 0, p);
    }
    // The key goes through the canvas, so the hand-over message is really sent and the dialog's
    // answer comes back. The single entry in modes shows that the answer did not set off another
    // message.
    EXPECT_EQ(0, canvas->OnKey(VK_F4, 0));
    ASSERT_EQ(std::vector<WPARAM>{ID_TOOL_CURVE}, g_heard.modes);
    auto* draw = DYNAMIC_DOWNCAST(CPatEditCmd3DrawCompound, canvas->GetToolCommand());
    // Choosing the curve tool left a compound drawing in place with its points; the three knots of
    // the first piece confirm this at the end.
    ASSERT_NE(nullptr, draw);
    EXPECT_EQ(ID_TOOL_CURVE, draw->GetDrawingMode());
    const CPointD d(6, 4);
    mouse(WM_MOUSEMOVE, 0, d);
    mouse(WM_LBUTTONDOWN, kLeft, d);
    mouse(WM_LBUTTONUP, 0, d);
    mouse(WM_LBUTTONDBLCLK, kLeft, d);
    ASSERT_EQ(1, pattern->GetElementCount());
    auto* shape = DYNAMIC_DOWNCAST(CPatEditCompound, elementAt(*pattern, 0));
    ASSERT_NE(nullptr, shape);
    ASSERT_EQ(2, shape->GetMembers()->GetCount());
    CElement* curve = static_cast<CElement*>(shape->GetMembers()->GetTail());
    EXPECT_TRUE(curve->GetRuntimeClass() == RUNTIME_CLASS(CPatEditCurve));
    EXPECT_EQ(3, static_cast<CElement*>(shape->GetMembers()->GetHead())->GetKnotCount());
}

// What the compound drawing's own context menu offered.
struct MenuSeen {
    int count = 0;
    UINT lastId = 0;
    std::string lastText;
    bool needlesGreyed = false;
};
MenuSeen g_menu;

// Runs in place of showing the menu, which would wait for the user. It notes what the tests need
// while the menu exists and returns 0, for nothing chosen.
UINT seeMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    g_menu.count = static_cast<int>(menu->GetMenuItemCount());
    g_menu.lastId = menu->GetMenuItemID(g_menu.count - 1);
    char text[64] = {};
    menu->GetMenuString(g_menu.count - 1, text, sizeof text, MF_BYPOSITION);
    g_menu.lastText = text;
    g_menu.needlesGreyed = (menu->GetMenuState(kPatMenuDeleteNeedles, MF_BYCOMMAND) & MF_GRAYED) != 0;
    return 0;
}

TEST_F(CanvasCase, CompoundDrawingShowsItsOwnMenuWithTheSwitch)
{
    dialogtest::loadResources();
    // The previous tracker is put back as soon as the menu has been seen, so later tests are not
    // affected.
    AFX_MENUTRACKER previous = AfxSetMenuTracker(seeMenu);
    CPatEditCmd3DrawCompound draw(ID_TOOL_POLYLINE, canvas, pattern.get());
    draw.OnLButtonDown(kLeft, CPointD(1, 1));
    g_menu = MenuSeen();
    EXPECT_EQ(0, draw.OnRButton(0, CPointD(2, 2)));
    AfxSetMenuTracker(previous);
    EXPECT_EQ(static_cast<UINT>(kPatMenuClose), g_menu.lastId);
    // The entry names the mode it switches to: during a polyline it reads Curve, with the key that
    // does the same.
    EXPECT_EQ("&Curve\tF4", g_menu.lastText);
    EXPECT_TRUE(g_menu.needlesGreyed);
}

TEST_F(CanvasCase, NeedleEditsTellTheDialog)
{
    // At zoom 1 a row is 0.94 pixels high, so a mouse position could not tell rows apart; at zoom
    // 10 it is 9.4 pixels.
    pattern->m_dZoom = 10.0;
    canvas->StartNeedleEditTool();
    // Counting starts here, so messages sent while the tool starts make no difference.
    const int before = g_heard.changed;
    mouse(WM_LBUTTONDOWN, kLeft, at(*pattern, 40.0, 8));
    EXPECT_EQ(before + 1, g_heard.changed);
    EXPECT_EQ(1, pattern->GetNeedleCount());
}
} // namespace
