// The motif line.
#include "engine/kernels/motifline.h"

#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/resample.h"
#include "engine/kernels/lineresample.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

// Shared state between calls: alongLine stores the step it used here, and reads it back only when
// reuseStep is set. Layered generation goes through alongLine too and so updates it, while
// lineMotifAlongPath leaves it alone.
double lineMotifLastStep = 0;

namespace
{

// A motif whose first point lies this near its last returns to its start.
const double kMotifClosedGap = 1.0;
const int32_t kStitchPathType = 1004;
// In layered output this colour byte leaves the layer out; for a single Path it only means colour
// 0.
const uint8_t kSkipLayer = 0xFF;

// How a normalised motif was moved: turned by phi about F, F moved to the origin.
struct MotifFrame {
    // Kept in the motif's original coordinates, so that other layers in those coordinates can be
    // moved by the same frame.
    PointF F;
    double phi;
};

// Moves and turns the points into the frame.
void toFrame(const MotifFrame& frame, int32_t n, PointF* points)
{
    // The turn is counterclockwise for positive phi in x-right, y-up axes. With F = (2, 3) and phi
    // = pi/2, the point (2, 4) becomes (0, 1) relative to F and ends at (-1, 0).
    const double c = std::cos(frame.phi);
    const double s = std::sin(frame.phi);
    for (int32_t i = 0; i < n; ++i) {
        const double x = (double)points[i].x - frame.F.x;
        const double y = (double)points[i].y - frame.F.y;
        points[i] = PointF{(float)(x * c - y * s), (float)(x * s + y * c)};
    }
}

// A normalised private copy of a motif.
struct Motif {
    PointF* buffer = nullptr; // K + 2 points: room for one extra point at either end
    PointF* points = nullptr; // the normalised motif inside buffer
    int32_t count = 0;        // K, or K + 1 when a closed motif was opened
    MotifFrame frame{};
    double extent = 0; // t: the motif's extent along the line

    Motif() = default;
    Motif(const Motif&) = delete;
    Motif& operator=(const Motif&) = delete;
    ~Motif() { free(buffer); }

