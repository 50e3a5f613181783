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

// The border a type's border fields make for GenerateFillPieces.
CStitch_Font::Border borderOf(const FontBorderFields& f)
{
    return CStitch_Font::Border{f.BorderType, f.BorderRatioPercent, f.BorderStitchLength, f.BorderSpacing,
                                f.BorderWidth};
}
} // namespace

// ---- The fill-like template ----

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
    stiParamsStart(kFontFillParams, static_cast<FontFillFields*>(this), false);
    stiParamsStart(kFontFillBorder, static_cast<FontBorderFields*>(this), false);
}

void CStitch_Font_Fill::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    stiParamsSerialize(kFontFillParams, this, ar);
    stiParamsSerialize(kFontFillBorder, this, ar);
    if (ar.IsLoading()) {
        BorderRatioPercent = 50;
        m_nType = STI_FONT_FILL;
    }
}

CElement* CStitch_Font_Fill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Fill;
    CStitch_Font::Clone(target);
    stiParamsCopy(kFontFillParams, this, target);
    stiParamsCopy(kFontFillBorder, this, target);
    return target;
}

BOOL CStitch_Font_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontFillParams, this, bar, onlySet, &changed);
    stiParamsApply(kFontFillBorder, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Fill::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontFillParams, this, bar);
    stiParamsFill(kFontFillBorder, this, bar);
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_Fill::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    stiParamsSetList(kFontFillParams, this, items, n);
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
    Border border = borderOf(*this);
    return GenerateFillPieces(ioPoints, colours, colourCount, false, &border, maker);
}

// ---- Column lettering ----

CStitch_Font_Column::CStitch_Font_Column()
{
    m_nType = STI_FONT_COLUMN;
    stiParamsStart(kFontColumnParams, static_cast<FontColumnFields*>(this), false);
    stiParamsStart(kFontColumnBorder, static_cast<FontBorderFields*>(this), false);
}

void CStitch_Font_Column::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    stiParamsSerialize(kFontColumnParams, this, ar);
    stiParamsSerialize(kFontColumnBorder, this, ar);
    if (ar.IsLoading()) {
        BorderRatioPercent = 50;
        m_nType = STI_FONT_COLUMN;
    }
}

CElement* CStitch_Font_Column::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Column;
    CStitch_Font::Clone(target);
    stiParamsCopy(kFontColumnParams, this, target);
    stiParamsCopy(kFontColumnBorder, this, target);
    return target;
}

BOOL CStitch_Font_Column::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontColumnParams, this, bar, onlySet, &changed);
    stiParamsApply(kFontColumnBorder, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Column::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontColumnParams, this, bar);
    stiParamsFill(kFontColumnBorder, this, bar);
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_Column::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    stiParamsSetList(kFontColumnParams, this, items, n);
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
    Border border = borderOf(*this);
    return GenerateFillPieces(ioPoints, colours, colourCount, false, &border, maker);
}

// ---- Fill bleeds lettering ----

CStitch_Font_FillBleeds::CStitch_Font_FillBleeds()
{
    m_nType = STI_FONT_FILLBLEEDS;
    stiParamsStart(kFontFillBleedsParams, static_cast<FontFillBleedsFields*>(this), false);
}

void CStitch_Font_FillBleeds::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    stiParamsSerialize(kFontFillBleedsParams, this, ar);
    if (ar.IsLoading()) {
        m_nType = STI_FONT_FILLBLEEDS;
    }
}

CElement* CStitch_Font_FillBleeds::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_FillBleeds;
    CStitch_Font::Clone(target);
    stiParamsCopy(kFontFillBleedsParams, this, target);
    return target;
}

BOOL CStitch_Font_FillBleeds::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontFillBleedsParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_FillBleeds::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontFillBleedsParams, this, bar);
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_FillBleeds::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    stiParamsSetList(kFontFillBleedsParams, this, items, n);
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

CStitch_Font_ColumnBleeds::CStitch_Font_ColumnBleeds()
{
    m_nType = STI_FONT_COLUMNBLEEDS;
    stiParamsStart(kFontColumnBleedsParams, static_cast<FontColumnBleedsFields*>(this), false);
}

