// Engine objects and whole engine designs into stitch objects and elements: needle points with
// their attribute words, kind rewrites, objects that make nothing (with their trace), the rail
// regeneration of kind 2042 and its Melco corners, links between outlines and stitch objects,
// demotion to manual objects and the guide-line parameters of radials.
#include "elements/compound.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "elements/plygon.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "files/convelement.h"
#include "files/convrecord.h"
#include "files/convstitch/convdesign.h"
#include "files/convstitch/convstitch.h"
#include "files/oldbody.h"
#include "files/tests/conv_fixture.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::vector<std::string>& traces = convTestTraces();

// A design record of 1000 x 1000 engine units (100 mm, so y flips to 100 - y / 10) with helpers
// that add outline nodes and engine objects; freed with everything in it.
struct Design {
    DesignRecord* record = convNewDesignRecord(1000, 1000, 0, 0);
    ~Design() { designFree(record); }

    PathNode* outline(int type, std::vector<Pt> pts, bool inDesign = true)
    {
        std::vector<PathPoint> raw = convTestPathPoints(pts);
        PathNode* node = nodeNewFromPoints(raw.data(), (int)raw.size(), type, 0);
        if (inDesign)
            listAppend(record->outlines, node);
        return node;
    }
    // A closed square outline of the given corner and side (engine units).
    PathNode* square(float x, float y, float side)
    {
        return outline(1006, {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}});
    }
    static ObjectPart* part(int kind, int colour, const std::vector<Pt>& stitches)
    {
        ObjectPart* p = partNew();
        p->type = kind;
        p->colour = (int16_t)colour;
        if (!stitches.empty()) {
            std::vector<PathPoint> raw = convTestPathPoints(stitches);
            p->paths = listNew(pathFromPoints(raw.data(), (int)raw.size(), 1004, (int16_t)colour));
        }
        return p;
    }
    // An engine object sharing the outline nodes, with its stitch points; appended to the design
    // unless told otherwise.
    EngObject* object(int kind, std::vector<PathNode*> outlines, std::vector<Pt> stitches, int colour = 3,
                      bool inDesign = true)
    {
        EngObject* o = objNew();
        o->primary = part(kind, colour, stitches);
        o->ownsOutlines = 0;
        if (!outlines.empty()) {
            o->outlines = listNew(nullptr);
            for (PathNode* n : outlines)
                listAppend(o->outlines, n);
            objLinkPaths(o);
        }
        if (inDesign)
            listAppend(record->objects, o);
        return o;
    }
    static void reference(EngObject* o, int type, std::vector<Pt> pts)
    {
        std::vector<PathPoint> raw = convTestPathPoints(pts);
        if (o->refNodes == nullptr)
            o->refNodes = listNew(nullptr);
        listAppend(o->refNodes, nodeNewFromPoints(raw.data(), (int)raw.size(), type, 0));
    }
};

// A fixed run of stitch points for objects whose points do not matter.
const std::vector<Pt> kRun = {{100, 100, 0}, {200, 100, 0}, {300, 200, 0}};

void expectPoint(CPointD got, double x, double y)
{
    EXPECT_NEAR(got.x, x, 1e-6);
    EXPECT_NEAR(got.y, y, 1e-6);
}

struct ConvObject : ::testing::Test {
    Design design;
    void SetUp() override
    {
        traces.clear();
        convSetTraceHook(convTestRecordTrace);
    }
    void TearDown() override { convSetTraceHook(nullptr); }
};

TEST_F(ConvObject, SecondaryPointsComeFirstWithBit28)
{
    EngObject* o = design.object(2034, {}, {{0, 0, 0}, {10, 20, 1}, {30, 40, 2}}, 5, false);
    o->secondary = Design::part(2044, 1, {{500, 500, 7}, {600, 500, 255}});
    CStitch* s = convObjectToStitch(design.record, o);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetKnotCount(), 5);
    const double want[5][2] = {{50, 50}, {60, 50}, {0, 100}, {1, 98}, {3, 96}};
    const DWORD words[5] = {0x10000007, 0x100000FF, 0, 1, 2};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        expectPoint(s->GetKnot(i), want[i][0], want[i][1]);
        EXPECT_EQ(s->GetAttribute(i), words[i]);
    }
    EXPECT_EQ(s->GetColor(), 5u);
    ASSERT_NE(s->GetBoundingBox(), nullptr);
    delete s;
    objFree(o);
    EXPECT_TRUE(traces.empty());
}

