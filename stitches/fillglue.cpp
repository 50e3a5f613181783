#include "stitches/fillglue.h"

#include <cmath>
#include <cstdlib>

#include "elements/geomhelp.h"
#include "engine/areas/fillscan.h"
#include "engine/records/block.h"
#include "stitches/fill.h"
#include "stitches/glue.h"

namespace
{
// The fill's angle mirrored for the engine, in 32 bits whatever the stored angle.
int mirroredAngle(int angle)
{
    double m = 360.0 - (double)angle;
    return m >= 2147483647.0 ? 2147483647 : (int)m;
}

int underlayModeOf(CStitch* obj)
{
    CStitch_Fill_Fill* tatami = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, obj);
    if (tatami != NULL && obj->GetType() == STI_FILL_FILL)
        return tatami->UnderlayMode;
    return 0;
}
} // namespace

int fillGlueTatamiLayer(const PointF* points, const ContourRecord* items, int outlineCount,
                        CStitch_Fill_Fill* target, int layer, bool top)
{
    if (target == NULL)
        return 0;
    bool underlay = layer != 0;
    FillParams block;
    glueFillParamsDefaults(&block);
    float maxLength, minLength;
    glueStitchLengthLimits(&maxLength, &minLength);
    block.maxStitchLength = maxLength;
    block.minStitchLength = minLength;
    block.travelLength = (float)(target->UnderlayStitchLength * 10);
    block.rowSpacing = (float)((underlay ? target->UnderlaySpacing : target->Spacing) * 10);
    block.rowSpacing2 = block.rowSpacing;
    block.stitchLength = (float)((underlay ? target->UnderlayStitchLength : target->StitchLength) * 10);
    block.stitchShift = (float)(target->AuxLength * 10);
    block.angle = (float)target->Angle;
    block.staggerSteps = glueFillParamsField(11, target->Divisions == 0 ? 1 : target->Divisions);
    block.trimSide = 0;
    if (underlay) {
        block.edgeInsetPercent = glueFillParamsField(15, target->UnderlayPercent);
        if (layer == 2)
            block.sideInsetPercent = block.edgeInsetPercent;
    } else {
        block.entryGapRows = glueFillParamsField(18, target->ExtraPercent * 100);
        // A percentage, or the distance in tenths truncated on its own and marked by the 10000 bias.
        if (target->AdjustIsPercent)
            block.pullCompensation = glueFillParamsField(19, target->AdjustPercent);
        else
            block.pullCompensation =
                glueFillParamsField(19, 10000.0 + std::trunc(target->AdjustDistance * 10));
    }
    glueFillParamsClamp(&block);
    BlockPattern pattern;
    blockPatternInit(&pattern);
    int style = underlay ? 4 : 1;
    fillSetParams(style, &block, pattern.width, pattern.rowCount, pattern.rowPoints, pattern.rowStart,
                  pattern.needleX, underlay ? 1 : 0, target->ShortStitchOption ? 1 : 0);

    double height = glueDesignHeight();
    PointF entry = glueEnginePoint(target->Entry().GetPoint(), height);
    PointF exit = glueEnginePoint(target->Exit().GetPoint(), height);
    PointF* out = NULL;
    int n = fillScanRegion(outlineCount, items, points, &entry, &exit, &out);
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
    if (top) {
        CPointD last = target->Exit().GetPoint();
        target->AppendKnot(&last);
    } else {
        target->Exit().SetPoint(target->GetLastPoint());
    }
    if (style == 4)
        for (int i = 0; i < n; i++)
            target->SetAttribute(i, target->GetAttribute(i) | STI_ATTR_UNDERLAY);
    return 1;
}

int fillGlueLayers(CStitch* obj)
{
    if (obj == NULL)
        return 0;
    CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, obj);
    bool top = fill == NULL || fill->EndAtExit != 0;
    CStitch_Fill_Fill* tatami =
        obj->GetType() == STI_FILL_FILL ? DYNAMIC_DOWNCAST(CStitch_Fill_Fill, obj) : NULL;
    int mode = underlayModeOf(obj);

    PointF* points = NULL;
    ContourRecord* items = NULL;
    int outlineCount = 0, total = 0;
    if (!glueOutlinesToEngine(obj->CElement::GetAttachedList(), &points, &items, &outlineCount, &total))
        return 0;
    if (fill == NULL || tatami == NULL) {
        delete[] points;
        delete[] items;
        return 1;
    }

    int savedAngle = fill->Angle;
    fill->Angle = mirroredAngle(savedAngle);
    double theta = fill->Angle;
    CStitch_Fill_Fill* under = NULL;
    if (mode > 0) {
        double a = theta + (mode == 1 ? 90 : 45);
        geomNormalizeDegrees(&a);
        CStitch_Fill_Fill* u1 = (CStitch_Fill_Fill*)tatami->Clone(NULL);
        u1->Angle = (int)a;
        u1->Entry() = tatami->Entry();
        u1->Exit() = tatami->Entry();
        fillGlueTatamiLayer(points, items, outlineCount, u1, mode == 1 ? 1 : 2, false);
        if (mode == 2) {
            CStitch_Fill_Fill* u2 = (CStitch_Fill_Fill*)tatami->Clone(NULL);
            a -= 90;
            geomNormalizeDegrees(&a);
            u2->Angle = (int)a;
            u2->Entry() = u1->Exit();
            u2->Exit() = u1->Exit();
            fillGlueTatamiLayer(points, items, outlineCount, u2, 2, false);
            int firstLayer = u1->CPly::GetKnotCount();
            u2->JoinFront(u1);
            u2->SetAttribute(firstLayer - 1, u2->GetAttribute(firstLayer - 1) | STI_ATTR_UNDERLAY);
            delete u1;
            u1 = u2;
        }
        under = u1;
    }
    CElePoint savedEntry(tatami->Entry());
    if (under != NULL)
        tatami->Entry() = under->Exit();
    fillGlueTatamiLayer(points, items, outlineCount, tatami, 0, top);
    if (under != NULL) {
        tatami->Entry() = savedEntry;
        tatami->JoinFront(under);
        delete under;
    }
    delete[] points;
    delete[] items;
    fill->Angle = savedAngle;
    return 1;
}
