// The radial line command in the program's own frames: the rails around the centre line, the
// width set by a click, the bar's changes, and Enter's create step with the rails as feedback or as
// outlines of the design.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "interfacetool/tbstitch.h"
#include "lettering/chargroup.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitchtool/cmdstiradialline.h"

#include <cmath>
#include <string>
#include <vector>

// Drives CCmdStiAuto_Radial_Line with clicks, bar changes and Enter, then checks its step number,
// its two rails, the status text, the beeps and the document. A test selects a centre line, calls
// press() to start the command, and presses Enter to move on. With plain rails the steps run 1,
// 10, then creation; with rails as outlines they run 1, 5, 10, then creation, and knots can be
// dragged at step 5. The option set must be changed before press(), and bar values must be shown
// before the command is told to read them.
class RadialLineCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        // Cleared for each test, because EnterRefusesWhenTheBarChanged compares the whole list and
        // not just its last entry.
        beeps.clear();
        listenToBeeps(recordBeep);
        const int group = CTBStitch::GroupIndexOf(ID_STITCH_GROUP_RADIAL);
        ASSERT_TRUE(frame->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, ID_STITCH_RADIAL_LINE), 0));
        ASSERT_NE(bar(), nullptr);
        // The known starting point for the tests: width 4 at ratio 50 puts each rail 2 from the
        // centre line.
        bar()->Width = 4.0;
        bar()->Ratio = 50;
        showBar();
    }

    // Null when the bar holds another stitch type's values, so it can't be used once a test has
    // switched the bar to another group.
    CTBValues_Radial_Line* bar()
    {
        return dynamic_cast<CTBValues_Radial_Line*>(frame->GetStitchToolBar()->GetValues());
    }
    // The values set in the bar's block shown in its controls, which the command reads back.
    void showBar() { frame->GetStitchToolBar()->ShowValues(false); }
    // The option bar that the command shows carries ID_OPTION_RADIAL_MARKED (rails become outlines) for
    // ID_OPTION_RADIAL_PLAIN.
    void railsAsOutlines()
    {
        CStiTBarInitCmd* set = frame->FindStitchOptionSet(ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_LINE);
        ASSERT_NE(set, nullptr);
        for (int i = 0; i < set->m_nCount; i++)
            if (set->m_pIds[i] == ID_OPTION_RADIAL_PLAIN)
                set->m_pIds[i] = ID_OPTION_RADIAL_MARKED;
    }
    // A centre line along y = 40 from x = 10 to 60, selected.
    CPly* addCentreLine()
    {
        // Horizontal on purpose: a rail's distance is then a plain difference in y, which offset()
        // relies on.
        CPly* line = new CPly(at(10, 40), at(60, 40));
        line->SetLayer(doc->GetCurrentLayer());
        doc->AddElement(line);
        line->SetSelected(TRUE);
        // The selection is rebuilt after the flag is set, so that the command finds the line when
        // it starts.
        doc->RebuildSelection();
        return line;
    }
    // SendMessage returns only after the message is handled, so the current command can be read at
    // once. The result is null if the radial line command did not stay current, which is how a
    // refused start shows.
    CCmdStiAuto_Radial_Line* press()
    {
        frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndToolBoxC, ID_TOOL_CREATE_STITCHES);
        return DYNAMIC_DOWNCAST(CCmdStiAuto_Radial_Line, view->GetCurrentCmd());
    }
    // The rail's distance from the centre line at its first knot.
    double offset(CPly* rail) { return std::fabs(rail->GetKnotArray()[0].y - at(0, 40).y); }
    bool inDesign(CElement* e) { return doc->GetEleList()->Find(e) != NULL; }
};

