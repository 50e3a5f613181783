// Lettering on a line in the program's frames: the row layout operations, guide conversion and
// letter placement, and the line shape commands started from the lettering tool box on a
// selected lettering, driven by presses, knot drags through the view's hover, the popup's
// commands and Enter, checked on the document's element and stitch lists and its undo ring.
#include "Zuvo/docview/cmdmoveknot.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "lettering/fontfill.h"
#include "lettering/fontstitch.h"
#include "lettering/tbfontvalues.h"
#include "letteringtool/fontshapeline.h"
#include "letteringtool/tests/letteringframes_fixture.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A row of letters w wide and 10 high, their centres 6 mm apart, the first at x, the base at y;
// a space leaves a blank position (and its 6 mm).
CEleRow* rowAt(const std::string& text, double x, double y, double w = 4)
{
    CEleRow* row = new CEleRow;
    double cx = x;
    for (char ch : text) {
        if (ch != ' ') {
            CStdChar* glyph = boxGlyph(w, 10, (BYTE)ch);
            glyph->m_position = CPointD(cx, y);
            row->AddMember(placed(glyph));
        }
        row->AppendCharBit(ch == ' ');
        cx += 6;
    }
    row->UpdateFrame();
    row->m_dHeight = 10;
    row->m_dWidthScale = 1;
    row->m_dCharSpacing = 2;
    row->m_dLineSpacing = 2;
    row->m_dBlankWidth = 4;
    row->ComputeBoundingBox();
    return row;
}

double letterX(CEleCharGrp* g, int i)
{
    return characterAt(g, i)->GetStdChar()->m_position.x;
}

// The placed glyph rectangle's corner k of letter i.
CPointD corner(CEleCharGrp* g, int i, int k)
{
    return characterAt(g, i)->GetOutline()->GetKnot(k);
}
} // namespace

struct RowLayout : LetteringTest {
};

