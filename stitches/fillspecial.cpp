/*
 * Implements four stitch types that keep parameters of their own beside those of their base class.
 * ApplyParamPage brings values in from a parameter bar, FillParamPage puts them back, and
 * Serialize and Clone carry them to an archive or another object, with the base class handling its
 * share in each call. Generate passes the object to a fill glue function and acts on its result. A
 * multi-pattern object needs both a pattern and an owner before Generate can work, and a newly
 * loaded one has no owner until SetOwner is called.
 */
#include "stitches/fillspecial.h"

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

CStitch_Fill_Motif::CStitch_Fill_Motif() : MotifArrangement(1), MotifElements(NULL)
{
    m_nFamily = STI_FAMILY_SPECIAL;
    m_nType = STI_FILL_MOTIF;
    // The four sizes come from a temporary CDefStiPara_Motif, so they follow whatever defaults it
    // holds when the object is made. MotifArrangement is not read from it and starts at 1.
    CDefStiPara_Motif factory;
    MotifLengthA = factory.MotifLengthA;
    MotifLengthB = factory.MotifLengthB;
    MotifSize = factory.MotifSize;
    MotifLengthD = factory.MotifLengthD;
}

CStitch_Fill_Motif::~CStitch_Fill_Motif()
{
    stitchDeleteList(MotifElements);
}

void CStitch_Fill_Motif::SetMotifElements(CDudList* list)
{
    // Handing in the list already held must not delete it, or the pointer stored below would
    // dangle. NULL simply drops the current motif.
    if (list != MotifElements)
        stitchDeleteList(MotifElements);
    MotifElements = list;
}

void CStitch_Fill_Motif::Serialize(CArchive& ar)
{
    CStitch_Fill::Serialize(ar);
    if (ar.IsStoring()) {
        // The list goes before the numbers, and the loading branch has to read in exactly this
        // order. MotifArrangement passes through a LONG on both sides so that its stored type
        // matches.
        ar << (CObject*)MotifElements;
        ar << MotifLengthA << MotifLengthB << MotifSize << MotifLengthD << (LONG)MotifArrangement;
    } else {
        // The old list is dropped before the read, so the member is already NULL while the archive
        // works. If the read throws, the destructor finds no stale pointer, and the plain
        // assignment below has nothing to free.
        SetMotifElements(NULL);
        MotifElements = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
        LONG arrangement;
        ar >> MotifLengthA >> MotifLengthB >> MotifSize >> MotifLengthD >> arrangement;
        MotifArrangement = arrangement;
        // Set again after the base class has loaded, so the type is right whatever the base part
        // read.
        m_nType = STI_FILL_MOTIF;
    }
}

CElement* CStitch_Fill_Motif::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Fill_Motif;
    CStitch_Fill::Clone(target);
    CStitch_Fill_Motif* t = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, target);
    // A target of another class gets only the base copy, because the downcast then gives NULL.
    // Cloning onto itself leaves the motif list alone.
    if (t != NULL && t != this) {
        // The target gets its own copy of the list. Sharing the pointer would make both
        // destructors delete the same elements.
        t->SetMotifElements(MotifElements != NULL ? stitchCloneList(MotifElements) : NULL);
        t->MotifLengthA = MotifLengthA;
        t->MotifLengthB = MotifLengthB;
        t->MotifSize = MotifSize;
        t->MotifLengthD = MotifLengthD;
        t->MotifArrangement = MotifArrangement;
    }
    return target;
}

BOOL CStitch_Fill_Motif::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    // The flag starts from the base result, so a change found there is still reported when none of
    // the motif values differ.
    BYTE changed = CStitch_Fill::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Fill_Motif* b = dynamic_cast<CTBValues_Fill_Motif*>(bar);
    if (b != NULL) {
        paraTakeDouble(&MotifLengthA, b->MotifLengthA, onlySet, &changed);
        paraTakeDouble(&MotifLengthB, b->MotifLengthB, onlySet, &changed);
        paraTakeDouble(&MotifSize, b->MotifSize, onlySet, &changed);
        paraTakeDouble(&MotifLengthD, b->MotifLengthD, onlySet, &changed);
        // The arrangement is taken without regard to onlySet, unlike the four sizes above it.
        paraSetIntIfChanged(&MotifArrangement, b->MotifArrangement, &changed);
    }
    return changed;
}

