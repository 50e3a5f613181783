// Editing the guide lines of finished radial and lettering radial stitch objects in the program's
// own frames: the targets refused, adding a line between the outlines, dragging an end along its
// outline, deleting lines (popup and Delete key), Enter's replacement as one undo step, the strike
// choice and regeneration of a lettering radial object, and how the program starts the command.
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/elementclasses.h"
#include "elements/ply.h"
#include "interfacetool/dudtbar.h"
#include "lettering/fontline.h"
#include "lettering/letteringclasses.h"
#include "lettering/tests/lettering_fixture.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitchclasses.h"
#include "stitches/strike.h"
#include "stitchtool/cmdstimodgline.h"
#include "stitchtool/cmdstiradial.h"

#include <cmath>
#include <vector>

namespace
{
// Written by readPopup and read by the deletion test. It is at file level because the menu tracker
// is a plain function with no access to the fixture. The test zeroes it before opening the popup,
// so a nonzero value can only come from that popup.
UINT popupDeleteState = 0;
// Takes the place of the menu tracking, which would otherwise wait for a user. It records the
// state of the delete item and returns 0, so no command is chosen and the test goes on with the
// line still highlighted.
UINT readPopup(CMenu* menu, UINT, int, int, CWnd*)
{
    // The item is looked up by command id, so its position in the menu does not matter. Masking
    // with MF_GRAYED drops the other state bits.
    popupDeleteState = GetMenuState(menu->m_hMenu, ID_DELETE_GUIDE_LINE, MF_BYCOMMAND) & MF_GRAYED;
    return 0;
}

// Picks place points on an outline within the pick radius (4 pixels), well below half a millimetre.
bool closeTo(CPointD a, CPointD b, double tolerance = 0.5)
{
    // Each axis is tested on its own, so the accepted area is a square: offsets of 0.4 and 0.4
    // pass although the distance is about 0.57.
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

// The cast is unchecked, so the list must hold guide lines only and the index must be one the
// caller has already proved to exist.
CGuideLine* lineAt(CDudList* list, int i)
{
    return (CGuideLine*)list->GetAtIndex(i);
}

// A column glyph: a stem of two rails at x -4 and -2 from y 0 to 10, and a bar of two rails on top.
CStdChar* railGlyph()
{
    // Each stroke becomes one strike with its two plies as the rails. With the glyph at x 10, y 20
    // the stem rails lie at x 6 and 8 from y 20 to 30, and the bar rails at y 30 and 32 from x 6
    // to 14. The press points in the lettering tests are worked out from these offsets.
    return glyphOf(
        {strokeOf({plyOf({CPointD(-4, 0), CPointD(-4, 10)}), plyOf({CPointD(-2, 0), CPointD(-2, 10)})}),
         strokeOf({plyOf({CPointD(-4, 10), CPointD(4, 10)}), plyOf({CPointD(-4, 12), CPointD(4, 12)})})});
}
} // namespace

// Each end index names its line's first knot when even and its last when odd, whatever the number
// of knots of the lines before it.
TEST(GuideLineEnds, AnEndIndexNamesHalfItsLineAndOneOfItsEnds)
{
    CDudList lines;
    // Three knots here make the last knot differ from 1: end 1 must give knot 2, while end 3 on
    // the two-knot line gives knot 1. A lookup that counted knots instead of ends would take index
    // 2 for the end of this line.
    CGuideLine* first = new CGuideLine(new CPointD[3]{CPointD(0, 0), CPointD(1, 1), CPointD(2, 2)}, 3);
    CGuideLine* second = new CGuideLine(CPointD(5, 0), CPointD(5, 5));
    lines.AddTail(first);
    lines.AddTail(second);
    const struct {
        int end;
        CGuideLine* line;
        // Two lines have ends 0 to 3, so 4 and -1 are the first values outside the range on either
        // side. Both must give no line and leave -1 in knot.
        int knot;
    } cases[] = {{0, first, 0}, {1, first, 2}, {2, second, 0}, {3, second, 1}, {4, NULL, -1}, {-1, NULL, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        int knot = -1;
        EXPECT_EQ(CCmdSti::GuideLineOfEnd(&lines, c.end, &knot), c.line);
        EXPECT_EQ(knot, c.knot);
    }
    // A missing list is accepted, and so is a null pointer for the knot.
    EXPECT_EQ(CCmdSti::GuideLineOfEnd(NULL, 0, NULL), nullptr);
    lines.DeleteAll();
}

// Builds the two kinds of target and keeps pointers to their outlines, so that the tests can
// compare by identity what the editor picked up. The tests steer the command partly through window
// messages and partly by calling its handlers with design coordinates.
class GuideLineEditing : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the view that the rest of this method
        // uses.
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
        // The command starts only while stitches are shown; without this flag launch() returns
        // NULL, as the last test checks.
        view->SetDisplayMode(view->GetDisplayMode() | kViewShowStitches);
        // The record is shared by the tests, so it is emptied before listening starts and no beep
        // of an earlier test is counted.
        beeps.clear();
        listenToBeeps(recordBeep);
    }

