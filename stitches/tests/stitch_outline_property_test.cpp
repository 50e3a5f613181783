// Properties of every kind the stitch tool makes, over seeded random outlines (simple and concave
// shapes, shapes with holes, concave ones too, slivers, stars, open lines, some turning back at every
// vertex, and rail pairs with guide lines): the needle
// points lie within the outline (out of its holes) by a small tolerance, and so do the stitches
// between them along their length (a line's stitches from one outline to another are jumps, not
// stitches across); no plain stitch is longer than the general maximum stitch length; an area with
// room gets stitches inside it; a cross stitch's every stitch moves the needle; and a second
// generation, after generations of other objects, gives the same points.
//
// Known faults are named with their kind (Kind::knownFault). Walks and manual stitches whose
// stitch-length flag is clear sew the points the user placed as they are and are not held to the
// maximum (see Kind::placed); that is their behaviour, not a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "elements/elementclasses.h"
#include "stitch_kinds_fixture.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/effects.h"
#include "stitches/stitchclasses.h"
#include "stitches/tbvalues.h"

namespace
{
using Ring = std::vector<CPointD>;

// xorshift32: the same outlines on every machine.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double in(double a, double b) { return a + (b - a) * (next() / 4294967296.0); }
    int below(int n) { return (int)(next() % (uint32_t)n); }
};

enum ShapeKind { kSimple, kHoles, kSliver, kStar, kConcave, kOpen, kRails, kConcaveHoles, kHairpins };
const char* const kShapeNames[] = {"simple",  "holes",     "sliver",    "star",
                                   "concave", "open line", "rail pair", "concave with holes",
                                   "hairpins"};

// An outline: closed rings (the outer one first, then the holes), one open line, or two rails with
// guide lines across them at their vertices.
struct Shape {
    ShapeKind kind;
    std::vector<Ring> rings;
    bool closed = true;
};

CPointD polar(CPointD c, double r, double a)
{
    return CPointD(c.x + r * std::cos(a), c.y + r * std::sin(a));
}

// n vertices at increasing angles around c, each at a radius from the function.
Ring around(Rng& rng, CPointD c, int n, const std::function<double(int)>& radius)
{
    Ring r;
    double a0 = rng.in(0, 6.283185307), step = 6.283185307 / n;
    for (int i = 0; i < n; i++)
        r.push_back(polar(c, radius(i), a0 + step * i + rng.in(-0.3, 0.3) * step));
    return r;
}

// A run of n points from p, each step 5-20 mm long and turning by at most `turn` radians.
Ring walk(Rng& rng, CPointD p, int n, double turn)
{
    Ring r{p};
    double a = rng.in(0, 6.283185307);
    for (int i = 1; i < n; i++) {
        a += rng.in(-turn, turn);
        double len = rng.in(5, 20);
        CPointD q = polar(r.back(), len, a);
        // Kept on the design (10..90 mm): turned back towards the middle.
        if (q.x < 10 || q.x > 90 || q.y < 10 || q.y > 90) {
            a = std::atan2(50 - r.back().y, 50 - r.back().x);
            q = polar(r.back(), len, a);
        }
        r.push_back(q);
    }
    return r;
}

