// The default stitch parameters: factory values, clamp rules and copies of the set and its parts.
#include "stitches/defstipara.h"

#include "engine/records/fileutil.h"
#include "platform/pathfile.h"
#include "stitches/defstifile.h"

#include <cstring>
#include <tuple>

namespace
{

struct ClampRule {
    double low, high, replacement;
    bool clampInto; // true: values outside go to the nearer bound (integer rules 0, 1, 26)
};

ClampRule doubleRule(int rule)
{
    switch (rule) {
    case 3:
        return {0.0, 50.0, 0.0, false};
    case 5:
        return {0.01, 9.99, 0.01, false};
    case 10:
    case 11:
    case 12:
    case 13:
        return {0.0, 99.9, 0.0, false};
    case 16:
        return {0.1, 9.99, 0.25, false};
    case 17:
        return {0.5, 12.7, 4.0, false};
    case 18:
        return {0.5, 10.0, 2.5, false};
    case 19:
        return {2.0, 50.0, 50.0, false};
    case 20:
        return {1.0, 12.7, 3.0, false};
    case 21:
        return {1.0, 12.7, 4.0, false};
    case 22:
        return {0.1, 10.0, 0.15, false};
    case 24:
        return {0.5, 12.7, 2.0, false};
    case 25:
        return {0.1, 9.99, 1.0, false};
    case 27:
        return {3.0, 99.9, 12.0, false};
    case 28:
        return {0.0, 99.9, 1.0, false};
    case 30:
        return {0.0, 99.9, 2.0, false};
    case 31:
        return {0.5, 12.7, 4.0, false};
    case 32:
        return {0.5, 12.7, 1.0, false};
    case 33:
        return {0.1, 9.99, 0.25, false};
    case 34:
        return {0.5, 12.7, 4.0, false};
    default: // 2, 36 and every number not named above
        return {0.0, 10.0, 0.0, false};
    }
}

ClampRule intRule(int rule)
{
    switch (rule) {
    case 0:
        return {0, 2, 0, true};
    case 1:
        return {0, 8, 0, true};
    case 6:
        return {1, 20, 3, false};
    case 7:
        return {0, 359, 0, false};
    case 8:
        return {10, 100, 70, false};
    case 9:
        return {10, 100, 100, false};
    case 19:
        return {0, 50, 30, false};
    case 23:
        return {10, 100, 50, false};
    case 26:
        return {20, 150, 0, true};
    case 37:
        return {0, 100, 50, false};
    default: // 2 and every number not named above
        return {0, 10, 0, false};
    }
}

} // namespace

void ClampParamDouble(double& value, int rule)
{
    if (!(value >= 0.0001))
        value = 0.0;
    ClampRule r = doubleRule(rule);
    if (value < r.low || value > r.high)
        value = r.replacement;
}

void ClampParamInt(int& value, int rule)
{
    if (value < 0)
        value = 0;
    ClampRule r = intRule(rule);
    int low = static_cast<int>(r.low);
    int high = static_cast<int>(r.high);
    if (value >= low && value <= high)
        return;
    if (r.clampInto)
        value = value < low ? low : high;
    else
        value = static_cast<int>(r.replacement);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_General, CObject, 1)

CDefStiPara_General::CDefStiPara_General()
{
    ResetDefaults();
}

CDefStiPara_General::~CDefStiPara_General() = default;

void CDefStiPara_General::ResetDefaults()
{
    MaxStitchLength = 12.0;
    MinStitchLength = 0.15;
    ManualLengthA = 4.0;
    ManualLengthB = 4.0;
}

void CDefStiPara_General::Validate()
{
    ClampParamDouble(ManualLengthA, 34);
    ClampParamDouble(ManualLengthB, 34);
}

CDefStiPara_General& CDefStiPara_General::operator=(const CDefStiPara_General& other)
{
    MaxStitchLength = other.MaxStitchLength;
    MinStitchLength = other.MinStitchLength;
    ManualLengthA = other.ManualLengthA;
    ManualLengthB = other.ManualLengthB;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_Fill, CObject, 1)

CDefStiPara_Fill::CDefStiPara_Fill()
{
    ResetDefaults();
}

