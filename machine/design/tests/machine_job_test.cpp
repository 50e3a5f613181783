// The machine job filled from a design: sizes and points in 0.1 mm with y downward, the one-sided
// extent clamps, the colour runs of the stored summary, and damaged summaries.
#include "files/designdata.h"
#include "machine/design/mdesign.h"
#include "machine/mbytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Corners in millimetres with y upward, as the summary stores them; the job flips y, so `maxY`
// gives the top side and `minY` the bottom.
struct Extent {
    float minX, minY, maxX, maxY;
};

// A stored summary: the header with the extent and the change count, then one entry per colour.
// The change count is the entries' count less one unless given.
std::vector<uint8_t> summaryOf(const std::vector<int>& colours, Extent extent, int64_t changes = INT64_MIN)
{
    // The zero fill makes every header and entry field not set below read as 0.
    std::vector<uint8_t> bytes(100 + 9 * colours.size(), 0);
    mbytesPut32(&bytes[0], 1000);
    mbytesPutFloat(&bytes[16], extent.minX);
    mbytesPutFloat(&bytes[20], extent.minY);
    mbytesPutFloat(&bytes[24], extent.maxX);
    mbytesPutFloat(&bytes[28], extent.maxY);
    // The default marker is INT64_MIN rather than -1 because the damaged-summary test passes -1 as
    // a real change count.
    mbytesPut32(&bytes[56], changes != INT64_MIN ? changes : (int64_t)colours.size() - 1);
    for (size_t i = 0; i < colours.size(); i++) {
        // An entry is the colour byte followed directly by a 32-bit value, which is therefore
        // unaligned and goes in through the byte helper.
        bytes[100 + 9 * i] = (uint8_t)colours[i];
        mbytesPut32(&bytes[100 + 9 * i + 1], 10);
    }
    return bytes;
}

// Holds a design of 100 x 80 mm and 32 thread colours, rebuilt for each test. `job` is not set
// here, so a test reads it only after a call to `fill`.
class MachineJobFill : public ::testing::Test
{
protected:
    DesignData* design = nullptr;
    ThreadColor colours[32];
    MachineJob job;

    void SetUp() override
    {
        ASSERT_EQ(dsgCreate(&design), 0);
        dsgSetDesignSize(design, 100.0f, 80.0f);
        dsgSetStartEndMode(design, 3);
        dsgSetStartPoint(design, 12.34f, 20.06f);
        dsgSetEndPoint(design, 90.0f, 70.0f);
        std::memset(colours, 0, sizeof colours);
        // Each index gets a different, non-zero colour (0x100000 for 0, 0x2F1F1F for 31), so a run
        // that took the wrong thread shows up.
        for (int i = 0; i < 32; i++)
            colours[i].rgb = 0x010101u * (uint32_t)i + 0x100000u;
    }
    void TearDown() override { dsgDestroy(&design); }

    // Passes the vector's real size, so a test damages a summary simply by resizing it or by
    // giving a change count that disagrees with it.
    int fill(const std::vector<uint8_t>& summary)
    {
        return mfmtFillJob(&job, "/tmp/work/rose", "/home/ann/rose", design, summary.data(),
                           (int)summary.size(), colours);
    }
};

TEST_F(MachineJobFill, SizesAndPointsInTenthsWithYDown)
{
    // The vertical sides swap with the flip: top is (80 - 70.26) x 10 = 97.4 and bottom is (80 -
    // 2) x 10 = 780.
    ASSERT_EQ(fill(summaryOf({2}, {1.27f, 2.0f, 50.26f, 70.26f})), 0);
    EXPECT_STREQ(job.streamPath, "/tmp/work/rose");
    EXPECT_STREQ(job.machinePath, "/home/ann/rose");
    EXPECT_EQ(job.width, 1000);
    EXPECT_EQ(job.height, 800);
    EXPECT_EQ(job.startX, 123); // 123.4 rounded
    EXPECT_EQ(job.startY, 599); // (80 - 20.06) x 10 = 599.4 rounded
    EXPECT_EQ(job.endX, 900);
    EXPECT_EQ(job.endY, 100);
    EXPECT_EQ(job.extentLeft, 12);    // 12.7 truncated
    EXPECT_EQ(job.extentTop, 97);     // 97.4 rounded
    EXPECT_EQ(job.extentRight, 503);  // 502.6 rounded
    EXPECT_EQ(job.extentBottom, 780); // 780 truncated
    EXPECT_EQ(job.cndFlag, 0);
    EXPECT_EQ(job.colorMode, 0);
}

