/*
 * Changes the stitch count, the size or the spacing of existing stitch objects by percentages
 * typed into a special parameter bar. The target is one object or a temporary group around several
 * of the document's objects; clicks and chosen objects change it, and OnFinish applies the mode
 * that the bar shows. Count and families modes scale the spacing of a copy and generate or
 * re-space it, then put it in the original's place. Size mode sends manual objects through the
 * engine and the others through the transform command. Each apply consumes the target and takes
 * the document's selection as the new one, so the selection must be kept in step with it.
 */
#include "stitchtool/cmdstichgnumsize.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "commands/cmdtransform.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/rectd.h"
#include "elements/stitchtypeids.h"
#include "engine/records/designlife.h"
#include "engine/records/object.h"
#include "engine/records/transform.h"
#include "engine/respace/stitchrespace.h"
#include "files/convstitch/convstitch.h"
#include "files/designdata.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbstitch.h"
#include "platform/mfc/menu.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitch.h"
#include "stitches/stitchcodes.h"
#include "stitches/tbchangevalues.h"
#include "stitches/zuvotodud.h"

#include <cmath>
#include <cstdlib>
#include <vector>

IMPLEMENT_SERIAL(CCmdStiEditChgNumSize, CCmdSti, 1)

namespace
{
const WORD kNumSizeViewFlags = 11;
const LONG_PTR kEnterInField = 256;
const int kPopupIndex = 1;
const int kDisplaySubmenu = 2;
const double kMinSpacing = 0.1;
const double kMaxSpacing = 800.0;
// Factors this close to 1 count as no change: 100.005 percent gives 1.00005, which is within the
// limit, while 100.1 percent is not.
const double kUnchanged = 0.0001;

// The one filter for what can become a target; the selection, clicks and chosen objects all go
// through it. It gives NULL for elements that are not stitch objects too.
CStitch* editableStitch(CElement* element)
{
    CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, element);
    return stitch != NULL && IsStitchPointEditable(stitch) != 0 ? stitch : NULL;
}

// The object's own knot count: a member group's total is no count of its arrays.
int ownPointCount(CElement* element)
{
    CStitch* s = DYNAMIC_DOWNCAST(CStitch, element);
    return s != NULL && s->GetKnotArray() != NULL ? s->CPly::GetKnotCount() : 0;
}
double clampSpacing(double value)
{
    return value < kMinSpacing ? kMinSpacing : (value > kMaxSpacing ? kMaxSpacing : value);
}

bool isManual(CElement* element)
{
    return element != NULL && element->IsKindOf(RUNTIME_CLASS(CStitch_Manual));
}

// The target's objects in order (a group's members, or the single object): a new list the caller
// deletes. A group made by the command is emptied and deleted; the pointer is cleared.
CDudList* takeTargetList(CElement*& target)
{
    CDudList* list = new CDudList;
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, target)) {
        CDudList* members = group->GetMemberList();
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;)
            list->AddTail(members->GetNext(pos));
        // Just the group goes here. Its members are the document's objects and live on in the new
        // list.
        CEleGroup::DeleteSharing(group);
    } else if (target != NULL) {
        list->AddTail(target);
    }
    target = NULL;
    return list;
}

// A refused percentage: a beep, nothing changed.
bool refusePercent(double percent)
{
    // Both tests are needed. A comparison with NaN is false, so NaN fails the first, while
    // infinity passes it and is caught by the second. Zero must be refused because the percentages
    // are used as divisors.
    if (percent > 0.0 && std::isfinite(percent))
        return false;
    appMessageBeep(MB_ICONQUESTION);
    return true;
}

void discardCopy(CStitch* copy)
{
    copy->DeleteAttachedList();
    delete copy;
}

// Engine points (0.1 mm, y down) of n knots from the first.
std::vector<PathPoint> enginePoints(const CPointD* knots, int first, int n, double height)
{
    std::vector<PathPoint> points((size_t)n);
    for (int i = 0; i < n; i++) {
        points[(size_t)i].x = (float)(10.0 * knots[first + i].x);
        points[(size_t)i].y = (float)(10.0 * (height - knots[first + i].y));
        points[(size_t)i].kind = 0;
        points[(size_t)i].flags = 0;
    }
    return points;
}
} // namespace

