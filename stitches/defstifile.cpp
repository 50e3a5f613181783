// Field mapping between CDefStiPara and the settings record of both layouts.
#include "stitches/defstifile.h"

#include "engine/records/fileutil.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{

// Doubles are stored in single precision; values beyond its range become infinities (the
// conversion itself would be undefined for them).
float toFloat(double v)
{
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
        return v > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(v);
}

// Truncation toward zero into an int32: NaN gives 0, values beyond the range its nearer end.
int truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// The low 16 bits of an int32.
int16_t low16(int v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(v) & 0xFFFFu));
}

uint8_t lowByte(int v)
{
    return static_cast<uint8_t>(static_cast<unsigned>(v) & 0xFFu);
}

// The adjustment choices are stored as 1 when set to 1, else 0.
uint8_t storedFlag(BYTE v)
{
    return v == 1 ? 1 : 0;
}

BYTE readFlag(int v)
{
    return v != 0 ? 1 : 0;
}

void packGeneral(const CDefStiPara_General& p, DefStiRecGeneral& r)
{
    r.MaxStitchLength = toFloat(p.MaxStitchLength);
    r.MinStitchLength = toFloat(p.MinStitchLength);
    r.ManualLengthA = toFloat(p.ManualLengthA);
    r.ManualLengthB = toFloat(p.ManualLengthB);
}

// The fields that the fill and the radial parts share are stored alike.
template <class Part, class Rec> void packFillFamily(const Part& p, Rec& r)
{
    r.AdjustIsPercent = storedFlag(p.AdjustIsPercent);
    r.AdjustPercent = toFloat(p.AdjustPercent);
    r.AdjustDistance = toFloat(p.AdjustDistance);
    r.ExtraPercent = toFloat(p.ExtraPercent);
    r.AuxLength = toFloat(p.AuxLength);
    r.Divisions = low16(p.Divisions);
    r.UnderlayPercent = toFloat(p.UnderlayPercent);
    r.Spacing = toFloat(p.Spacing);
    r.StitchLength = toFloat(p.StitchLength);
    r.UnderlaySpacing = toFloat(p.UnderlaySpacing);
    r.UnderlayStitchLength = toFloat(p.UnderlayStitchLength);
    r.BleedsPercentA = low16(p.BleedsPercentA);
    r.BleedsPercentB = low16(p.BleedsPercentB);
}

void packFill(const CDefStiPara_Fill& p, DefStiRecFill& r)
{
    packFillFamily(p, r);
    r.Angle = low16(p.Angle);
    r.UnderlayMode = lowByte(p.UnderlayMode);
    r.MaxSpacing = low16(truncToInt(p.MaxSpacing));
}

void packRadial(const CDefStiPara_Radial& p, DefStiRecRadial& r)
{
    packFillFamily(p, r);
    r.MaxSpacing = toFloat(p.MaxSpacing);
    r.RatioPercent = low16(p.RatioPercent);
    r.Width = toFloat(p.Width);
    r.UnderlayKind = lowByte(p.UnderlayKind);
    r.ReservedDistance = toFloat(p.ReservedDistance);
}

void packLine(const CDefStiPara_Line& p, DefStiRecLine& r)
{
    r.StitchLength = toFloat(p.StitchLength);
    r.Width = toFloat(p.Width);
    r.RatioPercent = low16(p.RatioPercent);
    r.EWidth = toFloat(p.EWidth);
}

