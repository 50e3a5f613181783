#include "lettering/fontfill.h"

#include <vector>

#include "lettering/characters.h"
#include "lettering/tbfontvalues.h"
#include "ornaments/fillpattern.h"
#include "ornaments/motifjoin.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillspecial.h"

IMPLEMENT_SERIAL(CStitch_Font_Fill, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Column, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_FillBleeds, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_ColumnBleeds, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Fill_Pattern, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Motif_Fill, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Gradual_Fill, CStitch_Font, 1)

namespace
{
// A piece's outlines: a new list (not owning) of its members.
CDudList* outlinesOf(CEleGroup* piece)
{
    CDudList* list = new CDudList;
    CDudList* members = piece->GetMemberList();
    if (members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
            list->AddTail(members->GetNext(pos));
    return list;
}

// A fresh object of the type, of which the maker fills a member.
template <typename T> CStitch* newMember(int family, int type)
{
    T* m = new T;
    m->SetCodes(family, type);
    return m;
}

void copyFill(CStitch_Fill* m, int angle, double stitchLength, double spacing)
{
    m->Angle = angle;
    m->StitchLength = stitchLength;
    m->Spacing = spacing;
}
} // namespace

// ---- The fill-like template ----

FontBorderFields::FontBorderFields()
{
    CDefStiPara_FontFill f;
    BorderType = f.BorderType;
    BorderRatioPercent = f.BorderRatioPercent;
    BorderWidth = f.BorderWidth;
    BorderStitchLength = f.BorderStitchLength;
    BorderSpacing = f.BorderSpacing;
}

BOOL CStitch_Font::GenerateFillPieces(CDudList* ioPoints, const UINT* colours, int colourCount, bool guarded,
                                      const Border* border, PieceMaker& maker)
{
    if (guarded)
        resetMembers();
    CDudList* chars = NULL;
    if (!CheckLettering(ioPoints, &chars))
        return FALSE;
    // A border type outside 1..5 makes no border and counts as none for the exits and trims.
    int borderType = border != NULL ? border->Type : 0;
    if (borderType < 1 || borderType > 5)
        borderType = 0;
    CDudList* members = GetMemberList();
    int made = 0;
    auto append = [&](CStitch* m) {
        members->AddTail(m);
        m->SetColor(MemberColour(made++, colours, colourCount));
    };
    POSITION io = ioPoints->GetHeadPosition();
    for (POSITION pos = chars->GetHeadPosition(); pos != NULL;) {
        CObject* cEntry = chars->GetNext(pos);
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, cEntry);
        CObject* entryEntry = ioPoints->GetNext(io);
        CElePoint* entry = DYNAMIC_DOWNCAST(CElePoint, entryEntry);
        CObject* exitEntry = ioPoints->GetNext(io);
        CElePoint* exit = DYNAMIC_DOWNCAST(CElePoint, exitEntry);
        CDudList* list = c != NULL ? c->GetMemberList() : NULL;
        if (list == NULL)
            continue;
        std::vector<CEleGroup*> pieces;
        for (POSITION p = list->GetHeadPosition(); p != NULL;) {
            CObject* pieceEntry = list->GetNext(p);
            CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceEntry);
            if (piece != NULL && piece->GetMemberList() != NULL)
                pieces.push_back(piece);
        }
        for (size_t k = 0; k < pieces.size(); k++) {
            bool last = k + 1 == pieces.size();
            CElePoint* pieceExit = last ? exit : NULL;
            CStitch* m = makePieceMember(pieces[k], k == 0 ? entry : NULL, borderType == 0 ? pieceExit : NULL,
                                         TrimEachChar && last && borderType == 0, maker);
            if (m == NULL)
                continue;
            append(m);
            if (borderType == 0)
                continue;
            CDudList* outlines = pieces[k]->GetMemberList();
            for (POSITION o = outlines->GetTailPosition(); o != NULL;) {
                CElement* outline = (CElement*)outlines->GetPrev(o);
                // The first outline (walked last) of the last piece ends the character.
                bool ends = last && o == NULL;
                CStitch* line = MakeBorderLine(outline, ends ? exit : NULL, ends ? exit : NULL,
                                               ends && TrimEachChar, borderType, border->Ratio,
                                               border->StitchLength, border->Spacing, border->Width);
                if (line != NULL)
                    append(line);
            }
        }
    }
    CStitch::Generate();
    delete chars;
    return !guarded || members->GetCount() >= 1;
}

CStitch* CStitch_Font::makePieceMember(CEleGroup* piece, CElePoint* entry, CElePoint* exit, bool trim,
                                       PieceMaker& maker)
{
    CStitch* m = maker.NewMember();
    if (m == NULL)
        return NULL;
    m->SetAttachedList(outlinesOf(piece));
    CPointD guideEntry, guideExit;
    bool ends = FontPieceEnds(piece, &guideEntry, &guideExit);
    if (entry != NULL)
        m->Entry().SetPoint(entry->GetPoint());
    else if (ends)
        m->Entry().SetPoint(guideEntry);
    if (exit != NULL)
        m->Exit().SetPoint(exit->GetPoint());
    else if (ends)
        m->Exit().SetPoint(guideExit);
    m->SetStitchLengthFlag(m_bStitchLength);
    m->SetEndMode(m_nEndMode);
    if (CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, m))
        fill->EndAtExit = 0;
    m->SetKind(trim ? (m->GetKind() | ELEKIND_TRIM) : (m->GetKind() & ~ELEKIND_TRIM));
    maker.Lend(m, true);
    if (maker.ColourFirst)
        m->SetColor(GetColor());
    m->Generate();
    maker.Lend(m, false);
    if (!maker.ColourFirst)
        m->SetColor(GetColor());
    return m;
}

