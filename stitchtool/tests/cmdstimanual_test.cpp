// Manual stitch entry in the program's own frames: the rubber segment and its division, the axis
// lock, clicks and taking back, Enter's new object (normal and jump) with its settings and tie-off
// stitches, the stitch-limit refusal, the colour change and the popup.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/compound.h"
#include "elements/rectd.h"
#include "stitches/manual.h"
#include "stitches/stitchcodes.h"
#include "stitches/stitchstats.h"
#include "stitchtool/cmdstimanual.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct MenuSeen {
    std::string finishText, undoText, displayText, cancelText, optionText;
    int tracked = 0;
};
MenuSeen menuSeen;

std::string itemText(HMENU menu, UINT item, UINT how)
{
    char text[256] = {};
    GetMenuStringA(menu, item, text, sizeof text, how);
    return text;
}

// Returns 0, so the popup is read but no command follows from it. The display entry is looked up
// by its position, the third, and the others by command id.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    menuSeen.tracked++;
    menuSeen.finishText = itemText(menu->m_hMenu, 2006, MF_BYCOMMAND);
    menuSeen.undoText = itemText(menu->m_hMenu, 2222, MF_BYCOMMAND);
    menuSeen.displayText = itemText(menu->m_hMenu, 2, MF_BYPOSITION);
    menuSeen.cancelText = itemText(menu->m_hMenu, 2005, MF_BYCOMMAND);
    menuSeen.optionText = itemText(menu->m_hMenu, 2440, MF_BYCOMMAND);
    return 0;
}

// The tolerance covers rounding in double arithmetic, such as that of division points, and is far
// too small to hide a wrong position in millimetres.
bool samePoint(CPointD a, CPointD b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}

// GetKnots hands out an array that the caller has to delete. Copying it into a vector first lets
// tests keep the points without caring about that ownership.
std::vector<CPointD> pointsOf(CStitch* stitch)
{
    std::vector<CPointD> points;
    int n = 0;
    CPointD* knots = stitch->GetKnots(&n);
    for (int i = 0; i < n; i++)
        points.push_back(knots[i]);
    delete[] knots;
    return points;
}
} // namespace

// Runs the manual stitch commands in a real view. Commands are created directly with launch,
// clicks go straight to the command, and keys go through the view's message handling. Positions
// are given with at, relative to the design frame, so the tests do not depend on where the frame
// lies.
class ManualStitchCommand : public DesignInFramesTest
{
protected:
    CRectD f;

    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        // The head of the auxiliary list is the frame rectangle, and the cast relies on that. It
        // is copied by value, so later changes to the list do not move the test's coordinates.
        f = *(CRectD*)doc->GetAuxList()->GetHead();
        beeps.clear();
        menuSeen = MenuSeen();
        listenToBeeps(recordBeep);
    }
    void TearDown() override
    {
        AfxSetMenuTracker(NULL);
        DesignInFramesTest::TearDown();
    }

    // A point in the design frame, (x, y) millimetres from its bottom left corner.
    CPointD at(double x, double y) { return CPointD(f.left + x, f.bottom + y); }
    // Makes the command and installs it in the view without a tool message, which gives the test a
    // typed pointer. The pointer is good until the view ends the command, as DeleteCommands(7)
    // does in these tests.
    template <class T> T* launch()
    {
        T* cmd = new T(view);
        view->SetCurrentCmd(cmd);
        return cmd;
    }
    // Moves the pointer to the point and clicks there.
    void clickAt(CCmdStiManual* cmd, CPointD p)
    {
        // The move comes first, as with a real pointer, so that an existing rubber segment already
        // ends at p when the click arrives. Without a rubber the move does nothing and the click
        // alone counts.
        cmd->OnMouseMove(0, p);
        cmd->OnLButtonDown(0, p);
    }
    void pressKey(UINT key) { view->SendMessage(WM_KEYDOWN, key, 0); }
    CStitch* lastStitch() { return (CStitch*)doc->GetStiList()->GetTail(); }
    // The rubber segment is shown in the view's feedback list and the compound of collected
    // segments in the second one. Having a helper for each list lets tests notice an element left
    // in or missing from its own list.
    bool inFeedback(CElement* e) { return view->GetFeedbackList()->Find(e) != NULL; }
    bool inTemporary(CElement* e) { return view->GetSecondFeedbackList()->Find(e) != NULL; }
};

