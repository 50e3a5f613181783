// The frame's machine commands and the machine output dialog they open: the commands greyed
// without stitch objects, the lists of each mode, the proposed design name, and the output of a
// design to a machine file through the browse dialog, with the boxes of the failures.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/designoptions.h"
#include "elements/dudlist.h"
#include "files/designdata.h"
#include "machine/design/mdesign.h"
#include "machine/mdisk.h"
#include "machine/win32/moutput.h"
#include "stitches/manual.h"
#include "stitches/stitch.h"

#include <functional>

namespace
{

struct StateProbe : CCmdUI {
    int enabled = -1;
    void Enable(BOOL on) override
    {
        enabled = on ? 1 : 0;
        m_bEnableChanged = TRUE;
    }
};

std::vector<std::string> gBoxes;

int recordBox(const char* text, const char* caption, unsigned)
{
    gBoxes.push_back(std::string(caption) + ": " + text);
    return MDISK_IDOK;
}

// One step of a scripted session: run on the first visible, enabled top-level window of the
// thread with the title.
struct Step {
    std::string title;
    std::function<void(HWND)> act;
};

std::vector<Step> gSteps;
size_t gNext = 0;

BOOL CALLBACK findTitled(HWND window, LPARAM found)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    if (IsWindowVisible(window) && IsWindowEnabled(window) && gSteps[gNext].title == text) {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}

// Runs the next step when its window is there. The step is taken off before it runs, so that a
// step that opens a modal window lets the ticks of its loop run the steps that follow.
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (gNext >= gSteps.size())
        return;
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findTitled, (LPARAM)&found);
    if (found == NULL)
        return;
    const Step& step = gSteps[gNext++];
    step.act(found);
}

std::string itemText(HWND dialog, int id)
{
    char text[300] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::vector<std::string> comboLines(HWND dialog, int id)
{
    std::vector<std::string> lines;
    HWND combo = GetDlgItem(dialog, id);
    const int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[128] = "";
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        lines.push_back(text);
    }
    return lines;
}

void click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void chooseFormat(HWND dialog, int line)
{
    SendDlgItemMessageA(dialog, 1160, CB_SETCURSEL, (WPARAM)line, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1160, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, 1160));
}

const char kMode0[] = "Write to a Machine File or Disk";
const char kWritten[] = "Machine Output: The design has been written.";

} // namespace

class MachineOutputTest : public ShellAppTest
{
protected:
    CZuvoDoc* doc = NULL;

    void SetUp() override
    {
        ShellAppTest::SetUp();
        makeApp()->docClass = RUNTIME_CLASS(CZuvoDoc);
        optCommitDialog(optGetFactoryOptions());
        ASSERT_NE(startApp(), nullptr);
        doc = newDocument();
        ASSERT_NE(doc, nullptr);
        gBoxes.clear();
        gSteps.clear();
        gNext = 0;
        mdiskSetBoxHook(recordBox);
    }
    void TearDown() override
    {
        mdiskSetBoxHook(nullptr);
        ShellAppTest::TearDown();
    }
    // A stitch object of the colour, its needle points from x to x + 30.
    void addStitches(UINT colour = 0, double x = 10)
    {
        CStitch* s = new CStitch_Manual_Normal(
            new CPointD[4]{CPointD(x, 10), CPointD(x + 10, 15), CPointD(x + 20, 20), CPointD(x + 30, 10)}, 4);
        s->SetColor(colour);
        doc->AddStitchObject(s);
        doc->StoreDesignSummary();
    }
    StateProbe state(UINT id)
    {
        StateProbe s;
        s.m_nID = id;
        frame()->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &s, NULL);
        return s;
    }
    // Runs the frame's command with the steps driving the windows it opens; true when every step
    // ran. A last step closes the dialog when the script leaves it open.
    bool run(UINT command, std::vector<Step> steps)
    {
        gSteps = std::move(steps);
        gNext = 0;
        const UINT_PTR timer = SetTimer(NULL, 0, 30, tick);
        frame()->SendMessage(WM_COMMAND, command, 0);
        KillTimer(NULL, timer);
        pumpMessages();
        return gNext == gSteps.size();
    }
};

