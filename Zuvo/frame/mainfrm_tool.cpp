// The main frame's tool commands: the messages the tool boxes, the option bar, the colour bar, the
// stitch tool bar and their popups send the frame, the routing of tool commands to the active view,
// the pressed tool buttons, the variants of held buttons, the stitch group and type drop-down and
// the enabled state of the tool commands.
#include "Zuvo/frame/mainfrm.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/cmdregistry.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/debuglog.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "interfacetool/dlgselcolor.h"
#include "interfacetool/settingssheet.h"
#include "interfacetool/statsdialog.h"
#include "interfacetool/tbstitch.h"
#include "interfacetool/tbstitchpopup.h"
#include "ornaments/motifcurrent.h"

#include <algorithm>
#include <vector>

namespace
{

// Commands a tool box may carry that are not tools: New, Open, Save, Print, Copy, Cut, Paste,
// Undo, Redo.
const int kStandardCommands[] = {ID_FILE_NEW, ID_FILE_OPEN,  ID_FILE_SAVE, ID_FILE_PRINT, ID_EDIT_COPY,
                                 ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO, ID_EDIT_REDO};

bool isWindow(CWnd* wnd)
{
    return wnd != NULL && wnd->m_hWnd != NULL && ::IsWindow(wnd->m_hWnd);
}

bool inRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

bool isStandardCommand(int id)
{
    for (int standard : kStandardCommands)
        if (standard == id)
            return true;
    return false;
}

void pressButton(CToolBar* bar, int id, BOOL press)
{
    if (isWindow(bar))
        bar->GetToolBarCtrl().PressButton(id, press);
}

// A button's rectangle on the screen.
CRect screenButtonRect(CDudTBar* bar, int index)
{
    CRect rect;
    bar->GetButtonRect(index, &rect);
    bar->ClientToScreen(&rect);
    return rect;
}

bool hasOutlines(CZuvoDoc* doc)
{
    CDudList* elements = doc->GetEleList();
    return doc->GetSelection() != NULL || (elements != NULL && !elements->IsEmpty());
}

bool hasStitches(CZuvoDoc* doc)
{
    CDudList* stitches = doc->GetStiList();
    return stitches != NULL && !stitches->IsEmpty();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Messages

CDudTBar* CMainFrame::frameBar(WPARAM bar)
{
    if (bar == 0)
        return NULL;
    CDudTBar* const bars[] = {&m_wndMainToolBox, &m_wndToolBoxA,   &m_wndToolBoxB,
                              &m_wndToolBoxC,    &m_wndColorBar,   m_pOptionBar,
                              m_pStitchBar,      m_pVariantsPopup, m_pStitchDrop};
    for (CDudTBar* known : bars)
        if (known != NULL && (WPARAM)known == bar)
            return known;
    return NULL;
}

LRESULT CMainFrame::OnColorBarMessage(WPARAM kind, LPARAM value)
{
    OnColorBarNotify((int)kind, value);
    return 0;
}

LRESULT CMainFrame::OnShowVariantsMessage(WPARAM bar, LPARAM index)
{
    if (index == -1)
        return 0;
    m_pVariantBar = frameBar(bar);
    m_hVariantBar = m_pVariantBar != NULL ? m_pVariantBar->m_hWnd : NULL;
    m_nVariantIndex = (int)index;
    if (m_pVariantBar != NULL)
        ShowToolVariants(m_pVariantBar, m_nVariantIndex);
    return 0;
}

LRESULT CMainFrame::OnVariantPickedMessage(WPARAM popup, LPARAM index)
{
    if (index == -1 || m_nVariantIndex == -1)
        return 0;
    // The remembered bar may have gone since (an option bar is replaced at every tool change).
    CDudTBar* origin = frameBar((WPARAM)m_pVariantBar);
    CDudTBar* source = frameBar(popup);
    if (origin == NULL || origin->m_hWnd != m_hVariantBar || source == NULL)
        return 0;
    ApplyToolVariant(origin, m_nVariantIndex, source, (int)index);
    CZuvoView* view = GetActiveZuvoView();
    if (!m_bBusy && view != NULL && view->GetCurrentCmd() != NULL)
        view->GetCurrentCmd()->OnToolChanged();
    return 0;
}

LRESULT CMainFrame::OnToolCommandMessage(WPARAM bar, LPARAM id)
{
    int command = (int)id;
    // -1 is a release on no button of a popup: no command, so the tool and its option bar stay.
    if (command == 0 || command == -1 || command == ID_NO_ACTION_BAR_COMMAND || command == ID_FONT_BOLD ||
        command == ID_FONT_ITALIC)
        return 0;
    if (OnToolCommand(frameBar(bar), command) || m_bBusy)
        return 0;
    if (CZuvoView* view = GetActiveZuvoView()) {
        view->SendMessage(kMsgToolCommand, bar, id);
        // The view has installed the tool's command by now; it learns which bar chose it.
        if (bar != (WPARAM)m_pVariantsPopup && view->GetCurrentCmd() != NULL)
            view->GetCurrentCmd()->OnToolChanged();
    }
    // A toggle switches a state and leaves the selection tool current.
    if (CTBox::IsToggleCommand((UINT)command))
        SendMessage(kMsgToolCommand, (WPARAM)&m_wndToolBoxA, ID_TOOL_SELECT);
    return 0;
}

LRESULT CMainFrame::OnShowStitchDropMessage(WPARAM stitchBar, LPARAM index)
{
    if (index == -1)
        return 0;
    m_nDropIndex = (int)index;
    CDudTBar* bar = frameBar(stitchBar);
    if (bar != NULL && bar == m_pStitchBar)
        ShowStitchDropdown(bar, m_nDropIndex);
    return 0;
}

LRESULT CMainFrame::OnStitchDropPickMessage(WPARAM popup, LPARAM index)
{
    OnStitchDropdownPick(m_nDropIndex, frameBar(popup), (int)index);
    return 0;
}

LRESULT CMainFrame::OnSelectToolMessage(WPARAM, LPARAM)
{
    SendMessage(kMsgToolCommand, (WPARAM)&m_wndToolBoxA, ID_TOOL_SELECT);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Colour bar

void CMainFrame::OnColorBarNotify(int kind, LPARAM value)
{
    if (m_hWnd == NULL || MDIGetActive() == NULL)
        return;
    COLORREF colour = 0;
    switch (kind) {
    case 1:
        m_wndColorBar.GetCurrentColor(&colour);
        break;
    case 2:
        // A slot of none leaves the view's colour and the swatch as they are.
        if ((int)value < 0)
            return;
        if (CZuvoView* view = GetActiveZuvoView())
            view->SetCurrentColorIndex((int)value);
        break;
    case 3:
        m_wndColorBar.SetCurrentColor((COLORREF)value);
        colour = (COLORREF)value;
        break;
    case 4:
        colour = (COLORREF)value;
        break;
    default:
        return;
    }
    SetStatusColor(colour);
}

// ---------------------------------------------------------------------------------------------------------
// Tool commands

BOOL CMainFrame::OnToolCommand(CDudTBar* bar, int id)
{
    if (isStandardCommand(id)) {
        // A document command from a tool box ends the current tool: back to the selection tool.
        if (id != ID_EDIT_PASTE) {
            ReleaseToolButtons();
            pressButton(&m_wndMainToolBox, ID_FILE_NEW, FALSE);
            pressButton(&m_wndToolBoxA, ID_TOOL_SELECT, TRUE);
            SendMessage(kMsgToolCommand, (WPARAM)&m_wndToolBoxA, ID_TOOL_SELECT);
        }
        return TRUE;
    }
    if (id == ID_NO_ACTION_ACCELERATOR)
        return TRUE;
    if (id == ID_TOOL_FIRST || id == ID_PLAY_WINDOW) {
        if (CZuvoView* view = GetActiveZuvoView())
            view->SendMessage(kMsgToolCommand, (WPARAM)bar, id);
        return TRUE;
    }
    // The stitch statistics (ID_TOOL_STITCH_STATISTICS) report on the active view's design.
    if (id == ID_TOOL_STITCH_STATISTICS) {
        if (CZuvoView* view = GetActiveZuvoView())
            statsDialogShow(m_hWnd, view->GetDocument());
        return TRUE;
    }
    // The layer control (ID_TOOL_LAYERS), the stitch browser (ID_TOOL_STITCH_BROWSER), the colour bar's
    // colour (ID_TOOL_EDIT_COLOR) and the colour card (ID_TOOL_COLOR_CARD) are the active view's own
    // operations; none becomes the current tool.
    if (id == ID_TOOL_LAYERS || id == ID_TOOL_STITCH_BROWSER || id == ID_TOOL_EDIT_COLOR ||
        id == ID_TOOL_COLOR_CARD) {
        if (CZuvoView* view = GetActiveZuvoView()) {
            if (id == ID_TOOL_LAYERS)
                view->SendMessage(kMsgToolCommand, (WPARAM)bar, id);
            else if (id == ID_TOOL_STITCH_BROWSER)
                cmdRunTool(view, id);
            else if (id == ID_TOOL_EDIT_COLOR)
                view->EditColorBarColor();
            else
                OpenColorPad(view);
        }
        return TRUE;
    }
    // The settings sheet (ID_TOOL_STITCH_SETTINGS): its OK shows the edited defaults in the stitch bar;
    // otherwise the defaults it held before come back, whatever a Save under the current name applied.
    if (id == ID_TOOL_STITCH_SETTINGS) {
        CDefStiPara before;
        before = m_defaults;
        if (ShowSettingsSheet() == IDOK)
            LoadStitchToolBarValues();
        else
            m_defaults = before;
        return TRUE;
    }
    // The pattern and motif tools (ID_TOOL_PATTERN, ID_TOOL_MOTIF) open their library with a design open;
    // neither becomes the current tool.
    if (id == ID_TOOL_PATTERN || id == ID_TOOL_MOTIF) {
        if (CZuvoView* view = GetActiveZuvoView())
            cmdRunTool(view, id);
        return TRUE;
    }
    if (id == ID_APP_ABOUT)
        return TRUE;
    if (inRange(id, ID_TOOL_COLOR_CARD, ID_TOOL_NEXT_COLORS) ||
        inRange(id, ID_COLOR_SWATCH_FIRST, ID_COLOR_SWATCH_LAST))
        return TRUE;
    // The adjacent stitch object (ID_TOOL_NEXT_STITCH_OBJECT, ID_TOOL_PREVIOUS_STITCH_OBJECT) and the
    // background fading (ID_BACKGROUND_FADE_LIGHTER, ID_BACKGROUND_FADE_DARKER) are the active view's own
    // operations.
    if (inRange(id, ID_TOOL_NEXT_STITCH_OBJECT, ID_BACKGROUND_FADE_DARKER)) {
        if (CZuvoView* view = GetActiveZuvoView()) {
            if (id <= ID_TOOL_PREVIOUS_STITCH_OBJECT)
                view->SelectAdjacentStitch(id);
            else
                view->StepBackgroundFade(id);
        }
        return TRUE;
    }

    if (!inRange(id, ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_LAST) &&
        !inRange(id, ID_STITCH_GROUP_FILL, ID_STITCH_MELCO_FILL))
        m_nLastToolCommand = id;
    if (!tbarIsStateCommand(id) && bar != &m_wndColorBar)
        ShowOptionBar(id);
    // The option bar the command came from may have been replaced just now.
    PressToolButton(frameBar((WPARAM)bar), id);
    return FALSE;
}

void CMainFrame::PressToolButton(CDudTBar* bar, int id)
{
    if (bar == NULL || bar == m_pVariantsPopup || bar == m_pStitchDrop || bar == m_pOptionBar ||
        frameBar((WPARAM)bar) == NULL || !isWindow(bar))
        return;
    ReleaseToolButtons();
    pressButton(bar, id, CTBox::IsToggleCommand((UINT)id) ? FALSE : TRUE);
}

// ---------------------------------------------------------------------------------------------------------
// Variants of held buttons

void CMainFrame::ShowToolVariants(CDudTBar* bar, int index)
{
    if (!isWindow(bar) || index < 0 || index >= bar->GetCount())
        return;
    if (!RecreateAuxToolBar()) {
        _debug_mprintf3("Failed to CreateTBStitchDrop()\n");
        return;
    }
    m_pVariantsPopup->SetNotifyWnd(this);
    PlaceVariantPopup(bar);
    CRect rect = screenButtonRect(bar, index);
    int id = (int)bar->GetItemID(index);
    if (!m_pVariantsPopup->ShowCommandGroup(bar->m_nKind, id))
        m_pVariantsPopup->ShowBar(FALSE);
    else if (!m_bBusy)
        m_pVariantsPopup->PopupAt(&rect);
}

void CMainFrame::PlaceVariantPopup(CDudTBar* bar)
{
    if (m_pVariantsPopup == NULL || !isWindow(bar))
        return;
    int rows = (int)bar->SendMessage(TB_GETROWS);
    if (rows < 1)
        rows = 1;
    int columns = (bar->GetCount() + rows - 1) / rows;
    CRect frameRect, barRect;
    GetWindowRect(&frameRect);
    bar->GetWindowRect(&barRect);
    if (columns < rows)
        m_pVariantsPopup->m_nSide = barRect.left < frameRect.CenterPoint().x ? 64 : 16;
    else
        m_pVariantsPopup->m_nSide = barRect.top > frameRect.CenterPoint().y ? 32 : 128;
}

void CMainFrame::ApplyToolVariant(CDudTBar* originBar, int originIndex, CDudTBar* popup, int popupIndex)
{
    if (!isWindow(originBar) || !isWindow(popup) || originIndex < 0 || originIndex >= originBar->GetCount() ||
        popupIndex < 0 || popupIndex >= popup->GetCount())
        return;
    int newId = (int)popup->GetItemID(popupIndex);
    int originId = (int)originBar->GetItemID(originIndex);
    int positions = originBar->GetVariantCount();
    int resourceId = originBar->m_nResourceId;

    // The bar's variant commands after the pick, in variant-position order.
    std::vector<int> ids;
    auto replaceFirst = [&](int* set, int count) {
        for (int i = 0; i < count; i++)
            if (set[i] == originId) {
                set[i] = newId;
                break;
            }
        ids.assign(set, set + count);
    };
    switch (originBar->m_nKind) {
    case 1:
        if (CGenTBarCmd* set = FindToolBoxSet(resourceId))
            replaceFirst(set->m_pIds, set->m_nCount);
        break;
    case 2: {
        for (int i = 0; i < positions; i++) {
            int position = originBar->GetVariantPositions()[i];
            ids.push_back(position < originBar->GetCount() ? (int)originBar->GetItemID(position) : 0);
        }
        if (positions == 2) {
            ids[newId == ID_OPTION_STITCH_LENGTH_ON || newId == ID_OPTION_STITCH_LENGTH_OFF ? 0 : 1] = newId;
        } else if (positions > 0) {
            int first = ids[0];
            if (first == ID_OPTION_STATE_ON || first == ID_OPTION_STATE_OFF ||
                first == ID_OPTION_STITCH_LENGTH_ON || first == ID_OPTION_STITCH_LENGTH_OFF ||
                first == ID_OPTION_TWO_LINES_FIXED || first == ID_OPTION_TWO_LINES_FREE)
                ids.assign(1, newId);
            else if (first == ID_ZOOMBAR_PERCENT || first == ID_ZOOMBAR_ACTUAL_SIZE ||
                     first == ID_ZOOMBAR_PRESET) {
                ids.assign(1, newId);
                resourceId = IDR_OPTIONS_ZOOM;
                originBar->m_nResourceId = IDR_OPTIONS_ZOOM;
            }
        }
        break;
    }
    case 3: {
        CStiTBarInitCmd* set = NULL;
        if (originId == ID_OPTION_BETWEEN_STAND_THIS_SIDE || originId == ID_OPTION_BETWEEN_HANG_OTHER_SIDE)
            set = FindStitchOptionSet(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_BETWEEN_TWO);
        else if (m_pStitchBar != NULL) {
            int group = m_pStitchBar->GetGroupId();
            int type = m_pStitchBar->GetTypeId();
            POSITION pos = m_stitchOptionSets.GetHeadPosition();
            while (pos != NULL && set == NULL) {
                CStiTBarInitCmd* candidate = (CStiTBarInitCmd*)m_stitchOptionSets.GetNext(pos);
                if (candidate->m_nTypeId == type &&
                    (group == ID_STITCH_GROUP_MIXED || candidate->m_nGroupId == group))
                    set = candidate;
            }
        }
        if (set != NULL)
            replaceFirst(set->m_pIds, set->m_nCount);
        break;
    }
    default:
        break;
    }

    // Images and shown flags for the bar's variant positions from the image table of its kind.
    int count = std::min(positions, (int)ids.size());
    if (count > 0) {
        std::vector<int> images((size_t)count, 0);
        std::vector<BYTE> shown((size_t)count, 1);
        for (int i = 0; i < count; i++)
            shown[(size_t)i] = tbarKindImage(originBar->m_nKind, ids[(size_t)i], &images[(size_t)i]) ? 1 : 0;
        if (originBar->IsKindOf(RUNTIME_CLASS(COptBar)) && resourceId != IDR_OPTIONS_ZOOM)
            RebuildOptionBar(originBar, count, images.data(), ids.data(), shown.data(), resourceId);
        else
            originBar->SetButtonsFiltered(count, images.data(), ids.data(), shown.data(), resourceId, 0);
    }

    int picked = newId;
    bool toggle = CTBox::IsToggleCommand((UINT)picked) || tbarIsStateCommand(picked);
    if (m_hWnd != NULL && MDIGetActive() != NULL) {
        CZuvoView* view = GetActiveZuvoView();
        // While selecting, the selection tool stays the pressed one.
        if (view != NULL && IsObjectOfClass(view->GetCurrentCmd(), "CCmd3Select")) {
            if (picked != ID_TOOL_SELECT) {
                ReleaseToolButtons();
                pressButton(&m_wndToolBoxA, ID_TOOL_SELECT, TRUE);
            }
            return;
        }
        if (originBar->IsKindOf(RUNTIME_CLASS(COptBar)))
            return;
    }
    ReleaseToolButtons();
    pressButton(originBar, picked, toggle ? FALSE : TRUE);
}

int UpdateToolBoxButton(CWnd* toolBox, int commandId, int tableKind)
{
    // The switch goes through the variants popup, which offers a button's variants only once the
    // popups list them: until then no button is switched.
    (void)toolBox;
    (void)commandId;
    (void)tableKind;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Stitch drop-down

void CMainFrame::ShowStitchDropdown(CDudTBar* stitchBar, int index)
{
    if (!isWindow(stitchBar) || stitchBar != m_pStitchBar)
        return;
    if (!CreateTBStitchDrop()) {
        _debug_mprintf3("Failed to CreateTBStitchDrop()\n");
        return;
    }
    PlaceStitchDropdown(stitchBar);
    CRect rect = screenButtonRect(stitchBar, index);
    if (!SetStitchDropWnd(index, m_pStitchBar, &rect))
        _debug_mprintf3("Failed to SetStitchDropWnd()\n");
}

void CMainFrame::PlaceStitchDropdown(CDudTBar* stitchBar)
{
    if (m_pStitchDrop == NULL || !isWindow(stitchBar))
        return;
    CRect frameRect, barRect;
    GetWindowRect(&frameRect);
    stitchBar->GetWindowRect(&barRect);
    m_pStitchDrop->m_nSide = barRect.top > frameRect.CenterPoint().y ? 32 : 128;
}

BOOL CMainFrame::SetStitchDropWnd(int index, CTBStitch* stitchBar, LPCRECT rect)
{
    if (m_pStitchDrop == NULL || stitchBar == NULL)
        return FALSE;
    int filled;
    if (index == 0 && stitchBar->m_nMode == 0)
        filled = m_pStitchDrop->ShowGroups();
    else if (index == 1 && stitchBar->GetGroupId() == ID_STITCH_GROUP_CHANGE)
        filled = m_pStitchDrop->ShowFixedTypes();
    else if (index == 1)
        filled = m_pStitchDrop->ShowTypes(CTBStitch::GroupIndexOf(stitchBar->GetGroupId()));
    else
        return TRUE; // a locked group or another button: nothing to offer
    if (!filled)
        return FALSE;
    if (!m_bBusy)
        m_pStitchDrop->PopupAt(rect);
    return TRUE;
}

void CMainFrame::OnStitchDropdownPick(int rememberedIndex, CDudTBar* popup, int pickedIndex)
{
    (void)popup;
    if (rememberedIndex == -1 || pickedIndex == -1 || m_hWnd == NULL || MDIGetActive() == NULL ||
        m_pStitchBar == NULL)
        return;
    CZuvoView* view = GetActiveZuvoView();
    if (view != NULL)
        view->DeleteCommands(1 | 4);
    // The change-number-and-size bars: the way of changing picked.
    if (m_pStitchBar->GetGroupId() == ID_STITCH_GROUP_CHANGE) {
        DoStitchDropdownCmd(rememberedIndex, pickedIndex);
        return;
    }
    // The change-type command keeps the fill group it edits.
    if (view != NULL && IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiEditChgType") &&
        m_pStitchBar->GetGroupId() == ID_STITCH_GROUP_LETTERING)
        return;
    DoStitchDropdownCmd(rememberedIndex, pickedIndex);
    // A stitch creation under way goes on with the type now shown.
    if (view != NULL && !m_bBusy &&
        (view->GetCurrentCmd() == NULL || IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiAuto")))
        view->OnTB_Stitch(ID_TOOL_CREATE_STITCHES);
}

void CMainFrame::DoStitchDropdownCmd(int rememberedIndex, int pickedIndex)
{
    if (rememberedIndex == -1 || pickedIndex == -1) {
        _debug_mprintf3("The parameter of the DoStitchDropdownCmd() invalid\n");
        return;
    }
    if (m_pStitchBar == NULL)
        return;
    // The change-number-and-size bars offer only their types: the bar of the way picked, filled
    // with the values of the running change command's objects.
    if (m_pStitchBar->GetGroupId() == ID_STITCH_GROUP_CHANGE) {
        if (!ShowChangeStitchBar(pickedIndex))
            return;
        CZuvoView* view = GetActiveZuvoView();
        if (CCmd* cmd = view != NULL ? view->GetCurrentCmd() : NULL)
            if (IsObjectOfClass(cmd, "CCmdStiEditChgNumSize"))
                cmd->ShowCurrentValues();
        return;
    }
    int currentGroup = CTBStitch::GroupIndexOf(m_pStitchBar->GetGroupId());
    int currentType = CTBStitch::TypeIndexOf(currentGroup, m_pStitchBar->GetTypeId());
    int group, type;
    if (rememberedIndex == 0) {
        group = pickedIndex;
        if (CTBStitch::GroupIdAt(group) == 0)
            return;
        type = m_nLastTypes[group];
    } else {
        group = currentGroup;
        type = pickedIndex;
        // Only a type the group has is remembered for it.
        if (CTBStitch::TypeIdAt(group, type) == 0)
            return;
        m_nLastTypes[group] = type;
    }
    if (group == currentGroup && type == currentType)
        return;
    if (!CreateTBStitch(group, type, 0))
        _debug_mprintf3("Failed to CreateTBStitch(nMainIndex, nSubIndex)\n");
}

// ---------------------------------------------------------------------------------------------------------
// Enabled states

BOOL CMainFrame::CanCreateStitches(CZuvoDoc* doc)
{
    if (doc == NULL)
        return FALSE;
    if (m_pStitchBar != NULL && m_pStitchBar->GetTypeId() == ID_STITCH_CONTOUR) {
        CBkImage* image = doc->GetBkImage();
        return image != NULL && (image->GetWidth() != 0 || image->GetHeight() != 0);
    }
    return hasOutlines(doc);
}

void CMainFrame::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    int id = (int)pCmdUI->m_nID;
    switch (id) {
    case ID_MENU_SIMULATION:
    case ID_MENU_PLAY:
    case ID_MENU_PLAY_REALISTIC:
    case ID_MENU_LAYER_CONTROL:
    case ID_MENU_MACHINE_CODES:
    case ID_BROWSER_ENTRY_FIRST:
    case ID_BROWSER_ENTRY_LAST:
    case ID_EMBLEM_LIBRARY:
    case ID_LIBRARY_SPARE_FIRST:
    case ID_LIBRARY_SPARE_LAST:
    case ID_PATTERN_LIBRARY:
    case ID_MOTIF_LIBRARY:
    case ID_STITCH_SETTINGS:
    case ID_TOOL_PATTERN:
    case ID_TOOL_MOTIF:
    case ID_TOOL_STITCH_SETTINGS:
        pCmdUI->Enable(TRUE);
        return;
    case ID_TOOL_DISABLED:
        pCmdUI->Enable(FALSE);
        return;
    default:
        break;
    }

    CZuvoDoc* doc = GetActiveZuvoDoc();
    if (doc == NULL) {
        // Without a design the drawing tools are offered only among a held button's variants.
        if ((inRange(id, ID_TOOL_POLYLINE, ID_TOOL_ARC) || id == ID_TOOL_CIRCLE || id == ID_TOOL_SQUARE) &&
            (pCmdUI->m_pOther == &m_wndToolBoxA || pCmdUI->m_pOther == m_pVariantsPopup))
            pCmdUI->Enable(pCmdUI->m_pOther != &m_wndToolBoxA);
        else
            pCmdUI->ContinueRouting();
        return;
    }

    bool outlines = hasOutlines(doc);
    bool stitches = hasStitches(doc);
    if (id == ID_COLORBAR_DISABLED) {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (id == ID_TOOL_STITCH_BROWSER || id == ID_MENU_STITCH_BROWSER || id == ID_MENU_STITCH_STATISTICS ||
        id == ID_TOOL_STITCH_STATISTICS) {
        pCmdUI->Enable(stitches);
        return;
    }
    if (!outlines && !stitches &&
        (id == ID_TOOL_SELECT || id == ID_TOOL_STITCH_OBJECT || id == ID_FILE_SAVE || id == ID_FILE_PRINT ||
         id == ID_EDIT_COPY || id == ID_EDIT_CUT || id == ID_EDIT_PASTE || id == ID_EDIT_UNDO ||
         id == ID_EDIT_REDO)) {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (id == ID_TOOL_MIRROR_HORIZONTALLY || id == ID_TOOL_MIRROR_VERTICALLY) {
        pCmdUI->Enable(outlines || stitches);
        return;
    }
    if (id == ID_TOOL_CREATE_STITCHES) {
        pCmdUI->Enable(CanCreateStitches(doc));
        return;
    }
    CEleGroup* selection = doc->GetSelection();
    if (m_nLastToolCommand == ID_TOOL_CREATE_STITCHES && selection != NULL) {
        // Selections that only some stitch groups can fill.
        WORD flags = selection->GetFlags();
        bool off = false;
        if (flags & 0x20)
            off = id == ID_STITCH_GROUP_FILL || id == ID_STITCH_GROUP_RADIAL || id == ID_STITCH_GROUP_LINE ||
                  id == ID_STITCH_LETTERING_RADIAL || id == ID_STITCH_GROUP_SPECIAL;
        else if (flags & 0x40)
            off = id == ID_STITCH_GROUP_FILL || id == ID_STITCH_GROUP_RADIAL || id == ID_STITCH_GROUP_LINE ||
                  inRange(id, ID_STITCH_LETTERING_FILL, ID_STITCH_LETTERING_LINE) ||
                  id == ID_STITCH_LETTERING_MOTIF_LINE || id == ID_STITCH_GROUP_SPECIAL;
        if (off) {
            pCmdUI->Enable(FALSE);
            return;
        }
    }
    pCmdUI->ContinueRouting();
}
