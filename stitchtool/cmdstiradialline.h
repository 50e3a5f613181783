// CCmdStiAuto_Radial_Line: the radial stitch command of one selected outline, its centre line. The
// command shows two rails on either side of the centre line at the rail width and ratio of the
// radial line bar; a click and drag away from the centre line sets the width. Enter goes on to the
// entry and exit points and creates a radial line object from the centre line. With the bar's
// option on, the first Enter instead turns the rails into selected outlines of the design whose
// knots can be dragged, and the object created is a two-line radial object between them with one
// guide line per knot pair; one undo step then removes the object and both rails.
//
// Steps: 0 refused, 1 rails shown, 2 the width follows the pointer, 5 the rails are outlines and
// their knots can be dragged, 6 the rails are final (passing on at once), 10 and 11 the entry and
// exit points.
//
// Ownership: the command owns the rails until the created object's undo step hands them to the
// document (a command deleted before takes them out of the design and deletes them), the knot
// drag copy, and the centre line when it is a form made of the source. The source belongs to the
// document.
#pragma once

#include "stitchtool/cmdstiradial.h"

class CPly;
class CTBValues_Radial_Line;

class CCmdStiAuto_Radial_Line : public CCmdStiAuto_Radial
{
    DECLARE_SERIAL(CCmdStiAuto_Radial_Line)
public:
    CCmdStiAuto_Radial_Line();
    CCmdStiAuto_Radial_Line(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Radial_Line() override;

    // Exactly one object, open or closed, but no lettering.
    bool CheckSelection() override;
    CStitch* NewStitchObject() override;
    // The bar's option: the rails become outlines of the design.
    bool IsOutlineMode();
    // The rails of the bar's width and ratio around the centre line, shown as feedback.
    void BuildRails();
    // The rails anew at the command's width and the bar's ratio. A width the rails cannot be
    // built at keeps the previous rails.
    void UpdateRails();
    // The width is twice the distance from the point to the centre line (0 to 200 mm); the bar
    // shows it.
    void SetWidthFromPoint(CPointD p);

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    // Only 1264, the bar's values changed: the rails follow its width and ratio (not once they
    // are outlines).
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnFinish() override;
    short OnStart() override;

    CPly* m_pHoveredRail;      // the rail whose knot is under the pointer (step 5)
    CElement* m_pKnotDragCopy; // the hovered rail's copy while a knot is dragged; owned
    UINT m_bRailsAreOutlines;  // the rails were added to the design
    int m_nHoveredKnot;        // -1: none
    CElement* m_pCentreLine;   // the source's closed or open form, or the source itself
    CPly* m_pRailA;            // polygons around a closed source, polylines around an open one
    CPly* m_pRailB;
    double m_dRailWidth; // millimetres
    int m_nRailRatio;    // percent of the width on the first side

protected:
    // The radial line bar's values while the main frame still shows the launched type, else null.
    CTBValues_Radial_Line* lineBar();
};
