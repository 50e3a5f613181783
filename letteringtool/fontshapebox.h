// CCmd3FontShapeBox: the box warp. A lettering is bent into a four-sided outline whose sides the
// user reshapes by dragging their knots with the view's knot tool. While the command runs the
// document holds the outline (a CClsCompound of the sides bottom, right, top, left, each running
// counter-clockwise) in the lettering's place, selected; the warped working copy is shown through
// the view's feedback list and the old lettering waits outside the document until the finish
// replaces it (one undo step) or the cancel puts it back.
//
// Every letter knot is carried from the working copy's frame rectangle (the reference box) into
// the outline through the Coons patch of boxwarp.h; the warp always starts again from the
// letters' character records, so warped knots are never warped twice. A shaped lettering keeps
// its shape kind (1 box, 2 diamond) and its 16-knot envelope, from which the outline is built.
//
// The step counter holds the shape kind: 1 for the box, 2 for CCmd3FontShapeDiamond, which
// derives from this class and replaces the outline with six pieces through the virtual hooks
// below. Guide kinds: 0 five-knot curves, 1 three-knot curves, 2 five-knot polylines, 3 three-knot
// polylines. The side and reference curves are B-splines (kind bit 0x0004 clear): the parameter
// tables read their generated points (61 for five knots, 31 for three).
//
// Built on a lettering (no view), the command re-applies a stored shape: ReapplyShape warps the
// lettering into its own envelope and the lettering stays its owner's.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "elements/rectd.h"
#include "lettering/boxwarp.h"

class CEleCharGrp;
class CEleChar;
class CEleRow;
class CElement;
class CDudGl;
class CDudList;
class CMenu;
class CPly;
class CRef;
class CZuvoDoc;
class CCmd5Font;

class CCmd3FontShapeBox : public CCmd3
{
    DECLARE_SERIAL(CCmd3FontShapeBox)
public:
    CCmd3FontShapeBox();
    explicit CCmd3FontShapeBox(CZuvoView* owner);
    // Works on the lettering itself (not copied, not owned); touches neither a view nor a
    // document.
    explicit CCmd3FontShapeBox(CEleCharGrp* lettering);
    ~CCmd3FontShapeBox() override;

    // ---- Command slots ----
    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Escape: the old lettering goes back, the work is discarded.
    short OnCancelStep() override;
    // Enter: the warped lettering replaces the old one with one undo step; the command then ends
    // itself (Escape to the view) and must not be touched afterwards.
    short OnFinish() override;
    BOOL AllowsDocOperation(UINT) override { return FALSE; }
    BOOL BeginDocOperation(UINT) override { return FALSE; }
    BOOL EndDocOperation(UINT) override { return FALSE; }

    // ---- Shape hooks (the diamond replaces them) ----
    // A new box outline from the working copy's envelope (the previous one is left to the caller).
    virtual void BuildGuides();
    // 41 samples of one side element of the grid source into out, stored in the direction.
    virtual void SampleSide(CElement* side, CPointD* out, int direction);
    virtual void BuildParamTable5();
    virtual void BuildParamTable3();
    virtual void StoreShapeKind();
    // Converts every side to the guide kind and warps again; nothing for the current kind.
    virtual void SetGuideKind(int kind);
    virtual void BuildCornerGrid();
    // Samples the grid source's sides: both pairs, or only the bottom and top (pairs 1) or the
    // right and left (pairs 2).
    virtual void SampleAllSides(int pairs = 0);
    // Makes the two sides that meet at a dragged corner straight again; other handles nothing.
    virtual void StraightenAtCorner(int handle);
    // Writes the sides into the working copy's envelope, five knots per side.
    virtual void StoreEnvelope();

    // ---- The engine ----
    // Warps the lettering into its stored envelope; false (lettering left as it is) when its
    // frame is too small to map from.
    bool ReapplyShape();
    // Recursive warp of target from its source (letters from their character records).
    void TransformFromSource(CElement* target, CElement* source, CDudGl* transform);
    // Each letter's origin handle at the warped position point of its character.
    void UpdateLetterAnchors(CElement* lettering, CDudGl* transform);
    void WarpLettering();
    CPointD WarpPoint(CPointD p);
    // -1 everything, -2 from the current box outline, 0..15 the knot dragged.
    void UpdateGrids(int handle);
    void RefreshLetters();

