// The automatic stitch commands of the plain fill, special and line types: each adds to its
// family's selection rule, markers and finish step only its create step, which makes the stitch
// object of its type and runs the generation sequence. The walking, double and E-type lines stitch
// an emblem piece by piece into one lettering line object.
#pragma once

#include "stitchtool/cmdstiauto.h"

class CCmdStiAuto_Fill_Fill : public CCmdStiAuto_Fill
{
    DECLARE_SERIAL(CCmdStiAuto_Fill_Fill)
public:
    CCmdStiAuto_Fill_Fill() {}
    CCmdStiAuto_Fill_Fill(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto_Fill(owner, bar) {}
    short OnStart() override;
};

class CCmdStiAuto_Fill_FillBleeds : public CCmdStiAuto_Fill
{
    DECLARE_SERIAL(CCmdStiAuto_Fill_FillBleeds)
public:
    CCmdStiAuto_Fill_FillBleeds() {}
    CCmdStiAuto_Fill_FillBleeds(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto_Fill(owner, bar) {}
    short OnStart() override;
};

class CCmdStiAuto_Special_Gradual : public CCmdStiAuto_Special
{
    DECLARE_SERIAL(CCmdStiAuto_Special_Gradual)
public:
    CCmdStiAuto_Special_Gradual() {}
    // The special family's check, markers and prompt, which its base leaves to the type.
    CCmdStiAuto_Special_Gradual(CZuvoView* owner, CTBStitch* bar);
    short OnStart() override;
};

// The create step of the line types: the emblem container, or one object of the type.
class CCmdStiAuto_LineOf : public CCmdStiAuto_Line
{
public:
    CCmdStiAuto_LineOf() {}
    CCmdStiAuto_LineOf(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto_Line(owner, bar) {}
    short OnStart() override;
};

class CCmdStiAuto_Line_Walk : public CCmdStiAuto_LineOf
{
    DECLARE_SERIAL(CCmdStiAuto_Line_Walk)
public:
    CCmdStiAuto_Line_Walk() {}
    CCmdStiAuto_Line_Walk(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto_LineOf(owner, bar) {}
    CStitch* NewStitchObject() override;
};

class CCmdStiAuto_Line_Double : public CCmdStiAuto_LineOf
{
    DECLARE_SERIAL(CCmdStiAuto_Line_Double)
public:
    CCmdStiAuto_Line_Double() {}
    CCmdStiAuto_Line_Double(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto_LineOf(owner, bar) {}
    CStitch* NewStitchObject() override;
};

class CCmdStiAuto_Line_EType : public CCmdStiAuto_LineOf
{
    DECLARE_SERIAL(CCmdStiAuto_Line_EType)
public:
    CCmdStiAuto_Line_EType() {}
    CCmdStiAuto_Line_EType(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto_LineOf(owner, bar) {}
    CStitch* NewStitchObject() override;
};
