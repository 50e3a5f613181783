#include "commands/segconvert.h"

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

// Segment codes of the compound conversion: bit 0x01 curved, 0x80 a curve through its knots.
const int kCurved = 0x01;
const int kThroughKnots = 0x80;

bool isCurve(CObject* e)
{
    return e->IsKindOf(RUNTIME_CLASS(CCurve));
}

void setThroughKnots(CElement* curve, int on)
{
    WORD kind = curve->GetKind();
    curve->SetKind(on ? (WORD)(kind | ELEKIND_THROUGH_KNOTS) : (WORD)(kind & ~ELEKIND_THROUGH_KNOTS));
}

// A piece of a compound under construction: the element's base fields, not selected, without the
// extra-markers flag and the closed bit (a piece is always open).
void preparePiece(CPly* piece, CElement* element)
{
    piece->CopyBaseFields(*element);
    piece->SetSelected(FALSE);
    piece->SetFlag200(FALSE);
    piece->SetKind((WORD)(piece->GetKind() & ~ELEKIND_CLOSED));
}

void finishGeometry(CElement* e)
{
    e->UpdateGeometry();
    e->ComputeBoundingBox();
}

// The pieces of a partly flagged plain element, in alternating runs of flagged and unflagged knots.
// A flagged run takes the other kind and is widened by one knot on either side; an unflagged run
// keeps the element's kind and contributes no piece when it is a single knot.
CElement* convertPartly(CElement* element, int n, const int* flags, int passPoint, bool closed, bool curved)
{
    CCompound* compound = closed ? new CClsCompound : new CCompound;
    compound->CopyBaseFields(*element);
    int f = -1, u = -1;
    if (flags[0])
        f = 0;
    else
        u = 0;
    int fe = -1, ue = -1;
    while (fe < n - 1 && ue < n - 1) {
        if (f > u) {
            fe = f;
            while (fe + 1 < n && flags[fe + 1])
                fe++;
            if (fe + 1 < n)
                u = fe + 1;
            CPly* piece = curved ? new CPly : new CCurve;
            preparePiece(piece, element);
            if (!curved)
                setThroughKnots(piece, passPoint);
            CPointD p;
            if (f > 0) {
                p = element->GetKnot(f - 1);
                piece->AppendKnot(&p);
            }
            for (int k = f; k <= fe; k++) {
                p = element->GetKnot(k);
                piece->AppendKnot(&p);
            }
            if (fe < n - 1) {
                p = element->GetKnot(fe + 1);
                piece->AppendKnot(&p);
            } else if (closed && n > 2) {
                p = element->GetKnot(0);
                piece->AppendKnot(&p);
            }
            finishGeometry(piece);
            compound->AddMember(piece);
            f = fe;
        } else {
            ue = u;
            while (ue + 1 < n && !flags[ue + 1])
                ue++;
            if (ue + 1 < n)
                f = ue + 1;
            CPly* piece = curved ? new CCurve : new CPly;
            preparePiece(piece, element);
            CPointD p;
            for (int k = u; k <= ue; k++) {
                p = element->GetKnot(k);
                piece->AppendKnot(&p);
            }
            if (ue == n - 1 && closed && n > 2) {
                p = element->GetKnot(0);
                piece->AppendKnot(&p);
            }
            if (piece->GetKnotCount() < 2) {
                delete piece;
            } else {
                finishGeometry(piece);
                compound->AddMember(piece);
            }
            u = ue;
        }
    }
    int members = compound->GetMemberCount();
    if (members == 0) {
        delete compound;
        return NULL;
    }
    if (members == 1) {
        CElement* only = (CElement*)compound->GetMemberList()->RemoveHead();
        delete compound;
        return only;
    }
    finishGeometry(compound);
    return compound;
}