    // A two-line radial object between two horizontal rails (A at y 10, B at y 30, x 10 to 50)
    // with the two proposed guide lines joining their ends.
    CStitch_Radial_2Lines* addRadial(bool selected = true, bool withGuides = true, bool withSources = true)
    {
        // Every call makes a new pair of rails and overwrites railA and railB, so after several
        // calls they belong to the object made last.
        railA = add(new CPly(at(10, 10), at(50, 10)), false);
        railB = add(new CPly(at(10, 30), at(50, 30)), false);
        CStitch_Radial_2Lines* radial = new CStitch_Radial_2Lines;
        if (withSources) {
            // The link is made in both directions: the object lists its rails, A before B, and
            // each rail knows the object. Leaving this out gives the target without sources that
            // the command must refuse.
            CDudList* sources = new CDudList;
            for (CElement* rail : {railA, railB}) {
                sources->AddTail(rail);
                rail->AttachObject(radial);
            }
            radial->SetAttachedList(sources);
        }
        if (withGuides)
            radial->SetGuideLines(CCmdStiAuto_Radial::BuildAutoGuideLines(railA, railB));
        radial->Entry().SetPoint(at(10, 10));
        radial->Exit().SetPoint(at(50, 30));
        radial->SetLayer(doc->GetCurrentLayer());
        // Stitches are generated only when both rails and guide lines are there. The incomplete
        // variants go into the document without them, since they serve only to be refused.
        if (withSources && withGuides) {
            EXPECT_TRUE(radial->Generate());
        }
        radial->SetColor(6);
        radial->SetSelectable(TRUE);
        radial->SetSelected(selected);
        radial->ComputeBoundingBox();
        doc->AddStitchObject(radial);
        return radial;
    }
    // A lettering radial object over a row of two rail characters at x 10 and 30, y 20.
    CStitch_Font_Radial* addLetteringRadial()
    {
        // Two characters with two strikes each give four strikes in all, enough to test moving
        // within a character and across to the next.
        lettering = new CEleRow;
        for (double x : {10.0, 30.0}) {
            CStdChar* glyph = railGlyph();
            glyph->m_position = at(x, 20);
            lettering->AddMember(placed(glyph));
            lettering->AppendCharBit(0);
        }
        lettering->SetKind(lettering->GetKind() | LETTERKIND_FIRST);
        add(lettering, false);
        CStitch_Font_Radial* radial = stitchFor<CStitch_Font_Radial>(lettering);
        radial->SetLayer(doc->GetCurrentLayer());
        EXPECT_TRUE(radial->Regenerate(NULL));
        radial->SetSelectable(TRUE);
        radial->SetSelected(TRUE);
        radial->ComputeBoundingBox();
        doc->AddStitchObject(radial);
        return radial;
    }
    // SendMessage returns after the view has handled the message, so the current command can be
    // read at once. The result is NULL when the view has no command or one of another class.
    CCmdStiEditModGLine* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_GUIDE_LINES);
        return DYNAMIC_DOWNCAST(CCmdStiEditModGLine, view->GetCurrentCmd());
    }
    // Only differences of this count are meaningful, as building the targets may have added steps
    // of its own.
    int undoSteps() { return doc->GetUndoRing()->count; }
    // Looks the strike up afresh on each call, so a check made after regeneration sees what the
    // lettering holds then, not a pointer kept from before.
    CStrike* strikeAt(int character, int strike)
    {
        return (CStrike*)memberAt(characterAt(lettering, character), strike);
    }

    CPly* railA = NULL;
    CPly* railB = NULL;
    CEleRow* lettering = NULL;
};

