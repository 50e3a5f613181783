// Names of received designs: the counter skips the numbers an earlier receive left in the folder.
#include "machine/mcodec.h"
#include "machine/mreceive.h"
#include "machine/tests/machine_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

class MachineReceive : public MachineTempDir
{
protected:
    void touch(const std::string& name) { writeBytes(path(name), {0}); }
    std::string nameOf(int number) const
    {
        char name[32];
        snprintf(name, sizeof name, "tape_file%05d", number);
        return path(name);
    }
};

TEST_F(MachineReceive, RowsGiveTheReaderAndTheExtensionItOpens)
{
    struct Case {
        int key;
        const char* name;
        int codecType;
        const char* extension;
        int headerBytes;
    };
    const Case cases[] = {
        {0, "Tajima", MCODEC_DST, ".dst", 512},
        {1, "Barudan", MCODEC_FMC, ".wrk", 0},
        {3, "ZSK", MCODEC_ZSK, ".wrk", 0},
        {8, "Melco EXP", MCODEC_EXP, ".exp", 0},
    };
    for (int row = 0; row < 4; ++row) {
        const MachineReceiveRow* r = mfmtReceiveRow(row);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->key, cases[row].key);
        EXPECT_STREQ(r->name, cases[row].name);
        EXPECT_EQ(r->codecType, cases[row].codecType);
        EXPECT_STREQ(r->extension, cases[row].extension);
        EXPECT_EQ(r->headerBytes, cases[row].headerBytes);
        EXPECT_EQ(mfmtReceiveRowOfKey(cases[row].key), r);
    }
    EXPECT_EQ(mfmtReceiveRow(-1), nullptr);
    EXPECT_EQ(mfmtReceiveRow(4), nullptr);
    // The CND formats and Plinz cannot be received.
    for (int key : {4, 5, 7, 10})
        EXPECT_EQ(mfmtReceiveRowOfKey(key), nullptr);
}

TEST_F(MachineReceive, CounterSkipsNumbersWhoseMachineFileOrStreamExists)
{
    char first[260];
    const int n = mfmtNextReceiveName(dir.c_str(), ".dst", first, sizeof first);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(first), nameOf(n));
    // An earlier run left the machine file of n + 1 and the stream of n + 2.
    touch(nameOf(n + 1).substr(dir.size() + 1) + ".dst");
    touch(nameOf(n + 2).substr(dir.size() + 1) + ".tap");
    char next[260];
    EXPECT_EQ(mfmtNextReceiveName(dir.c_str(), ".dst", next, sizeof next), n + 3);
    EXPECT_EQ(std::string(next), nameOf(n + 3));
    // Another machine's extension does not hold a number.
    touch(nameOf(n + 4).substr(dir.size() + 1) + ".exp");
    EXPECT_EQ(mfmtNextReceiveName(dir.c_str(), ".dst", next, sizeof next), n + 4);
}

TEST_F(MachineReceive, BadArgumentsAndPathsThatDoNotFitGiveMinusOne)
{
    char out[260] = "x";
    EXPECT_EQ(mfmtNextReceiveName(nullptr, ".dst", out, sizeof out), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(mfmtNextReceiveName(dir.c_str(), ".dst", nullptr, 10), -1);
    char small[8] = "x";
    EXPECT_EQ(mfmtNextReceiveName(dir.c_str(), ".dst", small, sizeof small), -1);
    EXPECT_STREQ(small, "");
}

} // namespace
