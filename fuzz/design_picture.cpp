// Fuzz harness of the design pictures' pixel walk: points, transforms, zooms and offsets taken from
// the bytes (any float, infinities and NaN included) drawn into a canvas that is exactly as large
// as its rows, as lines, as a polyline and as an outline path of each drawn type in a design
// record. A write outside the canvas or a walk that does not end fails the run.
#include "output/core/designpicture.h"

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct Reader {
    const uint8_t* data;
    size_t size;
    template <class T> T take()
    {
        T value;
        std::memset(&value, 0, sizeof value);
        size_t n = size < sizeof value ? size : sizeof value;
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

const int32_t kTypes[] = {1005, 1006, 1007, 1008, 1011, 1024};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in = {data, size};
    int32_t width = in.take<uint8_t>() % 48 + 1, height = in.take<uint8_t>() % 48 + 1;
    int32_t bottomUp = in.take<uint8_t>() & 1;
    int32_t type = kTypes[in.take<uint8_t>() % 6];
    std::vector<uint8_t> pixels((size_t)width * height);
    PicCanvas canvas = {pixels.data(), width, height, width, bottomUp};

    double line[4];
    for (double& v : line)
        v = in.take<double>();
    picDrawLine(&canvas, line[0], line[1], line[2], line[3], in.take<int32_t>());

    float t[6];
    for (float& v : t)
        v = in.take<float>();
    picSetTransform(t[0], t[1], t[2], t[3], t[4], t[5], in.take<int16_t>(), in.take<int16_t>());
    int32_t count = in.take<uint8_t>() % 12;
    std::vector<PathPoint> points((size_t)count);
    for (PathPoint& p : points)
        p = in.take<PathPoint>();
    picDrawPolyline(&canvas, points.data(), count, in.take<uint8_t>() & 1, 1);

    DesignRecord* record = designNew(in.take<float>(), in.take<float>(), 0, 0);
    // The path is made of zeros and then takes the points: the engine's own rectangle code is not
    // what is fuzzed here.
    std::vector<PathPoint> zeros((size_t)count, PathPoint{0, 0, 0, 0});
    PathNode* node = count > 0 ? nodeNewFromPoints(zeros.data(), count, 1005, 2) : nullptr;
    if (node != nullptr) {
        node->path->type = type;
        std::memcpy(node->path->points, points.data(), sizeof(PathPoint) * (size_t)count);
        node->rect = in.take<EngRect>();
        designAddItems(record, node, nullptr);
    }
    float zoom[4];
    for (float& v : zoom)
        v = in.take<float>();
    picDrawRecord(&canvas, record, in.take<int16_t>(), in.take<int16_t>(), zoom[0], zoom[1], zoom[2],
                  zoom[3]);
    designFree(record);
    return 0;
}
