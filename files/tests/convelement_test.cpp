// Engine outline nodes into elements: each path type, curve paths cut into compound pieces where
// the segment kind changes, the flip of Y, the paths that make nothing (with their trace), and the
// local date of a record time.
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "files/convelement.h"
#include "files/convrecord.h"
#include "files/designdata.h"
#include "files/tests/conv_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// This refers to the same vector that the trace hook appends to, so the tests see each trace as
// soon as a conversion writes it.
std::vector<std::string>& traces = convTestTraces();

// A node owning a path of the given type, colour and points; freed with its path.
struct NodeFixture {
    // The node starts zeroed, so a conversion sees no leftover values in the fields that the
    // constructor does not set.
    PathNode node{};
    NodeFixture(int type, int colour, std::vector<Pt> pts)
    {
        std::vector<PathPoint> raw = convTestPathPoints(pts);
        node.path = pathFromPoints(raw.data(), (int32_t)raw.size(), type, (int16_t)colour);
    }
    // The fixture must not be copied: both copies would hold the same path and pass it to
    // pathFree.
    ~NodeFixture() { pathFree(node.path); }
};

struct ConvElement : ::testing::Test {
    CDudList list;
    void SetUp() override
    {
        // The traces outlive a single test, so without clearing them a check such as "exactly one
        // trace" would count those of earlier tests.
        traces.clear();
        convSetTraceHook(convTestRecordTrace);
    }
    void TearDown() override
    {
        convSetTraceHook(nullptr);
        list.DeleteAll();
    }
    // A wrong count is reported without stopping the test and gives null. Tests that convert
    // several nodes empty the list in between, since an older element would break the count.
    CElement* only()
    {
        EXPECT_EQ(list.GetCount(), 1);
        return list.GetCount() == 1 ? (CElement*)list.GetHead() : nullptr;
    }
};

// The cast is unchecked, so pass only elements whose knots can be read through CPly, as the tests
// do with polylines, polygons and curves; ellipses and arcs are checked by centre and radius
// instead.
std::vector<CPointD> knotsOf(CElement* e)
{
    std::vector<CPointD> out;
    CPly* p = (CPly*)e;
    for (int i = 0; i < p->GetKnotCount(); i++)
        out.push_back(p->GetKnot(i));
    return out;
}

void expectKnots(CElement* e, std::vector<CPointD> want)
{
    std::vector<CPointD> got = knotsOf(e);
    // The sizes must agree before the loop indexes both vectors. A mismatch leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    }
}

