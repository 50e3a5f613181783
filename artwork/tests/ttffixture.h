// A small TrueType font written by the tests: the tables a glyph reader needs and a handful of
// glyphs that show its cases, with switches for the character map, the 'loca' form, the 'OS/2'
// table and the name records. Used by the native reader tests, the Win32 tests and the fuzz seeds.
//
// Glyphs and the codes that map to them:
//   1 'A' square (0,0)-(100,100), four on-curve points, advance 120
//   2 'B' two contours with off-curve points: on, off, on, off; and on, on, off, on
//   3 'C' composite of glyph 1 at (100, 0) and glyph 2 at (-50, 20), 2-byte offsets
//   4 'D' composite naming itself
//   5 'E' composite of glyph 1 at (-3, 4), 1-byte offsets
//   6 ' ' no outline, advance 60
//   7 'G' one contour of a line piece and a quadratic piece: on (0,0), on (100,0), off (100,100)
//   8 'H' glyph 1 under a nested composite chain ten deep (too deep)
// With a double-byte map the code 0xA440 maps to glyph 2 as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TtfFixtureName {
    uint16_t platform, encoding, language, id;
    std::string text; // raw bytes as stored
};

enum TtfFixtureMap {
    TTF_FIXTURE_MAC0,     // (1, 0) format 0
    TTF_FIXTURE_BIG5_4,   // (3, 4) format 4
    TTF_FIXTURE_BIG5_2,   // (3, 4) format 2
    TTF_FIXTURE_UNICODE4, // (3, 3) format 4
    TTF_FIXTURE_WINDOWS4, // (3, 1) format 4
};

struct TtfFixtureOptions {
    TtfFixtureMap map = TTF_FIXTURE_MAC0;
    bool longLoca = false;
    bool os2 = true;
    int32_t hMetrics = -1; // numberOfHMetrics; -1: one per glyph
    std::vector<TtfFixtureName> names;
    int32_t squarePoints = 4; // points of glyph 1; those beyond 4 repeat its last corner
    int32_t eCopies = 1;      // components of glyph 5, each glyph 1 at (-3, 4)
};

// UTF-16BE bytes of an ASCII text.
std::string ttfUtf16be(const std::string& text);
// The font file; its only name record is (3, 1, 0x0409, 4) "Fixture" unless names are given.
std::vector<uint8_t> ttfFixture(const TtfFixtureOptions& options = TtfFixtureOptions());
// Byte offset of a table in the font (for tests that damage it); 0 when absent.
uint32_t ttfFixtureTableOffset(const std::vector<uint8_t>& font, const char* tag);
// A path for a test file in the test run's scratch folder (ZUVO_TEST_TMP, else /tmp), which is
// made when missing: a fresh build tree has none before the first test writes there.
std::string ttfTempPath(const std::string& name);
// Writes the bytes to a file; false on failure.
bool ttfWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
