// Document operations behind the transform commands: the preview copies of the selection with
// their pairing table, the check of the fill regions with the copies in place, and the apply step
// that re-attaches stitch objects to the copies and transforms or regenerates them.
#include "Zuvo/docview/zuvodoc.h"

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/dudgl.h"
#include "elements/elegroup.h"
#include "elements/geomhelp.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/chargroup.h"
#include "lettering/fontfill.h"
#include "lettering/fontstitch.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/radial.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// The kind-word mark of a stitch object that the apply step generates again.
constexpr WORD kRegenerateMark = 0x8000;
// The colour of the preview group and its members.
constexpr UINT kPreviewColor = 247;
// From this many needle points on, a stitch object without sources is previewed as its box.
constexpr int kPreviewBoxPoints = 300;

typedef CZuvoDoc::TransformPair TransformPair;

CDudList* attachedOf(CElement* e)
{
    return e != NULL ? e->CElement::GetAttachedList() : NULL;
}

bool hasSources(CElement* e)
{
    CDudList* list = attachedOf(e);
    return list != NULL && !list->IsEmpty();
}

// The attached objects as they are now, so that a walk survives changes to the list.
std::vector<CObject*> snapshot(CDudList* list)
{
    std::vector<CObject*> out;
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
            out.push_back(list->GetNext(pos));
    return out;
}

// The selected objects of one of the document's lists.
std::vector<CElement*> selectedOf(CDudList* list)
{
    std::vector<CElement*> out;
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)list->GetNext(pos);
            if (e != NULL && e->IsSelected())
                out.push_back(e);
        }
    return out;
}

const TransformPair* pairOf(const TransformPair* table, int count, CElement* element)
{
    if (table != NULL && element != NULL)
        for (int i = 0; i < count; i++)
            if (table[i].element == element)
                return &table[i];
    return NULL;
}

CElement* copyOf(const TransformPair* table, int count, CElement* element)
{
    const TransformPair* p = pairOf(table, count, element);
    return p != NULL ? p->copy : NULL;
}

// A fill whose sources form a region: the fill family without the Melco band, whose two sources
// are rails.
bool isRegionFill(CObject* o)
{
    return o != NULL && o->IsKindOf(RUNTIME_CLASS(CStitch_Fill)) &&
           !o->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Melco));
}

// Whether the outlines form one outer outline around separate holes; the list is left as it was.
bool regionValid(const CDudList& outlines)
{
    CEleGroup probe(new CDudList(outlines));
    bool valid = probe.ArrangeOuterFirst();
    probe.RemoveAllMembers();
    return valid;
}

// The stitch angle (whole degrees) of the classes that have one; null for the others.
int* stitchAngleOf(CStitch* s)
{
    if (CStitch_Fill* f = DYNAMIC_DOWNCAST(CStitch_Fill, s))
        return &f->Angle;
    if (CStitch_Special_Gradual* g = DYNAMIC_DOWNCAST(CStitch_Special_Gradual, s))
        return &g->Angle;
    if (CStitch_Special_Cross* c = DYNAMIC_DOWNCAST(CStitch_Special_Cross, s))
        return &c->Angle;
    if (CStitch_Font_Fill* f = DYNAMIC_DOWNCAST(CStitch_Font_Fill, s))
        return &f->Angle;
    if (CStitch_Font_Column* f = DYNAMIC_DOWNCAST(CStitch_Font_Column, s))
        return &f->Angle;
    if (CStitch_Font_FillBleeds* f = DYNAMIC_DOWNCAST(CStitch_Font_FillBleeds, s))
        return &f->Angle;
    if (CStitch_Font_ColumnBleeds* f = DYNAMIC_DOWNCAST(CStitch_Font_ColumnBleeds, s))
        return &f->Angle;
    if (CStitch_Font_Fill_Pattern* f = DYNAMIC_DOWNCAST(CStitch_Font_Fill_Pattern, s))
        return &f->Angle;
    if (CStitch_Font_Motif_Fill* f = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Fill, s))
        return &f->Angle;
    if (CStitch_Font_Gradual_Fill* f = DYNAMIC_DOWNCAST(CStitch_Font_Gradual_Fill, s))
        return &f->Angle;
    return NULL;
}

