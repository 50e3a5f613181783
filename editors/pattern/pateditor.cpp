/*
 * Returns the copy that patMakeAppliedCopy makes of the current fill pattern; on null it beeps and
 * shows the reason text in the status bar.
 */
#include "editors/pattern/pateditor.h"

#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/services/helpers.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"

CFillPattern* patEditorGetFillPattern()
{
    CFillPattern* copy = patMakeAppliedCopy(patGetCurrentFillPattern());
    if (copy == nullptr) {
        appMessageBeep(MB_ICONQUESTION);
        if (CMainFrame* main = GetMainFrame())
            main->SetStatusText(patGetReasonText());
    }
    return copy;
}
