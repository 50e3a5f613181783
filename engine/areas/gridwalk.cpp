#include "engine/areas/gridwalk.h"

#include "engine/geometry/geomprim.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Lattices beyond this many cells are refused (a stitch length far too small for the region).
constexpr int64_t kMaxCells = 8 * 1024 * 1024;

// A cell's square may overlap an outline by this fraction of the half step (rounding of the turned
// outline and of the lattice positions) and still count as inside.
constexpr double kSquareOverlap = 0.001;

// Cell pairs whose bisection is running; a leg that asks for one of them again is walked directly.
// Beyond the stack's depth legs are walked directly as well, so nested bisection always ends.
struct BisectPair {
    int32_t from;
    int32_t to;
};
constexpr int32_t kMaxBisectDepth = 32;
BisectPair gBisecting[kMaxBisectDepth];
int32_t gBisectDepth = 0;

bool bisectAllowed(int32_t from, int32_t to)
{
    if (gBisectDepth >= kMaxBisectDepth)
        return false;
    for (int32_t i = 0; i < gBisectDepth; ++i)
        if (gBisecting[i].from == from && gBisecting[i].to == to)
            return false;
    return true;
}

// Distance from (px, py) to the segment a-b measured as |dx| + |dy|: the smallest half-diagonal of a
// square centred on the point (diagonals along the axes) that the segment reaches. The measure is
// convex along the segment and changes slope only where the segment meets x = px or y = py, so
// its least value lies at an end or at one of those two points.
double squareDistance(double px, double py, PointF a, PointF b)
{
    const double ax = a.x, ay = a.y, dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    auto at = [&](double t) { return std::fabs(ax + t * dx - px) + std::fabs(ay + t * dy - py); };
    double best = std::fmin(at(0), at(1));
    if (dx != 0) {
        const double t = (px - ax) / dx;
        if (t > 0 && t < 1)
            best = std::fmin(best, at(t));
    }
    if (dy != 0) {
        const double t = (py - ay) / dy;
        if (t > 0 && t < 1)
            best = std::fmin(best, at(t));
    }
    return best;
}

double halfStep(const GridCell* lattice, int32_t cols, int32_t cellCount)
{
    if (cols < 2 || cellCount < 2)
        return 0.0;
    return (static_cast<double>(lattice[1].x) - lattice[0].x) / 2.0;
}

double cellDistance(const GridCell* lattice, int32_t a, int32_t b)
{
    const double dx = static_cast<double>(lattice[a].x) - lattice[b].x;
    const double dy = static_cast<double>(lattice[a].y) - lattice[b].y;
    return std::sqrt(dx * dx + dy * dy);
}

// Cells a walk has passed: one mark per cell, kept between walks so that a walk costs only its
// own steps (a map cleared for every walk cost a pass over the whole lattice). Each walk takes a
// new mark; a cell is passed when its stamp equals the walk's mark. Released by gridWalkRelease.
uint32_t* gStamps = nullptr;
int32_t gStampCount = 0;
uint32_t gLastMark = 0;

// A new mark for a walk over cellCount cells; 0 when memory runs out.
uint32_t newMark(int32_t cellCount)
{
    if (cellCount > gStampCount) {
        uint32_t* grown = static_cast<uint32_t*>(calloc(static_cast<size_t>(cellCount), sizeof(uint32_t)));
        if (grown == nullptr)
            return 0;
        free(gStamps);
        gStamps = grown;
        gStampCount = cellCount;
        gLastMark = 0;
    }
    if (gLastMark == UINT32_MAX) {
        for (int32_t i = 0; i < gStampCount; ++i)
            gStamps[i] = 0;
        gLastMark = 0;
    }
    return ++gLastMark;
}

// The walker: its position, its mark on the passed cells and the output. A cell is blocked when it
// lies outside the region (state 0) or the walk has passed it.
struct Walker {
    const GridCell* lattice;
    uint32_t mark;
    int32_t cols;
    int32_t rows;
    int32_t col;
    int32_t row;
    double e;
    PointF* output;
    int32_t* count;
    int32_t room;
    bool full;
};

bool emit(Walker& w, float x, float y)
{
    if (*w.count >= w.room) {
        w.full = true;
        return false;
    }
    w.output[(*w.count)++] = PointF{x, y};
    return true;
}

bool blocked(const Walker& w, int32_t index)
{
    return w.lattice[index].state == 0 || gStamps[index] == w.mark;
}

