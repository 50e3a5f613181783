// The sewing-sequence view and the stitch browser over a design made in code, in the program's own
// frames: the view's copies and edits, its undo, applying to the document, and the browser as the
// main tool box opens it.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/answeringframes_fixture.h"
#include "elements/dudlist.h"
#include "platform/tests/modal_answer.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/stitchcodes.h"
#include "stitchtool/dlgstitchbrowse.h"
#include "stitchtool/dragdropview.h"

#include <functional>
#include <vector>

namespace
{
// Exercises the sequence view first by itself in a child frame and then inside the modal stitch
// browser. The view edits copies of the document's stitches and keeps its own undo counters, so
// tests compare the copies with the document before and after applying. Applying hands the copy
// lists to the document and starts the view on fresh copies. Rows must be added before the view is
// made, since it takes its copies then. In the browser tests the steps run while the dialog is
// open and end by posting OK or Cancel, which lets the launching call return.
const DWORD kTrimBit = 0x4000;
} // namespace

class SequenceView : public DesignInAnsweringFramesTest
{
protected:
    CFrameWnd* host = NULL;

    void TearDown() override
    {
        // The host is a child of the main frame, so it goes before the base class takes the frames
        // down. A frame window deletes its own object when destroyed, so there is no delete here.
        if (host != NULL && host->m_hWnd != NULL)
            host->DestroyWindow();
        DesignInAnsweringFramesTest::TearDown();
    }
    // A manual row of n needle points of the colour at (x, y) mm, added to the design.
    CStitch* addRow(double x, double y, int n, int colour, bool selected = false)
    {
        CPointD* knots = new CPointD[n];
        for (int i = 0; i < n; i++)
            knots[i] = at(x + i, y);
        CStitch* row = new CStitch_Manual_Normal(knots, n);
        // The parentheses zero the new array, so the row starts with no codes on its points.
        row->SetAttributes(new DWORD[n](), n);
        row->SetColor(colour);
        row->SetLayer(doc->GetCurrentLayer());
        row->SetSelectable(TRUE);
        row->SetSelected(selected);
        doc->AddStitchObject(row);
        return row;
    }
    // Rows of the colours given, one each.
    std::vector<CStitch*> addRows(std::initializer_list<int> colours)
    {
        std::vector<CStitch*> rows;
        int i = 0;
        // The rows lie 3 mm apart, at y = 5, 8, 11 and so on. List order is sewing order, so index
        // i in the view matches colour i of the call.
        for (int c : colours)
            rows.push_back(addRow(5, 5 + 3 * i++, 6, c));
        return rows;
    }
    // A sequence view in a frame of its own inside the main frame, as the browser makes it.
    CDragDropView* makeView(int mode)
    {
        host = new CFrameWnd;
        if (!host->Create(NULL, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 720, 480), frame))
            return NULL;
        CRect client;
        host->GetClientRect(&client);
        CDragDropView* v = new CDragDropView(mode);
        if (!v->Create(NULL, "sequence", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client, host, 1))
            return NULL;
        // The view is created by hand rather than through a document template, so nothing else
        // makes this first update call.
        v->OnInitialUpdate();
        return v;
    }
    CStitch* copyAt(CDragDropView* v, int i) { return (CStitch*)v->m_pStitchCopy->GetAtIndex(i); }
    std::vector<int> copyColours(CDragDropView* v)
    {
        std::vector<int> out;
        // Deleting all objects leaves the view with a null list, which reads as no colours.
        for (int i = 0; v->m_pStitchCopy != NULL && i < v->m_pStitchCopy->GetCount(); i++)
            out.push_back((int)copyAt(v, i)->GetColor());
        return out;
    }
    // The client point of a cell's middle.
    static LPARAM cellPoint(int cell)
    {
        int x = 0, y = 0;
        seqCellOrigin(cell, &x, &y);
        // Offset 64 lies well inside a cell, whose columns are 137 apart.
        return MAKELPARAM(x + 64, y + 64);
    }
    void clickCell(CDragDropView* v, int cell, WPARAM keys = 0)
    {
        // The messages carry client coordinates and the modifier keys, so MK_SHIFT can be passed
        // without touching the real keyboard.
        v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, cellPoint(cell));
        v->SendMessage(WM_LBUTTONUP, keys, cellPoint(cell));
    }
    void dragCell(CDragDropView* v, int from, int to)
    {
        v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, cellPoint(from));
        LPARAM start = cellPoint(from);
        // Two short moves of 5 and 6 pixels come before the jump, so the view sees a drag begin
        // near the pressed cell before the pointer reaches the target.
        v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(LOWORD(start) + 5, HIWORD(start)));
        v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(LOWORD(start) + 6, HIWORD(start)));
        v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, cellPoint(to));
        v->SendMessage(WM_LBUTTONUP, 0, cellPoint(to));
    }
};

