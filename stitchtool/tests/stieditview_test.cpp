// The stitch editing view on a design built in the program's own frames: its rows, scrolling,
// the edits collected from the rows, Apply with the view's own undo, the hand-over to the document,
// the point window, and the tool-bar view dialog's buttons.
#include "Zuvo/docview/designsize.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/answeringframes_fixture.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/core/tbartables.h"
#include "interfacetool/optbar.h"
#include "interfacetool/stithumb.h"
#include "interfacetool/tbstitch.h"
#include "interfacetool/tbstitchpopup.h"
#include "interfacetool/toolbox.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/tests/lettering_fixture.h"
#include "platform/tests/modal_answer.h"
#include "stitches/fillkinds.h"
#include "stitches/manual.h"
#include "stitches/effects.h"
#include "stitchtool/dlgtbarview.h"
#include "stitchtool/stieditpoint.h"
#include "stitchtool/stieditview.h"

#include <gtest/gtest.h>

namespace
{
// Each test puts objects into the design, opens the view over the selected ones and drives it by
// messages or direct calls. The view works on its own copies of the stitches and outlines; the
// document sees the result only when the edits are committed.
class StiEditViewTest : public DesignInAnsweringFramesTest
{
protected:
    CFrameWnd* host = nullptr;
    CViewStiEdit* edit = nullptr;

