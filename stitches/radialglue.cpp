/*
 * Turns a radial stitch object into needle points in three stages: its fields become a parameter
 * block in engine units, a band of two rails and crossing rows is built, and generateAndJoin runs
 * the generator and stores the joined run. The line type builds its band from a centre line in
 * radialGlueLine; the two-rail types go through radialGlueSources, radialGluePrepare and a type
 * function picked by radialGlueGenerate. The band owns its arrays and the block merely borrows
 * them, so the band must outlive generation. radialGlueBlock has to run before bandInto, because
 * it overwrites the whole block.
 */
#include "stitches/radialglue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "elements/dudlist.h"
#include "elements/geomhelp.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/rails.h"
#include "engine/kernels/bandrails.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/records/block.h"
#include "engine/records/path.h"
#include "ornaments/fillpattern.h"
#include "stitches/fillglue.h"
#include "stitches/glue.h"
#include "stitches/manual.h"
#include "stitches/radial.h"

namespace
{
// Two points meet when they lie within 0.01 in x and in y.
bool meets(PointF a, PointF b)
{
    // The test is a box, not a circle: points 0.009 apart in both x and y meet although their
    // distance is about 0.013, while points 0.02 apart in x alone do not.
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

int directionCode(int direction)
{
    // Maps -1 to 1 and 0 to 0; every other value, not just 1, becomes 2.
    return direction == -1 ? 1 : (direction == 0 ? 0 : 2);
}

// 2 x the maximum spacing in engine units, the single value first kept within 1..20 when asked.
float maxSpacingField(double maxSpacing, bool clamp)
{
    // The limits apply before the doubling, so a clamped result lies within 2..40: an engine
    // length of 30 gives 40 when clamped and 60 when not, and 0.5 gives 2 when clamped.
    double v = stiEngineLength(maxSpacing);
    if (clamp)
        v = v < 1 ? 1 : (v > 20 ? 20 : v);
    return (float)(2 * v);
}

// The knots of an outline's point-list form (the outline itself when it has none) in engine
// units: a malloc'd array with its count, or null.
PointF* outlinePoints(CElement* e, bool cloneWhenNone, double height, int* count)
{
    *count = 0;
    if (e == nullptr)
        return nullptr;
    bool closed = (e->GetKind() & ELEKIND_CLOSED) != 0;
    CElement* form = closed ? e->MakeClosed() : e->MakeOpen();
    // temp holds an element made here, by conversion or cloning, and is what gets deleted at the
    // end. When form falls back to e itself, temp stays null and the source element survives.
    CElement* temp = form;
    if (form == nullptr)
        form = temp = cloneWhenNone ? e->Clone(nullptr) : nullptr;
    if (form == nullptr)
        form = e;
    // An element that is not a CPly leaves ply null and n at 0, which ends in a null result with a
    // count of 0. The qualified call below bypasses any override of GetKnotCount in a derived
    // class.
    CPly* ply = DYNAMIC_DOWNCAST(CPly, form);
    PointF* converted = nullptr;
    int n = ply != nullptr ? ply->CPly::GetKnotCount() : 0;
    PointF* out = nullptr;
    if (n > 0 && ply->GetKnotArray() != nullptr &&
        geomDesignToEnginePoints(n, ply->GetKnotArray(), &converted, height)) {
        // The converted points are released with delete[], but callers release the result with
        // free(), so the points move into a malloc'd array instead of being handed out directly.
        out = (PointF*)std::malloc(sizeof(PointF) * (size_t)n);
        if (out != nullptr) {
            for (int i = 0; i < n; i++)
                out[i] = converted[i];
            *count = n;
        }
    }
    delete[] converted;
    delete temp;
    return out;
}

// Sets the joined needle points (engine units) as the object's knots and marks the underlay.
// 1, or 0 when the conversion fails.
int takeJoined(CStitch* s, PointF* joined, int underlay, int total, double height)
{
    // joined belongs to this function from here on and is freed on success and failure alike. The
    // knots are set before the underlay is marked, so that the attribute words, one for each of
    // the total points, describe the points already in place. A failed conversion leaves the
    // object as it was.
    CPointD* knots = nullptr;
    int done = 0;
    if (joined != nullptr && total > 0 && geomTenthsToPoints(total, joined, &knots, height)) {
        s->SetKnots(total, knots);
        radialGlueMarkUnderlay(s, underlay, total);
        done = 1;
    }
    std::free(joined);
    return done;
}

// radialGenerate with the block, then the join and the new points. max is the join's stitch
// length. 1 when the object got new points.
int generateAndJoin(CStitch* s, RadialParams block, int variantFlag, float max)
{
    int32_t topCount = 0, underlayCount = 0;
    PointF* underlay = nullptr;
    // The block is a by-value copy, so these pointers to locals disappear with it and never reach
    // the caller's block.
    block.outCount = &topCount;
    block.outUnderlay = &underlay;
    block.outUnderlayCount = &underlayCount;
    // The random row ends and stitch lengths start from the band itself, not from what was
    // generated before.
    const float ends[4] = {block.entryX, block.entryY, block.exitX, block.exitY};
    // A negative count is taken as 0 here, because casting -1 to size_t would ask for an enormous
    // byte range.
    glueSeedRandomFrom({{block.railA, sizeof(PointF) * (size_t)std::max(block.countA, 0)},
                        {block.railB, sizeof(PointF) * (size_t)std::max(block.countB, 0)},
                        {block.spokes, sizeof(PointF) * (size_t)std::max(block.spokeCount, 0)},
                        {ends, sizeof(ends)}});
    PointF* top = radialGenerate(block);
    // Without top stitches the object keeps its points, even if an underlay was generated; that
    // array still has to be freed.
    if (top == nullptr) {
        std::free(underlay);
        return 0;
    }
    float min = 0;
    glueStitchLengthLimits(nullptr, &min);
    double height = glueDesignHeight();
    PointF entry{block.entryX, block.entryY}, exit{block.exitX, block.exitY};
    int u = 0, total = 0;
    // min comes before max here, while radialGlueProcessRun takes max before min. Both are floats,
    // so the compiler would not notice a swap.
    PointF* joined = radialGlueJoin(top, topCount, underlay, underlay != nullptr ? underlayCount : 0, entry,
                                    exit, s->GetStitchLengthFlag(), variantFlag, min, max, &u, &total);
    std::free(top);
    std::free(underlay);
    return takeJoined(s, joined, u, total, height);
}

// The band's arrays in the generator's block.
void bandInto(const RadialBand& band, RadialParams* b)
{
    // Pointers are copied, not arrays, so the band must not be freed until generation is over. The
    // closed flags are not passed on; they matter only while the band is being built.
    b->railA = band.railA;
    b->countA = band.countA;
    b->railB = band.railB;
    b->countB = band.countB;
    b->guideC = band.startGuide;
    b->countC = band.startCount;
    b->guideD = band.endGuide;
    b->countD = band.endCount;
    b->spokes = band.rows;
    b->spokeCount = band.rowCount;
}

// Replaces *a by b (freeing a).
template <typename T> void replaceArray(T** a, T* b)
{
    // b must be a different array from *a, otherwise the freed array would be stored again.
    std::free(*a);
    *a = b;
}
} // namespace

void radialBandFree(RadialBand* band)
{
    if (band == nullptr)
        return;
    // free() ignores null, so a partly filled band can be passed, and the reset below makes a
    // second call harmless.
    std::free(band->railA);
    std::free(band->railB);
    std::free(band->startGuide);
    std::free(band->endGuide);
    std::free(band->rows);
    *band = RadialBand();
}

int radialGlueBlock(CStitch* s, RadialParams* b)
{
    CStitch_Radial* r = DYNAMIC_DOWNCAST(CStitch_Radial, s);
    if (r == nullptr || b == nullptr)
        return 0;
    // Everything is collected in p and copied to *b at the very end, so a return of 0 leaves the
    // caller's block unchanged. The values set first are defaults that the branch for the object's
    // type then overrides.
    RadialParams p{};
    double height = glueDesignHeight();
    PointF entry = glueEnginePoint(r->Entry().GetPoint(), height);
    PointF exit = glueEnginePoint(r->Exit().GetPoint(), height);
    float length = (float)stiEngineLength(r->StitchLength);
    // The spacing is doubled before conversion: a Spacing of 0.4 is stored as the engine length of
    // 0.8.
    p.rungSpacing = (float)stiEngineLength(2 * r->Spacing);
    p.pinned = r->OptionFlag ? 1 : 0;
    p.entryX = entry.x;
    p.entryY = entry.y;
    p.exitX = exit.x;
    p.exitY = exit.y;
    p.stitchLength = length;
    p.compensation = r->AdjustValue();
    p.spanMode = 1;
    p.spanValue = 0;
    p.bleeds = 0;
    p.bleedDirection = 1;
    p.bleedStart = 70.0f;
    p.bleedEnd = 100.0f;
    p.splitStitches = 0;
    p.splitLength = length;
    p.phasesPerLength = 1.0f;
    p.returnOffset = 1.0f;
    p.midReturns = 1;
    p.innerSpacing = 20.0f;
    p.underlayStitchLength = 30.0f;
    p.underlayInset = 0.05f;
    p.underlaySpacing = 50.0f;
    // Percentages become fractions here, so an UnderlayPercent of 5 gives an inset of 0.05. The
    // two bleeds branches do not call this, so those types keep the underlay defaults set above.
    auto underlay = [&](const RadialUnderlayFields& f) {
        p.underlayMode = (int16_t)f.UnderlayKind;
        p.underlayStitchLength = (float)stiEngineLength(f.UnderlayStitchLength);
        p.underlayInset = (float)(f.UnderlayPercent * 0.01);
        p.underlaySpacing = (float)stiEngineLength(f.UnderlaySpacing);
    };
    // Switches bleeds on and replaces the default direction, start and end together; percentages
    // of 25 and 75 are stored as 0.25 and 0.75.
    auto bleeds = [&](int direction, int percentA, int percentB) {
        p.bleeds = 1;
        p.bleedDirection = (int16_t)directionCode(direction);
        p.bleedStart = (float)(percentA * 0.01);
        p.bleedEnd = (float)(percentB * 0.01);
    };
    if (CStitch_Radial_Line* line = DYNAMIC_DOWNCAST(CStitch_Radial_Line, s)) {
        p.returnOffset = (float)line->Ratio;
        p.useSpacingTable = line->SpacingClamp ? 1 : 0;
        p.innerSpacing = maxSpacingField(line->MaxSpacing, line->SpacingClamp != 0);
        p.rowFinish = line->Hold ? 1 : 0;
        underlay(*line);
    } else if (CStitch_Radial_2Lines* two = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, s)) {
        p.splitStitches = two->FreeLength ? 1 : 0;
        p.phasesPerLength = (float)two->Divisions;
        p.returnOffset = (float)two->AuxLength;
        p.useSpacingTable = two->SpacingClamp ? 1 : 0;
        p.innerSpacing = maxSpacingField(two->MaxSpacing, two->SpacingClamp != 0);
        p.rowFinish = two->Hold ? 1 : 0;
        underlay(*two);
    } else if (CStitch_Radial_BleedsFill* fill = DYNAMIC_DOWNCAST(CStitch_Radial_BleedsFill, s)) {
        bleeds(fill->BleedDirection, fill->BleedsPercentA, fill->BleedsPercentB);
        p.splitStitches = 1;
        p.phasesPerLength = (float)fill->Divisions;
        p.returnOffset = (float)stiEngineLength(fill->AuxLength);
    } else if (CStitch_Radial_BleedsSatin* satin = DYNAMIC_DOWNCAST(CStitch_Radial_BleedsSatin, s)) {
        bleeds(satin->BleedDirection, satin->BleedsPercentA, satin->BleedsPercentB);
        p.useSpacingTable = satin->SpacingClamp ? 1 : 0;
        p.innerSpacing = maxSpacingField(satin->MaxSpacing, false);
    } else if (CStitch_Radial_PatternFill* pattern = DYNAMIC_DOWNCAST(CStitch_Radial_PatternFill, s)) {
        p.returnOffset = 10.0f;
        underlay(*pattern);
    } else {
        return 0;
    }
    *b = p;
    return 1;
}

