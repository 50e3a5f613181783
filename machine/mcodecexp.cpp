/*
 * Translates between stream records and EXP's mix of 2-byte stitches and 4-byte escaped records.
 * For reading, expReadNext hands decodeBatch to the shared reader, and decodeBatch queues the
 * records it finds in the byte window. For writing, expWritePut picks the record form with
 * functionByte or escapeByte and sends the bytes through put. These byte tables and the tests in
 * decodeBatch mirror each other, so a change on one side needs its match on the other. The reader
 * and the failure flag are shared state, so an open must come before the records.
 */
#include "machine/mcodecexp.h"

#include "machine/mcodec.h"
#include "machine/mpath.h"

namespace
{

// Function bytes of the records 80 80 f 00, by stream code; 0 for codes written otherwise.
uint8_t functionByte(int code)
{
    switch (code) {
    case MF_SLOW:
        return 0x01;
    case MF_FAST:
        return 0x02;
    case MF_TAKEUP_OFF:
        return 0x03;
    case MF_TAKEUP_ON:
        return 0x04;
    case MF_BORDER_ON:
        return 0x05;
    case MF_BORDER_OFF:
        return 0x06;
    case MF_TRIM:
        return 0x07;
    case MF_SEQ_ON:
        return 0x20;
    default:
        return 0;
    }
}

// Stream code of a function byte; 0 for none.
int functionCode(uint8_t f)
{
    static const int kCodes[8] = {
        0, MF_SLOW, MF_FAST, MF_TAKEUP_OFF, MF_TAKEUP_ON, MF_BORDER_ON, MF_BORDER_OFF, MF_TRIM};
    if (f >= 1 && f <= 7)
        return kCodes[f];
    return f == 0x20 ? MF_SEQ_ON : 0;
}

// Escape byte of the records 80 c dx dy, by stream code; 0 for codes written otherwise.
uint8_t escapeByte(int code)
{
    // The selection sits in the high nibble, counted from 1, above a low nibble of 1: MF_NEEDLE_1
    // gives 0x11 and MF_NEEDLE_1 + 11 gives 0xC1, the two ends of the range decodeBatch accepts.
    if (code >= MF_NEEDLE_1 && code < MF_NEEDLE_1 + 12)
        return (uint8_t)(16 * (code - MF_NEEDLE_1 + 1) + 1);
    switch (code) {
    case MF_JUMP:
        return 0x04;
    case MF_NEEDLE_CHG:
        return 0x01;
    case MF_NEEDLE_UP:
        return 0x02;
    default:
        return 0;
    }
}

// ---- Reader ----

McodecReader reader;

void decodeBatch(McodecReader* r)
{
    McodecWindow& w = r->window;
    while (w.pos < w.valid) {
        const uint8_t* b = w.bytes + w.pos;
        int left = w.valid - w.pos;
        if (b[0] != 0x80) {
            // A stitch needs both its bytes: a lone last byte is no record.
            if (left < 2)
                return;
            mcodecReaderPut(r, MF_HIT, (int8_t)b[0], (int8_t)b[1]);
            w.pos += 2;
            continue;
        }
        if (left < 4)
            return;
        uint8_t c = b[1];
        int dx = (int8_t)b[2], dy = (int8_t)b[3];
        int code = 0;
        // The order of the tests matters: 0x31 also has bit 0 set, so the selection test must
        // precede the plain needle change, or MF_NEEDLE_CHG + 3 would read as MF_NEEDLE_CHG.
        if (c == 0x04) {
            code = MF_JUMP;
        } else if ((c & 0x0F) == 0x01 && c >= 0x11 && c <= 0xC1) {
            code = MF_NEEDLE_CHG + c / 16;
        } else if (c & 0x01) {
            code = MF_NEEDLE_CHG;
        } else if (c & 0x02) {
            code = MF_NEEDLE_UP;
        } else if ((c & 0x80) && b[3] == 0 && functionCode(b[2])) {
            code = functionCode(b[2]);
            // Byte 2 held the function, not a step, so it must not enter the queue as a move.
            dx = dy = 0;
        }
        if (!code) {
            w.pos += 2;
            mcodecReaderEnd(r);
            return;
        }
        mcodecReaderPut(r, code, dx, dy);
        w.pos += 4;
    }
}

// ---- Writer ----

bool failed;

void put(const uint8_t* bytes, int length)
{
    // A failure is kept in the flag because putJump runs as a callback with no result to return it
    // through.
    if (mcodecOutPut(bytes, length) < 0)
        failed = true;
}

void putEscape(uint8_t c, int dx, int dy)
{
    const uint8_t bytes[4] = {0x80, c, (uint8_t)dx, (uint8_t)dy};
    put(bytes, 4);
}

void putJump(int dx, int dy, void*)
{
    putEscape(0x04, dx, dy);
}

} // namespace

int expReadOpen(MachineJob* job)
{
    mcodecReaderClose(&reader);
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".exp") < 0)
        return -1;
    return mcodecReaderOpen(&reader, path, 0, 2200, 4000);
}

void expReadNext(MachineStitch* record)
{
    mcodecReaderNext(&reader, decodeBatch, record);
}

void expReadClose(MachineJob* job)
{
    mcodecReaderClose(&reader);
    if (job) {
        job->startX = -1;
        job->startY = -1;
        job->colorMode = 0;
    }
}

int expWriteOpen(MachineJob* job)
{
    failed = false;
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".exp") < 0 || !mcodecOutOpen(path))
        return -1;
    return 0;
}

int expWritePut(const MachineStitch* record)
{
    int dx = record->dx, dy = record->dy;
    if (uint8_t f = functionByte(record->code)) {
        // The function record has no move: the move goes first, as a jump.
        if (dx != 0 || dy != 0) {
            mcodecSplitMove(&dx, &dy, kExpMaxStep, putJump, nullptr);
            putJump(dx, dy, nullptr);
        }
        const uint8_t bytes[4] = {0x80, 0x80, f, 0x00};
        put(bytes, 4);
        return failed ? -1 : 0;
    }
    // Besides limiting the step, the split keeps a stitch's first byte from being 0x80, which
    // decodeBatch would take for an escape.
    mcodecSplitMove(&dx, &dy, kExpMaxStep, putJump, nullptr);
    if (uint8_t c = escapeByte(record->code)) {
        putEscape(c, dx, dy);
    } else {
        const uint8_t bytes[2] = {(uint8_t)dx, (uint8_t)dy};
        put(bytes, 2);
    }
    return failed ? -1 : 0;
}

int expWriteClose(MachineJob*)
{
    if (failed)
        mcodecOutFail();
    failed = false;
    return mcodecOutClose();
}
