/*
 * Lets the user drag the entry and exit points of the selected stitch objects and regenerates the
 * objects from the new places. The selection becomes an array of entries, each with a range of
 * line indexes: one line for an ordinary object, one per character for lettering. Line k has the
 * markers 2k (entry) and 2k + 1 (exit). Dragging changes only lines and markers; finishing
 * compares the markers with the objects and replaces the moved ones by regenerated clones under
 * one undo step. The markers are then rebuilt, because the old entries point at deleted objects.
 */
#include "stitchtool/cmdstientryexit.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/ply.h"
#include "interfacetool/stitchfactory.h"
#include "lettering/characters.h"
#include "lettering/chargroup.h"
#include "lettering/fontstitch.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"
#include "stitchtool/cmdstifont.h"

#include <cstdlib>

// The macro's runtime class creates objects through the default constructor, which therefore has
// to leave a valid object without a view.
IMPLEMENT_SERIAL(CCmdStiEditChangeIOPt, CCmdSti, 1)

namespace
{
// The values of step: a move onto a marker leads from idle to over-marker, a press there to
// dragging, and the release back to idle.
const int kIdle = 0, kOverMarker = 1, kDragging = 2;
const WORD kEntryExitViewFlags = 11;
const UINT kLineColour = 247;
const int kHitPixels = 4;
// Points closer than this to where they were have not moved.
const double kUnmoved = 0.001;

// Feedback elements are drawn only while they carry the selectable flag.
void setDrawn(CElement* element, bool drawn)
{
    WORD flags = element->GetFlags();
    element->SetFlags((WORD)(drawn ? flags | ELEFLAG_SELECTABLE : flags & ~ELEFLAG_SELECTABLE));
}

// The result decides how an object is treated throughout: null means a single entry and exit pair,
// otherwise there is one pair per character.
CStitch_Font* asLetteringStitch(CStitch* s)
{
    return s != NULL ? DYNAMIC_DOWNCAST(CStitch_Font, s) : NULL;
}

// The lettering of a lettering stitch object that has it as its only source; null otherwise.
CEleCharGrp* soleLettering(CStitch* s)
{
    CDudList* sources = s != NULL ? s->CElement::GetAttachedList() : NULL;
    if (sources == NULL || sources->GetCount() != 1)
        return NULL;
    CObject* only = sources->GetHead();
    return only != NULL ? DYNAMIC_DOWNCAST(CEleCharGrp, only) : NULL;
}

// A new list (the caller's, with its points) of CElePoints, entry then exit of each pair.
CDudList* newPointList(const std::vector<std::pair<CPointD, CPointD>>& pairs)
{
    // Two pairs give entry 0, exit 0, entry 1, exit 1, the same order as the markers.
    CDudList* list = new CDudList;
    for (const auto& pair : pairs) {
        CElePoint* entry = new CElePoint;
        entry->SetPoint(pair.first);
        list->AddTail(entry);
        CElePoint* exit = new CElePoint;
        exit->SetPoint(pair.second);
        list->AddTail(exit);
    }
    return list;
}

void deletePointList(CDudList* list)
{
    if (list == NULL)
        return;
    list->DeleteAll();
    delete list;
}

// The position of the display options' submenu in the popup, -1 when there is none.
int displaySubmenuPosition(CMenu* popup)
{
    for (int i = 0; i < (int)popup->GetMenuItemCount(); i++) {
        CMenu* sub = popup->GetSubMenu(i);
        // GetMenuState returns -1 when the submenu does not contain the command, so the submenu is
        // recognised by its content and not by a fixed position.
        if (sub != NULL && GetMenuState(sub->m_hMenu, ID_DISPLAY_FIRST, MF_BYCOMMAND) != (UINT)-1)
            return i;
    }
    return -1;
}
} // namespace

