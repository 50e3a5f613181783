#include "stitches/bench/benchdesign.h"

#include "elements/elegroup.h"
#include "elements/plygon.h"
#include "platform/random15.h"
#include "stitches/bench/benchdoc.h"
#include "stitches/collectstitches.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/effects.h"
#include "stitches/stitchsources.h"
#include "stitches/tbvalues.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

const double kCell = 30.0;
const double kGrow = 1.4;
const double kInset = 20.0;
const double kPi = 3.14159265358979323846;

} // namespace

CPointD* benchKnotArray(const std::vector<CPointD>& points)
{
    CPointD* k = new CPointD[points.size()];
    for (size_t i = 0; i < points.size(); i++)
        k[i] = points[i];
    return k;
}

CPlygon* benchPolygonOf(const std::vector<CPointD>& points)
{
    CPlygon* p = new CPlygon;
    p->SetKnots((int)points.size(), benchKnotArray(points));
    return p;
}

std::vector<CPointD> benchRing(double cx, double cy, double r, double inner, int n, double phase)
{
    std::vector<CPointD> p;
    for (int i = 0; i < n; i++) {
        const double a = phase + 2 * kPi * i / n, radius = i % 2 == 0 ? r : inner;
        p.push_back(CPointD(cx + radius * std::cos(a), cy + radius * std::sin(a)));
    }
    return p;
}

