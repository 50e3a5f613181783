#include "engine/records/contours.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "imaging/punchcontext.h"
#include "imaging/punchobject.h"
#include "imaging/punchoutline.h"
#include "imaging/punchregion.h"
#include "imaging/punchshape.h"
#include "punch_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{

using punchtest::Design;
using punchtest::Picture;

void freeNodeItem(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

int gHookCalls = 0;
int32_t countColourHook(DesignRecord*, int32_t)
{
    ++gHookCalls;
    return 0;
}

// Opens the context over the design and punches the region of (x, y).
int punchAt(Design& d, int x, int y, EngRect* rect = nullptr)
{
    int32_t w = 0, h = 0, bg = 0;
    uint8_t* bitmap = punchContextGet(&w, &h, nullptr, &bg, nullptr);
    if (!bitmap) {
        uint8_t list[32];
        if (punchContextInit(d.d, list) <= 0)
            return -1;
        bitmap = punchContextGet(&w, &h, nullptr, &bg, nullptr);
    }
    return punchRegion(d.d, 0, 0, bitmap, w, h, bg, nullptr, x, y, rect, countColourHook, nullptr);
}

uint8_t workAt(int x, int y)
{
    int32_t w = 0;
    const uint8_t* bitmap = punchContextGet(&w, nullptr, nullptr, nullptr, nullptr);
    return bitmap[static_cast<size_t>(y) * w + x];
}

// Every stitch point of the object's primary part.
std::vector<PathPoint> needles(EngObject* o)
{
    std::vector<PathPoint> v;
    if (!o || !o->primary || !o->primary->paths)
        return v;
    for (ListNode* n = o->primary->paths->first; n; n = n->next) {
        const Path* p = static_cast<const Path*>(n->item);
        v.insert(v.end(), p->points, p->points + p->count);
    }
    return v;
}

TEST(PunchRegion, DiscBecomesOneAreaInsideItsOutline)
{
    Picture p(40, 40, 0);
    p.disc(20, 20, 12, 1);
    Design d(p);
    EngRect rect{};
    ASSERT_EQ(punchAt(d, 20, 20, &rect), 1);
    ASSERT_EQ(d.objectCount(), 1) << designGetError(d.d) << " outlines " << d.outlineCount();
    EngObject* o = d.object(0);
    EXPECT_EQ(+o->primary->type, 2003);
    const auto pts = needles(o);
    ASSERT_FALSE(pts.empty());
    for (const PathPoint& q : pts)
        EXPECT_LE(std::hypot(q.x - 205.0f, q.y - 205.0f), 140.0f);
    EXPECT_LE(+rect.left, 90);
    EXPECT_GE(+rect.right, 320);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_TRUE(workAt(x, y) == 254 || workAt(x, y) == 0) << x << "," << y;
}

TEST(PunchRegion, RingOfEvenWidthIsABandExitingAcrossTheFirstRung)
{
    Picture p(40, 40, 0);
    p.disc(20, 20, 14, 1, 11);
    Design d(p, 5.0f);
    uint8_t list[32];
    ASSERT_GT(punchContextInit(d.d, list), 0);
    int32_t w = 0, h = 0;
    uint8_t* bitmap = punchContextGet(&w, &h, nullptr, nullptr, nullptr);
    RasterRect box;
    ASSERT_EQ(punchFloodRegion(bitmap, w, h, 20, 6, 255, &box), 1);
    ItemList* outlines =
        punchRegionOutlines(bitmap, w, h, 255, 0, 1, 1, box.left, box.top, box.right, box.bottom);
    ASSERT_EQ(listCountAll(outlines), 2);
    int32_t kind = 0;
    Path* column = nullptr;
    PathPoint entry{}, exit{};
    ASSERT_EQ(punchClassifyRegion(outlines, &kind, &column, &entry, &exit), 1);
    EXPECT_EQ(kind, 2018);
    ASSERT_NE(column, nullptr);
    EXPECT_FLOAT_EQ(+entry.x, +column->points[0].x);
    EXPECT_FLOAT_EQ(+exit.x, +column->points[1].x);
    EXPECT_FLOAT_EQ(+exit.y, +column->points[1].y);
    EXPECT_LE(punchMaxRungLength(column), 40.0f);
    pathFree(column);
    nodeListFree(outlines, freeNodeItem);
    punchContextFree();

    ASSERT_EQ(punchAt(d, 20, 6), 1);
    ASSERT_EQ(d.objectCount(), 1);
    EXPECT_EQ(+d.object(0)->primary->type, 2018);
}

TEST(PunchRegion, ThinLineBecomesARun)
{
    Picture p(40, 10, 0);
    p.rect(5, 5, 34, 5, 2);
    Design d(p, 3.0f);
    ASSERT_EQ(punchAt(d, 10, 5), 1);
    ASSERT_EQ(d.objectCount(), 1);
    EXPECT_EQ(+d.object(0)->primary->type, 2034);
}

TEST(PunchRegion, AreaKeepsItsFifteenLargestHoles)
{
    Picture p(70, 60, 0);
    p.rect(2, 2, 67, 57, 1);
    for (int k = 0; k < 20; ++k) {
        const int size = k < 5 ? 3 : 5; // five small holes, fifteen larger
        const int x = 5 + (k % 5) * 12, y = 5 + (k / 5) * 13;
        p.rect(x, y, x + size - 1, y + size - 1, 0);
    }
    Design d(p);
    ASSERT_EQ(punchAt(d, 2, 2), 1);
    ASSERT_EQ(d.objectCount(), 1);
    EngObject* o = d.object(0);
    EXPECT_EQ(+o->primary->type, 2003);
    EXPECT_EQ(d.outlineCount(), 16);
    ASSERT_EQ(listCountAll(o->outlines), 16);
    // The holes kept are the larger ones.
    double smallest = 1e30;
    int index = 0;
    for (ListNode* n = o->outlines->first; n; n = n->next, ++index)
        if (index > 0)
            smallest = std::fmin(smallest, nodeArea(static_cast<const PathNode*>(n->item)));
    EXPECT_GT(smallest, 30.0 * 30.0);
}

TEST(PunchRegion, RegionsOnTheBordersArePunched)
{
    {
        Picture p(20, 20, 0);
        p.rect(14, 4, 19, 12, 1); // right column
        p.rect(2, 15, 9, 19, 2);  // bottom row
        Design d(p);
        // Whether the objects fit the design area is the engine's test; the regions are punched and
        // their outlines stay inside.
        ASSERT_EQ(punchAt(d, 19, 8), 1);
        ASSERT_EQ(punchAt(d, 5, 19), 1);
        EXPECT_EQ(workAt(19, 12), 254);
        EXPECT_EQ(workAt(9, 19), 254);
        EXPECT_EQ(d.outlineCount(), 2);
        for (ListNode* n = d.d->outlines->first; n; n = n->next) {
            const Path* path = static_cast<const PathNode*>(n->item)->path;
            for (int32_t i = 0; i < path->count; ++i) {
                EXPECT_LE(+path->points[i].x, d.d->width - 1.0f);
                EXPECT_LE(+path->points[i].y, d.d->height - 1.0f);
            }
        }
    }
    {
        Picture p(30, 1, 1);
        p.rect(0, 0, 9, 0, 3);
        Design d(p, 10.0f);
        ASSERT_EQ(punchAt(d, 4, 0), 1);
        EXPECT_EQ(workAt(4, 0), 254);
    }
}

TEST(PunchRegion, RefusedSeedsChangeNothing)
{
    Picture p(10, 10, 0);
    p.rect(2, 2, 6, 6, 1);
    Design d(p);
    uint8_t list[32];
    ASSERT_GT(punchContextInit(d.d, list), 0);
    int32_t w = 0, h = 0;
    uint8_t* bitmap = punchContextGet(&w, &h, nullptr, nullptr, nullptr);
    bitmap[0] = 254;
    bitmap[1] = 40;
    const std::vector<uint8_t> before(bitmap, bitmap + w * h);
    const struct {
        int x, y, background;
    } cases[] = {{8, 8, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 3, 0}, {3, 10, 0}, {3, 3, 32}, {3, 3, -1}};
    for (const auto& k : cases) {
        EXPECT_EQ(
            punchRegion(d.d, 0, 0, bitmap, w, h, k.background, nullptr, k.x, k.y, nullptr, nullptr, nullptr),
            0);
        EXPECT_EQ(std::vector<uint8_t>(bitmap, bitmap + w * h), before);
    }
    EXPECT_EQ(d.objectCount(), 0);
}

TEST(PunchRegion, NewThreadColourTakesThePictureColourOnce)
{
    Picture p(40, 20, 0);
    p.disc(10, 10, 6, 2);
    p.disc(30, 10, 6, 2);
    Design d(p);
    gHookCalls = 0;
    ASSERT_EQ(punchAt(d, 10, 10), 1);
    const int c = punchContextState()->colourMap[2];
    uint8_t rgb[3];
    punchtest::pictureRgb(2, rgb);
    EXPECT_EQ(std::memcmp(d.d->palette + 3 * c, rgb, 3), 0);
    EXPECT_EQ(punchContextState()->used[c], 1);
    d.d->imagePalette[6] = 99; // a second region of the colour copies nothing
    ASSERT_EQ(punchAt(d, 30, 10), 1);
    EXPECT_EQ(std::memcmp(d.d->palette + 3 * c, rgb, 3), 0);
    EXPECT_EQ(gHookCalls, 1);
}

// Contour sizes at the context's minima of 8.0 design units.
TEST(PunchOutline, ContourSizeTest)
{
    punchContextState()->minContourX = 8.0f;
    punchContextState()->minContourY = 8.0f;
    auto box = [](float w, float h) {
        return std::vector<PathPoint>{{0, 0, 0, 0}, {w, 0, 0, 0}, {w, h, 0, 0}, {0, h, 0, 0}, {0, 0, 0, 0}};
    };
    const struct {
        float w, h;
        int expected;
    } cases[] = {{5, 15, 0}, {5, 17, 1}, {3, 17, 0}, {17, 5, 1}, {8, 8, 1}, {7.9f, 8, 0}};
    for (const auto& k : cases) {
        const auto pts = box(k.w, k.h);
        EXPECT_EQ(punchContourLargeEnough(pts.data(), 5, 0, 0, static_cast<int>(std::ceil(k.w)),
                                          static_cast<int>(std::ceil(k.h))),
                  k.expected)
            << k.w << " x " << k.h;
    }
}

TEST(PunchShape, RungsAnglesAndNegligibleHoles)
{
    const PathPoint five[5] = {{0, 0, 0, 0}, {0, 3, 0, 0}, {10, 0, 0, 0}, {10, 5, 0, 0}, {20, 0, 0, 100}};
    Path* p = pathFromPoints(five, 5, 1003, 0);
    EXPECT_FLOAT_EQ(punchMaxRungLength(p), 5.0f); // the fifth point has no partner
    EXPECT_FLOAT_EQ(punchMaxRungLength(nullptr), 0.0f);
    pathFree(p);

    // A tall thin rectangle: its two closest sides are the long ones, running straight down.
    const PathPoint tall[5] = {
        {10, 10, 0, 0}, {14, 10, 0, 0}, {14, 110, 0, 0}, {10, 110, 0, 0}, {10, 10, 0, 0}};
    Path* t = pathFromPoints(tall, 5, 1006, 0);
    const float angle = punchFillAngle(t);
    EXPECT_TRUE(std::fabs(angle - 270.0f) < 0.5f || std::fabs(angle - 90.0f) < 0.5f) << angle;
    EXPECT_GE(angle, 0.0f);
    pathFree(t);

    auto square = [](float x0, float s) {
        const PathPoint q[5] = {
            {x0, x0, 0, 0}, {x0 + s, x0, 0, 0}, {x0 + s, x0 + s, 0, 0}, {x0, x0 + s, 0, 0}, {x0, x0, 0, 0}};
        return nodeNewFromPoints(q, 5, 1006, 0);
    };
    PathNode* big = square(0, 100);
    PathNode* tiny = square(40, 10);
    PathNode* fair = square(30, 40);
    EXPECT_EQ(punchNegligibleContour(big, tiny), tiny);
    EXPECT_EQ(punchNegligibleContour(tiny, big), tiny);
    EXPECT_EQ(punchNegligibleContour(big, fair), nullptr);
    // Two contours, the second negligible: classified as the first alone, the hole freed.
    ItemList* list = nodeListNew(big);
    nodeListAppend(list, tiny);
    int32_t kind = 0;
    Path* column = nullptr;
    PathPoint entry{}, exit{};
    ASSERT_EQ(punchClassifyRegion(list, &kind, &column, &entry, &exit), 1);
    EXPECT_EQ(listCountAll(list), 1);
    EXPECT_EQ(kind, 2003); // 100 units across: wider than any band
    EXPECT_EQ(column, nullptr);
    EXPECT_FLOAT_EQ(+entry.x, 0.0f);
    EXPECT_FLOAT_EQ(+exit.x, 100.0f);
    nodeListFree(list, freeNodeItem);
    nodeFree(fair);

    // Three contours are always an area.
    ItemList* three = nodeListNew(square(0, 30));
    nodeListAppend(three, square(5, 5));
    nodeListAppend(three, square(15, 5));
    ASSERT_EQ(punchClassifyRegion(three, &kind, &column, &entry, &exit), 1);
    EXPECT_EQ(kind, 2003);
    EXPECT_EQ(listCountAll(three), 3);
    nodeListFree(three, freeNodeItem);
    ItemList* empty = nodeListNew(nullptr);
    EXPECT_EQ(punchClassifyRegion(empty, &kind, &column, &entry, &exit), 0);
    listDestroy(empty, nullptr);
}

double gFakeNow = 0.0;
double fakeClock()
{
    gFakeNow += 100.0; // every look at the clock: a hundred seconds later
    return gFakeNow;
}

TEST(PunchShape, ColumnSearchGivesUpAfterItsTime)
{
    punchSetMaxWidth(40.0f);
    // A narrow band 10 units wide: a column path exists.
    const PathPoint band[5] = {{0, 0, 0, 0}, {200, 0, 0, 0}, {200, 10, 0, 0}, {0, 10, 0, 0}, {0, 0, 0, 0}};
    Path* p = pathFromPoints(band, 5, 1006, 0);
    PathNode* found = punchFindColumnPath(p);
    ASSERT_NE(found, nullptr);
    EXPECT_LE(punchMaxRungLength(found->path), 40.0f);
    nodeFree(found);
    punchSetClock(fakeClock);
    EXPECT_EQ(punchFindColumnPath(p), nullptr);
    punchSetClock(nullptr);
    pathFree(p);
}

TEST(PunchShape, SortByAreaKeepsEveryNodeOnce)
{
    ItemList* list = nodeListNew(nullptr);
    const float sizes[] = {10, 40, 20, 40, 5};
    std::vector<PathNode*> made;
    for (float s : sizes) {
        const PathPoint q[4] = {{0, 0, 0, 0}, {s, 0, 0, 0}, {s, s, 0, 0}, {0, s, 0, 0}};
        made.push_back(nodeNewFromPoints(q, 4, 1006, 0));
        nodeListAppend(list, made.back());
    }
    ASSERT_EQ(punchSortContoursByArea(list), 1);
    std::vector<PathNode*> order;
    for (ListNode* n = list->first; n; n = n->next)
        order.push_back(static_cast<PathNode*>(n->item));
    EXPECT_EQ(order, (std::vector<PathNode*>{made[1], made[3], made[2], made[0], made[4]}));
    nodeListFree(list, freeNodeItem);
}

} // namespace

