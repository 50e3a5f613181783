// CCmd3FontShapeDiamond: the box warp with a diamond outline. The bottom and the top side each
// have a tip in the middle, so the outline has six pieces (two bottom halves, the right side, two
// top halves, the left side; diamondwarp.h) and the lettering is bent into a diamond. Grids,
// mapping, warp and the whole interaction are the box's; the diamond replaces the outline's
// building, sampling, straightening, guide kinds and storing. The step field holds shape kind 2,
// which a finished diamond stores in the lettering.
#pragma once

#include "lettering/diamondwarp.h"
#include "letteringtool/fontshapebox.h"

class CCmd3FontShapeDiamond : public CCmd3FontShapeBox
{
    DECLARE_SERIAL(CCmd3FontShapeDiamond)
public:
    CCmd3FontShapeDiamond();
    explicit CCmd3FontShapeDiamond(CZuvoView* owner);
    // Works on the lettering itself, as the box's lettering constructor does.
    explicit CCmd3FontShapeDiamond(CEleCharGrp* lettering);

    // Knot drags of the outline (1084): the diamond's grid update, and the knot tool's reference
    // widened by the diamond's own table at corners and tips; other ids as the box.
    void OnCommand(LONG_PTR value, UINT id) override;

    // A diamond outline from the working copy's envelope; a plain or box envelope is first turned
    // into a diamond (in place), a diamond's is used as stored.
    void BuildGuides() override;
    void StoreShapeKind() override;
    void SetGuideKind(int kind) override;
    void BuildCornerGrid() override;
    void SampleAllSides(int pairs = 0) override;
    void StraightenAtCorner(int handle) override;
    void StoreEnvelope() override;

    // The grids after a drag of the handle: as the box, but a tip dragged on a 16-knot outline
    // first makes both halves at the tip straight again.
    void UpdateDiamondGrids(int handle);

    double halfTable[kDiamondHalfTable]; // curve-point parameters of a three-knot curved half

private:
    void init();
};
