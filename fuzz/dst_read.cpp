// The DST reader: arbitrary bytes as a ".dst" machine file, converted to a stream file.
#include <cstring>

#include "fuzz/fuzz_files.h"
#include "machine/mcodec.h"
#include "machine/mformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("design.dst", data, size);
    MachineJob job;
    std::memset(&job, 0, sizeof job);
    std::snprintf(job.streamPath, sizeof job.streamPath, "%s/design", fuzzFolder().c_str());
    job.width = 10000;
    job.height = 10000;
    job.colorCount = 1;
    mcodecReadFile(MCODEC_DST, &job);
    std::remove((fuzzFolder() + "/design.tap").c_str());
    return 0;
}