// The result is empty for an object that is not lettering, has no sole lettering source or has no
// characters. BuildMarkers and applyLettering both use it, so pair n belongs to the same character
// in both as long as the lettering does not change between them.
std::vector<std::pair<CPointD, CPointD>> GetLetteringEntryExitPoints(CStitch* stitch)
{
    std::vector<std::pair<CPointD, CPointD>> points;
    CEleCharGrp* lettering = asLetteringStitch(stitch) != NULL ? soleLettering(stitch) : NULL;
    CDudList* characters = lettering != NULL ? lettering->GetCharacters() : NULL;
    if (characters == NULL)
        return points;
    for (POSITION pos = characters->GetHeadPosition(); pos != NULL;) {
        CObject* entry = characters->GetNext(pos);
        CEleChar* c = entry != NULL ? DYNAMIC_DOWNCAST(CEleChar, entry) : NULL;
        if (c != NULL)
            points.push_back({c->Entry().GetPoint(), c->Exit().GetPoint()});
    }
    // Only the list is given up here; the characters in it still belong to the lettering.
    delete characters;
    return points;
}

// --- Construction --------------------------------------------------------------------------------

CCmdStiEditChangeIOPt::CCmdStiEditChangeIOPt()
    : m_pEntries(NULL), m_nEntries(0), m_hHandCursor(NULL), m_hPrevCursor(NULL), m_pLines(NULL),
      m_pMarkers(NULL), m_pRubber(NULL), m_nHitMarker(-1), m_nDraggedEnd(0)
{
}

CCmdStiEditChangeIOPt::CCmdStiEditChangeIOPt(CZuvoView* owner)
    : CCmdSti(owner), m_pEntries(NULL), m_nEntries(0), m_hHandCursor(NULL), m_hPrevCursor(NULL),
      m_pLines(NULL), m_pMarkers(NULL), m_pRubber(NULL), m_nHitMarker(-1), m_nDraggedEnd(0)
{
    // Without a view the pointers stay null and the entry count 0, which the other methods test
    // for.
    if (view == NULL)
        return;
    view->SetViewMode(1);
    view->SetViewFlags(kEntryExitViewFlags);
    m_hHandCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_POINT));
    // The cursor in use now is kept, to be put back when the pointer leaves a marker and when the
    // command ends.
    m_hPrevCursor = GetCursor();
    // One rubber line serves for each drag. It stays hidden until a press on a marker gives it
    // that line's ends.
    m_pRubber = new CPly(CPointD(0, 0), CPointD(0, 0));
    m_pRubber->SetColor(kLineColour);
    setDrawn(m_pRubber, false);
    if (CollectSelection())
        BuildMarkers();
}

CCmdStiEditChangeIOPt::~CCmdStiEditChangeIOPt()
{
    if (view != NULL) {
        view->SetViewCursor(m_hPrevCursor);
        // The feedback list holds pointers to the rubber line, the lines and the markers, so it
        // has to be emptied before they are deleted below.
        ClearFeedbackList();
    }
    delete m_pRubber;
    m_pRubber = NULL;
    ClearMarkers();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

// --- Selection and markers -----------------------------------------------------------------------

void CCmdStiEditChangeIOPt::FilterEditable(CDudList* list)
{
    if (list == NULL)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        // GetNext moves pos on, so the position of the current element is kept for its removal.
        POSITION at = pos;
        CObject* entry = list->GetNext(pos);
        CStitch* s = entry != NULL ? DYNAMIC_DOWNCAST(CStitch, entry) : NULL;
        if (s != NULL && IsStitchPointEditable(s) != 0)
            continue;
        // An object dropped from the list is also deselected, so that the selection on screen
        // agrees with what can be edited.
        if (entry != NULL)
            ((CElement*)entry)->SetSelected(FALSE);
        list->RemoveAt(at);
    }
}

