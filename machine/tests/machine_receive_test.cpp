// The machines a design can be received from: each machine file is kept under the extension its
// reader opens (one spelling, for case-sensitive file systems).
#include "machine/mcodec.h"
#include "machine/mreceive.h"

#include <gtest/gtest.h>

namespace
{

TEST(MachineReceive, RowsGiveTheReaderAndTheExtensionItOpens)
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
    }
    EXPECT_EQ(mfmtReceiveRow(-1), nullptr);
    EXPECT_EQ(mfmtReceiveRow(4), nullptr);
}

} // namespace
