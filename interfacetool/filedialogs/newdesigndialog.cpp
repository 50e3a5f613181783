/*
 * Runs a modal dialog in which a width and a height can each be typed in millimetres or inches.
 * One file-wide state holds both sizes in millimetres; the four fields are only views of it.
 * Opening fills the state from the options, and a field writes to it when it loses the focus with
 * changed text, after which both fields of that dimension are rewritten. OK forces a last such
 * commit, and the caller's outputs are then copied from the state, which outlives the window.
 */
#include "interfacetool/filedialogs/newdesigndialog.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "interfacetool/filedialogs/hoopsizedialog.h"
#include "platform/designoptions.h"
#include "platform/mfc/afxwin.h"

#include <cstdio>
#include <cstring>

namespace
{
const int kHoopButton = 1004, kSetDefault = 1005;
// These ids must stay consecutive in this order: loops run over them and id - kWidthMm indexes
// focusText, so 1010 uses slot 2.
const int kWidthMm = 1008, kHeightMm = 1009, kWidthInch = 1010, kHeightInch = 1011;
// Both limits are in millimetres, so inch input is converted before it is clamped.
const float kMinSize = 10, kMaxSize = 5000;

struct NewDesignState {
    float width, height;
    char name[20];
    char description[20];
    char focusText[4][100]; // each field's text when it last gained the focus
};
NewDesignState state;
int autoAnswer = 0;

void startState()
{
    std::memset(&state, 0, sizeof state);
    optGetNewDesignSize(&state.width, &state.height);
    state.width = optClamp(state.width, kMinSize, kMaxSize);
    state.height = optClamp(state.height, kMinSize, kMaxSize);
}

void showWidth(HWND dialog)
{
    dialogSetNumber(dialog, kWidthMm, "%-7.2f", state.width);
    dialogSetNumber(dialog, kWidthInch, "%-7.2f", state.width / 25.4);
}

void showHeight(HWND dialog)
{
    dialogSetNumber(dialog, kHeightMm, "%-7.2f", state.height);
    dialogSetNumber(dialog, kHeightInch, "%-7.2f", state.height / 25.4);
}

BOOL init(HWND dialog)
{
    static const DialogText texts[] = {{1001, 15001}, {1002, 15002}, {1003, 15003},
                                       {1004, 15004}, {1005, 15005}, {1006, 15006},
                                       {1007, 15007}, {IDOK, 15601}, {IDCANCEL, 15602}};
    dialogSetTexts(dialog, 15000, texts, sizeof texts / sizeof texts[0]);
    startState();
    showWidth(dialog);
    showHeight(dialog);
    // Eight characters leave room for the largest size, "5000.00".
    for (int id = kWidthMm; id <= kHeightInch; id++)
        SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, 8, 0);
    // The focus moves only after the fields are filled, because EN_SETFOCUS records the text that
    // commitField later compares with.
    SetFocus(GetDlgItem(dialog, kWidthMm));
    SendDlgItemMessageA(dialog, kWidthMm, EM_SETSEL, 0, -1);
    ShowWindow(GetDlgItem(dialog, kHoopButton), SW_HIDE);
    uiSetChildFonts(dialog, uiGetDialogFont());
    // FALSE keeps the dialog manager from moving the focus away from the width field.
    return FALSE;
}

// A field left with a changed text: its dimension takes the typed size, clamped, and both of its
// fields show it.
void commitField(HWND dialog, int id)
{
    char text[100] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    // Without this test, merely passing through a field would round the size: 100 mm shows as 3.94
    // inches, which would come back as 100.08 mm.
    if (std::strcmp(text, state.focusText[id - kWidthMm]) == 0)
        return;
    bool inch = id == kWidthInch || id == kHeightInch;
    // For example, 0.2 inches is 5.08 mm and becomes 10, so the fields then show 10.00 and 0.39.
    float mm = optClamp((float)(dialogGetNumber(dialog, id) * (inch ? 25.4 : 1.0)), kMinSize, kMaxSize);
    if (id == kWidthMm || id == kWidthInch) {
        state.width = mm;
        showWidth(dialog);
    } else {
        state.height = mm;
        showHeight(dialog);
    }
    // The rewritten text is the field's own now: leaving it again changes nothing.
    GetDlgItemTextA(dialog, id, state.focusText[id - kWidthMm], sizeof state.focusText[0]);
}

BOOL command(HWND dialog, int id, int code)
{
    // Other notifications, such as the EN_CHANGE caused by rewriting a field, are swallowed here,
    // so an update does not trigger another commit.
    if (id >= kWidthMm && id <= kHeightInch) {
        if (code == EN_SETFOCUS)
            GetDlgItemTextA(dialog, id, state.focusText[id - kWidthMm], sizeof state.focusText[0]);
        else if (code == EN_KILLFOCUS)
            commitField(dialog, id);
        return TRUE;
    }
    switch (id) {
    case kHoopButton: {
        // Hidden from users: the hoop's size for both dimensions.
        float width = 0, height = 0;
        if (hoopSizeDialogShow(dialog, &width, &height) == 0) {
            state.width = optClamp(width, kMinSize, kMaxSize);
            state.height = optClamp(height, kMinSize, kMaxSize);
            showWidth(dialog);
            showHeight(dialog);
            SetFocus(GetDlgItem(dialog, kWidthMm));
        }
        return TRUE;
    }
    case kSetDefault:
        // Stored at once, so cancelling the dialog afterwards does not undo it.
        optSetNewDesignSize(state.width, state.height);
        return TRUE;
    case IDOK:
        // A field that still has the focus commits its text as it loses it.
        SetFocus(GetDlgItem(dialog, IDOK));
        // Enter pressed in a field sends IDOK without moving the focus; SetFocus delivers
        // EN_KILLFOCUS before it returns, so the state is complete by now.
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK newDesignProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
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

void copyText(char* buffer, int size, const char* text)
{
    // Text too long for the buffer is cut and still terminated.
    if (buffer != NULL && size > 0)
        std::snprintf(buffer, (size_t)size, "%s", text);
}
} // namespace

void newDesignSetAutoAnswer(int button)
{
    // The answer stays in force for every later call until it is set again.
    autoAnswer = button;
}

int newDesignDialogShow(HWND parent, float* width, float* height, char* name, int nameSize, char* description,
                        int descriptionSize)
{
    INT_PTR result = autoAnswer;
    // The automatic path prepares the state as init would, so IDOK yields the clamped default
    // size.
    if (autoAnswer == 0)
        result = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_NEW_DESIGN), parent,
                                 newDesignProc, 0);
    else
        startState();
    // This also catches a dialog that could not be created, for which DialogBoxParamA returns 0 or
    // -1.
    if (result != IDOK)
        return -1;
    if (width != NULL)
        *width = state.width;
    if (height != NULL)
        *height = state.height;
    copyText(name, nameSize, state.name);
    copyText(description, descriptionSize, state.description);
    return 0;
}
