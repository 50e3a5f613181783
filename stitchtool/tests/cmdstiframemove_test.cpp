// Putting frame moves into the sewing sequence in the program's own frames: where the clicks'
// objects go in the stitch-object list, what each one holds, clicks outside the design frame, an
// insert position the list no longer reaches, and the launcher.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/effects.h"
#include "stitches/stitchcodes.h"
#include "stitchtool/cmdstiframemove.h"
#include "stitchtool/cmdstitrimcode.h"

#include <vector>

// Drives the frame-move command inside real frame windows and checks what its clicks leave in the
// document. A test sets up the list and the selection first, because the insert position is
// already fixed when launch() returns. It then clicks, either straight through OnLButtonDown or by
// window messages, and reads back the stitch list, the undo count and the recorded beeps. The base
// SetUp has to run first, since it provides the frame and view that the rest relies on.
class FrameMoveCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        // Emptied before listening starts, so a beep left from earlier can't be counted against
        // this test.
        beeps.clear();
        listenToBeeps(recordBeep);
    }

    // Three manual stitch objects in the list.
    std::vector<CStitch*> addThree()
    {
        std::vector<CStitch*> objects;
        for (int i = 0; i < 3; i++) {
            // Horizontal two-point lines from x 10 to x 30, at y 10, 15 and 20 for i = 0, 1 and 2,
            // which keeps them clear of the points clicked later.
            CStitch* s = new CStitch_Manual(new CPointD[2]{at(10, 10 + 5 * i), at(30, 10 + 5 * i)}, 2);
            s->SetLayer(doc->GetCurrentLayer());
            s->SetSelectable(TRUE);
            s->ComputeBoundingBox();
            doc->AddStitchObject(s);
            objects.push_back(s);
        }
        return objects;
    }
    // SendMessage returns only after the view has handled the message, so the current command can
    // be read at once. The result is null when that command is of another class, which is how a
    // failed launch shows.
    CCmdStiFrameMoveCode* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_FRAME_MOVE);
        return DYNAMIC_DOWNCAST(CCmdStiFrameMoveCode, view->GetCurrentCmd());
    }
    // The stitch-object list in order.
    std::vector<CObject*> objects()
    {
        std::vector<CObject*> all;
        // The document may have no list yet, which counts as empty here.
        if (doc->GetStiList() == NULL)
            return all;
        for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;)
            all.push_back(doc->GetStiList()->GetNext(pos));
        return all;
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
};

TEST_F(FrameMoveCommand, ObjectsFollowTheSelectedObjectInClickOrder)
{
    struct Case {
        const char* name;
        int selected;    // index of the selected object, -1 none
        // Selecting the last object gives -1 rather than 2, as following the last object is the
        // same as appending.
        int insertAfter; // where the clicks' objects go: after this index, -1 at the end
    } cases[] = {
        {"nothing selected", -1, -1},
        {"the last object selected", 2, -1},
        {"the first object selected", 0, 0},
        {"the middle object selected", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // objects() returns a copy, so deleting while looping is sound. The list still holds the
        // dead pointers until RemoveAll, so nothing may read it in between.
        for (CObject* o : objects())
            delete o;
        if (doc->GetStiList() != NULL)
            doc->GetStiList()->RemoveAll();
        std::vector<CStitch*> three = addThree();
        if (c.selected < 0)
            select({});
        else
            select({three[(size_t)c.selected]});
        CCmdStiFrameMoveCode* cmd = launch();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->m_nInsertPos, c.insertAfter);
        EXPECT_EQ(view->GetViewMode(), 1);
        EXPECT_EQ(view->GetViewFlags(), 11);

        // Taken after the launch, so the difference counts the clicks alone.
        int steps = undoSteps();
        EXPECT_EQ(cmd->OnLButtonDown(0, at(40, 40)), 1);
        EXPECT_EQ(cmd->OnLButtonDown(0, at(50, 45)), 1);
        EXPECT_EQ(undoSteps(), steps + 2) << "one undo step for each";

        std::vector<CObject*> list = objects();
        ASSERT_EQ(list.size(), 5u);
        // Index of the first new object: 3 when appending to three, otherwise one past the
        // selected object. With insertAfter 0 the expected order is three[0], a, b, three[1],
        // three[2].
        size_t first = c.insertAfter < 0 ? 3 : (size_t)c.insertAfter + 1;
        std::vector<CObject*> expected(three.begin(), three.end());
        CObject* a = list[first];
        CObject* b = list[first + 1];
        expected.insert(expected.begin() + (long)first, {a, b});
        // As a and b come from the list itself, this proves only that the three old objects keep
        // their order around them; the casts and knots below identify the new ones.
        EXPECT_EQ(list, expected);
        CStitch_Special_FrmMv* m1 = DYNAMIC_DOWNCAST(CStitch_Special_FrmMv, a);
        CStitch_Special_FrmMv* m2 = DYNAMIC_DOWNCAST(CStitch_Special_FrmMv, b);
        ASSERT_NE(m1, nullptr);
        ASSERT_NE(m2, nullptr);
        // If both clicks inserted after the same index, the second object would land ahead of the
        // first.
        EXPECT_EQ(m1->GetKnotArray()[0].x, at(40, 40).x) << "the first click's object first";
        EXPECT_EQ(m2->GetKnotArray()[0].x, at(50, 45).x);
        // Ends this case's command, so the next launch() can't return a stale one with the old
        // insert position.
        view->DeleteCommands(7);
    }
}

