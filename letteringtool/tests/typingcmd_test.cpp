// Typing a lettering through the design view, in the program's frames: the placeholder the
// lettering tool leaves is taken over, characters, blanks, Backspace and Enter build rows and
// paragraphs with their position bits, and the finish hands one lettering to the document with
// one undo step, or refuses one larger than the design. Embroidery fonts are the test fonts
// written into a Font folder of the test's own; TrueType "Arial" is whatever face Wine gives for it.
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "artwork/win32/fontstate.h"
#include "interfacetool/fontlibops.h"
#include "interfacetool/optbar.h"
#include "interfacetool/tbchange.h"
#include "lettering/characters.h"
#include "lettering/fontlib.h"
#include "lettering/fontlist.h"
#include "lettering/letteringclasses.h"
#include "lettering/rows.h"
#include "letteringtool/tests/fontfolder_fixture.h"
#include "letteringtool/typingcmd.h"
#include "library/tests/testfonts.h"
#include "stitches/stitch.h"
#include "stitches/strike.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
UINT answerFinish(CMenu* menu, UINT, int, int, CWnd*)
{
    static std::vector<std::string> texts;
    texts.clear();
    for (UINT i = 0; i < menu->GetMenuItemCount(); i++) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        texts.push_back((LPCSTR)text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{stringOf(16260), stringOf(16037)}));
    return 2316;
}

double glyphWidth(CEleChar* c)
{
    return c->GetStdChar()->GetBoundingBox()->Width();
}

CEleChar* charAt(CEleCharGrp* lettering, int i)
{
    return (CEleChar*)lettering->GetMemberList()->GetAtIndex(i);
}

std::vector<bool> bits(CEleCharGrp* lettering)
{
    std::vector<bool> b;
    for (int p = 0; p < lettering->GetCharPosCount(); p++)
        b.push_back(lettering->IsCharBitSet(p));
    return b;
}
} // namespace

class TypingThroughTheView : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        letteringRegisterClasses();
        beeps.clear();
        listenToBeeps(recordBeep);
        openTestFontFolder("typingcmd_test", true);
        if (HasFatalFailure())
            return;
        CTBStitch* bar = frame->GetStitchToolBar();
        ASSERT_NE(bar, nullptr);
        savedGroup = bar->GetGroupId();
        savedType = bar->GetTypeId();
    }
    void TearDown() override
    {
        DesignInFramesTest::TearDown();
        closeTestFontFolder();
    }

    // The bars as the lettering tool leaves them (the font bar of the kind and face, the typing
    // bar with the values), its placeholder with the first character at the point, and the typing
    // command of the kind made by the view's lettering tool bar.
    CCmd3LetterTyping* startTyping(int kind, const char* face, CPointD at, char first, double height = 7.0,
                                   double charSpacing = 1.0, double lineSpacing = 2.0)
    {
        frame->m_nLetteringKind = kind;
        frame->m_strLetteringFont = face;
        EXPECT_TRUE(frame->ShowOptionBar(ID_TOOL_LETTERING));
        COptBarFont* fonts = DYNAMIC_DOWNCAST(COptBarFont, frame->m_pOptionBar);
        EXPECT_NE(fonts, nullptr);
        if (fonts != NULL && kind <= 1 && fonts->m_trueTypeCombo.FindStringExact(-1, face) < 0) {
            // A face the system lists under that name (Wine substitutes one for "Arial").
            fonts->m_trueTypeCombo.AddString(face);
            fonts->Refresh();
        }
        EXPECT_TRUE(frame->ShowLetteringBar());
        CTBStitch_FontShape* bar = dynamic_cast<CTBStitch_FontShape*>(frame->GetStitchToolBar());
        EXPECT_NE(bar, nullptr);
        if (bar == NULL)
            return NULL;
        bar->Values.Height = height;
        bar->Values.WidthPercent = 100;
        bar->Values.CharSpacing = charSpacing;
        bar->Values.LineSpacing = lineSpacing;
        bar->ShowValues(false);
        CStitch* placeholder = new CStitch;
        CPointD* corners = new CPointD[5]{at, CPointD(at.x + 1, at.y), CPointD(at.x + 1, at.y + height),
                                          CPointD(at.x, at.y + height), at};
        placeholder->SetKnots(5, corners);
        placeholder->SetCodes(savedGroup, savedType);
        placeholder->SetEndMode(first);
        view->AddFeedbackElement(placeholder);
        view->OnTB_Char(kind >= 2 ? ID_TOOL_EMBROIDERY_LETTERING : ID_TOOL_TRUETYPE_LETTERING);
        return DYNAMIC_DOWNCAST(CCmd3LetterTyping, view->GetCurrentCmd());
    }
    void type(const char* text)
    {
        for (const char* c = text; *c != 0; c++)
            view->SendMessage(WM_CHAR, (BYTE)*c, 1);
    }
    void key(UINT k) { view->SendMessage(WM_KEYDOWN, k, 1); }
    int elementCount() { return doc->GetEleList() != NULL ? doc->GetEleList()->GetCount() : 0; }
    CEleCharGrp* lastLettering()
    {
        return elementCount() > 0 ? DYNAMIC_DOWNCAST(CEleCharGrp, doc->GetEleList()->GetTail()) : NULL;
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
    // The current command when it is a typing command (Escape leaves the selection tool).
    CCmd3LetterTyping* typing() { return DYNAMIC_DOWNCAST(CCmd3LetterTyping, view->GetCurrentCmd()); }

    int savedGroup = 0;
    int savedType = 0;
};

