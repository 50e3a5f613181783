// The radial stitches: stored forms against hand-made bytes, guide lists that load only guide
// lines, the generator's block per type and the adjust values, the join and the underlay marks,
// generation of every type, guide lines through the transforms and source changes, the sources
// and parameters taken from the commands and bars, and the conversion's kinds and guide node.
#include "stitches/tests/sources_fixture.h"
#include <gtest/gtest.h>

#include <cmath>

#include "elements/arc.h"
#include "elements/dudgl.h"
#include "elements/elementclasses.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "ornaments/fillpattern.h"
#include "stitch_kinds_fixture.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/radialglue.h"
#include "stitches/stitchclasses.h"
#include "stitches/tbvalues.h"
#include "stitches/zuvotodud.h"

namespace
{
struct RadialRegistered : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
    }
};

// The radial part of a stored object as a fresh object holds it, with a null guide list.
ByteWriter& radialPart(ByteWriter& w, double distance = 0.2, double percent = 0)
{
    return w.dword(0).dbl(distance).dbl(percent).dbl(4.0).dbl(0.2).dword(0).word(0);
}

ByteWriter& underlayPart(ByteWriter& w)
{
    return w.dbl(2.0).dword(5).dbl(10.0).dbl(3.0);
}

CGuideLine* guide(CPointD a, CPointD b, double first, double second)
{
    CGuideLine* g = new CGuideLine(a, b);
    g->m_dFirstParam = first;
    g->m_dSecondParam = second;
    return g;
}

// Two rails 50 mm long, 10 mm apart, with guide lines across them at x = 5, 25 and 45.
struct TwoRails {
    CSelectedGroup selection;
    CPly* a;
    CPly* b;
    TwoRails()
    {
        a = new CPly(knots({CPointD(0, 20), CPointD(50, 20)}), 2);
        b = new CPly(knots({CPointD(0, 30), CPointD(50, 30)}), 2);
        selection.AddMember(a);
        selection.AddMember(b);
    }
    ~TwoRails()
    {
        CDudList* m = selection.GetMemberList();
        while (m != NULL && !m->IsEmpty())
            delete m->RemoveHead();
    }
    static CDudList* guides()
    {
        CDudList* list = new CDudList;
        for (double x : {5.0, 25.0, 45.0})
            list->AddTail(guide(CPointD(x, 20), CPointD(x, 30), x / 50, x / 50));
        return list;
    }
};

// A new radial object of T from the selection, made as the automatic radial command makes it.
template <typename T>
T* radialFrom(CElement* source, CTBValues* bar, CPointD entry, CPointD exit, CDudList* guides)
{
    TestSources cmd(bar, TRUE);
    cmd.m_pSource = source;
    cmd.m_entry.SetPoint(entry);
    cmd.m_exit.SetPoint(exit);
    T* s = new T;
    EXPECT_TRUE(s->TakeSources(&cmd));
    s->SetGuideLines(guides);
    return s;
}

std::vector<CPointD> guideEnds(CStitch_Radial* s)
{
    std::vector<CPointD> ends;
    CDudList* list = s->GetGuideLines();
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CGuideLine* g = (CGuideLine*)list->GetNext(pos);
        ends.push_back(g->GetKnotArray()[0]);
        ends.push_back(g->GetKnotArray()[1]);
    }
    return ends;
}
} // namespace

