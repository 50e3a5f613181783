// Developer traces: the entries are no-ops from program start, binding a complete or incomplete
// library through the loader, the optional entries and unbinding.
#include "Zuvo/services/debuglog.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/tests/fakedebuglog.h"

#include <gtest/gtest.h>

namespace
{
// Runs before any test installs a loader: nothing has tried to bind yet.
const bool noopsAtStart = _debug_mprintf2 == debugLogNoop && _debug_mprintf3 == debugLogNoop &&
                          _debug_mprintf4 == debugLogNoop && !debugLogIsBound();

// Checks the whole unbound state: the three trace pointers lead to the no-op, which returns 0, and
// the two optional calls answer with their fixed results, 1 and 0.
void expectUnbound()
{
    EXPECT_FALSE(debugLogIsBound());
    EXPECT_EQ(_debug_mprintf2, debugLogNoop);
    EXPECT_EQ(_debug_mprintf3, debugLogNoop);
    EXPECT_EQ(_debug_mprintf4, debugLogNoop);
    EXPECT_EQ(_debug_mprintf3("%s (%d) : trace.\n", "Test", 1), 0);
    EXPECT_EQ(debugLogQueryWndClosed(), 1);
    EXPECT_EQ(debugLogUninstall(), 0);
}

class DebugLog : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so the fake is removed before the next test starts.
    void TearDown() override { fakelog::uninstallFake(); }
};

TEST_F(DebugLog, EveryEntryIsANoOpFromProgramStart)
{
    // The first check uses the state captured during static initialisation; the second looks at
    // the pointers as they are now.
    EXPECT_TRUE(noopsAtStart);
    expectUnbound();
}

TEST_F(DebugLog, ACompleteLibraryReceivesTheTraces)
{
    // Without an argument install also binds. Tests that pass false set up the fake first and call
    // debugLogBind themselves.
    fakelog::install();
    ASSERT_TRUE(debugLogIsBound());
    // By its full path beside the program, never by bare name (the current folder would be searched).
    char expected[MAX_PATH];
    ASSERT_EQ(appProgramFilePath("Pomrel.Dll", expected, sizeof expected), 0);
    EXPECT_EQ(fakelog::loadedName, expected);
    EXPECT_NE(fakelog::loadedName.find(":\\"), std::string::npos);
    // 7 is the fake's result; the no-op would return 0, so it proves that the call arrived.
    EXPECT_EQ(_debug_mprintf3("%s (%d) : Option Bar failed to load tool bar.\n", "MainFrm", 120), 7);
    EXPECT_EQ(_debug_mprintf4("Register Data Error(path not exist or file not exist): %s", "C:\\x"), 7);
    ASSERT_EQ(fakelog::traces.size(), 2u);
    EXPECT_EQ(fakelog::traces[0].level, 3);
    // The fake records the first text argument, not the formatted line.
    EXPECT_EQ(fakelog::traces[0].text, "MainFrm");
    EXPECT_EQ(fakelog::traces[1].level, 4);
    EXPECT_EQ(fakelog::traces[1].text, "C:\\x");
    EXPECT_EQ(debugLogQueryWndClosed(), 42);
    EXPECT_EQ(debugLogUninstall(), 5);
    // Binding again keeps the library and its entries.
    EXPECT_EQ(debugLogBind(), 0);
    EXPECT_EQ(fakelog::loads, 1);
    EXPECT_EQ(_debug_mprintf3("x"), 7);
    debugLogUnbind();
    // Binding is not counted: one unbind releases the library after two successful binds.
    EXPECT_EQ(fakelog::releases, 1);
    expectUnbound();
    debugLogUnbind(); // not bound: nothing to release
    EXPECT_EQ(fakelog::releases, 1);
}

TEST_F(DebugLog, FileModuleTracesReachTheBoundEntryAsOneText)
{
    EXPECT_EQ(debugLogTrace3("%s (%d) : trace.\n", "Test", 1), 0);
    fakelog::install();
    EXPECT_EQ(debugLogTrace3("%s (%d) : I Found An Error\n", "WVESK95_STI_HDR", 250), 7);
    EXPECT_EQ(debugLogTrace4("STI_INDEXES Damaged %d of %d", 4, 9), 7);
    std::string longText(3000, 'x');
    EXPECT_EQ(debugLogTrace4("%s", longText.c_str()), 7);
    ASSERT_EQ(fakelog::traces.size(), 3u);
    EXPECT_EQ(fakelog::traces[0].level, 3);
    // debugLogTrace3 has already formatted the line, so the entry receives "%s" and one finished
    // text, where a direct call passes its own format on.
    EXPECT_EQ(fakelog::traces[0].format, "%s");
    EXPECT_EQ(fakelog::traces[0].text, "WVESK95_STI_HDR (250) : I Found An Error\n");
    EXPECT_EQ(fakelog::traces[1].level, 4);
    EXPECT_EQ(fakelog::traces[1].text, "STI_INDEXES Damaged 4 of 9");
    // The 3000 characters are cut to 1023, which with a terminator make 1024 bytes.
    EXPECT_EQ(fakelog::traces[2].text, std::string(1023, 'x'));
    debugLogUnbind();
    EXPECT_EQ(debugLogTrace4("after %d", 1), 0);
}

TEST_F(DebugLog, AMissingOrIncompleteLibraryLeavesEveryTraceANoOp)
{
    // A library that lacks one of the three trace entries has been loaded and must be released
    // again, hence 1. One that cannot be loaded leaves nothing to release.
    const struct {
        bool loadable;
        const char* missing;
        int releases;
    } cases[] = {{false, "", 0},
                 {true, "_debug_mprintf2", 1},
                 {true, "_debug_mprintf3", 1},
                 {true, "_debug_mprintf4", 1}};
    for (const auto& c : cases) {
        fakelog::install(false);
        // The faults must be in place before debugLogBind, which is when the library is loaded and
        // its entries are looked up.
        fakelog::loadable = c.loadable;
        fakelog::missing = {c.missing};
        EXPECT_EQ(debugLogBind(), -1) << c.missing;
        EXPECT_EQ(fakelog::releases, c.releases) << c.missing;
        expectUnbound();
        EXPECT_TRUE(fakelog::traces.empty());
    }
}

TEST_F(DebugLog, OptionalEntriesMayBeMissing)
{
    fakelog::install(false);
    fakelog::missing = {"_debug_wnd_query_closed", "_debug_uninstall_log_file", "_debug_install_log_file"};
    ASSERT_EQ(debugLogBind(), 0);
    // With these entries missing the two calls answer as they do when unbound, while the traces
    // still reach the library.
    EXPECT_EQ(debugLogQueryWndClosed(), 1);
    EXPECT_EQ(debugLogUninstall(), 0);
    EXPECT_EQ(_debug_mprintf2("%s", "two"), 7);
}
} // namespace
