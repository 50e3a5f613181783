#include "machine/mcodecsew.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mpath.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr uint8_t kEscape = 0x80;
constexpr uint8_t kJump = 0x02;
constexpr uint8_t kColour = 0x01;
constexpr uint8_t kEnd = 0x10;

// ---- Reader ----

McodecReader reader;
// The records the header counts (the sum of its per-colour counts) and those read so far; the
// end record (or an unknown escape) read whole; whether the header counts the records of every
// colour (it has room for the counts of 12 colours only).
long long statedRecords;
long long readRecords;
bool endRead;
bool everyColourCounted;

void decodeBatch(McodecReader* r)
{
    McodecWindow& w = r->window;
    while (w.valid - w.pos >= 2) {
        const uint8_t* b = w.bytes + w.pos;
        if (b[0] != kEscape) {
            mcodecReaderPut(r, MF_HIT, (int8_t)b[0], (int8_t)b[1]);
            readRecords++;
            w.pos += 2;
            continue;
        }
        int code = b[1] == kJump ? MF_JUMP : (b[1] == kColour ? MF_NEEDLE_CHG : 0);
        if (!code) {
            // The end record, like the other escapes, holds four bytes: one that a full window
            // cuts off waits for the next batch, as the file may hold the rest.
            const bool whole = w.valid - w.pos >= 4;
            if (!whole && w.valid == w.size)
                return;
            endRead = whole;
            w.pos += 2;
            mcodecReaderEnd(r);
            return;
        }
        if (w.valid - w.pos < 4)
            return;
        mcodecReaderPut(r, code, (int8_t)b[2], (int8_t)b[3]);
        readRecords++;
        w.pos += 4;
    }
}

// ---- Writer ----

// A picture of one bit per pixel, rows from the top, bit 7 of each byte the leftmost pixel.
struct Picture {
    uint8_t bits[384];
};

struct SewWriter {
    MachineJob* job;
    Picture small;                         // 48 x 32, the whole design
    Picture colourSmall[kSewPictureSlots]; // 24 x 22 per colour
    Picture large[kSewPictureSlots + 1];   // 64 x 48, the whole design, then per colour
    uint32_t counts[kSewPictureSlots];
    long long x, y; // running position
    int32_t colour; // current colour number, from 1
    bool failed;
};

SewWriter writer;

void setPixel(Picture* p, long long index, long long bound)
{
    if (index >= 0 && index <= bound)
        p->bits[index / 8] |= (uint8_t)(0x80u >> (index % 8));
}

// Truncating division, one less for a negative value.
long long cell(long long value, long long dividend, long long divisor)
{
    long long c = dividend / divisor;
    return value < 0 ? c - 1 : c;
}

void markPictures()
{
    long long x = writer.x, y = writer.y;
    setPixel(&writer.small, 48 * cell(y, y + 16, 33) + cell(x, x, 31) + 792, 1535);
    long long large = 64 * cell(y, y, 20) + cell(x, x, 21) + 1568;
    setPixel(&writer.large[0], large, 3071);
    int c = writer.colour - 1;
    if (c < kSewPictureSlots) {
        setPixel(&writer.colourSmall[c], 24 * cell(y, y, 50) + cell(x, x, 52) + 276, 527);
        setPixel(&writer.large[c + 1], large, 3071);
    }
}

void putBytes(const uint8_t* bytes, int length)
{
    if (mcodecOutPut(bytes, length) < 0)
        writer.failed = true;
}

// One record within the step limit.
void putRecord(int code, int dx, int dy)
{
    writer.x += dx;
    writer.y -= dy;
    uint8_t escape = 0;
    switch (code) {
    case MF_JUMP:
    case MF_NEEDLE_UP:
        escape = kJump;
        break;
    case MF_NEEDLE_CHG:
        escape = kColour;
        break;
    case MF_TAPE_END:
        escape = kEnd;
        break;
    default:
        break;
    }
    if (escape) {
        const uint8_t bytes[4] = {kEscape, escape, (uint8_t)dx, (uint8_t)dy};
        putBytes(bytes, 4);
    } else {
        const uint8_t bytes[2] = {(uint8_t)dx, (uint8_t)dy};
        putBytes(bytes, 2);
        if (code == MF_HIT)
            markPictures();
    }
    if (writer.colour - 1 < kSewPictureSlots)
        writer.counts[writer.colour - 1]++;
    if (code == MF_NEEDLE_CHG)
        writer.colour++;
}

void putJump(int dx, int dy, void*)
{
    putRecord(MF_JUMP, dx, dy);
}

