/*
 * Holds the settings of five fill stitch types and turns them into stitch knots. A parameter table
 * drives the start values, storing, copying and parameter page of each type that has them, next to
 * the same step of CStitch_Fill. Four types generate through a glue function, and
 * CStitch_Fill::Generate finishes only what the glue reports as done. The rail type instead
 * converts its outlines to fixed point, calls railsGenerate and installs the points itself. An
 * archive is read back in the order it was written, so the calls inside each Serialize must keep
 * their order.
 */
#include "stitches/fillkinds.h"

#include <cmath>

#include "engine/kernels/railrows.h"
#include "ornaments/fillpattern.h"
#include "stitches/defstipara.h"
#include "stitches/fillglue.h"
#include "stitches/glue.h"
#include "stitches/tbvalues.h"

IMPLEMENT_SERIAL(CStitch_Fill_Column, CStitch_Fill, 1)
IMPLEMENT_SERIAL(CStitch_Fill_PatternFill, CStitch_Fill, 1)
IMPLEMENT_SERIAL(CStitch_Fill_FillBleeds, CStitch_Fill, 1)
IMPLEMENT_SERIAL(CStitch_Fill_ColumnBleeds, CStitch_Fill, 1)
IMPLEMENT_SERIAL(CStitch_Fill_Melco, CStitch_Fill, 1)

namespace
{
// Generates through a glue; a glue that changed nothing leaves the object as it was, unfinished.
BOOL generateThrough(CStitch_Fill* fill, int (*glue)(CStitch*))
{
    // Only 1 counts as done. The caller gets TRUE either way, so TRUE from Generate does not prove
    // that new stitches exist.
    if (glue(fill) != 1)
        return TRUE;
    // The qualified call skips virtual dispatch. A plain fill->Generate() would enter the derived
    // Generate again and recurse without end.
    fill->CStitch_Fill::Generate();
    return TRUE;
}
} // namespace

// ---- Column fill ----

CStitch_Fill_Column::CStitch_Fill_Column()
{
    m_nType = STI_FILL_COLUMN;
    stiParamsStart(kFillColumnParams, static_cast<FillColumnFields*>(this), false);
}

void CStitch_Fill_Column::Serialize(CArchive& ar)
{
    CStitch_Fill::Serialize(ar);
    stiParamsSerialize(kFillColumnParams, this, ar);
    // Set after the base class and the fields have been read, so a loaded object ends with this
    // class's code whatever the archive held.
    if (!ar.IsStoring())
        m_nType = STI_FILL_COLUMN;
}

CElement* CStitch_Fill_Column::Clone(CElement* target)
{
    // A derived class may pass its own new object as target. Only a null target creates one here,
    // and the caller receives it.
    if (target == NULL)
        target = new CStitch_Fill_Column;
    CStitch_Fill::Clone(target);
    stiParamsCopy(kFillColumnParams, this, target);
    return target;
}

BOOL CStitch_Fill_Column::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    // stiParamsApply takes the address of a BYTE, so the BOOL is reduced to 0 or 1 first. A plain
    // conversion would keep the low byte only and turn 256 into 0.
    BYTE changed = CStitch_Fill::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFillColumnParams, this, bar, onlySet, &changed);
    // Runs even when no field changed, and has no part in the returned flag.
    SetCodes(STI_FAMILY_FILL, STI_FILL_COLUMN);
    return changed;
}

BOOL CStitch_Fill_Column::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFillColumnParams, this, bar);
    CStitch_Fill::FillParamPage(bar);
    return TRUE;
}

BOOL CStitch_Fill_Column::Generate()
{
    // Overwrites the field itself, not a working copy, so the object still holds 0 after
    // generation.
    ShortStitchOption = 0;
    return generateThrough(this, fillGlueLayers);
}

void CStitch_Fill_Column::SetParamList(const ParamItem* items, int n)
{
    CStitch_Fill::SetParamList(items, n);
    stiParamsSetList(kFillColumnParams, this, items, n);
}

// ---- Pattern fill ----

