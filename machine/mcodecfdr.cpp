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

// Stream codes of the decoding rules besides the machine functions.
constexpr int kEndMark = -1;      // the end of the design: {30} with the move, then the end
constexpr int kNeedlePrefix = -2; // a needle record that introduces the next one

// A function value matches a rule when (value AND mask) = match; the first match wins.
struct Rule {
    uint8_t mask;
    uint8_t match;
    int code;
};

const Rule kFdrRules[] = {
    {0x9F, 0x80, MF_HIT},        {0x9F, 0x81, MF_JUMP},       {0x9F, 0x98, kEndMark},
    {0x9F, 0x88, MF_STOP},       {0x9E, 0x84, MF_FAST},       {0x9E, 0x82, MF_SLOW},
    {0x9E, 0x86, MF_TRIM},       {0x9E, 0x9C, MF_BORDER_ON},  {0x9E, 0x9E, MF_BORDER_OFF},
    {0x9F, 0x97, MF_FRAME_OUT},  {0x9F, 0x89, MF_NEEDLE_CHG}, {0x9F, 0x8A, MF_NEEDLE_CHG},
    {0x9F, 0x8B, MF_NEEDLE_CHG}, {0x9F, 0x8C, MF_NEEDLE_CHG}, {0x9F, 0x8D, MF_NEEDLE_CHG},
    {0x9F, 0x8E, MF_NEEDLE_CHG}, {0x9F, 0x8F, MF_NEEDLE_CHG}, {0x9F, 0x90, MF_NEEDLE_CHG},
    {0x9F, 0x91, MF_NEEDLE_CHG}, {0x9F, 0x93, MF_NEEDLE_CHG}, {0x9F, 0x94, MF_NEEDLE_CHG},
    {0x9F, 0x92, kNeedlePrefix},
};
const Rule kZskRules[] = {
    {0x9F, 0x80, MF_HIT},        {0x9F, 0x81, MF_JUMP},       {0x9E, 0x82, MF_STOP},
    {0x9E, 0x9A, MF_TRIM},       {0x9F, 0x9D, MF_BORDER_ON},  {0x9F, 0x9F, MF_BORDER_OFF},
    {0x9F, 0x96, MF_FAST},       {0x9F, 0x95, MF_SLOW},       {0x9E, 0x90, kEndMark},
    {0x9E, 0x84, MF_NEEDLE_CHG}, {0x9E, 0x86, MF_NEEDLE_CHG}, {0x9E, 0x88, MF_NEEDLE_CHG},
    {0x9E, 0x8A, MF_NEEDLE_CHG}, {0x9E, 0x8C, MF_NEEDLE_CHG}, {0x9E, 0x8E, MF_NEEDLE_CHG},
    {0x9E, 0x92, kNeedlePrefix},
};

// The family's record layout, rules, and the needle values that may follow a prefix.
struct Family {
    const Layout* layout;
    const Rule* rules;
    int ruleCount;
    uint8_t followMask;
    uint8_t followFirst; // the values after a prefix: followFirst..followLast, in steps
    uint8_t followLast;
    uint8_t followStep;
    bool fdr; // FDR: anything else after a prefix ends the stream, 0x88 ends it after the change
};
const Family kFdrFamily = {&kFdr, kFdrRules, (int)(sizeof kFdrRules / sizeof kFdrRules[0]), 0x9F, 0x89, 0x8D,
                           1,     true};
const Family kZskFamily = {&kZsk, kZskRules, (int)(sizeof kZskRules / sizeof kZskRules[0]), 0x9E, 0x84, 0x8A,
                           2,     false};

struct FamilyReader {
    McodecReader base;
    const Family* family;
    bool prefix;  // the previous record was a needle prefix
    int prefixDx; // its move, added to the needle change it introduces
    int prefixDy;
};

FamilyReader fdrReader;
FamilyReader zskReader;

int ruleCode(const Family& family, uint8_t f)
{
    for (int i = 0; i < family.ruleCount; i++) {
        if ((f & family.rules[i].mask) == family.rules[i].match)
            return family.rules[i].code;
    }
    return 0;
}

bool followsPrefix(const Family& family, uint8_t f)
{
    uint8_t v = f & family.followMask;
    return v >= family.followFirst && v <= family.followLast &&
           (v - family.followFirst) % family.followStep == 0;
}

void decodeFamily(FamilyReader& s, McodecReader* r)
{
    const Family& family = *s.family;
    McodecWindow& w = r->window;
    while (w.valid - w.pos >= 3) {
        const uint8_t* b = w.bytes + w.pos;
        int dx, dy;
        recordSteps(*family.layout, b, &dx, &dy);
        uint8_t f = b[family.layout->function];
        if (s.prefix) {
            // The record after a needle prefix: one needle change that carries both moves.
            s.prefix = false;
            if (followsPrefix(family, f)) {
                mcodecReaderPut(r, MF_NEEDLE_CHG, dx + s.prefixDx, dy + s.prefixDy);
                w.pos += 3;
                continue;
            }
            if (family.fdr) {
                w.pos += 3;
                // A stop value after the prefix is the needle change that ends the design.
                if ((f & 0x9F) == 0x88)
                    mcodecReaderPut(r, MF_NEEDLE_CHG, dx + s.prefixDx, dy + s.prefixDy);
                mcodecReaderEnd(r);
                return;
            }
            mcodecReaderPut(r, MF_NEEDLE_CHG, s.prefixDx, s.prefixDy);
        }
        if (family.fdr && b[0] == 0xE5 && b[1] == 0xE5 && b[2] == 0xE5) {
            // Unwritten disk space.
            w.pos += 3;
            mcodecReaderEnd(r);
            return;
        }
        int code = ruleCode(family, f);
        if (code == kEndMark) {
            // The end mark's move counts once; the stream ends here.
            mcodecReaderPut(r, MF_TAPE_END, dx, dy);
            mcodecReaderEnd(r);
            return;
        }
        w.pos += 3;
        if (code == kNeedlePrefix) {
            s.prefix = true;
            s.prefixDx = dx;
            s.prefixDy = dy;
            continue;
        }
        if (!code) {
            mcodecReaderEnd(r);
            return;
        }
        mcodecReaderPut(r, code, dx, dy);
    }
}

void decodeFdr(McodecReader* r)
{
    decodeFamily(fdrReader, r);
}

void decodeZsk(McodecReader* r)
{
    decodeFamily(zskReader, r);
}

int openFamily(FamilyReader* reader, const Family* family, const char* path)
{
    mcodecReaderClose(&reader->base);
    *reader = FamilyReader{};
    reader->family = family;
    return mcodecReaderOpen(&reader->base, path, 0, 1200, 3000);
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
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0 || !mcodecOutOpen(path))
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
    return openFamily(&fdrReader, &kFdrFamily, path);
}

int zskReadOpenFile(const char* path)
{
    return openFamily(&zskReader, &kZskFamily, path);
}

int fdrReadOpen(MachineJob* job)
{
    char path[kMachinePathMax + 8];
    return mcodecJobPath(path, sizeof path, job, ".wrk") < 0 ? -1 : fdrReadOpenFile(path);
}

int zskReadOpen(MachineJob* job)
{
    char path[kMachinePathMax + 8];
    return mcodecJobPath(path, sizeof path, job, ".wrk") < 0 ? -1 : zskReadOpenFile(path);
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
