#include "engine/kernels/radialgen.h"

#include "engine/areas/tests/failing_alloc.h"
#include "engine/geometry/railband.h"
#include "engine/kernels/centreradial.h"
#include "engine/kernels/spokerungs.h"
#include "engine/kernels/tests/radial_fixture.h"
#include "engine/kernels/tests/rung_fixture.h"
#include "engine/records/block.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace
{

// A four-row pattern with two needles per row in a repeat of 12.
struct FourRows {
    int16_t counts[4] = {2, 2, 2, 2};
    int16_t starts[4] = {0, 2, 4, 6};
    float needles[8] = {1, 7, 2, 8, 3, 9, 4, 10};
    BlockPattern record{};
    FourRows()
    {
        record.width = 12;
        record.rowCount = 4;
        record.rowPoints = counts;
        record.rowStart = starts;
        record.needleX = needles;
    }
};

PointF* radialEntry(const RadialParams& p)
{
    return radialGenerate(p);
}
PointF* radialEntry(const RadialLineParams& p)
{
    return radialGenerateFromLine(p);
}

// The needle points and the underlay of one generation; the underlay is freed here.
struct Result {
    Points points;
    Points underlay;
    bool made = false;
};

// One generation by either entry; on failure no underlay may be left.
template <class Params> Result generate(Params p)
{
    int32_t n = -1, nu = -1;
    PointF* u = reinterpret_cast<PointF*>(&n); // not null before the call: the generator clears it
    p.outCount = &n;
    p.outUnderlay = &u;
    p.outUnderlayCount = &nu;
    PointF* out = radialEntry(p);
    Result r;
    r.made = out != nullptr;
    r.points = takePoints(out, n);
    r.underlay = takePoints(u, nu);
    if (!r.made) {
        EXPECT_EQ(u, nullptr);
        EXPECT_EQ(nu, 0);
    }
    return r;
}

// A setting of the generator and what it is called in a failure message.
struct Setting {
    std::string name;
    std::function<void(RadialParams&)> set;
};

std::vector<Setting> settings()
{
    static FourRows pattern;
    std::vector<Setting> s;
    for (int32_t mode = 0; mode <= 4; ++mode)
        s.push_back({"span mode " + std::to_string(mode), [mode](RadialParams& p) { p.spanMode = mode; }});
    s.push_back({"split stitches", [](RadialParams& p) { p.splitStitches = 1; }});
    s.push_back({"pattern", [](RadialParams& p) {
                     p.pattern = &pattern.record;
                     p.spanMode = 1;
                 }});
    s.push_back({"row finish", [](RadialParams& p) { p.rowFinish = 1; }});
    s.push_back({"spacing table", [](RadialParams& p) { p.useSpacingTable = 1; }});
    s.push_back({"bleeds", [](RadialParams& p) {
                     p.bleeds = 1;
                     p.bleedStart = 0.5f;
                     p.bleedEnd = 1;
                 }});
    s.push_back({"pinned", [](RadialParams& p) { p.pinned = 1; }});
    for (int32_t mode = 1; mode <= 9; ++mode)
        s.push_back({"underlay " + std::to_string(mode), [mode](RadialParams& p) { p.underlayMode = mode; }});
    return s;
}

// True when p lies in the band of the rails or within tol of its outline.
bool inBand(const Points& a, const Points& b, PointF p, float tol)
{
    if (geomPointInRailBand(a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), p.x, p.y))
        return true;
    return geomNearestOnRailBand(a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), p, nullptr) <= tol;
}

