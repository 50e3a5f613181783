// Switching closing trims on and off by clicking stitch objects in the program's own frames: the
// end modes with their trim point and tie-off stitches, the shortest objects, a lettering's last
// character, tie-offs that would leave the design frame, and the launchers.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/stitchcodes.h"
#include "stitchtool/cmdstitrimcode.h"

#include <cmath>
#include <vector>

namespace
{
// Drives the trim command with window messages and clicks, then reads the clicked stitch object
// back point by point. The fixture builds manual stitches from positions, attribute words and an
// end mode, puts them in the document and installs the command, which has to happen before a click
// can toggle anything. One click adds a closing trim and the next takes it off, so the tests
// compare the words, the trim kind bit and the undo count around a click. End modes 0 and 1 get a
// bare trim point, end mode 2 gets tie-off stitches before it, and end mode 3 stays as it is.
const DWORD kTrim = STI_CODE_TRIM, kJump = STI_CODE_JUMP, kTieOff = STI_ATTR_TIEOFF;

bool samePoint(CPointD a, CPointD b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}
} // namespace

class TrimCodeCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        // Earlier beeps are dropped before the recorder is installed, so a test sees only its own.
        beeps.clear();
        listenToBeeps(recordBeep);
    }

    // A manual stitch object through the points (millimetres from the frame's corner) with the
    // words given, in the end mode; the kind bit of the trim follows its last word.
    CStitch* makeStitch(std::vector<CPointD> points, std::vector<DWORD> words, int endMode)
    {
        // The array goes to the stitch with the constructor call and is not freed here.
        CPointD* knots = new CPointD[points.size()];
        for (size_t i = 0; i < points.size(); i++)
            knots[i] = at(points[i].x, points[i].y);
        CStitch* stitch = new CStitch_Manual(knots, (int)points.size());
        // The word list may be shorter than the point list; the lettering test passes an empty one
        // and leaves the attributes as the constructor set them.
        for (size_t i = 0; i < words.size(); i++)
            stitch->SetAttribute((int)i, words[i]);
        stitch->SetEndMode(endMode);
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        // This has to follow the words and the end mode, since the kind bit is derived from the
        // finished stitch. A stitch built with a trim but without the bit would start in a state
        // that contradicts itself.
        if (stitch->EndsWithTrim())
            stitch->SetKind(stitch->GetKind() | ELEKIND_TRIM);
        stitch->ComputeBoundingBox();
        return stitch;
    }
    CStitch* addStitch(std::vector<CPointD> points, std::vector<DWORD> words, int endMode)
    {
        CStitch* stitch = makeStitch(points, words, endMode);
        doc->AddStitchObject(stitch);
        return stitch;
    }
    // A straight row of n points 2 mm apart from (10, y), each with its word (0 for the rest).
    CStitch* addRow(int n, double y, std::vector<DWORD> words, int endMode)
    {
        std::vector<CPointD> points;
        for (int i = 0; i < n; i++)
            points.push_back(CPointD(10 + 2.0 * i, y));
        // Fills the missing words with 0, so a test can name just the leading ones: {} with n = 4
        // gives four plain points.
        words.resize((size_t)n, 0);
        return addStitch(points, words, endMode);
    }
    CCmdStiEditTrimCode* launch(int id = ID_TOOL_TRIMS)
    {
        // SendMessage returns after the view has handled the launch, so the current command can be
        // read at once. The cast gives NULL when a command of another class is installed.
        view->SendMessage(kMsgToolCommand, 0, id);
        return DYNAMIC_DOWNCAST(CCmdStiEditTrimCode, view->GetCurrentCmd());
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
    static int count(CStitch* s) { return s->CPly::GetKnotCount(); }
    static std::vector<DWORD> words(CStitch* s)
    {
        std::vector<DWORD> w;
        for (int i = 0; i < count(s); i++)
            w.push_back(s->GetAttribute(i));
        return w;
    }
    static bool trimKind(CStitch* s) { return (s->GetKind() & ELEKIND_TRIM) != 0; }
};

TEST_F(TrimCodeCommand, TheLaunchersInstallTheCommandWithItsPrompt)
{
    for (int id : {ID_TOOL_TRIMS, ID_TOOL_EDIT_TRIMS}) {
        SCOPED_TRACE(id);
        // Blanking the text first proves that the prompt comes from this launch and not from the
        // previous round.
        frame->SetStatusText("");
        CCmdStiEditTrimCode* cmd = launch(id);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->m_pPicked, nullptr);
        EXPECT_EQ(view->GetViewFlags(), 11);
        EXPECT_EQ(status(), stringOf(18253));
        // Removes the command, so the second id has to install its own.
        view->DeleteCommands(7);
    }
}

