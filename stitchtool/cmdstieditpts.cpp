/*
 * Runs point editing on one stitch object: it picks the object, selects points by click, box,
 * lasso or arrow key, and passes that selection to the drag, insert and menu edits. m_nState
 * steers the mouse handlers: 0 is idle, 1 the pointer over a point, 2 a press or drag, 3 an open
 * box or lasso; insert mode is tested before it. The selection lives in the top bit of each
 * point's attribute word and is cleared when a target is left. For lettering, m_pTarget is a
 * member and m_pLetteringParent the object in the document's list. Box, lasso and drag preview
 * belong to the command, so the view's feedback list is emptied before they are deleted.
 */
#include "stitchtool/cmdstieditpts.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "interfacetool/stitchfactory.h"
#include "lettering/fontstitch.h"
#include "platform/designoptions.h"
#include "platform/mfc/menu.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"
#include "stitchtool/pointtext.h"

#include <cstdio>
#include <vector>

IMPLEMENT_SERIAL(CCmdStiEditPts, CCmdSti, 1)

namespace
{
const WORD kPointEditFlags = 11;
const WORD kShowStitches = 0x0002;

// Both are bits of a point's attribute word, whose low seven bits hold the code: 0x80000029 is a
// selected point with code 41.
const DWORD kSelectedBit = 0x80000000;
const DWORD kAuxiliaryBit = 0x10000000;
// Display option bits for IsPointVisible; kShowAllPoints wins when both are set.
const WORD kShowAuxiliaryOnly = 0x10, kShowAllPoints = 0x20;

// The point popup's commands: the menu texts, the grey items and the command switch use them.
const UINT kSubdivide = ID_POINTS_SUBDIVIDE, kDelete = ID_POINTS_DELETE, kCopy = ID_POINTS_COPY,
           kCut = ID_POINTS_CUT, kPaste = ID_POINTS_PASTE, kInsert = ID_POINTS_INSERT,
           kSplit = ID_POINTS_SPLIT, kFirstCodeCommand = ID_POINTS_CODE_HIT,
           kFirstNeedleCommand = ID_POINTS_NEEDLE_FIRST, kHighNeedleCommand = ID_POINTS_NEEDLE_17;

// Each format takes its own arguments in the order ShowStatus passes them, so the string resources
// must keep that order and those types.
const UINT kNoneSelectedFormat = 18234, kRangeFormat = 18235, kFirstPointFormat = 18237,
           kLaterPointFormat = 18239;
const char kNoStitchSelected[] = "No Stitch Selected";

// Zero-based positions, since an item that opens a submenu is addressed by place and not by
// command id. An item inserted in front of one shifts its number.
const int kCodeSubmenuPosition = 13, kNeedleSubmenuPosition = 3, kHighNeedleSubmenuPosition = 16;

// StepCurrentPoint takes these two as jumps to the first and last point, not as distances.
const int kToFirst = -9999, kToLast = 9999;
// In pixels: a point is hit below this distance, and a box or lasso follows the pointer only from
// this distance on.
const int kPixelTolerance = 4;
const UINT_PTR kRepeatTimerId = 100;
const UINT kRepeatMillis = 300;
const UINT kBandColor = 247, kMarkerColor = 240;
const int kDottedPen = 2;

// The command whose arrow key repeats, its key and whether Shift was down; the timer callback has
// no other context.
CCmdStiEditPts* s_repeatCommand = NULL;
UINT s_repeatKey = 0;
bool s_repeatShift = false;
// Where the lasso last got or moved a vertex.
CPointD s_lastLassoVertex;

// Null and objects of other classes give null, so list entries and picker results can be passed
// straight in.
CStitch* asStitch(CObject* o)
{
    return o != NULL && o->IsKindOf(RUNTIME_CLASS(CStitch)) ? (CStitch*)o : NULL;
}

// A lettering object: its members answer for its points.
bool isLettering(CStitch* s)
{
    // Having a member group is enough, whatever the class.
    return s != NULL && (s->IsKindOf(RUNTIME_CLASS(CStitch_Font)) || s->GetMemberGroup() != NULL);
}

int pointCount(CStitch* s)
{
    // The qualified call takes CPly's own count, even where a derived class overrides
    // GetKnotCount. Null counts as no points, so loops over it end at once.
    return s != NULL ? s->CPly::GetKnotCount() : 0;
}

// Points and both arrays, with at least `least` points.
bool hasArrays(CStitch* s, int least)
{
    // The guard to pass before indexing: there may be more attribute words than points but not
    // fewer, so an index below pointCount fits both arrays. StepToAdjacentObject asks for two
    // points at least.
    return s != NULL && pointCount(s) >= least && s->GetKnotArray() != NULL && s->GetAttributes() != NULL &&
           s->GetAttributeCount() >= pointCount(s);
}

bool shiftDown()
{
    // The top bit of the 16-bit state says that the key is down; the lowest bit would be the
    // toggle state.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

// n must be at least 1, as no index is valid otherwise. With n = 5, -3 becomes 0 and 9 becomes 4.
int clampIndex(int i, int n)
{
    return i < 0 ? 0 : i > n - 1 ? n - 1 : i;
}

CStitch* firstMember(CStitch* lettering)
{
    CDudList* members = lettering != NULL ? lettering->GetMemberList() : NULL;
    return members != NULL && !members->IsEmpty() ? asStitch(members->GetHead()) : NULL;
}

void setSubmenuText(HMENU menu, int position, UINT id)
{
    char text[100];
    // MF_POPUP expects a submenu handle in place of an id, so the present submenu is passed back
    // in to stay attached. If the string is absent or empty, the menu keeps its own text.
    if (menu != NULL && LoadStringBuf(id, text, sizeof text) > 0 && text[0] != 0)
        ModifyMenuA(menu, (UINT)position, MF_BYPOSITION | MF_STRING | MF_POPUP,
                    (UINT_PTR)GetSubMenu(menu, position), text);
}

void setItemTexts(HMENU menu, UINT firstId, UINT lastId, UINT firstString)
{
    char text[100];
    // Items and strings run side by side: item firstId + 2 gets string firstString + 2, so the
    // strings must be numbered in the order of the commands. An item without a string keeps its
    // text.
    for (UINT id = firstId; id <= lastId; id++)
        if (LoadStringBuf(firstString + (id - firstId), text, sizeof text) > 0 && text[0] != 0)
            ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING, id, text);
}

// The code popup's item for a code other than a needle, 0 for none.
UINT codeItem(int code)
{
    if (code == 40)
        return ID_POINTS_CODE_NEEDLE_CHANGE;
    if (code == 41)
        return ID_POINTS_CODE_HIT;
    if (code == 42)
        return ID_POINTS_CODE_JUMP;
    // These codes map one to one onto consecutive ids: 45 gives ID_POINTS_CODE_OTHER_FIRST + 2.
    if (code >= 43 && code <= 52)
        return ID_POINTS_CODE_OTHER_FIRST + (UINT)(code - 43);
    return 0;
}
} // namespace

