// The main frame's messages and commands: its message map, window procedure and message filter,
// the bar toggles, the options dialog, help and web site, the auto-save timer and closing.
#include "Zuvo/frame/mainfrm.h"

#include "Zuvo/frame/optdialog.h"

#include "Zuvo/docview/clippaste.h"
#include "Zuvo/docview/cmdregistry.h"
#include "Zuvo/docview/overview.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/childfrm.h"
#include "Zuvo/frame/panellayout.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "elements/stitypes.h"
#include "files/win32/clipboard.h"
#include "interfacetool/core/tbartables.h"
#include "interfacetool/designinfodialog.h"
#include "interfacetool/paramset.h"
#include "interfacetool/settingssheet.h"
#include "interfacetool/tbstitch.h"
#include "machinetool/mcodesetdialog.h"
#include "machinetool/mdiskdialog.h"
#include "machinetool/moutput.h"
#include "ornaments/motifcurrent.h"
#include "outputtool/bkimport.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitchstats.h"

#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <cstring>

// Takes the main frame's messages and commands and passes them to the active view, the active
// document, the tool boxes or a dialog. A command meets WindowProc first, then OnCommand, and what
// neither consumes goes on through the base class to the message map, so an id handled early does
// not reach its map entry. Help, web and auto-save work through file-level pointers that outside
// code may replace. The auto-save timer is stopped and started again when options change or a
// close is cancelled, and closing captures the bar layout before the base class destroys the
// windows.
const char kMakerWebAddress[] = "https://www.zaravaz.com/";

namespace
{

// Timer ids belong to a window, so SetTimer, KillTimer and the test in AutoSaveTimerProc must all
// use this same value on the frame's handle.
constexpr UINT kAutoSaveTimer = 0;

// On success the caller owns both handles in info, the process's and the thread's, and has to
// close them; OnHelp does so.
bool systemStartProcess(const char* path, PROCESS_INFORMATION* info)
{
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    // CreateProcess reads the structure's size from cb, so it is set after the clearing, which
    // would otherwise wipe it.
    startup.cb = sizeof startup;
    // The path goes in as the application name, not as a command line, so spaces in a folder name
    // cannot split it and no search path is used.
    return ::CreateProcessA(path, NULL, NULL, NULL, FALSE, NORMAL_PRIORITY_CLASS, NULL, NULL, &startup,
                            info) != 0;
}

// Ends the process by force with exit code 0. The handle stays open; closing it is left to the
// caller.
void systemEndProcess(HANDLE process)
{
    ::TerminateProcess(process, 0);
}

void systemOpenUrl(const char* url)
{
    ::ShellExecuteA(NULL, "open", url, NULL, NULL, SW_HIDE);
}

// The order of the three functions must follow the order of the members in MainFrameShell: start,
// end, open.
const MainFrameShell kSystemShell = {systemStartProcess, systemEndProcess, systemOpenUrl};
// Never NULL: it starts at the system functions and mainFrameSetShell turns NULL back into them,
// so callers use it without a test.
const MainFrameShell* shell = &kSystemShell;

// While this is NULL the auto-save timer may run, but its ticks save nothing.
DocBackgroundSave backgroundSave = NULL;

// The frame the running auto-save timer belongs to.
CMainFrame* autoSaveFrame = NULL;

// Covers three cases in order: no object, an object without a window yet, and a handle whose
// window is gone. The object itself must still exist, since its handle is read.
bool isWindow(CWnd* wnd)
{
    return wnd != NULL && wnd->m_hWnd != NULL && ::IsWindow(wnd->m_hWnd);
}

} // namespace

void mainFrameSetShell(const MainFrameShell* newShell)
{
    // Only the pointer is kept, so the caller's structure must live as long as it is in use here.
    shell = newShell != NULL ? newShell : &kSystemShell;
}

void mainFrameSetBackgroundSave(DocBackgroundSave save)
{
    backgroundSave = save;
}

