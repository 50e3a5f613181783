// Motif files: arbitrary bytes read as a motif, with and without the polylines; a motif read is
// written out again.
#include "elements/dudlist.h"
#include "files/motiffile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    float width, height;
    uint8_t colours[256 * 3];
    motifReadBytes(data, size, &width, &height, colours, 256, nullptr);
    CDudList* list = nullptr;
    if (motifReadBytes(data, size, &width, &height, colours, 256, &list) == 0) {
        std::vector<uint8_t> again;
        motifBuildBytes(list, colours, 256, &again);
        list->DeleteAll();
        delete list;
    }
    return 0;
}
