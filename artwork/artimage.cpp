/*
 * Packs an artwork tree into one block of bytes, rebuilds a tree from such a block, and prints a
 * tree to the trace output. The tree is walked depth first by templates for the containers, with
 * plain functions for strokes that end the recursion; small overloads chosen by pointer type
 * supply what differs between levels. A caller sizes the tree, provides that much room and then
 * writes, since the writer checks no bounds. The reader takes bytes off the remaining count before
 * it touches them. The writeRecord and readRecord of a type must stay in step in field order,
 * widths and gaps, and add up to its record size in artimage.h.
 */
#include "artwork/artimage.h"

#include "artwork/artring.h"
#include "engine/records/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// ---- Byte cursors ----

namespace
{

// Appends at a moving position without a bounds check, so the room must have been made from the
// image size beforehand. Copying with memcpy suits the unaligned fields of the packed layout, such
// as a contour's 4-byte count at offset 6.
struct Writer {
    uint8_t* at;

    void bytes(const void* data, size_t n)
    {
        memcpy(at, data, n);
        at += n;
    }
    void zeros(size_t n)
    {
        memset(at, 0, n);
        at += n;
    }
    // The width written is that of T, deduced from the field passed in, so changing a field's type
    // in its struct shifts everything after it in the image.
    template <class T> void put(T value) { bytes(&value, sizeof(T)); }
    void box(const RectF& r)
    {
        put(r.left);
        put(r.top);
        put(r.right);
        put(r.bottom);
    }
    // The 4-byte slot of a pointer of the 32-bit layout.
    void pointer() { zeros(4); }
};

// Reads from a block whose length the caller has checked.
struct Reader {
    const uint8_t* at;

    void bytes(void* data, size_t n)
    {
        memcpy(data, at, n);
        at += n;
    }
    void skip(size_t n) { at += n; }
    template <class T> T get()
    {
        T value;
        bytes(&value, sizeof(T));
        return value;
    }
    RectF box()
    {
        RectF r;
        r.left = get<float>();
        r.top = get<float>();
        r.right = get<float>();
        r.bottom = get<float>();
        return r;
    }
};

} // namespace

// Takes size bytes off the remaining count; false (the count then negative) when they are not there.
static bool take(int64_t* remaining, int64_t size)
{
    // The comparison comes before the subtraction. With 50 bytes left, a 70-byte contour gives
    // false and leaves -20, so later takes on the same count fail as well.
    const bool enough = *remaining >= size;
    *remaining -= size;
    return enough;
}

// ---- Sizes ----

int64_t artStrokeImageSize(const ArtStroke* stroke)
{
    if (!stroke)
        return 0;
    // Outside 1-9 there is no point block to count. Otherwise a stroke with 5 control points takes
    // 110 + 26 + 5 x 8 = 176 bytes.
    if (stroke->type < 1 || stroke->type > 9)
        return kArtStrokeImageBytes;
    return kArtStrokeImageBytes + kArtPointsImageBytes + 8 * static_cast<int64_t>(artControlCount(stroke));
}

// The argument only selects the overload and is not read, which lets readImage pass a null pointer
// to learn the size before it has a record.
static int64_t recordBytes(const ArtContour*)
{
    return kArtContourImageBytes;
}
static int64_t recordBytes(const ArtObject*)
{
    return kArtObjectImageBytes;
}
static int64_t recordBytes(const ArtGroup*)
{
    return kArtGroupImageBytes;
}
static int64_t recordBytes(const ArtDesign*)
{
    return kArtDesignImageBytes;
}

static int64_t imageSize(const ArtStroke* stroke)
{
    return artStrokeImageSize(stroke);
}
// For strokes the non-template overload wins and ends the recursion. A contour holding one 5-point
// stroke comes to 70 + 176 = 246 bytes.
template <class P> static int64_t imageSize(const P* record)
{
    if (!record)
        return 0;
    int64_t size = recordBytes(record);
    artEachChild(const_cast<P*>(record), false, [&](ArtChild<P>* child) {
        size += imageSize(child);
        return false;
    });
    return size;
}

int64_t artDesignImageSize(const ArtDesign* design)
{
    return imageSize(design);
}

int64_t artGroupImageSize(const ArtGroup* group)
{
    return imageSize(group);
}

int64_t artObjectImageSize(const ArtObject* object)
{
    return imageSize(object);
}

int64_t artContourImageSize(const ArtContour* contour)
{
    return imageSize(contour);
}

// ---- Records ----

