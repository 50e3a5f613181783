/*
 * Converts between stream records and 3-byte DST records, where each axis step is a sum of signed
 * powers of three spread over single bits. Reading runs open, next, close: decodeBatch turns the
 * window's bytes into queued records that dstReadNext hands out. Writing runs open, put, close:
 * each move is split to fit, coded and added to a running position, and the header is written last
 * because it needs the final totals. One static reader and one static writer state serve the whole
 * process, so only one conversion in each direction can be under way at a time.
 */
#include "machine/mcodecdst.h"

#include "machine/mcodec.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{

// Bits of one axis for the weights 1, 3, 9, 27, 81: {byte, add bit, subtract bit}.
struct TritBits {
    int byte;
    uint8_t plus;
    uint8_t minus;
};
// X uses only the low four bits of a byte and Y only the high four, so the two axes can be ORed
// together. In byte 2 they leave the 0xC3 bits free for the record kind.
const TritBits kBitsX[5] = {
    {0, 0x01, 0x02}, {1, 0x01, 0x02}, {0, 0x04, 0x08}, {1, 0x04, 0x08}, {2, 0x04, 0x08}};
const TritBits kBitsY[5] = {
    {0, 0x80, 0x40}, {1, 0x80, 0x40}, {0, 0x20, 0x10}, {1, 0x20, 0x10}, {2, 0x20, 0x10}};
const int kWeights[5] = {1, 3, 9, 27, 81};

int clampStep(int v)
{
    return v > kDstMaxStep ? kDstMaxStep : (v < -kDstMaxStep ? -kDstMaxStep : v);
}

// Adding 121 (1+3+9+27+81) turns the signed digits -1, 0, 1 into plain base-3 digits 0, 1, 2. For
// v = 5, t is 126, whose digits from the lowest are 0, 0, 2, 1, 1: -1 - 3 + 9 = 5. Bits are only
// ORed in, so the caller must pass zeroed bytes.
void encodeAxis(int v, const TritBits* bits, uint8_t bytes[3])
{
    int t = clampStep(v) + kDstMaxStep;
    for (int i = 0; i < 5; i++) {
        int digit = t % 3;
        t /= 3;
        if (digit == 0)
            bytes[bits[i].byte] |= bits[i].minus;
        else if (digit == 2)
            bytes[bits[i].byte] |= bits[i].plus;
    }
}

int decodeAxis(const uint8_t bytes[3], const TritBits* bits)
{
    int v = 0;
    for (int i = 0; i < 5; i++) {
        // The two tests are independent: with both bits of a weight set, they cancel to zero. The
        // end byte 0xF3 relies on this, as its 0x30 holds both Y bits of weight 81.
        if (bytes[bits[i].byte] & bits[i].plus)
            v += kWeights[i];
        if (bytes[bits[i].byte] & bits[i].minus)
            v -= kWeights[i];
    }
    return v;
}

} // namespace

namespace
{

// The bits of every step -kDstMaxStep..kDstMaxStep on one axis, made once by encodeAxis: a
// record is the kind and the bits of its two axes, which share no bit. Writers encode every
// needle point, and the table spares them the digit loop.
struct AxisTable {
    // Indexed by step + 121, so -121 is row 0, 0 is row 121 and 121 is row 242.
    uint8_t bytes[2 * kDstMaxStep + 1][3];
};

AxisTable makeAxisTable(const TritBits* bits)
{
    AxisTable table{};
    for (int v = -kDstMaxStep; v <= kDstMaxStep; v++)
        encodeAxis(v, bits, table.bytes[v + kDstMaxStep]);
    return table;
}

} // namespace

void dstEncodeStep(uint8_t kind, int dx, int dy, uint8_t bytes[3])
{
    // Built on the first call only; later calls just look up three bytes per axis.
    static const AxisTable tableX = makeAxisTable(kBitsX), tableY = makeAxisTable(kBitsY);
    const uint8_t* x = tableX.bytes[clampStep(dx) + kDstMaxStep];
    const uint8_t* y = tableY.bytes[clampStep(dy) + kDstMaxStep];
    bytes[0] = (uint8_t)(x[0] | y[0]);
    bytes[1] = (uint8_t)(x[1] | y[1]);
    bytes[2] = (uint8_t)(kind | x[2] | y[2]);
}