void pass(const Walker& w, int32_t index)
{
    gStamps[index] = w.mark;
}

bool cellFree(const Walker& w, int32_t col, int32_t row)
{
    if (col < 0 || col >= w.cols || row < 0 || row >= w.rows)
        return false;
    return !blocked(w, row * w.cols + col);
}

// Moves to (col, row) when that cell is free: a half step along x (dx = -1, +1) or along y
// (dx = 0, dy = -1, +1) from the last point, then the cell's centre, which becomes blocked.
bool stepTo(Walker& w, int32_t col, int32_t row, int dx, int dy)
{
    if (!cellFree(w, col, row))
        return false;
    const PointF last = w.output[*w.count - 1];
    if (dx != 0) {
        if (!emit(w, static_cast<float>(last.x + dx * w.e), last.y))
            return true;
    } else {
        if (!emit(w, last.x, static_cast<float>(last.y + dy * w.e)))
            return true;
    }
    const int32_t index = row * w.cols + col;
    if (!emit(w, w.lattice[index].x, w.lattice[index].y))
        return true;
    pass(w, index);
    w.col = col;
    w.row = row;
    return true;
}

bool gridStepLeft(Walker& w)
{
    return stepTo(w, w.col - 1, w.row, -1, 0);
}
bool gridStepRight(Walker& w)
{
    return stepTo(w, w.col + 1, w.row, 1, 0);
}
bool gridStepUp(Walker& w)
{
    return stepTo(w, w.col, w.row - 2, 0, -1);
}
bool gridStepDown(Walker& w)
{
    return stepTo(w, w.col, w.row + 2, 0, 1);
}
bool gridStepUpLeft(Walker& w)
{
    return stepTo(w, (w.row % 2 == 0) ? w.col - 1 : w.col, w.row - 1, -1, 0);
}
bool gridStepUpRight(Walker& w)
{
    return stepTo(w, (w.row % 2 == 0) ? w.col : w.col + 1, w.row - 1, 1, 0);
}
bool gridStepDownLeft(Walker& w)
{
    return stepTo(w, (w.row % 2 == 0) ? w.col - 1 : w.col, w.row + 1, -1, 0);
}
bool gridStepDownRight(Walker& w)
{
    return stepTo(w, (w.row % 2 == 0) ? w.col : w.col + 1, w.row + 1, 1, 0);
}

using Move = bool (*)(Walker&);

// One move towards the target, from the priority list of its direction; false when none is free.
bool moveToward(Walker& w, int32_t toCol, int32_t toRow)
{
    static const Move leftBelow[] = {gridStepLeft, gridStepDownLeft,  gridStepDown,    gridStepUpLeft,
                                     gridStepUp,   gridStepDownRight, gridStepUpRight, gridStepRight};
    static const Move leftAbove[] = {gridStepLeft, gridStepUpLeft,  gridStepUp,        gridStepDownLeft,
                                     gridStepDown, gridStepUpRight, gridStepDownRight, gridStepRight};
    static const Move rightBelow[] = {gridStepRight, gridStepDownRight, gridStepDown,    gridStepUpLeft,
                                      gridStepUp,    gridStepDownLeft,  gridStepUpRight, gridStepLeft};
    static const Move rightAbove[] = {gridStepRight, gridStepUpRight, gridStepUp,       gridStepDownRight,
                                      gridStepDown,  gridStepUpLeft,  gridStepDownLeft, gridStepLeft};
    static const Move sameBelow[] = {gridStepDown,  gridStepDownRight, gridStepDownLeft, gridStepLeft,
                                     gridStepRight, gridStepUpRight,   gridStepUpLeft,   gridStepUp};
    static const Move sameAbove[] = {gridStepUp,   gridStepUpRight,   gridStepUpLeft,   gridStepRight,
                                     gridStepLeft, gridStepDownRight, gridStepDownLeft, gridStepDown};
    const Move* order;
    if (toCol < w.col)
        order = (toRow < w.row) ? leftAbove : leftBelow; // same row as below
    else if (toCol > w.col)
        order = (toRow < w.row) ? rightAbove : rightBelow;
    else
        order = (toRow < w.row) ? sameAbove : sameBelow;
    for (int i = 0; i < 8; ++i)
        if (order[i](w))
            return true;
    return false;
}

} // namespace

