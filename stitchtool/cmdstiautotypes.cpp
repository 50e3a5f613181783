#include "stitchtool/cmdstiautotypes.h"

#include "Zuvo/zuvoview.h"

#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillspecial.h"
#include "stitches/line.h"

IMPLEMENT_SERIAL(CCmdStiAuto_Fill_Fill, CCmdStiAuto_Fill, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Fill_FillBleeds, CCmdStiAuto_Fill, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Special_Gradual, CCmdStiAuto_Special, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Line_Walk, CCmdStiAuto_Line, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Line_Double, CCmdStiAuto_Line, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Line_EType, CCmdStiAuto_Line, 1)

short CCmdStiAuto_Fill_Fill::OnStart()
{
    return (short)CreateStitchObject(new CStitch_Fill_Fill);
}

short CCmdStiAuto_Fill_FillBleeds::OnStart()
{
    return (short)CreateStitchObject(new CStitch_Fill_FillBleeds);
}

CCmdStiAuto_Special_Gradual::CCmdStiAuto_Special_Gradual(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_Special(owner, bar)
{
    if (!CCmdStiAuto_Special::CheckSelection())
        return;
    step = 10;
    InitEntryExitPoints();
    ShowPrompt(16688);
    view->InvalidateDesignRect(NULL);
}

short CCmdStiAuto_Special_Gradual::OnStart()
{
    return (short)CreateStitchObject(new CStitch_Special_Gradual);
}

short CCmdStiAuto_LineOf::OnStart()
{
    if (!m_bEmblem)
        return (short)CreateStitchObject(NewStitchObject());
    // The pieces are generated as the container is made: the checks come first.
    if (!ReadyToCreate())
        return -1;
    return (short)CreateStitchObject(GenerateLetteringLine(), true);
}

CStitch* CCmdStiAuto_Line_Walk::NewStitchObject()
{
    return new CStitch_Line_Walk;
}

CStitch* CCmdStiAuto_Line_Double::NewStitchObject()
{
    return new CStitch_Line_Double;
}

CStitch* CCmdStiAuto_Line_EType::NewStitchObject()
{
    return new CStitch_Line_EType;
}
