/*
 * Implements the motif, cross, gradual and multi-pattern stitch types with their parameters
 * described by tables. For each class, one table is passed to the stiParams helpers for defaults,
 * archive, copying and bar exchange, so these methods add only what a table does not cover: the
 * base class call, type codes and owned pointers. Generate hands the object to the fill glue. The
 * multi-pattern type also manages its own region and pattern, and refuses to generate until
 * SetOwner has given it a fill.
 */
#include "stitches/fillvariants.h"

#include "ornaments/fillpattern.h"
#include "stitches/defstipara.h"
#include "stitches/fillglue.h"
#include "stitches/fillkinds.h"
#include "stitches/fillobjglue.h"
#include "stitches/stitchsources.h"
#include "stitches/tbvalues.h"

IMPLEMENT_SERIAL(CStitch_Fill_Motif, CStitch_Fill, 1)
IMPLEMENT_SERIAL(CStitch_Special_Cross, CStitch_Special, 1)
IMPLEMENT_SERIAL(CStitch_Special_Gradual, CStitch_Special, 1)
IMPLEMENT_SERIAL(CStitch_Special_MultiPattern, CStitch_Special, 1)

// ---- Motif fill ----

CStitch_Fill_Motif::CStitch_Fill_Motif() : MotifElements(NULL)
{
    m_nFamily = STI_FAMILY_SPECIAL;
    m_nType = STI_FILL_MOTIF;
    // The cast selects the FillMotifFields part of the object, whose address can differ from this
    // under multiple inheritance.
    stiParamsStart(kFillMotifParams, static_cast<FillMotifFields*>(this), false);
}

CStitch_Fill_Motif::~CStitch_Fill_Motif()
{
    stitchDeleteList(MotifElements);
}

void CStitch_Fill_Motif::SetMotifElements(CDudList* list)
{
    if (list != MotifElements)
        stitchDeleteList(MotifElements);
    MotifElements = list;
}

void CStitch_Fill_Motif::Serialize(CArchive& ar)
{
    CStitch_Fill::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (CObject*)MotifElements;
    } else {
        // Frees the old motif and leaves the member NULL before the read, so an exception cannot
        // leave a deleted list behind.
        SetMotifElements(NULL);
        MotifElements = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
        m_nType = STI_FILL_MOTIF;
    }
    // Called for both directions, after the motif list. Moving it ahead of the list on one side
    // only would break the stored order.
    stiParamsSerialize(kFillMotifParams, this, ar);
}

CElement* CStitch_Fill_Motif::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Fill_Motif;
    CStitch_Fill::Clone(target);
    CStitch_Fill_Motif* t = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, target);
    // The list is the one member copied by hand: each object deletes its own, so the target needs
    // a separate copy. A target of another class is skipped, as is this object itself.
    if (t != NULL && t != this)
        t->SetMotifElements(MotifElements != NULL ? stitchCloneList(MotifElements) : NULL);
    stiParamsCopy(kFillMotifParams, this, target);
    return target;
}

BOOL CStitch_Fill_Motif::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Fill::ApplyParamPage(bar, onlySet) ? 1 : 0;
    // The helper adds to a flag that already holds the base result, so a change in either part is
    // reported.
    stiParamsApply(kFillMotifParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Fill_Motif::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFillMotifParams, this, bar);
    CStitch_Fill::FillParamPage(bar);
    return TRUE;
}

BOOL CStitch_Fill_Motif::Generate()
{
    if (MotifElements == NULL)
        return FALSE;
    // Anything below 1 means no motif output, and the base Generate is then skipped.
    if (fillGlueMotif(this) <= 0)
        return FALSE;
    CStitch_Fill::Generate();
    return TRUE;
}

void CStitch_Fill_Motif::SetParamList(const ParamItem* items, int n)
{
    CStitch_Fill::SetParamList(items, n);
}

// ---- Cross stitch ----

CStitch_Special_Cross::CStitch_Special_Cross()
{
    m_nType = STI_SPECIAL_CROSS;
    // Two tables are used at construction: this one for the SpecialFields part, the next for the
    // cross fields. The other methods here pass only kCrossParams.
    stiParamsStart(kCrossHeadDefaults, static_cast<SpecialFields*>(this), false);
    stiParamsStart(kCrossParams, static_cast<CrossFields*>(this), false);
}

void CStitch_Special_Cross::Serialize(CArchive& ar)
{
    CStitch_Special::Serialize(ar);
    stiParamsSerialize(kCrossParams, this, ar);
}

