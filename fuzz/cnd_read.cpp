// The Melco CND element-file reader: arbitrary bytes as a ".cnd" file, read into element records.
// The elements read must hold the points their counts promise, within the coordinates a file can
// carry, and as many as the count says.
#include "fuzz/fuzz_files.h"
#include "machine/cnd/mcnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzzWriteFile("design.cnd", data, size);
    CircNode* list = nullptr;
    int count = 0;
    int result = cndRead(path.c_str(), &list, &count);
    if ((result == 0) != (count > 0) || (count > 0) != (list != nullptr) || clistCount(&list) != count)
        std::abort();
    CircNode* node = list;
    for (int i = 0; i < count; i++, node = node->next) {
        OutlineRecord* r = reinterpret_cast<OutlineRecord*>(node);
        int n = r->type == kCndChain || r->type == kCndCurveChain ? r->chain.count
                : r->type == kCndFill                             ? r->fill.countA + r->fill.countB
                                                                  : r->column.countA + r->column.countB;
        const OutlinePoint* p = recPoints(r);
        for (int k = 0; k < n; k++) {
            if (p[k].x < 0 || p[k].x > 2 * kCndMaxCoordinate || p[k].y < 0 || p[k].y > 2 * kCndMaxCoordinate)
                std::abort();
        }
    }
    recListFree(&list);
    return 0;
}