// MFC greys menu items that have no command handler. The machine ids mapped to OnNothing are
// carried out in OnCommand before the map is searched; their entries here still count as handlers
// and keep the items enabled.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_UPDATE_COMMAND_UI_RANGE(ID_FONT_BOLD, ID_FONT_ITALIC, OnUpdateFontBarCommand)
ON_WM_CREATE()
ON_COMMAND_EX_RANGE(ID_BAR_OPTION, ID_BAR_DEFAULT_ARRANGEMENT, OnToggleBar)
ON_UPDATE_COMMAND_UI_RANGE(ID_BAR_OPTION, ID_BAR_STITCH_TOOLS, OnUpdateToggleBar)
ON_COMMAND_EX_RANGE(ID_DISPLAY_FIRST, ID_DISPLAY_LAST, OnViewDisplayCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_DISPLAY_FIRST, ID_DISPLAY_LAST, OnUpdateViewDisplayCommand)
ON_UPDATE_COMMAND_UI(ID_OVERVIEW, OnUpdateToggleOverview)
ON_COMMAND(ID_OVERVIEW, ToggleOverview)
ON_COMMAND(ID_ACTUAL_SIZE, OnActualSize)
ON_COMMAND(ID_WEB_SITE, OnWebSite)
ON_COMMAND(ID_HELP_TOPICS, OnHelp)
ON_COMMAND(ID_ADD_TO_SELECTION, OnToggleAddToSelection)
ON_UPDATE_COMMAND_UI(ID_ADD_TO_SELECTION, OnUpdateAddToSelection)
ON_WM_CLOSE()
ON_COMMAND(ID_DESIGN_OPTIONS, OnDesignOptions)
ON_COMMAND(ID_DESIGN_INFORMATION, OnDesignInformation)
ON_UPDATE_COMMAND_UI(ID_DESIGN_INFORMATION, OnUpdateDesignInformation)
ON_COMMAND(ID_NO_ACTION_TOOL, OnNothing)
ON_COMMAND(ID_NO_ACTION_MENU, OnNothing)
// Tool commands.
ON_MESSAGE(kMsgColorBarChanged, OnColorBarMessage)
ON_MESSAGE(kMsgShowVariants, OnShowVariantsMessage)
ON_MESSAGE(kMsgToolVariantChosen, OnVariantPickedMessage)
ON_MESSAGE(kMsgToolCommand, OnToolCommandMessage)
ON_MESSAGE(kMsgStitchDrop, OnShowStitchDropMessage)
ON_MESSAGE(kMsgStitchDropPick, OnStitchDropPickMessage)
ON_MESSAGE(kMsgDefaultTool, OnSelectToolMessage)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_BROWSER_ENTRY_FIRST, ID_BROWSER_ENTRY_LAST, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_MENU_SIMULATION, ID_MENU_PLAY_REALISTIC, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_MENU_LAYER_CONTROL, ID_MENU_STITCH_BROWSER, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(ID_MENU_MACHINE_CODES, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_SPARE_FIRST, ID_TOOL_SPARE_LAST, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_SPARE_PAIR_FIRST, ID_TOOL_SPARE_PAIR_LAST, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(ID_STITCH_SETTINGS, OnUpdateToolCommand)
// The libraries.
ON_COMMAND_RANGE(ID_EMBLEM_LIBRARY, ID_MOTIF_LIBRARY, OnLibraryCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_EMBLEM_LIBRARY, ID_MOTIF_LIBRARY, OnUpdateToolCommand)
// Stitch command launchers.
ON_COMMAND_RANGE(ID_BACKGROUND_LIGHTER, ID_BACKGROUND_DARKER, OnBackgroundFadeCommand)
ON_COMMAND_RANGE(ID_MANUAL_STITCH, ID_MANUAL_JUMP, OnManualStitchCommand)
ON_COMMAND_RANGE(ID_EDIT_GUIDE_LINES, ID_CHANGE_STITCH_TYPE, OnStitchEditCommand)
ON_COMMAND_RANGE(ID_CHANGE_NUMBERS_SECOND, ID_CHANGE_NUMBERS_THIRD, OnStitchEditCommand)
// Sewing simulation.
ON_COMMAND(ID_SIMULATION, OnSimulationCommand)
// Machine output.
ON_COMMAND_RANGE(ID_WRITE_TO_DISK, ID_SEND_PLINZ_TAPE, OnMachineOutput)
ON_UPDATE_COMMAND_UI_RANGE(ID_WRITE_TO_DISK, ID_SEND_PLINZ_TAPE, OnUpdateMachineOutput)
ON_COMMAND(ID_FORMAT_MACHINE_DISK, OnNothing)
ON_COMMAND(ID_RECEIVE_DESIGN, OnNothing)
ON_COMMAND(ID_MACHINE_CODE_SETS, OnNothing)

// Document and file commands.
// Pictures as new designs.
ON_COMMAND(ID_IMPORT_BACKGROUND, OnImportImage)
ON_COMMAND(ID_PASTE_IMAGE_AS_DESIGN, OnPasteImageAsDesign)

END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------------------
// Window procedure and filters

void CMainFrame::CleanMenuSeparators(HMENU menu)
{
    int count = ::GetMenuItemCount(menu);
    // Runs backwards so that a deletion does not shift the items still to be visited. With A,
    // separator, separator, B the item at 2 follows a separator and goes, the one at 1 follows A
    // and stays.
    for (int i = count - 1; i >= 0; i--) {
        if (::GetMenuItemID(menu, i) != 0)
            continue;
        // A separator (or a sub-menu, whose id reads 0 too) is only removed when it is a separator.
        MENUITEMINFOA info;
        memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        // GetMenuItemInfo fills just the fields asked for here: the type, to recognise a
        // separator, and the sub-menu handle, to rule out a sub-menu.
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        if (!::GetMenuItemInfoA(menu, (UINT)i, TRUE, &info) || info.hSubMenu != NULL ||
            !(info.fType & MFT_SEPARATOR))
            continue;
        bool last = i == count - 1;
        bool afterSeparator = false;
        // The test on i keeps the look-back inside the menu, and the item before gets the same
        // full check, because its id alone does not prove it a separator.
        if (i > 0 && ::GetMenuItemID(menu, i - 1) == 0) {
            MENUITEMINFOA before;
            memset(&before, 0, sizeof before);
            before.cbSize = sizeof before;
            before.fMask = MIIM_FTYPE | MIIM_SUBMENU;
            afterSeparator = ::GetMenuItemInfoA(menu, (UINT)(i - 1), TRUE, &before) &&
                             before.hSubMenu == NULL && (before.fType & MFT_SEPARATOR);
        }
        if (last || afterSeparator)
            ::DeleteMenu(menu, (UINT)i, MF_BYPOSITION);
    }
}

void CMainFrame::OnLibraryCommand(UINT id)
{
    // The library ids go on unchanged, by the same call WindowProc uses for the browser entries.
    cmdRunTool(GetActiveZuvoView(), id);
}

// Sees messages before the message map does. A case that breaks still reaches the base class; one
// that returns TRUE consumes the message.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATEAPP:
        // A zero wParam means that another application is becoming active; the popup is hidden so
        // that it does not stay on screen over it.
        if (wParam == 0 && isWindow(m_pVariantsPopup))
            m_pVariantsPopup->ShowWindow(SW_HIDE);
        break;
    case WM_INITMENUPOPUP:
        // Must come before the base call, which walks the popup's items by position to update
        // their state and so has to find the cleaned menu.
        CleanMenuSeparators((HMENU)wParam);
        break;
    case kMsgOverviewClosed:
        // ToggleOverview sends this message as well, so closing by command and closing by message
        // share one path. The overview to close is taken from m_pOverview, not from the
        // parameters.
        closeOverview();
        break;
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        // The design-file browser's two entries; the frame counts them as handled.
        if (id == ID_BROWSER_ENTRY_FIRST || id == ID_BROWSER_ENTRY_LAST) {
            cmdRunTool(GetActiveZuvoView(), id);
            return TRUE;
        }
        // In WM_COMMAND a high word of 1 marks an accelerator key. Swallowing it here does nothing
        // else with the key; the same id from a menu would go on.
        if (HIWORD(wParam) == 1 && id == ID_NO_ACTION_ACCELERATOR)
            return TRUE;
        // The settings sheet works on the frame's defaults itself; the command then goes on.
        if (id == ID_STITCH_SETTINGS)
            ShowSettingsSheet();
        break;
    }
    default:
        break;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// Runs before the message is dispatched to its window. Returning TRUE keeps it from the colour
