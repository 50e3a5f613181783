// Deleting needle points inside closed outlines and inserting them where stitches cross outlines,
// in the program's own frames: the underlay run kept, the copies linked to the same outlines, a
// satin column crossed by an outline, the refusals with their prompts, and one undo step each.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/elementclasses.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"
#include "stitches/manual.h"
#include "stitches/stitchclasses.h"
#include "stitches/stitchcodes.h"
#include "stitchtool/cmdstineedlepts.h"

#include <cmath>
#include <vector>

namespace
{
// Marks a point as underlay. The tests treat the unbroken stretch of such words at the start of an
// object as its underlay run, which ends at the first word without this bit.
const DWORD kUnder = STI_ATTR_UNDERLAY;
}

// Scenes are built in millimetres and pass through at() to design coordinates. Each test selects
// its objects, presses a tool, then compares beeps, status text, undo count and the stitch list
// with what they were before.
class NeedlePointCommands : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        elementsRegisterClasses();
        stitchesRegisterClasses();
        // The tests compare the whole list of beeps, so anything left in it from before would make
        // them fail.
        beeps.clear();
        listenToBeeps(recordBeep);
    }

    // A manual stitch object through the points (millimetres from the frame's corner), selected.
    CStitch* addManual(std::vector<CPointD> points, std::vector<DWORD> words)
    {
        // Nothing here deletes this array: it is handed to the stitch object together with its
        // length.
        CPointD* knots = new CPointD[points.size()];
        for (size_t i = 0; i < points.size(); i++)
            knots[i] = at(points[i].x, points[i].y);
        CStitch* s = new CStitch_Manual(knots, (int)points.size());
        // The list of words may be shorter than the points, or empty; points beyond its end get no
        // word from here.
        for (size_t i = 0; i < words.size(); i++)
            s->SetAttribute((int)i, words[i]);
        return placeStitch(s);
    }
    // A satin column of 10 stitches between y 10 and y 14, 0.4 mm apart from x 10.
    CStitch* addColumn()
    {
        std::vector<CPointD> points;
        // Eleven points give ten stitches: even points lie at y 10, odd ones at y 14, and x runs
        // from 10 to 14. The first stitch goes from (10, 10) to (10.4, 14), so it passes y 12 at x
        // 10.2.
        for (int i = 0; i <= 10; i++)
            points.push_back(CPointD(10 + 0.4 * i, (i % 2) ? 14 : 10));
        return addManual(points, {});
    }
    CPly* addLine(CPointD a, CPointD b, bool selected = true)
    {
        CPly* line = new CPly(at(a.x, a.y), at(b.x, b.y));
        return add(line, selected);
    }
    CPlygon* addSelectedSquare(double x, double y, double size)
    {
        CPlygon* square = addSquare(x, y, size);
        square->SetSelectable(TRUE);
        square->SetSelected(TRUE);
        // The flags were set on the square directly, so the selection is rebuilt before a command
        // relies on it.
        doc->RebuildSelection();
        return square;
    }
    CCmd* press(int id)
    {
        // SendMessage returns only after the view has handled the message, so the command and its
        // beeps can be checked straight away.
        view->SendMessage(kMsgToolCommand, 0, id);
        return view->GetCurrentCmd();
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
    CStitch* stitchAt(int i) { return (CStitch*)doc->GetStiList()->GetAtIndex(i); }
    static std::vector<DWORD> words(CStitch* s)
    {
        std::vector<DWORD> w;
        // The qualified call takes CPly's own count, even where a derived class overrides it.
        for (int i = 0; i < s->CPly::GetKnotCount(); i++)
            w.push_back(s->GetAttribute(i));
        return w;
    }
};