    // 0, kLineNoPoints (fewer than 2 points, no memory) or kLineDegenerate.
    int32_t normalise(int32_t K, const PointF* motif, float angle)
    {
        if (!motif || K < 2)
            return kLineNoPoints;
        buffer = static_cast<PointF*>(malloc(((size_t)K + 2) * sizeof(PointF)));
        if (!buffer)
            return kLineNoPoints;
        // Starting one slot in keeps buffer[0] free for a point in front, while points[K] is the
        // last slot of the block.
        points = buffer + 1;
        memcpy(points, motif, (size_t)K * sizeof(PointF));
        count = K;
        // A motif that ends where it starts has no usable baseline from first to last point, so
        // one point is added to open it. With K = 2 both tests inside fail, because the candidates
        // are the two near points themselves, and the motif is degenerate.
        if (pointDist(points[0], points[K - 1]) < kMotifClosedGap) {
            if (pointDist(points[0], points[K - 2]) >= kMotifClosedGap) {
                // The points A B C D A become A B C D A D, so the baseline runs from A to D.
                points[K] = points[K - 2];
            } else if (pointDist(points[0], points[1]) >= kMotifClosedGap) {
                // After the move to the front slot, index 2 is the old second point. A B ... A
                // becomes B A B ... A, and the baseline runs from B to A.
                points = buffer;
                points[0] = points[2];
            } else {
                return kLineDegenerate;
            }
            count = K + 1;
        }
        const PointF F = points[0];
        PointF& L = points[count - 1];
        // L is a reference, so the nudge changes the stored point as well as the angle computed
        // next. An x difference of 0.005 grows to 0.015; equal x values move L to the left.
        if (std::fabs(L.x - F.x) < 0.01)
            L.x = L.x > F.x ? L.x + 0.01f : L.x - 0.01f;
        // The turn takes the baseline from its own direction to angle. A baseline at 30 degrees
        // with angle 0 is turned by -30 degrees and ends on the positive x axis.
        frame = MotifFrame{F, angle - std::atan2((double)L.y - F.y, (double)L.x - F.x)};
        toFrame(frame, count, points);
        // F is now the origin, so the x of the last point measures the reach along the line. A
        // baseline of length 10 gives 10 at angle 0 and 5 at 60 degrees.
        extent = std::fabs(points[count - 1].x);
        return 0;
    }
};

// New block of size points, or null when the size is out of range or memory runs out.
PointF* allocPoints(int64_t size)
{
    // Rejecting zero as well means a null result always stands for failure, never for an empty
    // block.
    if (size <= 0 || size > kLineMaxPoints)
        return nullptr;
    return static_cast<PointF*>(malloc((size_t)size * sizeof(PointF)));
}

// Shrinks a block to count points; the larger block is kept when realloc fails.
PointF* shrink(PointF* block, int32_t count)
{
    PointF* smaller = static_cast<PointF*>(realloc(block, (size_t)count * sizeof(PointF)));
    return smaller ? smaller : block;
}

// Places the normalised motif on the resampled path: entry and exit indices, then lineMotifPlace into
// a new array stored in *out (null when nothing was placed). The count, or kLineNoRoom.
int32_t placeOnPath(int32_t closed, int32_t count, const PointF* path, int32_t K, const PointF* motif,
                    int32_t mode, PointF entry, PointF exit, PointF** out)
{
    const int32_t s = lineNearestIndex(count, path, entry);
    const int32_t e = lineNearestIndex(count, path, exit);
    // lineMotifPlace lays fewer than 2 x count copies of K points on a path of two or more points,
    // so this size leaves ample room.
    PointF* placed = allocPoints(4 * (int64_t)K * count);
    if (!placed)
        return kLineNoRoom;
    const int32_t n = lineMotifPlace(count, path, closed, s, e, K, motif, mode, placed);
    // *out is not written here; callers set it to null beforehand and can free it regardless.
    if (n <= 0) {
        free(placed);
        return 0;
    }
    *out = shrink(placed, n);
    return n;
}

// Resamples the walk at step g into a new work array sized from the walk length; the count with *line
// and its *capacity set, or kLineNoRoom.
int32_t resampleWalk(int32_t nContours, const ContourRecord* contours, const PointF* points, int32_t closed,
                     double length, double g, PointF** line, int32_t* capacity)
{
    // allocPoints checks the 64-bit size against the limit, so the casts to int32_t happen only
    // after it has passed.
    const int64_t size = lineWorkSize(length, 0, g, 1, 10);
    PointF* work = allocPoints(size);
    if (!work)
        return kLineNoRoom;
    const int32_t n =
        lineResampleExact(nContours, contours, points, closed, (float)g, 1, 0, work, (int32_t)size);
    // The block is freed here and *line stays untouched, so a caller can return the error without
    // freeing anything.
    if (n < 0) {
        free(work);
        return kLineNoRoom;
    }
    *line = work;
    *capacity = (int32_t)size;
    return n;
}

// lineMotifAlongLine on a motif already normalised.
int32_t alongLine(int32_t nContours, const ContourRecord* contours, const PointF* points, int32_t closed,
                  const Motif& motif, int32_t mode, PointF entry, PointF exit, float spacing,
                  int32_t evenEnds, int32_t reuseStep, int32_t* outClosed, int32_t* outPathCount,
                  PointF** outPath, PointF** out)
{
    if (!points || !contours)
        return kLineDegenerate;
    const double length = lineWalkLength(nContours, contours, points, closed);
    const double t = motif.extent;
    // With t = 10, a spacing of 12 is the step itself, a spacing of 3 is a gap and gives 13, and
    // -4 overlaps the copies with a step of 6. A spacing of -10 gives 0 and is rejected below.
    double g = spacing >= t ? spacing : std::fabs(t + spacing);
    // The negated comparison also rejects NaN, which would pass a plain g < 0.01 test.
    if (!(g >= 0.01) || !std::isfinite(g))
        return kLineNoPoints;

    PointF* line = nullptr;
    int32_t capacity = 0;
    int32_t count = resampleWalk(nContours, contours, points, closed, length, g, &line, &capacity);
    if (count < 0)
        return count;
    // lineMotifPlace joins the last point of a ring to the first, so a last point close to the
    // start would put a copy on a very short step. With g = 10 a last point 4 away is dropped and
    // one exactly 5 away stays.
    if (!evenEnds && closed) {
        if (count > 1 && pointDist(line[count - 1], line[0]) < g / 2)
            --count;
    } else if (evenEnds && count > 1) {
        // The evened points are written into the same array, so its capacity goes along as the
        // bound.
        count = lineEvenOutStep(nContours, contours, points, closed, (float)g, 0, line, count, capacity);
        if (count < 0) {
            free(line);
            return kLineNoRoom;
        }
    }
    // The line made at g is replaced as a whole, so the trimming or evening above does not carry
    // over to the new one. line is cleared first because resampleWalk sets it only on success.
    if (reuseStep && lineMotifLastStep > 0.01) {
        free(line);
        line = nullptr;
        g = lineMotifLastStep;
        count = resampleWalk(nContours, contours, points, closed, length, g, &line, &capacity);
        if (count < 0)
            return count;
    }
    // Stored before the count is checked, so a step is recorded even when no point results. After
    // a reuse the same value is written back.
    lineMotifLastStep = g;
    if (count <= 0) {
        free(line);
        return kLineNoPoints;
    }
    line = shrink(line, count);

    const int32_t n = placeOnPath(closed, count, line, motif.count, motif.points, mode, entry, exit, out);
    // The line goes to the caller only when copies were placed and the step was not reused; in the
    // other cases it is freed here. layeredPaths relies on this: its line stays null until a layer
    // has placed points.
    if (outPath && !reuseStep && n > 0) {
        *outPath = line;
        if (outPathCount)
            *outPathCount = count;
        if (outClosed)
            *outClosed = closed;
    } else {
        free(line);
    }
    return n;
}

// Clears the out parameters that are given.
void clearOuts(int32_t* outClosed, int32_t* outPathCount, PointF** outPath, PointF** out)
{
    if (outClosed)
        *outClosed = 0;
    if (outPathCount)
        *outPathCount = 0;
    if (outPath)
        *outPath = nullptr;
    if (out)
        *out = nullptr;
}

// The parts both entries share: the line (shifted by the start offset), its contour and the joined
// motif points.
struct MotifLine {
    int32_t closed = 0;
    PointF* line = nullptr;
    int32_t count = 0;
    ContourRecord contour{};
    PointF* motif = nullptr;
    int32_t K = 0;

