/*
 * Runs the path, type and summary helpers of the browser on literal input, with no window and no
 * file. The tests share no state and can run in any order. Kinds tie them together: one test gets
 * them from extensions, others turn them into type texts or use them to read a thread length. Text
 * results go to buffers passed with their size, so cutting and refusing at the end of a buffer are
 * tested too.
 */
#include <gtest/gtest.h>

#include "editors/library/browserfiles.h"

#include <cstring>
#include <string>

TEST(BrowserFiles, TheTypeTableNamesEveryFormatAndRowZeroJoinsTheirPatterns)
{
    EXPECT_STREQ(browserFileType(0)->text, "All format files");
    EXPECT_STREQ(browserFileType(1)->text, "ZUVO II Files(*.dud, *.qhf)");
    EXPECT_STREQ(browserFileType(2)->text, "Zuvo6_7 Files(*.qdf)");
    EXPECT_STREQ(browserFileType(3)->text, "QDP Reader Files(*.qdp)");
    EXPECT_STREQ(browserFileType(4)->text, "Tajima Files(*.DST)");
    EXPECT_STREQ(browserFileType(14)->text, "Pfaff Files(*.PCM)");
    EXPECT_EQ(browserFileType(15), nullptr);
    EXPECT_EQ(browserFileType(-1), nullptr);
    // Row r of the machine formats holds keys[r - 4], so row 5 has key 4 and a row number can't
    // stand in for a key. A new row needs a new key here, or the loop reads past the array.
    const int keys[] = {0, 4, 7, 10, 11, 12, 13, 14, 15, 16, 17};
    for (int row = 4; row < kBrowserTypeRows; row++)
        EXPECT_EQ(browserFileType(row)->code, keys[row - 4]);
    EXPECT_STREQ(browserFileType(0)->pattern,
                 "*.dud|*.qdf|*.qdp|*.DST|*.CND|*.EXP|*.TAP|*.HUS|*.SEW|*.PEC|*.PES|*.KSM|*.PCS|*.PCM");
    char patterns[200];
    browserRowPatterns(1, patterns, sizeof patterns);
    EXPECT_STREQ(patterns, "*.dud|*.qhf");
    browserRowPatterns(2, patterns, sizeof patterns);
    EXPECT_STREQ(patterns, "*.qdf");
    browserRowPatterns(0, patterns, sizeof patterns);
    // The composed patterns of row 0 go on with *.qhf behind the last one, which the table's own
    // text for that row lacks.
    EXPECT_NE(strstr(patterns, "|*.PCM|*.qhf"), nullptr);
}

TEST(BrowserFiles, KindsComeFromTheExtensionWhateverItsCase)
{
    // A dot in a folder name, as in d.x, starts no extension, and neither does a dot with nothing
    // behind it.
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"C:\\d\\rose.dud", kBrowserNative},
        {"C:\\d\\rose.QHF", kBrowserNative},
        {"C:\\d\\rose.qhf", kBrowserNative},
        {"C:\\d\\old.QDF", kBrowserOlder},
        {"C:\\d\\r.qdp", kBrowserReader},
        {"C:\\d\\m.dst", 0},
        {"C:\\d\\m.Cnd", 4},
        {"C:\\d\\m.exp", 7},
        {"C:\\d\\m.pes", 14},
        {"C:\\d\\m.pcm", 17},
        {"C:\\d\\noextension", kBrowserUnknown},
        {"C:\\d.x\\noextension", kBrowserUnknown},
        {"C:\\d\\notes.txt", kBrowserUnknown},
        {"C:\\d\\trailing.", kBrowserUnknown},
        {"C:\\d\\disk.fdr", kBrowserUnknown},
        {nullptr, kBrowserUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(browserKindOfPath(c.path), c.kind) << (c.path != nullptr ? c.path : "null");
}

TEST(BrowserFiles, StartRowsAndTypeTexts)
{
    EXPECT_EQ(browserStartRow(1), 1);
    EXPECT_EQ(browserStartRow(2), 2);
    EXPECT_EQ(browserStartRow(3), 3);
    EXPECT_EQ(browserStartRow(5), 0);
    EXPECT_EQ(browserStartRow(0), 0);
    char text[64];
    const struct {
        int kind;
        const char* text;
    } cases[] = {{kBrowserNative, "ZUVO II Files"},
                 {kBrowserOlder, "Zuvo6_7 Files"},
                 {kBrowserReader, "QDP Reader Files"},
                 {0, "Tajima Format Files"},
                 {14, "Babylock, Bernina, Brother Format Files"},
                 {17, "Pfaff Format Files"},
                 {1, ""},
                 {kBrowserFolder, ""}};
    for (const auto& c : cases) {
        browserKindText(c.kind, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.kind;
    }
    // Eight bytes hold seven characters and the terminator, so the text is cut after the blank.
    browserKindText(0, text, 8);
    EXPECT_STREQ(text, "Tajima ");
}

TEST(BrowserFiles, TheParentPathIsComposedOnlyWhenItFits)
{
    char out[kBrowserPathSize];
    EXPECT_TRUE(browserParentPath("C:\\a\\b", out, sizeof out));
    EXPECT_STREQ(out, "C:\\a\\b\\..");
    // A backslash already at the end is not doubled.
    EXPECT_TRUE(browserParentPath("C:\\a\\", out, sizeof out));
    EXPECT_STREQ(out, "C:\\a\\..");
    EXPECT_FALSE(browserParentPath("", out, sizeof out));
    // 256 characters + "\.." + terminator need 260 bytes exactly; one more does not fit.
    std::string folder = "C:\\" + std::string(253, 'f');
    EXPECT_TRUE(browserParentPath(folder.c_str(), out, sizeof out));
    EXPECT_EQ(strlen(out), 259u);
    folder += "g";
    EXPECT_FALSE(browserParentPath(folder.c_str(), out, sizeof out));
    // A refused path leaves an empty string, not the result of the call before.
    EXPECT_STREQ(out, "");
}

TEST(BrowserFiles, TheThreadLengthIsReadOnlyFromSixteenBytesOrMore)
{
    uint8_t summary[100] = {};
    const float length = 1234.5f;
    // The length is a four-byte float at offset 12, so it ends with byte 16: 16 bytes are enough
    // and 15 are not.
    memcpy(summary + 12, &length, sizeof length);
    EXPECT_DOUBLE_EQ(browserThreadLength(kBrowserNative, summary, sizeof summary), 1234.5);
    EXPECT_DOUBLE_EQ(browserThreadLength(kBrowserOlder, summary, 16), 1234.5);
    EXPECT_DOUBLE_EQ(browserThreadLength(kBrowserNative, summary, 15), 0.0);
    // Without a readable length the native kind gives 0 and the others give -1.
    EXPECT_DOUBLE_EQ(browserThreadLength(kBrowserOlder, summary, 15), -1.0);
    EXPECT_DOUBLE_EQ(browserThreadLength(kBrowserNative, nullptr, 0), 0.0);
    EXPECT_DOUBLE_EQ(browserThreadLength(0, nullptr, 0), -1.0);
}