TEST_F(TypingThroughTheView, ALetterABlankAndALetterMakeOneRow)
{
    CPointD start = at(10, 50);
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", start, 'A');
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->GetCursorBox(), nullptr);
    // The placeholder went; the cursor box and the paragraph are the feedback now.
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 2);
    type(" B");
    CEleRow* row = cmd->GetRow();
    ASSERT_EQ(row->GetMemberList()->GetCount(), 2);
    EXPECT_EQ(bits(row), (std::vector<bool>{true, false, true}));
    CEleChar* a = charAt(row, 0);
    CEleChar* b = charAt(row, 1);
    double wa = glyphWidth(a), wb = glyphWidth(b);
    // Outline font "A" is 400 of its 700 cap units wide: 4 mm at a letter height of 7 mm.
    EXPECT_NEAR(wa, 4.0, 1e-4);
    EXPECT_NEAR(a->GetStdChar()->m_position.x, start.x + (wa + 1.0) / 2, 1e-9);
    // The blank width of the font at this size: half the width of "a" (300 units).
    double blank = 0.5 * 300 * 7.0 / 700;
    double kerning = b->GetStdChar()->m_dKerning;
    EXPECT_NEAR(cmd->GetPen().x, start.x + wa + wb + 3 * 1.0 + blank - kerning, 1e-6);
    EXPECT_NEAR(cmd->GetCursorBox()->left, cmd->GetPen().x, 1e-9);
    EXPECT_NEAR(cmd->GetCursorBox()->bottom, start.y, 1e-9);

    // Finishing by a click hands over one row, selected, in the current colour and layer.
    view->SetCurrentColorIndex(5);
    view->GetCurrentCmd()->OnLButtonDown(0, at(50, 50));
    EXPECT_EQ(typing(), nullptr);
    ASSERT_EQ(elementCount(), 1);
    CEleRow* added = DYNAMIC_DOWNCAST(CEleRow, lastLettering());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(bits(added), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(added->IsSelected());
    EXPECT_EQ(added->GetColor(), 5u);
    EXPECT_EQ(added->GetLayer(), doc->GetCurrentLayer());
    EXPECT_EQ(added->GetKind() & 0x60, 0x20);
    EXPECT_TRUE(added->GetFlags() & 0x100);
    EXPECT_EQ(added->m_strFontName, "Outline");
    EXPECT_EQ(added->m_bIsTrueType, 0);
    EXPECT_DOUBLE_EQ(added->m_dHeight, 7.0);
    EXPECT_NE(added->GetEnvelope(), nullptr);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
}

