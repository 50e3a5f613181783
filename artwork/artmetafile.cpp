#include "artwork/artmetafile.h"

#include "artwork/artgeom.h"
#include "artwork/artmap.h"
#include "engine/records/trace.h"
#include "imaging/palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kHeaderBytes = 18;
constexpr size_t kRecordHeadBytes = 6; // 32-bit size in words, 16-bit function
constexpr int32_t kSlots = 256;

// Record functions read by the import.
enum : uint16_t {
    kCreatePalette = 0x00F7,
    kSelectObject = 0x012D,
    kCreateDibPatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetWindowOrg = 0x020B,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kCreateRegion = 0x06FF,
};

// Slot values: 0-255 a pen of that palette index, 256-511 a brush of value - 256, then objects
// that carry no colour.
enum : int32_t {
    kSlotBrush = 256,
    kSlotDibPatternBrush = 512,
    kSlotPalette = 513,
    kSlotPatternBrush = 514,
    kSlotFont = 515,
    kSlotRegion = 516,
    kSlotFree = -1,
};

uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Reader {
    ArtDesign* design;
    int32_t slots[kSlots];
    uint8_t palette[768];
    int32_t colours;
    int32_t penColour;
    int32_t brushColour;
};

// A new object takes the lowest free slot; with every slot in use it is dropped.
void newSlot(Reader& r, int32_t value)
{
    for (int32_t& slot : r.slots) {
        if (slot == kSlotFree) {
            slot = value;
            return;
        }
    }
}

// Palette index of a colour value (red in the low byte): an exact match or a new entry while
// there is room, the nearest entry once the palette is full.
int32_t gatherColour(Reader& r, uint32_t value)
{
    const uint8_t red = value & 0xFF, green = (value >> 8) & 0xFF, blue = (value >> 16) & 0xFF;
    if (r.colours >= 256)
        return palNearestColor(r.palette, r.colours, red, green, blue);
    for (int32_t i = 0; i < r.colours; i++) {
        const uint8_t* e = r.palette + 3 * i;
        if (e[0] == red && e[1] == green && e[2] == blue)
            return i;
    }
    uint8_t* e = r.palette + 3 * r.colours;
    e[0] = red;
    e[1] = green;
    e[2] = blue;
    return r.colours++;
}

// Appends the stroke to the design's current contour, or frees it when the chain of current
// children is broken.
void appendStroke(ArtDesign* design, ArtStroke* stroke)
{
    ArtContour* contour = nullptr;
    if (design->current && design->current->current)
        contour = design->current->current->current;
    if (!contour || artContourAppend(contour, stroke) != 0) {
        artStrokeFree(stroke);
        return;
    }
    contour->current = stroke;
}

// A polygon or polyline record of recordBytes bytes: the point count (cut to the record), then
// 16-bit x, y pairs. A polygon whose last point differs from its first is closed.
void readPoly(Reader& r, const uint8_t* record, size_t recordBytes, bool polygon)
{
    if (recordBytes < kRecordHeadBytes + 2)
        return;
    const size_t room = (recordBytes - kRecordHeadBytes - 2) / 4;
    const size_t n = std::min<size_t>(read16(record + kRecordHeadBytes), room);
    if (n == 0)
        return;
    const uint8_t* data = record + kRecordHeadBytes + 2;
    std::vector<ArtPoint16> points(n);
    for (size_t i = 0; i < n; i++)
        points[i] = ArtPoint16{static_cast<int16_t>(read16(data + 4 * i)),
                               static_cast<int16_t>(read16(data + 4 * i + 2))};
    if (polygon && (points[0].x != points[n - 1].x || points[0].y != points[n - 1].y))
        points.push_back(points[0]);
    ArtStroke* stroke = artStrokeFromPoints(ART_POLYLINE, static_cast<int32_t>(points.size()), points.data(),
                                            ART_POINTS_INT16);
    if (!stroke)
        return;
    stroke->colour = static_cast<uint8_t>(polygon ? r.brushColour : r.penColour);
    appendStroke(r.design, stroke);
}

void readRecord(Reader& r, const uint8_t* record, size_t recordBytes)
{
    const uint16_t function = read16(record + 4);
    const uint8_t* params = record + kRecordHeadBytes;
    const size_t paramBytes = recordBytes - kRecordHeadBytes;
    switch (function) {
    case kCreatePalette:
        newSlot(r, kSlotPalette);
        break;
    case kCreateDibPatternBrush:
        newSlot(r, kSlotDibPatternBrush);
        break;
    case kCreatePatternBrush:
        newSlot(r, kSlotPatternBrush);
        break;
    case kCreateFontIndirect:
        newSlot(r, kSlotFont);
        break;
    case kCreateRegion:
        newSlot(r, kSlotRegion);
        break;
    case kSelectObject:
    case kDeleteObject: {
        if (paramBytes < 2)
            break;
        const uint16_t index = read16(params);
        if (index >= kSlots || r.slots[index] == kSlotFree)
            break;
        const int32_t value = r.slots[index];
        if (function == kDeleteObject)
            r.slots[index] = kSlotFree;
        else if (value < kSlotBrush)
            r.penColour = value;
        else if (value < kSlotDibPatternBrush)
            r.brushColour = value - kSlotBrush;
        break;
    }
    case kSetWindowOrg:
        if (paramBytes >= 4)
            traceMessage(0, kTraceLeft, "wmf org:%d,%d", static_cast<int16_t>(read16(params)),
                         static_cast<int16_t>(read16(params + 2)));
        break;
    case kCreatePenIndirect: // style, width (x, y), colour at record offset 12
        if (recordBytes >= 16)
            newSlot(r, gatherColour(r, read32(record + 12)));
        break;
    case kCreateBrushIndirect: // style, colour at record offset 8, hatch
        if (recordBytes >= 12)
            newSlot(r, kSlotBrush + gatherColour(r, read32(record + 8)));
        break;
    case kPolygon:
        readPoly(r, record, recordBytes, true);
        break;
    case kPolyline:
        readPoly(r, record, recordBytes, false);
        break;
    default:
        break;
    }
}

