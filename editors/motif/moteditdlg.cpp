/*
 * Runs the motif editor as a single dialog that deletes itself when its window is gone, and turns
 * motif files into the documents it edits. While the dialog is built, the files of a folder become
 * documents in the list pane, and one of them is sent to the design window. From then on the
 * commands act on the design window's motif, and a tool command removes the document's running
 * commands before it puts its own in slot B. Apply makes the motif current and carries the
 * preview's values to the main window's stitch bar. Variables outside the class keep the placement
 * and the open instance, because they must outlast the object.
 */
#include "editors/motif/moteditdlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "editors/library/designbrowserdlg.h"
#include "editors/library/motiflibdlg.h"
#include "editors/motif/moteditaerial.h"
#include "editors/motif/moteditcmdsti.h"
#include "editors/motif/moteditframe.h"
#include "editors/motif/moteditlist.h"
#include "editors/motif/moteditpreview.h"
#include "editors/motif/moteditsizectl.h"
#include "editors/motif/moteditsizedlg.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/pattern/filelist.h"
#include "elements/dudlist.h"
#include "elements/stitchtypeids.h"
#include "elements/stitypes.h"
#include "files/motiffile.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbstitch.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "ornaments/motifcurrent.h"
#include "platform/designoptions.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"

namespace
{
// Program-wide state of the editor: one dialog at a time, its placement kept for the run.
CMotEditDlg* instance = nullptr;
// Kept apart from instance: it is cleared in OnDestroy already, while instance stays set until
// PostNcDestroy.
int editorOpen = 0;
// Outlives the dialog on purpose: OnLibrary sets it, OnClose takes it back when motifs stay open,
// and PostNcDestroy reads it just before the object is deleted.
int backToLibrary = 0;
// Cleared once InitPlacement has worked out the default placement; every later opening restores
// the saved one instead.
int firstOpening = 1;
// The split bar's rectangle is stored in the dialog's client coordinates, the window's is not, so
// the two cannot be compared directly.
CRect savedWindow(0, 0, 0, 0), savedSplit(0, 0, 0, 0);
int savedMaximized = 0;

const char* const kEditorTitle = "Motif Editor";
// A fixed 96 pixels per inch, about 3.78 pixels per mm, whatever the resolution of the screen.
const double kPixelsPerMm = 96 / 25.4;
const int kNewMotifNames = 1600;

// The 32 thread colours of the design: the active view's, or the default ones without a view.
void threadColors(COLORREF colors[32])
{
    CMainFrame* main = GetMainFrame();
    CZuvoView* view = main != nullptr ? main->GetActiveZuvoView() : nullptr;
    if (view != nullptr && view->GetColorTable() != nullptr) {
        // The copy takes 32 entries without asking for a count, so the view's table must hold at
        // least that many.
        std::memcpy(colors, view->GetColorTable(), 32 * sizeof(COLORREF));
        return;
    }
    // Default colours may be fewer than 32; the entries beyond their count become black.
    int count = 0;
    const uint32_t* defaults = palDefaultThreadColors(&count);
    for (int i = 0; i < 32; i++)
        colors[i] = defaults != nullptr && i < count ? (COLORREF)defaults[i] : 0;
}

// An entry takes three bytes in the order red, green, blue: index 2 fills bytes 6 to 8. The index
// is not checked against the size of the palette.
void putColor(BYTE* palette, int index, COLORREF color)
{
    palette[index * 3] = GetRValue(color);
    palette[index * 3 + 1] = GetGValue(color);
    palette[index * 3 + 2] = GetBValue(color);
}

// Looks at the first entries colours alone, so a caller can ask what stands before a given entry.
// With 0 entries the answer is false.
bool paletteHolds(const BYTE* palette, int entries, COLORREF color)
{
    for (int i = 0; i < entries; i++)
        if (palette[i * 3] == GetRValue(color) && palette[i * 3 + 1] == GetGValue(color) &&
            palette[i * 3 + 2] == GetBValue(color))
            return true;
    return false;
}

// The part after the last "\" and before the last "."; a name without "\" is taken whole.
std::string baseName(const char* name)
{
    // A null name counts as empty text. For example "C:\motifs\rose.mtf" gives "rose" and
    // "Untitled3" stays as it is; without a backslash even a dot is kept.
    std::string text = name != nullptr ? name : "";
    const size_t slash = text.find_last_of('\\');
    if (slash == std::string::npos)
        return text;
    text.erase(0, slash + 1);
    const size_t dot = text.find_last_of('.');
    if (dot != std::string::npos)
        text.erase(dot);
    return text;
}

// A zoom that fits w x h mm into the fitting rectangle; 1 when the measures give no finite
// positive zoom (a canvas of no size, or a window not laid out yet).
double zoomFor(const RECT& fit, double w, double h)
{
    // The tighter direction decides. A rectangle of 378 x 378 pixels is about 100 x 100 mm, so a
    // canvas of 50 x 200 mm gives the smaller of 2 and 0.5, which is 0.5.
    const double zoom =
        std::min((fit.right - fit.left) / kPixelsPerMm / w, (fit.bottom - fit.top) / kPixelsPerMm / h);
    // An empty window from which the callers have taken their margin has negative sides and so
    // gives a negative quotient, and 0 / 0 gives no number; both end as 1.
    return std::isfinite(zoom) && zoom > 0 ? zoom : 1.0;
}

// Whether the active view's current command is of the class (or derived from it). The stitch
// commands are built on top of the editors, so their classes are found by name.
bool currentCommandIs(const char* className)
{
    CMainFrame* main = GetMainFrame();
    CZuvoView* view = main != nullptr ? main->GetActiveZuvoView() : nullptr;
    CCmd* cmd = view != nullptr ? view->GetCurrentCmd() : nullptr;
    // The lookup yields null when no class of that name is registered in the running program, and
    // the answer is then false.
    CRuntimeClass* wanted = CRuntimeClass::FromName(className);
    return cmd != nullptr && wanted != nullptr && cmd->IsKindOf(wanted);
}

// The open editor's motif, as the stitch commands clone it.
CDudList* editorElements()
{
    // Handed to the ornament code as a callback, so it must cope with a closed editor and with an
    // editor without a motif. It returns the live list, not a copy.
    MotifDoc* doc = instance != nullptr ? instance->GetCurrentDoc() : nullptr;
    return doc != nullptr ? doc->m_pElements : nullptr;
}

// The commands that stay enabled while no motif is shown; OnTimer disables every other button in
// that state.
const int kDoneWithoutDoc[] = {720, 721, 738, 790, 791, 792, 793};
} // namespace

