/*
 * Builds small Windows metafiles in memory, imports them and checks the strokes, colour indexes,
 * palette and mapping of the resulting design. Wmf appends records in drawing order and finish()
 * closes the file; import() hands the bytes to the importer, and Imported owns the design that
 * comes out. Pens and brushes share one table of slots, and select and delete records name an
 * object by its slot, so the order in which a test creates objects decides what its later records
 * mean.
 */
#include "artwork/artmetafile.h"

#include "artfixture.h"
#include "artwork/artmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// A packed field read by value, never bound to a reference.
template <class T> T v(T value)
{
    return value;
}

// Windows metafile bytes built record by record; finish() writes the standard header's size.
struct Wmf {
    std::vector<uint8_t> bytes;

    Wmf()
    {
        // type 1, header size 9 words, version 0x300, size (set later), objects, max record, 0
        words({1, 9, 0x300, 0, 0, 16, 0, 0, 0});
    }
    void word(uint16_t w)
    {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    void words(std::initializer_list<uint16_t> ws)
    {
        for (uint16_t w : ws)
            word(w);
    }
    // The size counts 16-bit words, low word first, and includes the record's own three words for
    // size and function. A select record with its one parameter therefore has size 4.
    void record(uint16_t function, std::initializer_list<uint16_t> params)
    {
        const uint32_t size = 3 + static_cast<uint32_t>(params.size());
        words({static_cast<uint16_t>(size), static_cast<uint16_t>(size >> 16), function});
        words(params);
    }
    // Colours are 0x00BBGGRR, so 0x0000FF is red. They are split into a low and a high word, after
    // style and width for a pen but directly after the style for a brush.
    void pen(uint32_t colour) { record(0x02FA, {0, 1, 0, uint16_t(colour), uint16_t(colour >> 16)}); }
    void brush(uint32_t colour) { record(0x02FC, {0, uint16_t(colour), uint16_t(colour >> 16), 0}); }
    void select(uint16_t slot) { record(0x012D, {slot}); }
    void remove(uint16_t slot) { record(0x01F0, {slot}); }
    // Writes the point count and then the x and y of each point. It repeats the head that record()
    // writes because that method takes an initializer list, which cannot be filled at run time.
    void poly(uint16_t function, std::initializer_list<PointI> points)
    {
        std::vector<uint16_t> p{static_cast<uint16_t>(points.size())};
        for (PointI q : points) {
            p.push_back(static_cast<uint16_t>(q.x));
            p.push_back(static_cast<uint16_t>(q.y));
        }
        const uint32_t size = 3 + static_cast<uint32_t>(p.size());
        words({static_cast<uint16_t>(size), static_cast<uint16_t>(size >> 16), function});
        for (uint16_t w : p)
            word(w);
    }
    void polygon(std::initializer_list<PointI> points) { poly(0x0324, points); }
    void polyline(std::initializer_list<PointI> points) { poly(0x0325, points); }
    // Call it once per object, after the last record, since it appends the end record. The size in
    // bytes 6 to 9 is in words and includes the header.
    std::vector<uint8_t> finish()
    {
        record(0, {}); // end of file
        const uint32_t size = static_cast<uint32_t>(bytes.size() / 2);
        bytes[6] = static_cast<uint8_t>(size);
        bytes[7] = static_cast<uint8_t>(size >> 8);
        bytes[8] = static_cast<uint8_t>(size >> 16);
        bytes[9] = static_cast<uint8_t>(size >> 24);
        return bytes;
    }
};

// Frees the design when the test leaves the scope, also after a failed ASSERT. Copies would free
// it twice.
struct Imported {
    int32_t result = -1;
    ArtDesign* design = nullptr;
    ~Imported() { artDesignFree(design); }
};

// keep 1 leaves the drawing upright as stored, while 0 mirrors it top to bottom.
void import(Imported& out, const std::vector<uint8_t>& bytes, int32_t keep = 1)
{
    out.result = artImportMetafileBits(bytes.data(), bytes.size(), &out.design, keep);
}

// Collects the strokes of the whole design, next to the fixture's strokesOf for one contour. The
// cast is needed because the walk takes a design that is not const; the callback changes nothing.
// It captures nothing either, so the vector reaches it through the user pointer.
std::vector<ArtStroke*> strokesOf(const ArtDesign* design)
{
    std::vector<ArtStroke*> out;
    artDesignForEachStroke(
        const_cast<ArtDesign*>(design),
        [](ArtStroke* s, void* user) {
            static_cast<std::vector<ArtStroke*>*>(user)->push_back(s);
            return 0;
        },
        &out);
    return out;
}

std::vector<uint8_t> colourIndexes(const ArtDesign* design)
{
    std::vector<uint8_t> out;
    for (const ArtStroke* s : strokesOf(design))
        out.push_back(s->colour);
    return out;
}

std::vector<uint8_t> paletteOf(const ArtDesign* design)
{
    return std::vector<uint8_t>(design->palette, design->palette + 3 * design->colourCount);
}

TEST(ArtMetafile, BrushColoursPolygonsAndPenColoursPolylinesInCreationOrder)
{
    Wmf w;
    w.brush(0x0000FF); // red
    w.pen(0x00FF00);   // green
    w.select(0);
    w.select(1);
    w.polygon({{0, 0}, {10, 0}, {10, 10}});
    w.polyline({{0, 20}, {20, 20}});
    Imported m;
    import(m, w.finish());
    ASSERT_EQ(m.result, ART_METAFILE_OK);
    // The polygon takes index 0 from the brush and the polyline index 1 from the pen, because the
    // brush was created first.
    EXPECT_EQ(colourIndexes(m.design), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(paletteOf(m.design), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0}));
}

