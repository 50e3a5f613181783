// The stitch-group clipboard block: arbitrary bytes checked as a stitch group, its records read, and
// the group pasted into a small object at its first and last points and into an object without
// points.
#include "stitches/pointedit/stigroup.h"

#include <vector>

namespace
{

volatile double sink;

void paste(const CPointD* knots, const uint32_t* words, int32_t n, int32_t after, const uint8_t* block,
           size_t size)
{
    PointArrays out;
    if (stiGroupInsert(knots, words, n, after, block, size, &out) != 0)
        return;
    sink = out.knots[out.count - 1].x + out.words[0];
    pointArraysFree(&out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The block exactly as long as the input, so that a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* b = bytes.data();
    int32_t count = stiGroupCheck(b, size);
    double total = 0.0;
    for (int32_t i = 0; i < count; i++) {
        StiGroupRecord record = stiGroupRecordAt(b, i);
        total += record.x + record.y + record.word;
    }
    sink = total;
    CPointD knots[3] = {CPointD(0.0, 0.0), CPointD(1.0, 0.0), CPointD(1.0, 1.0)};
    uint32_t words[3] = {0, kPointSelected, 7};
    paste(knots, words, 3, 0, b, size);
    paste(knots, words, 3, 2, b, size);
    paste(nullptr, nullptr, 0, -1, b, size);
    return 0;
}
