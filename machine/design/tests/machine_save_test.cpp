// Save As in the machine file formats: each format written and read back by our readers, old
// files kept when a writer fails, and one box for every failure.
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/rect.h"
#include "files/designdata.h"
#include "machine/cnd/mcnd.h"
#include "machine/design/mdesign.h"
#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mcodecpec.h"
#include "machine/mcodeset.h"
#include "machine/mdisk.h"
#include "machine/mstream.h"
#include "machine/tests/machine_test_util.h"
#include "platform/pathfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

std::vector<std::string> gBoxes;

int answerBox(const char* text, const char* caption, unsigned)
{
    gBoxes.push_back(std::string(caption) + ": " + text);
    return MDISK_IDOK;
}

std::string boxOf(int textId)
{
    return std::string(mfmtText(MFMT_TEXT_CAPTION)) + ": " + mfmtText(textId);
}

// The stored summary of a design whose runs have these colours, extent in millimetres.
std::vector<uint8_t> summaryOf(const std::vector<int>& colours, float minX, float minY, float maxX,
                               float maxY)
{
    std::vector<uint8_t> bytes(100 + 9 * colours.size(), 0);
    mbytesPut32(&bytes[0], 12);
    mbytesPutFloat(&bytes[16], minX);
    mbytesPutFloat(&bytes[20], minY);
    mbytesPutFloat(&bytes[24], maxX);
    mbytesPutFloat(&bytes[28], maxY);
    mbytesPut32(&bytes[56], (int64_t)colours.size() - 1);
    for (size_t i = 0; i < colours.size(); i++) {
        bytes[100 + 9 * i] = (uint8_t)colours[i];
        mbytesPut32(&bytes[100 + 9 * i + 1], 6);
    }
    return bytes;
}

// 100 x 100 mm: two colours, a trim, a jump between the objects.
DesignRecord* smallDesign()
{
    DesignRecord* design = designNew(1000.0f, 1000.0f, 0.0f, 0.0f);
    design->startPoint = pt(100, 500);
    design->endPoint = pt(900, 500);
    addObject(design, 0, {pt(110, 500), pt(150, 500), pt(150, 460), pt(400, 460), pt(400, 460, 43)});
    addObject(design, 3, {pt(600, 700, 4), pt(610, 700), pt(610, 760), pt(700, 760)});
    addObject(design, 3, {pt(710, 760), pt(710, 700), pt(710, 700, 43)});
    return design;
}

// 100 x 100 mm: one short line object a colour run, the runs in the colours given.
DesignRecord* runsDesign(const std::vector<int>& colours)
{
    DesignRecord* design = designNew(1000.0f, 1000.0f, 0.0f, 0.0f);
    design->startPoint = pt(100, 500);
    design->endPoint = pt(900, 500);
    float x = 100;
    for (int colour : colours) {
        addObject(design, colour, {pt(x, 500), pt(x + 20, 500), pt(x + 20, 520)});
        x += 40;
    }
    return design;
}

// A design of one line object (kind 2055) from (0, 0) over (width / 2, height) to (width, 0).
DesignRecord* lineDesign(float width, float height)
{
    DesignRecord* design = designCreate();
    const std::vector<PathPoint> points = {pt(0, 0), pt(width / 2, height), pt(width, 0)};
    EngObject* object = objNew();
    object->primary = partNew();
    object->primary->type = 2055;
    object->primary->colour = 1;
    Path* path = pathFromPoints(points.data(), (int32_t)points.size(), 1004, 1);
    object->primary->paths = pathListNew(path);
    rectOfPath(&object->primary->rect, path);
    designAddItems(design, nullptr, object);
    design->startPoint = pt(0, 0);
    design->endPoint = pt(0, 0);
    return design;
}

int countCode(const std::vector<MachineStitch>& records, int code)
{
    return (int)std::count_if(records.begin(), records.end(),
                              [code](const MachineStitch& r) { return r.code == code; });
}

class MachineSave : public MachineTempDir
{
protected:
    DesignRecord* record = nullptr;
    DesignData* design = nullptr;

    void SetUp() override
    {
        MachineTempDir::SetUp();
        gBoxes.clear();
        mdiskSetBoxHook(answerBox);
        record = smallDesign();
        ASSERT_EQ(dsgCreate(&design), 0);
        dsgSetDesignSize(design, 100.0f, 100.0f);
        dsgSetStartEndMode(design, 3);
        dsgSetStartPoint(design, 10.0f, 50.0f);
        dsgSetEndPoint(design, 90.0f, 50.0f);
        for (int i = 0; i < 32; i++)
            dsgGetThreadColors(design)[i].rgb = 0x102030u + (uint32_t)i;
        setSummary({0, 3});
    }