CElement* CStitch_Special_Cross::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_Cross;
    CStitch_Special::Clone(target);
    stiParamsCopy(kCrossParams, this, target);
    return target;
}

BOOL CStitch_Special_Cross::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Special::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kCrossParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Special_Cross::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kCrossParams, this, bar);
    return CStitch_Special::FillParamPage(bar);
}

BOOL CStitch_Special_Cross::Generate()
{
    // Only a result of 1 leads to CStitch::Generate, called by name so that virtual dispatch plays
    // no part. The return value is TRUE either way.
    if (fillGlueSingleLayer(this) == 1)
        CStitch::Generate();
    return TRUE;
}

void CStitch_Special_Cross::SetParamList(const ParamItem* items, int n)
{
    CStitch_Special::SetParamList(items, n);
    // Runs after the base class, so where both handle a key, the table's value is the one that
    // stays.
    stiParamsSetList(kCrossParams, this, items, n);
}

// ---- Gradual fill ----

CStitch_Special_Gradual::CStitch_Special_Gradual()
{
    m_nFamily = STI_FAMILY_FILL;
    m_nType = STI_SPECIAL_GRADUAL;
    stiParamsStart(kGradualHeadDefaults, static_cast<SpecialFields*>(this), false);
    stiParamsStart(kGradualParams, static_cast<GradualFields*>(this), false);
}

void CStitch_Special_Gradual::Serialize(CArchive& ar)
{
    CStitch_Special::Serialize(ar);
    stiParamsSerialize(kGradualParams, this, ar);
    // Loading restores the type code after the base part and the table have been read; storing
    // leaves it untouched.
    if (!ar.IsStoring())
        m_nType = STI_SPECIAL_GRADUAL;
}

CElement* CStitch_Special_Gradual::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_Gradual;
    CStitch_Special::Clone(target);
    stiParamsCopy(kGradualParams, this, target);
    return target;
}

BOOL CStitch_Special_Gradual::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Special::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kGradualParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Special_Gradual::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kGradualParams, this, bar);
    return CStitch_Special::FillParamPage(bar);
}

BOOL CStitch_Special_Gradual::Generate()
{
    if (fillGlueSingleLayer(this) == 1)
        CStitch::Generate();
    return TRUE;
}

int CStitch_Special_Gradual::MidLineMode() const
{
    // Indexed by direction, with entry 0 as filler: direction 2 gives 1 and direction 4 gives 3.
    // Values outside 1 to 4 never reach the array and give 0.
    static const int modes[5] = {0, 2, 1, 4, 3};
    return GradientDirection >= 1 && GradientDirection <= 4 ? modes[GradientDirection] : 0;
}

void CStitch_Special_Gradual::SetParamList(const ParamItem* items, int n)
{
    CStitch_Special::SetParamList(items, n);
    stiParamsSetList(kGradualParams, this, items, n);
}

// ---- Multi-pattern ----

CStitch_Special_MultiPattern::CStitch_Special_MultiPattern() : FillPattern(NULL), Owner(NULL)
{
    m_nType = STI_SPECIAL_MULTIPATTERN;
    stiParamsStart(kMultiPatternParams, static_cast<MultiPatternFields*>(this), false);
}

CStitch_Special_MultiPattern::~CStitch_Special_MultiPattern()
{
    // The region is this object's own.
    if (m_pAttached != NULL)
        m_pAttached->DeleteAll();
    // Only the pattern is freed here. Owner belongs elsewhere and may be shared with clones of
    // this object.
    delete FillPattern;
}

void CStitch_Special_MultiPattern::SetFillPattern(CFillPattern* pattern)
{
    if (FillPattern != pattern)
        delete FillPattern;
    FillPattern = pattern;
}

int CStitch_Special_MultiPattern::SetOwner(CStitch_Fill* fill)
{
    // A refused fill leaves the former owner set; NULL is refused too.
    if (fill == NULL || !(fill->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill)) ||
                          fill->IsKindOf(RUNTIME_CLASS(CStitch_Fill_PatternFill))))
        return 0;
    Owner = fill;
    return 1;
}

