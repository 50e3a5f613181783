/*
 * Turns a stitch object's parameters and source outlines into calls of the fill engine, and the
 * engine's points back into knots. The entry functions convert the outlines; runLayer then builds
 * a parameter block, loads it, seeds the random numbers, scans the region and hands the points to
 * fillGlueTakeLayer. For layered fills, fillGlueLayers chains the layers through their Entry and
 * Exit points, so that one starts where the one before ended, and joins the results into the
 * object. The engine holds its parameters and end travel between calls, so the order of calls in
 * runLayer matters.
 */
#include "stitches/fillglue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "elements/geomhelp.h"
#include "engine/areas/fillscan.h"
#include "engine/records/block.h"
#include "engine/records/pattern.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillobjglue.h"
#include "stitches/fillvariants.h"
#include "stitches/glue.h"
#include "stitches/stiparams_fill.h"

namespace
{
// The fill's angle mirrored for the engine, in 32 bits whatever the stored angle.
int mirroredAngle(int angle)
{
    // Worked in double because 360 minus a large negative angle overflows an int: -2147483648
    // gives 2147484008, which is cut to 2147483647. The other end needs no limit. An angle of 30
    // gives 330, and 0 gives 360, which is not normalised here.
    double m = 360.0 - (double)angle;
    return m >= 2147483647.0 ? 2147483647 : (int)m;
}

float mirroredDegrees(int angle)
{
    // For the routes that are not layered: their object keeps its own Angle, and the mirrored
    // value goes straight into the block.
    double a = 360.0 - (double)angle;
    geomNormalizeDegrees(&a);
    return (float)a;
}

// A percentage, or the distance in tenths truncated on its own and marked by the 10000 bias.
int16_t adjustCode(BYTE isPercent, double percent, double distance)
{
    if (isPercent)
        return glueFillParamsField(19, percent);
    // The distance is truncated before the bias is added so that negative distances round towards
    // zero as well: -12.7 tenths becomes -12 and the code 9988, where cutting the sum 9987.3 would
    // give 9987.
    return glueFillParamsField(19, 10000.0 + std::trunc(stiEngineLength(distance)));
}

// Point i is reached by a jump when the stitch to it is longer than the general maximum: the fill
// starts and ends on the outline, and an entry or exit point farther off has no stitch to it.
void jumpWhenFar(CStitch* s, int i)
{
    // The limit is in tenths of a millimetre and the knots are in millimetres, hence the factor 10
    // in the comparison.
    float maxLength = 0;
    glueStitchLengthLimits(&maxLength, NULL);
    const CPointD* k = s->GetKnotArray();
    // The index is tested before the knots are read. A layer without points has one knot, so the
    // call for index 1 ends here.
    if (i < 1 || i >= s->CPly::GetKnotCount() ||
        std::hypot(k[i].x - k[i - 1].x, k[i].y - k[i - 1].y) * 10 <= maxLength)
        return;
    // Replaces just the stitch code bits; the other attribute bits of the knot stay.
    s->SetAttribute(i, (s->GetAttribute(i) & ~(DWORD)STI_CODE_MASK) | STI_CODE_JUMP);
}

// The routes: the stitch type each takes, its class, the tables of the class's levels (whose rows
// give the block its values by their names) and whether it fills underlay layers before the top
// layer.
struct Route {
    FillGlueRoute route;
    int type;
    CRuntimeClass* cls;
    const StiParamTable* tables[3];
    bool layered;
};

// Rows are found by searching for the route or the type, so their order is free. A row with two
// tables leaves the third pointer null, and the lookups still pass all three.
const Route kRoutes[] = {
    {FILL_ROUTE_TATAMI,
     STI_FILL_FILL,
     RUNTIME_CLASS(CStitch_Fill_Fill),
     {&kFillParams, &kFillFillParams},
     true},
    {FILL_ROUTE_COLUMN,
     STI_FILL_COLUMN,
     RUNTIME_CLASS(CStitch_Fill_Column),
     {&kFillParams, &kFillColumnParams},
     true},
    {FILL_ROUTE_PATTERN,
     STI_FILL_PATTERNFILL,
     RUNTIME_CLASS(CStitch_Fill_PatternFill),
     {&kFillParams, &kFillPatternParams},
     true},
    {FILL_ROUTE_FILLBLEEDS,
     STI_FILL_FILLBLEEDS,
     RUNTIME_CLASS(CStitch_Fill_FillBleeds),
     {&kFillParams, &kFillBleedsParams, &kFillBleedsBleedsParams},
     false},
    {FILL_ROUTE_COLUMNBLEEDS,
     STI_FILL_COLUMNBLEEDS,
     RUNTIME_CLASS(CStitch_Fill_ColumnBleeds),
     {&kFillParams, &kColumnBleedsParams},
     false},
    {FILL_ROUTE_GRADUAL,
     STI_SPECIAL_GRADUAL,
     RUNTIME_CLASS(CStitch_Special_Gradual),
     {&kSpecialParams, &kGradualParams},
     false},
};

const Route* routeOf(FillGlueRoute route)
{
    for (const Route& r : kRoutes)
        if (r.route == route)
            return &r;
    return NULL;
}

// The route of an object's type; null for a type of no route.
const Route* routeOfType(int type)
{
    for (const Route& r : kRoutes)
        if (r.type == type)
            return &r;
    return NULL;
}

// An object's parameters by their names in its route's tables (0 for a name they do not have).
struct RouteValues {
    const Route& route;
    CStitch* obj;

