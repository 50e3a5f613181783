// The fill base and the tatami fill: factory values, parameter exchange and lists, copies and
// transforms of the linked elements, stored forms, and generation through the fill glue (layers,
// underlay marks, the parameter block and its limits, units and outlines).
#include "stitches/tests/sources_fixture.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elements/curve.h"
#include "elements/elementclasses.h"
#include "elements/geomhelp.h"
#include "engine/areas/fillparams.h"
#include "stitch_fixture.h"
#include "stitches/fill.h"
#include "stitches/fillglue.h"
#include "stitches/glue.h"
#include "stitches/stitchclasses.h"
#include "stitches/tbvalues.h"

namespace
{
struct FillRegistered : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
    }
};

// The 40 x 30 mm rectangle with a 10 mm square hole in its middle, as a selection of two polygons.
struct HoledRegion {
    CPlygon* outer = square(0, 0, 0);
    CPlygon* hole = square(15, 10, 10);
    CSelectedGroup selection;
    HoledRegion()
    {
        outer->SetKnots(4, knots({CPointD(0, 0), CPointD(40, 0), CPointD(40, 30), CPointD(0, 30)}));
        selection.AddMember(outer);
        selection.AddMember(hole);
    }
    ~HoledRegion()
    {
        selection.RemoveAllMembers();
        delete outer;
        delete hole;
    }
};

// The fill made as the automatic command makes it.
CStitch_Fill_Fill* fillFrom(HoledRegion& region, CTBValues_Fill_Fill& bar, CPointD entry, CPointD exit)
{
    TestSources cmd(&bar);
    cmd.m_pSource = &region.selection;
    cmd.m_entry.SetPoint(entry);
    cmd.m_exit.SetPoint(exit);
    CStitch_Fill_Fill* fill = new CStitch_Fill_Fill;
    fill->TakeSources(&cmd);
    return fill;
}

int leadingUnderlay(CStitch* s)
{
    int n = 0;
    while (n < s->CPly::GetKnotCount() && (s->GetAttribute(n) & STI_ATTR_UNDERLAY) != 0)
        n++;
    return n;
}

bool same(CPointD a, CPointD b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}
} // namespace

TEST(StitchFill, FactoryValues)
{
    CStitch_Fill_Fill f;
    EXPECT_EQ(f.GetFamily(), STI_FAMILY_FILL);
    EXPECT_EQ(f.GetType(), STI_FILL_FILL);
    EXPECT_EQ(f.Angle, 0);
    EXPECT_DOUBLE_EQ(f.StitchLength, 4.0);
    EXPECT_DOUBLE_EQ(f.Spacing, 0.2);
    EXPECT_DOUBLE_EQ(f.AdjustDistance, 0.4);
    EXPECT_EQ(f.AdjustIsPercent, 0);
    EXPECT_EQ(f.Divisions, 3);
    EXPECT_DOUBLE_EQ(f.AuxLength, 1.0);
    EXPECT_EQ(f.UnderlayMode, 1);
    EXPECT_DOUBLE_EQ(f.UnderlaySpacing, 2.0);
    EXPECT_DOUBLE_EQ(f.UnderlayPercent, 10.0);
    EXPECT_DOUBLE_EQ(f.UnderlayStitchLength, 3.5);
    EXPECT_EQ(f.EndAtExit, 1);
}

