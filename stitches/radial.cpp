/*
 * Holds the state of the radial stitch types and carries it through saving, copying, transforms
 * and the parameter bars, while the radialGlue functions prepare the rows. The base handles the
 * shared parameter table and the guide-line list; each derived type calls the base version and
 * adds its own tables. A table therefore has to appear in the type's constructor, Serialize, Clone
 * and bar methods alike, and the order of the Serialize calls fixes the stored layout.
 * UpdateGuideLines derives guide-line knots from their source parameters, and RemapGuideParams
 * converts those parameters when a source changes class.
 */
#include "stitches/radial.h"
#include "stitches/stitchsources.h"

#include "elements/arc.h"
#include "elements/dudgl.h"
#include "elements/ellipse.h"
#include "elements/rectd.h"
#include "ornaments/fillpattern.h"
#include "stitches/defstipara.h"
#include "stitches/fill.h"
#include "stitches/manual.h"
#include "stitches/radialglue.h"
#include "stitches/stitchhost.h"
#include "stitches/tbvalues.h"

// The last argument is the MFC schema number stored with the class. Raising it makes CArchive
// refuse objects stored under the old number.
IMPLEMENT_SERIAL(CStitch_Radial, CStitch, 1)
IMPLEMENT_SERIAL(CStitch_Radial_Line, CStitch_Radial, 1)
IMPLEMENT_SERIAL(CStitch_Radial_2Lines, CStitch_Radial, 1)
IMPLEMENT_SERIAL(CStitch_Radial_BleedsFill, CStitch_Radial, 1)
IMPLEMENT_SERIAL(CStitch_Radial_BleedsSatin, CStitch_Radial, 1)
IMPLEMENT_SERIAL(CStitch_Radial_PatternFill, CStitch_Radial, 1)

namespace
{
// A generation through radialGlueGenerate: true (after the finishing) when the glue prepared it.
BOOL generateBand(CStitch_Radial* s)
{
    // Only a result of 1 leads on to the base step; with any other the caller reports failure.
    if (radialGlueGenerate(s) != 1)
        return FALSE;
    // The qualified name calls the base version directly. A virtual call would return to the
    // derived Generate, which calls this function, and never end.
    s->CStitch::Generate();
    return TRUE;
}

bool hasGuides(CDudList* list)
{
    return list != NULL && !list->IsEmpty();
}
} // namespace

CStitch_Radial::CStitch_Radial() : GuideLines(NULL)
{
    m_nFamily = STI_FAMILY_RADIAL;
    // The parameter start values are set here for the base table only; each derived constructor
    // then does the same for its own tables.
    stiParamsStart(kRadialParams, static_cast<RadialFields*>(this), false);
}

CStitch_Radial::~CStitch_Radial()
{
    stitchDeleteList(GuideLines);
}

void CStitch_Radial::SetGuideLines(CDudList* list)
{
    // Installing the list already held must not delete it, so the old list goes only when the
    // pointer differs.
    if (list != GuideLines)
        stitchDeleteList(GuideLines);
    GuideLines = list;
}

// The two modes give ranges that don't overlap: at least 1.0 for a percentage, at most 0 for a
// distance. A percentage of 100 gives 2 and is held at 1.5. A distance of 20 gives -200, while 60
// gives -600 and is held at -500. A negative percentage ends at 1.0 and a negative distance at 0.
float CStitch_Radial::AdjustValue() const
{
    if (AdjustIsPercent) {
        double v = 1 + AdjustPercent / 100;
        return (float)(v < 1.0 ? 1.0 : (v > 1.5 ? 1.5 : v));
    }
    double v = -10 * AdjustDistance;
    return (float)(v > 0 ? 0 : (v < -500 ? -500 : v));
}

void CStitch_Radial::Serialize(CArchive& ar)
{
    CStitch::Serialize(ar);
    stiParamsSerialize(kRadialParams, this, ar);
    if (ar.IsStoring()) {
        // The cast selects MFC's object pointer operator, which stores the class along with the
        // object and can also store a null pointer.
        ar << (CObject*)GuideLines;
        return;
    }
    // The old list is deleted and the member cleared before the read, so an exception from the
    // archive can't leave a pointer to a deleted list behind.
    SetGuideLines(NULL);
    GuideLines = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
    // The guide lines are used as such (parameters and two knots): any other entry is refused.
    // Null entries stay; the glue passes over them.
    if (GuideLines != NULL)
        for (POSITION pos = GuideLines->GetHeadPosition(); pos != NULL;) {
            CObject* g = GuideLines->GetNext(pos);
            // The list is already in the member when this throws, so the destructor still frees
            // it.
            if (g != NULL && !g->IsKindOf(RUNTIME_CLASS(CGuideLine)))
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        }
    // Set after everything is read, so the family code is right whatever the earlier steps left in
    // it.
    m_nFamily = STI_FAMILY_RADIAL;
}

