// Generation of the fill kinds, the motif fill, cross stitch, gradual fill, multi-pattern regions
// and fills with parts on test regions, and their conversion into engine objects.
#include "stitches/tests/sources_fixture.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "elements/elementclasses.h"
#include "engine/areas/fillparams.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/gridwalkfill.h"
#include "engine/kernels/railrows.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "stitch_kinds_fixture.h"
#include "stitches/fillglue.h"
#include "stitches/fillkinds.h"
#include "stitches/fillobjglue.h"
#include "stitches/fillvariants.h"
#include "stitches/glue.h"
#include "stitches/effects.h"
#include "stitches/stitchclasses.h"
#include "stitches/tbvalues.h"
#include "stitches/zuvotodud.h"

namespace
{
// Every point inside the w x h rectangle at the origin, within the row-end adjustment (0.4 mm by
// default, which lengthens rows on purpose) and a small tolerance.
void expectInside(CStitch* s, double w, double h, const char* what)
{
    const double e = 0.45;
    for (CPointD p : pointsOf(s))
        EXPECT_TRUE(p.x > -e && p.x < w + e && p.y > -e && p.y < h + e) << what << ": " << p.x << ", " << p.y;
}

std::vector<void*> itemsIn(ItemList* list)
{
    std::vector<void*> out;
    for (void* it = listFirst(list, NULL); it != NULL; it = listNext(list, NULL))
        out.push_back(it);
    return out;
}
} // namespace

TEST(FillKinds, ColumnSewsStyleTwoAndClearsItsShortStitchOption)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CTBValues_Fill_Column bar;
    bar.ShortStitchOption = 1;
    bar.UnderlayMode = 0;
    CStitch_Fill_Column* c = madeFrom<CStitch_Fill_Column>(region, &bar, CPointD(0, 0), CPointD(40, 30));
    EXPECT_EQ(c->ShortStitchOption, 1);
    ASSERT_TRUE(c->Generate());
    EXPECT_EQ(c->ShortStitchOption, 0);
    EXPECT_EQ(fillGetStyle(), 2);
    EXPECT_GT(c->CPly::GetKnotCount(), 20);
    EXPECT_TRUE(samePoint(c->GetKnotArray()[0], CPointD(0, 0)));
    EXPECT_TRUE(samePoint(c->GetLastPoint(), CPointD(40, 30)));
    expectInside(c, 40, 30, "column");
    // A bar of another type still leaves the column's codes.
    CTBValues_Fill_Fill tatamiBar;
    c->ApplyParamPage(&tatamiBar, FALSE);
    EXPECT_EQ(c->GetType(), STI_FILL_COLUMN);
    EXPECT_EQ(c->GetFamily(), STI_FAMILY_FILL);
    delete c;
}

// Both bleeds at each direction: their own styles, the mirrored angle and the direction in the
// block, and stitches inside the region.
TEST(FillKinds, BleedsInEachDirection)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    for (int direction : {-1, 0, 1}) {
        CTBValues_Fill_FillBleeds fb;
        fb.Angle = 30;
        fb.BleedDirection = direction;
        CStitch_Fill_FillBleeds* f =
            madeFrom<CStitch_Fill_FillBleeds>(region, &fb, CPointD(0, 0), CPointD(40, 30));
        ASSERT_TRUE(f->Generate());
        EXPECT_EQ(fillGetStyle(), 5) << direction;
        EXPECT_FLOAT_EQ(fillGetParams()->angle, 330) << direction;
        EXPECT_EQ(fillGetParams()->trimSide, direction);
        EXPECT_GT(f->CPly::GetKnotCount(), 20) << direction;
        expectInside(f, 40, 30, "fill bleeds");
        delete f;

        CTBValues_Fill_ColumnBleeds cb;
        cb.Angle = 30;
        cb.BleedDirection = direction;
        CStitch_Fill_ColumnBleeds* c =
            madeFrom<CStitch_Fill_ColumnBleeds>(region, &cb, CPointD(0, 0), CPointD(40, 30));
        ASSERT_TRUE(c->Generate());
        EXPECT_EQ(fillGetStyle(), 6) << direction;
        EXPECT_EQ(fillGetParams()->trimSide, direction);
        EXPECT_GT(c->CPly::GetKnotCount(), 20) << direction;
        expectInside(c, 40, 30, "column bleeds");
        delete c;
    }
}

