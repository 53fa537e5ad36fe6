// The project settings file read from a directory volume: defaults, the reference screen, the start-up
// script, and the fatal errors of a missing or broken file, a wrong version or an incomplete reference
// screen.
#include "Framework/Core/Application/ovProjectSettings.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using Orvane::CProjectSettings;

namespace
{
class ProjectSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
    }
    void TearDown() override { Plinth::VirtualFileSystem::Unmount(&m_Volume); }

    CProjectSettings Read(const std::string& xml)
    {
        m_Dir.WriteFile("ProjectSettings.xml", xml);
        CProjectSettings settings;
        settings.ReadProjectSettings("ProjectSettings.xml");
        return settings;
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};

void ExpectDefaults(const CProjectSettings& settings)
{
    EXPECT_EQ(settings.GetReferenceWidth(), 1920);
    EXPECT_EQ(settings.GetReferenceHeight(), 1080);
    EXPECT_FALSE(settings.HasStartupScript());
    EXPECT_STREQ(settings.GetStartupScript().CStr(), "");
}
}

TEST_F(ProjectSettingsTest, WithoutReferenceScreenKeepsTheDefaults)
{
    ExpectDefaults(Read("<ProjectSettings FormatVersion=\"0.1\"/>"));
}

TEST_F(ProjectSettingsTest, ReadsTheReferenceScreenUnderAnyRootName)
{
    const CProjectSettings settings =
        Read("<Game FormatVersion=\"0.1\"><ReferenceScreen Width=\"1024\" Height=\"768\"/></Game>");
    EXPECT_EQ(settings.GetReferenceWidth(), 1024);
    EXPECT_EQ(settings.GetReferenceHeight(), 768);
    EXPECT_FALSE(settings.HasStartupScript());
}

TEST_F(ProjectSettingsTest, ReadsTheStartupScriptName)
{
    const CProjectSettings settings = Read("<ProjectSettings FormatVersion=\"0.1\">"
                                           "<OnStartup Script=\"Scripts/Startup.lua\"/>"
                                           "<ReferenceScreen Width=\"1280\" Height=\"720\"/>"
                                           "</ProjectSettings>");
    EXPECT_TRUE(settings.HasStartupScript());
    EXPECT_STREQ(settings.GetStartupScript().CStr(), "Scripts/Startup.lua");
    EXPECT_EQ(settings.GetReferenceWidth(), 1280);
    EXPECT_EQ(settings.GetReferenceHeight(), 720);
}

TEST_F(ProjectSettingsTest, OnStartupWithoutScriptSetsNoName)
{
    ExpectDefaults(Read("<ProjectSettings FormatVersion=\"0.1\"><OnStartup/></ProjectSettings>"));
}

TEST_F(ProjectSettingsTest, NullPathKeepsTheDefaults)
{
    CProjectSettings settings;
    settings.ReadProjectSettings(nullptr);
    ExpectDefaults(settings);
}

// The program cannot run without its settings: a file that is not there, empty or not XML ends it.
TEST_F(ProjectSettingsTest, MissingEmptyOrBrokenFileIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* name;
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"no file", nullptr, "No such file: ProjectSettings\\.xml"},
        {"empty", "", "ProjectSettings\\.xml.*\n.*Unknown project settings version: \"\"!"},
        {"not XML", "<ProjectSettings FormatVersion=\"0.1\"><ReferenceScreen",
         "cannot parse \"ProjectSettings\\.xml\".*\n.*Unknown project settings version: \"\"!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xml)
            m_Dir.WriteFile("ProjectSettings.xml", c.xml);
        EXPECT_DEATH(
            {
                CProjectSettings settings;
                settings.ReadProjectSettings("ProjectSettings.xml");
            },
            c.message);
    }
}

TEST_F(ProjectSettingsTest, FatalErrors)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"<ProjectSettings FormatVersion=\"0.2\"/>", "Unknown project settings version: \"0\\.2\"!"},
        {"<ProjectSettings FormatVersion=\"0.10\"/>", "Unknown project settings version: \"0\\.10\"!"},
        {"<ProjectSettings/>", "Unknown project settings version: \"\"!"},
        {"<ProjectSettings FormatVersion=\"0.1\"><ReferenceScreen Height=\"768\"/></ProjectSettings>",
         "Failed to read reference width attribute!"},
        {"<ProjectSettings FormatVersion=\"0.1\"><ReferenceScreen Width=\"wide\" Height=\"768\"/>"
         "</ProjectSettings>",
         "Failed to read reference width attribute!"},
        {"<ProjectSettings FormatVersion=\"0.1\"><ReferenceScreen Width=\"1024\"/></ProjectSettings>",
         "Failed to read reference height attribute!"},
        {"<ProjectSettings FormatVersion=\"0.1\"><ReferenceScreen Width=\"1024\" Height=\"7.5\"/>"
         "</ProjectSettings>",
         "Failed to read reference height attribute!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_DEATH(Read(c.xml), c.message);
    }
}