// Fresh objects store the hand-made bytes (the distance before the percent) and load back with
// family 1030 and their types.
TEST_F(RadialRegistered, StoredForms)
{
    struct Case {
        const char* what;
        CStitch* fresh;
        ByteWriter bytes;
        int type;
    };
    ByteWriter line = head("CStitch_Radial_Line", 1030, 1031);
    underlayPart(radialPart(line)).dbl(2.0).dword(50).dbl(1.0).dword(0).dword(0).dword(0).dword(0);
    ByteWriter two = head("CStitch_Radial_2Lines", 1030, 1032);
    underlayPart(radialPart(two).dword(3).dbl(1.0)).dbl(1.0).dword(0).dword(0).dword(0).dword(0).dword(0);
    ByteWriter fill = head("CStitch_Radial_BleedsFill", 1030, 1033);
    radialPart(fill).dbl(0.0).dword(3).dbl(1.0).dword(100).dword(70).dword(-1);
    ByteWriter satin = head("CStitch_Radial_BleedsSatin", 1030, 1034);
    radialPart(satin).dword(100).dword(70).dbl(1.0).dword(-1).dword(0).dword(0);
    ByteWriter pattern = head("CStitch_Radial_PatternFill", 1030, 1035);
    underlayPart(radialPart(pattern).dword(0));
    Case cases[] = {{"radial line", new CStitch_Radial_Line, line, 1031},
                    {"two lines", new CStitch_Radial_2Lines, two, 1032},
                    {"bleeds fill", new CStitch_Radial_BleedsFill, fill, 1033},
                    {"bleeds satin", new CStitch_Radial_BleedsSatin, satin, 1034},
                    {"pattern fill", new CStitch_Radial_PatternFill, pattern, 1035}};
    for (Case& c : cases) {
        Bytes got;
        CStitch* back = roundTrip(c.fresh, &got);
        EXPECT_EQ(got, c.bytes.b) << c.what;
        ASSERT_NE(back, (CStitch*)NULL) << c.what;
        EXPECT_EQ(back->GetFamily(), 1030) << c.what;
        EXPECT_EQ(back->GetType(), c.type) << c.what;
        delete back;
        delete c.fresh;
    }

    // Stored distance 0.3 and percent 0, flags of 2 read as false, a rails flag that is not stored.
    ByteWriter loaded = head("CStitch_Radial_Line", 1030, 1031);
    loaded.dword(2).dbl(0.3).dbl(0).dbl(4.0).dbl(0.2).dword(2).word(0);
    underlayPart(loaded).dbl(2.0).dword(50).dbl(1.0).dword(1).dword(2).dword(1).dword(0);
    CStitch_Radial_Line* l = loadAs<CStitch_Radial_Line>(loaded.b, RUNTIME_CLASS(CStitch_Radial_Line));
    ASSERT_NE(l, (CStitch_Radial_Line*)NULL);
    EXPECT_DOUBLE_EQ(l->AdjustDistance, 0.3);
    EXPECT_DOUBLE_EQ(l->AdjustPercent, 0);
    EXPECT_EQ(l->AdjustIsPercent, 0);
    EXPECT_EQ(l->OptionFlag, 0);
    EXPECT_EQ(l->Flag1, 1);
    EXPECT_EQ(l->ResampleVariant, 0);
    EXPECT_EQ(l->SpacingClamp, 1);
    EXPECT_EQ(l->RailsFlag, 0);
    EXPECT_FLOAT_EQ(l->AdjustValue(), -3.0f);
    delete l;

    // A pattern fill with its pattern: the flag 1 and the pattern's own form in place.
    CStitch_Radial_PatternFill pf;
    pf.SetFillPattern(patternOf(10, 1, 0.5, {20, 40}));
    Bytes patternBytes = storeBytes([&](CArchive& ar) { pf.GetFillPattern()->Serialize(ar); });
    Bytes got;
    CStitch_Radial_PatternFill* back = roundTrip(&pf, &got);
    ByteWriter want = head("CStitch_Radial_PatternFill", 1030, 1035);
    radialPart(want).dword(1);
    want.b.insert(want.b.end(), patternBytes.begin(), patternBytes.end());
    underlayPart(want);
    EXPECT_EQ(got, want.b);
    ASSERT_NE(back, (CStitch_Radial_PatternFill*)NULL);
    ASSERT_NE(back->GetFillPattern(), (CFillPattern*)NULL);
    EXPECT_EQ(back->GetFillPattern()->Compare(pf.GetFillPattern()), 0);
    delete back;
}

