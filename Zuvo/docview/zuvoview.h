// CZuvoView: the design view of a document. It shows the design area at a zoom from two off-screen
// 8-bit buffers that share the view's 256-entry colour table: the design buffer holds the rendered
// design, the composition buffer the design plus the feedback of the active command, and painting
// only copies the composition buffer to the window. It holds the renderer with the coordinate
// mapping, the display words that choose what is drawn, two feedback lists and the three command
// slots through which editing runs (a temporary pan or zoom tool, the current command, a handle
// command).
//
// Colour table: 0-31 the design's thread colours, 32-239 background palette entries 0-207 faded
// toward the background colour, 240-255 sixteen fixed colours, 255 the background colour.
//
// Ownership: the view owns both bitmaps, the three DCs, both feedback lists (not their
// elements), the knot handle array and the commands in its slots, which it deletes only through
// DeleteCommands. The document, the colour bar and the main frame are referenced only.
#pragma once

#include "Zuvo/docview/cmdregistry.h"
#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/viewdrawer.h"
#include "Zuvo/services/shelllinks.h"
#include "elements/dudlist.h"

class CZuvoDoc;
class CCmd;
class CCmd4;
class CElement;
class CEleGroup;
class CStitch;
class CTBStitch;
struct RealisticOverlay;

// The first point of a stitch object's first member (or of the object), and the last point of its
// last member; *trim (optional) tells whether that member ends with a trim.
CPointD GetStitchEntryPoint(CStitch* stitch);
CPointD GetStitchExitPoint(CStitch* stitch, bool* trim);
// The colour (red in the low byte) of the object's colour index in the view's thread colours;
// without a view given, the active view of the main window's active child. 0 without an object
// or a view.
COLORREF GetObjectColor(CElement* object, CZuvoView* view);

// The selection box of a group over the selected objects: a manual stitch object by itself, any
// other stitch object by its source outlines, every other object by itself.
void UpdateSelectionBox(CEleGroup* group);

// The grid as every render copies it from the design options.
struct ViewGrid {
    double spacingX; // millimetres
    double spacingY;
    double originX; // ruler coordinates, millimetres
    double originY;
    BYTE dots; // 1 drawn as dots, 0 as lines
    BYTE shown;
    BYTE snap;
};

// Display mode bits.
enum : WORD {
    kViewShowStitches = 0x2,
    kViewShowOutlines = 0x4,
    kViewSimulation = 8,  // the sewing simulation draws the stitches
    kViewOutlinesOff = 64 // counts as outlines hidden
};

class CZuvoView : public CMappedView
{
    DECLARE_DYNCREATE(CZuvoView)
public:
    CZuvoView();
    ~CZuvoView() override;

    virtual CZuvoDoc* GetDocument() const;
    CDC* GetCompositionDC() const { return m_pCompositionDC; }
    CDC* GetDesignDC() const { return m_pDesignDC; }
    CBitmap* GetDesignBitmap() const { return m_pDesignBitmap; }
    CBitmap* GetCompositionBitmap() const { return m_pCompositionBitmap; }
    int GetCurrentColor() const { return m_nCurrentColor; }
    // The colour bar's slot as the thread colour of new objects: a negative slot (none) changes
    // nothing, others are limited to the last thread colour 31; a changed index is stored and
    // the current command is told (command 1227).
    void SetCurrentColorIndex(int index);
    int GetAxisLock() const { return m_nAxisLock; }
    void SetDesignSize(double width, double height);
    void SetStitchPointFlag(int on) { m_nStitchPointFlag = on != 0; }
    int IsStitchPointFlag() const { return m_nStitchPointFlag != 0; }
    void SetImageOnly(int on) { m_nImageOnly = on != 0; }
    CViewDrawer* GetDrawer() { return &m_drawer; }
    CViewMapping* GetMapping() { return &m_drawer.m_mapping; }
    const COLORREF* GetColorTable() const { return m_drawer.m_colorTable; }

