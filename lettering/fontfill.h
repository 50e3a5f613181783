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
// lettering bars (lettering/tbfontvalues.h); their field lists and the border's (BorderType 1 satin
// line, 2 walk, 3 double, 4 bean, 5 E-type; any other value none) are lettering/stiparams_font.h.
// Only the first four store their parameters; the other three load with their constructor's values
// and no pattern or motif.
//
// Ownership: FillPattern and MotifElements (with its elements) are owned; a member only borrows
// them while it generates.
#pragma once

#include "lettering/fontstitch.h"
#include "lettering/stiparams_font.h"

class CFillPattern;

class CStitch_Font_Fill : public CStitch_Font, public FontFillFields, public FontBorderFields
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
};

class CStitch_Font_Column : public CStitch_Font, public FontColumnFields, public FontBorderFields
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
};

class CStitch_Font_FillBleeds : public CStitch_Font, public FontFillBleedsFields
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
};

class CStitch_Font_ColumnBleeds : public CStitch_Font, public FontColumnBleedsFields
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
};

class CStitch_Font_Fill_Pattern : public CStitch_Font, public FontPatternFields, public FontBorderFields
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
};

class CStitch_Font_Motif_Fill : public CStitch_Font, public FontMotifFields, public FontBorderFields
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
};

class CStitch_Font_Gradual_Fill : public CStitch_Font, public FontGradualFields, public FontBorderFields
{
    DECLARE_SERIAL(CStitch_Font_Gradual_Fill)
public:
    CStitch_Font_Gradual_Fill();

    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;
};
