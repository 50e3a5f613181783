// The element-file import: arbitrary bytes as a ".cnd" file, each record read turned into outline
// nodes with entry, exit and guide, object kinds and stitch parameters, and its bounds taken as the
// import's placement does; then the whole import with the stitches generated for every record.
#include "artwork/outline/cndimport.h"
#include "artwork/outline/recnodes.h"
#include "artwork/outline/recparams.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "fuzz/fuzz_files.h"

namespace
{
void freeNode(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzzWriteFile("design.cnd", data, size);
    CircNode* list = nullptr;
    int count = 0;
    if (cndRead(path.c_str(), &list, &count) != 0) {
        recListFree(&list);
        return 0;
    }
    recCountReset();
    CircNode* node = list;
    for (int i = 0; i < count; ++i, node = node->next) {
        const OutlineRecord* r = reinterpret_cast<const OutlineRecord*>(node);
        PathPoint entry{}, exit{};
        Path* guide = nullptr;
        int colours = 0;
        ItemList* nodes = recToOutlineNodes(r, i, &colours, &entry, &exit, &guide);
        if (!nodes && guide)
            std::abort();
        EngRect box{};
        if (nodes)
            nodeListBounds(nodes, nullptr, &box);
        nodeListFree(nodes, freeNode);
        pathFree(guide);
        int primary = 0, secondary = 0, has = 0;
        StitchParams a{}, b{};
        recObjectKinds(r, &primary, &secondary);
        recToParams(r, nullptr, &a, &b, &has);
        if (has && secondary == kRecKindNone)
            std::abort();
    }
    DesignRecord* design = nullptr;
    if (cndImportRecords(&list, count, &design, 1, nullptr, nullptr, nullptr, nullptr) == 0 && !design)
        std::abort();
    designFree(design);
    recListFree(&list);
    return 0;
}