static void writeRecord(Writer& w, const ArtDesign* d)
{
    w.put(d->magic);
    w.put(d->version);
    w.zeros(34);
    // The reader takes this as the number of group records that follow, so it has to agree with
    // the list that writeImage walks; otherwise the bytes after the groups are misread.
    w.put(d->count);
    w.pointer();
    w.pointer();
    w.box(d->box);
    w.put(d->flattenSteps);
    w.zeros(17);
    w.box(d->window);
    w.put(d->device.left);
    w.put(d->device.top);
    w.put(d->device.right);
    w.put(d->device.bottom);
    w.put(d->xScale);
    w.put(d->yScale);
    w.zeros(18);
    w.put(d->colourCount);
    w.bytes(d->palette, sizeof(d->palette));
    w.zeros(12);
    w.put(d->mappingFlags);
    w.put(d->aspect);
    w.zeros(256);
}

static void readRecord(Reader& r, ArtDesign* d)
{
    d->magic = r.get<uint32_t>();
    d->version = r.get<int16_t>();
    r.skip(34);
    d->count = r.get<int32_t>();
    r.skip(8);
    d->box = r.box();
    d->flattenSteps = r.get<uint8_t>();
    r.skip(17);
    d->window = r.box();
    d->device.left = r.get<int32_t>();
    d->device.top = r.get<int32_t>();
    d->device.right = r.get<int32_t>();
    d->device.bottom = r.get<int32_t>();
    d->xScale = r.get<float>();
    d->yScale = r.get<float>();
    r.skip(18);
    d->colourCount = r.get<int16_t>();
    r.bytes(d->palette, sizeof(d->palette));
    r.skip(12);
    d->mappingFlags = r.get<uint32_t>();
    d->aspect = r.get<double>();
    r.skip(256);
}

static void writeRecord(Writer& w, const ArtGroup* g)
{
    w.pointer();
    w.zeros(4);
    w.put(g->count);
    w.pointer();
    w.pointer();
    w.box(g->box);
    w.zeros(44);
    w.put(g->colour);
    w.zeros(15);
}

static void readRecord(Reader& r, ArtGroup* g)
{
    r.skip(8);
    g->count = r.get<int32_t>();
    r.skip(8);
    g->box = r.box();
    r.skip(44);
    g->colour = r.get<uint8_t>();
    r.skip(15);
}

static void writeRecord(Writer& w, const ArtObject* o)
{
    w.pointer();
    w.zeros(4);
    w.put(o->count);
    w.pointer();
    w.pointer();
    w.box(o->box);
    w.zeros(34);
    w.put(o->flags);
    w.zeros(12);
    w.put(o->leftBearing);
    w.put(o->glyphWidth);
    w.put(o->rightBearing);
    w.put(o->code);
    w.put(o->reserved);
    w.put(o->colour);
    w.zeros(3);
}

static void readRecord(Reader& r, ArtObject* o)
{
    r.skip(8);
    o->count = r.get<int32_t>();
    r.skip(8);
    o->box = r.box();
    r.skip(34);
    o->flags = r.get<uint16_t>();
    r.skip(12);
    o->leftBearing = r.get<int16_t>();
    o->glyphWidth = r.get<int32_t>();
    o->rightBearing = r.get<int16_t>();
    o->code = r.get<uint16_t>();
    o->reserved = r.get<uint16_t>();
    o->colour = r.get<uint8_t>();
    r.skip(3);
}

static void writeRecord(Writer& w, const ArtContour* c)
{
    w.pointer();
    // Only 2 reserved bytes here, where groups and objects have 4, so a contour's count sits at
    // offset 6 and its reader skips 6 bytes, not 8.
    w.zeros(2);
    w.put(c->count);
    w.pointer();
    w.pointer();
    w.box(c->box);
    w.zeros(2);
    w.put(c->flags);
    w.put(c->colour);
    w.zeros(31);
}

static void readRecord(Reader& r, ArtContour* c)
{
    r.skip(6);
    c->count = r.get<int32_t>();
    r.skip(8);
    c->box = r.box();
    r.skip(2);
    c->flags = r.get<uint16_t>();
    c->colour = r.get<uint8_t>();
    r.skip(31);
}

static void writeRecord(Writer& w, const ArtStroke* s)
{
    w.pointer();
    w.zeros(1);
    w.put(s->type);
    w.pointer();
    w.bytes(&s->matrix, sizeof(s->matrix));
    w.zeros(4);
    w.put(s->mark);
    w.put(s->displayKind);
    w.pointer();
    w.box(s->box);
    w.zeros(1);
    w.put(s->deviceValid);
    w.pointer();
    w.put(s->colour);
    w.put(s->red);
    w.put(s->green);
    w.put(s->blue);
    w.put(s->penWidth);
    w.put(s->penHeight);
    w.zeros(24);
}

