#include "engine/areas/gridwalkfill.h"

#include "engine/areas/contourrows.h"
#include "engine/areas/fillparams.h"
#include "engine/areas/fillscan.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/kernels/pointarray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

// Repair buffers beyond this size are refused rather than allocated.
constexpr int64_t kMaxRepairBuffer = int64_t(1) << 28;

// State of the last generation, read by the row routine and the travel of the fill engine; it keeps
// its values until the next generation (before the first one both routines do nothing). The
// region's outlines in the working frame are known only while the generation scans the region.
struct GridWalkState {
    bool active;
    double s;
    double g;
    int32_t mode;
    PointF anchor; // the lattices lie half a cell right of it
    PointF end;
    const GridContour* region;
    int32_t regionCount;
};
GridWalkState gState = {false, 0.0, 0.0, 1, {0, 0}, {0, 0}, nullptr, 0};

// Bounded output of the row routine.
struct Out {
    PointF* p;
    int32_t n;
    int32_t room;
    bool full;
};

void put(Out& o, double x, double y)
{
    if (o.n >= o.room) {
        o.full = true;
        return;
    }
    o.p[o.n++] = PointF{static_cast<float>(x), static_cast<float>(y)};
}

PointF last(const Out& o)
{
    return o.p[o.n - 1];
}

// Vertex codes between rows: 0 top, 1 left, 2 bottom, 3 right; 4 (entry only) the centre.
enum { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3, kCentre = 4 };

// One piece's lattice with its row routine's work.
struct Piece {
    GridCell* cells;
    int32_t cols;
    int32_t rows;
    int32_t cellCount;
    double s;
    double h; // half the row spacing: offset of the inner points
    Out* out;
};

// The square of a cell: vertices and inner points.
void vertex(const Piece& pc, int32_t cell, int code, double* x, double* y)
{
    const double cx = pc.cells[cell].x, cy = pc.cells[cell].y;
    switch (code) {
    case kTop:
        *x = cx;
        *y = cy - pc.s;
        break;
    case kLeft:
        *x = cx - pc.s;
        *y = cy;
        break;
    case kBottom:
        *x = cx;
        *y = cy + pc.s;
        break;
    case kRight:
        *x = cx + pc.s;
        *y = cy;
        break;
    default:
        *x = cx;
        *y = cy;
        break;
    }
}

void putVertex(Piece& pc, int32_t cell, int code)
{
    double x, y;
    vertex(pc, cell, code, &x, &y);
    put(*pc.out, x, y);
}

// Inner points: -1/+1 along x and y from the centre by h.
void putInner(Piece& pc, int32_t cell, int sx, int sy)
{
    put(*pc.out, pc.cells[cell].x + sx * pc.h, pc.cells[cell].y + sy * pc.h);
}

void putCentre(Piece& pc, int32_t cell)
{
    put(*pc.out, pc.cells[cell].x, pc.cells[cell].y);
}

// Columns of the first run of inside cells of a row: [first, end); first = end = cols when none.
void firstRun(const Piece& pc, int32_t row, int32_t* first, int32_t* end)
{
    *first = *end = pc.cols;
    if (row < 0 || row >= pc.rows)
        return;
    const GridCell* r = pc.cells + static_cast<int64_t>(row) * pc.cols;
    int32_t i = 0;
    while (i < pc.cols && r[i].state != 1)
        ++i;
    if (i == pc.cols)
        return;
    *first = i;
    while (i < pc.cols && r[i].state == 1)
        ++i;
    *end = i;
}

// The column of the next inside cell of a row at or after column c; cols when none.
int32_t nextInside(const Piece& pc, int32_t row, int32_t c)
{
    if (row < 0 || row >= pc.rows)
        return pc.cols;
    const GridCell* r = pc.cells + static_cast<int64_t>(row) * pc.cols;
    while (c < pc.cols && r[c].state != 1)
        ++c;
    return c;
}

// The values the rules between a row and the next one read.
struct RowRelation {
    int32_t f;    // first inside column of this row
    int32_t fn;   // first inside column of the next row (cols when none)
    int32_t en;   // end of the next row's first run (cols when none)
    int32_t nn;   // next inside column of the next row after en (cols when none)
    bool odd;     // parity of this row
    bool nextAny; // the next row has an inside cell
};

RowRelation relation(const Piece& pc, int32_t row, int32_t f)
{
    RowRelation rel;
    rel.f = f;
    rel.odd = (row % 2) != 0;
    firstRun(pc, row + 1, &rel.fn, &rel.en);
    rel.nextAny = rel.fn < pc.cols;
    rel.nn = rel.nextAny ? nextInside(pc, row + 1, rel.en) : pc.cols;
    return rel;
}

int gridRunExit(const RowRelation& r, int E)
{
    if (r.fn == r.f) {
        if (!r.odd)
            return (E == kTop || E == kRight) ? kRight : kBottom;
        return (E == kTop || E == kLeft) ? kLeft : kBottom;
    }
    if (r.fn < r.f) {
        if (r.fn + 1 == r.f && !r.odd)
            return kLeft;
        if (r.en < r.f)
            return (r.f < r.nn) ? kRight : kBottom;
        return kBottom;
    }
    return kRight;
}

int gridNextEntry(const RowRelation& r, int K)
{
    if (r.fn == r.f) {
        if (!r.odd)
            return K == kRight ? kTop : kLeft;
        return K == kLeft ? kTop : kRight;
    }
    if (r.fn < r.f) {
        if (r.en - r.fn == 1 && r.en + 1 < r.f)
            return kBottom;
        if (!r.odd && r.fn + 1 == r.f)
            return K == kLeft ? kTop : kRight;
        return kRight;
    }
    return kTop;
}