    void TearDown() override
    {
        mdiskSetBoxHook(nullptr);
        designFree(record);
        dsgDestroy(&design);
        MachineTempDir::TearDown();
    }

    void setSummary(const std::vector<int>& colours)
    {
        std::vector<uint8_t> summary = summaryOf(colours, 11.0f, 24.0f, 71.0f, 54.0f);
        dsgSetSummaryBlob(design, summary.data(), (int)summary.size());
    }

    // A program path with a drive: the DOS-disk writers take a name without one for the floppy's.
    std::string drivePath(const std::string& name) const { return "Z:" + path(name); }

    int save(const std::string& name, int key)
    {
        return mfmtSaveDesign(record, design, drivePath(name).c_str(), key, dir.c_str());
    }

    // The stream the design writer makes for the key, as the reference of what is read back.
    std::vector<MachineStitch> writtenStream(int key)
    {
        MCFArchive* archive = mcfLoadSystem(dir.c_str());
        const std::string stream = path("reference.tap");
        int error = 0;
        EXPECT_EQ(mstreamWrite(record, stream.c_str(), key, mfmtCodeSetFor(archive, key), 0, 0, 0, &error),
                  1);
        mcfFree(archive);
        std::vector<MachineStitch> records = loadStream(stream);
        pathfileRemove(stream.c_str());
        return records;
    }

    // The machine file read back into a stream by the reader of the key.
    std::vector<MachineStitch> readBack(const std::string& name, int key)
    {
        MachineJob job = newJob(drivePath(name));
        if (machineReadToStream(key, &job) < 0)
            return {};
        const std::string stream = std::string(job.streamPath) + ".tap";
        std::vector<MachineStitch> records = loadStream(stream);
        pathfileRemove(stream.c_str());
        return records;
    }