CStitch_Fill_PatternFill::CStitch_Fill_PatternFill() : FillPattern(NULL)
{
    m_nType = STI_FILL_PATTERNFILL;
    stiParamsStart(kFillPatternParams, static_cast<FillColumnFields*>(this), false);
}

CStitch_Fill_PatternFill::~CStitch_Fill_PatternFill()
{
    // The object is the sole owner of its pattern; a pointer from GetFillPattern must not be used
    // after this.
    delete FillPattern;
}

void CStitch_Fill_PatternFill::SetFillPattern(CFillPattern* pattern)
{
    // Installing the pattern that is already held must not delete it, or the member would point to
    // freed memory. NULL simply drops the current pattern.
    if (FillPattern != pattern)
        delete FillPattern;
    FillPattern = pattern;
}

// Archive order is the base data, a LONG flag that is 1 or 0, the pattern if the flag is 1, then
// the fields. Here the fields come after the pattern data, and both branches depend on that.
void CStitch_Fill_PatternFill::Serialize(CArchive& ar)
{
    CStitch_Fill::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)(FillPattern != NULL ? 1 : 0);
        if (FillPattern != NULL)
            FillPattern->Serialize(ar);
    } else {
        LONG present;
        ar >> present;
        // Loading may hit an object that already has a pattern. Dropping it first avoids a leak
        // and leaves NULL when the flag is 0.
        SetFillPattern(NULL);
        if (present != 0) {
            // Stored in the member before it is read, so the destructor still frees it if the
            // archive throws halfway.
            FillPattern = new CFillPattern;
            FillPattern->Serialize(ar);
        }
        m_nType = STI_FILL_PATTERNFILL;
    }
    stiParamsSerialize(kFillPatternParams, this, ar);
}

CElement* CStitch_Fill_PatternFill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Fill_PatternFill;
    // The pattern is cloned and not shared, since both objects delete theirs. A target of another
    // class gets no pattern, and a source without one clears the target's.
    CStitch_Fill_PatternFill* t = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, target);
    if (t != NULL && t != this)
        t->SetFillPattern(FillPattern != NULL ? FillPattern->Clone() : NULL);
    CStitch_Fill::Clone(target);
    stiParamsCopy(kFillPatternParams, this, target);
    return target;
}

BOOL CStitch_Fill_PatternFill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Fill::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFillPatternParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Fill_PatternFill::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFillPatternParams, this, bar);
    CStitch_Fill::FillParamPage(bar);
    return TRUE;
}

BOOL CStitch_Fill_PatternFill::Generate()
{
    // The only case in which this type reports FALSE; the existing knots stay as they are.
    if (FillPattern == NULL)
        return FALSE;
    return generateThrough(this, fillGlueLayers);
}

void CStitch_Fill_PatternFill::SetParamList(const ParamItem* items, int n)
{
    CStitch_Fill::SetParamList(items, n);
    stiParamsSetList(kFillPatternParams, this, items, n);
}

// ---- Fill bleeds ----

CStitch_Fill_FillBleeds::CStitch_Fill_FillBleeds()
{
    m_nType = STI_FILL_FILLBLEEDS;
    // The fields come from two separate base structs, each with its own table, so storing, copying
    // and the parameter page need a call for both.
    stiParamsStart(kFillBleedsParams, static_cast<FillBleedsFields*>(this), false);
    stiParamsStart(kFillBleedsBleedsParams, static_cast<BleedsFields*>(this), false);
    m_bStitchLength = 1;
    m_nEndMode = 2;
}

void CStitch_Fill_FillBleeds::Serialize(CArchive& ar)
{
    CStitch_Fill::Serialize(ar);
    stiParamsSerialize(kFillBleedsParams, this, ar);
    // Must follow the first table in both directions, or loading would assign values to the wrong
    // fields.
    stiParamsSerialize(kFillBleedsBleedsParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_FILL_FILLBLEEDS;
}

CElement* CStitch_Fill_FillBleeds::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Fill_FillBleeds;
    CStitch_Fill::Clone(target);
    stiParamsCopy(kFillBleedsParams, this, target);
    stiParamsCopy(kFillBleedsBleedsParams, this, target);
    return target;
}