BEGIN_MESSAGE_MAP(CMotEditDlg, CEditorBaseDlg)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_TIMER()
ON_COMMAND(kMotCmdNew, OnNewMotif)
ON_COMMAND(kMotCmdOpenFolder, OnOpenFolder)
ON_COMMAND(kMotCmdSave, OnSave)
ON_COMMAND(kMotCmdUndo, OnUndo)
ON_COMMAND(kMotCmdRedo, OnRedo)
ON_COMMAND(kMotCmdSelect, OnSelectTool)
ON_COMMAND(kMotCmdLibrary, OnLibrary)
ON_COMMAND(kMotCmdCanvasSize, OnCanvasSize)
ON_CONTROL(CBN_SELCHANGE, kMotCmdColor, OnColorChange)
ON_COMMAND(kMotCmdSelectStitches, OnSelectStitchesTool)
ON_COMMAND(kMotCmdManualStitch, OnManualStitchTool)
ON_COMMAND(kMotCmdKeepProportions, OnKeepProportions)
ON_COMMAND_RANGE(kMotCmdUnitPercent, kMotCmdUnitInch, OnSizeUnit)
ON_CONTROL(EN_KILLFOCUS, kMotDlgWidthBox, OnWidthBoxLeft)
ON_CONTROL(EN_KILLFOCUS, kMotDlgHeightBox, OnHeightBoxLeft)
ON_COMMAND(kMotDlgApply, OnApply)
END_MESSAGE_MAP()

CMotEditDlg::CMotEditDlg(CWnd* parent)
    : CEditorBaseDlg(IDD_EDITOR, parent), m_pColorCombo(nullptr), m_pPreviewWnd(nullptr),
      m_bKeepProportions(0), m_bPercent(1), m_hWidthBitmap(nullptr), m_hHeightBitmap(nullptr)
{
}

CMotEditDlg::~CMotEditDlg() = default;

// The cast is unchecked and relies on OnInitDialog, which takes this window from the design frame.
// Until then the result is null.
CMotEditDesignWnd* CMotEditDlg::GetDesignWnd() const
{
    return (CMotEditDesignWnd*)m_pEditWnd;
}

// The design window, not the list's current tile, decides which motif the commands work on. A
// non-null result also proves that m_pEditWnd is set, and the handlers below use it without a
// further test.
MotifDoc* CMotEditDlg::GetCurrentDoc() const
{
    CMotEditDesignWnd* design = GetDesignWnd();
    return design != nullptr ? design->GetMotif() : nullptr;
}

CMotEditListWnd* CMotEditDlg::GetListWnd() const
{
    return (CMotEditListWnd*)m_pListWnd;
}

CRectD CMotEditDlg::GetSelectionBox() const
{
    MotifDoc* doc = GetCurrentDoc();
    return GetListBounds(doc != nullptr ? doc->m_pSelection : nullptr);
}

// Leaves a margin of 10 pixels on each side: a client width of 398 leaves 378 pixels, about 100
// mm. Without a design window the rectangle stays empty and the zoom is 1.
double CMotEditDlg::fitZoom(double w, double h) const
{
    CRect fit(0, 0, 0, 0);
    if (CMotEditDesignWnd* design = GetDesignWnd())
        design->GetClientRect(&fit);
    fit.DeflateRect(10, 10);
    return zoomFor(fit, w, h);
}

// The hooks.

int CMotEditDlg::CreateToolBar()
{
    // A result of 0 stops the base's set-up, which OnInitDialog later recognises by the missing
    // split bar.
    if (!ReplaceWithToolBar(IDC_TOOLBAR_PLACE, IDR_MOTIF_EDITOR_BAR))
        return 0;
    // The size boxes on the bar report to the dialog; the bar paints around the Apply button that
    // lies over its right end.
    m_toolBar.SetOwner(this);
    m_toolBar.ModifyStyle(0, WS_CLIPSIBLINGS);
    return 1;
}

int CMotEditDlg::CreateStatusBar()
{
    static const UINT indicators[5] = {0, 0, 0, 0, 0};
    return ReplaceWithStatusBar(kEditorDlgStatusBar, indicators, 5) ? 1 : 0;
}

void CMotEditDlg::LayoutStatusPanes()
{
    if (m_statusBar.m_hWnd == nullptr)
        return;
    const char* const label = "Needles:";
    HDC dc = ::GetDC(m_hWnd);
    // The widths are measured with the dialog font, so it has to be selected first; the old font
    // goes back before the context is released.
    HGDIOBJ old = ::SelectObject(dc, uiGetDialogFont());
    auto widthOf = [dc](const char* text) {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &size);
        return (int)size.cx;
    };
    const int gap = widthOf("W");
    const int count = widthOf("999999");
    const int labelWidth = widthOf(label);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    CRect client;
    m_statusBar.GetClientRect(&client);
    // SB_SETPARTS expects the right edge of each pane, and -1 stands for the end of the bar. With
    // a client width of 400, a count of 42, a gap of 10 and a label of 50, pane 1 ends at 348 and
    // pane 0 at 288.
    int edges[5] = {0, 0, -1, 0, 0};
    edges[1] = client.Width() - count - gap;
    edges[0] = edges[1] - labelWidth - gap;
    // A narrow bar keeps pane 0 at least 50 pixels wide; pane 2 still runs to the bar's end.
    if (edges[0] < 50) {
        // Both edges move by the same amount, so the label keeps its width. With the measures
        // above and a client width of 150 the edges are 38 and 98; a shift of 12 makes them 50 and
        // 110.
        const int shift = 50 - edges[0];
        edges[0] += shift;
        edges[1] += shift;
    }
    m_statusBar.SendMessage(SB_SETPARTS, 5, (LPARAM)edges);
    m_statusBar.SendMessage(SB_SETTEXTA, 1 | SBT_NOBORDERS, (LPARAM)label);
    // The name box follows pane 0, so it is placed after the edge has its final value.
    PlaceNameEdit(edges[0]);
}

