/*
 * Assembles a complete TrueType font in memory as big-endian bytes. The helpers each return the
 * bytes of one glyph, character map or name table; ttfFixture gathers the tables in a map keyed by
 * tag, then writes the directory and the table data in that same sorted order, so the offsets
 * computed in the first pass hold in the second. Glyph data and 'loca' are built together because
 * each location is the size of the glyph data so far. The remaining functions find a table in
 * finished bytes and put the font on disk.
 */
#include "ttffixture.h"

#include "platform/pathfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace
{

// Big-endian writer.
struct Out {
    std::vector<uint8_t> bytes;

    // Keeps the low 8 bits only, so the wider writers can pass shifted values, and negative
    // numbers come out in two's complement.
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void pad4()
    {
        while (bytes.size() % 4)
            u8(0);
    }
    // Overwrites two bytes that are already there, for lengths and offsets known only once later
    // data is written.
    void put16(size_t at, uint32_t v)
    {
        bytes[at] = static_cast<uint8_t>(v >> 8);
        bytes[at + 1] = static_cast<uint8_t>(v);
    }
};

// Positions are absolute; simpleGlyph turns them into deltas.
struct Point {
    int32_t x, y;
    bool on;
};

// A simple glyph: contours of points, flags compressed with repeats, coordinates as short,
// same or long deltas.
std::vector<uint8_t> simpleGlyph(const std::vector<std::vector<Point>>& contours)
{
    std::vector<Point> all;
    Out g;
    g.u16(static_cast<uint32_t>(contours.size()));
    // The box needs at least one point to replace these starting values.
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (const auto& c : contours)
        for (const Point& p : c) {
            all.push_back(p);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    g.u16(static_cast<uint16_t>(minX));
    g.u16(static_cast<uint16_t>(minY));
    g.u16(static_cast<uint16_t>(maxX));
    g.u16(static_cast<uint16_t>(maxY));
    uint32_t end = 0;
    for (const auto& c : contours) {
        end += static_cast<uint32_t>(c.size());
        // Stores the index of each contour's last point, counted over the whole glyph: two
        // contours of four points give 3 and 7.
        g.u16(end - 1);
    }
    g.u16(0); // no instructions
    std::vector<uint8_t> flags;
    // The format stores all flags, then all x, then all y, so the three are collected separately
    // and joined at the end.
    Out xs, ys;
    // Not reset between contours, since the deltas run through the whole glyph. In glyph 2 the
    // second contour starts at (200, 0) after (50, -50), giving deltas 150 and 50.
    int32_t px = 0, py = 0;
    for (const Point& p : all) {
        uint8_t f = p.on ? 0x01 : 0x00;
        const int32_t dx = p.x - px, dy = p.y - py;
        // With 0x02 clear, 0x10 means that x is unchanged and no coordinate is stored.
        if (dx == 0)
            f |= 0x10;
        else if (dx > -256 && dx < 256) {
            // With 0x02 set, one byte holds the size and 0x10 becomes the sign: 100 gives 0x12 and
            // byte 100, -100 gives 0x02 and the same byte. Larger deltas leave both bits clear and
            // take a signed 16-bit value.
            f |= 0x02 | (dx > 0 ? 0x10 : 0);
            xs.u8(static_cast<uint32_t>(std::abs(dx)));
        } else
            xs.u16(static_cast<uint16_t>(dx));
        // The same scheme for y, with 0x04 for the short form and 0x20 for unchanged or positive.
        if (dy == 0)
            f |= 0x20;
        else if (dy > -256 && dy < 256) {
            f |= 0x04 | (dy > 0 ? 0x20 : 0);
            ys.u8(static_cast<uint32_t>(std::abs(dy)));
        } else
            ys.u16(static_cast<uint16_t>(dy));
        flags.push_back(f);
        px = p.x;
        py = p.y;
    }
    for (size_t i = 0; i < flags.size();) {
        size_t run = 1;
        // The repeat count is one byte and leaves out the flag itself, so a run covers at most 256
        // points. A square of 65535 points repeats its last corner 65531 times, which takes 256
        // runs, or 512 bytes.
        while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256)
            ++run;
        if (run > 1) {
            g.u8(flags[i] | 0x08);
            g.u8(static_cast<uint32_t>(run - 1));
        } else
            g.u8(flags[i]);
        i += run;
    }
    g.bytes.insert(g.bytes.end(), xs.bytes.begin(), xs.bytes.end());
    g.bytes.insert(g.bytes.end(), ys.bytes.begin(), ys.bytes.end());
    return g.bytes;
}

// With words false, dx and dy must fit in a signed byte.
struct Component {
    uint16_t glyph;
    int32_t dx, dy;
    bool words;
};

std::vector<uint8_t> compositeGlyph(const std::vector<Component>& components)
{
    Out g;
    g.u16(0xFFFF); // -1 contours
    // The bounding box stays zero.
    g.zeros(8);
    for (size_t i = 0; i < components.size(); ++i) {
        const Component& c = components[i];
        const bool more = i + 1 < components.size();
        // 0x01 means 16-bit offsets, 0x02 that the two arguments are x and y offsets, and 0x20
        // that another component follows; the list ends where 0x20 is clear.
        g.u16((c.words ? 0x01 : 0) | 0x02 | (more ? 0x20 : 0));
        g.u16(c.glyph);
        if (c.words) {
            g.u16(static_cast<uint16_t>(c.dx));
            g.u16(static_cast<uint16_t>(c.dy));
        } else {
            // The cast gives two's complement, so -3 is stored as 0xFD.
            g.u8(static_cast<uint8_t>(c.dx));
            g.u8(static_cast<uint8_t>(c.dy));
        }
    }
    return g.bytes;
}

constexpr uint16_t kGlyphCount = 18;

std::vector<std::vector<uint8_t>> glyphs(const TtfFixtureOptions& options)
{
    // The index is the glyph number. Glyphs 0 and 6 are left empty and get a zero length in
    // 'loca'.
    std::vector<std::vector<uint8_t>> g(kGlyphCount);
    std::vector<Point> square = {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}};
    // Repeating the last corner adds points without changing the shape or its box.
    if (options.squarePoints > 4)
        square.resize(static_cast<size_t>(options.squarePoints), square.back());
    g[1] = simpleGlyph({square});
    g[2] = simpleGlyph({{{0, 0, true}, {50, 100, false}, {100, 0, true}, {50, -50, false}},
                        {{200, 0, true}, {300, 0, true}, {300, 100, false}, {200, 100, true}}});
    g[3] = compositeGlyph({{1, 100, 0, true}, {2, -50, 20, true}});
    g[4] = compositeGlyph({{4, 0, 0, true}});
    g[5] =
        compositeGlyph(std::vector<Component>(options.eCopies > 1 ? options.eCopies : 1, {1, -3, 4, false}));
    g[7] = simpleGlyph({{{0, 0, true}, {100, 0, true}, {100, 100, false}}});
    // Glyph 8 names 9, 9 names 10 and so on to 17, which names glyph 1: ten composites above the
    // square.
    for (uint16_t i = 8; i < 17; ++i)
        g[i] = compositeGlyph({{static_cast<uint16_t>(i + 1), 1, 0, true}});
    g[17] = compositeGlyph({{1, 1, 0, true}});
    return g;
}

