// Knot drags in the design view: the pointer resting on a knot of the selection makes the knot
// command, a press and drag moves that knot of a copy, the release puts the copy in the
// element's place as one undo step with its stitch objects following (or, with a lettering shape
// command current, hands the copy to that command). A copy leaving the design frame changes
// nothing.
#include "Zuvo/docview/cmdmoveknot.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "commands/tests/command_fixture.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/characters.h"
#include "lettering/rows.h"
#include "letteringtool/fontshape.h"
#include "letteringtool/fontshapebox.h"
#include "stitches/fill.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitchclasses.h"

#include <vector>

namespace
{
// A tatami fill that counts its generations.
class CCountingFill : public CStitch_Fill_Fill
{
public:
    // The count goes up before the base class runs, so a generation that fails is counted too.
    BOOL Generate() override
    {
        generated++;
        return CStitch_Fill_Fill::Generate();
    }
    int generated = 0;
};

// One call of OnCommand: the value passed, which is a knot index or -10 at the end of a drag, and
// the command id.
struct Report {
    LONG_PTR sender;
    UINT id;
};

// A lettering shape command that records what a knot drag reports to it; at the end of the drag
// it takes over the copy, the newest element of the document.
template <class Shape> class CRecordingShape : public Shape
{
public:
    explicit CRecordingShape(CZuvoView* owner) : Shape(owner) {}
    // The base class is not called, so the shape command's own handling stays out of the tests.
    // What they find in the document and the feedback lists is what the knot drag left there.
    void OnCommand(LONG_PTR value, UINT id) override
    {
        reports.push_back({value, id});
        // The value -10 marks the end of a drag. The copy has been appended to the document by
        // then, which is why the tail of the list is taken. The pointer is borrowed: nothing here
        // deletes the element.
        if (id == 1084 && value == -10)
            taken = (CElement*)this->view->GetDocument()->GetEleList()->GetTail();
    }
    std::vector<Report> reports;
    CElement* taken = NULL;
};

// An index without a position gives NULL, so a list shorter than expected shows up as a failed
// comparison with the element looked for.
CElement* elementAt(CDudList* list, int i)
{
    POSITION pos = list->FindIndex(i);
    return pos != NULL ? (CElement*)list->GetAt(pos) : NULL;
}

// A knot array that an outline takes over.
CPointD* knotArray(const std::vector<CPointD>& knots)
{
    CPointD* array = new CPointD[knots.size()];
    std::copy(knots.begin(), knots.end(), array);
    return array;
}

CPly* polyline(std::vector<CPointD> knots)
{
    return new CPly(knotArray(knots), (int)knots.size());
}

// The last knot joins the first without being repeated, so four knots make a closed square.
CPlygon* polygon(std::vector<CPointD> knots)
{
    return new CPlygon(knotArray(knots), (int)knots.size());
}
} // namespace

class KnotDrag : public CommandViewTest
{
protected:
    CRectD frame;
    AppBeepListener previousBeep = NULL;

    void SetUp() override
    {
        CommandViewTest::SetUp();
        if (view == NULL)
            return;
        stitchesRegisterClasses();
        // A copy of the design frame's rectangle, taken from the head of the auxiliary list. The
        // coordinates in the tests are offsets from it, so they do not depend on where the frame
        // lies.
        frame = *(CRectD*)doc->GetAuxList()->GetHead();
        beeps.clear();
        // The beeps are cleared before the recorder goes in, so a test sees its own beeps alone.
        // The former listener is kept for TearDown to put back.
        previousBeep = appSetBeepListener(recordBeep);
    }
    void TearDown() override
    {
        appSetBeepListener(previousBeep);
        CommandViewTest::TearDown();
    }

    // Design points from the frame's lower left corner (millimetres).
    CPointD at(double x, double y) { return CPointD(frame.left + x, frame.bottom + y); }
    // Mouse messages carry whole pixels, so a design point loses precision on its way to the view.
    // Tests therefore expect a dragged knot at designOf(pixelOf(p)), not at p, which would miss
    // the 1e-9 tolerance.
    CPoint pixelOf(CPointD p) { return view->GetMapping()->DesignToClient(p); }
    CPointD designOf(CPoint c) { return view->GetMapping()->DeviceToDesign(c.x, c.y); }

