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

IMPLEMENT_SERIAL(CStitch_Radial, CStitch, 1)
IMPLEMENT_SERIAL(CStitch_Radial_Line, CStitch_Radial, 1)
IMPLEMENT_SERIAL(CStitch_Radial_2Lines, CStitch_Radial, 1)
IMPLEMENT_SERIAL(CStitch_Radial_BleedsFill, CStitch_Radial, 1)
IMPLEMENT_SERIAL(CStitch_Radial_BleedsSatin, CStitch_Radial, 1)
IMPLEMENT_SERIAL(CStitch_Radial_PatternFill, CStitch_Radial, 1)

namespace
{
int loadInt(CArchive& ar)
{
    LONG v;
    ar >> v;
    return v;
}

// A generation through radialGlueGenerate: true (after the finishing) when the glue prepared it.
BOOL generateBand(CStitch_Radial* s)
{
    if (radialGlueGenerate(s) != 1)
        return FALSE;
    s->CStitch::Generate();
    return TRUE;
}

bool hasGuides(CDudList* list)
{
    return list != NULL && !list->IsEmpty();
}
} // namespace

CStitch_Radial::CStitch_Radial() : OptionFlag(0), GuideLines(NULL)
{
    m_nFamily = STI_FAMILY_RADIAL;
    CDefStiPara_Radial factory;
    AdjustIsPercent = factory.AdjustIsPercent;
    AdjustPercent = factory.AdjustPercent;
    AdjustDistance = factory.AdjustDistance;
    StitchLength = factory.StitchLength;
    Spacing = factory.Spacing;
}

CStitch_Radial::~CStitch_Radial()
{
    stitchDeleteList(GuideLines);
}

void CStitch_Radial::SetGuideLines(CDudList* list)
{
    if (list != GuideLines)
        stitchDeleteList(GuideLines);
    GuideLines = list;
}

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
    if (ar.IsStoring()) {
        ar << stitchFlagWord(AdjustIsPercent) << AdjustDistance << AdjustPercent << StitchLength << Spacing
           << stitchFlagWord(OptionFlag);
        ar << (CObject*)GuideLines;
        return;
    }
    AdjustIsPercent = stitchLoadFlag(ar);
    ar >> AdjustDistance >> AdjustPercent >> StitchLength >> Spacing;
    OptionFlag = stitchLoadFlag(ar);
    SetGuideLines(NULL);
    GuideLines = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
    // The guide lines are used as such (parameters and two knots): any other entry is refused.
    // Null entries stay; the glue passes over them.
    if (GuideLines != NULL)
        for (POSITION pos = GuideLines->GetHeadPosition(); pos != NULL;) {
            CObject* g = GuideLines->GetNext(pos);
            if (g != NULL && !g->IsKindOf(RUNTIME_CLASS(CGuideLine)))
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        }
    m_nFamily = STI_FAMILY_RADIAL;
}

template <typename Op> void CStitch_Radial::eachGuide(CElement* ref, Op op)
{
    if (GuideLines == NULL)
        return;
    CStitch_Radial* r = DYNAMIC_DOWNCAST(CStitch_Radial, ref);
    CDudList* refs = r != NULL && r != this ? r->GuideLines : NULL;
    POSITION rpos = refs != NULL ? refs->GetHeadPosition() : NULL;
    for (POSITION pos = GuideLines->GetHeadPosition(); pos != NULL;) {
        CGuideLine* g = (CGuideLine*)GuideLines->GetNext(pos);
        CElement* gref = NULL;
        if (refs != NULL) {
            if (rpos == NULL)
                return;
            gref = (CElement*)refs->GetNext(rpos);
        }
        if (g != NULL)
            op(g, gref);
    }
}

void CStitch_Radial::Move(CPointD offset, CElement* ref)
{
    CStitch::Move(offset, ref);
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
    if (gl != NULL)
        eachGuide(ref, [&](CGuideLine* g, CElement* r) { g->ApplyGl(gl, r); });
}

