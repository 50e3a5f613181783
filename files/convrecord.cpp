/*
 * Starts engine design records and reads stitch points and times out of existing ones for the
 * conversions. convFirstStitchPath decides what counts as a usable stitch path, and
 * convCollectStitchPoints builds on it to join the paths of an object's two parts. Nothing is kept
 * between calls, and the record and the point array go to the caller.
 */
#include "files/convrecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "files/designdata.h"

DesignRecord* convNewDesignRecord(float width, float height, float margin1, float margin2)
{
    DesignRecord* d = designNew(width, height, margin1, margin2);
    if (d == nullptr)
        return nullptr;
    std::memset(d->name, 0, sizeof(d->name));
    std::free(d->image);
    // Cleared so that the record does not keep a pointer to the pixels just freed.
    d->image = nullptr;
    return d;
}

const Path* convFirstStitchPath(const ObjectPart* part)
{
    if (part == nullptr || part->paths == nullptr)
        return nullptr;
    const Path* p = (const Path*)listFirst(part->paths, nullptr);
    return p != nullptr && p->points != nullptr && p->count > 0 ? p : nullptr;
}

int convCollectStitchPoints(const EngObject* object, int which, PointF** pointsOut)
{
    if (pointsOut != nullptr)
        *pointsOut = nullptr;
    if (object == nullptr || which < 1 || which > 3)
        return 0;
    // The argument works as a bit mask: 1 picks the secondary part, 2 the primary, 3 both. The
    // array order puts the secondary points first.
    const Path* paths[2] = {which & 1 ? convFirstStitchPath(object->secondary) : nullptr,
                            which & 2 ? convFirstStitchPath(object->primary) : nullptr};
    // Summed in 64 bits so that two large counts cannot overflow; the test below then keeps the
    // byte size within INT32_MAX.
    int64_t total = 0;
    for (const Path* p : paths)
        if (p != nullptr)
            total += p->count;
    if (total <= 0 || total > INT32_MAX / (int64_t)sizeof(PointF))
        return 0;
    // Without an output pointer the call only counts, and allocates nothing.
    if (pointsOut == nullptr)
        return (int)total;
    PointF* out = (PointF*)std::malloc((size_t)total * sizeof(PointF));
    if (out == nullptr)
        return 0;
    int k = 0;
    for (const Path* p : paths)
        for (int i = 0; p != nullptr && i < p->count; i++) {
            out[k].x = p->points[i].x;
            out[k].y = p->points[i].y;
            k++;
        }
    *pointsOut = out;
    return (int)total;
}

void convTimeToSystemTime(int32_t time, DesignTime* out)
{
    if (out == nullptr)
        return;
    // Cleared first, so the early returns below leave an all-zero date and the milliseconds stay
    // 0.
    std::memset(out, 0, sizeof(*out));
    std::time_t t = time;
    std::tm parts;
#ifdef _WIN32
    if (time < 0 || localtime_s(&parts, &t) != 0)
        return;
#else
    if (time < 0 || localtime_r(&t, &parts) == nullptr)
        return;
#endif
    out->year = (uint16_t)(parts.tm_year + 1900);
    out->month = (uint16_t)(parts.tm_mon + 1);
    out->dayOfWeek = (uint16_t)(parts.tm_wday + 1);
    out->day = (uint16_t)parts.tm_mday;
    out->hour = (uint16_t)parts.tm_hour;
    out->minute = (uint16_t)parts.tm_min;
    out->second = (uint16_t)parts.tm_sec;
}