// Natural spacing: the first letter keeps its x, the next ones follow at (W + G)/2 each side,
// less their kerning with kerning on; a blank adds S + G once a letter stands; the left edge
// stays unless it moved by no more than 0.005.
TEST_F(RowLayout, RespaceRowSpacesLettersAndBlanks)
{
    struct Case {
        const char* name;
        std::string text;
        bool kerning;
        double kern; // of every letter
        std::vector<double> want;
    };
    // Letters 4 wide, G = 2, S = 3.
    const Case cases[] = {
        {"letters", "ABC", true, 0.0, {0, 6, 12}},
        {"kerning on", "ABC", true, 0.5, {0, 5.5, 11}},
        {"kerning off ignores the values", "ABC", false, 0.5, {0, 6, 12}},
        {"a blank adds S + G", "A B", false, 0.0, {0, 11}},
        {"leading blanks add nothing", "  AB", true, 0.0, {12, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEleRow* row = rowAt(c.text, 0, 0);
        for (int i = 0; i < row->GetMemberCount(); i++) {
            characterAt(row, i)->GetStdChar()->m_dKerning = c.kern;
            characterAt(row, i)->GetStdChar()->m_position.x += 1.0 * i; // spread badly
        }
        characterAt(row, 0)->GetStdChar()->m_position.x = c.want[0];
        row->UpdateFrame();
        CCmd3FontShape::RespaceRow(row, c.kerning, 3, 2);
        for (size_t i = 0; i < c.want.size(); i++)
            EXPECT_NEAR(letterX(row, (int)i), c.want[i], 1e-9) << i;
        delete row;
    }
}

TEST_F(RowLayout, RespaceRowKeepsTheLeftEdge)
{
    // A second letter standing left of the first made the frame's left edge: respacing moves it
    // right of the first, and the row is shifted back so that the edge stays.
    CEleRow* shifted = rowAt("AB", 10, 0);
    characterAt(shifted, 1)->GetStdChar()->m_position.x = 0; // frame left at -2
    shifted->UpdateFrame();
    ASSERT_NEAR(shifted->m_frame.left, -2, 1e-9);
    CCmd3FontShape::RespaceRow(shifted, true, 0, 2);
    EXPECT_NEAR(shifted->m_frame.left, -2, 1e-9);
    EXPECT_NEAR(letterX(shifted, 0), 0, 1e-9);
    EXPECT_NEAR(letterX(shifted, 1), 6, 1e-9);
    // An edge moving by 0.005 or less leaves the letters where spacing put them.
    CEleRow* within = rowAt("AB", 10, 0);
    characterAt(within, 1)->GetStdChar()->m_position.x = 9.996; // frame left 7.996
    within->UpdateFrame();
    CCmd3FontShape::RespaceRow(within, true, 0, 2);
    EXPECT_NEAR(letterX(within, 0), 10, 1e-9);
    EXPECT_NEAR(letterX(within, 1), 16, 1e-9);
    delete shifted;
    delete within;
}

// Fitting spreads the letters over the guide's length by the frame's x; one letter goes to the
// middle; kerning counts from 0.05 on.
TEST_F(RowLayout, FitRowToGuideSpreadsLettersOverTheGuide)
{
    CDudGl identity;
    // A guide 100 long sampled at 1001 points: point j lies at j / 10 mm.
    CPointD* points = new CPointD[1001];
    for (int j = 0; j <= 1000; j++)
        points[j] = CPointD(j / 10.0, 0);
    CPly guide(points, 1001);

    // Widths 4, gap (100 - 12) / 2 = 44: middles at 2, 50, 98 mm, indexes 20, 500, 980. With a
    // kerning of 1 on the middle letter it comes 1 mm nearer the first and the gaps grow by 0.5:
    // its middle at 49.5 mm. Kerning below 0.05 counts for nothing.
    struct Case {
        double kern;
        int middleIndex;
    };
    for (const Case& c : {Case{0.0, 500}, Case{0.04, 500}, Case{1.0, 495}}) {
        SCOPED_TRACE(c.kern);
        CEleRow* row = rowAt("ABC", 2, 0); // frame 0..16
        characterAt(row, 1)->GetStdChar()->m_dKerning = c.kern;
        CCmd3FontShape::FitRowToGuide(row, identity, 4, true, &guide);
        EXPECT_NEAR(letterX(row, 0), 16 * 20 / 1000.0, 1e-9);
        EXPECT_NEAR(letterX(row, 1), 16 * c.middleIndex / 1000.0, 1e-9);
        EXPECT_NEAR(letterX(row, 2), 16 * 980 / 1000.0, 1e-9);
        delete row;
    }

    CEleRow* one = rowAt("A", 2, 0);
    one->m_frame.left = 0;
    one->m_frame.right = 30;
    CCmd3FontShape::FitRowToGuide(one, identity, 4, true, &guide);
    EXPECT_NEAR(letterX(one, 0), 15, 1e-9);
    delete one;
}

TEST_F(RowLayout, MakeStraightGuide)
{
    EXPECT_EQ(CCmd3FontShape::MakeStraightGuide(CPointD(0, 0), CPointD(8, 4), 0, true), nullptr);
    EXPECT_EQ(CCmd3FontShape::MakeStraightGuide(CPointD(0, 0), CPointD(8, 4), 1, true), nullptr);
    CPly* two = CCmd3FontShape::MakeStraightGuide(CPointD(0, 0), CPointD(8, 4), 2, false);
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(two->IsKindOf(RUNTIME_CLASS(CCurve)));
    ASSERT_EQ(two->GetKnotCount(), 2);
    expectPoint(two->GetKnot(1), 8, 4);
    CPly* five = CCmd3FontShape::MakeStraightGuide(CPointD(0, 0), CPointD(8, 4), 5, true);
    EXPECT_TRUE(five->IsKindOf(RUNTIME_CLASS(CCurve)));
    expectPoint(five->GetKnot(1), 2, 1);
    delete two;
    delete five;
}

// Guide conversion: 5 to 3 keeps knots 0, 2, 4; 3 to 5 inserts chord midpoints; other counts
// (a guide stored by another shape) are sampled along their knots, never read past.
TEST_F(RowLayout, ConvertGuide)
{
    CCurve five;
    five.SetKnots(5, knots({CPointD(0, 0), CPointD(1, 3), CPointD(2, 0), CPointD(3, 5), CPointD(4, 0)}));
    CPly* three = CCmd3FontShapeLine::ConvertGuide(&five, 3);
    ASSERT_EQ(three->GetKnotCount(), 3);
    EXPECT_FALSE(three->IsKindOf(RUNTIME_CLASS(CCurve)));
    expectPoint(three->GetKnot(1), 2, 0);
    expectPoint(three->GetKnot(2), 4, 0);
    CPly* back = CCmd3FontShapeLine::ConvertGuide(three, 0);
    ASSERT_EQ(back->GetKnotCount(), 5);
    EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(CCurve)));
    expectPoint(back->GetKnot(1), 1, 0);
    expectPoint(back->GetKnot(3), 3, 0);
    EXPECT_TRUE(CCmd3FontShapeLine::GuideFitsKind(back, 0));
    EXPECT_FALSE(CCmd3FontShapeLine::GuideFitsKind(back, 2));

    CPly four(knots({CPointD(0, 0), CPointD(3, 0), CPointD(6, 0), CPointD(9, 0)}), 4);
    EXPECT_FALSE(CCmd3FontShapeLine::GuideFitsKind(&four, 0));
    CPly* sampled = CCmd3FontShapeLine::ConvertGuide(&four, 0);
    ASSERT_EQ(sampled->GetKnotCount(), 5);
    for (int i = 0; i < 5; i++)
        expectPoint(sampled->GetKnot(i), 9.0 * i / 4, 0);
    CPly lone(knots({CPointD(1, 1)}), 1);
    EXPECT_EQ(CCmd3FontShapeLine::ConvertGuide(&lone, 0), nullptr);
    delete three;
    delete back;
    delete sampled;
}