// A loaded guide list is kept with its guide lines (a null entry stays); any other entry is the
// class-mismatch failure.
TEST_F(RadialRegistered, LoadedGuideListsHoldOnlyGuideLines)
{
    CStitch_Radial_2Lines good;
    CDudList* list = TwoRails::guides();
    list->AddTail((CObject*)NULL);
    good.SetGuideLines(list);
    CStitch_Radial_2Lines* back = roundTrip(&good);
    ASSERT_NE(back, (CStitch_Radial_2Lines*)NULL);
    ASSERT_NE(back->GetGuideLines(), (CDudList*)NULL);
    EXPECT_EQ(back->GetGuideLines()->GetCount(), 4);
    delete back;

    CStitch_Radial_2Lines bad;
    CDudList* wrong = TwoRails::guides();
    wrong->AddTail(new CPly(CPointD(0, 0), CPointD(1, 1)));
    bad.SetGuideLines(wrong);
    Bytes bytes = storeBytes([&](CArchive& ar) { ar << (CObject*)&bad; });
    CObject* loaded = NULL;
    EXPECT_EQ(loadCause(bytes, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::badClass);
}

// The 44-field block of every type against the glue's table.
TEST(RadialGlue, BlockOfEachType)
{
    CStitch_Radial_Line line;
    line.Ratio = 40;
    line.MaxSpacing = 3.0; // x 10 kept to 20 with the clamp flag
    line.SpacingClamp = 1;
    line.UnderlayKind = 3;
    CStitch_Radial_2Lines two;
    two.FreeLength = 1;
    two.Divisions = 4;
    two.AuxLength = 1.5;
    two.MaxSpacing = 0.05; // x 10 kept to 1
    two.SpacingClamp = 1;
    CStitch_Radial_BleedsFill fill;
    fill.BleedDirection = 5;
    fill.BleedsPercentA = 60;
    fill.BleedsPercentB = 90;
    fill.AuxLength = 1.5;
    fill.Divisions = 4;
    CStitch_Radial_BleedsSatin satin;
    satin.BleedDirection = -1;
    satin.MaxSpacing = 3.0; // no clamp
    satin.SpacingClamp = 1;
    CStitch_Radial_PatternFill pattern;
    pattern.UnderlayKind = 1;
    pattern.UnderlayPercent = 20;
    struct Case {
        const char* what;
        CStitch* s;
        int bleeds, direction;
        float start, end;
        int split;
        float phases, offset;
        int table;
        float inner;
        int underlay;
        float ustl, inset, uspacing;
    };
    Case cases[] = {{"radial line", &line, 0, 1, 70, 100, 0, 1, 40, 1, 40, 3, 30, 0.1f, 20},
                    {"two lines", &two, 0, 1, 70, 100, 1, 4, 1.5f, 1, 2, 5, 30, 0.1f, 20},
                    {"bleeds fill", &fill, 1, 2, 0.6f, 0.9f, 1, 4, 15, 0, 20, 0, 30, 0.05f, 50},
                    {"bleeds satin", &satin, 1, 1, 0.7f, 1.0f, 0, 1, 1, 1, 60, 0, 30, 0.05f, 50},
                    {"pattern fill", &pattern, 0, 1, 70, 100, 0, 1, 10, 0, 20, 1, 30, 0.2f, 20}};
    for (const Case& c : cases) {
        RadialParams b;
        ASSERT_EQ(radialGlueBlock(c.s, &b), 1) << c.what;
        EXPECT_FLOAT_EQ(b.rungSpacing, 4) << c.what;
        EXPECT_EQ(b.pinned, 0) << c.what;
        EXPECT_FLOAT_EQ(b.stitchLength, 40) << c.what;
        EXPECT_FLOAT_EQ(b.compensation, -2) << c.what;
        EXPECT_EQ(b.spanMode, 1) << c.what;
        EXPECT_FLOAT_EQ(b.spanValue, 0) << c.what;
        EXPECT_EQ(b.bleeds, c.bleeds) << c.what;
        EXPECT_EQ(b.bleedDirection, c.direction) << c.what;
        EXPECT_FLOAT_EQ(b.bleedStart, c.start) << c.what;
        EXPECT_FLOAT_EQ(b.bleedEnd, c.end) << c.what;
        EXPECT_EQ(b.splitStitches, c.split) << c.what;
        EXPECT_FLOAT_EQ(b.splitLength, 40) << c.what;
        EXPECT_FLOAT_EQ(b.phasesPerLength, c.phases) << c.what;
        EXPECT_FLOAT_EQ(b.returnOffset, c.offset) << c.what;
        EXPECT_EQ(b.midReturns, 1) << c.what;
        EXPECT_EQ(b.useSpacingTable, c.table) << c.what;
        EXPECT_FLOAT_EQ(b.innerSpacing, c.inner) << c.what;
        EXPECT_FLOAT_EQ(b.tableWidth, 0) << c.what;
        EXPECT_EQ(b.table, (PointF*)nullptr) << c.what;
        EXPECT_EQ(b.pattern, (BlockPattern*)nullptr) << c.what;
        EXPECT_EQ(b.rowFinish, 0) << c.what;
        EXPECT_EQ(b.underlayMode, c.underlay) << c.what;
        EXPECT_FLOAT_EQ(b.underlayStitchLength, c.ustl) << c.what;
        EXPECT_FLOAT_EQ(b.underlayInset, c.inset) << c.what;
        EXPECT_FLOAT_EQ(b.underlaySpacing, c.uspacing) << c.what;
        EXPECT_EQ(b.progress, (RadialProgress) nullptr) << c.what;
    }
    // The direction codes: -1 gives 1, 0 gives 0, anything else 2.
    for (int d : {-1, 0, 1}) {
        fill.BleedDirection = d;
        RadialParams b;
        radialGlueBlock(&fill, &b);
        EXPECT_EQ(b.bleedDirection, d == -1 ? 1 : (d == 0 ? 0 : 2)) << d;
    }
    CStitch_Line_Walk walk;
    RadialParams b;
    EXPECT_EQ(radialGlueBlock(&walk, &b), 0);
}

// The radial line's rows: point by point for rails of one count, else the first and last points.
TEST(RadialGlue, LineRows)
{
    PointF a[] = {{0, 0}, {10, 0}, {20, 0}};
    PointF b[] = {{0, 10}, {10, 10}, {20, 10}, {30, 10}};
    std::vector<PointF> same = radialGlueLineRows(a, 3, b, 3);
    ASSERT_EQ(same.size(), 6u);
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(same[2 * i].x, a[i].x);
        EXPECT_FLOAT_EQ(same[2 * i + 1].y, b[i].y);
    }
    std::vector<PointF> other = radialGlueLineRows(a, 3, b, 4);
    ASSERT_EQ(other.size(), 4u);
    EXPECT_FLOAT_EQ(other[0].x, 0);
    EXPECT_FLOAT_EQ(other[1].y, 10);
    EXPECT_FLOAT_EQ(other[2].x, 20);
    EXPECT_FLOAT_EQ(other[3].x, 30);
    EXPECT_TRUE(radialGlueLineRows(a, 3, nullptr, 0).empty());
}