TEST_F(FrameMoveCommand, AFrameMoveHoldsTheClickedPointWithItsCodes)
{
    ASSERT_NE(launch(), nullptr);
    // Set after the launch, so the colour checked below must be the one current at the click.
    view->SetCurrentColorIndex(5);
    CPoint device = view->GetMapping()->DesignToClient(at(25, 35));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(device.x, device.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(device.x, device.y));
    CStitch_Special_FrmMv* move = DYNAMIC_DOWNCAST(CStitch_Special_FrmMv, doc->GetStiList()->GetTail());
    ASSERT_NE(move, nullptr);
    // The qualified call runs CPly's own count, whatever a derived class overrides.
    ASSERT_EQ(move->CPly::GetKnotCount(), 2);
    // The clicked pixel's design point: within a pixel of the point aimed at.
    CPointD p = move->GetKnotArray()[0];
    EXPECT_NEAR(p.x, at(25, 35).x, 0.3);
    EXPECT_NEAR(p.y, at(25, 35).y, 0.3);
    // Both knots hold the identical point, hence the exact comparison; only their codes, entry
    // then exit, tell them apart.
    EXPECT_EQ(move->GetKnotArray()[1].x, p.x);
    EXPECT_EQ(move->GetKnotArray()[1].y, p.y);
    EXPECT_EQ(move->GetAttribute(0) & STI_CODE_MASK, (DWORD)STI_CODE_FRAME_ENTRY);
    EXPECT_EQ(move->GetAttribute(1) & STI_CODE_MASK, (DWORD)STI_CODE_FRAME_EXIT);
    EXPECT_EQ(move->GetColor(), 5u);
    EXPECT_EQ(move->GetLayer(), doc->GetCurrentLayer());
}

TEST_F(FrameMoveCommand, AClickOutsideTheFrameIsRefused)
{
    CCmdStiFrameMoveCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CRectD f = frameBox();
    int steps = undoSteps();
    // An x of 5 beyond the right edge is enough to be outside, whatever the y.
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(f.right + 5, f.bottom + 5)), 0);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16691));
    // A refusal must leave the document as it was: no object and no undo step.
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(FrameMoveCommand, AnInsertPositionBeyondTheListAppends)
{
    std::vector<CStitch*> three = addThree();
    select({three[1]});
    CCmdStiFrameMoveCode* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_nInsertPos, 1);
    // The objects after the first go away while the command runs.
    for (int i : {1, 2}) {
        // Removal only unlinks the object, so the test frees it itself. The list shrinks to index
        // 0 while the command still holds position 1.
        ASSERT_TRUE(doc->RemoveStitchObject(three[(size_t)i]));
        delete three[(size_t)i];
    }
    EXPECT_EQ(cmd->OnLButtonDown(0, at(40, 40)), 1);
    EXPECT_EQ(cmd->OnLButtonDown(0, at(50, 40)), 1);
    std::vector<CObject*> list = objects();
    ASSERT_EQ(list.size(), 3u) << "both frame moves are in the list";
    EXPECT_EQ(list[0], three[0]);
    EXPECT_EQ(((CStitch*)list[1])->GetKnotArray()[0].x, at(40, 40).x);
    EXPECT_EQ(((CStitch*)list[2])->GetKnotArray()[0].x, at(50, 40).x);
}

TEST_F(FrameMoveCommand, TheLauncherNeedsNoStitchDisplay)
{
    const WORD shown = view->GetDisplayMode();
    // Clears just the one display bit; the saved mode is put back at the end.
    view->SetDisplayMode(shown & ~kViewShowStitches);
    EXPECT_NE(launch(), nullptr);
    EXPECT_TRUE(beeps.empty());

    // The trim launchers refuse meanwhile.
    for (int id : {ID_TOOL_TRIMS, ID_TOOL_EDIT_TRIMS}) {
        // Cleared for each launcher, so the single beep expected belongs to that id.
        beeps.clear();
        view->SendMessage(kMsgToolCommand, 0, id);
        EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiEditTrimCode, view->GetCurrentCmd()), nullptr) << id;
        EXPECT_EQ(beeps.size(), 1u) << id;
    }
    view->SetDisplayMode(shown);
}