namespace
{

// What each value of each of a record's three bytes adds to the two axes, made once by
// decodeAxis: an axis is the sum of its trits, each held by one byte, so a record decodes as the
// sum of its bytes' shares. Readers decode every needle point, and the table spares them the bit
// tests.
struct ByteShares {
    int16_t x[3][256];
    int16_t y[3][256];
};

ByteShares makeByteShares()
{
    // A share is at most 121 in size, so int16_t holds it; the kind bits of byte 2 match no weight
    // and add nothing.
    ByteShares shares{};
    for (int b = 0; b < 3; b++)
        for (int v = 0; v < 256; v++) {
            uint8_t bytes[3] = {0, 0, 0};
            bytes[b] = (uint8_t)v;
            shares.x[b][v] = (int16_t)decodeAxis(bytes, kBitsX);
            shares.y[b][v] = (int16_t)decodeAxis(bytes, kBitsY);
        }
    return shares;
}

} // namespace

void dstDecodeStep(const uint8_t bytes[3], int* dx, int* dy)
{
    static const ByteShares shares = makeByteShares();
    *dx = shares.x[0][bytes[0]] + shares.x[1][bytes[1]] + shares.x[2][bytes[2]];
    *dy = shares.y[0][bytes[0]] + shares.y[1][bytes[1]] + shares.y[2][bytes[2]];
}

void dstMakeHeader(uint8_t header[kDstHeaderSize], const char* name, int32_t records, int32_t colorChanges,
                   int32_t maxX, int32_t minX, int32_t maxY, int32_t minY, int32_t endX, int32_t endY)
{
    char label[17];
    size_t n = 0;
    for (const char* p = name ? name : ""; *p && n < 16; p++) {
        unsigned char c = (unsigned char)*p;
        // Works byte by byte, so a multi-byte character becomes several underscores. The range
        // test comes first, so toupper sees only printable ASCII.
        label[n++] = (c < 32 || c > 126) ? '_' : (char)toupper(c);
    }
    while (n < 16)
        label[n++] = ' ';
    label[16] = 0;

    char ax[16], ay[16];
    snprintf(ax, sizeof ax, "%5d", endX < 0 ? -endX : endX);
    snprintf(ay, sizeof ay, "%5d", endY < 0 ? -endY : endY);
    char text[512];
    // The extents and end position are printed as magnitudes, the sign standing in the field's
    // label or in the character before the number. With the usual widths the text is 125 bytes
    // long, so the zero byte lands at offset 125.
    int len = snprintf(
        text, sizeof text,
        "LA:%s\rST:%7d\rCO:%3d\r+X:%5d\r-X:%5d\r+Y:%5d\r-Y:%5d\rAX:%c%s\rAY:%c%s\rMX:+     \rMY:+     "
        "\rPD:******\r\x1a",
        label, records, colorChanges, maxX < 0 ? -maxX : maxX, minX < 0 ? -minX : minX,
        maxY < 0 ? -maxY : maxY, minY < 0 ? -minY : minY, endX < 0 ? '-' : '+', ax, endY < 0 ? '-' : '+', ay);
    if (len < 0)
        len = 0;
    // Keeps the zero byte at header[len] inside the 512 bytes.
    if (len > 511)
        len = 511;
    memset(header, ' ', kDstHeaderSize);
    memcpy(header, text, (size_t)len);
    header[len] = 0;
}

// ---- Reader ----

namespace
{

McodecReader reader;

void decodeBatch(McodecReader* r)
{
    McodecWindow& w = r->window;
    // One or two leftover bytes stay unread; the next window fill moves them to the front and
    // completes the record.
    while (w.valid - w.pos >= 3) {
        const uint8_t* bytes = w.bytes + w.pos;
        int dx, dy;
        dstDecodeStep(bytes, &dx, &dy);
        // Must be tested before the masked switch: 0xF3 & 0xC3 is 0xC3, which would read as a
        // colour change. A real colour record never equals 0xF3, because the encoder sets at most
        // one of the two bits of a weight.
        if (bytes[2] == DST_END) {
            mcodecReaderPut(r, MF_TAPE_END, dx, dy);
            mcodecReaderEnd(r);
            return;
        }
        uint8_t code;
        switch (bytes[2] & 0xC3) {
        case DST_STITCH:
            code = MF_HIT;
            break;
        case DST_JUMP:
            code = MF_JUMP;
            break;
        case DST_COLOR:
            code = MF_STOP;
            break;
        default:
            w.pos += 3;
            mcodecReaderEnd(r);
            return;
        }
        mcodecReaderPut(r, code, dx, dy);
        w.pos += 3;
    }
}

} // namespace