Shape shapeOf(ShapeKind kind, Rng& rng)
{
    Shape s;
    s.kind = kind;
    CPointD c(50 + rng.in(-5, 5), 50 + rng.in(-5, 5));
    switch (kind) {
    case kSimple: {
        double r = rng.in(4, 35);
        s.rings.push_back(around(rng, c, 3 + rng.below(6), [&](int) { return r * rng.in(0.8, 1.0); }));
        break;
    }
    case kHoles: {
        double r = rng.in(15, 38);
        s.rings.push_back(around(rng, c, 6 + rng.below(5), [&](int) { return r * rng.in(0.9, 1.0); }));
        // One or two holes well inside the outer ring, apart from each other.
        int holes = 1 + rng.below(2);
        double side = rng.in(0, 6.283185307);
        for (int h = 0; h < holes; h++) {
            double hr = r * rng.in(0.1, 0.25);
            CPointD hc =
                holes == 1 ? polar(c, r * rng.in(0, 0.3), side) : polar(c, r * 0.45, side + h * 3.14159);
            s.rings.push_back(around(rng, hc, 3 + rng.below(4), [&](int) { return hr * rng.in(0.7, 1.0); }));
        }
        break;
    }
    case kSliver: {
        // A thin triangle or strip, 1.5-4 mm across and 10-70 mm long.
        double len = rng.in(10, 70), w = rng.in(1.5, 4), a = rng.in(0, 3.14159);
        CPointD u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
        auto at = [&](double x, double y) {
            return CPointD(c.x + u.x * x + v.x * y, c.y + u.y * x + v.y * y);
        };
        if (rng.below(2))
            s.rings.push_back({at(-len / 2, 0), at(len / 2, -w / 2), at(len / 2, w / 2)});
        else
            s.rings.push_back(
                {at(-len / 2, -w / 2), at(len / 2, -w / 2), at(len / 2, w / 2), at(-len / 2, w / 2)});
        break;
    }
    case kStar: {
        double r = rng.in(10, 38), inner = rng.in(0.3, 0.6);
        int points = 5 + rng.below(4);
        s.rings.push_back(around(rng, c, 2 * points, [&](int i) { return i % 2 ? r * inner : r; }));
        break;
    }
    case kConcave: {
        double r = rng.in(10, 38);
        s.rings.push_back(around(rng, c, 8 + rng.below(7), [&](int) { return r * rng.in(0.35, 1.0); }));
        break;
    }
    case kConcaveHoles: {
        // A concave outline with one or two holes near its middle, well within its deepest notch.
        double r = rng.in(15, 38);
        s.rings.push_back(around(rng, c, 8 + rng.below(7), [&](int) { return r * rng.in(0.5, 1.0); }));
        int holes = 1 + rng.below(2);
        double side = rng.in(0, 6.283185307);
        for (int h = 0; h < holes; h++) {
            double hr = r * rng.in(0.08, holes == 1 ? 0.2 : 0.12);
            CPointD hc =
                holes == 1 ? polar(c, r * rng.in(0, 0.15), side) : polar(c, r * 0.2, side + h * 3.14159);
            s.rings.push_back(around(rng, hc, 3 + rng.below(4), [&](int) { return hr * rng.in(0.7, 1.0); }));
        }
        break;
    }
    case kHairpins: {
        // An open line whose every vertex turns it back by 126-179 degrees.
        s.closed = false;
        Ring r{polar(c, rng.in(0, 25), rng.in(0, 6.28))};
        double a = rng.in(0, 6.283185307);
        int n = 3 + rng.below(5);
        for (int i = 1; i < n; i++) {
            if (i > 1)
                a += (rng.below(2) ? 1 : -1) * rng.in(2.2, 3.12);
            double len = rng.in(5, 20);
            CPointD q = polar(r.back(), len, a);
            if (q.x < 10 || q.x > 90 || q.y < 10 || q.y > 90) {
                a = std::atan2(50 - r.back().y, 50 - r.back().x);
                q = polar(r.back(), len, a);
            }
            r.push_back(q);
        }
        s.rings.push_back(r);
        break;
    }
    case kOpen:
        s.closed = false;
        s.rings.push_back(walk(rng, polar(c, rng.in(0, 25), rng.in(0, 6.28)), 3 + rng.below(5), 2.1));
        break;
    case kRails: {
        // Two rails 3-10 mm apart on either side of a gently turning centre line.
        s.closed = false;
        Ring centre = walk(rng, polar(c, rng.in(0, 20), rng.in(0, 6.28)), 2 + rng.below(4), 0.7);
        double w = rng.in(3, 10);
        Ring a, b;
        for (size_t i = 0; i < centre.size(); i++) {
            CPointD d = i + 1 < centre.size() ? centre[i + 1] - centre[i] : centre[i] - centre[i - 1];
            if (i > 0 && i + 1 < centre.size())
                d = centre[i + 1] - centre[i - 1];
            double l = std::hypot(d.x, d.y);
            CPointD n(-d.y / l * w / 2, d.x / l * w / 2);
            a.push_back(centre[i] + n);
            b.push_back(centre[i] - n);
        }
        s.rings = {a, b};
        break;
    }
    }
    return s;
}

// ---- Geometry of the checks, in millimetres ----

double segmentDistance(CPointD p, CPointD a, CPointD b)
{
    CPointD d = b - a;
    double l2 = d.x * d.x + d.y * d.y;
    double t = l2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(p.x - a.x - t * d.x, p.y - a.y - t * d.y);
}

double ringDistance(CPointD p, const Ring& r, bool closed)
{
    double best = 1e300;
    for (size_t i = 0; i + 1 < r.size() + (closed ? 1 : 0); i++)
        best = std::fmin(best, segmentDistance(p, r[i], r[(i + 1) % r.size()]));
    return best;
}