// Converts the points to a path, processes it and converts it back. The count is cleared first, so
// a caller sees 0 with every null result, and a non-null result has at least one point, which
// radialGlueJoin relies on when it reads the last one.
PointF* radialGlueProcessRun(const PointF* points, int n, int processFlag, int variantFlag, float max,
                             float min, int* countOut)
{
    if (countOut != nullptr)
        *countOut = 0;
    Path* path = points != nullptr && n > 0 ? pathFromPointsF(points, n, 1004, 0) : nullptr;
    if (path == nullptr)
        return nullptr;
    Path* result;
    // pathThin changes its path in place, so it gets a copy, while the splitters give back a new
    // path. Either way result and path are separate and each is freed once below.
    if (processFlag)
        result = variantFlag ? pathToStitchesB(path, max, min) : pathToStitches(path, max, min);
    else if ((result = pathCopy(path, nullptr)) != nullptr)
        pathThin(result, min);
    int32_t type = 0, count = 0;
    int16_t attribute = 0;
    PointF* out = result != nullptr ? pathToPointsF(result, &type, &attribute, &count) : nullptr;
    pathFree(result);
    pathFree(path);
    // An array with no points counts as a failure too, so it is released here and not returned.
    if (out == nullptr || count <= 0) {
        std::free(out);
        return nullptr;
    }
    if (countOut != nullptr)
        *countOut = count;
    return out;
}

