/*
 * Applies new parameter settings to existing stitch objects through the stitch bar. The target
 * comes from the document's selection, from a click or from an object sent by the view; it decides
 * which bar is shown and how its fields are filled. An apply reads that bar back, puts the values
 * into clones, generates them, and only after success records an undo step and replaces and
 * deletes the originals. The target, the reference fill, the single flag and the ids of the shown
 * bar are shared state: whoever changes the target must show its bar again, because an apply is
 * refused while the ids differ.
 */
#include "stitchtool/cmdstichgsetting.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/stitchtypeids.h"
#include "elements/stitypes.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbchgsettgs.h"
#include "interfacetool/tbstitch.h"
#include "lettering/fontline.h"
#include "lettering/fontstitch.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/radial.h"
#include "stitches/stitch.h"
#include "stitches/stitchcodes.h"
#include "stitches/tbvalues.h"

#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(CCmdStiEditChgSetting, CCmdSti, 1)

namespace
{
const WORD kChgSettingViewFlags = 11;
const UINT kSimpleBeep = 0xFFFFFFFF;
// Submenu positions count from zero, so 2 is the third submenu of the loaded menu.
const int kMenuChgSettingPosition = 2;
const int kDisplayMenuPosition = 2;

// OnCommand applies only when kMsgParamCommitted carries this value; other senders are ignored.
const LONG_PTR kBarEnter = 256;

const UINT kPromptNoSelection = IDS_PROMPT_NO_STITCH_OBJECTS, kPromptFamilies = IDS_PROMPT_DIFFERENT_FAMILIES,
           kPromptNothingEntered = IDS_PROMPT_NOTHING_ENTERED;
const UINT kPromptNotGenerated = IDS_PROMPT_NOT_GENERATED, kPromptNotEditable = IDS_PROMPT_NOT_EDITABLE,
           kPromptUnchanged = 18229;
const UINT kTextDisplay = IDS_MENU_DISPLAY, kTextApplyColor = IDS_MENU_APPLY_COLOR,
           kTextBackgroundColor = IDS_MENU_BACKGROUND_COLOR, kTextFinish = IDS_MENU_FINISH;
const int kPromptLength = 100;

// Codes that ShowMemberBar gives a member for a moment while the option bar is filled, and the
// fill codes it puts back afterwards.
const int kFamilyFill = 1010, kTypeFill = 1012, kFamilySpecial = 1080, kTypeOverlapCode = 1086;

// Lettering letters keep their colours through a change, border lines excepted.
const int kMostLetteringMembers = 2560;

// The stitch types a single object may have changed (family, then its accepted types).
struct AcceptedTypes {
    int family;
    // Shorter rows are padded with zeros by the initialiser; the family 1070 row uses all ten
    // places, so an eleventh type needs a larger array.
    int types[10];
};
// Family and type are matched as a pair, not by number range: 1084 is accepted under family 1010
// but not under 1080, and 1016 under 1080 but not under 1010.
const AcceptedTypes kAccepted[] = {
    {1000, {1001}},
    {1010, {1011, 1012, 1013, 1014, 1015, 1017, 1084}},
    {1030, {1031, 1032, 1033, 1034, 1035}},
    {1050, {1051, 1052, 1053, 1054}},
    {1070, {1069, 1071, 1072, 1073, 1074, 1075, 1076, 1077, 1078, 1079}},
    {1080, {1016, 1055, 1081, 1083, 1085}},
};

bool isAcceptedType(int family, int type)
{
    // The test for zero keeps the padding of short rows from matching an object whose type is 0,
    // as in family 1000, which has one real entry.
    for (const AcceptedTypes& row : kAccepted)
        if (row.family == family)
            for (int t : row.types)
                if (t != 0 && t == type)
                    return true;
    return false;
}

// Gives null both for null and for an object of another class, so list entries can be passed in
// unchecked.
CStitch* asStitch(CObject* object)
{
    return object != NULL ? DYNAMIC_DOWNCAST(CStitch, object) : NULL;
}

// A missing member list and an empty one count the same here.
bool hasMembers(CStitch* s)
{
    CDudList* members = s != NULL ? s->GetMemberList() : NULL;
    return members != NULL && !members->IsEmpty();
}

// Tells which single targets become the reference fill; IsKindOf also lets classes derived from
// CStitch_Fill_Fill through.
bool isFillWithMembers(CElement* e)
{
    CStitch* s = asStitch(e);
    return s != NULL && s->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill)) && hasMembers(s);
}

// A temporary group of targets goes without its members.
void deleteSharing(CElement* target)
{
    // The callers pass groups only: dropGroupTarget tests the class first, and TakeSelection calls
    // this inside its group branch.
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, target);
    CEleGroup::DeleteSharing(group);
}

// Searches depth first and stops at the first difference. The element's own colour counts too, so
// a group whose members all match still gives true when the group itself has another colour.
bool holdsColorOtherThan(CElement* e, UINT colour)
{
    if (e == NULL)
        return false;
    if (e->GetColor() != colour)
        return true;
    CDudList* members = NULL;
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, e))
        members = group->GetMemberList();
    else if (CStitch* s = asStitch(e))
        members = s->GetMemberList();
    if (members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
            if (holdsColorOtherThan((CElement*)members->GetNext(pos), colour))
                return true;
    return false;
}

