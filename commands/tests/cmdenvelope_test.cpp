// The envelope command driven through the view as the user does: hovering over the frame's knots,
// dragging inner knots and corners, finishing with Enter. The mapping helpers are checked on their
// own with small frames: an unchanged frame reproduces the knots, a flat selection stays finite
// and follows its bottom side.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmdenvelope.h"
#include "commands/tests/command_fixture.h"
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "files/win32/clipboard.h"
#include "lettering/chargroup.h"
#include "stitches/fill.h"
#include "stitches/line.h"
#include "stitches/stitchclasses.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Returns a copy, so the knots stay readable after a command has replaced or deleted the element.
// An element that is not a CPly, or that has no knot array, gives an empty vector; index the
// result only where the kind of element is certain or its size has been checked.
std::vector<CPointD> knotsOf(CElement* e)
{
    CPly* ply = DYNAMIC_DOWNCAST(CPly, e);
    if (ply == NULL || ply->GetKnotArray() == NULL)
        return {};
    return std::vector<CPointD>(ply->GetKnotArray(), ply->GetKnotArray() + ply->GetKnotCount());
}

// Recomputes the box first, since a stored one can lag behind knots that were changed directly.
// Normalizing the copy makes left <= right, which the tests on widths and right edges rely on; the
// element's own box is refreshed as a side effect.
CRectD boxOf(CElement* e)
{
    e->ComputeBoundingBox();
    CRectD r(*e->GetBoundingBox());
    r.Normalize();
    return r;
}

// The four sides of an undistorted frame around the box, sampled as the command samples them.
struct Sampled {
    // The vectors get their full length before the constructor body runs, because the sampling
    // writes through data() and would not grow them.
    std::vector<PointF> left, right, bottom, top;
    explicit Sampled(const CRectD& box)
        : left(kEnvelopeSamples), right(kEnvelopeSamples), bottom(kEnvelopeSamples), top(kEnvelopeSamples)
    {
        // The box gives two opposite corners and the others are mixed from them: with bl (10, 10)
        // and tr (30, 40), tl is (10, 40) and br is (30, 10).
        CPointD bl = box.BottomLeft(), tr = box.TopRight(), tl(bl.x, tr.y), br(tr.x, bl.y);
        // Left and right run upward and are spaced along y; bottom and top run left to right and
        // are spaced along x. Opposite sides must run the same way, so that equal sample indexes
        // face each other across the frame.
        sample(bl, tl, left, 1);
        sample(br, tr, right, 1);
        sample(bl, br, bottom, 0);
        sample(tl, tr, top, 0);
    }
    // The curve made for the side belongs to this function, which deletes it once sampled. The
    // output must already hold kEnvelopeSamples points.
    static void sample(CPointD from, CPointD to, std::vector<PointF>& out, int alongY)
    {
        CCurve* side = MakeEnvelopeSide(from, to);
        SampleEnvelopeSide(side, out.data(), kEnvelopeSamples, alongY);
        delete side;
    }
    // The target receives the mapped knots while the source supplies the positions. The box must
    // be the one the sides were built around, even when a test has moved the samples since: it
    // says where a knot lay before the distortion.
    void map(CElement* source, CElement* target, const CRectD& box)
    {
        MapElementThroughEnvelope(source, target, box, left.data(), right.data(), bottom.data(), top.data(),
                                  kEnvelopeSamples);
    }
};
} // namespace

