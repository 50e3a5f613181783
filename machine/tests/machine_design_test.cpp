#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "machine/mcodec.h"
#include "machine/mcodecdst.h"
#include "machine/mcodeset.h"
#include "machine/mfunc.h"
#include "machine/mimport.h"
#include "machine/mstream.h"
#include "machine_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Rec {
    int code, dx, dy;
    bool operator==(const Rec& o) const { return code == o.code && dx == o.dx && dy == o.dy; }
};

std::ostream& operator<<(std::ostream& os, const Rec& r)
{
    return os << "{" << r.code << ", " << r.dx << ", " << r.dy << "}";
}

std::vector<Rec> load(const std::string& file)
{
    MachineStitch* records = nullptr;
    int n = mstreamLoad(file.c_str(), &records);
    std::vector<Rec> out;
    for (int i = 0; i < n; i++)
        out.push_back({records[i].code, records[i].dx, records[i].dy});
    free(records);
    return out;
}

int countCode(const std::vector<Rec>& records, int code)
{
    int n = 0;
    for (const Rec& r : records)
        n += r.code == code;
    return n;
}

// The trims in a Tajima stream: each is three small jumps.
int tajimaTrims(const std::vector<Rec>& records)
{
    int n = 0;
    for (size_t i = 0; i + 2 < records.size(); i++)
        n += records[i] == Rec{2, 10, 0} && records[i + 1] == Rec{2, -5, -10} &&
             records[i + 2] == Rec{2, -5, -10};
    return n;
}

// The records' running position at the end.
std::pair<int, int> endOf(const std::vector<Rec>& records)
{
    int x = 0, y = 0;
    for (const Rec& r : records) {
        x += r.dx;
        y += r.dy;
    }
    return {x, y};
}

} // namespace

class MachineDesignOutput : public MachineTempDir
{
};

TEST_F(MachineDesignOutput, TajimaStreamToDstAndBack)
{
    MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
    DesignRecord* design = sampleDesign();
    int error = -1;
    ASSERT_EQ(mstreamWrite(design, path("rose.tap").c_str(), 0, tajima, 0, 0, 0, &error), 1);
    EXPECT_EQ(error, 0);
    std::vector<Rec> stream = load(path("rose.tap"));
    ASSERT_FALSE(stream.empty());

    // The start point is not the first stitch: the stream opens with a zero jump.
    EXPECT_EQ(stream.front(), (Rec{2, 0, 0}));
    // It ends with the machine's end: the jump to the end point and TAPE_END.
    EXPECT_EQ(stream.back(), (Rec{30, 0, 0}));
    // From the start (100, 500) to the end (1900, 500): machine y is up, so no net y.
    EXPECT_EQ(endOf(stream), std::make_pair(1800, 0));
    // One needle change (colour 0 to 3) is a STOP; each trim is three small jumps.
    EXPECT_EQ(countCode(stream, MF_STOP), 1);
    EXPECT_EQ(tajimaTrims(stream), 2);
    for (const Rec& r : stream) {
        EXPECT_LE(std::abs(r.dx), 121);
        EXPECT_LE(std::abs(r.dy), 121);
    }

    MachineJob job;
    memset(&job, 0, sizeof job);
    snprintf(job.streamPath, sizeof job.streamPath, "%s", path("rose").c_str());
    job.width = 20000;
    job.height = 20000;
    ASSERT_EQ(mcodecWriteFile(MCODEC_DST, &job), 0);
    std::vector<uint8_t> dst = readBytes(path("rose.dst"));
    ASSERT_EQ((dst.size() - 512) % 3, 0u);
    EXPECT_EQ(std::string((const char*)dst.data(), 20), "LA:ROSE            \r");
    EXPECT_EQ(dst[124], 0x1A);
    int colourChanges = 0;
    for (size_t i = 512; i + 3 <= dst.size(); i += 3) {
        int dx, dy;
        dstDecodeStep(&dst[i], &dx, &dy);
        EXPECT_LE(std::abs(dx), 121);
        EXPECT_LE(std::abs(dy), 121);
        colourChanges += dst[i + 2] == DST_COLOR;
    }
    EXPECT_EQ(colourChanges, 1);
    char co[8];
    snprintf(co, sizeof co, "CO:%3d", colourChanges);
    EXPECT_EQ(std::string((const char*)dst.data() + 31, 6), co);

    ASSERT_EQ(remove(path("rose.tap").c_str()), 0);
    MachineJob in;
    memset(&in, 0, sizeof in);
    snprintf(in.streamPath, sizeof in.streamPath, "%s", path("rose").c_str());
    in.width = 20000;
    in.height = 20000;
    ASSERT_EQ(mcodecReadFile(MCODEC_DST, &in), 0);
    EXPECT_EQ(load(path("rose.tap")), stream);

    designFree(design);
    mcsFree(tajima);
}

