// The stitch command base: stitch mode for the command's life, and the guide-line operations
// (crossing, snapping an end, picking, the cursor, highlighting, sorting) and the entry and exit
// points put back inside the design frame.
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "commands/tests/command_fixture.h"
#include "elements/compound.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "stitches/manual.h"
#include "stitchtool/cmdsti.h"

#include <memory>
#include <vector>

namespace
{
// A guide line from a to b with its two parameters.
std::unique_ptr<CGuideLine> guideLine(CPointD a, CPointD b, double first = 0, double second = 0)
{
    std::unique_ptr<CGuideLine> guide(new CGuideLine(a, b));
    guide->m_dFirstParam = first;
    guide->m_dSecondParam = second;
    return guide;
}

// Each coordinate is compared on its own, within 1e-9, so this suits results whose exact value
// follows from the numbers in the test. The crossing table further down allows 0.05 instead and
// does not use it.
void expectPoint(CPointD actual, CPointD expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}
} // namespace

// Tests that need a view or a document run on this fixture. The geometry and sorting tests use
// plain TEST with a command that has no view.
class StitchCommandBase : public CommandViewTest
{
};

TEST_F(StitchCommandBase, KeepsTheViewInStitchModeForItsLifeAndGivesTheOldModeBack)
{
    // Mode 0 and flags 4 differ from the 1 and 10 that the command sets, so both the change and
    // the return to the old state can be seen.
    view->SetViewMode(0);
    view->SetViewFlags(4);
    CCmdSti* cmd = new CCmdSti(view);
    // The view takes the command over here. DeleteCommands below destroys it, so cmd must be
    // neither used nor deleted after that call.
    view->SetCurrentCmd(cmd);
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetViewFlags(), 10);
    view->DeleteCommands(7);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(view->GetViewFlags(), 4) << "the flags the view had before the command";

    // A command made by its class name has no view and changes no view state.
    view->SetViewFlags(6);
    // Creation by class name goes through the default constructor. Flags 6 match neither the
    // earlier 4 nor the command's 10, so a write by the constructor or the destructor would show.
    CObject* byName = RUNTIME_CLASS(CCmdSti)->CreateObject();
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(((CCmdSti*)byName)->view, nullptr);
    delete byName;
    EXPECT_EQ(view->GetViewFlags(), 6);
}

