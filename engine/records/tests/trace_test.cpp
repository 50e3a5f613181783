// The trace monitor's grid on a recording display: layout, panes, scrolling, status line,
// thresholds and the debugger output.
#include "engine/records/trace.h"

#include "engine/records/tests/trace_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Counts the calls that reach the display and collects the debugger text. The two switches make
// the next create fail or make a refresh send a trace message of its own.
struct Recorder {
    int creates = 0;
    int destroys = 0;
    int refreshes = 0;
    bool failCreate = false;
    bool traceOnRefresh = false;
    int nestedResult = 0;
    std::string debug;
};
// Global because the display callbacks take no argument through which a recorder could be passed.
Recorder rec;

int recCreate()
{
    ++rec.creates;
    return rec.failCreate ? 0 : 1;
}
void recDestroy()
{
    ++rec.destroys;
}
void recRefresh()
{
    ++rec.refreshes;
    // Sends a message while the monitor is still busy with the outer one. The result is kept for
    // the test to check.
    if (rec.traceOnRefresh)
        rec.nestedResult = traceMessage(0, kTraceLeft, "nested");
}
void recDebug(const char* text)
{
    rec.debug += text;
}

const TraceDisplay kRecordingDisplay = {recCreate, recDestroy, recRefresh};

// Row of the screen text (80 characters).
std::string row(int r)
{
    // A screen row takes 82 characters in the text: 80 visible ones, then CR and LF.
    const char* text = traceScreenText();
    return text ? std::string(text + r * 82, 80) : std::string();
}
// The text area of the left pane is columns 2 to 37, inside the border and one blank on each side.
// The right pane's is columns 41 to 77.
std::string left(int r)
{
    return row(r).substr(2, 36);
}
std::string right(int r)
{
    return row(r).substr(41, 37);
}
// The string must not be longer than the width, or the unsigned subtraction wraps around to a huge
// count.
std::string padded(const std::string& s, size_t width)
{
    return s + std::string(width - s.size(), ' ');
}

// Gives each test a fresh recorder and an installed display, but leaves the monitor closed. Tests
// open it themselves, and TearDown closes whatever is still open.
class TraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rec = Recorder();
        traceSetDisplay(&kRecordingDisplay);
        traceSetDebugSink(recDebug);
        traceSetThreshold(0);
    }
    void TearDown() override { traceResetForTests(); }
};

TEST_F(TraceTest, ClosedMonitorDropsEveryKind)
{
    EXPECT_EQ(traceIsOpen(), -1);
    for (int kind : {1, 2, 3, 4, 7})
        EXPECT_EQ(traceMessage(0, kind, "text %d", 1), -1) << kind;
    EXPECT_EQ(traceScreenText(), nullptr);
    EXPECT_EQ(rec.refreshes, 0);
}

TEST_F(TraceTest, NoDisplayMeansNoMonitor)
{
    traceSetDisplay(nullptr);
    // A failed open returns 0, just as a successful first open does, so traceIsOpen is what tells
    // them apart.
    EXPECT_EQ(traceMonitorOpen(), 0);
    EXPECT_EQ(traceIsOpen(), -1);
    traceMonitorClose();
    rec.failCreate = true;
    traceSetDisplay(&kRecordingDisplay);
    EXPECT_EQ(traceMonitorOpen(), 0);
    EXPECT_EQ(traceIsOpen(), -1);
    EXPECT_EQ(traceScreenText(), nullptr) << "buffers released";
    traceMonitorClose();
}

TEST_F(TraceTest, OpenIsReferenceCounted)
{
    EXPECT_EQ(traceMonitorOpen(), 0);
    EXPECT_EQ(traceIsOpen(), 1);
    // A nested open returns the new count and does not create the display again. Only the last
    // matching close destroys it.
    EXPECT_EQ(traceMonitorOpen(), 2);
    EXPECT_EQ(rec.creates, 1);
    traceMonitorClose();
    EXPECT_EQ(traceIsOpen(), 1);
    traceMonitorClose();
    EXPECT_EQ(traceIsOpen(), -1);
    EXPECT_EQ(rec.destroys, 1);
    traceMonitorClose(); // unmatched: no effect on the next open
    EXPECT_EQ(traceMonitorOpen(), 0);
    traceMonitorClose();
    EXPECT_EQ(traceIsOpen(), -1);
}

TEST_F(TraceTest, LayoutOfAFreshScreen)
{
    ASSERT_EQ(traceMonitorOpen(), 0);
    EXPECT_EQ(rec.refreshes, 1);
    const char* text = traceScreenText();
    ASSERT_NE(text, nullptr);
    // 25 rows of 82 characters.
    EXPECT_EQ(strlen(text), 2050u);
    EXPECT_EQ(row(0), "_========__________________________________________________====================_");
    EXPECT_EQ(row(2), "|~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~|~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~|");
    for (int r = 3; r <= 21; ++r)
        EXPECT_EQ(row(r), "|                                      |                                       |")
            << r;
    EXPECT_EQ(row(22), "|______________________________________|_______________________________________|");
    EXPECT_EQ(row(23), "| * Cursor [0000,0000]   | * Key  _+_+_   |                              | [ ] |");
    EXPECT_EQ(row(24), "`" + std::string(78, '~') + "'");
    EXPECT_EQ(std::string(text + 80, 2), "\r\n");
}

