// Helpers of the lettering tests: glyphs built in code (no font files), characters placed from
// them, rows typed from text, and the stored bytes of the element parts the lettering forms nest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "elements/elementclasses.h"
#include "elements/plygon.h"
#include "lettering/characters.h"
#include "lettering/letteringclasses.h"
#include "lettering/rows.h"
#include "stitches/manual.h"
#include "stitches/stitchclasses.h"
#include "stitches/strike.h"
#include "stitches/tests/stitch_fixture.h"

struct LetteringTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
    }
};

inline CPly* plyOf(std::initializer_list<CPointD> pts)
{
    return new CPly(knots(pts), (int)pts.size());
}

inline CPlygon* polygonOf(std::initializer_list<CPointD> pts)
{
    return new CPlygon(knots(pts), (int)pts.size());
}

// A stroke of the given members, with the stroke guide along its first member.
inline CStrike* strokeOf(std::initializer_list<CElement*> members)
{
    CStrike* s = new CStrike;
    for (CElement* m : members)
        s->AddMember(m);
    s->MakeStrokeGuide();
    return s;
}

// A glyph of the strokes with its box outline.
inline CStdChar* glyphOf(std::initializer_list<CStrike*> strokes, BYTE code = 'A')
{
    CStdChar* g = new CStdChar;
    g->m_nCharCode = code;
    for (CStrike* s : strokes)
        g->AddMember(s);
    g->ComputeBoundingBox();
    g->BuildBoxOutline();
    return g;
}

// A fill glyph: one rectangle w wide and h high, centred on x = 0, standing on the baseline.
inline CStdChar* boxGlyph(double w, double h = 10, BYTE code = 'A')
{
    return glyphOf({strokeOf({polygonOf(
                       {CPointD(-w / 2, 0), CPointD(w / 2, 0), CPointD(w / 2, h), CPointD(-w / 2, h)})})},
                   code);
}

// The character placed from its glyph as the font builders leave it.
inline CEleChar* placed(CStdChar* glyph)
{
    CEleChar* c = new CEleChar;
    c->SetStdChar(glyph);
    c->RebuildOutline();
    c->UpdateEntryExit();
    return c;
}

// A row typed from the text: a blank position per space, a character (from the factory) for any
// other letter.
template <typename F> CEleRow* typedRow(const std::string& text, F glyph)
{
    CEleRow* row = new CEleRow;
    for (char ch : text) {
        if (ch == ' ') {
            row->AppendCharBit(1);
            continue;
        }
        row->AddMember(placed(glyph(ch)));
        row->AppendCharBit(0);
    }
    return row;
}

inline CEleChar* characterAt(CEleGroup* g, int i)
{
    return (CEleChar*)g->GetMemberList()->GetAtIndex(i);
}

inline CElement* memberAt(CEleGroup* g, int i)
{
    return (CElement*)g->GetMemberList()->GetAtIndex(i);
}

// The first outline of a piece of a character of a lettering.
inline CElement* pieceOutline(CEleCharGrp* g, int character, int piece)
{
    return memberAt((CEleGroup*)memberAt(characterAt(g, character), piece), 0);
}

// A glyph of two fill strokes, each one rectangle: left at x -4..-1, right at 1..4.
inline CStdChar* twoPieceGlyph(char code)
{
    return glyphOf({strokeOf({polygonOf({CPointD(-4, 0), CPointD(-1, 0), CPointD(-1, 10), CPointD(-4, 10)})}),
                    strokeOf({polygonOf({CPointD(1, 0), CPointD(4, 0), CPointD(4, 10), CPointD(1, 10)})})},
                   (BYTE)code);
}

// A lettering stitch object of T linked to the lettering both ways.
template <typename T> T* stitchFor(CElement* lettering)
{
    T* s = new T;
    CDudList* sources = new CDudList;
    sources->AddTail(lettering);
    s->SetAttachedList(sources);
    lettering->AttachObject(s);
    return s;
}

// The members of a stitch object's member group, in order.
inline std::vector<CStitch*> membersOf(CStitch* s)
{
    std::vector<CStitch*> out;
    CDudList* list = s->GetMemberList();
    for (POSITION pos = list != NULL ? list->GetHeadPosition() : NULL; pos != NULL;)
        out.push_back((CStitch*)list->GetNext(pos));
    return out;
}

inline std::vector<bool> positionsOf(CEleCharGrp* g)
{
    std::vector<bool> bits;
    for (int p = 0; p < g->GetCharPosCount(); p++)
        bits.push_back(g->IsCharBitSet(p));
    return bits;
}

inline void expectPoint(CPointD got, double x, double y, double eps = 1e-9)
{
    EXPECT_NEAR(got.x, x, eps);
    EXPECT_NEAR(got.y, y, eps);
}

// Compares stored bytes, naming the first byte that differs (gtest shows only the start).
inline void expectBytes(const Bytes& got, const Bytes& want)
{
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        i++;
    EXPECT_TRUE(i == got.size() && i == want.size())
        << "first difference at byte " << i << " of " << got.size() << " (want " << want.size() << ")"
        << (i < got.size() ? " got " + std::to_string((unsigned char)got[i]) : std::string())
        << (i < want.size() ? " want " + std::to_string((unsigned char)want[i]) : std::string());
}

// Bytes writing helpers for archive tags of classes and objects seen before.
inline ByteWriter& classRef(ByteWriter& w, unsigned classIndex)
{
    return w.word(0x8000 | classIndex);
}

// The element fields of an element with a stored box: the box as a new CRectD (rectClass 0) or of
// the class stored at that index, then flags, kind, layer, no attached list and the colour.
inline ByteWriter& boxedFields(ByteWriter& w, unsigned rectClass, double left, double bottom, double right,
                               double top, unsigned kind = 0, unsigned color = 0)
{
    w.dword(0);
    if (rectClass == 0)
        w.newClass("CRectD");
    else
        classRef(w, rectClass);
    w.dbl(bottom).dbl(left).dbl(right).dbl(top).elementFields();
    return w.word(4).word(kind).dword(1).word(0).dword(color);
}

// The CPly part in place: the knots, then the element fields with the knots' box.
inline ByteWriter& plyFields(ByteWriter& w, std::initializer_list<CPointD> pts, unsigned rectClass,
                             unsigned kind = 0, unsigned color = 0)
{
    w.dword((unsigned)pts.size());
    double l = 1e300, b = 1e300, r = -1e300, t = -1e300;
    for (const CPointD& p : pts) {
        w.dbl(p.x).dbl(p.y);
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        b = std::min(b, p.y);
        t = std::max(t, p.y);
    }
    return boxedFields(w, rectClass, l, b, r, t, kind, color);
}
