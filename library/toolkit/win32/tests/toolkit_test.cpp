// The toolkit context, loop steps, dispatch, variables, ini locator, sounds and shell start.
#include "library/toolkit/win32/sound.h"
#include "library/toolkit/win32/tests/toolkitwin_fixture.h"
#include "library/toolkit/win32/toolkit.h"

#include <mmsystem.h>

#include <cstdlib>
#include <cstring>

namespace
{

// The list is built on the first call and outlives the test, so users clear it before each group
// of dispatches. Both recording handlers below append to this one list.
std::vector<Recorded>& handled()
{
    static std::vector<Recorded> seen;
    return seen;
}
LRESULT recordHandler(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    handled().push_back({message, wParam, lParam});
    // Not the 0 of an unmatched message and not the 78 of recordCommand, so the returned number
    // alone tells which handler ran.
    return 77;
}
LRESULT recordCommand(HWND, WORD id, WORD code, LPARAM lParam)
{
    // Packs the split id and code back into one wParam so that Recorded::id() and code() can take
    // them apart: id 40 and code 3 give 0x00030028.
    handled().push_back({WM_COMMAND, MAKEWPARAM(id, code), lParam});
    return 78;
}

std::vector<Recorded>& dialogSaw()
{
    static std::vector<Recorded> seen;
    return seen;
}
INT_PTR CALLBACK recordingDialog(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        dialogSaw().push_back({message, wParam, lParam});
    // True for WM_INITDIALOG only. The recorded command is answered false, which leaves it to the
    // dialog manager's own default handling.
    return message == WM_INITDIALOG;
}

// A dialog template without controls.
struct EmptyDialog {
    DLGTEMPLATE t;
    // These must follow the header directly: as zero words they mean no menu, the standard dialog
    // class and an empty title. DLGTEMPLATE is 18 bytes packed to 2, so no padding comes between.
    WORD menu, cls, title;
};

std::vector<Recorded>& windowSaw()
{
    static std::vector<Recorded> seen;
    return seen;
}
LRESULT CALLBACK recordingWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the messages the loop test checks are kept, so creation and paint traffic does not
    // disturb its counts. Recorded messages still go on to the default procedure.
    if (message == WM_KEYDOWN || message == WM_COMMAND || message == WM_USER + 7)
        windowSaw().push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}
std::vector<UINT>& hookSaw()
{
    static std::vector<UINT> seen;
    return seen;
}
LRESULT recordingHook(HWND, UINT message, WPARAM, LPARAM)
{
    // Records without a filter, so the list may hold more than the messages a test posted.
    hookSaw().push_back(message);
    return 0;
}

} // namespace

TEST(ToolkitDispatch, TablesPickTheirEntryOrTheDefaultOfTheirKind)
{
    // The null handler of the second entry exposes a wrong lookup: a search that took the later
    // WM_USER + 1 entry could neither record the message nor answer 77.
    const MsgEntry entries[] = {
        {WM_USER + 1, recordHandler}, {WM_USER + 1, nullptr}, {WM_USER + 2, recordHandler}};
    // Three entries, and a kind that selects no Windows default procedure, which is why the calls
    // below can pass a null window.
    const MsgTable table = {3, entries, 99};
    handled().clear();
    EXPECT_EQ(msgDispatch(&table, nullptr, WM_USER + 2, 5, 6), 77);
    EXPECT_EQ(msgDispatch(&table, nullptr, WM_USER + 1, 1, 2), 77); // the first entry of a message
    ASSERT_EQ(handled().size(), 2u);
    EXPECT_EQ(handled()[1].wParam, 1u);
    // No entry, and a kind outside 1 to 4: answered 0.
    EXPECT_EQ(msgDispatch(&table, nullptr, WM_USER + 3, 0, 0), 0);
    // 0 and 5 are the nearest values on either side of the valid kinds.
    EXPECT_EQ(msgDefault(0, nullptr, WM_USER, 0, 0), 0);
    EXPECT_EQ(msgDefault(5, nullptr, WM_USER, 0, 0), 0);

    const CmdEntry commands[] = {{40, recordCommand}};
    const CmdTable cmdTable = {1, commands, kKindDialog};
    handled().clear();
    // The dispatcher splits 0x00030028 into id 40 and code 3 before calling the handler, and
    // returns the handler's answer as its own.
    EXPECT_EQ(cmdDispatch(&cmdTable, nullptr, MAKEWPARAM(40, 3), 9), 78);
    ASSERT_EQ(handled().size(), 1u);
    EXPECT_EQ(handled()[0].id(), 40);
    EXPECT_EQ(handled()[0].code(), 3);
    EXPECT_EQ(handled()[0].lParam, 9);

    // An unmatched command reaches the dialog default procedure unchanged (it calls the dialog's
    // own procedure with it).
    EmptyDialog dialog = {};
    // Without WS_VISIBLE the box stays hidden, and as a popup it needs no parent. No DS_SETFONT is
    // set either, so the template needs no font data after its title.
    dialog.t.style = WS_POPUP;
    dialog.t.cx = 50;
    dialog.t.cy = 50;
    HWND box = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &dialog.t, nullptr, recordingDialog, 0);
    ASSERT_NE(box, nullptr);
    // Cleared after the creation, so that only what the dispatch below causes is counted.
    dialogSaw().clear();
    // Id 41 has no entry, so the default of the dialog kind runs. The code travels in the high
    // word: the wParam is 0x12340029, and both halves must survive.
    cmdDispatch(&cmdTable, box, MAKEWPARAM(41, 0x1234), 0x5678);
    ASSERT_EQ(dialogSaw().size(), 1u);
    EXPECT_EQ(dialogSaw()[0].wParam, MAKEWPARAM(41, 0x1234));
    EXPECT_EQ(dialogSaw()[0].lParam, 0x5678);
    DestroyWindow(box);
}

