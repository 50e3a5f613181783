// The transform panel over a test owner that holds the Motif Editor's design frame (pane 1579), with
// a motif shown in the frame's design window: the panel made, placed and closed, its unit buttons
// clicked and its boxes applied with Enter; read back the knots, the undo steps, the beeps and the
// boxes.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "Zuvo/services/helpers.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "editors/motif/moteditframe.h"
#include "editors/motif/moteditsizectl.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/moteditxform.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "elements/dudlist.h"
#include "ornaments/motifcurrent.h"
#include "platform/designoptions.h"

namespace
{
// The polyline is on the heap and nothing here deletes it: SetUp hands each one to the document
// through AddElement.
CMotPly* polyline(std::initializer_list<CPointD> points)
{
    CMotPly* p = new CMotPly;
    for (const CPointD& q : points)
        p->AppendKnot(&q);
    p->ComputeBoundingBox();
    return p;
}

// Copies the knots of every element into one flat vector in list order. With the two-knot
// polylines of SetUp, indexes 0 and 1 are the first polyline, 2 and 3 the second, 4 and 5 the one
// that stays unselected.
std::vector<CPointD> knotsOf(MotifDoc* doc)
{
    std::vector<CPointD> all;
    for (POSITION pos = doc->m_pElements->GetHeadPosition(); pos != nullptr;) {
        CPly* ply = (CPly*)doc->m_pElements->GetNext(pos);
        for (int i = 0; i < ply->GetKnotCount(); i++)
            all.push_back(ply->GetKnot(i));
    }
    return all;
}

// Each test gets a fresh owner window, design frame and document. The document belongs to the
// fixture; the design window is only sent a pointer to it, so that pointer has to be withdrawn
// before the document goes.
class MotifTransformPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogtest::loadResources();
        beeps.clear();
        // The listener in place before is kept, so TearDown can put it back and later tests don't
        // record into this one's list.
        was = appSetBeepListener(recordBeep);
        // The placement test counts on these corners: left 100, top 100, right 900.
        owner.CreateEx(0, AfxRegisterWndClass(0), "Motif Editor", WS_POPUP | WS_VISIBLE,
                       CRect(100, 100, 900, 700), nullptr, 0);
        frame = new CMotEditFrameWnd;
        frame->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "DesignFrame",
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 780, 580), &owner, kMotIdFrame);
        // Two selected polylines (box 10..20 x 10..15) and one that stays, on a 40 x 40 canvas.
        doc.reset(new MotifDoc);
        doc->m_dWidth = 40;
        doc->m_dHeight = 40;
        for (CMotPly* ply :
             {polyline({CPointD(10, 10), CPointD(15, 15)}), polyline({CPointD(15, 10), CPointD(20, 15)}),
              polyline({CPointD(30, 30), CPointD(35, 35)})})
            doc->AddElement(ply);
        // Taken before any panel exists, as the state an undo has to return to.
        shown = knotsOf(doc.get());
        // A failed ASSERT leaves SetUp early, but TearDown still runs, which is why TearDown
        // checks the design window for null again.
        ASSERT_NE(frame->GetDesignWnd(), nullptr);
        frame->GetDesignWnd()->SendMessage(kMotMsgSetMotif, 0, (LPARAM)doc.get());
        selectFirstTwo();
    }
    // The order matters. The panel goes first, while its owner still exists; the design window
    // then lets go of the motif, before the document is freed. Destroying the owner also destroys
    // the frame's window, since it is a child, and only then is the frame object deleted.
    void TearDown() override
    {
        if (CMotEditTransformDlg* panel = motifTransformPanel())
            panel->DestroyWindow();
        if (frame->GetDesignWnd() != nullptr)
            frame->GetDesignWnd()->SendMessage(kMotMsgSetMotif, 0, 0);
        owner.DestroyWindow();
        delete frame;
        doc.reset();
        appSetBeepListener(was);
    }
    // Writes the selected flag of every element, so the third is actively deselected, then has the
    // document build its selection list from the flags. Tests call it again after an undo, before
    // they use the selection.
    void selectFirstTwo()
    {
        int i = 0;
        for (POSITION pos = doc->m_pElements->GetHeadPosition(); pos != nullptr; i++)
            ((CElement*)doc->m_pElements->GetNext(pos))->SetSelected(i < 2);
        doc->RebuildSelection(1);
    }
    // undoCanUndo may hand out an entry, which the caller has to free; only the yes or no is
    // wanted here.
    bool canUndo()
    {
        UndoEntry* entry = nullptr;
        const bool can = undoCanUndo(doc->m_pUndo, &entry);
        if (entry != nullptr)
            undoFreeEntry(entry);
        return can;
    }
    static std::string text(CEdit* box)
    {
        char buffer[64] = "";
        box->GetWindowText(buffer, sizeof buffer);
        return buffer;
    }
    // Types the angle, with the selection's own size in the size boxes, and presses Enter in the
    // angle box.
    static void enterAngle(CMotEditTransformDlg* panel, const char* angle)
    {
        panel->GetWidthBox()->SetWindowText("10.00");
        panel->GetHeightBox()->SetWindowText("5.00");
        panel->GetAngleBox()->SetWindowText(angle);
        panel->GetAngleBox()->SetFocus();
        // The key message is built by hand and given straight to PreTranslateMessage, so no
        // message loop has to run. TRUE means that the panel consumed the key.
        MSG msg = {panel->GetAngleBox()->m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
        EXPECT_TRUE(panel->PreTranslateMessage(&msg));
    }

    AppBeepListener was = nullptr;
    CWnd owner;
    CMotEditFrameWnd* frame = nullptr;
    std::unique_ptr<MotifDoc> doc;
    std::vector<CPointD> shown;
};
} // namespace