    // Rebuilds the colour table from the document: thread colours at 0-31 and the background
    // palette at 32-239, as it is (keepImageColours non-zero, which also resets the fade factor to
    // 1.0) or faded toward the background colour by the fade factor when the document has a
    // background image; then gives both buffers the table.
    void UpdateColorTable(int keepImageColours);
    // The sixteen fixed colours into 240-255, then UpdateColorTable(1).
    void ResetColorTable();
    HCURSOR SetViewCursor(HCURSOR cursor);
    void AddFeedbackElement(CElement* element);
    void AddSecondFeedbackElement(CElement* element);
    CDudList* GetFeedbackList() const { return m_pFeedbackList; }
    CDudList* GetSecondFeedbackList() const { return m_pSecondFeedbackList; }
    // Draws the feedback list into the composition buffer and repaints.
    void ShowFeedback();

    // The render pipeline. RenderAll fills both buffers without repainting; RenderRect renders
    // them and invalidates the client rectangle (null: all). The steps draw through the renderer
    // (null: the view's own) onto its current DC.
    void RenderAll();
    void RenderRect(CRect* rect);
    // Scrolling by the scroll bars: the buffers are rendered again at the next paint, which lays
    // out the rulers too (during the simulation at once, with the stitches it has sewn).
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    void DrawBackgroundImage(CBitmap* bitmap);
    void DrawGrid();
    void DrawGuides();
    void DrawDesignFrame();
    void DrawStartEndMarks();
    void DrawElements(CDrawer* drawer);
    void DrawStitches(CDrawer* drawer);
    void DrawSelection(CDrawer* drawer);
    void DrawTemporaryElements();
    void DrawFeedback();
    // Asks the main frame to refresh the overview window with this view (not from the overview).
    void NotifyOverview();
    // Passed on to the main frame's status bar and to the parent frame's rulers.
    void ShowPointerPosition(CPointD position, CPointD offset);
    void UpdateRulerMarks(int x, int y);
    // The main frame and the parent frame when they are the application's ("CMainFrame",
    // "CChildFrame"); null otherwise.
    CMainFrameLink* GetMainFrameLink() const;
    CChildFrameLink* GetChildFrameLink() const;
    CWnd* GetColorBar() const { return m_pColorBar; }
    // The overview view answers true: it draws hidden objects, no grid, guides or markers.
    virtual BOOL IsOverview() const { return FALSE; }
    void Refresh() { InvalidateDesignRect(NULL); }
    void OnZoomFit();

    // The command slots. Deletes the handle command (flag 4), the temporary tool (1) and the
    // current command (2), in that order, each through its virtual destructor (its slot still
    // points to it meanwhile), and clears each slot afterwards. 0.
    int DeleteCommands(int flags);
    // A non-zero mode first drops the handle command (repainting the window when it was
    // persistent), unless that command is being deleted; then stores the mode. Mode 0 never
    // drops it.
    void SetViewMode(int mode);
    int GetViewMode() const { return m_bViewMode; }
    WORD GetViewFlags() const { return m_wViewFlags; }
    void SetViewFlags(WORD flags) { m_wViewFlags = flags; }
    CCmd* GetTempTool() const { return m_pTempTool; }
    CCmd* GetCurrentCmd() const { return m_pCurrentCmd; }
    CCmd4* GetHandleCmd() const { return m_pHandleCmd; }
    void SetTempTool(CCmd* cmd) { m_pTempTool = cmd; }
    void SetCurrentCmd(CCmd* cmd) { m_pCurrentCmd = cmd; }
    void SetHandleCmd(CCmd4* cmd) { m_pHandleCmd = cmd; }