// ---- Tatami fill lettering ----

CStitch_Font_Fill::CStitch_Font_Fill()
{
    m_nType = STI_FONT_FILL;
    CDefStiPara_FontFill f;
    AdjustIsPercent = f.AdjustIsPercent;
    AdjustDistance = f.AdjustDistance;
    AdjustPercent = f.AdjustPercent;
    ExtraPercent = f.ExtraPercent;
    Divisions = f.Divisions;
    AuxLength = f.AuxLength;
    Width = f.Width;
    Angle = f.Angle;
    UnderlaySpacing = f.UnderlaySpacing;
    UnderlayMode = f.UnderlayMode;
    UnderlayPercent = f.UnderlayPercent;
    UnderlayStitchLength = f.UnderlayStitchLength;
    StitchLength = f.StitchLength;
    Spacing = f.Spacing;
}

void CStitch_Font_Fill::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    if (ar.IsStoring()) {
        ar << stitchFlagWord(AdjustIsPercent) << AdjustDistance << AdjustPercent << (LONG)ExtraPercent
           << (LONG)Divisions << AuxLength << Width << (LONG)Angle << UnderlaySpacing << (LONG)UnderlayMode
           << (LONG)UnderlayPercent << UnderlayStitchLength << StitchLength << Spacing << BorderWidth
           << (LONG)BorderType << BorderStitchLength << BorderSpacing;
    } else {
        LONG extra, divisions, angle, mode, percent, borderType;
        AdjustIsPercent = stitchLoadFlag(ar);
        ar >> AdjustDistance >> AdjustPercent >> extra >> divisions >> AuxLength >> Width >> angle >>
            UnderlaySpacing >> mode >> percent >> UnderlayStitchLength >> StitchLength >> Spacing >>
            BorderWidth >> borderType >> BorderStitchLength >> BorderSpacing;
        ExtraPercent = extra;
        Divisions = divisions;
        Angle = angle;
        UnderlayMode = mode;
        UnderlayPercent = percent;
        BorderType = borderType;
        BorderRatioPercent = 50;
        m_nType = STI_FONT_FILL;
    }
}

CElement* CStitch_Font_Fill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Fill;
    CStitch_Font::Clone(target);
    CStitch_Font_Fill* t = DYNAMIC_DOWNCAST(CStitch_Font_Fill, target);
    if (t == NULL || t == this)
        return target;
    t->AdjustIsPercent = AdjustIsPercent;
    t->AdjustDistance = AdjustDistance;
    t->AdjustPercent = AdjustPercent;
    t->ExtraPercent = ExtraPercent;
    t->Divisions = Divisions;
    t->AuxLength = AuxLength;
    t->Width = Width;
    t->Angle = Angle;
    t->UnderlaySpacing = UnderlaySpacing;
    t->UnderlayMode = UnderlayMode;
    t->UnderlayPercent = UnderlayPercent;
    t->UnderlayStitchLength = UnderlayStitchLength;
    t->StitchLength = StitchLength;
    t->Spacing = Spacing;
    static_cast<FontBorderFields&>(*t) = *this;
    return target;
}

BOOL CStitch_Font_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Font_Fill* b = dynamic_cast<CTBValues_Font_Fill*>(bar);
    if (b == NULL)
        return changed;
    paraTakeByte(&AdjustIsPercent, b->AdjustIsPercent, onlySet, &changed);
    paraTakeDouble(&AdjustPercent, b->AdjustPercent, onlySet, &changed);
    paraTakeDouble(&AdjustDistance, b->AdjustDistance, onlySet, &changed);
    paraTakeInt(&ExtraPercent, b->ExtraPercent, onlySet, &changed);
    paraTakeInt(&Divisions, b->Divisions, onlySet, &changed);
    paraTakeDouble(&AuxLength, b->AuxLength, onlySet, &changed);
    paraTakeInt(&Angle, b->Angle, onlySet, &changed);
    paraTakeDouble(&UnderlaySpacing, b->UnderlaySpacing, onlySet, &changed);
    paraTakeInt(&UnderlayMode, b->UnderlayMode, onlySet, &changed);
    paraTakeInt(&UnderlayPercent, b->UnderlayPercent, onlySet, &changed);
    paraTakeDouble(&UnderlayStitchLength, b->UnderlayStitchLength, onlySet, &changed);
    paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
    paraTakeDouble(&Spacing, b->Spacing, onlySet, &changed);
    takeBorder(b, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Fill::FillParamPage(CTBValues* bar)
{
    if (CTBValues_Font_Fill* b = dynamic_cast<CTBValues_Font_Fill*>(bar)) {
        b->AdjustIsPercent = AdjustIsPercent;
        b->AdjustPercent = AdjustPercent;
        b->AdjustDistance = AdjustDistance;
        b->ExtraPercent = ExtraPercent;
        b->Divisions = Divisions;
        b->AuxLength = AuxLength;
        b->Width = Width;
        b->Angle = Angle;
        b->UnderlaySpacing = UnderlaySpacing;
        b->UnderlayMode = UnderlayMode;
        b->UnderlayPercent = UnderlayPercent;
        b->UnderlayStitchLength = UnderlayStitchLength;
        b->StitchLength = StitchLength;
        b->Spacing = Spacing;
        fillBorder(b);
    }
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_Fill::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    FontParamRefs r;
    r.isPercent = &AdjustIsPercent;
    r.adjustPercent = &AdjustPercent;
    r.adjustDistance = &AdjustDistance;
    r.extraPercent = &ExtraPercent;
    r.divisions = &Divisions;
    r.auxLength = &AuxLength;
    r.width = &Width;
    r.angle = &Angle;
    r.underlaySpacing = &UnderlaySpacing;
    r.underlayMode = &UnderlayMode;
    r.underlayPercent = &UnderlayPercent;
    r.underlayStitchLength = &UnderlayStitchLength;
    r.stitchLength = &StitchLength;
    r.spacing = &Spacing;
    fontSetParamKeys(items, n, r);
}

BOOL CStitch_Font_Fill::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    struct Maker : PieceMaker {
        CStitch_Font_Fill* self;
        CStitch* NewMember() override
        {
            CStitch_Fill_Fill* m =
                (CStitch_Fill_Fill*)newMember<CStitch_Fill_Fill>(STI_FAMILY_FILL, STI_FILL_FILL);
            copyFill(m, self->Angle, self->StitchLength, self->Spacing);
            m->AdjustIsPercent = self->AdjustIsPercent;
            m->AdjustDistance = self->AdjustDistance;
            m->AdjustPercent = self->AdjustPercent;
            m->ExtraPercent = self->ExtraPercent;
            m->Divisions = self->Divisions;
            m->AuxLength = self->AuxLength;
            m->UnderlaySpacing = self->UnderlaySpacing;
            m->UnderlayMode = self->UnderlayMode;
            m->UnderlayPercent = self->UnderlayPercent;
            m->UnderlayStitchLength = self->UnderlayStitchLength;
            return m;
        }
    } maker;
    maker.self = this;
    Border border = GetBorder();
    return GenerateFillPieces(ioPoints, colours, colourCount, false, &border, maker);
}

