/*
 * Checks the library file: a 128-byte header, a directory of 32-byte slots and the entries' data,
 * all worked on through a mapping of the file. Each test creates a library in its scratch folder,
 * adds entries, and compares slots, offsets, lengths or contents with values worked out by hand.
 * Adding or resizing an entry can move the mapping, so entry pointers are fetched again afterwards
 * or passed by address for libResizeEntry to update. Later tests damage the bytes or limit the
 * file size to check what is refused and what survives.
 */
#include "library/libfile.h"

#include "platform/tests/file_limit.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// unique_ptr does not call this for null, so a failed libOpen or libCreate needs no special case.
struct LibCloser {
    void operator()(LibFile* lib) const { libClose(lib); }
};
using LibPtr = std::unique_ptr<LibFile, LibCloser>;

// Open descriptors of this process.
int openFiles()
{
    // The count includes the . and .. names and the descriptor opendir itself uses, so only the
    // difference between two calls means anything. Without /proc it is 0.
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

long fileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Adds a named entry of `size` bytes filled with `fill`; returns its slot number.
int addNamed(LibFile* lib, const char* name, uint32_t size, uint8_t fill)
{
    LibEntry* e = libAddEntry(lib, size);
    // Slots are numbered from 1, which leaves 0 free to mean failure.
    if (!e)
        return 0;
    std::strncpy(e->name, name, sizeof e->name - 1);
    // An entry of size 0 has no data to fill, and libEntryData gives null for it.
    if (size)
        std::memset(libEntryData(lib, e), fill, size);
    return libEntrySlot(lib, e);
}

// 1 when the entry's data is `size` bytes of `fill`.
bool holds(LibFile* lib, int slot, uint32_t size, uint8_t fill)
{
    LibEntry* e = libEntryAt(lib, slot);
    const uint8_t* d = libEntryData(lib, e);
    if (!d || e->dataLength != size)
        return false;
    for (uint32_t i = 0; i < size; ++i)
        if (d[i] != fill)
            return false;
    return true;
}

class LibFileTest : public ScratchFolderTest
{
protected:
    std::string path() const { return dir + "/fonts.qfl"; }
};

TEST_F(LibFileTest, ANewLibraryIsTheHeaderAndFourSlots)
{
    LibPtr lib(libCreate(at("my font.qfl").c_str()));
    ASSERT_TRUE(lib);
    EXPECT_EQ(+lib->header.magic, kLibMagic);
    EXPECT_EQ(+lib->header.format, 0x0200);
    EXPECT_EQ(+lib->header.slotCount, 4);
    // 128 bytes of header and 4 slots of 32 bytes make 256. The first entry's data therefore
    // starts at 256, and its 100 bytes bring the file to 356.
    EXPECT_EQ(+lib->header.fileLength, 256u);
    EXPECT_EQ(+lib->header.directoryOffset, 128u);
    EXPECT_STREQ(lib->header.fileName, "MY FONT");
    EXPECT_EQ(libGetPath(lib.get()), at("my font.qfl"));
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(+libEntryAt(lib.get(), n)->id, 0);
    EXPECT_EQ(fileSize(dir + "/my font.qfl"), 256);

    LibEntry* e = libAddEntry(lib.get(), 100);
    ASSERT_TRUE(e);
    EXPECT_EQ(libEntrySlot(lib.get(), e), 1);
    EXPECT_EQ(+e->id, 1);
    EXPECT_EQ(+e->dataOffset, 256u);
    EXPECT_EQ(+e->dataLength, 100u);
    EXPECT_EQ(+lib->header.fileLength, 356u);
    EXPECT_EQ(fileSize(dir + "/my font.qfl"), 356);
}

TEST_F(LibFileTest, HeaderFieldsReachTheFile)
{
    LibPtr lib(libCreate(path().c_str()));
    ASSERT_TRUE(lib);
    EXPECT_EQ(libSetLabel(lib.get(), "a label longer than sixteen"), 0);
    EXPECT_EQ(libSetFlags(lib.get(), 0x101), 0);
    addNamed(lib.get(), "one", 10, 1);
    // Closed on its own first: reset(libOpen(...)) alone would open the file again before the old
    // library was closed.
    lib.reset();
    lib.reset(libOpen(path().c_str(), 1));
    ASSERT_TRUE(lib);
    EXPECT_EQ(std::string(libGetLabel(lib.get()), 16), "a label longer t");
    EXPECT_EQ(libGetFlags(lib.get()), 1);
    EXPECT_EQ(libSetFlags(lib.get(), 0), 1) << "a read-only file is not changed";
    EXPECT_TRUE(holds(lib.get(), 1, 10, 1));
}

TEST_F(LibFileTest, FifthEntryMovesTheDirectoryToTheEnd)
{
    LibPtr lib(libCreate(path().c_str()));
    const char* names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(addNamed(lib.get(), names[i], 16, static_cast<uint8_t>(i + 1)), i + 1);
    EXPECT_EQ(+lib->header.fileLength, 320u);
    // All four slots are taken and entry data starts right behind the directory, so it cannot grow
    // in place. It moves to the end at 256 + 4 * 16 = 320 with 8 slots, which take 8 * 32 = 256
    // bytes, and the new data follows at 576.
    ASSERT_EQ(addNamed(lib.get(), "e", 16, 5), 5);
    EXPECT_EQ(+lib->header.directoryOffset, 320u);
    EXPECT_EQ(+lib->header.slotCount, 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(libEntryAt(lib.get(), i + 1)->name, names[i]);
        EXPECT_TRUE(holds(lib.get(), i + 1, 16, static_cast<uint8_t>(i + 1)));
    }
    EXPECT_EQ(+libEntryAt(lib.get(), 6)->id, 0);
    EXPECT_EQ(+libEntryAt(lib.get(), 5)->dataOffset, 576u) << "after the moved directory";
    // The old directory area lies before the first used range and is never reused.
    ASSERT_EQ(addNamed(lib.get(), "f", 64, 6), 6);
    EXPECT_GE(+libEntryAt(lib.get(), 6)->dataOffset, 256u);
}

TEST_F(LibFileTest, GapsAfterTheDirectoryGiveWholeSlots)
{
    // The gap is the room between the directory's end at 256 and slot 2's data. More than 32 bytes
    // lets the directory grow where it is, by gap / 32 slots rounded down: 33 and 63 give one, 64
    // two, 100 three. Exactly 32 does not count as room, so the directory moves and gets 8 slots.
    struct Case {
        uint32_t gap;
        int slots;          // slot count after the fifth entry
        uint32_t directory; // directory offset after it
    };
    const Case cases[] = {{32, 8, 0}, {33, 5, 128}, {63, 5, 128}, {64, 6, 128}, {100, 7, 128}};
    for (const Case& c : cases) {
        LibPtr lib(libCreate(path().c_str()));
        // Data of slot 1 fills the gap, then slot 2's data; slot 1 is then emptied.
        addNamed(lib.get(), "gap", c.gap, 1);
        addNamed(lib.get(), "next", 8, 2);
        // Two entries without data use up the remaining slots and leave the layout alone, so the
        // next add has to find a fifth slot.
        addNamed(lib.get(), "c", 0, 0);
        addNamed(lib.get(), "d", 0, 0);
        LibEntry* e = libEntryAt(lib.get(), 1);
        ASSERT_EQ(libResizeEntry(lib.get(), &e, 0, 0), 0);
        ASSERT_EQ(addNamed(lib.get(), "new", 0, 0), 5) << c.gap;
        EXPECT_EQ(+lib->header.slotCount, c.slots) << c.gap;
        if (c.directory)
            EXPECT_EQ(+lib->header.directoryOffset, c.directory) << c.gap;
        else
            EXPECT_NE(+lib->header.directoryOffset, 128u) << c.gap;
        EXPECT_TRUE(holds(lib.get(), 2, 8, 2)) << c.gap;
    }
}

TEST_F(LibFileTest, DeletedSlotsAndTheirDataAreReused)
{
    LibPtr lib(libCreate(path().c_str()));
    addNamed(lib.get(), "one", 40, 1);
    addNamed(lib.get(), "two", 40, 2);
    const uint32_t offset = libEntryAt(lib.get(), 1)->dataOffset;
    EXPECT_EQ(libDeleteEntry(lib.get(), libEntryAt(lib.get(), 1)), 0);
    EXPECT_EQ(+libEntryAt(lib.get(), 1)->id, kLibSlotDeleted);
    EXPECT_EQ(libFindEntry(lib.get(), "one"), nullptr) << "deleted: found by number, not by name";
    EXPECT_EQ(libDeleteEntry(lib.get(), libEntryAt(lib.get(), 3)), 0);
    EXPECT_EQ(+libEntryAt(lib.get(), 3)->id, 0) << "a never-used slot stays 0";
    LibEntry* e = libAddEntry(lib.get(), 30);
    EXPECT_EQ(libEntrySlot(lib.get(), e), 1);
    // The 40 bytes freed at 256 take the 30 asked for, so both the slot and the place are reused
    // while entry 2 at 296 stays whole.
    EXPECT_EQ(+e->dataOffset, offset);
    EXPECT_TRUE(holds(lib.get(), 2, 40, 2));
}

TEST_F(LibFileTest, ResizingInPlaceOrAnew)
{
    LibPtr lib(libCreate(path().c_str()));
    addNamed(lib.get(), "one", 16, 1);
    addNamed(lib.get(), "two", 16, 2);
    // The last entry always moves: nothing follows it.
    LibEntry* two = libEntryAt(lib.get(), 2);
    // Entry 2 lies at 272..288. Its new 32 bytes go to the end of the file at 288, the 16 old
    // bytes are copied along, and the pointer passed by address ends up at the slot's current
    // address.
    ASSERT_EQ(libResizeEntry(lib.get(), &two, 32, 1), 0);
    EXPECT_EQ(two, libEntryAt(lib.get(), 2));
    EXPECT_EQ(+two->dataOffset, 288u);
    const uint8_t* d = libEntryData(lib.get(), two);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(d[i], 2);
    // Entry 1 grows in place into the range entry 2 left.
    LibEntry* one = libEntryAt(lib.get(), 1);
    // Entry 1 needs 256..288, and the range 272..288 that entry 2 left is just enough.
    ASSERT_EQ(libResizeEntry(lib.get(), &one, 32, 1), 0);
    EXPECT_EQ(+one->dataOffset, 256u);
    EXPECT_EQ(+one->dataLength, 32u);
    // Shrinking keeps the place; 0 drops the data.
    ASSERT_EQ(libResizeEntry(lib.get(), &one, 8, 1), 0);
    EXPECT_EQ(+one->dataOffset, 256u);
    ASSERT_EQ(libResizeEntry(lib.get(), &one, 0, 1), 0);
    EXPECT_EQ(+one->dataOffset, 0u);
    EXPECT_EQ(+one->dataLength, 0u);
    EXPECT_EQ(libEntryData(lib.get(), one), nullptr);
}

TEST_F(LibFileTest, LookupByNameAndNumber)
{
    LibPtr lib(libCreate(path().c_str()));
    addNamed(lib.get(), "ABC", 4, 1);
    addNamed(lib.get(), "x", 4, 2);
    addNamed(lib.get(), "abc", 4, 3);
    LibEntry* first = libFindEntry(lib.get(), "abc");
    // Names match without regard to case, and the first match in slot order wins. The next search
    // starts behind the given slot, so from 1 it passes "x" and finds 3.
    EXPECT_EQ(libEntrySlot(lib.get(), first), 1);
    EXPECT_EQ(libEntrySlot(lib.get(), libFindNextEntry(lib.get(), first, "ABC")), 3);
    EXPECT_EQ(libFindNextEntry(lib.get(), libEntryAt(lib.get(), 3), "abc"), nullptr);
    EXPECT_EQ(libEntryAt(lib.get(), 0), nullptr);
    EXPECT_EQ(libEntryAt(lib.get(), 5), nullptr);
    EXPECT_NE(libEntryAt(lib.get(), 4), nullptr);

    // A name filling all 13 bytes has no NUL: it is compared within them.
    LibEntry* e = libEntryAt(lib.get(), 2);
    std::memcpy(e->name, "ABCDEFGHIJKLM", 13);
    e = libEntryAt(lib.get(), 3);
    // These bytes are the letter A, so the last lookup below would succeed if the comparison ran
    // past the 13 name bytes into this field.
    e->reserved1 = 0x41414141;
    std::memcpy(e->name, "NOPQRSTUVWXYZ", 13);
    EXPECT_EQ(libEntrySlot(lib.get(), libFindEntry(lib.get(), "abcdefghijklm")), 2);
    EXPECT_EQ(libFindEntry(lib.get(), "ABCDEFGHIJKLMN"), nullptr);
    EXPECT_EQ(libFindEntry(lib.get(), "NOPQRSTUVWXYZAAAA"), nullptr);
}

// Damaged and short files: opening refuses what would put addresses outside the mapping.
TEST_F(LibFileTest, OpenRefusesFilesThatDoNotHoldTheirHeaderAndDirectory)
{
    {
        LibPtr lib(libCreate(path().c_str()));
        addNamed(lib.get(), "one", 100, 7);
    }
    const std::vector<uint8_t> good = readFile(path());
    ASSERT_EQ(good.size(), 356u);
    // Writes a header field in the machine's byte order. The cases use offset 8 for the file
    // length, 12 for the directory offset, and bytes 6 and 7 for the slot count.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool opens;
    };
    // The offset near 2^32 is there because 0xFFFFFFF0 plus four slots of 32 bytes wraps to 112 in
    // 32 bits, which seems to lie inside the file. A header length of 357 is one byte more than
    // the file has, while 300 only leaves bytes unclaimed and still opens.
    const Case cases[] = {
        {"whole", [](std::vector<uint8_t>&) {}, true},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[3] = 0; }, false},
        {"under 128 bytes", [](std::vector<uint8_t>& b) { b.resize(127); }, false},
        {"exactly the header",
         [&](std::vector<uint8_t>& b) {
             // With no slots, the empty directory at offset 128 ends just where the file does,
             // which is still allowed.
             b.resize(128);
             put32(b, 8, 128);
             b[6] = 0;
         },
         true},
        {"directory offset below 128", [&](std::vector<uint8_t>& b) { put32(b, 12, 64); }, false},
        {"directory past the end",
         [](std::vector<uint8_t>& b) {
             b[6] = 0xFF;
             b[7] = 0xFF;
         },
         false},
        {"directory offset near 2^32", [&](std::vector<uint8_t>& b) { put32(b, 12, 0xFFFFFFF0u); }, false},
        {"header length beyond the file", [&](std::vector<uint8_t>& b) { put32(b, 8, 357); }, false},
        {"file longer than its header says", [&](std::vector<uint8_t>& b) { put32(b, 8, 300); }, true},
        {"truncated inside the entry's data", [](std::vector<uint8_t>& b) { b.resize(300); }, false},
    };
    // Taken while no library is open, so a refused open that keeps its descriptor shows up as a
    // higher count.
    const int before = openFiles();
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        writeFile(path(), bytes);
        for (int readOnly = 0; readOnly < 2; ++readOnly) {
            LibPtr lib(libOpen(path().c_str(), readOnly));
            EXPECT_EQ(lib != nullptr, c.opens) << c.name;
        }
        EXPECT_EQ(openFiles(), before) << c.name;
    }
    EXPECT_EQ(libOpen((dir + "/missing.qfl").c_str(), 1), nullptr);
}

