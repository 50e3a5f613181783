// The main frame's status bar.
#include "interfacetool/dudstatusbar.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "platform/designoptions.h"

#include <cmath>
#include <cstring>

// Writes texts into status bar panes found by id, paints three icons over the panes the control
// has drawn, and lays a progress control and tool tips over pane rectangles. The base class
// handles a window message first wherever the work here depends on its outcome: icons go on after
// its painting, and overlays move after its resizing. Pane lookups go through CommandToIndex each
// time, so an id the bar lacks is skipped. Prompts set through the methods here go straight to
// pane 0, while WM_SETTEXT passes a filter that asks the active command first.
IMPLEMENT_DYNAMIC(CDudStatusBar, CStatusBar)

namespace
{
constexpr UINT kMeasureFormat = 18068;
// One past the highest layer that is shown; SetLayer folds numbers outside 0..99 into it.
constexpr int kNoLayer = 100;
constexpr UINT kProgressId = 1;
constexpr int kDefaultIconWidth = 18;
constexpr int kIconSize = 16;

// The icon panes: pane id, icon, tip string; the tool number is the row.
const struct IconPane {
    // The row number also indexes m_icons, so rows and loaded icons must stay in the same order.
    UINT paneId;
    UINT iconId;
    UINT tipId;
} kIconPanes[] = {{IDS_PANE_MEASURE_ICON, 551, 35431},
                  {IDS_PANE_POSITION_ICON, 552, 35432},
                  {IDS_PANE_LAYER_ICON, 562, 35433}};
} // namespace

// Static, so one value serves every bar of this class; Init replaces it with the measured width.
int CDudStatusBar::s_nIconMinWidth = kDefaultIconWidth;

BEGIN_MESSAGE_MAP(CDudStatusBar, CStatusBar)
ON_WM_CREATE()
END_MESSAGE_MAP()

CDudStatusBar::CDudStatusBar()
    : m_pToolTip(NULL), m_icons(), m_nLayer(0), m_swatch(::GetSysColor(COLOR_BTNFACE))
{
}

CDudStatusBar::~CDudStatusBar()
{
    // The icons are loaded without LR_SHARED, so each handle belongs to this object and must be
    // destroyed here.
    for (HICON& icon : m_icons) {
        if (icon != NULL)
            ::DestroyIcon(icon);
        icon = NULL;
    }
    if (m_pToolTip != NULL && m_pToolTip->m_hWnd != NULL)
        m_pToolTip->DestroyWindow();
    delete m_pToolTip;
    if (m_progress.m_hWnd != NULL)
        m_progress.DestroyWindow();
}

int CDudStatusBar::OnCreate(LPCREATESTRUCTA createStruct)
{
    if (CStatusBar::OnCreate(createStruct) == -1)
        return -1;
    // Created empty and without WS_VISIBLE; followPanes gives it a size when SetProgress first
    // shows it. If creation fails, its window handle stays null, which the progress methods test
    // before use.
    if (m_progress.Create(WS_CHILD | PBS_SMOOTH, CRect(0, 0, 0, 0), this, kProgressId))
        m_progress.SetRange(0, 100);
    m_pToolTip = new CToolTipCtrl;
    if (m_pToolTip->Create(this))
        m_pToolTip->Activate(TRUE);
    // An icon that fails to load stays NULL, and paintIcons then leaves its pane plain.
    for (int i = 0; i < 3; i++)
        m_icons[i] = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIconPanes[i].iconId),
                                         IMAGE_ICON, kIconSize, kIconSize, 0);
    return 0;
}

CString CDudStatusBar::GetPaneTextById(UINT id) const
{
    int index = CommandToIndex(id);
    return index < 0 ? CString() : GetPaneText(index);
}

void CDudStatusBar::setPaneTextById(UINT id, LPCSTR text)
{
    int index = CommandToIndex(id);
    if (index >= 0)
        SetPaneText(index, text);
}