void CMotEditDlg::InitPlacement()
{
    // The first opening takes three quarters of the screen's width and the screen's height less
    // 30, and lines up with the main window's right edge.
    if (firstOpening) {
        const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
        const int w = screenWidth * 3 / 4;
        const int h = ::GetSystemMetrics(SM_CYSCREEN) - 30;
        CRect main(0, 0, screenWidth, h);
        CWnd* mainWnd = AfxGetMainWnd();
        const bool maximized =
            mainWnd != nullptr && mainWnd->m_hWnd != nullptr && ::IsZoomed(mainWnd->m_hWnd);
        if (mainWnd != nullptr && mainWnd->m_hWnd != nullptr)
            mainWnd->GetWindowRect(&main);
        CRect r;
        if (maximized) {
            // Centred when the main window is maximised: on a screen 1920 wide, w is 1440 and
            // right is 1440 + 240 = 1680, which leaves 240 on either side.
            r.right = w + (screenWidth - w) / 2;
            r.top = 0;
        } else {
            r.top = std::max(0, (int)main.top);
            r.right = std::min((int)main.right, screenWidth);
        }
        r.left = r.right - w;
        r.bottom = r.top + h;
        // A main window far to the left would push the dialog off the screen. With its right edge
        // at 1000 and w at 1440, left would be -440, so the dialog spans 0 to 1440 instead.
        if (r.left < 0) {
            r.left = 0;
            r.right = w;
        }
        if (r.bottom > h) {
            r.bottom = h;
            r.top = 0;
        }
        MoveWindow(&r, FALSE);
        CRect overview = childRect(kEditorDlgOverview), split = childRect(kEditorDlgSplitBar);
        // The width is set from the height constant, which makes the overview square; the split
        // bar, 3 pixels wide, starts at its right edge.
        overview.right = overview.left + kEditorDlgOverviewHeight;
        moveChild(kEditorDlgOverview, overview);
        split.left = overview.left + kEditorDlgOverviewHeight;
        split.right = split.left + 3;
        moveChild(kEditorDlgSplitBar, split);
        firstOpening = 0;
        return;
    }
    if (savedMaximized)
        ShowWindow(SW_SHOWMAXIMIZED);
    else
        MoveWindow(&savedWindow, FALSE);
    moveChild(kEditorDlgSplitBar, savedSplit);
}

// Set-up.

