/*
 * Turns design trees into flat byte images and back, and checks that the fields survive, that
 * damaged or shortened images give null, and that the debug dump prints the tree level by level.
 * Round trips go through imageOf, which writes, and readBack, which parses; malformed input is
 * made by patching bytes at fixed offsets. The dump tests collect trace text in one shared list,
 * which their fixture empties before each test.
 */
#include "artwork/artimage.h"

#include "artfixture.h"
#include "engine/areas/tests/failing_alloc.h"
#include "engine/records/trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The buffer has exactly the size that artDesignImageSize reports, and the writer moves the
// pointer past what it wrote. The second check therefore fails if the size calculation and the
// writer disagree by even one byte.
std::vector<uint8_t> imageOf(const ArtDesign* design)
{
    std::vector<uint8_t> image(static_cast<size_t>(artDesignImageSize(design)));
    uint8_t* at = image.data();
    EXPECT_EQ(artDesignWriteImage(&at, design), 0);
    EXPECT_EQ(at, image.data() + image.size());
    return image;
}

// Offers only the first length bytes to the reader, so a caller can shorten the image without
// copying it. left receives the unread byte count even when the result is null. The caller frees
// the design.
ArtDesign* readBack(const std::vector<uint8_t>& image, size_t length, int64_t* left = nullptr)
{
    const uint8_t* at = image.data();
    int64_t remaining = static_cast<int64_t>(length);
    ArtDesign* design = artDesignReadImage(&at, &remaining);
    if (left)
        *left = remaining;
    return design;
}

// A design holding one stroke of every type, with fields set everywhere.
ArtDesign* everyType()
{
    ArtContour* contour = artContourNew();
    for (uint8_t type = 1; type <= 9; ++type) {
        ArtStroke* s =
            makeStroke(type, {{1.5f * type, 2}, {3, 4.25f * type}, {5, 6}, {-7, 8}, {9, -type * 1.0f}});
        s->matrix = Matrix3F{1, 0.5f, type * 1.0f, 0, 2, -3, 0, 0, 1};
        s->mark = type % 2;
        s->colour = type;
        s->red = 10;
        s->green = 20;
        s->blue = static_cast<uint8_t>(30 + type);
        s->penWidth = -2;
        s->penHeight = 3;
        s->deviceValid = 1;
        s->points->reserved[0] = 0xAB;
        artContourAppend(contour, s);
    }
    contour->flags = ART_CONTOUR_GLYPH;
    contour->colour = 77;
    ArtObject* object = makeObject({contour, makeContour({makeSquare(0, 0, 2)})});
    object->flags = 1;
    object->leftBearing = -12;
    object->glyphWidth = 345;
    object->rightBearing = 6;
    object->code = 0xA4A1;
    object->colour = 3;
    ArtGroup* group = makeGroup({object, makeObject({})});
    group->colour = 200;
    ArtDesign* design = makeDesign({group, makeGroup({})});
    // The strokes get display points here, so the later check that the copy has none is made
    // against a source that does have them. Window, device and scales are assigned afterwards,
    // where these calls cannot change them.
    artDesignFlatten(design);
    artDesignUpdateBox(design);
    design->window = RectF{-1, -2, 3, 4};
    design->device = EngRect{5, 6, 7, 8};
    design->xScale = 1.25f;
    design->yScale = -0.5f;
    design->colourCount = 12;
    for (int i = 0; i < 768; ++i)
        design->palette[i] = static_cast<uint8_t>(i * 7);
    design->mappingFlags = 4;
    design->aspect = 1.0 / 3;
    return design;
}

void expectSameBox(const RectF& a, const RectF& b)
{
    EXPECT_EQ(memcmp(&a, &b, sizeof(RectF)), 0);
}

// The order of the arguments matters: a is the stroke that was written, b the one that was read.
// Only b must have null display and device pointers, as the image holds neither array.
void expectSameStroke(const ArtStroke* a, const ArtStroke* b)
{
    EXPECT_EQ(a->type, b->type);
    EXPECT_EQ(memcmp(&a->matrix, &b->matrix, sizeof(Matrix3F)), 0);
    EXPECT_EQ(a->mark, b->mark);
    EXPECT_EQ(a->displayKind, b->displayKind);
    expectSameBox(a->box, b->box);
    EXPECT_EQ(a->deviceValid, b->deviceValid);
    EXPECT_EQ(a->colour, b->colour);
    EXPECT_EQ(a->red, b->red);
    EXPECT_EQ(a->green, b->green);
    EXPECT_EQ(a->blue, b->blue);
    EXPECT_EQ(a->penWidth, b->penWidth);
    EXPECT_EQ(a->penHeight, b->penHeight);
    EXPECT_EQ(controlPointsOf(a), controlPointsOf(b));
    EXPECT_EQ(memcmp(a->points->reserved, b->points->reserved, 2), 0);
    EXPECT_EQ(memcmp(&a->points->box, &b->points->box, sizeof(ArtPointsBox)), 0);
    EXPECT_EQ(b->display, nullptr) << "display points are not part of the image";
    EXPECT_EQ(b->device, nullptr);
}

