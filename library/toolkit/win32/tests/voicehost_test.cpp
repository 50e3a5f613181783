/*
 * Checks the voice host end to end against a real sorvel.dll: loading it from the program's
 * folder, opening its window, passing commands on and storing the window's place. SetUp swaps in a
 * loader that notes each path asked for, while commandCallback notes what the host delivers; both
 * write to static vectors that are cleared before each test. What the library itself received is
 * read back through its svl_test_log entry, so voiceHostLoad has to succeed before that log or a
 * window can be used.
 */
#include "library/toolkit/win32/voicehost.h"

#include "library/toolkit/win32/besideload.h"
#include "library/toolkit/win32/tests/sorvel/sorvellog.h"
#include "library/toolkit/win32/tests/toolkitwin_fixture.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Loaders are plain function pointers and can carry no state of their own, so the paths live in a
// static that SetUp empties.
std::vector<std::string>& loadedPaths()
{
    static std::vector<std::string> paths;
    return paths;
}
HMODULE recordingLoader(const char* path)
{
    loadedPaths().push_back(path);
    return LoadLibraryA(path);
}
// Notes the path before failing, so a test can check which file was asked for even though nothing
// was loaded.
HMODULE missingLoader(const char* path)
{
    loadedPaths().push_back(path);
    return nullptr;
}
// A library without the host's entries.
HMODULE otherLibraryLoader(const char*)
{
    // A system library that loads without trouble, which makes the entry lookup the step that
    // fails.
    return LoadLibraryA("comdlg32.dll");
}

std::vector<Recorded>& commands()
{
    static std::vector<Recorded> seen;
    return seen;
}
LRESULT CALLBACK commandCallback(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    commands().push_back({message, wParam, lParam});
    return 0;
}

// GetModuleHandleA finds a module only once it is loaded, so call this after a successful
// voiceHostLoad. It reaches the same instance the host bound, and so the same log.
template <typename T> T hostEntry(const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("sorvel.dll"), name)));
}

std::string besideProgram(const char* name)
{
    char path[MAX_PATH];
    EXPECT_EQ(toolkitPathBesideProgram(name, path), 0);
    return path;
}

class VoiceHost : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        loadedPaths().clear();
        commands().clear();
        voiceHostReset();
        // Windows calls get the folder with a drive and backslashes, while writeBytes takes it
        // bare: "/tmp/a" becomes "Z:\tmp\a\voice.ini".
        iniPath = "Z:" + dir + "\\voice.ini";
        for (char& c : iniPath)
            if (c == '/')
                c = '\\';
        voiceHostSetIniPath(iniPath.c_str());
        // A library of the host's name in the current folder, which must never be taken.
        writeBytes(dir + "/sorvel.dll", "not a library", 13);
        GetCurrentDirectoryA(MAX_PATH, previousFolder);
        SetCurrentDirectoryA(("Z:" + dir).c_str());
        previousLoader = toolkitSetLibraryLoader(recordingLoader);
    }
    void TearDown() override
    {
        // The loader and the current folder belong to the whole process, so both go back before
        // the next test runs.
        toolkitSetLibraryLoader(previousLoader);
        SetCurrentDirectoryA(previousFolder);
        if (HWND window = voiceHostWindow())
            DestroyWindow(window);
        voiceHostReset();
        ScratchFolderTest::TearDown();
    }
    std::string iniPath;
    char previousFolder[MAX_PATH] = "";
    LibraryLoader previousLoader = nullptr;
};

} // namespace

TEST_F(VoiceHost, BindsTheLibraryBesideTheProgramAndHandsItsDataFiles)
{
    ASSERT_EQ(voiceHostLoad(11, 22, commandCallback), 0);
    // Asked by its full path in the program's folder, not by name from the current folder.
    ASSERT_EQ(loadedPaths().size(), 1u);
    EXPECT_EQ(loadedPaths()[0], besideProgram("sorvel.dll"));
    const SvlLog* log = hostEntry<SvlTestLogFn>("svl_test_log")();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->inits, 1);
    EXPECT_EQ(log->first, 11);
    EXPECT_EQ(log->second, 22);
    EXPECT_STRCASEEQ(log->dat, besideProgram("sorvel.dat").c_str());
    EXPECT_STRCASEEQ(log->bmp, besideProgram("sorvel.bmp").c_str());
    EXPECT_EQ(log->notify, &voiceHostNotify);
}

