// The application configuration seen from scripts through the global "AppConfig": every method driven
// from Lua, the optional extra text of AddVolume, and the argument errors of wrong-type arguments.
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace Orvane;

namespace
{
class AppConfigLuaTest : public LuaScriptFixture
{
public:
    AppConfigLuaTest() : LuaScriptFixture("test") {}

protected:
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Config = std::make_unique<CAppConfig>();
        SetGlobal("AppConfig", m_Config.get());
    }

    void TearDown() override
    {
        m_Config.reset();
        LuaScriptFixture::TearDown();
    }

    std::unique_ptr<CAppConfig> m_Config;
};
}

TEST_F(AppConfigLuaTest, ScriptSeesTheDefaults)
{
    Run("assert(AppConfig:GetRootPath() == '')\n"
        "assert(AppConfig:GetFPSLimit() == 3)\n"
        "assert(AppConfig:GetCustomFps() == -1)\n"
        "assert(AppConfig:GetFullscreen() == false)\n"
        "assert(AppConfig:GetSystemPointerFlag() == false)\n"
        "assert(math.abs(AppConfig:GetAspectRatioMin() - 0.000001) < 1e-9)\n"
        "assert(AppConfig:GetAspectRatioMax() == 1000000)\n"
        "assert(AppConfig:GetAspectRatioUnlimitedFlag() == true)\n");
}

TEST_F(AppConfigLuaTest, ScriptDrivesEveryMethod)
{
    Run("local function near(a, b) return math.abs(a - b) < 1e-6 end\n"
        "AppConfig:SetRootPath('Game/Root/')\n"
        "assert(AppConfig:GetRootPath() == 'Game/Root/')\n"
        "AppConfig:SetFPSLimit(2)\n"
        "assert(AppConfig:GetFPSLimit() == 2)\n"
        "AppConfig:SetCustomFps(24.5)\n"
        "assert(AppConfig:GetCustomFps() == 24.5)\n"
        "AppConfig:SetFullscreen(true)\n"
        "assert(AppConfig:GetFullscreen() == true)\n"
        "AppConfig:SetSystemPointerFlag(true)\n"
        "assert(AppConfig:GetSystemPointerFlag() == true)\n"
        "AppConfig:SetAspectRatioUnlimitedFlag(false)\n"
        "assert(AppConfig:GetAspectRatioUnlimitedFlag() == false)\n"
        "AppConfig:SetAspectRatioMin(1.3333334)\n"
        "assert(near(AppConfig:GetAspectRatioMin(), 1.3333334))\n"
        "AppConfig:SetAspectRatioMax(2.1666667)\n"
        "assert(near(AppConfig:GetAspectRatioMax(), 2.1666667))\n"
        "AppConfig:AddVolume(1, 'VFS/Data-iOS')\n"
        "AppConfig:AddVolume(0, 'Saves', nil)\n"
        "AppConfig:AddVolume(2, 'VFS/Shader', 'late')\n"
        "AppConfig:AddLanguage('en')\n"
        "AppConfig:AddLanguage('zh-Hans')\n");

    EXPECT_STREQ(m_Config->GetRootPath().CStr(), "Game/Root/");
    EXPECT_EQ(m_Config->GetFPSLimit(), FPS_LIMIT_CUSTOM);
    EXPECT_FLOAT_EQ(m_Config->GetCustomFps(), 24.5f);
    EXPECT_TRUE(m_Config->GetFullscreen());
    EXPECT_TRUE(m_Config->GetSystemPointerFlag());
    EXPECT_FALSE(m_Config->GetAspectRatioUnlimitedFlag());
    EXPECT_FLOAT_EQ(m_Config->GetAspectRatioMin(), 1.3333334f);
    EXPECT_FLOAT_EQ(m_Config->GetAspectRatioMax(), 2.1666667f);

    struct Expected
    {
        uint32_t kind;
        const char* path;
        const char* extra;
    };
    const Expected volumes[] = {
        {MOUNT_PKF, "VFS/Data-iOS", ""}, {MOUNT_DIR, "Saves", ""}, {MOUNT_PKF_ASYNC, "VFS/Shader", "late"}};
    const auto& entries = m_Config->GetVolumes();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(volumes[i].path);
        EXPECT_EQ(entries[i]->kind, volumes[i].kind);
        EXPECT_STREQ(entries[i]->path.CStr(), volumes[i].path);
        EXPECT_STREQ(entries[i]->extra.CStr(), volumes[i].extra);
        EXPECT_EQ(entries[i]->volume, nullptr);
    }
    ASSERT_EQ(m_Config->GetLanguages().size(), 2u);
    EXPECT_STREQ(m_Config->GetLanguages()[0].CStr(), "en");
    EXPECT_STREQ(m_Config->GetLanguages()[1].CStr(), "zh-Hans");

    Run("AppConfig:ClearVolumes()\n"
        "AppConfig:ClearLanguages()\n"
        "AppConfig:AddLanguage('fr')\n");
    EXPECT_TRUE(m_Config->GetVolumes().empty());
    ASSERT_EQ(m_Config->GetLanguages().size(), 1u);
    EXPECT_STREQ(m_Config->GetLanguages()[0].CStr(), "fr");
}

