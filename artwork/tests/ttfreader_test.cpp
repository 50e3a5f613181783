/*
 * Writes fixture fonts to disk, whole, cut short or patched, and checks what the reader makes of
 * them: glyph numbers, names, metrics, widths and outlines. The outline tests fetch a glyph's
 * native buffer with outlineOf and turn it into contours with decode. The GlyphBuild tests pass
 * such buffers, or hand-made ones, to glyphBuildObject and check the strokes. The later tests
 * damage single tables and make memory allocations fail while a font is opened.
 */
#include "artwork/ttfreader.h"

#include "artfixture.h"
#include "engine/areas/tests/failing_alloc.h"
#include "platform/pathfile.h"
#include "ttffixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Opens the bytes as a font file.
TtfFont* openBytes(const std::vector<uint8_t>& bytes, const std::string& name = "font.ttf")
{
    // Fonts share one file name unless another is given, so the tests here close a font before
    // they open the next.
    const std::string path = ttfTempPath(name);
    // A fatal assertion can't be used in a function that returns a value, so a failure here is
    // recorded and the open is still tried.
    EXPECT_TRUE(ttfWriteFile(path, bytes));
    return ttfOpen(path.c_str());
}

TtfFont* openFixture(const TtfFixtureOptions& options = TtfFixtureOptions())
{
    return openBytes(ttfFixture(options));
}

