// The clipboard form of a design's objects: a copied block read back with its links, headers that
// are not complete, and clipboard data that is not a sound block of this format.
#include "files/clipblock.h"

#include "files/tests/eblk_standin.h"

#include <gtest/gtest.h>

namespace
{

// The clipboard form of the lists.
Bytes clipOf(Lists& lists)
{
    size_t length = 0;
    uint8_t* block = eblkBuild(lists.elements, lists.stitches, 0, &length);
    // A failed build gives an empty buffer, so the size check in the copying test stops it before
    // any fixed offset is read.
    if (block == nullptr)
        return Bytes();
    Bytes data(length + kClipHeaderSize, 0);
    clipWriteBlock(data.data(), block, length);
    eblkFree(block);
    return data;
}

} // namespace

TEST(ClipboardBlock, CopiedListsReadBackLinked)
{
    StandInSide side;
    Lists lists;
    fillDesign(lists);
    Bytes data = clipOf(lists);
    ASSERT_GT(data.size(), size_t{kClipHeaderSize});
    // The 50-byte header is checked field by field: a 16-bit tag at 0, a 32-bit flag at 2, the
    // 32-bit total at 6, and zeros from 10 to 50.
    EXPECT_EQ(mbytesGet16(&data[0]), 1157);
    EXPECT_EQ(mbytesGet32(&data[2]), 1u);
    EXPECT_EQ(mbytesGet32(&data[6]), data.size());
    // The block keeps its own size at its offset 6, byte 56 of the data, and that size leaves out
    // the 50 header bytes which the total at byte 6 includes.
    EXPECT_EQ(mbytesGet32(&data[kClipHeaderSize + 6]), data.size() - 50) << "the block behind the header";
    EXPECT_EQ(Bytes(data.begin() + 10, data.begin() + 50), Bytes(40, 0));
    EXPECT_TRUE(clipIsComplete(data.data(), data.size()));

    Lists got(nullptr, nullptr);
    ASSERT_EQ(clipReadElements(data.data(), data.size(), &got.elements, &got.stitches), 0);
    expectDesignLists(lists, got);

    // Without a stitch-object address the stitch objects are dropped, with every link to them.
    Bytes again = clipOf(lists);
    Lists elementsOnly(nullptr, nullptr);
    ASSERT_EQ(clipReadElements(again.data(), again.size(), &elementsOnly.elements, nullptr), 0);
    ASSERT_NE(elementsOnly.elements, nullptr);
    // GetNext moves pos on as it returns the element, so the loop ends after the tail; an attached
    // list left on an element would mean a link to a dropped object.
    for (POSITION pos = elementsOnly.elements->GetHeadPosition(); pos;)
        EXPECT_EQ(static_cast<CElement*>(elementsOnly.elements->GetNext(pos))->GetAttachedList(), nullptr);
}

TEST(ClipboardBlock, HeaderValidity)
{
    // A header is valid with a total of at least 50 and a flag other than zero, so 7 passes like
    // 1. Marking looks at the total alone. The total counts as signed: -60 is refused, though as
    // an unsigned number it would be huge.
    struct Case {
        int32_t total;
        int32_t flag;
        bool valid;
        bool markable;
    } cases[] = {
        {60, 1, true, true},   {50, 7, true, true},    {60, 0, false, true},
        {49, 1, false, false}, {-60, 1, false, false},
    };
    for (const Case& c : cases) {
        Bytes h(50, 0);
        mbytesPut32(&h[6], c.total);
        mbytesPut32(&h[2], c.flag);
        EXPECT_EQ(clipIsHeaderValid(h.data()), c.valid) << c.total << " " << c.flag;
        // The flag is cleared first, so a 1 found afterwards can only come from the marking call,
        // and a refused header must still hold 0.
        mbytesPut32(&h[2], 0);
        clipMarkHeaderValid(h.data());
        EXPECT_EQ(mbytesGet32(&h[2]), c.markable ? 1u : 0u) << c.total;
    }
    EXPECT_FALSE(clipIsHeaderValid(nullptr));
    clipMarkHeaderValid(nullptr);
}

