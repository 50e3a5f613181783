// CCmdStiFrameMoveCode: puts frame moves into the sewing sequence. Each click inside the design
// frame makes a frame-move object (two needle points at the clicked place, the machine codes that
// move the frame there) and inserts it into the document's stitch-object list: after the first
// selected stitch object when the command started with one selected that is not the last of the
// list, else at the end. Consecutive clicks keep their order. Each insertion is one undo step.
//
// Ownership: the inserted objects are the document's.
#pragma once

#include "Zuvo/docview/cmd.h"

class CCmdStiFrameMoveCode : public CCmd3
{
    DECLARE_SERIAL(CCmdStiFrameMoveCode)
public:
    // A command made by its class name: no view, appending.
    CCmdStiFrameMoveCode();
    // Stitch mode for the view (mode 1, flags word 11), the insert position found and the view
    // redrawn.
    explicit CCmdStiFrameMoveCode(CZuvoView* owner);

    // Inserts a frame-move object at p: 1 when inserted, 0 (a beep and prompt IDS_PROMPT_OUTSIDE_FRAME)
    // outside the design frame, -1 when the object did not generate.
    short OnLButtonDown(UINT flags, CPointD p) override;

    // The index in the stitch-object list of the first selected stitch object, after which new
    // frame moves go; -1 (append) when none is selected or it is the last object.
    void FindInsertPosition();

    int m_nInsertPos; // -1: append; otherwise the index the next frame move is inserted after
};