    MotifLine() = default;
    MotifLine(const MotifLine&) = delete;
    MotifLine& operator=(const MotifLine&) = delete;
    // Frees both arrays on every early return of the two entries, including when prepare stopped
    // halfway.
    ~MotifLine()
    {
        free(line);
        free(motif);
    }

    bool prepare(const MotifLineParams& p)
    {
        // Only the low 16 bits decide, so 0x10000 counts as open.
        closed = (p.closed & 0xFFFF) != 0;
        if (!p.points || p.count < 1 || !p.motif)
            return false;
        // A private copy, because a start offset frees this array and puts a shifted one in its
        // place while the caller's points must stay intact.
        line = allocPoints(p.count);
        if (!line)
            return false;
        memcpy(line, p.points, (size_t)p.count * sizeof(PointF));
        count = p.count;
        if (p.startOffset > 0) {
            int32_t shiftedCount = 0;
            PointF* shifted = lineMotifShiftStart(closed, line, count, p.startOffset, &shiftedCount);
            // When the shift fails, for instance because the offset exceeds the line's length, the
            // unshifted line is used.
            if (shifted) {
                free(line);
                line = shifted;
                count = shiftedCount;
            }
        }
        // Built after the shift so that its count matches the final line.
        contour = ContourRecord{(int16_t)(closed ? 1006 : 1005), 0, count};
        // All layers are joined into one temporary Path, from which only the points and their
        // number K are kept.
        Path* joined = pathListJoin(p.motif);
        int32_t type = 0;
        int16_t attribute = 0;
        motif = pathToPointsF(joined, &type, &attribute, &K);
        pathFree(joined);
        return motif != nullptr;
    }

