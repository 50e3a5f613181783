#include "editors/pattern/pateditor.h"

#include "Zuvo/helpers.h"
#include "Zuvo/mainfrm.h"
#include "editors/pattern/fillpattern.h"

namespace
{
CFillPattern* shown = nullptr;
int opened = 0;
} // namespace

CFillPattern* patEditorGetFillPattern()
{
    CFillPattern* copy = shown != nullptr ? shown->Clone() : nullptr;
    if (copy == nullptr) {
        appMessageBeep(MB_ICONQUESTION);
        if (CMainFrame* main = GetMainFrame())
            main->SetStatusText("No fill pattern is open in the pattern editor.");
    }
    return copy;
}

void patEditorOpen()
{
    opened++;
}

void patEditorSetPattern(const CFillPattern* pattern)
{
    delete shown;
    shown = pattern != nullptr ? pattern->Clone() : nullptr;
}

int patEditorOpenCount()
{
    return opened;
}