    // Sets the element's own selected flag before adding it. The document's selection is built
    // from the flags later, in showSelection, so a test can add several outlines first. Returns
    // the same pointer to allow creation and adding in one expression.
    template <class T> T* addOutline(T* e, bool selected)
    {
        e->SetLayer(doc->GetCurrentLayer());
        e->SetSelectable(TRUE);
        e->SetSelected(selected);
        doc->AddElement(e);
        return e;
    }
    // The outline's tip (knot 3) lies away from the selection's handles; the hole is not selected.
    CPlygon* outer = NULL;
    CPlygon* hole = NULL;
    CCountingFill* fill = NULL;
    // Builds a fill bounded by the outer outline with a hole in it. holeFirst changes the order in
    // the document alone: with true the hole is element 0 and the outline element 1. The fill's
    // list of sources names the outline first either way.
    void addFillWithHole(bool holeFirst)
    {
        outer = polygon({at(10, 10), at(50, 10), at(50, 50), at(38, 58), at(10, 50)});
        hole = polygon({at(20, 20), at(30, 20), at(30, 30), at(20, 30)});
        if (holeFirst)
            addOutline(hole, false);
        addOutline(outer, true);
        if (!holeFirst)
            addOutline(hole, false);
        fill = new CCountingFill;
        CDudList* sources = new CDudList;
        // The link is made in both directions: the fill lists its outlines and both outlines list
        // the fill. The drag has to carry over both sides when it swaps the outline.
        for (CElement* e : {(CElement*)outer, (CElement*)hole}) {
            sources->AddTail(e);
            e->AttachObject(fill);
        }
        fill->SetAttachedList(sources);
        // Entry and exit lie 1 mm inside the opposite corners (10, 10) and (50, 50) of the
        // outline.
        fill->Entry().SetPoint(at(11, 11));
        fill->Exit().SetPoint(at(49, 49));
        ASSERT_TRUE(fill->Generate());
        // The generation needed for the setup is taken off the count, so a test reads the drag's
        // generations directly.
        fill->generated = 0;
        doc->AddStitchObject(fill);
    }
    // Needed after a change of the selected flags and before knotPixel. UpdateWindow paints at
    // once instead of waiting for the message loop, so the view is up to date when its knot
    // handles are read.
    void showSelection()
    {
        doc->RebuildSelection();
        view->InvalidateDesignRect(NULL);
        view->UpdateWindow();
    }
    // Client position of handle k, counted over the knot handles of the whole selection. EXPECT_LT
    // does not leave the function, so the index is tested again before the array is read.
    CPoint knotPixel(int k)
    {
        int n = 0;
        const CPoint* knots = view->GetKnotHandles(&n);
        EXPECT_LT(k, n);
        return knots != NULL && k < n ? knots[k] : CPoint();
    }
    // SendMessage returns after the view has handled the message, so the state can be checked on
    // the next line.
    void send(UINT message, WPARAM flags, CPoint c)
    {
        view->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    // The pointer rests on knot k, the button goes down there and the pointer moves along path
    // with the button held.
    void pressAndMove(int k, std::vector<CPoint> path, bool hover = true)
    {
        CPoint start = knotPixel(k);
        // hover is false where the test has already rested the pointer on the knot, or has set a
        // handle command of its own that the press is to reach.
        if (hover)
            send(WM_MOUSEMOVE, 0, start);
        send(WM_LBUTTONDOWN, MK_LBUTTON, start);
        for (CPoint c : path)
            send(WM_MOUSEMOVE, MK_LBUTTON, c);
    }
    void release(CPoint c) { send(WM_LBUTTONUP, 0, c); }
};

TEST_F(KnotDrag, FillOutlineKnotDragRegeneratesTheFillOnceOnReleaseAndKeepsItsPlace)
{
    addFillWithHole(false);
    showSelection();
    // Read before the drag, to compare with the colour of the copy after the release.
    UINT colour = outer->GetColor();
    // The tip goes from (38, 58) up to (38, 68), with a stop at (38, 63), so two moves come before
    // the release.
    CPoint to = pixelOf(at(38, 68));

    send(WM_MOUSEMOVE, 0, knotPixel(3));
    ASSERT_NE(view->GetHandleCmd(), nullptr);
    EXPECT_TRUE(view->GetHandleCmd()->IsKindOf(RUNTIME_CLASS(CCmd4MoveElementKnot)));
    EXPECT_NE(((CCmd4MoveElementKnot*)view->GetHandleCmd())->knotCursor, nullptr) << "cursor 508";
    pressAndMove(3, {pixelOf(at(38, 63)), to}, false);
    EXPECT_EQ(fill->generated, 0) << "nothing is generated while dragging";
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 1);
    release(to);

