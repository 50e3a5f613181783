// The command objects of the design view: CCmd (the interface every interactive tool answers),
// CCmd3 (keyboard and finishing, and the view mode and flags saved at construction and given
// back at destruction) and CCmd4 (the handle commands that drag the selection's handles).
//
// The view keeps up to three commands (a temporary pan or zoom tool, the current command, a
// handle command) and owns them: it deletes them only through CZuvoView::DeleteCommands; a
// command never deletes itself. Mouse operations answer 1 when handled, 0 when the input was
// refused and nothing changed, -1 when there was nothing to do. Device points are client pixels
// after the view's device-to-logical conversion; design points are millimetres.
//
// Ownership: a command owns its anchor point and its two dirty rectangles; the view and its
// renderer are referenced only.
#pragma once

#include "elements/pointd.h"
#include "platform/mfc/afxwin.h"

class CZuvoView;
class CViewDrawer;
class CElement;
class CRectD;
class CDudList;
class CMenu;

// Replaces the text of a menu item (by command id, or by position) with string `text` of the
// string table, keeping its state and, for an entry that opens a submenu, the submenu; an empty or
// missing string keeps the resource's text.
void cmdSetMenuItemText(HMENU menu, UINT item, BOOL byPosition, UINT text);
// The texts of the edit items of the commands' popups, by command id: apply colour, background
// colour, cut, copy, paste, delete, cancel, and Select All with string `selectAllText`.
void cmdSetEditMenuTexts(HMENU menu, UINT selectAllText);
// Those and the items that the command popup and the drawing popup have besides: create stitches
// and the axis lock's free, hold x and hold y.
void cmdSetContextMenuTexts(HMENU menu, UINT selectAllText);
// The display options submenu at `position` of the menu: the entry that opens it takes string
// `entryText`, the options 2435-2450 the strings from IDS_DISPLAY_NEEDLE_POINTS on.
void cmdSetDisplayMenuTexts(CMenu* menu, int position, UINT entryText);

class CCmd : public CObject
{
    DECLARE_SERIAL(CCmd)
public:
    CCmd();
    ~CCmd() override;
    void Serialize(CArchive&) override {}

    virtual short OnLButtonDownDev(UINT flags, int x, int y);
    virtual short OnLButtonDown(UINT flags, CPointD p);
    virtual short OnLButtonDblClk(UINT flags, int x, int y);
    virtual short OnLButtonDblClkDesign(UINT flags, CPointD p);
    virtual short OnMouseMoveDev(UINT flags, int x, int y);
    virtual short OnMouseMove(UINT flags, CPointD p);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT keyFlags);
    virtual void OnChar(UINT ch, UINT repeat, UINT keyFlags);
    // value: 0 for plain commands, a number (a typed zoom percentage) or the sending object.
    virtual void OnCommand(LONG_PTR value, UINT id);
    virtual short OnLButtonUpDev(UINT flags, int x, int y);
    virtual short OnLButtonUp(UINT flags, CPointD p);
    virtual short OnLButtonUpDesign2(UINT flags, CPointD p);
    virtual short OnRButtonDown(UINT flags, int x, int y);
    // The main frame tells the current command that the tool or one of its variants changed on a
    // bar; does nothing by default.
    virtual void OnToolChanged() {}

    // What the view and the main frame ask of particular commands, which answer it; the others do
    // nothing.
    // The circle and square tools constrain a point without Ctrl.
    virtual BOOL ConstrainsAlways() { return FALSE; }
    // The sewing simulation draws the stitches into the design buffer (display mode 8).
    virtual void DrawSimulation() {}
    // The selection command shows the selection in the lettering bar when it is one lettering.
    virtual void UpdateLetteringBar() {}
    // The change of numbers and sizes writes its target's values into the stitch bar the main
    // frame has just shown.
    virtual void ShowCurrentValues() {}
    // The stitch point editor: its status again after the points shown changed (-1 without a
    // main frame), the point popup's commands 2031-2082, and the check marks of its code popups
    // (1 when one was placed).
    virtual int ShowStatus() { return -1; }
    virtual int OnMenuCommand(UINT) { return 0; }
    virtual int UpdateCodeMenu(HMENU, int) { return 0; }
    // The machine code command's code popups take the current point's code as their check marks:
    // TRUE when the popup is one of them and there is a current point.
    virtual BOOL SetMenuChecks(CMenu*) { return FALSE; }

    // The main frame's status bar: the prompt pane by string id or text, the progress display (1
    // when the user pressed Escape meanwhile).
    void ShowPrompt(UINT stringId);
    void ShowPromptText(const char* text);
    int ShowProgress(double fraction);
    // The status bar's measure pane: kind 0 " dx", " dy", kind 1 " w", " h", kind 2 the angle
    // format; null clears the pane.
    void ShowMeasure(const CPointD* value, BYTE kind);
    // The width and height of the selection's box as a size, or the pane cleared without one.
    void ShowSelectionSize();
    // Shows a popup menu of the command at the cursor for the right button, owned by the view
    // (through CMenu::TrackPopupMenu).
    void TrackPopupAtCursor(CMenu* popup);
    // Copies the view's design buffer over its composition buffer, erasing all feedback.
    void RestoreBackBuffer();
    // Draws the view's feedback list into the composition buffer and repaints.
    void DrawFeedback(CRect* area);
    // Empty the view's feedback list and its temporary list (the elements are not deleted).
    void ClearFeedbackList();
    void ClearSecondFeedbackList();

    // Rubber-band repainting: the device rectangle of the newest feedback joined to the previous
    // one, so that invalidating the result repaints the old and the new position. AddDirtyRect
    // takes two design points (the rectangle grown by 1 pixel), AddDirtyElement an element's box
    // (a rectangle is its own box), AddDirtySquare a square of `half` pixels around a point. They
    // return dirtyRect, which the command owns.
    CRect* AddDirtyRect(CPointD a, CPointD b);
    CRect* AddDirtyElement(CElement* element);
    CRect* AddDirtySquare(CPointD p, int half);
    // The normalised device rectangle of two design points, or of an element's box, grown by
    // margin pixels: a new rectangle the caller deletes (null for an element without a box).
    CRect* DeviceRectOf(CPointD a, CPointD b, int margin);
    CRect* DeviceRectOfElement(CElement* element, int margin);
    // The larger of the horizontal and vertical pixel distances between two design points.
    int PixelDistance(CPointD a, CPointD b);

    // Tests against the design frame (the first object of the document's guide list): an element
    // without a box or whose box is not wholly inside, a rectangle not wholly inside, a point off
    // the frame (a point on its edge is inside), any element of a list outside. TRUE also when
    // there is no frame to test against.
    BOOL IsOutsideFrame(CElement* element);
    BOOL IsRectOutsideFrame(const CRectD* rect);
    BOOL IsPointOutsideFrame(CPointD p);
    BOOL IsAnyOutsideFrame(CDudList* list);

    int step;             // input step counter; each command gives its values their meaning
    CZuvoView* view;      // owning view
    CViewDrawer* drawer;  // the view's renderer (its mapping is the view's)
    CPointD* anchor;      // reference point of the current input, or null; owned
    int constrainMode;    // Ctrl: 50 horizontal, vertical or diagonal; 40 equal displacements
    CRect* prevDirtyRect; // owned
    CRect* dirtyRect;     // owned
};

