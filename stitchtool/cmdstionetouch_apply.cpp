// The one-touch command's punch result into the document: every traced outline becomes an element,
// every engine object a stitch object, linked both ways as their engine nodes and objects are, with
// thread colours that leave the objects already in the design as they are; all of it one undo step.
#include "stitchtool/cmdstionetouch.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "elements/plygon.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "files/convstitch/convstitch.h"
#include "files/designdata.h"
#include "interfacetool/toolbox.h"
#include "stitches/manual.h"
#include "stitches/punchslots/punchslots.h"
#include "stitches/radial.h"
#include "stitches/stitch.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
const unsigned kUndoKind = 0, kUndoLists = 8;
// The two path types that become elements: the first makes a CPly, the second a CPlygon, and
// AddElementFromPath refuses every other value.
const int kOpenOutline = 1005, kClosedOutline = 1006;

// What one punch result is being turned into; valid during one ApplyPunchResult only.
// The punch context: the document and the image record of the result being applied.
CZuvoDoc* gPunchDoc = NULL;
DesignRecord* gPunchImage = NULL;

// Pairs each engine node or object with what was made from it, so that LinkPunchSources can turn
// engine references into document links. The engine pointers are only borrowed: they must not be
// used once ResetPunchResult has freed the record's lists.
struct PunchRun {
    PunchSlots slots;
    std::vector<std::pair<PathNode*, CElement*>> nodes;
    std::vector<std::pair<EngObject*, CStitch*>> objects;
};
// Points at a local of ApplyPunchResult, so it must go back to NULL before that function returns.
// While it is NULL, outlines can still be converted but are not recorded, and stitches are
// refused.
PunchRun* gRun = NULL;

// Copies the item pointers, not the items, which still belong to the list. A NULL list gives an
// empty vector, so callers can loop without a check.
std::vector<void*> itemsOf(ItemList* list)
{
    std::vector<void*> items;
    if (list == NULL)
        return items;
    for (void* it = listFirst(list, NULL); it != NULL; it = listNext(list, NULL))
        items.push_back(it);
    return items;
}

void freeNodeItem(void* item)
{
    nodeFree((PathNode*)item);
}

void freeObjectItem(void* item)
{
    objFree((EngObject*)item);
}

// The picture's colour c as an RGB word; black for a colour outside the record's palette.
uint32_t imageColour(DesignRecord* image, int c)
{
    if (image == NULL || c < 0 || c > 255)
        return 0;
    const uint8_t* rgb = image->palette + 3 * c;
    // The first palette byte ends up lowest: bytes 255, 128, 0 give 0x0080FF.
    return (uint32_t)rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16;
}

// Gives the element the thread slot chosen for picture colour c. On a negative slot index the
// element keeps the colour it had, which is why callers set or convert a colour first.
void assignColour(CElement* element, int c)
{
    if (gRun == NULL)
        return;
    const int index = punchSlotsAssign(&gRun->slots, c, imageColour(gPunchImage, c));
    if (index >= 0)
        element->SetColor((UINT)index);
}

CPointD offsetPoint()
{
    const PunchImageOffset* offset = punchImageOffset();
    return CPointD(offset->x, offset->y);
}
} // namespace

// Stores the pointers without taking ownership. Coordinates and palette colours are read through
// this context, so it must be set before any conversion and cleared afterwards.
int SetPunchContext(CZuvoDoc* doc, DesignRecord* image)
{
    gPunchDoc = doc;
    gPunchImage = image;
    return 0;
}

// Empties the record but does not free it: outlines and objects are replaced by new empty lists,
// so the record can take another result, while the edit nodes are left NULL.
int ResetPunchResult(DesignRecord* image)
{
    if (image == NULL)
        return -1;
    // Objects first: each one unlinks itself from the nodes it shares.
    objListFree(image->objects, freeObjectItem);
    nodeListFree(image->outlines, freeNodeItem);
    image->objects = objListNew(NULL);
    image->outlines = nodeListNew(NULL);
    nodeListFree(image->editNodes, freeNodeItem);
    image->editNodes = NULL;
    return 0;
}

// Converts tenths to whole units, turns the y axis over by the image height and adds the picture
// offset. With height 1000 and offset (5, 2), the source point (250, 300) becomes (25 + 5, 100 -
// 30 + 2) = (30, 72). A NULL array writes nothing and still returns 0.
int EngineToDesignPoints(CPointD* target, const PathPoint* source, int count, int)
{
    const double height = gPunchImage != NULL ? gPunchImage->height / 10.0 : 0.0;
    const PunchImageOffset* offset = punchImageOffset();
    for (int i = 0; target != NULL && source != NULL && i < count; i++)
        target[i] = CPointD(source[i].x * 0.1 + offset->x, (height - source[i].y * 0.1) + offset->y);
    return 0;
}