bool CCmdStiEditChangeIOPt::CollectSelection()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CDudList* list = doc != NULL ? doc->GetSelectedStitchList() : NULL;
    if (list == NULL)
        return false;
    FilterEditable(list);
    // On this path m_pEntries keeps its old content, so callers clear the markers before they
    // collect again.
    if (list->IsEmpty()) {
        delete list;
        return false;
    }
    free(m_pEntries);
    m_nEntries = 0;
    // The count is above zero here because an empty list has already returned. The array comes
    // from malloc and must go back through free, and Entry has to remain a plain type for that.
    m_pEntries = (Entry*)malloc(sizeof(Entry) * (size_t)list->GetCount());
    if (m_pEntries == NULL) {
        delete list;
        return false;
    }
    // The line ranges start as 0 to 0 and get their real values in BuildMarkers.
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        m_pEntries[m_nEntries++] = Entry{(CStitch*)list->GetNext(pos), 0, 0};
    // The list belongs to this method, the objects in it to the document.
    delete list;
    return true;
}

int CCmdStiEditChangeIOPt::MarkerLineCount() const
{
    return m_pLines != NULL ? m_pLines->GetCount() : 0;
}

// Numbers the lines through all entries in order. An ordinary object, lettering of three
// characters and another ordinary object get the ranges 0 to 0, 1 to 3 and 4 to 4, with ten
// markers. Old lines and markers must have been cleared first, because their pointers are
// overwritten here.
void CCmdStiEditChangeIOPt::BuildMarkers()
{
    if (m_nEntries == 0 || view == NULL)
        return;
    setDrawn(m_pRubber, false);
    ClearFeedbackList();
    view->AddFeedbackElement(m_pRubber);
    m_pLines = new CDudList;
    int line = 0;
    auto addLine = [&](CPointD from, CPointD to) {
        CPly* ply = new CPly(from, to);
        ply->SetColor(kLineColour);
        ply->SetPenStyle(PS_DOT);
        setDrawn(ply, true);
        ply->ComputeBoundingBox();
        view->AddFeedbackElement(ply);
        m_pLines->AddTail(ply);
        line++;
    };
    for (int i = 0; i < m_nEntries; i++) {
        Entry& e = m_pEntries[i];
        if (asLetteringStitch(e.stitch) != NULL) {
            std::vector<std::pair<CPointD, CPointD>> points = GetLetteringEntryExitPoints(e.stitch);
            if (points.empty())
                continue;
            e.first = line;
            for (const auto& pair : points)
                addLine(pair.first, pair.second);
            e.last = line - 1;
        } else {
            e.first = e.last = line;
            addLine(e.stitch->Entry().GetPoint(), e.stitch->Exit().GetPoint());
        }
    }
    // This happens when every entry is lettering without usable points; null pointers then mean
    // that there is nothing to hit or apply.
    if (line == 0) {
        delete m_pLines;
        m_pLines = NULL;
        return;
    }
    // The markers sit in one array and the feedback list points into it, so the array must not be
    // moved or freed while they are listed.
    m_pMarkers = new CElePoint[2 * line];
    for (int k = 0; k < line; k++) {
        CPly* ply = (CPly*)m_pLines->GetAtIndex(k);
        CElePoint& entry = m_pMarkers[2 * k];
        CElePoint& exit = m_pMarkers[2 * k + 1];
        entry.SetPoint(ply->GetFirstPoint());
        exit.SetPoint(ply->GetLastPoint());
        MarkEntryExit(entry, exit);
        for (CElePoint* marker : {&entry, &exit}) {
            marker->SetFlags((WORD)(marker->GetFlags() | ELEFLAG_SELECTED | ELEFLAG_SELECTABLE));
            view->AddFeedbackElement(marker);
        }
    }
    RestoreBackBuffer();
    DrawFeedback(NULL);
}

// Callers empty the feedback list first, since it points at the lines and markers freed here. The
// rubber line is left alone, because BuildMarkers uses it again.
void CCmdStiEditChangeIOPt::ClearMarkers()
{
    if (m_nEntries == 0 && m_pLines == NULL && m_pMarkers == NULL)
        return;
    free(m_pEntries);
    m_pEntries = NULL;
    m_nEntries = 0;
    delete[] m_pMarkers;
    m_pMarkers = NULL;
    if (m_pLines != NULL) {
        m_pLines->DeleteAll();
        delete m_pLines;
        m_pLines = NULL;
    }
}