TEST(StitchFill, ParameterListsAndBars)
{
    CStitch_Fill_Fill f;
    ParamItem first[] = {{1, 12.0}, {9, 2.7}, {6, 5.0}, {7, 45.9}, {13, 0.3}};
    f.SetParamList(first, 5);
    EXPECT_DOUBLE_EQ(f.AdjustPercent, 12.0);
    EXPECT_EQ(f.AdjustIsPercent, 1);
    EXPECT_EQ(f.UnderlayMode, 2);
    EXPECT_EQ(f.Angle, 45);
    EXPECT_DOUBLE_EQ(f.Spacing, 0.3);
    ParamItem second[] = {{2, 0.3}, {4, std::nan("")}};
    f.SetParamList(second, 2);
    EXPECT_DOUBLE_EQ(f.AdjustDistance, 0.3);
    EXPECT_EQ(f.AdjustIsPercent, 0);
    EXPECT_EQ(f.Divisions, 3);

    // onlySet: a spacing of 0.00005 is not taken; the short-stitch option always is.
    CTBValues_Fill_Fill bar;
    bar.Spacing = 0.00005;
    bar.ShortStitchOption = 0;
    f.ShortStitchOption = 1;
    f.ApplyParamPage(&bar, TRUE);
    EXPECT_DOUBLE_EQ(f.Spacing, 0.3);
    EXPECT_EQ(f.ShortStitchOption, 0);
    bar.Angle = 30;
    bar.UnderlayMode = 0;
    EXPECT_TRUE(f.ApplyParamPage(&bar, FALSE));
    EXPECT_EQ(f.Angle, 30);
    EXPECT_EQ(f.UnderlayMode, 0);

    // The tatami fill writes only into the tatami bar.
    CTBValues_Fill_Fill bleeds;
    bleeds.m_nTypeId = 17422;
    bleeds.Angle = 7;
    EXPECT_FALSE(f.FillParamPage(&bleeds));
    EXPECT_EQ(bleeds.Angle, 7);
    CTBValues_Fill_Fill tatami;
    f.AuxLength = 2.5;
    EXPECT_TRUE(f.FillParamPage(&tatami));
    EXPECT_EQ(tatami.Angle, 30);
    EXPECT_DOUBLE_EQ(tatami.AuxLength, 2.5);
}

TEST_F(FillRegistered, StoredForms)
{
    CStitch_Fill_Fill* f = stitchOf<CStitch_Fill_Fill>({CPointD(1, 1)});
    f->Entry().SetPoint(CPointD(1, 1));
    f->Exit().SetPoint(CPointD(1, 1));
    f->Angle = 30;
    f->AdjustIsPercent = 1;
    f->ShortStitchOption = 1;
    f->EndAtExit = 0;
    Bytes got;
    CStitch_Fill_Fill* back = roundTrip(f, &got);
    ByteWriter want;
    want.newClass("CStitch_Fill_Fill").dword(1).dbl(1).dbl(1).elementFields();
    stitchFields(want, 1010, 1011, CPointD(1, 1), CPointD(1, 1), {0}).dword(30).dbl(4.0).dbl(0.2);
    want.dword(1).dbl(0.4).dbl(0.0).dbl(0.0).dword(3).dbl(1.0).dbl(2.0).dword(1).dbl(10.0).dbl(3.5).dword(1);
    EXPECT_EQ(got, want.b);
    ASSERT_NE(back, (CStitch_Fill_Fill*)NULL);
    EXPECT_EQ(back->Angle, 30);
    EXPECT_EQ(back->EndAtExit, 1);
    EXPECT_EQ(back->GetMultiPatterns(), (CDudList*)NULL);
    delete back;
    delete f;

    // Flags stored as 2 load as true; the codes are set again.
    ByteWriter made;
    made.newClass("CStitch_Fill_Fill").dword(0).elementFields();
    stitchFields(made, 5, 6, CPointD(0, 0), CPointD(0, 0), {}).dword(-10).dbl(3.0).dbl(0.5);
    made.dword(2).dbl(0.1).dbl(0.2).dbl(0.3).dword(4).dbl(1.5).dbl(2.5).dword(2).dbl(20).dbl(3).dword(2);
    CObject* loaded = NULL;
    EXPECT_EQ(loadCause(made.b, [&](CArchive& ar) { ar >> loaded; }), -1);
    CStitch_Fill_Fill* l = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, loaded);
    ASSERT_NE(l, (CStitch_Fill_Fill*)NULL);
    EXPECT_EQ(l->GetFamily(), 1010);
    EXPECT_EQ(l->GetType(), 1011);
    EXPECT_EQ(l->AdjustIsPercent, 1);
    EXPECT_EQ(l->ShortStitchOption, 1);
    EXPECT_EQ(l->Angle, -10);
    EXPECT_DOUBLE_EQ(l->AdjustDistance, 0.1);
    EXPECT_DOUBLE_EQ(l->AdjustPercent, 0.2);
    EXPECT_EQ(l->UnderlayMode, 2);
    delete loaded;

    CStitch_Fill base;
    base.Spacing = 0.5;
    Bytes baseBytes;
    CStitch_Fill* baseBack = roundTrip(&base, &baseBytes);
    ByteWriter bw;
    bw.newClass("CStitch_Fill").dword(0).elementFields();
    stitchFields(bw, 1010, STI_UNSET, CPointD(0, 0), CPointD(0, 0), {}).dword(0).dbl(4.0).dbl(0.5);
    EXPECT_EQ(baseBytes, bw.b);
    ASSERT_NE(baseBack, (CStitch_Fill*)NULL);
    delete baseBack;
}

