// Changing the sewing sequence by two picks in the program's own frames: swapping two stitch
// objects, moving one after another, the refusals that change nothing, the prompts, the selection
// the picks leave and the undo step of each change.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitchtool/cmdstiseq.h"

#include <vector>

class SewingSequence : public DesignInFramesTest
{
protected:
    std::vector<CStitch*> objects; // A, B, C, D in list order

    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < 4; i++)
            objects.push_back(addLine(10.0 + 10 * i));
        view->SetDisplayMode(view->GetDisplayMode() | kViewShowStitches);
    }

    // A manual stitch object: a line 20 mm long at height y, from x = 10.
    CStitch* makeLine(double y)
    {
        CPointD* knots = new CPointD[3]{at(10, y), at(20, y), at(30, y)};
        CStitch* stitch = new CStitch_Manual(knots, 3);
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        stitch->ComputeBoundingBox();
        return stitch;
    }
    CStitch* addLine(double y)
    {
        CStitch* stitch = makeLine(y);
        doc->AddStitchObject(stitch);
        return stitch;
    }
    // The list order by name: objects are told apart by their height, which survives undo's
    // copies of the list.
    std::string order()
    {
        std::string names;
        CDudList* list = doc->GetStiList();
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CStitch* s = (CStitch*)list->GetNext(pos);
            names += (char)('A' + (int)((s->GetKnotArray()[0].y - at(0, 10).y) / 10 + 0.5));
        }
        return names;
    }
    // A press and release over the object, as the view passes them on.
    void pick(CCmd* cmd, CStitch* object)
    {
        CPointD p = object->GetKnotArray()[1];
        EXPECT_EQ(cmd->OnLButtonDown(0, p), 1);
        EXPECT_EQ(cmd->OnLButtonUp(0, p), 0);
    }
    // The steps that Undo can take back.
    int undoSteps() { return doc->GetUndoRing()->count - (int)doc->GetUndoRing()->cursor; }
    template <class T> T* launch(int id)
    {
        view->SendMessage(kMsgToolCommand, 0, id);
        return dynamic_cast<T*>(view->GetCurrentCmd());
    }
};

TEST_F(SewingSequence, SwapExchangesTwoPlacesInOneUndoStep)
{
    CCmdStiEditChgSq* cmd = launch<CCmdStiEditChgSq>(ID_TOOL_SEWING_ORDER);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(status(), stringOf(16698));
    const int steps = undoSteps();

    pick(cmd, objects[0]);
    EXPECT_EQ(cmd->step, 1);
    EXPECT_EQ(cmd->m_pFirst, objects[0]);
    EXPECT_TRUE(objects[0]->IsSelected());
    EXPECT_EQ(status(), stringOf(16699));

    pick(cmd, objects[3]);
    EXPECT_EQ(order(), "DBCA") << "the first and the last swapped, the others kept";
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(cmd->step, 0);
    EXPECT_EQ(cmd->m_pFirst, nullptr);
    EXPECT_EQ(cmd->m_pSecond, nullptr);
    EXPECT_FALSE(objects[0]->IsSelected()) << "the second press deselected the first pick";
    EXPECT_TRUE(objects[3]->IsSelected());
    EXPECT_EQ(status(), stringOf(16698));
    EXPECT_EQ(view->GetCurrentCmd(), cmd) << "the command stays for the next two picks";

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(order(), "ABCD");
}

TEST_F(SewingSequence, MoveAfterTheSecondPick)
{
    struct Case {
        int first, second;
        const char* order;
    } cases[] = {
        {2, 0, "ACBD"},
        {1, 0, "ABCD"}, // after its own predecessor
        {0, 3, "BCDA"}, // the first after the last
        {3, 0, "ADBC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        CCmdStiEditInstGrps* cmd = launch<CCmdStiEditInstGrps>(ID_TOOL_SEW_AFTER);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(status(), stringOf(16700));
        const int steps = undoSteps();
        CDudList* list = doc->GetStiList();
        CStitch* first = (CStitch*)list->GetAtIndex(c.first);
        CStitch* second = (CStitch*)list->GetAtIndex(c.second);
        pick(cmd, first);
        EXPECT_EQ(status(), stringOf(16701));
        pick(cmd, second);
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(undoSteps(), steps + 1);
        EXPECT_EQ(doc->GetStiList()->GetCount(), 4);
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(order(), "ABCD");
    }
}

TEST_F(SewingSequence, RefusedChangesLeaveTheListAlone)
{
    CStitch* outside = makeLine(60);
    CCmdStiEditChgSq* swap = launch<CCmdStiEditChgSq>(ID_TOOL_SEWING_ORDER);
    ASSERT_NE(swap, nullptr);
    const int steps = undoSteps();

    // The same object twice: the step starts again, both picks stay remembered.
    pick(swap, objects[1]);
    pick(swap, objects[1]);
    EXPECT_EQ(order(), "ABCD");
    EXPECT_EQ(swap->step, 0);
    EXPECT_EQ(swap->m_pFirst, objects[1]);
    EXPECT_EQ(swap->m_pSecond, objects[1]);

    // A release over nothing keeps the step.
    pick(swap, objects[0]);
    EXPECT_EQ(swap->OnLButtonUp(0, at(90, 90)), 0);
    EXPECT_EQ(swap->step, 1);
    EXPECT_EQ(swap->m_pSecond, objects[1]);

    // Objects that are not in the list, for either command and either place.
    CCmdStiEditInstGrps* move = new CCmdStiEditInstGrps(view);
    CCmdStiSequencePick* commands[] = {swap, move};
    for (CCmdStiSequencePick* cmd : commands) {
        SCOPED_TRACE(cmd->GetRuntimeClass()->m_lpszClassName);
        cmd->m_pFirst = outside;
        cmd->m_pSecond = objects[2];
        EXPECT_EQ(cmd->OnStart(), -1);
        cmd->m_pFirst = objects[2];
        cmd->m_pSecond = outside;
        EXPECT_EQ(cmd->OnStart(), -1);
        cmd->m_pFirst = NULL;
        EXPECT_EQ(cmd->OnStart(), -1);
    }
    EXPECT_EQ(order(), "ABCD");
    EXPECT_EQ(doc->GetStiList()->Find(outside), nullptr);
    EXPECT_EQ(undoSteps(), steps);
    delete move;
    delete outside;
}
