// Colour pad files: how many colours a pad reads, how its lines split into fields and records,
// what the writer puts out and that a failed write keeps the old pad, and the swatch rules.
#include "interfacetool/core/colorpad.h"

#include "engine/records/fileutil.h"
#include "files/designdata.h"
#include "platform/tempfile.h"
#include "platform/tests/file_limit.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Checks colour pad text in both directions. Pads built in memory go through the reader and the
// records are compared field by field; the fixture's tests then write known records to a scratch
// folder, compare the bytes and read them back. kHeader holds the five lines that stand before the
// first colour, the same number colorPadHeaderLength steps over. Fields carry over from one colour
// line to the next, so the order of the lines in a test text matters.
const char kHeader[] = "DUD COLOR PAD 100\r\nNAME:Spring\r\nDESCRIPTION:DUD Color Pad File\r\n\r\n"
                       "CONTENTS: [R,G,B,Name,Number,Pantone,Price($/km),Aux1,Aux2]\r\n";

// A pad of `count` colour lines "i, i, i, Colour i, N i, P i, 1.5, a, b" with the given line end,
// the last line ended or not.
std::string pad(int count, const char* lineEnd, bool finalEnd)
{
    std::string text = kHeader;
    for (int i = 0; i < count; i++) {
        text += std::to_string(i) + ", " + std::to_string(i) + ", " + std::to_string(i) + ", Colour " +
                std::to_string(i) + ", N " + std::to_string(i) + ", P " + std::to_string(i) + ", 1.5, a, b";
        // A colour counts through its line end, so dropping the last one makes a pad of ten lines
        // read as nine.
        if (i + 1 < count || finalEnd)
            text += lineEnd;
    }
    return text;
}

// Cuts the vector down to the count the reader returns, so that size() tells a test how many
// colours were stored.
std::vector<ThreadColor> read(const std::string& text, int capacity = 64)
{
    std::vector<ThreadColor> records(capacity);
    memset(records.data(), 0, records.size() * sizeof(ThreadColor));
    int count = colorPadRead(text.data(), text.size(), records.data(), capacity);
    records.resize(count);
    return records;
}

