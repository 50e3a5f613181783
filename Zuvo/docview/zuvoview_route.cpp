// The design view's command routing: tool-box ids by group (message 1236), the command ids of its
// message map with their menu states, the popup menus it updates itself, and the view-level
// commands it carries out on its own (zoom steps, display options, grid, background colour and
// fade, undo and redo, breaking lettering apart).
#include "Zuvo/docview/zuvoview.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/cmdbkimage.h"
#include "Zuvo/docview/cmdzoom.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/undoring.h"
#include "elements/dudlist.h"
#include "engine/records/fileutil.h"
#include "files/win32/clipboard.h"
#include "lettering/chargroup.h"
#include "lettering/fontstitch.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The value MessageBeep takes for its plain beep.
const UINT kSimpleBeep = 0xFFFFFFFF;

// The limits of the zoom steps; OnUpdateZoomStep greys a zoom command once its limit is reached.
const double kMinZoom = 0.25;
const double kMaxZoom = 64.0;

// Both ends belong to the range.
struct ToolRange {
    UINT first;
    UINT last;
    CZuvoView::ToolGroup group;
};

// GetToolGroup takes the first range that holds the id, so the order of the rows decides wherever
// two ranges share an id.
const ToolRange kToolRanges[] = {
    {ID_TOOL_EDIT_KNOTS, ID_TOOL_OUTLINE_LAST, CZuvoView::kToolGroupGraEdit},
    {ID_TOOL_SHOW_BACKGROUND_IMAGE, ID_TOOL_IMAGE_LETTERING_ON_LINE_SECOND, CZuvoView::kToolGroupImage},
    {ID_TOOL_ONE_TOUCH_PUNCH, ID_TOOL_TRACE_EDGES, CZuvoView::kToolGroupStitch},
    {ID_TOOL_SELECT, ID_TOOL_REMOVE_SHORT_STITCHES, CZuvoView::kToolGroupBasic},
    {ID_TOOL_FIRST, ID_TOOL_PARAMETER_SET_BOX, CZuvoView::kToolGroupMain},
    {ID_TOOL_STITCH_MOVE, ID_TOOL_COUNT_AND_SIZE_THIRD, CZuvoView::kToolGroupStitchEdit},
    {ID_TOOL_LETTERING_FRAME, ID_TOOL_EMBROIDERY_LETTERING, CZuvoView::kToolGroupChar},
    {ID_TOOL_PLAY, ID_TOOL_PLAY_REALISTIC, CZuvoView::kToolGroupStitchTools},
    {ID_PLAY_FORWARD_10, ID_PLAY_MARK_POINT, CZuvoView::kToolGroupOptStitch},
    {ID_CODE_PREVIOUS_CODE_POINT, ID_CODE_NEXT_NEEDLE_POINT, CZuvoView::kToolGroupOptStitch},
    {ID_SELECT_ALL, ID_SELECT_SPARE, CZuvoView::kToolGroupOptOthers},
    {ID_OPTION_STATE_ON, ID_OPTION_STATE_OFF, CZuvoView::kToolGroupOptOthers},
    {ID_ZOOMBAR_IN, ID_ZOOMBAR_VALUE, CZuvoView::kToolGroupOptOthers},
    {ID_OPTION_TWO_LINES_FIXED, ID_OPTION_TWO_LINES_FREE, CZuvoView::kToolGroupOptOthers},
    {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_NONE, CZuvoView::kToolGroupCommand},
};

// Both bounds of a pair are inclusive, so a single id can be given as a pair of equal values.
bool inAny(UINT id, std::initializer_list<std::pair<UINT, UINT>> ranges)
{
    for (const auto& r : ranges)
        if (id >= r.first && id <= r.second)
            return true;
    return false;
}

// The nearer of a and b to y (a < b); a tie takes b.
double nearer(double y, double a, double b)
{
    return y - a < b - y ? a : b;
}

// A null list counts as empty, which lets callers pass a document's list on without testing it.
bool hasObjects(CDudList* list)
{
    return list != NULL && !list->IsEmpty();
}

bool isLetteringShapeCommand(CCmd* cmd)
{
    return IsObjectOfClass(cmd, "CCmd3FontShape") || IsObjectOfClass(cmd, "CCmd3FontShapeBox");
}

// The selection's only member when it is a lettering, else null.
CEleCharGrp* singleSelectedLettering(CZuvoDoc* doc)
{
    // A missing document, selection or member list gives null here rather than an error, as does a
    // selection of two or more.
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    CDudList* members = selection != NULL ? selection->GetMemberList() : NULL;
    CObject* only = members != NULL && members->GetCount() == 1 ? members->GetHead() : NULL;
    return DYNAMIC_DOWNCAST(CEleCharGrp, only);
}

} // namespace

// --- Zoom ----------------------------------------------------------------------------------------

double CZuvoView::NextZoomStep(double z, int zoomIn)
{
    double next;
    // Steps go through 0.25, 0.5, 0.75 and 1, then whole numbers up to 16, then by twos. A zoom
    // between two steps is first brought onto this scale.
    if (zoomIn) {
        if (z >= 1.0) {
            // Truncating first drops the fraction: 3.7 goes to 4 and 16.5 goes to 18.
            next = std::trunc(z) + (z < 16.0 ? 1.0 : 2.0);
        } else {
            // A quarter is added and the result snapped to the nearest step. From 0.6, y is 0.85,
            // nearer to 0.75 than to 1.0, so 0.75 is next; from 0.75, y is exactly 1.0 and that is
            // taken.
            double y = z + 0.25;
            if (y < 0.5)
                next = 0.5;
            else if (y > 1.0)
                next = 1.0;
            else if (y < 0.75)
                next = nearer(y, 0.5, 0.75);
            else
                next = nearer(y, 0.75, 1.0);
        }
    } else {
        if (z > 1.1) {
            // The first two decimals decide whether the fraction alone is dropped. 3.5 has 50
            // hundredths and goes to 3; 3.04 has 4, counts as 3 already and goes to 2. Above 16 a
            // whole step is two: 20 goes to 18, while 16 itself goes to 15.
            int hundredths = (int)std::fmod(std::trunc(100.0 * z), 100.0);
            double whole = std::trunc(z);
            next = hundredths >= 5 ? whole : whole - (z > 16.0 ? 2.0 : 1.0);
        } else if (z > kMinZoom) {
            // The mirror of the zoom-in case: 0.7 gives y = 0.45, which is nearer to 0.5 than to
            // 0.25. Zooms from 1.0 to 1.1 both end at 0.75 through the last branch.
            double y = z - 0.25;
            if (y < 0.25)
                next = 0.25;
            else if (y < 0.5)
                next = nearer(y, 0.25, 0.5);
            else if (y < 0.75)
                next = nearer(y, 0.5, 0.75);
            else
                next = 0.75;
        } else {
            // At or below the smallest zoom the value comes back unchanged, so OnZoomStep sees no
            // difference and does nothing.
            return z;
        }
    }
    // The upper limit matters at the top of the scale: 64 would step to 66 and is held at 64.
    return std::min(kMaxZoom, std::max(kMinZoom, next));
}