TEST_F(GuideLineEditing, OnlyOneRadialObjectWithSourcesAndGuideLinesIsTaken)
{
    // Value 0 has no branch in the switch below: nothing is built, and the earlier deselection
    // alone makes the case.
    const struct {
        const char* what;
        int selection; // 0 nothing, 1 two radial objects, 2 no guide lines, 3 no sources, 4 a fill
    } cases[] = {{"nothing selected", 0},
                 {"two radial objects", 1},
                 {"a radial object without guide lines", 2},
                 {"a radial object without sources", 3},
                 {"a fill", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The command of the previous case is ended, and what that case built is deselected,
        // because its objects stay in the document. A selected leftover would turn a single-object
        // case into one with two objects.
        view->DeleteCommands(7);
        doc->DeselectAllStitches();
        switch (c.selection) {
        case 1:
            addRadial();
            addRadial();
            break;
        case 2:
            addRadial(true, false);
            break;
        case 3:
            addRadial(true, true, false);
            break;
        case 4:
            addStitch<CStitch_Fill_Fill>({addSquare(60, 60, 10)}, at(60, 60), at(70, 70), true);
            break;
        }
        // Cleared after the objects are built, so the single beep expected below comes from
        // starting the command.
        beeps.clear();
        CCmdStiEditModGLine* cmd = launch();
        ASSERT_NE(cmd, nullptr) << "the command stays, inert";
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(cmd->editor(), nullptr);
        EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, at(30, 10)), 0);
        EXPECT_EQ(cmd->OnFinish(), 0);
    }
}