TEST_F(NeedlePointCommands, DeletingKeepsTheUnderlayRunAndOnePointWhenAllGo)
{
    // Underlay inside the square, then three top points inside it and one outside.
    CStitch* partly =
        addManual({{12, 12}, {13, 13}, {0, 0}, {12, 14}, {14, 12}, {50, 50}}, {kUnder, kUnder, 0, 1, 2, 3});
    CStitch* wholly = addManual({{11, 11}, {12, 12}, {13, 13}, {14, 14}}, {kUnder, 5, 6, 7});
    addSelectedSquare(10, 10, 10);
    // Counted after the scene is built, so only steps recorded by the command make a difference.
    int steps = undoSteps();
    CCmd* cmd = press(ID_TOOL_DELETE_NEEDLE_POINTS);
    ASSERT_TRUE(IsObjectOfClass(cmd, "CCmdStiDelNeedlePts"));
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_EQ(stitchCount(), 2);
    CStitch* first = stitchAt(0);
    CStitch* second = stitchAt(1);
    EXPECT_NE(first, partly) << "every selected object is replaced by its copy";
    EXPECT_NE(second, wholly);
    // The square covers 10 to 20 both ways. Words 1 and 2, at (12, 14) and (14, 12), go with their
    // points; word 3 moves from index 5 to index 3, and its point (50, 50) must move with it.
    EXPECT_EQ(words(first), (std::vector<DWORD>{kUnder, kUnder, 0, 3}));
    EXPECT_TRUE(first->GetKnotArray()[3].DistanceTo(at(50, 50)) < 1e-9);
    EXPECT_EQ(words(second), (std::vector<DWORD>{kUnder, 5})) << "the run and the first point after it";
    EXPECT_TRUE(second->IsSelected());

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchAt(0)->CPly::GetKnotCount(), 6);
}

TEST_F(NeedlePointCommands, DeletingKeepsTheCopysLinksToItsOutlines)
{
    CPlygon* outline = addSquare(10, 10, 20);
    outline->SetSelectable(TRUE);
    CStitch_Fill_Fill* fill = addStitch<CStitch_Fill_Fill>({outline}, at(10, 10), at(30, 30), true);
    ASSERT_NE(fill, nullptr);
    // The area to clear is this smaller square, 15 to 25, in the middle of the fill's outline,
    // which this test does not select.
    addSelectedSquare(15, 15, 10);
    press(ID_TOOL_DELETE_NEEDLE_POINTS);
    CStitch* copy = stitchAt(0);
    ASSERT_NE(copy, (CStitch*)fill);
    ASSERT_NE(copy->GetAttachedList(), nullptr);
    EXPECT_EQ(copy->GetAttachedList()->GetHead(), outline);
    ASSERT_NE(outline->GetAttachedList(), nullptr);
    // A count of 1 shows that the copy took the replaced fill's place in the outline's list; a
    // link left to the old fill would make it 2.
    EXPECT_EQ(outline->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(outline->GetAttachedList()->GetHead(), copy);
    // Drawn in by 0.01 mm on each side, so that points lying on the square's edge are not judged.
    CRectD inner(at(15.01, 15.01), at(24.99, 24.99));
    inner.Normalize();
    int s = 0;
    // The underlay run is skipped because its points may stay inside the square.
    while (s < copy->CPly::GetKnotCount() && (copy->GetAttribute(s) & kUnder))
        s++;
    for (int i = s; i < copy->CPly::GetKnotCount(); i++)
        EXPECT_NE(inner.HitTest(copy->GetKnotArray()[i], 0), 1) << i;
}

TEST_F(NeedlePointCommands, DeletingRefusesWithoutStitchesOrAClosedOutline)
{
    CCmd* cmd = press(ID_TOOL_DELETE_NEEDLE_POINTS);
    ASSERT_TRUE(IsObjectOfClass(cmd, "CCmdStiDelNeedlePts"));
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18253));

    CStitch* s = addManual({{12, 12}, {13, 13}, {14, 14}}, {});
    // The line runs right through the three points, so only its lack of an area can cause the
    // refusal.
    addLine(CPointD(0, 0), CPointD(40, 40)); // open: no area
    beeps.clear();
    press(ID_TOOL_DELETE_NEEDLE_POINTS);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18268));
    EXPECT_FALSE(stringOf(18268).empty());
    EXPECT_EQ(stitchAt(0), s);

    // Points outside the area: nothing changes, no undo step, no prompt.
    addSelectedSquare(60, 60, 5);
    int steps = undoSteps();
    beeps.clear();
    // The press has already run the command once, and this runs it again for its result; neither
    // run may record a step.
    EXPECT_EQ(((CCmd3*)press(ID_TOOL_DELETE_NEEDLE_POINTS))->OnStart(), 0);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(stitchAt(0), s);
    EXPECT_TRUE(beeps.empty());
}

