/*
 * Turns a stream of relative machine records into placed engine objects and wraps them in a new
 * design. The walk adds the moves up into absolute points, gathers them in a pool row and has the
 * row flushed into objects wherever a code ends a run; the placing step then shifts and mirrors
 * the result. The object list and the row live in gImport, which the run code shares, so imports
 * cannot overlap. A failed walk leaves its objects in that list, and mimportStream frees them.
 */
#include "machine/mimport.h"

#include "artwork/outline/cndimport.h"

#include "engine/geometry/pathutil.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/pointpool.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"
#include "machine/mimportstate.h"
#include "platform/pathfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The list is null until the first object is added, which is how mimportAddObject knows to make
// one. The row is kPoolNoRow outside a walk.
ImportState gImport = {nullptr, kPoolNoRow};

namespace
{

void freeObjectItem(void* item)
{
    objFree(static_cast<EngObject*>(item));
}

// The union of the objects' rectangles and the rectangle of the two points (corners truncated).
EngRect importExtent(ItemList* objects, const PathPoint& first, const PathPoint& last)
{
    // The casts truncate toward zero, so -0.5 counts as 0. Object bounds join only when they exist
    // and are valid; otherwise the two points alone form the extent.
    EngRect points = {(int)first.x, (int)first.y, (int)first.x, (int)first.y};
    rectAddPoint(&points, (int)last.x, (int)last.y);
    EngRect bounds;
    if (objects && objListBounds(objects, nullptr, &bounds) && rectIsValid(bounds))
        rectUnion(&points, points, bounds);
    return points;
}

// Applies a path transform to every stitch path of the objects and refreshes their rectangles.
template <typename Fn> void forEachStitchPath(ItemList* objects, Fn fn)
{
    if (!dlistIsValid(objects))
        return;
    for (ListNode* node = objects->first; node; node = node->next) {
        EngObject* object = (EngObject*)node->item;
        ObjectPart* parts[2] = {object->secondary, object->primary};
        for (ObjectPart* part : parts) {
            if (!part || !dlistIsValid(part->paths))
                continue;
            for (ListNode* p = part->paths->first; p; p = p->next)
                fn((Path*)p->item);
            // Refreshed once per part, after the last of its paths has changed.
            partRefreshRect(part);
        }
    }
}

} // namespace

void importFreeObjects()
{
    // The pointer must be cleared with the list, or the next object would be appended to freed
    // memory.
    listDestroy(gImport.objects, freeObjectItem);
    gImport.objects = nullptr;
}

// The needle codes 5 to 21 all lie inside the first range, while 22, 23 and 31 fall in the gaps
// and end no run.
int mimportIsBreakCode(int code)
{
    return (code >= 3 && code <= 21) || (code >= 24 && code <= 30) || (code >= 32 && code <= 34);
}

int mimportIsNeedleCode(int code)
{
    return code >= MF_NEEDLE_CHG && code <= MF_NEEDLE_16;
}

int mimportFlagBit3(int value)
{
    return (value >> 3) & 1;
}

int mimportFlagBit2(int value)
{
    return (value >> 2) & 1;
}

// The point must arrive with the previous point's kind, as mimportWalk prepares it, because
// MF_BORDER_OFF leaves it standing. Codes without a case of their own get 44.
void mimportCodeKind(PathPoint* point, int code)
{
    int kind;
    if (code >= MF_NEEDLE_1 && code <= MF_NEEDLE_16) {
        // MF_NEEDLE_16, code 21, becomes kind 16.
        kind = code - 5;
    } else {
        switch (code) {
        case MF_HIT:
            kind = 0;
            break;
        case MF_JUMP:
        case MF_NEEDLE_UP:
            kind = 42;
            break;
        case MF_TRIM:
            kind = 43;
            break;
        case MF_NEEDLE_CHG:
            kind = 40;
            break;
        case MF_SLOW:
            kind = 46;
            break;
        case MF_FAST:
            kind = 47;
            break;
        case MF_FRAME_IN:
            kind = 48;
            break;
        case MF_FRAME_OUT:
            kind = 49;
            break;
        case MF_SEQ_ON:
            kind = 52;
            break;
        case MF_BORDER_ON:
            kind = 50;
            break;
        case MF_BORDER_OFF:
            return; // keeps the previous point's kind
        case MF_TAPE_END:
        case MF_EOF_CODE:
            kind = 45;
            break;
        default:
            kind = 44;
            break;
        }
    }
    ptSetKind(point, kind);
}

