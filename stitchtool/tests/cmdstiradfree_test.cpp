// Free-hand radial stitching in the program's own frames: the stitch tool box's button and the bar
// it shows, the three phases driven by clicks and Enter, the entry and exit points, the create step
// with its undo step, layer and refusals (stitch limit, another stitch type on the bar), and the
// start over for the next object.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/compound.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "interfacetool/tbstitch.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitchstats.h"
#include "stitchtool/cmdstiglines.h"
#include "stitchtool/cmdstiradfree.h"
#include "stitchtool/cmdstirails.h"

#include <string>
#include <vector>

namespace
{
// The tests launch the free-hand radial command from its tool button, then feed it clicks, keys
// and window messages and read its phase back. launch() leaves the command in phase 0, drawRails()
// clicks the four rail points and sends the Enter that leads to phase 1, the next Enter leads to
// phase 2, and one more runs the create step. Positions are offsets from the left and bottom edges
// of box, which SetUp() takes from the document before a test runs. The beeps list is shared state
// that SetUp() empties; popupSeen holds what the last popup showed.
bool samePoint(CPointD a, CPointD b)
{
    return a.x == b.x && a.y == b.y;
}

// The popup of the entry and exit phases.
struct PopupSeen {
    // Starts at -1, so a popup that never appeared cannot pass for one with a single item.
    int items = -1;
    std::string finishText;
};
PopupSeen popupSeen;
// Stands in for the menu tracking once AfxSetMenuTracker() has installed it: it reads the popup
// instead of waiting for a user, and its 0 hands back no command id.
UINT readPopup(CMenu* menu, UINT, int, int, CWnd*)
{
    char text[256] = {};
    popupSeen.items = GetMenuItemCount(menu->m_hMenu);
    GetMenuStringA(menu->m_hMenu, 2006, text, sizeof text, MF_BYCOMMAND);
    popupSeen.finishText = text;
    return 0;
}
} // namespace

class FreeHandRadial : public DesignInFramesTest
{
protected:
    // The base set-up has to come first, since view, doc and frame are used right after it. The
    // bar ends on the tatami fill, so a test can tell the bar restored after the command from the
    // radial one the command shows.
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        beeps.clear();
        listenToBeeps(recordBeep);
        box = *(CRectD*)doc->GetAuxList()->GetHead();
        showStitchType(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL);
    }
    void TearDown() override
    {
        AfxSetMenuTracker(NULL);
        DesignInFramesTest::TearDown();
    }
    CPointD at(double x, double y) { return CPointD(box.left + x, box.bottom + y); }
    // CreateTBStitch() takes positions, not ids, and a type's position counts within its group, so
    // the group is looked up first. A failed ASSERT here ends this helper but not the calling
    // test.
    void showStitchType(int group, int type)
    {
        int groupIndex = CTBStitch::GroupIndexOf(group);
        ASSERT_TRUE(frame->CreateTBStitch(groupIndex, CTBStitch::TypeIndexOf(groupIndex, type), 0));
    }
    CCmdSti_RadialFreeHand* launch()
    {
        press(ID_TOOL_RADIAL_FREE_HAND);
        // The downcast gives null when the view holds a command of another class, so a test can
        // assert on the result.
        return DYNAMIC_DOWNCAST(CCmdSti_RadialFreeHand, view->GetCurrentCmd());
    }
    // Two rails of two points 20 mm apart, drawn and taken into guide-line editing.
    void drawRails(CCmdSti_RadialFreeHand* cmd)
    {
        // The first two clicks make the rail at x = 10, the next two the rail at x = 40, each
        // running from y = 10 to y = 30. No Enter separates them; the one below ends the drawing.
        for (CPointD p : {at(10, 10), at(10, 30), at(40, 10), at(40, 30)})
            ASSERT_EQ(cmd->OnLButtonDown(0, p), 1);
        pressEnter();
        ASSERT_EQ(cmd->GetPhase(), 1);
    }
    int barGroup() { return frame->GetStitchToolBar()->GetGroupId(); }
    int barType() { return frame->GetStitchToolBar()->GetTypeId(); }
    // The document may have no element list at all, which counts as zero elements.
    int elementCount() { return doc->GetEleList() != NULL ? doc->GetEleList()->GetCount() : 0; }

    CRectD box;
};

