// The needle point commands: one-shot edits of the selected stitch objects against the selected
// outlines, done when the command is made (and again at each OnStart). Afterwards the command
// stays current without answering the mouse until the view replaces it. Neither switches the
// view into stitch mode.
//
// CCmdStiDelNeedlePts: the needle points lying inside a selected closed outline go (the underlay
// run at an object's start stays, and one point after it when every other goes). The selected
// objects are replaced by edited copies in one undo step, which keep their links to the outlines.
//
// CCmdStiInsertNeedlePts: a needle point is added wherever a stitch crosses a selected outline
// (lettering objects excepted; a lettering stitch object is edited character by character). The
// objects change in place, in one undo step for the command.
//
// Ownership: the stitch objects are the document's; the outline copies are the command's while it
// runs.
#pragma once

#include "Zuvo/docview/cmd.h"

class CDudList;
class CElement;
class CStitch;

class CCmdStiDelNeedlePts : public CCmd3
{
    DECLARE_SERIAL(CCmdStiDelNeedlePts)
public:
    CCmdStiDelNeedlePts();
    // Deletes at once (OnStart).
    explicit CCmdStiDelNeedlePts(CZuvoView* owner);

    // 1 when points went, 0 when none did, -1 (a beep and a prompt) without a selected stitch
    // object (18253) or a selected closed outline (18268).
    short OnStart() override;

    // Copies of the stitches thinned against the areas; when any lost points, the copies replace
    // every selected object in one undo step: 1. 0 when nothing changed (or a copy failed).
    int DeleteInside(CDudList* stitches, CDudList* areas);
    // The stitch object's points inside the area go: 1 when any went, else 0.
    static int DeletePointsInside(CStitch* stitch, CElement* area);
};

class CCmdStiInsertNeedlePts : public CCmd3
{
    DECLARE_SERIAL(CCmdStiInsertNeedlePts)
public:
    CCmdStiInsertNeedlePts();
    // Inserts at once (OnStart).
    explicit CCmdStiInsertNeedlePts(CZuvoView* owner);

    // 0 when any point was added; -1 with a beep otherwise (prompts "No Stitch Selected", "No
    // Element Selected", "No Stitch Point Added").
    short OnStart() override;

    // Points added where the object's stitches cross the outlines: 0 when any was, else -1.
    int InsertPointsOn(CStitch* stitch, CDudList* outlines);

    int m_bUndoRecorded; // 1 once this command recorded its undo step
};