    EXPECT_EQ(fill->generated, 1);
    CDudList* elements = doc->GetEleList();
    ASSERT_EQ(elements->GetCount(), 2);
    CElement* moved = elementAt(elements, 0);
    // The replacement is a new object, yet it stands at index 0 with the hole still at index 1: it
    // took the outline's place and was not appended.
    ASSERT_NE(moved, outer);
    ASSERT_TRUE(moved->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_EQ(elementAt(elements, 1), hole);
    CPointD knot = moved->GetKnot(3);
    EXPECT_NEAR(knot.x, designOf(to).x, 1e-9);
    EXPECT_NEAR(knot.y, designOf(to).y, 1e-9);
    EXPECT_TRUE(moved->IsSelected());
    EXPECT_EQ(moved->GetColor(), colour) << "the copy takes the outline's own colour back";
    ASSERT_NE(doc->GetSelection(), nullptr);
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), moved);
    CDudList* sources = fill->GetAttachedList();
    EXPECT_EQ(sources->GetHead(), moved) << "the fill names the new outline where it named the old";
    EXPECT_EQ(sources->GetTail(), hole);
    // Exactly one attached object: the fill has moved over to the copy and is not listed twice.
    ASSERT_NE(moved->GetAttachedList(), nullptr);
    EXPECT_EQ(moved->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(moved->GetAttachedList()->GetHead(), fill);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_TRUE(beeps.empty());

    ASSERT_TRUE(doc->Undo());
    // The element is fetched from the list again and judged by its knot, not by its pointer: the
    // test does not require undo to bring back the same object.
    CElement* restored = elementAt(doc->GetEleList(), 0);
    ASSERT_NE(restored, nullptr);
    CPointD back = restored->GetKnot(3);
    EXPECT_NEAR(back.x, at(38, 58).x, 1e-9);
    EXPECT_NEAR(back.y, at(38, 58).y, 1e-9);
    EXPECT_FALSE(doc->Undo()) << "one undo step";
}

TEST_F(KnotDrag, KnotDraggedOutOfTheFrameChangesNothing)
{
    addFillWithHole(false);
    showSelection();
    // The target is 15 mm beyond the right edge, while the height stays that of the tip, so x
    // alone takes the copy out of the frame.
    CPoint outside = pixelOf(CPointD(frame.right + 15, at(0, 58).y));
    pressAndMove(3, {outside});
    release(outside);

    // One beep for the whole drag; the comparison would fail on a second one as well.
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(elementAt(doc->GetEleList(), 0), outer);
    CPointD knot = outer->GetKnot(3);
    EXPECT_NEAR(knot.x, at(38, 58).x, 1e-9);
    EXPECT_EQ(fill->generated, 0);
    EXPECT_EQ(fill->GetAttachedList()->GetHead(), outer);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_FALSE(doc->Undo()) << "no undo step";
}

TEST_F(KnotDrag, CompoundOutlineKnotIsFoundAndDragged)
{
    // The two pieces share the joint (30, 30), so the compound has 3 + 3 - 1 = 5 knots. Handle 3
    // is the first knot after the joint, (14, 40), which is knot 1 of the second piece.
    CDudList* pieces = new CDudList;
    pieces->AddTail(polyline({at(10, 10), at(30, 10), at(30, 30)}));
    pieces->AddTail(polyline({at(30, 30), at(14, 40), at(10, 30)}));
    CCompound* outline = addOutline(new CCompound(pieces), true);
    // A second selected outline, whose handles follow those of the compound. Its knot 1 is checked
    // at the end to show that the drag did not reach it.
    CPly* after = addOutline(polyline({at(40, 60), at(44, 52), at(50, 60)}), true);
    showSelection();
    CPoint to = pixelOf(at(14, 46));
    pressAndMove(3, {to});
    release(to);

    CElement* moved = (CElement*)doc->GetEleList()->GetHead();
    ASSERT_NE(moved, outline);
    ASSERT_TRUE(moved->IsKindOf(RUNTIME_CLASS(CCompound)));
    int n = 0;
    CPointD* knots = moved->GetKnots(&n);
    ASSERT_EQ(n, 5);
    EXPECT_NEAR(knots[3].y, designOf(to).y, 1e-9) << "the compound's own knot moved";
    // GetKnots hands out an array that the caller has to free.
    delete[] knots;
    EXPECT_EQ(doc->GetEleList()->GetTail(), after);
    EXPECT_NEAR(after->GetKnot(1).y, at(44, 52).y, 1e-9);
}

