/*
 * Checks that files come from disk by default, from the hook once one is set, and that hooks left
 * null fall back to working defaults. The hooks outlive a single test, so the fixture resets them
 * after it.
 */
#include "Sdk/Spine/SpineHost.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string g_LastPath;

bool ReadFromMemory(const char* path, std::string& contents)
{
    g_LastPath = path;
    contents = "from the host";
    return true;
}

// Puts the default hooks back whatever the test does.
struct HostHooksTest : ::testing::Test {
    void TearDown() override { Spine::SetHostHooks({}); }
};

TEST_F(HostHooksTest, FilesAreReadThroughTheHostOnceItSetsAHook)
{
    std::string contents;
    EXPECT_FALSE(Spine::ReadFile("/nonexistent/skeleton.json", contents));
    ASSERT_TRUE(Spine::ReadFile(SKYHAUL_SPINE_TEST_DATA "readme.txt", contents));
    EXPECT_NE(contents.find("Spine 3.6"), std::string::npos);

    Spine::HostHooks hooks;
    hooks.readFile = ReadFromMemory;
    Spine::SetHostHooks(hooks);
    // No such file has to exist: the hook answers, and it gets the path unchanged.
    ASSERT_TRUE(Spine::ReadFile("Hero.json", contents));
    EXPECT_EQ(contents, "from the host");
    EXPECT_EQ(g_LastPath, "Hero.json");
    // The hooks it left null keep working.
    EXPECT_NE(Spine::GetHostHooks().createPageTexture, nullptr);
    EXPECT_NE(Spine::GetHostHooks().disposePageTexture, nullptr);
}
}