TEST_F(MotifTransformPanelTest, OnePanelAtATimeNearTheOwnersCornerAndNoneOnceClosed)
{
    // Three rounds show that a closed panel can be opened again and starts from the same place and
    // values.
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        CMotEditTransformDlg* panel = motifTransformPanelOpen(&owner);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(motifTransformPanelOpen(&owner), panel);
        EXPECT_EQ(motifTransformPanel(), panel);
        CRect rect;
        panel->GetWindowRect(&rect);
        // The left edge lies 150 pixels inside the owner's right edge, at 750, unless the panel
        // would then pass the screen's right edge. On a screen 800 wide, a panel 200 wide would
        // start at 600.
        EXPECT_EQ(rect.left, std::min(900 - 150, (int)GetSystemMetrics(SM_CXSCREEN) - rect.Width()));
        // The owner's top at 100 plus 15.
        EXPECT_EQ(rect.top, 115);
        // The length buttons stay after the width and the height box; the percent ones are gone.
        CToolBar* bar = panel->GetToolBar();
        EXPECT_EQ(bar->CommandToIndex(kMotCmdUnitPercent), -1);
        EXPECT_EQ(bar->GetItemID(4), (UINT)kMotCmdUnitMm);
        EXPECT_EQ(bar->GetItemID(8), (UINT)kMotCmdUnitMm);
        // The boxes open with the selection's size, 20 - 10 by 15 - 10, and no turn.
        EXPECT_EQ(text(panel->GetWidthBox()), "10.00");
        EXPECT_EQ(text(panel->GetHeightBox()), "5.00");
        EXPECT_EQ(text(panel->GetAngleBox()), "0.0");
        panel->DestroyWindow();
        EXPECT_EQ(motifTransformPanel(), nullptr) << "the panel deletes itself once its window is gone";
    }
}

TEST_F(MotifTransformPanelTest, TheUnitButtonsTurnBetweenPercentAndLength)
{
    CMotEditTransformDlg* panel = motifTransformPanelOpen(&owner);
    ASSERT_NE(panel, nullptr);
    CToolBar* bar = panel->GetToolBar();
    // What buttons 4 and 8 must show after each click. The panel opens in length units, so the
    // first click turns it to percent and the second back.
    struct Step {
        UINT id;
        int image4, image8, percent;
    } steps[] = {{kMotCmdUnitPercent, 3, 7, 1}, {kMotCmdUnitMm, 4, 8, 0}};
    for (const Step& s : steps) {
        // The command is read from the button on each pass, because a click replaces it: the first
        // pass sends the length command, the second the percent one. Button 8 is never clicked but
        // has to change along with button 4.
        panel->SendMessage(WM_COMMAND, bar->GetItemID(4));
        UINT id;
        UINT style;
        int image;
        bar->GetButtonInfo(4, id, style, image);
        EXPECT_EQ(id, s.id);
        EXPECT_EQ(image, s.image4);
        bar->GetButtonInfo(8, id, style, image);
        EXPECT_EQ(id, s.id);
        EXPECT_EQ(image, s.image8);
        EXPECT_EQ(panel->m_bPercent, s.percent);
    }
}

