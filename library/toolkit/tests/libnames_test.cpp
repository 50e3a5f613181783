/*
 * Checks how library entries get their names: free numbers and unique names chosen against a list,
 * names cut out of paths, the names of a slot range, and renaming. The first tests pass plain
 * lists to the functions and need no file. The later ones share a fixture whose make() builds a
 * library in the scratch folder and must run before lib is used. Teardown closes whatever library
 * lib then points to, so a test may close the first one and put another in its place.
 */
#include "library/toolkit/libnames.h"

#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

// The first gap counts, not the number after the highest, and the order of the list does not
// matter: with 0001, 0000 and 0003 listed the answer is 0002. A name such as "rose" takes up no
// number.
TEST(LibNames, FreeNumberNameIsTheFirstUnlistedNumber)
{
    struct Case {
        LibNameList list;
        const char* expected;
    } cases[] = {
        {{}, "0000"},
        {{"0000", "0001", "0002", "0003", "0004"}, "0005"},
        {{"0001", "0000", "0003"}, "0002"},
        {{"rose", "0000"}, "0001"},
    };
    for (const Case& c : cases) {
        char out[kLibNameBytes];
        EXPECT_EQ(libNameFreeNumber(c.list, out), 0);
        EXPECT_STREQ(out, c.expected) << c.list.size();
    }
}

