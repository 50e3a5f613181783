/*
 * Turns mouse and key input into changes of the selection flags on objects of the current layer. A
 * press only records its point; the first move of at least 4 pixels makes a rubber band or a free
 * outline, and without such a move the release counts as a click. A band or outline sits on the
 * view's feedback list while it is drawn, then is taken off, used to test the objects and deleted.
 * Selecting sets the flags first, then has the document rebuild its selection, and only then
 * refreshes what is shown about it. The last tracked point and the remembered lettering colour are
 * shared by all instances, including short-lived ones.
 */
#include "commands/cmdselect.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/undoring.h"
#include "commands/cmdtransform.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "interfacetool/letteringcolor.h"
#include "lettering/chargroup.h"
#include "lettering/fontstitch.h"

#include <new>
#include <vector>

// Creation by class name goes through the default constructor, which knows no view, so such an
// instance needs Attach before its handlers do anything.
IMPLEMENT_SERIAL(CCmd3Select, CCmd3, 1)

namespace
{
const WORD kOutlineLettering = 0x0020;
const int kFeedbackColour = 247;
const int kTrackPixels = 4; // the pointer's least movement before a band or outline changes
const int kPickPixels = 4;
// A coordinate meant to lie outside any design, so that a point not yet set is not mistaken for a
// real one.
const double kFarOff = -10000000.0;

// Where the band or outline was last updated, shared by every instance.
CPointD lastTracked(kFarOff, kFarOff);
int letteringColorIndex = 32;

// The sign bit of GetKeyState is set while the key is down. Used where no mouse flags arrive: key
// presses and the double click.
bool keyDown(int key)
{
    return GetKeyState(key) < 0;
}

// Takes null for either argument and answers false, so callers can pass a document list or a last
// pick that may not exist.
bool inList(CDudList* list, CObject* object)
{
    return list != NULL && object != NULL && list->Find(object) != NULL;
}

bool isLettering(CElement* e)
{
    return e->IsKindOf(RUNTIME_CLASS(CEleCharGrp)) || e->IsKindOf(RUNTIME_CLASS(CStitch_Font));
}

// The points of an outline as a polyline: a point list's knots, a group's members' points in
// turn. False when an object has none to give.
bool collectPoints(CElement* e, std::vector<CPointD>* out)
{
    if (CPly* ply = DYNAMIC_DOWNCAST(CPly, e)) {
        const CPointD* knots = ply->GetKnotArray();
        int n = ply->GetKnotCount();
        if (knots == NULL || n <= 0)
            return false;
        out->insert(out->end(), knots, knots + n);
        return true;
    }
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, e);
    CDudList* members = group != NULL ? group->GetMemberList() : NULL;
    if (members == NULL || members->IsEmpty())
        return false;
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CElement* member = (CElement*)members->GetNext(pos);
        if (member == NULL || !collectPoints(member, out))
            return false;
    }
    return true;
}

// Calls visit for every object of the layer, elements before stitch objects; answers whether the
// design has either list.
template <class Visit> bool forEachOnLayer(CZuvoDoc* doc, int layer, Visit visit)
{
    bool any = false;
    for (CDudList* list : {doc->GetEleList(), doc->GetStiList()}) {
        if (list == NULL)
            continue;
        any = true;
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)list->GetNext(pos);
            if (e != NULL && e->GetLayer() == layer)
                visit(e);
        }
    }
    return any;
}
} // namespace

CCmd3Select::CCmd3Select()
{
    init();
}

// The fields are set before Attach, because binding the view already runs code of this command.
CCmd3Select::CCmd3Select(CZuvoView* owner)
{
    init();
    Attach(owner);
}

void CCmd3Select::init()
{
    pressPoint = CPointD(kFarOff, kFarOff);
    band = NULL;
    polygon = NULL;
    state = kIdle;
    lastPicked = NULL;
}

