// Knot reduction: which knots an outline loses, and the command that chooses its target, replaces
// it by the reduced outline in one undo step and moves the stitch objects over.
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/element_knots.h"
#include "commands/cmdreduce.h"
#include "commands/tests/command_fixture.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitchclasses.h"

#include <memory>
#include <vector>

namespace
{
// Builds an outline of the given class whose geometry and bounding box are up to date. It is not
// yet in a document, so the caller owns it until add(), AddMember or a unique_ptr takes it over.
template <class T> T* outline(std::vector<CPointD> points)
{
    T* e = new T;
    for (const CPointD& p : points)
        e->AppendKnot(&p);
    e->UpdateGeometry();
    e->ComputeBoundingBox();
    return e;
}

// Nine knots on one line.
std::vector<CPointD> straightNine()
{
    std::vector<CPointD> points;
    for (int i = 0; i < 9; i++)
        points.push_back(CPointD(10 + 10 * i, 50));
    return points;
}

// Knot 1 lies on the line, knot 2 bends by about 11 degrees, knot 3 by about 23.
const std::vector<CPointD> kOneStraight = {CPointD(10, 10), CPointD(20, 10), CPointD(30, 10), CPointD(40, 12),
                                           CPointD(50, 10)};

// Works on its own copy, so the caller's list stays whole and can be used again for the source
// element.
std::vector<CPointD> without(std::vector<CPointD> points, int index)
{
    points.erase(points.begin() + index);
    return points;
}

// The sizes are asserted first so that the index is valid for both lists. The tolerance of 1e-4 is
// well below the spacing of the knots, which is 10 units or more along an axis.
void expectKnots(CElement* e, const std::vector<CPointD>& expected)
{
    std::vector<CPointD> knots = knotsOf(e);
    ASSERT_EQ(knots.size(), expected.size());
    for (size_t i = 0; i < knots.size(); i++) {
        EXPECT_NEAR(knots[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(knots[i].y, expected[i].y, 1e-4) << i;
    }
}

struct ReduceCase {
    const char* name;
    // Created with the table and owned by the loop, which puts it into a unique_ptr.
    CElement* element;
    std::vector<CPointD> expected; // empty: nothing removed
};

// The number removed is at most a third, rounded down: nine knots lose three, five or four lose
// one. An outline of three knots is left alone although a third of it would be one, and sharp
// corners stay even when the third is not used up.
TEST(KnotReduction, StraightestKnotsGoFirstAtMostAThird)
{
    std::vector<CPointD> nine = straightNine();
    std::vector<CPointD> square = {CPointD(10, 10), CPointD(30, 10), CPointD(30, 30), CPointD(10, 30)};
    // A closed outline whose first (then last) knot lies midway on the closing side.
    std::vector<CPointD> firstOnSide = {CPointD(20, 10), CPointD(30, 10), CPointD(30, 30), CPointD(10, 30),
                                        CPointD(10, 10)};
    // Knot 4 at (10, 20) lies between (10, 30) and the first knot (10, 10), so it is straight only
    // if the outline closes. Used as an open polyline, the same points lose nothing: the last knot
    // is an end and the others are corners.
    std::vector<CPointD> lastOnSide = {CPointD(10, 10), CPointD(30, 10), CPointD(30, 30), CPointD(10, 30),
                                       CPointD(10, 20)};
    CCurve* through = outline<CCurve>(kOneStraight);
    // The flag is added to the kind the curve already has. The loop compares the kinds, so a
    // reduced curve that lost the flag would be noticed.
    through->SetKind(through->GetKind() | ELEKIND_THROUGH_KNOTS);
    // In the first case all inner knots are equally straight and the lowest indices go first:
    // knots 1, 2 and 3 are removed, leaving 0 and 4 to 8.
    ReduceCase cases[] = {
        {"nine on a line lose three",
         outline<CPly>(nine),
         {nine[0], nine[4], nine[5], nine[6], nine[7], nine[8]}},
        {"collinear before slightly bent", outline<CPly>(kOneStraight), without(kOneStraight, 1)},
        {"square", outline<CPlygon>(square), {}},
        {"closed, first knot", outline<CPlygon>(firstOnSide), without(firstOnSide, 0)},
        {"closed, last knot", outline<CPlygon>(lastOnSide), without(lastOnSide, 4)},
        {"open ends stay", outline<CPly>(lastOnSide), {}},
        {"three knots", outline<CPly>({CPointD(10, 10), CPointD(20, 10), CPointD(30, 10)}), {}},
        {"curve through its knots", through, without(kOneStraight, 1)},
        {"closed curve", outline<CClsCurve>(firstOnSide), without(firstOnSide, 0)},
        {"ellipse", new CEllipse(CPointD(10, 10), CPointD(40, 30)), {}},
    };
    for (ReduceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes ownership before anything can leave the iteration, so the element is freed after
        // the continue below as well.
        std::unique_ptr<CElement> source(c.element);
        std::unique_ptr<CElement> reduced(ReduceElementKnots(source.get()));
        if (c.expected.empty()) {
            // A null result, not an unchanged copy, says that no knot could be removed.
            EXPECT_EQ(reduced, nullptr);
            continue;
        }
        ASSERT_NE(reduced, nullptr);
        EXPECT_EQ(reduced->GetRuntimeClass(), source->GetRuntimeClass());
        EXPECT_EQ(reduced->GetKind(), source->GetKind());
        expectKnots(reduced.get(), c.expected);
    }
}
} // namespace

class ReduceCommand : public CommandViewTest
{
protected:
    std::vector<UINT> beeps;
    AppBeepListener previousListener = NULL;
    // The beep listener is a plain function without an argument for its owner, so it finds the
    // running fixture through this pointer. SetUp sets it before installing the listener, since a
    // beep before that would go through a null pointer.
    static ReduceCommand* current;
    static void recordBeep(UINT type) { current->beeps.push_back(type); }

    void SetUp() override
    {
        CommandViewTest::SetUp();
        ASSERT_NE(view, nullptr);
        current = this;
        previousListener = appSetBeepListener(recordBeep);
        view->SetDisplayMode(kViewShowStitches | kViewShowOutlines);
    }
    void TearDown() override
    {
        appSetBeepListener(previousListener);
        CommandViewTest::TearDown();
    }

    // Adds an element as if it had been drawn; a negative layer means the document's current one.
    // The selected flag alone is not enough: the selection is rebuilt afterwards so that the
    // command finds the element there when it starts.
    template <class T> T* add(T* e, bool selected, int layer = -1)
    {
        e->SetLayer(layer < 0 ? doc->GetCurrentLayer() : layer);
        e->SetSelectable(TRUE);
        e->SetSelected(selected);
        e->ComputeBoundingBox();
        doc->AddElement(e);
        doc->RebuildSelection();
        return e;
    }
    // Starts the command through the view's tool handler. The result is null if another command
    // became current, which the tests check before using it.
    CCmd3AutoReduceObjKnot* start()
    {
        view->OnTB_GraEdit(ID_TOOL_REDUCE_KNOTS);
        return DYNAMIC_DOWNCAST(CCmd3AutoReduceObjKnot, view->GetCurrentCmd());
    }
    // Undoes everything to count the steps, so it belongs at the end of a test. Elements put in by
    // add() do not count, which makes the result the number of reductions.
    int undoSteps()
    {
        int steps = 0;
        while (doc->Undo())
            steps++;
        return steps;
    }
};
ReduceCommand* ReduceCommand::current = NULL;

TEST_F(ReduceCommand, TheTargetIsReducedByEachClickInOneUndoStepEach)
{
    add(new CEllipse(CPointD(20, 20), CPointD(40, 30)), true);
    CPly* line = add(outline<CPly>(straightNine()), true);
    CCmd3AutoReduceObjKnot* cmd = start();
    ASSERT_NE(cmd, nullptr);
    // Arcs and ellipses are passed over; the target is the only selected element.
    EXPECT_EQ(cmd->GetTarget(), line);
    ASSERT_NE(doc->GetSelection(), nullptr);
    EXPECT_EQ(doc->GetSelection()->GetMemberCount(), 1);

    // A click on empty space reduces the target: 9 knots to 6, then 6 to 4.
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(80, 90)), 0);
    CElement* first = cmd->GetTarget();
    // The reduction puts a new object in the place of the old one. A pointer to the former outline
    // is no longer the target, so the tests ask the command again after each click.
    ASSERT_NE(first, line);
    EXPECT_EQ(knotsOf(first).size(), 6u);
    EXPECT_EQ(doc->GetEleList()->GetTail(), first) << "in the old outline's place";
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(80, 90)), 0);
    EXPECT_EQ(knotsOf(cmd->GetTarget()).size(), 4u);
    // Four knots on a line: one more can go, then no outline of three knots is reduced.
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(80, 90)), 0);
    EXPECT_EQ(knotsOf(cmd->GetTarget()).size(), 3u);
    // Nothing can be removed any more. The refused attempt leaves no undo step, so three are
    // counted below and not four.
    EXPECT_EQ(cmd->Reduce(), -1);
    view->DeleteCommands(7);
    EXPECT_EQ(undoSteps(), 3);
    EXPECT_EQ(knotsOf((CElement*)doc->GetEleList()->GetTail()).size(), 9u);
}

