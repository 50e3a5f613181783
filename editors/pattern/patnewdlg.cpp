#include "editors/pattern/patnewdlg.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "platform/designoptions.h"
#include "platform/mfc/afxwin.h"

namespace
{
double defaults[3] = {10.0, 10.0, 0.25};
// The values being edited, in the unit shown.
double working[3] = {0, 0, 0};
double unitFactor = 1.0;

int fieldIndex(int id)
{
    return id - kPatNewWidth;
}

BOOL init(HWND dialog)
{
    static const DialogText texts[] = {{1361, 15331}, {1362, 15332}, {1363, 15333}, {1364, 15334},
                                       {1365, 15335}, {1366, 15336}, {IDOK, 15601}, {IDCANCEL, 15602}};
    dialogSetTexts(dialog, 15330, texts, sizeof texts / sizeof texts[0]);
    unitFactor = optIsInchUnit() ? 25.4 : 1.0;
    const char* format = "%0.2lf";
    if (unitFactor != 1.0) {
        format = "%0.3lf";
        char inch[64];
        if (LoadStringBuf(18091, inch, sizeof inch) > 0)
            for (int id = 1364; id <= 1366; id++)
                SetDlgItemTextA(dialog, id, inch);
    }
    for (int i = 0; i < 3; i++) {
        working[i] = defaults[i] / unitFactor;
        dialogSetNumber(dialog, kPatNewWidth + i, format, working[i]);
    }
    uiSetChildFonts(dialog, uiGetDialogFont());
    SetFocus(GetDlgItem(dialog, kPatNewWidth));
    SendDlgItemMessageA(dialog, kPatNewWidth, EM_SETSEL, 0, -1);
    return FALSE;
}

// The first field whose value is out of range, 0 when all pass. The comparisons are written so that
// a value that is no number fails them.
int firstRefused()
{
    const double k = unitFactor;
    const double width = working[0], height = working[1], spacing = working[2];
    if (!(width >= 1 / k && width <= 50 / k))
        return kPatNewWidth;
    if (!(height >= 1 / k && height <= 50 / k))
        return kPatNewHeight;
    if (!(spacing >= 0.01 / k && spacing < height))
        return kPatNewSpacing;
    return 0;
}

BOOL command(HWND dialog, int id, int code)
{
    if (id >= kPatNewWidth && id <= kPatNewSpacing) {
        // A typed value counts once its field has lost the focus.
        if (code == EN_KILLFOCUS)
            working[fieldIndex(id)] = dialogGetNumber(dialog, id);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (id != IDOK)
        return FALSE;
    if (int refused = firstRefused()) {
        SetFocus(GetDlgItem(dialog, refused));
        appMessageBeep((UINT)-1);
        return TRUE;
    }
    // The values checked are the ones stored: a field that still has the focus commits its text
    // as it loses it to OK, after the check.
    double accepted[3];
    for (int i = 0; i < 3; i++)
        accepted[i] = working[i] * unitFactor;
    SetFocus(GetDlgItem(dialog, IDOK));
    for (int i = 0; i < 3; i++)
        defaults[i] = accepted[i];
    EndDialog(dialog, IDOK);
    return TRUE;
}
} // namespace

INT_PTR CALLBACK patNewPatternDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return init(dialog);
    case WM_COMMAND:
        return command(dialog, LOWORD(wParam), HIWORD(wParam));
    default:
        return FALSE;
    }
}

INT_PTR patRunNewPatternDialog(HWND owner)
{
    return DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_NEW_PATTERN), owner,
                           patNewPatternDialog, 0);
}

void patGetNewPatternDefaults(double* width, double* height, double* spacing)
{
    if (width != nullptr)
        *width = defaults[0];
    if (height != nullptr)
        *height = defaults[1];
    if (spacing != nullptr)
        *spacing = defaults[2];
}

void patSetNewPatternDefaults(double width, double height, double spacing)
{
    defaults[0] = width;
    defaults[1] = height;
    defaults[2] = spacing;
}
