// Characters: the placement transform, the placed pieces and outline, refreshing from a changed
// glyph, handles, entry and exit points, the engine's outline records, joined strokes, drawing,
// copies and the stored forms of glyphs and characters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/stitypes.h"
#include "engine/kernels/pairnearest.h"
#include "lettering_fixture.h"

namespace
{
// A column stroke between two vertical rails at x0 and x0 + 2, from y = 0 to y = 10, with the
// stroke guide entering at the start of rail 1 and leaving at its end.
CStrike* column(double x0)
{
    return strokeOf({plyOf({CPointD(x0, 0), CPointD(x0, 5), CPointD(x0, 10)}),
                     plyOf({CPointD(x0 + 2, 0), CPointD(x0 + 2, 5), CPointD(x0 + 2, 10)})});
}

// A piece of an open rail of four knots and a closed rail of four knots.
CStrike* mixedRails(double x0)
{
    return strokeOf(
        {plyOf({CPointD(x0, 0), CPointD(x0, 1), CPointD(x0, 2), CPointD(x0, 3)}),
         polygonOf({CPointD(x0 + 1, 0), CPointD(x0 + 2, 0), CPointD(x0 + 2, 3), CPointD(x0 + 1, 3)})});
}

class RecordingDrawer : public CDrawer
{
public:
    std::string calls;
    int penColor = 0, penWidth = 0;
    BOOL DrawGroup(CEleGroup*, CDudGl* gl) override
    {
        calls += gl != NULL ? "group(gl) " : "group ";
        return TRUE;
    }
    BOOL DrawPolygon(CPlygon*, CDudGl*) override
    {
        calls += "polygon ";
        return TRUE;
    }
    BOOL DrawCharHandles(CEleChar*, CDudGl*) override
    {
        calls += "handles ";
        return TRUE;
    }
    int PushPen(int, int color, CElement*, int width, int, int, int, int) override
    {
        calls += "push ";
        penColor = color;
        penWidth = width;
        return 0;
    }
    int PopPen(int) override
    {
        calls += "pop ";
        return 0;
    }
};

// The stored CStdChar part of a glyph without strokes whose outline is the rectangle (0,0)-(4,6).
ByteWriter& bareGlyphFields(ByteWriter& w, unsigned listClass)
{
    w.dbl(0.5).dbl(2).dbl(3).byte('A').dbl(1).dbl(2).dbl(3).dbl(4).dbl(0.25);
    plyFields(w, {CPointD(0, 0), CPointD(4, 0), CPointD(4, 6), CPointD(0, 6)}, 0, ELEKIND_CLOSED);
    if (listClass == 0)
        w.newClass("CDudList");
    else
        classRef(w, listClass);
    return w.word(0).elementFields();
}

CStdChar* bareGlyph()
{
    CStdChar* g = new CStdChar;
    g->m_dRotation = 0.5;
    g->m_dScaleX = 2;
    g->m_dScaleY = 3;
    g->m_nCharCode = 'A';
    g->m_localOffset.Set(1, 2);
    g->m_position.Set(3, 4);
    g->m_dKerning = 0.25;
    CPlygon* outline = polygonOf({CPointD(0, 0), CPointD(4, 0), CPointD(4, 6), CPointD(0, 6)});
    outline->ComputeBoundingBox();
    g->SetOutline(outline);
    return g;
}
} // namespace

TEST_F(LetteringTest, BuildTransform)
{
    CEleChar* c = placed(boxGlyph(4));
    CStdChar* g = c->GetStdChar();
    g->m_position.Set(10, 5);
    g->m_dRotation = 3.14159265358979 / 2;
    g->m_localOffset.Set(1, 0);
    g->m_dScaleX = g->m_dScaleY = 2;
    CDudGl t;
    c->BuildTransform(t);
    expectPoint(t.TransformPoint(CPointD(1, 0)), 10, 8, 1e-9);

    // Without a glyph nothing is added to the transform.
    CEleChar bare;
    CDudGl identity;
    bare.BuildTransform(identity);
    expectPoint(identity.TransformPoint(CPointD(1, 2)), 1, 2);
    delete c;
}

