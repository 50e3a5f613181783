// The ".SPA" stitch-pattern reader: arbitrary bytes as a pattern file. A path read holds at least
// one point and no more than the file's bytes can carry.
#include "artwork/outline/patternfiles.h"
#include "engine/records/path.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Path* path = spaParse(data, size);
    if (path && (path->count <= 0 || static_cast<size_t>(path->count) > size / 8))
        std::abort();
    pathFree(path);
    return 0;
}