TEST_F(TraceTest, SeventyTwoCharactersFillTwoLinesAndAnEmptyOne)
{
    ASSERT_EQ(traceMonitorOpen(), 0);
    // 72 characters fill exactly two lines of 36, and the line break after the second full line
    // starts a third, empty one.
    std::string text(36, 'a');
    text += std::string(36, 'b');
    EXPECT_EQ(traceMessage(0, kTraceLeft, "%s", text.c_str()), 0);
    EXPECT_EQ(left(3), std::string(36, 'a'));
    EXPECT_EQ(left(4), std::string(36, 'b'));
    EXPECT_EQ(left(5), std::string(36, ' '));
    EXPECT_EQ(traceMessage(0, kTraceLeft, "next"), 0);
    EXPECT_EQ(left(6), padded("next", 36)) << "the empty third line took row 5";
    EXPECT_EQ(row(3).substr(39, 41), "|                                       |") << "right pane untouched";
}

TEST_F(TraceTest, PanesScrollFromTheTwentiethMessage)
{
    ASSERT_EQ(traceMonitorOpen(), 0);
    // The pane has 19 rows, 3 to 21, so these messages fill it without scrolling.
    for (int i = 1; i <= 19; ++i)
        ASSERT_EQ(traceMessage(0, kTraceRight, "message %d", i), 0);
    EXPECT_EQ(right(3), padded("message 1", 37));
    EXPECT_EQ(right(21), padded("message 19", 37)) << "the 19th lands on the last row";

    ASSERT_EQ(traceMessage(0, 9, "message %d", 20), 0); // any other kind goes right
    EXPECT_EQ(right(3), padded("message 2", 37));
    EXPECT_EQ(right(20), padded("message 19", 37));
    EXPECT_EQ(right(21), padded("message 20", 37));
    for (int r = 3; r <= 21; ++r)
        EXPECT_EQ(left(r), std::string(36, ' ')) << r;
    EXPECT_EQ(row(21)[79], '|') << "border outside the scroll region kept";
}

TEST_F(TraceTest, ShorterTextLeavesTheRestOfTheRow)
{
    ASSERT_EQ(traceMonitorOpen(), 0);
    // The long text goes last, on row 21, so the next message scrolls it up to row 20.
    for (int i = 1; i <= 19; ++i)
        ASSERT_EQ(traceMessage(0, kTraceLeft, "%s", i == 19 ? "long line of text" : "x"), 0);
    ASSERT_EQ(traceMessage(0, kTraceLeft, "short"), 0);
    EXPECT_EQ(left(20), padded("long line of text", 36));
    EXPECT_EQ(left(21), padded("short", 36)) << "the scrolled-in row starts blank";
    ASSERT_EQ(traceMessage(0, kTraceLeft, "%s", "line\r\nbreak"), 0);
    EXPECT_EQ(left(21), padded("line  break", 36)) << "CR and LF show as spaces";
}

TEST_F(TraceTest, StatusLineCursorKeysSpinnerAndProgress)
{
    ASSERT_EQ(traceMonitorOpen(), 0);
    // Opening has already refreshed once, so the later count is compared with this value and not
    // with 0.
    int refreshes = rec.refreshes;
    EXPECT_EQ(traceMessage(0, kTraceCursor, "%d %d %d", 12, 345, 1), 0);
    EXPECT_EQ(traceMessage(0, kTraceProgress, nullptr), 0);
    EXPECT_EQ(rec.refreshes, refreshes) << "status changes wait for the next message's refresh";
    EXPECT_EQ(row(23).substr(11, 11), "[0000,0000]");

    traceMessage(0, kTraceLeft, "a");
    EXPECT_EQ(row(23).substr(11, 11), "[0012,0345]");
    // The third number is a set of key bits: 1 turns column 35 to '-' and 2 turns column 37. A
    // clear bit shows '+'.
    EXPECT_EQ(row(23)[35], '-') << "key bit 0 set";
    EXPECT_EQ(row(23)[37], '+');
    EXPECT_EQ(row(23)[76], '\\') << "spinner: '-' for the cursor, '\\' for the message";
    EXPECT_EQ(row(23).substr(44, 3), " > ");

    traceMessage(0, kTraceCursor, "%d %d %d", -5, 123456, 2);
    traceMessage(0, kTraceLeft, "b");
    // Numbers are padded to four places, sign included, and longer ones are not cut: the six
    // digits run over the closing bracket.
    EXPECT_EQ(row(23).substr(12, 11), "-005,123456");
    EXPECT_EQ(row(23)[35], '+');
    EXPECT_EQ(row(23)[37], '-');
    EXPECT_EQ(row(23)[76], '/');

    // With the tick above this makes 28, one for each column from 44 to 71, so the marker is back
    // at its start.
    for (int i = 1; i < 28; ++i)
        traceMessage(0, kTraceProgress, nullptr);
    traceMessage(0, kTraceLeft, "c");
    EXPECT_EQ(row(23)[44], '>') << "28 ticks bring the marker back";
    EXPECT_EQ(row(23).substr(45, 27), std::string(27, ' '));
    EXPECT_EQ(row(23)[72], ' ');
    EXPECT_EQ(row(23)[73], '|');
}

