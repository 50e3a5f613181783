// The line stitches: stored forms against hand-made bytes, the generator's block per type, the
// knot walk, generation on open and closed outlines, the motif line's runs and colours, and the
// parameter exchange.
#include "stitches/tests/sources_fixture.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "elements/elementclasses.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "stitch_kinds_fixture.h"
#include "stitches/glue.h"
#include "stitches/line.h"
#include "stitches/lineglue.h"
#include "stitches/stitchclasses.h"
#include "stitches/tbvalues.h"

namespace
{
struct LineRegistered : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
    }
};

CPly* openLine()
{
    return new CPly(knots({CPointD(0, 50), CPointD(20, 50), CPointD(40, 60)}), 3);
}

// A motif element: a small zigzag of the given colour.
CPly* motifElement(UINT colour, double dy = 0)
{
    CPly* e = new CPly(
        knots({CPointD(0, 10 + dy), CPointD(1, 11 + dy), CPointD(2, 10 + dy), CPointD(3, 11 + dy)}), 4);
    e->SetColor(colour);
    return e;
}

std::vector<PointF> run(std::initializer_list<PointF> pts)
{
    return std::vector<PointF>(pts);
}
} // namespace

// Fresh objects store the hand-made bytes and load back with the family 1050 and their types; a
// stored flag of 2 is false for the line types and true for the motif line.
TEST_F(LineRegistered, StoredForms)
{
    struct Case {
        const char* what;
        CStitch* fresh;
        ByteWriter bytes;
        int type;
    };
    ByteWriter walk = head("CStitch_Line_Walk", 1050, 1051);
    walk.dbl(4.0).dbl(1.0).dword(0);
    ByteWriter twin = head("CStitch_Line_Double", 1050, 1052);
    twin.dbl(4.0).dbl(1.0).dword(50).dword(0);
    ByteWriter bean = head("CStitch_Line_Bean", 1050, 1053);
    bean.dbl(4.0).dbl(1.0).dword(50).dword(0);
    ByteWriter etype = head("CStitch_Line_EType", 1050, 1054);
    etype.dbl(4.0).dbl(1.0).dword(50).dbl(2.0).dword(1).dword(1);
    ByteWriter motif = head("CStitch_Line_Motif", 1080, 1055);
    motif.dbl(4.0).dbl(1.0).word(0).dbl(0.0).dword(0);
    Case cases[] = {{"walk", new CStitch_Line_Walk, walk, 1051},
                    {"double", new CStitch_Line_Double, twin, 1052},
                    {"bean", new CStitch_Line_Bean, bean, 1053},
                    {"E-type", new CStitch_Line_EType, etype, 1054},
                    {"motif", new CStitch_Line_Motif, motif, 1055}};
    for (Case& c : cases) {
        Bytes got;
        CStitch* back = roundTrip(c.fresh, &got);
        EXPECT_EQ(got, c.bytes.b) << c.what;
        ASSERT_NE(back, (CStitch*)NULL) << c.what;
        EXPECT_EQ(back->GetFamily(), 1050) << c.what;
        EXPECT_EQ(back->GetType(), c.type) << c.what;
        delete back;
        delete c.fresh;
    }

    // Flags of 2, and a bean stored with the double's type code.
    ByteWriter walk2 = head("CStitch_Line_Walk", 1050, 1051);
    walk2.dbl(4.0).dbl(1.0).dword(2);
    CStitch_Line_Walk* w = loadAs<CStitch_Line_Walk>(walk2.b, RUNTIME_CLASS(CStitch_Line_Walk));
    ASSERT_NE(w, (CStitch_Line_Walk*)NULL);
    EXPECT_EQ(w->Corner, 0);
    delete w;
    ByteWriter e2 = head("CStitch_Line_EType", 1050, 1054);
    e2.dbl(4.0).dbl(1.0).dword(50).dbl(2.0).dword(2).dword(1);
    CStitch_Line_EType* e = loadAs<CStitch_Line_EType>(e2.b, RUNTIME_CLASS(CStitch_Line_EType));
    ASSERT_NE(e, (CStitch_Line_EType*)NULL);
    EXPECT_EQ(e->Side, 0);
    EXPECT_EQ(e->EvenSpacing, 1);
    delete e;
    ByteWriter m2 = head("CStitch_Line_Motif", 1080, 1055);
    m2.dbl(4.0).dbl(1.0).word(0).dbl(1.5).dword(2);
    CStitch_Line_Motif* m = loadAs<CStitch_Line_Motif>(m2.b, RUNTIME_CLASS(CStitch_Line_Motif));
    ASSERT_NE(m, (CStitch_Line_Motif*)NULL);
    EXPECT_EQ(m->EvenSpacing, 1);
    EXPECT_DOUBLE_EQ(m->MotifSize, 1.5);
    delete m;
    ByteWriter b2 = head("CStitch_Line_Bean", 1050, 1052);
    b2.dbl(4.0).dbl(1.0).dword(30).dword(1);
    CStitch_Line_Bean* b = loadAs<CStitch_Line_Bean>(b2.b, RUNTIME_CLASS(CStitch_Line_Bean));
    ASSERT_NE(b, (CStitch_Line_Bean*)NULL);
    EXPECT_EQ(b->GetType(), 1053);
    EXPECT_EQ(b->Ratio, 30);
    EXPECT_EQ(b->Corner, 1);
    delete b;

    // The motif list goes with the object.
    CStitch_Line_Motif withList;
    CDudList* list = new CDudList;
    list->AddTail(motifElement(3));
    withList.SetMotifElements(list);
    CStitch_Line_Motif* back = roundTrip(&withList);
    ASSERT_NE(back, (CStitch_Line_Motif*)NULL);
    ASSERT_NE(back->GetMotifElements(), (CDudList*)NULL);
    EXPECT_EQ(back->GetMotifElements()->GetCount(), 1);
    delete back;
}

