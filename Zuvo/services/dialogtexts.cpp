/*
 * Moves texts and numbers between the program's resources and a dialog's controls by way of a
 * local character buffer, keeping nothing between calls.
 */
#include "Zuvo/services/dialogtexts.h"

#include "Zuvo/services/stringload.h"
#include "platform/decimal.h"

#include <cmath>
#include <cstdio>

void dialogSetTexts(HWND dialog, UINT title, const DialogText* texts, int count)
{
    char text[256];
    if (LoadStringBuf(title, text, sizeof text) > 0)
        SetWindowTextA(dialog, text);
    for (int i = 0; i < count; i++)
        if (LoadStringBuf(texts[i].string, text, sizeof text) > 0)
            SetDlgItemTextA(dialog, texts[i].control, text);
}

void dialogSetNumber(HWND dialog, int id, const char* format, double value)
{
    char text[64];
    // Infinity is replaced as well as NaN, so the control shows the format's zero and not a text
    // such as inf.
    std::snprintf(text, sizeof text, format, std::isfinite(value) ? value : 0.0);
    SetDlgItemTextA(dialog, id, text);
}

double dialogGetNumber(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return decimalValue(text);
}
