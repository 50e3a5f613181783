// The family bases of the stitch parameter bars.
#include "interfacetool/tbfamilies.h"

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/shelllinks.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CTBStitch_Fill, CTBStitch)

int CTBStitch_Font::ShowValues(bool save)
{
    // The base part runs in both directions; the lettering options below are only read, never
    // shown.
    CTBStitch::ShowValues(save);
    if (!save)
        return 1;
    // The lettering options are on the main frame's option bar, whatever bar the base read.
    CMainFrameLink* frame = mainFrameLink();
    CWnd* bar = frame != NULL ? frame->GetStitchOptionBar() : NULL;
    // Without an enabled bar the options keep their earlier values.
    if (bar == NULL || bar->m_hWnd == NULL || !bar->IsWindowEnabled())
        return 1;
    CTBValues_Font* values = GetValues();
    const int count = (int)bar->SendMessage(TB_BUTTONCOUNT);
    // The first two buttons belong to the options that all stitch bars share.
    for (int i = 2; i < count; i++) {
        TBBUTTON button = {};
        if (!bar->SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button))
            continue;
        const int id = button.idCommand;
        // Ids become values by their place in a run. OptionA counts down from 4 (offset 1 gives
        // 3). OptionB counts up from 1 and wraps (offset 0 gives 1, offset 3 gives 0). OptionC is
        // 4 for the first id of its run, otherwise the distance from it.
        if (id == ID_OPTION_LETTERS_JOINED || id == ID_OPTION_LETTERS_TRIMMED)
            values->TrimEachChar = id == ID_OPTION_LETTERS_TRIMMED ? 1 : 0;
        else if (id >= ID_OPTION_GUIDE_CURVE_FIVE && id <= ID_OPTION_GUIDE_LINE_THREE)
            values->OptionA = 4 - (id - ID_OPTION_GUIDE_CURVE_FIVE);
        else if (id >= ID_OPTION_ALIGN_LEFT && id <= ID_OPTION_ALIGN_FULL)
            values->OptionB = (id - ID_OPTION_ALIGN_LEFT + 1) % 4;
        else if (id >= ID_OPTION_LETTERING_CHOICE_4 && id <= ID_OPTION_LETTERING_CHOICE_3)
            values->OptionC = id == ID_OPTION_LETTERING_CHOICE_4 ? 4 : id - ID_OPTION_LETTERING_CHOICE_4;
        else if (id == ID_OPTION_KERNING_ON || id == ID_OPTION_KERNING_OFF)
            values->OptionD = id == ID_OPTION_KERNING_ON ? 1 : 0;
    }
    return 1;
}