// Asks for the size first, then fills a buffer of that size. "No outline" (0) and "failed" (-1)
// both come back as an empty vector, so tests that must tell them apart call ttfGlyphOutline
// themselves.
std::vector<uint8_t> outlineOf(TtfFont* font, uint32_t code)
{
    const int32_t size = ttfGlyphOutline(font, code, 2, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    EXPECT_EQ(ttfGlyphOutline(font, code, 2, nullptr, size, buffer.data(), nullptr), size);
    return buffer;
}

// The native outline decoded: per contour its start point and its records (kind, points).
struct Record {
    uint16_t kind;
    std::vector<std::pair<int, int>> points;
};
// The start point is in the contour's header and isn't repeated in the records.
struct Contour {
    std::pair<int, int> start;
    std::vector<Record> records;
};

// A coordinate is a 16-bit fraction followed by a signed 16-bit whole part; the fraction is
// ignored. memcpy avoids an unaligned read.
int16_t integerPart(const uint8_t* fixed)
{
    int16_t v;
    memcpy(&v, fixed + 2, 2);
    return v;
}

// A contour is a 16-byte header (byte count, type, start x and y) followed by records of a 4-byte
// head and 8 bytes per point. The byte count includes the header. The walk advances by these
// stored counts, so it expects a well-formed buffer from the reader.
std::vector<Contour> decode(const std::vector<uint8_t>& b)
{
    std::vector<Contour> out;
    for (size_t at = 0; at + 16 <= b.size();) {
        uint32_t bytes, type;
        memcpy(&bytes, &b[at], 4);
        memcpy(&type, &b[at + 4], 4);
        EXPECT_EQ(type, kGlyphPolygonType);
        Contour c;
        c.start = {integerPart(&b[at + 8]), integerPart(&b[at + 12])};
        for (size_t r = at + 16; r < at + bytes;) {
            Record rec;
            uint16_t n;
            memcpy(&rec.kind, &b[r], 2);
            memcpy(&n, &b[r + 2], 2);
            for (uint16_t i = 0; i < n; ++i)
                rec.points.push_back({integerPart(&b[r + 4 + 8 * i]), integerPart(&b[r + 8 + 8 * i])});
            c.records.push_back(rec);
            // A record may have no points and then takes 4 bytes.
            r += 4 + 8 * n;
        }
        out.push_back(c);
        at += bytes;
    }
    return out;
}

using Pts = std::vector<std::pair<int, int>>;

// ---- Opening ----

TEST(TtfReader, OpensTheFixtureWithEveryMapAndLocaForm)
{
    // doubleByte is set for the (3, 3) and (3, 4) maps. The (3, 1) map has 0 even though it does
    // map 0xA440.
    struct Case {
        TtfFixtureMap map;
        bool longLoca;
        int32_t doubleByte;
    };
    const Case cases[] = {{TTF_FIXTURE_MAC0, false, 0},     {TTF_FIXTURE_MAC0, true, 0},
                          {TTF_FIXTURE_BIG5_4, false, 1},   {TTF_FIXTURE_BIG5_2, true, 1},
                          {TTF_FIXTURE_UNICODE4, false, 1}, {TTF_FIXTURE_WINDOWS4, true, 0}};
    for (const Case& c : cases) {
        TtfFixtureOptions options;
        options.map = c.map;
        options.longLoca = c.longLoca;
        TtfFont* font = openFixture(options);
        ASSERT_NE(font, nullptr) << c.map;
        EXPECT_STREQ(font->name, "Fixture");
        EXPECT_EQ(font->nameKind, TTF_NAME_PLAIN);
        EXPECT_EQ(font->doubleByteMap, c.doubleByte);
        EXPECT_EQ(ttfGlyphIndex(font, 'A'), 1) << c.map;
        EXPECT_EQ(ttfGlyphIndex(font, ' '), 6) << c.map;
        EXPECT_EQ(ttfGlyphIndex(font, 'Z'), 0) << c.map;
        // Format 0 has entries for 256 codes only, so a two-byte code finds no glyph there.
        EXPECT_EQ(ttfGlyphIndex(font, 0xA440), c.map == TTF_FIXTURE_MAC0 ? 0 : 2) << c.map;
        // Glyph 'C' refers to two others, so this also checks that 'loca' is read correctly in
        // both forms.
        EXPECT_EQ(decode(outlineOf(font, 'C')).size(), 3u) << c.map;
        EXPECT_EQ(ttfClose(font), 1);
    }
}

TEST(TtfReader, NamesAreChosenByPreference)
{
    struct Case {
        const char* what;
        std::vector<TtfFixtureName> names;
        std::string name;
        int32_t kind;
    };
    const std::string prc = "\xC1\x63\xCC\xE5";
    const std::string other = "\xB0\xA1";
    // The stored bytes are changed on the way: a PRC name gets a suffix, and a traditional name
    // loses its zero bytes, so A4 00 A4 40 becomes A4 A4 40. Names holding zero bytes are built
    // with an explicit length, or the string would end at the first zero. The 300-byte name is cut
    // to leave room for the terminator.
    const Case cases[] = {
        {"Windows Unicode full name", {{3, 1, 0x0409, 4, ttfUtf16be("Arial")}}, "Arial", TTF_NAME_PLAIN},
        {"Macintosh full name before Windows",
         {{3, 1, 0x0409, 4, ttfUtf16be("Win")}, {1, 0, 0, 4, "Mac"}},
         "Mac",
         TTF_NAME_PLAIN},
        {"PRC family name with its suffix",
         {{3, 1, 0x0409, 4, ttfUtf16be("Win")}, {3, 1, 0x0804, 1, prc}},
         prc + "(GB)",
         TTF_NAME_PRC},
        {"other PRC family name", {{3, 1, 0x0804, 1, other}}, other + "(\xC2\xB2)(GB)", TTF_NAME_PRC},
        {"traditional Macintosh name without zero bytes",
         {{1, 2, 19, 4, std::string("\xA4\x00\xA4\x40", 4)}},
         "\xA4\xA4\x40",
         TTF_NAME_TRADITIONAL},
        {"traditional Windows name in two bytes",
         {{3, 4, 0x0404, 1, std::string("\x00\xB5\x00\x40", 4)}},
         "\xB5\x40",
         TTF_NAME_TRADITIONAL},
        {"a name longer than the record holds",
         {{1, 0, 0, 4, std::string(300, 'n')}},
         std::string(kTtfNameBytes - 1, 'n'),
         TTF_NAME_PLAIN},
    };
    for (const Case& c : cases) {
        TtfFixtureOptions options;
        options.names = c.names;
        TtfFont* font = openFixture(options);
        ASSERT_NE(font, nullptr) << c.what;
        EXPECT_EQ(std::string(font->name), c.name) << c.what;
        EXPECT_EQ(font->nameKind, c.kind) << c.what;
        ttfClose(font);
    }
    TtfFixtureOptions unusable;
    // A family name (id 1) in this language isn't enough, and the font then fails to open.
    unusable.names = {{3, 1, 0x0409, 1, ttfUtf16be("Family only")}};
    EXPECT_EQ(openFixture(unusable), nullptr) << "no usable name record";
}

TEST(TtfReader, MetricsComeFromHheaOrForPrcNamesFromOs2)
{
    TtfFont* font = openFixture();
    ASSERT_NE(font, nullptr);
    // Without a buffer the call returns the size needed. With one it returns 1 when filled and 0
    // when the buffer is too small.
    EXPECT_EQ(ttfOutlineTextMetrics(font, 0, nullptr), sizeof(TtfOutlineMetrics));
    TtfOutlineMetrics m;
    EXPECT_EQ(ttfOutlineTextMetrics(font, sizeof(m) - 1, &m), 0u) << "too small";
    ASSERT_EQ(ttfOutlineTextMetrics(font, sizeof(m), &m), 1u);
    EXPECT_EQ(m.size, sizeof(m));
    EXPECT_EQ(m.textMetrics.ascent, 800);
    // Stored as -200 in 'hhea' and returned as a positive depth, so the height is 800 + 200.
    EXPECT_EQ(m.textMetrics.descent, 200);
    EXPECT_EQ(m.textMetrics.height, 1000);
    EXPECT_EQ(m.textMetrics.externalLeading, 90);
    EXPECT_EQ(m.textMetrics.maxCharWidth, 130);
    EXPECT_EQ(m.textMetrics.aveCharWidth, 77);
    EXPECT_EQ(m.textMetrics.weight, 400);
    EXPECT_EQ(m.textMetrics.firstChar, 0);
    // The range is 0 to 255 here, although 'OS/2' gives 0x20 and 0xA4FF.
    EXPECT_EQ(m.textMetrics.lastChar, 255);
    EXPECT_EQ(m.textMetrics.charSet, 0);
    EXPECT_EQ(m.panose[0], 2);
    // The pointers are equal: the name isn't copied, so it can be used only while the font is
    // open.
    EXPECT_EQ(m.familyName, font->name);
    EXPECT_EQ(m.faceName, nullptr);
    ttfClose(font);

    TtfFixtureOptions options;
    // A PRC name makes the reader take ascent, descent and leading from 'OS/2' (850, -150, 40)
    // instead of 'hhea'.
    options.names = {{3, 1, 0x0804, 1, "\xC1\x63"}};
    options.map = TTF_FIXTURE_BIG5_4;
    font = openFixture(options);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(ttfOutlineTextMetrics(font, sizeof(m), &m), 1u);
    EXPECT_EQ(m.textMetrics.ascent, 850);
    EXPECT_EQ(m.textMetrics.descent, 150);
    EXPECT_EQ(m.textMetrics.externalLeading, 40);
    // The 'head' box gives 400 - (-60) = 460, where the plain font had 130 from 'hhea'.
    EXPECT_EQ(m.textMetrics.maxCharWidth, 460) << "head xMax - xMin";
    EXPECT_EQ(m.textMetrics.firstChar, 0x20);
    EXPECT_EQ(m.textMetrics.lastChar, 0xFF);
    EXPECT_EQ(m.textMetrics.charSet, kTtfBig5Charset);
    ttfClose(font);
}

TEST(TtfReader, FontsWithoutOs2StillOpen)
{
    TtfFixtureOptions options;
    options.os2 = false;
    TtfFont* font = openFixture(options);
    ASSERT_NE(font, nullptr);
    TtfOutlineMetrics m;
    ASSERT_EQ(ttfOutlineTextMetrics(font, sizeof(m), &m), 1u);
    // The weight is only in 'OS/2', so it stays 0 without that table.
    EXPECT_EQ(m.textMetrics.weight, 0);
    EXPECT_EQ(decode(outlineOf(font, 'A')).size(), 1u);
    ttfClose(font);
}

TEST(TtfReader, AbcWidthsFromTheGlyphHeaderAndHmtx)
{
    // A is the bearing, B the width of the glyph's box and C what remains of the advance: 120 - 0
    // - 100 = 20. With a single pair, only glyph 0 has its own, so the square takes that advance
    // and the separate bearing 7: 120 - 7 - 100 = 13. A count of 400 exceeds the 18 glyphs and
    // changes nothing.
    struct Case {
        int32_t hMetrics;
        GlyphAbc square;
    };
    // With two metric pairs the square takes the last advance (120) and its own bearing (7).
    const Case cases[] = {{-1, {0, 100, 20}}, {2, {0, 100, 20}}, {1, {7, 100, 13}}, {400, {0, 100, 20}}};
    for (const Case& c : cases) {
        TtfFixtureOptions options;
        options.hMetrics = c.hMetrics;
        TtfFont* font = openFixture(options);
        ASSERT_NE(font, nullptr) << c.hMetrics;
        // The range includes both ends, so '@', 'A' and 'B' fill three entries.
        GlyphAbc abc[3];
        ASSERT_EQ(ttfCharAbcWidths(font, '@', 'B', abc), 1);
        EXPECT_EQ(abc[0].a, 0) << "no glyph: the widest advance";
        EXPECT_EQ(abc[0].b, 130u);
        EXPECT_EQ(abc[1].a, c.square.a) << c.hMetrics;
        EXPECT_EQ(abc[1].b, c.square.b) << c.hMetrics;
        EXPECT_EQ(abc[1].c, c.square.c) << c.hMetrics;
        EXPECT_EQ(abc[2].b, 300u) << "glyph B spans 0 .. 300";
        ttfClose(font);
    }
}

// ---- Outlines ----

TEST(TtfReader, SquareIsOneContourOfOneLineRecord)
{
    TtfFont* font = openFixture();
    const std::vector<Contour> c = decode(outlineOf(font, 'A'));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].start, std::make_pair(0, 0));
    ASSERT_EQ(c[0].records.size(), 1u);
    EXPECT_EQ(c[0].records[0].kind, kGlyphCurveLine);
    // The edge from (0, 100) back to the start isn't stored; the contour is closed by definition.
    EXPECT_EQ(c[0].records[0].points, (Pts{{100, 0}, {100, 100}, {0, 100}}));
    // Header, record head and three points of 8 bytes: 44 bytes.
    EXPECT_EQ(outlineOf(font, 'A').size(), 16u + 4 + 24);
    ttfClose(font);
}

