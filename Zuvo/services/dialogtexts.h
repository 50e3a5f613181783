// Texts of the program's small dialogs: a dialog takes its title and the texts of its controls from
// the resource library by string id at initialisation. A string that loads empty leaves the
// template's own text. No state.
#pragma once

#include <windows.h>

struct DialogText {
    int control;
    UINT string;
};

// Sets the dialog's title from string `title` and each control's text from its string.
void dialogSetTexts(HWND dialog, UINT title, const DialogText* texts, int count);
// Writes value into control id with the printf format (a value that is no number is written as 0).
void dialogSetNumber(HWND dialog, int id, const char* format, double value);
// The number typed at the start of control id's text (decimalRead): 0 when none is there.
double dialogGetNumber(HWND dialog, int id);