// A step of any length: the excess goes first, as jumps.
void putSplit(int code, int dx, int dy)
{
    mcodecSplitMove(&dx, &dy, kSewMaxStep, putJump, nullptr);
    putRecord(code, dx, dy);
}

void putStartJump(int dx, int dy, void*)
{
    putSplit(MF_JUMP, dx, dy);
}

void packPicture(uint8_t* out, uint16_t sizeWord, const Picture& p, int bytes)
{
    mbytesPut16(out, sizeWord);
    memcpy(out + 2, p.bits, (size_t)bytes);
}

} // namespace

int sewReadOpen(MachineJob* job)
{
    mcodecReaderClose(&reader);
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0 ||
        mcodecReaderOpen(&reader, path, 0, 2200, 4000) < 0)
        return -1;
    uint8_t* header = (uint8_t*)malloc(kSewHeaderSize);
    if (!header || fread(header, 1, kSewHeaderSize, reader.file) != (size_t)kSewHeaderSize) {
        const bool read = header != nullptr;
        free(header);
        mcodecReaderClose(&reader);
        return read ? mcodecFailRead(kMreadHeaderShort) : -1;
    }
    int count = mbytesGet16(header);
    count = count < kSewIndexSlots ? count : kSewIndexSlots;
    job->colorCount = count;
    for (int i = 0; i < count; i++)
        job->colorIndex[i] = (int16_t)((int)mbytesGet16(header + 2 + 2 * i) - 1);
    statedRecords = 0;
    for (int i = 0; i < count && i < kSewPictureSlots; i++)
        statedRecords += mbytesGet16(header + 50 + 2 * i);
    readRecords = 0;
    endRead = false;
    everyColourCounted = mbytesGet16(header) <= kSewPictureSlots;
    free(header);
    return 0;
}

void sewReadNext(MachineStitch* record)
{
    mcodecReaderNext(&reader, decodeBatch, record);
}

int sewReadCut()
{
    // A file without its end record is whole only when the header accounts for every record read;
    // with more colours than the header counts, the end record alone tells that nothing is missing.
    return !endRead && (readRecords < statedRecords || !everyColourCounted) ? 1 : 0;
}

void sewReadClose(MachineJob* job)
{
    mcodecReaderClose(&reader);
    if (job) {
        mcodecFitHoop(job, kHoopsSew, 5);
        job->startX = job->width / 2 - kSewPointX;
        job->startY = job->height / 2 - kSewPointY;
        mcodecColorsFromPalette(job, MCODEC_SEW);
    }
}

int sewWriteOpen(MachineJob* job)
{
    writer = SewWriter{};
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0 || !mcodecOutOpen(path))
        return -1;
    writer.job = job;
    writer.colour = 1;
    if (mcodecOutSeek(kSewHeaderSize) < 0) {
        mcodecOutFail();
        mcodecOutClose();
        return -1;
    }
    int a = job->startX - job->width / 2 + kSewPointX;
    int b = job->height / 2 - job->startY - kSewPointY;
    writer.x = a;
    writer.y = b;
    mcodecStartJump(a, b, putStartJump, nullptr);
    return writer.failed ? -1 : 0;
}

int sewWritePut(const MachineStitch* record)
{
    putSplit(record->code, record->dx, record->dy);
    return writer.failed ? -1 : 0;
}

int sewWriteClose(MachineJob*)
{
    uint8_t* header = (uint8_t*)calloc(1, kSewHeaderSize);
    if (!header) {
        writer.failed = true;
    } else {
        int colours = writer.colour < kSewIndexSlots ? writer.colour : kSewIndexSlots;
        mbytesPut16(header, (uint32_t)colours);
        for (int i = 0; i < colours; i++)
            mbytesPut16(header + 2 + 2 * i, (uint32_t)mcolorNearest(MCODEC_SEW, writer.job->colors[i]) + 1);
        int described = writer.colour < kSewPictureSlots ? writer.colour : kSewPictureSlots;
        for (int i = 0; i < described; i++)
            mbytesPut16(header + 50 + 2 * i, writer.counts[i] & 0xFFFF);
        packPicture(header + 74, 0x2006, writer.small, 192);
        packPicture(header + 1084, 0x3008, writer.large[0], 384);
        for (int c = 0; c < described; c++) {
            packPicture(header + 268 + 68 * c, 0x1603, writer.colourSmall[c], 66);
            packPicture(header + 1084 + 386 * (c + 1), 0x3008, writer.large[c + 1], 384);
        }
        if (mcodecOutSeek(0) < 0 || mcodecOutPut(header, kSewHeaderSize) < 0)
            writer.failed = true;
        free(header);
    }
    if (writer.failed)
        mcodecOutFail();
    writer = SewWriter{};
    return mcodecOutClose();
}