// Makes one element from a traced outline and appends it to the list. A return of -1 means nothing
// was added; the caller goes on with the next outline.
int AddElementFromPath(CDudList* list, PathNode* node)
{
    Path* path = node != NULL ? node->path : NULL;
    if (list == NULL || path == NULL || path->points == NULL || path->count <= 0)
        return -1;
    if (path->type != kOpenOutline && path->type != kClosedOutline)
        return -1;
    const int n = path->count;
    CPointD* points = new CPointD[n];
    EngineToDesignPoints(points, path->points, n, 0);
    // One infinite or NaN coordinate rejects the whole outline, before it can reach the bounding
    // box or the document.
    for (int i = 0; i < n; i++)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            delete[] points;
            return -1;
        }
    CElement* element = NULL;
    if (path->type == kOpenOutline)
        element = new CPly(points, n);
    else
        element = new CPlygon(points, n);
    if (gPunchDoc != NULL)
        element->SetLayer(gPunchDoc->GetCurrentLayer());
    // A fallback for when no slot is assigned below: attributes 0 to 31 are used directly, others
    // become 0. An attribute of 40 gives colour 0 here, yet assignColour still receives 40.
    element->SetColor((UINT)(path->attribute >= 0 && path->attribute <= 31 ? path->attribute : 0));
    element->ComputeBoundingBox();
    if (gRun != NULL)
        gRun->nodes.emplace_back(node, element);
    list->AddTail(element);
    assignColour(element, path->attribute);
    return 0;
}

// Unlike AddElementFromPath, this needs an active run, because the stitch must be recorded for
// linking. The object also needs its primary path, which supplies the colour.
int AddStitchFromObject(CDudList* list, EngObject* object, CZuvoDoc* doc)
{
    if (list == NULL || object == NULL || object->primary == NULL || gRun == NULL)
        return -1;
    // Needle points, entry and exit, guide lines and parameters as the record has them, flipped by
    // its height; then all of it moved onto the placed picture.
    CStitch* stitch = convObjectToStitch(gPunchImage, object);
    if (stitch == NULL)
        return -1;
    // The same offset that EngineToDesignPoints adds to outlines, so stitches and their outlines
    // stay aligned.
    stitch->Move(offsetPoint(), NULL);
    if (doc != NULL)
        stitch->SetLayer(doc->GetCurrentLayer());
    stitch->ComputeBoundingBox();
    gRun->objects.emplace_back(object, stitch);
    list->AddTail(stitch);
    assignColour(stitch, object->primary->colour);
    return 0;
}

// Links in two passes, elements to stitches and then stitches to elements, using the pairs in
// gRun; the two ItemList arguments are not used. It reads the engine nodes' users and the objects'
// outlines, so it must run before the record is reset.
int LinkPunchSources(CDudList* elements, CDudList* stitches, ItemList*, ItemList*)
{
    if (gRun == NULL)
        return 0;
    // Returns NULL for an object whose conversion failed, and such references are simply skipped.
    auto stitchOf = [](void* object) -> CStitch* {
        for (const auto& p : gRun->objects)
            if (p.first == object)
                return p.second;
        return NULL;
    };
    auto elementOf = [](void* node) -> CElement* {
        for (const auto& p : gRun->nodes)
            if (p.first == node)
                return p.second;
        return NULL;
    };
    // The FindPos test keeps a stitch from being attached twice when it is already in the
    // element's list.
    for (const auto& p : gRun->nodes)
        for (void* user : itemsOf(p.first->users))
            if (CStitch* s = stitchOf(user))
                if (p.second->GetAttachedList() == NULL || p.second->GetAttachedList()->FindPos(s) == NULL)
                    p.second->AttachObject(s);
    // The order of this list matters: the radial step below takes its first two entries as the two
    // ends of the guide lines.
    for (const auto& p : gRun->objects)
        for (void* node : itemsOf(p.first->outlines))
            if (CElement* e = elementOf(node))
                if (p.second->CElement::GetAttachedList() == NULL ||
                    p.second->CElement::GetAttachedList()->FindPos(e) == NULL)
                    p.second->AttachObject(e);
    // The guide lines of a radial object lie between its first and second outline (one outline:
    // both ends on it); without outlines they keep what they have.
    for (POSITION pos = stitches != NULL ? stitches->GetHeadPosition() : NULL; pos != NULL;) {
        CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, stitches->GetNext(pos));
        if (radial == NULL || radial->GetGuideLines() == NULL)
            continue;
        // An empty guide list is dropped altogether, so the stitch has none rather than a list of
        // nothing.
        if (radial->GetGuideLines()->IsEmpty()) {
            radial->SetGuideLines(NULL);
            continue;
        }
        CDudList* sources = radial->CElement::GetAttachedList();
        if (sources == NULL || sources->IsEmpty())
            continue;
        CElement* a = (CElement*)sources->GetHead();
        CElement* b = sources->GetCount() > 1 ? (CElement*)sources->GetAtIndex(1) : a;
        CDudList* guides = radial->GetGuideLines();
        for (POSITION g = guides->GetHeadPosition(); g != NULL;) {
            CGuideLine* guide = DYNAMIC_DOWNCAST(CGuideLine, guides->GetNext(g));
            if (guide == NULL || guide->GetKnotCount() < 2)
                continue;
            // Only the position along each outline is kept: knot 0 is projected onto the first
            // outline and knot 1 onto the second. The distance is a required output that nobody
            // reads.
            double distance = 0;
            a->NearestPoint(guide->GetKnot(0), &guide->m_dFirstParam, &distance);
            b->NearestPoint(guide->GetKnot(1), &guide->m_dSecondParam, &distance);
        }
    }
    (void)elements;
    return 0;
}