// A bleeds fill generated again, after a fill of another region, sews the same points: the random
// row ends and the column phases start from the object itself each time.
TEST(FillKinds, BleedsSewTheSameAgain)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region, other(25, 20, 5, 5, 6);
    CTBValues_Fill_FillBleeds fb;
    fb.Angle = 30;
    CTBValues_Fill_ColumnBleeds cb;
    cb.Angle = 30;
    const std::function<CStitch*(Region&)> kinds[] = {
        [&](Region& r) { return madeFrom<CStitch_Fill_FillBleeds>(r, &fb, CPointD(0, 0), CPointD(40, 30)); },
        [&](Region& r) {
            return madeFrom<CStitch_Fill_ColumnBleeds>(r, &cb, CPointD(0, 0), CPointD(40, 30));
        },
    };
    for (const auto& make : kinds) {
        CStitch* s = make(region);
        CStitch* between = make(other);
        ASSERT_TRUE(s->Generate());
        const std::vector<CPointD> first = pointsOf(s);
        ASSERT_TRUE(between->Generate());
        ASSERT_TRUE(s->Generate());
        const std::vector<CPointD> again = pointsOf(s);
        const char* what = s->GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(again.size(), first.size()) << what;
        for (size_t i = 0; i < first.size() && i < again.size(); i++)
            EXPECT_TRUE(samePoint(again[i], first[i])) << what << " " << i;
        delete between;
        delete s;
    }
}

TEST(FillKinds, PatternFillLayersUseThePattern)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CTBValues_Fill_PatternFill bar;
    bar.UnderlayMode = 1;
    CStitch_Fill_PatternFill* p =
        madeFrom<CStitch_Fill_PatternFill>(region, &bar, CPointD(0, 0), CPointD(40, 30));
    EXPECT_FALSE(p->Generate()); // no pattern
    EXPECT_EQ(p->CPly::GetKnotCount(), 0);
    p->SetFillPattern(patternOf(5, 1, 0.5, {10, 30}));
    ASSERT_TRUE(p->Generate());
    EXPECT_EQ(fillGetStyle(), 3);
    int rows = 0, maxCount = 0;
    float repeat = 0;
    EXPECT_EQ(fillGetPatternInfo(&rows, &maxCount, &repeat), 1);
    EXPECT_EQ(rows, 2);
    EXPECT_GT(leadingUnderlayOf(p), 2);
    expectInside(p, 40, 30, "pattern fill");
    delete p;
}

// A pattern that fails the check leaves the object as it was: regenerating twice keeps the same
// points (the copies of the old points are not joined in front of them).
TEST(FillKinds, FailingPatternChangesNothing)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CTBValues_Fill_PatternFill bar;
    bar.UnderlayMode = 2;
    CStitch_Fill_PatternFill* p =
        madeFrom<CStitch_Fill_PatternFill>(region, &bar, CPointD(0, 0), CPointD(40, 30));
    p->SetFillPattern(patternOf(5, 1, 0.5, {10, 30}));
    ASSERT_TRUE(p->Generate());
    std::vector<CPointD> before = pointsOf(p);
    p->SetFillPattern(patternOf(5, 1, 0.5, {30, 10})); // needles out of order
    for (int run = 0; run < 2; run++) {
        p->Generate();
        EXPECT_EQ(p->CPly::GetKnotCount(), (int)before.size()) << run;
        EXPECT_EQ(p->Angle, 0);
    }
    delete p;
}

