// CTBStitch: the stitch parameter tool bar, as far as the stitch objects use it: its identity (the
// group and type command ids it shows), the stitch-length flag and tie-off mode it mirrors, and the
// value blocks of the fill and line bars, whose fields a stitch object's ApplyParamPage reads and
// FillParamPage writes, in the bars' order with their values at construction.
//
// The bars' windows and controls, and the control side of ShowValues, belong to the tool-bar
// subsystem; until it exists ShowValues keeps the value block as it is in both directions.
#pragma once

#include "platform/mfc/afxext.h"
#include "stitches/defstipara.h"

class CTBStitch : public CToolBar
{
public:
    CTBStitch() : m_nMode(0), m_bStitchFlag(0), m_nTieOffMode(0), m_nTypeId(0), m_nGroupId(0) {}

    int GetTypeId() const { return m_nTypeId; }
    int GetGroupId() const { return m_nGroupId; }
    // save false: the value block into the controls; save true: the controls back into the block.
    virtual int ShowValues(bool /*save*/) { return 1; }

    int m_nMode;        // 0 normal, 1 edits existing objects, 2 or more both leading buttons fixed
    BYTE m_bStitchFlag; // the stitch-length flag of a stitch object
    int m_nTieOffMode;  // the end mode of a stitch object
    int m_nTypeId;      // command id of the type shown
    int m_nGroupId;     // command id of the group shown
};

// The fill family: angle, stitch length and row spacing of a fresh CDefStiPara_Fill.
class CTBStitch_Fill : public CTBStitch
{
public:
    CTBStitch_Fill()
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
class CTBStitch_Fill_Fill : public CTBStitch_Fill
{
public:
    CTBStitch_Fill_Fill()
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
class CTBStitch_Line : public CTBStitch
{
public:
    CTBStitch_Line()
    {
        CDefStiPara_Line factory;
        StitchLength = factory.StitchLength;
        Width = factory.Width;
    }

    double StitchLength;
    double Width;
};

// The walking line's bar (group 17433, type 17434); the manual stitches use it too.
class CTBStitch_Line_Walk : public CTBStitch_Line
{
public:
    CTBStitch_Line_Walk() : Corner(0)
    {
        m_nGroupId = 17433;
        m_nTypeId = 17434;
    }

    BYTE Corner;
};