BOOL CMotEditDlg::OnInitDialog()
{
    CEditorBaseDlg::OnInitDialog();
    // Without the tool bar or the status bar the base stopped its set-up: the dialog stays bare.
    if (m_splitBar.m_hWnd == nullptr)
        return FALSE;
    SetWindowText(kEditorTitle);
    CToolBarCtrl& bar = m_toolBar.GetToolBarCtrl();
    // Removes one button per call, the first with that id, and does nothing when the bar has none.
    // A second button with the same id therefore survives, and the colour box relies on that.
    auto removeFirst = [&](UINT id) {
        const int index = m_toolBar.CommandToIndex(id);
        if (index >= 0)
            bar.DeleteButton(index);
    };
    // The first colour button, canvas size and the clipboard commands are not offered; the first
    // separator goes with them.
    for (UINT id : {784u, 782u, 723u, 724u, 725u})
        removeFirst(id);
    for (int i = 0; i < m_toolBar.GetCount(); i++)
        if (m_toolBar.GetItemID(i) == 0) {
            // The indices behind a deleted button move down, so the loop must not go on; one
            // separator is all that should go.
            bar.DeleteButton(i);
            break;
        }

    // The button states are polled: ten times a second OnTimer brings them in line with the
    // current motif.
    m_nTimer = SetTimer(kMotDlgTimer, 100, nullptr);
    m_toolTips.Create(&m_toolBar);
    m_toolTips.Activate(TRUE);

    // A child of the dialog and not of the bar, so its placement is in dialog coordinates, and it
    // has to be raised above the bar that it overlaps.
    m_applyButton.Create("Apply", WS_CHILD | WS_VISIBLE, ApplyPlacement(), this, kMotDlgApply);
    m_applyButton.SendMessage(WM_SETFONT, (WPARAM)uiGetDialogFont(), TRUE);
    m_applyButton.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The colour box over the second colour button, when the bar holds one.
    const int colourIndex = m_toolBar.CommandToIndex(kMotCmdColor);
    if (colourIndex >= 0) {
        // Turning the button into a separator 100 pixels wide opens a gap in the bar. The
        // rectangle is read afterwards, since the change alters it.
        m_toolBar.SetButtonInfo(colourIndex, kMotCmdColor, TBBS_SEPARATOR, 100);
        CRect r;
        m_toolBar.GetItemRect(colourIndex, &r);
        // For a drop-down box the height given at creation includes the opened list, not just the
        // closed field.
        r.bottom = r.top + 100;
        // Owned by the dialog; OnDestroy destroys its window and deletes the object.
        m_pColorCombo = new CMotEditColorCombo;
        m_pColorCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                  CBS_HASSTRINGS,
                              r, &m_toolBar, kMotCmdColor);
        // The items carry no text because the box is owner-drawn; their number matches the 32
        // thread colours that go into a palette.
        for (int i = 0; i < 32; i++)
            m_pColorCombo->AddString("");
    }
    // Each call takes away one button, so two passes remove up to two buttons of each id.
    for (int pass = 0; pass < 2; pass++) {
        removeFirst(kMotCmdUnitMm);
        removeFirst(kMotCmdUnitInch);
    }

    // The size boxes and their picture labels, each over a button that becomes a separator.
    auto label = [&](CStatic* control, UINT id, const char* text, UINT bitmapId, HBITMAP* bitmap) {
        // Without such a button on the bar the control is not created at all, which is why later
        // code tests its window handle.
        const int index = m_toolBar.CommandToIndex(id);
        if (index < 0)
            return;
        m_toolBar.SetButtonInfo(index, id, TBBS_SEPARATOR, 20);
        CRect r;
        m_toolBar.GetItemRect(index, &r);
        control->Create(text, WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY | SS_CENTERIMAGE, r, &m_toolBar,
                        id);
        CBitmap picture;
        if (picture.LoadMappedBitmap(bitmapId)) {
            *bitmap = (HBITMAP)picture.Detach();
            control->SetBitmap(*bitmap);
        }
    };
    // Carries the top and bottom of the width box over to the height box so that both line up; the
    // width box must therefore be made first.
    CRect widthRect(0, 0, 0, 0);
    auto box = [&](CEdit* control, UINT id) {
        const int index = m_toolBar.CommandToIndex(id);
        if (index < 0)
            return;
        m_toolBar.SetButtonInfo(index, id, TBBS_SEPARATOR, 40);
        CRect r;
        m_toolBar.GetItemRect(index, &r);
        r.top += 2;
        r.right -= 2;
        r.bottom -= 2;
        if (id == kMotDlgWidthBox)
            widthRect = r;
        else {
            r.top = widthRect.top;
            r.bottom = widthRect.bottom;
        }
        control->CreateEx(WS_EX_STATICEDGE, "Edit", nullptr,
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, r, &m_toolBar, id);
        control->SendMessage(WM_SETFONT, (WPARAM)uiGetDialogFont(), TRUE);
    };
    label(&m_widthLabel, kMotDlgWidthLabel, "x", IDB_MOTIF_LABEL_WIDTH, &m_hWidthBitmap);
    box(&m_widthBox, kMotDlgWidthBox);
    label(&m_heightLabel, kMotDlgHeightLabel, "y", IDB_MOTIF_LABEL_HEIGHT, &m_hHeightBitmap);
    box(&m_heightBox, kMotDlgHeightBox);

    // Keep proportions starts released and the boxes in percent: each command inverts its flag.
    m_bKeepProportions = !m_bKeepProportions;
    OnKeepProportions();
    m_bPercent = 0;
    OnSizeUnit(kMotCmdUnitPercent);

    for (CWnd* control : {(CWnd*)&m_widthLabel, (CWnd*)&m_widthBox})
        if (control->m_hWnd != nullptr)
            m_toolTips.AddTool(control, "Width");
    for (CWnd* control : {(CWnd*)&m_heightLabel, (CWnd*)&m_heightBox})
        if (control->m_hWnd != nullptr)
            m_toolTips.AddTool(control, "Height");
    ::SetWindowLongA(m_toolBar.m_hWnd, GWL_STYLE,
                     ::GetWindowLongA(m_toolBar.m_hWnd, GWL_STYLE) | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);

    // The panes over their placeholders: the list, the overview, the design frame (which makes the
    // design window and the preview).
    auto takePlaceholder = [&](int id) {
        // The rectangle has to be read before the placeholder is destroyed, since the new pane
        // takes over both its place and its id.
        const CRect r = childRect(id);
        if (HWND placeholder = ::GetDlgItem(m_hWnd, id))
            ::DestroyWindow(placeholder);
        return r;
    };
    const LPCSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS);
    CRect r = takePlaceholder(kEditorDlgList);
    CMotEditListWnd* list = new CMotEditListWnd;
    m_pListWnd = list;
    list->CreateEx(WS_EX_CLIENTEDGE, windowClass, "ListWnd", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r, this,
                   kEditorDlgList);
    r = takePlaceholder(kEditorDlgOverview);
    m_pAerialWnd = new CMotEditAerialWnd;
    m_pAerialWnd->CreateEx(WS_EX_CLIENTEDGE, windowClass, "AerialWnd", WS_CHILD | WS_VISIBLE, r, this,
                           kEditorDlgOverview);
    r = takePlaceholder(kEditorDlgWork);
    CMotEditFrameWnd* frame = new CMotEditFrameWnd;
    m_pFrameWnd = frame;
    frame->CreateEx(WS_EX_CLIENTEDGE, windowClass, "DesignFrame", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r,
                    this, kEditorDlgWork);
    // Set here only if creating the frame has not already filled it in; the same holds for the
    // preview below.
    if (m_pEditWnd == nullptr)
        m_pEditWnd = frame->GetDesignWnd();
    if (m_pPreviewWnd == nullptr)
        m_pPreviewWnd = (CMotEditPreviewWnd*)frame->GetPreviewWnd();

    // The motifs of the current motif's folder, the current one shown.
    char current[260] = {};
    // In spite of the function's name the text is used as a full file path: it is compared with
    // the motifs' file names below, and its folder is cut from a copy so that it stays whole.
    pathGetMotifFolder(current);
    {
        CWaitCursor wait;
        char folder[260];
        lstrcpynA(folder, current, sizeof folder);
        if (pathKeepFolder(folder))
            ::SetCurrentDirectoryA(folder);
        // The search uses a pattern without a folder, so the current directory must be set before
        // this call.
        loadCurrentFolder();
    }
    HWND design = m_pEditWnd != nullptr ? m_pEditWnd->m_hWnd : nullptr;
    if (list->GetCount() > 0) {
        int shown = 0;
        bool found = false;
        for (int i = 0; i < list->GetCount(); i++) {
            MotifDoc* doc = list->GetMotif(i);
            // Compared without regard to case, as Windows file names are. Without a match the
            // first motif is shown and Apply stays enabled, because that motif is not the current
            // one.
            if (doc != nullptr && lstrcmpiA(doc->m_szFileName, current) == 0) {
                shown = i;
                found = true;
                break;
            }
        }
        list->SetCurrent(shown);
        list->Layout(shown * kMotDlgTilePitch);
        if (design != nullptr)
            ::SendMessageA(design, kMotMsgSetMotif, 0, (LPARAM)list->GetMotif(shown));
        // That motif is the current motif already.
        if (found)
            m_applyButton.EnableWindow(FALSE);
    } else if (design != nullptr) {
        ::SendMessageA(design, kMotMsgSetMotif, 0, 0);
    }
    // motifEditorOpen sets instance before it creates the window, so the test holds for the dialog
    // it opens; another dialog object would not take over the source. PostNcDestroy withdraws the
    // callback.
    if (instance == nullptr || instance == this)
        motifSetEditorElementsSource(editorElements);
    // FALSE keeps the dialog manager from giving the focus to a control of its own choice.
    return FALSE;
}

// Adds to the list without clearing it, so a caller that changes folders has to empty it first.
// Files that cannot be read are passed over.
void CMotEditDlg::loadCurrentFolder()
{
    CMotEditListWnd* list = GetListWnd();
    if (list == nullptr)
        return;
    CStringList files;
    fileFindSorted("*.mtf", &files, 1);
    CRect fit(0, 0, 0, 0);
    if (CMotEditDesignWnd* design = GetDesignWnd())
        design->GetClientRect(&fit);
    fit.DeflateRect(10, 10);
    for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
        const CString& path = files.GetNext(pos);
        if (MotifDoc* doc = motifDocFromFile(path, fit))
            list->AddMotif(doc);
    }
}

