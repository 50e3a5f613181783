// The benchmark design and its steps keep their results: the needle points of the generated
// design, the saved design file, the realistic picture and the machine files are held by their
// checksums, so that a change made for speed that moves a single point, byte or pixel shows here.
#include "elements/elementclasses.h"
#include "elements/rectd.h"
#include "engine/records/designlife.h"
#include "files/designdata.h"
#include "lettering/letteringclasses.h"
#include "machine/mdisk.h"
#include "stitches/bench/benchdesign.h"
#include "stitches/bench/benchdoc.h"
#include "stitches/bench/benchlive.h"
#include "stitches/bench/benchsteps.h"
#include "stitches/stitchclasses.h"
#include "stitches/zuvotodud.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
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
const uint64_t kOpenedSum = 0x72cbde3e727d3302ull;
const uint64_t kPictureSum = 0x69f723aa702a7afaull;
#else
const uint64_t kPointSum = 0xa52a80f069024a3cull;
const uint64_t kSavedSum = 0x6f958067ac13f370ull;
const uint64_t kOpenedSum = 0x78881aa14f604959ull;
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
        letteringRegisterClasses();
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
        std::error_code removed;
        std::filesystem::remove_all(dir, removed);
        ASSERT_FALSE(removed) << removed.message();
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
    // The file keeps the points as floats and the low byte of each attribute word; the tie-off
    // and corner marks above that byte are marked again as the design is read.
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

// The design built over in tiles: the tiles lie side by side in as square a block as the count
// allows, each the same objects, all inside the tiles' extent.
TEST_F(BenchDesign, ScaledDesignRepeatsTheTile)
{
    const struct {
        int scale, across, down;
    } tiles[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 2, 2}, {6, 3, 2}, {8, 4, 2}, {9, 3, 3}};
    for (const auto& t : tiles) {
        int across = 0, down = 0;
        benchScaleTiles(t.scale, &across, &down);
        EXPECT_EQ(across, t.across) << t.scale;
        EXPECT_EQ(down, t.down) << t.scale;
    }
    CBenchDoc scaled{4 * kBenchFrameSide, 2 * kBenchFrameSide};
    CBenchFrame scaledFrame{&scaled};
    ASSERT_EQ(benchBuildDesign(&scaled, 8), 800);
    ASSERT_EQ(benchGenerateAll(scaled.GetStiList()), 0);
    int points = 0;
    benchPointsChecksum(scaled.GetStiList(), &points);
    // The manual stitches and the random generators make a few points more or less per tile.
    EXPECT_NEAR(points, 8 * kPoints, 8 * kPoints / 100);
    // Every object lies inside the tiles' extent.
    for (POSITION pos = scaled.GetStiList()->GetHeadPosition(); pos != NULL;) {
        CElement* s = (CElement*)scaled.GetStiList()->GetNext(pos);
        const CRectD* box = s->ComputeBoundingBox();
        ASSERT_NE(box, nullptr);
        EXPECT_GE(box->left, 0);
        EXPECT_LE(box->right, 4 * kBenchFrameSide);
        EXPECT_GE(std::min(box->top, box->bottom), 0);
        EXPECT_LE(std::max(box->top, box->bottom), 2 * kBenchFrameSide);
    }
}

// The live-editing objects are what the benchmark says (the fill about 20,000 points), and each
// move of a drag regenerates them: the points change with the knot and come back with it.
TEST_F(BenchDesign, LiveEditObjectsRegenerateAfterEachKnotMove)
{
    const struct {
        int kind, fewest, most;
    } kinds[] = {
        {kBenchLiveFill, 18000, 22000}, {kBenchLiveColumn, 500, 5000}, {kBenchLiveLettering, 500, 6000}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        CBenchDoc live{kBenchFrameSide, kBenchFrameSide};
        CBenchFrame liveFrame{&live};
        BenchLive* edit = benchLiveCreate(&live, k.kind);
        ASSERT_NE(edit, nullptr);
        // Step 0 leaves the knot where it was (a column's guide lines settle on their rails).
        ASSERT_EQ(benchLiveMove(edit, 0), 1);
        int points = 0;
        const uint64_t before = benchLiveChecksum(edit, &points);
        EXPECT_GE(points, k.fewest);
        EXPECT_LE(points, k.most);
        ASSERT_EQ(benchLiveMove(edit, kBenchLiveMoves / 4), 1);
        EXPECT_NE(benchLiveChecksum(edit, nullptr), before);
        ASSERT_EQ(benchLiveMove(edit, 0), 1);
        EXPECT_EQ(benchLiveChecksum(edit, nullptr), before);
        benchLiveDestroy(edit);
    }
}

} // namespace