void CZuvoView::OnZoomStep(UINT id)
{
    double zoom = GetMapping()->GetZoom();
    double next = NextZoomStep(zoom, id == ID_ZOOM_IN);
    // Written as a negated comparison so that a result that is not a number also stops here.
    // Differences under 0.005 are taken as no step.
    if (!(std::fabs(next - zoom) >= 0.005))
        return;
    GetMapping()->SetZoom(next);
    // The window has kept its size, but its size handling has to run again for the new zoom. The
    // message carries zero for width and height, so a handler must ask the window for its real
    // size.
    if (m_hWnd != NULL)
        SendMessage(WM_SIZE, 0, 0);
    LayoutParentFrame();
}

void CZuvoView::RememberZoom()
{
    // Notes the zoom together with the design point at the middle of the window, so that
    // RestoreRememberedZoom can bring back both.
    CViewMapping* mapping = GetMapping();
    CRect client(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&client);
    // The middle is rounded to a whole pixel and moved by the scroll position, which turns a
    // client position into a device one. A client width of 801 gives 401, and with a scroll of 120
    // the x is 521. Without a window the client area stays empty and the scroll position itself is
    // used.
    CPoint scroll = GetDeviceScrollPosition();
    double x = std::floor((client.left + client.right) / 2.0 + 0.5) + scroll.x;
    double y = std::floor((client.top + client.bottom) / 2.0 + 0.5) + scroll.y;
    m_rememberedZoom = mapping->GetZoom();
    m_rememberedCentre = mapping->DeviceToDesign(x, y);
}

BOOL CZuvoView::RestoreRememberedZoom()
{
    // A negative zoom marks that nothing has been remembered. The remembered values are not
    // cleared by a restore, so the same view can be brought back again.
    if (m_rememberedZoom < 0)
        return FALSE;
    GetMapping()->ZoomAt(m_rememberedZoom, m_rememberedCentre);
    InvalidateDesignRect(NULL);
    LayoutParentFrame();
    return TRUE;
}

void CZuvoView::OnUpdateZoomStep(CCmdUI* pCmdUI)
{
    double zoom = GetMapping()->GetZoom();
    // The same handler serves both directions: ids other than ID_ZOOM_IN are treated as zooming
    // out.
    pCmdUI->Enable(pCmdUI->m_nID == ID_ZOOM_IN ? zoom < kMaxZoom : zoom > kMinZoom);
}

// --- Tool boxes ----------------------------------------------------------------------------------

CZuvoView::ToolGroup CZuvoView::GetToolGroup(UINT id)
{
    for (const ToolRange& r : kToolRanges)
        if (id >= r.first && id <= r.last)
            return r.group;
    return kToolGroupNone;
}

LRESULT CZuvoView::OnToolBoxCommand(WPARAM, LPARAM lParam)
{
    // The tool id travels in lParam; wParam is not used. An id outside the table gives
    // kToolGroupNone and is dropped, and the result is 0 in either case.
    UINT id = (UINT)lParam;
    switch (GetToolGroup(id)) {
    case kToolGroupGraEdit:
        OnTB_GraEdit(id);
        break;
    case kToolGroupImage:
        OnTB_Image(id);
        break;
    case kToolGroupStitch:
        OnTB_Stitch(id);
        break;
    case kToolGroupBasic:
        OnTB_Basic(id);
        break;
    case kToolGroupMain:
        OnTB_Main(id);
        break;
    case kToolGroupStitchEdit:
        OnTB_StitchEdit(id);
        break;
    case kToolGroupChar:
        OnTB_Char(id);
        break;
    case kToolGroupStitchTools:
        OnTB_StitchTools(id);
        break;
    case kToolGroupOptStitch:
        OnTB_Opt_Stitch(id);
        break;
    case kToolGroupOptOthers:
        OnTB_Opt_Others(id);
        break;
    case kToolGroupCommand:
        // These options have no handler of their own in the view; they go on to the commands with
        // a value of 0.
        SendCommandToCmd(0, id);
        break;
    case kToolGroupNone:
        break;
    }
    return 0;
}

BOOL CZuvoView::InstallCommand(CommandMaker make, BOOL needsOutlines)
{
    // A command that works on outlines is refused while they are not displayed. The refusal also
    // ends the commands in progress and asks the frame for its default tool, so the user is not
    // left with a tool that was running before.
    if (needsOutlines && !IsOutlineDisplay()) {
        DeleteCommands(7);
        appMessageBeep(kSimpleBeep);
        sendToMainFrame(kMsgDefaultTool, 0, 0);
        return FALSE;
    }
    // A missing maker is refused before the old commands are deleted, so in this case they stay as
    // they were.
    if (make == NULL)
        return FALSE;
    // The old commands go first: their destructors give back the view mode and flags that the
    // new command saves.
    DeleteCommands(7);
    // By now the old commands are gone: if the maker returns null, the view has no current command
    // and the caller gets FALSE.
    m_pCurrentCmd = make(this);
    return m_pCurrentCmd != NULL;
}

void CZuvoView::OnTB_Main(UINT id)
{
    // The layer control; the frame carries out the group's other tools.
    if (id == ID_TOOL_LAYERS)
        cmdRunTool(this, id);
}

void CZuvoView::OnEditPaste()
{
    cmdRunTool(this, ID_EDIT_PASTE);
}

void CZuvoView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    // Compared with 1 exactly: another nonzero answer leaves Paste disabled.
    pCmdUI->Enable(clipHasElements() == 1);
}

void CZuvoView::OnTB_Basic(UINT id)
{
    switch (id) {
    case ID_TOOL_ZOOM:
        // The zoom tool replaces every command rather than suspending the current one.
        DeleteCommands(7);
        // Zoom and pan live in m_pTempTool, not in m_pCurrentCmd, so code that looks at the
        // current command does not see them.
        m_pTempTool = new CCmdZoom(this);
        break;
    case ID_TOOL_PAN:
        // Panning is offered only when the design does not fit the window.
        DeleteCommands(7);
        // The commands have already been deleted when CanPan is asked, so a refusal leaves the
        // view without a tool.
        if (CCmdPan::CanPan(this))
            m_pTempTool = new CCmdPan(this);
        break;
    default:
        cmdRunTool(this, id);
        break;
    }
}

void CZuvoView::OnTB_GraEdit(UINT id)
{
    cmdRunTool(this, id);
}