// A null owner is passed to the base class but leaves the rest undone, since everything after it
// works on the view.
void CCmd3Select::Attach(CZuvoView* owner)
{
    CCmd3::Attach(owner);
    if (owner == NULL)
        return;
    owner->SetViewMode(0);
    owner->SetViewFlags(0);
    UpdateLetteringBar();
    // The view takes the keyboard, but not from another window of the program that is active: a
    // dialog the previous command opened (the Motif Library of a motif stitch without a motif)
    // keeps it, so that its keys (Esc, Alt+F4) act on it.
    HWND active = ::GetActiveWindow();
    if (owner->m_hWnd != NULL && (active == NULL || active == ::GetAncestor(owner->m_hWnd, GA_ROOT)))
        owner->SetFocus();
}

CCmd3Select::~CCmd3Select()
{
    if (view == NULL)
        return;
    // The mode is restored even without a gesture, because a press alone already set it to 1.
    // Repainting asks for a live window first, as the command can be destroyed while the view is
    // closing.
    view->SetViewMode(0);
    if (gesture() != NULL) {
        deleteGesture();
        if (view->m_hWnd != NULL && IsWindow(view->m_hWnd))
            view->InvalidateDesignRect(NULL);
    }
}

// At most one of the two exists: OnMouseMove makes a new one only when this returns null, and then
// makes either the outline or the band.
CElement* CCmd3Select::gesture() const
{
    if (polygon != NULL)
        return (CElement*)polygon;
    return band;
}

void CCmd3Select::RemoveFeedback()
{
    // Only this command's own object comes off: the list may hold what others put there.
    CDudList* list = view != NULL ? view->GetFeedbackList() : NULL;
    CElement* mine = gesture();
    if (list == NULL || mine == NULL)
        return;
    if (POSITION pos = list->Find(mine))
        list->RemoveAt(pos);
}

// The object leaves the feedback list before it is deleted, or the list would keep a dangling
// pointer. Calling this after RemoveFeedback, or with no gesture at all, does no harm: the list
// search finds nothing and deleting null has no effect.
void CCmd3Select::deleteGesture()
{
    RemoveFeedback();
    delete band;
    band = NULL;
    delete polygon;
    polygon = NULL;
}

// --- Mouse ---------------------------------------------------------------------------------------

short CCmd3Select::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return -1;
    // Anything left of an earlier gesture is dropped before the new press point is taken, so the
    // next move starts from nothing.
    if (state == kIdle) {
        deleteGesture();
        state = kPressed;
        pressPoint = p;
        view->SetViewMode(1);
        return 1;
    }
    // The knot added here is the one that later moves with the button up drag along, so each click
    // fixes the previous position and starts a new side.
    if (polygon != NULL) {
        polygon->AppendKnot(&p);
        polygon->ComputeBoundingBox();
        DrawFeedback(AddDirtyElement(polygon));
        return 1;
    }
    return -1;
}

short CCmd3Select::OnMouseMove(UINT flags, CPointD p)
{
    if (state != kPressed || view == NULL)
        return -1;
    // A shaky click must not become a band: at 3 pixels from the press point nothing happens, at 4
    // the gesture starts. Ctrl is read only at this moment, so pressing or releasing it later does
    // not change a band into an outline or back.
    if (gesture() == NULL) {
        if (PixelDistance(p, pressPoint) < kTrackPixels)
            return -1;
        CElement* made;
        if (flags & MK_CONTROL) {
            polygon = new (std::nothrow) CPlygon(pressPoint, p);
            if (polygon != NULL)
                polygon->ComputeBoundingBox();
            made = (CElement*)polygon;
        } else {
            band = new (std::nothrow) CRectD;
            if (band != NULL)
                band->SetFromPoints(pressPoint, p);
            made = band;
        }
        if (made == NULL) {
            // Without memory for the band the gesture is given up.
            state = kIdle;
            view->SetViewMode(0);
            return -1;
        }
        made->SetColor(kFeedbackColour);
        made->SetPenStyle(PS_DOT);
        view->AddFeedbackElement(made);
        // Later moves are measured from here rather than from the press point, so a slow drag
        // still updates every 4 pixels.
        lastTracked = p;
        RestoreBackBuffer();
        DrawFeedback(AddDirtyElement(made));
        return 1;
    }
    if (PixelDistance(p, lastTracked) < kTrackPixels)
        return -1;
    if (polygon != NULL) {
        // A drag with the button held draws freehand, one knot per step; with the button up the
        // last knot merely follows the pointer until the next click.
        if (flags & MK_LBUTTON)
            polygon->AppendKnot(&p);
        else
            polygon->SetLastKnot(p);
        polygon->ComputeBoundingBox();
    } else {
        // The button went up unseen: the band is finished here.
        if (!(flags & MK_LBUTTON))
            return OnLButtonUp(flags, p);
        band->SetFromPoints(pressPoint, p);
    }
    RestoreBackBuffer();
    CRect* area = AddDirtyElement(gesture());
    DrawFeedback(area);
    if (area != NULL && view->m_hWnd != NULL)
        view->InvalidateRect(area, FALSE);
    lastTracked = p;
    return 1;
}