BOOL CStitch_Fill_Motif::FillParamPage(CTBValues* bar)
{
    CTBValues_Fill_Motif* b = dynamic_cast<CTBValues_Fill_Motif*>(bar);
    if (b != NULL) {
        b->MotifLengthA = MotifLengthA;
        b->MotifLengthB = MotifLengthB;
        b->MotifSize = MotifSize;
        b->MotifLengthD = MotifLengthD;
        b->MotifArrangement = MotifArrangement;
    }
    // The base result is dropped here: this method returns TRUE even for a bar of another kind,
    // which gets only the base values.
    CStitch_Fill::FillParamPage(bar);
    return TRUE;
}

BOOL CStitch_Fill_Motif::Generate()
{
    if (MotifElements == NULL)
        return FALSE;
    // Zero and negative results both count as nothing made. Returning here keeps the base Generate
    // from running without new motif output.
    if (fillGlueMotif(this) <= 0)
        return FALSE;
    CStitch_Fill::Generate();
    return TRUE;
}

void CStitch_Fill_Motif::SetParamList(const ParamItem* items, int n)
{
    // No key is handled for the motif sizes or the arrangement; the list goes to the base class as
    // it is.
    CStitch_Fill::SetParamList(items, n);
}

// ---- Cross stitch ----

CStitch_Special_Cross::CStitch_Special_Cross()
{
    m_nType = STI_SPECIAL_CROSS;
    CDefStiPara_Cross factory;
    // Spacing gets its default here, but the archive, clone and bar methods of this class handle
    // only StitchLength and Angle themselves.
    Spacing = factory.Spacing;
    StitchLength = factory.StitchLength;
    Angle = factory.Angle;
}

void CStitch_Special_Cross::Serialize(CArchive& ar)
{
    CStitch_Special::Serialize(ar);
    if (ar.IsStoring()) {
        // Two values follow the base data, StitchLength first. Swapping them on one side only
        // would read the angle's bytes as part of a length.
        ar << StitchLength << (LONG)Angle;
    } else {
        LONG angle;
        ar >> StitchLength >> angle;
        Angle = angle;
    }
}

CElement* CStitch_Special_Cross::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_Cross;
    CStitch_Special::Clone(target);
    CStitch_Special_Cross* t = DYNAMIC_DOWNCAST(CStitch_Special_Cross, target);
    if (t != NULL && t != this) {
        t->StitchLength = StitchLength;
        t->Angle = Angle;
    }
    return target;
}

BOOL CStitch_Special_Cross::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Special::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Special_Cross* b = dynamic_cast<CTBValues_Special_Cross*>(bar);
    if (b != NULL) {
        paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
        paraTakeInt(&Angle, b->Angle, onlySet, &changed);
    }
    return changed;
}

BOOL CStitch_Special_Cross::FillParamPage(CTBValues* bar)
{
    CTBValues_Special_Cross* b = dynamic_cast<CTBValues_Special_Cross*>(bar);
    if (b != NULL) {
        b->StitchLength = StitchLength;
        b->Angle = Angle;
    }
    return CStitch_Special::FillParamPage(bar);
}

BOOL CStitch_Special_Cross::Generate()
{
    // The call names CStitch directly, so it bypasses any Generate in CStitch_Special. It runs
    // only when the glue returns 1, while the method returns TRUE in either case.
    if (fillGlueSingleLayer(this) == 1)
        CStitch::Generate();
    return TRUE;
}

