/*
 * Checks machine code sets from the single item up to whole archive files. The first tests turn
 * items into text and parse them back, and the next ones check the built-in sets, lookups and
 * in-memory archives through that same text form. The file tests share a temporary directory: they
 * write an archive, read it back, then damage, cut or hand-build its bytes and check both the
 * result code and what the archive holds afterwards. Offsets in these tests follow one layout: a
 * 64-byte header, a 16-byte list header, then records of 8 bytes plus their chunk.
 */
#include "engine/records/itemlist.h"
#include "machine/mcodeset.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"
#include "machine_test_util.h"

#include "platform/tests/file_limit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Gives an item list as one string so tests can compare it at a glance. The buffer from
// mcsItemListText belongs to the caller and is released with free once copied. A failing call
// gives an empty string, which is also how a list without items shows up here.
std::string itemsText(const MachineCodeItem* items)
{
    char* text = nullptr;
    int length = 0;
    if (mcsItemListText(items, &text, &length) != 0)
        return "";
    std::string s(text, (size_t)length);
    free(text);
    return s;
}

// The expansion text of a function in a set (the stored items, not a lookup).
std::string expansion(MachineCodeSet* set, int code)
{
    for (int i = 0; MachineCode* c = mcsCodeAt(set, i); i++) {
        if (c->key.code == code)
            return itemsText(c->items);
    }
    return "<none>";
}

} // namespace

// Literal displacements lose their fraction toward zero, so 10.7 prints as 10 and -5.9 as -5, and
// values beyond the int range stop at its limits, as 1e30 does at 2147483647. Codes without a
// name, 0 and 35 here, print as ANONYM plus the number, and the unknown kind 9 prints its numbers
// as a literal does. An end marker gives no text whatever its code is.
TEST(MachineCodeSet, ItemTexts)
{
    struct Case {
        MachineCodeItem item;
        const char* text;
    } cases[] = {
        {{0, 0, 1, MCK_TARGET}, "HIT(X,Y)"},
        {{0, 0, 21, MCK_TARGET_MOVED}, "NEEDLE_16(X0,Y0)"},
        {{10.7f, -5.9f, 2, MCK_LITERAL}, "JUMP(10,-5)"},
        {{0, 0, 0, MCK_TARGET}, "ANONYM0(X,Y)"},
        {{1, 2, 35, 9}, "ANONYM35(1,2)"},
        {{1e30f, -1e30f, 2, MCK_LITERAL}, "JUMP(2147483647,-2147483648)"},
        {{0, 0, 1, MCK_END}, ""},
    };
    for (const Case& c : cases) {
        char out[80];
        EXPECT_EQ(mcsItemText(&c.item, out), (int)strlen(c.text));
        EXPECT_STREQ(out, c.text);
        // With a null buffer the function still returns the length, so a caller can measure first
        // and then allocate.
        EXPECT_EQ(mcsItemText(&c.item, nullptr), (int)strlen(c.text));
    }
    // Lists carry no count: the MCK_END entry closes them, and each item before it is followed by
    // a semicolon in the text.
    MachineCodeItem list[3] = {{0, 0, 1, MCK_TARGET_MOVED}, {0, 0, 3, MCK_LITERAL}, {0, 0, 0, MCK_END}};
    EXPECT_EQ(itemsText(list), "HIT(X0,Y0);TRIM(0,0);");
    // The pointer starts out non-null so the test can tell that the failing call really resets it.
    // list + 2 begins at the end marker and is therefore an empty list, which gives -1 rather than
    // an empty string.
    char* text = (char*)1;
    EXPECT_EQ(mcsItemListText(list + 2, &text, nullptr), -1);
    EXPECT_EQ(text, nullptr);
}