// The guide lines follow the object's own scaling: the one that maps a copy of the reference's
// box, taken before the object moves.
BOOL CStitch_Radial::ResizeBy(CPointD c1, CPointD c2, CElement* ref)
{
    CElement* r = ref != NULL ? ref : this;
    CRectD frame;
    CRectD* box = r->GetBoundingBox();
    if (box != NULL)
        frame.CopyCoords(*box);
    CDudGl scaling;
    scaling.PushMatrix();
    scaling.ScaleRectBy(c1, c2, &frame);
    CStitch::ResizeBy(c1, c2, ref);
    eachGuide(ref, [&](CGuideLine* g, CElement* gref) { g->ApplyGl(&scaling, gref); });
    scaling.PopMatrix();
    return TRUE;
}

CElement* CStitch_Radial::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial;
    CStitch::Clone(target);
    CStitch_Radial* t = DYNAMIC_DOWNCAST(CStitch_Radial, target);
    if (t != NULL && t != this) {
        t->AdjustIsPercent = AdjustIsPercent;
        t->AdjustPercent = AdjustPercent;
        t->AdjustDistance = AdjustDistance;
        t->StitchLength = StitchLength;
        t->Spacing = Spacing;
        t->OptionFlag = OptionFlag;
        t->SetGuideLines(GuideLines != NULL ? stitchCloneList(GuideLines) : NULL);
    }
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
    BYTE changed = CStitch::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Radial* b = dynamic_cast<CTBValues_Radial*>(bar);
    if (b == NULL)
        return changed;
    paraTakeByte(&AdjustIsPercent, b->AdjustIsPercent, onlySet, &changed);
    paraTakeDouble(&AdjustPercent, b->AdjustPercent, onlySet, &changed);
    paraTakeDouble(&AdjustDistance, b->AdjustDistance, onlySet, &changed);
    paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
    paraTakeDouble(&Spacing, b->Spacing, onlySet, &changed);
    paraSetByteIfChanged(&OptionFlag, b->OptionFlag, &changed);
    return changed;
}

BOOL CStitch_Radial::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    return applyRadial(bar, onlySet);
}

BOOL CStitch_Radial::FillParamPage(CTBValues* bar)
{
    CTBValues_Radial* b = dynamic_cast<CTBValues_Radial*>(bar);
    if (b != NULL) {
        b->AdjustIsPercent = AdjustIsPercent;
        b->AdjustPercent = AdjustPercent;
        b->AdjustDistance = AdjustDistance;
        b->StitchLength = StitchLength;
        b->Spacing = Spacing;
        b->OptionFlag = OptionFlag;
    }
    CStitch::FillParamPage(bar);
    return TRUE;
}

void CStitch_Radial::SetParamList(const ParamItem* items, int n)
{
    FillParamRefs refs;
    refs.isPercent = &AdjustIsPercent;
    refs.adjustPercent = &AdjustPercent;
    refs.adjustDistance = &AdjustDistance;
    fillSetParamKeys(items, n, refs);
    for (int i = 0; items != NULL && i < n; i++) {
        if (items[i].key == 12)
            StitchLength = items[i].value;
        else if (items[i].key == 13)
            Spacing = items[i].value;
    }
}