void CStitch_Special_Cross::SetParamList(const ParamItem* items, int n)
{
    CStitch_Special::SetParamList(items, n);
    // The whole list is walked, so a later item with the same key overrides an earlier one: key 12
    // with 3.0 and then 4.0 leaves StitchLength at 4.0. A NULL list or a count of zero skips the
    // loop. Angle keeps its value when paraItemInt refuses the number.
    for (int i = 0; items != NULL && i < n; i++) {
        int v;
        if (items[i].key == 7 && paraItemInt(items[i].value, &v))
            Angle = v;
        else if (items[i].key == 12)
            StitchLength = items[i].value;
    }
}

// ---- Gradual fill ----

CStitch_Special_Gradual::CStitch_Special_Gradual()
{
    m_nFamily = STI_FAMILY_FILL;
    m_nType = STI_SPECIAL_GRADUAL;
    CDefStiPara_Fill factory;
    AdjustIsPercent = factory.AdjustIsPercent;
    AdjustPercent = factory.AdjustPercent;
    AdjustDistance = factory.AdjustDistance;
    // ExtraPercent is an int in this class, so the cast drops any fraction: a default of 12.7
    // would give 12.
    ExtraPercent = (int)factory.ExtraPercent;
    Divisions = factory.Divisions;
    AuxLength = factory.AuxLength;
    MaxSpacing = factory.MaxSpacing;
    Angle = factory.Angle;
    StitchLength = factory.StitchLength;
    // These two are not taken from the factory values. Direction 1 lies within the range
    // MidLineMode maps, so a new object starts with a real mode, 2.
    GradientDirection = 1;
    ShortStitchOption = 0;
}

void CStitch_Special_Gradual::Serialize(CArchive& ar)
{
    CStitch_Special::Serialize(ar);
    if (ar.IsStoring()) {
        // Eleven values are written, and the loading branch must name them in the same order. The
        // flags are reduced to 0 or 1 first, because loading accepts only 1 as set.
        ar << (LONG)(AdjustIsPercent ? 1 : 0) << AdjustPercent << AdjustDistance << (LONG)ExtraPercent
           << (LONG)Divisions << AuxLength << MaxSpacing << (LONG)Angle << StitchLength
           << (LONG)GradientDirection << (LONG)(ShortStitchOption ? 1 : 0);
    } else {
        LONG isPercent, extra, divisions, angle, direction, shortStitch;
        ar >> isPercent >> AdjustPercent >> AdjustDistance >> extra >> divisions >> AuxLength >> MaxSpacing >>
            angle >> StitchLength >> direction >> shortStitch;
        // A stored 1 turns the flag on and any other number turns it off, so a 2 would load as
        // off.
        AdjustIsPercent = isPercent == 1;
        ExtraPercent = extra;
        Divisions = divisions;
        Angle = angle;
        GradientDirection = direction;
        ShortStitchOption = shortStitch == 1;
        m_nType = STI_SPECIAL_GRADUAL;
    }
}

CElement* CStitch_Special_Gradual::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_Gradual;
    CStitch_Special::Clone(target);
    CStitch_Special_Gradual* t = DYNAMIC_DOWNCAST(CStitch_Special_Gradual, target);
    if (t != NULL && t != this) {
        t->AdjustIsPercent = AdjustIsPercent;
        t->AdjustPercent = AdjustPercent;
        t->AdjustDistance = AdjustDistance;
        t->ExtraPercent = ExtraPercent;
        t->Divisions = Divisions;
        t->AuxLength = AuxLength;
        t->MaxSpacing = MaxSpacing;
        t->Angle = Angle;
        t->StitchLength = StitchLength;
        t->GradientDirection = GradientDirection;
        t->ShortStitchOption = ShortStitchOption;
    }
    return target;
}