PointF* radialGlueJoin(const PointF* top, int n, const PointF* underlay, int m, PointF entry, PointF exit,
                       int processFlag, int variantFlag, float min, float max, int* underlayOut,
                       int* totalOut)
{
    if (underlayOut != nullptr)
        *underlayOut = 0;
    if (totalOut != nullptr)
        *totalOut = 0;
    if (top == nullptr)
        n = 0;
    // The two runs are processed separately so that the place where underlay turns into top
    // stitching stays known. With 5 underlay points the first run holds 7 points before
    // processing: the entry, the 5 points and the first top point.
    PointF* under = nullptr;
    int u = 0;
    std::vector<PointF> run;
    if (underlay != nullptr && m > 0) {
        run.push_back(entry);
        run.insert(run.end(), underlay, underlay + m);
        // Ending on the first top point makes the underlay run lead right to where the top
        // stitching begins.
        if (n > 0)
            run.push_back(top[0]);
        // The underlay must be processed first, because its processed last point becomes the start
        // of the top run.
        under = radialGlueProcessRun(run.data(), (int)run.size(), processFlag, variantFlag, max, min, &u);
        run.clear();
        if (under != nullptr)
            run.push_back(under[u - 1]);
    } else {
        run.push_back(entry);
    }
    PointF* topRun = nullptr;
    int t = 0;
    if (n > 0) {
        // The run already holds its start point, so the processed run covers the way from there to
        // the first top point and ends at the exit.
        run.insert(run.end(), top, top + n);
        run.push_back(exit);
        topRun = radialGlueProcessRun(run.data(), (int)run.size(), processFlag, variantFlag, max, min, &t);
    } else {
        // Without top points the run is its start and the exit as they are.
        run.push_back(exit);
        t = (int)run.size();
        topRun = (PointF*)std::malloc(sizeof(PointF) * (size_t)t);
        if (topRun != nullptr)
            for (int i = 0; i < t; i++)
                topRun[i] = run[i];
    }
    if (topRun == nullptr || t <= 0) {
        std::free(topRun);
        std::free(under);
        return nullptr;
    }
    // With no underlay run the top run is the whole result; the underlay count stays 0, so nothing
    // gets marked.
    if (under == nullptr) {
        if (totalOut != nullptr)
            *totalOut = t;
        return topRun;
    }
    // The top run was started from the underlay's last point, so that point would normally appear
    // twice. With u = 6, t = 10 and a gap under min, u becomes 5 and the total 15; the junction is
    // then point 5, the first of the top run. A min of 0 never drops a point.
    double dx = under[u - 1].x - topRun[0].x, dy = under[u - 1].y - topRun[0].y;
    if (std::sqrt(dx * dx + dy * dy) < min)
        u--;
    PointF* all = (PointF*)std::malloc(sizeof(PointF) * ((size_t)u + (size_t)t));
    if (all != nullptr) {
        for (int i = 0; i < u; i++)
            all[i] = under[i];
        for (int i = 0; i < t; i++)
            all[u + i] = topRun[i];
        // The counts are written only once the combined array exists, so a failed allocation
        // returns null with both still 0.
        if (underlayOut != nullptr)
            *underlayOut = u;
        if (totalOut != nullptr)
            *totalOut = u + t;
    }
    std::free(under);
    std::free(topRun);
    return all;
}