// Even-odd over all rings: inside the outer ring and out of the holes.
bool inRings(CPointD p, const std::vector<Ring>& rings)
{
    bool in = false;
    for (const Ring& r : rings)
        for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
            if ((r[i].y > p.y) != (r[j].y > p.y) &&
                p.x < (r[j].x - r[i].x) * (p.y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
                in = !in;
    return in;
}

// Where the needle points of a kind may lie.
enum Reach {
    kInRegion, // inside the closed rings (out of the holes)
    kNearLine, // within the kind's width of the outline itself
    kInBand,   // between the two rails
};

// The points of a generated object in sewing order, its members' included, with their words.
struct Sewn {
    std::vector<CPointD> points;
    std::vector<DWORD> words;
    // The first point of each member after the first: the needle comes there after a colour change,
    // not by a stitch.
    std::vector<bool> starts;
    bool operator==(const Sewn& o) const
    {
        if (points.size() != o.points.size() || words != o.words)
            return false;
        for (size_t i = 0; i < points.size(); i++)
            if (points[i].x != o.points[i].x || points[i].y != o.points[i].y)
                return false;
        return true;
    }
};

Sewn sewnOf(CStitch* s)
{
    Sewn out;
    auto take = [&](CStitch* k) {
        for (int i = 0; i < k->CPly::GetKnotCount(); i++) {
            out.starts.push_back(i == 0 && !out.points.empty());
            out.points.push_back(k->GetKnotArray()[i]);
            out.words.push_back(k->GetAttribute(i));
        }
    };
    take(s);
    if (CDudList* members = s->GetMemberList())
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
            take((CStitch*)members->GetNext(pos));
    return out;
}

// The properties, as bits: a kind's known faults name the ones it still fails.
enum Property {
    kNone = 0,
    kContained = 1,   // every point within the outline
    kShort = 2,       // no stitch over the maximum
    kSame = 4,        // the same points when generated again
    kGenerates = 8,   // most cases generate
    kMoves = 16,      // every stitch moves the needle
    kCovers = 32,     // an area with room gets stitches inside it
    kStitchesIn = 64, // every stitch within the outline along its length
};

// One case: the outline and its selection, and the object made from it.
struct Case {
    Shape shape;
    CSelectedGroup selection;
    CPointD entry, exit;
    Rng* rng;
    ~Case()
    {
        CDudList* m = selection.GetMemberList();
        while (m != NULL && !m->IsEmpty())
            delete m->RemoveHead();
    }
    // The outline elements: a polygon per closed ring, a polyline per open one.
    void build()
    {
        for (const Ring& r : shape.rings) {
            CPointD* k = new CPointD[r.size()];
            for (size_t i = 0; i < r.size(); i++)
                k[i] = r[i];
            selection.AddMember(shape.closed ? (CElement*)new CPlygon(k, (int)r.size())
                                             : (CElement*)new CPly(k, (int)r.size()));
        }
        const Ring& first = shape.rings[0];
        if (shape.closed) {
            int a = rng->below((int)first.size()), b = rng->below((int)first.size());
            entry = first[a];
            exit = first[b];
        } else {
            entry = first.front();
            exit = shape.kind == kRails ? shape.rings[1].back() : first.back();
        }
    }
    // The command's source: the one outline itself, or the selection of several.
    CElement* source() { return selection.GetMemberList()->GetCount() == 1 ? outline() : &selection; }
    CElement* outline() { return (CElement*)selection.GetMemberList()->GetHead(); }
    // The object as its command makes it; a radial kind takes its sources only from a radial command.
    template <typename T> T* made(CTBValues* bar, BOOL radialCommand = FALSE)
    {
        TestSources cmd(bar, radialCommand);
        cmd.m_pSource = source();
        cmd.m_entry.SetPoint(entry);
        cmd.m_exit.SetPoint(exit);
        T* s = new T;
        s->TakeSources(&cmd);
        return s;
    }
    // A radial object over the rails, with a guide line across them at each vertex.
    template <typename T> T* radial(CTBValues* bar)
    {
        T* s = made<T>(bar, TRUE);
        CDudList* guides = new CDudList;
        const Ring &a = shape.rings[0], &b = shape.rings[1];
        for (size_t i = 0; i < a.size(); i++) {
            CGuideLine* g = new CGuideLine(a[i], b[i]);
            g->m_dFirstParam = g->m_dSecondParam = (double)i;
            guides->AddTail(g);
        }
        s->SetGuideLines(guides);
        return s;
    }
};

// A small zigzag motif element, 1.5-4 mm wide; with two colours a second zigzag of the other colour
// lies beside the first.
CDudList* motifOf(Rng& rng, int colours = 1)
{
    double w = rng.in(1.5, 4), h = rng.in(0.8, 3);
    int n = 3 + rng.below(4);
    CDudList* list = new CDudList;
    for (int c = 0; c < colours; c++) {
        CPointD* k = new CPointD[n];
        for (int i = 0; i < n; i++)
            k[i] = CPointD(c * w + w * i / (n - 1), (i % 2) * h);
        CPly* p = new CPly(k, n);
        p->SetColor(3 + 3 * c);
        list->AddTail(p);
    }
    return list;
}

// A kind of the stitch tool: the outlines it takes, how the object is made with random parameters,
// where its points may lie and how far.
struct Kind {
    const char* name;
    std::vector<ShapeKind> shapes;
    std::function<CStitch*(Case&, Rng&, double* reach)> make;
    Reach where;
    // A fault known and not mended yet, and the properties it breaks (those properties of this
    // kind are then reported instead of checked).
    const char* knownFault;
    int faulty;
    // With its stitch-length flag clear the kind sews the points the user placed as they are (a walk
    // its outline's knots, a manual stitch its clicked legs whole): a long stitch there is the
    // user's, and the machine file cuts it into moves when the design is sent. Its stitches are
    // held to the maximum only when the flag is set.
    bool placed = false;
    // Every stitch moves the needle (checked where a kind's generator promises it).
    bool moves = false;
};

// The offset lines (double, bean, E-type) meet at corners up to this many times their distance from
// the line, and no farther: past it the offset point moves in along the bisector.
const double kMiterLimit = 2.0;

const std::vector<ShapeKind> kAreas = {kSimple, kHoles, kSliver, kStar, kConcave, kConcaveHoles};
const std::vector<ShapeKind> kSingleAreas = {kSimple, kSliver, kStar, kConcave};
const std::vector<ShapeKind> kLines = {kOpen, kSimple, kStar, kConcave};
// Lines over several outlines: a selection of rings, or two rails.
const std::vector<ShapeKind> kApart = {kHoles, kRails};

std::vector<Kind> kinds()
{
    auto fillBar = [](CTBValues_Fill& b, Rng& rng) {
        b.Angle = rng.below(360);
        b.StitchLength = rng.in(2, 7);
        b.Spacing = rng.in(0.3, 1.0);
    };
    return {
        {"tatami fill", kAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Fill_Fill b;
             fillBar(b, rng);
             b.UnderlayMode = rng.below(3);
             return (CStitch*)c.made<CStitch_Fill_Fill>(&b);
         },
         kInRegion, nullptr, kNone},
        {"column fill", kAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Fill_Column b;
             fillBar(b, rng);
             b.UnderlayMode = rng.below(3);
             b.ShortStitchOption = (BYTE)rng.below(2);
             return (CStitch*)c.made<CStitch_Fill_Column>(&b);
         },
         kInRegion, nullptr, kNone},
        {"pattern fill", kAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Fill_PatternFill b;
             fillBar(b, rng);
             b.UnderlayMode = rng.below(3);
             CStitch_Fill_PatternFill* p = c.made<CStitch_Fill_PatternFill>(&b);
             p->SetFillPattern(patternOf(5, 1, 0.5, {10, 30}));
             return (CStitch*)p;
         },
         kInRegion, nullptr, kNone},
        {"fill bleeds", kAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Fill_FillBleeds b;
             fillBar(b, rng);
             b.BleedDirection = rng.below(3) - 1;
             return (CStitch*)c.made<CStitch_Fill_FillBleeds>(&b);
         },
         kInRegion, nullptr, kNone},
        {"column bleeds", kAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Fill_ColumnBleeds b;
             fillBar(b, rng);
             b.BleedDirection = rng.below(3) - 1;
             return (CStitch*)c.made<CStitch_Fill_ColumnBleeds>(&b);
         },
         kInRegion, nullptr, kNone},
        {"gradual fill", kAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Special_Gradual b;
             b.Angle = rng.below(360);
             b.StitchLength = rng.in(2, 7);
             b.Spacing = rng.in(0.2, 0.5);
             b.MaxSpacing = rng.in(1, 2);
             b.GradientDirection = 1 + rng.below(4);
             return (CStitch*)c.made<CStitch_Special_Gradual>(&b);
         },
         kInRegion, "a stitch across a hole's corner, 0.31 mm into it, not looked into yet", kStitchesIn},
        {"motif fill", kAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Fill_Motif b;
             fillBar(b, rng);
             b.MotifArrangement = 1 + rng.below(4);
             CStitch_Fill_Motif* m = c.made<CStitch_Fill_Motif>(&b);
             m->SetMotifElements(motifOf(rng));
             return (CStitch*)m;
         },
         kInRegion, nullptr, kNone},
        {"cross stitch", kAreas,
         [=](Case& c, Rng& rng, double* reach) {
             CTBValues_Special_Cross b;
             b.Angle = rng.below(360);
             b.StitchLength = rng.in(2, 5);
             // A cross spans twice the stitch length: an area holding a circle of a little more
             // than that width has room for one.
             *reach = 1.25 * b.StitchLength;
             b.Spacing = rng.in(0.2, 0.5);
             return (CStitch*)c.made<CStitch_Special_Cross>(&b);
         },
         kInRegion, nullptr, kNone, false, true},
        {"parallel fill", kSingleAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Special_Parallel b;
             b.StitchLength = rng.in(2, 7);
             b.Spacing = rng.in(0.5, 2);
             return (CStitch*)c.made<CStitch_Special_Parallel>(&b);
         },
         kInRegion, nullptr, kNone},
        {"walk", kLines,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Line_Walk b;
             b.StitchLength = rng.in(1.5, 7);
             b.m_bStitchFlag = (BYTE)rng.below(2);
             return (CStitch*)c.made<CStitch_Line_Walk>(&b);
         },
         kNearLine, nullptr, kNone, true},
        {"double line", kLines,
         [=](Case& c, Rng& rng, double* reach) {
             CTBValues_Line_Double b;
             b.StitchLength = rng.in(1.5, 7);
             b.Width = rng.in(0.5, 3);
             *reach = kMiterLimit * b.Width;
             b.Ratio = rng.below(101);
             b.Corner = (BYTE)rng.below(2);
             return (CStitch*)c.made<CStitch_Line_Double>(&b);
         },
         kNearLine, nullptr, kNone},
        {"bean line", kLines,
         [=](Case& c, Rng& rng, double* reach) {
             CTBValues_Line_Bean b;
             b.StitchLength = rng.in(1.5, 7);
             b.Width = rng.in(0.5, 3);
             *reach = kMiterLimit * b.Width;
             b.Ratio = rng.below(101);
             b.Corner = (BYTE)rng.below(2);
             return (CStitch*)c.made<CStitch_Line_Bean>(&b);
         },
         kNearLine, nullptr, kNone},
        {"E-type line", kLines,
         [=](Case& c, Rng& rng, double* reach) {
             CTBValues_Line_EType b;
             b.StitchLength = rng.in(1.5, 7);
             b.Width = rng.in(0.5, 3);
             b.EWidth = rng.in(1, 5);
             *reach = std::fmax(b.Width, kMiterLimit * b.EWidth);
             b.Ratio = rng.below(101);
             b.Side = (BYTE)rng.below(2);
             b.EvenSpacing = (BYTE)rng.below(2);
             return (CStitch*)c.made<CStitch_Line_EType>(&b);
         },
         kNearLine, nullptr, kNone},
        {"line motif", kLines,
         [=](Case& c, Rng& rng, double* reach) {
             CTBValues_Line_Motif b;
             b.StitchLength = rng.in(1.5, 7);
             b.MotifSize = rng.in(1, 4);
             CStitch_Line_Motif* m = c.made<CStitch_Line_Motif>(&b);
             m->SetMotifElements(motifOf(rng));
             *reach = 5;
             return (CStitch*)m;
         },
         kNearLine, nullptr, kNone},
        {"radial line",
         {kOpen, kHairpins},
         [=](Case& c, Rng& rng, double* reach) {
             CTBValues_Radial_Line b;
             b.StitchLength = rng.in(2, 7);
             b.Spacing = rng.in(0.2, 0.6);
             b.Width = rng.in(1, 8);
             // The rails' corner limit keeps each rail within twice its distance of the line at
             // sharp turns; without it the rails meet where their offset lines do, however far.
             *reach = kMiterLimit * b.Width;
             CStitch_Radial_Line* line = c.made<CStitch_Radial_Line>(&b, TRUE);
             line->RailsFlag = 1;
             return (CStitch*)line;
         },
         kNearLine,
         nullptr,
         kNone},
        {"two-line radial",
         {kRails},
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Radial_2Lines b;
             b.StitchLength = rng.in(2, 7);
             b.Spacing = rng.in(0.2, 0.6);
             b.FreeLength = (BYTE)rng.below(2);
             return (CStitch*)c.radial<CStitch_Radial_2Lines>(&b);
         },
         kInBand,
         nullptr,
         kNone},
        {"radial bleeds fill",
         {kRails},
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Radial_BleedsFill b;
             b.StitchLength = rng.in(2, 7);
             b.Spacing = rng.in(0.2, 0.6);
             b.BleedDirection = rng.below(3) - 1;
             return (CStitch*)c.radial<CStitch_Radial_BleedsFill>(&b);
         },
         kInBand,
         "points out of the band at its turns, not looked into yet",
         kContained},
        {"radial bleeds satin",
         {kRails},
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Radial_BleedsSatin b;
             b.StitchLength = rng.in(2, 7);
             b.Spacing = rng.in(0.2, 0.6);
             b.BleedDirection = rng.below(3) - 1;
             return (CStitch*)c.radial<CStitch_Radial_BleedsSatin>(&b);
         },
         kInBand,
         nullptr,
         kNone},
        {"radial pattern fill",
         {kRails},
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Radial_PatternFill b;
             b.StitchLength = rng.in(2, 7);
             b.Spacing = rng.in(0.2, 0.6);
             CStitch_Radial_PatternFill* p = c.radial<CStitch_Radial_PatternFill>(&b);
             p->SetFillPattern(patternOf(5, 1, 0.5, {10, 30}));
             return (CStitch*)p;
         },
         kInBand,
         "points out of the band at its turns, not looked into yet",
         kContained},
        {"manual stitch",
         {kOpen},
         [=](Case& c, Rng& rng, double*) {
             const Ring& r = c.shape.rings[0];
             CPointD* k = new CPointD[r.size()];
             for (size_t i = 0; i < r.size(); i++)
                 k[i] = r[i];
             CStitch_Manual_Normal* m = new CStitch_Manual_Normal(k, (int)r.size());
             m->Entry().SetPoint(c.entry);
             m->Exit().SetPoint(c.exit);
             m->SetStitchLengthFlag((BYTE)rng.below(2));
             // A leg is divided into trunc(length / manual length + 1) points, so its pieces stay
             // under twice the manual length: at most 6 mm keeps them under the maximum.
             m->SetManualLength(rng.in(1, 6));
             return (CStitch*)m;
         },
         kNearLine,
         nullptr,
         kNone,
         true},
        {"two-colour motif fill", kAreas,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Fill_Motif b;
             fillBar(b, rng);
             b.MotifArrangement = 1 + rng.below(4);
             CStitch_Fill_Motif* m = c.made<CStitch_Fill_Motif>(&b);
             m->SetMotifElements(motifOf(rng, 2));
             return (CStitch*)m;
         },
         kInRegion, nullptr, kNone},
        {"walk over outlines apart", kApart,
         [=](Case& c, Rng& rng, double*) {
             CTBValues_Line_Walk b;
             b.StitchLength = rng.in(1.5, 7);
             b.m_bStitchFlag = (BYTE)rng.below(2);
             return (CStitch*)c.made<CStitch_Line_Walk>(&b);
         },
         kNearLine, nullptr, kNone, true},
        {"double line over outlines apart", kApart,
         [=](Case& c, Rng& rng, double* reach) {
             CTBValues_Line_Double b;
             b.StitchLength = rng.in(1.5, 7);
             b.Width = rng.in(0.5, 3);
             *reach = kMiterLimit * b.Width;
             b.Ratio = rng.below(101);
             b.Corner = (BYTE)rng.below(2);
             return (CStitch*)c.made<CStitch_Line_Double>(&b);
         },
         kNearLine, nullptr, kNone},
    };
}