TEST(EnvelopeMapping, ResamplingSpacesSamplesAlongOneAxis)
{
    // A path that runs 10 up, 4 sideways, then 10 up again: only the upward distance counts.
    CPointD path[] = {CPointD(0, 0), CPointD(0, 10), CPointD(4, 10), CPointD(4, 20)};
    // The path climbs 20 in all, so eight samples are 20 / 8 = 2.5 apart: sample 2 lies at y = 5.
    // By that spacing sample 7 would stop at 17.5, yet it is expected at 20, the end of the path.
    std::vector<PointF> out(8);
    ResampleAlongAxis(path, 4, out.data(), 8, 1);
    EXPECT_FLOAT_EQ(out[0].y, 0);
    EXPECT_FLOAT_EQ(out[2].y, 5);
    EXPECT_FLOAT_EQ(out[7].x, 4) << "the last sample is the last point";
    EXPECT_FLOAT_EQ(out[7].y, 20);
    // The sideways stretch adds no distance along y, so samples may share a height there but must
    // not fall back.
    for (int j = 1; j < 7; j++)
        EXPECT_GE(out[j].y, out[j - 1].y);

    // No distance at all along the axis: every sample stays finite on the path.
    CPointD flat[] = {CPointD(0, 3), CPointD(10, 3)};
    // With a total climb of 0 there is no spacing to divide by; a plain division would give NaN.
    // Where on the path the samples land in x is left open, as long as x is finite.
    ResampleAlongAxis(flat, 2, out.data(), 8, 1);
    for (const PointF& p : out) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_FLOAT_EQ(p.y, 3);
    }
}

TEST(EnvelopeMapping, AnUnchangedFrameReproducesTheKnots)
{
    CPointD* knots = new CPointD[4]{CPointD(10, 10), CPointD(30, 12), CPointD(25, 40), CPointD(12, 33)};
    CPlygon source(knots, 4);
    // The knots span x 10 to 30 and y 10 to 40, so some lie on the frame's sides and others inside
    // it. Both cases must come back unchanged.
    CRectD box = boxOf(&source);
    CPlygon* target = (CPlygon*)source.Clone(NULL);
    // The clone starts with the right answer, so its knots are wiped first; otherwise a mapping
    // that did nothing would pass.
    for (int i = 0; i < 4; i++)
        target->GetKnotArray()[i] = CPointD(0, 0);
    Sampled(box).map(&source, target, box);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(target->GetKnot(i).x, source.GetKnot(i).x, 0.05) << i;
        EXPECT_NEAR(target->GetKnot(i).y, source.GetKnot(i).y, 0.05) << i;
    }

    // Different knot counts: the target is left alone.
    CPly other(CPointD(1, 1), CPointD(2, 2));
    // Four source knots against two in the target: there is no pairing, and the second knot must
    // still be at x = 2.
    Sampled(box).map(&source, &other, box);
    EXPECT_EQ(other.GetKnot(1).x, 2);
    delete target;
}

TEST(EnvelopeMapping, AFlatSelectionStaysFiniteAndFollowsTheBottomSide)
{
    // On a flat box the two sides across the flat axis coincide; both moved together, the knots
    // follow them, and the other axis keeps its positions.
    const struct {
        const char* name;
        CPointD a, b;
        // The shift is applied to both coinciding sides. For the horizontal line that moves y from
        // 20 to 20 - 5 = 15 and leaves x at 10 and 50.
        CPointD shift;
        CPointD expectA, expectB;
    } cases[] = {
        {"horizontal", CPointD(10, 20), CPointD(50, 20), CPointD(0, -5), CPointD(10, 15), CPointD(50, 15)},
        {"vertical", CPointD(30, 10), CPointD(30, 50), CPointD(-5, 0), CPointD(25, 10), CPointD(25, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPly line(c.a, c.b);
        CRectD box = boxOf(&line);
        Sampled frame(box);
        // A horizontal line has no height, so bottom and top coincide; a vertical one has no
        // width, so left and right do. The small limit stands in for a comparison with exactly
        // zero.
        bool horizontal = box.Height() < 1e-7;
        for (std::vector<PointF>* side :
             {horizontal ? &frame.bottom : &frame.left, horizontal ? &frame.top : &frame.right})
            for (PointF& p : *side) {
                p.x += (float)c.shift.x;
                p.y += (float)c.shift.y;
            }
        // The target starts at the unshifted place, so the expected positions can come only from
        // the mapping.
        CPly target(c.a, c.b);
        frame.map(&line, &target, box);
        CPointD a = target.GetKnot(0), b = target.GetKnot(1);
        // Dividing by the missing width or height would show up here as NaN or infinity, before
        // the positions are compared.
        ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y));
        EXPECT_NEAR(a.x, c.expectA.x, 1e-4);
        EXPECT_NEAR(a.y, c.expectA.y, 1e-4);
        EXPECT_NEAR(b.x, c.expectB.x, 1e-4);
        EXPECT_NEAR(b.y, c.expectB.y, 1e-4);
    }
}