// ---- Column lettering ----

CStitch_Font_Column::CStitch_Font_Column() : ShortStitchOption(0)
{
    m_nType = STI_FONT_COLUMN;
    CDefStiPara_FontFill f;
    UnderlaySpacing = f.UnderlaySpacing;
    UnderlayMode = f.UnderlayMode;
    UnderlayPercent = f.UnderlayPercent;
    UnderlayStitchLength = f.UnderlayStitchLength;
    StitchLength = f.StitchLength;
    Spacing = f.Spacing;
    Width = f.Width;
    Angle = f.Angle;
}

void CStitch_Font_Column::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    if (ar.IsStoring()) {
        ar << Width << (LONG)Angle << UnderlaySpacing << (LONG)UnderlayMode << (LONG)UnderlayPercent
           << UnderlayStitchLength << StitchLength << Spacing << BorderWidth << (LONG)BorderType
           << BorderStitchLength << BorderSpacing;
    } else {
        LONG angle, mode, percent, borderType;
        ar >> Width >> angle >> UnderlaySpacing >> mode >> percent >> UnderlayStitchLength >> StitchLength >>
            Spacing >> BorderWidth >> borderType >> BorderStitchLength >> BorderSpacing;
        Angle = angle;
        UnderlayMode = mode;
        UnderlayPercent = percent;
        BorderType = borderType;
        BorderRatioPercent = 50;
        m_nType = STI_FONT_COLUMN;
    }
}

CElement* CStitch_Font_Column::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Column;
    CStitch_Font::Clone(target);
    CStitch_Font_Column* t = DYNAMIC_DOWNCAST(CStitch_Font_Column, target);
    if (t == NULL || t == this)
        return target;
    t->UnderlaySpacing = UnderlaySpacing;
    t->UnderlayMode = UnderlayMode;
    t->UnderlayPercent = UnderlayPercent;
    t->UnderlayStitchLength = UnderlayStitchLength;
    t->StitchLength = StitchLength;
    t->Spacing = Spacing;
    t->Width = Width;
    t->Angle = Angle;
    static_cast<FontBorderFields&>(*t) = *this;
    return target;
}

BOOL CStitch_Font_Column::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Font_Column* b = dynamic_cast<CTBValues_Font_Column*>(bar);
    if (b == NULL)
        return changed;
    paraTakeDouble(&UnderlaySpacing, b->UnderlaySpacing, onlySet, &changed);
    paraTakeInt(&UnderlayMode, b->UnderlayMode, onlySet, &changed);
    paraTakeInt(&UnderlayPercent, b->UnderlayPercent, onlySet, &changed);
    paraTakeDouble(&UnderlayStitchLength, b->UnderlayStitchLength, onlySet, &changed);
    paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
    paraTakeDouble(&Spacing, b->Spacing, onlySet, &changed);
    paraTakeDouble(&Width, b->Width, onlySet, &changed);
    paraTakeInt(&Angle, b->Angle, onlySet, &changed);
    takeBorder(b, onlySet, &changed);
    paraSetByteIfChanged(&ShortStitchOption, b->ShortStitchOption, &changed);
    return changed;
}

