// The DXF text: header from the program's template, entities, colour numbers, angles and axes,
// and the checked file write.
#include "output/core/dxftext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// A file that can't be opened gives an empty string rather than an error, so callers have to check
// the result where that matters.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string headerTemplate()
{
    return readAll(std::string(ZUVO_DXF_TEMPLATES) + "/dxf-header.txt");
}

// The search resumes one character after each hit, so overlapping matches are counted too: "aa"
// occurs twice in "aaa".
size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}
} // namespace

TEST(DxfText, TemplateHoldsTheCurrentLayerAndTheLayerZeroRecord)
{
    std::string tmpl = headerTemplate();
    ASSERT_FALSE(tmpl.empty());
    std::string lines = dxfTemplateLines(tmpl.data(), tmpl.size());
    // Lines are joined by a lone CR, which is why the search strings below are written with \r.
    EXPECT_EQ(lines.find('\n'), std::string::npos);
    EXPECT_EQ(countOf(lines, "$CLAYER\r  8\r"), 1u);
    // The header is extended at this record, so it has to occur exactly once.
    EXPECT_EQ(countOf(lines, DXF_LAYER0_RECORD), 1u);
    // The model space block record that every entity names as owner.
    EXPECT_NE(lines.find("BLOCK_RECORD\r  5\r1F\r"), std::string::npos);
    // Every line end form reads the same.
    EXPECT_EQ(dxfTemplateLines("a\r\nb\nc\rd", 8), "a\rb\rc\rd");
}

TEST(DxfText, HeaderListsLayersUpToTheHighestAndTurnsHiddenOnesOff)
{
    std::string tmpl = headerTemplate();
    uint16_t flags[100] = {};
    for (uint16_t& f : flags)
        f = 0x2;
    // Bit 0x2 keeps a layer on. Layer 2 has no bits and layer 5 has only 0x1, so both must come
    // out hidden.
    flags[2] = 0;
    flags[5] = 0x1;
    std::string h = dxfHeaderText(tmpl.data(), tmpl.size(), 4, 8, flags, 100);
    EXPECT_NE(h.find("$CLAYER\r  8\r4\r  9\r"), std::string::npos);
    // Layers 0..7 in order after layer 0, handles 101c..107c.
    size_t at = h.find(DXF_LAYER0_RECORD);
    ASSERT_NE(at, std::string::npos);
    for (int i = 1; i < 8; i++) {
        // A layer's handle is 100 plus its number followed by "c", so layer 3 gets 103c. Entity
        // handles end in "B", which keeps the two kinds apart.
        std::string record = "  0\rLAYER\r  5\r" + std::to_string(100 + i) + "c\r330\r2\r";
        size_t next = h.find(record, at);
        ASSERT_NE(next, std::string::npos) << i;
        // The expected position is the end of the record start plus the two subclass marker
        // groups, so the layer name must follow them with nothing in between.
        EXPECT_EQ(h.find("AcDbLayerTableRecord\r  2\r" + std::to_string(i) + "\r", next),
                  next + record.size() + std::string("100\rAcDbSymbolTableRecord\r100\r").size());
        // Searching on from the record just found makes a layer out of order fail.
        at = next;
    }
    EXPECT_EQ(countOf(h, "  0\rLAYER\r  5\r"), 8u);
    EXPECT_EQ(countOf(h, "101c"), 1u);
    // Colour -7 for the layers 2 and 5 only.
    EXPECT_EQ(countOf(h, " 62\r    -7\r"), 2u);
    // The first -7 must belong to layer 2: looking back from it, the name group of layer 2 is
    // nearer than that of layer 1.
    size_t first = h.find(" 62\r    -7\r");
    EXPECT_LT(h.rfind("  2\r2\r", first), first);
    EXPECT_GT(h.rfind("  2\r2\r", first), h.rfind("  2\r1\r", first));

    // One layer: the template's own table; without flag words every layer is off.
    std::string one = dxfHeaderText(tmpl.data(), tmpl.size(), 1, 1, NULL, 0);
    EXPECT_EQ(countOf(one, "  0\rLAYER\r  5\r"), 1u);
    EXPECT_EQ(countOf(one, " 62\r    -7\r"), 1u);
}