TEST_F(LetteringTest, RebuildPlacesPiecesAndOutline)
{
    CStdChar* g = boxGlyph(4, 6);
    g->m_position.Set(10, 20);
    g->SetColor(7);
    CEleChar* c = placed(g);
    ASSERT_EQ(c->GetMemberCount(), 1);
    EXPECT_TRUE(memberAt(c, 0)->IsKindOf(RUNTIME_CLASS(CStrike)));
    EXPECT_NE(memberAt(c, 0), memberAt(g, 0));
    EXPECT_EQ(c->GetColor(), 7u);
    CPly* piece = (CPly*)memberAt((CEleGroup*)memberAt(c, 0), 0);
    expectPoint(piece->GetKnotArray()[0], 8, 20);
    ASSERT_NE(c->GetOutline(), (CElement*)NULL);
    EXPECT_EQ(c->GetOutline()->GetColor(), 251u);
    expectPoint(c->GetOutline()->GetKnot(2), 12, 26);
    // The glyph itself stays where the font put it.
    expectPoint(((CPly*)memberAt((CEleGroup*)memberAt(g, 0), 0))->GetKnotArray()[0], -2, 0);
    expectPoint(c->Entry().GetPoint(), 8, 20);

    // Built again: new pieces in place of the old ones.
    c->RebuildOutline();
    EXPECT_EQ(c->GetMemberCount(), 1);
    delete c;
}

TEST_F(LetteringTest, RefreshFromChangedGlyph)
{
    CStdChar* g = glyphOf({column(0), column(4)});
    CEleChar* c = placed(g);
    g->m_position.Set(100, 0);
    // The glyph's first rail gains a knot; the piece takes the new count and knots.
    CPointD added(0, 12);
    ((CPly*)memberAt((CEleGroup*)memberAt(g, 0), 0))->AppendKnot(&added);
    c->RefreshFromStdChar();
    CPly* rail = (CPly*)memberAt((CEleGroup*)memberAt(c, 0), 0);
    ASSERT_EQ(rail->GetKnotCount(), 4);
    expectPoint(rail->GetKnotArray()[3], 100, 12);
    expectPoint(c->GetOutline()->GetKnot(0), g->GetOutline()->GetKnot(0).x + 100, 0);

    // A piece member that is no point list is left alone, and lists of unequal length are walked
    // as far as both go.
    CEleGroup* second = (CEleGroup*)memberAt(c, 1);
    delete second->GetMemberList()->RemoveTail();
    second->GetMemberList()->AddTail(new CElePoint(1, 1));
    ((CEleGroup*)memberAt(g, 1))->AddMember(plyOf({CPointD(9, 9), CPointD(9, 10)}));
    c->RefreshFromStdChar();
    EXPECT_EQ(second->GetMemberCount(), 2);
    expectPoint(((CElePoint*)memberAt(second, 1))->GetPoint(), 101, 1); // placed, not refilled

    // Characters without a glyph, or with a glyph without a box, are not refreshed.
    CEleChar bare;
    bare.RefreshFromStdChar();
    EXPECT_EQ(bare.GetOutline(), (CElement*)NULL);
    CEleChar* boxless = new CEleChar;
    boxless->SetStdChar(new CStdChar);
    boxless->RefreshFromStdChar();
    EXPECT_EQ(boxless->GetOutline(), (CElement*)NULL);
    delete boxless;
    delete c;
}