TEST_F(NeedlePointCommands, InsertingAddsOnePointPerCrossingOfASatinColumn)
{
    CStitch* column = addColumn();
    // Copied out first, because the command changes the column's own points.
    std::vector<CPointD> before(column->GetKnotArray(), column->GetKnotArray() + 11);
    addLine(CPointD(0, 12), CPointD(40, 12));
    int steps = undoSteps();
    CCmd* cmd = press(ID_TOOL_INSERT_NEEDLE_POINTS);
    ASSERT_TRUE(IsObjectOfClass(cmd, "CCmdStiInsertNeedlePts"));
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(stitchAt(0), column) << "changed in place";
    // The line at y 12 crosses all ten stitches once: 11 + 10 = 21 points, each with its attribute
    // word.
    ASSERT_EQ(column->CPly::GetKnotCount(), 21);
    EXPECT_EQ(column->GetAttributeCount(), 21);
    // Every old point is still there, none moved by more than 0.7 mm; the new ones lie on the line.
    int onLine = 0;
    for (int i = 0; i < 21; i++) {
        CPointD p = column->GetKnotArray()[i];
        double nearest = 1e9;
        for (CPointD q : before)
            nearest = std::fmin(nearest, p.DistanceTo(q));
        // Old points start 2 mm from the line, so one moved by the allowed 0.7 mm cannot be
        // mistaken for a new one.
        if (std::fabs(p.y - at(0, 12).y) < 1e-4)
            onLine++;
        else
            EXPECT_LE(nearest, 0.7) << i;
    }
    EXPECT_EQ(onLine, 10);
    ASSERT_NE(column->GetBoundingBox(), nullptr);

    // Run again, the command finds the points already on the line and records no second step.
    ((CCmd3*)cmd)->OnStart();
    EXPECT_EQ(undoSteps(), steps + 1);

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchAt(0)->CPly::GetKnotCount(), 11);
}

TEST_F(NeedlePointCommands, InsertingRefusesWithItsPrompts)
{
    struct Case {
        const char* name;
        bool stitch;
        bool outline;
        bool crossing;
        const char* prompt;
    } cases[] = {
        {"no stitch object", false, true, true, "No Stitch Selected"},
        {"no outline", true, false, false, "No Element Selected"},
        {"nothing crosses", true, true, false, "No Stitch Point Added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Columns and lines from earlier cases stay in the document; left selected, they would
        // count in this case too.
        doc->DeselectAll();
        doc->DeselectAllStitches();
        CStitch* column = addColumn();
        column->SetSelected(c.stitch);
        // The column spans y 10 to 14, so a line at y 12 crosses it and one at y 30 misses it.
        if (c.outline)
            addLine(CPointD(0, c.crossing ? 12 : 30), CPointD(40, c.crossing ? 12 : 30));
        doc->RebuildSelection();
        beeps.clear();
        int steps = undoSteps();
        press(ID_TOOL_INSERT_NEEDLE_POINTS);
        EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
        EXPECT_EQ(status(), c.prompt);
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_EQ(column->CPly::GetKnotCount(), 11);
    }
}

TEST_F(NeedlePointCommands, TheLaunchersInstallTheirCommandsEvenWithStitchesHidden)
{
    const WORD shown = view->GetDisplayMode();
    view->SetDisplayMode(shown & ~kViewShowStitches);
    const struct {
        int id;
        const char* command;
    } cases[] = {{ID_TOOL_DELETE_NEEDLE_POINTS, "CCmdStiDelNeedlePts"},
                 {ID_TOOL_INSERT_NEEDLE_POINTS, "CCmdStiInsertNeedlePts"},
                 {ID_TOOL_ENTRY_EXIT_POINTS, "CCmdStiEditChangeIOPt"}};
    // No stitch object exists here either, yet each command must become the current one. The
    // checks do not stop the test on failure, so the display mode is still restored below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(IsObjectOfClass(press(c.id), c.command));
    }
    view->SetDisplayMode(shown);
}