BOOL CStitch_Radial::UpdateGuideLines()
{
    CDudList* sources = CElement::GetAttachedList();
    if (GuideLines == NULL || sources == NULL || sources->IsEmpty())
        return FALSE;
    CElement* first = (CElement*)sources->GetHead();
    CElement* last = (CElement*)sources->GetTail();
    if (first == NULL || last == NULL)
        return FALSE;
    for (POSITION pos = GuideLines->GetHeadPosition(); pos != NULL;) {
        CGuideLine* g = (CGuideLine*)GuideLines->GetNext(pos);
        if (g == NULL)
            continue;
        g->SetKnot(0, first->PointAtParam(g->m_dFirstParam));
        g->SetKnot(1, last->PointAtParam(g->m_dSecondParam));
    }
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
    if (f2 == NULL || l2 == NULL)
        return FALSE;
    // One end of every guide line: its parameter on the old source moved onto the new one.
    auto remap = [&](CElement* old, CElement* now, bool firstEnd) {
        if (old == NULL)
            return;
        CArc* arc = DYNAMIC_DOWNCAST(CArc, old);
        if (arc != NULL && now->IsKindOf(RUNTIME_CLASS(CArc)))
            arc = NULL;
        bool ellipse =
            arc == NULL && old->IsKindOf(RUNTIME_CLASS(CEllipse)) && !now->IsKindOf(RUNTIME_CLASS(CEllipse));
        if (arc == NULL && !ellipse)
            return;
        for (POSITION pos = GuideLines->GetHeadPosition(); pos != NULL;) {
            CGuideLine* g = (CGuideLine*)GuideLines->GetNext(pos);
            if (g == NULL)
                continue;
            double& param = firstEnd ? g->m_dFirstParam : g->m_dSecondParam;
            if (arc != NULL) {
                param = arc->ArcParamToPolylinePos(param);
            } else {
                double t = param;
                now->ProjectPoint(g->GetKnot(firstEnd ? 0 : 1), 0.0005, &t);
                param = t;
            }
        }
    };
    remap(f, f2, true);
    remap(l, l2, false);
    return TRUE;
}

// ---- Underlay fields ----

RadialUnderlayFields::RadialUnderlayFields()
{
    CDefStiPara_Radial factory;
    UnderlaySpacing = factory.UnderlaySpacing;
    UnderlayKind = factory.UnderlayKind;
    UnderlayPercent = factory.UnderlayPercent;
    UnderlayStitchLength = factory.UnderlayStitchLength;
}

template <typename Bar> void RadialUnderlayFields::takeFrom(const Bar* bar, BOOL onlySet, BYTE* changed)
{
    paraTakeDouble(&UnderlaySpacing, bar->UnderlaySpacing, onlySet, changed);
    paraTakeInt(&UnderlayKind, bar->UnderlayKind, onlySet, changed);
    paraTakeDouble(&UnderlayPercent, bar->UnderlayPercent, onlySet, changed);
    paraTakeDouble(&UnderlayStitchLength, bar->UnderlayStitchLength, onlySet, changed);
}

template <typename Bar> void RadialUnderlayFields::fillInto(Bar* bar) const
{
    bar->UnderlaySpacing = UnderlaySpacing;
    bar->UnderlayKind = UnderlayKind;
    bar->UnderlayPercent = UnderlayPercent;
    bar->UnderlayStitchLength = UnderlayStitchLength;
}

void RadialUnderlayFields::copyTo(RadialUnderlayFields* t) const
{
    t->UnderlaySpacing = UnderlaySpacing;
    t->UnderlayKind = UnderlayKind;
    t->UnderlayPercent = UnderlayPercent;
    t->UnderlayStitchLength = UnderlayStitchLength;
}

void RadialUnderlayFields::store(CArchive& ar) const
{
    ar << UnderlaySpacing << (LONG)UnderlayKind << UnderlayPercent << UnderlayStitchLength;
}

void RadialUnderlayFields::load(CArchive& ar)
{
    ar >> UnderlaySpacing;
    UnderlayKind = loadInt(ar);
    ar >> UnderlayPercent >> UnderlayStitchLength;
}

// ---- Radial line ----

CStitch_Radial_Line::CStitch_Radial_Line()
    : RailsFlag(0), Flag1(0), ResampleVariant(0), SpacingClamp(0), Hold(0)
{
    m_nType = STI_RADIAL_LINE;
    CDefStiPara_Radial factory;
    Width = factory.Width;
    Ratio = factory.RatioPercent;
    MaxSpacing = factory.MaxSpacing;
}

void CStitch_Radial_Line::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    if (ar.IsStoring()) {
        store(ar);
        ar << Width << (LONG)Ratio << MaxSpacing << stitchFlagWord(Flag1) << stitchFlagWord(ResampleVariant)
           << stitchFlagWord(SpacingClamp) << stitchFlagWord(Hold);
        return;
    }
    load(ar);
    ar >> Width;
    Ratio = loadInt(ar);
    ar >> MaxSpacing;
    Flag1 = stitchLoadFlag(ar);
    ResampleVariant = stitchLoadFlag(ar);
    SpacingClamp = stitchLoadFlag(ar);
    Hold = stitchLoadFlag(ar);
    m_nType = STI_RADIAL_LINE;
}

