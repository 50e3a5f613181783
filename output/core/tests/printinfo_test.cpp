/*
 * Checks the steps that turn a design's colour blocks into printed text. Blocks are first merged
 * into runs of equal neighbouring colours, and those runs then feed both the list of distinct
 * colours and the sequence line. Separate tests step a line position down pages and format the
 * date line. Buffers smaller than the text are passed in as well, to show that it is cut and still
 * terminated.
 */
#include "output/core/printinfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
// Block i gets 10 * (i + 1) stitches and a length of 1.5 * (i + 1), so a sum shows which blocks
// went into it.
std::vector<PrintBlock> blocksOf(const std::vector<int>& colourNumbers)
{
    std::vector<PrintBlock> blocks(colourNumbers.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        PrintBlock& b = blocks[i];
        memset(&b, 0, sizeof b);
        b.colorNumber = colourNumbers[i];
        // Repeats the number in all three colour bytes: 3 becomes 0x030303.
        b.color = 0x010101u * colourNumbers[i];
        snprintf(b.name, sizeof b.name, "Thread %d", colourNumbers[i]);
        b.stitches = 10 * (int)(i + 1);
        b.length = 1.5 * (i + 1);
    }
    return blocks;
}
} // namespace

TEST(PrintInfo, RunsMergeNeighboursAndDistinctKeepsFirstAppearance)
{
    std::vector<PrintBlock> blocks = blocksOf({3, 3, 5, 3, 7, 7, 5});
    // One run per block is the worst case, when no neighbours match.
    std::vector<PrintColorRun> runs(blocks.size());
    int32_t stitches = 0;
    double length = 0;
    const int32_t n = printColorRuns(blocks.data(), (int32_t)blocks.size(), runs.data(), &stitches, &length);
    ASSERT_EQ(n, 5);
    const int numbers[] = {3, 5, 3, 7, 5};
    // The blocks hold 10 to 70 stitches: 10 + 20 merge for colour 3 and 50 + 60 for colour 7,
    // while the others stand alone.
    const int runStitches[] = {30, 30, 40, 110, 70};
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(runs[i].colorNumber, numbers[i]);
        EXPECT_EQ(runs[i].stitches, runStitches[i]);
    }
    EXPECT_STREQ(runs[0].name, "Thread 3");
    EXPECT_DOUBLE_EQ(runs[0].length, 4.5);
    EXPECT_EQ(stitches, 280);
    EXPECT_DOUBLE_EQ(length, 1.5 * 28);

    std::vector<PrintColorRun> distinct(n);
    // Colour 3 collects its runs of 30 and 40, and colour 5 those of 30 and 70.
    ASSERT_EQ(printDistinctColors(runs.data(), n, distinct.data()), 3);
    EXPECT_EQ(distinct[0].colorNumber, 3);
    EXPECT_EQ(distinct[0].stitches, 70);
    EXPECT_EQ(distinct[1].colorNumber, 5);
    EXPECT_EQ(distinct[1].stitches, 100);
    EXPECT_EQ(distinct[2].colorNumber, 7);
    EXPECT_DOUBLE_EQ(distinct[2].length, 1.5 * 11);

    // No blocks: null arrays are accepted, and the stitch total is reset from 280 to 0.
    EXPECT_EQ(printColorRuns(nullptr, 0, nullptr, &stitches, nullptr), 0);
    EXPECT_EQ(stitches, 0);
}

