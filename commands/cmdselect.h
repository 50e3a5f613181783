// The selection tool, the view's default command. It picks objects of the document's current
// layer by click (repeated clicks where objects overlap cycle through them; Shift keeps the
// selection, Ctrl toggles one object), by a rubber band dragged without Ctrl (objects whose box
// it encloses) and by a free-form outline dragged with Ctrl (objects whose outline points lie
// inside it), completed by Enter, Space or a double click. Escape or the right button drops a
// band or outline in progress. It only changes selection flags: it never moves or edits objects.
//
// The view also makes short-lived instances for Select All, Select None and Select by Colour,
// and for the two mirror commands. Enter while no gesture is in progress starts stitch creation
// for the selection.
//
// States: idle, or pressed from the left button's press until the click, band or outline is
// finished or dropped. While pressed the view mode is 1, which keeps the view from offering
// handle commands.
//
// Ownership: the command owns its band and its outline, which are on the view's feedback list
// while they exist (colour 247, dotted); the last picked object is only referenced.
#pragma once

#include "Zuvo/docview/cmd.h"

class CZuvoDoc;
class CPlygon;

class CCmd3Select : public CCmd3
{
    DECLARE_SERIAL(CCmd3Select)
public:
    enum State { kIdle = 0, kPressed = 1 };

    CCmd3Select();
    // Puts the view into mode 0 with flags 0, shows the selected lettering in the lettering bar
    // and gives the view the keyboard focus.
    explicit CCmd3Select(CZuvoView* owner);
    // Drops a band or outline in progress (repainting while the window exists), then gives the
    // view back its mode and flags.
    ~CCmd3Select() override;
    // Binds a command made by its class name as the view constructor does.
    void Attach(CZuvoView* owner) override;

    // Idle: starts a gesture at p. Pressed with an outline: adds a knot at p.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Pressed: from 4 pixels off the press point a band (or with Ctrl an outline) follows the
    // pointer in steps of at least 4 pixels; the outline takes knots while the button is held
    // and moves its last knot while it is up. A band seen with the button up is finished here.
    // -1 when nothing changed.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Enter or Space finish a band or outline (with the keyboard's Shift and Ctrl), Escape drops
    // it; Enter while idle starts stitch creation (nothing of the command is touched after).
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // ID_MIRROR_SELECTION_HORIZONTALLY and ID_MIRROR_SELECTION_VERTICALLY mirror the selection (horizontally,
    // vertically); 2002 gives the current colour to the borders of the selected lettering stitch objects.
    // Only plain commands (value 0) are taken.
    void OnCommand(LONG_PTR value, UINT id) override;
    // Finishes a click (selecting at p) or a band; an outline stays open. Shift and Ctrl from flags.
    short OnLButtonUp(UINT flags, CPointD p) override;
    // Drops a band or outline in progress and returns to idle, then shows the command menu. 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // A double click completes an outline in progress (1); 0 without one.
    short OnFinish() override;

    // Every object of the current layer selected; the handle command is dropped.
    void SelectAll();
    // Nothing selected; repaints when anything was.
    void SelectNone();
    // The objects of the current layer whose colour is the view's current colour, alone.
    void SelectCurrentColor();
    // The lettering bar shows the selection when it is exactly one lettering, else nothing.
    void UpdateLetteringBar() override;
    // Selects the objects of the current layer whose boxes lie wholly in the band (after clearing
    // the selection unless shift); ctrl changes nothing here.
    void SelectInRect(BOOL shift, BOOL ctrl);
    // Selects (with ctrl toggles) the objects of the current layer inside the outline: a
    // lettering by its box, any other object by every point of its outline. Clears the selection
    // first unless shift.
    void SelectInPolygon(BOOL shift, BOOL ctrl);
    // Takes this command's band or outline off the view's feedback list (the object stays).
    void RemoveFeedback();

    // The border colour remembered for new lettering stitch objects (32: none chosen). The setter
    // stores the index modulo 32 and returns the previous one.
    static int GetLetteringColorIndex();
    static int SetLetteringColorIndex(int index);

    CPointD pressPoint; // design point of the press; far off before the first
    CRectD* band;       // owned; null when none
    CPlygon* polygon;   // owned; null when none
    int state;          // State
    CElement* lastPicked;

private:
    void init();
    // The band or outline in progress, or null.
    CElement* gesture() const;
    // Drops the band and the outline (off the feedback list and deleted).
    void deleteGesture();
    // A plain, Shift or Ctrl click at p.
    void selectAt(UINT flags, CPointD p);
    // Ctrl-click: the object at the press point toggled; false when there is none.
    bool toggleAtPress();
    // The outline's completion: the keyboard's Shift and Ctrl, the outline dropped, idle again.
    void completePolygon();
    // After a change of selection: the lettering bar and the status text.
    void selectionChanged();
    // Lettering border colour: the dialog for a selected outline lettering without stitches.
    void chooseBorderColourForNewStitches(CZuvoDoc* doc);
};
