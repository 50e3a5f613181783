// The box warp: the engine on a lettering of its own (ReapplyShape, no view), and the command in
// the program's frames: started on the selected lettering, its outline's knots dragged through
// the view's knot tool, the whole lettering moved, finished with one undo step or cancelled.
// Letterings are rows of box glyphs built in code.
#include "Zuvo/docview/cmdmoveknot.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/answeringframes_fixture.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "lettering/fontfill.h"
#include "lettering/fontstitch.h"
#include "lettering/tbfontvalues.h"
#include "lettering/tests/lettering_fixture.h"
#include "letteringtool/fontshapebox.h"

#include <cmath>
#include <vector>

namespace
{
// A row of box glyphs 4 mm wide and 10 mm high, 1 mm apart, from x = 0 on the baseline; its
// frame and envelope as typing leaves them.
CEleRow* boxRow(const std::string& text, CPointD offset = CPointD(0, 0))
{
    CEleRow* row = typedRow(text, [](char c) { return boxGlyph(4, 10, (BYTE)c); });
    double x = offset.x + 2;
    for (int i = 0; i < row->GetMemberCount(); i++, x += 5)
        characterAt(row, i)->GetStdChar()->m_position = CPointD(x, offset.y);
    row->RefreshFromStdChars();
    row->UpdateHandles();
    row->UpdateFrame();
    row->ComputeBoundingBox();
    row->BuildEnvelope();
    return row;
}

// Every knot of every piece outline and letter outline, in order.
std::vector<CPointD> letterKnots(CEleCharGrp* lettering)
{
    std::vector<CPointD> out;
    CDudList* letters = lettering->GetCharacters();
    for (POSITION pos = letters->GetHeadPosition(); pos != NULL;) {
        CEleChar* c = (CEleChar*)letters->GetNext(pos);
        CDudList* pieces = c->GetMemberList();
        for (POSITION p = pieces->GetHeadPosition(); p != NULL;) {
            CEleGroup* piece = (CEleGroup*)pieces->GetNext(p);
            for (POSITION m = piece->GetMemberList()->GetHeadPosition(); m != NULL;) {
                CPly* ply = (CPly*)piece->GetMemberList()->GetNext(m);
                out.insert(out.end(), ply->GetKnotArray(), ply->GetKnotArray() + ply->GetKnotCount());
            }
        }
        CPly* outline = (CPly*)c->GetOutline();
        out.insert(out.end(), outline->GetKnotArray(), outline->GetKnotArray() + outline->GetKnotCount());
    }
    letters->RemoveAll();
    delete letters;
    return out;
}

void expectSame(const std::vector<CPointD>& got, const std::vector<CPointD>& want, double eps)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_NEAR(got[i].x, want[i].x, eps) << "knot " << i;
        EXPECT_NEAR(got[i].y, want[i].y, eps) << "knot " << i;
    }
}

bool finite(const std::vector<CPointD>& knots)
{
    for (const CPointD& p : knots)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

CPointD* envelopeKnots(CEleCharGrp* lettering)
{
    return lettering->GetEnvelope()->GetKnotArray();
}

std::vector<CPointD> sideKnots(CElement* outline, int side)
{
    CPly* ply = (CPly*)((CEleGroup*)outline)->GetMemberList()->GetAtIndex(side);
    return std::vector<CPointD>(ply->GetKnotArray(), ply->GetKnotArray() + ply->GetKnotCount());
}

// Writes knot k of the outline as the knot tool numbers them (joints counted once).
void setOutlineKnot(CElement* outline, int k, CPointD p)
{
    outline->SetKnot(k, p);
    CDudList* sides = ((CEleGroup*)outline)->GetMemberList();
    for (POSITION pos = sides->GetHeadPosition(); pos != NULL;)
        ((CElement*)sides->GetNext(pos))->UpdateGeometry();
}

struct BoxEngine : LetteringTest {
};

bool isBoxCommand(CCmd* cmd)
{
    return cmd != NULL && cmd->IsKindOf(RUNTIME_CLASS(CCmd3FontShapeBox));
}
} // namespace

