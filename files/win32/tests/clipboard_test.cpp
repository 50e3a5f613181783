// Copy and paste of design objects through the clipboard of the platform: lists copied and pasted
// back with their links, an empty copy, blocks that are too short or not complete, and the
// clean-up at exit that empties only this format.
#include "files/win32/clipboard.h"

#include "files/clipblock.h"
#include "files/tests/eblk_standin.h"

#include <cstring>
#include <gtest/gtest.h>
#include <windows.h>

namespace
{

UINT ourFormat()
{
    EXPECT_EQ(clipRegisterFormat(), 0);
    return RegisterClipboardFormatA("DudGraphicData Clipboard Format");
}

// Puts `bytes` on the clipboard under `format`, replacing what it held.
void putClipboard(UINT format, const Bytes& bytes)
{
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ASSERT_NE(global, nullptr);
    std::memcpy(GlobalLock(global), bytes.data(), bytes.size());
    GlobalUnlock(global);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(format, global), nullptr);
    CloseClipboard();
}

// The bytes of the clipboard's data under `format`; empty when there is none.
Bytes clipboardBytes(UINT format)
{
    Bytes bytes;
    if (!OpenClipboard(nullptr))
        return bytes;
    HANDLE data = GetClipboardData(format);
    if (data != nullptr) {
        const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(data));
        bytes.assign(p, p + GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

Bytes text(const char* s)
{
    return Bytes(s, s + std::strlen(s) + 1);
}

// A window of this thread that the copies name as the clipboard's owner.
HWND ownerWindow()
{
    static HWND window =
        CreateWindowA("STATIC", "owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    return window;
}

// Puts the design of fillDesign on the clipboard, as the document puts copies of its objects.
void copyDesign()
{
    Lists lists;
    fillDesign(lists);
    ASSERT_EQ(clipCopyElements(ownerWindow(), lists.elements, lists.stitches), 0);
    lists.elements = lists.stitches = nullptr; // consumed
}

} // namespace

TEST(Clipboard, CopyThenPasteGivesTheListsWithTheirLinks)
{
    StandInSide side;
    copyDesign();
    ASSERT_NE(ownerWindow(), nullptr);
    EXPECT_EQ(GetClipboardOwner(), ownerWindow());
    Bytes data = clipboardBytes(ourFormat());
    ASSERT_GT(data.size(), size_t{kClipHeaderSize});
    EXPECT_EQ(mbytesGet16(&data[0]), kClipTag);
    EXPECT_EQ(mbytesGet32(&data[kClipAtTotal]), mbytesGet32(&data[kClipHeaderSize + 6]) + 50);
    EXPECT_EQ(clipHasElements(), 1);

    Lists want;
    fillDesign(want);
    for (int round = 0; round < 2; round++) {
        Lists got(nullptr, nullptr);
        ASSERT_EQ(clipPasteElements(&got.elements, &got.stitches), 0);
        expectDesignLists(want, got);
    }
    Lists elementsOnly(nullptr, nullptr);
    ASSERT_EQ(clipPasteElements(&elementsOnly.elements, nullptr), 0);
    EXPECT_EQ(elementsOnly.elements->GetCount(), 6);
    EXPECT_EQ(clipPasteElements(nullptr, nullptr), -1);
}

TEST(Clipboard, CopiesThatPutNothing)
{
    StandInSide side;
    putClipboard(CF_TEXT, text("kept"));
    EXPECT_EQ(clipCopyElements(ownerWindow(), nullptr, nullptr), -1);
    // Lists that cannot be stored are still consumed.
    CDudList* empty = new CDudList;
    EXPECT_EQ(clipCopyElements(ownerWindow(), empty, nullptr), -1);
    EXPECT_EQ(clipboardBytes(CF_TEXT), text("kept"));
    EXPECT_EQ(clipHasElements(), 0);
    CDudList* elements = reinterpret_cast<CDudList*>(1);
    EXPECT_EQ(clipPasteElements(&elements, nullptr), -1);
    EXPECT_EQ(elements, nullptr);
}

TEST(Clipboard, BlocksThatAreShortOrNotComplete)
{
    StandInSide side;
    UINT format = ourFormat();
    copyDesign();
    const Bytes good = clipboardBytes(format);
    ASSERT_GT(good.size(), size_t{kClipHeaderSize});

    // Exactly the header, though marked complete: neither available nor pasted.
    Bytes header(good.begin(), good.begin() + kClipHeaderSize);
    mbytesPut32(&header[kClipAtTotal], kClipHeaderSize);
    putClipboard(format, header);
    EXPECT_EQ(clipHasElements(), 0);
    CDudList* elements = nullptr;
    CDudList* stitches = nullptr;
    EXPECT_EQ(clipPasteElements(&elements, &stitches), -1);

    // Not marked complete: not offered, but a paste still reads it.
    Bytes incomplete = good;
    mbytesPut32(&incomplete[kClipAtComplete], 0);
    putClipboard(format, incomplete);
    EXPECT_EQ(clipHasElements(), 0);
    Lists got(nullptr, nullptr);
    EXPECT_EQ(clipPasteElements(&got.elements, &got.stitches), 0);
    EXPECT_NE(got.elements, nullptr);

    // A total size beyond the data, or no element data behind the header: not pasted.
    Bytes inflated = good;
    mbytesPut32(&inflated[kClipAtTotal], uint32_t(good.size() + 4096));
    Bytes damaged = good;
    mbytesPut16(&damaged[kClipHeaderSize], 0);
    for (const Bytes& data : {inflated, damaged}) {
        putClipboard(format, data);
        EXPECT_EQ(clipPasteElements(&elements, &stitches), -1);
        EXPECT_EQ(elements, nullptr);
        EXPECT_EQ(stitches, nullptr);
    }
}

TEST(Clipboard, ReleaseOnExitEmptiesOnlyThisFormat)
{
    StandInSide side;
    UINT format = ourFormat();
    putClipboard(CF_TEXT, text("someone else's"));
    clipReleaseOnExit(ownerWindow());
    EXPECT_EQ(clipboardBytes(CF_TEXT), text("someone else's"));

    copyDesign();
    ASSERT_EQ(clipHasElements(), 1);
    clipReleaseOnExit(ownerWindow());
    EXPECT_EQ(clipHasElements(), 0);
    EXPECT_TRUE(clipboardBytes(format).empty());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();

    // Data under this format's name that is not a block of it is left alone.
    putClipboard(format, text("not a block, but long enough to be looked at: more than fifty bytes"));
    clipReleaseOnExit(ownerWindow());
    EXPECT_FALSE(clipboardBytes(format).empty());
}
