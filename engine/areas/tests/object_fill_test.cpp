/*
 * Checks two operations on an object that already holds a plain fill. fillGenerateObject lays a
 * needle pattern over an item's outlines and returns the held stitches with the pattern merged in,
 * leaving the object as it was; the caller stores the result if a further item is to build on it.
 * fillGenerateFillFill returns the stitches and the outline node of a band, and refills the object
 * so that its plain stitches avoid that band. The tests build an Object, fill it, copy its
 * stitches and compare that copy with the outcome by geometry and order. Fill parameters, output
 * room and merge target are global settings that must be made before the rows are laid.
 */
#include "engine/areas/objectfill.h"

#include "engine/areas/fillparams.h"
#include "engine/areas/fillrows.h"
#include "engine/areas/fillscan.h"
#include "engine/records/contours.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "failing_alloc.h"
#include "motif_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace motiftest;

namespace
{

// An object with a primary part and its own outlines; the part carries plain-fill parameters.
struct Object {
    EngObject* object = nullptr;
    explicit Object(const std::vector<Ring>& rings, float angle = 0, int16_t stagger = 1)
    {
        object = objNew();
        object->primary = partNew();
        object->primary->type = 2009;
        object->primary->colour = 7;
        StitchParams& p = object->primary->params;
        p.spacing = 4;
        p.stitchLength = 30;
        p.runStitchLength = 30;
        p.maxStitchLength = 120;
        p.angle = angle;
        p.staggerCount = stagger;
        p.extraLength2 = 0;
        for (const Ring& ring : rings) {
            PathNode* node = nodeNewFromPointsF(ring.data(), static_cast<int32_t>(ring.size()), 1006, 0);
            // The outline list is created around the first node, so the later rings are appended
            // to it.
            if (!object->outlines)
                object->outlines = nodeListNew(node);
            else
                nodeListAppend(object->outlines, node);
        }
    }
    ~Object() { objFree(object); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ObjectPart* part() const { return object->primary; }

    // Replaces the primary stitches by the given run.
    void setStitches(const std::vector<PointF>& run) const
    {
        ASSERT_EQ(partSetStitchRun(part(), nullptr, nullptr, 0, run.data(), static_cast<int>(run.size()), 7),
                  1);
    }
    // A plain fill of the object's outlines as its stitches.
    void plainFill() const
    {
        FillParams p{};
        p.maxStitchLength = 120;
        p.travelLength = 30;
        p.rowSpacing = 4;
        p.stitchLength = 30;
        p.angle = part()->params.angle;
        // The plain fill uses its own fixed three stagger steps. The stagger given to the
        // constructor goes into the part's parameters, which the operations under test work from.
        p.staggerSteps = 3;
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        PointF* points = nullptr;
        ContourRecord* contours = nullptr;
        int contourCount = 0, total = 0;
        ASSERT_EQ(nodeListToContours(object->outlines, &points, &contours, &contourCount, &total), 1);
        PointF* out = nullptr;
        // Copied out of the array, so the fill starts and ends at the first outline point.
        const PointF start = points[0], end = points[0];
        const int32_t n = fillScanRegion(contourCount, contours, points, &start, &end, &out);
        std::free(points);
        std::free(contours);
        ASSERT_GT(n, 2);
        setStitches(std::vector<PointF>(out, out + n));
        std::free(out);
    }
    // Joins the points of the part's paths into one copy. Tests rely on its being a copy: it still
    // shows the old state after an operation has replaced the stitches.
    std::vector<PointF> stitches() const
    {
        std::vector<PointF> v;
        for (void* it = listFirst(part()->paths, nullptr); it; it = listNext(part()->paths, nullptr)) {
            const Path* path = static_cast<const Path*>(it);
            for (int32_t i = 0; i < path->count; ++i)
                v.push_back(PointF{path->points[i].x, path->points[i].y});
        }
        return v;
    }
};

// A pattern of two rows: three needles per 24-unit repeat, then two.
struct Pattern {
    float spacing = 24;
    int16_t rows = 2;
    // counts gives the needles of a row and firsts the index of its first entry in positions. Row
    // 0 reads entries 0 to 2, needles at 2, 10 and 18; row 1 starts at entry 3 and has needles at
    // 6 and 14.
    int16_t counts[2] = {3, 2};
    int16_t firsts[2] = {0, 3};
    float positions[5] = {2, 10, 18, 6, 14};
};

// Owns the array a generate call hands out. The count may be a negative error code, so vector
// gives an empty list whenever there are no points.
struct Result {
    PointF* points = nullptr;
    int32_t count = 0;
    ~Result() { std::free(points); }
    std::vector<PointF> vector() const { return std::vector<PointF>(points, points + (points ? count : 0)); }
};

// The pattern laid over the outlines of one pattern item (within the object's filled area).
void generate(Result& r, const Object& o, const Pattern& p, int16_t rowEnds, ItemList* outlines)
{
    r.count = fillGenerateObject(o.object, outlines, p.spacing, p.rows, p.counts, p.firsts, p.positions,
                                 rowEnds, &r.points);
}

bool samePoint(PointF a, PointF b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// Whether `kept` appears in `all` in order.
bool keptInOrder(const std::vector<PointF>& kept, const std::vector<PointF>& all)
{
    size_t j = 0;
    for (size_t i = 0; i < all.size() && j < kept.size(); ++i)
        if (samePoint(all[i], kept[j]))
            ++j;
    return j == kept.size();
}

// The points of the result that are not among the held stitches (found in order).
std::vector<PointF> added(const std::vector<PointF>& held, const std::vector<PointF>& result)
{
    std::vector<PointF> out;
    size_t j = 0;
    for (const PointF p : result) {
        size_t k = j;
        while (k < held.size() && !samePoint(held[k], p))
            ++k;
        if (k < held.size())
            j = k + 1;
        else
            out.push_back(p);
    }
    return out;
}

// The first ring is the outer outline and the others are holes. The distance test comes first, so
// a point just outside the area or just inside a hole still counts within the tolerance.
bool nearRegion(const std::vector<Ring>& rings, PointF p, double tolerance)
{
    for (const Ring& r : rings)
        if (distanceToRing(r, p) <= tolerance)
            return true;
    if (!insideRing(rings[0], p))
        return false;
    for (size_t k = 1; k < rings.size(); ++k)
        if (insideRing(rings[k], p))
            return false;
    return true;
}

// The held stitches away from the item's area: the merge keeps all of them, in order.
std::vector<PointF> awayFrom(const std::vector<Ring>& area, const std::vector<PointF>& held, double margin)
{
    std::vector<PointF> out;
    for (const PointF p : held)
        if (!nearRegion(area, p, margin))
            out.push_back(p);
    return out;
}

// A comb of `teeth` teeth 10 wide and `length` long, 10 apart, on a base 40 high.
Ring comb(int teeth, float length)
{
    Ring ring{{0, 0}, {20.0f * teeth - 10, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        const float x = 20.0f * t;
        ring.push_back(PointF{x + 10, 40});
        ring.push_back(PointF{x + 10, 40 + length});
        ring.push_back(PointF{x, 40 + length});
        if (t > 0)
            ring.push_back(PointF{x, 40});
    }
    return ring;
}

} // namespace

TEST(ObjectFill, PatternItemsAccumulate)
{
    // A filled square; two pattern items over areas inside it, each merged into the stitches the
    // object holds: a pattern point goes into the stitch of the fill that spans it along its row,
    // the fill's stitches between a row's pattern points give way, every other stitch stays.
    for (const float angle : {0.0f, 30.0f}) {
        Object o({rectangle(0, 0, 300, 200)}, angle);
        o.plainFill();
        const std::vector<PointF> plain = o.stitches();
        const std::vector<Ring> firstArea{rectangle(40, 30, 260, 170)};
        Outlines firstItem(firstArea);
        Pattern first;
        Result a;
        generate(a, o, first, 0, firstItem.list);
        ASSERT_GT(a.count, 0) << angle;
        // Two tolerances are at work: held stitches more than 5 outside the area must all survive,
        // while new points may stray at most 2.5 from it. Held stitches in between may go or stay.
        EXPECT_TRUE(keptInOrder(awayFrom(firstArea, plain, 5), a.vector())) << angle;
        std::vector<PointF> news = added(plain, a.vector());
        EXPECT_GT(news.size(), 100u) << angle;
        for (const PointF p : news)
            EXPECT_TRUE(nearRegion(firstArea, p, 2.5)) << angle << ": " << p.x << ", " << p.y;
        EXPECT_EQ(o.stitches().size(), plain.size()); // the object itself is untouched

        // The first result stored as the object's stitches, a second item merges into it.
        o.setStitches(a.vector());
        const std::vector<PointF> held = o.stitches();
        // This area overlaps the first, so part of the first pattern may give way there. Whatever
        // lies clear of the new area must still be found in order.
        const std::vector<Ring> secondArea{rectangle(120, 60, 280, 190)};
        Outlines secondItem(secondArea);
        Pattern second;
        second.spacing = 40;
        second.positions[0] = 4;
        second.positions[1] = 20;
        second.positions[2] = 30;
        Result b;
        generate(b, o, second, 0, secondItem.list);
        ASSERT_GT(b.count, 0) << angle;
        EXPECT_TRUE(keptInOrder(awayFrom(secondArea, held, 5), b.vector())) << angle;
        news = added(held, b.vector());
        EXPECT_GT(news.size(), 50u) << angle;
        for (const PointF p : news)
            EXPECT_TRUE(nearRegion(secondArea, p, 2.5)) << angle << ": " << p.x << ", " << p.y;
    }
}

TEST(ObjectFill, RowEndsAreInsertedOnRequest)
{
    Object o({rectangle(0, 0, 300, 200)});
    o.plainFill();
    Outlines item({rectangle(40, 30, 260, 170)});
    Pattern p;
    // Both calls can use the same object because generating does not change its stitches, so the
    // two results differ only by the row ends.
    Result without, with;
    generate(without, o, p, 0, item.list);
    generate(with, o, p, 1, item.list);
    ASSERT_GT(without.count, 0);
    EXPECT_GT(with.count, without.count);
    // The rows' ends lie on the item's outline: x 40 or 260.
    int onSides = 0;
    for (const PointF q : with.vector())
        onSides += std::fabs(q.x - 40) < 0.01f || std::fabs(q.x - 260) < 0.01f;
    EXPECT_GT(onSides, 20);
}

TEST(ObjectFill, InputsAndEmptyObjects)
{
    Object o({rectangle(0, 0, 300, 200)});
    Outlines item({rectangle(40, 30, 260, 170)});
    Pattern p;
    Result r;
    // The output starts as a real block, so a call that merely leaves it alone would be noticed.
    // The pointer is kept aside because the call sets r.points to null without freeing what was
    // there.
    r.points = static_cast<PointF*>(std::malloc(sizeof(PointF)));
    PointF* sentinel = r.points;
    // No stitches to insert into: nothing, and the output is cleared.
    generate(r, o, p, 1, item.list);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.points, nullptr);
    std::free(sentinel);
    EXPECT_EQ(fillGenerateObject(nullptr, item.list, 24, 2, p.counts, p.firsts, p.positions, 0, &r.points),
              -1001);
    EXPECT_EQ(fillGenerateObject(o.object, nullptr, 24, 2, p.counts, p.firsts, p.positions, 0, &r.points),
              -1001);
    ItemList* empty = nodeListNew(nullptr);
    // The object is filled first so that the empty outline list is what stops the call; without
    // stitches the result would be 0, as above.
    o.plainFill();
    generate(r, o, p, 0, empty);
    EXPECT_EQ(r.count, -1009);
    EXPECT_EQ(r.points, nullptr);
    nodeListFree(empty, nullptr);
}

TEST(ObjectFill, ShapesThatStressTheMerge)
{
    // Each filled area reaches to or beyond its item's area, so there are held stitches for the
    // pattern to go into.
    struct Case {
        const char* name;
        std::vector<Ring> filled; // the object's area, filled first
        std::vector<Ring> item;   // the pattern item's area
        int16_t stagger;
        float spacing; // of the pattern
    } cases[] = {
        // A spike thinner than one row on the item's outline: a piece no row crosses.
        {"spike",
         {rectangle(-20, 40, 320, 320)},
         {{{0, 100}, {140, 100}, {141.5f, 50}, {143, 100}, {300, 100}, {300, 300}, {0, 300}}},
         1,
         6},
        // Fifty teeth with their row ends and a pattern of few needles: far more points than the
        // estimate from the rows, so the merge target has to grow.
        {"comb of 50 teeth", {rectangle(-20, -20, 1010, 560)}, {comb(50, 500)}, 1, 1000},
        {"square with a hole, stagger 0",
         {rectangle(0, 0, 300, 200)},
         {rectangle(20, 20, 280, 180), rectangle(100, 50, 200, 150)},
         0,
         6},
    };
    for (const Case& c : cases) {
        Object o(c.filled, 0, c.stagger);
        o.plainFill();
        const std::vector<PointF> plain = o.stitches();
        Outlines item(c.item);
        Pattern p;
        p.spacing = c.spacing;
        Result r;
        generate(r, o, p, 1, item.list);
        ASSERT_GT(r.count, 0) << c.name;
        EXPECT_TRUE(keptInOrder(awayFrom(c.item, plain, 5), r.vector())) << c.name;
        const std::vector<PointF> news = added(plain, r.vector());
        EXPECT_GT(news.size(), 100u) << c.name;
        for (const PointF q : news)
            ASSERT_TRUE(nearRegion(c.item, q, 2.5)) << c.name << ": " << q.x << ", " << q.y;
    }
}

TEST(ObjectFill, MergeTargetAndDirectRowsKeepToTheirRoom)
{
    // The merge stops with the memory error at the target's capacity.
    const PointF piece[] = {{0, 1}, {100, 1}, {100, 14}, {0, 14}};
    const int16_t counts[] = {3}, firsts[] = {0};
    const float positions[] = {5, 15, 25};
    FillParams p{};
    p.rowSpacing = 4;
    p.stitchLength = 10;
    fillSetParams(11, &p, 30, 1, counts, firsts, positions, 0, 0);
    // The three rows below hold 13 points each, 39 in total, which leaves one free place in the
    // target.
    const int capacity = 40;
    PointF* list = static_cast<PointF*>(std::malloc(sizeof(PointF) * capacity));
    int count = 0;
    // Lays rows at y 4, 8 and 12, alternating in direction as a fill does. They run from -7 to
    // 113, past both sides of the 100 wide piece, so its edges fall within held stitches.
    for (int row = 1; row <= 3; ++row)
        for (int k = 0; k <= 12; ++k)
            list[count++] = PointF{row % 2 ? -7.0f + 10 * k : 113.0f - 10 * k, row * 4.0f};
    fillSetOutputRoom(nullptr, 0);
    fillSetMergeTarget(count, list, capacity, 1, 1);
    EXPECT_EQ(fillPieceRows(4, piece, 1, 0, 0, nullptr), -kFillErrMemory);
    EXPECT_LE(fillMergeTargetCount(), capacity);
    // With room it merges; a piece below one row adds nothing and gives the target's count.
    PointF* roomy = static_cast<PointF*>(std::malloc(sizeof(PointF) * 400));
    std::copy(list, list + count, roomy);
    // Setting the output room also clears the last error, which the failed merge above may have
    // left; the end of this test checks that effect.
    fillSetOutputRoom(nullptr, 0);
    fillSetMergeTarget(count, roomy, 400, 1, 1);
    const int32_t merged = fillPieceRows(4, piece, 1, 0, 0, nullptr);
    EXPECT_GT(merged, count);
    // The piece spans y 5 to 6, between the rows at 4 and 8, so no row crosses it.
    const PointF flat[] = {{0, 5}, {100, 5}, {100, 6}, {0, 6}};
    EXPECT_EQ(fillPieceRows(4, flat, 1, 0, 0, nullptr), merged);
    // The merge target is a global pointer to a list owned by this test, so it is detached before
    // the lists are freed.
    fillSetMergeTarget(0, nullptr, 0, 0, 0);
    std::free(list);
    std::free(roomy);

    // Rows laid outside a scan stop at the room the caller gives.
    p.trimMaxPercent = 100;
    p.trimMinPercent = 100;
    fillSetParams(5, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
    // At a spacing of 4 this band has about 50 rows, far more than the 20 points of room can take.
    // The shortage is reported through fillLastError.
    const PointF band[] = {{0, 1}, {100, 1}, {100, 200}, {0, 200}};
    PointF* small = static_cast<PointF*>(std::malloc(sizeof(PointF) * 20));
    fillSetOutputRoom(small, 20);
    const int32_t n = fillPieceRows(4, band, 1, 0, 0, small);
    EXPECT_LE(n, 20);
    EXPECT_EQ(fillLastError(), kFillErrMemory);
    fillSetOutputRoom(nullptr, 0);
    EXPECT_EQ(fillLastError(), 0);
    std::free(small);
}

namespace
{

// Both outputs start at an address that is neither null nor real, which lets a test tell an output
// the call cleared from one it never touched. The destructor must not free that address, so it
// checks for it first.
struct Band {
    PointF* stitches = reinterpret_cast<PointF*>(1);
    PathNode* node = reinterpret_cast<PathNode*>(1);
    int32_t result = 0;
    ~Band()
    {
        if (stitches != reinterpret_cast<PointF*>(1))
            std::free(stitches);
        if (node != reinterpret_cast<PathNode*>(1))
            nodeFree(node);
    }
    std::vector<PointF> nodePoints() const
    {
        std::vector<PointF> v;
        for (int32_t i = 0; node && node->path && i < node->path->count; ++i)
            v.push_back(PointF{node->path->points[i].x, node->path->points[i].y});
        return v;
    }
};

// The outline is passed by value because the engine works on the caller's points in place and may
// reverse them. The ring in the test stays good for the comparisons that follow.
void bleed(Band& b, Ring outline, int32_t a, int32_t c, int16_t side, const Object& o)
{
    b.result = fillGenerateFillFill(static_cast<int32_t>(outline.size()), outline.data(), a, c, side,
                                    &b.stitches, o.object, &b.node);
}

} // namespace

TEST(ObjectFillFill, BandInsideItsOutlineAndLeftOutOfThePlainFill)
{
    const Ring outer = rectangle(0, 0, 400, 300);
    const Ring bandOutline = rectangle(50, 50, 350, 250);
    for (const float angle : {0.0f, 30.0f}) {
        for (const int16_t side : {-1, 0, 1}) {
            const std::string label = "angle " + std::to_string(angle) + " side " + std::to_string(side);
            Object o({outer}, angle);
            o.plainFill();
            Band b;
            bleed(b, bandOutline, 60, 90, side, o);
            ASSERT_GT(b.result, 0) << label;
            ASSERT_NE(b.stitches, nullptr);
            ASSERT_NE(b.node, nullptr);
            for (int32_t i = 0; i < b.result; ++i)
                EXPECT_TRUE(nearRegion({bandOutline}, b.stitches[i], 1.0)) << label << " " << i;
            const std::vector<PointF> band = b.nodePoints();
            ASSERT_GE(band.size(), 3u);
            EXPECT_EQ(b.node->path->type, 1006);
            // The node carries the colour 7 given to the primary part.
            EXPECT_EQ(b.node->path->attribute, 7);
            for (const PointF p : band)
                EXPECT_TRUE(nearRegion({bandOutline}, p, 1.0)) << label;
            // The plain fill now avoids the band: no stitch lies well inside it.
            const std::vector<PointF> plain = o.stitches();
            // Makes sure a fill is still there; with an empty one the count of stitches inside the
            // band would be 0 for the wrong reason.
            ASSERT_GT(plain.size(), 10u) << label;
            int inBand = 0;
            for (const PointF p : plain)
                inBand += insideRing(band, p) && distanceToRing(band, p) > 2.0 ? 1 : 0;
            EXPECT_EQ(inBand, 0) << label;
        }
    }
}

TEST(ObjectFillFill, PercentagesAndDegenerateBands)
{
    const Ring outer = rectangle(0, 0, 400, 300);
    const Ring bandOutline = rectangle(50, 50, 350, 250);
    // The percentages may come in either order and are kept within 50 to 100, so 120 cannot push
    // the band outside its outline. The last three cases leave nothing to fill: a height of 1.5
    // against a row spacing of 4, rows of no length, and an outline with no area.
    struct Case {
        const char* name;
        Ring outline;
        int32_t a, b;
        int16_t side;
        bool fills;
    } cases[] = {
        {"30 and 120 keep within 50 and 100", bandOutline, 30, 120, -1, true},
        {"120 and 30 the other way", bandOutline, 120, 30, 1, true},
        {"90 and 60", bandOutline, 90, 60, 0, true},
        {"a band thinner than one row", rectangle(50, 100, 350, 101.5f), 60, 90, 0, false},
        {"centred rows of no length", bandOutline, 50, 50, 0, false},
        {"two points", Ring{{0, 0}, {10, 10}}, 60, 90, 0, false},
    };
    for (const Case& c : cases) {
        Object o({outer});
        o.plainFill();
        const std::vector<PointF> before = o.stitches();
        Band b;
        bleed(b, c.outline, c.a, c.b, c.side, o);
        // When nothing is filled, the result is 0 or an error, both outputs are cleared and the
        // object keeps its plain stitches.
        if (!c.fills) {
            EXPECT_LT(b.result, 1) << c.name;
            EXPECT_EQ(b.stitches, nullptr) << c.name;
            EXPECT_EQ(b.node, nullptr) << c.name;
            const std::vector<PointF> after = o.stitches();
            ASSERT_EQ(after.size(), before.size()) << c.name;
            continue;
        }
        ASSERT_GT(b.result, 0) << c.name;
        for (int32_t i = 0; i < b.result; ++i)
            EXPECT_TRUE(nearRegion({c.outline}, b.stitches[i], 1.0))
                << c.name << ": " << b.stitches[i].x << ", " << b.stitches[i].y;
        for (const PointF p : b.nodePoints())
            EXPECT_TRUE(nearRegion({c.outline}, p, 1.0)) << c.name << ": " << p.x << ", " << p.y;
    }
}

TEST(ObjectFillFill, MissingInputs)
{
    Object o({rectangle(0, 0, 400, 300)});
    o.plainFill();
    Ring outline = rectangle(50, 50, 350, 250);
    // The first call has to turn both starting addresses into null. It gets no outline points, and
    // the next one gets no object.
    Band b;
    b.result = fillGenerateFillFill(4, nullptr, 60, 90, 0, &b.stitches, o.object, &b.node);
    EXPECT_EQ(b.result, -1001);
    EXPECT_EQ(b.stitches, nullptr);
    EXPECT_EQ(b.node, nullptr);
    EXPECT_EQ(fillGenerateFillFill(4, outline.data(), 60, 90, 0, &b.stitches, nullptr, &b.node), -1001);
    // An object whose outline list gives no contour: -1010, the object unchanged.
    Object bare({});
    bare.setStitches({{0, 0}, {100, 100}});
    EXPECT_EQ(fillGenerateFillFill(4, outline.data(), 60, 90, 0, &b.stitches, bare.object, &b.node), -1010);
    EXPECT_EQ(b.stitches, nullptr);
    EXPECT_EQ(b.node, nullptr);
    EXPECT_EQ(bare.stitches().size(), 2u);
    // The caller's outline is back in design space after every call (perhaps reversed).
    for (const PointF p : outline) {
        EXPECT_TRUE(std::fabs(p.x - 50) < 1e-3 || std::fabs(p.x - 350) < 1e-3) << p.x;
        EXPECT_TRUE(std::fabs(p.y - 50) < 1e-3 || std::fabs(p.y - 250) < 1e-3) << p.y;
    }
}

TEST(ObjectFillFill, StaggerZeroFills)
{
    Object o({rectangle(0, 0, 400, 300)}, 0, 0);
    o.plainFill();
    Band b;
    bleed(b, rectangle(50, 50, 350, 250), 60, 90, 0, o);
    EXPECT_GT(b.result, 0);
}

// Lets allocation n fail for n = 1, 2 and so on until a run finishes without reaching the failing
// one, which means each allocation of the operation has had its turn. The upper limit only keeps
// the loop finite.
TEST(ObjectFillFill, EveryAllocationFailingInTurn)
{
    int failures = 0;
    for (int n = 1; n < 100000; ++n) {
        // A new object is needed in each round, since a run that succeeds replaces the object's
        // plain stitches.
        Object o({rectangle(0, 0, 400, 300)});
        o.plainFill();
        const std::vector<PointF> before = o.stitches();
        Ring outline = rectangle(50, 50, 350, 250);
        Band b;
        allocFailAfter(n);
        b.result = fillGenerateFillFill(4, outline.data(), 60, 90, 0, &b.stitches, o.object, &b.node);
        // The flag is read before the failure is switched off, and it is switched off before the
        // checks, so that they run with allocation working normally.
        const bool hit = allocFailed() != 0;
        allocFailAfter(0);
        if (!hit) {
            EXPECT_GT(b.result, 0);
            break;
        }
        ++failures;
        // Some failures can be survived. The result then counts as a success and must come with
        // both the stitches and the node.
        if (b.result > 0) {
            EXPECT_NE(b.stitches, nullptr) << n;
            EXPECT_NE(b.node, nullptr) << n;
            continue;
        }
        // A failure hands out nothing and leaves the object's stitches as they were.
        EXPECT_EQ(b.stitches, nullptr) << n;
        EXPECT_EQ(b.node, nullptr) << n;
        const std::vector<PointF> after = o.stitches();
        ASSERT_EQ(after.size(), before.size()) << n;
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_TRUE(samePoint(after[i], before[i])) << n << " at " << i;
    }
    // Shows that the forced failures really reached the operation; otherwise the first round would
    // end the loop and the test would prove nothing.
    EXPECT_GT(failures, 5);
}

// One object serves all rounds here, because generating leaves its stitches alone whether it
// succeeds or fails; their number is compared each time.
TEST(ObjectFill, EveryAllocationFailingInTurn)
{
    Object o({rectangle(0, 0, 300, 200)});
    o.plainFill();
    const std::vector<PointF> plain = o.stitches();
    Outlines item({rectangle(40, 30, 260, 170)});
    Pattern p;
    int failures = 0;
    for (int n = 1; n < 100000; ++n) {
        Result r;
        allocFailAfter(n);
        generate(r, o, p, 1, item.list);
        const bool hit = allocFailed() != 0;
        allocFailAfter(0);
        if (!hit) {
            EXPECT_GT(r.count, 0);
            break;
        }
        ++failures;
        // The count and the array must agree: points are handed out exactly when the count is
        // positive, so a caller can rely on either.
        EXPECT_EQ(r.count > 0, r.points != nullptr) << n;
        EXPECT_EQ(o.stitches().size(), plain.size()) << n;
    }
    EXPECT_GT(failures, 5);
}
