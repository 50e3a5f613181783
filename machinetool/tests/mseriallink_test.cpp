// The serial link under Wine, a pseudo-terminal playing the machine (ptymachine.h): the banner and
// plain sends, receiving, the port choice and the platform's configuration dialog.
#include "machine/mserial.h"
#include "machine/tests/machine_test_util.h"
#include "machinetool/mseriallink.h"
#include "machinetool/tests/ptymachine.h"
#include "platform/win32/pathfile_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace tapebytes;

// Files are made under host paths but opened by the code under test under Windows ones:
// "/tmp/a.dst" becomes "Z:\tmp\a.dst", which relies on Wine's usual mapping of Z: to the host's
// root folder.
std::string programPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

// Callback records of the transfers.
int gSteps = 0;
int gStopAtStep = -1; // step number that answers 0
int gBegins = 0, gEnds = 0;
int gAgain = 0; // passes still to ask for
int (*gPumpAction)() = nullptr;

int pump()
{
    return gPumpAction ? gPumpAction() : 1;
}
void begin(void*, double, double)
{
    gBegins++;
}
// The count is compared before it is raised, so gStopAtStep = 0 stops at the first call, while -1
// matches no call because counting starts at 0.
int step(int, double)
{
    return gSteps++ == gStopAtStep ? 0 : 1;
}
void end()
{
    gEnds++;
}

// The callbacks report through globals, so SetUp resets them for each test; otherwise counts and a
// pending stop would leak from one test into the next.
class SerialLink : public MachineTempDir
{
protected:
    PtyMachine machine;

    void SetUp() override
    {
        MachineTempDir::SetUp();
        // A fatal failure inside open() only leaves open() itself; the wrapper makes SetUp return
        // as well.
        ASSERT_NO_FATAL_FAILURE(machine.open());
        pathfileWin32Install();
        gSteps = 0;
        gStopAtStep = -1;
        gBegins = gEnds = gAgain = 0;
        gPumpAction = nullptr;
        serialSetClock(nullptr);
    }

    void TearDown() override
    {
        machine.close();
        // A test that installed fastClock must not leave it to the next one.
        serialSetClock(nullptr);
        MachineTempDir::TearDown();
    }

    std::string file(const char* name) const { return path(name); }
};

// A 512-byte zero header, then 300 data bytes. As 7 is odd, i * 7 + 1 takes all 256 byte values
// within the first 256 steps, so control characters are covered too.
Bytes rose()
{
    Bytes data = zeros(512);
    for (int i = 0; i < 300; i++)
        data.push_back((uint8_t)(i * 7 + 1)); // 0x03, 0x0D, 0x11, 0x13 among them
    return data;
}

TEST_F(SerialLink, SendFramesTheFileWithTheBanners)
{
    writeBytes(file("ROSE.dst"), rose());
    machine.listen();
    EXPECT_EQ(serialSend(NULL, machine.port.c_str(), programPath(file("ROSE.dst")).c_str(), 512, 0, 3, pump,
                         begin, step, end, nullptr),
              1);
    machine.finish();
    Bytes data = rose();
    // Sending starts at offset 512, so the machine hears the 300 data bytes between the banners
    // but not the header.
    data.erase(data.begin(), data.begin() + 512);
    EXPECT_EQ(machine.heard, bannerOf("ROSE [Tajima] 3", false) + data + bannerOf("ROSE [Tajima] 3", true));
    EXPECT_EQ(gBegins, 1);
    EXPECT_EQ(gEnds, 1);
    EXPECT_GE(gSteps, 4);
}

// With 100 bytes in the file and an offset of 512 there is nothing to send. The leader has gone
// out by then, so a result of 0 does not mean that the line stayed silent, and the end callback
// still runs.
TEST_F(SerialLink, SendOfAFileShorterThanTheOffsetStopsAfterTheLeader)
{
    writeBytes(file("a.dst"), zeros(100));
    machine.listen();
    EXPECT_EQ(serialSend(NULL, machine.port.c_str(), programPath(file("a.dst")).c_str(), 512, 8, 1, pump,
                         begin, step, end, nullptr),
              0);
    machine.finish();
    EXPECT_EQ(machine.heard, zeros(150) + glyphsOf("a [Melco EXP (NORMAL/CPM)] 1") + zeros(150));
    EXPECT_EQ(gEnds, 1);
}

