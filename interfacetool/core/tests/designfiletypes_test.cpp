// The open and save dialogs' file types: the filter rows, the keys and disk rows, the save
// dialog's machine key output, and the names tried for a typed name.
#include "interfacetool/core/designfiletypes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Checks the tables behind the open and save dialogs. A filter is one block of zero-terminated
// strings, a text and a pattern for each row, closed by an empty string; this helper splits it so
// that rows can be compared. Open rows count from 1, and the row number leads to a machine key, a
// disk flag, an information kind and the extensions to try. Save rows count from 0 and give the
// key plus one.
std::vector<std::string> strings(const char* block, size_t size)
{
    std::vector<std::string> list;
    // The step uses the string just pushed, plus its zero. The size is tested first so that a
    // block without its closing empty string does not read past the end.
    for (size_t at = 0; at < size && block[at] != 0; at += list.back().size() + 1)
        list.push_back(block + at);
    return list;
}

TEST(DesignFileTypes, OpenFilterHoldsTheDesignRowsThenTheSixteenMachineRows)
{
    char block[kOpenFilterSize];
    ASSERT_EQ(designOpenFilter(block, sizeof block), 0);
    const std::vector<std::string> list = strings(block, sizeof block);
    ASSERT_EQ(list.size(), 2u * kOpenTypeCount);
    const struct {
        int n;
        const char* text;
        const char* pattern;
    } rows[] = {
        {1, "ZUVO II Files(*.dud, *.qhf)", "*.dud;*.qhf"},
        {2, "Zuvo6_7 Files(*.qdf)", "*.qdf"},
        {3, "QDP Reader Files(*.qdp)", "*.qdp"},
        {4, "Backup Files(*.bak)", "*.bak"},
        {5, "Tajima Files(*.DST)", "*.DST"},
        {8, "Melco CND (NORMAL/CPM) Files(*.CND)", "*.CND"},
        {11, "Barudan FMC Files(*.FMC)", "*.FMC"},
        {15, "Babylock, Bernina, Brother Files(*.PES)", "*.PES"},
        {20, "Pfaff Files(*.KSM)", "*.KSM"},
    };
    for (const auto& row : rows) {
        // Row n has its text at 2 * (n - 1) and its pattern right after: row 5 stands at 8 and 9.
        EXPECT_EQ(list[2 * (row.n - 1)], row.text) << row.n;
        EXPECT_EQ(list[2 * (row.n - 1) + 1], row.pattern) << row.n;
    }
    // Too small a block gives nothing rather than a cut list.
    char small[200];
    EXPECT_EQ(designOpenFilter(small, sizeof small), -1);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(designOpenFilter(nullptr, 10), -1);
}

TEST(DesignFileTypes, SaveFilterOffersMachineRowsOnlyWhenAsked)
{
    char block[kSaveFilterSize];
    ASSERT_EQ(designSaveFilter(block, sizeof block, false), 0);
    EXPECT_EQ(strings(block, sizeof block), (std::vector<std::string>{"ZUVO II Files(*.dud)", "*.dud"}));
    ASSERT_EQ(designSaveFilter(block, sizeof block, true), 0);
    const std::vector<std::string> list = strings(block, sizeof block);
    // Twelve rows of two strings: the native type and eleven machine types, fewer than the sixteen
    // that can be opened.
    ASSERT_EQ(list.size(), 24u);
    EXPECT_EQ(list[6], "Melco CND (DOS) Files(*.CND)");
    EXPECT_EQ(list[23], "*.KSM");
}

