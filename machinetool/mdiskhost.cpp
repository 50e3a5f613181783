// The host binding of the disk layer: texts from the string table and the progress dialog 1330.
#include "machinetool/mdiskhost.h"
#include "machine/mdisk.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "platform/mfc/winapp.h"

#include <commctrl.h>
#include <windows.h>

#include <cstdio>

namespace
{

const int kTextId = 1331;
const int kBarId = 1332;
const UINT kCaptionString = 15290;
const UINT kTextString = 15291;
const UINT kOkString = 15601;
const UINT kCancelString = 15602;

HWND gOwner = NULL;
char gTitle[52];
HWND gDialog = NULL;
bool gCancel = false;

// The string of each message id, in the order of the ids from MDISK_MSG_ABORT (0: no text).
const UINT kMessageStrings[] = {
    18152, 18153, 0,     18157, 18154, 18158, 18155, 18159, 18156, 18160, 18161, 18162,
    18163, 18164, 18165, 18166, 18167, 18168, 18169, 18170, 18171, 18172, 18173, 18174,
    18177, 18178, 18175, 18176, 18270, 18271, 18272, 18273, 18274, 18275, 18276,
};
static_assert(sizeof kMessageStrings / sizeof kMessageStrings[0] ==
                  MDISK_MSG_FOLDER_NO_FORMAT - MDISK_MSG_ABORT + 1,
              "one string per message id");

int hostText(int id, char* buffer)
{
    buffer[0] = 0;
    if (id < MDISK_MSG_ABORT || id > MDISK_MSG_FOLDER_NO_FORMAT || kMessageStrings[id - MDISK_MSG_ABORT] == 0)
        return -1;
    LoadStringBuf(kMessageStrings[id - MDISK_MSG_ABORT], buffer, 100);
    return 1;
}

// Dispatches the messages waiting, the dialog's keys (Esc, Tab) through the dialog. A request to
// quit stays in the queue for the caller's loop.
void pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage((int)message.wParam);
            break;
        }
        if (gDialog != NULL && IsDialogMessageA(gDialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

INT_PTR CALLBACK progressProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return FALSE; // the focus is set when the dialog is shown
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        gCancel = true;
        return TRUE;
    }
    return FALSE;
}

// A string of the table into a window's text, where the string is not empty.
void setStringText(HWND window, UINT stringId)
{
    char text[100];
    if (window != NULL && LoadStringBuf(stringId, text, sizeof text) > 0 && text[0] != 0)
        SetWindowTextA(window, text);
}

void hostEnd()
{
    if (gDialog == NULL)
        return;
    // The owner is enabled before the dialog goes, so that the activation returns to it.
    if (gOwner != NULL)
        EnableWindow(gOwner, TRUE);
    DestroyWindow(gDialog);
    gDialog = NULL;
    if (gOwner != NULL)
        BringWindowToTop(gOwner);
}

int hostBegin(int count, const char* text)
{
    hostEnd();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    gDialog = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_MACHINE_DISK), gOwner,
                                 progressProc, 0);
    if (gDialog == NULL)
        return 0;
    setStringText(gDialog, kCaptionString);
    setStringText(GetDlgItem(gDialog, kTextId), kTextString);
    setStringText(GetDlgItem(gDialog, IDOK), kOkString);
    setStringText(GetDlgItem(gDialog, IDCANCEL), kCancelString);
    SetWindowTextA(gDialog, gTitle);
    SetDlgItemTextA(gDialog, kTextId, text ? text : "");
    if (count < 0)
        count = 0;
    if (count > 0xFFFF)
        count = 0xFFFF;
    SendDlgItemMessageA(gDialog, kBarId, PBM_SETRANGE, 0, MAKELPARAM(0, count));
    SendDlgItemMessageA(gDialog, kBarId, PBM_SETPOS, 0, 0);
    uiSetChildFonts(gDialog, uiGetDialogFont());
    SetWindowPos(gDialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    if (gOwner != NULL)
        EnableWindow(gOwner, FALSE);
    SetFocus(GetDlgItem(gDialog, IDCANCEL));
    gCancel = false;
    pumpMessages();
    return 0;
}

int hostStep(int stepsDone)
{
    if (gDialog != NULL)
        SendDlgItemMessageA(gDialog, kBarId, PBM_SETPOS, (WPARAM)stepsDone, 0);
    pumpMessages();
    return gCancel ? 1 : 0;
}

} // namespace

void mdiskHostBind(HWND owner, const char* title)
{
    gOwner = owner;
    snprintf(gTitle, sizeof gTitle, "%s", title ? title : "");
    mdiskSetTextCallback(hostText);
    mdiskSetCallbacks(hostBegin, hostStep, hostEnd);
}

void mdiskHostUnbind()
{
    hostEnd();
    mdiskSetCallbacks(nullptr, nullptr, nullptr);
    mdiskSetTextCallback(nullptr);
    gOwner = NULL;
}
