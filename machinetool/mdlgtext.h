// What the machine dialogs share: their texts from the string table, their boxes, which go
// through the disk layer's box hook (machine/mdisk.h) so that tests can answer them, and the
// callbacks that keep the user interface alive during a serial transfer.
#pragma once

#include <windows.h>

// A control of a dialog and the string that gives its text; control 0 is the dialog's caption.
struct DialogText {
    int control;
    UINT string;
};

// Sets each control's text from its string, where the string is not empty.
void mdlgSetTexts(HWND dialog, const DialogText* texts, int count);
// A box through the box hook: the button chosen (IDCANCEL without a hook, IDOK for an OK box).
int mdlgBox(const char* text, const char* caption, UINT type);
// The same with texts of the string table (0: empty).
int mdlgBoxId(UINT textString, UINT captionString, UINT type);

// ---- Transfer callbacks (machinetool/mseriallink.h) ----

// Makes `owner` the window of the next transfer's callbacks and clears the cancel mark.
void mdlgTransferOwner(HWND owner);
// Dispatches one pending message: 1 (stop) when the owner is gone, nothing is waiting, or a close
// or destroy message came (the owner is then forgotten); else 0.
int mdlgTransferPump();
// Opens the progress window over the owner with the text `user` (a const char*), range 100, Esc
// allowed.
void mdlgTransferBegin(void* user, double low, double high);
// Shows the fraction; 1 to go on, 0 when the user cancelled (remembered, see below).
int mdlgTransferStep(int unused, double fraction);
// Closes the progress window.
void mdlgTransferEnd();
// 1 when the user cancelled the last transfer.
int mdlgTransferCancelled();
// Asks whether to receive a further part (Yes/No, No the default): 1 for Yes.
int mdlgTransferAgain(HWND owner);
