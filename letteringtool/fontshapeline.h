// Lettering on a line. Each row of the lettering follows a guide (a CCurve or CPly in design
// millimetres, owned by the row as its shape line A): every letter goes to the guide's point at
// the parameter that its x gives across the row's frame, turned so that the row's direction
// becomes the guide's tangent there. The guides stand in the document in the lettering's place as
// one guide group while the command runs; the user drags their knots with the view's knot tool
// (1084 notifications), picks guide kind, alignment and kerning from popup menu 2150, and
// finishes with Enter, which replaces the lettering with one undo step and regenerates its
// lettering stitch object.
//
// CCmd3FontShapeLine holds what the two line shapes share; the view makes only:
// - CCmd3FontShapeLine1 (tool ID_TOOL_LETTERING_ON_LINE, shape kind 3): one base guide per row; letters keep
// their
//   height.
// - CCmd3FontShapeLine2 (tool ID_TOOL_LETTERING_BETWEEN_LINES, shape kind 4): a base guide and a top guide
// (shape line B,
//   running right to left) per row, joined by two side lines into a closed row frame; letters are
//   stretched vertically (CEleChar::m_dEditFactor) to reach the top guide.
//
// Guide kinds: 0 curve of 5 knots, 1 curve of 3, 2 polyline of 5, 3 polyline of 3. A finished
// lettering stores 5-knot curves.
//
// Ownership: the guide group is the command's; its members (guides, or row frames whose base
// and top guides are the rows') are unlinked before the group is deleted, so the rows keep
// their guides.
#pragma once

#include "Zuvo/res/toolids.h"
#include "elements/elegroup.h"
#include "letteringtool/fontshape.h"

class CEleGroup;
class CClsCompound;
class CRef;
class CVector;

class CCmd3FontShapeLine : public CCmd3FontShape
{
    DECLARE_SERIAL(CCmd3FontShapeLine)
public:
    CCmd3FontShapeLine();
    // Shows the lettering bars (the stitch bar's group and type remembered).
    explicit CCmd3FontShapeLine(CZuvoView* owner);
    explicit CCmd3FontShapeLine(CEleCharGrp* lettering);
    // Interactive: the stitch bar back and the work discarded.
    ~CCmd3FontShapeLine() override;

    // Ends a knot drag, else popup menu 2150.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Replaces the old lettering by the shaped one with one undo step (nothing when unchanged),
    // then ends the command with Escape: nothing of it is touched afterwards.
    short OnFinish() override;

    bool BeginShape() override;
    void UpdateLetterAnchors(CEleCharGrp* lettering, int unused = 0) override;
    bool ReapplyShape() override;
    void DiscardWork() override;
    // The origin-point edit's guide: the guide group (its first member for the second line shape).
    CElement* GetEditGuide() override;
    CDudGl* GetLetterTransform(CEleChar* letter) override;
    void SetAlignment(int alignment) override;
    void MoveLettering(CPointD offset) override;
    bool ApplyLetteringParams(double height, double widthRatio, double letterSpacing, double lineSpacing,
                              double angle, int setAngle) override;
    // Unlinks the guide group's members and deletes the group.
    virtual void DeleteGuides();

    // A new transform (the caller's) carrying the letter onto the row's base guide, or null
    // without a base guide. Sets the letter's vertical scale from the top guide when there is one.
    static CDudGl* ComputeLetterTransform(CEleRow* row, CEleChar* letter, const CDudGl& transform);
    // Distance from p along the normal of the tangent to the guide, or -1.0 when it misses.
    static double NormalDistanceToGuide(CPointD p, const CVector& tangent, CElement* guide);
    // A new guide of the kind from the source's knots (the source unchanged); null without knots.
    static CPly* ConvertGuide(CElement* guide, int kind);
    static void FillLineMenuTexts(CMenu* menu, int guideKind, int alignment, int kerningChoice);
    void ShowLetteringBars();
    void RestoreStitchBar();

    // The knot count of a guide of the kind (5 or 3) and whether it is a curve.
    static int KnotsOfKind(int kind) { return (kind == 0 || kind == 2) ? 5 : 3; }
    static bool CurveOfKind(int kind) { return kind < 2; }
    // True when the stored guide is of the kind's class and knot count.
    static bool GuideFitsKind(CElement* guide, int kind);

