#include "Zuvo/helpers.h"

namespace
{
int openingDocument = 0;
}

void appSetOpeningDocument(int flag)
{
    openingDocument = flag != 0 ? 1 : 0;
}

int appIsOpeningDocument()
{
    return openingDocument;
}

void GetDlgItemClientRect(HWND dialog, int id, RECT* rect)
{
    if (rect == NULL)
        return;
    SetRectEmpty(rect);
    HWND item = GetDlgItem(dialog, id);
    if (dialog == NULL || item == NULL)
        return;
    GetWindowRect(item, rect);
    MapWindowPoints(NULL, dialog, (POINT*)rect, 2);
}
