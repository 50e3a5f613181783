// The envelope command: distorts the selected outlines through a four-sided frame laid around
// their box. Each side of the frame is a B-spline curve of five knots; the user drags the inner
// knots (bending one side) and the corners (moving both sides that meet there, straightened).
// The selection mapped through the bent frame is shown as a live preview; finishing replaces the
// selected elements by their distorted copies as one undo step, carries their stitch objects over
// and generates them again, and lays a fresh frame around the result. Lettering is not distorted.
//
// While the command runs its frame is a real, selected element of the document (the last of the
// element list), so the command keeps document operations away from it: copying works on the
// distorted objects' originals, other operations on the selection are refused.
//
// Frame sides, in member order: 0 left (bottom left to top left), 1 bottom (bottom left to bottom
// right), 2 right (bottom right to top right), 3 top (top left to top right). A corner is the
// first or last knot of two sides.
//
// Ownership: the command owns its items array (malloc), the frame (also in the document's
// element list while the command runs), the dragged frame, the working group with the undistorted
// copies and the preview group with the distorted ones. The selected elements are the document's.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "elements/rectd.h"
#include "engine/records/points.h"

class CClsCompound;
class CCurve;
class CEleGroup;
class CZuvoDoc;

// Samples per frame side.
constexpr int kEnvelopeSamples = 1024;

// A new straight side of five B-spline knots from `from` to `to` at 0, 1/4, 1/2, 3/4 and 1.
CCurve* MakeEnvelopeSide(CPointD from, CPointD to);
// Puts knots 1 to 3 of a side back evenly between knots 0 and 4 and regenerates it.
void StraightenEnvelopeSide(CCurve* side);
// Resamples a polyline of k points into c samples, evenly spaced by the distance along one axis
// only (alongY non-zero: y, else x). Sample 0 is the first point and sample c - 1 the last.
void ResampleAlongAxis(const CPointD* points, int k, PointF* out, int c, int alongY);
// n samples of a side's generated curve, spaced evenly along one axis; left as they were when the
// side has no generated curve.
void SampleEnvelopeSide(CCurve* side, PointF* out, int n, int alongY);
// Maps the knots of source through the sampled frame (left, right, bottom, top, n samples each)
// onto the knots of target; box is the frame's undistorted box. Nothing happens unless both are
// point lists with the same knot count.
void MapElementThroughEnvelope(CElement* source, CElement* target, const CRectD& box, const PointF* left,
                               const PointF* right, const PointF* bottom, const PointF* top, int n);

class CCmd3Envelope : public CCmd3
{
    DECLARE_SERIAL(CCmd3Envelope)
public:
    // One selected element with its undistorted working copy.
    struct Item {
        CElement* element;
        CElement* copy;
        int reserved;
    };
    // Drag states.
    enum { kIdle = 0, kOverKnot = 1, kDragging = 2 };

    CCmd3Envelope();
    // Deselects the stitch objects, puts the view into mode 1 and lays the frame around the
    // selection (a beep and prompt IDS_PROMPT_NOTHING_SELECTED when nothing is selected).
    explicit CCmd3Envelope(CZuvoView* owner);
    // Takes the frame out of the document, selects the original elements again and drops every
    // copy: leaving without finishing changes nothing.
    ~CCmd3Envelope() override;

    // Grabs the frame knot under the cursor: 0, or -1 when there is none.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Hover: finds the frame knot within 3 pixels (a later side wins at a corner). Dragging: the
    // knot follows p and the preview is mapped again. 1, or -1 without a frame.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Ends a drag: the dragged frame becomes the frame. 0.
    short OnLButtonUp(UINT flags, CPointD p) override;
    // The command's popup at the cursor. 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Replaces the selected elements by their distorted copies as one undo step and lays a new
    // frame around them. 1.
    short OnFinish() override;
    // Copying only: the rest (background save, changes of the selection,
    // ID_MIRROR_SELECTION_HORIZONTALLY/ID_MIRROR_SELECTION_VERTICALLY) is refused.
    BOOL AllowsDocOperation(UINT flags) override;
    // Around a document operation the originals stand selected in place of the frame.
    BOOL BeginDocOperation(UINT flags) override;
    BOOL EndDocOperation(UINT flags) override;

    // Copies the selection and lays the frame around it.
    void Start();
    // The working copies of the selected elements (arcs and ellipses as point lists, lettering
    // left out) in a new group, the items filled; null when nothing was copied.
    CEleGroup* CollectSelection();
    // The frame around the initial box.
    void BuildFrame();
    // The preview: each working copy mapped through the dragged frame.
    void ApplyMapping();
    // The stitch objects of the selected elements move to the distorted copies and are generated
    // again; a fill whose outlines no longer form a region is deleted.
    void TransferStitches();
    void DeleteWorkObjects();
    // The item texts of the popup from the string table.
    static void SetupPopupMenu(CMenu* menu);

    int dragState;
    int grabbedSide; // 0-3, -1 none
    int grabbedKnot; // 0-4, -1 none
    Item* items;     // malloc'ed
    int itemCount;
    HCURSOR envelopeCursor;
    HCURSOR savedCursor;
    CClsCompound* frame;
    CClsCompound* draggedFrame;
    CEleGroup* working;
    CEleGroup* preview;
    CRectD initialBox;

private:
    CZuvoDoc* document() const;
    bool frameInDocument() const;
    // Selects or deselects the elements of the items.
    void selectItems(BOOL on);
    void freeItems();
};