short CCmd3Select::OnLButtonUp(UINT flags, CPointD p)
{
    if (state == kIdle || view == NULL)
        return -1;
    if (polygon != NULL)
        return -1; // the outline stays open: clicks add knots until it is completed
    // The band is taken off the feedback list first but deleted only after the selection, which
    // still reads its rectangle. That rectangle ends at the last tracked point; the release point
    // is not used.
    if (band != NULL) {
        RemoveFeedback();
        SelectInRect((flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0);
        deleteGesture();
        view->InvalidateDesignRect(NULL);
    } else {
        selectAt(flags, p);
    }
    view->SetViewMode(0);
    state = kIdle;
    ShowSelectionSize();
    return 1;
}

short CCmd3Select::OnRButtonDown(UINT flags, int x, int y)
{
    // The dirty area is taken from the object, so it must be asked for before the object is
    // deleted. The feedback list is cleared earlier still, so that the redraw no longer finds the
    // gesture there.
    if (CElement* mine = gesture()) {
        RemoveFeedback();
        CRect* area = AddDirtyElement(mine);
        deleteGesture();
        RestoreBackBuffer();
        DrawFeedback(area);
        if (area != NULL && view->m_hWnd != NULL)
            view->InvalidateRect(area, FALSE);
        // The dropped gesture is over: a later press starts afresh rather than continuing from
        // the old press point.
        state = kIdle;
        view->SetViewMode(0);
    }
    return CCmd3::OnRButtonDown(flags, x, y);
}

// Does nothing for a band or a plain press, which end with the button's release instead.
short CCmd3Select::OnFinish()
{
    if (state != kPressed || polygon == NULL)
        return 0;
    completePolygon();
    return 1;
}

// The caller must have checked that an outline exists. It is deleted only after SelectInPolygon,
// which reads its knots.
void CCmd3Select::completePolygon()
{
    RemoveFeedback();
    SelectInPolygon(keyDown(VK_SHIFT), keyDown(VK_CONTROL));
    deleteGesture();
    state = kIdle;
    view->InvalidateDesignRect(NULL);
}

// --- Keys and commands ---------------------------------------------------------------------------

void CCmd3Select::OnKeyDown(UINT key, UINT, UINT)
{
    if (view == NULL)
        return;
    if ((key == VK_RETURN || key == VK_SPACE) && state == kPressed) {
        view->SetViewMode(0);
        if (polygon != NULL) {
            completePolygon();
        } else if (band != NULL) {
            RemoveFeedback();
            SelectInRect(keyDown(VK_SHIFT), keyDown(VK_CONTROL));
            deleteGesture();
            state = kIdle;
            view->InvalidateDesignRect(NULL);
        }
        return;
    }
    if (key == VK_RETURN && state == kIdle) {
        // Stitch creation may replace this command while the message is handled: everything is
        // read before it is sent.
        CMainFrameLink* link = view->GetMainFrameLink();
        CWnd* toolBox = link != NULL ? link->GetThirdToolBox() : NULL;
        CWnd* main = AfxGetMainWnd();
        if (main != NULL && main->m_hWnd != NULL)
            ::SendMessageA(main->m_hWnd, kMsgToolCommand, (WPARAM)toolBox, ID_TOOL_CREATE_STITCHES);
        return;
    }
    // Only a real gesture is dropped; a press that has not moved far enough stays pending and is
    // ended by the button's release.
    if (key == VK_ESCAPE && state == kPressed && gesture() != NULL) {
        view->SetViewMode(0);
        deleteGesture();
        view->InvalidateDesignRect(NULL);
        state = kIdle;
    }
}

void CCmd3Select::OnCommand(LONG_PTR value, UINT id)
{
    if (value != 0 || view == NULL)
        return;
    if (id == ID_MIRROR_SELECTION_HORIZONTALLY || id == ID_MIRROR_SELECTION_VERTICALLY) {
        // The reflect command does its whole work when it is made.
        delete new CCmd3Reflect(view, id == ID_MIRROR_SELECTION_HORIZONTALLY ? 0 : 1);
        return;
    }
    if (id != ID_APPLY_FLAGGED_COLOR)
        return;
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return;
    // The list returned here is deleted below, so it belongs to this method; the lettering objects
    // in it do not.
    if (CDudList* selected = doc->GetSelectedStitchList()) {
        bool handled = false;
        for (POSITION pos = selected->GetHeadPosition(); pos != NULL;) {
            CStitch_Font* lettering = DYNAMIC_DOWNCAST(CStitch_Font, selected->GetNext(pos));
            if (lettering == NULL || !lettering->HasFlaggedMember())
                continue;
            // One undo step is pushed before the first change and covers all letterings recoloured
            // by this command. Without a flagged member anywhere no step is pushed.
            if (!handled)
                doc->PushUndo(0, kUndoLists);
            handled = true;
            lettering->ApplyColorToMembers((UINT)view->GetCurrentColor());
        }
        delete selected;
        if (handled)
            view->InvalidateDesignRect(NULL);
    }
    chooseBorderColourForNewStitches(doc);
}

// A selected outline lettering without stitches yet: the border colour its lettering stitches
// will take. The remembered index changes only when the user chose a colour (a cancelled dialog
// keeps "none chosen").
void CCmd3Select::chooseBorderColourForNewStitches(CZuvoDoc* doc)
{
    CEleGroup* selection = doc->GetSelection();
    CDudList* members = selection != NULL ? selection->GetMemberList() : NULL;
    bool unstitched = false;
    // Stops at the first member that qualifies, since one is enough to ask for the colour.
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL && !unstitched;) {
        CElement* member = (CElement*)members->GetNext(pos);
        CDudList* attached = member->GetAttachedList();
        unstitched =
            (member->GetKind() & kOutlineLettering) != 0 && (attached == NULL || attached->IsEmpty());
    }
    if (!unstitched)
        return;
    UINT index = (UINT)letteringColorIndex;
    if (ChooseLetteringColor(&index, view) == 0 && index != (UINT)letteringColorIndex)
        SetLetteringColorIndex((int)index);
}

