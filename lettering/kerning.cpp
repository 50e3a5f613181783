/*
 * Finds the smallest horizontal gap between the outlines of two letters. letterKerning gathers the
 * stroke members of the character and of a moved copy of its neighbour into two lists;
 * letterGapLists pairs their elements, letterGapElements cuts each pair into straight edges, and
 * letterGapSegments measures two edges. The smallest value travels back up the same way. At edge
 * level "nothing facing" is kNoGap, which letterGapLists turns into 0 for its caller.
 */
#include "lettering/kerning.h"

#include <cmath>
#include <vector>

#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "lettering/characters.h"

namespace
{
const float kFlat = 0.0005f;
const double kContact = 0.0005;
const double kNoGap = 999999.99;

// x of the (not flat) segment at height y.
float xAt(PointF p1, PointF p2, float y)
{
    // Divides by the height difference, so the caller has to rule out a flat segment first. From
    // (0, 0) to (2, 4) the height 1 gives x = 0.5.
    return p1.x + (y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y);
}

// The element's knots as single-precision points, with the closing edge's end (knot 0 again) when
// the element is closed.
std::vector<PointF> edgePoints(CElement* e)
{
    std::vector<PointF> points;
    int n = 0;
    CPointD* knots = e->GetKnots(&n);
    for (int i = 0; knots != NULL && i < n; i++)
        points.push_back(PointF{(float)knots[i].x, (float)knots[i].y});
    delete[] knots;
    // The test for points comes first because front() on an empty vector is undefined.
    if (!points.empty() && (e->GetKind() & ELEKIND_CLOSED) != 0)
        points.push_back(points.front());
    return points;
}

// Appends the members of every stroke of the glyph (its outlines or rails; guide lines are no
// members) to the list.
void collectPieces(CStdChar* glyph, CDudList* out)
{
    CDudList* strokes = glyph->GetMemberList();
    if (strokes == NULL)
        return;
    for (POSITION pos = strokes->GetHeadPosition(); pos != NULL;) {
        CObject* strokeObject = strokes->GetNext(pos);
        CEleGroup* stroke = DYNAMIC_DOWNCAST(CEleGroup, strokeObject);
        if (stroke != NULL && stroke->GetMemberList() != NULL)
            out->AppendList(stroke->GetMemberList());
    }
}
} // namespace

double letterGapSegments(PointF a1, PointF a2, PointF b1, PointF b2, int* overlap)
{
    float aLow = std::fmin(a1.y, a2.y), aHigh = std::fmax(a1.y, a2.y);
    float bLow = std::fmin(b1.y, b2.y), bHigh = std::fmax(b1.y, b2.y);
    if (aLow > bHigh || bLow > aHigh) {
        *overlap = 0;
        return kNoGap;
    }
    *overlap = 1;
    bool aFlat = std::fabs(a1.y - a2.y) < kFlat;
    bool bFlat = std::fabs(b1.y - b2.y) < kFlat;
    if (aFlat && bFlat)
        return std::fmin(b1.x, b2.x) - std::fmax(a1.x, a2.x);
    if (aFlat)
        return xAt(b1, b2, a2.y) - std::fmax(a1.x, a2.x);
    if (bFlat)
        return std::fmin(b1.x, b2.x) - xAt(a1, a2, b2.y);
    // f1 (f2) is not negative when a1 (a2) lies within b's heights.
    float f1 = (b2.y - a1.y) * (a1.y - b1.y);
    float f2 = (b2.y - a2.y) * (a2.y - b1.y);
    // The distance between two straight edges changes linearly with height, so its extremes lie at
    // the ends of the shared heights. Here both ends belong to a, in the next case both belong to
    // b.
    if (f1 >= 0 && f2 >= 0)
        return std::fmin(std::fabs(xAt(b1, b2, a1.y) - a1.x), std::fabs(xAt(b1, b2, a2.y) - a2.x));
    if (f1 <= 0 && f2 <= 0)
        return std::fmin(std::fabs(b1.x - xAt(a1, a2, b1.y)), std::fabs(b2.x - xAt(a1, a2, b2.y)));
    // One end of each segment lies within the other's heights: the end of b that does.
    float e = (a2.y - b1.y) * (b1.y - a1.y) < 0 ? b2.x - xAt(a1, a2, b2.y) : b1.x - xAt(a1, a2, b1.y);
    // Example: a from (0, 0) to (0, 4) and b from (3, 2) to (5, 6) give f1 = -12 and f2 = 4. The
    // end of b inside a's heights is b1, so e = 3; at a2's height b has x = 4, and the answer is
    // min(4, 3) = 3.
    if (f1 >= 0)
        return std::fmin(xAt(b1, b2, a1.y) - a1.x, e);
    return std::fmin(xAt(b1, b2, a2.y) - a2.x, e);
}

