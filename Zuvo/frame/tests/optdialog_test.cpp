// The options dialog driven by messages from a timer inside its modal loop: cancelling, the
// dialog font, units, clamps, tie-off texts, the screen size, control texts, Enter, the colour
// swatches and the serial port box.
#include "Zuvo/frame/optdialog.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/tests/designoptions_fixture.h"
#include "Zuvo/services/tests/options_script.h"
#include "machinetool/mseriallink.h"
#include "platform/tests/modal_answer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
// The dialog, driven by messages from a timer inside its modal loop.

using optscript::click;
using optscript::pressOk;
using optscript::text;
using optscript::type;

// Each test gets freshly loaded resources, default options and an owner window, then runs the real
// modal dialog. All checks on controls sit inside the steps passed to run(), because the controls
// exist only while the dialog is open; checks on the options come after it has closed.
class OptionsDialog : public DesignOptionsTest
{
protected:
    HWND owner = NULL;
    void SetUp() override
    {
        DesignOptionsTest::SetUp();
        loadShellResources();
        defaults();
        // STATIC is a window class the system provides, so nothing has to be registered, and
        // without WS_VISIBLE the owner never appears on screen.
        owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        // The owner goes before the base fixture is torn down, the reverse of the order in SetUp.
        DestroyWindow(owner);
        DesignOptionsTest::TearDown();
    }
    // Hands the steps to the script runner together with a call that opens the dialog on the
    // owner. The result is the dialog's own: the tests expect 0 after OK and -1 after Cancel.
    int run(const std::function<void(HWND)>& steps)
    {
        return optscript::run(steps, [this] { return optRunDialog(owner); });
    }
    // The raw bytes of the saved options, held in a string because its length is kept apart from
    // its content and zero bytes do no harm. Whether the value was found is not reported, so check
    // the size before copying the bytes into a struct.
    std::string storedBlock()
    {
        std::string stored;
        getValue(optionsKey, "", &stored);
        return stored;
    }
};

TEST_F(OptionsDialog, CancelChangesNothing)
{
    // A copy of the struct, not the pointer, so that the comparison below has something the dialog
    // cannot alter.
    DesignOptions before = *optGetOptions();
    std::string storedBefore = storedBlock();
    EXPECT_EQ(run([](HWND d) {
                  type(d, IDC_OPT_NEW_WIDTH, "500");
                  click(d, IDC_OPT_UNIT_INCH);
                  click(d, IDC_OPT_AUTO_SAVE);
                  click(d, IDCANCEL, false);
              }),
              -1);
    // Comparing the whole struct also covers fields added later, without a change here.
    EXPECT_EQ(std::memcmp(optGetOptions(), &before, sizeof before), 0);
    EXPECT_EQ(storedBlock(), storedBefore);
    // No steps run for this call, so it has to return by itself; a dialog that did open would wait
    // in its modal loop.
    EXPECT_EQ(optRunDialog(NULL), -1);
}

TEST_F(OptionsDialog, ShowsTheDialogFont)
{
    bool shared = false;
    int widthHeight = 0;
    EXPECT_EQ(run([&](HWND d) {
                  // Set only inside the dialog, so the test fails if the steps never ran; from
                  // here one control with another font turns it false for good.
                  shared = true;
                  // The buttons and edits (the painted swatches and spin controls carry no font).
                  for (HWND c = GetWindow(d, GW_CHILD); c != NULL; c = GetWindow(c, GW_HWNDNEXT)) {
                      char name[32] = "";
                      GetClassNameA(c, name, sizeof name);
                      if (lstrcmpiA(name, "Button") == 0 || lstrcmpiA(name, "Edit") == 0)
                          shared = shared && (HFONT)SendMessageA(c, WM_GETFONT, 0, 0) == uiGetDialogFont();
                  }
                  RECT r;
                  // The window rectangle includes the border, so this is the outer height of the
                  // edit.
                  GetWindowRect(GetDlgItem(d, IDC_OPT_NEW_WIDTH), &r);
                  widthHeight = r.bottom - r.top;
                  click(d, IDCANCEL, false);
              }),
              -1);
    EXPECT_TRUE(shared);
    EXPECT_EQ(widthHeight, uiGetDialogEditHeight()) << "single-line edits take the edit height";
}

