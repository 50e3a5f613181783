// The fill-like lettering stitches: each fills every piece of every character with one plain
// stitch object of the fill family, and five of them add a border line along each outline of the
// piece (stitch-object kind bit 0x8000):
//  - CStitch_Font_Fill (type 1072): tatami fill members, border;
//  - CStitch_Font_Column (1073): column members (no row-end adjustment), border;
//  - CStitch_Font_FillBleeds (1074), CStitch_Font_ColumnBleeds (1075): bleeds members, no border;
//  - CStitch_Font_Fill_Pattern (1077): pattern fill members, border; needs its FillPattern;
//  - CStitch_Font_Motif_Fill (1078): motif fill members, border; needs its MotifElements, which
//    every generation joins into one polyline;
//  - CStitch_Font_Gradual_Fill (1079): gradual members, border.
// Parameters start at the factory values of the lettering defaults and change through the
// lettering bars (interfacetool/tbfontvalues.h). Only the first four store their parameters; the
// other three load with their constructor's values and no pattern or motif.
//
// Ownership: FillPattern and MotifElements (with its elements) are owned; a member only borrows
// them while it generates.
#pragma once

#include "lettering/fontstitch.h"

class CFillPattern;

// The border of the five types that have one: the line MakeBorderLine makes along each outline of
// a piece (BorderType 1 satin line, 2 walk, 3 double, 4 bean, 5 E-type; any other value none), with
// the factory values of the lettering defaults. BorderRatioPercent is not taken from a bar.
struct FontBorderFields {
    FontBorderFields();
    template <typename Bar> void takeBorder(const Bar* b, BOOL onlySet, BYTE* changed)
    {
        paraTakeDouble(&BorderWidth, b->BorderWidth, onlySet, changed);
        paraTakeInt(&BorderType, b->BorderType, onlySet, changed);
        paraTakeDouble(&BorderStitchLength, b->BorderStitchLength, onlySet, changed);
        paraTakeDouble(&BorderSpacing, b->BorderSpacing, onlySet, changed);
    }
    template <typename Bar> void fillBorder(Bar* b) const
    {
        b->BorderWidth = BorderWidth;
        b->BorderType = BorderType;
        b->BorderStitchLength = BorderStitchLength;
        b->BorderSpacing = BorderSpacing;
    }
    CStitch_Font::Border GetBorder() const
    {
        return CStitch_Font::Border{BorderType, BorderRatioPercent, BorderStitchLength, BorderSpacing,
                                    BorderWidth};
    }

    int BorderType;
    int BorderRatioPercent; // always 50 after loading
    double BorderWidth;
    double BorderStitchLength;
    double BorderSpacing;
};

class CStitch_Font_Fill : public CStitch_Font, public FontBorderFields
{
    DECLARE_SERIAL(CStitch_Font_Fill)
public:
    CStitch_Font_Fill();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    void SetParamList(const ParamItem* items, int n) override;
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

    BYTE AdjustIsPercent;
    double AdjustDistance;
    double AdjustPercent;
    int ExtraPercent;
    int Divisions;
    double AuxLength;
    double Width; // kept for the bar; not used by the members
    int Angle;
    double UnderlaySpacing;
    int UnderlayMode;
    int UnderlayPercent;
    double UnderlayStitchLength;
    double StitchLength;
    double Spacing;
};

class CStitch_Font_Column : public CStitch_Font, public FontBorderFields
{
    DECLARE_SERIAL(CStitch_Font_Column)
public:
    CStitch_Font_Column();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    void SetParamList(const ParamItem* items, int n) override;
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

    double UnderlaySpacing;
    int UnderlayMode;
    int UnderlayPercent;
    double UnderlayStitchLength;
    double StitchLength;
    double Spacing;
    double Width; // kept for the bar; not used by the members
    int Angle;
    BYTE ShortStitchOption; // cleared by every generation
};

class CStitch_Font_FillBleeds : public CStitch_Font
{
    DECLARE_SERIAL(CStitch_Font_FillBleeds)
public:
    CStitch_Font_FillBleeds();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    void SetParamList(const ParamItem* items, int n) override;
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

    int BleedsPercentB;
    int BleedsPercentA;
    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent; // a whole number
    int Divisions;
    double AuxLength;
    int Angle;
    double StitchLength;
    double Spacing;
    int BleedDirection; // -1, 0 or 1; not stored
};

class CStitch_Font_ColumnBleeds : public CStitch_Font
{
    DECLARE_SERIAL(CStitch_Font_ColumnBleeds)
public:
    CStitch_Font_ColumnBleeds();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    void SetParamList(const ParamItem* items, int n) override;
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

    int BleedsPercentB;
    int BleedsPercentA;
    int Angle;
    double StitchLength;
    double Spacing;
    int BleedDirection; // not stored
};

class CStitch_Font_Fill_Pattern : public CStitch_Font, public FontBorderFields
{
    DECLARE_SERIAL(CStitch_Font_Fill_Pattern)
public:
    CStitch_Font_Fill_Pattern();
    ~CStitch_Font_Fill_Pattern() override;

    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // False without a FillPattern (members kept) and when no member is made.
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

    CFillPattern* FillPattern; // owned; may be null
    BYTE AdjustIsPercent;
    double AdjustDistance;
    double AdjustPercent;
    int ExtraPercent;
    double StitchLength;
    double Spacing;
    int Angle;
    int UnderlayMode;
    double UnderlaySpacing;
    double UnderlayPercent; // held within 0..100 by generation
    double UnderlayStitchLength;
    BYTE ShortStitchOption;
};

class CStitch_Font_Motif_Fill : public CStitch_Font, public FontBorderFields
{
    DECLARE_SERIAL(CStitch_Font_Motif_Fill)
public:
    CStitch_Font_Motif_Fill();
    ~CStitch_Font_Motif_Fill() override;

    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Joins MotifElements into one polyline first; false (members kept) when none remains, and when
    // no member is made.
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

    CDudList* MotifElements; // owned with its elements; may be null
    double MotifLengthA;
    double MotifLengthB;
    double MotifSize;
    double MotifLengthD;
    int Angle;
    int MotifArrangement; // the members get this value % 3 + 1
};

class CStitch_Font_Gradual_Fill : public CStitch_Font, public FontBorderFields
{
    DECLARE_SERIAL(CStitch_Font_Gradual_Fill)
public:
    CStitch_Font_Gradual_Fill();

    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    int ExtraPercent;
    int Divisions;
    double Spacing;
    double AuxLength;
    double MaxSpacing;
    int Angle;
    double StitchLength;
    int GradientDirection; // the members get this value % 4 + 1
    BYTE ShortStitchOption;
};