// Turns the object's stitch angle by whole degrees, kept in [0, 360).
void turnStitchAngle(CStitch* s, int degrees)
{
    int* angle = stitchAngleOf(s);
    if (angle == NULL || degrees == 0)
        return;
    double a = (double)*angle + degrees;
    geomNormalizeDegrees(&a);
    *angle = (int)a;
}

void clampInto(CElePoint& p, double width, double height)
{
    CPointD q = p.GetPoint();
    q.x = q.x < 0 ? 0 : (q.x > width ? width : q.x);
    q.y = q.y < 0 ? 0 : (q.y > height ? height : q.y);
    p.SetPoint(q);
}

// Takes the stitch object off the outline's attached list; an emptied list goes.
void detachStitch(CElement* outline, CStitch* s)
{
    CDudList* list = attachedOf(outline);
    if (list == NULL)
        return;
    list->RemoveElement(s);
    if (list->IsEmpty())
        outline->DeleteAttachedList();
}

// The stitch object's sources become exactly the objects of the list, in its order; a radial
// object first keeps its guide lines in place on the new outlines.
void replaceSources(CStitch* s, const CDudList& sources)
{
    if (CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, s))
        if (radial->GetGuideLines() != NULL && !radial->GetGuideLines()->IsEmpty())
            radial->RemapGuideParams(const_cast<CDudList*>(&sources));
    s->SetAttachedList(new CDudList(sources));
}

// The lettering stitch objects that keep their points follow the copy of their lettering: their
// first source is that copy by now, and the table names the lettering it was made from.
void followCopiedLettering(CDudList& handled, const TransformPair* table, int count)
{
    for (POSITION pos = handled.GetHeadPosition(); pos != NULL;) {
        CStitch_Font* font = DYNAMIC_DOWNCAST(CStitch_Font, handled.GetNext(pos));
        if (font == NULL || (font->GetKind() & kRegenerateMark) != 0 || !hasSources(font))
            continue;
        CElement* first = (CElement*)attachedOf(font)->GetHead();
        for (int i = 0; i < count; i++)
            if (table[i].copy == first && table[i].element != NULL) {
                font->RelinkToLettering(table[i].element, table[i].copy);
                break;
            }
    }
}

// The growing pairing table and the preview list of CopySelectionForTransform.
struct Preview {
    TransformPair* table = NULL;
    int count = 0;
    CDudList* list = new CDudList;

    // Frees what was made when the preview is not handed out.
    void discard()
    {
        free(table);
        table = NULL;
        count = 0;
        list->DeleteAll();
        delete list;
        list = NULL;
    }
    // Copies the element, pairs it and adds the copy to the preview; false when the table cannot
    // grow (the copy is then deleted).
    bool enter(CElement* element, int deep)
    {
        CElement* copy = deep ? CZuvoDoc::CopyElementForTransform(element) : element->Clone(NULL);
        if (copy == NULL)
            return true;
        copy->DeleteAttachedList();
        TransformPair* grown = (TransformPair*)realloc(table, sizeof(TransformPair) * (count + 1));
        if (grown == NULL) {
            delete copy;
            return false;
        }
        table = grown;
        table[count++] = TransformPair{0, element, copy};
        copy->SetSelected(FALSE);
        copy->SetFlags(copy->GetFlags() & ~ELEFLAG_EXTRA_MARKERS);
        list->AddTail(copy);
        return true;
    }
};
} // namespace

int CZuvoDoc::AddUniqueToList(CDudList* list, CObject* object)
{
    if (list == NULL || object == NULL || list->FindPos(object) != NULL)
        return 0;
    list->AddTail(object);
    return 1;
}