CDefStiPara_Fill::~CDefStiPara_Fill() = default;

void CDefStiPara_Fill::ResetDefaults()
{
    AdjustIsPercent = 0;
    AdjustPercent = 0.0;
    AdjustDistance = 0.4;
    ExtraPercent = 0.0;
    AuxLength = 1.0;
    Divisions = 3;
    Angle = 0;
    UnderlayPercent = 10.0;
    Spacing = 0.2;
    StitchLength = 4.0;
    UnderlaySpacing = 2.0;
    UnderlayStitchLength = 3.5;
    BleedsPercentA = 70;
    BleedsPercentB = 100;
    UnderlayMode = 1;
    MaxSpacing = 1.0;
}

void CDefStiPara_Fill::Validate()
{
    ClampParamDouble(AdjustDistance, 3);
    ClampParamDouble(ExtraPercent, 2);
    ClampParamDouble(AuxLength, 5);
    ClampParamInt(Divisions, 6);
    ClampParamInt(Angle, 7);
    ClampParamDouble(UnderlayPercent, 19);
    ClampParamDouble(Spacing, 16);
    ClampParamDouble(StitchLength, 17);
    ClampParamDouble(UnderlaySpacing, 18);
    ClampParamDouble(UnderlayStitchLength, 20);
    ClampParamInt(BleedsPercentA, 8);
    ClampParamInt(BleedsPercentB, 9);
    ClampParamInt(UnderlayMode, 0);
    ClampParamDouble(MaxSpacing, 25);
}

CDefStiPara_Fill& CDefStiPara_Fill::operator=(const CDefStiPara_Fill& other)
{
    AdjustIsPercent = other.AdjustIsPercent;
    AdjustPercent = other.AdjustPercent;
    AdjustDistance = other.AdjustDistance;
    ExtraPercent = other.ExtraPercent;
    AuxLength = other.AuxLength;
    Divisions = other.Divisions;
    Angle = other.Angle;
    UnderlayPercent = other.UnderlayPercent;
    Spacing = other.Spacing;
    StitchLength = other.StitchLength;
    UnderlaySpacing = other.UnderlaySpacing;
    UnderlayStitchLength = other.UnderlayStitchLength;
    BleedsPercentA = other.BleedsPercentA;
    BleedsPercentB = other.BleedsPercentB;
    UnderlayMode = other.UnderlayMode;
    MaxSpacing = other.MaxSpacing;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_Radial, CObject, 1)

CDefStiPara_Radial::CDefStiPara_Radial()
{
    ResetDefaults();
}

CDefStiPara_Radial::~CDefStiPara_Radial() = default;

void CDefStiPara_Radial::ResetDefaults()
{
    AdjustIsPercent = 0;
    AdjustPercent = 0.0;
    AdjustDistance = 0.2;
    ExtraPercent = 0.0;
    AuxLength = 1.0;
    Divisions = 3;
    UnderlayPercent = 10.0;
    Spacing = 0.2;
    StitchLength = 4.0;
    UnderlaySpacing = 2.0;
    UnderlayStitchLength = 3.0;
    BleedsPercentA = 70;
    BleedsPercentB = 100;
    MaxSpacing = 1.0;
    RatioPercent = 50;
    Width = 2.0;
    ReservedDistance = 0.1;
    UnderlayKind = 5;
}

void CDefStiPara_Radial::Validate()
{
    ClampParamDouble(AdjustPercent, 3);
    ClampParamDouble(AdjustDistance, 3);
    ClampParamDouble(ExtraPercent, 2);
    ClampParamDouble(AuxLength, 5);
    ClampParamInt(Divisions, 6);
    ClampParamDouble(UnderlayPercent, 19);
    ClampParamDouble(Spacing, 16);
    ClampParamDouble(StitchLength, 17);
    ClampParamDouble(UnderlaySpacing, 18);
    ClampParamDouble(UnderlayStitchLength, 20);
    ClampParamInt(BleedsPercentA, 8);
    ClampParamInt(BleedsPercentB, 9);
    ClampParamDouble(MaxSpacing, 25);
    ClampParamInt(RatioPercent, 23);
    ClampParamDouble(Width, 24);
    ClampParamDouble(ReservedDistance, 36);
    ClampParamInt(UnderlayKind, 1);
}