// Answers 1 for inside and -1 for outside, but also -1 for fewer than three points or a region
// that cannot be created, so callers test for 1.
int geomPointInPolygonRegion(const POINT* points, int count, int x, int y)
{
    if (points == NULL || count < 3)
        return -1;
    // With WINDING, an area that the outline circles twice in the same direction still counts as
    // inside; the alternate mode would leave it out.
    HRGN region = CreatePolygonRgn(points, count, WINDING);
    if (region == NULL)
        return -1;
    BOOL inside = PtInRegion(region, x, y);
    DeleteObject(region);
    return inside ? 1 : -1;
}

CCmdStiEditPts::CCmdStiEditPts()
    : m_nState(0), m_hPointCursor(NULL), m_hSavedCursor(NULL), m_pBandRect(NULL), m_pOutline(NULL),
      m_pDragPreview(NULL), m_pLetteringParent(NULL), m_pTarget(NULL), m_nAnchor(-1), m_nCurrent(-1),
      m_nHit(-1), m_nHitWasSelected(0), m_nInsertMode(0), m_pSavedAttributes(NULL), m_nRepeatTimer(0)
{
}

CCmdStiEditPts::CCmdStiEditPts(CZuvoView* owner)
    : CCmdSti(owner), m_nState(0), m_hPointCursor(NULL), m_hSavedCursor(NULL), m_pBandRect(NULL),
      m_pOutline(NULL), m_pDragPreview(NULL), m_pLetteringParent(NULL), m_pTarget(NULL), m_nAnchor(-1),
      m_nCurrent(-1), m_nHit(-1), m_nHitWasSelected(0), m_nInsertMode(0), m_pSavedAttributes(NULL),
      m_nRepeatTimer(0)
{
    if (view == NULL)
        return;
    view->SetViewMode(1);
    view->SetViewFlags(kPointEditFlags);
    // Kept for Hover, which shows it again off a point, and for the destructor.
    m_hSavedCursor = GetCursor();
    m_hPointCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_POINT));

    // The marker waits at (-1, -1) until HitPoint moves it to a point.
    m_hoverMarker.SetPoint(CPointD(-1, -1));
    m_hoverMarker.SetKind(4);
    m_hoverMarker.SetColor(kMarkerColor);
    m_hoverMarker.SetSelectable(FALSE);
    view->AddFeedbackElement(&m_hoverMarker);

    // The result is not needed: without a usable selection m_pTarget is null, ShowStatus says so,
    // and a click can still pick an object.
    ChooseTarget();
    m_pLetteringParent = NULL;
    view->SetStitchPointFlag(1);
    ShowStatus();
    // Other display mode bits are kept, and a redraw is requested only when this one was missing.
    if ((view->GetDisplayMode() & kShowStitches) == 0) {
        view->SetDisplayMode(view->GetDisplayMode() | kShowStitches);
        view->InvalidateDesignRect(NULL);
    }
}

CCmdStiEditPts::~CCmdStiEditPts()
{
    // Comes before the view test, because the timer callback reaches the command through a static
    // pointer that must not outlive it.
    CancelKeyRepeat();
    if (view == NULL)
        return;
    view->SetStitchPointFlag(0);
    if (m_pTarget != NULL) {
        // Only a lettering member is deselected, as it was selected just for point editing; an
        // ordinary object stays selected in the document.
        if (m_pLetteringParent != NULL) {
            m_pLetteringParent = NULL;
            m_pTarget->SetSelected(FALSE);
        }
        // Works through m_pTarget, so it has to run before the pointer is cleared.
        ClearPointSelection();
        m_pTarget = NULL;
    }
    EndTransients();
    // The hover marker is a member of this object: it must not stay in the view's list.
    if (CDudList* feedback = view->GetFeedbackList())
        if (POSITION pos = feedback->Find(&m_hoverMarker))
            feedback->RemoveAt(pos);
    if (m_hSavedCursor != NULL)
        view->SetViewCursor(m_hSavedCursor);
    if (view->GetSafeHwnd() != NULL)
        view->InvalidateDesignRect(NULL);
    ShowPromptText("");
}

// --- Target, status, undo ------------------------------------------------------------------------

int CCmdStiEditPts::ChooseTarget()
{
    // Answers 0 with a target, 1 when the selection holds no usable object, and -1 without view,
    // document or selection, in which case m_pTarget is not touched.
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CElement* selected = doc != NULL ? doc->GetSelectedStitches() : NULL;
    if (selected == NULL)
        return -1;
    CStitch* target = NULL;
    // A plain group stands for several selected objects and is disposed of here. A stitch object
    // that is itself a group, as lettering can be, must not be taken apart this way.
    if (selected->IsKindOf(RUNTIME_CLASS(CEleGroup)) && !selected->IsKindOf(RUNTIME_CLASS(CStitch))) {
        CEleGroup* group = (CEleGroup*)selected;
        CDudList* members = group->GetMemberList();
        bool found = false;
        if (members != NULL)
            for (POSITION pos = members->GetHeadPosition(); pos != NULL && !found;) {
                // At the end of the loop target may be a member that failed the test, so found,
                // and not target, tells whether one was usable.
                target = asStitch(members->GetNext(pos));
                found = hasArrays(target, 1);
            }
        // The members stay the document's, so they are taken out before the group is deleted;
        // target still points at one of them.
        group->RemoveAllMembers();
        delete group;
        if (found) {
            doc->DeselectAllStitches();
            target->SetSelected(TRUE);
            view->InvalidateDesignRect(NULL);
        }
    } else {
        target = asStitch(selected);
    }
    // This also catches the last group member tried when none of them was usable.
    if (target != NULL && !hasArrays(target, 1)) {
        target->SetSelected(FALSE);
        target = NULL;
    }
    m_pTarget = target;
    if (target == NULL)
        return 1;
    // Selection bits may remain from earlier use; editing starts with no point selected.
    DWORD* words = target->GetAttributes();
    for (int i = 0; i < pointCount(target); i++)
        words[i] &= ~kSelectedBit;
    return 0;
}

// There are three ways of display: all points, only the auxiliary ones, or, with neither option,
// only the others. An auxiliary point is hidden with options 0 and shown with 0x10 or 0x20.
bool CCmdStiEditPts::IsPointVisible(DWORD word) const
{
    WORD options = view != NULL ? view->GetDisplayOptions() : 0;
    if (options & kShowAllPoints)
        return true;
    bool auxiliary = (word & kAuxiliaryBit) != 0;
    return (options & kShowAuxiliaryOnly) ? auxiliary : !auxiliary;
}

