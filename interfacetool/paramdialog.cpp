// The plain parameter dialog.
#include "interfacetool/paramdialog.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "interfacetool/core/settingrows.h"
#include "interfacetool/paramset.h"
#include "platform/mfc/afxwin.h"
#include "stitches/defstipara.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Each control here is enabled or disabled together by enableDependents, according to whether the
// underlay combo stands past its first entry.
const int kUnderlayDependents[] = {IDC_SET_UNDERLAY_STITCH_LENGTH, IDC_SET_UNDERLAY_SPACING,
                                   IDC_SET_UNDERLAY_INSET};
// Follow the border type combo in the same way.
const int kBorderDependents[] = {IDC_SET_BORDER_RATIO, IDC_SET_BORDER_STITCH_LENGTH, IDC_SET_BORDER_WIDTH,
                                 IDC_SET_BORDER_ROW_SPACING};
// These edits get the ES_NUMBER style in init, so that they refuse the decimal point which
// keyFilter alone would let through.
const int kWholeNumberEdits[] = {IDC_PARAM_ADJUST_PERCENT,      IDC_SET_EXTRA_ADJUSTMENT,
                                 IDC_SET_COLUMN_RATIO,          IDC_SET_LINE_RATIO,
                                 IDC_SET_ROWS_PER_OFFSET_CYCLE, IDC_SET_ANGLE,
                                 IDC_SET_SECOND_BLEED,          IDC_SET_FIRST_BLEED};

// The running dialog: its kind, the working value of each of the kind's rows and the radio byte.
struct ParamDialog {
    // Both the kind and its table are set by ShowParameterDialog before the dialog is created,
    // because init reads them while handling WM_INITDIALOG.
    int kind;
    const ParamKind* table;
    // Indexed in parallel with table->rows: values[i] belongs to rows[i], whether or not that row
    // has a control in the template.
    double values[kSettingMaxRows];
    BYTE radio;
    WNDPROC editProc; // the edits' own procedure, saved once for all of them
};
// A single instance serves every call, which is why two of these dialogs must not run at once. Its
// editProc outlives a dialog and is reused by the next one.
ParamDialog state = {0, NULL, {}, 0, NULL};

// The control of a kind's row in this template (its second control where the first is absent), or 0.
int controlOf(HWND dialog, const ParamKindRow& row)
{
    // Templates differ in which controls they hold, so the answer depends on the live dialog and
    // not on the table alone. Callers take 0 as "not shown here" and skip the row.
    if (GetDlgItem(dialog, row.control) != NULL)
        return row.control;
    if (row.altControl != 0 && GetDlgItem(dialog, row.altControl) != NULL)
        return row.altControl;
    return 0;
}

// Replaces a control's text with a string resource. The template's own text stays when the control
// is absent or the string is missing or empty. The limit excludes the terminator, so it can be 255
// at most with this buffer.
void setString(HWND dialog, int control, UINT id, int limit)
{
    char text[256];
    if (GetDlgItem(dialog, control) != NULL && LoadStringBuf(id, text, limit + 1) > 0 && text[0] != 0)
        SetDlgItemTextA(dialog, control, text);
}

// Combo rows store a list index instead of a number typed by the user, so init, accept and
// clampEdit branch on this before treating a control as an edit.
bool isComboRow(int control)
{
    return control == IDC_PARAM_UNDERLAY || control == IDC_PARAM_BORDER_TYPE;
}

// Digits and backspace pass; a decimal point only while the text, its selection taken out, holds
// none; every other character is swallowed.
LRESULT CALLBACK keyFilter(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR) {
        char ch = (char)wParam;
        if (ch == '.') {
            char text[20] = "";
            GetWindowTextA(edit, text, sizeof text);
            DWORD start = 0, end = 0;
            SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            size_t length = strlen(text);
            // The selection is cut back to the text that was read, so that the move below stays
            // within the buffer.
            if (start > length)
                start = (DWORD)length;
            if (end > length)
                end = (DWORD)length;
            // Typing replaces the selection, so it is removed before looking for a point. With
            // "1.5" and the point selected, start is 1 and end is 2; the text becomes "15" and the
            // new point is let in. The extra 1 in the length moves the terminator too.
            if (start < end)
                memmove(text + start, text + end, length - end + 1);
            if (strchr(text, '.') != NULL)
                return 0;
        } else if (!(ch >= '0' && ch <= '9') && ch != '\b') {
            return 0;
        }
    }
    // Whatever was not swallowed goes on to the edit's original procedure, including all messages
    // other than WM_CHAR; without this the edit would neither paint nor take text.
    return CallWindowProcA(state.editProc, edit, message, wParam, lParam);
}