// Gives the last 70 pixels of the bar, with the height of the Select button, in dialog
// coordinates. The button's rectangle is relative to the bar and has to be mapped before the two
// can be combined.
CRect CMotEditDlg::ApplyPlacement()
{
    if (m_toolBar.m_hWnd == nullptr)
        return CRect(0, 0, 0, 0);
    CRect bar, item(0, 0, 0, 0);
    m_toolBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    const int index = m_toolBar.CommandToIndex(kMotCmdSelect);
    if (index >= 0) {
        m_toolBar.GetItemRect(index, &item);
        ::MapWindowPoints(m_toolBar.m_hWnd, m_hWnd, (POINT*)&item, 2);
    }
    return CRect(bar.right - 70, item.top, bar.right, item.bottom);
}

void CMotEditDlg::OnSize(UINT type, int cx, int cy)
{
    // The base goes first, because the button's place is derived from the bar's rectangle. Size
    // messages can also arrive before the button exists.
    CEditorBaseDlg::OnSize(type, cx, cy);
    if (m_applyButton.m_hWnd != nullptr) {
        const CRect place = ApplyPlacement();
        m_applyButton.MoveWindow(&place, TRUE);
    }
}

BOOL CMotEditDlg::PreTranslateMessage(MSG* msg)
{
    // The tooltip control does not see mouse moves over the boxes and labels by itself; they have
    // to be passed on to it.
    if (msg->message == WM_MOUSEMOVE && m_toolTips.m_hWnd != nullptr)
        m_toolTips.RelayEvent(msg);
    if (msg->message == WM_KEYDOWN) {
        const HWND focus = ::GetFocus();
        CEdit* box = nullptr;
        if (focus != nullptr && focus == m_widthBox.m_hWnd)
            box = &m_widthBox;
        else if (focus != nullptr && focus == m_heightBox.m_hWnd)
            box = &m_heightBox;
        // Keys pressed in a size box are kept from the dialog's own key handling, so Enter applies
        // the size instead of pressing a default button.
        if (box != nullptr) {
            switch (msg->wParam) {
            case VK_RETURN:
                ApplySizeBoxes();
                break;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_DELETE:
            case VK_HOME:
            case VK_END:
                // Returning TRUE drops the key message, so keys that produce no usable character
                // are sent to the box directly. Typed characters and Backspace reach it as the
                // character messages that TranslateMessage posts.
                box->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
                break;
            default:
                ::TranslateMessage(msg);
                break;
            }
            return TRUE;
        }
    }
    return CEditorBaseDlg::PreTranslateMessage(msg);
}

void CMotEditDlg::OnTimer(UINT_PTR id)
{
    if (id != m_nTimer && id != (UINT_PTR)kMotDlgTimer) {
        CEditorBaseDlg::OnTimer(id);
        return;
    }
    CMotEditDesignWnd* design = GetDesignWnd();
    if (design == nullptr || design->m_hWnd == nullptr || m_toolBar.m_hWnd == nullptr)
        return;
    CToolBarCtrl& bar = m_toolBar.GetToolBarCtrl();
    MotifDoc* doc = design->GetMotif();
    // Without a motif the whole bar is walked, so that each button gets a definite state; id 0
    // marks a separator and is skipped.
    if (doc == nullptr) {
        for (int i = 0; i < m_toolBar.GetCount(); i++) {
            const UINT command = m_toolBar.GetItemID(i);
            if (command == 0)
                continue;
            const bool enable = std::find(std::begin(kDoneWithoutDoc), std::end(kDoneWithoutDoc),
                                          (int)command) != std::end(kDoneWithoutDoc);
            bar.EnableButton((int)command, enable);
        }
        return;
    }
    bar.EnableButton(kMotCmdSave, TRUE);
    for (int command : {kMotCmdCopy, kMotCmdCut, kMotCmdPaste})
        bar.EnableButton(command, FALSE);
    // The undo state belongs to the motif, so these two buttons change as soon as another motif is
    // shown.
    bar.EnableButton(kMotCmdUndo, undoCanUndo(doc->m_pUndo, nullptr));
    bar.EnableButton(kMotCmdRedo, undoCanRedo(doc->m_pUndo, nullptr));
    bar.EnableButton(kMotCmdSelect, doc->m_pElements != nullptr);
    bar.EnableButton(kMotCmdSelectStitches, doc->m_pElements != nullptr);
    bar.EnableButton(kMotCmdManualStitch, TRUE);
    bar.EnableButton(kMotCmdCanvasSize, TRUE);
}

// Commands.

void CMotEditDlg::OnNewMotif()
{
    CMotEditNewMotifDlg ask(this);
    if (ask.DoModal() != IDOK)
        return;
    CMotEditListWnd* list = GetListWnd();
    MotifDoc* doc = new MotifDoc;
    doc->m_bHasFileName = 0;
    doc->m_bModified = 0;
    // The first "Untitled<n>" that no listed motif has as its base name.
    std::string name;
    // Compares base names, so a listed "C:\motifs\Untitled1.mtf" blocks "Untitled1". With
    // Untitled1 and Untitled3 in the list the new motif becomes Untitled2.
    auto taken = [&](const char* candidate) {
        for (int i = 0; list != nullptr && i < list->GetCount(); i++) {
            MotifDoc* other = list->GetMotif(i);
            if (other != nullptr && baseName(other->m_szFileName) == candidate)
                return true;
        }
        return false;
    };
    for (int n = 1; n <= kNewMotifNames; n++) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "Untitled%d", n);
        if (!taken(candidate)) {
            name = candidate;
            break;
        }
    }
    lstrcpynA(doc->m_szFileName, name.c_str(), sizeof doc->m_szFileName);
    doc->m_dWidth = ask.m_dWidth;
    doc->m_dHeight = ask.m_dHeight;
    doc->m_dScrollX = doc->m_dScrollY = 0.0;
    // The zoom depends on the canvas size, so both measures must be set before it.
    doc->m_dZoom = fitZoom(doc->m_dWidth, doc->m_dHeight);
    COLORREF colors[32];
    threadColors(colors);
    // Entries 32 and above stay black; the first 32 take the thread colours.
    std::memset(doc->m_Palette, 0, sizeof doc->m_Palette);
    for (int i = 0; i < 32; i++)
        putColor(doc->m_Palette, i, colors[i]);
    if (list == nullptr) {
        // No list means no owner for the new document, so it is deleted here.
        delete doc;
        return;
    }
    list->AddMotif(doc);
    const int count = list->GetCount();
    list->SetCurrent(count - 1);
    CRect client;
    list->GetClientRect(&client);
    // Scrolls so that the new tile at the end is visible. If the pitch were 100, five motifs in a
    // window 300 high would give 5 x 100 + 8 - 300 = 208; a list that fits gives 0.
    list->Layout(std::max(0, count * kMotDlgTilePitch + 8 - (int)client.Height()));
    if (m_pEditWnd != nullptr)
        m_pEditWnd->SendMessage(kMotMsgSetMotif, 0, (LPARAM)doc);
}