CDefStiPara_Radial& CDefStiPara_Radial::operator=(const CDefStiPara_Radial& other)
{
    AdjustIsPercent = other.AdjustIsPercent;
    AdjustPercent = other.AdjustPercent;
    AdjustDistance = other.AdjustDistance;
    ExtraPercent = other.ExtraPercent;
    AuxLength = other.AuxLength;
    Divisions = other.Divisions;
    UnderlayPercent = other.UnderlayPercent;
    Spacing = other.Spacing;
    StitchLength = other.StitchLength;
    UnderlaySpacing = other.UnderlaySpacing;
    UnderlayStitchLength = other.UnderlayStitchLength;
    BleedsPercentA = other.BleedsPercentA;
    BleedsPercentB = other.BleedsPercentB;
    MaxSpacing = other.MaxSpacing;
    RatioPercent = other.RatioPercent;
    Width = other.Width;
    ReservedDistance = other.ReservedDistance;
    UnderlayKind = other.UnderlayKind;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_Line, CObject, 1)

CDefStiPara_Line::CDefStiPara_Line()
{
    ResetDefaults();
}

CDefStiPara_Line::~CDefStiPara_Line() = default;

void CDefStiPara_Line::ResetDefaults()
{
    StitchLength = 4.0;
    Width = 1.0;
    RatioPercent = 50;
    EWidth = 2.0;
}

void CDefStiPara_Line::Validate()
{
    ClampParamDouble(StitchLength, 17);
    ClampParamDouble(Width, 16);
    ClampParamInt(RatioPercent, 23);
    ClampParamDouble(EWidth, 24);
}

CDefStiPara_Line& CDefStiPara_Line::operator=(const CDefStiPara_Line& other)
{
    StitchLength = other.StitchLength;
    Width = other.Width;
    RatioPercent = other.RatioPercent;
    EWidth = other.EWidth;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_FontFill, CObject, 1)

CDefStiPara_FontFill::CDefStiPara_FontFill()
{
    ResetDefaults();
}

CDefStiPara_FontFill::~CDefStiPara_FontFill() = default;

void CDefStiPara_FontFill::ResetDefaults()
{
    AdjustIsPercent = 0;
    AdjustPercent = 0.0;
    AdjustDistance = 0.3;
    ExtraPercent = 0;
    AuxLength = 1.0;
    Divisions = 3;
    Angle = 0;
    Spacing = 0.2;
    MaxSpacing = 1.0;
    StitchLength = 4.0;
    BleedsPercentA = 70;
    BleedsPercentB = 100;
    Width = 1.0;
    UnderlayMode = 1;
    UnderlayPercent = 10;
    UnderlaySpacing = 1.5;
    UnderlayStitchLength = 3.0;
    BorderType = 1;
    BorderRatioPercent = 50;
    BorderWidth = 1.5;
    BorderStitchLength = 1.5;
    BorderSpacing = 0.23;
    WidthPercent = 100;
    Height = 25.4;
    CharSpacing = 1.0;
    LineSpacing = 1.0;
}

void CDefStiPara_FontFill::Validate()
{
    ClampParamDouble(AdjustPercent, 3);
    ClampParamDouble(AdjustDistance, 3);
    ClampParamInt(ExtraPercent, 2);
    ClampParamDouble(AuxLength, 5);
    ClampParamInt(Divisions, 6);
    ClampParamInt(Angle, 7);
    ClampParamDouble(Spacing, 16);
    ClampParamDouble(MaxSpacing, 25);
    ClampParamDouble(StitchLength, 17);
    ClampParamInt(BleedsPercentA, 8);
    ClampParamInt(BleedsPercentB, 9);
    ClampParamDouble(Width, 24);
    ClampParamInt(UnderlayMode, 0);
    ClampParamInt(UnderlayPercent, 19);
    ClampParamDouble(UnderlaySpacing, 18);
    ClampParamDouble(UnderlayStitchLength, 20);
    ClampParamInt(BorderRatioPercent, 23);
    ClampParamDouble(BorderWidth, 32);
    ClampParamDouble(BorderStitchLength, 31);
    ClampParamDouble(BorderSpacing, 33);
    ClampParamInt(WidthPercent, 26);
    ClampParamDouble(Height, 27);
    ClampParamDouble(CharSpacing, 30);
    ClampParamDouble(LineSpacing, 28);
}

