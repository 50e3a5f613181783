/*
 * Checks the HTML report of a design, from adding up its stitch objects to the finished text. Most
 * tests pass a list of objects through figuresOf, which gathers the figures, and then through
 * pageOf, which has the page written piece by piece into a string. One test compares the whole
 * page with the reference text; the others look up single lines or count cells. The size of the
 * preview pictures is checked separately, without a page.
 */
#include "output/core/reportpage.h"
#include "output/core/tests/reportpage_rose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The page writer hands each piece of text to this function together with the caller's context,
// here the string being built. Returning 0 tells the writer to go on.
int collect(void* context, const char* text)
{
    *(std::string*)context += text;
    return 0;
}

struct Object {
    uint32_t index;
    int32_t points;
    double metres;
};

// Keeps the order the figures need: init before the first add, finish after the last. The objects
// must come in stitching order, because runs and the needle sequence depend on which colours are
// neighbours.
ReportFigures figuresOf(const std::vector<Object>& objects)
{
    ReportFigures f;
    reportFiguresInit(&f);
    for (const Object& o : objects)
        reportFiguresAdd(&f, o.index, o.points, o.metres);
    reportFiguresFinish(&f);
    return f;
}

std::string pageOf(const ReportFigures& f, const char* title = "rose", const char* name = "rose")
{
    // One entry for each of the 32 colour indexes; those not set here stay black.
    uint32_t colors[32] = {};
    colors[2] = kRoseColor3;
    colors[4] = kRoseColor5;
    std::string page;
    EXPECT_EQ(reportWritePage(&f, title, name, colors, 1252, collect, &page), 0);
    return page;
}

// The page's line that starts with the text (after the indent), or "".
std::string lineWith(const std::string& page, const std::string& start)
{
    size_t at = page.find(start);
    if (at == std::string::npos)
        return "";
    // The match may lie in the middle of a line, so the search goes back to the line break before
    // it; without one, the text is on the first line.
    size_t begin = page.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    // On a last line without a line break, the length becomes huge and substr stops at the end of
    // the page.
    return page.substr(begin, page.find('\n', at) - begin);
}

int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}
} // namespace

TEST(ReportPage, RoseGivesThePageByteForByte)
{
    ReportFigures f = figuresOf({{2, 3, 0.050}, {4, 2, 0.024}, {2, 4, 0.080}});
    // The sizes and the start and end points do not come from the added objects, so they are set
    // by hand before the page is written.
    f.width = 100;
    f.height = 50;
    f.actualWidth = 80;
    f.actualHeight = 34;
    f.startX = f.startY = 10;
    f.endX = 60;
    f.endY = 40;
    EXPECT_EQ(f.runs, 3);
    EXPECT_EQ(f.colorCount, 2);
    EXPECT_EQ(pageOf(f), kRosePage);
}

TEST(ReportPage, ThePageDeclaresTheCodePageItIsWrittenIn)
{
    // The last case has no charset name of its own and is declared as windows-1252.
    const struct {
        uint32_t codePage;
        const char* charset;
    } cases[] = {{1252, "windows-1252"}, {1250, "windows-1250"}, {1251, "windows-1251"}, {932, "shift_jis"},
                 {936, "gbk"},           {65001, "utf-8"},       {437, "windows-1252"}};
    ReportFigures f = figuresOf({{2, 3, 0.050}});
    for (const auto& c : cases) {
        uint32_t colors[32] = {};
        std::string page;
        ASSERT_EQ(reportWritePage(&f, "t", "n", colors, c.codePage, collect, &page), 0);
        EXPECT_EQ(lineWith(page, "content="),
                  std::string("content=\"text/html; charset=") + c.charset + "\">")
            << c.codePage;
    }
}