TEST_F(ManualStitchCommand, TheFirstSegmentStartsWhereTheDesignsStitchingEnds)
{
    CPointD start;
    doc->GetStartPoint(start);
    CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
    ASSERT_NE(cmd->m_pRubber, nullptr);
    EXPECT_TRUE(samePoint(cmd->m_lastPoint, start)) << "without stitch objects: the design start point";
    EXPECT_TRUE(samePoint(cmd->m_pRubber->GetFirstPoint(), start));
    ASSERT_NE(cmd->anchor, nullptr);
    EXPECT_TRUE(samePoint(*cmd->anchor, start));
    EXPECT_TRUE(inFeedback(cmd->m_pRubber));
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetViewFlags(), 10);
    EXPECT_EQ(cmd->m_dStitchLength, 4.0);
    EXPECT_EQ(cmd->m_bDivide, 1);
    EXPECT_EQ(cmd->m_nTieOffMode, 2);
    view->DeleteCommands(7);

    CStitch* earlier =
        makeStitch({f.left + 1, f.bottom + 1, f.left + 3, f.bottom + 4}, doc->GetCurrentLayer());
    doc->AddStitchObject(earlier);
    // Set before the launch because the command reads its length when it is created. The normal
    // command takes ManualLengthA instead, so changing B tells the two apart.
    frame->m_defaults.General.ManualLengthB = 2.5;
    CCmdStiManual_Jump* jump = launch<CCmdStiManual_Jump>();
    EXPECT_TRUE(samePoint(jump->m_lastPoint, earlier->Exit().GetPoint())) << "else the last object's exit";
    EXPECT_EQ(jump->m_dStitchLength, 2.5) << "the jump takes the manual jump length";
}

TEST_F(ManualStitchCommand, TheRubberSegmentIsDividedAtTheStitchLength)
{
    // At the default length of 4 mm the point count is length / 4 + 1 cut to a whole number, but
    // at least 2. So 10 gives 3.5 and 3 points, 3 gives 1.75 and is raised to 2, 8 gives exactly
    // 3, and 12.5 gives 4.125 and 4 points. Without division just the two ends remain.
    const struct {
        double length;
        BYTE divide;
        int points;
    } cases[] = {{10, 1, 3}, {3, 1, 2}, {8, 1, 3}, {12.5, 1, 4}, {10, 0, 2}};
    for (const auto& c : cases) {
        CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
        // The click fixes the point the rubber is measured from; without it the segment would run
        // from the design start point and have another length. The division switch is set before
        // the move because the move rebuilds the rubber's points.
        cmd->OnLButtonDown(0, at(10, 10));
        cmd->m_bDivide = c.divide;
        EXPECT_EQ(cmd->OnMouseMove(0, at(10 + c.length, 10)), 1);
        std::vector<CPointD> points = pointsOf(cmd->m_pRubber);
        ASSERT_EQ((int)points.size(), c.points) << c.length << " mm, divide " << (int)c.divide;
        EXPECT_TRUE(samePoint(points.front(), at(10, 10)));
        EXPECT_TRUE(samePoint(points.back(), at(10 + c.length, 10)));
        // With three points the middle one lies halfway: 10 mm becomes two stitches of 5 mm, not
        // 4, 4 and 2.
        if (c.points == 3) {
            EXPECT_TRUE(samePoint(points[1], at(10 + c.length / 2, 10))) << "evenly spaced";
        }
        view->DeleteCommands(7);
    }
}