void CStitch_Font_ColumnBleeds::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    stiParamsSerialize(kFontColumnBleedsParams, this, ar);
    if (ar.IsLoading()) {
        m_nType = STI_FONT_COLUMNBLEEDS;
    }
}

CElement* CStitch_Font_ColumnBleeds::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_ColumnBleeds;
    CStitch_Font::Clone(target);
    stiParamsCopy(kFontColumnBleedsParams, this, target);
    return target;
}

BOOL CStitch_Font_ColumnBleeds::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontColumnBleedsParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_ColumnBleeds::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontColumnBleedsParams, this, bar);
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_ColumnBleeds::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    stiParamsSetList(kFontColumnBleedsParams, this, items, n);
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

CStitch_Font_Fill_Pattern::CStitch_Font_Fill_Pattern() : FillPattern(NULL)
{
    m_nType = STI_FONT_FILL_PATTERN;
    stiParamsStart(kFontPatternParams, static_cast<FontPatternFields*>(this), false);
    stiParamsStart(kFontPatternBorder, static_cast<FontBorderFields*>(this), false);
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
    if (t != NULL && t != this && FillPattern != NULL) {
        delete t->FillPattern;
        t->FillPattern = FillPattern->Clone();
    }
    stiParamsCopy(kFontPatternParams, this, target);
    stiParamsCopy(kFontPatternBorder, this, target);
    return target;
}

BOOL CStitch_Font_Fill_Pattern::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontPatternParams, this, bar, onlySet, &changed);
    stiParamsApply(kFontPatternBorder, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Fill_Pattern::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontPatternParams, this, bar);
    stiParamsFill(kFontPatternBorder, this, bar);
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
    Border border = borderOf(*this);
    return GenerateFillPieces(ioPoints, colours, colourCount, true, &border, maker);
}

// ---- Motif fill lettering ----

CStitch_Font_Motif_Fill::CStitch_Font_Motif_Fill() : MotifElements(NULL)
{
    m_nType = STI_FONT_MOTIF_FILL;
    stiParamsStart(kFontMotifParams, static_cast<FontMotifFields*>(this), false);
    stiParamsStart(kFontMotifBorder, static_cast<FontBorderFields*>(this), false);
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
    if (t != NULL && t != this) {
        stitchDeleteList(t->MotifElements);
        t->MotifElements = MotifElements != NULL ? CloneMotif(MotifElements) : NULL;
    }
    stiParamsCopy(kFontMotifParams, this, target);
    stiParamsCopy(kFontMotifBorder, this, target);
    return target;
}

BOOL CStitch_Font_Motif_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontMotifParams, this, bar, onlySet, &changed);
    stiParamsApply(kFontMotifBorder, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Motif_Fill::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontMotifParams, this, bar);
    stiParamsFill(kFontMotifBorder, this, bar);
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
    Border border = borderOf(*this);
    return GenerateFillPieces(ioPoints, colours, colourCount, true, &border, maker);
}

// ---- Gradual fill lettering ----

CStitch_Font_Gradual_Fill::CStitch_Font_Gradual_Fill()
{
    m_nType = STI_FONT_GRADUAL_FILL;
    stiParamsStart(kFontGradualParams, static_cast<FontGradualFields*>(this), false);
    stiParamsStart(kFontGradualBorder, static_cast<FontBorderFields*>(this), false);
}

CElement* CStitch_Font_Gradual_Fill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Gradual_Fill;
    CStitch_Font::Clone(target);
    stiParamsCopy(kFontGradualParams, this, target);
    stiParamsCopy(kFontGradualBorder, this, target);
    return target;
}

BOOL CStitch_Font_Gradual_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontGradualParams, this, bar, onlySet, &changed);
    stiParamsApply(kFontGradualBorder, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Gradual_Fill::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontGradualParams, this, bar);
    stiParamsFill(kFontGradualBorder, this, bar);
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
    Border border = borderOf(*this);
    return GenerateFillPieces(ioPoints, colours, colourCount, true, &border, maker);
}
