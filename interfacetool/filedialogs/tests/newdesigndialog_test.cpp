// The New Design dialog, driven by a timer inside its modal loop: typed sizes in millimetres and
// inches, clamps, text that is no number, OK with a changed field still focused, Cancel, and the
// default size button.
#include "Zuvo/tests/mdi_fixture.h"
#include "interfacetool/filedialogs/newdesigndialog.h"
#include "platform/designoptions.h"
#include "platform/tests/modal_answer.h"

#include <functional>
#include <string>

namespace
{
// A missing or empty control gives an empty string, since the buffer starts empty; longer texts
// are cut to 63 characters.
std::string field(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Types text into a field that has the focus and leaves it for the next field.
void type(HWND dialog, int id, const char* text)
{
    SetFocus(GetDlgItem(dialog, id));
    SetDlgItemTextA(dialog, id, text);
    // Losing the focus is what makes the dialog take the typed text. The four fields are 1008 to
    // 1011, so the last one wraps round to 1008.
    SetFocus(GetDlgItem(dialog, id == 1011 ? 1008 : id + 1));
}

class NewDesignDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadShellResources();
        newDesignSetAutoAnswer(0);
        optGetNewDesignSize(&savedWidth, &savedHeight);
        // The tests rely on this start: 120 is checked as the first width shown, and 80 as the
        // height that stays when only the width is typed.
        optSetNewDesignSize(120, 80);
    }
    void TearDown() override
    {
        // The default size button writes to the shared options, so the saved size has to go back
        // after each test.
        optSetNewDesignSize(savedWidth, savedHeight);
        newDesignSetAutoAnswer(IDOK);
    }
    // Shows the dialog and returns its result. The call blocks until the steps, run inside the
    // modal loop, close the dialog, so the answer must be set up first and each steps function
    // must end with OK or Cancel.
    int run(std::function<void(HWND)> steps, float* width, float* height)
    {
        ModalAnswer answer(ModalAnswer::withCaption("New Design"), steps);
        // The texts start non-empty so that the check for "" proves that OK wrote them.
        char name[50] = "x", description[50] = "y";
        int result =
            newDesignDialogShow(NULL, width, height, name, sizeof name, description, sizeof description);
        if (result == 0) {
            EXPECT_STREQ(name, "");
            EXPECT_STREQ(description, "");
        }
        return result;
    }
    float savedWidth = 0, savedHeight = 0;
};
} // namespace

TEST_F(NewDesignDialog, TypedSizesAreClampedAndShownInBothUnits)
{
    const struct {
        // 1008 and 1009 hold width and height in millimetres, 1010 and 1011 the same in inches.
        // Typing 2 in 1010 gives 2 x 25.4 = 50.80 mm; 6000 mm is clamped to 5000, shown as 5000 /
        // 25.4 = 196.85 inches.
        int id;
        const char* text;
        const char* mm;
        const char* inch;
    } cases[] = {
        {1010, "2", "50.80", "2.00"},   {1008, "6000", "5000.00", "196.85"}, {1008, "abc", "10.00", "0.39"},
        {1009, "nan", "10.00", "0.39"}, {1011, "inf", "10.00", "0.39"},      {1008, "1e999", "10.00", "0.39"},
        {1009, "-40", "10.00", "0.39"}, {1009, "254", "254.00", "10.00"},
    };
    for (const auto& c : cases) {
        std::string mm, inch;
        // The inch field is always the millimetre field's id plus 2, so 1011 maps to 1009 here.
        int mmId = c.id == 1008 || c.id == 1010 ? 1008 : 1009;
        float width = 0, height = 0;
        EXPECT_EQ(run(
                      [&](HWND d) {
                          EXPECT_EQ(field(d, 1008).substr(0, 6), "120.00");
                          EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1004))) << "the hoop button is hidden";
                          type(d, c.id, c.text);
                          // Both fields are read before OK, because the controls are gone once run
                          // returns.
                          mm = field(d, mmId);
                          inch = field(d, mmId + 2);
                          PostMessageA(d, WM_COMMAND, IDOK, 0);
                      },
                      &width, &height),
                  0);
        // Drops whatever follows the first space.
        EXPECT_EQ(mm.substr(0, mm.find(' ')), c.mm) << c.text;
        EXPECT_EQ(inch.substr(0, inch.find(' ')), c.inch) << c.text;
        EXPECT_FLOAT_EQ(mmId == 1008 ? width : height, std::stof(c.mm)) << c.text;
    }
}

TEST_F(NewDesignDialog, OkTakesAChangedFieldThatStillHasTheFocus)
{
    float width = 0, height = 0;
    ASSERT_EQ(run(
                  [](HWND d) {
                      SetFocus(GetDlgItem(d, 1009));
                      SetDlgItemTextA(d, 1009, "7000");
                      // The focus never left 1009, so OK itself must take the 7000 and clamp it to
                      // 5000.
                      SendMessageA(d, WM_COMMAND, IDOK, 0);
                  },
                  &width, &height),
              0);
    EXPECT_FLOAT_EQ(width, 120);
    EXPECT_FLOAT_EQ(height, 5000);
}

TEST_F(NewDesignDialog, CancelLeavesTheOutputsButTheDefaultButtonHasStoredTheSize)
{
    // No accepted size is negative, so -1 shows whether Cancel wrote to the output.
    float width = -1, height = -1;
    EXPECT_EQ(run(
                  [](HWND d) {
                      type(d, 1008, "300");
                      SendMessageA(d, WM_COMMAND, 1005, 0);
                      PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                  },
                  &width, &height),
              -1);
    EXPECT_EQ(width, -1);
    float w = 0, h = 0;
    optGetNewDesignSize(&w, &h);
    EXPECT_FLOAT_EQ(w, 300);
    EXPECT_FLOAT_EQ(h, 80);
}
