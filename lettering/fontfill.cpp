/*
 * Turns the parameters of each lettering type into plain stitch members, one class per kind of
 * fill. Parameter tables drive the start values, copying, saving and the parameter bars, so a
 * class mostly names its tables and calls the base class in the right order. To generate, a class
 * hands GenerateFillPieces a local Maker whose NewMember builds a member with its type codes and
 * copies the shared fields into it. Types with a border also pass themselves along, the bleeds
 * types pass NULL. The pattern and motif makers add Lend, which gives a member a clone of the
 * artwork the lettering owns and takes it away again.
 */
#include "lettering/fontfill.h"

#include <vector>

#include "lettering/characters.h"
#include "lettering/tbfontvalues.h"
#include "ornaments/fillpattern.h"
#include "ornaments/motifjoin.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"

// MFC writes the class name and this schema number with an archived object and finds the class by
// that name when loading, so renaming a class makes designs saved before unreadable.
IMPLEMENT_SERIAL(CStitch_Font_Fill, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Column, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_FillBleeds, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_ColumnBleeds, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Fill_Pattern, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Motif_Fill, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Gradual_Fill, CStitch_Font, 1)

namespace
{
// A fresh object of the type, of which the maker fills a member.
template <typename T> CStitch* newMember(int family, int type)
{
    // Comes back as the base pointer; a maker that sets fields of its own kind casts it back to
    // the same T.
    T* m = new T;
    m->SetCodes(family, type);
    return m;
}
} // namespace

// ---- Tatami fill lettering ----

CStitch_Font_Fill::CStitch_Font_Fill()
{
    m_nType = STI_FONT_FILL;
    // The casts pick the field struct's own base subobject, which in a class with several bases
    // need not lie at the object's address.
    stiParamsStart(kFontFillParams, static_cast<FontFillFields*>(this), false);
    stiParamsStart(kFontFillBorder, static_cast<FontBorderFields*>(this), false);
}

void CStitch_Font_Fill::Serialize(CArchive& ar)
{
    // Base fields, fill table, border table: loading and saving run the same calls, so this order
    // is the stored format and must stay as it is.
    CStitch_Font::Serialize(ar);
    stiParamsSerialize(kFontFillParams, this, ar);
    stiParamsSerialize(kFontFillBorder, this, ar);
    if (ar.IsLoading()) {
        // Whatever ratio the object had before, loading ends with 50. The type code is set again
        // as well, after the base class has read its part, so a loaded object carries this class's
        // code.
        BorderRatioPercent = 50;
        m_nType = STI_FONT_FILL;
    }
}

CElement* CStitch_Font_Fill::Clone(CElement* target)
{
    // A null target asks for a new object; otherwise the given one is filled in place. Since
    // target is settled here, the base call below copies into the same object and its return value
    // is not needed.
    if (target == NULL)
        target = new CStitch_Font_Fill;
    CStitch_Font::Clone(target);
    stiParamsCopy(kFontFillParams, this, target);
    stiParamsCopy(kFontFillBorder, this, target);
    return target;
}

BOOL CStitch_Font_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    // Starts from the base class's answer, and each table call gets the address of changed to
    // report through. The test against zero matters because a BOOL is an int: a value of 256
    // stored straight in a BYTE would become 0.
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontFillParams, this, bar, onlySet, &changed);
    stiParamsApply(kFontFillBorder, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Fill::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontFillParams, this, bar);
    stiParamsFill(kFontFillBorder, this, bar);
    // The base page is filled last and its answer is the result, the reverse of ApplyParamPage,
    // where the base goes first.
    return CStitch_Font::FillParamPage(bar);
}

void CStitch_Font_Fill::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    // Only the fill table is given the items; the border table takes no part in this call.
    stiParamsSetList(kFontFillParams, this, items, n);
}

BOOL CStitch_Font_Fill::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    // A local struct cannot reach the enclosing method's this, so self carries it and must be set
    // before GenerateFillPieces asks for the first member.
    struct Maker : PieceMaker {
        CStitch_Font_Fill* self;
        CStitch* NewMember() override
        {
            CStitch* m = newMember<CStitch_Fill_Fill>(STI_FAMILY_FILL, STI_FILL_FILL);
            // Carries over what the lettering's table and the member's two tables have in common;
            // the lettering itself stays the source for every new member.
            stiParamsCopyShared({&kFontFillParams}, self, {&kFillParams, &kFillFillParams}, m);
            return m;
        }
    } maker;
    maker.self = this;
    return GenerateFillPieces(ioPoints, colours, colourCount, false, this, maker);
}