void CZuvoView::OnTB_Char(UINT id)
{
    cmdRunTool(this, id);
}

LRESULT CZuvoView::OnConfirmLetteringShape(WPARAM, LPARAM)
{
    // The question belongs to the shape command that posted it; another tool may have come since.
    if (!isLetteringShapeCommand(m_pCurrentCmd))
        return 0;
    // OK keeps the lettering as it now stands. Cancel goes on to send Escape, which makes the
    // shape command give up its change.
    if (AfxMessageBox(IDS_ASK_RELAYOUT_LETTERING, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        return 0;
    SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // Escape put the lettering back in the selection; the bar shows it again.
    if (IsObjectOfClass(m_pCurrentCmd, "CCmd3Select"))
        m_pCurrentCmd->UpdateLetteringBar();
    else if (CMainFrameLink* main = GetMainFrameLink())
        main->UpdateLetteringBar(singleSelectedLettering(GetDocument()));
    return 0;
}

LRESULT CZuvoView::OnApplySelectedFont(WPARAM, LPARAM)
{
    // The commands are deleted in two goes, because the current one has to be looked at in
    // between: a typing command keeps running and the message takes its default course.
    DeleteCommands(5);
    if (IsObjectOfClass(m_pCurrentCmd, "CCmd3Typing"))
        return Default();
    // Noted before the current command is deleted, since afterwards there is no object left to
    // ask.
    bool wasSelecting = IsObjectOfClass(m_pCurrentCmd, "CCmd3Select");
    DeleteCommands(2);
    // The lettering tools' font change of the selected lettering runs once.
    cmdRunTool(this, kMsgApplyFont);
    if (wasSelecting)
        cmdRunTool(this, ID_TOOL_SELECT);
    return 0;
}

void CZuvoView::OnTB_Image(UINT id)
{
    // The image box has its own ids for the lettering tools. They are turned into the ids of the
    // lettering box, so one implementation serves both; an id not listed does nothing.
    switch (id) {
    case ID_TOOL_SHOW_BACKGROUND_IMAGE:
        setImageLayerShown(true);
        break;
    case ID_TOOL_HIDE_BACKGROUND_IMAGE:
        setImageLayerShown(false);
        break;
    case ID_TOOL_IMAGE_LETTERING_FRAME:
    case ID_TOOL_IMAGE_LETTERING_FRAME_SECOND:
        OnTB_Char(ID_TOOL_LETTERING_FRAME);
        break;
    case ID_TOOL_IMAGE_LETTERING_ON_LINE:
    case ID_TOOL_IMAGE_LETTERING_ON_LINE_SECOND:
        OnTB_Char(ID_TOOL_LETTERING_ON_LINE);
        break;
    }
}

void CZuvoView::OnTB_Opt_Others(UINT id)
{
    switch (id) {
    case ID_ZOOMBAR_IN:
    case ID_ZOOMBAR_OUT:
    case ID_ZOOMBAR_WHOLE_DESIGN:
    case ID_ZOOMBAR_SELECTION:
    case ID_ZOOMBAR_SPARE:
    case ID_ZOOMBAR_ACTUAL_SIZE:
    case ID_ZOOMBAR_PRESET: {
        // A throwaway zoom tool carries out the zoom command; it leaves the slots alone.
        CCmdZoom zoom(this);
        // The tool is a local object and is destroyed at the end of the case, so nothing may keep
        // a pointer to it after OnCommand returns.
        zoom.OnCommand(0, id);
        break;
    }
    case ID_ZOOMBAR_PERCENT:
        if (CMainFrameLink* main = mainFrameLink())
            main->SetZoomChoice(0);
        break;
    case ID_OPTION_TWO_LINES_FIXED:
    case ID_OPTION_TWO_LINES_FREE:
        // These two belong to the command in progress and are lost when there is none, unlike the
        // options below, which are run as tools.
        forwardToCurrent(id);
        break;
    // The selection options come from the selection tool.
    default:
        cmdRunTool(this, id);
        break;
    }
}

// Stitch command launchers: the stitch tool boxes are handled with the launchers.

void CZuvoView::ClearForStitchEdit()
{
    // The commands go whether or not stitches are displayed; the beep and the default tool follow
    // only when they are not.
    DeleteCommands(7);
    if (!IsStitchDisplay()) {
        appMessageBeep(kSimpleBeep);
        sendToMainFrame(kMsgDefaultTool, 0, 0);
    }
}

void CZuvoView::OnTB_Opt_Stitch(UINT id)
{
    // A current command receives the option whatever its class. Without one the user is told so in
    // the status line, except for ID_PLAY_WINDOW, which is ignored silently.
    if (m_pCurrentCmd != NULL) {
        m_pCurrentCmd->OnCommand(0, id);
        return;
    }
    if (id != ID_PLAY_WINDOW)
        if (CMainFrameLink* main = mainFrameLink())
            main->SetStatusText("No Stitches");
}

void CZuvoView::setImageLayerShown(bool shown)
{
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL || doc->GetLayerWords() == NULL)
        return;
    // A reference into the document's own array, so the assignment changes the document. Word 0
    // holds the visibility of the background image layer; its other bits are kept.
    WORD& word = doc->GetLayerWords()[0];
    word = shown ? (word | kLayerVisible) : (word & ~kLayerVisible);
    Refresh();
}

// --- Commands of the message map -----------------------------------------------------------------

void CZuvoView::forwardToCurrent(UINT id)
{
    // Without a current command the id is dropped, so callers need no test of their own.
    if (m_pCurrentCmd != NULL)
        m_pCurrentCmd->OnCommand(0, id);
}

void CZuvoView::sendToMainFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    // SendMessage returns after the frame has handled the message. Callers rely on this: what
    // follows a kMsgDefaultTool already runs with the frame's answer carried out.
    CWnd* main = AfxGetMainWnd();
    if (main != NULL && main->m_hWnd != NULL)
        main->SendMessage(message, wParam, lParam);
}

LRESULT CZuvoView::OnBarValue(WPARAM wParam, LPARAM)
{
    // The bar's value arrives in wParam and is handed on as the command's value, with
    // kMsgParamCommitted in the place of an id.
    SendCommandToCmd((LONG_PTR)wParam, kMsgParamCommitted);
    return 0;
}

