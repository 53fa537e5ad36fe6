// The apparatus manager's script methods: names (the misspelt one kept), parameters and results, the
// argument checks, dot calls, and selves of another class.
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Upgrades/sh_ApparatusManager.h"

#include "Framework/LuaScriptFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ApparatusManagerScripts : public LuaScriptFixture
{
protected:
    ApparatusManagerScripts() : LuaScriptFixture("apparatus") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Manager = std::make_unique<Skyhaul::ApparatusManager>();
        m_Waypoint = std::make_unique<Skyhaul::Waypoint>(Vector3{0, 0, 0, 0});
        SetGlobal("manager", m_Manager.get());
        SetGlobal("waypoint", m_Waypoint.get());
    }

    void TearDown() override
    {
        m_Manager.reset();
        m_Waypoint.reset();
        LuaScriptFixture::TearDown();
    }

    std::unique_ptr<Skyhaul::ApparatusManager> m_Manager;
    std::unique_ptr<Skyhaul::Waypoint> m_Waypoint;
};

TEST_F(ApparatusManagerScripts, MethodsTakeTheirParametersAndAnswerByType)
{
    m_Manager->SetAutoCookerEnabled(7, true, false);
    m_Manager->SetAutoCookerEnabled(8, false, false);
    Run(R"(
        assert(getmetatable(manager).__type == 'Skyhaul::ApparatusManager')
        assert(type(manager.AsignGroupForSoundObjects) == 'function')
        assert(manager.AssignGroupForSoundObjects == nil)
        assert(manager:IsAutoCookerSwitchedOn(0, 7) == true)
        assert(manager:IsAutoCookerSwitchedOn('0', 7.0) == true)
        assert(manager:IsAutoCookerSwitchedOn(0, 8) == false)
        assert(manager:IsAutoCookerSwitchedOn(1, 7) == false)
        assert(manager:IsAutoCookerSwitchedOn(9, 0, 7) == true)
        assert(select('#', manager:RecalculateMatrix()) == 0)
        assert(select('#', manager:AsignGroupForSoundObjects()) == 0)
        assert(select('#', manager:InitItemRegistry({})) == 0)
        assert(select('#', manager:InitItemRegistry()) == 0)
        assert(select('#', manager:InitItemRegistry(nil)) == 0)
        assert(select('#', manager.IsAutoCookerSwitchedOn(waypoint, 0, 7)) == 0)
        assert(select('#', manager.RecalculateMatrix(waypoint)) == 0)
    )");
}

TEST_F(ApparatusManagerScripts, WrongArgumentsAndSelvesAreRefused)
{
    const char* const castError = "[string \"apparatus\"]:1: Failed to cast table";
    const struct
    {
        const char* script;
        const char* message;
    } cases[] = {
        {"manager:IsAutoCookerSwitchedOn('a', 1)",
         "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\""},
        {"manager:IsAutoCookerSwitchedOn(1, {})",
         "Lua parameter mismatch: parameter number 2, expected of type \"unsigned int\""},
        {"manager:IsAutoCookerSwitchedOn(1, true)",
         "Lua parameter mismatch: parameter number 2, expected of type \"unsigned int\""},
        {"manager:IsAutoCookerSwitchedOn(7)",
         "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\""},
        {"manager.IsAutoCookerSwitchedOn(0, 7)", castError},
        {"manager.RecalculateMatrix()", castError},
        {"manager.AsignGroupForSoundObjects(nil)", castError},
        {"manager.InitItemRegistry({})", castError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script), c.message);
    }
}
}
