// Setting the design's start and end points in the program's own frames: alternating clicks,
// refused clicks and coordinates, the two centre commands, what marks the document modified, the
// markers that show the record's points, and the popup.
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/elepoint.h"
#include "files/designdata.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitchtool/cmdstiiopt.h"

#include <string>
#include <vector>

namespace
{
// The popup as it was tracked, and the command the user chooses.
struct MenuSeen {
    int tracked = 0;
    std::string displayText, designCentreText, stitchCentreText;
    UINT stitchCentreState = 0;
    UINT answer = 0;
};
// The tracker callback has no access to a fixture, so what it sees passes through this one object.
// SetUp overwrites it with a fresh MenuSeen, which also puts answer back to 0.
MenuSeen menuSeen;

// Points are kept as floats by the record.
void expectNear(CPointD actual, CPointD expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

// The flags decide whether item is a position or a command id. The buffer starts zeroed, so an
// entry that is not found reads as an empty string; a longer text is cut at 255 characters.
std::string itemText(HMENU menu, UINT item, UINT flags)
{
    char text[256] = {};
    GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

// Takes the place of showing the popup: it copies texts and state into menuSeen while the menu
// handle is valid and returns the prepared answer as the user's choice, 0 meaning that nothing was
// chosen.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    menuSeen.tracked++;
    menuSeen.displayText = itemText(menu->m_hMenu, 0, MF_BYPOSITION);
    menuSeen.designCentreText = itemText(menu->m_hMenu, ID_START_END_DESIGN_CENTER_ITEM, MF_BYCOMMAND);
    menuSeen.stitchCentreText = itemText(menu->m_hMenu, ID_START_END_STITCH_CENTER_ITEM, MF_BYCOMMAND);
    menuSeen.stitchCentreState = GetMenuState(menu->m_hMenu, ID_START_END_STITCH_CENTER_ITEM, MF_BYCOMMAND);
    return menuSeen.answer;
}
} // namespace

class DesignStartEnd : public DesignInFramesTest
{
protected:
    DesignData* record = NULL;
    CCmdStiEditChangeDocIOPt* cmd = NULL;

    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        record = doc->GetDesignData();
        ASSERT_NE(record, nullptr);
        // The coordinates in these tests rest on this 100 by 100 size: the design centre is (50,
        // 50) and a y of 101 lies just outside. The size is set before the guide objects are built
        // and before the command starts.
        dsgSetDesignSize(record, 100, 100);
        doc->BuildGuideObjects();
        menuSeen = MenuSeen();
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_DESIGN_START_END);
        cmd = DYNAMIC_DOWNCAST(CCmdStiEditChangeDocIOPt, view->GetCurrentCmd());
        ASSERT_NE(cmd, nullptr);
        // Cleared as the last step, so that a modified document in a test comes from the test's
        // own clicks and commands and not from the setup.
        doc->SetModified(FALSE);
    }
    void TearDown() override
    {
        // The tracker is set outside the fixture, so it is taken away here; otherwise a popup in a
        // later test could still end up in readMenu.
        AfxSetMenuTracker(NULL);
        DesignInFramesTest::TearDown();
    }

    CPointD startPoint()
    {
        float x = 0, y = 0;
        dsgGetStartPoint(record, &x, &y);
        return CPointD(x, y);
    }
    CPointD endPoint()
    {
        float x = 0, y = 0;
        dsgGetEndPoint(record, &x, &y);
        return CPointD(x, y);
    }
    // The index counts from the head of the auxiliary list, where 1 is the start marker and 2 the
    // end marker. The cast is unchecked, so the list must hold a point element at that index.
    CPointD marker(int index) { return ((CElePoint*)doc->GetAuxList()->GetAtIndex(index))->GetPoint(); }
    // Checks the record and the markers together, so a marker that runs ahead of the record fails
    // here. Both markers must be in the list; a test that removes one compares the points singly.
    void expectPoints(CPointD start, CPointD end)
    {
        expectNear(startPoint(), start, "start point");
        expectNear(endPoint(), end, "end point");
        expectNear(marker(1), start, "the start marker shows the record's start point");
        expectNear(marker(2), end, "the end marker shows the record's end point");
    }
    void addLine(std::vector<CPointD> points)
    {
        // The array goes to the stitch object and is not freed here. Adding the first object is
        // also what gives the document a stitch list, which the stitch centre commands depend on.
        CPointD* knots = new CPointD[points.size()];
        for (size_t i = 0; i < points.size(); i++)
            knots[i] = points[i];
        CStitch* stitch = new CStitch_Manual(knots, (int)points.size());
        stitch->SetLayer(doc->GetCurrentLayer());
        doc->AddStitchObject(stitch);
    }
};

