#include "stitches/lineglue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "elements/dudlist.h"
#include "elements/geomhelp.h"
#include "elements/plygon.h"
#include "engine/geometry/resample.h"
#include "engine/kernels/linestitch.h"
#include "engine/kernels/motifline.h"
#include "engine/records/path.h"
#include "stitches/glue.h"
#include "stitches/line.h"
#include "stitches/strike.h"

namespace
{
// The outlines a line runs along, in order: a font stroke (an emblem's glyph piece) stands for
// its members, the path of its rails or outlines; any other source is an outline itself.
void lineOutlines(CDudList* sources, CDudList* outlines)
{
    for (POSITION pos = sources != nullptr ? sources->GetHeadPosition() : nullptr; pos != nullptr;) {
        CElement* source = (CElement*)sources->GetNext(pos);
        if (CStrike* stroke = DYNAMIC_DOWNCAST(CStrike, source))
            outlines->AppendList(stroke->GetMemberList());
        else
            outlines->AddTail(source);
    }
}

// The sources of a line object in engine units, with the closed bit of the first source and the
// entry and exit points.
struct LineSources {
    PointF* points = nullptr;
    ContourRecord* items = nullptr;
    int outlines = 0;
    int total = 0;
    bool closed = false;
    PointF entry{0, 0};
    PointF exit{0, 0};
    double height = 100.0;

