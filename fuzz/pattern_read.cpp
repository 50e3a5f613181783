// Pattern files: arbitrary bytes checked as a pattern file; a file that passes is built again from
// its header and record.
#include "files/patternfile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PatternFileHeader header;
    const uint8_t* record = nullptr;
    uint32_t length = 0;
    if (patternFileCheck(data, size, &header, &record, &length) == 0) {
        std::vector<uint8_t> again;
        patternFileBuild(record, length, header, &again);
    }
    return 0;
}
