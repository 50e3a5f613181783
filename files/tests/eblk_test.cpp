// Element data block: both lists through a build and a parse with their links made two-way, the
// header of a built block, the build errors, blocks whose header or records do not hold, parses
// that keep one list only, and the read context after a parse. The stitch-object side is a small
// stand-in whose records keep a point's x and its links, so the frame is tested on its own.
#include "engine/areas/tests/failing_alloc.h"
#include "files/eblk.h"
#include "files/tests/eblk_standin.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Kept at file scope because the hook is a plain function that gets only the list, so there is
// nowhere to pass a counter. The test that reads it sets it to 0 first, just before the one parse
// it wants counted.
int afterParseCalls = 0;
void countAfterParse(CDudList*)
{
    afterParseCalls++;
}

// Copies the block into a vector and then releases the original with eblkFree, so a caller has
// nothing to free. A failed build gives an empty vector, which tests can check before they read
// header fields.
Bytes build(Lists& lists, int withCrc = 0)
{
    size_t length = 0;
    uint8_t* block = eblkBuild(lists.elements, lists.stitches, withCrc, &length);
    Bytes bytes = block ? Bytes(block, block + length) : Bytes();
    eblkFree(block);
    return bytes;
}

} // namespace

TEST(ElementDataBlock, BothListsComeBackLinkedBothWays)
{
    StandInSide side(countAfterParse);
    Lists lists;
    fillDesign(lists);
    Bytes block = build(lists);
    ASSERT_FALSE(block.empty());
    // The block is an 86-byte header, the element records and then the stitch records with no gap,
    // so the offsets follow from the two section sizes. The last stitch record starts 129 bytes
    // before the end. The CRC field is 0 because build was not asked for one.
    EblkHeader h;
    ASSERT_EQ(eblkReadHeader(block.data(), block.size(), &h), 1);
    EXPECT_EQ(h.version, 272);
    EXPECT_EQ(h.reserved, 1);
    EXPECT_EQ(h.crc, 0u);
    EXPECT_EQ(h.totalSize, block.size());
    EXPECT_EQ(h.totalSize, 86 + h.elementBytes + h.stitchBytes);
    EXPECT_EQ(h.elementCount, 6);
    EXPECT_EQ(h.stitchCount, 3);
    EXPECT_EQ(h.firstStitch, 86 + h.elementBytes);
    EXPECT_EQ(h.lastStitch, h.totalSize - 129);
    EXPECT_EQ(eblkValidate(block.data(), block.size()), 1);

    afterParseCalls = 0;
    // Both pointers start as null, so whatever is compared afterwards was put there by the parse.
    Lists back(nullptr, nullptr);
    ASSERT_EQ(eblkParse(block.data(), block.size(), &back.elements, &back.stitches), 0);
    EXPECT_EQ(afterParseCalls, 1);
    expectDesignLists(lists, back);
    EXPECT_EQ(eblkGetReadVersion(nullptr), 272);
}

TEST(ElementDataBlock, CrcWhenAskedFor)
{
    StandInSide side;
    Lists lists;
    fillDesign(lists);
    Bytes block = build(lists, 1);
    ASSERT_FALSE(block.empty());
    EXPECT_NE(eblkGet32(block.data() + 10), 0u);
    EXPECT_EQ(eblkCheckCrc(block.data(), block.size()), 1);
    // Byte 200 lies after the 86-byte header, so the flipped bit damages record data and leaves
    // the header fields intact. Only the CRC can notice it.
    block[200] ^= 1;
    EXPECT_EQ(eblkCheckCrc(block.data(), block.size()), 0);
}

