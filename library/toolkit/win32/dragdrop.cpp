/*
 * Tracks one drag at a time and turns presses in list boxes and tiles into requests to start one.
 * A detector records a press, takes the capture and, once the pointer has gone far enough, posts
 * CPM_USER3 to the pressed window. The source answers with dragStart, which fills gDrag and gives
 * the capture to a hidden window whose procedure handles the mouse from then on. Moves choose the
 * target and the cursor, and a left release or a right press ends the drag and tells the source
 * how it went. The panel functions at the end walk a script's menus with small callbacks.
 */
#include "library/toolkit/win32/dragdrop.h"

#include "engine/records/trace.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/toolkitres.h"

#include <cstdlib>
#include <strings.h>

const char gDragDropWindowClass[] = "gDragDropWindowClass";

namespace
{

// State of the running drag, filled by dragStart; the observer is set separately and outlives
// single drags.
struct DragState {
    HWND source;
    // Owned by the source. The handlers read and write it throughout the drag, so it must stay
    // valid until the last message has returned.
    DragRecord* record;
    HWND window;
    // The window chosen by the latest move, which the release acts on without a new hit test. Null
    // over no window.
    HWND lastTarget;
    HCURSOR dragCursor, noDropCursor, previousCursor;
    // Whoever held the capture when the drag began; endDrag gives it back.
    HWND previousCapture;
    HWND observer;
};
DragState gDrag;

// State of the press being watched, shared by the list box and tile detectors. While pressed is
// set, the pressed window has taken the capture.
struct DetectorState {
    bool pressed, armed;
    // The list item that was already selected when it was pressed; the list release reads it only
    // while armed is set.
    int armedIndex;
    POINT press; // client coordinates
};
DetectorState gDetector;
// Static because their addresses travel in a posted CPM_USER3, which is handled after the detector
// has returned.
DragPress gListPress, gTilePress;

void trace(int kind, const char* text)
{
    traceMessage(0, kind, "%s", text);
}

// The casts keep the sign: under capture the pointer can be left of or above the window, so a low
// word of 0xFFFB must read as -5 and not 65531.
POINT clientPoint(LPARAM lParam)
{
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Keeps the low 16 bits of each coordinate, so -5 is packed as 0xFFFB and clientPoint reads it
// back as -5.
LPARAM pointParam(POINT p)
{
    return MAKELPARAM(p.x, p.y);
}

int controlId(HWND window)
{
    return GetDlgCtrlID(window);
}

// The mouse message to the observer with the screen point in its client coordinates.
void tellObserver(UINT message, WPARAM wParam, POINT screen)
{
    ScreenToClient(gDrag.observer, &screen);
    SendMessageA(gDrag.observer, message, wParam, pointParam(screen));
}

// Kind 0 marks a file-style drag, which is neither queried through CPM_USER2 nor shown to the
// observer.
bool itemDrag()
{
    return gDrag.record && gDrag.record->kind != 0;
}

bool observing()
{
    return itemDrag() && gDrag.observer && IsWindow(gDrag.observer);
}

void writeTarget(HWND target, POINT screen)
{
    gDrag.record->target = target;
    gDrag.record->x = screen.x;
    gDrag.record->y = screen.y;
}

// The deepest visible window under a screen point.
HWND windowUnder(POINT screen)
{
    // WindowFromPoint is only the start: ChildWindowFromPoint looks one level down, so the loop
    // descends until no other visible child contains the point.
    HWND candidate = WindowFromPoint(screen);
    while (candidate) {
        POINT p = screen;
        ScreenToClient(candidate, &p);
        HWND child = ChildWindowFromPoint(candidate, p);
        if (!child || child == candidate || !IsWindowVisible(child))
            break;
        candidate = child;
    }
    return candidate;
}

// Call writeTarget first, since the target finds the pointer position in the record and not in the
// message.
LRESULT query(HWND target)
{
    return SendMessageA(target, CPM_USER2, controlId(target), reinterpret_cast<LPARAM>(gDrag.record));
}

void accepted(HWND target)
{
    SendMessageA(gDrag.source, CPM_USER5, controlId(target), reinterpret_cast<LPARAM>(gDrag.record));
}

// Picks the window under the pointer, asks or inspects it and sets the cursor to match. The
// capture keeps these moves coming wherever the pointer goes, so the point is converted to screen
// coordinates before the hit test.
LRESULT dragOnMouseMove(HWND window, UINT, WPARAM wParam, LPARAM lParam)
{
    if (!gDrag.record)
        return 0;
    POINT screen = clientPoint(lParam);
    ClientToScreen(window, &screen);
    HWND under = windowUnder(screen);
    if (observing() && gDrag.observer == under)
        tellObserver(WM_MOUSEMOVE, wParam, screen);
    if (!under) {
        trace(kTraceRight, "dd no win");
        SetCursor(gDrag.noDropCursor);
        gDrag.lastTarget = nullptr;
        return 0;
    }
    if (under == gDrag.lastTarget) {
        // An item drag asks again on each move inside one window, because the answer may depend on
        // the position. The cursor stays as it was set when the window was entered.
        if (itemDrag()) {
            writeTarget(under, screen);
            if (query(under))
                accepted(under);
        }
        trace(kTraceRight, "dd sam win");
        return 0;
    }
    HWND candidate = under;
    if (itemDrag()) {
        if (GetWindowThreadProcessId(under, nullptr) != GetWindowThreadProcessId(gDrag.source, nullptr)) {
            trace(kTraceRight, "dd dif ins");
            return 0;
        }
        writeTarget(under, screen);
        // The source itself is accepted without a query.
        if (under == gDrag.source) {
            SetCursor(gDrag.dragCursor);
            accepted(under);
        } else if (query(under)) {
            SetCursor(gDrag.dragCursor);
            accepted(under);
        } else {
            trace(kTraceRight, "dd no query");
            SetCursor(gDrag.noDropCursor);
        }
    } else {
        // A file-style drag looks for WS_EX_ACCEPTFILES on the window or on its visible ancestors,
        // so a control inside an accepting window leads to that window.
        HWND reached = under;
        for (;;) {
            if (GetWindowLongA(reached, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
                break;
            HWND parent = GetParent(reached);
            if (!parent || parent == under || !IsWindowVisible(parent))
                break;
            reached = parent;
        }
        bool acceptsFiles = (GetWindowLongA(reached, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
        if (acceptsFiles)
            candidate = reached;
        if (candidate == gDrag.source || acceptsFiles) {
            SetCursor(gDrag.dragCursor);
        } else {
            trace(kTraceRight, "dd no accep");
            SetCursor(gDrag.noDropCursor);
        }
    }
    // Kept even when the window refused: an item drag queries it again on release, so a refusal
    // here does not yet decide the drop.
    gDrag.lastTarget = candidate;
    return 0;
}

// Restores cursor and capture and destroys the drag window and cursor.
void endDrag()
{
    gDrag.lastTarget = nullptr;
    SetCursor(gDrag.previousCursor);
    // The old capture can be set only after this release, and both come before the drag window is
    // destroyed.
    ReleaseCapture();
    if (gDrag.previousCapture)
        SetCapture(gDrag.previousCapture);
    HWND window = gDrag.window;
    gDrag.window = nullptr;
    if (window)
        DestroyWindow(window);
    if (gDrag.dragCursor)
        DestroyCursor(gDrag.dragCursor);
    gDrag.dragCursor = nullptr;
}

// The drag window's handle in the target field marks the missing drop. After endDrag the handle
// serves as a mark only, as the window is gone.
void endedWithoutDrop(HWND dragWindow, POINT screen)
{
    writeTarget(dragWindow, screen);
    SendMessageA(gDrag.source, CPM_USER6, 0, reinterpret_cast<LPARAM>(gDrag.record));
}

// Ends the drag on the last target. An item drag queries once more and sends CPM_USER4 to the
// target; a file-style drag sends it to the source, which finds the target in the record.
LRESULT dragOnLButtonUp(HWND window, UINT, WPARAM wParam, LPARAM lParam)
{
    if (!gDrag.record)
        return 0;
    POINT screen = clientPoint(lParam);
    ClientToScreen(window, &screen);
    // Copied first because endDrag clears lastTarget.
    HWND target = gDrag.lastTarget;
    bool dropped = false;
    if (itemDrag() && target) {
        writeTarget(target, screen);
        if (query(target)) {
            SendMessageA(target, CPM_USER4, controlId(target), reinterpret_cast<LPARAM>(gDrag.record));
            dropped = true;
        }
    } else if (!itemDrag() && target && target != gDrag.source) {
        writeTarget(target, screen);
        SendMessageA(gDrag.source, CPM_USER4, 0, reinterpret_cast<LPARAM>(gDrag.record));
        dropped = true;
    }
    // Runs after the drop message and still reads the record's kind, so a CPM_USER4 handler must
    // not free the record. The observer gets WM_LBUTTONUP when it is the target itself, else
    // WM_RBUTTONUP.
    if (observing())
        tellObserver(target == gDrag.observer ? WM_LBUTTONUP : WM_RBUTTONUP, wParam, screen);
    // Cursor and capture are restored before CPM_USER6 goes out, so the source can open a window
    // or start something new from it.
    endDrag();
    if (!dropped)
        endedWithoutDrop(window, screen);
    return 0;
}

// A right press cancels: the drag is taken down first, then the source hears that nothing was
// dropped.
LRESULT dragOnRButtonDown(HWND window, UINT, WPARAM wParam, LPARAM lParam)
{
    if (!gDrag.record)
        return 0;
    POINT screen = clientPoint(lParam);
    ClientToScreen(window, &screen);
    if (observing())
        tellObserver(WM_RBUTTONDOWN, wParam, screen);
    if (gDrag.window && IsWindow(gDrag.window))
        endDrag();
    endedWithoutDrop(window, screen);
    return 0;
}

LRESULT dragOnRButtonUp(HWND window, UINT, WPARAM wParam, LPARAM lParam)
{
    if (observing()) {
        POINT screen = clientPoint(lParam);
        ClientToScreen(window, &screen);
        tellObserver(WM_RBUTTONDOWN, wParam, screen);
    }
    return 0;
}

const MsgEntry kDragEntries[] = {
    {WM_MOUSEMOVE, dragOnMouseMove},
    {WM_LBUTTONUP, dragOnLButtonUp},
    {WM_RBUTTONDOWN, dragOnRButtonDown},
    {WM_RBUTTONUP, dragOnRButtonUp},
};
const MsgTable kDragMessages = {sizeof(kDragEntries) / sizeof(kDragEntries[0]), kDragEntries, kKindWindow};

LRESULT CALLBACK dragWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kDragMessages, window, message, wParam, lParam);
}

// ---- Detectors ----

// The list item under a client point, or -1. An item height of 0 gives no item.
int listItemAt(HWND listBox, POINT p)
{
    LRESULT height = SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0);
    if (height <= 0 || height == LB_ERR || p.y < 0)
        return -1;
    LRESULT top = SendMessageA(listBox, LB_GETTOPINDEX, 0, 0);
    LRESULT count = SendMessageA(listBox, LB_GETCOUNT, 0, 0);
    // Takes all rows to be as high as item 0. With height 16, top index 3 and y 40 this gives 3 +
    // 40 / 16 = 5; a point below the last item fails the count test.
    LRESULT index = top + p.y / height;
    return index < count ? static_cast<int>(index) : -1;
}

void selectAndNotify(HWND listBox, int index)
{
    SendMessageA(listBox, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL does not make the list box notify its parent, so the message a user's click
    // would cause is sent by hand.
    SendMessageA(GetParent(listBox), WM_COMMAND, MAKEWPARAM(controlId(listBox), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(listBox));
}

bool withinDragDistance(POINT p)
{
    // The limits themselves still count as inside: with a drag width of 4, a move of 4 pixels
    // starts nothing and a move of 5 does.
    return std::abs(p.x - gDetector.press.x) <= GetSystemMetrics(SM_CXDRAG) &&
           std::abs(p.y - gDetector.press.y) <= GetSystemMetrics(SM_CYDRAG);
}

// A move while pressed: past the drag distance the capture goes and the source is posted
// CPM_USER3 with the record filled; true then.
bool movedPastThreshold(HWND source, DragPress* press, LPARAM lParam)
{
    POINT client = clientPoint(lParam);
    if (!gDetector.pressed || withinDragDistance(client))
        return false;
    // Capture and pressed flag go before the post, so one press posts at most one request and
    // dragStart finds the capture free. The record then holds the pointer's present position, not
    // that of the press.
    ReleaseCapture();
    gDetector.pressed = false;
    POINT screen = client;
    ClientToScreen(source, &screen);
    *press = {0, source, screen.x, screen.y};
    PostMessageA(source, CPM_USER3, controlId(source), reinterpret_cast<LPARAM>(press));
    return true;
}

int openMenu(Script* script, CpMenu* menu, HWND owner, int child)
{
    // The caption bit stays in the menu's style word, so a later call with the child flag still
    // finds it set.
    if (!child)
        menu->style |= kPanelCaptioned;
    cpmgrOpenPanel(toolkitInstance(), owner, menu->title, script, menu);
    cpmgrShowPanel(static_cast<HWND>(menu->panel), 1);
    return 0;
}

struct ShowArgs {
    HWND owner;
    const char* name;
    int child;
};

int showMatching(Script* script, CpMenu* menu, void* user)
{
    // With no name the first menu passes. A menu without a name is compared as an empty string.
    ShowArgs* args = static_cast<ShowArgs*>(user);
    if (args->name && args->name[0] != '*' && strcasecmp(menu->name ? menu->name : "", args->name) != 0)
        return 0;
    openMenu(script, menu, args->owner, args->child);
    // One menu unless every menu is asked for.
    return args->name && args->name[0] == '*' ? 0 : 1;
}

struct FindArgs {
    const char* name;
    HWND found;
};

int findNamed(Script*, CpMenu* menu, void* user)
{
    FindArgs* args = static_cast<FindArgs*>(user);
    if (!menu->name || strcasecmp(menu->name, args->name) != 0)
        return 0;
    // May be null when the menu has no panel yet; the search stops at this menu all the same.
    args->found = static_cast<HWND>(menu->panel);
    return 1;
}

} // namespace

int dragWindowRegister(HINSTANCE instance)
{
    WNDCLASSA c{};
    c.style = CS_GLOBALCLASS;
    c.lpfnWndProc = dragWindowProc;
    c.cbWndExtra = 16;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(instance, MAKEINTRESOURCEA(kTkCursorNoDrop));
    c.lpszClassName = gDragDropWindowClass;
    return RegisterClassA(&c) ? 0 : 1;
}

int dragWindowUnregister(HINSTANCE instance)
{
    UnregisterClassA(gDragDropWindowClass, instance);
    return 0;
}

int dragStart(HWND source, DragRecord* record)
{
    if (!source)
        return 1;
    gDrag.source = source;
    gDrag.record = record;
    HINSTANCE instance = toolkitInstance();
    gDrag.window = CreateWindowExA(0, gDragDropWindowClass, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   instance, nullptr);
    if (!gDrag.window)
        return 2;
    gDrag.lastTarget = nullptr;
    gDrag.dragCursor = LoadCursorA(instance, MAKEINTRESOURCEA(kTkCursorDrag));
    // Read back from the window class, where dragWindowRegister put it, so the drag does not own
    // this cursor.
    gDrag.noDropCursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(gDrag.window, GCLP_HCURSOR));
    gDrag.previousCursor = GetCursor();
    // Must be read before SetCapture below, or endDrag would hand the capture back to the drag
    // window.
    gDrag.previousCapture = GetCapture();
    SetCapture(gDrag.window);
    // While a window holds the capture no WM_SETCURSOR is sent, so the cursor stays as set here
    // until a handler changes it.
    SetCursor(gDrag.dragCursor);
    return 0;
}

void dragObserverSet(HWND window)
{
    gDrag.observer = window;
}

// Presses outside the items end here without a capture. A press on an unselected item selects it
// at once; one on the selected item only arms, so that a drag can begin without a selection
// change.
LRESULT lbDragLButtonDown(HWND listBox, UINT, WPARAM, LPARAM lParam)
{
    if (GetFocus() != listBox)
        SetFocus(listBox);
    POINT p = clientPoint(lParam);
    int index = listItemAt(listBox, p);
    if (index < 0)
        return 0;
    SetCapture(listBox);
    gDetector.pressed = true;
    gDetector.press = p;
    if (index == SendMessageA(listBox, LB_GETCURSEL, 0, 0)) {
        gDetector.armed = true;
        gDetector.armedIndex = index;
    } else {
        selectAndNotify(listBox, index);
    }
    return 0;
}

LRESULT lbDragLButtonUp(HWND listBox, UINT, WPARAM, LPARAM lParam)
{
    if (!gDetector.pressed)
        return 0;
    // An armed press released on another item selects that item. Released on the same item or on
    // empty space, it leaves the selection alone.
    if (gDetector.armed) {
        int index = listItemAt(listBox, clientPoint(lParam));
        if (index == gDetector.armedIndex)
            trace(kTraceLeft, "double click listbox");
        else if (index >= 0)
            selectAndNotify(listBox, index);
    }
    gDetector.armed = false;
    ReleaseCapture();
    gDetector.pressed = false;
    return 0;
}

LRESULT lbDragMouseMove(HWND listBox, UINT, WPARAM, LPARAM lParam)
{
    if (movedPastThreshold(listBox, &gListPress, lParam))
        gDetector.armed = false;
    return 0;
}

LRESULT tileDragLButtonDown(HWND tile, UINT, WPARAM, LPARAM lParam)
{
    POINT p = clientPoint(lParam);
    POINT screen = p;
    ClientToScreen(tile, &screen);
    // Filled before the question, because the tile may judge by the press point. A zero answer
    // leaves the detector untouched and no capture taken.
    gTilePress = {0, tile, screen.x, screen.y};
    if (!SendMessageA(tile, CPM_USER1, controlId(tile), reinterpret_cast<LPARAM>(&gTilePress)))
        return 0;
    SetCapture(tile);
    gDetector.pressed = true;
    gDetector.press = p;
    gDetector.armed = true;
    return 0;
}

LRESULT tileDragMouseMove(HWND tile, UINT, WPARAM, LPARAM lParam)
{
    movedPastThreshold(tile, &gTilePress, lParam);
    return 0;
}

LRESULT tileDragRelease(HWND, UINT, WPARAM, LPARAM)
{
    if (gDetector.pressed) {
        gDetector.armed = false;
        ReleaseCapture();
        gDetector.pressed = false;
    }
    return 0;
}

int toolkitRegisterPanelClasses(HINSTANCE instance)
{
    cpmgrRegisterClasses(instance);
    return 0;
}

int toolkitUnregisterPanelClasses()
{
    cpmgrUnregisterClasses(toolkitInstance());
    return 0;
}

HWND panelFindWindow(Script* script, const char* name)
{
    if (!script || !name)
        return nullptr;
    FindArgs search{name, nullptr};
    scriptForEachMenu(script, findNamed, &search);
    return search.found;
}

int panelShow(HWND owner, Script* script, const char* name, int child)
{
    if (!script)
        return 0;
    ShowArgs args{owner, name, child};
    scriptForEachMenu(script, showMatching, &args);
    return 0;
}