CDefStiPara_FontFill& CDefStiPara_FontFill::operator=(const CDefStiPara_FontFill& other)
{
    AdjustIsPercent = other.AdjustIsPercent;
    AdjustPercent = other.AdjustPercent;
    AdjustDistance = other.AdjustDistance;
    ExtraPercent = other.ExtraPercent;
    AuxLength = other.AuxLength;
    Divisions = other.Divisions;
    Angle = other.Angle;
    Spacing = other.Spacing;
    MaxSpacing = other.MaxSpacing;
    StitchLength = other.StitchLength;
    BleedsPercentA = other.BleedsPercentA;
    BleedsPercentB = other.BleedsPercentB;
    Width = other.Width;
    UnderlayMode = other.UnderlayMode;
    UnderlayPercent = other.UnderlayPercent;
    UnderlaySpacing = other.UnderlaySpacing;
    UnderlayStitchLength = other.UnderlayStitchLength;
    BorderType = other.BorderType;
    BorderRatioPercent = other.BorderRatioPercent;
    BorderWidth = other.BorderWidth;
    BorderStitchLength = other.BorderStitchLength;
    BorderSpacing = other.BorderSpacing;
    WidthPercent = other.WidthPercent;
    Height = other.Height;
    CharSpacing = other.CharSpacing;
    LineSpacing = other.LineSpacing;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_FontRadial, CObject, 1)

CDefStiPara_FontRadial::CDefStiPara_FontRadial()
{
    ResetDefaults();
}

CDefStiPara_FontRadial::~CDefStiPara_FontRadial() = default;

void CDefStiPara_FontRadial::ResetDefaults()
{
    AdjustIsPercent = 0;
    AdjustPercent = 0.0;
    AdjustDistance = 0.2;
    Spacing = 0.2;
    MaxSpacing = 1.0;
    StitchLength = 3.0;
    Width = 2.0;
    RatioPercent = 50;
    WidthPercent = 100;
    Height = 12.7;
    CharSpacing = 1.0;
    LineSpacing = 1.0;
    UnderlayKind = 6;
    UnderlayPercent = 10;
    UnderlaySpacing = 1.5;
    UnderlayStitchLength = 2.0;
}

void CDefStiPara_FontRadial::Validate()
{
    ClampParamDouble(AdjustPercent, 3);
    ClampParamDouble(AdjustDistance, 3);
    ClampParamDouble(Spacing, 16);
    ClampParamDouble(MaxSpacing, 25);
    ClampParamDouble(StitchLength, 17);
    ClampParamDouble(Width, 24);
    ClampParamInt(RatioPercent, 23);
    ClampParamInt(WidthPercent, 26);
    ClampParamDouble(Height, 27);
    ClampParamDouble(CharSpacing, 30);
    ClampParamDouble(LineSpacing, 28);
    ClampParamInt(UnderlayKind, 1);
    ClampParamInt(UnderlayPercent, 19);
    ClampParamDouble(UnderlaySpacing, 18);
    ClampParamDouble(UnderlayStitchLength, 20);
}

CDefStiPara_FontRadial& CDefStiPara_FontRadial::operator=(const CDefStiPara_FontRadial& other)
{
    AdjustIsPercent = other.AdjustIsPercent;
    AdjustPercent = other.AdjustPercent;
    AdjustDistance = other.AdjustDistance;
    Spacing = other.Spacing;
    MaxSpacing = other.MaxSpacing;
    StitchLength = other.StitchLength;
    Width = other.Width;
    RatioPercent = other.RatioPercent;
    WidthPercent = other.WidthPercent;
    Height = other.Height;
    CharSpacing = other.CharSpacing;
    LineSpacing = other.LineSpacing;
    UnderlayKind = other.UnderlayKind;
    UnderlayPercent = other.UnderlayPercent;
    UnderlaySpacing = other.UnderlaySpacing;
    UnderlayStitchLength = other.UnderlayStitchLength;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_FontLine, CObject, 1)