TEST(TtfReader, OffCurvePointsFormSplineRecords)
{
    TtfFont* font = openFixture();
    const std::vector<Contour> c = decode(outlineOf(font, 'B'));
    ASSERT_EQ(c.size(), 2u);
    ASSERT_EQ(c[0].records.size(), 2u);
    EXPECT_EQ(c[0].records[0].kind, kGlyphCurveQSpline);
    EXPECT_EQ(c[0].records[0].points, (Pts{{50, 100}, {100, 0}}));
    EXPECT_EQ(c[0].records[1].kind, kGlyphCurveQSpline);
    // The contour ends on an off-curve point, so this record has no end point: the curve ends at
    // the contour's start.
    EXPECT_EQ(c[0].records[1].points, (Pts{{50, -50}})) << "remaining off-curve points close the contour";
    EXPECT_EQ(c[1].start, std::make_pair(200, 0));
    ASSERT_EQ(c[1].records.size(), 3u);
    EXPECT_EQ(c[1].records[0].points, (Pts{{300, 0}}));
    EXPECT_EQ(c[1].records[1].points, (Pts{{300, 100}, {200, 100}}));
    EXPECT_EQ(c[1].records[2].kind, kGlyphCurveLine);
    // The last on-curve point, (200, 100), already belongs to the spline, so nothing is left for
    // the closing line.
    EXPECT_TRUE(c[1].records[2].points.empty()) << "an empty line record ends the contour";
    ttfClose(font);
}

