// Changing the stitch type of a finished stitch object in the program's own frames: the new object
// from the same sources in the same place of the sewing sequence, the refusals (same type
// untouched, manual objects, a result outside the design frame, no stitch bar), the pattern and
// motif types with the editors' stand-ins, picking the target, and how the program reaches the
// command (the stitch-editing button, the main frame's menu commands, the stitch bar's drop-down).
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "editors/library/motiflibdlg.h"
#include "editors/motif/tests/motifdoc_fixture.h"
#include "editors/pattern/pateditdlg.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "elements/stitypes.h"
#include "interfacetool/dudtbar.h"
#include "ornaments/motifcurrent.h"
#include "ornaments/patcurrent.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitchtool/cmdstichgtype.h"

#include <memory>
#include <vector>

namespace
{
// The stitch bar names a stitch type by a pair of command ids, its group and the type inside it.
// showStitchType takes both, and stiTypeFromCmdIds turns the pair into the value a stitch object
// reports from GetType.
const int kFillGroup = ID_STITCH_GROUP_FILL, kFillType = ID_STITCH_TATAMI_FILL;
const int kLineGroup = ID_STITCH_GROUP_LINE, kWalkType = ID_STITCH_WALK;
const int kSpecialGroup = ID_STITCH_GROUP_SPECIAL;

bool samePoint(CPointD a, CPointD b)
{
    // Each axis is compared with a tolerance of 1e-9, so rounding in the last digits of a
    // coordinate does not count as a moved point.
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}
} // namespace

// Fixture for tests that work through the real frame, view and document. The helpers send the
// messages a user's actions would cause, and the tests then read the command's target, the stitch
// list, the status line and the undo count.
class ChangeTypeCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        // The launcher refuses while stitches are hidden, so the flag is switched on for all tests
        // here. The OR leaves the other display bits as they were.
        view->SetDisplayMode(view->GetDisplayMode() | kViewShowStitches);
        // The record is emptied before listening starts, so beeps from before the test are not
        // counted.
        beeps.clear();
        listenToBeeps(recordBeep);
    }
    void TearDown() override
    {
        // The current pattern and motif are kept outside the command and the document. Without
        // these two calls the next test could start with one already set and never see an editor
        // open.
        patFreeCurrentFillPattern();
        motifFreeCurrent();
        DesignInFramesTest::TearDown();
    }

    // A tatami fill over a square of the given size at (x, y), entry and exit on its corners.
    CStitch_Fill_Fill* addFill(double x, double y, double size, bool selected = false)
    {
        CPlygon* square = addSquare(x, y, size);
        CStitch_Fill_Fill* fill =
            addStitch<CStitch_Fill_Fill>({square}, at(x, y), at(x + size, y + size), selected);
        // A fatal assertion cannot stand in a function that returns a value, so a failure is only
        // recorded here and the caller still gets the null pointer.
        EXPECT_NE(fill, nullptr);
        return fill;
    }
    // SendMessage returns after the message is handled, so the current command can be read at
    // once. The result is null when no command was started or when the current one is of another
    // class.
    CCmdStiEditChgType* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_CHANGE_STITCH_TYPE);
        return DYNAMIC_DOWNCAST(CCmdStiEditChgType, view->GetCurrentCmd());
    }
    // The variant picked on the button's popup, as holding the button and clicking it does.
    void pickVariant(CDudTBar* box, int index, int id)
    {
        // Works in two messages: the first has the frame fill its popup for this button, the
        // second reports the choice by its position in the popup, not by its id. A failed
        // assertion leaves only this helper, so callers check the button's id afterwards.
        frame->SendMessage(kMsgShowVariants, (WPARAM)box, index);
        CDudTBar* popup = frame->m_pVariantsPopup;
        ASSERT_NE(popup, nullptr);
        const int at = popup->CommandToIndex((UINT)id);
        ASSERT_GE(at, 0);
        frame->SendMessage(kMsgToolVariantChosen, (WPARAM)popup, at);
    }
    // The cast is unchecked, so the index must lie inside the stitch list. Tests that depend on
    // the class check it themselves.
    CStitch* stitchAt(int index) { return (CStitch*)doc->GetStiList()->GetAtIndex(index); }
    int undoSteps() { return doc->GetUndoRing()->count; }
    // Enter refused with the prompt: one beep, the target kept in its place, no undo step.
    void expectRefused(CCmdStiEditChgType* cmd, CStitch* target, UINT prompt)
    {
        // The target must be the first object in the stitch list, because its place is compared
        // with 0 below. The undo count is taken before Enter so that only this attempt is
        // measured.
        const int steps = undoSteps();
        beeps.clear();
        pressEnter();
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        // If the prompt's text could not be loaded, an empty status line would match it. This
        // check keeps the comparison that follows meaningful.
        EXPECT_FALSE(stringOf(prompt).empty());
        EXPECT_EQ(status(), stringOf(prompt));
        EXPECT_EQ(cmd->m_pTarget, target);
        // The object made for the attempt must not stay behind in the command after a refusal.
        EXPECT_EQ(cmd->m_pCandidate, nullptr);
        EXPECT_EQ(doc->GetStiList()->IndexOf(target), 0);
        EXPECT_EQ(undoSteps(), steps);
    }
};