int CZuvoDoc::AddUniqueAttached(CElement* element, CObject* object)
{
    if (element == NULL || object == NULL)
        return 0;
    CDudList* list = attachedOf(element);
    if (list != NULL && list->FindPos(object) != NULL)
        return 0;
    element->AttachObject(object);
    return 1;
}

CElement* CZuvoDoc::CopyElementForTransform(CElement* element)
{
    if (element == NULL)
        return NULL;
    if (CArc* arc = DYNAMIC_DOWNCAST(CArc, element))
        return arc->MakeOpen();
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, element);
    if (group == NULL || group->IsKindOf(RUNTIME_CLASS(CEleCharGrp)))
        return element->Clone(NULL);
    CDudList* pieces = new CDudList;
    if (CDudList* members = group->GetMemberList())
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CElement* copy = CopyElementForTransform((CElement*)members->GetNext(pos));
            if (copy == NULL)
                continue;
            copy->SetSelected(FALSE);
            pieces->AddTail(copy);
        }
    if (pieces->IsEmpty()) {
        delete pieces;
        return NULL;
    }
    CCompound* compound =
        (group->GetKind() & ELEKIND_CLOSED) != 0 ? new CClsCompound(pieces) : new CCompound(pieces);
    compound->ComputeBoundingBox();
    return compound;
}

CEleGroup* CZuvoDoc::CopySelectionForTransform(CDocument* doc, TransformPair** table, int* count, int deep)
{
    CZuvoDoc* design = DYNAMIC_DOWNCAST(CZuvoDoc, doc);
    if (design == NULL || table == NULL || count == NULL)
        return NULL;
    *table = NULL;
    *count = 0;
    Preview preview;
    std::vector<CElement*> stitches = selectedOf(design->GetStiList());

    for (CElement* e : selectedOf(design->GetEleList()))
        if (!preview.enter(e, deep)) {
            preview.discard();
            return NULL;
        }
    // Unselected sources of selected stitch objects move with them.
    for (CElement* s : stitches)
        for (CObject* o : snapshot(attachedOf(s))) {
            CElement* source = (CElement*)o;
            if (source == NULL || source->IsSelected() ||
                pairOf(preview.table, preview.count, source) != NULL)
                continue;
            if (!preview.enter(source, deep)) {
                preview.discard();
                return NULL;
            }
        }
    // An unselected element that also feeds an unselected stitch object stays where it is.
    for (int i = 0; i < preview.count; i++) {
        TransformPair& p = preview.table[i];
        if (p.element->IsSelected())
            continue;
        for (CObject* o : snapshot(attachedOf(p.element)))
            if (o != NULL && !((CElement*)o)->IsSelected())
                p.shared = 1;
    }
    // Stitch objects without sources: a copy while it is small, else its box.
    for (CElement* e : stitches) {
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, e);
        if (s == NULL || hasSources(s))
            continue;
        s->DeleteAttachedList();
        int points = s->GetKnotCount();
        if (points < 1)
            continue;
        CElement* stand = NULL;
        if (points < kPreviewBoxPoints) {
            stand = s->Clone(NULL);
        } else if (CRectD* box = s->ComputeBoundingBox()) {
            CRectD r(*box);
            r.Normalize();
            CPointD* corners = new CPointD[4]{CPointD(r.left, r.bottom), CPointD(r.right, r.bottom),
                                              CPointD(r.right, r.top), CPointD(r.left, r.top)};
            stand = new CPlygon(corners, 4);
            stand->SetPenStyle(PS_DASH);
        }
        if (stand == NULL)
            continue;
        stand->SetSelected(FALSE);
        preview.list->AddTail(stand);
    }
    if (preview.list->IsEmpty()) {
        preview.discard();
        return NULL;
    }
    CEleGroup* group = new CEleGroup(preview.list);
    preview.list = NULL;
    CRectD box;
    group->RecalcBoundingBox(&box);
    group->SetColor(kPreviewColor);
    group->SetFlags(group->GetFlags() | ELEFLAG_GROUP_COLOR);
    group->SetMembersColor(kPreviewColor);
    group->SetSelected(FALSE);
    *table = preview.table;
    *count = preview.count;
    return group;
}