TEST_F(OptionsDialog, InchWidthIsStoredInMillimetres)
{
    std::string shown;
    EXPECT_EQ(run([&](HWND d) {
                  // The default of 100 mm is shown with two decimals; in inches it is 100 / 25.4 =
                  // 3.937, with three.
                  EXPECT_EQ(text(d, IDC_OPT_NEW_WIDTH), "100.00");
                  click(d, IDC_OPT_UNIT_INCH);
                  EXPECT_EQ(text(d, IDC_OPT_NEW_WIDTH), "3.937");
                  type(d, IDC_OPT_NEW_WIDTH, "1");
                  shown = text(d, IDC_OPT_NEW_WIDTH);
                  pressOk(d);
              }),
              0);
    EXPECT_EQ(shown, "1.000");
    float w;
    // Only the width is wanted; NULL stands in for the height.
    optGetNewDesignSize(&w, NULL);
    EXPECT_FLOAT_EQ(w, 25.4f);
    EXPECT_TRUE(optIsInchUnit());
    DesignOptions saved;
    std::string stored = storedBlock();
    // Must stop the test on a wrong size, since the memcpy below reads sizeof saved bytes from the
    // string.
    ASSERT_EQ(stored.size(), sizeof saved);
    std::memcpy(&saved, stored.data(), sizeof saved);
    EXPECT_FLOAT_EQ(saved.newWidth, 25.4f);
    EXPECT_EQ(saved.inchUnit, 1);
}

TEST_F(OptionsDialog, TypedValuesAreClamped)
{
    EXPECT_EQ(run([](HWND d) {
                  type(d, IDC_OPT_NEW_HEIGHT, "2"); // below 10 mm
                  EXPECT_EQ(text(d, IDC_OPT_NEW_HEIGHT), "10.00");
                  SetDlgItemTextA(d, IDC_OPT_AUTO_SAVE_INTERVAL, "99"); // the interval clamps as it is typed
                  EXPECT_EQ(text(d, IDC_OPT_AUTO_SAVE_INTERVAL), "60");
                  SetDlgItemTextA(d, IDC_OPT_ZOOM_PRESET, "0");
                  EXPECT_EQ(text(d, IDC_OPT_ZOOM_PRESET), "1");
                  type(d, IDC_OPT_GRID_X, "0.1"); // grid distance below 0.5 mm
                  EXPECT_EQ(text(d, IDC_OPT_GRID_X), "0.500");
                  click(d, IDC_OPT_GRID_BY_LINES); // lines per centimetre
                  // The same distance in the other measure: 10 mm / 0.5 mm = 20 lines per
                  // centimetre.
                  EXPECT_EQ(text(d, IDC_OPT_GRID_X), "20.000");
                  type(d, IDC_OPT_GRID_Y, "4"); // 4 lines per cm: 2.5 mm
                  EXPECT_EQ(text(d, IDC_OPT_GRID_Y), "4.000");
                  // The comma separates just as the semicolon does: this reads as 0, 3, -0 and 3,
                  // and the zeros are dropped.
                  type(d, IDC_OPT_TIE_OFFS, "0,3;-0,3");
                  EXPECT_EQ(text(d, IDC_OPT_TIE_OFFS), "3.00; 3.00");
                  pressOk(d);
              }),
              0);
    const DesignOptions* o = optGetOptions();
    EXPECT_EQ(o->newHeight, 10.0f);
    EXPECT_EQ(o->autoSaveMinutes, 60);
    EXPECT_EQ(o->zoomPreset, 1);
    // The options keep millimetres although lines per centimetre were shown. 0.5 and 10 / 4 = 2.5
    // are exact in a float, so plain equality works.
    EXPECT_EQ(o->gridX, 0.5f);
    EXPECT_EQ(o->gridY, 2.5f);
    EXPECT_EQ(o->gridDistance, 0);
    EXPECT_EQ(tieOffs(), (std::vector<float>{3, 3}));
}