void CMotEditDlg::OnOpenFolder()
{
    CMotEditListWnd* list = GetListWnd();
    if (list == nullptr)
        return;
    char start[260] = {}, chosen[260] = {};
    pathGetMotifFolder(start);
    // The folder is asked for before anything is closed, so cancelling here leaves the open motifs
    // alone.
    if (!patBrowseForFolder(m_hWnd, start, chosen))
        return;
    list->SendMessage(WM_COMMAND, kMotListCloseAll);
    // Motifs that remain mean the closing was cancelled; the new folder is then not loaded and the
    // directory is unchanged.
    if (list->GetCount() > 0)
        return;
    {
        CWaitCursor wait;
        ::SetCurrentDirectoryA(chosen);
        loadCurrentFolder();
    }
    // A folder without readable motifs leaves the list without a current entry and sends null,
    // which empties the design window.
    MotifDoc* first = list->GetCount() > 0 ? list->GetMotif(0) : nullptr;
    list->SetCurrent(first != nullptr ? 0 : -1);
    if (m_pEditWnd != nullptr)
        m_pEditWnd->SendMessage(kMotMsgSetMotif, 0, (LPARAM)first);
    list->Layout(0);
}

void CMotEditDlg::showCaption(MotifDoc* doc)
{
    // Sizes are held in mm and divided for display: 50.8 mm is shown as 2.00 in inch mode.
    const double k = optIsInchUnit() ? 25.4 : 1.0;
    char caption[600];
    std::snprintf(caption, sizeof caption, "%s - [%s (%0.2lf x %0.2lf)]", kEditorTitle,
                  baseName(doc->m_szFileName).c_str(), doc->m_dWidth / k, doc->m_dHeight / k);
    SetWindowText(caption);
}

void CMotEditDlg::OnSave()
{
    MotifDoc* doc = GetCurrentDoc();
    if (doc == nullptr)
        return;
    // Saving can give the motif another name, so the name box, the caption and the list are
    // refreshed afterwards.
    doc->SaveAs();
    m_nameEdit.SetWindowText(doc->m_szFileName);
    showCaption(doc);
    if (m_pListWnd != nullptr)
        m_pListWnd->SendMessage(kMotMsgRender);
}

void CMotEditDlg::OnUndo()
{
    MotifDoc* doc = GetCurrentDoc();
    if (doc == nullptr)
        return;
    // 1 steps back and 0, in OnRedo, steps forward. The same document is then sent again so that
    // the design window takes up the changed content.
    doc->UndoRedo(1);
    m_pEditWnd->SendMessage(kMotMsgSetMotif, 0, (LPARAM)doc);
}

void CMotEditDlg::OnRedo()
{
    MotifDoc* doc = GetCurrentDoc();
    if (doc == nullptr)
        return;
    doc->UndoRedo(0);
    m_pEditWnd->SendMessage(kMotMsgSetMotif, 0, (LPARAM)doc);
}

void CMotEditDlg::OnSelectTool()
{
    MotifDoc* doc = GetCurrentDoc();
    if (doc == nullptr)
        return;
    // The old command must go before the new one is made: its destructor may reset modes such as
    // the knot mode, which would undo what the new constructor sets up.
    doc->DeleteCommands();
    doc->m_pCmdB = new CMotEditCmd5SelectEle(kMotCmdSelect, m_pEditWnd->m_hWnd, doc);
    m_pEditWnd->SendMessage(kMotMsgRender);
}

void CMotEditDlg::OnSelectStitchesTool()
{
    MotifDoc* doc = GetCurrentDoc();
    if (doc == nullptr)
        return;
    // Stitches are chosen on one polyline: the first selected one stays selected alone.
    if (doc->m_pSelection != nullptr && !doc->m_pSelection->IsEmpty()) {
        // Taken before SelectAll clears the marks; the selection list is then rebuilt from the
        // single mark that is set again.
        CElement* first = (CElement*)doc->m_pSelection->GetHead();
        doc->SelectAll(0);
        if (first != nullptr)
            first->SetSelected(TRUE);
        doc->RebuildSelection(1);
    }
    if (doc->m_pCmdB != nullptr && doc->m_pCmdB->IsKindOf(RUNTIME_CLASS(CMotEditCmd5SelectSti))) {
        // A stitch selection already running is kept with its state; the button is just shown as
        // pressed again.
        m_toolBar.GetToolBarCtrl().PressButton(kMotCmdSelectStitches, TRUE);
    } else {
        doc->DeleteCommands();
        doc->m_pCmdB = new CMotEditCmd5SelectSti(kMotCmdSelectStitches, m_pEditWnd->m_hWnd, doc);
    }
    m_pEditWnd->SendMessage(kMotMsgRender);
}

