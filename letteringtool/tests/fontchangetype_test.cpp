// The change of lettering type in the program's frames: a font picked on the selected-lettering
// font bar reaches the view as message 1274, which rebuilds the selected lettering (or the
// lettering of the selected lettering stitch object) in that font with one undo step, asks
// before keeping missing characters or bringing a lettering that no longer fits inside, and
// leaves the selection tool current when it was. Embroidery fonts are the test fonts of a Font
// folder of the test's own; TrueType faces are the system's (DejaVu).
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "commands/cmdselect.h"
#include "elements/dudlist.h"
#include "interfacetool/fontlibops.h"
#include "interfacetool/optbar.h"
#include "lettering/fontfill.h"
#include "lettering/fontlib.h"
#include "lettering/fontlist.h"
#include "lettering/fontstitch.h"
#include "letteringtool/fontchangetype.h"
#include "letteringtool/tests/fontfolder_fixture.h"
#include "letteringtool/tests/letteringframes_fixture.h"
#include "letteringtool/typingtool.h"
#include "library/tests/testfonts.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
const char* kFace = "DejaVu Sans";
} // namespace

class ChangeType : public LetteringInFramesTest
{
protected:
    void SetUp() override
    {
        LetteringInFramesTest::SetUp();
        openTestFontFolder("fontchangetype_test", true);
        if (HasFatalFailure())
            return;
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_SELECT);
        ASSERT_TRUE(frame->ShowOptionBar(ID_TOOL_SELECT));
    }
    void TearDown() override
    {
        DesignInAnsweringFramesTest::TearDown();
        closeTestFontFolder();
    }

    // The TrueType lettering of the text in 4 mm wide, 10 mm high box letters at (x, y) mm of the
    // design, with a lettering stitch object, selected (or only its stitch object).
    CEleRow* addLettering(const char* text, double x, double y, bool stitchOnly = false, double width = 4)
    {
        CPointD o = at(x, y);
        CEleRow* row = new CEleRow;
        double cx = o.x;
        for (const char* c = text; *c != 0; c++) {
            CStdChar* glyph = boxGlyph(width, 10, (BYTE)*c);
            glyph->m_position = CPointD(cx + width / 2, o.y);
            row->AddMember(placed(glyph));
            row->AppendCharBit(0);
            cx += width + 1;
        }
        row->UpdateFrame();
        row->m_dHeight = 10;
        row->m_dWidthScale = 1;
        row->m_dCharSpacing = 1;
        row->m_dBlankWidth = 3;
        row->SetKind(LETTERKIND_FIRST);
        row->m_strFontName = kFace;
        row->m_bIsTrueType = 1;
        row->ComputeBoundingBox();
        add(row, !stitchOnly);
        CStitch_Font_Fill* s = stitchFor<CStitch_Font_Fill>(row);
        s->BorderType = 0;
        EXPECT_TRUE(s->Regenerate(NULL));
        s->SetLayer(doc->GetCurrentLayer());
        s->SetSelectable(TRUE);
        s->SetSelected(stitchOnly);
        s->ComputeBoundingBox();
        doc->AddStitchObject(s);
        doc->RebuildSelection();
        return row;
    }
    // The bar's kind (1..4), face and bold picked, and its message to the view.
    void pick(int kind, const char* face, int bold = 0)
    {
        COptBarSelFnt* bar = DYNAMIC_DOWNCAST(COptBarSelFnt, frame->m_pOptionBar);
        ASSERT_NE(bar, nullptr);
        if (kind <= 2 && bar->m_trueTypeCombo.FindStringExact(-1, face) < 0)
            bar->m_trueTypeCombo.AddString(face);
        frame->SetLetteringBarData(kind, face, bold, 0);
        view->SendMessage(kMsgApplyFont, 0, 0);
        pumpMessages();
    }
    CEleCharGrp* onlyLettering()
    {
        CDudList* list = doc->GetEleList();
        return list->GetCount() == 1 ? DYNAMIC_DOWNCAST(CEleCharGrp, list->GetHead()) : NULL;
    }
    CStitch_Font* onlyStitch()
    {
        CDudList* list = doc->GetStiList();
        return list != NULL && list->GetCount() == 1 ? DYNAMIC_DOWNCAST(CStitch_Font, list->GetHead()) : NULL;
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
    bool selecting() { return DYNAMIC_DOWNCAST(CCmd3Select, view->GetCurrentCmd()) != NULL; }
};