BOOL CZuvoView::OnButtonCommand(UINT id)
{
    // These ids mean something to the command in progress and reach it unchanged. They count as
    // handled even when there is no current command.
    if (inAny(id, {{ID_OPTION_GUIDE_CURVE_FIVE, ID_OPTION_ALIGN_FULL},
                   {ID_OPTION_KERNING_ON, ID_OPTION_KERNING_OFF},
                   {ID_OPTION_HANG_OTHER_SIDE, ID_OPTION_BETWEEN_HANG_OTHER_SIDE},
                   {ID_START_END_DESIGN_CENTER, ID_START_END_STITCH_CENTER},
                   {ID_RAIL_PASS_POINT_ON, ID_DELETE_ALL_GUIDE_LINES},
                   {ID_KNOTS_DELETE_MARKED, ID_KNOTS_PASS_POINT},
                   {ID_REDUCTION_APPLY, ID_PUNCH_WHOLE_PICTURE},
                   {ID_START_END_DESIGN_CENTER_ITEM, ID_START_END_STITCH_CENTER_ITEM},
                   {ID_CURVE_THROUGH_POINTS, ID_CURVE_AROUND_POINTS}})) {
        forwardToCurrent(id);
        return TRUE;
    }
    switch (id) {
    case ID_CURVE_AROUND_POINTS_KEY:
        // The key has an id of its own but stands for the same command, so the current command has
        // to know just one of them.
        forwardToCurrent(ID_CURVE_AROUND_POINTS);
        return TRUE;
    case ID_RUN_CREATE_STITCHES: {
        CMainFrameLink* main = mainFrameLink();
        // The frame is told which tool box the tool belongs to, as if it had been chosen there;
        // with no frame link the box is passed as null.
        sendToMainFrame(kMsgToolCommand, (WPARAM)(main != NULL ? main->GetThirdToolBox() : NULL),
                        ID_TOOL_CREATE_STITCHES);
        return TRUE;
    }
    // Basic shape drawing: the rectangle's menu command.
    case ID_SHAPE_RECTANGLE:
        OnShapeToolCommand(id);
        return TRUE;
    case ID_MIRROR_SELECTION_HORIZONTALLY:
    case ID_MIRROR_SELECTION_VERTICALLY: {
        // Reflecting the selection is refused while the current command keeps the selection.
        CCmd3* cmd = DYNAMIC_DOWNCAST(CCmd3, m_pCurrentCmd);
        // A current command that is not a CCmd3 is not asked and cannot refuse.
        if (cmd != NULL && cmd->AllowsDocOperation(8) != TRUE) {
            appMessageBeep(kSimpleBeep);
            return TRUE;
        }
        // The selection tool mirrors, the current one or a throwaway.
        cmdRunTool(this, id);
        return TRUE;
    }
    // Selection command.
    case ID_SELECT_ALL:
        // The object editor selects within the object it edits, so it gets the command itself.
        // During a lettering shape command the request is swallowed. Otherwise the default tool is
        // set first and the selection made after it, so that changing tools cannot undo the
        // selection.
        if (IsObjectOfClass(m_pCurrentCmd, "CCmd3EditObject")) {
            m_pCurrentCmd->OnCommand(0, id);
        } else if (!isLetteringShapeCommand(m_pCurrentCmd)) {
            sendToMainFrame(kMsgDefaultTool, 0, 0);
            cmdRunTool(this, id);
        }
        return TRUE;
    // Colour reduction command.
    case ID_COLOR_REDUCTION:
        cmdRunTool(this, id);
        return TRUE;
    }
    // FALSE tells the caller that the id is not one of these and that nothing was done.
    return FALSE;
}

BOOL CZuvoView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    // Breaking lettering apart is disabled for the frames' menus; the view's own popup menus
    // offer it, and their command comes here without a control.
    if (id == ID_BREAK_LETTERING_APART && lParam == 0) {
        BreakLetteringApart();
        return TRUE;
    }
    // Taken before the message map is consulted, and without looking at lParam, so menu and
    // control commands with these ids both go to the current command.
    if (id >= ID_CODE_PREVIOUS_CODE_POINT && id <= ID_CODE_NEXT_NEEDLE_POINT) {
        forwardToCurrent(id);
        return TRUE;
    }
    return CMappedView::OnCommand(wParam, lParam);
}

void CZuvoView::OnCommandToCmd(UINT id)
{
    if (id == ID_CMD_CURVE) {
        SendCommandToCmd(0, id);
    } else if (id == ID_FINISH_LETTERING) {
        if (CCmd3* cmd = DYNAMIC_DOWNCAST(CCmd3, m_pCurrentCmd))
            cmd->OnFinish();
    } else {
        forwardToCurrent(id);
    }
}

void CZuvoView::OnKeyCommand(UINT id)
{
    // The command is replayed as a key press, so menu and keyboard share one path. An id that is
    // neither cancel nor finish becomes Backspace; the 1 is the repeat count.
    UINT key = id == ID_CMD_CANCEL ? VK_ESCAPE : id == ID_CMD_FINISH ? VK_RETURN : VK_BACK;
    if (m_hWnd != NULL)
        SendMessage(WM_KEYDOWN, key, 1);
}

void CZuvoView::OnViewToolCommand(UINT id)
{
    // An id other than ID_ZOOM_TOOL chooses panning.
    OnTB_Basic(id == ID_ZOOM_TOOL ? ID_TOOL_ZOOM : ID_TOOL_PAN);
}

void CZuvoView::OnOutlineToolCommand(UINT id)
{
    // Translates menu ids into tool-box ids; what matches none of the first three opens the
    // envelope tool.
    UINT tool = id == 14095              ? ID_TOOL_EDIT_KNOTS
                : id == ID_JOIN_OUTLINES ? ID_TOOL_JOIN_OUTLINES
                : id == ID_REDUCE_NODES  ? ID_TOOL_REDUCE_KNOTS
                                         : ID_TOOL_ENVELOPE;
    OnTB_GraEdit(tool);
}

// Basic shape drawing.
void CZuvoView::OnShapeToolCommand(UINT id)
{
    // The rectangle is the fallback, which is how ID_SHAPE_RECTANGLE from OnButtonCommand reaches
    // it without being named.
    OnTB_Basic(id == 14120 ? ID_TOOL_LINE : id == ID_SHAPE_ELLIPSE ? ID_TOOL_ELLIPSE : ID_TOOL_RECTANGLE);
}

void CZuvoView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CMappedView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // MFC also calls this for a view that is losing activation, so the frame is told only when
    // this view is the one becoming active.
    if (bActivate && pActivateView == this)
        sendToMainFrame(kMsgColorBarChanged, 1, 0);
}

// --- Display -------------------------------------------------------------------------------------

