// Row layout of the shape commands (CCmd3FontShape): natural spacing of a row, spreading a row over
// a guide and straight guides.
#include "letteringtool/fontshape.h"

#include "elements/curve.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "lettering/characters.h"
#include "lettering/rows.h"

#include <cmath>
#include <vector>

namespace
{
// A row whose left edge moved by no more than this keeps its letters where they are.
const double kKeepLeft = 0.005;
// Kerning values below this do not narrow the fit.
const double kFitKerning = 0.05;
// A blank width this small was never measured (letterings read through archives).
const double kUnmeasuredBlank = 0.005;
// Kind bit of a guide that closes on itself. FitRowToGuide then shares the leftover length over as
// many gaps as there are text positions, instead of one fewer.
const WORD kClosedGuide = 0x0008;

// The letter at a text position, or null for a blank.
CEleChar* letterAtPosition(CEleRow* row, int position)
{
    int empty = 0;
    return DYNAMIC_DOWNCAST(CEleChar, row->GetMemberAtChar(position, &empty));
}

// The width counts as positive whichever way round the box's left and right stand; a letter
// without a glyph or box counts as 0.
double glyphWidth(CEleChar* letter)
{
    CStdChar* glyph = letter->GetStdChar();
    CRectD* box = glyph != nullptr ? glyph->GetBoundingBox() : nullptr;
    return box != nullptr ? std::fabs(box->Width()) : 0.0;
}
} // namespace

CPly* CCmd3FontShape::MakeStraightGuide(CPointD start, CPointD end, int count, bool curved)
{
    // A single knot would make the division by count - 1 below a division by zero.
    if (count < 2)
        return nullptr;
    CPointD* knots = new CPointD[count];
    // Three knots from (0, 0) to (10, 0) land at x = 0, 5 and 10, so both ends are hit exactly.
    for (int i = 0; i < count; i++)
        knots[i] = start + (end - start) * ((double)i / (count - 1));
    CPly* guide = curved ? new CCurve : new CPly;
    guide->SetKnots(count, knots);
    guide->UpdateGeometry();
    guide->ComputeBoundingBox();
    return guide;
}

void CCmd3FontShape::RespaceRows(bool firstOnly)
{
    if (workingCopy == nullptr)
        return;
    // This has to come before the rows are laid out, because the blank width is passed to them by
    // value.
    if (workingCopy->m_dBlankWidth <= kUnmeasuredBlank)
        workingCopy->ComputeBlankWidth();
    bool kerning = (workingCopy->GetKind() & LETTERKIND_NO_KERNING) == 0;
    CEleRow* rows[CEleCharGrp::MaxPositions];
    int n = GetRows(rows, CEleCharGrp::MaxPositions);
    for (int i = 0; i < n && !(firstOnly && i > 0); i++)
        RespaceRow(rows[i], kerning, workingCopy->m_dBlankWidth, workingCopy->m_dCharSpacing);
}

// Walks the text positions with x as a pen. Glyph positions are centres, so half a width plus half
// the spacing is added before and after a letter. With widths 10 and 6, spacing 2 and the first
// letter at 5, the pen goes to 11 and the second letter stands at 15, or at 14 with a kerning of
// 1.
void CCmd3FontShape::RespaceRow(CEleRow* row, bool kerningOn, double blankWidth, double letterSpacing)
{
    if (row == nullptr || row->GetMemberCount() == 0)
        return;
    row->SyncCharBits();
    double x = 0;
    bool placed = false;
    for (int p = 0; p < row->GetCharPosCount(); p++) {
        if (!row->IsCharBitSet(p)) {
            // Blanks in front of the first letter add nothing, since the pen has no start until
            // that letter gives it one.
            if (placed)
                x += blankWidth + letterSpacing;
            continue;
        }
        CEleChar* letter = letterAtPosition(row, p);
        if (letter == nullptr || letter->GetStdChar() == nullptr)
            continue;
        CStdChar* glyph = letter->GetStdChar();
        double half = (glyphWidth(letter) + letterSpacing) / 2;
        if (!placed) {
            x = glyph->m_position.x;
            placed = true;
        } else {
            x += half;
            if (kerningOn)
                x -= glyph->m_dKerning;
            glyph->m_position.x = x;
        }
        x += half;
    }
    double left = row->m_frame.left;
    row->UpdateFrame();
    // The first letter kept its centre, but the frame's left edge may still have shifted. Taking
    // the shift off the placed letters brings the edge back: from 0 to 0.3 means 0.3 less for
    // them.
    double moved = row->m_frame.left - left;
    if (std::fabs(moved) <= kKeepLeft)
        return;
    CDudList* members = row->GetMemberList();
    for (POSITION pos = members->GetHeadPosition(); pos != nullptr;) {
        CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, members->GetNext(pos));
        if (letter != nullptr && letter->GetStdChar() != nullptr)
            letter->GetStdChar()->m_position.x -= moved;
    }
    row->UpdateFrame();
}

