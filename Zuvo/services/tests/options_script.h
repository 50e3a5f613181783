// The design options dialog (or another dialog, known by two of its controls) driven by messages:
// a thread timer finds the dialog inside its modal loop and runs a script of clicks and typed
// values on it; a guard ends a dialog that the script left open or that never showed, so no test
// can hang on it.
#pragma once

#include "platform/mfc/afxwin.h"

#include <functional>
#include <string>

namespace optscript
{

inline std::function<void(HWND)> script;
inline UINT_PTR cancelTimer = 0;
inline UINT_PTR scriptTimer = 0;
inline int markers[2] = {1008, 1091}; // two controls of the scripted dialog

inline BOOL CALLBACK findOptions(HWND window, LPARAM found)
{
    // The dialog shows itself once it is initialised; before that its controls may already exist.
    if (GetDlgItem(window, markers[0]) != NULL && GetDlgItem(window, markers[1]) != NULL &&
        IsWindowVisible(window)) {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}

inline VOID CALLBACK cancelLeftOpen(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(NULL, id);
    cancelTimer = 0;
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findOptions, (LPARAM)&dialog);
    if (dialog != NULL)
        EndDialog(dialog, -1);
}

inline VOID CALLBACK runScript(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(NULL, id);
    scriptTimer = 0;
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findOptions, (LPARAM)&dialog);
    if (dialog == NULL) {
        // On a busy machine the timer can fire while the dialog is still being made and
        // initialised: try again shortly (the guard set by run() ends a dialog that never shows).
        scriptTimer = SetTimer(NULL, 0, 10, runScript);
        return;
    }
    script(dialog);
    if (cancelTimer != 0)
        KillTimer(NULL, cancelTimer);
    cancelTimer = SetTimer(NULL, 0, 3000, cancelLeftOpen); // a script that leaves the dialog open
                                                           // cannot hang the run
}

// Runs the steps on the dialog that open() shows modally (by default the options dialog, else the
// one with controls markerA and markerB); open()'s result.
inline int run(const std::function<void(HWND)>& steps, const std::function<int()>& open, int markerA = 1008,
               int markerB = 1091)
{
    markers[0] = markerA;
    markers[1] = markerB;
    script = steps;
    scriptTimer = SetTimer(NULL, 0, 10, runScript);
    cancelTimer = SetTimer(NULL, 0, 30000, cancelLeftOpen); // the script never ran
    int result = open();
    // Neither the script nor the guard of this run may reach the next run's dialog.
    if (scriptTimer != 0)
        KillTimer(NULL, scriptTimer);
    scriptTimer = 0;
    if (cancelTimer != 0)
        KillTimer(NULL, cancelTimer);
    cancelTimer = 0;
    return result;
}

inline std::string text(HWND dialog, int id)
{
    char buffer[256];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

inline void click(HWND dialog, int id, bool checkIt = true)
{
    if (checkIt)
        CheckDlgButton(dialog, id, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Types into an edit and leaves it, as the user tabbing away does.
inline void type(HWND dialog, int id, const char* value)
{
    SetDlgItemTextA(dialog, id, value);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dialog, id));
}

inline void pressOk(HWND dialog)
{
    SetFocus(GetDlgItem(dialog, 1068));
    click(dialog, IDOK, false);
}

} // namespace optscript