void showPromptString(CCmd* cmd, UINT id)
{
    // One character more than the length passed on, and zero-filled, so the text stays terminated
    // at full length.
    char text[kPromptLength + 1] = {};
    LoadStringBuf(id, text, kPromptLength);
    cmd->ShowPromptText(text);
}
} // namespace

// --- Lists ---------------------------------------------------------------------------------------

int ListsHoldSameObjects(CDudList* first, CDudList* second)
{
    // Order does not matter: with equal counts, finding each entry of the first list in the second
    // is enough, provided neither list names an object twice. Two empty lists count as the same, a
    // null list never does.
    if (first == NULL || second == NULL || first->GetCount() != second->GetCount())
        return 0;
    for (POSITION pos = first->GetHeadPosition(); pos != NULL;) {
        CObject* entry = first->GetNext(pos);
        if (entry != NULL && second->Find(entry) == NULL)
            return 0;
    }
    return 1;
}

// The caller owns the returned list. Null means there was no selection list to search; an empty
// list means that nothing selected belongs to a lettering.
CDudList* CollectSelectedLettering(CZuvoDoc* doc)
{
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    CDudList* selected = selection != NULL ? selection->GetMemberList() : NULL;
    if (selected == NULL)
        return NULL;
    CDudList* found = new CDudList;
    for (POSITION pos = selected->GetHeadPosition(); pos != NULL;) {
        CElement* element = (CElement*)selected->GetNext(pos);
        // Letterings are found through the lists attached to the selected elements; a lettering
        // that is itself selected is not added for that reason.
        CDudList* attached = element != NULL ? element->GetAttachedList() : NULL;
        if (attached == NULL)
            continue;
        for (POSITION a = attached->GetHeadPosition(); a != NULL;) {
            CObject* entry = attached->GetNext(a);
            // Two selected elements of one lettering list it once.
            if (entry != NULL && entry->IsKindOf(RUNTIME_CLASS(CStitch_Font)) && found->Find(entry) == NULL)
                found->AddTail(entry);
        }
    }
    return found;
}

// Returns 1 when all compared objects share family and type, 0 at the first difference, and -1
// when there was nothing to compare. Types 1011, 1011 give 1; types 1011, 1012 give 0; a single
// object gives -1. Callers must therefore tell -1 from 0.
int AllSameType(CDudList* list)
{
    if (list == NULL)
        return -1;
    CStitch* reference = NULL;
    bool compared = false;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* s = asStitch(list->GetNext(pos));
        if (s == NULL)
            continue;
        if (reference == NULL) {
            // Objects with family and type both 0 cannot be the reference and are passed over
            // until one is found; after that such an object is compared and makes the answer 0.
            if (s->GetFamily() != 0 || s->GetType() != 0)
                reference = s;
            continue;
        }
        compared = true;
        if (s->GetFamily() != reference->GetFamily() || s->GetType() != reference->GetType())
            return 0;
    }
    return compared ? 1 : -1;
}

void SetChgSettingsMenuTexts(HMENU menu)
{
    if (menu == NULL)
        return;
    cmdSetMenuItemText(menu, ID_CMD_FINISH, FALSE, kTextFinish);
    CMenu wrapper;
    wrapper.Attach(menu);
    cmdSetDisplayMenuTexts(&wrapper, kDisplayMenuPosition, kTextDisplay);
    // The wrapper only borrows the handle. Without the detach its destructor would destroy the
    // popup that the caller is about to show.
    wrapper.Detach();
    cmdSetMenuItemText(menu, ID_APPLY_COLOR, FALSE, kTextApplyColor);
    cmdSetMenuItemText(menu, ID_BACKGROUND_COLOR, FALSE, kTextBackgroundColor);
}

// Entries that are not stitch objects go as well as those that cannot be edited. The removed ones
// are deselected but not deleted.
void CCmdStiEditChgSetting::DropUneditable(CDudList* list)
{
    if (list == NULL)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        // The position is kept before GetNext moves on, so removing this entry leaves the loop's
        // own position valid.
        POSITION at = pos;
        CElement* member = (CElement*)list->GetNext(pos);
        CStitch* s = asStitch(member);
        if (s != NULL && IsStitchPointEditable(s))
            continue;
        if (member != NULL)
            member->SetSelected(FALSE);
        list->RemoveAt(at);
    }
}

// --- Construction --------------------------------------------------------------------------------

CCmdStiEditChgSetting::CCmdStiEditChgSetting()
    : m_pRefFill(NULL), m_pTarget(NULL), m_pMainFrame(NULL), m_nSavedGroupId(0), m_nSavedTypeId(0),
      m_bSingle(1), m_nShownGroupId(0), m_nShownTypeId(0)
{
}

CCmdStiEditChgSetting::CCmdStiEditChgSetting(CZuvoView* owner)
    : CCmdSti(owner), m_pRefFill(NULL), m_pTarget(NULL), m_pMainFrame(NULL), m_nSavedGroupId(0),
      m_nSavedTypeId(0), m_bSingle(1), m_nShownGroupId(0), m_nShownTypeId(0)
{
    if (view == NULL)
        return;
    view->SetViewMode(1);
    view->SetViewFlags(kChgSettingViewFlags);
    m_pMainFrame = GetMainFrame();
    CTBStitch* bar = m_pMainFrame != NULL ? m_pMainFrame->GetStitchToolBar() : NULL;
    if (bar != NULL) {
        // The ids must be read before ShowTargetInBar switches the bar, since RestoreStitchBar
        // needs the ones from before the command.
        m_nSavedGroupId = bar->GetGroupId();
        m_nSavedTypeId = bar->GetTypeId();
    }
    TakeSelection();
    // Can be called without a target too: it then returns before touching the bar.
    ShowTargetInBar(0);
}