BOOL CStitch_Font_Column::FillParamPage(CTBValues* bar)
{
    if (CTBValues_Font_Column* b = dynamic_cast<CTBValues_Font_Column*>(bar)) {
        b->UnderlaySpacing = UnderlaySpacing;
        b->UnderlayMode = UnderlayMode;
        b->UnderlayPercent = UnderlayPercent;
        b->UnderlayStitchLength = UnderlayStitchLength;
        b->StitchLength = StitchLength;
        b->Spacing = Spacing;
        b->Width = Width;
        b->Angle = Angle;
        fillBorder(b);
    }
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_Column::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    FontParamRefs r;
    r.width = &Width;
    r.angle = &Angle;
    r.underlaySpacing = &UnderlaySpacing;
    r.underlayMode = &UnderlayMode;
    r.underlayPercent = &UnderlayPercent;
    r.underlayStitchLength = &UnderlayStitchLength;
    r.stitchLength = &StitchLength;
    r.spacing = &Spacing;
    fontSetParamKeys(items, n, r);
}

BOOL CStitch_Font_Column::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    struct Maker : PieceMaker {
        CStitch_Font_Column* self;
        CStitch* NewMember() override
        {
            self->ShortStitchOption = 0;
            CStitch_Fill_Column* m =
                (CStitch_Fill_Column*)newMember<CStitch_Fill_Column>(STI_FAMILY_FILL, STI_FILL_COLUMN);
            copyFill(m, self->Angle, self->StitchLength, self->Spacing);
            // Lettering columns have no row-end adjustment.
            m->AdjustIsPercent = 1;
            m->AdjustPercent = 0.0;
            m->AdjustDistance = 0.0;
            m->ExtraPercent = 0.0;
            m->UnderlaySpacing = self->UnderlaySpacing;
            m->UnderlayMode = self->UnderlayMode;
            m->UnderlayPercent = self->UnderlayPercent;
            m->UnderlayStitchLength = self->UnderlayStitchLength;
            m->ShortStitchOption = self->ShortStitchOption;
            return m;
        }
    } maker;
    maker.self = this;
    maker.ColourFirst = true;
    ShortStitchOption = 0;
    Border border = GetBorder();
    return GenerateFillPieces(ioPoints, colours, colourCount, false, &border, maker);
}

// ---- Fill bleeds lettering ----

CStitch_Font_FillBleeds::CStitch_Font_FillBleeds() : BleedDirection(0)
{
    m_nType = STI_FONT_FILLBLEEDS;
    CDefStiPara_FontFill f;
    BleedsPercentB = f.BleedsPercentB;
    BleedsPercentA = f.BleedsPercentA;
    AdjustIsPercent = f.AdjustIsPercent;
    AdjustPercent = f.AdjustPercent;
    AdjustDistance = f.AdjustDistance;
    ExtraPercent = f.ExtraPercent;
    Divisions = f.Divisions;
    AuxLength = f.AuxLength;
    Angle = f.Angle;
    StitchLength = f.StitchLength;
    Spacing = f.Spacing;
}

void CStitch_Font_FillBleeds::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)BleedsPercentB << (LONG)BleedsPercentA << stitchFlagWord(AdjustIsPercent)
           << AdjustDistance << AdjustPercent << ExtraPercent << (LONG)Divisions << AuxLength << (LONG)Angle
           << StitchLength << Spacing;
    } else {
        LONG b, a, divisions, angle;
        ar >> b >> a;
        AdjustIsPercent = stitchLoadFlag(ar);
        ar >> AdjustDistance >> AdjustPercent >> ExtraPercent >> divisions >> AuxLength >> angle >>
            StitchLength >> Spacing;
        BleedsPercentB = b;
        BleedsPercentA = a;
        Divisions = divisions;
        Angle = angle;
        m_nType = STI_FONT_FILLBLEEDS;
    }
}

CElement* CStitch_Font_FillBleeds::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_FillBleeds;
    CStitch_Font::Clone(target);
    CStitch_Font_FillBleeds* t = DYNAMIC_DOWNCAST(CStitch_Font_FillBleeds, target);
    if (t == NULL || t == this)
        return target;
    t->BleedsPercentB = BleedsPercentB;
    t->BleedsPercentA = BleedsPercentA;
    t->AdjustIsPercent = AdjustIsPercent;
    t->AdjustPercent = AdjustPercent;
    t->AdjustDistance = AdjustDistance;
    t->ExtraPercent = ExtraPercent;
    t->Divisions = Divisions;
    t->AuxLength = AuxLength;
    t->Angle = Angle;
    t->StitchLength = StitchLength;
    t->Spacing = Spacing;
    return target;
}

BOOL CStitch_Font_FillBleeds::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Font_FillBleeds* b = dynamic_cast<CTBValues_Font_FillBleeds*>(bar);
    if (b == NULL)
        return changed;
    paraTakeInt(&BleedsPercentB, b->BleedsPercentB, onlySet, &changed);
    paraTakeInt(&BleedsPercentA, b->BleedsPercentA, onlySet, &changed);
    paraTakeByte(&AdjustIsPercent, b->AdjustIsPercent, onlySet, &changed);
    paraTakeDouble(&AdjustPercent, b->AdjustPercent, onlySet, &changed);
    paraTakeDouble(&AdjustDistance, b->AdjustDistance, onlySet, &changed);
    paraTakeDouble(&ExtraPercent, b->ExtraPercent, onlySet, &changed);
    paraTakeInt(&Divisions, b->Divisions, onlySet, &changed);
    paraTakeDouble(&AuxLength, b->AuxLength, onlySet, &changed);
    paraTakeInt(&Angle, b->Angle, onlySet, &changed);
    paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
    paraTakeDouble(&Spacing, b->Spacing, onlySet, &changed);
    paraSetIntIfChanged(&BleedDirection, b->BleedDirection, &changed);
    return changed;
}