// Squares of the run's cells c0 .. c0 + n - 1: out along the top, back along the bottom, closing
// round the first cell and leaving at the exit vertex K.
void gridEmitRun(Piece& pc, int32_t c0, int32_t n, int E, int K)
{
    switch (E) {
    case kTop:
        putVertex(pc, c0, kTop);
        putInner(pc, c0, 1, -1);
        break;
    case kLeft:
        putVertex(pc, c0, kLeft);
        putInner(pc, c0, -1, -1);
        putVertex(pc, c0, kTop);
        putInner(pc, c0, 1, -1);
        break;
    case kBottom:
        putVertex(pc, c0, kBottom);
        putInner(pc, c0, 1, 1);
        break;
    default:
        break;
    }
    putVertex(pc, c0, kRight);
    for (int32_t i = 1; i < n; ++i) {
        putInner(pc, c0 + i, -1, -1);
        putVertex(pc, c0 + i, kTop);
        putInner(pc, c0 + i, 1, -1);
        putVertex(pc, c0 + i, kRight);
    }
    for (int32_t i = n - 1; i >= 1; --i) {
        putInner(pc, c0 + i, 1, 1);
        putVertex(pc, c0 + i, kBottom);
        putInner(pc, c0 + i, -1, 1);
        putVertex(pc, c0 + i, kLeft);
    }
    switch (E) {
    case kTop:
        putInner(pc, c0, 1, 1);
        putVertex(pc, c0, kBottom);
        putInner(pc, c0, -1, 1);
        putVertex(pc, c0, kLeft);
        putInner(pc, c0, -1, -1);
        putVertex(pc, c0, kTop);
        break;
    case kLeft:
        putInner(pc, c0, 1, 1);
        putVertex(pc, c0, kBottom);
        putInner(pc, c0, -1, 1);
        putVertex(pc, c0, kLeft);
        break;
    case kBottom:
        putInner(pc, c0, 1, -1);
        putVertex(pc, c0, kTop);
        putInner(pc, c0, -1, -1);
        putVertex(pc, c0, kLeft);
        putInner(pc, c0, -1, 1);
        putVertex(pc, c0, kBottom);
        break;
    default:
        putInner(pc, c0, 1, -1);
        putVertex(pc, c0, kTop);
        putInner(pc, c0, -1, -1);
        putVertex(pc, c0, kLeft);
        putInner(pc, c0, -1, 1);
        putVertex(pc, c0, kBottom);
        putInner(pc, c0, 1, 1);
        putVertex(pc, c0, kRight);
        break;
    }
    putCentre(pc, c0);
    if (E == kCentre)
        return;
    // The vertex just before the centre is the one the closing ended on (E = 3 ends on the right).
    if (E == K) {
        if (!pc.out->full)
            --pc.out->n;
    } else {
        putVertex(pc, c0, K);
    }
}

bool walk(Piece& pc, int32_t from, int32_t to)
{
    Out& o = *pc.out;
    if (o.full)
        return false;
    const int32_t r = gridWalkPath(pc.cells, pc.cellCount, pc.cols, o.p, &o.n, from, to, 0, o.room);
    if (r == kGridWalkFull)
        o.full = true;
    return r == 1;
}

// Connection from this row's run to the next row's first run (absolute cell indices).
void gridConnectRows(Piece& pc, int32_t row, RowRelation rel)
{
    if (!rel.nextAny)
        return;
    const int32_t w = pc.cols, r = row * w;
    int32_t f = rel.f;
    const int32_t fn = rel.fn, en = rel.en;
    if (rel.odd && en == f)
        f = f + 1;
    if (f == fn)
        return;
    if (en < f) {
        walk(pc, (f < rel.nn) ? f + r : f + r + w, en - 1 + r + w);
        return;
    }
    int32_t e = f + r;
    while (e < r + w && pc.cells[e].state == 1)
        ++e;
    Out& o = *pc.out;
    if (f < fn && (f + 1 != fn || e - r <= fn)) {
        walk(pc, f + r, (fn < e - r) ? fn - 1 + r : fn + r + w);
    } else if (fn < f && fn + 1 != f) {
        walk(pc, (rel.odd ? f + r : f + r - 1) + w, fn + r + 1 + w);
    } else if (fn == f + 1 && !rel.odd) {
        if (o.n > 0)
            put(o, last(o).x + pc.s, last(o).y);
    } else if (fn + 1 == f && rel.odd) {
        if (o.n > 0)
            put(o, last(o).x - pc.s, last(o).y);
    }
}

// From the last run's first cell along the row to the first blocked cell: centre and right vertex
// of each cell.
void gridWalkAlongRow(Piece& pc, int32_t cell)
{
    const int32_t rowEnd = (cell / pc.cols + 1) * pc.cols;
    for (int32_t i = cell; i < rowEnd && pc.cells[i].state != 0; ++i) {
        putCentre(pc, i);
        putVertex(pc, i, kRight);
    }
}

// Leaves the piece from the last run's first cell: to its left vertex, or along its row to the
// right when the piece is left on the right (X = 3).
void gridWalkFinish(Piece& pc, int32_t cell, int K, int X)
{
    Out& o = *pc.out;
    if (o.n == 0)
        return;
    if (K == kTop || K == kBottom) {
        const PointF p = last(o);
        put(o, p.x, p.y + (K == kTop ? pc.s : -pc.s));
        if (X == 1) {
            const PointF c = last(o);
            put(o, c.x - pc.s, c.y);
            return;
        }
    } else if (X == 1) {
        if (K == kRight) {
            const PointF p = last(o);
            put(o, p.x - pc.s, p.y);
            put(o, p.x - 2 * pc.s, p.y);
        }
        return;
    }
    gridWalkAlongRow(pc, cell);
}

