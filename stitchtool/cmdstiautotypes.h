// The automatic stitch commands of the plain fill, special and line types: each adds to its
// family's selection rule, markers and finish step only its create step, which makes the stitch
// object of its type and runs the generation sequence. The walking, double and E-type lines stitch
// an emblem piece by piece into one lettering line object. The pattern fill and the motif types
// take what they stitch with from the pattern editor and the motif editor.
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

class CFillPattern;

// The pattern fill takes the pattern editor's pattern afresh at each Enter; without one the editor
// opens and nothing is created.
class CCmdStiAuto_Fill_PatternFill : public CCmdStiAuto_Fill
{
    DECLARE_SERIAL(CCmdStiAuto_Fill_PatternFill)
public:
    CCmdStiAuto_Fill_PatternFill() : m_pPattern(NULL) {}
    // Without a pattern in the editor the source is cleared, so that the launcher discards the
    // command.
    CCmdStiAuto_Fill_PatternFill(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Fill_PatternFill() override;
    short OnStart() override;

    CFillPattern* m_pPattern; // owned until a stitch object takes it
};

// The motif types hold the current motif (one polyline through the motif's knots) from their
// start and hand it to the stitch object they create; without a current motif the Motif Library
// opens and nothing is created.
class CCmdStiAuto_Fill_Motif : public CCmdStiAuto_Fill
{
    DECLARE_SERIAL(CCmdStiAuto_Fill_Motif)
public:
    CCmdStiAuto_Fill_Motif() : m_pMotif(NULL) {}
    CCmdStiAuto_Fill_Motif(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Fill_Motif() override;
    short OnStart() override;

    CDudList* m_pMotif; // owned with its outline until a stitch object takes it
};

class CCmdStiAuto_Line_Motif : public CCmdStiAuto_Line
{
    DECLARE_SERIAL(CCmdStiAuto_Line_Motif)
public:
    CCmdStiAuto_Line_Motif() : m_pMotif(NULL) {}
    CCmdStiAuto_Line_Motif(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Line_Motif() override;
    // An emblem is refused here (a beep, nothing created).
    short OnStart() override;

    CDudList* m_pMotif;
};