    CEleGroup* guideGroup; // owned; null when none
    CEleRow* currentRow;   // not owned
    int savedStitchGroup;
    int savedStitchType;

protected:
    CElement* GetShownElement() override { return guideGroup; }
    // The guide group into the element list, selected, as the selection's only member.
    void showGuideGroup();
    // The end of a knot drag: the dragged copy leaves the document and the guide group takes
    // its place again.
    void endKnotDrag();
    // The letters, rows or point lists of target laid out from source through gl; the letters
    // take their vertical scale when asked.
    void transformTree(CElement* target, CElement* source, CDudGl* gl, bool verticalScale);
    // Straightens the guides of the row (index i of the guide group) between the x of left and
    // right at the base y, in lettering space.
    virtual void straightenRow(int i, CEleRow* row, double left, double right, double y);
    // The base y of the row's first letter, or the bottom of its frame.
    static double rowBaseY(CEleRow* row);
    // The row's base or top guide as the guide kind makes it: a stored one kept or converted, or
    // a new straight one; installed in the row. Null when none can be made.
    CElement* rowGuide(CEleRow* row, bool top);
    // The shape kind into the working copy and its guides as 5-knot curves (the top guides too for
    // the second line shape).
    void storeShapeAndCurves(int shape);
    // The destructors' first step: a running knot drag ends and the old lettering goes back in the
    // guide group's place before the group goes.
    void giveBackBeforeGuidesGo();
    // The knot tool's feedback reference (the last feedback element), or null.
    CRef* knotFeedback();
    // The row holding knot `index` of the guide group (guidesPerRow guides of the base guide's
    // count each): its index, with currentRow set and the knot's index within the row in *local;
    // -1 when no row holds it.
    int findKnotRow(int index, int guidesPerRow, int* local);
    // Every letter laid out again from the guides.
    void layOutAll();
    // The guide group out of the element list and deleted with its guides; every row's guides
    // cleared.
    void dropGuides();
    // Sets the guide's knots evenly from a to b.
    static void straighten(CElement* guide, CPointD a, CPointD b);
    // Fits each row's letters to its base guide resampled to 512 points.
    void fitRowsToGuides();
};

class CCmd3FontShapeLine1 : public CCmd3FontShapeLine
{
    DECLARE_SERIAL(CCmd3FontShapeLine1)
public:
    CCmd3FontShapeLine1();
    explicit CCmd3FontShapeLine1(CZuvoView* owner);
    explicit CCmd3FontShapeLine1(CEleCharGrp* lettering);
    ~CCmd3FontShapeLine1() override;

    // Knot drags of the guide group (1084), then the popup commands.
    void OnCommand(LONG_PTR value, UINT id) override;
    void BuildGuides() override;
    void RelayoutLetters() override;
    void TransformFromSource(CElement* target, CElement* source, CDudGl* gl) override;
    void StoreShape() override;
    void SetGuideKind(int kind) override;
    int GetCommandId() override { return ID_TOOL_LETTERING_ON_LINE; }

    void BuildRowGuide(CEleRow* row);
    // Keeps the dragged guide straight for an end knot; the row's guide takes its knots. The local
    // knot index, or -1 when no row holds the knot.
    int ConstrainGuideKnots(int index, CElement* edited);
};

class CCmd3FontShapeLine2 : public CCmd3FontShapeLine
{
    DECLARE_SERIAL(CCmd3FontShapeLine2)
public:
    CCmd3FontShapeLine2();
    explicit CCmd3FontShapeLine2(CZuvoView* owner);
    explicit CCmd3FontShapeLine2(CEleCharGrp* lettering);
    ~CCmd3FontShapeLine2() override;

    void OnCommand(LONG_PTR value, UINT id) override;
    void BuildGuides() override;
    void RelayoutLetters() override;
    void TransformFromSource(CElement* target, CElement* source, CDudGl* gl) override;
    void StoreShape() override;
    void DiscardWork() override;
    void SetGuideKind(int kind) override;
    int GetCommandId() override { return ID_TOOL_LETTERING_BETWEEN_LINES; }
    // Unlinks the rows' guides from the row frames and deletes the group with the frames.
    void DeleteGuides() override;

    void BuildRowGuides(CEleRow* row, CClsCompound* frame);
    void BuildRowFrame(CEleRow* row, CClsCompound* frame);
    // As the first variant over both guides of each row frame, moving the side lines with the
    // ends. The local knot index, or -1.
    int ConstrainGuideKnots(int index, CElement* edited);

protected:
    // Both guides and both side lines of the row frame.
    void straightenRow(int i, CEleRow* row, double left, double right, double y) override;
};