// Codes of the single-byte maps.
const std::map<uint32_t, uint16_t> kCodes = {{'A', 1}, {'B', 2}, {'C', 3}, {'D', 4},
                                             {'E', 5}, {' ', 6}, {'G', 7}, {'H', 8}};
constexpr uint32_t kDoubleByteCode = 0xA440;

std::vector<uint8_t> cmapFormat0()
{
    Out s;
    s.u16(0);
    // 6 header bytes and one byte per code, which is enough as the glyph numbers are small.
    s.u16(262);
    s.u16(0);
    for (uint32_t code = 0; code < 256; ++code) {
        const auto it = kCodes.find(code);
        s.u8(it == kCodes.end() ? 0 : it->second);
    }
    return s.bytes;
}

// One segment per code (glyph through idDelta), the double-byte code through the glyph array, and
// the final 0xFFFF segment.
std::vector<uint8_t> cmapFormat4()
{
    // The map keeps the codes in ascending order, which format 4 demands of its segments.
    std::map<uint32_t, uint16_t> codes = kCodes;
    codes[kDoubleByteCode] = 2;
    // Eight single-byte codes, the double-byte code and the closing segment make 10.
    const uint32_t segCount = static_cast<uint32_t>(codes.size()) + 1;
    Out s;
    s.u16(4);
    s.u16(0); // length, patched
    s.u16(0);
    s.u16(2 * segCount);
    s.u16(0);
    s.u16(0);
    s.u16(0);
    for (const auto& c : codes)
        s.u16(c.first);
    s.u16(0xFFFF);
    s.u16(0);
    for (const auto& c : codes)
        s.u16(c.first);
    s.u16(0xFFFF);
    // The reader adds the delta to the code modulo 65536. 'A' is 65 and glyph 1, so its delta is
    // -64, stored as 0xFFC0.
    for (const auto& c : codes)
        s.u16(c.first == kDoubleByteCode ? 0 : static_cast<uint16_t>(c.second - c.first));
    // 0xFFFF plus 1 wraps to glyph 0.
    s.u16(1);
    uint32_t index = 0;
    // An offset counts from its own position. The double-byte code is the largest, so its index is
    // 8, and 2 * (10 - 8) = 4 skips this entry and the closing one to reach the array.
    for (const auto& c : codes) {
        // The double-byte code's segment reads the one glyph array entry after the offsets.
        s.u16(c.first == kDoubleByteCode ? 2 * (segCount - index) : 0);
        ++index;
    }
    s.u16(0);
    s.u16(2); // glyph array
    s.put16(2, static_cast<uint32_t>(s.bytes.size()));
    return s.bytes;
}

