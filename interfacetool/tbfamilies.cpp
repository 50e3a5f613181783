// The family bases of the stitch parameter bars.
#include "interfacetool/tbfamilies.h"

#include "Zuvo/services/shelllinks.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CTBStitch_Fill, CTBStitch)

int CTBStitch_Font::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (!save)
        return 1;
    // The lettering options are on the main frame's option bar, whatever bar the base read.
    CMainFrameLink* frame = mainFrameLink();
    CWnd* bar = frame != NULL ? frame->GetStitchOptionBar() : NULL;
    if (bar == NULL || bar->m_hWnd == NULL || !bar->IsWindowEnabled())
        return 1;
    CTBValues_Font* values = GetValues();
    const int count = (int)bar->SendMessage(TB_BUTTONCOUNT);
    for (int i = 2; i < count; i++) {
        TBBUTTON button = {};
        if (!bar->SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button))
            continue;
        const int id = button.idCommand;
        if (id == 17230 || id == 17231)
            values->TrimEachChar = id == 17231 ? 1 : 0;
        else if (id >= 17232 && id <= 17235)
            values->OptionA = 4 - (id - 17232);
        else if (id >= 17236 && id <= 17239)
            values->OptionB = (id - 17236 + 1) % 4;
        else if (id >= 17240 && id <= 17243)
            values->OptionC = id == 17240 ? 4 : id - 17240;
        else if (id == 17244 || id == 17245)
            values->OptionD = id == 17244 ? 1 : 0;
    }
    return 1;
}
