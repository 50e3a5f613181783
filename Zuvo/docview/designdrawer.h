// The renderer family that draws designs on a device context: CDrawerDC (the renderer with a
// coordinate mapping), CDesignDrawer (the one real implementation: a stack of pen states and one
// drawing operation per kind of design object, with the marks drawn after them) and the saved
// pen state CPenStackNode. The design view's renderer CViewDrawer derives from CDesignDrawer.
//
// Pen stack: every drawing sequence pushes a state and pops it again; each state may create a pen
// (and a brush), which it selects into the target DC and deselects and deletes when popped. The
// tail of the list is the current state. A state marked fixed keeps its pen for everything pushed
// inside it, so a group or lettering drawn in its own colour draws its members in that colour.
//
// Ownership: the renderer owns its mapping, its stack list and the nodes on it with their pens and
// brushes; it never owns the target DC or the owner view.
#pragma once

#include "Zuvo/docview/viewmapping.h"
#include "elements/drawer.h"
#include "elements/pointd.h"

class CDudList;
class CPtrList;

// Stitch drawing helpers: a black 6 x 6 square centred on (x, y); a one-pixel dotted line in a
// colour (the DC's pen and raster operation restored); whether a segment's box meets a rectangle
// (strictly). The first two answer -1 for a null DC, else 0.
int DrawPointSquare(HDC dc, int x, int y);
int DrawDottedLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);
BOOL SegmentMeetsRect(int x1, int y1, int x2, int y2, RECT rc);

// One saved drawing state of the pen stack.
class CPenStackNode : public CObject
{
public:
    CPenStackNode() = default;
    ~CPenStackNode() override;

    CPen* m_pPen = NULL;           // created for this state, owned
    CBrush* m_pBrush = NULL;       // created for this state, owned
    HGDIOBJ m_hPreviousPen = NULL; // selected before this state's pen
    HGDIOBJ m_hPreviousBrush = NULL;
    int m_nRop = R2_COPYPEN; // raster operation of the state; -1 none
    BYTE m_bFixed = 0;       // the pen holds for every state pushed inside this one
};

class CDrawerDC : public CDrawer
{
public:
    CDrawerDC() = default;
    ~CDrawerDC() override = default;

    CViewMapping m_mapping; // design to client pixels
};

class CDesignDrawer : public CDrawerDC
{
public:
    CDesignDrawer();
    ~CDesignDrawer() override;

    // Draws the outline elements of a design, without marks, into a picture of width x height
    // pixels selected into dc, the design's designWidth x designHeight mm filling it; palette holds
    // 256 RGB triples of the thread colours.
    void DrawElementsInPicture(HDC dc, CDudList* elements, const BYTE* palette, int width, int height,
                               double designWidth, double designHeight);

    // colour: -2 the object's colour unless an enclosing state holds a fixed pen; -1 the object's
    // colour (or no pen without an object and style); else a COLORREF. Answers 1.
    int PushPen(int rop, int color, CElement* object, int width, int style, int extra1, int extra2,
                int extra3) override;
    // Answers 1 while a state remains, 0 when the stack became empty (and -1 when it already was).
    int PopPen(int unused) override;
    CDC* SetDC(CDC* dc) override;

    BOOL DrawPoint(CElePoint* point) override;
    BOOL DrawRect(CRectD* rect) override;
    BOOL DrawPlyRange(CPly* ply, double start, double span) override;
    BOOL DrawPly(CPly* ply, CDudGl* gl) override;
    BOOL DrawPolygonRange(CPlygon* polygon, double start, double span) override;
    BOOL DrawPolygon(CPlygon* polygon, CDudGl* gl) override;
    BOOL DrawCurveRange(CCurve* curve, double start, double span) override;
    BOOL DrawCurve(CCurve* curve) override;
    BOOL DrawClosedCurveRange(CClsCurve* curve, double start, double span) override;
    BOOL DrawClosedCurve(CClsCurve* curve) override;
    BOOL DrawEllipse(CEllipse* ellipse) override;
    BOOL DrawArcRange(CArc* arc, double start, double span) override;
    BOOL DrawArc(CArc* arc) override;
    BOOL DrawGroup(CEleGroup* group, CDudGl* gl) override;
    BOOL DrawLettering(CEleCharGrp* lettering) override;
    BOOL DrawCompoundRange(CCompound* compound, double start, double span) override;
    BOOL DrawStitchRange(CStitch* stitch, double start, double span) override;
    BOOL DrawStitch(CStitch* stitch) override;

    // The marks after an outline: direction arrow, and on a selection group its knot squares and
    // handles. Nothing with show marks 0.
    void DrawMarks(CElement* object);
    void DrawDirectionArrow(CElement* object);
    // The guide line's end pixels, a selected object's box corners and the entry and exit points.
    void DrawStitchMarks(CStitch* stitch);
    // The nine handles of a selection group, recorded in the owner view by handle number.
    void DrawSelectionHandles(CEleGroup* group);
    void DrawRotationHandle(int x, int y, int h);
    // The curved double arrow of a corner handle at client (x, y): corner code 0 bottom-left,
    // 2 bottom-right, 6 top-left or 8 top-right; nothing for other codes.
    void DrawCornerArrow(int x, int y, int code);
    // The handle command's rotation pivot in client pixels (new, the caller deletes it), or null.
    CPoint* GetRotationCentre();
    // Open squares at the knots of the group's outline members, recorded as the view's knot handles.
    void DrawKnotMarks(CEleGroup* group);
    // Whether a selection member's knots are among the knot handles: stitch objects and lettering
    // show none. A knot handle's index counts over these members only.
    static bool ShowsKnotsOf(CElement* member);

    int GetPenDepth() const;

protected:
    HDC hdc() const;
    CPoint toClient(CPointD p, CDudGl* gl) const;
    // Draws knots [first, first + count) of a point list as one path (MoveTo, LineTo), in the
    // object's pen. False for fewer than 2 points.
    BOOL drawPath(CElement* object, const CPointD* knots, int first, int count, CDudGl* gl);
    // Polyline over generated curve points [first, first + count).
    BOOL drawCurvePoints(CCurve* curve, int first, int count);
    // The generated points over knot parameters [from, from + over], scale points a knot.
    BOOL drawCurveSpan(CCurve* curve, double from, double over, double scale);
    // The knot count of a curve whose range can be drawn (its points generated), else 0.
    int curveRangeKnots(CCurve* curve, double start, double span);
    BOOL drawArcOnly(CArc* arc);
    // What the stitch drawing reads of the owner view; without one the whole DC, all options off.
    void viewClient(RECT* rc) const;
    WORD displayOptions() const;
    WORD stitchStyle() const;

    CPtrList* m_pPenStack; // of CPenStackNode*, owned with its nodes
};