// A straight top guide has a box without height: the normal still meets it (the box is grown by
// 1 mm), and a guide it misses gives -1.
TEST_F(RowLayout, NormalDistanceToGuide)
{
    CPly flat(CPointD(-10, 20), CPointD(10, 20));
    flat.ComputeBoundingBox();
    EXPECT_NEAR(CCmd3FontShapeLine::NormalDistanceToGuide(CPointD(0, 0), CVector(1, 0), &flat), 20, 1e-4);
    EXPECT_NEAR(CCmd3FontShapeLine::NormalDistanceToGuide(CPointD(0, 30), CVector(1, 0), &flat), 10, 1e-4);
    EXPECT_EQ(CCmd3FontShapeLine::NormalDistanceToGuide(CPointD(50, 0), CVector(1, 0), &flat), -1.0);
}

// The lettering constructor lays a lettering out in place on its stored guides: letters follow a
// bent base guide, and a top guide twice the row's height stretches them twice in variant 2
// only. The command's end leaves the guides with the rows.
TEST_F(RowLayout, ReapplyShapeLaysLettersOnTheStoredGuides)
{
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        CEleRow* row = rowAt("ABC", 2, 0); // frame 0..16 x 0..10
        row->SetShapeLineA(CCmd3FontShape::MakeStraightGuide(CPointD(0, 5), CPointD(16, 5), 5, false));
        row->SetShapeLineB(CCmd3FontShape::MakeStraightGuide(CPointD(16, 25), CPointD(0, 25), 5, false));
        CCmd3FontShape* shape = variant == 1 ? (CCmd3FontShape*)new CCmd3FontShapeLine1(row)
                                             : (CCmd3FontShape*)new CCmd3FontShapeLine2(row);
        EXPECT_TRUE(shape->ReapplyShape());
        delete shape;
        ASSERT_NE(row->GetShapeLineA(), nullptr);
        ASSERT_NE(row->GetShapeLineB(), nullptr);
        CEleChar* middle = characterAt(row, 1);
        // The base is carried 5 up; the top to 25 in variant 2, 15 in variant 1.
        double bottom = 1e9, top = -1e9;
        for (int k = 0; k < 4; k++) {
            bottom = std::min(bottom, corner(row, 1, k).y);
            top = std::max(top, corner(row, 1, k).y);
        }
        EXPECT_NEAR(bottom, 5, 1e-6);
        EXPECT_NEAR(top, variant == 2 ? 25 : 15, 1e-6);
        EXPECT_NEAR(middle->m_dEditFactor, 2.0, 1e-6) << "measured in both, applied in variant 2";
        delete row;
    }
}

// ---- The commands in the program's frames ----------------------------------------------------------