void radialGlueMarkUnderlay(CStitch* s, int n, int total)
{
    if (s == nullptr || n <= 0 || total <= 0)
        return;
    // The trailing parentheses zero the words, so those beyond the underlay carry no attribute.
    // The loop includes n itself: n = 5 and total = 15 mark the six words 0..5. The bound on total
    // matters when n reaches the last point or goes past it.
    DWORD* words = new DWORD[total]();
    for (int i = 0; i <= n && i < total; i++)
        words[i] = STI_ATTR_UNDERLAY;
    s->SetAttributes(words, total);
}

std::vector<PointF> radialGlueLineRows(const PointF* a, int na, const PointF* b, int nb)
{
    std::vector<PointF> rows;
    if (a == nullptr || b == nullptr || na < 1 || nb < 1)
        return rows;
    // Rows are stored flat, with the point on rail a at an even index and its partner on rail b
    // right after it. Rails of 3 and 3 points give 6 entries; rails of 4 and 7 give a[0], b[0],
    // a[3], b[6].
    if (na == nb) {
        for (int i = 0; i < na; i++) {
            rows.push_back(a[i]);
            rows.push_back(b[i]);
        }
    } else {
        rows = {a[0], b[0], a[na - 1], b[nb - 1]};
    }
    return rows;
}

