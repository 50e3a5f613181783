// The measuring tool: a first click fixes a point, a dotted line follows the pointer and the status
// bar shows the offset, the length and the direction; the second click ends the measurement and
// hands the direction, rounded to whole degrees, to the current stitch parameter bar as its stitch
// angle when that bar has one (fills and the other angled types), so that a fill angle can be
// picked from the design. The command stays current; the next click starts a new measurement.
//
// States (the step counter): 0 waiting for the first point, 1 measuring. While measuring the first
// point is the command's anchor.
//
// Ownership: the command owns the feedback line (the view's feedback list only lists it).
#pragma once

#include "Zuvo/docview/cmd.h"

class CPly;

class CCmd3Measure : public CCmd3
{
    DECLARE_SERIAL(CCmd3Measure)
public:
    CCmd3Measure() : current(0, 0), line(NULL) {}
    explicit CCmd3Measure(CZuvoView* owner) : CCmd3(owner), current(0, 0), line(NULL) {}
    // Ends a measurement in progress (its feedback goes), clears the size pane and shows the idle
    // prompt.
    ~CCmd3Measure() override;

    // The first click starts a measurement, the second ends it. 1.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // While measuring: the line follows p and the status bar shows offset, length and direction
    // (1); 0 when not measuring.
    short OnMouseMove(UINT flags, CPointD p) override;
    short OnStart() override { return 1; }
    // "<IDS_PROMPT_LENGTH_ANGLE>  <length>/ <angle>": the length in the user's unit, the angle in degrees
    // counter- clockwise from the x axis (0 to 360). Nothing when not measuring.
    void ShowStepPrompt() override;

    // The direction from the first point to the current point in degrees, 0 to 360.
    double MeasuredAngle() const;

    CPointD current; // the last pointer position while measuring
    CPly* line;      // the feedback line from the first point to the pointer; null when not measuring

private:
    // The measurement's feedback removed and repainted, the size pane cleared, the idle prompt.
    void endMeasurement();
    // Hands the rounded angle to the current stitch parameter bar.
    void handOverAngle();
};