TEST_F(DesignStartEnd, ClicksAlternateBetweenStartAndEnd)
{
    // Starting from mode 1 makes the 3 read after the click a real change and not a value left
    // from before.
    dsgSetStartEndMode(record, 1);
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(10, 20)), 1);
    uint8_t mode = 0;
    dsgGetStartEndMode(record, &mode);
    EXPECT_EQ(mode, 3) << "a click gives the points as clicked";
    expectNear(startPoint(), CPointD(10, 20));
    expectNear(marker(1), CPointD(10, 20));
    EXPECT_TRUE(doc->IsModified());

    // The second click sets the end and the third goes back to the start, replacing (10, 20) with
    // (30, 40). After three clicks m_nNextPoint is 1, so the end point is next.
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(70, 80)), 1);
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(30, 40)), 1);
    expectPoints(CPointD(30, 40), CPointD(70, 80));
    EXPECT_EQ(cmd->m_nNextPoint, 1);
}

TEST_F(DesignStartEnd, RefusedClicksAndCoordinates)
{
    cmd->OnLButtonDown(0, CPointD(10, 20));
    cmd->OnLButtonDown(0, CPointD(70, 80));
    doc->SetModified(FALSE);

    // Outside the frame: nothing changes.
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(-1, 50)), -1);
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(50, 101)), -1);
    expectPoints(CPointD(10, 20), CPointD(70, 80));
    EXPECT_FALSE(doc->IsModified());
    // A refused click does not use up a turn: two accepted clicks left the start point next, and
    // it still is.
    EXPECT_EQ(cmd->m_nNextPoint, 0);

    // On the left edge x is 0, which the record does not take: the marker stays with the record.
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(0, 50)), 1);
    // On the bottom edge the same for y.
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(40, 0)), 1);
    // Each edge click loses just the coordinate that is 0. The click at (0, 50) keeps the start's
    // x of 10 and takes y 50; the click at (40, 0) takes x 40 and keeps the end's y of 80.
    expectPoints(CPointD(10, 50), CPointD(40, 80));
}

TEST_F(DesignStartEnd, CentreCommands)
{
    // The rows without stitches must come before those with them, because the objects added for
    // the first such row stay in the document. The centre is compared only where changes is true.
    struct Case {
        UINT id;
        bool withStitches;
        bool changes;
        CPointD centre;
    } cases[] = {
        {ID_START_END_DESIGN_CENTER, false, true, CPointD(50, 50)},
        {ID_START_END_DESIGN_CENTER_ITEM, false, true, CPointD(50, 50)},
        {ID_START_END_STITCH_CENTER, false, false, CPointD()},
        {ID_START_END_STITCH_CENTER_ITEM, false, false, CPointD()},
        // The box around all needle points, not the first or last one.
        {ID_START_END_STITCH_CENTER, true, true, CPointD(40, 35)},
        {ID_START_END_STITCH_CENTER_ITEM, true, true, CPointD(40, 35)},
        {ID_RUN_CREATE_STITCHES, true, false, CPointD()}, // another id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The lines are added once, when no stitch list exists yet. Their points span x 20 to 60
        // and y 20 to 50, so the box centre is (40, 35), which is none of the needle points.
        if (c.withStitches && doc->GetStiList() == NULL) {
            addLine({CPointD(30, 30), CPointD(20, 40)});
            addLine({CPointD(60, 20), CPointD(40, 50)});
        }
        dsgSetStartEndMode(record, 3);
        cmd->m_nNextPoint = 0;
        cmd->OnLButtonDown(0, CPointD(10, 20));
        cmd->OnLButtonDown(0, CPointD(70, 80));
        // The third click leaves the end point next (1), so a command that turns back to the start
        // point shows as a change to 0.
        cmd->OnLButtonDown(0, CPointD(15, 25));
        doc->SetModified(FALSE);

        cmd->OnCommand(0, c.id);
        if (c.changes) {
            expectPoints(c.centre, c.centre);
            EXPECT_TRUE(doc->IsModified());
        } else {
            expectPoints(CPointD(15, 25), CPointD(70, 80));
            EXPECT_FALSE(doc->IsModified());
        }
        uint8_t mode = 0;
        dsgGetStartEndMode(record, &mode);
        EXPECT_EQ(mode, 3);
        // The unrelated id leaves points and modified flag alone but still returns the turn to the
        // start point, whereas a stitch centre command without stitches leaves the turn as well.
        if (c.changes || c.id == ID_RUN_CREATE_STITCHES)
            EXPECT_EQ(cmd->m_nNextPoint, 0) << "the next click sets the start point";
        else
            EXPECT_EQ(cmd->m_nNextPoint, 1) << "without stitches nothing changes";
    }
}