TEST(ColorPad, ColourCountFollowsTheLineEnds)
{
    struct Case {
        const char* what;
        std::string text;
        int count;
    } cases[] = {
        {"ten lines with a final CR LF", pad(10, "\r\n", true), 10},
        {"ten lines without a final line end", pad(10, "\r\n", false), 9},
        {"forty lines", pad(40, "\r\n", true), 32},
        {"one colour line", pad(1, "\r\n", true), 1},
        {"header only", kHeader, 0},
        {"empty", "", 0},
        {"LF only", pad(10, "\n", true), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capacity of 32 is what turns the forty-line pad into 32 records; the shorter pads
        // stay below it.
        EXPECT_EQ((int)read(c.text, 32).size(), c.count);
    }
    // colorPadColorCount takes no capacity, hence 50 and not 32. Both temporary pads live until
    // the whole expression ends, so the pointer stays valid during the call.
    EXPECT_EQ(colorPadColorCount(pad(50, "\r\n", true).data(), pad(50, "\r\n", true).size()), 50)
        << "the card reads every line";
}

// One text holds all the cases because each record depends on the lines before it: a field that a
// line does not reach keeps its last value, while a field that is present but empty is cleared.
TEST(ColorPad, FieldsBecomeRecords)
{
    std::string text = std::string(kHeader) + "300, -1, 12, Red, 1001, 186C, 2.50, x, y\r\n" +
                       "0, 0, 128\r\n" +              // keeps the texts of the line before
                       " 7 ,  8,9 ,  Blue  ,,P\r\n" + // an empty number field, the rest kept
                       "abc, 1x, +5, " + std::string(40, 'n') + ", " + std::string(40, 'u') + ", " +
                       std::string(40, 'p') + ", " + std::string(20, '$') + ", " + std::string(20, 'a') +
                       ", " + std::string(20, 'b') + "\r\n" + "\r\n" + // an empty line keeps every field
                       "1, 2, 3, last, with, more, fields, than, nine, ten\r\n";
    std::vector<ThreadColor> r = read(text);
    ASSERT_EQ(r.size(), 6u);
    // Red sits in the low byte, then green, then blue. Numbers keep their low 8 bits only: 300 -
    // 256 = 44, and -1 becomes 255.
    EXPECT_EQ(r[0].rgb, 44u | 255u << 8 | 12u << 16);
    EXPECT_STREQ(r[0].name, "Red");
    EXPECT_STREQ(r[0].number, "1001");
    EXPECT_STREQ(r[0].pantone, "186C");
    EXPECT_STREQ(r[0].price, "2.50");
    EXPECT_STREQ(r[0].aux1, "x");
    EXPECT_STREQ(r[0].aux2, "y");

    EXPECT_EQ(r[1].rgb, 128u << 16);
    EXPECT_STREQ(r[1].name, "Red");
    EXPECT_STREQ(r[1].aux2, "y");

    // Spaces around a field are trimmed. The empty number field clears "1001", but the line ends
    // at the pantone field, so the price is still the 2.50 of the first line.
    EXPECT_EQ(r[2].rgb, 7u | 8u << 8 | 9u << 16);
    EXPECT_STREQ(r[2].name, "Blue");
    EXPECT_STREQ(r[2].number, "");
    EXPECT_STREQ(r[2].pantone, "P");
    EXPECT_STREQ(r[2].price, "2.50");

    // Digits are read up to the first other character: "abc" gives 0, "1x" gives 1 and "+5" gives
    // 5. Texts stop one short of their field, 31 of 32 or 15 of 16, which leaves room for the
    // closing zero.
    EXPECT_EQ(r[3].rgb, 0u | 1u << 8 | 5u << 16);
    EXPECT_EQ(std::string(r[3].name), std::string(31, 'n')) << "a 40-character name is cut to 31";
    EXPECT_EQ(std::string(r[3].number), std::string(31, 'u'));
    EXPECT_EQ(std::string(r[3].pantone), std::string(31, 'p'));
    EXPECT_EQ(std::string(r[3].price), std::string(15, '$'));
    EXPECT_EQ(std::string(r[3].aux1), std::string(15, 'a'));
    EXPECT_EQ(std::string(r[3].aux2), std::string(15, 'b'));

    // An empty line still counts as a record. It has one empty field, so red becomes 0 while green
    // 1 and blue 5 stay from the line before.
    EXPECT_EQ(r[4].rgb, 1u << 8 | 5u << 16) << "an empty line empties R only";
    EXPECT_EQ(std::string(r[4].name), std::string(31, 'n'));

    // The ninth field takes the rest of the line, commas included, so a tenth value ends up in
    // aux2 instead of being dropped.
    EXPECT_EQ(r[5].rgb, 1u | 2u << 8 | 3u << 16);
    EXPECT_STREQ(r[5].aux2, "nine, ten");
}

TEST(ColorPad, OnlyACarriageReturnIsDropped)
{
    std::vector<ThreadColor> lf = read(std::string(kHeader) + "0, 0, 128\nZ, 1, 2, Navy\n");
    ASSERT_EQ(lf.size(), 2u);
    // Cutting a fixed character off each line would turn 128 into 12 here, since no CR stands
    // before the LF.
    EXPECT_EQ(lf[0].rgb, 128u << 16) << "an LF-only pad keeps the last digit";
    EXPECT_STREQ(lf[1].name, "Navy");
    std::vector<ThreadColor> crlf = read(std::string(kHeader) + "0, 0, 128\r\n");
    ASSERT_EQ(crlf.size(), 1u);
    EXPECT_EQ(crlf[0].rgb, 128u << 16);
}

// Unlike a colour line, the name line needs no line end: "NAME:A" is found. The result tells
// whether any character follows the colon, before trimming, so a single space counts as found with
// an empty name.
TEST(ColorPad, PadNames)
{
    struct Case {
        const char* text;
        bool found;
        const char* name;
    } cases[] = {
        {"DUD COLOR PAD 100\r\nNAME:  Spring Set \r\nx\r\n", true, "Spring Set"},
        {"DUD COLOR PAD 100\nNAME:AB\n", true, "AB"},
        {"NAME:A", true, "A"},
        {"NAME:\r\n", false, ""}, // nothing before the CR
        {"NAME: \r\n", true, ""}, // a space: empty only after trimming
        {"NAME:", false, ""},
        {"DUD\r\nno name here\r\n", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with a text so that the cases without a name prove the buffer is emptied, not
        // left as it was.
        char name[32] = "old";
        EXPECT_EQ(colorPadReadName(c.text, strlen(c.text), name, sizeof name), c.found);
        EXPECT_STREQ(name, c.name);
    }
    char name[40];
    // The name ends at the first dot after the folder, not at the last one, so "spring.pad.clr"
    // gives "spring". Both kinds of slash end a folder.
    colorPadNameFromPath("C:\\Colors\\spring.pad.clr", name, sizeof name);
    EXPECT_STREQ(name, "spring");
    colorPadNameFromPath("/tmp/x/Default.clr", name, sizeof name);
    EXPECT_STREQ(name, "Default");
}

uint32_t rgb(unsigned r, unsigned g, unsigned b)
{
    return r | g << 8 | b << 16;
}

// The two rules are independent. Light means (largest + smallest) / 2 * 240 / 256 is at least 90;
// bright means the sum of the squares is above 44999. Blue 192 is light but not bright, as 192 *
// 192 = 36864, and 150, 150, 0 is the reverse.
TEST(ColorPad, SwatchRules)
{
    struct Case {
        uint32_t colour;
        bool light;
        bool bright;
    } cases[] = {
        {rgb(96, 96, 96), true, false},    // lightness exactly 90: a black number
        {rgb(95, 96, 96), false, false},   // just under
        {rgb(0, 0, 192), true, false},     // (192 + 0) / 2 * 240 / 256 = 90
        {rgb(200, 100, 50), true, true},   // 40000 + 10000 + 2500 > 44999: black check mark
        {rgb(100, 100, 100), true, false}, // 30000: white check mark
        {rgb(150, 150, 0), false, true},   // 22500 + 22500 = 45000 > 44999; lightness 70
        {rgb(255, 255, 255), true, true},  {rgb(0, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(IsLightColor(c.colour), c.light);
        EXPECT_EQ(IsBrightColor(c.colour), c.bright);
    }
}
// Gives each test its own scratch folder and 32 distinct colours. Pantone, price and the two aux
// texts stay empty, so written lines also show how empty fields come out.
class ColorPadFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(tempfileFolderNew(folder, sizeof folder, "zpad"), 0);
        memset(colors, 0, sizeof colors);
        for (int i = 0; i < 32; i++) {
            colors[i].rgb = rgb(i, 2 * i, 255 - i);
            snprintf(colors[i].name, sizeof colors[i].name, "Name %d", i);
            snprintf(colors[i].number, sizeof colors[i].number, "%d", 1000 + i);
        }
    }
    void TearDown() override { tempfileFolderRemove(folder); }

    std::string path(const char* name) { return std::string(folder) + "/" + name; }

    // Returns an empty text when the file can't be read, so a missing file and an empty one look
    // alike to the caller. The buffer from fileReadAll is freed here after it has been copied.
    std::string contents(const std::string& p)
    {
        char* buffer = NULL;
        long size = 0;
        if (fileReadAll(p.c_str(), &buffer, &size) != 0)
            return "";
        std::string text(buffer, size);
        free(buffer);
        return text;
    }

    char folder[512];
    ThreadColor colors[32];
};

TEST_F(ColorPadFile, BarPadHas37LinesWithCrLf)
{
    std::string p = path("spring.pad.clr");
    // SaveColorPad takes no count and writes 32 records, so the array passed to it must hold that
    // many.
    ASSERT_EQ(SaveColorPad(p.c_str(), colors), 1);
    std::string text = contents(p);
    size_t lines = 0;
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n') {
            lines++;
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "line " << lines;
        }
    // Five header lines and 32 colour lines.
    EXPECT_EQ(lines, 37u);
    // The lengths of the first four lines with their CR LF: 17 + 2, 11 + 2, 30 + 2 and the empty
    // line's 2. The name in the second line comes from the file's path.
    EXPECT_EQ(text.substr(0, 19 + 13 + 32 + 2),
              std::string("DUD COLOR PAD 100\r\nNAME:spring\r\n") + "DESCRIPTION:DUD Color Pad File\r\n\r\n");
    // The leading line end ties the match to a whole line. Empty fields keep their separators, so
    // the field positions survive a read.
    EXPECT_NE(text.find("\r\n0, 0, 255, Name 0, 1000, , , , \r\n"), std::string::npos);

    ThreadColor back[32];
    // A value the reader can't return for a good file, so the check below proves that the count
    // was set.
    int count = -1;
    ASSERT_EQ(colorPadReadFile(p.c_str(), back, 32, &count), 1);
    EXPECT_EQ(count, 32);
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(back[i].rgb, colors[i].rgb);
        EXPECT_STREQ(back[i].name, colors[i].name);
    }
}