TEST(StitchFill, PartListsFollowTransformsAndCopies)
{
    CStitch_Fill_Fill f;
    f.SetKnots(2, knots({CPointD(0, 0), CPointD(10, 10)}));
    CDudList* guides = new CDudList;
    guides->AddTail(new CPly(CPointD(2, 2), CPointD(4, 4)));
    CDudList* outlines = new CDudList;
    outlines->AddTail(square(2, 2, 2));
    f.SetPartLists(guides, outlines);

    f.Move(CPointD(5, 0), NULL);
    EXPECT_DOUBLE_EQ(((CPly*)guides->GetHead())->GetKnotArray()[0].x, 7);
    EXPECT_DOUBLE_EQ(((CPly*)outlines->GetHead())->GetKnotArray()[0].x, 7);
    // A reference that is no fill moves the fill alone.
    CStitch other;
    other.SetKnots(2, knots({CPointD(5, 0), CPointD(15, 10)}));
    f.Move(CPointD(1, 0), &other);
    EXPECT_DOUBLE_EQ(((CPly*)guides->GetHead())->GetKnotArray()[0].x, 7);
    EXPECT_DOUBLE_EQ(f.GetKnotArray()[0].x, 6);

    // Resizing maps the linked elements with the fill's own scaling: doubling the fill's box
    // (0, 0)-(10, 10) about its centre takes the guide (1, 2)-(3, 4) to (-3, -1)-(1, 3).
    f.Move(CPointD(-6, 0), NULL);
    f.ResizeBy(CPointD(5, 5), CPointD(5, 5), NULL);
    CPly* guide = (CPly*)guides->GetHead();
    EXPECT_DOUBLE_EQ(f.GetKnotArray()[1].x, 15);
    EXPECT_DOUBLE_EQ(guide->GetKnotArray()[0].x, -3);
    EXPECT_DOUBLE_EQ(guide->GetKnotArray()[0].y, -1);
    EXPECT_DOUBLE_EQ(guide->GetKnotArray()[1].x, 1);
    EXPECT_DOUBLE_EQ(guide->GetKnotArray()[1].y, 3);
    // A reference that is no fill gives the scaling too: doubling (0, 0)-(2, 2) about (1, 1).
    CStitch ref;
    ref.SetKnots(2, knots({CPointD(0, 0), CPointD(2, 2)}));
    f.ResizeBy(CPointD(1, 1), CPointD(1, 1), &ref);
    EXPECT_DOUBLE_EQ(guide->GetKnotArray()[0].x, -7);

    CStitch_Fill_Fill* copy = (CStitch_Fill_Fill*)f.Clone(NULL);
    ASSERT_NE(copy->GetPartGuides(), (CDudList*)NULL);
    EXPECT_NE(copy->GetPartGuides()->GetHead(), guides->GetHead());
    delete copy;

    // Counts that disagree give a copy without part lists.
    guides->AddTail(new CPly(CPointD(0, 0), CPointD(1, 1)));
    copy = (CStitch_Fill_Fill*)f.Clone(NULL);
    EXPECT_EQ(copy->GetPartGuides(), (CDudList*)NULL);
    EXPECT_EQ(copy->GetPartOutlines(), (CDudList*)NULL);
    EXPECT_FALSE(f.ClonePartLists(copy));
    delete copy;
}