BOOL CStitch_Special_Gradual::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Special::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Special_Gradual* b = dynamic_cast<CTBValues_Special_Gradual*>(bar);
    // A bar of another kind still had its base values applied above, so that result is returned
    // rather than FALSE.
    if (b == NULL)
        return changed;
    paraTakeByte(&AdjustIsPercent, b->AdjustIsPercent, onlySet, &changed);
    paraTakeDouble(&AdjustPercent, b->AdjustPercent, onlySet, &changed);
    paraTakeDouble(&AdjustDistance, b->AdjustDistance, onlySet, &changed);
    paraTakeInt(&ExtraPercent, b->ExtraPercent, onlySet, &changed);
    paraTakeInt(&Divisions, b->Divisions, onlySet, &changed);
    paraTakeDouble(&AuxLength, b->AuxLength, onlySet, &changed);
    paraTakeDouble(&MaxSpacing, b->MaxSpacing, onlySet, &changed);
    paraTakeInt(&Angle, b->Angle, onlySet, &changed);
    paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
    // Direction and short stitch option are compared and set without onlySet; the nine values
    // above pass it on.
    paraSetIntIfChanged(&GradientDirection, b->GradientDirection, &changed);
    paraSetByteIfChanged(&ShortStitchOption, b->ShortStitchOption, &changed);
    return changed;
}

BOOL CStitch_Special_Gradual::FillParamPage(CTBValues* bar)
{
    CTBValues_Special_Gradual* b = dynamic_cast<CTBValues_Special_Gradual*>(bar);
    if (b != NULL) {
        b->AdjustIsPercent = AdjustIsPercent;
        b->AdjustPercent = AdjustPercent;
        b->AdjustDistance = AdjustDistance;
        b->ExtraPercent = ExtraPercent;
        b->Divisions = Divisions;
        b->AuxLength = AuxLength;
        b->MaxSpacing = MaxSpacing;
        b->Angle = Angle;
        b->StitchLength = StitchLength;
        b->GradientDirection = GradientDirection;
        b->ShortStitchOption = ShortStitchOption;
    }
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
    // The direction is the index itself, and the test below admits only 1 to 4, so entry 0 just
    // fills the gap. Direction 3 gives modes[3], which is 4; directions 0, 5 and -1 give 0 without
    // reading the table.
    static const int modes[5] = {0, 2, 1, 4, 3};
    return GradientDirection >= 1 && GradientDirection <= 4 ? modes[GradientDirection] : 0;
}

void CStitch_Special_Gradual::SetParamList(const ParamItem* items, int n)
{
    CStitch_Special::SetParamList(items, n);
    // The struct carries addresses of this object's fields, so fillSetParamKeys can write straight
    // into them. MaxSpacing, GradientDirection and ShortStitchOption are not handed over.
    // ExtraPercent goes through the int pointer because it is an int here.
    FillParamRefs r;
    r.isPercent = &AdjustIsPercent;
    r.adjustPercent = &AdjustPercent;
    r.adjustDistance = &AdjustDistance;
    r.extraPercentInt = &ExtraPercent;
    r.divisions = &Divisions;
    r.auxLength = &AuxLength;
    fillSetParamKeys(items, n, r);
    // Angle and StitchLength are not among the references above, so a second pass picks them out
    // by keys 7 and 12.
    for (int i = 0; items != NULL && i < n; i++) {
        int v;
        if (items[i].key == 7 && paraItemInt(items[i].value, &v))
            Angle = v;
        else if (items[i].key == 12)
            StitchLength = items[i].value;
    }
}

// ---- Multi-pattern ----

CStitch_Special_MultiPattern::CStitch_Special_MultiPattern()
    : AdjustIsPercent(0), AdjustPercent(0), AdjustDistance(0), ExtraPercent(0), Divisions(0), AuxLength(0),
      MultiPatternMode(0), MultiPatternValueA(0), MultiPatternValueB(0), MultiPatternValueC(0),
      ShortStitchOption(0), FillPattern(NULL), Owner(NULL)
{
    m_nType = STI_SPECIAL_MULTIPATTERN;
}

CStitch_Special_MultiPattern::~CStitch_Special_MultiPattern()
{
    // The region is this object's own.
    if (m_pAttached != NULL)
        m_pAttached->DeleteAll();
    // Deleting a NULL pattern is harmless. Owner is only borrowed and must not be deleted here.
    delete FillPattern;
}

