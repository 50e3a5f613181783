// Turning hand-placed stitches into a stitch object in the program's own frames: a zig-zag column
// made by hand converts at a click, Enter puts the new object in its place (or before it, keeping
// it, when the click picked one of several stitched areas), the question about kept objects when
// the command ends, and Undo and Redo while the command lives.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/answeringframes_fixture.h"
#include "elements/dudlist.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitchtool/cmdstichgmanual.h"

#include <string>
#include <vector>

namespace
{
// A zig-zag 4 mm wide, 0.3 mm between points, every third stitch split in three, from (x, y).
std::vector<CPointD> zigzag(CPointD start, int count)
{
    std::vector<CPointD> points;
    for (int i = 0; i < count; i++) {
        CPointD p(start.x + i * 0.3, start.y + (i % 2 ? 4.0 : 0.0));
        if (i > 0 && i % 3 == 0) {
            CPointD q = points.back();
            for (int k = 1; k < 3; k++)
                points.push_back(CPointD(q.x + (p.x - q.x) * k / 3, q.y + (p.y - q.y) * k / 3));
        }
        points.push_back(p);
    }
    return points;
}
} // namespace

class ManualTypeCommand : public DesignInAnsweringFramesTest
{
protected:
    void SetUp() override
    {
        // A box the test does not answer is answered No.
        DesignInAnsweringFramesTest::SetUp();
        answering->unanswered = IDNO;
        view->SetDisplayMode(view->GetDisplayMode() | kViewShowStitches);
    }

    // A manual stitch object of the points (one or more zig-zags), on the current layer.
    CStitch_Manual_Normal* addManual(const std::vector<std::vector<CPointD>>& parts, bool selected = false)
    {
        std::vector<CPointD> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        CPointD* knots = new CPointD[all.size()];
        std::copy(all.begin(), all.end(), knots);
        CStitch_Manual_Normal* manual = new CStitch_Manual_Normal(knots, (int)all.size());
        manual->SetColor(6);
        placeStitch(manual);
        manual->SetSelected(selected);
        return manual;
    }
    CCmdStiEditChgManualStiType* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_MANUAL_TO_AUTOMATIC);
        return DYNAMIC_DOWNCAST(CCmdStiEditChgManualStiType, view->GetCurrentCmd());
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
    CStitch* stitchAt(int index) { return (CStitch*)doc->GetStiList()->GetAtIndex(index); }
    int elementCount() { return doc->GetEleList() != NULL ? doc->GetEleList()->GetCount() : 0; }
};

TEST_F(ManualTypeCommand, AColumnClickedConvertsAndEnterPutsItInPlace)
{
    CStitch_Manual_Normal* before = addManual({zigzag(at(5, 5), 20)});
    CStitch_Manual_Normal* manual = addManual({zigzag(at(20, 20), 40)}, true);
    CStitch_Manual_Normal* after = addManual({zigzag(at(40, 5), 20)});
    const int manualPoints = manual->GetKnotCount();
    CCmdStiEditChgManualStiType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(view->GetViewFlags(), 11);
    // The selected object is previewed, but Enter needs a click on it.
    EXPECT_EQ(cmd->m_pSource, manual);
    EXPECT_EQ(cmd->m_nStatus, -1);
    const int steps = undoSteps(), elements = elementCount();
    pressEnter();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(stitchAt(1), manual);

    clickAt(at(20 + 3 * 0.3, 22));
    ASSERT_EQ(cmd->m_pSource, manual);
    ASSERT_NE(cmd->m_pNew, nullptr);
    EXPECT_EQ(cmd->m_nStatus, 0);
    EXPECT_EQ(cmd->m_pNew->GetColor(), 6u);
    pressEnter();
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_EQ(stitchCount(), 3);
    EXPECT_EQ(stitchAt(0), before);
    EXPECT_EQ(stitchAt(2), after);
    CStitch* made = stitchAt(1);
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CStitch_Manual)));
    EXPECT_GT(made->GetKnotCount(), 1);
    EXPECT_EQ(made->GetColor(), 6u);
    ASSERT_NE(made->CElement::GetAttachedList(), nullptr);
    EXPECT_EQ(elementCount(), elements + made->CElement::GetAttachedList()->GetCount());
    EXPECT_EQ(cmd->m_pSource, nullptr);
    EXPECT_EQ(cmd->m_pKept, nullptr);

    // Ending the command asks nothing: no manual object was kept.
    view->DeleteCommands(7);
    EXPECT_TRUE(answering->boxes.empty());
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchAt(1)->GetKnotCount(), manualPoints);
    EXPECT_TRUE(stitchAt(1)->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)));
}