int CCmdStiEditPts::ShowStatus()
{
    if (view == NULL || view->GetMainFrameLink() == NULL)
        return -1;
    if (m_pTarget == NULL || !hasArrays(m_pTarget, 1)) {
        ShowPromptText(kNoStitchSelected);
        return 0;
    }
    CZuvoDoc* doc = view->GetDocument();
    CDudList* list = doc != NULL ? doc->GetStiList() : NULL;
    // For lettering, number, type and colour are those of the whole object, while the point
    // figures below are those of the member being edited.
    CStitch* described = m_pLetteringParent != NULL ? m_pLetteringParent : m_pTarget;
    int number = 0;
    if (list != NULL) {
        // Counted from 1 in list order; number stays 0 when the object is not in the list.
        int position = 0;
        for (POSITION pos = list->GetHeadPosition(); pos != NULL; position++)
            if (list->GetNext(pos) == described) {
                number = position + 1;
                break;
            }
    }
    char type[260];
    type[0] = 0;
    GetStitchTypeText(described, type, sizeof type);
    // Colours are stored from 0 and shown from 1.
    int colour = (int)described->GetColor() + 1;

    int n = pointCount(m_pTarget);
    DWORD* words = m_pTarget->GetAttributes();
    int selected = 0, first = -1, last = -1;
    for (int i = 0; i < n; i++) {
        if ((words[i] & kSelectedBit) == 0)
            continue;
        // This method also changes the selection: hidden points lose their bit here, so an edit
        // that follows does not touch points the user cannot see.
        if (!IsPointVisible(words[i])) {
            words[i] &= ~kSelectedBit;
            continue;
        }
        selected++;
        if (first < 0)
            first = i;
        last = i;
    }

    char format[200];
    char text[512];
    if (selected == 0) {
        LoadStringBuf(kNoneSelectedFormat, format, sizeof format);
        std::snprintf(text, sizeof text, format, number, type, n, 0, colour);
    } else if (selected >= 2) {
        // Only the two ends are shown: selected indices 2, 3 and 7 give 3 and 8, and the gap
        // between them is not mentioned.
        LoadStringBuf(kRangeFormat, format, sizeof format);
        std::snprintf(text, sizeof text, format, number, type, n, first + 1, n, last + 1, n, colour);
    } else {
        char code[100];
        GetStitchCodeText(words[first], code, sizeof code);
        // Positions are shown relative to the design's start point; without design data they are
        // relative to (0, 0).
        float sx = 0, sy = 0;
        if (doc != NULL && doc->GetDesignData() != NULL)
            dsgGetStartPoint(doc->GetDesignData(), &sx, &sy);
        CPointD* knots = m_pTarget->GetKnotArray();
        // A distance of 50.8 is shown as 2 with the inch option and as 50.8 without it.
        double scale = optIsInchUnit() ? 25.4 : 1.0;
        double ox = (double)(float)(knots[first].x - sx) / scale;
        double oy = (double)(float)(knots[first].y - sy) / scale;
        // The first point has no predecessor, so its format carries no step; the other branch may
        // read knots[first - 1].
        if (first == 0) {
            LoadStringBuf(kFirstPointFormat, format, sizeof format);
            std::snprintf(text, sizeof text, format, number, type, n, 1, n, code, ox, oy, colour);
        } else {
            double stepX = (double)(float)(knots[first].x - knots[first - 1].x) / scale;
            double stepY = (double)(float)(knots[first].y - knots[first - 1].y) / scale;
            LoadStringBuf(kLaterPointFormat, format, sizeof format);
            std::snprintf(text, sizeof text, format, number, type, n, first + 1, n, code, stepX, stepY, ox,
                          oy, colour);
        }
    }
    ShowPromptText(text);
    return 0;
}

int CCmdStiEditPts::RecordUndo()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (m_pTarget == NULL || doc == NULL)
        return -1;
    // A lettering member must not be taken for a selected object of its own in the copies.
    if (m_pLetteringParent != NULL)
        m_pTarget->SetSelected(FALSE);
    // Must run before the object is changed, since it records the state to return to. The member
    // is selected again afterwards, as only the recorded copy should show it unselected.
    doc->PushUndo(0, 8);
    if (m_pLetteringParent != NULL)
        m_pTarget->SetSelected(TRUE);
    return 0;
}

// The counterpart of RecordUndo for the time after a change. It does not redraw the design; the
// caller requests that, as ApplyCurrentColor does.
int CCmdStiEditPts::AfterEdit()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return -1;
    doc->UpdateTitle();
    ShowStatus();
    return 0;
}

int CCmdStiEditPts::ApplyCurrentColor()
{
    if (view == NULL || m_pTarget == NULL)
        return -1;
    // An equal colour ends here without an undo step.
    UINT colour = (UINT)view->GetCurrentColor();
    if (m_pTarget->GetColor() == colour)
        return 0;
    // The change is undoable and marks the document modified, as every other edit here.
    RecordUndo();
    // Lettering is recoloured as a whole through the parent, although the comparison above looked
    // at the member.
    CStitch* changed = m_pLetteringParent != NULL ? m_pLetteringParent : m_pTarget;
    changed->ChangeColor(colour);
    AfterEdit();
    view->InvalidateDesignRect(NULL);
    return 0;
}

// --- Popup menu ----------------------------------------------------------------------------------

int CCmdStiEditPts::CountSelectedPoints()
{
    // While a drag preview or saved attributes exist the answer is 0, which makes the popup grey
    // the point commands.
    if (m_pDragPreview != NULL || m_pSavedAttributes != NULL || !hasArrays(m_pTarget, 1))
        return 0;
    DWORD* words = m_pTarget->GetAttributes();
    int count = 0;
    // Stops at two, because the popup only has to tell none, one and several apart; do not use the
    // result as a true count.
    for (int i = 0; i < pointCount(m_pTarget) && count < 2; i++)
        if (words[i] & kSelectedBit)
            count++;
    return count;
}

int CCmdStiEditPts::SetMenuTexts(HMENU menu)
{
    if (menu == NULL)
        return 0;
    setSubmenuText(menu, kCodeSubmenuPosition, IDS_MENU_MACHINE_CODE);
    setItemTexts(menu, kSubdivide, kSplit, IDS_POINTS_SUBDIVIDE);
    setItemTexts(menu, ID_APPLY_COLOR, ID_APPLY_COLOR, IDS_MENU_APPLY_COLOR);
    setItemTexts(menu, ID_BACKGROUND_COLOR, ID_BACKGROUND_COLOR, IDS_MENU_BACKGROUND_COLOR);
    // Each deeper menu is reached through the one above it, so when a level is absent the work
    // ends with the texts set so far.
    HMENU codes = GetSubMenu(menu, kCodeSubmenuPosition);
    if (codes == NULL)
        return 0;
    setSubmenuText(codes, kNeedleSubmenuPosition, IDS_MENU_NEEDLE);
    setItemTexts(codes, kFirstCodeCommand, 2050, IDS_CODE_HIT);
    HMENU needles = GetSubMenu(codes, kNeedleSubmenuPosition);
    if (needles == NULL)
        return 0;
    setSubmenuText(needles, kHighNeedleSubmenuPosition, IDS_MENU_NEEDLES_17_TO_32);
    setItemTexts(needles, kFirstNeedleCommand, 2066, IDS_NEEDLE_1);
    // Needles 1 to 16 and 17 to 32 sit in separate popups and take their texts from separate runs
    // of strings.
    setItemTexts(needles, kHighNeedleCommand, ID_MACHINE_CODE_LAST, IDS_NEEDLE_17);
    return 0;
}

