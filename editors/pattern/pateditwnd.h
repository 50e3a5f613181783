// CPatEditDesignWnd: the pattern editor's canvas. It shows one PatEditPattern: the tile with its
// needle rows, the needles, the elements drawn on it, the selection handles and the marks of the
// command at work. It draws into two off-screen 8-bit layers of the client size: the background
// (everything that belongs to the pattern) and the work layer (a copy of the background with the
// transient marks on top), which the window shows. Zoom and scroll position are the pattern's.
//
// Input goes to command objects (the CPatEditCmd family) held in four slots, tried in the order
// handle, tool, needle, select. The canvas also carries the editing operations that act on the
// whole selection or pattern (mirror, row shifts, delete all needles, lock, undo, redo, needles from
// elements, saving) and the clipboard.
//
// Messages: the canvas handles 1125 (the pattern, lParam), 1128 (show a rectangle), 1129 (save),
// 1134 (draw the background), 1135 (draw the work layer); it sends 1126 (scroll range) and 1131
// (status text) to its parent, the design frame, and 1130, 1132, 1133 and 1135 to the editor dialog,
// its grandparent.
//
// Ownership: the commands and the layer bitmaps are the canvas's; the pattern is only referenced.
#pragma once

#include <windows.h>

#include <functional>

#include "editors/pattern/patcanvasmath.h"
#include "editors/pattern/pateditcmd.h"
#include "editors/pattern/pateditpattern.h"
#include "elements/pointd.h"
#include "ornaments/patdraw.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/appmessages.h"

class CPatEditCmd;
class CElement;

// Command and tool ids the canvas knows.
enum : int {
    kPatCmdNew = 720,
    kPatCmdOpen = 721,
    kPatCmdSave = 722,
    kPatCmdCut = 723,
    kPatCmdCopy = 724,
    kPatCmdPaste = 725,
    kPatCmdUndo = 726,
    kPatCmdRedo = 727,
    kPatCmdSelect = 728,
    kPatCmdApply = 729,
    kPatCmdShift = 730,
    kPatCmdEditPoint = 731,
    kPatCmdSelectNeedles = 732,
    kPatCmdExit = 738,
    kPatMenuDeleteNeedles = 2247,
    kPatMenuZoomIn = 2248,
    kPatMenuZoomOut = 2249,
    kPatMenuZoom1 = 2250,
    kPatMenuZoom2 = 2251,
    kPatMenuZoom4 = 2252,
    kPatMenuZoomFit = 2253,
    kPatMenuMirrorH = 2254,
    kPatMenuMirrorV = 2255,
    kPatMenuFinish = 14114,
    kPatMenuClose = 14115,
};

// Layer colour table entries.
enum : int {
    kPatColourRed = 16,
    kPatColourGreen = 17,
    kPatColourBlue = 18,
    kPatColourCyan = 19,
    kPatColourCursor = 20,
    kPatColourViolet = 21,
};

class CPatEditDesignWnd : public CWnd
{
    DECLARE_DYNCREATE(CPatEditDesignWnd)
public:
    CPatEditDesignWnd();
    ~CPatEditDesignWnd() override;

    // Mapping (the commands, the frame's rulers and the overview use it).
    CPoint DesignToDevice(const CPointD& p) const;
    CPoint DesignToDevice(double x, double y) const;
    CPointD DeviceToDesign(CPoint p) const;
    CPointD DeviceToDesign(int x, int y) const;
    // Zoom about the client centre; a zoom that is not a positive finite number is refused.
    void SetZoom(double zoom);
    // Pixels per millimetre on top of the zoom (the screen scale).
    static double ScreenScale();

    // Display.
    LRESULT SetPattern(WPARAM, LPARAM pattern);
    LRESULT DrawBackground(WPARAM = 0, LPARAM = 0);
    LRESULT DrawWork(WPARAM = 0, LPARAM = 0);
    LRESULT ShowDesignRect(WPARAM topLeft, LPARAM size);
    void ShowDesignRect(const CPointD& topLeft, double w, double h);
    void ZoomToElements();
    void DrawSelectionHandles(HDC dc, const CRectD& box);

    // Input routing and tools.
    int OnKey(UINT code, UINT flags);
    void SelectTool(int toolId);
    void StartSelectTool();
    void StartNeedleSelectTool();
    void StartNeedleEditTool();
    void StartNeedleShiftTool();
    void CancelCommands();
    void NotifyActiveCommand();
    int CommandsAllow(int operation);
    void UpdateToolBar(HWND toolBar);
    int HoverHandles(UINT flags, const CPointD& p);
    int HoverKnots(UINT flags, const CPointD& p);

    // Editing operations.
    void MirrorSelection(double fx, double fy);
    void ShiftNeedleRows(int direction);
    void ToggleLock();
    void Undo();
    void Redo();
    void ApplyElements();
    // 0 saved or nothing to do, -1 without a pattern or when the file cannot be written.
    int SavePattern(PatEditPattern* pattern);

    // Clipboard: 0 done (or nothing to do), -1 failed.
    int Copy();
    int Cut();
    int Paste();