TEST_F(GuideLineEditing, ALineAddedAndAnEndDraggedReplaceTheObjectInPlaceAsOneUndoStep)
{
    // A second object in the list gives the index and count checks below something to tell apart:
    // the result must take the target's index and the total must stay at 2.
    addStitch<CStitch_Fill_Fill>({addSquare(60, 60, 10)}, at(60, 60), at(70, 70));
    CStitch_Radial_2Lines* target = addRadial();
    const int place = doc->GetStiList()->IndexOf(target);
    CCmdStiEditModGLine* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CCmdStiGuideLineEditor* editor = cmd->m_pRadialEditor;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(editor->m_pOutlineA, railA);
    EXPECT_EQ(editor->m_pOutlineB, railB);
    ASSERT_EQ(editor->m_pWorking->GetCount(), 2);
    // Two ends for each of the two lines.
    EXPECT_EQ(editor->m_ends.size(), 4u);
    EXPECT_EQ(view->GetViewFlags(), 10) << "the editor's stitch mode";

    // A press on A and one on B add a line.
    cmd->OnLButtonDown(MK_LBUTTON, at(30, 10));
    // The first press only anchors the line on A; nothing is added to the working list until the
    // press on B.
    EXPECT_EQ(editor->step, CCmdStiGuideLineEditor::kFromA);
    cmd->OnMouseMove(MK_LBUTTON, at(31, 20));
    cmd->OnLButtonDown(MK_LBUTTON, at(32, 30));
    cmd->OnLButtonUp(0, at(32, 30));
    EXPECT_EQ(editor->step, CCmdStiGuideLineEditor::kIdle);
    ASSERT_EQ(editor->m_pWorking->GetCount(), 3);
    // The new line goes to the tail, so it has index 2 and its ends are numbers 4 and 5.
    CGuideLine* added = lineAt(editor->m_pWorking, 2);
    EXPECT_TRUE(closeTo(added->GetKnot(0), at(30, 10)));
    EXPECT_TRUE(closeTo(added->GetKnot(1), at(32, 30)));
    // A line stores its place on each outline as a parameter beside its knots. Both must describe
    // the same point, the first parameter on A and the second on B.
    EXPECT_TRUE(closeTo(railA->PointAtParam(added->m_dFirstParam), at(30, 10)));
    EXPECT_TRUE(closeTo(railB->PointAtParam(added->m_dSecondParam), at(32, 30)));

    // The added line's second end, dragged along B.
    cmd->OnMouseMove(0, at(32, 30));
    EXPECT_EQ(editor->step, CCmdStiGuideLineEditor::kOverEnd);
    EXPECT_EQ(editor->m_nEnd, 5);
    cmd->OnLButtonDown(MK_LBUTTON, at(32, 30));
    EXPECT_EQ(editor->step, CCmdStiGuideLineEditor::kDragging);
    EXPECT_EQ(editor->m_pCurrent, added);
    EXPECT_EQ(editor->m_nKnot, 1);
    cmd->OnMouseMove(MK_LBUTTON, at(36, 30));
    cmd->OnLButtonUp(0, at(36, 30));
    EXPECT_TRUE(closeTo(added->GetKnot(1), at(36, 30)));
    // The drag must move the stored parameter along with the knot; checking the knot alone would
    // miss a parameter still pointing at x 32.
    EXPECT_TRUE(closeTo(railB->PointAtParam(added->m_dSecondParam), at(36, 30)));
    EXPECT_TRUE(closeTo(added->GetKnot(0), at(30, 10))) << "the other end stays";
    EXPECT_EQ(editor->m_pCurrent, nullptr);

    // Counted after the add and the drag, so the one step expected below is what Enter itself
    // records.
    const int steps = undoSteps();
    // Neither cmd nor editor may be used after this line; the checks go through the view and the
    // document instead.
    pressEnter(); // the command is deleted on the way (its memory poisoned)
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiEditModGLine, view->GetCurrentCmd()), nullptr);
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_EQ(stitchCount(), 2);
    CStitch_Radial_2Lines* made =
        DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, doc->GetStiList()->GetAtIndex(place));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsSelected());
    ASSERT_EQ(made->GetGuideLines()->GetCount(), 3);
    // The order of the lines in the new object is not part of the check, so the dragged line is
    // searched for by its second knot.
    bool found = false;
    for (int i = 0; i < 3; i++)
        found = found || closeTo(lineAt(made->GetGuideLines(), i)->GetKnot(1), at(36, 30));
    EXPECT_TRUE(found) << "the dragged line";
    EXPECT_EQ(made->CElement::GetAttachedList()->GetHead(), railA);
    EXPECT_GT(made->GetKnotCount(), 2);

    // One undo brings back the old object with its two lines.
    ASSERT_TRUE(doc->Undo());
    // Fetched again through its index, because the check concerns whatever object the list holds
    // there after the undo.
    CStitch_Radial_2Lines* back =
        DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, doc->GetStiList()->GetAtIndex(place));
    ASSERT_NE(back, nullptr);
    // Two lines and not three: the edit was made on the working list and never reached the old
    // object's own lines.
    EXPECT_EQ(back->GetGuideLines()->GetCount(), 2);
}