int radialGlueLine(CStitch* s)
{
    CStitch_Radial_Line* line = DYNAMIC_DOWNCAST(CStitch_Radial_Line, s);
    // A failed cast leaves line null, and the null then passes through sources and centre to the
    // single exit below, before line is used.
    CDudList* sources = line != nullptr ? line->CElement::GetAttachedList() : nullptr;
    CElement* centre = sources != nullptr && !sources->IsEmpty() ? (CElement*)sources->GetHead() : nullptr;
    // Without a centre line there are no rows.
    if (centre == nullptr)
        return -1;
    RadialParams block;
    radialGlueBlock(line, &block);
    double height = glueDesignHeight();
    int16_t closed = (centre->GetKind() & ELEKIND_CLOSED) != 0 ? 1 : 0;
    int n = 0;
    // No clone is requested: a centre line without a point-list form is read directly.
    PointF* pts = outlinePoints(centre, false, height, &n);
    PointF *a = nullptr, *b = nullptr;
    int32_t na = 0, nb = 0;
    // The && skips the rail builder when there are no points. A Ratio of 50 is handed over as 0.5.
    int built =
        pts != nullptr && geomCentreLineToRails(stiEngineLength(line->Width), line->Ratio * 0.01,
                                                line->RailsFlag != 0, closed, pts, n, &a, &na, &b, &nb);
    std::free(pts);
    if (!built || a == nullptr || b == nullptr || na < 1 || nb < 1) {
        std::free(a);
        std::free(b);
        return -1;
    }
    std::vector<PointF> rows = radialGlueLineRows(a, na, b, nb);
    RadialBand band;
    // Both rails take the centre line's closed flag. The filled band gets rails of its own,
    // separate from a and b, which is why those two can be freed right after the call.
    band.rows = stitchFillBetweenRails(block.entryX, block.entryY, closed, a, na, closed, b, nb, rows.data(),
                                       (int32_t)rows.size(), closed, &band.railA, &band.countA, &band.railB,
                                       &band.countB, 1, &band.rowCount);
    std::free(a);
    std::free(b);
    if (band.rows == nullptr) {
        radialBandFree(&band);
        return -1;
    }
    bandInto(band, &block);
    // The result is not used: when generation or joining fails the object keeps its points and
    // this function still returns 0, which says only that rows could be built.
    generateAndJoin(line, block, line->ResampleVariant, (float)stiEngineLength(line->StitchLength));
    radialBandFree(&band);
    // Across a sharp turn the rails' corner limit lets a row grow to twice the width on either
    // side, past the maximum stitch length: such a row is cut into equal stitches.
    glueSplitLongStitches(line);
    return 0;
}