TEST_F(VoiceHost, OpensAtTheRememberedPlaceAndPassesCommandsOn)
{
    EXPECT_EQ(voiceHostOpen(5), 1); // not bound yet
    ASSERT_EQ(voiceHostLoad(0, 0, commandCallback), 0);
    auto log = hostEntry<SvlTestLogFn>("svl_test_log");
    // Text before the first number is skipped, but after the comma only blanks are: "x=7, 8" gives
    // 7 and 8, while "x=7,y=8" gives 7 and 0. A missing number counts as 0.
    struct Case {
        const char* stored; // null: no value
        int x, y;
    } cases[] = {
        {nullptr, 0, 0}, {"120,45", 120, 45}, {"  at -30", -30, 0}, {"x=7, 8", 7, 8}, {"x=7,y=8", 7, 0}};
    for (const Case& c : cases) {
        // A null value deletes the key, which makes the first case one with no stored place.
        WritePrivateProfileStringA("system", "VoiceComdHost", c.stored, iniPath.c_str());
        ASSERT_EQ(voiceHostOpen(77), 0) << (c.stored ? c.stored : "none");
        EXPECT_EQ(log()->openValue, 77);
        EXPECT_EQ(log()->x, c.x) << (c.stored ? c.stored : "none");
        EXPECT_EQ(log()->y, c.y) << (c.stored ? c.stored : "none");
        EXPECT_EQ(voiceHostWindow(), log()->window);
        DestroyWindow(voiceHostWindow());
    }
    // The host's commands reach the callback with the host's arguments.
    ASSERT_EQ(voiceHostOpen(1), 0);
    EXPECT_EQ(hostEntry<SvlTestCommandFn>("svl_test_command")(4711), 0);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].message, UINT(WM_COMMAND));
    EXPECT_EQ(commands()[0].wParam, WPARAM(4711));
    // Closing keeps the window's place for the next opening.
    SetWindowPos(voiceHostWindow(), nullptr, 300, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The handle is taken before the close, because voiceHostWindow() is null afterwards and the
    // test still has to destroy the window.
    HWND window = voiceHostWindow();
    EXPECT_EQ(hostEntry<SvlTestCloseFn>("svl_test_close")(), 0);
    EXPECT_EQ(voiceHostWindow(), nullptr);
    DestroyWindow(window);
    char stored[32];
    GetPrivateProfileStringA("system", "VoiceComdHost", "", stored, sizeof stored, iniPath.c_str());
    EXPECT_STREQ(stored, "300,210");
    ASSERT_EQ(voiceHostOpen(1), 0);
    EXPECT_EQ(log()->x, 300);
    EXPECT_EQ(log()->y, 210);
    // A window that no longer exists leaves the stored place alone.
    DestroyWindow(voiceHostWindow());
    voiceHostNotify(nullptr, WM_CLOSE, 0, 0);
    GetPrivateProfileStringA("system", "VoiceComdHost", "", stored, sizeof stored, iniPath.c_str());
    EXPECT_STREQ(stored, "300,210");
}

TEST_F(VoiceHost, MissingLibraryOrEntriesFailSoft)
{
    toolkitSetLibraryLoader(missingLoader);
    EXPECT_EQ(voiceHostLoad(0, 0, commandCallback), 1);
    ASSERT_EQ(loadedPaths().size(), 1u);
    EXPECT_EQ(loadedPaths()[0], besideProgram("sorvel.dll"));
    EXPECT_EQ(voiceHostOpen(0), 1);
    toolkitSetLibraryLoader(otherLibraryLoader);
    // A library without the entries gives 2 where a missing one gives 1. Either way the host stays
    // unbound and opening keeps returning 1.
    EXPECT_EQ(voiceHostLoad(0, 0, commandCallback), 2);
    EXPECT_EQ(voiceHostOpen(0), 1);
}
