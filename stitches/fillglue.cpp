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
#include "stitches/fillspecial.h"
#include "stitches/glue.h"

namespace
{
// The fill's angle mirrored for the engine, in 32 bits whatever the stored angle.
int mirroredAngle(int angle)
{
    double m = 360.0 - (double)angle;
    return m >= 2147483647.0 ? 2147483647 : (int)m;
}

float mirroredDegrees(int angle)
{
    double a = 360.0 - (double)angle;
    geomNormalizeDegrees(&a);
    return (float)a;
}

// A percentage, or the distance in tenths truncated on its own and marked by the 10000 bias.
int16_t adjustCode(BYTE isPercent, double percent, double distance)
{
    if (isPercent)
        return glueFillParamsField(19, percent);
    return glueFillParamsField(19, 10000.0 + std::trunc(distance * 10));
}

// Point i is reached by a jump when the stitch to it is longer than the general maximum: the fill
// starts and ends on the outline, and an entry or exit point farther off has no stitch to it.
void jumpWhenFar(CStitch* s, int i)
{
    float maxLength = 0;
    glueStitchLengthLimits(&maxLength, NULL);
    const CPointD* k = s->GetKnotArray();
    if (i < 1 || i >= s->CPly::GetKnotCount() ||
        std::hypot(k[i].x - k[i - 1].x, k[i].y - k[i - 1].y) * 10 <= maxLength)
        return;
    s->SetAttribute(i, (s->GetAttribute(i) & ~(DWORD)STI_CODE_MASK) | STI_CODE_JUMP);
}

// The values every route reads, gathered from the route's class.
struct LayerValues {
    int angle = 0;
    double stitchLength = 0, spacing = 0;
    double travel = 0;
    bool hasTravel = false;
    double aux = 0;
    bool hasAux = false;
    int divisions = 0;
    bool hasDivisions = false;
    double underlaySpacing = 0, underlayLength = 0, underlayPercent = 0;
    double extra = 0;
    BYTE isPercent = 0;
    double adjustPercent = 0, adjustDistance = 0;
    BYTE shortStitch = 0;
};

void fromColumnFields(const FillColumnFields& f, LayerValues* v)
{
    v->underlaySpacing = f.UnderlaySpacing;
    v->underlayLength = f.UnderlayStitchLength;
    v->underlayPercent = f.UnderlayPercent;
    v->extra = f.ExtraPercent;
    v->isPercent = f.AdjustIsPercent;
    v->adjustPercent = f.AdjustPercent;
    v->adjustDistance = f.AdjustDistance;
    v->shortStitch = f.ShortStitchOption;
}

bool gather(CStitch* obj, FillGlueRoute route, LayerValues* v)
{
    CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, obj);
    if (fill != NULL) {
        v->angle = fill->Angle;
        v->stitchLength = fill->StitchLength;
        v->spacing = fill->Spacing;
    }
    switch (route) {
    case FILL_ROUTE_TATAMI: {
        CStitch_Fill_Fill* t = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, obj);
        if (t == NULL)
            return false;
        v->travel = t->UnderlayStitchLength;
        v->hasTravel = true;
        v->aux = t->AuxLength;
        v->hasAux = true;
        v->divisions = t->Divisions;
        v->hasDivisions = true;
        v->underlaySpacing = t->UnderlaySpacing;
        v->underlayLength = t->UnderlayStitchLength;
        v->underlayPercent = t->UnderlayPercent;
        v->extra = t->ExtraPercent;
        v->isPercent = t->AdjustIsPercent;
        v->adjustPercent = t->AdjustPercent;
        v->adjustDistance = t->AdjustDistance;
        v->shortStitch = t->ShortStitchOption;
        return true;
    }
    case FILL_ROUTE_COLUMN: {
        CStitch_Fill_Column* c = DYNAMIC_DOWNCAST(CStitch_Fill_Column, obj);
        if (c == NULL)
            return false;
        fromColumnFields(*c, v);
        return true;
    }
    case FILL_ROUTE_PATTERN: {
        CStitch_Fill_PatternFill* p = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, obj);
        if (p == NULL)
            return false;
        fromColumnFields(*p, v);
        v->travel = p->UnderlayStitchLength;
        v->hasTravel = true;
        return true;
    }
    case FILL_ROUTE_FILLBLEEDS: {
        CStitch_Fill_FillBleeds* b = DYNAMIC_DOWNCAST(CStitch_Fill_FillBleeds, obj);
        if (b == NULL)
            return false;
        v->aux = b->AuxLength;
        v->hasAux = true;
        v->divisions = b->Divisions;
        v->hasDivisions = true;
        v->isPercent = b->AdjustIsPercent;
        v->adjustPercent = b->AdjustPercent;
        v->adjustDistance = b->AdjustDistance;
        return true;
    }
    case FILL_ROUTE_COLUMNBLEEDS:
        return DYNAMIC_DOWNCAST(CStitch_Fill_ColumnBleeds, obj) != NULL;
    case FILL_ROUTE_GRADUAL: {
        CStitch_Special_Gradual* g = DYNAMIC_DOWNCAST(CStitch_Special_Gradual, obj);
        if (g == NULL)
            return false;
        v->angle = g->Angle;
        v->stitchLength = g->StitchLength;
        v->spacing = g->Spacing;
        v->aux = g->AuxLength;
        v->hasAux = true;
        v->divisions = g->Divisions;
        v->hasDivisions = true;
        v->isPercent = g->AdjustIsPercent;
        v->adjustPercent = g->AdjustPercent;
        v->adjustDistance = g->AdjustDistance;
        v->shortStitch = g->ShortStitchOption;
        return true;
    }
    }
    return false;
}