TEST(ArtMetafile, AColourUsedByPenAndBrushIsGatheredOnce)
{
    Wmf w;
    w.pen(0x123456);
    w.brush(0x123456);
    Imported m;
    import(m, w.finish());
    ASSERT_EQ(m.result, ART_METAFILE_OK);
    // Nothing is drawn here, so the colours must be gathered when the objects are created, not
    // when they are used.
    EXPECT_EQ(v(m.design->colourCount), 1);
}

// Deleting an older object frees its slot, which the next object takes: selecting that slot then
// gives the new object, not whatever was created after the deleted one.
TEST(ArtMetafile, DeleteFreesTheNamedSlotAndTheNextObjectTakesIt)
{
    Wmf w;
    w.pen(0x000000);   // slot 0, colour 0
    w.brush(0x0000FF); // slot 1, colour 1
    w.select(0);
    w.select(1);
    w.polygon({{0, 0}, {10, 0}, {10, 10}});
    w.remove(0);
    w.brush(0xFF0000); // blue takes slot 0, colour 2
    w.select(0);
    w.polygon({{20, 0}, {30, 0}, {30, 10}});
    Imported m;
    import(m, w.finish());
    ASSERT_EQ(m.result, ART_METAFILE_OK);
    // Only the slot is used again, not the palette entry: black keeps index 0 although its pen is
    // gone, and blue is added as index 2.
    EXPECT_EQ(colourIndexes(m.design), (std::vector<uint8_t>{1, 2}));
}

TEST(ArtMetafile, PlaceableAndPlainFormsGiveTheSameDesign)
{
    Wmf w;
    w.brush(0x0000FF);
    w.select(0);
    w.polygon({{5, 5}, {50, 5}, {50, 40}});
    const std::vector<uint8_t> plain = w.finish();
    std::vector<uint8_t> placeable{0xD7, 0xCD, 0xC6, 0x9A};
    // The placeable form puts 22 bytes in front of the standard header, starting with this
    // four-byte key. The other 18 stay zero here, and the design must still be the same.
    placeable.resize(22, 0);
    placeable.insert(placeable.end(), plain.begin(), plain.end());
    Imported a, b;
    import(a, plain, 0);
    import(b, placeable, 0);
    ASSERT_EQ(a.result, ART_METAFILE_OK);
    ASSERT_EQ(b.result, ART_METAFILE_OK);
    const std::vector<ArtStroke*> sa = strokesOf(a.design), sb = strokesOf(b.design);
    ASSERT_EQ(sa.size(), 1u);
    ASSERT_EQ(sb.size(), 1u);
    const std::vector<PointF> pa = controlPointsOf(sa[0]), pb = controlPointsOf(sb[0]);
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); i++) {
        EXPECT_EQ(pa[i].x, pb[i].x);
        EXPECT_EQ(pa[i].y, pb[i].y);
    }
    EXPECT_EQ(paletteOf(a.design), paletteOf(b.design));
}