void CDudStatusBar::Init()
{
    if (m_nPanes > 0) {
        UINT id, style;
        int width;
        // Reads the current width so that SetPaneInfo can hand it back unchanged and alter only
        // the style.
        GetPaneInfo(0, id, style, width);
        SetPaneInfo(0, id, SBPS_STRETCH, width);
    }
    setPaneTextById(IDS_PANE_POSITION, "");
    setPaneTextById(IDS_PANE_LAYER, "");
    int index = CommandToIndex(kIconPanes[0].paneId);
    if (index >= 0 && m_hWnd != NULL) {
        CRect pane;
        GetItemRect(index, &pane);
        // An icon pane 20 pixels wide makes 20 the limit, and a pane later squeezed to 19 shows no
        // icon. A pane without width falls back to 18.
        s_nIconMinWidth = pane.Width() >= 1 ? pane.Width() : kDefaultIconWidth;
    }
    setPaneTextById(IDS_PANE_MEASURE, "");
}

void CDudStatusBar::Clear()
{
    setPaneTextById(IDS_PANE_POSITION, "");
    setPaneTextById(IDS_PANE_MEASURE, "");
    setPaneTextById(IDS_PANE_LAYER, "");
    // Set directly along with the blanked pane, so SetLayer(5) after a clear counts as a change
    // and writes the number again, even when 5 was shown before.
    m_nLayer = kNoLayer;
    m_swatch = ::GetSysColor(COLOR_BTNFACE);
    if (m_hWnd != NULL)
        Invalidate();
}

void CDudStatusBar::SetPromptId(UINT stringId)
{
    CString text;
    if (stringId == IDS_PROMPT_BLANK)
        text = " ";
    else
        text.LoadString(stringId);
    SetPrompt(text);
}

void CDudStatusBar::SetPrompt(LPCSTR text)
{
    // The progress bar lies over pane 0 and would cover the new text.
    hideProgress();
    if (m_nPanes > 0)
        SetPaneText(0, text != NULL ? text : "");
}

void CDudStatusBar::ShowCursorPos(CPointD /*cursor*/, CPointD relative)
{
    double x = relative.x, y = relative.y;
    // The division takes the incoming values as millimetres: 50.8 shows as 2.00.
    if (optIsInchUnit()) {
        x /= 25.4;
        y /= 25.4;
    }
    CString text;
    text.Format("  %.2f, %.2f", x, y);
    setPaneTextById(IDS_PANE_POSITION, text);
}

void CDudStatusBar::ShowMeasure(const CPointD* point, int kind, double designWidth, double designHeight)
{
    if (point == NULL) {
        setPaneTextById(IDS_PANE_MEASURE, "");
        return;
    }
    double x = point->x, y = point->y;
    if (kind != 2 && optIsInchUnit()) {
        x /= 25.4;
        y /= 25.4;
    }
    if (std::fabs(x) > designWidth)
        x = 0.0;
    if (std::fabs(y) > designHeight)
        y = 0.0;
    CString text;
    if (kind == 0)
        text.Format(" dx:%.2f, dy:%.2f", x, y);
    else if (kind == 1)
        text.Format(" w:%.2f, h:%.2f", x, y);
    else {
        CString format;
        format.LoadString(kMeasureFormat);
        // The resource's format takes one floating-point number; anything else shows it plainly.
        int conversions = 0;
        bool floating = true;
        for (int i = 0; i < format.GetLength(); i++) {
            if (format[i] != '%')
                continue;
            // "%%" prints a plain percent sign and takes no argument, so both characters are
            // passed over uncounted.
            if (i + 1 < format.GetLength() && format[i + 1] == '%') {
                i++;
                continue;
            }
            conversions++;
            // Skips flags, width and precision to reach the conversion letter: in "%-8.2f" the
            // scan stops at the f. A "*" is not in the set, so such a format is rejected.
            int j = i + 1;
            while (j < format.GetLength() && strchr("-+ #0123456789.", format[j]) != NULL)
                j++;
            floating = floating && j < format.GetLength() && strchr("feEgG", format[j]) != NULL;
        }
        // Format gets exactly one double; a second conversion or a non-floating one would read an
        // argument that was not passed.
        if (conversions == 1 && floating && format.GetLength() < 100)
            text.Format(format, x);
        else
            text.Format(" %.2f", x);
    }
    setPaneTextById(IDS_PANE_MEASURE, text);
}

void CDudStatusBar::SetLayer(int layer)
{
    if (layer < 0 || layer > kNoLayer)
        layer = kNoLayer;
    if (layer == m_nLayer)
        return;
    m_nLayer = layer;
    CString text;
    // For "no layer" the text stays empty, which blanks the pane.
    if (layer < kNoLayer)
        text.Format(" %d", layer);
    setPaneTextById(IDS_PANE_LAYER, text);
    if (m_hWnd != NULL)
        Invalidate();
}

