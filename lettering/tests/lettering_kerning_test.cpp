// Kerning between neighbouring characters: segment gaps over shared heights, gaps between
// outlines, and the gap of whole glyphs set box to box.
#include <gtest/gtest.h>

#include "lettering/kerning.h"
#include "lettering_fixture.h"

namespace
{
PointF pt(float x, float y)
{
    return PointF{x, y};
}

// An L whose foot reaches right at the bottom, and a T whose bar reaches out at the top.
CStdChar* letterL()
{
    return glyphOf({strokeOf({polygonOf({CPointD(0, 0), CPointD(6, 0), CPointD(6, 1), CPointD(1, 1),
                                         CPointD(1, 10), CPointD(0, 10)})})},
                   'L');
}

CStdChar* letterT()
{
    return glyphOf({strokeOf({polygonOf({CPointD(2.5, 0), CPointD(3.5, 0), CPointD(3.5, 9), CPointD(6, 9),
                                         CPointD(6, 10), CPointD(0, 10), CPointD(0, 9), CPointD(2.5, 9)})})},
                   'T');
}
} // namespace

TEST(LetterGapSegments, Cases)
{
    struct Case {
        const char* name;
        PointF a1, a2, b1, b2;
        int overlap;
        double gap;
    } cases[] = {
        {"both flat", pt(0, 1), pt(2, 1), pt(5, 1), pt(7, 1), 1, 3.0},
        {"a flat", pt(0, 1), pt(2, 1), pt(6, 0), pt(4, 2), 1, 3.0},
        {"b flat", pt(0, 0), pt(2, 2), pt(5, 1), pt(7, 1), 1, 4.0},
        {"parallel verticals", pt(1, 0), pt(1, 4), pt(4, 0), pt(4, 4), 1, 3.0},
        {"a inside b's heights", pt(1, 1), pt(1, 2), pt(4, 0), pt(4, 4), 1, 3.0},
        {"b inside a's heights", pt(1, 0), pt(1, 4), pt(4, 1), pt(6, 3), 1, 3.0},
        {"shifted, a1 within b", pt(0, 1), pt(0, 5), pt(3, 0), pt(3, 2), 1, 3.0},
        {"shifted, a2 within b", pt(0, 5), pt(0, 1), pt(3, 0), pt(3, 2), 1, 3.0},
        {"touching heights", pt(0, 0), pt(0, 2), pt(3, 2), pt(3, 4), 1, 3.0},
        {"b wholly above", pt(0, 0), pt(0, 2), pt(3, 3), pt(3, 4), 0, 999999.99},
        {"a wholly above", pt(0, 5), pt(0, 6), pt(3, 3), pt(3, 4), 0, 999999.99},
    };
    for (const Case& c : cases) {
        int overlap = -1;
        double gap = letterGapSegments(c.a1, c.a2, c.b1, c.b2, &overlap);
        EXPECT_EQ(overlap, c.overlap) << c.name;
        EXPECT_NEAR(gap, c.gap, 1e-5) << c.name;
    }
}

TEST(LetterGapElements, ClosingEdgeOnlyForClosedOutlines)
{
    // A bracket open to the right: only its closing edge (x = 0) faces the line at x = 4.
    CPly* open = plyOf({CPointD(0, 0), CPointD(-2, 0), CPointD(-2, 5), CPointD(0, 5)});
    CPlygon* closed = polygonOf({CPointD(0, 0), CPointD(-2, 0), CPointD(-2, 5), CPointD(0, 5)});
    CPly* right = plyOf({CPointD(4, 1), CPointD(4, 4)});
    EXPECT_NEAR(letterGapElements(open, right), 6.0, 1e-5);
    EXPECT_NEAR(letterGapElements(closed, right), 4.0, 1e-5);
    CPly* distant = plyOf({CPointD(4, 10), CPointD(4, 20)});
    EXPECT_DOUBLE_EQ(letterGapElements(closed, distant), 999999.99);
    CPly* touching = plyOf({CPointD(0, 1), CPointD(0, 3)});
    EXPECT_EQ(letterGapElements(closed, touching), 0.0);
    delete open;
    delete right;
    delete closed;
    delete distant;
    delete touching;
}

TEST(LetterGapLists, NoFacingPairGivesZero)
{
    CDudList a, b;
    a.AddTail(plyOf({CPointD(4, 10), CPointD(4, 20)}));
    b.AddTail(plyOf({CPointD(0, 0), CPointD(0, 5)}));
    EXPECT_EQ(letterGapLists(&a, &b), 0.0);
    b.AddTail(plyOf({CPointD(1, 12), CPointD(1, 14)}));
    EXPECT_NEAR(letterGapLists(&a, &b), 3.0, 1e-5);
    b.AddTail(new CPly); // no knots: not measured
    EXPECT_NEAR(letterGapLists(&a, &b), 3.0, 1e-5);
    a.DeleteAll();
    b.DeleteAll();
}

TEST(LetterKerning, GlyphsSetBoxToBox)
{
    CEleChar* l = placed(letterL());
    CEleChar* t = placed(letterT());
    // The L's foot stops 2.5 short of the T's stem, which stands 2.5 in from the T's box.
    EXPECT_NEAR(letterKerning(t, l), 2.5, 1e-5);
    // The other way round the T's bar meets the L's upright where the boxes touch.
    EXPECT_EQ(letterKerning(l, t), 0.0);
    EXPECT_EQ(letterKerning(t, NULL), 0.0);
    // The neighbour's glyph is measured on a copy: both characters stay as they were.
    EXPECT_NEAR(l->GetStdChar()->GetBoundingBox()->left, 0.0, 1e-12);

    CEleChar* a = placed(boxGlyph(4));
    CEleChar* b = placed(boxGlyph(6));
    EXPECT_EQ(letterKerning(b, a), 0.0); // outlines touch where the boxes touch

    CEleChar* bare = new CEleChar; // no glyph
    EXPECT_EQ(letterKerning(bare, a), 0.0);
    EXPECT_EQ(letterKerning(a, bare), 0.0);
    delete bare;
    delete a;
    delete b;
    delete l;
    delete t;
}