int dstReadOpenFile(const char* path, int header)
{
    // Releases whatever an earlier read left open; the null job keeps the caller's job untouched.
    dstReadClose(nullptr);
    // A 3000-byte window yields at most 1000 records a batch, so 1200 slots also leave room for
    // the closing record.
    return mcodecReaderOpen(&reader, path, header ? kDstHeaderSize : 0, 1200, 3000);
}

int dstReadOpen(MachineJob* job)
{
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".dst") < 0)
        return -1;
    return dstReadOpenFile(path, 1);
}

void dstReadNext(MachineStitch* record)
{
    mcodecReaderNext(&reader, decodeBatch, record);
}

void dstReadClose(MachineJob* job)
{
    mcodecReaderClose(&reader);
    if (job) {
        job->startX = -1;
        job->startY = -1;
        job->colorMode = 0;
    }
}

// ---- Writer ----

namespace
{

DstWriterState writer;

// The position adds dx and dy as given while the encoder clamps them, so callers must keep both
// within 121 or the header totals would drift from the records. The end record is counted but
// leaves position and extents alone.
void putBytes(uint8_t kind, int dx, int dy)
{
    uint8_t bytes[3];
    dstEncodeStep(kind, dx, dy, bytes);
    if (mcodecOutPut(bytes, 3) < 0)
        writer.failed = true;
    writer.records++;
    if (kind == DST_COLOR)
        writer.colorChanges++;
    if (kind == DST_END)
        return;
    writer.x += dx;
    writer.y += dy;
    writer.minX = writer.x < writer.minX ? writer.x : writer.minX;
    writer.maxX = writer.x > writer.maxX ? writer.x : writer.maxX;
    writer.minY = writer.y < writer.minY ? writer.y : writer.minY;
    writer.maxY = writer.y > writer.maxY ? writer.y : writer.maxY;
}

void putJump(int dx, int dy, void*)
{
    putBytes(DST_JUMP, dx, dy);
}

// One move of any length: the excess beyond one record goes first, as jumps.
void putMove(uint8_t kind, int dx, int dy)
{
    mcodecSplitMove(&dx, &dy, kDstMaxStep, putJump, nullptr);
    putBytes(kind, dx, dy);
}

} // namespace

void dstWriterReset()
{
    writer = DstWriterState{};
}

const DstWriterState* dstWriterFinish()
{
    // The flag makes a repeated call harmless: no second end record is written or counted.
    if (!writer.ended)
        putBytes(DST_END, 0, 0);
    writer.ended = true;
    return &writer;
}

int dstWriteOpen(MachineJob* job)
{
    dstWriterReset();
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".dst") < 0)
        return -1;
    if (!mcodecOutOpen(path))
        return -1;
    // Reserves the header's 512 bytes, which dstWriteClose fills once the totals are known.
    if (mcodecOutSeek(kDstHeaderSize) < 0) {
        mcodecOutClose();
        return -1;
    }
    return 0;
}

int dstWritePut(const MachineStitch* record)
{
    if (writer.ended)
        return writer.failed ? -1 : 0;
    int dx = record->dx, dy = record->dy;
    bool moves = dx != 0 || dy != 0;
    int code = record->code;
    if (code == MF_HIT) {
        putMove(DST_STITCH, dx, dy);
    } else if (code >= MF_STOP && code <= MF_NEEDLE_16) {
        // A long move becomes jumps first, and only the last piece carries the colour kind, so one
        // stop counts as one colour change.
        putMove(DST_COLOR, dx, dy);
    } else if (code == MF_TAPE_END) {
        if (moves)
            putMove(DST_JUMP, dx, dy);
        putBytes(DST_END, 0, 0);
        writer.ended = true;
    } else if (code == MF_JUMP || code == MF_NEEDLE_UP || moves) {
        putMove(DST_JUMP, dx, dy);
    }
    return writer.failed ? -1 : 0;
}

int dstWriteClose(MachineJob* job)
{
    // Must come before the header is made, since the end record it may add belongs in the record
    // count and its write can still set the failed flag.
    const DstWriterState* w = dstWriterFinish();
    const char* name = job ? mpathName(job->streamPath) : "";
    if (job)
        mcodecRelativeToStart(job);
    uint8_t header[kDstHeaderSize];
    dstMakeHeader(header, name, w->records, w->colorChanges, w->maxX, w->minX, w->maxY, w->minY, w->x, w->y);
    if (w->failed || mcodecOutSeek(0) < 0 || mcodecOutPut(header, kDstHeaderSize) < 0)
        mcodecOutFail();
    return mcodecOutClose();
}
