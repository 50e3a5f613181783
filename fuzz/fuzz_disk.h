// Helpers of the fuzz targets of the machine disk layouts: the input is the start of a diskette
// image (the rest of the disk zero), written to the fuzz folder as the image the floppy driver
// opens. Boxes answer at once (no box hook: Cancel, or OK for an OK-only box), so nothing waits.
#pragma once

#include "fuzz/fuzz_files.h"
#include "machine/mformat.h"
#include "machine/mpath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Writes the image of `diskBytes` bytes made from the input and points the driver (and the
// work folders) at the fuzz folder. The image's bytes, to check that reading left them alone.
inline std::vector<uint8_t> fuzzDiskImage(const uint8_t* data, size_t size, size_t diskBytes)
{
    static const std::string image = [] {
        std::string path = fuzzFolder() + "/disk.img";
        setenv("FLOMX_IMAGE", path.c_str(), 1);
        setenv("TMP", fuzzFolder().c_str(), 1);
        return path;
    }();
    std::vector<uint8_t> disk(diskBytes, 0);
    std::copy(data, data + std::min(size, diskBytes), disk.begin());
    fuzzWriteFile("disk.img", disk.data(), disk.size());
    return disk;
}

// Reads the listed design with the layout's reader (the job's CND flag `cndFlag`, its stream path
// the name made safe, as the program's dialogs do). A success hands out a stream at a new path,
// which is removed; a failure leaves the job's path alone. Reading never changes the disk.
inline void fuzzDiskRead(int (*read)(MachineJob*), const char* name, int cndFlag,
                         const std::vector<uint8_t>& disk)
{
    MachineJob job;
    std::memset(&job, 0, sizeof job);
    char safe[kMachinePathMax];
    if (mpathSafeName(safe, sizeof safe, name) < 0 ||
        mpathJoin(job.streamPath, sizeof job.streamPath, fuzzFolder().c_str(), safe, nullptr) < 0)
        std::abort();
    job.cndFlag = cndFlag;
    job.width = 10000;
    job.height = 10000;
    job.colorCount = 1;
    const std::string asked = job.streamPath;
    if (read(&job) >= 0) {
        std::string stream = std::string(job.streamPath) + ".tap";
        if (asked == job.streamPath || std::remove(stream.c_str()) != 0)
            std::abort();
    } else if (asked != job.streamPath) {
        std::abort();
    }
    FILE* f = std::fopen((fuzzFolder() + "/disk.img").c_str(), "rb");
    std::vector<uint8_t> now(disk.size() + 1);
    const size_t got = f ? std::fread(now.data(), 1, now.size(), f) : 0;
    if (f)
        std::fclose(f);
    if (got != disk.size() || !std::equal(disk.begin(), disk.end(), now.begin()))
        std::abort();
}
