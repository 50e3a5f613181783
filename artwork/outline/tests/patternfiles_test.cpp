/*
 * Builds PTN and SPA files byte by byte in memory and checks what ptnParse and spaParse make of
 * them, then writes a few to disk for ptnRead and spaRead. Bytes does the little-endian writing,
 * and ptn and spa lay out whole files with it, taking extra arguments that let a header disagree
 * with the data behind it. A refused file must give null.
 */
#include "artwork/outline/patternfiles.h"

#include "engine/records/block.h"
#include "engine/records/path.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& i16(int v) { return put(static_cast<uint32_t>(v), 2); }
    // Takes 64 bits so that a count such as 0xFFFFFFFF can be passed as it is; the cast keeps the
    // low 32 bits.
    Bytes& i32(int64_t v) { return put(static_cast<uint32_t>(v), 4); }
    Bytes& f32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return put(u, 4);
    }
    Bytes& zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    Bytes& put(uint32_t v, int n)
    {
        // Lowest byte first: 10 in two bytes becomes 0A 00, and -1 becomes FF FF.
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
};

struct Row {
    int first, count;
};

// A PTN file: header (length L), records, then points holding the values 10, 11, 12, ...
Bytes ptn(int version, int scale, int rows, int repeat, float spacing, int pointCount,
          std::vector<Row> records, int headerLength = 0, int pointsStored = -1)
{
    Bytes f;
    f.i16(version).i16(headerLength).zeros(4).i16(scale).i16(rows).i16(repeat).f32(2.5f).f32(spacing);
    // The fields up to and including the point count take 26 bytes, so this padding puts the first
    // record at offset headerLength + 128.
    f.i32(pointCount).zeros(static_cast<size_t>(headerLength) + 128 - 26);
    for (Row r : records)
        f.i16(0).i16(r.first).i16(r.count);
    // A negative pointsStored means as many points as declared; other values make the header and
    // the data disagree.
    const int stored = pointsStored < 0 ? pointCount : pointsStored;
    for (int i = 0; i < stored; ++i)
        f.f32(10.0f + i).zeros(4);
    return f;
}

// Parses and owns the pattern. The bytes are often a temporary that is gone after construction, so
// the pattern must not point into them. Do not copy this type: both copies would free the same
// pattern.
struct PatternPtr {
    BlockPattern* p;
    explicit PatternPtr(const Bytes& f) : p(ptnParse(f.b.data(), f.b.size())) {}
    ~PatternPtr() { blockPatternFree(p); }
};

TEST(PtnFiles, RowsComeInReverseFileOrder)
{
    PatternPtr pat(ptn(20, 3, 2, 2, 0.5f, 3, {{0, 2}, {2, 1}}));
    ASSERT_NE(nullptr, pat.p);
    EXPECT_EQ(2, pat.p->rowCount) << "version 20 keeps the row count";
    EXPECT_FLOAT_EQ(0.5f, pat.p->width) << "and the spacing";
    // Row 0 is the second record, the single point 12. Row 1 is the first record, 10 and 11,
    // starting at index 1, so points inside a row keep their file order.
    EXPECT_EQ(1, pat.p->rowPoints[0]);
    EXPECT_EQ(0, pat.p->rowStart[0]);
    EXPECT_EQ(2, pat.p->rowPoints[1]);
    EXPECT_EQ(1, pat.p->rowStart[1]);
    EXPECT_FLOAT_EQ(12.0f, pat.p->needleX[0]);
    EXPECT_FLOAT_EQ(10.0f, pat.p->needleX[1]);
    EXPECT_FLOAT_EQ(11.0f, pat.p->needleX[2]);
    EXPECT_FLOAT_EQ(2.5f, pat.p->rowPitch);
}

TEST(PtnFiles, VersionTenScalesSpacingAndRepeatsRows)
{
    std::vector<Row> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(Row{i, 1});
    // The header says 2 rows, but version 10 converts that to 8, one for each record, and the
    // spacing to 0.5 x 3 = 1.5. The header length of 16 moves the records to offset 144.
    PatternPtr pat(ptn(10, 3, 2, 2, 0.5f, 8, eight, 16));
    ASSERT_NE(nullptr, pat.p);
    EXPECT_EQ(8, pat.p->rowCount);
    EXPECT_FLOAT_EQ(1.5f, pat.p->width);
    EXPECT_FLOAT_EQ(17.0f, pat.p->needleX[0]) << "all eight records were read, the last first";
}

