// Moving entry and exit points in the program's own frames: the markers of a fill and of a
// two-character lettering, dragging them and Enter (only moved objects made again, one undo
// step), moves too small to count, Escape and cancelling, Enter during a drag, a lettering that
// fails to generate, picking objects, and the launcher.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/elementclasses.h"
#include "elements/elepoint.h"
#include "elements/rectd.h"
#include "lettering/fontfill.h"
#include "lettering/letteringclasses.h"
#include "lettering/tests/lettering_fixture.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"
#include "stitches/stitchclasses.h"
#include "stitchtool/cmdstientryexit.h"

#include <vector>

namespace
{
bool samePoint(CPointD a, CPointD b)
{
    return a.DistanceTo(b) < 1e-9;
}
} // namespace

class EntryExitCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
        beeps.clear();
        listenToBeeps(recordBeep);
    }

    // A filled square of 20 mm at (x, y), entry at its lower left and exit at its upper right.
    CStitch_Fill_Fill* addFill(double x, double y, bool selected = true)
    {
        CPlygon* square = addSquare(x, y, 20);
        square->SetSelectable(TRUE);
        CStitch_Fill_Fill* fill =
            addStitch<CStitch_Fill_Fill>({square}, at(x, y), at(x + 20, y + 20), selected);
        EXPECT_NE(fill, nullptr);
        if (fill != NULL) {
            fill->SetSelectable(TRUE);
            fill->ComputeBoundingBox();
        }
        return fill;
    }
    // A row of two box characters at x offsets 10 and 20, y 50, with a lettering stitch object of
    // type T made from it, selected.
    template <class T> T* addLettering(CEleRow** made = NULL)
    {
        CEleRow* r = new CEleRow;
        for (double x : {10.0, 20.0}) {
            CStdChar* glyph = boxGlyph(4, 10);
            glyph->m_position = at(x, 50);
            r->AddMember(placed(glyph));
            r->AppendCharBit(0);
        }
        r->SetKind(r->GetKind() | LETTERKIND_FIRST);
        add(r, false);
        T* stitch = stitchFor<T>(r);
        stitch->Generate();
        placeStitch(stitch);
        if (made != NULL)
            *made = r;
        return stitch;
    }
    CCmdStiEditChangeIOPt* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_ENTRY_EXIT_POINTS);
        return DYNAMIC_DOWNCAST(CCmdStiEditChangeIOPt, view->GetCurrentCmd());
    }
    CPointD marker(CCmdStiEditChangeIOPt* cmd, int i) { return cmd->m_pMarkers[i].GetPoint(); }
    // Drags marker i to p with the command's mouse operations; Enter before the release when asked.
    void drag(CCmdStiEditChangeIOPt* cmd, int i, CPointD p, bool enterBeforeRelease = false)
    {
        CPointD from = marker(cmd, i);
        cmd->OnMouseMove(0, from);
        ASSERT_EQ(cmd->step, 1);
        ASSERT_EQ(cmd->m_nHitMarker, i);
        cmd->OnLButtonDown(0, from);
        ASSERT_EQ(cmd->step, 2);
        cmd->OnMouseMove(0, p);
        if (enterBeforeRelease)
            pressEnter();
        cmd->OnLButtonUp(0, p);
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
    // The pixels of a millimetre at the view's zoom, as the command measures them.
    double pixelsPerMm(CCmd* cmd) { return cmd->PixelDistance(CPointD(0, 0), CPointD(100, 0)) / 100.0; }
    CStitch* stitchAt(int i) { return (CStitch*)doc->GetStiList()->GetAtIndex(i); }
};

