// The rotation angle dialog driven from a timer inside its modal loop: typed values brought into
// one turn, Enter, a click on Cancel while the field is being edited, Esc, and the angle kept
// between showings.
#include "Zuvo/docview/angledialog.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/tests/dialog_fixture.h"

#include <string>

namespace
{
// How the timer answers the dialog: the text typed into the field (null: none), then the way out.
enum Exit { kEnter, kCancelClick, kEscape, kOkButtonFocused };
struct Script {
    const char* typed = nullptr;
    Exit exit = kEnter;
    std::string shown; // the field's text when the dialog opened
    bool fieldHadFocus = false;
    bool fieldFont = false;
};
Script script;

BOOL CALLBACK findField(HWND window, LPARAM out)
{
    if (IsWindowVisible(window) && GetDlgItem(window, 1622) != NULL) {
        *(HWND*)out = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK answer(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findField, (LPARAM)&dialog);
    if (dialog == NULL)
        return;
    KillTimer(NULL, timer);
    HWND field = GetDlgItem(dialog, 1622);
    char text[32] = "";
    GetWindowTextA(field, text, sizeof text);
    script.shown = text;
    script.fieldHadFocus = GetFocus() == field;
    script.fieldFont = (HFONT)SendMessageA(field, WM_GETFONT, 0, 0) == uiGetDialogFont();
    if (script.typed != nullptr)
        SetWindowTextA(field, script.typed);
    switch (script.exit) {
    case kEnter:
        PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
        break;
    case kCancelClick:
        PostMessageA(GetDlgItem(dialog, IDCANCEL), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageA(GetDlgItem(dialog, IDCANCEL), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        break;
    case kEscape:
        PostMessageA(field, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    case kOkButtonFocused:
        SetFocus(GetDlgItem(dialog, IDOK));
        break;
    }
}

int show(const char* typed, Exit exit, int* angle)
{
    script = Script();
    script.typed = typed;
    script.exit = exit;
    UINT_PTR timer = SetTimer(NULL, 0, 10, answer);
    int result = angleDialogShow(NULL, angle);
    KillTimer(NULL, timer);
    return result;
}

TEST(AngleDialog, TypedAnglesAndTheWaysOut)
{
    dialogtest::loadResources();
    int angle = 0;
    EXPECT_EQ(angleDialogShow(NULL, NULL), -1);

    // The first showing offers 90; Esc cancels and keeps it.
    EXPECT_EQ(show("45", kEscape, &angle), -1);
    EXPECT_EQ(script.shown, "90");
    EXPECT_TRUE(script.fieldHadFocus);
    EXPECT_TRUE(script.fieldFont);
    EXPECT_EQ(angle, 0) << "nothing written on a cancel";

    struct Case {
        const char* typed;
        Exit exit;
        int result, angle;
        const char* shownNext;
    } cases[] = {
        {"999", kEnter, 0, 279, "279"},
        {"720", kEnter, 0, 360, "360"},
        {"-99", kEnter, 0, -99, "-99"},
        {"30", kCancelClick, 0, 30, "30"}, // the click leaves the field first: the value is taken
        {"77", kEscape, -1, 30, "30"},
        {"abc", kEnter, 0, 0, "0"},
        {nullptr, kOkButtonFocused, 0, 0, "0"},
        {"12", kEnter, 0, 12, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "(field left untouched)");
        angle = -1000;
        EXPECT_EQ(show(c.typed, c.exit, &angle), c.result);
        if (c.result == 0)
            EXPECT_EQ(angle, c.angle);
        else
            EXPECT_EQ(angle, -1000);
        int shown = 0;
        EXPECT_EQ(show(nullptr, kEscape, &shown), -1);
        EXPECT_EQ(script.shown, c.shownNext) << "the next showing offers the kept angle";
    }
}
} // namespace