TEST_F(FreeHandRadial, TheToolShowsTheFreeHandBarUntilAnotherToolIsPicked)
{
    CCmdSti_RadialFreeHand* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetPhase(), 0);
    EXPECT_NE(cmd->GetRailDrawer(), nullptr);
    EXPECT_EQ(barGroup(), ID_STITCH_GROUP_RADIAL);
    EXPECT_EQ(barType(), ID_STITCH_RADIAL_FREE_HAND);
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetViewFlags(), 10);

    press(ID_TOOL_MANUAL_STITCHES);
    EXPECT_FALSE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdSti_RadialFreeHand"));
    EXPECT_EQ(barGroup(), ID_STITCH_GROUP_FILL) << "the bar shown before";
    EXPECT_EQ(barType(), ID_STITCH_TATAMI_FILL);

    // A bar the user changed meanwhile stays.
    launch();
    // This type shares the radial group with the free-hand one. A command that compared only the
    // group would take the bar for its own and put the tatami fill back.
    showStitchType(ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES);
    view->DeleteCommands(7);
    EXPECT_EQ(barType(), ID_STITCH_RADIAL_TWO_LINES);
}

TEST_F(FreeHandRadial, EnterTakesThePhasesThroughToANewObject)
{
    // Layer and colour are set to values the test can recognise later on the created object, and
    // the layer on the first rail too.
    doc->SetCurrentLayer(2);
    view->SetCurrentColorIndex(4);
    CCmdSti_RadialFreeHand* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    drawRails(cmd);
    ASSERT_NE(cmd->GetGuideLineEditor(), nullptr);
    EXPECT_EQ(cmd->GetRailDrawer(), nullptr);
    // During phase 0 the command's anchor is the drawer's anchor, so it must be null once the
    // drawer is gone.
    EXPECT_EQ(cmd->anchor, nullptr);
    EXPECT_EQ(cmd->GetGuideLineEditor()->GetGuideLines()->GetCount(), 2);
    // Kept to show later that these very rails, not copies of them, enter the element list.
    CCompound* first = cmd->GetFirstRail();
    CCompound* second = cmd->GetSecondRail();

    pressEnter();
    ASSERT_EQ(cmd->GetPhase(), 2);
    EXPECT_EQ(cmd->GetGuideLineEditor(), nullptr);
    ASSERT_NE(cmd->GetGuideLines(), nullptr);
    CPointD start;
    doc->GetStartPoint(start);
    EXPECT_TRUE(samePoint(cmd->m_entry.GetPoint(), start)) << "no stitch objects: the design start";
    EXPECT_TRUE(samePoint(cmd->m_exit.GetPoint(), at(40, 30))) << "the second rail's end";
    EXPECT_EQ(cmd->m_entry.GetColor(), 250u);
    EXPECT_EQ(cmd->m_exit.GetColor(), 243u);
    EXPECT_NE(view->GetFeedbackList()->Find(&cmd->m_exit), nullptr);

    // Clicks place the entry and the exit point in turn, inside the frame only.
    EXPECT_EQ(cmd->OnLButtonDown(0, at(5, 5)), 1);
    EXPECT_EQ(cmd->OnLButtonDown(0, at(45, 35)), 1);
    // After two clicks it is the entry point's turn again, but this one lies 5 beyond the right
    // edge: it returns 0 and neither point moves.
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(box.right + 5, box.top)), 0);
    EXPECT_TRUE(samePoint(cmd->m_entry.GetPoint(), at(5, 5)));
    EXPECT_TRUE(samePoint(cmd->m_exit.GetPoint(), at(45, 35)));
    EXPECT_EQ(cmd->GetPhase(), 2);
    AfxSetMenuTracker(readPopup);
    EXPECT_EQ(cmd->OnRButtonDown(0, 10, 10), 1);
    EXPECT_EQ(popupSeen.items, 1) << "finishing only";
    EXPECT_EQ(popupSeen.finishText, stringOf(16038));

    const int elements = elementCount();
    pressEnter();
    EXPECT_EQ(view->GetCurrentCmd(), cmd) << "the command stays for the next object";
    EXPECT_EQ(cmd->GetPhase(), 0);
    EXPECT_NE(cmd->GetRailDrawer(), nullptr);
    EXPECT_TRUE(beeps.empty());
    ASSERT_EQ(stitchCount(), 1);
    CStitch_Radial_2Lines* stitch =
        DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, (CObject*)doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(stitch->GetLayer(), 2) << "the document's current layer";
    EXPECT_EQ(stitch->GetColor(), 4u);
    EXPECT_GT(stitch->GetKnotCount(), 0);
    EXPECT_TRUE(stitch->IsSelected());
    EXPECT_TRUE(samePoint(stitch->Entry().GetPoint(), at(5, 5)));
    ASSERT_NE(stitch->GetGuideLines(), nullptr);
    EXPECT_EQ(stitch->GetGuideLines()->GetCount(), 2);
    ASSERT_EQ(elementCount(), elements + 2);
    EXPECT_NE(doc->GetEleList()->Find(first), nullptr);
    EXPECT_NE(doc->GetEleList()->Find(second), nullptr);
    EXPECT_EQ(first->GetLayer(), 2);
    EXPECT_FALSE(first->IsSelected()) << "only the new object stays selected";
    ASSERT_NE(first->GetAttachedList(), nullptr);
    EXPECT_NE(first->GetAttachedList()->Find(stitch), nullptr);

    // One undo step takes rails and object away together.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_EQ(elementCount(), elements);

    // The next object's entry is where the last object ends.
    CCmdSti_RadialFreeHand* again = launch();
    // The object is added after the launch, so the proposed entry cannot be fixed when the command
    // starts. The four numbers are two x, y pairs; the last, (3, 4), is where the object ends.
    doc->AddStitchObject(
        makeStitch({at(1, 1).x, at(1, 1).y, at(3, 4).x, at(3, 4).y}, doc->GetCurrentLayer()));
    drawRails(again);
    pressEnter();
    EXPECT_TRUE(samePoint(again->m_entry.GetPoint(), at(3, 4)));
}

