/*
 * Plays a clip through the toolkit's AVI player with a test window in place of the platform's
 * video window, so no real video is decoded. The fixture installs testVideo as the maker; its
 * window logs the play, replay and close messages the player sends. Tests then answer as that
 * window through stopped(), or as the pointer through mouse(), which calls the hook procedure
 * directly. The log is static and shared between tests, so SetUp empties it.
 */
#include "library/toolkit/win32/aviplayer.h"

#include "library/toolkit/dlgplace.h"
#include "library/toolkit/win32/tests/tkrecorder.h"
#include "library/toolkit/win32/tests/toolkitwin_fixture.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <vfw.h>

#include <string>
#include <vector>

namespace
{

// The video window of the tests: a plain child of a fixed size that records what it is sent.
std::vector<Recorded>& videoLog()
{
    static std::vector<Recorded> log;
    return log;
}
LRESULT CALLBACK videoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the default procedure runs, because that destroys the window on WM_CLOSE.
    if (message == MCI_PLAY || message == MCIWNDM_PLAYFROM || message == WM_CLOSE)
        videoLog().push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}
std::string& videoPath()
{
    static std::string path;
    return path;
}
// Needs the class SetUp registers. The 320 by 240 size is what the placement checks pass to
// dlgVideoPlace.
HWND testVideo(HWND parent, HINSTANCE, DWORD style, const char* path)
{
    videoPath() = path;
    return CreateWindowExA(0, "ZuvoTestVideo", "", style, 0, 0, 320, 240, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}
// Fails at the last stage, when the player's popup already exists and has to be taken down again.
HWND noVideo(HWND, HINSTANCE, DWORD, const char*)
{
    return nullptr;
}

class VideoPlayer : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        videoLog().clear();
        instance = toolkitTestInstance();
        WNDCLASSA c{};
        c.lpfnWndProc = videoProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "ZuvoTestVideo";
        RegisterClassA(&c);
        ASSERT_EQ(aviRegister(instance), 0);
        previousMaker = aviSetVideoMaker(testVideo);
        // The player gets a drive path with backslashes while writeBytes uses the slash form: a
        // dir of "/tmp/a" gives "Z:\tmp\a\clip.avi".
        file = "Z:" + dir + "\\clip.avi";
        for (char& c2 : file)
            if (c2 == '/')
                c2 = '\\';
        // Four bytes are enough: the file has to exist, but testVideo only notes its path.
        writeBytes(dir + "/clip.avi", "RIFF", 4);
        // Variable 12 reads 1 while a player is open and 0 afterwards, so each test starts from 0.
        toolkitSetVar(12, 0);
    }
    void TearDown() override
    {
        // Closes a player left by a test that stopped early; a window class cannot be unregistered
        // while a window of it exists.
        aviClose();
        aviSetVideoMaker(previousMaker);
        aviUnregister(instance);
        UnregisterClassA("ZuvoTestVideo", GetModuleHandleA(nullptr));
        ScratchFolderTest::TearDown();
    }
    int videoMessages(UINT message) const
    {
        int n = 0;
        for (const Recorded& r : videoLog())
            n += r.message == message;
        return n;
    }
    // Sends the player the video window's report that playback stopped.
    void stopped()
    {
        // Needs an open player, whose child is the video window. The message is sent, not posted,
        // so its effects can be checked on return.
        HWND player = aviPlayer();
        HWND video = GetWindow(player, GW_CHILD);
        SendMessageA(player, MCIWNDM_NOTIFYMODE, WPARAM(video), MCI_MODE_STOP);
    }
    // The hook's view of a mouse message at the screen point.
    LRESULT mouse(UINT message, POINT at)
    {
        MOUSEHOOKSTRUCT data{};
        data.pt = at;
        return aviMouseHook(HC_ACTION, message, reinterpret_cast<LPARAM>(&data));
    }
    HINSTANCE instance = nullptr;
    AviVideoMaker previousMaker = nullptr;
    Recorder owner;
    std::string file;
};

} // namespace

TEST_F(VideoPlayer, MissingFilesAndFoldersAreRefused)
{
    aviSetVideoMaker(nullptr); // the platform's video window
    std::string folder = "Z:" + dir;
    EXPECT_EQ(aviPlay(owner.window, (file + ".missing").c_str(), 0, 0, 0, 0), -1);
    EXPECT_EQ(aviPlay(owner.window, folder.c_str(), 0, 0, 0, 0), -1);
    EXPECT_EQ(aviPlay(owner.window, nullptr, 0, 0, 0, 0), -1);
    EXPECT_EQ(aviPlayer(), nullptr);
    // The path is good this time, so the refusal comes from the maker's null.
    aviSetVideoMaker(noVideo);
    EXPECT_EQ(aviPlay(owner.window, file.c_str(), 0, 0, 0, 0), -1);
    EXPECT_EQ(aviPlayer(), nullptr);
    EXPECT_EQ(toolkitGetVar(12), 0); // the popup made and destroyed again
}