TEST_F(OptionsDialog, TieOffTextsWithoutUsableDistances)
{
    EXPECT_EQ(run([](HWND d) {
                  // Two entries that are not finite, one too small and one too large: nothing is
                  // left, and the list becomes the single distance -0.50.
                  type(d, IDC_OPT_TIE_OFFS, "nan; inf; 0.01; 30");
                  EXPECT_EQ(text(d, IDC_OPT_TIE_OFFS), "-0.50");
                  pressOk(d);
              }),
              0);
    EXPECT_EQ(tieOffs(), (std::vector<float>{-0.5f}));
}

TEST_F(OptionsDialog, ScreenSizeOutsideTheRangeFallsBackToThePlatforms)
{
    const OptScreenMetrics* m = optReadScreenMetrics();
    // Pixels divided by the width in inches: 1920 pixels over 508 mm, which is 20 inches, give 96.
    double platformDpi = m->horzRes / (m->horzSize / 25.4);
    EXPECT_EQ(run([&](HWND d) {
                  char width[32];
                  // Works back from the resolution to a width in millimetres: 1920 pixels at 30
                  // per inch need 1625.60 mm.
                  snprintf(width, sizeof width, "%.2f", m->horzRes * 25.4 / 30.0); // 30 pixels per inch
                  type(d, IDC_OPT_SCREEN_WIDTH, width);
                  pressOk(d);
              }),
              0);
    float x, y;
    optGetScreenDpi(&x, &y);
    EXPECT_NEAR(x, platformDpi, 0.01);
    // One resolution serves both axes, so these are equal exactly and not just nearly.
    EXPECT_EQ(x, y);
    // The height follows the same resolution, keeping the screen's pixel aspect.
    EXPECT_NEAR(optGetOptions()->screenHeight, m->vertRes * 25.4 / platformDpi, 0.01);
    EXPECT_NEAR(optDisplayPixelsPerMm(), platformDpi / 25.4, 1e-4);
}

TEST_F(OptionsDialog, ControlsNamedByTheEmptyStringKeepTheirTemplateText)
{
    // 15600 is the resource library's empty cell: the colour swatches and other controls that
    // name it keep the template's (empty) text.
    EXPECT_EQ(run([](HWND d) {
                  // Each failure names its control id, and the loop goes on to the remaining ones.
                  for (int id : {IDC_OPT_PALETTE_1, IDC_OPT_PALETTE_9, IDC_OPT_BACKGROUND_SWATCH,
                                 IDC_OPT_GRID_SWATCH, IDC_OPT_PALETTE_10, IDC_OPT_GUIDES_SWATCH})
                      EXPECT_EQ(text(d, id), "") << id;
                  pressOk(d);
              }),
              0);
}

TEST_F(OptionsDialog, EnterInAnEditMovesToTheNextOne)
{
    HWND focusAfter = NULL, height = NULL;
    EXPECT_EQ(run([&](HWND d) {
                  // The handle is compared after the dialog has closed, purely as a value; it no
                  // longer names a window then.
                  height = GetDlgItem(d, IDC_OPT_NEW_HEIGHT);
                  SetFocus(GetDlgItem(d, IDC_OPT_NEW_WIDTH));
                  // The dialog manager turns Enter in an edit into the IDOK command, so sending
                  // IDOK with the focus in an edit stands for the key.
                  click(d, IDOK, false);
                  focusAfter = GetFocus();
                  EXPECT_TRUE(IsWindow(d)) << "the dialog stays open";
                  SetFocus(GetDlgItem(d, IDC_OPT_GRID_Y));
                  click(d, IDOK, false);
                  // From this edit the focus goes to the OK button instead of another edit.
                  EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK));
                  // Neither IDOK closed the dialog, so Cancel has to end it, hence the -1.
                  click(d, IDCANCEL, false);
              }),
              -1);
    EXPECT_EQ(focusAfter, height);
}