    // ---- The interaction ----
    // Takes the single selected lettering and puts the outline in its place; false (beep and a
    // prompt) without one.
    bool BeginShape();
    void MakeWorkingCopy();
    void PushParamsToBar();
    // The lettering values on the bar against the working copy's: 0 equal, 1 the user took the
    // bar's values (the lettering re-laid), 2 the press ends (no working copy, or Cancel).
    int CheckBarParams();
    int SetKerning(bool on);
    void ShowKerningButton();
    // After the lettering values changed: a new outline from the plain frame, warped again. 0
    // when no outline could be built: the command has ended itself then.
    int RebuildShape();
    void RefreshHandles();
    void DiscardWork();
    // Ends a pending per-letter edit without committing it (the destructor runs it first).
    void CancelLetterEdit();
    void SetAlignment(int alignment);
    void RespaceRows();
    void RespaceRow(CEleRow* row);
    void JustifyRow(CEleRow* row, const CRectD& target, double blankWidth, bool kerning);
    void FillMenuTexts(CMenu* menu, int guideKind, int alignmentPlusOne, bool kerningOn);

    bool IsFiveKnotKind() const { return guideKind == 0 || guideKind == 2; }

    // ---- Members ----
    CDudList* letters;         // the working copy's letters in text order; entries not owned
    int alignment;             // -1 left, 0 centre, 1 right, 2 justify
    CEleCharGrp* oldLettering; // out of the document while the command runs
    CElement* boxOutline;      // owned; in the document in the lettering's place
    CElement* gridSource;      // the outline sampled: the box outline or the knot tool's copy
    CEleCharGrp* workingCopy;  // owned unless built on a lettering
    BoxWarpGrids grids;        // corner, ruled and warp grids and the side samples
    double table5[kWarpSize];  // curve-point parameters of a five-knot side
    double table3[kWarpSize];  // the same for a three-knot side
    int lastEditClass;         // class of the last grid update; 10 while the lettering moves
    BYTE unchanged;            // cleared by every change
    CCmd* knotDragCmd;         // the view's knot tool while it drags a knot of the outline
    int guideKind;             // 0..3
    UINT savedBarGroup;        // the stitch tool bar shown before the command
    UINT savedBarType;
    CElement* moveFeedback; // owned: the working copy shown while the lettering moves
    CDudList* handles;      // owned with its entries: handles of the selected letters
    CPointD moveStart;
    CRectD referenceBox; // the frame rectangle the warp maps from
    HCURSOR hoverCursor;
    HCURSOR savedCursor;
    CCmd5Font* letterEdit; // owned: the per-letter edit while a handle is dragged
    int hoveredHandle;     // 0 none, 1 move, 2 origin, 3 stretch, 4 rotate
    BYTE builtOnLettering;

protected:
    // Knot drags of the outline, shared with the diamond: the knot tool takes the owner role and
    // its copy becomes the grid source; after the grid update the lettering is warped again and
    // the area repainted (the knot tool's reference widened to [start, start + span) while its box
    // is taken, when widen is set); the end of the drag takes the dropped copy as the outline.
    void BeginKnotDragStep();
    void FinishKnotDragStep(bool widen, double start, double span);
    void EndKnotDrag();
    // A guide kind change: the converted outline takes the old one's base fields and place in the
    // document and selection, the old one is deleted, and the lettering is warped again.
    void ReplaceOutline(CElement* outline, int kind);
    // Runs the steps of a grid update (boxwarp.h) for the dragged handle.
    void RunGridSteps(unsigned steps, int handle);
    // The envelope read by the outline builders: rebuilt from the lettering when missing or not
    // of 16 knots (a damaged design file).
    CPly* EnvelopeOf(CEleCharGrp* lettering);
    // A new side element of the guide kind through the knots (count n).
    CElement* MakeSide(const CPointD* knots, int n, bool polyline);
    // The piece i of the grid source (or of the outline without one), or null.
    CElement* GridPiece(int i);
    // True when the lettering's frame can be mapped from.
    static bool HasUsableFrame(CEleCharGrp* lettering);
    void InvalidateView();
    CZuvoDoc* Document();

private:
    void init();
    void warpBody();
    void endMove();
    void putBack(CZuvoDoc* doc);
};