TEST_F(ConvObject, RewrittenKinds)
{
    struct Case {
        int kind, rewritten;
        CRuntimeClass* cls;
    } cases[] = {
        {2083, 2082, RUNTIME_CLASS(CStitch_Line_Walk)},
        {2084, 2034, RUNTIME_CLASS(CStitch_Line_Walk)},
        {2085, 2022, RUNTIME_CLASS(CStitch_Radial_2Lines)},
        {2086, 2018, RUNTIME_CLASS(CStitch_Radial_2Lines)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EngObject* o = design.object(c.kind, {}, kRun, 40, false);
        CStitch* s = convObjectToStitch(design.record, o);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetRuntimeClass(), c.cls);
        EXPECT_EQ(o->primary->type, c.rewritten);
        EXPECT_NE(s->GetColor(), 40u); // a colour index outside 0..31 keeps the default
        if (c.rewritten == 2082) {
            EXPECT_EQ(s->GetAttribute(0), 0x2Au);
        }
        if (c.rewritten == 2022) {
            EXPECT_EQ(((CStitch_Radial_2Lines*)s)->FreeLength, 1);
        }
        delete s;
        objFree(o);
    }
}

TEST_F(ConvObject, ObjectsThatMakeNothing)
{
    // An unknown kind, a primary part without stitch paths, and a needle point that is no number
    // give nothing, each with the object trace.
    EngObject* unknown = design.object(2043, {}, kRun, 3, false);
    EngObject* empty = design.object(2002, {}, {}, 3, false);
    empty->secondary = Design::part(2044, 1, kRun); // underlay alone is nothing to sew
    EngObject* notNumber = design.object(2034, {}, {{0, 0, 0}, {NAN, 1, 0}}, 3, false);
    for (EngObject* o : {unknown, empty, notNumber}) {
        traces.clear();
        EXPECT_EQ(convObjectToStitch(design.record, o), nullptr);
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_EQ(
            traces[0],
            "qvd: WVESK95_STI_HDR (731) , ZuvoToDud error, maybe some obj or sti hasn't been translated.\n");
        objFree(o);
    }
    traces.clear();
    EngObject* noPrimary = objNew();
    EXPECT_EQ(convObjectToStitch(design.record, noPrimary), nullptr);
    EXPECT_EQ(convObjectToStitch(nullptr, noPrimary), nullptr);
    EXPECT_EQ(convObjectToStitch(design.record, nullptr), nullptr);
    EXPECT_TRUE(traces.empty());
    objFree(noPrimary);
}

// A kind-2042 object between two horizontal rails, a at height 0 running right and b at height
// 200 running back, with its entry, exit and four guide points and an underlay.
EngObject* railObject(Design& d, bool bothRails)
{
    PathNode* a = d.outline(1005, {{0, 0, 0}, {1000, 0, 0}}, false);
    PathNode* b = d.outline(1005, {{1000, 200, 0}, {0, 200, 0}}, false);
    EngObject* o = d.object(2042, {a}, {{0, 0, 0}, {1000, 200, 0}}, 2, false);
    o->ownsOutlines = 1; // the nodes are the object's own
    if (bothRails)
        listAppend(o->outlines, b);
    else
        nodeFree(b);
    StitchParams& f = o->primary->params;
    f.minStitchLength = 1;
    f.stitchLength = 40;
    f.spacing = 10;
    f.runStitchLength = 30;
    f.extraOption1 = 900;
    f.extraOption2 = 1;
    f.mode = 0;
    f.extraOption3 = 0;
    o->secondary = Design::part(2044, 1, {{5, 5, 0}, {6, 6, 0}});
    Design::reference(o, 1001, {{0, 0, 0}});
    Design::reference(o, 1002, {{1000, 200, 0}});
    // Near the end of rail b, on the start of rail a, halfway between the rails (a tie goes to the
    // second rail) and near the end of rail a.
    Design::reference(o, 1003, {{0, 190, 0}, {0, 0, 0}, {1000, 100, 0}, {1000, 10, 0}});
    return o;
}