// An envelope that is the reference box itself maps every knot to itself, with curved and
// straight sides of five and of three knots: the parameter tables spread the samples of a
// straight curve evenly.
TEST_F(BoxEngine, AnUndeformedEnvelopeLeavesTheLettersWhereTheyAre)
{
    for (int kind = 0; kind < 4; kind++) {
        SCOPED_TRACE(kind);
        CEleRow* row = boxRow("AB C");
        std::vector<CPointD> before = letterKnots(row);
        CCmd3FontShapeBox* cmd = new CCmd3FontShapeBox(row);
        cmd->guideKind = kind;
        ASSERT_TRUE(cmd->ReapplyShape());
        CCurve* side = DYNAMIC_DOWNCAST(CCurve, (CObject*)((CEleGroup*)cmd->boxOutline)->GetFirstMember());
        if (kind < 2) {
            ASSERT_NE(side, nullptr);
            EXPECT_EQ(side->GetKind() & 0x0004, 0) << "B-spline sides";
            EXPECT_EQ(side->GetGeneratedCount(), kind == 0 ? 61 : 31);
        }
        delete cmd;
        expectSame(letterKnots(row), before, 1e-6);
        delete row;
    }
}

// Raising the top side's middle knots arches the letters' tops and leaves the baseline; the
// lettering keeps its envelope and the command leaves the lettering alone when deleted.
TEST_F(BoxEngine, ARaisedTopArchesTheLetters)
{
    CEleRow* row = boxRow("ABCDE");
    CPointD* e = envelopeKnots(row);
    double top = e[8].y;
    e[9].y += 2;
    e[10].y += 4;
    e[11].y += 2;
    row->m_nShapeMode = 1;
    CCmd3FontShapeBox* cmd = new CCmd3FontShapeBox(row);
    ASSERT_TRUE(cmd->ReapplyShape());
    delete cmd;
    CEleChar* middle = characterAt(row, 2);
    CRectD* box = middle->ComputeBoundingBox();
    EXPECT_NEAR(box->bottom, 0, 1e-6);
    EXPECT_GT(box->top, top + 3);
    EXPECT_NEAR(characterAt(row, 0)->ComputeBoundingBox()->bottom, 0, 1e-6);
    EXPECT_NEAR(middle->GetHandle(1)->GetPoint().y, 0, 1e-6) << "the origin handle on the warped base";
    EXPECT_EQ(row->GetEnvelope()->GetKnotCount(), 16);
    delete row;
}