// Lattice of a piece (cell 2s, anchored half a cell right of the anchor): the cells whose
// centre lies in the piece, less those whose square the region's outline passes through. The
// pieces' own edges are not blocked by: where two pieces meet, a square may reach across the seam
// into the other piece, which is still the region.
GridCell* pieceLattice(int32_t count, const PointF* piece, int32_t* cols, int32_t* rows)
{
    const double s = gState.s;
    GridCell* cells = gridNew(piece, count, static_cast<float>(2 * s), gState.anchor.x, gState.anchor.y,
                              gState.mode, cols, rows);
    if (cells == nullptr)
        return nullptr;
    GridContour contour{piece, count};
    gridMark(&contour, 1, cells, *cols * *rows, 0);
    gridBlockCrossed(gState.region, gState.regionCount, cells, *cols, *cols * *rows);
    return cells;
}

// During a generation the lattices of the last few pieces are kept: the fill engine lays a piece's
// rows and then travels through it, and through its neighbours, more than once, and a lattice
// costs a pass over its cells. A kept lattice holds the marks of pieceLattice (the rows put back
// the cells they stitched).
struct KeptLattice {
    std::vector<PointF> piece;
    GridCell* cells;
    int32_t cols, rows;
};
constexpr size_t kKeptLattices = 4;
bool gKeeping = false;
std::vector<KeptLattice> gKept; // most recently used last

void dropKeptLattices()
{
    for (KeptLattice& k : gKept)
        free(k.cells);
    gKept.clear();
    gKept.shrink_to_fit();
}

// The piece's lattice: a kept one, or a new one (kept during a generation). Null when it cannot
// be made; *owned tells whether the caller frees it.
GridCell* lattice(int32_t count, const PointF* piece, int32_t* cols, int32_t* rows, bool* owned)
{
    *owned = true;
    if (!gKeeping)
        return pieceLattice(count, piece, cols, rows);
    for (size_t i = 0; i < gKept.size(); ++i) {
        KeptLattice& k = gKept[i];
        if (k.piece.size() == static_cast<size_t>(count) &&
            memcmp(k.piece.data(), piece, sizeof(PointF) * static_cast<size_t>(count)) == 0) {
            std::rotate(gKept.begin() + static_cast<std::ptrdiff_t>(i),
                        gKept.begin() + static_cast<std::ptrdiff_t>(i) + 1, gKept.end());
            *cols = gKept.back().cols;
            *rows = gKept.back().rows;
            *owned = false;
            return gKept.back().cells;
        }
    }
    GridCell* cells = pieceLattice(count, piece, cols, rows);
    if (cells == nullptr)
        return nullptr;
    try {
        KeptLattice k{std::vector<PointF>(piece, piece + count), cells, *cols, *rows};
        if (gKept.size() >= kKeptLattices) {
            free(gKept.front().cells);
            gKept.erase(gKept.begin());
        }
        gKept.push_back(std::move(k));
        *owned = false;
    } catch (const std::bad_alloc&) {
    }
    return cells;
}

bool samePoint(PointF a, PointF b)
{
    return a.x == b.x && a.y == b.y;
}

// A, B, A where B shares x or y with A.
bool spikeAt(PointF a, PointF b, PointF c)
{
    return samePoint(a, c) && (b.x == a.x || b.y == a.y);
}

} // namespace

int32_t gridWalkPiece(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                      int32_t downward, PointF* out, int32_t room)
{
    (void)downward;
    if (!gState.active || piece == nullptr || count <= 0 || out == nullptr || room <= 0)
        return 0;
    int32_t cols = 0, rows = 0;
    bool owned = true;
    GridCell* cells = lattice(count, piece, &cols, &rows, &owned);
    if (cells == nullptr)
        return 0;
    Out o{out, 0, room, false};
    Piece pc{cells, cols, rows, cols * rows, gState.s, gState.g / 2, &o};

    int E = kLeft, K = kLeft;
    int32_t lastFirst = -1;
    for (int32_t row = 0; row < rows && !o.full; ++row) {
        int32_t f, end;
        firstRun(pc, row, &f, &end);
        if (f >= cols)
            continue;
        const int32_t P = row * cols + f, Q = row * cols + end;
        if (o.n == 0 && topSide == -1) {
            putVertex(pc, Q - 1, kRight);
            walk(pc, Q - 1, P);
        }
        const RowRelation rel = relation(pc, row, f);
        K = gridRunExit(rel, E);
        gridEmitRun(pc, P, Q - P, E, K);
        E = gridNextEntry(rel, K);
        if (row + 1 < rows)
            gridConnectRows(pc, row, rel);
        for (int32_t i = P; i < row * cols + cols && cells[i].state == 1; ++i)
            cells[i].state = 3;
        lastFirst = P;
    }
    if (lastFirst >= 0 && !o.full)
        gridWalkFinish(pc, lastFirst, K, bottomSide == -1 ? 3 : 1);
    if (owned) {
        free(cells);
    } else {
        for (int32_t i = 0; i < cols * rows; ++i)
            if (cells[i].state == 3)
                cells[i].state = 1;
    }
    if (o.full)
        return -kFillErrMemory;
    return o.n;
}

