// The per-letter edits in the program's frames: a letter of a line shape and of a box warp is
// selected by a click, one of its handles pressed and dragged through the view, and the release
// commits the edit into the letter's glyph placement. Each edit measures from its start point (a
// drag back to it, or a click, changes nothing); Escape during a drag commits nothing and the old
// lettering comes back as it was. The move measured along a slanted letter's baseline and the
// origin point's wrap and narrow rows are checked on the edits themselves.
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "letteringtool/fontedit.h"
#include "letteringtool/fontshapebox.h"
#include "letteringtool/fontshapeline.h"
#include "letteringtool/tests/letteringframes_fixture.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <string>

namespace
{
const double kPi = 3.14159265358979;

// "ABCDE" of 4 mm wide, 10 mm high box letters, 6 mm apart from (x, y).
CEleRow* rowAt(double x, double y)
{
    CEleRow* row = new CEleRow;
    for (int i = 0; i < 5; i++) {
        CStdChar* glyph = boxGlyph(4, 10, (BYTE)('A' + i));
        glyph->m_position = CPointD(x + 6 * i, y);
        row->AddMember(placed(glyph));
        row->AppendCharBit(0);
    }
    row->UpdateFrame();
    row->m_dHeight = 10;
    row->m_dWidthScale = 1;
    row->m_dCharSpacing = 2;
    row->m_dLineSpacing = 2;
    row->m_dBlankWidth = 4;
    row->ComputeBoundingBox();
    row->BuildEnvelope();
    return row;
}

// What a letter's glyph placement holds.
struct Placement {
    CPointD position, offset;
    double rotation, scaleX, scaleY;
};

Placement placementOf(CEleChar* c)
{
    CStdChar* g = c->GetStdChar();
    return {g->m_position, g->m_localOffset, g->m_dRotation, g->m_dScaleX, g->m_dScaleY};
}

void expectSame(const Placement& a, const Placement& b, double eps = 1e-9)
{
    expectPoint(a.position, b.position.x, b.position.y, eps);
    expectPoint(a.offset, b.offset.x, b.offset.y, eps);
    EXPECT_NEAR(a.rotation, b.rotation, eps);
    EXPECT_NEAR(a.scaleX, b.scaleX, eps);
    EXPECT_NEAR(a.scaleY, b.scaleY, eps);
}
} // namespace