TEST_F(ToolkitWindows, FrameTablesUseTheContextsMdiClient)
{
    // A frame whose procedure is a kind 4 table without entries: DefFrameProcA with the context's
    // MDI client sizes the client to the frame on WM_SIZE.
    static const MsgTable frameTable = {0, nullptr, kKindFrame};
    struct Frame {
        static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
        {
            return msgDispatch(&frameTable, w, m, wp, lp);
        }
    };
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Frame::proc;
    wc.hInstance = instance;
    wc.lpszClassName = "ToolkitTestFrame";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND frame = CreateWindowExA(0, "ToolkitTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                 nullptr, instance, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT ccs = {nullptr, 100};
    // Assigning the fixture's field is enough to tell the toolkit, which was given its address in
    // SetUp. The size of 10 by 10 is far from the frame's, so a client that was never resized
    // cannot pass the comparison.
    mdiClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame, nullptr,
                                instance, &ccs);
    ASSERT_NE(mdiClient, nullptr);
    // The new size differs from the 300 by 200 of the creation, so the frame gets a WM_SIZE after
    // the client exists.
    SetWindowPos(frame, nullptr, 0, 0, 420, 330, SWP_NOMOVE | SWP_NOZORDER);
    RECT frameClient, client;
    GetClientRect(frame, &frameClient);
    GetClientRect(mdiClient, &client);
    // Client rectangles start at 0,0, so right and bottom are the width and height.
    EXPECT_EQ(client.right, frameClient.right);
    EXPECT_EQ(client.bottom, frameClient.bottom);
    // Destroys the MDI client with it, so the field is nulled afterwards. The class can be
    // unregistered only once its last window is gone.
    DestroyWindow(frame);
    mdiClient = nullptr;
    UnregisterClassA("ToolkitTestFrame", instance);
}