TEST(FillKinds, MelcoHandsItsValuesToTheRailsGenerator)
{
    TestDoc doc;
    TestFrame frame(&doc);
    CPly* r1 = new CPly(CPointD(0, 0), CPointD(40, 0));
    CPly* r2 = new CPly(CPointD(0, 20), CPointD(40, 20));
    doc.elements.AddTail(r1);
    doc.elements.AddTail(r2);
    CStitch_Fill_Melco m;
    m.SetAttachedList(new CDudList);
    m.CElement::GetAttachedList()->AddTail(r1);
    m.CElement::GetAttachedList()->AddTail(r2);
    m.Angle = 45;
    ASSERT_TRUE(m.Generate());

    // The same call by hand: corners at the rails' ends, s = 40, L = 400, angle 450.
    auto fix = [](double x, double y) {
        return FixPoint{(int32_t)(x * 10 * 1024), (int32_t)((100 - y) * 10 * 1024)};
    };
    FixPoint g[4] = {fix(0, 0), fix(40, 0), fix(0, 20), fix(40, 20)};
    FixPoint a[2] = {fix(0, 0), fix(40, 0)}, b[2] = {fix(0, 20), fix(40, 20)};
    FixPoint* out = NULL;
    int32_t n = 0;
    ASSERT_EQ(railsGenerate(&g[0], &g[1], &g[2], &g[3], a, 2, b, 2, 0, 400, 40, 2, 0x999999, 450, &out, &n),
              0);
    ASSERT_EQ(m.CPly::GetKnotCount(), n);
    for (int i = 0; i < n; i++) {
        EXPECT_NEAR(m.GetKnotArray()[i].x, out[i].x / 10240.0, 1e-9) << i;
        EXPECT_NEAR(m.GetKnotArray()[i].y, 100 - out[i].y / 10240.0, 1e-9) << i;
    }
    railsFreeResult();
    EXPECT_TRUE(samePoint(m.Entry().GetPoint(), m.GetKnotArray()[0]));

    // Stored division counts outside 1..8 go through; the generator clamps them.
    for (int divisions : {0, 9}) {
        m.RailDivisions = divisions;
        EXPECT_TRUE(m.Generate()) << divisions;
        EXPECT_GT(m.CPly::GetKnotCount(), 2) << divisions;
    }
    // A corner on a third rail, or no sources, does not generate.
    m.Corners[2].rail = 2;
    EXPECT_FALSE(m.Generate());
    m.Corners[2].rail = 1;
    m.SetAttachedList(NULL);
    EXPECT_FALSE(m.Generate());
}

TEST(FillKinds, CrossKeepsItsAngleAndGradualMapsItsDirection)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CTBValues_Special_Cross cb;
    CStitch_Special_Cross* cross =
        madeFrom<CStitch_Special_Cross>(region, &cb, CPointD(0, 0), CPointD(40, 30));
    EXPECT_EQ(cross->Angle, 45);
    EXPECT_DOUBLE_EQ(cross->Spacing, 0.25);
    cross->SetEndMode(0);
    ASSERT_TRUE(cross->Generate());
    EXPECT_EQ(fillGetStyle(), 8);
    // The grid walk by hand at 45 degrees, not mirrored: the cross's points are its answer
    // between the entry and the exit point.
    PointF outline[4] = {{0, 1000}, {400, 1000}, {400, 700}, {0, 700}};
    GridContour contour = {outline, 4};
    int32_t n = 0;
    GridWalkParams params = {&contour, 1, 40, 2.5, 45, {0, 1000}, {400, 700}, &n};
    PointF* walk = gridWalkGenerate(params);
    ASSERT_NE(walk, (PointF*)NULL);
    ASSERT_EQ(cross->CPly::GetKnotCount(), n + 2);
    for (int i = 0; i < n; i++) {
        EXPECT_NEAR(cross->GetKnotArray()[i + 1].x, walk[i].x / 10, 1e-5) << i;
        EXPECT_NEAR(cross->GetKnotArray()[i + 1].y, 100 - walk[i].y / 10, 1e-5) << i;
    }
    std::free(walk);
    delete cross;

    CTBValues_Special_Gradual gb;
    gb.GradientDirection = 3;
    gb.Angle = 45;
    CStitch_Special_Gradual* g =
        madeFrom<CStitch_Special_Gradual>(region, &gb, CPointD(0, 0), CPointD(40, 30));
    EXPECT_EQ(g->GetFamily(), STI_FAMILY_FILL);
    ASSERT_TRUE(g->Generate());
    EXPECT_EQ(fillGetStyle(), 9);
    EXPECT_EQ(fillGetParams()->midLineMode, 4);
    EXPECT_FLOAT_EQ(fillGetParams()->angle, 315);
    EXPECT_GT(g->CPly::GetKnotCount(), 20);
    delete g;

    // Gradual parameter items: key 3 is truncated into the integer field.
    CStitch_Special_Gradual items;
    ParamItem list[] = {{3, 7.9}, {13, 0.4}, {1, 12.0}};
    items.SetParamList(list, 3);
    EXPECT_EQ(items.ExtraPercent, 7);
    EXPECT_DOUBLE_EQ(items.Spacing, 0.4);
    EXPECT_EQ(items.AdjustIsPercent, 1);
}