// The adjust value in both units with its clamps; key 1 of the parameter list switches to percent.
TEST(RadialParamsTest, AdjustValuesAndKeys)
{
    struct Case {
        BYTE isPercent;
        double percent, distance;
        float want;
    };
    Case cases[] = {{1, 20, 0, 1.2f},   {1, 70, 0, 1.5f},    {1, -30, 0, 1.0f},
                    {0, 0, 0.3, -3.0f}, {0, 0, 60, -500.0f}, {0, 0, -1, 0.0f}};
    for (const Case& c : cases) {
        CStitch_Radial_BleedsFill s;
        s.AdjustIsPercent = c.isPercent;
        s.AdjustPercent = c.percent;
        s.AdjustDistance = c.distance;
        EXPECT_FLOAT_EQ(s.AdjustValue(), c.want) << c.percent << " " << c.distance;
    }
    CStitch_Radial_Line line;
    ParamItem items[] = {{1, 20}, {6, 3.5}, {8, 1.1}, {9, 7.9}, {10, 15}, {11, 2.2}, {12, 3.3}, {13, 0.4}};
    line.SetParamList(items, 8);
    EXPECT_EQ(line.AdjustIsPercent, 1);
    EXPECT_FLOAT_EQ(line.AdjustValue(), 1.2f);
    EXPECT_DOUBLE_EQ(line.Width, 3.5);
    EXPECT_DOUBLE_EQ(line.UnderlaySpacing, 1.1);
    EXPECT_EQ(line.UnderlayKind, 7);
    EXPECT_DOUBLE_EQ(line.UnderlayPercent, 15);
    EXPECT_DOUBLE_EQ(line.UnderlayStitchLength, 2.2);
    EXPECT_DOUBLE_EQ(line.StitchLength, 3.3);
    EXPECT_DOUBLE_EQ(line.Spacing, 0.4);
    CStitch_Radial_BleedsFill fill;
    ParamItem more[] = {{2, 0.5}, {3, 12}, {4, 6.7}, {5, 2.5}};
    fill.SetParamList(more, 4);
    EXPECT_EQ(fill.AdjustIsPercent, 0);
    EXPECT_DOUBLE_EQ(fill.AdjustDistance, 0.5);
    EXPECT_DOUBLE_EQ(fill.ExtraPercent, 12);
    EXPECT_EQ(fill.Divisions, 6);
    EXPECT_DOUBLE_EQ(fill.AuxLength, 2.5);
}