BOOL CStitch_Font_FillBleeds::FillParamPage(CTBValues* bar)
{
    if (CTBValues_Font_FillBleeds* b = dynamic_cast<CTBValues_Font_FillBleeds*>(bar)) {
        b->BleedsPercentB = BleedsPercentB;
        b->BleedsPercentA = BleedsPercentA;
        b->AdjustIsPercent = AdjustIsPercent;
        b->AdjustPercent = AdjustPercent;
        b->AdjustDistance = AdjustDistance;
        b->ExtraPercent = ExtraPercent;
        b->Divisions = Divisions;
        b->AuxLength = AuxLength;
        b->Angle = Angle;
        b->StitchLength = StitchLength;
        b->Spacing = Spacing;
    }
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_FillBleeds::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    FontParamRefs r;
    r.isPercent = &AdjustIsPercent;
    r.adjustPercent = &AdjustPercent;
    r.adjustDistance = &AdjustDistance;
    r.extraWhole = &ExtraPercent;
    r.divisions = &Divisions;
    r.auxLength = &AuxLength;
    r.angle = &Angle;
    r.stitchLength = &StitchLength;
    r.spacing = &Spacing;
    fontSetParamKeys(items, n, r);
}

BOOL CStitch_Font_FillBleeds::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    struct Maker : PieceMaker {
        CStitch_Font_FillBleeds* self;
        CStitch* NewMember() override
        {
            CStitch_Fill_FillBleeds* m = (CStitch_Fill_FillBleeds*)newMember<CStitch_Fill_FillBleeds>(
                STI_FAMILY_FILL, STI_FILL_FILLBLEEDS);
            copyFill(m, self->Angle, self->StitchLength, self->Spacing);
            m->BleedsPercentB = self->BleedsPercentB;
            m->BleedsPercentA = self->BleedsPercentA;
            m->AdjustIsPercent = self->AdjustIsPercent;
            m->AdjustPercent = self->AdjustPercent;
            m->AdjustDistance = self->AdjustDistance;
            m->ExtraPercent = self->ExtraPercent;
            m->Divisions = self->Divisions;
            m->AuxLength = self->AuxLength;
            m->BleedDirection = self->BleedDirection;
            return m;
        }
    } maker;
    maker.self = this;
    return GenerateFillPieces(ioPoints, colours, colourCount, false, NULL, maker);
}

// ---- Column bleeds lettering ----

CStitch_Font_ColumnBleeds::CStitch_Font_ColumnBleeds() : BleedDirection(0)
{
    m_nType = STI_FONT_COLUMNBLEEDS;
    CDefStiPara_FontFill f;
    BleedsPercentB = f.BleedsPercentB;
    BleedsPercentA = f.BleedsPercentA;
    Angle = f.Angle;
    StitchLength = f.StitchLength;
    Spacing = f.Spacing;
}

void CStitch_Font_ColumnBleeds::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)BleedsPercentB << (LONG)BleedsPercentA << (LONG)Angle << StitchLength << Spacing;
    } else {
        LONG b, a, angle;
        ar >> b >> a >> angle >> StitchLength >> Spacing;
        BleedsPercentB = b;
        BleedsPercentA = a;
        Angle = angle;
        m_nType = STI_FONT_COLUMNBLEEDS;
    }
}

CElement* CStitch_Font_ColumnBleeds::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_ColumnBleeds;
    CStitch_Font::Clone(target);
    CStitch_Font_ColumnBleeds* t = DYNAMIC_DOWNCAST(CStitch_Font_ColumnBleeds, target);
    if (t == NULL || t == this)
        return target;
    t->BleedsPercentB = BleedsPercentB;
    t->BleedsPercentA = BleedsPercentA;
    t->Angle = Angle;
    t->StitchLength = StitchLength;
    t->Spacing = Spacing;
    return target;
}

BOOL CStitch_Font_ColumnBleeds::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Font_ColumnBleeds* b = dynamic_cast<CTBValues_Font_ColumnBleeds*>(bar);
    if (b == NULL)
        return changed;
    paraTakeInt(&BleedsPercentB, b->BleedsPercentB, onlySet, &changed);
    paraTakeInt(&BleedsPercentA, b->BleedsPercentA, onlySet, &changed);
    paraSetIntIfChanged(&Angle, b->Angle, &changed);
    paraSetDoubleIfChanged(&StitchLength, b->StitchLength, &changed);
    paraSetDoubleIfChanged(&Spacing, b->Spacing, &changed);
    paraSetIntIfChanged(&BleedDirection, b->BleedDirection, &changed);
    return changed;
}

BOOL CStitch_Font_ColumnBleeds::FillParamPage(CTBValues* bar)
{
    if (CTBValues_Font_ColumnBleeds* b = dynamic_cast<CTBValues_Font_ColumnBleeds*>(bar)) {
        b->BleedsPercentB = BleedsPercentB;
        b->BleedsPercentA = BleedsPercentA;
        b->Angle = Angle;
        b->StitchLength = StitchLength;
        b->Spacing = Spacing;
    }
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_ColumnBleeds::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    FontParamRefs r;
    r.angle = &Angle;
    r.stitchLength = &StitchLength;
    r.spacing = &Spacing;
    fontSetParamKeys(items, n, r);
}