// Sub-header 0 covers the single bytes through a 256-entry glyph array; the lead byte 0xA4 has
// sub-header 1 with the one trail byte 0x40.
std::vector<uint8_t> cmapFormat2()
{
    Out s;
    s.u16(2);
    s.u16(0);
    s.u16(0);
    // A key is the sub-header number times 8, as a sub-header has 8 bytes.
    for (uint32_t high = 0; high < 256; ++high)
        s.u16(high == (kDoubleByteCode >> 8) ? 8 : 0);
    const size_t sub0 = s.bytes.size();
    s.u16(0);
    s.u16(256);
    s.u16(0);
    s.u16(0); // patched
    s.u16(kDoubleByteCode & 0xFF);
    s.u16(1);
    s.u16(0);
    s.u16(0); // patched
    const size_t array0 = s.bytes.size();
    for (uint32_t code = 0; code < 256; ++code) {
        const auto it = kCodes.find(code);
        s.u16(it == kCodes.end() ? 0 : it->second);
    }
    const size_t array1 = s.bytes.size();
    s.u16(2);
    // Each range offset counts from the field that holds it. Array 0 begins 16 bytes after sub0,
    // so the first is 10; array 1 lies 512 bytes further on, so the second is 514.
    s.put16(sub0 + 6, static_cast<uint32_t>(array0 - (sub0 + 6)));
    s.put16(sub0 + 14, static_cast<uint32_t>(array1 - (sub0 + 14)));
    s.put16(2, static_cast<uint32_t>(s.bytes.size()));
    return s.bytes;
}