TEST_F(ChangeTypeCommand, AFillBecomesAnotherTypeFromTheSameSourcesInItsPlace)
{
    const struct {
        int group, type;
        const char* stitchClass;
        int family;
    } cases[] = {
        {kLineGroup, kWalkType, "CStitch_Line_Walk", 1050},
        {kFillGroup, ID_STITCH_FILL_BLEEDS, "CStitch_Fill_FillBleeds", 1010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stitchClass);
        // Ends the command left from the previous round, so that launch starts a new one with the
        // new selection. The stitch objects of that round stay in the document.
        view->DeleteCommands(7);
        doc->DeselectAllStitches();
        addFill(5, 5, 10);
        CStitch_Fill_Fill* target = addFill(20, 20, 15, true);
        addFill(40, 5, 10);
        // The target is the middle one of the three fills just added, so it is second from the
        // end: index 1 of 3 in the first round, 4 of 6 in the second. With a neighbour on each
        // side, a new object put at the end of the list would be noticed.
        const int place = stitchCount() - 2;
        CPlygon* square = (CPlygon*)target->CElement::GetAttachedList()->GetHead();
        target->SetColor(7);
        // Source, entry and exit are read now because the target leaves the document with the
        // change, and the new object is compared with these saved values.
        const CPointD entry = target->Entry().GetPoint(), exit = target->Exit().GetPoint();

        // The bar shows the target's own type with the command, whatever it showed before.
        showStitchType(kLineGroup, ID_STITCH_DOUBLE);
        CCmdStiEditChgType* cmd = launch();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->m_pTarget, target);
        EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), kFillGroup);
        EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), kFillType);
        EXPECT_EQ(view->GetViewFlags(), 11);

        showStitchType(c.group, c.type);
        // Counted after the launch and the choice on the bar, so the one step expected later
        // belongs to Enter alone.
        const int steps = undoSteps();
        pressEnter();
        EXPECT_TRUE(beeps.empty());
        CStitch* changed = stitchAt(place);
        ASSERT_TRUE(IsObjectOfClass(changed, c.stitchClass));
        EXPECT_EQ(changed->GetFamily(), c.family);
        EXPECT_EQ(changed->GetType(), stiTypeFromCmdIds(c.group, c.type));
        EXPECT_GT(changed->GetKnotCount(), 1);
        EXPECT_EQ(cmd->m_pTarget, changed) << "further changes apply to the new object";
        // The old object is out of the sewing sequence. Its pointer serves only as a value to
        // search for and is not followed.
        EXPECT_EQ(doc->GetStiList()->IndexOf(target), -1);
        EXPECT_EQ(changed->GetColor(), 7);
        EXPECT_TRUE(changed->IsSelected());
        EXPECT_TRUE(samePoint(changed->Entry().GetPoint(), entry));
        EXPECT_TRUE(samePoint(changed->Exit().GetPoint(), exit));
        // The sources are shared both ways with the new object only.
        CDudList* sources = changed->CElement::GetAttachedList();
        ASSERT_NE(sources, nullptr);
        ASSERT_EQ(sources->GetCount(), 1);
        EXPECT_EQ(sources->GetHead(), square);
        EXPECT_EQ(square->GetAttachedList()->IndexOf(changed), 0);
        // A count of one shows that the old fill was unhooked from the square as well as the new
        // object hooked on.
        EXPECT_EQ(square->GetAttachedList()->GetCount(), 1);
        EXPECT_EQ(undoSteps(), steps + 1);

        ASSERT_TRUE(doc->Undo());
        EXPECT_TRUE(IsObjectOfClass(stitchAt(place), "CStitch_Fill_Fill"));
        // The place is second from the end, so place + 2 is the full count. The undo must swap the
        // objects back, not add the old one beside the new.
        EXPECT_EQ(stitchCount(), place + 2);
        ASSERT_TRUE(doc->Redo());
    }
}