TEST(ElementDataBlock, BuildErrors)
{
    {
        // An empty list and a null list count as the same error, 8, and a null length pointer is
        // accepted in both calls.
        CDudList empty;
        EXPECT_EQ(eblkBuild(&empty, nullptr, 0, nullptr), nullptr);
        EXPECT_EQ(eblkGetBuildError(), 8u);
        EXPECT_EQ(eblkBuild(nullptr, nullptr, 0, nullptr), nullptr);
        EXPECT_EQ(eblkGetBuildError(), 8u);
    }
    {
        Lists lists;
        // A good element comes first, so the build has already met something it can write when the
        // point stops it. One element that cannot be written costs the whole block.
        lists.elements->AddTail(new CPly(knotArray({{0, 0}, {1, 1}}), 2));
        lists.elements->AddTail(new CElePoint(1, 1));
        EXPECT_EQ(eblkBuild(lists.elements, nullptr, 0, nullptr), nullptr);
        EXPECT_EQ(eblkGetBuildError(), 1u) << "an element without record form";
    }
    {
        // This test sets up no StandInSide, unlike its neighbours, so a stitch list cannot be
        // turned into records and the build ends with error 2.
        Lists lists;
        lists.stitches->AddTail(new CElePoint(1, 1));
        EXPECT_EQ(eblkBuild(nullptr, lists.stitches, 0, nullptr), nullptr);
        EXPECT_EQ(eblkGetBuildError(), 2u) << "no stitch-object side";
    }
    {
        // Elements only: an empty stitch section right after them.
        Lists lists;
        lists.elements->AddTail(new CPly(knotArray({{0, 0}, {1, 1}}), 2));
        size_t length = 0;
        uint8_t* block = eblkBuild(lists.elements, nullptr, 0, &length);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(eblkGetBuildError(), 0u);
        // With no stitches the first-stitch offset still points at the end of the elements, while
        // the last-stitch offset is 0. The only element is first and last at once, so its offset
        // is 86, right after the header.
        EblkHeader h;
        eblkReadHeader(block, length, &h);
        EXPECT_EQ(h.stitchCount, 0);
        EXPECT_EQ(h.stitchBytes, 0u);
        EXPECT_EQ(h.firstStitch, 86 + h.elementBytes);
        EXPECT_EQ(h.lastStitch, 0u);
        EXPECT_EQ(h.lastElement, 86u);
        EXPECT_EQ(eblkFree(block), 0);
    }
    EXPECT_EQ(eblkFree(nullptr), -1);
}