TEST_F(GuideLineEditing, DeletingLinesByPopupAndDeleteKeyAndWithNoLineLeftEnterChangesNothing)
{
    CStitch_Radial_2Lines* target = addRadial();
    CCmdStiEditModGLine* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CCmdStiGuideLineEditor* editor = cmd->editor();
    ASSERT_NE(editor, nullptr);
    AfxSetMenuTracker(readPopup);

    // With two lines the popup keeps them.
    CGuideLine* first = lineAt(editor->m_pWorking, 0);
    // The middle of the line is far from both outlines, so the press meets the line itself and not
    // one of its ends.
    const CPointD middle((first->GetKnot(0).x + first->GetKnot(1).x) / 2,
                         (first->GetKnot(0).y + first->GetKnot(1).y) / 2);
    // The right button handler takes device pixels, unlike the left button and mouse move
    // handlers, which are given design points.
    CPoint device = view->GetMapping()->DesignToDevice(middle);
    popupDeleteState = 0;
    EXPECT_EQ(cmd->OnRButtonDown(0, device.x, device.y), 1);
    EXPECT_EQ(editor->m_pCurrent, first);
    // Deleting from the popup is greyed with two lines left, yet the Delete key below removes one
    // of the same two.
    EXPECT_NE(popupDeleteState, 0u);
    EXPECT_EQ(first->GetColor(), 247u) << "highlighted";
    pressEnter();
    EXPECT_EQ(view->GetCurrentCmd(), cmd) << "Enter waits while a line is highlighted";

    // The Delete key does not ask.
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(editor->m_pWorking->GetCount(), 1);
    // The pointer serves only as a value to search for; the line must not be read any more once it
    // has been deleted.
    EXPECT_EQ(editor->m_pWorking->Find(first), nullptr);
    EXPECT_EQ(editor->m_ends.size(), 2u);
    EXPECT_EQ(editor->m_bModified, 1);

    // Every line gone: Enter beeps and leaves the object and the lines to edit.
    cmd->OnCommand(0, ID_DELETE_ALL_GUIDE_LINES);
    EXPECT_EQ(editor->m_pWorking->GetCount(), 0);
    EXPECT_TRUE(editor->m_ends.empty());
    const int steps = undoSteps();
    beeps.clear();
    pressEnter();
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(undoSteps(), steps);
    // The target is the same object and still has its two lines although the working list is
    // empty, so an empty edit is refused before anything is replaced.
    EXPECT_EQ(doc->GetStiList()->GetHead(), target);
    EXPECT_EQ(target->GetGuideLines()->GetCount(), 2);
    AfxSetMenuTracker(NULL);

    // Escape ends the command and leaves the object as it was.
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiEditModGLine, view->GetCurrentCmd()), nullptr);
    EXPECT_EQ(doc->GetStiList()->GetHead(), target);
    EXPECT_EQ(target->GetGuideLines()->GetCount(), 2);
}

TEST_F(GuideLineEditing, AnotherStitchObjectFromTheViewBringsItsOwnEditor)
{
    CStitch_Radial_2Lines* first = addRadial();
    // Made unselected, so that the command starts with exactly one selected object. This call also
    // moves railA and railB to the second object's rails, which is what the outline check below
    // relies on.
    CStitch_Radial_2Lines* second = addRadial(false);
    CCmdStiEditModGLine* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->ChangeTarget(NULL), -1);
    EXPECT_EQ(cmd->ChangeTarget(first), 0);
    // The object travels as an integer, so it is first cast to CObject* to fix which base pointer
    // the number stands for.
    cmd->OnCommand((LONG_PTR)(CObject*)second, kMsgObjectChosen);
    EXPECT_EQ(cmd->m_pTarget, second);
    ASSERT_NE(cmd->m_pRadialEditor, nullptr);
    EXPECT_EQ(cmd->m_pRadialEditor->m_pOutlineA, railA);
    CStitch_Radial_2Lines* bare = addRadial(false, false);
    // An object without guide lines still returns 0, but the former target and its editor are
    // dropped. The return value alone therefore does not tell whether there is something to edit;
    // only NULL gives -1.
    EXPECT_EQ(cmd->ChangeTarget(bare), 0);
    EXPECT_EQ(cmd->editor(), nullptr);
    EXPECT_EQ(cmd->m_pTarget, nullptr);
}