TEST(ArtMetafile, OrientationMoveAndMapping)
{
    struct Case {
        int32_t keep;
        std::vector<PointF> points;
    };
    // The points span (10,20) to (30,40), and the drawing is moved so that this box starts at the
    // origin: (10,20) becomes (0,0). With keep 0 the y values are mirrored as well, so 20 becomes
    // 40 - 20 = 20 and 40 becomes 0.
    for (const Case& c : {Case{1, {{0, 0}, {20, 20}}}, Case{0, {{0, 20}, {20, 0}}}}) {
        Wmf w;
        w.polyline({{10, 20}, {30, 40}});
        Imported m;
        import(m, w.finish(), c.keep);
        ASSERT_EQ(m.result, ART_METAFILE_OK);
        const std::vector<ArtStroke*> strokes = strokesOf(m.design);
        ASSERT_EQ(strokes.size(), 1u);
        const std::vector<PointF> p = controlPointsOf(strokes[0]);
        ASSERT_EQ(p.size(), 2u) << "keep " << c.keep;
        for (size_t i = 0; i < 2; i++) {
            EXPECT_EQ(p[i].x, c.points[i].x) << "keep " << c.keep;
            EXPECT_EQ(p[i].y, c.points[i].y) << "keep " << c.keep;
        }
        const ArtDesign* d = m.design;
        EXPECT_EQ(v(d->box.left), 0);
        EXPECT_EQ(v(d->box.top), 0);
        EXPECT_EQ(v(d->box.right), 20);
        EXPECT_EQ(v(d->box.bottom), 20);
        EXPECT_EQ(v(d->device.left), 0);
        EXPECT_EQ(v(d->device.top), 0);
        EXPECT_EQ(v(d->device.right), 20);
        EXPECT_EQ(v(d->device.bottom), 20);
        // The device runs from 0 to 20 inclusive, which is 21 units over a window of 20.
        EXPECT_FLOAT_EQ(v(d->xScale), 21.0f / 20);
        EXPECT_FLOAT_EQ(v(d->yScale), 21.0f / 20);
    }
}

TEST(ArtMetafile, PolygonsAreClosedPolylinesAreNot)
{
    Wmf w;
    w.polygon({{0, 0}, {10, 0}, {10, 10}});
    w.polygon({{0, 0}, {10, 0}, {0, 0}}); // already closed: unchanged
    w.polyline({{0, 0}, {10, 0}, {10, 10}});
    Imported m;
    import(m, w.finish());
    ASSERT_EQ(m.result, ART_METAFILE_OK);
    std::vector<size_t> counts;
    for (const ArtStroke* s : strokesOf(m.design))
        counts.push_back(controlPointsOf(s).size());
    // The first polygon gains a copy of its first point, 3 + 1 = 4. The second already ends where
    // it starts, and a polyline is never closed.
    EXPECT_EQ(counts, (std::vector<size_t>{4, 3, 3}));
    const std::vector<PointF> p = controlPointsOf(strokesOf(m.design)[0]);
    EXPECT_EQ(p.front().x, p.back().x);
    EXPECT_EQ(p.front().y, p.back().y);
}

// Without points the box stays empty: no mirror or move, a mapping of the origin with finite
// scales, and one empty contour.
TEST(ArtMetafile, AMetafileWithoutPointsGivesAnEmptyDesignWithFiniteMapping)
{
    Wmf w;
    w.pen(0x00FF00);
    w.polygon({}); // no points: no stroke
    Imported m;
    import(m, w.finish(), 0);
    ASSERT_EQ(m.result, ART_METAFILE_OK);
    EXPECT_TRUE(strokesOf(m.design).empty());
    ASSERT_NE(m.design->first, nullptr);
    EXPECT_EQ(v(m.design->first->first->first->count), 0);
    EXPECT_EQ(v(m.design->device.left), 0);
    EXPECT_EQ(v(m.design->device.right), 0);
    EXPECT_TRUE(std::isfinite(v(m.design->xScale)));
    EXPECT_TRUE(std::isfinite(v(m.design->yScale)));
}

TEST(ArtMetafile, HeaderErrors)
{
    const std::vector<uint8_t> wrongSize = [] {
        std::vector<uint8_t> b = Wmf().finish();
        b[2] = 10;
        return b;
    }();
    // Each array is cut short inside its header: 8 of the 22 placeable bytes and 5 of the 18 plain
    // ones.
    const std::vector<uint8_t> shortPlaceable{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0};
    const std::vector<uint8_t> shortPlain{1, 0, 9, 0, 0};
    for (const std::vector<uint8_t>* bytes : {&wrongSize, &shortPlaceable, &shortPlain}) {
        Imported m;
        // If the importer left this pointer in place, the destructor of Imported would pass it to
        // artDesignFree.
        m.design = reinterpret_cast<ArtDesign*>(&m); // must be overwritten with null
        m.result = artImportMetafileBits(bytes->data(), bytes->size(), &m.design, 1);
        EXPECT_EQ(m.result, ART_METAFILE_BAD_HEADER);
        EXPECT_EQ(m.design, nullptr);
    }
}