CCmdStiEditChgSetting::~CCmdStiEditChgSetting()
{
    dropGroupTarget();
    RestoreStitchBar();
}

// Only a group is deleted, and without its members; a single target belongs to the document and is
// merely forgotten.
void CCmdStiEditChgSetting::dropGroupTarget()
{
    if (m_pTarget != NULL && m_pTarget->IsKindOf(RUNTIME_CLASS(CEleGroup)))
        deleteSharing(m_pTarget);
    m_pTarget = NULL;
}

// --- Target choice -------------------------------------------------------------------------------

BYTE CCmdStiEditChgSetting::TakeSelection()
{
    // Narrows the selection in steps: uneditable objects go first, then those of another family
    // than the first member. Families 1010, 1010, 1030 leave a group of two with the third
    // deselected; 1010, 1030 leave one single object. Returns 0 with a beep and a prompt when
    // nothing is left.
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    dropGroupTarget();
    m_pTarget = doc != NULL ? doc->GetSelectedStitches() : NULL;
    if (m_pTarget == NULL) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(kPromptNoSelection);
        return 0;
    }
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget)) {
        DropUneditable(group->GetMemberList());
        int count = group->GetMemberCount();
        if (count == 0) {
            deleteSharing(m_pTarget);
            m_pTarget = NULL;
            appMessageBeep(MB_ICONQUESTION);
            ShowPrompt(kPromptNotEditable);
            return 0;
        }
        if (count == 1) {
            // The member has to be fetched before the group is deleted; it lives on because the
            // group goes without its members.
            CElement* only = group->GetFirstMember();
            deleteSharing(m_pTarget);
            m_pTarget = only;
        } else {
            // The first member's family decides; the others are let go.
            CStitch* first = asStitch(group->GetFirstMember());
            // The members to keep are gathered in a list of their own because the group that holds
            // them is deleted below.
            CDudList* kept = new CDudList;
            bool dropped = false;
            CDudList* members = group->GetMemberList();
            for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
                CStitch* s = asStitch(members->GetNext(pos));
                if (s == NULL)
                    continue;
                if (s->GetFamily() == first->GetFamily()) {
                    kept->AddTail(s);
                } else {
                    s->SetSelected(FALSE);
                    dropped = true;
                }
            }
            deleteSharing(m_pTarget);
            if (dropped)
                view->InvalidateDesignRect(NULL);
            if (kept->IsEmpty()) {
                delete kept;
                appMessageBeep(MB_ICONQUESTION);
                ShowPrompt(kPromptNoSelection);
                return 0;
            }
            // A lone survivor becomes the target itself, so a group target always starts with at
            // least two members and m_bSingle can be taken from the target's class.
            if (kept->GetCount() == 1) {
                m_pTarget = (CElement*)kept->GetHead();
                delete kept;
            } else {
                m_pTarget = new CEleGroup(kept);
            }
        }
    } else if (!IsStitchPointEditable(asStitch(m_pTarget))) {
        m_pTarget->SetSelected(FALSE);
        m_pTarget = NULL;
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(kPromptNotEditable);
        return 0;
    }
    m_bSingle = m_pTarget->IsKindOf(RUNTIME_CLASS(CEleGroup)) ? 0 : 1;
    // Must come after m_bSingle is set, because the check reads it.
    CheckReferenceFill();
    return 1;
}

// Moves a single fill with members from m_pTarget to m_pRefFill and returns 1. The two pointers
// then have three states: only the target set is an ordinary object or group, only the reference
// fill set means the whole fill is edited, and both set means one member of that fill is edited.
int CCmdStiEditChgSetting::CheckReferenceFill()
{
    // The whole-fill state is already reached, so a repeated call must not clear it.
    if (m_pRefFill != NULL && m_pTarget == NULL)
        return 1;
    m_pRefFill = NULL;
    if (m_bSingle && isFillWithMembers(m_pTarget)) {
        m_pRefFill = asStitch(m_pTarget);
        m_pTarget = NULL;
        return 1;
    }
    return 0;
}

short CCmdStiEditChgSetting::OnLButtonDown(UINT flags, CPointD p)
{
    return PickTargetAt(flags, p);
}

