// The command objects of the motif editor's design window: CMotEditCmd, the interface every
// command answers, and the transform commands under CMotEditCmd2 that drag the selection by its
// handles (rotate, move and scale, move the marked knots).
//
// The design window (CMotEditDesignWnd) does not edit the motif itself. It converts every mouse
// position into design millimetres (y up) and hands the event to the commands in the motif's two
// slots: slot A holds a transform command while the pointer rests on a handle, slot B the tool
// command (moteditcmdsti.h). The window creates and deletes them; a command never deletes itself.
//
// Every event operation answers 0 when it consumed the event and non-zero when the window should
// pass it on to the other slot and to its own handling. A command edits the MotifDoc directly,
// records one undo step before each change (MotifDoc::PushUndo) and keeps its previews in the
// document's stitch list in colour 247; it reports to the design window through its messages
// 1133 to 1136 (moteditwnd.h), sent synchronously, and calls the window's FitCanvasToContent and
// ShowStitchCount.
//
// The editor draws at 96 dots per inch whatever the options say, so pixel tolerances become
// millimetres at 96 / 25.4 pixels per millimetre and the motif's zoom.
#pragma once

#include <windows.h>

#include "elements/pointd.h"

class CDudGl;
class CElement;
class CMenu;
class MotifDoc;

// Cursors the commands show besides the handle cursors of patHandleCursor.
enum : int {
    kMotCursorArrow = 32512,
};

// Colour index of previews and rubber bands (blue in the image palette).
const UINT kMotPreviewColour = 247;

// n pixels of the design window in millimetres at the zoom.
double motEditPixelsToMm(double pixels, double zoom);

class CMotEditCmd : public CObject
{
    DECLARE_DYNAMIC(CMotEditCmd)
public:
    // Stores the three, marks the command idle and gives the keyboard focus to the window.
    CMotEditCmd(int mode, HWND window, MotifDoc* doc);
    ~CMotEditCmd() override;

    // The base answers 1 once a press was taken (idle 0), 0 before.
    virtual int OnMouseMove(int flags, CPointD& point);
    // Takes the press point, leaves idle; 1.
    virtual int OnLButtonDown(int flags, CPointD& point);
    virtual int OnLButtonUp(int flags, CPointD& point);
    virtual int OnLButtonDblClk(int flags, CPointD& point);
    // 0 means the command handled the right button and the window shows no menu of its own.
    virtual int OnRButtonDown(int flags, CPointD& point);
    // key is the virtual-key code; 0 means consumed. The base consumes none.
    virtual int OnKeyDown(int key, int repeat, int keyFlags);
    // Shows the selection's size in the dialog's width and height boxes; the base shows nothing.
    virtual void ShowSelectionSize();

    int GetMode() const { return m_nMode; }

    MotifDoc* m_pDoc;    // the motif being edited; not owned (the document clears it as it dies)
    CPointD m_ptPress;   // design point of the last left-button press
    CPointD m_ptCurrent; // last pointer position the rotate command used
    int m_nMode;         // handle code of a transform command, command id of a tool
    HWND m_hWnd;         // the design window
    int m_bIdle;         // 1 until the first left-button press

protected:
    // A message to the design window; nothing when the window is gone.
    LRESULT SendToWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Makes the cursor id the window's cursor and applies it at once.
    void SetWindowCursor(int cursorId) const;
    // The design window's fit of the canvas to the content (which also renders), and its stitch
    // count in the status bar; nothing without the window.
    void FitCanvasToContent() const;
    void ShowStitchCount() const;
    // The system drag width, and the 3-pixel knot pick radius, in millimetres at the motif's zoom.
    double DragThreshold() const;
    double PickRadius() const;
    // Both distances from the press point below the drag threshold.
    bool WithinDrag(const CPointD& point) const;
    // Whether the dialog that holds the window has its width box.
    bool HasSizeBoxes() const;
    // The dialog's width and height boxes show w x h mm, enabled: in percent of W x H when the
    // dialog shows percentages ("%0.2lf"; 100 for an axis without extent), else in millimetres
    // ("%0.2lf") or inches ("%0.3lf"). Nothing when the dialog has no width box.
    void ShowSizes(double w, double h, double W, double H) const;
    // Both boxes empty and disabled.
    void ClearSizeBoxes() const;
    // The dialog's keep proportions flag (0 without the dialog).
    int KeepProportions() const;
};