TEST_F(LetteringTest, BoxOutlineAndHandles)
{
    CStdChar* g =
        glyphOf({strokeOf({polygonOf({CPointD(0, 0), CPointD(4, 0), CPointD(4, 6), CPointD(0, 6)})})});
    CPly* outline = g->GetOutline();
    ASSERT_EQ(outline->GetKnotCount(), 4);
    const CPointD corners[4] = {CPointD(0, 0), CPointD(4, 0), CPointD(4, 6), CPointD(0, 6)};
    for (int i = 0; i < 4; i++)
        expectPoint(outline->GetKnotArray()[i], corners[i].x, corners[i].y);
    EXPECT_NE(outline->GetKind() & ELEKIND_CLOSED, 0);

    CEleChar* c = placed(g);
    c->GetHandle(1)->SetPoint(CPointD(-7, -7));
    c->UpdateHandles();
    expectPoint(c->GetHandle(0)->GetPoint(), 2, 3);
    expectPoint(c->GetHandle(1)->GetPoint(), -7, -7); // not changed
    expectPoint(c->GetHandle(2)->GetPoint(), 4, 6);
    expectPoint(c->GetHandle(3)->GetPoint(), 0, 6);
    double len = std::sqrt(52.0);
    expectPoint(c->GetAxisU(), 4 / len, 6 / len);
    expectPoint(c->GetAxisV(), -4 / len, 6 / len);
    const WORD kinds[4] = {0x0002, 0x0004, 0x0008, 0x0010};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(c->GetHandle(i)->GetKind(), kinds[i]);

    CEleChar bare;
    bare.UpdateHandles(); // nothing without an outline
    expectPoint(bare.GetHandle(0)->GetPoint(), 0, 0);
    CStdChar empty;
    empty.BuildBoxOutline();
    EXPECT_EQ(empty.GetOutline(), (CPlygon*)NULL);

    CRectD* full = c->GetFullBox();
    ASSERT_NE(full, (CRectD*)NULL);
    EXPECT_DOUBLE_EQ(full->right, 4);
    EXPECT_DOUBLE_EQ(full->top, 6);
    delete full;
    delete c;
}

TEST_F(LetteringTest, EngineOutlineRecords)
{
    CEleChar* c = placed(glyphOf({mixedRails(0), mixedRails(10), mixedRails(20)}));
    struct Case {
        int first, last;
        std::vector<int> pieces;
    } cases[] = {{-1, 5, {2}}, {0, 7, {0, 1, 2}}, {2, 1, {1}}, {1, -1, {1, 2}}, {-1, -1, {2}}, {0, 0, {0}}};
    for (const Case& k : cases) {
        for (int rails = 0; rails < 2; rails++) {
            int count = -1;
            PointListPair* records = c->BuildEngineOutlines(k.first, k.last, &count, rails);
            int perPiece = rails ? 1 : 2;
            ASSERT_EQ(count, (int)k.pieces.size() * perPiece) << k.first << "," << k.last;
            for (size_t i = 0; i < k.pieces.size(); i++) {
                const PointListPair& r = records[i * perPiece];
                EXPECT_FLOAT_EQ(r.a[0].x, 100.0f * k.pieces[i]) << k.first << "," << k.last;
                if (rails) {
                    // An open rail of four knots keeps four points, a closed one closes with a fifth.
                    EXPECT_EQ(r.nA, 4);
                    EXPECT_EQ(r.nB, 5);
                    EXPECT_FLOAT_EQ(r.b[4].x, r.b[0].x);
                    EXPECT_FLOAT_EQ(r.b[4].y, r.b[0].y);
                } else {
                    // Every member is closed by its first knot again; no second list.
                    EXPECT_EQ(r.nA, 5);
                    EXPECT_FLOAT_EQ(r.a[4].y, r.a[0].y);
                    EXPECT_EQ(r.b, (PointF*)NULL);
                    EXPECT_EQ(r.nB, 0);
                }
            }
            stitchFreePointListPairs(records, count);
        }
    }
    // Members without knots give no record in either mode; a piece of one member has no rails.
    CEleGroup* piece = (CEleGroup*)memberAt(c, 0);
    delete piece->GetMemberList()->RemoveHead();
    piece->GetMemberList()->AddHead(new CPly);
    int count = -1;
    PointListPair* records = c->BuildEngineOutlines(0, 0, &count, 0);
    EXPECT_EQ(count, 1);
    stitchFreePointListPairs(records, count);
    EXPECT_EQ(c->BuildEngineOutlines(0, 0, &count, 1), (PointListPair*)NULL);
    EXPECT_EQ(count, 0);
    delete piece->GetMemberList()->RemoveHead();
    EXPECT_EQ(c->BuildEngineOutlines(0, 0, &count, 1), (PointListPair*)NULL);
    EXPECT_EQ(count, 0);

    CEleChar empty;
    count = -1;
    EXPECT_EQ(empty.BuildEngineOutlines(0, 0, &count, 0), (PointListPair*)NULL);
    EXPECT_EQ(count, 0);
    delete c;
}

