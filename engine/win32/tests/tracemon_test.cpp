// The trace monitor window under the headless Wine: opened, fed with traces, read back.
#include "engine/win32/tracemon.h"

#include "engine/records/trace.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Rows lie 82 characters apart, of which the first 80 are returned; row 3 starts at offset 246.
// Without a screen text the result is empty.
std::string row(int r)
{
    const char* text = traceScreenText();
    return text ? std::string(text + r * 82, 80) : std::string();
}

std::string gDebugText;

// OutputDebugStringA reaches a debugger as an exception that carries the text.
LONG CALLBACK catchDebugString(EXCEPTION_POINTERS* info)
{
    // The exception carries two parameters, the length and then the address of the text, so the
    // count is checked before index 1 is read.
    if (info->ExceptionRecord->ExceptionCode == DBG_PRINTEXCEPTION_C &&
        info->ExceptionRecord->NumberParameters >= 2)
        gDebugText += reinterpret_cast<const char*>(info->ExceptionRecord->ExceptionInformation[1]);
    // The search goes on, so the exception still reaches the system's own handling and this
    // handler merely listens.
    return EXCEPTION_CONTINUE_SEARCH;
}

TEST(TraceMonitorWindow, ShowsTracesInAWindowOfEightyByTwentyFive)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // This has to run before the registration below, while there is no window display. Opening
    // still returns 0 then.
    EXPECT_EQ(traceMonitorOpen(), 0) << "no registered instance: no monitor";
    traceMonitorClose();
    EXPECT_EQ(traceIsOpen(), -1);

    ASSERT_EQ(traceMonitorRegister(instance), 0);
    WNDCLASSA wc;
    EXPECT_TRUE(GetClassInfoA(instance, "qMonitorWndClass", &wc));
    ASSERT_EQ(traceMonitorOpen(), 0);
    ASSERT_EQ(traceIsOpen(), 1);
    HWND window = traceMonitorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));

    // Room for a path of MAX_PATH with its terminator and the two brackets.
    char title[MAX_PATH + 3] = "";
    GetWindowTextA(window, title, sizeof title);
    std::string t(title);
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t.front(), '[');
    EXPECT_EQ(t.back(), ']');
    EXPECT_NE(t.find("engine_win32_tests"), std::string::npos) << t;

    // Client area: 80 by 25 characters of the OEM fixed font.
    HDC dc = GetDC(window);
    // The window class shares one device context, so the font selected at creation is still in
    // effect here and the measured size is the one the window was built with.
    SIZE m;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "M", 1, &m));
    ReleaseDC(window, dc);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 80 * m.cx);
    EXPECT_EQ(client.bottom, 25 * m.cy);
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);

    EXPECT_EQ(traceMessage(0, kTraceLeft, "left %d", 1), 0);
    EXPECT_EQ(traceMessage(0, kTraceRight, "right %s", "side"), 0);
    EXPECT_EQ(traceMessage(0, kTraceCursor, "%d %d %d", 7, 8, 3), 0);
    EXPECT_EQ(traceMessage(0, kTraceLeft, "%s", "second"), 0);
    EXPECT_EQ(row(3), "| left 1                               | right side                            |");
    // The second left message lands one row below the first.
    EXPECT_EQ(row(4).substr(0, 10), "| second  ");
    EXPECT_EQ(row(23), "| * Cursor [0007,0008]   | * Key  _-_-_   |                              | [/] |");
    RECT pending;
    // The test runs no message loop of its own, so an empty update region means that the trace
    // call handled the paint message itself.
    EXPECT_FALSE(GetUpdateRect(window, &pending, FALSE)) << "the message repainted the window at once";

    traceMonitorClose();
    EXPECT_EQ(traceIsOpen(), -1);
    EXPECT_EQ(traceMonitorWindow(), nullptr);
    EXPECT_FALSE(IsWindow(window));

    // Null removes the class as well, and opening afterwards behaves as it did before the
    // registration.
    traceMonitorRegister(nullptr);
    EXPECT_FALSE(GetClassInfoA(instance, "qMonitorWndClass", &wc));
    EXPECT_EQ(traceMonitorOpen(), 0);
    traceMonitorClose();
}

TEST(TraceMonitorWindow, RegisteringNullDestroysAnOpenWindow)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    traceMonitorRegister(instance);
    ASSERT_EQ(traceMonitorOpen(), 0);
    HWND window = traceMonitorWindow();
    ASSERT_NE(window, nullptr);
    traceMonitorRegister(nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(traceMessage(0, kTraceLeft, "still safe"), 0) << "the grid lives on without a window";
    traceMonitorClose();
    EXPECT_EQ(traceIsOpen(), -1);
}

TEST(TraceMonitorWindow, DebugOutputReachesTheDebuggerChannel)
{
    traceWin32Install();
    // The nonzero first argument puts this handler ahead of those already installed.
    PVOID handler = AddVectoredExceptionHandler(1, catchDebugString);
    ASSERT_NE(handler, nullptr);
    gDebugText.clear();
    // The result 8 is the length of "debug 77"; the line end added to the output is not counted.
    EXPECT_EQ(traceDebugOutput(0, 0, "debug %d", 77), 8);
    RemoveVectoredExceptionHandler(handler);
    // Removes the sink so that later tests do not write to the debugger.
    traceSetDebugSink(nullptr);
    EXPECT_EQ(gDebugText, "debug 77\n\r");
}

} // namespace