template <typename Op> void CStitch_Radial::eachGuide(CElement* ref, Op op)
{
    if (GuideLines == NULL)
        return;
    CStitch_Radial* r = DYNAMIC_DOWNCAST(CStitch_Radial, ref);
    // A reference that is this object itself counts as none, so op gets a null reference for each
    // guide line.
    CDudList* refs = r != NULL && r != this ? r->GuideLines : NULL;
    POSITION rpos = refs != NULL ? refs->GetHeadPosition() : NULL;
    for (POSITION pos = GuideLines->GetHeadPosition(); pos != NULL;) {
        CGuideLine* g = (CGuideLine*)GuideLines->GetNext(pos);
        CElement* gref = NULL;
        if (refs != NULL) {
            if (rpos == NULL)
                return;
            // The reference list advances before the null check below, so a null guide line uses
            // up its partner and the later pairs stay aligned. The partner itself may be null.
            gref = (CElement*)refs->GetNext(rpos);
        }
        if (g != NULL)
            op(g, gref);
    }
}

void CStitch_Radial::Move(CPointD offset, CElement* ref)
{
    CStitch::Move(offset, ref);
    // Each guide line gets its counterpart in the reference, or null, just as the object gets ref.
    eachGuide(ref, [&](CGuideLine* g, CElement* r) { g->Move(offset, r); });
}

void CStitch_Radial::Rotate(CPointD centre, double radians, CElement* ref)
{
    CStitch::Rotate(centre, radians, ref);
    eachGuide(ref, [&](CGuideLine* g, CElement* r) { g->Rotate(centre, radians, r); });
}

void CStitch_Radial::ApplyGl(CDudGl* gl, CElement* ref)
{
    CStitch::ApplyGl(gl, ref);
    // A null transform is still passed to the base but leaves the guide lines alone.
    if (gl != NULL)
        eachGuide(ref, [&](CGuideLine* g, CElement* r) { g->ApplyGl(gl, r); });
}

// The guide lines follow the object's own scaling: the one that maps a copy of the reference's
// box, taken before the object moves.
BOOL CStitch_Radial::ResizeBy(CPointD c1, CPointD c2, CElement* ref)
{
    // Without a reference the object's own box, as it stands before the resize, defines the
    // scaling.
    CElement* r = ref != NULL ? ref : this;
    CRectD frame;
    CRectD* box = r->GetBoundingBox();
    if (box != NULL)
        frame.CopyCoords(*box);
    CDudGl scaling;
    scaling.PushMatrix();
    // Built before the base call and used after it, so outline and guide lines go through the same
    // mapping even when that call changes the box.
    scaling.ScaleRectBy(c1, c2, &frame);
    CStitch::ResizeBy(c1, c2, ref);
    eachGuide(ref, [&](CGuideLine* g, CElement* gref) { g->ApplyGl(&scaling, gref); });
    // The pushed matrix holds the scaling, so it is popped only after the last guide line has used
    // it.
    scaling.PopMatrix();
    return TRUE;
}

CElement* CStitch_Radial::Clone(CElement* target)
{
    // Derived types create their own object and pass it in, so this line creates a plain base
    // object only when Clone is called on the base itself.
    if (target == NULL)
        target = new CStitch_Radial;
    CStitch::Clone(target);
    stiParamsCopy(kRadialParams, this, target);
    CStitch_Radial* t = DYNAMIC_DOWNCAST(CStitch_Radial, target);
    // The target gets a cloned list because each object deletes its own. A source without guide
    // lines clears the target's, and cloning onto itself leaves the list alone.
    if (t != NULL && t != this)
        t->SetGuideLines(GuideLines != NULL ? stitchCloneList(GuideLines) : NULL);
    return target;
}

BOOL CStitch_Radial::TakeSources(CStitchSources* cmd)
{
    if (cmd == NULL || !cmd->IsRadialSource())
        return FALSE;
    return takeSourcesFrom(cmd);
}

BYTE CStitch_Radial::applyRadial(CTBValues* bar, BOOL onlySet)
{
    // BOOL is an int, so the result is reduced to 0 or 1 before it goes into a BYTE; a value such
    // as 256 would otherwise become 0. Derived types carry on with this byte and pass it to their
    // own tables.
    BYTE changed = CStitch::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kRadialParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Radial::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    return applyRadial(bar, onlySet);
}

