// Double-byte text under a double-byte ANSI code page: this program runs under the Japanese locale
// (code page 932), where 0x81 is a lead byte and 0x81 0x80 is the division sign, which DejaVu Sans
// (what "Arial" maps to) has.
#include "artwork/win32/glyphsource.h"
#include "artwork/win32/tests/font_fixture.h"

namespace
{

TEST(TextDbcs, LeadAndTrailBytesFormOneCharacter)
{
    ASSERT_EQ(GetACP(), 932u) << "the test runs under LC_ALL=ja_JP.UTF-8";
    ASSERT_TRUE(IsDBCSLeadByte(0x81));
    ScreenFont font(-200);
    ArtGroup* group = textToArtworkDbcs(font.dc,
                                        "\x81\x80"
                                        "A",
                                        0, 0, 5, 0);
    ASSERT_NE(group, nullptr);
    const std::vector<ArtObject*> objects = objectsOf(group);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->code, 0x8180) << "lead x 256 + trail";
    EXPECT_EQ(objects[1]->code, 'A');
    artGroupFree(group);
}

TEST(TextDbcs, LeadByteBeforeTheEndStandsAlone)
{
    ScreenFont font(-200);
    // The text ends after the lead byte; the byte after its terminating zero must not be read.
    const char text[] = "A\x81\0B";
    ArtGroup* group = textToArtworkDbcs(font.dc, text, 0, 0, 5, 0);
    ASSERT_NE(group, nullptr);
    const std::vector<ArtObject*> objects = objectsOf(group);
    ASSERT_GE(objects.size(), 1u);
    EXPECT_EQ(objects[0]->code, 'A');
    for (const ArtObject* o : objects) {
        EXPECT_NE(o->code, 0x8100);
        EXPECT_NE(o->code, 'B');
    }
    if (objects.size() == 2u) {
        EXPECT_EQ(objects[1]->code, 0x81) << "the lone lead byte is read alone";
    }
    artGroupFree(group);
}

} // namespace