class LineShape : public LetteringInFramesTest
{
protected:
    // The lettering "ABC" at (20, 30) mm of the design, selected, with a lettering stitch object.
    CEleRow* addLettering(bool withStitches = true)
    {
        CPointD o = at(20, 30);
        CEleRow* row = rowAt("ABC", o.x, o.y);
        add(row);
        if (withStitches)
            addFillStitch(row);
        return row;
    }
    // The tool from the lettering tool box, as the view routes it; the status prompt it left
    // before the view's own messages ran.
    CCmd3FontShapeLine* start(UINT tool, std::string* prompt = NULL)
    {
        view->SendMessage(kMsgToolCommand, 0, tool);
        if (prompt != NULL)
            *prompt = status();
        pumpMessages();
        view->InvalidateDesignRect(NULL);
        view->UpdateWindow();
        return DYNAMIC_DOWNCAST(CCmd3FontShapeLine, view->GetCurrentCmd());
    }
    CPointD designOf(CPoint c) { return view->GetMapping()->DeviceToDesign(c.x, c.y); }
    // A point on the top edge of letter i of the lettering, away from its guide.
    CPointD onLetter(CEleCharGrp* g, int i) { return (corner(g, i, 2) + corner(g, i, 3)) * 0.5; }
    int undoSteps() { return doc->GetUndoRing()->count; }
    CPoint pixelOf(CPointD p) { return view->GetMapping()->DesignToClient(p); }
    void send(UINT message, WPARAM flags, CPoint p)
    {
        view->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
    }
    // A drag of knot `knot` of the guide group from where it is to the design point, through the
    // view's hover (the knot tool).
    void dragKnot(CCmd3FontShapeLine* cmd, int knot, CPointD to)
    {
        view->InvalidateDesignRect(NULL);
        view->UpdateWindow();
        int count = 0;
        const CPoint* shown = view->GetKnotHandles(&count);
        ASSERT_LT(knot, count);
        CPointD* all = cmd->guideGroup->GetKnots(&count);
        EXPECT_EQ(shown[knot], pixelOf(all[knot])) << "the knot handles are the guide group's";
        delete[] all;
        CPoint from = shown[knot];
        send(WM_MOUSEMOVE, 0, from);
        ASSERT_NE(view->GetHandleCmd(), nullptr);
        ASSERT_TRUE(view->GetHandleCmd()->IsKindOf(RUNTIME_CLASS(CCmd4MoveKnot)));
        send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        CPoint mid((from.x + pixelOf(to).x) / 2, (from.y + pixelOf(to).y) / 2);
        send(WM_MOUSEMOVE, MK_LBUTTON, mid);
        send(WM_MOUSEMOVE, MK_LBUTTON, pixelOf(to));
        send(WM_LBUTTONUP, 0, pixelOf(to));
    }
    void escape() { view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1); }
};

TEST_F(LineShape, BeginRefusesWithoutOneLettering)
{
    struct Case {
        const char* name;
        int letterings;
        bool square;
        UINT prompt;
    };
    const Case cases[] = {
        {"nothing selected", 0, false, 16686},
        {"an outline", 0, true, 16694},
        {"two letterings", 2, false, 16694},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->DeselectAll();
        for (int i = 0; i < c.letterings; i++)
            addLettering(false);
        if (c.square) {
            CPlygon* square = addSquare(10, 10, 5);
            square->SetSelectable(TRUE);
            square->SetSelected(TRUE);
        }
        doc->RebuildSelection();
        beeps.clear();
        std::string prompt;
        start(ID_TOOL_LETTERING_ON_LINE, &prompt);
        EXPECT_EQ(prompt, stringOf(c.prompt));
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(view->GetCurrentCmd() == NULL ||
                      !view->GetCurrentCmd()->IsKindOf(RUNTIME_CLASS(CCmd3FontShape)),
                  true)
            << "the posted Escape ended it";
        EXPECT_EQ(undoSteps(), 0);
    }
}

// While the shape runs, the guide group stands in the document in the lettering's place (the
// lettering is out of the element list); Escape puts the lettering back where the group stood,
// selected and unchanged, and deletes the group only then.
TEST_F(LineShape, GuidesStandInTheLetteringsPlaceUntilEscape)
{
    CElement* other = addSquare(5, 5, 5);
    CEleRow* row = addLettering();
    for (UINT tool : {17281u, 17282u}) {
        SCOPED_TRACE(tool);
        CCmd3FontShapeLine* cmd = start(tool);
        ASSERT_NE(cmd, nullptr);
        CDudList* elements = doc->GetEleList();
        EXPECT_EQ(elements->Find(row), nullptr);
        ASSERT_NE(elements->Find(cmd->guideGroup), nullptr);
        EXPECT_EQ(doc->GetSelection()->GetFirstMember(), cmd->guideGroup);
        EXPECT_EQ(doc->GetSelection()->GetMemberCount(), 1);
        EXPECT_EQ(cmd->guideGroup->GetMemberCount(), 1);
        EXPECT_NE(view->GetFeedbackList()->Find(cmd->workingCopy), nullptr);
        if (tool == ID_TOOL_LETTERING_BETWEEN_LINES) {
            CClsCompound* frameOfRow = DYNAMIC_DOWNCAST(CClsCompound, cmd->guideGroup->GetFirstMember());
            ASSERT_NE(frameOfRow, nullptr);
            EXPECT_EQ(frameOfRow->GetMemberCount(), 4);
        }
        escape();
        ASSERT_EQ(elements->GetCount(), 2);
        EXPECT_EQ(elements->GetHead(), other);
        EXPECT_EQ(elements->GetTail(), row);
        EXPECT_TRUE(row->IsSelected());
        EXPECT_EQ(doc->GetSelection()->GetFirstMember(), row);
        EXPECT_EQ(row->m_nShapeMode, 0u);
        EXPECT_EQ(row->GetShapeLineA(), nullptr) << "the old lettering is untouched";
        EXPECT_EQ(undoSteps(), 0);
    }
}

