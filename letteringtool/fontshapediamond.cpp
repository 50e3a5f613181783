/*
 * Supplies the steps of the box warp that change when the bottom and the top side meet in a tip. A
 * knot drag enters through OnCommand, which renews the sampled sides in grids and hands the rest
 * of the step to FinishKnotDragStep. Building, converting, sampling and storing address the
 * outline's pieces by fixed index, so their order must not change. Sampling the halves reads
 * halfTable, which the constructors and BuildGuides fill beforehand.
 */
#include "letteringtool/fontshapediamond.h"

#include "Zuvo/docview/cmdmoveknot.h"
#include "Zuvo/docview/zuvoview.h"
#include "elements/compound.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/ply.h"
#include "lettering/chargroup.h"

IMPLEMENT_SERIAL(CCmd3FontShapeDiamond, CCmd3FontShapeBox, 1)

namespace
{
const int kShapeDiamond = 2;
const UINT kKnotStep = 1084;        // a knot of the outline is being dragged
const LONG_PTR kKnotDragOver = -10; // the drag ended
} // namespace

CCmd3FontShapeDiamond::CCmd3FontShapeDiamond()
{
    init();
}

CCmd3FontShapeDiamond::CCmd3FontShapeDiamond(CZuvoView* owner) : CCmd3FontShapeBox(owner)
{
    init();
}

CCmd3FontShapeDiamond::CCmd3FontShapeDiamond(CEleCharGrp* lettering) : CCmd3FontShapeBox(lettering)
{
    init();
}

void CCmd3FontShapeDiamond::init()
{
    step = kShapeDiamond;
    DiamondBuildHalfTable(halfTable);
}

void CCmd3FontShapeDiamond::OnCommand(LONG_PTR value, UINT id)
{
    // The value is a knot index only after these tests; the end-of-drag value -10 must not reach
    // the cast below. A shape built directly on the lettering also goes to the box code.
    if (id != kKnotStep || value == kKnotDragOver || workingCopy == NULL || builtOnLettering ||
        view == NULL) {
        CCmd3FontShapeBox::OnCommand(value, id);
        return;
    }
    int knot = (int)value;
    BeginKnotDragStep();
    UpdateDiamondGrids(knot);
    // While the repaint area is taken, the knot tool's reference covers the pieces at a dragged
    // corner or tip.
    CDudList* feedback = view->GetFeedbackList();
    CRef* ref = feedback != NULL && !feedback->IsEmpty() ? DYNAMIC_DOWNCAST(CRef, feedback->GetTail()) : NULL;
    double start = 0, span = 0;
    bool widen = ref != NULL && DiamondRefWidening(guideKind, knot, ref->GetStart(), &start, &span);
    FinishKnotDragStep(widen, start, span);
}

void CCmd3FontShapeDiamond::UpdateDiamondGrids(int handle)
{
    // With 16 knots the pieces advance by 2, 2, 4, 2, 2 and 4 knots, so the bottom halves meet at
    // knot 2 and the top halves at knot 10.
    if (IsFiveKnotKind() && (handle == 2 || handle == 10))
        StraightenAtCorner(handle);
    UpdateGrids(handle);
}

void CCmd3FontShapeDiamond::BuildGuides()
{
    DiamondBuildHalfTable(halfTable);
    CPly* envelope = EnvelopeOf(workingCopy);
    if (envelope == NULL)
        return;
    CPointD* e = envelope->GetKnotArray();
    // Modes 0 and 1 have no tips yet. Their knots are rewritten in place, so the geometry and the
    // box derived from them must be renewed.
    if (workingCopy->m_nShapeMode == 0 || workingCopy->m_nShapeMode == 1) {
        DiamondFromBoxEnvelope(e);
        envelope->UpdateGeometry();
        envelope->ComputeBoundingBox();
    }
    boxOutline = DiamondBuildOutline(e, guideKind);
}

void CCmd3FontShapeDiamond::StoreShapeKind()
{
    if (workingCopy != NULL)
        workingCopy->m_nShapeMode = kShapeDiamond;
}

void CCmd3FontShapeDiamond::SetGuideKind(int kind)
{
    CEleGroup* old = boxOutline != NULL ? DYNAMIC_DOWNCAST(CEleGroup, boxOutline) : NULL;
    if (kind == guideKind || kind < 0 || kind > 3 || old == NULL || old->GetMemberCount() != kDiamondPieces)
        return;
    // A half gets fewer knots than a full side: 3 against 5 gives 16 distinct knots round the
    // outline, 2 against 3 gives 8.
    bool five = kind == 0 || kind == 2;
    CClsCompound* outline = new CClsCompound;
    for (int i = 0; i < kDiamondPieces; i++) {
        bool side = i == 2 || i == 5;
        int n = side ? (five ? 5 : 3) : (five ? 3 : 2);
        CPly* piece = DiamondConvertPiece((CElement*)old->GetMemberList()->GetAtIndex(i), kind, n);
        // One failed piece drops the new outline; the old one and its kind stay in force.
        if (piece == NULL) {
            delete outline;
            return;
        }
        outline->AddMember(piece);
    }
    ReplaceOutline(outline, kind);
}

// The outline runs up the right side and down the left, so the left side's last point is the
// bottom left corner.
void CCmd3FontShapeDiamond::BuildCornerGrid()
{
    CElement* right = GridPiece(2);
    CElement* left = GridPiece(5);
    if (right == NULL || left == NULL)
        return;
    // The tips stay out of the corner grid; they reach the warp through the samples.
    boxCornerGrid(&grids, left->GetLastPoint(), right->GetFirstPoint(), right->GetLastPoint(),
                  left->GetFirstPoint());
}

// A value of 1 samples bottom and top, 2 samples right and left, and 0 does both. Direction -1
// reverses the top and the left side, which run against their opposites.
void CCmd3FontShapeDiamond::SampleAllSides(int pairs)
{
    if (pairs != 2) {
        DiamondSampleHalves(GridPiece(0), GridPiece(1), guideKind, halfTable, 1, grids.bottom);
        DiamondSampleHalves(GridPiece(3), GridPiece(4), guideKind, halfTable, -1, grids.top);
    }
    if (pairs != 1) {
        SampleSide(GridPiece(2), grids.right, 1);
        SampleSide(GridPiece(5), grids.left, -1);
    }
}

void CCmd3FontShapeDiamond::StraightenAtCorner(int handle)
{
    int pieces[2];
    int n = DiamondStraightenPieces(guideKind, handle, pieces);
    for (int i = 0; i < n; i++)
        if (CElement* piece = GridPiece(pieces[i]))
            DiamondStraightenPiece(piece);
}

void CCmd3FontShapeDiamond::StoreEnvelope()
{
    CPly* envelope = EnvelopeOf(workingCopy);
    CEleGroup* outline = boxOutline != NULL ? DYNAMIC_DOWNCAST(CEleGroup, boxOutline) : NULL;
    if (envelope == NULL || outline == NULL)
        return;
    if (DiamondStoreEnvelope(outline, guideKind, envelope->GetKnotArray())) {
        envelope->UpdateGeometry();
        envelope->ComputeBoundingBox();
    }
}