    void TearDown() override
    {
        // The view has to go first, because it works on the design and inside the frames that the
        // base class then takes down.
        closeView();
        DesignInAnsweringFramesTest::TearDown();
    }
    // n selected fills side by side, each over a square of its own.
    std::vector<CStitch_Fill_Fill*> addFills(int n)
    {
        std::vector<CStitch_Fill_Fill*> fills;
        for (int i = 0; i < n; i++) {
            // Eight squares to a line with a 12 mm pitch, so 10 mm squares keep a 2 mm gap. The
            // tenth (i = 9) lands at (17, 17).
            double x = 5 + 12 * (i % 8), y = 5 + 12 * (i / 8);
            fills.push_back(
                addStitch<CStitch_Fill_Fill>({addSquare(x, y, 10)}, at(x, y), at(x + 10, y + 10), true));
        }
        return fills;
    }
    // The view in a frame of its own, as the tool-bar view dialog makes it.
    void openView()
    {
        // On the heap because a CFrameWnd deletes itself when its window is destroyed; it must not
        // be deleted by hand.
        host = new CFrameWnd;
        ASSERT_TRUE(
            host->Create(NULL, "TBar View's Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 920, 520), frame));
        CRect client;
        host->GetClientRect(&client);
        edit = new CViewStiEdit(0, 0, kStiEditViewWidth, kStiEditViewHeight, nullptr);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(
            edit->Create(NULL, "TBar view", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client, host, 1, NULL));
    }
    void closeView()
    {
        // Some tests close the view themselves and TearDown then comes here again, so the pointers
        // are cleared and a second call does nothing.
        if (host != nullptr)
            host->DestroyWindow();
        host = nullptr;
        edit = nullptr;
    }
    // A TrueType lettering of 4 mm box letters at (20, 20) mm, added unselected.
    CEleRow* addLettering(const std::string& text)
    {
        CEleRow* lettering = new CEleRow;
        CPointD origin = at(20, 20);
        double x = origin.x;
        for (char ch : text) {
            // The letters are 4 mm wide and 6 mm apart, so "AB" has its B 6 mm to the right of the
            // A, with a 2 mm gap.
            CStdChar* glyph = boxGlyph(4, 10, (BYTE)ch);
            glyph->m_position = CPointD(x, origin.y);
            lettering->AddMember(placed(glyph));
            // One bit is added for each member, which keeps the two in step.
            lettering->AppendCharBit(false);
            x += 6;
        }
        // The letters are put together by hand, so the frame, sizes, font name and envelope that
        // go with a lettering have to be filled in here as well.
        lettering->UpdateFrame();
        lettering->m_dHeight = 10;
        lettering->m_dWidthScale = 1;
        lettering->m_dCharSpacing = 1;
        lettering->m_dLineSpacing = 2;
        lettering->m_dBlankWidth = 3;
        lettering->SetKind(LETTERKIND_FIRST);
        lettering->m_strFontName = "DejaVu Sans";
        lettering->m_bIsTrueType = 1;
        lettering->BuildEnvelope();
        return add(lettering, false);
    }
    int documentUndoSteps()
    {
        // A document without a ring counts as having no steps, so callers can compare before and
        // after in either case.
        UndoRing* ring = doc->GetUndoRing();
        return ring != nullptr ? ring->count : 0;
    }
};

TEST_F(StiEditViewTest, SevenRowsScrollByTheLimitFourNever)
{
    addFills(7);
    openView();
    ASSERT_EQ(edit->RowCount(), 7);
    // Only the five rows on show have controls; the others exist as data without windows.
    for (int i = 0; i < 5; i++)
        EXPECT_NE(edit->RowAt(i)->textBox, nullptr) << i;
    EXPECT_EQ(edit->RowAt(5)->textBox, nullptr);
    // Seven rows with five on show leave a limit of 7 - 5 = 2. A page down therefore stops at 2,
    // and the controls move along: row 0 loses its text box and row 6 gets one.
    edit->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(edit->FirstRow(), 2);
    EXPECT_EQ(edit->RowAt(0)->textBox, nullptr);
    EXPECT_NE(edit->RowAt(6)->textBox, nullptr);
    edit->ScrollRows(SB_THUMBPOSITION, 1);
    EXPECT_EQ(edit->FirstRow(), 1);
    closeView();

    // The view lists the selected objects, so everything is deselected and the first four are
    // selected again before it is reopened.
    select({});
    doc->DeselectAllStitches();
    int n = 0;
    for (POSITION p = doc->GetStiList()->GetHeadPosition(); p != NULL && n < 4; n++)
        ((CElement*)doc->GetStiList()->GetNext(p))->SetSelected(TRUE);
    openView();
    ASSERT_EQ(edit->RowCount(), 4);
    // Four rows fit without scrolling, so no scroll code may move the first row, not even a thumb
    // position of 3.
    for (int code : {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION, SB_ENDSCROLL})
        edit->ScrollRows(code, 3);
    EXPECT_EQ(edit->FirstRow(), 0);
}

TEST_F(StiEditViewTest, RowsOfAFrameMoveAndOfAnObjectThatCannotBeEdited)
{
    addFills(1);
    CStitch_Special_FrmMv* move = placeStitch(new CStitch_Special_FrmMv);
    openView();
    // The frame move was placed after the fill and so takes row 1.
    ASSERT_EQ(edit->RowCount(), 2);
    StiEditRow* row = edit->RowAt(1);
    EXPECT_EQ(row->editable, 0);
    EXPECT_EQ(row->typeChangeable, 0);
    EXPECT_EQ(row->pointWindow, 0);
    EXPECT_TRUE(answering->boxes.empty()); // a frame move is listed quietly
    (void)move;
    closeView();

    // An object whose points come from columns is listed without bars, and the user is told.
    CStitch_Fill_Column* column =
        addStitch<CStitch_Fill_Column>({addSquare(60, 60, 10)}, at(60, 60), at(70, 70), true);
    ASSERT_NE(column, nullptr) << "the column fill made no stitches";
    openView();
    // Exactly one message: the fill and the frame move, which are listed again here, add none.
    ASSERT_EQ(answering->boxes.size(), 1u);
    EXPECT_EQ(answering->boxes[0], stringOf(18265));
    // The column fill was added last and is listed last.
    StiEditRow* last = edit->RowAt(edit->RowCount() - 1);
    EXPECT_EQ(last->paramBar, nullptr);
    EXPECT_EQ(last->optionBar, nullptr);
}

TEST_F(StiEditViewTest, RowTextIsBoundedAndNamesTheObject)
{
    addFills(1);
    openView();
    CString text = edit->RowText(edit->RowAt(0));
    EXPECT_LT(text.GetLength(), 100);
    EXPECT_EQ(((const char*)text)[0], '1');
}

TEST_F(StiEditViewTest, ApplyNothingRecordsNothing)
{
    addFills(2);
    openView();
    // Without a pending change there is no step to record, and CommitEdits answers false because
    // it has nothing to hand over.
    edit->ApplyEdits();
    EXPECT_EQ(edit->UndoCount(), 0);
    EXPECT_EQ(edit->RedoCount(), 0);
    EXPECT_FALSE(edit->CommitEdits());
}

TEST_F(StiEditViewTest, SmallPointMovesAreDroppedLargerOnesKept)
{
    addFills(1);
    openView();
    StiEditRow* row = edit->RowAt(0);
    ASSERT_NE(row->paramBar, nullptr);
    // The limit for dropping a move lies between the two cases: 0.3 mm counts as no edit, 0.4 mm
    // as a real one.
    struct Case {
        double move;
        bool kept;
    } cases[] = {{0.3, false}, {0.4, true}};
    for (const Case& c : cases) {
        // The row owns its pending copy, so the old one is freed before it is replaced. After the
        // first case it is already null, which delete accepts.
        delete row->pending;
        row->pending = (CStitch*)row->object->Clone(nullptr);
        CPointD p = row->object->Entry().GetPoint();
        row->pending->Entry().SetPoint(CPointD(p.x + c.move, p.y));
        row->change = kStiChangedValues;
        // For a dropped edit, collecting must clear both the copy and the change mark; one without
        // the other would leave the row half edited.
        edit->CollectEdits(0);
        EXPECT_EQ(row->pending != nullptr, c.kept) << c.move;
        EXPECT_EQ(row->change, c.kept ? kStiChangedValues : kStiNoChange) << c.move;
    }
}

TEST_F(StiEditViewTest, TwoAppliesAndOneUndoThenOneDocumentStep)
{
    addFills(2);
    openView();
    int before = documentUndoSteps();
    for (int i = 0; i < 2; i++) {
        // The row is fetched anew in each round rather than kept across ApplyEdits.
        StiEditRow* row = edit->RowAt(0);
        delete row->pending;
        row->pending = (CStitch*)row->object->Clone(nullptr);
        CPointD p = row->object->Entry().GetPoint();
        row->pending->Entry().SetPoint(CPointD(p.x + 1, p.y + 1));
        row->change = kStiChangedValues;
        edit->ApplyEdits();
    }
    EXPECT_EQ(edit->UndoCount(), 2);
    // The step moves from one count to the other: 2 and 0 become 1 and 1.
    EXPECT_TRUE(edit->Undo());
    EXPECT_EQ(edit->UndoCount(), 1);
    EXPECT_EQ(edit->RedoCount(), 1);
    // Read before the commit, while the view still has its copy. After the undo this is the state
    // left by the first Apply, and it is what the document must receive.
    CPointD applied = ((CStitch*)edit->StitchCopy()->GetHead())->Entry().GetPoint();
    EXPECT_TRUE(edit->CommitEdits());
    // However often the user applied or undid in the view, the document gains a single step.
    EXPECT_EQ(documentUndoSteps(), before + 1);
    CPointD inDocument = ((CStitch*)doc->GetStiList()->GetHead())->Entry().GetPoint();
    EXPECT_NEAR(inDocument.x, applied.x, 1e-9);
    EXPECT_EQ(doc->GetStiList()->GetCount(), 2);
}

TEST_F(StiEditViewTest, AnotherStitchTypeKeepsTheObjectsPlaceAndLooks)
{
    std::vector<CStitch_Fill_Fill*> fills = addFills(1);
    // A colour of its own, so that the check on the new object shows the colour was carried over.
    fills[0]->SetColor(5);
    CPointD entry = fills[0]->Entry().GetPoint(), exit = fills[0]->Exit().GetPoint();
    CElement* source = (CElement*)fills[0]->GetAttachedList()->GetHead();
    openView();
    StiEditRow* row = edit->RowAt(0);
    ASSERT_NE(row->paramBar, nullptr);
    ASSERT_EQ(row->paramBar->GetTypeId(), ID_STITCH_TATAMI_FILL);
    // The type button, then the second type of the fill group (fill with bleeds).
    edit->SendMessage(kMsgStitchDrop, (WPARAM)row->paramBar, 1);
    // The pick carries only an index, so it refers to the popup that the message before it opened.
    edit->SendMessage(kMsgStitchDropPick, 0, 1);
    // The bar is read from the row again, since a new type can bring a new bar.
    ASSERT_NE(row->paramBar, nullptr);
    EXPECT_EQ(row->paramBar->GetTypeId(), ID_STITCH_FILL_BLEEDS);
    // Choosing what the bar shows already changes nothing.
    CTBStitch* bar = row->paramBar;
    edit->SendMessage(kMsgStitchDrop, (WPARAM)bar, 1);
    edit->SendMessage(kMsgStitchDropPick, 0, 1);
    // The same pointer shows that the bar was not even made again.
    EXPECT_EQ(row->paramBar, bar);
    edit->ApplyEdits();
    // The object of the new type is looked up in the view's stitch copy after Apply; the
    // document's own fill is still there to compare with.
    CStitch* made = (CStitch*)edit->StitchCopy()->GetHead();
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CStitch_Fill_FillBleeds");
    EXPECT_EQ(made->GetColor(), 5u);
    EXPECT_EQ(made->GetLayer(), fills[0]->GetLayer());
    EXPECT_NEAR(made->Entry().GetPoint().x, entry.x, 1e-9);
    EXPECT_NEAR(made->Exit().GetPoint().y, exit.y, 1e-9);
    ASSERT_NE(made->GetAttachedList(), nullptr);
    CElement* copiedSource = (CElement*)made->GetAttachedList()->GetHead();
    EXPECT_NE(copiedSource, source); // the view's copy of the outline
    // The link has to hold both ways: the new object lists the outline, and the outline lists the
    // new object.
    EXPECT_NE(copiedSource->GetAttachedList()->Find(made), nullptr);
}

TEST_F(StiEditViewTest, AManualRowsTypeButtonBeeps)
{
    CStitch_Manual* manual = new CStitch_Manual(at(10, 10), at(30, 20));
    manual->SetCodes(1000, 1001);
    placeStitch(manual);
    openView();
    StiEditRow* row = edit->RowAt(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->typeChangeable, 0);
    ASSERT_NE(row->paramBar, nullptr);
    // Beeps from opening the view must not count.
    beeps.clear();
    edit->SendMessage(kMsgStitchDrop, (WPARAM)row->paramBar, 1);
    ASSERT_EQ(beeps.size(), 1u);
    // The value with which MessageBeep plays the plain beep.
    EXPECT_EQ(beeps[0], (UINT)-1);
}

TEST_F(StiEditViewTest, AFontChangeKeepsEveryStitchObjectOfTheLetteringLinked)
{
    // A TrueType lettering "AB" of box letters, sewn by two stitch objects; only the first is
    // selected and so listed.
    CEleRow* lettering = addLettering("AB");
    // Both stitch objects hang on the same lettering, so replacing it for one of them must reach
    // the other too.
    CStitch_Font_Line* first = placeStitch(stitchFor<CStitch_Font_Line>(lettering));
    CStitch_Font_Line* second = placeStitch(stitchFor<CStitch_Font_Line>(lettering));
    second->SetSelected(FALSE);
    openView();
    ASSERT_EQ(edit->RowCount(), 1);
    StiEditRow* row = edit->RowAt(0);
    // This is the view's copy of the lettering, not the document's. After Apply the test only
    // compares this pointer and does not read through it.
    CElement* oldCopy = (CElement*)row->object->GetAttachedList()->GetHead();
    // The fields are set directly, as a choice in the font bar would leave them. The name stays
    // the same, so the bold flag alone makes the change.
    row->fontName = "DejaVu Sans";
    row->fontKind = 0;
    row->fontFlag1 = 1; // bold: a real change
    row->fontFlag2 = 0;
    row->change = kStiChangedFont;
    edit->ApplyEdits();
    ASSERT_EQ(edit->UndoCount(), 1);
    CStitch* a = (CStitch*)edit->StitchCopy()->GetAtIndex(0);
    CStitch* b = (CStitch*)edit->StitchCopy()->GetAtIndex(1);
    CEleCharGrp* made = (CEleCharGrp*)a->GetAttachedList()->GetHead();
    ASSERT_NE(made, oldCopy);
    EXPECT_TRUE(made->m_bBold);
    // The second object has no row, yet it must be moved to the new lettering; otherwise it would
    // still refer to the one taken out of the element copy.
    EXPECT_EQ(b->GetAttachedList()->GetHead(), made);
    EXPECT_NE(made->GetAttachedList()->Find(a), nullptr);
    EXPECT_NE(made->GetAttachedList()->Find(b), nullptr);
    EXPECT_NE(edit->ElementCopy()->Find(made), nullptr);
    EXPECT_EQ(edit->ElementCopy()->Find(oldCopy), nullptr);
    // The row must follow the replacement and forget its change, or the next Apply would work on
    // an old object or make the same change again.
    EXPECT_EQ(row->object, a);
    EXPECT_EQ(row->change, kStiNoChange);
    (void)first;
}

TEST_F(StiEditViewTest, AMultiPartFillHasARowPerPartAndStaysWhenItCannotBeMade)
{
    CStitch_Fill_Fill* fill =
        addStitch<CStitch_Fill_Fill>({addSquare(10, 10, 30)}, at(10, 10), at(40, 40), true);
    ASSERT_NE(fill, nullptr);
    CStitch_Fill_Fill* part = new CStitch_Fill_Fill;
    // The part gets an outline list of its own and is generated by hand, so it has stitches before
    // it joins the fill.
    CDudList* sources = new CDudList;
    sources->AddTail(addSquare(50, 10, 10));
    part->SetAttachedList(sources);
    part->Generate();
    // A part without the guides of a real split: the fill with parts cannot be made again.
    fill->AddPart(part);
    openView();
    ASSERT_EQ(edit->RowCount(), 2);
    // Both rows name the same object and only the part field tells them apart: row 0 has the
    // object itself, row 1 the entry at index 1 of its member list. The point window is offered on
    // the first row alone.
    StiEditRow* row = edit->RowAt(0);
    CStitch* object = row->object;
    EXPECT_EQ(row->part, object);
    EXPECT_EQ(row->pointWindow, 1);
    EXPECT_EQ(edit->RowAt(1)->pointWindow, 0);
    EXPECT_EQ(edit->RowAt(1)->object, object);
    EXPECT_EQ(edit->RowAt(1)->part, object->GetMemberList()->GetAtIndex(1));
    // The entry point moved in the point window, then Apply: the rows stay, no message.
    row->pending = (CStitch*)object->Clone(nullptr);
    CPointD p = object->Entry().GetPoint();
    row->pending->Entry().SetPoint(CPointD(p.x + 1, p.y));
    row->change = kStiChangedValues;
    // Taken before Apply, so that only messages caused by it would show in the later comparison.
    size_t boxes = answering->boxes.size();
    edit->ApplyEdits();
    // The same pointer as before: when the new fill cannot be made, the old object stays in the
    // copy and both rows go on referring to it.
    EXPECT_EQ(edit->StitchCopy()->GetHead(), object);
    EXPECT_EQ(edit->RowAt(0)->object, object);
    EXPECT_EQ(edit->RowAt(1)->object, object);
    EXPECT_EQ(answering->boxes.size(), boxes);
}

TEST_F(StiEditViewTest, AVariantChosenReplacesTheOptionButton)
{
    addFills(1);
    openView();
    COptBar* bar = edit->RowAt(0)->optionBar;
    ASSERT_NE(bar, nullptr);
    int button = -1;
    // The first button with more than one variant is taken, so the test does not depend on where
    // the bar places it.
    for (int i = 0; i < bar->GetCount() && button < 0; i++)
        if (ToolVariantCount(bar->GetItemID(i)) > 1)
            button = i;
    ASSERT_GE(button, 0) << "no option with variants";
    UINT before = bar->GetItemID(button);
    edit->SendMessage(kMsgShowVariants, (WPARAM)bar, button);
    CDudTBar* popup = frame->m_pVariantsPopup;
    ASSERT_NE(popup, nullptr);
    // The popup belongs to the main frame but must report to the view, because the choice is meant
    // for the row's bar.
    EXPECT_EQ(popup->GetNotifyWnd(), edit);
    int chosen = -1;
    // An id of 0 is a separator, and the id already on the button would make the check below pass
    // without any change.
    for (int i = 0; i < popup->GetCount() && chosen < 0; i++)
        if (popup->GetItemID(i) != before && popup->GetItemID(i) != 0)
            chosen = i;
    ASSERT_GE(chosen, 0);
    UINT id = popup->GetItemID(chosen);
    edit->SendMessage(kMsgToolVariantChosen, (WPARAM)popup, chosen);
    EXPECT_EQ(bar->GetItemID(button), id);
    // Only the button's id changes; the bar itself is kept.
    EXPECT_EQ(edit->RowAt(0)->optionBar, bar);
}

TEST_F(StiEditViewTest, ALetteringRowsTypePopupOffersOnlyLetteringTypes)
{
    CEleRow* lettering = addLettering("A");
    placeStitch(stitchFor<CStitch_Font_Fill>(lettering));
    openView();
    StiEditRow* row = edit->RowAt(0);
    ASSERT_NE(row->paramBar, nullptr);
    EXPECT_EQ(row->pointWindow, 0);
    ASSERT_NE(row->fontBar, nullptr);
    // Follows from the TrueType flag that addLettering sets.
    EXPECT_EQ(row->fontBar->m_nFontKind, 1); // a TrueType lettering
    edit->SendMessage(kMsgStitchDrop, (WPARAM)row->paramBar, 1);
    CTBStitchPopup* popup = frame->m_pStitchDrop;
    ASSERT_NE(popup, nullptr);
    CToolBarCtrl& buttons = popup->GetToolBarCtrl();
    // The types that do not suit this row stay in the popup but are disabled, so both states are
    // checked.
    EXPECT_FALSE(buttons.IsButtonEnabled(ID_STITCH_LETTERING_RADIAL));
    EXPECT_TRUE(buttons.IsButtonEnabled(ID_STITCH_LETTERING_FILL));
    // The main window makes its popup anew for every request.
    edit->SendMessage(kMsgStitchDrop, (WPARAM)row->paramBar, 0);
    // The popup is read from the frame again, because the pointer from the first request is no
    // longer the current one.
    ASSERT_NE(frame->m_pStitchDrop, nullptr);
    CToolBarCtrl& groups = frame->m_pStitchDrop->GetToolBarCtrl();
    EXPECT_FALSE(groups.IsButtonEnabled(ID_STITCH_GROUP_FILL));
    EXPECT_TRUE(groups.IsButtonEnabled(ID_STITCH_GROUP_LETTERING));
}

TEST_F(StiEditViewTest, UndoWithoutAStepChangesNothing)
{
    addFills(1);
    openView();
    // With nothing to take back, both calls answer false and the counts must stay at 0 rather than
    // go below it.
    EXPECT_FALSE(edit->Undo());
    EXPECT_FALSE(edit->Redo());
    EXPECT_EQ(edit->UndoCount(), 0);
    EXPECT_EQ(edit->RedoCount(), 0);
}

TEST_F(StiEditViewTest, PointWindowPicksTheEntryMarkWithinItsReach)
{
    std::vector<CStitch_Fill_Fill*> fills = addFills(2);
    openView();
    CStiEditPointFrame* points = edit->PointWindow();
    ASSERT_NE(points, nullptr);
    // The row's address travels in the message, the same way a row's thumbnail asks for its
    // points.
    points->SendMessage(kMsgThumbShowPoints, (WPARAM)edit->RowAt(0));
    EXPECT_TRUE(points->IsWindowVisible());
    CRect canvas;
    points->Canvas()->GetClientRect(&canvas);
    EXPECT_GT(canvas.Width(), 200);
    EXPECT_GT(canvas.Height(), 200);
    // The first object's entry line starts at the design's start marker, the last one's exit
    // line ends at the end marker.
    CPointD start = ((CElePoint*)doc->GetAuxList()->GetAtIndex(1))->GetPoint();
    EXPECT_NEAR(points->PreviousExit().x, start.x, 1e-9);
    // Between two objects, the line out of the first one leads to the entry of the next.
    EXPECT_NEAR(points->NextEntry().x, fills[1]->Entry().GetPoint().x, 1e-9);
    points->SendMessage(kMsgThumbShowPoints, (WPARAM)edit->RowAt(1));
    // In the auxiliary list, index 1 is the start marker and index 2 the end marker.
    CPointD end = ((CElePoint*)doc->GetAuxList()->GetAtIndex(2))->GetPoint();
    EXPECT_NEAR(points->NextEntry().x, end.x, 1e-9);

    points->SendMessage(kMsgThumbShowPoints, (WPARAM)edit->RowAt(0));
    // The mapped position counts from the start of the scrolled drawing, so the scroll position is
    // taken off to get the canvas position that a mouse click carries.
    CPoint entry = points->MappedEntry();
    CPoint scroll = points->ScrollPosition();
    points->CanvasLButtonDown(CPoint(entry.x - scroll.x + 2, entry.y - scroll.y));
    EXPECT_EQ(points->DragState(), 3); // 2 pixels across: a zoom rectangle starts
    // The right button gives up what was begun and returns the state to 0, ready for the next
    // click.
    points->CanvasRButtonDown();
    EXPECT_EQ(points->DragState(), 0);
    entry = points->MappedEntry();
    scroll = points->ScrollPosition();
    // One pixel across and two down still hits the mark, while two across missed it above: the
    // reach is narrower across than down. State 1 means that the entry mark was picked up.
    points->CanvasLButtonDown(CPoint(entry.x - scroll.x + 1, entry.y - scroll.y + 2));
    EXPECT_EQ(points->DragState(), 1);
    // Put down 2 mm to the right: the row's pending copy takes it, the object keeps its own.
    StiEditRow* row = edit->RowAt(0);
    CPointD old = row->object->Entry().GetPoint();
    // Pixels for one millimetre at the present zoom, so 2 * k is the 2 mm move. The cut to whole
    // pixels is why the last check asks only for more than 1.5 mm.
    double k = points->View().zoom * kPointPixelsPerMm;
    // The mark is moved by two clicks, one to pick it up and one to put it down, not by holding
    // the button.
    points->CanvasLButtonDown(CPoint(entry.x - scroll.x + (int)(2 * k), entry.y - scroll.y));
    EXPECT_EQ(points->DragState(), 0);
    ASSERT_NE(row->pending, nullptr);
    EXPECT_EQ(row->change, kStiChangedValues);
    // The object must not change before Apply; until then the move exists only in the pending
    // copy.
    EXPECT_NEAR(row->object->Entry().GetPoint().x, old.x, 1e-9);
    EXPECT_GT(row->pending->Entry().GetPoint().x, old.x + 1.5);
}

TEST_F(StiEditViewTest, PointWindowThumbPositionsAbove65535)
{
    // A design 1 m wide: at zoom 32 its scroll extent passes 65535 pixels many times over.
    ASSERT_EQ(ChangeDesignSizeCentred(doc, 1000, 1000), 0);
    addFills(1);
    openView();
    CStiEditPointFrame* points = edit->PointWindow();
    points->SendMessage(kMsgThumbShowPoints, (WPARAM)edit->RowAt(0));
    // So small a rectangle asks for more than the largest zoom, and the zoom stops at
    // kPointMaxZoom.
    points->ZoomTo(PixRect{0, 0, 2, 2}); // as far as it goes
    ASSERT_DOUBLE_EQ(points->View().zoom, kPointMaxZoom);
    // If the range ended earlier, the position would be held at its end and the check below would
    // fail for another reason.
    ASSERT_GE(points->View().scrollX, 70000 + 400) << "the scroll range ends before the position";
    // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464, so the result shows whether the
    // full number got through.
    points->CanvasScroll(SB_HORZ, SB_THUMBPOSITION, 70000);
    EXPECT_EQ(points->ScrollPosition().x, 70000);
}

TEST_F(StiEditViewTest, DialogCancelKeepsOnlyWhatWasApplied)
{
    addFills(2);
    struct Case {
        bool apply;
        int steps;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        // The list's address is kept, because a commit puts another list into the document while a
        // plain cancel leaves this one.
        CDudList* stitches = doc->GetStiList();
        int before = documentUndoSteps();
        CDlgTBarView dialog(frame);
        // The callback runs while DoModal is still going on, with the window that has the Apply
        // button.
        ModalAnswer cancel(ModalAnswer::withControl(kDlgTBarViewApply), [&](HWND window) {
            CViewStiEdit* view = dialog.View();
            if (c.apply && view != nullptr && view->RowCount() > 0) {
                StiEditRow* row = view->RowAt(0);
                delete row->pending;
                row->pending = (CStitch*)row->object->Clone(nullptr);
                CPointD p = row->object->Exit().GetPoint();
                // A move of 1 mm is well above the size at which small point moves are dropped.
                row->pending->Exit().SetPoint(CPointD(p.x - 1, p.y));
                row->change = kStiChangedValues;
                ::SendMessageA(window, WM_COMMAND, kDlgTBarViewApply, 0);
            }
            ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        // The dialog answers IDCANCEL in both cases; what was applied before stays in the document
        // as one step.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Shows that the callback ran; without it the checks that follow would say nothing about
        // Apply.
        EXPECT_EQ(cancel.answered, 1);
        EXPECT_EQ(documentUndoSteps(), before + c.steps) << c.apply;
        EXPECT_EQ(doc->GetStiList() == stitches, !c.apply);
        EXPECT_EQ(doc->GetStiList()->GetCount(), 2);
    }
}
} // namespace

namespace
{
// Shows the tool-bar view dialog with five rows and the point window for a screenshot when
// STIEDIT_SHOW_SECONDS is set.
// Not a check, so disabled: run it with --gtest_also_run_disabled_tests.
TEST_F(StiEditViewTest, DISABLED_ShowForAScreenshot)
{
    const char* seconds = getenv("STIEDIT_SHOW_SECONDS");
    if (seconds == nullptr)
        GTEST_SKIP();
    // Four fills and the manual stitch make five rows, as many as have controls without scrolling.
    addFills(4);
    CStitch_Manual* manual = new CStitch_Manual(at(20, 70), at(60, 80));
    manual->SetCodes(1000, 1001);
    placeStitch(manual);
    CDlgTBarView dialog(frame);
    ModalAnswer show(ModalAnswer::withControl(kDlgTBarViewApply), [&](HWND window) {
        CViewStiEdit* view = dialog.View();
        // The thumbnail is needed for the click, and a row outside the visible ones may have no
        // controls.
        if (view != nullptr && view->RowAt(0) != nullptr && view->RowAt(0)->thumbControl != nullptr) {
            // Pressing and releasing on the thumbnail opens the point window, the way a user
            // would.
            view->RowAt(0)->thumbControl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
            view->RowAt(0)->thumbControl->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
        }
        const DWORD start = GetTickCount();
        // The difference of two unsigned tick counts stays right even when the counter wraps
        // around. Text that is not a number reads as 0 seconds and ends the loop at once.
        while (GetTickCount() - start < (DWORD)atoi(seconds) * 1000) {
            // Waits for a message but at most 50 ms, so the time is checked even when nothing
            // arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG msg;
            // The callback holds up the dialog's own loop, so messages are handled here; otherwise
            // the windows would not paint.
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
}
} // namespace

namespace
{
// Shows the entry and exit point window of a row for a screenshot when STIEDIT_SHOW_SECONDS is set.
// Not a check, so disabled: run it with --gtest_also_run_disabled_tests.
TEST_F(StiEditViewTest, DISABLED_ShowPointWindowForAScreenshot)
{
    const char* seconds = getenv("STIEDIT_SHOW_SECONDS");
    if (seconds == nullptr)
        GTEST_SKIP();
    addFills(2);
    openView();
    // openView creates the frame without WS_VISIBLE, so it has to be shown for the picture.
    host->ShowWindow(SW_SHOW);
    edit->RowAt(0)->thumbControl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    edit->RowAt(0)->thumbControl->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < (DWORD)atoi(seconds) * 1000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        // There is no dialog here whose loop could handle messages, so they are pumped until the
        // time is up; TearDown then closes the view.
        pumpMessages();
    }
}
} // namespace