TEST_F(LibFileTest, EntriesPastTheEndGiveNoData)
{
    {
        LibPtr lib(libCreate(path().c_str()));
        addNamed(lib.get(), "one", 100, 7);
        LibEntry* e = libAddEntry(lib.get(), 0);
        std::strcpy(e->name, "far");
        e->dataOffset = 300;
        e->dataLength = 57; // one byte past the end
        e = libAddEntry(lib.get(), 0);
        std::strcpy(e->name, "wrap");
        // 0xFFFFFFF0 + 0x20 wraps to 16 in 32 bits, so a sum kept in that width would seem to end
        // inside the file.
        e->dataOffset = 0xFFFFFFF0u;
        e->dataLength = 0x20;
    }
    LibPtr lib(libOpen(path().c_str(), 0));
    ASSERT_TRUE(lib);
    EXPECT_NE(libEntryData(lib.get(), libFindEntry(lib.get(), "one")), nullptr);
    EXPECT_EQ(libEntryData(lib.get(), libFindEntry(lib.get(), "far")), nullptr);
    EXPECT_EQ(libEntryData(lib.get(), libFindEntry(lib.get(), "wrap")), nullptr);
    LibEntry stray{};
    EXPECT_EQ(libEntryData(lib.get(), &stray), nullptr) << "not a slot of the file";
    // New data never lands on the readable entry.
    ASSERT_EQ(addNamed(lib.get(), "new", 64, 9), 4);
    EXPECT_TRUE(holds(lib.get(), 1, 100, 7));
    EXPECT_TRUE(holds(lib.get(), 4, 64, 9));
}

