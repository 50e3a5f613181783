// The painted buttons driven by mouse messages (press, drag off, drag back, release; commands to
// the notify window or the parent), their looks painted into a DIB section, and the drive box.
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/uicontrols.h"

#include <commctrl.h>
#include <cstring>
#include <string>

namespace
{
using dialogtest::Canvas;
using dialogtest::commands;

// Buttons are children of one recording window and may name the other as their notify window. Both
// write the commands they get to the shared commands() list, so the receiver field shows which
// route a command took. The list is emptied before each test.
class PaintedButton : public testing::Test
{
protected:
    void SetUp() override
    {
        parent = dialogtest::makeRecordingWindow();
        notify = dialogtest::makeRecordingWindow();
        commands().clear();
    }
    void TearDown() override
    {
        // A button can still hold the capture when an assertion ends a test early. Destroying the
        // parent then destroys its child buttons too, so tests need not do it themselves.
        ReleaseCapture();
        DestroyWindow(parent);
        DestroyWindow(notify);
    }
    HWND make(DWORD flags, HWND to)
    {
        // The corners give a button 80 wide and 24 high, so client x runs from 0 to 79. The tests
        // use x values of 5 and 6 for inside and 200, 300 or 500 for outside.
        RECT r = {20, 30, 100, 54};
        return uiCreatePaintedButton(parent, "Apply", flags, WS_VISIBLE, r, 1234, to);
    }
    // The control keeps its look in its own style bits, so the tests read the state from there.
    // With several bits in the mask, one that is set is enough.
    static bool has(HWND button, DWORD bit) { return (GetWindowLongA(button, GWL_STYLE) & bit) != 0; }
    static void mouse(HWND button, UINT message, int x, int y, WPARAM keys = MK_LBUTTON)
    {
        // SendMessageA runs the button's procedure before it returns, so the state can be checked
        // on the next line. It does not move the real cursor; cursorAt does that where the
        // position matters. Hovering is simulated by passing 0 for keys.
        SendMessageA(button, message, keys, MAKELPARAM(x, y));
    }
    // Puts the cursor over the button's client point (x, y), as the flat look reads it at release.
    static void cursorAt(HWND button, int x, int y)
    {
        POINT p = {x, y};
        ClientToScreen(button, &p);
        SetCursorPos(p.x, p.y);
    }
    HWND parent = NULL, notify = NULL;
};

TEST_F(PaintedButton, CreatedAsAStaticWithItsNotifyWindow)
{
    HWND button = make(0, notify);
    ASSERT_NE(button, nullptr);
    char name[32] = "";
    GetClassNameA(button, name, sizeof name);
    EXPECT_STREQ(name, "Static");
    EXPECT_EQ(GetDlgCtrlID(button), 1234);
    EXPECT_EQ((HWND)GetWindowLongPtrA(button, GWLP_USERDATA), notify);
    RECT r;
    GetWindowRect(button, &r);
    // A count of 2 converts the rectangle as two points, from screen to parent coordinates, which
    // brings back the values given in make().
    MapWindowPoints(NULL, parent, (POINT*)&r, 2);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.bottom, 54);
    // Two bits go in with one mask, then one is cleared alone: the other must survive, since the
    // flat look combines them.
    uiSetStyleBits(button, UI_BUTTON_HOT | UI_BUTTON_PRESSED, TRUE);
    EXPECT_TRUE(has(button, UI_BUTTON_HOT) && has(button, UI_BUTTON_PRESSED));
    uiSetStyleBits(button, UI_BUTTON_HOT, FALSE);
    EXPECT_FALSE(has(button, UI_BUTTON_HOT));
    EXPECT_TRUE(has(button, UI_BUTTON_PRESSED));
}

