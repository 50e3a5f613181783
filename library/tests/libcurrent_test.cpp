/*
 * Checks how the library's selected pattern or motif gets into a design object. The tests register
 * managers and a reader, set gMake to the block that the reader shall return, and call
 * libApplyPattern or libApplyMotif, or let the element dispatcher do the look-up through
 * libCurrentLoads. The reader notes its calls in gReads and gAsked, which the tests read
 * afterwards. These globals and the library's own registrations outlive a test, so the fixture
 * resets them on both sides of each one.
 */
#include "library/libcurrent.h"

#include "engine/prepare/tests/dispatch_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace dispatchtest;

namespace
{

// Stand-ins for managers: the reader answers a block it makes for the manager it is asked about.
LibMgr* const kPatternManager = reinterpret_cast<LibMgr*>(0x1000);
// A made-up address: the reader only notes it, and the tests only compare it.
LibMgr* const kMotifManager = reinterpret_cast<LibMgr*>(0x2000);
int gReads = 0;
LibMgr* gAsked = nullptr;
std::function<LibBlock*()> gMake;

// An empty gMake plays the part of a manager without a selected entry. The name is written in that
// case too.
LibBlock* testReader(LibMgr* manager, char* nameOut)
{
    ++gReads;
    gAsked = manager;
    if (nameOut)
        std::strcpy(nameOut, "ENTRY");
    return gMake ? gMake() : nullptr;
}

LibBlock* patternBlock()
{
    LibBlock* block = libBlockNew();
    BlockPattern* p = twoRowPattern();
    // The block keeps its own copy, so the pattern made here is freed at once.
    libBlockAdd(block, LIB_BLOCK_PATTERNS, p);
    blockPatternFree(p);
    return block;
}

LibBlock* motifBlock()
{
    LibBlock* block = libBlockNew();
    const Ring motif{{0, 0}, {10, 12}, {20, 0}, {30, 12}, {40, 0}};
    Path* path = pathFromPointsF(motif.data(), static_cast<int>(motif.size()), 1005, 0);
    libBlockAdd(block, LIB_BLOCK_COLOUR_PATHS, path);
    pathFree(path);
    return block;
}

// The object's block kind (a field of a packed record, read by value).
int blockKind(const Scene& s)
{
    return int(s.object->block.kind);
}

class LibraryAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gReads = 0;
        gAsked = nullptr;
        gMake = nullptr;
        libSetManagers(nullptr, nullptr, nullptr, nullptr, nullptr);
        libSetEntryBlockReader(testReader);
    }
    void TearDown() override
    {
        libSetManagers(nullptr, nullptr, nullptr, nullptr, nullptr);
        libSetEntryBlockReader(nullptr);
        // Takes out the look-ups that the dispatcher test installs, so that no later test runs
        // with them.
        engineSetLibraryLoads(nullptr);
        gMake = nullptr;
    }
};

TEST_F(LibraryAccess, WithoutManagersNothingIsCopiedAndTheBlockStays)
{
    // A block is ready to be handed out, so 0 in gReads shows that the reader was not even called.
    gMake = patternBlock;
    Scene s(2026);
    // Gives the object a block of its own, which the failing calls must leave in place.
    s.ownMotif(Ring{{0, 0}, {5, 5}});
    EXPECT_EQ(libApplyPattern(s.object), 0);
    EXPECT_EQ(libApplyMotif(s.object), 0);
    EXPECT_EQ(libApplyPattern(nullptr), 0);
    EXPECT_EQ(gReads, 0);
    EXPECT_EQ(blockKind(s), LIB_BLOCK_COLOUR_PATHS);
    EXPECT_EQ(libBlockCount(&s.object->block), 1);
    EXPECT_EQ(libCurrentPatternBlock(nullptr), nullptr);
    // A manager without a reader finds nothing either.
    libSetManagers(kPatternManager, kMotifManager, nullptr, nullptr, nullptr);
    libSetEntryBlockReader(nullptr);
    EXPECT_EQ(libApplyPattern(s.object), 0);
    EXPECT_EQ(blockKind(s), LIB_BLOCK_COLOUR_PATHS);
}

