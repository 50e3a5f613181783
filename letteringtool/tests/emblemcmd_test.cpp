// The emblem command in the program's frames: made by the view for its tool ids, it puts a copy of
// the current emblem around the selected stitch objects (and selected outlines) and adds it as one
// element with one undo step, or refuses with a beep.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ply.h"
#include "elements/plygon.h"
#include "letteringtool/emblemcmd.h"
#include "ornaments/emblemcurrent.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"

#include <cmath>
#include <vector>

namespace
{
// A closed rectangle of the given corners, as an emblem outline.
CPlygon* rectangle(double x0, double y0, double x1, double y1)
{
    const double pairs[] = {x0, y0, x1, y0, x1, y1, x0, y1};
    return new CPlygon(pairs, 4);
}

// The elements as the current emblem (copied; the originals are freed here).
void setEmblem(std::vector<CElement*> elements)
{
    CDudList list;
    for (CElement* e : elements)
        list.AddTail(e);
    emblemSetCurrentElements(&list);
    list.DeleteAll();
}
} // namespace

class EmblemCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        beeps.clear();
        listenToBeeps(recordBeep);
        doc->SetCurrentLayer(3);
        view->SetCurrentColorIndex(5);
    }
    void TearDown() override
    {
        emblemFreeCurrent();
        DesignInFramesTest::TearDown();
    }
    // A stitch object over the rectangle (design millimetres from the frame's corner), selected
    // or not.
    CStitch* addStitchBox(double x, double y, double w, double h, bool selected = true)
    {
        CPointD a = at(x, y);
        const double pairs[] = {a.x, a.y, a.x + w, a.y, a.x + w, a.y + h, a.x, a.y + h, a.x, a.y};
        CStitch* s = new CStitch(pairs, 5);
        s->SetLayer(doc->GetCurrentLayer());
        s->SetSelectable(TRUE);
        s->SetSelected(selected);
        s->ComputeBoundingBox();
        doc->AddStitchObject(s);
        return s;
    }
    int elementCount() { return doc->GetEleList() != NULL ? doc->GetEleList()->GetCount() : 0; }
    // The emblem tool as the view starts it; the element it added (the list's last), or null.
    CElement* runEmblem(UINT tool = ID_TOOL_EMBLEM)
    {
        int before = elementCount();
        view->SendMessage(kMsgToolCommand, 0, tool);
        EXPECT_TRUE(view->GetCurrentCmd() != NULL &&
                    view->GetCurrentCmd()->IsKindOf(RUNTIME_CLASS(CCmd3EmblemOn)));
        return elementCount() > before ? (CElement*)doc->GetEleList()->GetTail() : NULL;
    }
};

TEST_F(EmblemCommand, CoversTheUnionOfStitchesAndOutlinesScaledByTheWiderRatioAndCentred)
{
    // The stitch object and the outline side by side give a target 40 wide and 10 high; the square
    // emblem is scaled by the width ratio and overhangs above and below, centred.
    setEmblem({rectangle(0, 0, 5, 5)});
    addStitchBox(10, 20, 10, 10);
    add(rectangle(at(40, 20).x, at(40, 20).y, at(50, 20).x, at(50, 30).y));
    CElement* emblem = runEmblem();
    ASSERT_NE(emblem, nullptr);
    CRectD box = *emblem->GetBoundingBox();
    EXPECT_NEAR(box.Width(), 40, 0.2);
    EXPECT_NEAR(box.Height(), 40, 0.2);
    EXPECT_NEAR(box.Center().x, at(30, 25).x, 0.1);
    EXPECT_NEAR(box.Center().y, at(30, 25).y, 0.1);
    EXPECT_TRUE(beeps.empty());
}

