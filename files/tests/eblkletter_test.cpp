/*
 * Builds a lettering record from the inside out, with rails in strikes, strikes in glyphs and
 * characters, characters in rows and rows in the lettering, and runs the check of each level over
 * it. The tests first compare the offsets the checks find with the known layout, then change one
 * field or cut the bytes and expect a refusal. Some checks also correct the record in place, so
 * they work on writable bytes. The small builders call one another, so a change to an inner one
 * moves the offsets in the records around it.
 */
#include <gtest/gtest.h>

#include "files/eblkletter.h"
#include "files/tests/eblk_fixture.h"

#include <functional>
#include <string>

namespace
{

// Three points on a level line, so the body is 16 + 3 x 8 = 40 bytes long.
Bytes rail(float y)
{
    return pathFixture(1, 0, {0, y, 5, y, 10, y});
}

Bytes strike()
{
    // Two guides of 8 bytes each follow the 45-byte header, so the first rail starts at 61, the
    // offset that the broken strikes use.
    return strikeFixture(2, 0.5f, 1.5f, {{0, 0}, {2, 2}}, {rail(0), rail(3)});
}

Bytes glyph()
{
    GlyphValues v = {'A', {1, 2}, {3, 4}, {1, 1}, {0, 0, 10, 0, 10, 3, 0, 3}, 0.25f, 0.5f};
    return glyphFixture(v, {strike()});
}

Bytes character()
{
    return charFixture({0, 0, 10, 3}, 1, {0, 0, 10, 0, 10, 3, 0, 3}, glyph(), {strike()});
}

Bytes row(std::vector<Bytes> lines = {})
{
    // Three flags fit in one word, and 0x5 sets the first and the third. The optional lines go
    // behind the characters.
    return rowFixture(3, {0x5}, {0, 3, 10, 0}, {character(), character()}, lines);
}

LetteringValues values()
{
    return {"Ab", 1, 0, 1, 12, 1, 2, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 3, 10, 0}, 0, {}, 1.5f};
}

Bytes lettering()
{
    // The first row carries a shape line and the second does not, so the rows differ in size and
    // the second is found only through the size of the first. Just one of the five parts is
    // filled.
    return letteringFixture(values(), {row({rail(-1)}), row()}, {rail(9), {}, {}, {}, {}});
}

// The bytes with a field changed.
Bytes with(Bytes b, size_t at, uint32_t value, int width = 4)
{
    if (width == 2)
        put16(b, at, int(value));
    else
        put32(b, at, value);
    return b;
}

} // namespace

TEST(LetteringBytes, ChecksFindTheNestedRecords)
{
    Bytes body = lettering();
    EblkLetteringBody l;
    ASSERT_EQ(eblkCheckLetteringBody(body.data(), body.size(), &l), 1);
    EXPECT_EQ(l.size, body.size());
    EXPECT_EQ(l.rows.count, 2);
    // The lettering header takes 416 bytes, and the rows begin right behind it.
    EXPECT_EQ(l.rows.first, 416u);
    EXPECT_EQ(l.partSize[0], rail(9).size());
    // The other four parts are empty, so the first one ends exactly where the body does.
    EXPECT_EQ(l.partAt[0] + l.partSize[0], body.size());

    Bytes r = row({rail(-1)});
    EblkRowRecord rr;
    ASSERT_EQ(eblkCheckRowRecord(r.data(), r.size(), &rr), 1);
    EXPECT_EQ(rr.chars.count, 2);
    EXPECT_EQ(rr.chars.first, 110u);
    EXPECT_EQ(rr.flagCount, 3);
    EXPECT_EQ(rr.flags[0], 5u);
    EXPECT_EQ(rr.hasFrame, 1);
    // The only shape line is the last thing in the row, so it starts its own length before the
    // end. The absent second line is reported with size 0.
    EXPECT_EQ(rr.lineAt[0], r.size() - rail(-1).size());
    EXPECT_EQ(rr.lineSize[1], 0u);

    Bytes c = character();
    EblkCharRecord cr;
    ASSERT_EQ(eblkCheckCharRecord(c.data(), c.size(), &cr), 1);
    EXPECT_EQ(cr.glyphAt, 96u);
    EXPECT_EQ(cr.glyphSize, glyph().size());
    // A character has a 96-byte header, then its glyph, then its own strikes, so where the strikes
    // start depends on the size of the glyph.
    EXPECT_EQ(cr.strikes.first, 96 + glyph().size());

    Bytes s = strike();
    EblkStrikeRecord sr;
    ASSERT_EQ(eblkCheckStrikeRecord(s.data(), s.size(), &sr), 1);
    EXPECT_EQ(sr.endFlags, 2);
    EXPECT_EQ(sr.guideCount, 2);
    EXPECT_EQ(sr.rails.count, 2);
    EXPECT_EQ(sr.rails.first, 45u + 16);
}

