// The machine job filled from a stored design summary: arbitrary bytes as the summary of a design
// of 100 x 80 mm; the runs and extents must stay inside the job.
#include "files/designdata.h"
#include "machine/design/mdesign.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DesignData* design = [] {
        DesignData* d = nullptr;
        dsgCreate(&d);
        dsgSetDesignSize(d, 100.0f, 80.0f);
        return d;
    }();
    static ThreadColor colours[32] = {};
    MachineJob job;
    if (mfmtFillJob(&job, "stream", "machine", design, data, (int)size, colours) != 0)
        return 0;
    if (job.colorCount < 1 || job.colorCount > 256 || job.extentLeft < 0 || job.extentBottom < 0 ||
        job.extentRight > job.width || job.extentTop > job.height)
        std::abort();
    for (int i = 0; i < 256; i++)
        if (job.colorIndex[i] > 31 || (i >= job.colorCount) != (job.colorIndex[i] == -1))
            std::abort();
    return 0;
}
