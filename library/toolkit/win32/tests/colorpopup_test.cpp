/*
 * Runs the colour popup, the modal colour choice and the toolkit's error boxes against real
 * dialogs. Because an open dialog blocks its caller, a test queues steps that a thread timer runs
 * one per tick from inside the dialog's message loop; one of them has to end the dialog or the
 * call does not return. Results come back through static lists: boxes caught by recordBox, colours
 * reported to the owner window, and colours seen by a message hook. These lists outlive a test, so
 * they are cleared before use.
 */
#include "library/toolkit/win32/colorpopup.h"

#include "library/toolkit/dlgplace.h"
#include "library/toolkit/win32/tests/tkrecorder.h"
#include "library/toolkit/win32/tests/toolkitwin_fixture.h"
#include "library/toolkit/win32/tkprompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

struct Shown {
    std::string text, caption;
    UINT type;
};
std::vector<Shown>& shown()
{
    static std::vector<Shown> boxes;
    return boxes;
}
// Answers at once, so no real box blocks the run. A null caption is stored as "(default)" to tell
// it from an empty one.
int recordBox(HWND, const char* text, const char* caption, UINT type)
{
    shown().push_back({text ? text : "", caption ? caption : "(default)", type});
    return IDOK;
}

// Steps run from a timer inside the dialog's own message loop, one step a tick.
std::vector<std::function<void()>>& steps()
{
    static std::vector<std::function<void()>> list;
    return list;
}
size_t& nextStep()
{
    static size_t next = 0;
    return next;
}
// Takes one step per tick and stops the timer on the first tick that finds none left. The step is
// copied out of the list, so it stays valid if the list is replaced while it runs.
void CALLBACK runStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (nextStep() < steps().size()) {
        // Advance first: a step may end the dialog.
        auto step = steps()[nextStep()++];
        step();
    } else {
        KillTimer(nullptr, timer);
    }
}

// The popup's owner: records the colours reported through the registered message.
std::vector<COLORREF>& reportedColours()
{
    static std::vector<COLORREF> colours;
    return colours;
}
LRESULT CALLBACK colourOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The id is 0 while the message is not registered, and 0 is also WM_NULL, so the first test
    // keeps such messages from counting as colours.
    if (message != 0 && message == colorPopupOkMessage())
        reportedColours().push_back(COLORREF(lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

// The colours posted to the dialog as "commdlg_SetRGBColor" (the platform's dialog may not act on
// them, so the posting is what is checked).
std::vector<LPARAM>& postedColours()
{
    static std::vector<LPARAM> colours;
    return colours;
}
// Global because the hook procedure has no other way to get the handle it passes on.
HHOOK gPostHook;
// This hook also runs when a message is only peeked at; counting PM_REMOVE alone records each
// posted colour once. Sent messages do not pass through here.
LRESULT CALLBACK watchPosts(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == colorPopupSetColorMessage() &&
        msg->hwnd == colorPopupDialog())
        postedColours().push_back(msg->lParam);
    return CallNextHookEx(gPostHook, code, wParam, lParam);
}

// Reads unsigned and drops the success flag, so an empty or non-numeric field looks like 0.
UINT field(HWND dialog, int id)
{
    return GetDlgItemInt(dialog, id, nullptr, FALSE);
}

// Registers the popup, diverts message boxes to recordBox and makes a visible owner window for the
// dialog to be placed beside. Tests that need a dialog run go through runPopup or set up the same
// timer themselves.
class ColorPopup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = toolkitTestInstance();
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(colorPopupRegister(instance), 0);
        previousBox = toolkitSetMessageBoxHook(recordBox);
        shown().clear();
        steps().clear();
        nextStep() = 0;
        reportedColours().clear();
        WNDCLASSA c{};
        c.lpfnWndProc = colourOwnerProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "ZuvoTestColourOwner";
        RegisterClassA(&c);
        owner = CreateWindowExA(0, "ZuvoTestColourOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        // The owner goes first, since its class cannot be unregistered while the window exists.
        DestroyWindow(owner);
        UnregisterClassA("ZuvoTestColourOwner", GetModuleHandleA(nullptr));
        toolkitSetMessageBoxHook(previousBox);
        colorPopupUnregister(instance);
    }
    // Runs the popup for the owner with the steps, one every few milliseconds; its result.
    int runPopup(std::vector<std::function<void()>> list)
    {
        steps() = std::move(list);
        nextStep() = 0;
        // With no window the system picks the timer id, so the returned value is the one to kill.
        // Its ticks are dispatched by the dialog's own loop while colorPopupOpen blocks.
        UINT_PTR timer = SetTimer(nullptr, 0, 10, runStep);
        int result = colorPopupOpen(owner);
        // Needed when the dialog ended before a tick could find the list used up; killing a
        // stopped timer does no harm.
        KillTimer(nullptr, timer);
        return result;
    }
    HINSTANCE instance = nullptr;
    ToolkitMessageBoxFn previousBox = nullptr;
    HWND owner = nullptr;
};

} // namespace

