#include "machine/mstream.h"

#include "engine/geometry/pathutil.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/params.h"
#include "machine/mfunc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{

struct WriterState {
    float x;
    float y;
    int kindWord;
    uint8_t buffer[kMstreamBufferRecords * kMachineStitchSize]; // the records, stored form
    int count;
    FILE* file;
    std::vector<uint8_t>* bytes; // the stream kept in memory instead of a file
    bool failed;
};

WriterState writer;

// The expansions of the code set a design walk writes through, one per function code (null where
// the set has none), resolved once for the walk instead of searched for at every point. A code
// matches the set's first entry of kind "(X,Y)" with its code, as mcsLookup finds it.
struct ResolvedCodes {
    const MachineCodeSet* set;
    const MachineCodeItem* items[256];
};

ResolvedCodes resolved;

// The needles of the colour runs the stream sews, in order; empty while no walk records them.
constexpr int kMostRuns = 256;
uint8_t runNeedles[kMostRuns];
int runCount = 0;

// A needle change the stream emits starts a run; kind 40 changes to the next needle.
void recordRun(int kind)
{
    if (runCount == 0)
        return;
    const int needle = kind == 40 ? runNeedles[(runCount - 1) % kMostRuns] % 32 + 1 : kind;
    runNeedles[runCount % kMostRuns] = (uint8_t)needle;
    runCount++;
}

// Rounds halves away from zero, kept within a range the record splitting can walk.
int roundStep(float v)
{
    const float limit = 16777216.0f;
    if (!(v == v))
        return 0;
    // Without branches: the signs of the steps change from stitch to stitch, past any prediction.
    // Adding -0.5 is subtracting 0.5, and -0 rounds to 0 either way.
    v = std::max(-limit, std::min(v, limit));
    return (int)(v + std::copysign(0.5f, v));
}

void bufferRecord(int dx, int dy, int code)
{
    const MachineStitch record = {(uint8_t)code, (int16_t)dx, (int16_t)dy};
    mstreamRecordToBytes(&record, writer.buffer + writer.count * kMachineStitchSize);
    if (++writer.count == kMstreamBufferRecords)
        mstreamFlush();
}

// Piece i of n of a split axis. The plain split gives every piece v / n and the last the
// remainder; when that remainder would exceed the largest piece a record may hold, the remainder
// is spread one unit each over the last pieces instead.
int piece(int v, int n, int i)
{
    int q = v / n;
    int last = v - (n - 1) * q;
    if (std::abs(last) <= kMstreamMaxPiece)
        return i == n - 1 ? last : q;
    int r = v - n * q;
    return q + (i >= n - std::abs(r) ? (r > 0 ? 1 : -1) : 0);
}

bool isFunctionKind(int kind)
{
    return (kind >= 1 && kind <= 32) || kind == 40 || kind == 43 || kind == 44 || (kind >= 46 && kind <= 52);
}

} // namespace

void mstreamAttach(FILE* file)
{
    writer.file = file;
    writer.bytes = nullptr;
    writer.failed = false;
    writer.count = 0;
}

void mstreamAttachBytes(std::vector<uint8_t>* bytes)
{
    mstreamAttach(nullptr);
    writer.bytes = bytes;
}

int mstreamFailed()
{
    return writer.failed ? 1 : 0;
}

void mstreamSetPosition(float x, float y, int kindWord)
{
    writer.x = x;
    writer.y = y;
    writer.kindWord = kindWord;
    writer.count = 0;
}

PathPoint mstreamGetPosition()
{
    PathPoint p = {writer.x, writer.y, (uint8_t)writer.kindWord, 0};
    return p;
}

int mstreamFlush()
{
    const size_t size = (size_t)writer.count * kMachineStitchSize;
    if (writer.count > 0 && writer.file) {
        if (fwrite(writer.buffer, 1, size, writer.file) != size)
            writer.failed = true;
    } else if (writer.count > 0 && writer.bytes) {
        // Memory that runs out fails the stream, as a full disk fails the file.
        try {
            writer.bytes->insert(writer.bytes->end(), writer.buffer, writer.buffer + size);
        } catch (const std::bad_alloc&) {
            writer.failed = true;
        }
    }
    writer.count = 0;
    return writer.failed ? -1 : 0;
}

void mstreamPutRecord(int dx, int dy, int code)
{
    if (std::abs(dx) <= kMstreamSplitStep && std::abs(dy) <= kMstreamSplitStep) {
        bufferRecord(dx, dy, code);
        return;
    }
    int m = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
    int n = (int)std::ceil(m / (double)kMstreamSplitStep);
    for (int i = 0; i < n; i++)
        bufferRecord(piece(dx, n, i), piece(dy, n, i), i == n - 1 ? code : MF_JUMP);
}

namespace
{

// mstreamPutRecord with the record of a step within one record taken here.
inline void putRecord(int dx, int dy, int code)
{
    if (std::abs(dx) <= kMstreamSplitStep && std::abs(dy) <= kMstreamSplitStep)
        bufferRecord(dx, dy, code);
    else
        mstreamPutRecord(dx, dy, code);
}

void emitItem(const MachineCodeItem& item, float height)
{
    const int code = item.code;
    if (code == 0 || (code > MF_JUMP && code != MF_NEEDLE_UP)) {
        bufferRecord(0, 0, code);
        return;
    }
    float tx = item.dx, ty = item.dy;
    if (item.kind == MCK_LITERAL) {
        tx += writer.x;
        ty += writer.y;
    }
    const int dx = roundStep(tx - writer.x);
    const int dy = roundStep((height - ty) - (height - writer.y));
    if (item.kind == MCK_TARGET_MOVED && dx == 0 && dy == 0)
        return;
    // The new position is taken before the record is stored: the compiler would read the position
    // again after the record's byte stores, which might be its bytes, on the chain of dependent
    // steps from one record to the next.
    const float x = writer.x + (float)dx;
    const float y = height - ((height - writer.y) + (float)dy);
    putRecord(dx, dy, code);
    writer.x = x;
    writer.y = y;
}

} // namespace