int radialGlueSources(CStitch* s, RadialBand* band)
{
    if (band == nullptr)
        return -1;
    *band = RadialBand();
    CStitch_Radial* r = DYNAMIC_DOWNCAST(CStitch_Radial, s);
    CDudList* sources = r != nullptr ? r->CElement::GetAttachedList() : nullptr;
    int count = sources != nullptr ? sources->GetCount() : 0;
    // The limit of two also protects paths[2], since the loop below writes one entry for each
    // source.
    if (count < 1 || count > 2)
        return -1;
    double height = glueDesignHeight();
    Path* paths[2] = {nullptr, nullptr};
    int k = 0;
    for (POSITION pos = sources->GetHeadPosition(); pos != NULL; k++) {
        CElement* e = (CElement*)sources->GetNext(pos);
        int n = 0;
        PointF* pts = outlinePoints(e, true, height, &n);
        bool closed = e != nullptr && (e->GetKind() & ELEKIND_CLOSED) != 0;
        paths[k] = pts != nullptr ? pathFromPointsF(pts, n, closed ? 1006 : 1005, 0) : nullptr;
        std::free(pts);
        // One bad source rejects the whole object. Both slots can be freed because they started as
        // null.
        if (paths[k] == nullptr) {
            pathFree(paths[0]);
            pathFree(paths[1]);
            return -1;
        }
    }
    CDudList* guides = r->GetGuideLines();
    std::vector<PointF> pairs;
    // The list must hold at least two entries, but they are counted before null and zero-length
    // ones are left out. Two guide lines of which one is skipped still give one pair, and the
    // splitter decides whether that is enough.
    if (guides != nullptr && guides->GetCount() > 1) {
        for (POSITION pos = guides->GetHeadPosition(); pos != NULL;) {
            // GetNext moves pos on before the entry is looked at, so removing the one remembered
            // in at does not disturb the walk.
            POSITION at = pos;
            CGuideLine* g = (CGuideLine*)guides->GetNext(pos);
            if (g == nullptr) {
                guides->RemoveAt(at);
                continue;
            }
            PointF p0 = glueEnginePoint(g->GetKnot(0), height);
            PointF p1 = glueEnginePoint(g->GetKnot(1), height);
            if (meets(p0, p1))
                continue;
            pairs.push_back(p0);
            pairs.push_back(p1);
        }
    }
    // Each guide line adds exactly two points, so the size is even and 2 means a single guide
    // line.
    Path* cut = pairs.size() >= 2 ? pathFromPointsF(pairs.data(), (int32_t)pairs.size(), 1003, 0) : nullptr;
    int result = -1;
    if (cut != nullptr) {
        int16_t attrA, attrB, attrCut;
        // With a single source paths[1] is null. The three attribute outputs are required by the
        // call but not used afterwards.
        int ok = outlineSplitPair(paths[0], paths[1], cut, &band->closedA, &band->railA, &band->countA,
                                  &attrA, &band->closedB, &band->railB, &band->countB, &attrB,
                                  &band->startGuide, &band->startCount, &band->endGuide, &band->endCount,
                                  &band->rows, &band->rowCount, &attrCut);
        result = ok ? 0 : -1;
        if (!ok)
            radialBandFree(band);
    }
    pathFree(paths[0]);
    pathFree(paths[1]);
    pathFree(cut);
    return result;
}

int radialGluePrepare(CStitch* s, RadialBand* band)
{
    // Past this test s is a CStitch_Radial, because radialGlueSources rejects null and other
    // types, so its entry can be read without another check.
    if (band == nullptr || radialGlueSources(s, band) != 0)
        return 0;
    double height = glueDesignHeight();
    PointF entry = glueEnginePoint(s->Entry().GetPoint(), height);
    // Snapping comes before filling so that the fill works from rows whose ends already sit on the
    // rails.
    if (!stitchSnapRowsToRails(band->closedA, band->railA, band->countA, band->closedB, band->railB,
                               band->countB, band->rows, band->rowCount)) {
        radialBandFree(band);
        return 0;
    }
    PointF *a = nullptr, *b = nullptr;
    int32_t na = 0, nb = 0, n = 0;
    // The rows count as closed only if both rails are; one open rail makes the band open. The old
    // rails and rows are inputs here, so they can be replaced only after the call.
    PointF* rows = stitchFillBetweenRails(
        entry.x, entry.y, band->closedA, band->railA, band->countA, band->closedB, band->railB, band->countB,
        band->rows, band->rowCount, band->closedA && band->closedB, &a, &na, &b, &nb, 1, &n);
    if (rows == nullptr) {
        radialBandFree(band);
        return 0;
    }
    // From here the band owns the new arrays, and a and b remain as shorter names for its rails in
    // the checks below.
    replaceArray(&band->railA, a);
    replaceArray(&band->railB, b);
    replaceArray(&band->rows, rows);
    band->countA = na;
    band->countB = nb;
    band->rowCount = n;
    // Two open rails get a last row joining their ends.
    if (!band->closedA && !band->closedB && na > 0 && nb > 0) {
        // The count is in points, so one row adds 2: with n = 10 the new pair goes to indexes 10
        // and 11. If realloc fails the old array is still valid and the band simply goes without
        // this row.
        PointF* grown = (PointF*)std::realloc(band->rows, sizeof(PointF) * ((size_t)n + 2));
        if (grown != nullptr) {
            grown[n] = a[na - 1];
            grown[n + 1] = b[nb - 1];
            band->rows = grown;
            band->rowCount = n + 2;
        }
    }
    // A guide stays only when it meets the rails' ends.
    if (band->startGuide != nullptr && !(band->startCount > 0 && meets(band->startGuide[0], a[0]) &&
                                         meets(band->startGuide[band->startCount - 1], b[0]))) {
        replaceArray(&band->startGuide, (PointF*)nullptr);
        band->startCount = 0;
    }
    // The guide runs from rail A to rail B: its first point is compared with A's last point and
    // its last point with B's last. The start guide is compared with the rails' first points in
    // the same way.
    if (band->endGuide != nullptr && !(band->endCount > 0 && meets(band->endGuide[0], a[na - 1]) &&
                                       meets(band->endGuide[band->endCount - 1], b[nb - 1]))) {
        replaceArray(&band->endGuide, (PointF*)nullptr);
        band->endCount = 0;
    }
    return 1;
}