CDefStiPara_FontLine::CDefStiPara_FontLine()
{
    ResetDefaults();
}

CDefStiPara_FontLine::~CDefStiPara_FontLine() = default;

void CDefStiPara_FontLine::ResetDefaults()
{
    StitchLength = 4.0;
    Width = 1.0;
    Spacing = 0.19;
    RatioPercent = 50;
}

void CDefStiPara_FontLine::Validate()
{
    ClampParamDouble(StitchLength, 17);
    ClampParamDouble(Width, 24);
    ClampParamDouble(Spacing, 16);
    ClampParamInt(RatioPercent, 23);
}

CDefStiPara_FontLine& CDefStiPara_FontLine::operator=(const CDefStiPara_FontLine& other)
{
    StitchLength = other.StitchLength;
    Width = other.Width;
    Spacing = other.Spacing;
    RatioPercent = other.RatioPercent;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_FontMotif, CObject, 1)

CDefStiPara_FontMotif::CDefStiPara_FontMotif()
{
    ResetDefaults();
}

CDefStiPara_FontMotif::~CDefStiPara_FontMotif() = default;

void CDefStiPara_FontMotif::ResetDefaults()
{
    MotifLengthA = 0.0;
    MotifLengthB = 0.0;
    MotifSize = 0.0;
    MotifLengthD = 0.0;
    Angle = 0;
    MotifPercent = 50;
}

void CDefStiPara_FontMotif::Validate()
{
    ClampParamDouble(MotifLengthA, 10);
    ClampParamDouble(MotifLengthB, 11);
    ClampParamDouble(MotifSize, 13);
    ClampParamDouble(MotifLengthD, 12);
    ClampParamInt(Angle, 7);
    ClampParamInt(MotifPercent, 37);
}

CDefStiPara_FontMotif& CDefStiPara_FontMotif::operator=(const CDefStiPara_FontMotif& other)
{
    MotifLengthA = other.MotifLengthA;
    MotifLengthB = other.MotifLengthB;
    MotifSize = other.MotifSize;
    MotifLengthD = other.MotifLengthD;
    Angle = other.Angle;
    MotifPercent = other.MotifPercent;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_Cross, CObject, 1)

CDefStiPara_Cross::CDefStiPara_Cross()
{
    ResetDefaults();
}

CDefStiPara_Cross::~CDefStiPara_Cross() = default;

void CDefStiPara_Cross::ResetDefaults()
{
    Spacing = 0.25;
    StitchLength = 4.0;
    Angle = 45;
}

void CDefStiPara_Cross::Validate()
{
    ClampParamDouble(Spacing, 16);
    ClampParamDouble(StitchLength, 17);
    ClampParamInt(Angle, 7);
}

CDefStiPara_Cross& CDefStiPara_Cross::operator=(const CDefStiPara_Cross& other)
{
    Spacing = other.Spacing;
    StitchLength = other.StitchLength;
    Angle = other.Angle;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_Contour, CObject, 1)

CDefStiPara_Contour::CDefStiPara_Contour()
{
    ResetDefaults();
}

CDefStiPara_Contour::~CDefStiPara_Contour() = default;

void CDefStiPara_Contour::ResetDefaults()
{
    ContourLengthA = 0.0;
    ContourLengthB = 0.0;
    Spacing = 0.5;
    StitchLength = 4.0;
    ContourLengthE = 0.15;
}

void CDefStiPara_Contour::Validate()
{
    ClampParamDouble(ContourLengthA, 13);
    ClampParamDouble(ContourLengthB, 12);
    ClampParamDouble(Spacing, 16);
    ClampParamDouble(StitchLength, 21);
    ClampParamDouble(ContourLengthE, 22);
}

CDefStiPara_Contour& CDefStiPara_Contour::operator=(const CDefStiPara_Contour& other)
{
    ContourLengthA = other.ContourLengthA;
    ContourLengthB = other.ContourLengthB;
    Spacing = other.Spacing;
    StitchLength = other.StitchLength;
    ContourLengthE = other.ContourLengthE;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_Motif, CObject, 1)

CDefStiPara_Motif::CDefStiPara_Motif()
{
    ResetDefaults();
}

