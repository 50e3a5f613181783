// The stitch tools of the design view, as the tool registry starts them: the stitch tool box, the
// stitch-editing tool box, the stitch tools bar and their stitch commands. Each deletes the view's
// commands and installs one stitch command; the stitch-gated ones refuse with a beep and message
// 1254 while stitches are hidden. The automatic command is the one of the stitch type the main
// frame's stitch tool bar shows, after bringing that bar in step with a selected lettering.
#include "stitchtool/stitchtools.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/cmdregistry.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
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
#include "stitchtool/dlgstitchbrowse.h"

#include <cstring>

namespace
{

const UINT kSimpleBeep = 0xFFFFFFFF;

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
    {ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, makeAuto<CCmdStiAuto_Fill_Fill>, false, false},
    {ID_STITCH_GROUP_FILL, ID_STITCH_FILL_BLEEDS, makeAuto<CCmdStiAuto_Fill_FillBleeds>, false, false},
    {ID_STITCH_GROUP_FILL, ID_STITCH_PATTERN_FILL, makeAuto<CCmdStiAuto_Fill_PatternFill>, true, true},
    {ID_STITCH_GROUP_FILL, ID_STITCH_GRADUAL_FILL, makeAuto<CCmdStiAuto_Special_Gradual>, false, false},
    {ID_STITCH_GROUP_LINE, ID_STITCH_WALK, makeAuto<CCmdStiAuto_Line_Walk>, false, false},
    {ID_STITCH_GROUP_LINE, ID_STITCH_DOUBLE, makeAuto<CCmdStiAuto_Line_Double>, false, false},
    {ID_STITCH_GROUP_LINE, ID_STITCH_ETYPE, makeAuto<CCmdStiAuto_Line_EType>, false, false},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_MOTIF_LINE, makeAuto<CCmdStiAuto_Line_Motif>, true, true},
    // Radial stitch commands.
    {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_LINE, makeAuto<CCmdStiAuto_Radial_Line>, true, false},
    {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES, makeAuto<CCmdStiAuto_Radial_2Lines>, true, false},
    // Lettering stitch commands.
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_RADIAL, makeAuto<CCmdStiAuto_Font_Radial>, true, false},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL, makeAuto<CCmdStiAuto_Font_Fill>, true, false},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_COLUMN, makeAuto<CCmdStiAuto_Font_Column>, true, false},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_COLUMN_BLEEDS, makeAuto<CCmdStiAuto_Font_ColumnBleeds>,
     true, false},
};

const AutoRow* findAutoRow(int group, int type)
{
    for (const AutoRow& row : kAutoRows)
        if (row.group == group && row.type == type)
            return &row;
    return NULL;
}

// The stitch-editing tools that install a plain command: whether each refuses while stitches are
// hidden, and the command it installs.
struct EditTool {
    UINT id;
    bool stitchGated;
    CommandMaker make;
};

const EditTool kEditTools[] = {
    {ID_TOOL_SEWING_ORDER, true, makeCommand<CCmdStiEditChgSq>},
    {ID_TOOL_DELETE_NEEDLE_POINTS, false, makeCommand<CCmdStiDelNeedlePts>},
    {ID_TOOL_ENTRY_EXIT_POINTS, false, makeCommand<CCmdStiEditChangeIOPt>},
    {ID_TOOL_COUNT_AND_SIZE, true, makeCommand<CCmdStiEditChgNumSize>},
    {ID_TOOL_GUIDE_LINES, true, makeCommand<CCmdStiEditModGLine>},
    {ID_TOOL_MANUAL_TO_AUTOMATIC, true, makeCommand<CCmdStiEditChgManualStiType>},
    {ID_TOOL_INSERT_NEEDLE_POINTS, false, makeCommand<CCmdStiInsertNeedlePts>},
    {ID_TOOL_SEW_AFTER, true, makeCommand<CCmdStiEditInstGrps>},
    {ID_TOOL_DESIGN_START_END, false, makeCommand<CCmdStiEditChangeDocIOPt>},
};