TEST(TtfReader, CompositesShiftTheirComponents)
{
    TtfFont* font = openFixture();
    const std::vector<Contour> c = decode(outlineOf(font, 'C'));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].start, std::make_pair(100, 0));
    EXPECT_EQ(c[0].records[0].points, (Pts{{200, 0}, {200, 100}, {100, 100}}));
    EXPECT_EQ(c[1].start, std::make_pair(-50, 20)) << "the second component by (-50, 20)";
    // The second component's own points (50, 100) and (100, 0), each moved by (-50, 20).
    EXPECT_EQ(c[1].records[0].points, (Pts{{0, 120}, {50, 20}}));
    EXPECT_EQ(c[2].start, std::make_pair(150, 20));
    const std::vector<Contour> e = decode(outlineOf(font, 'E'));
    ASSERT_EQ(e.size(), 1u);
    // The -3 is stored as the byte 0xFD, so the offset has to be read as signed.
    EXPECT_EQ(e[0].start, std::make_pair(-3, 4)) << "1-byte offsets";
    ttfClose(font);
}

TEST(TtfReader, GlyphsWithoutOutlineAndBadCompositesAreTold)
{
    // A return of 0 means that there is nothing to draw, -1 that the outline can't be given.
    TtfFont* font = openFixture();
    EXPECT_EQ(ttfGlyphOutline(font, ' ', 2, nullptr, 0, nullptr, nullptr), 0) << "empty glyph";
    EXPECT_EQ(ttfGlyphOutline(font, 'Z', 2, nullptr, 0, nullptr, nullptr), 0) << "glyph 0";
    EXPECT_EQ(ttfGlyphOutline(font, 'D', 2, nullptr, 0, nullptr, nullptr), -1) << "a composite naming itself";
    EXPECT_EQ(ttfGlyphOutline(font, 'H', 2, nullptr, 0, nullptr, nullptr), -1) << "nested ten deep";
    const int32_t size = ttfGlyphOutline(font, 'B', 2, nullptr, 0, nullptr, nullptr);
    std::vector<uint8_t> small(static_cast<size_t>(size) - 1, 0xEE);
    // The buffer is really larger than the size passed below, so a write past that size lands in
    // the marked bytes and is seen, instead of damaging other memory.
    std::vector<uint8_t> guarded(small.size() + 64, 0xEE);
    EXPECT_EQ(ttfGlyphOutline(font, 'B', 2, nullptr, size - 1, guarded.data(), nullptr), -1)
        << "a buffer too small";
    // Checks only from the stated size on. A refused call may have filled part of the buffer
    // before that.
    for (size_t i = small.size(); i < guarded.size(); ++i)
        ASSERT_EQ(guarded[i], 0xEE) << "nothing written past the size given, at " << i;
    ttfClose(font);
}