// bar, while the bar menu further down falls through to the base, so the clicked bar can still
// receive its click.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // The colour bar's right click opens its own menu and its double click edits the colour under
    // it; a right click on another bar of the frame offers the bar menu.
    if (m_wndColorBar.m_hWnd != NULL && pMsg->hwnd == m_wndColorBar.m_hWnd) {
        if (pMsg->message == WM_RBUTTONDOWN) {
            // The casts to short keep the sign: a low word of 0xFFFB becomes -5, not 65531, which
            // matters for points left of or above the client area.
            POINT point = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
            ::ClientToScreen(pMsg->hwnd, &point);
            m_wndColorBar.ShowContextMenu(point.x, point.y);
            return TRUE;
        }
        if (pMsg->message == WM_LBUTTONDBLCLK) {
            m_wndColorBar.OnSwatchDoubleClick();
            return TRUE;
        }
    }
    if (pMsg->message == WM_RBUTTONDOWN) {
        // The permanent lookup finds windows that have a lasting MFC object and creates no
        // temporary wrapper, so the IsKindOf test sees the object's real class.
        CWnd* target = CWnd::FromHandlePermanent(pMsg->hwnd);
        if (target != NULL && target->IsKindOf(RUNTIME_CLASS(CControlBar)) && target != &m_wndColorBar) {
            CWnd* parent = target->GetParent();
            CWnd* grandparent = parent != NULL ? parent->GetParent() : NULL;
            // A docked bar is a child of a dock bar, which is itself a child of the frame, hence
            // the grandparent test. A bar placed directly in the frame matches by its parent.
            if ((parent != NULL && parent->m_hWnd == m_hWnd) ||
                (grandparent != NULL && grandparent->m_hWnd == m_hWnd)) {
                // The popup belongs to this loaded menu, so destroying the menu frees both.
                // TrackPopupMenu returns after the popup has closed, so the menu is no longer on
                // screen by then.
                HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_BARS_MENU));
                if (menu != NULL) {
                    HMENU popup = ::GetSubMenu(menu, 0);
                    CString text;
                    // The option bar entry gets its text from the string table; if the string is
                    // missing or empty, the text from the menu resource stays.
                    if (popup != NULL && text.LoadString(IDS_MENU_OPTION_BAR) && !text.IsEmpty())
                        ::ModifyMenuA(popup, ID_BAR_OPTION, MF_BYCOMMAND | MF_STRING, ID_BAR_OPTION, text);
                    POINT point = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
                    ::ClientToScreen(pMsg->hwnd, &point);
                    if (popup != NULL)
                        CMenu::FromHandle(popup)->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
                    ::DestroyMenu(menu);
                }
            }
        }
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------------------------------------
// Bar toggles and view display commands

