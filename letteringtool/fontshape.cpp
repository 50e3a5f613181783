/*
 * Runs the interactive shaping of one lettering: the original is held in oldLettering while mouse,
 * menu and bar input change workingCopy. A press starts a letter edit, a drag of the whole
 * lettering or a selection, and OnMouseMove and OnLButtonUp follow the state it left in letterEdit
 * and dragMode. Layout goes through operations such as TransformFromSource and
 * UpdateLetterAnchors, which do nothing here and are left to the concrete shapes. After a change,
 * anchors, boxes and the displayed handles are refreshed in that order. A finish calls
 * prepareFinish first and swapLetteringStitches with its result; a cancel or an early destruction
 * puts oldLettering back.
 */
#include "letteringtool/fontshape.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/curve.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/ply.h"
#include "elements/plygon.h"
#include "interfacetool/tbstitch.h"
#include "lettering/characters.h"
#include "lettering/fontstitch.h"
#include "lettering/rows.h"
#include "lettering/tbfontvalues.h"
#include "letteringtool/fontedit.h"

#include <cmath>

IMPLEMENT_SERIAL(CCmd3FontShape, CCmd3, 1)

namespace
{
const int kShapeLine = 3;
const int kDragWhole = 10;
const UINT kFeedbackColour = 247;
const int kHandlePixels = 4;
const int kPickPixels = 4;
// The whole-lettering drag shows its feedback beyond this distance and moves the lettering
// beyond the second.
const double kShowDrag = 1.5;
const double kMoveDrag = 2.0;
const double kBarTolerance = 0.0001;
// A letter whose kerning is smaller than this counts as not kerned in SetKerning.
const double kKerningCounts = 0.005;
// The handle kinds and their cursors: move, origin, stretch, rotate.
const WORD kHandleKinds[4] = {0x02, 0x04, 0x08, 0x10};
// Runs parallel to kHandleKinds. The shared index is also the handle number given to fontEditStart
// and to GetHandle, so the order has to match the FONTEDIT_ values.
const int kHandleCursors[4] = {IDC_CURSOR_MOVE, IDC_CURSOR_ORIGIN, IDC_CURSOR_SIZE_NESW, IDC_CURSOR_ROTATE};
// Stretch and rotate handles stand this many pixels off the letter along their direction.
const double kHandleOffset = 9.8;

// LoadCursor returns the same shared handle each time for one resource. OnLButtonDown depends on
// this when it compares hoverCursor with a freshly loaded cursor, and the handle must not be
// destroyed.
HCURSOR loadCursor(int id)
{
    return LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

// withMembers tells who owns the elements: the displayed handles are this command's clones and go
// with their list, while the letters belong to the lettering and stay. The pointer is nulled, so a
// second call does nothing.
void emptyList(CDudList*& list, bool withMembers)
{
    if (list == nullptr)
        return;
    if (withMembers)
        list->DeleteAll();
    else
        list->RemoveAll();
    delete list;
    list = nullptr;
}

CTBStitch* stitchBar()
{
    CMainFrame* main = GetMainFrame();
    return main != nullptr ? main->GetStitchToolBar() : nullptr;
}

CTBValues_FontShape* letteringValues(CTBStitch* bar)
{
    return bar != nullptr ? dynamic_cast<CTBValues_FontShape*>(bar->GetValues()) : nullptr;
}

// Rounds to the nearest whole percent for positive ratios: 0.856 gives 85.6, then 86.1, and so 86.
int widthPercent(double ratio)
{
    return (int)(ratio * 100.0 + 0.5);
}

// The kind bit is negative: kerning is on while the bit is clear.
bool kerningOn(const CEleCharGrp* lettering)
{
    return (lettering->GetKind() & LETTERKIND_NO_KERNING) == 0;
}
} // namespace

// ---- Construction --------------------------------------------------------------------------------

CCmd3FontShape::CCmd3FontShape()
    : letterList(nullptr), alignment(-1), oldLettering(nullptr), knotDragCmd(nullptr), workingCopy(nullptr),
      unchanged(1), handleList(nullptr), letterEdit(nullptr), guideKind(0), kerningChoice(1),
      builtOnLettering(0), dragMode(0), hoverCursor(nullptr), savedCursor(nullptr), dragFeedback(nullptr)
{
    step = kShapeLine;
}

// Background saving stays off and the view flag on for as long as the command lives; the
// destructor undoes both. The cursor found here is what hovering falls back to and what is
// restored at the end.
CCmd3FontShape::CCmd3FontShape(CZuvoView* owner)
    : CCmd3(owner), letterList(nullptr), alignment(-1), oldLettering(nullptr), knotDragCmd(nullptr),
      workingCopy(nullptr), unchanged(1), handleList(nullptr), letterEdit(nullptr), guideKind(0),
      kerningChoice(1), builtOnLettering(0), dragMode(0), hoverCursor(nullptr), savedCursor(GetCursor()),
      dragFeedback(nullptr)
{
    step = kShapeLine;
    if (view != nullptr) {
        view->SetViewFlags(1);
        if (CZuvoDoc* doc = view->GetDocument())
            doc->EnableBackgroundSave(0);
    }
}

// Works on the caller's lettering without a view. builtOnLettering makes the destructor drop only
// the two lists and leave the lettering alone.
CCmd3FontShape::CCmd3FontShape(CEleCharGrp* lettering)
    : letterList(nullptr), alignment(-1), oldLettering(nullptr), knotDragCmd(nullptr), workingCopy(lettering),
      unchanged(1), handleList(nullptr), letterEdit(nullptr), guideKind(0), kerningChoice(1),
      builtOnLettering(1), dragMode(0), hoverCursor(nullptr), savedCursor(nullptr), dragFeedback(nullptr)
{
    step = kShapeLine;
}

CCmd3FontShape::~CCmd3FontShape()
{
    if (builtOnLettering) {
        emptyList(letterList, false);
        emptyList(handleList, true);
        return;
    }
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (view != nullptr) {
        if (doc != nullptr)
            doc->EnableBackgroundSave(1);
        view->SetViewFlags(0);
        ClearFeedbackList();
        ClearSecondFeedbackList();
        view->SetViewCursor(savedCursor);
        // The capture is given up only when a whole drag is running and this view still holds it,
        // so another window's capture is not taken away.
        if (dragMode == kDragWhole && view->m_hWnd != nullptr && GetCapture() == view->m_hWnd)
            ReleaseCapture();
    }
    // The feedback list could still point to this clone, so it was cleared first.
    delete dragFeedback;
    dragFeedback = nullptr;
    // The edit refers to letters of the working copy, so it has to go before that copy is deleted
    // below.
    CancelLetterEdit();
    if (oldLettering != nullptr) {
        // The shape was neither finished nor cancelled: the lettering goes back as it was.
        restoreOldLettering();
    }
    emptyList(handleList, true);
    emptyList(letterList, false);
    delete workingCopy;
    workingCopy = nullptr;
    if (view != nullptr)
        view->InvalidateDesignRect(nullptr);
}

CElement* CCmd3FontShape::GetShownElement()
{
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    CEleGroup* selection = doc != nullptr ? doc->GetSelection() : nullptr;
    return selection != nullptr ? selection->GetFirstMember() : nullptr;
}

// Puts the original in the place of the shown element, or appends it when there is no such element
// in the document and the original is not listed yet, so it cannot appear twice.
void CCmd3FontShape::restoreOldLettering()
{
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (oldLettering == nullptr || doc == nullptr)
        return;
    CEleCharGrp* old = oldLettering;
    // Cleared before anything else happens, so a later call, such as the destructor's after
    // OnCancelStep, finds nothing to restore.
    oldLettering = nullptr;
    old->SetShowOutlines(FALSE);
    old->SetSelected(TRUE);
    CDudList* elements = doc->GetEleList();
    CElement* shown = GetShownElement();
    // Only an element of the document makes room for the lettering; anything else would be lost.
    if (shown != nullptr && elements->Find(shown) != nullptr)
        elements->ReplaceElement(shown, old);
    else if (elements->Find(old) == nullptr)
        elements->AddTail(old);
    doc->RebuildSelection();
}

// ---- Input ---------------------------------------------------------------------------------------

CEleChar* CCmd3FontShape::letterAt(CPointD p)
{
    if (workingCopy == nullptr || view == nullptr)
        return nullptr;
    // The tolerance is given in pixels and converted by the view's mapping.
    return workingCopy->HitCharacter(p, view->GetMapping()->GetPickRadius(kPickPixels));
}

// The states are tested in order of priority: a drag of the whole lettering, a letter edit, a
// button held without either, and last plain hovering, which picks the cursor for the handle under
// the mouse.
short CCmd3FontShape::OnMouseMove(UINT flags, CPointD p)
{
    if (oldLettering == nullptr)
        return 0;
    if (dragMode == kDragWhole) {
        // A released button, a lost capture or a missing clone ends the drag here without moving
        // the lettering.
        if ((flags & MK_LBUTTON) && view->m_hWnd != nullptr && GetCapture() == view->m_hWnd &&
            dragFeedback != nullptr) {
            dragFeedback->SetColor(kFeedbackColour);
            // The offset is the full distance from the press, with the working copy as the source,
            // so the feedback does not drift over many moves.
            dragFeedback->Move(p - dragStart, workingCopy);
            // Feedback starts below the distance that counts on release: after a drag of 1.8 the
            // clone is drawn, yet letting go there leaves the lettering in place.
            if (p.DistanceTo(dragStart) > kShowDrag) {
                RestoreBackBuffer();
                DrawFeedback(nullptr);
            }
            return 1;
        }
        endWholeDrag();
        RestoreBackBuffer();
        DrawFeedback(nullptr);
        return 0;
    }
    if (letterEdit != nullptr) {
        letterEdit->OnMouseMove(flags, p);
        return 1;
    }
    if (flags & MK_LBUTTON) {
        view->MoveCrossCursor(p);
        return 0;
    }
    // hoverCursor is more than a display: OnLButtonDown reads it to learn which handle is pressed.
    // It falls back to the saved cursor unless a handle is within reach.
    hoverCursor = savedCursor;
    if (handleList != nullptr)
        for (POSITION pos = handleList->GetHeadPosition(); pos != nullptr;) {
            CElePoint* handle = (CElePoint*)handleList->GetNext(pos);
            if (PixelDistance(p, handle->GetPoint()) > kHandlePixels)
                continue;
            for (int k = 0; k < 4; k++)
                if (handle->GetKind() & kHandleKinds[k]) {
                    hoverCursor = loadCursor(kHandleCursors[k]);
                    break;
                }
            // The first handle within four pixels settles the cursor, even when later ones are
            // also near.
            break;
        }
    view->SetViewCursor(hoverCursor);
    view->MoveCrossCursor(p);
    return 1;
}

// Takes the clone out of the feedback list before deleting it, so the list keeps no dead pointer.
// The mouse capture is not touched; OnLButtonUp releases it itself.
void CCmd3FontShape::endWholeDrag()
{
    if (dragFeedback != nullptr)
        view->GetFeedbackList()->RemoveElement(dragFeedback);
    delete dragFeedback;
    dragFeedback = nullptr;
    view->SetViewMode(0);
    dragMode = 0;
}

short CCmd3FontShape::OnLButtonDown(UINT, CPointD p)
{
    if (oldLettering == nullptr || letterEdit != nullptr)
        return 0;
    // New values on the bar re-lay the lettering (or end the command): the press is spent.
    if (CheckBarParams() > 0)
        return 0;
    // The handle is known from the cursor the last hover chose, not from p. The matching index
    // becomes the handle number of the edit.
    if (hoverCursor != nullptr && hoverCursor != savedCursor)
        for (int k = 0; k < 4; k++)
            if (hoverCursor == loadCursor(kHandleCursors[k])) {
                // A handle: the edit of its kind runs until the button comes up.
                if (letterList == nullptr)
                    RebuildLetterList();
                // The edit reads letterList both here, for its reference letter, and again at its
                // first mouse move, so the list must exist by now and stay alive during the drag.
                letterEdit = fontEditStart(this, view, k, p, letterList, true);
                return 1;
            }
    if (GetCommandId() == 0)
        return 1;
    if (letterAt(p) != nullptr)
        return 1; // letters are selected on release
    dragMode = kDragWhole;
    view->SetViewMode(1);
    dragStart = p;
    // Only this clone follows the mouse; the working copy stays put until the release. If no clone
    // can be made, the next mouse move ends the drag.
    dragFeedback = workingCopy->Clone(nullptr);
    if (dragFeedback != nullptr) {
        dragFeedback->SetColor(kFeedbackColour);
        view->AddFeedbackElement(dragFeedback);
    }
    // With the capture, moves and the release still arrive when the mouse leaves the window.
    view->SetCapture();
    return 1;
}

// Completes what the press began: a whole drag moves the lettering, a letter edit is committed,
// and otherwise the letter under the mouse is selected.
short CCmd3FontShape::OnLButtonUp(UINT flags, CPointD p)
{
    if (oldLettering == nullptr || workingCopy == nullptr)
        return 0;
    if (dragMode == kDragWhole) {
        if (view->m_hWnd != nullptr && GetCapture() == view->m_hWnd)
            ReleaseCapture();
        endWholeDrag();
        if (p.DistanceTo(dragStart) > kMoveDrag) {
            // The shape moves first; handles, anchors and the displayed clones are then derived
            // from the new position. A drag of 2 or less falls through to the click case below.
            MoveLettering(p - dragStart);
            workingCopy->UpdateHandles();
            UpdateLetterAnchors(workingCopy);
            RefreshHandles();
            view->InvalidateDesignRect(nullptr);
            return 1;
        }
        // A click on empty space.
        workingCopy->SetShowOutlines(FALSE);
        RefreshHandles();
        RestoreBackBuffer();
        DrawFeedback(nullptr);
        return 0;
    }
    if (letterEdit != nullptr) {
        // Deleting the edit commits it into the letters.
        letterEdit->SetCancelled(0);
        delete letterEdit;
        letterEdit = nullptr;
        // Only after the delete do the letters hold their final values, so handles and box are
        // computed now and not earlier.
        workingCopy->UpdateHandles();
        workingCopy->ComputeBoundingBox();
        RefreshHandles();
        view->InvalidateDesignRect(nullptr);
        unchanged = 0;
        return 1;
    }
    CEleChar* hit = letterAt(p);
    if (hit == nullptr)
        return 1;
    selectOnRelease(flags, hit);
    RestoreBackBuffer();
    RefreshHandles();
    DrawFeedback(nullptr);
    return 1;
}

// Control toggles the hit letter alone and Shift selects a range. A plain click, or a Shift click
// on a letter missing from the list, leaves only the hit letter selected.
void CCmd3FontShape::selectOnRelease(UINT flags, CEleChar* hit)
{
    if (flags & MK_CONTROL) {
        hit->SetShowOutline(!hit->IsLetterSelected());
        return;
    }
    if (letterList == nullptr)
        RebuildLetterList();
    int n = letterList != nullptr ? letterList->GetCount() : 0;
    int i = 0;
    while (i < n && letterList->GetAtIndex(i) != hit)
        i++;
    if ((flags & MK_SHIFT) && i < n) {
        auto selectedAt = [&](int k) {
            return ((CEleChar*)letterList->GetAtIndex(k))->IsLetterSelected() != FALSE;
        };
        int other = -1;
        // The nearest selected letter after the hit one is preferred, and the nearest before it is
        // tried only when there is none. With letters 2 and 7 selected, a Shift click on 4 selects
        // 4 to 7 and drops 2; with only 2 selected it selects 2 to 4.
        for (int k = i + 1; k < n && other < 0; k++)
            if (selectedAt(k))
                other = k;
        for (int k = i - 1; k >= 0 && other < 0; k--)
            if (selectedAt(k))
                other = k;
        if (other < 0) {
            hit->SetShowOutline(TRUE);
            return;
        }
        int from = std::min(i, other), to = std::max(i, other);
        // Runs over the whole list, so letters outside the range lose their selection.
        for (int k = 0; k < n; k++)
            ((CEleChar*)letterList->GetAtIndex(k))->SetShowOutline(k >= from && k <= to);
        return;
    }
    workingCopy->SetShowOutlines(FALSE);
    hit->SetShowOutline(TRUE);
}

short CCmd3FontShape::OnRButtonDown(UINT, int, int)
{
    // No menu opens while the lettering is being dragged, so no command can change it halfway.
    if (dragMode == kDragWhole)
        return 1;
    CMenu menu;
    if (!menu.LoadMenu(IDR_COMMAND_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        FillCommandMenuTexts(popup);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

void CCmd3FontShape::FillCommandMenuTexts(CMenu* menu)
{
    if (menu == nullptr || menu->m_hMenu == nullptr)
        return;
    // TRUE addresses the item by position and FALSE by command id. Position 2 is the display
    // submenu that is filled below.
    cmdSetMenuItemText(menu->m_hMenu, 2, TRUE, IDS_MENU_DISPLAY);
    cmdSetMenuItemText(menu->m_hMenu, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
    cmdSetEditMenuTexts(menu->m_hMenu, IDS_MENU_SELECT_ALL);
    // Menu ids and string ids advance together: the third display command takes the third string.
    // Both ranges must keep the same order and have no gaps.
    if (CMenu* display = menu->GetSubMenu(2))
        for (UINT id = ID_DISPLAY_FIRST; id <= ID_DISPLAY_LAST; id++)
            cmdSetMenuItemText(display->m_hMenu, id, FALSE,
                               IDS_DISPLAY_NEEDLE_POINTS + (id - ID_DISPLAY_FIRST));
}

// Puts the original back and drops the working data, then beeps and prompts that the lettering
// lies outside the frame. prepareFinish uses it for that case and sends Escape afterwards.
short CCmd3FontShape::OnCancelStep()
{
    ClearFeedbackList();
    ClearSecondFeedbackList();
    restoreOldLettering();
    DiscardWork();
    if (CZuvoDoc* doc = view->GetDocument())
        doc->RebuildSelection();
    view->InvalidateDesignRect(nullptr);
    appMessageBeep(MB_ICONQUESTION);
    ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
    return 1;
}

void CCmd3FontShape::OnCommand(LONG_PTR, UINT id)
{
    if (id >= ID_OPTION_GUIDE_CURVE_FIVE && id <= ID_OPTION_GUIDE_LINE_THREE) {
        // The guide ids are consecutive, so the distance from the first one is the guide kind.
        // Choosing the current kind again returns without a new layout and without marking a
        // change.
        int kind = (int)id - ID_OPTION_GUIDE_CURVE_FIVE;
        if (kind == guideKind)
            return;
        SetGuideKind(kind);
        guideKind = kind;
        relayout();
        unchanged = 0;
    } else if (id >= ID_OPTION_ALIGN_LEFT && id <= ID_OPTION_ALIGN_FULL) {
        // Counted from the centred alignment as 0, so the id just below it gives -1. The ids have
        // to stay consecutive.
        int value = (int)id - ID_OPTION_ALIGN_CENTRE;
        SetAlignment(value);
        relayout();
        unchanged = 0;
        alignment = value;
    } else if (id == (UINT)ID_OPTION_KERNING_ON || id == (UINT)ID_OPTION_KERNING_OFF) {
        // Stored before SetKerning, because a failed layout in there can end the command and
        // nothing of it may be touched afterwards.
        kerningChoice = id == (UINT)ID_OPTION_KERNING_ON ? 1 : 0;
        SetKerning(id == (UINT)ID_OPTION_KERNING_ON);
    }
}

// The order matters: the letters are placed first, the anchors follow from their new places, then
// boxes and handle points are updated, and the displayed handles are cloned last.
void CCmd3FontShape::relayout()
{
    if (workingCopy == nullptr)
        return;
    TransformFromSource(workingCopy, nullptr, nullptr);
    UpdateLetterAnchors(workingCopy, 0);
    UpdateLetterBoxes();
    RefreshHandles();
    if (view != nullptr)
        view->InvalidateDesignRect(nullptr);
}

// The guide whose box gives the scale for sliding a letter's origin in CCmd5FontOrigPt; unless a
// shape supplies another, it is the main path.
CElement* CCmd3FontShape::GetEditGuide()
{
    return GetMainPath();
}

// The cancelled mark has to be set before the delete, since the edit's destructor commits
// otherwise.
void CCmd3FontShape::CancelLetterEdit()
{
    if (letterEdit == nullptr)
        return;
    letterEdit->SetCancelled(1);
    delete letterEdit;
    letterEdit = nullptr;
}

// ---- Shape operations of the base ------------------------------------------------------------------

void CCmd3FontShape::TransformFromSource(CElement*, CElement*, CDudGl*) {}
void CCmd3FontShape::UpdateLetterAnchors(CEleCharGrp*, int) {}
// A transform returned here passes to PlaceLetterThrough, which deletes it. The null of the base
// makes that method report false unless its caller supplies a transform.
CDudGl* CCmd3FontShape::GetLetterTransform(CEleChar*)
{
    return nullptr;
}
void CCmd3FontShape::SetGuideKind(int) {}
void CCmd3FontShape::SetAlignment(int) {}
void CCmd3FontShape::MoveLettering(CPointD) {}
bool CCmd3FontShape::ApplyLetteringParams(double, double, double, double, double, int)
{
    return false;
}

// ---- Helpers ---------------------------------------------------------------------------------------

CEleCharGrp* CCmd3FontShape::CloneOldLettering()
{
    return oldLettering != nullptr ? dynamic_cast<CEleCharGrp*>(oldLettering->Clone(nullptr)) : nullptr;
}

void CCmd3FontShape::ForgetLetterList()
{
    emptyList(letterList, false);
}

// The list holds bare pointers into the working copy, so it has to be rebuilt or forgotten
// whenever the letters are replaced. Without a working copy it stays null.
void CCmd3FontShape::RebuildLetterList()
{
    ForgetLetterList();
    letterList = workingCopy != nullptr ? workingCopy->GetCharacters() : nullptr;
}

// Rebuilds the displayed handles from the selected letters: up to four clones per letter, owned by
// handleList. The list is null when no letter is selected, which OnMouseMove allows for.
void CCmd3FontShape::RefreshHandles()
{
    if (handleList != nullptr)
        handleList->DeleteAll();
    else
        handleList = new CDudList;
    // Must come before the cloning, because the clones copy the anchor positions as they are now.
    UpdateLetterAnchors(workingCopy, 0);
    if (letterList != nullptr)
        for (POSITION pos = letterList->GetHeadPosition(); pos != nullptr;) {
            CEleChar* letter = (CEleChar*)letterList->GetNext(pos);
            if (!letter->IsLetterSelected())
                continue;
            for (int k = 0; k < 4; k++) {
                CElePoint* handle = (CElePoint*)letter->GetHandle(k)->Clone(nullptr);
                if (handle == nullptr)
                    continue;
                // Stretch and rotate handles are pushed outwards in device pixels, so their gap
                // does not depend on the zoom. A direction of (0.8, 0.6) gives 7.84 and 5.88, cut
                // to 7 and 5; y is subtracted because device y grows downwards. Only the clone
                // moves, and the letter's own handle stays for fontEditStart to measure from.
                if ((k == 2 || k == 3) && view != nullptr) {
                    CVector dir = k == 2 ? letter->GetAxisU() : letter->GetAxisV();
                    CViewMapping* mapping = view->GetMapping();
                    CPointD device = mapping->DesignToDeviceExact(handle->GetPoint());
                    handle->SetPoint(mapping->DeviceToDesign(device.x + std::trunc(kHandleOffset * dir.x),
                                                             device.y - std::trunc(kHandleOffset * dir.y)));
                }
                handleList->AddTail(handle);
            }
        }
    if (handleList->IsEmpty()) {
        delete handleList;
        handleList = nullptr;
    }
}

void CCmd3FontShape::UpdateLetterBoxes()
{
    if (letterList == nullptr)
        return;
    for (POSITION pos = letterList->GetHeadPosition(); pos != nullptr;) {
        CEleChar* letter = (CEleChar*)letterList->GetNext(pos);
        letter->UpdateHandles();
        letter->UpdateBoxes();
    }
}

// rows must have room for max entries. A lettering that is itself a row counts as one; otherwise
// its row members are taken in list order, and those beyond max are left out.
int CCmd3FontShape::GetRows(CEleRow** rows, int max)
{
    if (workingCopy == nullptr || max < 1)
        return 0;
    if (CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, workingCopy)) {
        rows[0] = row;
        return 1;
    }
    int n = 0;
    CDudList* members = workingCopy->GetMemberList();
    for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr && n < max;)
        if (CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, members->GetNext(pos)))
            rows[n++] = row;
    return n;
}

// Builds the letter's shape and frame from its glyph through the transform, so repeated calls
// start from the same source and do not add up. hang and stretch apply the letter's extra raise
// and vertical scale. False means there was no letter, glyph or transform.
bool CCmd3FontShape::PlaceLetterThrough(CEleChar* letter, CDudGl* gl, bool hang, bool stretch)
{
    if (letter == nullptr)
        return false;
    CStdChar* glyph = letter->GetStdChar();
    CDudGl* owned = nullptr;
    // A transform fetched here is deleted on the way out; one passed in stays the caller's, and
    // the push and pop leave its matrix as it was.
    if (gl == nullptr)
        gl = owned = GetLetterTransform(letter);
    if (glyph == nullptr || gl == nullptr) {
        delete owned;
        return false;
    }
    double raiseY = hang ? letter->m_dEditValueB : 0.0;
    double stretchY = stretch ? letter->m_dEditFactor : 1.0;
    gl->PushMatrix();
    double offsetY = glyph->m_localOffset.y;
    // The raise lasts only while the transform is built. It is taken back at once, because this
    // offset is also the stored value that a Move edit commits to.
    glyph->m_localOffset.y += raiseY;
    letter->BuildTransform(*gl);
    glyph->m_localOffset.y = offsetY;
    if (stretchY != 1.0)
        gl->Scale(1.0, stretchY);
    letter->ApplyGl(gl, glyph);
    if (letter->GetOutline() != nullptr && glyph->GetOutline() != nullptr)
        letter->GetOutline()->ApplyGl(gl, glyph->GetOutline());
    gl->PopMatrix();
    delete owned;
    return true;
}

// Without a source the target's own knots are transformed in place, so calling it twice applies
// the transform twice. With unequal knot counts only the common ones are set, and the rest of the
// target stays.
void CCmd3FontShape::PlaceKnotsThrough(CElement* target, CElement* source, const CDudGl& gl)
{
    if (source == nullptr)
        source = target;
    int n = std::min(target->GetKnotCount(), source->GetKnotCount());
    for (int i = 0; i < n; i++)
        target->SetKnot(i, gl.TransformPoint(source->GetKnot(i)));
    target->UpdateGeometry();
    target->ComputeBoundingBox();
}

CEleRow* CCmd3FontShape::FindRowOfLetter(CEleChar* letter)
{
    if (workingCopy == nullptr || letter == nullptr)
        return nullptr;
    // A lettering made of a single row is returned without checking that the letter belongs to it.
    if (CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, workingCopy))
        return row;
    CDudList* members = workingCopy->GetMemberList();
    for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;) {
        CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, members->GetNext(pos));
        if (row != nullptr && row->GetMemberList() != nullptr &&
            row->GetMemberList()->Find(letter) != nullptr)
            return row;
    }
    return nullptr;
}

