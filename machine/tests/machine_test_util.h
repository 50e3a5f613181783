// Shared helpers of the machine tests: a private temporary folder (also set as TMP, so work
// folders land in it) and small file helpers.
#pragma once

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

// Gives each test a private folder and points TMP at it while the test runs, then puts the
// variable back and deletes the folder. The free functions after the fixture convert between
// stitch records and their five-byte form, prepare a job, and build small designs from path
// points. Tests can therefore check a stream either as decoded records or as raw bytes. The file
// helpers are static, so rawStream can use one without a fixture object.
class MachineTempDir : public ::testing::Test
{
public:
    std::string dir;
    std::string savedTmp;
    // Tells an unset TMP from one set to an empty string, so that TearDown can restore either
    // state.
    bool hadTmp = false;

    void SetUp() override
    {
        char pattern[] = "/tmp/machine_testXXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array; afterwards it holds the folder's path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const char* tmp = getenv("TMP");
        hadTmp = tmp != nullptr;
        if (tmp)
            savedTmp = tmp;
        setenv("TMP", dir.c_str(), 1);
    }

    void TearDown() override
    {
        if (hadTmp)
            setenv("TMP", savedTmp.c_str(), 1);
        else
            unsetenv("TMP");
        // With an error code remove_all reports a failure instead of throwing, and the test then
        // fails with the message.
        std::error_code removed;
        std::filesystem::remove_all(dir, removed);
        ASSERT_FALSE(removed) << removed.message();
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    static void writeBytes(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        FILE* f = fopen(file.c_str(), "wb");
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        fclose(f);
    }

    // A file that cannot be opened gives the same empty result as an empty file; exists tells the
    // two apart.
    static std::vector<uint8_t> readBytes(const std::string& file)
    {
        std::vector<uint8_t> bytes;
        FILE* f = fopen(file.c_str(), "rb");
        if (!f)
            return bytes;
        // Kept as an int because a byte of 0xFF, once narrowed to a char, could be taken for EOF.
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(f);
        return bytes;
    }

    static bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }

    // Names in the folder (without "." and "..").
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        DIR* d = opendir(dir.c_str());
        if (!d)
            return names;
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
        return names;
    }
};

// ---- Streams and jobs ----

inline std::vector<uint8_t> streamBytes(const std::vector<MachineStitch>& records)
{
    // Records lie back to back without a header, so record i starts at byte 5 * i and three
    // records give 15 bytes.
    std::vector<uint8_t> bytes;
    for (const MachineStitch& r : records) {
        uint8_t b[5];
        mstreamRecordToBytes(&r, b);
        bytes.insert(bytes.end(), b, b + 5);
    }
    return bytes;
}

inline std::vector<MachineStitch> loadStream(const std::string& file)
{
    // The array comes from mstreamLoad and is released here with free once copied. A zero or
    // negative count gives an empty result.
    MachineStitch* records = nullptr;
    int n = mstreamLoad(file.c_str(), &records);
    std::vector<MachineStitch> result;
    for (int i = 0; i < n; i++)
        result.push_back(records[i]);
    free(records);
    return result;
}

// All stream records of a file, the code-32 record included.
inline std::vector<MachineStitch> rawStream(const std::string& file)
{
    std::vector<uint8_t> bytes = MachineTempDir::readBytes(file);
    std::vector<MachineStitch> result;
    // A tail shorter than five bytes is ignored: 12 bytes give the records at 0 and 5, since 10 +
    // 5 exceeds 12.
    for (size_t i = 0; i + 5 <= bytes.size(); i += 5) {
        MachineStitch r;
        mstreamRecordFromBytes(&bytes[i], &r);
        result.push_back(r);
    }
    return result;
}

inline bool sameRecord(const MachineStitch& a, int code, int dx, int dy)
{
    return a.code == code && a.dx == dx && a.dy == dy;
}

inline MachineJob newJob(const std::string& streamBase)
{
    MachineJob job;
    // Zeroing first gives every field not set below a defined value.
    memset(&job, 0, sizeof job);
    snprintf(job.streamPath, sizeof job.streamPath, "%s", streamBase.c_str());
    job.width = 10000;
    job.height = 10000;
    job.colorCount = 1;
    return job;
}

// ---- Designs ----

inline PathPoint pt(float x, float y, int kind = 0)
{
    PathPoint p = {x, y, (uint8_t)kind, 0};
    return p;
}

// Adds an object whose primary part holds one stitch path of the colour.
inline void addObject(DesignRecord* design, int colour, const std::vector<PathPoint>& points)
{
    EngObject* object = objNew();
    ASSERT_NE(object, nullptr);
    object->primary = partNew();
    ASSERT_NE(object->primary, nullptr);
    object->primary->colour = (int16_t)colour;
    Path* path = pathFromPoints(points.data(), (int32_t)points.size(), 1004, (int16_t)colour);
    ASSERT_NE(path, nullptr);
    object->primary->paths = listNew(path);
    // Only this step links the object into the design; a check that fails earlier leaves the
    // design as it was.
    ASSERT_TRUE(listAppend(design->objects, object));
}

// Two colours, a long stitch, a far start, trims and long moves to and from the design.
inline DesignRecord* sampleDesign()
{
    DesignRecord* design = designNew(2000.0f, 1000.0f, 0.0f, 0.0f);
    design->startPoint = pt(100, 500);
    design->endPoint = pt(1900, 500);
    // The long stitch runs 250 units, from (150, 460) to (400, 460). The next object starts 800
    // units further along x, while the last two share colour 3 and lie only 10 apart.
    addObject(design, 0, {pt(110, 500), pt(150, 500), pt(150, 460), pt(400, 460), pt(400, 460, 43)});
    addObject(design, 3, {pt(1200, 700, 4), pt(1210, 700), pt(1210, 760), pt(1300, 760)});
    addObject(design, 3, {pt(1310, 760), pt(1310, 700), pt(1310, 700, 43)});
    return design;
}