TEST_F(VideoPlayer, PlaysOncePlacedAboveThePoint)
{
    ASSERT_EQ(aviPlay(owner.window, file.c_str(), 100, 500, 1, 0), 0);
    HWND player = aviPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(videoPath(), file);
    EXPECT_EQ(videoMessages(MCI_PLAY), 1);
    EXPECT_EQ(toolkitGetVar(12), 1);
    EXPECT_TRUE(IsWindowVisible(player));
    EXPECT_TRUE(GetWindowLongA(player, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r;
    GetWindowRect(player, &r);
    // The expected corner comes from the placement function itself, so this checks the arguments
    // and the measured video size, not the formula.
    DlgPoint want =
        dlgVideoPlace(100, 500, 320, 240, 1, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(r.left, want.x);
    EXPECT_EQ(r.top, want.y);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 240);
    // The end of playback closes the player and its video window.
    toolkitSetVar(kVarActivity, 5);
    stopped();
    EXPECT_FALSE(IsWindow(player));
    EXPECT_EQ(aviPlayer(), nullptr);
    EXPECT_EQ(aviPlayCount(), 1);
    EXPECT_EQ(videoMessages(WM_CLOSE), 1);
    EXPECT_EQ(toolkitGetVar(12), 0);
    // The 5 set before the stop is cleared when playback ends.
    EXPECT_EQ(toolkitGetVar(kVarActivity), 0);
}

TEST_F(VideoPlayer, RepeatPlaysAgainUntilTheMouseMovesAway)
{
    ASSERT_EQ(aviPlay(owner.window, file.c_str(), 0, 0, 0, 1), 0);
    HWND player = aviPlayer();
    RECT r;
    GetWindowRect(player, &r);
    DlgPoint centred =
        dlgVideoPlace(0, 0, 320, 240, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(r.left, centred.x);
    EXPECT_EQ(r.top, centred.y);
    stopped();
    stopped();
    // Each stop report restarts the clip and adds one to the count, so two reports give two of
    // both.
    EXPECT_EQ(aviPlayCount(), 2);
    EXPECT_EQ(videoMessages(MCIWNDM_PLAYFROM), 2);
    EXPECT_TRUE(IsWindow(player));
    // Mouse messages where the pointer was at the start, and other messages, leave it playing.
    POINT start;
    // Stands for the position at the start of playback, so the pointer must not have moved since
    // aviPlay.
    GetCursorPos(&start);
    EXPECT_EQ(mouse(WM_MOUSEMOVE, start), 0);
    EXPECT_EQ(mouse(WM_KEYDOWN, {start.x + 40, start.y}), 0);
    // A button release 40 pixels away is ignored, though a move of one pixel is enough to close
    // the player below. The hook's 0 lets the message go on to its window.
    EXPECT_EQ(mouse(WM_LBUTTONUP, {start.x + 40, start.y}), 0);
    EXPECT_TRUE(IsWindow(player));
    // A move away closes it.
    EXPECT_EQ(mouse(WM_NCMOUSEMOVE, {start.x + 1, start.y}), 0);
    EXPECT_FALSE(IsWindow(player));
    EXPECT_EQ(aviPlayer(), nullptr);
    EXPECT_EQ(toolkitGetVar(12), 0);
    // A press away with no player does nothing.
    EXPECT_EQ(mouse(WM_RBUTTONDOWN, {start.x + 9, start.y}), 0);
}

TEST_F(VideoPlayer, CloseEndsThePlayerAndANewFileReplacesIt)
{
    ASSERT_EQ(aviPlay(owner.window, file.c_str(), 0, 0, 0, 1), 0);
    HWND player = aviPlayer();
    aviClose();
    EXPECT_FALSE(IsWindow(player));
    EXPECT_EQ(aviPlayer(), nullptr);
    aviClose(); // nothing left to close
    // A second file replaces the player that plays: one player and one mouse hook at a time.
    ASSERT_EQ(aviPlay(owner.window, file.c_str(), 0, 0, 0, 1), 0);
    HWND first = aviPlayer();
    ASSERT_EQ(aviPlay(owner.window, file.c_str(), 0, 0, 0, 1), 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(aviPlayer()));
    // Still 1: closing the first player must not clear the variable for the second.
    EXPECT_EQ(toolkitGetVar(12), 1);
    POINT start;
    GetCursorPos(&start);
    // The replacement must have its own working start position and hook state, so a move of 3
    // pixels closes it too.
    mouse(WM_MOUSEMOVE, {start.x + 3, start.y});
    EXPECT_EQ(aviPlayer(), nullptr);
}