TEST_F(ColorPadFile, WriterReadsFieldsWithinTheirSize)
{
    // Texts from a design may fill their field without a zero.
    memset(colors[0].name, 'n', sizeof colors[0].name);
    memset(colors[0].number, 'u', sizeof colors[0].number);
    memset(colors[0].pantone, 'p', sizeof colors[0].pantone);
    memset(colors[0].price, 'r', sizeof colors[0].price);
    memset(colors[0].aux1, 'a', sizeof colors[0].aux1);
    memset(colors[0].aux2, 'b', sizeof colors[0].aux2);
    char line[400];
    // The full line is 11 + 3 * 32 + 3 * 16 + 5 * 2 + 2 = 167 characters, and the result is that
    // length. The writer puts out all 32 characters of a full field, of which the reader keeps 31.
    size_t length = colorPadFormatLine(colors[0], line, sizeof line);
    EXPECT_EQ(std::string(line, length), "0, 0, 255, " + std::string(32, 'n') + ", " + std::string(32, 'u') +
                                             ", " + std::string(32, 'p') + ", " + std::string(16, 'r') +
                                             ", " + std::string(16, 'a') + ", " + std::string(16, 'b') +
                                             "\r\n");
    EXPECT_EQ(colorPadFormatLine(colors[0], line, 20), 0u) << "too small a buffer";
}