int32_t gridWalkConnect(int32_t count, const PointF* piece, const PointF* from, const PointF* to,
                        float fraction, PointF* out, int32_t room)
{
    (void)fraction;
    if (!gState.active || room < 100 || count <= 1 || piece == nullptr || from == nullptr || to == nullptr ||
        out == nullptr)
        return 0;
    int32_t cols = 0, rows = 0;
    bool owned = true;
    GridCell* cells = lattice(count, piece, &cols, &rows, &owned);
    if (cells == nullptr)
        return 0;
    const int32_t cellCount = cols * rows;
    const int32_t a = gridNearestCell(cells, cols, cellCount, from->x, from->y);
    const int32_t b = gridNearestCell(cells, cols, cellCount, to->x, to->y);
    int32_t n = 0;
    if (a >= 0 && b >= 0) {
        if (gridWalkPath(cells, cellCount, cols, out, &n, a, b, 1, room) != 1)
            n = 0;
    }
    if (owned)
        free(cells);
    return n;
}

int32_t gridWalkRepairGaps(PointF** points, int32_t* count, double s, double g, const GridCell* lattice,
                           int32_t cols, int32_t cellCount)
{
    if (points == nullptr || *points == nullptr || count == nullptr || *count < 2 || lattice == nullptr ||
        cols <= 0 || cellCount <= 0 || !(s > 0))
        return 0;
    const PointF* in = *points;
    const int32_t n = *count;
    const double limit = (1.01 * s) * (1.01 * s);
    // The repaired walk may take up to twice the points of the walk and each repair as many
    // points as the lattice has cells; both bounds double when they do not suffice, and a repair
    // that would pass kMaxRepairBuffer is given up.
    int64_t outCap = 2 * static_cast<int64_t>(n);
    int64_t walkCap = cellCount;
    if (outCap > kMaxRepairBuffer || walkCap > kMaxRepairBuffer)
        return 0;
    // First the repairs: at step i the points walked[first[k] .. first[k + 1]) come in front of the
    // step's end, which becomes the last of them. Then the walk is moved apart in place to make
    // room for them (a new block for the whole walk would be written afresh).
    std::vector<int32_t> steps, first;
    std::vector<PointF> walked;
    PointF* buf = nullptr;
    int64_t m = 1;
    PointF q = in[0];
    auto fits = [&](int64_t needed) {
        while (needed > outCap)
            outCap *= 2;
        return outCap <= kMaxRepairBuffer;
    };
    try {
        for (int32_t i = 1; i < n; ++i) {
            PointF p = in[i];
            const double dx = static_cast<double>(p.x) - q.x, dy = static_cast<double>(p.y) - q.y;
            bool need = dx * dx + dy * dy > limit;
            if (!need && p.x != q.x && p.y != q.y) {
                const double slope = std::fabs(dy / dx);
                need = (g == 0) ? true : (slope > g / s && slope < s / g);
            }
            if (need) {
                const int32_t a = gridNearestCell(lattice, cols, cellCount, q.x, q.y);
                const int32_t b = gridNearestCell(lattice, cols, cellCount, p.x, p.y);
                if (a >= 0 && b >= 0) {
                    int32_t wn = 0, r = 0;
                    for (;;) {
                        if (buf == nullptr)
                            buf = static_cast<PointF*>(malloc(static_cast<size_t>(walkCap) * sizeof(PointF)));
                        if (buf == nullptr)
                            return 0;
                        wn = 0;
                        const int32_t room = static_cast<int32_t>(walkCap > 20 ? walkCap - 20 : 0);
                        r = gridWalkPath(lattice, cellCount, cols, buf, &wn, a, b, 0, room);
                        if (r != kGridWalkFull)
                            break;
                        walkCap *= 2;
                        free(buf);
                        buf = nullptr;
                        if (walkCap > kMaxRepairBuffer)
                            return 0;
                    }
                    // A failed walk leaves the step as it was.
                    if (r == 1 && wn > 0) {
                        if (!fits(m + wn + 1)) {
                            free(buf);
                            return 0;
                        }
                        steps.push_back(i);
                        first.push_back(static_cast<int32_t>(walked.size()));
                        walked.insert(walked.end(), buf, buf + wn);
                        m += wn;
                        p = buf[wn - 1];
                    }
                }
            }
            if (!fits(m + 1)) {
                free(buf);
                return 0;
            }
            ++m;
            q = p;
        }
        first.push_back(static_cast<int32_t>(walked.size()));
    } catch (const std::bad_alloc&) {
        free(buf);
        return 0;
    }
    free(buf);
    if (steps.empty())
        return 0;
    PointF* block = static_cast<PointF*>(realloc(*points, static_cast<size_t>(m) * sizeof(PointF)));
    if (block == nullptr)
        return 0;
    // From the end: the steps after the last repair move up by all the walked points, and so on.
    int64_t end = m;
    int32_t next = n; // input steps [steps[k] + 1, next) follow repair k unchanged
    for (size_t k = steps.size(); k-- > 0;) {
        const int32_t i = steps[k];
        const int64_t tail = next - (i + 1);
        end -= tail;
        memmove(block + end, block + i + 1, static_cast<size_t>(tail) * sizeof(PointF));
        const int32_t w = first[k + 1] - first[k];
        block[--end] = walked[first[k + 1] - 1];
        end -= w;
        memcpy(block + end, walked.data() + first[k], static_cast<size_t>(w) * sizeof(PointF));
        next = i;
    }
    *points = block;
    *count = static_cast<int32_t>(m);
    return 1;
}

