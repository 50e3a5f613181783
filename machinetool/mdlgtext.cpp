// Texts and boxes of the machine dialogs.
#include "machinetool/mdlgtext.h"
#include "machine/mdisk.h"

#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"

namespace
{

// Loads dialog texts, passes message boxes to the disk layer's hook, and supplies the callbacks
// that a serial transfer runs while it holds up the dialog. The callbacks share one owner window
// and one cancel mark, so they serve a single transfer at a time. mdlgTransferOwner has to run
// before the transfer, because it clears the mark that mdlgTransferStep sets and the caller reads
// afterwards.
const UINT kAgainString = 18134;

HWND gOwner = NULL;
bool gCancelled = false;

} // namespace

void mdlgSetTexts(HWND dialog, const DialogText* texts, int count)
{
    for (int i = 0; i < count; ++i) {
        HWND window = texts[i].control == 0 ? dialog : GetDlgItem(dialog, texts[i].control);
        char text[256];
        if (window != NULL && LoadStringBuf(texts[i].string, text, sizeof text) > 0)
            SetWindowTextA(window, text);
    }
}

int mdlgBox(const char* text, const char* caption, UINT type)
{
    MdiskBoxFn hook = mdiskGetBoxHook();
    if (hook)
        return hook(text ? text : "", caption ? caption : "", type);
    // The low four bits hold the button set: MB_OK | MB_ICONERROR is 0x10 and gives IDOK, MB_YESNO
    // is 4 and gives IDCANCEL.
    return (type & 0xF) == MB_OK ? IDOK : IDCANCEL;
}

int mdlgBoxId(UINT textString, UINT captionString, UINT type)
{
    char text[256] = {};
    char caption[256] = {};
    if (textString != 0)
        LoadStringBuf(textString, text, sizeof text);
    if (captionString != 0)
        LoadStringBuf(captionString, caption, sizeof caption);
    return mdlgBox(text, caption, type);
}

void mdlgTransferOwner(HWND owner)
{
    gOwner = owner;
    gCancelled = false;
}

int mdlgTransferPump()
{
    if (gOwner == NULL || !IsWindow(gOwner))
        return 1;
    MSG message;
    if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        return 1;
    if (message.message == WM_QUIT) {
        // Posted again so that the message loop outside the transfer still sees it and ends.
        PostQuitMessage((int)message.wParam);
        return 1;
    }
    if (message.hwnd == gOwner && (message.message == WM_CLOSE || message.message == WM_DESTROY)) {
        gOwner = NULL;
        return 1;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return 0;
}

void mdlgTransferBegin(void* user, double, double)
{
    progressOpen(gOwner, (const char*)user, 100, TRUE);
}

int mdlgTransferStep(int, double fraction)
{
    // progressStep answers 1 for a cancel. A fraction of 0.5 is shown as 50 of the 100 set in
    // mdlgTransferBegin.
    if (progressStep((int)(fraction * 100)) != 1)
        return 1;
    // Cancelled by the button or Esc.
    gCancelled = true;
    return 0;
}

void mdlgTransferEnd()
{
    progressClose();
}

int mdlgTransferCancelled()
{
    return gCancelled ? 1 : 0;
}

int mdlgTransferAgain(HWND)
{
    return mdlgBoxId(kAgainString, 0, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES ? 1 : 0;
}