CElement* CStitch_Radial_Line::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_Line;
    CStitch_Radial::Clone(target);
    CStitch_Radial_Line* t = DYNAMIC_DOWNCAST(CStitch_Radial_Line, target);
    if (t != NULL && t != this) {
        copyTo(t);
        t->Width = Width;
        t->Ratio = Ratio;
        t->RailsFlag = RailsFlag;
        t->MaxSpacing = MaxSpacing;
        t->Flag1 = Flag1;
        t->ResampleVariant = ResampleVariant;
        t->SpacingClamp = SpacingClamp;
        t->Hold = Hold;
    }
    return target;
}

BOOL CStitch_Radial_Line::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, onlySet);
    CTBValues_Radial_Line* b = dynamic_cast<CTBValues_Radial_Line*>(bar);
    if (b != NULL) {
        takeFrom(b, onlySet, &changed);
        paraTakeDouble(&Width, b->Width, onlySet, &changed);
        paraTakeInt(&Ratio, b->Ratio, onlySet, &changed);
        paraTakeDouble(&MaxSpacing, b->MaxSpacing, onlySet, &changed);
        paraSetByteIfChanged(&ResampleVariant, b->ResampleVariant, &changed);
        paraSetByteIfChanged(&SpacingClamp, b->SpacingClamp, &changed);
        paraSetByteIfChanged(&Hold, b->Hold, &changed);
    }
    return changed;
}

BOOL CStitch_Radial_Line::FillParamPage(CTBValues* bar)
{
    CTBValues_Radial_Line* b = dynamic_cast<CTBValues_Radial_Line*>(bar);
    if (b != NULL) {
        fillInto(b);
        b->Width = Width;
        b->Ratio = Ratio;
        b->MaxSpacing = MaxSpacing;
        b->Flag1 = Flag1;
        b->ResampleVariant = ResampleVariant;
        b->SpacingClamp = SpacingClamp;
        b->Hold = Hold;
    }
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_Line::Generate()
{
    Hold = 0;
    if (radialGlueLine(this) == -1)
        return FALSE;
    CStitch::Generate();
    return TRUE;
}

void CStitch_Radial_Line::SetParamList(const ParamItem* items, int n)
{
    CStitch_Radial::SetParamList(items, n);
    FillParamRefs refs;
    refs.underlaySpacing = &UnderlaySpacing;
    refs.underlayMode = &UnderlayKind;
    refs.underlayPercent = &UnderlayPercent;
    refs.underlayStitchLength = &UnderlayStitchLength;
    fillSetParamKeys(items, n, refs);
    for (int i = 0; items != NULL && i < n; i++)
        if (items[i].key == 6)
            Width = items[i].value;
}

// ---- Two-line radial ----

CStitch_Radial_2Lines::CStitch_Radial_2Lines()
    : Flag1(0), FreeLength(0), ResampleVariant(0), SpacingClamp(0), Hold(0)
{
    m_nType = STI_RADIAL_2LINES;
    CDefStiPara_Radial factory;
    Divisions = factory.Divisions;
    AuxLength = factory.AuxLength;
    MaxSpacing = factory.MaxSpacing;
}

void CStitch_Radial_2Lines::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)Divisions << AuxLength;
        store(ar);
        ar << MaxSpacing << stitchFlagWord(Flag1) << stitchFlagWord(FreeLength)
           << stitchFlagWord(ResampleVariant) << stitchFlagWord(SpacingClamp) << stitchFlagWord(Hold);
        return;
    }
    Divisions = loadInt(ar);
    ar >> AuxLength;
    load(ar);
    ar >> MaxSpacing;
    Flag1 = stitchLoadFlag(ar);
    FreeLength = stitchLoadFlag(ar);
    ResampleVariant = stitchLoadFlag(ar);
    SpacingClamp = stitchLoadFlag(ar);
    Hold = stitchLoadFlag(ar);
    m_nType = STI_RADIAL_2LINES;
}

