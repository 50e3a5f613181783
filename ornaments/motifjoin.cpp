/*
 * Gathers the knots of a motif's elements in list order, frees the list, thins out knots that lie
 * too close together and builds one polyline from the rest.
 */
#include "ornaments/motifjoin.h"

#include <vector>

#include "elements/dudlist.h"
#include "elements/ply.h"

namespace
{
const double kMinStep = 0.5; // millimetres between kept knots
}

CDudList* motifJoinToPolyline(CDudList* list)
{
    if (list == NULL)
        return NULL;
    if (list->IsEmpty()) {
        delete list;
        return NULL;
    }
    // A single element goes back untouched, so its knots are not thinned.
    if (list->GetCount() == 1)
        return list;
    std::vector<CPointD> points;
    bool coloured = false;
    UINT colour = 0;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CObject* eEntry = list->GetNext(pos);
        CElement* e = DYNAMIC_DOWNCAST(CElement, eEntry);
        int n = 0;
        CPointD* knots = e != NULL ? e->GetKnots(&n) : NULL;
        if (knots != NULL && n > 0) {
            if (!coloured) {
                colour = e->GetColor();
                coloured = true;
            }
            points.insert(points.end(), knots, knots + n);
        }
        // The knots were copied into points, so this array is released for each element; deleting
        // null is harmless.
        delete[] knots;
    }
    list->DeleteAll();
    delete list;
    if (points.size() <= 1)
        return NULL;
    std::vector<CPointD> kept;
    kept.push_back(points[0]);
    for (size_t i = 1; i < points.size(); i++) {
        // The distance is measured from the last kept knot, so short steps add up: knots at 0, 0.3
        // and 0.6 on a line keep 0 and 0.6.
        if (points[i].DistanceTo(kept.back()) >= kMinStep)
            kept.push_back(points[i]);
    }
    if (kept.size() <= 1)
        return NULL;
    CPointD* knots = new CPointD[kept.size()];
    for (size_t i = 0; i < kept.size(); i++)
        knots[i] = kept[i];
    CPly* ply = new CPly(knots, (int)kept.size());
    ply->SetColor(colour);
    CDudList* joined = new CDudList;
    joined->AddTail(ply);
    return joined;
}