TEST_F(SerialLink, PlainSendHasNoBannersAndDeletesTheCompanion)
{
    // 0x13 and 0x11 are the XOFF and XON characters; they have to arrive as plain data instead of
    // pausing the line.
    writeBytes(file("rose.plz"), {1, 2, 3, 0x13, 0x11});
    writeBytes(file("rose.mon"), {9});
    machine.listen();
    EXPECT_EQ(serialSendPlain(NULL, machine.port.c_str(), programPath(file("rose.plz")).c_str(), 0, 7, 7,
                              pump, begin, step, end, nullptr),
              1);
    machine.finish();
    EXPECT_EQ(machine.heard, (Bytes{1, 2, 3, 0x13, 0x11}));
    EXPECT_FALSE(exists(file("rose.mon")));
}

TEST_F(SerialLink, FailuresAndStops)
{
    writeBytes(file("r.dst"), rose());
    const std::string path = programPath(file("r.dst"));
    // A port that does not open, no port, an unreadable file.
    EXPECT_EQ(serialSend(NULL, "COM250", path.c_str(), 512, 0, 1, pump, begin, step, end, nullptr), 0);
    EXPECT_EQ(serialSend(NULL, "", path.c_str(), 512, 0, 1, pump, begin, step, end, nullptr), 0);
    EXPECT_EQ(serialSend(NULL, nullptr, path.c_str(), 512, 0, 1, pump, begin, step, end, nullptr), 0);
    // One listen() serves all the remaining sends; what is heard is not checked, and TearDown
    // stops the machine.
    machine.listen();
    EXPECT_EQ(serialSendPlain(NULL, machine.port.c_str(), programPath(file("none.plz")).c_str(), 0, 0, 0,
                              pump, begin, step, end, nullptr),
              0);
    // A stop request after the leader.
    gSteps = 0;
    // Together with the reset count, this makes the very first step call of the next send answer
    // 0.
    gStopAtStep = 0;
    EXPECT_EQ(
        serialSend(NULL, machine.port.c_str(), path.c_str(), 512, 0, 1, pump, begin, step, end, nullptr), 0);
    // A transfer started from the pump of a running one returns 0 and leaves it alone.
    gStopAtStep = -1;
    // Static because gPumpAction is a plain function pointer: a lambda converts to one only if it
    // captures nothing.
    static int nestedResult;
    // -1 tells a pump that never ran from a nested send that answered 0.
    nestedResult = -1;
    gPumpAction = [] {
        nestedResult =
            serialSend(NULL, "COM1", "x.dst", 0, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
        return 1;
    };
    EXPECT_EQ(
        serialSend(NULL, machine.port.c_str(), path.c_str(), 512, 0, 1, pump, begin, step, end, nullptr), 1);
    EXPECT_EQ(nestedResult, 0);
}

// With gAgain = 1 the first call answers 1 and the second 0. The counter then stands at -1, so
// later calls also answer 0 until a test sets it again.
int again(HWND)
{
    return gAgain-- > 0 ? 1 : 0;
}

TEST_F(SerialLink, ReceiveKeepsTheRecordZerosAndEndsAtTenZeros)
{
    // The nine zeros in the middle are one short of the ten that end a transmission, so they must
    // be stored as data.
    const Bytes data = {0x83, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x22, 0x03};
    const struct {
        int key;
        int headerLength;
        // With key 0, two zeros of the leader stay before the 13 data bytes, giving 15 bytes or
        // five three-byte records; with key 8 the leader is dropped whole.
        Bytes expected;
    } cases[] = {{0, 512, zeros(512) + zeros(2) + data}, {8, 0, data}};
    for (const auto& c : cases) {
        // 0x55 and 0x66 follow the ten closing zeros and must not reach the file. Both cases write
        // in.dst, so the second also shows that old contents are replaced.
        machine.play({zeros(150) + data + zeros(10) + Bytes{0x55, 0x66}}, 300);
        const Bytes header = zeros(512);
        EXPECT_EQ(serialReceive(NULL, machine.port.c_str(), c.key, programPath(file("in.dst")).c_str(),
                                c.headerLength ? header.data() : nullptr, c.headerLength, pump, again, begin,
                                step, end, nullptr),
                  1)
            << c.key;
        machine.finish();
        EXPECT_EQ(readBytes(file("in.dst")), c.expected) << c.key;
    }
}

// A Tajima design whose first record begins with a single zero byte keeps that byte, on the first
// pass and on a second one.
TEST_F(SerialLink, ReceiveKeepsASingleLeadingZeroOfTheFirstRecord)
{
    // On the wire 151 zeros precede 0xAA: 150 of leader and one that belongs to the record. Only
    // that last one may be stored.
    const Bytes first = {0x00, 0xAA, 0x03, 0x85, 0x10, 0xA3, 0x00, 0x00, 0xF3};
    const Bytes second = {0x00, 0x21, 0x83, 0x00, 0x00, 0xC3, 0x00, 0x00, 0xF3};
    gAgain = 1;
    machine.play({zeros(150) + first + zeros(10), zeros(150) + second + zeros(10)}, 400);
    const Bytes header = zeros(512);
    EXPECT_EQ(serialReceive(NULL, machine.port.c_str(), 0, programPath(file("in.dst")).c_str(), header.data(),
                            512, pump, again, begin, step, end, nullptr),
              1);
    machine.finish();
    // The header is written once; the second pass follows the first directly, without leader or
    // closing zeros.
    EXPECT_EQ(readBytes(file("in.dst")), header + first + second);
    EXPECT_EQ(gBegins, 2);
}

// Each call moves the time on by a second, so a timeout measured with this clock expires without
// real waiting.
ULONGLONG fastClock()
{
    static ULONGLONG now = 0;
    return now += 1000;
}

TEST_F(SerialLink, ReceiveOfSilenceDeletesTheFile)
{
    serialSetClock(fastClock);
    EXPECT_EQ(serialReceive(NULL, machine.port.c_str(), 0, programPath(file("in.dst")).c_str(), nullptr, 0,
                            pump, again, begin, step, end, nullptr),
              0);
    EXPECT_FALSE(exists(file("in.dst")));
    EXPECT_EQ(gBegins, 1);
    EXPECT_EQ(gEnds, 1);
}

TEST_F(SerialLink, ASecondPassAppendsAndACancelDiscards)
{
    gAgain = 1;
    machine.play({zeros(20) + Bytes{1, 2, 3} + zeros(10), zeros(20) + Bytes{4, 5} + zeros(10)}, 400);
    EXPECT_EQ(serialReceive(NULL, machine.port.c_str(), 8, programPath(file("in.exp")).c_str(), nullptr, 0,
                            pump, again, begin, step, end, nullptr),
              1);
    machine.finish();
    EXPECT_EQ(readBytes(file("in.exp")), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(gBegins, 2);

    gSteps = 0;
    // Cancels at the first step. in.exp still holds the five bytes received above, and the cancel
    // has to leave no file at all.
    gStopAtStep = 0;
    machine.play({zeros(20) + Bytes{1, 2, 3} + zeros(10)}, 300);
    EXPECT_EQ(serialReceive(NULL, machine.port.c_str(), 8, programPath(file("in.exp")).c_str(), nullptr, 0,
                            pump, again, begin, step, end, nullptr),
              0);
    machine.finish();
    EXPECT_FALSE(exists(file("in.exp")));

    // A machine whose first bytes are not a leader.
    gStopAtStep = -1;
    machine.play({Bytes{7, 0, 0}}, 300);
    EXPECT_EQ(serialReceive(NULL, machine.port.c_str(), 8, programPath(file("in.exp")).c_str(), nullptr, 0,
                            pump, again, begin, step, end, nullptr),
              0);
    EXPECT_FALSE(exists(file("in.exp")));
}

} // namespace

// The chosen port is process-wide state: the first check needs that no earlier test has chosen
// one, and the last line puts index 1 (COM2) back. Indexes are one below the port number and are
// clamped to 0 to 7, so 9 gives COM8 and -3 gives COM1.
TEST(SerialPorts, CurrentPortAndCombo)
{
    char name[16];
    EXPECT_EQ(comGetPortName(name), 1); // COM2 before any choice
    EXPECT_STREQ(name, "COM2");
    const struct {
        int index;
        int current;
        const char* name;
    } cases[] = {{9, 7, "COM8"}, {-3, 0, "COM1"}, {4, 4, "COM5"}};
    for (const auto& c : cases) {
        EXPECT_EQ(comSetPortIndex(c.index), 0);
        EXPECT_EQ(comGetPortName(name), c.current);
        EXPECT_STREQ(name, c.name);
    }
    // Without a buffer only the index is returned, still 4 from the last case.
    EXPECT_EQ(comGetPortName(nullptr), 4);

    HWND combo = CreateWindowExA(0, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_POPUP, 0, 0, 100, 200,
                                 NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(combo, nullptr);
    // Filling must clear the box first: a leftover entry would make the count 9.
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "old");
    EXPECT_EQ(comFillPortCombo(combo), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 8);
    char text[16] = {};
    SendMessageA(combo, CB_GETLBTEXT, SendMessageA(combo, CB_GETCURSEL, 0, 0), (LPARAM)text);
    EXPECT_STREQ(text, "COM5");
    // No selection: nothing to configure.
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)-1, 0);
    EXPECT_EQ(comConfigureSelected(combo), 0);
    DestroyWindow(combo);
    comSetPortIndex(1);
}

