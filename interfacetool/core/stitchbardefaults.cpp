// The default stitch parameters into the stitch parameter bars.
#include "interfacetool/core/stitchbardefaults.h"

#include "lettering/tbfontvalues.h"
#include "stitches/defstipara.h"
#include "stitches/tbvalues.h"

namespace
{
// The block as its class when it is one, else null.
template <class T> T* as(CTBValues* values)
{
    return dynamic_cast<T*>(values);
}

// The unit pair of a fill part: the unit flag, the percent and the millimetre value.
template <class T, class P> void copyUnitPair(T* v, const P& d)
{
    v->AdjustIsPercent = d.AdjustIsPercent;
    v->AdjustPercent = d.AdjustPercent;
    v->AdjustDistance = d.AdjustDistance;
}

void loadFill(CTBValues* values, const CDefStiPara_Fill& d)
{
    CTBValues_Fill* family = as<CTBValues_Fill>(values);
    if (family == NULL)
        return;
    family->Angle = d.Angle;
    family->StitchLength = d.StitchLength;
    family->Spacing = d.Spacing;
    if (CTBValues_Fill_Fill* v = as<CTBValues_Fill_Fill>(values)) {
        copyUnitPair(v, d);
        v->ExtraPercent = d.ExtraPercent;
        v->AuxLength = d.AuxLength;
        v->Divisions = d.Divisions;
        v->UnderlayPercent = d.UnderlayPercent;
        v->UnderlaySpacing = d.UnderlaySpacing;
        v->UnderlayStitchLength = d.UnderlayStitchLength;
        v->UnderlayMode = d.UnderlayMode;
    } else if (CTBValues_Fill_FillBleeds* v = as<CTBValues_Fill_FillBleeds>(values)) {
        copyUnitPair(v, d);
        v->ExtraPercent = d.ExtraPercent;
        v->AuxLength = d.AuxLength;
        v->Divisions = d.Divisions;
        v->BleedsPercentA = d.BleedsPercentA;
        v->BleedsPercentB = d.BleedsPercentB;
    } else if (CTBValues_Fill_ColumnBleeds* v = as<CTBValues_Fill_ColumnBleeds>(values)) {
        v->BleedsPercentA = d.BleedsPercentA;
        v->BleedsPercentB = d.BleedsPercentB;
    } else if (CTBValues_Fill_Column* v = as<CTBValues_Fill_Column>(values)) {
        copyUnitPair(v, d);
        v->ExtraPercent = d.ExtraPercent;
        v->UnderlayPercent = d.UnderlayPercent;
        v->UnderlaySpacing = d.UnderlaySpacing;
        v->UnderlayStitchLength = d.UnderlayStitchLength;
        // The column bar keeps its own underlay; the pattern fill takes the default one.
        if (values->GetTypeId() == 17425)
            v->UnderlayMode = d.UnderlayMode;
    }
}

// The gradual fill: a special block holding fill values.
void loadGradual(CTBValues_Special_Gradual* v, const CDefStiPara_Fill& d)
{
    copyUnitPair(v, d);
    v->AuxLength = d.AuxLength;
    v->Divisions = d.Divisions;
    v->Angle = d.Angle;
    v->StitchLength = d.StitchLength;
    v->MaxSpacing = d.MaxSpacing;
    v->ExtraPercent = (int)(d.ExtraPercent + 0.5);
    v->Spacing = d.Spacing;
}

void loadRadial(CTBValues* values, const CDefStiPara_Radial& d)
{
    CTBValues_Radial* family = as<CTBValues_Radial>(values);
    if (family == NULL)
        return;
    copyUnitPair(family, d);
    family->Spacing = d.Spacing;
    family->StitchLength = d.StitchLength;
    if (RadialUnderlayFields* underlay = dynamic_cast<RadialUnderlayFields*>(values)) {
        underlay->UnderlaySpacing = d.UnderlaySpacing;
        underlay->UnderlayKind = d.UnderlayKind;
        underlay->UnderlayPercent = d.UnderlayPercent;
        underlay->UnderlayStitchLength = d.UnderlayStitchLength;
    }
    if (CTBValues_Radial_Line* v = as<CTBValues_Radial_Line>(values)) {
        v->Width = d.Width;
        v->Ratio = d.RatioPercent;
        v->MaxSpacing = d.MaxSpacing;
    } else if (CTBValues_Radial_2Lines* v = as<CTBValues_Radial_2Lines>(values)) {
        v->Divisions = d.Divisions;
        v->AuxLength = d.AuxLength;
        v->MaxSpacing = d.MaxSpacing;
    } else if (CTBValues_Radial_BleedsFill* v = as<CTBValues_Radial_BleedsFill>(values)) {
        v->ExtraPercent = d.ExtraPercent;
        v->Divisions = d.Divisions;
        v->AuxLength = d.AuxLength;
        v->BleedsPercentB = d.BleedsPercentB;
        v->BleedsPercentA = d.BleedsPercentA;
    } else if (CTBValues_Radial_BleedsSatin* v = as<CTBValues_Radial_BleedsSatin>(values)) {
        v->BleedsPercentB = d.BleedsPercentB;
        v->BleedsPercentA = d.BleedsPercentA;
        v->MaxSpacing = d.MaxSpacing;
    }
}

void loadLine(CTBValues* values, const CDefStiPara_Line& d)
{
    CTBValues_Line* family = as<CTBValues_Line>(values);
    if (family == NULL)
        return;
    family->StitchLength = d.StitchLength;
    // The walking line shows the stitch length only.
    if (values->GetTypeId() == 17434)
        return;
    family->Width = d.Width;
    if (CTBValues_Line_Double* v = as<CTBValues_Line_Double>(values)) {
        v->Ratio = d.RatioPercent;
    } else if (CTBValues_Line_EType* v = as<CTBValues_Line_EType>(values)) {
        v->Ratio = d.RatioPercent;
        v->EWidth = d.EWidth;
    }
}

void loadFontFill(CTBValues* values, const CDefStiPara_FontFill& d)
{
    if (CTBValues_Font_Fill* v = as<CTBValues_Font_Fill>(values)) {
        copyUnitPair(v, d);
        v->ExtraPercent = d.ExtraPercent;
        v->Divisions = d.Divisions;
        v->AuxLength = d.AuxLength;
        v->Width = d.Width;
        v->Angle = d.Angle;
        v->UnderlaySpacing = d.UnderlaySpacing;
        v->UnderlayMode = d.UnderlayMode;
        v->UnderlayPercent = d.UnderlayPercent;
        v->UnderlayStitchLength = d.UnderlayStitchLength;
        v->StitchLength = d.StitchLength;
        v->Spacing = d.Spacing;
        v->BorderWidth = d.BorderWidth;
        v->BorderType = d.BorderType;
        v->BorderStitchLength = d.BorderStitchLength;
        v->BorderSpacing = d.BorderSpacing;
    } else if (CTBValues_Font_Column* v = as<CTBValues_Font_Column>(values)) {
        v->UnderlaySpacing = d.UnderlaySpacing;
        v->UnderlayMode = d.UnderlayMode;
        v->UnderlayPercent = d.UnderlayPercent;
        v->UnderlayStitchLength = d.UnderlayStitchLength;
        v->StitchLength = d.StitchLength;
        v->Spacing = d.Spacing;
        v->Width = d.Width;
        v->Angle = d.Angle;
        v->BorderWidth = d.BorderWidth;
        v->BorderStitchLength = d.BorderStitchLength;
        v->BorderSpacing = d.BorderSpacing;
    } else if (CTBValues_Font_FillBleeds* v = as<CTBValues_Font_FillBleeds>(values)) {
        v->BleedsPercentB = d.BleedsPercentB;
        v->BleedsPercentA = d.BleedsPercentA;
        copyUnitPair(v, d);
        v->ExtraPercent = d.ExtraPercent;
        v->Divisions = d.Divisions;
        v->AuxLength = d.AuxLength;
        v->Angle = d.Angle;
        v->StitchLength = d.StitchLength;
        v->Spacing = d.Spacing;
    } else if (CTBValues_Font_ColumnBleeds* v = as<CTBValues_Font_ColumnBleeds>(values)) {
        v->BleedsPercentB = d.BleedsPercentB;
        v->BleedsPercentA = d.BleedsPercentA;
        v->Angle = d.Angle;
        v->StitchLength = d.StitchLength;
        v->Spacing = d.Spacing;
    }
}

void loadFontRadial(CTBValues_Font_Radial* v, const CDefStiPara_FontRadial& d)
{
    copyUnitPair(v, d);
    v->UnderlaySpacing = d.UnderlaySpacing;
    v->UnderlayKind = d.UnderlayKind;
    v->UnderlayPercent = d.UnderlayPercent;
    v->UnderlayStitchLength = d.UnderlayStitchLength;
    v->StitchLength = d.StitchLength;
    v->Spacing = d.Spacing;
    v->Width = d.Width;
    v->MaxSpacing = d.MaxSpacing;
}

// The size, width ratio, letter gap and line gap of a lettering part.
template <class P> void loadFontShape(CTBValues_FontShape* v, const P& d)
{
    v->Height = d.Height;
    v->WidthPercent = d.WidthPercent;
    v->CharSpacing = d.CharSpacing;
    v->LineSpacing = d.LineSpacing;
}

// Whether a lettering shape bar takes the defaults: the one along one object, and the typing
// command's while its edits take input.
bool shapeTakesDefaults(CTBValues* values)
{
    if (values->GetTypeId() == 17472)
        return true;
    CTBValues_FontShape_Typing* typing = as<CTBValues_FontShape_Typing>(values);
    return typing != NULL && typing->ControlsEnabled != 0;
}

void loadSpecial(CTBValues* values, const CDefStiPara& d)
{
    if (CTBValues_Fill_Motif* v = as<CTBValues_Fill_Motif>(values)) {
        // The fill family's stitch length and row spacing stay as the bar made them.
        v->Angle = d.Motif.Angle;
        v->MotifLengthA = d.Motif.MotifLengthA;
        v->MotifLengthB = d.Motif.MotifLengthB;
        v->MotifSize = d.Motif.MotifSize;
        v->MotifLengthD = d.Motif.MotifLengthD;
    } else if (CTBValues_Line_Motif* v = as<CTBValues_Line_Motif>(values)) {
        v->MotifSize = d.Motif.MotifSize;
    } else if (CTBValues_Special_Cross* v = as<CTBValues_Special_Cross>(values)) {
        v->Spacing = d.Cross.Spacing;
        v->StitchLength = d.Cross.StitchLength;
        v->Angle = d.Cross.Angle;
    } else if (CTBValues_Special_Contour* v = as<CTBValues_Special_Contour>(values)) {
        v->Spacing = d.Contour.Spacing;
        v->ContourLengthA = d.Contour.ContourLengthA;
        v->ContourLengthB = d.Contour.ContourLengthB;
        v->StitchLength = d.Contour.StitchLength;
        v->MinLength = d.Contour.ContourLengthE;
    } else if (CTBValues_Special_Parallel* v = as<CTBValues_Special_Parallel>(values)) {
        v->Spacing = d.Parallel.Spacing;
        v->StitchLength = d.Parallel.StitchLength;
        v->RowCount = 100;
    } else if (CTBValues_Special_MultiPattern* v = as<CTBValues_Special_MultiPattern>(values)) {
        const CDefStiPara_Fill& f = d.Fill;
        v->Spacing = f.Spacing;
        copyUnitPair(v, f);
        v->ExtraPercent = f.ExtraPercent;
        v->Angle = f.Angle;
        v->UnderlaySpacing = f.UnderlaySpacing;
        v->UnderlayMode = 0;
        v->UnderlayPercent = f.UnderlayPercent;
        v->UnderlayStitchLength = f.UnderlayStitchLength;
        v->StitchLength = f.StitchLength;
    } else if (CTBValues_Special_Overlap* v = as<CTBValues_Special_Overlap>(values)) {
        // Everything but the unit flag.
        const CDefStiPara_Overlap& o = d.Overlap;
        v->Spacing = o.Spacing;
        v->AdjustPercent = o.AdjustPercent;
        v->AdjustDistance = o.AdjustDistance;
        v->ExtraPercent = o.ExtraPercent;
        v->Divisions = o.Divisions;
        v->AuxLength = o.AuxLength;
        v->Angle = o.Angle;
        v->UnderlaySpacing = o.UnderlaySpacing;
        v->UnderlayReserved = 0;
        v->UnderlayPercent = o.UnderlayPercent;
        v->UnderlayStitchLength = o.UnderlayStitchLength;
        v->StitchLength = o.StitchLength;
        v->BleedsPercentB = o.BleedsPercentB;
        v->BleedsPercentA = o.BleedsPercentA;
    }
}
} // namespace

void stitchBarLoadDefaults(CTBValues* values, const CDefStiPara& defaults, bool fontRadial)
{
    if (values == NULL)
        return;
    switch (values->GetGroupId()) {
    case 17420:
        if (CTBValues_Special_Gradual* gradual = as<CTBValues_Special_Gradual>(values))
            loadGradual(gradual, defaults.Fill);
        else
            loadFill(values, defaults.Fill);
        break;
    case 17427:
        loadRadial(values, defaults.Radial);
        break;
    case 17433:
        loadLine(values, defaults.Line);
        break;
    case 17439:
        if (CTBValues_FontShape* shape = as<CTBValues_FontShape>(values)) {
            if (!shapeTakesDefaults(values))
                break;
            if (fontRadial)
                loadFontShape(shape, defaults.FontRadial);
            else
                loadFontShape(shape, defaults.FontFill);
        } else if (CTBValues_Font_Radial* radial = as<CTBValues_Font_Radial>(values)) {
            loadFontRadial(radial, defaults.FontRadial);
        } else {
            loadFontFill(values, defaults.FontFill);
        }
        break;
    case 17454:
        loadSpecial(values, defaults);
        break;
    default:
        break;
    }
}
