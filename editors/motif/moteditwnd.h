// CMotEditDesignWnd: the Motif Editor's canvas, the window named "DesignWnd" inside the design
// frame. It shows one motif document at the document's zoom and scroll position: the canvas with
// its outline and shadow, the stitch polylines in the motif's own colours with their stitches, the
// previews of the running command (image palette entry 247), the selection handles and the cross
// hair. It draws into two client-sized bitmaps: the motif layer (everything that belongs to the
// motif) and the display (the motif layer with the transient marks on top), which WM_PAINT copies.
//
// Input goes to the document's two command slots: slot A (the handle and knot commands, made here
// while the pointer hovers over a handle) before slot B (the tool). The window also carries the
// zoom and mirror commands, the stitch popup menu's commands and the Delete key, and keeps the
// caption, the stitch-count pane, the name edit, the colour box, the rulers, the overview, the list
// and the preview of its dialog up to date.
//
// Messages: 1125 (lParam the document or null), 1132 (passed on to the preview), 1133 (wParam a
// tool-bar command, lParam 1 press or 0 release), 1134 (render), 1135 (compose), 1136 (wParam the
// cursor id). It sends 1126 (lParam the document) to its frame after every change of size, zoom or
// document.
//
// Ownership: the bitmaps are the window's; the document and its commands are only referenced (the
// document owns its commands; the window replaces and deletes them as the document's agent).
#pragma once

#include <windows.h>

#include "elements/pointd.h"
#include "elements/rectd.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/appmessages.h"

class MotifDoc;

// Ids of the Motif Editor dialog: its panes and bars, tools and menu commands.
enum : int {
    kMotIdStatusBar = 1494,
    kMotIdOverview = 1576,
    kMotIdList = 1577,
    kMotIdFrame = 1579,
    kMotIdColourBox = 784,
    kMotToolSelect = 728,
    kMotToolSelectStitches = 785,
    kMotToolManualStitch = 786,
    kMotMenuAddStitches = 2031,
    kMotMenuRemoveStitches = 2032,
    kMotMenuInsertStitches = 2036,
    kMotMenuSeparateStitches = 2037,
    kMotMenuDeleteNeedles = 2247,
    kMotMenuZoomIn = 2248,
    kMotMenuZoomOut = 2249,
    kMotMenuZoom1 = 2250,
    kMotMenuZoom2 = 2251,
    kMotMenuZoom4 = 2252,
    kMotMenuZoomFit = 2253,
    kMotMenuMirrorH = 2254,
    kMotMenuMirrorV = 2255,
};

// The motif editor always draws at 96 dots per inch.
constexpr double kMotPixelsPerMm = 96 / 25.4;

class CMotEditDesignWnd : public CWnd
{
public:
    CMotEditDesignWnd();
    ~CMotEditDesignWnd() override;

    // The design window a handle names, or null (the commands reach their window this way).
    static CMotEditDesignWnd* FromHandleDesign(HWND window);

    // Mapping between millimetres (y up) and client pixels; (-9999, -9999) without a motif.
    CPoint GetOrigin() const;
    CPoint DesignToClient(double x, double y) const;
    CPoint DesignToClient(const CPointD& p) const { return DesignToClient(p.x, p.y); }
    CPointD ClientToDesign(int x, int y) const;
    CPointD ClientToDesign(CPoint p) const { return ClientToDesign(p.x, p.y); }

    // Operations the commands, the frame and the dialog use.
    // Zoom about the client centre; the frame then clamps the scroll position and renders. A zoom
    // that is not a positive finite number is refused.
    void SetZoom(double zoom);
    // Resizes the canvas to the content plus 2.3125 mm, the content moved to (1.15625, 1.15625).
    void FitCanvasToContent();
    // Pane 2 of the dialog's status bar: the motif's stitch count.
    void ShowStitchCount();
    // The dialog's caption: the motif's name and the size of its content.
    void UpdateTitle();
    LRESULT Render(WPARAM = 0, LPARAM = 0);
    LRESULT Compose(WPARAM = 0, LPARAM = 0);
    LRESULT SetMotif(WPARAM, LPARAM motif);
    // Draws the selection handles of the box into the display.
    void DrawHandles(HDC dc, const CRectD& box);
    // The hover tests that make (or keep, or drop) the handle command of slot A; 1 when one is there.
    int HoverHandles(UINT flags);
    int HoverKnots(UINT flags);

    // Zoom commands (2248..2253) and mirror commands (2254, 2255).
    void ZoomIn();
    void ZoomOut();
    void ZoomFit();
    void Mirror(int horizontal);
    // The stitch popup menu's commands.
    void AddStitches();
    void RemoveStitches();
    void InsertStitches();
    void SeparateStitches();
    // The Delete key: marked stitches, or else the selected polylines.
    void DeleteSelection();

    MotifDoc* GetMotif() const { return m_pMotif; }
    HBITMAP GetMotifLayer() const { return m_hLayer; }
    HBITMAP GetDisplay() const { return m_hDisplay; }
    const CPointD& GetPointer() const { return m_pointer; }
    int GetCursorId() const { return m_nCursorId; }
    void SetCursorId(int id) { m_nCursorId = id; }
    // The dialog (the frame's parent) and its children by control id; null when missing.
    HWND GetDialog() const;
    HWND GetDialogItem(int id) const;

    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnZoom1();
    afx_msg void OnZoom2();
    afx_msg void OnZoom4();
    afx_msg void OnZoomFit();
    afx_msg void OnMirrorHorizontal();
    afx_msg void OnMirrorVertical();
    afx_msg void OnAddStitches();
    afx_msg void OnRemoveStitches();
    afx_msg void OnInsertStitches();
    afx_msg void OnSeparateStitches();
    afx_msg LRESULT OnSetMotif(WPARAM, LPARAM motif);
    afx_msg LRESULT OnPreview(WPARAM, LPARAM);
    afx_msg LRESULT OnPressButton(WPARAM command, LPARAM pressed);
    afx_msg LRESULT OnRender(WPARAM, LPARAM);
    afx_msg LRESULT OnCompose(WPARAM, LPARAM);
    afx_msg LRESULT OnCursor(WPARAM id, LPARAM);

protected:
    void clientSize(int* cw, int* ch) const;
    void deleteBitmaps();
    void sendPreview();
    // Ends stitch insertion: the stitch selection tool takes over.
    void endInsertion();
    // Replaces the tool of slot B by a new select tool of that id (728 or 785).
    void startSelectTool(int id);
    // The list window forgets the tile under the pointer (its tip's item).
    void resetListHover();
    // After stitches or polylines were removed: the canvas fitted to what is left, the preview and
    // the stitch count.
    void showChangedStitches();
    // Deletes the command of slot A.
    void deleteCommandA();

    MotifDoc* m_pMotif;
    HBITMAP m_hLayer;
    HBITMAP m_hDisplay;
    CPointD m_pointer;
    int m_nCursorId;

    DECLARE_MESSAGE_MAP()
};