// Each record with one field broken: refused, without reading past the bytes given.
TEST(LetteringBytes, BrokenRecordsAreRefused)
{
    using Check = std::function<int(Bytes&)>;
    // Each wrapper drops the parsed result and keeps only the verdict, so that one table can hold
    // cases for all five record types.
    Check body = [](Bytes& b) {
        EblkLetteringBody l;
        return eblkCheckLetteringBody(b.data(), b.size(), &l);
    };
    Check rowCheck = [](Bytes& b) {
        EblkRowRecord r;
        return eblkCheckRowRecord(b.data(), b.size(), &r);
    };
    Check charCheck = [](Bytes& b) {
        EblkCharRecord c;
        return eblkCheckCharRecord(b.data(), b.size(), &c);
    };
    Check glyphCheck = [](Bytes& b) {
        EblkGlyphRecord g;
        return eblkCheckGlyphRecord(b.data(), b.size(), &g);
    };
    Check strikeCheck = [](Bytes& b) {
        EblkStrikeRecord s;
        return eblkCheckStrikeRecord(b.data(), b.size(), &s);
    };
    Bytes l = lettering(), r = row(), c = character(), g = glyph(), s = strike();
    uint32_t ls = uint32_t(l.size()), rs = uint32_t(r.size());
    // Where two fields depend on each other, a case changes both. The rail of no points gets size
    // 16 along with count 0, so the two agree and only the missing points can be at fault. A glyph
    // that fills its character leaves no byte for the strikes that must follow.
    struct Case {
        const char* what;
        Check check;
        Bytes bytes;
    } cases[] = {
        {"lettering of another type", body, with(l, 0, 51, 2)},
        {"lettering size beyond the bytes", body, with(l, 2, ls + 1)},
        {"lettering without rows", body, with(l, 276, 0)},
        {"lettering with a huge row count", body, with(l, 276, 0x7FFFFFFF)},
        {"lettering without rows marker", body, with(l, 288, 0)},
        {"lettering rows inside the header", body, with(l, 280, 100)},
        {"lettering parts not adding up", body, with(l, 292, 8)},
        {"lettering part size that wraps", body, with(l, 300, 0xFFFFFFFF)},
        {"lettering rows size short of its rows", body,
         with(with(l, 284, rs), 292, uint32_t(rail(9).size()) + rs)},
        {"lettering row of size 0", body, with(l, 416 + 2, 0)},
        {"row of another type", rowCheck, with(r, 0, 50, 2)},
        {"row size beyond the bytes", rowCheck, with(r, 2, rs + 1)},
        {"row without characters", rowCheck, with(r, 6, 0)},
        {"row without characters marker", rowCheck, with(r, 10, 0)},
        {"row with more characters than it holds", rowCheck, with(r, 6, 3)},
        {"row header below 54", rowCheck, with(r, 14, 53)},
        {"row header beyond its size", rowCheck, with(r, 14, rs + 1)},
        {"row character of size 0", rowCheck, with(r, 110 + 2, 0)},
        {"character below 192 bytes", charCheck, with(c, 2, 191)},
        {"character without strikes", charCheck, with(c, 56, 0, 2)},
        {"character glyph of another type", charCheck, with(c, 96, 48, 2)},
        {"character glyph filling it", charCheck, with(c, 96 + 2, uint32_t(c.size() - 96))},
        {"character with a missing strike", charCheck, with(c, 56, 2, 2)},
        {"glyph without strikes", glyphCheck, with(g, 71, 0)},
        {"glyph without last strike offset", glyphCheck, with(g, 75, 0)},
        {"glyph strike of size 45", glyphCheck, with(g, 95 + 2, 45)},
        {"strike without rails", strikeCheck, with(s, 21, 0)},
        {"strike without last rail offset", strikeCheck, with(s, 25, 0)},
        {"strike guides without offset", strikeCheck, with(s, 17, 0)},
        {"strike guides beyond it", strikeCheck, with(s, 15, 0x7FFF, 2)},
        {"strike with more rails than it holds", strikeCheck, with(s, 21, 3)},
        {"strike rail of size 0", strikeCheck, with(s, 61 + 2, 0)},
        {"strike rail of no points", strikeCheck, with(with(s, 61 + 2, 16), 61 + 8, 0)},
    };
    // The cases are not const because the checks may write into the bytes.
    for (Case& k : cases)
        EXPECT_EQ(k.check(k.bytes), 0) << k.what;

    // No guides but an offset, and a negative guide count, which is kept as 0.
    Bytes none = strikeFixture(0, 0, 0, {}, {rail(0)});
    // With no guides the offset has to be 0. Here it is 45, the end of the header, and the record
    // is refused even though it points inside.
    Bytes offset = with(none, 17, 45);
    EXPECT_EQ(strikeCheck(offset), 0);
    // 0xFFFF is -1 as a 16-bit count. It is not refused: the check writes 0 over it, so later
    // readers of the same bytes see no guides.
    Bytes negative = with(none, 15, 0xFFFF, 2);
    EXPECT_EQ(strikeCheck(negative), 1);
    EXPECT_EQ(negative[15] | negative[16], 0);
}

