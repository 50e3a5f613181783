// Design options: the first run, unusable stored values, the clamps of every field, the tie-off
// list, the screen calibration, the display colours, and the options dialog driven by messages.
#include "Zuvo/designoptions.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/tests/options_script.h"
#include "Zuvo/tests/registry_fixture.h"
#include "elements/stitypes.h"
#include "interfacetool/dialogfont.h"
#include "machinetool/mseriallink.h"
#include "platform/tests/modal_answer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{
// The options are the unnamed value of this key. Tests write it directly to imitate stored data
// and read it to see what was saved.
const char optionsKey[] = "Software\\Zaravaz\\Dravok8\\DesignOption";
// Fails every ordered comparison, so a stored NaN shows whether a range test rejects what it
// cannot compare.
const float nan = std::numeric_limits<float>::quiet_NaN();

// Deletes the stored options and reloads, which puts both the registry and the options in memory
// back to a first run. It returns a copy, so callers may change it freely.
DesignOptions defaults()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Zaravaz");
    optReload();
    return *optGetOptions();
}

class DesignOptionsTest : public ShellRegistryTest
{
protected:
    // Writes raw bytes of a chosen length, so a test can store a block of the wrong size. A failed
    // assertion leaves this function but not the test that called it.
    void store(const void* bytes, DWORD size)
    {
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, optionsKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &k, NULL),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(k, NULL, 0, REG_BINARY, (const BYTE*)bytes, size), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    // Stores a block changed from the defaults and loads it.
    int load(const std::function<void(DesignOptions&)>& change)
    {
        // Starting from the defaults means that a difference after loading comes from the fields
        // the test changed. The result is that of optReload: 0 when the block is taken, -1 when it
        // is ignored.
        DesignOptions o = defaults();
        change(o);
        store(&o, sizeof o);
        return optReload();
    }
    std::vector<float> tieOffs()
    {
        // Six is the number of distances the options can hold, so a full list fits.
        float list[6];
        int count = -1, inUse = 0;
        EXPECT_EQ(optGetTieOffList(&inUse, list, &count), 0);
        EXPECT_EQ(inUse, 1);
        // Just the first count entries belong to the list; the rest of the array is not looked at.
        return std::vector<float>(list, list + count);
    }
};

TEST_F(DesignOptionsTest, FirstRunWritesTheDefaults)
{
    ASSERT_EQ(optReload(), 0);
    std::string stored;
    DWORD type = 0;
    ASSERT_TRUE(getValue(optionsKey, "", &stored, &type));
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    // A block with float fields whose size is not a multiple of four has to be packed. It is
    // stored byte for byte, so a new field or different padding changes the format.
    ASSERT_EQ(stored.size(), 125u);
    const DesignOptions* o = optGetOptions();
    // What was written must be exactly what is in use, not merely equal in the fields checked
    // below.
    EXPECT_EQ(std::memcmp(stored.data(), o, 125), 0);
    EXPECT_EQ(o->autoSaveMinutes, 10);
    EXPECT_EQ(o->newWidth, 100.0f);
    EXPECT_EQ(o->gridDistance, 1);
    EXPECT_EQ(o->gridX, 1.0f);
    EXPECT_EQ(o->tieOffInUse, 1);
    EXPECT_EQ(o->tieOffs[0], -0.5f);
    EXPECT_EQ(o->tieOffs[1], 0.5f);
    EXPECT_EQ(o->tieOffs[2], -0.5f);
    EXPECT_EQ(o->zoomPreset, 6);
    EXPECT_EQ(o->trueType1, 1);
    // Colours keep red in the lowest byte, so 0x0000FF is red, not blue.
    EXPECT_EQ(o->colours[0], 0x0000FFu);
    EXPECT_EQ(o->colours[5], 0xE0E7E0u);
    // A first run keeps the initial display scale and the platform's logical resolution.
    const OptScreenMetrics* m = optReadScreenMetrics();
    // 96 pixels per inch at 25.4 mm per inch, about 3.78 pixels per millimetre.
    EXPECT_DOUBLE_EQ(optDisplayPixelsPerMm(), 96.0 / 25.4);
    float x, y;
    optGetScreenDpi(&x, &y);
    EXPECT_EQ(x, (float)m->logPixelsX);
    EXPECT_EQ(y, (float)m->logPixelsY);
    EXPECT_EQ(o->screenWidth, (float)m->horzSize);
}