bool isLettering(CElement* element)
{
    return element != NULL && element->IsKindOf(RUNTIME_CLASS(CEleCharGrp));
}

// Deletes the commands, checks the stitch display when asked and installs the command made.
BOOL startStitchCommand(CZuvoView* view, CommandMaker make, bool stitchGated)
{
    view->DeleteCommands(7);
    if (stitchGated && view->refuseHiddenStitches())
        return FALSE;
    if (make == NULL)
        return FALSE;
    view->SetCurrentCmd(make(view));
    return view->GetCurrentCmd() != NULL;
}

// The plain stitch commands: the tool's command, refused while stitches are hidden when gated.
template <class T, bool stitchGated> void startPlain(CZuvoView* view, UINT)
{
    if (view != NULL)
        startStitchCommand(view, makeCommand<T>, stitchGated);
}

void startEditTool(CZuvoView* view, UINT id)
{
    if (view == NULL)
        return;
    for (const EditTool& tool : kEditTools)
        if (tool.id == id) {
            startStitchCommand(view, tool.make, tool.stitchGated);
            return;
        }
}

// A current short-stitch command only shows its tool window again.
void startShortStitchRemoval(CZuvoView* view, UINT)
{
    if (view == NULL)
        return;
    if (CCmdStiEditShortStiRmv* current = DYNAMIC_DOWNCAST(CCmdStiEditShortStiRmv, view->GetCurrentCmd())) {
        current->ShowToolWindow();
        return;
    }
    startStitchCommand(view, makeCommand<CCmdStiEditShortStiRmv>, true);
}

// Play (ID_TOOL_PLAY, ID_TOOL_PLAY_REALISTIC realistic) and machine codes (ID_TOOL_MACHINE_CODES) need stitch
// objects to show: without any the default tool comes back (play also redraws the view).
bool readyToShowStitches(CZuvoView* view, bool redrawWhenNone)
{
    if (view == NULL)
        return false;
    view->DeleteCommands(7);
    if (view->refuseHiddenStitches())
        return false;
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL || doc->GetStiList() == NULL || doc->GetStiList()->IsEmpty()) {
        view->sendToMainFrame(kMsgDefaultTool, 0, 0);
        if (redrawWhenNone)
            view->Refresh();
        return false;
    }
    return true;
}

void startPlay(CZuvoView* view, UINT id)
{
    if (readyToShowStitches(view, true))
        view->SetCurrentCmd(new CCmdStiViewPlay(view, id == ID_TOOL_PLAY_REALISTIC ? 1 : 0));
}

void startMachineCodes(CZuvoView* view, UINT)
{
    if (readyToShowStitches(view, false))
        view->SetCurrentCmd(new CCmdStiViewMachineCode(view));
}

// ID_TOOL_SEWING_SIMULATION: starts the sewing simulation, or ends the running one; tool box B's button
// follows.
void toggleSimulation(CZuvoView* view, UINT)
{
    if (view == NULL)
        return;
    view->DeleteCommands(5);
    CMainFrame* main = GetMainFrame();
    CToolBarCtrl* toolBox =
        main != NULL && main->m_wndToolBoxB.m_hWnd != NULL ? &main->m_wndToolBoxB.GetToolBarCtrl() : NULL;
    if (view->GetDisplayMode() == kViewSimulation) {
        if (toolBox != NULL)
            toolBox->PressButton(ID_TOOL_SEWING_SIMULATION, FALSE);
        // The simulation gives the display back as it ends.
        view->DeleteCommands(2);
        view->sendToMainFrame(kMsgDefaultTool, 0, 0);
    } else {
        view->DeleteCommands(2);
        if (toolBox != NULL)
            toolBox->PressButton(ID_TOOL_SEWING_SIMULATION, TRUE);
        view->SetCurrentCmd(new CCmdStiViewSimulation(view));
    }
    view->Refresh();
}