// ---- Column lettering ----

CStitch_Font_Column::CStitch_Font_Column()
{
    m_nType = STI_FONT_COLUMN;
    stiParamsStart(kFontColumnParams, static_cast<FontColumnFields*>(this), false);
    // The same border struct as tatami lettering, but described by a table of its own, so each
    // call in this class must name kFontColumnBorder, not kFontFillBorder.
    stiParamsStart(kFontColumnBorder, static_cast<FontBorderFields*>(this), false);
}

void CStitch_Font_Column::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    stiParamsSerialize(kFontColumnParams, this, ar);
    stiParamsSerialize(kFontColumnBorder, this, ar);
    if (ar.IsLoading()) {
        // The same two resets as in tatami lettering, with this class's own type code.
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
            // Writes to the lettering object, not to the member, and before the copy below, which
            // reads from it. The option therefore stays 0 after generation.
            self->ShortStitchOption = 0;
            CStitch_Fill_Column* m =
                (CStitch_Fill_Column*)newMember<CStitch_Fill_Column>(STI_FAMILY_FILL, STI_FILL_COLUMN);
            stiParamsCopyShared({&kFontColumnParams}, self, {&kFillParams, &kFillColumnParams}, m);
            // Lettering columns have no row-end adjustment.
            m->AdjustIsPercent = 1;
            // These values are set after the shared copy so that nothing copied can override them.
            // Percent and distance are both zeroed, so no adjustment is left whichever of the two
            // is in force.
            m->AdjustPercent = 0.0;
            m->AdjustDistance = 0.0;
            m->ExtraPercent = 0.0;
            return m;
        }
    } maker;
    maker.self = this;
    // Only this maker raises ColourFirst; the others in this file leave the value PieceMaker
    // starts with.
    maker.ColourFirst = true;
    ShortStitchOption = 0;
    return GenerateFillPieces(ioPoints, colours, colourCount, false, this, maker);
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
    // With no border fields there is no ratio to reset, only the type code.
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
            CStitch* m = newMember<CStitch_Fill_FillBleeds>(STI_FAMILY_FILL, STI_FILL_FILLBLEEDS);
            // The fields of this member are spread over three tables, and all three must be listed
            // for the lettering's values to reach them.
            stiParamsCopyShared({&kFontFillBleedsParams}, self,
                                {&kFillParams, &kFillBleedsParams, &kFillBleedsBleedsParams}, m);
            return m;
        }
    } maker;
    maker.self = this;
    // NULL stands where the types with a border pass themselves, so the pieces get no border
    // lines.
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
            CStitch* m = newMember<CStitch_Fill_ColumnBleeds>(STI_FAMILY_FILL, STI_FILL_COLUMNBLEEDS);
            // Unlike plain column lettering, nothing is overridden after the copy: the row-end
            // values that the tables share are left as they arrive.
            stiParamsCopyShared({&kFontColumnBleedsParams}, self, {&kFillParams, &kColumnBleedsParams}, m);
            return m;
        }
    } maker;
    maker.self = this;
    return GenerateFillPieces(ioPoints, colours, colourCount, false, NULL, maker);
}

// ---- Pattern fill lettering ----