// A damaged design file: an envelope of 5 knots, none, or with NaN knots is built again from the
// lettering; a frame narrower than 0.01 mm leaves the lettering plain. Nothing is read past its
// end and no knot becomes NaN.
TEST_F(BoxEngine, DamagedEnvelopesAndFramesAreNotReadPast)
{
    struct Case {
        const char* name;
        int envelopeKnots; // 0: none, -1: 16 with a NaN
        double frameWidth; // negative: the row's own
        bool reapplied;
    } cases[] = {
        {"five knots", 5, -1, true},
        {"no envelope", 0, -1, true},
        {"NaN knot", -1, -1, true},
        {"zero-width frame", 16, 0.0, false},
        {"frame of 0.005 mm", 16, 0.005, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEleRow* row = boxRow("AB");
        std::vector<CPointD> before = letterKnots(row);
        if (c.envelopeKnots == 0) {
            row->SetEnvelope(NULL);
        } else if (c.envelopeKnots == -1) {
            envelopeKnots(row)[7] = CPointD(NAN, 3);
        } else if (c.envelopeKnots != 16) {
            row->SetEnvelope(
                plyOf({CPointD(0, 0), CPointD(9, 0), CPointD(9, 10), CPointD(0, 10), CPointD(0, 0)}));
        }
        if (c.frameWidth >= 0)
            row->m_frame.right = row->m_frame.left + c.frameWidth;
        row->m_nShapeMode = 1;
        CCmd3FontShapeBox* cmd = new CCmd3FontShapeBox(row);
        EXPECT_EQ(cmd->ReapplyShape(), c.reapplied);
        delete cmd;
        std::vector<CPointD> after = letterKnots(row);
        EXPECT_TRUE(finite(after));
        if (c.reapplied) {
            EXPECT_EQ(row->GetEnvelope()->GetKnotCount(), 16);
            EXPECT_TRUE(finite(std::vector<CPointD>(envelopeKnots(row), envelopeKnots(row) + 16)));
        }
        expectSame(after, before, 1e-6);
        delete row;
    }
}

// A diamond's bottom and top come back straight when a box is built on it.
TEST_F(BoxEngine, ABoxOnADiamondStraightensIt)
{
    CEleRow* row = boxRow("AB");
    CPointD* e = envelopeKnots(row);
    e[2].y -= 5;
    e[10].y += 5;
    e[1].y -= 2.5;
    e[3].y -= 2.5;
    row->m_nShapeMode = 2;
    CCmd3FontShapeBox* cmd = new CCmd3FontShapeBox(row);
    ASSERT_TRUE(cmd->ReapplyShape());
    std::vector<CPointD> bottom = sideKnots(cmd->boxOutline, 0);
    for (const CPointD& k : bottom)
        EXPECT_NEAR(k.y, e[0].y, 1e-9);
    EXPECT_NEAR(sideKnots(cmd->boxOutline, 2)[2].y, e[8].y, 1e-9);
    delete cmd;
    delete row;
}

// Dragging a corner re-spreads the inner knots of the two sides meeting there; a top inner knot
// dragged twice gives the grid of a full rebuild; three-knot sides store their midpoints.
TEST_F(BoxEngine, KnotDragsUpdateTheGridsAsAFullRebuildDoes)
{
    for (int kind : {0, 3}) {
        SCOPED_TRACE(kind);
        CEleRow* row = boxRow("ABCD");
        CCmd3FontShapeBox* cmd = new CCmd3FontShapeBox(row);
        cmd->guideKind = kind;
        ASSERT_TRUE(cmd->ReapplyShape());
        bool five = kind == 0;
        int corner = five ? 4 : 2, topInner = five ? 10 : 5, per = five ? 5 : 3;
        CElement* outline = cmd->boxOutline;

        CPointD moved = sideKnots(outline, 1)[0] + CPointD(3, -2);
        setOutlineKnot(outline, corner, moved);
        cmd->gridSource = outline;
        cmd->UpdateGrids(corner);
        for (int side : {0, 1}) {
            std::vector<CPointD> k = sideKnots(outline, side);
            for (int i = 1; i < per - 1; i++) {
                CPointD even = k[0] + (k[per - 1] - k[0]) * ((double)i / (per - 1));
                EXPECT_NEAR(k[i].x, even.x, 1e-9);
                EXPECT_NEAR(k[i].y, even.y, 1e-9);
            }
        }
        for (double lift : {2.0, 3.5}) {
            CPointD p = outline->GetKnot(topInner);
            setOutlineKnot(outline, topInner, p + CPointD(0, lift));
            cmd->UpdateGrids(topInner);
        }
        BoxWarpGrids incremental = cmd->grids;
        cmd->UpdateGrids(-1);
        for (int r = 0; r <= 40; r += 5)
            for (int c = 0; c <= 40; c += 5) {
                EXPECT_NEAR(incremental.warp[r][c].x, cmd->grids.warp[r][c].x, 1e-9);
                EXPECT_NEAR(incremental.warp[r][c].y, cmd->grids.warp[r][c].y, 1e-9);
            }
        // A knot number that no handle class knows rebuilds everything.
        setOutlineKnot(outline, topInner, outline->GetKnot(topInner) + CPointD(0, 1));
        cmd->UpdateGrids(99);
        BoxWarpGrids unknown = cmd->grids;
        cmd->UpdateGrids(-1);
        for (int c = 0; c <= 40; c += 5)
            EXPECT_NEAR(unknown.warp[40][c].y, cmd->grids.warp[40][c].y, 1e-9);
        setOutlineKnot(outline, topInner, outline->GetKnot(topInner) - CPointD(0, 1));
        cmd->UpdateGrids(-1);

        cmd->StoreEnvelope();
        CPointD* e = envelopeKnots(row);
        std::vector<CPointD> top = sideKnots(outline, 2);
        if (!five) {
            EXPECT_NEAR(e[9].x, (top[0].x + top[1].x) / 2, 1e-9);
            EXPECT_NEAR(e[9].y, (top[0].y + top[1].y) / 2, 1e-9);
            EXPECT_NEAR(e[11].y, (top[1].y + top[2].y) / 2, 1e-9);
        } else {
            EXPECT_NEAR(e[10].y, top[2].y, 1e-9);
        }
        EXPECT_NEAR(e[4].x, moved.x, 1e-9);
        delete cmd;
        delete row;
    }
}

// Guide kinds 0 -> 1 -> 0 keep the ends and the middle and make knots 1 and 3 midpoints.
TEST_F(BoxEngine, GuideKindChangesConvertTheSides)
{
    CEleRow* row = boxRow("AB");
    CPointD* e = envelopeKnots(row);
    e[1].y -= 2; // a bent bottom
    CCmd3FontShapeBox* cmd = new CCmd3FontShapeBox(row);
    ASSERT_TRUE(cmd->ReapplyShape());
    cmd->SetGuideKind(1);
    EXPECT_EQ(sideKnots(cmd->boxOutline, 0).size(), 3u);
    EXPECT_TRUE(cmd->boxOutline->IsKindOf(RUNTIME_CLASS(CClsCompound)));
    cmd->SetGuideKind(0);
    std::vector<CPointD> bottom = sideKnots(cmd->boxOutline, 0);
    ASSERT_EQ(bottom.size(), 5u);
    EXPECT_NEAR(bottom[1].y, (bottom[0].y + bottom[2].y) / 2, 1e-9) << "the bend is lost";
    EXPECT_EQ(cmd->guideKind, 0);
    delete cmd;
    delete row;
}

// Justify spreads every row of a paragraph over the widest row; a row of one letter is centred.
TEST_F(BoxEngine, JustifySpreadsRowsOverTheWidest)
{
    CEleParaGraph* para = new CEleParaGraph;
    CEleRow* wide = boxRow("ABCDEF");
    CEleRow* narrow = boxRow("AB", CPointD(0, -14));
    CEleRow* single = boxRow("A", CPointD(0, -28));
    for (CEleRow* r : {wide, narrow, single}) {
        para->AddMember(r);
        para->AppendCharFlag(NULL);
    }
    para->m_frame.SetRect(0, -28, 29, 10);
    para->ComputeBoundingBox();
    para->BuildEnvelope();
    CCmd3FontShapeBox* cmd = new CCmd3FontShapeBox(para);
    ASSERT_TRUE(cmd->ReapplyShape());
    cmd->SetAlignment(0);
    cmd->SetAlignment(2);
    EXPECT_EQ(cmd->alignment, 2);
    EXPECT_NEAR(narrow->m_frame.left, wide->m_frame.left, 1e-9);
    EXPECT_NEAR(narrow->m_frame.right, wide->m_frame.right, 1e-9);
    EXPECT_NEAR(characterAt(narrow, 0)->GetStdChar()->m_position.x, wide->m_frame.left + 2, 1e-4);
    EXPECT_NEAR(characterAt(narrow, 1)->GetStdChar()->m_position.x, wide->m_frame.right - 2, 1e-4);
    EXPECT_NEAR(characterAt(single, 0)->GetStdChar()->m_position.x,
                (wide->m_frame.left + wide->m_frame.right) / 2, 1e-9);
    delete cmd;
    delete para;
}

// ---- The command in the program's frames ----

class BoxCommand : public DesignInAnsweringFramesTest
{
protected:
    CEleRow* lettering = NULL;
    CCmd3FontShapeBox* cmd = NULL;

    void SetUp() override
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
        DesignInAnsweringFramesTest::SetUp();
    }
    // A lettering "ABCD" at 20, 40 mm in the design, selected.
    CEleRow* addLettering()
    {
        lettering = boxRow("ABCD", at(20, 40));
        add(lettering);
        return lettering;
    }
    // The box command made as the view makes it, started.
    bool start()
    {
        cmd = new CCmd3FontShapeBox(view);
        view->SetCurrentCmd(cmd);
        bool started = cmd->BeginShape();
        fitAndPaint();
        return started;
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
    CPoint pixelOf(CPointD p) { return view->GetMapping()->DesignToClient(p); }
    CPointD designOf(CPoint c) { return view->GetMapping()->DeviceToDesign(c.x, c.y); }
    void send(UINT message, WPARAM flags, CPoint c)
    {
        view->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    CPoint knotPixel(int k)
    {
        int n = 0;
        const CPoint* knots = view->GetKnotHandles(&n);
        EXPECT_LT(k, n);
        return knots != NULL && k < n ? knots[k] : CPoint();
    }
    // Knot k of the outline dragged through the view's knot tool to the point, released there.
    void dragKnot(int k, CPointD to)
    {
        CPoint from = knotPixel(k);
        send(WM_MOUSEMOVE, 0, from);
        ASSERT_NE(view->GetHandleCmd(), nullptr);
        send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        send(WM_MOUSEMOVE, MK_LBUTTON, pixelOf(to));
        send(WM_LBUTTONUP, 0, pixelOf(to));
    }
    int elementCount() { return doc->GetEleList() != NULL ? doc->GetEleList()->GetCount() : 0; }
    CElement* element(int i) { return (CElement*)doc->GetEleList()->GetAtIndex(i); }
};

TEST_F(BoxCommand, StartsOnlyOnOneSelectedLettering)
{
    struct Case {
        const char* name;
        int letterings; // selected letterings
        bool square;    // a selected square too
        double width;   // frame width; negative: the lettering's own
        UINT prompt;
    } cases[] = {
        {"nothing selected", 0, false, -1, 16686},
        {"a square", 0, true, -1, 16694},
        {"a lettering and a square", 1, true, -1, 16694},
        {"a lettering without width", 1, false, 0.004, 16694},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->DeselectAll();
        if (doc->GetEleList() != NULL)
            doc->GetEleList()->DeleteAll();
        doc->RebuildSelection();
        beeps.clear();
        if (c.letterings) {
            addLettering();
            if (c.width >= 0)
                lettering->m_frame.right = lettering->m_frame.left + c.width;
        }
        if (c.square) {
            CElement* square = addSquare(60, 60, 5);
            square->SetSelectable(TRUE);
            square->SetSelected(TRUE);
            doc->RebuildSelection();
        }
        int before = elementCount();
        EXPECT_FALSE(start());
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(status(), stringOf(c.prompt));
        EXPECT_EQ(elementCount(), before);
        view->DeleteCommands(7);
        EXPECT_EQ(elementCount(), before) << "nothing changed";
    }
}

// While the command runs the outline stands in the lettering's place, selected; a corner drag
// warps the working copy; Enter puts the warped lettering in the document with one undo step,
// whose undo brings the plain lettering back.
TEST_F(BoxCommand, ACornerDragWarpsTheLetteringAndFinishesWithOneUndoStep)
{
    addLettering();
    CRectD plainBox = *lettering->ComputeBoundingBox();
    ASSERT_TRUE(start());
    EXPECT_EQ(doc->GetEleList()->Find(lettering), nullptr);
    CElement* outline = cmd->boxOutline;
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), outline);
    EXPECT_EQ(element(0), outline);
    EXPECT_EQ(view->GetFeedbackList()->GetHead(), cmd->workingCopy);
    EXPECT_FALSE(cmd->AllowsDocOperation(1));

    CPointD topRight(plainBox.right, plainBox.top);
    dragKnot(8, topRight + CPointD(6, 5));
    EXPECT_NE(cmd->boxOutline, outline) << "the dropped copy is the outline now";
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), cmd->boxOutline);
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1);
    EXPECT_EQ(cmd->knotDragCmd, nullptr);
    EXPECT_EQ(cmd->unchanged, 0);
    CRectD* warped = cmd->workingCopy->GetCharactersBox();
    EXPECT_GT(warped->top, plainBox.top + 4);
    EXPECT_NEAR(warped->left, plainBox.left, 1e-6) << "the bottom-left corner stays";
    delete warped;
    EXPECT_EQ(undoSteps(), 0);

    pressEnter();
    EXPECT_FALSE(isBoxCommand(view->GetCurrentCmd())) << "the command ended itself";
    ASSERT_EQ(doc->GetEleList()->GetCount(), 1);
    CEleCharGrp* result = DYNAMIC_DOWNCAST(CEleCharGrp, element(0));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_nShapeMode, 1u);
    EXPECT_TRUE(result->IsSelected());
    EXPECT_NEAR(result->GetEnvelope()->GetKnotArray()[8].y, plainBox.top + 5, 0.5);
    EXPECT_GT(result->ComputeBoundingBox()->top, plainBox.top + 4);
    EXPECT_EQ(undoSteps(), 1);

    ASSERT_TRUE(doc->Undo());
    CEleCharGrp* back = DYNAMIC_DOWNCAST(CEleCharGrp, element(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nShapeMode, 0u);
    EXPECT_NEAR(back->ComputeBoundingBox()->top, plainBox.top, 1e-6);
}

