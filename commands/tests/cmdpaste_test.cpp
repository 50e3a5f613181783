// The paste placement command: each click adds one linked copy of the clipboard's objects centred
// at the click on the current layer, as one undo step; a placement leaving the design frame adds
// nothing; an empty clipboard gives a command that does nothing; the right button ends it.
#include "Zuvo/docview/zuvodoc.h"
#include "commands/cmdpaste.h"
#include "commands/tests/command_fixture.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "files/win32/clipboard.h"
#include "stitches/line.h"
#include "stitches/stitchclasses.h"

// Tests fill the clipboard through copyLinkedPair or empty it, then put a CCmd3EditPaste on the
// fixture's view and drive it by direct calls or window messages. The clipboard has to be prepared
// before the command is created, since its feedback objects are checked as soon as it is current.
// Results are read from the document's element and stitch lists, the undo result and the view's
// state.
class PastePlacement : public CommandViewTest
{
protected:
    // An outline on layer 5 and a stitch object made from it, 10 x 10 mm, centred at (5, 5).
    void copyLinkedPair()
    {
        CPly* outline = new CPly(CPointD(0, 0), CPointD(10, 0), CPointD(10, 10));
        // Layer 5 differs from the fixture document's initial current layer, 1, so a pasted copy
        // that kept its source layer would fail the layer checks.
        outline->SetLayer(5);
        stitchesRegisterClasses();
        CStitch_Line_Walk* stitch = new CStitch_Line_Walk;
        stitch->SetLayer(5);
        CDudList* sources = new CDudList;
        sources->AddTail(outline);
        // The link runs both ways: the stitch lists the outline as its source, and the outline has
        // the stitch attached. The click test checks both directions on each copy.
        stitch->SetAttachedList(sources);
        outline->AttachObject(stitch);
        stitch->Entry().SetPoint(CPointD(0, 0));
        stitch->Exit().SetPoint(CPointD(10, 10));
        ASSERT_TRUE(stitch->Generate());
        CDudList* elements = new CDudList;
        CDudList* stitches = new CDudList;
        elements->AddTail(outline);
        stitches->AddTail(stitch);
        // The pair goes only to the clipboard, not into the document, so later list counts include
        // pasted copies alone.
        ASSERT_EQ(clipCopyElements(view->m_hWnd, elements, stitches), 0);
    }
    CRectD frameBox() { return *(CRectD*)doc->GetAuxList()->GetHead(); }
    static CPointD centreOf(CElement* e) { return e->GetCenter(); }
};

TEST_F(PastePlacement, EachClickAddsOneLinkedCopyCentredThereOnTheCurrentLayer)
{
    copyLinkedPair();
    CRectD frame = frameBox();
    // Coordinates grow upward from bottom to top. A 10 mm copy centred at left + 20 spans left +
    // 15 to left + 25, and the second spans left + 35 to left + 45.
    CPointD first(frame.left + 20, frame.bottom + 20), second(frame.left + 40, frame.bottom + 30);
    ASSERT_LT(first.y, frame.top);
    CCmd3EditPaste* cmd = new CCmd3EditPaste(view);
    view->SetCurrentCmd(cmd);
    ASSERT_NE(cmd->elementFeedback, nullptr);
    EXPECT_EQ(cmd->stitchFeedback, nullptr) << "a stitch object with its outline shows through it";

    for (CPointD at : {first, second})
        EXPECT_EQ(cmd->OnLButtonDown(0, at), 1);
    CDudList* elements = doc->GetEleList();
    CDudList* stitches = doc->GetStiList();
    ASSERT_EQ(elements->GetCount(), 2);
    ASSERT_EQ(stitches->GetCount(), 2);
    int i = 0;
    for (CPointD at : {first, second}) {
        CElement* outline = (CElement*)elements->GetAt(elements->FindIndex(i));
        CElement* stitch = (CElement*)stitches->GetAt(stitches->FindIndex(i));
        // The increment belongs after both lookups, which must use the same index to compare an
        // outline with its own stitch.
        SCOPED_TRACE(i++);
        EXPECT_NEAR(centreOf(outline).x, at.x, 1e-6);
        EXPECT_NEAR(centreOf(outline).y, at.y, 1e-6);
        EXPECT_NEAR(centreOf(stitch).x, at.x, 1e-6);
        EXPECT_EQ(outline->GetLayer(), doc->GetCurrentLayer());
        EXPECT_EQ(stitch->GetLayer(), doc->GetCurrentLayer());
        ASSERT_NE(stitch->GetAttachedList(), nullptr);
        EXPECT_EQ(stitch->GetAttachedList()->GetHead(), outline) << "linked to its own pasted outline";
        ASSERT_NE(outline->GetAttachedList(), nullptr);
        EXPECT_EQ(outline->GetAttachedList()->GetHead(), stitch);
    }
    EXPECT_TRUE(((CElement*)elements->GetTail())->IsSelected()) << "the newest copy is selected";
    EXPECT_FALSE(((CElement*)elements->GetHead())->IsSelected());

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1) << "undo takes back the last copy only";
    EXPECT_EQ(doc->GetStiList()->GetCount(), 1);
}