// A damaged file whose two slots share one data range: first fit never finds a gap inside it,
// and growing one of them never overwrites the other.
TEST_F(LibFileTest, TwoSlotsSharingData)
{
    LibPtr lib(libCreate(path().c_str()));
    addNamed(lib.get(), "one", 100, 1);
    addNamed(lib.get(), "small", 10, 2);
    addNamed(lib.get(), "two", 0, 0);
    LibEntry* two = libEntryAt(lib.get(), 3);
    two->dataOffset = libEntryAt(lib.get(), 1)->dataOffset;
    // "one" covers 256..356 and "two" now ends at 296. Judged by "two" alone, the 60 bytes up to
    // 356 seem free and would take the 50 of "new", over the data of "one".
    two->dataLength = 40; // inside "one"'s range, ending before its end
    LibEntry* small = libEntryAt(lib.get(), 2);
    ASSERT_EQ(libResizeEntry(lib.get(), &small, 0, 0), 0); // leaves a gap after "one"'s data
    ASSERT_EQ(addNamed(lib.get(), "new", 50, 3), 4);
    EXPECT_GE(+libEntryAt(lib.get(), 4)->dataOffset, 356u);
    two = libEntryAt(lib.get(), 3);
    // 80 bytes from 256 would end at 336, still inside "one", so the entry has to move.
    ASSERT_EQ(libResizeEntry(lib.get(), &two, 80, 1), 0);
    EXPECT_NE(+two->dataOffset, 256u) << "no growth in place over the other slot's data";
    EXPECT_TRUE(holds(lib.get(), 1, 100, 1));
    EXPECT_TRUE(holds(lib.get(), 4, 50, 3));
}