TEST(RadialGenerate, RingStartsAtEntryEndsAtExitAndStaysBetweenTheCircles)
{
    RingColumn ring;
    RadialParams p = plainParams(ring.a, ring.b, ring.spokes, nullptr, nullptr, nullptr);
    p.entryX = 100;
    p.entryY = 0;
    for (PointF exit : {PointF{100, 0}, PointF{0, -60}, PointF{-100, 0}}) {
        random15Seed(3);
        p.exitX = exit.x;
        p.exitY = exit.y;
        for (int32_t rowFinish : {0, 1}) {
            p.rowFinish = rowFinish;
            const Result r = generate(p);
            ASSERT_TRUE(r.made) << rowFinish;
            EXPECT_LE(dist(r.points.front(), {p.entryX, p.entryY}), p.rungSpacing) << rowFinish;
            EXPECT_LE(dist(r.points.back(), exit), p.rungSpacing)
                << exit.x << " " << exit.y << " " << rowFinish;
            // The circles are drawn as 72-gons: the inner one's chords come within 60 cos 2.5 of the centre.
            const double tol = rowFinish ? 0.25 : 0.01;
            for (PointF q : r.points) {
                EXPECT_GE(RingColumn::radius(q), 60 * std::cos(2.5 * M_PI / 180) - tol) << rowFinish;
                EXPECT_LE(RingColumn::radius(q), 100 + tol) << rowFinish;
            }
        }
    }
}

TEST(RadialGenerate, TurnStartsAtEntryEndsAtExitAndStaysInTheBand)
{
    TurnColumn turn;
    RadialParams p = plainParams(turn.a, turn.b, turn.spokes, nullptr, nullptr, nullptr);
    const PointF entries[][2] = {{{0, 0}, {200, 160}}, {{200, 200}, {40, 0}}, {{0, 100}, {40, 100}}};
    for (const auto& ends : entries) {
        p.entryX = ends[0].x;
        p.entryY = ends[0].y;
        p.exitX = ends[1].x;
        p.exitY = ends[1].y;
        for (int32_t rowFinish : {0, 1}) {
            random15Seed(5);
            p.rowFinish = rowFinish;
            const Result r = generate(p);
            ASSERT_TRUE(r.made) << rowFinish;
            EXPECT_LE(dist(r.points.front(), ends[0]), p.rungSpacing) << rowFinish;
            EXPECT_LE(dist(r.points.back(), ends[1]), p.rungSpacing) << rowFinish;
            for (PointF q : r.points)
                EXPECT_TRUE(inBand(turn.a, turn.b, q, rowFinish ? 0.25f : 0.01f))
                    << q.x << " " << q.y << " row finish " << rowFinish;
        }
    }
}

TEST(RadialGenerate, EverySettingGivesAResult)
{
    RingColumn ring;
    TurnColumn turn;
    const Points line = linePoints(0, 0, 300, 0, 6);
    const Points closedLine = ringPoints(0, 0, 80, 36);
    for (const Setting& s : settings()) {
        random15Seed(7);
        RadialParams p = plainParams(ring.a, ring.b, ring.spokes, nullptr, nullptr, nullptr);
        p.entryX = 100;
        p.exitX = -100;
        s.set(p);
        const Result r = generate(p);
        EXPECT_TRUE(r.made) << "ring, " << s.name;
        EXPECT_EQ(!r.underlay.empty(), p.underlayMode != 0) << "ring, " << s.name;

        RadialParams q = plainParams(turn.a, turn.b, turn.spokes, nullptr, nullptr, nullptr);
        q.exitX = 200;
        q.exitY = 180;
        s.set(q);
        EXPECT_TRUE(generate(q).made) << "turn, " << s.name;

        // The same settings on a column along an open and a closed centre line.
        for (const Points* l : {&line, &closedLine}) {
            RadialLineParams lp = plainLineParams(*l, l == &closedLine, 30, nullptr, nullptr, nullptr);
            RadialParams copy = q;
            s.set(copy);
            lp.spanMode = copy.spanMode;
            lp.splitStitches = copy.splitStitches;
            lp.pattern = copy.pattern;
            lp.rowFinish = copy.rowFinish;
            lp.useSpacingTable = copy.useSpacingTable;
            lp.bleeds = copy.bleeds;
            lp.bleedStart = copy.bleedStart;
            lp.bleedEnd = copy.bleedEnd;
            lp.underlayMode = copy.underlayMode;
            lp.entryX = (*l)[0].x;
            lp.entryY = (*l)[0].y;
            lp.exitX = l->back().x;
            lp.exitY = l->back().y;
            EXPECT_TRUE(generate(lp).made) << (l == &line ? "open line, " : "closed line, ") << s.name;
        }
    }
}

