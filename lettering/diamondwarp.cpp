/*
 * Cuts a closed ring of 16 envelope knots into six open pieces, four halves and two sides, and
 * builds from them an outline compound that can be edited and read back into the ring. Guide kinds
 * 0 and 2 use all 16 knots, while 1 and 3 use every second one and refill the gaps with midpoints
 * on the way back. The kPieces table ties piece numbers to ring knots, so building, storing and
 * straightening depend on the same piece order. Other functions sample two joined halves as evenly
 * numbered points; for curved halves the caller first needs the table from DiamondBuildHalfTable.
 */
#include "lettering/diamondwarp.h"

#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/ply.h"

#include <cmath>

namespace
{
// Envelope knots of each piece: first knot and count for the 16-knot kinds (0, 2); the 8-knot
// kinds (1, 3) take every other one of them.
struct PieceSpan {
    int first;
    int count;
};
// Neighbouring pieces share their end knot, and the last one runs 12, 13, 14, 15 and back to 0.
// Pieces 2 and 5 are the sides, the others the halves.
const PieceSpan kPieces[kDiamondPieces] = {{0, 3}, {2, 3}, {4, 5}, {8, 3}, {10, 3}, {12, 5}};

bool fewKnots(int guideKind)
{
    return guideKind == 1 || guideKind == 3;
}

bool isSide(int piece)
{
    return piece == 2 || piece == 5;
}

CPointD midpoint(const CPointD& a, const CPointD& b)
{
    return CPointD((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

CPly* newPiece(int guideKind, int n)
{
    // Kinds 2 and 3 are straight throughout. Kind 1 mixes both: its two-knot halves are plain
    // plies, its three-knot sides curves.
    if (guideKind >= 2 || n < 3)
        return new CPly;
    return new CCurve;
}

// The knots of an element as a new array (the caller's), with their number; null and 0 without
// knots.
CPointD* copyKnots(CElement* piece, int* n)
{
    *n = 0;
    if (piece == NULL)
        return NULL;
    int count = 0;
    CPointD* knots = piece->GetKnots(&count);
    if (knots != NULL && count <= 0) {
        delete[] knots;
        knots = NULL;
    }
    *n = knots != NULL ? count : 0;
    return knots;
}

// The parameter counts knots, not length: 2.25 lies a quarter of the way from knot 2 to knot 3.
CPointD pointOfKnots(const CPointD* knots, int n, double t)
{
    if (knots == NULL || n <= 0)
        return CPointD();
    if (!(t > 0.0))
        t = 0.0;
    if (t > n - 1)
        t = n - 1;
    int k = (int)std::floor(t);
    if (k >= n - 1)
        return knots[n - 1];
    return knots[k] + (knots[k + 1] - knots[k]) * (t - k);
}
} // namespace

// Works in place. t averages the first quarter-step of both sides at each end, pointing from the
// edge 0 to 4 towards the edge 8 to 12. Each edge's middle knot moves outwards by two steps and
// its neighbours by one: with sides 40 long and evenly spaced knots, t is 10 long and the tips
// move 20. Corners and side knots stay.
void DiamondFromBoxEnvelope(CPointD e[kDiamondEnvelopeKnots])
{
    CPointD t = (e[15] - e[0] + e[5] - e[4] + e[12] - e[13] + e[8] - e[7]) * 0.25;
    e[1] = e[1] - t;
    e[2] = e[2] - t * 2.0;
    e[3] = e[3] - t;
    e[9] = e[9] + t;
    e[10] = e[10] + t * 2.0;
    e[11] = e[11] + t;
}

int DiamondPieceKnotCount(int guideKind, int piece)
{
    if (piece < 0 || piece >= kDiamondPieces)
        return 0;
    int n = kPieces[piece].count;
    // Integer division keeps both end knots: 3 becomes 2 and 5 becomes 3.
    return fewKnots(guideKind) ? n / 2 + 1 : n;
}

CPly* DiamondMakePiece(const CPointD env[kDiamondEnvelopeKnots], int guideKind, int piece)
{
    int n = DiamondPieceKnotCount(guideKind, piece);
    if (n == 0)
        return NULL;
    int step = fewKnots(guideKind) ? 2 : 1;
    CPointD* knots = new CPointD[n];
    // The modulo closes the ring: piece 5 takes knots 12 to 15 and then 16 % 16 = 0, or 12, 14 and
    // 0 with step 2.
    for (int i = 0; i < n; i++)
        knots[i] = env[(kPieces[piece].first + i * step) % kDiamondEnvelopeKnots];
    CPly* ply = newPiece(guideKind, n);
    ply->SetKnots(n, knots);
    ply->UpdateGeometry();
    ply->ComputeBoundingBox();
    return ply;
}

CClsCompound* DiamondBuildOutline(const CPointD env[kDiamondEnvelopeKnots], int guideKind)
{
    CClsCompound* outline = new CClsCompound;
    outline->SetFlags(outline->GetFlags() | ELEFLAG_ALT_HANDLES | ELEFLAG_NO_HANDLES);
    // Members go in by piece number, the order in which DiamondStoreEnvelope reads them back.
    for (int piece = 0; piece < kDiamondPieces; piece++)
        outline->AddMember(DiamondMakePiece(env, guideKind, piece));
    outline->ComputeBoundingBox();
    outline->SetColor(0);
    return outline;
}

// The inverse of DiamondBuildOutline. All pieces are read and their knot counts checked before env
// is written, so a false answer leaves env unchanged.
bool DiamondStoreEnvelope(CEleGroup* outline, int guideKind, CPointD env[kDiamondEnvelopeKnots])
{
    if (outline == NULL || outline->GetMemberCount() != kDiamondPieces)
        return false;
    CDudList* members = outline->GetMemberList();
    CPointD* knots[kDiamondPieces] = {};
    bool ok = true;
    for (int piece = 0; piece < kDiamondPieces; piece++) {
        int n = 0;
        knots[piece] = copyKnots((CElement*)members->GetAtIndex(piece), &n);
        if (n != DiamondPieceKnotCount(guideKind, piece))
            ok = false;
    }
    if (ok) {
        for (int piece = 0; piece < kDiamondPieces; piece++) {
            const CPointD* k = knots[piece];
            int first = kPieces[piece].first;
            if (!fewKnots(guideKind)) {
                // Every knot but the last (the next piece's first).
                for (int i = 0; i + 1 < kPieces[piece].count; i++)
                    env[first + i] = k[i];
            } else if (isSide(piece)) {
                env[first] = k[0];
                env[first + 1] = midpoint(k[0], k[1]);
                env[first + 2] = k[1];
                env[first + 3] = midpoint(k[1], k[2]);
            } else {
                env[first] = k[0];
                env[first + 1] = midpoint(k[0], k[1]);
            }
        }
    }
    for (CPointD* k : knots)
        delete[] k;
    return ok;
}

int DiamondHandleClass(int guideKind, int handle)
{
    // Handles here number the eight kept knots, so handle 3 is ring knot 6. Corners answer 3, tips
    // of the halves 2, middles of the sides 1, anything else 0.
    if (fewKnots(guideKind)) {
        switch (handle) {
        case 0:
        case 2:
        case 4:
        case 6:
            return 3;
        case 1:
        case 5:
            return 2;
        case 3:
        case 7:
            return 1;
        }
        return 0;
    }
    if (handle < 0 || handle > 15)
        return 0;
    if (handle % 4 == 0)
        return 3;
    if ((handle >= 1 && handle <= 3) || (handle >= 9 && handle <= 11))
        return 2;
    return 1;
}

// Answers how many entries of pieces were filled; the remaining ones are not written.
int DiamondStraightenPieces(int guideKind, int handle, int pieces[2])
{
    if (fewKnots(guideKind)) {
        // The halves have two knots and are always straight.
        if (handle == 0 || handle == 6) {
            // Handles 0 and 6 are ring knots 0 and 12, the two ends of side 5; handles 2 and 4
            // likewise end side 2.
            pieces[0] = 5;
            return 1;
        }
        if (handle == 2 || handle == 4) {
            pieces[0] = 2;
            return 1;
        }
        return 0;
    }
    // The two pieces that meet at each corner or tip of the 16-knot outline: the knot ends the
    // first and begins the second (the left side ends at the bottom-left corner).
    static const int kMeeting[][3] = {{0, 5, 0}, {2, 0, 1}, {4, 1, 2}, {8, 2, 3}, {10, 3, 4}, {12, 4, 5}};
    for (const auto& m : kMeeting)
        if (m[0] == handle) {
            pieces[0] = m[1];
            pieces[1] = m[2];
            return 2;
        }
    return 0;
}

void DiamondStraightenPiece(CElement* piece)
{
    int n = 0;
    CPointD* knots = copyKnots(piece, &n);
    if (n > 2) {
        CPointD first = knots[0];
        CPointD span = knots[n - 1] - first;
        // The end knots stay, so the piece remains joined to its neighbours. Inner knots are
        // spread evenly on the chord: with five knots they land at 1/4, 1/2 and 3/4.
        for (int i = 1; i < n - 1; i++)
            piece->SetKnot(i, first + span * ((double)i / (n - 1)));
        piece->UpdateGeometry();
        piece->ComputeBoundingBox();
    }
    delete[] knots;
}

CPly* DiamondConvertPiece(CElement* piece, int guideKind, int n)
{
    int m = 0;
    CPointD* s = copyKnots(piece, &m);
    if (s == NULL || n < 2)
        return NULL;
    CPointD* knots = new CPointD[n];
    if (m == n) {
        for (int i = 0; i < n; i++)
            knots[i] = s[i];
    } else if (m == 2 && n == 3) {
        knots[0] = s[0];
        knots[1] = midpoint(s[0], s[1]);
        knots[2] = s[1];
    } else if (m == 3 && n == 2) {
        knots[0] = s[0];
        knots[1] = s[2];
    } else if (m == 3 && n == 5) {
        knots[0] = s[0];
        knots[1] = midpoint(s[0], s[1]);
        knots[2] = s[1];
        knots[3] = midpoint(s[1], s[2]);
        knots[4] = s[2];
    } else if (m == 5 && n == 3) {
        knots[0] = s[0];
        knots[1] = s[2];
        knots[2] = s[4];
    } else {
        for (int i = 0; i < n; i++)
            knots[i] = pointOfKnots(s, m, (double)i * (m - 1) / (n - 1));
    }
    delete[] s;
    CPly* ply = newPiece(guideKind, n);
    ply->SetKnots(n, knots);
    ply->UpdateGeometry();
    ply->CopyBaseFields(*piece);
    // Computed after CopyBaseFields, so the box is that of the new knots.
    ply->ComputeBoundingBox();
    return ply;
}

// Entry i is the fractional index, among the generated points of a straight reference curve from x
// = 0 to 20, at which x reaches i. This makes steps even in distance although the generated points
// need not be.
void DiamondBuildHalfTable(double table[kDiamondHalfTable])
{
    CCurve reference;
    CPointD* knots = new CPointD[3];
    knots[0] = CPointD(0.0, 0.0);
    knots[1] = CPointD(10.0, 0.0);
    knots[2] = CPointD(20.0, 0.0);
    reference.SetKnots(3, knots);
    int n = reference.GetGeneratedCount();
    const double* p = reference.GetGeneratedPoints();
    for (int i = 0; i < kDiamondHalfTable; i++) {
        // Entries no generated point reaches keep an even spread over the generated points.
        table[i] = n > 1 ? (double)i * (n - 1) / (kDiamondHalfTable - 1) : 0.0;
        for (int k = 0; p != NULL && k < n; k++) {
            // The tolerance lets a point a hair short of i count as reaching it. If points 3 and 4
            // lie at x = 4 and 6, entry 5 is 3 + (5 - 4) / (6 - 4) = 3.5.
            if (p[2 * k] > i - 0.00001) {
                table[i] = k == 0 ? 0.0 : (k - 1) + (i - p[2 * (k - 1)]) / (p[2 * k] - p[2 * (k - 1)]);
                break;
            }
        }
    }
}

CPointD DiamondPointAtParam(const double* pairs, int n, double t)
{
    if (pairs == NULL || n <= 0)
        return CPointD();
    // Written as a negation so that a NaN also becomes 0.
    if (!(t > 0.0))
        t = 0.0;
    if (t > n - 1)
        t = n - 1;
    int k = (int)std::floor(t);
    CPointD p(pairs[2 * k], pairs[2 * k + 1]);
    // The last point has no successor to interpolate towards.
    if (k >= n - 1)
        return p;
    CPointD q(pairs[2 * k + 2], pairs[2 * k + 3]);
    return p + (q - p) * (t - k);
}

void DiamondSampleHalves(CElement* first, CElement* second, int guideKind,
                         const double half[kDiamondHalfTable], int direction, CPointD out[kDiamondSamples])
{
    CCurve* curveA = dynamic_cast<CCurve*>(first);
    CCurve* curveB = dynamic_cast<CCurve*>(second);
    // Only two real curves of kind 0 use the half table; anything else is sampled along its knots
    // below.
    if (guideKind == 0 && curveA != NULL && curveB != NULL) {
        const double* a = curveA->GetGeneratedPoints();
        const double* b = curveB->GetGeneratedPoints();
        int na = curveA->GetGeneratedCount(), nb = curveB->GetGeneratedCount();
        if (direction >= 0) {
            // Stops at 19 because the second half supplies the shared tip as out[20]; the samples
            // end at out[40].
            for (int i = 0; i < 20; i++)
                out[i] = DiamondPointAtParam(a, na, half[i]);
            for (int i = 0; i <= 20; i++)
                out[20 + i] = DiamondPointAtParam(b, nb, half[i]);
        } else {
            // Backwards, the second half is walked from its end to just before the tip, then the
            // first half from the tip to its start.
            for (int i = 0; i < 20; i++)
                out[i] = DiamondPointAtParam(b, nb, half[20 - i]);
            for (int i = 0; i <= 20; i++)
                out[20 + i] = DiamondPointAtParam(a, na, half[20 - i]);
        }
        return;
    }
    // Both halves joined into one line of knots, the shared tip once.
    int na = 0, nb = 0;
    CPointD* a = copyKnots(first, &na);
    CPointD* b = copyKnots(second, &nb);
    int n = na + (nb > 0 ? nb - 1 : 0);
    CPointD* joined = n > 0 ? new CPointD[n] : NULL;
    for (int i = 0; i < na; i++)
        joined[i] = a[i];
    for (int i = 1; i < nb; i++)
        joined[na + i - 1] = b[i];
    for (int i = 0; i < kDiamondSamples; i++) {
        // Samples are even per knot segment, not per length. A negative direction only reverses
        // the output order.
        CPointD p = pointOfKnots(joined, n, (double)i * (n - 1) / (kDiamondSamples - 1));
        out[direction >= 0 ? i : kDiamondSamples - 1 - i] = p;
    }
    delete[] joined;
    delete[] a;
    delete[] b;
}

// False leaves both outputs unwritten. Kind 2, knot 4 with start 5 gives 4 and 6. The start can
// exceed the end, as with 12 and 6 for kind 0, knot 0.
bool DiamondRefWidening(int guideKind, int knot, double start, double* newStart, double* newEnd)
{
    // Guide kind, knot, whether the start is set (else moved back from the current one) and by how
    // much, and the end. Kind 1 is never widened.
    struct Widening {
        int kind, knot;
        bool set;
        double start, end;
    };
    static const Widening kWidenings[] = {
        {0, 0, true, 12, 6},  {0, 4, false, 0, 6}, {0, 12, false, 0, 6}, {0, 8, false, 2, 6},
        {2, 0, true, 12, 8},  {2, 2, false, 1, 4}, {2, 10, false, 1, 4}, {2, 4, false, 1, 6},
        {2, 12, false, 1, 6}, {2, 8, false, 3, 6}, {3, 0, true, 6, 3},   {3, 2, false, 0, 3},
        {3, 6, false, 0, 3},  {3, 4, false, 1, 3},
    };
    for (const Widening& w : kWidenings)
        if (w.kind == guideKind && w.knot == knot) {
            *newStart = w.set ? w.start : start - w.start;
            *newEnd = w.end;
            return true;
        }
    return false;
}
