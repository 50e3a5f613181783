// The lettering tool in the program's frames: picked from the tool box it shows the typing bar and
// a placeholder box, which a click and the typing bar move and size; the first character starts
// the typing command of the font option bar's kind; Escape gives the stitch bar back.
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/dudlist.h"
#include "interfacetool/optbar.h"
#include "interfacetool/tbids.h"
#include "lettering/tbfontvalues.h"
#include "letteringtool/typingcmd.h"
#include "letteringtool/typingtool.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"

class TypingTool : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        view->GetDesignSize(&width, &height);
    }
    // The lettering tool picked on tool box A, as a click on its button sends it.
    CCmd3Typing* pickTool()
    {
        frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndToolBoxA, ID_TOOL_LETTERING);
        return DYNAMIC_DOWNCAST(CCmd3Typing, view->GetCurrentCmd());
    }
    COptBarFont* fontBar() { return DYNAMIC_DOWNCAST(COptBarFont, frame->m_pOptionBar); }
    CStitch* placeholderOnScreen()
    {
        CDudList* list = view->GetFeedbackList();
        return list != NULL && !list->IsEmpty() ? dynamic_cast<CStitch*>(list->GetTail()) : NULL;
    }
    CWnd* typingBarEdit(int id) { return frame->GetStitchToolBar()->GetDlgItem(id); }

    double width = 0, height = 0;
};

TEST_F(TypingTool, ShowsTheTypingBarAndAThinBoxBelowTheTopOfTheDesign)
{
    CCmd3Typing* tool = pickTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(fontBar(), nullptr);
    EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), ID_STITCH_GROUP_LETTERING);
    EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), ID_STITCH_LETTERING_SHAPE);
    CStitch* box = placeholderOnScreen();
    ASSERT_EQ(box, tool->placeholder);
    CTBValues_FontShape* values = (CTBValues_FontShape*)frame->GetStitchToolBar()->GetValues();
    CRectD r = *box->ComputeBoundingBox();
    EXPECT_NEAR(r.left, 0, 1e-9);
    EXPECT_NEAR(r.Height(), values->Height, 1e-9);
    EXPECT_NEAR(r.Width(), values->WidthPercent / 100.0, 1e-9);
    EXPECT_NEAR(r.top, height - values->LineSpacing, 1e-9);
    EXPECT_EQ(box->GetEndMode(), 0);
}

TEST_F(TypingTool, AClickPlacesTheBoxAndKeepsItInsideTheDesign)
{
    CCmd3Typing* tool = pickTool();
    ASSERT_NE(tool, nullptr);
    struct Case {
        const char* name;
        CPointD click;
        CPointD firstKnot; // negative: the design width or height minus its magnitude
    } cases[] = {
        {"inside", {20, 30}, {20, 30}},
        {"near the right edge: moved left to the design width", {width - 0.1, 30}, {-1, 30}},
        {"below the bottom: moved up", {20, -3}, {20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view->GetCurrentCmd()->OnLButtonDown(0, c.click), 1);
        CRectD r = *tool->placeholder->ComputeBoundingBox();
        CPointD first = tool->placeholder->GetKnotArray()[0];
        double x = c.firstKnot.x < 0 ? width - r.Width() : c.firstKnot.x;
        EXPECT_NEAR(first.x, x, 1e-9);
        EXPECT_NEAR(first.y, c.firstKnot.y, 1e-9);
        EXPECT_LE(r.right, width + 1e-9);
    }
}

TEST_F(TypingTool, TheTypingBarsEditsReachTheToolAndANewHeightKeepsTheTop)
{
    CCmd3Typing* tool = pickTool();
    ASSERT_NE(tool, nullptr);
    tool->OnLButtonDown(0, CPointD(20, 50));
    double top = tool->placeholder->ComputeBoundingBox()->top;
    // The user types a new height and moves on to the next edit: its focus tells the tool (1264).
    typingBarEdit(IDC_LETTERING_SIZE)->SetWindowText("20.00");
    typingBarEdit(IDC_LETTERING_WIDTH_RATIO)->SetWindowText("300");
    typingBarEdit(IDC_LETTERING_WIDTH_RATIO)->SetFocus();
    CRectD r = *tool->placeholder->ComputeBoundingBox();
    EXPECT_NEAR(r.top, top, 1e-9);
    EXPECT_NEAR(r.Height(), 20, 1e-9);
    EXPECT_NEAR(r.Width(), 3, 1e-9);
    EXPECT_NEAR(r.left, 20, 1e-9);
}

TEST_F(TypingTool, TheFirstCharacterStartsTypingOfTheFontBarsKind)
{
    struct Case {
        int kind;
        bool trueType;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(pickTool(), nullptr);
        fontBar()->m_nFontKind = c.kind;
        fontBar()->ExchangeData(FALSE);
        view->SendMessage(WM_CHAR, 'A', 1);
        CCmd* typing = view->GetCurrentCmd();
        ASSERT_NE(typing, nullptr);
        EXPECT_TRUE(
            typing->IsKindOf(c.trueType ? RUNTIME_CLASS(CCmd3TTFTyping) : RUNTIME_CLASS(CCmd3DudTyping)));
        // The bars take no input while typing.
        EXPECT_FALSE(fontBar()->IsWindowEnabled());
        EXPECT_EQ(((CTBValues_FontShape_Typing*)frame->GetStitchToolBar()->GetValues())->ControlsEnabled, 0);
        view->DeleteCommands(7);
    }
}

TEST_F(TypingTool, EscapeBeforeTypingGivesBackTheStitchBarAndRemovesTheBox)
{
    // Another stitch type than the one the program starts with.
    showStitchType(CTBStitch::GroupIdAt(1), CTBStitch::TypeIdAt(1, 1));
    int group = frame->GetStitchToolBar()->GetGroupId(), type = frame->GetStitchToolBar()->GetTypeId();
    ASSERT_NE(pickTool(), nullptr);
    ASSERT_EQ(frame->GetStitchToolBar()->GetGroupId(), ID_STITCH_GROUP_LETTERING);
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(view->GetCurrentCmd() == NULL || !view->GetCurrentCmd()->IsKindOf(RUNTIME_CLASS(CCmd3Typing)),
              true);
    EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), group);
    EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), type);
    EXPECT_TRUE(view->GetFeedbackList() == NULL || view->GetFeedbackList()->IsEmpty());
}

TEST_F(TypingTool, WithoutTheFontBarATypedCharacterStartsNothingAndTheBoxGoesWithTheTool)
{
    // Another tool's option bar: the tool keeps the stitch bar and cannot start typing.
    ASSERT_TRUE(frame->ShowOptionBar(ID_TOOL_SELECT));
    CCmd3Typing* tool = new CCmd3Typing(view);
    view->SetCurrentCmd(tool);
    ASSERT_EQ(placeholderOnScreen(), tool->placeholder);
    view->SendMessage(WM_CHAR, 'A', 1);
    ASSERT_EQ(view->GetCurrentCmd(), tool);
    EXPECT_EQ(tool->placeholder->GetEndMode(), 'A');
    view->DeleteCommands(7);
    EXPECT_TRUE(view->GetFeedbackList() == NULL || view->GetFeedbackList()->IsEmpty());
}