TEST_F(MachineOutputTest, CommandsAreGreyWithoutStitchObjectsAndOpenTheDialogInTheirMode)
{
    for (UINT id = 2406; id <= 2408; id++)
        EXPECT_EQ(state(id).enabled, 0) << id;
    EXPECT_TRUE(run(2406, {})) << "no dialog without stitch objects";

    addStitches();
    for (UINT id = 2406; id <= 2408; id++)
        EXPECT_EQ(state(id).enabled, 1) << id;

    const struct {
        UINT command;
        const char* caption;
        std::vector<std::string> formats;
        bool browse, ports;
    } cases[] = {
        {2407, "Send to a Machine", {"Tajima", "ZSK", "Barudan", "Melco EXP"}, false, true},
        {2408, "Send a Plinz Tape", {"Plinz"}, false, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> formats, machines;
        bool browse = false, ports = false, machineList = true;
        ASSERT_TRUE(run(c.command, {{c.caption,
                                     [&](HWND d) {
                                         formats = comboLines(d, 1160);
                                         machines = comboLines(d, 1161);
                                         browse = IsWindowVisible(GetDlgItem(d, 1141));
                                         ports = IsWindowVisible(GetDlgItem(d, 1162));
                                         machineList = IsWindowEnabled(GetDlgItem(d, 1161));
                                         click(d, IDCANCEL);
                                     }}}))
            << c.caption;
        EXPECT_EQ(formats, c.formats) << c.caption;
        EXPECT_EQ(mfmtListCount(), (int)c.formats.size());
        EXPECT_EQ(browse, c.browse);
        EXPECT_EQ(ports, c.ports);
        if (c.command == 2408) {
            EXPECT_EQ(machines, std::vector<std::string>{"Plinz"});
            EXPECT_FALSE(machineList);
        } else {
            for (const char* left : {"Plinz", "HUS", "SEW", "PEC", "PES", "KSM", "PCS", "PCM"})
                EXPECT_EQ(std::count(machines.begin(), machines.end(), left), 0) << left;
            EXPECT_FALSE(machines.empty());
        }
    }
}

// The frame's other machine commands open their dialogs directly.
TEST_F(MachineOutputTest, DiskReceiveAndCodeSetCommandsOpenTheirDialogs)
{
    const struct {
        UINT command;
        const char* caption;
    } cases[] = {{2409, "Format Machine Disk"}, {2403, "Receive Design"}, {2500, "Machine Code Sets"}};
    for (const auto& c : cases)
        EXPECT_TRUE(run(c.command, {{c.caption, [](HWND d) { click(d, IDCANCEL); }}})) << c.caption;
}

TEST_F(MachineOutputTest, WritingModeListsTheFormatsProposesTheNameAndKeepsTheOutlineFlag)
{
    addStitches();
    dsgSetPathName(doc->GetDesignData(), "C:\\Designs\\rose.dud");
    std::vector<std::string> formats;
    std::string name, file, count, stitches, start, tajimaMachine;
    bool cndMachineList = true, tajimaList = false;
    ASSERT_TRUE(run(2406, {{kMode0, [&](HWND d) {
                                formats = comboLines(d, 1160);
                                name = itemText(d, 1157);
                                file = itemText(d, 1150);
                                stitches = itemText(d, 1153);
                                count = itemText(d, 1159);
                                start = itemText(d, 1158);
                                tajimaList = IsWindowEnabled(GetDlgItem(d, 1161));
                                tajimaMachine = itemText(d, 1161);
                                chooseFormat(d, 4); // Melco CND (DOS)
                                cndMachineList = IsWindowEnabled(GetDlgItem(d, 1161));
                                // Enter (control 1) does nothing; the dialog stays.
                                SendMessageA(d, WM_COMMAND, IDOK, 0);
                                EXPECT_TRUE(IsWindow(d));
                                CheckDlgButton(d, 1146, BST_CHECKED);
                                click(d, 1146);
                                click(d, IDCANCEL);
                            }}}));
    ASSERT_EQ(formats.size(), 16u);
    EXPECT_EQ(formats[0], "Tajima(*.DST)");
    EXPECT_EQ(formats[8], "Plinz(*.TAP)");
    EXPECT_EQ(std::count(formats.begin(), formats.end(), "Melco CND (HI-RAL)(*.CND)"), 0);
    EXPECT_EQ(name, "rose");
    EXPECT_EQ(file, "C:\\Designs\\rose.dud");
    EXPECT_EQ(stitches, count);
    EXPECT_NE(stitches, "0");
    EXPECT_EQ(start, "1");
    EXPECT_TRUE(tajimaList);
    EXPECT_EQ(tajimaMachine, "Tajima");
    EXPECT_FALSE(cndMachineList) << "a CND format takes no code set";
    EXPECT_TRUE(gBoxes.empty());

    // The outline-first box shows the flag kept from the last opening.
    bool outlineFirst = false;
    ASSERT_TRUE(run(2406, {{kMode0, [&](HWND d) {
                                outlineFirst = IsDlgButtonChecked(d, 1146) == BST_CHECKED;
                                CheckDlgButton(d, 1146, BST_UNCHECKED);
                                click(d, 1146);
                                click(d, IDCANCEL);
                            }}}));
    EXPECT_TRUE(outlineFirst);
}

TEST_F(MachineOutputTest, OutputWritesTheBrowsedDstFileAndSaysSoOnlyAfterSuccess)
{
    addStitches();
    const std::string target = win("out\\rose");
    CreateDirectoryA(win("out").c_str(), NULL);
    std::string okText;
    ASSERT_TRUE(run(2406, {{kMode0,
                            [&](HWND d) {
                                // An empty name is refused.
                                SetDlgItemTextA(d, 1157, " \t ");
                                click(d, 1149);
                                EXPECT_EQ(itemText(d, 1157), "");
                                EXPECT_EQ(gBoxes, std::vector<std::string>{
                                                      "Machine Output: Please enter a name for the "
                                                      "machine design."});
                                gBoxes.clear();
                                click(d, 1141);
                                EXPECT_EQ(itemText(d, 1157), target + ".DST");
                                click(d, 1149);
                                click(d, IDCANCEL);
                            }},
                           {"Save Machine File", [&](HWND browse) {
                                okText = itemText(browse, IDOK);
                                SetDlgItemTextA(browse, 1148, (target + ".txt").c_str());
                                click(browse, IDOK);
                            }}}));
    EXPECT_EQ(okText, "Write");
    EXPECT_EQ(gBoxes, std::vector<std::string>{kWritten});
    MachineJob job = {};
    snprintf(job.streamPath, sizeof job.streamPath, "%s", target.c_str()); // the reader adds ".dst"
    ASSERT_GE(machineReadToStream(0, &job), 0) << "a DST file was written";
    DeleteFileA((std::string(job.streamPath) + ".tap").c_str());
}

TEST_F(MachineOutputTest, PfaffRefusalIsNamedAndNothingIsSaidWritten)
{
    // 17 colours are more than a Pfaff PCS file holds.
    for (UINT colour = 0; colour < 17; colour++)
        addStitches(colour, 10 + colour);
    const std::string target = win("many");
    ASSERT_TRUE(run(2406, {{kMode0, [&](HWND d) {
                                chooseFormat(d, 14); // Pfaff PCS
                                SetDlgItemTextA(d, 1157, target.c_str());
                                click(d, 1149);
                                click(d, IDCANCEL);
                            }}}));
    EXPECT_EQ(gBoxes,
              std::vector<std::string>{
                  "Machine Output: A Pfaff file holds at most 16 colours: the design was not written."});
    EXPECT_EQ(GetFileAttributesA((target + ".pcs").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A port that does not open: the design is converted, nothing is sent, the box names the port and
// none says the design was written.
TEST_F(MachineOutputTest, SendToAPortThatDoesNotOpenNamesThePort)
{
    addStitches();
    ASSERT_TRUE(run(2407, {{"Send to a Machine", [&](HWND d) {
                                EXPECT_EQ(comboLines(d, 1162).size(), 8u);
                                SendDlgItemMessageA(d, 1162, CB_SETCURSEL, 7, 0); // COM8
                                click(d, 1149);
                                click(d, IDCANCEL);
                            }}}));
    EXPECT_EQ(gBoxes, std::vector<std::string>{"Machine Output: The design could not be sent to COM8."});
}
