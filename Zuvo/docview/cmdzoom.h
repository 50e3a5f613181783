// The pan and zoom tools of the design view. They change only what the view shows, never the
// design, and live in the view's temporary-tool slot, where device-point mouse events reach them
// before any other command.
//
// CCmdPan drags the design with the pointer: each drag runs one loop that takes the mouse
// messages itself until the button is released. CCmdZoom zooms in by 1.5 at a click (out with
// Shift or Ctrl) or to a dragged rectangle; it also executes the zoom commands of the option bar
// and the main frame as a throwaway tool (made, given one command id, deleted).
//
// Ownership: the pan tool owns its last drag point; the zoom tool owns its rubber rectangle (also
// on the view's feedback list while dragging) and its copies of the view's two feedback lists,
// which it gives back at destruction together with the view mode it found.
#pragma once

#include "Zuvo/docview/cmd.h"

class CViewMapping;
class CRectD;
class CDudList;

class CCmdViewTool : public CCmd
{
};

class CCmdPan : public CCmdViewTool
{
public:
    // Pan is offered only when the design does not fit in the window (see CanPan).
    explicit CCmdPan(CZuvoView* owner);
    // Shows the idle prompt and gives back the cursor.
    ~CCmdPan() override;
    // Whether the design's scrollable extent is wider or taller than the client area.
    static BOOL CanPan(CZuvoView* owner);

    short OnLButtonDownDev(UINT flags, int x, int y) override;
    // With the left button down: the drag loop, which ends at the button's release (consumed, the
    // view never sees it), a move without the button, the loss of the capture or WM_QUIT
    // (posted again). 1 after the loop, 0 without the button.
    short OnMouseMoveDev(UINT flags, int x, int y) override;

    CClientDC* clientDC;
    CViewMapping* mapping;
    CPoint* lastPoint; // screen position of the previous drag step; owned
    HCURSOR panCursor;
    HCURSOR prevCursor;

private:
    void dragStep(CPoint screen);
};

class CCmdZoom : public CCmdViewTool
{
public:
    // Puts the view into mode 1 with the zoom cursor and keeps copies of its feedback lists.
    explicit CCmdZoom(CZuvoView* owner);
    // Gives back the view mode, the cursor and the feedback lists and repaints the design.
    ~CCmdZoom() override;

    short OnLButtonDownDev(UINT flags, int x, int y) override;
    // Draws the rubber rectangle while the button is down after a press; 1 when drawn.
    short OnMouseMoveDev(UINT flags, int x, int y) override;
    // A release within 3 pixels of the press zooms at the point, a longer drag zooms to the
    // rectangle (none that lies wholly outside the design). 1.
    short OnLButtonUpDev(UINT flags, int x, int y) override;
    // The zoom commands: ID_ZOOMBAR_IN/ID_ZOOM_MENU_IN in, ID_ZOOMBAR_OUT/ID_ZOOM_MENU_OUT out,
    // ID_ZOOMBAR_WHOLE_DESIGN/ID_ZOOM_MENU_WHOLE_DESIGN fit, ID_ZOOMBAR_SELECTION/ID_ZOOM_MENU_SELECTION the
    // selection, ID_ZOOMBAR_ACTUAL_SIZE actual size, ID_ZOOMBAR_PRESET the preset factor, ID_ZOOMBAR_VALUE
    // value percent.
    void OnCommand(LONG_PTR value, UINT id) override;
    // Zooms in by 1.5 at a device point inside the design (out with Shift or Ctrl held), within
    // 0.25..64.
    void ZoomAtPoint(int x, int y);

    CClientDC* clientDC;
    CViewMapping* mapping;
    CPoint pressPoint;
    CRectD* rubberRect; // owned
    HCURSOR zoomCursor;
    HCURSOR prevCursor;
    BYTE savedViewMode;
    CDudList* savedFeedbackList; // owned, the elements not
    CDudList* savedTempList;     // owned, the elements not

private:
    // The zoom changed: the whole design is rendered again and the frame laid out.
    void zoomChanged();
    // Takes the rubber rectangle off the feedback list and deletes it.
    void dropRubberRect();
};
