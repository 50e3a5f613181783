// Import runs: a run of needle points becomes engine objects (stitch runs, jump runs, needle
// points attached to the object before them), and the trim patterns of formats without a trim
// code are recognised in the raw records.
#include "machine/mimport.h"

#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/railband.h"
#include "engine/records/itemlist.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/pointpool.h"
#include "engine/records/stitchkind.h"
#include "engine/records/stitchorder.h"
#include "machine/mimportstate.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Straightness tolerance of runs and steps, and the largest step of a small jump.
constexpr float kStraight = 4.0f;
constexpr int kSmallStep = 15;

// Both 42 and the kept jump 62 count, so marking a jump as kept does not change what later tests
// see. The removal mark fills the whole kind byte and is therefore compared before the low bits
// are used.
bool isJumpKind(const PathPoint& p)
{
    int k = ptKind(p);
    return p.kind != kImportRemove && (k == 42 || k == kImportKeptJump);
}

bool isStitchKind(const PathPoint& p)
{
    int k = ptKind(p);
    return p.kind != kImportRemove && (k == 0 || k == 41);
}

bool straight(const PathPoint* points, int32_t count)
{
    return geomPointsWithinChord(nullptr, points, count, kStraight) != 0;
}

float distance(const PathPoint& a, const PathPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Empties the current run for the next one. False when no pool row can be had again.
bool emptyRun()
{
    // Releasing before acquiring lets the same row be had again. A PoolRow pointer taken before
    // this call must not be used after it.
    poolRelease(gImport.row);
    gImport.row = poolAcquire();
    return gImport.row != kPoolNoRow;
}

// Marks the kind-42 points strictly inside the stitch-to-stitch groups that lie on their chord.
void dropStraightJumpsBetweenStitches(PathPoint* points, int32_t count)
{
    // The anchor is the latest stitch of the current group, or -1 when there is none; pending
    // tells that a jump has followed it.
    int32_t anchor = -1;
    bool pending = false;
    for (int32_t i = 0; i < count; i++) {
        if (isStitchKind(points[i])) {
            // For a stitch at (0,0), a jump at (50,1) and a stitch at (100,0), the jump is within
            // 4 of the chord and is marked. At (50,30) it would stay. The points are only marked
            // here; mimportDropJumps takes them out.
            if (anchor >= 0 && pending && straight(points + anchor, i - anchor + 1)) {
                for (int32_t k = anchor + 1; k < i; k++) {
                    if (ptKind(points[k]) == 42)
                        points[k].kind = kImportRemove;
                }
            }
            anchor = i;
            pending = false;
        } else if (ptKind(points[i]) == 42) {
            // Jumps ahead of the first stitch have no anchor and are left alone.
            pending = anchor >= 0;
        } else {
            // Another kind, such as a trim (43), closes the group, so no chord is ever laid across
            // it.
            anchor = -1;
            pending = false;
        }
    }
}

bool isJumpRecord(const MachineStitch* r)
{
    return r->code == MF_JUMP || r->code == MF_NEEDLE_UP;
}

// The limit holds for each axis on its own and is inclusive: (15,-15) is small, (16,0) is not.
bool isSmall(const MachineStitch* r)
{
    return std::abs(r->dx) <= kSmallStep && std::abs(r->dy) <= kSmallStep;
}

} // namespace

// ---- Runs into objects ----

int mimportAddObject(const PathPoint* points, int32_t count, int colour, int32_t type, int flags)
{
    if (!points || count < 1)
        return 0;
    // Each piece is made only when the one before it exists, so the single test on paths catches a
    // failure at any step. Nothing is linked yet at that point, which is why the three pieces are
    // freed one by one.
    Path* path = pathFromPoints(points, count, 1004, (int16_t)colour);
    ObjectPart* part = path ? partNew() : nullptr;
    EngObject* object = part ? objNew() : nullptr;
    ItemList* paths = object ? pathListNew(path) : nullptr;
    if (!paths) {
        objFree(object);
        partFree(part);
        pathFree(path);
        return 0;
    }
    part->type = type;
    part->colour = (int16_t)colour;
    part->paths = paths;
    partRefreshRect(part);
    object->flags = (int16_t)flags;
    // From here the part and its paths hang on the object, so a failed append frees the object
    // alone.
    object->primary = part;
    bool added;
    if (gImport.objects) {
        added = listAppendItem(gImport.objects, object) != 0;
    } else {
        gImport.objects = objListNew(object);
        added = gImport.objects != nullptr;
    }
    if (!added) {
        objFree(object);
        return 0;
    }
    return 1;
}

