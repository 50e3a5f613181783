// Five stitch types of the fill family beside the tatami fill, all on CStitch_Fill
// (stitches/fill.h) with its angle, stitch length, spacing, lists, transforms and TakeSources:
//  - CStitch_Fill_Column (type 1013): column rows with underlay, through the layer driver;
//  - CStitch_Fill_PatternFill (type 1015): rows whose needles a fill pattern places, with underlay,
//    through the layer driver; it owns its CFillPattern;
//  - CStitch_Fill_FillBleeds (type 1012) and CStitch_Fill_ColumnBleeds (type 1014): colour blends
//    whose density runs between two percentages in a direction, one layer each;
//  - CStitch_Fill_Melco (type 1017): satin rows between two rails (the first and the last source
//    outline), its own generator over railsGenerate.
// Their generation glue is stitches/fillglue.h.
#pragma once

#include "stitches/fill.h"

class CFillPattern;
class CTBValues_Fill_Column;

// The nine fields that the column fill and the pattern fill share, with their exchange with a bar
// and their stored form.
struct FillColumnFields {
    FillColumnFields();
    void takeFrom(const CTBValues_Fill_Column* bar, BOOL onlySet, BYTE* changed);
    void fillInto(CTBValues_Fill_Column* bar) const;
    void copyTo(FillColumnFields* target) const;
    void store(CArchive& ar) const;
    // Booleans load as true when 1 (anyNonZero false) or when non-zero.
    void load(CArchive& ar, bool anyNonZero);

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent;
    double UnderlaySpacing;
    int UnderlayMode;
    double UnderlayPercent;
    double UnderlayStitchLength;
    BYTE ShortStitchOption;
};

class CStitch_Fill_Column : public CStitch_Fill, public FillColumnFields
{
    DECLARE_SERIAL(CStitch_Fill_Column)
public:
    CStitch_Fill_Column();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    // The nine fields by the onlySet rules, then family 1010 and type 1013 whatever the bar.
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Clears ShortStitchOption (the top layer always uses fill style 2), then the layer driver and
    // the finishing; true.
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Fill_PatternFill : public CStitch_Fill, public FillColumnFields
{
    DECLARE_SERIAL(CStitch_Fill_PatternFill)
public:
    CStitch_Fill_PatternFill();
    ~CStitch_Fill_PatternFill() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // False without a pattern; otherwise the layer driver and the finishing, true.
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;

    CFillPattern* GetFillPattern() const { return FillPattern; }
    // Installs a pattern (taken over; the old one is deleted).
    void SetFillPattern(CFillPattern* pattern);

private:
    CFillPattern* FillPattern;
};

class CStitch_Fill_FillBleeds : public CStitch_Fill
{
    DECLARE_SERIAL(CStitch_Fill_FillBleeds)
public:
    CStitch_Fill_FillBleeds();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent;
    int Divisions;
    double AuxLength;
    int BleedsPercentB; // upper density percentage
    int BleedsPercentA; // lower density percentage
    int BleedDirection; // -1, 0 or 1
};

class CStitch_Fill_ColumnBleeds : public CStitch_Fill
{
    DECLARE_SERIAL(CStitch_Fill_ColumnBleeds)
public:
    CStitch_Fill_ColumnBleeds();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    // The bleeds fields, then family 1010 and type 1014.
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;

    int BleedsPercentB;
    int BleedsPercentA;
    int BleedDirection;
};

// A corner of the Melco band: the point at a curve parameter of the first (rail 0) or the last
// (rail 1) source outline.
struct RailCorner {
    BYTE rail;
    float param;
};

class CStitch_Fill_Melco : public CStitch_Fill
{
    DECLARE_SERIAL(CStitch_Fill_Melco)
public:
    CStitch_Fill_Melco();

    // The rail fields; the corners are not stored, and the type code stays the stored one.
    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    // Satin rows between the first and the last source outline; false without sources, with a
    // corner on another rail, or when the rails generator fails or makes no points.
    BOOL Generate() override;

    int RailFlags;
    int RailDivisions;     // steps of RailPattern used (railsGenerate clamps it to 1..8)
    uint32_t RailPattern;  // eight 4-bit steps, the first in the top nibble
    RailCorner Corners[4]; // (0, 0), (0, 1), (1, 0), (1, 1)
};
