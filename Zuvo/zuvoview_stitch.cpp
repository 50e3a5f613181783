// The design view's stitch launchers: the handlers of the stitch tool box, the stitch-editing tool
// box and the stitch tools bar, and the operations behind them that check the display, delete the
// view's commands and install one stitch command. The automatic launcher picks the command of the
// stitch type the main frame's stitch tool bar shows, after bringing that bar in step with a
// selected lettering. Commands whose classes the program does not have yet install nothing: only
// their display checks apply.
#include "Zuvo/zuvoview.h"

#include "Zuvo/mainfrm.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/zuvodoc.h"
#include "commands/cmd.h"
#include "commands/cmdtrace.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "interfacetool/tbstitch.h"
#include "lettering/chargroup.h"
#include "platform/win32/appmessages.h"
#include "stitchtool/cmdstiautotypes.h"
#include "stitchtool/cmdstichgmanual.h"
#include "stitchtool/cmdstichgnumsize.h"
#include "stitchtool/cmdstichgsetting.h"
#include "stitchtool/cmdstichgtype.h"
#include "stitchtool/cmdstieditpts.h"
#include "stitchtool/cmdstientryexit.h"
#include "stitchtool/cmdstifont.h"
#include "stitchtool/cmdstiframemove.h"
#include "stitchtool/cmdstiiopt.h"
#include "stitchtool/cmdstimanual.h"
#include "stitchtool/cmdstimcode.h"
#include "stitchtool/cmdstimodgline.h"
#include "stitchtool/cmdstineedlepts.h"
#include "stitchtool/cmdstionetouch.h"
#include "stitchtool/cmdstiplay.h"
#include "stitchtool/cmdstiradfree.h"
#include "stitchtool/cmdstiradial.h"
#include "stitchtool/cmdstiradialline.h"
#include "stitchtool/cmdstiseq.h"
#include "stitchtool/cmdstishortstirmv.h"
#include "stitchtool/cmdstisim.h"
#include "stitchtool/cmdstitrimcode.h"

#include <cstring>

namespace
{

const UINT kSimpleBeep = 0xFFFFFFFF;
const UINT kImportBackground = 2401;
const int kSimulationButton = 17354;

const int kGroupFill = 17420;
const int kGroupRadial = 17427;
const int kGroupLine = 17433;
const int kGroupLettering = 17439;
const int kGroupSpecial = 17454;
const int kTypeContour = 17457;
const int kTypeLetteringRadial = 17440;
const int kTypeLetteringFill = 17441;

// Lettering kind bits of an element's kind word.
const WORD kLetteringForAreas = 0x20;
const WORD kLetteringForRadial = 0x40;

typedef CCmdStiAuto* (*AutoMaker)(CZuvoView* view, CTBStitch* bar);

template <class T> CCmdStiAuto* makeAuto(CZuvoView* view, CTBStitch* bar)
{
    return new T(view, bar);
}

// One stitch type of the automatic launcher. A command that found nothing to work on is
// discarded at once when `discardWithoutSource` is set, and the default tool comes back when
// `defaultToolOnDiscard` is set too. Types without a maker install nothing.
struct AutoRow {
    int group;
    int type;
    AutoMaker make;
    bool discardWithoutSource;
    bool defaultToolOnDiscard;
};

const AutoRow kAutoRows[] = {
    {kGroupFill, 17421, makeAuto<CCmdStiAuto_Fill_Fill>, false, false},
    {kGroupFill, 17422, makeAuto<CCmdStiAuto_Fill_FillBleeds>, false, false},
    {kGroupFill, 17425, makeAuto<CCmdStiAuto_Fill_PatternFill>, true, true},
    {kGroupFill, 17458, makeAuto<CCmdStiAuto_Special_Gradual>, false, false},
    {kGroupLine, 17434, makeAuto<CCmdStiAuto_Line_Walk>, false, false},
    {kGroupLine, 17435, makeAuto<CCmdStiAuto_Line_Double>, false, false},
    {kGroupLine, 17437, makeAuto<CCmdStiAuto_Line_EType>, false, false},
    {kGroupSpecial, 17438, makeAuto<CCmdStiAuto_Line_Motif>, true, true},
    // Radial stitch commands.
    {kGroupRadial, 17428, makeAuto<CCmdStiAuto_Radial_Line>, true, false},
    {kGroupRadial, 17429, makeAuto<CCmdStiAuto_Radial_2Lines>, true, false},
    // Lettering stitch commands.
    {kGroupLettering, kTypeLetteringRadial, makeAuto<CCmdStiAuto_Font_Radial>, true, false},
    {kGroupLettering, kTypeLetteringFill, makeAuto<CCmdStiAuto_Font_Fill>, true, false},
    {kGroupLettering, 17442, makeAuto<CCmdStiAuto_Font_Column>, true, false},
    {kGroupLettering, 17444, makeAuto<CCmdStiAuto_Font_ColumnBleeds>, true, false},
};

const AutoRow* findAutoRow(int group, int type)
{
    for (const AutoRow& row : kAutoRows)
        if (row.group == group && row.type == type)
            return &row;
    return NULL;
}

template <class T> CCmd* makeCommand(CZuvoView* view)
{
    return new T(view);
}

// The stitch-editing tools: whether each refuses while stitches are hidden, and the command it
// installs. Tools without a command only delete the view's commands and check the display.
struct EditTool {
    UINT id;
    bool stitchGated;
    CZuvoView::CommandMaker make;
};

const EditTool kEditTools[] = {
    {17311, true, makeCommand<CCmdStiEditChgSq>},
    {17312, false, makeCommand<CCmdStiDelNeedlePts>},
    {17315, false, makeCommand<CCmdStiEditChangeIOPt>},
    {17317, true, makeCommand<CCmdStiEditChgNumSize>},
    {17324, true, makeCommand<CCmdStiEditModGLine>},
    {17325, true, makeCommand<CCmdStiEditChgManualStiType>},
    {17327, false, makeCommand<CCmdStiInsertNeedlePts>},
    {17329, true, makeCommand<CCmdStiEditInstGrps>},
    {17333, false, makeCommand<CCmdStiEditChangeDocIOPt>},
};

bool isLettering(CElement* element)
{
    return element != NULL && element->IsKindOf(RUNTIME_CLASS(CEleCharGrp));
}
} // namespace

