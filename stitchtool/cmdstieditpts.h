// CCmdStiEditPts: edits the needle points of one stitch object, the target. The user selects
// points by hovering and pressing, with Shift and Ctrl+Shift ranges, a rectangle band or a lasso
// (Ctrl), steps through them with the arrow keys, Home and End (the arrows repeating on a timer of
// their own and moving on into the neighbouring object), drags them, inserts, deletes and
// subdivides them, sets the machine code of a point, splits the object in two and copies points
// through the clipboard. Every change of the target is one undo step, recorded before the target
// changes.
//
// The selection is bit 31 of each point's attribute word; it exists only while the command runs.
// The command works on the object's own knot array and count (CPly), never on the members a
// lettering object answers for; a lettering object's member is the target and the lettering
// object its parent.
//
// While it runs the view's stitch-point flag is set: the view hands it the keys it does not keep,
// the popup commands 2031 to 2082, each opening popup (UpdateCodeMenu) and its point-display
// changes (ShowStatus).
//
// Ownership: the command owns its band rectangle, outline, drag preview and saved attribute words;
// the stitch objects are the document's.
#pragma once

#include "elements/elepoint.h"
#include "stitchtool/cmdsti.h"

class CEleGroup;
class CMenu;
class CPlygon;
class CRectD;
class CStitch;

class CCmdStiEditPts : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditPts)
public:
    // No view, no target.
    CCmdStiEditPts();
    // Chooses the target among the selected stitch objects, sets the view's stitch-point flag and
    // shows the status text.
    explicit CCmdStiEditPts(CZuvoView* owner);
    // Stops the key repeat, clears the flag and the point selection, ends the transient objects and
    // gives back the cursor.
    ~CCmdStiEditPts() override;

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // 1230: the view selected another stitch object (value); 2001: the current colour.
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    // The point popup (menu 2030); nothing in insert mode or without a target (0).
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Ends insert mode or closes an open band.
    short OnFinish() override;

    // -1 when no stitch object is selected, 1 when none is usable, 0 when a target was taken.
    int ChooseTarget();
    // The status text of the target and its selected points; -1 without a main frame.
    int ShowStatus() override;
    // One undo step of the object lists; -1 without target or document.
    int RecordUndo();
    // Document title and status text after a change; -1 without a document.
    int AfterEdit();
    // The popup commands 2031 to 2082.
    int OnMenuCommand(UINT id) override;
    // Check marks of the code popups for the first selected point; 1 when one was placed.
    int UpdateCodeMenu(HMENU popup, int position) override;
    // The item texts of the point popup from the string resources; 0.
    int SetMenuTexts(HMENU menu);
    // Selected points counted up to 2 (0 while a drag is under way).
    int CountSelectedPoints();

    // Selection and navigation.
    int HitPoint(CPointD p);
    int Hover(UINT flags, CPointD p);
    int PressOnPoint(UINT flags, CPointD p);
    int BeginBand(UINT flags, CPointD p);
    int TrackBand(UINT flags, CPointD p);
    int ClickInBand(UINT flags, CPointD p);
    int SelectRange(int from, int to);
    int ClearPointSelection();
    int SelectInBand();
    int FinishBandSelection(UINT flags);
    int StepCurrentPoint(int extend, int step);
    int StepToAdjacentObject(int forward);
    void CancelKeyRepeat();
    void EndTransients();
    static void CALLBACK OnKeyRepeatTimer(HWND wnd, UINT msg, UINT_PTR id, DWORD time);

    // Point edits.
    int TrackDrag(UINT flags, CPointD p);
    int BeginDragPreview(CPointD offset);
    int MoveDragPreview(CPointD offset);
    int MoveSelectedPoints(CPointD offset);
    int EnterInsertMode();
    int HoverInsertMode(UINT flags, CPointD p);
    int ClickInInsertMode(UINT flags, CPointD p);
    int InsertPoint(CPointD p);
    int DeleteSelectedPoints();
    int SubdivideSelected();
    int SetPointCode(UINT id);
    int SplitAtSelectedPoint();
    BOOL CanSplit(CStitch* stitch);
    // Gives the target (or its lettering parent) the view's current colour.
    int ApplyCurrentColor();

    // The stitch-group clipboard.
    static BOOL RegisterStitchGroupFormat();
    int CopySelectedPoints();
    int PastePoints();
    static BOOL IsStitchGroupOnClipboard();

    int m_nState;                // 0 idle, 1 over a point, 2 pressed on points, 3 band open
    HCURSOR m_hPointCursor;      // cursor 508, over needle points and while dragging
    HCURSOR m_hSavedCursor;      // the cursor current when the command began
    CPointD m_ptPress;           // last press on points or band start; axis-lock reference
    CRectD* m_pBandRect;         // rectangle band, or null; owned
    CPlygon* m_pOutline;         // lasso, or the insertion preview in insert mode; owned
    CEleGroup* m_pDragPreview;   // dotted polylines of the dragged points; owned
    CElePoint m_hoverMarker;     // marks the needle point under the cursor
    CStitch* m_pLetteringParent; // the lettering object whose member is the target, or null
    CStitch* m_pTarget;          // the object whose points are edited, or null
    int m_nAnchor;               // where the last selection step started, -1 for none
    int m_nCurrent;              // the point insertion, pasting and stepping start from, -1
    int m_nHit;                  // the point the last hover test found, -1 for none
    int m_nHitWasSelected;       // whether that point was selected already
    int m_nInsertMode;           // 0 or 1
    DWORD* m_pSavedAttributes;   // attribute words as the drag began; owned
    UINT_PTR m_nRepeatTimer;     // the key-repeat timer's id, 0 for none

    // The clipboard format id, 0 until registered.
    static UINT s_nStitchGroupFormat;

private:
    // Whether the view's point-display options show a point with this attribute word.
    bool IsPointVisible(DWORD word) const;
    // The view selected another stitch object (a lettering object: its first member is edited).
    void TakeObjectFromView(CStitch* object);
};

// 1 when the device point lies inside the polygon of device points (winding rule), -1 outside, with
// fewer than 3 points or when no region can be made.
int geomPointInPolygonRegion(const POINT* points, int count, int x, int y);