TEST_F(ConvObject, MelcoRailsAreSewnAgainAndGiveTheCorners)
{
    EngObject* o = railObject(design, true);
    CStitch* s = convObjectToStitch(design.record, o);
    ASSERT_NE(s, nullptr);
    auto* melco = dynamic_cast<CStitch_Fill_Melco*>(s);
    ASSERT_NE(melco, nullptr);
    // Rows 1 mm apart across a 20 mm band: far more needle points than the two stored, no
    // underlay left.
    EXPECT_GT(s->GetKnotCount(), 20);
    EXPECT_EQ(o->secondary, nullptr);
    for (int i = 0; i < s->GetKnotCount(); i++)
        EXPECT_EQ(s->GetAttribute(i) & 0x10000000u, 0u) << i;
    struct Corner {
        int rail;
        float param;
    } want[4] = {{1, 1}, {0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(melco->Corners[i].rail, want[i].rail);
        EXPECT_NEAR(melco->Corners[i].param, want[i].param, 1e-6);
    }
    delete s;
    objFree(o);
}

TEST_F(ConvObject, MelcoWithOneRailKeepsItsStitches)
{
    EngObject* o = railObject(design, false);
    CStitch* s = convObjectToStitch(design.record, o);
    ASSERT_NE(s, nullptr);
    // The underlay's two points, then the two stored ones.
    EXPECT_EQ(s->GetKnotCount(), 4);
    EXPECT_NE(o->secondary, nullptr);
    delete s;
    objFree(o);
}

} // namespace

namespace
{

struct ConvRecord : ::testing::Test {
    Design design;
    CDudList* elements = nullptr;
    CDudList* stitches = nullptr;
    void SetUp() override
    {
        traces.clear();
        convSetTraceHook(convTestRecordTrace);
    }
    void TearDown() override
    {
        convSetTraceHook(nullptr);
        for (CDudList* list : {stitches, elements})
            if (list != nullptr) {
                list->DeleteAll();
                delete list;
            }
    }
    void convert() { ASSERT_EQ(convRecordToLists(design.record, &elements, &stitches), 1); }
    CStitch* stitch(int i) { return (CStitch*)stitches->GetAtIndex(i); }
    CElement* element(int i) { return (CElement*)elements->GetAtIndex(i); }
};

int attachedCount(CElement* e)
{
    CDudList* a = e->CElement::GetAttachedList();
    return a != nullptr ? a->GetCount() : 0;
}

bool attaches(CElement* holder, CObject* what)
{
    CDudList* a = holder->CElement::GetAttachedList();
    return a != nullptr && a->FindPos(what) != NULL;
}

TEST_F(ConvRecord, NullArgumentsChangeNothing)
{
    CDudList sentinel;
    CDudList* other = &sentinel;
    EXPECT_EQ(convRecordToLists(nullptr, &elements, &stitches), 0);
    EXPECT_EQ(convRecordToLists(design.record, nullptr, &other), 0);
    EXPECT_EQ(convRecordToLists(design.record, &other, nullptr), 0);
    EXPECT_EQ(other, &sentinel);
    EXPECT_EQ(elements, nullptr);
    EXPECT_EQ(stitches, nullptr);
}

TEST_F(ConvRecord, ListsInOrderAndLinkedBothWays)
{
    PathNode* fillOutline = design.square(100, 100, 300);
    PathNode* line = design.outline(1005, {{0, 900, 0}, {900, 900, 0}});
    PathNode* loose = design.outline(1006, {{600, 600, 0}, {700, 600, 0}, {700, 700, 0}});
    listAppend(design.record->outlines, nodeNew()); // a node without a path makes nothing
    design.outline(1099, {{0, 0, 0}, {1, 1, 0}});   // neither does an unknown path type
    design.object(2002, {fillOutline}, kRun, 4);
    design.object(2043, {loose}, kRun); // no stitch class: skipped, its outline stays
    design.object(2034, {line, fillOutline}, kRun);
    design.object(2040, {loose}, kRun); // manual objects are not linked
    convert();

    ASSERT_EQ(stitches->GetCount(), 3);
    EXPECT_EQ(stitch(0)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Fill_Fill));
    EXPECT_EQ(stitch(0)->GetColor(), 4u);
    EXPECT_EQ(stitch(1)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Line_Walk));
    EXPECT_EQ(stitch(2)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Manual_Normal));
    ASSERT_EQ(elements->GetCount(), 3);
    EXPECT_EQ(element(0)->GetRuntimeClass(), RUNTIME_CLASS(CPlygon));
    EXPECT_EQ(element(1)->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    EXPECT_EQ(element(2)->GetRuntimeClass(), RUNTIME_CLASS(CPlygon));

    // Stitch objects hold their outlines in node order; outlines hold the stitch objects sewn
    // from them, in object order.
    EXPECT_EQ(attachedCount(stitch(0)), 1);
    EXPECT_TRUE(attaches(stitch(0), element(0)));
    ASSERT_EQ(attachedCount(stitch(1)), 2);
    EXPECT_EQ(stitch(1)->CElement::GetAttachedList()->GetHead(), element(1));
    EXPECT_EQ(stitch(1)->CElement::GetAttachedList()->GetTail(), element(0));
    EXPECT_EQ(attachedCount(stitch(2)), 0);
    ASSERT_EQ(attachedCount(element(0)), 2);
    EXPECT_EQ(element(0)->CElement::GetAttachedList()->GetHead(), stitch(0));
    EXPECT_EQ(element(0)->CElement::GetAttachedList()->GetTail(), stitch(1));
    EXPECT_EQ(attachedCount(element(1)), 1);
    EXPECT_EQ(attachedCount(element(2)), 0);
    // Objects are converted before outlines: the object's trace comes first.
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_NE(traces[0].find("(731)"), std::string::npos);
    EXPECT_NE(traces[1].find("(491)"), std::string::npos);
}

