// Drives the modal dialogs of a test: each step waits for a visible dialog of the thread that has
// its marker control, then runs on it. A thread timer polls; no step starts while another runs (a
// long operation pumps messages), so a step opens a nested dialog by posting the click (post),
// and the next step then finds it. A guard ends every dialog left open, so that no test hangs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace dlgdrive
{

struct Step {
    int marker;
    std::function<void(HWND)> run;
};

inline std::vector<Step> steps;
inline size_t next = 0;
inline UINT_PTR pollTimer = 0;
inline DWORD deadline = 0;
inline bool busy = false;

struct Search {
    int marker;
    HWND found;
};

inline BOOL CALLBACK findDialog(HWND window, LPARAM context)
{
    Search* search = (Search*)context;
    if (IsWindowVisible(window) && GetDlgItem(window, search->marker) != NULL) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

inline HWND find(int marker)
{
    Search search = {marker, NULL};
    EnumThreadWindows(GetCurrentThreadId(), findDialog, (LPARAM)&search);
    return search.found;
}

inline BOOL CALLBACK endAny(HWND window, LPARAM)
{
    if (IsWindowVisible(window))
        EndDialog(window, -1);
    return TRUE;
}

inline VOID CALLBACK poll(HWND, UINT, UINT_PTR, DWORD)
{
    if (GetTickCount() > deadline) {
        next = steps.size();
        EnumThreadWindows(GetCurrentThreadId(), endAny, 0);
        return;
    }
    if (busy || next >= steps.size())
        return;
    HWND dialog = find(steps[next].marker);
    if (dialog == NULL)
        return;
    Step step = steps[next++];
    busy = true;
    step.run(dialog);
    busy = false;
}

// Runs open() (which shows a modal dialog) with the steps; open()'s result. Steps left over are
// counted in `unrun` when given.
inline int run(std::vector<Step> script, const std::function<int()>& open, size_t* unrun = nullptr)
{
    steps = std::move(script);
    next = 0;
    deadline = GetTickCount() + 20000;
    pollTimer = SetTimer(NULL, 0, 10, poll);
    int result = open();
    KillTimer(NULL, pollTimer);
    pollTimer = 0;
    if (unrun)
        *unrun = steps.size() - next;
    steps.clear();
    return result;
}

inline std::string text(HWND dialog, int id)
{
    char buffer[512] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

inline std::string title(HWND window)
{
    char buffer[256] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

inline void click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// A click that the dialog takes once the step has returned (for buttons that open a dialog).
inline void post(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Selects a list line as the user's click does (the selection, then the change notice).
inline void selectLine(HWND dialog, int id, int line)
{
    SendDlgItemMessageA(dialog, id, LB_SETCURSEL, (WPARAM)line, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
}

inline std::vector<std::string> lines(HWND dialog, int id)
{
    std::vector<std::string> out;
    const int count = (int)SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {};
        SendDlgItemMessageA(dialog, id, LB_GETTEXT, (WPARAM)i, (LPARAM)buffer);
        out.push_back(buffer);
    }
    return out;
}

} // namespace dlgdrive