// Each failure has its own result: 2 for an unknown or empty name, 3 for a missing opening
// bracket, 4 for a missing second value, 5 for a missing closing bracket and 6 for a value that
// cannot be read. Case and surrounding blanks do not matter. Names have to match in full:
// needle_10 is code 15, while its prefix NEEDLE_1 is code 6.
TEST(MachineCodeSet, ParseItem)
{
    struct Case {
        const char* text;
        int result;
        int code;
        int kind;
        float dx, dy;
    } cases[] = {
        {" jump ( 10 , -5 ) ", 0, 2, MCK_LITERAL, 10, -5},
        {"NEEDLE_16(X0,Y0)", 0, 21, MCK_TARGET_MOVED, 0, 0},
        {"needle_10(x,y)", 0, 15, MCK_TARGET, 0, 0},
        {"NEEDLE_1(X,Y)", 0, 6, MCK_TARGET, 0, 0},
        {"JUMP[1,2]", 3, 0, 0, 0, 0},
        {"JUMP(1)", 4, 0, 0, 0, 0},
        {"JUMP(1,2", 5, 0, 0, 0, 0},
        {"JUMP(A,2)", 6, 0, 0, 0, 0},
        {"FOO(1,2)", 2, 0, 0, 0, 0},
        {"", 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The fields start at 99 so that an expected 0 passes only if the parser wrote it.
        MachineCodeItem item = {99, 99, 99, 99};
        EXPECT_EQ(mcsParseItem(&item, c.text), c.result) << c.text;
        if (c.result == 0) {
            // The unary plus passes a promoted copy of the field to the macro, which would
            // otherwise bind a reference to the field itself.
            EXPECT_EQ(+item.code, c.code) << c.text;
            EXPECT_EQ(+item.kind, c.kind) << c.text;
            EXPECT_EQ(+item.dx, c.dx) << c.text;
            EXPECT_EQ(+item.dy, c.dy) << c.text;
        }
    }
}

// A list is replaced as a whole or not at all. The third failing text starts with a valid
// JUMP(1,1), yet the items parsed earlier are still there afterwards, so a caller may keep using
// the code after an error.
TEST(MachineCodeSet, ParseItemListKeepsItemsOnFailure)
{
    MachineCodeItem key = {0, 0, MF_TRIM, MCK_TARGET};
    MachineCode* code = mcsNewCode(&key);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(mcsParseItemList(code, "hit(x0,y0); trim(0,0)"), 0);
    EXPECT_EQ(itemsText(code->items), "HIT(X0,Y0);TRIM(0,0);");
    // The doubled semicolon leaves an empty item between its neighbours, which fails with 2 just
    // as an empty text does. One trailing semicolon is optional, as the texts accepted in these
    // tests have none.
    EXPECT_EQ(mcsParseItemList(code, "JUMP(1,1);;STOP(0,0);"), 2);
    EXPECT_EQ(mcsParseItemList(code, ""), 2);
    EXPECT_EQ(mcsParseItemList(code, "JUMP(1,1);BAD(0,0)"), 2);
    EXPECT_EQ(itemsText(code->items), "HIT(X0,Y0);TRIM(0,0);");
    // This code was never added to a set, so the test has to free it itself.
    mcsFreeCode(code);
}

TEST(MachineCodeSet, BuiltInExpansions)
{
    struct Case {
        const char* machine;
        int code;
        const char* text;
    } cases[] = {
        {"Tajima", MF_HIT, "HIT(X,Y);"},
        {"Tajima", MF_TRIM, "HIT(X0,Y0);JUMP(10,0);JUMP(-5,10);JUMP(-5,10);"},
        {"Tajima", 14, "JUMP(X0,Y0);STOP(0,0);"},
        {"Tajima", MF_BORDER_OFF, "JUMP(X0,Y0);JUMP(0,-60);JUMP(0,-60);STOP(0,0);"},
        {"Tajima", MF_TAPE_END, "JUMP(X0,Y0);TAPE_END(0,0);"},
        {"Tajima", MF_NEEDLE_UP, "JUMP(X,Y);"},
        {"Tajima", MF_TAKEUP_ON, "JUMP(X0,Y0);"},
        {"Tajima", MF_TAKEUP_OFF, "JUMP(X0,Y0);STOP(0,0);"},
        {"Plinz", MF_TRIM, "HIT(X0,Y0);JUMP(10,0);JUMP(-5,10);JUMP(-5,10);"},
        {"Barudan", MF_TRIM, "HIT(X0,Y0);TRIM(0,0);"},
        {"Barudan", MF_STOP, "STOP(X,Y);"},
        {"Barudan", MF_NEEDLE_CHG, "NEEDLE_1(X,Y);"},
        {"Barudan", 8, "NEEDLE_3(X,Y);"},
        {"Barudan", MF_FRAME_OUT, "STOP(X,Y);"},
        {"Barudan", MF_BORDER_ON, "JUMP(X0,Y0);JUMP(0,60);JUMP(0,60);BORDER_ON(0,0);"},
        {"Barudan", MF_TAPE_END, "TAPE_END(X,Y);"},
        {"ZSK", MF_TRIM, "TRIM(X0,Y0);"},
        {"ZSK", 13, "NEEDLE_1(X,Y);"}, // needle 8
        {"ZSK", 21, "NEEDLE_2(X,Y);"}, // needle 16
        {"ZSK", MF_BORDER_ON, "JUMP(X0,Y0);JUMP(0,-60);JUMP(0,-60);JUMP(0,-60);BORDER_ON(0,0);"},
        {"ZSK", MF_SLOW, "SLOW(X,Y);"},
        {"Melco", MF_TRIM, "HIT(X0,Y0);JUMP(0,0);JUMP(0,0);JUMP(0,0);"},
        {"Melco", MF_STOP, "JUMP(X,Y);"},
        {"Melco", MF_NEEDLE_CHG, "NEEDLE_CHG(X,Y);"},
        {"Melco", 14, "NEEDLE_CHG(X,Y);"},
        {"Melco", MF_SEQ_ON, "SEQ_ON(X,Y);"},
        {"Melco", MF_TAPE_END, "JUMP(X,Y);"},
        {"HUS", MF_TRIM, "TRIM(X,Y);"},
        {"HUS", MF_STOP, "JUMP(X0,Y0);"},
        {"HUS", 6, "NEEDLE_CHG(X,Y);"},
        {"HUS", MF_BORDER_OFF, "JUMP(X0,Y0);"},
        {"HUS", MF_TAPE_END, "TAPE_END(X,Y);"},
        {"SEW", 9, "NEEDLE_CHG(X,Y);JUMP(0,0);"},
        {"SEW", MF_TRIM, "JUMP(X0,Y0);"},
        {"PES", MF_TAKEUP_OFF, "JUMP(X0,Y0);"},
        {"PCM", MF_NEEDLE_CHG, "NEEDLE_CHG(X,Y);"},
        {"KSM", MF_TAPE_END, "NEEDLE_CHG(X,Y);TAPE_END(0,0);"},
        {"Tajima", MF_SEQ_OFF, "<none>"},
        {"PCS", MF_EOF_CODE, "<none>"},
    };
    for (const Case& c : cases) {
        MachineCodeSet* set = mcsNewBuiltIn(c.machine);
        ASSERT_NE(set, nullptr) << c.machine;
        EXPECT_EQ(expansion(set, c.code), c.text) << c.machine << " " << c.code;
        mcsFree(set);
    }
    MachineCodeSet* pcm = mcsNewBuiltIn("PCM");
    EXPECT_EQ(mcsGetMachineId(pcm), 12);
    int keys = 0;
    for (int i = 0; mcsCodeAt(pcm, i); i++)
        keys++;
    EXPECT_EQ(keys, 32);
    mcsFree(pcm);
    // Built-in names are matched with their case, so "tajima" finds nothing although "Tajima"
    // exists.
    EXPECT_EQ(mcsNewBuiltIn("tajima"), nullptr);
}

// A lookup returns items with the target filled in while the set stays as it was. That lets one
// set serve any number of lookups, since no target is left behind in the stored items.
TEST(MachineCodeSet, LookupFillsACopyWithTheTarget)
{
    MachineCodeSet* melco = mcsNewBuiltIn("Melco");
    ASSERT_NE(melco, nullptr);
    const MachineCodeItem* items = mcsLookup(melco, 250.0f, 300.0f, 14); // NEEDLE_9
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(+items[0].code, MF_NEEDLE_CHG);
    EXPECT_EQ(+items[0].kind, MCK_TARGET);
    EXPECT_EQ(+items[0].dx, 250.0f);
    EXPECT_EQ(+items[0].dy, 300.0f);
    EXPECT_EQ(+items[1].kind, MCK_END);
    // The stored items keep their zero displacement.
    for (int i = 0; MachineCode* c = mcsCodeAt(melco, i); i++) {
        if (c->key.code == 14) {
            EXPECT_EQ(+c->items[0].dx, 0.0f);
        }
    }
    // A function without a key and a null set both give null, so callers must test the result
    // before reading items.
    EXPECT_EQ(mcsLookup(melco, 0, 0, MF_SEQ_OFF), nullptr);
    EXPECT_EQ(mcsLookup(nullptr, 0, 0, MF_HIT), nullptr);

    // Literal items keep their own displacement.
    MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
    // The first item of the Tajima trim is HIT(X0,Y0), so a moved target takes the given 7 as
    // well. The second is the literal JUMP(10,0) and keeps 10 and 0.
    items = mcsLookup(tajima, 7.0f, 8.0f, MF_TRIM);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(+items[0].dx, 7.0f);
    EXPECT_EQ(+items[1].dx, 10.0f);
    EXPECT_EQ(+items[1].dy, 0.0f);
    mcsFree(tajima);
    mcsFree(melco);
}

// Covers finding, copying, removing and walking the sets of an archive held in memory. Names are
// compared with their case, and removing a name that is not there returns 1 without touching the
// list.
TEST(MachineCodeSet, ArchiveOperations)
{
    MCFArchive* archive = mcfNew("A");
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(mcfLoadDefaults(archive), 0);
    EXPECT_EQ(dlistCount(archive->sets), 12);
    EXPECT_EQ(mcfFind(archive, "SEW")->machineId, 7);
    EXPECT_EQ(mcfFind(archive, "sew"), nullptr);
    // The number passed here is a format number and not a machineId: 17 leads to PCM, whose id is
    // 12. Formats without a code set, such as 5, give null.
    EXPECT_EQ(mfmtCodeSetFor(archive, 0), mcfFind(archive, "Tajima"));
    EXPECT_EQ(mfmtCodeSetFor(archive, 2), mcfFind(archive, "Barudan"));
    EXPECT_EQ(mfmtCodeSetFor(archive, 9), mcfFind(archive, "Melco"));
    EXPECT_EQ(mfmtCodeSetFor(archive, 17), mcfFind(archive, "PCM"));
    EXPECT_EQ(mfmtCodeSetFor(archive, 5), nullptr);

    MCFArchive* copy = mcfNew(nullptr);
    // The copy owns sets of its own. Removing ZSK from the source leaves 11 there, while the copy
    // still has 12 and its ZSK can still be expanded.
    ASSERT_EQ(mcfCopyAll(copy, archive), 0);
    EXPECT_EQ(mcfRemove(archive, "ZSK"), 0);
    EXPECT_EQ(mcfRemove(archive, "ZSK"), 1);
    EXPECT_EQ(dlistCount(archive->sets), 11);
    EXPECT_EQ(dlistCount(copy->sets), 12);
    MachineCodeSet* zsk = mcfFind(copy, "ZSK");
    ASSERT_NE(zsk, nullptr);
    EXPECT_EQ(expansion(zsk, MF_TRIM), "TRIM(X0,Y0);");
    // The walks stop when the callback says so.
    int seen = 0;
    // A callback returns 1 to go on and 0 to stop, and the walk returns how many items it visited,
    // the stopping one included. From 0 the counter reaches 3 on the third call, giving 3. From
    // 100 the first call already returns 0, giving 1, which shows the result is not taken from the
    // counter.
    auto countTo3 = [](MachineCodeSet*, void* user) { return ++*(int*)user < 3 ? 1 : 0; };
    EXPECT_EQ(mcfForEach(copy, countTo3, &seen), 3);
    seen = 0;
    EXPECT_EQ(mcsForEachBuiltIn(countTo3, &seen), 3);
    seen = 100;
    EXPECT_EQ(mcsForEachBuiltIn(countTo3, &seen), 1);
    int codes = 0;
    auto countAll = [](MachineCode*, void* user) { return ++*(int*)user > 0 ? 1 : 0; };
    EXPECT_EQ(mcsForEachCode(zsk, countAll, &codes), 32);
    // Clearing empties the archive but leaves the object usable, so it still has to be freed.
    mcfClear(copy);
    EXPECT_EQ(dlistCount(copy->sets), 0);
    mcfFree(copy);
    mcfFree(archive);
}

class MachineCodeSetFile : public MachineTempDir
{
protected:
    // Writes the built-in machines as an archive file; returns its bytes.
    std::vector<uint8_t> writeDefaults(const std::string& name)
    {
        MCFArchive* archive = mcfNew("System MCFArchive");
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_EQ(mcfLoadDefaults(archive), 0);
        EXPECT_EQ(mcfWrite(archive, path(name).c_str()), 0);
        mcfFree(archive);
        return readBytes(path(name));
    }
};

// Adds a code the built-in set lacks, writes the archive, checks fixed places in the bytes and
// compares the set read back row by row. Both archives must keep the same order of sets and codes
// for the comparison by index to hold.
TEST_F(MachineCodeSetFile, WriteAndReadBack)
{
    MCFArchive* archive = mcfNew("System MCFArchive");
    ASSERT_EQ(mcfLoadDefaults(archive), 0);
    MachineCodeSet* tajima = mcfFind(archive, "Tajima");
    MachineCodeItem key = {0, 0, 40, MCK_TARGET};
    MachineCode* extra = mcsNewCode(&key);
    ASSERT_EQ(mcsParseItemList(extra, "JUMP(3,-4);STOP(0,0)"), 0);
    // Once added, the code belongs to the set and goes away with the archive, so it is not freed
    // here.
    ASSERT_EQ(mcsAddCode(tajima, extra), 0);
    ASSERT_EQ(mcfWrite(archive, path("Sysfltr.ftr").c_str()), 0);
    EXPECT_EQ(entries().size(), 1u) << "only the archive is left";

    std::vector<uint8_t> bytes = readBytes(path("Sysfltr.ftr"));
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_EQ(std::string((const char*)bytes.data(), 4), "AFCM");
    EXPECT_EQ(std::string((const char*)bytes.data() + 12), "System MCFArchive");
    // This is the low byte of the list offset at 44. The list header sits at 64, right behind the
    // file header.
    EXPECT_EQ(bytes[44], 64);
    EXPECT_EQ(std::string((const char*)bytes.data() + 64, 4), "LLBD");
    // 64 + 16 for the list header + 8 for the record's next offset and length puts the first chunk
    // at 88.
    EXPECT_EQ(std::string((const char*)bytes.data() + 64 + 16 + 8, 4),
              "IFCM"); // first chunk after its record

    MCFArchive* back = mcfNew("System MCFArchive");
    ASSERT_EQ(mcfRead(back, path("Sysfltr.ftr").c_str()), 0);
    ASSERT_EQ(dlistCount(back->sets), 12);
    for (int row = 0; row < 12; row++) {
        MachineCodeSet* a = (MachineCodeSet*)dlistNth(archive->sets, row);
        MachineCodeSet* b = (MachineCodeSet*)dlistNth(back->sets, row);
        EXPECT_STREQ(a->name, b->name);
        EXPECT_EQ(a->machineId, b->machineId);
        for (int i = 0; MachineCode* ca = mcsCodeAt(a, i); i++) {
            MachineCode* cb = mcsCodeAt(b, i);
            ASSERT_NE(cb, nullptr) << a->name << " " << i;
            EXPECT_EQ(memcmp(&ca->key, &cb->key, sizeof ca->key), 0);
            EXPECT_EQ(itemsText(ca->items), itemsText(cb->items));
        }
    }
    EXPECT_EQ(expansion(mcfFind(back, "Tajima"), 40), "JUMP(3,-4);STOP(0,0);");
    mcfFree(back);
    mcfFree(archive);
}

// Reading fills gaps by machineId and not by name. The sets A, B and C carry the ids of the first
// three built-in machines, so those are not added again and the other nine follow in built-in
// order.
TEST_F(MachineCodeSetFile, MissingMachinesAreAddedById)
{
    MCFArchive* archive = mcfNew("x");
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; i++) {
        MachineCodeSet* set = mcsNew(names[i]);
        ASSERT_EQ(mcsFromBuiltIn(set, i), 0);
        // The name is set again after the built-in contents are copied in, so the set is called A,
        // B or C whatever the copy did to it.
        snprintf(set->name, sizeof set->name, "%s", names[i]);
        ASSERT_EQ(mcfAdd(archive, set), 0);
    }
    ASSERT_EQ(mcfWrite(archive, path("abc.ftr").c_str()), 0);
    mcfFree(archive);

    MCFArchive* back = mcfNew("y");
    ASSERT_EQ(mcfRead(back, path("abc.ftr").c_str()), 0);
    const char* expected[] = {"A",   "B",   "C",   "Melco", "Plinz", "HUS",
                              "SEW", "PEC", "PES", "KSM",   "PCS",   "PCM"};
    ASSERT_EQ(dlistCount(back->sets), 12);
    for (int i = 0; i < 12; i++)
        EXPECT_STREQ(((MachineCodeSet*)dlistNth(back->sets, i))->name, expected[i]);
    mcfFree(back);
}

