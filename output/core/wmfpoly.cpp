/*
 * Walks the records of a Windows metafile and collects their outlines as a list of point arrays.
 * wmfParse steps from record to record by the length each one states and hands polygon, polyline
 * and poly-polygon records to readers that append to one Builder. After the walk, one pass over
 * the points finds their extent and another moves them to the origin with y up. The list then
 * belongs to the caller, who can scale it by one of the two factor functions and releases it with
 * wmfFreePolylines.
 */
#include "output/core/wmfpoly.h"

#include "imaging/metafile.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

namespace
{

enum : uint16_t {
    kRecSetWindowOrg = 0x020B,
    kRecPolygon = 0x0324,
    kRecPolyline = 0x0325,
    kRecPolyPolygon = 0x0538,
};
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kHeaderBytes = 18;
constexpr size_t kRecordHeadBytes = 6; // size (u32, words) and function (u16)
constexpr int kPolyPolygonMax = 1000;

uint16_t u16At(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int16_t i16At(const uint8_t* p)
{
    return static_cast<int16_t>(u16At(p));
}
uint32_t u32At(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The growing list of the walk.
struct Builder {
    WmfPolyline* list = nullptr;
    int count = 0;
    int capacity = 0;
};

// Appends an entry of n points read as (x, y) pairs of i16 from data; fewer than 2 points give
// none, and a list that cannot grow skips it.
void addEntry(Builder* b, const uint8_t* data, int n, bool closed, bool mayClose)
{
    if (n < 2)
        return;
    WmfPoint* points = static_cast<WmfPoint*>(malloc(sizeof(WmfPoint) * static_cast<size_t>(n)));
    if (!points)
        return;
    for (int i = 0; i < n; i++) {
        points[i].x = i16At(data + 4 * i);
        points[i].y = i16At(data + 4 * i + 2);
    }
    // With at least 4 points, 3 remain after the drop. Example: (0,0) (10,0) (10,10) (1,1) ends at
    // squared distance 1 + 1 = 2 from its start, so it becomes a closed outline of 3 points.
    if (mayClose && n > 3) {
        const double dx = points[n - 1].x - points[0].x;
        const double dy = points[n - 1].y - points[0].y;
        if (dx * dx + dy * dy <= 2.0) {
            n--;
            closed = true;
        }
    }
    // Room doubles from 16. The result of realloc goes to a separate pointer first, so on failure
    // the old list stays valid and only the new points are freed.
    if (b->count == b->capacity) {
        const int capacity = b->capacity ? b->capacity * 2 : 16;
        void* grown = realloc(b->list, sizeof(WmfPolyline) * static_cast<size_t>(capacity));
        if (!grown) {
            free(points);
            return;
        }
        b->list = static_cast<WmfPolyline*>(grown);
        b->capacity = capacity;
    }
    b->list[b->count++] = WmfPolyline{closed ? 1 : 0, n, points};
}

// One polygon or polyline record's parameters (bytes after the record head). False when its
// points do not lie within the record.
bool readPoly(Builder* b, const uint8_t* params, size_t length, bool polygon)
{
    if (length < 2)
        return false;
    const size_t n = u16At(params);
    // Checked before any point is read: 3 points need 2 + 12 = 14 bytes. A 16-bit count keeps the
    // product far from overflow.
    if (2 + 4 * n > length)
        return false;
    addEntry(b, params + 2, static_cast<int>(n), polygon, !polygon);
    return true;
}

bool readPolyPolygon(Builder* b, const uint8_t* params, size_t length)
{
    if (length < 2)
        return false;
    const size_t polygons = u16At(params);
    if (polygons < 1 || polygons > kPolyPolygonMax)
        return true; // adds nothing
    if (2 + 2 * polygons > length)
        return false;
    // The counts are summed and checked against the record before the first entry is added, so a
    // record that is too short adds none of its polygons.
    size_t total = 0;
    for (size_t i = 0; i < polygons; i++)
        total += u16At(params + 2 + 2 * i);
    size_t at = 2 + 2 * polygons;
    if (at + 4 * total > length)
        return false;
    for (size_t i = 0; i < polygons; i++) {
        const int n = u16At(params + 2 + 2 * i);
        addEntry(b, params + at, n, true, false);
        // Advances past polygons of fewer than 2 points too; they add no entry, but their points
        // still take up room in the record.
        at += 4 * static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int wmfParse(const uint8_t* bytes, size_t size, WmfPolyline** list, int* count)
{
    if (list)
        *list = nullptr;
    if (count)
        *count = 0;
    if (!bytes || !list || !count)
        return -1;
    if (size >= kPlaceableBytes && u32At(bytes) == kWmfPlaceableMagic) {
        bytes += kPlaceableBytes;
        size -= kPlaceableBytes;
    }
    if (size < kHeaderBytes || u16At(bytes + 2) != 9)
        return -1;
    // The header states the length in 16-bit words, hence the doubling, done in 64 bits so it
    // cannot wrap. It can only shorten the block, never extend it past the bytes given.
    const uint64_t announced = 2ull * u32At(bytes + 6);
    if (announced < size)
        size = static_cast<size_t>(announced);

    Builder b;
    bool yUp = false;
    size_t at = kHeaderBytes;
    // Testing at < size first keeps the unsigned subtraction from wrapping. A bare 6-byte record
    // at the end also stops the walk here.
    while (at < size && size - at > 8) {
        const uint64_t words = u32At(bytes + at);
        const uint16_t function = u16At(bytes + at + 4);
        if (words == 0)
            break;
        const uint64_t length = words * 2;
        // A length under 3 words would be smaller than the record head and make paramBytes wrap to
        // a huge value.
        if (words < 3 || length > size - at)
            break;
        const uint8_t* params = bytes + at + kRecordHeadBytes;
        const size_t paramBytes = static_cast<size_t>(length) - kRecordHeadBytes;
        bool inside = true;
        switch (function) {
        // The first parameter of this record is y. If several set the origin, the last one decides
        // for the whole artwork.
        case kRecSetWindowOrg:
            if (paramBytes >= 2)
                yUp = i16At(params) < 0;
            break;
        case kRecPolygon:
        case kRecPolyline:
            inside = readPoly(&b, params, paramBytes, function == kRecPolygon);
            break;
        case kRecPolyPolygon:
            inside = readPolyPolygon(&b, params, paramBytes);
            break;
        default:
            break;
        }
        // Outlines read before the bad record are kept; the parse fails only if there are none.
        if (!inside)
            break;
        at += static_cast<size_t>(length);
    }
    if (b.count == 0) {
        free(b.list);
        return -1;
    }

    // No maxX is needed because x is only shifted. With y from 100 to 300 pointing down, y = 100
    // becomes 0 and then 200, the top, while y = 300 becomes 200 and then 0.
    float minX = FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
    for (int i = 0; i < b.count; i++)
        for (int k = 0; k < b.list[i].count; k++) {
            const WmfPoint& p = b.list[i].points[k];
            minX = p.x < minX ? p.x : minX;
            minY = p.y < minY ? p.y : minY;
            maxY = p.y > maxY ? p.y : maxY;
        }
    for (int i = 0; i < b.count; i++)
        for (int k = 0; k < b.list[i].count; k++) {
            WmfPoint& p = b.list[i].points[k];
            p.x -= minX;
            p.y -= minY;
            if (!yUp)
                p.y = (maxY - minY) - p.y;
        }
    *list = b.list;
    *count = b.count;
    return 0;
}

void wmfFreePolylines(WmfPolyline* list, int count)
{
    if (!list)
        return;
    for (int i = 0; i < count; i++)
        free(list[i].points);
    free(list);
}

void wmfScalePolylines(WmfPolyline* list, int count, double factor)
{
    if (!list)
        return;
    for (int i = 0; i < count; i++)
        for (int k = 0; k < list[i].count; k++) {
            list[i].points[k].x = static_cast<float>(list[i].points[k].x * factor);
            list[i].points[k].y = static_cast<float>(list[i].points[k].y * factor);
        }
}

// Reads the header field without checking for the placeable key, so the caller must know that the
// header is there. 1440 units per inch give about 0.01764 mm.
double wmfPlaceableFactor(const uint8_t* bytes, size_t size)
{
    uint16_t unitsPerInch = 0;
    if (bytes && size >= kPlaceableBytes)
        unitsPerInch = u16At(bytes + 14);
    return 25.4 / (unitsPerInch ? unitsPerInch : 576);
}

double wmfConvertedFactor(int32_t widthMm, int32_t heightMm, int32_t widthPx, int32_t heightPx)
{
    if (widthPx <= 0 || heightPx <= 0)
        return 0.044097222;
    // One factor serves both axes, which keeps the proportions. A 320 x 240 mm device of 1280 x
    // 1024 pixels gives 0.25 and 0.234375, so 0.234375 is returned.
    const double across = static_cast<double>(widthMm) / widthPx;
    const double down = static_cast<double>(heightMm) / heightPx;
    return across < down ? across : down;
}
