// Logos configured from a start-up script: the start state's AddLogo_* methods hand out configs whose
// methods and properties scripts drive.
#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovLogoConfig.h"
#include "LuaScriptFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Orvane;

namespace
{
class LogoConfigLuaTest : public LuaScriptFixture
{
public:
    LogoConfigLuaTest() : LuaScriptFixture("test") {}

protected:
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Start = std::make_unique<CAS_Start>(nullptr, &m_Config, 0, nullptr);
        SetGlobal("AppStart", m_Start.get());
    }
    void TearDown() override
    {
        m_Start.reset();
        LuaScriptFixture::TearDown();
    }

    CAppConfig m_Config;
    std::unique_ptr<CAS_Start> m_Start;
};

TEST_F(LogoConfigLuaTest, EachKindOfLogoHandsOutAFreshConfigWithTheDefaults)
{
    Run("local a = AppStart:AddLogo_Texture('Logos/A.jpt')\n"
        "local b = AppStart:AddLogo_TexAnim('Logos/B')\n"
        "AppStart:AddLogo_SpineAnim('Logos/C.json')\n"
        "AppStart:AddLogo_Directory('Logos/D')\n"
        "assert(a ~= b)\n"
        "assert(a:GetShowTime() == 1.0 and math.abs(a:GetFadeTime() - 0.2) < 1e-6 and a:GetMinTime() == 0)\n"
        "assert(a:GetAllowCancel() == true)\n"
        "local c = a:GetBackgroundColor()\n"
        "assert(c.r == 255 and c.g == 255 and c.b == 255 and c.a == 255)\n"
        "local s = a:GetSize()\n"
        "assert(s.x == 0.59375 and s.y == 0.59375)\n"
        "assert(math.abs(a:GetPosition().y - 0.014) < 1e-6)\n");
    EXPECT_EQ(m_Start->GetLogoCount(), 4u);
    Run("AppStart:ClearLogos()");
    EXPECT_EQ(m_Start->GetLogoCount(), 0u);
}

TEST_F(LogoConfigLuaTest, MethodsAndPropertiesWriteTheSameFields)
{
    Run("logo = AppStart:AddLogo_Texture('Logos/A.jpt')\n"
        "logo:SetBackgroundColorN(10, 20, 30, 40)\n"
        "local c = logo:GetBackgroundColor()\n"
        "assert(c.r == 10 and c.g == 20 and c.b == 30 and c.a == 40)\n"
        "logo:SetBackgroundColorN(300, 0, 0, 255)\n"
        "assert(logo:GetBackgroundColor().r == 44)\n"
        "logo.ShowTime = 2\n"
        "assert(logo:GetShowTime() == 2)\n"
        "logo:SetMinTime(0.5)\n"
        "assert(logo.MinTime == 0.5)\n"
        "logo.Size = 3\n"
        "assert(logo:GetSize().x == 0.59375)\n"
        "logo.Size = {x = 1}\n"
        "assert(logo:GetSize().x == 1 and logo:GetSize().y == 0)\n"
        "logo:SetPosition({x = 0.25, y = -0.5})\n"
        "logo:SetBackgroundColor({r = 1, g = 2, b = 3, a = 4})\n"
        "logo:SetAllowCancel(false)\n"
        "logo.FadeTime = 0.5\n"
        "other = AppStart:AddLogo_Directory('Logos/B')\n"
        "other:CopySettings(logo)\n");
    Run("local p = other:GetPosition()\n"
        "assert(p.x == 0.25 and p.y == -0.5)\n"
        "local c = other.BackgroundColor\n"
        "assert(c.r == 1 and c.g == 2 and c.b == 3 and c.a == 4)\n"
        "assert(other:GetShowTime() == 2 and other:GetMinTime() == 0.5 and other:GetFadeTime() == 0.5)\n"
        "assert(other:GetAllowCancel() == false and other:GetSize().x == 1)\n");
}

TEST_F(LogoConfigLuaTest, CopySettingsRefusesAnotherClass)
{
    EXPECT_EQ(Fail("AppStart:AddLogo_Texture('Logos/A.jpt'):CopySettings(AppStart)"),
              "Lua parameter mismatch: parameter number 1, expected of type \"Orvane::CLogoConfig\"");
}
}