int radialGlue2Lines(const RadialBand& band, CStitch* s)
{
    CStitch_Radial_2Lines* two = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, s);
    RadialParams block;
    if (two == nullptr || !radialGlueBlock(s, &block))
        return 0;
    bandInto(band, &block);
    float max = 0;
    glueStitchLengthLimits(&max, nullptr);
    // FreeLength also sets splitStitches in the block; in that case the join cuts only at the
    // general maximum, so that it does not divide stitches again at the object's own length.
    return generateAndJoin(s, block, two->ResampleVariant,
                           two->FreeLength ? max : (float)stiEngineLength(two->StitchLength));
}

int radialGlueBleedsFill(const RadialBand& band, CStitch* s)
{
    CStitch_Radial_BleedsFill* fill = DYNAMIC_DOWNCAST(CStitch_Radial_BleedsFill, s);
    RadialParams block;
    if (fill == nullptr || !radialGlueBlock(s, &block))
        return 0;
    bandInto(band, &block);
    float max = 0;
    glueStitchLengthLimits(&max, nullptr);
    // This type always has splitStitches set, so the join uses the general maximum, and the
    // variant flag is fixed at 0.
    return generateAndJoin(s, block, 0, max);
}

int radialGlueBleedsSatin(const RadialBand& band, CStitch* s)
{
    CStitch_Radial_BleedsSatin* satin = DYNAMIC_DOWNCAST(CStitch_Radial_BleedsSatin, s);
    RadialParams block;
    if (satin == nullptr || !radialGlueBlock(s, &block))
        return 0;
    bandInto(band, &block);
    // Here the object's own stitch length, not the general maximum, limits the joined stitches.
    return generateAndJoin(s, block, satin->ResampleVariant, (float)stiEngineLength(satin->StitchLength));
}

int radialGluePatternFill(const RadialBand& band, CStitch* s)
{
    CStitch_Radial_PatternFill* fill = DYNAMIC_DOWNCAST(CStitch_Radial_PatternFill, s);
    RadialParams block;
    if (fill == nullptr || !radialGlueBlock(s, &block))
        return 0;
    // The pattern is made after the type check, so the early return above has nothing to free.
    // Without a pattern nothing is generated and the object keeps its points.
    BlockPattern* pattern = fillGluePatternOf(fill->GetFillPattern());
    if (pattern == nullptr)
        return 0;
    bandInto(band, &block);
    block.pattern = pattern;
    // The block only points at the pattern, so it has to stay alive until this call returns.
    int done = generateAndJoin(s, block, 0, (float)stiEngineLength(fill->StitchLength));
    blockPatternFree(pattern);
    return done;
}

int radialGlueGenerate(CStitch* s)
{
    RadialBand band;
    if (s == nullptr || !radialGluePrepare(s, &band))
        return 0;
    // The results of the type functions are dropped, and a type not listed here leaves the
    // object's points alone; both cases still return 1.
    switch (s->GetType()) {
    case STI_RADIAL_2LINES:
        radialGlue2Lines(band, s);
        break;
    case STI_RADIAL_BLEEDSFILL:
        radialGlueBleedsFill(band, s);
        break;
    case STI_RADIAL_BLEEDSSATIN:
        radialGlueBleedsSatin(band, s);
        break;
    case STI_RADIAL_PATTERNFILL:
        radialGluePatternFill(band, s);
        break;
    }
    radialBandFree(&band);
    return 1;
}