// Result 2 means the header is unusable, 3 that no list can be reached and 4 that the list or
// something below it is damaged. Offsets build on the layout: 64 + 24 = 88 is the first set's
// chunk, its code list follows at 152 and the first code's chunk at 176. Changing byte 46 to 0x7F
// turns the list offset 64 into 8323136, far past the end.
TEST_F(MachineCodeSetFile, DamagedArchivesNeverReadOutOfBounds)
{
    std::vector<uint8_t> good = writeDefaults("good.ftr");

    struct Case {
        const char* what;
        size_t offset; // byte changed (or length cut when value < 0)
        int value;
        int result;
    } cases[] = {
        {"bad tag", 0, 'X', 2},
        {"non-zero word", 4, 1, 2},
        {"no list", 44, 0, 3},
        {"list offset past the end", 46, 0x7F, 3},
        {"cut in the header", 40, -1, 2},
        {"cut in the first chunk", 120, -1, 4},
        {"cut half way", good.size() / 2, -1, 4},
        {"cut before the last code", good.size() - 1, -1, 4},
        {"first set's code list offset", 64 + 24 + 44, 0xFF, 4},
        {"first set's code list before its chunk", 64 + 24 + 44, 0x10, 4},
        {"first code count huge", 64 + 24 + 64 + 24 + 12, 0xFF, 4},
        {"first code count zero", 64 + 24 + 64 + 24 + 12, 0, 4},
        {"first code's tag", 64 + 24 + 64 + 24, 'x', 4},
        {"first set's tag", 64 + 24, 'x', 4},
        {"code list claims more codes", 64 + 24 + 64 + 12, 33, 4},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so one kind of damage cannot hide behind an earlier
        // one.
        std::vector<uint8_t> bytes = good;
        if (c.value < 0)
            bytes.resize(c.offset);
        else
            bytes[c.offset] = (uint8_t)c.value;
        writeBytes(path("bad.ftr"), bytes);
        MCFArchive* back = mcfNew("z");
        EXPECT_EQ(mcfRead(back, path("bad.ftr").c_str()), c.result) << c.what;
        if (c.result == 4) {
            // What could be read stays; every built-in machine is there by id.
            for (int id = 1; id <= 12; id++) {
                bool found = false;
                for (int i = 0; i < dlistCount(back->sets); i++)
                    found = found || ((MachineCodeSet*)dlistNth(back->sets, i))->machineId == id;
                EXPECT_TRUE(found) << c.what << " id " << id;
            }
        }
        mcfFree(back);
    }
    MCFArchive* none = mcfNew("z");
    // A file that cannot be opened gives 1, apart from the results for damaged contents.
    EXPECT_EQ(mcfRead(none, path("missing.ftr").c_str()), 1);
    mcfFree(none);
}