TEST_F(OptionsDialog, SwatchesGiveColoursToTheSelectedRole)
{
    EXPECT_EQ(run([](HWND d) {
                  // Order matters: a click on a role's swatch selects the role, and the next
                  // palette click colours the role selected last.
                  SendMessageA(GetDlgItem(d, IDC_OPT_FEEDBACK_SWATCH), WM_LBUTTONDOWN, MK_LBUTTON,
                               0); // the feedback role
                  SendMessageA(GetDlgItem(d, IDC_OPT_PALETTE_6), WM_LBUTTONDOWN, MK_LBUTTON,
                               0); // palette 0xFFFF00
                  SendMessageA(GetDlgItem(d, IDC_OPT_CURSOR_SWATCH), WM_LBUTTONDOWN, MK_LBUTTON,
                               0); // the cursor role
                  SendMessageA(GetDlgItem(d, IDC_OPT_PALETTE_1), WM_LBUTTONDOWN, MK_LBUTTON, 0); // black
                  // Carries out any pending painting now, while the dialog still exists.
                  UpdateWindow(d);
                  pressOk(d);
              }),
              0);
    EXPECT_EQ(optGetOptions()->colours[2], 0xFFFF00u);
    EXPECT_EQ(optGetOptions()->colours[0], 0x000000u);
    // The second run starts from the colours just stored, which differ from both defaults, so the
    // values below can only come from the reset.
    EXPECT_EQ(run([](HWND d) {
                  click(d, IDC_OPT_RESET_COLORS, false); // back to the defaults
                  pressOk(d);
              }),
              0);
    EXPECT_EQ(optGetOptions()->colours[2], 0xFF0000u);
    EXPECT_EQ(optGetOptions()->colours[0], 0x0000FFu);
}

TEST_F(OptionsDialog, PortBoxListsThePortsAndChoosesTheOptionsPort)
{
    // Port numbers count from 0, so 5 is COM6 and the choice of 2 further down is COM3.
    ASSERT_EQ(load([](DesignOptions& o) { o.serialPort = 5; }), 0);
    int count = 0, shown = -1;
    char current[16] = "";
    std::string configTitle;
    EXPECT_EQ(run([&](HWND d) {
                  HWND ports = GetDlgItem(d, IDC_OPT_PORT);
                  count = (int)SendMessageA(ports, CB_GETCOUNT, 0, 0);
                  shown = (int)SendMessageA(ports, CB_GETCURSEL, 0, 0);
                  comGetPortName(current); // the dialog made the options' port current
                  // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification a
                  // user's choice would cause is sent by hand.
                  SendMessageA(ports, CB_SETCURSEL, 2, 0);
                  SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_OPT_PORT, CBN_SELCHANGE), (LPARAM)ports);
                  // Has to be in place before the click: the settings box is modal, and the click
                  // cannot return until the box has been answered. Its caption is kept for the
                  // check below.
                  ModalAnswer cancel(ModalAnswer::withCaption("Settings for ", false),
                                     ModalAnswer::command(IDCANCEL, &configTitle));
                  click(d, IDC_OPT_PORT_SETUP, false);
                  pressOk(d);
              }),
              0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(shown, 5);
    EXPECT_STREQ(current, "COM6");
    EXPECT_EQ(configTitle, "Settings for COM3") << "the settings of the port chosen in the box";
    EXPECT_EQ(optGetOptions()->serialPort, 2);
    // The current port is held by the serial link and not by the options, so it is set explicitly
    // instead of staying at the one chosen here.
    comSetPortIndex(1);
}

} // namespace