void gridBounds(GridBox* box, int32_t first, int32_t end, const PointF* points)
{
    if (box == nullptr || points == nullptr || end <= first)
        return;
    box->minX = box->maxX = points[first].x;
    box->minY = box->maxY = points[first].y;
    for (int32_t i = first + 1; i < end; ++i) {
        if (points[i].x < box->minX)
            box->minX = points[i].x;
        if (points[i].x > box->maxX)
            box->maxX = points[i].x;
        if (points[i].y < box->minY)
            box->minY = points[i].y;
        if (points[i].y > box->maxY)
            box->maxY = points[i].y;
    }
}

namespace
{

void turnPoint(PointF* point, double c, double s, double cx, double cy)
{
    const double dx = point->x - cx, dy = point->y - cy;
    point->x = static_cast<float>(cx + c * dx - s * dy);
    point->y = static_cast<float>(cy + c * dy + s * dx);
}

} // namespace

void gridRotatePoint(PointF* point, double angle, double cx, double cy)
{
    turnPoint(point, std::cos(angle), std::sin(angle), cx, cy);
}

void gridRotatePoints(PointF* points, int32_t count, double angle, double cx, double cy)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int32_t i = 0; i < count; ++i)
        turnPoint(&points[i], c, s, cx, cy);
}

int32_t gridOuterContour(const GridContour* contours, int32_t count, float* cx, float* cy, int32_t* outer)
{
    if (contours == nullptr || count <= 0 || contours[0].points == nullptr || contours[0].count <= 0)
        return 0;
    GridBox run;
    gridBounds(&run, 0, contours[0].count, contours[0].points);
    int32_t chosen = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (contours[i].points == nullptr || contours[i].count <= 0)
            continue;
        GridBox b;
        gridBounds(&b, 0, contours[i].count, contours[i].points);
        // Each bound is taken only when the ones before it were; the contour that widens all four
        // is the outer one.
        if (b.minX < run.minX) {
            run.minX = b.minX;
            if (b.minY < run.minY) {
                run.minY = b.minY;
                if (b.maxX > run.maxX) {
                    run.maxX = b.maxX;
                    if (b.maxY > run.maxY) {
                        run.maxY = b.maxY;
                        chosen = i;
                    }
                }
            }
        }
    }
    *cx = (run.minX + run.maxX) / 2;
    *cy = (run.minY + run.maxY) / 2;
    *outer = chosen;
    return 1;
}

GridCell* gridNew(const PointF* points, int32_t count, float c, float ax, float ay, int32_t mode,
                  int32_t* cols, int32_t* rows)
{
    *cols = 0;
    *rows = 0;
    if (points == nullptr || count <= 0 || !(c > 0) || !std::isfinite(c) || !std::isfinite(ax) ||
        !std::isfinite(ay))
        return nullptr;
    GridBox box;
    gridBounds(&box, 0, count, points);
    switch (mode) {
    case 0:
        ay -= c / 2;
        break;
    case 1:
        ax += c / 2;
        break;
    case 2:
        ay += c / 2;
        break;
    case 3:
        ax -= c / 2;
        break;
    default:
        break;
    }
    const double mx = static_cast<double>(box.minX) - c;
    const double my = static_cast<double>(box.minY) - c;
    const double ox = (ax > mx) ? ax - c * std::floor((ax - mx) / c + 1) : ax;
    const double oy = (ay > my) ? ay - c * std::floor((ay - my) / c + 1) : ay;
    const double colsD = std::floor((box.maxX - ox) / c + 2);
    const double rowsD = 2 * std::floor((box.maxY - oy) / c + 2);
    if (!std::isfinite(colsD) || !std::isfinite(rowsD) || colsD < 2 || rowsD < 2 ||
        colsD * rowsD > static_cast<double>(kMaxCells))
        return nullptr;
    const int32_t nc = static_cast<int32_t>(colsD), nr = static_cast<int32_t>(rowsD);
    GridCell* lattice = static_cast<GridCell*>(malloc(static_cast<size_t>(nc) * nr * sizeof(GridCell)));
    if (lattice == nullptr)
        return nullptr;
    for (int32_t r = 0; r < nr; ++r) {
        const double j = r / 2;
        const double shift = (r % 2 == 0) ? 0.0 : 0.5;
        for (int32_t i = 0; i < nc; ++i) {
            GridCell& cell = lattice[r * nc + i];
            cell.x = static_cast<float>(ox + c * (i + shift));
            cell.y = static_cast<float>(oy + c * (j + shift));
            cell.state = 0;
        }
    }
    *cols = nc;
    *rows = nr;
    return lattice;
}