// Tests select outlines, call start(), drag knots of the frame by their design coordinates and
// call finish(). Pointer input goes to the view as window messages in client pixels, so the
// mapping and the hit test take part. The command's own fields are then read to see what it
// grabbed or built.
class EnvelopeCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        showAt(400, 400);
        beeps.clear();
        listenToBeeps(recordBeep);
    }
    // Knots run from (x0, y0) along the bottom and back along the top: 0 bottom left, 1 bottom
    // right, 2 top right, 3 top left. Tests index knots by this order. Selected by default,
    // because the command works on the selection.
    CPlygon* addSquare(double x0, double y0, double x1, double y1, bool selected = true)
    {
        return add(new CPlygon(
                       new CPointD[4]{CPointD(x0, y0), CPointD(x1, y0), CPointD(x1, y1), CPointD(x0, y1)}, 4),
                   selected);
    }
    // Gives NULL when the view's current command is not an envelope. A start with nothing selected
    // still gives a command, but one without a frame.
    CCmd3Envelope* start()
    {
        view->OnTB_GraEdit(ID_TOOL_ENVELOPE);
        return DYNAMIC_DOWNCAST(CCmd3Envelope, view->GetCurrentCmd());
    }

    // Client points are whole pixels, so a dragged knot lands near its design target and not
    // exactly on it; checks after a drag allow for that.
    CPoint clientOf(CPointD p) { return view->GetMapping()->DesignToClient(p); }
    void mouse(UINT message, UINT flags, CPoint at)
    {
        view->SendMessage(message, flags, MAKELPARAM(at.x, at.y));
    }
    // Rests on the design point, presses, drags to `to` in two moves and releases.
    void drag(CPointD fromPoint, CPointD toPoint)
    {
        CPoint from = clientOf(fromPoint), to = clientOf(toPoint);
        // The move without a button is what grabs the knot: the command picks side and knot while
        // hovering, and the press then starts the drag. Without it the press would act on whatever
        // the last move had found.
        mouse(WM_MOUSEMOVE, 0, from);
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
        mouse(WM_MOUSEMOVE, MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
        mouse(WM_LBUTTONUP, 0, to);
    }
    // Enter applies the distortion but does not end the command, which puts a new frame around the
    // result. Tests therefore call DeleteCommands(7) before they undo.
    void finish() { view->SendMessage(WM_KEYDOWN, VK_RETURN, 1); }
    // A snapshot in list order, empty when the document has no list yet. While an envelope is
    // active its frame is in the list too, so counts are one higher than the number of real
    // outlines.
    std::vector<CElement*> elements()
    {
        std::vector<CElement*> out;
        if (CDudList* list = doc->GetEleList())
            for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
                out.push_back((CElement*)list->GetNext(pos));
        return out;
    }
    // Index 0 is left, 1 bottom, 2 right and 3 top. A drag replaces the whole frame, so fetch the
    // side again afterwards instead of keeping the pointer.
    CCurve* side(CCmd3Envelope* cmd, int index)
    {
        return (CCurve*)cmd->frame->GetMemberList()->GetAtIndex(index);
    }
};

TEST_F(EnvelopeCommand, NothingSelectedBeepsAndStaysIdle)
{
    addSquare(20, 20, 40, 40, false);
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16686));
    EXPECT_EQ(cmd->frame, nullptr);
    // The point is a corner of the unselected square, so -1 comes from the missing frame and not
    // from pointing at empty space.
    EXPECT_EQ(cmd->OnMouseMove(0, CPointD(20, 20)), -1);
    EXPECT_EQ(elements().size(), 1u);
}

