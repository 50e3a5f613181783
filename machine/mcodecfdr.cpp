#include "machine/mcodecfdr.h"

#include "machine/mcodec.h"
#include "machine/mpath.h"

#include <cstdlib>

namespace
{

// ---- Record layout ----

// Where a family keeps the function byte, the magnitudes and the sign bits.
struct Layout {
    int function;
    int dyByte;
    int dxByte;
    uint8_t dxSign;
    uint8_t dySign;
};
const Layout kFdr = {0, 1, 2, 0x20, 0x40};
const Layout kZsk = {2, 0, 1, 0x40, 0x20};

// The steps of a record: magnitudes read as signed bytes, negated by their sign bits.
void recordSteps(const Layout& layout, const uint8_t* bytes, int* dx, int* dy)
{
    uint8_t f = bytes[layout.function];
    *dx = (int8_t)bytes[layout.dxByte];
    *dy = (int8_t)bytes[layout.dyByte];
    if (f & layout.dxSign)
        *dx = -*dx;
    if (f & layout.dySign)
        *dy = -*dy;
}

// ---- Readers ----

struct FamilyReader {
    McodecReader base;
    const Layout* layout;
    bool prefix;  // the previous record was a needle prefix
    int prefixDx; // its move, added to the needle change it introduces
    int prefixDy;
};

FamilyReader fdrReader;
FamilyReader zskReader;

void decodeFdr(McodecReader* r)
{
    FamilyReader& s = fdrReader;
    McodecWindow& w = r->window;
    while (w.valid - w.pos >= 3) {
        const uint8_t* b = w.bytes + w.pos;
        int dx, dy;
        recordSteps(kFdr, b, &dx, &dy);
        uint8_t f = b[0];
        uint8_t f9f = f & 0x9F, f9e = f & 0x9E;
        if (s.prefix) {
            // The record after a needle prefix: a needle change that carries both moves.
            s.prefix = false;
            w.pos += 3;
            if (f9f >= 0x88 && f9f <= 0x8D)
                mcodecReaderPut(r, MF_NEEDLE_CHG, dx + s.prefixDx, dy + s.prefixDy);
            if (f9f < 0x89 || f9f > 0x8D) {
                mcodecReaderEnd(r);
                return;
            }
            continue;
        }
        if (b[0] == 0xE5 && b[1] == 0xE5 && b[2] == 0xE5) {
            // Unwritten disk space.
            w.pos += 3;
            mcodecReaderEnd(r);
            return;
        }
        int code = 0;
        if (f9f == 0x80)
            code = MF_HIT;
        else if (f9f == 0x81)
            code = MF_JUMP;
        else if (f9f == 0x98) {
            // The end mark: its move once, then the end of the stream.
            mcodecReaderPut(r, MF_TAPE_END, dx, dy);
            mcodecReaderEnd(r);
            return;
        } else if (f9f == 0x88)
            code = MF_STOP;
        else if (f9e == 0x84)
            code = MF_FAST;
        else if (f9e == 0x82)
            code = MF_SLOW;
        else if (f9e == 0x86)
            code = MF_TRIM;
        else if (f9e == 0x9C)
            code = MF_BORDER_ON;
        else if (f9e == 0x9E)
            code = MF_BORDER_OFF;
        else if (f9f == 0x97)
            code = MF_FRAME_OUT;
        else if ((f9f >= 0x89 && f9f <= 0x91) || f9f == 0x93 || f9f == 0x94)
            code = MF_NEEDLE_CHG;
        else if (f9f == 0x92) {
            s.prefix = true;
            s.prefixDx = dx;
            s.prefixDy = dy;
            w.pos += 3;
            continue;
        }
        w.pos += 3;
        if (!code) {
            mcodecReaderEnd(r);
            return;
        }
        mcodecReaderPut(r, code, dx, dy);
    }
}

void decodeZsk(McodecReader* r)
{
    FamilyReader& s = zskReader;
    McodecWindow& w = r->window;
    while (w.valid - w.pos >= 3) {
        const uint8_t* b = w.bytes + w.pos;
        int dx, dy;
        recordSteps(kZsk, b, &dx, &dy);
        uint8_t f = b[2];
        uint8_t f9f = f & 0x9F, f9e = f & 0x9E;
        bool needle = f9e == 0x84 || f9e == 0x86 || f9e == 0x88 || f9e == 0x8A;
        if (s.prefix) {
            s.prefix = false;
            if (needle) {
                // A held needle record and the needle record after it: one change, both moves.
                mcodecReaderPut(r, MF_NEEDLE_CHG, dx + s.prefixDx, dy + s.prefixDy);
                w.pos += 3;
                continue;
            }
            mcodecReaderPut(r, MF_NEEDLE_CHG, s.prefixDx, s.prefixDy);
        }
        int code = 0;
        if (f9f == 0x80)
            code = MF_HIT;
        else if (f9f == 0x81)
            code = MF_JUMP;
        else if (f9e == 0x82)
            code = MF_STOP;
        else if (f9e == 0x9A)
            code = MF_TRIM;
        else if (f9f == 0x9D)
            code = MF_BORDER_ON;
        else if (f9f == 0x9F)
            code = MF_BORDER_OFF;
        else if (f9f == 0x96)
            code = MF_FAST;
        else if (f9f == 0x95)
            code = MF_SLOW;
        else if (f9e == 0x90) {
            mcodecReaderPut(r, MF_TAPE_END, dx, dy);
            mcodecReaderEnd(r);
            return;
        } else if (needle || f9e == 0x8C || f9e == 0x8E)
            code = MF_NEEDLE_CHG;
        else if (f9e == 0x92) {
            s.prefix = true;
            s.prefixDx = dx;
            s.prefixDy = dy;
            w.pos += 3;
            continue;
        }
        w.pos += 3;
        if (!code) {
            mcodecReaderEnd(r);
            return;
        }
        mcodecReaderPut(r, code, dx, dy);
    }
}

int openFamily(FamilyReader* reader, const Layout* layout, const char* path)
{
    mcodecReaderClose(&reader->base);
    *reader = FamilyReader{};
    reader->layout = layout;
    return mcodecReaderOpen(&reader->base, path, 0, 1200, 3000);
}

int workPath(char* out, size_t size, const MachineJob* job)
{
    return job ? mpathJoin(out, size, nullptr, job->streamPath, ".wrk") : -1;
}

void closeFamily(FamilyReader* reader, MachineJob* job)
{
    mcodecReaderClose(&reader->base);
    *reader = FamilyReader{};
    if (job) {
        job->startX = -1;
        job->startY = -1;
        job->colorMode = 0;
    }
}

// ---- Writers ----

struct FamilyWriter {
    const Layout* layout;
    bool failed;
};

FamilyWriter writer;

void putRecord(uint8_t value, int dx, int dy)
{
    const Layout& l = *writer.layout;
    uint8_t bytes[3];
    bytes[l.function] = value | (dx <= 0 ? l.dxSign : 0) | (dy <= 0 ? l.dySign : 0);
    bytes[l.dxByte] = (uint8_t)std::abs(dx);
    bytes[l.dyByte] = (uint8_t)std::abs(dy);
    if (mcodecOutPut(bytes, 3) < 0)
        writer.failed = true;
}

void putJump(int dx, int dy, void*)
{
    putRecord(0x81, dx, dy);
}

// A record of any move: the excess goes first as jumps.
void putMove(uint8_t value, int dx, int dy)
{
    mcodecSplitMove(&dx, &dy, kFdrMaxStep, putJump, nullptr);
    putRecord(value, dx, dy);
}

int openWriter(const Layout* layout, MachineJob* job)
{
    writer = FamilyWriter{layout, false};
    char path[kMachinePathMax + 8];
    if (workPath(path, sizeof path, job) < 0 || !mcodecOutOpen(path))
        return -1;
    return 0;
}

} // namespace

