// Fuzz harness of the manual-stitch analysis: any bytes as needle points (two signed 16-bit
// hundredths of a unit each, at most 400 points), as machine-file imports can hand them over. The
// points are measured, recognised with a seed at the first point and segmented into objects;
// everything made is freed.
#include "artwork/stitchrecognize.h"
#include "artwork/stitchruns.h"
#include "artwork/stitchsegment.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

void freeObjectItem(void* item)
{
    objFree(static_cast<EngObject*>(item));
}

void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<PathPoint> points;
    for (size_t i = 0; i + 4 <= size && points.size() < 400; i += 4) {
        int16_t x, y;
        memcpy(&x, data + i, 2);
        memcpy(&y, data + i + 2, 2);
        points.push_back(PathPoint{3000.0f + x / 100.0f, 3000.0f + y / 100.0f, 0, 0});
    }
    if (points.empty())
        return 0;
    DesignRecord* design = designNew(7000, 7000, 0, 0);
    EngObject* object = objNew();
    object->primary = partNew();
    object->primary->type = 2040;
    object->primary->colour = static_cast<int16_t>(data[0]);
    object->primary->params.splitLongStitches = 0;
    object->primary->paths =
        pathListNew(pathFromPoints(points.data(), static_cast<int32_t>(points.size()), 1004, data[0]));
    partRefreshRect(object->primary);

    StitchEstimates estimates;
    stitchEstimate(object, &estimates);
    int32_t found = 0;
    stitchRecognize(design, object, &points[0], &found);
    ItemList* nodes = nullptr;
    ItemList* objects = manualToObjects(design, object, &nodes);
    objListFree(objects, freeObjectItem);
    nodeListFree(nodes, freeNodeItem);
    objFree(object);
    designFree(design);
    return 0;
}