static void readRecord(Reader& r, ArtStroke* s)
{
    // The pointer slots are skipped, so the stroke's point blocks stay as artStrokeNew left them;
    // artStrokeReadImage attaches the control points afterwards. The type is not checked here but
    // by artStrokePointsReadImage.
    r.skip(5);
    s->type = r.get<uint8_t>();
    r.skip(4);
    r.bytes(&s->matrix, sizeof(s->matrix));
    r.skip(4);
    s->mark = r.get<uint8_t>();
    s->displayKind = r.get<uint8_t>();
    r.skip(4);
    s->box = r.box();
    r.skip(1);
    s->deviceValid = r.get<uint8_t>();
    r.skip(4);
    s->colour = r.get<uint8_t>();
    s->red = r.get<uint8_t>();
    s->green = r.get<uint8_t>();
    s->blue = r.get<uint8_t>();
    s->penWidth = r.get<int16_t>();
    s->penHeight = r.get<int16_t>();
    r.skip(24);
}

// ---- Writing ----

int32_t artStrokePointsWriteImage(uint8_t** write, const ArtPoints* points, int32_t type)
{
    if (!write || !*write || !points || type < 1 || type > 9)
        return 2;
    const void* data = artStrokePointsData(points, type, ART_POINTS_FLOAT);
    // Without float data the count becomes 0 and only the 26-byte header is written, with no pairs
    // after it.
    const int32_t count = data ? artStrokePointsCount(points, type, ART_POINTS_FLOAT) : 0;
    Writer w{*write};
    w.bytes(points->reserved, 2);
    for (float v : points->box.f)
        w.put(v);
    w.put(count);
    w.pointer();
    if (count > 0)
        w.bytes(data, static_cast<size_t>(count) * 8);
    *write = w.at;
    return 0;
}

int32_t artStrokeWriteImage(uint8_t** write, const ArtStroke* stroke)
{
    // The refusals come before the first byte, so a refused stroke leaves the write position where
    // it was, and the points call below repeats only conditions already met here.
    if (!write || !*write || !stroke || stroke->type < 1 || stroke->type > 9 || !stroke->points)
        return 2;
    Writer w{*write};
    writeRecord(w, stroke);
    *write = w.at;
    return artStrokePointsWriteImage(write, stroke->points, stroke->type);
}

static int32_t writeImage(uint8_t** write, const ArtStroke* stroke)
{
    return artStrokeWriteImage(write, stroke);
}
template <class P> static int32_t writeImage(uint8_t** write, const P* record)
{
    if (!write || !*write || !record)
        return 2;
    Writer w{*write};
    writeRecord(w, record);
    *write = w.at;
    int32_t result = 0;
    artEachChild(const_cast<P*>(record), false, [&](ArtChild<P>* child) {
        // Any failure below turns into 2, and returning true ends the walk at that child, so its
        // later siblings are not written. A container without children keeps the result 0.
        result = writeImage(write, child) ? 2 : 0;
        return result != 0;
    });
    return result;
}

int32_t artContourWriteImage(uint8_t** write, const ArtContour* contour)
{
    return writeImage(write, contour);
}

int32_t artObjectWriteImage(uint8_t** write, const ArtObject* object)
{
    return writeImage(write, object);
}

int32_t artGroupWriteImage(uint8_t** write, const ArtGroup* group)
{
    return writeImage(write, group);
}

int32_t artDesignWriteImage(uint8_t** write, const ArtDesign* design)
{
    return writeImage(write, design) ? 3 : 0;
}

// ---- Reading ----

ArtPoints* artStrokePointsReadImage(const uint8_t** read, int64_t* remaining, int32_t type)
{
    if (!read || !*read || !remaining || type < 1 || type > 9)
        return nullptr;
    if (!take(remaining, kArtPointsImageBytes))
        return nullptr;
    Reader r{*read};
    // The leading fields wait in locals because the block can be made only once the count near the
    // end of the header is known.
    uint8_t reserved[2];
    r.bytes(reserved, 2);
    ArtPointsBox box;
    for (float& v : box.f)
        v = r.get<float>();
    const int32_t count = r.get<int32_t>();
    r.skip(4);
    // Checked before allocating, so a stored count cannot ask for more points than the image can
    // fill: with 100 bytes left, at most 12 pass.
    if (count < 0 || count > *remaining / 8)
        return nullptr;
    ArtPoints* points = artStrokePointsNew(type, ART_POINTS_FLOAT, count);
    if (!points || (count > 0 && !points->points)) {
        artPointsFree(points, ART_POINTS_FLOAT);
        return nullptr;
    }
    memcpy(points->reserved, reserved, 2);
    points->box = box;
    if (count > 0)
        r.bytes(points->points, static_cast<size_t>(count) * 8);
    *remaining -= static_cast<int64_t>(count) * 8;
    *read = r.at;
    return points;
}

