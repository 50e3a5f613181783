// Helper of the fuzz targets of the machine disk layouts: the input becomes the diskette image
// that the floppy driver reads (FLOMX_IMAGE), and each design the layout lists is read back into a
// stream, which is checked as the machine-file readers' streams are (fuzzCheckStream).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_machine.h"
#include "machine/mformat.h"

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
