// Line patterns: walk, double line, bean and E-type.
#include "engine/kernels/lineemit.h"

#include "engine/kernels/lineresample.h"

#include <cmath>

namespace
{

const double kPi = 3.14159265358979;
const float kTwoPi = 6.2831855f;
// Below this |cos| of half the turn the corner factor would explode; 1 is used instead.
const double kFlatCos = 0.001;
// Miter limit: the corner factor never passes this, so that at corners sharper than 60 degrees
// (turns of more than 120) the offset point moves in along the bisector instead of running out to
// where the offset lines would meet, up to hundreds of widths away at a spike.
const double kMiterLimit = 2.0;

// Bounded writer of one pattern.
struct Emit {
    PointF* out;
    int32_t capacity;
    int32_t count = 0;
    bool full = false;

    Emit(PointF* o, int32_t cap) : out(o), capacity(cap) {}
    void put(PointF p)
    {
        if (count < capacity)
            out[count++] = p;
        else
            full = true;
    }
    int32_t result() const { return full ? kLineNoRoom : count; }
};

// Offset direction and corner factor at a resampled point.
struct Corner {
    float n;
    double m;
};

float direction(PointF a, PointF b)
{
    return (float)std::atan2((double)b.y - a.y, (double)b.x - a.x);
}

Corner cornerOf(float a, float b)
{
    float turn = b - a;
    if (turn >= kPi)
        turn -= kTwoPi;
    else if (turn < -kPi)
        turn += kTwoPi;
    const double c = std::fabs(std::cos((b - a) / 2.0));
    return Corner{(float)(a + turn / 2 + kPi / 2), c > kFlatCos ? std::fmin(1 / c, kMiterLimit) : 1.0};
}

// The resampled points of a line (n >= 2) and the geometry the patterns read from them.
struct Line {
    const PointF* R;
    int32_t n;
    bool closed;

    int32_t next(int32_t k) const { return k + 1 < n ? k + 1 : 0; }
    int32_t prev(int32_t k) const { return k > 0 ? k - 1 : n - 1; }
    int32_t step(int32_t k, bool backward) const { return backward ? prev(k) : next(k); }
    // Directions of the segments by which a walk arrives at k and leaves it: in the forward order of
    // R, or on a ring walked backward in the backward order. The ends of an open line take the
    // direction of their one segment.
    float incoming(int32_t k, bool backward = false) const
    {
        if (closed)
            return backward ? direction(R[next(k)], R[k]) : direction(R[prev(k)], R[k]);
        return k > 0 ? direction(R[k - 1], R[k]) : direction(R[0], R[1]);
    }
    float outgoing(int32_t k, bool backward = false) const
    {
        if (closed)
            return backward ? direction(R[k], R[prev(k)]) : direction(R[k], R[next(k)]);
        return k < n - 1 ? direction(R[k], R[k + 1]) : direction(R[n - 2], R[n - 1]);
    }
    Corner corner(int32_t k, bool backward = false) const
    {
        return cornerOf(incoming(k, backward), outgoing(k, backward));
    }
    // R[k] moved f along the direction angle.
    PointF offset(int32_t k, float angle, double f) const
    {
        return PointF{(float)(R[k].x + std::cos(angle) * f), (float)(R[k].y + std::sin(angle) * f)};
    }
};

double clampRatio(float ratio)
{
    return ratio < 0 ? 0.0 : ratio > 1 ? 1.0 : ratio;
}

// The start every pattern shares: the argument checks, the bounded writer and the line, and for the
// offset patterns half the width and the ratio clamped to 0..1. A line of one point is written once.
struct Pattern {
    Emit w;
    Line line;
    double half;
    double r;
    bool ready = false; // the pattern is to be laid (n >= 2); else result is the emitter's result
    int32_t result = 0;

    Pattern(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, float width, float ratio,
            PointF* out, int32_t capacity)
        : w(out, capacity), line{R, n, closed != 0}, half(width / 2.0), r(clampRatio(ratio))
    {
        if (n < 1 || !R || !out || s < 0 || s >= n || e < 0 || e >= n)
            return;
        if (n < 2) {
            w.put(R[0]);
            result = w.result();
            return;
        }
        ready = true;
    }
};

// A ring is walked forward from s to e when that is the shorter way (integer halves).
bool ringForward(int32_t n, int32_t s, int32_t e)
{
    return (s <= e && e - s < n / 2) || (s > e && s - e > n / 2);
}

} // namespace

