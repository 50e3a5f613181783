/*
 * Checks how regions of a palette picture are turned into design objects and how those objects are
 * then put in order. Most tests draw a small picture, build a Design on it and open the punch
 * context, which must come before any punching because the punch calls work on the context's
 * bitmap. Results are read from two places: the number of objects in the design, and the pixel
 * values left in the working bitmap, where punched pixels hold 254. A scripted progress display
 * records the calls it gets and can cancel a run part way.
 */
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "imaging/autopunch.h"
#include "imaging/punchcontext.h"
#include "punch_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using punchtest::Design;
using punchtest::Picture;

// Three rectangles of colours 1, 2 and 3 and a second rectangle of colour 1, on background 0.
Picture blocks()
{
    // The corners are inclusive: columns 3 to 14 and rows 3 to 14 give 12 * 12 pixels, and the
    // second rectangle of colour 1 has 14 * 12. The pixel counts expected further down rest on
    // these sizes.
    Picture p(50, 40, 0);
    p.rect(3, 3, 14, 14, 1);
    p.rect(20, 3, 31, 14, 2);
    p.rect(36, 20, 46, 36, 3);
    p.rect(5, 24, 18, 35, 1);
    return p;
}

void openContext(Design& d)
{
    uint8_t list[32];
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // and fails in its own checks.
    ASSERT_GT(punchContextInit(d.d, list), 0);
}

int countWork(uint8_t value)
{
    // The working bitmap is read as w * h bytes in one piece, with no padding between rows.
    // Outputs that are not wanted are passed as null.
    int32_t w = 0, h = 0;
    const uint8_t* b = punchContextGet(&w, &h, nullptr, nullptr, nullptr);
    int n = 0;
    for (int i = 0; i < w * h; ++i)
        n += b[i] == value;
    return n;
}

// A progress display driven by a script: records what it is told and cancels at a chosen step.
struct Script {
    int cancelAt = -1;
    int steps = 0;
    int opened = 0, closed = 0;
    int range = 0;
    std::vector<std::string> texts;
};
int32_t scriptOpen(void* u, const char*, int32_t range)
{
    static_cast<Script*>(u)->opened++;
    static_cast<Script*>(u)->range = range;
    return 1;
}
void scriptText(void* u, const char* text)
{
    static_cast<Script*>(u)->texts.push_back(text);
}
int32_t scriptStep(void* u, int32_t)
{
    Script* s = static_cast<Script*>(u);
    // The step number is compared before it is raised, so the first call is step 0 and cancelAt =
    // 25 cancels on the 26th call. The default of -1 matches no step.
    return s->steps++ == s->cancelAt ? 1 : 0;
}
void scriptClose(void* u)
{
    static_cast<Script*>(u)->closed++;
}
PunchProgress progressOf(Script& s)
{
    return PunchProgress{&s, scriptOpen, scriptText, scriptStep, scriptClose, "Punching", "Colour %d"};
}

TEST(AutoPunchAll, EveryRegionOnceInEachOrder)
{
    for (int order = 0; order < 5; ++order) {
        Picture p = blocks();
        Design d(p);
        openContext(d);
        Script s;
        const PunchProgress progress = progressOf(s);
        // 0 is the background and 300 is no palette index. Both are passed over without making the
        // call fail, but they still count in the progress range: five entries of 40 rows give 200,
        // or 250 when the order goes by the 50 columns.
        const int32_t colours[] = {1, 0, 300, 2, 3};
        ASSERT_EQ(imageAutoPunchAll(d.d, order, order == 4, -1, 5, colours, nullptr, 0, 0, &progress), 0)
            << order;
        EXPECT_EQ(d.objectCount(), 4) << order;
        // Punched and background pixels together fill the picture, so no pixel of colours 1 to 3
        // was left behind.
        EXPECT_EQ(countWork(254) + countWork(0), 50 * 40) << order;
        // The background entry and the one out of range show no text.
        EXPECT_EQ(s.texts, (std::vector<std::string>{"Colour 2", "Colour 3", "Colour 4"}));
        EXPECT_EQ(s.opened, 1);
        EXPECT_EQ(s.closed, 1);
        EXPECT_EQ(s.range, 5 * (order == 1 || order == 3 ? 50 : 40));
    }
}