// A slot in use whose stored id is not its number is fetched again by its position.
TEST_F(LibFileTest, ResizeFetchesTheSlotByPosition)
{
    LibPtr lib(libCreate(path().c_str()));
    addNamed(lib.get(), "one", 16, 1);
    addNamed(lib.get(), "two", 16, 2);
    addNamed(lib.get(), "three", 16, 3);
    LibEntry* e = libEntryAt(lib.get(), 1);
    // Slot 1 now claims to be 3. The 4000 bytes asked for do not fit before entry 2 at 272, so the
    // data moves and the slot is fetched again; going by the id would return slot 3 instead.
    e->id = 3;
    ASSERT_EQ(libResizeEntry(lib.get(), &e, 4000, 1), 0);
    EXPECT_EQ(e, libEntryAt(lib.get(), 1));
    EXPECT_EQ(+e->dataLength, 4000u);
    EXPECT_TRUE(holds(lib.get(), 3, 16, 3));
    EXPECT_EQ(libEntryData(lib.get(), e)[15], 1);
}

TEST_F(LibFileTest, SizesPast4GiBAreRefused)
{
    LibPtr lib(libCreate(path().c_str()));
    addNamed(lib.get(), "one", 16, 1);
    // The file is 272 bytes long, and 272 + 0xFFFFFF00 wraps to 16 in 32 bits, so an unchecked sum
    // would ask for a tiny file.
    EXPECT_EQ(libAddEntry(lib.get(), 0xFFFFFF00u), nullptr);
    LibEntry* e = libEntryAt(lib.get(), 1);
    EXPECT_EQ(libResizeEntry(lib.get(), &e, 0xFFFFFFFFu, 1), 1);
    EXPECT_EQ(e, libEntryAt(lib.get(), 1));
    EXPECT_EQ(+lib->header.fileLength, 272u);
    EXPECT_TRUE(holds(lib.get(), 1, 16, 1));
}

