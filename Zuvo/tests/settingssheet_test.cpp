// The settings sheet in the program's own frames, driven from a timer inside its modal loop: which
// pages OK applies, the set box (choosing, saving, "On File"), clamping on Enter, failed and
// refused saves, and the frame's commands that open it; and the plain parameter dialog.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/helpers.h"
#include "files/designdata.h"
#include "interfacetool/paramdialog.h"
#include "interfacetool/paramset.h"
#include "interfacetool/settingssheet.h"
#include "platform/win32/appmessages.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace
{
// The steps run once a window of the given title is up, from a timer of the modal loop; then the
// window gets the closing command.
std::function<void(HWND)> pendingSteps;
const char* pendingTitle = NULL;
UINT pendingClose = IDOK;
bool stepsRan = false;

BOOL CALLBACK findTitled(HWND wnd, LPARAM out)
{
    char text[128] = "";
    GetWindowTextA(wnd, text, sizeof text);
    if (strcmp(text, pendingTitle) == 0 && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) {
        *(HWND*)out = wnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK runSteps(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findTitled, (LPARAM)&found);
    if (found == NULL)
        return;
    KillTimer(NULL, timer);
    stepsRan = true;
    pendingSteps(found);
    PostMessageA(found, WM_COMMAND, MAKEWPARAM(pendingClose, BN_CLICKED), 0);
}

void answerWith(const char* title, UINT close, std::function<void(HWND)> steps)
{
    pendingTitle = title;
    pendingClose = close;
    pendingSteps = std::move(steps);
    stepsRan = false;
    SetTimer(NULL, 0, 20, runSteps);
}

int beeps = 0;
void countBeep(UINT)
{
    beeps++;
}

std::string textOf(HWND window, int id)
{
    char text[300] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

class SettingsSheetTest : public StartedDesignTest
{
protected:
    std::string settings;
    AppBeepListener previousBeeps = NULL;

    void SetUp() override
    {
        StartedDesignTest::SetUp();
        settings = win("Setting") + "\\";
        ASSERT_TRUE(CreateDirectoryA(settings.c_str(), NULL));
        CDefStiPara factory;
        ASSERT_EQ(defStiSaveFile(&factory, (settings + "Default.set").c_str()), 0);
        CDefStiPara satin;
        satin.Fill.StitchLength = 7.5;
        satin.Line.StitchLength = 9.5;
        ASSERT_EQ(defStiSaveFile(&satin, (settings + "Satin.set").c_str()), 0);
        ASSERT_EQ(pathSetSettingFolder((settings + "Default.set").c_str()), 0);
        ASSERT_TRUE(defStiSetSetPath((settings + "Default.set").c_str()));
        main->m_defaults.ResetDefaults();
        beeps = 0;
        previousBeeps = appSetBeepListener(countBeep);
    }
    void TearDown() override
    {
        appSetBeepListener(previousBeeps);
        StartedDesignTest::TearDown();
    }
    // Runs the sheet; the steps get the sheet object once it is up.
    INT_PTR runSheet(UINT close, std::function<void(CSheetDlgSettings_Home*)> steps)
    {
        answerWith("Stitch Settings", close, [steps](HWND window) {
            CSheetDlgSettings_Home* sheet = (CSheetDlgSettings_Home*)CWnd::FromHandlePermanent(window);
            ASSERT_NE(sheet, nullptr);
            steps(sheet);
        });
        INT_PTR result = ShowSettingsSheet();
        EXPECT_TRUE(stepsRan);
        return result;
    }
    static HWND showPage(CSheetDlgSettings_Home* sheet, int page)
    {
        sheet->SendMessage(PSM_SETCURSEL, page, 0);
        return sheet->GetPage(page)->m_hWnd;
    }
    // A choice in the set box as the user makes it.
    static void choose(CSheetDlgSettings_Home* sheet, const char* name)
    {
        sheet->m_setBox.SetCurSel(sheet->m_setBox.FindStringExact(-1, name));
        sheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SET_PARAMETER_SETS, CBN_SELCHANGE),
                           (LPARAM)sheet->m_setBox.m_hWnd);
    }
    static void saveAs(CSheetDlgSettings_Home* sheet, const char* name)
    {
        sheet->m_setBox.SetWindowText(name);
        sheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SET_SAVE, BN_CLICKED), 0);
    }
    static void leave(HWND page, int id)
    {
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(page, id));
    }
    bool exists(const std::string& name)
    {
        return GetFileAttributesA((settings + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The fill stitch length a saved set holds.
    double savedLength(const std::string& name)
    {
        CDefStiPara set;
        EXPECT_TRUE(set.LoadFromFile((settings + name).c_str())) << name;
        return set.Fill.StitchLength;
    }
};

TEST_F(SettingsSheetTest, OkAppliesOnlyThePagesShownAndClampsWhatEnterLeaves)
{
    INT_PTR result = runSheet(IDOK, [&](CSheetDlgSettings_Home* sheet) {
        EXPECT_EQ(sheet->GetPageCount(), 7);
        // The Satin set is chosen while only the General page is up.
        choose(sheet, "Satin");
        HWND fill = showPage(sheet, 1);
        EXPECT_EQ(textOf(fill, IDC_SET_AREA_STITCH_LENGTH), "4.00")
            << "a page first shown shows the frame's values";
        EXPECT_EQ(textOf(fill, IDC_PARAM_ADJUST_DISTANCE), "0.40");
        EXPECT_EQ(IsDlgButtonChecked(fill, IDC_PARAM_ADJUST_DISTANCE_RADIO), BST_CHECKED);
        // Enter on OK without leaving the edit: the row's range still holds.
        SetDlgItemTextA(fill, IDC_SET_AREA_STITCH_LENGTH, "99");
        SetDlgItemTextA(fill, IDC_SET_ANGLE, "45.6");
        SetDlgItemTextA(fill, IDC_SET_UNDERLAY_INSET, "10.4");
        // The underlay combo loses its selection: its value stays.
        SendDlgItemMessageA(fill, IDC_PARAM_UNDERLAY, CB_SETCURSEL, (WPARAM)-1, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, 12.7);
    EXPECT_EQ(main->m_defaults.Fill.Angle, 46);
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.UnderlayPercent, 10.0) << "a whole-number row holds whole numbers";
    EXPECT_EQ(main->m_defaults.Fill.UnderlayMode, 1);
    EXPECT_DOUBLE_EQ(main->m_defaults.Line.StitchLength, 4.0) << "the Satin set's line never reached a page";
    EXPECT_DOUBLE_EQ(defStiGetCopy()->Fill.StitchLength, 12.7);
    EXPECT_STREQ(defStiGetSetName(), "Satin");
}

TEST_F(SettingsSheetTest, LeavingAnEditClampsAndFormatsItsRow)
{
    runSheet(IDCANCEL, [&](CSheetDlgSettings_Home* sheet) {
        HWND fill = showPage(sheet, 1);
        const struct {
            int id;
            const char *typed, *shown;
        } cases[] = {{IDC_SET_AREA_STITCH_LENGTH, "0.1", "0.50"},
                     {IDC_SET_ANGLE, "400", "359"},
                     {IDC_SET_UNDERLAY_INSET, "12.6", "13"},
                     {IDC_SET_ROWS_PER_OFFSET_CYCLE, "abc", "1"}};
        for (const auto& c : cases) {
            SetDlgItemTextA(fill, c.id, c.typed);
            leave(fill, c.id);
            EXPECT_EQ(textOf(fill, c.id), c.shown) << c.typed;
        }
        // Choosing millimetres or percent moves to its edit.
        CheckDlgButton(fill, IDC_PARAM_ADJUST_PERCENT_RADIO, BST_CHECKED);
        CheckDlgButton(fill, IDC_PARAM_ADJUST_DISTANCE_RADIO, BST_UNCHECKED);
        SendMessageA(fill, WM_COMMAND, MAKEWPARAM(IDC_PARAM_ADJUST_PERCENT_RADIO, BN_CLICKED),
                     (LPARAM)GetDlgItem(fill, IDC_PARAM_ADJUST_PERCENT_RADIO));
        EXPECT_EQ(GetFocus(), GetDlgItem(fill, IDC_PARAM_ADJUST_PERCENT));
    });
}

TEST_F(SettingsSheetTest, ChoosingSets)
{
    // The design stores a set with a value no file may hold.
    CDefStiPara stored;
    stored.Fill.StitchLength = std::nan("");
    stored.Line.StitchLength = 6.25;
    long size = 0;
    DefStiRecord* record = defStiPackRecord(&stored, &size);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(dsgSetParamBlob(doc->GetDesignData(), (uint32_t)size, record), 1);
    free(record);
    CDefStiPara validated;
    validated.Fill.StitchLength = std::nan("");
    validated.Validate();
    char expected[32];
    snprintf(expected, sizeof expected, "%0.2lf", validated.Fill.StitchLength);

    runSheet(IDCANCEL, [&](CSheetDlgSettings_Home* sheet) {
        HWND fill = showPage(sheet, 1);
        HWND line = showPage(sheet, 3);
        // The name last chosen is kept for the whole run: another choice comes first.
        choose(sheet, "Default");
        choose(sheet, "Satin");
        EXPECT_EQ(textOf(fill, IDC_SET_AREA_STITCH_LENGTH), "7.50");
        EXPECT_EQ(textOf(line, IDC_SET_STITCH_LENGTH), "9.50");
        // The same entry again does not reload it over the user's edit.
        SetDlgItemTextA(fill, IDC_SET_AREA_STITCH_LENGTH, "5.00");
        choose(sheet, "Satin");
        EXPECT_EQ(textOf(fill, IDC_SET_AREA_STITCH_LENGTH), "5.00");
        choose(sheet, kOnFileSetName);
        EXPECT_EQ(textOf(fill, IDC_SET_AREA_STITCH_LENGTH), expected) << "the stored set arrives validated";
        EXPECT_EQ(textOf(line, IDC_SET_STITCH_LENGTH), "6.25");
        // Reset: factory values in the pages, nothing applied.
        sheet->SendMessage(WM_COMMAND, MAKEWPARAM(1235, BN_CLICKED), 0);
        EXPECT_EQ(textOf(line, IDC_SET_STITCH_LENGTH), "4.00");
    });
    EXPECT_DOUBLE_EQ(main->m_defaults.Line.StitchLength, 4.0);
}

TEST_F(SettingsSheetTest, SavingSets)
{
    runSheet(IDCANCEL, [&](CSheetDlgSettings_Home* sheet) {
        HWND fill = showPage(sheet, 1);
        SetDlgItemTextA(fill, IDC_SET_AREA_STITCH_LENGTH, "3.25");

        // A name beginning an existing one is saved and selected as itself.
        saveAs(sheet, "  Sat  ");
        EXPECT_TRUE(exists("Sat.set"));
        EXPECT_DOUBLE_EQ(savedLength("Sat.set"), 3.25);
        int selected = sheet->m_setBox.GetCurSel();
        char text[64] = "";
        sheet->m_setBox.GetLBText(selected, text);
        EXPECT_STREQ(text, "Sat");
        EXPECT_DOUBLE_EQ(savedLength("Satin.set"), 7.5);

        // Spaces and forbidden characters only: nothing saved, the current set chosen again.
        saveAs(sheet, " /:* ");
        sheet->m_setBox.GetLBText(sheet->m_setBox.GetCurSel(), text);
        EXPECT_STREQ(text, "Default");

        // "On File" goes into the design, which is then modified.
        SetDlgItemTextA(fill, IDC_SET_AREA_STITCH_LENGTH, "2.75");
        EXPECT_FALSE(doc->IsModified());
        saveAs(sheet, kOnFileSetName);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FALSE(exists("On File.set"));
        EXPECT_EQ(beeps, 0);
    });
    uint32_t size = 0;
    void* blob = NULL;
    ASSERT_EQ(dsgGetParamBlob(doc->GetDesignData(), &size, &blob), 1);
    std::unique_ptr<CDefStiPara> stored(defStiUnpack(blob, (long)size));
    free(blob);
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->Fill.StitchLength, 2.75, 1e-6);
}

TEST_F(SettingsSheetTest, FailedAndRefusedSavesKeepTheEdits)
{
    // The current set lies in a folder that does not exist: saving there fails.
    ASSERT_TRUE(defStiSetSetPath((settings + "gone\\Default.set").c_str()));
    runSheet(IDCANCEL, [&](CSheetDlgSettings_Home* sheet) {
        HWND fill = showPage(sheet, 1);
        SetDlgItemTextA(fill, IDC_SET_AREA_STITCH_LENGTH, "3.75");
        saveAs(sheet, "Elsewhere");
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(textOf(fill, IDC_SET_AREA_STITCH_LENGTH), "3.75");
        char text[64] = "";
        sheet->m_setBox.GetWindowText(text, sizeof text);
        EXPECT_STREQ(text, "Elsewhere");

        // No current set: the name goes to the Setting folder.
        defStiSetSetPath(NULL);
        saveAs(sheet, "Fresh");
        EXPECT_TRUE(exists("Fresh.set"));
        EXPECT_DOUBLE_EQ(savedLength("Fresh.set"), 3.75);

        // A name too long for a path is refused, not cut.
        std::string longName(259 - settings.size() - 4 + 1, 'n');
        saveAs(sheet, longName.c_str());
        EXPECT_EQ(beeps, 2);
        EXPECT_EQ(textOf(fill, IDC_SET_AREA_STITCH_LENGTH), "3.75");
    });
}

// The frame's commands: ID_TOOL_STITCH_SETTINGS keeps the defaults it held unless the sheet ends with OK,
// which reloads the stitch bar; 2496 opens the same sheet.
TEST_F(SettingsSheetTest, TheFramesCommandsOpenTheSheet)
{
    answerWith("Stitch Settings", IDCANCEL, [&](HWND window) {
        CSheetDlgSettings_Home* sheet = (CSheetDlgSettings_Home*)CWnd::FromHandlePermanent(window);
        HWND fill = showPage(sheet, 1);
        SetDlgItemTextA(fill, IDC_SET_AREA_STITCH_LENGTH, "5.5");
        // Saving under the current name applies at once; Cancel then puts the earlier set back.
        saveAs(sheet, "Default");
        EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, 5.5);
    });
    main->SendMessage(kMsgToolCommand, (WPARAM)&main->m_wndMainToolBox, ID_TOOL_STITCH_SETTINGS);
    EXPECT_TRUE(stepsRan);
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, 4.0);
    EXPECT_DOUBLE_EQ(savedLength("Default.set"), 5.5) << "the saved file keeps the edits";

    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "tool");
        answerWith("Stitch Settings", IDOK, [&](HWND window) {
            CSheetDlgSettings_Home* sheet = (CSheetDlgSettings_Home*)CWnd::FromHandlePermanent(window);
            HWND fill = showPage(sheet, 1);
            SetDlgItemTextA(fill, IDC_SET_AREA_STITCH_LENGTH, menu ? "6.5" : "6");
        });
        if (menu)
            main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_STITCH_SETTINGS, 0), 0);
        else
            main->SendMessage(kMsgToolCommand, (WPARAM)&main->m_wndMainToolBox, ID_TOOL_STITCH_SETTINGS);
        EXPECT_TRUE(stepsRan);
        EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, menu ? 6.5 : 6.0);
    }
}

