/*
 * Keeps the program's document-opening flag, turns a dialog item's screen rectangle into dialog
 * coordinates, and looks up an element's colour in the table of the given view or, without one,
 * the active child window's view.
 */
#include "Zuvo/helpers.h"

#include "Zuvo/zuvoview.h"
#include "elements/element.h"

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

COLORREF GetObjectColor(CElement* object, CZuvoView* view)
{
    if (object == NULL)
        return 0;
    if (view == NULL) {
        CMDIFrameWnd* main = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
        CMDIChildWnd* child = main != NULL ? main->MDIGetActive() : NULL;
        view = child != NULL ? DYNAMIC_DOWNCAST(CZuvoView, child->GetActiveView()) : NULL;
    }
    if (view == NULL)
        return 0;
    // The number wraps at 32, so colour 35 reads entry 3.
    return view->GetColorTable()[object->GetColor() % 32];
}