int CZuvoDoc::CheckTransformedRegions(CDocument* doc, CElement* group, TransformPair* table, int count)
{
    CZuvoDoc* design = DYNAMIC_DOWNCAST(CZuvoDoc, doc);
    CEleGroup* preview = DYNAMIC_DOWNCAST(CEleGroup, group);
    if (design == NULL || preview == NULL)
        return 0;
    if (count <= 0)
        return preview->GetMemberCount() > 0 ? 1 : 0;
    if (table == NULL)
        return 0;
    // The region of one fill with the copies in place of its paired sources (only of its selected
    // ones when onlySelected).
    auto stillValid = [table, count](CElement* fill, bool onlySelected) {
        CDudList outlines;
        for (CObject* o : snapshot(attachedOf(fill))) {
            CElement* source = (CElement*)o;
            CElement* copy = copyOf(table, count, source);
            if (copy != NULL && (!onlySelected || source->IsSelected()))
                source = copy;
            AddUniqueToList(&outlines, source);
        }
        return regionValid(outlines);
    };
    for (CElement* s : selectedOf(design->GetStiList()))
        if (isRegionFill(s) && hasSources(s) && !stillValid(s, false))
            return 0;
    for (CElement* e : selectedOf(design->GetEleList()))
        for (CObject* o : snapshot(attachedOf(e)))
            if (isRegionFill(o) && !((CElement*)o)->IsSelected() && !stillValid((CElement*)o, true))
                return 0;
    return 1;
}

int CZuvoDoc::ApplyTransformToDocument(CDocument* doc, CElement* group, CDudGl* gl, TransformPair* table,
                                       int count, int kind, float value)
{
    CZuvoDoc* design = DYNAMIC_DOWNCAST(CZuvoDoc, doc);
    if (gl == NULL || design == NULL || DYNAMIC_DOWNCAST(CEleGroup, group) == NULL)
        return 0;
    if (table == NULL)
        count = 0;
    float width = 0, height = 0;
    design->GetDesignSize(&width, &height);
    const std::vector<StitchEnds> ends = RecordStitchEnds(design->GetStiList());
    // A move or a mirror keeps the points of a stitch object whose sources all move with it.
    const bool keepsPoints = kind == kTransformMove || kind == kTransformMirror;
    CDudList handled;
    std::vector<CElement*> stitches = selectedOf(design->GetStiList());

    // Unselected stitch objects made from selected elements.
    for (CElement* e : selectedOf(design->GetEleList())) {
        CDudList* attached = attachedOf(e);
        if (attached == NULL)
            continue;
        if (attached->IsEmpty()) {
            e->DeleteAttachedList();
            continue;
        }
        for (CObject* o : snapshot(attached)) {
            CStitch* s = DYNAMIC_DOWNCAST(CStitch, o);
            if (s == NULL || s->IsSelected())
                continue;
            if (!hasSources(s)) {
                s->DeleteAttachedList();
                continue;
            }
            if (handled.FindPos(s) != NULL)
                continue;
            bool someUnselected = false;
            for (CObject* f : snapshot(attachedOf(s)))
                if (f != NULL && !((CElement*)f)->IsSelected())
                    someUnselected = true;
            if (!keepsPoints || someUnselected)
                s->SetKind(s->GetKind() | kRegenerateMark);
            handled.AddTail(s);
            CDudList sources;
            for (CObject* o2 : snapshot(attachedOf(s))) {
                CElement* f = (CElement*)o2;
                CElement* copy = f != NULL && f->IsSelected() ? copyOf(table, count, f) : NULL;
                if (copy == NULL) {
                    AddUniqueToList(&sources, f);
                    continue;
                }
                AddUniqueToList(&sources, copy);
                AddUniqueAttached(copy, s);
                copy->SetSelected(TRUE);
                detachStitch(f, s);
            }
            replaceSources(s, sources);
        }
    }
    if (!handled.IsEmpty()) {
        followCopiedLettering(handled, table, count);
        TransformStitchObjects(&handled, gl, 0, 0.0, width, height);
        handled.RemoveAll();
    }

    // Selected stitch objects with sources.
    for (CElement* e : stitches) {
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, e);
        if (s == NULL || !hasSources(s) || handled.FindPos(s) != NULL)
            continue;
        if (!keepsPoints)
            s->SetKind(s->GetKind() | kRegenerateMark);
        handled.AddTail(s);
        CDudList sources;
        for (CObject* o : snapshot(attachedOf(s))) {
            CElement* f = (CElement*)o;
            CElement* copy = copyOf(table, count, f);
            if (copy == NULL) {
                AddUniqueToList(&sources, f);
                continue;
            }
            AddUniqueToList(&sources, copy);
            AddUniqueAttached(copy, s);
            detachStitch(f, s);
        }
        replaceSources(s, sources);
    }
    if (!handled.IsEmpty()) {
        followCopiedLettering(handled, table, count);
        TransformStitchObjects(&handled, gl, 1, kind == kTransformRotate ? (double)value : 0.0, width,
                               height);
        handled.RemoveAll();
    }

    // Selected stitch objects without sources take the transform as they are.
    for (CElement* e : stitches) {
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, e);
        if (s == NULL || hasSources(s))
            continue;
        s->ApplyGl(gl, NULL);
        s->ComputeBoundingBox();
    }
    CPointD start;
    RejoinStitchEntries(design->GetStiList(), ends, design->GetStartPoint(start));
    return 1;
}