TEST_F(ChangeTypeCommand, NothingToChangeIsRefusedWithTheTargetKept)
{
    // The same type with its own parameters.
    CStitch_Fill_Fill* fill = addFill(10, 10, 20, true);
    CCmdStiEditChgType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // The launch has set the bar to the fill's own type, so Enter asks for exactly what the object
    // already is.
    expectRefused(cmd, fill, 18230);
    view->DeleteCommands(7);
    // Taking the fill off the list does not free it, so it is deleted by hand. This happens after
    // the command that had it as target is gone, and it leaves index 0 free for the manual object,
    // as expectRefused needs.
    doc->GetStiList()->RemoveElement(fill);
    delete fill;

    // A manual object, whatever the bar shows.
    CStitch* manual = new CStitch_Manual(new CPointD[3]{at(10, 10), at(12, 10), at(14, 11)}, 3);
    // The launch looks for a selected object on the current layer, so both are set before the
    // object goes into the document.
    manual->SetLayer(doc->GetCurrentLayer());
    manual->SetSelectable(TRUE);
    manual->SetSelected(TRUE);
    doc->AddStitchObject(manual);
    cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // A manual object is accepted as the target; the refusal comes only with Enter.
    ASSERT_EQ(cmd->m_pTarget, manual);
    // A walk differs from the manual object's type, so the refusal that follows cannot be the one
    // for an unchanged type.
    showStitchType(kLineGroup, kWalkType);
    expectRefused(cmd, manual, 18230);
}

TEST_F(ChangeTypeCommand, AResultOutsideTheFrameIsDiscarded)
{
    // A fill reaching over the frame's left edge: its walk around the outline leaves the frame.
    CStitch_Fill_Fill* fill = addFill(-5, 10, 20, true);
    CCmdStiEditChgType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    const int points = fill->GetKnotCount();
    showStitchType(kLineGroup, kWalkType);
    // This prompt differs from the one for nothing to change, so a refusal for the wrong reason
    // fails the test.
    expectRefused(cmd, fill, 16691);
    EXPECT_EQ(fill->GetKnotCount(), points);
    // The link from the square back to the fill must survive too, with no discarded object in
    // front of it.
    EXPECT_EQ(((CElement*)fill->CElement::GetAttachedList()->GetHead())->GetAttachedList()->GetHead(), fill);
}

TEST_F(ChangeTypeCommand, WithoutAStitchBarOrATargetInTheDocumentNoObjectIsMade)
{
    CStitch_Fill_Fill* fill = addFill(10, 10, 20, true);
    CCmdStiEditChgType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CTBStitch* bar = frame->m_pStitchBar;
    // The bar is taken away only for the one call and put back right after it, since later steps
    // use it. No fatal assertion may stand between, or the frame would be left without its bar.
    frame->m_pStitchBar = NULL;
    const int steps = undoSteps();
    EXPECT_EQ(cmd->OnStart(), -2);
    frame->m_pStitchBar = bar;
    EXPECT_EQ(stitchAt(0), fill);
    EXPECT_EQ(undoSteps(), steps);

    // A target taken out of the document meanwhile is left alone.
    showStitchType(kLineGroup, kWalkType);
    // The fill leaves the list but stays allocated, so the command still holds a valid pointer to
    // an object the document no longer has.
    doc->GetStiList()->RemoveElement(fill);
    EXPECT_EQ(cmd->OnStart(), -2);
    EXPECT_EQ(cmd->m_pTarget, nullptr);
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_EQ(undoSteps(), steps);
    ((CElement*)fill->CElement::GetAttachedList()->GetHead())->GetAttachedList()->RemoveElement(fill);
    // With the fill out of the document the test has to free it. The square's link to it was
    // removed first, so the square keeps no pointer to freed memory.
    delete fill;
}

