// CCmdStiEditTrimCode: switches the closing trim of stitch objects on and off. Each click on a
// stitch object of the current layer toggles its trim: in end modes 0 and 1 the trailing trim
// point alone, in end mode 2 the tie-off stitches with it; other end modes change nothing. A
// lettering object's trim is its last character's. Each change is one undo step; tie-off
// stitches that would leave the design frame are refused (a beep and prompt IDS_PROMPT_OUTSIDE_FRAME).
//
// Ownership: the picked object is the document's.
#pragma once

#include "stitchtool/cmdsti.h"

class CStitch;

class CCmdStiEditTrimCode : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditTrimCode)
public:
    // A command made by its class name: no view, nothing picked.
    CCmdStiEditTrimCode();
    // Stitch mode with view flags word 11 and the command's prompt (string 18253).
    explicit CCmdStiEditTrimCode(CZuvoView* owner);

    // Picks the first visible stitch object at p and, when it lies on the current layer, toggles
    // its trim. 0.
    short OnLButtonDown(UINT flags, CPointD p) override;

    // Toggles the trim of the picked object (see above); the document's title and the view are
    // brought up to date after a change.
    void ToggleTrim();

    CStitch* m_pPicked; // the object picked last, or null
};