void packFontFill(const CDefStiPara_FontFill& p, DefStiRecFontFill& r)
{
    r.AdjustPercent = toFloat(p.AdjustPercent);
    r.ExtraPercent = low16(p.ExtraPercent);
    r.AuxLength = toFloat(p.AuxLength);
    r.Divisions = low16(p.Divisions);
    r.AdjustDistance = toFloat(p.AdjustDistance);
    r.Angle = low16(p.Angle);
    r.UnderlaySpacing = toFloat(p.UnderlaySpacing);
    r.Spacing = toFloat(p.Spacing);
    r.StitchLength = toFloat(p.StitchLength);
    r.UnderlayStitchLength = toFloat(p.UnderlayStitchLength);
    r.UnderlayPercent = low16(p.UnderlayPercent);
    r.BleedsPercentA = low16(p.BleedsPercentA);
    r.BleedsPercentB = low16(p.BleedsPercentB);
    r.Width = toFloat(p.Width);
    r.WidthPercent = static_cast<float>(p.WidthPercent);
    r.Height = toFloat(p.Height);
    r.CharSpacing = toFloat(p.CharSpacing);
    r.LineSpacing = toFloat(p.LineSpacing);
    r.BorderWidth = toFloat(p.BorderWidth);
    r.BorderStitchLength = toFloat(p.BorderStitchLength);
    r.BorderSpacing = toFloat(p.BorderSpacing);
    r.UnderlayMode = low16(p.UnderlayMode);
    r.AdjustIsPercent = storedFlag(p.AdjustIsPercent);
    r.BorderType = lowByte(p.BorderType);
    r.BorderRatioPercent = low16(p.BorderRatioPercent);
    r.MaxSpacing = toFloat(p.MaxSpacing);
}

void packFontRadial(const CDefStiPara_FontRadial& p, DefStiRecFontRadial& r)
{
    r.Spacing = toFloat(p.Spacing);
    r.StitchLength = toFloat(p.StitchLength);
    r.AdjustPercent = toFloat(p.AdjustPercent);
    r.UnderlaySpacing = toFloat(p.UnderlaySpacing);
    r.Width = toFloat(p.Width);
    r.UnderlayStitchLength = toFloat(p.UnderlayStitchLength);
    r.AdjustDistance = toFloat(p.AdjustDistance);
    r.UnderlayPercent = low16(p.UnderlayPercent);
    r.WidthPercent = static_cast<float>(p.WidthPercent);
    r.Height = toFloat(p.Height);
    r.CharSpacing = toFloat(p.CharSpacing);
    r.LineSpacing = toFloat(p.LineSpacing);
    r.MaxSpacing = toFloat(p.MaxSpacing);
    r.UnderlayKind = low16(p.UnderlayKind);
    r.AdjustIsPercent = storedFlag(p.AdjustIsPercent);
    r.RatioPercent = low16(p.RatioPercent);
}

void packOthers(const CDefStiPara& set, DefStiRecord& r)
{
    r.cross.Spacing = toFloat(set.Cross.Spacing);
    r.cross.StitchLength = toFloat(set.Cross.StitchLength);
    r.cross.Angle = low16(set.Cross.Angle);

    r.contour.ContourLengthA = toFloat(set.Contour.ContourLengthA);
    r.contour.ContourLengthB = toFloat(set.Contour.ContourLengthB);
    r.contour.Spacing = toFloat(set.Contour.Spacing);
    r.contour.StitchLength = toFloat(set.Contour.StitchLength);
    r.contour.ContourLengthE = toFloat(set.Contour.ContourLengthE);

    r.motif.MotifLengthA = toFloat(set.Motif.MotifLengthA);
    r.motif.MotifLengthB = toFloat(set.Motif.MotifLengthB);
    r.motif.MotifSize = toFloat(set.Motif.MotifSize);
    r.motif.MotifLengthD = toFloat(set.Motif.MotifLengthD);
    r.motif.Angle = low16(set.Motif.Angle);
    r.motif.MotifPercent = low16(set.Motif.MotifPercent);

    r.parallel.StitchLength = toFloat(set.Parallel.StitchLength);
    r.parallel.Spacing = toFloat(set.Parallel.Spacing);

    const CDefStiPara_Overlap& o = set.Overlap;
    r.overlap.AdjustPercent = toFloat(o.AdjustPercent);
    r.overlap.AdjustDistance = toFloat(o.AdjustDistance);
    r.overlap.ExtraPercent = low16(o.ExtraPercent);
    r.overlap.Divisions = low16(o.Divisions);
    r.overlap.AuxLength = toFloat(o.AuxLength);
    r.overlap.Angle = low16(o.Angle);
    r.overlap.UnderlaySpacing = toFloat(o.UnderlaySpacing);
    r.overlap.UnderlayPercent = low16(o.UnderlayPercent);
    r.overlap.UnderlayStitchLength = toFloat(o.UnderlayStitchLength);
    r.overlap.StitchLength = toFloat(o.StitchLength);
    r.overlap.Spacing = toFloat(o.Spacing);
    r.overlap.BleedsPercentB = low16(o.BleedsPercentB);
    r.overlap.BleedsPercentA = low16(o.BleedsPercentA);

    r.fontLine.StitchLength = toFloat(set.FontLine.StitchLength);
    r.fontLine.Width = toFloat(set.FontLine.Width);
    r.fontLine.Spacing = toFloat(set.FontLine.Spacing);
    r.fontLine.RatioPercent = low16(set.FontLine.RatioPercent);

    r.fontMotif.MotifLengthA = toFloat(set.FontMotif.MotifLengthA);
    r.fontMotif.MotifLengthB = toFloat(set.FontMotif.MotifLengthB);
    r.fontMotif.MotifSize = toFloat(set.FontMotif.MotifSize);
    r.fontMotif.MotifLengthD = toFloat(set.FontMotif.MotifLengthD);
    r.fontMotif.Angle = low16(set.FontMotif.Angle);
    r.fontMotif.MotifPercent = low16(set.FontMotif.MotifPercent);

    r.flow.StitchLength = toFloat(set.Flow.StitchLength);
    r.flow.Spacing = toFloat(set.Flow.Spacing);
}