    // What the commands and the tests reach.
    PatEditPattern* GetPattern() const { return m_pPattern; }
    CPatEditCmd* GetHandleCommand() const { return m_pHandleCmd; }
    CPatEditCmd* GetToolCommand() const { return m_pToolCmd; }
    CPatEditCmd* GetNeedleCommand() const { return m_pNeedleCmd; }
    CPatEditCmd* GetSelectCommand() const { return m_pSelectCmd; }
    // Puts a command into the needle slot (the paste command); the old one is deleted.
    void SetNeedleCommand(CPatEditCmd* command);
    int GetCursorId() const { return m_nCursorId; }
    void SetCursorId(int id) { m_nCursorId = id; }
    const CPointD& GetCursorPoint() const { return m_cursor; }
    HBITMAP GetBackgroundBitmap() const { return m_hBackground; }
    HBITMAP GetWorkBitmap() const { return m_hWork; }
    // The tile's origin in the current client area.
    CPoint GetOrigin() const;
    // Sends a message to the editor dialog (the grandparent); 0 without one.
    LRESULT SendToDialog(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendToFrame(UINT message, WPARAM wParam, LPARAM lParam);

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnZoomFit();
    afx_msg void OnZoom1();
    afx_msg void OnZoom2();
    afx_msg void OnZoom4();
    afx_msg void OnMirrorHorizontal();
    afx_msg void OnMirrorVertical();
    afx_msg void OnDeleteAllNeedles();
    afx_msg void OnFinishCommand();
    afx_msg void OnCloseCommand();
    afx_msg LRESULT OnSavePattern(WPARAM, LPARAM pattern);

protected:
    PatCanvasView viewOf() const;
    void clientSize(int* cw, int* ch) const;
    void applyScroll(const PatCanvasScroll& s);
    void deleteLayers();
    void routeMouse(int which, UINT flags, const CPointD& p);

    PatEditPattern* m_pPattern;
    HBITMAP m_hBackground;
    HBITMAP m_hWork;
    CPointD m_cursor;
    CPatEditCmd* m_pHandleCmd;
    CPatEditCmd* m_pToolCmd;
    CPatEditCmd* m_pNeedleCmd;
    CPatEditCmd* m_pSelectCmd;
    int m_nCursorId;
    HGDIOBJ m_hPrevWork;
    HGDIOBJ m_hPrevBackground;
    HDC m_hBackgroundDC;
    HDC m_hWorkDC;

    DECLARE_MESSAGE_MAP()
};

// Writes the pattern to the ".pat" file its name gives and marks it saved. On failure a message box
// names the file and the pattern stays modified: -1; else 0.
int patWritePatternFile(PatEditPattern* p);
// The origin of the pattern's tile in a client rectangle.
CPoint patCanvasOrigin(const PatEditPattern* pattern, const RECT& client);
// Copies the source bitmap's pixels into the target when both are DIB sections of the same depth
// and size. 0, or -1.
int patCopyBitmapBits(HBITMAP target, HBITMAP source);
// The selection handles of a box as both editors draw them: in scale mode eight squares 8 pixels
// outside the box and a cross at its centre; in rotate mode a ring at the pivot and an arc with
// arrowheads at each corner. k is pixels per millimetre at the zoom; toDevice maps millimetres to
// the DC's pixels.
void patDrawHandles(HDC dc, const CRectD& box, int rotateMode, const CPointD& pivot, COLORREF colour,
                    double k, const std::function<CPoint(const CPointD&)>& toDevice);
// The cross hair at c in the design cursor style and colour of the options (full-window lines in
// a client area of cw x ch, an upright or a diagonal cross, or nothing).
void patDrawCrossHair(HDC dc, CPoint c, int cw, int ch);
// WM_PAINT of a window that shows a bitmap at its top-left corner (nothing without one).
void patPaintBitmap(HWND window, HBITMAP bitmap, int width, int height);
// Copies the top-left width x height pixels of a bitmap into the DC.
void patBlitBitmap(HDC target, HBITMAP source, int width, int height);
// A rectangle's outline with a 1-pixel pen of the style and colour.
void patOutlineRect(HDC dc, int style, COLORREF colour, int left, int top, int right, int bottom);
// Drawing helpers of the handles and the closing mark.
void patDrawArrowTick(HDC dc, int orientation, CPoint end, CPoint c);
void patFillRect(HDC dc, COLORREF colour, const RECT& rect);

// The clipboard formats' numbers (registered by the canvas).
extern UINT g_patNeedleFormat;
extern UINT g_patElementFormat;
// The format to paste (needles before elements), or 0.
UINT patPasteFormatAvailable();

// Needles from elements.
CElement* patElementToPolyline(CElement* element);
// Inserts N's needles into P where no point of P lies within 0.05 mm: the number inserted, -1 when
// the records differ in rows, width or pitch.
int patMergeNeedles(const PatternRecord* n, PatternRecord* p);
// The small square that marks where a closed outline would close, drawn with that raster operation.
void patDrawClosingMark(const CPointD& p, PatDrawContext* context, int rop);