std::vector<uint8_t> cmapTable(TtfFixtureMap map)
{
    Out t;
    t.u16(0);
    t.u16(1);
    const uint16_t platform = map == TTF_FIXTURE_MAC0 ? 1 : 3;
    const uint16_t encoding = map == TTF_FIXTURE_MAC0       ? 0
                              : map == TTF_FIXTURE_UNICODE4 ? 3
                              : map == TTF_FIXTURE_WINDOWS4 ? 1
                                                            : 4;
    t.u16(platform);
    t.u16(encoding);
    // The one subtable follows the 4-byte header and the single 8-byte record.
    t.u32(12);
    const std::vector<uint8_t> sub = map == TTF_FIXTURE_MAC0     ? cmapFormat0()
                                     : map == TTF_FIXTURE_BIG5_2 ? cmapFormat2()
                                                                 : cmapFormat4();
    t.bytes.insert(t.bytes.end(), sub.begin(), sub.end());
    return t.bytes;
}

std::vector<uint8_t> nameTable(const std::vector<TtfFixtureName>& names)
{
    Out t;
    t.u16(0);
    t.u16(static_cast<uint32_t>(names.size()));
    // The text starts after the 6-byte header and 12 bytes per record. The record offsets count
    // from here, so both loops must go through the names in the same order.
    t.u16(static_cast<uint32_t>(6 + 12 * names.size()));
    uint32_t offset = 0;
    for (const TtfFixtureName& n : names) {
        t.u16(n.platform);
        t.u16(n.encoding);
        t.u16(n.language);
        t.u16(n.id);
        t.u16(static_cast<uint32_t>(n.text.size()));
        t.u16(offset);
        offset += static_cast<uint32_t>(n.text.size());
    }
    for (const TtfFixtureName& n : names)
        t.bytes.insert(t.bytes.end(), n.text.begin(), n.text.end());
    return t.bytes;
}

} // namespace

std::string ttfUtf16be(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += '\0';
        out += c;
    }
    return out;
}

