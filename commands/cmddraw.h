// The drawing commands of the basic shapes, each drawing one outline at a time with a few clicks:
// CCmd3DrawBaseEle (line, ellipse or circle, rectangle or square: two clicks), CCmd3DrawArc (an
// arc through three clicked points) and CCmd3DrawPlygonStar (regular polygons of 3 to 8 sides and
// six stars, drawn into the box of two clicks).
//
// While the user moves the mouse, the element in progress stands in the view's feedback list as a
// rubber band. The last click builds the outline: it takes the view's current colour and the
// document's current layer, is appended as one undo step, is selected when outlines are shown,
// and its size goes to the status bar. The command then waits for the next outline; it stays the
// view's current command until the view replaces it. A click off the design frame, or a finishing
// click whose outline would leave it, is refused with a beep and prompt IDS_PROMPT_OUTSIDE_FRAME (the arc's
// second click silently) and changes nothing.
//
// Enter starts stitch creation for the selection (the new outline): launchStitchesOnEnter is set.
//
// Ownership: each command owns its element in progress (deleted with the command when it is
// unfinished; handed to the document when it is finished) and its anchor. The feedback list only
// refers to the element in progress.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"

class CElement;
class CPlygon;

class CCmd3DrawBaseEle : public CCmd3
{
    DECLARE_SERIAL(CCmd3DrawBaseEle)
public:
    // The shape codes.
    enum { kLine = 16720, kEllipse = ID_SHAPE_ELLIPSE, kRectangle = ID_SHAPE_RECTANGLE };

    // Made by name: an ellipse.
    CCmd3DrawBaseEle();
    // square non-zero: the circle or square variant, whose points the view always constrains to
    // equal width and height.
    CCmd3DrawBaseEle(CZuvoView* owner, int shape, BYTE square);
    // Gives the view back its mode, drops an unfinished element and empties the feedback list.
    ~CCmd3DrawBaseEle() override;

    // First click: starts the rubber band at p (0 off the frame). Second click: adds the outline
    // from the anchor to p (0 when it would leave the frame). -1 for an unknown shape code.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // The rubber band follows p; 0 when nothing is being drawn.
    short OnMouseMove(UINT flags, CPointD p) override;
    // 1227 (the view's current colour changed): the rubber band takes the new colour.
    void OnCommand(LONG_PTR value, UINT id) override;

    // The selection step of every click: view mode 1, and unless something is being drawn, the
    // option to add to the selection is on or Shift is down, everything is deselected.
    void ClearSelectionOnClick();
    // Drops the rubber band and adds the outline from a to b; -1 for an unknown shape code.
    short FinishElement(CPointD a, CPointD b);
    // The rubber band takes the view's current colour and the view is repainted.
    void ApplyCurrentColor();
    // The circle and square tools (squareFlag) constrain without Ctrl.
    BOOL ConstrainsAlways() override { return squareFlag != 0; }

    CElement* drawing; // the rubber band, or null when idle; owned
    BYTE squareFlag;
    int shapeCode;

private:
    // Moves the rubber band's free end or corner to p.
    void updateRubberBand(CPointD p);
};

class CCmd3DrawArc : public CCmd3
{
    DECLARE_SERIAL(CCmd3DrawArc)
public:
    CCmd3DrawArc();
    explicit CCmd3DrawArc(CZuvoView* owner);
    ~CCmd3DrawArc() override;

    // First click: the arc's start (0 off the frame). Second click: a point on the arc (ignored,
    // 0, off the frame). Third click: the arc's end; the arc is added (0 when it would leave the
    // frame).
    short OnLButtonDown(UINT flags, CPointD p) override;
    // The line to the second point, then the arc's end, follow p; 0 when nothing is being drawn.
    short OnMouseMove(UINT flags, CPointD p) override;
    void OnCommand(LONG_PTR value, UINT id) override;
    // Adds the arc through the three points; -1 unless the three clicks were made.
    short OnStart() override;

    void ClearSelectionOnClick();
    void ApplyCurrentColor();

    // A two-knot line after the first click, the arc after the second; null when idle. Owned.
    CElement* drawing;
    CPointD firstPoint;  // the arc's start
    CPointD secondPoint; // a point on the arc
    CPointD thirdPoint;  // the arc's end
};

class CCmd3DrawPlygonStar : public CCmd3
{
    DECLARE_SERIAL(CCmd3DrawPlygonStar)
public:
    // The shape codes are the tool ids ID_TOOL_TRIANGLE-ID_TOOL_STAR_12;
    // ID_SHAPE_POLYGON_FIRST-ID_SHAPE_POLYGON_LAST name the same shapes in order.
    enum { kTriangle = ID_TOOL_TRIANGLE, kHexagon = ID_TOOL_HEXAGON, kFirstAlias = ID_SHAPE_POLYGON_FIRST };

    // Made by name: a triangle.
    CCmd3DrawPlygonStar();
    CCmd3DrawPlygonStar(CZuvoView* owner, int shape);
    ~CCmd3DrawPlygonStar() override;

    // First click: the shape starts at p (0 off the frame). Second click: the shape fills the box
    // from the anchor to p and is added (0 when it would leave the frame).
    short OnLButtonDown(UINT flags, CPointD p) override;
    // The shape fills the box from the anchor to p; -1 when nothing is being drawn.
    short OnMouseMove(UINT flags, CPointD p) override;
    void OnCommand(LONG_PTR value, UINT id) override;

    // The closed polygon or star of the shape code in the box of a and b, its first knot at the
    // top of the box (at the bottom when a is above b); null for an unknown shape code.
    CPlygon* CreateShape(CPointD a, CPointD b);
    // Rewrites the knots of the shape in progress for the box of a and b. In a box that is not
    // square the shape is fitted to the box: the triangle's base lies on a's side and its apex in
    // the middle of b's side, the hexagon's vertical sides lie on the box's sides, and the other
    // shapes have their outermost knots moved onto the left and right sides.
    void UpdateShape(CPointD a, CPointD b);
    // The shape in progress for the box of a and b is added to the document.
    void FinishShape(CPointD a, CPointD b);
    void ClearSelectionOnClick();
    void ApplyCurrentColor();

    CPlygon* shape; // the shape in progress, or null when idle; owned
    int shapeCode;
};