short CCmdStiEditPts::OnRButtonDown(UINT, int, int)
{
    if (m_nInsertMode || m_pTarget == NULL)
        return 0;
    // The menu runs its own message loop, in which the repeat timer would go on stepping points
    // while the arrow key is held.
    CancelKeyRepeat();
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_POINTS_MENU))
        return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == NULL) {
        menu.DestroyMenu();
        return 0;
    }
    HMENU h = popup->m_hMenu;
    SetMenuTexts(h);
    int selected = CountSelectedPoints();
    const UINT grey = MF_BYCOMMAND | MF_GRAYED;
    // The loop takes the ids from kSubdivide to kInsert as consecutive, so the resource ids must
    // stay together in that order.
    if (selected == 0)
        for (UINT id = kSubdivide; id <= kInsert; id++)
            EnableMenuItem(h, id, grey);
    // Split and the last item, which is reached by position, need exactly one point, so several
    // selected points grey them as well.
    if (selected != 1) {
        EnableMenuItem(h, (UINT)(GetMenuItemCount(h) - 1), MF_BYPOSITION | MF_GRAYED);
        EnableMenuItem(h, kSplit, grey);
    }
    if (m_pLetteringParent != NULL || !CanSplit(m_pTarget))
        EnableMenuItem(h, kSplit, grey);
    // These checks only ever grey an item, so with no point selected paste stays grey even when
    // the clipboard holds stitches.
    if (!IsStitchGroupOnClipboard())
        EnableMenuItem(h, kPaste, grey);
    CheckMenuItem(h, kInsert, MF_BYCOMMAND | (m_nInsertMode ? MF_CHECKED : MF_UNCHECKED));
    TrackPopupAtCursor(popup);
    menu.DestroyMenu();
    return 1;
}

// Ticks the code of the first selected point in the popup being opened, which is recognised by the
// id of its first item. A code that lies deeper is shown by ticking the item that leads to it:
// code 20 ticks the needle submenu in the code popup, the last item in the needle popup, and id
// kFirstNeedleCommand + 19 in the high needle popup. The result is nonzero when something was
// ticked.
int CCmdStiEditPts::UpdateCodeMenu(HMENU popup, int)
{
    if (popup == NULL)
        return 0;
    UINT first = GetMenuItemID(popup, 0);
    if (first != kFirstCodeCommand && first != kFirstNeedleCommand && first != kHighNeedleCommand)
        return 0;
    if (!hasArrays(m_pTarget, 1))
        return 0;
    DWORD* words = m_pTarget->GetAttributes();
    int index = -1;
    for (int i = 0; i < pointCount(m_pTarget) && index < 0; i++)
        if (words[i] & kSelectedBit)
            index = i;
    if (index < 0)
        return 0;
    // Old ticks are cleared by position, which also reaches the items that open a submenu.
    int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; i++)
        CheckMenuItem(popup, (UINT)i, MF_BYPOSITION | MF_UNCHECKED);
    int code = (int)(words[index] & 0x7F);
    if (first == kFirstCodeCommand) {
        if (UINT item = codeItem(code))
            return CheckMenuItem(popup, item, MF_BYCOMMAND | MF_CHECKED) != (DWORD)-1;
        if (code >= 1 && code <= 32)
            return CheckMenuItem(popup, kNeedleSubmenuPosition, MF_BYPOSITION | MF_CHECKED) != (DWORD)-1;
        return 0;
    }
    if (first == kFirstNeedleCommand) {
        if (code >= 1 && code <= 16)
            return CheckMenuItem(popup, (UINT)code + kFirstNeedleCommand - 1, MF_BYCOMMAND | MF_CHECKED) !=
                   (DWORD)-1;
        if (code >= 17 && code <= 32)
            return CheckMenuItem(popup, (UINT)(count - 1), MF_BYPOSITION | MF_CHECKED) != (DWORD)-1;
        return 0;
    }
    // The ids of the high needles are counted from kFirstNeedleCommand too, so the 32 needle
    // commands must be numbered without a gap between the two popups.
    if (code >= 17 && code <= 32)
        return CheckMenuItem(popup, (UINT)code + kFirstNeedleCommand - 1, MF_BYCOMMAND | MF_CHECKED) !=
               (DWORD)-1;
    return 0;
}

int CCmdStiEditPts::OnMenuCommand(UINT id)
{
    switch (id) {
    case kSubdivide:
        return SubdivideSelected();
    case kDelete:
        return DeleteSelectedPoints();
    case kCopy:
        return CopySelectedPoints();
    case kCut:
        // The points go only when the clipboard holds them.
        if (CopySelectedPoints() != 0)
            return -1;
        return DeleteSelectedPoints();
    case kPaste:
        return PastePoints();
    case kInsert:
        return EnterInsertMode();
    case kSplit:
        return SplitAtSelectedPoint();
    }
    // Codes and needles form one id range, and SetPointCode is given the command id, not the code.
    // Ids outside it that the switch does not know give -1.
    if (id >= kFirstCodeCommand && id <= ID_MACHINE_CODE_LAST)
        return SetPointCode(id);
    return -1;
}

void CCmdStiEditPts::OnCommand(LONG_PTR value, UINT id)
{
    if (id == ID_APPLY_COLOR) {
        ApplyCurrentColor();
        return;
    }
    // Only for this message is value an object pointer. Anything but a stitch object becomes null,
    // which TakeObjectFromView ignores.
    if (id == kMsgObjectChosen)
        TakeObjectFromView(asStitch((CObject*)value));
}

// --- Selection and navigation --------------------------------------------------------------------

void CCmdStiEditPts::TakeObjectFromView(CStitch* object)
{
    if (object == NULL)
        return;
    bool lettering = isLettering(object);
    // Tested before anything is dropped, so lettering without a usable first member leaves the
    // present target in place.
    if (lettering && firstMember(object) == NULL)
        return;
    // Like is compared with like: lettering with the parent, any other object with the target
    // itself.
    if (object == (lettering ? m_pLetteringParent : m_pTarget))
        return;
    // The list may point at the preview, box or lasso deleted next, so it is emptied first.
    ClearFeedbackList();
    delete m_pDragPreview;
    m_pDragPreview = NULL;
    delete m_pBandRect;
    m_pBandRect = NULL;
    delete m_pOutline;
    m_pOutline = NULL;
    // Has to run while m_pTarget still names the old object, whose attribute words hold the bits.
    ClearPointSelection();
    if (m_pTarget != NULL)
        m_pTarget->SetSelected(FALSE);
    if (m_pLetteringParent != NULL)
        m_pLetteringParent->SetSelected(FALSE);
    m_pTarget = NULL;
    m_pLetteringParent = NULL;
    m_nInsertMode = 0;
    m_nHit = m_nCurrent = m_nAnchor = -1;
    m_nState = 0;
    if (lettering) {
        m_pLetteringParent = object;
        object->SetSelected(TRUE);
        // The first member was found not to be null above, so m_pTarget can be used below without
        // a test.
        m_pTarget = firstMember(object);
    } else {
        m_pTarget = object;
    }
    m_pTarget->SetSelected(TRUE);
    ShowStatus();
}