// A font from the bar rebuilds the selected lettering with one undo step: its stitch object is
// made again on it and the selection tool stays. Undo brings the old lettering and stitch object
// back. The same font again only beeps.
TEST_F(ChangeType, APickedFontRebuildsTheSelectedLettering)
{
    CEleRow* old = addLettering("HAB", 20, 30);
    CStitch_Font* oldStitch = onlyStitch();
    int steps = undoSteps();
    pick(3, "Outline");
    CEleCharGrp* made = onlyLettering();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, old);
    EXPECT_EQ(std::string((LPCSTR)made->m_strFontName), "Outline");
    EXPECT_EQ(made->m_bIsTrueType, 0);
    EXPECT_TRUE(made->IsSelected());
    EXPECT_EQ(undoSteps(), steps + 1);
    CStitch_Font* stitch = onlyStitch();
    ASSERT_NE(stitch, nullptr);
    EXPECT_NE(stitch, oldStitch);
    ASSERT_NE(stitch->GetAttachedList(), nullptr);
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), made);
    ASSERT_NE(made->GetAttachedList(), nullptr);
    EXPECT_EQ(made->GetAttachedList()->GetHead(), stitch);
    EXPECT_TRUE(selecting());
    EXPECT_TRUE(answering->boxes.empty());

    beeps.clear();
    pick(3, "Outline");
    EXPECT_EQ(onlyLettering(), made);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_FALSE(beeps.empty());

    ASSERT_TRUE(doc->Undo());
    CEleCharGrp* back = onlyLettering();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string((LPCSTR)back->m_strFontName), kFace);
    EXPECT_EQ(back->m_bIsTrueType, 1);
    ASSERT_NE(onlyStitch(), nullptr);
    ASSERT_NE(onlyStitch()->GetAttachedList(), nullptr);
    EXPECT_EQ(onlyStitch()->GetAttachedList()->GetHead(), back);
}

// Every lettering stitch object of the old lettering is made again on the new one.
TEST_F(ChangeType, EveryStitchObjectIsMadeAgain)
{
    CEleRow* old = addLettering("HAB", 20, 30);
    CStitch_Font_Fill* second = stitchFor<CStitch_Font_Fill>(old);
    second->BorderType = 0;
    ASSERT_TRUE(second->Regenerate(NULL));
    second->SetLayer(doc->GetCurrentLayer());
    second->ComputeBoundingBox();
    doc->AddStitchObject(second);
    pick(3, "Outline");
    CEleCharGrp* made = onlyLettering();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, old);
    ASSERT_EQ(doc->GetStiList()->GetCount(), 2);
    ASSERT_NE(made->GetAttachedList(), nullptr);
    EXPECT_EQ(made->GetAttachedList()->GetCount(), 2);
    for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;) {
        CStitch* s = (CStitch*)doc->GetStiList()->GetNext(pos);
        ASSERT_NE(s->GetAttachedList(), nullptr);
        EXPECT_EQ(s->GetAttachedList()->GetHead(), made);
        EXPECT_GT(s->GetTotalPointCount(), 0);
    }
}

// A lettering selected only through its lettering stitch object is changed as well.
TEST_F(ChangeType, ALetteringSelectedThroughItsStitchObject)
{
    addLettering("HAB", 20, 30, true);
    ASSERT_TRUE(doc->GetSelection() == NULL || doc->GetSelection()->GetMemberCount() == 0);
    pick(1, "DejaVu Serif");
    CEleCharGrp* made = onlyLettering();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string((LPCSTR)made->m_strFontName), "DejaVu Serif");
}

