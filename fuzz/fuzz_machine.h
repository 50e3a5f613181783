// Helper of the fuzz targets of the machine-file readers: converts the machine file written in the
// fuzz folder ("design.<ext>") to a stream file, as the read entries do, and removes the stream.
// A conversion that succeeds (the file whole or cut short) must leave a stream that ends with code 32
// and colour runs within the job's 256 entries; anything else aborts, so that the fuzzer reports it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_files.h"
#include "machine/mcodec.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"
#include "machine/mstream.h"

// Aborts unless the stream file ends with code 32 and the job's colour runs are within 256.
inline void fuzzCheckStream(const std::string& stream, const MachineJob& job)
{
    FILE* f = std::fopen(stream.c_str(), "rb");
    MachineStitch record = {0, 0, 0};
    long records = 0;
    while (f != nullptr && mstreamReadRecord(f, &record) == 1)
        records++;
    if (f != nullptr)
        std::fclose(f);
    if (records == 0 || record.code != MF_EOF_CODE || job.colorCount < 0 || job.colorCount > 256)
        std::abort();
}

inline void fuzzReadMachineFile(int type)
{
    MachineJob job;
    std::memset(&job, 0, sizeof job);
    std::snprintf(job.streamPath, sizeof job.streamPath, "%s/design", fuzzFolder().c_str());
    job.width = 10000;
    job.height = 10000;
    job.colorCount = 1;
    std::string stream = fuzzFolder() + "/design.tap";
    if (mcodecReadFile(type, &job) >= 0)
        fuzzCheckStream(stream, job);
    std::remove(stream.c_str());
}