std::vector<uint8_t> ttfFixture(const TtfFixtureOptions& options)
{
    const std::vector<std::vector<uint8_t>> g = glyphs(options);
    std::map<std::string, std::vector<uint8_t>> tables;

    Out glyf, loca;
    for (const auto& glyph : g) {
        // The location is written before the glyph is appended, so it is the glyph's start and
        // also the end of the one before.
        if (options.longLoca)
            loca.u32(static_cast<uint32_t>(glyf.bytes.size()));
        else
            loca.u16(static_cast<uint32_t>(glyf.bytes.size() / 2));
        glyf.bytes.insert(glyf.bytes.end(), glyph.begin(), glyph.end());
        // The short form stores half the offset, which is exact only for even offsets.
        while (glyf.bytes.size() % 4)
            glyf.u8(0);
    }
    // One entry more than there are glyphs, to give the last glyph an end.
    if (options.longLoca)
        loca.u32(static_cast<uint32_t>(glyf.bytes.size()));
    else
        loca.u16(static_cast<uint32_t>(glyf.bytes.size() / 2));
    tables["glyf"] = glyf.bytes;
    tables["loca"] = loca.bytes;

    Out head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0);
    head.u32(0x5F0F3CF5);
    head.u16(0);
    head.u16(1000); // units per em
    head.zeros(16);
    head.u16(static_cast<uint16_t>(-60));
    head.u16(static_cast<uint16_t>(-50));
    head.u16(400);
    head.u16(100);
    head.u16(0);
    head.u16(8);
    head.u16(2);
    // Has to agree with the entry size used for 'loca' above.
    head.u16(options.longLoca ? 1 : 0);
    head.u16(0);
    tables["head"] = head.bytes;

    Out maxp;
    maxp.u32(0x00010000);
    maxp.u16(kGlyphCount);
    maxp.zeros(26);
    tables["maxp"] = maxp.bytes;

    const int32_t hMetrics = options.hMetrics < 0 ? kGlyphCount : options.hMetrics;
    Out hhea;
    hhea.u32(0x00010000);
    hhea.u16(800);
    hhea.u16(static_cast<uint16_t>(-200));
    hhea.u16(90);
    hhea.u16(130); // advanceWidthMax
    hhea.zeros(22);
    // Written as asked even when it exceeds the glyph count, while 'hmtx' below holds no more than
    // 18 pairs.
    hhea.u16(static_cast<uint32_t>(hMetrics));
    tables["hhea"] = hhea.bytes;

    // Advance 120 (60 for the space), left side bearing 0, and 7 for the bearings-only entries.
    Out hmtx;
    const int32_t pairs = std::min<int32_t>(hMetrics, kGlyphCount);
    for (int32_t i = 0; i < pairs; ++i) {
        hmtx.u16(i == 6 ? 60 : 120);
        hmtx.u16(0);
    }
    // Glyphs beyond the pairs have only a bearing and share the last pair's advance.
    for (int32_t i = pairs; i < kGlyphCount; ++i)
        hmtx.u16(7);
    tables["hmtx"] = hmtx.bytes;

    if (options.os2) {
        Out os2;
        os2.u16(0);
        os2.u16(77);  // xAvgCharWidth
        os2.u16(400); // usWeightClass
        // The runs of zeros keep the later fields in place: PANOSE at byte 32, the first character
        // index at byte 64.
        os2.zeros(26);
        for (uint32_t i = 0; i < 10; ++i)
            os2.u8(2 + i); // PANOSE
        os2.zeros(22);
        os2.u16(0x20);   // usFirstCharIndex
        os2.u16(0xA4FF); // usLastCharIndex
        os2.u16(850);
        os2.u16(static_cast<uint16_t>(-150));
        os2.u16(40);
        os2.zeros(4);
        tables["OS/2"] = os2.bytes;
    }
    tables["cmap"] = cmapTable(options.map);
    tables["name"] = nameTable(options.names.empty()
                                   ? std::vector<TtfFixtureName>{{3, 1, 0x0409, 4, ttfUtf16be("Fixture")}}
                                   : options.names);

    Out file;
    file.u32(0x00010000);
    file.u16(static_cast<uint32_t>(tables.size()));
    file.zeros(6);
    // The table data starts after the 12-byte header and a 16-byte record per table: 156 for nine
    // tables.
    uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
    for (const auto& t : tables) {
        file.u32((uint32_t(uint8_t(t.first[0])) << 24) | (uint32_t(uint8_t(t.first[1])) << 16) |
                 (uint32_t(uint8_t(t.first[2])) << 8) | uint8_t(t.first[3]));
        file.u32(0);
        file.u32(offset);
        file.u32(static_cast<uint32_t>(t.second.size()));
        // The record has the true length, but the next table starts at the next multiple of 4.
        // This matches pad4 below, because the directory size is itself a multiple of 4.
        offset += static_cast<uint32_t>((t.second.size() + 3) & ~size_t{3});
    }
    for (const auto& t : tables) {
        file.bytes.insert(file.bytes.end(), t.second.begin(), t.second.end());
        file.pad4();
    }
    return file.bytes;
}

uint32_t ttfFixtureTableOffset(const std::vector<uint8_t>& font, const char* tag)
{
    const uint32_t count = static_cast<uint32_t>(font[4] << 8 | font[5]);
    for (uint32_t i = 0; i < count; ++i) {
        // A record is tag, checksum, offset and length, 4 bytes each, so the offset is at 8. The
        // whole directory must be present in the bytes.
        const uint8_t* r = &font[12 + 16 * i];
        if (memcmp(r, tag, 4) == 0)
            return static_cast<uint32_t>(r[8]) << 24 | static_cast<uint32_t>(r[9]) << 16 |
                   static_cast<uint32_t>(r[10]) << 8 | r[11];
    }
    return 0;
}

std::string ttfTempPath(const std::string& name)
{
    const char* folder = std::getenv("ZUVO_TEST_TMP");
    const std::string dir = folder ? folder : "/tmp";
    pathfileMakeFolder(dir.c_str());
    return dir + "/" + name;
}

bool ttfWriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = pathfileOpen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty vector may have a null data pointer, so fwrite is skipped and an empty file still
    // counts as written.
    const bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a failed write. It also reports
    // errors that appear only when buffered bytes are flushed.
    return fclose(f) == 0 && written;
}