// Dragging an end knot keeps the guide straight (inner knots evenly on the chord); an inner knot
// bends it and the letters follow. Enter then replaces the lettering with one undo step, whose
// undo brings back the old lettering and its stitch object; the new one's stitch object is made
// again on it.
TEST_F(LineShape, KnotDragsReshapeAndFinishWithOneUndoStep)
{
    CEleRow* row = addLettering();
    CStitch* oldStitch = (CStitch*)doc->GetStiList()->GetTail();
    CCmd3FontShapeLine* cmd = start(ID_TOOL_LETTERING_ON_LINE);
    ASSERT_NE(cmd, nullptr);
    CPly* guide = DYNAMIC_DOWNCAST(CPly, cmd->guideGroup->GetFirstMember());
    ASSERT_EQ(guide->GetKnotCount(), 5);
    CPointD first = guide->GetKnot(0);

    dragKnot(cmd, 4, at(40, 40));
    ASSERT_EQ(view->GetCurrentCmd(), cmd);
    guide = DYNAMIC_DOWNCAST(CPly, cmd->guideGroup->GetFirstMember());
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), cmd->guideGroup);
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1) << "the dragged copy left the document";
    expectPoint(guide->GetKnot(4), at(40, 40).x, at(40, 40).y, 0.5);
    for (int j = 1; j < 4; j++)
        expectPoint(guide->GetKnot(j), first.x + (guide->GetKnot(4).x - first.x) * j / 4,
                    first.y + (guide->GetKnot(4).y - first.y) * j / 4, 1e-9);
    EXPECT_EQ(undoSteps(), 0);

    CPointD innerBefore = guide->GetKnot(1);
    dragKnot(cmd, 2, at(30, 50));
    guide = DYNAMIC_DOWNCAST(CPly, cmd->guideGroup->GetFirstMember());
    expectPoint(guide->GetKnot(1), innerBefore.x, innerBefore.y, 1e-9);
    EXPECT_GT(guide->GetKnot(2).y, innerBefore.y + 5);
    // The middle letter turned with the bend's top: its glyph rectangle is no longer level, and
    // it stands within the guide's middle knot.
    CEleRow* working = DYNAMIC_DOWNCAST(CEleRow, cmd->workingCopy);
    CEleChar* middle = characterAt(working, 1);
    CPointD anchor = guide->PointAt(working->GetShapeLineParam(middle->GetStdChar()->m_position));
    EXPECT_GT(anchor.y, innerBefore.y + 2);
    expectPoint(middle->GetHandle(1)->GetPoint(), anchor.x, anchor.y, 1e-9);
    // The letter's base midpoint stands on the guide.
    CPointD foot = (corner(working, 1, 0) + corner(working, 1, 1)) * 0.5;
    expectPoint(foot, anchor.x, anchor.y, 1e-6);

    pressEnter();
    EXPECT_NE(view->GetCurrentCmd(), (CCmd*)cmd);
    EXPECT_EQ(undoSteps(), 1);
    CDudList* elements = doc->GetEleList();
    ASSERT_EQ(elements->GetCount(), 1);
    CEleRow* shaped = DYNAMIC_DOWNCAST(CEleRow, elements->GetHead());
    ASSERT_NE(shaped, nullptr);
    EXPECT_NE(shaped, row);
    EXPECT_EQ(shaped->m_nShapeMode, 3u);
    ASSERT_NE(shaped->GetShapeLineA(), nullptr);
    EXPECT_TRUE(shaped->GetShapeLineA()->IsKindOf(RUNTIME_CLASS(CCurve)));
    EXPECT_EQ(shaped->GetShapeLineA()->GetKnotCount(), 5);
    ASSERT_EQ(doc->GetStiList()->GetCount(), 1);
    CStitch_Font* stitch = DYNAMIC_DOWNCAST(CStitch_Font, doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_NE((CStitch*)stitch, oldStitch);
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), shaped);
    EXPECT_EQ(shaped->GetAttachedList()->GetHead(), stitch);

    ASSERT_TRUE(doc->Undo());
    CEleRow* back = DYNAMIC_DOWNCAST(CEleRow, doc->GetEleList()->GetHead());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nShapeMode, 0u);
    EXPECT_EQ(back->GetShapeLineA(), nullptr);
    EXPECT_EQ(doc->GetStiList()->GetCount(), 1);
}