TEST_F(SequenceView, WorksOnCopiesAndHandsThemOverOnlyWhenApplied)
{
    std::vector<CStitch*> rows = addRows({1, 1, 2, 3, 3});
    CDragDropView* v = makeView(kSeqModeBlocks);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_nItemCount, 5);
    EXPECT_EQ(v->m_nCellCount, 3) << "three colour blocks";
    EXPECT_NE(copyAt(v, 0), rows[0]) << "the view holds copies";
    // The call returns the mode it replaces, and the cells are recounted from three blocks to five
    // single objects.
    EXPECT_EQ(v->SetDisplayMode(kSeqModeAll), kSeqModeBlocks);
    EXPECT_EQ(v->m_nCellCount, 5);

    // A click in the margin right of the fifth column hits nothing; the fifth cell is hit.
    EXPECT_EQ(v->HitTestCell(CPoint(6 + 4 * 137 + 130, 20)), -1);
    // The fifth column starts at 6 + 4 * 137 = 554, so x = 564 is inside it and x = 684 is already
    // past its cell.
    EXPECT_EQ(v->HitTestCell(CPoint(6 + 4 * 137 + 10, 20)), 4);

    // Colour 40 becomes 31, on the copy only.
    clickCell(v, 1);
    EXPECT_TRUE(copyAt(v, 1)->IsSelected());
    v->SendMessage(WM_COMMAND, MAKEWPARAM(kSeqCmdColorBase + 31, 0), 0); // the colour menu's last colour
    // The menu command has already set 31, so this call leaves the colours as they are but still
    // counts as the second undo step.
    v->ChangeColor(40);
    EXPECT_EQ(copyColours(v), (std::vector<int>{1, 31, 2, 3, 3}));
    EXPECT_EQ(rows[1]->GetColor(), 1u) << "the document is untouched";
    EXPECT_EQ(v->m_nUndoCount, 2);

    // Applying hands the copies over as one document undo step; the view goes on with fresh copies.
    UndoRing* ring = doc->GetUndoRing();
    // Edits in the view are recorded in the view alone, so the document has nothing to undo until
    // they are applied.
    EXPECT_FALSE(undoCanUndo(ring, NULL));
    v->ApplyOrDiscardChanges(true);
    EXPECT_TRUE(undoCanUndo(ring, NULL));
    ASSERT_NE(doc->GetStiList(), nullptr);
    EXPECT_EQ(((CStitch*)doc->GetStiList()->GetAtIndex(1))->GetColor(), 31u);
    ASSERT_NE(v->m_pStitchCopy, nullptr) << "fresh copies after storing";
    // The document now holds the list that was handed over. If the view kept the same one, later
    // edits would change the document directly.
    EXPECT_NE(v->m_pStitchCopy, doc->GetStiList());
    // The view's history belongs to the old copies and starts again from zero.
    EXPECT_EQ(v->m_nUndoCount, 0);
    doc->Undo();
    EXPECT_EQ(((CStitch*)doc->GetStiList()->GetAtIndex(1))->GetColor(), 1u);

    // Without an element copy nothing is handed over, and the document keeps its objects.
    CDudList* stitches = doc->GetStiList();
    // With both lists taken away the store must fail before it touches the document, or the design
    // would be lost.
    v->SetLists(NULL, NULL);
    EXPECT_FALSE(v->StoreInDocument());
    EXPECT_EQ(doc->GetStiList(), stitches);
    EXPECT_EQ(stitchCount(), 5);
}

