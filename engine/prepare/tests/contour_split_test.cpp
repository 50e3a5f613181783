#include "engine/prepare/contourdrivers.h"

#include "engine/prepare/tests/dispatch_fixture.h"
#include "engine/records/itemlist.h"

#include <functional>

using namespace dispatchtest;
using areatest::rectangle;

namespace
{

const uint8_t kCyan[3] = {0, 255, 255};
const uint8_t kMagenta[3] = {255, 0, 255};
const uint8_t kYellow[3] = {255, 255, 0};
const uint8_t kBlack[3] = {0, 0, 0};
const uint8_t kWhite[3] = {255, 255, 255};
const uint8_t* const kLayerRgb[5] = {kCyan, kMagenta, kYellow, kBlack, kWhite};

std::vector<int32_t> reported;
void reportColour(DesignRecord*, int32_t slot)
{
    reported.push_back(slot);
}

void setRgb(DesignRecord* d, int slot, const uint8_t rgb[3])
{
    std::memcpy(&d->palette[3 * slot], rgb, 3);
}

bool hasRgb(const DesignRecord* d, int slot, const uint8_t rgb[3])
{
    return std::memcmp(&d->palette[3 * slot], rgb, 3) == 0;
}

// An object of the design's list whose stitch paths use the given colours.
void addStitchedObject(DesignRecord* d, const std::vector<int16_t>& colours)
{
    EngObject* o = objNew();
    o->primary = partNew();
    o->primary->type = 2040;
    const Ring run{{10, 10}, {20, 10}};
    for (int16_t c : colours)
        ASSERT_TRUE(partAddPath(&o->primary, run.data(), 2, 1004, c));
    listAppend(d->objects, o);
}

// A kind-2039 object in a split mode over the grey ramp, with entry and exit markers.
struct SplitScene : Scene {
    explicit SplitScene(int mode, int variant = 0) : Scene(2039)
    {
        picturePalette();
        params().mode = mode;
        params().extraOption1 = variant;
        install(nullptr, nullptr, nullptr);
    }
    std::vector<EngObject*> extras() const
    {
        std::vector<EngObject*> out;
        for (void* item : itemListItems(object->extraObjects))
            out.push_back(static_cast<EngObject*>(item));
        return out;
    }
};

int generate(SplitScene& s, ContourColourFn colourFn = nullptr)
{
    progress = ProgressCount{};
    return engineGenerateContourSplit(s.design, s.object, colourFn, countBegin, countAdvance, countEnd,
                                      nullptr);
}

// Every stitch path of the object's primary part has the part's colour.
void expectColour(const EngObject* o, int16_t colour, const std::string& what)
{
    EXPECT_EQ(+o->primary->colour, colour) << what;
    for (const Path* p : stitchPaths(o->primary))
        EXPECT_EQ(+p->attribute, colour) << what;
}

TEST(ContourSplit, TheObjectAndThreeCopiesTakeTheFourInkLayers)
{
    // The default palette holds all five layer colours: yellow 1, white 4, black 5, cyan 6,
    // magenta 8. The teeth (mode 4) and the figures (mode 5) both give four layers; the object's
    // own layer is black with the variant set and white without.
    struct Case {
        int mode;
        int variant;
        int16_t own;
    };
    for (const Case& c : {Case{4, 0, 4}, Case{4, 1, 5}, Case{5, 0, 4}, Case{5, 3, 5}}) {
        const std::string what = "mode " + std::to_string(c.mode) + ", variant " + std::to_string(c.variant);
        SplitScene s(c.mode, c.variant);
        reported.clear();
        ASSERT_EQ(generate(s, reportColour), 1) << what << ": error " << designGetError(s.design);
        EXPECT_TRUE(reported.empty()) << what;
        EXPECT_EQ(progress.begins, progress.ends) << what;
        EXPECT_GT(progress.begins, 0) << what;
        expectStitched(s, what);
        expectColour(s.object, c.own, what);
        const std::vector<EngObject*> extras = s.extras();
        ASSERT_EQ(extras.size(), 3u) << what;
        const int16_t inks[3] = {6, 8, 1};
        for (size_t i = 0; i < 3; ++i) {
            expectStitched(s.design, extras[i], what + ", copy " + std::to_string(i));
            EXPECT_EQ(+extras[i]->primary->type, 2039) << what;
            expectColour(extras[i], inks[i], what);
            EXPECT_EQ(+extras[i]->extraObjects, nullptr) << what;
        }
    }
}

TEST(ContourSplit, AGenerationReplacesTheLayersOfTheLastOne)
{
    SplitScene s(5);
    ASSERT_EQ(generate(s), 1);
    const int first = stitchCount(s.object->primary);
    ASSERT_EQ(s.extras().size(), 3u);
    ASSERT_EQ(generate(s), 1);
    EXPECT_EQ(stitchCount(s.object->primary), first);
    EXPECT_EQ(s.extras().size(), 3u);
    // A failed generation keeps neither the object's stitches nor the old layers.
    s.design->image = nullptr;
    EXPECT_EQ(generate(s), 0);
    EXPECT_EQ(stitchCount(s.object->primary), 0);
    EXPECT_EQ(+s.object->extraObjects, nullptr);
}

TEST(ContourSplit, MissingLayerColoursTakeFreeSlots)
{
    // Slots 0-5 are in use (0 by an outline, the others by stitches, one of them in an underlay);
    // cyan and magenta are not in the palette. Cyan takes slot 6, the first free one; magenta must
    // not take slot 6 again, though nothing stitches in it yet: it takes 7. The other three are
    // found where they are, in use or not.
    DesignRecord* d = designCreate();
    const Ring square = rectangle(300, 300, 700, 600);
    PathNode* outline = nodeNewFromPointsF(square.data(), static_cast<int>(square.size()), 1006, 0);
    designAddItems(d, outline, nullptr);
    addStitchedObject(d, {1, 2, 3});
    EngObject* withUnderlay = static_cast<EngObject*>(listNth(d->objects, nullptr, 0));
    withUnderlay->secondary = partNew();
    const Ring run{{10, 10}, {20, 10}};
    ASSERT_TRUE(partAddPath(&withUnderlay->secondary, run.data(), 2, 1004, 4));
    addStitchedObject(d, {5});
    const uint8_t grey[3] = {128, 128, 128};
    setRgb(d, 6, grey);
    setRgb(d, 8, grey);
    std::strcpy(d->threads[6].name, "Grey 6");
    reported.clear();
    int16_t colours[5];
    ASSERT_EQ(contourSplitObjects(d, reportColour, colours), 1);
    const int16_t expected[5] = {6, 7, 1, 5, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(colours[i], expected[i]) << i;
        EXPECT_TRUE(hasRgb(d, colours[i], kLayerRgb[i])) << i;
    }
    EXPECT_EQ(reported, (std::vector<int32_t>{6, 7}));
    EXPECT_EQ(d->threads[6].name[0], '\0');    // a claimed slot's thread entry is cleared
    EXPECT_STREQ(d->threads[5].name, "Name5"); // a found one keeps its own
    EXPECT_TRUE(hasRgb(d, 8, grey));           // slot 8 was not needed
    EXPECT_EQ(contourSplitObjects(nullptr, reportColour, colours), kContourNoColour);

    // With only the six colours in use in the design there is no slot for cyan.
    d->colourCount = 6;
    setRgb(d, 6, grey);
    reported.clear();
    EXPECT_EQ(contourSplitObjects(d, reportColour, colours), kContourNoColour);
    EXPECT_TRUE(reported.empty());
    designFree(d);
}

struct FailCase {
    std::string name;
    std::function<void(SplitScene&)> set;
    int error; // -1: nothing changed, the error untouched
};

TEST(ContourSplit, FailuresLeaveNoStitchesAndStoreTheirError)
{
    const std::vector<FailCase> cases = {
        {"mode 0 is not split", [](SplitScene& s) { s.params().mode = 0; }, -1},
        {"kind 2038", [](SplitScene& s) { s.object->primary->type = 2038; }, -1},
        {"kind 2001", [](SplitScene& s) { s.object->primary->type = 2001; }, -1},
        {"no background picture", [](SplitScene& s) { s.design->image = nullptr; }, 254},
        {"outline mode without a selected outline", [](SplitScene& s) { s.params().extraOption2 = 1; }, 279},
        {"outline mode with an open outline",
         [](SplitScene& s) {
             s.params().extraOption2 = 1;
             s.outline(Ring{{100, 100}, {400, 300}, {500, 100}}, false);
         },
         279},
        {"no free colour slot",
         [](SplitScene& s) {
             s.design->colourCount = 4;
             setRgb(s.design, 6, kMagenta); // cyan is missing and slots 0-3 are in use
             addStitchedObject(s.design, {0, 1, 2, 3});
         },
         270},
        {"a cancel", [](SplitScene&) { progress.cancelAfter = 1; }, 254},
        {"teeth without a row direction", [](SplitScene& s) { s.params().extraOption1 = 7; }, 254},
        {"figures without a row direction",
         [](SplitScene& s) {
             s.params().mode = 5;
             s.params().extraOption1 = -1;
         },
         254},
    };
    for (const FailCase& c : cases) {
        SplitScene s(4);
        // Old stitches and an old layer, to see what the failure leaves.
        const Ring old{{400, 400}, {410, 400}};
        ASSERT_TRUE(partAddPath(&s.object->primary, old.data(), 2, 1004, 3));
        s.object->extraObjects = objListNew(objNew());
        designSetError(s.design, 0);
        c.set(s);
        const int cancelAfter = progress.cancelAfter;
        progress = ProgressCount{};
        progress.cancelAfter = cancelAfter;
        EXPECT_EQ(engineGenerateContourSplit(s.design, s.object, nullptr, countBegin, countAdvance, countEnd,
                                             nullptr),
                  0)
            << c.name;
        EXPECT_EQ(progress.begins, progress.ends) << c.name;
        if (c.error < 0) {
            EXPECT_EQ(designGetError(s.design), 0) << c.name;
            EXPECT_EQ(stitchCount(s.object->primary), 2) << c.name;
            EXPECT_NE(+s.object->extraObjects, nullptr) << c.name;
        } else {
            EXPECT_EQ(designGetError(s.design), c.error) << c.name;
            EXPECT_EQ(stitchCount(s.object->primary), 0) << c.name;
            EXPECT_EQ(+s.object->extraObjects, nullptr) << c.name;
        }
        progress.cancelAfter = 0;
    }
}

TEST(ContourSplit, AnObjectBeyondTheDesignAreaIsRefusedBeforeGenerating)
{
    SplitScene s(4);
    s.design->punchEntry = pt(1600, 300);
    s.install(nullptr, nullptr, nullptr);
    EXPECT_EQ(generate(s), 0);
    EXPECT_EQ(designGetError(s.design), 27);
    EXPECT_EQ(progress.begins, 0);
    EXPECT_EQ(+s.object->extraObjects, nullptr);
}

} // namespace