TEST_F(TypingThroughTheView, BackspaceTakesBackBlanksAndCharacters)
{
    CPointD start = at(10, 50);
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", start, 'A');
    ASSERT_NE(cmd, nullptr);
    // The font's blank width (half the width of its "a") is kept in single precision.
    double blank = 0.5 * 300 * 7.0 / 700;
    double afterA = cmd->GetPen().x;
    type("  ");
    EXPECT_NEAR(cmd->GetPen().x, afterA + 2 * (blank + 1.0), 1e-5);
    // Over a blank: back by the blank width and the letter spacing only.
    type("\b");
    EXPECT_NEAR(cmd->GetPen().x, afterA + blank + 1.0, 1e-5);
    EXPECT_EQ(bits(cmd->GetRow()), (std::vector<bool>{true, false}));
    type("B");
    double beforeB = afterA + blank + 1.0;
    // Over a character: back by its width and the letter spacing, forward by its kerning.
    type("\b");
    EXPECT_NEAR(cmd->GetPen().x, beforeB, 1e-5);
    EXPECT_EQ(cmd->GetRow()->GetMemberList()->GetCount(), 1);
    type("\b\b");
    EXPECT_NEAR(cmd->GetPen().x, start.x, 1e-5);
    EXPECT_EQ(cmd->GetRow()->GetCharPosCount(), 0);
    // On an empty row the pen stays at the row's start.
    type("\b");
    EXPECT_NEAR(cmd->GetPen().x, start.x, 1e-5);
    EXPECT_TRUE(beeps.empty());
}

TEST_F(TypingThroughTheView, TwoRowsAndAnEmptyLineMakeAParagraph)
{
    CPointD start = at(10, 60);
    CCmd3LetterTyping* cmd = startTyping(3, "Stroke", start, 'H');
    ASSERT_NE(cmd, nullptr);
    // Enter on the first, empty row would only move down; here the row has a character.
    key(VK_RETURN);
    double pitch = start.y - cmd->GetPen().y;
    // Line height of the stroke fonts: cap line to descender, 0.9 of the cell at 7 / 700 mm a unit.
    EXPECT_NEAR(pitch, 0.9 * 1000 * 7.0 / 700 + 2.0, 1e-4);
    EXPECT_NEAR(cmd->GetPen().x, start.x, 1e-9);
    key(VK_RETURN);
    type("Ha");
    view->SendMessage(WM_COMMAND, ID_FINISH_LETTERING);
    ASSERT_EQ(elementCount(), 1);
    CEleParaGraph* para = DYNAMIC_DOWNCAST(CEleParaGraph, lastLettering());
    ASSERT_NE(para, nullptr);
    EXPECT_EQ(bits(para), (std::vector<bool>{true, false, true}));
    ASSERT_EQ(para->GetMemberList()->GetCount(), 2);
    EXPECT_EQ(para->GetKind() & 0x60, 0x40);
    CEleRow* second = DYNAMIC_DOWNCAST(CEleRow, para->GetMemberList()->GetTail());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetMemberList()->GetCount(), 2);
    EXPECT_NEAR(charAt(second, 0)->GetStdChar()->m_position.y, start.y - 2 * pitch, 1e-9);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(TypingThroughTheView, EnterOnTheEmptyFirstRowMovesDownWithoutALine)
{
    CPointD start = at(10, 60);
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", start, ' ');
    ASSERT_NE(cmd, nullptr);
    type("\b");
    key(VK_RETURN);
    EXPECT_EQ(cmd->GetParagraph()->GetCharPosCount(), 0);
    EXPECT_LT(cmd->GetPen().y, start.y);
    type("A");
    key(VK_RETURN);
    EXPECT_EQ(bits(cmd->GetParagraph()), (std::vector<bool>{true}));
    key(VK_ESCAPE);
    // A single row goes to the document as a row.
    EXPECT_NE(DYNAMIC_DOWNCAST(CEleRow, lastLettering()), nullptr);
}

