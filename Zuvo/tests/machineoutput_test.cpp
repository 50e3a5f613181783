// The frame's machine commands and the machine output dialog they open: the commands greyed
// without stitch objects or above the stitch limit, the lists of each mode, the proposed design
// name, the output of a design to machine files and a machine diskette image, the sends to a
// pseudo-terminal machine on a serial port, and the boxes of the failures.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/services/designoptions.h"
#include "elements/dudlist.h"
#include "files/designdata.h"
#include "machine/design/mdesign.h"
#include "machine/mdisk.h"
#include "machine/mdiskfdr.h"
#include "machine/tests/tape_bytes.h"
#include "machinetool/moutput.h"
#include "machinetool/mseriallink.h"
#include "machinetool/tests/ptymachine.h"
#include "stitches/manual.h"
#include "stitches/stitch.h"
#include "stitches/stitchstats.h"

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
const char kMode1[] = "Send to a Machine";
const char kMode2[] = "Send a Plinz Tape";
const char kWritten[] = "Machine Output: The design has been written.";

using namespace tapebytes;

// The bytes of a file named by a program path (the platform finds it whatever the case of its
// extension); empty when it cannot be read.
Bytes fileBytes(const std::string& path)
{
    Bytes bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    uint8_t buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, NULL) && n > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    CloseHandle(file);
    return bytes;
}

} // namespace

class MachineOutputTest : public ShellAppTest
{
protected:
    CZuvoDoc* doc = NULL;
    const char* savedTmp = nullptr;

