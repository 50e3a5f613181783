/*
 * Fills the engine's stitch parameter records from a set of default stitch settings, and builds
 * two rails from a centre line. Each converter resets its record, then writes the fields its
 * stitch kind uses, with lengths turned into engine units and percentages into fractions.
 * designParamsFromDefaults runs the five converters on their places in one table. The rail builder
 * stands apart: it converts the centre line's knots to engine points, lets the engine make the
 * rails and converts them back.
 */
#include "stitches/paramtable.h"

#include <cstdlib>

#include "elements/geomhelp.h"
#include "elements/ply.h"
#include "engine/geometry/rails.h"
#include "engine/records/params.h"
#include "stitches/defstipara.h"
#include "stitches/glue.h"
#include "stitches/stiparams.h"

namespace
{
float paramsPercent(double percent)
{
    return (float)(percent / 100);
}

// The converters' common start: the engine's reset, then the general maximum and minimum.
void paramsResetDefaults(StitchParams* p)
{
    // The reset comes first, as it would otherwise wipe the two limits; for the same reason the
    // converters call this before they set a field.
    paramsInit(p);
    p->maxStitchLength = 120.0f;
    p->minStitchLength = 2.0f;
}

int32_t underlayKindOf(int mode, const int32_t* kinds, int count)
{
    // A mode outside the list gives 0 and never reads past it: with three kinds, mode 2 gives the
    // last one and mode 3 or -1 gives 0.
    return mode >= 0 && mode < count ? kinds[mode] : 0;
}

// The record at a byte position of the table.
StitchParams* recordAt(ParamTable* table, int position)
{
    // The division turns a byte position into an index, so the positions used below depend on the
    // size of StitchParams. With a record of 106 bytes, position 212 is record 2 and 636 is record
    // 6.
    return &table->records[position / (int)sizeof(StitchParams)];
}
} // namespace

float paramsAdjustValue(double percent, double distance, int isPercent)
{
    // Only the low byte of the flag counts. A percentage of 25 gives 0.25, while a distance of 0.3
    // gives -3: for positive settings the sign shows which of the two was meant.
    return (isPercent & 0xFF) != 0 ? (float)(percent / 100) : (float)(distance * -10);
}

void paramsFromFillUnderlay(StitchParams* p, CDefStiPara* set)
{
    if (p == nullptr || set == nullptr)
        return;
    const CDefStiPara_Fill& fill = set->Fill;
    paramsResetDefaults(p);
    p->stitchLength = (float)stiEngineLength(fill.UnderlayStitchLength);
    // The divisions, the angle and the auxiliary length are the same settings the top fill uses;
    // the stitch length and spacing are the underlay's own.
    p->staggerCount = (int16_t)fill.Divisions;
    p->angle = (float)fill.Angle;
    p->spacing = (float)stiEngineLength(fill.UnderlaySpacing);
    p->extraLength2 = (float)stiEngineLength(fill.AuxLength);
    // These two lengths come from the motif settings, not from the fill's.
    p->extraValue1 = (float)stiEngineLength(set->Motif.MotifSize);
    p->extraValue2 = (float)stiEngineLength(set->Motif.MotifLengthD);
    p->runStitchLength = 30.0f;
    static const int32_t kinds[] = {2001, 2044, 2045};
    p->extraOption3 = underlayKindOf(fill.UnderlayMode, kinds, 3);
}

void paramsFromFill(StitchParams* p, CDefStiPara* set)
{
    if (p == nullptr || set == nullptr)
        return;
    const CDefStiPara_Fill& fill = set->Fill;
    paramsResetDefaults(p);
    p->stitchLength = (float)stiEngineLength(fill.StitchLength);
    // The count is cut to 16 bits, so it has to stay within 32767.
    p->staggerCount = (int16_t)fill.Divisions;
    p->randomLow = paramsPercent(fill.BleedsPercentA);
    p->randomHigh = paramsPercent(fill.BleedsPercentB);
    p->angle = (float)fill.Angle;
    p->spacing = (float)stiEngineLength(fill.Spacing);
    p->extraLength2 = (float)stiEngineLength(fill.AuxLength);
    p->compensation = paramsAdjustValue(fill.AdjustPercent, fill.AdjustDistance, fill.AdjustIsPercent);
    p->extraValue3 = paramsPercent(fill.ExtraPercent);
    p->runStitchLength = 30.0f;
    p->extraValue4 = 0;
    p->extraValue5 = 0;
    p->extraOption1 = 0;
    p->mode = 0;
}

void paramsFromRadialUnderlay(StitchParams* p, CDefStiPara* set)
{
    if (p == nullptr || set == nullptr)
        return;
    const CDefStiPara_Radial& radial = set->Radial;
    paramsResetDefaults(p);
    p->stitchLength = (float)stiEngineLength(radial.UnderlayStitchLength);
    p->spacing = (float)stiEngineLength(radial.UnderlaySpacing);
    // One percentage goes into both values, so the two are equal for a radial underlay.
    p->extraValue1 = paramsPercent(radial.UnderlayPercent);
    p->extraValue2 = paramsPercent(radial.UnderlayPercent);
    p->runStitchLength = 30.0f;
    static const int32_t kinds[] = {2001, 2046, 2047, 2048, 2049, 2050, 2051, 2052, 2053};
    // The count has to follow the length of the list: a kind added without raising the 9 would
    // come out as 0.
    p->extraOption3 = underlayKindOf(radial.UnderlayKind, kinds, 9);
}