// Segment kinds around knot i change: an open compound's end knots are skipped; a closed compound
// takes knot positions modulo n.
void toggleAt(std::vector<int>& codes, int i, bool closed)
{
    int n = (int)codes.size();
    auto curved = [&](int k) { return (codes[k] & kCurved) != 0; };
    auto straight = [&](int k) { return codes[k] == 0; };
    if (closed) {
        int p = ((i - 1) % n + n) % n;
        int q = ((i - 2) % n + n) % n;
        int r = (i + 2) % n;
        if (straight(i)) {
            codes[i] = kCurved;
            codes[p] = kCurved;
        } else if (curved(i) && straight(p)) {
            codes[p] = kCurved;
        } else if (straight(q)) {
            codes[p] = 0;
        } else if (straight(r)) {
            codes[i] = 0;
        } else {
            codes[p] = 0;
            codes[i] = 0;
        }
        return;
    }
    if (i <= 0 || i >= n - 1)
        return;
    if (straight(i)) {
        codes[i] = kCurved;
        codes[i - 1] = kCurved;
    } else if (curved(i) && straight(i - 1)) {
        codes[i - 1] = kCurved;
    } else if (i >= 2 && straight(i - 2)) {
        codes[i - 1] = 0;
    } else if (i < n - 2 && straight(i + 2)) {
        codes[i] = 0;
    } else {
        codes[i - 1] = 0;
        codes[i] = 0;
    }
}

CPly* newPiece(int code, CPointD p, UINT colour, int layer)
{
    CPly* piece;
    if (code & kCurved) {
        piece = new CCurve;
        setThroughKnots(piece, code & kThroughKnots);
    } else {
        piece = new CPly;
    }
    piece->AppendKnot(&p);
    piece->AppendKnot(&p);
    piece->SetColor(colour);
    piece->SetLayer(layer);
    return piece;
}

} // namespace

CElement* ConvertKnotSegments(CElement* element, int n, const int* flags, int passPoint)
{
    if (element == NULL || flags == NULL || n <= 1 || element->IsKindOf(RUNTIME_CLASS(CCompound)))
        return NULL;
    if (element->IsKindOf(RUNTIME_CLASS(CArc)))
        return element->Clone(NULL);
    if (!element->IsKindOf(RUNTIME_CLASS(CPly)))
        return NULL;
    bool closed = element->IsKindOf(RUNTIME_CLASS(CClsCurve)) || element->IsKindOf(RUNTIME_CLASS(CPlygon));
    bool curved = isCurve(element);
    int flagged = 0;
    for (int k = 0; k < n; k++)
        if (flags[k])
            flagged++;
    if (flagged == 0)
        return NULL;
    if (flagged < n)
        return convertPartly(element, n, flags, passPoint, closed, curved);

    CPly* result;
    if (curved)
        result = closed ? new CPlygon : new CPly;
    else
        result = closed ? (CPly*)new CClsCurve : new CCurve;
    result->CopyBaseFields(*element);
    // The copied kind word is the old element's: a new curve takes its through-knots bit from the
    // option instead.
    if (!curved)
        setThroughKnots(result, passPoint);
    for (int k = 0; k < n; k++) {
        CPointD p = element->GetKnot(k);
        result->AppendKnot(&p);
    }
    finishGeometry(result);
    return result;
}

