// The program-wide helpers: string loading by id with fallbacks and short buffers, the
// document-opening flag and dialog item rectangles.
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/tests/registry_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
const UINT caption = 15020; // "Design Options"
// An id without a string, which makes the loaders take their fallback path.
const UINT missing = 14999;

class Strings : public ::testing::Test
{
protected:
    void SetUp() override { loadShellResources(); }
};

TEST_F(Strings, LoadStringBufFillsTheBuffer)
{
    char buffer[32];
    // Filling with 'x' first tells bytes that were cleared from bytes that were never touched.
    std::memset(buffer, 'x', sizeof buffer);
    // The count leaves out the terminator: "Design Options" is 14 characters.
    EXPECT_EQ(LoadStringBuf(caption, buffer, sizeof buffer), 14);
    EXPECT_STREQ(buffer, "Design Options");
    EXPECT_EQ(buffer[31], 0) << "the rest of the buffer is cleared";
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadStringBuf(missing, buffer, sizeof buffer), 0);
    for (char c : buffer)
        EXPECT_EQ(c, 0);
    std::memset(buffer, 'x', sizeof buffer);
    // A size of 7 holds six characters and the terminator, so index 7 lies outside and must keep
    // its 'x'.
    EXPECT_EQ(LoadStringBuf(caption, buffer, 7), 6);
    EXPECT_STREQ(buffer, "Design");
    EXPECT_EQ(buffer[7], 'x') << "nothing past the size";
    // Sizes below 1 write nothing.
    const int sizes[] = {0, -5};
    for (int size : sizes) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadStringBuf(caption, buffer, size), 0);
        EXPECT_EQ(buffer[0], 'x');
    }
    EXPECT_EQ(LoadStringBuf(caption, NULL, 10), 0);
}

TEST_F(Strings, FallbacksAreCutToTheBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    char guard[8];
    std::memset(guard, 'g', sizeof guard);
    // The fallback obeys the same limit as a loaded string: size 6 leaves five characters and the
    // terminator.
    EXPECT_EQ(LoadStringDefault(missing, buffer, 6, "a long fallback"), 5);
    EXPECT_STREQ(buffer, "a lon");
    EXPECT_EQ(LoadStringDefault(caption, buffer, sizeof buffer, "fallback"), 7);
    EXPECT_STREQ(buffer, "Design ");
    EXPECT_EQ(LoadStringDefault(missing, buffer, sizeof buffer, NULL), 0);
    EXPECT_EQ(guard[0], 'g');
    EXPECT_STREQ(LoadStringStatic(caption, "x"), "Design Options");
    EXPECT_STREQ(LoadStringStatic(missing, "fallback"), "fallback");
    std::string longText(400, 'f');
    // LoadStringStatic takes no buffer from the caller and cuts its result to 299 characters; a
    // NULL fallback gives an empty string, not NULL.
    EXPECT_EQ(std::strlen(LoadStringStatic(missing, longText.c_str())), 299u);
    EXPECT_STREQ(LoadStringStatic(missing, NULL), "");
}

TEST(Helpers, OpeningDocumentFlag)
{
    EXPECT_EQ(appIsOpeningDocument(), 0);
    // A nonzero value reads back as 1. The flag is process-wide, so the test ends by setting it to
    // 0 again.
    appSetOpeningDocument(7);
    EXPECT_EQ(appIsOpeningDocument(), 1);
    appSetOpeningDocument(0);
    EXPECT_EQ(appIsOpeningDocument(), 0);
}

TEST(Helpers, DialogItemRectangleInClientCoordinates)
{
    // A popup without a border has its client origin at its window corner. The child must come
    // back as (11, 22) to (11 + 40, 22 + 30) = (51, 52); screen coordinates would start at (61,
    // 82).
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 50, 60, 300, 200, NULL, NULL, NULL, NULL);
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 11, 22, 40, 30, parent, (HMENU)77, NULL, NULL);
    RECT r = {1, 2, 3, 4};
    GetDlgItemClientRect(parent, 77, &r);
    EXPECT_EQ(r.left, 11);
    EXPECT_EQ(r.top, 22);
    EXPECT_EQ(r.right, 51);
    EXPECT_EQ(r.bottom, 52);
    // An unknown item empties the rectangle, which still holds the previous result here. A NULL
    // rectangle must be tolerated too.
    GetDlgItemClientRect(parent, 78, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
    GetDlgItemClientRect(parent, 77, NULL);
    DestroyWindow(parent);
}
} // namespace