TEST(StitchFill, GlueUnitsAndOutlines)
{
    EXPECT_DOUBLE_EQ(glueDesignHeight(), 100.0);
    PointF p = glueEnginePoint(CPointD(10, 30), glueDesignHeight());
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 700);
    float maxLength = 0, minLength = 0;
    glueStitchLengthLimits(&maxLength, &minLength);
    EXPECT_FLOAT_EQ(maxLength, 120);
    EXPECT_FLOAT_EQ(minLength, 1.5);
    glueStitchLengthLimits(NULL, NULL);

    TestDoc doc(200, 120);
    TestFrame frame(&doc);
    frame.defaults.General.MaxStitchLength = 8;
    glueStitchLengthLimits(&maxLength, NULL);
    EXPECT_FLOAT_EQ(maxLength, 80);
    double h = glueDesignHeight();
    EXPECT_DOUBLE_EQ(h, 120.0);
    p = glueEnginePoint(CPointD(10, 30), h);
    EXPECT_FLOAT_EQ(p.y, 900);
    CPointD* back = NULL;
    ASSERT_TRUE(geomTenthsToPoints(1, &p, &back, h));
    EXPECT_NEAR(back[0].x, 10, 1e-5);
    EXPECT_NEAR(back[0].y, 30, 1e-5);
    delete[] back;

    CDudList list;
    CPlygon* a = square(0, 0, 10);
    CClsCurve* b = new CClsCurve(CPointD(0, 0), CPointD(5, 5), CPointD(10, 0));
    list.AddTail(a);
    list.AddTail(b);
    PointF* pts = NULL;
    ContourRecord* items = NULL;
    int n = 0, total = 0;
    ASSERT_EQ(glueOutlinesToEngine(&list, &pts, &items, &n, &total), 1);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(+items[0].start, 0);
    EXPECT_EQ(+items[0].count, 4);
    EXPECT_EQ(+items[1].start, 4);
    EXPECT_GT(+items[1].count, 3);
    EXPECT_EQ(+items[1].type, 1); // the curve's generated polygon, deleted again
    EXPECT_EQ(total, items[0].count + items[1].count);
    EXPECT_FLOAT_EQ(pts[1].x, 100);
    EXPECT_FLOAT_EQ(pts[1].y, 1200);
    delete[] pts;
    delete[] items;
    CDudList empty;
    pts = (PointF*)&n;
    EXPECT_EQ(glueOutlinesToEngine(&empty, &pts, NULL, &n, NULL), 0);
    EXPECT_EQ(pts, (PointF*)NULL);
    EXPECT_EQ(n, 0);
    list.DeleteAll();
}

TEST(StitchFill, ParameterBlockLimits)
{
    struct Case {
        const char* what;
        void (*set)(FillParams&);
        bool (*check)(const FillParams&);
    } cases[] = {
        {"lengths 200 and 0 become 150 and 1",
         [](FillParams& b) {
             b.maxStitchLength = 200;
             b.minStitchLength = 0;
         },
         [](const FillParams& b) { return b.maxStitchLength == 150 && b.minStitchLength == 1; }},
        {"a maximum below the minimum is raised above it",
         [](FillParams& b) {
             b.maxStitchLength = 5;
             b.minStitchLength = 8;
         },
         [](const FillParams& b) { return b.maxStitchLength == 9; }},
        {"angle 361.4 becomes 1", [](FillParams& b) { b.angle = 361.4f; },
         [](const FillParams& b) { return b.angle == 1; }},
        {"angle -0.6 becomes 0", [](FillParams& b) { b.angle = -0.6f; },
         [](const FillParams& b) { return b.angle == 0; }},
        {"angle -370 becomes -9", [](FillParams& b) { b.angle = -370; },
         [](const FillParams& b) { return b.angle == -9; }},
        {"angle 1e12 comes into one turn", [](FillParams& b) { b.angle = 1e12f; },
         [](const FillParams& b) {
             return b.angle > -360 && b.angle < 360 && b.angle == std::trunc(b.angle);
         }},
        {"a NaN angle takes its default", [](FillParams& b) { b.angle = std::nanf(""); },
         [](const FillParams& b) { return b.angle == 0; }},
        {"an infinite row spacing takes its default",
         [](FillParams& b) { b.rowSpacing = std::numeric_limits<float>::infinity(); },
         [](const FillParams& b) { return b.rowSpacing == 2.5f; }},
        {"pair offset 150 becomes 99.9", [](FillParams& b) { b.stitchShift = 150; },
         [](const FillParams& b) { return b.stitchShift == 99.9f; }},
        {"adjustment 75 becomes 50", [](FillParams& b) { b.pullCompensation = 75; },
         [](const FillParams& b) { return b.pullCompensation == 50; }},
        {"adjustment 10200 stays", [](FillParams& b) { b.pullCompensation = 10200; },
         [](const FillParams& b) { return b.pullCompensation == 10200; }},
        {"adjustment 12000 becomes 0", [](FillParams& b) { b.pullCompensation = 12000; },
         [](const FillParams& b) { return b.pullCompensation == 0; }},
        {"bleeds A above B is lowered to B",
         [](FillParams& b) {
             b.trimMaxPercent = 60;
             b.trimMinPercent = 90;
         },
         [](const FillParams& b) { return b.trimMinPercent == 60; }},
        {"bleed direction 2 becomes -1", [](FillParams& b) { b.trimSide = 2; },
         [](const FillParams& b) { return b.trimSide == -1; }},
    };
    for (const Case& c : cases) {
        FillParams b;
        glueFillParamsDefaults(&b);
        c.set(b);
        glueFillParamsClamp(&b);
        EXPECT_TRUE(c.check(b)) << c.what;
    }

    // 16-bit fields from wider values saturate before their limits.
    EXPECT_EQ(glueFillParamsField(15, 70000), 100);
    EXPECT_EQ(glueFillParamsField(15, 1e12), 100);
    EXPECT_EQ(glueFillParamsField(15, std::nan("")), 0);
    EXPECT_EQ(glueFillParamsField(11, 0), 1);
    EXPECT_EQ(glueFillParamsField(11, 65537), 20);
    EXPECT_EQ(glueFillParamsField(18, -5e9), 0);
    // Row-end adjustments: 10000 plus the distance in tenths truncated on its own.
    EXPECT_EQ(glueFillParamsField(19, 10000.0 + std::trunc(0.45 * 10)), 10004);
    EXPECT_EQ(glueFillParamsField(19, 10000.0 + std::trunc(-0.15 * 10)), 9999);
    EXPECT_EQ(glueFillParamsField(19, 12.7), 12);
}

