/*
 * Tests reading library containers from memory, from a file, and from inside another file or
 * container. makeImage builds a container byte by byte, and tests then damage chosen fields
 * through slotOf or by index. A reader from libReaderFromImage points into the caller's bytes, one
 * from libReaderOpen hands out a positioned stream, and one from libReaderLoad holds the data in
 * memory. Data offsets count from the container's start, which is what lets the same image work at
 * any file position.
 */
#include "library/libreader.h"

#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Slot {
    std::string name; // up to 13 bytes stored; longer is cut
    std::vector<uint8_t> data;
    uint16_t id = 1;
};

// A container image: header, the directory at `directoryOffset`, then each slot's data in order
// after the directory. `dataArea` is stored as the header's data area offset.
std::vector<uint8_t> makeImage(const std::vector<Slot>& slots, uint32_t directoryOffset = 128,
                               uint32_t dataArea = 0)
{
    // A directory slot takes 32 bytes, so three slots after the 128-byte header end at 224.
    const uint32_t dirEnd = directoryOffset + 32 * static_cast<uint32_t>(slots.size());
    std::vector<uint8_t> image(dirEnd);
    LibHeader h{};
    h.magic = kLibMagic;
    h.slotCount = static_cast<uint16_t>(slots.size());
    h.directoryOffset = directoryOffset;
    h.dataOffset = dataArea ? dataArea : dirEnd;
    for (size_t i = 0; i < slots.size(); ++i) {
        LibEntry e{};
        e.id = slots[i].id;
        // A name of 13 bytes or more fills the field and leaves no terminating zero.
        std::memcpy(e.name, slots[i].name.data(), std::min<size_t>(slots[i].name.size(), 13));
        e.dataLength = static_cast<uint32_t>(slots[i].data.size());
        // The offset is the image's current end, taken before the data is appended; a slot without
        // data keeps offset 0.
        e.dataOffset = e.dataLength ? static_cast<uint32_t>(image.size()) : 0;
        image.insert(image.end(), slots[i].data.begin(), slots[i].data.end());
        // The entry is written after the insert, and through a fresh data() call, because growing
        // the vector may move its bytes.
        std::memcpy(image.data() + directoryOffset + 32 * i, &e, sizeof e);
    }
    // The total length is known only once the last slot's data is in, so the header goes in last.
    h.fileLength = static_cast<uint32_t>(image.size());
    std::memcpy(image.data(), &h, sizeof h);
    return image;
}

LibEntry* slotOf(std::vector<uint8_t>& image, size_t i)
{
    LibHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    // The pointer leads into the vector's own bytes and stays valid only until the vector grows or
    // is replaced.
    return reinterpret_cast<LibEntry*>(image.data() + h.directoryOffset + 32 * i);
}

std::vector<std::string> search(LibReader* r, const char* mask)
{
    std::vector<std::string> found;
    // Room for 12 characters and the terminating zero, the longest name that a search returns.
    char name[13];
    for (int rc = libReaderFindFirst(r, mask, name); rc == 0; rc = libReaderFindNext(r, name))
        found.push_back(name);
    return found;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The fatal assertion below returns from the function it stands in, which therefore has to
    // return void.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string host(const std::string& dir, const char* name)
{
    return dir + "/" + name;
}

} // namespace

TEST(LibReader, PackedImagePointerIsImageStartPlusOffset)
{
    // Three slots packed after the header: data area at 224; the third entry lands at 300.
    std::vector<Slot> slots{{"ONE", std::vector<uint8_t>(40, 1)},
                            {"TWO", std::vector<uint8_t>(36, 2)},
                            {"THREE", std::vector<uint8_t>(7, 3)}};
    std::vector<uint8_t> image = makeImage(slots);
    // 224 + 40 + 36 = 300, the directory's end plus the data of the first two slots.
    ASSERT_EQ(uint32_t{slotOf(image, 2)->dataOffset}, 300u);
    LibReader* r = libReaderFromImage(image.data(), image.size());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(uint32_t{r->header.dataOffset}, 224u);
    // The result must be the image start plus the entry's offset; adding the header's data area
    // offset as well would give 524. Upper and lower case do not matter.
    EXPECT_EQ(libReaderFind(r, "three"), image.data() + 300);
    EXPECT_EQ(libReaderFoundSize(r), 7u);
    EXPECT_EQ(int{r->header.reserved1}, 2);
    EXPECT_EQ(libReaderFind(r, "four"), nullptr);
    EXPECT_EQ(libReaderSeek(r, "one"), nullptr); // no stream over an image
    EXPECT_EQ(libReaderClose(r), 0);
    EXPECT_EQ(libReaderClose(nullptr), 1);
    EXPECT_EQ(libReaderFoundSize(nullptr), 0u);
}

