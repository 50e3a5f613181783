// Melco normal disks: list and read the EXP and the CND designs of a random diskette image.
#include "fuzz/fuzz_disk.h"
#include "machine/mdiskmelco.h"

namespace
{
int listExp(char** names, int limit)
{
    return melcoDiskList(names, 0, limit);
}
// The EXP listing's designs are read as EXP designs (the job's CND flag 0).
int readExp(MachineJob* job)
{
    job->cndFlag = 0;
    return melcoDiskRead(job);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // From the directory (block 10) on: the map, the system index blocks, the first designs.
    fuzzDiskImage(data, size, 800 * 256, 10 * 256);
    fuzzDiskReadAll(listExp, readExp, 3);

    // CND element files travel as they are: a read hands out a file at a new path of its own.
    static char buffers[160][256];
    char* names[160];
    for (int i = 0; i < 160; i++)
        names[i] = buffers[i];
    const int count = melcoDiskList(names, 1, 160);
    if (count > 157)
        std::abort();
    for (int i = 0; i < count && i < 3; i++) {
        MachineJob job;
        std::memset(&job, 0, sizeof job);
        std::snprintf(job.streamPath, sizeof job.streamPath, "%s/%s", fuzzFolder().c_str(), names[i]);
        job.cndFlag = 1;
        const std::string asked = job.streamPath;
        if (melcoDiskRead(&job) < 0)
            continue;
        if (asked == job.streamPath || std::remove((std::string(job.streamPath) + ".tap").c_str()) != 0)
            std::abort();
    }
    return 0;
}