    void SetUp() override
    {
        ShellAppTest::SetUp();
        // The work files of the outputs go to the scratch folder too.
        savedTmp = getenv("TMP") != nullptr ? strdup(getenv("TMP")) : nullptr;
        setenv("TMP", dir.c_str(), 1);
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
        unsetenv("FLOMX_IMAGE");
        comSetPortIndex(1);
        if (savedTmp != nullptr)
            setenv("TMP", savedTmp, 1);
        else
            unsetenv("TMP");
        free((void*)savedTmp);
        ShellAppTest::TearDown();
    }
    // A stitch object of the colour, its needle points from x to x + 30.
    void addStitches(UINT colour = 0, double x = 10)
    {
        addPoints({CPointD(x, 10), CPointD(x + 10, 15), CPointD(x + 20, 20), CPointD(x + 30, 10)}, colour);
    }
    // A stitch object through the points (millimetres).
    void addPoints(const std::vector<CPointD>& points, UINT colour = 0)
    {
        CPointD* copy = new CPointD[points.size()];
        std::copy(points.begin(), points.end(), copy);
        CStitch* s = new CStitch_Manual_Normal(copy, (int)points.size());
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
        {2407, "Send to a Machine", {"Tajima", "Barudan", "ZSK", "Melco EXP"}, false, true},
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
    ASSERT_TRUE(
        run(2406, {{kMode0,
                    [&](HWND d) {
                        // An empty name, and a folder without a file name, are refused.
                        for (const std::string& name : {std::string(" \t "), win("out\\")}) {
                            SetDlgItemTextA(d, 1157, name.c_str());
                            click(d, 1149);
                            EXPECT_EQ(gBoxes,
                                      std::vector<std::string>{"Machine Output: Please enter a name for the "
                                                               "machine design."})
                                << name;
                            gBoxes.clear();
                        }
                        EXPECT_EQ(itemText(d, 1157), win("out\\")) << "the trimmed name stays";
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

// Above the stitch limit the commands open no dialog: a box titled "Error" says why.
TEST_F(MachineOutputTest, CommandsRefuseADesignAboveTheStitchLimit)
{
    std::vector<CPointD> points((size_t)kDesignStitchLimit + 1);
    for (size_t i = 0; i < points.size(); i++)
        points[i] = CPointD(10 + (double)(i % 50) * 0.5, 10 + (double)(i / 50 % 100) * 0.5);
    addPoints(points);
    EXPECT_FALSE(run(2406, {{kMode0, [](HWND d) { click(d, IDCANCEL); }}})) << "the dialog opened";
    ASSERT_EQ(app->boxes, std::vector<std::string>{"Stitch Count Out of Range!"});
    EXPECT_EQ(app->captions[0], "Error");
    EXPECT_EQ(app->types[0], (UINT)(MB_ICONERROR | MB_OK));
}

// Mode 0 onto machine media: a design on a formatted Barudan FDR diskette, listed by its name; a
// Husqvarna file at the browsed path that the HUS reader opens again.
TEST_F(MachineOutputTest, OutputWritesOntoAMachineDisketteAndAHusFile)
{
    addStitches();
    const std::string image = dir + "/floppy.img";
    setenv("FLOMX_IMAGE", image.c_str(), 1);
    ASSERT_EQ(fdrDiskFormat(), 0);
    gBoxes.clear(); // the format's diskette question

    const std::string hus = win("tulip");
    bool browseEnabled = true;
    ASSERT_TRUE(run(2406, {{kMode0,
                            [&](HWND d) {
                                chooseFormat(d, 2); // Barudan FDR: the disk's own layout
                                browseEnabled = IsWindowEnabled(GetDlgItem(d, 1141));
                                SetDlgItemTextA(d, 1157, "rose");
                                click(d, 1149);
                                chooseFormat(d, 9); // Viking Husqvarna
                                click(d, 1141);
                                EXPECT_EQ(itemText(d, 1157), hus + ".HUS");
                                click(d, 1149);
                                click(d, IDCANCEL);
                            }},
                           {"Save Machine File", [&](HWND browse) {
                                SetDlgItemTextA(browse, 1148, hus.c_str());
                                click(browse, IDOK);
                            }}}));
    EXPECT_FALSE(browseEnabled);
    EXPECT_EQ(gBoxes, (std::vector<std::string>{kWritten, kWritten}));

    char name[4][16] = {};
    char* names[4] = {name[0], name[1], name[2], name[3]};
    ASSERT_EQ(fdrDiskList(names, 4), 1);
    EXPECT_STREQ(name[0], "ROSE");

    MachineJob job = {};
    snprintf(job.streamPath, sizeof job.streamPath, "%s", hus.c_str());
    ASSERT_GE(machineReadToStream(11, &job), 0) << "a HUS file was written";
    EXPECT_EQ(job.colorCount, 1);
    DeleteFileA((std::string(job.streamPath) + ".tap").c_str());
}

// A Melco CND element file holds designs below 546 mm each way: a wider or higher one is refused
// with the box of the side that is too large, and nothing is said written.
TEST_F(MachineOutputTest, CndOutputRefusesADesignTooLargeForTheElementFile)
{
    const struct {
        const char* what;
        CPointD corner;
        const char* box;
    } cases[] = {
        {"wide", CPointD(600, 20), "Machine Output: The design is too wide for a Melco CND file."},
        {"high", CPointD(20, 600), "Machine Output: The design is too high for a Melco CND file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc = newDocument();
        addPoints({CPointD(10, 10), CPointD(15, 15), c.corner});
        gBoxes.clear();
        const std::string target = win(c.what);
        ASSERT_TRUE(run(2406, {{kMode0, [&](HWND d) {
                                    chooseFormat(d, 4); // Melco CND (DOS)
                                    SetDlgItemTextA(d, 1157, target.c_str());
                                    click(d, 1149);
                                    click(d, IDCANCEL);
                                }}}));
        EXPECT_EQ(gBoxes, std::vector<std::string>{c.box});
        EXPECT_TRUE(fileBytes(target + ".cnd").empty());
    }
}

// The sends to a machine on a serial port. Mode 1 frames the machine file of each of its lines
// with the banners of the name, the machine type and the stitch total; mode 2 sends the Plinz tape
// plain. The Tajima and Plinz bytes the machine hears are the machine files that mode 0 writes
// for the same design (the Tajima file from its 512-byte header on).
TEST_F(MachineOutputTest, SendsTheDesignToAMachineOnTheChosenPort)
{
    addStitches();
    PtyMachine machine;
    ASSERT_NO_FATAL_FAILURE(machine.open(2, 8)); // the dialog offers COM1 to COM8
    const int portLine = atoi(machine.port.c_str() + 3) - 1;

    const std::string written = win("written");
    ASSERT_TRUE(run(2406, {{kMode0, [&](HWND d) {
                                SetDlgItemTextA(d, 1157, written.c_str());
                                click(d, 1149); // Tajima
                                chooseFormat(d, 8);
                                click(d, 1149); // Plinz
                                click(d, IDCANCEL);
                            }}}));
    Bytes dst = fileBytes(written + ".dst");
    const Bytes plinz = fileBytes(written + ".tap");
    ASSERT_GT(dst.size(), 512u);
    ASSERT_FALSE(plinz.empty());
    dst.erase(dst.begin(), dst.begin() + 512);

    const struct {
        UINT command;
        const char* caption;
        int line;
        const char* type;  // in the banner; none for the plain send
        const Bytes* data; // the exact data between the banners, when known
    } cases[] = {
        {2407, kMode1, 0, "Tajima", &dst},  {2407, kMode1, 1, "Barudan FMC", nullptr},
        {2407, kMode1, 2, "ZSK", nullptr},  {2407, kMode1, 3, "Melco EXP (NORMAL/CPM)", nullptr},
        {2408, kMode2, 0, nullptr, &plinz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type != nullptr ? c.type : "Plinz");
        gBoxes.clear();
        std::string total;
        machine.listen();
        ASSERT_TRUE(run(c.command, {{c.caption, [&](HWND d) {
                                         chooseFormat(d, c.line);
                                         SendDlgItemMessageA(d, 1162, CB_SETCURSEL, (WPARAM)portLine, 0);
                                         SetDlgItemTextA(d, 1157, "ROSE");
                                         total = itemText(d, 1153);
                                         click(d, 1149);
                                         click(d, IDCANCEL);
                                     }}}));
        machine.finish();
        EXPECT_EQ(gBoxes, std::vector<std::string>{kWritten});
        if (c.type == nullptr) {
            EXPECT_EQ(machine.heard, *c.data);
            continue;
        }
        const std::string line = std::string("ROSE [") + c.type + "] " + total;
        const Bytes leader = bannerOf(line, false), trailer = bannerOf(line, true);
        if (c.data != nullptr) {
            EXPECT_EQ(machine.heard, leader + *c.data + trailer);
            continue;
        }
        ASSERT_GT(machine.heard.size(), leader.size() + trailer.size());
        EXPECT_TRUE(std::equal(leader.begin(), leader.end(), machine.heard.begin()));
        EXPECT_TRUE(std::equal(trailer.rbegin(), trailer.rend(), machine.heard.rbegin()));
    }
    // Each output's work folder in the temporary folder (the scratch folder) is gone.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(win("zvout*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
}