TEST_F(EnvelopeCommand, StartsFromTheViewCommandOnlyWithOutlinesShown)
{
    addSquare(20, 20, 40, 40);
    view->SendMessage(WM_COMMAND, ID_ENVELOPE, 0);
    EXPECT_NE(DYNAMIC_DOWNCAST(CCmd3Envelope, view->GetCurrentCmd()), nullptr);
    // The first command has to go, or the check below would find it and not the outcome of the
    // second start.
    view->DeleteCommands(7);

    view->SetDisplayMode(kViewShowStitches);
    view->SendMessage(WM_COMMAND, ID_ENVELOPE, 0);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmd3Envelope, view->GetCurrentCmd()), nullptr);
    // Comparing the whole list also shows that the first start, with outlines shown, was silent.
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
}

TEST_F(EnvelopeCommand, TheFrameStandsSelectedAroundTheSelectionAndLeavingChangesNothing)
{
    CPlygon* square = addSquare(20, 30, 60, 50);
    CEleCharGrp* text = new CEleCharGrp;
    text->AddMember(new CPly(CPointD(70, 70), CPointD(80, 80)));
    add(text);
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->frame, nullptr);
    EXPECT_EQ(cmd->itemCount, 1) << "lettering is left out";
    EXPECT_EQ(cmd->items[0].element, square);
    EXPECT_EQ(elements().back(), cmd->frame);
    EXPECT_TRUE(cmd->frame->IsSelected());
    EXPECT_FALSE(square->IsSelected());
    EXPECT_EQ(cmd->frame->GetMemberCount(), 4);
    // Left, bottom, right, top with five knots each.
    const CPointD ends[4][2] = {{CPointD(20, 30), CPointD(20, 50)},
                                {CPointD(20, 30), CPointD(60, 30)},
                                {CPointD(60, 30), CPointD(60, 50)},
                                {CPointD(20, 50), CPointD(60, 50)}};
    for (int s = 0; s < 4; s++) {
        CCurve* c = side(cmd, s);
        ASSERT_EQ(c->GetKnotCount(), 5);
        // Without this kind bit a side need not pass through its inner knots; they pull the curve
        // towards them. A dragged knot therefore moves the outline by less than its own distance.
        EXPECT_EQ(c->GetKind() & ELEKIND_THROUGH_KNOTS, 0);
        EXPECT_NEAR(c->GetKnot(0).x, ends[s][0].x, 1e-9);
        EXPECT_NEAR(c->GetKnot(4).y, ends[s][1].y, 1e-9);
        EXPECT_NEAR(c->GetKnot(2).x, (ends[s][0].x + ends[s][1].x) / 2, 1e-9);
    }
    // The distorted outlines are drawn from the feedback list, while the document keeps the
    // originals until the user finishes.
    EXPECT_NE(view->GetFeedbackList()->FindPos(cmd->preview), nullptr);

    view->DeleteCommands(7);
    // The frame has left the element list, and the selection goes back to what the command had
    // taken: the square, but not the lettering. Adding and removing the frame leaves no undo step.
    EXPECT_EQ(elements(), (std::vector<CElement*>{square, text}));
    EXPECT_TRUE(square->IsSelected());
    EXPECT_FALSE(text->IsSelected());
    EXPECT_FALSE(doc->Undo());
}