TEST_F(ManualStitchCommand, TheAxisLockHoldsTheRubberThroughTheLastPoint)
{
    // From the last point (10, 10), 2490 leaves the pointer free, 2491 holds x at 10 and gives
    // (10, 23), and 2492 holds y at 10 and gives (17, 10).
    const struct {
        UINT command;
        CPointD expected; // from a move to (17, 23) after a click at (10, 10)
    } cases[] = {{2490, CPointD(17, 23)}, {2491, CPointD(10, 23)}, {2492, CPointD(17, 10)}};
    for (const auto& c : cases) {
        // The lock goes to the view before the command exists, so it does not belong to the
        // command and does not end with it. That is why the test sets it free again after the
        // loop.
        view->SendMessage(WM_COMMAND, c.command, 0);
        CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
        cmd->OnLButtonDown(0, at(10, 10));
        cmd->OnMouseMove(0, at(17, 23));
        CPointD expected = at(c.expected.x, c.expected.y);
        EXPECT_TRUE(samePoint(cmd->m_currentPoint, expected)) << c.command;
        EXPECT_TRUE(samePoint(cmd->m_pRubber->GetLastPoint(), expected)) << c.command;
        view->DeleteCommands(7);
    }
    view->SendMessage(WM_COMMAND, ID_AXIS_FREE, 0);
}

TEST_F(ManualStitchCommand, ClicksCollectSegmentsAndBackspaceTakesTheLastBack)
{
    CPointD start;
    doc->GetStartPoint(start);
    CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
    clickAt(cmd, at(10, 10));
    clickAt(cmd, at(20, 10));
    clickAt(cmd, at(20, 30));
    ASSERT_NE(cmd->m_pSegments, nullptr);
    // Three clicks give three segments because the first one already closes the segment from the
    // design start point.
    EXPECT_EQ(cmd->m_pSegments->GetMemberCount(), 3) << "from the start point and between the clicks";
    EXPECT_TRUE(samePoint(cmd->m_pSegments->GetFirstMember()->GetFirstPoint(), start));
    EXPECT_TRUE(inTemporary(cmd->m_pSegments));
    EXPECT_TRUE(inFeedback(cmd->m_pRubber));
    EXPECT_TRUE(samePoint(cmd->m_lastPoint, at(20, 30)));

    // The move puts the rubber's far end at (25, 35), away from the clicked points. Taking a
    // segment back must then shift just the near end, from (20, 30) to (20, 10), and leave the far
    // end at the pointer.
    cmd->OnMouseMove(0, at(25, 35));
    pressKey(VK_BACK);
    EXPECT_EQ(cmd->m_pSegments->GetMemberCount(), 2);
    ASSERT_NE(cmd->m_pRubber, nullptr);
    EXPECT_TRUE(inFeedback(cmd->m_pRubber));
    EXPECT_TRUE(samePoint(cmd->m_lastPoint, at(20, 10))) << "the rubber runs from the second click again";
    EXPECT_TRUE(samePoint(cmd->m_pRubber->GetFirstPoint(), at(20, 10)));
    EXPECT_TRUE(samePoint(cmd->m_pRubber->GetLastPoint(), at(25, 35)));
    EXPECT_TRUE(samePoint(*cmd->anchor, at(20, 10)));

    // Two segments are left, so these two presses empty the compound while the rubber still runs
    // from the start point. One more press then has no segment to take and drops the rubber
    // itself.
    pressKey(VK_BACK);
    pressKey(VK_BACK);
    EXPECT_EQ(cmd->m_pSegments, nullptr) << "the last segment taken back drops the compound";
    EXPECT_TRUE(view->GetSecondFeedbackList()->IsEmpty());
    EXPECT_TRUE(samePoint(cmd->m_lastPoint, start));
    pressKey(VK_BACK);
    EXPECT_EQ(cmd->m_pRubber, nullptr);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_EQ(cmd->OnMouseMove(0, at(3, 3)), 0) << "no rubber to move";

    // The connection to the earlier stitching is gone: the next click starts at the clicked point.
    frame->m_defaults.General.ManualLengthA = 3.0;
    // With no rubber there is no previous point to connect to, so this click starts a rubber at
    // (40, 40) and collects no segment.
    clickAt(cmd, at(40, 40));
    ASSERT_NE(cmd->m_pRubber, nullptr);
    EXPECT_EQ(cmd->m_pSegments, nullptr);
    EXPECT_TRUE(samePoint(cmd->m_pRubber->GetFirstPoint(), at(40, 40)));
    EXPECT_EQ(cmd->m_dStitchLength, 3.0) << "the stitch length is loaded again";
}