TEST_F(ToolkitWindows, LoopStepsHonourTheAccelerators)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = recordingWindow;
    wc.hInstance = instance;
    wc.lpszClassName = "ToolkitTestLoop";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, "ToolkitTestLoop", "loop", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, instance, nullptr);
    mainWindow = window;
    // No modifier flags, so the accelerator matches the plain A key.
    ACCEL key = {FVIRTKEY, 'A', 4242};
    accelerators = CreateAcceleratorTableA(&key, 1);
    // Empties the queue of creation messages. Each step below is expected to take the message just
    // posted, not an older one.
    pumpMessages();
    MsgHandler previous = toolkitSetMsgHook(recordingHook);

    // With accelerators: the key becomes the command, and the hook never sees the key.
    windowSaw().clear();
    hookSaw().clear();
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    // Translating an accelerator sends WM_COMMAND straight to the window instead of posting it, so
    // a single step is enough for it to be recorded.
    EXPECT_EQ(toolkitPeekStep(), 0);
    ASSERT_EQ(windowSaw().size(), 1u);
    EXPECT_EQ(windowSaw()[0].message, UINT(WM_COMMAND));
    EXPECT_EQ(windowSaw()[0].id(), 4242);
    EXPECT_TRUE(hookSaw().empty());

    // Disabled: every message is translated and dispatched, the hook first.
    toolkitEnableAccelerators(0);
    windowSaw().clear();
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    PostMessageA(window, WM_USER + 7, 0, 0);
    // Both messages are already posted, so the waiting step has one to take. Each of the two steps
    // handles one message.
    EXPECT_EQ(toolkitWaitStep(), 0);
    EXPECT_EQ(toolkitPeekStep(), 0);
    ASSERT_EQ(windowSaw().size(), 2u);
    EXPECT_EQ(windowSaw()[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(windowSaw()[1].message, UINT(WM_USER + 7));
    // At least two, since the hook also sees messages that the window does not record.
    ASSERT_GE(hookSaw().size(), 2u);
    EXPECT_EQ(hookSaw()[0], UINT(WM_KEYDOWN));
    // Translating the key can leave a WM_CHAR behind, which has to be gone before the single steps
    // below.
    pumpMessages();

    // A mouse move clears the activity flag; nothing waiting returns at once; WM_QUIT sets the flag.
    toolkitSetVar(kVarActivity, 1);
    PostMessageA(window, WM_MOUSEMOVE, 0, 0);
    toolkitPeekStep();
    EXPECT_EQ(toolkitGetVar(kVarActivity), 0);
    EXPECT_EQ(toolkitPeekStep(), 0);
    PostQuitMessage(0);
    EXPECT_EQ(toolkitPeekStep(), 1);
    EXPECT_EQ(toolkitQuitFlag(), 1);
    // Put back by hand, as the flag stays set after the step that took WM_QUIT.
    toolkitContext()->quit = 0;

    toolkitEnableAccelerators(1);
    toolkitSetMsgHook(previous);
    DestroyAcceleratorTable(accelerators);
    // The toolkit reads the table through this field, so it must not keep a destroyed handle. For
    // the same reason mainWindow goes back to the owner below.
    accelerators = nullptr;
    DestroyWindow(window);
    mainWindow = owner;
    UnregisterClassA("ToolkitTestLoop", instance);
}

TEST(ToolkitVariables, OnlyTheirSlotsStore)
{
    struct Case {
        int index;
        bool slot;
    } cases[] = {{0, false}, {1, true},  {2, false},  {3, true},   {9, false},   {10, true},
                 {25, true}, {41, true}, {42, false}, {-1, false}, {1000, false}};
    for (const Case& c : cases) {
        // Zeroing first fixes the old value, as setting returns what was stored before. Index 25
        // then gives 0, 55 and 55 for the three checks; index 9 stores nothing and gives 0 each
        // time. The last call leaves the slot at 0.
        toolkitSetVar(c.index, 0);
        EXPECT_EQ(toolkitSetVar(c.index, 55), 0) << c.index;
        EXPECT_EQ(toolkitGetVar(c.index), c.slot ? 55 : 0) << c.index;
        EXPECT_EQ(toolkitSetVar(c.index, 0), c.slot ? 55 : 0) << c.index;
    }
    toolkitNoShellStart();
    EXPECT_EQ(toolkitGetVar(kVarNoShellStart), 1);
    // The shell test reads the same variable, so it is cleared again.
    toolkitSetVar(kVarNoShellStart, 0);
}

TEST(ToolkitFonts, EntriesAreReplaced)
{
    // A null name with height 0 selects the defaults checked below: MS Sans Serif at height 13.
    EXPECT_EQ(toolkitSetFont(2, nullptr, 0), 0);
    HFONT first = toolkitFont(2);
    ASSERT_NE(first, nullptr);
    LOGFONTA font;
    GetObjectA(first, sizeof font, &font);
    EXPECT_EQ(font.lfHeight, 13);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    toolkitSetFont(2, "Arial", 20);
    // Asks for the handle again instead of using `first`, since the entry may now hold another
    // font.
    GetObjectA(toolkitFont(2), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, 20);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(toolkitFont(4), nullptr);
}

TEST_F(ToolkitWindows, TheIniFileOfTheCurrentFolderComesFirst)
{
    std::string sub = dir + "/sub";
    ASSERT_TRUE(CreateDirectoryA(winPath("sub").c_str(), nullptr));
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryA(winPath("sub").c_str()));
    // Only the name and folder of this path matter: the name becomes tool.ini for the search, and
    // the folder is the last resort.
    const char* program = "C:\\nowhere\\bin\\tool.exe";
    std::string inSub = winPath("sub\\tool.ini"), inParent = winPath("tool.ini");
    // Both candidates exist at first. Removing them one by one shows the order: current folder,
    // its parent, then beside the program.
    writeBytes(sub + "/tool.ini", "x", 1);
    writeBytes(dir + "/tool.ini", "x", 1);
    char out[MAX_PATH];
    toolkitFindIniFile(out, program);
    EXPECT_STREQ(out, inSub.c_str());
    DeleteFileA(inSub.c_str());
    CreateDirectoryA(inSub.c_str(), nullptr); // a folder of that name does not count
    toolkitFindIniFile(out, program);
    EXPECT_STREQ(out, inParent.c_str());
    DeleteFileA(inParent.c_str());
    toolkitFindIniFile(out, program);
    // With no candidate left, the program's path with its extension changed is returned without
    // having to exist.
    EXPECT_STREQ(out, "C:\\nowhere\\bin\\tool.ini");
    // The current folder belongs to the whole process, and a folder in use as such cannot be
    // removed on Windows, so it is restored before the scratch folder goes.
    SetCurrentDirectoryA(before);

    WritePrivateProfileStringA("system", "monitor", "3", iniPath.c_str());
    EXPECT_EQ(toolkitMonitorSetting(iniPath.c_str()), 3);
    // A missing file reads as 0, the same as no setting.
    EXPECT_EQ(toolkitMonitorSetting(winPath("none.ini").c_str()), 0);
}