// left and right are written only when a row is found; otherwise the caller keeps the range it
// had.
CEleRow* CCmd3FontShape::GetLetterRowExtent(CEleChar* letter, double* left, double* right)
{
    CEleRow* row = FindRowOfLetter(letter);
    if (row != nullptr) {
        *left = row->m_frame.left;
        *right = row->m_frame.right;
    }
    return row;
}

// ---- Bars ----------------------------------------------------------------------------------------

int CCmd3FontShape::CheckBarParams()
{
    // Returns 0 when the bar agrees with the lettering or has no lettering values, 1 after the new
    // values were applied, and 2 when the user declined or there is no working copy. OnLButtonDown
    // treats both 1 and 2 as a spent press.
    if (workingCopy == nullptr)
        return 2;
    CTBStitch* bar = stitchBar();
    CTBValues_FontShape* values = letteringValues(bar);
    if (values == nullptr)
        return 0;
    bar->ShowValues(true);
    // A single row has no use for line spacing, so a difference there is ignored.
    bool single = DYNAMIC_DOWNCAST(CEleRow, workingCopy) != nullptr;
    // The bar holds the width in percent and the lettering as a factor, hence the division. The
    // tolerance absorbs rounding: a height of 2.00005 against 2 counts as equal, 2.01 does not.
    bool differ = std::fabs(values->CharSpacing - workingCopy->m_dCharSpacing) > kBarTolerance ||
                  (!single && std::fabs(values->LineSpacing - workingCopy->m_dLineSpacing) > kBarTolerance) ||
                  std::fabs(values->Height - workingCopy->m_dHeight) > kBarTolerance ||
                  std::fabs(values->WidthPercent / 100.0 - workingCopy->m_dWidthScale) > kBarTolerance;
    if (!differ)
        return 0;
    if (AfxMessageBox(IDS_ASK_RELAYOUT_LETTERING, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        // A failure ends the command: nothing of it is touched afterwards.
        ApplyLetteringParams(values->Height, values->WidthPercent / 100.0, values->CharSpacing,
                             values->LineSpacing, 0.0, 0);
        return 1;
    }
    // The user declined, so the bar gets the lettering's own values back; otherwise the next press
    // would ask again.
    values->Height = workingCopy->m_dHeight;
    values->WidthPercent = widthPercent(workingCopy->m_dWidthScale);
    values->CharSpacing = workingCopy->m_dCharSpacing;
    values->LineSpacing = workingCopy->m_dLineSpacing;
    bar->ShowValues(false);
    return 2;
}

// The opposite direction to CheckBarParams: the lettering's values overwrite what the bar shows,
// and the kerning button follows the kind bit.
void CCmd3FontShape::PushParamsToBar()
{
    if (workingCopy == nullptr)
        return;
    CTBStitch* bar = stitchBar();
    if (CTBValues_FontShape* values = letteringValues(bar)) {
        values->Height = workingCopy->m_dHeight;
        values->WidthPercent = widthPercent(workingCopy->m_dWidthScale);
        values->CharSpacing = workingCopy->m_dCharSpacing;
        values->LineSpacing = workingCopy->m_dLineSpacing;
        bar->ShowValues(false);
    }
    ShowKerningButton(kerningOn(workingCopy));
}

void CCmd3FontShape::ShowKerningButton(bool on)
{
    CMainFrame* main = GetMainFrame();
    if (main != nullptr && main->m_pOptionBar != nullptr && main->m_pOptionBar->m_hWnd != nullptr)
        UpdateToolBoxButton(main->m_pOptionBar, on ? ID_OPTION_KERNING_ON : ID_OPTION_KERNING_OFF, -1);
}

// Asks and lays out again only when at least one letter carries kerning. True means that a new
// layout was attempted; when the state already matches, no letter is kerned or the user declines,
// the kind bit stays as it was.
bool CCmd3FontShape::SetKerning(bool on)
{
    if (workingCopy == nullptr || kerningOn(workingCopy) == on)
        return false;
    bool any = false;
    if (letterList == nullptr)
        RebuildLetterList();
    for (POSITION pos = letterList != nullptr ? letterList->GetHeadPosition() : nullptr;
         pos != nullptr && !any;) {
        CEleChar* letter = (CEleChar*)letterList->GetNext(pos);
        any =
            letter->GetStdChar() != nullptr && std::fabs(letter->GetStdChar()->m_dKerning) >= kKerningCounts;
    }
    if (!any)
        return false;
    if (AfxMessageBox(IDS_ASK_RELAYOUT_LETTERING, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        // The lettering keeps its state, so the button is set to match it again.
        ShowKerningButton(kerningOn(workingCopy));
        return false;
    }
    // Only the kerning bit changes and the other kind bits are kept. It is set before the layout,
    // which works on this same lettering.
    WORD kind = workingCopy->GetKind();
    workingCopy->SetKind(on ? (WORD)(kind & ~LETTERKIND_NO_KERNING) : (WORD)(kind | LETTERKIND_NO_KERNING));
    ApplyLetteringParams(workingCopy->m_dHeight, workingCopy->m_dWidthScale, workingCopy->m_dCharSpacing,
                         workingCopy->m_dLineSpacing, 0.0, 0);
    return true;
}

// ---- Lettering stitch objects at a finish ----------------------------------------------------------

std::vector<CCmd3FontShape::StitchSwap> CCmd3FontShape::remakeLetteringStitches()
{
    // One pair per lettering stitch object of the original: the old object and its remake, or null
    // when it could not be cloned or regenerated or would leave the frame. Null pairs are kept
    // too, since the swap has to remove their old objects.
    std::vector<StitchSwap> swaps;
    if (oldLettering == nullptr || workingCopy == nullptr)
        return swaps;
    if (CDudList* attached = oldLettering->GetAttachedList())
        for (POSITION pos = attached->GetHeadPosition(); pos != nullptr;) {
            CStitch_Font* old = DYNAMIC_DOWNCAST(CStitch_Font, attached->GetNext(pos));
            if (old == nullptr)
                continue;
            CStitch_Font* clone = DYNAMIC_DOWNCAST(CStitch_Font, old->Clone(nullptr));
            if (clone != nullptr) {
                CDudList* sources = clone->GetAttachedList();
                if (sources == nullptr) {
                    sources = new CDudList;
                    clone->SetAttachedList(sources);
                }
                // The clone's sources still name the original. The working copy becomes the only
                // one before Regenerate runs, so the stitches follow the new letters.
                sources->RemoveAll();
                sources->AddHead(workingCopy);
                clone->UpdateGuideLines();
                bool made = clone->Regenerate(nullptr) != FALSE;
                clone->ComputeBoundingBox();
                if (!made || IsOutsideFrame(clone)) {
                    // The rejected clone lets go of the working copy before it is deleted.
                    sources->RemoveAll();
                    delete clone;
                    clone = nullptr;
                }
            }
            swaps.push_back({old, clone});
        }
    // Attached objects are replaced only after the loop, so the working copy ends up with just the
    // remakes that succeeded.
    workingCopy->DeleteAttachedList();
    for (const StitchSwap& s : swaps)
        if (s.made != nullptr)
            workingCopy->AttachObject(s.made);
    return swaps;
}

// On true, the working copy is ready to replace the original and stitches holds the pairs for
// swapLetteringStitches; until that runs, the old objects are still in the document. On false, the
// command has been sent Escape or has no view, and the caller must not go on.
bool CCmd3FontShape::prepareFinish(std::vector<StitchSwap>* stitches)
{
    // The view is kept in a local because Escape can end the command; after sending it the method
    // returns without reading a member.
    CZuvoView* owner = view;
    CZuvoDoc* doc = owner != nullptr ? owner->GetDocument() : nullptr;
    if (owner == nullptr)
        return false;
    // Besides missing data, this catches a finish with nothing to store: no change was made and
    // the lettering already has this shape.
    if (workingCopy == nullptr || oldLettering == nullptr || doc == nullptr ||
        (unchanged && workingCopy->m_nShapeMode == (DWORD)step)) {
        owner->OnKeyDown(VK_ESCAPE, 1, 0);
        return false;
    }
    unchanged = 0;
    workingCopy->ComputeBoundingBox();
    // Checked before the stitches are remade, so that a refused finish leaves no remakes behind.
    if (IsOutsideFrame(workingCopy)) {
        OnCancelStep();
        owner->OnKeyDown(VK_ESCAPE, 1, 0);
        return false;
    }
    workingCopy->RefreshCharacters();
    *stitches = remakeLetteringStitches();
    // The base fields of the original would bring its kind along, so the kind is saved and set
    // again; otherwise a kerning choice made in this command would be lost.
    WORD kind = workingCopy->GetKind();
    workingCopy->CopyBaseFields(*oldLettering);
    workingCopy->SetKind(kind);
    workingCopy->SetShowOutlines(FALSE);
    return true;
}

// Acts on the pairs from remakeLetteringStitches: a remake takes the old object's place in the
// stitch list, and an old object without one is removed.
void CCmd3FontShape::swapLetteringStitches(const std::vector<StitchSwap>& swaps)
{
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr)
        return;
    for (const StitchSwap& s : swaps) {
        if (s.made != nullptr)
            doc->GetStiList()->ReplaceElement(s.old, s.made);
        else
            doc->RemoveStitchObject(s.old);
        // The old object's source list is emptied before the delete, so that it goes without its
        // links to the lettering.
        if (CDudList* sources = s.old->GetAttachedList())
            sources->RemoveAll();
        delete s.old;
    }
    // The title is refreshed only when at least one stitch object was replaced or removed.
    if (!swaps.empty())
        doc->UpdateTitle();
}