// Flag repeats let a few hundred bytes stand for a glyph of 65535 points; a composite of many copies
// of it would ask for hundreds of megabytes.
TEST(TtfReader, OutlinesHaveABoundedSize)
{
    struct Case {
        int32_t copies;
        bool refused;
    };
    // Two copies come to about 1 MB and are given; eight come to about 4 MB and are refused, so
    // the limit lies between them.
    for (const Case& c : {Case{2, false}, Case{8, true}, Case{1000, true}}) {
        TtfFixtureOptions options;
        options.squarePoints = 65535;
        options.eCopies = c.copies;
        TtfFont* font = openFixture(options);
        ASSERT_NE(font, nullptr);
        const int32_t single = ttfGlyphOutline(font, 'A', 2, nullptr, 0, nullptr, nullptr);
        // The start point is in the header, which leaves 65534 points of 8 bytes, or 524272 bytes,
        // besides the headers.
        EXPECT_GT(single, 65534 * 8) << "the largest simple glyph";
        const int32_t copies = ttfGlyphOutline(font, 'E', 2, nullptr, 0, nullptr, nullptr);
        // A composite's outline is its components' outlines one after the other, so its size is a
        // plain multiple.
        const int32_t expected = c.refused ? -1 : c.copies * single;
        EXPECT_EQ(copies, expected) << c.copies << " copies";
        ttfClose(font);
    }
}

TEST(TtfReader, RecordsWithoutMagicAreRefused)
{
    TtfFont* font = openFixture();
    font->magic = 0;
    GlyphAbc abc;
    EXPECT_EQ(ttfGlyphOutline(font, 'A', 2, nullptr, 0, nullptr, nullptr), -1);
    EXPECT_EQ(ttfCharAbcWidths(font, 'A', 'A', &abc), 0);
    EXPECT_EQ(ttfOutlineTextMetrics(font, 0, nullptr), 0u);
    // The refused close leaves the record alone, which is why it can be closed properly below.
    EXPECT_EQ(ttfClose(font), 0);
    // Restored so that the font can be freed.
    font->magic = kTtfMagic;
    EXPECT_EQ(ttfClose(font), 1);
    EXPECT_EQ(ttfClose(nullptr), 0);
}

// ---- Glyph builders over the reader's outlines ----