// Splitting at kind 42 would turn a lone stitch, or a lone end point, into an object of one point.
// Marking its neighbouring jumps 62 keeps them in the same segment. Kinds 0 42 42 0 0 42 0 0
// become 0 62 62 0 0 42 0 0, so only the jump at index 5 still splits the run.
void mimportMarkRunJumps(PathPoint* points, int32_t count)
{
    auto keepAfter = [&](int32_t i) {
        for (int32_t k = i + 1; k < count && isJumpKind(points[k]); k++)
            ptSetKind(&points[k], kImportKeptJump);
    };
    // Stops short of index 0, so a jump that opens the run is not marked from this side.
    auto keepBefore = [&](int32_t i) {
        for (int32_t k = i - 1; k > 0 && isJumpKind(points[k]); k--)
            ptSetKind(&points[k], kImportKeptJump);
    };
    for (int32_t i = 0; i < count; i++) {
        if (isJumpKind(points[i]))
            continue;
        if (i == 0)
            keepAfter(i);
        if (i == count - 1)
            keepBefore(i);
        if (i > 0 && i < count - 1 && isJumpKind(points[i - 1]) && isJumpKind(points[i + 1])) {
            keepAfter(i);
            keepBefore(i);
        }
    }
}

void mimportUnmarkJumps(PathPoint* points, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        if (points[i].kind != kImportRemove && ptKind(points[i]) == kImportKeptJump)
            ptSetKind(&points[i], 42);
    }
}

void mimportDropJumps(PathPoint* points, int32_t* count)
{
    // Compacts in place: the write index never passes the read index, so no unread point is
    // overwritten. The count can come out as 0, and mimportAddObject then makes nothing.
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; i++) {
        if (points[i].kind != kImportRemove)
            points[kept++] = points[i];
    }
    *count = kept;
}

int32_t mimportBendIndex(const PathPoint* points, int32_t count)
{
    if (!points || count < 3)
        return 0;
    for (int32_t length = 3; length <= count; length++) {
        if (!straight(points, length)) {
            // The first prefix that fails has one point too many, so the longest straight one ends
            // at length - 2. For (0,0), (50,0), (100,0), (100,50), (100,100) the prefix of 4
            // fails, k is 2, and the rest from index 2 is straight, so the result is 2.
            int32_t k = length - 2;
            return straight(points + k, count - k) ? k : 0;
        }
    }
    return 0;
}

int mimportPrevExit(PathPoint* exit)
{
    EngObject* last = exit && gImport.objects ? (EngObject*)dlistLast(gImport.objects) : nullptr;
    return last && objEndPoints(last, nullptr, exit) ? 1 : 0;
}

int mimportAddStitchRun(PathPoint* points, int32_t count, int colour, int32_t type, int flags, int keep)
{
    if (!keep) {
        mimportUnmarkJumps(points, count);
        return mimportAddObject(points, count, colour, type, flags);
    }
    // Must come before the loop below, which cuts the run wherever kind 42 starts or stops.
    mimportMarkRunJumps(points, count);
    int result = 0;
    int32_t start = 0;
    while (start < count) {
        // Compared with 42 alone, so a kept jump (62) counts as part of a stitch segment.
        bool jumps = ptKind(points[start]) == 42;
        int32_t end = start;
        while (end + 1 < count && (ptKind(points[end + 1]) == 42) == jumps)
            end++;
        bool last = end == count - 1;
        int32_t length = end - start + 1;
        if (jumps) {
            // The jump segment with the stitch before it and the point after it: a straight one
            // only moved the needle between two stitch segments.
            int32_t from = start > 0 ? start - 1 : start;
            int32_t to = last ? end : end + 1;
            if (!straight(points + from, to - from + 1))
                result = mimportAddObject(points + start, length, colour, kImportJumpRun, last ? flags : 0);
            else if (last && flags && gImport.objects) {
                // The last segment is dropped here, so its flags move to the object before it.
                EngObject* previous = (EngObject*)dlistLast(gImport.objects);
                if (previous) {
                    previous->flags = (int16_t)(previous->flags | flags);
                    objRefreshStitchOrder(previous);
                }
            }
        } else {
            // Kind 62 is only a mark for this split and has to be 42 again before the points are
            // copied into an object.
            mimportUnmarkJumps(points + start, length);
            result = mimportAddObject(points + start, length, colour, type, last ? flags : 0);
        }
        start = end + 1;
    }
    return result;
}