short CCmdStiEditChgSetting::PickTargetAt(UINT flags, CPointD p)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return -1;
    CWaitCursor wait;
    CElement* found = view->GetPicker()->FindAt(p);
    CStitch* s = asStitch(found);
    // A click that misses, or hits an object of another layer or an uneditable one, returns before
    // anything changes, so the target and its bar stay.
    if (s == NULL || s->GetLayer() != doc->GetCurrentLayer() || !IsStitchPointEditable(s))
        return -1;
    // Objects with members are handled first and end here, whether Ctrl is down or not.
    // Letterings, motif objects and objects without members give -1 and go on to the ordinary
    // choice below.
    if (ToggleFillMember(flags, p, s) == 1) {
        ShowTargetInBar(0);
        view->InvalidateDesignRect(NULL);
        return 1;
    }
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Ctrl with nothing in m_pTarget acts like a plain click; this includes the state where only
    // the reference fill is set.
    if (!ctrl || m_pTarget == NULL) {
        dropGroupTarget();
        m_pRefFill = NULL;
        m_pTarget = s;
        m_bSingle = 1;
        doc->DeselectAllStitches();
        s->SetSelected(TRUE);
        ShowTargetInBar(0);
        view->InvalidateDesignRect(NULL);
        return 1;
    }
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget);
    // Comparing with the first member is enough, since each member was admitted by the same family
    // test.
    CStitch* first = asStitch(group != NULL ? group->GetFirstMember() : m_pTarget);
    if (first == NULL || first->GetFamily() != s->GetFamily()) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(kPromptFamilies);
        return -1;
    }
    // An object the target already holds is not added twice.
    if (s == m_pTarget ||
        (group != NULL && group->GetMemberList() != NULL && group->GetMemberList()->Find(s) != NULL))
        return -1;
    ShowPromptText("");
    s->SetSelected(TRUE);
    if (group != NULL) {
        group->AddMember(s);
    } else {
        // The second object turns the single target into a group made by this command; both
        // objects still belong to the document, and dropGroupTarget later removes only the group.
        CDudList* both = new CDudList;
        both->AddTail(m_pTarget);
        both->AddTail(s);
        m_pTarget = new CEleGroup(both);
    }
    m_bSingle = 0;
    ShowTargetInBar(0);
    view->InvalidateDesignRect(NULL);
    return 1;
}

short CCmdStiEditChgSetting::ToggleFillMember(UINT, CPointD, CStitch* stitch)
{
    if (stitch == NULL || !hasMembers(stitch) || stitch->IsKindOf(RUNTIME_CLASS(CStitch_Font)) ||
        stitch->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Motif)) ||
        stitch->IsKindOf(RUNTIME_CLASS(CStitch_Line_Motif)))
        return -1;
    // A click on the fill that is already the reference goes one level down, to the member that
    // was hit. If no member was hit, m_pTarget becomes null and the whole fill is edited again.
    if (stitch == m_pRefFill) {
        stitch->SetSelected(FALSE);
        CElement* member = stitch->GetHitMember();
        if (member != NULL) {
            if (m_pTarget != NULL)
                m_pTarget->SetSelected(FALSE);
            member->SetSelected(TRUE);
        }
        dropGroupTarget();
        m_pTarget = member;
        m_bSingle = 1;
        return 1;
    }
    dropGroupTarget();
    m_pRefFill = NULL;
    m_pTarget = stitch;
    m_bSingle = 1;
    // Moves an ordinary fill on to m_pRefFill, so the next click on it reaches its members;
    // another kind of object with members stays in m_pTarget.
    CheckReferenceFill();
    return 1;
}

short CCmdStiEditChgSetting::SetSingleTarget(CStitch* stitch)
{
    CWaitCursor wait;
    // The old target is given up before the new object is tested, so a refused object leaves the
    // command with no target. Unlike a click, this does not touch the selection marks.
    dropGroupTarget();
    m_pRefFill = NULL;
    if (stitch == NULL || !IsStitchPointEditable(stitch))
        return -1;
    m_pTarget = stitch;
    m_bSingle = 1;
    CheckReferenceFill();
    if (m_pTarget != NULL || m_pRefFill != NULL)
        ShowTargetInBar(0);
    return 1;
}

BYTE CCmdStiEditChgSetting::IsOneFamily()
{
    // Returns 0 for a target that is not a group, so OnFinish asks only when m_bSingle is 0. Types
    // may differ within the family: 1011 and 1012 pass together, 1010 and 1030 families do not.
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget);
    if (group == NULL)
        return 0;
    CStitch* first = asStitch(group->GetFirstMember());
    CDudList* members = group->GetMemberList();
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CStitch* s = asStitch(members->GetNext(pos));
        if (first == NULL || s == NULL || s->GetFamily() != first->GetFamily()) {
            appMessageBeep(MB_ICONQUESTION);
            ShowPrompt(kPromptFamilies);
            return 0;
        }
    }
    return 1;
}

// --- Commands ------------------------------------------------------------------------------------

void CCmdStiEditChgSetting::OnCommand(LONG_PTR value, UINT id)
{
    switch (id) {
    case kMsgObjectChosen:
        // The value carries an object pointer; asStitch turns null or another class into null,
        // which SetSingleTarget refuses.
        SetSingleTarget(asStitch((CObject*)value));
        break;
    case ID_APPLY_COLOR:
        ApplyCurrentColor();
        break;
    case ID_APPLY_FLAGGED_COLOR:
        ApplyColorToFlaggedMembers();
        break;
    case kMsgParamCommitted:
        if (value == kBarEnter)
            OnFinish();
        break;
    }
}