TEST_F(GuideLineEditing, ALetteringRadialObjectIsEditedStrikeByStrikeAndRegeneratedInPlace)
{
    CStitch_Font_Radial* target = addLetteringRadial();
    const int members = target->GetMemberList()->GetCount();
    ASSERT_GE(members, 4);
    std::vector<UINT> colours;
    for (int i = 0; i < members; i++) {
        CStitch* m = (CStitch*)target->GetMemberList()->GetAtIndex(i);
        // Every member gets its own colour, 10, 11 and so on, so colours lost or swapped by the
        // regeneration show up at the exact index.
        m->SetColor(10 + i);
        colours.push_back(10 + i);
    }
    // Both points are read before the edit, as the regenerated stitches must still start at the
    // first character's entry and finish at the second one's exit.
    const CPointD entryA = characterAt(lettering, 0)->Entry().GetPoint();
    const CPointD exitB = characterAt(lettering, 1)->Exit().GetPoint();

    CCmdStiEditModGLine* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CCmdStiEditModGLine_FontRadial* editor = cmd->m_pFontEditor;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(view->GetViewFlags(), 11);
    EXPECT_EQ(editor->m_pStrike, strikeAt(0, 0));
    EXPECT_EQ(editor->m_pOutlineA, memberAt(strikeAt(0, 0), 0));

    // The strike keys walk the strikes across the characters.
    const struct {
        UINT key;
        // The rows depend on each other, as each key starts from the strike the last one reached.
        // Right and Left step by one strike, Down goes from the first character's second strike to
        // the next character's first, and Home and End jump to the ends. Right on the last strike
        // and Up on the first stay where they are.
        CStrike* strike;
    } keys[] = {{VK_RIGHT, strikeAt(0, 1)}, {VK_DOWN, strikeAt(1, 0)}, {VK_END, strikeAt(1, 1)},
                {VK_RIGHT, strikeAt(1, 1)}, {VK_LEFT, strikeAt(1, 0)}, {VK_HOME, strikeAt(0, 0)},
                {VK_UP, strikeAt(0, 0)}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        view->SendMessage(WM_KEYDOWN, k.key, 0);
        EXPECT_EQ(editor->m_pStrike, k.strike);
        EXPECT_EQ(editor->step, CCmdStiGuideLineEditor::kIdle);
    }
    // A press on a rail of another strike only makes it current.
    EXPECT_EQ(cmd->OnLButtonDown(MK_LBUTTON, at(30 - 4, 5 + 20)), 0);
    // The press was at x 26, y 25, on the left stem rail of the second character. It changes the
    // strike without starting a line, hence the idle step; the next press on the same rail starts
    // one.
    EXPECT_EQ(editor->m_pStrike, strikeAt(1, 0));
    EXPECT_EQ(editor->step, CCmdStiGuideLineEditor::kIdle);

    // A line added on it from rail to rail, then Enter.
    const int before = editor->m_pWorking->GetCount();
    cmd->OnLButtonDown(MK_LBUTTON, at(30 - 4, 4 + 20));
    EXPECT_EQ(editor->step, CCmdStiGuideLineEditor::kFromA);
    cmd->OnLButtonDown(MK_LBUTTON, at(30 - 2, 4 + 20));
    // The second press completes the line by itself; no button release is needed.
    ASSERT_EQ(editor->m_pWorking->GetCount(), before + 1);
    const int steps = undoSteps();
    pressEnter(); // the command is deleted on the way
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiEditModGLine, view->GetCurrentCmd()), nullptr);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(doc->GetStiList()->GetHead(), target) << "the same object in its place";
    // The edited lines are stored in the strike of the lettering, and the stitch object is
    // regenerated from there.
    ASSERT_NE(strikeAt(1, 0)->GetGuideLines(), nullptr);
    EXPECT_EQ(strikeAt(1, 0)->GetGuideLines()->GetCount(), before + 1);
    ASSERT_EQ(target->GetMemberList()->GetCount(), members);
    for (int i = 0; i < members; i++)
        EXPECT_EQ(((CStitch*)target->GetMemberList()->GetAtIndex(i))->GetColor(), colours[i]) << i;
    EXPECT_TRUE(closeTo(((CStitch*)target->GetMemberList()->GetHead())->Entry().GetPoint(), entryA, 1e-6));
    EXPECT_TRUE(closeTo(((CStitch*)target->GetMemberList()->GetTail())->Exit().GetPoint(), exitB, 1e-6));
}