BOOL CStitch_Font_ColumnBleeds::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    struct Maker : PieceMaker {
        CStitch_Font_ColumnBleeds* self;
        CStitch* NewMember() override
        {
            CStitch_Fill_ColumnBleeds* m = (CStitch_Fill_ColumnBleeds*)newMember<CStitch_Fill_ColumnBleeds>(
                STI_FAMILY_FILL, STI_FILL_COLUMNBLEEDS);
            copyFill(m, self->Angle, self->StitchLength, self->Spacing);
            m->BleedsPercentB = self->BleedsPercentB;
            m->BleedsPercentA = self->BleedsPercentA;
            m->BleedDirection = self->BleedDirection;
            return m;
        }
    } maker;
    maker.self = this;
    return GenerateFillPieces(ioPoints, colours, colourCount, false, NULL, maker);
}

// ---- Pattern fill lettering ----

CStitch_Font_Fill_Pattern::CStitch_Font_Fill_Pattern() : FillPattern(NULL), ShortStitchOption(0)
{
    m_nType = STI_FONT_FILL_PATTERN;
    CDefStiPara_FontFill f;
    AdjustIsPercent = f.AdjustIsPercent;
    AdjustDistance = f.AdjustDistance;
    AdjustPercent = f.AdjustPercent;
    ExtraPercent = f.ExtraPercent;
    StitchLength = f.StitchLength;
    Spacing = f.Spacing;
    Angle = f.Angle;
    BorderType = f.BorderType % 5;
    BorderRatioPercent = f.BorderRatioPercent % 100;
    UnderlayMode = f.UnderlayMode;
    UnderlaySpacing = f.UnderlaySpacing;
    UnderlayPercent = f.UnderlayPercent;
    UnderlayStitchLength = f.UnderlayStitchLength;
}

CStitch_Font_Fill_Pattern::~CStitch_Font_Fill_Pattern()
{
    delete FillPattern;
}

CElement* CStitch_Font_Fill_Pattern::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Fill_Pattern;
    CStitch_Font::Clone(target);
    CStitch_Font_Fill_Pattern* t = DYNAMIC_DOWNCAST(CStitch_Font_Fill_Pattern, target);
    if (t == NULL || t == this)
        return target;
    if (FillPattern != NULL) {
        delete t->FillPattern;
        t->FillPattern = FillPattern->Clone();
    }
    t->AdjustIsPercent = AdjustIsPercent;
    t->AdjustDistance = AdjustDistance;
    t->AdjustPercent = AdjustPercent;
    t->ExtraPercent = ExtraPercent;
    t->StitchLength = StitchLength;
    t->Spacing = Spacing;
    t->Angle = Angle;
    static_cast<FontBorderFields&>(*t) = *this;
    t->UnderlayMode = UnderlayMode;
    t->UnderlaySpacing = UnderlaySpacing;
    t->UnderlayPercent = UnderlayPercent;
    t->UnderlayStitchLength = UnderlayStitchLength;
    t->ShortStitchOption = ShortStitchOption;
    return target;
}

BOOL CStitch_Font_Fill_Pattern::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Font_Pattern* b = dynamic_cast<CTBValues_Font_Pattern*>(bar);
    if (b == NULL)
        return changed;
    paraTakeInt(&Angle, b->Angle, onlySet, &changed);
    paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
    paraTakeDouble(&Spacing, b->Spacing, onlySet, &changed);
    paraTakeByte(&AdjustIsPercent, b->AdjustIsPercent, onlySet, &changed);
    paraTakeDouble(&AdjustPercent, b->AdjustPercent, onlySet, &changed);
    paraTakeDouble(&AdjustDistance, b->AdjustDistance, onlySet, &changed);
    int extra;
    if (paraItemInt(b->ExtraPercent, &extra))
        paraTakeInt(&ExtraPercent, extra, onlySet, &changed);
    paraTakeDouble(&UnderlaySpacing, b->UnderlaySpacing, onlySet, &changed);
    paraTakeInt(&UnderlayMode, b->UnderlayMode, onlySet, &changed);
    paraTakeDouble(&UnderlayPercent, b->UnderlayPercent, onlySet, &changed);
    paraTakeDouble(&UnderlayStitchLength, b->UnderlayStitchLength, onlySet, &changed);
    takeBorder(b, onlySet, &changed);
    paraSetByteIfChanged(&ShortStitchOption, b->ShortStitchOption, &changed);
    return changed;
}

BOOL CStitch_Font_Fill_Pattern::FillParamPage(CTBValues* bar)
{
    if (CTBValues_Font_Pattern* b = dynamic_cast<CTBValues_Font_Pattern*>(bar)) {
        b->Angle = Angle;
        b->StitchLength = StitchLength;
        b->Spacing = Spacing;
        b->AdjustIsPercent = AdjustIsPercent;
        b->AdjustPercent = AdjustPercent;
        b->AdjustDistance = AdjustDistance;
        b->ExtraPercent = ExtraPercent;
        b->UnderlaySpacing = UnderlaySpacing;
        b->UnderlayMode = UnderlayMode;
        b->UnderlayPercent = UnderlayPercent;
        b->UnderlayStitchLength = UnderlayStitchLength;
        fillBorder(b);
        b->ShortStitchOption = ShortStitchOption;
    }
    return CStitch_Font::FillParamPage(bar);
}

