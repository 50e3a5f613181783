// Helpers of the fuzz targets of the machine disk layouts: the input becomes the diskette image
// that the floppy driver reads (FLOMX_IMAGE), written to the fuzz folder; the designs listed are
// read back into streams. Boxes answer at once (no box hook: Cancel, or OK for an OK-only box), so
// nothing waits.
#pragma once

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_machine.h"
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

// The image: with the first input byte even, a whole disk of `diskBytes` filled with 0xE5 with the
// rest of the input laid over it from `offset` (the layout's directory, so that small inputs reach
// it); with the first byte odd, exactly the rest of the input (a blank or odd-sized diskette).
inline void fuzzDiskImage(const uint8_t* data, size_t size, size_t diskBytes, size_t offset)
{
    if (size < 1)
        return;
    const bool raw = data[0] & 1;
    data++;
    size--;
    std::string path;
    if (raw) {
        path = fuzzWriteFile("disk.img", data, size);
    } else {
        std::vector<uint8_t> disk(diskBytes, 0xE5);
        std::memcpy(disk.data() + offset, data, std::min(size, diskBytes - offset));
        path = fuzzWriteFile("disk.img", disk.data(), disk.size());
    }
    setenv("FLOMX_IMAGE", path.c_str(), 1);
}

// Lists the layout's designs and reads at most `maxReads` of them, each by its listed name, at its
// position in the listing (`position` set in the job's cndFlag).
inline void fuzzDiskReadAll(int (*list)(char**, int), int (*read)(MachineJob*), int maxReads)
{
    static char buffers[128][256];
    char* names[128];
    for (int i = 0; i < 128; i++) {
        buffers[i][0] = 0;
        names[i] = buffers[i];
    }
    const int count = list(names, 128);
    if (count > 128)
        std::abort();
    for (int i = 0; i < count && i < maxReads; i++) {
        if (std::strlen(names[i]) > 8)
            std::abort();
        MachineJob job;
        std::memset(&job, 0, sizeof job);
        std::snprintf(job.streamPath, sizeof job.streamPath, "%s/%s", fuzzFolder().c_str(), names[i]);
        job.cndFlag = i;
        job.width = 10000;
        job.height = 10000;
        job.colorCount = 1;
        if (read(&job) < 0)
            continue;
        std::string stream = std::string(job.streamPath) + ".tap";
        fuzzCheckStream(stream, job);
        std::remove(stream.c_str());
    }
}