TEST_F(EnvelopeCommand, AKnotIsGrabbedWithinThreePixelsAndACornerByTheLaterSide)
{
    addSquare(20, 20, 60, 60);
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    CPoint middle = clientOf(CPointD(40, 20)); // knot 2 of the bottom side
    const struct {
        // Three pixels off along either axis still grabs bottom knot 2; four pixels off gives
        // state 0 and -1 for side and knot, also right after a successful grab.
        int dx, dy, state, side, knot;
    } cases[] = {{3, 0, 1, 1, 2}, {0, -3, 1, 1, 2}, {4, 0, 0, -1, -1}, {0, 4, 0, -1, -1}};
    for (const auto& c : cases) {
        // Gives each case its own trace number: 30, -3, 40 and 4.
        SCOPED_TRACE(c.dx * 10 + c.dy);
        mouse(WM_MOUSEMOVE, 0, CPoint(middle.x + c.dx, middle.y + c.dy));
        EXPECT_EQ(cmd->dragState, c.state);
        EXPECT_EQ(cmd->grabbedSide, c.side);
        EXPECT_EQ(cmd->grabbedKnot, c.knot);
    }
    const struct {
        CPointD at;
        // Each corner ends two sides, and the higher side index wins. Bottom right is knot 4 of
        // side 1 and knot 0 of side 2, so 2, 0 is expected; top right is knot 4 of both side 2 and
        // side 3, so 3, 4.
        int side, knot;
    } corners[] = {
        {CPointD(20, 20), 1, 0}, {CPointD(20, 60), 3, 0}, {CPointD(60, 20), 2, 0}, {CPointD(60, 60), 3, 4}};
    for (const auto& c : corners) {
        mouse(WM_MOUSEMOVE, 0, clientOf(c.at));
        EXPECT_EQ(cmd->grabbedSide, c.side);
        EXPECT_EQ(cmd->grabbedKnot, c.knot);
    }
}

TEST_F(EnvelopeCommand, AnInnerKnotBendsOneSideAndACornerMovesAndStraightensBoth)
{
    // The extra knot at (40, 20) lies exactly under the bottom side's middle knot, so a bend of
    // that side has something to carry along.
    CPlygon* shape = add(new CPlygon(
        new CPointD[5]{CPointD(20, 20), CPointD(40, 20), CPointD(60, 20), CPointD(60, 60), CPointD(20, 60)},
        5));
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    CClsCompound* first = cmd->frame;
    // The bottom's middle knot pushed in: only the bottom side bends, and the outline's knot on it
    // comes along.
    drag(CPointD(40, 20), CPointD(40, 30));
    ASSERT_NE(cmd->frame, first) << "the dragged frame became the frame";
    EXPECT_EQ(elements().back(), cmd->frame);
    EXPECT_TRUE(cmd->frame->IsSelected());
    EXPECT_NEAR(side(cmd, 1)->GetKnot(2).y, 30, 0.5);
    for (int s : {0, 2, 3})
        EXPECT_NEAR(side(cmd, s)->GetKnot(2).x, s == 0 ? 20 : s == 2 ? 60 : 40, 1e-9) << s;
    std::vector<CPointD> distorted = knotsOf(cmd->preview->GetFirstMember());
    ASSERT_EQ(distorted.size(), 5u);
    // The side's knot went from 20 to about 30, but the curve only leans towards it, so the
    // outline's knot is asked to pass 22 and not to reach 30.
    EXPECT_GT(distorted[1].y, 22);
    EXPECT_NEAR(distorted[1].x, 40, 0.05);
    EXPECT_NEAR(distorted[3].y, 60, 0.05);
    EXPECT_NEAR(knotsOf(shape)[1].y, 20, 1e-12) << "the document's outline is untouched";

    // Bent top side first, then the top left corner moved: top and left are straight again.
    drag(CPointD(40, 60), CPointD(40, 70));
    drag(CPointD(20, 60), CPointD(10, 65));
    // Sides 0 and 3 meet at the moved corner. The top now runs from about (10, 65) to (60, 60), so
    // its knot 1 belongs a quarter of the way along, near (22.5, 63.75); the earlier bend to 70
    // must be gone.
    for (int s : {0, 3}) {
        CCurve* c = side(cmd, s);
        CPointD a = c->GetKnot(0), b = c->GetKnot(4);
        for (int k = 1; k < 4; k++) {
            EXPECT_NEAR(c->GetKnot(k).x, a.x + (b.x - a.x) * k / 4, 1e-9);
            EXPECT_NEAR(c->GetKnot(k).y, a.y + (b.y - a.y) * k / 4, 1e-9);
        }
    }
    // The shared corner is stored once in each side. Both copies must move together, or the frame
    // would open there.
    EXPECT_NEAR(side(cmd, 0)->GetKnot(4).x, side(cmd, 3)->GetKnot(0).x, 1e-12);
    EXPECT_NEAR(side(cmd, 0)->GetKnot(4).y, side(cmd, 3)->GetKnot(0).y, 1e-12);
    EXPECT_NEAR(side(cmd, 3)->GetKnot(0).x, 10, 0.5);
    EXPECT_NEAR(side(cmd, 3)->GetKnot(0).y, 65, 0.5);
    EXPECT_NEAR(side(cmd, 1)->GetKnot(2).y, 30, 0.5) << "the bottom keeps its bend";
    distorted = knotsOf(cmd->preview->GetFirstMember());
    EXPECT_NEAR(distorted[4].x, 10, 0.5) << "the outline's corner follows the frame's";
    EXPECT_NEAR(distorted[4].y, 65, 0.5);
}