int CCmd3Select::GetLetteringColorIndex()
{
    return letteringColorIndex;
}

int CCmd3Select::SetLetteringColorIndex(int index)
{
    int previous = letteringColorIndex;
    // Index 35, for example, is stored as 3. The previous value is returned so that a caller can
    // put back an index below 32.
    letteringColorIndex = index % 32;
    return previous;
}

// --- Selecting -----------------------------------------------------------------------------------

void CCmd3Select::selectionChanged()
{
    UpdateLetteringBar();
    FormatSelectionStatus(view->GetDocument());
}

void CCmd3Select::selectAt(UINT flags, CPointD p)
{
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return;
    // A Ctrl click neither clears the selection nor touches the last pick. It tests the press
    // point rather than p, and a click on nothing leaves everything as it was.
    if (flags & MK_CONTROL) {
        if (toggleAtPress()) {
            view->InvalidateDesignRect(NULL);
            FormatSelectionStatus(doc);
        }
        return;
    }
    if (!(flags & MK_SHIFT) && !optIsAddToSelection())
        doc->DeselectAll();
    // The last pick is only a pointer and its object may have been deleted since, so it is kept
    // only while one of the document's lists still holds it.
    if (!inList(doc->GetEleList(), lastPicked) && !inList(doc->GetStiList(), lastPicked))
        lastPicked = NULL;

    // Every object under the point, elements before stitch objects.
    std::vector<CElement*> hits;
    double radius = view->GetMapping()->GetPickRadius(kPickPixels);
    forEachOnLayer(doc, doc->GetCurrentLayer(), [&](CElement* e) {
        if (e->IsSelectable() && e->HitTest(p, radius))
            hits.push_back(e);
    });
    // Repeated clicks where objects overlap take the one after the previous pick.
    CElement* pick = NULL;
    if (!hits.empty()) {
        // With hits A, B, C and B picked last, next becomes 2 and C is taken. The loop leaves out
        // the final hit, so after C next stays 0 and the cycle returns to A; the same happens when
        // the last pick is not under the point.
        size_t next = 0;
        for (size_t i = 0; i + 1 < hits.size(); i++)
            if (hits[i] == lastPicked)
                next = i + 1;
        pick = hits[next];
        lastPicked = pick;
        pick->SetSelected(TRUE);
    }
    doc->RebuildSelection();
    view->InvalidateDesignRect(NULL);
    selectionChanged();
}

