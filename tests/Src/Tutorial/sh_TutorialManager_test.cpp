// The tutorial manager in a flight over the game's scripts: the location's tutorial script is run under
// the name "Tutorials" and its hooks are called with the table as self; a location without the script,
// or a table without the hooks, is passed over without an error.
#include "Src/Tutorial/sh_TutorialManager.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/Script/GameScriptsRig.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::TutorialManager;

namespace VFS = Plinth::VirtualFileSystem;

// Location 7 has both hooks, location 8 a table without them; location 9 has no script.
constexpr const char* kTutorialResources = R"(<Resources>
    <Directory Path="Environments\Location_07\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_07.Config.Tutorials" FileName="Tutorials"/>
    </Directory>
    <Directory Path="Environments\Location_08\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_08.Config.Tutorials" FileName="Tutorials"/>
    </Directory>
</Resources>
)";
constexpr const char* kHookedTutorials = R"(Tutorials = {}
function Tutorials:LoadTutorials() calls = (calls or "") .. "load" .. tostring(self == Tutorials) .. " " end
function Tutorials:Terminate() calls = (calls or "") .. "terminate" .. tostring(self == Tutorials) .. " " end
)";
constexpr const char* kBareTutorials = "Tutorials = {}\n";

class TutorialManagerFlightTest : public testing::Test, protected TestSupport::GameScriptsRig
{
protected:
    void SetUp() override
    {
        m_Dir.WriteFile("Config/TutorialTests.res", kTutorialResources);
        m_Dir.WriteFile("Environments/Location_07/Config/Tutorials.lua", kHookedTutorials);
        m_Dir.WriteFile("Environments/Location_08/Config/Tutorials.lua", kBareTutorials);
        const Orvane::FunctionMember<void, TutorialManagerFlightTest, const char*, const Orvane::LuaObject*>
            listener(this, &TutorialManagerFlightTest::OnScriptError);
        SetUpScripts(&m_Platform, &listener);
        VFS::Mount(&m_Files, VFS::kMountFront);
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        resources->LoadDescriptors("Config/TutorialTests.res", "TutorialTests");
        resources->RequestGroup("TutorialTests", true, false);
        resources->LoadSyncRequested();
        m_Scripts->EnterFlightEnvironment();
    }
    void TearDown() override
    {
        m_Manager.reset();
        m_Scripts->ClearFlightObjects();
        m_Scripts->LeaveFlightEnvironment();
        m_Scripts->ResumeGlobalEnvironment();
        VFS::Unmount(&m_Files);
        TearDownScripts();
        EXPECT_EQ(m_Errors, std::vector<std::string>{});
    }
    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_Errors.emplace_back(message); }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Files{m_Dir.Path().c_str()};
    Plinth::Platform::CNullPlatform m_Platform;
    std::vector<std::string> m_Errors;
    std::unique_ptr<TutorialManager> m_Manager = std::make_unique<TutorialManager>();
};

TEST_F(TutorialManagerFlightTest, TheLocationsTutorialsAreLoadedAndTerminatedOnceWithTheirTableAsSelf)
{
    m_Manager->LoadTutorials(7);
    EXPECT_EQ(Eval("calls"), "loadtrue ");
    EXPECT_EQ(m_Scripts->GetFlightObjectNames().count(TutorialManager::kTutorialsTable), 1u)
        << "the table goes with the flight";

    m_Manager->TerminateTutorials();
    m_Manager->TerminateTutorials();
    EXPECT_EQ(Eval("calls"), "loadtrue terminatetrue ");
}

TEST_F(TutorialManagerFlightTest, ALocationWithoutTheScriptOrTheHooksIsPassedOver)
{
    const struct
    {
        int32_t location;
        const char* tutorials;
    } cases[] = {{9, "nil"}, {8, "table"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        m_Manager->LoadTutorials(c.location);
        EXPECT_EQ(Eval("type(Tutorials)"), c.tutorials);
        m_Manager->TerminateTutorials();
        EXPECT_EQ(Eval("calls"), "nil");
    }
}
}