TEST_F(LetteringTest, ConnectStrokesOfThreeColumns)
{
    // Three columns side by side: each stroke leaves on the rail facing the next stroke and
    // enters on the rail nearest the previous stroke's exit.
    CStdChar* g = glyphOf({column(0), column(10), column(20)});
    EXPECT_EQ(g->ConnectStrokes(), 1);
    for (int i = 0; i < 3; i++) {
        CStrike* s = (CStrike*)memberAt(g, i);
        CGuideLine* guide = s->GetStrokeGuide();
        CDudList* sources = guide->GetAttachedList();
        ASSERT_NE(sources, (CDudList*)NULL);
        CElement* entry = (CElement*)sources->GetHead();
        CElement* exit = (CElement*)sources->GetTail();
        EXPECT_EQ(entry, s->GetFirstMember()) << i;
        if (i > 0) {
            EXPECT_NEAR(entry->PointAtParam(guide->m_dFirstParam).x, 10.0 * i, 1e-6) << i;
        } else {
            EXPECT_EQ(guide->m_dFirstParam, 0.0);
        }
        if (i < 2) {
            ASSERT_EQ(sources->GetCount(), 2) << i;
            EXPECT_EQ(exit, s->GetLastMember()) << i;
            EXPECT_NEAR(exit->PointAtParam(guide->m_dSecondParam).x, 10.0 * i + 2, 1e-6) << i;
        } else {
            EXPECT_EQ(sources->GetCount(), 1);
            EXPECT_EQ(guide->m_dSecondParam, 2.0);
        }
    }
    delete g;
}