void mstreamEmitItem(const MachineCodeItem* item, float height)
{
    if (item)
        emitItem(*item, height);
}

void mstreamResolveCodes(MachineCodeSet* codeSet)
{
    resolved.set = codeSet;
    for (const MachineCodeItem*& items : resolved.items)
        items = nullptr;
    if (!codeSet || !dlistIsValid(codeSet->codes))
        return;
    for (ListNode* node = codeSet->codes->first; node; node = node->next) {
        const MachineCode* entry = (const MachineCode*)node->item;
        if (entry && entry->key.kind == MCK_TARGET && !resolved.items[entry->key.code])
            resolved.items[entry->key.code] = entry->items;
    }
}

void mstreamEmitCode(float x, float y, int code, float height, MachineCodeSet* codeSet)
{
    const MachineCodeItem* items = nullptr;
    if (codeSet && codeSet == resolved.set) {
        // The set's own items, each target item given the target as mcsLookup's copy has it.
        items = resolved.items[(uint8_t)code];
        if (items) {
            for (; items->kind != MCK_END; items++) {
                MachineCodeItem item = *items;
                if (item.kind == MCK_TARGET || item.kind == MCK_TARGET_MOVED) {
                    item.dx = x;
                    item.dy = y;
                }
                emitItem(item, height);
            }
            return;
        }
    } else {
        items = mcsLookup(codeSet, x, y, code);
        if (items) {
            for (int i = 0; items[i].kind != MCK_END; i++)
                emitItem(items[i], height);
            return;
        }
    }
    const MachineCodeItem key = {x, y, (uint8_t)code, MCK_TARGET};
    emitItem(key, height);
}

int mstreamEmitPoints(DesignRecord* design, uint8_t* needle, PathPoint* points, int count,
                      MachineCodeSet* codeSet)
{
    if (!design || !points || count <= 0)
        return 0;
    bool jumpMode = false;
    for (int i = 0; i < count; i++) {
        PathPoint& p = points[i];
        int kind = ptKind(p);
        float x = p.x, y = p.y;
        // The design area as designPointInArea has it, tested here for every point.
        if (!(p.x >= 0.0f && p.x <= design->width && p.y >= 0.0f && p.y <= design->height)) {
            // A function must still reach the machine: it is given at the needle's position.
            if (!isFunctionKind(kind))
                continue;
            x = writer.x;
            y = writer.y;
        }
        int code;
        if (kind == 0) {
            code = MF_HIT;
            jumpMode = false;
        } else if (kind >= 1 && kind <= 32) {
            if (needle && *needle == kind)
                continue;
            code = kind <= 16 ? kind + 5 : kind - 11;
            if (needle)
                *needle = (uint8_t)kind;
        } else {
            switch (kind) {
            case 40:
                code = MF_NEEDLE_CHG;
                break;
            case 41:
                ptSetKind(&p, 0);
                code = MF_HIT;
                jumpMode = false;
                break;
            case 42:
                code = MF_JUMP;
                jumpMode = true;
                break;
            case 43:
                code = MF_TRIM;
                break;
            case 44:
                code = MF_STOP;
                break;
            case 45:
                continue;
            case 46:
                code = MF_SLOW;
                break;
            case 47:
                code = MF_FAST;
                break;
            case 48:
                code = MF_FRAME_IN;
                break;
            case 49:
                code = MF_FRAME_OUT;
                break;
            case 50:
                code = MF_BORDER_ON;
                break;
            case 51:
                code = MF_BORDER_OFF;
                break;
            case 52:
                code = MF_SEQ_ON;
                break;
            default:
                code = jumpMode ? MF_JUMP : MF_HIT;
                break;
            }
        }
        if ((kind >= 1 && kind <= 32) || kind == 40)
            recordRun(kind);
        mstreamEmitCode(x, y, code, design->height, codeSet);
    }
    return count;
}

void mstreamMoveTo(DesignRecord* design, PathPoint target, MachineCodeSet* codeSet, int emitLast)
{
    if (!design)
        return;
    PathPoint from = mstreamGetPosition();
    int n = paramsMoveCount(design, from, target);
    if (n <= 0)
        return;
    float stepX = (target.x - from.x) / (float)n, stepY = (target.y - from.y) / (float)n;
    float px = from.x, py = from.y;
    for (int i = 1; i < n; i++) {
        px += stepX;
        py += stepY;
        mstreamEmitCode(px, py, MF_JUMP, design->height, codeSet);
    }
    if (emitLast)
        mstreamEmitCode(target.x, target.y, MF_JUMP, design->height, codeSet);
}

void mstreamMoveToEnd(DesignRecord* design, PathPoint end, MachineCodeSet* codeSet)
{
    if (!design)
        return;
    mstreamMoveTo(design, end, codeSet, 0);
    if (std::fabs(writer.x - end.x) >= 0.01f || std::fabs(writer.y - end.y) >= 0.01f)
        mstreamEmitCode(end.x, end.y, MF_JUMP, design->height, codeSet);
}

void mstreamStartRuns(int needle)
{
    runCount = 0;
    if (needle >= 1 && needle <= 32) {
        runNeedles[0] = (uint8_t)needle;
        runCount = 1;
    }
}

int mstreamSewnNeedles(uint8_t* needles, int room)
{
    const int stored = runCount < kMostRuns ? runCount : kMostRuns;
    for (int i = 0; needles != nullptr && i < stored && i < room; i++)
        needles[i] = runNeedles[i];
    return runCount;
}