void CZuvoView::OnDisplayOption(UINT id)
{
    CZuvoDoc* doc = GetDocument();
    // The branches below compare with <= and depend on this range check as well as on their order:
    // an id reaches a later branch only when the earlier ones have let it pass.
    if (doc == NULL || id < ID_DISPLAY_FIRST || id > ID_DISPLAY_LAST)
        return;
    if (id <= ID_DISPLAY_CONNECTING_LINES) {
        // Offset n from the first id flips bit 2 << n: the first id flips 2, the next 4.
        // OnUpdateDisplayOption reads the bits by the same formula.
        m_wDisplayOptions ^= (WORD)(2 << (id - ID_DISPLAY_FIRST));
    } else if (id == ID_DISPLAY_MARKED_POINTS) {
        // Marked points (0x10) and all points (0x20) exclude each other, though both may be off.
        // With 0x20 set, choosing marked points leaves 0x10; choosing it again leaves neither.
        m_wDisplayOptions = (WORD)((m_wDisplayOptions & ~0x20) ^ 0x10);
    } else if (id == ID_DISPLAY_ALL_POINTS) {
        m_wDisplayOptions = (WORD)((m_wDisplayOptions & ~0x10) ^ 0x20);
    } else if (id == ID_DISPLAY_ALL_OBJECTS) {
        m_wStitchStyle = 256;
        doc->RebuildSelection();
    } else if (id <= ID_DISPLAY_STYLE_LAST) {
        // The style is one value and not a set of flags, so a new choice replaces the old: offset
        // 0 gives 2, offset 3 gives 16.
        m_wStitchStyle = (WORD)(2 << (id - ID_DISPLAY_STYLE_FIRST));
    } else if (id == ID_DISPLAY_HIDE_OBJECT_OUTLINES) {
        // Value 128 hides the outlines. The style in force is put aside first, so a second choice
        // returns to it: 8 becomes 128 and then 8 again.
        if (m_wStitchStyle == 128) {
            m_wStitchStyle = m_wStyleBeforeOutlinesHidden;
        } else {
            m_wStyleBeforeOutlinesHidden = m_wStitchStyle;
            m_wStitchStyle = 128;
        }
    } else if (id == ID_DISPLAY_STITCHES) {
        m_wDisplayMode ^= kViewShowStitches;
    } else if (id == ID_DISPLAY_OUTLINES) {
        m_wDisplayMode ^= kViewShowOutlines;
    } else {
        WORD* layers = doc->GetLayerWords();
        // The remaining ids flip the visibility bit of layer word 0, the one setImageLayerShown
        // sets and clears.
        if (layers != NULL)
            layers[0] ^= kLayerVisible;
    }
    // What is shown changed what can be selected: the commands start over with the selection tool.
    if ((id >= ID_DISPLAY_STYLE_FIRST && id <= ID_DISPLAY_STYLE_LAST) || id == ID_DISPLAY_STITCHES ||
        id == ID_DISPLAY_OUTLINES) {
        // The selection is rebuilt before its status text is made, and the old commands are
        // deleted before the frame starts its default tool.
        doc->RebuildSelection();
        FormatSelectionStatus(doc);
        DeleteCommands(7);
        sendToMainFrame(kMsgDefaultTool, 0, 0);
    }
    // The points shown changed: the stitch point editor counts its selection again.
    if (id == ID_DISPLAY_MARKED_POINTS || id == ID_DISPLAY_ALL_POINTS)
        if (CCmd* points = pointEditor())
            points->ShowStatus();
    Refresh();
}

void CZuvoView::OnUpdateDisplayOption(CCmdUI* pCmdUI)
{
    UINT id = pCmdUI->m_nID;
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL || id < ID_DISPLAY_FIRST || id > ID_DISPLAY_LAST)
        return;
    // These two are available whenever there is a document, even while nothing of their kind is
    // shown; otherwise a hidden kind could not be switched on again.
    if (id == ID_DISPLAY_STITCHES || id == ID_DISPLAY_OUTLINES) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(
            (m_wDisplayMode & (id == ID_DISPLAY_STITCHES ? kViewShowStitches : kViewShowOutlines)) ? 1 : 0);
        return;
    }
    // Background image entry: it needs an image to be enabled, while its check mark follows the
    // layer's visibility bit alone.
    if (id == ID_DISPLAY_LAST) {
        WORD* layers = doc->GetLayerWords();
        pCmdUI->Enable(doc->GetBkImage() != NULL);
        pCmdUI->SetCheck(layers != NULL && (layers[0] & kLayerVisible) ? 1 : 0);
        return;
    }
    // Point and style choices act on drawn stitches, so they need stitch objects in the design and
    // the stitch display switched on.
    pCmdUI->Enable(hasObjects(doc->GetStiList()) && IsStitchDisplay());
    int checked;
    if (id <= ID_DISPLAY_ALL_POINTS)
        checked = (m_wDisplayOptions & (2 << (id - ID_DISPLAY_FIRST))) != 0;
    else if (id == ID_DISPLAY_ALL_OBJECTS)
        checked = m_wStitchStyle == 256;
    else
        checked = m_wStitchStyle == (2 << (id - ID_DISPLAY_STYLE_FIRST));
    pCmdUI->SetCheck(checked);
}

void CZuvoView::OnToggleGrid()
{
    int shown = 0;
    // The stored option is the starting point, not the view's own m_grid.shown. Both are then set
    // to the new state, so a view that had fallen out of step catches up.
    optGetGrid(&shown, NULL, NULL, NULL, NULL, NULL, NULL);
    m_grid.shown = shown ? 0 : 1;
    optSetGridVisible(m_grid.shown);
    Refresh();
}

void CZuvoView::OnUpdateToggleGrid(CCmdUI* pCmdUI)
{
    int shown = 0;
    optGetGrid(&shown, NULL, NULL, NULL, NULL, NULL, NULL);
    pCmdUI->SetCheck(shown ? 1 : 0);
}

void CZuvoView::OnApplyColor()
{
    // The stitch point editor colours the object it edits.
    if (CCmd* points = pointEditor()) {
        points->OnCommand(0, ID_APPLY_COLOR);
        return;
    }
    // So does the change-settings command its target.
    if (IsObjectOfClass(m_pCurrentCmd, "CCmdStiEditChgSetting")) {
        m_pCurrentCmd->OnCommand(0, ID_APPLY_COLOR);
        return;
    }
    CZuvoDoc* doc = GetDocument();
    // With neither command at work the colour goes through the document; the view is redrawn only
    // when the document reports that it was applied.
    if (doc != NULL && doc->ApplyCurrentColor())
        Refresh();
}

void CZuvoView::OnBackgroundColor()
{
    CColorBarLink* bar = colorBarLink(m_pColorBar);
    COLORREF colour = 0;
    if (bar == NULL || !bar->GetCurrentColor(&colour))
        return;
    // Entry 255 of the view's colour table is the background. Without a current colour in the bar
    // the method has already returned, so the table is left alone.
    m_drawer.m_colorTable[255] = colour;
    UpdateColorTable(0);
    Refresh();
}