int32_t gridRowCrossing(float x0, float y0, float dx, float dy, float ex, float ey, float edx, float edy,
                        PointF* point)
{
    (void)x0;
    (void)dx;
    if (std::fabs(dy) >= 0.0001f)
        return 0;
    if (edy == 0)
        return 0;
    const float t = (y0 - ey) / edy;
    if (!(t > 0 && t < 1))
        return 0;
    point->x = ex + t * edx;
    point->y = ey + t * edy;
    return 1;
}

void gridMark(const GridContour* contours, int32_t contourCount, GridCell* lattice, int32_t cellCount,
              int32_t outer)
{
    if (contours == nullptr || lattice == nullptr || cellCount <= 0 || outer < 0 || outer >= contourCount)
        return;
    const GridContour& o = contours[outer];
    if (o.points == nullptr || o.count <= 0) {
        for (int32_t i = 0; i < cellCount; ++i)
            lattice[i].state = 0;
        return;
    }
    for (int32_t i = 0; i < cellCount; ++i)
        lattice[i].state = geomPointInPolygon(o.points, o.count, lattice[i].x, lattice[i].y) != 0 ? 1 : 0;

    if (contourCount > 1) {
        for (int32_t i = 0; i < cellCount; ++i) {
            if (lattice[i].state != 1)
                continue;
            for (int32_t k = 0; k < contourCount; ++k) {
                if (k == outer || contours[k].points == nullptr || contours[k].count <= 0)
                    continue;
                if (geomPointInPolygon(contours[k].points, contours[k].count, lattice[i].x, lattice[i].y)) {
                    lattice[i].state = 0;
                    break;
                }
            }
        }
    }
}

void gridBlockCrossed(const GridContour* contours, int32_t contourCount, GridCell* lattice, int32_t cols,
                      int32_t cellCount)
{
    if (contours == nullptr || lattice == nullptr || cols < 2 || cellCount < cols || cellCount % cols != 0)
        return;
    const double q = halfStep(lattice, cols, cellCount), c = 2 * q;
    if (!(q > 0))
        return;
    const double reach = q * (1 - kSquareOverlap);
    const int32_t rows = cellCount / cols;
    const double ox = lattice[0].x, oy = lattice[0].y;
    // Row r lies at oy + q r, its cells at ox + c i (+ q on odd rows). Each edge visits only the rows
    // within q of its height range, and in each row only the cells within q of the part of the edge
    // that lies within q of the row.
    for (int32_t k = 0; k < contourCount; ++k) {
        const GridContour& ring = contours[k];
        if (ring.points == nullptr || ring.count <= 0)
            continue;
        for (int32_t e = 0; e < ring.count; ++e) {
            const PointF a = ring.points[e], b = ring.points[(e + 1) % ring.count];
            const double lowY = std::fmin(a.y, b.y) - q, highY = std::fmax(a.y, b.y) + q;
            const double firstRow = std::floor((lowY - oy) / q), lastRow = std::ceil((highY - oy) / q);
            if (!(lastRow >= 0) || !(firstRow < rows))
                continue;
            const int32_t r0 = firstRow < 0 ? 0 : static_cast<int32_t>(firstRow);
            const int32_t r1 = lastRow >= rows ? rows - 1 : static_cast<int32_t>(lastRow);
            const double dy = static_cast<double>(b.y) - a.y;
            for (int32_t r = r0; r <= r1; ++r) {
                GridCell* row = lattice + static_cast<int64_t>(r) * cols;
                const double y = row[0].y;
                double t0 = 0, t1 = 1;
                if (dy != 0) {
                    const double u = (y - q - a.y) / dy, v = (y + q - a.y) / dy;
                    t0 = std::fmax(0.0, std::fmin(u, v));
                    t1 = std::fmin(1.0, std::fmax(u, v));
                    if (t0 > t1)
                        continue;
                } else if (std::fabs(y - a.y) > q) {
                    continue;
                }
                const double x0 = a.x + t0 * (static_cast<double>(b.x) - a.x);
                const double x1 = a.x + t1 * (static_cast<double>(b.x) - a.x);
                const double shift = row[0].x - ox;
                const double firstCol = std::floor((std::fmin(x0, x1) - q - ox - shift) / c);
                const double lastCol = std::ceil((std::fmax(x0, x1) + q - ox - shift) / c);
                if (!(lastCol >= 0) || !(firstCol < cols))
                    continue;
                const int32_t i0 = firstCol < 0 ? 0 : static_cast<int32_t>(firstCol);
                const int32_t i1 = lastCol >= cols ? cols - 1 : static_cast<int32_t>(lastCol);
                for (int32_t i = i0; i <= i1; ++i)
                    if (row[i].state != 0 && squareDistance(row[i].x, row[i].y, a, b) < reach)
                        row[i].state = 0;
            }
        }
    }
}

