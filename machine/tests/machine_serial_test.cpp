// The serial link's banner and receive filter, and the machine dialogs' name trimming and
// received-design naming.
#include "machine/mformat.h"
#include "machine/mserial.h"
#include "machine_test_util.h"
#include "tape_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace tapebytes;

// Banner callback: the glyph pointer covers 5 bytes, one column of the character each, and user is
// the byte list they are appended to in sending order.
void collect(const uint8_t* glyph, void* user)
{
    Bytes* out = (Bytes*)user;
    out->insert(out->end(), glyph, glyph + 5);
}

// Gathers the whole banner as one byte string. The list is a local variable, so this relies on
// serialBanner making its callbacks before it returns.
Bytes banner(const char* path, int key, int number, int trailer)
{
    Bytes out;
    serialBanner(path, key, number, trailer, collect, &out);
    return out;
}

} // namespace

TEST(SerialBanner, GlyphsFollowTheTableAndControlBytesDrawSpaces)
{
    // The table starts at the space, 0x20, so a character's row is its code less 0x20. Bit 7 is
    // ignored: 0xC1 draws the same glyph as 0x41.
    for (int c = 0x20; c < 0x80; c++) {
        EXPECT_EQ(0, memcmp(serialGlyph((unsigned char)c), kGlyphs[c - 0x20], 5)) << c;
        EXPECT_EQ(serialGlyph((unsigned char)(c | 0x80)), serialGlyph((unsigned char)c)) << c; // low 7 bits
    }
    // 0x80 and 0x9F belong here because their low 7 bits are 0x00 and 0x1F. These codes lie below
    // the first table row and must be caught before the table is indexed.
    for (unsigned char c : {0x00, 0x05, 0x1F, 0x80, 0x9F})
        EXPECT_EQ(0, memcmp(serialGlyph(c), zeros(5).data(), 5)) << (int)c;
}

// The text is the bare file name, the machine name in brackets and the design number, with 150
// zero bytes on either side. With the trailer flag set, two blank glyphs and END follow the
// number. Backslash and slash both end the folder part. Code 0x7F has a glyph of its own, unlike
// the control bytes below 0x20.
TEST(SerialBanner, LeaderAndTrailerOfATajimaDesign)
{
    Bytes name = glyphsOf("ROSE") + zeros(5) + glyphsOf("[Tajima]") + zeros(5) + glyphsOf("3");
    EXPECT_EQ(banner("ROSE.dst", 0, 3, 0), zeros(150) + name + zeros(150));
    EXPECT_EQ(banner("C:\\Designs\\ROSE.dst", 0, 3, 1),
              zeros(150) + name + zeros(10) + glyphsOf("END") + zeros(150));
    // The name stops at its first dot; a folder with dots does not count.
    EXPECT_EQ(banner("Z:/a.b/rose.v2.dst", 10, 12, 0), zeros(150) + glyphsOf("rose [Plinz] 12") + zeros(150));
    // Control bytes in the name send spaces.
    EXPECT_EQ(banner("A\x01\x7f"
                     "B.dst",
                     99, 0, 0),
              zeros(150) + glyphsOf("A") + zeros(5) +
                  glyphsOf("\x7f"
                           "B [Unknown] 0") +
                  zeros(150));
}

// A key without a name gives the text Unknown and not null, so the banner can print it without a
// check, as it does for key 99 above.
TEST(SerialBanner, MachineTypeNames)
{
    const struct {
        int key;
        const char* name;
    } cases[] = {{0, "Tajima"}, {1, "Barudan FMC"},        {2, "Barudan FDR"},
                 {3, "ZSK"},    {6, "Melco CND (HI-RAL)"}, {8, "Melco EXP (NORMAL/CPM)"},
                 {10, "Plinz"}, {11, "Unknown"},           {-1, "Unknown"}};
    for (const auto& c : cases)
        EXPECT_STREQ(serialMachineTypeName(c.key), c.name) << c.key;
}