// Loading from an empty directory creates the archive file and no backup, as there was nothing to
// keep. With four bytes of junk in its place, the load still returns the 12 machines, keeps the
// junk as Sysfltr.bak and writes a new file that reads back with 0.
TEST_F(MachineCodeSetFile, SystemArchiveReplacesADamagedFileAndKeepsIt)
{
    MCFArchive* fresh = mcfLoadSystem(dir.c_str());
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->name, "System MCFArchive");
    EXPECT_EQ(dlistCount(fresh->sets), 12);
    EXPECT_TRUE(exists(path("Sysfltr.ftr")));
    EXPECT_FALSE(exists(path("Sysfltr.bak")));
    mcfFree(fresh);

    writeBytes(path("Sysfltr.ftr"), {'j', 'u', 'n', 'k'});
    MCFArchive* again = mcfLoadSystem(dir.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(dlistCount(again->sets), 12);
    EXPECT_EQ(readBytes(path("Sysfltr.bak")).size(), 4u);
    MCFArchive* reread = mcfNew("r");
    EXPECT_EQ(mcfRead(reread, path("Sysfltr.ftr").c_str()), 0);
    EXPECT_EQ(dlistCount(reread->sets), 12);
    mcfFree(reread);
    mcfFree(again);
}

// Every load is the caller's own archive, and an archive file that changed is read again.
TEST_F(MachineCodeSetFile, SystemArchiveFollowsItsFile)
{
    MCFArchive* first = mcfLoadSystem(dir.c_str());
    ASSERT_NE(first, nullptr);
    MachineCodeSet* tajima = mcfFind(first, "Tajima");
    ASSERT_NE(tajima, nullptr);
    snprintf(tajima->name, sizeof tajima->name, "%s", "Mine");
    MCFArchive* second = mcfLoadSystem(dir.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(mcfFind(second, "Tajima"), nullptr);
    EXPECT_EQ(mcfFind(second, "Mine"), nullptr);

    // Writing the renamed set makes the change visible to the next load. The count stays 12
    // because the renamed set keeps its machineId, so no second Tajima is filled in.
    ASSERT_EQ(mcfWrite(first, path("Sysfltr.ftr").c_str()), 0);
    MCFArchive* third = mcfLoadSystem(dir.c_str());
    ASSERT_NE(third, nullptr);
    EXPECT_NE(mcfFind(third, "Mine"), nullptr);
    EXPECT_EQ(mcfFind(third, "Tajima"), nullptr);
    EXPECT_EQ(dlistCount(third->sets), 12);
    for (MCFArchive* a : {first, second, third})
        mcfFree(a);
}

// A failed write must leave the old file byte for byte as it was. Both a missing folder and a
// write that breaks off part-way return 1.
TEST_F(MachineCodeSetFile, FailedWriteKeepsTheOldArchive)
{
    MCFArchive* archive = mcfNew("System MCFArchive");
    ASSERT_EQ(mcfLoadDefaults(archive), 0);
    ASSERT_EQ(mcfWrite(archive, path("Sysfltr.ftr").c_str()), 0);
    std::vector<uint8_t> before = readBytes(path("Sysfltr.ftr"));
    EXPECT_EQ(mcfWrite(archive, path("missing/Sysfltr.ftr").c_str()), 1);
    // The disk fills up part-way through the rewrite.
    MachineCodeSet* extra = mcsNew("Extra");
    ASSERT_EQ(mcsFromBuiltIn(extra, 0), 0);
    // The extra set makes the new contents differ from the old ones, so a file that was
    // overwritten would show in the comparison below.
    ASSERT_EQ(mcfAdd(archive, extra), 0);
    {
        // The inner block confines the limit to this one write, so it is gone before the files are
        // checked.
        FileSizeLimit limit(4096);
        EXPECT_EQ(mcfWrite(archive, path("Sysfltr.ftr").c_str()), 1);
    }
    EXPECT_EQ(readBytes(path("Sysfltr.ftr")), before);
    EXPECT_EQ(entries().size(), 1u) << "no work file is left beside the archive";
    mcfFree(archive);
}

namespace
{

// Little-endian pieces of hand-made archive files.
struct ArchiveBytes {
    // Bytes are appended in file order, so the current size is also the offset of the next field.
    // Tests rely on this to note places they patch later.
    std::vector<uint8_t> b;
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            b.push_back((uint8_t)(v >> (8 * i)));
    }
    // Pads with zeros up to width, or cuts the text there. A four-letter tag thus gets no
    // terminator, and an empty text serves as zero filler.
    void text(const char* s, size_t width)
    {
        for (size_t i = 0; i < width; i++)
            b.push_back(i < strlen(s) ? (uint8_t)s[i] : 0);
    }
    // One item takes 13 bytes: 8 for the displacements, 1 for the code and 4 for the kind.
    void item(uint8_t code, int32_t kind)
    {
        for (int i = 0; i < 8; i++)
            b.push_back(0); // dx, dy 0.0f
        b.push_back(code);
        u32((uint32_t)kind);
    }
    // Overwrites four bytes that must already exist, for lengths known only after the rest has
    // been appended.
    void put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            b[at + i] = (uint8_t)(v >> (8 * i));
    }
};

} // namespace

