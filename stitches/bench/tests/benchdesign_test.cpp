// The benchmark design and its steps keep their results: the needle points of the generated
// design, the saved design file, the realistic picture and the machine files are held by their
// checksums, so that a change made for speed that moves a single point, byte or pixel shows here.
#include "elements/elementclasses.h"
#include "engine/records/designlife.h"
#include "files/designdata.h"
#include "machine/mdisk.h"
#include "stitches/bench/benchdesign.h"
#include "stitches/bench/benchdoc.h"
#include "stitches/bench/benchsteps.h"
#include "stitches/stitchclasses.h"
#include "stitches/zuvotodud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// The results as design_bench prints them. The engine's line resampling measures its steps with
// hypot, which the optimiser folds for some arguments: built without optimisation the walking,
// double and motif lines come out one unit in the last place apart in a few hundred points, and
// so do the file and the picture made from them (not the machine files, whose tenths of a
// millimetre hide it).
const int kPoints = 107853;
#ifdef __OPTIMIZE__
const uint64_t kPointSum = 0xc653486e8301f1e3ull;
const uint64_t kSavedSum = 0xcc1db3fd3930fb58ull;
const uint64_t kOpenedSum = 0xbf09b93292579082ull;
const uint64_t kPictureSum = 0x69f723aa702a7afaull;
#else
const uint64_t kPointSum = 0xa52a80f069024a3cull;
const uint64_t kSavedSum = 0x6f958067ac13f370ull;
const uint64_t kOpenedSum = 0xd83e2bbebe746059ull;
const uint64_t kPictureSum = 0x5819d296448b3446ull;
#endif
const uint64_t kDstSum = 0xe9526ff7bba0da55ull;
const uint64_t kDstStreamSum = 0x16183b17b9ccb4a1ull;
const uint64_t kPesSum = 0xedeefe37f34442c4ull;
const uint64_t kPesStreamSum = 0x8987ec7f9c3f2f6eull;

int failBox(const char* text, const char* caption, unsigned)
{
    ADD_FAILURE() << caption << ": " << text;
    return MDISK_IDOK;
}

class BenchDesign : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
    }
    void SetUp() override
    {
        char pattern[] = "/tmp/benchdesign_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const char* tmp = getenv("TMP");
        savedTmp = tmp != nullptr ? tmp : "";
        setenv("TMP", dir.c_str(), 1);
        mdiskSetBoxHook(failBox);
        objects = benchBuildDesign(&doc);
        ASSERT_EQ(benchGenerateAll(doc.GetStiList()), 0);
    }
    void TearDown() override
    {
        mdiskSetBoxHook(nullptr);
        if (savedTmp.empty())
            unsetenv("TMP");
        else
            setenv("TMP", savedTmp.c_str(), 1);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }

    std::string dir, savedTmp;
    CBenchDoc doc{kBenchFrameSide, kBenchFrameSide};
    CBenchFrame frame{&doc};
    int objects = 0;
};

// The design is real-sized, and generating it again (after generating it once) gives the same
// points.
TEST_F(BenchDesign, NeedlePointsAreHeld)
{
    EXPECT_EQ(objects, 100);
    int points = 0;
    const uint64_t sum = benchPointsChecksum(doc.GetStiList(), &points);
    EXPECT_GE(points, 100000);
    EXPECT_LE(points, 150000);
    EXPECT_EQ(points, kPoints);
    EXPECT_EQ(sum, kPointSum);
    ASSERT_EQ(benchGenerateAll(doc.GetStiList()), 0);
    EXPECT_EQ(benchPointsChecksum(doc.GetStiList(), nullptr), sum);
}

// The saved file, the picture and the machine files, and what opening and reading them back give.
TEST_F(BenchDesign, SavedBytesPicturesAndMachineFilesAreHeld)
{
    DesignData* design = benchDesignData(&doc);
    ASSERT_NE(design, nullptr);
    const std::string dud = dir + "/bench.dud";
    ASSERT_EQ(benchSave(dud.c_str(), design, &doc), 1);
    EXPECT_EQ(benchSavedChecksum(dud), kSavedSum);
    int opened = 0;
    uint64_t openedSum = 0;
    ASSERT_EQ(benchOpen(dud.c_str(), &opened, &openedSum), 1);
    // The file keeps the points as floats and the low byte of each attribute word.
    EXPECT_EQ(opened, kPoints);
    EXPECT_EQ(openedSum, kOpenedSum);

    DesignRecord* record = nullptr;
    ASSERT_EQ(convDocToDesignRecord(&doc, &record), 1);
    std::vector<uint8_t> picture;
    ASSERT_EQ(benchRealPicture(record, benchThreadRgb(&doc).data(), &picture), 1);
    EXPECT_EQ(benchHashBytes(picture.data(), picture.size()), kPictureSum);

    const struct {
        int key;
        const char* ext;
        uint64_t fileSum;
        uint64_t streamSum;
    } formats[] = {{kBenchKeyDst, ".dst", kDstSum, kDstStreamSum},
                   {kBenchKeyPes, ".pes", kPesSum, kPesStreamSum}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.ext);
        // With a drive letter, else the name is one on the floppy.
        const std::string base = "Z:" + dir + "/bench";
        ASSERT_EQ(benchWriteMachine(record, design, (base + f.ext).c_str(), f.key, dir.c_str()), 0);
        const std::vector<uint8_t> bytes = benchFileBytes(dir + "/bench" + f.ext);
        EXPECT_EQ(benchHashBytes(bytes.data(), bytes.size()), f.fileSum) << bytes.size() << " bytes";
        int records = 0;
        uint64_t streamSum = 0;
        std::string stream;
        ASSERT_EQ(benchReadMachine(base.c_str(), f.key, &stream), 0);
        ASSERT_EQ(benchStreamChecksum(stream, &records, &streamSum), 1);
        EXPECT_GT(records, 100000);
        EXPECT_EQ(streamSum, f.streamSum);
    }
    designFree(record);
    dsgDestroy(&design);
}

} // namespace