CDefStiPara_Motif::~CDefStiPara_Motif() = default;

void CDefStiPara_Motif::ResetDefaults()
{
    MotifLengthA = 0.0;
    MotifLengthB = 0.0;
    MotifSize = 0.0;
    MotifLengthD = 0.0;
    MotifPercent = 50;
    Angle = 0;
}

void CDefStiPara_Motif::Validate()
{
    ClampParamDouble(MotifLengthA, 10);
    ClampParamDouble(MotifLengthB, 11);
    ClampParamDouble(MotifSize, 13);
    ClampParamDouble(MotifLengthD, 12);
    ClampParamInt(MotifPercent, 37);
    ClampParamInt(Angle, 7);
}

CDefStiPara_Motif& CDefStiPara_Motif::operator=(const CDefStiPara_Motif& other)
{
    MotifLengthA = other.MotifLengthA;
    MotifLengthB = other.MotifLengthB;
    MotifSize = other.MotifSize;
    MotifLengthD = other.MotifLengthD;
    MotifPercent = other.MotifPercent;
    Angle = other.Angle;
    return *this;
}

// ---------------------------------------------------------------------------------------------

namespace
{

// CDefStiPara_Parallel and CDefStiPara_Flow: two parts of one shape, with the same values and
// rules.
template <class Part> void resetLengthAndSpacing(Part& p)
{
    p.StitchLength = 4.0;
    p.Spacing = 0.25;
}

template <class Part> void validateLengthAndSpacing(Part& p)
{
    ClampParamDouble(p.StitchLength, 17);
    ClampParamDouble(p.Spacing, 16);
}

template <class Part> void copyLengthAndSpacing(Part& to, const Part& from)
{
    to.StitchLength = from.StitchLength;
    to.Spacing = from.Spacing;
}

} // namespace

IMPLEMENT_SERIAL(CDefStiPara_Parallel, CObject, 1)

CDefStiPara_Parallel::CDefStiPara_Parallel()
{
    ResetDefaults();
}

CDefStiPara_Parallel::~CDefStiPara_Parallel() = default;

void CDefStiPara_Parallel::ResetDefaults()
{
    resetLengthAndSpacing(*this);
}

void CDefStiPara_Parallel::Validate()
{
    validateLengthAndSpacing(*this);
}

CDefStiPara_Parallel& CDefStiPara_Parallel::operator=(const CDefStiPara_Parallel& other)
{
    copyLengthAndSpacing(*this, other);
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_Flow, CObject, 1)

CDefStiPara_Flow::CDefStiPara_Flow()
{
    ResetDefaults();
}

CDefStiPara_Flow::~CDefStiPara_Flow() = default;

void CDefStiPara_Flow::ResetDefaults()
{
    resetLengthAndSpacing(*this);
}

void CDefStiPara_Flow::Validate()
{
    validateLengthAndSpacing(*this);
}

CDefStiPara_Flow& CDefStiPara_Flow::operator=(const CDefStiPara_Flow& other)
{
    copyLengthAndSpacing(*this, other);
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara_Overlap, CObject, 1)

CDefStiPara_Overlap::CDefStiPara_Overlap()
{
    ResetDefaults();
}

CDefStiPara_Overlap::~CDefStiPara_Overlap() = default;

void CDefStiPara_Overlap::ResetDefaults()
{
    AdjustPercent = 0.0;
    AdjustDistance = 0.0;
    ExtraPercent = 0;
    Divisions = 1;
    AuxLength = 0.1;
    Angle = 0;
    UnderlaySpacing = 2.5;
    UnderlayPercent = 30;
    UnderlayStitchLength = 3.0;
    StitchLength = 4.0;
    Spacing = 0.25;
    BleedsPercentB = 100;
    BleedsPercentA = 70;
}

void CDefStiPara_Overlap::Validate()
{
    ClampParamDouble(AdjustPercent, 3);
    ClampParamDouble(AdjustDistance, 3);
    ClampParamInt(ExtraPercent, 2);
    ClampParamInt(Divisions, 6);
    ClampParamDouble(AuxLength, 5);
    ClampParamInt(Angle, 7);
    ClampParamDouble(UnderlaySpacing, 18);
    ClampParamInt(UnderlayPercent, 19);
    ClampParamDouble(UnderlayStitchLength, 20);
    ClampParamDouble(StitchLength, 17);
    ClampParamDouble(Spacing, 16);
    ClampParamInt(BleedsPercentB, 9);
    ClampParamInt(BleedsPercentA, 8);
}