TEST_F(TrimCodeCommand, EndModesZeroAndOneToggleTheTrimPoint)
{
    // Switching off drops the trailing trim points and clears the code of the last point that
    // remains. In {0, 0, 0, 5, kTrim} the fifth point goes and the 5 becomes 0. With {0, 0, kTrim,
    // kTrim, kTrim} only two points may go, so the third stays and its trim word is cleared. A
    // two-point object is already below that limit and is not touched.
    struct Case {
        const char* name;
        int endMode;
        std::vector<DWORD> before;
        std::vector<DWORD> after; // equal to before: nothing changed
    } cases[] = {
        {"mode 0, trim on", 0, {kJump, 0, 0, 5}, {kJump, 0, 0, 5, kTrim}},
        {"mode 1, trim on", 1, {0, 0, 0}, {0, 0, 0, kTrim}},
        {"mode 1, trim off", 1, {0, 0, 0, 5, kTrim}, {0, 0, 0, 0}},
        {"mode 0, trim codes in a row come off together", 0, {0, 0, 0, 0, kTrim, kTrim}, {0, 0, 0, 0}},
        {"never fewer than 3 points", 0, {0, 0, kTrim, kTrim, kTrim}, {0, 0, 0}},
        {"2 points keep their trim", 0, {0, kTrim}, {0, kTrim}},
        {"end mode 3: nothing", 3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // One launch serves the whole table, so the command must stay usable from click to click.
    launch();
    double y = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows lie 6 mm apart, the first at y = 11, so that a click meant for one does not
        // land on its neighbour.
        CStitch* s = addRow((int)c.before.size(), y += 6, c.before, c.endMode);
        // Copied by value, because the click may change the knot array.
        CPointD last = s->GetKnotArray()[count(s) - 1];
        int steps = undoSteps();
        clickOn(s);
        EXPECT_EQ(words(s), c.after);
        bool changed = c.after != c.before;
        // A refused click must not leave an empty undo step behind.
        EXPECT_EQ(undoSteps(), steps + (changed ? 1 : 0));
        EXPECT_EQ(trimKind(s), c.after.back() == kTrim);
        if (c.after.size() > c.before.size()) {
            EXPECT_TRUE(samePoint(s->GetKnotArray()[count(s) - 1], last))
                << "the trim repeats the last point";
        }
        ASSERT_NE(s->GetBoundingBox(), nullptr);
        // The row runs to the right, so its last point sets the right edge. When the five-point
        // row ending at x = 18 loses its trim, the box must shrink to 16; a box that was not
        // recomputed fails here.
        EXPECT_NEAR(s->GetBoundingBox()->right, s->GetKnotArray()[count(s) - 1].x, 1e-9);
    }
}

TEST_F(TrimCodeCommand, OnAndOffAgainGivesThePointsBackWithTheLastCodeCleared)
{
    CStitch* s = addRow(4, 20, {0, 0, 0, 7}, 0);
    std::vector<CPointD> points(s->GetKnotArray(), s->GetKnotArray() + 4);
    launch();
    clickOn(s);
    clickOn(s);
    ASSERT_EQ(count(s), 4);
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(samePoint(s->GetKnotArray()[i], points[i]));
    // The first click leaves the 7 in place and adds the trim; the second removes the trim and
    // clears the 7 as well, so the round trip restores the positions but not the last word.
    EXPECT_EQ(words(s), (std::vector<DWORD>{0, 0, 0, 0}));
    EXPECT_FALSE(trimKind(s));

    // Undo gives back each state in turn.
    ASSERT_TRUE(doc->Undo());
    // The object is fetched from the list again, so the check does not depend on undo keeping the
    // same one. One undo takes back the second click only, hence the trim and the 7 are both
    // there.
    CStitch* back = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_EQ(words(back), (std::vector<DWORD>{0, 0, 0, 7, kTrim}));
}

TEST_F(TrimCodeCommand, EndModeTwoAddsAndRemovesTheTieOffsWithTheTrim)
{
    // A fill-like row whose travel jump inside it must stay a jump.
    CStitch* s = addRow(6, 20, {kJump, 0, kJump, 0, 3, 4}, 2);
    launch();
    int steps = undoSteps();
    clickOn(s);
    std::vector<DWORD> on = words(s);
    // Six original points, one tie-off and the trim make eight, the smallest count that passes.
    ASSERT_GT(on.size(), 7u) << "at least one tie-off stitch and the trim";
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(on[0], kJump);
    EXPECT_EQ(on[2], kJump) << "the inner jump stays";
    EXPECT_EQ(on[4], 3u) << "a needle change stays";
    // Only the code bits are compared, so attribute bits on the old last point do not matter.
    EXPECT_EQ(on[5] & STI_CODE_MASK, 4u);
    // Index 6 is the first added point; the loop stops before the trim, which is the last.
    for (size_t i = 6; i + 1 < on.size(); i++)
        EXPECT_TRUE(on[i] & kTieOff) << i;
    EXPECT_EQ(on.back(), kTrim);
    EXPECT_TRUE(trimKind(s));
    EXPECT_EQ(s->GetEndMode(), 2);
    // The row ends at 10 + 2 * 5 = 20, so the trim lies on the old last point even though tie-offs
    // were sewn in between.
    EXPECT_TRUE(samePoint(s->GetKnotArray()[count(s) - 1], at(20, 20)));

    clickOn(s);
    // Only added points go: the 3 at index 4 survives, while the 4 on the last point is cleared.
    EXPECT_EQ(words(s), (std::vector<DWORD>{kJump, 0, kJump, 0, 3, 0}));
    EXPECT_FALSE(trimKind(s));
    EXPECT_EQ(undoSteps(), steps + 2);
}

TEST_F(TrimCodeCommand, EndModeTwoClearsOldTieOffMarksBeforeTyingOffAgain)
{
    // Tie-off points left by an earlier run keep their places but lose their marks and codes.
    CStitch* s = addRow(6, 20, {0, 0, 0, 0, kTieOff | 9, kTieOff}, 2);
    launch();
    clickOn(s);
    std::vector<DWORD> on = words(s);
    ASSERT_GT(on.size(), 7u);
    // Both old marks and the 9 are gone, yet the count above still exceeds seven: the old points
    // stay and the new tie-offs are appended after them.
    EXPECT_EQ(on[4], 0u);
    EXPECT_EQ(on[5], 0u);
    EXPECT_EQ(on.back(), kTrim);
}

TEST_F(TrimCodeCommand, TieOffsOutsideTheFrameAreRefused)
{
    // The row runs past the frame's right edge.
    CRectD f = frameBox();
    double width = f.right - f.left;
    // Three points lie inside the right edge and three beyond it, the last 7 mm outside, which is
    // where the tie-offs would have to go.
    CStitch* s = addStitch({CPointD(width - 8, 20), CPointD(width - 5, 20), CPointD(width - 2, 20),
                            CPointD(width + 1, 20), CPointD(width + 4, 20), CPointD(width + 7, 20)},
                           {0, 0, 0, 0, 0, 0}, 2);
    launch();
    int steps = undoSteps();
    // Cleared after the launch, so the list below holds the beep of the click alone.
    beeps.clear();
    clickOn(s);
    EXPECT_EQ(count(s), 6);
    EXPECT_EQ(words(s), (std::vector<DWORD>(6, 0)));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16691));
}

