#include "files/convstitch/convdesign.h"

#include <utility>
#include <vector>

#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/records.h"
#include "files/convelement.h"
#include "files/convstitch/convstitch.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/manual.h"
#include "stitches/radial.h"

namespace
{
// The manual length of the manual stitch objects a demotion makes, in millimetres.
const double kDemotedManualLength = 4.0;

// The items of an engine list in order, taken before anything else walks the list.
std::vector<void*> itemsOf(ItemList* list)
{
    std::vector<void*> items;
    if (list == nullptr)
        return items;
    for (void* it = listFirst(list, nullptr); it != nullptr; it = listNext(list, nullptr))
        items.push_back(it);
    return items;
}

// What each engine node and object became, searched by the engine pointer.
struct ConvMaps {
    std::vector<std::pair<PathNode*, CElement*>> nodes;
    std::vector<std::pair<EngObject*, CStitch*>> objects;

    CElement* elementOf(const void* node) const
    {
        for (const auto& p : nodes)
            if (p.first == node)
                return p.second;
        return nullptr;
    }
    CStitch* stitchOf(const void* object) const
    {
        for (const auto& p : objects)
            if (p.first == object)
                return p.second;
        return nullptr;
    }
};

bool isManual(CStitch* s)
{
    return s->IsKindOf(RUNTIME_CLASS(CStitch_Manual));
}

// Stitch objects (other than manual ones) take the elements of their engine object's outline
// nodes, in node order; elements take the stitch objects of the engine objects that use their
// node. Nodes and objects that made nothing are passed over.
void linkLists(const ConvMaps& maps)
{
    for (const auto& p : maps.objects) {
        if (isManual(p.second))
            continue;
        for (void* node : itemsOf(p.first->outlines))
            if (CElement* e = maps.elementOf(node))
                p.second->AttachObject(e);
    }
    for (const auto& p : maps.nodes)
        for (void* user : itemsOf(p.first->users)) {
            CStitch* s = maps.stitchOf(user);
            if (s != nullptr && !isManual(s))
                p.second->AttachObject(s);
        }
}

// Whether the outlines form one outer outline holding separate others; on success the list is
// put in that order, the outer outline first.
bool arrangeOuterFirst(CDudList* outlines)
{
    CEleGroup group(new CDudList(*outlines));
    bool ok = group.ArrangeOuterFirst();
    if (ok)
        *outlines = *group.GetMemberList();
    group.RemoveAllMembers();
    return ok;
}

// Whether a stitch object cannot be sewn from its sources: a fill (not a Melco fill) without
// them or whose outlines are no outer outline with separate holes, a radial without them or with
// three or more.
bool mustDemote(CStitch* s)
{
    CDudList* sources = s->CElement::GetAttachedList();
    int count = sources != nullptr ? sources->GetCount() : 0;
    if (s->IsKindOf(RUNTIME_CLASS(CStitch_Fill)) && !s->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Melco)))
        return count == 0 || !arrangeOuterFirst(sources);
    if (s->IsKindOf(RUNTIME_CLASS(CStitch_Radial)))
        return count == 0 || count >= 3;
    return false;
}

// A manual stitch object in place of s: its needle points and their words, its base fields
// (not its kind word), entry and exit at the first and last needle point. s is unlinked from
// its outlines.
CStitch* demote(CStitch* s)
{
    if (CDudList* sources = s->CElement::GetAttachedList())
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
            CElement* outline = (CElement*)sources->GetNext(pos);
            CDudList* links = outline != nullptr ? outline->CElement::GetAttachedList() : nullptr;
            while (links != nullptr && links->RemoveElement(s) != nullptr) {
            }
        }
    s->DeleteAttachedList();
    CStitch_Manual_Normal* m = new CStitch_Manual_Normal();
    m->SetManualLength(kDemotedManualLength);
    int n = s->GetKnotCount();
    if (n > 0) {
        CPointD* pts = new CPointD[n];
        DWORD* words = new DWORD[n];
        for (int i = 0; i < n; i++) {
            pts[i] = s->GetKnot(i);
            words[i] = s->GetAttribute(i);
        }
        m->SetKnots(n, pts);
        m->SetAttributes(words, n);
        m->Entry().SetPoint(pts[0]);
        m->Exit().SetPoint(pts[n - 1]);
    }
    WORD kind = m->GetKind();
    m->CopyBaseFields(*s);
    m->SetKind(kind);
    m->ComputeBoundingBox();
    return m;
}

// Each guide line of a radial keeps the curve parameter of its first end on the first source
// and of its second end on the last source.
void readGuideParams(CStitch_Radial* radial)
{
    CDudList* guides = radial->GetGuideLines();
    CDudList* sources = radial->CElement::GetAttachedList();
    if (guides == nullptr || sources == nullptr || sources->IsEmpty())
        return;
    CElement* first = (CElement*)sources->GetHead();
    CElement* last = (CElement*)sources->GetTail();
    for (POSITION pos = guides->GetHeadPosition(); pos != NULL;) {
        CGuideLine* g = DYNAMIC_DOWNCAST(CGuideLine, guides->GetNext(pos));
        if (g == nullptr)
            continue;
        double dist = 0;
        first->NearestPoint(g->GetFirstPoint(), &g->m_dFirstParam, &dist);
        last->NearestPoint(g->GetLastPoint(), &g->m_dSecondParam, &dist);
    }
}
} // namespace

int convRecordToLists(DesignRecord* record, CDudList** elementsOut, CDudList** stitchesOut)
{
    if (record == nullptr || elementsOut == nullptr || stitchesOut == nullptr)
        return 0;
    CDudList* elements = new CDudList();
    CDudList* stitches = new CDudList();
    ConvMaps maps;
    for (void* item : itemsOf(record->objects)) {
        EngObject* object = (EngObject*)item;
        if (CStitch* s = convObjectToStitch(record, object)) {
            stitches->AddTail(s);
            maps.objects.emplace_back(object, s);
        }
    }
    for (void* item : itemsOf(record->outlines)) {
        PathNode* node = (PathNode*)item;
        if (node->path != nullptr && convNodeToElementAt(record->height, elements, node))
            maps.nodes.emplace_back(node, (CElement*)elements->GetTail());
    }
    linkLists(maps);
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        POSITION at = pos;
        CStitch* s = (CStitch*)stitches->GetNext(pos);
        if (!mustDemote(s))
            continue;
        stitches->ReplaceAtPos(at, demote(s));
        delete s;
    }
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;)
        if (CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, stitches->GetNext(pos)))
            readGuideParams(radial);
    *elementsOut = elements;
    *stitchesOut = stitches;
    return 1;
}