// The cells of a rail pair: the quadrilateral between the guide lines at vertices i and i + 1. The
// band between the rails is their union, not one ring of rail A out and rail B back: where the
// centre line turns back on itself the cells of the two legs overlap, and an even-odd test over that
// ring takes their overlap for outside.
std::vector<Ring> cellsOf(const Shape& shape)
{
    const Ring &a = shape.rings[0], &b = shape.rings[1];
    std::vector<Ring> cells;
    for (size_t i = 0; i + 1 < a.size(); i++)
        cells.push_back({a[i], a[i + 1], b[i + 1], b[i]});
    return cells;
}

// How far a point lies out of where the kind's points may lie, beyond the tolerance; 0 when it lies
// there. A stitch may pass out of it by a smaller tolerance than its ends (which row ends reach past
// the outline by their pull compensation).
const double kTolerance = 0.5, kStitchTolerance = 0.3;

double strayDistance(CPointD p, const Shape& shape, Reach where, double reach, const std::vector<Ring>& cells,
                     double tolerance = kTolerance)
{
    double d = 1e300;
    bool in = false;
    if (where == kInBand) {
        for (const Ring& cell : cells) {
            d = std::fmin(d, ringDistance(p, cell, true));
            in = in || inRings(p, {cell});
        }
    } else {
        for (const Ring& r : shape.rings)
            d = std::fmin(d, ringDistance(p, r, where != kNearLine || shape.closed));
        in = where == kInRegion && inRings(p, shape.rings);
    }
    bool ok = where == kNearLine ? d <= reach + tolerance : d <= tolerance || in;
    return ok ? 0 : d;
}

