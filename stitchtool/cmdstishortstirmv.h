// CCmdStiEditShortStiRmv: removes short stitches from the selected stitch objects. While it is
// current the short-stitch tool window (length, strict mode, apply) is docked in the main frame
// and clicks in the view select the stitch objects to treat; the window's apply runs the removal
// over every selected object (letterings by their characters) in one undo step.
//
// Ownership: the command owns its tool window's bar; the objects are the document's.
#pragma once

#include "stitchtool/cmdsti.h"

class CDialogBar;

class CCmdStiEditShortStiRmv : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditShortStiRmv)
public:
    CCmdStiEditShortStiRmv();
    // Stitch mode with view flags word 11; the tool window opens when the document has a
    // stitch-object list, else a beep and selection only.
    explicit CCmdStiEditShortStiRmv(CZuvoView* owner);
    // Deletes the tool window and lets the window module forget it; the view leaves stitch mode.
    ~CCmdStiEditShortStiRmv() override;

    // Selects the stitch object at p (Control toggles, Shift adds, else it alone). 0.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // ID_REDUCTION_APPLY presses the tool window's apply button.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The command's popup menu (display options and Apply); 0.
    short OnRButtonDown(UINT flags, int x, int y) override;

    // Shows the tool window again when it floats hidden and the document has stitch objects.
    void ShowToolWindow();
    // The tool window's apply: removes the short stitches (length in mm, strict 0 or 1) from the
    // selected stitch objects. 0 when anything changed, -1 otherwise.
    static int RemoveShortStitches(void* command, float length, int strict);

    CDialogBar* toolWindow; // owned, null when none was opened
};