int32_t lineEmitRun(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, PointF* out,
                    int32_t capacity)
{
    Pattern pattern(n, R, closed, s, e, 0, 0, out, capacity);
    if (!pattern.ready)
        return pattern.result;
    Emit& w = pattern.w;
    const Line& line = pattern.line;
    if (closed) {
        const bool backward = !ringForward(n, s, e);
        for (int32_t k = s; k != e; k = line.step(k, backward))
            w.put(R[k]);
        w.put(R[e]);
        for (int32_t k = line.step(e, backward), i = 0; i < n; k = line.step(k, backward), ++i)
            w.put(R[k]);
    } else if (s < e) {
        for (int32_t k = s; k >= 1; --k)
            w.put(R[k]);
        for (int32_t k = 0; k <= n - 1; ++k)
            w.put(R[k]);
        for (int32_t k = n - 2; k >= e; --k)
            w.put(R[k]);
    } else {
        for (int32_t k = s; k <= n - 2; ++k)
            w.put(R[k]);
        for (int32_t k = n - 1; k >= 1; --k)
            w.put(R[k]);
        for (int32_t k = 0; k <= e; ++k)
            w.put(R[k]);
    }
    return w.result();
}

int32_t lineEmitDouble(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, float width,
                       float ratio, PointF* out, int32_t capacity)
{
    Pattern pattern(n, R, closed, s, e, width, ratio, out, capacity);
    if (!pattern.ready)
        return pattern.result;
    Emit& w = pattern.w;
    const Line& line = pattern.line;
    const double half = pattern.half, r = pattern.r;
    if (!closed) {
        // The loop out along the first side (no corner factor) and back along the other side, its
        // ends on the line's ends, started at the entry and closed on its first point.
        const int32_t loop = 2 * n - 2;
        auto loopPoint = [&](int32_t j) {
            if (j == 0 || j == n - 1)
                return R[j];
            if (j < n - 1)
                return line.offset(j, line.corner(j).n, 2 * r * half);
            const int32_t k = loop - j;
            const Corner c = line.corner(k);
            return line.offset(k, c.n, -(2 * (1 - r) * half * c.m));
        };
        for (int32_t j = 0; j < loop; ++j)
            w.put(loopPoint((s + j) % loop));
        w.put(loopPoint(s));
        if (s < e)
            for (int32_t k = s + 1; k <= e; ++k)
                w.put(R[k]);
        else
            for (int32_t k = s - 1; k >= e; --k)
                w.put(R[k]);
        return w.result();
    }
    auto ringLoop = [&](int32_t start, double share) {
        const int32_t first = w.count;
        for (int32_t k = start, i = 0; i < n; k = line.next(k), ++i) {
            const Corner c = line.corner(k);
            w.put(line.offset(k, c.n, share * half * c.m));
        }
        if (!w.full)
            w.put(w.out[first]);
    };
    ringLoop(s, 2 * r);
    const bool forward = (s < e && e - s < n / 2) || (s > e && s - e > n / 2);
    for (int32_t k = line.step(s, !forward); k != e; k = line.step(k, !forward))
        w.put(R[k]);
    ringLoop(e, -2 * (1 - r));
    return w.result();
}