TEST_F(EntryExitCommand, MarkersShowTheSelectedFillAndEachCharacterOfALettering)
{
    CStitch_Fill_Fill* fill = addFill(10, 10);
    CEleRow* r = NULL;
    CStitch_Font_Fill* lettering = addLettering<CStitch_Font_Fill>(&r);
    addFill(40, 10, false); // not selected: no markers
    CCmdStiEditChangeIOPt* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(view->GetViewFlags(), 11);
    ASSERT_EQ(cmd->m_nEntries, 2);
    EXPECT_EQ(cmd->m_pEntries[0].stitch, fill);
    EXPECT_EQ(cmd->m_pEntries[1].stitch, (CStitch*)lettering);
    EXPECT_EQ(cmd->m_pEntries[1].first, 1);
    EXPECT_EQ(cmd->m_pEntries[1].last, 2);
    ASSERT_EQ(cmd->MarkerLineCount(), 3);
    EXPECT_TRUE(samePoint(marker(cmd, 0), fill->Entry().GetPoint()));
    EXPECT_TRUE(samePoint(marker(cmd, 1), fill->Exit().GetPoint()));
    for (int c = 0; c < 2; c++) {
        EXPECT_TRUE(samePoint(marker(cmd, 2 + 2 * c), characterAt(r, c)->Entry().GetPoint()));
        EXPECT_TRUE(samePoint(marker(cmd, 3 + 2 * c), characterAt(r, c)->Exit().GetPoint()));
    }
    EXPECT_EQ(cmd->m_pMarkers[0].GetColor(), 250u);
    EXPECT_EQ(cmd->m_pMarkers[1].GetColor(), 243u);
    EXPECT_TRUE(cmd->m_pMarkers[0].IsSelected());
    CPly* line = (CPly*)cmd->m_pLines->GetHead();
    EXPECT_EQ(line->GetColor(), 247u);
    EXPECT_EQ(line->GetPenStyle(), PS_DOT);
    // Markers are hit within 4 pixels; where they overlap (a box character's entry and exit lie
    // close together) the entry of the lowest line wins.
    EXPECT_EQ(cmd->HitTestMarker(marker(cmd, 1)), 1);
    EXPECT_EQ(cmd->HitTestMarker(marker(cmd, 1) + CPointD(3.0 / pixelsPerMm(cmd), 0)), 1);
    EXPECT_EQ(cmd->HitTestMarker(marker(cmd, 1) + CPointD(5.0 / pixelsPerMm(cmd), 0)), -1);
    EXPECT_EQ(cmd->HitTestMarker(marker(cmd, 3)),
              cmd->PixelDistance(marker(cmd, 2), marker(cmd, 3)) < 4 ? 2 : 3);
    EXPECT_EQ(cmd->HitTestMarker(at(90, 90)), -1);
    EXPECT_TRUE(beeps.empty());
}

TEST_F(EntryExitCommand, EnterMakesOnlyTheMovedObjectsAgainInOneUndoStep)
{
    CStitch_Fill_Fill* moved = addFill(10, 10);
    CStitch_Fill_Fill* kept = addFill(40, 10);
    CEleRow* r = NULL;
    CStitch_Font_Fill* lettering = addLettering<CStitch_Font_Fill>(&r);
    CCmdStiEditChangeIOPt* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->MarkerLineCount(), 4);
    CPointD entry = at(12, 15);
    drag(cmd, 0, entry);
    EXPECT_EQ(cmd->step, 0);
    EXPECT_TRUE(samePoint(marker(cmd, 0), entry));
    EXPECT_TRUE(samePoint(moved->Entry().GetPoint(), at(10, 10))) << "nothing changes before Enter";
    CPointD entryB = marker(cmd, 6) + CPointD(0, -2);
    drag(cmd, 6, entryB);
    UINT letteringColor = ((CElement*)lettering->GetMemberList()->GetHead())->GetColor();
    int steps = undoSteps();

    pressEnter();
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_EQ(stitchCount(), 3);
    CStitch* first = stitchAt(0);
    EXPECT_NE(first, (CStitch*)moved);
    EXPECT_TRUE(samePoint(first->Entry().GetPoint(), entry));
    EXPECT_TRUE(samePoint(first->Exit().GetPoint(), at(30, 30)));
    EXPECT_GT(first->GetKnotCount(), 0);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(stitchAt(1), (CStitch*)kept) << "an object not moved stays as it was";
    CStitch* newLettering = stitchAt(2);
    EXPECT_NE(newLettering, (CStitch*)lettering);
    EXPECT_TRUE(samePoint(characterAt(r, 1)->Entry().GetPoint(), entryB));
    ASSERT_NE(newLettering->GetMemberList(), nullptr);
    EXPECT_EQ(((CElement*)newLettering->GetMemberList()->GetHead())->GetColor(), letteringColor);
    ASSERT_NE(r->GetAttachedList(), nullptr);
    EXPECT_EQ(r->GetAttachedList()->GetHead(), newLettering);
    // The markers came back for the new objects.
    ASSERT_EQ(cmd, view->GetCurrentCmd());
    ASSERT_EQ(cmd->m_nEntries, 3);
    EXPECT_EQ(cmd->m_pEntries[0].stitch, first);
    EXPECT_TRUE(samePoint(marker(cmd, 0), entry));

    // Enter again with nothing moved records nothing.
    pressEnter();
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(stitchAt(0), first);

    // One Undo gives back both objects and the characters' points.
    ASSERT_TRUE(doc->Undo());
    view->DeleteCommands(7);
    CStitch* back = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_TRUE(samePoint(back->Entry().GetPoint(), at(10, 10)));
}

