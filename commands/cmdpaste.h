// The paste placement command: the objects on the clipboard (outlines and stitch objects) follow
// the pointer as feedback centred on it, and each left click adds one more copy of them to the
// document at that place, selected and on the current layer, as one undo step. The command stays
// until the right button or Escape ends it.
//
// Ownership: the command owns the lists read from the clipboard with their objects, the two
// feedback clones and the two groups (whose members it does not own: the groups are emptied
// before they are deleted).
#pragma once

#include "Zuvo/docview/cmd.h"

class CEleGroup;

class CCmd3EditPaste : public CCmd3
{
    DECLARE_SERIAL(CCmd3EditPaste)
public:
    CCmd3EditPaste();
    // Reads the clipboard; with something read the feedback is shown and the paste cursor set.
    explicit CCmd3EditPaste(CZuvoView* owner);
    ~CCmd3EditPaste() override;
    // Binds the command to its view and reads the clipboard, as the view constructor does (for a
    // command made by name). Called once.
    void Attach(CZuvoView* owner) override;

    // Adds one copy centred at p; 0 when nothing was read or a copy would leave the design
    // frame (nothing changes), 1 when placed.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Moves the feedback to p (along the view's axis lock); 0 without feedback.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Ends the command as Escape does: the command is deleted before this returns 0.
    short OnRButtonDown(UINT flags, int x, int y) override;

    HCURSOR prevCursor;
    HCURSOR pasteCursor;
    CDudList* pastedElements;  // owned, with the outlines
    CDudList* pastedStitches;  // owned, with the stitch objects
    CEleGroup* elementGroup;   // owned, members not
    CElement* elementFeedback; // owned
    CEleGroup* stitchGroup;    // owned, members not: stitch objects without source outlines
    CElement* stitchFeedback;  // owned

private:
    bool hasFeedback() const { return elementFeedback != NULL || stitchFeedback != NULL; }
    // The point of the clipboard objects that lands under the pointer.
    CPointD referencePoint();
    // The offset from the reference point to p, along the view's axis lock.
    CPointD offsetTo(CPointD p, bool locked);
};