// The plain parameter dialog on the defaults copy.
TEST_F(SettingsSheetTest, PlainParameterDialog)
{
    CDefStiPara start;
    defStiSetCopy(&start);
    // Kinds 8 to 11 are one dialog: the line's values.
    for (int kind : {8, 11}) {
        answerWith("Line", IDOK, [&](HWND dialog) {
            EXPECT_EQ(textOf(dialog, IDC_SET_STITCH_LENGTH), "4.00");
            EXPECT_EQ(textOf(dialog, IDC_SET_COLUMN_RATIO), "50");
            SetDlgItemTextA(dialog, IDC_SET_STITCH_LENGTH, "3.3");
            leave(dialog, IDC_SET_STITCH_LENGTH);
            EXPECT_EQ(textOf(dialog, IDC_SET_STITCH_LENGTH), "3.3")
                << "inside the range the user's text stays";
            SetDlgItemTextA(dialog, IDC_SET_ROW_SPACING, "12");
            leave(dialog, IDC_SET_ROW_SPACING);
            EXPECT_EQ(textOf(dialog, IDC_SET_ROW_SPACING), "9.99") << "outside it the row's format";
            SetDlgItemTextA(dialog, IDC_SET_COLUMN_RATIO, "5");
        });
        EXPECT_EQ(ShowParameterDialog(kind), 1);
        EXPECT_TRUE(stepsRan);
        EXPECT_DOUBLE_EQ(defStiGetCopy()->Line.StitchLength, 3.3);
        EXPECT_DOUBLE_EQ(defStiGetCopy()->Line.Width, 9.99);
        EXPECT_EQ(defStiGetCopy()->Line.RatioPercent, 10) << "held to its range on OK";
        defStiSetCopy(&start);
    }
    // The fill kind: the unit radios, the underlay choice and its dependent edits; Cancel keeps the copy.
    answerWith("Fill Stitch", IDCANCEL, [&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PARAM_ADJUST_DISTANCE_RADIO), BST_CHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PARAM_ADJUST_PERCENT)));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PARAM_ADJUST_PERCENT_RADIO, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog, IDC_PARAM_ADJUST_PERCENT_RADIO));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PARAM_ADJUST_PERCENT)));
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PARAM_UNDERLAY, CB_GETCOUNT, 0, 0), 3);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_SET_UNDERLAY_STITCH_LENGTH)));
        SendDlgItemMessageA(dialog, IDC_PARAM_UNDERLAY, CB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PARAM_UNDERLAY, CBN_SELCHANGE),
                     (LPARAM)GetDlgItem(dialog, IDC_PARAM_UNDERLAY));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SET_UNDERLAY_STITCH_LENGTH)));
        SetDlgItemTextA(dialog, IDC_SET_STITCH_LENGTH, "1");
    });
    EXPECT_EQ(ShowParameterDialog(1), -1);
    EXPECT_DOUBLE_EQ(defStiGetCopy()->Fill.StitchLength, 4.0);
    EXPECT_EQ(ShowParameterDialog(17), 0);
}
} // namespace