TEST(ElementDataBlock, BlocksThatDoNotHold)
{
    StandInSide side;
    Lists lists;
    fillDesign(lists);
    const Bytes good = build(lists);
    EblkHeader h;
    eblkReadHeader(good.data(), good.size(), &h);
    // A record keeps its size at offset 4, so the second record starts at 86 plus the size of the
    // first. The cases need this offset to damage a record in the middle of the section.
    uint32_t secondRecord = 86 + eblkGet32(good.data() + 86 + 4);
    struct Case {
        const char* what;
        // The lambdas capture nothing so that they convert to plain function pointers; the offset
        // of the second record therefore comes in as an argument.
        void (*change)(Bytes&, uint32_t second);
        int result;
        int elements; // elements read when the parse succeeds
    } cases[] = {
        {"as built", [](Bytes&, uint32_t) {}, 0, 6},
        {"version 256", [](Bytes& b, uint32_t) { mbytesPut16(b.data() + 4, 256); }, 0, 6},
        {"version 255", [](Bytes& b, uint32_t) { mbytesPut16(b.data() + 4, 255); }, -1, 0},
        {"version 273", [](Bytes& b, uint32_t) { mbytesPut16(b.data() + 4, 273); }, -1, 0},
        {"total beyond the buffer",
         [](Bytes& b, uint32_t) { mbytesPut32(b.data() + 6, uint32_t(b.size() + 1)); }, -1, 0},
        {"element bytes beyond the buffer",
         [](Bytes& b, uint32_t) { mbytesPut32(b.data() + 18, eblkGet32(b.data() + 18) + 0x10000); }, -1, 0},
        {"more records than bytes", [](Bytes& b, uint32_t) { mbytesPut32(b.data() + 14, 0x7FFFFFFF); }, -1,
         0},
        {"another kind in the middle", [](Bytes& b, uint32_t second) { mbytesPut16(b.data() + second, 71); },
         0, 1},
        {"a record of size 0", [](Bytes& b, uint32_t second) { mbytesPut32(b.data() + second + 4, 0); }, 0,
         1},
        {"a record running past the section",
         [](Bytes& b, uint32_t second) { mbytesPut32(b.data() + second + 4, 0x7FFFFFF0); }, 0, 1},
        {"a first record beyond the block",
         [](Bytes& b, uint32_t) { mbytesPut32(b.data() + 22, 0xFFFFFF00u); }, 0, 0},
    };
    // A header that does not hold fails the whole parse with -1. A bad record only ends the walk:
    // with the second of six records damaged, the parse returns 0 and keeps one element.
    for (const Case& c : cases) {
        Bytes b = good;
        c.change(b, secondRecord);
        CDudList* elements = nullptr;
        CDudList* stitches = nullptr;
        EXPECT_EQ(eblkParse(b.data(), b.size(), &elements, &stitches), c.result) << c.what;
        // The list may be left null when no element was read, so null counts as zero elements.
        EXPECT_EQ(elements ? elements->GetCount() : 0, c.elements) << c.what;
        Lists owned(elements, stitches);
        // The read version is process-wide, so it has to be back at 272 after failed parses and
        // after the version 256 block alike. Otherwise later reads would follow the wrong version.
        EXPECT_EQ(eblkGetReadVersion(nullptr), 272) << c.what;
    }
    CDudList* elements = nullptr;
    Bytes b = good;
    // A parse needs at least one list to fill, and a null buffer is refused as well.
    EXPECT_EQ(eblkParse(b.data(), b.size(), nullptr, nullptr), -1);
    EXPECT_EQ(eblkParse(nullptr, 0, &elements, nullptr), -1);
    // The header states the full size, so even a block short by one byte is refused as a whole,
    // and the list pointer stays null.
    for (size_t cut = 0; cut < good.size(); cut++) {
        Bytes part(good.begin(), good.begin() + cut);
        EXPECT_EQ(eblkParse(part.data(), part.size(), &elements, nullptr), -1) << "cut at " << cut;
        EXPECT_EQ(elements, nullptr);
    }
}

TEST(ElementDataBlock, ParseKeepingOneListLeavesNoLinkToDeletedObjects)
{
    StandInSide side;
    Lists lists;
    fillDesign(lists);
    Bytes block = build(lists);
    {
        // Passing null for the elements means they are not handed back, so a stitch that still
        // listed one would point at a deleted object. The second half checks the same the other
        // way round.
        CDudList* stitches = nullptr;
        ASSERT_EQ(eblkParse(block.data(), block.size(), nullptr, &stitches), 0);
        Lists owned(nullptr, stitches);
        ASSERT_EQ(stitches->GetCount(), 3);
        for (POSITION pos = stitches->GetHeadPosition(); pos;)
            EXPECT_EQ(static_cast<CElement*>(stitches->GetNext(pos))->GetAttachedList(), nullptr);
    }
    {
        CDudList* elements = nullptr;
        ASSERT_EQ(eblkParse(block.data(), block.size(), &elements, nullptr), 0);
        Lists owned(elements, nullptr);
        ASSERT_EQ(elements->GetCount(), 6);
        for (POSITION pos = elements->GetHeadPosition(); pos;)
            EXPECT_EQ(static_cast<CElement*>(elements->GetNext(pos))->GetAttachedList(), nullptr);
    }
}