// The lock goes on during the drag: the knot keeps the press point's coordinate, not the
// pointer's before the lock. The lock on before the pointer comes to rest on the knot: the drag
// keeps the knot's own coordinate, not one the lock kept from an earlier move.
TEST_F(KnotDrag, AxisLockHoldsThePressPointsXOrY)
{
    struct Case {
        UINT command;
        bool holdsX;
        bool lockedBeforeTheHover;
    };
    // Command 2491 holds x and 2492 holds y; both are tried with the lock set during the drag and
    // before the hover.
    for (Case c : {Case{2491, true, false}, Case{2492, false, false}, Case{2491, true, true},
                   Case{2492, false, true}}) {
        SCOPED_TRACE(c.command);
        SCOPED_TRACE(c.lockedBeforeTheHover ? "locked before the hover" : "locked during the drag");
        CPly* rail = addOutline(polyline({at(10, 20), at(20, 25), at(40, 25), at(50, 20)}), true);
        showSelection();
        // A lock set during the drag holds the press point, which is the knot rounded to a pixel.
        // A lock set beforehand holds the knot's exact coordinate, here x = 20 or y = 25.
        CPointD held = c.lockedBeforeTheHover ? at(20, 25) : designOf(knotPixel(1));
        CPoint to = pixelOf(at(26, 33));
        if (c.lockedBeforeTheHover) {
            // Leaves an earlier pointer position far from the knot. If the lock kept that one, the
            // knot would end at x = 60 or y = 60 instead of 20 or 25.
            send(WM_MOUSEMOVE, 0, pixelOf(at(60, 60)));
            view->SendMessage(WM_COMMAND, c.command, 0);
            pressAndMove(1, {pixelOf(at(23, 30)), to});
        } else {
            pressAndMove(1, {pixelOf(at(23, 30))});
            view->SendMessage(WM_COMMAND, c.command, 0);
            send(WM_MOUSEMOVE, MK_LBUTTON, to);
        }
        release(to);
        // The lock belongs to the view and outlasts the drag, so it is taken off before the next
        // case.
        view->SendMessage(WM_COMMAND, ID_AXIS_FREE, 0);

        CElement* moved = (CElement*)doc->GetEleList()->GetTail();
        ASSERT_NE(moved, rail);
        CPointD knot = moved->GetKnot(1);
        if (c.holdsX) {
            EXPECT_NEAR(knot.x, held.x, 1e-9);
            EXPECT_NEAR(knot.y, designOf(to).y, 1e-9);
        } else {
            EXPECT_NEAR(knot.y, held.y, 1e-9);
            EXPECT_NEAR(knot.x, designOf(to).x, 1e-9);
        }
        // Deselected before it is deleted, and removed from the list so that the next case starts
        // with a lone rail.
        doc->DeselectAll();
        delete (CElement*)doc->GetEleList()->RemoveTail();
    }
}