// --- Handlers ------------------------------------------------------------------------------------

void CZuvoView::OnTB_Stitch(UINT id)
{
    switch (id) {
    case 17180:
        StartOneTouchPunch();
        break;
    case 17181:
        StartColorReduce();
        break;
    case 17182:
        StartStiAuto();
        break;
    case 17184:
        StartStiManualNormal();
        break;
    case 17185:
        StartStiManualJump();
        break;
    case 17186:
        StartStiRadialFreeHand();
        break;
    case 17187:
        StartStiEditTrimCode();
        break;
    case 17188:
        StartStiFrameMoveCode();
        break;
    case 17189:
        // Image edge tracing: a current tracing command stays as it is.
        if (DYNAMIC_DOWNCAST(CCmd3TraceImageEdge, m_pCurrentCmd) == NULL) {
            DeleteCommands(7);
            m_pCurrentCmd = new CCmd3TraceImageEdge(this);
        }
        break;
    }
}

void CZuvoView::OnTB_StitchEdit(UINT id)
{
    if (id == 17326) {
        ClearForStitchEdit();
        return;
    }
    if (id == 17313) {
        StartStiEditShortStiRmv();
        return;
    }
    if (id == 17331) {
        StartStiEditTrimCode();
        return;
    }
    if (id == 17316) {
        StartStiEditChgType();
        return;
    }
    if (id == 17318) {
        StartStiEditChgSetting();
        return;
    }
    for (const EditTool& tool : kEditTools)
        if (tool.id == id) {
            startStitchCommand(tool.make, tool.stitchGated);
            return;
        }
}

void CZuvoView::OnTB_StitchTools(UINT id)
{
    switch (id) {
    case 17350:
        StartStiViewPlay(0);
        break;
    case 17378:
        StartStiViewPlay(1);
        break;
    case 17354:
        ToggleStiSimulation();
        break;
    case 17355:
        StartStiViewMachineCode();
        break;
    case 17372:
        setImageLayerShown(true);
        break;
    case 17373:
        setImageLayerShown(false);
        break;
    }
}

// --- Launchers -----------------------------------------------------------------------------------

bool CZuvoView::refuseHiddenStitches()
{
    if (IsStitchDisplay())
        return false;
    appMessageBeep(kSimpleBeep);
    sendToMainFrame(kMsgDefaultTool, 0, 0);
    return true;
}