TEST_F(EnvelopeCommand, FinishingAnUnchangedFrameReplacesBySameCopiesInOneUndoStep)
{
    CPlygon* square = addSquare(20, 20, 60, 50);
    // A colour set by hand shows that the copy takes over attributes as well as knots.
    square->SetColor(5);
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    CClsCompound* oldFrame = cmd->frame;
    // Another object appended after the frame: the frame still leaves by identity.
    CPly* later = add(new CPly(CPointD(70, 70), CPointD(80, 75)), false);
    finish();
    // The expected order is the copy in the square's old place, then the later line, then the new
    // frame at the end.
    std::vector<CElement*> now = elements();
    ASSERT_EQ(now.size(), 3u);
    CElement* copy = now[0];
    EXPECT_NE(copy, square);
    EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_EQ(copy->GetColor(), 5u);
    EXPECT_EQ(now[1], later);
    ASSERT_EQ(knotsOf(copy).size(), 4u);
    const CPointD expected[] = {CPointD(20, 20), CPointD(60, 20), CPointD(60, 50), CPointD(20, 50)};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(knotsOf(copy)[i].x, expected[i].x, 0.05);
        EXPECT_NEAR(knotsOf(copy)[i].y, expected[i].y, 0.05);
    }
    // A new frame around the result, the copy being worked on now.
    EXPECT_NE(cmd->frame, nullptr);
    EXPECT_EQ(now[2], cmd->frame);
    EXPECT_NE(cmd->frame, oldFrame);
    EXPECT_EQ(cmd->itemCount, 1);
    EXPECT_EQ(cmd->items[0].element, copy);

    // Ending the command takes the new frame out first, so the two elements left after the undo
    // are the square and the later line.
    view->DeleteCommands(7);
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(elements().size(), 2u);
    // The limit is far tighter than the 0.05 allowed for the mapped copy, because undo brings back
    // the original outline.
    EXPECT_NEAR(boxOf(elements()[0]).right, 60, 1e-9);
    EXPECT_FALSE(doc->Undo());
}