int32_t lineEmitBean(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, float width,
                     float ratio, PointF* out, int32_t capacity)
{
    Pattern pattern(n, R, closed, s, e, width, ratio, out, capacity);
    if (!pattern.ready)
        return pattern.result;
    Emit& w = pattern.w;
    const Line& line = pattern.line;
    const double half = pattern.half, r = pattern.r;
    double sigma = half; // signed half width, swapping sides at every step
    int32_t p = 0;       // step counter: the even steps put the first track at share 2r
    float lastN = 0;     // offset direction used at the step's start vertex
    double lastM = 1;    // corner factor there (1 at a pass's start)
    auto share1 = [&]() { return p % 2 == 0 ? 2 * r : 2 * (1 - r); };
    auto share2 = [&]() { return p % 2 == 0 ? 2 * (1 - r) : 2 * r; };
    auto passStart = [&](int32_t v, float d) {
        lastN = (float)(d + kPi / 2);
        lastM = 1;
        w.put(line.offset(v, lastN, share1() * sigma));
    };
    // One step from a to b: forward on one track, diagonally back, forward on the other track.
    auto beanStep = [&](int32_t a, int32_t b, bool backward) {
        const Corner c = line.corner(b, backward);
        w.put(line.offset(b, c.n, share1() * sigma * c.m));
        sigma = -sigma;
        w.put(line.offset(a, lastN, share2() * sigma * (closed ? 1.0 : lastM)));
        w.put(line.offset(b, c.n, share2() * sigma * c.m));
        ++p;
        lastN = c.n;
        lastM = c.m;
    };
    const float atStart = direction(R[0], R[1]);
    const float atEnd = direction(R[n - 2], R[n - 1]);
    if (!closed && s < e) {
        for (int32_t k = s; k >= 1; --k)
            w.put(R[k]);
        passStart(0, atStart);
        for (int32_t k = 0; k < e; ++k)
            beanStep(k, k + 1, false);
        for (int32_t k = e + 1; k <= n - 2; ++k)
            w.put(R[k]);
        passStart(n - 1, atEnd);
        for (int32_t k = n - 1; k > e; --k)
            beanStep(k, k - 1, false);
    } else if (!closed) {
        for (int32_t k = s; k <= n - 2; ++k)
            w.put(R[k]);
        passStart(n - 1, atEnd);
        for (int32_t k = n - 1; k > e; --k)
            beanStep(k, k - 1, false);
        for (int32_t k = e - 1; k >= 1; --k)
            w.put(R[k]);
        passStart(0, atStart);
        for (int32_t k = 0; k < e; ++k)
            beanStep(k, k + 1, false);
    } else {
        const bool backward = !ringForward(n, s, e);
        for (int32_t k = s; k != e; k = line.step(k, backward))
            w.put(R[k]);
        w.put(R[e]);
        p = backward ? 1 : 0;
        passStart(e, line.outgoing(e, backward));
        for (int32_t a = e, i = 0; i < n; a = line.step(a, backward), ++i)
            beanStep(a, line.step(a, backward), backward);
    }
    return w.result();
}

int32_t lineEmitEType(int32_t n, const PointF* R, int32_t closed, int32_t s, int32_t e, float width,
                      float spread, float ratio, PointF* out, int32_t capacity)
{
    Pattern pattern(n, R, closed, s, e, width, ratio, out, capacity);
    if (!pattern.ready)
        return pattern.result;
    Emit& w = pattern.w;
    const Line& line = pattern.line;
    const double half = pattern.half, r = pattern.r;
    auto track = [&](int32_t k) {
        const Corner c = line.corner(k);
        return line.offset(k, c.n, 2 * (1 - r) * half * c.m);
    };
    auto travel = [&](int32_t k) { w.put(track(k)); };
    // Out from the track to the tip across the line and back, the track points moved back and
    // forward by spread along the segments by which the walk arrives and leaves.
    auto prong = [&](int32_t k, bool backward) {
        const Corner c = line.corner(k);
        const PointF t = track(k);
        const float a = line.incoming(k);
        const float b = line.outgoing(k);
        const PointF before{(float)(t.x - spread * std::cos(a)), (float)(t.y - spread * std::sin(a))};
        const PointF after{(float)(t.x + spread * std::cos(b)), (float)(t.y + spread * std::sin(b))};
        w.put(backward ? after : before);
        w.put(line.offset(k, c.n, -(2 * r * half * c.m)));
        w.put(backward ? before : after);
    };
    if (!closed && s < e) {
        for (int32_t k = s; k >= 1; --k)
            travel(k);
        for (int32_t k = 0; k <= e - 1; ++k)
            prong(k, false);
        for (int32_t k = e; k <= n - 2; ++k)
            travel(k);
        for (int32_t k = n - 1; k >= e; --k)
            prong(k, true);
    } else if (!closed) {
        for (int32_t k = s; k <= n - 2; ++k)
            travel(k);
        for (int32_t k = n - 1; k >= e + 1; --k)
            prong(k, true);
        for (int32_t k = e; k >= 1; --k)
            travel(k);
        for (int32_t k = 0; k <= e; ++k)
            prong(k, false);
    } else {
        const bool backward = !ringForward(n, s, e);
        for (int32_t k = s; k != e; k = line.step(k, backward))
            travel(k);
        travel(e);
        for (int32_t k = line.step(e, backward), i = 0; i < n; k = line.step(k, backward), ++i)
            prong(k, backward);
    }
    return w.result();
}