// Transforms the design by the matrix, flattens it again and updates its box.
void reshape(ArtDesign* design, const Matrix3F& m)
{
    artDesignTransform(design, &m);
    artDesignFlatten(design);
    artDesignUpdateBox(design);
}

} // namespace

ArtStroke* artStrokeFromPoints(int32_t type, int32_t count, const void* source, int32_t sourceKind)
{
    ArtStroke* stroke = artStrokeNew();
    if (!stroke)
        return nullptr;
    stroke->type = static_cast<uint8_t>(type);
    stroke->points = artStrokePointsNew(type, ART_POINTS_FLOAT, count);
    if (!stroke->points || artStrokePointsCount(stroke->points, type, ART_POINTS_FLOAT) != count) {
        artStrokeFree(stroke);
        return nullptr;
    }
    artStrokePointsPut(stroke->points, type, ART_POINTS_FLOAT, source, 0, count, sourceKind);
    return stroke;
}

ArtDesign* artDesignNewEmpty()
{
    ArtDesign* design = artDesignNew();
    ArtGroup* group = artGroupNew();
    ArtObject* object = artObjectNew();
    ArtContour* contour = artContourNew();
    if (!design || !group || !object || !contour) {
        artDesignFree(design);
        artGroupFree(group);
        artObjectFree(object);
        artContourFree(contour);
        return nullptr;
    }
    design->magic = kArtDesignMagic;
    design->version = kArtDesignVersion;
    design->flattenSteps = 16;
    artObjectAppend(object, contour);
    object->current = contour;
    artGroupAppend(group, object);
    group->current = object;
    artDesignAppend(design, group);
    design->current = group;
    return design;
}

int32_t artImportMetafileBits(const uint8_t* bytes, size_t byteCount, ArtDesign** design,
                              int32_t keepOrientation)
{
    *design = nullptr;
    if (!bytes)
        return ART_METAFILE_BAD_HEADER;
    size_t header = 0;
    if (byteCount >= 4 && read32(bytes) == kPlaceableKey)
        header = kPlaceableBytes;
    if (byteCount < header + kHeaderBytes || read16(bytes + header + 2) != 9)
        return ART_METAFILE_BAD_HEADER;
    // The records end where the header's size says, or at the end of the bytes when that is first.
    const uint64_t declared = static_cast<uint64_t>(read32(bytes + header + 6)) * 2;
    const size_t end = static_cast<size_t>(std::min<uint64_t>(header + declared, byteCount));
    size_t at = header + kHeaderBytes;

    Reader r{};
    r.design = artDesignNewEmpty();
    if (!r.design)
        return ART_METAFILE_NO_DESIGN;
    std::fill(std::begin(r.slots), std::end(r.slots), static_cast<int32_t>(kSlotFree));
    while (at < end && end - at > kRecordHeadBytes) {
        const uint64_t recordBytes = static_cast<uint64_t>(read32(bytes + at)) * 2;
        if (recordBytes < kRecordHeadBytes || recordBytes > end - at)
            break; // a record that cannot advance or runs past the data ends the reading
        readRecord(r, bytes + at, static_cast<size_t>(recordBytes));
        at += static_cast<size_t>(recordBytes);
    }

    ArtDesign* d = r.design;
    artDesignFlatten(d);
    artDesignUpdateBox(d);
    const RectF box = d->box;
    if (box.left <= box.right && box.top <= box.bottom) {
        if (!keepOrientation) {
            // y becomes 2 x centre y - y: mirrored about the box's horizontal middle line.
            const float centre = (box.top + box.bottom) / 2;
            reshape(d, Matrix3F{1, 0, 0, 0, -1, 2 * centre, 0, 0, 1});
        }
        reshape(d, Matrix3F{1, 0, -d->box.left, 0, 1, -d->box.top, 0, 0, 1});
        artDesignSetWindow(d, d->box.left, d->box.top, d->box.right, d->box.bottom);
        artDesignSetDevice(d, artPointsTruncate(d->box.left), artPointsTruncate(d->box.top),
                           artPointsTruncate(d->box.right), artPointsTruncate(d->box.bottom));
    } else {
        // Nothing was drawn: the empty box maps nothing, so the mapping is the point at the origin.
        artDesignSetWindow(d, 0, 0, 0, 0);
        artDesignSetDevice(d, 0, 0, 0, 0);
    }
    std::memcpy(d->palette, r.palette, static_cast<size_t>(r.colours) * 3);
    d->colourCount = static_cast<int16_t>(r.colours);
    traceMessage(0, kTraceLeft, "wmf colors:%d", r.colours);
    *design = d;
    return ART_METAFILE_OK;
}
