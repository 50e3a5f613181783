/*
 * Gives the design view's interactive tools their common groundwork: default answers to input,
 * status bar output, popup menus, repaint rectangles and tests against the design frame. A command
 * reaches the document, the main frame and the drawing buffers through its view pointer, and turns
 * design points into pixels through its drawer. Both are null in an unbound command, which the
 * status, drawing and rectangle helpers accept. A CCmd3 is bound by its constructor or by Attach,
 * which also save the view's mode and flags; its destructor writes them back, so the view must
 * outlive the command.
 */
#include "Zuvo/docview/cmd.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"

#include <algorithm>
#include <cstdlib>

// The macros allow a command to be created from its runtime class through the default constructor,
// which cannot take a view; Attach supplies it afterwards.
IMPLEMENT_SERIAL(CCmd, CObject, 1)
IMPLEMENT_SERIAL(CCmd3, CCmd, 1)
IMPLEMENT_SERIAL(CCmd4, CCmd3, 1)

namespace
{
// A zero-based position, so the entry must stay third in the popup's resource.
const int kDisplaySubmenu = 2; // the popup's entry that opens the display options
// Passed to HitTest so that a point on the frame's edge, or off it by a rounding error, still
// counts as inside.
const double kEdgeTolerance = 0.00001;

// A menu item by command id and the string id of its text.
struct ItemText {
    UINT id;
    UINT text;
};
// The edit items of the commands' popups; Select All's text is the caller's.
const ItemText kEditTexts[] = {{ID_APPLY_COLOR, IDS_MENU_APPLY_COLOR},
                               {ID_BACKGROUND_COLOR, IDS_MENU_BACKGROUND_COLOR},
                               {ID_EDIT_CUT, IDS_MENU_CUT},
                               {ID_EDIT_COPY, IDS_MENU_COPY},
                               {ID_EDIT_PASTE, IDS_MENU_PASTE},
                               {ID_DELETE_SELECTION, IDS_MENU_DELETE},
                               {ID_CMD_CANCEL, IDS_MENU_CANCEL}};
// The items that the command popup and the drawing popup have besides.
const ItemText kContextTexts[] = {{ID_RUN_CREATE_STITCHES, IDS_MENU_CREATE_STITCHES},
                                  {ID_AXIS_FREE, IDS_MENU_AXIS_FREE},
                                  {ID_AXIS_HOLD_X, IDS_MENU_HOLD_X},
                                  {ID_AXIS_HOLD_Y, IDS_MENU_HOLD_Y}};
// The command popup's own items.
const ItemText kMenuTexts[] = {{ID_MIRROR_SELECTION_HORIZONTALLY, IDS_MENU_MIRROR_HORIZONTALLY},
                               {ID_MIRROR_SELECTION_VERTICALLY, IDS_MENU_MIRROR_VERTICALLY},
                               {ID_ROTATE_BY_ANGLE, IDS_MENU_ROTATE_BY_ANGLE},
                               {ID_BREAK_LETTERING_APART, IDS_MENU_BREAK_LETTERING_APART},
                               {ID_EXPORT_MOTIF, IDS_MENU_EXPORT_MOTIF}};
// The display options 2435-2450 of the submenu take the strings from IDS_DISPLAY_NEEDLE_POINTS on.
const UINT kFirstDisplayOption = ID_DISPLAY_FIRST, kLastDisplayOption = ID_DISPLAY_LAST,
           kFirstDisplayText = IDS_DISPLAY_NEEDLE_POINTS;

// The frame is the head of the guide list and must be a CRectD; with another kind of object there,
// the document counts as having no frame. The list keeps ownership of the result.
CRectD* frameOf(CZuvoView* view)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    if (guides == NULL || guides->IsEmpty())
        return NULL;
    CObject* first = guides->GetHead();
    return first != NULL && first->IsKindOf(RUNTIME_CLASS(CRectD)) ? (CRectD*)first : NULL;
}
} // namespace