void CStitch_Special_MultiPattern::SetFillPattern(CFillPattern* pattern)
{
    // The object takes over the pattern it is given, so a caller must not delete it afterwards.
    // Setting the one already held keeps it alive.
    if (FillPattern != pattern)
        delete FillPattern;
    FillPattern = pattern;
}

int CStitch_Special_MultiPattern::SetOwner(CStitch_Fill* fill)
{
    // IsKindOf also accepts classes derived from these two. A refused fill, NULL included, leaves
    // the earlier owner in place, so this call cannot clear it.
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
        // A flag goes ahead of the pattern so that loading knows whether pattern data follows or
        // the parameters start at once. Owner is not written.
        ar << (LONG)(FillPattern != NULL ? 1 : 0);
        if (FillPattern != NULL)
            FillPattern->Serialize(ar);
        // The order differs from the gradual fill: the distance precedes the percentage here.
        // ExtraPercent has no cast because it is a floating-point value in this class.
        ar << (LONG)(AdjustIsPercent ? 1 : 0) << AdjustDistance << AdjustPercent << ExtraPercent << AuxLength
           << (LONG)MultiPatternMode << MultiPatternValueA << MultiPatternValueB << (LONG)Divisions
           << MultiPatternValueC << (LONG)(ShortStitchOption ? 1 : 0);
        return;
    }
    // The region elements were read as references: this object owns them, so it claims each one;
    // an element another owner has claimed already is not taken into the region.
    if (m_pAttached != NULL) {
        for (POSITION pos = m_pAttached->GetHeadPosition(); pos != NULL;) {
            // GetNext moves pos on before anything is removed, so taking out the entry at the
            // saved position does not upset the walk. RemoveAt drops the pointer only; a refused
            // element stays with its other owner.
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
        // The new pattern is stored in the member before it loads, so the destructor can free it
        // if reading throws.
        FillPattern = new CFillPattern;
        FillPattern->Serialize(ar);
    }
    LONG isPercent, mode, divisions, shortStitch;
    ar >> isPercent >> AdjustDistance >> AdjustPercent >> ExtraPercent >> AuxLength >> mode >>
        MultiPatternValueA >> MultiPatternValueB >> divisions >> MultiPatternValueC >> shortStitch;
    AdjustIsPercent = isPercent != 0;
    MultiPatternMode = mode;
    Divisions = divisions;
    ShortStitchOption = shortStitch != 0;
    m_nType = STI_SPECIAL_MULTIPATTERN;
}