TEST_F(ConvElement, PolylinesFlipYAndTakeTheColour)
{
    NodeFixture open(1005, 7, {{10, 20, 0}, {30, 100, 0}});
    // Ten engine units make one millimetre and Y is measured from the flip height: with a height
    // of 100, the point (10, 20) becomes (1, (100 - 20) / 10) = (1, 8).
    ASSERT_EQ(convNodeToElementAt(100.0, &list, &open.node), 1);
    CElement* e = only();
    EXPECT_EQ(e->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    expectKnots(e, {CPointD(1, 8), CPointD(3, 0)});
    EXPECT_EQ(e->GetColor(), 7u);

    // The record's design height (not its margins) is the flip height.
    DesignRecord* d = convNewDesignRecord(50, 200, 30, 30);
    ASSERT_NE(d, nullptr);
    // With the height of 200, y = 0 becomes 20 and y = 10 becomes 19; adding a margin of 30 to the
    // height would move both by 3.
    NodeFixture closed(1006, 40, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    ASSERT_EQ(convNodeToElement(d, &list, &closed.node), 1);
    // The open polyline is still in the list, so the new element is taken from the tail instead of
    // through only().
    CElement* g = (CElement*)list.GetTail();
    EXPECT_EQ(g->GetRuntimeClass(), RUNTIME_CLASS(CPlygon));
    expectKnots(g, {CPointD(0, 20), CPointD(1, 20), CPointD(1, 19)});
    // Colour 7 above is taken over as it is, but 40 must not reach the element unchanged.
    EXPECT_NE(g->GetColor(), 40u);
    designFree(d);
    EXPECT_EQ(convNodeToElement(nullptr, &list, &closed.node), 0);
}

TEST_F(ConvElement, CurvePathsOfOneKindMakeOneElement)
{
    // The path type decides between open (1007) and closed (1008), the point kind between straight
    // lines (0), a curve not marked as passing through its knots (1) and one that is (2).
    struct Case {
        int type, kind;
        CRuntimeClass* cls;
        bool throughKnots;
    } cases[] = {
        {1007, 0, RUNTIME_CLASS(CPly), false},      {1008, 0, RUNTIME_CLASS(CPlygon), false},
        {1007, 1, RUNTIME_CLASS(CCurve), false},    {1007, 2, RUNTIME_CLASS(CCurve), true},
        {1008, 1, RUNTIME_CLASS(CClsCurve), false}, {1008, 2, RUNTIME_CLASS(CClsCurve), true},
    };
    for (const Case& c : cases) {
        // Type and kind are joined into one number for the failure message: 1007 with kind 2 shows
        // as 10072.
        SCOPED_TRACE(c.type * 10 + c.kind);
        list.DeleteAll();
        NodeFixture n(c.type, 0, {{0, 0, c.kind}, {100, 0, c.kind}, {100, 100, c.kind}, {0, 50, c.kind}});
        ASSERT_EQ(convNodeToElementAt(100, &list, &n.node), 1);
        CElement* e = only();
        EXPECT_EQ(e->GetRuntimeClass(), c.cls);
        if (c.kind != 0) {
            EXPECT_EQ((e->GetKind() & ELEKIND_THROUGH_KNOTS) != 0, c.throughKnots);
        }
        // The knots are the same in all six cases: a closed path does not repeat its first point,
        // so four points give four knots.
        expectKnots(e, {CPointD(0, 10), CPointD(10, 10), CPointD(10, 0), CPointD(0, 5)});
    }
}

// The pieces of a compound: class, through-knots bit and knots.
struct Piece {
    CRuntimeClass* cls;
    bool throughKnots;
    std::vector<CPointD> knots;
};

void expectPieces(CElement* e, CRuntimeClass* cls, const std::vector<Piece>& want)
{
    ASSERT_NE(e, nullptr);
    // The exact class is checked before the cast, so the member list is only asked of a compound.
    ASSERT_EQ(e->GetRuntimeClass(), cls);
    CDudList* pieces = ((CCompound*)e)->GetMemberList();
    // The count must match before the walk, otherwise GetNext could be called past the last piece.
    ASSERT_EQ(pieces->GetCount(), (int)want.size());
    POSITION pos = pieces->GetHeadPosition();
    for (const Piece& w : want) {
        CElement* p = (CElement*)pieces->GetNext(pos);
        EXPECT_EQ(p->GetRuntimeClass(), w.cls);
        // The through-knots value matters for curves only; in the entries for straight pieces it
        // is a filler that nothing compares.
        if (w.cls == RUNTIME_CLASS(CCurve)) {
            EXPECT_EQ((p->GetKind() & ELEKIND_THROUGH_KNOTS) != 0, w.throughKnots);
        }
        expectKnots(p, w.knots);
    }
}

TEST_F(ConvElement, MixedKindsMakeCompoundsOfOpenPieces)
{
    // Points 0-4 at x = 0, 10, ... mm; Y flips to 0 with H = 0.
    auto row = [](std::vector<int> kinds) {
        // Point i lies at x = 100 i with the given kind, which the conversion turns into 10 i
        // millimetres; the helper below builds the expected knots from the same indexes.
        std::vector<Pt> pts;
        for (size_t i = 0; i < kinds.size(); i++)
            pts.push_back({(float)(i * 100), 0, kinds[i]});
        return pts;
    };
    auto at = [](std::vector<int> idx) {
        std::vector<CPointD> out;
        for (int i : idx)
            out.push_back(CPointD(i * 10.0, 0));
        return out;
    };
    {
        // Closed: the first piece starts at the last point.
        NodeFixture n(1008, 0, row({0, 0, 1, 1, 0}));
        ASSERT_EQ(convNodeToElementAt(0, &list, &n.node), 1);
        // The first piece runs from point 4 over 0 and 1 up to point 2, the first of another kind.
        // Each later piece starts at the point where the last one ended and takes the kind of the
        // point after it: 2 to 3 is a curve, 3 to 4 is straight. Starting at point 4 gives the
        // closing edge to the first piece.
        expectPieces(only(), RUNTIME_CLASS(CClsCompound),
                     {{RUNTIME_CLASS(CPly), false, at({4, 0, 1, 2})},
                      {RUNTIME_CLASS(CCurve), false, at({2, 3})},
                      {RUNTIME_CLASS(CPly), false, at({3, 4})}});
    }
    list.DeleteAll();
    {
        NodeFixture n(1007, 0, row({2, 2, 0, 0, 1, 1}));
        ASSERT_EQ(convNodeToElementAt(0, &list, &n.node), 1);
        // Neighbouring pieces share their joint, so points 2 and 3 each appear twice. The first
        // piece includes point 2, though that has kind 0, while the second ends at point 3, the
        // last of its own kind.
        expectPieces(only(), RUNTIME_CLASS(CCompound),
                     {{RUNTIME_CLASS(CCurve), true, at({0, 1, 2})},
                      {RUNTIME_CLASS(CPly), false, at({2, 3})},
                      {RUNTIME_CLASS(CCurve), false, at({3, 4, 5})}});
    }
    list.DeleteAll();
    {
        // A piece of an unknown kind is left out with its trace; a piece of one point is no piece.
        NodeFixture n(1007, 0, row({0, 0, 9, 9, 1, 0, 1}));
        ASSERT_EQ(convNodeToElementAt(0, &list, &n.node), 1);
        // The piece from point 2 to 3 has kind 9 and is dropped, which leaves a gap in the
        // compound; the next piece still starts at point 3 as if it had been made.
        expectPieces(only(), RUNTIME_CLASS(CCompound),
                     {{RUNTIME_CLASS(CPly), false, at({0, 1, 2})},
                      {RUNTIME_CLASS(CCurve), false, at({3, 4})},
                      {RUNTIME_CLASS(CPly), false, at({4, 5})},
                      {RUNTIME_CLASS(CCurve), false, at({5, 6})}});
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_NE(traces[0].find("(250)"), std::string::npos);
    }
}

TEST_F(ConvElement, EllipsesAndArcs)
{
    // The first two points are opposite corners of the box: (0, 0) and (200, 100) give the centre
    // (100, 50) and half sizes 100 and 50, so 10 and 5 millimetres. The third point must have no
    // effect.
    NodeFixture ellipse(1011, 3, {{0, 0, 0}, {200, 100, 0}, {999, 999, 0}});
    ASSERT_EQ(convNodeToElementAt(100, &list, &ellipse.node), 1);
    CEllipse* el = (CEllipse*)only();
    ASSERT_EQ(el->GetRuntimeClass(), RUNTIME_CLASS(CEllipse));
    EXPECT_NEAR(el->GetCenter().x, 10, 1e-9);
    EXPECT_NEAR(el->GetCenter().y, 5, 1e-9);
    EXPECT_NEAR(el->GetRadiusX(), 10, 1e-9);
    EXPECT_NEAR(el->GetRadiusY(), 5, 1e-9);
    EXPECT_EQ(el->GetColor(), 3u);
    list.DeleteAll();

    // The arc passes through all three points, which lie on a circle of radius 100 around (100,
    // 0). Flipping with height 0 turns the arc over but leaves its centre on the axis.
    NodeFixture arc(1024, 0, {{0, 0, 0}, {100, 100, 0}, {200, 0, 0}});
    ASSERT_EQ(convNodeToElementAt(0, &list, &arc.node), 1);
    CArc* a = (CArc*)only();
    ASSERT_EQ(a->GetRuntimeClass(), RUNTIME_CLASS(CArc));
    EXPECT_NEAR(a->GetRadius(), 10, 1e-9);
    EXPECT_NEAR(a->GetCenter().x, 10, 1e-9);
    EXPECT_NEAR(a->GetCenter().y, 0, 1e-9);
    list.DeleteAll();

    // Three points on one line: a curve through them.
    NodeFixture line(1024, 0, {{0, 0, 0}, {100, 100, 0}, {200, 200, 0}});
    ASSERT_EQ(convNodeToElementAt(0, &list, &line.node), 1);
    CElement* c = only();
    EXPECT_EQ(c->GetRuntimeClass(), RUNTIME_CLASS(CCurve));
    EXPECT_NE(c->GetKind() & ELEKIND_THROUGH_KNOTS, 0);
    expectKnots(c, {CPointD(0, 0), CPointD(10, -10), CPointD(20, -20)});
}

TEST_F(ConvElement, PathsThatMakeNothing)
{
    const float nan = std::nanf("");
    // Refusals come in two sorts: unusable types, too few points and unknown kinds leave a trace,
    // while an empty path or a coordinate that is not finite is turned down silently.
    struct Case {
        const char* name;
        int type;
        std::vector<Pt> pts;
        bool traced;
    } cases[] = {
        {"entry point type", 1001, {{0, 0, 0}}, true},
        {"stitches", 1004, {{0, 0, 0}, {1, 1, 0}}, true},
        {"ellipse of one point", 1011, {{0, 0, 0}}, true},
        {"arc of two points", 1024, {{0, 0, 0}, {10, 10, 0}}, true},
        {"curve of an unknown kind", 1008, {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}}, true},
        {"curve of unknown kinds and single points", 1007, {{0, 0, 7}, {10, 0, 0}, {20, 0, 7}}, true},
        {"no points", 1005, {}, false},
        {"not-a-number", 1005, {{0, 0, 0}, {nan, 1, 0}}, false},
        {"infinite", 1006, {{0, 0, 0}, {1, INFINITY, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traces.clear();
        NodeFixture n(c.type, 0, c.pts);
        EXPECT_EQ(convNodeToElementAt(0, &list, &n.node), 0);
        EXPECT_EQ(list.GetCount(), 0);
        // This has to stop the test on a mismatch, because the next check reads the first trace.
        ASSERT_EQ(!traces.empty(), c.traced);
        // Only the types that are refused outright, 1001 and 1004 here, are held to this trace
        // number; the traced curve, ellipse and arc cases may carry another.
        if (c.traced && c.type < 1007) {
            EXPECT_NE(traces[0].find("(491)"), std::string::npos) << traces[0];
        }
    }
    // A node without a path, no node and no list must each give 0 instead of being followed.
    PathNode bare{};
    EXPECT_EQ(convNodeToElementAt(0, &list, &bare), 0);
    EXPECT_EQ(convNodeToElementAt(0, &list, nullptr), 0);
    NodeFixture ok(1005, 0, {{0, 0, 0}});
    EXPECT_EQ(convNodeToElementAt(0, nullptr, &ok.node), 0);
}

} // namespace

namespace
{

// Runs the body with the process in UTC, restoring the time zone after.
struct UtcZone {
    std::string saved;
    // Tells an unset TZ from an empty one, which the saved text alone cannot, so that the
    // destructor can remove the variable again.
    bool had;
    UtcZone()
    {
        const char* tz = std::getenv("TZ");
        had = tz != nullptr;
        // The text is copied because the pointer from getenv may no longer be valid once setenv
        // has changed the variable; a null pointer must not reach the string.
        saved = had ? tz : "";
        setenv("TZ", "UTC", 1);
        // The C library has to read TZ again after each change, here and in the destructor, before
        // local times follow it.
        tzset();
    }
    ~UtcZone()
    {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

TEST(ConvTime, LocalDateWithSundayAsDayOne)
{
    // Stays in scope for the whole test, so the local date is the UTC date and the expected values
    // hold on a machine in any zone.
    UtcZone utc;
    struct Case {
        int32_t time;
        // The values stand in the order year, month, day of week, day, then the time. Sunday is 1,
        // so Saturday is 7 and Thursday 1 January 1970 gives 5. Negative times give all zeros
        // instead of a date before 1970.
        DesignTime want;
    } cases[] = {
        // Sunday 1 January 2023, 12:34:56.
        {1672576496, {2023, 1, 1, 1, 12, 34, 56, 0}},
        // Saturday 31 December 2022, 23:59:59.
        {1672531199, {2022, 12, 7, 31, 23, 59, 59, 0}},
        {0, {1970, 1, 5, 1, 0, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {INT32_MIN, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        DesignTime got;
        // The filling makes a field that the conversion leaves unwritten show up in the
        // comparison, above all the milliseconds and the all-zero results.
        std::memset(&got, 0xAB, sizeof got);
        convTimeToSystemTime(c.time, &got);
        EXPECT_EQ(std::memcmp(&got, &c.want, sizeof got), 0)
            << got.year << "-" << got.month << "-" << got.day << " wd " << got.dayOfWeek << " " << got.hour
            << ":" << got.minute << ":" << got.second << "." << got.milliseconds;
    }
    convTimeToSystemTime(0, nullptr);
}

} // namespace