TEST_F(SequenceView, DragMovesTheSelectionBeforeTheTarget)
{
    addRows({1, 2, 3, 4, 5});
    CDragDropView* v = makeView(kSeqModeAll);
    ASSERT_NE(v, nullptr);
    // The target index counts cells before the move: colour 1 goes in front of colour 4, which was
    // cell 3, and so ends at index 2.
    dragCell(v, 0, 3);
    EXPECT_EQ(copyColours(v), (std::vector<int>{2, 3, 1, 4, 5}));
    EXPECT_EQ(v->m_nUndoCount, 1);
    EXPECT_EQ(v->m_nDragState, 0);
    v->Undo();
    EXPECT_EQ(copyColours(v), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(v->m_nUndoCount, 0);
    EXPECT_EQ(v->m_nRedoCount, 1);
    v->Redo();
    EXPECT_EQ(copyColours(v), (std::vector<int>{2, 3, 1, 4, 5}));

    // An edit that changes nothing still records a step.
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 5));
    v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(700, 5));
    // The press at x = 700 lies right of the fifth column and hits no cell. Redo had brought the
    // count back to 1, so this call makes it 2.
    v->ChangeColor(0);
    EXPECT_EQ(v->m_nUndoCount, 2);
}

TEST_F(SequenceView, BlocksMergeWhenTheirSeparatorMovesAway)
{
    addRows({1, 2, 1, 3});
    CDragDropView* v = makeView(kSeqModeBlocks);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->m_nCellCount, 4);
    // Colour 2 moves in front of colour 3, which leaves the two rows of colour 1 side by side.
    // Blocks are runs of equal colour, so the cells must be rebuilt after the move.
    dragCell(v, 1, 3);
    EXPECT_EQ(copyColours(v), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(v->m_nCellCount, 3) << "the two blocks of colour 1 became one";
    // The merge belongs to the move and adds no step of its own.
    EXPECT_EQ(v->m_nUndoCount, 1);
}

TEST_F(SequenceView, UndoBeyondTheRingChangesNoCounter)
{
    addRows({1, 2});
    CDragDropView* v = makeView(kSeqModeAll);
    ASSERT_NE(v, nullptr);
    clickCell(v, 0);
    // Colours 5 and 4 alternate, starting with 5, so each edit really changes the row.
    for (int i = 0; i < 21; i++)
        v->ChangeColor(i % 2 ? 4 : 5);
    EXPECT_EQ(v->m_nUndoCount, 21);
    for (int i = 0; i < 21; i++)
        v->Undo();
    // Twenty undos succeed and the 21st finds no stored state. It must leave both counters alone,
    // giving 21 - 20 = 1 and 20 redos; a count of 0 would claim that the copies match the document
    // again.
    EXPECT_EQ(v->m_nUndoCount, 1) << "the first edit's step left the ring: the copies still differ";
    EXPECT_EQ(v->m_nRedoCount, 20);
}

TEST_F(SequenceView, EndTrimsAndObjectsWithoutPoints)
{
    addRows({1});
    CDragDropView* v = makeView(kSeqModeAll);
    ASSERT_NE(v, nullptr);
    CStitch* row = copyAt(v, 0);
    ASSERT_EQ(row->GetKnotCount(), 6);
    const struct {
        int endMode;
        bool trimmedBefore;
        int knotsAfter;
        bool trimmedAfter;
    } cases[] = {{0, false, 7, true}, {0, true, 6, false}, {1, false, 7, true}, {1, true, 6, false}};
    // The order of the cases matters, as each starts from the row the one before left: 6, 7, 6, 7
    // and again 6 points.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endMode);
        row->SetEndMode(c.endMode);
        ASSERT_EQ(row->EndsWithTrim() != FALSE, c.trimmedBefore);
        EXPECT_TRUE(ToggleStitchEndTrim(row));
        EXPECT_EQ(row->GetKnotCount(), c.knotsAfter);
        EXPECT_EQ(row->EndsWithTrim() != FALSE, c.trimmedAfter);
        // The kind bit must follow the trim both ways, as it is stored apart from the points.
        EXPECT_EQ((row->GetKind() & kTrimBit) != 0, c.trimmedAfter);
    }
    CStitch empty;
    EXPECT_FALSE(ToggleStitchEndTrim(&empty)) << "an object without points stays";
    EXPECT_EQ(empty.GetKnotCount(), 0);
    EXPECT_FALSE(ToggleStitchEndTrim(NULL));
}