class LetterEdits : public LetteringInFramesTest
{
protected:
    // The shape tool started on a lettering "ABCDE" at (10, 30) mm of the design.
    CEleRow* startShape(UINT tool)
    {
        CPointD o = at(10, 30);
        CEleRow* row = rowAt(o.x, o.y);
        add(row);
        view->SendMessage(kMsgToolCommand, 0, tool);
        pumpMessages();
        view->InvalidateDesignRect(NULL);
        view->UpdateWindow();
        return row;
    }
    CCmd3FontShape* line() { return DYNAMIC_DOWNCAST(CCmd3FontShape, view->GetCurrentCmd()); }
    CCmd3FontShapeBox* box() { return DYNAMIC_DOWNCAST(CCmd3FontShapeBox, view->GetCurrentCmd()); }
    CEleCharGrp* working()
    {
        if (line() != NULL)
            return line()->workingCopy;
        return box() != NULL ? box()->workingCopy : NULL;
    }
    CDudList* handles()
    {
        if (line() != NULL)
            return line()->handleList;
        return box() != NULL ? box()->handles : NULL;
    }
    CCmd5Font* pendingEdit()
    {
        if (line() != NULL)
            return line()->letterEdit;
        return box() != NULL ? box()->letterEdit : NULL;
    }
    CPoint pixelOf(CPointD p) { return view->GetMapping()->DesignToClient(p); }
    CPointD designOf(CPoint c) { return view->GetMapping()->DeviceToDesign(c.x, c.y); }
    void send(UINT message, WPARAM flags, CPoint p)
    {
        view->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
    }
    // Letter i selected alone by a click on its left edge, 0.4 of its height up (away from the knots of
    // the guides and of the warp's outline).
    void selectLetter(int i)
    {
        CElement* frame = characterAt(working(), i)->GetOutline();
        CPointD middle = frame->GetKnot(0) * 0.6 + frame->GetKnot(3) * 0.4;
        send(WM_MOUSEMOVE, 0, pixelOf(middle));
        send(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(middle));
        send(WM_LBUTTONUP, 0, pixelOf(middle));
    }
    // Where the shape command shows the selected letter's handle of the kind.
    CPoint handlePixel(WORD kind)
    {
        CDudList* list = handles();
        EXPECT_NE(list, nullptr);
        for (POSITION pos = list != NULL ? list->GetHeadPosition() : NULL; pos != NULL;) {
            CElePoint* h = (CElePoint*)list->GetNext(pos);
            if (h->GetKind() & kind)
                return pixelOf(h->GetPoint());
        }
        ADD_FAILURE() << "no handle of kind " << kind;
        return CPoint();
    }
    // A press on the handle (after the hover that chooses its cursor) and moves through the
    // points; the button stays down.
    void grab(WORD kind, std::initializer_list<CPoint> moves)
    {
        CPoint from = handlePixel(kind);
        send(WM_MOUSEMOVE, 0, from);
        send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        for (CPoint p : moves)
            send(WM_MOUSEMOVE, MK_LBUTTON, p);
    }
    void release(CPoint p) { send(WM_LBUTTONUP, 0, p); }
    CPoint offsetPixel(CPoint p, int dx, int dy) { return CPoint(p.x + dx, p.y + dy); }
    void escape()
    {
        view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        pumpMessages();
    }
};