TEST_F(TraceTest, ThresholdAndDebugEcho)
{
    ASSERT_EQ(traceMonitorOpen(), 0);
    traceSetThreshold(2);
    // A message below the threshold is dropped with -1, and one at the threshold is shown.
    EXPECT_EQ(traceMessage(1, kTraceLeft, "low"), -1);
    EXPECT_EQ(traceMessage(1, kTraceProgress, nullptr), -1);
    EXPECT_EQ(traceMessage(2, kTraceLeft, "high"), 0);
    EXPECT_EQ(rec.debug, "");
    // At -1 the text goes to the debugger sink as well as to the pane, with LF and CR added.
    traceSetThreshold(-1);
    EXPECT_EQ(traceMessage(0, kTraceRight, "echo %d", 5), 0);
    EXPECT_EQ(rec.debug, "echo 5\n\r");
    // "high" is on the first row, so the dropped "low" did not use one up.
    EXPECT_EQ(left(3), padded("high", 36));
}

TEST_F(TraceTest, NestedMessageDuringRefreshIsDropped)
{
    ASSERT_EQ(traceMonitorOpen(), 0);
    // Set after opening, because opening refreshes the display too.
    rec.traceOnRefresh = true;
    EXPECT_EQ(traceMessage(0, kTraceRight, "outer"), 0);
    EXPECT_EQ(rec.nestedResult, -1);
    rec.traceOnRefresh = false;
    EXPECT_EQ(left(3), std::string(36, ' '));
    EXPECT_EQ(traceMessage(0, kTraceLeft, "after"), 0) << "the guard is released";
}

TEST_F(TraceTest, LongMessagesAreCutAtTheBuffer)
{
    ASSERT_EQ(traceMonitorOpen(), 0);
    std::string huge(5000, 'z');
    EXPECT_EQ(traceMessage(0, kTraceRight, "%s", huge.c_str()), 0);
    // 1,023 characters in lines of 37: 28 lines, so the pane scrolled and ends with 'z's.
    EXPECT_EQ(right(21), padded(std::string(1023 % 37, 'z'), 37));
    EXPECT_EQ(right(20), std::string(37, 'z'));
}

TEST_F(TraceTest, DumpHeapReportsInTheRightPane)
{
    traceDumpHeap(); // closed: nothing
    ASSERT_EQ(traceMonitorOpen(), 0);
    traceDumpHeap();
    EXPECT_EQ(right(3), padded("\376 Dumping C Standard Heap", 37));
    EXPECT_EQ(right(4), padded("OK - end of heap", 37));
}

TEST_F(TraceTest, DebugOutputGrowsWithTheFormat)
{
    // The result counts the formatted text alone. The sink also gets the two line-end characters.
    EXPECT_EQ(traceDebugOutput(0, 0, "value %d", 42), 8);
    EXPECT_EQ(rec.debug, "value 42\n\r");

    std::string big(10000, 'q');
    rec.debug.clear();
    EXPECT_EQ(traceDebugOutput(0, 0, "%s", big.c_str()), 4095) << "a short format gets 4,096 bytes";
    EXPECT_EQ(rec.debug.size(), 4095u + 2);

    // The buffer grows by 15 bytes per format character: 300 give 4500, which leaves 4499 for text
    // after the terminator. The two-character format above falls back to the minimum of 4096.
    std::string format = std::string(298, '-') + "%s"; // 300 characters: 4,500 bytes
    rec.debug.clear();
    EXPECT_EQ(traceDebugOutput(0, 0, format.c_str(), big.c_str()), 4499);
    EXPECT_EQ(rec.debug.substr(0, 298), std::string(298, '-'));
    EXPECT_EQ(rec.debug.size(), 4499u + 2);

    // The grown buffer is kept between calls, so the check for 4095 has to come before the long
    // format.
    EXPECT_EQ(traceDebugOutput(0, 0, "%s", big.c_str()), 4499) << "the buffer never shrinks";
    traceSetDebugSink(nullptr);
    // Without a sink the text is still formatted and its length returned.
    EXPECT_EQ(traceDebugOutput(0, 0, "nobody listens"), 14);
}

TEST(TraceModule, ErrorTextAndOptionWord)
{
    EXPECT_STREQ(traceErrorText(0), "");
    EXPECT_STREQ(traceErrorText(5), "");
    int* options = traceOptionsRef();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(*options, 0);
    // Each call returns the address of the same variable, so a caller may keep the pointer.
    EXPECT_EQ(traceOptionsRef(), options);
    EXPECT_EQ(traceSetThreshold(0), 0);
}

} // namespace
