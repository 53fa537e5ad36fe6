// The location context's script table: its answers, the seven numbers of SetLevelData, the parameter
// checks and selves of another class.
#include "Src/Flight/sh_LocationContext.h"

#include "Framework/LuaScriptFixture.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using Skyhaul::LocationContext;
using Skyhaul::TournamentManager;

class LocationContextScripts : public LuaScriptFixture
{
protected:
    LocationContextScripts() : LuaScriptFixture("location") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Tourneys = std::make_unique<TestSupport::TournamentRig>(m_Tournaments);
        TestSupport::TournamentRig::Competition daily;
        daily.type = TournamentManager::kTypeDailyRace;
        daily.lid = "daily";
        daily.section = {{"fuel", 4}};
        m_Tourneys->Place(daily);
        {
            // Without a script manager every configuration script is reported missing.
            TestSupport::LogCapture quiet;
            m_Location = std::make_unique<LocationContext>(1);
        }
        m_Waypoint = std::make_unique<Skyhaul::Waypoint>(Vector3{0, 0, 0, 0});
        SetGlobal("location", m_Location.get());
        SetGlobal("waypoint", m_Waypoint.get());
    }

    void TearDown() override
    {
        m_Waypoint.reset();
        m_Location.reset();
        m_Tourneys.reset();
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::StandInLog::Clear();
        LuaScriptFixture::TearDown();
    }

    TournamentManager m_Tournaments;
    std::unique_ptr<TestSupport::TournamentRig> m_Tourneys;
    std::unique_ptr<LocationContext> m_Location;
    std::unique_ptr<Skyhaul::Waypoint> m_Waypoint;
};

TEST_F(LocationContextScripts, TheTableAnswersWithTheContextsValues)
{
    Run("assert(location:GetCurrentLocation() == 1 and math.type(location:GetCurrentLocation()) == "
        "'integer')\n"
        "assert(location:IsClassicTournament() == false and location:IsDailyTournament() == false)\n"
        "location:SetClassicTournament(true)\n"
        "assert(location:IsClassicTournament() == true and location:IsDailyTournament() == false)\n"
        "location:SetDailyTournament(true)\n"
        "assert(location:IsDailyTournament() == true and location:IsClassicTournament() == false)\n"
        "assert(location:UseAlternativeLevelXml(2) == false)\n"
        "assert(location:GetAlternativeLevelXmlSuffix(2) == '')\n");
    EXPECT_TRUE(m_Location->IsDailyTournament());
}

// The last three numbers are the tournament scripts' and are not kept; the fuel is the tournament's.
TEST_F(LocationContextScripts, SetLevelDataKeepsTheLevelAndItsThresholdsOfSevenNumbers)
{
    Run("location:SetDailyTournament(true)\n"
        "location:SetLevelData(1, 10, 20, 30, 7, 8, 9)\n"
        "assert(location:GetLevelData(1, 0) == 10 and location:GetLevelData(1, 1) == 20)\n"
        "assert(location:GetLevelData(1, 2) == 30 and location:GetLevelData(1, 3) == 4)\n"
        "assert(location:GetLevelData(1, 4) == 0)\n"
        // The seven values at the top of the call are the parameters, so a leading extra one is skipped.
        "location:SetLevelData(1, 2, 11, 21, 31, 7, 8, 9)\n"
        "assert(location:GetLevelData(2, 0) == 11 and location:GetLevelData(1, 0) == 10)\n");
    EXPECT_EQ(m_Location->GetLevelData(2, LocationContext::kHigh), 31);
}

TEST_F(LocationContextScripts, WrongArgumentsAndSelvesAreRefused)
{
    const auto mismatch = [](int n, const char* type) {
        return "Lua parameter mismatch: parameter number " + std::to_string(n) + ", expected of type \"" +
               type + "\"";
    };
    const struct
    {
        const char* script;
        std::string message;
    } cases[] = {
        // Four numbers are too few: the missing ones come before them, so the level is not there.
        {"location:SetLevelData(1, 10, 20, 30)", mismatch(1, "unsigned int")},
        {"location:SetLevelData(1, 10, 20, 30, 7, 8, 'x')", mismatch(7, "int")},
        {"location:SetLevelData('one', 10, 20, 30, 7, 8, 9)", mismatch(1, "unsigned int")},
        {"location:GetLevelData(1, true)", mismatch(2, "int")},
        {"location:SetClassicTournament(1)", mismatch(1, "bool")},
        {"location:GetAlternativeLevelXmlSuffix({})", mismatch(1, "int")},
        {"location.GetCurrentLocation()", "[string \"location\"]:1: Failed to cast table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script), c.message);
    }
    // Self of another class: nothing is called and nothing comes back.
    Run("location.SetDailyTournament(waypoint, true)\n"
        "location.SetLevelData(waypoint, 3, 10, 20, 30, 7, 8, 9)\n"
        "assert(select('#', location.GetCurrentLocation(waypoint)) == 0)\n"
        "assert(select('#', location.GetAlternativeLevelXmlSuffix(waypoint, 2)) == 0)\n");
    EXPECT_FALSE(m_Location->IsDailyTournament());
    m_Location->SetDailyTournament(true);
    EXPECT_EQ(m_Location->GetLevelData(3, LocationContext::kLow), 0);
}
}