// A selected lettering shows no knot handles: standing before an outline in the selection, it
// shifts no handle's index, and the outline is what a shape command's knot drag takes.
TEST_F(KnotDrag, ALetteringBeforeTheOutlineShiftsNoKnotIndex)
{
    struct Case {
        const char* name;
        bool shape;
    };
    for (Case c : {Case{"element knot", false}, Case{"shape line", true}}) {
        SCOPED_TRACE(c.name);
        CEleChar* character = new CEleChar;
        // Four corners that would come first if letterings had handles: there would be 8 handles,
        // and index 1 would be the corner (20, 60) instead of the rail's knot (20, 25).
        character->AddMember(polygon({at(10, 60), at(20, 60), at(20, 70), at(10, 70)}));
        CEleRow* lettering = new CEleRow;
        lettering->AddMember(character);
        lettering->AppendCharBit(0);
        addOutline(lettering, true);
        CPly* rail = addOutline(polyline({at(10, 20), at(20, 25), at(40, 25), at(50, 20)}), true);
        CRecordingShape<CCmd3FontShape>* shape = NULL;
        if (c.shape)
            view->SetCurrentCmd(shape = new CRecordingShape<CCmd3FontShape>(view));
        showSelection();
        int handles = 0;
        view->GetKnotHandles(&handles);
        ASSERT_EQ(handles, 4) << "the outline's knots only";

        CPoint to = pixelOf(at(24, 33));
        pressAndMove(1, {pixelOf(at(22, 30)), to});
        release(to);
        CDudList* elements = doc->GetEleList();
        ASSERT_EQ(elements->GetCount(), 2);
        EXPECT_EQ(elements->GetHead(), lettering);
        CElement* moved = (CElement*)elements->GetTail();
        ASSERT_NE(moved, rail);
        ASSERT_EQ(moved->GetKnotCount(), 4);
        EXPECT_NEAR(moved->GetKnot(1).x, designOf(to).x, 1e-9);
        EXPECT_NEAR(moved->GetKnot(1).y, designOf(to).y, 1e-9);
        EXPECT_NEAR(moved->GetKnot(0).x, at(10, 20).x, 1e-9);
        CPointD corner = ((CElement*)character->GetMemberList()->GetHead())->GetKnot(1);
        EXPECT_NEAR(corner.x, at(20, 60).x, 1e-9) << "the lettering is untouched";
        EXPECT_NEAR(corner.y, at(20, 60).y, 1e-9);
        if (shape != NULL) {
            EXPECT_EQ(shape->taken, moved);
        }

        // The commands and the selection are cleared before the elements they may refer to are
        // deleted.
        view->DeleteCommands(7);
        doc->DeselectAll();
        if (c.shape)
            delete rail; // the shape command's to keep, handed back by the drag
        elements->DeleteAll();
        doc->RebuildSelection();
    }
}

TEST_F(KnotDrag, RadialGuideLinesFollowTheDraggedRail)
{
    CPly* rail = addOutline(polyline({at(10, 20), at(20, 25), at(40, 25), at(50, 20)}), true);
    CPly* other = addOutline(polyline({at(10, 40), at(50, 40)}), false);
    CStitch_Radial_2Lines* radial = new CStitch_Radial_2Lines;
    CDudList* sources = new CDudList;
    sources->AddTail(rail);
    sources->AddTail(other);
    radial->SetAttachedList(sources);
    rail->AttachObject(radial);
    other->AttachObject(radial);
    CGuideLine* guide = new CGuideLine(at(20, 25), at(20, 40));
    // The guide line's ends as positions on the two rails: 1 is knot 1 of the first, (20, 25). On
    // the second, 0.25 of the way from x = 10 to x = 50 is 10 + 0.25 * 40 = 20, giving (20, 40).
    guide->m_dFirstParam = 1;
    guide->m_dSecondParam = 0.25;
    CDudList* guides = new CDudList;
    guides->AddTail(guide);
    radial->SetGuideLines(guides);
    doc->AddStitchObject(radial);
    showSelection();

    CPoint to = pixelOf(at(22, 31));
    pressAndMove(1, {to});
    release(to);

    CElement* moved = (CElement*)doc->GetEleList()->GetHead();
    ASSERT_NE(moved, rail);
    EXPECT_EQ(radial->GetAttachedList()->GetHead(), moved);
    EXPECT_EQ(radial->GetAttachedList()->GetTail(), other);
    CPointD end = guide->GetKnot(0);
    EXPECT_NEAR(end.x, designOf(to).x, 1e-9) << "the guide line's end stays on its knot";
    EXPECT_NEAR(end.y, designOf(to).y, 1e-9);
    // The second rail was not dragged, so the end on it must stay where it was.
    CPointD fixedEnd = guide->GetKnot(1);
    EXPECT_NEAR(fixedEnd.x, at(20, 40).x, 1e-9);
    EXPECT_NEAR(fixedEnd.y, at(20, 40).y, 1e-9);
}