namespace
{

CPly* polylineOf(const std::vector<CPointD>& points)
{
    return new CPly(benchKnotArray(points), (int)points.size());
}

std::vector<CPointD> square(double x, double y, double side)
{
    return {CPointD(x, y), CPointD(x + side, y), CPointD(x + side, y + side), CPointD(x, y + side)};
}

// n points from (x0, y) to (x0 + length, y) waving by `amplitude` over `waves` periods.
std::vector<CPointD> wave(double x0, double y, double length, double amplitude, double waves, int n)
{
    std::vector<CPointD> p;
    for (int i = 0; i < n; i++) {
        const double t = (double)i / (n - 1);
        p.push_back(CPointD(x0 + t * length, y + amplitude * std::sin(2 * kPi * waves * t)));
    }
    return p;
}

// The cell's outlines become document outlines and, as one selection, the object's sources.
struct Sources {
    CBenchDoc* doc;
    CSelectedGroup selection;
    explicit Sources(CBenchDoc* d) : doc(d) {}
    ~Sources() { selection.RemoveAllMembers(); }
    CElement* add(CElement* outline, UINT colour)
    {
        outline->SetColor(colour);
        doc->GetEleList()->AddTail(outline);
        selection.AddMember(outline);
        return outline;
    }
};

template <typename T>
T* takeSources(CElement* source, CTBValues* bar, CPointD entry, CPointD exit, BOOL radial)
{
    CBenchSources cmd(bar, radial);
    cmd.m_pSource = source;
    cmd.m_entry.SetPoint(entry);
    cmd.m_exit.SetPoint(exit);
    T* s = new T;
    s->TakeSources(&cmd);
    return s;
}

// A short zigzag motif of the colour, 4 mm wide.
CDudList* motif(UINT colour)
{
    CDudList* list = new CDudList;
    CPly* p = polylineOf({CPointD(0, 0), CPointD(1, 1.2), CPointD(2, 0), CPointD(3, 1.2), CPointD(4, 0)});
    p->SetColor(colour);
    list->AddTail(p);
    return list;
}

// Guide lines across two rails at the fractions given (the same fraction on both rails).
CDudList* guides(const std::vector<CPointD>& a, const std::vector<CPointD>& b, int n)
{
    CDudList* list = new CDudList;
    for (int i = 1; i <= n; i++) {
        const double t = (double)i / (n + 1);
        const size_t ia = (size_t)std::lround(t * (a.size() - 1)),
                     ib = (size_t)std::lround(t * (b.size() - 1));
        CGuideLine* g = new CGuideLine(a[ia], b[ib]);
        g->m_dFirstParam = (double)ia / (a.size() - 1);
        g->m_dSecondParam = (double)ib / (b.size() - 1);
        list->AddTail(g);
    }
    return list;
}

// Where a cell's shapes go: they are drawn about (0, 0) in millimetres and placed about the
// cell's centre, grown by kGrow, so that neighbouring objects overlap a little as layers do.
struct Place {
    double cx, cy;
    CPointD operator()(CPointD p) const { return CPointD(cx + kGrow * p.x, cy + kGrow * p.y); }
    std::vector<CPointD> operator()(std::vector<CPointD> v) const
    {
        for (CPointD& p : v)
            p = (*this)(p);
        return v;
    }
};

// The stitch object of cell k with its centre at (cx, cy), its outlines added to the document.
CStitch* cellObject(CBenchDoc* doc, int k, double cx, double cy, UINT colour)
{
    Sources src(doc);
    const Place at{cx, cy};
    const int angle = (k * 37) % 180;
    switch (k % 10) {
    case 0:
    case 1: { // a plain fill of a square with a square hole, or of a 12-gon with two holes
        CTBValues_Fill_Fill bar;
        bar.Angle = angle;
        const std::vector<CPointD> outer =
            at(k % 10 == 0 ? square(-13, -13, 26) : benchRing(0, 0, 14, 14, 12, 0.1));
        src.add(benchPolygonOf(outer), colour);
        if (k % 10 == 0) {
            src.add(benchPolygonOf(at(square(-4, -4, 8))), colour);
        } else {
            src.add(benchPolygonOf(at(square(-8, -3, 5))), colour);
            src.add(benchPolygonOf(at(benchRing(5, 1, 3.5, 3.5, 8, 0))), colour);
        }
        return takeSources<CStitch_Fill_Fill>(&src.selection, &bar, outer[0], outer[outer.size() / 2], FALSE);
    }
    case 2: { // a plain fill of a ten-pointed star
        CTBValues_Fill_Fill bar;
        bar.Angle = angle;
        const std::vector<CPointD> outer = at(benchRing(0, 0, 14.5, 7, 20, 0.05));
        src.add(benchPolygonOf(outer), colour);
        return takeSources<CStitch_Fill_Fill>(&src.selection, &bar, outer[0], outer[10], FALSE);
    }
    case 3: { // a cross fill of a square with a hole
        CTBValues_Special_Cross bar;
        bar.Spacing = 1.0;
        bar.StitchLength = 2.0;
        const std::vector<CPointD> outer = at(square(-13, -13, 26));
        src.add(benchPolygonOf(outer), colour);
        src.add(benchPolygonOf(at(benchRing(0, 0, 5, 5, 10, 0))), colour);
        return takeSources<CStitch_Special_Cross>(&src.selection, &bar, outer[0], outer[2], FALSE);
    }
    case 4: { // a motif fill of an octagon with a hole
        CTBValues_Fill_Motif bar;
        const std::vector<CPointD> outer = at(benchRing(0, 0, 14, 14, 8, kPi / 8));
        src.add(benchPolygonOf(outer), colour);
        src.add(benchPolygonOf(at(square(-4, -4, 8))), colour);
        CStitch_Fill_Motif* m =
            takeSources<CStitch_Fill_Motif>(&src.selection, &bar, outer[0], outer[4], FALSE);
        m->SetMotifElements(motif(colour));
        return m;
    }
    case 5: { // a gradual fill of a disc with a hole
        CTBValues_Special_Gradual bar;
        const std::vector<CPointD> outer = at(benchRing(0, 0, 14, 14, 24, 0));
        src.add(benchPolygonOf(outer), colour);
        src.add(benchPolygonOf(at(benchRing(2, -1, 4, 4, 12, 0))), colour);
        return takeSources<CStitch_Special_Gradual>(&src.selection, &bar, outer[0], outer[12], FALSE);
    }
    case 6: { // a column fill of a rectangle with a hole
        // The fill defaults, not the column bar's own starting values: the design stays the same
        // when the bar's starting values change.
        CTBValues_Fill_Column bar;
        const CDefStiPara_Fill factory;
        bar.AdjustIsPercent = factory.AdjustIsPercent;
        bar.AdjustPercent = factory.AdjustPercent;
        bar.AdjustDistance = factory.AdjustDistance;
        bar.ExtraPercent = factory.ExtraPercent;
        bar.UnderlaySpacing = factory.UnderlaySpacing;
        bar.UnderlayMode = factory.UnderlayMode;
        bar.UnderlayPercent = factory.UnderlayPercent;
        bar.UnderlayStitchLength = factory.UnderlayStitchLength;
        bar.Angle = angle;
        const std::vector<CPointD> outer =
            at({CPointD(-13, -11), CPointD(13, -11), CPointD(13, 11), CPointD(-13, 11)});
        src.add(benchPolygonOf(outer), colour);
        src.add(benchPolygonOf(at(square(-3, -3, 6))), colour);
        return takeSources<CStitch_Fill_Column>(&src.selection, &bar, outer[0], outer[2], FALSE);
    }
    case 7: { // a column between two rails
        CTBValues_Radial_2Lines bar;
        const std::vector<CPointD> a = at(wave(-13, -5, 26, 2, 1, 14)), b = at(wave(-13, 5, 26, 2.5, 1, 14));
        src.add(polylineOf(a), colour);
        src.add(polylineOf(b), colour);
        CStitch_Radial_2Lines* r =
            takeSources<CStitch_Radial_2Lines>(&src.selection, &bar, a.front(), b.back(), TRUE);
        r->SetGuideLines(guides(a, b, 5));
        return r;
    }
    case 8: { // a radial column along a centre line
        CTBValues_Radial_Line bar;
        const std::vector<CPointD> centre = at(wave(-12, 0, 24, 6, 1.5, 16));
        CElement* line = src.add(polylineOf(centre), colour);
        return takeSources<CStitch_Radial_Line>(line, &bar, centre.front(), centre.back(), TRUE);
    }
    default: // the last column: lines and manual stitches
        break;
    }
    switch ((k / 10) % 4) {
    case 0: { // a walking line round a spiral
        CTBValues_Line_Walk bar;
        bar.m_bStitchFlag = 1;
        bar.StitchLength = 1.5;
        std::vector<CPointD> spiral;
        for (int i = 0; i < 120; i++) {
            const double a = i * 0.2, r = 1 + i * 0.11;
            spiral.push_back(CPointD(r * std::cos(a), r * std::sin(a)));
        }
        spiral = at(spiral);
        CElement* line = src.add(polylineOf(spiral), colour);
        return takeSources<CStitch_Line_Walk>(line, &bar, spiral.front(), spiral.back(), FALSE);
    }
    case 1: { // a double line round a star
        CTBValues_Line_Double bar;
        bar.StitchLength = 1.5;
        const std::vector<CPointD> star = at(benchRing(0, 0, 13, 6, 14, 0));
        CElement* line = src.add(benchPolygonOf(star), colour);
        return takeSources<CStitch_Line_Double>(line, &bar, star[0], star[7], FALSE);
    }
    case 2: { // a motif line along a wave
        CTBValues_Line_Motif bar;
        const std::vector<CPointD> w = at(wave(-13, 0, 26, 8, 1, 20));
        CElement* line = src.add(polylineOf(w), colour);
        CStitch_Line_Motif* m = takeSources<CStitch_Line_Motif>(line, &bar, w.front(), w.back(), FALSE);
        m->SetMotifElements(motif(colour));
        return m;
    }
    default: { // manual stitches: a zigzag set by hand
        std::vector<CPointD> zig;
        for (int i = 0; i < 60; i++)
            zig.push_back(CPointD(-12 + i * 0.4, (i % 2 == 0 ? -10 : 10) * (0.5 + 0.5 * std::sin(i * 0.3))));
        zig = at(zig);
        CStitch_Manual_Normal* m = new CStitch_Manual_Normal;
        m->SetKnots((int)zig.size(), benchKnotArray(zig));
        for (int i = 0; i < (int)zig.size(); i++)
            m->SetAttribute(i, 0);
        m->Entry().SetPoint(zig.front());
        m->Exit().SetPoint(zig.back());
        return m;
    }
    }
}

// Twelve thread colours, well apart.
const COLORREF kColours[kBenchColours] = {RGB(200, 30, 40), RGB(240, 140, 20), RGB(250, 220, 40),
                                          RGB(60, 170, 60), RGB(20, 110, 60),  RGB(40, 160, 200),
                                          RGB(30, 60, 160), RGB(120, 50, 160), RGB(230, 120, 170),
                                          RGB(120, 80, 40), RGB(40, 40, 40),   RGB(235, 235, 230)};

// The centre of the cell in column or row i: the cells' centres are spread from kInset to the
// frame's side less kInset, so that the grown shapes of the outer cells stay inside the frame.
double centre(int i)
{
    const int side = (int)(kBenchFrameSide / kCell);
    return kInset + i * (kBenchFrameSide - 2 * kInset) / (side - 1);
}

} // namespace

