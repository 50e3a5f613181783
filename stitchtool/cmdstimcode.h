// CCmdStiViewMachineCode: shows and sets the machine codes of single needle points. While it is
// the view's current command every needle point with a machine code (needles, needle change, jump,
// trim, stop, speed, frame and border moves, sequin) carries a labelled marker in the view's
// temporary list, and so does the first point of every stitch object reached by a long jump (a
// move from the end of the object before, or from the design start point, longer than the default
// longest stitch). One needle point is current: a square marker in the feedback list shows it and
// the status bar describes it.
//
// The user picks a point with the mouse, steps with the arrow keys, Home and End or the option-bar
// commands ID_CODE_PREVIOUS_CODE_POINT to ID_CODE_NEXT_NEEDLE_POINT, and sets the current point's code from
// the popup menu (2038 to 2082). Each code change is one undo step. A step that cannot move beeps and changes
// nothing.
//
// Sewing order is the document's stitch-object list with the members of a lettering object in
// place of the object; objects without needle points are passed over. A point without an attribute
// word reads as code 0.
//
// Ownership: the command owns its point marker and the code markers it puts into the view's
// temporary list; the stitch objects it points to are the document's.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "elements/elepoint.h"

class CStitch;

class CCmdStiViewMachineCode : public CCmd3
{
    DECLARE_SERIAL(CCmdStiViewMachineCode)
public:
    // A command made by its class name: no view and no current point.
    CCmdStiViewMachineCode();
    // Stitch mode for the view, every stitch object shown, the initial point chosen (the last
    // selected object's first point, else the first object's), the code markers built and the
    // point described in the status bar.
    explicit CCmdStiViewMachineCode(CZuvoView* owner);
    // Gives back the cursor, the display words and the status text and removes every marker.
    ~CCmdStiViewMachineCode() override;

    // Picks the needle point under the design point (or the nearer end of the stitch under it); a
    // click on another object makes that object current. -1 when no stitch object is hit, else 0.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Moves the view's crosshair; 0.
    short OnMouseMove(UINT flags, CPointD p) override;
    // End and Home: last and first point of the current object; Left and Right: previous and next
    // needle point; Up and Down: previous and next code point. Other keys are ignored.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // 2038 to 2082 set the current point's code; ID_CODE_PREVIOUS_CODE_POINT and ID_CODE_NEXT_CODE_POINT step
    // to the previous and next code point, ID_CODE_PREVIOUS_NEEDLE_POINT and ID_CODE_NEXT_NEEDLE_POINT to the
    // previous and next needle point.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The command's popup (menu 2515, its first popup) at the cursor; without a current point its
    // last item is greyed. 0.
    short OnRButtonDown(UINT flags, int x, int y) override;

    // The check marks of the code popup (first item 2038) and the two needle popups (first items
    // 2051 and 2067) for the current point's code. 1 when the popup is one of them and there is a
    // current point, else 0 (the popup is left as it is).
    BOOL SetMenuChecks(CMenu* popup) override;

    // The index of the object's needle point at p (squared distance below 0.05), else the nearer end
    // of the first stitch running past p, else -1.
    int FindNearestPoint(CStitch* object, CPointD p);
    // Steps by -1 or +1 needle points, across objects in sewing order, or to the first (-9999) or
    // last (9999) point of the current object. FALSE when the current point stays.
    BOOL MoveBy(int step);
    // Steps to the next (forward) or previous code point: a point with a non-zero code or the first
    // point of an object reached by a long jump. FALSE when there is none.
    BOOL NextCodePoint(bool forward);
    // Gives the current point the code of the menu command (one undo step) and rebuilds the
    // markers; nothing without a current point or when the point has that code already.
    void SetCode(UINT id);
    // The status text describing the current point ("No Stitch Selected" without one).
    void ShowPointText();
    // Replaces the view's temporary list with the code and long-jump markers of the design.
    void BuildCodeMarkers();

    CStitch* m_pContainer; // the lettering object whose member holds the current point, or null
    CStitch* m_pCurrent;   // the object holding the current point, or null
    CElePoint m_marker;    // the square at the current point, in the feedback list
    HCURSOR m_hPrevCursor; // the cursor active when the command started
    WORD m_wSavedStyle;    // the view's stitch display style before the command
    WORD m_wSavedMode;     // the view's display mode before the command
    int m_nIndex;          // the current point's index in the current object, -1 without one

private:
    void chooseInitialPoint();
    // The marker to the current point and shown, or hidden without one.
    void placeMarker();
    // A step's outcome: a beep when it failed, else the marker moved, the view redrawn and the
    // point described.
    void afterMove(BOOL moved);
    // Makes the object current at the index: the objects left deselected, the new one selected
    // together with its lettering object, which becomes the container.
    void makeCurrent(CStitch* object, CStitch* container, int index);
};