CStitch_Font_Fill_Pattern::CStitch_Font_Fill_Pattern() : FillPattern(NULL)
{
    // The pattern starts as null. The object can already be edited and cloned, but
    // GenerateCharacters returns FALSE until it is given one.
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
    // For a target of another class the cast gives null and the pattern is skipped. The test
    // against this keeps a clone onto itself from deleting the pattern it is about to copy. When
    // the source has no pattern, the target keeps the one it had.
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
    // The clamp is written back to the lettering's own field before any member copies it: -5
    // becomes 0 and 130 becomes 100, and the parameter bar shows the clamped value from then on.
    if (UnderlayPercent < 0)
        UnderlayPercent = 0.0;
    else if (UnderlayPercent > 100)
        UnderlayPercent = 100.0;
    // The member generates with a copy of the pattern, dropped again afterwards: it never keeps one.
    struct Maker : PieceMaker {
        CStitch_Font_Fill_Pattern* self;
        CStitch* NewMember() override
        {
            CStitch* m = newMember<CStitch_Fill_PatternFill>(STI_FAMILY_FILL, STI_FILL_PATTERNFILL);
            stiParamsCopyShared({&kFontPatternParams}, self, {&kFillParams, &kFillPatternParams}, m);
            return m;
        }
        // Lending gives a fresh clone each time, so the lettering's own pattern never passes to a
        // member and the destructor above stays the one place that ends its life with the object.
        // The call with lend false sets the member's pattern to null.
        void Lend(CStitch* m, bool lend) override
        {
            ((CStitch_Fill_PatternFill*)m)->SetFillPattern(lend ? self->FillPattern->Clone() : NULL);
        }
    } maker;
    maker.self = this;
    return GenerateFillPieces(ioPoints, colours, colourCount, true, this, maker);
}

// ---- Motif fill lettering ----

CStitch_Font_Motif_Fill::CStitch_Font_Motif_Fill() : MotifElements(NULL)
{
    // Starts without a motif, so generation is refused until MotifElements is set.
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
    // Unlike the pattern type, the target's old motif is dropped even when the source has none, so
    // the target then ends without one. The test against this is needed because the old list is
    // deleted before the source is read.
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
    // The joined list replaces the lettering's own, so the change outlasts this call, even when it
    // fails afterwards, and later clones copy the joined form. The result can be null or empty,
    // hence the second test.
    MotifElements = motifJoinToPolyline(MotifElements);
    if (MotifElements == NULL || MotifElements->IsEmpty())
        return FALSE;
    // The member generates with a copy of the motif, dropped again afterwards.
    struct Maker : PieceMaker {
        CStitch_Font_Motif_Fill* self;
        CStitch* NewMember() override
        {
            // This member goes into the special family, while the other makers here use the fill
            // family.
            CStitch_Fill_Motif* m =
                (CStitch_Fill_Motif*)newMember<CStitch_Fill_Motif>(STI_FAMILY_SPECIAL, STI_FILL_MOTIF);
            stiParamsCopyShared({&kFontMotifParams}, self, {&kFillParams, &kFillMotifParams}, m,
                                {"MotifArrangement"});
            // The two sides number the arrangement differently, so it is named apart in the copy
            // above and converted here: 0, 1 and 2 become 1, 2 and 3, and 3 wraps round to 1.
            // Values from 0 up always give 1 to 3.
            m->MotifArrangement = self->MotifArrangement % 3 + 1;
            return m;
        }
        // Clones the list as it stands after the join above, so each loan gets the single polyline
        // and the lettering keeps its own elements.
        void Lend(CStitch* m, bool lend) override
        {
            ((CStitch_Fill_Motif*)m)->SetMotifElements(lend ? stitchCloneList(self->MotifElements) : NULL);
        }
    } maker;
    maker.self = this;
    return GenerateFillPieces(ioPoints, colours, colourCount, true, this, maker);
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
    // This type owns no artwork, so the base fields and the two tables are the whole copy and no
    // cast or self test is needed.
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
    // Returns before GenerateFillPieces is reached, so an empty outline list starts no generation.
    if (ioPoints == NULL || ioPoints->IsEmpty())
        return FALSE;
    struct Maker : PieceMaker {
        CStitch_Font_Gradual_Fill* self;
        CStitch* NewMember() override
        {
            CStitch_Special_Gradual* m = (CStitch_Special_Gradual*)newMember<CStitch_Special_Gradual>(
                STI_FAMILY_FILL, STI_SPECIAL_GRADUAL);
            // Gradual members are described by the special tables rather than by kFillParams,
            // which the other makers use.
            stiParamsCopyShared({&kFontGradualParams}, self, {&kSpecialParams, &kGradualParams}, m,
                                {"GradientDirection"});
            // Converted like the motif arrangement, with four directions: 0 to 3 become 1 to 4,
            // and 4 wraps round to 1.
            m->GradientDirection = self->GradientDirection % 4 + 1;
            return m;
        }
    } maker;
    maker.self = this;
    return GenerateFillPieces(ioPoints, colours, colourCount, true, this, maker);
}