BOOL CStitch_Radial::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kRadialParams, this, bar);
    CStitch::FillParamPage(bar);
    return TRUE;
}

void CStitch_Radial::SetParamList(const ParamItem* items, int n)
{
    stiParamsSetList(kRadialParams, this, items, n);
}

BOOL CStitch_Radial::UpdateGuideLines()
{
    CDudList* sources = CElement::GetAttachedList();
    if (GuideLines == NULL || sources == NULL || sources->IsEmpty())
        return FALSE;
    // With a single source, head and tail are the same outline and both ends of each guide line
    // lie on it.
    CElement* first = (CElement*)sources->GetHead();
    CElement* last = (CElement*)sources->GetTail();
    if (first == NULL || last == NULL)
        return FALSE;
    for (POSITION pos = GuideLines->GetHeadPosition(); pos != NULL;) {
        CGuideLine* g = (CGuideLine*)GuideLines->GetNext(pos);
        if (g == NULL)
            continue;
        // Knot 0 belongs to the first source and knot 1 to the last. RemapGuideParams relies on
        // the same pairing.
        g->SetKnot(0, first->PointAtParam(g->m_dFirstParam));
        g->SetKnot(1, last->PointAtParam(g->m_dSecondParam));
    }
    // Also true for an empty guide-line list, where there was nothing to place.
    return TRUE;
}

BOOL CStitch_Radial::RemapGuideParams(CDudList* newSources)
{
    CDudList* sources = CElement::GetAttachedList();
    if (GuideLines == NULL || newSources == NULL || newSources->IsEmpty() || sources == NULL ||
        sources->IsEmpty())
        return FALSE;
    CElement* f = (CElement*)sources->GetHead();
    CElement* l = (CElement*)sources->GetTail();
    CElement* f2 = (CElement*)newSources->GetHead();
    CElement* l2 = (CElement*)newSources->GetTail();
    // The new outlines are checked here because remap calls IsKindOf on them unguarded; a null old
    // outline is handled inside remap.
    if (f2 == NULL || l2 == NULL)
        return FALSE;
    // One end of every guide line: its parameter on the old source moved onto the new one.
    auto remap = [&](CElement* old, CElement* now, bool firstEnd) {
        if (old == NULL)
            return;
        CArc* arc = DYNAMIC_DOWNCAST(CArc, old);
        // An arc replaced by another arc keeps its parameters, since both measure them the same
        // way. The ellipse test below follows the same rule.
        if (arc != NULL && now->IsKindOf(RUNTIME_CLASS(CArc)))
            arc = NULL;
        bool ellipse =
            arc == NULL && old->IsKindOf(RUNTIME_CLASS(CEllipse)) && !now->IsKindOf(RUNTIME_CLASS(CEllipse));
        // Parameters on any other class of old outline stay as they are.
        if (arc == NULL && !ellipse)
            return;
        for (POSITION pos = GuideLines->GetHeadPosition(); pos != NULL;) {
            CGuideLine* g = (CGuideLine*)GuideLines->GetNext(pos);
            if (g == NULL)
                continue;
            double& param = firstEnd ? g->m_dFirstParam : g->m_dSecondParam;
            if (arc != NULL) {
                // The arc converts its own parameter, so this case needs neither the knot nor the
                // new outline.
                param = arc->ArcParamToPolylinePos(param);
            } else {
                double t = param;
                // An ellipse end is found again by projecting its current knot onto the new
                // outline. The knots must therefore still lie where the old source put them, so
                // call this before anything moves them.
                now->ProjectPoint(g->GetKnot(firstEnd ? 0 : 1), 0.0005, &t);
                param = t;
            }
        }
    };
    // The two calls change different parameters, so they don't disturb each other even when one
    // outline is both first and last.
    remap(f, f2, true);
    remap(l, l2, false);
    // True means the lists were usable, not that a parameter changed. The knots are not touched
    // here.
    return TRUE;
}

// ---- Radial line ----

CStitch_Radial_Line::CStitch_Radial_Line()
{
    m_nType = STI_RADIAL_LINE;
    // The base constructor has already set the radial start values; the underlay and line tables
    // cover the fields this type adds.
    stiParamsStart(kRadialLineUnderlay, static_cast<RadialUnderlayFields*>(this), false);
    stiParamsStart(kRadialLineParams, static_cast<RadialLineFields*>(this), false);
}

void CStitch_Radial_Line::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    // Loading and storing share these calls, so swapping the two tables would make existing files
    // read into the wrong fields.
    stiParamsSerialize(kRadialLineUnderlay, this, ar);
    stiParamsSerialize(kRadialLineParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_RADIAL_LINE;
}