    int32_t place(const MotifLineParams& p, int32_t reuseStep, PointF** placed) const
    {
        // Mode 0 keeps all K points of each copy. The three null arguments mean the resampled line
        // is freed inside the call.
        return lineMotifAlongLine(1, &contour, line, closed, K, motif, 0, PointF{p.entryX, p.entryY},
                                  PointF{p.exitX, p.exitY}, p.spacing, p.angle, p.evenEnds, reuseStep,
                                  nullptr, nullptr, nullptr, placed);
    }
};

// The placed points resampled at the stitch lengths, as a stitch Path of the colour; null on failure.
Path* stitchPath(const PointF* placed, int32_t n, float maxStitch, float minStitch, int16_t colour)
{
    int32_t count = 0;
    PointF* stitches = geomResamplePoints(0, placed, n, maxStitch, minStitch, 0, &count);
    if (!stitches)
        return nullptr;
    Path* path = pathFromPointsF(stitches, count, kStitchPathType, colour);
    free(stitches);
    return path;
}

// One Path per colour layer, all laid on the line of the first layer that places points, every later
// layer moved and turned with that layer's frame. Null when no layer produced points or on failure.
ItemList* layeredPaths(const MotifLineParams& p, const MotifLine& ml, float maxStitch)
{
    const PointF entry{p.entryX, p.entryY}, exit{p.exitX, p.exitY};
    ItemList* result = nullptr;
    PointF* line = nullptr; // the resampled line of the leading layer, once one placed points
    int32_t lineCount = 0;
    int32_t lineClosed = 0;
    MotifFrame frame{};
    bool failed = false;
    int32_t i = 0;
    // i advances in the loop header, so a skipped layer still uses up its colour byte and later
    // layers keep theirs. pathListNext gets only the list and not the current layer, so the body
    // must not start another walk over p.motif.
    for (Path* layer = pathListFirst(p.motif); layer && !failed; layer = pathListNext(p.motif), ++i) {
        const uint8_t colour = p.colours ? p.colours[i] : 0;
        if (p.colours && colour == kSkipLayer)
            continue;
        int32_t type = 0, k = 0;
        int16_t attribute = 0;
        PointF* points = pathToPointsF(layer, &type, &attribute, &k);
        if (!points)
            continue;
        PointF* placed = nullptr;
        int32_t n;
        // Layers are normalised and tried in turn until one places points. That layer fills line
        // and becomes the leader, even if its stitch Path then fails.
        if (!line) {
            Motif motif;
            n = motif.normalise(k, points, p.angle);
            if (n == 0)
                n = alongLine(1, &ml.contour, ml.line, ml.closed, motif, 0, entry, exit, p.spacing,
                              p.evenEnds, 0, &lineClosed, &lineCount, &line, &placed);
            // The frame is copied out because motif is destroyed at the end of this block.
            if (n > 0)
                frame = motif.frame;
        } else {
            // These points are in the same coordinates as the leader's, so its frame keeps their
            // relative position. No point is added here, even for a closed motif, so k stays as it
            // is.
            toFrame(frame, k, points);
            n = placeOnPath(lineClosed, lineCount, line, k, points, 0, entry, exit, &placed);
        }
        free(points);
        Path* path = n > 0 ? stitchPath(placed, n, maxStitch, p.minStitch, (int16_t)colour) : nullptr;
        free(placed);
        if (!path)
            continue;
        // Created with the first finished Path, so a null result means that no layer gave one.
        if (!result)
            result = pathListNew(nullptr);
        // A Path that was not appended still belongs to this function and is freed here; failed
        // then ends the loop, and the Paths already in the list are freed after it.
        if (!result || !pathListAppend(result, path)) {
            pathFree(path);
            failed = true;
        }
    }
    free(line);
    if (failed && result) {
        pathListFree(result, pathFree);
        result = nullptr;
    }
    return result;
}

} // namespace

// Normalises, places and then resamples at the stitch lengths. outCount and reuseStep share
// storage with colours and layered, so this entry must use only the first pair.
PointF* lineMotifGenerate(MotifLineParams p)
{
    if (p.outCount)
        *p.outCount = 0;
    if (p.degenerate)
        *p.degenerate = 0;
    paramsClamp(nullptr, nullptr, &p.maxStitch, nullptr, nullptr, nullptr, &p.minStitch);
    MotifLine ml;
    if (!ml.prepare(p))
        return nullptr;
    PointF* placed = nullptr;
    const int32_t n = ml.place(p, p.reuseStep, &placed);
    if (n <= 0 || !placed) {
        if (n == kLineDegenerate && p.degenerate)
            *p.degenerate = 1;
        free(placed);
        return nullptr;
    }
    int32_t count = 0;
    PointF* result = geomResamplePoints(0, placed, n, p.maxStitch, p.minStitch, 0, &count);
    free(placed);
    if (result && p.outCount)
        *p.outCount = count;
    return result;
}