void cmdSetMenuItemText(HMENU menu, UINT item, BOOL byPosition, UINT text)
{
    char buffer[256];
    if (LoadStringBuf(text, buffer, sizeof buffer) <= 0)
        return;
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    // With only the string flag set, the item's id, state and submenu are left alone.
    info.fMask = MIIM_STRING;
    info.dwTypeData = buffer;
    SetMenuItemInfoA(menu, item, byPosition, &info);
}

void cmdSetEditMenuTexts(HMENU menu, UINT selectAllText)
{
    for (const auto& item : kEditTexts)
        cmdSetMenuItemText(menu, item.id, FALSE, item.text);
    cmdSetMenuItemText(menu, ID_SELECT_ALL, FALSE, selectAllText);
}

void cmdSetContextMenuTexts(HMENU menu, UINT selectAllText)
{
    cmdSetEditMenuTexts(menu, selectAllText);
    for (const auto& item : kContextTexts)
        cmdSetMenuItemText(menu, item.id, FALSE, item.text);
}

void cmdSetDisplayMenuTexts(CMenu* menu, int position, UINT entryText)
{
    if (menu == NULL || menu->m_hMenu == NULL)
        return;
    cmdSetMenuItemText(menu->m_hMenu, position, TRUE, entryText);
    // Ids and strings run in parallel: option 2437 is the third id and takes the third string.
    // Inserting an id or a string in one range alone would shift the texts after it.
    if (CMenu* display = menu->GetSubMenu(position))
        for (UINT id = kFirstDisplayOption; id <= kLastDisplayOption; id++)
            cmdSetMenuItemText(display->m_hMenu, id, FALSE, kFirstDisplayText + (id - kFirstDisplayOption));
}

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

// The base class answers -1 to each mouse operation and ignores keys and commands, so a tool
// overrides only the input it uses.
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

// The status bar is reached through the view's link to the main frame, so that the commands need
// no main frame code.
void CCmd::ShowPrompt(UINT stringId)
{
    if (CMainFrameLink* main = view != NULL ? view->GetMainFrameLink() : NULL)
        main->SetStatusTextId(stringId);
}

void CCmd::ShowPromptText(const char* text)
{
    if (CMainFrameLink* main = view != NULL ? view->GetMainFrameLink() : NULL)
        main->SetStatusText(CString(text != NULL ? text : ""));
}

// Without a main frame the answer is 0, the same as when Escape was not pressed, so a long
// operation simply carries on.
int CCmd::ShowProgress(double fraction)
{
    CMainFrameLink* main = view != NULL ? view->GetMainFrameLink() : NULL;
    return main != NULL ? main->SetStatusProgress(fraction) : 0;
}

void CCmd::ShowMeasure(const CPointD* value, BYTE kind)
{
    if (CMainFrameLink* main = view != NULL ? view->GetMainFrameLink() : NULL)
        main->SetStatusMeasure(value, kind);
}

void CCmd::ShowSelectionSize()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CRectD* box = doc != NULL ? doc->GetSelectionBounds() : NULL;
    // Without a selection the pane is cleared, so that an old size does not stay visible.
    if (box == NULL) {
        ShowMeasure(NULL, 1);
        return;
    }
    CPointD size(box->Width(), box->Height());
    // The bounds come as a rectangle that the caller must delete; the size has been copied out by
    // now.
    delete box;
    ShowMeasure(&size, 1);
}