namespace
{
// The bars held as members give an address that is never NULL, but the option and stitch bars are
// held by pointer and may be missing, as may the window of any of them. Callers therefore test the
// result with isWindow.
CControlBar* toggledBar(CMainFrame* frame, UINT id)
{
    switch (id) {
    case ID_BAR_OPTION:
        return frame->m_pOptionBar;
    case ID_BAR_COLOR:
        return &frame->m_wndColorBar;
    case ID_BAR_MAIN_TOOLS:
        return &frame->m_wndMainToolBox;
    case ID_BAR_TOOLBOX_A:
        return &frame->m_wndToolBoxA;
    case ID_BAR_TOOLBOX_C:
        return &frame->m_wndToolBoxC;
    case ID_BAR_TOOLBOX_B:
        return &frame->m_wndToolBoxB;
    case ID_BAR_STITCH_TOOLS:
        return frame->m_pStitchBar;
    default:
        return NULL;
    }
}
} // namespace

BOOL CMainFrame::OnToggleBar(UINT id)
{
    // This id is in the handler's range but stands for no bar, so it is dealt with before
    // toggledBar, which would return NULL for it.
    if (id == ID_BAR_DEFAULT_ARRANGEMENT) {
        layoutResetArrangement(this);
        return TRUE;
    }
    CControlBar* bar = toggledBar(this, id);
    if (isWindow(bar)) {
        // Reads the bar's own style bit rather than asking whether it can be seen, since a bar
        // inside a hidden parent would then count as hidden. The FALSE below makes the change at
        // once instead of delaying it.
        BOOL visible = (bar->GetStyle() & WS_VISIBLE) != 0;
        ShowControlBar(bar, !visible, FALSE);
    }
    RecalcLayout();
    return TRUE;
}

void CMainFrame::OnUpdateToggleBar(CCmdUI* pCmdUI)
{
    CControlBar* bar = toggledBar(this, pCmdUI->m_nID);
    // The option bar is judged by whether its object exists, the others by whether their window is
    // enabled.
    if (pCmdUI->m_nID == ID_BAR_OPTION) {
        pCmdUI->Enable(m_pOptionBar != NULL);
        if (isWindow(bar))
            pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
        return;
    }
    if (!isWindow(bar))
        return;
    // For a disabled bar the entry is greyed and its check mark is left as it was.
    BOOL enabled = bar->IsWindowEnabled();
    pCmdUI->Enable(enabled);
    if (enabled)
        pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
}

BOOL CMainFrame::OnViewDisplayCommand(UINT id)
{
    CZuvoView* view = GetActiveZuvoView();
    // Calling the view's OnCmdMsg directly lets its own map run the display command. TRUE is
    // returned even without a view, which ends the routing here.
    if (view != NULL)
        view->OnCmdMsg(id, CN_COMMAND, NULL, NULL);
    return TRUE;
}

void CMainFrame::OnActualSize()
{
    CZuvoView* view = GetActiveZuvoView();
    if (view == NULL)
        return;
    // Switches between actual size and the remembered zoom. At 1.5 the difference is 0.5, so the
    // zoom is remembered and 100 applied; at 1.03 the view counts as being at actual size and the
    // remembered zoom is restored.
    if (std::fabs(view->GetMapping()->GetZoom() - 1.0) > 0.05) {
        // Has to come before ApplyZoom, which replaces the very zoom that is to be remembered.
        view->RememberZoom();
        m_wndMainToolBox.m_nZoomValue = 100;
        m_wndMainToolBox.ExchangeZoom(FALSE);
        m_wndMainToolBox.ApplyZoom(100);
    } else if (view->RestoreRememberedZoom()) {
        view->SetFocus();
    }
}

void CMainFrame::OnUpdateViewDisplayCommand(CCmdUI* pCmdUI)
{
    CZuvoView* view = GetActiveZuvoView();
    if (view != NULL)
        view->OnCmdMsg(pCmdUI->m_nID, CN_UPDATE_COMMAND_UI, pCmdUI, NULL);
}

void CMainFrame::OnUpdateFontBarCommand(CCmdUI* pCmdUI)
{
    // The cast is reached only after IsKindOf has confirmed the class. With no option bar, or one
    // of another kind, the font commands stay enabled.
    bool disabled = m_pOptionBar != NULL && m_pOptionBar->IsKindOf(RUNTIME_CLASS(COptBarFont)) &&
                    !((COptBarFont*)m_pOptionBar)->m_bControlsEnabled;
    pCmdUI->Enable(!disabled);
}

void CMainFrame::OnToggleAddToSelection()
{
    optSetAddToSelection(!optIsAddToSelection());
}

