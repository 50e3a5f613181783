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

    // The status bar's measure pane: kind 0 " dx", " dy", kind 1 " w", " h", kind 2 the angle
    // format; null clears the pane.
    void ShowMeasure(const CPointD* value, BYTE kind);
    // Copies the view's design buffer over its composition buffer, erasing all feedback.
    void RestoreBackBuffer();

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
    // Gives the view back the mode and flags it had at construction.
    ~CCmd3() override;

    // Backspace takes back the last input, Enter finishes the command (and then starts stitch
    // creation when launchStitchesOnEnter is set).
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;

    virtual void ReservedOperation() {}
    virtual void OnBackspace() {}
    virtual short OnCancelStep() { return -1; }
    virtual short OnCancelInput() { return -1; }
    virtual short OnFinish() { return -1; }
    virtual short OnStart() { return -1; }
    virtual void ShowStepPrompt() {}
    // Document operations asked about while this command is current (1 copy or cut, 2
    // background save, 4 change of the selected objects, 8 view commands 17561 and 17562).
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

    // True: the command stays after the button is released.
    virtual BOOL IsPersistent() { return FALSE; }
    // While true the view ignores mouse moves and Ctrl+arrow keys.
    virtual BOOL HasTarget() { return target != NULL; }

    CObject* target; // the object worked on, or null
};