CElement* CStitch_Radial_Line::Clone(CElement* target)
{
    // Created before the base call, which would otherwise make a plain CStitch_Radial without the
    // line fields.
    if (target == NULL)
        target = new CStitch_Radial_Line;
    CStitch_Radial::Clone(target);
    stiParamsCopy(kRadialLineUnderlay, this, target);
    stiParamsCopy(kRadialLineParams, this, target);
    return target;
}

BOOL CStitch_Radial_Line::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    // Starts from the result of the common and radial parts, then hands the same byte to both
    // tables of this type.
    BYTE changed = applyRadial(bar, onlySet);
    stiParamsApply(kRadialLineUnderlay, this, bar, onlySet, &changed);
    stiParamsApply(kRadialLineParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Radial_Line::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kRadialLineUnderlay, this, bar);
    stiParamsFill(kRadialLineParams, this, bar);
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_Line::Generate()
{
    Hold = 0;
    // Only -1 counts as failure here, whereas generateBand accepts nothing but 1. Passing this
    // type through generateBand would reject other results that are accepted now.
    if (radialGlueLine(this) == -1)
        return FALSE;
    CStitch::Generate();
    return TRUE;
}

void CStitch_Radial_Line::SetParamList(const ParamItem* items, int n)
{
    CStitch_Radial::SetParamList(items, n);
    stiParamsSetList(kRadialLineUnderlay, this, items, n);
    stiParamsSetList(kRadialLineParams, this, items, n);
}

// ---- Two-line radial ----

CStitch_Radial_2Lines::CStitch_Radial_2Lines()
{
    m_nType = STI_RADIAL_2LINES;
    stiParamsStart(kRadial2LinesUnderlay, static_cast<RadialUnderlayFields*>(this), false);
    stiParamsStart(kRadial2LinesParams, static_cast<Radial2LinesFields*>(this), false);
}

void CStitch_Radial_2Lines::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    // The rows per offset cycle and the row shift are kept before the underlay.
    int afterUnderlay = stiParamIndex(kRadial2LinesParams, "MaxSpacing");
    // The table is stored in two pieces that meet at the MaxSpacing entry, with the underlay
    // between them. Moving an entry across that point changes the stored layout.
    stiParamsSerialize(kRadial2LinesParams, this, ar, 0, afterUnderlay);
    stiParamsSerialize(kRadial2LinesUnderlay, this, ar);
    stiParamsSerialize(kRadial2LinesParams, this, ar, afterUnderlay);
    if (!ar.IsStoring())
        m_nType = STI_RADIAL_2LINES;
}

CElement* CStitch_Radial_2Lines::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_2Lines;
    CStitch_Radial::Clone(target);
    stiParamsCopy(kRadial2LinesUnderlay, this, target);
    stiParamsCopy(kRadial2LinesParams, this, target);
    return target;
}

BOOL CStitch_Radial_2Lines::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, onlySet);
    stiParamsApply(kRadial2LinesUnderlay, this, bar, onlySet, &changed);
    stiParamsApply(kRadial2LinesParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Radial_2Lines::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kRadial2LinesUnderlay, this, bar);
    stiParamsFill(kRadial2LinesParams, this, bar);
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_2Lines::Generate()
{
    // Checked before Hold is cleared, so a call refused for lack of guide lines leaves the flag as
    // it was.
    if (!hasGuides(GuideLines))
        return FALSE;
    Hold = 0;
    return generateBand(this);
}

void CStitch_Radial_2Lines::SetParamList(const ParamItem* items, int n)
{
    CStitch_Radial::SetParamList(items, n);
    stiParamsSetList(kRadial2LinesParams, this, items, n);
    stiParamsSetList(kRadial2LinesUnderlay, this, items, n);
}

// ---- Bleeds fill ----

CStitch_Radial_BleedsFill::CStitch_Radial_BleedsFill()
{
    m_nType = STI_RADIAL_BLEEDSFILL;
    stiParamsStart(kRadialBleedsFillParams, static_cast<RadialBleedsFillFields*>(this), false);
}

void CStitch_Radial_BleedsFill::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    stiParamsSerialize(kRadialBleedsFillParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_RADIAL_BLEEDSFILL;
}

CElement* CStitch_Radial_BleedsFill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_BleedsFill;
    CStitch_Radial::Clone(target);
    stiParamsCopy(kRadialBleedsFillParams, this, target);
    return target;
}

BOOL CStitch_Radial_BleedsFill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, onlySet);
    stiParamsApply(kRadialBleedsFillParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Radial_BleedsFill::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kRadialBleedsFillParams, this, bar);
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_BleedsFill::Generate()
{
    // Unlike the two-line type, this one neither requires guide lines nor clears Hold before the
    // glue runs.
    return generateBand(this);
}