void benchScaleTiles(int scale, int* across, int* down)
{
    // As square as the count allows, wider than high: 1 x 1, 2 x 1, 2 x 2, 3 x 2, 4 x 2, 3 x 3...
    int d = 1;
    while ((d + 1) * (d + 1) <= scale)
        d++;
    if (scale < 1)
        scale = 1;
    *down = d;
    *across = (scale + d - 1) / d;
}

int benchBuildDesign(CBenchDoc* doc, int scale)
{
    if (scale < 1)
        scale = 1;
    int across = 1, down = 1;
    benchScaleTiles(scale, &across, &down);
    for (int i = 0; i < 32; i++)
        doc->SetThreadColor(i, i >= 1 && i <= kBenchColours ? kColours[i - 1] : RGB(128, 128, 128));
    doc->m_start = CPointD(0, 0);
    doc->m_end = CPointD(across * kBenchFrameSide, down * kBenchFrameSide);
    const int side = (int)(kBenchFrameSide / kCell);
    int made = 0;
    // The tiles are sewn row by row; the colours and trims run on from one tile to the next.
    for (int tile = 0; tile < scale; tile++) {
        const double tx = (tile % across) * kBenchFrameSide, ty = (tile / across) * kBenchFrameSide;
        for (int row = 0; row < side; row++)
            for (int i = 0; i < side; i++) {
                const int col = row % 2 == 0 ? i : side - 1 - i;
                const int k = row * side + col;
                const int order = made;
                const UINT colour = 1 + (UINT)(order / 3) % kBenchColours;
                CStitch* s = cellObject(doc, k, tx + centre(col), ty + centre(row), colour);
                s->SetColor(colour);
                // Before a colour change, and every fifth object, the thread is cut.
                if (order % 3 == 2 || order % 5 == 4)
                    s->SetKind(s->GetKind() | ELEKIND_TRIM);
                doc->GetStiList()->AddTail(s);
                made++;
            }
    }
    return made;
}