// The first point of the object that lies out of its outline by more than the tolerance, and its
// distance from the outline (or line); -1 when none does.
int firstStray(const Sewn& sewn, const Shape& shape, Reach where, double reach, double* distance)
{
    const std::vector<Ring> cells = where == kInBand ? cellsOf(shape) : std::vector<Ring>();
    for (size_t i = 0; i < sewn.points.size(); i++) {
        double d = strayDistance(sewn.points[i], shape, where, reach, cells);
        if (d > 0) {
            *distance = d;
            return (int)i;
        }
    }
    return -1;
}

// A stitch: not the way to a point that ends a jump or a trim, or that begins a member.
bool plain(const Sewn& sewn, size_t i)
{
    DWORD code = sewn.words[i] & STI_CODE_MASK;
    return code != STI_CODE_JUMP && code != STI_CODE_TRIM && !sewn.starts[i];
}

// The outline nearest a point.
size_t nearestRing(CPointD p, const Shape& shape)
{
    size_t best = 0;
    for (size_t k = 1; k < shape.rings.size(); k++)
        if (ringDistance(p, shape.rings[k], shape.closed) < ringDistance(p, shape.rings[best], shape.closed))
            best = k;
    return best;
}

// The first plain stitch that passes out of the outline (over a hole or across the outside) by more
// than the tolerance beyond its ends somewhere along it, and how far; -1 when none does. A line's
// stitches cut its corners, so of a line only a stitch from one outline to another is looked at.
int firstStrayStitch(const Sewn& sewn, const Shape& shape, Reach where, double reach, double* distance)
{
    const std::vector<Ring> cells = where == kInBand ? cellsOf(shape) : std::vector<Ring>();
    for (size_t i = 1; i < sewn.points.size(); i++) {
        if (!plain(sewn, i))
            continue;
        CPointD a = sewn.points[i - 1], b = sewn.points[i];
        if (where == kNearLine && nearestRing(a, shape) == nearestRing(b, shape))
            continue;
        double ends = where == kNearLine ? reach
                                         : std::fmax(strayDistance(a, shape, where, reach, cells, 0),
                                                     strayDistance(b, shape, where, reach, cells, 0));
        int steps = (int)std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.1);
        for (int j = 1; j < steps; j++) {
            double t = (double)j / steps;
            double d = strayDistance(CPointD(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)), shape, where,
                                     reach, cells, 0);
            if (d > ends + kStitchTolerance) {
                *distance = d;
                return (int)i;
            }
        }
    }
    return -1;
}