TEST_F(RadialLineCommand, TheRailsFollowTheWidthClickedAndTheBar)
{
    CPly* centre = addCentreLine();
    CCmdStiAuto_Radial_Line* cmd = press();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pSource, centre);
    EXPECT_EQ(cmd->step, 1);
    EXPECT_EQ(status(), stringOf(16696));
    ASSERT_NE(cmd->m_pRailA, nullptr);
    ASSERT_GE(cmd->m_pRailA->GetKnotCount(), 2);
    EXPECT_EQ(cmd->m_pRailA->GetColor(), 247u);
    EXPECT_NE(view->GetFeedbackList()->Find(cmd->m_pRailB), nullptr);
    EXPECT_NEAR(offset(cmd->m_pRailA) + offset(cmd->m_pRailB), 4.0, 1e-3) << "the bar's width";

    // The width is twice the click's distance from the line: 45 is 5 away from 40 and gives 10. A
    // click 150 away would give 300, but the width stops at 200. Even at width 0 the rails must
    // keep at least two knots.
    struct Click {
        const char* what;
        double y;
        double width;
    } clicks[] = {
        {"5 mm away", 45, 10.0},
        {"on the centre line", 40, 0.0},
        {"further than the rails can be built", 40 + 150, 200.0},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, at(30, c.y)), 1);
        // Step 2 lasts only while the button is down; the release below returns to step 1, ready
        // for the next click.
        EXPECT_EQ(cmd->step, 2);
        EXPECT_NEAR(cmd->m_dRailWidth, c.width, 1e-6);
        EXPECT_NEAR(bar()->Width, c.width, 1e-6) << "the bar shows it";
        EXPECT_GE(cmd->m_pRailA->GetKnotCount(), 2);
        cmd->OnLButtonUp(0, at(30, c.y));
        EXPECT_EQ(cmd->step, 1);
    }

    // The width follows the pointer while the button is down.
    cmd->OnLButtonDown(MK_LBUTTON, at(30, 45));
    // Moving from 45 to 43 leaves a distance of 3, so the width drops from 10 to 6 before the
    // release.
    cmd->OnMouseMove(MK_LBUTTON, at(30, 43));
    cmd->OnLButtonUp(0, at(30, 43));
    EXPECT_NEAR(cmd->m_dRailWidth, 6.0, 1e-6);
    EXPECT_NEAR(offset(cmd->m_pRailA) + offset(cmd->m_pRailB), 6.0, 1e-3);

    // A new ratio on the bar: the command's width, split 20 to 80.
    bar()->Ratio = 20;
    bar()->Width = 9.0;
    // Without this the commit message would make the command read the old numbers still in the
    // controls.
    showBar();
    view->SendMessage(kMsgParamCommitted, 0, 0);
    EXPECT_NEAR(cmd->m_dRailWidth, 9.0, 1e-6);
    const double a = offset(cmd->m_pRailA), b = offset(cmd->m_pRailB);
    EXPECT_NEAR(a + b, 9.0, 1e-3);
    // 20 percent of 9 is 1.8 and the other rail gets 7.2. Taking the smaller offset keeps the test
    // independent of which rail lies on which side.
    EXPECT_NEAR(std::min(a, b), 1.8, 1e-3);

    // The bar's width has the same upper limit as a click: 500 becomes 200.
    bar()->Width = 500;
    showBar();
    view->SendMessage(kMsgParamCommitted, 0, 0);
    EXPECT_EQ(cmd->m_dRailWidth, 200.0);
    EXPECT_GE(cmd->m_pRailA->GetKnotCount(), 2) << "the rails keep knots";

    // A width the rails builder refuses leaves the rails as they were.
    const int knots = cmd->m_pRailA->GetKnotCount();
    const CPointD first = cmd->m_pRailA->GetKnotArray()[0];
    // Set directly in the field, since a click or the bar would cut 300 down to 200 before the
    // rails were built.
    cmd->m_dRailWidth = 300;
    cmd->UpdateRails();
    ASSERT_EQ(cmd->m_pRailA->GetKnotCount(), knots);
    EXPECT_EQ(cmd->m_pRailA->GetKnotArray()[0].y, first.y);
    EXPECT_GE(cmd->m_pRailB->GetKnotCount(), 2);
}