// ---- Sounds and shell ----

namespace
{
struct Played {
    std::string sound;
    DWORD flags;
};
std::vector<Played>& played()
{
    static std::vector<Played> seen;
    return seen;
}
BOOL recordPlay(const char* sound, HMODULE, DWORD flags)
{
    // Copies four bytes by length because a sound in memory is not a terminated string. The test's
    // sound files are exactly that long.
    played().push_back({std::string(sound, 4), flags});
    return TRUE;
}
std::vector<std::string>& started()
{
    static std::vector<std::string> seen;
    return seen;
}
UINT recordStart(const char* commandLine, UINT show)
{
    started().push_back(std::string(commandLine) + "|" + std::to_string(show));
    // WinExec reports success with values above 31, so this stands for a started program.
    return 33;
}
std::vector<UINT>& exits()
{
    static std::vector<UINT> seen;
    return seen;
}
// Replaces the real call, so the test only notes the flags and Windows keeps running.
BOOL recordExit(UINT flags, DWORD)
{
    exits().push_back(flags);
    return TRUE;
}
} // namespace

TEST_F(ToolkitWindows, SoundsAreLookedUpAsTheValueBesideTheIniAndAsWave)
{
    // Each key finds its file at a different step; a file in the current folder beats one beside
    // the ini file.
    ASSERT_TRUE(CreateDirectoryA(winPath("cwd").c_str(), nullptr));
    // The four bytes of each file say where it came from: down.wav exists in both folders, up.wav
    // only beside the ini file, and press.wav is found only after .wav is added to the value
    // "press".
    writeBytes(dir + "/cwd/down.wav", "CWD1", 4);
    writeBytes(dir + "/down.wav", "INI1", 4);
    writeBytes(dir + "/up.wav", "INI2", 4);
    writeBytes(dir + "/press.wav", "WAV3", 4);
    WritePrivateProfileStringA("system", "soundbuttondown", "down.wav", iniPath.c_str());
    WritePrivateProfileStringA("system", "soundbuttonup", "up.wav", iniPath.c_str());
    WritePrivateProfileStringA("system", "soundmousepress", "press", iniPath.c_str());
    WritePrivateProfileStringA("system", "soundmouserelease", "missing", iniPath.c_str());
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    SetCurrentDirectoryA(winPath("cwd").c_str());
    soundFree();
    soundLoad(iniPath.c_str());
    // Restored right after loading, so the later reload cannot depend on this folder.
    SetCurrentDirectoryA(before);
    auto slot = [](int i) {
        const void* s = soundSlot(i);
        return s ? std::string(static_cast<const char*>(s), 4) : std::string("none");
    };
    EXPECT_EQ(slot(1), "CWD1");
    EXPECT_EQ(slot(2), "INI2");
    EXPECT_EQ(slot(3), "WAV3");
    EXPECT_EQ(slot(4), "none");
    EXPECT_EQ(soundFlags(), DWORD(SND_ASYNC | SND_NOWAIT | SND_ALIAS | SND_MEMORY));

    SoundPlayer previous = soundSetPlayer(recordPlay);
    played().clear();
    for (int i : {0, 9, 4, -1, 2})
        soundPlay(i);
    ASSERT_EQ(played().size(), 1u); // slots 0 and 9 and an empty slot play nothing
    EXPECT_EQ(played()[0].sound, "INI2");
    EXPECT_EQ(played()[0].flags, DWORD(SND_ASYNC | SND_NOWAIT | SND_ALIAS | SND_MEMORY));

    // Buffers of the caller go into the slots; all null with flags 0 reloads from the ini file.
    char* mine = static_cast<char*>(std::malloc(4));
    std::memcpy(mine, "MINE", 4);
    // The eight pointers fill slots 1 to 8 in order, and a null empties its slot. The flags
    // replace the old ones. The test does not free the buffer after handing it over.
    soundSet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, mine, SND_ASYNC | SND_MEMORY);
    EXPECT_EQ(slot(1), "none");
    EXPECT_EQ(slot(8), "MINE");
    EXPECT_EQ(soundFlags(), DWORD(SND_ASYNC | SND_MEMORY));
    // No path is passed, so the reload uses the one given to soundLoad. Slot 8 ends empty because
    // the ini file has no entry for it.
    soundSet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(slot(2), "INI2");
    EXPECT_EQ(slot(8), "none");
    soundSetPlayer(previous);
}