TEST_F(SequenceView, SelectedModeKeepsItsSetUntilRefreshed)
{
    std::vector<CStitch*> rows = addRows({1, 2, 3});
    // Selected before the view is made, so that the copy carries the selection and the mode starts
    // with one cell.
    rows[1]->SetSelected(TRUE);
    CDragDropView* v = makeView(kSeqModeSelected);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_nCellCount, 1);
    copyAt(v, 2)->SetSelected(TRUE);
    // Setting the mode it is already in does not gather the selection again, so the second
    // selected copy stays out until F5.
    v->SetDisplayMode(kSeqModeSelected);
    EXPECT_EQ(v->m_nCellCount, 1) << "the set captured at entry";
    v->SendMessage(WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(v->m_nCellCount, 2);
}

TEST_F(SequenceView, DeletingEverythingAndApplyingLeavesNoStitchList)
{
    addRows({1, 2});
    CDragDropView* v = makeView(kSeqModeAll);
    ASSERT_NE(v, nullptr);
    clickCell(v, 0);
    // Shift extends the selection; a plain click would leave only the second cell selected.
    clickCell(v, 1, MK_SHIFT);
    v->DeleteSelected();
    // An emptied list becomes a null pointer rather than a list of length 0, and applying passes
    // that on to the document.
    EXPECT_EQ(v->m_pStitchCopy, nullptr);
    EXPECT_EQ(v->m_nItemCount, 0);
    EXPECT_EQ(v->m_nUndoCount, 1);
    v->ApplyChanges();
    EXPECT_EQ(doc->GetStiList(), nullptr);
}

// The stitch browser as the main tool box opens it.
class StitchBrowser : public SequenceView
{
protected:
    // Opens the browser through ID_TOOL_STITCH_BROWSER and runs the steps inside it; whether it opened.
    bool browse(std::function<void(HWND, CDragDropView*)> steps)
    {
        // The handler is set up before the launch, because the browser is modal and the steps can
        // run only while it is open.
        ModalAnswer answer(ModalAnswer::withCaption("Stitch Browser"), [&](HWND d) {
            HWND frameWnd = FindWindowExA(d, NULL, NULL, "Stitch browse dialog's frame");
            HWND viewWnd = frameWnd != NULL
                               ? FindWindowExA(frameWnd, NULL, NULL, "Stitch browse dialog's list view")
                               : NULL;
            // The lookup gives NULL when either window was not found or is not of this class, so
            // steps that use the view check it first.
            CDragDropView* v = DYNAMIC_DOWNCAST(CDragDropView, CWnd::FromHandlePermanent(viewWnd));
            steps(d, v);
        });
        // This call returns only after the dialog has closed. Steps that never post OK or Cancel
        // would keep the test waiting.
        frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndMainToolBox, ID_TOOL_STITCH_BROWSER);
        return answer.answered == 1;
    }
};