// Makes the given object the only selected one and rebuilds the markers for it; null just clears
// the selection. Returns 1 when the object is editable and lies in the current layer, otherwise 0.
int CCmdStiEditChangeIOPt::SelectStitchObject(CStitch* stitch)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return 0;
    CWaitCursor wait;
    // A running drag is ended while its line and markers still exist.
    endDrag();
    ClearFeedbackList();
    ClearMarkers();
    doc->DeselectAllStitches();
    int result = 0;
    if (stitch != NULL && IsStitchPointEditable(stitch) == 0) {
        stitch->SetSelected(FALSE);
    } else if (stitch != NULL && stitch->GetLayer() == doc->GetCurrentLayer()) {
        stitch->SetSelected(TRUE);
        if (CollectSelection())
            BuildMarkers();
        result = 1;
    }
    view->SetViewCursor(m_hPrevCursor);
    view->InvalidateDesignRect(NULL);
    return result;
}

int CCmdStiEditChangeIOPt::PickStitchObject(CPointD p)
{
    if (view == NULL)
        return 0;
    CElement* found = view->GetPicker()->FindAt(p);
    // A click that finds no stitch object passes null, so clicking on empty ground clears the
    // selection and the markers.
    return SelectStitchObject(found != NULL ? DYNAMIC_DOWNCAST(CStitch, found) : NULL);
}

// Returns the marker index, 2k for the entry and 2k + 1 for the exit of line k, or -1. The first
// match wins: the lower line, and the entry where both ends of a line are close together. It reads
// the lines and not the markers, which works because endDrag moves both together.
int CCmdStiEditChangeIOPt::HitTestMarker(CPointD p)
{
    for (int k = 0; k < MarkerLineCount(); k++) {
        CPly* line = (CPly*)m_pLines->GetAtIndex(k);
        if (PixelDistance(line->GetFirstPoint(), p) < kHitPixels)
            return 2 * k;
        if (PixelDistance(line->GetLastPoint(), p) < kHitPixels)
            return 2 * k + 1;
    }
    return -1;
}

// --- Mouse and keys ------------------------------------------------------------------------------

short CCmdStiEditChangeIOPt::OnMouseMove(UINT, CPointD p)
{
    if (m_nEntries == 0 || view == NULL)
        return -1;
    switch (step) {
    case kIdle:
        // The hit is stored because the press that follows uses this index and does not test
        // again.
        m_nHitMarker = HitTestMarker(p);
        if (m_nHitMarker != -1) {
            view->SetViewCursor(m_hHandCursor);
            step = kOverMarker;
        }
        view->MoveCrossCursor(p);
        break;
    case kOverMarker:
        m_nHitMarker = HitTestMarker(p);
        if (m_nHitMarker == -1) {
            view->SetViewCursor(m_hPrevCursor);
            step = kIdle;
        }
        view->MoveCrossCursor(p);
        break;
    // Only the dragged end follows the pointer, and m_nHitMarker stays as it was at the press, so
    // endDrag knows which line to change.
    case kDragging:
        m_pRubber->SetKnot(m_nDraggedEnd, p);
        m_pRubber->ComputeBoundingBox();
        RestoreBackBuffer();
        DrawFeedback(AddDirtyElement(m_pRubber));
        break;
    }
    return 0;
}

short CCmdStiEditChangeIOPt::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return 1;
    if (step == kIdle) {
        PickStitchObject(p);
    } else if (step == kOverMarker && m_nHitMarker >= 0 && m_nHitMarker / 2 < MarkerLineCount()) {
        CPly* line = (CPly*)m_pLines->GetAtIndex(m_nHitMarker / 2);
        m_nDraggedEnd = m_nHitMarker & 1;
        m_pRubber->SetFirstKnot(line->GetFirstPoint());
        m_pRubber->SetLastKnot(line->GetLastPoint());
        setDrawn(m_pRubber, true);
        m_pRubber->ComputeBoundingBox();
        RestoreBackBuffer();
        DrawFeedback(AddDirtyElement(m_pRubber));
        step = kDragging;
    }
    return 1;
}