int32_t gridDropDuplicates(PointF* points, int32_t* count, int32_t first)
{
    if (points == nullptr || count == nullptr || first < 0 || *count - first < 2)
        return 0;
    const int32_t n = *count;
    int32_t j = first + 1;
    for (int32_t i = first + 1; i < n; ++i) {
        if (samePoint(points[i], points[j - 1]))
            continue;
        points[j++] = points[i];
    }
    *count = j;
    return j < n ? 1 : 0;
}

int32_t gridDropSpikes(PointF* points, int32_t* count, int32_t first)
{
    if (points == nullptr || count == nullptr || first < 0 || *count - first < 3)
        return 0;
    const int32_t n = *count;
    int32_t i = first, j = first;
    while (i < n) {
        if (i + 2 < n && spikeAt(points[i], points[i + 1], points[i + 2])) {
            i += 2; // A, B, A: go on from the second A
            continue;
        }
        points[j++] = points[i++];
    }
    *count = j;
    return j < n ? 1 : 0;
}

int32_t gridDropAllSpikes(PointF* points, int32_t* count, int32_t first)
{
    if (points == nullptr || count == nullptr || first < 0 || *count - first < 3)
        return 0;
    // A pass drops a spike at e (e and the point after it) and goes on from the point after those
    // two. A point whose next two points are the ones the pass before saw is no spike (that pass
    // looked at it). Dropping the spike A, B, A changes the next two points of the two points kept
    // before it, but for the one before those the change is from A to the equal A; so after the
    // first pass each pass looks only at the point kept before each spike the pass before dropped.
    // Later passes mark the points they drop and find the kept ones across the marks; the points
    // are moved together at the end.
    constexpr uint8_t kLook = 1, kGone = 2;
    const int32_t n = *count;
    std::vector<uint8_t> mark;
    try {
        mark.assign(n, 0);
    } catch (const std::bad_alloc&) {
        int32_t any = 0;
        while (gridDropSpikes(points, count, first))
            any = 1;
        return any;
    }
    int32_t m = first;
    for (int32_t i = first; i < n;) {
        if (i + 2 < n && spikeAt(points[i], points[i + 1], points[i + 2])) {
            i += 2;
            if (m - 1 >= first)
                mark[m - 1] = kLook;
            continue;
        }
        points[m++] = points[i++];
    }
    if (m == n)
        return 0;
    *count = m;
    auto after = [&](int32_t k) {
        do
            ++k;
        while (k < m && (mark[k] & kGone));
        return k;
    };
    auto before = [&](int32_t k) {
        do
            --k;
        while (k >= first && (mark[k] & kGone));
        return k;
    };
    auto compact = [&]() {
        int32_t j = first;
        for (int32_t i = first; i < m; ++i)
            if (!(mark[i] & kGone))
                points[j++] = points[i];
        *count = j;
    };
    std::vector<int32_t> look, found;
    try {
        for (int32_t k = first; k < m; ++k)
            if (mark[k] & kLook)
                look.push_back(k);
        while (!look.empty()) {
            found.clear();
            found.reserve(look.size()); // nothing is allocated while a pass runs
            for (const int32_t e : look) {
                if (mark[e] & kGone)
                    continue;
                const int32_t b = after(e);
                const int32_t c = b < m ? after(b) : m;
                if (c >= m || !spikeAt(points[e], points[b], points[c]))
                    continue;
                mark[e] = mark[b] = kGone;
                const int32_t p = before(e);
                if (p >= first)
                    found.push_back(p);
            }
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            look.swap(found);
        }
    } catch (const std::bad_alloc&) {
        // Between two passes: the rest goes pass by pass.
        compact();
        while (gridDropSpikes(points, count, first)) {
        }
        return 1;
    }
    compact();
    return 1;
}

int32_t gridDropLoops(PointF* points, int32_t* count, int32_t first, double s)
{
    if (points == nullptr || count == nullptr || first < 0 || *count - first < 5)
        return 0;
    const float sf = static_cast<float>(s), s2 = 2 * sf * sf;
    const int32_t n = *count;
    int32_t i = first, j = first;
    while (i < n) {
        if (i + 4 < n) {
            const PointF A = points[i], B = points[i + 1], C = points[i + 2], D = points[i + 3];
            const float bx = B.x - D.x, by = B.y - D.y;
            if (samePoint(A, points[i + 4]) && std::fabs(A.x - C.x) == sf && std::fabs(A.y - B.y) == sf &&
                bx * bx + by * by == s2) {
                i += 4; // A, B, C, D, A: go on from the second A
                continue;
            }
        }
        points[j++] = points[i++];
    }
    *count = j;
    return j < n ? 1 : 0;
}

int32_t gridDropDetours(PointF* points, int32_t* count, int32_t first, double s)
{
    if (points == nullptr || count == nullptr || first < 0 || *count - first < 4)
        return 0;
    const float sf = static_cast<float>(s);
    const int32_t n = *count;
    int32_t i = first, j = first;
    while (i < n) {
        if (i + 3 < n) {
            const PointF A = points[i], B = points[i + 1], C = points[i + 2], D = points[i + 3];
            bool detour;
            if (D.y == A.y && std::fabs(D.x - A.x) == sf) {
                // A step along x, made as a step along y, the step, and the step back.
                detour = B.x == A.x && C.x == D.x && std::fabs(B.y - A.y) == sf && B.y - A.y == C.y - D.y;
            } else {
                detour = D.x == A.x && std::fabs(D.y - A.y) == sf && B.y == A.y && C.y == D.y &&
                         std::fabs(B.x - A.x) == sf && B.x - A.x == C.x - D.x;
            }
            if (detour) {
                points[j++] = A;
                i += 3; // go on from D
                continue;
            }
        }
        points[j++] = points[i++];
    }
    *count = j;
    return j < n ? 1 : 0;
}

