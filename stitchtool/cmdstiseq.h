// The sewing sequence commands. The machine sews the stitch objects in the order of the document's
// stitch-object list; these commands change that order by two picks each: CCmdStiEditChgSq swaps
// the places of the two objects picked, CCmdStiEditInstGrps moves the first object picked to the
// place right after the second. Both stay current after a change so that the user can repeat the
// two picks.
//
// A press deselects every stitch object; a release over a visible stitch object selects it and
// remembers it, first or second (step 0 while the first is awaited, 1 while the second is). After
// the second pick the change is applied (one undo step) and the step returns to 0, also when the
// change was refused. A change is refused, with nothing changed and no undo step, for the same
// object twice or an object that is not in the document's stitch-object list.
//
// Ownership: the remembered objects are the document's.
#pragma once

#include "stitchtool/cmdsti.h"

class CStitch;

// The two picks shared by both commands; the change itself is the subclass's OnStart.
class CCmdStiSequencePick : public CCmdSti
{
    DECLARE_DYNAMIC(CCmdStiSequencePick)
public:
    CCmdStiSequencePick() : m_pFirst(NULL), m_pSecond(NULL), m_nFirstPrompt(0), m_nSecondPrompt(0) {}
    // Shows the prompt for the first pick.
    CCmdStiSequencePick(CZuvoView* owner, UINT firstPrompt, UINT secondPrompt);

    // Deselects every stitch object and redraws the view; 1.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Picks, selects and remembers the stitch object at p, and applies the change after the
    // second pick. Nothing at p: nothing happens. 0.
    short OnLButtonUp(UINT flags, CPointD p) override;

    CStitch* m_pFirst;  // the object of the first pick, or null
    CStitch* m_pSecond; // the object of the second pick, or null

protected:
    // The document's stitch-object list when both objects are set, different and both in it;
    // null otherwise.
    CDudList* listHoldingBoth();

private:
    UINT m_nFirstPrompt, m_nSecondPrompt;
};

class CCmdStiEditChgSq : public CCmdStiSequencePick
{
    DECLARE_SERIAL(CCmdStiEditChgSq)
public:
    CCmdStiEditChgSq() {}
    explicit CCmdStiEditChgSq(CZuvoView* owner);

    // Swaps the places of the two objects in the list (one undo step) and forgets them: 1. -1
    // when the change is refused.
    short OnStart() override;
};

class CCmdStiEditInstGrps : public CCmdStiSequencePick
{
    DECLARE_SERIAL(CCmdStiEditInstGrps)
public:
    CCmdStiEditInstGrps() {}
    explicit CCmdStiEditInstGrps(CZuvoView* owner);

    // Moves the first object to the place right after the second (one undo step) and forgets
    // both: 1. -1 when the change is refused.
    short OnStart() override;
};