// The lineGenerate block of each type against the glue's table.
TEST(LineGlue, BlockOfEachType)
{
    CStitch_Line_Walk walk;
    walk.StitchLength = 2.5;
    walk.Width = 1.5;
    walk.Corner = 1;
    CStitch_Line_Double twin;
    twin.Ratio = 40;
    CStitch_Line_Bean bean;
    bean.Ratio = 60;
    bean.Corner = 1;
    CStitch_Line_EType etype;
    etype.EWidth = 3.0;
    etype.Width = 1.2;
    etype.Ratio = 30;
    etype.EvenSpacing = 0;
    CStitch_Line_EType otherSide;
    otherSide.Side = 0;
    struct Case {
        const char* what;
        CStitch* s;
        int kind;
        float step, width, spread, ratio;
        int even, corner;
    };
    Case cases[] = {{"walk", &walk, 2034, 25, 15, 20, 100, 0, 1},
                    {"double", &twin, 2035, 40, 10, 20, 0.4f, 0, 0},
                    {"bean", &bean, 2036, 40, 10, 20, 0.6f, 0, 1},
                    {"E-type", &etype, 2033, 40, 30, 12, 0.3f, 0, 0},
                    {"E-type other side", &otherSide, 2033, 40, -20, 10, 0.5f, 1, 0}};
    for (const Case& c : cases) {
        LineParams p;
        ASSERT_EQ(lineGlueBlock(c.s, &p), 1) << c.what;
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_FLOAT_EQ(p.step, c.step) << c.what;
        EXPECT_FLOAT_EQ(p.width, c.width) << c.what;
        EXPECT_FLOAT_EQ(p.spread, c.spread) << c.what;
        EXPECT_FLOAT_EQ(p.ratio, c.ratio) << c.what;
        EXPECT_EQ(p.evenEnds, c.even) << c.what;
        EXPECT_EQ(p.keepCorners, c.corner) << c.what;
    }
    CStitch_Line_Motif motif;
    LineParams p;
    EXPECT_EQ(lineGlueBlock(&motif, &p), 0);
}