CElement* CStitch_Radial_2Lines::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_2Lines;
    CStitch_Radial::Clone(target);
    CStitch_Radial_2Lines* t = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, target);
    if (t != NULL && t != this) {
        copyTo(t);
        t->Divisions = Divisions;
        t->AuxLength = AuxLength;
        t->MaxSpacing = MaxSpacing;
        t->Flag1 = Flag1;
        t->FreeLength = FreeLength;
        t->ResampleVariant = ResampleVariant;
        t->SpacingClamp = SpacingClamp;
        t->Hold = Hold;
    }
    return target;
}

BOOL CStitch_Radial_2Lines::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, onlySet);
    CTBValues_Radial_2Lines* b = dynamic_cast<CTBValues_Radial_2Lines*>(bar);
    if (b != NULL) {
        paraTakeInt(&Divisions, b->Divisions, onlySet, &changed);
        paraTakeDouble(&AuxLength, b->AuxLength, onlySet, &changed);
        takeFrom(b, onlySet, &changed);
        paraTakeDouble(&MaxSpacing, b->MaxSpacing, onlySet, &changed);
        paraSetByteIfChanged(&FreeLength, b->FreeLength, &changed);
        paraSetByteIfChanged(&ResampleVariant, b->ResampleVariant, &changed);
        paraSetByteIfChanged(&SpacingClamp, b->SpacingClamp, &changed);
        paraSetByteIfChanged(&Hold, b->Hold, &changed);
    }
    return changed;
}

BOOL CStitch_Radial_2Lines::FillParamPage(CTBValues* bar)
{
    CTBValues_Radial_2Lines* b = dynamic_cast<CTBValues_Radial_2Lines*>(bar);
    if (b != NULL) {
        b->Divisions = Divisions;
        b->AuxLength = AuxLength;
        fillInto(b);
        b->MaxSpacing = MaxSpacing;
        b->Flag1 = Flag1;
        b->FreeLength = FreeLength;
        b->ResampleVariant = ResampleVariant;
        b->SpacingClamp = SpacingClamp;
        b->Hold = Hold;
    }
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_2Lines::Generate()
{
    if (!hasGuides(GuideLines))
        return FALSE;
    Hold = 0;
    return generateBand(this);
}

void CStitch_Radial_2Lines::SetParamList(const ParamItem* items, int n)
{
    CStitch_Radial::SetParamList(items, n);
    FillParamRefs refs;
    refs.divisions = &Divisions;
    refs.auxLength = &AuxLength;
    refs.underlaySpacing = &UnderlaySpacing;
    refs.underlayMode = &UnderlayKind;
    refs.underlayPercent = &UnderlayPercent;
    refs.underlayStitchLength = &UnderlayStitchLength;
    fillSetParamKeys(items, n, refs);
}

// ---- Bleeds fill ----

CStitch_Radial_BleedsFill::CStitch_Radial_BleedsFill() : BleedDirection(-1)
{
    m_nType = STI_RADIAL_BLEEDSFILL;
    CDefStiPara_Radial factory;
    ExtraPercent = factory.ExtraPercent;
    Divisions = factory.Divisions;
    AuxLength = factory.AuxLength;
    BleedsPercentB = factory.BleedsPercentB;
    BleedsPercentA = factory.BleedsPercentA;
}

void CStitch_Radial_BleedsFill::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    if (ar.IsStoring()) {
        ar << ExtraPercent << (LONG)Divisions << AuxLength << (LONG)BleedsPercentB << (LONG)BleedsPercentA
           << (LONG)BleedDirection;
        return;
    }
    ar >> ExtraPercent;
    Divisions = loadInt(ar);
    ar >> AuxLength;
    BleedsPercentB = loadInt(ar);
    BleedsPercentA = loadInt(ar);
    BleedDirection = loadInt(ar);
    m_nType = STI_RADIAL_BLEEDSFILL;
}