BOOL CZuvoView::startStitchCommand(CommandMaker make, bool stitchGated)
{
    DeleteCommands(7);
    if (stitchGated && refuseHiddenStitches())
        return FALSE;
    if (make == NULL)
        return FALSE;
    m_pCurrentCmd = make(this);
    return m_pCurrentCmd != NULL;
}

void CZuvoView::StartStiManualNormal()
{
    startStitchCommand(makeCommand<CCmdStiManual_Normal>, false);
}

void CZuvoView::StartStiManualJump()
{
    startStitchCommand(makeCommand<CCmdStiManual_Jump>, false);
}

void CZuvoView::StartStiRadialFreeHand()
{
    startStitchCommand(makeCommand<CCmdSti_RadialFreeHand>, false);
}

void CZuvoView::StartStiEditPts()
{
    startStitchCommand(makeCommand<CCmdStiEditPts>, true);
}

void CZuvoView::StartStiEditShortStiRmv()
{
    // A current short-stitch command only shows its tool window again.
    if (CCmdStiEditShortStiRmv* current = DYNAMIC_DOWNCAST(CCmdStiEditShortStiRmv, m_pCurrentCmd)) {
        current->ShowToolWindow();
        return;
    }
    startStitchCommand(makeCommand<CCmdStiEditShortStiRmv>, true);
}

void CZuvoView::StartStiEditTrimCode()
{
    startStitchCommand(makeCommand<CCmdStiEditTrimCode>, true);
}

void CZuvoView::StartStiEditChgNumSize()
{
    startStitchCommand(makeCommand<CCmdStiEditChgNumSize>, true);
}

void CZuvoView::StartStiEditChgSetting()
{
    startStitchCommand(makeCommand<CCmdStiEditChgSetting>, true);
}

void CZuvoView::StartStiFrameMoveCode()
{
    startStitchCommand(makeCommand<CCmdStiFrameMoveCode>, false);
}

void CZuvoView::StartStiEditChgType()
{
    startStitchCommand(makeCommand<CCmdStiEditChgType>, true);
}

void CZuvoView::StartStiEditModGLine()
{
    startStitchCommand(makeCommand<CCmdStiEditModGLine>, true);
}

void CZuvoView::StartStiViewPlay(int realistic)
{
    DeleteCommands(7);
    if (refuseHiddenStitches())
        return;
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL || doc->GetStiList() == NULL || doc->GetStiList()->IsEmpty()) {
        sendToMainFrame(kMsgDefaultTool, 0, 0);
        Refresh();
        return;
    }
    m_pCurrentCmd = new CCmdStiViewPlay(this, realistic);
}

void CZuvoView::StartStiViewMachineCode()
{
    DeleteCommands(7);
    if (refuseHiddenStitches())
        return;
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL || doc->GetStiList() == NULL || doc->GetStiList()->IsEmpty()) {
        sendToMainFrame(kMsgDefaultTool, 0, 0);
        return;
    }
    m_pCurrentCmd = new CCmdStiViewMachineCode(this);
}

void CZuvoView::ToggleStiSimulation()
{
    DeleteCommands(5);
    CMainFrame* main = GetMainFrame();
    CToolBarCtrl* toolBox =
        main != NULL && main->m_wndToolBoxB.m_hWnd != NULL ? &main->m_wndToolBoxB.GetToolBarCtrl() : NULL;
    if (m_wDisplayMode == kViewSimulation) {
        if (toolBox != NULL)
            toolBox->PressButton(kSimulationButton, FALSE);
        // The simulation gives the display back as it ends.
        DeleteCommands(2);
        sendToMainFrame(kMsgDefaultTool, 0, 0);
    } else {
        DeleteCommands(2);
        if (toolBox != NULL)
            toolBox->PressButton(kSimulationButton, TRUE);
        m_pCurrentCmd = new CCmdStiViewSimulation(this);
    }
    Refresh();
}

void CZuvoView::StartOneTouchPunch()
{
    // A current command only shows its window again, unless it asked to start again on a reduced
    // picture.
    CCmdStiEditOneTouch* current = DYNAMIC_DOWNCAST(CCmdStiEditOneTouch, m_pCurrentCmd);
    if (current != NULL && !current->m_bRestart) {
        current->ShowToolWindow();
        return;
    }
    DeleteCommands(7);
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL)
        return;
    if (doc->GetBkImage() != NULL) {
        m_pCurrentCmd = new CCmdStiEditOneTouch(this);
        return;
    }
    // The document starts one-touch punching again once the imported image has been loaded.
    doc->SetOneTouchPending(1);
    SendMessage(WM_COMMAND, kImportBackground, 0);
}