CCmdStiEditChgNumSize::CCmdStiEditChgNumSize()
    : m_pTarget(NULL), m_pFrame(NULL), m_nSavedGroupId(0), m_nSavedTypeId(0)
{
}

CCmdStiEditChgNumSize::CCmdStiEditChgNumSize(CZuvoView* owner)
    : CCmdSti(owner), m_pTarget(NULL), m_pFrame(GetMainFrame()), m_nSavedGroupId(0), m_nSavedTypeId(0)
{
    if (view == NULL)
        return;
    view->SetViewFlags(kNumSizeViewFlags);
    // The bar is replaced only when there is something to work on. After a refused selection the
    // previous bar stays, and a later click can still choose a target.
    if (TakeSelection()) {
        ShowNumSizeBar();
        ShowCurrentValues();
    }
}

CCmdStiEditChgNumSize::~CCmdStiEditChgNumSize()
{
    // A single object is the document's, so the cast gives NULL for it and nothing is deleted. A
    // group was made by this command and goes without its members.
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget))
        CEleGroup::DeleteSharing(group);
    m_pTarget = NULL;
    RestoreStitchBar();
}

// The filtered list is used up in one of three ways: one object is taken out and the list deleted,
// several go into a group that takes the list over, and an empty list is deleted. The prompt tells
// apart having no list of selected objects from having none that can be edited.
bool CCmdStiEditChgNumSize::TakeSelection()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CDudList* list = doc != NULL ? doc->GetSelectedStitchList() : NULL;
    UINT refusal = IDS_PROMPT_NO_STITCH_OBJECTS;
    if (list != NULL) {
        DropUneditable(list);
        refusal = IDS_PROMPT_NOT_EDITABLE;
        if (list->GetCount() == 1) {
            m_pTarget = (CElement*)list->GetHead();
            delete list;
            return true;
        }
        if (list->GetCount() > 1) {
            m_pTarget = new CEleGroup(list);
            return true;
        }
        delete list;
    }
    appMessageBeep(MB_ICONQUESTION);
    ShowPrompt(refusal);
    return false;
}

int CCmdStiEditChgNumSize::DropUneditable(CDudList* list)
{
    if (list == NULL)
        return 1;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        // GetNext moves pos on, so the position of the current element is saved first for the
        // removal. Dropped elements are deselected too, which keeps the selection equal to the
        // target.
        POSITION at = pos;
        CElement* element = (CElement*)list->GetNext(pos);
        if (editableStitch(element) != NULL)
            continue;
        if (element != NULL)
            element->SetSelected(FALSE);
        list->RemoveAt(at);
    }
    return 1;
}

void CCmdStiEditChgNumSize::ShowNumSizeBar()
{
    CTBStitch* bar = m_pFrame != NULL ? m_pFrame->GetStitchToolBar() : NULL;
    if (bar == NULL) {
        m_nSavedGroupId = 0;
        m_nSavedTypeId = 0;
        return;
    }
    // The type on show is noted before the change bar takes its place, so that RestoreStitchBar
    // can bring it back.
    m_nSavedGroupId = bar->GetGroupId();
    m_nSavedTypeId = bar->GetTypeId();
    m_pFrame->ShowChangeStitchBar(0);
}