// With a lettering shape command current (the box warp too, which is no CCmd3FontShape), the
// knot drag reports each step and hands the copy over; a shape line working on a group drags
// one member and reports the knot by its index over the group.
TEST_F(KnotDrag, ShapeCommandGetsEachStepAndTakesOverTheCopy)
{
    struct Case {
        const char* name;
        bool box;
        bool group;
        int knot;
        int memberKnots; // of the dragged copy
    };
    const Case cases[] = {
        {"shape line", false, false, 1, 4},
        {"box warp", true, false, 1, 4},
        {"shape line on a group", false, true, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* target;
        if (c.group) {
            // Knots are counted through the members: 0 and 1 belong to the first line, 2 to 5 to
            // the second. Index 3 is therefore knot 3 - 2 = 1 of the second line, (20, 45).
            CEleGroup* group = new CEleGroup;
            group->AddMember(polyline({at(10, 20), at(50, 20)}));
            group->AddMember(polyline({at(10, 40), at(20, 45), at(40, 45), at(50, 40)}));
            group->RecalcBoundingBox(NULL);
            target = addOutline(group, true);
        } else {
            target = addOutline(polyline({at(10, 20), at(20, 25), at(40, 25), at(50, 20)}), true);
        }
        // An unselected neighbour that shows the order: the dragged element was added before it,
        // but the copy must come after it.
        CElement* other = addOutline(polyline({at(10, 70), at(50, 70)}), false);
        CRecordingShape<CCmd3FontShape>* line = NULL;
        CRecordingShape<CCmd3FontShapeBox>* box = NULL;
        if (c.box)
            view->SetCurrentCmd(box = new CRecordingShape<CCmd3FontShapeBox>(view));
        else
            view->SetCurrentCmd(line = new CRecordingShape<CCmd3FontShape>(view));
        showSelection();

        send(WM_MOUSEMOVE, 0, knotPixel(c.knot));
        ASSERT_NE(view->GetHandleCmd(), nullptr);
        // With a shape command current, the hover makes this command instead of
        // CCmd4MoveElementKnot.
        EXPECT_TRUE(view->GetHandleCmd()->IsKindOf(RUNTIME_CLASS(CCmd4MoveKnot)));
        CPoint to = pixelOf(at(24, 52));
        pressAndMove(c.knot, {pixelOf(at(22, 50)), to}, false);
        // During the drag the element is out of the document and held by the second feedback list,
        // which keeps it drawn.
        EXPECT_EQ(view->GetSecondFeedbackList()->GetHead(), target) << "the element stays in sight";
        EXPECT_EQ(doc->GetEleList()->Find(target), nullptr);
        release(to);

        const std::vector<Report>& reports = c.box ? box->reports : line->reports;
        CElement* taken = c.box ? box->taken : line->taken;
        // Two moves and the release make three reports; the hover and the press add none.
        ASSERT_EQ(reports.size(), 3u);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(reports[i].id, 1084u);
            EXPECT_EQ(reports[i].sender, c.knot);
        }
        EXPECT_EQ(reports[2].id, 1084u);
        EXPECT_EQ(reports[2].sender, -10);
        CDudList* elements = doc->GetEleList();
        ASSERT_EQ(elements->GetCount(), 2);
        EXPECT_EQ(elements->GetHead(), other);
        ASSERT_EQ(taken, elements->GetTail()) << "the copy is appended";
        ASSERT_NE(taken, target);
        EXPECT_TRUE(taken->IsSelected());
        EXPECT_EQ(doc->GetSelection()->GetFirstMember(), taken);
        ASSERT_EQ(taken->GetKnotCount(), c.memberKnots);
        // Knot 1 in all three cases: for the group the copy is the four-knot member alone, so the
        // reported index 3 is its knot 1.
        CPointD knot = taken->GetKnot(1);
        EXPECT_NEAR(knot.x, designOf(to).x, 1e-9);
        EXPECT_NEAR(knot.y, designOf(to).y, 1e-9);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_TRUE(view->GetSecondFeedbackList()->IsEmpty());
        EXPECT_FALSE(doc->Undo()) << "the undo step is the shape command's";

        view->DeleteCommands(7);
        doc->DeselectAll();
        // The element was taken out of the document by the drag and is in neither feedback list
        // now, so the test has to delete it.
        delete target;
        while (!elements->IsEmpty())
            delete (CElement*)elements->RemoveHead();
        doc->RebuildSelection();
    }
}