void CZuvoView::SyncStitchBarToLettering()
{
    CMainFrame* main = GetMainFrame();
    CZuvoDoc* doc = GetDocument();
    if (main == NULL || doc == NULL || main->GetStitchToolBar() == NULL)
        return;
    CEleGroup* selection = doc->GetSelection();
    if (selection == NULL)
        return;
    CElement* looked = selection->GetMemberCount() == 1 ? selection->GetFirstMember() : selection;
    if (looked == NULL)
        return;
    CTBStitch* bar = main->GetStitchToolBar();
    int group = bar->GetGroupId();
    int type = bar->GetTypeId();
    int target;
    if (looked->GetKind() & kLetteringForAreas) {
        if (group == kGroupLettering && type != kTypeLetteringRadial)
            return;
        target = kTypeLetteringFill;
    } else if (looked->GetKind() & kLetteringForRadial) {
        if (group == kGroupLettering && type == kTypeLetteringRadial)
            return;
        target = kTypeLetteringRadial;
    } else {
        return;
    }

    // The frame switches its bars as if the buttons had been pressed, without routing the ids
    // back to the view while its busy flag is set.
    int groupIndex = CTBStitch::GroupIndexOf(kGroupLettering);
    WPARAM toolBox = (WPARAM)&main->m_wndToolBoxC;
    BYTE wasBusy = main->m_bBusy;
    main->m_bBusy = 1;
    main->SendMessage(kMsgStitchDrop, (WPARAM)main->GetStitchToolBar(), 0);
    main->SendMessage(kMsgStitchDropPick, toolBox, groupIndex);
    main->SendMessage(kMsgToolCommand, toolBox, kGroupLettering);
    // The group switch replaced the bar. When the frame could not show the lettering group, the
    // type's index would pick a type of the group still shown: the switch stops there.
    CTBStitch* shown = main->GetStitchToolBar();
    if (shown != NULL && shown->GetGroupId() == kGroupLettering) {
        main->SendMessage(kMsgStitchDrop, (WPARAM)shown, 1);
        main->SendMessage(kMsgStitchDropPick, toolBox, CTBStitch::TypeIndexOf(groupIndex, target));
        main->SendMessage(kMsgToolCommand, toolBox, target);
    }
    main->m_bBusy = wasBusy;
}

void CZuvoView::StartStiAuto()
{
    DeleteCommands(7);
    SyncStitchBarToLettering();
    CMainFrame* main = GetMainFrame();
    CZuvoDoc* doc = GetDocument();
    CTBStitch* bar = main != NULL ? main->GetStitchToolBar() : NULL;
    if (doc == NULL || bar == NULL)
        return;
    int group = bar->GetGroupId();
    int type = bar->GetTypeId();
    if (group == kGroupSpecial && type == kTypeContour)
        return; // the contour stitches the background image and starts no command here
    if (!IsOutlineDisplay()) {
        appMessageBeep(kSimpleBeep);
        sendToMainFrame(kMsgDefaultTool, 0, 0);
        return;
    }
    CEleGroup* selection = doc->GetSelection();
    if (selection == NULL || selection->GetMemberCount() == 0) {
        appMessageBeep(MB_ICONQUESTION);
        sendToMainFrame(kMsgDefaultTool, 0, 0);
        return;
    }
    // Letterings are stitched on their own, never together with other objects.
    bool firstIsLettering = isLettering(selection->GetFirstMember());
    CDudList* members = selection->GetMemberList();
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CElement* member = (CElement*)members->GetNext(pos);
        if (isLettering(member) != firstIsLettering) {
            sendToMainFrame(kMsgDefaultTool, 0, 0);
            char text[101] = {};
            LoadStringBuf(18254, text, sizeof text);
            main->SetStatusText(text);
            appMessageBeep(MB_ICONQUESTION);
            return;
        }
    }

    const AutoRow* row = findAutoRow(group, type);
    if (row == NULL || row->make == NULL)
        return;
    CCmdStiAuto* cmd = row->make(this, bar);
    m_pCurrentCmd = cmd;
    if (row->discardWithoutSource && cmd->m_pSource == NULL) {
        DeleteCommands(2);
        if (row->defaultToolOnDiscard)
            sendToMainFrame(kMsgDefaultTool, 0, 0);
    }
}