void CDudStatusBar::hideProgress()
{
    // Hides without resetting the position, unlike EndProgress.
    if (m_progress.m_hWnd != NULL && m_progress.IsWindowVisible())
        m_progress.ShowWindow(SW_HIDE);
}

int CDudStatusBar::SetProgress(double fraction)
{
    if (m_progress.m_hWnd == NULL || !::IsWindow(m_progress.m_hWnd))
        return 0;
    // NaN fails the first test and counts as 0.
    if (!(fraction > 0.0))
        fraction = 0.0;
    if (fraction > 1.0)
        fraction = 1.0;
    // Placed only on the change from hidden to shown; while it is visible, WM_SIZE keeps it over
    // the pane.
    if (!m_progress.IsWindowVisible()) {
        followPanes();
        m_progress.ShowWindow(SW_SHOWNA);
    }
    // The cast cuts off decimals, so 0.999 gives 99 and only a full 1.0 reaches 100 and ends the
    // display.
    const int percent = (int)(fraction * 100);
    if (percent >= 100) {
        EndProgress();
        return 0;
    }
    m_progress.SetPos(percent);
    return 0;
}

void CDudStatusBar::EndProgress()
{
    if (m_progress.m_hWnd == NULL)
        return;
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_HIDE);
}

void CDudStatusBar::followPanes()
{
    if (m_hWnd == NULL)
        return;
    if (m_progress.m_hWnd != NULL && m_nPanes > 0) {
        CRect pane;
        GetItemRect(0, &pane);
        m_progress.MoveWindow(&pane, FALSE);
    }
    if (m_pToolTip == NULL || m_pToolTip->m_hWnd == NULL)
        return;
    for (int i = 0; i < 3; i++) {
        int index = CommandToIndex(kIconPanes[i].paneId);
        // The old tool goes before the pane is checked, so a pane no longer on the bar loses its
        // tip and a moved one does not keep its old rectangle.
        m_pToolTip->DelTool(this, (UINT_PTR)i);
        if (index < 0)
            continue;
        CRect pane;
        GetItemRect(index, &pane);
        CString tip;
        tip.LoadString(kIconPanes[i].tipId);
        m_pToolTip->AddTool(this, tip, &pane, (UINT_PTR)i);
    }
}

void CDudStatusBar::paintIcons()
{
    // A client DC, because the base class has already finished the WM_PAINT cycle when this runs.
    CClientDC dc(this);
    for (int i = 0; i < 3; i++) {
        int index = CommandToIndex(kIconPanes[i].paneId);
        if (index < 0)
            continue;
        CRect pane;
        GetItemRect(index, &pane);
        // Filled even when the pane is too narrow for its icon, so no part of an icon remains
        // there.
        dc.FillSolidRect(&pane, ::GetSysColor(COLOR_BTNFACE));
        if (pane.Width() >= s_nIconMinWidth && m_icons[i] != NULL)
            ::DrawIconEx(dc.m_hDC, pane.left, pane.top, m_icons[i], 0, 0, 0, NULL, DI_NORMAL);
    }
}

bool CDudStatusBar::commandKeepsPrompt()
{
    CMainFrameLink* main = mainFrameLink();
    // A missing frame or view carries on as a null command into the class tests below.
    CZuvoView* view = main != NULL ? main->GetActiveZuvoView() : NULL;
    CCmd* command = view != NULL ? view->GetCurrentCmd() : NULL;
    return IsObjectOfClass(command, "CCmd3Select") || IsObjectOfClass(command, "CCmdStiViewMachineCode");
}

LRESULT CDudStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // The control draws its panes first; icons painted before that would be covered.
        LRESULT result = CStatusBar::WindowProc(message, wParam, lParam);
        paintIcons();
        return result;
    }
    case WM_SETTEXT:
        // The frame sets its menu prompts through WM_SETTEXT. Answering 1 without calling the base
        // class reports the text as set and leaves pane 0 as it is.
        if (commandKeepsPrompt())
            return 1;
        break;
    case WM_SIZE: {
        // The base class must lay out the panes first, since followPanes reads their new
        // rectangles.
        LRESULT result = CStatusBar::WindowProc(message, wParam, lParam);
        followPanes();
        return result;
    }
    default:
        break;
    }
    return CStatusBar::WindowProc(message, wParam, lParam);
}