// Called once after the combos have their selection and again on each selection change. Controls
// that the template lacks are passed over.
void enableDependents(HWND dialog)
{
    // Index 0 and CB_ERR (-1, nothing selected) both disable the dependents, and so does a missing
    // combo, for which the call returns 0.
    int underlay = (int)SendDlgItemMessageA(dialog, IDC_PARAM_UNDERLAY, CB_GETCURSEL, 0, 0);
    for (int id : kUnderlayDependents)
        if (HWND control = GetDlgItem(dialog, id))
            EnableWindow(control, underlay > 0);
    int border = (int)SendDlgItemMessageA(dialog, IDC_PARAM_BORDER_TYPE, CB_GETCURSEL, 0, 0);
    for (int id : kBorderDependents)
        if (HWND control = GetDlgItem(dialog, id))
            EnableWindow(control, border > 0);
}

// Selects the whole text so that the next key typed replaces the old value.
void focusAndSelect(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == NULL)
        return;
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
}

// Exactly one of the two adjustment edits accepts input at a time. The text of the disabled one is
// kept, and accept still reads it.
void chooseUnit(HWND dialog, bool percent)
{
    if (HWND edit = GetDlgItem(dialog, IDC_PARAM_ADJUST_PERCENT))
        EnableWindow(edit, percent);
    if (HWND edit = GetDlgItem(dialog, IDC_PARAM_ADJUST_DISTANCE))
        EnableWindow(edit, !percent);
}

// Adds one entry for each string, even an empty one for text that did not load, because the list
// position is the stored value: the third string must stay at index 2.
void fillCombo(HWND combo, const int* strings, int count)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[200] = "";
        LoadStringBuf((UINT)strings[i], text, sizeof text);
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    }
}

// Prepares the dialog in a fixed order: combos are filled before an entry is selected, and values
// are read from the defaults copy before any control shows them. Dependents are enabled last,
// since that depends on the combo selections.
BOOL init(HWND dialog)
{
    const ParamKind& kind = *state.table;
    char title[256];
    if (LoadStringBuf((UINT)kind.titleString, title, sizeof title) > 0 && title[0] != 0)
        SetWindowTextA(dialog, title);
    setString(dialog, IDOK, 15601, 255);
    setString(dialog, IDCANCEL, 15602, 255);
    setString(dialog, IDC_SET_ADJUST_GROUP, IDS_SET_ADJUST_GROUP, 255);
    setString(dialog, IDC_SET_BLEEDS_GROUP, IDS_SET_BLEEDS_GROUP, 255);
    setString(dialog, IDC_SET_UNDERLAY_GROUP, IDS_SET_UNDERLAY_GROUP, 255);
    uiSetChildFonts(dialog, uiGetDialogFont());

    if (HWND combo = GetDlgItem(dialog, IDC_PARAM_BORDER_TYPE)) {
        const SettingRow* row = paramDialogRow(IDC_PARAM_BORDER_TYPE);
        fillCombo(combo, row->strings, row->stringCount);
    }
    // The underlay choices depend on the kind, unlike the border types, whose strings come from
    // the row itself.
    if (HWND combo = GetDlgItem(dialog, IDC_PARAM_UNDERLAY)) {
        int count = 0;
        const int* strings = paramDialogUnderlayStrings(state.kind, &count);
        fillCombo(combo, strings, count);
    }

    // The working values from the defaults copy.
    CDefStiPara& copy = *defStiGetCopy();
    // Clears entries past this kind's row count, which may still hold values from an earlier
    // dialog of another kind.
    memset(state.values, 0, sizeof state.values);
    for (int i = 0; i < kind.rowCount; i++)
        state.values[i] = settingGet(kind.rows[i].field, copy);
    // Any nonzero setting is reduced to 1, which stands for percent; 0 stands for distance.
    state.radio = settingGet(kind.radio, copy) != 0 ? 1 : 0;

    setString(dialog, IDC_PARAM_ADJUST_GROUP, IDS_PARAM_ADJUST_GROUP, 255);
    for (int i = 0; i < kind.rowCount; i++) {
        int id = controlOf(dialog, kind.rows[i]);
        const SettingRow* row = id != 0 ? paramDialogRow(id) : NULL;
        if (row == NULL)
            continue;
        setString(dialog, row->labelControl, (UINT)row->labelString, 255);
        HWND control = GetDlgItem(dialog, id);
        if (isComboRow(id)) {
            SendMessageA(control, CB_SETCURSEL, (WPARAM)(int)state.values[i], 0);
            continue;
        }
        // The style is added at run time to the existing bits, so the other styles from the
        // template survive.
        for (int whole : kWholeNumberEdits)
            if (whole == id)
                SetWindowLongA(control, GWL_STYLE, GetWindowLongA(control, GWL_STYLE) | ES_NUMBER);
        // Six characters is the most a user can type, which fits the buffers that keyFilter and
        // accept read into.
        SendMessageA(control, EM_LIMITTEXT, 6, 0);
        WNDPROC previous = (WNDPROC)SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)keyFilter);
        // All edits share the window class procedure, so the first one saved serves them all.
        // Saving on a later pass would be redundant, and the NULL test skips it.
        if (state.editProc == NULL)
            state.editProc = previous;
        char text[64];
        settingFormat(*row, state.values[i], text, sizeof text);
        SetWindowTextA(control, text);
    }
    // Kinds whose radio setting has no locate function have no percent or distance choice, so the
    // pair is left alone.
    if (kind.radio.locate != NULL) {
        CheckDlgButton(dialog, IDC_PARAM_ADJUST_PERCENT_RADIO, state.radio ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_PARAM_ADJUST_DISTANCE_RADIO, state.radio ? BST_UNCHECKED : BST_CHECKED);
        chooseUnit(dialog, state.radio != 0);
    }
    enableDependents(dialog);
    return TRUE;
}