TEST_F(ColorPopup, OkReportsWithoutClosingCancelCloses)
{
    ASSERT_NE(colorPopupOkMessage(), 0u);
    colorPopupSetColor(RGB(10, 20, 30)); // seeds the next popup
    HWND dialog = nullptr;
    int second = -1;
    UINT seeded[3] = {};
    postedColours().clear();
    // Limited to this thread, so no module handle is needed for a procedure in the same process.
    gPostHook = SetWindowsHookExA(WH_GETMESSAGE, watchPosts, nullptr, GetCurrentThreadId());
    RECT placed{};
    int result = runPopup({
        [&] {
            // If no dialog came up, the handle stays null and the assertion after the run reports
            // it.
            dialog = colorPopupDialog();
            if (!dialog)
                return;
            GetWindowRect(dialog, &placed);
            // Fields 706, 707 and 708 hold red, green and blue, so the seed RGB(10, 20, 30) should
            // read 10, 20, 30.
            for (int i = 0; i < 3; i++)
                seeded[i] = field(dialog, 706 + i);
            // Has to return at once: a second dialog here would start a nested loop inside this
            // step.
            second = colorPopupOpen(owner); // one popup at a time
        },
        [&] {
            SetDlgItemInt(dialog, 706, 200, FALSE);
            SetDlgItemInt(dialog, 707, 100, FALSE);
            SetDlgItemInt(dialog, 708, 50, FALSE);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        },
        [&] {
            // Still open after OK; a colour pushed in is posted to it.
            EXPECT_NE(colorPopupSetColor(RGB(1, 2, 3)), 0);
        },
        [&] {
            // Checked a tick later because timer messages are delivered after posted ones, so the
            // colour pushed by the previous step has left the queue and been recorded.
            EXPECT_TRUE(IsWindow(dialog));
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        },
    });
    UnhookWindowsHookEx(gPostHook);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(result, 2);         // ended by Cancel
    EXPECT_EQ(second, 1);         // the second popup was refused
    EXPECT_TRUE(shown().empty()); // Cancel is no error
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(colorPopupDialog(), nullptr);
    EXPECT_EQ(seeded[0], 10u);
    EXPECT_EQ(seeded[1], 20u);
    EXPECT_EQ(seeded[2], 30u);
    ASSERT_EQ(reportedColours().size(), 1u);
    // Red, green and blue arrive in field order, and the later Cancel adds no second report.
    EXPECT_EQ(reportedColours()[0], RGB(200, 100, 50));
    ASSERT_EQ(postedColours().size(), 1u);
    EXPECT_EQ(postedColours()[0], LPARAM(RGB(1, 2, 3)));
    // Placed beside the owner and on the screen.
    EXPECT_GE(placed.left, 0);
    EXPECT_GE(placed.top, 0);
    EXPECT_LE(placed.right, GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_LE(placed.bottom, GetSystemMetrics(SM_CYFULLSCREEN));
    // Without a dialog, setting a colour posts nothing.
    EXPECT_EQ(colorPopupSetColor(RGB(4, 5, 6)), 0);
}

TEST_F(ColorPopup, DialogNearTheScreenCornerIsHeldOnIt)
{
    int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN), screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    // Only the position changes, so the 300 by 200 owner hangs 280 pixels past the right edge and
    // 180 past the bottom, leaving no room beside it.
    SetWindowPos(owner, nullptr, screenWidth - 20, screenHeight - 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT placed{};
    int result = runPopup({[&] {
        HWND dialog = colorPopupDialog();
        if (!dialog)
            return;
        GetWindowRect(dialog, &placed);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(result, 2);
    // Equality, not a bound: the dialog is pushed back just far enough to touch both edges.
    EXPECT_EQ(placed.right, screenWidth);
    EXPECT_EQ(placed.bottom, screenHeight);
}

TEST_F(ColorPopup, ModalChoiceWritesTheColourBackOnOk)
{
    COLORREF colour = RGB(9, 8, 7);
    UINT initial[3] = {};
    steps() = {[&] {
                   // This dialog is found by its title, as it is not the popup that
                   // colorPopupDialog returns.
                   HWND dialog = FindWindowA(nullptr, "Colour");
                   if (!dialog)
                       return;
                   for (int i = 0; i < 3; i++)
                       initial[i] = field(dialog, 706 + i);
                   SetDlgItemInt(dialog, 706, 250, FALSE);
                   SetDlgItemInt(dialog, 707, 128, FALSE);
                   SetDlgItemInt(dialog, 708, 4, FALSE);
               },
               [&] {
                   // OK is sent on a later tick than the edits, and the handle is looked up again
                   // because the steps share no variable.
                   if (HWND dialog = FindWindowA(nullptr, "Colour"))
                       SendMessageA(dialog, WM_COMMAND, IDOK, 0);
               }};
    nextStep() = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 10, runStep);
    // The colour goes in as the initial choice and comes back changed: 0 means it was written, 1
    // that it was left alone.
    EXPECT_EQ(colorChoose(owner, &colour), 0);
    EXPECT_EQ(initial[0], 9u);
    EXPECT_EQ(initial[1], 8u);
    EXPECT_EQ(initial[2], 7u);
    EXPECT_EQ(colour, RGB(250, 128, 4));
    // Cancel leaves the colour and shows no error.
    steps() = {[&] {
        if (HWND dialog = FindWindowA(nullptr, "Colour"))
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }};
    // Refilled and rewound before the dialog opens, because the same timer drives both runs and a
    // tick that finds no step left would stop it.
    nextStep() = 0;
    EXPECT_EQ(colorChoose(owner, &colour), 1);
    KillTimer(nullptr, timer);
    EXPECT_EQ(colour, RGB(250, 128, 4));
    EXPECT_TRUE(shown().empty());
}

TEST_F(ColorPopup, AFailedDialogShowsItsError)
{
    // An instance without the "choosecolor" template: the dialog cannot start.
    colorPopupUnregister(instance);
    ASSERT_EQ(colorPopupRegister(GetModuleHandleA(nullptr)), 0);
    // The error names are read from this library's string table, so it is set before the dialog
    // fails.
    HMODULE strings = LoadLibraryA("ZuvoRes.dll");
    commDlgSetStringInstance(strings);
    // The same 2 as after Cancel; only the recorded box tells a failure from a cancelled dialog.
    EXPECT_EQ(colorPopupOpen(owner), 2);
    EXPECT_EQ(colorPopupDialog(), nullptr);
    ASSERT_EQ(shown().size(), 1u);
    // A search limited to position 0 is a prefix test: any CDERR_ name passes, as the exact code
    // is not fixed here.
    EXPECT_EQ(shown()[0].text.rfind("CDERR_", 0), 0u) << shown()[0].text;
    // The popup went with it: the next one may open.
    shown().clear();
    COLORREF colour = 0;
    // A failed modal choice returns 1, as Cancel does, but shows one box.
    EXPECT_EQ(colorChoose(owner, &colour), 1);
    EXPECT_EQ(shown().size(), 1u);
    // Cleared before the library is freed, so the toolkit keeps no handle to an unloaded module.
    commDlgSetStringInstance(nullptr);
    FreeLibrary(strings);
    colorPopupUnregister(GetModuleHandleA(nullptr));
    // Puts back the registration that TearDown removes.
    colorPopupRegister(instance);
}

TEST(DialogServices, CenterOverKeepsTheWindowOnTheScreen)
{
    Recorder other(nullptr, WS_POPUP | WS_VISIBLE, 200, 150, 400, 300);
    Recorder window(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 101, 51);
    EXPECT_TRUE(windowCenterOver(window.window, other.window));
    RECT r;
    GetWindowRect(window.window, &r);
    // Integer division drops the odd half: 200 + 299 / 2 is 349, and the top is 150 + 249 / 2, or
    // 274.
    EXPECT_EQ(r.left, 200 + (400 - 101) / 2);
    EXPECT_EQ(r.top, 150 + (300 - 51) / 2);
    EXPECT_EQ(r.right - r.left, 101);
    // Over a window hanging off the screen's corner: held inside.
    HDC dc = GetDC(window.window);
    // The limits here are the whole screen, not the smaller full-screen client area the colour
    // popup is held to.
    int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(window.window, dc);
    SetWindowPos(other.window, nullptr, width - 50, height - 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    windowCenterOver(window.window, other.window);
    GetWindowRect(window.window, &r);
    // Centring alone would put the right edge at width - 50 + 149 + 101, 200 pixels off the
    // screen, and the bottom edge 135 pixels off.
    EXPECT_EQ(r.right, width);
    EXPECT_EQ(r.bottom, height);
    SetWindowPos(other.window, nullptr, -390, -290, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    windowCenterOver(window.window, other.window);
    GetWindowRect(window.window, &r);
    // Unclamped, the corner would be at -390 + 149 = -241 and -290 + 124 = -166; both are raised
    // to 0.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
}

TEST(DialogServices, ErrorBoxesShowTheirStrings)
{
    ToolkitMessageBoxFn previous = toolkitSetMessageBoxHook(recordBox);
    shown().clear();
    // The common dialog error names come from the program's string table.
    HMODULE strings = LoadLibraryA("ZuvoRes.dll");
    ASSERT_NE(strings, nullptr);
    commDlgSetStringInstance(strings);
    // The codes cover the general, printer, font and file groups. 0x1234 has no name of its own
    // and gets the fallback text.
    struct Case {
        DWORD code;
        const char* text;
    } cases[] = {
        {0xFFFF, "CDERR_DIALOGFAILURE"},
        {3, "CDERR_NOTEMPLATE"},
        {11, "CDERR_NOHOOK"},
        {0x1001, "PDERR_SETUPFAILURE"},
        {0x100B, "PDERR_PRINTERNOTFOUND"},
        {0x2001, "CFERR_NOFONTS"},
        {0x3003, "FNERR_BUFFERTOOSMALL"},
        {0x1234, "Unknown common dialog error"},
    };
    for (const Case& c : cases) {
        shown().clear();
        commDlgErrorBox(c.code, nullptr);
        ASSERT_EQ(shown().size(), 1u) << std::hex << c.code;
        EXPECT_EQ(shown()[0].text, c.text);
        EXPECT_EQ(shown()[0].caption, "(default)");
        EXPECT_EQ(shown()[0].type, UINT(MB_OK));
    }
    shown().clear();
    // Code 0 is what the system reports after a plain Cancel, so no box may appear.
    commDlgErrorBox(0, nullptr);
    EXPECT_TRUE(shown().empty());
    commDlgSetStringInstance(nullptr);
    FreeLibrary(strings);

    // The toolkit's own strings: captioned "!" with the error icon; the focus goes where asked.
    HINSTANCE instance = toolkitTestInstance();
    ASSERT_EQ(colorPopupRegister(instance), 0);
    Recorder owner;
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner.window, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(owner.window);
    // The result is the caller's last argument, 42, not the box's answer, which recordBox gives as
    // IDOK.
    EXPECT_EQ(errorBoxFromString(owner.window, 100, edit, 42), 42);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].caption, "!");
    EXPECT_EQ(shown()[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(GetFocus(), edit);
    colorPopupUnregister(instance);
    // This test has no fixture, so it restores the hook itself; otherwise later boxes would still
    // go to recordBox.
    toolkitSetMessageBoxHook(previous);
}