// 40 sets share one list of 50 codes, which would grow into 2000 codes if each set read it for
// itself. The reader has to call the file damaged and take no more than the 50 codes it really
// holds.
TEST_F(MachineCodeSetFile, SetsCannotShareOneCodeList)
{
    // Every set points at one code list at the end of the file (each offset inside the file and
    // beyond its own record): read as it stands, the file would hold sets x codes codes.
    const int sets = 40, codes = 50;
    ArchiveBytes a;
    a.text("AFCM", 4);
    a.u32(0);
    a.u32(0); // size, unchecked
    a.text("Crafted", 32);
    a.u32(64);
    a.text("", 16);
    a.text("LLBD", 4);
    a.u32(0);
    size_t listTotal = a.b.size();
    a.u32(0);
    a.u32(sets);
    // 80 is the file header plus the list header, and each set takes 8 bytes of record and a
    // 64-byte chunk. The shared list therefore starts at 80 + 40 * 72 = 2960, which the assertion
    // after the loop confirms.
    const size_t shared = 80 + (size_t)sets * 72;
    std::vector<size_t> lengths;
    for (int k = 0; k < sets; k++) {
        a.u32(k + 1 < sets ? (uint32_t)(80 + (k + 1) * 72) : 0);
        lengths.push_back(a.b.size());
        a.u32(0); // the item's length: patched to reach the end of the file
        a.text("IFCM", 4);
        a.u32(0);
        a.u32(0);
        char name[8];
        snprintf(name, sizeof name, "S%d", k);
        a.text(name, 32);
        a.u32((uint32_t)shared);
        // Ids from 100 up lie outside the built-in 1 to 12, which lets the count at the end tell
        // sets from the file apart from those filled in.
        a.u32(100 + k);
        a.text("", 12);
    }
    ASSERT_EQ(a.b.size(), shared);
    a.text("LLBD", 4);
    a.u32(0);
    a.u32(16 + (uint32_t)codes * (8 + 42));
    a.u32(codes);
    for (int i = 0; i < codes; i++) {
        size_t record = a.b.size();
        // The next offset counts from the start of the file, and 0 marks the last record. A record
        // here is 8 bytes plus a 42-byte chunk: 16 of head and two items of 13, the key and its
        // one expansion item.
        a.u32(i + 1 < codes ? (uint32_t)(record + 8 + 42) : 0);
        a.u32(58);
        a.text("CFCM", 4);
        a.u32(0);
        a.u32(58);
        a.u32(2);
        a.item(MF_HIT, MCK_TARGET);
        a.item(MF_HIT, MCK_TARGET);
    }
    // Each set's length counts from just behind the length field to the end of the file, so the
    // shared list lies within the range of every set.
    for (size_t at : lengths)
        a.put32(at, (uint32_t)(a.b.size() - (at + 4)));
    a.put32(listTotal, (uint32_t)(a.b.size() - 64));
    writeBytes(path("crafted.ftr"), a.b);

    MCFArchive* back = mcfNew("c");
    EXPECT_EQ(mcfRead(back, path("crafted.ftr").c_str()), 4);
    long fromFile = 0;
    for (int i = 0; i < dlistCount(back->sets); i++) {
        MachineCodeSet* set = (MachineCodeSet*)dlistNth(back->sets, i);
        if (set->machineId >= 100)
            fromFile += dlistCount(set->codes);
    }
    EXPECT_LE(fromFile, codes) << "no more codes than the file holds";
    EXPECT_EQ(dlistCount(back->sets), 12) << "the built-in machines stand in";
    mcfFree(back);
}