TEST(ArtImage, EveryStrokeTypeSurvivesTheImage)
{
    ArtDesign* design = everyType();
    const std::vector<uint8_t> image = imageOf(design);
    int64_t left = -1;
    ArtDesign* copy = readBack(image, image.size(), &left);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(copy->count, 2);
    expectSameBox(copy->box, design->box);
    expectSameBox(copy->window, design->window);
    EXPECT_EQ(memcmp(&copy->device, &design->device, sizeof(EngRect)), 0);
    EXPECT_EQ(copy->xScale, design->xScale);
    EXPECT_EQ(copy->yScale, design->yScale);
    EXPECT_EQ(copy->flattenSteps, 16);
    EXPECT_EQ(copy->colourCount, 12);
    EXPECT_EQ(memcmp(copy->palette, design->palette, 768), 0);
    EXPECT_EQ(copy->mappingFlags, 4u);
    EXPECT_EQ(copy->aspect, design->aspect);

    const ArtGroup* g = copy->first;
    EXPECT_EQ(g->parent, copy);
    EXPECT_EQ(g->colour, 200);
    EXPECT_EQ(g->count, 2);
    expectSameBox(g->box, design->first->box);
    const ArtObject* o = g->first;
    EXPECT_EQ(o->flags, 1);
    EXPECT_EQ(o->leftBearing, -12);
    EXPECT_EQ(o->glyphWidth, 345);
    EXPECT_EQ(o->rightBearing, 6);
    EXPECT_EQ(o->code, 0xA4A1);
    EXPECT_EQ(o->colour, 3);
    EXPECT_EQ(o->count, 2);
    const ArtContour* c = o->first;
    EXPECT_EQ(c->flags, ART_CONTOUR_GLYPH);
    EXPECT_EQ(c->colour, 77);
    expectSameBox(c->box, design->first->first->first->box);
    const std::vector<ArtStroke*> read = strokesOf(c);
    const std::vector<ArtStroke*> written = strokesOf(design->first->first->first);
    ASSERT_EQ(read.size(), 9u);
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i]->parent, c);
        expectSameStroke(written[i], read[i]);
    }
    // Also catches differences in parts not compared above, such as the second contour and the
    // empty group.
    EXPECT_EQ(imageOf(copy), image) << "writing the copy gives the same bytes";
    artDesignFree(copy);
    artDesignFree(design);
}

TEST(ArtImage, SizesFollowTheRecordLayout)
{
    ArtDesign* empty = makeDesign({});
    EXPECT_EQ(artDesignImageSize(empty), 1194);
    const std::vector<uint8_t> image = imageOf(empty);
    ArtDesign* copy = readBack(image, image.size());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 0);
    artDesignFree(copy);

    ArtDesign* one = makeDesign(
        {makeGroup({makeObject({makeContour({makeStroke(ART_POLYLINE, {{0, 0}, {1, 1}, {2, 0}})})})})});
    // 1194 for the design + 96 for the group + 100 for the object + 70 for the contour + 110 for
    // the stroke + 26 for the head of the point array + 3 points of 8 bytes = 1620.
    EXPECT_EQ(artDesignImageSize(one), 1620);
    EXPECT_EQ(artContourImageSize(one->first->first->first), 70 + 110 + 26 + 24);
    artDesignFree(one);
    artDesignFree(empty);
}

TEST(ArtImage, DesignsWithoutTheFileMagicOrVersionAreRefused)
{
    ArtDesign* plain = artDesignNew();
    std::vector<uint8_t> image = imageOf(plain);
    EXPECT_EQ(readBack(image, image.size()), nullptr) << "magic 0";
    ArtDesign* design = makeDesign({});
    image = imageOf(design);
    // The version starts at byte 4, low byte first: 263 is 0x0107, so the two bytes become 7 and
    // 1. Nothing else changes, which leaves the version as the sole reason to refuse.
    image[4] = 263 & 0xFF;
    image[5] = 263 >> 8;
    EXPECT_EQ(readBack(image, image.size()), nullptr) << "version 263";
    artDesignFree(plain);
    artDesignFree(design);
}

TEST(ArtImage, EveryShortenedImageGivesNull)
{
    ArtDesign* design = everyType();
    const std::vector<uint8_t> image = imageOf(design);
    // Steps of 97 pass quickly over the large design record. The step is chosen from the old
    // length, so 1261 is followed by 1358, inside the first object; from there on each length up
    // to one byte short of the whole is tried.
    for (size_t length = 0; length < image.size(); length += (length < 1300 ? 97 : 1)) {
        EXPECT_EQ(readBack(image, length), nullptr) << length;
    }
    artDesignFree(design);
}