// One layer: block, engine, answer.
int runLayer(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
             FillGlueRoute route, int layer, bool top, const BlockPattern* pattern)
{
    FillParams block;
    FillGlueSetup setup;
    if (target == NULL || !fillGlueBlock(target, route, layer, &block, &setup))
        return 0;
    BlockPattern cleared;
    blockPatternInit(&cleared);
    const BlockPattern* bp = pattern != NULL ? pattern : &cleared;
    // The random trims and phases start from the layer's own input, not from what was filled before.
    fillResetZigzagState();
    fillSetParams(setup.style, &block, bp->width, bp->rowCount, bp->rowPoints, bp->rowStart, bp->needleX,
                  setup.edgeRun, setup.shortStitch);
    double height = glueDesignHeight();
    PointF entry = glueEnginePoint(target->Entry().GetPoint(), height);
    PointF exit = glueEnginePoint(target->Exit().GetPoint(), height);
    int total = 0;
    for (int i = 0; i < outlineCount; i++)
        total = std::max(total, items[i].start + items[i].count);
    glueSeedRandomFrom({{points, sizeof(PointF) * (size_t)total},
                        {&block, sizeof(block)},
                        {&entry, sizeof(entry)},
                        {&exit, sizeof(exit)}});
    PointF* out = NULL;
    fillSetEndTravel(top ? 1 : 0);
    int n = fillScanRegion(outlineCount, items, points, &entry, &exit, &out);
    fillSetEndTravel(0);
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
    LayerValues v;
    if (obj == NULL || block == NULL || setup == NULL || !gather(obj, route, &v))
        return 0;
    bool underlay = layer != 0;
    bool layered = route == FILL_ROUTE_TATAMI || route == FILL_ROUTE_COLUMN || route == FILL_ROUTE_PATTERN;
    glueFillParamsDefaults(block);
    float maxLength, minLength;
    glueStitchLengthLimits(&maxLength, &minLength);
    block->maxStitchLength = maxLength;
    block->minStitchLength = minLength;
    if (v.hasTravel)
        block->travelLength = (float)(v.travel * 10);
    block->rowSpacing = (float)((layered && underlay ? v.underlaySpacing : v.spacing) * 10);
    block->rowSpacing2 = block->rowSpacing;
    block->stitchLength = (float)((layered && underlay ? v.underlayLength : v.stitchLength) * 10);
    if (v.hasAux)
        block->stitchShift = (float)(v.aux * 10);
    block->angle = layered ? (float)v.angle : mirroredDegrees(v.angle);
    if (v.hasDivisions)
        block->staggerSteps = glueFillParamsField(11, v.divisions == 0 ? 1 : v.divisions);
    setup->edgeRun = 0;
    setup->shortStitch = 0;
    if (layered) {
        block->trimSide = 0;
        if (underlay) {
            block->edgeInsetPercent = glueFillParamsField(15, v.underlayPercent);
            if (layer == 2)
                block->sideInsetPercent = block->edgeInsetPercent;
        } else {
            block->entryGapRows = glueFillParamsField(18, v.extra * 100);
            block->pullCompensation = adjustCode(v.isPercent, v.adjustPercent, v.adjustDistance);
        }
        setup->edgeRun = underlay ? 1 : 0;
        setup->shortStitch = route == FILL_ROUTE_COLUMN ? 0 : (v.shortStitch ? 1 : 0);
        if (underlay)
            setup->style = 4;
        else if (route == FILL_ROUTE_TATAMI)
            setup->style = 1;
        else if (route == FILL_ROUTE_COLUMN)
            setup->style = v.shortStitch ? 7 : 2;
        else
            setup->style = 3;
    } else if (route == FILL_ROUTE_FILLBLEEDS || route == FILL_ROUTE_COLUMNBLEEDS) {
        int b = 0, a = 0, direction = 0;
        if (CStitch_Fill_FillBleeds* fb = DYNAMIC_DOWNCAST(CStitch_Fill_FillBleeds, obj)) {
            b = fb->BleedsPercentB;
            a = fb->BleedsPercentA;
            direction = fb->BleedDirection;
            block->pullCompensation = adjustCode(v.isPercent, v.adjustPercent, v.adjustDistance);
        } else if (CStitch_Fill_ColumnBleeds* cb = DYNAMIC_DOWNCAST(CStitch_Fill_ColumnBleeds, obj)) {
            b = cb->BleedsPercentB;
            a = cb->BleedsPercentA;
            direction = cb->BleedDirection;
        }
        block->trimMaxPercent = glueFillParamsField(12, b);
        block->trimMinPercent = glueFillParamsField(13, a);
        block->trimSide = glueFillParamsField(17, direction);
        setup->style = route == FILL_ROUTE_FILLBLEEDS ? 5 : 6;
    } else {
        CStitch_Special_Gradual* g = (CStitch_Special_Gradual*)obj;
        block->rowSpacing2 = (float)(g->MaxSpacing * 10);
        block->edgeInsetPercent = 0;
        block->sideInsetPercent = 0;
        block->trimSide = 0;
        block->entryGapRows = glueFillParamsField(18, (double)g->ExtraPercent * 100);
        block->pullCompensation = adjustCode(v.isPercent, v.adjustPercent, v.adjustDistance);
        block->midX = 0;
        block->midY = 0;
        block->midLineMode = (int16_t)g->MidLineMode();
        setup->style = 9;
        setup->shortStitch = v.shortStitch ? 1 : 0;
    }
    glueFillParamsClamp(block);
    return 1;
}