TEST(PtnFiles, MalformedFilesAreRefused)
{
    // Two rows of 20000 take 40000 values, and the case using them declares 40000 points, so the
    // point table is large enough and the limit on values has to refuse the file.
    std::vector<Row> many(2, Row{0, 20000});
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"wrong version", ptn(11, 1, 1, 1, 1.0f, 1, {{0, 1}})},
        {"counts above the point table", ptn(20, 1, 2, 1, 1.0f, 2, {{0, 2}, {0, 1}})},
        {"index past the table", ptn(20, 1, 1, 1, 1.0f, 2, {{1, 2}})},
        {"negative index", ptn(20, 1, 1, 1, 1.0f, 2, {{-1, 1}})},
        {"negative count", ptn(20, 1, 1, 1, 1.0f, 2, {{0, -1}})},
        {"negative row count", ptn(20, 1, -1, 1, 1.0f, 2, {})},
        {"negative point count", ptn(20, 1, 1, 1, 1.0f, -2, {{0, 0}}, 0, 0)},
        {"points beyond the file", ptn(20, 1, 1, 1, 1.0f, 5, {{0, 1}}, 0, 4)},
        {"records beyond the file", ptn(20, 1, 3, 1, 1.0f, 1, {{0, 1}})},
        {"converted row count beyond 16 bits", ptn(10, 1, 200, 100, 1.0f, 1, {{0, 1}})},
        {"more than 32767 values", ptn(20, 1, 2, 1, 1.0f, 40000, many)},
        {"huge point count", ptn(20, 1, 1, 1, 1.0f, 0x7FFFFFFF, {{0, 1}}, 0, 1)},
        {"header only", Bytes().i16(20).zeros(10)},
    };
    for (const Case& c : cases) {
        PatternPtr pat(c.file);
        EXPECT_EQ(nullptr, pat.p) << c.name;
    }
    PatternPtr fewer(ptn(20, 1, 1, 1, 1.0f, 5, {{1, 2}}));
    ASSERT_NE(nullptr, fewer.p) << "rows need not take every point";
    EXPECT_FLOAT_EQ(11.0f, fewer.p->needleX[0]);
}

// An SPA file of runs.
Bytes spa(std::vector<std::vector<PointF>> runs, int declared = -1)
{
    Bytes f;
    f.i16(10).i16(declared < 0 ? static_cast<int>(runs.size()) : declared).zeros(8);
    for (const auto& run : runs) {
        f.i32(static_cast<int64_t>(run.size()));
        for (PointF p : run)
            f.f32(p.x).f32(p.y);
    }
    return f;
}

TEST(SpaFiles, RunsJoinIntoOnePathMirroredAboutTheMiddle)
{
    Bytes f = spa({{{0, 0}, {10, 4}, {4, 10}}, {{2, 2}, {3, 3}}});
    Path* path = spaParse(f.b.data(), f.b.size());
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(5, path->count);
    EXPECT_EQ(1004, path->type);
    // y runs from 0 to 10, so mirroring gives 10 - y: 4 becomes 6, while x stays.
    const float want[3][2] = {{0, 10}, {10, 6}, {4, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(want[i][0], +path->points[i].x);
        EXPECT_FLOAT_EQ(want[i][1], +path->points[i].y);
    }
    pathFree(path);
}

TEST(SpaFiles, MalformedFilesAreRefused)
{
    Bytes wrap = spa({});
    // Patches the low byte of the run count from 0 to 2. The counts 0xFFFFFFFF and 2 add up to 1
    // in 32 bits, which the two stored points would satisfy.
    wrap.b[2] = 2; // two runs whose counts wrap a 32-bit sum
    wrap.i32(0xFFFFFFFF).i32(2).f32(1).f32(1).f32(2).f32(2);
    Bytes truncated = spa({{{0, 0}, {1, 1}}});
    truncated.b.resize(truncated.b.size() - 3);
    struct Case {
        const char* name;
        Bytes file;
    };
    // In the negative count case the mask turns -1 into 65535, because spa takes a negative
    // argument to mean the real number of runs; the two bytes written are still those of a 16-bit
    // -1.
    const Case cases[] = {
        {"no runs", spa({})},
        {"negative run count", spa({{{0, 0}}}, -1 & 0xFFFF)},
        {"more runs than the file holds", spa({{{0, 0}}}, 2)},
        {"empty runs only", spa({{}, {}})},
        {"run counts whose sum wraps", wrap},
        {"truncated point", truncated},
        {"wrong version", Bytes().i16(11).i16(0).zeros(8)},
    };
    for (const Case& c : cases) {
        Path* path = spaParse(c.file.b.data(), c.file.b.size());
        EXPECT_EQ(nullptr, path) << c.name;
        pathFree(path);
    }
}

TEST(PatternFiles, ExtensionIsCheckedInAnyCaseBeforeTheFileIsRead)
{
    const char* tmp = std::getenv("ZUVO_TEST_TMP");
    std::string dir = tmp ? tmp : "/tmp";
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    ASSERT_FALSE(made) << made.message();
    Bytes p = ptn(20, 1, 1, 1, 1.0f, 1, {{0, 1}});
    Bytes s = spa({{{0, 0}, {1, 1}}});
    auto write = [&](const std::string& name, const Bytes& bytes) {
        std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.b.data(), 1, bytes.b.size(), f);
        std::fclose(f);
        return path;
    };
    // The names differ in more than case, so they stay separate files where the file system
    // ignores case.
    for (const char* name : {"a.ptn", "b.Ptn", "c.PTN"}) {
        BlockPattern* pat = ptnRead(write(name, p).c_str());
        EXPECT_NE(nullptr, pat) << name;
        blockPatternFree(pat);
    }
    // The content is the same PTN file that was accepted above, so the extension alone has to
    // cause the null.
    EXPECT_EQ(nullptr, ptnRead(write("d.spa", p).c_str()));
    EXPECT_EQ(nullptr, ptnRead((dir + "/missing.ptn").c_str()));
    Path* path = spaRead(write("e.sPa", s).c_str());
    EXPECT_NE(nullptr, path);
    pathFree(path);
    EXPECT_EQ(nullptr, spaRead(write("f.ptn", s).c_str()));
}

} // namespace