void CCmd::TrackPopupAtCursor(CMenu* popup)
{
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The view is the menu's owner window, so the chosen item reaches it as a command message.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, view);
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
    // The extent comes from the design bitmap, since a device context does not report the size of
    // the bitmap selected into it.
    to->BitBlt(0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
}

void CCmd::DrawFeedback(CRect*)
{
    if (view != NULL)
        view->ShowFeedback();
}

void CCmd::ClearFeedbackList()
{
    if (view != NULL && view->GetFeedbackList() != NULL)
        view->GetFeedbackList()->RemoveAll();
}

void CCmd::ClearSecondFeedbackList()
{
    if (view != NULL && view->GetSecondFeedbackList() != NULL)
        view->GetSecondFeedbackList()->RemoveAll();
}

// The result covers just the newest and the previous rectangle and does not grow with each move.
// Spans of 0-10, 20-30 and 40-50 pixels in x, added in turn, give 0-10, then 0-30, then 20-50.
// Without a drawer the last result is returned unchanged.
CRect* CCmd::AddDirtyRect(CPointD a, CPointD b)
{
    CRect* r = DeviceRectOf(a, b, 1);
    if (r == NULL)
        return dirtyRect;
    if (dirtyRect == NULL)
        dirtyRect = new CRect(*r);
    else if (prevDirtyRect != NULL)
        dirtyRect->UnionRect(prevDirtyRect, r);
    else
        *dirtyRect = *r;
    // The old rectangle is deleted only after the union above has read it; the new one is then
    // kept for the next call.
    delete prevDirtyRect;
    prevDirtyRect = r;
    return dirtyRect;
}

CRect* CCmd::AddDirtyElement(CElement* element)
{
    CRectD* box = element != NULL ? element->GetBoundingBox() : NULL;
    if (box == NULL)
        return dirtyRect;
    return AddDirtyRect(box->BottomLeft(), box->TopRight());
}

// Follows the same newest-plus-previous scheme as AddDirtyRect, but adds no margin: a centre at
// (100, 50) with half 3 gives (97, 47, 103, 53). The rectangle is a local here, so its values are
// copied into prevDirtyRect.
CRect* CCmd::AddDirtySquare(CPointD p, int half)
{
    if (drawer == NULL)
        return dirtyRect;
    CPoint c = drawer->m_mapping.DesignToDeviceOffset(p);
    CRect r(c.x - half, c.y - half, c.x + half, c.y + half);
    if (dirtyRect == NULL)
        dirtyRect = new CRect(r);
    else if (prevDirtyRect != NULL)
        dirtyRect->UnionRect(prevDirtyRect, &r);
    else
        *dirtyRect = r;
    if (prevDirtyRect == NULL)
        prevDirtyRect = new CRect(r);
    else
        *prevDirtyRect = r;
    return dirtyRect;
}

CRect* CCmd::DeviceRectOf(CPointD a, CPointD b, int margin)
{
    if (drawer == NULL)
        return NULL;
    CPoint p = drawer->m_mapping.DesignToDeviceOffset(a), q = drawer->m_mapping.DesignToDeviceOffset(b);
    CRect* r = new CRect(p.x, p.y, q.x, q.y);
    // The two points may come in any order, and inflating a reversed rectangle would shrink it, so
    // it is normalised first. Pixels (30, 40) and (10, 20) with margin 1 give (9, 19, 31, 41).
    r->NormalizeRect();
    r->InflateRect(margin, margin);
    return r;
}

// The element's box is only read and not deleted here; the returned rectangle is new.
CRect* CCmd::DeviceRectOfElement(CElement* element, int margin)
{
    CRectD* box = element != NULL ? element->GetBoundingBox() : NULL;
    return box != NULL ? DeviceRectOf(box->BottomLeft(), box->TopRight(), margin) : NULL;
}

// Pixels (10, 10) and (13, 6) are 3 and 4 apart, which gives 4. Without a drawer the distance is
// 0, as if the points coincided.
int CCmd::PixelDistance(CPointD a, CPointD b)
{
    if (drawer == NULL)
        return 0;
    CPoint p = drawer->m_mapping.DesignToDevice(a), q = drawer->m_mapping.DesignToDevice(b);
    return std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
}

BOOL CCmd::IsOutsideFrame(CElement* element)
{
    CRectD* box = element != NULL ? element->GetBoundingBox() : NULL;
    return box == NULL || IsRectOutsideFrame(box);
}

// A missing frame or rectangle counts as outside, so a caller that refuses whatever is outside
// also refuses when it cannot test.
BOOL CCmd::IsRectOutsideFrame(const CRectD* rect)
{
    CRectD* frame = frameOf(view);
    return frame == NULL || rect == NULL || !frame->Contains(rect);
}

BOOL CCmd::IsPointOutsideFrame(CPointD p)
{
    CRectD* frame = frameOf(view);
    return frame == NULL || frame->HitTest(p, kEdgeTolerance) == 0;
}

// Stops at the first element outside. A null or empty list gives FALSE even without a frame,
// whereas one element is enough for TRUE when there is none.
BOOL CCmd::IsAnyOutsideFrame(CDudList* list)
{
    if (list == NULL)
        return FALSE;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        if (IsOutsideFrame((CElement*)list->GetNext(pos)))
            return TRUE;
    return FALSE;
}

CCmd3::CCmd3() : launchStitchesOnEnter(0), savedViewMode(0), savedViewFlags(0) {}

CCmd3::CCmd3(CZuvoView* owner) : launchStitchesOnEnter(0), savedViewMode(0), savedViewFlags(0)
{
    // Derived parts do not exist yet during this constructor, so an override of Attach could not
    // run; the qualified name makes that plain.
    CCmd3::Attach(owner);
}

void CCmd3::Attach(CZuvoView* owner)
{
    // A null owner clears the view but leaves the drawer and the saved mode and flags as they
    // were.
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
    // This still works in the destructor because the view pointer is a plain member of CCmd, whose
    // own destructor runs later.
    ShowSelectionSize();
}

void CCmd3::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_BACK) {
        OnBackspace();
        return;
    }
    if (key != VK_RETURN)
        return;
    // Finishing may end the command (a synchronous 1236 or 1254 to the main frame, a document
    // operation that deletes the view's commands): what the launch needs is read first.
    BYTE launch = launchStitchesOnEnter;
    CWnd* main = AfxGetMainWnd();
    // The handle is kept instead of the CWnd pointer, because IsWindow can check a handle even if
    // finishing has closed the window.
    HWND mainWindow = main != NULL ? main->m_hWnd : NULL;
    CMainFrameLink* link = launch && view != NULL ? view->GetMainFrameLink() : NULL;
    CWnd* toolBox = link != NULL ? link->GetThirdToolBox() : NULL;
    OnFinish();
    // Then stitch creation starts as if its tool-box button had been pressed.
    if (launch && mainWindow != NULL && IsWindow(mainWindow))
        ::SendMessageA(mainWindow, kMsgToolCommand, (WPARAM)toolBox, ID_TOOL_CREATE_STITCHES);
}

