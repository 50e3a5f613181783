/*
 * Copies a lettering's border fields onto one border line object, choosing the target fields by
 * the object's type code: the satin line is filled completely and returns early, the other types
 * share two fields and then add their own.
 */
#include "lettering/fontborder.h"

#include "stitches/line.h"
#include "stitches/radial.h"

void fontSetBorderLine(CStitch* member, const FontBorderFields& border)
{
    int count = border.BorderRatioPercent;
    if (member->GetType() == STI_RADIAL_LINE) {
        CStitch_Radial_Line* line = static_cast<CStitch_Radial_Line*>(member);
        line->AdjustIsPercent = 1;
        line->AdjustPercent = 0;
        line->UnderlayKind = 0;
        line->StitchLength = border.BorderStitchLength;
        line->Spacing = border.BorderSpacing;
        line->Width = border.BorderWidth;
        line->Ratio = count;
        line->MaxSpacing = 1.0;
        line->Flag1 = line->ResampleVariant = line->SpacingClamp = line->Hold = 0;
        line->RailsFlag = 1;
        return;
    }
    // Past the satin branch the object is cast to CStitch_Line unchecked, so the caller must pass
    // only types of that family.
    CStitch_Line* line = static_cast<CStitch_Line*>(member);
    line->StitchLength = border.BorderStitchLength;
    line->Width = border.BorderSpacing;
    switch (member->GetType()) {
    case STI_LINE_WALK:
        static_cast<CStitch_Line_Walk*>(member)->Corner = 1;
        break;
    case STI_LINE_DOUBLE:
    case STI_LINE_BEAN:
        static_cast<CStitch_Line_Double*>(member)->Ratio = count;
        static_cast<CStitch_Line_Double*>(member)->Corner = 1;
        break;
    case STI_LINE_ETYPE: {
        CStitch_Line_EType* e = static_cast<CStitch_Line_EType*>(member);
        e->Ratio = count;
        e->EWidth = border.BorderWidth;
        e->Side = e->EvenSpacing = 1;
        break;
    }
    // Any other type keeps just the stitch length and width set above.
    default:
        break;
    }
}