// A growth the file system refuses maps the file again at its old length: the library stays
// usable and whole.
TEST_F(LibFileTest, FailedGrowthKeepsAUsableLibrary)
{
    LibPtr lib(libCreate(path().c_str()));
    addNamed(lib.get(), "one", 16, 1);
    LibEntry* e = libEntryAt(lib.get(), 1);
    {
        // Either growth needs more than 8000 bytes, well past this limit. The limit ends with the
        // scope, so the later add of the same size succeeds, and its slot number 2 shows that the
        // failed add left no slot taken.
        FileSizeLimit limit(4096);
        EXPECT_EQ(libAddEntry(lib.get(), 8000), nullptr);
        EXPECT_EQ(libResizeEntry(lib.get(), &e, 8000, 1), 1);
        EXPECT_EQ(e, libEntryAt(lib.get(), 1)) << "fetched again after the view moved";
    }
    EXPECT_FALSE(lib->dead);
    EXPECT_EQ(+lib->header.fileLength, 272u);
    EXPECT_TRUE(holds(lib.get(), 1, 16, 1));
    EXPECT_EQ(libEntrySlot(lib.get(), libFindEntry(lib.get(), "one")), 1);
    ASSERT_EQ(addNamed(lib.get(), "two", 8000, 2), 2);
    EXPECT_TRUE(holds(lib.get(), 2, 8000, 2));
}