TEST_F(ManualTypeCommand, AClickPickingOneOfSeveralAreasKeepsTheManualObject)
{
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        view->DeleteCommands(7);
        while (stitchCount() > 0) {
            CStitch* s = stitchAt(0);
            doc->GetStiList()->RemoveElement(s);
            delete s;
        }
        CStitch_Manual_Normal* manual = addManual({zigzag(at(10, 10), 40), zigzag(at(40, 30), 40)});
        CCmdStiEditChgManualStiType* cmd = launch();
        ASSERT_NE(cmd, nullptr);
        clickAt(at(40 + 3 * 0.3, 32));
        ASSERT_NE(cmd->m_pNew, nullptr);
        EXPECT_EQ(cmd->m_nStatus, 1);
        const int steps = undoSteps();
        pressEnter();
        ASSERT_EQ(stitchCount(), 2);
        EXPECT_EQ(stitchAt(1), manual) << "the new object goes before the manual one";
        ASSERT_NE(cmd->m_pKept, nullptr);
        EXPECT_EQ(cmd->m_pKept->GetCount(), 1);
        EXPECT_EQ(undoSteps(), steps + 1);

        answering->answers = {answer};
        answering->boxes.clear();
        view->DeleteCommands(7);
        ASSERT_EQ(answering->boxes.size(), 1u);
        EXPECT_EQ(answering->boxes[0], stringOf(16711));
        if (answer == IDYES) {
            EXPECT_EQ(stitchCount(), 1);
            EXPECT_EQ(undoSteps(), steps + 2);
        } else {
            EXPECT_EQ(stitchCount(), 2);
            EXPECT_EQ(undoSteps(), steps + 1);
        }
    }
}

TEST_F(ManualTypeCommand, AKeptObjectReplacedLaterIsNotDeletedTwice)
{
    CStitch_Manual_Normal* manual = addManual({zigzag(at(10, 10), 40), zigzag(at(40, 30), 40)});
    CCmdStiEditChgManualStiType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    clickAt(at(40 + 3 * 0.3, 32));
    ASSERT_EQ(cmd->m_nStatus, 1);
    pressEnter();
    ASSERT_NE(cmd->m_pKept, nullptr);

    // The other area, converted as the whole object would be (status 0): the manual object goes.
    clickAt(at(10 + 3 * 0.3, 12));
    ASSERT_NE(cmd->m_pNew, nullptr);
    cmd->m_nStatus = 0;
    pressEnter();
    EXPECT_EQ(doc->GetStiList()->IndexOf(manual), -1);
    EXPECT_EQ(stitchCount(), 2);
    EXPECT_TRUE(cmd->m_pKept->IsEmpty());

    answering->boxes.clear();
    view->DeleteCommands(7);
    EXPECT_TRUE(answering->boxes.empty()) << "nothing kept is left to ask about";
}

TEST_F(ManualTypeCommand, UndoWhileTheCommandLivesTakesBackItsLastStep)
{
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        view->DeleteCommands(7);
        while (stitchCount() > 0) {
            CStitch* s = stitchAt(0);
            doc->GetStiList()->RemoveElement(s);
            delete s;
        }
        addManual({zigzag(at(10, 10), 40), zigzag(at(40, 30), 40)});
        CCmdStiEditChgManualStiType* cmd = launch();
        ASSERT_NE(cmd, nullptr);
        clickAt(at(40 + 3 * 0.3, 32));
        pressEnter();
        ASSERT_EQ(stitchCount(), 2);

        // Undo ends the command first; its question's step (on Yes) is the one taken back.
        answering->answers = {answer};
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiEditChgManualStiType, view->GetCurrentCmd()), nullptr);
        EXPECT_EQ(stitchCount(), answer == IDYES ? 2 : 1);
        ASSERT_TRUE(doc->Redo());
        EXPECT_EQ(stitchCount(), answer == IDYES ? 1 : 2);
    }
}

TEST_F(ManualTypeCommand, ClicksOffManualStitchesAreRefused)
{
    addManual({zigzag(at(10, 10), 40)});
    CCmdStiEditChgManualStiType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    beeps.clear();
    clickAt(at(80, 80));
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18226));
    EXPECT_EQ(cmd->m_pNew, nullptr);
}