// Reads every row shown, each edit within its range, and writes the kind's values back.
void accept(HWND dialog)
{
    // Works in two passes: the first gathers values from the controls into state, the second
    // stores them in the defaults copy. Cancel skips this function, so the copy then stays as it
    // was.
    const ParamKind& kind = *state.table;
    for (int i = 0; i < kind.rowCount; i++) {
        int id = controlOf(dialog, kind.rows[i]);
        const SettingRow* row = id != 0 ? paramDialogRow(id) : NULL;
        if (row == NULL)
            continue;
        state.values[i] = 0;
        if (isComboRow(id)) {
            int selected = (int)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
            // With nothing selected the index is CB_ERR, and the value stays at the 0 set above.
            if (selected >= 0)
                state.values[i] = selected;
            continue;
        }
        char text[10] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        // Enter reaches OK without leaving the edit: its value is held to its range here too.
        double value = atof(text);
        // Written as a negated comparison so that a value that is not a number also becomes the
        // minimum. Empty text reads as 0 and is then held to the range like any other value.
        if (!(value >= row->minimum))
            value = row->minimum;
        if (value > row->maximum)
            value = row->maximum;
        state.values[i] = value;
    }
    state.radio = IsDlgButtonChecked(dialog, IDC_PARAM_ADJUST_PERCENT_RADIO) == BST_CHECKED ? 1 : 0;
    CDefStiPara& copy = *defStiGetCopy();
    // Rows without a control in this template are not written, so the copy keeps their settings.
    for (int i = 0; i < kind.rowCount; i++)
        if (controlOf(dialog, kind.rows[i]) != 0)
            settingPut(kind.rows[i].field, copy, state.values[i]);
    settingPut(kind.radio, copy, state.radio);
}

// Leaving an edit: a value out of its range is put back within it, in the row's format; a value
// inside it keeps the user's text.
void clampEdit(HWND dialog, int id)
{
    // Any control that sends a focus loss notification can arrive here, so ids without a parameter
    // row, and combos, are ignored.
    const SettingRow* row = paramDialogRow(id);
    if (row == NULL || isComboRow(id))
        return;
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    double value = atof(text);
    if (value >= row->minimum && value <= row->maximum)
        return;
    char shown[64];
    settingClampText(*row, text, shown, sizeof shown);
    SetDlgItemTextA(dialog, id, shown);
}

// Takes over WM_INITDIALOG and WM_COMMAND and leaves the rest to the dialog manager. Edits are
// corrected as they lose focus, combos and radios adjust which fields are enabled, and only OK
// writes to the defaults copy.
INT_PTR CALLBACK paramProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return init(dialog);
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDCANCEL:
        EndDialog(dialog, 2);
        return TRUE;
    case IDOK:
        accept(dialog);
        EndDialog(dialog, 1);
        return TRUE;
    case IDC_PARAM_ADJUST_PERCENT_RADIO:
    case IDC_PARAM_ADJUST_DISTANCE_RADIO:
        if (code == BN_CLICKED) {
            // The chosen edit has to be enabled before it is given the focus, because a disabled
            // window cannot take keyboard input.
            chooseUnit(dialog, id == IDC_PARAM_ADJUST_PERCENT_RADIO);
            focusAndSelect(dialog, id == IDC_PARAM_ADJUST_PERCENT_RADIO ? IDC_PARAM_ADJUST_PERCENT
                                                                        : IDC_PARAM_ADJUST_DISTANCE);
        }
        return TRUE;
    case IDC_PARAM_UNDERLAY:
    case IDC_PARAM_BORDER_TYPE:
        // Other combo notifications, such as opening the list, must not move the focus away.
        if (code == CBN_SELCHANGE) {
            enableDependents(dialog);
            focusAndSelect(dialog,
                           id == IDC_PARAM_UNDERLAY ? IDC_SET_UNDERLAY_STITCH_LENGTH : IDC_SET_BORDER_RATIO);
        }
        return TRUE;
    default:
        if (code == EN_KILLFOCUS)
            clampEdit(dialog, id);
        return TRUE;
    }
}
} // namespace

int ShowParameterDialog(int kind)
{
    CWnd* main = AfxGetMainWnd();
    const ParamKind* table = paramDialogKind(kind);
    // Checked before state is touched, so a refused call leaves the previous contents alone.
    if (main == NULL || main->m_hWnd == NULL || table == NULL)
        return 0;
    state.kind = kind;
    state.table = table;
    INT_PTR result = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(table->templateId),
                                     main->m_hWnd, paramProc, 0);
    // paramProc ends with 1 for OK, which equals IDOK. Cancel, and a dialog that could not be
    // created, both come out as -1.
    return result == IDOK ? 1 : -1;
}