// Finishing at once stores the box shape on a plain lettering (its envelope unchanged) and
// changes nothing on a lettering that has it; Escape puts the lettering back as it was.
TEST_F(BoxCommand, FinishingAtOnceAndEscape)
{
    addLettering();
    std::vector<CPointD> envelope(envelopeKnots(lettering), envelopeKnots(lettering) + 16);
    ASSERT_TRUE(start());
    pressEnter();
    ASSERT_EQ(doc->GetEleList()->GetCount(), 1);
    CEleCharGrp* boxed = (CEleCharGrp*)element(0);
    EXPECT_EQ(boxed->m_nShapeMode, 1u);
    expectSame(std::vector<CPointD>(envelopeKnots(boxed), envelopeKnots(boxed) + 16), envelope, 1e-9);
    EXPECT_EQ(undoSteps(), 1);

    ASSERT_TRUE(start());
    pressEnter();
    EXPECT_EQ(element(0), boxed) << "nothing changed";
    EXPECT_EQ(undoSteps(), 1);

    ASSERT_TRUE(start());
    dragKnot(0, at(10, 30));
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(isBoxCommand(view->GetCurrentCmd()));
    ASSERT_EQ(doc->GetEleList()->GetCount(), 1);
    EXPECT_EQ(element(0), boxed);
    EXPECT_TRUE(boxed->IsSelected());
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), boxed);
    EXPECT_EQ(undoSteps(), 1);
}