    double operator()(const char* name) const { return stiObjectParam(route.tables, 3, obj, name); }
    bool has(const char* name) const
    {
        // Tells a name missing from the tables apart from a parameter whose value is 0, which the
        // plain lookup cannot do. fillGlueBlock uses it to leave the block's default in place when
        // a route lacks the parameter.
        bool found = false;
        stiObjectParam(route.tables, 3, obj, name, &found);
        return found;
    }
    // A length, as the engine takes it.
    float length(const char* name) const { return (float)stiEngineLength((*this)(name)); }
};

// One layer: block, engine, answer.
int runLayer(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
             FillGlueRoute route, int layer, bool top, const BlockPattern* pattern)
{
    FillParams block;
    FillGlueSetup setup;
    // Stops before any engine state is set or the target is changed.
    if (target == NULL || !fillGlueBlock(target, route, layer, &block, &setup))
        return 0;
    BlockPattern cleared;
    blockPatternInit(&cleared);
    // Without a pattern the engine gets an initialised empty block pattern, so the fields read
    // below come from a real object.
    const BlockPattern* bp = pattern != NULL ? pattern : &cleared;
    // The random trims and phases start from the layer's own input, not from what was filled before.
    fillResetZigzagState();
    fillSetParams(setup.style, &block, bp->width, bp->rowCount, bp->rowPoints, bp->rowStart, bp->needleX,
                  setup.edgeRun, setup.shortStitch);
    double height = glueDesignHeight();
    PointF entry = glueEnginePoint(target->Entry().GetPoint(), height);
    PointF exit = glueEnginePoint(target->Exit().GetPoint(), height);
    int total = 0;
    // The point count is the furthest end of any outline, not the sum of the counts, so it holds
    // whatever the order of the records: starts 0 and 40 with counts 40 and 25 give 65.
    for (int i = 0; i < outlineCount; i++)
        total = std::max(total, items[i].start + items[i].count);
    // Seeding from the outlines, block, entry and exit makes equal input give equal stitches,
    // however many layers ran before.
    glueSeedRandomFrom({{points, sizeof(PointF) * (size_t)total},
                        {&block, sizeof(block)},
                        {&entry, sizeof(entry)},
                        {&exit, sizeof(exit)}});
    PointF* out = NULL;
    // End travel is a setting of the engine, not an argument of the scan, so it is put back to 0
    // right after the scan to keep it from reaching the next caller.
    fillSetEndTravel(top ? 1 : 0);
    int n = fillScanRegion(outlineCount, items, points, &entry, &exit, &out);
    fillSetEndTravel(0);
    // Style 4 is given to underlay layers and to nothing else in fillGlueBlock, so it serves here
    // as the underlay flag.
    fillGlueTakeLayer(target, out, n, height, top, setup.style == 4);
    return 1;
}

// The type's layer function for the driver.
int driverLayer(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
                FillGlueRoute route, int layer, bool top, const BlockPattern* pattern)
{
    return runLayer(points, items, outlineCount, target, route, layer, top,
                    route == FILL_ROUTE_PATTERN ? pattern : NULL);
}
} // namespace