TEST_F(AppConfigLuaTest, ScriptSideChangesShowInCpp)
{
    m_Config->SetFPSLimit(FPS_LIMIT_LOW);
    m_Config->SetRootPath("Set/From/Cpp/");
    Run("assert(AppConfig:GetFPSLimit() == 1)\n"
        "assert(AppConfig:GetRootPath() == 'Set/From/Cpp/')\n");
}

TEST_F(AppConfigLuaTest, WrongTypeArgumentsAreScriptErrors)
{
    struct Case
    {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"AppConfig:SetFPSLimit('fast')",
         "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\""},
        {"AppConfig:SetCustomFps({})",
         "Lua parameter mismatch: parameter number 1, expected of type \"float\""},
        {"AppConfig:SetFullscreen(1)",
         "Lua parameter mismatch: parameter number 1, expected of type \"bool\""},
        {"AppConfig:SetSystemPointerFlag()",
         "Lua parameter mismatch: parameter number 1, expected of type \"bool\""},
        {"AppConfig:SetAspectRatioMax('wide')",
         "Lua parameter mismatch: parameter number 1, expected of type \"float\""},
        {"AppConfig:SetAspectRatioUnlimitedFlag('yes')",
         "Lua parameter mismatch: parameter number 1, expected of type \"bool\""},
        {"AppConfig:SetRootPath(nil)",
         "Lua parameter mismatch: parameter number 1, expected of type \"const char*\""},
        {"AppConfig:AddVolume('one', 'VFS/Data')",
         "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\""},
        {"AppConfig:AddVolume(1)",
         "Lua parameter mismatch: parameter number 2, expected of type \"const char*\""},
        {"AppConfig:AddVolume(1, 'VFS/Data', {})",
         "Lua parameter mismatch: parameter number 3, expected of type \"const char*\""},
        {"AppConfig:AddLanguage(false)",
         "Lua parameter mismatch: parameter number 1, expected of type \"const char*\""},
        {"AppConfig.SetFullscreen({}, true)", "[string \"test\"]:1: Failed to cast table"},
        {"AppConfig.GetRootPath(42)", "[string \"test\"]:1: Failed to cast table"},
    };
    // The cast error is raised with the script position in front.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script), c.message);
    }
    // Nothing was changed by the failed calls.
    Run("assert(AppConfig:GetFPSLimit() == 3)\n"
        "assert(AppConfig:GetFullscreen() == false)\n"
        "assert(AppConfig:GetRootPath() == '')\n");
    EXPECT_TRUE(m_Config->GetVolumes().empty());
    EXPECT_TRUE(m_Config->GetLanguages().empty());
}