int benchGenerateAll(CDudList* stitches)
{
    // Generators that draw random numbers start from the same state every time.
    random15Seed(1);
    int failed = 0;
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        CStitch* s = (CStitch*)stitches->GetNext(pos);
        if (!s->Generate())
            failed++;
    }
    return failed;
}

uint64_t benchHashBytes(const void* bytes, size_t size, uint64_t hash)
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ b[i]) * 1099511628211ull;
    return hash;
}

uint64_t benchPointsChecksum(CDudList* stitches, int* points)
{
    uint64_t hash = kBenchHashStart;
    int total = 0;
    CDudList* list = CollectStitchObjects(stitches, FALSE);
    if (list != NULL) {
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CStitch* s = (CStitch*)list->GetNext(pos);
            const int n = s->CPly::GetKnotCount();
            const CPointD* k = s->GetKnotArray();
            for (int i = 0; i < n; i++) {
                const double xy[2] = {k[i].x, k[i].y};
                const uint32_t word = s->GetAttribute(i), colour = s->GetColor();
                hash = benchHashBytes(xy, sizeof xy, hash);
                hash = benchHashBytes(&word, sizeof word, hash);
                hash = benchHashBytes(&colour, sizeof colour, hash);
            }
            total += n;
        }
        delete list;
    }
    if (points != NULL)
        *points = total;
    return hash;
}
