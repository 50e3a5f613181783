// What the machine dialogs share: their texts from the string table and their boxes, which go
// through the disk layer's box hook (machine/mdisk.h) so that tests can answer them.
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