TEST_F(ColorPadFile, CardPadKeepsItsHeaderOrGetsTheStandardOne)
{
    std::string p = path("Mine.clr");
    // Only the number of lines makes a header: none of the last three has the standard text, and
    // still the colours start after the fifth.
    std::string header = "DUD COLOR PAD 100\r\nNAME:Own name\r\nmine\r\n\r\nwhatever\r\n";
    ASSERT_EQ(colorPadWrite(p.c_str(), header.data(), header.size(), colors, 3), 1);
    std::string text = contents(p);
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(colorPadHeaderLength(text.data(), text.size()), header.size());
    EXPECT_EQ(colorPadColorCount(text.data(), text.size()), 3);

    // Without a header the writer makes the standard one and names the pad after the file, so "Own
    // name" is replaced by "Mine".
    ASSERT_EQ(colorPadWrite(p.c_str(), NULL, 0, colors, 32), 1);
    text = contents(p);
    char name[32];
    ASSERT_TRUE(colorPadReadName(text.data(), text.size(), name, sizeof name));
    EXPECT_STREQ(name, "Mine");
    EXPECT_EQ(colorPadHeaderLength("a\nb\nc\nd\n", 8), 0u) << "fewer than five lines";
}

TEST_F(ColorPadFile, FailedWritesKeepTheOldPad)
{
    std::string p = path("Keep.clr");
    ASSERT_EQ(SaveColorPad(p.c_str(), colors), 1);
    std::string before = contents(p);
    // Every colour differs from the saved pad, so even a partly replaced file would fail the
    // comparison.
    ThreadColor other[32];
    memcpy(other, colors, sizeof other);
    for (ThreadColor& c : other)
        c.rgb = 0x123456;
    SKIP_WITHOUT_FILE_LIMIT();
    // The 32 colour lines alone need more than 100 bytes, so the write fails partway and not on
    // opening the file.
    EXPECT_EQ(withFileLimit(100, [&] { return SaveColorPad(p.c_str(), other); }), 0);
    EXPECT_EQ(contents(p), before);

    EXPECT_EQ(SaveColorPad(path("missing/folder.clr").c_str(), colors), 0);
    EXPECT_EQ(SaveColorPad(NULL, colors), 0);
    EXPECT_EQ(SaveColorPad(p.c_str(), NULL), 0);
    EXPECT_EQ(colorPadWrite(p.c_str(), NULL, 0, colors, -1), 0);

    // Set to something other than 0 to show that a failed read resets the count.
    int count = 5;
    EXPECT_EQ(colorPadReadFile(path("none.clr").c_str(), other, 32, &count), 0);
    EXPECT_EQ(count, 0);
}
} // namespace