// Base of the transform commands: they refuse input without a selection, keep their preview
// copies in the document's stitch list and put them in place of the selection with Commit.
class CMotEditCmd2 : public CMotEditCmd
{
    DECLARE_DYNAMIC(CMotEditCmd2)
public:
    // Shows the cursor of the handle code.
    CMotEditCmd2(int mode, HWND window, MotifDoc* doc);
    // Deletes the preview copies that remain.
    ~CMotEditCmd2() override;

    // The base result, and 0 without a selection.
    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    // 0 while preview copies exist (no popup menu during a drag).
    int OnRButtonDown(int flags, CPointD& point) override;
    // The selection's size, or the previews' while a transform runs (percent of the selection
    // when the dialog shows percentages).
    void ShowSelectionSize() override;

    // Replaces the selected elements by the preview copies in one undo step; recentre 1 moves the
    // selection centre to the new selection box. Nothing without a selection or previews.
    void Commit(int recentre);

protected:
    // A clone in colour 247 of every selected element, in selection order, into the emptied stitch
    // list.
    void MakePreviews();
    // Deletes the preview copies.
    void DropPreviews();
    // Each copy becomes its source through the matrix.
    void TransformPreviews(CDudGl* gl);

    CElement* m_pPreview; // the last copy made; the copies belong to the stitch list
};

// Rotates the selection about the selection centre (corner handles in rotate mode), or moves the
// centre itself (106). A click on the centre switches back to the scale handles.
class CMotEditCmd2Rotate : public CMotEditCmd2
{
    DECLARE_DYNAMIC(CMotEditCmd2Rotate)
public:
    CMotEditCmd2Rotate(int mode, HWND window, MotifDoc* doc);

    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    int OnLButtonUp(int flags, CPointD& point) override;
    // Always 0: no popup menu over a rotate handle.
    int OnRButtonDown(int flags, CPointD& point) override;

    CVector m_vPress; // from the selection centre to the press point
};

// Moves the selection (105) or scales it about its box centre by a corner or side handle. Corners
// keep the proportions; sides grow the other axis by as much when keep proportions is on. A click
// on the move handle switches to the rotate handles.
class CMotEditCmd2ScaleMove : public CMotEditCmd2
{
    DECLARE_DYNAMIC(CMotEditCmd2ScaleMove)
public:
    // Takes the dialog's keep proportions flag.
    CMotEditCmd2ScaleMove(int mode, HWND window, MotifDoc* doc);

    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    int OnLButtonUp(int flags, CPointD& point) override;

    int m_bKeepProportions;
};

// Moves the marked knots of the selected editor polylines (knot mode). A press on an unmarked knot
// or beside the knots goes on to the tool command.
class CMotEditCmd2MoveKnot : public CMotEditCmd2
{
    DECLARE_DYNAMIC(CMotEditCmd2MoveKnot)
public:
    CMotEditCmd2MoveKnot(int mode, HWND window, MotifDoc* doc);

    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    int OnLButtonUp(int flags, CPointD& point) override;
    // Shows nothing.
    void ShowSelectionSize() override;
};

// How much each side of a w x h selection grows when handle `mode` (107-121) is dragged by (dx,
// dy): corners stop at the full size and keep the proportions, sides move one axis, and the other
// by as much with keepProportions. A selection without height (or width) below 0.001 mm changes
// only its other axis. (0, 0) for any other mode.
void motEditHandleGrowth(int mode, double w, double h, double dx, double dy, int keepProportions, double* gx,
                         double* gy);

// The design window's popup menu: submenu 1 of menu 2240 loaded into `menu`, without its needle
// item and the separator after it, the mirror items greyed without a selection. Null when the menu
// cannot be loaded.
CMenu* motEditCanvasMenu(CMenu& menu, MotifDoc* doc);