TEST(GlyphBuild, ContoursBecomeClosedRunsOfStrokes)
{
    TtfFont* font = openFixture();
    const std::vector<uint8_t> buffer = outlineOf(font, 'G');
    GlyphMetricsRec metrics{};
    // C is stored in 16 bits: 70000 - 65536 = 4464. The code 0x12347 loses its upper bits in the
    // same way.
    const GlyphAbc abc{-5, 100, 70000};
    ArtObject* object = glyphBuildObject(&metrics, &abc, 0x12347, buffer.data(),
                                         static_cast<uint32_t>(buffer.size()), 1000, 500, 4);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->code, 0x2347);
    EXPECT_EQ(object->leftBearing, -5);
    EXPECT_EQ(object->glyphWidth, 100);
    EXPECT_EQ(object->rightBearing, static_cast<int16_t>(70000 - 65536)) << "C keeps its low 16 bits";
    EXPECT_EQ(object->flags & 1, 1);
    EXPECT_EQ(object->colour, 4);
    ASSERT_EQ(object->count, 1);
    const ArtContour* contour = object->first;
    EXPECT_EQ(contour->flags, ART_CONTOUR_GLYPH);
    const std::vector<ArtStroke*> strokes = strokesOf(contour);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0]->type, ART_POLYLINE);
    // The origin (1000, 500) is added to x, and y is subtracted from it because the design's y
    // runs downwards: the glyph's (100, 100) becomes (1100, 400).
    EXPECT_EQ(controlPointsOf(strokes[0]), (std::vector<PointF>{{1000, 500}, {1100, 500}}));
    // The reader stores only the off-curve point. The builder adds the point before it and the
    // contour's start, and doubles both ends.
    EXPECT_EQ(strokes[1]->type, ART_PINNED_BSPLINE);
    EXPECT_EQ(controlPointsOf(strokes[1]),
              (std::vector<PointF>{{1100, 500}, {1100, 500}, {1100, 400}, {1000, 500}, {1000, 500}}))
        << "first two and last two equal, the last the contour start, y downwards";
    EXPECT_EQ(strokes[1]->colour, 4);
    artObjectFree(object);
    ttfClose(font);
}

TEST(GlyphBuild, CellIncrementAndFractionsPlaceThePoints)
{
    // One contour: start (1.5, 2) and a line record to (3, -1).
    std::vector<uint8_t> b(16 + 4 + 8);
    const uint32_t bytes = static_cast<uint32_t>(b.size());
    // The fraction comes first: 0x8000 is one half, so this is 1.5.
    const GlyphFixedPoint start{{0x8000, 1}, {0, 2}};
    const GlyphFixedPoint to{{0, 3}, {0, -1}};
    const uint16_t record[2] = {kGlyphCurveLine, 1};
    memcpy(&b[0], &bytes, 4);
    memcpy(&b[4], &kGlyphPolygonType, 4);
    memcpy(&b[8], &start, 8);
    memcpy(&b[16], record, 4);
    memcpy(&b[20], &to, 8);
    GlyphMetricsRec metrics{};
    // Moves the points down by 10: y = 2 becomes 10 - 2 = 8, and y = -1 becomes 11.
    metrics.cellIncY = 10;
    ArtObject* object = glyphBuildObject(&metrics, nullptr, 'x', b.data(), bytes, 0, 0, 0);
    ASSERT_EQ(object->count, 1);
    // Two points are stored and three come out, as the builder returns to the start to close the
    // run.
    EXPECT_EQ(controlPointsOf(object->first->first), (std::vector<PointF>{{1.5f, 8}, {3, 11}, {1.5f, 8}}));
    artObjectFree(object);
}

TEST(GlyphBuild, DamagedBuffersEndTheWalk)
{
    TtfFont* font = openFixture();
    const std::vector<uint8_t> good = outlineOf(font, 'B');
    ttfClose(font);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int32_t contours;
        int32_t firstStrokes;
    };
    // A bad byte count ends the walk, as there is no telling where the next contour starts. A
    // wrong type costs only that contour, since its byte count still leads to the next one. A bad
    // point count leaves the contour in place without strokes, and the second contour is still
    // read.
    const Case cases[] = {
        {"header byte count below 16", 0, 8, 0, 0},
        {"header past the buffer", 0, 100000, 0, 0},
        {"other header type", 4, 25, 1, 0},
        {"record count past the header", 16 + 2, 0x0FFFF, 2, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        // The point count is 16 bits wide; a 4-byte copy would also overwrite part of the first
        // point.
        if (c.at == 16 + 2) {
            const uint16_t n = static_cast<uint16_t>(c.value);
            memcpy(&b[c.at], &n, 2);
        } else
            memcpy(&b[c.at], &c.value, 4);
        ArtObject* object =
            glyphBuildObject(nullptr, nullptr, 'B', b.data(), static_cast<uint32_t>(b.size()), 0, 0, 0);
        ASSERT_NE(object, nullptr) << c.what;
        EXPECT_EQ(object->count, c.contours) << c.what;
        if (c.contours > 0 && c.at == 16 + 2) {
            EXPECT_EQ(object->first->count, c.firstStrokes) << c.what;
        }
        artObjectFree(object);
    }
    // Tries every shorter length. The first contour takes 16 + 20 + 12 = 48 bytes and the second
    // needs the full 100, so from 48 on just one contour is found. The object itself is made even
    // for an empty buffer.
    for (size_t length = 0; length < good.size(); ++length) {
        ArtObject* object =
            glyphBuildObject(nullptr, nullptr, 'B', good.data(), static_cast<uint32_t>(length), 0, 0, 0);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->count, length < 48 ? 0 : 1) << length;
        artObjectFree(object);
    }
}

