/*
 * Reads and writes 3-byte KSM records, dy and dx magnitudes followed by a flag byte, after a
 * fixed-size header. A plain flag does not say whether it is a jump or a stitch: that depends on a
 * jump state switched by earlier records. decodeBatch follows this state while reading, and putOne
 * keeps the same state while writing, adding marker records where it has to change. The two must
 * stay in step, or stitches would read back as jumps.
 */
#include "machine/mcodecksm.h"

#include "machine/mcodec.h"
#include "machine/mpath.h"

#include <cstdlib>

namespace
{

constexpr uint8_t kPlain = 0x80;
constexpr uint8_t kInitial = 0x87;
constexpr uint8_t kRunStart = 0x93;
constexpr uint8_t kRunEnd = 0x99;
constexpr uint8_t kColour = 0x9B;
constexpr uint8_t kEnd = 0x88;

// ---- Reader ----

struct KsmReader {
    McodecReader base;
    bool jumping;
};

KsmReader reader;

int jumpKind(uint8_t f)
{
    if (f & 0x08)
        return (f & 0x07) ? MF_NEEDLE_CHG : MF_TAPE_END;
    return MF_JUMP;
}

void decodeBatch(McodecReader* r)
{
    McodecWindow& w = r->window;
    while (w.valid - w.pos >= 3) {
        const uint8_t* b = w.bytes + w.pos;
        uint8_t f = b[2];
        int code;
        // This test must come first: the colour flag 0x9B also satisfies the 0x09 test below and
        // would otherwise read as a stitch.
        if ((f & 0x03) == 0x03) {
            // The state lives in the global reader, not in a local, because a jump run may
            // continue into the next batch.
            reader.jumping = true;
            code = jumpKind(f);
        } else if ((f & 0x09) == 0x09) {
            reader.jumping = false;
            code = MF_HIT;
        } else {
            code = reader.jumping ? jumpKind(f) : MF_HIT;
        }
        // Magnitudes are unsigned and the signs come from the flags: bytes 5, 10, 0xC0 give dx -10
        // and dy 5.
        int dx = (f & 0x40) ? -(int)b[1] : b[1];
        int dy = (f & 0x20) ? -(int)b[0] : b[0];
        mcodecReaderPut(r, code, dx, dy);
        w.pos += 3;
    }
}

// ---- Writer ----

struct KsmWriter {
    bool jumping; // inside a jump run
    bool first;   // the next record is the first after the initial one
    bool failed;
};

KsmWriter writer;

void putBytes(uint8_t flags, int dx, int dy)
{
    // The sign bits lie outside the low four bits that decodeBatch uses to tell record kinds
    // apart, so a sign never changes the kind.
    if (dx < 0)
        flags |= 0x40;
    if (dy < 0)
        flags |= 0x20;
    const uint8_t bytes[3] = {(uint8_t)std::abs(dy), (uint8_t)std::abs(dx), flags};
    if (mcodecOutPut(bytes, 3) < 0)
        writer.failed = true;
}

// One record within the magnitude limit, with the markers its jump state asks for.
void putOne(int code, int dx, int dy)
{
    uint8_t flags = kPlain;
    if (code == MF_JUMP) {
        if (!writer.jumping && !writer.first)
            putBytes(kRunStart, 0, 0);
        writer.jumping = true;
    } else if (code == MF_HIT) {
        if (writer.jumping)
            putBytes(kRunEnd, 0, 0);
        writer.jumping = false;
    } else if (code == MF_STOP || code == MF_NEEDLE_CHG) {
        flags = kColour;
        // The reader enters its jump state on a colour record, so the next stitch needs a run end
        // before it.
        writer.jumping = true;
    } else if (code == MF_TAPE_END) {
        flags = kEnd;
    } else if (!writer.jumping) {
        // Codes without a flag of their own read back as jumps; here the run start carries the
        // move itself instead of a separate empty marker.
        flags = kRunStart;
        writer.jumping = true;
    }
    putBytes(flags, dx, dy);
    writer.first = false;
}

void putJump(int dx, int dy, void*)
{
    putOne(MF_JUMP, dx, dy);
}

} // namespace

int ksmReadOpen(MachineJob* job)
{
    mcodecReaderClose(&reader.base);
    reader = KsmReader{};
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0)
        return -1;
    return mcodecReaderOpen(&reader.base, path, kKsmHeaderSize, 1200, 3000);
}

void ksmReadNext(MachineStitch* record)
{
    mcodecReaderNext(&reader.base, decodeBatch, record);
}

void ksmReadClose(MachineJob* job)
{
    mcodecReaderClose(&reader.base);
    reader = KsmReader{};
    if (job) {
        job->startX = -1;
        job->startY = -1;
        job->colorMode = 0;
    }
}

int ksmWriteOpen(MachineJob* job)
{
    writer = KsmWriter{};
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0 || !mcodecOutOpen(path))
        return -1;
    const uint8_t header[kKsmHeaderSize] = {};
    // The reader starts at kKsmHeaderSize, so the header must be written in full before the first
    // record.
    if (mcodecOutPut(header, kKsmHeaderSize) < 0) {
        mcodecOutFail();
        mcodecOutClose();
        return -1;
    }
    putBytes(kInitial, 0, 0);
    // The reader enters its jump state on the initial record: so does the writer.
    writer.jumping = true;
    writer.first = true;
    return 0;
}

int ksmWritePut(const MachineStitch* record)
{
    int dx = record->dx, dy = record->dy;
    // A long stitch outside a run becomes a run start, the jumps, a run end and then the stitch,
    // since putJump goes through putOne.
    mcodecSplitMove(&dx, &dy, kKsmMaxStep, putJump, nullptr);
    putOne(record->code, dx, dy);
    return writer.failed ? -1 : 0;
}

int ksmWriteClose(MachineJob*)
{
    if (writer.failed)
        mcodecOutFail();
    writer = KsmWriter{};
    return mcodecOutClose();
}