// Percentages are relative to the object as it is now, so they start again at 100 whenever the
// target or its state changes. Applying 50 percent width twice thus leaves a quarter of the first
// width.
void CCmdStiEditChgNumSize::ShowCurrentValues()
{
    CTBStitch* bar = m_pFrame != NULL ? m_pFrame->GetStitchToolBar() : NULL;
    if (bar == NULL)
        return;
    CTBValues* values = bar->GetValues();
    // The type id decides which class the value block is cast to. The cast is unchecked, so each
    // case must match the block that belongs to its id.
    switch (bar->GetTypeId()) {
    case ID_STITCH_CHANGE_COUNT: {
        CTBValues_ChgNumSize_Count* count = static_cast<CTBValues_ChgNumSize_Count*>(values);
        // A group's count is the sum over its members, each counted by its own knots.
        int total = 0;
        if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget)) {
            CDudList* members = group->GetMemberList();
            for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;)
                total += ownPointCount((CElement*)members->GetNext(pos));
        } else {
            total = ownPointCount(m_pTarget);
        }
        count->Count = total;
        count->Percent = 100;
        break;
    }
    case ID_STITCH_CHANGE_SIZE: {
        CTBValues_ChgNumSize_Size* size = static_cast<CTBValues_ChgNumSize_Size*>(values);
        CRectD* box = m_pTarget != NULL ? m_pTarget->GetBoundingBox() : NULL;
        size->Width = box != NULL ? box->Width() : 0.0;
        size->Height = box != NULL ? box->Height() : 0.0;
        size->WidthPercent = 100.0;
        size->HeightPercent = 100.0;
        break;
    }
    case ID_STITCH_CHANGE_FAMILIES: {
        CTBValues_ChgNumSize_Density* density = static_cast<CTBValues_ChgNumSize_Density*>(values);
        density->FillPercent = 100.0;
        density->RadialPercent = 100;
        break;
    }
    default:
        return;
    }
    bar->ShowValues(false);
}

short CCmdStiEditChgNumSize::SelectTarget(CElement* object)
{
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget))
        CEleGroup::DeleteSharing(group);
    // The old target is given up before the new object is checked, so an object that cannot be
    // edited leaves the command without a target.
    m_pTarget = NULL;
    CStitch* stitch = editableStitch(object);
    if (stitch == NULL)
        return -1;
    m_pTarget = stitch;
    ShowCurrentValues();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    return 1;
}

void CCmdStiEditChgNumSize::RestoreStitchBar()
{
    // The command may end while the main window is closing, when there is no bar to restore. If
    // the user has moved to another stitch group meanwhile, that choice stands as well.
    if (m_pFrame == NULL || m_pFrame->m_hWnd == NULL || !m_pFrame->IsWindowVisible())
        return;
    CTBStitch* bar = m_pFrame->GetStitchToolBar();
    if (bar == NULL || bar->GetGroupId() != ID_STITCH_GROUP_CHANGE)
        return;
    int group = CTBStitch::GroupIndexOf(m_nSavedGroupId);
    m_pFrame->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, m_nSavedTypeId), 0);
}

short CCmdStiEditChgNumSize::OnLButtonDown(UINT, CPointD p)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return 0;
    CElement* found = view->GetPicker()->FindAt(p);
    // An object on another layer counts as nothing picked. A plain click there clears the target,
    // while a Ctrl-click leaves it as it was.
    CStitch* picked =
        found != NULL && found->GetLayer() == doc->GetCurrentLayer() ? editableStitch(found) : NULL;
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, m_pTarget);
    if (ctrl && m_pTarget != NULL) {
        if (picked == NULL)
            return 0;
        picked->SetSelected(TRUE);
        // An object is held once: a second Ctrl-click on it adds nothing.
        if (group != NULL) {
            CDudList* members = group->GetMemberList();
            if (members == NULL || members->FindPos(picked) == NULL)
                group->AddMember(picked);
        } else if (m_pTarget != picked) {
            // The second object turns a single target into a group of two. A Ctrl-click with no
            // target yet goes to the other branch and acts as a plain click.
            CEleGroup* made = new CEleGroup;
            made->AddMember(m_pTarget);
            made->AddMember(picked);
            m_pTarget = made;
        }
    } else {
        if (group != NULL)
            CEleGroup::DeleteSharing(group);
        doc->DeselectAllStitches();
        m_pTarget = picked;
        if (picked != NULL)
            picked->SetSelected(TRUE);
    }
    ShowCurrentValues();
    view->InvalidateDesignRect(NULL);
    return 1;
}

void CCmdStiEditChgNumSize::OnCommand(LONG_PTR value, UINT id)
{
    if (id == kMsgObjectChosen)
        SelectTarget((CElement*)value);
    else if (id == kMsgParamCommitted && value == kEnterInField)
        OnFinish();
}