TEST(PrintInfo, SequenceLineStopsAtTheRunCapAndTheBuffer)
{
    // Alternating colours: every block is a run of its own; the run table holds all of them.
    std::vector<int> numbers;
    for (int i = 0; i < 150; ++i)
        numbers.push_back(i % 2 ? 12 : 1);
    std::vector<PrintBlock> blocks = blocksOf(numbers);
    std::vector<PrintColorRun> runs(blocks.size());
    const int32_t n = printColorRuns(blocks.data(), (int32_t)blocks.size(), runs.data(), nullptr, nullptr);
    ASSERT_EQ(n, 150);

    char line[2000];
    printSequenceText("Sequence: ", runs.data(), n, line, sizeof line);
    std::string text = line;
    EXPECT_EQ(text.rfind("Sequence: 1, 12, 1, ", 0), 0u);
    size_t commas = 0;
    for (char c : text)
        commas += c == ',';
    EXPECT_EQ(commas, (size_t)PRINT_MAX_RUNS - 1);
    EXPECT_EQ(text.substr(text.size() - 3), ", 1"); // the 101st number is colour 1, no comma after it

    char small[16];
    memset(small, 'x', sizeof small);
    // 16 bytes hold 15 characters and the terminator: ten for the title and five for "1, 12". The
    // return value is the length written, not the length wanted.
    EXPECT_EQ(printSequenceText("Sequence: ", runs.data(), n, small, sizeof small), 15);
    EXPECT_STREQ(small, "Sequence: 1, 12");
    EXPECT_EQ(printSequenceText("S", runs.data(), 1, line, sizeof line), 2);
    EXPECT_STREQ(line, "S1");
}

TEST(PrintInfo, LinesBreakBeforeTheyReachThePageBottom)
{
    // Every line drawn ends inside the page; a break happens only when the next one would not.
    const int32_t pageHeight = 3390;
    for (int32_t lh : {17, 40, 43}) {
        // Starts with room for five lines and 3 units to spare, so the first break comes early.
        int32_t y = pageHeight - 5 * lh - 3;
        int pages = 0;
        for (int line = 0; line < 400; ++line) {
            // Also catches a break that came too late, since the position from the previous pass
            // is checked here.
            ASSERT_LE(y + lh, pageHeight) << "line " << line << " lh " << lh;
            bool newPage = false;
            const int32_t next = printNextLine(y, lh, pageHeight, &newPage);
            if (newPage) {
                EXPECT_GT(y + 2 * lh, pageHeight);
                EXPECT_EQ(next, PRINT_PAGE_TOP);
                ++pages;
            } else {
                EXPECT_EQ(next, y + lh);
            }
            y = next;
        }
        EXPECT_GE(pages, 2);
    }
}

TEST(PrintInfo, DateLineNamesDaysAndMonths)
{
    struct tm when {
    };
    // tm_year counts from 1900 and tm_mon from 0, so this is January 2026.
    when.tm_year = 126;
    when.tm_mon = 0;
    when.tm_mday = 6;
    when.tm_wday = 2;
    when.tm_hour = 4;
    when.tm_min = 3;
    when.tm_sec = 9;
    char line[64];
    ASSERT_EQ(printFormatDate(when, line, sizeof line), 0);
    EXPECT_STREQ(line, "Printed on Tues Jan 6  4:03:09 2026");
    // The weekday is taken from the struct, not worked out from the date. "Mon" is padded to the
    // four characters of "Tues".
    when.tm_wday = 1;
    when.tm_mon = 11;
    printFormatDate(when, line, sizeof line);
    EXPECT_STREQ(line, "Printed on Mon  Dec 6  4:03:09 2026");
    char tiny[8];
    printFormatDate(when, tiny, sizeof tiny);
    // Seven characters and the terminator fill the 8 bytes.
    EXPECT_STREQ(tiny, "Printed");
    EXPECT_EQ(printFormatDate(when, nullptr, 10), -1);
    EXPECT_EQ(printDateTextChecked(nullptr, 64), -1);
    for (auto text : {printDateText, printDateTextChecked}) {
        // Clears the earlier text, so its prefix can't satisfy the check. Only the prefix is
        // compared, because the rest depends on the current time.
        line[0] = 0;
        ASSERT_EQ(text(line, sizeof line), 0);
        EXPECT_EQ(std::string(line).rfind("Printed on ", 0), 0u);
    }
}