namespace
{

int gParamCalls = 0;
int32_t noResample(StitchParams* params, DesignRecord*)
{
    ++gParamCalls;
    params->splitLongStitches = 0;
    return 1;
}

// Runs the region of (x, y) with the two switches and the parameter hook.
int punchWith(Design& d, int x, int y, int shapePipeline, int angleFlag, ObjectParamHook hook)
{
    uint8_t list[32];
    if (!punchContextGet(nullptr, nullptr, nullptr, nullptr, nullptr) && punchContextInit(d.d, list) <= 0)
        return -1;
    int32_t w = 0, h = 0, bg = 0;
    uint8_t* bitmap = punchContextGet(&w, &h, nullptr, &bg, nullptr);
    return punchRegion(d.d, shapePipeline, angleFlag, bitmap, w, h, bg, nullptr, x, y, nullptr, nullptr,
                       hook);
}

TEST(PunchRegion, SwitchesAndParameterHook)
{
    {
        // An area gets the angle of its outline: a tall block splits into its long sides.
        Picture p(30, 50, 0);
        p.rect(10, 5, 17, 44, 1);
        Design d(p);
        ASSERT_EQ(punchWith(d, 12, 10, 0, 1, nullptr), 1);
        ASSERT_EQ(d.objectCount(), 1);
        const float angle = d.object(0)->primary->params.angle;
        EXPECT_TRUE(angle == 90.0f || angle == 270.0f) << angle;
    }
    {
        // The hook sees the band's parameters before they are validated; the slot is empty after.
        Picture p(40, 40, 0);
        p.disc(20, 20, 14, 1, 11);
        Design d(p, 5.0f);
        gParamCalls = 0;
        ASSERT_EQ(punchWith(d, 20, 6, 1, 0, noResample), 1);
        ASSERT_EQ(d.objectCount(), 1);
        EXPECT_EQ(+d.object(0)->primary->type, 2018);
        EXPECT_EQ(+d.object(0)->primary->params.splitLongStitches, 0);
        EXPECT_EQ(gParamCalls, 1);
        StitchParams probe{};
        EXPECT_EQ(punchForwardParams(&probe, d.d), 1);
        EXPECT_EQ(gParamCalls, 1);
    }
    {
        // In the shape-pipeline mode an area is converted part by part; its own outlines are not
        // added to the design.
        Picture p(40, 40, 0);
        p.disc(20, 20, 12, 1);
        Design d(p);
        ASSERT_EQ(punchWith(d, 20, 20, 1, 0, nullptr), 1);
        EXPECT_GE(d.objectCount(), 1);
        for (int i = 0; i < d.objectCount(); ++i)
            EXPECT_NE(+d.object(i)->primary->type, 2003);
        EXPECT_EQ(punchContextState()->used[punchContextState()->colourMap[1]], 1);
    }
}

} // namespace