void CMotEditDlg::OnManualStitchTool()
{
    MotifDoc* doc = GetCurrentDoc();
    if (doc == nullptr)
        return;
    doc->DeleteCommands();
    CMotEditCmd3ManualSti* cmd = new CMotEditCmd3ManualSti(kMotCmdManualStitch, m_pEditWnd->m_hWnd, doc);
    doc->m_pCmdB = cmd;
    // Stitching goes on from the motif's last knot, or starts at the canvas centre.
    CPointD start(doc->m_dWidth / 2, doc->m_dHeight / 2);
    if (doc->m_pElements != nullptr && !doc->m_pElements->IsEmpty()) {
        // The cast gives null for an element that is not a polyline, and the start then stays at
        // the centre, for example (50, 30) on a canvas of 100 x 60 mm.
        CPly* last = DYNAMIC_DOWNCAST(CPly, doc->m_pElements->GetTail());
        if (last != nullptr && last->GetKnotCount() > 0 && last->GetKnotArray() != nullptr)
            start = last->GetKnotArray()[last->GetKnotCount() - 1];
    }
    // Stands in for the user's first press, so the next real click already draws a line from this
    // point.
    cmd->OnLButtonDown(0, start);
    m_pEditWnd->SendMessage(kMotMsgRender);
}

void CMotEditDlg::OnLibrary()
{
    // Must be set before the message, since SendMessage runs the whole closing at once. The object
    // may be deleted when it returns, so no member may be used after it.
    backToLibrary = 1;
    SendMessage(WM_CLOSE);
}

void CMotEditDlg::OnApply()
{
    if (m_pEditWnd != nullptr)
        m_pEditWnd->SetFocus();
    if (MotifDoc* doc = GetCurrentDoc()) {
        if (motifSetCurrent(doc)) {
            // Only a motif that has a file can be found again at the next start.
            if (doc->m_bHasFileName)
                pathSetMotifFolder(doc->m_szFileName);
            m_applyButton.EnableWindow(FALSE);
        } else {
            appMessageBeep(0xFFFFFFFF);
        }
    }
    // Runs even without a motif or after a refusal, because the spacing values come from the
    // preview and not from the motif.
    applyToStitchToolBar();
}

void CMotEditDlg::applyToStitchToolBar()
{
    CMotEditPreviewWnd* preview = m_pPreviewWnd;
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = main != nullptr ? main->GetStitchToolBar() : nullptr;
    if (preview == nullptr || bar == nullptr || bar->m_hWnd == nullptr)
        return;
    // The bar's current stitch decides which fields are written; for a stitch that is not one of
    // the four motif stitches nothing changes.
    const int group = bar->GetGroupId(), type = bar->GetTypeId();
    enum { kLine, kFill, kFontLine, kFontFill, kOther } kind = kOther;
    if (group == ID_STITCH_GROUP_SPECIAL && type == ID_STITCH_MOTIF_LINE)
        kind = kLine;
    else if (group == ID_STITCH_GROUP_SPECIAL && type == ID_STITCH_MOTIF_FILL)
        kind = kFill;
    else if (group == ID_STITCH_GROUP_LETTERING && type == ID_STITCH_LETTERING_MOTIF_LINE)
        kind = kFontLine;
    else if (group == ID_STITCH_GROUP_LETTERING && type == ID_STITCH_LETTERING_MOTIF_FILL)
        kind = kFontFill;
    if (kind == kOther)
        return;
    CStitch* stitch = CreateStitchByCmdId(group, type);
    if (stitch == nullptr)
        return;
    // The bar's values are loaded first, so that parameters the preview does not have survive the
    // round trip; the preview's values then replace their own.
    stitch->ApplyParamPage(bar->GetValues(), FALSE);
    // Stays null for the two line stitches, so the option bar is refilled for the fills alone, and
    // only while the matching command is running.
    const char* command = nullptr;
    switch (kind) {
    case kLine:
        if (CStitch_Line_Motif* line = DYNAMIC_DOWNCAST(CStitch_Line_Motif, stitch))
            line->MotifSize = preview->m_dMotifSize;
        break;
    case kFontLine:
        if (CStitch_Font_Motif_Line* line = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Line, stitch))
            line->MotifSpacing = preview->m_dMotifSize;
        break;
    case kFill:
        if (CStitch_Fill_Motif* fill = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, stitch)) {
            fill->MotifLengthA = preview->m_dMotifLengthA;
            fill->MotifLengthB = preview->m_dMotifLengthB;
            fill->MotifSize = preview->m_dMotifSize;
            fill->MotifLengthD = preview->m_dMotifLengthD;
            fill->Angle = preview->m_nAngle;
            // The preview counts its kinds from 0, the stitch its arrangements from 1: kind 0
            // becomes arrangement 1.
            fill->MotifArrangement = preview->m_nKind + 1;
        }
        command = "CCmdStiAuto_Fill_Motif";
        break;
    case kFontFill:
        if (CStitch_Font_Motif_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Fill, stitch)) {
            fill->MotifLengthA = preview->m_dMotifLengthA;
            fill->MotifLengthB = preview->m_dMotifLengthB;
            fill->MotifSize = preview->m_dMotifSize;
            fill->MotifLengthD = preview->m_dMotifLengthD;
            fill->Angle = preview->m_nAngle;
            fill->MotifArrangement = preview->m_nKind + 1;
        }
        command = "CCmdStiAuto_Font_MotifFill";
        break;
    default:
        break;
    }
    if (command != nullptr && currentCommandIs(command))
        main->FillOptionBar(group, type, stitch);
    stitch->FillParamPage(bar->GetValues());
    // The bar's controls show the block, so that the next stitch command reads these values back.
    bar->ShowValues(false);
    // The stitch was just a carrier for the values; FillParamPage has already written them back to
    // the bar's block.
    delete stitch;
}

// Closing.

void CMotEditDlg::OnClose()
{
    CMotEditListWnd* list = GetListWnd();
    if (list != nullptr) {
        // Sent rather than posted, so the count below already reflects what the user decided for
        // each motif.
        list->SendMessage(WM_COMMAND, kMotListCloseAll);
        if (list->GetCount() > 0) {
            // Saving was cancelled: the editor stays, and a later close does not open the library.
            backToLibrary = 0;
            return;
        }
    }
    // Leads through OnDestroy to PostNcDestroy, which deletes the object; nothing may follow this
    // call.
    DestroyWindow();
}

