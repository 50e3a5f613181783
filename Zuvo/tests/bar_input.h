// Input for the bars in the test frame: a window that records the messages bars send their
// notify window, clicks on a bar, its button centres and ids, and real mouse and key input as the
// popups' hooks see it.
#pragma once

#include "Zuvo/tests/mdi_fixture.h"
#include "interfacetool/dudtbar.h"
#include "platform/mfc/afxext.h"
#include "platform/win32/appmessages.h"

#include <vector>

// A window that records the bars' messages (1235, 1236, 1244 and 1245) in order.
struct Recorded {
    UINT message;
    WPARAM bar;
    LPARAM value;
    bool operator==(const Recorded& o) const
    {
        return message == o.message && bar == o.bar && value == o.value;
    }
};
inline std::vector<Recorded> recorded;

inline LRESULT CALLBACK recordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgToolVariantChosen || message == kMsgToolCommand || message == kMsgStitchDrop ||
        message == kMsgStitchDropPick) {
        recorded.push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class CRecorderWnd : public CWnd
{
public:
    CRecorderWnd()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = recordProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "ZuvoTestBarRecorder";
        RegisterClassA(&wc);
        Attach(
            CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL));
        recorded.clear();
    }
    ~CRecorderWnd() override
    {
        HWND window = Detach();
        if (window != NULL)
            ::DestroyWindow(window);
    }
};

inline void click(CWnd* bar, CPoint point)
{
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

inline CPoint centre(CDudTBar* bar, int index)
{
    CRect rect;
    bar->GetItemRect(index, &rect);
    return rect.CenterPoint();
}

inline std::vector<UINT> buttonIds(CToolBar* bar)
{
    std::vector<UINT> ids;
    for (int i = 0; i < bar->GetCount(); i++)
        ids.push_back(bar->GetItemID(i));
    return ids;
}

// Real input at a screen point or of a key, as the hooks see it.
inline void mouseClickAt(CPoint screen)
{
    INPUT input[3] = {};
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    input[0].type = INPUT_MOUSE;
    input[0].mi.dx = (screen.x * 65535 + width / 2) / (width - 1);
    input[0].mi.dy = (screen.y * 65535 + height / 2) / (height - 1);
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1] = input[0];
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    input[2] = input[0];
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, input, sizeof(INPUT));
    pumpMessages();
}

inline void keyPress(WORD key)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    pumpMessages();
}