void paramsFromRadial(StitchParams* p, CDefStiPara* set)
{
    if (p == nullptr || set == nullptr)
        return;
    const CDefStiPara_Radial& radial = set->Radial;
    paramsResetDefaults(p);
    p->stitchLength = (float)stiEngineLength(radial.StitchLength);
    p->staggerCount = (int16_t)radial.Divisions;
    p->randomLow = paramsPercent(radial.BleedsPercentA);
    p->randomHigh = paramsPercent(radial.BleedsPercentB);
    p->spacing = (float)stiEngineLength(radial.Spacing);
    p->extraLength1 = (float)stiEngineLength(radial.Width);
    p->extraLength2 = (float)stiEngineLength(radial.AuxLength);
    p->compensation = paramsAdjustValue(radial.AdjustPercent, radial.AdjustDistance, radial.AdjustIsPercent);
    p->extraValue3 = paramsPercent(radial.ExtraPercent);
    p->runStitchLength = 30.0f;
    p->extraValue4 = 0.5f;
    p->extraValue5 = (float)stiEngineLength(radial.MaxSpacing);
    p->extraOption1 = 0;
    p->mode = 0;
    p->extraOption2 = 0;
    p->extraOption3 = 0;
}

void paramsFromLine(StitchParams* p, CDefStiPara* set)
{
    if (p == nullptr || set == nullptr)
        return;
    const CDefStiPara_Line& line = set->Line;
    paramsResetDefaults(p);
    p->stitchLength = (float)stiEngineLength(line.StitchLength);
    // The line settings share the record's general fields: the ratio goes into randomHigh, the
    // line width into spacing and the E width into extraLength1.
    p->randomHigh = paramsPercent(line.RatioPercent);
    p->spacing = (float)stiEngineLength(line.Width);
    p->extraLength1 = (float)stiEngineLength(line.EWidth);
    p->extraLength2 = 0;
    p->runStitchLength = 30.0f;
    // Copies the converted stitch length, so it must come after stitchLength is set.
    p->extraValue4 = p->stitchLength;
    p->extraValue5 = p->stitchLength;
    p->extraOption1 = 0;
    p->mode = 0;
    p->extraOption2 = 0;
    p->extraOption3 = 0;
}

int designParamsFromDefaults(ParamTable* table, CDefStiPara* set)
{
    if (table == nullptr || set == nullptr)
        return 0;
    // The numbers are byte positions, not indexes, and the table must reach past the record at
    // 636.
    paramsFromFillUnderlay(recordAt(table, 212), set);
    paramsFromFill(recordAt(table, 318), set);
    paramsFromRadialUnderlay(recordAt(table, 0), set);
    paramsFromRadial(recordAt(table, 530), set);
    paramsFromLine(recordAt(table, 636), set);
    return 1;
}

void railsFromCentreLine(CElement* centre, double width, double ratioPercent, CElement* railA,
                         CElement* railB)
{
    CPly* a = DYNAMIC_DOWNCAST(CPly, railA);
    CPly* b = DYNAMIC_DOWNCAST(CPly, railB);
    CPly* c = DYNAMIC_DOWNCAST(CPly, centre);
    if (a == nullptr || b == nullptr)
        return;
    // Both rails are emptied before anything can fail, so a failure leaves no old knots in them.
    // The centre line must therefore not be one of the rails, as its knots would be gone before
    // they are read.
    a->SetKnots(0, nullptr);
    b->SetKnots(0, nullptr);
    // The qualified call takes CPly's own count even if the object's class overrides it.
    int n = c != nullptr ? c->CPly::GetKnotCount() : 0;
    if (n <= 0 || c->GetKnotArray() == nullptr)
        return;
    // One height serves the conversion to engine points and the one back, so the rails return in
    // the centre line's coordinates.
    double height = glueDesignHeight();
    int16_t closed = (centre->GetKind() & ELEKIND_CLOSED) != 0 ? 1 : 0;
    PointF* pts = nullptr;
    if (!geomDesignToEnginePoints(n, c->GetKnotArray(), &pts, height))
        return;
    PointF *ra = nullptr, *rb = nullptr;
    int32_t na = 0, nb = 0;
    int built = geomCentreLineToRails(stiEngineLength(width), ratioPercent * 0.01, 0, closed, pts, n, &ra,
                                      &na, &rb, &nb);
    delete[] pts;
    CPointD *ka = nullptr, *kb = nullptr;
    // Both conversions must succeed before either rail gets its knots, so the rails are filled
    // together or both stay empty.
    if (built && na > 0 && nb > 0 && geomTenthsToPoints(na, ra, &ka, height) &&
        geomTenthsToPoints(nb, rb, &kb, height)) {
        a->SetKnots(na, ka);
        b->SetKnots(nb, kb);
    } else {
        // The first conversion may have made its array before the second failed.
        delete[] ka;
    }
    // The engine's rail arrays are released with free, unlike pts above, which needs delete[].
    std::free(ra);
    std::free(rb);
}