// When the file cannot be mapped again either, the record is dead: every call answers null
// or 1, and closing only frees it.
TEST_F(LibFileTest, FailedGrowthWithoutRemapLeavesADeadRecord)
{
    LibPtr lib(libCreate(path().c_str()));
    addNamed(lib.get(), "one", 16, 1);
    LibEntry* e = libEntryAt(lib.get(), 1);
    {
        FileSizeLimit limit(4096);
        // Mapping again goes through the path, so with the name removed that step fails as well as
        // the growth.
        ASSERT_EQ(std::remove(path().c_str()), 0); // the open file lives on; its name is gone
        EXPECT_EQ(libResizeEntry(lib.get(), &e, 8000, 1), 1);
    }
    EXPECT_TRUE(lib->dead);
    // The caller's pointer is set to null, since the view it pointed into is gone.
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(libEntryAt(lib.get(), 1), nullptr);
    EXPECT_EQ(libFindEntry(lib.get(), "one"), nullptr);
    EXPECT_EQ(libAddEntry(lib.get(), 0), nullptr);
    EXPECT_EQ(libSetLabel(lib.get(), "x"), 1);
    EXPECT_EQ(libSetFlags(lib.get(), 1), 1);
    // Flushing a dead record answers 0, unlike the setters' 1.
    EXPECT_EQ(libFlush(lib.get()), 0);
}

} // namespace
