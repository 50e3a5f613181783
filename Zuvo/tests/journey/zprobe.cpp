// The journeys' eyes on the running program: finds its windows, bars, buttons, menus and dialogs
// from outside, as another Win32 process in the same Wine prefix, and prints what a user would
// read off the screen (titles, status texts, where a button or a control is). It never changes
// anything in the program: the journeys press keys and click through X (xdotool) like a person.
//
//   zprobe windows                      every visible top-level window of the program
//   zprobe wait TEXT [SECONDS]          waits for a visible window whose title holds TEXT
//   zprobe gone TEXT [SECONDS]          waits until no visible window's title holds TEXT
//   zprobe frame                        the main frame: x y w h "title"
//   zprobe alive                        whether the main frame's thread takes a message within
//                                       five seconds (a hung program does not)
//   zprobe settle                       waits until the program has taken the input sent so far:
//                                       three messages in turn through the main frame's thread,
//                                       each answered only when the thread asks for its next
//                                       message, so the input before them, what it posted and the
//                                       painting it caused are done
//   zprobe button ID                    the visible tool-bar button of a command: centre x y,
//                                       state (enabled/disabled, pressed, checked) and bar
//   zprobe buttons                      every bar with its buttons
//   zprobe combos                       the visible combo boxes of the bars: id x y w h "text"
//   zprobe edits                        the visible edit fields of the bars: id x y w h "text"
//   zprobe status [PANE]                the text of a status-bar pane (0: the message pane)
//   zprobe view                         the active design window's view: client x y w h "title"
//   zprobe children                     the design windows: x y w h "title", active first
//   zprobe client                       the area of the design windows: x y w h
//   zprobe minbox                       the minimise box in the caption of each design window
//                                       that is not minimised: centre x y "title", active first
//   zprobe statusbar                    the status bar: x y w h
//   zprobe foreground                   the window that has the keyboard's top level: class "title"
//   zprobe rulers                       the active design window's rulers: kind x y w h
//   zprobe combo ID                     the visible combo box of that control id in the main
//                                       frame's bars: x y w h, enabled/disabled, "text"
//   zprobe popup                        the open popup menus: x y w h
//   zprobe dialog [TEXT]                the visible dialog (title holding TEXT): its title, then
//                                       each control: id class x y w h "text"
//   zprobe layout [TEXT]                checks the layout of the visible dialog (title holding
//                                       TEXT) as a user sees it: prints the dialog, its owner,
//                                       the screen and each visible control, then a "bad" line
//                                       for a control outside its dialog's client area, two
//                                       controls that overlap (a group box, a frame or a tab
//                                       control holding another, an up-down control on its
//                                       buddy field are no overlap), a drop-down list showing
//                                       fewer rows than it holds (up to eight), a label or
//                                       button whose one-line text is wider than it, a dialog not
//                                       wholly on the screen, and a dialog without controls.
//                                       Exit code 1 when anything is bad
//   zprobe tree TEXT                    the shown items of the tree control in the visible
//                                       window (dialog or tool window) whose title holds TEXT,
//                                       one a line: depth "text", as the tree draws them
//   zprobe tips                         the visible tooltips of the program: x y w h "text"
//   zprobe menuitem MENU POPUP ITEM     where an item stands in a menu resource of the program's
//                                       resource library: the popup's mnemonic, the item's
//                                       position counted without separators, its id, its mnemonic
//                                       and whether that mnemonic is unique in the popup
//   zprobe overview                     the overview window: x y w h, and whether it lies inside
//                                       the main frame
//   zprobe toolwindow TEXT              the visible tool window of a command (a dialog bar) whose
//                                       title holds TEXT: docked or floating, x y w h "title",
//                                       then each control as for dialog
//   zprobe serve                        answers one command a line from standard input: a
//                                       token of the asker's, then the command's words, each
//                                       ended by the byte 0x1F. The answer is the command's
//                                       output, then 0x1F, the token, a space and the exit code
//                                       on a line (an asker that stopped reading leaves answers
//                                       behind; the next one skips them by their tokens). Each
//                                       start of a Wine process costs most of a second; a
//                                       journey asks hundreds of questions
// Positions are screen pixels. Exit code 0 when found, 1 when not, 2 on bad arguments.
#include <windows.h>
// The common controls' messages need the Win32 types first.
#include <commctrl.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace
{

LRESULT ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::string windowText(HWND window)
{
    char text[1024] = "";
    ask(window, WM_GETTEXT, sizeof text, (LPARAM)text);
    return text;
}

// The caption of a top-level window as the system keeps it: read without a message, so that a
// program busy with a long task is still found by its frame's title.
std::string captionText(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string className(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

struct Collect {
    DWORD pid; // 0: every process
    std::vector<HWND> found;
};

BOOL CALLBACK collectVisible(HWND window, LPARAM data)
{
    Collect* c = (Collect*)data;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (IsWindowVisible(window) && (c->pid == 0 || owner == c->pid))
        c->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK collectAll(HWND window, LPARAM data)
{
    ((Collect*)data)->found.push_back(window);
    return TRUE;
}

std::vector<HWND> topWindows(DWORD pid)
{
    Collect collect = {pid, {}};
    EnumWindows(collectVisible, (LPARAM)&collect);
    return collect.found;
}

std::vector<HWND> childWindows(HWND parent)
{
    Collect collect = {0, {}};
    EnumChildWindows(parent, collectAll, (LPARAM)&collect);
    return collect.found;
}

// The program's process: the one owning a visible top-level window titled "Zuvo...".
DWORD programProcess()
{
    for (HWND window : topWindows(0))
        if (captionText(window).compare(0, 4, "Zuvo") == 0) {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            return pid;
        }
    return 0;
}

HWND mainFrame()
{
    DWORD pid = programProcess();
    if (pid == 0)
        return NULL;
    for (HWND window : topWindows(pid))
        if (captionText(window).compare(0, 4, "Zuvo") == 0 && GetWindow(window, GW_OWNER) == NULL)
            return window;
    return NULL;
}

// Memory in the program's process for the control messages that answer through a pointer.
class RemoteBuffer
{
public:
    RemoteBuffer(HWND window, size_t size) : m_size(size)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process != NULL)
            m_memory = VirtualAllocEx(m_process, NULL, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer()
    {
        if (m_memory != NULL)
            VirtualFreeEx(m_process, m_memory, 0, MEM_RELEASE);
        if (m_process != NULL)
            CloseHandle(m_process);
    }
    bool ok() const { return m_memory != NULL; }
    LPARAM address() const { return (LPARAM)m_memory; }
    bool read(void* out, size_t size) const
    {
        SIZE_T got = 0;
        return size <= m_size && ReadProcessMemory(m_process, m_memory, out, size, &got) && got == size;
    }

private:
    size_t m_size;
    HANDLE m_process = NULL;
    void* m_memory = NULL;
};

// A message to the program's window that gives up after two seconds, so that a busy or hung
// program cannot hang the probe: 0 then.
LRESULT ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &result))
        return 0;
    return (LRESULT)result;
}

void printRect(const RECT& r)
{
    printf("%d %d %d %d", (int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top));
}

struct Button {
    HWND bar;
    int index;
    int id;
    RECT screen;
    BYTE state;
    BYTE style;
};

// The button of a bar at an index, as barButtons reads it; false when it cannot be read.
bool barButton(HWND bar, int index, RemoteBuffer& remote, Button* out)
{
    TBBUTTON button = {};
    RECT rect = {};
    if (!ask(bar, TB_GETBUTTON, index, remote.address()) || !remote.read(&button, sizeof button))
        return false;
    if (!ask(bar, TB_GETITEMRECT, index, remote.address()) || !remote.read(&rect, sizeof rect))
        return false;
    MapWindowPoints(bar, NULL, (POINT*)&rect, 2);
    *out = {bar, index, button.idCommand, rect, button.fsState, button.fsStyle};
    return true;
}

bool shownButton(const Button& b, int id)
{
    return b.id == id && !(b.state & TBSTATE_HIDDEN) && !(b.style & TBSTYLE_SEP) &&
           b.screen.right > b.screen.left;
}

std::vector<Button> barButtons(HWND bar)
{
    std::vector<Button> buttons;
    RemoteBuffer remote(bar, sizeof(TBBUTTON) + sizeof(RECT));
    if (!remote.ok())
        return buttons;
    int count = (int)ask(bar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        Button b;
        if (barButton(bar, i, remote, &b))
            buttons.push_back(b);
    }
    return buttons;
}

std::vector<HWND> visibleBars(HWND frame)
{
    std::vector<HWND> bars;
    DWORD pid = 0;
    GetWindowThreadProcessId(frame, &pid);
    // Docked bars are children of the frame; floating ones live in small frames of their own.
    for (HWND top : topWindows(pid))
        for (HWND window : childWindows(top))
            if (className(window) == "ToolbarWindow32" && IsWindowVisible(window))
                bars.push_back(window);
    return bars;
}

std::string stateText(BYTE state)
{
    std::string text = (state & TBSTATE_ENABLED) ? "enabled" : "disabled";
    if (state & TBSTATE_PRESSED)
        text += ",pressed";
    if (state & TBSTATE_CHECKED)
        text += ",checked";
    return text;
}

int cmdButton(HWND frame, int id)
{
    for (HWND bar : visibleBars(frame)) {
        // The bar finds its button by command; every message to the program costs a round trip,
        // so the bar's other buttons are read only when that one is not shown.
        const int index = (int)ask(bar, TB_COMMANDTOINDEX, id, 0);
        if (index < 0)
            continue;
        std::vector<Button> candidates;
        RemoteBuffer remote(bar, sizeof(TBBUTTON) + sizeof(RECT));
        Button first;
        if (remote.ok() && barButton(bar, index, remote, &first) && shownButton(first, id))
            candidates.push_back(first);
        else
            candidates = barButtons(bar);
        for (const Button& b : candidates)
            if (shownButton(b, id)) {
                printf("%d %d %s \"%s\"\n", (int)(b.screen.left + b.screen.right) / 2,
                       (int)(b.screen.top + b.screen.bottom) / 2, stateText(b.state).c_str(),
                       windowText(bar).c_str());
                return 0;
            }
    }
    return 1;
}

int cmdButtons(HWND frame)
{
    for (HWND bar : visibleBars(frame)) {
        printf("bar \"%s\"\n", windowText(bar).c_str());
        for (const Button& b : barButtons(bar)) {
            if (b.style & TBSTYLE_SEP)
                continue;
            printf("  %d ", b.id);
            printRect(b.screen);
            printf(" %s%s\n", stateText(b.state).c_str(), (b.state & TBSTATE_HIDDEN) ? ",hidden" : "");
        }
    }
    return 0;
}

// The visible controls of a window class on the bars: id x y w h "text".
int cmdBarControls(HWND frame, const char* cls)
{
    int found = 0;
    for (HWND bar : visibleBars(frame))
        for (HWND window : childWindows(bar))
            if (className(window) == cls && IsWindowVisible(window)) {
                RECT r;
                GetWindowRect(window, &r);
                printf("%d ", GetDlgCtrlID(window));
                printRect(r);
                printf(" \"%s\"\n", windowText(window).c_str());
                found++;
            }
    return found > 0 ? 0 : 1;
}

HWND findChild(HWND parent, const char* cls)
{
    for (HWND window : childWindows(parent))
        if (className(window) == cls)
            return window;
    return NULL;
}

int cmdStatus(HWND frame, int pane)
{
    HWND bar = findChild(frame, STATUSCLASSNAMEA);
    if (bar == NULL)
        return 1;
    int length = LOWORD(ask(bar, SB_GETTEXTLENGTHA, pane, 0));
    RemoteBuffer remote(bar, length + 1);
    if (!remote.ok())
        return 1;
    ask(bar, SB_GETTEXTA, pane, remote.address());
    std::string text(length, '\0');
    if (length > 0 && !remote.read(&text[0], length))
        return 1;
    printf("%s\n", text.c_str());
    return 0;
}

HWND mdiClient(HWND frame)
{
    return findChild(frame, "MDIClient");
}

// The active design window and its view (the child window that fills it, not a ruler).
bool activeChild(HWND frame, HWND* child, HWND* view)
{
    HWND client = mdiClient(frame);
    if (client == NULL)
        return false;
    *child = (HWND)ask(client, WM_MDIGETACTIVE, 0, 0);
    if (*child == NULL)
        return false;
    *view = NULL;
    for (HWND window = GetWindow(*child, GW_CHILD); window != NULL; window = GetWindow(window, GW_HWNDNEXT))
        if (IsWindowVisible(window) && className(window) != "RulerBarWindow32" &&
            className(window) != "ScrollBar") {
            RECT r;
            GetClientRect(window, &r);
            if (*view == NULL || r.right * r.bottom > 0)
                *view = window;
        }
    return *view != NULL;
}

int cmdView(HWND frame)
{
    HWND child, view;
    if (!activeChild(frame, &child, &view))
        return 1;
    RECT r;
    GetClientRect(view, &r);
    MapWindowPoints(view, NULL, (POINT*)&r, 2);
    printRect(r);
    printf(" \"%s\"\n", windowText(child).c_str());
    return 0;
}

// The visible design windows, the active one first.
std::vector<HWND> designWindows(HWND client)
{
    HWND active = (HWND)ask(client, WM_MDIGETACTIVE, 0, 0);
    std::vector<HWND> children;
    if (active != NULL)
        children.push_back(active);
    for (HWND window = GetWindow(client, GW_CHILD); window != NULL; window = GetWindow(window, GW_HWNDNEXT))
        if (window != active && IsWindowVisible(window))
            children.push_back(window);
    return children;
}

int cmdChildren(HWND frame)
{
    HWND client = mdiClient(frame);
    if (client == NULL)
        return 1;
    std::vector<HWND> children = designWindows(client);
    for (HWND child : children) {
        RECT r;
        GetWindowRect(child, &r);
        printRect(r);
        printf(" \"%s\"\n", windowText(child).c_str());
    }
    return children.empty() ? 1 : 0;
}

// Where a window answers a hit test with a given part: the first span of x on a row, or of y in
// a column, between two screen positions. False when no point answers it.
bool hitSpan(HWND window, bool alongX, int fixed, int from, int to, LRESULT part, int* first, int* last)
{
    bool found = false;
    for (int at = from; at < to; at++) {
        int x = alongX ? at : fixed, y = alongX ? fixed : at;
        if (ask(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != part) {
            if (found)
                break;
            continue;
        }
        if (!found)
            *first = at;
        *last = at;
        found = true;
    }
    return found;
}

// The design windows draw their own captions (Wine draws an MDI child's frame itself), so the
// minimise box is found where the window itself says it is: its caption row, then the box on it.
int cmdMinBox(HWND frame)
{
    HWND client = mdiClient(frame);
    if (client == NULL)
        return 1;
    std::vector<HWND> children = designWindows(client);
    int shown = 0;
    for (HWND child : children) {
        if (IsIconic(child))
            continue;
        RECT r;
        GetWindowRect(child, &r);
        int captionTop, captionBottom, left, right, top, bottom;
        int middle = (r.left + r.right) / 2;
        if (!hitSpan(child, false, middle, r.top, r.bottom, HTCAPTION, &captionTop, &captionBottom))
            continue;
        int row = (captionTop + captionBottom) / 2;
        if (!hitSpan(child, true, row, middle, r.right, HTMINBUTTON, &left, &right))
            continue;
        int column = (left + right) / 2;
        if (!hitSpan(child, false, column, r.top, r.bottom, HTMINBUTTON, &top, &bottom))
            continue;
        printf("%d %d \"%s\"\n", column, (top + bottom) / 2, windowText(child).c_str());
        shown++;
    }
    return shown > 0 ? 0 : 1;
}

int cmdRulers(HWND frame)
{
    HWND child, view;
    if (!activeChild(frame, &child, &view))
        return 1;
    int found = 0;
    for (HWND window : childWindows(child))
        if (className(window) == "RulerBarWindow32") {
            RECT r;
            GetWindowRect(window, &r);
            printf("%s %s ", r.right - r.left >= r.bottom - r.top ? "horizontal" : "vertical",
                   IsWindowVisible(window) ? "shown" : "hidden");
            printRect(r);
            printf("\n");
            found++;
        }
    return found > 0 ? 0 : 1;
}

int cmdCombo(HWND frame, int id)
{
    for (HWND window : childWindows(frame))
        if (GetDlgCtrlID(window) == id && IsWindowVisible(window) && className(window) == "ComboBox") {
            RECT r;
            GetWindowRect(window, &r);
            printRect(r);
            printf(" %s \"%s\"\n", IsWindowEnabled(window) ? "enabled" : "disabled",
                   windowText(window).c_str());
            return 0;
        }
    return 1;
}

int cmdPopup()
{
    int found = 0;
    for (HWND window : topWindows(0))
        if (className(window) == "#32768") {
            RECT r;
            GetWindowRect(window, &r);
            printRect(r);
            printf("\n");
            found++;
        }
    return found > 0 ? 0 : 1;
}

bool isDialog(HWND window)
{
    return className(window) == "#32770";
}

// Each visible control of a window: id class x y w h "text" (line breaks as blanks).
void printControls(HWND window)
{
    for (HWND control : childWindows(window)) {
        if (!IsWindowVisible(control))
            continue;
        RECT r;
        GetWindowRect(control, &r);
        printf("%d %s ", GetDlgCtrlID(control), className(control).c_str());
        printRect(r);
        std::string text = windowText(control);
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        printf(" \"%s\"\n", text.c_str());
    }
}

// The program's first dialog whose title holds `title` (any dialog when null), printed as
// "dialog <rect> "<title>"" when found.
HWND findDialog(const char* title)
{
    DWORD pid = programProcess();
    for (HWND window : topWindows(pid != 0 ? pid : (DWORD)-1)) {
        if (!isDialog(window) || (title != NULL && windowText(window).find(title) == std::string::npos))
            continue;
        RECT r;
        GetWindowRect(window, &r);
        printf("dialog ");
        printRect(r);
        printf(" \"%s\"\n", windowText(window).c_str());
        return window;
    }
    return NULL;
}

int cmdDialog(const char* title)
{
    HWND window = findDialog(title);
    if (window == NULL)
        return 1;
    printControls(window);
    return 0;
}

// --- Layout of a dialog ---

bool isFrameControl(HWND control)
{
    const std::string name = className(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    if (name == "Button")
        return (style & BS_TYPEMASK) == BS_GROUPBOX;
    if (name == "Static") {
        switch (style & SS_TYPEMASK) {
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
        case SS_ETCHEDFRAME:
            return true;
        default:
            return false;
        }
    }
    // A tab control holds its pages; a tool bar may hold controls placed in its band.
    return name == "SysTabControl32" || name == "#32770" || name == TOOLBARCLASSNAMEA;
}

// An up-down control sits on the edge of its buddy field, as the platform attaches it.
bool buddies(HWND a, HWND b)
{
    return (className(a) == UPDOWN_CLASSA && (HWND)ask(a, UDM_GETBUDDY, 0, 0) == b) ||
           (className(b) == UPDOWN_CLASSA && (HWND)ask(b, UDM_GETBUDDY, 0, 0) == a);
}

bool holds(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool emptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

std::string controlName(HWND control)
{
    std::string text = windowText(control);
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (text.size() > 40)
        text.resize(40);
    return std::to_string(GetDlgCtrlID(control)) + " " + className(control) + " \"" + text + "\"";
}

// The width of a control's one-line text in the dialogs' font (the "&" of a mnemonic not
// counted); 0 for a text the check leaves alone: none, several lines, or shortened with an
// ellipsis by the control itself.
int oneLineTextWidth(HWND control, int* room)
{
    const std::string name = className(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    RECT r;
    GetClientRect(control, &r);
    *room = r.right - r.left;
    std::string text = windowText(control);
    if (text.empty() || text.find('\n') != std::string::npos)
        return 0;
    if (name == "Static") {
        const LONG type = style & SS_TYPEMASK;
        if ((type != SS_LEFT && type != SS_RIGHT && type != SS_CENTER && type != SS_LEFTNOWORDWRAP &&
             type != SS_SIMPLE) ||
            (style & SS_ELLIPSISMASK) != 0)
            return 0;
    } else if (name == "Button") {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_OWNERDRAW || (style & (BS_BITMAP | BS_ICON | BS_MULTILINE)) != 0)
            return 0;
        // The box of a check box or radio button, the frame's corner of a group box.
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
            type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON || type == BS_GROUPBOX)
            *room -= 16;
    } else {
        return 0;
    }
    HDC dc = GetDC(NULL);
    HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, "MS Shell Dlg");
    HGDIOBJ old = SelectObject(dc, font);
    RECT measured = {0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), (int)text.size(), &measured, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(NULL, dc);
    // A word-wrapping label taller than one line may break its text.
    if (name == "Static" && (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP &&
        (style & SS_TYPEMASK) != SS_SIMPLE && r.bottom - r.top >= 2 * (measured.bottom - measured.top))
        return 0;
    return measured.right - measured.left;
}

// A label or button whose one-line text is wider than the control: the user sees it cut.
int checkTextFits(HWND control)
{
    int room = 0;
    const int width = oneLineTextWidth(control, &room);
    if (width == 0 || width <= room + 1)
        return 0;
    printf("bad clipped %s: its text is %d pixels wide, the control shows %d\n", controlName(control).c_str(),
           width, room);
    return 1;
}

// A drop-down combo box whose open list shows fewer rows than it holds, at most eight: the rows
// are the dropped rectangle's height (the list's height of the dialog template) over the item
// height. 1 when so.
int checkDropDown(HWND combo)
{
    const LONG style = GetWindowLongA(combo, GWL_STYLE);
    if ((style & 3) == CBS_SIMPLE)
        return 0;
    const int count = (int)ask(combo, CB_GETCOUNT, 0, 0);
    const int itemHeight = (int)ask(combo, CB_GETITEMHEIGHT, 0, 0);
    RemoteBuffer buffer(combo, sizeof(RECT));
    RECT dropped = {};
    if (count <= 0 || itemHeight <= 0 || !buffer.ok() ||
        !ask(combo, CB_GETDROPPEDCONTROLRECT, 0, buffer.address()) || !buffer.read(&dropped, sizeof dropped))
        return 0;
    const int rows = (dropped.bottom - dropped.top) / itemHeight;
    const int wanted = count < 8 ? count : 8;
    if (rows >= wanted)
        return 0;
    printf("bad shortlist %s: its list shows %d rows of its %d\n", controlName(combo).c_str(), rows, count);
    return 1;
}

// The visible direct children of a dialog, and of the dialogs among them (pages of a sheet, the
// program's part of a file dialog), each checked against its own dialog's client area and its
// siblings. Returns the number of problems; counts the controls checked.
int checkDialogLayout(HWND dialog, int* controls)
{
    RECT client;
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, NULL, (POINT*)&client, 2);
    std::vector<HWND> children;
    std::vector<RECT> rects;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        if (!IsWindowVisible(child) || emptyRect(r))
            continue;
        children.push_back(child);
        rects.push_back(r);
    }
    int bad = 0;
    for (size_t i = 0; i < children.size(); i++) {
        const RECT& r = rects[i];
        (*controls)++;
        printf("control %d %s ", GetDlgCtrlID(children[i]), className(children[i]).c_str());
        printRect(r);
        printf(" \"%s\"\n", windowText(children[i]).c_str());
        if (!holds(client, r)) {
            printf("bad outside %s: ", controlName(children[i]).c_str());
            printRect(r);
            printf(" not within the client area ");
            printRect(client);
            printf("\n");
            bad++;
        }
        for (size_t j = 0; j < i; j++) {
            RECT both;
            if (!IntersectRect(&both, &r, &rects[j]))
                continue;
            if ((isFrameControl(children[j]) && holds(rects[j], r)) ||
                (isFrameControl(children[i]) && holds(r, rects[j])) || buddies(children[i], children[j]))
                continue;
            printf("bad overlap %s and %s: ", controlName(children[j]).c_str(),
                   controlName(children[i]).c_str());
            printRect(both);
            printf("\n");
            bad++;
        }
        if (isDialog(children[i]))
            bad += checkDialogLayout(children[i], controls);
        else if (className(children[i]) == "ComboBox")
            bad += checkDropDown(children[i]);
        else
            bad += checkTextFits(children[i]);
    }
    return bad;
}

int cmdLayout(const char* title)
{
    HWND window = findDialog(title);
    if (window == NULL) {
        printf("bad nodialog: no visible dialog%s%s\n", title != NULL ? " titled " : "",
               title != NULL ? title : "");
        return 1;
    }
    RECT r;
    GetWindowRect(window, &r);
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner != NULL) {
        RECT o;
        GetWindowRect(owner, &o);
        printf("owner ");
        printRect(o);
        printf(" \"%s\"\n", windowText(owner).c_str());
    } else {
        printf("owner none\n");
    }
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    printf("screen ");
    printRect(screen);
    printf("\n");
    int controls = 0;
    int bad = checkDialogLayout(window, &controls);
    if (!holds(screen, r)) {
        printf("bad offscreen: the dialog is not wholly on the screen\n");
        bad++;
    }
    if (controls == 0) {
        printf("bad nocontrols: the dialog shows no control\n");
        bad++;
    }
    return bad == 0 ? 0 : 1;
}