    // Display words.
    int IsOutlineDisplay() const
    {
        return m_wDisplayMode != kViewOutlinesOff && (m_wDisplayMode & kViewShowOutlines) ? 1 : 0;
    }
    int IsStitchDisplay() const { return (m_wDisplayMode & kViewShowStitches) ? 1 : 0; }
    WORD GetDisplayMode() const { return m_wDisplayMode; }
    void SetDisplayMode(WORD mode) { m_wDisplayMode = mode; }
    // The stitch display style: 2 the first and second-to-last object, 4 manual, 8 fill, 16
    // radial, 32 line, 64 selected only, 128 outlines hidden, 256 everything.
    WORD GetStitchFilter() const { return m_wStitchStyle; }
    void SetStitchFilter(WORD style) { m_wStitchStyle = style; }
    float GetFadeFactor() const { return m_fFade; }
    void SetFadeFactor(float fade) { m_fFade = fade; }
    // Frees the knot handle array (the renderer's positions of the selected object's knots).
    void ReleaseKnotHandles();
    // The renderer records the selection's nine handle points (client pixels, by handle number)
    // and the knot handle array, which the view takes over.
    CPoint GetHandlePoint(int h) const { return h >= 0 && h < 9 ? m_handles[h] : CPoint(-1024, -1024); }
    void SetHandlePoint(int h, CPoint p)
    {
        if (h >= 0 && h < 9)
            m_handles[h] = p;
    }
    const CPoint* GetKnotHandles(int* count) const
    {
        *count = m_nKnotHandles;
        return m_pKnotHandles;
    }
    void SetKnotHandles(CPoint* points, int count)
    {
        ReleaseKnotHandles();
        m_pKnotHandles = points;
        m_nKnotHandles = points != NULL ? count : 0;
    }
    // Display options: 0x2 needle dots, 0x4 entry and exit points, 0x8 connector lines, 0x10 only
    // the marked needle points, 0x20 all needle points.
    WORD GetDisplayOptions() const { return m_wDisplayOptions; }
    void SetDisplayOptions(WORD options) { m_wDisplayOptions = options; }
    // Sends the message to the application's main window, when it has one.
    void sendToMainFrame(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The realistic image (none until it is built).
    void* GetRealisticImage() const { return m_pRealistic; }

    // Mouse and keyboard input: the point constraints, the crosshair and the dispatch to the
    // command slots.
    //
    // Device-point events go to the temporary tool first; design-point events go to the handle
    // command (in view mode 0), else to the current command. Every design point passes the axis
    // lock and, in the pass without a command, the grid snap; the pass with the receiving
    // command applies Ctrl's constraint relative to the command's anchor. An empty slot drops
    // the input.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    // Virtual, so that the overview view answers them itself.
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT keyFlags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT keyFlags);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT keyFlags);
    // Losing the capture to another window ends a key drag.
    afx_msg void OnCaptureChanged(CWnd* wnd);
    // The wheel does nothing (the scroll view's scrolling is swallowed).
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    // The buffers cover the whole client area: nothing is erased.
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseLeave();
    // The value and id to the temporary tool, else to the current command, else nowhere.
    void SendCommandToCmd(LONG_PTR value, UINT id);
    // Applies the axis lock, then without a command the grid snap, with a command whose anchor
    // is set Ctrl's constraint (MK_CONTROL in flags; 50 horizontal, vertical or 45 degrees, 40
    // equal displacements), showing the displacement from the anchor in the measure pane.
    void ConstrainPoint(UINT flags, CPointD* point, CCmd* cmd);
    void SetAxisLockPoint(double x, double y)
    {
        m_axisLockPoint[0] = x;
        m_axisLockPoint[1] = y;
    }
    // Commands 2490 (free), 2491 (x held) and 2492 (y held); their check marks, and the
    // enabling of 2007 (a persistent handle command in view mode 0).
    afx_msg void OnAxisLock(UINT id);
    afx_msg void OnUpdateAxisLock(CCmdUI* cmdUI);
    // Command 2007: asks for an angle and turns the selection of the move-and-scale command in
    // rotate mode by it (nothing for a cancel or 0 degrees).
    afx_msg void OnRotateByAngle();
    // The crosshair in the composition buffer, by the cursor style option (0 full-window lines,
    // 1 upright cross, 2 diagonal cross, 3 none). Moving erases the old cross, redraws the
    // feedback list and draws the cross at the new design point.
    void MoveCrossCursor(CPointD point);
    // Copies the cross's area back from the design buffer; -1 when there was nothing to erase.
    int EraseCrossCursor();
    // Erases the cross and forgets its position, so that no render draws it again until the
    // pointer moves in the view: the pointer left the view, or the window is no longer in front.
    void HideCrossCursor();
    void DrawCrossCursor();
    void DrawCrossCursorInto(CDC* dc);
    void SetCrossPosition(double x, double y)
    {
        m_crossPosition[0] = (float)x;
        m_crossPosition[1] = (float)y;
    }
    CPointD GetCrossPosition() const { return CPointD(m_crossPosition[0], m_crossPosition[1]); }
    void SetCrossHidden(int flag) { m_nCrossHidden = flag; }
    // Ends a space-bar pan or a keyboard nudge of the selection.
    void EndKeyDrag();
    // 0 none, 1 space-bar pan, 2 keyboard nudge.
    int GetKeyDragState() const { return m_bKeyDrag; }
    // Set when the pointer leaves the view, cleared when it moves in it again.
    int HasPointerLeft() const { return m_nPointerLeft; }
    // The handle commands that the view creates when the pointer rests on a handle, and for the
    // keyboard nudge: the scale-and-move command of selection handle `index` (0-8, 4 the
    // centre), the knot drag of a lettering shape and the knot drag of an element for knot
    // `index`. An installed maker (the view's tests) makes them in place of the view; either
    // answers null when it cannot make one.
    enum { kHandleScaleMove = 0, kHandleShapeKnot = 1, kHandleElementKnot = 2 };
    typedef CCmd4* (*HandleCommandMaker)(CZuvoView* view, int kind, int index);
    static void SetHandleCommandMaker(HandleCommandMaker maker);
    // What the view asks of the handle command that moves the selection with Ctrl and the
    // arrow keys: the first step (direction 0 left, 1 right, 2 up, 3 down; -1 when the move
    // cannot start), a step for each auto-repeat of the arrow, and the end at its release.
    class CNudge
    {
    public:
        virtual ~CNudge() = default;
        virtual int StartNudge(int direction) = 0;
        virtual int RepeatNudge() = 0;
        virtual int EndNudge() = 0;
    };

    // Command routing: the view's command ids and their menu states. What a tool or command id
    // starts comes from the tool registry (Zuvo/docview/cmdregistry.h); the view carries out its own
    // operations (display, zoom steps, undo, layers shown, the selection of stitch objects).
    // The groups of tool-box ids that message 1236 routes to the view.
    enum ToolGroup {
        kToolGroupNone,
        kToolGroupGraEdit,     // ID_TOOL_EDIT_KNOTS-ID_TOOL_OUTLINE_LAST outline editing
        kToolGroupImage,       // ID_TOOL_SHOW_BACKGROUND_IMAGE-ID_TOOL_IMAGE_LETTERING_ON_LINE_SECOND
        kToolGroupStitch,      // ID_TOOL_ONE_TOUCH_PUNCH-ID_TOOL_TRACE_EDGES
        kToolGroupBasic,       // ID_TOOL_SELECT-ID_TOOL_REMOVE_SHORT_STITCHES
        kToolGroupMain,        // ID_TOOL_FIRST-ID_TOOL_PARAMETER_SET_BOX
        kToolGroupStitchEdit,  // ID_TOOL_STITCH_MOVE-ID_TOOL_COUNT_AND_SIZE_THIRD
        kToolGroupChar,        // ID_TOOL_LETTERING_FRAME-ID_TOOL_EMBROIDERY_LETTERING lettering
        kToolGroupStitchTools, // ID_TOOL_PLAY-ID_TOOL_PLAY_REALISTIC
        kToolGroupOptStitch,   // ID_PLAY_FORWARD_10-ID_PLAY_MARK_POINT,
                               // ID_CODE_PREVIOUS_CODE_POINT-ID_CODE_NEXT_NEEDLE_POINT
        kToolGroupOptOthers,   // ID_SELECT_ALL-ID_SELECT_SPARE, ID_OPTION_STATE_ON, ID_OPTION_STATE_OFF,
                               // ID_ZOOMBAR_IN-ID_ZOOMBAR_VALUE, ID_OPTION_TWO_LINES_FIXED,
                               // ID_OPTION_TWO_LINES_FREE
        kToolGroupCommand      // ID_OPTION_STITCH_LENGTH_ON-ID_OPTION_TIE_OFF_NONE, passed on to the tool or
                               // command
    };
    static ToolGroup GetToolGroup(UINT id);
    // The zoom factor one step in (zoomIn non-zero) or out from zoom, within 0.25..64; zoom
    // itself where no step applies (out at 0.25 or below).
    static double NextZoomStep(double zoom, int zoomIn);

    // Deletes all three commands and makes the current command with make (null: nothing is
    // installed). With needsOutlines while outlines are hidden it refuses instead: the commands
    // are deleted, a beep, and message 1254 makes the main frame press its default tool again.
    // TRUE when a command was installed.
    BOOL InstallCommand(CommandMaker make, BOOL needsOutlines);
    // Message 1236 (lParam a tool-box command id): the id goes to its group's handler.
    afx_msg LRESULT OnToolBoxCommand(WPARAM wParam, LPARAM lParam);
    // The tool boxes' groups: each id goes to the registry, but for the view's own tools.
    void OnTB_Main(UINT id);
    void OnTB_Basic(UINT id);
    void OnTB_GraEdit(UINT id);
    void OnTB_Char(UINT id);
    // Message 1284, posted by a lettering shape command that found a lettering carrying another
    // shape: asks (IDS_ASK_RELAYOUT_LETTERING) whether to go on; Cancel ends the command and refreshes the
    // lettering bar.
    afx_msg LRESULT OnConfirmLetteringShape(WPARAM wParam, LPARAM lParam);
    // Message 1274 from the selected-lettering font bar: the selected lettering rebuilt in the
    // bar's font (CCmd3FontChangeType), unless typing is current; the selection tool comes back
    // when it was current.
    afx_msg LRESULT OnApplySelectedFont(WPARAM wParam, LPARAM lParam);
    void OnTB_Image(UINT id);
    void OnTB_Opt_Others(UINT id);
    void OnTB_Stitch(UINT id);
    void OnTB_StitchEdit(UINT id);
    void OnTB_StitchTools(UINT id);
    void OnTB_Opt_Stitch(UINT id);
    // WM_COMMAND ID_TOOL_FIRST-ID_TOOL_LAST: FALSE for ids the view does not handle (they go on to the
    // document and the frames).
    virtual BOOL OnButtonCommand(UINT id);
    // Message 1264 from the tool and option bars: a new value (wParam) for the tool or command.
    afx_msg LRESULT OnBarValue(WPARAM wParam, LPARAM lParam);
    // WM_INITMENUPOPUP: the view's own update of a popup menu's items; 1.
    afx_msg LRESULT OnViewMenuPopup(WPARAM wParam, LPARAM lParam);
    // Menu commands that skip the class library's enabled test (2008 with no control).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // Zoom one step in (2472) or out (2473); the main frame and the keyboard send them too.
    void OnZoomStep(UINT id);
    // The actual-size toggle: remembers the zoom and the design point under the centre of the
    // client area, or zooms back to them centred on that point (FALSE, nothing done, when no zoom
    // is remembered).
    void RememberZoom();
    BOOL RestoreRememberedZoom();
    void OnUpdateZoomStep(CCmdUI* pCmdUI);
    // Display options 2435-2450.
    void OnDisplayOption(UINT id);
    void OnUpdateDisplayOption(CCmdUI* pCmdUI);
    void OnToggleGrid();
    void OnUpdateToggleGrid(CCmdUI* pCmdUI);
    // 2001: the colour bar's colour to the selected objects (or to the command that takes it).
    void OnApplyColor();
    // 2003: the colour bar's colour becomes the background colour.
    void OnBackgroundColor();
    void OnUndo();
    void OnRedo();
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnUpdateRedo(CCmdUI* pCmdUI);
    void OnUpdateCutCopy(CCmdUI* pCmdUI);
    // 57637: the paste placement command becomes current (unless it already is); enabled while
    // the clipboard holds the program's objects.
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // 620-623: one line left, right, up or down, not past either end.
    void OnScrollLine(UINT id);
    // 2005, 2006, 2222: Escape, Enter and Backspace as if typed.
    void OnKeyCommand(UINT id);
    // 2002, 2221, 2316: passed on to the tool or command.
    void OnCommandToCmd(UINT id);
    // 14095, ID_JOIN_OUTLINES, ID_REDUCE_NODES, ID_ENVELOPE: the outline editing tools of the same actions.
    void OnOutlineToolCommand(UINT id);
    // 14092 the zoom tool, 14093 the pan tool: as the basic tool box's ID_TOOL_ZOOM and ID_TOOL_PAN.
    void OnViewToolCommand(UINT id);
    // Basic shape drawing: 14120 the line, ID_SHAPE_ELLIPSE the ellipse, ID_SHAPE_RECTANGLE the rectangle
    // tool.
    void OnShapeToolCommand(UINT id);
    // 2008: every selected lettering of the current layer becomes plain outlines and stitch
    // objects, as one undo step.
    void BreakLetteringApart();
    void OnUpdateBreakApart(CCmdUI* pCmdUI);
    // ID_TOOL_EDIT_COLOR: the colour dialog (template 1350) edits the colour bar's current colour, when the
    // colour bar's window exists.
    void EditColorBarColor();
    // ID_TOOL_STITCH_EDIT_END: deletes the commands before stitch editing; with stitches hidden a beep and
    // message 1254.
    void ClearForStitchEdit();
    // ID_TOOL_NEXT_STITCH_OBJECT (next, PageDown) and ID_TOOL_PREVIOUS_STITCH_OBJECT (previous, PageUp):
    // selects the stitch object after the last or before the first selected one among those shown (the first
    // or the last when none is selected) and tells the current command (1230). Past either end nothing
    // changes.
    void SelectAdjacentStitch(UINT id);
    // The header and, for up to 8 bits per pixel, the colour table of a DIB section: a malloc
    // block the caller frees; null on failure.
    static BITMAPINFO* GetDibInfo(CBitmap* bitmap);
    // ID_BACKGROUND_FADE_LIGHTER lighter, ID_BACKGROUND_FADE_DARKER darker: the background image's fade
    // toward the background colour.
    void StepBackgroundFade(UINT id);
    void OnUpdateBackgroundFade(CCmdUI* pCmdUI);

    // A beep and message 1254 when stitches are hidden; true then.
    bool refuseHiddenStitches();
    // The stitch point editor while the stitch-point flag is set, else null.
    CCmd* pointEditor() const;

    // Picking elements under the cursor.