bool CZuvoDoc::PlaceStitchEndsInDesign(CStitch* s, double width, double height)
{
    if (s == NULL)
        return false;
    bool moved = false;
    for (CElePoint* end : {&s->Entry(), &s->Exit()}) {
        const CPointD p = end->GetPoint();
        if (p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height)
            continue;
        moved = true;
        clampInto(*end, width, height);
        const CPointD edge = end->GetPoint();
        double nearest = -1;
        CPointD onSources = edge;
        for (CObject* o : snapshot(attachedOf(s))) {
            CElement* source = DYNAMIC_DOWNCAST(CElement, o);
            double param = 0, distance = -1;
            const CPointD q = source != NULL ? source->NearestPoint(edge, &param, &distance) : edge;
            if (distance >= 0 && (nearest < 0 || distance < nearest)) {
                nearest = distance;
                onSources = q;
            }
        }
        end->SetPoint(onSources);
        // Sources that reach out of the area themselves give no point inside it.
        clampInto(*end, width, height);
    }
    return moved;
}

std::vector<CZuvoDoc::StitchEnds> CZuvoDoc::RecordStitchEnds(CDudList* stitches)
{
    std::vector<StitchEnds> ends;
    if (stitches != NULL)
        for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;)
            if (CStitch* s = DYNAMIC_DOWNCAST(CStitch, stitches->GetNext(pos)))
                ends.push_back({s, s->Entry().GetPoint(), s->Exit().GetPoint()});
    return ends;
}