int32_t gridWalkTravelGaps(PointF** points, int32_t* count, double s, const PointF* outline, int32_t n)
{
    if (points == nullptr || *points == nullptr || count == nullptr || *count < 2 || outline == nullptr ||
        n < 1 || !(s > 0))
        return 0;
    const PointF* in = *points;
    const double limit = (1.01 * s) * (1.01 * s);
    std::vector<PointF> out;
    bool travelled = false;
    try {
        out.push_back(in[0]);
        for (int32_t i = 1; i < *count; ++i) {
            const PointF q = out.back(), p = in[i];
            const double dx = static_cast<double>(p.x) - q.x, dy = static_cast<double>(p.y) - q.y;
            if (dx * dx + dy * dy <= limit) {
                out.push_back(p);
                continue;
            }
            int32_t along = 0;
            PointF* path = contourTravelBetween(outline, n, q.x, q.y, p.x, p.y, &along);
            if (path == nullptr)
                return 0;
            std::vector<PointF> way;
            way.push_back(q);
            way.insert(way.end(), path, path + along);
            way.push_back(p);
            free(path);
            int32_t pieces = 0;
            PointF* run = pointsResample(way.data(), static_cast<int32_t>(way.size()), static_cast<float>(s),
                                         0, &pieces);
            if (run == nullptr)
                return 0;
            // The run starts on q, which is already written.
            out.insert(out.end(), run + 1, run + pieces);
            free(run);
            travelled = true;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!travelled)
        return 0;
    PointF* result = static_cast<PointF*>(malloc(out.size() * sizeof(PointF)));
    if (result == nullptr)
        return 0;
    memcpy(result, out.data(), out.size() * sizeof(PointF));
    free(*points);
    *points = result;
    *count = static_cast<int32_t>(out.size());
    return 1;
}

namespace
{

// 1 when the segment a-b stays inside the region of the rings: it crosses none of them (a meeting
// at its ends, where the end point may lie on the outline, does not count) and its middle lies
// inside the outer ring and outside the others.
bool segmentInside(PointF a, PointF b, const GridContour* rings, int32_t ringCount)
{
    std::vector<PointF> closed;
    for (int32_t k = 0; k < ringCount; ++k) {
        closed.assign(rings[k].points, rings[k].points + rings[k].count);
        closed.push_back(rings[k].points[0]);
        if (geomSegmentCrossesPolyline(static_cast<int32_t>(closed.size()), closed.data(), a, b, nullptr))
            return false;
        const bool in = geomPointInPolygon(rings[k].points, rings[k].count, (a.x + b.x) / 2, (a.y + b.y) / 2);
        if (in != (k == 0))
            return false;
    }
    return true;
}

// The way out from the walk's last point towards the end point, to which the caller sews: over
// the lattice to the inside cell nearest the end, then straight on towards the end in stitches of
// at most s where that line stays inside the region (the caller's stitch to the end is then at
// most s long). The points go to the end of *walk. Throws std::bad_alloc.
void wayOut(std::vector<PointF>* walk, double s, PointF end, const GridCell* lattice, int32_t cols,
            int32_t cellCount, const GridContour* rings, int32_t ringCount)
{
    const PointF last = walk->back();
    const int32_t a = gridNearestCell(lattice, cols, cellCount, last.x, last.y);
    const int32_t b = gridNearestCell(lattice, cols, cellCount, end.x, end.y);
    if (a >= 0 && b >= 0 && a != b) {
        std::vector<PointF> way(1024);
        for (;;) {
            int32_t wn = 0;
            const int32_t r = gridWalkPath(lattice, cellCount, cols, way.data(), &wn, a, b, 0,
                                           static_cast<int32_t>(way.size()));
            if (r == kGridWalkFull && way.size() < static_cast<size_t>(cellCount) * 4) {
                way.resize(way.size() * 2);
                continue;
            }
            if (r == 1)
                for (int32_t i = 0; i < wn; ++i)
                    if (walk->back().x != way[i].x || walk->back().y != way[i].y)
                        walk->push_back(way[i]);
            break;
        }
    }
    const PointF p = walk->back();
    const double dx = static_cast<double>(end.x) - p.x, dy = static_cast<double>(end.y) - p.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= s || !segmentInside(p, end, rings, ringCount))
        return;
    const double pieces = std::ceil(length / s);
    for (double k = 1; k < pieces; ++k)
        walk->push_back(
            PointF{static_cast<float>(p.x + dx * k / pieces), static_cast<float>(p.y + dy * k / pieces)});
}

// The cells of the region's lattice anchored at `anchor` whose whole square fits the region; -1
// when the lattice cannot be made.
int32_t fittingCells(const GridContour* rings, int32_t ringCount, double s, PointF anchor)
{
    int32_t cols = 0, rows = 0;
    GridCell* cells = gridNew(rings[0].points, rings[0].count, static_cast<float>(2 * s), anchor.x, anchor.y,
                              1, &cols, &rows);
    if (cells == nullptr)
        return -1;
    const int32_t cellCount = cols * rows;
    gridMark(rings, ringCount, cells, cellCount, 0);
    gridBlockCrossed(rings, ringCount, cells, cols, cellCount);
    int32_t n = 0;
    for (int32_t i = 0; i < cellCount; ++i)
        n += cells[i].state == 1 ? 1 : 0;
    free(cells);
    return n;
}

// The anchor of the lattices: the start point, unless no whole square fits the region on the
// lattice there (a strip only a little wider than a square, which the lattice happens to
// straddle); then the start point moved within one period of the lattice (2s across, s down, the
// odd rows half a cell over) to where the most squares fit, in steps of an eighth of s. *fitting
// receives the number of squares that fit on the lattice returned, or -1 when the region is too
// large to search and the start point is kept untried.
PointF latticeAnchor(const GridContour* rings, int32_t ringCount, double s, PointF start, bool* moved,
                     int32_t* fitting)
{
    *moved = false;
    *fitting = fittingCells(rings, ringCount, s, start);
    if (*fitting != 0)
        return start;
    // The search makes 128 lattices: not over a box of more than a million squares.
    GridBox box;
    gridBounds(&box, 0, rings[0].count, rings[0].points);
    if (!((static_cast<double>(box.maxX) - box.minX) * (static_cast<double>(box.maxY) - box.minY) / (s * s) <
          1e6)) {
        *fitting = -1;
        return start;
    }
    PointF best = start;
    int32_t most = 0;
    for (int32_t j = 0; j < 8; ++j)
        for (int32_t i = 0; i < 16; ++i) {
            const PointF at{static_cast<float>(start.x + s * i / 8), static_cast<float>(start.y + s * j / 8)};
            const int32_t n = fittingCells(rings, ringCount, s, at);
            if (n > most) {
                most = n;
                best = at;
            }
        }
    *moved = most > 0;
    *fitting = most;
    return best;
}

// A region narrower than a square of half-diagonal s at the fill's angle (no lattice of that cell
// holds a whole square) gets smaller squares of the same shape: of the half-diagonals s 15/16,
// s 14/16 .. s / 2, the one whose whole squares cover the most of the region (their count times
// their size; the larger on ties). The largest size that fits at all may fit only where the
// lattice happens to meet the region's middle; a little smaller, a whole row fits along it.
// *cell receives the size and the anchor for it is returned; *cell stays s when no square fits.
PointF smallerSquares(const GridContour* rings, int32_t ringCount, double s, PointF start, double* cell,
                      bool* moved)
{
    *cell = s;
    *moved = false;
    PointF best = start;
    double mostCover = 0;
    for (int32_t k = 1; k <= 8; ++k) {
        const double t = s * (16 - k) / 16;
        bool tMoved = false;
        int32_t fitting = 0;
        const PointF anchor = latticeAnchor(rings, ringCount, t, start, &tMoved, &fitting);
        if (fitting < 0)
            break;
        const double cover = fitting * t * t;
        if (cover > mostCover) {
            mostCover = cover;
            best = anchor;
            *cell = t;
            *moved = tMoved;
        }
    }
    return best;
}

} // namespace