// A press on empty space moves the whole lettering: released within 0.2 mm nothing moves and
// every letter is deselected; farther the outline and the warped letters follow.
TEST_F(BoxCommand, MovingTheWholeLettering)
{
    addLettering();
    ASSERT_TRUE(start());
    CRectD box = *cmd->boxOutline->ComputeBoundingBox();
    CPointD empty = at(5, 5);
    characterAt(cmd->workingCopy, 1)->SetShowOutline(TRUE);
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(empty));
    send(WM_LBUTTONUP, 0, pixelOf(empty));
    EXPECT_NEAR(cmd->boxOutline->ComputeBoundingBox()->left, box.left, 1e-9);
    EXPECT_FALSE(characterAt(cmd->workingCopy, 1)->IsLetterSelected());
    EXPECT_EQ(cmd->unchanged, 1);

    CPointD to = empty + CPointD(7, 3);
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(empty));
    send(WM_MOUSEMOVE, MK_LBUTTON, pixelOf(to));
    send(WM_LBUTTONUP, 0, pixelOf(to));
    CPointD moved = designOf(pixelOf(to)) - designOf(pixelOf(empty));
    EXPECT_NEAR(cmd->boxOutline->ComputeBoundingBox()->left, box.left + moved.x, 1e-6);
    CRectD* letters = cmd->workingCopy->GetCharactersBox();
    EXPECT_NEAR(letters->bottom, box.bottom + moved.y, 1e-6);
    delete letters;
    EXPECT_EQ(cmd->unchanged, 0);
    EXPECT_EQ(cmd->lastEditClass, 3);
}