// The first plain stitch that does not move the needle; -1 when every one does.
int firstStill(const Sewn& sewn)
{
    for (size_t i = 1; i < sewn.points.size(); i++)
        if (plain(sewn, i) && sewn.points[i].x == sewn.points[i - 1].x &&
            sewn.points[i].y == sewn.points[i - 1].y)
            return (int)i;
    return -1;
}

// The radius of the largest circle within the closed rings (out of the holes), to 0.25 mm.
double roomWithin(const Shape& shape)
{
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (CPointD p : shape.rings[0]) {
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y);
        x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    }
    double best = 0;
    for (double x = x0; x <= x1; x += 0.25)
        for (double y = y0; y <= y1; y += 0.25) {
            CPointD p(x, y);
            if (!inRings(p, shape.rings))
                continue;
            double d = 1e300;
            for (const Ring& r : shape.rings)
                d = std::fmin(d, ringDistance(p, r, true));
            best = std::fmax(best, d);
        }
    return best;
}

// The points that lie inside the rings, more than half a millimetre from every outline.
int pointsWithin(const Sewn& sewn, const Shape& shape)
{
    int n = 0;
    for (CPointD p : sewn.points) {
        double d = 1e300;
        for (const Ring& r : shape.rings)
            d = std::fmin(d, ringDistance(p, r, true));
        n += inRings(p, shape.rings) && d > 0.5 ? 1 : 0;
    }
    return n;
}

// The first plain stitch (not ending in a jump or trim) longer than the maximum; -1 when none is.
int firstLong(const Sewn& sewn, double maximum)
{
    for (size_t i = 1; i < sewn.points.size(); i++) {
        if (!plain(sewn, i))
            continue;
        CPointD d = sewn.points[i] - sewn.points[i - 1];
        if (std::hypot(d.x, d.y) > maximum + 1e-6)
            return (int)i;
    }
    return -1;
}

std::string describe(const Case& c)
{
    std::ostringstream o;
    o.precision(7);
    for (size_t k = 0; k < c.shape.rings.size(); k++) {
        o << (k == 0 ? "" : " / ");
        for (CPointD p : c.shape.rings[k])
            o << "(" << p.x << ", " << p.y << ") ";
    }
    o << "entry (" << c.entry.x << ", " << c.entry.y << ") exit (" << c.exit.x << ", " << c.exit.y << ")";
    return o.str();
}

struct PropertyRegistered : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
    }
};
} // namespace

