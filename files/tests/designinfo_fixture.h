// Fixtures of the design information tests: a design data record with every section, an older
// stitch file with a full summary and a small preview picture, and the test fixture around them.
#pragma once

#include "files/designdata.h"
#include "files/designinfo.h"
#include "files/oldfile.h"
#include "files/tests/oldfile_fixture.h"
#include "machine/mbytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace dinfofixture
{

using Bytes = std::vector<uint8_t>;

// A design summary of `size` bytes with the three header counts.
inline Bytes summaryBlock(size_t size, int32_t stitches, int32_t colors, int32_t blocks)
{
    Bytes s(size, 0);
    mbytesPut32(&s[0], static_cast<uint32_t>(stitches));
    mbytesPut32(&s[8], static_cast<uint32_t>(colors));
    mbytesPut32(&s[56], static_cast<uint32_t>(blocks));
    return s;
}

// A design with colours, sizes, points, times, both text groups, a comment and a summary.
inline DesignData* makeDesign()
{
    DesignData* d = nullptr;
    if (dsgCreate(&d) != 0)
        return nullptr;
    for (int i = 0; i < kDsgThreadColorCount; i++) {
        ThreadColor c{};
        c.rgb = 0x010203u * static_cast<uint32_t>(i + 1);
        dsgSetThreadColor(d, i, &c);
    }
    dsgSetPathName(d, "Tulip");
    dsgSetDesignSize(d, 120, 80);
    dsgSetMargins(d, 5, 6);
    dsgSetStartEndMode(d, 0);
    dsgSetStartPoint(d, 10, 20);
    dsgSetEndPoint(d, 30, 40);
    const DesignTime created{2020, 1, 3, 2, 4, 5, 6, 0}, saved{2021, 7, 1, 8, 9, 10, 11, 0};
    dsgSetTimes(d, &created, &saved);
    dsgSetInfoTexts(d, 0x7F, "a1", "a2", "a3", "a4", "a5", "a6", "a7");
    dsgSetNoteTexts(d, 0x3F, "b1", "b2", "b3", "b4", "b5", "the long comment");
    const Bytes s = summaryBlock(120, 5000, 4, 9);
    dsgSetSummaryBlob(d, s.data(), static_cast<int>(s.size()));
    return d;
}

// An older stitch file with a full summary and a preview picture whose first 32 palette entries
// are (i, 2i, 3i).
inline Bytes olderFile()
{
    Bytes f(kOldHeaderSize + kOldTableSize, 0);
    std::memcpy(f.data(), "WVESK95_STI", 12);
    mbytesPut16(&f[12], 200);
    mbytesPut16(&f[14], 10);
    Bytes sum(kOldSummaryFull, 0);
    auto putFloat = [&](int at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        mbytesPut32(&sum[at], bits);
    };
    putFloat(kOldSumWidth, 1000);
    putFloat(kOldSumHeight, 500);
    putFloat(kOldSumMarginX, 20);
    putFloat(kOldSumMarginY, 30);
    putFloat(kOldSumStart, 10);
    putFloat(kOldSumStart + 4, 20);
    putFloat(kOldSumEnd, 40);
    putFloat(kOldSumEnd + 4, 50);
    mbytesPut32(&sum[kOldSumStitches], 777);
    mbytesPut16(&sum[kOldSumColours], 3);
    mbytesPut16(&sum[kOldSumColourChanges], 5);
    mbytesPut32(&sum[kOldSumCreated], 86400 * 400); // early in February 1971
    mbytesPut32(&sum[kOldSumSaved], 0xFFFFFFFFu);   // negative: no calendar time
    std::strcpy(reinterpret_cast<char*>(&sum[kOldSumName]), "Rose");
    std::strcpy(reinterpret_cast<char*>(&sum[kOldSumDescription]), "A red rose");
    std::strcpy(reinterpret_cast<char*>(&sum[kOldSumText1]), "first");
    Bytes pic = {32, 0};
    for (int i = 0; i < 32; i++)
        for (int c = 1; c <= 3; c++)
            pic.push_back(static_cast<uint8_t>(i * c));
    pic.insert(pic.end(), {2, 0, 2, 0, 1, 2, 3, 4});
    for (auto [pair, bytes] : {std::make_pair(int(kOldSectionSummary), sum), std::make_pair(3, pic)}) {
        mbytesPut32(&f[kOldTableAt + 8 * pair], static_cast<uint32_t>(bytes.size()));
        mbytesPut32(&f[kOldTableAt + 8 * pair + 4], static_cast<uint32_t>(f.size()));
        f.insert(f.end(), bytes.begin(), bytes.end());
    }
    return f;
}

// Gives the design a 3 x 2 thumbnail of the pixels {0, 31, 32, 254, 255, 9} and a palette whose
// entry k is (k, 255 - k, 7). False when the thumbnail cannot be stored.
inline bool addThumbnail(DesignData* design)
{
    uint8_t rgb[768];
    for (int k = 0; k < 256; k++) {
        rgb[3 * k] = static_cast<uint8_t>(k);
        rgb[3 * k + 1] = static_cast<uint8_t>(255 - k);
        rgb[3 * k + 2] = 7;
    }
    dsgSetPalette(design, 0, 256, rgb);
    const uint8_t pixels[6] = {0, 31, 32, 254, 255, 9};
    return dsgSetThumbnail(design, 3, 2, pixels) == 1;
}

// A scratch folder, a new record and the design of makeDesign.
class DesignInfoTest : public OldFileFolderTest
{
protected:
    void SetUp() override
    {
        OldFileFolderTest::SetUp();
        info = dinfoNew();
        ASSERT_NE(info, nullptr);
        design = makeDesign();
        ASSERT_NE(design, nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(dinfoFree(info), 0);
        dsgDestroy(&design);
        OldFileFolderTest::TearDown();
    }
    DesignInfo* info = nullptr;
    DesignData* design = nullptr;
};

} // namespace dinfofixture