TEST_F(TypingThroughTheView, ALetteringOutsideTheFrameIsMovedIn)
{
    // Letter spacing 0: the letter's box starts at the pen, 3 mm left of the frame. TrueType
    // strokes are made after the move.
    const struct {
        int kind;
        const char* face;
        double tolerance;
    } cases[] = {{2, "Outline", 1e-6}, {0, "Arial", 1e-6}, {1, "Arial", 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CCmd3LetterTyping* cmd = startTyping(c.kind, c.face, at(-3, 40), 'H', 7.0, 0.0);
        ASSERT_NE(cmd, nullptr);
        double bottom = cmd->GetRow()->ComputeBoundingBox()->bottom;
        view->SendMessage(WM_COMMAND, ID_FINISH_LETTERING);
        CEleCharGrp* added = lastLettering();
        ASSERT_NE(added, nullptr);
        CRectD* box = added->ComputeBoundingBox();
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->left, frameBox().left, c.tolerance);
        EXPECT_NEAR(box->bottom, bottom, c.tolerance);
    }
}

TEST_F(TypingThroughTheView, ALetteringLargerThanTheDesignIsRefused)
{
    // 120 mm letters in a 100 mm design.
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", at(10, 0), 'A', 120.0);
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->GetRow()->GetMemberList()->GetCount(), 1);
    key(VK_RETURN);
    view->SendMessage(WM_COMMAND, ID_FINISH_LETTERING);
    EXPECT_EQ(typing(), nullptr);
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_EQ(status(), stringOf(16691));
    ASSERT_FALSE(beeps.empty());
    EXPECT_EQ(beeps.back(), 0xFFFFFFFFu);
}

// Each character typed, in an embroidery font and in TrueType, is entered at the start of its
// first piece and left at the end of its last, where it stands: a lettering stitched straight
// after typing starts each character there and not from where the glyph was made.
TEST_F(TypingThroughTheView, TypedCharactersAreEnteredAndLeftWhereTheyStand)
{
    const struct {
        int kind;
        const char* face;
    } fonts[] = {{2, "Outline"}, {3, "Stroke"}, {0, "Arial"}};
    for (auto f : fonts) {
        SCOPED_TRACE(f.face);
        CCmd3LetterTyping* cmd = startTyping(f.kind, f.face, at(40, 50), 'H');
        ASSERT_NE(cmd, nullptr);
        type("aH");
        key(VK_ESCAPE);
        CEleCharGrp* added = lastLettering();
        ASSERT_NE(added, nullptr);
        ASSERT_EQ(added->GetMemberList()->GetCount(), 3);
        for (int i = 0; i < 3; i++) {
            CEleChar* c = charAt(added, i);
            CPointD first = ((CElement*)c->GetMemberList()->GetHead())->GetFirstPoint();
            CPointD last = ((CElement*)c->GetMemberList()->GetTail())->GetLastPoint();
            EXPECT_LT(c->Entry().GetPoint().DistanceTo(first), 1e-9) << i;
            EXPECT_LT(c->Exit().GetPoint().DistanceTo(last), 1e-9) << i;
        }
    }
}

TEST_F(TypingThroughTheView, BlanksThenEscapeAddNothing)
{
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", at(10, 50), ' ');
    ASSERT_NE(cmd, nullptr);
    type("  ");
    key(VK_ESCAPE);
    EXPECT_EQ(typing(), nullptr);
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
}

TEST_F(TypingThroughTheView, AnotherToolHandsOverWhatWasTypedAndTheBarsComeBack)
{
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", at(10, 50), 'A');
    ASSERT_NE(cmd, nullptr);
    COptBarFont* fonts = DYNAMIC_DOWNCAST(COptBarFont, frame->m_pOptionBar);
    ASSERT_NE(fonts, nullptr);
    // The lettering tool disables the font bar while typing.
    fonts->m_bControlsEnabled = 0;
    fonts->EnableWindow(FALSE);
    view->DeleteCommands(7);
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), savedGroup);
    EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), savedType);
    EXPECT_EQ(fonts->m_bControlsEnabled, 1);
    EXPECT_TRUE(fonts->IsWindowEnabled());
}