CElement* CStitch_Radial_BleedsFill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_BleedsFill;
    CStitch_Radial::Clone(target);
    CStitch_Radial_BleedsFill* t = DYNAMIC_DOWNCAST(CStitch_Radial_BleedsFill, target);
    if (t != NULL && t != this) {
        t->ExtraPercent = ExtraPercent;
        t->Divisions = Divisions;
        t->AuxLength = AuxLength;
        t->BleedsPercentB = BleedsPercentB;
        t->BleedsPercentA = BleedsPercentA;
        t->BleedDirection = BleedDirection;
    }
    return target;
}

BOOL CStitch_Radial_BleedsFill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, onlySet);
    CTBValues_Radial_BleedsFill* b = dynamic_cast<CTBValues_Radial_BleedsFill*>(bar);
    if (b != NULL) {
        paraTakeDouble(&ExtraPercent, b->ExtraPercent, onlySet, &changed);
        paraTakeInt(&Divisions, b->Divisions, onlySet, &changed);
        paraTakeDouble(&AuxLength, b->AuxLength, onlySet, &changed);
        paraTakeInt(&BleedsPercentB, b->BleedsPercentB, onlySet, &changed);
        paraTakeInt(&BleedsPercentA, b->BleedsPercentA, onlySet, &changed);
        paraSetIntIfChanged(&BleedDirection, b->BleedDirection, &changed);
    }
    return changed;
}

BOOL CStitch_Radial_BleedsFill::FillParamPage(CTBValues* bar)
{
    CTBValues_Radial_BleedsFill* b = dynamic_cast<CTBValues_Radial_BleedsFill*>(bar);
    if (b != NULL) {
        b->ExtraPercent = ExtraPercent;
        b->Divisions = Divisions;
        b->AuxLength = AuxLength;
        b->BleedsPercentB = BleedsPercentB;
        b->BleedsPercentA = BleedsPercentA;
        b->BleedDirection = BleedDirection;
    }
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_BleedsFill::Generate()
{
    return generateBand(this);
}

void CStitch_Radial_BleedsFill::SetParamList(const ParamItem* items, int n)
{
    CStitch_Radial::SetParamList(items, n);
    FillParamRefs refs;
    refs.extraPercent = &ExtraPercent;
    refs.divisions = &Divisions;
    refs.auxLength = &AuxLength;
    fillSetParamKeys(items, n, refs);
}

// ---- Bleeds satin ----

CStitch_Radial_BleedsSatin::CStitch_Radial_BleedsSatin()
    : BleedDirection(-1), ResampleVariant(0), SpacingClamp(0)
{
    m_nType = STI_RADIAL_BLEEDSSATIN;
    CDefStiPara_Radial factory;
    BleedsPercentB = factory.BleedsPercentB;
    BleedsPercentA = factory.BleedsPercentA;
    MaxSpacing = factory.MaxSpacing;
}

void CStitch_Radial_BleedsSatin::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)BleedsPercentB << (LONG)BleedsPercentA << MaxSpacing << (LONG)BleedDirection
           << stitchFlagWord(ResampleVariant) << stitchFlagWord(SpacingClamp);
        return;
    }
    BleedsPercentB = loadInt(ar);
    BleedsPercentA = loadInt(ar);
    ar >> MaxSpacing;
    BleedDirection = loadInt(ar);
    ResampleVariant = stitchLoadFlag(ar);
    SpacingClamp = stitchLoadFlag(ar);
    m_nType = STI_RADIAL_BLEEDSSATIN;
}

CElement* CStitch_Radial_BleedsSatin::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_BleedsSatin;
    CStitch_Radial::Clone(target);
    CStitch_Radial_BleedsSatin* t = DYNAMIC_DOWNCAST(CStitch_Radial_BleedsSatin, target);
    if (t != NULL && t != this) {
        t->BleedsPercentB = BleedsPercentB;
        t->BleedsPercentA = BleedsPercentA;
        t->MaxSpacing = MaxSpacing;
        t->BleedDirection = BleedDirection;
        t->ResampleVariant = ResampleVariant;
        t->SpacingClamp = SpacingClamp;
    }
    return target;
}

