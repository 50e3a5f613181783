// CDudStatusBar: the main frame's status bar of seven panes (0 messages, 16780 icon, 16781
// measure, 16782 icon, 16783 cursor position, 16773 icon, 16772 layer). It formats the prompt,
// cursor position, measure and layer panes and keeps the progress fraction and the colour
// swatch's colour; the progress control, the icons and their tool tips come with the bar's own
// building. Reached only through the main frame. UI thread.
#pragma once

#include "elements/pointd.h"
#include "platform/mfc/afxext.h"

class CDudStatusBar : public CStatusBar
{
    DECLARE_DYNAMIC(CDudStatusBar)
public:
    CDudStatusBar();

    // After the indicators are set: pane 0 stretches, the position, layer and measure panes are
    // cleared.
    void Init();
    // No document window any more: position, measure and layer panes cleared, the layer none,
    // the swatch back to the button face colour.
    void Clear();
    // A string of the resource library in pane 0 (16630: a single blank); hides the progress.
    void SetPromptId(UINT stringId);
    void SetPrompt(LPCSTR text);
    // The relative point in pane 16783 ("  %.2f, %.2f"), in inches with the inch option.
    void ShowCursorPos(CPointD cursor, CPointD relative);
    // Pane 16781: null clears; kind 0 " dx:%.2f, dy:%.2f", 1 " w:%.2f, h:%.2f" (both in inches
    // with the inch option), 2 string 18068's format of x alone. A coordinate larger than the
    // given design side shows 0.
    void ShowMeasure(const CPointD* point, int kind, double designWidth, double designHeight);
    // The layer in pane 16772 (" %d" for 0..99; others count as 100, shown empty). A repeated
    // number changes nothing.
    void SetLayer(int layer);
    int GetLayer() const { return m_nLayer; }
    // Keeps the fraction clamped to 0..1 (1 ends the progress: 0 kept). 0.
    int SetProgress(double fraction);
    double GetProgress() const { return m_dProgress; }
    void SetSwatchColor(COLORREF colour) { m_swatch = colour; }
    COLORREF GetSwatchColor() const { return m_swatch; }
    // The text of the pane with that id (empty when the bar has none).
    CString GetPaneTextById(UINT id) const;

    // The idle update leaves the panes alone.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

private:
    void setPaneTextById(UINT id, LPCSTR text);

    int m_nLayer;
    double m_dProgress;
    COLORREF m_swatch;
};