uint8_t fdrFunctionValue(int code)
{
    if (code >= MF_NEEDLE_1 && code <= MF_NEEDLE_1 + 8)
        return (uint8_t)(0xE8 + code - MF_NEEDLE_1 + 1);
    switch (code) {
    case MF_HIT:
        return 0x80;
    case MF_JUMP:
    case MF_NEEDLE_UP:
        return 0x81;
    case MF_TRIM:
        return 0xE7;
    case MF_SLOW:
        return 0xE2;
    case MF_FAST:
        return 0xE4;
    case MF_FRAME_OUT:
        return 0xF7;
    case MF_BORDER_ON:
        return 0xFC;
    case MF_BORDER_OFF:
        return 0xFE;
    case MF_TAPE_END:
        return 0xF8;
    default:
        return 0xE8;
    }
}

uint8_t zskFunctionValue(int code)
{
    static const uint8_t kNeedles[9] = {0x85, 0x87, 0x89, 0x8B, 0x8D, 0x8F, 0x93, 0x83, 0x83};
    if (code >= MF_NEEDLE_1 && code <= MF_NEEDLE_1 + 8)
        return kNeedles[code - MF_NEEDLE_1];
    switch (code) {
    case MF_HIT:
        return 0x80;
    case MF_JUMP:
    case MF_NEEDLE_UP:
        return 0x81;
    case MF_TRIM:
        return 0x9B;
    case MF_SLOW:
        return 0x95;
    case MF_FAST:
        return 0x96;
    case MF_BORDER_ON:
        return 0x9D;
    case MF_BORDER_OFF:
        return 0x9F;
    case MF_TAPE_END:
        return 0x91;
    default:
        return 0x83;
    }
}

