// Helper of the fuzz targets of the machine-file readers: converts the machine file written in the
// fuzz folder ("design.<ext>") to a stream file, as the read entries do, and removes the stream.
#pragma once

#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_files.h"
#include "machine/mcodec.h"
#include "machine/mformat.h"

inline void fuzzReadMachineFile(int type)
{
    MachineJob job;
    std::memset(&job, 0, sizeof job);
    std::snprintf(job.streamPath, sizeof job.streamPath, "%s/design", fuzzFolder().c_str());
    job.width = 10000;
    job.height = 10000;
    job.colorCount = 1;
    mcodecReadFile(type, &job);
    std::remove((fuzzFolder() + "/design.tap").c_str());
}