ArtStroke* artStrokeReadImage(const uint8_t** read, int64_t* remaining)
{
    if (!read || !*read || !remaining || !take(remaining, kArtStrokeImageBytes))
        return nullptr;
    ArtStroke* stroke = artStrokeNew();
    if (!stroke)
        return nullptr;
    Reader r{*read};
    readRecord(r, stroke);
    *read = r.at;
    // The type just read decides how the points are made, and a type outside 1-9 gives null here.
    // On such a failure the read position and the remaining count have already moved past the
    // record.
    stroke->points = artStrokePointsReadImage(read, remaining, stroke->type);
    if (!stroke->points) {
        artStrokeFree(stroke);
        return nullptr;
    }
    return stroke;
}

// The unnamed last parameter is a type tag: readImage passes a typed null to pick the overload,
// and the call goes back through the public reader of the child's level.
static ArtStroke* readChild(const uint8_t** read, int64_t* remaining, ArtStroke*)
{
    return artStrokeReadImage(read, remaining);
}
static ArtContour* readChild(const uint8_t** read, int64_t* remaining, ArtContour*)
{
    return artContourReadImage(read, remaining);
}
static ArtObject* readChild(const uint8_t** read, int64_t* remaining, ArtObject*)
{
    return artObjectReadImage(read, remaining);
}
static ArtGroup* readChild(const uint8_t** read, int64_t* remaining, ArtGroup*)
{
    return artGroupReadImage(read, remaining);
}

static ArtContour* newRecord(ArtContour*)
{
    return artContourNew();
}
static ArtObject* newRecord(ArtObject*)
{
    return artObjectNew();
}
static ArtGroup* newRecord(ArtGroup*)
{
    return artGroupNew();
}
static ArtDesign* newRecord(ArtDesign*)
{
    return artDesignNew();
}

// Reads the record's bytes, then as many children as it says it has; the record keeps the box of
// the image (appending would widen it). Null, with everything read freed, on any failure.
template <class P> static P* readImage(const uint8_t** read, int64_t* remaining)
{
    P* none = nullptr;
    if (!read || !*read || !remaining || !take(remaining, recordBytes(none)))
        return nullptr;
    P* record = newRecord(none);
    if (!record)
        return nullptr;
    Reader r{*read};
    readRecord(r, record);
    *read = r.at;
    // Count and box are put aside and the list emptied, so that appending starts from nothing and
    // a failure part way frees only the children linked so far. If the third of 3 children fails,
    // the record is freed with two.
    const int32_t stored = record->count;
    const RectF box = record->box;
    record->count = 0;
    record->first = record->current = nullptr;
    if constexpr (std::is_same_v<P, ArtDesign>) {
        // This test needs the list already emptied, because artFreeRecord runs on the record. It
        // comes before the groups are read, so a block of another kind is refused after one
        // record.
        if (record->magic != kArtDesignMagic || record->version != kArtDesignVersion) {
            artFreeRecord(record);
            return nullptr;
        }
    }
    // A zero or negative count reads no children. A count that is too large fails when the bytes
    // run out, since a child takes at least its record size and nothing is allocated from the
    // count in advance.
    for (int32_t i = 0; i < stored; ++i) {
        ArtChild<P>* child = readChild(read, remaining, static_cast<ArtChild<P>*>(nullptr));
        if (!child || artAppendChild(record, child)) {
            artFreeRecord(child);
            artFreeRecord(record);
            return nullptr;
        }
    }
    record->box = box;
    return record;
}

ArtContour* artContourReadImage(const uint8_t** read, int64_t* remaining)
{
    return readImage<ArtContour>(read, remaining);
}

ArtObject* artObjectReadImage(const uint8_t** read, int64_t* remaining)
{
    return readImage<ArtObject>(read, remaining);
}

ArtGroup* artGroupReadImage(const uint8_t** read, int64_t* remaining)
{
    return readImage<ArtGroup>(read, remaining);
}