protected:
    CElementPicker m_picker;

public:
    // The view's picker, bound to the view and its document when the window is created.
    CElementPicker* GetPicker() { return &m_picker; }

    // Realistic thread images and bitmap printing.
    // While the view holds a realistic overlay it shows it in place of the stitches: a new overlay
    // over the design area clipped to the buffers, whose palette the buffers take, copied into the
    // design buffer on the background. 0; -1 when the area is empty or the overlay cannot be made.
    int ShowRealisticImage();
    // Stores the overlay the view shows (null: none); the previous one is the caller's to free.
    void SetRealisticImage(RealisticOverlay* record);
    // Command 14744 does nothing; it is enabled while the design has stitch objects.
    afx_msg void OnRealisticImage();
    afx_msg void OnUpdateRealisticImage(CCmdUI* pCmdUI);
    // 57607: prints the design's stitches through the print options dialog, owned by the main
    // frame; enabled, and doing anything, only while the design has stitch objects.
    afx_msg void OnPrintDesign();
    afx_msg void OnUpdatePrintDesign(CCmdUI* pCmdUI);

    // Machine code command.
    // 2031-2082, the machine code popup's commands: passed on to a current machine code command.
    afx_msg void OnMenuCommand(UINT id);

    // The mapping's view.
    void GetDesignSize(double* width, double* height) override;
    CDC* GetClientDC() override { return m_pClientDC; }
    void InvalidateDesignRect(CRectD* rect) override;
    void LayoutParentFrame() override;
    void GetRulerOrigin(int* corner, CPointD* offset) override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return DoPreparePrinting(pInfo); }
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override { return CScrollView::PreCreateWindow(cs); }

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);

