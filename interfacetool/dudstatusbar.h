// CDudStatusBar: the main frame's status bar of seven panes (0 messages, IDS_PANE_MEASURE_ICON icon,
// IDS_PANE_MEASURE measure, IDS_PANE_POSITION_ICON icon, IDS_PANE_POSITION cursor position,
// IDS_PANE_LAYER_ICON icon, IDS_PANE_LAYER layer). It formats the prompt, cursor position, measure and layer
// panes, draws the icons 551, 552 and 562 in their panes with a tool tip each, and lays a progress bar over
// the message pane while long work runs. While the active view's command keeps its own prompt (the selection
// tool, the machine-code view) the frame's menu prompts stay out of the message pane. It keeps the colour
// swatch's colour the frame stores (no pane shows it). Reached only through the main frame. UI thread.
#pragma once

#include "elements/pointd.h"
#include "platform/mfc/afxext.h"

class CDudStatusBar : public CStatusBar
{
    DECLARE_DYNAMIC(CDudStatusBar)
public:
    CDudStatusBar();
    ~CDudStatusBar() override;

    // After the indicators are set: pane 0 stretches, the position, layer and measure panes are
    // cleared, and the icon panes' width is taken as the width an icon needs to show.
    void Init();
    // No document window any more: position, measure and layer panes cleared, the layer none,
    // the swatch back to the button face colour.
    void Clear();
    // A string of the resource library in pane 0 (IDS_PROMPT_BLANK: a single blank); hides the progress.
    void SetPromptId(UINT stringId);
    // A text in pane 0; hides the progress.
    void SetPrompt(LPCSTR text);
    // The relative point in pane IDS_PANE_POSITION ("  %.2f, %.2f"), in inches with the inch option.
    void ShowCursorPos(CPointD cursor, CPointD relative);
    // Pane IDS_PANE_MEASURE: null clears; kind 0 " dx:%.2f, dy:%.2f", 1 " w:%.2f, h:%.2f" (both in inches
    // with the inch option), 2 string 18068's format of x alone. A coordinate larger than the
    // given design side shows 0.
    void ShowMeasure(const CPointD* point, int kind, double designWidth, double designHeight);
    // The layer in pane IDS_PANE_LAYER (" %d" for 0..99; others count as 100, shown empty). A repeated
    // number changes nothing.
    void SetLayer(int layer);
    int GetLayer() const { return m_nLayer; }
    // Shows the progress bar over pane 0 at the fraction's whole percent (clamped to 0..1, NaN
    // counting as 0); 100 % ends it. 0, also while the bar has no progress control.
    int SetProgress(double fraction);
    // Position 0, progress bar hidden.
    void EndProgress();
    void SetSwatchColor(COLORREF colour) { m_swatch = colour; }
    COLORREF GetSwatchColor() const { return m_swatch; }
    // The text of the pane with that id (empty when the bar has none).
    CString GetPaneTextById(UINT id) const;

    // The idle update leaves the panes alone.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CProgressCtrl m_progress;   // child id 1, range 0..100, hidden until progress is shown
    CToolTipCtrl* m_pToolTip;   // owned
    HICON m_icons[3];           // 551, 552, 562; owned
    static int s_nIconMinWidth; // the narrowest pane an icon is drawn in

protected:
    afx_msg int OnCreate(LPCREATESTRUCTA createStruct);
    DECLARE_MESSAGE_MAP()

private:
    void setPaneTextById(UINT id, LPCSTR text);
    void hideProgress();
    // The progress bar over pane 0 and the icon panes' tips where the panes are now.
    void followPanes();
    void paintIcons();
    // Whether the active view's command shows its own prompt, which menu prompts must not cover.
    static bool commandKeepsPrompt();

    int m_nLayer;
    COLORREF m_swatch;
};