TEST_F(ChangeTypeCommand, PatternAndMotifTypesTakeTheEditorsOrOpenThem)
{
    const struct {
        const char* name;
        int group, type;
        bool pattern;
    } cases[] = {
        {"pattern fill", kFillGroup, ID_STITCH_PATTERN_FILL, true},
        {"motif line", kSpecialGroup, ID_STITCH_MOTIF_LINE, false},
    };
    // The test keeps ownership of this pattern. It is handed to the editor as a plain pointer and
    // compared with the new object's pattern later.
    std::unique_ptr<CFillPattern> pattern(patternOf(5, 1, 0.5, {10, 30}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->DeleteCommands(7);
        doc->DeselectAllStitches();
        CStitch_Fill_Fill* fill = addFill(10, 10, 20, true);
        const int place = doc->GetStiList()->IndexOf(fill);
        CCmdStiEditChgType* cmd = launch();
        ASSERT_NE(cmd, nullptr);
        showStitchType(c.group, c.type);

        // Neither editor shows anything: it opens, and the new object, keeping its empty
        // default, makes no stitches.
        patFreeCurrentFillPattern();
        motifFreeCurrent();
        patEditorClose();
        motifLibraryClose();
        const int steps = undoSteps();
        beeps.clear();
        pressEnter();
        // Each comparison works both ways: a pattern type must open this editor, and a motif type
        // must leave it closed. The same holds for the Motif Library below.
        EXPECT_EQ(patEditorGet() != nullptr, c.pattern) << "a pattern type opens the Pattern Editor";
        patEditorClose();
        EXPECT_EQ(motifLibraryGet() != nullptr, !c.pattern) << "a motif type opens the Motif Library";
        motifLibraryClose();
        EXPECT_EQ(status(), stringOf(16705));
        EXPECT_EQ(stitchAt(place), fill);
        EXPECT_EQ(undoSteps(), steps);

        // With the editor's pattern or the current motif the new object takes a copy.
        CDudList motif;
        // One element with three points, so the count of 1 expected further down counts elements,
        // not points.
        motif.AddTail(new CPly(CPointD(0, 0), CPointD(1, 1), CPointD(2, 0)));
        if (c.pattern)
            patApplyFillPattern(pattern.get());
        else
            motifSetCurrentFromList(&motif);
        // The local list is emptied before Enter, so the new object can get its motif only from
        // what motifSetCurrentFromList has kept.
        motif.DeleteAll();
        pressEnter();
        CStitch* changed = stitchAt(place);
        ASSERT_NE(changed, fill);
        if (CStitch_Fill_PatternFill* fillPattern = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, changed)) {
            ASSERT_NE(fillPattern->GetFillPattern(), nullptr);
            EXPECT_EQ(fillPattern->GetFillPattern()->Compare(pattern.get()), 0);
        } else {
            CStitch_Line_Motif* lineMotif = DYNAMIC_DOWNCAST(CStitch_Line_Motif, changed);
            ASSERT_NE(lineMotif, nullptr);
            ASSERT_NE(lineMotif->GetMotifElements(), nullptr);
            EXPECT_EQ(lineMotif->GetMotifElements()->GetCount(), 1);
        }
        // The count was taken before the first Enter, so the two presses together add one step:
        // none for the one that opened an editor, one for the change.
        EXPECT_EQ(undoSteps(), steps + 1);
        patFreeCurrentFillPattern();
        motifFreeCurrent();
    }
}

