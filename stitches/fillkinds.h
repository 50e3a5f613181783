// Five stitch types of the fill family beside the tatami fill, all on CStitch_Fill
// (stitches/fill.h) with its angle, stitch length, spacing, lists, transforms and TakeSources:
//  - CStitch_Fill_Column (type 1013): column rows with underlay, through the layer driver;
//  - CStitch_Fill_PatternFill (type 1015): rows whose needles a fill pattern places, with underlay,
//    through the layer driver; it owns its CFillPattern;
//  - CStitch_Fill_FillBleeds (type 1012) and CStitch_Fill_ColumnBleeds (type 1014): colour blends
//    whose density runs between two percentages in a direction, one layer each;
//  - CStitch_Fill_Melco (type 1017): satin rows between two rails (the first and the last source
//    outline), its own generator over railsGenerate.
// Their generation glue is stitches/fillglue.h; their parameters (the field structs they share with
// their bars) are stitches/stiparams_fill.h.
#pragma once

#include "stitches/fill.h"

class CFillPattern;

class CStitch_Fill_Column : public CStitch_Fill, public FillColumnFields
{
    DECLARE_SERIAL(CStitch_Fill_Column)
public:
    CStitch_Fill_Column();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    // The fields by their rules, then family 1010 and type 1013 whatever the bar.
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

class CStitch_Fill_FillBleeds : public CStitch_Fill, public FillBleedsFields, public BleedsFields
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
};

class CStitch_Fill_ColumnBleeds : public CStitch_Fill, public BleedsFields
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
};

// A corner of the Melco band: the point at a curve parameter of the first (rail 0) or the last
// (rail 1) source outline.
struct RailCorner {
    BYTE rail;
    float param;
};

class CStitch_Fill_Melco : public CStitch_Fill, public FillMelcoFields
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

    RailCorner Corners[4]; // (0, 0), (0, 1), (1, 0), (1, 1)
};