TEST_F(TrimCodeCommand, ALetteringTogglesOnlyItsLastCharacter)
{
    for (int endMode : {0, 2}) {
        SCOPED_TRACE(endMode);
        double y = endMode == 0 ? 20 : 40;
        // The members are only made, not added to the document, because the group holds them.
        // Their own end mode is 0 in both rounds; the lettering's mode decides whether tie-offs
        // appear.
        CStitch* first = makeStitch({CPointD(10, y), CPointD(12, y), CPointD(14, y), CPointD(16, y)}, {}, 0);
        CStitch* last = makeStitch(
            {CPointD(20, y), CPointD(22, y), CPointD(24, y), CPointD(26, y), CPointD(28, y), CPointD(30, y)},
            {}, 0);
        CStitch* lettering = new CStitch();
        CEleGroup* group = lettering->NewMemberGroup();
        group->AddMember(first);
        group->AddMember(last);
        lettering->SetEndMode(endMode);
        lettering->SetLayer(doc->GetCurrentLayer());
        lettering->SetSelectable(TRUE);
        lettering->ComputeBoundingBox();
        doc->AddStitchObject(lettering);
        launch();

        // The click hits the first character, but the trim must go to the last one.
        clickOn(first);
        EXPECT_EQ(count(first), 4);
        EXPECT_FALSE(first->EndsWithTrim());
        ASSERT_GE(count(last), 7);
        EXPECT_TRUE(last->EndsWithTrim());
        EXPECT_TRUE(lettering->EndsWithTrim());
        EXPECT_EQ(count(last) > 7, endMode == 2) << "tie-offs only in end mode 2";

        clickOn(first);
        EXPECT_EQ(count(last), 6);
        EXPECT_FALSE(lettering->EndsWithTrim());
        view->DeleteCommands(7);
    }
}

TEST_F(TrimCodeCommand, ClicksOnNothingOrAnotherLayerChangeNothing)
{
    // The row is moved to another layer after it was added, so it is in the document but not on
    // the current layer.
    CStitch* s = addRow(4, 20, {}, 0);
    s->SetLayer(doc->GetCurrentLayer() + 1);
    launch();
    int steps = undoSteps();
    clickOn(s);
    clickAt(at(60, 60));
    EXPECT_EQ(count(s), 4);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_TRUE(beeps.empty());
}