TEST_F(EnvelopeCommand, ArcsAndEllipsesBecomeKnotElements)
{
    // Together the shapes span x 10 to 60 and y 20 to 30, the arc being a half circle of radius 10
    // that peaks at (50, 30). The top's middle knot is therefore at (35, 30), where the drag
    // begins.
    CEllipse* ellipse = add(new CEllipse(CPointD(10, 20), CPointD(30, 30)));
    CArc* arc = add(new CArc(CPointD(40, 20), CPointD(50, 30), CPointD(60, 20)));
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    // The top's middle knot pushed down.
    drag(CPointD(35, 30), CPointD(35, 22));
    finish();
    std::vector<CElement*> now = elements();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_NE(now[0], ellipse);
    EXPECT_NE(now[1], arc);
    EXPECT_TRUE(now[0]->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_EQ(knotsOf(now[0]).size(), 72u);
    EXPECT_TRUE(now[1]->IsKindOf(RUNTIME_CLASS(CPly)));
    EXPECT_FALSE(now[1]->IsKindOf(RUNTIME_CLASS(CArc)));
    // The arc peaked at 30, so a top below 29.9 means that the lowered side really reached it.
    EXPECT_LT(boxOf(now[1]).top, 29.9) << "the arc's top follows the lowered side";
}

TEST_F(EnvelopeCommand, AFlatLineStaysOnTheBottomSide)
{
    CPly* line = add(new CPly(CPointD(20, 40), CPointD(40, 40), CPointD(60, 40)));
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    // On a flat frame each knot of the bottom side is also one of the top side, which is grabbed
    // as the later side; the line keeps to the bottom side.
    mouse(WM_MOUSEMOVE, 0, clientOf(CPointD(30, 40)));
    EXPECT_EQ(cmd->grabbedSide, 3);
    EXPECT_EQ(cmd->grabbedKnot, 1);
    drag(CPointD(30, 40), CPointD(30, 30));
    finish();
    CElement* copy = elements()[0];
    ASSERT_NE(copy, line);
    std::vector<CPointD> knots = knotsOf(copy);
    ASSERT_EQ(knots.size(), 3u);
    const double xs[] = {20, 40, 60};
    // The drag moved a knot of the top side, and a flat outline takes its position from the
    // bottom, so y stays 40 although the frame changed.
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(std::isfinite(knots[i].x) && std::isfinite(knots[i].y));
        EXPECT_NEAR(knots[i].x, xs[i], 0.05);
        EXPECT_NEAR(knots[i].y, 40, 0.05);
    }
}

TEST_F(EnvelopeCommand, CopyingTakesTheSelectionNotTheFrameAndOtherOperationsAreRefused)
{
    CPlygon* square = addSquare(20, 20, 60, 50);
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_TRUE(cmd->AllowsDocOperation(1));
    // Flag 1 is the operation that copying needs. The other bits are tried one at a time, so that
    // a single allowed one would show.
    for (UINT flags : {2u, 4u, 8u})
        EXPECT_FALSE(cmd->AllowsDocOperation(flags)) << flags;

    doc->OnEditCopy();
    CDudList *pasted = NULL, *stitches = NULL;
    ASSERT_EQ(clipPasteElements(&pasted, &stitches), 0);
    ASSERT_NE(pasted, nullptr);
    // The document's selection holds the frame at this moment, yet the clipboard must hold the
    // square the user chose.
    ASSERT_EQ(pasted->GetCount(), 1);
    EXPECT_TRUE(pasted->GetHead()->IsKindOf(RUNTIME_CLASS(CPlygon)));
    // The pasted lists belong to the caller: DeleteAll frees the elements and delete then frees
    // the list itself. The stitch list can be NULL.
    pasted->DeleteAll();
    delete pasted;
    if (stitches != NULL) {
        stitches->DeleteAll();
        delete stitches;
    }
    EXPECT_TRUE(cmd->frame->IsSelected());
    EXPECT_FALSE(square->IsSelected());

    // The frame is the selected element here; deleting it would leave the command pointing at a
    // freed object.
    doc->OnDeleteSelection();
    EXPECT_EQ(elements().size(), 2u) << "deleting is refused";
}