// Finishing an unchanged lettering that already has the shape records nothing; a lettering of
// another shape (or none) is stored with this one.
TEST_F(LineShape, UnchangedFinishRecordsNothing)
{
    CEleRow* row = addLettering(false);
    row->m_nShapeMode = 3;
    row->SetShapeLineA(CCmd3FontShape::MakeStraightGuide(at(18, 30), at(34, 30), 5, true));
    ASSERT_NE(start(ID_TOOL_LETTERING_ON_LINE), nullptr);
    pressEnter();
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(doc->GetEleList()->GetHead(), row);

    doc->DeselectAll();
    row->SetSelected(TRUE);
    doc->RebuildSelection();
    // The view asks before the second line shape takes a lettering of the first: OK.
    answering->answers = {IDOK};
    ASSERT_NE(start(ID_TOOL_LETTERING_BETWEEN_LINES), nullptr);
    pressEnter();
    EXPECT_EQ(undoSteps(), 1);
    CEleRow* shaped = DYNAMIC_DOWNCAST(CEleRow, doc->GetEleList()->GetHead());
    ASSERT_NE(shaped, nullptr);
    EXPECT_EQ(shaped->m_nShapeMode, 4u);
    EXPECT_NE(shaped->GetShapeLineB(), nullptr);
}

// A stored guide of 4 knots (or of another class) is converted before anything reads it.
TEST_F(LineShape, StoredGuidesOfOtherCountsAreConverted)
{
    CEleRow* row = addLettering(false);
    row->m_nShapeMode = 3;
    row->SetShapeLineA(new CPly(knots({at(18, 30), at(24, 30), at(30, 30), at(34, 30)}), 4));
    row->SetShapeLineB(new CCurve(at(34, 40), at(18, 40)));
    for (UINT tool : {17281u, 17282u}) {
        SCOPED_TRACE(tool);
        doc->DeselectAll();
        ((CElement*)doc->GetEleList()->GetHead())->SetSelected(TRUE);
        doc->RebuildSelection();
        // The second line shape on a lettering of the first: the view's question answered OK.
        answering->answers = {IDOK};
        CCmd3FontShapeLine* cmd = start(tool);
        ASSERT_NE(cmd, nullptr);
        std::vector<CEleRow*> rows = {DYNAMIC_DOWNCAST(CEleRow, cmd->workingCopy)};
        ASSERT_NE(rows[0], nullptr);
        EXPECT_TRUE(CCmd3FontShapeLine::GuideFitsKind(rows[0]->GetShapeLineA(), 0));
        if (tool == ID_TOOL_LETTERING_BETWEEN_LINES) {
            EXPECT_TRUE(CCmd3FontShapeLine::GuideFitsKind(rows[0]->GetShapeLineB(), 0));
        }
        escape();
    }
}

// Variant 2: dragging the base guide's right end moves the right side's lower end; the top
// guide's first knot (at the right) its upper end.
TEST_F(LineShape, SideLinesFollowBothGuides)
{
    addLettering(false);
    CCmd3FontShapeLine* cmd = start(ID_TOOL_LETTERING_BETWEEN_LINES);
    ASSERT_NE(cmd, nullptr);
    auto frameOfRow = [&] { return DYNAMIC_DOWNCAST(CClsCompound, cmd->guideGroup->GetFirstMember()); };
    ASSERT_NE(frameOfRow(), nullptr);
    dragKnot(cmd, 4, at(45, 28));
    CElement* right = memberAt(frameOfRow(), 1);
    CElement* base = memberAt(frameOfRow(), 0);
    expectPoint(right->GetKnot(0), base->GetKnot(4).x, base->GetKnot(4).y, 1e-9);
    dragKnot(cmd, 5, at(45, 55));
    right = memberAt(frameOfRow(), 1);
    CElement* top = memberAt(frameOfRow(), 2);
    expectPoint(right->GetKnot(1), top->GetKnot(0).x, top->GetKnot(0).y, 1e-9);
    EXPECT_NEAR(top->GetKnot(0).y, at(45, 55).y, 0.5);
    // The letters within the right stretched toward the raised top.
    EXPECT_GT(characterAt(cmd->workingCopy, 2)->m_dEditFactor, 1.2);
    escape();
}