class CCmd3 : public CCmd
{
    DECLARE_SERIAL(CCmd3)
public:
    CCmd3();
    explicit CCmd3(CZuvoView* owner);
    // Gives the view back the mode and flags it had at construction and refreshes the selection
    // size in the status bar.
    ~CCmd3() override;
    // Binds a command made by its class name (default constructor) to its view, as the view
    // constructor does: the view's renderer, mode and flags.
    virtual void Attach(CZuvoView* owner);

    // Backspace takes back the last input, Enter finishes the command (and then starts stitch
    // creation when launchStitchesOnEnter is set). Finishing may end the command: nothing of it
    // is touched afterwards.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // The common command menu (menu 2000, its second popup) at the cursor, with the view as its
    // owner; ID_RUN_CREATE_STITCHES is greyed without a selection. 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // The item texts of the common command menu from the string table; an empty string keeps the
    // resource's text.
    static void LoadMenuTexts(CMenu* menu);

    virtual void ReservedOperation() {}
    virtual void OnBackspace() {}
    virtual short OnCancelStep() { return -1; }
    virtual short OnCancelInput() { return -1; }
    virtual short OnFinish() { return -1; }
    virtual short OnStart() { return -1; }
    virtual void ShowStepPrompt() {}
    // Document operations asked about while this command is current (1 copy or cut, 2
    // background save, 4 change of the selected objects, 8 view commands ID_MIRROR_SELECTION_HORIZONTALLY and
    // ID_MIRROR_SELECTION_VERTICALLY).
    virtual BOOL AllowsDocOperation(UINT) { return TRUE; }
    virtual BOOL BeginDocOperation(UINT) { return TRUE; }
    virtual BOOL EndDocOperation(UINT) { return TRUE; }

    BYTE LaunchesStitchesOnEnter() const { return launchStitchesOnEnter; }

    BYTE launchStitchesOnEnter;
    BYTE savedViewMode;
    WORD savedViewFlags;
};

class CCmd4 : public CCmd3
{
    DECLARE_SERIAL(CCmd4)
public:
    CCmd4() : target(NULL) {}
    explicit CCmd4(CZuvoView* owner) : CCmd3(owner), target(NULL) {}
    // Clears the measure pane.
    ~CCmd4() override;

    // True: the command stays after the button is released.
    virtual BOOL IsPersistent() { return FALSE; }
    // While true the view ignores mouse moves and Ctrl+arrow keys.
    virtual BOOL HasTarget() { return target != NULL; }

    CObject* target; // the object worked on, or null
};