int CZuvoDoc::RejoinStitchEntries(CDudList* stitches, const std::vector<StitchEnds>& before, CPointD start)
{
    if (stitches == NULL)
        return 0;
    auto recorded = [&before](CStitch* s) -> const StitchEnds* {
        for (const StitchEnds& e : before)
            if (e.stitch == s)
                return &e;
        return NULL;
    };
    auto joined = [](CPointD a, CPointD b) {
        return std::fabs(a.x - b.x) < 0.01 && std::fabs(a.y - b.y) < 0.01;
    };
    int rejoined = 0;
    // Where the object before ends, before and after the transform; the design start point does
    // not move.
    CPointD endedBefore = start, endsNow = start;
    bool known = true;
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, stitches->GetNext(pos));
        if (s == NULL)
            continue;
        const StitchEnds* was = recorded(s);
        if (known && was != NULL && joined(was->entry, endedBefore) &&
            !joined(s->Entry().GetPoint(), endsNow) && hasSources(s) &&
            !s->IsKindOf(RUNTIME_CLASS(CStitch_Font))) {
            CStitch* kept = (CStitch*)s->Clone(NULL);
            s->Entry().SetPoint(endsNow);
            if (s->Generate()) {
                s->ComputeBoundingBox();
                rejoined++;
            } else if (kept != NULL) {
                kept->Clone(s);
            }
            delete kept;
        }
        known = was != NULL;
        if (known)
            endedBefore = was->exit;
        endsNow = s->Exit().GetPoint();
    }
    return rejoined;
}

void CZuvoDoc::TransformStitchObjects(CDudList* list, CDudGl* gl, int sourcesMoved, double radians,
                                      double width, double height)
{
    if (list == NULL || gl == NULL)
        return;
    // Whole degrees, rounded to the nearest (halves away from zero, so that a turn by -90 gives
    // -90 and not -89), then brought into 0..360.
    int degrees = (int)std::lround(radians * 180.0 / 3.14159265358979);
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;

    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* f = DYNAMIC_DOWNCAST(CStitch, list->GetNext(pos));
        if (f == NULL)
            continue;
        if ((f->GetKind() & kRegenerateMark) == 0) {
            f->ApplyGl(gl, NULL);
            if (CDudList* members = f->GetMemberList()) {
                for (POSITION m = members->GetHeadPosition(); m != NULL;)
                    if (CStitch* member = DYNAMIC_DOWNCAST(CStitch, members->GetNext(m))) {
                        clampInto(member->Entry(), width, height);
                        clampInto(member->Exit(), width, height);
                    }
            } else if (f->CPly::GetKnotCount() > 0 && PlaceStitchEndsInDesign(f, width, height) &&
                       hasSources(f) && !f->IsKindOf(RUNTIME_CLASS(CStitch_Font))) {
                // The points moved with the object lead in from, or out to, outside the design:
                // they are made again from the ends brought back onto it.
                CStitch* kept = (CStitch*)f->Clone(NULL);
                if (!f->Generate() && kept != NULL)
                    kept->Clone(f);
                delete kept;
            }
            f->ComputeBoundingBox();
            continue;
        }
        f->SetKind(f->GetKind() & ~kRegenerateMark);
        if (CStitch_Font* font = DYNAMIC_DOWNCAST(CStitch_Font, f)) {
            if (sourcesMoved)
                turnStitchAngle(font, degrees);
            font->Regenerate(NULL);
            font->ComputeBoundingBox();
            continue;
        }
        f->SetKnots(0, NULL);
        if (!f->IsSelected()) {
            sourcesMoved = 1;
            for (CObject* o : snapshot(attachedOf(f)))
                if (o != NULL && !((CElement*)o)->IsSelected())
                    sourcesMoved = 0;
        }
        if (sourcesMoved) {
            f->ApplyGl(gl, NULL);
            PlaceStitchEndsInDesign(f, width, height);
        }
        if (isRegionFill(f) && hasSources(f)) {
            // The outer outline leads the sources again.
            CEleGroup arranged(new CDudList(*attachedOf(f)));
            arranged.ArrangeOuterFirst();
            f->SetAttachedList(new CDudList(*arranged.GetMemberList()));
            arranged.RemoveAllMembers();
        }
        if (sourcesMoved)
            turnStitchAngle(f, degrees);
        if (CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, f))
            radial->UpdateGuideLines();
        f->Generate();
        f->ComputeBoundingBox();
    }
}