TEST(ReportPage, RunsColumnsAndSequence)
{
    struct Case {
        const char* what;
        std::vector<Object> objects;
        const char* changes;
        const char* sequence;
        int columns;
        const char* width;
    };
    std::vector<Object> runs29, runs30, eight, seven;
    for (int i = 0; i < 30; i++)
        (i < 29 ? runs29 : runs30).push_back({(uint32_t)(i % 2), 1, 0.001});
    // The loop left only the 30th object in runs30; putting the other 29 before it makes the two
    // lists differ by exactly that one run. The sequence shows at most 29 numbers and then three
    // dots, while the count of changes stays exact.
    runs30.insert(runs30.begin(), runs29.begin(), runs29.end());
    for (int i = 0; i < 8; i++) {
        eight.push_back({(uint32_t)i, 1, 0.001});
        if (i < 7)
            seven.push_back({(uint32_t)i, 1, 0.001});
    }
    const Case cases[] = {
        {"one object", {{6, 5, 0.01}}, "Changes: 0<br>", "Sequence: 7<br>", 1, "width=\"10%\""},
        {"29 runs", runs29, "Changes: 28<br>",
         "Sequence: 1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1<br>", 2, "width=\"10%\""},
        {"30 runs", runs30, "Changes: 29<br>",
         "Sequence: 1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1...<br>", 2, "width=\"10%\""},
        {"seven colours", seven, "Changes: 6<br>", "Sequence: 1,2,3,4,5,6,7<br>", 7, "width=\"10%\""},
        {"eight colours", eight, "Changes: 7<br>", "Sequence: 1,2,3,4,5,6,7,8<br>", 8, "width=\"9%\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string page = pageOf(figuresOf(c.objects));
        EXPECT_NE(lineWith(page, "No. of Needle Changes:").find(c.changes), std::string::npos);
        EXPECT_EQ(lineWith(page, "Needle Sequence:"), std::string("            Needle ") + c.sequence);
        // Each colour has one cell in each of the three rows, all of the same width.
        EXPECT_EQ(countOf(page, std::string("align=\"center\" ") + c.width), 3 * c.columns);
        // and the two picture cells.
        EXPECT_EQ(countOf(page, "align=\"center\" width="), 3 * c.columns + 2);
    }
}

TEST(ReportPage, IndexesFoldIntoTheThirtyTwoColours)
{
    // 40 is colour index 8 (number 9): it shares the column of index 8.
    ReportFigures f = figuresOf({{8, 2, 0.5}, {40, 3, 0.25}, {4294967295u, 1, 0.125}});
    ASSERT_EQ(f.colorCount, 2);
    EXPECT_EQ(f.numbers[0], 9);
    EXPECT_EQ(f.colorStitches[0], 5);
    EXPECT_FLOAT_EQ(f.colorLengths[0], 0.75f);
    EXPECT_EQ(f.numbers[1], 32);
    EXPECT_EQ(f.runs, 2);
    EXPECT_FLOAT_EQ(f.totalLength, 0.875f);
    for (uint32_t index = 0; index < 200; index++) {
        ReportFigures g = figuresOf({{index, 1, 0}});
        ASSERT_EQ(g.numbers[0], (int)(index % 32) + 1);
    }
}

TEST(ReportPage, NamesAreWrittenAsText)
{
    // The first text goes into the picture file names and the second into the file name line; they
    // differ so that a mix-up would show.
    std::string page = pageOf(figuresOf({{2, 1, 0}}), "a&b<\"c\">", "R&D <rose> \"1\"");
    EXPECT_NE(page.find("<img src=\"a&amp;b&lt;&quot;c&quot;&gt;_sti.gif\">"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"a&amp;b&lt;&quot;c&quot;&gt;_simu.gif\">"), std::string::npos);
    EXPECT_EQ(lineWith(page, "File Name:"),
              "<font size=\"2\">            File Name: R&amp;D &lt;rose&gt; &quot;1&quot;<br>");
}

TEST(ReportPage, SwatchNumberTakesTheContrastColour)
{
    std::string page = pageOf(figuresOf({{2, 1, 0}}));
    EXPECT_NE(page.find("bgcolor=\"#c86432\"><font color=\"#00ffff\" size=\"2\">3</font>"),
              std::string::npos);
}

TEST(ReportPage, WriterFailureStopsThePage)
{
    int calls = 0;
    // Fails on the third piece with a value other than 1, to show that the writer passes on the
    // callback's own result. The call count then proves that nothing more was written.
    auto fail = [](void* context, const char*) { return ++*(int*)context == 3 ? 7 : 0; };
    ReportFigures f = figuresOf({{0, 1, 0}});
    EXPECT_EQ(reportWritePage(&f, "t", "n", NULL, 1252, fail, &calls), 7);
    EXPECT_EQ(calls, 3);
}

TEST(ReportPage, PictureSizeKeepsTheLongerSideAt364)
{
    struct Case {
        float w, h;
        int pw, ph;
    } cases[] = {
        {100, 50, 364, 182}, {50, 100, 182, 364}, {80, 80, 364, 364}, {1000, 1, 364, 0}, {3, 7, 156, 364}};
    for (const Case& c : cases) {
        int pw = 0, ph = 0;
        reportPictureSize(c.w, c.h, &pw, &ph);
        EXPECT_EQ(pw, c.pw) << c.w << " x " << c.h;
        EXPECT_EQ(ph, c.ph) << c.w << " x " << c.h;
    }
}