// The return value of a click tells what it did: -1 for nothing, 1 for a new target, 0 for a click
// that goes to the present target.
TEST_F(ReduceCommand, AClickChoosesAnotherTargetOnTheCurrentLayerOnly)
{
    add(new CEllipse(CPointD(20, 20), CPointD(40, 30)), true);
    CPly* line = add(outline<CPly>(straightNine()), false);
    // Four knots on one line could lose one. If the click took elements of other layers, the count
    // checked at the end would no longer be 4.
    CPly* other = add(outline<CPly>({CPointD(10, 80), CPointD(30, 80), CPointD(50, 80), CPointD(70, 80)}),
                      false, doc->GetCurrentLayer() + 1);
    CCmd3AutoReduceObjKnot* cmd = start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetTarget(), nullptr) << "only an ellipse was selected";

    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(40, 80)), -1) << "another layer";
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(80, 10)), -1) << "empty space without a target";
    // The point (35, 50) lies on the line between two of its knots, so the outline is hit along
    // its sides and not only at knots.
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(35, 50)), 1);
    EXPECT_EQ(cmd->GetTarget(), line);
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(doc->GetSelection()->GetMemberCount(), 1);
    EXPECT_EQ(doc->GetEleList()->FindPos(line) != NULL, true) << "choosing changes nothing";
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(35, 50)), 0) << "a click on the target reduces it";
    EXPECT_NE(cmd->GetTarget(), line);
    EXPECT_EQ(knotsOf(other).size(), 4u);
    view->DeleteCommands(7);
    // Only the reduction is a step; choosing the target adds none.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(ReduceCommand, ACompoundKeepsItsUnreducedPiecesAsClones)
{
    CCompound* compound = new CClsCompound;
    CPly* straight = outline<CPly>({CPointD(10, 10), CPointD(20, 10), CPointD(30, 10), CPointD(40, 10)});
    // Starts where the straight piece ends and ends where it starts, so the two close the outline.
    // Both inner knots are right angles and cannot be removed.
    std::vector<CPointD> corners = {CPointD(40, 10), CPointD(40, 40), CPointD(10, 40), CPointD(10, 10)};
    CPly* bent = outline<CPly>(corners);
    compound->AddMember(straight);
    compound->AddMember(bent);
    compound->SetColor(3);
    add(compound, true);
    CCmd3AutoReduceObjKnot* cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->Reduce(), 0);
    CCompound* result = DYNAMIC_DOWNCAST(CCompound, cmd->GetTarget());
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, compound);
    EXPECT_TRUE(result->IsKindOf(RUNTIME_CLASS(CClsCompound)));
    EXPECT_EQ(result->GetColor(), 3u);
    ASSERT_EQ(result->GetMemberCount(), 2);
    // Four knots allow one to go. The two inner ones are equally straight, so the one with the
    // lower index, (20, 10), is removed.
    expectKnots(result->GetFirstMember(), {CPointD(10, 10), CPointD(30, 10), CPointD(40, 10)});
    CElement* clone = result->GetLastMember();
    // The new compound holds a copy of the unreduced piece. The old compound must keep its own
    // member, because undo brings it back.
    EXPECT_NE(clone, bent);
    expectKnots(clone, corners);

    // None of the pieces can lose a knot: nothing changes.
    CCompound* squares = new CCompound;
    squares->AddMember(outline<CPly>({CPointD(60, 60), CPointD(80, 60), CPointD(80, 80), CPointD(60, 80)}));
    add(squares, false);
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(70, 60)), 1);
    EXPECT_EQ(cmd->GetTarget(), squares);
    // The click returns 0 as for a reduction, although no piece could lose a knot. That nothing
    // happened shows in the unchanged target and in the undo count, which stays at 1.
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(70, 60)), 0);
    EXPECT_EQ(cmd->GetTarget(), squares);
    view->DeleteCommands(7);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(ReduceCommand, StitchObjectsAndGuideLinesMoveToTheReducedOutline)
{
    stitchesRegisterClasses();
    CPly* railA = add(
        outline<CPly>({CPointD(10, 20), CPointD(20, 20), CPointD(30, 20), CPointD(40, 20), CPointD(50, 20)}),
        true);
    CPly* railB = add(outline<CPly>({CPointD(10, 40), CPointD(50, 40)}), false);
    CStitch_Radial_2Lines* radial = new CStitch_Radial_2Lines;
    CDudList* sources = new CDudList;
    sources->AddTail(railA);
    sources->AddTail(railB);
    radial->SetAttachedList(sources);
    // The link is kept on both sides: the stitch object lists its outlines and each outline lists
    // the stitch objects on it. A reduction has to change both, and both are checked below.
    railA->AttachObject(radial);
    railB->AttachObject(radial);
    // Guide lines at x = 30 and x = 40: parameters 2 and 3 on the five-knot rail, 0.5 and 0.75 on
    // the straight one.
    CGuideLine* middle = new CGuideLine(CPointD(30, 20), CPointD(30, 40));
    // The parameter counts knots, with fractions between them: 2 is the knot at x = 30 on the
    // five-knot rail. On the other rail, one segment from 10 to 50, the same x is 0.5.
    middle->m_dFirstParam = 2;
    middle->m_dSecondParam = 0.5;
    CGuideLine* right = new CGuideLine(CPointD(40, 20), CPointD(40, 40));
    right->m_dFirstParam = 3;
    right->m_dSecondParam = 0.75;
    CDudList* guides = new CDudList;
    guides->AddTail(middle);
    guides->AddTail(right);
    radial->SetGuideLines(guides);
    radial->SetLayer(doc->GetCurrentLayer());
    doc->AddStitchObject(radial);

    CStitch_Line_Walk* walk = new CStitch_Line_Walk;
    CDudList* walkSources = new CDudList;
    walkSources->AddTail(railA);
    walk->SetAttachedList(walkSources);
    railA->AttachObject(walk);
    walk->Entry().SetPoint(CPointD(10, 20));
    walk->Exit().SetPoint(CPointD(50, 20));
    walk->SetLayer(doc->GetCurrentLayer());
    doc->AddStitchObject(walk);

    CCmd3AutoReduceObjKnot* cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->GetTarget(), railA);
    ASSERT_EQ(cmd->Reduce(), 0);
    CElement* reduced = cmd->GetTarget();
    ASSERT_EQ(knotsOf(reduced).size(), 4u);

    // The reduced rail takes the old one's place at the head and the second rail stays at the
    // tail, so the order of the two rails is kept. The qualified call uses CElement's own version
    // whatever the stitch class declares.
    EXPECT_EQ(radial->CElement::GetAttachedList()->GetHead(), reduced);
    EXPECT_EQ(radial->CElement::GetAttachedList()->GetTail(), railB);
    EXPECT_EQ(walk->CElement::GetAttachedList()->GetHead(), reduced);
    CDudList* attached = reduced->GetAttachedList();
    ASSERT_NE(attached, nullptr);
    // Exactly two: both stitch objects have moved over and neither is entered twice.
    EXPECT_EQ(attached->GetCount(), 2);
    EXPECT_NE(attached->FindPos(radial), nullptr);
    EXPECT_NE(attached->FindPos(walk), nullptr);
    EXPECT_GT(walk->GetKnotCount(), 0) << "generated again";

    // The guide lines keep their places on the reduced rail, with its parameters.
    for (CGuideLine* g : {middle, right}) {
        CPointD start = g->GetKnotArray()[0];
        // With (20, 20) removed the knots are at x = 10, 30, 40 and 50, so x = 30 moves from
        // parameter 2 to 1 and x = 40 from 3 to 2. An old parameter left in place would point to x
        // = 40 and x = 50. The check turns the parameter back into a point, so it does not depend
        // on which knot was removed.
        EXPECT_NEAR(reduced->PointAtParam(g->m_dFirstParam).x, start.x, 1e-6);
        EXPECT_NEAR(start.y, 20, 1e-6);
        EXPECT_NEAR(g->m_dSecondParam, g == middle ? 0.5 : 0.75, 1e-9) << "the other rail is unchanged";
    }
    EXPECT_NEAR(middle->GetKnotArray()[0].x, 30, 1e-4);
    EXPECT_NEAR(right->GetKnotArray()[0].x, 40, 1e-4);
    view->DeleteCommands(7);
}

TEST_F(ReduceCommand, StartedFromTheMenuCommandAndWithoutOutlines)
{
    // An empty design: a question beep and no target.
    view->SendMessage(WM_COMMAND, 16723, 0);
    CCmd3AutoReduceObjKnot* cmd = DYNAMIC_DOWNCAST(CCmd3AutoReduceObjKnot, view->GetCurrentCmd());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetTarget(), nullptr);
    // Exactly one beep, from starting without an outline to work on. The command is installed all
    // the same and can be given a target by a click later.
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetViewFlags(), 1);
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, CPointD(50, 50)), -1);
    view->DeleteCommands(7);
    // The command set the view's mode and flags to 1 when it started; deleting it has to put both
    // back to 0.
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(view->GetViewFlags(), 0);
    EXPECT_FALSE(doc->Undo());
}