TEST_F(LetteringTest, ConnectStrokesWithoutWork)
{
    // One column: recorded, nothing changed.
    CStdChar* one = glyphOf({column(0)});
    CGuideLine* guide = ((CStrike*)memberAt(one, 0))->GetStrokeGuide();
    EXPECT_EQ(one->ConnectStrokes(), 1);
    EXPECT_EQ(guide->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(guide->m_dFirstParam, 0.0);
    EXPECT_EQ(guide->m_dSecondParam, 2.0);
    delete one;

    // Fill strokes (one outline each) and no strokes at all: nothing to record.
    CStdChar* fills = glyphOf({strokeOf({polygonOf({CPointD(0, 0), CPointD(1, 0), CPointD(1, 1)})}),
                               strokeOf({polygonOf({CPointD(5, 0), CPointD(6, 0), CPointD(6, 1)})})});
    EXPECT_EQ(fills->ConnectStrokes(), 0);
    CStdChar empty;
    EXPECT_EQ(empty.ConnectStrokes(), 0);
    delete fills;

    // A column without a stroke guide is passed over; the strokes around it are still joined.
    CStdChar* g = glyphOf({column(0), column(10), column(20)});
    ((CStrike*)memberAt(g, 1))->SetStrokeGuide(NULL);
    EXPECT_EQ(g->ConnectStrokes(), 1);
    CGuideLine* first = ((CStrike*)memberAt(g, 0))->GetStrokeGuide();
    EXPECT_NEAR(((CElement*)first->GetAttachedList()->GetTail())->PointAtParam(first->m_dSecondParam).x, 2,
                1e-6);
    // The last column has no exit before it to enter from.
    CGuideLine* last = ((CStrike*)memberAt(g, 2))->GetStrokeGuide();
    EXPECT_EQ(last->m_dFirstParam, 0.0);
    delete g;
}

TEST_F(LetteringTest, ConnectStrokesTieGoesToRailOne)
{
    // A V-shaped column whose rails share their first point, right below the exit of the column
    // before it: the run arrives at the shared point, which lies on both rails.
    CStrike* v =
        strokeOf({plyOf({CPointD(0, -5), CPointD(-3, -15)}), plyOf({CPointD(0, -5), CPointD(3, -15)})});
    CStrike* upright =
        strokeOf({plyOf({CPointD(-1, 10), CPointD(-1, 0)}), plyOf({CPointD(1, 10), CPointD(1, 0)})});
    CStdChar* g = glyphOf({upright, v});
    EXPECT_EQ(g->ConnectStrokes(), 1);
    CGuideLine* entry = v->GetStrokeGuide();
    EXPECT_EQ(entry->GetAttachedList()->GetHead(), v->GetFirstMember());
    expectPoint(((CElement*)entry->GetAttachedList()->GetHead())->PointAtParam(entry->m_dFirstParam), 0, -5,
                1e-5);
    delete g;
}

TEST_F(LetteringTest, EntryAndExitAfterReading)
{
    // The first piece starts with a polyline at (1, 2); the last piece ends with a polygon, whose
    // last point is its first knot (where it closes).
    CStdChar* g = glyphOf({strokeOf({plyOf({CPointD(1, 2), CPointD(3, 4)})}),
                           strokeOf({polygonOf({CPointD(5, 0), CPointD(7, 0), CPointD(7, 2)})})});
    CEleChar* c = placed(g);
    c->Entry().SetPoint(CPointD(-1, -1));
    c->Exit().SetPoint(CPointD(-1, -1));
    CEleChar* back = roundTrip(c);
    ASSERT_NE(back, (CEleChar*)NULL);
    expectPoint(back->Entry().GetPoint(), 1, 2);
    expectPoint(back->Exit().GetPoint(), 5, 0);
    delete back;

    CEleChar bare;
    bare.Entry().SetPoint(CPointD(3, 3));
    bare.UpdateEntryExit();
    expectPoint(bare.Entry().GetPoint(), 0, 0);
    delete c;
}

TEST_F(LetteringTest, CharacterCloneAndTransform)
{
    CEleChar* c = placed(glyphOf({column(0)}));
    c->SetShowOutline(TRUE);
    c->m_dEditFactor = 3;
    CEleChar* target = new CEleChar;
    CEleChar* copy = (CEleChar*)c->Clone(target);
    EXPECT_EQ(copy, target);
    EXPECT_FALSE(copy->IsLetterSelected()); // the target's own
    EXPECT_EQ(copy->m_dEditFactor, 1.0);
    ASSERT_NE(copy->GetStdChar(), (CStdChar*)NULL);
    EXPECT_NE(copy->GetStdChar(), c->GetStdChar());
    EXPECT_NE(copy->GetOutline(), c->GetOutline());
    EXPECT_EQ(copy->GetMemberCount(), 1);
    expectPoint(copy->Exit().GetPoint(), c->Exit().GetPoint().x, c->Exit().GetPoint().y);

    // A transform moves the pieces and the entry and exit points, not the outline.
    CDudGl shift;
    shift.TranslateXY(5, 1);
    copy->ApplyGl(&shift, c);
    expectPoint(copy->Entry().GetPoint(), 5, 1);
    expectPoint(((CEleGroup*)memberAt(copy, 0))->GetFirstMember()->GetFirstPoint(), 5, 1);
    expectPoint(copy->GetOutline()->GetKnot(0), c->GetOutline()->GetKnot(0).x, c->GetOutline()->GetKnot(0).y);
    EXPECT_DOUBLE_EQ(copy->GetBoundingBox()->left, 5);
    delete copy;
    delete c;
}

TEST_F(LetteringTest, CharacterDrawing)
{
    CEleChar* c = placed(boxGlyph(4));
    RecordingDrawer d;
    EXPECT_TRUE(c->Draw(&d));
    EXPECT_EQ(d.calls, "group(gl) ");
    EXPECT_FALSE(c->DrawTransformed(&d, NULL));
    EXPECT_FALSE(c->Draw(NULL));

    // The outline and handles are shown on request; a pen of its own only with a device context.
    c->SetShowOutline(TRUE);
    d.calls.clear();
    c->Draw(&d);
    EXPECT_EQ(d.calls, "group(gl) polygon handles ");
    // The character only asks whether there is a target; it never touches it.
    alignas(void*) char target = 0;
    d.m_pDC = reinterpret_cast<CDC*>(&target);
    d.calls.clear();
    c->Draw(&d);
    EXPECT_EQ(d.calls, "group(gl) push polygon pop handles ");
    EXPECT_EQ(d.penColor, (int)palGetImagePalette()[251]);
    EXPECT_EQ(d.penWidth, 1);
    delete c;
}

TEST_F(LetteringTest, GlyphAndCharacterStoredForms)
{
    CStdChar* g = bareGlyph();
    Bytes got;
    CStdChar* back = roundTrip(g, &got);
    ByteWriter want;
    want.newClass("CStdChar");
    bareGlyphFields(want, 0);
    expectBytes(got, want.b);
    ASSERT_NE(back, (CStdChar*)NULL);
    EXPECT_EQ(back->m_nCharCode, 'A');
    expectPoint(back->m_position, 3, 4);
    EXPECT_EQ(back->m_dKerning, 0.25);
    EXPECT_EQ(storeBytes([&](CArchive& ar) { ar << (CObject*)back; }), want.b);
    delete back;

    // A character holds its glyph and outline in place, each after a presence flag.
    CEleChar* c = new CEleChar;
    c->SetStdChar(g);
    c->SetShowOutline(TRUE);
    CEleChar* withOutline = (CEleChar*)c->Clone(NULL); // the clone's outline: none (neither has one)
    delete withOutline;
    CEleChar* cb = roundTrip(c, &got);
    ByteWriter wc;
    wc.newClass("CEleChar").dword(1).dword(1);
    bareGlyphFields(wc, 0);
    wc.dword(0);
    classRef(wc, 5).word(0).elementFields(); // the glyph's outline box and list took 3 and 5
    expectBytes(got, wc.b);
    ASSERT_NE(cb, (CEleChar*)NULL);
    EXPECT_TRUE(cb->IsLetterSelected());
    ASSERT_NE(cb->GetStdChar(), (CStdChar*)NULL);
    EXPECT_EQ(cb->GetOutline(), (CElement*)NULL);
    EXPECT_EQ(storeBytes([&](CArchive& ar) { ar << (CObject*)cb; }), wc.b);
    delete cb;

    // A whole character built from strokes comes back the same, byte for byte.
    CEleChar* full = placed(glyphOf({column(0), column(4)}));
    full->SetShowOutline(TRUE);
    Bytes first;
    CEleChar* fb = roundTrip(full, &first);
    ASSERT_NE(fb, (CEleChar*)NULL);
    EXPECT_EQ(storeBytes([&](CArchive& ar) { ar << (CObject*)fb; }), first);
    ASSERT_NE(fb->GetOutline(), (CElement*)NULL);
    EXPECT_EQ(fb->GetMemberCount(), 2);
    delete fb;
    delete full;

    // Flags: a ShowOutline of 2 reads false; a presence flag of 2 is refused.
    ByteWriter two;
    two.newClass("CEleChar").dword(2).dword(0).dword(0).newClass("CDudList").word(0).elementFields();
    CObject* loaded = NULL;
    ASSERT_EQ(loadCause(two.b, [&](CArchive& ar) { ar >> loaded; }), -1);
    EXPECT_FALSE(((CEleChar*)loaded)->IsLetterSelected());
    delete loaded;
    ByteWriter badFlag;
    badFlag.newClass("CEleChar").dword(1).dword(2);
    EXPECT_EQ(loadCause(badFlag.b, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::generic);

    // Pieces and strokes are strokes: any other member class is refused.
    for (const char* cls : {"CEleChar", "CStdChar"}) {
        ByteWriter wrong;
        wrong.newClass(cls);
        if (std::string(cls) == "CEleChar")
            wrong.dword(0).dword(0).dword(0);
        else
            wrong.dbl(0).dbl(1).dbl(1).byte(0).dbl(0).dbl(0).dbl(0).dbl(0).dbl(0).dword(0).elementFields(4,
                                                                                                         8);
        wrong.newClass("CDudList").word(1).newClass("CPly");
        plyFields(wrong, {CPointD(0, 0), CPointD(1, 0)}, 0);
        wrong.elementFields();
        EXPECT_EQ(loadCause(wrong.b, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::badClass)
            << cls;
    }
    // Placement values must be numbers.
    ByteWriter nan;
    nan.newClass("CStdChar").dbl(std::nan("")).dbl(1).dbl(1).byte(0).dbl(0).dbl(0).dbl(0).dbl(0).dbl(0);
    EXPECT_EQ(loadCause(nan.b, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::generic);
    delete c;
}