TEST_F(TypingThroughTheView, TheRightButtonMenuFinishes)
{
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", at(10, 50), 'A');
    ASSERT_NE(cmd, nullptr);
    AFX_MENUTRACKER previous = AfxSetMenuTracker(answerFinish);
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    pumpMessages();
    AfxSetMenuTracker(previous);
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(typing(), nullptr);
}

TEST_F(TypingThroughTheView, WithoutAFontThePlaceholderGoesAndTypingIsIgnored)
{
    // No outline font in the Font folder: the font bar offers none.
    DeleteFileA((testfontfolder::path + "Outline.qfl").c_str());
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", at(10, 50), 'A');
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetCursorBox(), nullptr);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    type("AB");
    key(VK_RETURN);
    view->SendMessage(WM_COMMAND, ID_FINISH_LETTERING);
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(TypingThroughTheView, The641stPositionIsRefused)
{
    view->SetDesignSize(5000, 100);
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", at(0, 50), ' ');
    ASSERT_NE(cmd, nullptr);
    for (int i = 1; i < CEleCharGrp::MaxPositions; i++)
        view->SendMessage(WM_CHAR, ' ', 1);
    ASSERT_EQ(cmd->GetRow()->GetCharPosCount(), CEleCharGrp::MaxPositions);
    ASSERT_TRUE(beeps.empty());
    for (char c : std::string(" A")) {
        SCOPED_TRACE(c);
        double pen = cmd->GetPen().x;
        beeps.clear();
        view->SendMessage(WM_CHAR, (BYTE)c, 1);
        EXPECT_EQ(beeps.size(), 1u);
        EXPECT_EQ(cmd->GetRow()->GetCharPosCount(), CEleCharGrp::MaxPositions);
        EXPECT_EQ(cmd->GetRow()->GetMemberList()->GetCount(), 0);
        EXPECT_EQ(cmd->GetPen().x, pen);
    }
}

TEST_F(TypingThroughTheView, APenOutsideTheDesignBeepsAndTakesNothing)
{
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", at(99, 50), 'A');
    ASSERT_NE(cmd, nullptr);
    ASSERT_GT(cmd->GetPen().x, 100.5);
    beeps.clear();
    type("B ");
    EXPECT_EQ(beeps.size(), 2u);
    EXPECT_EQ(cmd->GetRow()->GetCharPosCount(), 1);
    // Backspace is taken all the same.
    type("\b");
    EXPECT_EQ(cmd->GetRow()->GetCharPosCount(), 0);
}

TEST_F(TypingThroughTheView, TrueTypeTypingInArial)
{
    CPointD start = at(10, 50);
    CCmd3LetterTyping* cmd = startTyping(0, "Arial", start, 'A');
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->GetCursorBox(), nullptr);
    type("H");
    CEleRow* row = cmd->GetRow();
    ASSERT_EQ(row->GetMemberList()->GetCount(), 2);
    CEleChar* a = charAt(row, 0);
    // The letter spacing follows the letter.
    EXPECT_NEAR(a->GetStdChar()->m_position.x, start.x + glyphWidth(a) / 2, 1e-9);
    EXPECT_NEAR(cmd->GetCursorBox()->Height(), 7.0, 1e-9);
    key(VK_RETURN);
    view->SendMessage(WM_COMMAND, ID_FINISH_LETTERING);
    CEleRow* added = DYNAMIC_DOWNCAST(CEleRow, lastLettering());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_bIsTrueType, 1);
    EXPECT_EQ(added->m_strFontName, "Arial");
    EXPECT_EQ(added->GetKind() & 0x60, 0x20);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(TypingThroughTheView, TrueTypeStrokesArriveAsStrokesInTheSameBox)
{
    CRectD boxes[2];
    for (int kind = 0; kind < 2; kind++) {
        SCOPED_TRACE(kind);
        CCmd3LetterTyping* cmd = startTyping(kind, "Arial", at(10, 50), 'I');
        ASSERT_NE(cmd, nullptr);
        type("L");
        key(VK_ESCAPE);
        CEleRow* added = DYNAMIC_DOWNCAST(CEleRow, lastLettering());
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetKind() & 0x60, kind == 1 ? 0x40 : 0x20);
        ASSERT_EQ(added->GetMemberList()->GetCount(), 2);
        boxes[kind].CopyCoords(*added->ComputeBoundingBox());
        if (kind == 1) {
            CStdChar* glyph = charAt(added, 0)->GetStdChar();
            ASSERT_GT(glyph->GetMemberList()->GetCount(), 0);
            // A stroke holds two rails with guide lines between them.
            CStrike* stroke = (CStrike*)glyph->GetMemberList()->GetHead();
            EXPECT_EQ(stroke->GetMemberList()->GetCount(), 2);
        }
    }
    EXPECT_NEAR(boxes[1].left, boxes[0].left, 0.01);
    EXPECT_NEAR(boxes[1].right, boxes[0].right, 0.01);
    EXPECT_NEAR(boxes[1].bottom, boxes[0].bottom, 0.01);
    EXPECT_NEAR(boxes[1].top, boxes[0].top, 0.01);
}