// Writes the rubber line's ends into the markers and the visible line. The stitch object itself is
// not changed until OnFinish. Without a running drag this does nothing, so callers need not check
// first.
void CCmdStiEditChangeIOPt::endDrag()
{
    if (step != kDragging)
        return;
    int k = m_nHitMarker / 2;
    if (m_nHitMarker >= 0 && k < MarkerLineCount() && m_pMarkers != NULL) {
        CPointD first = m_pRubber->GetFirstPoint(), last = m_pRubber->GetLastPoint();
        m_pMarkers[2 * k].SetPoint(first);
        m_pMarkers[2 * k + 1].SetPoint(last);
        CPly* line = (CPly*)m_pLines->GetAtIndex(k);
        line->SetFirstKnot(first);
        line->SetLastKnot(last);
        line->ComputeBoundingBox();
    }
    setDrawn(m_pRubber, false);
    step = kIdle;
}

short CCmdStiEditChangeIOPt::OnLButtonUp(UINT, CPointD)
{
    if (step != kDragging || view == NULL)
        return 1;
    // endDrag does not redraw, so the release draws the moved line and markers itself.
    endDrag();
    RestoreBackBuffer();
    DrawFeedback(NULL);
    return 1;
}

void CCmdStiEditChangeIOPt::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_RETURN)
        OnFinish();
    else if (key == VK_ESCAPE)
        OnCancelStep();
}

void CCmdStiEditChangeIOPt::OnCommand(LONG_PTR value, UINT id)
{
    // The value is read as an object pointer for this one message only; with other ids it may be
    // something else.
    if (id != kMsgObjectChosen)
        return;
    CObject* object = (CObject*)value;
    SelectStitchObject(object != NULL ? DYNAMIC_DOWNCAST(CStitch, object) : NULL);
}

short CCmdStiEditChangeIOPt::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_COMMAND_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        cmdSetMenuItemText(popup->m_hMenu, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
        cmdSetEditMenuTexts(popup->m_hMenu, IDS_MENU_SELECT_ALL);
        int display = displaySubmenuPosition(popup);
        // The position is -1 when the menu has no display submenu, and its texts are then left
        // alone.
        if (display >= 0)
            cmdSetDisplayMenuTexts(popup, display, IDS_MENU_DISPLAY);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

// Reads the selection and the points from the document again, so marker moves that were not
// applied are lost. The view must not be null; both callers check it.
void CCmdStiEditChangeIOPt::rebuild()
{
    ClearFeedbackList();
    ClearMarkers();
    view->SetViewCursor(m_hPrevCursor);
    if (CollectSelection())
        BuildMarkers();
}

short CCmdStiEditChangeIOPt::OnCancelStep()
{
    // The step back works only while idle. During a drag or with the pointer over a marker it
    // returns 0 and changes nothing.
    if (step != kIdle || view == NULL)
        return 0;
    rebuild();
    view->InvalidateDesignRect(NULL);
    return 1;
}

// --- Apply ---------------------------------------------------------------------------------------

short CCmdStiEditChangeIOPt::OnFinish()
{
    if (m_nEntries == 0 || view == NULL)
        return -1;
    CZuvoDoc* doc = view->GetDocument();
    // A drag still running ends where the pointer is: its marker holds the place, and no marker
    // index from before the markers are made again is used afterwards.
    endDrag();
    m_nHitMarker = -1;
    // The flag is shared by all entries: the first one that really changes pushes the undo step,
    // and the rest join it. If nothing moved, no step is pushed.
    bool undone = false;
    for (int i = 0; i < m_nEntries; i++) {
        if (asLetteringStitch(m_pEntries[i].stitch) != NULL)
            applyLettering(m_pEntries[i], &undone);
        else
            applyEntry(m_pEntries[i], &undone);
    }
    // Replaced objects have been deleted, so the entries that still point at them must be thrown
    // away before anything else uses them.
    rebuild();
    if (doc != NULL)
        doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
    return 1;
}

void CCmdStiEditChangeIOPt::applyEntry(const Entry& e, bool* undone)
{
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL || m_pMarkers == NULL || e.first >= MarkerLineCount())
        return;
    CPointD entry = m_pMarkers[2 * e.first].GetPoint(), exit = m_pMarkers[2 * e.first + 1].GetPoint();
    // Both ends must lie within the tolerance for the object to be skipped; one moved end is
    // enough to regenerate it.
    if (e.stitch->Entry().GetPoint().DistanceTo(entry) < kUnmoved &&
        e.stitch->Exit().GetPoint().DistanceTo(exit) < kUnmoved)
        return;
    CElement* copy = e.stitch->Clone(NULL);
    CStitch* clone = copy != NULL ? DYNAMIC_DOWNCAST(CStitch, copy) : NULL;
    if (clone == NULL) {
        // The copy is deleted through its base pointer, as it may exist without being a stitch
        // object. Deleting null does nothing.
        delete copy;
        return;
    }
    clone->Entry().SetPoint(entry);
    clone->Exit().SetPoint(exit);
    // The new points are tried on the clone, so a failed generation leaves the document and its
    // undo list untouched.
    if (!clone->Generate()) {
        delete clone;
        return;
    }
    clone->ComputeBoundingBox();
    // The undo step comes after the clone has succeeded and before the document changes, so it
    // holds the state with the old object.
    if (!*undone) {
        doc->PushUndo(0, 8);
        *undone = true;
    }
    doc->ReplaceStitchObject(e.stitch, clone);
    // The old object is deleted only after the clone has taken its place in the document.
    delete e.stitch;
}