TEST(SerialPorts, FloppyFormatFailsWithoutAFormattableDrive)
{
    EXPECT_EQ(floppyFormatA(), -1);
}

namespace
{

// "#32770" is the window class of system dialogs. Returning FALSE ends the enumeration at the
// first visible one, whose handle goes out through the pointer in the LPARAM.
BOOL CALLBACK findDialog(HWND window, LPARAM found)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}

const char* gBaud = nullptr; // chosen in the configuration dialog, which is then accepted; null cancels
HWND gConfigOwner = NULL;

// The modal dialog blocks the test but dispatches messages, and so this timer. Until the dialog is
// visible the callback returns with the timer still running, and tries again at the next tick.
VOID CALLBACK answerConfigDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, (LPARAM)&dialog);
    if (!dialog)
        return;
    KillTimer(NULL, id);
    gConfigOwner = GetWindow(dialog, GW_OWNER);
    if (gBaud) {
        HWND baud = GetDlgItem(dialog, 1026); // the platform dialog's baud rate box
        SendMessageA(baud, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)gBaud);
        // CB_SELECTSTRING does not notify the parent, so the dialog is told of the new choice by
        // hand.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1026, CBN_SELCHANGE), (LPARAM)baud);
    }
    // Posted rather than sent, so the callback returns before the dialog handles the button.
    PostMessageA(dialog, WM_COMMAND, gBaud ? IDOK : IDCANCEL, 0);
}