// On a line shape (letters along their own horizontal baseline) and on a box warp (raw
// displacement), each handle's drag changes what it should in the letter it was pressed on and
// nothing in its neighbours.
TEST_F(LetterEdits, EachHandleChangesItsValue)
{
    for (UINT tool : {17281u, 17280u}) {
        SCOPED_TRACE(tool);
        struct Case {
            WORD kind;
            int dx, dy; // pixels
        } cases[] = {{0x02, 20, -10}, {0x10, 0, -30}, {0x08, 15, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            CEleRow* old = startShape(tool);
            ASSERT_NE(working(), nullptr);
            selectLetter(0);
            Placement before = placementOf(characterAt(working(), 0));
            Placement neighbour = placementOf(characterAt(working(), 1));
            CPoint from = handlePixel(c.kind);
            CPoint to = offsetPixel(from, c.dx, c.dy);
            grab(c.kind, {offsetPixel(from, c.dx / 2, c.dy / 2), to});
            ASSERT_NE(pendingEdit(), nullptr);
            EXPECT_EQ(view->GetCurrentCmd() == pendingEdit(), false)
                << "the edit is the shape's, not the view's";
            release(to);
            EXPECT_EQ(pendingEdit(), nullptr);
            Placement after = placementOf(characterAt(working(), 0));
            CPointD d = designOf(to) - designOf(from);
            switch (c.kind) {
            case 0x02:
                expectPoint(after.offset, before.offset.x + d.x, before.offset.y + d.y, 1e-6);
                expectPoint(after.position, before.position.x, before.position.y);
                break;
            case 0x10: {
                // Turned about the letter's origin: the position stays.
                EXPECT_GT(std::fabs(after.rotation - before.rotation), 0.05);
                expectPoint(after.position, before.position.x, before.position.y);
                break;
            }
            case 0x08:
                EXPECT_GT(after.scaleX, before.scaleX);
                EXPECT_NEAR(after.scaleY, before.scaleY, 1e-9);
                break;
            }
            expectSame(placementOf(characterAt(working(), 1)), neighbour);
            EXPECT_EQ(line() != NULL ? line()->unchanged : box()->unchanged, 0);
            escape();
            EXPECT_TRUE(doc->GetEleList()->Find(old) != NULL);
            select({old});
            doc->GetEleList()->RemoveElement(old);
            doc->RebuildSelection();
            delete old;
        }
    }
}

// Every edit measures from its start: a drag that comes back, and a click, change nothing;
// Escape during a drag commits nothing and the lettering in the document is the old one, as it
// was.
TEST_F(LetterEdits, BackToTheStartAClickAndEscapeChangeNothing)
{
    for (UINT tool : {17281u, 17280u}) {
        for (WORD kind : {(WORD)0x02, (WORD)0x04, (WORD)0x08, (WORD)0x10}) {
            SCOPED_TRACE(testing::Message() << tool << " handle " << kind);
            CEleRow* old = startShape(tool);
            ASSERT_NE(working(), nullptr);
            Placement original = placementOf(characterAt(old, 0));
            selectLetter(0);
            Placement before = placementOf(characterAt(working(), 0));
            CPoint from = handlePixel(kind);
            grab(kind, {offsetPixel(from, 25, -25), from});
            release(from);
            expectSame(placementOf(characterAt(working(), 0)), before, 1e-9);

            from = handlePixel(kind);
            send(WM_MOUSEMOVE, 0, from);
            send(WM_LBUTTONDOWN, MK_LBUTTON, from);
            release(from);
            expectSame(placementOf(characterAt(working(), 0)), before, 1e-9);

            from = handlePixel(kind);
            grab(kind, {offsetPixel(from, 30, -20)});
            ASSERT_NE(pendingEdit(), nullptr);
            escape();
            EXPECT_EQ(view->GetCurrentCmd() == NULL || (line() == NULL && box() == NULL), true);
            ASSERT_TRUE(doc->GetEleList()->Find(old) != NULL);
            expectSame(placementOf(characterAt(old, 0)), original);
            send(WM_LBUTTONUP, 0, from);
            doc->GetEleList()->RemoveElement(old);
            doc->RebuildSelection();
            delete old;
        }
    }
}

// The origin handle slides the letter along its row and stops at the row's ends; a stretch
// handle dragged towards the letter by its half width shrinks it to nearly nothing, and further
// grows it again without mirroring it.
TEST_F(LetterEdits, OriginClampsAtRowEndsAndStretchNeverMirrors)
{
    for (UINT tool : {17281u, 17280u}) {
        SCOPED_TRACE(tool);
        CEleRow* old = startShape(tool);
        ASSERT_NE(working(), nullptr);
        // Letters away from the guide's knots (whose handles the view offers first): the last
        // one to the right, the first to the left.
        double right = working()->m_frame.right;
        double left = working()->m_frame.left;
        selectLetter(4);
        CPoint from = handlePixel(0x04);
        grab(0x04, {CPoint(from.x + 600, from.y)});
        release(CPoint(from.x + 600, from.y));
        EXPECT_NEAR(characterAt(working(), 4)->GetStdChar()->m_position.x, right, 1e-6);
        selectLetter(0);
        from = handlePixel(0x04);
        grab(0x04, {CPoint(from.x - 900, from.y + 40)});
        release(CPoint(from.x - 900, from.y + 40));
        EXPECT_NEAR(characterAt(working(), 0)->GetStdChar()->m_position.x, left, 1e-6);

        // The stretch handle stands off the letter's right edge: dragged left by the letter's
        // half width, then by three.
        selectLetter(2);
        CEleChar* letter = characterAt(working(), 2);
        CElement* frame = letter->GetOutline();
        double half = frame->PointAtParam(1.5).DistanceTo(frame->PointAtParam(3.5)) / 2;
        from = handlePixel(0x08);
        CPointD start = designOf(from);
        CPoint shrink = pixelOf(CPointD(start.x - half, start.y));
        grab(0x08, {shrink});
        double dx = designOf(shrink).x - start.x;
        EXPECT_NEAR(letter->GetStdChar()->m_dScaleX, std::fabs(half + dx) / half, 1e-6);
        EXPECT_LT(letter->GetStdChar()->m_dScaleX, 0.1);
        CPoint grow = pixelOf(CPointD(start.x - 3 * half, start.y));
        send(WM_MOUSEMOVE, MK_LBUTTON, grow);
        release(grow);
        dx = designOf(grow).x - start.x;
        EXPECT_NEAR(letter->GetStdChar()->m_dScaleX, std::fabs(half + dx) / half, 1e-6);
        EXPECT_GT(letter->GetStdChar()->m_dScaleX, 1.5);
        escape();
        doc->GetEleList()->RemoveElement(old);
        doc->RebuildSelection();
        delete old;
    }
}

// The move along a slanted letter: its frame turned a quarter counter-clockwise, a drag upward is
// a move along its baseline. On a warp the raw displacement counts.
TEST_F(LetterEdits, MoveFollowsTheLettersOwnBaseline)
{
    CEleRow* row = rowAt(0, 0);
    CEleChar* letter = characterAt(row, 0);
    CDudGl turn;
    turn.RotateAboutPoint(kPi / 2, CPointD(0, 0));
    letter->GetOutline()->ApplyGl(&turn, NULL);
    CCmd3FontShapeLine1 lineShape(row);
    CCmd3FontShapeBox warp(row);
    for (CCmd3* owner : {(CCmd3*)&lineShape, (CCmd3*)&warp}) {
        CCmd5FontMove move;
        move.owner = owner;
        move.referenceLetter = letter;
        move.startPoint = CPointD(1, 1);
        move.currentPoint = CPointD(1, 4);
        CPointD d = move.LetterFrameDelta();
        if (owner == &lineShape)
            expectPoint(d, 3, 0, 1e-9);
        else
            expectPoint(d, 0, 3, 1e-9);
    }
    delete row;
}

// The origin point on its own: a row too narrow to slide in keeps the letter; an origin outside
// the row is left alone; a non-finite ratio counts as 1.
TEST_F(LetterEdits, OriginPointEdgeCases)
{
    CEleRow* row = rowAt(0, 0);
    CEleChar* letter = characterAt(row, 1);
    CCmd5FontOrigPt edit;
    edit.startPoint = CPointD(0, 0);
    edit.currentPoint = CPointD(3, 0);
    struct Case {
        double left, right, origin, ratio;
        bool moved;
        double x;
    } cases[] = {
        {0, 20, 6, 1, true, 9},    {0, 20, 19, 1, true, 20}, {0, 0.004, 0.002, 1, false, 0.002},
        {0, 20, 25, 1, false, 25}, {0, 20, 6, -1, true, 3},  {0, 20, 6, 2, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        edit.left = c.left;
        edit.right = c.right;
        edit.ratio = c.ratio;
        letter->GetStdChar()->m_position.x = c.origin;
        EXPECT_EQ(edit.MoveOrigin(letter, false), c.moved);
        EXPECT_NEAR(letter->GetStdChar()->m_position.x, c.x, 1e-9);
    }
    // Wrapped on a closed path: far beyond the end comes round, once or many times over.
    edit.left = 0;
    edit.right = 10;
    edit.ratio = 1;
    for (double drag : {7.0, 1e6 + 7, -13.0}) {
        letter->GetStdChar()->m_position.x = 6;
        edit.currentPoint = CPointD(drag, 0);
        EXPECT_TRUE(edit.MoveOrigin(letter, true));
        double x = letter->GetStdChar()->m_position.x;
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 10.0);
        EXPECT_NEAR(std::fmod(x - 6 - drag, 10.0) == 0 ? 0 : std::remainder(x - 6 - drag, 10.0), 0, 1e-6);
    }
    // A row of no width does not loop or move.
    edit.left = edit.right = 4;
    letter->GetStdChar()->m_position.x = 4;
    EXPECT_FALSE(edit.MoveOrigin(letter, true));
    delete row;
}