TEST(LibNames, UniqueNamesKeepTwelveCharacters)
{
    // Eleven names that use up the full twelve letters and the suffixes 0 to 9 on an eleven-letter
    // stem, so the next free name needs two digits and a stem of ten.
    LibNameList twelve = {"ABCDEFGHIJKL"};
    for (int i = 0; i < 10; ++i)
        twelve.push_back("ABCDEFGHIJK" + std::to_string(i));
    struct Case {
        LibNameList list;
        const char* base;
        const char* expected;
    } cases[] = {
        {{}, "rose", "rose"},
        {{"ROSE"}, "rose", "rose0"},          // names compare without regard to case
        {{"rose", "rose0"}, "rose", "rose1"}, //
        {{}, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"},
        {{"ABCDEFGHIJKL"}, "ABCDEFGHIJKL", "ABCDEFGHIJK0"},
        {{"ABCDEFGHIJKL", "ABCDEFGHIJK0"}, "ABCDEFGHIJKLMN", "ABCDEFGHIJK1"},
        {twelve, "ABCDEFGHIJKL", "ABCDEFGHIJ10"}, // from suffix 10 on, ten characters remain
    };
    for (const Case& c : cases) {
        char out[kLibNameBytes];
        EXPECT_EQ(libNameUnique(c.list, c.base, out), 0);
        EXPECT_STREQ(out, c.expected) << c.base << " in " << c.list.size();
    }
}

// The name starts after the last slash of either kind or after a drive's colon, and just the last
// extension goes: "star.motif.spa" keeps ".motif", and the dot in the folder "dir.x" cuts nothing.
TEST(LibNames, BaseOfPathAndNameWithoutExtension)
{
    EXPECT_EQ(libNameBaseOfPath("C:\\patterns\\Wave.PTN"), "Wave");
    EXPECT_EQ(libNameBaseOfPath("Z:/a.b/star.motif.spa"), "star.motif");
    EXPECT_EQ(libNameBaseOfPath("C:plain"), "plain");
    EXPECT_EQ(libNameBaseOfPath("C:\\dir.x\\noext"), "noext");
    EXPECT_EQ(libNameWithoutExtension("Fonts.2.qfl"), "Fonts.2");
    EXPECT_EQ(libNameWithoutExtension("none"), "none");
}

class LibNameLibrary : public ScratchFolderTest
{
protected:
    void TearDown() override
    {
        libClose(lib);
        ScratchFolderTest::TearDown();
    }
    // A new library with `slots` named entries "N1", "N2", ...
    void make(int slots)
    {
        lib = libCreate(at("names.qpl").c_str());
        ASSERT_NE(lib, nullptr);
        for (int i = 1; i <= slots; ++i) {
            LibEntry* e = libAddEntry(lib, 0);
            ASSERT_NE(e, nullptr);
            libEntrySetName(e, ("N" + std::to_string(i)).c_str());
        }
    }
    // Null until make() runs; the fixture owns it and closes it in TearDown.
    LibFile* lib = nullptr;
};

TEST_F(LibNameLibrary, RangesListTheSlotsInUse)
{
    make(256);
    // A deleted slot still counts in slotCount but gives no name, so slot numbers and the digits
    // in the names stay in step.
    libDeleteEntry(lib, libEntryAt(lib, 40));
    ASSERT_EQ(lib->header.slotCount, 256);
    // Slots count from 1 and end is exclusive: 34 to 128 covers slots 34 to 127, which is 94, less
    // the deleted 40, so 93. An end of 0, below 0 or past the last slot means through the last
    // slot. The return value is the slot count, not the number of names.
    struct Case {
        int first, end;
        size_t count;
        const char* front;
        const char* back;
    } cases[] = {
        {0, 0, 255, "N1", "N256"},
        {1, 0, 255, "N1", "N256"},
        {1, -5, 255, "N1", "N256"},
        {1, 999, 255, "N1", "N256"},
        // A font library's codes 33 to 126, one slot deleted.
        {34, 128, 93, "N34", "N127"},
        {200, 256, 56, "N200", "N255"},
        {255, 0, 2, "N255", "N256"},
    };
    for (const Case& c : cases) {
        LibNameList names;
        EXPECT_EQ(libNamesInRange(lib, c.first, c.end, &names), 256) << c.first << " " << c.end;
        ASSERT_EQ(names.size(), c.count) << c.first << " " << c.end;
        EXPECT_EQ(names.front(), c.front);
        EXPECT_EQ(names.back(), c.back);
    }
    // The list is emptied even when the call fails, so old names cannot pass for a result.
    LibNameList names = {"stale"};
    EXPECT_EQ(libNamesInRange(lib, 256, 0, &names), -1); // fewer slots than first + 1
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(libNamesInRange(nullptr, 0, 0, &names), -1);
}

TEST_F(LibNameLibrary, FourSlotsOfFourEntriesListAll)
{
    make(4);
    ASSERT_EQ(lib->header.slotCount, 4);
    LibNameList names;
    EXPECT_EQ(libNamesInRange(lib, 1, 0, &names), 4);
    EXPECT_EQ(names, (LibNameList{"N1", "N2", "N3", "N4"}));
}

TEST_F(LibNameLibrary, SlotNamesAreCutToTwelve)
{
    make(1);
    LibEntry* e = libEntryAt(lib, 1);
    // Thirteen characters go in; the final A is dropped and name[12] holds the terminator.
    libEntrySetName(e, "[001]  soh ^A");
    EXPECT_STREQ(e->name, "[001]  soh ^");
    EXPECT_EQ(e->name[12], 0);
}

TEST_F(LibNameLibrary, RenamingNeedsAListedOldAndAFreeNewName)
{
    make(3);
    LibNameList list = {"N1", "N2", "N3"};
    // The cases run in order on one library, and the one that succeeds comes last because it uses
    // up N1.
    struct Case {
        const char* from;
        const char* to;
        int renamed;
    } cases[] = {
        {"N1", "N2", 0},   // listed already: nothing changes
        {"N1", "n3", 0},   // without regard to case
        {"N9", "Rose", 0}, // no such entry
        {"N1", "", 0},     {"N1", "Rose", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(libRenameEntry(lib, list, c.from, c.to), c.renamed) << c.from << " -> " << c.to;
    EXPECT_NE(libFindEntry(lib, "Rose"), nullptr);
    EXPECT_EQ(libFindEntry(lib, "N1"), nullptr);
    EXPECT_NE(libFindEntry(lib, "N2"), nullptr);
    // Not listed in the control: nothing changes either.
    EXPECT_EQ(libRenameEntry(lib, {"N3"}, "N2", "Tulip"), 0);
    // A long new name is checked as the slot keeps it.
    EXPECT_EQ(libRenameEntry(lib, {"N2", "ABCDEFGHIJKL"}, "N2", "ABCDEFGHIJKLMN"), 0);
    // The same rename succeeds once the cut name is absent from the list, and the entry is then
    // found under its twelve characters.
    EXPECT_EQ(libRenameEntry(lib, {"N2"}, "N2", "ABCDEFGHIJKLMN"), 1);
    EXPECT_NE(libFindEntry(lib, "ABCDEFGHIJKL"), nullptr);
}

TEST_F(LibNameLibrary, ARenameLeavesAReadOnlyLibraryAlone)
{
    make(2);
    libClose(lib);
    // Opened again with the read-only argument set; the names below would be fit for a rename, so
    // the mode alone decides.
    lib = libOpen(at("names.qpl").c_str(), 1);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(libRenameEntry(lib, {"N1", "N2"}, "N1", "Rose"), 0);
    EXPECT_NE(libFindEntry(lib, "N1"), nullptr);
}

} // namespace
