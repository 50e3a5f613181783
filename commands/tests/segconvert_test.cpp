// Segment conversion at marked knots: whole plain elements change kind, partly marked ones become
// compounds of alternating pieces, compounds have the segments around each mark toggled.
#include "commands/segconvert.h"
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Five knots on a zigzag, so that no two pieces look alike by accident.
const double kFive[] = {10, 10, 20, 30, 30, 10, 40, 30, 50, 10};

CPointD knot(int i)
{
    return CPointD(kFive[2 * i], kFive[2 * i + 1]);
}

template <class T> T* fiveKnots()
{
    T* e = new T;
    for (int i = 0; i < 5; i++) {
        CPointD p = knot(i);
        e->AppendKnot(&p);
    }
    e->SetColor(5);
    e->SetLayer(2);
    e->UpdateGeometry();
    e->ComputeBoundingBox();
    return e;
}

// "C0123" for a curve through knots 0 to 3, "L34" for a polyline, "P" a polygon, "K" a closed curve;
// a '+' after a curve's letter marks its through-knots bit.
std::string describe(CElement* e)
{
    if (e == NULL)
        return "null";
    if (e->IsKindOf(RUNTIME_CLASS(CCompound))) {
        std::string s = e->IsKindOf(RUNTIME_CLASS(CClsCompound)) ? "closed[" : "open[";
        CDudList* members = ((CCompound*)e)->GetMemberList();
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            s += describe((CElement*)members->GetNext(pos));
            if (pos != NULL)
                s += " ";
        }
        return s + "]";
    }
    std::string s;
    if (e->IsKindOf(RUNTIME_CLASS(CClsCurve)))
        s = "K";
    else if (e->IsKindOf(RUNTIME_CLASS(CCurve)))
        s = "C";
    else if (e->IsKindOf(RUNTIME_CLASS(CPlygon)))
        s = "P";
    else
        s = "L";
    if (e->IsKindOf(RUNTIME_CLASS(CCurve)) && (e->GetKind() & ELEKIND_THROUGH_KNOTS))
        s += "+";
    for (int i = 0; i < e->GetKnotCount(); i++) {
        CPointD p = e->GetKnot(i);
        int index = -1;
        for (int k = 0; k < 5; k++)
            if (p.x == knot(k).x && p.y == knot(k).y)
                index = k;
        s += index < 0 ? "?" : std::to_string(index);
    }
    return s;
}

std::vector<int> flagsOf(std::vector<int> marks)
{
    std::vector<int> flags(5, 0);
    for (int m : marks)
        flags[m] = 1;
    return flags;
}

std::unique_ptr<CElement> plain(const std::string& kind)
{
    if (kind == "L")
        return std::unique_ptr<CElement>(fiveKnots<CPly>());
    if (kind == "P")
        return std::unique_ptr<CElement>(fiveKnots<CPlygon>());
    if (kind == "C")
        return std::unique_ptr<CElement>(fiveKnots<CCurve>());
    return std::unique_ptr<CElement>(fiveKnots<CClsCurve>());
}

// A compound of pieces given as knot-index strings with a kind letter: "L012", "C23", ...
CCompound* compoundOf(bool closed, std::vector<std::string> pieces)
{
    CCompound* c = closed ? new CClsCompound : new CCompound;
    for (const std::string& s : pieces) {
        CPly* piece = s[0] == 'C' ? new CCurve : new CPly;
        for (size_t i = 1; i < s.size(); i++) {
            CPointD p = knot(s[i] - '0');
            piece->AppendKnot(&p);
        }
        piece->UpdateGeometry();
        piece->ComputeBoundingBox();
        c->AddMember(piece);
    }
    c->ComputeBoundingBox();
    return c;
}

struct PlainCase {
    const char* kind;
    std::vector<int> marks;
    int passPoint;
    const char* expected;
};

TEST(SegmentConversion, PlainElementsByMarks)
{
    const PlainCase cases[] = {
        // Knot 0 alone forms no piece; the flagged run is widened by one knot on either side.
        {"L", {1, 2}, 0, "open[C0123 L34]"},
        {"P", {0, 4}, 0, "closed[C01 L123 C340]"},
        {"L", {1, 2}, 1, "open[C+0123 L34]"},
        {"C", {2}, 0, "open[C01 L123 C34]"},
        {"K", {4}, 1, "closed[C0123 L340]"},
        // Every knot marked: one element of the other kind with the same knots.
        {"C", {0, 1, 2, 3, 4}, 1, "L01234"},
        {"L", {0, 1, 2, 3, 4}, 1, "C+01234"},
        {"L", {0, 1, 2, 3, 4}, 0, "C01234"},
        {"P", {0, 1, 2, 3, 4}, 1, "K+01234"},
        {"K", {0, 1, 2, 3, 4}, 0, "P01234"},
        // A lone unflagged knot between two flagged runs adds nothing of its own.
        {"L", {1, 3}, 0, "open[C012 C234]"},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " -> " + c.expected);
        std::unique_ptr<CElement> e = plain(c.kind);
        std::vector<int> flags = flagsOf(c.marks);
        std::unique_ptr<CElement> r(ConvertKnotSegments(e.get(), 5, flags.data(), c.passPoint));
        EXPECT_EQ(describe(r.get()), c.expected);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetColor(), 5u);
        EXPECT_EQ(r->GetLayer(), 2);
    }
}
} // namespace