short CCmd3::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_COMMAND_MENU))
        return 1;
    // The popup belongs to the loaded menu, so it stays valid until DestroyMenu and is not freed
    // separately.
    CMenu* popup = menu.GetSubMenu(1);
    if (popup != NULL) {
        LoadMenuTexts(popup);
        CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
        bool selection = doc != NULL && doc->GetSelection() != NULL;
        // Set on each right click, because the menu is loaded afresh every time and knows nothing
        // of the current selection.
        popup->EnableMenuItem(ID_RUN_CREATE_STITCHES, MF_BYCOMMAND | (selection ? MF_ENABLED : MF_GRAYED));
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

void CCmd3::LoadMenuTexts(CMenu* menu)
{
    if (menu == NULL || menu->m_hMenu == NULL)
        return;
    // The texts are set by command id, except for the display entry below, which is found by its
    // position.
    cmdSetContextMenuTexts(menu->m_hMenu, IDS_MENU_SELECT_ALL);
    for (const auto& item : kMenuTexts)
        cmdSetMenuItemText(menu->m_hMenu, item.id, FALSE, item.text);
    cmdSetDisplayMenuTexts(menu, kDisplaySubmenu, IDS_MENU_DISPLAY);
}

// Runs before the CCmd3 destructor, which then shows the selection's size; clearing the pane after
// that would wipe the size out again.
CCmd4::~CCmd4()
{
    ShowMeasure(NULL, 0);
}