// Answers 0 on a hit, else -1, and leaves the index, its selection state and the marker position
// for Hover and PressOnPoint.
int CCmdStiEditPts::HitPoint(CPointD p)
{
    m_nHit = -1;
    m_nHitWasSelected = 0;
    if (m_pTarget == NULL || !hasArrays(m_pTarget, 1))
        return -1;
    CPointD* knots = m_pTarget->GetKnotArray();
    DWORD* words = m_pTarget->GetAttributes();
    for (int i = 0; i < pointCount(m_pTarget); i++) {
        // A point 3 pixels away is hit, one 4 pixels away is not. Where several are near enough,
        // the lowest index wins, not the nearest point.
        if (!IsPointVisible(words[i]) || PixelDistance(knots[i], p) >= kPixelTolerance)
            continue;
        m_nHit = i;
        m_hoverMarker.SetPoint(knots[i]);
        m_nHitWasSelected = (words[i] & kSelectedBit) != 0;
        return 0;
    }
    return -1;
}

int CCmdStiEditPts::Hover(UINT, CPointD p)
{
    // Each move decides anew between states 0 and 1, and with that whether the next press opens a
    // box or takes a point.
    if (HitPoint(p) != 0) {
        m_nState = 0;
        if (m_hSavedCursor != NULL)
            view->SetViewCursor(m_hSavedCursor);
        m_hoverMarker.SetSelectable(FALSE);
        if (dirtyRect != NULL) {
            RestoreBackBuffer();
            DrawFeedback(dirtyRect);
        } else {
            view->MoveCrossCursor(p);
        }
        return -1;
    }
    m_nState = 1;
    if (m_hPointCursor != NULL)
        view->SetViewCursor(m_hPointCursor);
    // A point that is already selected gets no hover marker, only the point cursor.
    if (m_nHitWasSelected) {
        view->MoveCrossCursor(p);
        return 0;
    }
    // Emptied first so that repeated moves do not add the marker to the list again and again.
    ClearFeedbackList();
    view->AddFeedbackElement(&m_hoverMarker);
    m_hoverMarker.SetSelectable(TRUE);
    RestoreBackBuffer();
    AddDirtySquare(m_hoverMarker.GetPoint(), kPixelTolerance);
    DrawFeedback(dirtyRect);
    return 0;
}

int CCmdStiEditPts::SelectRange(int from, int to)
{
    if (!hasArrays(m_pTarget, 1))
        return -1;
    int n = pointCount(m_pTarget);
    // Clamping lets an anchor of -1, meaning none, count as the first point: -1 to 3 selects
    // indices 0 to 3. The ends may come in either order, and bits are only added, so an earlier
    // selection stays.
    from = clampIndex(from, n);
    to = clampIndex(to, n);
    if (from > to)
        std::swap(from, to);
    DWORD* words = m_pTarget->GetAttributes();
    for (int i = from; i <= to; i++)
        words[i] |= kSelectedBit;
    return 0;
}

int CCmdStiEditPts::ClearPointSelection()
{
    // The anchor goes as well, even without a target, so a caller that still needs it must save it
    // first, as PressOnPoint does.
    m_nAnchor = -1;
    if (m_pTarget == NULL)
        return -1;
    DWORD* words = m_pTarget->GetAttributes();
    bool any = false;
    // The loop checks its bounds itself instead of relying on hasArrays, so the bits present are
    // cleared even when there are fewer words than points.
    for (int i = 0; words != NULL && i < pointCount(m_pTarget) && i < m_pTarget->GetAttributeCount(); i++) {
        any = any || (words[i] & kSelectedBit) != 0;
        words[i] &= ~kSelectedBit;
    }
    // A redraw is requested only if a point really was selected.
    if (any && view != NULL && view->GetSafeHwnd() != NULL)
        view->InvalidateDesignRect(NULL);
    return 0;
}

int CCmdStiEditPts::PressOnPoint(UINT flags, CPointD p)
{
    if (m_hPointCursor != NULL)
        view->SetViewCursor(m_hPointCursor);
    m_nState = 2;
    // OnLButtonUp measures the drop offset from here.
    m_ptPress = p;
    m_nCurrent = m_nHit;
    if ((flags & MK_SHIFT) == 0) {
        // Pressing a point that is already selected keeps the whole selection, so that several
        // points can be dragged together.
        if (!m_nHitWasSelected) {
            ClearPointSelection();
            SelectRange(m_nCurrent, m_nCurrent);
            view->InvalidateDesignRect(NULL);
        }
        m_nAnchor = m_nCurrent;
    } else {
        // Saved because ClearPointSelection resets it to -1. With anchor 2 and a press on 5, Shift
        // adds indices 2 to 5 to the selection; with Ctrl as well they replace it.
        int anchor = m_nAnchor;
        if (flags & MK_CONTROL)
            ClearPointSelection();
        m_nAnchor = anchor;
        SelectRange(m_nAnchor, m_nCurrent);
        view->InvalidateDesignRect(NULL);
        // A press with Shift only selects, so the state returns to 0 and no drag can follow.
        m_nState = 0;
    }
    ShowStatus();
    return 0;
}