short CCmdStiEditChgSetting::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CHANGE_MENU))
        return 1;
    // The popup belongs to the loaded menu and goes with it, so it is not destroyed separately.
    if (CMenu* popup = menu.GetSubMenu(kMenuChgSettingPosition)) {
        SetChgSettingsMenuTexts(popup->m_hMenu);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

short CCmdStiEditChgSetting::OnFinish()
{
    if (m_pTarget == NULL && m_pRefFill == NULL)
        return 0;
    // A single target has no families to compare; a group must pass the family test first, and
    // gives -1 when it fails.
    if (m_bSingle)
        return OnStart();
    return IsOneFamily() ? OnStart() : -1;
}

short CCmdStiEditChgSetting::OnStart()
{
    return ApplySettings();
}

// --- The bar -------------------------------------------------------------------------------------

void CCmdStiEditChgSetting::rememberShownBar()
{
    // To be called after each switch of the bar made by the command. Without a bar both ids become
    // 0, which IsShownBarCurrent takes as no match.
    CTBStitch* bar = m_pMainFrame != NULL ? m_pMainFrame->GetStitchToolBar() : NULL;
    m_nShownGroupId = bar != NULL ? bar->GetGroupId() : 0;
    m_nShownTypeId = bar != NULL ? bar->GetTypeId() : 0;
}

bool CCmdStiEditChgSetting::IsShownBarCurrent()
{
    CTBStitch* bar = m_pMainFrame != NULL ? m_pMainFrame->GetStitchToolBar() : NULL;
    // A remembered group id of 0 never matches, so after a bar could not be shown an apply is
    // refused instead of reading whatever bar is there.
    return bar != NULL && m_nShownGroupId != 0 && bar->GetGroupId() == m_nShownGroupId &&
           bar->GetTypeId() == m_nShownTypeId;
}

void CCmdStiEditChgSetting::ShowTargetInBar(int refreshOnly)
{
    // 1 means the member's bar was filled and -1 that it could not be; both end here. Only 0,
    // meaning the target is not such a member, goes on to the ordinary bars.
    int r = ShowMemberBar(refreshOnly);
    if (r == 1 || r == -1)
        return;
    if (m_pTarget == NULL && m_pRefFill == NULL)
        return;
    // A refresh keeps the bar that is shown and only fills in the values again, as after an apply.
    if (!refreshOnly)
        ShowBarForTarget();
    ShowParamsInBar();
}

int CCmdStiEditChgSetting::ShowMemberBar(int refreshOnly)
{
    CStitch_Fill_FillBleeds* member = DYNAMIC_DOWNCAST(CStitch_Fill_FillBleeds, m_pTarget);
    // Needs both pointers: the reference fill and, as the target, one of its members of the bleeds
    // class.
    if (m_pRefFill == NULL || member == NULL)
        return 0;
    if (m_pMainFrame == NULL)
        return -1;
    if (!refreshOnly) {
        // The overlap type is in no popup's table, so the frame makes its bar by the ids.
        if (!m_pMainFrame->ShowOverlapBar()) {
            m_nShownGroupId = m_nShownTypeId = 0;
            return -1;
        }
        rememberShownBar();
    }
    CTBStitch* bar = m_pMainFrame->GetStitchToolBar();
    CTBValues_Special_Overlap* values =
        bar != NULL ? dynamic_cast<CTBValues_Special_Overlap*>(bar->GetValues()) : NULL;
    if (values == NULL)
        return -1;
    // These three values are the ones applySingle compares and writes back for a member; a value
    // added here has to be added there as well.
    values->BleedsPercentB = member->BleedsPercentB;
    values->BleedsPercentA = member->BleedsPercentA;
    values->BleedDirection = member->BleedDirection;
    bar->ShowValues(false);
    if (!refreshOnly) {
        // The option bar reads the member as the overlap part it stands for.
        member->SetCodes(kFamilySpecial, kTypeOverlapCode);
        m_pMainFrame->FillOptionBar(ID_STITCH_GROUP_SPECIAL, ID_STITCH_OVERLAP, member);
        // Has to follow at once with no return in between, or the member would go on reporting
        // family 1080 to every later family and type test.
        member->SetCodes(kFamilyFill, kTypeFill);
    }
    return 1;
}

void CCmdStiEditChgSetting::ShowBarForTarget()
{
    if (m_bSingle) {
        ShowBarForStitch(m_pTarget != NULL ? asStitch(m_pTarget) : m_pRefFill, 0, 0);
        return;
    }
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget);
    if (group == NULL)
        return;
    CDudList* members = group->GetMemberList();
    // Only a proven mix (0) gets the common settings bar; -1, nothing to compare, is treated like
    // one type and uses the first member's codes.
    if (AllSameType(members) != 0) {
        CStitch* first = asStitch(group->GetFirstMember());
        if (first != NULL)
            ShowBarForStitch(NULL, first->GetFamily(), first->GetType());
        return;
    }
    // Stays 1 until one radial object, ordinary or lettering, is found among the members.
    int noRadial = 1;
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CObject* m = members->GetNext(pos);
        if (m != NULL &&
            (m->IsKindOf(RUNTIME_CLASS(CStitch_Radial)) || m->IsKindOf(RUNTIME_CLASS(CStitch_Font_Radial))))
            noRadial = 0;
    }
    ShowChgSettingsBar(noRadial);
}

int CCmdStiEditChgSetting::ShowBarForStitch(CStitch* stitch, int family, int type)
{
    if ((stitch == NULL && (family == 0 || type == 0)) || m_pMainFrame == NULL)
        return 0;
    if (stitch != NULL) {
        family = stitch->GetFamily();
        type = stitch->GetType();
    }
    // Family and type become command ids, and these become table positions. An unknown pair gives
    // -1 and returns before the bar is replaced, so the old bar and its remembered ids stay.
    int group = stiTypeFamilyToGroup(family);
    int sub = stiTypeToSubCmdId(family, type);
    int groupIndex = CTBStitch::GroupIndexOf(group);
    int typeIndex = groupIndex != -1 ? CTBStitch::TypeIndexOf(groupIndex, sub) : -1;
    if (groupIndex == -1 || typeIndex == -1)
        return 0;
    // A bar that could not be shown leaves nothing an apply may read.
    if (!m_pMainFrame->CreateTBStitch(groupIndex, typeIndex, 1)) {
        m_nShownGroupId = m_nShownTypeId = 0;
        return 0;
    }
    rememberShownBar();
    CTBStitch* bar = m_pMainFrame->GetStitchToolBar();
    if (bar == NULL)
        return 0;
    if (stitch != NULL) {
        m_pMainFrame->FillOptionBar(group, sub, stitch);
        // The values only reach the bar's value block here; ShowTargetInBar calls ShowParamsInBar
        // next, which writes them to the fields.
        stitch->FillParamPage(bar->GetValues());
    } else {
        // Several objects have no common values to show, so the bar starts reset and does not
        // suggest the first member's values.
        bar->ResetValues();
        bar->ShowValues(false);
    }
    return 1;
}