void CZuvoView::StepBackgroundFade(UINT id)
{
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL || doc->GetBkImage() == NULL)
        return;
    // Sixteen steps of 0.0621875 make 0.995, the whole way between the limits 1.0 and 0.005. One
    // step darker from 1.0 gives 0.9378125; the last step either way is held at its limit.
    const float step = 0.0621875f;
    if (id == ID_BACKGROUND_FADE_LIGHTER) {
        if (m_fFade < 1.0f)
            m_fFade = std::min(1.0f, m_fFade + step);
    } else if (id == ID_BACKGROUND_FADE_DARKER) {
        if (m_fFade > 0.005f)
            m_fFade = std::max(0.005f, m_fFade - step);
    } else {
        // An id that is neither lighter nor darker leaves before the colour table and the display
        // are touched.
        return;
    }
    UpdateColorTable(0);
    Refresh();
}

void CZuvoView::SelectAdjacentStitch(UINT id)
{
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL || (id != ID_TOOL_NEXT_STITCH_OBJECT && id != ID_TOOL_PREVIOUS_STITCH_OBJECT))
        return;
    if (!IsStitchDisplay()) {
        appMessageBeep(kSimpleBeep);
        sendToMainFrame(kMsgDefaultTool, 0, 0);
        return;
    }
    // The filtered list is made for this call and is deleted below, but the elements in it belong
    // to the document.
    CDudList* shown = doc->GetFilteredStitches();
    if (shown == NULL)
        return;
    int count = shown->GetCount();
    // The walk finds the first and last selected positions, so a selection of several objects,
    // even with gaps, has a definite edge to step from.
    int first = -1, last = -1, index = 0;
    for (POSITION pos = shown->GetHeadPosition(); pos != NULL; index++) {
        if (((CElement*)shown->GetNext(pos))->IsSelected()) {
            if (first < 0)
                first = index;
            last = index;
        }
    }
    // With objects 0 to 9 and 3 and 5 selected, next is 6 and previous is 2. With nothing
    // selected, next is 0 and previous is 9. Past either end the target falls outside the list and
    // the selection stays as it is.
    int target =
        id == ID_TOOL_NEXT_STITCH_OBJECT ? (first < 0 ? 0 : last + 1) : (first < 0 ? count - 1 : first - 1);
    CElement* next = target >= 0 && target < count ? (CElement*)shown->GetAtIndex(target) : NULL;
    // The target has been fetched by now. The list is emptied before it is deleted, and the
    // elements live on, as next is used below.
    shown->RemoveAll();
    delete shown;
    if (next == NULL)
        return;
    // Deselecting comes first so that the target ends up as the only selected stitch object; the
    // selection and its status text are then rebuilt from those flags.
    doc->DeselectAllStitches();
    next->SetSelected(TRUE);
    doc->RebuildSelection();
    FormatSelectionStatus(doc);
    // The command in progress is told which object was chosen, with the element's pointer as the
    // value.
    if (m_pCurrentCmd != NULL)
        m_pCurrentCmd->OnCommand((LONG_PTR)next, kMsgObjectChosen);
    Refresh();
}

BITMAPINFO* CZuvoView::GetDibInfo(CBitmap* bitmap)
{
    // The result comes from calloc and belongs to the caller, who releases it with free. Null
    // means the bitmap is missing or no DIB section, memory ran out, or the colour table could not
    // be read. GetObject reports a smaller size for a bitmap that is not a DIB section.
    DIBSECTION section;
    if (bitmap == NULL || bitmap->m_hObject == NULL ||
        GetObjectA((HBITMAP)bitmap->m_hObject, sizeof section, &section) != (int)sizeof section)
        return NULL;
    int bits = section.dsBmih.biBitCount;
    // 8 bits give 256 entries and a block of 40 + 1024 bytes. At 24 bits there are no entries and
    // the block holds just the header, so a caller must not touch bmiColors then.
    int entries = bits <= 8 ? 1 << bits : 0;
    BITMAPINFO* info = (BITMAPINFO*)calloc(1, sizeof(BITMAPINFOHEADER) + entries * sizeof(RGBQUAD));
    if (info == NULL)
        return NULL;
    info->bmiHeader = section.dsBmih;
    if (entries > 0) {
        // Room for 256 entries of three bytes, the most that 8 bits can need.
        uint8_t rgb[768];
        int got = dibGetColorTable((HBITMAP)bitmap->m_hObject, rgb, entries);
        if (got <= 0) {
            free(info);
            return NULL;
        }
        // The triples come as red, green, blue, while RGBQUAD is stored the other way round, hence
        // the copy by field. If fewer colours come back than asked for, the rest stay black from
        // calloc.
        for (int i = 0; i < std::min(got, entries); i++) {
            info->bmiColors[i].rgbRed = rgb[3 * i];
            info->bmiColors[i].rgbGreen = rgb[3 * i + 1];
            info->bmiColors[i].rgbBlue = rgb[3 * i + 2];
        }
    }
    return info;
}

void CZuvoView::OnUpdateBackgroundFade(CCmdUI* pCmdUI)
{
    CZuvoDoc* doc = GetDocument();
    WORD* layers = doc != NULL ? doc->GetLayerWords() : NULL;
    // Fading needs an image that is also visible, so hiding the layer greys the fade commands too.
    pCmdUI->Enable(doc != NULL && doc->GetBkImage() != NULL && layers != NULL && (layers[0] & kLayerVisible));
}

void CZuvoView::OnScrollLine(UINT id)
{
    if (m_hWnd == NULL)
        return;
    // An id that is none of the left, right or up commands scrolls down.
    bool horizontal = id == ID_SCROLL_LINE_LEFT || id == ID_SCROLL_LINE_RIGHT;
    bool back = id == ID_SCROLL_LINE_LEFT || id == ID_SCROLL_LINE_UP;
    int bar = horizontal ? SB_HORZ : SB_VERT;
    int position = GetScrollPos(bar);
    // At the end of the range no scroll message is sent, so holding the key there causes no
    // further work.
    if (back ? position <= 0 : position >= GetScrollLimit(bar))
        return;
    // SB_LINELEFT and SB_LINEUP are both 0, SB_LINERIGHT and SB_LINEDOWN both 1.
    SendMessage(horizontal ? WM_HSCROLL : WM_VSCROLL, back ? SB_LINELEFT : SB_LINERIGHT, 0);
}

// --- Colour dialog -------------------------------------------------------------------------------