// A right click during a knot drag ends the drag at the clicked point; otherwise it shows the
// shape menu, whose guide kind entry changes the sides but leaves the lettering unchanged.
TEST_F(BoxCommand, RightButtonEndsADragOrShowsTheMenu)
{
    addLettering();
    ASSERT_TRUE(start());
    CPoint from = knotPixel(0);
    CPointD to = at(15, 35);
    send(WM_MOUSEMOVE, 0, from);
    send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    send(WM_MOUSEMOVE, MK_LBUTTON, pixelOf(to));
    ASSERT_NE(cmd->knotDragCmd, nullptr);
    send(WM_RBUTTONDOWN, MK_RBUTTON, pixelOf(to));
    EXPECT_EQ(cmd->knotDragCmd, nullptr);
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), cmd->boxOutline);
    EXPECT_NEAR(sideKnots(cmd->boxOutline, 0)[0].x, designOf(pixelOf(to)).x, 1e-6);

    static std::vector<std::string> texts;
    static bool kerningChecked;
    AFX_MENUTRACKER previous = AfxSetMenuTracker([](CMenu* menu, UINT, int, int, CWnd*) -> UINT {
        texts.clear();
        for (UINT i = 0; i < menu->GetMenuItemCount(); i++) {
            CString text;
            menu->GetMenuString(i, text, MF_BYPOSITION);
            texts.push_back((LPCSTR)text);
        }
        kerningChecked =
            (menu->GetSubMenu(4)->GetMenuState(ID_OPTION_KERNING_ON, MF_BYCOMMAND) & MF_CHECKED) != 0;
        return ID_OPTION_GUIDE_LINE_THREE;
    });
    BYTE wasUnchanged = cmd->unchanged;
    send(WM_RBUTTONDOWN, MK_RBUTTON, pixelOf(at(5, 5)));
    pumpMessages();
    AfxSetMenuTracker(previous);
    EXPECT_EQ(texts, (std::vector<std::string>{stringOf(16038), stringOf(16037), stringOf(16150),
                                               stringOf(16157), stringOf(16158)}));
    EXPECT_TRUE(kerningChecked);
    EXPECT_EQ(cmd->guideKind, 3);
    EXPECT_EQ(sideKnots(cmd->boxOutline, 0).size(), 3u);
    EXPECT_FALSE(cmd->boxOutline->IsKindOf(RUNTIME_CLASS(CCurve)));
    EXPECT_EQ(doc->GetSelection()->GetFirstMember(), cmd->boxOutline);
    EXPECT_EQ(cmd->unchanged, wasUnchanged);
}