// The joined motif is always placed first, even for layered output: it decides between failure and
// success and sets *degenerate. This entry reads the union members colours and layered.
ItemList* lineMotifGenerateList(MotifLineParams p)
{
    if (p.degenerate)
        *p.degenerate = 0;
    paramsClamp(nullptr, nullptr, &p.maxStitch, nullptr, nullptr, nullptr, nullptr);
    MotifLine ml;
    if (!ml.prepare(p))
        return nullptr;
    PointF* placed = nullptr;
    const int32_t n = ml.place(p, 0, &placed);
    if (n <= 0 || !placed) {
        if (n == kLineDegenerate && p.degenerate)
            *p.degenerate = 1;
        free(placed);
        return nullptr;
    }
    // The trial placement is dropped, and each layer is placed afresh on the line that ml still
    // holds.
    if (p.layered && dlistCount(p.motif) > 1) {
        free(placed);
        return layeredPaths(p, ml, p.maxStitch);
    }
    // One Path: the colour bytes are indices 0..255 of the design palette; 0xFF gives colour 0.
    const uint8_t first = p.colours ? p.colours[0] : 0;
    Path* path = stitchPath(placed, n, p.maxStitch, p.minStitch, first == kSkipLayer ? 0 : first);
    free(placed);
    if (!path)
        return nullptr;
    // If the list cannot be made, the Path has no other owner and is freed here.
    ItemList* list = pathListNew(path);
    if (!list)
        pathFree(path);
    return list;
}

int32_t lineMotifAlongLine(int32_t nContours, const ContourRecord* contours, const PointF* points,
                           int32_t closed, int32_t K, const PointF* motif, int32_t mode, PointF entry,
                           PointF exit, float spacing, float angle, int32_t evenEnds, int32_t reuseStep,
                           int32_t* outClosed, int32_t* outPathCount, PointF** outPath, PointF** out)
{
    // Cleared before any check, so the outputs are defined on each failure path.
    clearOuts(outClosed, outPathCount, outPath, out);
    if (!out)
        return kLineNoPoints;
    Motif m;
    // m owns the normalised copy and frees it on return; the placed points are in a separate
    // array.
    const int32_t r = m.normalise(K, motif, angle);
    if (r != 0)
        return r;
    return alongLine(nContours, contours, points, closed, m, mode, entry, exit, spacing, evenEnds, reuseStep,
                     outClosed, outPathCount, outPath, out);
}

// The given path is used as it is, without resampling, so no spacing is needed and
// lineMotifLastStep is neither read nor changed.
int32_t lineMotifAlongPath(int32_t closed, int32_t count, const PointF* path, int32_t K, const PointF* motif,
                           int32_t mode, PointF entry, PointF exit, float angle, PointF** out)
{
    clearOuts(nullptr, nullptr, nullptr, out);
    if (!path || count <= 0 || !out)
        return kLineNoPoints;
    Motif m;
    const int32_t r = m.normalise(K, motif, angle);
    if (r != 0)
        return r;
    return placeOnPath(closed, count, path, m.count, m.points, mode, entry, exit, out);
}