int mimportAddPoint(const PathPoint* point)
{
    return poolAppend(point, 1, gImport.row);
}

MachineStitch* mimportReadRecords(FILE* file, int32_t* count)
{
    *count = 0;
    if (!file || fseek(file, 0, SEEK_END) != 0)
        return nullptr;
    long length = ftell(file);
    if (length < kMachineStitchSize || fseek(file, 0, SEEK_SET) != 0)
        return nullptr;
    // The division drops a partial record at the end, and the cap keeps the count within int32_t.
    long wanted = length / kMachineStitchSize;
    if (wanted > INT32_MAX)
        wanted = INT32_MAX;
    MachineStitch* records = (MachineStitch*)malloc((size_t)wanted * sizeof(MachineStitch));
    if (!records)
        return nullptr;
    int32_t n = 0;
    uint8_t bytes[kMachineStitchSize];
    // A short read ends the loop, so the count reported is what was read, not what the file length
    // promised.
    while (n < wanted && fread(bytes, 1, sizeof bytes, file) == sizeof bytes)
        mstreamRecordFromBytes(bytes, &records[n++]);
    if (n == 0) {
        free(records);
        return nullptr;
    }
    *count = n;
    return records;
}

void mimportPlace(ItemList* objects, float shiftX, float shiftY, PathPoint* first, PathPoint* last)
{
    forEachStitchPath(objects, [&](Path* path) { pathTranslate(path, shiftX, shiftY, 0); });
    first->x += shiftX;
    first->y += shiftY;
    last->x += shiftX;
    last->y += shiftY;
    EngRect r = importExtent(objects, *first, *last);
    // The extent is taken after the shift and its centre is halved as integers. With top 2 and
    // bottom 103 the centre is 52, so y 2 becomes 102 and y 103 becomes 1. The two points below
    // must use this same centre to stay on the mirrored paths.
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    forEachStitchPath(objects, [&](Path* path) { pathMirror(path, (float)cx, (float)cy, 1); });
    first->y = 2.0f * cy - first->y;
    last->y = 2.0f * cy - last->y;
}