TEST_F(FreeHandRadial, EnterInPhaseZeroWithTooFewPointsStartsTheRailsAgain)
{
    CCmdSti_RadialFreeHand* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    cmd->OnLButtonDown(0, at(10, 10));
    cmd->OnLButtonDown(0, at(10, 30));
    EXPECT_NE(cmd->anchor, nullptr) << "the drawer's anchor";
    EXPECT_EQ(cmd->anchor, cmd->GetRailDrawer()->anchor);
    // Only the first rail has its two points here, so Enter cannot lead on to phase 1. The drawer
    // remains, but its first rail is emptied.
    pressEnter();
    EXPECT_EQ(cmd->GetPhase(), 0);
    EXPECT_EQ(cmd->GetRailDrawer()->GetPhase(), 0);
    EXPECT_EQ(cmd->GetRailDrawer()->GetFirstRail()->GetMemberCount(), 0);
}

TEST_F(FreeHandRadial, ADoubleClickFinishesPhasesZeroAndOneOnly)
{
    CCmdSti_RadialFreeHand* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    for (CPointD p : {at(10, 10), at(10, 30), at(40, 10), at(40, 30)})
        cmd->OnLButtonDown(0, p);
    // The message carries device coordinates, so the design point goes through the view's mapping
    // first.
    CPoint device = view->GetMapping()->DesignToDevice(at(60, 60));
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(device.x, device.y));
    EXPECT_EQ(cmd->GetPhase(), 1);
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(device.x, device.y));
    EXPECT_EQ(cmd->GetPhase(), 2);
    // In phase 2 a double click must not run the create step; that takes Enter, so no stitch
    // object appears.
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(device.x, device.y));
    EXPECT_EQ(cmd->GetPhase(), 2);
    EXPECT_EQ(stitchCount(), 0);
}