// Malformed records end the reading or are skipped without reading outside the bytes (the run
// under AddressSanitizer checks the reads); what came before them is kept.
TEST(ArtMetafile, MalformedRecordsEndCleanly)
{
    struct Case {
        const char* name;
        void (*add)(Wmf&);
        size_t strokes;
    };
    // Each record follows one good polyline, so 1 stroke means that the good one was kept and the
    // bad one gave nothing. A size below 3 words cannot even cover the record's own head, and size
    // 0 would never move the reading forward. In the point count case 6 words leave room for the
    // count and a single point, so 500 is cut to 1 and a second stroke appears.
    const Case cases[] = {
        {"record size 0",
         [](Wmf& w) {
             w.words({0, 0, 0x0325, 1, 2, 3});
         },
         1},
        {"record size 2",
         [](Wmf& w) {
             w.words({2, 0, 0x0325, 1});
         },
         1},
        {"record past the end",
         [](Wmf& w) {
             w.words({0xFFFF, 0x7FFF, 0x0325, 1, 2, 3});
         },
         1},
        {"point count beyond the record",
         [](Wmf& w) {
             w.words({6, 0, 0x0325, 500, 1, 2});
         },
         2}, // cut to its one point
        {"short pen record",
         [](Wmf& w) {
             w.words({4, 0, 0x02FA, 0});
         },
         1},
        {"short brush record",
         [](Wmf& w) {
             w.words({4, 0, 0x02FC, 0});
         },
         1},
        {"select of slot 300", [](Wmf& w) { w.select(300); }, 1},
        {"select of a slot never made", [](Wmf& w) { w.select(7); }, 1},
        {"delete of slot 65535", [](Wmf& w) { w.remove(65535); }, 1},
    };
    for (const Case& c : cases) {
        Wmf w;
        w.polyline({{0, 0}, {5, 5}});
        c.add(w);
        std::vector<uint8_t> bytes = w.finish();
        // Copy into a block of the exact size so any read beyond it is caught.
        std::vector<uint8_t> exact(bytes);
        Imported m;
        import(m, exact);
        EXPECT_EQ(m.result, ART_METAFILE_OK) << c.name;
        EXPECT_EQ(strokesOf(m.design).size(), c.strokes) << c.name;
    }
    // The header's size may claim more than there is: the bytes given end the reading.
    Wmf w;
    w.polyline({{0, 0}, {5, 5}});
    std::vector<uint8_t> bytes = w.finish();
    // These are the high bytes of the size, so the header now claims over four thousand million
    // words. Dropping 3 bytes also cuts the 6-byte end record in half, yet the import still
    // succeeds.
    bytes[8] = 0xFF;
    bytes[9] = 0xFF;
    bytes.resize(bytes.size() - 3);
    Imported m;
    import(m, bytes);
    EXPECT_EQ(m.result, ART_METAFILE_OK);
}

TEST(ArtMetafile, AFullPaletteGivesTheNearestEntry)
{
    Wmf w;
    for (uint32_t i = 0; i < 256; i++)
        w.pen(i << 8); // green i, in slot i
    w.remove(0);
    w.pen(0x000301); // red 1, green 3: nearest to entry 3; takes the freed slot 0
    w.select(0);
    w.polyline({{0, 0}, {5, 5}});
    Imported m;
    import(m, w.finish());
    ASSERT_EQ(m.result, ART_METAFILE_OK);
    EXPECT_EQ(v(m.design->colourCount), 256);
    // All 256 entries are taken, so the new pen gets no entry of its own. Its colour differs from
    // entry 3 by 1 in red only, while entries 2 and 4 are also off by 1 in green.
    EXPECT_EQ(colourIndexes(m.design), (std::vector<uint8_t>{3}));
}

TEST(ArtDesignNewEmpty, HoldsOneCurrentChildPerLevel)
{
    ArtDesign* d = artDesignNewEmpty();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(v(d->magic), kArtDesignMagic);
    EXPECT_EQ(v(d->version), kArtDesignVersion);
    EXPECT_EQ(v(d->flattenSteps), 16);
    ASSERT_EQ(d->count, 1);
    // At each level the current child must be the only child. The counts are asserted first
    // because the next lines follow the first pointers.
    EXPECT_EQ(v(d->current), d->first);
    ASSERT_EQ(d->first->count, 1);
    EXPECT_EQ(d->first->current, d->first->first);
    ASSERT_EQ(d->first->first->count, 1);
    EXPECT_EQ(d->first->first->current, d->first->first->first);
    artDesignFree(d);
}

} // namespace
