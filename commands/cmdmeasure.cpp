/*
 * Measures between two clicks and offers the direction to the stitch bar. The first click
 * allocates the anchor and the dotted line and sets step to 1; mouse moves then update the current
 * point, the line and the status texts. The second click hands over the angle, removes the
 * feedback and returns step to 0. Length and angle are both computed from anchor and current, so
 * these two must be up to date before either is used.
 */
#include "commands/cmdmeasure.h"

#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/stringload.h"
#include "elements/ply.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/tbstitch.h"

#include <cstdio>

IMPLEMENT_SERIAL(CCmd3Measure, CCmd3, 1)

namespace
{
const UINT kMeasurePrompt = IDS_PROMPT_LENGTH_ANGLE; // the text before the length and the angle
const UINT kLineColour = 247;
const double kMillimetresPerInch = 25.4;
const double kPi = 3.14159265358979323846;

// The bars besides the fill group's whose stitch angle the measured direction sets: the angled
// types of the other groups.
const int kAngledTypes[] = {ID_STITCH_LETTERING_FILL,
                            ID_STITCH_LETTERING_COLUMN,
                            ID_STITCH_LETTERING_FILL_BLEEDS,
                            ID_STITCH_LETTERING_COLUMN_BLEEDS,
                            ID_STITCH_CROSS,
                            ID_STITCH_MULTI_PATTERN,
                            ID_STITCH_GRADUAL_FILL,
                            ID_STITCH_OVERLAP};

// Any bar of the fill group qualifies by its group id; bars of other groups must match one of the
// listed type ids.
bool takesAngle(CTBStitch* bar)
{
    if (bar->GetGroupId() == ID_STITCH_GROUP_FILL)
        return true;
    for (int type : kAngledTypes)
        if (bar->GetTypeId() == type)
            return true;
    return false;
}
} // namespace

CCmd3Measure::~CCmd3Measure()
{
    endMeasurement();
}

void CCmd3Measure::endMeasurement()
{
    // The feedback list has to let go of the line before the line is deleted, or it would keep a
    // dangling pointer.
    ClearFeedbackList();
    if (line != NULL) {
        delete line;
        line = NULL;
        if (view != NULL)
            view->InvalidateDesignRect(NULL);
    }
    ShowMeasure(NULL, 0);
    ShowPrompt(IDS_PROMPT_BLANK);
}

double CCmd3Measure::MeasuredAngle() const
{
    if (anchor == NULL)
        return 0;
    double radians = 0;
    CVector(*anchor, current).GetAngle(&radians);
    return radians * 180.0 / kPi;
}

short CCmd3Measure::OnLButtonDown(UINT, CPointD p)
{
    if (step == 0) {
        delete anchor;
        anchor = new CPointD(p);
        current = p;
        delete line;
        line = new CPly(p, p);
        line->SetColor(kLineColour);
        line->SetPenStyle(PS_DOT);
        if (view != NULL) {
            view->AddFeedbackElement(line);
            view->SetViewMode(1);
        }
        step = 1;
        return 1;
    }
    // The click may land away from the last mouse move, so the end point is taken from it. The
    // angle is handed over while the anchor still exists, since MeasuredAngle gives 0 without one.
    current = p;
    handOverAngle();
    endMeasurement();
    step = 0;
    delete anchor;
    anchor = NULL;
    if (view != NULL)
        view->SetViewMode(0);
    return 1;
}

short CCmd3Measure::OnMouseMove(UINT, CPointD p)
{
    if (step != 1 || anchor == NULL || line == NULL)
        return 0;
    current = p;
    CPointD first = *anchor;
    line->SetLineEnds(first, p);
    RestoreBackBuffer();
    CRect* area = AddDirtyRect(first, p);
    if (area != NULL && view != NULL && view->m_hWnd != NULL)
        view->InvalidateRect(area, FALSE);
    DrawFeedback(area);
    CPointD offset(p.x - first.x, p.y - first.y);
    ShowMeasure(&offset, 0);
    ShowStepPrompt();
    return 1;
}

void CCmd3Measure::ShowStepPrompt()
{
    if (anchor == NULL)
        return;
    double length = CVector(*anchor, current).Length();
    // The length is taken as millimetres, so 50.8 is shown as 2.00 when inches are set.
    if (optIsInchUnit())
        length /= kMillimetresPerInch;
    char label[256] = "";
    LoadStringBuf(kMeasurePrompt, label, sizeof label);
    char text[400];
    snprintf(text, sizeof text, "%s  %.2f/ %.2f", label, length, MeasuredAngle());
    ShowPromptText(text);
}

void CCmd3Measure::handOverAngle()
{
    CMainFrameLink* main = view != NULL ? view->GetMainFrameLink() : NULL;
    CTBStitch* bar = main != NULL ? main->GetStitchToolBar() : NULL;
    if (bar == NULL)
        return;
    // The cast truncates, so adding 0.5 rounds to the nearest degree: 44.6 becomes 45.1 and then
    // 45.
    if (takesAngle(bar))
        bar->SetStitchAngle((int)(MeasuredAngle() + 0.5));
    bar->ShowValues(false);
}