// The knot walk writes every point it walks: an open run whose entry lies beyond its end and
// whose exit lies before its start writes 3 x count + 1 points.
TEST(LineGlue, KnotWalkOfOpenRunsFillsItsRoom)
{
    for (int count : {10, 12}) {
        std::vector<PointF> pts;
        for (int i = 0; i < count; i++)
            pts.push_back(PointF{(float)(10 * i), 0});
        PointF* out = nullptr;
        int n = lineGlueWalkKnots(false, pts.data(), count, PointF{(float)(10 * count + 50), 0},
                                  PointF{-50, 0}, &out);
        EXPECT_EQ(n, 3 * count + 1) << count;
        ASSERT_NE(out, (PointF*)nullptr);
        EXPECT_FLOAT_EQ(out[0].x, (float)(10 * count + 50));
        EXPECT_FLOAT_EQ(out[1].x, (float)(10 * (count - 1))); // the nearest outline point P
        EXPECT_FLOAT_EQ(out[n - 2].x, 0);                     // Q, the start knot
        EXPECT_FLOAT_EQ(out[n - 1].x, -50);
        delete[] out;
    }
}

// Walks of small runs point by point: on the knots, with the entry off the line, and a closed
// run entered on its third segment, which leaves by that segment's end knot, goes round to its
// start knot and on to the exit.
TEST(LineGlue, KnotWalks)
{
    std::vector<PointF> line = run({{0, 0}, {100, 0}, {200, 0}});
    std::vector<PointF> ring = run({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    struct Case {
        const char* what;
        bool closed;
        const std::vector<PointF>* pts;
        PointF entry, exit;
        std::vector<PointF> want;
    };
    Case cases[] = {
        {"open on the knots",
         false,
         &line,
         {0, 0},
         {200, 0},
         run({{0, 0}, {0, 0}, {100, 0}, {200, 0}, {200, 0}})},
        {"open, entry mid-line",
         false,
         &line,
         {150, 0},
         {200, 0},
         run({{150, 0}, {100, 0}, {0, 0}, {100, 0}, {200, 0}, {200, 0}})},
        {"open, entry off the line",
         false,
         &line,
         {0, 5},
         {200, 0.2f},
         run({{0, 5}, {0, 0}, {0, 0}, {100, 0}, {200, 0}, {200, 0.2f}})},
        {"closed, entry on the third segment",
         true,
         &ring,
         {50, 100},
         {100, 50},
         run({{50, 100},
              {0, 100},
              {0, 0},
              {100, 0},
              {100, 100},
              {50, 100},
              {0, 100},
              {0, 0},
              {100, 0},
              {100, 50}})},
        {"closed, exit off the ring",
         true,
         &ring,
         {0, 0},
         {50, 0.2f},
         run({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {0, 0}, {50, 0}, {50, 0.2f}})},
    };
    for (const Case& c : cases) {
        PointF* out = nullptr;
        int n = lineGlueWalkKnots(c.closed, c.pts->data(), (int)c.pts->size(), c.entry, c.exit, &out);
        ASSERT_EQ(n, (int)c.want.size()) << c.what;
        for (int i = 0; i < n; i++) {
            EXPECT_NEAR(out[i].x, c.want[i].x, 1e-4) << c.what << " point " << i;
            EXPECT_NEAR(out[i].y, c.want[i].y, 1e-4) << c.what << " point " << i;
        }
        delete[] out;
    }
    PointF* out = nullptr;
    EXPECT_EQ(lineGlueWalkKnots(false, line.data(), 0, PointF{0, 0}, PointF{0, 0}, &out), 0);
    EXPECT_EQ(out, (PointF*)nullptr);
}

// Every line type on an open and on a closed outline starts at the entry and ends at the exit; a
// walk without the stitch-length flag sews the outline's knots, with it the engine's points.
TEST_F(LineRegistered, GenerateOnOpenAndClosedOutlines)
{
    CPly* open = openLine();
    CPlygon* ring = square(10, 10, 30);
    CTBValues_Line_Walk walkBar;
    CTBValues_Line_Double doubleBar;
    CTBValues_Line_Bean beanBar;
    CTBValues_Line_EType etypeBar;
    struct Case {
        const char* what;
        CElement* outline;
        CTBValues* bar;
        CPointD entry, exit;
        std::function<CStitch*(CElement*, CTBValues*, CPointD, CPointD)> make;
    };
    auto walkOf = [](CElement* o, CTBValues* b, CPointD e, CPointD x) -> CStitch* {
        return madeOn<CStitch_Line_Walk>(o, b, e, x);
    };
    auto doubleOf = [](CElement* o, CTBValues* b, CPointD e, CPointD x) -> CStitch* {
        return madeOn<CStitch_Line_Double>(o, b, e, x);
    };
    auto beanOf = [](CElement* o, CTBValues* b, CPointD e, CPointD x) -> CStitch* {
        return madeOn<CStitch_Line_Bean>(o, b, e, x);
    };
    auto etypeOf = [](CElement* o, CTBValues* b, CPointD e, CPointD x) -> CStitch* {
        return madeOn<CStitch_Line_EType>(o, b, e, x);
    };
    walkBar.m_bStitchFlag = 1;
    Case cases[] = {{"walk, open", open, &walkBar, CPointD(0, 50), CPointD(40, 60), walkOf},
                    {"walk, closed", ring, &walkBar, CPointD(10, 10), CPointD(40, 25), walkOf},
                    {"double, open", open, &doubleBar, CPointD(0, 50), CPointD(40, 60), doubleOf},
                    {"double, closed", ring, &doubleBar, CPointD(10, 10), CPointD(40, 25), doubleOf},
                    {"bean, open", open, &beanBar, CPointD(0, 50), CPointD(40, 60), beanOf},
                    {"bean, closed", ring, &beanBar, CPointD(10, 10), CPointD(40, 25), beanOf},
                    {"E-type, open", open, &etypeBar, CPointD(0, 50), CPointD(40, 60), etypeOf},
                    {"E-type, closed", ring, &etypeBar, CPointD(10, 10), CPointD(40, 25), etypeOf}};
    for (const Case& c : cases) {
        CStitch* s = c.make(c.outline, c.bar, c.entry, c.exit);
        EXPECT_TRUE(s->Generate()) << c.what;
        std::vector<CPointD> pts = pointsOf(s);
        ASSERT_GT(pts.size(), 6u) << c.what;
        EXPECT_TRUE(samePoint(pts.front(), c.entry, 1e-4)) << c.what;
        EXPECT_TRUE(samePoint(pts.back(), c.exit, 1e-4)) << c.what;
        delete s;
    }

    // Without the flag the walk is the entry, the three knots and the exit.
    CTBValues_Line_Walk plain;
    CStitch_Line_Walk* w = madeOn<CStitch_Line_Walk>(open, &plain, CPointD(0, 50), CPointD(40, 60));
    EXPECT_TRUE(w->Generate());
    std::vector<CPointD> pts = pointsOf(w);
    std::vector<CPointD> want = {CPointD(0, 50), CPointD(0, 50), CPointD(20, 50), CPointD(40, 60),
                                 CPointD(40, 60)};
    ASSERT_EQ(pts.size(), want.size());
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_TRUE(samePoint(pts[i], want[i], 1e-4)) << i;
    delete w;

    // No sources: the glue makes nothing, Generate still succeeds with the previous points.
    CStitch_Line_Double* bare = stitchOf<CStitch_Line_Double>({CPointD(1, 1), CPointD(2, 2)});
    EXPECT_EQ(lineGlueGenerate(bare), 0);
    EXPECT_TRUE(bare->Generate());
    EXPECT_EQ(bare->CPly::GetKnotCount(), 2);
    delete bare;
    delete open;
    delete ring;
}

// An entry or exit point far off the line (50 and 60 mm here) is reached by a jump onto the line
// and off it, as a fill's is: never by a run of plain stitches across the design. Every plain
// stitch stays within the maximum stitch length.
TEST_F(LineRegistered, FarEntryAndExitAreJumps)
{
    CPly* open = openLine();
    CTBValues_Line_Walk walkBar;
    CTBValues_Line_Double doubleBar;
    CTBValues_Line_Bean beanBar;
    CTBValues_Line_EType etypeBar;
    walkBar.m_bStitchFlag = 1;
    const CPointD entry(0, 0), exit(100, 60);
    struct Case {
        const char* what;
        CStitch* s;
    } cases[] = {{"walk", madeOn<CStitch_Line_Walk>(open, &walkBar, entry, exit)},
                 {"double", madeOn<CStitch_Line_Double>(open, &doubleBar, entry, exit)},
                 {"bean", madeOn<CStitch_Line_Bean>(open, &beanBar, entry, exit)},
                 {"E-type", madeOn<CStitch_Line_EType>(open, &etypeBar, entry, exit)}};
    const double maximum = 12.0;
    for (const Case& c : cases) {
        ASSERT_TRUE(c.s->Generate()) << c.what;
        std::vector<CPointD> pts = pointsOf(c.s);
        ASSERT_GT(pts.size(), 3u) << c.what;
        const int last = (int)pts.size() - 1;
        EXPECT_TRUE(samePoint(pts.front(), entry, 1e-4)) << c.what;
        EXPECT_TRUE(samePoint(pts.back(), exit, 1e-4)) << c.what;
        EXPECT_EQ(c.s->GetAttribute(1) & STI_CODE_MASK, (DWORD)STI_CODE_JUMP) << c.what;
        EXPECT_EQ(c.s->GetAttribute(last) & STI_CODE_MASK, (DWORD)STI_CODE_JUMP) << c.what;
        for (int i = 1; i <= last; i++) {
            if ((c.s->GetAttribute(i) & STI_CODE_MASK) == STI_CODE_JUMP)
                continue;
            EXPECT_LE(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y), maximum + 1e-6)
                << c.what << " stitch " << i;
        }
        delete c.s;
    }
    delete open;
}

// A motif line of one colour gets the engine's run as its own points; one of three colours gets
// one member per colour, in order, led by the entry and ended by the exit; an element without
// knots takes no colour, so the later colours stay with their runs.
TEST_F(LineRegistered, MotifLineRunsAndColours)
{
    CPly* open = new CPly(knots({CPointD(0, 50), CPointD(60, 50)}), 2);
    CTBValues_Line_Motif bar;
    struct Case {
        const char* what;
        std::vector<UINT> colours; // 0 stands for an element without knots
        std::vector<UINT> members;
    };
    Case cases[] = {{"one colour", {5}, {}},
                    {"three colours", {5, 7, 9}, {5, 7, 9}},
                    {"an element without knots", {5, 0, 9}, {5, 9}}};
    for (const Case& c : cases) {
        CStitch_Line_Motif* m = madeOn<CStitch_Line_Motif>(open, &bar, CPointD(0, 50), CPointD(60, 50));
        EXPECT_EQ(m->GetFamily(), 1080) << c.what;
        EXPECT_EQ(m->GetType(), 1055) << c.what;
        EXPECT_FALSE(m->Generate()) << c.what; // no motif yet
        CDudList* list = new CDudList;
        for (UINT colour : c.colours)
            list->AddTail(colour != 0 ? (CObject*)motifElement(colour) : (CObject*)new CPly);
        m->SetMotifElements(list);
        EXPECT_TRUE(m->Generate()) << c.what;
        if (c.members.empty()) {
            EXPECT_EQ(m->GetMemberGroup(), (CEleGroup*)NULL) << c.what;
            EXPECT_GT(m->CPly::GetKnotCount(), 4) << c.what;
        } else {
            CDudList* members = m->GetMemberList();
            ASSERT_NE(members, (CDudList*)NULL) << c.what;
            ASSERT_EQ(members->GetCount(), (int)c.members.size()) << c.what;
            EXPECT_EQ(m->CPly::GetKnotCount(), 0) << c.what;
            int i = 0;
            for (POSITION pos = members->GetHeadPosition(); pos != NULL; i++) {
                CStitch* member = (CStitch*)members->GetNext(pos);
                EXPECT_EQ(member->GetColor(), c.members[i]) << c.what << " member " << i;
            }
            CStitch* first = (CStitch*)members->GetHead();
            CStitch* last = (CStitch*)members->GetTail();
            EXPECT_TRUE(samePoint(first->GetKnotArray()[0], CPointD(0, 50), 1e-4)) << c.what;
            EXPECT_TRUE(samePoint(last->GetLastPoint(), CPointD(60, 50), 1e-4)) << c.what;
        }
        delete m;
    }
    delete open;
}

// Result runs without points are passed over before anything is dropped: a list of only empty
// runs leaves the object as it was.
TEST(LineGlue, RunsWithoutPointsKeepTheObject)
{
    CStitch* s = stitchOf({CPointD(1, 1), CPointD(2, 2), CPointD(3, 3)});
    ItemList* result = listNew(nullptr);
    for (int i = 0; i < 2; i++)
        pathListAppend(result, pathNewWithCount(0, 1004, 3));
    EXPECT_EQ(glueTakeRuns(s, result, 100.0), 0);
    EXPECT_EQ(s->CPly::GetKnotCount(), 3);
    EXPECT_EQ(s->GetMemberGroup(), (CEleGroup*)NULL);
    listDestroy(result, glueFreePath);
    delete s;
}

// Parameter exchange: the keys of each type, the bars' fields, and the change-settings pass that
// takes only set values but always the flags.
TEST(LineParams, KeysAndBars)
{
    CStitch_Line_Double twin;
    CStitch_Line_Walk walk;
    CStitch_Line_EType etype;
    ParamItem items[] = {{5, 37.9}, {6, 3.5}, {12, 2.5}, {13, 0.8}};
    twin.SetParamList(items, 4);
    walk.SetParamList(items, 4);
    etype.SetParamList(items, 4);
    EXPECT_EQ(twin.Ratio, 37);
    EXPECT_DOUBLE_EQ(twin.StitchLength, 2.5);
    EXPECT_DOUBLE_EQ(twin.Width, 0.8);
    EXPECT_DOUBLE_EQ(walk.StitchLength, 2.5);
    EXPECT_EQ(etype.Ratio, 37);
    EXPECT_DOUBLE_EQ(etype.EWidth, 3.5);

    CTBValues_Line_EType bar;
    bar.StitchLength = 0;
    bar.Width = 0;
    bar.EWidth = 0;
    bar.Ratio = 0;
    bar.Side = 0;
    bar.EvenSpacing = 0;
    EXPECT_TRUE(etype.ApplyParamPage(&bar, TRUE));
    EXPECT_DOUBLE_EQ(etype.StitchLength, 2.5);
    EXPECT_EQ(etype.Ratio, 37);
    EXPECT_EQ(etype.Side, 0);
    EXPECT_EQ(etype.EvenSpacing, 0);
    etype.Side = 1;
    CTBValues_Line_EType shown;
    EXPECT_TRUE(etype.FillParamPage(&shown));
    EXPECT_DOUBLE_EQ(shown.EWidth, 3.5);
    EXPECT_EQ(shown.Side, 1);
    EXPECT_DOUBLE_EQ(shown.Width, 0.8);
}