TEST(LetteringBytes, EveryTruncationIsRefused)
{
    Bytes full = lettering();
    for (size_t n = 0; n < full.size(); n++) {
        // Each cut is copied into a vector of just that length, so a read past the end leaves the
        // buffer and does not land on the rest of the full record.
        Bytes part(full.begin(), full.begin() + n);
        EblkLetteringBody l;
        EXPECT_EQ(eblkCheckLetteringBody(part.data(), part.size(), &l), 0) << n;
    }
    full = strike();
    for (size_t n = 0; n < full.size(); n++) {
        Bytes part(full.begin(), full.begin() + n);
        EblkStrikeRecord s;
        EXPECT_EQ(eblkCheckStrikeRecord(part.data(), part.size(), &s), 0) << n;
    }
}

TEST(LetteringBytes, OlderRowsAndFlagWords)
{
    // A header size of 0 is the older 54-byte header, written back; its characters follow it.
    Bytes older(54, 0);
    put16(older, 0, 51);
    put32(older, 6, 1);
    put32(older, 10, 1);
    append(older, character());
    // The size is written last because it covers the character appended just before.
    put32(older, 2, uint32_t(older.size()));
    EblkRowRecord r;
    ASSERT_EQ(eblkCheckRowRecord(older.data(), older.size(), &r), 1);
    EXPECT_EQ(r.headerSize, 54u);
    // The 0 in the header size field has been replaced in the bytes themselves, so a second reader
    // finds 54 without knowing the older form.
    EXPECT_EQ(older[14], 54);
    EXPECT_EQ(r.chars.first, 54u);
    EXPECT_EQ(r.hasFrame, 0);

    // 300 flags: ten words, the last two after the 110 bytes, the header grown by 8.
    std::vector<uint32_t> words(10, 0);
    // 300 flags need ten words of 32. Word 8 holds flags 256 to 287, with its first and last set
    // here; word 9 holds the remaining twelve, 288 to 299, hence 0xFFF.
    words[8] = 0x80000001u;
    words[9] = 0xFFFu;
    Bytes wide = rowFixture(300, words, {0, 0, 0, 0}, {character()}, {});
    EXPECT_EQ(eblkRowHeaderSize(300), 118u);
    ASSERT_EQ(eblkCheckRowRecord(wide.data(), wide.size(), &r), 1);
    EXPECT_EQ(r.headerSize, 118u);
    EXPECT_EQ(r.flagCount, 300);
    EXPECT_EQ(r.flags[8], 0x80000001u);
    EXPECT_EQ(r.flags[9], 0xFFFu);
    // The same count in a 110-byte header keeps only the flags of its eight words.
    Bytes narrow = rowFixture(300, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0}, {character()}, {});
    ASSERT_EQ(eblkCheckRowRecord(narrow.data(), narrow.size(), &r), 1);
    // Eight words of 32 bits hold 256 flags, so the stated 300 is lowered to what the header has
    // room for.
    EXPECT_EQ(r.flagCount, 256);

    // Shape lines are taken only when they lie after the header, inside the record, as a path
    // body of exactly their size.
    Bytes lined = row({rail(1), rail(2)});
    uint32_t first = eblkGet32(&lined[70]);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"offset inside the header", 70, 100},
        {"size past the record", 74, uint32_t(lined.size())},
        {"size other than the body's", 74, 24},
        {"offset that wraps", 70, 0xFFFFFFF0u},
    };
    for (const Case& k : cases) {
        Bytes b = with(lined, k.at, k.value);
        ASSERT_EQ(eblkCheckRowRecord(b.data(), b.size(), &r), 1) << k.what;
        // A bad line costs only itself: its size becomes 0, the row is still accepted and the
        // second line stays. The wrapping offset plus 40 would be 24 in 32 bits and would seem to
        // lie inside.
        EXPECT_EQ(r.lineSize[0], 0u) << k.what;
        EXPECT_EQ(r.lineSize[1], rail(2).size()) << k.what;
    }
    ASSERT_EQ(eblkCheckRowRecord(lined.data(), lined.size(), &r), 1);
    EXPECT_EQ(r.lineAt[0], first);
}

TEST(LetteringBytes, TextIsTerminated)
{
    Bytes b = lettering();
    // The text field runs from byte 6 to 205, and filling all 200 bytes leaves no terminator in
    // it. The copy must then drop the last character to make room for one, which gives 199.
    for (size_t i = 6; i < 206; i++)
        b[i] = 'x';
    char text[200];
    eblkLetteringText(b.data(), text);
    EXPECT_EQ(std::string(text), std::string(199, 'x'));
}
