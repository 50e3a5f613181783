#include "machine/mcodecpes.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mcodecpec.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

// ---- Writer ----

constexpr int kStitches = 0;
constexpr int kJumps = 1;
constexpr int kNoKind = -1;
constexpr int kMaxBlocks = 0xFFFF;

struct Block {
    int32_t kind;   // kStitches, kJumps, or kNoKind for a block ended before any point
    int32_t colour; // colour number, from 1
    int32_t count;
};

struct Point {
    int16_t dx, dy;
};

struct PesWriter {
    MachineJob* job;
    FILE* file;                   // the PES file, or null when it is made in memory
    std::vector<uint8_t>* target; // the PES file's bytes when it is made in memory
    char path[kMachinePathMax + 8];
    Block* blocks;
    long blockCount, blockRoom;
    Point* points;
    long pointCount, pointRoom;
    long long blockPoints; // points of the ended blocks
    int32_t kind;          // of the current block
    int32_t colour;        // current colour number
    int32_t count;         // points of the current block
    bool ended;
    bool failed;
};

PesWriter writer;

bool grow(void** array, long* room, long need, size_t item)
{
    if (need <= *room)
        return true;
    long next = *room ? *room * 2 : 1000;
    while (next < need)
        next *= 2;
    void* p = realloc(*array, (size_t)next * item);
    if (!p)
        return false;
    *array = p;
    *room = next;
    return true;
}

void appendPoint(int dx, int dy)
{
    if (writer.pointCount < writer.pointRoom) {
        writer.points[writer.pointCount++] = Point{(int16_t)dx, (int16_t)dy};
        return;
    }
    if (!grow((void**)&writer.points, &writer.pointRoom, writer.pointCount + 1, sizeof(Point))) {
        writer.failed = true;
        return;
    }
    writer.points[writer.pointCount++] = Point{(int16_t)dx, (int16_t)dy};
}

// Records the current block (even without points) and opens the next with a repeat of the
// last position.
void endBlock()
{
    if (!grow((void**)&writer.blocks, &writer.blockRoom, writer.blockCount + 1, sizeof(Block))) {
        writer.failed = true;
        return;
    }
    writer.blocks[writer.blockCount++] = Block{writer.kind, writer.colour, writer.count};
    writer.blockPoints += writer.count;
    writer.kind = kNoKind;
    appendPoint(0, 0);
    writer.count = 1;
}

void addPoint(int kind, int dx, int dy)
{
    if (writer.kind != kNoKind && writer.kind != kind)
        endBlock();
    // A block's count has 16 bits: a longer run goes on in a new block of the same kind.
    if (writer.count >= kPesBlockPoints)
        endBlock();
    writer.kind = kind;
    appendPoint(dx, dy);
    writer.count++;
}

void jumpPiece(int dx, int dy, void*)
{
    const MachineStitch piece = {MF_JUMP, (int16_t)dx, (int16_t)dy};
    if (pecSectionPut(&piece) < 0)
        writer.failed = true;
    addPoint(kJumps, dx, dy);
}

// The PEC thread index of a colour number. `known` holds the indexes found so far, -1 where
// none is: every block of a colour asks for it, and the search runs over the whole palette.
int threadOf(int32_t colour, int16_t known[256])
{
    int i = colour - 1;
    i = i < 0 ? 0 : (i > 255 ? 255 : i);
    if (known[i] < 0)
        known[i] = (int16_t)mcolorNearest(MCODEC_PEC, writer.job->colors[i]);
    return known[i];
}

void putFloat(uint8_t* p, float f)
{
    uint32_t v;
    memcpy(&v, &f, 4);
    mbytesPut32(p, v);
}

void write(const void* bytes, size_t length)
{
    if (writer.target == nullptr) {
        if (fwrite(bytes, 1, length, writer.file) != length)
            writer.failed = true;
        return;
    }
    // Memory that runs out fails the write, as a full disk fails the file.
    try {
        writer.target->insert(writer.target->end(), (const uint8_t*)bytes, (const uint8_t*)bytes + length);
    } catch (const std::bad_alloc&) {
        writer.failed = true;
    }
}

// The bytes of the PES part gathered and written a block at a time: a library call for every two
// bytes of a point would cost more than the writer's own work.
struct PartBytes {
    uint8_t bytes[16384];
    size_t held = 0;