// The join: the underlay from the entry, its last point dropped where the top run starts (the
// junction occurs once), the top run to the exit; words 0..n carry the underlay bit.
TEST(RadialGlue, JoinAndUnderlayMarks)
{
    PointF top[] = {{100, 0}, {200, 0}};
    PointF under[] = {{0, 50}, {50, 50}};
    int u = 0, total = 0;
    PointF* all =
        radialGlueJoin(top, 2, under, 2, PointF{0, 0}, PointF{300, 0}, 0, 0, 2.0f, 40.0f, &u, &total);
    ASSERT_NE(all, (PointF*)nullptr);
    ASSERT_EQ(u, 3);
    ASSERT_EQ(total, 6);
    // The top run starts at the junction; cleaned of points closer than the minimum, it holds the
    // junction once, then the second top point and the exit.
    PointF want[] = {{0, 0}, {0, 50}, {50, 50}, {100, 0}, {200, 0}, {300, 0}};
    for (int i = 0; i < total; i++) {
        EXPECT_FLOAT_EQ(all[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(all[i].y, want[i].y) << i;
    }
    std::free(all);

    CStitch s;
    CPointD* k = new CPointD[6];
    s.SetKnots(6, k);
    radialGlueMarkUnderlay(&s, 2, 6);
    std::vector<DWORD> words = wordsOf(&s);
    EXPECT_EQ(words, (std::vector<DWORD>{STI_ATTR_UNDERLAY, STI_ATTR_UNDERLAY, STI_ATTR_UNDERLAY, 0, 0, 0}));
    radialGlueMarkUnderlay(&s, 0, 6); // nothing for no underlay
    EXPECT_EQ(wordsOf(&s)[0], STI_ATTR_UNDERLAY);

    // Without underlay the answer is the top run; without top points, the entry and the exit.
    all = radialGlueJoin(top, 2, nullptr, 0, PointF{0, 0}, PointF{300, 0}, 0, 0, 2.0f, 40.0f, &u, &total);
    ASSERT_NE(all, (PointF*)nullptr);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(total, 4);
    std::free(all);
    all = radialGlueJoin(nullptr, 0, nullptr, 0, PointF{0, 0}, PointF{300, 0}, 1, 0, 2.0f, 40.0f, &u, &total);
    ASSERT_NE(all, (PointF*)nullptr);
    EXPECT_EQ(total, 2);
    std::free(all);
    // With the process flag the runs are split to the stitch length.
    all = radialGlueJoin(top, 2, nullptr, 0, PointF{0, 0}, PointF{300, 0}, 1, 0, 2.0f, 40.0f, &u, &total);
    ASSERT_NE(all, (PointF*)nullptr);
    EXPECT_GE(total, 8);
    std::free(all);
}

// Every type generates: the radial line around its centre line, the two-line radial between two
// rails and inside one closed outline, both bleeds in each direction and the pattern fill; the
// needle points run from the entry to the exit, an underlay leads with the underlay bit.
TEST_F(RadialRegistered, GenerateEveryType)
{
    TwoRails rails;
    CPlygon* ring = new CPlygon(knots({CPointD(0, 20), CPointD(50, 20), CPointD(50, 30), CPointD(0, 30)}), 4);
    CTBValues_Radial_Line lineBar;
    CTBValues_Radial_2Lines twoBar;
    CTBValues_Radial_BleedsFill fillBar;
    CTBValues_Radial_BleedsSatin satinBar;
    CTBValues_Radial_PatternFill patternBar;
    CPointD entry(0, 20), exit(50, 30);
    std::vector<CStitch_Radial*> made;

    CPly* centre = new CPly(knots({CPointD(0, 25), CPointD(25, 25), CPointD(50, 30)}), 3);
    CStitch_Radial_Line* line =
        radialFrom<CStitch_Radial_Line>(centre, &lineBar, CPointD(0, 25), CPointD(50, 30), NULL);
    made.push_back(line);
    made.push_back(
        radialFrom<CStitch_Radial_2Lines>(&rails.selection, &twoBar, entry, exit, TwoRails::guides()));
    made.push_back(radialFrom<CStitch_Radial_2Lines>(ring, &twoBar, entry, exit, TwoRails::guides()));
    for (int d : {-1, 0, 1}) {
        fillBar.BleedDirection = d;
        satinBar.BleedDirection = d;
        made.push_back(radialFrom<CStitch_Radial_BleedsFill>(&rails.selection, &fillBar, entry, exit,
                                                             TwoRails::guides()));
        made.push_back(radialFrom<CStitch_Radial_BleedsSatin>(&rails.selection, &satinBar, entry, exit,
                                                              TwoRails::guides()));
    }
    CStitch_Radial_PatternFill* pattern = radialFrom<CStitch_Radial_PatternFill>(
        &rails.selection, &patternBar, entry, exit, TwoRails::guides());
    EXPECT_FALSE(pattern->Generate()); // no pattern yet
    pattern->SetFillPattern(patternOf(10, 1, 0.5, {20, 40}));
    made.push_back(pattern);
    std::vector<std::vector<CPointD>> first;
    for (CStitch_Radial* s : made) {
        SCOPED_TRACE(s->GetRuntimeClass()->m_lpszClassName);
        EXPECT_TRUE(s->Generate());
        std::vector<CPointD> pts = pointsOf(s);
        first.push_back(pts);
        ASSERT_GT(pts.size(), 10u);
        EXPECT_TRUE(samePoint(pts.front(), s->Entry().GetPoint(), 1e-3));
        EXPECT_TRUE(samePoint(pts.back(), s->Exit().GetPoint(), 1e-3));
        int underlay = leadingUnderlayOf(s);
        if (s == line || s->GetType() == STI_RADIAL_2LINES) {
            EXPECT_GT(underlay, 1); // factory underlay kind 5
        } else if (s->GetType() != STI_RADIAL_PATTERNFILL) {
            EXPECT_EQ(underlay, 0);
        }
        for (size_t i = underlay; i < pts.size(); i++)
            EXPECT_EQ(s->GetAttribute((int)i) & STI_ATTR_UNDERLAY, 0u) << i;
    }
    // Generated again in the other order, each after the others: the same points (the random row
    // ends and lengths start from the object itself).
    for (size_t k = made.size(); k-- > 0;) {
        SCOPED_TRACE(made[k]->GetRuntimeClass()->m_lpszClassName);
        EXPECT_TRUE(made[k]->Generate());
        std::vector<CPointD> pts = pointsOf(made[k]);
        ASSERT_EQ(pts.size(), first[k].size());
        for (size_t i = 0; i < pts.size(); i++)
            EXPECT_TRUE(samePoint(pts[i], first[k][i])) << i;
    }
    for (CStitch_Radial* s : made)
        delete s;
    delete centre;
    delete ring;
}

// Generation refused: a two-line radial without guide lines; a bleeds fill whose guide lines are
// two identical points each (no pair left); a radial line without any source.
TEST_F(RadialRegistered, GenerateRefused)
{
    TwoRails rails;
    CTBValues_Radial_2Lines twoBar;
    CTBValues_Radial_BleedsFill fillBar;
    CStitch_Radial_2Lines* two =
        radialFrom<CStitch_Radial_2Lines>(&rails.selection, &twoBar, CPointD(0, 20), CPointD(50, 30), NULL);
    EXPECT_FALSE(two->Generate());
    two->SetGuideLines(new CDudList);
    EXPECT_FALSE(two->Generate());
    delete two;
    CDudList* points = new CDudList;
    points->AddTail(guide(CPointD(5, 20), CPointD(5, 20), 0, 0));
    points->AddTail(guide(CPointD(45, 30), CPointD(45, 30), 1, 1));
    CStitch_Radial_BleedsFill* fill = radialFrom<CStitch_Radial_BleedsFill>(
        &rails.selection, &fillBar, CPointD(0, 20), CPointD(50, 30), points);
    EXPECT_FALSE(fill->Generate());
    EXPECT_EQ(fill->CPly::GetKnotCount(), 0);
    fill->SetGuideLines(NULL);
    EXPECT_FALSE(fill->Generate());
    delete fill;

    CStitch_Radial_Line bare;
    EXPECT_EQ(radialGlueLine(&bare), -1);
    EXPECT_FALSE(bare.Generate());
}

// Guide lines follow Move, Rotate, ApplyGl and ResizeBy with the object; a reference with fewer
// guide lines moves only as many, and a reference that is no radial object leaves each guide line
// its own reference.
TEST(RadialGuides, FollowTheTransforms)
{
    auto fresh = [] {
        CStitch_Radial_2Lines* s = new CStitch_Radial_2Lines;
        s->SetGuideLines(TwoRails::guides());
        return s;
    };
    CPointD d(3, -2);
    CStitch_Radial_2Lines* s = fresh();
    std::vector<CPointD> before = guideEnds(s);
    s->Move(d, NULL);
    std::vector<CPointD> after = guideEnds(s);
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_TRUE(samePoint(after[i], CPointD(before[i].x + 3, before[i].y - 2), 1e-9)) << i;

    s->Rotate(CPointD(0, 0), M_PI / 2, NULL);
    std::vector<CPointD> turned = guideEnds(s);
    for (size_t i = 0; i < after.size(); i++)
        EXPECT_TRUE(samePoint(turned[i], CPointD(-after[i].y, after[i].x), 1e-9)) << i;

    CDudGl gl;
    gl.TranslateXY(1, 1);
    s->ApplyGl(&gl, NULL);
    std::vector<CPointD> shifted = guideEnds(s);
    for (size_t i = 0; i < turned.size(); i++)
        EXPECT_TRUE(samePoint(shifted[i], CPointD(turned[i].x + 1, turned[i].y + 1), 1e-9)) << i;
    delete s;

    // Doubling the box of the guide lines' owner from its corner doubles their distances.
    s = fresh();
    s->SetKnots(2, knots({CPointD(0, 20), CPointD(50, 30)}));
    s->ResizeBy(CPointD(0, 0), CPointD(50, 10), NULL);
    std::vector<CPointD> scaled = guideEnds(s);
    EXPECT_NEAR(scaled[2].x - scaled[0].x, 40, 1e-6);
    EXPECT_NEAR(scaled[1].y - scaled[0].y, 20, 1e-6);
    delete s;

    // A reference with one guide line: the first moves, the others stay.
    s = fresh();
    CStitch_Radial_2Lines* shortRef = fresh();
    CDudList* one = new CDudList;
    one->AddTail(guide(CPointD(5, 20), CPointD(5, 30), 0.1, 0.1));
    shortRef->SetGuideLines(one);
    before = guideEnds(s);
    s->Move(d, shortRef);
    after = guideEnds(s);
    EXPECT_TRUE(samePoint(after[0], CPointD(8, 18), 1e-9));
    EXPECT_TRUE(samePoint(after[2], before[2], 1e-9));
    EXPECT_TRUE(samePoint(after[4], before[4], 1e-9));
    // A reference that is no radial object: every guide line moves from where it is.
    CPly other(CPointD(0, 0), CPointD(1, 1));
    s->Move(d, &other);
    std::vector<CPointD> again = guideEnds(s);
    for (size_t i = 0; i < after.size(); i++)
        EXPECT_TRUE(samePoint(again[i], CPointD(after[i].x + 3, after[i].y - 2), 1e-9)) << i;
    delete shortRef;
    delete s;
}

// After a source edit the guide lines go back onto the sources at their parameters; after an arc
// source is replaced by its polyline the first-source parameters become polyline positions.
TEST_F(RadialRegistered, GuidesFollowTheSources)
{
    TwoRails rails;
    CTBValues_Radial_2Lines bar;
    CStitch_Radial_2Lines* s =
        radialFrom<CStitch_Radial_2Lines>(&rails.selection, &bar, CPointD(0, 20), CPointD(50, 30), NULL);
    CDudList* list = new CDudList;
    list->AddTail(guide(CPointD(0, 0), CPointD(0, 0), 0.5, 0.25));
    s->SetGuideLines(list);
    rails.a->Move(CPointD(0, -4), NULL);
    EXPECT_TRUE(s->UpdateGuideLines());
    std::vector<CPointD> ends = guideEnds(s);
    EXPECT_TRUE(samePoint(ends[0], rails.a->PointAtParam(0.5), 1e-9));
    EXPECT_TRUE(samePoint(ends[1], rails.b->PointAtParam(0.25), 1e-9));
    CStitch_Radial_2Lines none;
    EXPECT_FALSE(none.UpdateGuideLines());

    CArc* arc = new CArc(CPointD(0, 0), CPointD(10, 10), CPointD(20, 0));
    CDudList* arcSources = new CDudList;
    arcSources->AddTail(arc);
    arcSources->AddTail(rails.b);
    s->SetAttachedList(arcSources);
    CElement* polyline = arc->MakeOpen();
    ASSERT_NE(polyline, (CElement*)NULL);
    CDudList replaced;
    replaced.AddTail(polyline);
    replaced.AddTail(rails.b);
    double want = arc->ArcParamToPolylinePos(0.5);
    EXPECT_TRUE(s->RemapGuideParams(&replaced));
    CGuideLine* g = (CGuideLine*)s->GetGuideLines()->GetHead();
    EXPECT_DOUBLE_EQ(g->m_dFirstParam, want);
    EXPECT_DOUBLE_EQ(g->m_dSecondParam, 0.25); // the last source kept its class
    CDudList empty;
    EXPECT_FALSE(s->RemapGuideParams(&empty));
    EXPECT_FALSE(s->RemapGuideParams(NULL));
    s->SetAttachedList(NULL);
    delete s;
    delete arc;
    delete polyline;
}

// Sources and parameters from the commands: the automatic radial command and its bar, the
// free-hand command with the frame's current bar, nothing from any other command; the bleeds
// satin takes the whole radial part in a change-settings pass.
TEST_F(RadialRegistered, SourcesAndBars)
{
    TwoRails rails;
    CTBValues_Radial_2Lines bar;
    bar.AdjustIsPercent = 1;
    bar.AdjustPercent = 20;
    bar.Divisions = 6;
    bar.Flag1 = 1;
    bar.FreeLength = 1;
    CStitch_Radial_2Lines* s =
        radialFrom<CStitch_Radial_2Lines>(&rails.selection, &bar, CPointD(1, 20), CPointD(49, 30), NULL);
    EXPECT_EQ(s->CElement::GetAttachedList()->GetCount(), 2);
    EXPECT_TRUE(samePoint(s->Entry().GetPoint(), CPointD(1, 20)));
    EXPECT_EQ(s->AdjustIsPercent, 1);
    EXPECT_EQ(s->Divisions, 6);
    EXPECT_EQ(s->FreeLength, 1);
    EXPECT_EQ(s->Flag1, 0); // shown only, never taken
    s->Flag1 = 1;
    CTBValues_Radial_2Lines shown;
    s->FillParamPage(&shown);
    EXPECT_EQ(shown.Flag1, 1);
    EXPECT_EQ(shown.Divisions, 6);
    delete s;

    TestSources plain(&bar);
    plain.m_pSource = &rails.selection;
    CStitch_Radial_2Lines other;
    EXPECT_FALSE(other.TakeSources(&plain));
    EXPECT_EQ(other.CElement::GetAttachedList(), (CDudList*)NULL);

    CTBValues_Radial_2Lines freeBar(17461);
    freeBar.Divisions = 9;
    TestSources freeHand(&freeBar, TRUE);
    freeHand.m_pSource = &rails.selection;
    freeHand.m_entry.SetPoint(CPointD(2, 20));
    CStitch_Radial_2Lines drawn;
    EXPECT_TRUE(drawn.TakeSources(&freeHand));
    EXPECT_EQ(drawn.Divisions, 9);
    EXPECT_EQ(drawn.GetType(), 1032);
    EXPECT_EQ(drawn.CElement::GetAttachedList()->GetCount(), 2);
    TestSources barless(NULL, TRUE);
    barless.m_pSource = &rails.selection;
    CStitch_Radial_2Lines noBar;
    EXPECT_TRUE(noBar.TakeSources(&barless));
    EXPECT_EQ(noBar.Divisions, 3);

    CStitch_Radial_BleedsSatin satin;
    CTBValues_Radial_BleedsSatin empty;
    empty.AdjustDistance = 0;
    empty.StitchLength = 0;
    empty.Spacing = 0;
    empty.BleedsPercentA = 0;
    empty.BleedsPercentB = 0;
    empty.MaxSpacing = 0;
    empty.BleedDirection = 1;
    satin.ApplyParamPage(&empty, TRUE);
    EXPECT_DOUBLE_EQ(satin.StitchLength, 0); // the radial part taken whole
    EXPECT_EQ(satin.BleedsPercentA, 70);     // its own fields only when set
    EXPECT_EQ(satin.BleedDirection, 1);      // the direction always
    EXPECT_EQ(satin.GetFamily(), 1030);
    EXPECT_EQ(satin.GetType(), 1034);
}

// The conversion: the kinds of every type, the radial line's values, the underlay kinds and the
// guide node of type 1003 with the ends of each guide line.
TEST_F(RadialRegistered, ConversionKinds)
{
    auto withPoints = [](CStitch* s, bool underlay) {
        s->SetKnots(3, knots({CPointD(0, 0), CPointD(1, 0), CPointD(2, 0)}));
        if (underlay)
            s->SetAttribute(0, STI_ATTR_UNDERLAY);
        return s;
    };
    CStitch_Radial_Line* line = new CStitch_Radial_Line;
    line->Width = 2.5;
    line->Ratio = 40;
    line->SpacingClamp = 1;
    line->Hold = 1;
    line->ResampleVariant = 1;
    line->UnderlayKind = 8;
    CStitch_Radial_2Lines* two = new CStitch_Radial_2Lines;
    two->FreeLength = 1;
    two->Hold = 1;
    two->UnderlayKind = 0;
    CStitch_Radial_2Lines* fixed = new CStitch_Radial_2Lines;
    fixed->UnderlayKind = 1;
    CStitch_Radial_BleedsFill* fill = new CStitch_Radial_BleedsFill;
    fill->BleedDirection = 0;
    CStitch_Radial_BleedsSatin* satin = new CStitch_Radial_BleedsSatin;
    satin->BleedDirection = 1;
    CStitch_Radial_PatternFill* pattern = new CStitch_Radial_PatternFill;
    pattern->UnderlayKind = 3;
    CStitch_Line_EType* etype = new CStitch_Line_EType;
    // A motif line as its command makes it carries family 1080; loaded, it carries the line
    // family. Both are motif lines to the engine.
    CStitch_Line_Motif* made = new CStitch_Line_Motif;
    CStitch_Line_Motif* motif = new CStitch_Line_Motif;
    motif->SetCodes(1050, 1055);
    struct Case {
        CStitch* s;
        bool underlay;
        int primary, secondary;
    };
    Case cases[] = {{line, true, 2027, 2053}, {two, true, 2022, 0},     {fixed, true, 2018, 2046},
                    {fill, false, 2024, -1},  {satin, false, 2021, -1}, {pattern, true, 2026, 2048},
                    {etype, false, 2033, -1}, {motif, true, 2037, -1},  {made, false, 2037, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s->GetRuntimeClass()->m_lpszClassName);
        withPoints(c.s, c.underlay);
        EngObject* o = convElementToEngine(c.s, 100.0);
        ASSERT_NE(o, (EngObject*)NULL);
        ASSERT_NE(+o->primary, (ObjectPart*)NULL);
        EXPECT_EQ(+o->primary->type, c.primary);
        if (c.secondary < 0) {
            EXPECT_EQ(+o->secondary, (ObjectPart*)NULL);
        } else {
            ASSERT_NE(+o->secondary, (ObjectPart*)NULL);
            EXPECT_EQ(+o->secondary->type, c.secondary);
        }
        if (c.s == line) {
            StitchParams p = o->primary->params;
            EXPECT_EQ(+p.mode, 3);
            EXPECT_FLOAT_EQ(p.extraLength1, 25);
            EXPECT_FLOAT_EQ(p.extraValue4, 0.4f);
            EXPECT_EQ(+p.extraOption2, 1);
            EXPECT_EQ(+p.extraOption3, 0);
        }
        if (c.s == two) {
            EXPECT_EQ(+o->primary->params.mode, 2);
        }
        objFree(o);
        delete c.s;
    }

    // The guide node: the two ends of each guide line in order, in the object's colour.
    CStitch_Radial_2Lines radial;
    radial.SetColor(7);
    radial.SetGuideLines(TwoRails::guides());
    EngObject* o = convElementToEngine(&radial, 100.0);
    ASSERT_EQ(listCountAll(o->refNodes), 3);
    PathNode* node = (PathNode*)listLast(o->refNodes, NULL);
    EXPECT_EQ(node->path->type, 1003);
    EXPECT_EQ(node->path->attribute, 7);
    ASSERT_EQ(node->path->count, 6);
    EXPECT_FLOAT_EQ(node->path->points[0].x, 50);
    EXPECT_FLOAT_EQ(node->path->points[0].y, 800);
    EXPECT_FLOAT_EQ(node->path->points[5].x, 450);
    EXPECT_FLOAT_EQ(node->path->points[5].y, 700);
    objFree(o);
    radial.SetGuideLines(new CDudList);
    o = convElementToEngine(&radial, 100.0);
    EXPECT_EQ(listCountAll(o->refNodes), 2);
    objFree(o);
}
