// CCmd3FontChangeType: the selected lettering rebuilt in the font, kind and style chosen on the
// selected-lettering font bar (COptBarSelFnt). The view makes it on the bar's message 1274 and
// runs ChangeType once; the new lettering replaces the old one in the document with one undo
// step, its lettering stitch objects made again on it, and is kept inside the design frame.
//
// While ChangeType rebuilds, a module-wide pointer holds the running command for the progress
// callback, which only shows the fraction in the status bar (it dispatches no input).
#pragma once

#include "Zuvo/docview/cmd.h"

class CEleCharGrp;

class CCmd3FontChangeType : public CCmd3
{
    DECLARE_SERIAL(CCmd3FontChangeType)
public:
    CCmd3FontChangeType() = default;
    explicit CCmd3FontChangeType(CZuvoView* owner) : CCmd3(owner) {}

    // 1 when the selected lettering (or the lettering of the selected lettering stitch object)
    // was replaced; 0 with the document unchanged otherwise (a beep and a prompt for a selection
    // that is not one lettering, a beep when nothing was rebuilt, No to a question).
    int ChangeType();
    // The rebuild's progress: the fraction in the running command's status bar. 1.
    static int ReportProgress(double fraction);

private:
    // The lettering to change, or null (after the refusal's beep and prompt).
    CEleCharGrp* selectedLettering();
    // The rebuilt lettering brought inside the design, 0.5 mm from its edges (scaled down first
    // when it is larger): false when the user said No.
    bool keepInside(CEleCharGrp* lettering);
    // The old lettering's stitch objects made again on the new one, in the document's list.
    void moveStitches(CEleCharGrp* old, CEleCharGrp* lettering);
};