int fillGlueBlock(CStitch* obj, FillGlueRoute route, int layer, FillParams* block, FillGlueSetup* setup)
{
    const Route* r = routeOf(route);
    if (obj == NULL || block == NULL || setup == NULL || r == NULL || !obj->IsKindOf(r->cls))
        return 0;
    // The class check above comes first because the tables of a route are read against an object
    // of that class.
    const RouteValues v{*r, obj};
    bool underlay = layer != 0;
    bool layered = r->layered;
    // Defaults go in first, so fields that a route does not set below keep a defined value.
    glueFillParamsDefaults(block);
    float maxLength, minLength;
    glueStitchLengthLimits(&maxLength, &minLength);
    block->maxStitchLength = maxLength;
    block->minStitchLength = minLength;
    // The tatami and pattern fills travel at their underlay's stitch length.
    if (route == FILL_ROUTE_TATAMI || route == FILL_ROUTE_PATTERN)
        block->travelLength = v.length("UnderlayStitchLength");
    // Underlay has its own spacing and stitch length, and only layered routes have those
    // parameters; on the other routes the layer number changes nothing in the block.
    block->rowSpacing = v.length(layered && underlay ? "UnderlaySpacing" : "Spacing");
    block->rowSpacing2 = block->rowSpacing;
    block->stitchLength = v.length(layered && underlay ? "UnderlayStitchLength" : "StitchLength");
    if (v.has("AuxLength"))
        block->stitchShift = v.length("AuxLength");
    const int angle = (int)v("Angle");
    // Layered fills arrive with Angle already mirrored by fillGlueLayers; mirroring it again would
    // undo that.
    block->angle = layered ? (float)angle : mirroredDegrees(angle);
    if (v.has("Divisions")) {
        const int divisions = (int)v("Divisions");
        // Zero divisions are passed on as one.
        block->staggerSteps = glueFillParamsField(11, divisions == 0 ? 1 : divisions);
    }
    const BYTE shortStitch = (BYTE)v("ShortStitchOption");
    setup->edgeRun = 0;
    setup->shortStitch = 0;
    if (layered) {
        block->trimSide = 0;
        if (underlay) {
            block->edgeInsetPercent = glueFillParamsField(15, v("UnderlayPercent"));
            // Layers of underlay mode 2 are inset at the sides too, by the same percentage; the
            // layer of mode 1 gets the edge inset alone.
            if (layer == 2)
                block->sideInsetPercent = block->edgeInsetPercent;
        } else {
            // The parameter is a fraction and the block field a percentage: 0.25 becomes 25.
            block->entryGapRows = glueFillParamsField(18, v("ExtraPercent") * 100);
            block->pullCompensation =
                adjustCode((BYTE)v("AdjustIsPercent"), v("AdjustPercent"), v("AdjustDistance"));
        }
        setup->edgeRun = underlay ? 1 : 0;
        // A column fill expresses its short stitch option through the style (7 instead of 2), so
        // its separate flag stays 0.
        setup->shortStitch = route == FILL_ROUTE_COLUMN ? 0 : (shortStitch ? 1 : 0);
        if (underlay)
            setup->style = 4;
        else if (route == FILL_ROUTE_TATAMI)
            setup->style = 1;
        else if (route == FILL_ROUTE_COLUMN)
            setup->style = shortStitch ? 7 : 2;
        else
            setup->style = 3;
    } else if (route == FILL_ROUTE_FILLBLEEDS || route == FILL_ROUTE_COLUMNBLEEDS) {
        if (route == FILL_ROUTE_FILLBLEEDS)
            block->pullCompensation =
                adjustCode((BYTE)v("AdjustIsPercent"), v("AdjustPercent"), v("AdjustDistance"));
        block->trimMaxPercent = glueFillParamsField(12, v("BleedsPercentB"));
        block->trimMinPercent = glueFillParamsField(13, v("BleedsPercentA"));
        block->trimSide = glueFillParamsField(17, v("BleedDirection"));
        setup->style = route == FILL_ROUTE_FILLBLEEDS ? 5 : 6;
    } else {
        // Replaces the copy of Spacing made above: a gradual fill has two different spacings,
        // Spacing and MaxSpacing.
        block->rowSpacing2 = v.length("MaxSpacing");
        block->edgeInsetPercent = 0;
        block->sideInsetPercent = 0;
        block->trimSide = 0;
        block->entryGapRows = glueFillParamsField(18, v("ExtraPercent") * 100);
        block->pullCompensation =
            adjustCode((BYTE)v("AdjustIsPercent"), v("AdjustPercent"), v("AdjustDistance"));
        block->midX = 0;
        block->midY = 0;
        block->midLineMode = (int16_t)((CStitch_Special_Gradual*)obj)->MidLineMode();
        setup->style = 9;
        setup->shortStitch = shortStitch ? 1 : 0;
    }
    // Clamping comes last so that it covers the values written by every branch.
    glueFillParamsClamp(block);
    return 1;
}