short CCmdStiEditChgNumSize::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CHANGE_MENU))
        return 1;
    CMenu* popup = menu.GetSubMenu(kPopupIndex);
    if (popup != NULL) {
        cmdSetMenuItemText(popup->m_hMenu, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
        cmdSetDisplayMenuTexts(popup, kDisplaySubmenu, IDS_MENU_DISPLAY);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

short CCmdStiEditChgNumSize::OnFinish()
{
    CTBStitch* bar = m_pFrame != NULL ? m_pFrame->GetStitchToolBar() : NULL;
    if (bar == NULL)
        return 0;
    switch (bar->GetTypeId()) {
    case ID_STITCH_CHANGE_COUNT:
        ApplyCount();
        break;
    case ID_STITCH_CHANGE_SIZE:
        ApplySize();
        break;
    case ID_STITCH_CHANGE_FAMILIES:
        ApplyFamilies();
        break;
    }
    // The values are shown again even after a refused apply, so a rejected percentage goes back to
    // 100 and count or size show the present state.
    ShowCurrentValues();
    return 1;
}

// --- Applying the bar's values -------------------------------------------------------------------

int CCmdStiEditChgNumSize::ScaleSpacing(CElement* object, double factor)
{
    CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, object);
    // Motif types are turned away before the family tests, so that none of the branches below can
    // scale them.
    if (stitch == NULL || stitch->GetType() == STI_FILL_MOTIF || stitch->GetType() == STI_LINE_MOTIF)
        return 0;
    if (CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, stitch)) {
        // A factor of 2 turns a spacing of 0.4 into 0.8. A factor of 0.1 would give 0.04, which is
        // raised to the lower limit of 0.1. The stitch lengths of line and manual objects further
        // down are scaled without these limits.
        fill->Spacing = clampSpacing(fill->Spacing * factor);
        return 1;
    }
    if (CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, stitch)) {
        radial->Spacing = clampSpacing(radial->Spacing * factor);
        return 1;
    }
    if (CStitch_Special_Gradual* gradual = DYNAMIC_DOWNCAST(CStitch_Special_Gradual, stitch)) {
        gradual->Spacing = clampSpacing(gradual->Spacing * factor);
        gradual->MaxSpacing = clampSpacing(gradual->MaxSpacing * factor);
        return 1;
    }
    if (CStitch_Special_Cross* cross = DYNAMIC_DOWNCAST(CStitch_Special_Cross, stitch)) {
        cross->Spacing = clampSpacing(cross->Spacing * factor);
        return 1;
    }
    if (CStitch_Line* line = DYNAMIC_DOWNCAST(CStitch_Line, stitch)) {
        line->StitchLength *= factor;
        return 1;
    }
    if (CStitch_Manual* manual = DYNAMIC_DOWNCAST(CStitch_Manual, stitch)) {
        manual->SetManualLength(manual->GetManualLength() * factor);
        return 1;
    }
    return 0;
}