TEST_F(DesignOptionsTest, ValuesOfAnotherSizeAreIgnored)
{
    // One byte too short and one too long: the size has to match exactly.
    for (DWORD size : {124u, 126u}) {
        DesignOptions o = defaults();
        // A value unlike the default, so the 10 expected below proves that nothing was taken from
        // the block.
        o.autoSaveMinutes = 33;
        char bytes[126] = {};
        // Copies at most the 125 bytes the options have; in the longer block the last byte stays
        // 0.
        std::memcpy(bytes, &o, size < 125 ? size : 125);
        store(bytes, size);
        EXPECT_EQ(optReload(), -1) << size;
        EXPECT_EQ(optGetOptions()->autoSaveMinutes, 10) << size;
        // Saving replaces the unusable value with one of the right size.
        ASSERT_EQ(optSave(), 0);
        std::string stored;
        ASSERT_TRUE(getValue(optionsKey, "", &stored));
        EXPECT_EQ(stored.size(), 125u);
    }
}

TEST_F(DesignOptionsTest, LoadingClampsEveryField)
{
    // Puts a value outside the accepted ones into nearly every field at once. Flags do not all
    // behave alike: addToSelection 7 becomes 1, while inchUnit 2 becomes 0. Numbers mostly go to
    // the nearest limit, so a height of 6000 becomes 5000, but zoomPreset 17 returns to its
    // default of 6.
    ASSERT_EQ(load([](DesignOptions& o) {
                  o.addToSelection = 7;
                  o.autoSave = 3;
                  o.autoSaveMinutes = 0;
                  o.inchUnit = 2;
                  o.serialPort = 13;
                  o.newWidth = nan;
                  o.newHeight = 6000;
                  o.cursorStyle = 6;
                  o.gridDistance = 9;
                  o.gridShown = 2;
                  o.gridX = 0.1f;
                  // Infinity can be compared, so it goes to the upper limit of 100, unlike the NaN
                  // above, which ends at the lower limit of 10.
                  o.gridY = std::numeric_limits<float>::infinity();
                  o.gridOriginX = 5;
                  o.gridOriginY = -5;
                  o.gridStyle = 2;
                  o.gridSnap = 3;
                  o.backupOnSave = 4;
                  o.zoomPreset = 17;
                  o.trueType1 = 0;
                  o.trueType2 = 8;
              }),
              0);
    const DesignOptions* o = optGetOptions();
    EXPECT_EQ(o->addToSelection, 1);
    EXPECT_EQ(o->autoSave, 1);
    EXPECT_EQ(o->autoSaveMinutes, 2);
    EXPECT_EQ(o->inchUnit, 0);
    EXPECT_EQ(o->serialPort, 5);
    EXPECT_EQ(o->newWidth, 10.0f) << "a width that is not a number fails the range test";
    EXPECT_EQ(o->newHeight, 5000.0f);
    EXPECT_EQ(o->cursorStyle, 2);
    EXPECT_EQ(o->gridDistance, 1);
    EXPECT_EQ(o->gridShown, 1);
    EXPECT_EQ(o->gridX, 0.5f);
    EXPECT_EQ(o->gridY, 100.0f);
    // Grid origins of 5 and -5 both come back as 0, not as a limit on their own side.
    EXPECT_EQ(o->gridOriginX, 0.0f);
    EXPECT_EQ(o->gridOriginY, 0.0f);
    EXPECT_EQ(o->gridStyle, 0);
    EXPECT_EQ(o->gridSnap, 0);
    EXPECT_EQ(o->backupOnSave, 1);
    EXPECT_EQ(o->zoomPreset, 6);
    EXPECT_EQ(o->trueType1, 0);
    EXPECT_EQ(o->trueType2, 1);
    // A second block for what one load cannot show: the upper limit of the interval, a preset
    // below the range and an inch flag that is valid and stays.
    ASSERT_EQ(load([](DesignOptions& o) {
                  o.autoSaveMinutes = 200;
                  o.zoomPreset = 0;
                  o.inchUnit = 1;
              }),
              0);
    EXPECT_EQ(optGetOptions()->autoSaveMinutes, 60);
    EXPECT_EQ(optGetOptions()->zoomPreset, 6);
    EXPECT_TRUE(optIsInchUnit());
}