int CCmdStiEditChgSetting::ShowChgSettingsBar(int noRadial)
{
    if (m_pMainFrame == NULL || !m_pMainFrame->ShowChgSettingsBar(noRadial)) {
        m_nShownGroupId = m_nShownTypeId = 0;
        return 0;
    }
    rememberShownBar();
    return 1;
}

// Fills the bar from the single object, or from the whole reference fill when no member is chosen.
// A group gets reset fields, also after an apply.
void CCmdStiEditChgSetting::ShowParamsInBar()
{
    CTBStitch* bar = m_pMainFrame != NULL ? m_pMainFrame->GetStitchToolBar() : NULL;
    if (bar == NULL)
        return;
    if (m_bSingle) {
        CStitch* shown = m_pTarget != NULL ? asStitch(m_pTarget) : m_pRefFill;
        if (shown != NULL)
            shown->FillParamPage(bar->GetValues());
    } else {
        bar->ResetValues();
    }
    bar->ShowValues(false);
}

void CCmdStiEditChgSetting::RestoreStitchBar()
{
    // The destructor may run while the frame is closing, so the window handle is tested before the
    // window is asked whether it is visible.
    if (m_pMainFrame == NULL || m_pMainFrame->m_hWnd == NULL || !m_pMainFrame->IsWindowVisible())
        return;
    int groupIndex = CTBStitch::GroupIndexOf(m_nSavedGroupId);
    int typeIndex = groupIndex != -1 ? CTBStitch::TypeIndexOf(groupIndex, m_nSavedTypeId) : -1;
    // Runs only when both saved ids still lead to table positions; otherwise the present bar
    // stays.
    if (groupIndex != -1 && typeIndex != -1)
        m_pMainFrame->CreateTBStitch(groupIndex, typeIndex, 0);
}

// --- Colours -------------------------------------------------------------------------------------

CElement* CCmdStiEditChgSetting::colorObject()
{
    // A chosen member comes before its fill, and the fill before an ordinary target.
    CElement* object = m_pRefFill != NULL && m_pTarget != NULL ? m_pTarget
                       : m_pRefFill != NULL                    ? m_pRefFill
                                                               : m_pTarget;
    // A fill with members is stood for by its first member, so both the colour test and the change
    // work on that member.
    if (isFillWithMembers(object)) {
        CEleGroup* members = asStitch(object)->GetMemberGroup();
        object = members != NULL ? members->GetFirstMember() : NULL;
    }
    return object;
}

void CCmdStiEditChgSetting::ApplyCurrentColor()
{
    CElement* object = colorObject();
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (object == NULL || doc == NULL)
        return;
    UINT colour = (UINT)view->GetCurrentColor();
    // Without this test an undo step would be recorded for a colour that is already there.
    if (!holdsColorOtherThan(object, colour))
        return;
    // The undo step must be recorded before the colour changes, so that it holds the old one.
    doc->PushUndo(0, 8);
    object->ChangeColor(colour);
    FormatSelectionStatus(doc);
    view->InvalidateDesignRect(NULL);
}

void CCmdStiEditChgSetting::ApplyColorToFlaggedMembers()
{
    CStitch_Font* lettering = DYNAMIC_DOWNCAST(CStitch_Font, colorObject());
    if (lettering == NULL || !lettering->HasFlaggedMember())
        return;
    // The lettering's hook changes no colour yet, so no undo step is recorded for it.
    lettering->ApplyColorToMembers((UINT)view->GetCurrentColor());
    view->InvalidateDesignRect(NULL);
}

// --- The apply -----------------------------------------------------------------------------------

short CCmdStiEditChgSetting::ApplySettings()
{
    // applySingle and applyGroup use the view, document and frame without testing them, so they
    // must be entered through here.
    if (m_pTarget == NULL && m_pRefFill == NULL)
        return -1;
    if (view == NULL || view->GetDocument() == NULL || m_pMainFrame == NULL)
        return -1;
    // The user may have switched the bar to another type meanwhile: its values belong to that
    // type, not to the target.
    if (!IsShownBarCurrent()) {
        appMessageBeep(MB_ICONQUESTION);
        // Shows the target's own bar with its values again; nothing is applied, and the user has
        // to enter the change there.
        ShowTargetInBar(0);
        return -1;
    }
    return m_bSingle ? applySingle() : applyGroup();
}