void fillGlueTakeLayer(CStitch* target, PointF* out, int n, double height, bool top, bool underlay)
{
    CPointD* knots = NULL;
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
    jumpWhenFar(target, 1);
    if (top) {
        CPointD last = target->Exit().GetPoint();
        target->AppendKnot(&last);
        jumpWhenFar(target, target->CPly::GetKnotCount() - 1);
    } else {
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
    FillGlueRoute route;
    int mode = 0;
    BlockPattern* pattern = NULL;
    switch (obj->GetType()) {
    case STI_FILL_FILL:
        route = FILL_ROUTE_TATAMI;
        if (CStitch_Fill_Fill* t = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, obj))
            mode = t->UnderlayMode;
        else
            fill = NULL;
        break;
    case STI_FILL_COLUMN:
        route = FILL_ROUTE_COLUMN;
        if (CStitch_Fill_Column* c = DYNAMIC_DOWNCAST(CStitch_Fill_Column, obj))
            mode = c->UnderlayMode;
        else
            fill = NULL;
        break;
    case STI_FILL_PATTERNFILL:
        route = FILL_ROUTE_PATTERN;
        if (CStitch_Fill_PatternFill* p = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, obj)) {
            mode = p->UnderlayMode;
            // Checked before anything is mirrored or copied: a pattern that fails changes nothing.
            pattern = fillGluePatternOf(p->GetFillPattern());
            if (pattern == NULL)
                return 0;
        } else {
            fill = NULL;
        }
        break;
    default:
        fill = NULL;
        route = FILL_ROUTE_TATAMI;
        break;
    }

    PointF* points = NULL;
    ContourRecord* items = NULL;
    int outlineCount = 0, total = 0;
    if (!glueOutlinesToEngine(obj->CElement::GetAttachedList(), &points, &items, &outlineCount, &total)) {
        blockPatternFree(pattern);
        return 0;
    }
    if (fill == NULL) {
        delete[] points;
        delete[] items;
        return 1;
    }

    int savedAngle = fill->Angle;
    fill->Angle = mirroredAngle(savedAngle);
    double theta = fill->Angle;
    CStitch_Fill* under = NULL;
    if (mode > 0) {
        double a = theta + (mode == 1 ? 90 : 45);
        geomNormalizeDegrees(&a);
        CStitch_Fill* u1 = (CStitch_Fill*)fill->Clone(NULL);
        u1->Angle = (int)a;
        u1->Entry() = fill->Entry();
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
            int firstLayer = u1->CPly::GetKnotCount();
            u2->JoinFront(u1);
            u2->SetAttribute(firstLayer - 1, u2->GetAttribute(firstLayer - 1) | STI_ATTR_UNDERLAY);
            delete u1;
            u1 = u2;
        }
        under = u1;
    }
    CElePoint savedEntry(fill->Entry());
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
    switch (obj->GetType()) {
    case STI_FILL_FILLBLEEDS:
        fillGlueFillBleeds(points, items, outlineCount, obj, 0, top);
        break;
    case STI_FILL_COLUMNBLEEDS:
        fillGlueColumnBleeds(points, items, outlineCount, obj, 0, top);
        break;
    case STI_SPECIAL_CROSS:
        fillGlueCross(points, items, outlineCount, obj, 0, top);
        break;
    case STI_SPECIAL_GRADUAL:
        fillGlueGradual(points, items, outlineCount, obj, 0, top);
        break;
    }
    delete[] points;
    delete[] items;
    return 1;
}