// ---- Damaged fonts ----

TEST(TtfReader, TruncatedFontsGiveNullOrOutlinesWithinTheFile)
{
    const std::vector<uint8_t> font = ttfFixture();
    // Starts with an empty file and grows by 3 bytes, so the cuts fall inside headers, directory
    // records and tables alike.
    for (size_t length = 0; length < font.size(); length += 3) {
        TtfFont* f = openBytes(std::vector<uint8_t>(font.begin(), font.begin() + static_cast<long>(length)));
        // Refusing a cut font is a valid result. One that opens must give the same size in both
        // calls of outlineOf, and its outlines must build.
        if (!f)
            continue;
        for (uint32_t code : {'A', 'B', 'C', 'E', 'G'}) {
            const std::vector<uint8_t> outline = outlineOf(f, code);
            ArtObject* o = glyphBuildObject(nullptr, nullptr, code, outline.data(),
                                            static_cast<uint32_t>(outline.size()), 0, 0, 0);
            artObjectFree(o);
        }
        ttfClose(f);
    }
}

// Patches a big-endian u16 in a table.
void patch16(std::vector<uint8_t>& font, const char* tag, size_t at, uint16_t v)
{
    // The table has to be in the font: for a missing one the offset is 0, and the patch would hit
    // the file header.
    const uint32_t table = ttfFixtureTableOffset(font, tag);
    font[table + at] = static_cast<uint8_t>(v >> 8);
    font[table + at + 1] = static_cast<uint8_t>(v);
}

TEST(TtfReader, DamagedTablesAreBounded)
{
    // Glyph 2's data starts at 'glyf' + 'loca'[2]; its flag bytes follow the 2 contour ends and the
    // instruction length.
    const std::vector<uint8_t> base = ttfFixture();
    const uint32_t glyf = ttfFixtureTableOffset(base, "glyf");
    const uint32_t loca = ttfFixtureTableOffset(base, "loca");
    // The short form stores half offsets in 2 bytes each, so entry 2 is at byte 4 and is doubled.
    const uint32_t glyph2 = glyf + 2u * (base[loca + 4] << 8 | base[loca + 5]);

    std::vector<uint8_t> manyGlyphs = base;
    patch16(manyGlyphs, "maxp", 4, 65535);
    EXPECT_EQ(openBytes(manyGlyphs), nullptr) << "a glyph count beyond 'loca'";

    std::vector<uint8_t> hugeInstructions = base;
    // Bytes 14 and 15 are the instruction length, after 10 header bytes and two contour ends of 2
    // bytes each.
    hugeInstructions[glyph2 + 14] = 0xFF;
    hugeInstructions[glyph2 + 15] = 0xFF;
    TtfFont* f = openBytes(hugeInstructions);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ttfGlyphOutline(f, 'B', 2, nullptr, 0, nullptr, nullptr), -1) << "instructions past the glyph";
    ttfClose(f);

    std::vector<uint8_t> repeats = base;
    // The first flag now repeats 255 times and would cover 256 points where the glyph has eight.
    // The coordinates are then read in another form, so either a failure or some outline is
    // accepted.
    repeats[glyph2 + 16] = 0x01 | 0x08;
    repeats[glyph2 + 17] = 0xFF; // repeat far beyond the eight points
    f = openBytes(repeats);
    ASSERT_NE(f, nullptr);
    const int32_t size = ttfGlyphOutline(f, 'B', 2, nullptr, 0, nullptr, nullptr);
    EXPECT_TRUE(size == -1 || size > 0) << "repeats stop at the point count";
    ttfClose(f);

    std::vector<uint8_t> decreasing = base;
    decreasing[glyph2 + 12] = 0;
    decreasing[glyph2 + 13] = 1; // second contour ends before the first
    f = openBytes(decreasing);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ttfGlyphOutline(f, 'B', 2, nullptr, 0, nullptr, nullptr), 0);
    ttfClose(f);

    std::vector<uint8_t> shortLoca = base;
    // Moves the next glyph's start, which is also where glyph 2 ends. The 6 is in units of 2
    // bytes.
    const uint32_t glyph2Words = static_cast<uint32_t>(base[loca + 4] << 8 | base[loca + 5]) + 6;
    shortLoca[loca + 6] = static_cast<uint8_t>(glyph2Words >> 8);
    shortLoca[loca + 7] = static_cast<uint8_t>(glyph2Words); // glyph 2 now ends 12 bytes after it starts
    f = openBytes(shortLoca);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ttfGlyphOutline(f, 'B', 2, nullptr, 0, nullptr, nullptr), -1) << "coordinates past the glyph";
    ttfClose(f);

    TtfFixtureOptions big5;
    big5.map = TTF_FIXTURE_BIG5_4;
    std::vector<uint8_t> farGlyph = ttfFixture(big5);
    const uint32_t cmap = ttfFixtureTableOffset(farGlyph, "cmap") + 12;
    // The deltas follow 14 header bytes, the end codes, 2 bytes of padding and the start codes: 16
    // + 2 * 20 = 56. The space has the lowest code and so the first segment. Its delta 0xFFE6
    // becomes 0x70E6, which gives glyph 0x7106, far above 18.
    const uint32_t segCountX2 = static_cast<uint32_t>(farGlyph[cmap + 6] << 8 | farGlyph[cmap + 7]);
    // The delta of the first segment (' ' -> 6) now points far past the glyph count.
    farGlyph[cmap + 16 + 2 * segCountX2] = 0x70;
    f = openBytes(farGlyph);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ttfGlyphIndex(f, ' '), 0) << "an index beyond the glyph count is glyph 0";
    GlyphAbc abc;
    // The widths still succeed: a code without a glyph gets the widest advance.
    EXPECT_EQ(ttfCharAbcWidths(f, ' ', ' ', &abc), 1);
    EXPECT_EQ(abc.b, 130u);
    ttfClose(f);
}