namespace
{
const int kColorStrip = 1352; // a strip along the dialog, painted in the button face colour
const int kColorSolidKey = 713;

// The dialog's texts from the resource library; an empty string keeps the template's text.
const struct {
    int control;
    UINT text;
} kColorDialogTexts[] = {
    {1351, 15311}, {720, 15600}, {719, 15313},  {710, 15600},  {702, 15600},      {709, 15600},
    {730, 15317},  {731, 15318}, {723, 15319},  {724, 15320},  {725, 15321},      {726, 15322},
    {727, 15323},  {728, 15324}, {1352, 15600}, {IDOK, 15601}, {IDCANCEL, 15602},
};

// Returning 0 lets the common dialog go on with its own handling of the message, so the texts and
// sizes set here come on top of it.
UINT_PTR CALLBACK colorDialogHook(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // One buffer serves all the texts, as SetWindowText and SetDlgItemText copy what they are
        // given.
        char text[256];
        if (LoadStringBuf(15310, text, sizeof text) > 0)
            SetWindowTextA(dialog, text);
        for (const auto& t : kColorDialogTexts)
            if (LoadStringBuf(t.text, text, sizeof text) > 0)
                SetDlgItemTextA(dialog, t.control, text);
        // The strip is wider than any dialog: the dialog clips it to its own width.
        if (HWND strip = GetDlgItem(dialog, kColorStrip))
            SetWindowPos(strip, NULL, 0, 0, 800, 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The "o" button only carries the mnemonic of the solid colour: it takes no room (its
        // place in the template lies outside the dialog).
        if (HWND solidKey = GetDlgItem(dialog, kColorSolidKey))
            SetWindowPos(solidKey, NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (message == WM_PAINT) {
        if (HWND strip = GetDlgItem(dialog, kColorStrip)) {
            RECT r;
            GetClientRect(strip, &r);
            // Painting through GetDC does not mark anything as painted, so the dialog's own
            // WM_PAINT handling still finds its update area.
            HDC dc = GetDC(strip);
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            ReleaseDC(strip, dc);
        }
    }
    return 0;
}
} // namespace

void CZuvoView::EditColorBarColor()
{
    CColorBarLink* bar = colorBarLink(m_pColorBar);
    if (bar == NULL || m_pColorBar->m_hWnd == NULL || !::IsWindow(m_pColorBar->m_hWnd))
        return;
    // Static because the dialog writes the user's custom colours back into this array: they last
    // until the program ends and are shared by all views.
    static COLORREF customColours[16];
    CHOOSECOLORA choice;
    memset(&choice, 0, sizeof choice);
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = m_hWnd;
    // With CC_ENABLETEMPLATE this names the module that holds the template. The ANSI structure
    // declares the field as HWND, hence the cast.
    choice.hInstance = (HWND)AfxGetResourceHandle();
    choice.lpTemplateName = MAKEINTRESOURCEA(IDD_COLOR);
    choice.lpCustColors = customColours;
    choice.lpfnHook = colorDialogHook;
    choice.Flags = CC_FULLOPEN | CC_RGBINIT | CC_ENABLETEMPLATE | CC_ENABLEHOOK;
    // CC_RGBINIT makes the dialog open on this colour. The bar is changed after OK alone; Cancel
    // makes ChooseColor return zero.
    bar->GetCurrentColor(&choice.rgbResult);
    if (ChooseColorA(&choice))
        bar->SetCurrentColor(choice.rgbResult);
}

// --- Undo ----------------------------------------------------------------------------------------

void CZuvoView::OnUndo()
{
    undoStep(true);
}

void CZuvoView::OnRedo()
{
    undoStep(false);
}

void CZuvoView::undoStep(bool undo)
{
    CZuvoDoc* doc = GetDocument();
    // When the document has nothing to step to, the tool in use and the display are left alone.
    if (doc == NULL || !doc->UndoRedo(undo))
        return;
    // The lists may have changed under the current tool, so the default tool comes first, then the
    // redraw and the status text for the restored selection.
    sendToMainFrame(kMsgDefaultTool, 0, 0);
    Refresh();
    FormatSelectionStatus(doc);
}

void CZuvoView::OnUpdateUndo(CCmdUI* pCmdUI)
{
    CZuvoDoc* doc = GetDocument();
    pCmdUI->Enable(doc != NULL && undoCanUndo(doc->GetUndoRing(), NULL));
}

void CZuvoView::OnUpdateRedo(CCmdUI* pCmdUI)
{
    CZuvoDoc* doc = GetDocument();
    pCmdUI->Enable(doc != NULL && undoCanRedo(doc->GetUndoRing(), NULL));
}

void CZuvoView::OnUpdateCutCopy(CCmdUI* pCmdUI)
{
    CZuvoDoc* doc = GetDocument();
    // It is enough that the design has any object; whether something is selected is not looked at
    // here.
    pCmdUI->Enable(doc != NULL && (hasObjects(doc->GetEleList()) || hasObjects(doc->GetStiList())));
}

// --- Popup menus ---------------------------------------------------------------------------------

LRESULT CZuvoView::OnViewMenuPopup(WPARAM wParam, LPARAM lParam)
{
    // The parameters are laid out as for WM_INITMENUPOPUP: the menu in wParam, its position in the
    // low word of lParam, and a nonzero high word for the window's system menu, which is left to
    // the default handling.
    if (HIWORD(lParam) != 0)
        return Default();
    CMenu* menu = CMenu::FromHandle((HMENU)wParam);
    if (menu == NULL || menu->m_hMenu == NULL)
        return 1;
    // Stitch point editor: its code popups take the selected point's code as their check marks;
    // the greying it gave its popup stays.
    if (CCmd* points = pointEditor()) {
        // Returning 1 without calling Default keeps the usual menu update away, which would
        // otherwise overwrite the states set here.
        points->UpdateCodeMenu(menu->m_hMenu, LOWORD(lParam));
        return 1;
    }
    // Machine code command: its popups take the current point's code as their check marks.
    if (IsObjectOfClass(m_pCurrentCmd, "CCmdStiViewMachineCode")) {
        m_pCurrentCmd->SetMenuChecks(menu);
        return 1;
    }
    // Entries that open a submenu stand for their submenu's first item; the other items take only
    // the view's display and axis-lock states, so that items the message map disables
    // (ID_BREAK_LETTERING_APART) stay as the menu has them.
    AfxUpdateMenuItems(
        menu,
        [](CCmdUI* state, void* context) {
            CZuvoView* view = (CZuvoView*)context;
            if (state->m_pSubMenu != NULL) {
                // FALSE keeps an entry without a handler as it is, where TRUE would grey it.
                state->DoUpdate(view, FALSE);
                return;
            }
            // Can be called for any item, since ids outside the display range return before the
            // state is touched.
            view->OnUpdateDisplayOption(state);
            // Naming CWnd looks in the view's own message map alone; CView's version would pass an
            // unhandled id on to the document.
            if ((state->m_nID >= ID_AXIS_FREE && state->m_nID <= ID_AXIS_HOLD_Y) ||
                state->m_nID == ID_ROTATE_BY_ANGLE)
                view->CWnd::OnCmdMsg(state->m_nID, (int)CN_UPDATE_COMMAND_UI, state, NULL);
        },
        this);
    return 1;
}

// --- Lettering -----------------------------------------------------------------------------------

void CZuvoView::OnUpdateBreakApart(CCmdUI* pCmdUI)
{
    // Greyed whatever is selected. The popup's command reaches BreakLetteringApart through
    // OnCommand, ahead of the message map.
    pCmdUI->Enable(FALSE);
}

void CZuvoView::BreakLetteringApart()
{
    // The work goes in stages: collect the letterings, ask the current command, record undo, then
    // replace each lettering by its outlines and plain stitch objects. Nothing changes until the
    // command has agreed.
    CZuvoDoc* doc = GetDocument();
    CDudList* elements = doc != NULL ? doc->GetEleList() : NULL;
    if (elements == NULL)
        return;
    int layer = doc->GetCurrentLayer();

    // Every selected lettering of the current layer, and the lettering of every selected lettering
    // stitch object, once each; only letterings the element list holds.
    std::vector<CEleCharGrp*> letterings;
    // Both loops below feed this. A lettering selected along with its stitch object turns up twice
    // and must be entered once, since it is deleted later.
    auto collect = [&](CObject* object) {
        CEleCharGrp* lettering = DYNAMIC_DOWNCAST(CEleCharGrp, object);
        if (lettering != NULL && elements->Find(lettering) != NULL &&
            std::find(letterings.begin(), letterings.end(), lettering) == letterings.end())
            letterings.push_back(lettering);
    };
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)elements->GetNext(pos);
        if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CEleCharGrp)) && e->IsSelected() && e->GetLayer() == layer)
            collect(e);
    }
    if (CDudList* stitches = doc->GetStiList())
        for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
            CStitch_Font* font = DYNAMIC_DOWNCAST(CStitch_Font, stitches->GetNext(pos));
            CDudList* sources = font != NULL ? font->GetAttachedList() : NULL;
            // The head of a lettering stitch object's attached list is the element it was made
            // from. The downcast in collect drops it when it is not a lettering.
            if (font != NULL && font->IsSelected() && font->GetLayer() == layer && hasObjects(sources))
                collect(sources->GetHead());
        }
    if (letterings.empty())
        return;
    // The current command may hold the letterings and their stitch objects: it is asked first and
    // deleted before the lists change.
    CCmd3* current = DYNAMIC_DOWNCAST(CCmd3, m_pCurrentCmd);
    // Asked before the undo record is made, so a refusal leaves the design and the undo ring
    // unchanged.
    if (current != NULL && current->AllowsDocOperation(4) != TRUE) {
        appMessageBeep(kSimpleBeep);
        return;
    }
    DeleteCommands(7);

    // Recorded once, before the first change, so a single undo brings back all the letterings
    // together. Deselecting afterwards leaves the new parts as the only selected objects.
    doc->PushUndo(0, kUndoLists);
    doc->DeselectAll();
    for (CEleCharGrp* lettering : letterings) {
        // The lettering leaves the list but is not deleted yet: the code below still needs its
        // parts and its attached list.
        elements->RemoveAt(elements->Find(lettering));
        CDudList* outlines = NULL;
        CDudList* pieces = NULL;
        lettering->BreakApart(&outlines, &pieces);
        // The lettering's own stitch object: the plain stitch objects take its place in the sewing
        // order.
        CDudList* attached = lettering->GetAttachedList();
        CStitch* own = hasObjects(attached) ? DYNAMIC_DOWNCAST(CStitch, attached->GetHead()) : NULL;
        CDudList* stitches = doc->GetStiList();
        // Null when the lettering has no stitch object or when the document's list does not hold
        // it; the pieces are then added through the document.
        POSITION ownPos = own != NULL && stitches != NULL ? stitches->Find(own) : NULL;
        if (outlines != NULL)
            for (POSITION pos = outlines->GetHeadPosition(); pos != NULL;) {
                CElement* outline = (CElement*)outlines->GetNext(pos);
                outline->SetSelected(TRUE);
                outline->SetLayer(layer);
                doc->AddElement(outline);
            }
        if (pieces != NULL) {
            POSITION after = ownPos;
            for (POSITION pos = pieces->GetHeadPosition(); pos != NULL;) {
                CStitch* piece = (CStitch*)pieces->GetNext(pos);
                piece->SetSelected(TRUE);
                piece->SetLayer(layer);
                // The insertion point moves on to the piece just inserted, which keeps the pieces
                // in order. With own at its place and pieces A and B, the list becomes own, A, B;
                // inserting after own each time would give own, B, A.
                if (after != NULL)
                    after = stitches->InsertAfter(after, piece);
                else
                    doc->AddStitchObject(piece);
            }
        }
        // Removed after the pieces are in, because its position was their anchor. A stitch object
        // the document's list does not hold is not deleted here.
        if (ownPos != NULL) {
            stitches->RemoveAt(ownPos);
            delete own;
        }
        // The list objects go, while the outlines and pieces they named now belong to the
        // document. The lettering itself comes last.
        delete outlines;
        delete pieces;
        delete lettering;
    }
    // The selection is rebuilt once all letterings are done, and the frame is asked for the
    // default tool at the end, when the lists are final.
    doc->RebuildSelection();
    doc->UpdateTitle();
    Refresh();
    sendToMainFrame(kMsgDefaultTool, 0, 0);
}