int CCmdStiEditPts::BeginBand(UINT flags, CPointD p)
{
    CZuvoDoc* doc = view->GetDocument();
    CElement* found = view->GetPicker()->FindAt(p);
    // Objects of other layers are treated as if nothing had been hit.
    if (found != NULL && doc != NULL && found->GetLayer() != doc->GetCurrentLayer())
        found = NULL;
    CStitch* candidate = NULL;
    CStitch* parent = NULL;
    if (CStitch* s = asStitch(found)) {
        if (isLettering(s)) {
            // A lettering object hit without a member gives no candidate.
            parent = s;
            candidate = asStitch(s->GetHitMember());
            if (candidate == NULL)
                parent = NULL;
        } else {
            candidate = s;
        }
    }
    // A press on another object makes it the target and then goes on to open a box or lasso on it
    // in the same step.
    if (candidate != NULL && candidate != m_pTarget) {
        if (m_pTarget != NULL) {
            m_pTarget->SetSelected(FALSE);
            ClearPointSelection();
        }
        // When moving between members of the same lettering object, the parent stays selected.
        if (m_pLetteringParent != NULL && m_pLetteringParent != parent)
            m_pLetteringParent->SetSelected(FALSE);
        if (parent != NULL)
            parent->SetSelected(TRUE);
        candidate->SetSelected(TRUE);
        view->InvalidateDesignRect(NULL);
        m_pTarget = candidate;
        m_pLetteringParent = parent;
        m_nCurrent = m_nAnchor = -1;
        // An object without usable points is given up again, and the prompt then reports that no
        // stitch is selected.
        if (!hasArrays(m_pTarget, 1)) {
            m_pTarget->SetSelected(FALSE);
            m_pTarget = NULL;
        }
        ShowStatus();
    }
    ClearFeedbackList();
    delete m_pBandRect;
    m_pBandRect = NULL;
    delete m_pOutline;
    m_pOutline = NULL;
    if (m_pTarget == NULL) {
        m_nState = 0;
        return -1;
    }
    // Ctrl chooses the lasso, which starts with one vertex; otherwise a box is opened with both
    // corners at the press point. TrackBand then shapes either one.
    CElement* band;
    if (flags & MK_CONTROL) {
        // The lasso takes over its knot array.
        CPointD* first = new CPointD[1];
        first[0] = p;
        m_pOutline = new CPlygon(first, 1);
        band = m_pOutline;
    } else {
        m_pBandRect = new CRectD(p, p);
        band = m_pBandRect;
    }
    band->SetColor(kBandColor);
    band->SetPenStyle(kDottedPen);
    view->AddFeedbackElement(band);
    m_nState = 3;
    m_ptPress = p;
    return 0;
}

int CCmdStiEditPts::TrackBand(UINT flags, CPointD p)
{
    if (m_pBandRect != NULL) {
        // A move without the left button means its release was not seen here, so the box is
        // finished as if it came now.
        if ((flags & MK_LBUTTON) == 0)
            return OnLButtonUp(flags, p);
        if (PixelDistance(m_ptPress, p) < kPixelTolerance)
            return 0;
        m_pBandRect->SetFromPoints(m_ptPress, p);
        AddDirtyElement(m_pBandRect);
    } else if (m_pOutline != NULL) {
        int n = m_pOutline->GetKnotCount();
        // BeginBand does not record the first vertex in the static, so it is picked up on the
        // first move.
        if (n == 1)
            s_lastLassoVertex = m_pOutline->GetKnotArray()[0];
        if (PixelDistance(s_lastLassoVertex, p) < kPixelTolerance)
            return 0;
        // With the button held, vertices are added along the path for a freehand line; with it up,
        // the last vertex follows the pointer and stretches a straight edge. A lasso of one vertex
        // must append, or its starting point would be moved.
        if (n == 1 || (flags & MK_LBUTTON) != 0)
            m_pOutline->AppendKnot(&p);
        else
            m_pOutline->SetLastKnot(p);
        s_lastLassoVertex = p;
        m_pOutline->ComputeBoundingBox();
        AddDirtyElement(m_pOutline);
    } else {
        return -1;
    }
    RestoreBackBuffer();
    DrawFeedback(dirtyRect);
    if (dirtyRect != NULL && view->GetSafeHwnd() != NULL)
        view->InvalidateRect(dirtyRect, FALSE);
    return 0;
}

int CCmdStiEditPts::ClickInBand(UINT flags, CPointD p)
{
    if (m_pOutline != NULL) {
        // The click fixes the vertex that was following the pointer; the copy appended here
        // follows it from now on. The lasso stays open until OnFinish.
        m_pOutline->AppendKnot(&p);
        s_lastLassoVertex = p;
        m_pOutline->ComputeBoundingBox();
        AddDirtyElement(m_pOutline);
        RestoreBackBuffer();
        DrawFeedback(dirtyRect);
        return 0;
    }
    if (m_pBandRect != NULL) {
        ClearFeedbackList();
        view->InvalidateDesignRect(NULL);
        FinishBandSelection(flags);
        delete m_pBandRect;
        m_pBandRect = NULL;
        m_nState = 0;
    }
    return 0;
}

int CCmdStiEditPts::SelectInBand()
{
    if (!hasArrays(m_pTarget, 1))
        return -1;
    if (m_pBandRect == NULL && m_pOutline == NULL)
        return -1;
    m_nAnchor = -1;
    CPointD* knots = m_pTarget->GetKnotArray();
    DWORD* words = m_pTarget->GetAttributes();
    int n = pointCount(m_pTarget);
    std::vector<POINT> lasso;
    CViewMapping* mapping = view->GetMapping();
    if (m_pBandRect != NULL) {
        // A box dragged to the left or upwards has its corners in reverse, so they are put in
        // order before the hit tests.
        m_pBandRect->Normalize();
    } else {
        int count = m_pOutline->GetKnotCount();
        CPointD* vertices = m_pOutline->GetKnotArray();
        for (int i = 0; i < count; i++) {
            // Regions work in whole device units, so the lasso and the points tested against it
            // are both converted.
            CPoint d = mapping->DesignToDevice(vertices[i]);
            lasso.push_back({d.x, d.y});
        }
    }
    for (int i = 0; i < n; i++) {
        // Hidden points are deselected and not just skipped, so they cannot stay in a selection
        // extended with Shift.
        if (!IsPointVisible(words[i])) {
            words[i] &= ~kSelectedBit;
            continue;
        }
        if (words[i] & kSelectedBit)
            continue;
        bool inside;
        if (m_pBandRect != NULL) {
            // The box is tested in design coordinates with a tiny tolerance for points on its
            // edge.
            inside = m_pBandRect->HitTest(knots[i], 1e-5) != 0;
        } else {
            CPoint d = mapping->DesignToDevice(knots[i]);
            inside = geomPointInPolygonRegion(lasso.data(), (int)lasso.size(), d.x, d.y) == 1;
        }
        if (inside) {
            words[i] |= kSelectedBit;
            // Ends up as the highest index newly selected, where arrow keys and Shift clicks
            // continue. If nothing was added it stays -1 and m_nCurrent is kept.
            m_nAnchor = i;
        }
    }
    if (m_nAnchor >= 0) {
        m_nCurrent = m_nAnchor;
        RestoreBackBuffer();
        view->InvalidateDesignRect(NULL);
    }
    return 0;
}

int CCmdStiEditPts::FinishBandSelection(UINT flags)
{
    if (m_pTarget == NULL)
        return -1;
    // Cleared before the test, so that without Shift the box or lasso replaces the selection and
    // with Shift adds to it.
    if ((flags & MK_SHIFT) == 0)
        ClearPointSelection();
    if (SelectInBand() != 0)
        return -1;
    ShowStatus();
    return 0;
}