// Elements are tried first, and the wider search runs only when none is hit, so an outline wins
// over stitches at the same point.
bool CCmd3Select::toggleAtPress()
{
    CZuvoDoc* doc = view->GetDocument();
    CElementPicker* picker = view->GetPicker();
    int layer = doc->GetCurrentLayer();
    if (CDudList* elements = doc->GetEleList()) {
        if (CElement* e = picker->FindInList(elements, pressPoint)) {
            // Turns the flag on only for an unselected object of the current layer. An object of
            // another layer can be found here too, but it always ends up unselected.
            e->SetSelected(!(e->IsSelected() || e->GetLayer() != layer));
            doc->RebuildSelection();
            return true;
        }
    }
    CElement* s = picker->FindAt(pressPoint);
    if (s == NULL)
        return false;
    s->SetSelected(!s->IsSelected() && s->GetLayer() == layer);
    doc->RebuildSelection();
    return true;
}

void CCmd3Select::SelectInRect(BOOL shift, BOOL)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || band == NULL)
        return;
    if (!shift)
        doc->DeselectAll();
    // An object must lie wholly in the band; one that is merely touched, or has no box, is passed
    // over.
    forEachOnLayer(doc, doc->GetCurrentLayer(), [&](CElement* e) {
        CRectD* box = e->IsSelectable() ? e->GetBoundingBox() : NULL;
        if (box != NULL && band->ContainsRect(*box))
            e->SetSelected(TRUE);
    });
    doc->RebuildSelection();
    selectionChanged();
}