double letterGapElements(CElement* e, CElement* f)
{
    std::vector<PointF> left = edgePoints(e), right = edgePoints(f);
    double best = kNoGap;
    // Written as i + 1 < size because size() - 1 would wrap round for an element without knots.
    for (size_t i = 0; i + 1 < left.size(); i++)
        for (size_t j = 0; j + 1 < right.size(); j++) {
            int overlap = 0;
            double d = letterGapSegments(left[i], left[i + 1], right[j], right[j + 1], &overlap);
            if (!overlap)
                continue;
            if (std::fabs(d) <= kContact)
                return 0.0;
            if (std::fabs(d) < best)
                best = std::fabs(d);
        }
    return best;
}

double letterGapLists(CDudList* a, CDudList* b)
{
    if (a == NULL || b == NULL)
        return 0.0;
    double best = kNoGap;
    bool found = false;
    // The outer loop runs over b, the left letter, since letterGapElements expects the left
    // element first.
    for (POSITION pb = b->GetHeadPosition(); pb != NULL;) {
        CElement* left = (CElement*)b->GetNext(pb);
        if (left == NULL || left->GetKnotCount() <= 0)
            continue;
        for (POSITION pa = a->GetHeadPosition(); pa != NULL;) {
            CElement* right = (CElement*)a->GetNext(pa);
            if (right == NULL || right->GetKnotCount() <= 0)
                continue;
            double d = letterGapElements(left, right);
            if (std::fabs(d) < kContact)
                return 0.0;
            if (d < best) {
                best = d;
                found = true;
            }
        }
    }
    // Without a pair below kNoGap, found is still false and the marker value does not reach the
    // caller.
    return found ? best : 0.0;
}

double letterKerning(CEleChar* character, CEleChar* left)
{
    if (character == NULL || left == NULL)
        return 0.0;
    CStdChar* glyph = character->GetStdChar();
    if (glyph == NULL || left->GetStdChar() == NULL)
        return 0.0;
    CRectD* box = glyph->ComputeBoundingBox();
    if (box == NULL)
        return 0.0;
    // The neighbour's copy is set so that its box touches the character's box from the left.
    CStdChar* neighbour = (CStdChar*)left->GetStdChar()->Clone(NULL);
    CRectD* neighbourBox = neighbour->ComputeBoundingBox();
    double gap = 0.0;
    if (neighbourBox != NULL) {
        // With the box starting at 10 and the neighbour's ending at 8, the copy moves by +2.
        neighbour->Move(CPointD(box->left - neighbourBox->right, 0.0), NULL);
        CDudList mine, theirs;
        collectPieces(glyph, &mine);
        collectPieces(neighbour, &theirs);
        gap = letterGapLists(&mine, &theirs);
        // The collected members still belong to the two glyphs, so the lists let go of them before
        // they are destroyed and before the copy is deleted.
        mine.RemoveAll();
        theirs.RemoveAll();
    }
    delete neighbour;
    return gap;
}
