#include "editors/pattern/pateditor.h"

#include "Zuvo/helpers.h"
#include "Zuvo/mainfrm.h"
#include "editors/pattern/fillpattern.h"
#include "editors/pattern/patcurrent.h"

namespace
{
int opened = 0;
} // namespace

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

void patEditorOpen()
{
    opened++;
}

int patEditorOpenCount()
{
    return opened;
}
