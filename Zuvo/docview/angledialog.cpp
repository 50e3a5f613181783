#include "Zuvo/docview/angledialog.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "interfacetool/core/rotationangle.h"
#include "platform/mfc/winapp.h"

namespace
{
const int kField = 1622;

int angle = 90;
// Set once the dialog has ended, so that the field's loss of focus while the dialog goes, or a
// click that already ended it through the field, changes nothing more.
bool ended = false;

void end(HWND dialog, INT_PTR result)
{
    if (ended)
        return;
    ended = true;
    EndDialog(dialog, result);
}

// The field was left: its number, brought into one turn each way, becomes the angle.
void acceptField(HWND dialog)
{
    if (ended)
        return;
    BOOL number = FALSE;
    int typed = (int)GetDlgItemInt(dialog, kField, &number, TRUE);
    angle = angleWrap(number ? typed : 0);
    SetDlgItemInt(dialog, kField, (UINT)angle, TRUE);
    end(dialog, 0);
}

INT_PTR CALLBACK angleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        ended = false;
        HWND field = GetDlgItem(dialog, kField);
        SendMessageA(field, EM_LIMITTEXT, 3, 0);
        SetDlgItemInt(dialog, kField, (UINT)angle, TRUE);
        uiSetChildFonts(dialog, uiGetDialogFont());
        SendMessageA(field, EM_SETSEL, 0, -1);
        SetFocus(field);
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kField:
            if (HIWORD(wParam) == EN_KILLFOCUS)
                acceptField(dialog);
            return TRUE;
        case IDOK:
            if (GetFocus() == GetDlgItem(dialog, kField))
                SetFocus(GetDlgItem(dialog, IDOK));
            else
                end(dialog, 0);
            return TRUE;
        case IDCANCEL:
            end(dialog, -1);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
} // namespace

int angleDialogShow(HWND owner, int* result)
{
    if (result == NULL)
        return -1;
    INT_PTR r =
        DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_ROTATE_BY_ANGLE), owner, angleProc, 0);
    if (r != 0)
        return -1;
    *result = angle;
    return 0;
}