TEST_F(KnotDrag, ShapeDragCutShortByTheViewEndsAsARelease)
{
    addOutline(polyline({at(10, 20), at(20, 25), at(40, 25), at(50, 20)}), true);
    CRecordingShape<CCmd3FontShape>* shape = new CRecordingShape<CCmd3FontShape>(view);
    view->SetCurrentCmd(shape);
    showSelection();
    pressAndMove(1, {pixelOf(at(22, 50))});
    ASSERT_EQ(shape->reports.size(), 1u);
    // Fetched while the drag is running, because ending it empties this list and the element has
    // to be deleted below.
    CElement* target = (CElement*)view->GetSecondFeedbackList()->GetHead();
    // Drops the handle command with the button still down and no button-up message sent. The shape
    // command must still get its closing report of -10 and the copy.
    view->DeleteCommands(4);
    ASSERT_EQ(shape->reports.size(), 2u);
    EXPECT_EQ(shape->reports[1].sender, -10);
    EXPECT_EQ(shape->taken, doc->GetEleList()->GetTail());
    EXPECT_TRUE(view->GetSecondFeedbackList()->IsEmpty());
    delete target;
}

// Without a shape command the knot drag puts the element back in its place before recording the
// undo step, so undo restores it, and the copy replaces it with the stitch objects following.
TEST_F(KnotDrag, ShapeKnotDragWithoutShapeCommandReplacesTheElementInPlace)
{
    // With the hole before it and another line after it, the outline stands at index 1 of 3. A
    // copy put at the head or the tail would be noticed.
    addFillWithHole(true);
    CPly* last = addOutline(polyline({at(10, 70), at(50, 70)}), false);
    showSelection();
    // Set by hand, since resting on a knot without a shape command makes the other knot command.
    // For the same reason the drag below leaves out the hover.
    CCmd4MoveKnot* cmd = new CCmd4MoveKnot(view, 3);
    view->SetHandleCmd(cmd);
    CPoint to = pixelOf(at(38, 66));
    pressAndMove(3, {pixelOf(at(38, 62)), to}, false);
    EXPECT_EQ(cmd->shapeMode, 0);
    EXPECT_EQ(doc->GetEleList()->GetCount(), 2) << "the element leaves the list while dragged";
    ASSERT_EQ(view->GetFeedbackList()->GetCount(), 1);
    EXPECT_TRUE(((CObject*)view->GetFeedbackList()->GetHead())->IsKindOf(RUNTIME_CLASS(CRef)));
    EXPECT_EQ(fill->generated, 0);
    release(to);

    CDudList* elements = doc->GetEleList();
    ASSERT_EQ(elements->GetCount(), 3);
    EXPECT_EQ(elementAt(elements, 0), hole);
    EXPECT_EQ(elementAt(elements, 2), last);
    CElement* moved = elementAt(elements, 1);
    ASSERT_NE(moved, outer);
    EXPECT_NEAR(moved->GetKnot(3).y, designOf(to).y, 1e-9);
    EXPECT_TRUE(moved->IsSelected());
    EXPECT_EQ(fill->generated, 1);
    EXPECT_EQ(fill->GetAttachedList()->GetHead(), moved);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_TRUE(view->GetSecondFeedbackList()->IsEmpty());

    ASSERT_TRUE(doc->Undo());
    // The list is fetched again after the undo instead of relying on the earlier pointer.
    elements = doc->GetEleList();
    ASSERT_EQ(elements->GetCount(), 3);
    EXPECT_NEAR(elementAt(elements, 1)->GetKnot(3).y, at(38, 58).y, 1e-9) << "undo restores the element";
}

TEST_F(KnotDrag, PressWithoutSelectionOrKnotDoesNothing)
{
    CPly* rail = addOutline(polyline({at(10, 20), at(20, 25), at(40, 25), at(50, 20)}), false);
    struct Case {
        const char* name;
        bool selected;
        int knot;
    };
    // Index 9 lies past the rail's four knots, so the press finds no knot although there is a
    // selection.
    for (Case c : {Case{"no selection", false, 1}, Case{"knot past the end", true, 9}}) {
        SCOPED_TRACE(c.name);
        rail->SetSelected(c.selected);
        doc->RebuildSelection();
        CCmd4* commands[] = {new CCmd4MoveElementKnot(view, c.knot), new CCmd4MoveKnot(view, c.knot)};
        for (CCmd4* cmd : commands) {
            view->SetHandleCmd(cmd);
            // A press that takes hold of nothing returns -1. The release that follows must cope
            // with a drag that was not begun, and returns 0.
            EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, at(20, 25)), -1);
            EXPECT_EQ(cmd->OnLButtonUp(0, at(20, 25)), 0);
            view->DeleteCommands(4);
        }
        EXPECT_EQ(doc->GetEleList()->GetHead(), rail);
        EXPECT_EQ(doc->GetEleList()->GetCount(), 1);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_FALSE(doc->Undo());
    }
}