BOOL CStitch_Font_Fill_Pattern::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    if (ioPoints == NULL || ioPoints->IsEmpty() || FillPattern == NULL)
        return FALSE;
    if (UnderlayPercent < 0)
        UnderlayPercent = 0.0;
    else if (UnderlayPercent > 100)
        UnderlayPercent = 100.0;
    // The member generates with a copy of the pattern, dropped again afterwards: it never keeps one.
    struct Maker : PieceMaker {
        CStitch_Font_Fill_Pattern* self;
        CStitch* NewMember() override
        {
            CStitch_Fill_PatternFill* m = (CStitch_Fill_PatternFill*)newMember<CStitch_Fill_PatternFill>(
                STI_FAMILY_FILL, STI_FILL_PATTERNFILL);
            copyFill(m, self->Angle, self->StitchLength, self->Spacing);
            m->AdjustIsPercent = self->AdjustIsPercent;
            m->AdjustDistance = self->AdjustDistance;
            m->AdjustPercent = self->AdjustPercent;
            m->ExtraPercent = self->ExtraPercent;
            m->UnderlayMode = self->UnderlayMode;
            m->UnderlaySpacing = self->UnderlaySpacing;
            m->UnderlayPercent = self->UnderlayPercent;
            m->UnderlayStitchLength = self->UnderlayStitchLength;
            m->ShortStitchOption = self->ShortStitchOption;
            return m;
        }
        void Lend(CStitch* m, bool lend) override
        {
            ((CStitch_Fill_PatternFill*)m)->SetFillPattern(lend ? self->FillPattern->Clone() : NULL);
        }
    } maker;
    maker.self = this;
    Border border = GetBorder();
    return GenerateFillPieces(ioPoints, colours, colourCount, true, &border, maker);
}

// ---- Motif fill lettering ----

CStitch_Font_Motif_Fill::CStitch_Font_Motif_Fill() : MotifElements(NULL), MotifArrangement(1)
{
    m_nType = STI_FONT_MOTIF_FILL;
    CDefStiPara_FontMotif m;
    CDefStiPara_FontFill f;
    MotifLengthA = m.MotifLengthA;
    MotifLengthB = m.MotifLengthB;
    MotifSize = m.MotifSize;
    MotifLengthD = m.MotifLengthD;
    Angle = m.Angle;
    BorderType = f.BorderType % 5;
    BorderRatioPercent = f.BorderRatioPercent % 100;
}

CStitch_Font_Motif_Fill::~CStitch_Font_Motif_Fill()
{
    stitchDeleteList(MotifElements);
}

CElement* CStitch_Font_Motif_Fill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Motif_Fill;
    CStitch_Font::Clone(target);
    CStitch_Font_Motif_Fill* t = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Fill, target);
    if (t == NULL || t == this)
        return target;
    stitchDeleteList(t->MotifElements);
    t->MotifElements = MotifElements != NULL ? CloneMotif(MotifElements) : NULL;
    t->MotifLengthA = MotifLengthA;
    t->MotifLengthB = MotifLengthB;
    t->MotifSize = MotifSize;
    t->MotifLengthD = MotifLengthD;
    t->Angle = Angle;
    t->MotifArrangement = MotifArrangement;
    static_cast<FontBorderFields&>(*t) = *this;
    return target;
}

BOOL CStitch_Font_Motif_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Font_Motif* b = dynamic_cast<CTBValues_Font_Motif*>(bar);
    if (b == NULL)
        return changed;
    paraTakeInt(&Angle, b->Angle, onlySet, &changed);
    paraTakeDouble(&MotifLengthA, b->MotifLengthA, onlySet, &changed);
    paraTakeDouble(&MotifLengthB, b->MotifLengthB, onlySet, &changed);
    paraTakeDouble(&MotifSize, b->MotifSize, onlySet, &changed);
    paraTakeDouble(&MotifLengthD, b->MotifLengthD, onlySet, &changed);
    takeBorder(b, onlySet, &changed);
    paraSetIntIfChanged(&MotifArrangement, b->MotifArrangement, &changed);
    return changed;
}

BOOL CStitch_Font_Motif_Fill::FillParamPage(CTBValues* bar)
{
    if (CTBValues_Font_Motif* b = dynamic_cast<CTBValues_Font_Motif*>(bar)) {
        b->Angle = Angle;
        b->MotifLengthA = MotifLengthA;
        b->MotifLengthB = MotifLengthB;
        b->MotifSize = MotifSize;
        b->MotifLengthD = MotifLengthD;
        fillBorder(b);
        b->MotifArrangement = MotifArrangement;
    }
    return CStitch_Font::FillParamPage(bar);
}

BOOL CStitch_Font_Motif_Fill::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    if (ioPoints == NULL || ioPoints->IsEmpty())
        return FALSE;
    MotifElements = motifJoinToPolyline(MotifElements);
    if (MotifElements == NULL || MotifElements->IsEmpty())
        return FALSE;
    // The member generates with a copy of the motif, dropped again afterwards.
    struct Maker : PieceMaker {
        CStitch_Font_Motif_Fill* self;
        CStitch* NewMember() override
        {
            CStitch_Fill_Motif* m =
                (CStitch_Fill_Motif*)newMember<CStitch_Fill_Motif>(STI_FAMILY_SPECIAL, STI_FILL_MOTIF);
            m->MotifLengthA = self->MotifLengthA;
            m->MotifLengthB = self->MotifLengthB;
            m->MotifSize = self->MotifSize;
            m->MotifLengthD = self->MotifLengthD;
            m->Angle = self->Angle;
            m->MotifArrangement = self->MotifArrangement % 3 + 1;
            return m;
        }
        void Lend(CStitch* m, bool lend) override
        {
            ((CStitch_Fill_Motif*)m)->SetMotifElements(lend ? stitchCloneList(self->MotifElements) : NULL);
        }
    } maker;
    maker.self = this;
    Border border = GetBorder();
    return GenerateFillPieces(ioPoints, colours, colourCount, true, &border, maker);
}