TEST_F(MotifTransformPanelTest, AnglesTurnTheSelectionByWholeTurnsAndANonAngleBeeps)
{
    CMotEditTransformDlg* panel = motifTransformPanelOpen(&owner);
    ASSERT_NE(panel, nullptr);
    enterAngle(panel, "90");
    const std::vector<CPointD> turned = knotsOf(doc.get());
    // The 10 x 5 box turns about its centre (15, 12.5) into a 5 x 10 one; the third polyline stays.
    const CRectD box = GetListBounds(doc->m_pSelection);
    EXPECT_NEAR(box.Width(), 5, 1e-9);
    EXPECT_NEAR(box.Height(), 10, 1e-9);
    EXPECT_NEAR(box.Center().x, 15, 1e-9);
    EXPECT_NEAR(box.Center().y, 12.5, 1e-9);
    // Index 4 is the first knot of the unselected polyline, compared exactly because nothing may
    // touch it.
    EXPECT_EQ(turned[4].x, 30);
    // Once applied, the angle returns to zero and the size boxes take the turned size, so a second
    // Enter would not turn the selection again.
    EXPECT_EQ(text(panel->GetAngleBox()), "0.0");
    EXPECT_EQ(text(panel->GetWidthBox()), "5.00");
    EXPECT_EQ(text(panel->GetHeightBox()), "10.00");
    ASSERT_TRUE(canUndo());
    doc->UndoRedo(1);
    selectFirstTwo();
    EXPECT_NEAR(knotsOf(doc.get())[1].x, shown[1].x, 1e-6) << "undo gives the selection back as it was";
    EXPECT_NEAR(knotsOf(doc.get())[1].y, shown[1].y, 1e-6);
    EXPECT_TRUE(beeps.empty());

    // Both equal 90 degrees after whole turns: 450 - 360 and -270 + 360.
    for (const char* same : {"450", "-270"}) {
        SCOPED_TRACE(same);
        // Undoes down to the bottom, so each angle starts from the untouched motif instead of
        // adding to the last turn.
        while (canUndo())
            doc->UndoRedo(1);
        selectFirstTwo();
        enterAngle(panel, same);
        const std::vector<CPointD> knots = knotsOf(doc.get());
        for (size_t i = 0; i < knots.size(); i++) {
            EXPECT_NEAR(knots[i].x, turned[i].x, 1e-9);
            EXPECT_NEAR(knots[i].y, turned[i].y, 1e-9);
        }
    }

    while (canUndo())
        doc->UndoRedo(1);
    selectFirstTwo();
    panel->GetWidthBox()->SetWindowText("10.00");
    panel->GetHeightBox()->SetWindowText("5.00");
    // This reads as a number but is refused as an angle: one beep, result -1, no undo step,
    // unmoved knots and the angle box back at zero.
    panel->GetAngleBox()->SetWindowText("1e300");
    const std::vector<CPointD> before = knotsOf(doc.get());
    EXPECT_EQ(panel->ApplyBoxes(), -1);
    EXPECT_EQ(beeps, std::vector<UINT>{(UINT)-1});
    EXPECT_FALSE(canUndo());
    const std::vector<CPointD> after = knotsOf(doc.get());
    for (size_t i = 0; i < after.size(); i++)
        EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(text(panel->GetAngleBox()), "0.0");
}

TEST_F(MotifTransformPanelTest, AChangeThatLeavesTheCanvasBeepsAndEscIsSwallowed)
{
    CMotEditTransformDlg* panel = motifTransformPanelOpen(&owner);
    ASSERT_NE(panel, nullptr);
    // 30 mm high about the selection's centre at 12.5 mm reaches below the canvas's bottom edge.
    panel->GetHeightBox()->SetWindowText("30");
    // With an angle typed as well, the refusal has to reset both boxes, not just the height. Half
    // of 30 below 12.5 is -2.5, under the canvas edge at 0.
    panel->GetAngleBox()->SetWindowText("45");
    panel->GetWidthBox()->SetFocus();
    EXPECT_EQ(panel->ApplyBoxes(), -1);
    EXPECT_EQ(beeps, std::vector<UINT>{(UINT)-1});
    EXPECT_FALSE(canUndo());
    EXPECT_EQ(knotsOf(doc.get())[0].y, 10);
    EXPECT_EQ(text(panel->GetAngleBox()), "0.0");
    EXPECT_EQ(text(panel->GetHeightBox()), "5.00");

    MSG esc = {panel->GetAngleBox()->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    // Escape would normally cancel a dialog; here it is consumed and the panel stays open and
    // visible.
    EXPECT_TRUE(panel->PreTranslateMessage(&esc));
    EXPECT_EQ(motifTransformPanel(), panel);
    EXPECT_TRUE(panel->IsWindowVisible());
}