TEST(KnotDragFeedback, RangeAroundTheKnotByKindOfOutline)
{
    // A zigzag of n knots, such as (0, 0), (10, 10), (20, 0), so that neighbouring knots differ.
    auto knots = [](int n) {
        std::vector<CPointD> k;
        for (int i = 0; i < n; i++)
            k.push_back(CPointD(i * 10, (i % 2) * 10));
        return k;
    };
    // Bit 0x0004 of the kind tells a curve that runs through its knots from one that uses them as
    // control points. It is set or cleared explicitly, so a case does not depend on the
    // constructor's default.
    auto make = [&](CPly* e, int n, bool through) {
        e->SetKnots(n, knotArray(knots(n)));
        if (through)
            e->SetKind(e->GetKind() | 0x0004);
        else
            e->SetKind(e->GetKind() & ~0x0004);
        return e;
    };
    // The closed form shares both (10, 10) and (0, 0) between its pieces, leaving 4 distinct
    // knots. The open form shares one joint and has 5.
    auto compound = [&](bool closed) -> CElement* {
        CDudList* pieces = new CDudList;
        if (closed) {
            pieces->AddTail(polyline({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)}));
            pieces->AddTail(polyline({CPointD(10, 10), CPointD(0, 10), CPointD(0, 0)}));
            return new CClsCompound(pieces);
        }
        pieces->AddTail(polyline({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)}));
        pieces->AddTail(polyline({CPointD(10, 10), CPointD(20, 10), CPointD(20, 0)}));
        return new CCompound(pieces);
    };
    // The stretch to redraw when knot moves: start is its first knot and extent the number of
    // segments from there, so an open outline's stretch ends at knot start + extent.
    struct Case {
        const char* name;
        CElement* copy;
        int knot, start, extent;
    };
    // Curves through knots reach five segments to either side: knot 7 gives 2 to 12, start 2 and
    // extent 10. Open outlines are cut at their ends: knot 13 of 15 gives 8 to 14, extent 6.
    // Closed ones wrap: knot 2 of 14 gives 2 - 5 + 14 = 11. With 8 knots, ten segments are more
    // than there are, so the whole curve is taken. Control-point curves reach two segments,
    // polylines, polygons and these compounds one.
    const Case cases[] = {
        {"open curve through knots, middle", make(new CCurve, 15, true), 7, 2, 10},
        {"open curve through knots, near the start", make(new CCurve, 15, true), 2, 0, 7},
        {"open curve through knots, near the end", make(new CCurve, 15, true), 13, 8, 6},
        {"closed curve through 8 knots: all of it", make(new CClsCurve, 8, true), 3, 0, 8},
        {"closed curve through 14 knots, wrapping", make(new CClsCurve, 14, true), 2, 11, 10},
        {"closed curve through 14 knots", make(new CClsCurve, 14, true), 9, 4, 10},
        {"open control-point curve, near the start", make(new CCurve, 10, false), 1, 0, 3},
        {"open control-point curve", make(new CCurve, 10, false), 5, 3, 4},
        {"closed control-point curve, wrapping", make(new CClsCurve, 10, false), 1, 9, 4},
        {"polygon, first knot", make(new CPlygon, 5, false), 0, 4, 2},
        {"polygon", make(new CPlygon, 5, false), 3, 2, 2},
        {"polyline, first knot", make(new CPly, 4, false), 0, 0, 1},
        {"polyline, last knot", make(new CPly, 4, false), 3, 2, 1},
        {"polyline", make(new CPly, 4, false), 2, 1, 2},
        {"compound, inside a piece", compound(false), 1, 0, 2},
        {"compound, at a joint", compound(false), 2, 1, 2},
        {"closed compound, first knot", compound(true), 0, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither value is expected in the table, so a result left unset fails the comparison.
        int start = -1, extent = -1;
        CCmd4MoveKnot::FeedbackRange(c.copy, c.knot, &start, &extent);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(extent, c.extent);
        delete c.copy;
    }
}