// Stored floats become doubles rounded to four decimals, except where a field is read exactly.
double rd(float v)
{
    return defStiRound4(v);
}

// A percentage stored as a float, truncated toward zero.
int readPercent(float v)
{
    return truncToInt(static_cast<double>(v));
}

void unpackGeneral(const DefStiRecGeneral& r, CDefStiPara_General& p)
{
    p.MaxStitchLength = rd(r.MaxStitchLength);
    p.MinStitchLength = rd(r.MinStitchLength);
    p.ManualLengthA = rd(r.ManualLengthA);
    p.ManualLengthB = r.ManualLengthB;
}

template <class Rec, class Part> void unpackFillFamily(const Rec& r, Part& p)
{
    p.AdjustIsPercent = readFlag(r.AdjustIsPercent);
    p.AdjustPercent = rd(r.AdjustPercent);
    p.AdjustDistance = rd(r.AdjustDistance);
    p.ExtraPercent = rd(r.ExtraPercent);
    p.AuxLength = rd(r.AuxLength);
    p.Divisions = r.Divisions;
    p.UnderlayPercent = rd(r.UnderlayPercent);
    p.Spacing = rd(r.Spacing);
    p.StitchLength = rd(r.StitchLength);
    p.UnderlaySpacing = rd(r.UnderlaySpacing);
    p.UnderlayStitchLength = rd(r.UnderlayStitchLength);
    p.BleedsPercentA = r.BleedsPercentA;
    p.BleedsPercentB = r.BleedsPercentB;
}

void unpackFill(const DefStiRecFill& r, CDefStiPara_Fill& p)
{
    unpackFillFamily(r, p);
    p.Angle = r.Angle;
    p.UnderlayMode = r.UnderlayMode;
    p.MaxSpacing = r.MaxSpacing;
}

void unpackRadial(const DefStiRecRadial& r, int version, CDefStiPara_Radial& p)
{
    unpackFillFamily(r, p);
    p.MaxSpacing = rd(r.MaxSpacing);
    p.RatioPercent = r.RatioPercent;
    p.Width = rd(r.Width);
    p.UnderlayKind = r.UnderlayKind;
    if (version >= 304)
        p.ReservedDistance = r.ReservedDistance;
}

void unpackLine(const DefStiRecLine& r, CDefStiPara_Line& p)
{
    p.StitchLength = rd(r.StitchLength);
    p.Width = rd(r.Width);
    p.RatioPercent = r.RatioPercent;
    p.EWidth = rd(r.EWidth);
}

