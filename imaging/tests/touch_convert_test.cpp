#include "engine/prepare/touchconvert.h"

#include "engine/prepare/shapepipe.h"
#include "engine/prepare/tests/dispatch_fixture.h"
#include "engine/prepare/tests/shape_fixture.h"
#include "engine/prepare/touchends.h"
#include "engine/records/params.h"
#include "engine/records/region.h"

#include "imaging/punchobject.h"

using areatest::rectangle;
using areatest::Ring;
using preptest::Nodes;
using preptest::reversed;
using preptest::scaled;

namespace
{

constexpr uint32_t kStart = 1u << 30;

const Ring kAch{{0, 0},    {0.2f, 0}, {0.2f, 0.4f}, {0.6f, 0.4f}, {0.6f, 0}, {0.8f, 0},
                {0.8f, 1}, {0.6f, 1}, {0.6f, 0.6f}, {0.2f, 0.6f}, {0.2f, 1}, {0, 1}};

struct Touch {
    TouchObject* object = touchObjectNew();
    Touch() { object->parts = listNew(nullptr); }
    ~Touch() { touchObjectFree(object); }
    Touch(const Touch&) = delete;
    Touch& operator=(const Touch&) = delete;
    TouchPart* part(int i) const { return static_cast<TouchPart*>(listNth(object->parts, nullptr, i)); }
    int parts() const { return listCount(object->parts, nullptr); }
};

TEST(TouchGroups, AFailedPartDoesNotSwallowTheLaterOnes)
{
    // The first part's node has no points: it cannot become a part, and the nodes after it start
    // parts of their own.
    Nodes nodes;
    PathNode* empty = nodeNewEmptyPath(1, 1006, 7);
    ASSERT_NE(empty, nullptr);
    empty->path->count = 0;
    empty->reserved[1] = kStart | 256;
    listAppend(nodes.list, empty);
    nodes.add(rectangle(100, 100, 300, 140), kStart | 257);
    nodes.add(rectangle(100, 200, 300, 240), kStart | 258);
    nodes.add(rectangle(100, 300, 300, 340), kStart | 259);
    Touch touch;
    EngRect bounds = rectEmpty();
    ASSERT_EQ(touchObjectAddGroups(touch.object, nodes.list, 7, &bounds), 1);
    EXPECT_EQ(touch.parts(), 3);
    EXPECT_EQ(bounds.top, 100);
    EXPECT_EQ(bounds.bottom, 340);
    for (const PathNode* node : nodes.nodes())
        EXPECT_EQ(node->reserved[1], 0u);
}

TEST(TouchGroups, NodesOfOneGroupShareAPart)
{
    // Two rails of one group (the second without bit 30) make one part of two outlines.
    Nodes nodes;
    nodes.add(Ring{{100, 100}, {300, 100}}, kStart | 300, 1005);
    nodes.add(Ring{{100, 140}, {300, 140}}, 300, 1005);
    nodes.add(rectangle(100, 200, 300, 240), kStart | 301);
    Touch touch;
    ASSERT_EQ(touchObjectAddGroups(touch.object, nodes.list, 7, nullptr), 1);
    ASSERT_EQ(touch.parts(), 2);
    EXPECT_EQ(listCount(touch.part(0)->outlines, nullptr), 2);
    EXPECT_EQ(listCount(touch.part(1)->outlines, nullptr), 1);
}

TEST(TouchGroups, TheAutomaticGuidesAreFoundAfterTheSlotsAreExchanged)
{
    // An H as the closed-shape pipeline leaves it: parts cut apart, their column ends marked.
    Nodes nodes({scaled(kAch, 300.0f, 200.0f, 200.0f)});
    preptest::Owned processed(shapeProcessGroups(nodes.list, 1, 0, 0));
    Touch touch;
    ASSERT_EQ(touchObjectAddGroups(touch.object, processed.list, 7, nullptr), 1);
    ASSERT_GE(touch.parts(), 2);
    std::vector<std::vector<PathPoint>> before;
    for (int i = 0; i < touch.parts(); ++i) {
        TouchPart* part = touch.part(i);
        DualPathNode* guide = static_cast<DualPathNode*>(listFirst(part->markers, dualNodeIsGuide));
        ASSERT_NE(guide, nullptr) << i;
        // The guide made with the part is the one handed out: no second guide is made.
        const Path* made = guide->path;
        EXPECT_EQ(touchPartGuide(part), made) << i;
        EXPECT_EQ(listCount(part->markers, dualNodeIsGuide), 1) << i;
        const Path* outline = static_cast<const DualPathNode*>(listFirst(part->outlines, nullptr))->path;
        before.push_back(preptest::pointsOf(outline));
    }
    // With the guides in place the cut edges between the parts move outward.
    EXPECT_EQ(touchObjectExtendCuts(touch.object, 1.5f), 1);
    int moved = 0;
    for (int i = 0; i < touch.parts(); ++i) {
        const Path* outline =
            static_cast<const DualPathNode*>(listFirst(touch.part(i)->outlines, nullptr))->path;
        const std::vector<PathPoint> after = preptest::pointsOf(outline);
        if (after.size() != before[i].size() ||
            !std::equal(after.begin(), after.end(), before[i].begin(),
                        [](const PathPoint& a, const PathPoint& b) { return a.x == b.x && a.y == b.y; }))
            ++moved;
    }
    EXPECT_GE(moved, 1);
}

TEST(TouchEnds, TheWidestOutlineIsChosenInTheSlotAsked)
{
    // Slot 0 and slot 1 hold different rectangles: flag 1 compares slot 0, flag 0 slot 1.
    ItemList* list = listNew(nullptr);
    const Ring wide0 = rectangle(0, 0, 300, 10), narrow0 = rectangle(0, 0, 50, 10);
    const Ring wide1 = rectangle(0, 0, 400, 10), narrow1 = rectangle(0, 0, 20, 10);
    // A node holding ring0 in slot 0 and ring1 in slot 1.
    auto twoSlots = [](const Ring& ring0, const Ring& ring1) {
        DualPathNode* node = dualNodeFromPointsF(ring0.data(), 4, 1006, 7, 0);
        DualPathNode* other = dualNodeFromPointsF(ring1.data(), 4, 1006, 7, 1);
        Path* path = other->path2;
        const EngRect rect = other->rect2;
        other->path2 = nullptr;
        node->path2 = path;
        node->rect2 = rect;
        dualNodeFree(other);
        return node;
    };
    DualPathNode* a = twoSlots(wide0, narrow1);
    DualPathNode* b = twoSlots(narrow0, wide1);
    listAppend(list, a);
    listAppend(list, b);
    EXPECT_EQ(dualListWidest(list, 1), a);
    EXPECT_EQ(dualListWidest(list, 0), b);
    EXPECT_EQ(dualListWidest(nullptr, 1), nullptr);
    // A part of kind 0 starts on its widest outline (slot 0).
    TouchPart* part = touchPartNew();
    part->outlines = list;
    PathPoint start{};
    ASSERT_EQ(touchPartStartPoint(part, &start), 1);
    const Path* widest = a->path;
    EXPECT_EQ(start.x, widest->points[0].x);
    EXPECT_EQ(start.y, widest->points[0].y);
    // With a taller node that is not wider, the taller one wins.
    const Ring tall = rectangle(0, 0, 300, 90);
    listAppend(list, dualNodeFromPointsF(tall.data(), 4, 1006, 7, 0));
    EXPECT_EQ(dualListWidest(list, 1), listLast(list, nullptr));
    touchPartFree(part);
}

// A design set up as automatic punching leaves it: connecting runs at a stitch length of 3.0.
struct Converted {
    DesignRecord* design = designCreate();
    int result = 0;
    explicit Converted(const std::vector<Ring>& rings, float runLength = 3.0f,
                       const PathPoint* entry = nullptr, const PathPoint* exit = nullptr)
    {
        designParamsForType(design, 2040)->extraValue4 = runLength;
        Nodes nodes(rings);
        result = touchConvertRegion(design, nodes.list, entry, exit, 5, nullptr,
                                    TouchMaker{punchMakeObject, nullptr});
    }
    ~Converted() { designFree(design); }
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;
    std::vector<EngObject*> objects(int kind) const
    {
        std::vector<EngObject*> out;
        for (void* item : itemListItems(design->objects)) {
            EngObject* o = static_cast<EngObject*>(item);
            if (o->primary && o->primary->type == kind)
                out.push_back(o);
        }
        return out;
    }
};

float stitchLength(const EngObject* object)
{
    float total = 0;
    for (const Path* p : dispatchtest::stitchPaths(object->primary))
        for (int i = 1; i < p->count; ++i)
            total += std::hypot(p->points[i].x - p->points[i - 1].x, p->points[i].y - p->points[i - 1].y);
    return total;
}

TEST(TouchConvert, RegionsBecomeStitchedFillObjectsJoinedByRuns)
{
    const Ring twoHoles = rectangle(0, 0, 1, 0.5f);
    const std::vector<std::pair<std::string, std::vector<Ring>>> shapes = {
        {"O", {areatest::circle(0.5f, 0.5f, 0.5f, 32), reversed(areatest::circle(0.5f, 0.5f, 0.3f, 20))}},
        {"L", {{{0, 0}, {0.6f, 0}, {0.6f, 0.2f}, {0.2f, 0.2f}, {0.2f, 1}, {0, 1}}}},
        {"H",
         {{{0, 0},
           {0.2f, 0},
           {0.2f, 0.4f},
           {0.6f, 0.4f},
           {0.6f, 0},
           {0.8f, 0},
           {0.8f, 1},
           {0.6f, 1},
           {0.6f, 0.6f},
           {0.2f, 0.6f},
           {0.2f, 1},
           {0, 1}}}},
        {"two holes",
         {twoHoles, reversed(rectangle(0.1f, 0.15f, 0.4f, 0.35f)),
          reversed(rectangle(0.6f, 0.15f, 0.9f, 0.35f))}},
    };
    for (const auto& [name, rings] : shapes) {
        SCOPED_TRACE(name);
        std::vector<Ring> placed;
        for (const Ring& r : rings)
            placed.push_back(scaled(r, 300.0f, 200.0f, 200.0f));
        Converted c(placed);
        ASSERT_EQ(c.result, 1);
        const std::vector<EngObject*> fills = c.objects(2018);
        EXPECT_GE(fills.size(), 1u);
        for (const std::vector<EngObject*>& list : {fills, c.objects(2040)})
            for (EngObject* o : list) {
                EXPECT_GT(objStitchCount(o), 0);
                EngRect r;
                ASSERT_TRUE(objBounds(o, &r));
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= c.design->width &&
                            r.bottom <= c.design->height);
            }
        for (EngObject* run : c.objects(2040))
            EXPECT_GE(stitchLength(run), 3.0f);
        EXPECT_EQ(static_cast<int>(c.objects(2018).size() + c.objects(2040).size()),
                  listCount(c.design->objects, nullptr));
    }
}