TEST_F(TypingThroughTheView, CharactersThatGiveNoStrokesBecomeBlanks)
{
    CCmd3LetterTyping* cmd = startTyping(1, "Arial", at(10, 60), 'I');
    ASSERT_NE(cmd, nullptr);
    type("L");
    CEleRow* first = cmd->GetRow();
    key(VK_RETURN);
    type("T");
    CEleRow* second = cmd->GetRow();
    // A blank has no outline to make strokes of.
    charAt(first, 1)->GetStdChar()->m_nCharCode = ' ';
    charAt(second, 0)->GetStdChar()->m_nCharCode = ' ';
    view->SendMessage(WM_COMMAND, ID_FINISH_LETTERING);
    CEleParaGraph* para = DYNAMIC_DOWNCAST(CEleParaGraph, lastLettering());
    ASSERT_NE(para, nullptr);
    // The second row lost its only character: an empty line.
    EXPECT_EQ(bits(para), (std::vector<bool>{true, false}));
    ASSERT_EQ(para->GetMemberList()->GetCount(), 1);
    CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, para->GetMemberList()->GetHead());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(bits(row), (std::vector<bool>{true, false}));
    EXPECT_EQ(row->GetMemberList()->GetCount(), 1);
    EXPECT_EQ(para->GetKind() & 0x60, 0x40);
}

TEST_F(TypingThroughTheView, ALetteringWithoutStrokesIsNotAdded)
{
    CCmd3LetterTyping* cmd = startTyping(1, "Arial", at(10, 60), 'I');
    ASSERT_NE(cmd, nullptr);
    charAt(cmd->GetRow(), 0)->GetStdChar()->m_nCharCode = ' ';
    view->SendMessage(WM_COMMAND, ID_FINISH_LETTERING);
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(typing(), nullptr);
}

TEST_F(TypingThroughTheView, ALongFaceNameIsCutToTheFontsFaceField)
{
    const std::string face(40, 'F');
    CCmd3LetterTyping* cmd = startTyping(0, face.c_str(), at(10, 60), 'I');
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(std::string(fontStateGetLogFont()->lfFaceName), face.substr(0, 31));
}

TEST_F(TypingThroughTheView, ClosingTheWindowWhileTypingEndsWithoutFinishing)
{
    CCmd3LetterTyping* cmd = startTyping(2, "Outline", at(10, 50), 'A');
    ASSERT_NE(cmd, nullptr);
    CFrameWnd* child = view->GetParentFrame();
    ASSERT_NE(child, nullptr);
    // The window, its view and (its last view gone) the design go.
    child->DestroyWindow();
    view = NULL;
    doc = NULL;
    pumpMessages();
    EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), savedGroup);
    EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), savedType);
}
