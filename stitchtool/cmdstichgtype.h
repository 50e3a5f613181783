// CCmdStiEditChgType: gives one finished stitch object another stitch type, or new parameters
// within its type, from the same source outlines. The command takes the first selected stitch
// object whose points may be edited as its target, shows the stitch tool bar of the target's type
// filled with its parameters, and lets the user pick another group and type on the bar and edit
// values. Enter (also the popup's finish item, or Enter in a number field of the bar) builds the
// new object and swaps it into the target's place in the sewing sequence, one undo step; the new
// object then is the target, so further changes apply to it. A click on another editable stitch
// object of the current layer makes it the target.
//
// The change (OnStart) answers 0 when the target was replaced, -1 when there is nothing to change
// (a manual target, or the same type with the same parameters, pattern and motif), 1 when the new
// object does not generate, 2 when it reaches outside the design frame, and -2 when no new object
// was made (no current stitch bar, or the bar names no stitch type); OnFinish shows the matching
// beep and prompt. The option bar's tool id is set to the create-stitches tool while the command
// runs and put back when it ends; the stitch tool bar is left as it is.
//
// Ownership: the target is the document's; the candidate is the command's until it replaces the
// target (or is deleted on failure).
#pragma once

#include "stitchtool/cmdsti.h"

class CStitch;

class CCmdStiEditChgType : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditChgType)
public:
    // A command made by its class name: no view, no target.
    CCmdStiEditChgType();
    // Stitch mode with view flags 11, the target taken from the selection and its bar shown.
    explicit CCmdStiEditChgType(CZuvoView* owner);
    // The option bar's tool id put back; the stitch tool bar stays as it is.
    ~CCmdStiEditChgType() override;

    // The first selected stitch object (in sewing order) whose points may be edited, now the only
    // selected stitch object; null after a beep and prompt IDS_PROMPT_NO_STITCH_OBJECTS (no stitch objects)
    // or IDS_PROMPT_NOT_EDITABLE.
    CStitch* TakeTarget();
    // The stitch tool bar of the target's type with the target's parameters; the variants popup
    // of the tool boxes hidden.
    void ShowTypeBar();
    // A stitch object of the current layer whose points may be edited becomes the target (and
    // the only selected stitch object). 1.
    int SelectTarget(CElement* element);
    // The pattern of the open pattern editor into a pattern object when it differs (or when
    // *changed is set already), raising *changed; the editor opened when it shows none. Other
    // objects are left alone.
    void UpdatePattern(CStitch* stitch, BOOL* changed);
    // The same for the motif of the motif editor and the motif objects; the motif library opened
    // when there is no current motif.
    void UpdateMotif(CStitch* stitch, BOOL* changed);

    // The stitch object clicked: SelectTarget.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // 1230 (the next or previous stitch object selected): SelectTarget of the sender; 1264 from a
    // number field (256, Enter): OnFinish.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The stitch-editing popup (menu 2340, its second popup): finish and the display options. 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Runs the change and reports it: 0 without a target, else 1.
    short OnFinish() override;
    // The change; the result codes above.
    short OnStart() override;

    CStitch* m_pTarget;    // the document's; null while none is chosen
    CStitch* m_pCandidate; // the new object while it is being built
    int m_nSavedOptionTool;

private:
    // The new object of the bar's type: a clone for the target's own type, else a new object on
    // the target's sources, with the bar's parameters. Null with *result set when nothing is to
    // be built.
    CStitch* buildCandidate(short* result);
};