TEST(AutoPunchAll, CountZeroListsAndOverrides)
{
    const int32_t first[] = {2};
    const int32_t background[] = {0};
    // With count 0 the list is still needed: its first entry decides whether anything is punched,
    // though a colour there does not limit the run to that colour. An override of 40 is no error
    // either; it returns 0 and makes no object.
    struct Case {
        const char* name;
        int count;
        const int32_t* list;
        int override;
        int result;
        int objects;
    } cases[] = {
        {"count 0: every colour", 0, first, -1, 0, 4},
        {"count 0 on the background entry", 0, background, -1, 0, 0},
        {"null list", 0, nullptr, -1, -1, 0},
        {"override 254 ignored", 0, first, 254, 0, 4},
        {"override 40: nothing punched", 0, first, 40, 0, 0},
    };
    for (const Case& k : cases) {
        Picture p = blocks();
        Design d(p);
        openContext(d);
        EXPECT_EQ(imageAutoPunchAll(d.d, 0, 0, k.override, k.count, k.list, nullptr, 0, 0, nullptr), k.result)
            << k.name;
        EXPECT_EQ(d.objectCount(), k.objects) << k.name;
    }
}

TEST(AutoPunchAll, CancelGivesAFreshWorkingBitmap)
{
    Picture p = blocks();
    Design d(p);
    openContext(d);
    Script s;
    s.cancelAt = 25; // half way down the first colour
    const PunchProgress progress = progressOf(s);
    const int32_t colours[] = {1, 2, 3};
    EXPECT_EQ(imageAutoPunchAll(d.d, 0, 0, -1, 3, colours, nullptr, 0, 0, &progress), -1);
    EXPECT_GE(d.objectCount(), 1); // what was made stays for the caller to discard
    // Objects already made are kept, but the bitmap is not left half punched: no 254 remains and
    // colour 1 has its full 144 + 168 = 312 pixels again.
    EXPECT_EQ(countWork(254), 0);
    EXPECT_EQ(countWork(1), 12 * 12 + 14 * 12);
    EXPECT_EQ(s.closed, 1);
}