BOOL CStitch_Radial_BleedsSatin::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, FALSE);
    CTBValues_Radial_BleedsSatin* b = dynamic_cast<CTBValues_Radial_BleedsSatin*>(bar);
    if (b != NULL) {
        paraTakeInt(&BleedsPercentB, b->BleedsPercentB, onlySet, &changed);
        paraTakeInt(&BleedsPercentA, b->BleedsPercentA, onlySet, &changed);
        paraTakeDouble(&MaxSpacing, b->MaxSpacing, onlySet, &changed);
        paraSetIntIfChanged(&BleedDirection, b->BleedDirection, &changed);
        paraSetByteIfChanged(&ResampleVariant, b->ResampleVariant, &changed);
        paraSetByteIfChanged(&SpacingClamp, b->SpacingClamp, &changed);
    }
    SetCodes(STI_FAMILY_RADIAL, STI_RADIAL_BLEEDSSATIN);
    return changed;
}

BOOL CStitch_Radial_BleedsSatin::FillParamPage(CTBValues* bar)
{
    CTBValues_Radial_BleedsSatin* b = dynamic_cast<CTBValues_Radial_BleedsSatin*>(bar);
    if (b != NULL) {
        b->BleedsPercentB = BleedsPercentB;
        b->BleedsPercentA = BleedsPercentA;
        b->MaxSpacing = MaxSpacing;
        b->BleedDirection = BleedDirection;
        b->ResampleVariant = ResampleVariant;
        b->SpacingClamp = SpacingClamp;
    }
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
}

CStitch_Radial_PatternFill::~CStitch_Radial_PatternFill()
{
    delete FillPattern;
}

void CStitch_Radial_PatternFill::SetFillPattern(CFillPattern* pattern)
{
    if (FillPattern != pattern)
        delete FillPattern;
    FillPattern = pattern;
}

void CStitch_Radial_PatternFill::Serialize(CArchive& ar)
{
    CStitch_Radial::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)(FillPattern != NULL ? 1 : 0);
        if (FillPattern != NULL)
            FillPattern->Serialize(ar);
        store(ar);
        return;
    }
    SetFillPattern(NULL);
    if (loadInt(ar) != 0) {
        FillPattern = new CFillPattern;
        FillPattern->Serialize(ar);
    }
    load(ar);
    m_nType = STI_RADIAL_PATTERNFILL;
}

CElement* CStitch_Radial_PatternFill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Radial_PatternFill;
    CStitch_Radial_PatternFill* t = DYNAMIC_DOWNCAST(CStitch_Radial_PatternFill, target);
    if (t != NULL && t != this)
        t->SetFillPattern(FillPattern != NULL ? FillPattern->Clone() : NULL);
    CStitch_Radial::Clone(target);
    if (t != NULL && t != this)
        copyTo(t);
    return target;
}

BOOL CStitch_Radial_PatternFill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = applyRadial(bar, onlySet);
    CTBValues_Radial_PatternFill* b = dynamic_cast<CTBValues_Radial_PatternFill*>(bar);
    if (b != NULL)
        takeFrom(b, onlySet, &changed);
    return changed;
}

BOOL CStitch_Radial_PatternFill::FillParamPage(CTBValues* bar)
{
    CTBValues_Radial_PatternFill* b = dynamic_cast<CTBValues_Radial_PatternFill*>(bar);
    if (b != NULL)
        fillInto(b);
    return CStitch_Radial::FillParamPage(bar);
}

BOOL CStitch_Radial_PatternFill::Generate()
{
    if (!hasGuides(GuideLines) || FillPattern == NULL)
        return FALSE;
    return generateBand(this);
}

void CStitch_Radial_PatternFill::SetParamList(const ParamItem* items, int n)
{
    CStitch_Radial::SetParamList(items, n);
    FillParamRefs refs;
    refs.underlaySpacing = &UnderlaySpacing;
    refs.underlayMode = &UnderlayKind;
    refs.underlayPercent = &UnderlayPercent;
    refs.underlayStitchLength = &UnderlayStitchLength;
    fillSetParamKeys(items, n, refs);
}