// The number of points of the first layer of a two-layer underlay, generated alone.
int firstLayerCount(CStitch_Fill_Fill* fill)
{
    PointF* pts = NULL;
    ContourRecord* items = NULL;
    int count = 0;
    glueOutlinesToEngine(fill->CElement::GetAttachedList(), &pts, &items, &count, NULL);
    CStitch_Fill_Fill* layer = (CStitch_Fill_Fill*)fill->Clone(NULL);
    double a = 360 - fill->Angle + 45;
    geomNormalizeDegrees(&a);
    layer->Angle = (int)a;
    layer->Exit() = layer->Entry();
    fillGlueTatamiLayer(pts, items, count, layer, 2, false);
    int n = layer->CPly::GetKnotCount();
    delete layer;
    delete[] pts;
    delete[] items;
    return n;
}

// The tatami fill of a rectangle with a hole, made as the automatic command makes it, with each
// underlay mode at three angles. Without a row-end adjustment (which lengthens rows on purpose)
// every point lies inside the outline or on it and none in the hole.
TEST(StitchFill, TatamiFillOfARegionWithAHole)
{
    HoledRegion region;
    const double eps = 0.01;
    for (int mode : {0, 1, 2})
        for (int angle : {0, 30, 90}) {
            CTBValues_Fill_Fill bar;
            bar.Angle = angle;
            bar.UnderlayMode = mode;
            bar.AdjustDistance = 0;
            CStitch_Fill_Fill* fill = fillFrom(region, bar, CPointD(0, 0), CPointD(40, 30));
            ASSERT_TRUE(fill->Generate()) << mode << " " << angle;
            std::vector<CPointD> pts = pointsOf(fill);
            ASSERT_GT(pts.size(), 100u) << mode << " " << angle;
            EXPECT_EQ(fill->Angle, angle);
            EXPECT_TRUE(same(pts.front(), CPointD(0, 0)));
            EXPECT_TRUE(same(pts.back(), CPointD(40, 30)));
            for (CPointD p : pts) {
                EXPECT_TRUE(p.x > -eps && p.x < 40 + eps && p.y > -eps && p.y < 30 + eps)
                    << mode << " " << angle << ": " << p.x << ", " << p.y;
                EXPECT_FALSE(p.x > 15 + eps && p.x < 25 - eps && p.y > 10 + eps && p.y < 20 - eps)
                    << mode << " " << angle << ": " << p.x << ", " << p.y;
            }
            // The underlay points lead, the last of them unmarked; the top layer starts where the
            // underlay ends.
            int lead = leadingUnderlay(fill);
            for (int i = lead; i < (int)pts.size(); i++)
                EXPECT_FALSE(fill->GetAttribute(i) & STI_ATTR_UNDERLAY) << i;
            if (mode == 0) {
                EXPECT_EQ(lead, 0);
            } else {
                ASSERT_GT(lead, 2);
                EXPECT_TRUE(same(pts[lead], pts[lead + 1]));
                // With two layers the whole first layer is marked, its last point too.
                if (mode == 2) {
                    EXPECT_GT(lead, firstLayerCount(fill)) << angle;
                }
            }
            EXPECT_EQ(fill->GetKind() & ELEKIND_TRIM, 0);
            delete fill;
        }
}