// The framed look drops the pressed bit as soon as the mouse leaves and sets it again on the way
// back. The release sends a command only if the bit is set at that moment.
TEST_F(PaintedButton, FramedPressAndRelease)
{
    struct Case {
        const char* what;
        bool leave, back;
        bool toNotify;
        bool sends;
    } cases[] = {
        {"released inside", false, false, false, true},
        {"released inside, to the notify window", false, false, true, true},
        {"moved out: released, nothing sent", true, false, false, false},
        {"moved out and back", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commands().clear();
        // Without a notify window the command must fall back to the parent.
        HWND button = make(0, c.toNotify ? notify : NULL);
        mouse(button, WM_LBUTTONDOWN, 5, 5);
        EXPECT_TRUE(has(button, UI_BUTTON_PRESSED));
        EXPECT_EQ(GetCapture(), button);
        EXPECT_EQ(GetFocus(), button);
        if (c.leave) {
            // This move changes the state because both conditions hold: the left button is in the
            // key flags and the button owns the capture.
            mouse(button, WM_MOUSEMOVE, 200, 5);
            EXPECT_FALSE(has(button, UI_BUTTON_PRESSED));
        }
        if (c.back) {
            mouse(button, WM_MOUSEMOVE, 6, 6);
            EXPECT_TRUE(has(button, UI_BUTTON_PRESSED));
        }
        mouse(button, WM_LBUTTONUP, c.back || !c.leave ? 6 : 200, 5, 0);
        EXPECT_FALSE(has(button, UI_BUTTON_PRESSED));
        EXPECT_NE(GetCapture(), button);
        ASSERT_EQ(commands().size(), c.sends ? 1u : 0u);
        if (c.sends) {
            EXPECT_EQ(commands()[0].receiver, c.toNotify ? notify : parent);
            // The whole wParam equals the id, so the notification code in its high word is 0.
            EXPECT_EQ(commands()[0].wParam, 1234u);
            EXPECT_EQ((HWND)commands()[0].lParam, button);
        }
        DestroyWindow(button);
    }
}

TEST_F(PaintedButton, FramedLosingTheFocusReleases)
{
    HWND button = make(0, NULL);
    mouse(button, WM_LBUTTONDOWN, 5, 5);
    // Moving the focus sends WM_KILLFOCUS to the button, which took the focus on the press. The
    // pressed bit goes, so the release that follows has nothing to send.
    SetFocus(parent);
    EXPECT_FALSE(has(button, UI_BUTTON_PRESSED));
    mouse(button, WM_LBUTTONUP, 5, 5, 0);
    EXPECT_TRUE(commands().empty());
}

// Unlike the framed look, the flat one keeps its pressed bit while the mouse is dragged off. The
// hot bit then means that the cursor is outside, and the release is judged by where the real
// cursor stands.
TEST_F(PaintedButton, FlatPressDragOffAndBack)
{
    struct Case {
        const char* what;
        bool leave, back;
        bool sends;
    } cases[] = {
        {"released over itself", false, false, true},
        {"dragged off: nothing sent", true, false, false},
        {"dragged back before the release", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commands().clear();
        HWND button = make(UI_FLAT_BUTTON, notify);
        mouse(button, WM_LBUTTONDOWN, 5, 5);
        EXPECT_TRUE(has(button, UI_BUTTON_PRESSED));
        EXPECT_FALSE(has(button, UI_BUTTON_HOT));
        EXPECT_EQ(GetCapture(), button);
        int x = 5;
        if (c.leave) {
            x = 300;
            mouse(button, WM_MOUSEMOVE, x, 5);
            EXPECT_TRUE(has(button, UI_BUTTON_HOT)) << "hot while pressed: the cursor is outside";
        }
        if (c.back) {
            x = 6;
            mouse(button, WM_MOUSEMOVE, x, 5);
            EXPECT_FALSE(has(button, UI_BUTTON_HOT));
        }
        // This has to come before the release: the flat procedure asks for the cursor position and
        // ignores the coordinates in the message.
        cursorAt(button, x, 5);
        mouse(button, WM_LBUTTONUP, x, 5, 0);
        EXPECT_FALSE(has(button, UI_BUTTON_PRESSED)) << "losing the capture clears the state";
        EXPECT_FALSE(has(button, UI_BUTTON_HOT));
        ASSERT_EQ(commands().size(), c.sends ? 1u : 0u);
        if (c.sends) {
            EXPECT_EQ(commands()[0].receiver, notify);
            EXPECT_EQ(commands()[0].wParam, 1234u);
        }
        DestroyWindow(button);
    }
}

// With no mouse button held, the first move sets the hot bit and takes the capture, a second move
// inside changes nothing, and the move to x = 500 gives both up. No command may come from hovering
// alone.
TEST_F(PaintedButton, FlatHotUnderTheMouse)
{
    HWND button = make(UI_FLAT_BUTTON, NULL);
    mouse(button, WM_MOUSEMOVE, 5, 5, 0);
    EXPECT_TRUE(has(button, UI_BUTTON_HOT));
    EXPECT_EQ(GetCapture(), button) << "captured to see the cursor leave";
    mouse(button, WM_MOUSEMOVE, 6, 5, 0);
    EXPECT_TRUE(has(button, UI_BUTTON_HOT));
    mouse(button, WM_MOUSEMOVE, 500, 5, 0);
    EXPECT_FALSE(has(button, UI_BUTTON_HOT));
    EXPECT_NE(GetCapture(), button);
    EXPECT_TRUE(commands().empty());
}

TEST(PaintedButtonLook, FlatStates)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW);
    // Pressed and hot together look like hot alone, because the cursor is then outside. A disabled
    // button gets neither frame nor halftone, even with the pressed flag given.
    struct Case {
        const char* what;
        bool enabled, pressed, hot;
        COLORREF top, bottom;
        bool halftone;
    } cases[] = {
        {"plain", true, false, false, face, face, false},
        {"hot", true, false, true, light, shadow, false},
        {"pressed inside", true, true, false, shadow, light, true},
        {"pressed, cursor outside", true, true, true, light, shadow, false},
        {"disabled", false, true, false, face, face, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(60, 24);
        uiPaintFlatButton(canvas.dc(), canvas.rect(), "", c.enabled, c.pressed, c.hot);
        // The four probes sit in the middle of each side. The frame runs on the last pixels of the
        // 60 by 24 canvas, so the right side is column 59 and the bottom is row 23.
        EXPECT_EQ(canvas.pixel(30, 0), c.top);
        EXPECT_EQ(canvas.pixel(0, 12), c.top);
        EXPECT_EQ(canvas.pixel(30, 23), c.bottom);
        EXPECT_EQ(canvas.pixel(59, 12), c.bottom);
        // Halftone pixels are white where x + y is even and face coloured where it is odd: 10 + 10
        // = 20 is white, 11 + 10 = 21 is not.
        if (c.halftone) {
            EXPECT_EQ(canvas.pixel(10, 10), RGB(255, 255, 255));
            EXPECT_EQ(canvas.pixel(11, 10), face);
        } else {
            EXPECT_EQ(canvas.pixel(10, 10), face);
            EXPECT_EQ(canvas.pixel(11, 10), face);
        }
    }
}

TEST(PaintedButtonLook, DisabledFlatCaptionIsGreyed)
{
    // Neither button is hot or pressed, so no frame is drawn and any shadow coloured pixel must
    // belong to the greyed caption.
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW);
    Canvas enabled(80, 24), disabled(80, 24);
    uiPaintFlatButton(enabled.dc(), enabled.rect(), "Apply", true, false, false);
    uiPaintFlatButton(disabled.dc(), disabled.rect(), "Apply", false, false, false);
    EXPECT_GE(enabled.columnsOf(text).first, 0);
    EXPECT_EQ(disabled.columnsOf(text).first, -1) << "no caption in the text colour";
    std::pair<int, int> grey = disabled.columnsOf(shadow);
    ASSERT_GE(grey.first, 0);
    std::pair<int, int> ink = enabled.columnsOf(text);
    EXPECT_NEAR(grey.first, ink.first, 3) << "at the same place";
}