TEST(TouchConvert, RunsThatDoNotValidateLeaveTheFillObjects)
{
    // A connecting stitch length of 0 does not validate: no run object, the parts still stitched.
    Converted c({scaled(rectangle(0, 0, 1, 0.3f), 300.0f, 200.0f, 200.0f)}, 0.0f);
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.objects(2018).size(), 1u);
    EXPECT_TRUE(c.objects(2040).empty());
}

TEST(TouchConvert, PartsThatMeetGetNoRunBetweenThem)
{
    // The H's bar and legs share their cut edges: each part starts where the one before ended, so no
    // run joins them (and the run freed for one part is never read again for the next).
    Converted c({scaled(kAch, 300.0f, 200.0f, 200.0f)});
    ASSERT_EQ(c.result, 1);
    EXPECT_GE(c.objects(2018).size(), 2u);
    EXPECT_TRUE(c.objects(2040).empty());
}

TEST(TouchConvert, AGivenEntryAndExitAreTheEndsOfTheStitching)
{
    const PathPoint entry{205, 495, 0, 0};
    const PathPoint exit{435, 205, 0, 0};
    Converted c({scaled(kAch, 300.0f, 200.0f, 200.0f)}, 3.0f, &entry, &exit);
    ASSERT_EQ(c.result, 1);
    for (EngObject* run : c.objects(2040))
        EXPECT_GE(stitchLength(run), 3.0f);
    EngObject* last = static_cast<EngObject*>(listLast(c.design->objects, nullptr));
    PathPoint first{}, end{};
    ASSERT_TRUE(objEndPoints(last, &first, &end));
    EXPECT_NEAR(end.x, exit.x, 1.0f);
    EXPECT_NEAR(end.y, exit.y, 1.0f);
    // The entry lies off the first part's own entry: a run leads there.
    EXPECT_GE(c.objects(2040).size(), 1u);
}

TEST(TouchConvert, RunElementsNeedALengthOfThree)
{
    DesignRecord* design = designCreate();
    designParamsForType(design, 2040)->extraValue4 = 2.5f;
    const float ownLength = designParamsForType(design, 2040)->stitchLength;
    const PointF shortRun[2] = {{300, 300}, {302, 301}};
    EXPECT_EQ(touchRunElement(design, shortRun, 2, 5), nullptr);
    const PointF run[3] = {{300, 300}, {320, 300}, {320, 330}};
    EngObject* object = touchRunElement(design, run, 3, 5);
    ASSERT_NE(object, nullptr);
    EXPECT_GT(objStitchCount(object), 2);
    const Path* stored = design->guidePath;
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(designParamsForType(design, 2040)->stitchLength, ownLength);
    EXPECT_EQ(listCount(design->objects, nullptr), 1);
    designFree(design);
}

} // namespace