TEST_F(RadialLineCommand, SelectionsTheCommandRefuses)
{
    CPly* one = addCentreLine();
    CPly* other = new CPly(at(10, 60), at(60, 60));
    other->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(other);
    CEleCharGrp* lettering = new CEleCharGrp;
    lettering->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(lettering);
    struct Case {
        const char* what;
        std::vector<CElement*> chosen;
        UINT prompt; // 0: none of the command's own
    } cases[] = {
        {"nothing", {}, 16686},
        {"two outlines", {one, other}, 16680},
        {"a lettering", {lettering}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous case's selection, and in the first case the one addCentreLine() made.
        doc->DeselectAll();
        for (CElement* e : c.chosen)
            e->SetSelected(TRUE);
        doc->RebuildSelection();
        beeps.clear();
        // Built here directly and not through press(), so the refused command still exists and its
        // fields can be checked.
        CCmdStiAuto_Radial_Line cmd(view, frame->GetStitchToolBar());
        EXPECT_EQ(cmd.m_pSource, nullptr);
        EXPECT_EQ(cmd.m_pRailA, nullptr);
        ASSERT_FALSE(beeps.empty());
        EXPECT_EQ(beeps.back(), (UINT)MB_ICONQUESTION);
        if (c.prompt != 0) {
            EXPECT_EQ(status(), stringOf(c.prompt));
        }
        EXPECT_EQ(cmd.OnFinish(), -1);
    }
    // The lettering from the last case is still selected, so this start is refused as well.
    EXPECT_EQ(press(), nullptr) << "the launcher deletes the refused command";
}

TEST_F(RadialLineCommand, WithTheOptionOffEnterCreatesARadialLine)
{
    CPly* centre = addCentreLine();
    CCmdStiAuto_Radial_Line* cmd = press();
    ASSERT_NE(cmd, nullptr);
    // The first Enter only moves to step 10 and leaves the rails out of the design; the second one
    // creates the stitch.
    pressEnter();
    EXPECT_EQ(cmd->step, 10);
    EXPECT_EQ(status(), stringOf(16688));
    EXPECT_FALSE(inDesign(cmd->m_pRailA));
    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    CStitch_Radial_Line* stitch =
        DYNAMIC_DOWNCAST(CStitch_Radial_Line, (CObject*)doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(stitch->GetFamily(), 1030);
    EXPECT_EQ(stitch->GetType(), 1031);
    EXPECT_GT(stitch->GetKnotCount(), 2);
    ASSERT_EQ(stitch->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), centre);
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal"));
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1) << "no rails left in the design";
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0);
    // A single undo step covers the whole creation, and adding the centre line in the fixture left
    // none of its own.
    EXPECT_FALSE(doc->Undo());
}