TEST(LibReader, WildcardSearches)
{
    std::vector<Slot> slots;
    for (const char* n :
         {"MAIN.SCR", "lib.scr", "NOEXT", "PIC.BMP", "ABC", "AB", "ABCD", "ABC.X", "LONGNAME.SCR"})
        slots.push_back({n, {}});
    // The literal is split because a hex escape takes as many hex digits as follow, and D and E
    // would be read as part of it. A name starting with this byte, the mark of a deleted entry in
    // FAT directories, appears in none of the results below.
    slots.push_back({"\xE5"
                     "DEL.SCR",
                     {}});
    slots.push_back({"LAST.SCR", {}});
    std::vector<uint8_t> image = makeImage(slots);
    LibReader* r = libReaderFromImage(image.data(), image.size());
    ASSERT_NE(r, nullptr);
    struct Case {
        const char* mask;
        std::vector<std::string> names;
    };
    // The masks follow DOS habits: *.* also finds names without a dot, ABC.? finds plain ABC, and
    // a question mark at the end may stand for no character, so AB? finds AB but not ABCD.
    const Case cases[] = {
        {"*.SCR", {"MAIN.SCR", "lib.scr", "LONGNAME.SCR", "LAST.SCR"}},
        {"AB?", {"ABC", "AB"}},
        {"ab*", {"ABC", "AB", "ABCD"}},
        {"*.*",
         {"MAIN.SCR", "lib.scr", "NOEXT", "PIC.BMP", "ABC", "AB", "ABCD", "ABC.X", "LONGNAME.SCR",
          "LAST.SCR"}},
        {"ABC.?", {"ABC", "ABC.X"}},
        {"P*.B*", {"PIC.BMP"}},
        {"NONE", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(r, c.mask), c.names) << c.mask;
    char name[13];
    EXPECT_EQ(libReaderFindFirst(r, "NONE", name), -3);
    // After a search that found nothing there is none to continue, which gives -1 rather than the
    // -3 for no match.
    EXPECT_EQ(libReaderFindNext(r, name), -1);
    EXPECT_EQ(libReaderFindFirst(nullptr, "*", name), -1);
    EXPECT_EQ(libReaderFindNext(nullptr, name), -1);
    libReaderClose(r);
}

TEST(LibReader, NameStartingWithZeroEndsTheSearch)
{
    std::vector<uint8_t> image = makeImage({{"A.SCR", {}}, {"", {}}, {"B.SCR", {7}}});
    LibReader* r = libReaderFromImage(image.data(), image.size());
    ASSERT_NE(r, nullptr);
    char name[13];
    // B.SCR exists but lies behind the slot with the empty name, so the search never gets to it.
    EXPECT_EQ(libReaderFindFirst(r, "B.SCR", name), -3);
    EXPECT_EQ(search(r, "*.SCR"), std::vector<std::string>{"A.SCR"});
    // Lookup by name looks at every slot.
    EXPECT_NE(libReaderFind(r, "b.scr"), nullptr);
    // A slot without data hands out nothing.
    EXPECT_EQ(libReaderFind(r, "a.scr"), nullptr);
    libReaderClose(r);
}

TEST(LibReader, NamesAreBoundedToThirteenBytes)
{
    std::vector<uint8_t> image = makeImage({{"ABCDEFGHIJKLMNOP", {9, 9}}});
    LibReader* r = libReaderFromImage(image.data(), image.size());
    ASSERT_NE(r, nullptr);
    // The stored name is cut to 13 bytes, ABCDEFGHIJKLM. A lookup matches all 13 but not a 14th,
    // while the search below returns just 12 because its buffer also needs the terminating zero.
    EXPECT_NE(libReaderFind(r, "abcdefghijklm"), nullptr);
    EXPECT_EQ(libReaderFind(r, "ABCDEFGHIJKLMN"), nullptr);
    char name[13];
    ASSERT_EQ(libReaderFindFirst(r, "*", name), 0);
    EXPECT_STREQ(name, "ABCDEFGHIJKL");
    libReaderClose(r);
}

TEST(LibReader, OutsideDataIsRefused)
{
    std::vector<uint8_t> image = makeImage({{"A", {1, 2, 3}}, {"B", {4}}});
    // A's data starts at 192, and 192 + 0xFFFFFFFF wraps to 191 in 32 bits, which would seem to
    // lie inside the 196-byte image. The bounds check has to hold without such a wrap.
    slotOf(image, 0)->dataLength = 0xFFFFFFFFu;
    slotOf(image, 1)->dataOffset = 0xFFFFFFF0u;
    LibReader* r = libReaderFromImage(image.data(), image.size());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(libReaderFind(r, "A"), nullptr);
    EXPECT_EQ(libReaderFind(r, "B"), nullptr);
    libReaderClose(r);

    // Images that do not hold a container.
    std::vector<uint8_t> good = makeImage({{"A", {1}}});
    EXPECT_EQ(libReaderFromImage(nullptr, 0), nullptr);
    EXPECT_EQ(libReaderFromImage(good.data(), 127), nullptr);
    // One slot needs 128 + 32 bytes, and this is one byte less.
    EXPECT_EQ(libReaderFromImage(good.data(), 128 + 31), nullptr); // directory cut
    std::vector<uint8_t> bad = good;
    bad[0] = 'X';
    EXPECT_EQ(libReaderFromImage(bad.data(), bad.size()), nullptr);
    bad = good;
    bad[6] = bad[7] = 0; // no slots
    EXPECT_EQ(libReaderFromImage(bad.data(), bad.size()), nullptr);
    bad = good;
    // Bytes 12 and 13 are the low half of the directory offset; 0x40 puts it at 64, before the
    // header's end at 128.
    bad[12] = 0x40; // directory inside the header
    bad[13] = 0;
    EXPECT_EQ(libReaderFromImage(bad.data(), bad.size()), nullptr);
}

class LibReaderFile : public ScratchFolderTest
{
};

TEST_F(LibReaderFile, OpenSeeksAndLoadFindsAtAnyBase)
{
    std::vector<uint8_t> image = makeImage({{"FIRST.SCR", {'a', 'b', 'c'}}, {"SECOND", {'x', 'y'}}});
    for (uint64_t base : {uint64_t{0}, uint64_t{1000}}) {
        // With base 1000 the container sits behind filler bytes, so every offset read from it has
        // to be moved by the base.
        std::vector<uint8_t> file(base, 0x55);
        file.insert(file.end(), image.begin(), image.end());
        const std::string path = host(dir, "lib.bin");
        writeFile(path, file);

        LibReader* r = libReaderOpen(path.c_str(), base);
        ASSERT_NE(r, nullptr) << base;
        FILE* f = libReaderSeek(r, "second");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::fgetc(f), 'x');
        EXPECT_EQ(libReaderFoundSize(r), 2u);
        EXPECT_EQ(libReaderFind(r, "second"), nullptr); // no data in memory
        libReaderClose(r);

        r = libReaderLoad(path.c_str(), base);
        ASSERT_NE(r, nullptr) << base;
        EXPECT_EQ(r->stream, nullptr);
        const uint8_t* p = libReaderFind(r, "First.scr");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::memcmp(p, "abc", 3), 0);
        libReaderClose(r);
    }
    // The base lies far past the end of the file.
    EXPECT_EQ(libReaderOpen(host(dir, "lib.bin").c_str(), 1u << 20), nullptr);

    // An entry whose data passes the file's end is not handed out; a directory cut by the end
    // opens nothing.
    slotOf(image, 1)->dataLength = 1000;
    writeFile(host(dir, "bad.bin"), image);
    LibReader* bad = libReaderOpen(host(dir, "bad.bin").c_str(), 0);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(libReaderSeek(bad, "second"), nullptr);
    EXPECT_NE(libReaderSeek(bad, "first.scr"), nullptr);
    libReaderClose(bad);
    // Two slots need 192 bytes, and 168 are written, so the directory breaks off inside the second
    // slot.
    writeFile(host(dir, "cut.bin"), std::vector<uint8_t>(image.begin(), image.begin() + 128 + 40));
    EXPECT_EQ(libReaderOpen(host(dir, "cut.bin").c_str(), 0), nullptr);
    EXPECT_EQ(libReaderOpen(host(dir, "missing").c_str(), 0), nullptr);
}

