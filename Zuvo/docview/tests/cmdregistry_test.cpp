// The tool registry: what an id runs, a later registration replacing an earlier one, and ids with
// nothing registered.
#include "Zuvo/docview/cmdregistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Ids no library registers.
const UINT kFirst = 64001;
const UINT kSecond = 64002;

struct Launch {
    CZuvoView* view;
    UINT id;
    int launcher;
};
std::vector<Launch> launches;

void firstLauncher(CZuvoView* view, UINT id)
{
    launches.push_back({view, id, 1});
}

void secondLauncher(CZuvoView* view, UINT id)
{
    launches.push_back({view, id, 2});
}

CCmd* neverMade(CZuvoView*)
{
    ADD_FAILURE() << "a command tool made a command without a view";
    return NULL;
}

class ToolRegistry : public ::testing::Test
{
protected:
    void SetUp() override { launches.clear(); }
};

TEST_F(ToolRegistry, LauncherGetsTheViewAndTheId)
{
    // A view the launcher only passes on.
    static char place;
    CZuvoView* view = reinterpret_cast<CZuvoView*>(&place);
    cmdRegisterLauncher(kFirst, firstLauncher);
    EXPECT_TRUE(cmdRunTool(view, kFirst));
    EXPECT_TRUE(cmdRunTool(NULL, kFirst)) << "the frame's tools run without a design window";
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].view, view);
    EXPECT_EQ(launches[0].id, kFirst);
    EXPECT_EQ(launches[1].view, nullptr);
}

TEST_F(ToolRegistry, LaterRegistrationReplacesTheEntry)
{
    cmdRegisterLauncher(kSecond, firstLauncher);
    cmdRegisterLauncher(kSecond, secondLauncher);
    EXPECT_TRUE(cmdRunTool(NULL, kSecond));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].launcher, 2);
    // A command tool in the launcher's place: without a view nothing is made.
    cmdRegisterTool(kSecond, neverMade, FALSE);
    EXPECT_TRUE(cmdRunTool(NULL, kSecond));
    EXPECT_EQ(launches.size(), 1u) << "the launcher no longer runs";
}

TEST_F(ToolRegistry, UnregisteredIdRunsNothing)
{
    EXPECT_FALSE(cmdRunTool(NULL, 64003));
    EXPECT_TRUE(launches.empty());
}
} // namespace