// The remover is a plain function without a context argument, so it reports through these two
// variables.
int removedCalls = 0;
std::string removedPath;

int recordRemoval(const char* path)
{
    ++removedCalls;
    removedPath = path;
    return 1;
}

TEST(TtfReader, FailedOpenRemovesTheFontResourceAndFreesEverything)
{
    ttfSetFontRemover(recordRemoval);
    removedCalls = 0;
    std::vector<uint8_t> font = ttfFixture();
    patch16(font, "maxp", 4, 65535);
    const std::string path = ttfTempPath("bad.ttf");
    ASSERT_TRUE(ttfWriteFile(path, font));
    EXPECT_EQ(ttfOpen(path.c_str()), nullptr);
    // The file could be opened but its tables were refused, so the remover is called once, with
    // the path given to ttfOpen.
    EXPECT_EQ(removedCalls, 1);
    EXPECT_EQ(removedPath, path);
    EXPECT_EQ(ttfOpen(ttfTempPath("missing.ttf").c_str()), nullptr);
    EXPECT_EQ(removedCalls, 1) << "a file that cannot be opened has no resource to remove";
    EXPECT_EQ(ttfOpen(("/" + std::string(90, 'p')).c_str()), nullptr)
        << "a path longer than the record holds";
    // Taken out again so that failed opens in later tests don't reach it.
    ttfSetFontRemover(nullptr);
}

TEST(TtfReader, MemoryFailuresWhileOpeningFreeEverything)
{
    const std::string path = ttfTempPath("fixture.ttf");
    ASSERT_TRUE(ttfWriteFile(path, ttfFixture()));
    // Fails the first allocation, then the second and so on, until an open finishes without
    // reaching the failing one. This covers each allocation without knowing how many there are.
    for (int32_t n = 1;; ++n) {
        allocFailAfter(n);
        TtfFont* font = ttfOpen(path.c_str());
        const bool failed = allocFailed();
        // Switched off before the checks, so that their own allocations can't fail. The outcome is
        // read beforehand.
        allocFailAfter(0);
        if (!failed) {
            EXPECT_NE(font, nullptr);
            ttfClose(font);
            break;
        }
        // The font may be null here, which ttfClose accepts.
        ttfClose(font);
    }
}

} // namespace