short CCmdStiEditPts::OnFinish()
{
    // In insert mode this ends only the mode; the command and its target go on.
    if (m_nInsertMode) {
        m_nInsertMode = 0;
        EndTransients();
        ShowStatus();
        return 0;
    }
    if (m_nState != 3)
        return -1;
    // Fewer than three vertices enclose no area, so such a lasso stays open and can be continued.
    if (m_pOutline != NULL && m_pOutline->GetKnotCount() < 3)
        return -1;
    if (m_pOutline == NULL && m_pBandRect == NULL)
        return -1;
    m_nState = 0;
    ClearFeedbackList();
    view->InvalidateDesignRect(NULL);
    // No mouse flags arrive here, so Shift is read from the keyboard and passed on as one. The box
    // and lasso are deleted only afterwards, because the selection reads them.
    FinishBandSelection(shiftDown() ? MK_SHIFT : 0);
    delete m_pOutline;
    m_pOutline = NULL;
    delete m_pBandRect;
    m_pBandRect = NULL;
    return 0;
}

short CCmdStiEditPts::OnLButtonDown(UINT flags, CPointD p)
{
    CancelKeyRepeat();
    if (view == NULL)
        return -1;
    if (m_nInsertMode)
        return (short)ClickInInsertMode(flags, p);
    // State 2 has no case, so another press during a drag does nothing.
    switch (m_nState) {
    case 0:
        return (short)BeginBand(flags, p);
    case 3:
        ClickInBand(flags, p);
        break;
    case 1:
        PressOnPoint(flags, p);
        break;
    }
    return m_pTarget != NULL ? 0 : -1;
}

short CCmdStiEditPts::OnMouseMove(UINT flags, CPointD p)
{
    if (view == NULL)
        return -1;
    if (m_pTarget == NULL) {
        view->MoveCrossCursor(p);
        return -1;
    }
    // Insert mode has its own hover but shares the drag with normal editing.
    if (m_nInsertMode) {
        if (m_nState == 2)
            return (short)TrackDrag(flags, p);
        return (short)HoverInsertMode(flags, p);
    }
    switch (m_nState) {
    case 3:
        return (short)TrackBand(flags, p);
    case 2:
        return (short)TrackDrag(flags, p);
    default:
        return (short)Hover(flags, p);
    }
}

short CCmdStiEditPts::OnLButtonUp(UINT flags, CPointD p)
{
    if (view == NULL)
        return -1;
    // Releasing the button ends a box but not a lasso, which goes on with further moves and clicks
    // until OnFinish.
    if (m_nState == 3 && m_pBandRect != NULL) {
        ClearFeedbackList();
        FinishBandSelection(flags);
        view->InvalidateDesignRect(NULL);
        delete m_pBandRect;
        m_pBandRect = NULL;
        m_nState = 0;
        return 0;
    }
    if (m_nState != 2)
        return 0;
    // The drop: a press that never became a drag moves nothing.
    if (m_pDragPreview == NULL || m_pSavedAttributes == NULL) {
        EndTransients();
        m_nState = 0;
        if (!m_nInsertMode)
            view->InvalidateDesignRect(NULL);
        return 0;
    }
    m_nState = 0;
    // The offset runs from press to drop: a press at (10, 5) and a drop at (12.5, 4) move the
    // points by (2.5, -1).
    int result = MoveSelectedPoints(CPointD(p.x - m_ptPress.x, p.y - m_ptPress.y));
    view->InvalidateDesignRect(NULL);
    return (short)result;
}

int CCmdStiEditPts::StepCurrentPoint(int extend, int step)
{
    if (!hasArrays(m_pTarget, 1))
        return -1;
    int n = pointCount(m_pTarget);
    // Holds the index being left, which the comparison and the shrinking of the selection below
    // need.
    m_nAnchor = clampIndex(m_nCurrent, n);
    if (step == kToFirst) {
        if (m_nCurrent < 1) {
            m_nCurrent = 0;
            return -1;
        }
        m_nCurrent = 0;
    } else if (step == kToLast) {
        if (m_nCurrent >= n - 1) {
            m_nCurrent = n - 1;
            return -1;
        }
        m_nCurrent = n - 1;
    } else if (step < 1) {
        m_nCurrent += step;
        if (m_nCurrent < 0) {
            // Running off the start moves on to the neighbouring object, unless the selection is
            // being extended; if there is none, the step stops at the first point.
            if (!extend && StepToAdjacentObject(0) == 0)
                return 0;
            m_nCurrent = 0;
        }
    } else {
        m_nCurrent += step;
        if (m_nCurrent > n - 1) {
            m_nCurrent = n - 1;
            if (!extend && StepToAdjacentObject(1) == 0)
                return 0;
        }
    }
    // The step ended where it began, so selection and prompt need no update.
    if (m_nCurrent == m_nAnchor)
        return 0;
    DWORD* words = m_pTarget->GetAttributes();
    // A plain step moves the selection to a single point. When extending, an unselected point is
    // added, while stepping back onto a selected one drops the point just left: with 3, 4 and 5
    // selected and 5 current, a step to 4 deselects 5.
    if (m_nInsertMode || !extend) {
        ClearPointSelection();
        words[m_nCurrent] |= kSelectedBit;
        EndTransients();
    } else if ((words[m_nCurrent] & kSelectedBit) == 0) {
        words[m_nCurrent] |= kSelectedBit;
    } else {
        words[m_nAnchor] &= ~kSelectedBit;
    }
    RestoreBackBuffer();
    view->InvalidateDesignRect(NULL);
    // Set again, because ClearPointSelection drops the anchor on a plain step.
    m_nAnchor = m_nCurrent;
    ShowStatus();
    return 0;
}