TEST_F(DesignStartEnd, PopupOffersTheCentreCommands)
{
    AfxSetMenuTracker(readMenu);
    menuSeen.answer = ID_START_END_DESIGN_CENTER_ITEM;
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50));
    // Pumping lets a command that was posted, not sent, run before the points are checked.
    pumpMessages();
    ASSERT_EQ(menuSeen.tracked, 1);
    EXPECT_EQ(menuSeen.displayText, stringOf(16000));
    EXPECT_EQ(menuSeen.designCentreText, stringOf(16130));
    EXPECT_EQ(menuSeen.stitchCentreText, stringOf(16131));
    EXPECT_TRUE(menuSeen.stitchCentreState & MF_GRAYED) << "no stitch-object list";
    expectPoints(CPointD(50, 50), CPointD(50, 50));
    EXPECT_TRUE(doc->IsModified());

    addLine({CPointD(30, 30), CPointD(20, 40)});
    // With answer 0 the second popup chooses nothing; it is opened just to read the state of the
    // stitch centre entry now that a stitch list exists.
    menuSeen.answer = 0;
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50));
    pumpMessages();
    EXPECT_FALSE(menuSeen.stitchCentreState & MF_GRAYED);
}

TEST_F(DesignStartEnd, AMissingMarkerIsSkipped)
{
    // The running command is ended before the marker leaves the list, and a new one is started
    // afterwards, so that it looks for its markers in the shortened list and finds no end marker.
    view->DeleteCommands(7);
    CObject* end = doc->GetAuxList()->RemoveTail();
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_DESIGN_START_END);
    cmd = DYNAMIC_DOWNCAST(CCmdStiEditChangeDocIOPt, view->GetCurrentCmd());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pEndMark, nullptr);
    cmd->OnLButtonDown(0, CPointD(10, 20));
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(70, 80)), 1);
    cmd->OnCommand(0, ID_START_END_DESIGN_CENTER);
    expectNear(endPoint(), CPointD(50, 50));
    // With the tail removed there is no marker at index 2, so the end point is checked in the
    // record and the start through its marker.
    expectNear(marker(1), CPointD(50, 50));
    // The marker goes back into the list so that teardown finds the document's guide objects
    // complete.
    doc->GetAuxList()->AddTail(end);
}

TEST_F(DesignStartEnd, TheOptionBarsButtonsReachTheCommand)
{
    ASSERT_TRUE(frame->ShowOptionBar(ID_TOOL_DESIGN_START_END));
    ASSERT_NE(frame->m_pOptionBar, nullptr);
    EXPECT_EQ(frame->m_pOptionBar->CommandToIndex(ID_START_END_DESIGN_CENTER), 0);
    EXPECT_EQ(frame->m_pOptionBar->CommandToIndex(ID_START_END_STITCH_CENTER), 1);

    cmd->OnLButtonDown(0, CPointD(10, 20));
    addLine({CPointD(30, 30), CPointD(20, 40)});
    // This is the message a button sends its parent: the command id in the low word, 0 for a click
    // in the high word and the window handle in lParam. The line's box runs from (20, 30) to (30,
    // 40), hence the centre (25, 35).
    frame->SendMessage(WM_COMMAND, ID_START_END_STITCH_CENTER, (LPARAM)frame->m_pOptionBar->m_hWnd);
    pumpMessages();
    expectPoints(CPointD(25, 35), CPointD(25, 35));
    frame->SendMessage(WM_COMMAND, ID_START_END_DESIGN_CENTER, (LPARAM)frame->m_pOptionBar->m_hWnd);
    pumpMessages();
    expectPoints(CPointD(50, 50), CPointD(50, 50));
}