TEST(RadialGenerateFromLine, StartsAtEntryEndsAtExitAndStaysInTheColumn)
{
    // An open line bent once and a closed ring, width 30; the exits lie on the lines, half a width from
    // the rung ends nearest them.
    const Points open{{0, 0}, {150, 0}, {250, 100}};
    const Points closed = ringPoints(0, 0, 80, 36);
    for (const Points* l : {&open, &closed}) {
        const bool isRing = l == &closed;
        // The rails of the column, as the generator builds them (mode on without a span mode).
        PointF *ra = nullptr, *rb = nullptr;
        int32_t na = 0, nb = 0, nz = 0;
        free(geomCentreLineToRadial(isRing, l->data(), (int32_t)l->size(), 30, 0.5f, 0, 8, 1, &ra, &na, &rb,
                                    &nb, &nz));
        const Points a = takePoints(ra, na), b = takePoints(rb, nb);
        ASSERT_FALSE(a.empty());
        for (int32_t rowFinish : {0, 1}) {
            random15Seed(11);
            RadialLineParams p = plainLineParams(*l, isRing, 30, nullptr, nullptr, nullptr);
            p.rowFinish = rowFinish;
            const PointF entry = isRing ? PointF{95, 0} : PointF{0, -15};
            const PointF exit = isRing ? PointF{-65, 0} : PointF{250, 100};
            p.entryX = entry.x;
            p.entryY = entry.y;
            p.exitX = exit.x;
            p.exitY = exit.y;
            const Result r = generate(p);
            ASSERT_TRUE(r.made) << isRing << rowFinish;
            EXPECT_LE(dist(r.points.front(), entry), 15) << isRing << rowFinish;
            EXPECT_LE(dist(r.points.back(), exit), 15) << isRing << rowFinish;
            // The smoothing of each side evens a needle point out to the midpoint of its neighbours,
            // up to 1 off the line they lie on: across a curved rail it may leave the band by that much,
            // and the row finish's rows reach 0.25 beyond the rung ends.
            const float tol = rowFinish ? 1.25f : 1.0f;
            for (PointF q : r.points)
                EXPECT_TRUE(inBand(a, b, q, tol))
                    << q.x << " " << q.y << " ring " << isRing << " rows " << rowFinish;
        }
    }
}

TEST(RadialGenerate, ACancelAtEveryProgressCallGivesNullAndNoUnderlay)
{
    static int calls, cancelAt;
    static double seen[8];
    auto progress = [](int32_t zero, double fraction) -> int32_t {
        EXPECT_EQ(zero, 0);
        seen[calls] = fraction;
        return ++calls == cancelAt ? 0 : 1;
    };
    RingColumn ring;
    const Points line = linePoints(0, 0, 300, 0, 6);
    const double fractions[] = {0.1, 0.4, 0.5, 0.7, 1.0};
    for (int entry = 0; entry < 2; ++entry) {
        for (cancelAt = 0; cancelAt <= 5; ++cancelAt) {
            calls = 0;
            Result r;
            if (entry == 0) {
                RadialParams p = plainParams(ring.a, ring.b, ring.spokes, nullptr, nullptr, nullptr);
                p.underlayMode = 5;
                p.progress = progress;
                r = generate(p);
            } else {
                RadialLineParams p = plainLineParams(line, 0, 30, nullptr, nullptr, nullptr);
                p.underlayMode = 5;
                p.progress = progress;
                r = generate(p);
            }
            EXPECT_EQ(r.made, cancelAt == 0) << entry << " cancel at call " << cancelAt;
            EXPECT_EQ(calls, cancelAt == 0 ? 5 : cancelAt) << entry;
            for (int i = 0; i < calls; ++i)
                EXPECT_EQ(seen[i], fractions[i]) << entry << " call " << i;
            EXPECT_EQ(r.underlay.empty(), cancelAt != 0) << entry << " cancel at call " << cancelAt;
        }
    }
}