void fillGlueTakeLayer(CStitch* target, PointF* out, int n, double height, bool top, bool underlay)
{
    CPointD* knots = NULL;
    // On success the engine's buffer is freed here, otherwise in the other branch, so it is
    // released once on either path. A null buffer is harmless to free.
    if (n > 0 && out != NULL && geomTenthsToPoints(n, out, &knots, height)) {
        std::free(out);
        CPointD first = target->Entry().GetPoint();
        target->SetKnots(n, knots);
        target->PrependKnot(&first);
    } else {
        std::free(out);
        n = 1;
        target->SetKnots(1, new CPointD[1]{target->Entry().GetPoint()});
    }
    // Runs after the entry knot is put in front, when index 1 is the first generated point.
    jumpWhenFar(target, 1);
    if (top) {
        CPointD last = target->Exit().GetPoint();
        target->AppendKnot(&last);
        jumpWhenFar(target, target->CPly::GetKnotCount() - 1);
    } else {
        // The exit records where the layer really ended, and fillGlueLayers starts the next layer
        // there. The last layer of a fill with EndAtExit 0 also comes this way, so the object's
        // own exit point moves.
        target->Exit().SetPoint(target->GetLastPoint());
    }
    if (underlay)
        for (int i = 0; i < n; i++)
            target->SetAttribute(i, target->GetAttribute(i) | STI_ATTR_UNDERLAY);
}

int fillGlueTatamiLayer(const PointF* points, const ContourRecord* items, int outlineCount,
                        CStitch_Fill_Fill* target, int layer, bool top)
{
    return runLayer(points, items, outlineCount, target, FILL_ROUTE_TATAMI, layer, top, NULL);
}

int fillGlueColumnLayer(const PointF* points, const ContourRecord* items, int outlineCount,
                        CStitch_Fill_Column* target, int layer, bool top)
{
    return runLayer(points, items, outlineCount, target, FILL_ROUTE_COLUMN, layer, top, NULL);
}

int fillGluePatternLayer(const PointF* points, const ContourRecord* items, int outlineCount,
                         CStitch_Fill_PatternFill* target, int layer, bool top, const BlockPattern* pattern)
{
    // Refused here because runLayer would take null as the empty block pattern and fill without
    // the pattern.
    if (pattern == NULL)
        return 0;
    return runLayer(points, items, outlineCount, target, FILL_ROUTE_PATTERN, layer, top, pattern);
}

int fillGlueFillBleeds(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
                       int layer, bool top)
{
    return runLayer(points, items, outlineCount, target, FILL_ROUTE_FILLBLEEDS, layer, top, NULL);
}

int fillGlueColumnBleeds(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
                         int layer, bool top)
{
    return runLayer(points, items, outlineCount, target, FILL_ROUTE_COLUMNBLEEDS, layer, top, NULL);
}

int fillGlueGradual(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
                    int layer, bool top)
{
    return runLayer(points, items, outlineCount, target, FILL_ROUTE_GRADUAL, layer, top, NULL);
}

// Checks twice: the needle lines before the conversion, the result after it. A result that fails
// is freed here, so the caller owns just what it receives.
BlockPattern* fillGluePatternOf(const CFillPattern* pattern)
{
    if (pattern == NULL || !patValidateNeedleLines(pattern->GetNeedleLines()))
        return NULL;
    BlockPattern* b = patternToBlockPattern(pattern->GetNeedleLines(), NULL, NULL);
    if (b != NULL && !blockPatternIsValid(b)) {
        blockPatternFree(b);
        b = NULL;
    }
    return b;
}