namespace
{
struct CompoundCase {
    const char* name;
    bool closed;
    std::vector<std::string> pieces;
    std::vector<int> marks;
    const char* expected;
};

TEST(SegmentConversion, CompoundSegmentsAroundMarks)
{
    const CompoundCase cases[] = {
        {"straight both sides turn curved", false, {"L012", "L234"}, {2}, "open[L01 C123 L34]"},
        // With straight segments two steps away on both sides, only the one before turns back.
        {"marked again", false, {"L01", "C123", "L34"}, {2}, "open[L012 C23 L34]"},
        {"curved after, straight before", false, {"L012", "C234"}, {2}, "open[L01 C1234]"},
        {"first end knot", false, {"L012", "C234"}, {0}, "open[L012 C234]"},
        {"last end knot", false, {"C01", "L1234"}, {4}, "open[C01 L1234]"},
        {"closed, knot 0", true, {"L012", "L234", "L40"}, {0}, "closed[L1234 C401]"},
        {"two marks, largest first", false, {"L01234"}, {1, 3}, "open[C01234]"},
    };
    for (const CompoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CCompound> compound(compoundOf(c.closed, c.pieces));
        std::unique_ptr<CCompound> r(
            ConvertCompoundSegments(compound.get(), c.marks.data(), (int)c.marks.size()));
        EXPECT_EQ(describe(r.get()), c.expected);
    }
}

TEST(SegmentConversion, WholeConversionKeepsCurrentBaseFieldsAndPassPoint)
{
    std::unique_ptr<CPlygon> polygon(fiveKnots<CPlygon>());
    polygon->SetFlags(ELEFLAG_SELECTABLE | ELEFLAG_SELECTED);
    const int all[] = {4, 3, 2, 1, 0};
    for (int passPoint : {0, 1}) {
        std::unique_ptr<CElement> r(ConvertSegmentsAtMarks(polygon.get(), all, 5, passPoint));
        EXPECT_EQ(describe(r.get()), passPoint ? "K+01234" : "K01234");
        EXPECT_EQ(r->GetFlags(), polygon->GetFlags());
        EXPECT_TRUE(r->GetKind() & ELEKIND_CLOSED);
        EXPECT_NE(r->GetBoundingBox(), nullptr);
        // The commit copies the base fields again; the conversion's kind survives the second copy.
        SetConvertedBaseFields(r.get(), polygon.get(), passPoint);
        EXPECT_EQ((r->GetKind() & ELEKIND_THROUGH_KNOTS) != 0, passPoint != 0);
    }
    // A curve turned straight keeps the current element's kind word.
    std::unique_ptr<CCurve> curve(fiveKnots<CCurve>());
    curve->SetKind(curve->GetKind() | ELEKIND_THROUGH_KNOTS);
    std::unique_ptr<CElement> line(ConvertSegmentsAtMarks(curve.get(), all, 5, 0));
    EXPECT_EQ(describe(line.get()), "L01234");
    EXPECT_EQ(line->GetKind(), curve->GetKind());
}

TEST(SegmentConversion, NothingToConvert)
{
    std::unique_ptr<CPly> line(fiveKnots<CPly>());
    const int outside[] = {7, -1};
    EXPECT_EQ(ConvertSegmentsAtMarks(line.get(), outside, 2, 0), nullptr);
    EXPECT_EQ(ConvertSegmentsAtMarks(line.get(), NULL, 0, 0), nullptr);
    std::unique_ptr<CEllipse> ellipse(new CEllipse(CPointD(10, 10), CPointD(30, 20)));
    const int first[] = {0};
    EXPECT_EQ(ConvertSegmentsAtMarks(ellipse.get(), first, 1, 0), nullptr);
    std::unique_ptr<CPly> single(new CPly);
    CPointD p = knot(0);
    single->AppendKnot(&p);
    const int one[] = {1};
    EXPECT_EQ(ConvertKnotSegments(single.get(), 1, one, 0), nullptr);

    // An arc stays an arc: an unchanged clone.
    std::unique_ptr<CArc> arc(new CArc(knot(0), knot(1), knot(2)));
    const int flags[] = {1, 1, 1};
    std::unique_ptr<CElement> same(ConvertKnotSegments(arc.get(), 3, flags, 1));
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same.get(), arc.get());
    EXPECT_TRUE(same->IsKindOf(RUNTIME_CLASS(CArc)));
    EXPECT_EQ(same->GetKnot(1).x, arc->GetKnot(1).x);
    EXPECT_EQ(same->GetKnot(1).y, arc->GetKnot(1).y);
}
} // namespace