TEST_F(EnvelopeCommand, StitchObjectsFollowAndABrokenFillGoesInTheSameUndoStep)
{
    stitchesRegisterClasses();
    // The outer square stays unselected, so only the hole is distorted while the fill depends on
    // both.
    CPlygon* outer = addSquare(20, 20, 60, 60, false);
    CPlygon* hole = addSquare(35, 35, 45, 45);
    CStitch_Fill_Fill* fill = addStitch<CStitch_Fill_Fill>({outer, hole}, CPointD(20, 20), CPointD(60, 60));
    ASSERT_NE(fill, nullptr);

    // The hole's corner pulled a little: the fill keeps the outer outline and takes the copy.
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    drag(CPointD(45, 45), CPointD(48, 48));
    finish();
    CElement* copy = elements()[1];
    ASSERT_NE(copy, hole);
    // The qualified call reads the list kept by CElement itself, even if the stitch class has its
    // own version of the method.
    CDudList* now = fill->CElement::GetAttachedList();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetCount(), 2);
    EXPECT_NE(now->FindPos(outer), nullptr);
    EXPECT_NE(now->FindPos(copy), nullptr);
    // The link runs both ways: the fill lists the copy and the copy lists the fill. A one-sided
    // link would be lost or left dangling at the next edit.
    ASSERT_NE(copy->CElement::GetAttachedList(), nullptr);
    EXPECT_NE(copy->CElement::GetAttachedList()->FindPos(fill), nullptr);
    EXPECT_GT(fill->GetKnotCount(), 0) << "generated again";

    // Pulled out of the outer outline: the fill goes, and one undo step brings both back.
    drag(CPointD(48, 48), CPointD(80, 80));
    finish();
    EXPECT_TRUE(doc->GetStiList() == NULL || doc->GetStiList()->IsEmpty());
    // The surviving outline must drop its link as well, or it would keep pointing at a fill that
    // has left the document.
    EXPECT_EQ(outer->CElement::GetAttachedList(), nullptr);
    view->DeleteCommands(7);
    ASSERT_TRUE(doc->Undo());
    ASSERT_NE(doc->GetStiList(), nullptr);
    EXPECT_EQ(doc->GetStiList()->GetCount(), 1);
    // One undo goes back to the state after the first Enter, with the right edge at 48, and not to
    // the original hole that ended at 45.
    EXPECT_NEAR(boxOf(elements()[1]).right, 48, 0.3);
}

TEST_F(EnvelopeCommand, ALineStitchIsGeneratedAlongTheDistortedOutline)
{
    stitchesRegisterClasses();
    CPly* outline = add(new CPly(CPointD(30, 30), CPointD(50, 30), CPointD(50, 40)));
    CStitch_Line_Walk* line = addStitch<CStitch_Line_Walk>({outline}, CPointD(30, 30), CPointD(50, 40));
    ASSERT_NE(line, nullptr);

    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    // The corner at (50, 40) is also the outline's last knot, so the outline follows it out to
    // about 70. Stitches still made from the old outline would end near 50.
    drag(CPointD(50, 40), CPointD(70, 40));
    finish();
    CElement* copy = elements()[0];
    ASSERT_NE(copy, outline);
    ASSERT_NE(line->CElement::GetAttachedList(), nullptr);
    EXPECT_EQ(line->CElement::GetAttachedList()->GetHead(), copy);
    EXPECT_GT(boxOf(line).right, 65) << "the stitches follow the new outline";
}

namespace
{
std::vector<std::string> popupTexts;
// Stands in for the popup on screen: it records the texts and returns 0, so no menu command is
// chosen.
UINT readPopup(CMenu* menu, UINT flags, int, int, CWnd*)
{
    popupTexts.clear();
    EXPECT_EQ(flags & TPM_RIGHTBUTTON, (UINT)TPM_RIGHTBUTTON);
    for (UINT id : {2006u, 2005u}) {
        // Cleared for each item, so a missing one is recorded as an empty text and fails the
        // comparison in the test.
        char text[256] = {};
        GetMenuStringA(menu->m_hMenu, id, text, sizeof text, MF_BYCOMMAND);
        popupTexts.push_back(text);
    }
    return 0;
}
} // namespace

TEST_F(EnvelopeCommand, TheRightButtonShowsTheCommandsPopupWithItsTexts)
{
    addSquare(20, 20, 40, 40);
    CCmd3Envelope* cmd = start();
    ASSERT_NE(cmd, nullptr);
    AFX_MENUTRACKER previous = AfxSetMenuTracker(readPopup);
    EXPECT_EQ(cmd->OnRButtonDown(0, 10, 10), 1);
    // The previous tracker goes back before the texts are compared, so later tests do not end up
    // in this one.
    AfxSetMenuTracker(previous);
    EXPECT_EQ(popupTexts, (std::vector<std::string>{stringOf(16038), stringOf(16037)}));
}
