// The ".PTN" row-pattern reader: arbitrary bytes as a pattern file. A pattern read must hold
// rows whose counts and starts stay within its value array.
#include "artwork/outline/patternfiles.h"
#include "engine/records/block.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BlockPattern* pattern = ptnParse(data, size);
    if (pattern) {
        int total = 0;
        for (int r = 0; r < pattern->rowCount; ++r) {
            if (pattern->rowPoints[r] < 0 || pattern->rowStart[r] != total)
                std::abort();
            total += pattern->rowPoints[r];
        }
        volatile float sink = total > 0 ? pattern->needleX[total - 1] : 0.0f;
        (void)sink;
    }
    blockPatternFree(pattern);
    return 0;
}