void CCmd3Select::SelectInPolygon(BOOL shift, BOOL ctrl)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || polygon == NULL)
        return;
    view->SetViewMode(0);
    CRectD* outlineBox = polygon->ComputeBoundingBox();
    int count = polygon->GetKnotCount();
    const CPointD* knots = polygon->GetKnotArray();
    if (outlineBox == NULL || count <= 0 || knots == NULL)
        return;
    // Without a region nothing is chosen, and the selection stays as it was.
    CViewMapping* mapping = view->GetMapping();
    // The outline's corners and the objects' points go through the same mapping to device pixels,
    // so both are compared on the same grid and with the same rounding.
    std::vector<POINT> corners((size_t)count);
    for (int i = 0; i < count; i++) {
        CPoint d = mapping->DesignToDevice(knots[i]);
        corners[(size_t)i] = {d.x, d.y};
    }
    CRgn region;
    // With the WINDING rule the areas a freehand outline crosses twice in the same direction count
    // as inside, where the alternate rule would leave holes.
    if (!region.CreatePolygonRgn(corners.data(), count, WINDING))
        return;
    if (!shift)
        doc->DeselectAll();

    forEachOnLayer(doc, doc->GetCurrentLayer(), [&](CElement* e) {
        if (!e->IsSelectable())
            return;
        // A cheap test first: an object whose box leaves the outline's box cannot lie inside the
        // outline, so its points need not be built. For a lettering this is the only test.
        CRectD* box = e->GetBoundingBox();
        if (box == NULL || !outlineBox->ContainsRect(*box))
            return;
        bool chosen = true;
        if (!isLettering(e)) {
            // The outline as its polyline form; the object itself where it has none.
            CElement* form = (e->GetKind() & ELEKIND_CLOSED) ? e->MakeClosed() : e->MakeOpen();
            std::vector<CPointD> points;
            // An object that gives no points is not chosen; otherwise the loop would find no point
            // outside and accept it.
            chosen = collectPoints(form != NULL ? form : e, &points) && !points.empty();
            for (size_t i = 0; chosen && i < points.size(); i++) {
                CPoint d = mapping->DesignToDevice(points[i]);
                chosen = PtInRegion((HRGN)region.m_hObject, d.x, d.y) != 0;
            }
            // The form was made for this test and belongs to it. When there was none this deletes
            // null, and the object itself is never deleted.
            delete form;
        }
        // With Ctrl but without Shift the selection has just been cleared, so toggling selects;
        // only both keys together can take objects out of an existing selection.
        if (chosen)
            e->SetSelected(ctrl ? !e->IsSelected() : TRUE);
    });
    region.DeleteObject();
    doc->RebuildSelection();
    selectionChanged();
}

void CCmd3Select::SelectAll()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return;
    // Unlike a click or a band, this does not ask IsSelectable, so every object on the layer is
    // flagged.
    bool any = forEachOnLayer(doc, doc->GetCurrentLayer(), [](CElement* e) { e->SetSelected(TRUE); });
    doc->RebuildSelection();
    view->DeleteCommands(4);
    if (any)
        view->InvalidateDesignRect(NULL);
    selectionChanged();
}

void CCmd3Select::SelectNone()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    // Relies on DeselectAll answering false when there was nothing to clear, which saves a
    // repaint.
    if (doc == NULL || !doc->DeselectAll())
        return;
    view->InvalidateDesignRect(NULL);
    FormatSelectionStatus(doc);
}

void CCmd3Select::SelectCurrentColor()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return;
    // Cleared over the whole document before the layer is searched, so nothing of another colour
    // or layer stays selected.
    doc->DeselectAll();
    int colour = view->GetCurrentColor();
    forEachOnLayer(doc, doc->GetCurrentLayer(), [&](CElement* e) {
        if ((int)e->GetColor() == colour)
            e->SetSelected(TRUE);
    });
    doc->RebuildSelection();
    view->InvalidateDesignRect(NULL);
    selectionChanged();
}

void CCmd3Select::UpdateLetteringBar()
{
    CMainFrameLink* link = view != NULL ? view->GetMainFrameLink() : NULL;
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (link == NULL)
        return;
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    CDudList* members = selection != NULL ? selection->GetMemberList() : NULL;
    // Two selected letterings give null here just as an empty selection does, and so does a single
    // object of another class after the cast. The bar is told in each case, so that it does not
    // keep showing the previous lettering.
    CObject* only = members != NULL && members->GetCount() == 1 ? members->GetHead() : NULL;
    link->UpdateLetteringBar(DYNAMIC_DOWNCAST(CEleCharGrp, only));
}