TEST_F(FreeHandRadial, EscapeAndDeleteGoToThePhasesSubCommand)
{
    CCmdSti_RadialFreeHand* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    drawRails(cmd);
    CCmdSti_RadialFreeHand_ProcGLine* editor = cmd->GetGuideLineEditor();
    // The Delete key removes the selected guide line.
    editor->OnLButtonDown(0, at(10, 20));
    ASSERT_NE(editor->GetCurrentGuideLine(), nullptr);
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(editor->GetGuideLines()->GetCount(), 1);
    // Escape of the command brings back the proposed guide lines.
    cmd->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_EQ(editor->GetGuideLines()->GetCount(), 2);
    EXPECT_EQ(cmd->GetPhase(), 1);
}

TEST_F(FreeHandRadial, RefusalsOfTheCreateStep)
{
    // Another stitch type on the bar: a beep and 18224, nothing changes and Enter may come again.
    CCmdSti_RadialFreeHand* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    drawRails(cmd);
    pressEnter();
    // Counted before the refused Enter, to show that the rails are not added when the bar has the
    // wrong type.
    const int elements = elementCount();
    showStitchType(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL);
    pressEnter();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18224));
    EXPECT_EQ(cmd->GetPhase(), 2);
    EXPECT_EQ(elementCount(), elements);
    EXPECT_EQ(stitchCount(), 0);
    showStitchType(ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES);
    pressEnter();
    EXPECT_EQ(stitchCount(), 1) << "the two-line radial bar serves as well";
    // Takes the object and its two rails out again, so that the counts below start from the same
    // numbers as before.
    ASSERT_TRUE(doc->Undo());

    // Over the design's stitch limit no object is added; the rails stay as outlines.
    view->SetDisplayMode(kViewShowOutlines);
    std::vector<double> pairs;
    // The x values alternate between 1 and 2 from the left edge, so neighbouring points differ.
    // This one object uses up the limit, which makes the next create step fail.
    for (int i = 0; i < kDesignStitchLimit; i++) {
        pairs.push_back(box.left + 1 + (i % 2));
        pairs.push_back(box.bottom + 1);
    }
    doc->AddStitchObject(makeStitch(pairs, doc->GetCurrentLayer()));
    cmd = launch();
    drawRails(cmd);
    pressEnter();
    pressEnter();
    EXPECT_EQ(status(), "Stitch Count Out of Range!");
    EXPECT_EQ(stitchCount(), 1);
    // Unlike the refusal for a wrong bar, this one keeps the two rails in the design and returns
    // to phase 0.
    EXPECT_EQ(elementCount(), elements + 2);
    EXPECT_EQ(cmd->GetPhase(), 0);
}

TEST_F(FreeHandRadial, LeavingInEachPhaseFreesWhatTheCommandHolds)
{
    // Phase 1 and phase 2: rails and guide lines go with the command (the heap checks say so);
    // the design keeps nothing of them.
    for (int enters = 1; enters <= 2; enters++) {
        SCOPED_TRACE(enters);
        CCmdSti_RadialFreeHand* cmd = launch();
        ASSERT_NE(cmd, nullptr);
        // The first Enter is part of drawRails(): with enters = 1 the command is left in phase 1,
        // and with enters = 2 the extra Enter brings it to phase 2.
        drawRails(cmd);
        if (enters == 2)
            pressEnter();
        view->DeleteCommands(7);
        EXPECT_EQ(elementCount(), 0);
        // An entry left here would refer to a rail or guide line that went with the command.
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_EQ(view->GetViewMode(), 0);
    }
}