TEST_F(GuideLineEditing, ALetteringWhosePointsCannotBeCollectedChangesNothing)
{
    CStitch_Font_Radial* target = addLetteringRadial();
    CCmdStiEditModGLine* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CCmdStiEditModGLine_FontRadial* editor = cmd->m_pFontEditor;
    ASSERT_NE(editor, nullptr);
    // The count in the strike is kept to show that the added line stays in the working list when
    // finishing fails.
    const int lines = strikeAt(0, 0)->GetGuideLines()->GetCount();
    cmd->OnLButtonDown(MK_LBUTTON, at(10 - 4, 4 + 20));
    cmd->OnLButtonDown(MK_LBUTTON, at(10 - 2, 4 + 20));
    ASSERT_EQ(editor->m_pWorking->GetCount(), lines + 1);

    // The member made from the first character's first strike is gone.
    CStitch* lost = (CStitch*)target->GetMemberList()->RemoveHead();
    const int steps = undoSteps();
    beeps.clear();
    // Called directly instead of through Enter to see the return value. As the finish fails, the
    // command and its editor remain and can still be examined.
    EXPECT_EQ(cmd->OnFinish(), -1);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(strikeAt(0, 0)->GetGuideLines()->GetCount(), lines);
    EXPECT_EQ(editor->m_pWorking->GetCount(), lines + 1) << "the edit stays";
    target->GetMemberList()->AddHead(lost);
}

TEST_F(GuideLineEditing, TheProgramStartsTheCommandFromToolBoxAAndTheMainFrame)
{
    addRadial();
    // With stitches hidden the start is refused outright: no command is left, unlike the refused
    // targets above, where it stays without an editor.
    view->SetDisplayMode(view->GetDisplayMode() & ~kViewShowStitches);
    EXPECT_EQ(launch(), nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
    view->SetDisplayMode(view->GetDisplayMode() | kViewShowStitches);

    CTBox* box = &frame->m_wndToolBoxA;
    const int index = frame->StitchEditButtonIndex();
    ASSERT_GT(index, 0);
    // Follows the user's path: the first message opens the popup of variants for the button, the
    // second reports the chosen one by its index in that popup. Afterwards the button in the box
    // carries the guide line tool.
    frame->SendMessage(kMsgShowVariants, (WPARAM)box, index);
    CDudTBar* popup = frame->m_pVariantsPopup;
    ASSERT_NE(popup, nullptr);
    frame->SendMessage(kMsgToolVariantChosen, (WPARAM)popup, popup->CommandToIndex(ID_TOOL_GUIDE_LINES));
    ASSERT_EQ((int)box->GetItemID(index), ID_TOOL_GUIDE_LINES);
    // Ends whatever command the choice may have started, so the one found below must come from the
    // main frame's own command.
    view->DeleteCommands(7);
    frame->SendMessage(WM_COMMAND, ID_EDIT_GUIDE_LINES, 0);
    EXPECT_NE(DYNAMIC_DOWNCAST(CCmdStiEditModGLine, view->GetCurrentCmd()), nullptr);
    // Starting from the main frame must also press the box button, which works here because the
    // button was given this tool just before.
    EXPECT_TRUE(box->GetToolBarCtrl().IsButtonPressed(ID_TOOL_GUIDE_LINES));
}