void unpackFontFill(const DefStiRecFontFill& r, int version, CDefStiPara_FontFill& p)
{
    p.AdjustPercent = rd(r.AdjustPercent);
    p.ExtraPercent = r.ExtraPercent;
    p.AuxLength = rd(r.AuxLength);
    p.Divisions = r.Divisions;
    p.AdjustDistance = rd(r.AdjustDistance);
    p.Angle = r.Angle;
    p.UnderlaySpacing = rd(r.UnderlaySpacing);
    p.Spacing = rd(r.Spacing);
    p.StitchLength = rd(r.StitchLength);
    p.UnderlayStitchLength = rd(r.UnderlayStitchLength);
    p.UnderlayPercent = r.UnderlayPercent;
    p.BleedsPercentA = r.BleedsPercentA;
    p.BleedsPercentB = r.BleedsPercentB;
    p.Width = rd(r.Width);
    p.WidthPercent = version >= 352 ? readPercent(r.WidthPercent) : 100;
    p.Height = rd(r.Height);
    p.CharSpacing = rd(r.CharSpacing);
    p.LineSpacing = rd(r.LineSpacing);
    p.BorderWidth = rd(r.BorderWidth);
    p.BorderStitchLength = rd(r.BorderStitchLength);
    p.BorderSpacing = rd(r.BorderSpacing);
    p.UnderlayMode = r.UnderlayMode;
    p.AdjustIsPercent = readFlag(r.AdjustIsPercent);
    p.BorderType = r.BorderType;
    p.BorderRatioPercent = version > 256 ? r.BorderRatioPercent : 50;
    // The spacing bound stays above the spacing: a stored bound at or below it becomes 1.0, or
    // the spacing plus 0.2 when the spacing is 1.0 or more.
    float bound = r.MaxSpacing;
    if (!(bound > p.Spacing))
        bound = 1.0 > p.Spacing ? 1.0f : static_cast<float>(p.Spacing + 0.2);
    p.MaxSpacing = rd(bound);
}

void unpackFontRadial(const DefStiRecFontRadial& r, int version, CDefStiPara_FontRadial& p)
{
    p.Spacing = rd(r.Spacing);
    p.StitchLength = rd(r.StitchLength);
    p.AdjustPercent = rd(r.AdjustPercent);
    p.UnderlaySpacing = rd(r.UnderlaySpacing);
    p.Width = rd(r.Width);
    p.UnderlayStitchLength = rd(r.UnderlayStitchLength);
    p.AdjustDistance = rd(r.AdjustDistance);
    p.UnderlayPercent = r.UnderlayPercent;
    p.WidthPercent = version >= 352 ? readPercent(r.WidthPercent) : 100;
    p.Height = rd(r.Height);
    p.CharSpacing = rd(r.CharSpacing);
    p.LineSpacing = rd(r.LineSpacing);
    p.MaxSpacing = rd(r.MaxSpacing);
    p.UnderlayKind = r.UnderlayKind;
    p.AdjustIsPercent = readFlag(r.AdjustIsPercent);
    p.RatioPercent = version >= 288 ? r.RatioPercent : 50;
}