// ID_TOOL_ONE_TOUCH_PUNCH: without a background image, the image is imported first and punching starts after.
// A current command only shows its window again, unless it asked to start again on a reduced picture.
void startOneTouchPunch(CZuvoView* view, UINT)
{
    if (view == NULL)
        return;
    CCmdStiEditOneTouch* current = DYNAMIC_DOWNCAST(CCmdStiEditOneTouch, view->GetCurrentCmd());
    if (current != NULL && !current->m_bRestart) {
        current->ShowToolWindow();
        return;
    }
    view->DeleteCommands(7);
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return;
    if (doc->GetBkImage() != NULL) {
        view->SetCurrentCmd(new CCmdStiEditOneTouch(view));
        return;
    }
    // The document starts one-touch punching again once the imported image has been loaded.
    doc->SetOneTouchPending(1);
    view->SendMessage(WM_COMMAND, ID_IMPORT_BACKGROUND, 0);
}

// A selected lettering switches the stitch tool bar to the lettering type that suits it.
void syncStitchBarToLettering(CZuvoView* view)
{
    CMainFrame* main = GetMainFrame();
    CZuvoDoc* doc = view->GetDocument();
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
        if (group == ID_STITCH_GROUP_LETTERING && type != ID_STITCH_LETTERING_RADIAL)
            return;
        target = ID_STITCH_LETTERING_FILL;
    } else if (looked->GetKind() & kLetteringForRadial) {
        if (group == ID_STITCH_GROUP_LETTERING && type == ID_STITCH_LETTERING_RADIAL)
            return;
        target = ID_STITCH_LETTERING_RADIAL;
    } else {
        return;
    }

    // The frame switches its bars as if the buttons had been pressed, without routing the ids
    // back to the view while its busy flag is set.
    int groupIndex = CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LETTERING);
    WPARAM toolBox = (WPARAM)&main->m_wndToolBoxC;
    BYTE wasBusy = main->m_bBusy;
    main->m_bBusy = 1;
    main->SendMessage(kMsgStitchDrop, (WPARAM)main->GetStitchToolBar(), 0);
    main->SendMessage(kMsgStitchDropPick, toolBox, groupIndex);
    main->SendMessage(kMsgToolCommand, toolBox, ID_STITCH_GROUP_LETTERING);
    // The group switch replaced the bar. When the frame could not show the lettering group, the
    // type's index would pick a type of the group still shown: the switch stops there.
    CTBStitch* shown = main->GetStitchToolBar();
    if (shown != NULL && shown->GetGroupId() == ID_STITCH_GROUP_LETTERING) {
        main->SendMessage(kMsgStitchDrop, (WPARAM)shown, 1);
        main->SendMessage(kMsgStitchDropPick, toolBox, CTBStitch::TypeIndexOf(groupIndex, target));
        main->SendMessage(kMsgToolCommand, toolBox, target);
    }
    main->m_bBusy = wasBusy;
}

// ID_TOOL_STITCH_BROWSER: the stitch browser (of the main tool box) over the view's design.
void openStitchBrowser(CZuvoView* view, UINT)
{
    if (view != NULL)
        OpenStitchBrowser(view);
}

