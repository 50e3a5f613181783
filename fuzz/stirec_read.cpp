// The stitch-object record bytes: arbitrary bytes checked as a stitch-object record (its points
// area walked, every points block and part record checked and their points, guide pairs,
// character links, parameter blocks and patterns read), and the same bytes read directly as a
// points block, a part record, a pattern sub-record and an outline-list sub-record.
#include "engine/records/pattern.h"
#include "files/stirecbytes.h"

#include <vector>

namespace
{

volatile double sink;

void readPoints(const uint8_t* block, uint64_t size)
{
    StiPointsView view;
    if (!stiPointsCheck(block, size, &view))
        return;
    double total = view.entryX + view.exitY;
    for (int i = 0; i < view.count; i++) {
        uint8_t attribute;
        double x, y;
        stiPointAt(view.points, i, &attribute, &x, &y);
        total += x + y + attribute;
    }
    for (int i = 0; i < view.guideCount; i++)
        total += view.guides[8 * i] + view.guides[8 * i + 7];
    if (view.charLink) {
        StiCharLink link;
        stiCharLinkRead(view.charLink, &link);
        total += link.outline;
    }
    sink = total;
}

void readPattern(const uint8_t* sub, uint64_t size)
{
    uint64_t at, end;
    int guides;
    PatternRecord* pattern = stiPatternReadRows(sub, size, &at, &end, &guides);
    if (pattern)
        sink = pattern->rowPitch + double(at <= end);
    patternFree(pattern);
}

void readPart(const uint8_t* record, uint64_t size)
{
    StiPartView view;
    if (!stiPartCheck(record, size, &view))
        return;
    double total = view.bodies[0] + view.bodies[view.bodiesBytes - 1];
    if (view.params)
        total += stiSlotGet(view.params, 67) + stiParamsFlags(view.params);
    for (int i = 0; i < view.pointCount; i++) {
        uint8_t attribute;
        double x, y;
        stiPointAt(view.points, i, &attribute, &x, &y);
        total += x;
    }
    if (view.pattern)
        readPattern(view.pattern, view.patternBytes);
    sink = total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* b = bytes.data();
    StiRecView view;
    if (stiRecCheck(b, size, &view)) {
        for (int at : {10, 18, 22, 54, 71, 73})
            sink = stiSlotGet(view.params, at);
        if (view.sub)
            readPattern(view.sub, view.subSize);
        StiBlockWalk walk;
        stiBlockWalkBegin(&walk, b, &view);
        int kind;
        uint64_t offset;
        uint32_t blockSize;
        while (stiBlockWalkNext(&walk, &kind, &offset, &blockSize)) {
            readPoints(b + offset, blockSize);
            readPart(b + offset, blockSize);
        }
        if (view.linkCount > 32)
            sink = view.extra[2 * (view.linkCount - 32) - 1];
    }
    readPoints(b, size);
    readPart(b, size);
    readPattern(b, size);
    uint64_t at, end;
    int items;
    if (stiOutlinesArea(b, size, &at, &end, &items))
        sink = b[end - 1];
    return 0;
}