int fdrReadOpenFile(const char* path)
{
    return openFamily(&fdrReader, &kFdr, path);
}

int zskReadOpenFile(const char* path)
{
    return openFamily(&zskReader, &kZsk, path);
}

int fdrReadOpen(MachineJob* job)
{
    char path[kMachinePathMax + 8];
    return workPath(path, sizeof path, job) < 0 ? -1 : fdrReadOpenFile(path);
}

int zskReadOpen(MachineJob* job)
{
    char path[kMachinePathMax + 8];
    return workPath(path, sizeof path, job) < 0 ? -1 : zskReadOpenFile(path);
}

void fdrReadNext(MachineStitch* record)
{
    mcodecReaderNext(&fdrReader.base, decodeFdr, record);
}

void zskReadNext(MachineStitch* record)
{
    mcodecReaderNext(&zskReader.base, decodeZsk, record);
}

void fdrReadClose(MachineJob* job)
{
    closeFamily(&fdrReader, job);
}

void zskReadClose(MachineJob* job)
{
    closeFamily(&zskReader, job);
}

int fdrWriteOpen(MachineJob* job)
{
    return openWriter(&kFdr, job);
}

int zskWriteOpen(MachineJob* job)
{
    return openWriter(&kZsk, job);
}

int fdrWritePut(const MachineStitch* record)
{
    int dx = record->dx, dy = record->dy;
    uint8_t value = fdrFunctionValue(record->code);
    if (value >= 0xE0 && (dx != 0 || dy != 0)) {
        // Both sign bits are part of these values: a move would read back negated.
        putMove(0x81, dx, dy);
        dx = dy = 0;
    }
    putMove(value, dx, dy);
    if (record->code == MF_FRAME_OUT)
        putRecord(0xFC, 0, 0);
    return writer.failed ? -1 : 0;
}

int zskWritePut(const MachineStitch* record)
{
    putMove(zskFunctionValue(record->code), record->dx, record->dy);
    return writer.failed ? -1 : 0;
}

int fdrWriteClose(MachineJob*)
{
    if (writer.failed)
        mcodecOutFail();
    writer = FamilyWriter{};
    return mcodecOutClose();
}