CElement* CStitch_Special_MultiPattern::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_MultiPattern;
    CStitch_Special_MultiPattern* t = DYNAMIC_DOWNCAST(CStitch_Special_MultiPattern, target);
    // Must come before the steps below: with the object as its own target, clearing the target's
    // list would lose this object's region.
    if (t == this)
        return target;
    if (t != NULL)
        t->SetFillPattern(FillPattern != NULL ? FillPattern->Clone() : NULL);
    // The base copy takes the attached list's pointers; the region is then replaced by copies.
    CDudList* keep = t != NULL ? t->m_pAttached : NULL;
    // The target's old list is set aside so that the base copy cannot touch it. Its elements
    // belong to the target and are dealt with further down.
    if (t != NULL)
        t->m_pAttached = NULL;
    CStitch_Special::Clone(target);
    if (t == NULL)
        return target;
    if (t->m_pAttached != NULL) {
        // RemoveAll and not DeleteAll, because these pointers still belong to the source object.
        // Deleting them would destroy its region.
        t->m_pAttached->RemoveAll();
        delete t->m_pAttached;
    }
    t->m_pAttached = keep;
    // Both objects refer to the same owner fill, since it is not owned by either.
    t->Owner = Owner;
    // The target ends up with exactly the source's region. With three elements here and two in the
    // target, the two are deleted and three clones added; a source without a list leaves the
    // target without one too. NULL elements and failed clones are skipped.
    if (m_pAttached != NULL) {
        if (t->m_pAttached == NULL)
            t->m_pAttached = new CDudList;
        else
            t->m_pAttached->DeleteAll();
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
    t->AdjustIsPercent = AdjustIsPercent;
    t->AdjustPercent = AdjustPercent;
    t->AdjustDistance = AdjustDistance;
    t->ExtraPercent = ExtraPercent;
    t->Divisions = Divisions;
    t->AuxLength = AuxLength;
    t->MultiPatternMode = MultiPatternMode;
    t->MultiPatternValueA = MultiPatternValueA;
    t->MultiPatternValueB = MultiPatternValueB;
    t->MultiPatternValueC = MultiPatternValueC;
    t->ShortStitchOption = ShortStitchOption;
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
    // Without a source the region becomes an empty list, and the method still succeeds.
    if (cmd->m_pSource != NULL) {
        // A temporary element lets SetAttachedFromSelection turn the selection into a list of
        // elements. Only their clones go into the region.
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
    // The old elements are deleted here because this object owns them. This comes after the
    // cloning, so nothing is freed while the source is still being read.
    if (m_pAttached != NULL)
        m_pAttached->DeleteAll();
    SetAttachedList(region);
    ApplyParamPage(cmd->GetParamBar(), FALSE);
    return TRUE;
}

BOOL CStitch_Special_MultiPattern::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Special::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Special_MultiPattern* b = dynamic_cast<CTBValues_Special_MultiPattern*>(bar);
    if (b == NULL)
        return changed;
    paraTakeByte(&AdjustIsPercent, b->AdjustIsPercent, onlySet, &changed);
    paraTakeDouble(&AdjustDistance, b->AdjustDistance, onlySet, &changed);
    paraTakeDouble(&AdjustPercent, b->AdjustPercent, onlySet, &changed);
    paraTakeDouble(&ExtraPercent, b->ExtraPercent, onlySet, &changed);
    // From here on several bar fields have other names than the members they fill: UnderlaySpacing
    // goes to AuxLength, Angle to Divisions and StitchLength to MultiPatternValueC. FillParamPage
    // must use the same pairs in reverse, or values would move between fields on a round trip.
    paraTakeDouble(&AuxLength, b->UnderlaySpacing, onlySet, &changed);
    paraTakeInt(&MultiPatternMode, b->UnderlayMode, onlySet, &changed);
    paraTakeDouble(&MultiPatternValueA, b->UnderlayPercent, onlySet, &changed);
    paraTakeDouble(&MultiPatternValueB, b->UnderlayStitchLength, onlySet, &changed);
    paraTakeInt(&Divisions, b->Angle, onlySet, &changed);
    paraTakeDouble(&MultiPatternValueC, b->StitchLength, onlySet, &changed);
    paraSetByteIfChanged(&ShortStitchOption, b->PatternFlag, &changed);
    return changed;
}

BOOL CStitch_Special_MultiPattern::FillParamPage(CTBValues* bar)
{
    CTBValues_Special_MultiPattern* b = dynamic_cast<CTBValues_Special_MultiPattern*>(bar);
    if (b != NULL) {
        b->AdjustIsPercent = AdjustIsPercent;
        b->AdjustPercent = AdjustPercent;
        b->AdjustDistance = AdjustDistance;
        b->ExtraPercent = ExtraPercent;
        b->Angle = Divisions;
        b->UnderlaySpacing = AuxLength;
        b->UnderlayMode = MultiPatternMode;
        b->UnderlayPercent = MultiPatternValueA;
        b->UnderlayStitchLength = MultiPatternValueB;
        b->StitchLength = MultiPatternValueC;
        b->PatternFlag = ShortStitchOption;
    }
    return CStitch_Special::FillParamPage(bar);
}

BOOL CStitch_Special_MultiPattern::Generate()
{
    if (FillPattern == NULL || Owner == NULL)
        return FALSE;
    // The glue works on a list of objects, so this one is wrapped in a temporary list. RemoveAll
    // detaches it afterwards without deleting it; DeleteAll would destroy the object while its own
    // method is running.
    CDudList self;
    self.AddTail(this);
    int r = fillGlueMultiPatterns(&self);
    self.RemoveAll();
    return r == 1;
}