// --- Trees and tips ---

// The text of a tree item as the tree shows it (asked through the tree, so that items whose text
// comes by callback are answered by their owner).
std::string treeItemText(HWND tree, HTREEITEM item)
{
    struct Remote {
        TVITEMA item;
        char text[260];
    };
    RemoteBuffer buffer(tree, sizeof(Remote));
    if (!buffer.ok())
        return "";
    Remote local = {};
    local.item.mask = TVIF_TEXT;
    local.item.hItem = item;
    local.item.pszText = (LPSTR)(buffer.address() + offsetof(Remote, text));
    local.item.cchTextMax = sizeof local.text;
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_WRITE | PROCESS_VM_OPERATION, FALSE, pid);
    SIZE_T written = 0;
    const bool put = process != NULL &&
                     WriteProcessMemory(process, (void*)buffer.address(), &local, sizeof local, &written);
    if (process != NULL)
        CloseHandle(process);
    if (!put || !ask(tree, TVM_GETITEMA, 0, buffer.address()) || !buffer.read(&local, sizeof local))
        return "";
    local.text[sizeof local.text - 1] = 0;
    return local.text;
}

void printTree(HWND tree, HTREEITEM item, int depth, int* count)
{
    for (; item != NULL; item = (HTREEITEM)ask(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
        printf("%d \"%s\"\n", depth, treeItemText(tree, item).c_str());
        (*count)++;
        const UINT state = (UINT)ask(tree, TVM_GETITEMSTATE, (WPARAM)item, TVIS_EXPANDED);
        if (state & TVIS_EXPANDED)
            printTree(tree, (HTREEITEM)ask(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item), depth + 1,
                      count);
    }
}

// The selected item: whether its label lies within the tree's client area (its text readable),
// and its text.
void printSelected(HWND tree)
{
    HTREEITEM selected = (HTREEITEM)ask(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (selected == NULL)
        selected = (HTREEITEM)ask(tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0);
    if (selected == NULL) {
        printf("selected none\n");
        return;
    }
    RemoteBuffer buffer(tree, sizeof(RECT));
    RECT label = {};
    memcpy(&label, &selected, sizeof selected);
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_WRITE | PROCESS_VM_OPERATION, FALSE, pid);
    SIZE_T written = 0;
    bool shown = false;
    if (process != NULL && buffer.ok() &&
        WriteProcessMemory(process, (void*)buffer.address(), &label, sizeof label, &written) &&
        ask(tree, TVM_GETITEMRECT, TRUE, buffer.address()) && buffer.read(&label, sizeof label)) {
        RECT client;
        GetClientRect(tree, &client);
        // The label's box runs a few pixels past its text.
        shown = label.left >= 0 && label.right <= client.right + 4 && label.top >= 0 &&
                label.bottom <= client.bottom;
    }
    if (process != NULL)
        CloseHandle(process);
    printf("selected %s \"%s\"\n", shown ? "shown" : "hidden", treeItemText(tree, selected).c_str());
}

int cmdTree(const char* title)
{
    DWORD pid = programProcess();
    for (HWND top : topWindows(pid != 0 ? pid : (DWORD)-1)) {
        std::vector<HWND> windows = childWindows(top);
        windows.insert(windows.begin(), top);
        for (HWND window : windows) {
            if (!IsWindowVisible(window) || windowText(window).find(title) == std::string::npos)
                continue;
            for (HWND tree : childWindows(window))
                if (className(tree) == WC_TREEVIEWA && IsWindowVisible(tree)) {
                    int count = 0;
                    printTree(tree, (HTREEITEM)ask(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), 0, &count);
                    printSelected(tree);
                    return count > 0 ? 0 : 1;
                }
        }
    }
    return 1;
}

int cmdTips()
{
    DWORD pid = programProcess();
    int found = 0;
    for (HWND window : topWindows(pid != 0 ? pid : (DWORD)-1))
        if (className(window) == TOOLTIPS_CLASSA) {
            RECT r;
            GetWindowRect(window, &r);
            printRect(r);
            printf(" \"%s\"\n", windowText(window).c_str());
            found++;
        }
    return found > 0 ? 0 : 1;
}

// Tool windows of commands: dialog bars docked in the frame or floating in a frame of their own.
int cmdToolWindow(HWND frame, const char* title)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(frame, &pid);
    for (HWND top : topWindows(pid))
        for (HWND window : childWindows(top)) {
            if (!isDialog(window) || !IsWindowVisible(window) ||
                windowText(window).find(title) == std::string::npos)
                continue;
            RECT r;
            GetWindowRect(window, &r);
            printf("toolwindow %s ", GetAncestor(window, GA_ROOT) == frame ? "docked" : "floating");
            printRect(r);
            printf(" \"%s\"\n", windowText(window).c_str());
            printControls(window);
            return 0;
        }
    return 1;
}