// ID_TOOL_CREATE_STITCHES: the automatic command of the stitch type the stitch tool bar shows, for the
// selection.
void startStiAuto(CZuvoView* view, UINT)
{
    if (view == NULL)
        return;
    view->DeleteCommands(7);
    syncStitchBarToLettering(view);
    CMainFrame* main = GetMainFrame();
    CZuvoDoc* doc = view->GetDocument();
    CTBStitch* bar = main != NULL ? main->GetStitchToolBar() : NULL;
    if (doc == NULL || bar == NULL)
        return;
    int group = bar->GetGroupId();
    int type = bar->GetTypeId();
    if (group == ID_STITCH_GROUP_SPECIAL && type == ID_STITCH_CONTOUR)
        return; // the contour stitches the background image and starts no command here
    if (!view->IsOutlineDisplay()) {
        appMessageBeep(kSimpleBeep);
        view->sendToMainFrame(kMsgDefaultTool, 0, 0);
        return;
    }
    CEleGroup* selection = doc->GetSelection();
    if (selection == NULL || selection->GetMemberCount() == 0) {
        appMessageBeep(MB_ICONQUESTION);
        view->sendToMainFrame(kMsgDefaultTool, 0, 0);
        return;
    }
    // Letterings are stitched on their own, never together with other objects.
    bool firstIsLettering = isLettering(selection->GetFirstMember());
    CDudList* members = selection->GetMemberList();
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CElement* member = (CElement*)members->GetNext(pos);
        if (isLettering(member) != firstIsLettering) {
            view->sendToMainFrame(kMsgDefaultTool, 0, 0);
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
    CCmdStiAuto* cmd = row->make(view, bar);
    view->SetCurrentCmd(cmd);
    if (row->discardWithoutSource && cmd->m_pSource == NULL) {
        view->DeleteCommands(2);
        if (row->defaultToolOnDiscard)
            view->sendToMainFrame(kMsgDefaultTool, 0, 0);
    }
}
} // namespace

void stitchRegisterTools()
{
    // The stitch tool box.
    cmdRegisterLauncher(ID_TOOL_ONE_TOUCH_PUNCH, startOneTouchPunch);
    cmdRegisterLauncher(ID_TOOL_CREATE_STITCHES, startStiAuto);
    cmdRegisterLauncher(ID_TOOL_MANUAL_STITCHES, startPlain<CCmdStiManual_Normal, false>);
    cmdRegisterLauncher(ID_TOOL_MANUAL_JUMPS, startPlain<CCmdStiManual_Jump, false>);
    cmdRegisterLauncher(ID_TOOL_RADIAL_FREE_HAND, startPlain<CCmdSti_RadialFreeHand, false>);
    cmdRegisterLauncher(ID_TOOL_TRIMS, startPlain<CCmdStiEditTrimCode, true>);
    cmdRegisterLauncher(ID_TOOL_FRAME_MOVE, startPlain<CCmdStiFrameMoveCode, false>);
    // The stitch-editing tool box.
    cmdRegisterLauncher(ID_TOOL_SHORT_STITCH_REMOVAL, startShortStitchRemoval);
    cmdRegisterLauncher(ID_TOOL_EDIT_TRIMS, startPlain<CCmdStiEditTrimCode, true>);
    cmdRegisterLauncher(ID_TOOL_CHANGE_STITCH_TYPE, startPlain<CCmdStiEditChgType, true>);
    cmdRegisterLauncher(ID_TOOL_CHANGE_SETTINGS, startPlain<CCmdStiEditChgSetting, true>);
    for (const EditTool& tool : kEditTools)
        cmdRegisterLauncher(tool.id, startEditTool);
    // The stitch tools bar.
    cmdRegisterLauncher(ID_TOOL_PLAY, startPlay);
    cmdRegisterLauncher(ID_TOOL_PLAY_REALISTIC, startPlay);
    cmdRegisterLauncher(ID_TOOL_SEWING_SIMULATION, toggleSimulation);
    cmdRegisterLauncher(ID_TOOL_MACHINE_CODES, startMachineCodes);
    // The main tool box's stitch browser.
    cmdRegisterLauncher(ID_TOOL_STITCH_BROWSER, openStitchBrowser);
    // The basic tool box's stitch point editing and short stitch removal.
    cmdRegisterLauncher(ID_TOOL_EDIT_NEEDLE_POINTS, startPlain<CCmdStiEditPts, true>);
    cmdRegisterLauncher(ID_TOOL_REMOVE_SHORT_STITCHES, startShortStitchRemoval);
}