TEST_F(ConvRecord, FillsThatCannotKeepTheirOutlinesBecomeManual)
{
    // Two separate squares: no outline holds the other.
    PathNode* left = design.square(0, 0, 100);
    PathNode* right = design.square(300, 0, 100);
    // A hole listed before its outer outline: the fill stays, the outer outline first.
    PathNode* hole = design.square(600, 600, 50);
    PathNode* outer = design.square(500, 500, 300);
    EngObject* apart = design.object(2004, {left, right}, {{0, 0, 5}, {50, 50, 6}, {100, 0, 7}}, 9);
    apart->secondary = Design::part(2044, 1, {{10, 10, 1}});
    design.object(2002, {hole, outer}, kRun);
    design.object(2015, {}, kRun); // no outlines at all
    design.object(2042, {}, kRun); // a Melco fill stays without them
    convert();

    ASSERT_EQ(stitches->GetCount(), 4);
    CStitch* manual = stitch(0);
    ASSERT_EQ(manual->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Manual_Normal));
    EXPECT_EQ(((CStitch_Manual*)manual)->GetManualLength(), 4.0);
    ASSERT_EQ(manual->GetKnotCount(), 4);
    EXPECT_EQ(manual->GetAttribute(0), 0x10000001u);
    EXPECT_EQ(manual->GetAttribute(3), 7u);
    expectPoint(manual->GetKnot(1), 0, 100);
    expectPoint(manual->Entry().GetPoint(), 1, 99);
    expectPoint(manual->Exit().GetPoint(), 10, 100);
    EXPECT_EQ(manual->GetColor(), 9u);
    EXPECT_EQ(attachedCount(manual), 0);
    // Its outlines stay in the list, unlinked.
    ASSERT_EQ(elements->GetCount(), 4);
    EXPECT_EQ(attachedCount(element(0)), 0);
    EXPECT_EQ(attachedCount(element(1)), 0);

    EXPECT_EQ(stitch(1)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Fill_Fill));
    ASSERT_EQ(attachedCount(stitch(1)), 2);
    EXPECT_EQ(stitch(1)->CElement::GetAttachedList()->GetHead(), element(3));
    EXPECT_EQ(stitch(2)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Manual_Normal));
    EXPECT_EQ(stitch(3)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Fill_Melco));
}

TEST_F(ConvRecord, RadialsKeepOneOrTwoOutlines)
{
    PathNode* lines[3];
    for (int i = 0; i < 3; i++)
        lines[i] = design.outline(1005, {{0, 200.0f * i, 0}, {1000, 200.0f * i, 0}});
    EngObject* two = design.object(2018, {lines[0], lines[1]}, kRun);
    // Guide points across the band at x 250 and x 750 (engine units); their ends sit at a
    // quarter and three quarters of each rail.
    Design::reference(two, 1003, {{250, 0, 0}, {250, 200, 0}, {750, 10, 0}, {750, 190, 0}});
    design.object(2019, {lines[0]}, kRun);
    design.object(2023, {lines[0], lines[1], lines[2]}, kRun);
    design.object(2027, {}, kRun);
    convert();

    ASSERT_EQ(stitches->GetCount(), 4);
    auto* radial = dynamic_cast<CStitch_Radial_2Lines*>(stitch(0));
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(stitch(1)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Radial_BleedsSatin));
    EXPECT_EQ(stitch(2)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Manual_Normal));
    EXPECT_EQ(stitch(3)->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Manual_Normal));
    // The demoted three-outline radial left no link behind.
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(attaches(element(i), stitch(2))) << i;
    EXPECT_EQ(attachedCount(element(2)), 0);

    CDudList* guides = radial->GetGuideLines();
    ASSERT_NE(guides, nullptr);
    ASSERT_EQ(guides->GetCount(), 2);
    const double want[2] = {0.25, 0.75};
    for (int i = 0; i < 2; i++) {
        CGuideLine* g = (CGuideLine*)guides->GetAtIndex(i);
        EXPECT_NEAR(g->m_dFirstParam, want[i], 1e-9) << i;
        EXPECT_NEAR(g->m_dSecondParam, want[i], 1e-9) << i;
    }
    // The parameters put the ends back on the rails.
    ASSERT_TRUE(radial->UpdateGuideLines());
    CGuideLine* second = (CGuideLine*)guides->GetTail();
    expectPoint(second->GetFirstPoint(), 75, 100);
    expectPoint(second->GetLastPoint(), 75, 80);
}

