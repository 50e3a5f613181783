#include "editors/pattern/pateditor.h"

#include "Zuvo/helpers.h"
#include "Zuvo/mainfrm.h"
#include "editors/pattern/fillpattern.h"
#include "editors/pattern/patcurrent.h"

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