TEST_F(EmblemCommand, AddsOneElementAsItselfAndSeveralAsOneGroupWithOneUndoStep)
{
    struct Case {
        const char* name;
        int parts;
        UINT tool;
    } cases[] = {{"one element, basic tool", 1, ID_TOOL_EMBLEM},
                 {"two elements, lettering tool", 2, ID_TOOL_LETTERING_EMBLEM_ON}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CElement*> parts = {rectangle(0, 0, 4, 4)};
        if (c.parts == 2)
            parts.push_back(rectangle(6, 0, 10, 4));
        setEmblem(parts);
        addStitchBox(20, 20, 20, 20);
        int before = elementCount();
        ASSERT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL));
        CElement* emblem = runEmblem(c.tool);
        ASSERT_NE(emblem, nullptr);
        ASSERT_EQ(elementCount(), before + 1);
        if (c.parts == 1) {
            EXPECT_TRUE(emblem->IsKindOf(RUNTIME_CLASS(CPlygon)));
        } else {
            ASSERT_TRUE(emblem->IsKindOf(RUNTIME_CLASS(CEleGroup)));
            EXPECT_EQ(((CEleGroup*)emblem)->GetMemberCount(), 2);
        }
        EXPECT_EQ(emblem->GetKind() & 0x80, 0x80);
        EXPECT_EQ(emblem->GetColor(), 5u);
        EXPECT_EQ(emblem->GetLayer(), 3);
        EXPECT_TRUE(emblem->IsSelected());
        EXPECT_TRUE(doc->Undo());
        EXPECT_EQ(elementCount(), before);
        EXPECT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL));
        view->DeleteCommands(7);
    }
}

TEST_F(EmblemCommand, AnEmblemWithExtentInOneDirectionIsScaledByThatOne)
{
    // A straight line has no height: the width ratio scales it (no division by its zero height).
    const double line[] = {0, 0, 10, 0};
    setEmblem({new CPly(line, 2)});
    addStitchBox(20, 20, 20, 10);
    CElement* emblem = runEmblem();
    ASSERT_NE(emblem, nullptr);
    CRectD box = *emblem->GetBoundingBox();
    EXPECT_NEAR(box.Width(), 20, 0.2);
    EXPECT_NEAR(box.Center().x, at(30, 25).x, 0.1);
    EXPECT_NEAR(box.Center().y, at(30, 25).y, 0.1);
}

TEST_F(EmblemCommand, RefusesWhatCannotBePlaced)
{
    struct Case {
        const char* name;
        bool stitchSelected;
        int emblem;     // 0 none, 1 a tall rectangle, 2 a single point
        double stitchY; // the stitch object's 10 x 10 box at (40, stitchY)
        std::vector<UINT> beeps;
        UINT prompt; // 0: none checked
    } cases[] = {
        // A tall emblem scaled to the width leaves the frame at the top.
        {"outside the frame", true, 1, 85, {MB_ICONQUESTION}, 16691},
        {"no stitch object selected, only outlines", false, 1, 40, {}, 0},
        {"no current emblem", true, 0, 40, {}, 0},
        // Nothing to scale by in either direction.
        {"an emblem without extent", true, 2, 40, {MB_ICONQUESTION}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double point[] = {3, 3, 3, 3};
        if (c.emblem == 1)
            setEmblem({rectangle(0, 0, 2, 20)});
        else if (c.emblem == 2)
            setEmblem({new CPly(point, 2)});
        else
            emblemFreeCurrent();
        addStitchBox(40, c.stitchY, 10, 10, c.stitchSelected);
        add(rectangle(at(10, 10).x, at(10, 10).y, at(15, 15).x, at(15, 15).y));
        beeps.clear();
        int before = elementCount();
        EXPECT_EQ(runEmblem(), nullptr);
        EXPECT_EQ(elementCount(), before);
        EXPECT_EQ(beeps, c.beeps);
        if (c.prompt != 0) {
            EXPECT_EQ(status(), stringOf(c.prompt));
        }
        EXPECT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL));
        doc->DeselectAll();
        doc->DeselectAllStitches();
        view->DeleteCommands(7);
    }
}