// A motif fill, of one colour or of three, walks along the outline in stitches no longer than the
// general maximum (12 mm), and reaches its exit inside the region: no stitch crosses the hole or
// leaves the rectangle (beyond 0.5 mm).
TEST(FillKinds, MotifFillSewsShortInsideItsRegion)
{
    TestDoc doc;
    TestFrame frame(&doc);
    for (double hole : {0.0, 10.0})
        for (int colours : {1, 3}) {
            Region region(40, 30, 0, 0, hole);
            CStitch_Fill_Motif* m =
                colours == 1 ? motifFill(region, {motifLine(3, 4)})
                             : motifFill(region, {motifLine(3, 4), motifLine(7, 4, 2.5), motifLine(9, 4, 5)});
            ASSERT_TRUE(m->Generate());
            std::vector<CStitch*> runs = {m};
            if (CDudList* members = m->GetMemberList())
                for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
                    runs.push_back((CStitch*)members->GetNext(pos));
            const std::string what = "hole " + std::to_string(hole) + ", colours " + std::to_string(colours);
            for (CStitch* k : runs) {
                const std::vector<CPointD> pts = pointsOf(k);
                for (size_t i = 1; i < pts.size(); i++) {
                    const CPointD a = pts[i - 1], b = pts[i];
                    EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 12.0) << what << ": stitch " << i;
                    for (int j = 1; j < 10; j++) {
                        const CPointD p(a.x + (b.x - a.x) * j / 10, a.y + (b.y - a.y) * j / 10);
                        const double lo = 15.5, hi = 15 + hole - 0.5, loY = 10.5, hiY = 10 + hole - 0.5;
                        EXPECT_TRUE(p.x > -0.5 && p.x < 40.5 && p.y > -0.5 && p.y < 30.5 &&
                                    !(p.x > lo && p.x < hi && p.y > loY && p.y < hiY))
                            << what << ": stitch " << i << " leaves the region";
                    }
                }
            }
            delete m;
        }
}

// A gradual fill of a strip thinner than its largest spacing: rows along the strip in every
// gradient direction, at several angles, not only the entry and the exit point.
TEST(FillKinds, GradualFillOfAThinStrip)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region strip(13, 3);
    for (int direction = 0; direction <= 4; direction++)
        for (int angle : {0, 90, 160}) {
            CTBValues_Special_Gradual gb;
            gb.GradientDirection = direction;
            gb.Angle = angle;
            gb.Spacing = 0.2;
            gb.MaxSpacing = 4;
            CStitch_Special_Gradual* g =
                madeFrom<CStitch_Special_Gradual>(strip, &gb, CPointD(0, 0), CPointD(13, 3));
            ASSERT_TRUE(g->Generate());
            const std::string what =
                "direction " + std::to_string(direction) + ", angle " + std::to_string(angle);
            EXPECT_GT(g->CPly::GetKnotCount(), 10) << what;
            expectInside(g, 13, 3, what.c_str());
            delete g;
        }
}