TEST_F(ManualStitchCommand, AClickOutsideTheFrameBeepsAndChangesNothing)
{
    CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
    clickAt(cmd, at(10, 10));
    // Only x is outside, by 1 mm. The earlier click inside has already collected the segment from
    // the start point, so an unchanged state means one segment and a last point still at (10, 10).
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(f.right + 1, f.top)), 0);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(cmd->m_pSegments->GetMemberCount(), 1);
    EXPECT_TRUE(samePoint(cmd->m_lastPoint, at(10, 10)));
}

TEST_F(ManualStitchCommand, EnterStoresTheNormalObjectAndTheCommandStays)
{
    view->SendMessage(WM_COMMAND, ID_AXIS_FREE, 0);
    CPointD start;
    doc->GetStartPoint(start);
    CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
    cmd->OnCommand(0, ID_OPTION_TIE_OFF_NONE); // no tie-off stitches, so that the points are the clicked ones
    clickAt(cmd, at(10, 10));
    clickAt(cmd, at(20, 10)); // 10 mm: divided into 3 points
    clickAt(cmd, at(20, 13)); // 3 mm: 2 points
    pressKey(VK_RETURN);

    EXPECT_EQ(view->GetCurrentCmd(), cmd) << "the command stays current";
    ASSERT_EQ(stitchCount(), 1);
    CStitch* stitch = lastStitch();
    EXPECT_TRUE(stitch->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)));
    EXPECT_EQ(stitch->GetFamily(), 1000);
    EXPECT_EQ(stitch->GetType(), 1001);
    EXPECT_EQ(stitch->GetLayer(), doc->GetCurrentLayer());
    EXPECT_EQ((int)stitch->GetColor(), view->GetCurrentColor());
    EXPECT_TRUE(stitch->IsSelected());
    EXPECT_EQ(stitch->GetEndMode(), 0);
    // The stored object records the settings it was entered with: end mode 0 from the tie-off
    // command above, and the division flag and the 4 mm length from the defaults.
    EXPECT_EQ(stitch->GetStitchLengthFlag(), 1);
    EXPECT_EQ(((CStitch_Manual*)stitch)->GetManualLength(), 4.0);

    // The first segment runs from the design start point to the first click.
    std::vector<CPointD> points = pointsOf(stitch);
    // Works out the first segment's point count by the same rule as the rubber's division, because
    // its length depends on where the design start point lies.
    int first = (int)(start.DistanceTo(at(10, 10)) / 4.0 + 1);
    if (first < 2)
        first = 2;
    // Neighbouring segments share their joint, which is stored once. After the first segment the
    // 10 mm one adds two points and the 3 mm one adds one.
    ASSERT_EQ((int)points.size(), first + 2 + 1);
    EXPECT_TRUE(samePoint(points.front(), start));
    EXPECT_TRUE(samePoint(points.back(), at(20, 13)));
    EXPECT_TRUE(samePoint(stitch->Entry().GetPoint(), start));
    EXPECT_TRUE(samePoint(stitch->Exit().GetPoint(), at(20, 13)));
    // Key points: every clicked point and the start.
    std::vector<int> keys;
    for (int i = 0; i < (int)points.size(); i++)
        if (stitch->GetAttribute(i) & STI_ATTR_CORNER)
            keys.push_back(i);
    // The index missing between first - 1 and first + 1 is the division point in the middle of the
    // 10 mm segment. If first were 5, the object would have 8 points with key points 0, 4, 6 and
    // 7, and 5 would be the division point.
    EXPECT_EQ(keys, (std::vector<int>{0, first - 1, first + 1, first + 2}));

    // Enter clears the segments, the rubber and the anchor, so the command is ready for an object
    // that is not connected to the one just stored.
    EXPECT_EQ(cmd->m_pSegments, nullptr);
    EXPECT_EQ(cmd->m_pRubber, nullptr);
    EXPECT_EQ(cmd->anchor, nullptr);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_TRUE(view->GetSecondFeedbackList()->IsEmpty());

    // The next click starts a new object at the clicked point.
    clickAt(cmd, at(50, 50));
    clickAt(cmd, at(52, 50));
    pressKey(VK_RETURN);
    ASSERT_EQ(stitchCount(), 2);
    EXPECT_TRUE(samePoint(lastStitch()->GetFirstPoint(), at(50, 50)));
    EXPECT_FALSE(((CElement*)doc->GetStiList()->GetHead())->IsSelected())
        << "the earlier object is deselected";

    // Enter without a collected segment only drops the rubber segment.
    clickAt(cmd, at(60, 60));
    pressKey(VK_RETURN);
    EXPECT_EQ(stitchCount(), 2);
    EXPECT_EQ(cmd->m_pRubber, nullptr);

    // Two undo calls empty the design, which also shows that the Enter without a segment added no
    // step of its own.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0) << "one undo step per object";
}