TEST(ClipboardBlock, DataThatIsNotASoundBlock)
{
    StandInSide side;
    Lists lists;
    fillDesign(lists);
    const Bytes good = clipOf(lists);
    // A sound block header over one record of another kind: nothing to read.
    Bytes nothing(50 + 86 + 124, 0);
    mbytesPut16(&nothing[0], 1157);
    mbytesPut32(&nothing[2], 1);
    mbytesPut32(&nothing[6], uint32_t(nothing.size()));
    // The block takes the 260 bytes less the 50-byte header: 86 bytes of block header and one
    // 124-byte record, 210 in all, which is the value stored at b + 6 and b + 38.
    uint8_t* b = &nothing[50];
    mbytesPut16(b, 5656);
    mbytesPut16(b + 2, 86);
    mbytesPut16(b + 4, 272);
    mbytesPut32(b + 6, 86 + 124);
    mbytesPut32(b + 14, 1);
    mbytesPut32(b + 18, 124);
    mbytesPut32(b + 22, 86);
    mbytesPut32(b + 38, 86 + 124);
    // The record starts directly behind the block header, so b + 90 is its offset 4, where it
    // repeats the 124 bytes given at b + 18.
    mbytesPut16(b + 86, 71);
    mbytesPut32(b + 90, 124);

    // Each call changes one field in a fresh copy of the sound data, so a case fails for that
    // field alone. A width of 2 writes 16 bits, any other width 32.
    auto with = [&](size_t at, uint32_t value, int width) {
        Bytes d = good;
        width == 2 ? mbytesPut16(&d[at], value) : mbytesPut32(&d[at], value);
        return d;
    };
    // Completeness and readability are judged apart: data with a zero flag or a total of 20 is not
    // complete yet still read, while a complete header over a wrong block gives -1. A result of 0
    // does not promise objects either, as the block without one shows.
    struct Case {
        const char* name;
        Bytes data;
        bool complete;
        int result;
        bool objects;
    } cases[] = {
        {"sound", good, true, 0, true},
        {"header alone", Bytes(good.begin(), good.begin() + 50), false, -1, false},
        {"another tag", with(0, 1158, 2), false, -1, false},
        {"total beyond the data", with(6, uint32_t(good.size() + 1), 4), false, -1, false},
        {"not complete: still read", with(2, 0, 4), false, 0, true},
        {"total below the header", with(6, 20, 4), false, 0, true},
        {"no element data block behind", with(50, 1234, 2), true, -1, false},
        {"block larger than the data", with(56, uint32_t(good.size()), 4), true, -1, false},
        {"no object in the block", nothing, true, 0, false},
        {"data with slack after the block",
         [&] {
             // The totals inside stay as they were, so the data is 16 bytes longer than its header
             // says; only a total larger than the data is refused.
             Bytes d = good;
             d.resize(d.size() + 16, 0);
             return d;
         }(),
         true, 0, true},
    };
    for (Case& c : cases) {
        EXPECT_EQ(clipIsComplete(c.data.data(), c.data.size()), c.complete) << c.name;
        // The tag counts only when something follows the header: exactly 50 bytes with the right
        // tag still give false.
        EXPECT_EQ(clipHasTag(c.data.data(), c.data.size()),
                  c.data.size() > 50 && mbytesGet16(&c.data[0]) == 1157)
            << c.name;
        // Both pointers start as a non-null dummy, so the null checks below prove that the reader
        // sets them itself, on failure too.
        CDudList* elements = reinterpret_cast<CDudList*>(1);
        CDudList* stitches = reinterpret_cast<CDudList*>(1);
        EXPECT_EQ(clipReadElements(c.data.data(), c.data.size(), &elements, &stitches), c.result) << c.name;
        Lists got(elements, stitches);
        EXPECT_EQ(elements != nullptr, c.objects) << c.name;
        EXPECT_EQ(stitches != nullptr, c.objects) << c.name;
    }
    CDudList* stitches = nullptr;
    Bytes data = good;
    // The address for the elements is required, unlike the one for the stitch objects, which may
    // be null as the copying test shows.
    EXPECT_EQ(clipReadElements(data.data(), data.size(), nullptr, &stitches), -1);
    EXPECT_EQ(clipReadElements(nullptr, 100, &stitches, nullptr), -1);
}