// New lettering values on the bar: OK lays the lettering out again and the warp starts from the
// plain frame; Cancel writes the lettering's values back.
TEST_F(BoxCommand, NewBarValuesResetTheWarp)
{
    addLettering();
    ASSERT_TRUE(start());
    dragKnot(8, at(50, 60));
    CTBValues_FontShape* values = dynamic_cast<CTBValues_FontShape*>(frame->GetStitchToolBar()->GetValues());
    ASSERT_NE(values, nullptr);
    EXPECT_DOUBLE_EQ(values->Height, lettering->m_dHeight);

    auto typeHeight = [&](double h) {
        values->Height = h;
        frame->GetStitchToolBar()->ShowValues(false);
    };
    typeHeight(20);
    answering->answers = {IDCANCEL};
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(at(5, 5)));
    send(WM_LBUTTONUP, 0, pixelOf(at(5, 5)));
    EXPECT_EQ(answering->boxes, std::vector<std::string>{stringOf(16625)});
    EXPECT_DOUBLE_EQ(values->Height, lettering->m_dHeight);
    EXPECT_NEAR(cmd->workingCopy->m_dHeight, lettering->m_dHeight, 1e-9);

    typeHeight(20);
    answering->answers = {IDOK};
    send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(at(5, 5)));
    send(WM_LBUTTONUP, 0, pixelOf(at(5, 5)));
    EXPECT_NEAR(cmd->workingCopy->m_dHeight, 20, 1e-9);
    EXPECT_EQ(cmd->workingCopy->m_nShapeMode, 0u);
    CRectD frameRect = cmd->workingCopy->m_frame;
    EXPECT_NEAR(cmd->referenceBox.Height(), frameRect.Height(), 1e-9);
    // The outline is the plain frame again: its top-right corner over the frame's.
    std::vector<CPointD> right = sideKnots(cmd->boxOutline, 1);
    EXPECT_NEAR(right.back().y - right.front().y, cmd->workingCopy->ComputeBoundingBox()->Height(), 1e-4);
}

// Every lettering stitch object of the lettering is made again for the warped one, and the old
// ones leave the design with the old lettering.
TEST_F(BoxCommand, EveryStitchObjectOfTheLetteringIsMadeAgain)
{
    addLettering();
    CStitch_Font_Fill* first = stitchFor<CStitch_Font_Fill>(lettering);
    CStitch_Font_Fill* second = stitchFor<CStitch_Font_Fill>(lettering);
    ASSERT_TRUE(first->Regenerate(NULL));
    ASSERT_TRUE(second->Regenerate(NULL));
    doc->AddStitchObject(first);
    doc->AddStitchObject(second);
    ASSERT_TRUE(start());
    dragKnot(8, at(45, 58));
    pressEnter();
    CElement* result = element(0);
    ASSERT_EQ(doc->GetStiList()->GetCount(), 2);
    CDudList* attached = result->GetAttachedList();
    ASSERT_NE(attached, nullptr);
    ASSERT_EQ(attached->GetCount(), 2);
    for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;) {
        CStitch* s = (CStitch*)doc->GetStiList()->GetNext(pos);
        EXPECT_NE(s, first);
        EXPECT_NE(s, second);
        EXPECT_NE(attached->Find(s), nullptr);
        ASSERT_NE(s->GetAttachedList(), nullptr);
        EXPECT_EQ(s->GetAttachedList()->GetHead(), result) << "its source is the warped lettering";
        EXPECT_GT(s->GetKnotCount(), 0);
    }
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->GetStiList()->GetCount(), 2);
}