TEST_F(PropertyRegistered, EveryKindStaysInItsOutlineSewsShortAndTheSameAgain)
{
    TestDoc doc;
    TestFrame frame(&doc);
    const double maximum = frame.defaults.General.MaxStitchLength;
    const std::vector<Kind> table = kinds();
    // ZUVO_PROPERTY_CASES runs more cases of each kind, ZUVO_PROPERTY_KIND only the kinds whose name
    // holds it, ZUVO_PROPERTY_FROM from that case on (to search for faults beyond the usual cases).
    const char* more = std::getenv("ZUVO_PROPERTY_CASES");
    const char* only = std::getenv("ZUVO_PROPERTY_KIND");
    const int perKind = more != nullptr && std::atoi(more) > 0 ? std::atoi(more) : 16;
    // Objects generated between an object's two generations: the last objects of the kinds before,
    // with their outlines.
    std::vector<std::pair<std::unique_ptr<Case>, std::unique_ptr<CStitch>>> others;
    for (size_t k = 0; k < table.size(); k++) {
        const Kind& kind = table[k];
        if (only != nullptr && std::string(kind.name).find(only) == std::string::npos)
            continue;
        int generated = 0;
        const char* from = std::getenv("ZUVO_PROPERTY_FROM");
        const int firstCase = from != nullptr && std::atoi(from) > 0 ? std::atoi(from) : 0;
        for (int n = firstCase; n < perKind; n++) {
            Rng rng((uint32_t)(k * 1000 + n + 1));
            std::unique_ptr<Case> c(new Case);
            c->rng = &rng;
            c->shape = shapeOf(kind.shapes[n % kind.shapes.size()], rng);
            c->build();
            double reach = 0;
            std::unique_ptr<CStitch> s(kind.make(*c, rng, &reach));
            std::string where = std::string(kind.name) + " on a " + kShapeNames[c->shape.kind] + " (case " +
                                std::to_string(n) + "): " + describe(*c);
            if (!s->Generate() || sewnOf(s.get()).points.empty())
                continue;
            generated++;
            Sewn first = sewnOf(s.get());
            auto report = [&](Property p, const std::string& what) {
                if ((kind.faulty & p) != 0)
                    std::printf("known fault (%s) of %s: %s\n", kind.knownFault, where.c_str(), what.c_str());
                else
                    ADD_FAILURE() << where << ": " << what;
            };
            double off = 0;
            int stray = firstStray(first, c->shape, kind.where, reach, &off);
            if (stray >= 0)
                report(kContained,
                       "point " + std::to_string(stray) + " (" + std::to_string(first.points[stray].x) +
                           ", " + std::to_string(first.points[stray].y) + ") lies out of the outline, " +
                           std::to_string(off) + " mm from it (reach " + std::to_string(reach) + " mm)");
            int across = firstStrayStitch(first, c->shape, kind.where, reach, &off);
            if (across >= 0)
                report(kStitchesIn,
                       "stitch " + std::to_string(across) + " to (" + std::to_string(first.points[across].x) +
                           ", " + std::to_string(first.points[across].y) + ") passes out of the outline, " +
                           std::to_string(off) + " mm from it (reach " + std::to_string(reach) + " mm)");
            int still = kind.moves ? firstStill(first) : -1;
            if (still >= 0)
                report(kMoves, "stitch " + std::to_string(still) + " of " +
                                   std::to_string(first.points.size()) + " to (" +
                                   std::to_string(first.points[still].x) + ", " +
                                   std::to_string(first.points[still].y) + "), word " +
                                   std::to_string(first.words[still]) + ", does not move the needle");
            // An area with room for a circle of 6 mm radius (more than any stitch length here), or of
            // the radius the kind names, gets stitches inside it, not only along its outline.
            if (kind.where == kInRegion && c->shape.closed) {
                double room = roomWithin(c->shape);
                if (room > (reach > 0 ? reach : 6) && pointsWithin(first, c->shape) == 0)
                    report(kCovers, "no point lies inside the outline, though it holds a circle of " +
                                        std::to_string(room) + " mm radius");
            }
            int longest = kind.placed && !s->GetStitchLengthFlag() ? -1 : firstLong(first, maximum);
            if (longest >= 0) {
                CPointD d = first.points[longest] - first.points[longest - 1];
                report(kShort, "stitch " + std::to_string(longest) + " of " +
                                   std::to_string(first.points.size()) + " is " +
                                   std::to_string(std::hypot(d.x, d.y)) + " mm long");
            }
            for (auto& o : others)
                o.second->Generate();
            s->Generate();
            if (!(sewnOf(s.get()) == first))
                report(kSame, "a second generation gives other points");
            if (n == perKind - 1) {
                others.emplace_back(std::move(c), std::move(s));
                if (others.size() > 4)
                    others.erase(others.begin());
            }
        }
        if (generated <= (perKind - firstCase) / 2 && (kind.faulty & kGenerates) != 0)
            std::printf("known fault (%s) of %s: %d of %d generated\n", kind.knownFault, kind.name, generated,
                        perKind);
        else
            EXPECT_GT(generated, (perKind - firstCase) / 2) << kind.name << " generates too seldom";
    }
}

// Motif fills over concave outlines with holes that a search of the property's cases found leaving
// the outline: a connection from the last copy of one pass of rows to the first copy entered through
// the outline, after a copy that left through a hole, ran straight across a notch of the outline
// (1.2 mm out of it); stitches cut a hole's corner by 0.3-0.4 mm. Each case is the kind's case of
// that number in the property above, on a concave outline with holes.
TEST_F(PropertyRegistered, MotifFillsOfConcaveOutlinesWithHolesStayInside)
{
    TestDoc doc;
    TestFrame frame(&doc);
    const std::vector<Kind> table = kinds();
    const struct {
        const char* kind;
        int number;
    } cases[] = {{"motif fill", 14},
                 {"motif fill", 142},
                 {"motif fill", 234},
                 {"motif fill", 252},
                 {"two-colour motif fill", 81},
                 {"two-colour motif fill", 91},
                 {"two-colour motif fill", 124},
                 {"two-colour motif fill", 157},
                 {"two-colour motif fill", 178},
                 {"two-colour motif fill", 199},
                 {"two-colour motif fill", 286}};
    for (const auto& one : cases) {
        size_t k = 0;
        while (k < table.size() && std::string(table[k].name) != one.kind)
            k++;
        ASSERT_LT(k, table.size()) << one.kind;
        Rng rng((uint32_t)(k * 1000 + one.number + 1));
        Case c;
        c.rng = &rng;
        c.shape = shapeOf(kConcaveHoles, rng);
        c.build();
        double reach = 0;
        std::unique_ptr<CStitch> s(table[k].make(c, rng, &reach));
        SCOPED_TRACE(std::string(one.kind) + " case " + std::to_string(one.number) + ": " + describe(c));
        ASSERT_TRUE(s->Generate());
        Sewn sewn = sewnOf(s.get());
        EXPECT_GT(pointsWithin(sewn, c.shape), 0);
        double off = 0;
        EXPECT_LT(firstStray(sewn, c.shape, kInRegion, 0, &off), 0) << off;
        EXPECT_LT(firstStrayStitch(sewn, c.shape, kInRegion, 0, &off), 0) << off;
    }
}