TEST_F(LibraryAccess, TheSelectedEntryOfTheRightKindIsCopiedIntoTheObject)
{
    libSetManagers(kPatternManager, kMotifManager, nullptr, nullptr, nullptr);
    struct Case {
        const char* name;
        std::function<LibBlock*()> make;
        bool motif;
        int result;
        int kind; // of the object's block afterwards
    };
    // An entry of the wrong kind is a failure like no entry at all: the call returns 0 and the
    // object's block is empty afterwards. The manager has been asked in each case.
    const Case cases[] = {
        {"pattern", patternBlock, false, 1, LIB_BLOCK_PATTERNS},
        {"motif", motifBlock, true, 1, LIB_BLOCK_COLOUR_PATHS},
        {"a motif where a pattern is wanted", motifBlock, false, 0, LIB_BLOCK_EMPTY},
        {"a pattern where a motif is wanted", patternBlock, true, 0, LIB_BLOCK_EMPTY},
        {"no selected entry", nullptr, false, 0, LIB_BLOCK_EMPTY},
    };
    for (const Case& c : cases) {
        gMake = c.make;
        Scene s(2026);
        EXPECT_EQ(c.motif ? libApplyMotif(s.object) : libApplyPattern(s.object), c.result) << c.name;
        EXPECT_EQ(gAsked, c.motif ? kMotifManager : kPatternManager) << c.name;
        EXPECT_EQ(blockKind(s), c.kind) << c.name;
        if (c.result) {
            EXPECT_TRUE(libBlockIsValid(c.kind, &s.object->block)) << c.name;
        }
    }
    char name[257] = "";
    gMake = patternBlock;
    // Returns a block that the caller has to free, and passes the entry's name out through the
    // buffer.
    LibBlock* block = libCurrentPatternBlock(name);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(name, "ENTRY");
    libBlockFree(block);
}

// The element dispatcher looks up the library's pattern or motif through the copies the program
// installs: with a registered manager an object of a pattern kind stitches with its selected
// entry; without one the look-up fails as before.
TEST_F(LibraryAccess, TheDispatcherStitchesWithTheRegisteredManagersEntry)
{
    engineSetLibraryLoads(&libCurrentLoads);
    const Ring band = areatest::rectangle(300, 300, 900, 500);
    const Ring line{{300, 500}, {600, 450}, {900, 500}, {900, 700}};
    struct Case {
        const char* name;
        int kind;
        bool registered;
        bool closed;
        int error;
    };
    // The error depends on the object's kind: without a manager 2026 gives 1, while 2037 gives 40.
    const Case cases[] = {
        {"2026 with a pattern manager", 2026, true, true, 0},
        {"2026 without managers", 2026, false, true, 1},
        {"2037 without managers", 2037, false, false, 40},
    };
    for (const Case& c : cases) {
        libSetManagers(c.registered ? kPatternManager : nullptr, nullptr, nullptr, nullptr, nullptr);
        gMake = patternBlock;
        Scene s(c.kind);
        s.outline(c.closed ? band : line, c.closed);
        // The four points make two lines, at x 320 and x 880, each running from y 290 to 510 and
        // so past both edges of the band at 300 and 500.
        if (c.closed) // the fill's cut lines across the band's two ends
            s.storeGuide(Ring{{320, 290}, {320, 510}, {880, 290}, {880, 510}}, 1003);
        const int result =
            engineGenerateElement(s.design, s.object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(designGetError(s.design), c.error) << c.name;
        EXPECT_EQ(result != 0, c.error == 0) << c.name;
        if (c.error == 0) {
            EXPECT_TRUE(libBlockIsValid(LIB_BLOCK_PATTERNS, &s.object->block)) << c.name;
            EXPECT_GT(stitchCount(s.object->primary), 0) << c.name;
        }
    }
}

} // namespace
