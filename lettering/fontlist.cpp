#include "lettering/fontlist.h"

bool fontFillCombo(HWND combo, int)
{
    if (combo == NULL || !::IsWindow(combo))
        return false;
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    return false;
}