// Tells whether the first byte after the leader implies zeros that were taken for leader. For key
// 0 the two low bits are needed but not enough: 0x03 and 0xC3 pass while 0x43 does not. For key 3
// bit 7 decides, so 0x80 passes and 0x7F does not. Keys 8 and 1 add no zeros here.
TEST(SerialReceive, ZeroPrefixByKey)
{
    const struct {
        int key;
        unsigned char byte;
        int expected;
    } cases[] = {{0, 0x83, 1}, {0, 0x03, 1}, {0, 0xC3, 1}, {0, 0xF3, 1}, {0, 0x43, 0}, {0, 0x80, 0},
                 {0, 0x01, 0}, {3, 0x80, 1}, {3, 0x7F, 0}, {8, 0x83, 0}, {1, 0xFF, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(serialNeedsZeroPrefix(c.key, c.byte), c.expected) << c.key << " " << (int)c.byte;
}

namespace
{

struct FilterRun {
    int result; // of the last chunk taken
    Bytes file; // what was written, cut to the kept length
    long long kept;
};

// Plays the receiving side: feeds the chunks in order, stops as soon as the filter ends or
// refuses, and cuts the file to the kept length. Bytes from an earlier part are represented by
// zeros, so that file positions and the kept count agree from the start.
FilterRun runFilter(int key, const std::vector<Bytes>& chunks, long long start = 0)
{
    SerialReceiveFilter filter;
    serialFilterStart(&filter, key, start);
    FilterRun run{SERIAL_FILTER_MORE, zeros((int)start), start};
    for (const Bytes& chunk : chunks) {
        // Room for a chunk of 80 bytes and for what the filter held back from earlier ones. The
        // longer chunk in the Tajima test fits because its leader is not written.
        uint8_t out[80 + kSerialFilterExtra];
        int length = -1;
        run.result = serialFilterChunk(&filter, chunk.data(), (int)chunk.size(), out, &length);
        run.file.insert(run.file.end(), out, out + length);
        if (run.result != SERIAL_FILTER_MORE)
            break;
    }
    // Silence is the other way for a transfer to finish. Without this call, bytes still waiting
    // for a decision would be missing from the file.
    if (run.result == SERIAL_FILTER_MORE) {
        // The machine fell silent: what was held back is kept.
        uint8_t out[kSerialFilterExtra];
        int length = -1;
        run.result = serialFilterFinish(&filter, out, &length);
        run.file.insert(run.file.end(), out, out + length);
    }
    // Zeros that turn out to belong to the end run may already have been written by an earlier
    // chunk, so the kept count can be smaller than the file. The file is cut to it but not padded.
    run.kept = filter.kept;
    if (run.kept <= (long long)run.file.size())
        run.file.resize((size_t)run.kept);
    return run;
}

} // namespace

TEST(SerialReceive, FilterDropsTheLeaderAndEndsAtTenZeros)
{
    // Its first byte, 0x83, asks for a zero prefix with keys 0 and 3 but not with key 8. That is
    // why the same bytes come back with two zeros in front in some cases and bare in others.
    const Bytes data = {0x83, 0x10, 0x22};
    const struct {
        const char* what;
        int key;
        std::vector<Bytes> chunks;
        int result;
        Bytes file;
    } cases[] = {
        {"Tajima record keeps its zeros", 0, {Bytes{0, 0, 0} + data}, SERIAL_FILTER_MORE, zeros(2) + data},
        {"Melco EXP drops them", 8, {Bytes{0, 0, 0} + data}, SERIAL_FILTER_MORE, data},
        {"ZSK with bit 7", 3, {zeros(80), zeros(1) + data}, SERIAL_FILTER_MORE, zeros(2) + data},
        {"data chunk after an all-zero leader chunk", 8, {zeros(80), data}, SERIAL_FILTER_MORE, data},
        {"first chunk not a leader", 8, {data}, SERIAL_FILTER_REFUSED, {}},
        {"nine zeros are data",
         8,
         {zeros(1) + data + zeros(9) + data},
         SERIAL_FILTER_MORE,
         data + zeros(9) + data},
        {"ten zeros end it, the rest is cut",
         8,
         {zeros(1) + data + zeros(10) + data},
         SERIAL_FILTER_END,
         data},
        {"the end run across chunks",
         8,
         {zeros(1) + data + zeros(4), zeros(6) + data},
         SERIAL_FILTER_END,
         data},
        {"a zero run broken by data",
         8,
         {zeros(1) + data + zeros(6), data + zeros(6)},
         SERIAL_FILTER_MORE,
         data + zeros(6) + data + zeros(6)},
    };
    for (const auto& c : cases) {
        FilterRun run = runFilter(c.key, c.chunks);
        EXPECT_EQ(run.result, c.result) << c.what;
        EXPECT_EQ(run.file, c.file) << c.what;
    }
}

// A Tajima design whose first record begins with one zero byte, two or none keeps exactly the
// zeros it began with, in whatever pieces the bytes come; the same holds for each pass.
TEST(SerialReceive, TajimaFirstRecordKeepsItsOwnZeros)
{
    // Records: a needle move (third byte 0x03), a move with a set bit, then the end.
    const Bytes oneZero = {0x00, 0xAA, 0x03, 0x85, 0x10, 0xA3, 0x00, 0x00, 0xF3};
    const Bytes twoZeros = {0x00, 0x00, 0x83, 0x85, 0x10, 0xA3, 0x00, 0x00, 0xF3};
    const Bytes noZero = {0x21, 0x10, 0x03, 0x85, 0x10, 0xA3, 0x00, 0x00, 0xF3};
    const struct {
        const char* what;
        Bytes design;
    } designs[] = {{"one zero", oneZero}, {"two zeros", twoZeros}, {"no zero", noZero}};
    for (const auto& d : designs) {
        // The design's own first zeros merge with the 150 of the leader, so they can be told apart
        // only by where the third byte of the record falls: 0x83 comes first after the zeros, or
        // 0x03 comes second or third. The last design byte is not zero, so the ten zeros after it
        // are exactly the end run.
        const Bytes sent = zeros(150) + d.design + zeros(10);
        // Whole, in chunks of 80, and a byte at a time.
        for (size_t size : {sent.size(), (size_t)80, (size_t)1}) {
            std::vector<Bytes> chunks;
            // The last piece may be shorter than the rest. With a size of 1 the filter has to
            // carry the leader, the first record and the end run across calls.
            for (size_t at = 0; at < sent.size(); at += size)
                chunks.push_back(
                    Bytes(sent.begin() + (long)at, sent.begin() + (long)std::min(sent.size(), at + size)));
            FilterRun run = runFilter(0, chunks);
            EXPECT_EQ(run.result, SERIAL_FILTER_END) << d.what << " " << size;
            EXPECT_EQ(run.file, d.design) << d.what << " " << size;
        }
        // A machine that falls silent right after its first bytes keeps them.
        FilterRun cut = runFilter(0, {zeros(20) + Bytes(d.design.begin(), d.design.begin() + 4)});
        EXPECT_EQ(cut.file, Bytes(d.design.begin(), d.design.begin() + 4)) << d.what;
    }
}

// The count starts at 512, the header size of the Tajima receive row, and the two data bytes bring
// it to 514. The end run adds nothing.
TEST(SerialReceive, FilterCountsOnFromAnEarlierPart)
{
    FilterRun run = runFilter(0, {zeros(3) + Bytes{0x01, 0x02} + zeros(10)}, 512);
    EXPECT_EQ(run.result, SERIAL_FILTER_END);
    EXPECT_EQ(run.kept, 514);
}

// Control bytes inside the text become spaces and those at either end go away with the blanks.
// Bytes from 0x80 up must survive, which would fail if a signed char were compared with the space.
TEST(MachineDialogText, TrimText)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"  rose \t\r\n", "rose"},
                 {"a\tb\x01"
                  "c",
                  "a b c"},
                 {"", ""},
                 {" \x01 ", ""},
                 {"\xe9t\xe9 ", "\xe9t\xe9"},
                 {"\xc3\xa9l\xc3\xa9", "\xc3\xa9l\xc3\xa9"}};
    for (const auto& c : cases) {
        // The trimming works in place, so it needs a writable copy and not the string literal.
        char text[64];
        strcpy(text, c.in);
        mfmtTrimText(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

class ReceiveName : public MachineTempDir
{
};

// Asked for .dst, the search skips 1 because of its .dst file and 2 because of its .tap file, and
// settles on 3. The name comes back without an extension, and the counter keeps the number for the
// next call.
TEST_F(ReceiveName, SkipsNumbersWhoseFilesExist)
{
    writeBytes(path("tape_file00001.dst"), {1});
    writeBytes(path("tape_file00002.tap"), {1});
    writeBytes(path("tape_file00004.wrk"), {1}); // another machine's file does not block .dst
    int counter = 0;
    char name[300];
    ASSERT_EQ(mfmtNextReceiveName(dir.c_str(), ".dst", &counter, name, sizeof name), 0);
    EXPECT_EQ(std::string(name), dir + "\\tape_file00003");
    EXPECT_EQ(counter, 3);
    // A folder that already ends in a backslash gets no second one. The search goes on after 3,
    // and number 4 is free despite its .wrk file.
    ASSERT_EQ(mfmtNextReceiveName((dir + "\\").c_str(), ".dst", &counter, name, sizeof name), 0);
    EXPECT_EQ(std::string(name), dir + "\\tape_file00004");
    EXPECT_EQ(mfmtNextReceiveName(dir.c_str(), ".dst", &counter, name, 10), -1); // does not fit
    // The number has five digits, so after 99999 there is none left and the call fails.
    counter = 99999;
    EXPECT_EQ(mfmtNextReceiveName(dir.c_str(), ".dst", &counter, name, sizeof name), -1);
}