// ---- Gradual fill lettering ----

CStitch_Font_Gradual_Fill::CStitch_Font_Gradual_Fill() : GradientDirection(1), ShortStitchOption(0)
{
    m_nType = STI_FONT_GRADUAL_FILL;
    CDefStiPara_FontFill f;
    AdjustIsPercent = f.AdjustIsPercent;
    AdjustPercent = f.AdjustPercent;
    AdjustDistance = f.AdjustDistance;
    ExtraPercent = f.ExtraPercent;
    Divisions = f.Divisions;
    Spacing = f.Spacing;
    AuxLength = f.AuxLength;
    MaxSpacing = f.MaxSpacing;
    Angle = f.Angle;
    StitchLength = f.StitchLength;
}

CElement* CStitch_Font_Gradual_Fill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Gradual_Fill;
    CStitch_Font::Clone(target);
    CStitch_Font_Gradual_Fill* t = DYNAMIC_DOWNCAST(CStitch_Font_Gradual_Fill, target);
    if (t == NULL || t == this)
        return target;
    t->AdjustIsPercent = AdjustIsPercent;
    t->AdjustPercent = AdjustPercent;
    t->AdjustDistance = AdjustDistance;
    t->ExtraPercent = ExtraPercent;
    t->Divisions = Divisions;
    t->Spacing = Spacing;
    t->AuxLength = AuxLength;
    t->MaxSpacing = MaxSpacing;
    t->Angle = Angle;
    t->StitchLength = StitchLength;
    t->GradientDirection = GradientDirection;
    t->ShortStitchOption = ShortStitchOption;
    static_cast<FontBorderFields&>(*t) = *this;
    return target;
}

BOOL CStitch_Font_Gradual_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Font_Gradual* b = dynamic_cast<CTBValues_Font_Gradual*>(bar);
    if (b == NULL)
        return changed;
    paraTakeDouble(&Spacing, b->Spacing, onlySet, &changed);
    paraTakeByte(&AdjustIsPercent, b->AdjustIsPercent, onlySet, &changed);
    paraTakeDouble(&AdjustPercent, b->AdjustPercent, onlySet, &changed);
    paraTakeDouble(&AdjustDistance, b->AdjustDistance, onlySet, &changed);
    paraTakeInt(&ExtraPercent, b->ExtraPercent, onlySet, &changed);
    paraTakeInt(&Divisions, b->Divisions, onlySet, &changed);
    paraTakeDouble(&AuxLength, b->AuxLength, onlySet, &changed);
    paraTakeDouble(&MaxSpacing, b->MaxSpacing, onlySet, &changed);
    paraTakeInt(&Angle, b->Angle, onlySet, &changed);
    paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
    takeBorder(b, onlySet, &changed);
    paraSetIntIfChanged(&GradientDirection, b->GradientDirection, &changed);
    paraSetByteIfChanged(&ShortStitchOption, b->ShortStitchOption, &changed);
    return changed;
}

BOOL CStitch_Font_Gradual_Fill::FillParamPage(CTBValues* bar)
{
    if (CTBValues_Font_Gradual* b = dynamic_cast<CTBValues_Font_Gradual*>(bar)) {
        b->Spacing = Spacing;
        b->AdjustIsPercent = AdjustIsPercent;
        b->AdjustPercent = AdjustPercent;
        b->AdjustDistance = AdjustDistance;
        b->ExtraPercent = ExtraPercent;
        b->Divisions = Divisions;
        b->AuxLength = AuxLength;
        b->MaxSpacing = MaxSpacing;
        b->Angle = Angle;
        b->StitchLength = StitchLength;
        fillBorder(b);
        b->GradientDirection = GradientDirection;
        b->ShortStitchOption = ShortStitchOption;
    }
    return CStitch_Font::FillParamPage(bar);
}

BOOL CStitch_Font_Gradual_Fill::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    if (ioPoints == NULL || ioPoints->IsEmpty())
        return FALSE;
    struct Maker : PieceMaker {
        CStitch_Font_Gradual_Fill* self;
        CStitch* NewMember() override
        {
            CStitch_Special_Gradual* m = (CStitch_Special_Gradual*)newMember<CStitch_Special_Gradual>(
                STI_FAMILY_FILL, STI_SPECIAL_GRADUAL);
            m->AdjustIsPercent = self->AdjustIsPercent;
            m->AdjustPercent = self->AdjustPercent;
            m->AdjustDistance = self->AdjustDistance;
            m->ExtraPercent = self->ExtraPercent;
            m->Divisions = self->Divisions;
            m->Spacing = self->Spacing;
            m->AuxLength = self->AuxLength;
            m->MaxSpacing = self->MaxSpacing;
            m->Angle = self->Angle;
            m->StitchLength = self->StitchLength;
            m->GradientDirection = self->GradientDirection % 4 + 1;
            m->ShortStitchOption = self->ShortStitchOption;
            return m;
        }
    } maker;
    maker.self = this;
    Border border = GetBorder();
    return GenerateFillPieces(ioPoints, colours, colourCount, true, &border, maker);
}