void CMotEditDlg::OnDestroy()
{
    CEditorBaseDlg::OnDestroy();
    editorOpen = 0;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    // The window still exists at this point, which makes this the last chance to read its
    // placement.
    GetWindowPlacement(&placement);
    savedMaximized = placement.showCmd == SW_SHOWMAXIMIZED;
    GetWindowRect(&savedWindow);
    // A maximised window reports the rectangle of the full screen; the normal position is the one
    // worth restoring after it is maximised no more.
    if (savedMaximized)
        savedWindow = placement.rcNormalPosition;
    if (m_splitBar.m_hWnd != nullptr) {
        m_splitBar.GetWindowRect(&savedSplit);
        ScreenToClient(&savedSplit);
    }
    m_pPreviewWnd = nullptr;
    if (m_pColorCombo != nullptr) {
        if (m_pColorCombo->m_hWnd != nullptr)
            m_pColorCombo->DestroyWindow();
        // Destroying the window does not free the object, so both steps are needed.
        delete m_pColorCombo;
        m_pColorCombo = nullptr;
    }
    for (HBITMAP* bitmap : {&m_hWidthBitmap, &m_hHeightBitmap}) {
        // A static control does not free the bitmap it was given, so the handles from OnInitDialog
        // are deleted here.
        if (*bitmap != nullptr)
            ::DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

void CMotEditDlg::PostNcDestroy()
{
    // The window is gone for good: the object goes, and then the Motif Library opens when the
    // Library command asked for it. Nothing touches this object after the delete.
    const int toLibrary = backToLibrary;
    // Cleared at once, so that the next ordinary close does not open the library again.
    backToLibrary = 0;
    if (instance == this) {
        instance = nullptr;
        // The callback reads instance, so the two are withdrawn together.
        motifSetEditorElementsSource(nullptr);
    }
    delete this;
    if (toLibrary) {
        editorOpen = 0;
        motifToolOpen();
    }
}

// Entry points.

BOOL motifEditorOpen()
{
    // A second call brings the open editor to the front instead of making another one.
    if (instance != nullptr) {
        const BOOL was = instance->ShowWindow(SW_SHOW);
        instance->SetActiveWindow();
        return was;
    }
    CMotEditDlg* dialog = new CMotEditDlg(AfxGetMainWnd());
    // Set before Create because OnInitDialog runs inside it and compares this pointer with itself.
    instance = dialog;
    editorOpen = 1;
    if (!dialog->Create(IDD_EDITOR, AfxGetMainWnd())) {
        // A dialog that never got its window is not deleted by PostNcDestroy.
        if (instance == dialog) {
            // If instance no longer points to this dialog, PostNcDestroy has already run and
            // deleted it, and a second delete would be wrong.
            instance = nullptr;
            delete dialog;
        }
        editorOpen = 0;
        motifSetEditorElementsSource(nullptr);
        return FALSE;
    }
    // ShowWindow tells whether the window was visible before, so FALSE here does not mean that
    // opening failed.
    return dialog->ShowWindow(SW_SHOW);
}

CMotEditDlg* motifEditorGet()
{
    return instance;
}

int motifEditorIsOpen()
{
    return editorOpen;
}

// Takes over the list it is given: the elements and the list itself are destroyed, so the caller
// may use just the result. Elements other than polylines are dropped; null gives null.
CDudList* motifEditorConvertList(CDudList* list)
{
    if (list == nullptr)
        return nullptr;
    CDudList* converted = new CDudList;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        CElement* element = (CElement*)list->GetNext(pos);
        if (element != nullptr && element->IsKindOf(RUNTIME_CLASS(CPly)))
            converted->AddTail(new CMotPly(element));
    }
    // Comes after the loop because each new polyline is built from an element of the old list.
    list->DeleteAll();
    delete list;
    return converted;
}

// The caller owns the result and gets null for an empty path or an unreadable file. fit is the
// pixel area for the starting zoom.
MotifDoc* motifDocFromFile(const char* path, const RECT& fit)
{
    if (path == nullptr || path[0] == 0)
        return nullptr;
    COLORREF threads[32];
    threadColors(threads);
    float width = 0, height = 0;
    BYTE palette[768] = {};
    CDudList* read = nullptr;
    if (motifReadFile(path, &width, &height, palette, 256, &read) != 0)
        return nullptr;
    MotifDoc* doc = new MotifDoc;
    doc->m_dWidth = width;
    doc->m_dHeight = height;
    doc->m_pElements = motifEditorConvertList(read);
    // 2.5 mm of free canvas on every side.
    if (doc->m_pElements != nullptr) {
        for (POSITION pos = doc->m_pElements->GetHeadPosition(); pos != nullptr;)
            if (CElement* element = (CElement*)doc->m_pElements->GetNext(pos))
                element->Move(CPointD(2.5, 2.5), nullptr);
        doc->m_dWidth += 5.0;
        doc->m_dHeight += 5.0;
    }
    lstrcpynA(doc->m_szFileName, path, sizeof doc->m_szFileName);
    doc->m_bHasFileName = 1;
    // The margin and the palette entries added on loading do not count as an edit, so an untouched
    // motif stays unmodified.
    doc->m_bModified = 0;
    std::memcpy(doc->m_Palette, palette, sizeof doc->m_Palette);
    // The entries after the motif's own colours take thread colours the palette lacks; each ends
    // with the highest-numbered one that the entries before it do not hold.
    for (int k = std::max(0, doc->GetColorCount()); k < 32; k++)
        for (int t = 0; t < 32; t++)
            if (!paletteHolds(doc->m_Palette, k, threads[t]))
                putColor(doc->m_Palette, k, threads[t]);
    // Worked out last, because the margin has enlarged the canvas.
    doc->m_dZoom = zoomFor(fit, doc->m_dWidth, doc->m_dHeight);
    return doc;
}

// Compares the squared distances in red, green and blue: (255, 0, 0) and (250, 10, 0) are 25 + 100
// + 0 = 125 apart. The table must hold 32 colours; a null table gives 0.
int motifNearestColorRef(const COLORREF* colors, COLORREF color)
{
    int best = 0;
    // The largest distance possible, that of black and white, so the first colour is accepted
    // whatever it is.
    long best_distance = 195075; // 3 x 255 x 255
    for (int i = 0; colors != nullptr && i < 32; i++) {
        const long dr = (long)GetRValue(colors[i]) - GetRValue(color);
        const long dg = (long)GetGValue(colors[i]) - GetGValue(color);
        const long db = (long)GetBValue(colors[i]) - GetBValue(color);
        const long d = dr * dr + dg * dg + db * db;
        // The equal sign lets a later entry win a tie: if entries 3 and 7 hold the same nearest
        // colour, the result is 7.
        if (d <= best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}