TEST(GuideLineCrossing, FirstCrossingOfTheGuideLinesFirstSegment)
{
    // No view is passed, because the crossing search works on the geometry alone.
    CCmdSti cmd;
    // A square 0..10; the same knots as an open polyline lack the closing side x = 0.
    const double square[] = {0, 0, 10, 0, 10, 10, 0, 10};
    CPlygon polygon(square, 4);
    CPly open(square, 4);
    CEllipse ellipse(CPointD(0, 0), CPointD(10, 10));
    CRectD rectangle(0, 0, 10, 10);
    CCompound compound;
    // a and b are the guide line's start and end, found is the expected return value, and at is
    // checked only when found is 1. In the row on outline order, the line from (5, 15) down to (5,
    // -5) meets the top side first on its way, yet (5, 0) is expected because the bottom side
    // joins the first two knots.
    struct Case {
        const char* name;
        CElement* element;
        CPointD a, b;
        int found;
        CPointD at;
    } cases[] = {
        {"crosses the bottom side", &polygon, {5, -5}, {5, 5}, 1, {5, 0}},
        {"closing side of a polygon", &polygon, {-5, 5}, {2, 5}, 1, {0, 5}},
        {"no closing side on a polyline", &open, {-5, 5}, {2, 5}, 0, {}},
        {"own start on the outline skipped, the next crossing taken", &polygon, {5, 0}, {5, 20}, 1, {5, 10}},
        {"own start on the outline and no other crossing", &open, {5, 0}, {5, 5}, 0, {}},
        {"first segment in the outline's order wins", &polygon, {5, 15}, {5, -5}, 1, {5, 0}},
        {"parallel to the side", &open, {1, 0}, {9, 0}, 0, {}},
        {"ellipse through its closed form", &ellipse, {5, 5}, {5, 20}, 1, {5, 10}},
        {"a rectangle has no outline here", &rectangle, {5, -5}, {5, 5}, 0, {}},
        {"a compound has none either", &compound, {5, -5}, {5, 5}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto guide = guideLine(c.a, c.b);
        // The start value lies far from every expected crossing, so a call that reports 1 without
        // writing the point fails the comparison.
        CPointD at(-99, -99);
        ASSERT_EQ(cmd.FindGuideLineCrossing(c.element, guide.get(), &at), c.found);
        if (c.found) {
            EXPECT_NEAR(at.x, c.at.x, 0.05);
            EXPECT_NEAR(at.y, c.at.y, 0.05);
        }
    }
}

TEST_F(StitchCommandBase, SnappingAnEndMovesItToTheCrossingWithTheElementsParameter)
{
    std::unique_ptr<CCmdSti> cmd(new CCmdSti(view));
    const double lower[] = {0, 0, 10, 0};
    CPly rail(lower, 2);
    // The line meets the rail at (4, 0). Both parameters start at 7, outside the 0 to 1 range of
    // the rail, so it is plain which of them the snap rewrites.
    auto guide = guideLine(CPointD(4, -5), CPointD(4, 5), 7, 7);
    // The last argument picks the end: true moves knot 0 and sets m_dFirstParam, false does the
    // same for knot 1 and m_dSecondParam.
    ASSERT_EQ(cmd->SnapGuideLineEnd(&rail, guide.get(), true), 1);
    expectPoint(guide->GetKnot(0), CPointD(4, 0));
    // The parameter is the rail's pick at the crossing with the view's tolerance.
    double tolerance = view->GetMapping()->GetPickRadius(4), picked = -1;
    ASSERT_TRUE(rail.PickParam(CPointD(4, 0), tolerance, &picked));
    // The rail is 10 long, so x = 4 is parameter 0.4. A pick may be off by the tolerance along the
    // rail, which is tolerance / 10 as a parameter, and the check allows twice that.
    EXPECT_NEAR(picked, 0.4, 2 * tolerance / 10);
    EXPECT_EQ(guide->m_dFirstParam, picked);
    EXPECT_EQ(guide->m_dSecondParam, 7) << "the other end keeps its parameter";
    expectPoint(guide->GetKnot(1), CPointD(4, 5));

    // The far end against a line it does not cross stays where it is.
    const double away[] = {20, 0, 30, 0};
    CPly other(away, 2);
    // The guide line stands at x = 4 and this line covers only 20 to 30. A result of 0 must leave
    // the knot and its parameter as they were.
    EXPECT_EQ(cmd->SnapGuideLineEnd(&other, guide.get(), false), 0);
    expectPoint(guide->GetKnot(1), CPointD(4, 5));
    EXPECT_EQ(guide->m_dSecondParam, 7);
}

TEST_F(StitchCommandBase, ACompoundSnapsToItsFirstCrossedMemberWithItsOwnParameter)
{
    std::unique_ptr<CCmdSti> cmd(new CCmdSti(view));
    // Member order: the far line y = 8 first, then the near line y = 2 (each 10 long).
    const double farLine[] = {0, 8, 10, 8}, nearLine[] = {10, 2, 0, 2};
    CDudList* pieces = new CDudList;
    pieces->AddTail(new CPly(farLine, 2));
    pieces->AddTail(new CPly(nearLine, 2));
    // The compound is built on the list itself, and the test frees neither the list nor its lines
    // afterwards.
    CCompound compound(pieces);
    auto guide = guideLine(CPointD(6, 10), CPointD(6, 0));
    // The guide's far end is (6, 0), so y = 2 is the closer line to it. The snap still has to land
    // on y = 8, because that line was added first.
    ASSERT_EQ(cmd->SnapGuideLineEnd(&compound, guide.get(), false), 1);
    {
        SCOPED_TRACE("the first member in member order, though the other is nearer");
        expectPoint(guide->GetKnot(1), CPointD(6, 8));
    }
    double expected = -1;
    // On the far line alone, x = 6 would be 0.6. The expected value is therefore asked of the
    // compound, with the same point and pick radius, and must match exactly.
    ASSERT_TRUE(compound.PickParam(CPointD(6, 8), view->GetMapping()->GetPickRadius(4), &expected));
    EXPECT_EQ(guide->m_dSecondParam, expected) << "the compound's parameter, not the member's";
}

TEST(GuideLineSnap, AParameterThePickMissesComesFromTheNearestPlace)
{
    // Without a view there is no pick tolerance, so the pick misses the crossing.
    CCmdSti cmd;
    const double lower[] = {0, 0, 10, 0};
    CPly rail(lower, 2);
    // The value 99 cannot be a real parameter, so a snap that moves the knot but forgets the
    // parameter is caught. The crossing at x = 3 on a rail 10 long gives 0.3.
    auto guide = guideLine(CPointD(3, 5), CPointD(3, -5), 99, 99);
    ASSERT_EQ(cmd.SnapGuideLineEnd(&rail, guide.get(), false), 1);
    expectPoint(guide->GetKnot(1), CPointD(3, 0));
    EXPECT_NEAR(guide->m_dSecondParam, 0.3, 1e-6);
}

TEST_F(StitchCommandBase, PickingAndTheCursorFindTheGuideLineUnderThePoint)
{
    std::unique_ptr<CCmdSti> cmd(new CCmdSti(view));
    auto first = guideLine(CPointD(0, 0), CPointD(0, 20));
    auto second = guideLine(CPointD(10, 0), CPointD(10, 20));
    // The list holds bare pointers, and the unique_ptrs above remain the owners of the lines.
    CDudList guides;
    guides.AddTail(first.get());
    guides.AddTail(second.get());

    // The pointer is preset so that two outcomes can be told apart: a missing list leaves it
    // untouched, while a list without a hit sets it to null.
    CGuideLine* found = first.get();
    EXPECT_EQ(cmd->PickGuideLine(CPointD(10, 5), NULL, &found), 0);
    EXPECT_EQ(found, first.get()) << "without a list the out pointer is left alone";
    EXPECT_EQ(cmd->PickGuideLine(CPointD(10, 5), &guides, &found), 1);
    EXPECT_EQ(found, second.get());
    // The point lies 5 units from both lines, outside the pick radius.
    EXPECT_EQ(cmd->PickGuideLine(CPointD(5, 5), &guides, &found), 0);
    EXPECT_EQ(found, nullptr);

    CPoint device = view->GetMapping()->DesignToDevice(CPointD(0, 10));
    EXPECT_EQ(cmd->PickGuideLineAtDevice(device.x, device.y, &guides, &found), 1);
    EXPECT_EQ(found, first.get());

    HCURSOR guideCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(506));
    ASSERT_NE(guideCursor, nullptr);
    EXPECT_EQ(cmd->UpdateGuideLineCursor(CPointD(0, 10), &guides), 1);
    // SetViewCursor returns the cursor that was set before, so this call reads the cursor and
    // clears it in one go. The next check therefore starts from no cursor, and the arrow must have
    // been set by the command.
    EXPECT_EQ(view->SetViewCursor(NULL), guideCursor);
    EXPECT_EQ(cmd->UpdateGuideLineCursor(CPointD(5, 10), &guides), 0);
    EXPECT_EQ(view->SetViewCursor(NULL), LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    EXPECT_EQ(cmd->UpdateGuideLineCursor(CPointD(0, 10), NULL), 0);
}

TEST_F(StitchCommandBase, HighlightingOffRestoresTheGuideLinePenWhateverItWas)
{
    std::unique_ptr<CCmdSti> cmd(new CCmdSti(view));
    auto guide = guideLine(CPointD(0, 0), CPointD(10, 10));
    // Colour 12 and pen style 1 are neither the highlighted pair 247 and 2 nor the normal pair 240
    // and 0. Switching off thus has to set the fixed normal pen and not the one found before.
    guide->SetColor(12);
    guide->SetPenStyle(1);
    cmd->HighlightGuideLine(true, guide.get());
    EXPECT_EQ(guide->GetColor(), 247u);
    EXPECT_EQ(guide->GetPenStyle(), 2);
    cmd->HighlightGuideLine(false, guide.get());
    EXPECT_EQ(guide->GetColor(), 240u);
    EXPECT_EQ(guide->GetPenStyle(), 0);
    // A null guide line has to be accepted; the test only asks that the call returns.
    cmd->HighlightGuideLine(true, NULL);
}

TEST(GuideLineSort, OrdersByStartParameterAndTurnsLinesOnOneOutline)
{
    // The open lines share these knots but are separate objects, so the first row shows that equal
    // geometry does not make two outlines count as one.
    const double pairs[] = {0, 0, 10, 0, 10, 10};
    CPlygon closed(pairs, 3);
    CPly open(pairs, 3), second(pairs, 3);
    struct Case {
        const char* name;
        CElement* first;
        CElement* second;
        std::vector<std::pair<double, double>> in, out;
    } cases[] = {
        {"two outlines: only sorted",
         &open,
         &second,
         {{0.5, 0.1}, {0.2, 0.9}, {0.3, 0.2}},
         {{0.2, 0.9}, {0.3, 0.2}, {0.5, 0.1}}},
        {"closed outline: a line ending past the first one's end turns round to the head",
         &closed,
         &closed,
         {{0.2, 0.9}, {0.1, 0.5}},
         {{0.1, 0.5}, {0.9, 0.2}}},
        {"one open outline: forward along it, by start parameter descending",
         &open,
         &open,
         {{0.4, 0.1}, {0.2, 0.3}, {0.5, 0.6}},
         {{0.5, 0.6}, {0.2, 0.3}, {0.1, 0.4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCmdSti cmd;
        std::vector<std::unique_ptr<CGuideLine>> lines;
        CDudList guides;
        for (auto params : c.in) {
            // Knot 0 at x = start parameter, so that a turned line shows in its knots too.
            lines.push_back(
                guideLine(CPointD(params.first, 0), CPointD(params.second, 1), params.first, params.second));
            guides.AddTail(lines.back().get());
        }
        cmd.SortGuideLines(&guides, c.first, c.second);
        // The sort must neither drop nor add lines; the loop below also relies on this count when
        // it indexes c.out.
        ASSERT_EQ(guides.GetCount(), (int)c.out.size());
        int i = 0;
        for (POSITION pos = guides.GetHeadPosition(); pos != NULL; i++) {
            CGuideLine* guide = (CGuideLine*)guides.GetNext(pos);
            SCOPED_TRACE(i);
            EXPECT_EQ(guide->m_dFirstParam, c.out[i].first);
            EXPECT_EQ(guide->m_dSecondParam, c.out[i].second);
            EXPECT_EQ(guide->GetKnot(0).x, c.out[i].first) << "turned lines are reversed";
        }
    }
    // Missing arguments leave the list alone.
    CCmdSti cmd;
    // This line runs from 0.9 back to 0.1, so an unwanted turn would leave 0.1 as its first
    // parameter.
    auto line = guideLine(CPointD(0, 0), CPointD(1, 1), 0.9, 0.1);
    CDudList guides;
    guides.AddTail(line.get());
    cmd.SortGuideLines(&guides, &closed, NULL);
    cmd.SortGuideLines(NULL, &closed, &closed);
    EXPECT_EQ(line->m_dFirstParam, 0.9);
}

TEST_F(StitchCommandBase, EntryAndExitOutsideTheFrameGoToTheObjectsEnds)
{
    std::unique_ptr<CCmdSti> cmd(new CCmdSti(view));
    // The result -1 for no object is distinct from 0, when both points stay, and 1, when a point
    // was moved.
    EXPECT_EQ(cmd->ResetIOPointsOutsideFrame(NULL), -1);
    // The design frame is the head of the auxiliary list. It is copied by value, and all the
    // points below are measured from the copy.
    CRectD frame = *(CRectD*)doc->GetAuxList()->GetHead();
    // Both ends of the object lie inside the frame, so they are valid places for a point that has
    // to be moved back.
    CPointD first(frame.left + 5, frame.bottom + 5), last(frame.left + 15, frame.bottom + 5);
    std::unique_ptr<CStitch> stitch(makeStitch({first.x, first.y, last.x, last.y}));
    // Each row moves at most one point, which shows that the entry goes to the first knot, the
    // exit goes to the last, and the other point stays. The last row fixes the boundary: a point
    // exactly on the edge counts as inside.
    struct Case {
        const char* name;
        CPointD entry, exit;
        int result;
        CPointD entryAfter, exitAfter;
    } cases[] = {
        {"both inside", first, last, 0, first, last},
        {"entry outside", {frame.left - 3, frame.bottom}, last, 1, first, last},
        {"exit outside", first, {frame.right + 1, frame.top + 1}, 1, first, last},
        {"on the frame's edge they stay",
         {frame.left, frame.bottom + 2},
         {frame.right, frame.top},
         0,
         {frame.left, frame.bottom + 2},
         {frame.right, frame.top}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both points are set anew for each row, because the call before may have moved them.
        stitch->Entry().SetPoint(c.entry);
        stitch->Exit().SetPoint(c.exit);
        EXPECT_EQ(cmd->ResetIOPointsOutsideFrame(stitch.get()), c.result);
        expectPoint(stitch->Entry().GetPoint(), c.entryAfter);
        expectPoint(stitch->Exit().GetPoint(), c.exitAfter);
    }
}