TEST(FillKinds, MotifFillOfOneAndThreeColours)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CStitch_Fill_Motif* one = motifFill(region, {motifLine(3, 4)});
    ASSERT_TRUE(one->Generate());
    EXPECT_EQ(one->GetMemberGroup(), (CEleGroup*)NULL);
    EXPECT_GT(one->CPly::GetKnotCount(), 10);
    delete one;

    // Several colours: one member per element that yields a path, each with its own colour (an
    // element without knots shifts no later colour); the first starts at the fill's entry point
    // and the last ends at its exit point.
    struct Case {
        const char* what;
        std::function<CStitch_Fill_Motif*()> make;
        std::vector<UINT> colours;
    } cases[] = {
        {"three colours",
         [&] {
             return motifFill(region, {motifLine(3, 4), motifLine(7, 4, 2.5), motifLine(9, 4, 5)});
         },
         {3, 7, 9}},
        {"the middle element without knots",
         [&] {
             return motifFill(region, {motifLine(3, 4), motifLine(7, 0), motifLine(9, 4, 5)});
         },
         {3, 9}},
    };
    for (const Case& c : cases) {
        CStitch_Fill_Motif* m = c.make();
        ASSERT_TRUE(m->Generate()) << c.what;
        CDudList* members = m->GetMemberList();
        ASSERT_NE(members, (CDudList*)NULL) << c.what;
        ASSERT_EQ(members->GetCount(), (int)c.colours.size()) << c.what;
        size_t i = 0;
        for (POSITION pos = members->GetHeadPosition(); pos != NULL; i++) {
            CStitch* k = (CStitch*)members->GetNext(pos);
            EXPECT_EQ(k->GetColor(), c.colours[i]) << c.what << " " << i;
            EXPECT_EQ(k->GetFamily(), STI_UNSET) << c.what;
        }
        EXPECT_TRUE(samePoint(((CStitch*)members->GetHead())->GetKnotArray()[0], CPointD(0, 0))) << c.what;
        EXPECT_TRUE(samePoint(((CStitch*)members->GetTail())->GetLastPoint(), CPointD(40, 30))) << c.what;
        EXPECT_EQ(m->CPly::GetKnotCount(), 0) << c.what;
        delete m;
    }

    // A motif that yields no stitches leaves the fill as it was.
    CStitch_Fill_Motif* flat = motifFill(region, {motifLine(3, 1), motifLine(4, 1)});
    flat->SetKnots(2, knots({CPointD(1, 1), CPointD(2, 2)}));
    EXPECT_FALSE(flat->Generate());
    EXPECT_EQ(flat->CPly::GetKnotCount(), 2);
    delete flat;
}

namespace
{
// A tatami fill of the region with two multi-pattern regions (two small squares) of its own.
CStitch_Fill_Fill* fillWithRegions(Region& region, int underlayMode)
{
    CTBValues_Fill_Fill bar;
    bar.UnderlayMode = underlayMode;
    CStitch_Fill_Fill* f = madeFrom<CStitch_Fill_Fill>(region, &bar, CPointD(0, 0), CPointD(40, 30));
    for (double x : {5.0, 25.0}) {
        CStitch_Special_MultiPattern* mp = new CStitch_Special_MultiPattern;
        mp->SetAttachedList(new CDudList);
        mp->CElement::GetAttachedList()->AddTail(square(x, 10, 8));
        mp->SetFillPattern(patternOf(4, 1, 0.5, {10, 25}));
        f->AddMultiPattern(mp);
    }
    return f;
}
} // namespace

TEST(FillKinds, TatamiWithTwoRegionsKeepsItsUnderlay)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CStitch_Fill_Fill* f = fillWithRegions(region, 1);
    CDudList* mps = f->GetMultiPatterns();
    ASSERT_EQ(mps->GetCount(), 2);
    EXPECT_EQ(((CStitch_Special_MultiPattern*)mps->GetHead())->GetOwner(), f);

    // The layers alone, then the whole generation: the underlay stays, the top stitches change.
    CStitch_Fill_Fill* layersOnly = (CStitch_Fill_Fill*)f->Clone(NULL);
    layersOnly->SetMultiPatterns(NULL);
    ASSERT_TRUE(layersOnly->Generate());
    ASSERT_TRUE(f->Generate());
    int under = leadingUnderlayOf(layersOnly);
    ASSERT_GT(under, 2);
    EXPECT_EQ(leadingUnderlayOf(f), under);
    for (int i = 0; i < under; i++)
        EXPECT_TRUE(samePoint(f->GetKnotArray()[i], layersOnly->GetKnotArray()[i])) << i;
    EXPECT_NE(f->CPly::GetKnotCount(), layersOnly->CPly::GetKnotCount());

    // A clone's regions belong to the clone.
    CStitch_Fill_Fill* copy = (CStitch_Fill_Fill*)f->Clone(NULL);
    EXPECT_EQ(((CStitch_Special_MultiPattern*)copy->GetMultiPatterns()->GetHead())->GetOwner(), copy);
    delete copy;

    // A list holding regions of two owners changes neither owner.
    std::vector<CPointD> before = pointsOf(f);
    CDudList mixed;
    mixed.AddTail(mps->GetHead());
    CStitch_Special_MultiPattern other;
    other.SetOwner(layersOnly);
    mixed.AddTail(&other);
    EXPECT_EQ(fillGlueMultiPatterns(&mixed), 0);
    mixed.RemoveAll();
    EXPECT_EQ(pointsOf(f).size(), before.size());
    delete layersOnly;
    delete f;

    CStitch_Fill_Column column;
    CStitch_Special_MultiPattern mp;
    EXPECT_EQ(mp.SetOwner(&column), 0);
    EXPECT_EQ(mp.GetOwner(), (CStitch_Fill*)NULL);
    EXPECT_FALSE(mp.Generate());
}