// What is not one lettering is refused with a beep and a prompt, several stitch objects too;
// nothing selected does nothing.
TEST_F(ChangeType, RefusedSelections)
{
    CEleRow* a = addLettering("HA", 10, 30);
    CEleRow* b = addLettering("BO", 10, 60);
    struct Case {
        std::vector<CElement*> elements;
        bool stitches;
        UINT prompt;
    } cases[] = {{{a, b}, false, 16694}, {{}, true, 16686}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        doc->DeselectAll();
        for (CElement* e : c.elements)
            e->SetSelected(TRUE);
        for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;)
            ((CElement*)doc->GetStiList()->GetNext(pos))->SetSelected(c.stitches);
        doc->RebuildSelection();
        beeps.clear();
        pick(3, "Outline");
        EXPECT_FALSE(beeps.empty());
        EXPECT_EQ(status(), stringOf(c.prompt));
        EXPECT_EQ(std::string((LPCSTR)a->m_strFontName), kFace);
        EXPECT_EQ(std::string((LPCSTR)b->m_strFontName), kFace);
    }
}

// Characters the font lacks ask 16709; a lettering that no longer fits asks 16710. No changes
// nothing; Yes to 16710 scales a lettering too large to W - 0.5 by H - 0.5 and moves it 0.5 mm
// inside.
TEST_F(ChangeType, QuestionsBeforeKeeping)
{
    CEleRow* old = addLettering("HCB", 20, 30);
    answering->answers = {IDNO};
    pick(3, "Outline");
    ASSERT_EQ(answering->boxes.size(), 1u);
    EXPECT_EQ(answering->boxes[0], stringOf(16709));
    EXPECT_EQ(onlyLettering(), old);
    answering->boxes.clear();
    answering->answers = {IDYES};
    pick(3, "Outline");
    ASSERT_NE(onlyLettering(), nullptr);
    EXPECT_NE(onlyLettering(), old);
    EXPECT_EQ(onlyLettering()->GetMemberCount(), 2);
}

TEST_F(ChangeType, ALetteringThatNoLongerFitsIsBroughtInside)
{
    double width = 0, height = 0;
    view->GetDesignSize(&width, &height);
    // 22 letters of the embroidery font at 10 mm are wider than the design; starting 30 mm left of
    // it, they are scaled about their middle to W - 0.5 and still begin left of the design.
    CEleRow* old = addLettering("HABHABHABHABHABHABHABH", -30, height - 11);
    old->m_dHeight = 10;
    int steps = undoSteps();
    answering->answers = {IDNO};
    pick(3, "Outline");
    ASSERT_EQ(answering->boxes.size(), 1u);
    EXPECT_EQ(answering->boxes[0], stringOf(16710));
    EXPECT_EQ(onlyLettering(), old);
    EXPECT_EQ(undoSteps(), steps);

    answering->boxes.clear();
    answering->answers = {IDYES};
    pick(3, "Outline");
    CEleCharGrp* made = onlyLettering();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, old);
    CRectD* box = made->ComputeBoundingBox();
    ASSERT_NE(box, nullptr);
    CPointD origin = at(0, 0);
    // Moved to 0.5 mm from the left edge, the lettering W - 0.5 wide ends at W.
    EXPECT_NEAR(box->left - origin.x, 0.5, 1e-6);
    EXPECT_NEAR(box->right - origin.x, width, 1e-6);
    EXPECT_GE(std::min(box->bottom, box->top) - origin.y, 0.5 - 1e-6);
    EXPECT_LE(std::max(box->bottom, box->top) - origin.y, height - 0.5 + 1e-6);
}

// While the typing command is current, the bar's message rebuilds nothing.
TEST_F(ChangeType, TypingIsLeftAlone)
{
    CEleRow* old = addLettering("HAB", 20, 30);
    view->DeleteCommands(7);
    view->SetCurrentCmd(new CCmd3Typing(view));
    pick(3, "Outline");
    EXPECT_EQ(onlyLettering(), old);
    EXPECT_TRUE(view->GetCurrentCmd()->IsKindOf(RUNTIME_CLASS(CCmd3Typing)));
}