TEST_F(RadialLineCommand, WithTheOptionOnTheRailsBecomeOutlinesAndStitchedBetween)
{
    railsAsOutlines();
    CPly* centre = addCentreLine();
    CCmdStiAuto_Radial_Line* cmd = press();
    ASSERT_NE(cmd, nullptr);
    cmd->OnLButtonDown(MK_LBUTTON, at(30, 45));
    cmd->OnLButtonUp(0, at(30, 45));
    pressEnter();
    EXPECT_EQ(cmd->step, 5);
    // Kept apart from the command, because creating the stitch replaces the current command while
    // the rails live on in the design.
    CPly* railA = cmd->m_pRailA;
    CPly* railB = cmd->m_pRailB;
    EXPECT_TRUE(inDesign(railA));
    EXPECT_TRUE(inDesign(railB));
    EXPECT_TRUE(railA->IsSelected());
    EXPECT_FALSE(centre->IsSelected());
    EXPECT_EQ(railA->GetLayer(), centre->GetLayer());

    // A knot dragged moves the rail's knot.
    const CPointD knot = railA->GetKnotArray()[0];
    const CPointD moved(knot.x - 2, knot.y);
    // A move without a button picks the rail and knot under the pointer; the press that follows
    // starts dragging that knot.
    cmd->OnMouseMove(0, knot);
    EXPECT_EQ(cmd->m_pHoveredRail, railA);
    EXPECT_EQ(cmd->m_nHoveredKnot, 0);
    cmd->OnLButtonDown(MK_LBUTTON, knot);
    ASSERT_NE(cmd->m_pKnotDragCopy, nullptr);
    cmd->OnMouseMove(MK_LBUTTON, moved);
    EXPECT_EQ(railA->GetKnotArray()[0].x, knot.x) << "only the copy moves";
    // The release is what carries the new position from the copy to the rail and ends the copy.
    cmd->OnLButtonUp(0, moved);
    EXPECT_EQ(cmd->m_pKnotDragCopy, nullptr);
    EXPECT_EQ(railA->GetKnotArray()[0].x, moved.x);

    pressEnter();
    EXPECT_EQ(cmd->step, 10);
    EXPECT_FALSE(railA->IsSelected());
    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    CStitch_Radial_2Lines* stitch =
        DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, (CObject*)doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(stitch->GetType(), 1032);
    EXPECT_EQ(stitch->Divisions, 1);
    ASSERT_EQ(stitch->GetAttachedList()->GetCount(), 2);
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), railA);
    EXPECT_EQ(stitch->GetAttachedList()->GetTail(), railB);
    ASSERT_NE(stitch->GetGuideLines(), nullptr);
    // Knots are paired by index, so the rail with fewer knots sets the number of guide lines.
    // Parameters count from 0, so with 4 pairs the last line sits at 3.
    const int pairs = std::min(railA->GetKnotCount(), railB->GetKnotCount());
    ASSERT_EQ(stitch->GetGuideLines()->GetCount(), pairs) << "one guide line per knot pair";
    CGuideLine* last = (CGuideLine*)stitch->GetGuideLines()->GetTail();
    EXPECT_EQ(last->m_dFirstParam, pairs - 1);
    EXPECT_TRUE(inDesign(railA));
    EXPECT_TRUE(inDesign(railB));

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0);
    // The one element left is the centre line. The rails joined the design at step 5, before the
    // stitch existed, yet the same undo takes them out.
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1) << "undo removes the rails with the object";
    EXPECT_FALSE(doc->Undo());
}

TEST_F(RadialLineCommand, RailsAddedAsOutlinesLeaveWithTheCommand)
{
    railsAsOutlines();
    addCentreLine();
    CCmdStiAuto_Radial_Line* cmd = press();
    ASSERT_NE(cmd, nullptr);
    pressEnter();
    ASSERT_EQ(cmd->step, 5);
    // The centre line and the two rails.
    EXPECT_EQ(doc->GetEleList()->GetCount(), 3);
    view->DeleteCommands(7);
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1);
    CEleGroup* selection = doc->GetSelection();
    // Either no selection or an empty one will do. The rails were selected at step 5, so they have
    // to leave the selection as well as the element list.
    EXPECT_TRUE(selection == NULL || selection->GetMemberCount() == 0) << "nor in the selection";
}

TEST_F(RadialLineCommand, EnterRefusesWhenTheBarChanged)
{
    addCentreLine();
    CCmdStiAuto_Radial_Line* cmd = press();
    ASSERT_NE(cmd, nullptr);
    // Remembered so that the commit sent after the bar is switched can be shown to change nothing.
    const double width = cmd->m_dRailWidth;
    pressEnter();
    ASSERT_EQ(cmd->step, 10);
    // Another stitch type picked on the bar: the frame replaces it.
    ASSERT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LINE), 0, 0));
    view->SendMessage(kMsgParamCommitted, 0, 0);
    EXPECT_EQ(cmd->m_dRailWidth, width) << "another bar's values are not taken";
    pressEnter();
    // Exactly one beep in the whole test, so neither the first Enter nor the commit message made a
    // sound.
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18224));
    EXPECT_EQ(stitchCount(), 0);
    // The refusal creates nothing and does not end the command.
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
}
