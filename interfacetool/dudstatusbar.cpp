// The main frame's status bar.
#include "interfacetool/dudstatusbar.h"

#include "platform/designoptions.h"

#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CDudStatusBar, CStatusBar)

namespace
{
constexpr UINT kPanePosition = 16783;
constexpr UINT kPaneMeasure = 16781;
constexpr UINT kPaneLayer = 16772;
constexpr UINT kBlankPrompt = 16630;
constexpr UINT kMeasureFormat = 18068;
constexpr int kNoLayer = 100;
} // namespace

CDudStatusBar::CDudStatusBar() : m_nLayer(0), m_dProgress(0.0), m_swatch(::GetSysColor(COLOR_BTNFACE)) {}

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
        GetPaneInfo(0, id, style, width);
        SetPaneInfo(0, id, SBPS_STRETCH, width);
    }
    setPaneTextById(kPanePosition, "");
    setPaneTextById(kPaneLayer, "");
    setPaneTextById(kPaneMeasure, "");
}

void CDudStatusBar::Clear()
{
    setPaneTextById(kPanePosition, "");
    setPaneTextById(kPaneMeasure, "");
    setPaneTextById(kPaneLayer, "");
    m_nLayer = kNoLayer;
    m_swatch = ::GetSysColor(COLOR_BTNFACE);
    if (m_hWnd != NULL)
        Invalidate();
}

void CDudStatusBar::SetPromptId(UINT stringId)
{
    CString text;
    if (stringId == kBlankPrompt)
        text = " ";
    else
        text.LoadString(stringId);
    SetPrompt(text);
}

void CDudStatusBar::SetPrompt(LPCSTR text)
{
    m_dProgress = 0.0;
    if (m_nPanes > 0)
        SetPaneText(0, text != NULL ? text : "");
}

void CDudStatusBar::ShowCursorPos(CPointD /*cursor*/, CPointD relative)
{
    double x = relative.x, y = relative.y;
    if (optIsInchUnit()) {
        x /= 25.4;
        y /= 25.4;
    }
    CString text;
    text.Format("  %.2f, %.2f", x, y);
    setPaneTextById(kPanePosition, text);
}

void CDudStatusBar::ShowMeasure(const CPointD* point, int kind, double designWidth, double designHeight)
{
    if (point == NULL) {
        setPaneTextById(kPaneMeasure, "");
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
            if (i + 1 < format.GetLength() && format[i + 1] == '%') {
                i++;
                continue;
            }
            conversions++;
            int j = i + 1;
            while (j < format.GetLength() && strchr("-+ #0123456789.", format[j]) != NULL)
                j++;
            floating = floating && j < format.GetLength() && strchr("feEgG", format[j]) != NULL;
        }
        if (conversions == 1 && floating && format.GetLength() < 100)
            text.Format(format, x);
        else
            text.Format(" %.2f", x);
    }
    setPaneTextById(kPaneMeasure, text);
}

void CDudStatusBar::SetLayer(int layer)
{
    if (layer < 0 || layer > kNoLayer)
        layer = kNoLayer;
    if (layer == m_nLayer)
        return;
    m_nLayer = layer;
    CString text;
    if (layer < kNoLayer)
        text.Format(" %d", layer);
    setPaneTextById(kPaneLayer, text);
    if (m_hWnd != NULL)
        Invalidate();
}

int CDudStatusBar::SetProgress(double fraction)
{
    if (!(fraction > 0.0))
        fraction = 0.0;
    if (fraction >= 1.0)
        fraction = 0.0;
    m_dProgress = fraction;
    return 0;
}