TEST_F(LibReaderFile, LoadNeedsTwoDataBytes)
{
    std::vector<uint8_t> image = makeImage({{"A", {}}});
    const std::string path = host(dir, "empty.bin");
    writeFile(path, image);
    EXPECT_EQ(libReaderLoad(path.c_str(), 0), nullptr);
    // The bytes are appended without touching the header, whose fileLength stays 160. The load
    // therefore has to go by the file's real size, which has to leave at least two bytes behind
    // the directory.
    image.push_back(1);
    writeFile(path, image);
    EXPECT_EQ(libReaderLoad(path.c_str(), 0), nullptr);
    image.push_back(2);
    writeFile(path, image);
    LibReader* r = libReaderLoad(path.c_str(), 0);
    EXPECT_NE(r, nullptr);
    libReaderClose(r);
}

TEST_F(LibReaderFile, ContainerFreshFromTheWriterAndNestedInAnEntry)
{
    // The writer leaves the data area offset at 128 and puts data after the four slots.
    const std::string inner = at("inner.qol");
    LibFile* lib = libCreate(inner.c_str());
    ASSERT_NE(lib, nullptr);
    LibEntry* e = libAddEntry(lib, 5);
    ASSERT_NE(e, nullptr);
    std::strcpy(e->name, "HELLO.BMP");
    // The entry's name and data are filled in before libClose, after which lib and e are no longer
    // used.
    std::memcpy(libEntryData(lib, e), "hello", 5);
    libClose(lib);

    LibReader* r = libReaderLoad(inner.c_str(), 0);
    ASSERT_NE(r, nullptr);
    // The four slots end at 128 + 4 x 32 = 256, so this field does not tell where the data starts.
    // The lookup has to rely on the entry's own offset.
    EXPECT_EQ(uint32_t{r->header.dataOffset}, 128u);
    const uint8_t* p = libReaderFind(r, "hello.bmp");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "hello", 5), 0);
    libReaderClose(r);

    // The whole inner library as an entry of an outer one.
    FILE* f = std::fopen(host(dir, "inner.qol").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> innerBytes;
    for (int c; (c = std::fgetc(f)) != EOF;)
        innerBytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    const std::string outer = host(dir, "outer.lib");
    writeFile(outer, makeImage({{"README", {'r', 'd'}}, {"NESTED.LIB", innerBytes}}));

    r = libReaderLoad(outer.c_str(), 0);
    ASSERT_NE(r, nullptr);
    const uint8_t* nested = libReaderFind(r, "nested.lib");
    ASSERT_NE(nested, nullptr);
    // The nested reader works directly on memory held by the outer one, so r has to stay open
    // until n is closed. The size is that of the latest lookup in r, so no other lookup may come
    // in between.
    LibReader* n = libReaderFromImage(nested, libReaderFoundSize(r));
    ASSERT_NE(n, nullptr);
    p = libReaderFind(n, "HELLO.BMP");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "hello", 5), 0);
    char name[13];
    EXPECT_EQ(libReaderFindFirst(n, "*.bmp", name), 0);
    EXPECT_STREQ(name, "HELLO.BMP");
    libReaderClose(n);
    libReaderClose(r);
}