// Works on the stored needle points, for objects that have no outlines to generate from. The
// object is changed at the very end, so each return of 0 leaves its knots and attributes as they
// were.
int CCmdStiEditChgNumSize::RespaceStitchObject(CStitch* object, double step, double altStep, double sx,
                                               double sy)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    float width = 0, height = 0;
    if (object == NULL || doc == NULL || dsgGetDesignSize(doc->GetDesignData(), &width, &height) < 0 ||
        height < 0.0005f)
        return 0;
    int n = ownPointCount(object);
    if (n < 1)
        return 0;
    const CPointD* knots = object->GetKnotArray();
    // Counts the underlay points at the start, so that underlay and top stitching are re-spaced
    // apart and no new stitch is laid across their border. With 50 points of which the first 12
    // are underlay, the runs are 0 to 11 and 12 to 49.
    int u = 0;
    while (u < n && (object->GetAttribute(u) & STI_ATTR_UNDERLAY) != 0)
        u++;
    PathPoint* parts[2] = {NULL, NULL};
    int32_t counts[2] = {0, 0};
    const int firsts[2] = {0, u};
    const int lengths[2] = {u, n - u};
    for (int k = 0; k < 2; k++) {
        if (lengths[k] == 0)
            continue;
        std::vector<PathPoint> points = enginePoints(knots, firsts[k], lengths[k], height);
        parts[k] = respaceStitchPoints(points.data(), lengths[k], (float)sx, (float)sy, (float)step,
                                       (float)altStep, &counts[k]);
        if (parts[k] == NULL || counts[k] < 1) {
            // Both entries start as NULL and free accepts NULL, so this works whichever of the two
            // runs failed.
            free(parts[0]);
            free(parts[1]);
            return 0;
        }
    }
    // There was at least one point and each run that is not empty gave at least one back, so the
    // arrays below have a length of 1 or more.
    int total = counts[0] + counts[1];
    CPointD* newKnots = new CPointD[total];
    DWORD* words = new DWORD[total];
    int at = 0;
    for (int k = 0; k < 2; k++)
        for (int i = 0; i < counts[k]; i++, at++) {
            newKnots[at] = CPointD(parts[k][i].x / 10.0, height - parts[k][i].y / 10.0);
            // The attributes are built anew from the run a point came from: underlay for the
            // first, zero for the second. Other attribute bits of the old points are not carried
            // over.
            words[at] = k == 0 ? (DWORD)STI_ATTR_UNDERLAY : 0;
        }
    free(parts[0]);
    free(parts[1]);
    // Both arrays are handed to the object and are not deleted here.
    object->SetKnots(total, newKnots);
    object->SetAttributes(words, total);
    return 1;
}

// Brings an apply to its end: the title, the measure pane, the whole design redrawn and the
// document's selected stitch objects as the new target.
static void finishApply(CCmdStiEditChgNumSize* cmd, CZuvoDoc* doc)
{
    doc->UpdateTitle();
    cmd->ShowMeasure(NULL, 0);
    cmd->view->InvalidateDesignRect(NULL);
    // The old target was already taken apart by takeTargetList, so overwriting the pointer loses
    // nothing.
    cmd->m_pTarget = doc->GetSelectedStitches();
}

// The bar's value block of the type, read from its controls; null when another bar is shown.
template <class V> static V* readBar(CMainFrame* frame, int typeId)
{
    CTBStitch* bar = frame != NULL ? frame->GetStitchToolBar() : NULL;
    if (bar == NULL || bar->GetTypeId() != typeId)
        return NULL;
    bar->ShowValues(true);
    return static_cast<V*>(bar->GetValues());
}