TEST_F(ManualStitchCommand, TieOffModeOneGivesTheObjectItsTieOffStitchesAtOnce)
{
    const struct {
        UINT command;
        int mode;
        bool tieOff;
    } cases[] = {{ID_OPTION_TIE_OFF_NONE, 0, false}, {ID_OPTION_TIE_OFF_ALWAYS, 1, true}};
    for (const auto& c : cases) {
        CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
        cmd->OnCommand(0, c.command);
        clickAt(cmd, at(10, 10));
        clickAt(cmd, at(30, 10));
        clickAt(cmd, at(30, 30));
        pressKey(VK_RETURN);
        CStitch* stitch = lastStitch();
        EXPECT_EQ(stitch->GetEndMode(), c.mode);
        bool tieOff = false;
        // One point with the tie-off bit is enough. Both rows go into the same document, and
        // lastStitch picks the object added last, so the first row's object does not disturb the
        // second.
        for (int i = 0; i < stitch->GetKnotCount(); i++)
            tieOff = tieOff || (stitch->GetAttribute(i) & STI_ATTR_TIEOFF) != 0;
        EXPECT_EQ(tieOff, c.tieOff) << "mode " << c.mode;
        view->DeleteCommands(7);
    }
}

TEST_F(ManualStitchCommand, AJumpCarriesTheJumpCodeOnEveryPointAndTheKeyBitOnTheFirst)
{
    CCmdStiManual_Jump* cmd = launch<CCmdStiManual_Jump>();
    clickAt(cmd, at(10, 10));
    clickAt(cmd, at(30, 10));
    clickAt(cmd, at(30, 40));
    pressKey(VK_RETURN);
    ASSERT_EQ(stitchCount(), 1);
    CStitch* stitch = lastStitch();
    EXPECT_TRUE(stitch->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Jump)));
    EXPECT_EQ(stitch->GetType(), 1002);
    ASSERT_GT(stitch->GetKnotCount(), 3);
    for (int i = 0; i < stitch->GetKnotCount(); i++) {
        // The low seven bits hold the code, 0x2A or 42 for a jump. The key bit lies above them, so
        // the first point passes the same comparison. Unlike in a normal object, the clicked
        // points inside a jump get no key bit.
        EXPECT_EQ(stitch->GetAttribute(i) & 0x7F, 0x2Au) << i;
        EXPECT_EQ((stitch->GetAttribute(i) & STI_ATTR_CORNER) != 0, i == 0) << i;
    }
}