// Guide kind 0 -> 3 -> 0 keeps knots 0, 2, 4 and then inserts midpoints; choosing the current kind
// does nothing; the lettering stores 5-knot curves.
TEST_F(LineShape, GuideKindChangesConvertTheGuides)
{
    addLettering(false);
    CCmd3FontShapeLine* cmd = start(ID_TOOL_LETTERING_ON_LINE);
    ASSERT_NE(cmd, nullptr);
    dragKnot(cmd, 1, at(24, 36));
    CPly* bent = DYNAMIC_DOWNCAST(CPly, cmd->guideGroup->GetFirstMember());
    std::vector<CPointD> five;
    for (int i = 0; i < 5; i++)
        five.push_back(bent->GetKnot(i));
    CEleGroup* group = cmd->guideGroup;
    view->SendMessage(WM_COMMAND, ID_OPTION_GUIDE_CURVE_FIVE, 0);
    EXPECT_EQ(cmd->guideGroup, group) << "the current kind does nothing";
    view->SendMessage(WM_COMMAND, ID_OPTION_GUIDE_LINE_THREE, 0);
    CPly* three = DYNAMIC_DOWNCAST(CPly, cmd->guideGroup->GetFirstMember());
    ASSERT_EQ(three->GetKnotCount(), 3);
    EXPECT_FALSE(three->IsKindOf(RUNTIME_CLASS(CCurve)));
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), cmd->guideGroup);
    expectPoint(three->GetKnot(1), five[2].x, five[2].y);
    view->SendMessage(WM_COMMAND, ID_OPTION_GUIDE_CURVE_FIVE, 0);
    CPly* again = DYNAMIC_DOWNCAST(CPly, cmd->guideGroup->GetFirstMember());
    ASSERT_EQ(again->GetKnotCount(), 5);
    expectPoint(again->GetKnot(1), (five[0].x + five[2].x) / 2, (five[0].y + five[2].y) / 2);
    view->SendMessage(WM_COMMAND, ID_OPTION_GUIDE_LINE_THREE, 0);
    pressEnter();
    CEleRow* shaped = DYNAMIC_DOWNCAST(CEleRow, doc->GetEleList()->GetHead());
    ASSERT_NE(shaped, nullptr);
    EXPECT_TRUE(shaped->GetShapeLineA()->IsKindOf(RUNTIME_CLASS(CCurve)));
    EXPECT_EQ(shaped->GetShapeLineA()->GetKnotCount(), 5);
}