TEST_F(ChangeTypeCommand, APatternFillKeepsOrTakesTheEditorsPattern)
{
    std::unique_ptr<CFillPattern> first(patternOf(5, 1, 0.5, {10, 30}));
    std::unique_ptr<CFillPattern> second(patternOf(6, 1, 0.5, {20, 40}));
    CPlygon* square = addSquare(10, 10, 20);
    CStitch_Fill_PatternFill* target = new CStitch_Fill_PatternFill;
    // A separate pattern with the same values as first, so that the object and the test do not
    // share one pattern.
    target->SetFillPattern(patternOf(5, 1, 0.5, {10, 30}));
    CDudList* sources = new CDudList;
    sources->AddTail(square);
    // Sources are linked in both directions: the square lists the stitch object, and the object's
    // own list holds the square.
    square->AttachObject(target);
    target->SetAttachedList(sources);
    target->Entry().SetPoint(at(10, 10));
    target->Exit().SetPoint(at(30, 30));
    target->SetLayer(doc->GetCurrentLayer());
    // Stitches are generated only after the pattern, the sources and the entry and exit points are
    // in place.
    ASSERT_TRUE(target->Generate());
    target->SetSelectable(TRUE);
    target->SetSelected(TRUE);
    doc->AddStitchObject(target);
    CCmdStiEditChgType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_pTarget, target);

    // The editor shows the same pattern: nothing to change.
    patApplyFillPattern(first.get());
    // The editor's pattern is another object with equal values, so the refusal shows that patterns
    // are compared by content, not by pointer.
    expectRefused(cmd, target, 18230);
    // Another pattern: a new object of the same type holding it.
    patApplyFillPattern(second.get());
    pressEnter();
    CStitch_Fill_PatternFill* changed = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, stitchAt(0));
    ASSERT_NE(changed, nullptr);
    // Old and new object have the same class here, so only the differing pointer shows that a new
    // one was made.
    ASSERT_NE(changed, target);
    EXPECT_EQ(changed->GetFillPattern()->Compare(second.get()), 0);
}

TEST_F(ChangeTypeCommand, OnlyEditableObjectsOfTheCurrentLayerBecomeTheTarget)
{
    CStitch_Fill_Fill* first = addFill(5, 5, 10, true);
    CStitch_Fill_Fill* second = addFill(30, 5, 10);
    CStitch_Fill_Fill* otherLayer = addFill(5, 30, 10);
    otherLayer->SetLayer(doc->GetCurrentLayer() + 1);
    CStitch_Fill_Column* column = new CStitch_Fill_Column;
    // The column is on the current layer, so its layer cannot be why it is refused.
    column->SetLayer(doc->GetCurrentLayer());
    doc->AddStitchObject(column);
    CCmdStiEditChgType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_pTarget, first);

    // Four cases leave the target alone: an object on another layer, a column, the present target
    // itself and no object at all. The casts give the list a single element type.
    for (CElement* refused : {(CElement*)otherLayer, (CElement*)column, (CElement*)first, (CElement*)NULL}) {
        EXPECT_EQ(cmd->SelectTarget(refused), 1);
        EXPECT_EQ(cmd->m_pTarget, first);
    }
    // The next stitch object as the view hands it over, then a click.
    showStitchType(kLineGroup, kWalkType);
    cmd->OnCommand((LONG_PTR)second, kMsgObjectChosen);
    EXPECT_EQ(cmd->m_pTarget, second);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), kFillType) << "the bar shows the new target";
    // A point from the middle of the first fill's stitches. That fill covers x from 5 to 15 and
    // the second one 30 to 40, so the click cannot mean the second.
    CPointD knot = first->GetKnotArray()[first->GetKnotCount() / 2];
    EXPECT_EQ(cmd->OnLButtonDown(0, knot), 1);
    EXPECT_EQ(cmd->m_pTarget, first);
}

TEST_F(ChangeTypeCommand, WithoutAUsableSelectionTheCommandWaitsForAClick)
{
    CCmdStiEditChgType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pTarget, nullptr);
    EXPECT_EQ(status(), stringOf(16689));
    // Finishing with no target is harmless and returns 0.
    EXPECT_EQ(cmd->OnFinish(), 0);

    // Now there is an object but it is not selected. The launch beeps and shows another prompt
    // than in the empty document.
    addFill(10, 10, 20, false);
    beeps.clear();
    cmd = launch();
    EXPECT_EQ(cmd->m_pTarget, nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16707));
}