TEST_F(EntryExitCommand, MovesBelowAThousandthOfAMillimetreChangeNothing)
{
    CStitch_Fill_Fill* fill = addFill(10, 10);
    CCmdStiEditChangeIOPt* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    drag(cmd, 0, marker(cmd, 0) + CPointD(0.0004, 0.0004));
    drag(cmd, 1, marker(cmd, 1) + CPointD(-0.0006, 0));
    int steps = undoSteps();
    pressEnter();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(stitchAt(0), (CStitch*)fill);
}

TEST_F(EntryExitCommand, EscapeAndCancelDropTheMovesNotApplied)
{
    CStitch_Fill_Fill* fill = addFill(10, 10);
    CCmdStiEditChangeIOPt* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    drag(cmd, 0, at(15, 15));
    // Cancelling brings the markers back to the object's points.
    EXPECT_EQ(cmd->OnCancelStep(), 1);
    EXPECT_TRUE(samePoint(marker(cmd, 0), at(10, 10)));

    drag(cmd, 0, at(15, 15));
    int steps = undoSteps();
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiEditChangeIOPt, view->GetCurrentCmd()), nullptr);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(stitchAt(0), (CStitch*)fill);
    EXPECT_TRUE(samePoint(fill->Entry().GetPoint(), at(10, 10)));
}

TEST_F(EntryExitCommand, EnterDuringADragEndsTheDragWhereThePointerIs)
{
    addFill(10, 10);
    CCmdStiEditChangeIOPt* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    int steps = undoSteps();
    drag(cmd, 1, at(25, 28), true);
    EXPECT_EQ(cmd->step, 0) << "the release after Enter finds no drag";
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(samePoint(stitchAt(0)->Exit().GetPoint(), at(25, 28)));
    EXPECT_TRUE(samePoint(marker(cmd, 1), at(25, 28)));
    EXPECT_FALSE(cmd->m_pRubber->GetFlags() & ELEFLAG_SELECTABLE) << "the rubber line is hidden";
}

TEST_F(EntryExitCommand, ALetteringThatFailsToGenerateKeepsItsCharactersPoints)
{
    // The plain lettering stitch object makes no members, so its regeneration fails.
    CEleRow* r = NULL;
    CStitch_Font* lettering = addLettering<CStitch_Font>(&r);
    CCmdStiEditChangeIOPt* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->MarkerLineCount(), 2);
    CPointD entryA = characterAt(r, 0)->Entry().GetPoint();
    drag(cmd, 0, entryA + CPointD(1, 1));
    int steps = undoSteps();
    pressEnter();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(stitchAt(0), (CStitch*)lettering);
    EXPECT_TRUE(samePoint(characterAt(r, 0)->Entry().GetPoint(), entryA));
    EXPECT_TRUE(samePoint(marker(cmd, 0), entryA)) << "the marker jumps back";
}

TEST_F(EntryExitCommand, AClickPicksOneEditableObjectOfTheCurrentLayer)
{
    CStitch_Fill_Fill* a = addFill(10, 10, false);
    CStitch_Fill_Fill* b = addFill(40, 10, false);
    CCmdStiEditChangeIOPt* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_nEntries, 0);
    EXPECT_EQ(cmd->OnMouseMove(0, at(1, 1)), -1);
    EXPECT_EQ(cmd->OnFinish(), -1);

    clickOn(a);
    ASSERT_EQ(cmd->m_nEntries, 1);
    EXPECT_EQ(cmd->m_pEntries[0].stitch, a);
    EXPECT_TRUE(a->IsSelected());
    // The next and previous stitch buttons pass their object on.
    cmd->OnCommand((LONG_PTR)b, kMsgObjectChosen);
    ASSERT_EQ(cmd->m_nEntries, 1);
    EXPECT_EQ(cmd->m_pEntries[0].stitch, b);
    EXPECT_FALSE(a->IsSelected());
    // Away from every object: nothing selected, no markers.
    clickAt(at(90, 90));
    EXPECT_EQ(cmd->m_nEntries, 0);
    EXPECT_EQ(cmd->MarkerLineCount(), 0);
    EXPECT_FALSE(b->IsSelected());
    // An object of another layer selects nothing.
    b->SetLayer(doc->GetCurrentLayer() + 1);
    EXPECT_EQ(cmd->SelectStitchObject(b), 0);
    EXPECT_FALSE(b->IsSelected());
}