int32_t mimportFlushRun(int code, int needle, int convert, int keep)
{
    PoolRow* row = poolRowRef(gImport.row);
    // An empty row is still usable, so it is kept as it is and not exchanged.
    if (!row || row->pointCount == 0)
        return kImportNoObject;
    PathPoint* points = nullptr;
    int32_t count = 0;
    if (!poolCopyOut(row, &points, &count))
        return emptyRun() ? kImportNoObject : -1;
    // A lone needle change where the previous object ends belongs to that object.
    if (count == 1 && mimportIsNeedleCode(code) && gImport.objects) {
        EngObject* previous = (EngObject*)dlistLast(gImport.objects);
        PathPoint* end = nullptr;
        // The ends match when both axes differ by at most 0.01. The needle point is then stored as
        // a marker on the previous object and makes no object of its own.
        if (previous && objFindStitchEnds(previous, nullptr, nullptr, nullptr, &end) && end &&
            std::fabs(end->x - points[0].x) <= 0.01f && std::fabs(end->y - points[0].y) <= 0.01f) {
            objAppendMarked(previous, ptKind(points[0]));
            free(points);
            return emptyRun() ? kImportNoObject : -1;
        }
    }
    int32_t type = code == MF_STOP || code == MF_FRAME_OUT ? kImportStopRun : kImportJumpRun;
    int flags = code == MF_TRIM ? kImportTrimFlag : 0;
    // One stitch anywhere in the run outweighs the stop or jump type chosen from the closing code.
    for (int32_t i = 0; i < count; i++) {
        if (isStitchKind(points[i]))
            type = kImportStitchRun;
    }
    if (type == kImportStitchRun && convert) {
        // Jumps that lie on a straight stitch line go first; left in, they would cut the run in
        // the split that follows.
        dropStraightJumpsBetweenStitches(points, count);
        mimportDropJumps(points, &count);
        mimportAddStitchRun(points, count, needle, type, flags, keep);
    } else if (type == kImportJumpRun && convert) {
        // A straight jump run loses its jumps and keeps points of other kinds: jump, jump, trim
        // leaves the trim point alone, still with the trim flag. A run of nothing but jumps leaves
        // no points and so no object.
        if (straight(points, count)) {
            for (int32_t i = 0; i < count; i++) {
                if (ptKind(points[i]) == 42)
                    points[i].kind = kImportRemove;
            }
            mimportDropJumps(points, &count);
            mimportAddObject(points, count, needle, type, flags);
        } else {
            int32_t bend = mimportBendIndex(points, count);
            // The bend point belongs to both legs. For (0,0), (100,0), (100,30) the bend is 1 and
            // the legs measure 100 and 30, so the second is kept; equal legs keep the first.
            if (bend > 0 && bend < count - 1) {
                // Out and back: only the shorter leg is kept.
                bool firstLeg =
                    distance(points[0], points[bend]) <= distance(points[bend], points[count - 1]);
                if (firstLeg)
                    mimportAddObject(points, bend + 1, needle, type, flags);
                else
                    mimportAddObject(points + bend, count - bend, needle, type, flags);
            } else {
                mimportAddObject(points, count, needle, type, flags);
            }
        }
    } else {
        // Plain mode and stop runs come here with every point and kind unchanged.
        mimportAddObject(points, count, needle, type, flags);
    }
    free(points);
    // The type is returned even when the run left no object. mimportWalk looks only for a negative
    // value.
    return emptyRun() ? type : -1;
}

// ---- Trim recognition ----

int mimportStepsStraight(const MachineStitch* records, int32_t count, float tolerance)
{
    if (!records || count < 1)
        return 0;
    if (count <= 2)
        return 1;
    // The moves themselves serve as points and are not added up to positions. Steps (10,0),
    // (60,0), (120,0) are straight because the middle one lies between the others; (100,0),
    // (10,0), (120,0) are not, though all point the same way.
    auto step = [&](int32_t i) { return PathPoint{(float)records[i].dx, (float)records[i].dy, 0, 0}; };
    PathPoint a = step(0), b = step(count - 1);
    for (int32_t i = 1; i < count - 1; i++) {
        if (geomPointSegmentDistance10(a, b, step(i)) > tolerance)
            return 0;
    }
    return 1;
}

