// The value side of the stitch parameter tool bars: the blocks of values that a stitch object's
// ApplyParamPage reads and FillParamPage writes, in the bars' order, with the values they hold at
// construction, and the bar's identity (the group and type command ids it shows). They are plain
// classes without windows, so the stitch objects and their tests take them in every build; the
// tool bar (CTBStitch, interfacetool/tbstitch.h) carries one and binds its controls to it.
//
// ShowValues moves the values between the block and the bar's controls: save false shows the block
// in the controls, save true reads the controls back into it. A block without a bar keeps its
// values as they are in both directions.
#pragma once

#include "platform/mfc/afx.h"
#include "stitches/defstipara.h"

// What a bar does with its controls when a stitch object exchanges values with its block.
class CTBControls
{
public:
    virtual ~CTBControls() = default;
    virtual int ShowValues(bool save) = 0;
};

// Every bar: the stitch-length flag and end mode of a stitch object, and the bar's identity.
class CTBValues
{
public:
    CTBValues() : m_bStitchFlag(0), m_nTieOffMode(0), m_nTypeId(0), m_nGroupId(0), m_pControls(NULL) {}
    virtual ~CTBValues() = default;

    int GetTypeId() const { return m_nTypeId; }
    int GetGroupId() const { return m_nGroupId; }
    int ShowValues(bool save) { return m_pControls != NULL ? m_pControls->ShowValues(save) : 1; }
    // The bar whose controls show this block; null detaches it.
    void SetControls(CTBControls* controls) { m_pControls = controls; }

    BYTE m_bStitchFlag; // the stitch-length flag of a stitch object
    int m_nTieOffMode;  // the end mode of a stitch object
    int m_nTypeId;      // command id of the type shown
    int m_nGroupId;     // command id of the group shown

private:
    CTBControls* m_pControls;
};

// The fill family: angle, stitch length and row spacing of a fresh CDefStiPara_Fill.
class CTBValues_Fill : public CTBValues
{
public:
    CTBValues_Fill()
    {
        CDefStiPara_Fill factory;
        Angle = factory.Angle;
        StitchLength = factory.StitchLength;
        Spacing = factory.Spacing;
    }

    int Angle;
    double StitchLength;
    double Spacing;
};

// The tatami fill's bar (group 17420, type 17421).
class CTBValues_Fill_Fill : public CTBValues_Fill
{
public:
    CTBValues_Fill_Fill()
    {
        CDefStiPara_Fill factory;
        AdjustIsPercent = factory.AdjustIsPercent;
        AdjustPercent = factory.AdjustPercent;
        AdjustDistance = factory.AdjustDistance;
        ExtraPercent = factory.ExtraPercent;
        Divisions = factory.Divisions;
        AuxLength = factory.AuxLength;
        UnderlaySpacing = factory.UnderlaySpacing;
        UnderlayMode = factory.UnderlayMode;
        UnderlayPercent = factory.UnderlayPercent;
        UnderlayStitchLength = factory.UnderlayStitchLength;
        ShortStitchOption = 0;
        m_nGroupId = 17420;
        m_nTypeId = 17421;
    }

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent;
    int Divisions;
    double AuxLength;
    double UnderlaySpacing;
    int UnderlayMode;
    double UnderlayPercent;
    double UnderlayStitchLength;
    BYTE ShortStitchOption;
};

// The line family: stitch length and line spacing of a fresh CDefStiPara_Line.
class CTBValues_Line : public CTBValues
{
public:
    CTBValues_Line()
    {
        CDefStiPara_Line factory;
        StitchLength = factory.StitchLength;
        Width = factory.Width;
    }

    double StitchLength;
    double Width;
};

// The walking line's bar (group 17433, type 17434); the manual stitches use it too.
class CTBValues_Line_Walk : public CTBValues_Line
{
public:
    CTBValues_Line_Walk() : Corner(0)
    {
        m_nGroupId = 17433;
        m_nTypeId = 17434;
    }

    BYTE Corner;
};
