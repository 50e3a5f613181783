/*
 * Searches for the parameter nearest to a point by ranking boxes by their gap to it, keeping the
 * best sixteen and halving those, round after round. The boxes pass from the caller's list into a
 * local vector that owns them from then on. The final box gives the answer through whichever end
 * of its span lies nearer to the point.
 */
#include "elements/paramfinder.h"

#include <algorithm>
#include <vector>

namespace
{
// Squared distance from p to the rectangle (0 inside).
double boxGap(const CRectD& r, CPointD p)
{
    double dx = p.x < r.left ? r.left - p.x : (p.x > r.right ? p.x - r.right : 0.0);
    double dy = p.y < r.bottom ? r.bottom - p.y : (p.y > r.top ? p.y - r.top : 0.0);
    return dx * dx + dy * dy;
}
} // namespace

BOOL CParamFinder::FindNearestParam(CPointD p, CBoxSearch* search, double* value)
{
    if (value != NULL)
        *value = -1.0;
    if (search == NULL || search->m_pBoxes == NULL)
        return FALSE;
    std::vector<CSepBox*> boxes;
    for (POSITION pos = search->m_pBoxes->GetHeadPosition(); pos != NULL;) {
        CSepBox* b = (CSepBox*)search->m_pBoxes->GetNext(pos);
        if (b != NULL) {
            // boxGap needs left <= right and bottom <= top.
            b->Normalize();
            boxes.push_back(b);
        }
    }
    // RemoveAll empties the list without deleting the boxes, which the vector now holds.
    search->m_pBoxes->RemoveAll();
    delete search->m_pBoxes;
    search->m_pBoxes = NULL;
    if (boxes.empty() || search->m_pElement == NULL) {
        for (CSepBox* b : boxes)
            delete b;
        return FALSE;
    }

    // Keep the few boxes nearest to p and halve them until the nearest is tiny.
    const size_t keep = 16;
    // The round limit ends the search even if the boxes never get small enough.
    for (int round = 0; round < 60; round++) {
        std::stable_sort(boxes.begin(), boxes.end(),
                         [&](CSepBox* a, CSepBox* b) { return boxGap(*a, p) < boxGap(*b, p); });
        // The list is sorted by gap, so the farthest boxes are the ones dropped.
        while (boxes.size() > keep) {
            delete boxes.back();
            boxes.pop_back();
        }
        if (boxes.front()->m_dDiagonal < 0.00001)
            break;
        std::vector<CSepBox*> next;
        for (CSepBox* b : boxes) {
            CSepBox *h1 = NULL, *h2 = NULL;
            search->m_pElement->SplitSegmentBox(b, &h1, &h2);
            // The halves replace their parent, which is no longer needed.
            delete b;
            if (h1 != NULL)
                next.push_back(h1);
            if (h2 != NULL)
                next.push_back(h2);
        }
        boxes.swap(next);
        if (boxes.empty())
            return FALSE;
    }
    std::stable_sort(boxes.begin(), boxes.end(),
                     [&](CSepBox* a, CSepBox* b) { return boxGap(*a, p) < boxGap(*b, p); });
    CSepBox* best = boxes.front();
    // The end of the box's chord nearer to p.
    CPointD a = search->m_pElement->PointAtParam(best->m_dStart);
    CPointD b = search->m_pElement->PointAtParam(best->m_dStart + best->m_dSpan);
    // On a tie the start of the span is answered.
    if (value != NULL)
        *value = a.SquaredDistanceTo(p) <= b.SquaredDistanceTo(p) ? best->m_dStart
                                                                  : best->m_dStart + best->m_dSpan;
    for (CSepBox* box : boxes)
        delete box;
    return TRUE;
}
