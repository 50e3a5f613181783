// CCmdStiEditChgSetting: changes the stitch parameters of stitch objects that already exist. The
// selected stitch objects (or the ones clicked, Ctrl adding more of the same family) are the
// target; the main frame's stitch tool bar shows their parameters, and Enter (in the view or in a
// numeric field of the bar) applies the bar to copies of the targets, generates them again and
// puts them in place of the old objects in one undo step. Objects of one family but different
// types share the change-settings bar, whose filled fields are applied as keys and values. A fill
// with member objects is edited as a whole on the first click and through the member under the
// cursor on the second.
//
// The bar the command showed is remembered: when the user switches it to another group or type
// meanwhile, an apply beeps, shows the target's bar again and changes nothing.
//
// Ownership: the stitch objects are the document's. A temporary group of several targets is the
// command's; it is emptied before it is deleted, so the objects never go with it.
#pragma once

#include "stitchtool/cmdsti.h"

class CDudList;
class CEleGroup;
class CMainFrame;
class CZuvoDoc;
class CStitch;
struct ParamItem;

class CCmdStiEditChgSetting : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditChgSetting)
public:
    // A command made by its class name: no view, no target.
    CCmdStiEditChgSetting();
    // Stitch mode with view flags word 11; the selection becomes the target and its bar is shown.
    explicit CCmdStiEditChgSetting(CZuvoView* owner);
    // Empties and deletes a group target and gives back the bar shown before the command.
    ~CCmdStiEditChgSetting() override;

    // A click picks the target (see PickTargetAt).
    short OnLButtonDown(UINT flags, CPointD p) override;
    // 1230 (value: the stitch object the view stepped to), 2001, 2002, and 1264 with value 256
    // (Enter in a numeric field of the bar): OnFinish. Others nothing.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The command's popup (menu 2340, its third sub-menu). 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // No target: 0; a single target or a group of one family: the apply; else -1.
    short OnFinish() override;
    // The apply (ApplySettings); only OnFinish calls it.
    short OnStart() override;

    // Target choice.
    // The selected stitch objects that can be edited, of the first one's family: 1 with a target.
    BYTE TakeSelection();
    // A single fill with member objects as target becomes the reference fill (target cleared): 1.
    int CheckReferenceFill();
    // A click: targets the stitch object under p (with Ctrl adds it). 1 on a change, else -1.
    short PickTargetAt(UINT flags, CPointD p);
    // A fill with members clicked: the fill first, its member under the cursor on the next click.
    // -1 for anything else.
    short ToggleFillMember(UINT flags, CPointD p, CStitch* stitch);
    // The stitch object the view stepped to becomes the single target: 1, or -1 when it cannot
    // be edited.
    short SetSingleTarget(CStitch* stitch);
    // A group whose members all share the first member's family: 1; a single target 0; else a
    // beep, prompt IDS_PROMPT_DIFFERENT_FAMILIES and 0.
    BYTE IsOneFamily();

    // The bar.
    // Shows the target's bar (refreshOnly 0) and its values.
    void ShowTargetInBar(int refreshOnly);
    // The bar of a fill's member (group ID_STITCH_GROUP_SPECIAL, type ID_STITCH_OVERLAP) with its bleed
    // values: 1; -1 when the bar cannot be shown; 0 when no member is the target.
    int ShowMemberBar(int refreshOnly);
    void ShowBarForTarget();
    // The bar of the stitch object's type, or of (family, type) reset: 1, or 0 when none fits.
    int ShowBarForStitch(CStitch* stitch, int family, int type);
    // The change-settings bar with its no-radial flag: 1, or 0 when it cannot be made.
    int ShowChgSettingsBar(int noRadial);
    void ShowParamsInBar();
    // The bar of the group and type shown when the command started, while the frame is visible.
    void RestoreStitchBar();
    // True while the frame's bar still shows the group and type the command showed last.
    bool IsShownBarCurrent();

    // Colours.
    // 2001: the target (a fill with members: its first member) takes the view's current colour.
    void ApplyCurrentColor();
    // 2002: a lettering with flagged letters gives them the view's current colour.
    void ApplyColorToFlaggedMembers();

    // The apply.
    // Copies of the targets with the bar's values replace them in one undo step: 1, else -1.
    short ApplySettings();
    // The change-settings bar's filled fields in the key order 2, 1, 3 to 13: a new array the
    // caller deletes (delete[]) with *count entries, or null with *count 0.
    ParamItem* CollectChangedValues(int* count);
    // A lettering generated again with the colours of its letters kept: Regenerate's result, 0
    // for anything else.
    BYTE RegenerateKeepColors(CStitch* stitch);

    // Members that cannot be edited leave the list and are deselected.
    static void DropUneditable(CDudList* list);

    CStitch* m_pRefFill; // a fill with member objects being edited, or null
    CElement* m_pTarget; // one stitch object or a temporary CEleGroup of several, or null
    CMainFrame* m_pMainFrame;
    int m_nSavedGroupId; // the bar shown when the command started
    int m_nSavedTypeId;
    BYTE m_bSingle;      // 1: the target is one stitch object
    int m_nShownGroupId; // the bar the command showed last (0: none)
    int m_nShownTypeId;

private:
    void dropGroupTarget();
    // The object the colour commands work on: the member being edited, the reference fill or the
    // target; null without any.
    CElement* colorObject();
    short applySingle();
    short applyGroup();
    void rememberShownBar();
};

// 1 when every non-null entry of the first list is in the second (same pointer) and both lists
// hold the same count; 0 when either list is missing.
int ListsHoldSameObjects(CDudList* first, CDudList* second);
// A new list (the caller's, not owning) of the lettering stitch objects attached to the
// document's selected elements, or null without a document or selection.
CDudList* CollectSelectedLettering(CZuvoDoc* doc);
// The one type (-1 for no comparison made, 1 all the same, 0 at the first difference) of a
// list of stitch objects; members without family and type are skipped until one has them.
int AllSameType(CDudList* list);
// The change-settings popup's texts: display sub-menu, finish, apply colour, background colour.
void SetChgSettingsMenuTexts(HMENU menu);