TEST_F(ChangeTypeCommand, TheOptionToolAndTheVariantsPopupWhileTheCommandRuns)
{
    addFill(10, 10, 20, true);
    // A tool other than the one the command sets, so that both the switch and the later return to
    // it can be seen.
    frame->m_nLastToolCommand = ID_TOOL_LAYERS;
    CDudTBar* variants = frame->m_pVariantsPopup;
    // The popup may not exist yet or may have no window. Its hiding is checked only when it could
    // be shown first.
    if (variants != NULL && variants->m_hWnd != NULL)
        variants->ShowBar(TRUE);
    CCmdStiEditChgType* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(frame->m_nLastToolCommand, ID_TOOL_CREATE_STITCHES);
    if (variants != NULL && variants->m_hWnd != NULL) {
        EXPECT_FALSE(variants->IsWindowVisible());
    }
    view->DeleteCommands(7);
    EXPECT_EQ(frame->m_nLastToolCommand, ID_TOOL_LAYERS);
}

TEST_F(ChangeTypeCommand, TheLauncherRefusesWhileStitchesAreHidden)
{
    addFill(10, 10, 20, true);
    // Clears this one flag and keeps the other display bits.
    view->SetDisplayMode(view->GetDisplayMode() & ~kViewShowStitches);
    EXPECT_EQ(launch(), nullptr);
    EXPECT_EQ(beeps.size(), 1u);
}

TEST_F(ChangeTypeCommand, TheMainFramesCommandsStartWhatToolBoxAShows)
{
    addFill(10, 10, 20, true);
    CTBox* box = &frame->m_wndToolBoxA;
    const int index = frame->StitchEditButtonIndex();
    ASSERT_GT(index, 0);
    // Each menu command is paired with the tool the button must be showing for it to work, and
    // with the class of the command it then starts.
    const struct {
        UINT command;
        int button;
        const char* stitchClass;
    } cases[] = {
        {608, ID_TOOL_CHANGE_SETTINGS, "CCmdStiEditChgSetting"},
        {609, ID_TOOL_COUNT_AND_SIZE, "CCmdStiEditChgNumSize"},
        {610, ID_TOOL_CHANGE_STITCH_TYPE, "CCmdStiEditChgType"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        view->DeleteCommands(7);
        // Another variant on the button: the command starts nothing.
        const int other = c.button == ID_TOOL_GUIDE_LINES ? ID_TOOL_CHANGE_STITCH_TYPE : ID_TOOL_GUIDE_LINES;
        pickVariant(box, index, other);
        ASSERT_EQ((int)box->GetItemID(index), other);
        // A WM_COMMAND with no control handle is what a menu choice sends. No command was current
        // before it, so a null current command means nothing was started.
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(view->GetCurrentCmd(), nullptr);

        // The button shows it: the command is installed and the button pressed.
        pickVariant(box, index, c.button);
        ASSERT_EQ((int)box->GetItemID(index), c.button);
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), c.stitchClass));
        EXPECT_TRUE(box->GetToolBarCtrl().IsButtonPressed(c.button));
    }
    // 612 and 613 want buttons of their own, which the stitch-editing button never shows.
    view->DeleteCommands(7);
    // The button shows a tool that 609 would start, so the silence of the two commands below does
    // not come from an unsuitable variant for the whole group.
    pickVariant(box, index, ID_TOOL_COUNT_AND_SIZE);
    for (UINT command : {612u, 613u}) {
        frame->SendMessage(WM_COMMAND, command, 0);
        EXPECT_EQ(view->GetCurrentCmd(), nullptr) << command;
    }
}

TEST_F(ChangeTypeCommand, TheDropDownKeepsTheLetteringGroupWhileTheCommandRuns)
{
    showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL);
    // The command is set directly in an empty document, so there is no target whose type would
    // replace the lettering group on the bar.
    view->SetCurrentCmd(new CCmdStiEditChgType(view));
    // The drop-down reports a position, not a group id, so the id is converted first. The pick
    // must leave both the bar and the running command as they are.
    frame->OnStitchDropdownPick(0, NULL, CTBStitch::GroupIndexOf(kFillGroup));
    EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), ID_STITCH_GROUP_LETTERING);
    EXPECT_NE(DYNAMIC_DOWNCAST(CCmdStiEditChgType, view->GetCurrentCmd()), nullptr);

    // Another group goes over to the type picked, with the command still current.
    showStitchType(kLineGroup, kWalkType);
    frame->OnStitchDropdownPick(0, NULL, CTBStitch::GroupIndexOf(kFillGroup));
    EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), kFillGroup);
    EXPECT_NE(DYNAMIC_DOWNCAST(CCmdStiEditChgType, view->GetCurrentCmd()), nullptr);
}