void CMainFrame::OnUpdateAddToSelection(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(optIsAddToSelection() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------------
// Overview window

void CMainFrame::ToggleOverview()
{
    // Without an open child window the command does nothing, as there would be no view to show.
    if (m_hWnd == NULL || MDIGetActive() == NULL)
        return;
    if (m_pOverview != NULL) {
        // SendMessage returns after the message has been handled, so closeOverview has run and
        // m_pOverview is NULL by the next line.
        SendMessage(kMsgOverviewClosed, (WPARAM)m_pOverview, 0);
        return;
    }
    CDlgAerialView* overview = new CDlgAerialView(this);
    // A dialog whose frame or view could not be made has destroyed its window already.
    if (!overview->Create(IDD_OVERVIEW, this) || !isWindow(overview)) {
        delete overview;
        return;
    }
    // Stored only once creation has succeeded, so RefreshOverview and the check mark never meet a
    // dialog that failed to open.
    m_pOverview = overview;
    overview->ShowWindow(SW_SHOW);
    overview->SetMainView(GetActiveZuvoView());
    overview->Refresh(NULL);
}

void CMainFrame::OnUpdateToggleOverview(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pOverview != NULL ? 1 : 0);
}

void CMainFrame::RefreshOverview()
{
    if (m_pOverview == NULL)
        return;
    // The view is set again each time because the active one may have changed or closed since the
    // last refresh.
    m_pOverview->SetMainView(GetActiveZuvoView());
    m_pOverview->Refresh(NULL);
}

void CMainFrame::closeOverview()
{
    CDlgAerialView* overview = m_pOverview;
    // A second or nested call ends here, because the pointer is already cleared before the window
    // is destroyed.
    if (overview == NULL)
        return;
    // The pointer goes first: the window's destruction may render views that ask for the overview.
    m_pOverview = NULL;
    if (isWindow(overview))
        overview->DestroyWindow();
    // The frame owns the dialog object, so it is deleted here even when its window had already
    // gone.
    delete overview;
}

// ---------------------------------------------------------------------------------------------------------
// Options dialog

void CMainFrame::OnDesignInformation()
{
    if (CZuvoDoc* doc = GetActiveZuvoDoc())
        designInfoCommand(doc);
}

void CMainFrame::OnUpdateDesignInformation(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetActiveZuvoDoc() != NULL);
}

