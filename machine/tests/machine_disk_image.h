// Shared fixture of the machine disk layout tests: a diskette image in the test's private
// folder (FLOMX_IMAGE), a box hook that records every box and answers it (and can swap in
// another diskette at the "DISK FULL" question), progress callbacks that record and can ask to
// stop, and designs made into streams by the stream writer.
#pragma once

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mcodeset.h"
#include "machine/mdisk.h"
#include "machine/mpath.h"
#include "machine/mstream.h"
#include "machine/tests/machine_test_util.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

struct DiskSeen {
    std::vector<std::string> boxes; // "text|caption"
    int answer = MDISK_IDOK;
    std::string swapTo; // the image that the "DISK FULL" question puts in the drive when answered OK
    std::vector<std::string> titles;
    int steps = 0;
    int ends = 0;
    int stopAt = 0; // the step whose report asks to stop (0: never)

    bool shown(const std::string& title) const
    {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }
};

inline DiskSeen diskSeen;

// Block n of an image of blocks of `size` bytes (the layouts number their blocks in the order of
// the image).
inline std::vector<uint8_t> blockOf(const std::vector<uint8_t>& image, int n, size_t size)
{
    return std::vector<uint8_t>(image.begin() + n * size, image.begin() + (n + 1) * size);
}

inline int word(const std::vector<uint8_t>& bytes, size_t at)
{
    return (int16_t)mbytesGet16(&bytes[at]);
}

class MachineDiskImage : public MachineTempDir
{
protected:
    std::string image;

    void SetUp() override
    {
        MachineTempDir::SetUp();
        diskSeen = DiskSeen();
        image = path("floppy.img");
        setenv("FLOMX_IMAGE", image.c_str(), 1);
        mdiskSetBoxHook(onBox);
        mdiskSetCallbacks(onBegin, onStep, onEnd);
    }

    void TearDown() override
    {
        mdiskSetBoxHook(nullptr);
        mdiskSetCallbacks(nullptr, nullptr, nullptr);
        unsetenv("FLOMX_IMAGE");
        MachineTempDir::TearDown();
    }

    static int onBox(const char* text, const char* caption, unsigned)
    {
        diskSeen.boxes.push_back(std::string(text) + "|" + caption);
        if (std::string(caption) == "DISK FULL" && diskSeen.answer == MDISK_IDOK && !diskSeen.swapTo.empty())
            setenv("FLOMX_IMAGE", diskSeen.swapTo.c_str(), 1);
        return diskSeen.answer;
    }
    static int onBegin(int, const char* title)
    {
        diskSeen.titles.push_back(title);
        return 0;
    }
    static int onStep(int done)
    {
        diskSeen.steps++;
        return diskSeen.stopAt && done >= diskSeen.stopAt;
    }
    static void onEnd() { diskSeen.ends++; }

    // Formats a fresh image at `file` with the layout's format (answering its question) and
    // forgets what the format showed.
    void formatImage(int (*format)(), const std::string& file)
    {
        DiskSeen kept = diskSeen;
        diskSeen = DiskSeen();
        setenv("FLOMX_IMAGE", file.c_str(), 1);
        ASSERT_EQ(format(), 0);
        setenv("FLOMX_IMAGE", image.c_str(), 1);
        diskSeen = kept;
    }

    // A stream file "<name>.tap" of the records; the stream base path.
    std::string recordStream(const std::string& name, const std::vector<MachineStitch>& records)
    {
        writeBytes(path(name + ".tap"), streamBytes(records));
        return path(name);
    }

    // The sample design written by the stream writer with a built-in code set.
    std::string designStream(const std::string& name, const char* codeSet)
    {
        MachineCodeSet* set = mcsNewBuiltIn(codeSet);
        DesignRecord* design = sampleDesign();
        EXPECT_EQ(mstreamWriteDesign(design, path(name + ".tap").c_str(), set, 0), 1);
        designFree(design);
        mcsFree(set);
        return path(name);
    }

    // The stream that the codec makes of the stream's machine file (written and read back in a
    // folder of its own), to compare a disk's read with.
    std::vector<uint8_t> codecRoundTrip(const std::string& base, int type)
    {
        std::string folder = path("codec");
        mkdir(folder.c_str(), 0700);
        std::string name = folder + "/" + mpathName(base.c_str());
        writeBytes(name + ".tap", readBytes(base + ".tap"));
        MachineJob job = newJob(name);
        EXPECT_EQ(mcodecWriteFile(type, &job), 0);
        EXPECT_GE(mcodecReadFile(type, &job), 0);
        return readBytes(name + ".tap");
    }

    // The reading job of a design name: the stream path names it.
    MachineJob readJob(const std::string& name, int cndFlag = 0)
    {
        MachineJob job = newJob(path(name));
        job.cndFlag = cndFlag;
        return job;
    }

    MachineJob writeJob(const std::string& streamBase, const std::string& name, int cndFlag = 0)
    {
        MachineJob job = newJob(streamBase);
        snprintf(job.machinePath, sizeof job.machinePath, "%s", name.c_str());
        job.cndFlag = cndFlag;
        return job;
    }

    // Overwrites bytes of the image.
    void patch(size_t at, const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> all = readBytes(image);
        std::copy(bytes.begin(), bytes.end(), all.begin() + at);
        writeBytes(image, all);
    }

    // The names a listing into 256-byte buffers gave, "<failed>" for a failed one.
    template <class List> static std::vector<std::string> listed(List list)
    {
        static char buffers[200][256];
        char* names[200];
        for (int i = 0; i < 200; i++)
            names[i] = buffers[i];
        const int n = list(names);
        std::vector<std::string> out(names, names + (n > 0 ? n : 0));
        if (n < 0)
            out.push_back("<failed>");
        return out;
    }

    // The files the operations left in the temporary folder besides the test's own.
    std::vector<std::string> strayFiles(const std::vector<std::string>& own)
    {
        std::vector<std::string> stray;
        for (const std::string& name : entries()) {
            bool mine = false;
            for (const std::string& o : own)
                mine = mine || name == o;
            if (!mine)
                stray.push_back(name);
        }
        return stray;
    }
};