void CCmdStiEditChangeIOPt::applyLettering(const Entry& e, bool* undone)
{
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL || m_pMarkers == NULL || e.last >= MarkerLineCount())
        return;
    std::vector<std::pair<CPointD, CPointD>> old = GetLetteringEntryExitPoints(e.stitch);
    if (old.empty())
        return;
    bool changed = false;
    for (size_t n = 0; n < old.size() && !changed && e.first + (int)n <= e.last; n++) {
        int k = e.first + (int)n;
        changed = old[n].first.DistanceTo(m_pMarkers[2 * k].GetPoint()) >= kUnmoved ||
                  old[n].second.DistanceTo(m_pMarkers[2 * k + 1].GetPoint()) >= kUnmoved;
    }
    if (!changed)
        return;
    std::vector<std::pair<CPointD, CPointD>> moved;
    // The points of the whole range are passed on, moved or not, because the characters are
    // assigned from one complete list.
    for (int k = e.first; k <= e.last; k++)
        moved.push_back({m_pMarkers[2 * k].GetPoint(), m_pMarkers[2 * k + 1].GetPoint()});
    CDudList* points = newPointList(moved);
    CDudList* oldPoints = newPointList(old);
    CEleCharGrp* lettering = soleLettering(e.stitch);
    CElement* copy = e.stitch->Clone(NULL);
    CStitch_Font* clone = copy != NULL ? DYNAMIC_DOWNCAST(CStitch_Font, copy) : NULL;
    // The characters carry the new points while the copy is made from them; a copy that fails to
    // generate leaves them as they were, and no undo step is recorded for it.
    bool generated = false;
    if (clone != NULL) {
        CCmdStiAuto_Font::AssignCharEntryExit(lettering, points);
        generated = clone->Regenerate(points) != FALSE;
        // The old points go back whether or not the generation worked, so the undo step below is
        // pushed while the characters still hold them.
        CCmdStiAuto_Font::AssignCharEntryExit(lettering, oldPoints);
    }
    if (generated) {
        clone->ComputeBoundingBox();
        if (!*undone) {
            doc->PushUndo(0, 8);
            *undone = true;
        }
        // The characters get the new points for good, now that the old state is recorded and the
        // clone is about to be placed.
        CCmdStiAuto_Font::AssignCharEntryExit(lettering, points);
        doc->ReplaceStitchObject(e.stitch, clone);
        delete e.stitch;
    } else {
        // This deletes copy and not clone, since clone is null when the copy is of another class.
        delete copy;
    }
    // Both lists were made here and are freed on the successful and the failed path alike.
    deletePointList(points);
    deletePointList(oldPoints);
}