PointF* gridWalkGenerate(GridWalkParams params)
{
    if (params.count != nullptr)
        *params.count = 0;
    double s = params.stitchLength, g = params.rowSpacing;
    if (params.contours == nullptr || params.contourCount <= 0 || !std::isfinite(s) || !(s > 0) ||
        !std::isfinite(g) || g < 0 || g > s || !std::isfinite(params.angle) ||
        !std::isfinite(params.start.x) || !std::isfinite(params.start.y) || !std::isfinite(params.end.x) ||
        !std::isfinite(params.end.y))
        return nullptr;
    const int32_t nc = params.contourCount;
    int64_t total = 0;
    for (int32_t k = 0; k < nc; ++k) {
        if (params.contours[k].count < 0 ||
            (params.contours[k].count > 0 && params.contours[k].points == nullptr))
            return nullptr;
        total += params.contours[k].count;
    }
    if (total <= 0 || total > INT32_MAX / 2)
        return nullptr;

    FillParams fp;
    memset(&fp, 0, sizeof fp);
    fp.maxStitchLength = 40.0f;
    fp.minStitchLength = 0.0f;
    fp.travelLength = 40.0f;
    fp.rowSpacing = static_cast<float>(g);
    fp.stitchLength = static_cast<float>(s);
    fillSetGridWalk(gridWalkPiece, gridWalkConnect);
    fillSetParams(8, &fp, 1.0f, 1, nullptr, nullptr, nullptr, 0, 0);

    float cx = 0, cy = 0;
    int32_t outer = 0;
    if (!gridOuterContour(params.contours, nc, &cx, &cy, &outer))
        return nullptr;

    // The working frame: turned by the fill angle plus a quarter of pi about the centre.
    const double theta = params.angle * 0.017453292519943278 + 0.7853981633974475;
    PointF start = params.start, end = params.end;
    gridRotatePoint(&start, theta, cx, cy);
    gridRotatePoint(&end, theta, cx, cy);

    PointF* rotated = static_cast<PointF*>(malloc(static_cast<size_t>(total) * sizeof(PointF)));
    PointF* work = static_cast<PointF*>(malloc(static_cast<size_t>(total) * sizeof(PointF)));
    ContourRecord* refs =
        static_cast<ContourRecord*>(malloc(static_cast<size_t>(nc) * sizeof(ContourRecord)));
    GridContour* rings = static_cast<GridContour*>(malloc(static_cast<size_t>(nc) * sizeof(GridContour)));
    if (rotated == nullptr || work == nullptr || refs == nullptr || rings == nullptr) {
        free(rotated);
        free(work);
        free(refs);
        free(rings);
        return nullptr;
    }
    // The outer contour first, then the others in their order.
    int32_t used = 0, ringCount = 0;
    for (int32_t step = 0; step < nc; ++step) {
        const int32_t k = step == 0 ? outer : (step <= outer ? step - 1 : step);
        const GridContour& c = params.contours[k];
        refs[step] = ContourRecord{1006, used, c.count};
        rings[ringCount++] = GridContour{rotated + used, c.count};
        for (int32_t i = 0; i < c.count; ++i)
            rotated[used + i] = c.points[i];
        gridRotatePoints(rotated + used, c.count, theta, cx, cy);
        used += c.count;
    }
    GridBox box;
    gridBounds(&box, 0, used, rotated);
    const double ox = static_cast<double>(box.minX) - 2 * s, oy = static_cast<double>(box.minY) - 2 * s;
    for (int32_t i = 0; i < used; ++i)
        work[i] = PointF{static_cast<float>(rotated[i].x - ox), static_cast<float>(rotated[i].y - oy)};
    PointF workStart{static_cast<float>(start.x - ox), static_cast<float>(start.y - oy)};
    PointF workEnd{static_cast<float>(end.x - ox), static_cast<float>(end.y - oy)};
    // The region in the working frame, for the pieces' lattices: rings moved by the working origin.
    GridContour* region = static_cast<GridContour*>(malloc(static_cast<size_t>(nc) * sizeof(GridContour)));
    if (region == nullptr) {
        free(rotated);
        free(work);
        free(refs);
        free(rings);
        return nullptr;
    }
    for (int32_t k = 0; k < ringCount; ++k)
        region[k] = GridContour{work + (rings[k].points - rotated), rings[k].count};
    bool moved = false;
    int32_t fitting = 0;
    PointF anchor = latticeAnchor(region, ringCount, s, workStart, &moved, &fitting);
    if (fitting == 0) {
        // Not one square fits: the walk is made of smaller squares of the same shape, the row
        // spacing shrunk with the stitch length.
        double cell = s;
        const PointF smaller = smallerSquares(region, ringCount, s, workStart, &cell, &moved);
        if (cell < s) {
            anchor = smaller;
            g = g * cell / s;
            s = cell;
            fp.rowSpacing = static_cast<float>(g);
            fp.stitchLength = static_cast<float>(s);
            fillSetParams(8, &fp, 1.0f, 1, nullptr, nullptr, nullptr, 0, 0);
        }
    }
    gState = GridWalkState{true, s, g, 1, anchor, workEnd, region, ringCount};
    PointF* points = nullptr;
    gKeeping = true;
    int32_t n = fillScanRegion(nc, refs, work, &workStart, &workEnd, &points);
    gKeeping = false;
    gState.region = nullptr;
    gState.regionCount = 0;
    dropKeptLattices();
    free(region);
    free(work);
    free(refs);
    if (n <= 0 || points == nullptr) {
        free(points);
        free(rotated);
        free(rings);
        gridWalkRelease();
        return nullptr;
    }
    for (int32_t i = 0; i < n; ++i)
        points[i] = PointF{static_cast<float>(points[i].x + ox), static_cast<float>(points[i].y + oy)};

    // The final lattice over the whole region.
    int32_t cols = 0, rows = 0;
    const PointF finalAnchor =
        moved ? PointF{static_cast<float>(anchor.x + ox), static_cast<float>(anchor.y + oy)} : start;
    GridCell* lattice = gridNew(rings[0].points, rings[0].count, static_cast<float>(2 * s), finalAnchor.x,
                                finalAnchor.y, 1, &cols, &rows);
    if (lattice != nullptr) {
        const int32_t cellCount = cols * rows;
        gridMark(rings, ringCount, lattice, cellCount, 0);
        gridBlockCrossed(rings, ringCount, lattice, cols, cellCount);

        if (gridWalkRepairGaps(&points, &n, s, g, lattice, cols, cellCount))
            gridWalkRepairGaps(&points, &n, s, g, lattice, cols, cellCount);
        gridDropDuplicates(points, &n, 0);
        if (g != 0)
            gridDropAllSpikes(points, &n, 0);
        gridDropLoops(points, &n, 0, s);
        while (gridDropDetours(points, &n, 0, s)) {
        }
    }
    // The caller sews in from the start point to the first point and out from the last point to the
    // end point. The way out goes over the lattice and straight on towards the end; what is still
    // longer than a stitch at either end travels by the outline. The start and end points
    // themselves are the caller's and are taken off again.
    std::vector<PointF> framed;
    try {
        framed.reserve(static_cast<size_t>(n) + 2);
        framed.push_back(start);
        framed.insert(framed.end(), points, points + n);
        if (lattice != nullptr)
            wayOut(&framed, s, end, lattice, cols, cols * rows, rings, ringCount);
        framed.push_back(end);
    } catch (const std::bad_alloc&) {
        framed.clear();
    }
    free(lattice);
    PointF* joined = framed.empty() ? nullptr : static_cast<PointF*>(malloc(framed.size() * sizeof(PointF)));
    if (joined != nullptr) {
        memcpy(joined, framed.data(), framed.size() * sizeof(PointF));
        int32_t m = static_cast<int32_t>(framed.size());
        gridWalkTravelGaps(&joined, &m, s, rings[0].points, rings[0].count);
        free(points);
        points = joined;
        n = m > 2 ? m - 2 : 0;
        if (n > 0)
            memmove(points, points + 1, static_cast<size_t>(n) * sizeof(PointF));
    }
    gridWalkRelease();
    free(rotated);
    free(rings);

    gridRotatePoints(points, n, -theta, cx, cy);
    // Points a rounding apart in the working frame may turn back onto one point.
    gridDropDuplicates(points, &n, 0);
    if (params.count != nullptr)
        *params.count = n;
    return points;
}