TEST(RadialGenerate, SpokesAreDroppedInTheirRetryOrder)
{
    auto order = [](int32_t count) {
        std::vector<int32_t> drops;
        for (int32_t k = 0; k >= 0; k = radialNextSpokeDrop(k, count))
            drops.push_back(k);
        return drops;
    };
    EXPECT_EQ(order(20), (std::vector<int32_t>{0, 2, 4, 6, 8, 16, 14, 12}));
    EXPECT_EQ(order(8), (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(order(6), (std::vector<int32_t>{0}));

    // The dropped spoke is the pair at 2 (k / 2); the first and an index past the list drop nothing.
    const Points spokes = linePoints(0, 0, 7, 0, 7);
    for (auto [k, kept] :
         std::vector<std::pair<int32_t, std::vector<float>>>{{0, {0, 1, 2, 3, 4, 5, 6, 7}},
                                                             {1, {0, 1, 2, 3, 4, 5, 6, 7}},
                                                             {3, {0, 1, 4, 5, 6, 7}},
                                                             {6, {0, 1, 2, 3, 4, 5}},
                                                             {8, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
        const Points copy = takeResult([&](int32_t* n) { return radialDropSpoke(spokes.data(), 8, k, n); });
        ASSERT_EQ(copy.size(), kept.size()) << k;
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(copy[i].x, kept[i]) << k;
    }
    int32_t n = -1;
    EXPECT_EQ(radialDropSpoke(nullptr, 8, 2, &n), nullptr);
    EXPECT_EQ(radialDropSpoke(spokes.data(), -1, 2, &n), nullptr);
    EXPECT_EQ(n, 0);

    // Spokes that never lie on the rails fail every attempt.
    RingColumn ring;
    Points off = ring.spokes;
    for (PointF& q : off)
        q.x += 500;
    RadialParams p = plainParams(ring.a, ring.b, off, nullptr, nullptr, nullptr);
    EXPECT_FALSE(generate(p).made);
}

TEST(RadialGenerate, PatternRepeatsRoundTheRungCount)
{
    EXPECT_EQ(radialPatternTarget(17, 4), 34);
    EXPECT_EQ(radialPatternTarget(18, 4), 34);
    EXPECT_EQ(radialPatternTarget(19, 4), 42);
    EXPECT_EQ(radialPatternTarget(20, 4), 42);
    EXPECT_EQ(radialPatternTarget(5, 1), 12);

    // A pattern without rows fails a ring.
    FourRows empty;
    empty.record.rowCount = 0;
    RingColumn ring;
    RadialParams p = plainParams(ring.a, ring.b, ring.spokes, nullptr, nullptr, nullptr);
    p.pattern = &empty.record;
    EXPECT_FALSE(generate(p).made);
}

TEST(RadialGenerate, AnEvenRingKeepsItsSeamAndSewsNoRungTwice)
{
    // The rungs of an evenly spaced ring (exactly: squares of sides 20 and 10), without the closing
    // rung: the seam stays at rung 0.
    const Points outer{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {10, 20}, {0, 20}, {0, 10}};
    const Points inner{{5, 5}, {10, 5}, {15, 5}, {15, 10}, {15, 15}, {10, 15}, {5, 15}, {5, 10}};
    Points rungs;
    for (size_t i = 0; i < outer.size(); ++i) {
        rungs.push_back(outer[i]);
        rungs.push_back(inner[i]);
    }
    EXPECT_EQ(radialSeamIndex(rungs.data(), (int32_t)rungs.size(), 8), 0);
    // Uneven at rung 0: the first candidate that spreads its gaps less takes the seam; with gaps
    // below 0.4 x spacing none is chosen.
    Points moved = rungs;
    moved[0] = {2, 0};
    EXPECT_EQ(radialSeamIndex(moved.data(), (int32_t)moved.size(), 8), 2);
    EXPECT_EQ(radialSeamIndex(moved.data(), (int32_t)moved.size(), 30), 0);
    RingColumn ring;

    // Through the whole generator the ring is sewn once: no needle point thrice.
    RadialParams p = plainParams(ring.a, ring.b, ring.spokes, nullptr, nullptr, nullptr);
    p.entryX = p.exitX = 100;
    const Result r = generate(p);
    ASSERT_TRUE(r.made);
    for (size_t i = 0; i < r.points.size(); ++i) {
        int same = 0;
        for (PointF q : r.points)
            same += dist(q, r.points[i]) < 0.01;
        EXPECT_LE(same, 2) << i;
    }
}

TEST(RadialGenerate, TheCallersArraysAreLeftAsTheyCame)
{
    RingColumn ring;
    TurnColumn turn;
    for (int column = 0; column < 2; ++column) {
        const Points& a = column ? turn.a : ring.a;
        const Points& b = column ? turn.b : ring.b;
        const Points& spokes = column ? turn.spokes : ring.spokes;
        const Points a0 = a, b0 = b, s0 = spokes;
        for (const Setting& s : settings()) {
            RadialParams p = plainParams(a, b, spokes, nullptr, nullptr, nullptr);
            p.exitX = -100;
            s.set(p);
            generate(p);
            EXPECT_EQ(std::memcmp(a.data(), a0.data(), a.size() * sizeof(PointF)), 0) << s.name;
            EXPECT_EQ(std::memcmp(b.data(), b0.data(), b.size() * sizeof(PointF)), 0) << s.name;
            EXPECT_EQ(std::memcmp(spokes.data(), s0.data(), spokes.size() * sizeof(PointF)), 0) << s.name;
        }
    }
}

TEST(RadialGenerate, CompensationWidensALineColumnByTheAmountAndARailColumnAtBothEnds)
{
    // Half the width of the needle points about the line y = 0.
    auto halfWidth = [](const Points& pts) {
        double w = 0;
        for (PointF q : pts)
            if (q.x > 20 && q.x < 280)
                w = std::max(w, std::fabs((double)q.y));
        return w;
    };
    const Points line = linePoints(0, 0, 300, 0, 6);
    const std::vector<std::pair<float, double>> lineCases = {{1, 20}, {1.5f, 30}, {-5, 22.5}};
    for (auto [comp, half] : lineCases) {
        RadialLineParams p = plainLineParams(line, 0, 40, nullptr, nullptr, nullptr);
        p.compensation = comp;
        const Result r = generate(p);
        ASSERT_TRUE(r.made) << comp;
        EXPECT_NEAR(halfWidth(r.points), half, 0.05) << comp;
    }
    // With bleeds or the row finish the line's width stays.
    RadialLineParams rows = plainLineParams(line, 0, 40, nullptr, nullptr, nullptr);
    rows.compensation = 1.5f;
    rows.rowFinish = 1;
    EXPECT_LE(halfWidth(generate(rows).points), 20 + 0.25);

    // A column between rails 40 apart: an amount of 5 extends both ends of every rung.
    const Points a{{0, -20}, {300, -20}}, b{{0, 20}, {300, 20}};
    const Points spokes{{0, -20}, {0, 20}, {300, -20}, {300, 20}};
    RadialParams p = plainParams(a, b, spokes, nullptr, nullptr, nullptr);
    p.compensation = -5;
    p.exitX = 300;
    const Result r = generate(p);
    ASSERT_TRUE(r.made);
    EXPECT_NEAR(halfWidth(r.points), 25, 0.05);
}

// Every allocation of a generation may fail: the generation then gives null (and no underlay) or a
// result, and leaves nothing allocated (the leak checker of the sanitizer build watches the rest).
TEST(RadialGenerate, AllocationFailuresLeaveNothing)
{
    TurnColumn turn;
    const Points line{{0, 0}, {150, 0}, {250, 100}};
    for (int entry = 0; entry < 2; ++entry) {
        int failures = 0;
        for (int n = 1; n < 5000; ++n) {
            random15Seed(12);
            allocFailAfter(n);
            Result r;
            if (entry == 0) {
                RadialParams p = plainParams(turn.a, turn.b, turn.spokes, nullptr, nullptr, nullptr);
                p.exitX = 200;
                p.exitY = 180;
                p.underlayMode = 8;
                p.useSpacingTable = 1;
                p.spanMode = 4;
                r = generate(p);
            } else {
                RadialLineParams p = plainLineParams(line, 0, 30, nullptr, nullptr, nullptr);
                p.underlayMode = 9;
                p.useSpacingTable = 1;
                p.splitStitches = 1;
                r = generate(p);
            }
            const bool hit = allocFailed() != 0;
            allocFailAfter(0);
            if (!hit) {
                EXPECT_TRUE(r.made) << entry;
                break;
            }
            ++failures;
        }
        EXPECT_GT(failures, 50) << entry;
    }
}

} // namespace