// Machine code command.
void CZuvoView::OnMenuCommand(UINT id)
{
    // The same order as in OnViewMenuPopup: the command that set up the popup's check marks also
    // receives the choice. With neither at work the id is dropped.
    if (CCmd* points = pointEditor()) {
        points->OnMenuCommand(id);
        return;
    }
    if (IsObjectOfClass(m_pCurrentCmd, "CCmdStiViewMachineCode"))
        m_pCurrentCmd->OnCommand(0, id);
}

CCmd* CZuvoView::pointEditor() const
{
    // Both the flag and the class must agree. The result is the view's current command, still
    // owned by the view, so it must not be used after DeleteCommands.
    return m_nStitchPointFlag && IsObjectOfClass(m_pCurrentCmd, "CCmdStiEditPts") ? m_pCurrentCmd : NULL;
}

void CZuvoView::OnUpdateColorReduce(CCmdUI* pCmdUI)
{
    CZuvoDoc* doc = GetDocument();
    // Colour reduction works on the background image, so having one is enough; its layer may be
    // hidden.
    pCmdUI->Enable(doc != NULL && doc->GetBkImage() != NULL);
}

// Background image placement.

void CZuvoView::StartAdjustBkImage()
{
    // FALSE because placing the image does not depend on outlines being displayed. InstallCommand
    // still deletes the commands in progress first.
    InstallCommand(makeCommand<CCmdAdjustBkimagePosition>, FALSE);
}