BOOL CStitch_Fill_FillBleeds::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Fill::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFillBleedsParams, this, bar, onlySet, &changed);
    stiParamsApply(kFillBleedsBleedsParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Fill_FillBleeds::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFillBleedsParams, this, bar);
    stiParamsFill(kFillBleedsBleedsParams, this, bar);
    CStitch_Fill::FillParamPage(bar);
    return TRUE;
}

BOOL CStitch_Fill_FillBleeds::Generate()
{
    // One layer only, unlike the column and pattern types, which go through fillGlueLayers.
    return generateThrough(this, fillGlueSingleLayer);
}

void CStitch_Fill_FillBleeds::SetParamList(const ParamItem* items, int n)
{
    CStitch_Fill::SetParamList(items, n);
    stiParamsSetList(kFillBleedsParams, this, items, n);
}

// ---- Column bleeds ----

CStitch_Fill_ColumnBleeds::CStitch_Fill_ColumnBleeds()
{
    m_nType = STI_FILL_COLUMNBLEEDS;
    stiParamsStart(kColumnBleedsParams, static_cast<BleedsFields*>(this), false);
}

void CStitch_Fill_ColumnBleeds::Serialize(CArchive& ar)
{
    CStitch_Fill::Serialize(ar);
    stiParamsSerialize(kColumnBleedsParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_FILL_COLUMNBLEEDS;
}

CElement* CStitch_Fill_ColumnBleeds::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Fill_ColumnBleeds;
    CStitch_Fill::Clone(target);
    stiParamsCopy(kColumnBleedsParams, this, target);
    return target;
}

BOOL CStitch_Fill_ColumnBleeds::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Fill::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kColumnBleedsParams, this, bar, onlySet, &changed);
    SetCodes(STI_FAMILY_FILL, STI_FILL_COLUMNBLEEDS);
    return changed;
}

BOOL CStitch_Fill_ColumnBleeds::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kColumnBleedsParams, this, bar);
    CStitch_Fill::FillParamPage(bar);
    return TRUE;
}

BOOL CStitch_Fill_ColumnBleeds::Generate()
{
    return generateThrough(this, fillGlueSingleLayer);
}

// ---- Melco fill ----

CStitch_Fill_Melco::CStitch_Fill_Melco()
{
    m_nType = STI_FILL_MELCO;
    stiParamsStart(kFillMelcoParams, static_cast<FillMelcoFields*>(this), false);
    // Corners 0 and 1 are the two ends of the first rail, corners 2 and 3 those of the last.
    // Serialize does not touch them, so a freshly constructed object that is then loaded works
    // with these values.
    Corners[0] = {0, 0.0f};
    Corners[1] = {0, 1.0f};
    Corners[2] = {1, 0.0f};
    Corners[3] = {1, 1.0f};
}

void CStitch_Fill_Melco::Serialize(CArchive& ar)
{
    CStitch_Fill::Serialize(ar);
    stiParamsSerialize(kFillMelcoParams, this, ar);
}

CElement* CStitch_Fill_Melco::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Fill_Melco;
    CStitch_Fill::Clone(target);
    stiParamsCopy(kFillMelcoParams, this, target);
    CStitch_Fill_Melco* t = DYNAMIC_DOWNCAST(CStitch_Fill_Melco, target);
    // The corners are copied by hand, and only to another object of this class.
    if (t != NULL && t != this) {
        for (int i = 0; i < 4; i++)
            t->Corners[i] = Corners[i];
    }
    return target;
}