void CStitch_Special_MultiPattern::Serialize(CArchive& ar)
{
    CStitch_Special::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)(FillPattern != NULL ? 1 : 0);
        if (FillPattern != NULL)
            FillPattern->Serialize(ar);
        // Written after the flag and the optional pattern, which is also where loading reads the
        // table. The early return keeps the claiming step below for loading only.
        stiParamsSerialize(kMultiPatternParams, this, ar);
        return;
    }
    // The region elements were read as references: this object owns them, so it claims each one;
    // an element another owner has claimed already is not taken into the region.
    if (m_pAttached != NULL) {
        for (POSITION pos = m_pAttached->GetHeadPosition(); pos != NULL;) {
            // The position is saved because GetNext advances pos; the current entry can then be
            // removed without breaking the walk.
            POSITION at = pos;
            CObject* e = m_pAttached->GetNext(pos);
            if (e == NULL || !ar.ClaimOwnership(e))
                m_pAttached->RemoveAt(at);
        }
    }
    LONG present;
    ar >> present;
    SetFillPattern(NULL);
    if (present != 0) {
        // The member takes the pattern before it is read, so it is freed with this object even if
        // loading fails halfway.
        FillPattern = new CFillPattern;
        FillPattern->Serialize(ar);
    }
    stiParamsSerialize(kMultiPatternParams, this, ar);
    m_nType = STI_SPECIAL_MULTIPATTERN;
}

CElement* CStitch_Special_MultiPattern::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_MultiPattern;
    CStitch_Special_MultiPattern* t = DYNAMIC_DOWNCAST(CStitch_Special_MultiPattern, target);
    // Without this exit, cloning onto itself would clear its own region pointer below.
    if (t == this)
        return target;
    if (t != NULL)
        t->SetFillPattern(FillPattern != NULL ? FillPattern->Clone() : NULL);
    // The base copy takes the attached list's pointers; the region is then replaced by copies.
    CDudList* keep = t != NULL ? t->m_pAttached : NULL;
    // Hides the target's own list from the base copy; it is put back once the borrowed pointers
    // have been removed.
    if (t != NULL)
        t->m_pAttached = NULL;
    CStitch_Special::Clone(target);
    if (t == NULL)
        return target;
    if (t->m_pAttached != NULL) {
        // The elements in this list still belong to the source, so they are only detached before
        // the list object is deleted.
        t->m_pAttached->RemoveAll();
        delete t->m_pAttached;
    }
    t->m_pAttached = keep;
    t->Owner = Owner;
    if (m_pAttached != NULL) {
        if (t->m_pAttached == NULL)
            t->m_pAttached = new CDudList;
        else
            t->m_pAttached->DeleteAll();
        // Each element is cloned so that both objects can later delete their regions separately.
        // Their order is kept, and NULL entries are left out.
        for (POSITION pos = m_pAttached->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m_pAttached->GetNext(pos);
            CElement* copy = e != NULL ? e->Clone(NULL) : NULL;
            if (copy != NULL)
                t->m_pAttached->AddTail(copy);
        }
    } else if (t->m_pAttached != NULL) {
        t->m_pAttached->DeleteAll();
        delete t->m_pAttached;
        t->m_pAttached = NULL;
    }
    stiParamsCopy(kMultiPatternParams, this, target);
    return target;
}

BOOL CStitch_Special_MultiPattern::TakeSources(CStitchSources* cmd)
{
    if (cmd == NULL)
        return FALSE;
    m_entry = cmd->m_entry;
    m_exit = cmd->m_exit;
    // The region is owned and deleted with this object: it is made of copies, never of the
    // user's outlines.
    CDudList* region = new CDudList;
    if (cmd->m_pSource != NULL) {
        CElement probe;
        probe.SetAttachedList(new CDudList);
        probe.SetAttachedFromSelection(cmd->m_pSource);
        for (POSITION pos = probe.GetAttachedList()->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)probe.GetAttachedList()->GetNext(pos);
            CElement* copy = e != NULL ? e->Clone(NULL) : NULL;
            if (copy != NULL)
                region->AddTail(copy);
        }
    }
    // The old region's elements are deleted only after the new copies exist, and before the list
    // is replaced.
    if (m_pAttached != NULL)
        m_pAttached->DeleteAll();
    SetAttachedList(region);
    ApplyParamPage(cmd->GetParamBar(), FALSE);
    return TRUE;
}

BOOL CStitch_Special_MultiPattern::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Special::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kMultiPatternParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Special_MultiPattern::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kMultiPatternParams, this, bar);
    return CStitch_Special::FillParamPage(bar);
}

BOOL CStitch_Special_MultiPattern::Generate()
{
    // Both must be set first: the pattern by SetFillPattern or loading, the owner by SetOwner or a
    // clone. A newly loaded object has a NULL owner and so returns FALSE.
    if (FillPattern == NULL || Owner == NULL)
        return FALSE;
    CDudList self;
    self.AddTail(this);
    int r = fillGlueMultiPatterns(&self);
    // Detaches this object from the temporary list without deleting it.
    self.RemoveAll();
    return r == 1;
}