void CMainFrame::OnDesignOptions()
{
    int shown = 0, snap = 0, style = 0;
    float gx = 0, gy = 0, ox = 0, oy = 0;
    // Grid and unit are read before the dialog runs, because it changes the stored options
    // themselves; the copies are what the later comparisons rest on.
    optGetGrid(&shown, &snap, &style, &gx, &gy, &ox, &oy);
    int wasInch = optIsInchUnit();
    // Any result but 0 ends the command here, with the timer, colours and views left alone.
    if (optRunDialog(m_hWnd) != 0)
        return;
    // Restarts the timer so that a changed interval or on/off state takes effect now and not at
    // the next start of the program.
    StartAutoSaveTimer();
    optApplyDisplayColours();
    if (CZuvoView* view = GetActiveZuvoView()) {
        // The view's drawing colours follow the palette entries the options have just set.
        static const int kDrawingEntries[] = {255, 247, 240, 251, 252, 253, 254, 249};
        // Fetched after optApplyDisplayColours so that the new colours are copied. The same index
        // is used in both tables, so both must reach entry 255.
        const uint32_t* palette = palGetImagePalette();
        for (int entry : kDrawingEntries)
            view->GetDrawer()->m_colorTable[entry] = palette[entry];
        // Follows the copying, since it works from the entries just written; the redraw comes last
        // so that it shows the result.
        view->UpdateColorTable(0);
        view->InvalidateDesignRect(NULL);
    }
    // The document whose view is redrawn if the grid has changed. The unit loop fills it on its
    // way; if the unit is unchanged, the search further down does.
    CZuvoDoc* first = NULL;
    if (optIsInchUnit() != wasInch) {
        // The status bar's position and measure are reset, as the figures on display were made for
        // the former unit.
        m_wndStatusBar.ShowCursorPos(CPointD(0, 0), CPointD(0, 0));
        m_wndStatusBar.ShowMeasure(NULL, 0, 0, 0);
        CWinApp* app = AfxGetApp();
        POSITION tpos = app->GetFirstDocTemplatePosition();
        // Walks all documents of all templates, because titles and rulers depend on the unit.
        // GetNextDocTemplate and GetNextDoc move the position on themselves, so the continue below
        // cannot loop forever.
        while (tpos != NULL) {
            CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
            POSITION dpos = docTemplate->GetFirstDocPosition();
            while (dpos != NULL) {
                CDocument* doc = docTemplate->GetNextDoc(dpos);
                if (!doc->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
                    continue;
                ((CZuvoDoc*)doc)->UpdateTitle();
                POSITION vpos = doc->GetFirstViewPosition();
                // Looks at the document's first view only; a document without views gives NULL,
                // and its ruler step is skipped.
                CView* view = vpos != NULL ? doc->GetNextView(vpos) : NULL;
                CFrameWnd* frame = view != NULL ? view->GetParentFrame() : NULL;
                if (frame != NULL && frame->IsKindOf(RUNTIME_CLASS(CChildFrame)))
                    ((CChildFrame*)frame)->RecalcRulerLayout();
                if (first == NULL)
                    first = (CZuvoDoc*)doc;
            }
        }
    }
    if (first == NULL) {
        CWinApp* app = AfxGetApp();
        POSITION tpos = app->GetFirstDocTemplatePosition();
        // Runs only if the unit loop found nothing, tries the first document of each template and
        // stops at the first CZuvoDoc.
        while (tpos != NULL && first == NULL) {
            CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
            POSITION dpos = docTemplate->GetFirstDocPosition();
            if (dpos != NULL) {
                CDocument* doc = docTemplate->GetNextDoc(dpos);
                if (doc->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
                    first = (CZuvoDoc*)doc;
            }
        }
    }
    int shown2 = 0, snap2 = 0, style2 = 0;
    float gx2 = 0, gy2 = 0, ox2 = 0, oy2 = 0;
    optGetGrid(&shown2, &snap2, &style2, &gx2, &gy2, &ox2, &oy2);
    // Exact comparison of the floats is enough, because the question is whether a value was
    // altered at all, not by how much. A change of snapping alone asks for no redraw.
    bool gridChanged = shown2 != shown || gx2 != gx || gy2 != gy || ox2 != ox || oy2 != oy;
    if (first != NULL && gridChanged) {
        POSITION vpos = first->GetFirstViewPosition();
        CView* view = vpos != NULL ? first->GetNextView(vpos) : NULL;
        if (view != NULL && view->IsKindOf(RUNTIME_CLASS(CZuvoView)))
            ((CZuvoView*)view)->InvalidateDesignRect(NULL);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Auto-save

void CMainFrame::StartAutoSaveTimer()
{
    uint8_t on = 0;
    int minutes = optGetAutoSave(&on);
    // Stopping comes before the test of the switch, so turning auto-save off also ends a timer
    // that is already running.
    StopAutoSaveTimer();
    if (!on || m_hWnd == NULL)
        return;
    // The timer procedure is static and receives no frame, so it finds this one through the
    // pointer, set before the timer starts. The interval is in milliseconds: 10 minutes give
    // 600000.
    autoSaveFrame = this;
    ::SetTimer(m_hWnd, kAutoSaveTimer, (UINT)minutes * 60000u, AutoSaveTimerProc);
}

void CMainFrame::StopAutoSaveTimer()
{
    if (m_hWnd != NULL)
        ::KillTimer(m_hWnd, kAutoSaveTimer);
    // Cleared only by the frame it points to, so stopping one frame's timer cannot cut off
    // another's.
    if (autoSaveFrame == this)
        autoSaveFrame = NULL;
}

void CALLBACK CMainFrame::AutoSaveTimerProc(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/)
{
    if (id != kAutoSaveTimer || autoSaveFrame == NULL)
        return;
    // The active document picks the template whose documents are saved. With no active document
    // the tick does nothing and the timer waits for the next one.
    CZuvoDoc* active = autoSaveFrame->GetActiveZuvoDoc();
    if (active == NULL || active->GetDocTemplate() == NULL)
        return;
    // Shows the hourglass until the function returns, when its destructor restores the cursor.
    CWaitCursor wait;
    CDocTemplate* docTemplate = active->GetDocTemplate();
    POSITION pos = docTemplate->GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* doc = docTemplate->GetNextDoc(pos);
        // Tested inside the loop against NULL because the save function is supplied from outside
        // through mainFrameSetBackgroundSave.
        if (backgroundSave != NULL && doc->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
            backgroundSave((CZuvoDoc*)doc);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Help and web site

void CMainFrame::endHelpProgram()
{
    if (m_hHelpProcess == NULL)
        return;
    // The process is ended while its handle is still open. Clearing both fields afterwards makes a
    // second call return at the top.
    shell->endProcess(m_hHelpProcess);
    ::CloseHandle(m_hHelpProcess);
    m_hHelpProcess = NULL;
    m_dwHelpProcessId = 0;
}

void CMainFrame::OnHelp()
{
    char folder[kDataPathSize] = "";
    // A non-zero result means failure; an empty folder is treated the same way, and help then does
    // not open.
    if (pathGetProgramFolder(folder, sizeof folder) != 0 || folder[0] == 0)
        return;
    // Drive and folder of the program folder, then "Help\Help.Exe".
    char* name = strrchr(folder, '\\');
    if (name == NULL)
        return;
    // Cuts the text just after its last backslash: "C:\Apps\Zuvo" becomes "C:\Apps\", and
    // "C:\Zuvo\" stays as it is. The cut falls on the terminator at the latest, so it remains
    // inside the buffer.
    name[1] = 0;
    // The 16 extra characters hold "Help\Help.Exe", which is 13 long, and the terminator, so even
    // a full folder buffer is not truncated.
    char path[kDataPathSize + 16];
    snprintf(path, sizeof path, "%sHelp\\Help.Exe", folder);
    PROCESS_INFORMATION info;
    memset(&info, 0, sizeof info);
    // On failure the file's attributes decide between "not found" and "could not be started". The
    // handle of a help program started earlier is kept.
    if (!shell->startProcess(path, &info)) {
        CString text;
        text.Format(::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES
                        ? "The help program was not found:\n%s"
                        : "The help program could not be started:\n%s",
                    path);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A new start replaces the kept handle: the old one is closed, the thread's at once.
    if (m_hHelpProcess != NULL)
        ::CloseHandle(m_hHelpProcess);
    if (info.hThread != NULL)
        ::CloseHandle(info.hThread);
    // Closing a handle does not end its process, so an earlier help program keeps running; the one
    // started last is the one endHelpProgram ends.
    m_hHelpProcess = info.hProcess;
    m_dwHelpProcessId = info.dwProcessId;
}

void CMainFrame::OnWebSite()
{
    shell->openUrl(kMakerWebAddress);
}

// ---------------------------------------------------------------------------------------------------------
// Closing

void CMainFrame::OnClose()
{
    // The layout is captured while the bars still exist. These steps come before any save prompt,
    // so after a cancelled close the help program has already been ended; only auto-save is
    // started again.
    layoutCaptureAll(this);
    StopAutoSaveTimer();
    clipReleaseOnExit(m_hWnd);
    pathSetSettingFolder(defStiGetSetPath());
    endHelpProgram();
    // The base closes and deletes the frame unless a save prompt is cancelled: only a window
    // that still exists (and so its frame) is touched afterwards, to run auto-save again.
    HWND window = m_hWnd;
    CMDIFrameWnd::OnClose();
    // After the base call this object may be deleted, so the window is checked through the local
    // handle. Comparing with this reads no member, and it also rules out a handle reused for
    // another window.
    if (::IsWindow(window) && CWnd::FromHandlePermanent(window) == this)
        StartAutoSaveTimer();
}

// ---------------------------------------------------------------------------------------------------------
// Stitch command launchers

void CMainFrame::OnBackgroundFadeCommand(UINT id)
{
    // Translates the frame's menu ids into the ids the view's fade step expects. Any id other than
    // the lighter one counts as darker.
    if (CZuvoView* view = GetActiveZuvoView())
        view->StepBackgroundFade(id == ID_BACKGROUND_LIGHTER ? ID_BACKGROUND_FADE_LIGHTER
                                                             : ID_BACKGROUND_FADE_DARKER);
}

void CMainFrame::OnManualStitchCommand(UINT id)
{
    const int wanted = id == ID_MANUAL_STITCH ? ID_TOOL_MANUAL_STITCHES : ID_TOOL_MANUAL_JUMPS;
    if (m_wndToolBoxC.m_hWnd == NULL)
        return;
    // Button 1 of tool box C is the one that shows either manual stitches or manual jumps. If it
    // shows the other command, UpdateToolBoxButton is left to deal with the change and the direct
    // start below is skipped.
    if ((int)m_wndToolBoxC.GetItemID(1) != wanted) {
        UpdateToolBoxButton(&m_wndToolBoxC, wanted, m_wndToolBoxC.m_nKind);
        return;
    }
    if (CZuvoView* view = GetActiveZuvoView())
        view->OnTB_Stitch(wanted);
    // Releasing comes before pressing; the other way round it would raise the button just pressed.
    ReleaseToolButtons();
    m_wndToolBoxC.GetToolBarCtrl().PressButton(wanted, TRUE);
}

// The stitch-editing commands share one variant button of tool box A (command group 21): its
// first button, after the first, that shows a command of the group's first run of rows.
int CMainFrame::StitchEditButtonIndex()
{
    const int kStitchEditGroup = 21;
    int rows = 0;
    const TBarGroupRow* table = tbarVariantTables(1, &rows);
    int first = 0;
    // Finds the group's first unbroken run as a half-open range: groups 20, 21, 21, 22 give first
    // 1 and end 3. Later rows of the same group are not looked at.
    while (first < rows && table[first].group != kStitchEditGroup)
        first++;
    int end = first;
    while (end < rows && table[end].group == kStitchEditGroup)
        end++;
    if (first == end || m_wndToolBoxA.m_hWnd == NULL)
        return 0;
    const int count = m_wndToolBoxA.GetCount();
    // Starts at 1, so a button found never has index 0 and 0 is free to mean "not found".
    for (int index = 1; index < count; index++) {
        const int id = (int)m_wndToolBoxA.GetItemID(index);
        for (int row = first; row < end; row++)
            if (table[row].commandId == id)
                return index;
    }
    return 0;
}

void CMainFrame::OnStitchEditCommand(UINT id)
{
    // The button id each command wants; 609, 612 and 613 all start the same command, which takes
    // its way of changing from its bar.
    int wanted = 0;
    switch (id) {
    case ID_EDIT_GUIDE_LINES:
        wanted = ID_TOOL_GUIDE_LINES;
        break;
    case ID_CHANGE_SETTINGS:
        wanted = ID_TOOL_CHANGE_SETTINGS;
        break;
    case ID_CHANGE_NUMBERS:
        wanted = ID_TOOL_COUNT_AND_SIZE;
        break;
    case ID_CHANGE_STITCH_TYPE:
        wanted = ID_TOOL_CHANGE_STITCH_TYPE;
        break;
    case ID_CHANGE_NUMBERS_SECOND:
        wanted = ID_TOOL_COUNT_AND_SIZE_SECOND;
        break;
    case ID_CHANGE_NUMBERS_THIRD:
        wanted = ID_TOOL_COUNT_AND_SIZE_THIRD;
        break;
    // The message map passes whole id ranges, so an id between the named ones could arrive here;
    // it is ignored.
    default:
        return;
    }
    if (m_wndToolBoxA.m_hWnd == NULL)
        return;
    // An index of 0 reads the id of the first button, so when no variant button is found the
    // comparison is made with that one.
    if ((int)m_wndToolBoxA.GetItemID(StitchEditButtonIndex()) != wanted) {
        UpdateToolBoxButton(&m_wndToolBoxA, wanted, m_wndToolBoxA.m_nKind);
        return;
    }
    // 609, 612 and 613 all start the change of numbers and sizes (ID_TOOL_COUNT_AND_SIZE).
    if (CZuvoView* view = GetActiveZuvoView())
        view->OnTB_StitchEdit(id == ID_EDIT_GUIDE_LINES     ? ID_TOOL_GUIDE_LINES
                              : id == ID_CHANGE_SETTINGS    ? ID_TOOL_CHANGE_SETTINGS
                              : id == ID_CHANGE_STITCH_TYPE ? ID_TOOL_CHANGE_STITCH_TYPE
                                                            : ID_TOOL_COUNT_AND_SIZE);
    ReleaseToolButtons();
    // Presses the variant's own id, which for the second and third number commands differs from
    // the id handed to the view.
    m_wndToolBoxA.GetToolBarCtrl().PressButton(wanted, TRUE);
}

// Sewing simulation.

void CMainFrame::OnSimulationCommand()
{
    // The simulation needs a design to run on, so without an active view the command does nothing.
    if (CZuvoView* view = GetActiveZuvoView())
        view->OnTB_StitchTools(ID_TOOL_SEWING_SIMULATION);
}

// ---------------------------------------------------------------------------------------------------------
// Machine commands.

void CMainFrame::OnMachineOutput(UINT id)
{
    CZuvoDoc* doc = GetActiveZuvoDoc();
    CDudList* stitches = doc != NULL ? doc->GetStiList() : NULL;
    // A missing document, a missing list and an empty list all end here quietly, before the
    // stitches are counted.
    if (stitches == NULL || stitches->GetCount() == 0)
        return;
    int32_t total = 0;
    stitchGetDesignTotals(stitches, &total, NULL, NULL, NULL, NULL, NULL);
    // A total equal to the limit still passes; one stitch more shows the message and opens no
    // dialog.
    if (total > kDesignStitchLimit) {
        showStitchCountOutOfRange();
        return;
    }
    // The list can hold entries and still come to no stitches, so the total is tested as well as
    // the count.
    if (total < 1)
        return;
    // The mode is the id's distance from ID_WRITE_TO_DISK, which itself gives 0, so renumbering
    // the output ids changes the modes. It is set before the dialog opens.
    mfmtSetOutputMode((int)id - ID_WRITE_TO_DISK);
    mfmtShowOutputDialog(m_hWnd, doc);
}

void CMainFrame::OnUpdateMachineOutput(CCmdUI* pCmdUI)
{
    CZuvoDoc* doc = GetActiveZuvoDoc();
    CDudList* stitches = doc != NULL ? doc->GetStiList() : NULL;
    // Tests the entry count alone, which is cheaper than the totals for a handler called so often.
    // An enabled command can therefore still be refused by OnMachineOutput.
    pCmdUI->Enable(stitches != NULL && stitches->GetCount() > 0);
}

// Takes the machine commands before CMDIFrameWnd::OnCommand, which would offer them to the active
// child window first. Their enabling still runs through the message map.
BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case ID_WRITE_TO_DISK:
    case ID_SEND_TO_MACHINE:
    case ID_SEND_PLINZ_TAPE:
        OnMachineOutput(id);
        return TRUE;
    case ID_FORMAT_MACHINE_DISK:
        mfmtShowDiskFormatDialog(m_hWnd);
        return TRUE;
    case ID_RECEIVE_DESIGN:
        mfmtShowReceiveDialog(m_hWnd, 0);
        return TRUE;
    case ID_MACHINE_CODE_SETS:
        mcfShowEditor(m_hWnd);
        return TRUE;
    default:
        break;
    }
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------
// Pictures as new designs

void CMainFrame::OnImportImage()
{
    // NULL means there is no picture to use, and nothing has to be released.
    HBITMAP bitmap = bkimageOpenFile(m_hWnd, NULL, 1, NULL, NULL, NULL);
    if (bitmap == NULL)
        return;
    CAppLink* app = appLink();
    // The bitmap is handed to the application object when there is one; otherwise it has no other
    // taker and is deleted here so that it does not leak.
    if (app != NULL)
        app->NewDocumentFromBitmap(bitmap);
    else
        ::DeleteObject(bitmap);
}

void CMainFrame::OnPasteImageAsDesign()
{
    pasteImageAsDesign();
}