short CCmdStiEditChgSetting::applySingle()
{
    CZuvoDoc* doc = view->GetDocument();
    CWaitCursor wait;
    CTBStitch* bar = m_pMainFrame->GetStitchToolBar();
    // When a member is edited the source is still the whole fill, because the fill is the object
    // that the document lists and that is cloned and replaced.
    CStitch* source = m_pRefFill != NULL ? m_pRefFill : asStitch(m_pTarget);
    if (bar == NULL || source == NULL || !isAcceptedType(source->GetFamily(), source->GetType()))
        return -1;
    // An object the document no longer holds is not replaced (nor deleted a second time).
    if (doc->GetStiList() == NULL || doc->GetStiList()->Find(source) == NULL)
        return -1;
    CStitch* copy = asStitch(source->Clone(NULL));
    if (copy == NULL)
        return -1;
    bool editsMember = m_pRefFill != NULL && m_pTarget != NULL;
    // The copy's member that stands for the edited one: the same place in its member list.
    CStitch* copyMember = NULL;
    if (editsMember) {
        CDudList* members = m_pRefFill->GetMemberList();
        CDudList* copied = copy->GetMemberList();
        // Members are paired by place: a target at index 2 of the fill is stood for by the entry
        // at index 2 of the copy. Without a counterpart the copy is dropped before anything has
        // changed.
        int index = members != NULL ? members->IndexOf(m_pTarget) : -1;
        copyMember = index >= 0 && copied != NULL ? asStitch(copied->GetAtIndex(index)) : NULL;
        if (copyMember == NULL) {
            delete copy;
            return -1;
        }
    }
    // With true the fields are read into the bar's values; the calls with false write the values
    // to the fields. Without this call an apply would use the values from before the user typed.
    bar->ShowValues(true);
    BOOL changed;
    // A member that is not itself a fill takes only the three overlap values, and counts as
    // changed when at least one differs. In all other cases the whole parameter page goes to the
    // copy.
    if (editsMember && !m_pTarget->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill))) {
        CTBValues_Special_Overlap* values = dynamic_cast<CTBValues_Special_Overlap*>(bar->GetValues());
        CStitch_Fill_FillBleeds* member = DYNAMIC_DOWNCAST(CStitch_Fill_FillBleeds, copyMember);
        changed = FALSE;
        if (values != NULL && member != NULL) {
            if (member->BleedsPercentB != values->BleedsPercentB) {
                member->BleedsPercentB = values->BleedsPercentB;
                changed = TRUE;
            }
            if (member->BleedsPercentA != values->BleedsPercentA) {
                member->BleedsPercentA = values->BleedsPercentA;
                changed = TRUE;
            }
            if (member->BleedDirection != values->BleedDirection) {
                member->BleedDirection = values->BleedDirection;
                changed = TRUE;
            }
        }
    } else {
        changed = copy->ApplyParamPage(bar->GetValues(), FALSE);
    }
    // Unchanged values end here with a prompt, so there is no new generation, no replacement and
    // no empty undo step.
    if (changed != 1) {
        delete copy;
        appMessageBeep(MB_ICONQUESTION);
        showPromptString(this, kPromptUnchanged);
        return -1;
    }
    ResetIOPointsOutsideFrame(copy);
    copy->CopyBaseFields(*source);
    BOOL generated =
        copy->IsKindOf(RUNTIME_CLASS(CStitch_Font)) ? RegenerateKeepColors(copy) : copy->Generate();
    if (!generated) {
        delete copy;
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(kPromptNotGenerated);
        return -1;
    }
    copy->ComputeBoundingBox();
    copy->SetSelected(TRUE);
    // Recorded only now that the copy has generated, and before the replacement, so a failed apply
    // leaves no undo step and the step still holds the old object.
    doc->PushUndo(0, 8);
    // The document must let go of the source before it is deleted, or it would keep a dead
    // pointer.
    doc->ReplaceStitchObject(source, copy);
    source->DeleteAttachedList();
    delete source;
    // Both pointers have to move to the copy, since the source and its members are gone. An edited
    // member is followed to its counterpart, so the same member can be changed again.
    if (m_pRefFill != NULL) {
        m_pRefFill = copy;
        m_pTarget = editsMember ? copyMember : NULL;
    } else {
        m_pTarget = copy;
    }
    doc->UpdateTitle();
    // The message pane tells the new stitch count.
    FormatSelectionStatus(doc);
    view->InvalidateDesignRect(NULL);
    ShowTargetInBar(1);
    return 1;
}