TEST_F(StitchBrowser, OkAfterAnEditChangesTheDesignInOneUndoStep)
{
    addRows({1, 2, 3});
    answering->answers = {IDYES};
    bool ran = browse([&](HWND d, CDragDropView* v) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(SendDlgItemMessageA(d, kStitchBrowseModeBox, CB_GETCOUNT, 0, 0), 7);
        v->ChangeColor(7); // nothing selected
        clickCell(v, 0);   // block 0
        v->ChangeColor(7);
        // Posted rather than sent, so the steps finish before the dialog starts to close.
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(ran);
    ASSERT_EQ(answering->boxes.size(), 1u) << "edits: the question";
    EXPECT_EQ(((CStitch*)doc->GetStiList()->GetAtIndex(0))->GetColor(), 7u);
    doc->Undo();
    EXPECT_EQ(((CStitch*)doc->GetStiList()->GetAtIndex(0))->GetColor(), 1u);
    // Two colour changes were made in the view, yet a single undo empties the document's ring.
    EXPECT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL)) << "one step";
}

TEST_F(StitchBrowser, NoLeavesTheDesignAndOkWithoutEditsHandsTheCopiesOver)
{
    std::vector<CStitch*> rows = addRows({1, 2});
    answering->answers = {IDNO};
    ASSERT_TRUE(browse([&](HWND d, CDragDropView* v) {
        ASSERT_NE(v, nullptr);
        clickCell(v, 0);
        v->ChangeColor(9);
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    }));
    // The same pointer proves that the object was never replaced, not merely that it looks alike.
    EXPECT_EQ(doc->GetStiList()->GetAtIndex(0), rows[0]) << "No: the document as it was";
    EXPECT_EQ(rows[0]->GetColor(), 1u);

    answering->boxes.clear();
    ASSERT_TRUE(browse([&](HWND d, CDragDropView*) { PostMessageA(d, WM_COMMAND, IDOK, 0); }));
    EXPECT_TRUE(answering->boxes.empty()) << "no edits, no question";
    EXPECT_EQ(stitchCount(), 2);
    // Without edits the contents are equal, so only the changed address shows that the copies
    // arrived.
    EXPECT_NE(doc->GetStiList()->GetAtIndex(0), rows[0]) << "the copies were handed over";
    EXPECT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL)) << "without edits no undo step";
}

TEST_F(StitchBrowser, KeysGoToTheViewButNotFromTheModeBox)
{
    // Three lines of ten short rows give 30 cells in the mode for all objects, enough for the view
    // to scroll.
    for (int i = 0; i < 30; i++)
        addRow(2 + (i % 10) * 4, 2 + (i / 10) * 4, 4, i);
    ASSERT_TRUE(browse([&](HWND d, CDragDropView* v) {
        ASSERT_NE(v, nullptr);
        CDlgStitchBrowse* browser = dynamic_cast<CDlgStitchBrowse*>(CWnd::FromHandlePermanent(d));
        ASSERT_NE(browser, nullptr);
        // The dialog's message loop hands every message to the dialog first.
        auto key = [&](HWND target, WPARAM code) {
            MSG msg = {target, WM_KEYDOWN, code, 0, 0, {0, 0}};
            // Sending the key straight to a window would skip this step, where the browser decides
            // whether the view gets it. The target window in the message stands for the focused
            // control.
            browser->PreTranslateMessage(&msg);
        };
        v->SetDisplayMode(kSeqModeAll);
        key(GetDlgItem(d, kStitchBrowseModeBox), VK_NEXT);
        EXPECT_EQ(v->GetScrollPosition().y, 0) << "Page Down in the mode box stays there";
        key(v->m_hWnd, VK_NEXT);
        EXPECT_GT(v->GetScrollPosition().y, 0);
        // Home also brings cell 0 back into sight for the click that follows.
        key(v->m_hWnd, VK_HOME);
        EXPECT_EQ(v->GetScrollPosition().y, 0);
        // Delete deletes the view's selection.
        clickCell(v, 0);
        key(v->m_hWnd, VK_DELETE);
        EXPECT_EQ(v->m_nItemCount, 29);
        // The deletion is an edit, so OK will ask; the answer must be in place before the posted
        // message is handled.
        answering->answers = {IDNO};
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    }));
    // The view was down to 29 objects, but No drops its copies and the document keeps all 30.
    EXPECT_EQ(stitchCount(), 30);
}