void CStitch_Radial_BleedsFill::SetParamList(const ParamItem* items, int n)
{
    CStitch_Radial::SetParamList(items, n);
    stiParamsSetList(kRadialBleedsFillParams, this, items, n);
}

// ---- Bleeds satin ----

CStitch_Radial_BleedsSatin::CStitch_Radial_BleedsSatin()
{
    m_nType = STI_RADIAL_BLEEDSSATIN;
    stiParamsStart(kRadialBleedsSatinParams, static_cast<RadialBleedsSatinFields*>(this), false);
}

void CStitch_Radial_BleedsSatin::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    stiParamsSerialize(kRadialBleedsSatinParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_RADIAL_BLEEDSSATIN;
}

CElement* CStitch_Radial_BleedsSatin::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_BleedsSatin;
    CStitch_Radial::Clone(target);
    stiParamsCopy(kRadialBleedsSatinParams, this, target);
    return target;
}

BOOL CStitch_Radial_BleedsSatin::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, FALSE);
    stiParamsApply(kRadialBleedsSatinParams, this, bar, onlySet, &changed);
    // Done last, so the codes hold whatever the calls above wrote to them.
    SetCodes(STI_FAMILY_RADIAL, STI_RADIAL_BLEEDSSATIN);
    return changed;
}

BOOL CStitch_Radial_BleedsSatin::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kRadialBleedsSatinParams, this, bar);
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_BleedsSatin::Generate()
{
    return generateBand(this);
}

// ---- Pattern fill ----

CStitch_Radial_PatternFill::CStitch_Radial_PatternFill() : FillPattern(NULL)
{
    m_nType = STI_RADIAL_PATTERNFILL;
    stiParamsStart(kRadialPatternUnderlay, static_cast<RadialUnderlayFields*>(this), false);
}

CStitch_Radial_PatternFill::~CStitch_Radial_PatternFill()
{
    // Deleting a null pattern does nothing. The base destructor then frees the guide lines.
    delete FillPattern;
}

void CStitch_Radial_PatternFill::SetFillPattern(CFillPattern* pattern)
{
    // As with the guide lines, passing the pattern already held keeps it; passing null deletes the
    // old one and leaves none.
    if (FillPattern != pattern)
        delete FillPattern;
    FillPattern = pattern;
}

void CStitch_Radial_PatternFill::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    if (ar.IsStoring()) {
        // The pattern is written in place by its own Serialize, without the class record of an
        // object pointer, so this flag is what tells the reader whether one follows.
        ar << (LONG)(FillPattern != NULL ? 1 : 0);
        if (FillPattern != NULL)
            FillPattern->Serialize(ar);
        stiParamsSerialize(kRadialPatternUnderlay, this, ar);
        return;
    }
    SetFillPattern(NULL);
    LONG present;
    ar >> present;
    if (present != 0) {
        // The new pattern goes into the member before it is read, so the destructor frees it if
        // the read throws.
        FillPattern = new CFillPattern;
        FillPattern->Serialize(ar);
    }
    stiParamsSerialize(kRadialPatternUnderlay, this, ar);
    m_nType = STI_RADIAL_PATTERNFILL;
}

CElement* CStitch_Radial_PatternFill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_PatternFill;
    CStitch_Radial_PatternFill* t = DYNAMIC_DOWNCAST(CStitch_Radial_PatternFill, target);
    // The target gets its own copy because both objects delete their pattern. A target of another
    // class gets no pattern, and cloning onto itself skips the step, which would otherwise delete
    // the pattern in use.
    if (t != NULL && t != this)
        t->SetFillPattern(FillPattern != NULL ? FillPattern->Clone() : NULL);
    CStitch_Radial::Clone(target);
    stiParamsCopy(kRadialPatternUnderlay, this, target);
    return target;
}

BOOL CStitch_Radial_PatternFill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, onlySet);
    stiParamsApply(kRadialPatternUnderlay, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Radial_PatternFill::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kRadialPatternUnderlay, this, bar);
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_PatternFill::Generate()
{
    // Both conditions are tested before the glue runs, so a refused call changes nothing in the
    // object.
    if (!hasGuides(GuideLines) || FillPattern == NULL)
        return FALSE;
    return generateBand(this);
}

void CStitch_Radial_PatternFill::SetParamList(const ParamItem* items, int n)
{
    CStitch_Radial::SetParamList(items, n);
    stiParamsSetList(kRadialPatternUnderlay, this, items, n);
}