// Count and families modes share the walk: each object is copied, its spacing scaled (by the
// radial factor for radial objects) and the copy generated again, or re-spaced when it has no
// sources, and swapped in. Objects of a family whose factor is unchanged (only in families mode)
// are kept and selected again.
static int rebuildTarget(CCmdStiEditChgNumSize* cmd, double factor, double radialFactor, bool families)
{
    CZuvoDoc* doc = cmd->view != NULL ? cmd->view->GetDocument() : NULL;
    if (doc == NULL || cmd->m_pTarget == NULL)
        return 0;
    // This call clears m_pTarget and deletes the group, so each return from here on has to set a
    // new target first.
    CDudList* list = takeTargetList(cmd->m_pTarget);
    if (list->IsEmpty()) {
        delete list;
        cmd->m_pTarget = doc->GetSelectedStitches();
        return 0;
    }
    bool fillChanged = std::fabs(factor - 1.0) > kUnchanged;
    bool radialChanged = std::fabs(radialFactor - 1.0) > kUnchanged;
    doc->PushUndo(0, 8);
    // With everything deselected, the loop selects each object it finishes or keeps, and
    // finishApply builds the next target from that. An object that could not be rebuilt stays in
    // the document but drops out of the target.
    doc->DeselectAllStitches();
    CDudList* objects = doc->GetStiList();
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* object = DYNAMIC_DOWNCAST(CStitch, (CObject*)list->GetNext(pos));
        // An object that left the document meanwhile is not the document's to replace.
        if (object == NULL || objects == NULL || objects->FindPos(object) == NULL)
            continue;
        bool radial = object->IsKindOf(RUNTIME_CLASS(CStitch_Radial));
        // With 100 percent for fills and 80 for radials the factors are 1 and 1.25: fills are kept
        // as they are and radials are rebuilt. Line and special objects follow the fill factor and
        // are rebuilt in either case.
        if (families &&
            ((object->IsKindOf(RUNTIME_CLASS(CStitch_Fill)) && !fillChanged) || (radial && !radialChanged))) {
            object->SetSelected(TRUE);
            continue;
        }
        // The work is done on a copy, so an object whose generation fails is still whole in the
        // document.
        CStitch* copy = DYNAMIC_DOWNCAST(CStitch, object->Clone(NULL));
        if (copy == NULL)
            continue;
        if (!CCmdStiEditChgNumSize::ScaleSpacing(copy, radial ? radialFactor : factor)) {
            discardCopy(copy);
            continue;
        }
        CDudList* sources = copy->CElement::GetAttachedList();
        BOOL done;
        // Generating needs source outlines. Manual objects and those without sources have their
        // present needle points re-spaced instead, and the attached list of the copy is dropped
        // afterwards.
        if (isManual(copy) || sources == NULL || sources->IsEmpty()) {
            done = cmd->RespaceStitchObject(copy, factor, families ? radialFactor : factor, 1, 1);
            copy->DeleteAttachedList();
        } else {
            done = copy->Generate();
        }
        if (!done) {
            discardCopy(copy);
            continue;
        }
        copy->ComputeBoundingBox();
        // The original is deleted after the copy has taken its place, so the document's list does
        // not hold a deleted object in between.
        doc->ReplaceStitchObject(object, copy);
        object->DeleteAttachedList();
        delete object;
        copy->SetSelected(TRUE);
    }
    delete list;
    finishApply(cmd, doc);
    return 1;
}

int CCmdStiEditChgNumSize::ApplyCount()
{
    if (m_pTarget == NULL)
        return 0;
    CTBValues_ChgNumSize_Count* values =
        readBar<CTBValues_ChgNumSize_Count>(m_pFrame, ID_STITCH_CHANGE_COUNT);
    if (values == NULL || refusePercent(values->Percent))
        return 0;
    // More stitches mean a smaller spacing, hence the inverse: 200 percent gives a factor of 0.5
    // and about twice the stitches, 50 percent gives a factor of 2.
    double factor = 100.0 / values->Percent;
    return rebuildTarget(this, factor, factor, false);
}

int CCmdStiEditChgNumSize::ApplyFamilies()
{
    if (m_pTarget == NULL)
        return 0;
    CTBValues_ChgNumSize_Density* values =
        readBar<CTBValues_ChgNumSize_Density>(m_pFrame, ID_STITCH_CHANGE_FAMILIES);
    if (values == NULL || refusePercent(values->FillPercent) || refusePercent(values->RadialPercent))
        return 0;
    // Each percentage is inverted as in ApplyCount. A percentage of 125 gives a factor of 0.8, so
    // the rows of that family move closer together.
    return rebuildTarget(this, 100.0 / values->FillPercent, 100.0 / values->RadialPercent, true);
}

int CCmdStiEditChgNumSize::ApplySize()
{
    CTBValues_ChgNumSize_Size* values = readBar<CTBValues_ChgNumSize_Size>(m_pFrame, ID_STITCH_CHANGE_SIZE);
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (values == NULL || doc == NULL)
        return 0;
    if (refusePercent(values->WidthPercent) || refusePercent(values->HeightPercent))
        return 0;
    double sx = values->WidthPercent / 100.0;
    double sy = values->HeightPercent / 100.0;
    // A size that stays the same in both directions ends here, before an undo step is taken.
    if ((std::fabs(sx - 1.0) < kUnchanged && std::fabs(sy - 1.0) < kUnchanged) || m_pTarget == NULL)
        return 0;
    CRectD* box = m_pTarget->GetBoundingBox();
    if (box == NULL)
        return 0;
    // The centre of the whole target is taken before the group is broken up. Scaling every member
    // about this one point keeps their places relative to each other; separate centres would pull
    // them apart or make them overlap.
    CPointD centre = box->Center();
    CDudGl transform;
    transform.ScaleAbout(sx, sy, centre);
    doc->PushUndo(0, 8);

    CDudList* list = takeTargetList(m_pTarget);
    CDudList manual, others;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CObject* object = list->GetNext(pos);
        if (object != NULL)
            (isManual((CElement*)object) ? manual : others).AddTail(object);
    }
    delete list;
    if (!others.IsEmpty())
        TransformOthers(&others, &manual, &transform);
    if (!manual.IsEmpty())
        ResizeManualStitches(&manual, centre.x, centre.y, sx, sy);
    // ResizeManualStitches may have deleted objects this list still points to. The lists are
    // therefore emptied without using their elements.
    manual.RemoveAll();
    others.RemoveAll();
    finishApply(this, doc);
    return 1;
}