protected:
    // Deletes a buffer's DC and bitmap and makes new ones of the client size (the width rounded
    // up past the next multiple of 4), filled with index 255.
    void makeBuffer(CDC** dc, CBitmap** bitmap, int width, int height);
    // The colour table as 256 RGB triples.
    void tableToRgb(BYTE* rgb) const;
    // Deletes a command, noting it as the one whose destructor is running meanwhile.
    void destroyCommand(CCmd* cmd);
    void fillBuffer(CBitmap* bitmap);
    bool hasBuffers() const;
    // Both buffers: the background, the design steps, then the feedback over a copy.
    void renderBuffers(bool selectionLast);
    void refreshMapping();
    bool backgroundVisible() const;
    // The design steps into dc between a pushed and popped default state; the selection comes
    // last in a rectangle render, before the frame in a full one.
    void drawDesign(CDC* dc, bool selectionLast);
    // The design buffer copied into the composition buffer, and the feedback drawn over it.
    void composeFeedback();
    void drawGridDots(double firstX, double firstY, double counter, double width, double height);
    void drawGridLines(double firstX, double firstY, double width, double height);
    // Draws an element that is visible, or any element in the overview (left as hidden as it was).
    void drawVisible(CElement* element, CDrawer* drawer);
    void drawConnector(CPointD a, CPointD b, int colour, CDrawer* drawer);

    int m_nCurrentColor;
    CBitmap* m_pDesignBitmap;
    CBitmap* m_pCompositionBitmap;
    ViewGrid m_grid;
    CDC* m_pCompositionDC;
    CDC* m_pDesignDC;
    CClientDC* m_pClientDC;
    CDudList* m_pSecondFeedbackList;
    CDudList* m_pFeedbackList;
    CWnd* m_pColorBar;
    int m_nReserved[2];
    COLORREF m_backgroundCopy;
    int m_nToolFlag;
    CCmd* m_pTempTool;
    CCmd* m_pCurrentCmd;
    CCmd4* m_pHandleCmd;
    CCmd* m_pDeleting; // the command whose destructor is running
    CViewDrawer m_drawer;
    CPoint m_handles[9];
    CPoint* m_pKnotHandles;
    int m_nKnotHandles;
    BYTE m_bBackBufferValid;
    HCURSOR m_hCursor;
    HCURSOR m_hSavedCursor;
    // The zoom and the design point at the window's centre that the actual-size toggle goes back
    // to; a negative zoom when nothing is remembered.
    double m_rememberedZoom = -1.0;
    CPointD m_rememberedCentre;
    WORD m_wViewFlags;
    BYTE m_bViewMode;
    WORD m_wDisplayOptions;
    WORD m_wStitchStyle;
    WORD m_wDisplayMode;
    int m_nScratch[2];
    int m_nRulerCorner;
    CPointD m_rulerOrigin;
    double m_dDesignHeight;
    double m_dDesignWidth;
    float m_fFade;
    int m_nStitchPointFlag;
    int m_nImageOnly;
    double m_axisLockPoint[2];
    float m_crossPosition[2];
    int m_nAxisLock;
    int m_nPartialRepaint;
    int m_nCrossHidden;
    CRect m_partialRect;
    CPoint m_framePoints[2];
    double m_lastPositions[3];
    BYTE m_bKeyDrag;
    CPoint m_panLast;
    void* m_pRealistic;

    // Input dispatch state.
    // The common preparation of a mouse handler: the view's cursor shown, the client point
    // converted to device pixels in place, and its design point.
    CPointD prepareMousePoint(CPoint* point);
    // Hover tests in view mode 0; true when the pointer is over a handle (or a handle command
    // holds on), creating or dropping the handle command as the pointer arrives or leaves.
    bool hoverSelectionHandles(UINT flags, CPoint client);
    bool hoverKnotHandles(UINT flags, CPoint client);
    CCmd4* makeHandleCommand(int kind, int index);
    // The press given to the current command, constrained with it.
    void pressCurrentCommand(UINT flags, CPointD point);
    // Ctrl and an arrow key: starts a keyboard nudge of the selection.
    void startNudge(UINT key);
    bool isActiveChildView() const;
    // The crosshair's client position, and the cross drawn at it into a DC (the rectangles it
    // covers invalidated when asked).
    CPoint crossClientPoint() const;
    void drawCross(CDC* dc, bool invalidate);
    CSize compositionSize() const;
    HCURSOR panCursor();

    int m_nPointerLeft = 0;
    bool m_bLeaveTracked = false; // the pointer's leaving is asked for (TrackMouseEvent)
    UINT m_nNudgeKey = 0;         // the arrow key of a running keyboard nudge
    HCURSOR m_hPanCursor = NULL;

    // Command routing state.
    WORD m_wStyleBeforeOutlinesHidden = 256; // the stitch style that command 2447 gives back

    // The current command gets the id, when there is one.
    void forwardToCurrent(UINT id);
    // One step of the document's undo ring back (undo) or forward, then the default tool.
    void undoStep(bool undo);
    // The visibility bit of layer 0 (the background image) set or cleared, then a repaint.
    void setImageLayerShown(bool shown);

    // Realistic image state.

public:
    // Move, scale and rotate handles.
    // The cursor the view shows on every mouse event.
    HCURSOR GetViewCursor() const { return m_hCursor; }

public:
    // ID_COLOR_REDUCTION (the colour reduction command) is enabled only with a background image.
    afx_msg void OnUpdateColorReduce(CCmdUI* pCmdUI);
    // Background image placement.
    // Deletes the view's commands and makes the placement of the background image with the mouse
    // the current command; the document starts it after an image was imported or pasted.
    void StartAdjustBkImage();

    DECLARE_MESSAGE_MAP()
};
