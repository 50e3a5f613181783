// CCmdStiEditChangeDocIOPt: sets the design's start point (where the machine begins, before the
// first stitch object) and end point (where it stops after the last). Clicks inside the design
// frame alternate: start, end, start, ...; the first click turns the design's start/end mode to 3
// (points as given). Two commands put both points at the centre of the design area
// (ID_START_END_DESIGN_CENTER, ID_START_END_DESIGN_CENTER_ITEM) or at the centre of the box around all needle
// points (ID_START_END_STITCH_CENTER, ID_START_END_STITCH_CENTER_ITEM); either one makes the next click set
// the start point again. The popup (menu 2120) offers the two centre commands and the display options.
//
// The points live in the design record, which takes a coordinate only above 0 and not beyond the
// design size; the start and end markers of the document's guide list (its second and third
// objects) always show the points the record holds afterwards, so a refused coordinate shows as
// not taken. Setting a point marks the document modified; no undo step is recorded.
//
// Ownership: the markers are the document's.
#pragma once

#include "stitchtool/cmdsti.h"

class CElePoint;

class CCmdStiEditChangeDocIOPt : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditChangeDocIOPt)
public:
    CCmdStiEditChangeDocIOPt();
    // The next click sets the start point.
    explicit CCmdStiEditChangeDocIOPt(CZuvoView* owner);
    // Empties the view's feedback list and redraws the whole view.
    ~CCmdStiEditChangeDocIOPt() override;

    // Sets the start or the end point to p: -1, with nothing changed, outside the design frame,
    // else 1.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // ID_START_END_DESIGN_CENTER and ID_START_END_DESIGN_CENTER_ITEM: both points at the design centre;
    // ID_START_END_STITCH_CENTER and ID_START_END_STITCH_CENTER_ITEM: both at the centre of the needle points
    // (nothing at all without any). Afterwards, and for any other id, the next click sets the start point;
    // only a centre command marks the document modified.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The popup (menu 2120, its first popup) at the cursor; the stitch-centre item is greyed
    // without a stitch-object list. 1, or 0 when the menu could not be loaded.
    short OnRButtonDown(UINT flags, int x, int y) override;
    short OnCancelStep() override { return 1; }
    short OnFinish() override { return 1; }

    int m_nNextPoint;        // 0: the next click sets the start point, 1: the end point
    CElePoint* m_pStartMark; // the start marker, or null
    CElePoint* m_pEndMark;   // the end marker, or null

private:
    // Looks the markers up again in the guide list (a missing one is null) and moves them to the
    // record's points.
    void showRecordPoints();
    // Both points to c through the record's setters.
    void setBothPoints(float x, float y);
};