int waitWindow(const char* text, int seconds, bool present)
{
    for (int tenths = 0; tenths <= seconds * 10; tenths++) {
        HWND found = NULL;
        for (HWND window : topWindows(0))
            if (windowText(window).find(text) != std::string::npos) {
                found = window;
                break;
            }
        if (present && found != NULL) {
            RECT r;
            GetWindowRect(found, &r);
            printRect(r);
            printf(" \"%s\"\n", windowText(found).c_str());
            return 0;
        }
        if (!present && found == NULL)
            return 0;
        Sleep(100);
    }
    return 1;
}

int cmdWindows()
{
    DWORD pid = programProcess();
    if (pid == 0)
        return 1;
    for (HWND window : topWindows(pid)) {
        RECT r;
        GetWindowRect(window, &r);
        printf("%s ", className(window).c_str());
        printRect(r);
        printf(" \"%s\"\n", windowText(window).c_str());
    }
    return 0;
}

// A menu text without its shortcut (after a tab) and without the mnemonic marks.
std::string plainText(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; i++)
        if (text[i] != '&')
            plain += text[i];
    return plain;
}

char mnemonic(const std::string& text)
{
    size_t at = text.find('&');
    return at != std::string::npos && at + 1 < text.size() ? (char)tolower((unsigned char)text[at + 1]) : 0;
}