TEST_F(MachineDesignOutput, TajimaFileImportsWithItsStitchesAndTrims)
{
    // Design -> Tajima stream -> DST file -> stream -> design, in the converting mode.
    MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
    DesignRecord* design = sampleDesign();
    ASSERT_EQ(mstreamWriteDesign(design, path("rose.tap").c_str(), tajima, 0), 1);
    MachineJob job;
    memset(&job, 0, sizeof job);
    snprintf(job.streamPath, sizeof job.streamPath, "%s", path("rose").c_str());
    job.width = job.height = 20000;
    ASSERT_EQ(mcodecWriteFile(MCODEC_DST, &job), 0);
    ASSERT_EQ(mcodecReadFile(MCODEC_DST, &job), 0);
    const int convert = 1;
    DesignRecord* back =
        mimportDesign(path("rose.tap").c_str(), 0, &convert, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(back, nullptr);

    // Every stitch comes back where it was, relative to the first, and in the same order.
    auto stitches = [](DesignRecord* d) {
        std::vector<std::pair<float, float>> out;
        for (ListNode* node = d->objects->first; node; node = node->next) {
            EngObject* object = (EngObject*)node->item;
            Path* path = (Path*)dlistFirst(object->primary->paths);
            for (int32_t i = 0; path && i < path->count; i++) {
                PathPoint p = path->points[i];
                if ((p.kind & 0x3F) == 0)
                    out.push_back({p.x, p.y});
            }
        }
        for (size_t i = out.size(); i-- > 0;) {
            out[i].first -= out[0].first;
            out[i].second -= out[0].second;
        }
        return out;
    };
    std::vector<std::pair<float, float>> sent = stitches(design), got = stitches(back);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(sent.size(), 9u);

    // Each trim (three small jumps in the file) is one trim point again; the object it ends
    // carries the trim flag, and the jumps are gone. The colour changes where the first path
    // ends, so the long move to the second follows the stop: a run of jumps, which a Tajima
    // machine (and the reader) takes for a trim of its own, kept as a jump object.
    int trimPoints = 0, flagged = 0, jumps = 0;
    for (ListNode* node = back->objects->first; node; node = node->next) {
        EngObject* object = (EngObject*)node->item;
        flagged += (object->flags & 16) != 0;
        Path* path = (Path*)dlistFirst(object->primary->paths);
        for (int32_t i = 0; path && i < path->count; i++) {
            trimPoints += (path->points[i].kind & 0x3F) == 43;
            jumps += (path->points[i].kind & 0x3F) == 42;
        }
    }
    EXPECT_EQ(trimPoints, 3);
    EXPECT_EQ(flagged, 2) << "the last trim is followed by the end, which flushes the run";
    EXPECT_EQ(jumps, 0);
    designFree(back);
    designFree(design);
    mcsFree(tajima);
}

TEST_F(MachineDesignOutput, BarudanKeepsTrimsAndNeedles)
{
    MachineCodeSet* barudan = mcsNewBuiltIn("Barudan");
    DesignRecord* design = sampleDesign();
    ASSERT_EQ(mstreamWriteDesign(design, path("b.tap").c_str(), barudan, 0), 1);
    std::vector<Rec> stream = load(path("b.tap"));
    EXPECT_EQ(countCode(stream, MF_TRIM), 2);
    EXPECT_EQ(countCode(stream, MF_NEEDLE_1 + 3), 1); // needle 4
    EXPECT_EQ(stream.back(), (Rec{30, 0, 0}));
    designFree(design);
    mcsFree(barudan);
}

TEST_F(MachineDesignOutput, FailuresWriteNoStream)
{
    MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
    int error = -1;
    EXPECT_EQ(mstreamWrite(nullptr, path("x.tap").c_str(), 0, tajima, 0, 0, 0, &error), 0);
    EXPECT_EQ(error, 0);
    DesignRecord* empty = designNew(100.0f, 100.0f, 0.0f, 0.0f);
    EXPECT_EQ(mstreamWriteDesign(empty, path("e.tap").c_str(), tajima, 0), 0);
    EXPECT_FALSE(exists(path("e.tap")));
    DesignRecord* design = sampleDesign();
    EXPECT_EQ(mstreamWriteDesign(design, path("no/such/folder/d.tap").c_str(), tajima, 0), 0);
    designFree(design);
    designFree(empty);
    mcsFree(tajima);
}

TEST_F(MachineDesignOutput, NeedleMarksAtAPathEndAreDroppedBeforeTheNextPath)
{
    MachineCodeSet* barudan = mcsNewBuiltIn("Barudan");
    DesignRecord* design = designNew(1000.0f, 1000.0f, 0.0f, 0.0f);
    design->startPoint = pt(100, 100);
    design->endPoint = pt(200, 100);
    // The first path ends with a needle-5 mark, the second starts with a needle-7 mark.
    addObject(design, 0, {pt(100, 100), pt(150, 100), pt(150, 100, 5)});
    addObject(design, 6, {pt(160, 100, 7), pt(170, 100), pt(180, 100)});
    ASSERT_EQ(mstreamWriteDesign(design, path("n.tap").c_str(), barudan, 0), 1);
    std::vector<Rec> stream = load(path("n.tap"));
    EXPECT_EQ(countCode(stream, MF_NEEDLE_1 + 4), 0); // stripped
    EXPECT_EQ(countCode(stream, MF_NEEDLE_1 + 6), 1);
    // The first stitch is the start point: no start record.
    EXPECT_EQ(stream.front(), (Rec{1, 0, 0}));
    designFree(design);
    mcsFree(barudan);
}

// Paths that carry no marks of their own, as the conversion of a document gives them: every
// change of colour between two paths becomes a needle change, which a DST file keeps as a colour
// change, and the trims stay trims. Writing the design again gives the same stream.
TEST_F(MachineDesignOutput, ColourChangesBetweenUnmarkedPathsReachTheDstFile)
{
    MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
    DesignRecord* design = designNew(1000.0f, 1000.0f, 0.0f, 0.0f);
    design->startPoint = pt(100, 100);
    design->endPoint = pt(900, 100);
    const struct {
        int colour;
        bool trim;
    } objects[] = {{0, false}, {3, true}, {3, false}, {5, true}, {0, false}, {32, false}};
    float x = 100;
    for (const auto& o : objects) {
        std::vector<PathPoint> points = {pt(x, 100), pt(x + 20, 100), pt(x + 20, 130)};
        if (o.trim)
            points.push_back(pt(x + 20, 130, 43));
        addObject(design, o.colour, points);
        x += 100;
    }
    // Colour 32 is sewn with needle 1, as colour 0 is: three changes.
    const int changes = 3, trims = 2;

    ASSERT_EQ(mstreamWriteDesign(design, path("c.tap").c_str(), tajima, 0), 1);
    const std::vector<Rec> stream = load(path("c.tap"));
    ASSERT_EQ(mstreamWriteDesign(design, path("again.tap").c_str(), tajima, 0), 1);
    EXPECT_EQ(load(path("again.tap")), stream);

    MachineJob job;
    memset(&job, 0, sizeof job);
    snprintf(job.streamPath, sizeof job.streamPath, "%s", path("c").c_str());
    job.width = job.height = 20000;
    ASSERT_EQ(mcodecWriteFile(MCODEC_DST, &job), 0);
    ASSERT_EQ(remove(path("c.tap").c_str()), 0);
    ASSERT_EQ(mcodecReadFile(MCODEC_DST, &job), 0);
    const std::vector<Rec> back = load(path("c.tap"));
    EXPECT_EQ(countCode(back, MF_STOP), changes);
    EXPECT_EQ(tajimaTrims(back), trims);
    designFree(design);
    mcsFree(tajima);
}

// The way from one object to the next: no plain stitch of the machine file is longer than the
// longest move (120 units), a longer way is jumps, and a DST file and a PES file read back keep
// it so.
TEST_F(MachineDesignOutput, WaysBetweenObjectsAreJumpsInEveryFile)
{
    MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
    MachineCodeSet* pes = mcsNewBuiltIn("PES");
    ASSERT_NE(pes, nullptr);
    const struct {
        float gap; // from one object's last point to the next one's first, along x
        int jumps; // jumps that way takes at least
    } gaps[] = {{0, 0}, {30, 0}, {119, 0}, {121, 2}, {600, 5}};
    DesignRecord* design = designNew(3000.0f, 1000.0f, 0.0f, 0.0f);
    design->startPoint = pt(100, 500);
    float x = 100;
    addObject(design, 0, {pt(x, 500), pt(x + 20, 500), pt(x + 20, 480)});
    x += 20;
    int wayJumps = 0;
    for (const auto& g : gaps) {
        x += g.gap;
        addObject(design, 0, {pt(x, 480), pt(x + 20, 480), pt(x + 20, 460)});
        x += 20;
        wayJumps += g.jumps;
    }
    design->endPoint = pt(x, 460);

    for (MachineCodeSet* set : {tajima, pes}) {
        const int type = set == tajima ? MCODEC_DST : MCODEC_PES;
        ASSERT_EQ(mstreamWriteDesign(design, path("w.tap").c_str(), set, 0), 1);
        const std::vector<Rec> stream = load(path("w.tap"));
        MachineJob job;
        memset(&job, 0, sizeof job);
        snprintf(job.streamPath, sizeof job.streamPath, "%s", path("w").c_str());
        job.width = 30000;
        job.height = 10000;
        ASSERT_EQ(mcodecWriteFile(type, &job), 0) << type;
        ASSERT_EQ(remove(path("w.tap").c_str()), 0);
        ASSERT_EQ(mcodecReadFile(type, &job), 0) << type;
        const std::vector<Rec> back = load(path("w.tap"));
        for (const std::vector<Rec>* records : {&stream, &back}) {
            const char* what = records == &stream ? "stream" : "file read back";
            for (const Rec& r : *records) {
                if (r.code == MF_HIT) {
                    EXPECT_LE(std::hypot(r.dx, r.dy), 120.0) << type << " " << what << ": " << r;
                }
            }
            EXPECT_GE(countCode(*records, MF_JUMP), wayJumps) << type << " " << what;
        }
        // The needle still ends where the design does.
        EXPECT_EQ(endOf(stream), endOf(back)) << type;
        remove(path("w.tap").c_str());
    }
    designFree(design);
    mcsFree(tajima);
    mcsFree(pes);
}

// A jump object in a colour of its own sews nothing: the needle changes into its colour and out
// of it would stop the machine twice for a thread it never sews. A change with nothing sewn
// before the next one, or before the end, is left out.
TEST_F(MachineDesignOutput, NeedleChangesWithNothingSewnAreLeftOut)
{
    MachineCodeSet* barudan = mcsNewBuiltIn("Barudan");
    const struct {
        std::vector<int> colours; // -c: a jump object of colour c
        std::vector<int> needles; // the needle codes of the stream, in order
    } cases[] = {
        {{0, -5, 0}, {}},
        {{0, -5, 3}, {MF_NEEDLE_1 + 3}},
        {{0, -5, -6, 3}, {MF_NEEDLE_1 + 3}},
        {{0, -5}, {}},
        {{0, 5, -7, 0}, {MF_NEEDLE_1 + 5, MF_NEEDLE_1}},
        {{-4, 0, 2}, {MF_NEEDLE_1 + 2}},
    };
    for (const auto& c : cases) {
        DesignRecord* design = designNew(2000.0f, 1000.0f, 0.0f, 0.0f);
        design->startPoint = pt(100, 500);
        float x = 100;
        for (int colour : c.colours) {
            const int kind = colour < 0 ? 42 : 0;
            addObject(design, colour < 0 ? -colour : colour,
                      {pt(x, 500, kind), pt(x + 20, 500, kind), pt(x + 20, 480, kind)});
            x += 50;
        }
        design->endPoint = pt(x, 480);
        ASSERT_EQ(mstreamWriteDesign(design, path("n.tap").c_str(), barudan, 0), 1);
        std::vector<int> needles;
        for (const Rec& r : load(path("n.tap")))
            if (r.code >= MF_NEEDLE_1 && r.code <= MF_NEEDLE_1 + 15)
                needles.push_back(r.code);
        EXPECT_EQ(needles, c.needles)
            << "case of " << c.colours.size() << " objects starting " << c.colours[0] << ", " << c.colours[1];
        designFree(design);
    }
    mcsFree(barudan);
}

TEST_F(MachineDesignOutput, FailedWritesAreReported)
{
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
    DesignRecord* design = sampleDesign();
    ASSERT_EQ(symlink("/dev/full", path("full.tap").c_str()), 0);
    EXPECT_EQ(mstreamWriteDesign(design, path("full.tap").c_str(), tajima, 0), 0);
    EXPECT_FALSE(exists(path("full.tap")));
    designFree(design);
    mcsFree(tajima);
}