// A cut that falls exactly between two codes leaves no half-read record, so the damage has to be
// noticed from the missing codes. The codes start at 168 and the first two take 50 bytes each,
// which gives 268.
TEST_F(MachineCodeSetFile, CutArchiveIsDamagedAndKeptAsBackup)
{
    std::vector<uint8_t> whole = writeDefaults("Sysfltr.ftr");
    // Cut at 268 bytes the file ends right after the second code of the first set.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 268);
    writeBytes(path("Sysfltr.ftr"), cut);

    MCFArchive* partial = mcfNew("p");
    EXPECT_EQ(mcfRead(partial, path("Sysfltr.ftr").c_str()), 4);
    mcfFree(partial);

    MCFArchive* system = mcfLoadSystem(dir.c_str());
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(dlistCount(system->sets), 12);
    MachineCodeSet* tajima = mcfFind(system, "Tajima");
    ASSERT_NE(tajima, nullptr);
    // The system load does not settle for the two codes that survived the cut: the set has its 32
    // codes again. The cut file becomes the backup, and the new file equals the original byte for
    // byte.
    EXPECT_EQ(dlistCount(tajima->codes), 32);
    EXPECT_EQ(expansion(tajima, MF_TRIM), "HIT(X0,Y0);JUMP(10,0);JUMP(-5,10);JUMP(-5,10);");
    EXPECT_EQ(readBytes(path("Sysfltr.bak")), cut);
    EXPECT_EQ(readBytes(path("Sysfltr.ftr")), whole);
    mcfFree(system);
}
