#include "stitches/lineglue.h"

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
#include "lettering/strike.h"
#include "stitches/glue.h"
#include "stitches/line.h"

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

// Sets the points (engine units) as the object's knots with zeroed words. 1, or 0 for none.
int setEnginePoints(CStitch* s, const PointF* pts, int n, double height)
{
    CPointD* knots = nullptr;
    if (n <= 0 || pts == nullptr || !geomTenthsToPoints(n, pts, &knots, height))
        return 0;
    s->SetKnots(n, knots);
    return 1;
}

// lineGenerate with the object's block, then the entry, the points and the exit as the knots.
int generateLine(CStitch* s)
{
    LineSources src;
    LineParams p;
    if (!lineGlueBlock(s, &p) || !src.load(s))
        return 0;
    PointF* result = nullptr;
    p.nContours = src.outlines;
    p.contours = src.items;
    p.points = src.points;
    p.closed = src.closed ? 1 : 0;
    p.entry = src.entry;
    p.exit = src.exit;
    p.out = &result;
    int32_t n = lineGenerate(p);
    if (n < 1 || result == nullptr) {
        std::free(result);
        return 0;
    }
    std::vector<PointF> line(result, result + n);
    std::free(result);
    // Offset points at sharp corners stand up to the miter limit off the line, so a stitch between
    // two of them can pass the maximum: such stitches are cut into equal pieces.
    float maximum = 0;
    glueStitchLengthLimits(&maximum, nullptr);
    auto tooLong = [maximum](PointF a, PointF b) { return std::hypot(b.x - a.x, b.y - a.y) > maximum; };
    for (size_t i = 1; i < line.size(); i++) {
        if (!tooLong(line[i - 1], line[i]))
            continue;
        int32_t count = 0;
        PointF* split = geomResamplePoints(0, line.data(), (int32_t)line.size(), maximum, 0.0f, 0, &count);
        if (split == nullptr)
            return 0;
        line.assign(split, split + count);
        std::free(split);
        break;
    }
    // The entry and exit points may lie anywhere: the way from the entry onto the line and from
    // the line to the exit is a jump when it is longer than the maximum, as a fill's is, never a
    // run of long stitches across the design.
    std::vector<PointF> all;
    all.reserve(line.size() + 2);
    all.push_back(src.entry);
    all.insert(all.end(), line.begin(), line.end());
    all.push_back(src.exit);
    if (!setEnginePoints(s, all.data(), (int)all.size(), src.height))
        return 0;
    const int last = (int)all.size() - 1;
    for (int i : {1, last})
        if (tooLong(all[(size_t)i - 1], all[(size_t)i]))
            s->SetAttribute(i, (s->GetAttribute(i) & ~(DWORD)STI_CODE_MASK) | STI_CODE_JUMP);
    return 1;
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
    b.step = (float)(line->StitchLength * 10);
    b.width = (float)(line->Width * 10);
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
        float width = (float)(e->EWidth * 10);
        b.width = e->Side ? width : -width;
        b.spread = (float)(e->Width * 10);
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
    PointF* run = nullptr;
    int n = lineGlueWalkKnots(src.closed, src.points, src.total, src.entry, src.exit, &run);
    int done = setEnginePoints(s, run, n, src.height);
    delete[] run;
    return done;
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
    p.spacing = (float)(line->MotifSize * 10);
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
