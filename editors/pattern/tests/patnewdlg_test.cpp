// The New Pattern dialog run modally from the resource library's template, its fields typed and
// left and its buttons clicked by a script; the beeps are heard through the shell's listener.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Zuvo/services/helpers.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/tests/beeps_strings.h"
#include "editors/pattern/patnewdlg.h"
#include "platform/designoptions.h"

namespace
{
class NewPatternTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogtest::loadResources();
        patSetNewPatternDefaults(10, 10, 0.25);
        setInch(0);
        beeps.clear();
        was = appSetBeepListener(recordBeep);
    }
    void TearDown() override
    {
        appSetBeepListener(was);
        setInch(0);
    }
    static void setInch(int inch)
    {
        DesignOptions options = *optGetOptions();
        options.inchUnit = (uint8_t)inch;
        optSetOptions(&options);
    }
    // Runs the dialog with the script; its result.
    INT_PTR run(const std::function<void(HWND)>& steps)
    {
        return optscript::run(
            steps, [] { return (int)patRunNewPatternDialog(nullptr); }, kPatNewWidth, kPatNewSpacing);
    }
    static std::vector<double> defaults()
    {
        double w = 0, h = 0, s = 0;
        patGetNewPatternDefaults(&w, &h, &s);
        return {w, h, s};
    }

    AppBeepListener was = nullptr;
};

// Types the three values (each field left, as tabbing away does) and presses OK; the field that
// has the focus afterwards (0 when the dialog ended).
struct Typed {
    const char *width, *height, *spacing;
    int refused; // the field that keeps the focus, 0 when accepted
};

TEST_F(NewPatternTest, RangesInMillimetres)
{
    const Typed cases[] = {
        {"50", "50", "0.01", 0},
        {"1", "1", "0.99", 0},
        {"50.01", "10", "0.25", kPatNewWidth},
        {"0.99", "10", "0.25", kPatNewWidth},
        {"10", "0.99", "0.25", kPatNewHeight},
        {"10", "50.01", "0.25", kPatNewHeight},
        {"10", "5", "5", kPatNewSpacing},
        {"10", "5", "0.009", kPatNewSpacing},
        {"nan", "10", "0.25", kPatNewWidth},
        {"10", "inf", "0.25", kPatNewHeight},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " " + c.height + " " + c.spacing);
        patSetNewPatternDefaults(10, 10, 0.25);
        beeps.clear();
        int focused = -1;
        INT_PTR result = run([&](HWND dialog) {
            optscript::type(dialog, kPatNewWidth, c.width);
            optscript::type(dialog, kPatNewHeight, c.height);
            optscript::type(dialog, kPatNewSpacing, c.spacing);
            optscript::pressOk(dialog);
            if (IsWindow(dialog) && GetParent(GetFocus()) == dialog)
                focused = GetDlgCtrlID(GetFocus());
            if (c.refused != 0)
                optscript::click(dialog, IDCANCEL, false);
        });
        if (c.refused == 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(beeps.empty());
            EXPECT_EQ(defaults(), (std::vector<double>{atof(c.width), atof(c.height), atof(c.spacing)}));
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(focused, c.refused);
            EXPECT_EQ(beeps, std::vector<UINT>{(UINT)-1});
            EXPECT_EQ(defaults(), (std::vector<double>{10, 10, 0.25})) << "a refusal keeps the defaults";
        }
    }
}

TEST_F(NewPatternTest, InchesShowThreeDecimalsAndConvertBack)
{
    setInch(1);
    std::string shown[3];
    INT_PTR result = run([&](HWND dialog) {
        for (int i = 0; i < 3; i++)
            shown[i] = optscript::text(dialog, kPatNewWidth + i);
        optscript::type(dialog, kPatNewWidth, "1.968");
        optscript::pressOk(dialog);
    });
    EXPECT_EQ(shown[0], "0.394");
    EXPECT_EQ(shown[1], "0.394");
    EXPECT_EQ(shown[2], "0.010");
    EXPECT_EQ(result, IDOK);
    EXPECT_NEAR(defaults()[0], 49.9872, 1e-9);
    // The defaults' own 10 mm go back unchanged: the shown text is not read again.
    EXPECT_NEAR(defaults()[1], 10, 1e-12);

    int focused = 0;
    result = run([&](HWND dialog) {
        optscript::type(dialog, kPatNewWidth, "1.969");
        optscript::pressOk(dialog);
        focused = GetDlgCtrlID(GetFocus());
        optscript::click(dialog, IDCANCEL, false);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(focused, kPatNewWidth);
    EXPECT_EQ(beeps.size(), 1u);
}

TEST_F(NewPatternTest, AValueCountsOnlyOnceItsFieldLostTheFocusAndCancelKeepsTheDefaults)
{
    patSetNewPatternDefaults(12, 8, 0.5);
    std::string shown;
    INT_PTR result = run([&](HWND dialog) {
        shown = optscript::text(dialog, kPatNewWidth);
        // Typed but not left: OK checks and stores the width it had.
        SetDlgItemTextA(dialog, kPatNewWidth, "99");
        optscript::click(dialog, IDOK, false);
    });
    EXPECT_EQ(shown, "12.00");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(defaults(), (std::vector<double>{12, 8, 0.5}));

    result = run([&](HWND dialog) {
        optscript::type(dialog, kPatNewWidth, "20");
        optscript::click(dialog, IDCANCEL, false);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(defaults(), (std::vector<double>{12, 8, 0.5}));
    result = run([&](HWND dialog) {
        shown = optscript::text(dialog, kPatNewSpacing);
        optscript::click(dialog, IDCANCEL, false);
    });
    EXPECT_EQ(shown, "0.50") << "the next dialog shows the last accepted values";
}
} // namespace