TEST_F(ConvRecord, AnOlderStitchFileReadBack)
{
    // Every kind of the table sewn from one shared closed outline, a curve outline of mixed
    // segment kinds, written as an older stitch file and read back before the conversion.
    struct Case {
        int kind;
        CRuntimeClass* cls;
    } cases[] = {
        {2003, RUNTIME_CLASS(CStitch_Fill_Fill)},          {2004, RUNTIME_CLASS(CStitch_Fill_PatternFill)},
        {2006, RUNTIME_CLASS(CStitch_Fill_Column)},        {2013, RUNTIME_CLASS(CStitch_Fill_ColumnBleeds)},
        {2017, RUNTIME_CLASS(CStitch_Fill_FillBleeds)},    {2022, RUNTIME_CLASS(CStitch_Radial_2Lines)},
        {2021, RUNTIME_CLASS(CStitch_Radial_BleedsSatin)}, {2024, RUNTIME_CLASS(CStitch_Radial_BleedsFill)},
        {2027, RUNTIME_CLASS(CStitch_Radial_Line)},        {2033, RUNTIME_CLASS(CStitch_Line_EType)},
        {2082, RUNTIME_CLASS(CStitch_Line_Walk)},          {2035, RUNTIME_CLASS(CStitch_Line_Double)},
        {2036, RUNTIME_CLASS(CStitch_Line_Bean)},          {2040, RUNTIME_CLASS(CStitch_Manual_Normal)},
        {2042, RUNTIME_CLASS(CStitch_Fill_Melco)},         {2054, RUNTIME_CLASS(CStitch_Manual_Jump)},
        {2041, RUNTIME_CLASS(CStitch_Manual_Normal)},      {2086, RUNTIME_CLASS(CStitch_Radial_2Lines)},
    };
    Design source;
    PathNode* square = source.square(100, 100, 500);
    source.outline(1008, {{0, 0, 0}, {100, 0, 0}, {100, 100, 1}, {0, 100, 1}, {0, 50, 0}});
    for (const Case& c : cases)
        source.object(c.kind, {square}, kRun, 2);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(oldFileDesignBytes(source.record, nullptr, &bytes, nullptr));
    designFree(design.record);
    design.record = convNewDesignRecord(1, 1, 0, 0);
    ASSERT_EQ(oldBodyRead(bytes.data(), bytes.size(), design.record, false, nullptr), kOldReadOk);
    convert();

    ASSERT_EQ(stitches->GetCount(), (int)(sizeof cases / sizeof cases[0]));
    ASSERT_EQ(elements->GetCount(), 2);
    EXPECT_EQ(element(1)->GetRuntimeClass(), RUNTIME_CLASS(CClsCompound));
    int linked = 0;
    for (int i = 0; i < stitches->GetCount(); i++) {
        SCOPED_TRACE(cases[i].kind);
        CStitch* s = stitch(i);
        EXPECT_EQ(s->GetRuntimeClass(), cases[i].cls);
        EXPECT_EQ(s->GetColor(), 2u);
        expectPoint(s->GetFirstPoint(), 10, 90);
        bool manual = s->IsKindOf(RUNTIME_CLASS(CStitch_Manual));
        EXPECT_EQ(attachedCount(s), manual ? 0 : 1);
        linked += manual ? 0 : 1;
    }
    EXPECT_EQ(attachedCount(element(0)), linked);
}

} // namespace