MachineStitch* mimportCleanJumps(const MachineStitch* records, int32_t count, int32_t* outCount)
{
    *outCount = 0;
    if (!records || count < 3)
        return nullptr;
    MachineStitch* r = (MachineStitch*)malloc((size_t)count * sizeof(MachineStitch));
    if (!r)
        return nullptr;
    // Marks are written into this copy and the caller's records stay unchanged. Moves are only
    // passed between records until the output is built below.
    memcpy(r, records, (size_t)count * sizeof(MachineStitch));
    // A record outside 0..count-1 is no record: every test on it is false.
    auto at = [&](int32_t i) -> const MachineStitch* { return i >= 0 && i < count ? &r[i] : nullptr; };
    auto jumpAt = [&](int32_t i) { return at(i) && isJumpRecord(at(i)); };
    auto stitchAt = [&](int32_t i) { return at(i) && (at(i)->code == MF_HIT || at(i)->code == 0); };
    auto straightFrom = [&](int32_t from, int32_t to) {
        return from >= 0 && to < count && mimportStepsStraight(r + from, to - from + 1, kStraight);
    };

    // Jumps before the first other record only lead to the start of the design, so they are passed
    // over.
    bool started = false;
    int32_t a = 0;
    // The limit leaves room for a full group of three jumps at a.
    while (a <= count - 3) {
        if (!started) {
            if (jumpAt(a)) {
                a++;
                continue;
            }
            started = true;
        }
        if (!jumpAt(a)) {
            a++;
            continue;
        }
        // Merged records no longer carry a jump code, so a group cannot reuse jumps that an
        // earlier one took in.
        bool three = jumpAt(a + 1) && jumpAt(a + 2);
        // A group between a stitch and the move it continues is a split move, not a trim.
        if (three && stitchAt(a - 1) && jumpAt(a - 2) && straightFrom(a - 1, a + 3))
            three = false;
        if (three && stitchAt(a + 3) && jumpAt(a + 4) && straightFrom(a - 1, a + 3))
            three = false;
        // A small jump is merged even without a group of three; only the group makes a trim.
        bool shortJump = isSmall(&r[a]) || three;
        int32_t lastMerged = -1;
        if (shortJump) {
            int32_t k = a;
            while (k < count && isJumpRecord(&r[k]) && isSmall(&r[k])) {
                r[k].code = kImportMerged;
                lastMerged = k++;
            }
            // After at least three small jumps, the larger jumps that follow are merged too when
            // their steps run straight on from the last small one.
            if (lastMerged >= 0 && lastMerged - a + 1 >= 3) {
                int32_t end = k;
                while (end < count && isJumpRecord(&r[end]))
                    end++;
                if (end > k && mimportStepsStraight(r + lastMerged, end - lastMerged, kStraight)) {
                    for (int32_t m = k; m < end; m++)
                        r[m].code = kImportMerged;
                    lastMerged = end - 1;
                }
            }
        }
        if (three) {
            // A large first jump keeps its move and is split into TRIM and JUMP at output. A small
            // one becomes the TRIM itself and hands its move to the merged record after it, so the
            // needle does not travel during the trim.
            if (r[a].code != kImportMerged) {
                r[a].code = kImportTrimJump;
            } else {
                r[a].code = MF_TRIM;
                if (a + 1 < count && r[a + 1].code == kImportMerged) {
                    r[a + 1].dx = (int16_t)(r[a + 1].dx + r[a].dx);
                    r[a + 1].dy = (int16_t)(r[a + 1].dy + r[a].dy);
                    r[a].dx = 0;
                    r[a].dy = 0;
                }
            }
        }
        // Going on by one after a large jump lets four large jumps in a row mark two trims, which
        // the next pass reduces to one.
        a = lastMerged >= a ? lastMerged + 1 : a + 1;
    }

    // Only the first trim of a jump sequence stays.
    int32_t previousTrim = -1;
    for (int32_t i = 0; i < count; i++) {
        uint8_t code = r[i].code;
        if (code == MF_TRIM || code == kImportTrimJump) {
            if (previousTrim >= 0)
                r[i].code = MF_JUMP;
            else
                previousTrim = i;
        } else if (!isJumpRecord(&r[i]) && code != kImportMerged) {
            previousTrim = -1;
        }
    }

    int32_t trims = 0;
    for (int32_t i = 0; i < count; i++)
        trims += r[i].code == kImportTrimJump;
    // A trim jump gives two records, a merged one none. Ten records with 2 trim jumps and 3 merged
    // ones get room for 12 and fill 9.
    MachineStitch* out = (MachineStitch*)malloc((size_t)(count + trims) * sizeof(MachineStitch));
    if (!out) {
        free(r);
        return nullptr;
    }
    int32_t n = 0;
    int carryX = 0, carryY = 0;
    // Adds the moves gathered from merged records to the next record put, then clears them. Jumps
    // (5,0), (-5,0), (5,0) before a stitch of (20,0) come out as TRIM (0,0) and a stitch of
    // (25,0), so the needle lands where it did before.
    auto put = [&](uint8_t code, int dx, int dy) {
        out[n++] = MachineStitch{code, (int16_t)(dx + carryX), (int16_t)(dy + carryY)};
        carryX = carryY = 0;
    };
    for (int32_t i = 0; i < count; i++) {
        if (r[i].code == kImportMerged) {
            carryX += r[i].dx;
            carryY += r[i].dy;
        } else if (r[i].code == kImportTrimJump) {
            // Put first, so moves carried up to here go to the TRIM and the JUMP keeps exactly its
            // own.
            put(MF_TRIM, 0, 0);
            put(MF_JUMP, r[i].dx, r[i].dy);
        } else {
            put(r[i].code, r[i].dx, r[i].dy);
        }
    }
    free(r);
    *outCount = n;
    return out;
}