TEST(ToolkitShell, StartsTheShellOfTheWindowsFolderUnlessSuppressed)
{
    ProgramStarter previous = shellSetStarter(recordStart);
    started().clear();
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // Depends on the machine the test runs on, so both outcomes are handled below.
    bool shellRuns = FindWindowA("Progman", "Program Manager") != nullptr;

    toolkitSetVar(kVarNoShellStart, 1);
    EXPECT_EQ(shellHook(nullptr, 0), 1);
    EXPECT_TRUE(started().empty()); // suppressed, whether or not a shell runs

    toolkitSetVar(kVarNoShellStart, 0);
    EXPECT_EQ(shellHook(nullptr, 1), 1); // the start-up phase does nothing
    EXPECT_TRUE(started().empty());
    shellHook(nullptr, 0);
    if (shellRuns) {
        EXPECT_TRUE(started().empty());
    } else {
        ASSERT_EQ(started().size(), 1u);
        // SW_SHOWNA is 8, so with Windows in C:\Windows the entry reads C:\Windows\explorer.exe|8.
        EXPECT_EQ(started()[0], std::string(windows) + "\\explorer.exe|" + std::to_string(SW_SHOWNA));
    }
    // A running shell is left alone.
    HWND shell = nullptr;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Progman";
    // Runs only where no real shell exists: a hidden window with the shell's class and title then
    // plays its part.
    if (!shellRuns && RegisterClassA(&wc)) {
        shell = CreateWindowExA(0, "Progman", "Program Manager", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                wc.hInstance, nullptr);
        // The hook call above may have recorded a start, which must not count here.
        started().clear();
        shellEnsureRunning();
        EXPECT_TRUE(started().empty());
        DestroyWindow(shell);
        UnregisterClassA("Progman", wc.hInstance);
    }
    shellSetStarter(previous);
}

TEST(ToolkitShell, SystemExitReachesWindowsThroughItsSeam)
{
    // Installed before the first exit call, which would otherwise reach Windows itself.
    WindowsExit previous = systemSetExit(recordExit);
    exits().clear();
    systemExit(0);
    systemExit(1);
    ASSERT_EQ(exits().size(), 2u);
    // 0 asks for a forced shutdown and 1 for a restart without force, so the two differ in more
    // than one flag.
    EXPECT_EQ(exits()[0], UINT(EWX_SHUTDOWN | EWX_FORCE));
    EXPECT_EQ(exits()[1], UINT(EWX_REBOOT));
    systemSetExit(previous);
}