    void put(const void* p, size_t length)
    {
        if (held + length > sizeof bytes)
            flush();
        if (length > sizeof bytes) {
            write(p, length);
            return;
        }
        memcpy(bytes + held, p, length);
        held += length;
    }
    void put16(uint32_t v)
    {
        uint8_t b[2];
        mbytesPut16(b, v);
        put(b, 2);
    }
    void flush()
    {
        if (held > 0)
            write(bytes, held);
        held = 0;
    }
};

// The header, the design object, the blocks with their points, the colour table and the four
// closing zeros.
void writePesPart()
{
    const MachineJob* job = writer.job;
    int32_t colours = 0;
    for (long i = 0; i < writer.blockCount; i++)
        colours = writer.blocks[i].colour > colours ? writer.blocks[i].colour : colours;
    long long offset = (colours + writer.blockPoints + 2LL * writer.blockCount) * 4 + 108;
    if (writer.blockCount > kMaxBlocks || offset > 0xFFFFFFFFLL) {
        writer.failed = true;
        return;
    }
    uint8_t head[kPesHeaderSize + kPesObjectSize] = {};
    memcpy(head, "#PES0001", 8);
    mbytesPut32(head + 8, (uint32_t)offset);
    mbytesPut16(head + 14, 1);
    mbytesPut16(head + 16, 1);
    uint8_t* o = head + kPesHeaderSize;
    o[0] = 0xFF;
    o[1] = 0xFF;
    mbytesPut16(o + 4, 7);
    memcpy(o + 6, "CEmbOne", 7);
    const float matrix[6] = {1.0f, 0.0f, 0.0f, 1.0f, 1000.0f, 1000.0f};
    for (int i = 0; i < 6; i++)
        putFloat(o + 29 + 4 * i, matrix[i]);
    mbytesPut16(o + 53, 1);
    mbytesPut16(o + 59, (uint32_t)(job->extentRight - job->extentLeft));
    mbytesPut16(o + 61, (uint32_t)(job->extentBottom - job->extentTop));
    mbytesPut16(o + 71, (uint32_t)writer.blockCount);
    o[73] = 0xFF;
    o[74] = 0xFF;
    mbytesPut16(o + 77, 7);
    memcpy(o + 79, "CSewSeg", 7);
    PartBytes part;
    part.put(head, sizeof head);
    int16_t threads[256];
    for (int16_t& t : threads)
        t = -1;

    long next = 0;
    int32_t x = 0, y = 0;
    for (long i = 0; i < writer.blockCount; i++) {
        const Block& b = writer.blocks[i];
        if (i > 0) {
            const uint8_t separator[2] = {0x03, 0x80};
            part.put(separator, 2);
        }
        part.put16(b.kind == kNoKind ? 0xFFFF : (uint32_t)b.kind);
        part.put16((uint32_t)threadOf(b.colour, threads));
        part.put16((uint32_t)b.count);
        // The block's points as absolute positions, coded straight into the gathered bytes.
        long end = next + (b.count > 0 ? b.count : 0);
        if (end > writer.pointCount)
            end = writer.pointCount;
        while (next < end) {
            if (part.held + 4 > sizeof part.bytes)
                part.flush();
            const long room = (long)((sizeof part.bytes - part.held) / 4);
            const long stop = end - next < room ? end : next + room;
            uint8_t* xy = part.bytes + part.held;
            for (; next < stop; next++, xy += 4) {
                x += writer.points[next].dx;
                y += writer.points[next].dy;
                mbytesPut16(xy, (uint32_t)x);
                mbytesPut16(xy + 2, (uint32_t)-y);
            }
            part.held = (size_t)(xy - part.bytes);
        }
    }
    part.put16((uint32_t)colours);
    for (int32_t k = 1; k <= colours; k++) {
        long first = 0;
        while (first < writer.blockCount && writer.blocks[first].colour != k)
            first++;
        part.put16((uint32_t)first);
        part.put16((uint32_t)threadOf(k, threads));
    }
    const uint8_t zeros[4] = {};
    part.put(zeros, 4);
    part.flush();
}

void freeWriter()
{
    free(writer.blocks);
    free(writer.points);
    writer = PesWriter{};
}

} // namespace