// A part added to a plain tatami fill makes it a group of a copy of itself and the part, the copy
// owning the regions; removing the part again gives the fill back its own form and its regions.
TEST(FillKinds, AddAndRemoveAPart)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CStitch_Fill_Fill* f = fillWithRegions(region, 1);
    f->Angle = 30;
    CDudList* regions = f->GetMultiPatterns();
    CStitch_Fill_FillBleeds* part = new CStitch_Fill_FillBleeds;
    f->SetKnots(2, knots({CPointD(1, 1), CPointD(2, 2)}));
    f->AddPart(part);
    CDudList* members = f->GetMemberList();
    ASSERT_NE(members, (CDudList*)NULL);
    ASSERT_EQ(members->GetCount(), 2);
    CStitch_Fill_Fill* base = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, members->GetHead());
    ASSERT_NE(base, (CStitch_Fill_Fill*)NULL);
    EXPECT_EQ(members->GetTail(), part);
    EXPECT_EQ(base->Angle, 30);
    EXPECT_EQ(f->CPly::GetKnotCount(), 0);
    EXPECT_EQ(f->GetMultiPatterns(), (CDudList*)NULL);
    ASSERT_EQ(base->GetMultiPatterns(), regions);
    // A further region goes to the first member.
    CStitch_Special_MultiPattern* third = new CStitch_Special_MultiPattern;
    f->AddMultiPattern(third);
    EXPECT_EQ(regions->GetCount(), 3);
    for (POSITION pos = regions->GetHeadPosition(); pos != NULL;)
        EXPECT_EQ(((CStitch_Special_MultiPattern*)regions->GetNext(pos))->GetOwner(), base);

    // Only a fill bleeds member is removed; the last one left becomes the fill again.
    f->RemovePart(base);
    EXPECT_EQ(members->GetCount(), 2);
    f->RemovePart(part);
    EXPECT_EQ(f->GetMemberGroup(), (CEleGroup*)NULL);
    EXPECT_EQ(f->Angle, 30);
    EXPECT_EQ(f->CPly::GetKnotCount(), 2);
    ASSERT_EQ(f->GetMultiPatterns(), regions);
    for (POSITION pos = regions->GetHeadPosition(); pos != NULL;)
        EXPECT_EQ(((CStitch_Special_MultiPattern*)regions->GetNext(pos))->GetOwner(), f);
    delete part;
    delete f;
}

// A multi-pattern made from the special bar takes copies of the selected outlines as its region:
// when it fails to generate and is deleted, the document's outlines stay valid.
TEST(FillKinds, MultiPatternFromTheBarOwnsCopies)
{
    TestDoc doc;
    TestFrame frame(&doc);
    CPlygon* outline = square(0, 0, 10);
    doc.elements.AddTail(outline);
    CTBValues_Special_MultiPattern bar;
    TestSources cmd(&bar);
    cmd.m_pSource = outline;
    CStitch_Special_MultiPattern* mp = new CStitch_Special_MultiPattern;
    ASSERT_TRUE(mp->TakeSources(&cmd));
    CDudList* region = mp->CElement::GetAttachedList();
    ASSERT_EQ(region->GetCount(), 1);
    EXPECT_NE(region->GetHead(), outline);
    EXPECT_FALSE(mp->Generate());
    delete mp;
    EXPECT_EQ(outline->CPly::GetKnotCount(), 4);
    EXPECT_NE(outline->ComputeBoundingBox(), (CRectD*)NULL);
}

namespace
{
// A tatami fill with parts: its base fill and fill bleeds parts, one guide per part.
CStitch_Fill_Fill* fillWithParts(Region& region, std::initializer_list<CStitch*> parts)
{
    CTBValues_Fill_Fill bar;
    bar.UnderlayMode = 1;
    CStitch_Fill_Fill* f = madeFrom<CStitch_Fill_Fill>(region, &bar, CPointD(0, 0), CPointD(40, 30));
    CEleGroup* g = f->NewMemberGroup();
    g->AddMember(new CStitch_Fill_Fill);
    CDudList* guides = new CDudList;
    double x = 5;
    for (CStitch* p : parts) {
        g->AddMember(p);
        guides->AddTail(
            new CPlygon(knots({CPointD(x, 5), CPointD(x + 10, 5), CPointD(x + 10, 25), CPointD(x, 25)}), 4));
        x += 15;
    }
    f->SetPartLists(guides, NULL);
    return f;
}
} // namespace