CDefStiPara_Overlap& CDefStiPara_Overlap::operator=(const CDefStiPara_Overlap& other)
{
    AdjustPercent = other.AdjustPercent;
    AdjustDistance = other.AdjustDistance;
    ExtraPercent = other.ExtraPercent;
    Divisions = other.Divisions;
    AuxLength = other.AuxLength;
    Angle = other.Angle;
    UnderlaySpacing = other.UnderlaySpacing;
    UnderlayPercent = other.UnderlayPercent;
    UnderlayStitchLength = other.UnderlayStitchLength;
    StitchLength = other.StitchLength;
    Spacing = other.Spacing;
    BleedsPercentB = other.BleedsPercentB;
    BleedsPercentA = other.BleedsPercentA;
    return *this;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara, CObject, 1)

CDefStiPara::CDefStiPara()
{
    ResetDefaults();
}

CDefStiPara::~CDefStiPara() = default;

namespace
{

// The parts of a set in their declared order, the order every whole-set operation follows.
template <class Set> auto partsOf(Set& s)
{
    return std::tie(s.General, s.Fill, s.Radial, s.Line, s.FontFill, s.FontRadial, s.FontLine, s.FontMotif,
                    s.Cross, s.Contour, s.Motif, s.Parallel, s.Flow, s.Overlap);
}

} // namespace

CDefStiPara& CDefStiPara::operator=(const CDefStiPara& other)
{
    partsOf(*this) = partsOf(other);
    return *this;
}

void CDefStiPara::ResetDefaults()
{
    std::apply([](auto&... part) { (part.ResetDefaults(), ...); }, partsOf(*this));
}

void CDefStiPara::Validate()
{
    std::apply([](auto&... part) { (part.Validate(), ...); }, partsOf(*this));
}

namespace
{

// The file operations take paths that fit the program's 260-character path buffers.
bool pathFits(const CString& path)
{
    return path.GetLength() < static_cast<int>(kFilePathMax);
}

// "it has both a file name and an extension": a name before a '.' and text after it in the last
// component of the path.
bool namesFile(LPCSTR entry)
{
    const char* name = entry;
    for (const char* p = entry; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    const char* dot = strrchr(name, '.');
    return dot && dot > name && dot[1] != '\0';
}

} // namespace

BOOL CDefStiPara::SaveToFile(const CString& path)
{
    Validate();
    if (!pathFits(path))
        return FALSE;
    return defStiSaveFile(this, path) == 0;
}

BOOL CDefStiPara::LoadFromFile(const CString& path)
{
    CDefStiPara* loaded = pathFits(path) ? defStiLoadFile(path) : nullptr;
    if (!loaded) {
        ResetDefaults();
        return FALSE;
    }
    *this = *loaded;
    delete loaded;
    Validate();
    return TRUE;
}

BOOL CDefStiPara::LoadAtStartup(LPCSTR settingEntry, CString& path)
{
    const char* entry = settingEntry ? settingEntry : "";
    if (namesFile(entry)) {
        path = entry;
    } else {
        char buffer[kFilePathMax];
        bool fits = strlen(entry) < sizeof buffer;
        if (fits) {
            strcpy(buffer, entry);
            fits = pathAppend(buffer, sizeof buffer, "Default.set") != nullptr;
        }
        path = fits ? CString(buffer) : CString(entry) + "\\Default.set";
    }
    if (LoadFromFile(path))
        return TRUE;
    if (!pathFits(path))
        return FALSE; // nothing can be written there: the file, if any, stays where it is
    // The user's file is kept under its backup name before the defaults take its place; when it
    // cannot be moved aside, it is left as it is and nothing is written.
    if (pathfileExists(path) && !pathfileIsFolder(path)) {
        fileMakeBackup(path);
        if (pathfileExists(path))
            return FALSE;
    }
    SaveToFile(path);
    return FALSE;
}