// Spreads the row along the guide's length, then translates each letter's place on the guide back
// into an x between the row's left and right edge. The guide itself is not changed.
void CCmd3FontShape::FitRowToGuide(CEleRow* row, const CDudGl& transform, double blankWidth, bool kerningOn,
                                   CPly* guide)
{
    if (row == nullptr || row->GetMemberCount() < 1 || guide == nullptr || guide->GetKnotCount() < 2 ||
        row->GetCharPosCount() < 1)
        return;
    int n = guide->GetKnotCount();
    const CPointD* p = guide->GetKnotArray();
    bool closed = (guide->GetKind() & kClosedGuide) != 0;
    std::vector<float> length(n, 0.0f);
    for (int i = 1; i < n; i++)
        length[i] = length[i - 1] + (float)p[i].DistanceTo(p[i - 1]);
    double total = length[n - 1];

    int c = row->GetCharPosCount();
    std::vector<double> w(c, 0.0), a(c, 0.0);
    std::vector<CEleChar*> letters(c, nullptr);
    double sumW = 0, sumA = 0;
    double bottom = row->m_frame.bottom;
    for (int d = 0; d < c; d++) {
        CEleChar* letter = row->IsCharBitSet(d) ? letterAtPosition(row, d) : nullptr;
        CStdChar* glyph = letter != nullptr ? letter->GetStdChar() : nullptr;
        CRectD* box = glyph != nullptr ? glyph->GetBoundingBox() : nullptr;
        if (box == nullptr) {
            // A blank counts blankWidth as passed, without the transform, so it has to be in the
            // guide's units already.
            w[d] = blankWidth;
        } else {
            letters[d] = letter;
            // Widths are measured after the transform, along the row's bottom line, to be
            // comparable with the guide's length.
            CPointD l = transform.TransformPoint(CPointD(box->left, bottom));
            CPointD r = transform.TransformPoint(CPointD(box->right, bottom));
            w[d] = l.DistanceTo(r);
            if (kerningOn && std::fabs(glyph->m_dKerning) >= kFitKerning)
                a[d] = -transform.TransformPoint(CPointD(glyph->m_dKerning, 0))
                            .DistanceTo(transform.TransformPoint(CPointD(0, 0)));
        }
        sumW += w[d];
        sumA += a[d];
    }
    // With a length of 100 and three positions of width 20, an open guide gets gaps of 40 / 2 = 20
    // and a closed one 40 / 3. An overfull row gets a negative gap.
    double gap = closed ? (total - sumA - sumW) / c : c > 1 ? (total - sumA - sumW) / (c - 1) : 0.0;
    double left = row->m_frame.left, right = row->m_frame.right;
    if (row->GetMemberCount() == 1) {
        for (CEleChar* letter : letters)
            if (letter != nullptr)
                letter->GetStdChar()->m_position.x = (left + right) / 2;
        return;
    }
    double z = 0;
    int j = 0;
    for (int d = 0; d < c; d++) {
        if (d > 0)
            z += w[d - 1] + a[d] + gap;
        if (letters[d] == nullptr)
            continue;
        double middle = z + w[d] / 2;
        // The search goes on from the previous letter's knot and stops at the first knot at or
        // past the letter's middle; past the end the last knot is taken.
        while (j < n && length[j] < middle)
            j++;
        int at = j < n ? j : n - 1;
        // The knot's index, not its length, sets the x: knot 5 of 11 is halfway between left and
        // right.
        letters[d]->GetStdChar()->m_position.x = left + (right - left) * at / (n - 1);
    }
}