// Rows 0 and 21 lie just outside the table and give -1, 0, -1. Design rows 1 to 4 have an
// information kind and no key; the machine rows listed have a key and no kind. Rows 1 and 4 share
// kind 0.
TEST(DesignFileTypes, RowsGiveTheirKeysDiskLayoutsAndInformationKinds)
{
    const struct {
        int n, key, disk, infoKind;
    } rows[] = {
        {0, -1, 0, -1}, {1, -1, 0, 0},  {2, -1, 0, 1},   {3, -1, 0, 2},   {4, -1, 0, 0},
        {5, 0, 0, -1},  {7, 4, 0, -1},  {8, 5, 1, -1},   {10, 8, 1, -1},  {11, 1, 1, -1},
        {12, 2, 1, -1}, {13, 3, 1, -1}, {14, 13, 0, -1}, {20, 15, 0, -1}, {21, -1, 0, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(openTypeMachineKey(row.n), row.key) << row.n;
        EXPECT_EQ(openTypeIsDisk(row.n), row.disk) << row.n;
        EXPECT_EQ(openTypeInfoKind(row.n), row.infoKind) << row.n;
    }
}

// The extension is compared without regard to case and taken from the last part of the path, so
// the dot in "C:\my.dst\rose" does not count. Disk layouts are not chosen by extension: .fmc gives
// -1 although its row has key 1, and .cnd gives the file key 4, not the disk key 5.
TEST(DesignFileTypes, AFileExtensionNamesTheMachineFileFormatThatReadsIt)
{
    const struct {
        const char* path;
        int key;
    } cases[] = {
        {"Z:\\designs\\rose.dst", 0},
        {"rose.DST", 0},
        {"C:\\a.b\\rose.Pes", 14},
        {"rose.tap", 10},
        {"rose.cnd", 4},
        {"rose.exp", 7},
        {"rose.hus", 11},
        {"rose.ksm", 15},
        {"rose.fmc", -1},
        {"rose.zsk", -1},
        {"rose.dud", -1},
        {"rose", -1},
        {"C:\\my.dst\\rose", -1},
        {"rose.", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openFileMachineKey(c.path), c.key) << c.path;
    EXPECT_EQ(openFileMachineKey(nullptr), -1);
}

// Adding one keeps key 0 apart from the native type, which is 0. Save row 3 has key 4 and reports
// 5; row 11 has key 15 and reports 16. Without the machine rows only index 0 is valid.
TEST(DesignFileTypes, SaveRowsReportTheNativeTypeOrTheKeyPlusOne)
{
    const struct {
        int index;
        bool machines;
        int out;
    } rows[] = {{0, false, 0},  {0, true, 0},   {1, true, 1},   {3, true, 5},
                {11, true, 16}, {12, true, -1}, {1, false, -1}, {-1, true, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(saveTypeMachineOut(row.index, row.machines), row.out) << row.index;
}

TEST(DesignFileTypes, TypedNamesAreTriedWithTheRowsExtensions)
{
    // Room for two extensions, which row 1 fills. They come with their dot, in the filter's order
    // and spelling, so Tajima gives ".DST" in capitals.
    char exts[2][16];
    ASSERT_EQ(openTypeExtensions(1, exts), 2);
    EXPECT_STREQ(exts[0], ".dud");
    EXPECT_STREQ(exts[1], ".qhf");
    ASSERT_EQ(openTypeExtensions(4, exts), 1);
    EXPECT_STREQ(exts[0], ".bak");
    ASSERT_EQ(openTypeExtensions(5, exts), 1);
    EXPECT_STREQ(exts[0], ".DST");
    EXPECT_EQ(openTypeExtensions(0, exts), 0);
    EXPECT_EQ(openTypeExtensions(21, exts), 0);
}

// Only a dot in the last part of the path starts an extension, so "my.folder" stays whole. The
// size includes the closing zero: "abc.dud" needs 3 + 4 + 1 = 8, and 7 is refused with an empty
// result, not a cut name.
TEST(DesignFileTypes, JoinReplacesTheTypedExtensionAndRefusesWhatDoesNotFit)
{
    const struct {
        const char* typed;
        const char* ext;
        size_t size;
        int result;
        const char* out;
    } cases[] = {
        {"abc", ".dud", 260, 0, "abc.dud"},
        {"C:\\designs\\abc.txt", ".qhf", 260, 0, "C:\\designs\\abc.qhf"},
        {"C:\\my.folder\\abc", ".DST", 260, 0, "C:\\my.folder\\abc.DST"},
        {"C:abc", ".dud", 260, 0, "C:abc.dud"},
        {"abc", ".dud", 8, 0, "abc.dud"},
        {"abc", ".dud", 7, -1, ""},
        {"C:\\designs\\abc", ".dud", 4, -1, ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that the refused cases show the output being emptied.
        char out[260] = "x";
        EXPECT_EQ(designJoinTypedName(c.typed, c.ext, out, c.size), c.result) << c.typed << " " << c.size;
        EXPECT_STREQ(out, c.out) << c.typed;
    }
    char out[4];
    EXPECT_EQ(designJoinTypedName(nullptr, ".dud", out, sizeof out), -1);
}
} // namespace