int mimportWalk(FILE* file, int plain, int stopAsNeedle, int cleanJumps, float marginX, float marginY,
                PathPoint* first, PathPoint* last)
{
    int32_t n = 0;
    MachineStitch* records = mimportReadRecords(file, &n);
    if (!records)
        return 0;
    // Plain mode overrides both other switches, so the records are walked with their codes
    // unchanged.
    if (plain)
        stopAsNeedle = cleanJumps = 0;
    // Fewer than 3 records hold no jump group: they are walked as they are.
    if (cleanJumps && n >= 3) {
        int32_t cleaned = 0;
        MachineStitch* copy = mimportCleanJumps(records, n, &cleaned);
        free(records);
        if (!copy)
            return 0;
        records = copy;
        n = cleaned;
    }
    if (n < 1) {
        free(records);
        return 0;
    }
    // Taken only after cleaning, so the returns above have no row to give back. Past the test
    // below, every way out runs through poolRelease.
    gImport.row = poolAcquire();
    if (gImport.row == kPoolNoRow) {
        free(records);
        return 0;
    }
    const int convert = plain ? 0 : 1;
    // The current and the next code both go through this, so a converted STOP cuts runs exactly as
    // a needle change does.
    auto codeOf = [&](int32_t i) {
        int code = records[i].code;
        return stopAsNeedle && code == MF_STOP ? MF_NEEDLE_CHG : code;
    };
    int needle = 0;
    float x = 0, y = 0;
    PathPoint previous = {0, 0, 0, 0};
    bool ok = true;
    int code = 0;
    for (int32_t i = 0; i < n && ok; i++) {
        code = codeOf(i);
        x += records[i].dx;
        y += records[i].dy;
        PathPoint p = {x, y, previous.kind, previous.flags};
        // Set before the end codes are tested, so the move of an end record still counts toward
        // the last point.
        if (i == 0)
            *first = p;
        *last = p;
        if (!convert && code == MF_EOF_CODE)
            break;
        // In plain mode a tape end leaves a point of kind 45 in the run, while the EOF code above
        // leaves none.
        if (!convert && code == MF_TAPE_END) {
            ptSetKind(&p, 45);
            ok = mimportAddPoint(&p) != 0;
            break;
        }
        if (convert && (code == MF_TAPE_END || code == MF_EOF_CODE))
            break;
        // The last record is its own successor, so a final break code that is no needle code is
        // flushed after the loop. A move skipped below is not lost: x and y already hold it, and
        // the next point includes it.
        int next = i + 1 < n ? codeOf(i + 1) : code;
        // A move that a stitch does not follow needs no point of its own.
        if (convert && (code == MF_JUMP || code == MF_NEEDLE_UP) && i + 1 < n && next != MF_HIT &&
            next != MF_JUMP && next != MF_NEEDLE_UP)
            continue;
        mimportCodeKind(&p, code);
        previous = p;
        if (!mimportAddPoint(&p)) {
            ok = false;
            break;
        }
        // A run ends after the last of several break codes in a row, and on both sides of a needle
        // code. Stitch, stitch, needle, stitch gives runs of 2, 1 and 1 points, so the needle
        // point stands alone as mimportFlushRun expects.
        if ((mimportIsBreakCode(code) && !mimportIsBreakCode(next)) || mimportIsNeedleCode(next) ||
            mimportIsNeedleCode(code)) {
            if (mimportFlushRun(code, needle, convert, convert) < 0)
                ok = false;
        }
        // Updated after the flush, so the needle point itself still gets the old colour. A plain
        // change counts up and wraps from 31 to 0.
        if (code == MF_NEEDLE_CHG)
            needle = (needle + 1) % 32;
        else if (code >= MF_NEEDLE_1 && code <= MF_NEEDLE_16)
            needle = code - MF_NEEDLE_1;
    }
    free(records);
    // Flushes what the last cut left; an empty row simply makes no object.
    if (ok && mimportFlushRun(code, needle, convert, convert) < 0)
        ok = false;
    poolRelease(gImport.row);
    gImport.row = kPoolNoRow;
    if (!ok)
        return 0;
    // The shift is cut to whole units: a left edge of -50 and a margin of 2 give 52.
    EngRect r = importExtent(gImport.objects, *first, *last);
    mimportPlace(gImport.objects, (float)(int)(marginX - r.left), (float)(int)(marginY - r.top), first, last);
    return 1;
}

DesignRecord* mimportStream(const char* path, int32_t key, const void* options)
{
    if (!path)
        return nullptr;
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return nullptr;
    if (fgetc(file) == EOF) {
        fclose(file);
        return nullptr;
    }
    rewind(file);
    importFreeObjects();
    int convert = options != nullptr;
    // Trim patterns are searched only in converting mode and only for these keys.
    int clean = convert && (key == 0 || key == 7 || key == 8 || key == 9 || key == 10);
    PathPoint first = {0, 0, 0, 0}, last = {0, 0, 0, 0};
    int walked = mimportWalk(file, !convert, convert, clean, 2.0f, 2.0f, &first, &last);
    fclose(file);
    if (!walked || !gImport.objects || dlistCount(gImport.objects) == 0) {
        importFreeObjects();
        return nullptr;
    }
    EngRect r = importExtent(gImport.objects, first, last);
    // The walk left a margin of 2 before the extent, and the same is added after it: a right edge
    // of 98 gives a width of 100.
    float width = (float)(r.left > r.right ? r.left : r.right) + 2.0f;
    float height = (float)(r.top > r.bottom ? r.top : r.bottom) + 2.0f;
    DesignRecord* design = designNew(width, height, 0, 0);
    if (!design) {
        importFreeObjects();
        return nullptr;
    }
    // The list the new design came with is freed before its pointer is replaced.
    listDestroy(design->objects, freeObjectItem);
    // The design owns the objects from here: the import forgets them.
    design->objects = gImport.objects;
    gImport.objects = nullptr;
    design->startPoint = PathPoint{first.x, first.y, 0, 0};
    design->endPoint = PathPoint{last.x, last.y, 0, 0};
    design->currentPoint = design->endPoint;
    return design;
}

DesignRecord* mimportDesign(const char* path, int32_t key, const void* options, int32_t, int32_t,
                            MimportRangeFn range, MimportStepFn step, MimportFinishFn finish,
                            const void* user)
{
    if (!path)
        return nullptr;
    if (key >= 4 && key <= 6)
        return cndImportDesign(path, options, range, step, finish, user);
    return mimportStream(path, key, options);
}