TEST(FillKinds, TatamiWithTwoPartsGeneratesThemAndTheirOutlines)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CStitch_Fill_Fill* f = fillWithParts(region, {new CStitch_Fill_FillBleeds, new CStitch_Fill_FillBleeds});
    ASSERT_TRUE(f->Generate());
    ASSERT_NE(f->GetPartOutlines(), (CDudList*)NULL);
    EXPECT_EQ(f->GetPartOutlines()->GetCount(), 2);
    EXPECT_TRUE(((CElement*)f->GetPartOutlines()->GetHead())->IsKindOf(RUNTIME_CLASS(CPlygon)));
    CDudList* members = f->GetMemberList();
    CStitch_Fill_Fill* base = (CStitch_Fill_Fill*)members->GetHead();
    EXPECT_GT(base->CPly::GetKnotCount(), 10);
    EXPECT_GT(leadingUnderlayOf(base), 2);
    EXPECT_EQ(base->CElement::GetAttachedList(), (CDudList*)NULL);
    EXPECT_EQ(f->CElement::GetAttachedList()->GetCount(), 1);
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CStitch* m = (CStitch*)members->GetNext(pos);
        EXPECT_GT(m->CPly::GetKnotCount(), 2);
    }

    // Split for the conversion: the parts linked to their outlines and the base to the sources.
    CDudList *outlines = NULL, *parts = NULL;
    ASSERT_EQ(f->SplitParts(&outlines, &parts), 1);
    ASSERT_EQ(parts->GetCount(), 3);
    ASSERT_EQ(outlines->GetCount(), 2);
    CStitch* p1 = (CStitch*)parts->GetAt(parts->FindIndex(1));
    EXPECT_EQ(p1->CElement::GetAttachedList()->GetHead(), outlines->GetHead());
    for (POSITION pos = parts->GetHeadPosition(); pos != NULL;) {
        CStitch* part = (CStitch*)parts->GetNext(pos);
        CDudList* src = part->CElement::GetAttachedList();
        for (POSITION q = src->GetHeadPosition(); q != NULL;)
            ((CElement*)src->GetNext(q))->CElement::GetAttachedList()->RemoveElement(part);
    }
    parts->DeleteAll();
    delete parts;
    outlines->DeleteAll();
    delete outlines;

    // The document conversion gives one object per part, each linked to its outline's node.
    doc.elements.AddTail(region.outer());
    region.outer()->AttachObject(f);
    doc.stitches.AddTail(f);
    DesignRecord* d = NULL;
    ASSERT_EQ(convDocToDesignRecord(&doc, &d), 1);
    std::vector<void*> objects = itemsIn(d->objects), nodes = itemsIn(d->outlines);
    ASSERT_EQ(objects.size(), 3u);
    ASSERT_EQ(nodes.size(), 3u);
    EngObject* part = (EngObject*)objects[1];
    ASSERT_NE(+part->outlines, (ItemList*)NULL);
    EXPECT_EQ(itemsIn(part->outlines).size(), 1u);
    designFree(d);
    doc.elements.RemoveAll();
    region.outer()->CElement::GetAttachedList()->RemoveAll();

    // A member that is no fill bleeds: the parts step refuses, nothing changes.
    std::vector<CPointD> before = pointsOf((CStitch*)members->GetHead());
    CStitch_Fill_Fill* wrong = fillWithParts(region, {new CStitch_Fill_FillBleeds, new CStitch_Fill_Fill});
    EXPECT_FALSE(wrong->Generate());
    EXPECT_EQ(wrong->GetPartOutlines(), (CDudList*)NULL);
    delete wrong;
    // Three members and one guide: false.
    CStitch_Fill_Fill* short1 = fillWithParts(region, {new CStitch_Fill_FillBleeds});
    short1->GetMemberGroup()->AddMember(new CStitch_Fill_FillBleeds);
    EXPECT_FALSE(short1->Generate());
    delete short1;
}