    ~LineSources()
    {
        delete[] points;
        delete[] items;
    }
    bool load(CStitch* s)
    {
        CDudList sources;
        lineOutlines(s->CElement::GetAttachedList(), &sources);
        if (!glueOutlinesToEngine(&sources, &points, &items, &outlines, &total))
            return false;
        CElement* first = (CElement*)sources.GetHead();
        closed = first != nullptr && (first->GetKind() & ELEKIND_CLOSED) != 0;
        height = glueDesignHeight();
        entry = glueEnginePoint(s->Entry().GetPoint(), height);
        exit = glueEnginePoint(s->Exit().GetPoint(), height);
        return true;
    }
};

// Sets the points (engine units) as the object's knots with zeroed words, and the jump code on the
// points that end a jump. 1, or 0 for none.
int setEnginePoints(CStitch* s, const PointF* pts, int n, double height, const std::vector<int>& jumps = {})
{
    CPointD* knots = nullptr;
    if (n <= 0 || pts == nullptr || !geomTenthsToPoints(n, pts, &knots, height))
        return 0;
    s->SetKnots(n, knots);
    for (int i : jumps)
        if (i > 0 && i < n)
            s->SetAttribute(i, STI_CODE_JUMP);
    return 1;
}

double distance(PointF a, PointF b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

// The general maximum stitch length (engine units).
float maximumStitch()
{
    float maximum = 0;
    glueStitchLengthLimits(&maximum, nullptr);
    return maximum;
}

// The point of an outline nearest p.
PointF nearestOn(const PointF* pts, int count, bool closed, PointF p)
{
    PointF best = pts[0];
    double bestDistance = distance(p, best);
    for (int i = 0; i + 1 < count || (closed && count > 2 && i < count); i++) {
        PointF a = pts[i], b = pts[(i + 1) % count];
        double dx = (double)b.x - a.x, dy = (double)b.y - a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? (((double)p.x - a.x) * dx + ((double)p.y - a.y) * dy) / l2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        PointF q{(float)(a.x + t * dx), (float)(a.y + t * dy)};
        if (distance(p, q) < bestDistance) {
            best = q;
            bestDistance = distance(p, q);
        }
    }
    return best;
}

// A point this near an outline (engine units) lies on it.
const double kOnOutline = 5.0;

// A line over several outlines sews each of them on its own, in turn: one stitch straight from one
// outline to the next would cross whatever lies between them, so the line goes there as a jump.
// The outline nearest the entry comes first, the one nearest the exit last, the others in their
// order between. `sew` makes the points of one outline from a point near its start to a point near
// its end (both included); the points that end a jump are listed in `jumps`.
template <typename Sew>
bool sewOutlines(const LineSources& src, Sew sew, std::vector<PointF>* all, std::vector<int>* jumps)
{
    const int n = src.outlines;
    auto apart = [&](int k, PointF p) {
        const int count = src.items[k].count;
        return count > 0 ? distance(p, nearestOn(src.points + src.items[k].start, count, src.closed, p))
                         : 1e300;
    };
    std::vector<int> order;
    int first = 0, last = -1;
    for (int k = 1; k < n; k++)
        if (apart(k, src.entry) < apart(first, src.entry))
            first = k;
    for (int k = 0; k < n; k++)
        if (k != first && (last < 0 || apart(k, src.exit) <= apart(last, src.exit)))
            last = k;
    order.push_back(first);
    for (int k = 0; k < n; k++)
        if (k != first && k != last)
            order.push_back(k);
    if (last >= 0)
        order.push_back(last);
    // An exit away from the last outline is reached by a jump from the end of its run.
    const bool exitOnLast = apart(order.back(), src.exit) <= kOnOutline;
    PointF at = src.entry;
    for (size_t j = 0; j < order.size(); j++) {
        const int k = order[j];
        const PointF* pts = src.points + src.items[k].start;
        const int count = src.items[k].count;
        if (count < 1)
            continue;
        PointF in = at, out = src.exit;
        if (j + 1 < order.size() || !exitOnLast) {
            // A closed outline is sewn round back to where the line came onto it; an open one to
            // its end farther from there.
            out = nearestOn(pts, count, src.closed, in);
            if (!src.closed)
                out = distance(pts[0], out) > distance(pts[count - 1], out) ? pts[0] : pts[count - 1];
        }
        // An outline that gives no points (too short for the engine) is left out.
        std::vector<PointF> part;
        if (!sew(k, in, out, &part) || part.empty())
            continue;
        if (all->empty()) {
            all->insert(all->end(), part.begin(), part.end());
        } else {
            // The point the line left the last outline at begins this part: the jump ends at the
            // part's next point.
            jumps->push_back((int)all->size());
            all->insert(all->end(), part.begin() + 1, part.end());
        }
        at = all->back();
    }
    if (all->empty())
        return false;
    if (!exitOnLast) {
        jumps->push_back((int)all->size());
        all->push_back(src.exit);
    }
    return true;
}

// lineGenerate with the object's block over one outline, from `in` to `out`: those two points with
// the generated ones between.
bool generateOutline(const LineSources& src, LineParams p, int k, PointF in, PointF out,
                     std::vector<PointF>* part)
{
    PointF* result = nullptr;
    p.nContours = 1;
    p.contours = src.items + k;
    p.points = src.points;
    p.closed = src.closed ? 1 : 0;
    p.entry = in;
    p.exit = out;
    p.out = &result;
    int32_t n = lineGenerate(p);
    if (n < 1 || result == nullptr) {
        std::free(result);
        return false;
    }
    std::vector<PointF> line(result, result + n);
    std::free(result);
    // Offset points at sharp corners stand up to the miter limit off the line, so a stitch between
    // two of them can pass the maximum: such stitches are cut into equal pieces.
    const float maximum = maximumStitch();
    for (size_t i = 1; i < line.size(); i++) {
        if (distance(line[i], line[i - 1]) <= maximum)
            continue;
        int32_t count = 0;
        PointF* split = geomResamplePoints(0, line.data(), (int32_t)line.size(), maximum, 0.0f, 0, &count);
        if (split == nullptr)
            return false;
        line.assign(split, split + count);
        std::free(split);
        break;
    }
    // The ways from `in` onto the line and from the line to `out` are not cut: a long one becomes
    // a jump (generateLine), never a run of long stitches across the design.
    part->reserve(line.size() + 2);
    part->push_back(in);
    part->insert(part->end(), line.begin(), line.end());
    part->push_back(out);
    return true;
}

// lineGenerate with the object's block, then the entry, the points and the exit as the knots.
int generateLine(CStitch* s)
{
    LineSources src;
    LineParams p;
    if (!lineGlueBlock(s, &p) || !src.load(s))
        return 0;
    std::vector<PointF> all;
    std::vector<int> jumps;
    if (src.outlines == 1) {
        if (!generateOutline(src, p, 0, src.entry, src.exit, &all))
            return 0;
    } else {
        auto sew = [&](int k, PointF in, PointF out, std::vector<PointF>* part) {
            return generateOutline(src, p, k, in, out, part);
        };
        if (!sewOutlines(src, sew, &all, &jumps))
            return 0;
    }
    // The entry and exit points may lie anywhere: the way from the entry onto the line and from
    // the line to the exit is a jump when it is longer than the maximum, as a fill's is.
    const float maximum = maximumStitch();
    const int last = (int)all.size() - 1;
    for (int i : {1, last})
        if (i >= 1 && distance(all[(size_t)i - 1], all[(size_t)i]) > maximum &&
            std::find(jumps.begin(), jumps.end(), i) == jumps.end())
            jumps.push_back(i);
    return setEnginePoints(s, all.data(), (int)all.size(), src.height, jumps);
}

// The integer part of a path parameter, kept within 0..last.
int knotIndex(double t, int last)
{
    int i = t > 0 ? (int)t : 0;
    return i > last ? last : i;
}
} // namespace

int lineGlueWalkKnots(bool closed, const PointF* points, int count, PointF entry, PointF exit, PointF** out)
{
    if (out == nullptr)
        return 0;
    *out = nullptr;
    if (points == nullptr || count < 1)
        return 0;
    // An open walk can write the entry, P, knots i..0, 1..count-1, count-2..k+1, Q and the exit:
    // 3 x count + 1 points; a closed one at most 2 x count + 4.
    PointF* o = new PointF[3 * (size_t)count + 4];
    int n = 0;
    CPointD* knots = new CPointD[count];
    for (int i = 0; i < count; i++)
        knots[i] = CPointD(points[i].x, points[i].y);
    CPointD e(entry.x, entry.y), x(exit.x, exit.y);
    auto put = [&](CPointD p) { o[n++] = PointF{(float)p.x, (float)p.y}; };
    o[n++] = entry;
    double t = 0, d = 0, u = 0, f = 0;
    if (!closed) {
        CPly run(knots, count);
        CPointD p = run.NearestPoint(e, &t, &d);
        const CPointD* k = run.GetKnotArray();
        if (d > 0.5)
            put(p);
        for (int j = knotIndex(t, count - 1); j >= 0; j--)
            put(k[j]);
        for (int j = 1; j < count; j++)
            put(k[j]);
        CPointD q = run.NearestPoint(x, &u, &f);
        for (int j = count - 2; j > knotIndex(u, count - 1); j--)
            put(k[j]);
        if (f > 0.5)
            put(q);
    } else {
        CPlygon ring(knots, count);
        CPointD p = ring.NearestPoint(e, &t, &d);
        int i = knotIndex(t, count) % count;
        if (i > 0) {
            const CPointD* k = ring.GetKnotArray();
            CPointD* turned = new CPointD[count];
            for (int j = 0; j < count; j++)
                turned[j] = k[(i + j) % count];
            ring.SetKnots(count, turned);
            t -= i;
        }
        const CPointD* k = ring.GetKnotArray();
        if (d > 0.5)
            put(p);
        for (int j = 1; j < count; j++)
            put(k[j]);
        put(k[0]);
        if (d > 0.5)
            put(p);
        else
            o[n++] = entry;
        CPointD q = ring.NearestPoint(x, &u, &f);
        int last = knotIndex(u, count - 1);
        for (int j = 1; j <= last; j++)
            put(k[j]);
        if (f > 0.05)
            put(q);
    }
    o[n++] = exit;
    *out = o;
    return n;
}

int lineGlueBlock(CStitch* s, LineParams* p)
{
    CStitch_Line* line = DYNAMIC_DOWNCAST(CStitch_Line, s);
    if (line == nullptr || p == nullptr)
        return 0;
    LineParams b{};
    b.step = (float)stiEngineLength(line->StitchLength);
    b.width = (float)stiEngineLength(line->Width);
    b.spread = 20.0f;
    if (CStitch_Line_Walk* walk = DYNAMIC_DOWNCAST(CStitch_Line_Walk, s)) {
        b.kind = kLineKindWalk;
        b.ratio = 100.0f;
        b.keepCorners = walk->Corner ? 1 : 0;
    } else if (CStitch_Line_Double* two = DYNAMIC_DOWNCAST(CStitch_Line_Double, s)) {
        b.kind = s->GetType() == STI_LINE_BEAN ? kLineKindBean : kLineKindDouble;
        b.ratio = (float)(two->Ratio * 0.01);
        b.keepCorners = two->Corner ? 1 : 0;
    } else if (CStitch_Line_EType* e = DYNAMIC_DOWNCAST(CStitch_Line_EType, s)) {
        b.kind = kLineKindEType;
        float width = (float)stiEngineLength(e->EWidth);
        b.width = e->Side ? width : -width;
        b.spread = (float)stiEngineLength(e->Width);
        b.ratio = (float)(e->Ratio * 0.01);
        b.evenEnds = e->EvenSpacing ? 1 : 0;
    } else {
        return 0;
    }
    *p = b;
    return 1;
}

int lineGlueWalk(CStitch* s)
{
    CStitch_Line_Walk* walk = DYNAMIC_DOWNCAST(CStitch_Line_Walk, s);
    if (walk == nullptr)
        return 0;
    if (walk->GetStitchLengthFlag())
        return generateLine(s);
    LineSources src;
    if (!src.load(s) || src.total < 1)
        return 0;
    if (src.outlines == 1) {
        PointF* run = nullptr;
        int n = lineGlueWalkKnots(src.closed, src.points, src.total, src.entry, src.exit, &run);
        int done = setEnginePoints(s, run, n, src.height);
        delete[] run;
        return done;
    }
    std::vector<PointF> all;
    std::vector<int> jumps;
    auto sew = [&](int k, PointF in, PointF out, std::vector<PointF>* part) {
        PointF* run = nullptr;
        int n =
            lineGlueWalkKnots(src.closed, src.points + src.items[k].start, src.items[k].count, in, out, &run);
        if (n > 0 && run != nullptr)
            part->assign(run, run + n);
        delete[] run;
        return n > 0;
    };
    if (!sewOutlines(src, sew, &all, &jumps))
        return 0;
    return setEnginePoints(s, all.data(), (int)all.size(), src.height, jumps);
}

int lineGlueDouble(CStitch* s)
{
    return s != nullptr && s->IsKindOf(RUNTIME_CLASS(CStitch_Line_Double)) ? generateLine(s) : 0;
}

int lineGlueBean(CStitch* s)
{
    return s != nullptr && s->IsKindOf(RUNTIME_CLASS(CStitch_Line_Double)) ? generateLine(s) : 0;
}

int lineGlueEType(CStitch* s)
{
    return s != nullptr && s->IsKindOf(RUNTIME_CLASS(CStitch_Line_EType)) ? generateLine(s) : 0;
}

int lineGlueMotif(CStitch* s)
{
    CStitch_Line_Motif* line = DYNAMIC_DOWNCAST(CStitch_Line_Motif, s);
    CDudList* motif = line != nullptr ? line->GetMotifElements() : nullptr;
    LineSources src;
    if (motif == nullptr || motif->IsEmpty() || !src.load(s))
        return 0;
    // The motif is flipped about 11 mm, whatever the design height.
    std::vector<uint8_t> colours;
    ItemList* paths = glueMotifPaths(motif, 11.0, &colours);
    if (paths == nullptr)
        return 0;
    if (colours.empty()) {
        listDestroy(paths, glueFreePath);
        return 0;
    }
    float minimum = 0;
    glueStitchLengthLimits(nullptr, &minimum);
    int32_t degenerate = 0;
    MotifLineParams p;
    p.closed = (int32_t)(int16_t)(src.closed ? 1 : 0);
    p.points = src.points;
    p.count = src.items[0].count;
    p.motif = paths;
    p.layered = motif->GetCount() > 1 ? 1 : 0;
    p.entryX = src.entry.x;
    p.entryY = src.entry.y;
    p.exitX = src.exit.x;
    p.exitY = src.exit.y;
    p.angle = 0;
    p.maxStitch = 40.0f;
    p.minStitch = minimum;
    p.startOffset = 0;
    p.spacing = (float)stiEngineLength(line->MotifSize);
    p.evenEnds = line->EvenSpacing ? 1 : 0;
    p.colours = colours.data();
    p.degenerate = &degenerate;
    ItemList* result = lineMotifGenerateList(p);
    listDestroy(paths, glueFreePath);
    if (result == nullptr)
        return 0;
    int done = glueTakeRuns(s, result, src.height);
    listDestroy(result, glueFreePath);
    return done;
}

int lineGlueGenerate(CStitch* s)
{
    if (s == nullptr)
        return 0;
    switch (s->GetType()) {
    case STI_LINE_WALK:
        return lineGlueWalk(s);
    case STI_LINE_DOUBLE:
        return lineGlueDouble(s);
    case STI_LINE_BEAN:
        return lineGlueBean(s);
    case STI_LINE_ETYPE:
        return lineGlueEType(s);
    case STI_LINE_MOTIF:
        return lineGlueMotif(s);
    }
    return 0;
}