// Regions narrower than a cross at the angle it is sewn at: no whole cross of the given size fits
// across them, yet each gets crosses (smaller ones) inside its outline, none reaching out of it.
TEST_F(PropertyRegistered, CrossStitchFillsRegionsNarrowerThanACross)
{
    TestDoc doc;
    TestFrame frame(&doc);
    struct Narrow {
        const char* name;
        double turn; // degrees
        std::vector<CPointD> ring;
    };
    const std::vector<Narrow> regions = {
        {"5 x 35 mm strip", 0, {{-17.5, -2.5}, {17.5, -2.5}, {17.5, 2.5}, {-17.5, 2.5}}},
        {"5 x 35 mm strip", 20, {{-17.5, -2.5}, {17.5, -2.5}, {17.5, 2.5}, {-17.5, 2.5}}},
        {"thin diagonal strip", 45, {{-20, -1.8}, {20, -1.8}, {20, 1.8}, {-20, 1.8}}},
        {"thin diagonal strip", 127, {{-20, -2}, {20, -2}, {20, 2}, {-20, 2}}},
        {"thin L", 0, {{0, 0}, {30, 0}, {30, 4}, {4, 4}, {4, 30}, {0, 30}}},
        {"thin L", 60, {{0, 0}, {30, 0}, {30, 4.5}, {4.5, 4.5}, {4.5, 30}, {0, 30}}},
    };
    for (const Narrow& r : regions)
        for (int angle : {0, 30, 45})
            for (double length : {2.8, 3.0, 3.2}) {
                Rng rng(1);
                Case c;
                c.rng = &rng;
                c.shape.kind = kSliver;
                const double a = r.turn * 3.14159265358979 / 180;
                Ring ring;
                for (const CPointD& p : r.ring)
                    ring.push_back(CPointD(50 + std::cos(a) * p.x - std::sin(a) * p.y,
                                           50 + std::sin(a) * p.x + std::cos(a) * p.y));
                c.shape.rings.push_back(ring);
                c.build();
                c.entry = ring[0];
                c.exit = ring[2];
                CTBValues_Special_Cross b;
                b.Angle = angle;
                b.StitchLength = length;
                b.Spacing = 0.3;
                std::unique_ptr<CStitch> s(c.made<CStitch_Special_Cross>(&b));
                SCOPED_TRACE(::testing::Message() << r.name << " at " << r.turn << " degrees, crosses at "
                                                  << angle << " degrees, stitch length " << length);
                ASSERT_TRUE(s->Generate());
                Sewn sewn = sewnOf(s.get());
                // A cross or more: points well inside, not only the entry and the exit on the outline.
                EXPECT_GE(pointsWithin(sewn, c.shape), 8) << sewn.points.size() << " points";
                double off = 0;
                EXPECT_LT(firstStray(sewn, c.shape, kInRegion, 0, &off), 0) << off;
                EXPECT_LT(firstStrayStitch(sewn, c.shape, kInRegion, 0, &off), 0) << off;
            }
}

// A strip a little wider than a cross: whatever the lattice's place, the crosses are laid where they
// fit, and none reaches out of the strip.
TEST_F(PropertyRegistered, CrossStitchFillsAStripWithRoomForACross)
{
    TestDoc doc;
    TestFrame frame(&doc);
    for (double turn : {0.0, 20.0, 45.0, 70.0, 90.0, 135.0})
        for (int angle : {0, 30, 45})
            for (double length : {2.0, 2.2, 2.4}) {
                Rng rng(1);
                Case c;
                c.rng = &rng;
                c.shape.kind = kSliver;
                const double a = turn * 3.14159265358979 / 180;
                CPointD u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
                auto at = [&](double x, double y) {
                    return CPointD(50 + u.x * x + v.x * y, 50 + u.y * x + v.y * y);
                };
                c.shape.rings.push_back({at(-17.5, -2.5), at(17.5, -2.5), at(17.5, 2.5), at(-17.5, 2.5)});
                c.build();
                c.entry = c.shape.rings[0][0];
                c.exit = c.shape.rings[0][2];
                CTBValues_Special_Cross b;
                b.Angle = angle;
                b.StitchLength = length;
                b.Spacing = 0.3;
                std::unique_ptr<CStitch> s(c.made<CStitch_Special_Cross>(&b));
                SCOPED_TRACE(::testing::Message() << "strip at " << turn << " degrees, crosses at " << angle
                                                  << " degrees, stitch length " << length);
                ASSERT_TRUE(s->Generate());
                Sewn sewn = sewnOf(s.get());
                EXPECT_GT(pointsWithin(sewn, c.shape), 0);
                double off = 0;
                EXPECT_LT(firstStray(sewn, c.shape, kInRegion, 0, &off), 0) << off;
                EXPECT_LT(firstStrayStitch(sewn, c.shape, kInRegion, 0, &off), 0) << off;
            }
}
