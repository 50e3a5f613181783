/*
 * Each automatic stitch command here supplies the create step of its type: OnStart makes the
 * stitch object on the heap and passes it to CreateStitchObject, whose result becomes the return
 * value. A return of -1 from the checks made beforehand says that nothing was created. The pattern
 * and motif commands also own what they stitch with. They fetch it at construction and again in
 * OnStart, and clear their pointer once the stitch object has taken it, so their destructors free
 * just what was not handed over.
 */
#include "stitchtool/cmdstiautotypes.h"

#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/helpers.h"
#include "editors/pattern/pateditor.h"
#include "ornaments/fillpattern.h"
#include "ornaments/motifcurrent.h"
#include "ornaments/motifjoin.h"

#include "Zuvo/res/stringids.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"

// The walking, double and E-type lines name CCmdStiAuto_Line as their base here although they
// derive from CCmdStiAuto_LineOf: that class declares no runtime class of its own, so the macro
// has to name the next one up.
IMPLEMENT_SERIAL(CCmdStiAuto_Fill_Fill, CCmdStiAuto_Fill, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Fill_FillBleeds, CCmdStiAuto_Fill, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Special_Gradual, CCmdStiAuto_Special, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Line_Walk, CCmdStiAuto_Line, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Line_Double, CCmdStiAuto_Line, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Line_EType, CCmdStiAuto_Line, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Fill_PatternFill, CCmdStiAuto_Fill, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Fill_Motif, CCmdStiAuto_Fill, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Line_Motif, CCmdStiAuto_Line, 1)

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
    // A refused selection leaves the command without markers or prompt. Otherwise the entry and
    // exit points are set up before the redraw at the end, so that the redraw can show them.
    if (!CCmdStiAuto_Special::CheckSelection())
        return;
    step = 10;
    InitEntryExitPoints();
    ShowPrompt(IDS_PROMPT_ENTRY_EXIT_POINTS);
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

CCmdStiAuto_Fill_PatternFill::CCmdStiAuto_Fill_PatternFill(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_Fill(owner, bar), m_pPattern(patEditorGetFillPattern())
{
    if (m_pPattern != NULL)
        return;
    patEditorOpen();
    m_pSource = NULL;
}

CCmdStiAuto_Fill_PatternFill::~CCmdStiAuto_Fill_PatternFill()
{
    delete m_pPattern;
}

short CCmdStiAuto_Fill_PatternFill::OnStart()
{
    if (m_pSource == NULL)
        return -1;
    // The pattern may have been edited since the last Enter.
    delete m_pPattern;
    m_pPattern = patEditorGetFillPattern();
    // The NULL is already stored in the member at this point, so the destructor has nothing left
    // to delete after this return.
    if (m_pPattern == NULL) {
        patEditorOpen();
        return -1;
    }
    CStitch_Fill_PatternFill* stitch = new CStitch_Fill_PatternFill;
    stitch->SetFillPattern(m_pPattern);
    // The stitch object has the pattern now. A pointer left here would be deleted again by the
    // destructor or by the next OnStart.
    m_pPattern = NULL;
    return (short)CreateStitchObject(stitch);
}

CCmdStiAuto_Fill_Motif::CCmdStiAuto_Fill_Motif(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_Fill(owner, bar), m_pMotif(GetCurrentMotifForView(owner, true))
{
    if (m_pMotif == NULL)
        RefuseWithoutMotif();
}

CCmdStiAuto_Fill_Motif::~CCmdStiAuto_Fill_Motif()
{
    DeleteList(m_pMotif);
}

short CCmdStiAuto_Fill_Motif::OnStart()
{
    if (!ReloadMotif(m_pMotif, true))
        return -1;
    CStitch_Fill_Motif* stitch = new CStitch_Fill_Motif;
    stitch->SetMotifElements(m_pMotif);
    m_pMotif = NULL;
    return (short)CreateStitchObject(stitch);
}

CCmdStiAuto_Line_Motif::CCmdStiAuto_Line_Motif(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_Line(owner, bar), m_pMotif(GetCurrentMotifForView(owner, true))
{
    if (m_pMotif == NULL)
        RefuseWithoutMotif();
}

CCmdStiAuto_Line_Motif::~CCmdStiAuto_Line_Motif()
{
    DeleteList(m_pMotif);
}

short CCmdStiAuto_Line_Motif::OnStart()
{
    // The reload comes before the emblem test, so a refused emblem leaves the motif with the
    // command, and the destructor still frees it.
    if (!ReloadMotif(m_pMotif, true))
        return -1;
    if (m_bEmblem) {
        // A motif line has no piece-by-piece form: nothing is created, and the finish step must
        // not run as after a success.
        appMessageBeep(MB_ICONQUESTION);
        return -1;
    }
    CStitch_Line_Motif* stitch = new CStitch_Line_Motif;
    stitch->SetMotifElements(m_pMotif);
    m_pMotif = NULL;
    return (short)CreateStitchObject(stitch);
}
