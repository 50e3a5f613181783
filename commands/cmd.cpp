#include "commands/cmd.h"

#include "Zuvo/zuvoview.h"

IMPLEMENT_SERIAL(CCmd, CObject, 1)
IMPLEMENT_SERIAL(CCmd3, CCmd, 1)
IMPLEMENT_SERIAL(CCmd4, CCmd3, 1)

namespace
{
const UINT kMsgToolCommand = 1236; // a tool-box button pressed (tool box, command id)
const UINT kCreateStitches = 17182;
} // namespace

CCmd::CCmd()
    : step(0), view(NULL), drawer(NULL), anchor(NULL), constrainMode(50), prevDirtyRect(NULL), dirtyRect(NULL)
{
}

CCmd::~CCmd()
{
    delete prevDirtyRect;
    delete dirtyRect;
    delete anchor;
}

short CCmd::OnLButtonDownDev(UINT, int, int)
{
    return -1;
}
short CCmd::OnLButtonDown(UINT, CPointD)
{
    return -1;
}
short CCmd::OnLButtonDblClk(UINT, int, int)
{
    return -1;
}
short CCmd::OnLButtonDblClkDesign(UINT, CPointD)
{
    return -1;
}
short CCmd::OnMouseMoveDev(UINT, int, int)
{
    return -1;
}
short CCmd::OnMouseMove(UINT, CPointD)
{
    return -1;
}
void CCmd::OnKeyDown(UINT, UINT, UINT) {}
void CCmd::OnChar(UINT, UINT, UINT) {}
void CCmd::OnCommand(LONG_PTR, UINT) {}
short CCmd::OnLButtonUpDev(UINT, int, int)
{
    return -1;
}
short CCmd::OnLButtonUp(UINT, CPointD)
{
    return -1;
}
short CCmd::OnLButtonUpDesign2(UINT, CPointD)
{
    return -1;
}
short CCmd::OnRButtonDown(UINT, int, int)
{
    return -1;
}

void CCmd::ShowMeasure(const CPointD* value, BYTE kind)
{
    // Through the view's link to the main frame, so that the commands need no main frame code.
    if (CViewMainFrameLink* main = view != NULL ? view->GetMainFrameLink() : NULL)
        main->SetStatusMeasure(value, kind);
}

void CCmd::RestoreBackBuffer()
{
    if (view == NULL)
        return;
    CBitmap* design = view->GetDesignBitmap();
    CDC* from = view->GetDesignDC();
    CDC* to = view->GetCompositionDC();
    BITMAP info = {};
    if (design == NULL || design->m_hObject == NULL || from == NULL || to == NULL ||
        GetObjectA((HBITMAP)design->m_hObject, sizeof info, &info) == 0)
        return;
    to->BitBlt(0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
}

CCmd3::CCmd3() : launchStitchesOnEnter(0), savedViewMode(0), savedViewFlags(0) {}

CCmd3::CCmd3(CZuvoView* owner) : launchStitchesOnEnter(0), savedViewMode(0), savedViewFlags(0)
{
    view = owner;
    if (owner != NULL) {
        drawer = owner->GetDrawer();
        savedViewMode = (BYTE)owner->GetViewMode();
        savedViewFlags = owner->GetViewFlags();
    }
}

CCmd3::~CCmd3()
{
    // A command that switched the view into another mode hands it back simply by being deleted;
    // a saved non-zero mode also drops a handle command made meanwhile.
    if (view != NULL && view->IsKindOf(RUNTIME_CLASS(CZuvoView))) {
        view->SetViewMode(savedViewMode);
        view->SetViewFlags(savedViewFlags);
    }
}

void CCmd3::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_BACK)
        OnBackspace();
    else if (key == VK_RETURN) {
        OnFinish();
        // Then stitch creation starts as if its tool-box button had been pressed.
        CWnd* main = AfxGetMainWnd();
        if (launchStitchesOnEnter && main != NULL && main->m_hWnd != NULL)
            main->SendMessage(kMsgToolCommand, 0, kCreateStitches);
    }
}