int32_t lineMotifPlace(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, int32_t K,
                       const PointF* motif, int32_t mode, PointF* out)
{
    if (n < 1 || !R || K < 1 || !motif || !out || s < 0 || s >= n || e < 0 || e >= n)
        return 0;
    int32_t count = 0;
    // Neighbours on a ring, wrapping between n - 1 and 0. The open-line loops stop short of the
    // ends, so they never wrap.
    auto next = [&](int32_t k) { return k + 1 < n ? k + 1 : 0; };
    auto prev = [&](int32_t k) { return k > 0 ? k - 1 : n - 1; };
    // One copy on the step between R(a) and R(b) = next(a), reversed when the walk goes from b to a.
    auto place = [&](int32_t a, int32_t b, bool reversed) {
        PointF* copy = out + count;
        memcpy(copy, motif, (size_t)K * sizeof(PointF));
        // Reversing changes the order of the points, not where they lie: the copy covers the same
        // place but is stitched from the R(b) end back to R(a).
        if (reversed)
            lineReversePoints(K, copy);
        // The angle is that of a->b for both walking directions. The motif's origin lands on R(a).
        const double th = std::atan2((double)R[b].y - R[a].y, (double)R[b].x - R[a].x);
        lineTransformPoints(std::cos(th), -std::sin(th), std::sin(th), std::cos(th), R[a].x, R[a].y, K, copy);
        count += K;
        // The next copy overwrites the dropped last slot. With K = 5 the points p0 p1 p2 p3 p4 are
        // left as p1 p1 p2 p3, so each copy adds 4.
        if (mode && K > 1) {
            copy[0] = copy[1];
            --count;
        }
    };
    auto forward = [&](int32_t k) { place(k, next(k), false); };
    auto backward = [&](int32_t k) { place(prev(k), k, true); };
    if (closed) {
        // Picks the full round that leaves the shorter way for the second leg. With n = 10, entry
        // 2 and exit 5 go 10 steps backward and 3 forward; entry 8 and exit 1 also go forward at
        // the end, over 9 and 0. Entry 2 and exit 8 take the other branch and finish with 4 steps
        // backward.
        if ((s <= e && e - s < n / 2) || (s > e && s - e > n / 2)) {
            // Once round backward from the entry, then the short way forward to the exit.
            for (int32_t k = s, i = 0; i < n; k = prev(k), ++i)
                backward(k);
            for (int32_t k = s; k != e; k = next(k))
                forward(k);
        } else {
            // Counted by i, because k is back at s after a full round and a test against s would
            // stop the loop before its first step.
            for (int32_t k = s, i = 0; i < n; k = next(k), ++i)
                forward(k);
            for (int32_t k = s; k != e; k = prev(k))
                backward(k);
        }
    } else if (s < e) {
        // Steps between entry and exit get one copy, those outside get two. With n = 6, entry 1
        // and exit 3 the legs have 1, 5 and 2 copies, 8 in all.
        for (int32_t k = s; k > 0; --k)
            backward(k);
        for (int32_t k = 0; k < n - 1; ++k)
            forward(k);
        for (int32_t k = n - 1; k > e; --k)
            backward(k);
    } else {
        // The mirrored walk, also taken when entry and exit coincide. With n = 6, entry 4 and exit
        // 1 the legs have 1, 5 and 1 copies. A line of one point has no step and gives 0.
        for (int32_t k = s; k < n - 1; ++k)
            forward(k);
        for (int32_t k = n - 1; k > 0; --k)
            backward(k);
        for (int32_t k = 0; k < e; ++k)
            forward(k);
    }
    return count;
}

void lineReversePoints(int32_t n, PointF* points)
{
    if (!points)
        return;
    // The indices meet in the middle, so the middle point of an odd count stays in place.
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j)
        std::swap(points[i], points[j]);
}

void lineTransformPoints(double a, double b, double c, double d, double e, double f, int32_t n,
                         PointF* points)
{
    if (!points)
        return;
    for (int32_t i = 0; i < n; ++i) {
        // Both old coordinates are read before the point is overwritten, since the new y depends
        // on the old x.
        const double x = points[i].x;
        const double y = points[i].y;
        points[i] = PointF{(float)(a * x + b * y + e), (float)(c * x + d * y + f)};
    }
}

PointF* lineMotifShiftStart(int32_t closed, const PointF* points, int32_t n, double offset, int32_t* count)
{
    if (count)
        *count = 0;
    if (!points || n <= 0 || !count)
        return nullptr;
    // The open line is copied from the index found to its end, and the first copied point is then
    // replaced by the exact point at the offset.
    if ((closed & 0xFFFF) == 0) {
        PointF found{};
        int32_t index = 0;
        if (!geomAdvanceAlongPolyline(&found, points[0], (float)offset, n, points, &index))
            return nullptr;
        PointF* shifted = geomCopyRangeF(points, n, index, n - 1, count);
        if (shifted)
            shifted[0] = found;
        return shifted;
    }
    // The ring is first opened at its own first point so that the offset can be measured along it,
    // then opened again at the point found. The first section is only temporary.
    int32_t ringCount = 0;
    PointF* ring = geomSectionOfClosed(points, n, points[0], &ringCount);
    if (!ring)
        return nullptr;
    PointF found{};
    int32_t index = 0;
    PointF* shifted = nullptr;
    if (geomAdvanceAlongPolyline(&found, ring[0], (float)offset, ringCount, ring, &index))
        shifted = geomSectionOfClosed(ring, ringCount, found, count);
    free(ring);
    return shifted;
}