CCompound* ConvertCompoundSegments(CCompound* compound, const int* marks, int nMarks)
{
    if (compound == NULL)
        return NULL;
    int n = 0;
    CPointD* copy = compound->GetKnots(&n);
    if (copy == NULL || n < 1) {
        delete[] copy;
        return NULL;
    }
    std::vector<CPointD> knots(copy, copy + n);
    delete[] copy;
    bool closed = compound->IsKindOf(RUNTIME_CLASS(CClsCompound));

    // codes[i] is the kind of the segment that starts at knot i; a joint takes the code of the
    // piece that starts there.
    std::vector<int> codes(n, 0);
    UINT colour = 0;
    int layer = 0;
    int base = 0;
    CDudList* pieces = compound->GetMemberList();
    for (POSITION pos = pieces ? pieces->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* piece = (CElement*)pieces->GetNext(pos);
        int c = piece->GetKnotCount();
        int code = 0;
        if (isCurve(piece))
            code = kCurved | ((piece->GetKind() & ELEKIND_THROUGH_KNOTS) ? kThroughKnots : 0);
        for (int k = base; k < base + c && k < n; k++)
            codes[k] = code;
        if (c > 0)
            base += c - 1;
        colour = piece->GetColor();
        layer = piece->GetLayer();
    }

    std::vector<int> sorted(marks, marks + (marks ? nMarks : 0));
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    for (int i : sorted)
        if (i >= 0 && i < n)
            toggleAt(codes, i, closed);

    // A closed outline may start anywhere: a lone curved span at either end is moved inside so
    // that it joins its neighbours. An open outline keeps its start and end where they are.
    if (closed && n >= 2) {
        if ((codes[0] & kCurved) && codes[1] == 0) {
            std::rotate(codes.begin(), codes.begin() + 1, codes.end());
            std::rotate(knots.begin(), knots.begin() + 1, knots.end());
        }
        if ((codes[n - 1] & kCurved) && codes[n - 2] == 0) {
            std::rotate(codes.begin(), codes.end() - 1, codes.end());
            std::rotate(knots.begin(), knots.end() - 1, knots.end());
        }
    }
    // No segment starts at the last knot of an open outline: it ends the last piece.
    if (!closed && n >= 2)
        codes[n - 1] = codes[n - 2];

    CCompound* result = closed ? new CClsCompound : new CCompound;
    result->SetColor(colour);
    result->SetLayer(layer);
    CPly* current = newPiece(codes[0], knots[0], colour, layer);
    result->AddMember(current);
    for (int k = 1; k < n; k++) {
        current->SetLastKnot(knots[k]);
        if (codes[k] != codes[k - 1]) {
            current = newPiece(codes[k], knots[k], colour, layer);
            result->AddMember(current);
        } else if (k < n - 1 || closed) {
            current->AppendKnot(&knots[k]);
        }
    }
    if (closed)
        current->SetLastKnot(knots[0]);
    for (POSITION pos = result->GetMemberList()->GetHeadPosition(); pos != NULL;)
        finishGeometry((CElement*)result->GetMemberList()->GetNext(pos));
    return result;
}

void SetConvertedBaseFields(CElement* converted, CElement* current, int passPoint)
{
    // Closedness belongs to the converted element's class, not to the copied kind word.
    WORD closed = converted->GetKind() & ELEKIND_CLOSED;
    converted->CopyBaseFields(*current);
    converted->SetKind((WORD)((converted->GetKind() & ~ELEKIND_CLOSED) | closed));
    if (isCurve(converted) && !isCurve(current) && !current->IsKindOf(RUNTIME_CLASS(CCompound)))
        setThroughKnots(converted, passPoint);
}

CElement* ConvertSegmentsAtMarks(CElement* current, const int* marks, int nMarks, int passPoint)
{
    if (current == NULL || marks == NULL || nMarks <= 0)
        return NULL;
    CElement* result;
    if (current->IsKindOf(RUNTIME_CLASS(CCompound))) {
        result = ConvertCompoundSegments((CCompound*)current, marks, nMarks);
    } else {
        int n = 0;
        delete[] current->GetKnots(&n);
        if (n <= 0)
            return NULL;
        std::vector<int> flags(n, 0);
        for (int k = 0; k < nMarks; k++)
            if (marks[k] >= 0 && marks[k] < n)
                flags[marks[k]] = 1;
        result = ConvertKnotSegments(current, n, flags.data(), passPoint);
    }
    if (result == NULL)
        return NULL;
    if (result->IsKindOf(RUNTIME_CLASS(CCompound)) && ((CCompound*)result)->GetMemberCount() == 0) {
        delete result;
        return NULL;
    }
    finishGeometry(result);
    SetConvertedBaseFields(result, current, passPoint);
    return result;
}