// Offsets of the fields patched below, in an image of one group, object, contour and stroke.
constexpr size_t kStrokeAt = 1194 + 96 + 100 + 70;
constexpr size_t kPointsAt = kStrokeAt + 110;

std::vector<uint8_t> oneStrokeImage()
{
    ArtDesign* design = makeDesign(
        {makeGroup({makeObject({makeContour({makeStroke(ART_POLYLINE, {{0, 0}, {1, 1}, {2, 0}})})})})});
    std::vector<uint8_t> image = imageOf(design);
    artDesignFree(design);
    return image;
}

// Uses memcpy because the offset need not be aligned; the contour count patched below, for one,
// lies at 1298. All four bytes must lie inside the image.
void putI32(std::vector<uint8_t>& image, size_t at, int32_t v)
{
    memcpy(&image[at], &v, 4);
}

TEST(ArtImage, MalformedCountsAndTypesAreRefused)
{
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
        // Set for the stroke type, which is one byte wide: a four-byte write would also change the
        // fields after it.
        bool byte;
    };
    // The image ends after 3 points, or 24 bytes, so a count of 4 asks for 32 and is one point too
    // many. At 8 bytes each, 0x7FFFFFFF points come to about 17 GB, a product that does not fit in
    // 32 bits. The other counts claim children for which no bytes are left.
    const Case cases[] = {
        {"point count below 0", kPointsAt + 18, -1, false},
        {"point count past the image", kPointsAt + 18, 4, false},
        {"point count of gigabytes", kPointsAt + 18, 0x7FFFFFFF, false},
        {"stroke type 0", kStrokeAt + 5, 0, true},
        {"stroke type 10", kStrokeAt + 5, 10, true},
        {"group count beyond the image", 40, 2, false},
        {"contour count of an object beyond the image", 1194 + 96 + 8, 0x40000000, false},
        {"stroke count of a contour beyond the image", 1194 + 96 + 100 + 6, 7, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = oneStrokeImage();
        if (c.byte)
            image[c.at] = static_cast<uint8_t>(c.value);
        else
            putI32(image, c.at, c.value);
        EXPECT_EQ(readBack(image, image.size()), nullptr) << c.what;
    }
    std::vector<uint8_t> image = oneStrokeImage();
    putI32(image, kPointsAt + 18, 0);
    int64_t left = 0;
    ArtDesign* design = readBack(image, image.size(), &left);
    ASSERT_NE(design, nullptr) << "a stroke with an empty point array";
    EXPECT_EQ(left, 24) << "the points no longer counted stay unread";
    artDesignFree(design);
    putI32(image, 40, -5);
    design = readBack(image, image.size());
    ASSERT_NE(design, nullptr) << "a negative group count reads no group";
    EXPECT_EQ(design->count, 0);
    artDesignFree(design);
}

TEST(ArtImage, WriterRefusesStrokesOfUnknownTypeOrWithoutPoints)
{
    ArtStroke* odd = makeStroke(ART_POLYLINE, {{0, 0}});
    ArtDesign* design = makeDesign({makeGroup({makeObject({makeContour({odd})})})});
    std::vector<uint8_t> image(static_cast<size_t>(artDesignImageSize(design)));
    odd->type = 12;
    // For an unknown type the size still counts the stroke's 110 bytes, but not its point array of
    // 26 + 8.
    EXPECT_EQ(artDesignImageSize(design), 1194 + 96 + 100 + 70 + 110);
    uint8_t* at = image.data();
    EXPECT_EQ(artDesignWriteImage(&at, design), 3);
    odd->type = ART_POLYLINE;
    artPointsFree(odd->points, ART_POINTS_FLOAT);
    // Cleared after the free, or artDesignFree would later meet a pointer to released points.
    odd->points = nullptr;
    at = image.data();
    EXPECT_EQ(artDesignWriteImage(&at, design), 3);
    at = image.data();
    // The same stroke gives 2 from the contour writer and 3 from the design writer: the code
    // depends on the level called.
    EXPECT_EQ(artContourWriteImage(&at, design->first->first->first), 2);
    artDesignFree(design);
}

TEST(ArtImage, MemoryFailuresWhileReadingFreeEverything)
{
    ArtDesign* design = everyType();
    const std::vector<uint8_t> image = imageOf(design);
    // Each round lets a later allocation fail, until the read needs fewer than n and none fails.
    // The source design and its image are made before the loop, so their own allocations are not
    // hit.
    for (int32_t n = 1;; ++n) {
        allocFailAfter(n);
        ArtDesign* copy = readBack(image, image.size());
        const bool failed = allocFailed();
        allocFailAfter(0);
        if (!failed) {
            EXPECT_NE(copy, nullptr);
            artDesignFree(copy);
            break;
        }
        EXPECT_EQ(copy, nullptr) << n;
    }
    artDesignFree(design);
}