ArtDesign* artDesignReadImage(const uint8_t** read, int64_t* remaining)
{
    return readImage<ArtDesign>(read, remaining);
}

// ---- Dump ----

// The low 32 bits of a record's address, as the dump prints it.
static unsigned addressOf(const void* record)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(record));
}

// Point lines: "%05d: " and "(x,y) " per point, emitted once 80 characters or more are collected or
// at the last point. A point that would overflow the 120-character line is put on a new line; a
// point too long even for a line of its own is cut.
static void dumpPoints(const PointF* points, int32_t count)
{
    constexpr size_t kLine = 120;
    char line[kLine];
    size_t length = 0;
    int32_t pointsInLine = 0;
    // A point such as (1.00,2.00) takes 12 characters with its space. After the 7-character prefix
    // six of them reach 79, still short of 80, and the seventh makes 91, which sends the line.
    for (int32_t i = 0; i < count; ++i) {
        char text[kLine];
        snprintf(text, sizeof(text), "(%.2f,%.2f) ", static_cast<double>(points[i].x),
                 static_cast<double>(points[i].y));
        const size_t textLength = strlen(text);
        if (pointsInLine > 0 && length + textLength >= kLine) {
            traceDebugOutput(0, 0, "     %s", line);
            pointsInLine = 0;
        }
        if (pointsInLine == 0)
            length = static_cast<size_t>(snprintf(line, sizeof(line), "%05d: ", i));
        length += static_cast<size_t>(snprintf(line + length, sizeof(line) - length, "%s", text));
        // snprintf returns the length it wanted, not what fitted, so the length is brought back to
        // the 119 characters really stored.
        if (length >= kLine)
            length = kLine - 1;
        ++pointsInLine;
        if (length >= 80 || i == count - 1) {
            traceDebugOutput(0, 0, "     %s", line);
            pointsInLine = 0;
        }
    }
}

static void dump(const ArtStroke* s, int32_t position, int32_t options)
{
    const PointF* points = artControlPoints(s);
    const int32_t count = artControlCount(s);
    traceDebugOutput(0, 0, "    stroke(%05d):%08X id:%d size:%d mark:%d bbox=%.2f,%.2f,%.2f,%.2f", position,
                     addressOf(s), s->type, count, s->mark, static_cast<double>(s->box.left),
                     static_cast<double>(s->box.top), static_cast<double>(s->box.right),
                     static_cast<double>(s->box.bottom));
    if ((options & ART_DUMP_POINTS) && count > 0)
        dumpPoints(points, count);
}

// The three formats must take the same arguments in the same order, because dump passes one list
// to whichever is chosen. The leading spaces grow by one per level, from group to contour.
static const char* dumpFormat(const ArtContour*)
{
    return "   contour(%04d):%08X size:%d bbox=%.2f,%.2f,%.2f,%.2f";
}
static const char* dumpFormat(const ArtObject*)
{
    return "  object(%04d):%08X size:%d bbox=%.2f,%.2f,%.2f,%.2f";
}
static const char* dumpFormat(const ArtGroup*)
{
    return " group(%04d):%08X size:%d bbox=%.2f,%.2f,%.2f,%.2f";
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// Declared ahead because dump and dumpChildren call each other.
template <class P> static void dumpChildren(const P* record, int32_t options);

template <class P> static void dump(const P* record, int32_t position, int32_t options)
{
    if (!record->first)
        return;
    traceDebugOutput(0, 0, dumpFormat(record), position, addressOf(record), record->count,
                     static_cast<double>(record->box.left), static_cast<double>(record->box.top),
                     static_cast<double>(record->box.right), static_cast<double>(record->box.bottom));
    dumpChildren(record, options);
}
#pragma GCC diagnostic pop

template <class P> static void dumpChildren(const P* record, int32_t options)
{
    int32_t position = 0;
    artEachChild(const_cast<P*>(record), false, [&](ArtChild<P>* child) {
        // The position also counts children that print nothing: if the second of three objects is
        // empty, the lines show 0 and 2. For a stroke the non-template dump is chosen.
        dump(child, position++, options);
        return false;
    });
}

void artDumpDesign(const ArtDesign* design, int32_t options)
{
    if (!design || !design->first)
        return;
    traceDebugOutput(0, 0, "design:%08X size:%d bbox=%.2f,%.2f,%.2f,%.2f", addressOf(design), design->count,
                     static_cast<double>(design->box.left), static_cast<double>(design->box.top),
                     static_cast<double>(design->box.right), static_cast<double>(design->box.bottom));
    dumpChildren(design, options);
}