TEST_F(DesignOptionsTest, TieOffListsOnLoad)
{
    // Entries of stored that are not written out are 0. In the first case 25 is above 20, so the
    // list stops there and the usable 0.4 behind it is lost as well. An unusable first distance
    // leaves nothing, and the factory list of a single -0.5 is used.
    const struct {
        const char* name;
        float stored[6];
        uint8_t inUse;
        std::vector<float> expected;
    } cases[] = {
        {"a distance above 20 ends the list", {0.3f, 25, 0.4f}, 1, {0.3f}},
        {"a first distance below 0.05 gives the factory list", {0.01f, 0.5f}, 1, {-0.5f}},
        {"a list not in use gives the factory list", {0.3f, 0.4f}, 0, {-0.5f}},
        {"a first distance that is not a number", {nan, 0.5f}, 1, {-0.5f}},
        {"a later one that is not a number", {0.5f, nan, 0.3f}, 1, {0.5f}},
        {"six usable distances", {1, -1, 2, -2, 3, -3}, 1, {1, -1, 2, -2, 3, -3}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(load([&](DesignOptions& o) {
                      std::memcpy(o.tieOffs, c.stored, sizeof o.tieOffs);
                      o.tieOffInUse = c.inUse;
                  }),
                  0);
        EXPECT_EQ(tieOffs(), c.expected) << c.name;
        // Loading sets the flag to 1 even where it was stored as 0, so a reader can count on
        // having a list.
        EXPECT_EQ(optGetOptions()->tieOffInUse, 1) << c.name;
    }
    // Starts at 3 to show that a call without a list fails and still sets the count to 0.
    int count = 3;
    EXPECT_EQ(optGetTieOffList(NULL, NULL, &count), -1);
    EXPECT_EQ(count, 0);
}

TEST_F(DesignOptionsTest, ScreenCalibration)
{
    const OptScreenMetrics* m = optReadScreenMetrics();
    // Sizes giving 100 and 120 pixels per inch: the smaller resolution holds for both axes.
    float w = (float)(m->horzRes * 25.4 / 100.0), h = (float)(m->vertRes * 25.4 / 120.0);
    ASSERT_EQ(load([&](DesignOptions& o) {
                  o.screenWidth = w;
                  o.screenHeight = h;
              }),
              0);
    float x, y;
    optGetScreenDpi(&x, &y);
    EXPECT_NEAR(x, 100.0f, 0.01f);
    EXPECT_EQ(x, y);
    EXPECT_NEAR(optDisplayPixelsPerMm(), 100.0 / 25.4, 1e-4);
    // The height is worked out again from the resolution that was kept. For 1080 rows at 100 per
    // inch, the 228.6 mm stored become 274.32 mm.
    EXPECT_NEAR(optGetOptions()->screenHeight, m->vertRes * 25.4 / 100.0, 0.01);
    // 30 pixels per inch, a size of 1 mm or one that is not a number: the platform's calibration.
    const float widths[] = {(float)(m->horzRes * 25.4 / 30.0), 1.0f, nan};
    for (float bad : widths) {
        ASSERT_EQ(load([&](DesignOptions& o) {
                      o.screenWidth = bad;
                      o.screenHeight = h;
                  }),
                  0);
        optGetScreenDpi(&x, &y);
        // Here, too, the smaller of the two axes serves for both.
        float platform = (float)(m->logPixelsX < m->logPixelsY ? m->logPixelsX : m->logPixelsY);
        EXPECT_EQ(x, platform) << bad;
        EXPECT_NEAR(optDisplayPixelsPerMm(), platform / 25.4, 1e-4) << bad;
    }
}

TEST_F(DesignOptionsTest, AccessorsAndDisplayColours)
{
    defaults();
    // The setter returns the value it kept, which is 1 for a number other than 0.
    EXPECT_EQ(optSetAddToSelection(5), 1);
    EXPECT_EQ(optIsAddToSelection(), 1);
    // Setting a size goes through the same limits as loading one: NaN becomes 10 and 6000 becomes
    // 5000.
    optSetNewDesignSize(nan, 6000);
    float w, h;
    optGetNewDesignSize(&w, &h);
    EXPECT_EQ(w, 10.0f);
    EXPECT_EQ(h, 5000.0f);
    optSetGridVisible(9);
    int shown = 0, style = -1;
    // The style and the origin start at -1, so the 0 expected from them proves that they were
    // written. Results passed as NULL are left out.
    float sx = 0, ox = -1;
    optGetGrid(&shown, NULL, &style, &sx, NULL, &ox, NULL);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(ox, 0.0f);
    COLORREF cursor = 0;
    EXPECT_EQ(optGetCursorStyle(&cursor), 0);
    EXPECT_EQ(cursor, 0x0000FFu);
    ASSERT_EQ(load([](DesignOptions& o) {
                  o.colours[1] = RGB(1, 2, 3);
                  o.colours[5] = RGB(10, 20, 200);
              }),
              0);
    uint32_t* palette = palGetImagePalette();
    // Colour 1 of the options goes into entry 255, while colour 5 gives the three shades in
    // entries 252 to 254.
    EXPECT_EQ(palette[255], (uint32_t)RGB(1, 2, 3));
    EXPECT_EQ(palette[247], 0xFF0000u);
    EXPECT_EQ(palette[240], 0x000000u);
    EXPECT_EQ(palette[251], 0xC0C0C0u);
    EXPECT_EQ(palette[249], 0xFFFF00u);
    EXPECT_EQ(palette[254], (uint32_t)RGB(17, 31, 200));
    // This shade is 16 below entry 254 in all three channels: 17 to 1, 31 to 15 and 200 to 184. In
    // entry 252 red and green stand at 0.
    EXPECT_EQ(palette[253], (uint32_t)RGB(1, 15, 184));
    EXPECT_EQ(palette[252], (uint32_t)RGB(0, 0, 183));
}

// ---------------------------------------------------------------------------------------------------------
// The dialog, driven by messages from a timer inside its modal loop.

using optscript::click;
using optscript::pressOk;
using optscript::text;
using optscript::type;

// Adds the dialog to the options tests. The steps of a test run while optRunDialog is still inside
// its modal loop, and results that outlive the dialog are checked after run has returned.
class OptionsDialog : public DesignOptionsTest
{
protected:
    // The dialog needs an owner window: CancelChangesNothing shows that a call without one returns
    // -1.
    HWND owner = NULL;
    void SetUp() override
    {
        DesignOptionsTest::SetUp();
        // The dialog's template and texts are resources, so they have to be loaded before a test
        // opens it.
        loadShellResources();
        // Known options in memory and in the registry, so the texts a test expects in the dialog
        // do not depend on earlier tests.
        defaults();
        owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        DesignOptionsTest::TearDown();
    }
    // Returns the dialog's own result: 0 after OK and -1 after Cancel.
    int run(const std::function<void(HWND)>& steps)
    {
        return optscript::run(steps, [this] { return optRunDialog(owner); });
    }
    // The stored block as raw bytes, for comparing it whole or copying it into a DesignOptions.
    std::string storedBlock()
    {
        std::string stored;
        getValue(optionsKey, "", &stored);
        return stored;
    }
};

TEST_F(OptionsDialog, CancelChangesNothing)
{
    // Copies of both the options in memory and the stored block, since Cancel must leave either
    // untouched.
    DesignOptions before = *optGetOptions();
    std::string storedBefore = storedBlock();
    EXPECT_EQ(run([](HWND d) {
                  type(d, IDC_OPT_NEW_WIDTH, "500");
                  click(d, IDC_OPT_UNIT_INCH);
                  click(d, IDC_OPT_AUTO_SAVE);
                  click(d, IDCANCEL, false);
              }),
              -1);
    EXPECT_EQ(std::memcmp(optGetOptions(), &before, sizeof before), 0);
    EXPECT_EQ(storedBlock(), storedBefore);
    EXPECT_EQ(optRunDialog(NULL), -1);
}

TEST_F(OptionsDialog, ShowsTheDialogFont)
{
    // Turns true inside the steps, so a dialog that did not open fails the check. After that a
    // single control with another font is enough to make it false for good.
    bool shared = false;
    int widthHeight = 0;
    EXPECT_EQ(run([&](HWND d) {
                  shared = true;
                  // The buttons and edits (the painted swatches and spin controls carry no font).
                  for (HWND c = GetWindow(d, GW_CHILD); c != NULL; c = GetWindow(c, GW_HWNDNEXT)) {
                      char name[32] = "";
                      GetClassNameA(c, name, sizeof name);
                      if (lstrcmpiA(name, "Button") == 0 || lstrcmpiA(name, "Edit") == 0)
                          shared = shared && (HFONT)SendMessageA(c, WM_GETFONT, 0, 0) == uiGetDialogFont();
                  }
                  RECT r;
                  GetWindowRect(GetDlgItem(d, IDC_OPT_NEW_WIDTH), &r);
                  // Measured while the dialog is open; the control is gone when the check is made.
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
                  EXPECT_EQ(text(d, IDC_OPT_NEW_WIDTH), "100.00");
                  // Changing the unit converts the text already shown: 100 mm / 25.4 = 3.937
                  // inches, with three decimals instead of two.
                  click(d, IDC_OPT_UNIT_INCH);
                  EXPECT_EQ(text(d, IDC_OPT_NEW_WIDTH), "3.937");
                  type(d, IDC_OPT_NEW_WIDTH, "1");
                  shown = text(d, IDC_OPT_NEW_WIDTH);
                  pressOk(d);
              }),
              0);
    EXPECT_EQ(shown, "1.000");
    float w;
    optGetNewDesignSize(&w, NULL);
    // The options keep millimetres whatever unit is shown, so 1 inch is stored as 25.4.
    EXPECT_FLOAT_EQ(w, 25.4f);
    EXPECT_TRUE(optIsInchUnit());
    DesignOptions saved;
    std::string stored = storedBlock();
    ASSERT_EQ(stored.size(), sizeof saved);
    // Copied into a real object because the stored value is just a string of bytes.
    std::memcpy(&saved, stored.data(), sizeof saved);
    EXPECT_FLOAT_EQ(saved.newWidth, 25.4f);
    EXPECT_EQ(saved.inchUnit, 1);
}

TEST_F(OptionsDialog, TypedValuesAreClamped)
{
    EXPECT_EQ(run([](HWND d) {
                  type(d, IDC_OPT_NEW_HEIGHT, "2"); // below 10 mm
                  EXPECT_EQ(text(d, IDC_OPT_NEW_HEIGHT), "10.00");
                  // Setting the text of a single-line edit notifies the dialog of a change, which
                  // is enough for the interval and the zoom preset to be corrected.
                  SetDlgItemTextA(d, IDC_OPT_AUTO_SAVE_INTERVAL, "99"); // the interval clamps as it is typed
                  EXPECT_EQ(text(d, IDC_OPT_AUTO_SAVE_INTERVAL), "60");
                  SetDlgItemTextA(d, IDC_OPT_ZOOM_PRESET, "0");
                  EXPECT_EQ(text(d, IDC_OPT_ZOOM_PRESET), "1");
                  type(d, IDC_OPT_GRID_X, "0.1"); // grid distance below 0.5 mm
                  EXPECT_EQ(text(d, IDC_OPT_GRID_X), "0.500");
                  // Switches the same field from a distance to a density: 0.5 mm between lines is
                  // 10 / 0.5 = 20 lines per centimetre.
                  click(d, IDC_OPT_GRID_BY_LINES); // lines per centimetre
                  EXPECT_EQ(text(d, IDC_OPT_GRID_X), "20.000");
                  type(d, IDC_OPT_GRID_Y, "4"); // 4 lines per cm: 2.5 mm
                  EXPECT_EQ(text(d, IDC_OPT_GRID_Y), "4.000");
                  // The comma separates entries and is not a decimal sign, so this reads as 0, 3,
                  // -0 and 3. The zeros are too small to be distances and drop out, leaving two
                  // threes.
                  type(d, IDC_OPT_TIE_OFFS, "0,3;-0,3");
                  EXPECT_EQ(text(d, IDC_OPT_TIE_OFFS), "3.00; 3.00");
                  pressOk(d);
              }),
              0);
    const DesignOptions* o = optGetOptions();
    EXPECT_EQ(o->newHeight, 10.0f);
    EXPECT_EQ(o->autoSaveMinutes, 60);
    EXPECT_EQ(o->zoomPreset, 1);
    // The grid is stored as millimetres even when it was typed as lines per centimetre: 20 lines
    // are 0.5 mm and 4 lines are 2.5 mm.
    EXPECT_EQ(o->gridX, 0.5f);
    EXPECT_EQ(o->gridY, 2.5f);
    EXPECT_EQ(o->gridDistance, 0);
    EXPECT_EQ(tieOffs(), (std::vector<float>{3, 3}));
}

TEST_F(OptionsDialog, TieOffTextsWithoutUsableDistances)
{
    EXPECT_EQ(run([](HWND d) {
                  // Each entry fails for its own reason: not a number, infinite, below 0.05 and
                  // above 20. With nothing left the field shows the factory distance at once,
                  // before OK.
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
    // Worked out from the physical width the platform reports, not from its logical resolution. A
    // width of 508 mm with 1920 pixels gives 1920 / 20 = 96 per inch.
    double platformDpi = m->horzRes / (m->horzSize / 25.4);
    EXPECT_EQ(run([&](HWND d) {
                  char width[32];
                  snprintf(width, sizeof width, "%.2f", m->horzRes * 25.4 / 30.0); // 30 pixels per inch
                  type(d, IDC_OPT_SCREEN_WIDTH, width);
                  pressOk(d);
              }),
              0);
    float x, y;
    optGetScreenDpi(&x, &y);
    EXPECT_NEAR(x, platformDpi, 0.01);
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
                  // A wrong lookup would put some other string on these controls, so the texts are
                  // checked before OK closes the dialog.
                  for (int id : {IDC_OPT_PALETTE_1, IDC_OPT_PALETTE_9, IDC_OPT_BACKGROUND_SWATCH,
                                 IDC_OPT_GRID_SWATCH, IDC_OPT_PALETTE_10, IDC_OPT_GUIDES_SWATCH})
                      EXPECT_EQ(text(d, id), "") << id;
                  pressOk(d);
              }),
              0);
}

TEST_F(OptionsDialog, EnterInAnEditMovesToTheNextOne)
{
    // Kept outside the steps because the dialog is gone when they are compared; a handle can still
    // be compared for equality then.
    HWND focusAfter = NULL, height = NULL;
    EXPECT_EQ(run([&](HWND d) {
                  height = GetDlgItem(d, IDC_OPT_NEW_HEIGHT);
                  SetFocus(GetDlgItem(d, IDC_OPT_NEW_WIDTH));
                  // Enter reaches a dialog as the IDOK command, so sending it while an edit has
                  // the focus is the same as pressing the key there.
                  click(d, IDOK, false);
                  focusAfter = GetFocus();
                  EXPECT_TRUE(IsWindow(d)) << "the dialog stays open";
                  SetFocus(GetDlgItem(d, IDC_OPT_GRID_Y));
                  click(d, IDOK, false);
                  // The grid's Y distance is the last edit in the chain, so Enter there moves to
                  // the OK button and still does not close the dialog.
                  EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK));
                  click(d, IDCANCEL, false);
              }),
              -1);
    EXPECT_EQ(focusAfter, height);
}