int CCmdStiEditChgNumSize::TransformOthers(CDudList* others, CDudList* manual, CDudGl* transform)
{
    if (others == NULL || others->IsEmpty())
        return -1;
    // The transform command gets no list of objects from here, so manual ones are deselected while
    // it runs and are left to ResizeManualStitches. They are selected again afterwards, because
    // the next target is built from the selection.
    for (POSITION pos = manual != NULL ? manual->GetHeadPosition() : NULL; pos != NULL;)
        ((CElement*)manual->GetNext(pos))->SetSelected(FALSE);
    CCmd3Transform* apply = new CCmd3Transform(view);
    apply->matrix = transform;
    apply->Apply(0);
    delete apply;
    for (POSITION pos = manual != NULL ? manual->GetHeadPosition() : NULL; pos != NULL;)
        ((CElement*)manual->GetNext(pos))->SetSelected(TRUE);
    return 0;
}

int CCmdStiEditChgNumSize::ResizeManualStitches(CDudList* list, double cx, double cy, double sx, double sy)
{
    if (list == NULL || list->IsEmpty())
        return -1;
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    float width = 0, height = 0;
    if (doc == NULL || dsgGetDesignSize(doc->GetDesignData(), &width, &height) < 0)
        return 0;
    DesignRecord* record = designNew(10.0f * width, 10.0f * height, 0, 0);
    if (record == NULL)
        return 0;
    CDudList* objects = doc->GetStiList();
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* old = DYNAMIC_DOWNCAST(CStitch, (CObject*)list->GetNext(pos));
        if (old == NULL || objects == NULL || objects->FindPos(old) == NULL)
            continue;
        EngObject* engine = convElementToEngine(old, height);
        if (engine == NULL)
            continue;
        // The centre goes into engine units with y flipped, like the points: a centre y of 30 in a
        // design 100 high becomes 700.
        respaceScaleEngineObject(engine, 10.0 * cx, 10.0 * (height - cy), sx, sy);
        CStitch* made = convObjectToStitch(record, engine);
        objFree(engine);
        // Nothing to take its place: the old object stays as it was.
        if (made == NULL)
            continue;
        made->CopyBaseFields(*old);
        made->SetSelected(TRUE);
        // The new object takes the old one's place in the document before the old one is deleted,
        // as in rebuildTarget.
        doc->ReplaceStitchObject(old, made);
        old->DeleteAttachedList();
        delete old;
    }
    designFree(record);
    return 0;
}

// The paths are moved so that the centre lies at the origin, scaled, and moved back. With a centre
// x of 100 and a factor of 2, the point 130 goes to 30, then 60, then 160. The order matters,
// since scaling first would shift the object away from its centre. The stitches are re-spaced
// last, on the scaled paths.
int respaceScaleEngineObject(EngObject* object, double cx, double cy, double sx, double sy)
{
    if (object == NULL)
        return 0;
    ObjectPart* parts[2] = {object->primary, object->secondary};
    for (ObjectPart* part : parts) {
        partForEachPath(part, NULL, pathTranslate, (float)-cx, (float)-cy, 0);
        partForEachPath(part, NULL, pathScale, (float)sx, (float)sy, 0);
        partForEachPath(part, NULL, pathTranslate, (float)cx, (float)cy, 0);
    }
    return respaceEngineObject(object, (float)sx, (float)sy, 1, 1);
}