void unpackOthers(const DefStiRecord& r, int version, CDefStiPara& set)
{
    set.Cross.Spacing = rd(r.cross.Spacing);
    set.Cross.StitchLength = rd(r.cross.StitchLength);
    set.Cross.Angle = r.cross.Angle;

    set.Contour.ContourLengthA = rd(r.contour.ContourLengthA);
    set.Contour.ContourLengthB = rd(r.contour.ContourLengthB);
    set.Contour.Spacing = rd(r.contour.Spacing);
    set.Contour.StitchLength = rd(r.contour.StitchLength);
    set.Contour.ContourLengthE = rd(r.contour.ContourLengthE);

    set.Motif.MotifLengthA = rd(r.motif.MotifLengthA);
    set.Motif.MotifLengthB = rd(r.motif.MotifLengthB);
    set.Motif.MotifSize = rd(r.motif.MotifSize);
    set.Motif.MotifLengthD = rd(r.motif.MotifLengthD);
    set.Motif.Angle = r.motif.Angle;
    set.Motif.MotifPercent = version >= 320 ? r.motif.MotifPercent : 50;

    set.Parallel.StitchLength = rd(r.parallel.StitchLength);
    set.Parallel.Spacing = rd(r.parallel.Spacing);

    CDefStiPara_Overlap& o = set.Overlap;
    o.AdjustPercent = rd(r.overlap.AdjustPercent);
    o.AdjustDistance = rd(r.overlap.AdjustDistance);
    o.ExtraPercent = r.overlap.ExtraPercent;
    o.Divisions = r.overlap.Divisions;
    o.AuxLength = rd(r.overlap.AuxLength);
    o.Angle = r.overlap.Angle;
    o.UnderlaySpacing = rd(r.overlap.UnderlaySpacing);
    o.UnderlayPercent = r.overlap.UnderlayPercent;
    o.UnderlayStitchLength = rd(r.overlap.UnderlayStitchLength);
    o.StitchLength = rd(r.overlap.StitchLength);
    o.Spacing = rd(r.overlap.Spacing);
    o.BleedsPercentB = r.overlap.BleedsPercentB;
    o.BleedsPercentA = r.overlap.BleedsPercentA;

    // Versions before 288 carry neither lettering part below; they keep their factory values.
    if (version >= 288) {
        set.FontLine.StitchLength = rd(r.fontLine.StitchLength);
        set.FontLine.Width = rd(r.fontLine.Width);
        set.FontLine.Spacing = rd(r.fontLine.Spacing);
        set.FontLine.RatioPercent = r.fontLine.RatioPercent;

        set.FontMotif.MotifLengthA = rd(r.fontMotif.MotifLengthA);
        set.FontMotif.MotifLengthB = rd(r.fontMotif.MotifLengthB);
        set.FontMotif.MotifSize = rd(r.fontMotif.MotifSize);
        set.FontMotif.MotifLengthD = rd(r.fontMotif.MotifLengthD);
        set.FontMotif.Angle = r.fontMotif.Angle;
        set.FontMotif.MotifPercent = version >= 336 ? r.fontMotif.MotifPercent : 50;
    }

    if (version >= 304) {
        set.Flow.StitchLength = rd(r.flow.StitchLength);
        set.Flow.Spacing = rd(r.flow.Spacing);
    }
}

} // namespace

DefStiRecord* defStiPackRecord(const CDefStiPara* set, long* size)
{
    *size = 0;
    if (!set || !set->IsKindOf(RUNTIME_CLASS(CDefStiPara)))
        return nullptr;
    DefStiRecord* record = static_cast<DefStiRecord*>(calloc(1, sizeof(DefStiRecord)));
    if (!record)
        return nullptr;
    packGeneral(set->General, record->general);
    packFill(set->Fill, record->fill);
    packRadial(set->Radial, record->radial);
    packLine(set->Line, record->line);
    packFontFill(set->FontFill, record->fontFill);
    packFontRadial(set->FontRadial, record->fontRadial);
    packOthers(*set, *record);
    defStiSealRecord(record);
    *size = kDefStiRecordSize;
    return record;
}

CDefStiPara* defStiUnpack(const void* buffer, long size)
{
    if (!buffer || size <= 0)
        return nullptr;
    if (defStiIsOldRecord(buffer, size)) {
        DefStiOldBody* body = defStiCheckOldRecord(buffer, size);
        if (!body)
            return nullptr;
        CDefStiPara* set = new CDefStiPara;
        defStiFromOldRecord(body, set);
        free(body);
        return set;
    }
    DefStiRecord* record = defStiCheckRecord(buffer, size);
    if (!record)
        return nullptr;
    int version = record->version;
    CDefStiPara* set = new CDefStiPara;
    unpackGeneral(record->general, set->General);
    unpackFill(record->fill, set->Fill);
    unpackRadial(record->radial, version, set->Radial);
    unpackLine(record->line, set->Line);
    unpackFontFill(record->fontFill, version, set->FontFill);
    unpackFontRadial(record->fontRadial, version, set->FontRadial);
    unpackOthers(*record, version, *set);
    free(record);
    return set;
}