int CCmdStiEditPts::StepToAdjacentObject(int forward)
{
    // Answers 0 after a move and -1 otherwise, on which StepCurrentPoint stays at the end point.
    // An open box, a drag or insert mode is tied to the present target, so the object is changed
    // only in states 0 and 1.
    if (m_nInsertMode || (m_nState != 0 && m_nState != 1) || view == NULL)
        return -1;
    CStitch* neighbour = NULL;
    if (m_pLetteringParent != NULL) {
        CDudList* members = m_pLetteringParent->GetMemberList();
        POSITION pos = members != NULL ? members->Find(m_pTarget) : NULL;
        if (pos != NULL) {
            // GetNext and GetPrev move pos but return the element it stood on before, so the
            // neighbour is read with GetAt afterwards.
            if (forward)
                members->GetNext(pos);
            else
                members->GetPrev(pos);
            neighbour = pos != NULL ? asStitch(members->GetAt(pos)) : NULL;
        }
        // At the end of the lettering, or when the next member has fewer than two points, the
        // search goes on with the object beside the parent in the document's list.
        if (neighbour != NULL && neighbour != m_pTarget && hasArrays(neighbour, 2)) {
            m_pTarget->SetSelected(FALSE);
            ClearPointSelection();
            m_pTarget = neighbour;
            m_pTarget->SetSelected(TRUE);
            // Forward enters at the first point and backward at the last, so stepping runs on in
            // list order.
            m_nCurrent = forward ? 0 : pointCount(neighbour) - 1;
            m_nAnchor = -1;
            m_pTarget->GetAttributes()[m_nCurrent] |= kSelectedBit;
            m_nState = 0;
            ShowStatus();
            ClearFeedbackList();
            view->InvalidateDesignRect(NULL);
            return 0;
        }
    }
    CZuvoDoc* doc = view->GetDocument();
    CDudList* list = doc != NULL ? doc->GetStiList() : NULL;
    CStitch* from = m_pLetteringParent != NULL ? m_pLetteringParent : m_pTarget;
    POSITION pos = list != NULL ? list->Find(from) : NULL;
    if (pos == NULL)
        return -1;
    if (forward) {
        list->GetNext(pos);
        neighbour = pos != NULL ? asStitch(list->GetAt(pos)) : NULL;
    } else {
        POSITION previous = pos;
        list->GetPrev(previous);
        // At the start of the list from itself stands for no neighbour, and the test below turns
        // it down.
        neighbour = previous != NULL ? asStitch(list->GetAt(previous)) : from;
    }
    if (neighbour == NULL || neighbour == from)
        return -1;
    CStitch* newParent = NULL;
    CStitch* newTarget = neighbour;
    if (isLettering(neighbour)) {
        CDudList* members = neighbour->GetMemberList();
        if (members == NULL || members->IsEmpty())
            return -1;
        newParent = neighbour;
        // Lettering is entered from the side the step comes from, at its first or last member.
        newTarget = asStitch(forward ? members->GetHead() : members->GetTail());
    }
    // The last test before the old target is touched: an answer of -1 leaves target and selection
    // unchanged.
    if (!hasArrays(newTarget, 2))
        return -1;
    m_pTarget->SetSelected(FALSE);
    ClearPointSelection();
    if (m_pLetteringParent != NULL)
        m_pLetteringParent->SetSelected(FALSE);
    m_pLetteringParent = newParent;
    if (newParent != NULL)
        newParent->SetSelected(TRUE);
    m_pTarget = newTarget;
    m_pTarget->SetSelected(TRUE);
    m_nCurrent = forward ? 0 : pointCount(newTarget) - 1;
    m_nAnchor = -1;
    m_pTarget->GetAttributes()[m_nCurrent] |= kSelectedBit;
    m_nState = 0;
    ShowStatus();
    ClearFeedbackList();
    view->InvalidateDesignRect(NULL);
    return 0;
}

void CCmdStiEditPts::CancelKeyRepeat()
{
    // The statics are shared, so they are cleared only while they refer to this command.
    if (s_repeatCommand == this) {
        s_repeatCommand = NULL;
        s_repeatKey = 0;
        s_repeatShift = false;
    }
    if (m_nRepeatTimer != 0 && view != NULL && view->GetSafeHwnd() != NULL)
        view->KillTimer(m_nRepeatTimer);
    // Zero means that no timer runs; OnKeyDown starts a new one only then.
    m_nRepeatTimer = 0;
}

void CALLBACK CCmdStiEditPts::OnKeyRepeatTimer(HWND, UINT, UINT_PTR, DWORD)
{
    CCmdStiEditPts* command = s_repeatCommand;
    if (command == NULL)
        return;
    // The key is polled at each tick instead of waiting for a key-up message, so the repeat ends
    // at the first tick after its release.
    if ((GetKeyState((int)s_repeatKey) & 0x8000) == 0) {
        command->CancelKeyRepeat();
        return;
    }
    // Read anew each time, so Shift can be pressed or released while the arrow key repeats.
    s_repeatShift = shiftDown();
    int step = s_repeatKey == VK_LEFT || s_repeatKey == VK_UP ? -1 : 1;
    command->StepCurrentPoint(s_repeatShift ? 1 : 0, step);
}

void CCmdStiEditPts::OnKeyDown(UINT key, UINT, UINT)
{
    if (m_pTarget == NULL || view == NULL)
        return;
    // A step during a drag would change the very selection being dragged, so keys are ignored
    // here.
    if (m_nState == 2) {
        CancelKeyRepeat();
        return;
    }
    bool shift = shiftDown();
    switch (key) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        int step = key == VK_LEFT || key == VK_UP ? -1 : 1;
        // With a box or lasso open a key press makes a single step and starts no timer.
        if (m_nState == 3) {
            CancelKeyRepeat();
            StepCurrentPoint(shift ? 1 : 0, step);
            return;
        }
        // Windows sends further key-down messages while a key is held; they are dropped so that
        // the timer sets the pace.
        if (m_nRepeatTimer != 0)
            return;
        StepCurrentPoint(shift ? 1 : 0, step);
        // The first step was made at once above. The statics are set before the timer starts,
        // because its callback finds the command and the key through them.
        s_repeatCommand = this;
        s_repeatKey = key;
        s_repeatShift = shift;
        if (view->GetSafeHwnd() != NULL)
            m_nRepeatTimer = view->SetTimer(kRepeatTimerId, kRepeatMillis, OnKeyRepeatTimer);
        return;
    }
    case VK_HOME:
        CancelKeyRepeat();
        StepCurrentPoint(shift ? 1 : 0, kToFirst);
        return;
    case VK_END:
        CancelKeyRepeat();
        StepCurrentPoint(shift ? 1 : 0, kToLast);
        return;
    case VK_RETURN:
    case VK_SPACE:
        CancelKeyRepeat();
        // Return and Space end insert mode or close a lasso of three or more vertices; an open box
        // is not affected by them.
        if (m_nInsertMode)
            OnFinish();
        else if (m_nState == 3 && m_pOutline != NULL && m_pOutline->GetKnotCount() > 2)
            OnFinish();
        return;
    case VK_DELETE:
        // Only the idle state deletes: with the pointer over a point the state is 1 and the key
        // does nothing.
        if (m_nState != 0)
            return;
        CancelKeyRepeat();
        DeleteSelectedPoints();
        return;
    }
}

void CCmdStiEditPts::EndTransients()
{
    // Done before the view test, so that memory and state are settled without a view as well.
    delete[] m_pSavedAttributes;
    m_pSavedAttributes = NULL;
    m_nState = 0;
    if (view == NULL)
        return;
    // The list is emptied before the elements it may point at are deleted.
    ClearFeedbackList();
    bool dirty = false;
    if (m_pOutline != NULL) {
        // The area has to be marked while the element still exists; the same goes for the box
        // below.
        AddDirtyElement(m_pOutline);
        delete m_pOutline;
        m_pOutline = NULL;
        dirty = true;
    } else if (m_pBandRect != NULL) {
        AddDirtyElement(m_pBandRect);
        delete m_pBandRect;
        m_pBandRect = NULL;
        dirty = true;
    } else if (m_pDragPreview != NULL) {
        delete m_pDragPreview;
        m_pDragPreview = NULL;
    }
    // Restoring the back buffer removes the old feedback from the picture, and the window is then
    // repainted without erasing its background.
    if ((dirty || dirtyRect != NULL) && view->GetSafeHwnd() != NULL) {
        RestoreBackBuffer();
        DrawFeedback(dirtyRect);
        view->InvalidateRect(NULL, FALSE);
    }
}