    // The folder's entries but the code-set archive.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names = entries();
        names.erase(std::remove(names.begin(), names.end(), "Sysfltr.ftr"), names.end());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Keys written only on machine disks are written as Tajima files.
TEST_F(MachineSave, FileFormatsAreWrittenAndReadBack)
{
    struct Case {
        int key;
        std::vector<std::string> files;
        int readKey;
    } cases[] = {
        {0, {"rose.dst"}, 0},
        {5, {"rose.dst"}, 0},
        {2, {"rose.dst"}, 0},
        {7, {"rose.exp"}, 7},
        {10, {"rose.mon", "rose.tap"}, 10},
        {11, {"rose.hus"}, 11},
        {12, {"rose.sew"}, 12},
        {13, {"rose.pec"}, 13},
        {14, {"rose.pes"}, 14},
        {15, {"rose.ksm"}, 15},
        {16, {"rose.pcs"}, 16},
        {17, {"rose.pcm"}, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        ASSERT_EQ(save("rose.XYZ", c.key), 0);
        EXPECT_TRUE(gBoxes.empty());
        EXPECT_EQ(files(), c.files) << "only the machine files, no work file";
        // The reader of the format reads the file, and finds every stitch of the design in it.
        const std::vector<MachineStitch> back = readBack("rose", c.readKey);
        ASSERT_FALSE(back.empty());
        EXPECT_GE(countCode(back, MF_HIT), countCode(writtenStream(c.readKey), MF_HIT));
        for (const std::string& file : c.files)
            pathfileRemove(path(file).c_str());
    }
}

// A jump object in a colour of its own between two sewn objects: the machine never changes to its
// thread (the stream leaves that change out), and the Brother files' colour lists hold the two
// colours sewn, the second the thread of the object sewn second, not the jump object's.
TEST_F(MachineSave, ColourListsHoldTheColoursSewn)
{
    designFree(record);
    record = designNew(1000.0f, 1000.0f, 0.0f, 0.0f);
    record->startPoint = pt(100, 500);
    record->endPoint = pt(900, 500);
    addObject(record, 0, {pt(110, 500), pt(150, 500), pt(150, 460), pt(400, 460)});
    addObject(record, 5, {pt(500, 460, 42), pt(600, 460, 42), pt(600, 700, 42)});
    addObject(record, 2, {pt(610, 700), pt(700, 700), pt(700, 760)});
    setSummary({0, 5, 2});
    ThreadColor* threads = dsgGetThreadColors(design);
    threads[0].rgb = 0x0000FFu; // red
    threads[5].rgb = 0x00FF00u; // green
    threads[2].rgb = 0xFF0000u; // blue
    const int blue = mcolorNearest(MCODEC_PEC, threads[2].rgb);
    ASSERT_NE(blue, mcolorNearest(MCODEC_PEC, threads[5].rgb));
    for (int key : {13, 14}) {
        SCOPED_TRACE("key " + std::to_string(key));
        const std::string name = key == 13 ? "rose.pec" : "rose.pes";
        ASSERT_EQ(save(name, key), 0);
        EXPECT_EQ(countCode(writtenStream(key), MF_NEEDLE_CHG), 1);
        MachineJob job = newJob(drivePath(name.substr(0, 4)));
        ASSERT_EQ(machineReadToStream(key, &job), 0);
        pathfileRemove((std::string(job.streamPath) + ".tap").c_str());
        // The reader gives each run the colour of its palette entry.
        ASSERT_EQ(job.colorCount, 2);
        EXPECT_EQ(job.colors[0], mcolorFromPalette(MCODEC_PEC, mcolorNearest(MCODEC_PEC, threads[0].rgb)));
        EXPECT_EQ(job.colors[1], mcolorFromPalette(MCODEC_PEC, blue));
        pathfileRemove(path(name).c_str());
    }
}

// A Melco CND file is the element file of the design, read back as it is.
TEST_F(MachineSave, CndFilesAreTheDesignsElementFile)
{
    DesignRecord* lines = lineDesign(500, 300);
    ASSERT_EQ(mfmtSaveDesign(lines, design, drivePath("rose.cnd").c_str(), 4, dir.c_str()), 0);
    designFree(lines);
    EXPECT_EQ(files(), std::vector<std::string>{"rose.cnd"});
    CircNode* elements = nullptr;
    int count = 0;
    EXPECT_EQ(cndRead(path("rose.cnd").c_str(), &elements, &count), 0);
    EXPECT_GE(count, 1);
    recListFree(&elements);
    MachineJob job = newJob(drivePath("rose"));
    ASSERT_EQ(machineReadToStream(4, &job), 0);
    const std::string stream = std::string(job.streamPath) + ".tap";
    EXPECT_EQ(readBytes(stream), readBytes(path("rose.cnd")));
    pathfileRemove(stream.c_str());
    EXPECT_TRUE(gBoxes.empty());
}

// The Plinz description beside the record file is replaced without a question: the user chose
// the name in Save As.
TEST_F(MachineSave, PlinzReplacesBothFilesWithoutAQuestion)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    writeBytes(path("rose.mon"), old);
    writeBytes(path("rose.tap"), old);
    ASSERT_EQ(save("rose.TAP", 10), 0);
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_NE(readBytes(path("rose.mon")), old);
    EXPECT_NE(readBytes(path("rose.tap")), old);
    EXPECT_EQ(files(), (std::vector<std::string>{"rose.mon", "rose.tap"}));
}

TEST_F(MachineSave, ASuccessfulWriteReplacesTheOldFile)
{
    writeBytes(path("rose.hus"), {'o', 'l', 'd'});
    ASSERT_EQ(save("rose.HUS", 11), 0);
    EXPECT_NE(readBytes(path("rose.hus")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(files(), std::vector<std::string>{"rose.hus"});
    EXPECT_TRUE(gBoxes.empty());
}

// A failed write leaves the old file as it was, no work file and exactly one box: the writer's
// own, or ours for what the writer does not tell.
TEST_F(MachineSave, AFailingWriterKeepsTheOldFileAndShowsOneBox)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    struct Case {
        const char* what;
        int key;
        const char* file;
        std::vector<int> colours;
        float size; // design width and height, mm
        int result;
        std::string box;
    } cases[] = {
        {"17 colours in a PCS file",
         16,
         "rose.pcs",
         {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
         100,
         -2,
         boxOf(MFMT_TEXT_PFAFF_COLOURS)},
        {"larger than the largest PCM hoop", 17, "rose.pcm", {0, 3}, 1000, -3, boxOf(MFMT_TEXT_PFAFF_HOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBoxes.clear();
        writeBytes(path(c.file), old);
        designFree(record);
        record = runsDesign(c.colours);
        setSummary(c.colours);
        dsgSetDesignSize(design, c.size, c.size);
        EXPECT_EQ(save("rose.PCX", c.key), c.result);
        EXPECT_EQ(readBytes(path(c.file)), old);
        EXPECT_EQ(files(), std::vector<std::string>{c.file});
        EXPECT_EQ(gBoxes, std::vector<std::string>{c.box});
        pathfileRemove(path(c.file).c_str());
    }
}

// A file in the way that cannot be moved aside (here a folder with the record file's name) stops
// the save before the writer runs: the description moved aside already comes back.
// PES and PEC keep the thread of each colour in a table of 256: a design of 256 colours is
// written and reads back with its 255 colour changes; one of 257 is refused with its own box and
// the old file kept (no file cut at the table's end).
TEST_F(MachineSave, PesAndPecHoldAtMost256Colours)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    for (const char* file : {"rose.pec", "rose.pes"}) {
        const int key = std::strcmp(file, "rose.pes") == 0 ? 14 : 13;
        for (int colours : {256, 257}) {
            SCOPED_TRACE(std::string(file) + " " + std::to_string(colours) + " colours");
            designFree(record);
            record = designNew(1000.0f, 1000.0f, 0.0f, 0.0f);
            record->startPoint = pt(100, 100);
            record->endPoint = pt(100, 100);
            for (int i = 0; i < colours; i++) {
                const float x = 100 + 30 * (i % 25), y = 100 + 30 * (i / 25);
                addObject(record, i % 2 == 0 ? 0 : 3, {pt(x, y), pt(x + 20, y), pt(x + 20, y + 20)});
            }
            gBoxes.clear();
            writeBytes(path(file), old);
            if (colours <= kPecMaxColours) {
                ASSERT_EQ(save("rose.PCX", key), 0);
                EXPECT_TRUE(gBoxes.empty());
                EXPECT_EQ(countCode(readBack("rose", key), MF_NEEDLE_CHG), colours - 1);
            } else {
                EXPECT_EQ(save("rose.PCX", key), kPecTooManyColours);
                EXPECT_EQ(readBytes(path(file)), old);
                EXPECT_EQ(gBoxes, std::vector<std::string>{boxOf(MFMT_TEXT_PEC_COLOURS)});
            }
            EXPECT_EQ(files(), std::vector<std::string>{file});
            pathfileRemove(path(file).c_str());
        }
    }
}

TEST_F(MachineSave, AFileThatCannotBeMovedAsideStopsTheSave)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    writeBytes(path("rose.mon"), old);
    ASSERT_EQ(mkdir(path("rose.tap").c_str(), 0700), 0);
    EXPECT_EQ(save("rose.tap", 10), -1);
    EXPECT_EQ(readBytes(path("rose.mon")), old);
    EXPECT_EQ(files(), (std::vector<std::string>{"rose.mon", "rose.tap"}));
    EXPECT_EQ(gBoxes, std::vector<std::string>{boxOf(MFMT_TEXT_NOT_WRITTEN)});
    rmdir(path("rose.tap").c_str());
}

TEST_F(MachineSave, ACopyFailureGetsOnlyTheWritersBox)
{
    // HUS through its work file; PEC and PES made in memory and written once.
    for (const char* name : {"missing/rose.hus", "missing/rose.pec", "missing/rose.pes"}) {
        SCOPED_TRACE(name);
        gBoxes.clear();
        const int key = std::strstr(name, ".hus") ? 11 : std::strstr(name, ".pec") ? 13 : 14;
        EXPECT_LT(save(name, key), 0);
        ASSERT_EQ(gBoxes.size(), 1u);
        const std::string caption = mdiskMessage(MDISK_MSG_DISK_ERROR);
        EXPECT_EQ(gBoxes[0], caption + ": " + mdiskMessage(MDISK_MSG_ABORT));
        EXPECT_TRUE(files().empty());
    }
}

// PEC and PES are made in memory on Save As: their files hold the bytes the work-file writers
// make of the design's stream and job.
TEST_F(MachineSave, BrotherFilesAreTheWorkFileWritersBytes)
{
    // The design of two colours with a trim and a jump, then one of four colour runs.
    for (bool runs : {false, true}) {
        if (runs) {
            designFree(record);
            record = runsDesign({0, 3, 0, 5});
            setSummary({0, 3, 0, 5});
        }
        // The PEC block holds the design's name in its safe form, on both roads.
        for (int key : {13, 14})
            for (const std::string name : {"rose", " ro|se"}) {
                SCOPED_TRACE("key " + std::to_string(key) + (runs ? ", four runs" : ", a trim and a jump") +
                             ", \"" + name + "\"");
                const std::string ext = key == 13 ? "pec" : "pes";
                ASSERT_EQ(save(name + "." + ext, key), 0);
                const std::vector<uint8_t> saved = readBytes(path(name + "." + ext));
                ASSERT_GT(saved.size(), 600u);

                // The same job and stream by hand, through the stream file and the work-file writer (in a
                // folder of their own: the PEC block holds the design's name).
                ASSERT_EQ(mkdir(path("ref").c_str(), 0700), 0);
                MachineJob job;
                void* summary = nullptr;
                const int summarySize = dsgGetSummaryBlob(design, &summary);
                ASSERT_EQ(mfmtFillJob(&job, path("ref/" + name).c_str(), path("ref/" + name).c_str(), design,
                                      summary, summarySize, dsgGetThreadColors(design)),
                          0);
                free(summary);
                MCFArchive* archive = mcfLoadSystem(dir.c_str());
                int error = 0;
                ASSERT_EQ(mstreamWrite(record, path("ref/" + name + ".tap").c_str(), key,
                                       mfmtCodeSetFor(archive, key), 0, 0, 0, &error),
                          1);
                mcfFree(archive);
                mfmtTakeSewnRuns(&job, dsgGetThreadColors(design));
                ASSERT_EQ(key == 13 ? mcodecWritePec(&job) : mcodecWritePes(&job), 0);
                EXPECT_EQ(readBytes(path("ref/" + name + "." + ext)), saved);
                for (const std::string& file :
                     {name + "." + ext, "ref/" + name + "." + ext, "ref/" + name + ".tap"})
                    pathfileRemove(path(file).c_str());
                rmdir(path("ref").c_str());
                EXPECT_TRUE(files().empty());
            }
    }
}

// Failures before any writer runs write nothing and show one box.
TEST_F(MachineSave, FailuresBeforeTheWriterWriteNothing)
{
    struct Case {
        const char* what;
        bool noRecord, noSummary, noStitches;
        const char* path;
        int key;
        std::string box;
    } cases[] = {
        {"no design record", true, false, false, "rose.hus", 11, boxOf(MFMT_TEXT_NOT_WRITTEN)},
        {"no summary", false, true, false, "rose.hus", 11, boxOf(MFMT_TEXT_NOT_WRITTEN)},
        {"empty path", false, false, false, "", 11, boxOf(MFMT_TEXT_NOT_WRITTEN)},
        {"no stitches, no stream file", false, false, true, "rose.hus", 11, boxOf(MFMT_TEXT_NOT_WRITTEN)},
        {"no stitches, no stream in memory", false, false, true, "rose.pes", 14,
         boxOf(MFMT_TEXT_NOT_WRITTEN)},
    };
    DesignRecord* empty = designNew(1000.0f, 1000.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBoxes.clear();
        if (c.noSummary)
            dsgSetSummaryBlob(design, nullptr, 0);
        const std::string target = c.path[0] ? path(c.path) : std::string();
        DesignRecord* saved = c.noRecord ? nullptr : c.noStitches ? empty : record;
        EXPECT_EQ(mfmtSaveDesign(saved, design, target.c_str(), c.key, dir.c_str()), -1);
        EXPECT_EQ(gBoxes, std::vector<std::string>{c.box});
        EXPECT_TRUE(files().empty());
        setSummary({0, 3});
    }
    designFree(empty);
}

// A design too wide or too high for a Melco CND file: the element writer's size errors.
TEST_F(MachineSave, CndSizeErrorsAreShown)
{
    struct Case {
        const char* what;
        float width, height;
        std::string box;
    } cases[] = {
        {"too wide", 5460, 100, boxOf(MFMT_TEXT_CND_WIDE)},
        {"too high", 100, 5460, boxOf(MFMT_TEXT_CND_HIGH)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBoxes.clear();
        DesignRecord* big = lineDesign(c.width, c.height);
        EXPECT_EQ(mfmtSaveDesign(big, design, path("rose.cnd").c_str(), 4, dir.c_str()), -1);
        EXPECT_EQ(gBoxes, std::vector<std::string>{c.box});
        EXPECT_TRUE(files().empty());
        designFree(big);
    }
}

TEST(MachineSaveTexts, LoaderTextsReplaceTheBuiltInOnes)
{
    const std::string builtIn = mfmtText(MFMT_TEXT_CND_WIDE);
    EXPECT_FALSE(builtIn.empty());
    mfmtSetTextLoader([](int id, void*) -> const char* { return id == MFMT_TEXT_CND_WIDE ? "wide" : ""; },
                      nullptr);
    EXPECT_STREQ(mfmtText(MFMT_TEXT_CND_WIDE), "wide");
    EXPECT_STREQ(mfmtText(MFMT_TEXT_CND_HIGH), "The design is too high for a Melco CND file.");
    mfmtSetTextLoader(nullptr, nullptr);
    EXPECT_EQ(mfmtText(MFMT_TEXT_CND_WIDE), builtIn);
}

} // namespace