TEST_F(OptionsDialog, SwatchesGiveColoursToTheSelectedRole)
{
    EXPECT_EQ(run([](HWND d) {
                  // Colouring takes two clicks: a role swatch selects what is to be coloured, and
                  // a palette swatch then gives that role its colour. The order matters, since a
                  // palette click applies to the role selected last.
                  SendMessageA(GetDlgItem(d, IDC_OPT_FEEDBACK_SWATCH), WM_LBUTTONDOWN, MK_LBUTTON,
                               0); // the feedback role
                  SendMessageA(GetDlgItem(d, IDC_OPT_PALETTE_6), WM_LBUTTONDOWN, MK_LBUTTON,
                               0); // palette 0xFFFF00
                  SendMessageA(GetDlgItem(d, IDC_OPT_CURSOR_SWATCH), WM_LBUTTONDOWN, MK_LBUTTON,
                               0); // the cursor role
                  SendMessageA(GetDlgItem(d, IDC_OPT_PALETTE_1), WM_LBUTTONDOWN, MK_LBUTTON, 0); // black
                  // Makes the dialog paint pending changes now, so that the drawing of the new
                  // colours is exercised too.
                  UpdateWindow(d);
                  pressOk(d);
              }),
              0);
    EXPECT_EQ(optGetOptions()->colours[2], 0xFFFF00u);
    EXPECT_EQ(optGetOptions()->colours[0], 0x000000u);
    // The second run starts from the colours just saved, so finding the defaults afterwards proves
    // that the reset worked.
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
    // The port is stored as an index from zero, so 5 stands for COM6.
    ASSERT_EQ(load([](DesignOptions& o) { o.serialPort = 5; }), 0);
    int count = 0, shown = -1;
    char current[16] = "";
    std::string configTitle;
    EXPECT_EQ(run([&](HWND d) {
                  HWND ports = GetDlgItem(d, IDC_OPT_PORT);
                  count = (int)SendMessageA(ports, CB_GETCOUNT, 0, 0);
                  shown = (int)SendMessageA(ports, CB_GETCURSEL, 0, 0);
                  comGetPortName(current); // the dialog made the options' port current
                  SendMessageA(ports, CB_SETCURSEL, 2, 0);
                  // Selecting an entry with CB_SETCURSEL does not notify the dialog, so the
                  // notification a user's choice would cause is sent by hand.
                  SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_OPT_PORT, CBN_SELCHANGE), (LPARAM)ports);
                  // Must be in place before the set-up button is clicked, because the settings
                  // dialog opens inside this one and waits for an answer.
                  ModalAnswer cancel(ModalAnswer::withCaption("Settings for ", false),
                                     ModalAnswer::command(IDCANCEL, &configTitle));
                  click(d, IDC_OPT_PORT_SETUP, false);
                  pressOk(d);
              }),
              0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(shown, 5);
    EXPECT_STREQ(current, "COM6");
    // Index 2 is COM3. The settings follow the box at once, although the options do not take the
    // new port until OK.
    EXPECT_EQ(configTitle, "Settings for COM3") << "the settings of the port chosen in the box";
    EXPECT_EQ(optGetOptions()->serialPort, 2);
    // The current port is kept apart from the options and would stay at COM3 for later tests.
    comSetPortIndex(1);
}

// The numbers beside the two blues are their squares: 213 * 213 = 45369 counts as light and 212 *
// 212 = 44944 does not, so the limit lies between them. No registry or dialog is needed, hence no
// fixture.
TEST(OptionsColours, LightColours)
{
    EXPECT_TRUE(optIsLightColour(RGB(255, 255, 255)));
    EXPECT_TRUE(optIsLightColour(RGB(0, 0, 213)));  // 45369
    EXPECT_FALSE(optIsLightColour(RGB(0, 0, 212))); // 44944
    EXPECT_FALSE(optIsLightColour(RGB(0, 0, 0)));
}
} // namespace