// Converts everything into temporary lists first and touches the document only once there is
// something to add. Every path empties the punch record, so a result can be applied only once; -1
// means the document was not changed.
int CCmdStiEditOneTouch::ApplyPunchResult(DesignRecord* image, CZuvoView* owner)
{
    CZuvoDoc* doc = owner != NULL ? owner->GetDocument() : NULL;
    if (doc == NULL || image == NULL) {
        ResetPunchResult(image);
        return -1;
    }
    PunchRun run;
    // Slots beyond the document's colour table stay 0, that is, black.
    uint32_t colours[kPunchSlotCount] = {};
    const ThreadColor* threads = doc->GetColorTable();
    for (int i = 0; threads != NULL && i < kPunchSlotCount && i < doc->GetColorCount(); i++)
        colours[i] = threads[i].rgb;
    punchSlotsInit(&run.slots, colours, kPunchSlotCount);
    CDudList* existing = doc->GetStiList();
    // Slots used by existing stitch objects are marked before any new colour is assigned, so that
    // the new objects do not recolour them.
    for (POSITION pos = existing != NULL ? existing->GetHeadPosition() : NULL; pos != NULL;)
        punchSlotsMarkUsed(&run.slots, (int)((CElement*)existing->GetNext(pos))->GetColor());
    // Both kinds are needed: a result with outlines but no objects, or the reverse, is discarded.
    if (listCount(image->outlines, NULL) <= 0 || listCount(image->objects, NULL) <= 0) {
        ResetPunchResult(image);
        return -1;
    }
    SetPunchContext(doc, image);
    gRun = &run;
    CDudList* elements = new CDudList;
    CDudList* stitches = new CDudList;
    // Stitches are converted before outlines, so their colours are the first to ask for slots.
    for (void* object : itemsOf(image->objects))
        AddStitchFromObject(stitches, (EngObject*)object, doc);
    for (void* node : itemsOf(image->outlines))
        AddElementFromPath(elements, (PathNode*)node);
    LinkPunchSources(elements, stitches, image->outlines, image->objects);
    // The run and context end before the record is emptied, so no global is left pointing at the
    // local run or at this result.
    gRun = NULL;
    SetPunchContext(NULL, NULL);
    ResetPunchResult(image);
    if (elements->IsEmpty() && stitches->IsEmpty()) {
        delete elements;
        delete stitches;
        return -1;
    }
    // Past this point nothing returns early, so the undo step always has a change to go with it.
    doc->PushUndo(kUndoKind, kUndoLists);
    // The thread colours change only now, after the step holding the design as it was.
    ThreadColor* table = doc->GetColorTable();
    // Only slots the assignment changed are written back; the other table entries keep their
    // colours.
    for (int i = 0; table != NULL && i < kPunchSlotCount && i < doc->GetColorCount(); i++)
        if (run.slots.changed[i])
            table[i].rgb = run.slots.rgb[i];
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;)
        doc->AddElement((CElement*)elements->GetNext(pos));
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;)
        doc->AddStitchObject((CStitch*)stitches->GetNext(pos));
    // Only the temporary lists go here; their contents were handed to the document just above.
    delete elements;
    delete stitches;
    // The colour bar may be missing or have no window yet, and the result stands without it.
    if (CMainFrame* main = GetMainFrame())
        if (main->GetColorBar() != NULL && main->GetColorBar()->m_hWnd != NULL)
            main->GetColorBar()->SetColors(doc->GetColorTable(), doc->GetColorCount());
    doc->UpdateTitle();
    owner->UpdateColorTable(0);
    owner->Refresh();
    return 0;
}