int pesReadOpen(MachineJob* job)
{
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0)
        return -1;
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return mcodecFailRead(kMreadMissing);
    uint8_t head[12];
    const size_t got = fread(head, 1, 12, file);
    if (got != 12 || memcmp(head, "#PES", 4) != 0) {
        fclose(file);
        return mcodecFailRead(got == 0                                   ? kMreadEmpty
                              : got >= 4 && memcmp(head, "#PES", 4) != 0 ? kMreadHeader
                                                                         : kMreadHeaderShort);
    }
    uint32_t offset =
        (uint32_t)head[8] | (uint32_t)head[9] << 8 | (uint32_t)head[10] << 16 | (uint32_t)head[11] << 24;
    return pecReadSectionOfPes(file, (long)offset, job);
}

namespace
{

// The writer's start once its file (or its bytes in memory) is open: the PEC section is built in
// memory, as it is appended only at the close. 0, or -1 with everything undone.
int startWriter(MachineJob* job)
{
    writer.job = job;
    if (mcodecOutOpenMemory() < 0 || pecSectionOpen(job, 0) < 0) {
        mcodecOutFail();
        mcodecOutClose();
        if (writer.file) {
            fclose(writer.file);
            pathfileRemove(writer.path);
        }
        freeWriter();
        return -1;
    }
    writer.kind = kNoKind;
    writer.colour = 1;
    return 0;
}

} // namespace

int pesWriteOpen(MachineJob* job)
{
    freeWriter();
    if (!job || mcodecJobPath(writer.path, sizeof writer.path, job, ".wrk") < 0)
        return -1;
    writer.file = pathfileOpen(writer.path, "w+b");
    if (!writer.file)
        return -1;
    return startWriter(job);
}

int pesWriteOpenMemory(MachineJob* job, std::vector<uint8_t>* file)
{
    freeWriter();
    if (!job || !file)
        return -1;
    file->clear();
    writer.target = file;
    return startWriter(job);
}

int pesWritePut(const MachineStitch* record)
{
    if (writer.ended)
        return writer.failed ? -1 : 0;
    int dx = record->dx, dy = record->dy;
    // Nearly every move is within one step: only a longer one goes through the splitting.
    if (dx > kPecMaxStep || dx < -kPecMaxStep || dy > kPecMaxStep || dy < -kPecMaxStep)
        mcodecSplitMove(&dx, &dy, kPecMaxStep, jumpPiece, nullptr);
    const MachineStitch rest = {record->code, (int16_t)dx, (int16_t)dy};
    if (pecSectionPut(&rest) < 0)
        writer.failed = true;
    bool moves = dx != 0 || dy != 0;
    switch (record->code) {
    case MF_NEEDLE_CHG:
        if (moves)
            addPoint(kJumps, dx, dy);
        endBlock();
        writer.colour++;
        break;
    case MF_HIT:
        addPoint(kStitches, dx, dy);
        break;
    case MF_JUMP:
    case MF_NEEDLE_UP:
        addPoint(kJumps, dx, dy);
        break;
    case MF_TAPE_END:
        if (moves)
            addPoint(kStitches, dx, dy);
        endBlock();
        writer.ended = true;
        break;
    case MF_TRIM:
        if (moves)
            addPoint(kJumps, dx, dy);
        break;
    default:
        // The section sews the move of any other code.
        if (moves)
            addPoint(kStitches, dx, dy);
        break;
    }
    return writer.failed ? -1 : 0;
}

int pesWriteClose(MachineJob*)
{
    // A stream without TAPE_END still keeps its last block.
    if (writer.kind != kNoKind)
        endBlock();
    const int closed = pecSectionClose();
    if (closed < 0)
        writer.failed = true;
    std::vector<uint8_t> section;
    if (mcodecOutTake(&section) < 0)
        writer.failed = true;
    if (!writer.failed && writer.target != nullptr) {
        try {
            writer.target->reserve((size_t)(writer.blockPoints + 2 * writer.blockCount + kPecMaxColours) * 4 +
                                   kPesHeaderSize + kPesObjectSize + section.size());
        } catch (const std::bad_alloc&) {
            writer.failed = true;
        }
    }
    if (!writer.failed)
        writePesPart();
    if (!writer.failed)
        write(section.data(), section.size());
    if (writer.file && pathfileClose(writer.file) != 0)
        writer.failed = true;
    bool failed = writer.failed;
    if (failed && writer.file)
        pathfileRemove(writer.path);
    if (failed && writer.target != nullptr)
        writer.target->clear();
    freeWriter();
    return closed == kPecTooManyColours ? closed : failed ? -1 : 0;
}