// A failed query gives 0, which matches neither of the rates the test expects.
DWORD storedBaud(const char* port)
{
    COMMCONFIG config = {};
    DWORD size = sizeof config;
    return GetDefaultCommConfigA(port, &config, &size) ? config.dcb.BaudRate : 0;
}

} // namespace

TEST(SerialPorts, ConfigurationDialogStoresWhatIsAccepted)
{
    COMMCONFIG saved = {};
    DWORD size = sizeof saved;
    ASSERT_TRUE(GetDefaultCommConfigA("COM7", &saved, &size));
    // The test proves a change from 9600 to 4800, so it can only start from 9600.
    ASSERT_EQ(saved.dcb.BaudRate, 9600u);

    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    // A child of the owner window, which lets the test check that the dialog is owned by that
    // window and not by the box.
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_CHILD, 0, 0, 100, 200, owner, NULL,
                                 GetModuleHandleA(NULL), NULL);
    ASSERT_NE(combo, nullptr);
    comFillPortCombo(combo);
    SendMessageA(combo, CB_SETCURSEL, 6, 0); // COM7

    gBaud = nullptr;
    SetTimer(NULL, 0, 20, answerConfigDialog);
    EXPECT_EQ(comConfigureSelected(combo), 0);
    EXPECT_EQ(storedBaud("COM7"), 9600u);
    EXPECT_EQ(gConfigOwner, owner);

    gBaud = "4800";
    SetTimer(NULL, 0, 20, answerConfigDialog);
    EXPECT_NE(comConfigureSelected(combo), 0);
    EXPECT_EQ(storedBaud("COM7"), 4800u);

    // The stored settings outlive the process; without this the next run would fail at the 9600
    // check.
    SetDefaultCommConfigA("COM7", &saved, size);
    DestroyWindow(owner);
}