int32_t gridNearestCell(const GridCell* lattice, int32_t cols, int32_t cellCount, float x, float y)
{
    if (lattice == nullptr || cellCount <= 0)
        return -1;
    int32_t best = -1;
    double bestD = 0;
    // Of equally near cells the first in the lattice's order is taken.
    auto consider = [&](int32_t i) {
        const double dx = static_cast<double>(lattice[i].x) - x;
        const double dy = static_cast<double>(lattice[i].y) - y;
        const double d = dx * dx + dy * dy;
        if (best < 0 || d < bestD || (d == bestD && i < best)) {
            best = i;
            bestD = d;
        }
    };
    if (cols <= 0 || cellCount % cols != 0 || !std::isfinite(x) || !std::isfinite(y)) {
        for (int32_t i = 0; i < cellCount; ++i)
            if (lattice[i].state == 1)
                consider(i);
        return best;
    }
    // Rows by rising height, cells of a row by rising x: the search starts at the rows next to y
    // and goes outwards, and along each row outwards from x, until the rows and cells left are
    // farther than the nearest cell found (their squared distance is at least their dy or dx
    // squared).
    const int32_t rows = cellCount / cols;
    auto beyond = [&](double delta) { return best >= 0 && delta * delta > bestD; };
    auto searchRow = [&](int32_t r) {
        const GridCell* row = lattice + static_cast<int64_t>(r) * cols;
        int32_t lo = 0, hi = cols;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (row[mid].x < x)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (int32_t c = lo; c < cols && !beyond(static_cast<double>(row[c].x) - x); ++c)
            if (row[c].state == 1)
                consider(r * cols + c);
        for (int32_t c = lo - 1; c >= 0 && !beyond(static_cast<double>(row[c].x) - x); --c)
            if (row[c].state == 1)
                consider(r * cols + c);
    };
    int32_t below = 0, above = rows; // rows [0, below) lie above y, [below, rows) at or below it
    while (below < above) {
        const int32_t mid = below + (above - below) / 2;
        if (lattice[static_cast<int64_t>(mid) * cols].y < y)
            below = mid + 1;
        else
            above = mid;
    }
    int32_t up = below - 1, down = below;
    while (up >= 0 || down < rows) {
        if (up >= 0 && beyond(static_cast<double>(lattice[static_cast<int64_t>(up) * cols].y) - y))
            up = -1;
        if (down < rows && beyond(static_cast<double>(lattice[static_cast<int64_t>(down) * cols].y) - y))
            down = rows;
        if (down < rows)
            searchRow(down++);
        if (up >= 0)
            searchRow(up--);
    }
    return best;
}

int32_t gridWalkPath(const GridCell* lattice, int32_t cellCount, int32_t cols, PointF* output, int32_t* count,
                     int32_t from, int32_t to, int32_t fallback, int32_t room)
{
    if (lattice == nullptr || output == nullptr || count == nullptr || cols <= 0 || cellCount < cols ||
        from < 0 || from >= cellCount || to < 0 || to >= cellCount)
        return 0;
    const double e = halfStep(lattice, cols, cellCount);
    const bool mayBisect = bisectAllowed(from, to);
    if (mayBisect && cellDistance(lattice, from, to) >= 12 * e)
        return gridWalkBisect(lattice, cols, cellCount, from, to, e, output, count, room);

    const uint32_t mark = newMark(cellCount);
    if (mark == 0)
        return 0;

    const int32_t start = *count;
    Walker w{lattice, mark, cols, cellCount / cols, from % cols, from / cols, e, output, count, room, false};
    const int32_t toCol = to % cols, toRow = to / cols;
    int32_t result = 1;
    if (emit(w, lattice[from].x, lattice[from].y)) {
        pass(w, from);
        while (!blocked(w, to) && !w.full) {
            if (moveToward(w, toCol, toRow))
                continue;
            if (w.full)
                break;
            if (fallback && mayBisect) {
                const int32_t r = gridWalkBisect(lattice, cols, cellCount, from, to, e, output, count, room);
                if (r == kGridWalkFull)
                    w.full = true;
            } else {
                *count = start;
                result = 0;
            }
            break;
        }
    }
    if (w.full) {
        *count = start;
        return kGridWalkFull;
    }
    return result;
}

