// Trace monitor window: class registration, creation sized to 80 by 25 characters, painting
// of the screen text and the immediate repaint after each message.
#include "engine/win32/tracemon.h"

#include "engine/records/trace.h"

#include <cstring>

namespace
{

const char kClassName[] = "qMonitorWndClass";
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kPaintColumns = 132;

HINSTANCE gInstance = nullptr;
HWND gWindow = nullptr;
// Non-null only from a successful creation until WM_DESTROY.
HGDIOBJ gSavedFont = nullptr;
// Used when measuring the font fails; the client area is then 640 by 300 pixels.
SIZE gCharSize = {8, 12};

LRESULT CALLBACK monitorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY: {
        // The class has one shared device context, so the font chosen at creation is still
        // selected in it and has to be put back here.
        HDC dc = GetDC(window);
        if (gSavedFont)
            SelectObject(dc, gSavedFont);
        ReleaseDC(window, dc);
        gSavedFont = nullptr;
        // Clearing the handle ends the loop in monitorRefresh and makes later refreshes do
        // nothing.
        gWindow = nullptr;
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        // The text rectangle is at least 132 characters wide even in a narrower window; at 8
        // pixels each that is 1056.
        RECT draw = client;
        if (draw.right < kPaintColumns * gCharSize.cx)
            draw.right = kPaintColumns * gCharSize.cx;
        const char* text = traceScreenText();
        if (text)
            DrawTextA(dc, text, -1, &draw, DT_NOPREFIX | DT_NOCLIP);
        // The class has no background brush, so the area outside the text is filled here. With 8
        // by 12 characters and a client area of 700 by 400, the strips are x 640 to 700 over the
        // full height and y 300 to 400 under the text, without overlap.
        HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RECT rightOf = {kColumns * gCharSize.cx, 0, client.right, client.bottom};
        RECT below = {0, kRows * gCharSize.cy, kColumns * gCharSize.cx, client.bottom};
        if (rightOf.right > rightOf.left)
            FillRect(dc, &rightOf, white);
        if (below.bottom > below.top)
            FillRect(dc, &below, white);
        EndPaint(window, &ps);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int monitorCreate()
{
    char moduleName[MAX_PATH] = "";
    GetModuleFileNameA(gInstance, moduleName, MAX_PATH);
    char title[MAX_PATH + 3];
    title[0] = '[';
    strcpy(title + 1, moduleName);
    strcat(title, "]");
    gWindow = CreateWindowA(kClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, gInstance, nullptr);
    if (!gWindow)
        return 0;
    HDC dc = GetDC(gWindow);
    // The selection outlasts ReleaseDC because of CS_CLASSDC, so WM_PAINT draws in this font
    // without selecting it again.
    gSavedFont = SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
    SIZE size;
    if (GetTextExtentPoint32A(dc, "M", 1, &size) && size.cx > 0 && size.cy > 0)
        gCharSize = size;
    ReleaseDC(gWindow, dc);
    // Starts as the wanted client area. AdjustWindowRect moves left and top below zero to make
    // room for the border and title, so the window size is the difference of the edges.
    RECT frame = {0, 0, kColumns * gCharSize.cx, kRows * gCharSize.cy};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    MoveWindow(gWindow, 0, 0, frame.right - frame.left, frame.bottom - frame.top, FALSE);
    ShowWindow(gWindow, SW_SHOW);
    return 1;
}

void monitorDestroy()
{
    if (gWindow)
        DestroyWindow(gWindow); // WM_DESTROY puts the saved font back
}

void monitorRefresh()
{
    if (!gWindow)
        return;
    InvalidateRect(gWindow, nullptr, FALSE);
    MSG msg;
    // A dispatched message may destroy the window, so the handle is tested again each time. With a
    // null handle PeekMessageA would take messages of the thread's other windows too.
    while (gWindow && PeekMessageA(&msg, gWindow, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Static, so the pointer given to traceSetDisplay stays valid for the whole run.
const TraceDisplay kWindowDisplay = {monitorCreate, monitorDestroy, monitorRefresh};

void debugSink(const char* text)
{
    OutputDebugStringA(text);
}

} // namespace

int traceMonitorRegister(HINSTANCE instance)
{
    if (instance) {
        gInstance = instance;
        WNDCLASSA wc = {};
        // The redraw styles repaint the whole client area on a size change, which keeps the white
        // strips in step with it.
        wc.style = CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = monitorProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = nullptr;
        wc.lpszMenuName = nullptr;
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);
        traceSetDisplay(&kWindowDisplay);
    } else {
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists.
        if (gWindow)
            DestroyWindow(gWindow);
        if (gInstance)
            UnregisterClassA(kClassName, gInstance);
        gInstance = nullptr;
        traceSetDisplay(nullptr);
    }
    return 0;
}

// Independent of the window: debug output needs no registered instance.
void traceWin32Install()
{
    traceSetDebugSink(debugSink);
}

HWND traceMonitorWindow()
{
    return gWindow;
}