TEST(PaintedButtonLook, FramedEdgeAndCaption)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    Canvas raised(80, 24), sunken(80, 24);
    uiPaintFramedButton(raised.dc(), raised.rect(), "OK", uiGetDialogFont(), false, false);
    // Pressed and focused are given together here, so this canvas shows the sunken edge and the
    // focus rectangle at once, while the other has neither.
    uiPaintFramedButton(sunken.dc(), sunken.rect(), "OK", uiGetDialogFont(), true, true);
    EXPECT_EQ(raised.pixel(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(raised.pixel(79, 23), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(sunken.pixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(sunken.pixel(79, 23), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(raised.pixel(4, 12), face);
    bool focus = false;
    // The focus rectangle is dotted, so some pixels in its left column keep the face colour. One
    // differing pixel between rows 4 and 19 is enough.
    for (int y = 4; y < 20; y++)
        focus = focus || sunken.pixel(4, y) != face;
    EXPECT_TRUE(focus) << "the focus rectangle 4 pixels inside";
    // The caption stands in its box centred on the button.
    HGDIOBJ old = SelectObject(raised.dc(), uiGetDialogFont());
    // The width must be measured with the font the painter used. For a caption 16 wide, the ink
    // would have to lie within columns 32 to 47, from (80 - 16) / 2 = 32.
    SIZE size;
    GetTextExtentPoint32A(raised.dc(), "OK", 2, &size);
    SelectObject(raised.dc(), old);
    std::pair<int, int> ink = raised.columnsOf(GetSysColor(COLOR_WINDOWTEXT));
    ASSERT_GE(ink.first, 0);
    EXPECT_GE(ink.first, (80 - size.cx) / 2);
    EXPECT_LT(ink.second, (80 - size.cx) / 2 + size.cx);
}

TEST(ControlObjects, BrushesAndTheDriveBox)
{
    HBRUSH checker = uiCreateCheckerBrush();
    ASSERT_NE(checker, nullptr);
    Canvas canvas(8, 8);
    RECT r = canvas.rect();
    FillRect(canvas.dc(), &r, checker);
    // In a checker, side neighbours differ and diagonal neighbours match.
    EXPECT_NE(canvas.pixel(0, 0), canvas.pixel(1, 0));
    EXPECT_EQ(canvas.pixel(0, 0), canvas.pixel(1, 1));
    DeleteObject(checker);

    HWND parent = dialogtest::makeRecordingWindow();
    RECT place = {10, 10, 210, 30};
    // The second round starts after the shared objects were freed, so it proves that the name and
    // the image list are built again on demand.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        HWND box = uiCreateDriveCombo(parent, 0, WS_VISIBLE | CBS_DROPDOWNLIST, place, 1160);
        ASSERT_NE(box, nullptr);
        char name[300] = "";
        COMBOBOXEXITEMA item = {};
        // The box copies its text into the buffer supplied here and fills in the image index.
        item.mask = CBEIF_TEXT | CBEIF_IMAGE;
        item.iItem = 0;
        item.pszText = name;
        item.cchTextMax = sizeof name;
        ASSERT_TRUE(SendMessageA(box, CBEM_GETITEMA, 0, (LPARAM)&item));
        // The fixed name is expected where the shell gives drive A: no name, or only a bare one in
        // brackets.
        EXPECT_STREQ(name, "3.5 Inch Floppy Disk(A:)");
        EXPECT_EQ(item.iImage, 0);
        EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 0);
        HIMAGELIST images = (HIMAGELIST)SendMessageA(box, CBEM_GETIMAGELIST, 0, 0);
        ASSERT_NE(images, nullptr);
        EXPECT_EQ(ImageList_GetImageCount(images), 1) << "C:'s icon stands in for A:'s";
        // The expected image size is worked out from the same small icon that the drive box falls
        // back on.
        SHFILEINFOA drive = {};
        SHGetFileInfoA("C:\\", 0, &drive, sizeof drive, SHGFI_ICON | SHGFI_SMALLICON);
        ICONINFO parts;
        BITMAP colour = {};
        ASSERT_TRUE(GetIconInfo(drive.hIcon, &parts));
        GetObjectA(parts.hbmColor, sizeof colour, &colour);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(images, &cx, &cy);
        EXPECT_EQ(cx, colour.bmWidth);
        EXPECT_EQ(cy, colour.bmHeight);
        // GetIconInfo creates both bitmaps for the caller, and the icon from SHGetFileInfoA is the
        // caller's as well, so all three are freed here.
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        DestroyIcon(drive.hIcon);
        // The box draws from the shared image list, so it goes before the list is freed.
        DestroyWindow(box);
        EXPECT_EQ(uiFreeControlObjects(), 0);
        EXPECT_EQ(uiFreeControlObjects(), 0) << "twice is harmless";
    }
    DestroyWindow(parent);
}
} // namespace