TEST(DxfText, ColourNumbers)
{
    // Neighbouring greys pin down a boundary: 161 in all three components gives 9, while 160 gives
    // 250. Both 128 and black fall back to 7.
    struct Case {
        int r, g, b, number;
    } cases[] = {
        {161, 161, 161, 9},   {223, 200, 170, 9}, {224, 200, 200, 250}, {255, 255, 255, 250},
        {200, 200, 100, 2},   {200, 100, 200, 6}, {200, 0, 0, 1},       {0, 200, 200, 4},
        {0, 200, 0, 3},       {0, 0, 200, 5},     {128, 128, 128, 7},   {0, 0, 0, 7},
        {160, 160, 160, 250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dxfColorIndex((uint32_t)(c.r | c.g << 8 | c.b << 16)), c.number)
            << c.r << "," << c.g << "," << c.b;

    // 32 records of 148 bytes, each with its colour in the first bytes. Index 32 is the first one
    // past the end; it, -1 and a null table all give 7, the same number as a black record.
    uint8_t table[32 * 148] = {};
    table[3 * 148] = 200; // red
    EXPECT_EQ(dxfColorOfIndex(table, 148, 3), 1);
    EXPECT_EQ(dxfColorOfIndex(table, 148, 0), 7);
    EXPECT_EQ(dxfColorOfIndex(table, 148, 32), 7);
    EXPECT_EQ(dxfColorOfIndex(table, 148, -1), 7);
    EXPECT_EQ(dxfColorOfIndex(NULL, 148, 3), 7);
    // 0 and 100 lie just outside the range of layers that are kept, 1 to 99, and both go to layer
    // 1.
    EXPECT_EQ(dxfLayerOf(0), 1);
    EXPECT_EQ(dxfLayerOf(7), 7);
    EXPECT_EQ(dxfLayerOf(99), 99);
    EXPECT_EQ(dxfLayerOf(100), 1);
}

TEST(DxfText, EntitiesAsGroups)
{
    // Numbers are written with six significant digits: 123.456789 becomes 123.457, and 1e-7 takes
    // the exponent form.
    const double xy[] = {123.456789, 0.5, 1e-7, -2};
    // Group 90 is the vertex count, and group 70 is 1 because the last argument asks for a closed
    // line.
    EXPECT_EQ(dxfPolylineText(100, 3, 5, xy, 2, true),
              "0\r\nLWPOLYLINE\r\n5\r\n100B\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n8\r\n3\r\n62\r\n5\r\n"
              "100\r\nAcDbPolyline\r\n90\r\n2\r\n70\r\n1\r\n43\r\n0\r\n"
              "10\r\n123.457\r\n20\r\n0.5\r\n10\r\n1e-07\r\n20\r\n-2\r\n");
    // The angles are written as given: 360 is not reduced to 0.
    EXPECT_EQ(
        dxfArcText(101, 1, 7, 1, 2, 3, 360, 90),
        "0\r\nARC\r\n5\r\n101B\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n8\r\n1\r\n62\r\n7\r\n"
        "100\r\nAcDbCircle\r\n10\r\n1\r\n20\r\n2\r\n30\r\n0\r\n40\r\n3\r\n100\r\nAcDbArc\r\n50\r\n360\r\n"
        "51\r\n90\r\n");
    // Groups 11 and 21 hold the major axis end relative to the centre, and 40 the ratio of minor
    // to major. The parameters run from 0 to 2 pi, a whole ellipse.
    EXPECT_EQ(dxfEllipseText(102, 1, 7, 1, 2, 5, 0, 0.5),
              "0\r\nELLIPSE\r\n5\r\n102B\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n8\r\n1\r\n62\r\n7\r\n"
              "100\r\nAcDbEllipse\r\n10\r\n1\r\n20\r\n2\r\n30\r\n0\r\n11\r\n5\r\n21\r\n0\r\n31\r\n0\r\n"
              "210\r\n0\r\n220\r\n0\r\n230\r\n1\r\n40\r\n0.5\r\n41\r\n0\r\n42\r\n6.28319\r\n");
    EXPECT_EQ(dxfCircleText(103, 2, 1, 0, 0, 4),
              "0\r\nCIRCLE\r\n5\r\n103B\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n8\r\n2\r\n62\r\n1\r\n"
              "100\r\nAcDbCircle\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n40\r\n4\r\n");
    // A lone CR or LF becomes CR LF, and a pair already present is not doubled.
    EXPECT_EQ(dxfCrlf("a\rb\r\nc\nd"), "a\r\nb\r\nc\r\nd");
}

TEST(DxfText, ArcAnglesAndEllipseAxes)
{
    const double d = M_PI / 180;
    // Angles go in as radians and come back in degrees. DXF arcs run counterclockwise, so a
    // negative sweep swaps the ends: 45 with sweep -90 reaches -45 and is written as 315 to 45. A
    // start at 0 is written as 360.
    struct Arc {
        double start, sweep, a, b;
    } arcs[] = {
        {90, -90, 360, 90}, {0, 90, 360, 90}, {30, 60, 30, 90}, {-90, 180, 270, 90}, {45, -90, 315, 45},
    };
    for (const Arc& c : arcs) {
        DxfArcAngles a = dxfArcAngles(c.start * d, c.sweep * d);
        EXPECT_NEAR(a.start, c.a, 1e-6) << c.start << " " << c.sweep;
        EXPECT_NEAR(a.end, c.b, 1e-6) << c.start << " " << c.sweep;
    }

    // The axis returned is the longer one, so the ratio never exceeds 1. With 5, 10 and a 90
    // degree turn, the second semi-axis points to 180 degrees, giving (-10, 0). A zero semi-axis
    // gives the ratio 1e-6 instead of 0, and two zero semi-axes mean no ellipse at all.
    struct Ell {
        double rx, ry, angle, ax, ay, ratio;
        int written;
    } ells[] = {
        {10, 5, 0, 10, 0, 0.5, 1},
        {5, 10, 0, 0, 10, 0.5, 1},       // the second semi-axis is the major one
        {5, 10, 90 * d, -10, 0, 0.5, 1}, // a quarter turn on from the first
        {4, 4, 30 * d, 4 * cos(30 * d), 2, 1, 1},
        {10, 0, 0, 10, 0, 1e-6, 1}, // flat: the smallest ratio
        {0, 4, 0, 0, 4, 1e-6, 1},
        {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Ell& c : ells) {
        double ax = 0, ay = 0, ratio = 0;
        EXPECT_EQ(dxfEllipseAxis(c.rx, c.ry, c.angle, &ax, &ay, &ratio), c.written);
        // Without an ellipse only the return value counts.
        if (!c.written)
            continue;
        EXPECT_NEAR(ax, c.ax, 1e-9) << c.rx << " " << c.ry;
        EXPECT_NEAR(ay, c.ay, 1e-9) << c.rx << " " << c.ry;
        EXPECT_NEAR(ratio, c.ratio, 1e-12);
        EXPECT_LE(ratio, 1.0);
    }
}

TEST(DxfText, FileWriteIsChecked)
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char folder[] = "/tmp/dxftextXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/a.dxf";
    EXPECT_EQ(dxfFileWrite(path.c_str(), false, "ab"), 0);
    EXPECT_EQ(dxfFileWrite(path.c_str(), true, "cd"), 0);
    EXPECT_EQ(readAll(path), "abcd");
    // Without append the old four bytes must be gone, not just the first one overwritten.
    EXPECT_EQ(dxfFileWrite(path.c_str(), false, "x"), 0);
    EXPECT_EQ(readAll(path), "x");
    // A missing folder is not created; the write reports failure.
    EXPECT_EQ(dxfFileWrite((std::string(folder) + "/none/a.dxf").c_str(), false, "x"), -1);

    // A file size limit cuts the write short.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write call fails instead and the function can report it.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the old value can be restored afterwards without
    // privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int cut = dxfFileWrite(path.c_str(), false, std::string(10000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    // Checked only after the limit and handler are back, so that they can't affect anything the
    // test framework writes.
    EXPECT_EQ(cut, -1);
    // The file goes first, since rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(folder);
}