// Each side is kept inside the design only towards its own edge: stitches beyond the other edge
// pass as they are.
TEST_F(MachineJobFill, ExtentClampsAreOneSided)
{
    struct Case {
        const char* what;
        Extent extent;
        // Expected sides in 0.1 mm for a design of 1000 x 800. Left and bottom are only held at or
        // above 0, right and top only at or below the size, so an extent wholly outside can end
        // with left 1200 beyond right 1000.
        int left, top, right, bottom;
    } cases[] = {
        {"left of the design", {-3.0f, 10.0f, 50.0f, 60.0f}, 0, 200, 500, 700},
        {"right of the design", {10.0f, 10.0f, 120.0f, 60.0f}, 100, 200, 1000, 700},
        {"above the design", {10.0f, 10.0f, 50.0f, 90.0f}, 100, -100, 500, 700},
        {"below the design", {10.0f, -5.0f, 50.0f, 60.0f}, 100, 200, 500, 850},
        {"all beyond the right edge", {120.0f, 10.0f, 130.0f, 60.0f}, 1200, 200, 1000, 700},
        {"all beyond the left edge", {-30.0f, 10.0f, -5.0f, 60.0f}, 0, 200, -50, 700},
        {"all above", {10.0f, 90.0f, 50.0f, 95.0f}, 100, -150, 500, 0},
        {"all below", {10.0f, -20.0f, 50.0f, -10.0f}, 100, 800, 500, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(fill(summaryOf({0}, c.extent)), 0);
        EXPECT_EQ(job.extentLeft, c.left);
        EXPECT_EQ(job.extentTop, c.top);
        EXPECT_EQ(job.extentRight, c.right);
        EXPECT_EQ(job.extentBottom, c.bottom);
    }
}

TEST_F(MachineJobFill, ColourRunsTakeTheirThreadColours)
{
    // Index 40 is above 31 and is stored as 31, so the last two runs share an index and still stay
    // two separate runs.
    ASSERT_EQ(fill(summaryOf({3, 0, 40, 31}, {0, 0, 1, 1})), 0);
    ASSERT_EQ(job.colorCount, 4);
    const int16_t indexes[] = {3, 0, 31, 31};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(job.colorIndex[i], indexes[i]) << "run " << i;
        EXPECT_EQ(job.colors[i], colours[indexes[i]].rgb) << "run " << i;
    }
    // Stops at the first wrong slot instead of reporting up to 252 of them.
    for (int i = 4; i < 256; i++)
        ASSERT_EQ(job.colorIndex[i], -1) << "run " << i;
}

TEST_F(MachineJobFill, AtMost256Runs)
{
    // The colours run from 1 to 7 and are never 0, so a slot left at zero cannot pass for a run.
    // The last run kept is number 255, with colour 255 % 7 + 1 = 4.
    std::vector<int> many(300);
    for (size_t i = 0; i < many.size(); i++)
        many[i] = (int)(i % 7) + 1;
    ASSERT_EQ(fill(summaryOf(many, {0, 0, 1, 1})), 0);
    EXPECT_EQ(job.colorCount, 256);
    EXPECT_EQ(job.colorIndex[255], many[255]);
}

// A summary comes from a design file: its counts are not trusted, its floats may be anything.
TEST_F(MachineJobFill, DamagedSummaries)
{
    // More changes than entries stored: only the stored entries are runs.
    ASSERT_EQ(fill(summaryOf({1, 2}, {0, 0, 1, 1}, 1000)), 0);
    // A change count of 1000 would mean 1001 runs, but the 118 bytes hold (118 - 100) / 9 = 2
    // entries.
    EXPECT_EQ(job.colorCount, 2);
    EXPECT_EQ(job.colorIndex[2], -1);

    // Converting NaN or an infinity to an integer is undefined in C++, so the clamps have to
    // settle these values first. Each side lands on its own bound: left and bottom on 0, right on
    // the width, top on the height.
    const float nan = std::nanf("");
    ASSERT_EQ(fill(summaryOf({1}, {nan, nan, INFINITY, -INFINITY})), 0);
    EXPECT_EQ(job.extentLeft, 0);
    EXPECT_EQ(job.extentBottom, 0);
    EXPECT_EQ(job.extentRight, job.width);
    EXPECT_EQ(job.extentTop, job.height);

    // A change count of 0 announces one run, but the 100 bytes end with the header, so the size
    // alone causes the refusal.
    std::vector<uint8_t> noEntry = summaryOf({}, {0, 0, 1, 1}, 0);
    EXPECT_EQ(fill(noEntry), -1);
    // The reverse case: an entry is stored, but a change count of -1 makes the number of runs 0.
    EXPECT_EQ(fill(summaryOf({1}, {0, 0, 1, 1}, -1)), -1);
    std::vector<uint8_t> cut = summaryOf({1}, {0, 0, 1, 1});
    // Cuts inside the header but just after the change count (bytes 56 to 59), so a readable count
    // is not enough to accept the summary.
    cut.resize(60);
    EXPECT_EQ(fill(cut), -1);
    // The successful fills above left a path in the job; it is empty now because a refused fill
    // zeroes the job.
    EXPECT_EQ(job.streamPath[0], 0);
}

TEST_F(MachineJobFill, RefusesMissingInputsAndLongPaths)
{
    // A valid summary, so each call below can fail only through the one argument it spoils.
    std::vector<uint8_t> summary = summaryOf({1}, {0, 0, 1, 1});
    const int size = (int)summary.size();
    EXPECT_EQ(mfmtFillJob(nullptr, "a", "b", design, summary.data(), size, colours), -1);
    EXPECT_EQ(mfmtFillJob(&job, nullptr, "b", design, summary.data(), size, colours), -1);
    EXPECT_EQ(mfmtFillJob(&job, "a", "b", nullptr, summary.data(), size, colours), -1);
    EXPECT_EQ(mfmtFillJob(&job, "a", "b", design, nullptr, size, colours), -1);
    EXPECT_EQ(mfmtFillJob(&job, "a", "b", design, summary.data(), size, nullptr), -1);
    // With its terminator a path of 260 characters needs 261 bytes; the limit is 259 characters.
    const std::string longPath(260, 'x');
    EXPECT_EQ(mfmtFillJob(&job, longPath.c_str(), "b", design, summary.data(), size, colours), -1);
    EXPECT_EQ(mfmtFillJob(&job, "a", longPath.c_str(), design, summary.data(), size, colours), -1);
    // Dropping one character gives 259, the longest path accepted. The temporary string lives
    // until the call has returned, so its pointer stays valid.
    EXPECT_EQ(mfmtFillJob(&job, "a", longPath.substr(1).c_str(), design, summary.data(), size, colours), 0);
}

} // namespace