int fillGlueLayers(CStitch* obj)
{
    if (obj == NULL)
        return 0;
    CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, obj);
    bool top = fill == NULL || fill->EndAtExit != 0;
    // A type of no layered route, or an object not of its route's class, gets no layers.
    const Route* r = routeOfType(obj->GetType());
    // Type and class must agree, since the casts and parameter tables below rely on both.
    if (r == NULL || !r->layered || !obj->IsKindOf(r->cls))
        fill = NULL;
    const FillGlueRoute route = fill != NULL ? r->route : FILL_ROUTE_TATAMI;
    const int mode = fill != NULL ? (int)RouteValues{*r, obj}("UnderlayMode") : 0;
    BlockPattern* pattern = NULL;
    if (fill != NULL && route == FILL_ROUTE_PATTERN) {
        // Checked before anything is mirrored or copied: a pattern that fails changes nothing.
        pattern = fillGluePatternOf(((CStitch_Fill_PatternFill*)obj)->GetFillPattern());
        if (pattern == NULL)
            return 0;
    }

    PointF* points = NULL;
    ContourRecord* items = NULL;
    int outlineCount = 0, total = 0;
    if (!glueOutlinesToEngine(obj->CElement::GetAttachedList(), &points, &items, &outlineCount, &total)) {
        // The pattern is null on the tatami and column routes, so this call and the one at the end
        // may get null.
        blockPatternFree(pattern);
        return 0;
    }
    // The outlines are converted even for an object that gets no layers, so unusable outlines
    // still return 0 for it.
    if (fill == NULL) {
        delete[] points;
        delete[] items;
        return 1;
    }

    int savedAngle = fill->Angle;
    // From here to the restore at the end, Angle holds the engine's angle; a return added in
    // between would leave the object mirrored.
    fill->Angle = mirroredAngle(savedAngle);
    double theta = fill->Angle;
    CStitch_Fill* under = NULL;
    if (mode > 0) {
        // With a stored angle of 30, theta is 330. Mode 1 lays its layer at 420, the direction 60,
        // across the top rows. Mode 2 lays one at 375, the direction 15, and a second 90 degrees
        // less, the direction 285, so the two cross. A positive mode other than these gets the
        // first 45 degree layer alone.
        double a = theta + (mode == 1 ? 90 : 45);
        geomNormalizeDegrees(&a);
        CStitch_Fill* u1 = (CStitch_Fill*)fill->Clone(NULL);
        u1->Angle = (int)a;
        u1->Entry() = fill->Entry();
        // A provisional exit: this layer does not end on it, and fillGlueTakeLayer moves it to the
        // last point.
        u1->Exit() = fill->Entry();
        driverLayer(points, items, outlineCount, u1, route, mode == 1 ? 1 : 2, false, pattern);
        if (mode == 2) {
            CStitch_Fill* u2 = (CStitch_Fill*)fill->Clone(NULL);
            a -= 90;
            geomNormalizeDegrees(&a);
            u2->Angle = (int)a;
            u2->Entry() = u1->Exit();
            u2->Exit() = u1->Exit();
            driverLayer(points, items, outlineCount, u2, route, 2, false, pattern);
            // Counted before the join, while u1 holds its own knots alone. Its last knot was left
            // unmarked but is now inside the underlay, so it gets the bit: with 5 knots in u1 that
            // is index 4. The last knot of u2 stays unmarked.
            int firstLayer = u1->CPly::GetKnotCount();
            u2->JoinFront(u1);
            u2->SetAttribute(firstLayer - 1, u2->GetAttribute(firstLayer - 1) | STI_ATTR_UNDERLAY);
            delete u1;
            u1 = u2;
        }
        under = u1;
    }
    CElePoint savedEntry(fill->Entry());
    // The top layer starts where the underlay ended. The object's own entry is put back before the
    // join, so this shift does not outlast the call.
    if (under != NULL)
        fill->Entry() = under->Exit();
    driverLayer(points, items, outlineCount, fill, route, 0, top, pattern);
    if (under != NULL) {
        fill->Entry() = savedEntry;
        fill->JoinFront(under);
        delete under;
    }
    delete[] points;
    delete[] items;
    blockPatternFree(pattern);
    fill->Angle = savedAngle;
    return 1;
}

// The result tells whether the outlines could be converted, not whether stitches were made: a type
// that matches no branch below is left unfilled and still returns 1.
int fillGlueSingleLayer(CStitch* obj)
{
    if (obj == NULL)
        return 0;
    CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, obj);
    bool top = fill == NULL || fill->EndAtExit != 0;
    PointF* points = NULL;
    ContourRecord* items = NULL;
    int outlineCount = 0, total = 0;
    if (!glueOutlinesToEngine(obj->CElement::GetAttachedList(), &points, &items, &outlineCount, &total))
        return 0;
    // The cross stitch fills its one layer through the fill engine too (stitches/fillobjglue.h).
    const Route* r = routeOfType(obj->GetType());
    // Tested before the route because the cross stitch has no row in kRoutes.
    if (obj->GetType() == STI_SPECIAL_CROSS)
        fillGlueCross(points, items, outlineCount, obj, 0, top);
    else if (r != NULL && !r->layered)
        runLayer(points, items, outlineCount, obj, r->route, 0, top, NULL);
    delete[] points;
    delete[] items;
    return 1;
}