TEST_F(PastePlacement, APlacementLeavingTheFrameAddsNothing)
{
    copyLinkedPair();
    CRectD frame = frameBox();
    CCmd3EditPaste* cmd = new CCmd3EditPaste(view);
    view->SetCurrentCmd(cmd);
    // The first copy would span left - 5 to left + 5, crossing the edge; the second starts at
    // right + 45, wholly outside.
    const CPointD outside[] = {CPointD(frame.left, frame.bottom + 20),
                               CPointD(frame.right + 50, frame.bottom + 20)};
    for (CPointD at : outside)
        EXPECT_EQ(cmd->OnLButtonDown(0, at), 0);
    CDudList* elements = doc->GetEleList();
    // A document that has received no element may have no list at all, so NULL counts as empty.
    EXPECT_TRUE(elements == NULL || elements->IsEmpty());
    EXPECT_FALSE(doc->Undo()) << "no undo step was recorded";
}

TEST_F(PastePlacement, RightButtonEndsTheCommand)
{
    copyLinkedPair();
    view->SetCurrentCmd(new CCmd3EditPaste(view));
    EXPECT_EQ(view->GetViewFlags(), 10);
    // The click goes through the view's message handling, because the view has to drop its current
    // command as well.
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100));
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(view->GetViewFlags(), 0);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
}

TEST_F(PastePlacement, WithoutTheProgramsObjectsOnTheClipboardClicksDoNothing)
{
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    // The clipboard must be closed again before the command is created, or the command could not
    // open it.
    CloseClipboard();
    CCmd3EditPaste* cmd = new CCmd3EditPaste(view);
    view->SetCurrentCmd(cmd);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    CRectD frame = frameBox();
    // This point is accepted in the click test, so the refusal here comes from the empty clipboard
    // and not from the frame.
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(frame.left + 20, frame.bottom + 20)), 0);
    EXPECT_EQ(cmd->OnMouseMove(0, CPointD(frame.left + 20, frame.bottom + 20)), 0);
}

// The view's Paste makes the placement command current once; a second Paste keeps it.
TEST_F(PastePlacement, ViewPasteInstallsTheCommandOnce)
{
    copyLinkedPair();
    view->SendMessage(WM_COMMAND, 57637, 0);
    CCmd* first = view->GetCurrentCmd();
    ASSERT_NE(first, nullptr);
    // The class check has to precede the cast below, which verifies nothing itself.
    ASSERT_TRUE(first->IsKindOf(RUNTIME_CLASS(CCmd3EditPaste)));
    EXPECT_NE(((CCmd3EditPaste*)first)->elementFeedback, nullptr) << "the clipboard was read";
    EXPECT_EQ(view->GetViewMode(), 1);
    view->SendMessage(WM_COMMAND, 57637, 0);
    EXPECT_EQ(view->GetCurrentCmd(), first);
}