TEST(StitchFill, TatamiLayersAndFinishing)
{
    HoledRegion region;
    CTBValues_Fill_Fill bar;
    bar.Angle = 30;
    bar.m_nTieOffMode = 1;
    CStitch_Fill_Fill* fill = fillFrom(region, bar, CPointD(0, 0), CPointD(40, 30));
    ASSERT_TRUE(fill->Generate());
    // The top layer was loaded last, at the mirrored angle, with the adjustment code of 0.4 mm.
    EXPECT_FLOAT_EQ(fillGetParams()->angle, 330);
    EXPECT_EQ(fillGetParams()->pullCompensation, 10004);
    EXPECT_EQ(fillGetParams()->edgeInsetPercent, 0);
    // End mode 1: the fill ends on its exit point, then back and forth along the last stitch.
    int n = fill->CPly::GetKnotCount();
    for (int i = n - 4; i < n; i++)
        EXPECT_EQ(fill->GetAttribute(i), (DWORD)STI_ATTR_TIEOFF) << i;
    EXPECT_TRUE(same(fill->GetKnotArray()[n - 5], CPointD(40, 30)));
    EXPECT_TRUE(same(fill->GetKnotArray()[n - 1], CPointD(40, 30)));

    // Underlay layers: one layer without the second percentage, each of two layers with it.
    PointF* pts = NULL;
    ContourRecord* items = NULL;
    int count = 0;
    ASSERT_TRUE(glueOutlinesToEngine(fill->CElement::GetAttachedList(), &pts, &items, &count, NULL));
    CStitch_Fill_Fill* layer = (CStitch_Fill_Fill*)fill->Clone(NULL);
    layer->Angle = 60;
    fillGlueTatamiLayer(pts, items, count, layer, 1, false);
    EXPECT_FLOAT_EQ(fillGetParams()->angle, 60);
    EXPECT_EQ(fillGetParams()->edgeInsetPercent, 10);
    EXPECT_EQ(fillGetParams()->sideInsetPercent, 0);
    // Not the top layer: no exit point appended, the exit moves to the last point, and every
    // point but the last is marked.
    EXPECT_TRUE(same(layer->Exit().GetPoint(), layer->GetLastPoint()));
    int m = layer->CPly::GetKnotCount();
    EXPECT_EQ(leadingUnderlay(layer), m - 1);
    fillGlueTatamiLayer(pts, items, count, layer, 2, false);
    EXPECT_EQ(fillGetParams()->sideInsetPercent, 10);
    delete layer;
    delete[] pts;
    delete[] items;
    delete fill;
}

// Without sources the glue changes nothing, and neither does the finishing.
TEST(StitchFill, RegeneratingWithoutSourcesChangesNothing)
{
    CStitch_Fill_Fill* fill = straightStitch<CStitch_Fill_Fill>(6);
    fill->SetEndMode(1);
    EXPECT_TRUE(fill->Generate());
    EXPECT_TRUE(fill->Generate());
    EXPECT_EQ(fill->CPly::GetKnotCount(), 6);
    delete fill;

    // A fill with parts is not generated yet.
    CStitch_Fill_Fill parts;
    parts.NewMemberGroup()->AddMember(straightStitch<CStitch_Fill_Fill>(2));
    EXPECT_FALSE(parts.Generate());
}