std::string menuText(HMENU menu, int position)
{
    char text[256] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// Finds an item by its plain text in the program's menu resource: which popup, which position
// (separators not counted), its id and mnemonic.
int cmdMenuItem(const char* resourceLibrary, int menuId, const char* popupText, const char* itemText)
{
    HMODULE library = LoadLibraryExA(resourceLibrary, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (library == NULL)
        return 1;
    HMENU menu = LoadMenuA(library, MAKEINTRESOURCEA(menuId));
    if (menu == NULL)
        return 1;
    int popups = GetMenuItemCount(menu);
    for (int p = 0; p < popups; p++) {
        if (plainText(menuText(menu, p)) != plainText(popupText))
            continue;
        HMENU popup = GetSubMenu(menu, p);
        int items = GetMenuItemCount(popup);
        int counted = 0;
        for (int i = 0; i < items; i++) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_ID;
            GetMenuItemInfoA(popup, i, TRUE, &info);
            if (info.fType & MFT_SEPARATOR)
                continue;
            std::string text = menuText(popup, i);
            if (plainText(text) == plainText(itemText)) {
                char key = mnemonic(text);
                int same = 0;
                for (int j = 0; j < items; j++)
                    if (mnemonic(menuText(popup, j)) == key)
                        same++;
                char popupKey = mnemonic(menuText(menu, p));
                printf("%c %d %u %c %s\n", popupKey ? popupKey : '-', counted, info.wID, key ? key : '-',
                       same == 1 ? "unique" : "shared");
                return 0;
            }
            counted++;
        }
    }
    return 1;
}

int cmdOverview(HWND frame)
{
    DWORD pid = programProcess();
    for (HWND window : topWindows(pid))
        if (isDialog(window) && windowText(window) == "Overview") {
            RECT r, f;
            GetWindowRect(window, &r);
            GetWindowRect(frame, &f);
            printRect(r);
            bool inside = r.left >= f.left && r.top >= f.top && r.right <= f.right && r.bottom <= f.bottom;
            printf(" %s\n", inside ? "inside" : "outside");
            return 0;
        }
    return 1;
}

int usage()
{
    fprintf(stderr, "zprobe: see the head of zprobe.cpp for the commands\n");
    return 2;
}

// One command, its words as on the command line after the program's name.
int probeCommand(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string command = argv[1];
    if (command == "wait" || command == "gone")
        return argc < 3 ? usage() : waitWindow(argv[2], argc > 3 ? atoi(argv[3]) : 20, command == "wait");
    if (command == "windows")
        return cmdWindows();
    if (command == "popup")
        return cmdPopup();
    if (command == "dialog")
        return cmdDialog(argc > 2 ? argv[2] : NULL);
    if (command == "tree")
        return argc < 3 ? usage() : cmdTree(argv[2]);
    if (command == "tips")
        return cmdTips();
    if (command == "layout")
        return cmdLayout(argc > 2 ? argv[2] : NULL);
    if (command == "menuitem")
        return argc < 6 ? usage() : cmdMenuItem(argv[2], atoi(argv[3]), argv[4], argv[5]);
    HWND frame = mainFrame();
    if (frame == NULL) {
        fprintf(stderr, "zprobe: the program shows no main window\n");
        return 1;
    }
    if (command == "alive") {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result))
            return 0;
        fprintf(stderr, "zprobe: the main window does not answer\n");
        return 1;
    }
    if (command == "settle") {
        // Input from X reaches the program's thread a moment after xdotool has sent it. A program
        // busy with what the input asked for (a design made, a generation) is waited for.
        Sleep(30);
        for (int i = 0; i < 3; ++i) {
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result)) {
                fprintf(stderr, "zprobe: the main window does not answer\n");
                return 1;
            }
        }
        return 0;
    }
    if (command == "frame") {
        RECT r;
        GetWindowRect(frame, &r);
        printRect(r);
        printf(" \"%s\"\n", windowText(frame).c_str());
        return 0;
    }
    if (command == "button")
        return argc < 3 ? usage() : cmdButton(frame, atoi(argv[2]));
    if (command == "buttons")
        return cmdButtons(frame);
    if (command == "toolwindow")
        return argc < 3 ? usage() : cmdToolWindow(frame, argv[2]);
    if (command == "combos")
        return cmdBarControls(frame, "ComboBox");
    if (command == "edits")
        return cmdBarControls(frame, "Edit");
    if (command == "status")
        return cmdStatus(frame, argc > 2 ? atoi(argv[2]) : 0);
    if (command == "view")
        return cmdView(frame);
    if (command == "children")
        return cmdChildren(frame);
    if (command == "minbox")
        return cmdMinBox(frame);
    if (command == "foreground") {
        HWND window = GetForegroundWindow();
        if (window == NULL)
            return 1;
        printf("%s \"%s\"\n", className(window).c_str(), windowText(window).c_str());
        return 0;
    }
    if (command == "statusbar") {
        HWND bar = findChild(frame, STATUSCLASSNAMEA);
        if (bar == NULL)
            return 1;
        RECT r;
        GetWindowRect(bar, &r);
        printRect(r);
        printf("\n");
        return 0;
    }
    if (command == "client") {
        HWND client = mdiClient(frame);
        if (client == NULL)
            return 1;
        RECT r;
        GetClientRect(client, &r);
        MapWindowPoints(client, NULL, (POINT*)&r, 2);
        printRect(r);
        printf("\n");
        return 0;
    }
    if (command == "rulers")
        return cmdRulers(frame);
    if (command == "combo")
        return argc < 3 ? usage() : cmdCombo(frame, atoi(argv[2]));
    if (command == "overview")
        return cmdOverview(frame);
    return usage();
}

// The serve loop: a line of words separated by 0x1F per command, until standard input ends.
int serve()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> words;
        size_t start = 0, end;
        while ((end = line.find('\x1f', start)) != std::string::npos) {
            words.push_back(line.substr(start, end - start));
            start = end + 1;
        }
        if (words.empty())
            continue;
        const std::string token = words[0];
        words[0] = "zprobe";
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        const int code = probeCommand((int)words.size(), argv.data());
        fflush(stderr);
        printf("\x1f%s %d\n", token.c_str(), code);
        fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "serve") == 0)
        return serve();
    return probeCommand(argc, argv);
}