namespace
{
// A design point in engine units of 1/1024, truncated; false when it does not fit 32 bits.
bool fixPoint(CPointD p, double height, FixPoint* out)
{
    // Ten engine units make one design unit, and y is measured from the other edge. With height
    // 100, the point (2.5, 40) gives x = 2.5 * 10240 = 25600 and y = 60 * 10240 = 614400.
    double x = std::trunc(p.x * 10 * 1024), y = std::trunc((height - p.y) * 10 * 1024);
    // Tested before the casts, because converting an out-of-range double to int32_t is undefined.
    // The negated form also rejects NaN. The limit lies near 209715 design units.
    if (!(std::fabs(x) < 2147483647.0 && std::fabs(y) < 2147483647.0))
        return false;
    out->x = (int32_t)x;
    out->y = (int32_t)y;
    return true;
}

// The element's knots as fixed points (array new); null when it has none or one does not fit.
FixPoint* railOf(CElement* e, double height, int* count)
{
    // An element that is not a CPly has no knots to offer and ends as null.
    CPly* ply = DYNAMIC_DOWNCAST(CPly, e);
    int n = ply != NULL ? ply->CPly::GetKnotCount() : 0;
    const CPointD* k = ply != NULL ? ply->GetKnotArray() : NULL;
    if (n <= 0 || k == NULL)
        return NULL;
    FixPoint* out = new FixPoint[n];
    for (int i = 0; i < n; i++)
        if (!fixPoint(k[i], height, &out[i])) {
            // One bad knot rejects the whole rail. The count is written only on success.
            delete[] out;
            return NULL;
        }
    *count = n;
    return out;
}
} // namespace

BOOL CStitch_Fill_Melco::Generate()
{
    CDudList* sources = CElement::GetAttachedList();
    if (sources == NULL || sources->IsEmpty())
        return FALSE;
    double height = glueDesignHeight();
    // Sources between the first and the last are ignored. With a single source both rails are the
    // same element.
    CElement* r1 = (CElement*)sources->GetHead();
    CElement* r2 = (CElement*)sources->GetTail();
    if (r1 == NULL || r2 == NULL)
        return FALSE;
    FixPoint g[4];
    for (int i = 0; i < 4; i++) {
        // The value is an unsigned BYTE, so this one test leaves just 0 and 1 for the choice
        // below.
        if (Corners[i].rail > 1)
            return FALSE;
        CElement* rail = Corners[i].rail == 0 ? r1 : r2;
        if (!fixPoint(rail->PointAtParam(Corners[i].param), height, &g[i]))
            return FALSE;
    }
    int nA = 0, nB = 0;
    FixPoint* a = railOf(r1, height, &nA);
    FixPoint* b = railOf(r2, height, &nB);
    // Both rails are converted before the test so that one exit can free whichever succeeded;
    // delete[] accepts null.
    if (a == NULL || b == NULL) {
        delete[] a;
        delete[] b;
        return FALSE;
    }
    // Adding 0.5 before truncation rounds a positive spacing to nearest: an engine length of 4.03
    // gives 80.6, then 81.1, then 81. The stitch length below is cut without rounding, so 2.999
    // gives 299.
    int32_t s = (int32_t)std::trunc(stiEngineLength(Spacing) * 20 + 0.5);
    int32_t length = (int32_t)std::trunc(StitchLength * 100);
    FixPoint* out = NULL;
    int32_t count = 0;
    // RailDivisions goes through as stored: the generator clamps it to 1..8.
    int32_t r = railsGenerate(&g[0], &g[1], &g[2], &g[3], a, nA, b, nB, (uint32_t)RailFlags, length, s,
                              RailDivisions, RailPattern, Angle * 10, &out, &count);
    delete[] a;
    delete[] b;
    // The result is released through railsFreeResult on this path too, even when it holds no
    // points.
    if (r != 0 || out == NULL || count <= 0) {
        railsFreeResult();
        return FALSE;
    }
    // Reverses fixPoint: y = 614400 at height 100 becomes 100 - 60 = 40. The points are copied out
    // before railsFreeResult, after which out is no longer valid.
    CPointD* knots = new CPointD[count];
    for (int i = 0; i < count; i++)
        knots[i] = CPointD(out[i].x / 1024.0 / 10.0, height - out[i].y / 1024.0 / 10.0);
    railsFreeResult();
    // SetKnots receives the array, which is not freed here. Entry and exit are read back from the
    // new knots, so they must be set afterwards.
    SetKnots(count, knots);
    m_entry.SetPoint(GetFirstPoint());
    m_exit.SetPoint(GetLastPoint());
    CStitch_Fill::Generate();
    return TRUE;
}