// Clicks select letters (Ctrl toggles, Shift spans to the nearest selected, after first); a
// handle within 4 pixels sets its cursor, 5 does not; a whole drag released within 2 mm moves
// nothing and deselects every letter, beyond it the guides and letters move.
TEST_F(LineShape, SelectionHandlesAndWholeDrag)
{
    CEleRow* row = rowAt("ABCDE", at(10, 30).x, at(10, 30).y);
    add(row);
    CCmd3FontShapeLine* cmd = start(ID_TOOL_LETTERING_ON_LINE);
    ASSERT_NE(cmd, nullptr);
    auto centreOf = [&](int i) { return onLetter(cmd->workingCopy, i); };
    auto selected = [&] {
        std::string s;
        for (int i = 0; i < 5; i++)
            s += characterAt(cmd->workingCopy, i)->IsLetterSelected() ? '1' : '0';
        return s;
    };
    auto click = [&](int i, UINT keys) {
        send(WM_LBUTTONDOWN, MK_LBUTTON | keys, pixelOf(centreOf(i)));
        send(WM_LBUTTONUP, keys, pixelOf(centreOf(i)));
    };
    click(1, 0);
    EXPECT_EQ(selected(), "01000");
    click(3, MK_CONTROL);
    EXPECT_EQ(selected(), "01010");
    click(3, MK_CONTROL);
    EXPECT_EQ(selected(), "01000");
    click(4, MK_SHIFT);
    EXPECT_EQ(selected(), "01111");
    click(2, 0);
    click(0, MK_CONTROL);
    click(1, MK_SHIFT); // selected both before and after: the one after wins
    EXPECT_EQ(selected(), "01100");
    click(3, 0);
    ASSERT_NE(cmd->handleList, nullptr);
    EXPECT_EQ(cmd->handleList->GetCount(), 4);

    // The move handle (the letter's centre): 4 pixels off hits, 5 does not.
    CPoint handle = pixelOf(((CElePoint*)cmd->handleList->GetHead())->GetPoint());
    for (int off : {4, 5}) {
        send(WM_MOUSEMOVE, 0, CPoint(handle.x + off, handle.y));
        EXPECT_EQ(cmd->hoverCursor != cmd->savedCursor, off == 4) << off;
    }

    CPointD guideStart = cmd->guideGroup->GetFirstMember()->GetKnot(0);
    CPointD empty = at(70, 70);
    CPointD nearby(empty.x + 1.8, empty.y);
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(empty));
    EXPECT_EQ(cmd->dragMode, 10);
    send(WM_MOUSEMOVE, MK_LBUTTON, pixelOf(nearby));
    send(WM_LBUTTONUP, 0, pixelOf(nearby));
    EXPECT_EQ(cmd->dragMode, 0);
    EXPECT_EQ(selected(), "00000");
    expectPoint(cmd->guideGroup->GetFirstMember()->GetKnot(0), guideStart.x, guideStart.y);
    EXPECT_EQ(cmd->unchanged, 1);

    CPointD distant(empty.x + 10, empty.y + 5);
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(empty));
    send(WM_MOUSEMOVE, MK_LBUTTON, pixelOf(distant));
    send(WM_LBUTTONUP, 0, pixelOf(distant));
    CPointD moved = designOf(pixelOf(distant)) - designOf(pixelOf(empty));
    expectPoint(cmd->guideGroup->GetFirstMember()->GetKnot(0), guideStart.x + moved.x, guideStart.y + moved.y,
                1e-6);
    EXPECT_EQ(cmd->unchanged, 0);
    escape();
}

// New values on the lettering bar before a press ask 16625: OK lays the lettering out again with
// straight guides at the new size, Cancel gives the bar the lettering's values back.
TEST_F(LineShape, BarValuesThatDifferAskFirst)
{
    addLettering(false);
    CCmd3FontShapeLine* cmd = start(ID_TOOL_LETTERING_ON_LINE);
    ASSERT_NE(cmd, nullptr);
    auto* values = dynamic_cast<CTBValues_FontShape*>(frame->GetStitchToolBar()->GetValues());
    ASSERT_NE(values, nullptr);
    EXPECT_DOUBLE_EQ(values->Height, 10);
    EXPECT_EQ(values->WidthPercent, 100);

    dragKnot(cmd, 2, at(30, 45));
    values->Height = 20;
    frame->GetStitchToolBar()->ShowValues(false);
    answering->answers = {IDCANCEL};
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(at(80, 80)));
    send(WM_LBUTTONUP, 0, pixelOf(at(80, 80)));
    ASSERT_EQ(answering->boxes.size(), 1u);
    EXPECT_EQ(answering->boxes[0], stringOf(16625));
    EXPECT_DOUBLE_EQ(values->Height, 10);
    EXPECT_DOUBLE_EQ(cmd->workingCopy->m_dHeight, 10);

    values->Height = 20;
    frame->GetStitchToolBar()->ShowValues(false);
    answering->answers = {IDOK};
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(at(80, 80)));
    send(WM_LBUTTONUP, 0, pixelOf(at(80, 80)));
    ASSERT_EQ(view->GetCurrentCmd(), cmd);
    EXPECT_DOUBLE_EQ(cmd->workingCopy->m_dHeight, 20);
    CElement* guide = cmd->guideGroup->GetFirstMember();
    EXPECT_NEAR(guide->GetKnot(2).y, guide->GetKnot(0).y, 1e-9) << "the bend is gone";
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), cmd->guideGroup);

    // A kerning toggle without kerning values does nothing.
    answering->boxes.clear();
    view->SendMessage(WM_COMMAND, ID_OPTION_KERNING_OFF, 0);
    EXPECT_TRUE(answering->boxes.empty());
    EXPECT_EQ(cmd->workingCopy->GetKind() & LETTERKIND_NO_KERNING, 0);
    escape();
}