TEST(AutoPunchOneColor, ColourUnderThePixel)
{
    Picture p = blocks();
    Design d(p);
    openContext(d);
    int32_t w = 0;
    // The last pixel of the working bitmap, column 49 of row 39, gets a value above the accepted
    // 31 so that the second refusal below can be tested.
    punchContextGet(&w, nullptr, nullptr, nullptr, nullptr)[39 * w + 49] = 40;
    // Refused pixels: outside, value above 31, background.
    EXPECT_EQ(imageAutoPunchOneColor(d.d, 50, 0, 0, 0, -1, nullptr, 0, 0, nullptr), -1);
    EXPECT_EQ(imageAutoPunchOneColor(d.d, 49, 39, 0, 0, -1, nullptr, 0, 0, nullptr), -1);
    EXPECT_EQ(imageAutoPunchOneColor(d.d, 0, 0, 0, 0, -1, nullptr, 0, 0, nullptr), -1);
    // One region of colour 1 first, then the colour: only the other region is left.
    EXPECT_EQ(imageAutoPunchRegion(d.d, 4, 4, -1, nullptr, 0, 0), 0);
    EXPECT_EQ(d.objectCount(), 1);
    EXPECT_EQ(imageAutoPunchOneColor(d.d, 4, 4, 0, 0, -1, nullptr, 0, 0, nullptr), -1); // done pixel
    EXPECT_EQ(imageAutoPunchOneColor(d.d, 6, 30, 2, 0, -1, nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(d.objectCount(), 2);
    EXPECT_EQ(countWork(1), 0);
    EXPECT_EQ(countWork(2), 12 * 12);
    EXPECT_EQ(imageAutoPunchRegion(d.d, 4, 4, -1, nullptr, 0, 0), -1);
}

TEST(AutoPunchOneColor, RemapFromTheStoredPicture)
{
    Picture p = blocks();
    Design d(p);
    openContext(d);
    uint8_t identity[256];
    for (int i = 0; i < 256; ++i)
        identity[i] = static_cast<uint8_t>(i);
    // A table that maps each value to itself counts as no remap, just like a null table.
    EXPECT_EQ(imageRemapIsActive(identity), 0);
    EXPECT_EQ(imageRemapIsActive(nullptr), 0);
    uint8_t table[256];
    std::memcpy(table, identity, 256);
    table[3] = 2;   // colour 3 joins colour 2
    table[1] = 254; // would make colour 1 look punched: left as it is
    EXPECT_EQ(imageRemapIsActive(table), 1);
    EXPECT_EQ(imageAutoPunchOneColor(d.d, 21, 4, 0, 0, -1, table, 0, 0, nullptr), 0);
    // The pixel has colour 2, and colour 3 was merged into it, so both rectangles are punched as
    // one colour but stay two objects. Colour 1 keeps all its pixels because its entry of 254 is
    // not applied.
    EXPECT_EQ(d.objectCount(), 2);
    EXPECT_EQ(countWork(3), 0);
    EXPECT_EQ(countWork(1), 12 * 12 + 14 * 12);
}

// Objects of a kind with outline nodes of the given box, for the sewing order.
EngObject* makeObject(int kind, int outlines, EngRect box, bool closed = true)
{
    EngObject* o = objNew();
    o->primary = partNew();
    o->primary->type = kind;
    o->primary->rect = box;
    o->outlines = nodeListNew(nullptr);
    for (int i = 0; i < outlines; ++i) {
        // Three corners are enough for the outline to span the whole box. The node kind, 1006 or
        // 1005, is what tells a closed outline from an open one.
        const PathPoint q[3] = {{static_cast<float>(box.left), static_cast<float>(box.top), 0, 0},
                                {static_cast<float>(box.right), static_cast<float>(box.top), 0, 0},
                                {static_cast<float>(box.right), static_cast<float>(box.bottom), 0, 0}};
        nodeListAppend(o->outlines, nodeNewFromPoints(q, 3, closed ? 1006 : 1005, 0));
    }
    return o;
}

void freeObject(void* o)
{
    EngObject* object = static_cast<EngObject*>(o);
    // The nodes are freed here because the list is destroyed without an item callback. The pointer
    // is then cleared so that objFree does not meet a list that is gone.
    for (ListNode* n = object->outlines ? object->outlines->first : nullptr; n; n = n->next)
        nodeFree(static_cast<PathNode*>(n->item));
    listDestroy(object->outlines, nullptr);
    object->outlines = nullptr;
    objFree(object);
}

TEST(AutoPunchReorder, EnclosingObjectsMoveBehind)
{
    const EngRect big{0, 0, 100, 100}, small{10, 10, 20, 20}, other{30, 30, 40, 40};
    struct Case {
        const char* name;
        std::vector<EngObject*> objects;
        std::vector<int> order; // indexes of the original objects afterwards
        int moved;
    };
    // A later place in the list means further behind. In the case with two fills of one box the
    // order is fully reversed, which takes more than one move, yet the expected result is 1: it
    // tells that something moved, not how much.
    std::vector<Case> cases;
    cases.push_back({"fill behind the two it encloses",
                     {makeObject(2018, 2, big), makeObject(2003, 1, small), makeObject(2003, 1, other)},
                     {1, 2, 0},
                     1});
    cases.push_back({"closed line of the same box stays after the fill",
                     {makeObject(2018, 2, big), makeObject(2040, 1, big)},
                     {0, 1},
                     0});
    cases.push_back({"two fills of one box end",
                     {makeObject(2018, 2, big), makeObject(2018, 2, big), makeObject(2003, 1, small)},
                     {2, 1, 0},
                     1});
    cases.push_back({"one outline fill does not qualify",
                     {makeObject(2018, 1, big), makeObject(2003, 1, small)},
                     {0, 1},
                     0});
    cases.push_back({"open line does not qualify",
                     {makeObject(2040, 1, big, false), makeObject(2003, 1, small)},
                     {0, 1},
                     0});
    for (Case& k : cases) {
        ItemList* list = listNew(nullptr);
        for (EngObject* o : k.objects)
            listAppend(list, o);
        EngRect rect{};
        EXPECT_EQ(imageAutoPunchReorder(list, 0, &rect), k.moved) << k.name;
        std::vector<int> order;
        // Pointers are turned back into their original indexes before the list is destroyed, since
        // that also frees the objects.
        for (ListNode* n = list->first; n; n = n->next)
            for (size_t i = 0; i < k.objects.size(); ++i)
                if (n->item == k.objects[i])
                    order.push_back(static_cast<int>(i));
        EXPECT_EQ(order, k.order) << k.name;
        if (k.moved) {
            EXPECT_EQ(rect.right, 100) << k.name;
        }
        listDestroy(list, freeObject);
    }
}

TEST(AutoPunchAll, RingEndsBehindTheDiscItEncloses)
{
    Picture p(40, 40, 0);
    p.disc(20, 20, 14, 1, 11);
    p.disc(20, 20, 6, 2);
    Design d(p, 5.0f);
    openContext(d);
    const int32_t colours[] = {1, 2};
    ASSERT_EQ(imageAutoPunchAll(d.d, 0, 0, -1, 2, colours, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(d.objectCount(), 2);
    // The ring's colour is first in the list, yet the disc's object has to come first in the
    // design. The unary plus makes a plain value of the field, because EXPECT_EQ binds its
    // arguments by reference.
    EXPECT_EQ(+d.object(0)->primary->colour, punchContextState()->colourMap[2]);
    EXPECT_EQ(+d.object(1)->primary->type, 2018);
}

TEST(AutoPunchAll, Refusals)
{
    Picture p = blocks();
    Design d(p);
    const int32_t colours[] = {1};
    EXPECT_EQ(imageAutoPunchAll(d.d, 0, 0, -1, 1, colours, nullptr, 0, 0, nullptr), -1); // no context
    openContext(d);
    EXPECT_EQ(imageAutoPunchAll(nullptr, 0, 0, -1, 1, colours, nullptr, 0, 0, nullptr), -1);
    // Each condition is broken alone and restored before the next, so a refusal has one cause. The
    // object count at the end shows that none of the refused calls left an object.
    d.d->imageWidth = 49; // the working copy no longer matches the picture
    EXPECT_EQ(imageAutoPunchAll(d.d, 0, 0, -1, 1, colours, nullptr, 0, 0, nullptr), -1);
    EXPECT_EQ(imageAutoPunchRegion(d.d, 4, 4, -1, nullptr, 0, 0), -1);
    d.d->imageWidth = 50;
    d.d->guard[0] = 'x';
    EXPECT_EQ(imageAutoPunchAll(d.d, 0, 0, -1, 1, colours, nullptr, 0, 0, nullptr), -1);
    d.d->guard[0] = DESIGN_GUARD_TEXT[0];
    EXPECT_EQ(d.objectCount(), 0);

    StitchParams params{};
    params.splitLongStitches = 1;
    EXPECT_EQ(imageAutoPunchOnThread(d.d, 3), 0);
    EXPECT_EQ(imageAutoPunchOnParams(&params, d.d), 1);
}

} // namespace