TEST(StitchFill, EndAtExitAndFailedRegions)
{
    // A region the engine cannot fill leaves entry and exit with EndAtExit, the entry alone
    // without it.
    CPlygon* flat = new CPlygon(knots({CPointD(0, 0), CPointD(10, 0), CPointD(10, 0.0001)}), 3);
    CSelectedGroup sel;
    sel.AddMember(flat);
    CTBValues_Fill_Fill bar;
    bar.UnderlayMode = 0;
    TestSources cmd(&bar);
    cmd.m_pSource = &sel;
    cmd.m_entry.SetPoint(CPointD(0, 0));
    cmd.m_exit.SetPoint(CPointD(10, 0));
    for (int endAtExit : {1, 0}) {
        CStitch_Fill_Fill fill;
        fill.TakeSources(&cmd);
        fill.EndAtExit = (BYTE)endAtExit;
        ASSERT_TRUE(fill.Generate());
        EXPECT_EQ(fill.CPly::GetKnotCount(), endAtExit ? 2 : 1);
        EXPECT_TRUE(same(fill.Exit().GetPoint(), endAtExit ? CPointD(10, 0) : CPointD(0, 0)));
    }
    sel.RemoveAllMembers();
    delete flat;

    HoledRegion region;
    CTBValues_Fill_Fill open;
    open.UnderlayMode = 0;
    CStitch_Fill_Fill* fill = fillFrom(region, open, CPointD(0, 0), CPointD(40, 30));
    fill->EndAtExit = 0;
    ASSERT_TRUE(fill->Generate());
    EXPECT_TRUE(same(fill->Exit().GetPoint(), fill->GetLastPoint()));
    delete fill;
}

// The stitches to the exit point: from where the rows end, the fill reaches its exit by a travel
// inside the region, no stitch longer than the general maximum (12 mm) nor across a hole (beyond the
// pull compensation's 0.4 mm); an exit off the outline is reached by a jump.
TEST(StitchFill, TheLastStitchesReachTheExitInside)
{
    struct Case {
        const char* what;
        std::vector<CPointD> outer;
        CPointD entry, exit;
        int angle;
        double spacing, length;
        int underlay;
        bool hole;
        bool jumpToExit;
    };
    const CPointD triangle[] = {CPointD(87.0705, 103.3816), CPointD(86.7141, 101.4465),
                                CPointD(99.8218, 99.0324)};
    const Case cases[] = {
        {"a thin triangle, exit at a vertex",
         {triangle[0], triangle[1], triangle[2]},
         triangle[0],
         triangle[1],
         203,
         0.468,
         6.016,
         2,
         false,
         false},
        {"round the hole", {}, CPointD(20, 0), CPointD(20, 30), 90, 0.4, 4, 0, true, false},
        {"to the middle of the far side", {}, CPointD(0, 0), CPointD(40, 15), 0, 0.4, 4, 1, true, false},
        {"to an exit 20 mm off the outline", {}, CPointD(0, 0), CPointD(60, 15), 0, 0.4, 4, 0, true, true},
    };
    for (const Case& c : cases) {
        HoledRegion region;
        if (!c.outer.empty()) {
            region.outer->SetKnots((int)c.outer.size(), knots({c.outer[0], c.outer[1], c.outer[2]}));
            region.selection.RemoveAllMembers();
            region.selection.AddMember(region.outer);
        }
        CTBValues_Fill_Fill bar;
        bar.Angle = c.angle;
        bar.Spacing = c.spacing;
        bar.StitchLength = c.length;
        bar.UnderlayMode = c.underlay;
        CStitch_Fill_Fill* fill = fillFrom(region, bar, c.entry, c.exit);
        ASSERT_TRUE(fill->Generate()) << c.what;
        std::vector<CPointD> pts = pointsOf(fill);
        std::vector<DWORD> words = wordsOf(fill);
        ASSERT_GT(pts.size(), 10u) << c.what;
        EXPECT_TRUE(same(pts.back(), c.exit)) << c.what;
        for (size_t i = 1; i < pts.size(); i++) {
            const bool jump = (words[i] & STI_CODE_MASK) == STI_CODE_JUMP;
            EXPECT_EQ(jump, c.jumpToExit && i + 1 == pts.size()) << c.what << ": stitch " << i;
            if (jump)
                continue;
            CPointD a = pts[i - 1], b = pts[i];
            EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 12.0) << c.what << ": stitch " << i;
            if (c.hole)
                for (int k = 1; k < 10; k++) {
                    CPointD p(a.x + (b.x - a.x) * k / 10, a.y + (b.y - a.y) * k / 10);
                    EXPECT_FALSE(p.x > 15.5 && p.x < 24.5 && p.y > 10.5 && p.y < 19.5)
                        << c.what << ": stitch " << i << " crosses the hole";
                }
        }
        delete fill;
    }
}