// ---- Dump ----

std::vector<std::string> dumped;

void collect(const char* text)
{
    dumped.push_back(text);
}

// Connects the trace output to the shared list for the time of one test. The sink takes no context
// argument, hence the global list; it is removed afterwards so that traces of other tests do not
// land here.
class ArtDump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dumped.clear();
        traceSetDebugSink(collect);
    }
    void TearDown() override { traceSetDebugSink(nullptr); }
};

// The lines written (each without the trailing "\n\r").
std::vector<std::string> lines()
{
    // Texts made only of line ends are dropped. Trailing spaces stay, and the point line tests
    // compare them.
    std::vector<std::string> out;
    for (std::string s : dumped) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        if (!s.empty())
            out.push_back(s);
    }
    return out;
}

TEST_F(ArtDump, ListsTheTreeLevelByLevel)
{
    ArtStroke* s = makeStroke(ART_PINNED_BSPLINE, {{0, 0}, {1, 1}});
    s->mark = 1;
    ArtDesign* design = makeDesign({makeGroup({makeObject({artContourNew(), makeContour({s})})})});
    artDesignFlatten(design);
    artDesignUpdateBox(design);
    artDumpDesign(design, 0);
    const std::vector<std::string> out = lines();
    // Design, group, object, one contour and the stroke. The empty contour has no line of its own,
    // but it still counts in the object's size of 2 and takes index 0000.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].rfind("design:", 0), 0u);
    EXPECT_NE(out[0].find(" size:1 bbox=0.00,0.00,1.00,1.00"), std::string::npos) << out[0];
    EXPECT_EQ(out[1].rfind(" group(0000):", 0), 0u) << out[1];
    EXPECT_EQ(out[2].rfind("  object(0000):", 0), 0u) << out[2];
    EXPECT_NE(out[2].find(" size:2 "), std::string::npos);
    EXPECT_EQ(out[3].rfind("   contour(0001):", 0), 0u) << "the empty contour prints nothing";
    EXPECT_EQ(out[4].rfind("    stroke(00000):", 0), 0u) << out[4];
    EXPECT_NE(out[4].find(" id:9 size:2 mark:1 bbox=0.00,0.00,1.00,1.00"), std::string::npos) << out[4];
    artDesignFree(design);
}

TEST_F(ArtDump, PointLinesBreakAfterEightyCharacters)
{
    ArtStroke* s = makeStroke(ART_POLYLINE, {});
    std::vector<PointF> points(10, PointF{10, 20});
    artPointsResize(s->points, ART_POINTS_FLOAT, 10);
    memcpy(s->points->points, points.data(), 80);
    ArtDesign* design = makeDesign({makeGroup({makeObject({makeContour({s})})})});
    artDumpDesign(design, ART_DUMP_POINTS);
    const std::vector<std::string> out = lines();
    ASSERT_EQ(out.size(), 7u);
    std::string six;
    // Each text has 14 characters, so five come to 70 and the sixth reaches 84, which ends the
    // line. The next line is labelled 00006, after its first point, and takes the remaining four.
    for (int i = 0; i < 6; ++i)
        six += "(10.00,20.00) ";
    EXPECT_EQ(out[5], "     00000: " + six);
    EXPECT_EQ(out[6], "     00006: " + six.substr(0, 4 * 14));
    artDesignFree(design);
}

TEST_F(ArtDump, LongPointTextsNeverOverflowTheLine)
{
    // About 90 characters for each huge point: it stands alone, or starts a new line when the
    // line so far would overflow.
    ArtStroke* s = makeStroke(ART_POLYLINE, {{-3.4e38f, 3.4e38f}, {1, 1}, {1, 1}, {-3.4e38f, -3.4e38f}});
    ArtDesign* design = makeDesign({makeGroup({makeObject({makeContour({s})})})});
    artDumpDesign(design, ART_DUMP_POINTS);
    const std::vector<std::string> out = lines();
    // Five lines for the tree and three for the points. The first point is 89 characters long and
    // fills a line. The two short ones share 24 characters; with the 7 of their label and the 90
    // of the last point that would make 121, so the last point starts a new line.
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[5].rfind("     00000: (-3399999", 0), 0u) << out[5];
    EXPECT_EQ(out[6], "     00001: (1.00,1.00) (1.00,1.00) ");
    EXPECT_EQ(out[7].rfind("     00003: (-3399999", 0), 0u) << out[7];
    for (const std::string& line : out)
        EXPECT_LT(line.size(), 5u + 120u);
    artDesignFree(design);
}

} // namespace