namespace
{

struct Bisection {
    const GridCell* lattice;
    int32_t cols;
    int32_t cellCount;
    int32_t* points;
    int32_t capacity;
    int32_t used;
    int64_t calls;
    int64_t budget;
    double e;
};

void append(Bisection& b, int32_t cell)
{
    if (b.used < b.capacity)
        b.points[b.used++] = cell;
}

// A pending call of the bisection: stage 0 not started, 1 after the first half, 2 after the second.
struct BisectFrame {
    int32_t a;
    int32_t b;
    int32_t m;
    int32_t stage;
};

// gridBisect(A, B): stop past the call budget or when A and B lie within 4e; otherwise
// M = the inside cell nearest their midpoint, gridBisect(A, M), append M, gridBisect(M, B), append B.
// Run on an explicit stack (its depth never exceeds the budget) instead of native recursion.
bool gridBisect(Bisection& b, int32_t A, int32_t B)
{
    const int64_t capacity = b.budget + 4;
    BisectFrame* stack =
        static_cast<BisectFrame*>(malloc(static_cast<size_t>(capacity) * sizeof(BisectFrame)));
    if (stack == nullptr)
        return false;
    int64_t depth = 0;
    stack[depth++] = BisectFrame{A, B, -1, 0};
    while (depth > 0) {
        BisectFrame& f = stack[depth - 1];
        if (f.stage == 0) {
            const int64_t before = b.calls++;
            const double dx = static_cast<double>(b.lattice[f.a].x) - b.lattice[f.b].x;
            const double dy = static_cast<double>(b.lattice[f.a].y) - b.lattice[f.b].y;
            if (before > b.budget || dx * dx + dy * dy <= (4 * b.e) * (4 * b.e)) {
                --depth;
                continue;
            }
            const float mx = (b.lattice[f.a].x + b.lattice[f.b].x) / 2;
            const float my = (b.lattice[f.a].y + b.lattice[f.b].y) / 2;
            f.m = gridNearestCell(b.lattice, b.cols, b.cellCount, mx, my);
            if (f.m < 0) {
                --depth;
                continue;
            }
            f.stage = 1;
            if (depth < capacity)
                stack[depth++] = BisectFrame{f.a, f.m, -1, 0};
        } else if (f.stage == 1) {
            append(b, f.m);
            f.stage = 2;
            if (depth < capacity)
                stack[depth++] = BisectFrame{f.m, f.b, -1, 0};
        } else {
            append(b, f.b);
            --depth;
        }
    }
    free(stack);
    return true;
}

} // namespace

int32_t gridWalkBisect(const GridCell* lattice, int32_t cols, int32_t cellCount, int32_t from, int32_t to,
                       double e, PointF* output, int32_t* count, int32_t room)
{
    if (lattice == nullptr || output == nullptr || count == nullptr || from < 0 || from >= cellCount ||
        to < 0 || to >= cellCount || !(e > 0))
        return 0;
    const double k = std::floor(cellDistance(lattice, from, to) / e);
    if (!(k >= 1) || k > 1e7)
        return 0;
    const int64_t capacity = static_cast<int64_t>(32 * k);
    Bisection b{lattice, cols, cellCount, nullptr, 0, 0, 0, static_cast<int64_t>(4 * k), e};
    b.points = static_cast<int32_t*>(malloc(static_cast<size_t>(capacity) * sizeof(int32_t)));
    if (b.points == nullptr)
        return 0;
    b.capacity = static_cast<int32_t>(capacity);

    append(b, from);
    if (!gridBisect(b, from, to)) {
        free(b.points);
        return 0;
    }
    append(b, to);

    const int32_t start = *count;
    gBisecting[gBisectDepth++] = BisectPair{from, to};
    int32_t result = 0;
    for (int32_t i = 0; i + 1 < b.used; ++i) {
        const int32_t r =
            gridWalkPath(lattice, cellCount, cols, output, count, b.points[i], b.points[i + 1], 0, room);
        if (r == kGridWalkFull) {
            result = kGridWalkFull;
            break;
        }
    }
    --gBisectDepth;
    free(b.points);
    if (result == kGridWalkFull) {
        *count = start;
        return kGridWalkFull;
    }
    return *count > start ? 1 : 0;
}

void gridWalkRelease()
{
    free(gStamps);
    gStamps = nullptr;
    gStampCount = 0;
    gLastMark = 0;
}