TEST_F(ManualStitchCommand, OverTheStitchLimitTheSegmentsStayAndAreShownAgain)
{
    // The design's stitches are not drawn, so that its millions of points cost no time.
    view->SetDisplayMode(kViewShowOutlines);
    // The filler holds two points fewer than the limit, alternating between two positions 1 mm
    // apart. The 20 mm segment divided at 4 mm therefore goes over the limit, while one undivided
    // segment of two points still fits.
    std::vector<double> pairs;
    for (int i = 0; i < kDesignStitchLimit - 2; i++) {
        pairs.push_back(f.left + 1 + (i % 2));
        pairs.push_back(f.bottom + 1);
    }
    doc->AddStitchObject(makeStitch(pairs, doc->GetCurrentLayer()));
    CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
    clickAt(cmd, at(10, 10));
    clickAt(cmd, at(30, 10));
    cmd->OnMouseMove(0, at(30, 20));
    // The pointers are kept to show that a refused Enter leaves the very same objects in place and
    // does not build equal ones anew.
    CCompound* segments = cmd->m_pSegments;
    CStitch* rubber = cmd->m_pRubber;

    pressKey(VK_RETURN);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
    EXPECT_EQ(stitchCount(), 1);
    EXPECT_EQ(status(), "Stitch Count Out of Range!");
    EXPECT_FALSE(doc->Undo()) << "no undo step";
    EXPECT_EQ(cmd->m_pSegments, segments);
    EXPECT_EQ(cmd->m_pRubber, rubber);
    EXPECT_TRUE(inTemporary(segments)) << "the collected segments are shown again";
    EXPECT_TRUE(inFeedback(rubber)) << "the rubber segment too";

    // Taking the segments back to a short one lets the object through.
    pressKey(VK_BACK);
    pressKey(VK_BACK);
    pressKey(VK_BACK);
    clickAt(cmd, at(10, 10));
    cmd->OnCommand(0, ID_OPTION_STITCH_LENGTH_OFF);
    cmd->OnCommand(0, ID_OPTION_TIE_OFF_NONE);
    clickAt(cmd, at(11, 10));
    pressKey(VK_RETURN);
    EXPECT_EQ(stitchCount(), 2);
}

TEST_F(ManualStitchCommand, AColourChangeRecoloursTheSegmentsAtOnce)
{
    // A known colour other than 5 is set first, so the segments have to be recoloured for the test
    // to pass.
    view->SetCurrentColorIndex(1);
    CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
    clickAt(cmd, at(10, 10));
    clickAt(cmd, at(20, 10));
    view->SetCurrentColorIndex(5); // tells the command with 1227
    EXPECT_EQ(cmd->m_pRubber->GetColor(), 5u);
    CDudList* members = cmd->m_pSegments->GetMemberList();
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
        EXPECT_EQ(((CElement*)members->GetNext(pos))->GetColor(), 5u);
    pressKey(VK_RETURN);
    EXPECT_EQ(lastStitch()->GetColor(), 5u);
}

TEST_F(ManualStitchCommand, TheOptionBarCommandsSetDivisionAndTieOff)
{
    CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
    // The rows build on each other within one command, starting from division on and tie-off mode
    // 2. A row changes one of the two settings, and the other column must keep the value of the
    // row before.
    const struct {
        UINT command;
        BYTE divide;
        int mode;
    } cases[] = {{ID_OPTION_STITCH_LENGTH_OFF, 0, 2},
                 {ID_OPTION_TIE_OFF_ALWAYS, 0, 1},
                 {ID_OPTION_STITCH_LENGTH_ON, 1, 1},
                 {ID_OPTION_TIE_OFF_NONE, 1, 0},
                 {ID_OPTION_TIE_OFF_AT_TRIM, 1, 2}};
    for (const auto& c : cases) {
        cmd->OnCommand(0, c.command);
        EXPECT_EQ(cmd->m_bDivide, c.divide) << c.command;
        EXPECT_EQ(cmd->m_nTieOffMode, c.mode) << c.command;
    }
}

TEST_F(ManualStitchCommand, ThePopupOffersFinishUndoLastPointDisplayAndCancel)
{
    AfxSetMenuTracker(readMenu);
    CCmdStiManual_Normal* cmd = launch<CCmdStiManual_Normal>();
    EXPECT_EQ(cmd->OnRButtonDown(0, 10, 10), 1);
    EXPECT_EQ(menuSeen.tracked, 1);
    EXPECT_EQ(menuSeen.finishText, stringOf(16038));
    EXPECT_EQ(menuSeen.undoText, stringOf(16202));
    EXPECT_EQ(menuSeen.displayText, stringOf(16000));
    EXPECT_EQ(menuSeen.cancelText, stringOf(16037));
    EXPECT_EQ(menuSeen.optionText, stringOf(16022));
}