TEST(ElementDataBlock, OldBlocksReadByTheirVersionAndTheContextIsSetBack)
{
    // A four-point arc body is a curve in a block of version 258 and nothing from 261 on.
    Lists lists;
    lists.elements->AddTail(new CPly(knotArray({{0, 0}, {1, 1}, {2, 0}, {3, 1}}), 4));
    size_t length = 0;
    uint8_t* built = eblkBuild(lists.elements, nullptr, 0, &length);
    ASSERT_NE(built, nullptr);
    Bytes block(built, built + length);
    eblkFree(built);
    // The header takes 86 bytes and the element record 124 before its body, and the shape is byte
    // 6 of the body: 86 + 124 + 6 = 216.
    block[86 + 124 + 6] = 4; // the body's shape: an arc
    // A build writes version 272, so the older versions are patched into copies. Both lie within
    // the accepted range from 256 to 272, so what differs is how the body is read.
    for (int version : {258, 262}) {
        Bytes b = block;
        mbytesPut16(b.data() + 4, version);
        CDudList* elements = nullptr;
        int result = eblkParse(b.data(), b.size(), &elements, nullptr);
        EXPECT_EQ(eblkGetReadVersion(nullptr), 272) << version;
        if (version == 258) {
            ASSERT_EQ(result, 0);
            ASSERT_EQ(elements->GetCount(), 1);
            EXPECT_TRUE(at(elements, 0)->IsKindOf(RUNTIME_CLASS(CCurve)));
            // The list and its objects are separate allocations: the objects go first, then the
            // list.
            elements->DeleteAll();
            delete elements;
        } else {
            EXPECT_EQ(result, -1) << "no object at all";
            EXPECT_EQ(elements, nullptr);
        }
    }
}

TEST(ElementDataBlock, AllocationFailuresLoseNothingSilently)
{
    StandInSide side;
    Lists lists;
    fillDesign(lists);
    // Enough elements for the block to grow several times.
    for (int i = 0; i < 60; i++)
        lists.elements->AddTail(new CPly(knotArray({{0, 0}, {1, 1}, {2, 0}, {3, 3}, {4, 0}, {5, 5}}), 6));
    const Bytes good = build(lists);
    ASSERT_FALSE(good.empty());

    // Every allocation of a build fails in turn: the build gives no block and says why, or a
    // block that parses (elements without memory for their record become records that are
    // skipped).
    for (int n = 1;; n++) {
        // The failure is armed just before the call and disarmed just after it, so that the
        // allocations of the test itself and of its messages do not fail. The outcome is read
        // before disarming.
        allocFailAfter(n);
        size_t length = 0;
        uint8_t* block = eblkBuild(lists.elements, lists.stitches, 0, &length);
        bool failed = allocFailed();
        allocFailAfter(0);
        // Once n exceeds the number of allocations a build makes, nothing fails and the loop ends.
        // That last round must give a block.
        if (!failed) {
            ASSERT_NE(block, nullptr);
            eblkFree(block);
            break;
        }
        if (!block) {
            // Running out of memory can also show up as an element or stitch error, depending on
            // which step lost its allocation.
            EXPECT_TRUE(eblkGetBuildError() == kEblkErrMemory || eblkGetBuildError() == kEblkErrElement ||
                        eblkGetBuildError() == kEblkErrStitch)
                << "allocation " << n << ": " << eblkGetBuildError();
            continue;
        }
        EXPECT_EQ(eblkValidate(block, length), 1) << "allocation " << n;
        CDudList* elements = nullptr;
        CDudList* stitches = nullptr;
        EXPECT_EQ(eblkParse(block, length, &elements, &stitches), 0) << "allocation " << n;
        Lists owned(elements, stitches);
        eblkFree(block);
    }

    // Every allocation of a parse fails in turn: no list at all (-1), or lists whose links hold.
    for (int n = 1;; n++) {
        // The copy is made before the failure is armed, so n counts only allocations made by the
        // parse.
        Bytes b = good;
        CDudList* elements = nullptr;
        CDudList* stitches = nullptr;
        allocFailAfter(n);
        int result = eblkParse(b.data(), b.size(), &elements, &stitches);
        bool failed = allocFailed();
        allocFailAfter(0);
        Lists owned(elements, stitches);
        if (!failed) {
            EXPECT_EQ(result, 0);
            break;
        }
        // A parse that fails may not leave one list behind, so both pointers must still be null. A
        // result of 0 after a failed allocation is accepted too.
        if (result != 0) {
            EXPECT_EQ(elements, nullptr) << "allocation " << n;
            EXPECT_EQ(stitches, nullptr) << "allocation " << n;
        }
    }
}
