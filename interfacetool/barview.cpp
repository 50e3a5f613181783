/*
 * Both lookups start afresh from the main window on each call and give null at the first missing
 * step.
 */
#include "interfacetool/barview.h"

CMDIChildWnd* barsActiveChild()
{
    CWnd* main = AfxGetMainWnd();
    if (main == NULL || !::IsWindow(main->m_hWnd) || !main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return NULL;
    return ((CMDIFrameWnd*)main)->MDIGetActive();
}

CView* barsActiveView()
{
    CMDIChildWnd* child = barsActiveChild();
    return child != NULL ? child->GetActiveView() : NULL;
}