short CCmdStiEditChgSetting::applyGroup()
{
    CZuvoDoc* doc = view->GetDocument();
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget);
    CTBStitch* bar = m_pMainFrame->GetStitchToolBar();
    CDudList* stitches = doc->GetStiList();
    if (group == NULL || bar == NULL || stitches == NULL)
        return -1;
    // Members the document no longer holds are left out: they are neither replaced nor deleted.
    CDudList* members = group->GetMemberList();
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        POSITION at = pos;
        CObject* m = members->GetNext(pos);
        // Uses the saved position, as the loop has already moved on. The group's own list is
        // shortened here, so the clone below has the same members in the same order.
        if (m == NULL || stitches->Find(m) == NULL)
            members->RemoveAt(at);
    }
    if (members->IsEmpty())
        return -1;
    int same = AllSameType(members);
    int count = 0;
    // Stays null when all members have one type. In the other case the array belongs to this
    // method and is freed on each way out after the clone is tried; delete[] on null does nothing.
    ParamItem* values = NULL;
    if (same != 1) {
        values = CollectChangedValues(&count);
        if (values == NULL) {
            appMessageBeep(kSimpleBeep);
            ShowPrompt(kPromptNothingEntered);
            return -1;
        }
    } else {
        bar->ShowValues(true);
        if (bar->IsValid()) {
            appMessageBeep(kSimpleBeep);
            ShowPrompt(kPromptNothingEntered);
            return -1;
        }
    }
    CEleGroup* copies = DYNAMIC_DOWNCAST(CEleGroup, group->Clone(NULL));
    if (copies == NULL) {
        delete[] values;
        return -1;
    }
    // Every copy must generate before any object is replaced: all or nothing.
    bool failed = false;
    CDudList* copied = copies->GetMemberList();
    for (POSITION pos = copied != NULL ? copied->GetHeadPosition() : NULL; pos != NULL && !failed;) {
        CStitch* m = asStitch(copied->GetNext(pos));
        if (m == NULL)
            continue;
        BOOL changed;
        // A mixed group gets only the collected entries through SetParamList and is always
        // generated again. With one type, a copy that reports no change skips the generation but
        // still takes part in the replacement.
        if (same != 1) {
            m->SetParamList(values, count);
            changed = TRUE;
        } else {
            changed = m->ApplyParamPage(bar->GetValues(), TRUE);
        }
        if (changed) {
            BOOL generated =
                m->IsKindOf(RUNTIME_CLASS(CStitch_Font)) ? RegenerateKeepColors(m) : m->Generate();
            failed = !generated;
        }
    }
    delete[] values;
    // Old and new objects are paired by place below, so differing counts would join the wrong
    // ones.
    if (failed || copied == NULL || copied->GetCount() != members->GetCount()) {
        // The copies never reached the document, so they are given up together with their group;
        // after success DeleteSharing is used instead.
        delete copies;
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(kPromptNotGenerated);
        return -1;
    }
    doc->PushUndo(0, 8);
    POSITION oldPos = members->GetHeadPosition();
    POSITION newPos = copied->GetHeadPosition();
    while (oldPos != NULL && newPos != NULL) {
        CStitch* old = asStitch(members->GetNext(oldPos));
        CStitch* copy = asStitch(copied->GetNext(newPos));
        if (old == NULL || copy == NULL)
            continue;
        copy->CopyBaseFields(*old);
        copy->ComputeBoundingBox();
        // Same order as for a single object: replace first, then delete the old one.
        doc->ReplaceStitchObject(old, copy);
        old->DeleteAttachedList();
        delete old;
    }
    // The group still lists objects that were just deleted, so it has to go before TakeSelection
    // builds a new target from the document's selection.
    dropGroupTarget();
    // The copies belong to the document now, so only the group around them is deleted.
    CEleGroup::DeleteSharing(copies);
    doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
    TakeSelection();
    FormatSelectionStatus(doc);
    ShowTargetInBar(1);
    return 1;
}

ParamItem* CCmdStiEditChgSetting::CollectChangedValues(int* count)
{
    *count = 0;
    CTBStitch* bar = m_pMainFrame != NULL ? m_pMainFrame->GetStitchToolBar() : NULL;
    CTBStitch_ChgSettgs* chg = bar != NULL ? DYNAMIC_DOWNCAST(CTBStitch_ChgSettgs, bar) : NULL;
    // Only the common settings bar can supply such a list; with another bar the result is null and
    // the count 0, which the caller reports as nothing entered.
    if (chg == NULL)
        return NULL;
    chg->ShowValues(true);
    // Called twice: without a buffer it gives the number of set items, then it fills an array of
    // that size. The fields must not be read again in between. The caller frees the array with
    // delete[].
    int n = stiParamsSetItems(kChgSettgsParams, &chg->Values, NULL, 0);
    if (n == 0)
        return NULL;
    ParamItem* out = new ParamItem[n];
    stiParamsSetItems(kChgSettgsParams, &chg->Values, out, n);
    *count = n;
    return out;
}

BYTE CCmdStiEditChgSetting::RegenerateKeepColors(CStitch* stitch)
{
    CStitch_Font* lettering = DYNAMIC_DOWNCAST(CStitch_Font, stitch);
    if (lettering == NULL)
        return 0;
    // Colours are kept by order, not by letter, with border lines left out. Members red, border,
    // blue save red and blue; afterwards the first member that is no border gets red and the
    // second blue.
    std::vector<UINT> colours;
    CDudList* members = lettering->GetMemberList();
    // Outside the range of 1 to 2560 members no colours are saved, and the lettering keeps those
    // that the generation gives it.
    if (members != NULL && members->GetCount() >= 1 && members->GetCount() <= kMostLetteringMembers)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)members->GetNext(pos);
            if (m != NULL && (m->GetKind() & ELEKIND_BORDER) == 0)
                colours.push_back(m->GetColor());
        }
    BYTE result = lettering->Regenerate(NULL) ? 1 : 0;
    // The list is fetched again because the generation may have put other members in place of the
    // old ones.
    members = lettering->GetMemberList();
    if (members != NULL && members->GetCount() >= 1 && members->GetCount() <= kMostLetteringMembers &&
        !colours.empty()) {
        size_t next = 0;
        // Stops at the shorter of the two: additional new members keep their generated colour, and
        // surplus saved colours are dropped.
        for (POSITION pos = members->GetHeadPosition(); pos != NULL && next < colours.size();) {
            CElement* m = (CElement*)members->GetNext(pos);
            if (m != NULL && (m->GetKind() & ELEKIND_BORDER) == 0)
                m->SetColor(colours[next++]);
        }
    }
    // Reports the generation only; the colours are put back even when it failed, and the callers
    // then discard the copy.
    return result;
}