void defStiFromOldRecord(const DefStiOldBody* body, CDefStiPara* set)
{
    const DefStiOldBody& b = *body;
    set->ResetDefaults();

    CDefStiPara_General& g = set->General;
    g.MaxStitchLength = b.generalMaxStitchLength;
    g.MinStitchLength = b.generalMinStitchLength;
    g.ManualLengthA = b.generalManualLengthA;
    g.ManualLengthB = b.generalManualLengthB;

    CDefStiPara_Fill& f = set->Fill;
    f.AdjustIsPercent = readFlag(b.fillAdjustIsPercent);
    f.AdjustDistance = b.fillAdjustDistance;
    f.AdjustPercent = b.fillAdjustPercent;
    f.ExtraPercent = b.fillExtraPercent;
    f.AuxLength = b.fillAuxLength;
    f.Divisions = b.fillDivisions;
    f.Angle = b.fillAngle;
    f.UnderlayPercent = b.fillUnderlayPercent;
    f.Spacing = b.fillSpacing;
    f.StitchLength = b.fillStitchLength;
    f.UnderlaySpacing = b.fillUnderlaySpacing;
    f.UnderlayStitchLength = b.fillUnderlayStitchLength;
    f.BleedsPercentA = b.fillBleedsPercentA;
    f.BleedsPercentB = b.fillBleedsPercentB;
    f.UnderlayMode = b.fillUnderlayMode;
    f.MaxSpacing = b.fillMaxSpacing;

    CDefStiPara_Motif& m = set->Motif;
    m.MotifLengthA = b.motifMotifLengthA;
    m.MotifLengthB = b.motifMotifLengthB;
    m.MotifSize = b.motifMotifSize;
    m.MotifLengthD = b.motifMotifLengthD;
    m.Angle = b.fillAngle;
    m.MotifPercent = 50;

    CDefStiPara_Radial& r = set->Radial;
    r.AdjustIsPercent = readFlag(b.radialAdjustIsPercent);
    r.AdjustDistance = b.radialAdjustDistance;
    r.AdjustPercent = b.radialAdjustPercent;
    r.ExtraPercent = b.radialExtraPercent;
    r.AuxLength = b.radialAuxLength;
    r.Divisions = b.radialDivisions;
    r.UnderlayPercent = b.radialUnderlayPercent;
    r.Spacing = b.radialSpacing;
    r.StitchLength = b.radialStitchLength;
    r.UnderlaySpacing = b.radialUnderlaySpacing;
    r.UnderlayStitchLength = b.radialUnderlayStitchLength;
    r.BleedsPercentA = b.radialBleedsPercentA;
    r.BleedsPercentB = b.radialBleedsPercentB;
    r.MaxSpacing = b.radialMaxSpacing;
    r.RatioPercent = b.radialRatioPercent;
    r.Width = b.radialWidth;
    r.UnderlayKind = b.radialUnderlayKind;
    r.ReservedDistance = 0.1;

    CDefStiPara_Line& l = set->Line;
    l.StitchLength = b.lineStitchLength;
    l.Width = b.lineWidth;
    l.RatioPercent = b.lineRatioPercent;
    l.EWidth = b.lineEWidth;

    CDefStiPara_FontFill& ff = set->FontFill;
    ff.AdjustPercent = b.fontFillAdjustPercent;
    ff.ExtraPercent = b.fontFillExtraPercent;
    ff.AuxLength = b.fontFillAuxLength;
    ff.Divisions = b.fontFillDivisions;
    ff.AdjustDistance = b.fontFillAdjustDistance;
    ff.Angle = b.fontFillAngle;
    ff.UnderlaySpacing = b.fontFillUnderlaySpacing;
    ff.Spacing = b.fontFillSpacing;
    ff.StitchLength = b.fontFillStitchLength;
    ff.UnderlayStitchLength = b.fontFillUnderlayStitchLength;
    ff.UnderlayPercent = b.fontFillUnderlayPercent;
    ff.BleedsPercentA = b.fontFillBleedsPercentA;
    ff.BleedsPercentB = b.fontFillBleedsPercentB;
    ff.Width = b.fontFillWidth;
    ff.Height = b.fontFillHeight;
    ff.CharSpacing = b.fontFillCharSpacing;
    ff.LineSpacing = b.fontFillLineSpacing;
    ff.BorderWidth = b.fontFillBorderWidth;
    ff.BorderStitchLength = b.fontFillBorderStitchLength;
    ff.BorderSpacing = b.fontFillBorderSpacing;
    ff.UnderlayMode = b.fontFillUnderlayMode;
    ff.AdjustIsPercent = 0;
    ff.BorderType = 0;
    ff.BorderRatioPercent = 50;
    ff.WidthPercent = 100;
    ff.MaxSpacing = ff.Spacing + 0.2;

    CDefStiPara_FontRadial& fr = set->FontRadial;
    fr.Spacing = b.fontRadialSpacing;
    fr.StitchLength = b.fontRadialStitchLength;
    fr.AdjustPercent = b.fontRadialAdjustPercent;
    fr.UnderlaySpacing = b.fontRadialUnderlaySpacing;
    fr.Width = b.fontRadialWidth;
    fr.UnderlayStitchLength = b.fontRadialUnderlayStitchLength;
    fr.AdjustDistance = b.fontRadialAdjustDistance;
    fr.UnderlayPercent = b.fontRadialUnderlayPercent;
    fr.Height = b.fontRadialHeight;
    fr.CharSpacing = b.fontRadialCharSpacing;
    fr.LineSpacing = b.fontRadialLineSpacing;
    fr.MaxSpacing = b.fontRadialMaxSpacing;
    fr.UnderlayKind = b.fontRadialUnderlayKind;
    fr.AdjustIsPercent = 0;
    fr.RatioPercent = 50;

    set->Cross.Spacing = b.crossSpacing;
    set->Cross.StitchLength = b.crossStitchLength;
    set->Cross.Angle = b.crossAngle;

    CDefStiPara_Contour& c = set->Contour;
    c.ContourLengthA = b.contourContourLengthA;
    c.ContourLengthB = b.contourContourLengthB;
    c.Spacing = b.contourSpacing;
    c.StitchLength = b.contourStitchLength;
    c.ContourLengthE = b.contourContourLengthE;

    set->Parallel.StitchLength = b.parallelStitchLength;
    set->Parallel.Spacing = b.parallelSpacing;

    CDefStiPara_Overlap& o = set->Overlap;
    o.AdjustPercent = b.overlapAdjustPercent;
    o.AdjustDistance = b.overlapAdjustDistance;
    o.ExtraPercent = b.overlapExtraPercent;
    o.Divisions = b.overlapDivisions;
    o.AuxLength = b.overlapAuxLength;
    o.Angle = b.overlapAngle;
    o.UnderlaySpacing = b.overlapUnderlaySpacing;
    o.UnderlayPercent = b.overlapUnderlayPercent;
    o.UnderlayStitchLength = b.overlapUnderlayStitchLength;
    o.StitchLength = b.overlapStitchLength;
    o.Spacing = b.overlapSpacing;
    o.BleedsPercentB = b.overlapBleedsPercentB;
    o.BleedsPercentA = b.overlapBleedsPercentA;

    set->Flow.StitchLength = 4.0;
    set->Flow.Spacing = 0.25;
}

int defStiSaveFile(const CDefStiPara* set, const char* path)
{
    if (!path || !*path)
        return -1;
    long size = 0;
    DefStiRecord* record = defStiPackRecord(set, &size);
    if (!record)
        return -1;
    int written = fileWriteAll(path, record, size);
    free(record);
    return written == 0 ? 0 : -1;
}

CDefStiPara* defStiLoadFile(const char* path)
{
    long size = 0;
    unsigned char* buffer = defStiReadFile(path, &size);
    if (!buffer)
        return nullptr;
    CDefStiPara* set = nullptr;
    if (defStiIsOldRecord(buffer, size)) {
        DefStiOldBody* body = defStiCheckOldRecord(buffer, size);
        if (body) {
            set = new CDefStiPara;
            defStiFromOldRecord(body, set);
            free(body);
            // From now on the file holds the current layout.
            defStiSaveFile(set, path);
        }
    } else {
        set = defStiUnpack(buffer, size);
    }
    free(buffer);
    return set;
}
