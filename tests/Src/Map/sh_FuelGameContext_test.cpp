// The fuel generation manager and the bought-unlimited-fuel notice as the game context holds them: the
// frame drives both, and the recording bridge's player data reaches the fuel clock and the notice.
#include "Src/Map/sh_BoughtUnlimitedFuelNotice.h"
#include "Src/Map/sh_FuelGenerationManager.h"

#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::Nimbrel_Helper;

// A server time in milliseconds. The other times here are offsets from it, so 60'000 is a minute
// and 3'600'000 an hour; it does not fit in 32 bits.
constexpr int64_t kFuelNow = 1'700'000'000'000;

// Owns a real game context with a recording bridge beside it. The bridge, the game configuration,
// the cap and rate, the states and the call log are reached through static calls and outlive a
// test, so TearDown puts each of them back.
class FuelInTheGameContext : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        Nimbrel_Helper::SetInstance(&m_Bridge);
    }
    void TearDown() override
    {
        // The context goes while the bridge is still registered, and the registration is cleared
        // before m_Bridge itself is destroyed, which happens after TearDown.
        m_Context.reset();
        Nimbrel_Helper::SetInstance(nullptr);
        Nimbrel_Helper::ResetAnswers();
        json none;
        Skyhaul::GameData::SetGameConfig(none);
        Skyhaul::FuelGenerationManager::ForgetGameConfig();
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StandInLog::Clear();
    }
    Skyhaul::GameData& Data() { return *Skyhaul::GameData::GetInstance(); }

    TestSupport::ScopedUserDefaults m_UserDefaults;
    Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
};

// Without an application the context's bus reaches no dispatcher, so events are not heard here; the
// frame still moves the fuel clock and asks for the popup.
TEST_F(FuelInTheGameContext, EachFrameUpdatesTheManagerAndThenTheNotice)
{
    m_Context->Init();
    ASSERT_NE(m_Context->GetFuelGenerationManager(), nullptr);
    Skyhaul::BoughtUnlimitedFuelNotice* notice = m_Context->GetBoughtUnlimitedFuelNotice();
    ASSERT_NE(notice, nullptr);
    Nimbrel_Helper::SetServerTimeMs(kFuelNow);
    // The sync time lies a minute back and unlimited fuel ended a second ago. The end is the later
    // of the two, so the frame has to move the sync time forward by 59 seconds, to the end.
    Data().SetFuelSyncTime(kFuelNow - 60'000);
    Data().SetUnlimitedFuelEndTime(kFuelNow - 1000);
    // The bought time is what gives the notice something to announce once unlimited fuel is over.
    notice->SetBoughtTime(24);
    ASSERT_FALSE(m_Context->GetDialogManager()->IsAnyUnitShown());

    // A single frame must do both jobs, as the clock and the queued popup are checked without
    // another update.
    m_Context->Update(0.1f);
    EXPECT_EQ(Data().GetFuelSyncTime(), kFuelNow - 1000)
        << "the period after unlimited fuel starts at its end";
    EXPECT_EQ(m_Context->GetDialogManager()->GetQueuedPopups(),
              std::vector<std::string>{"Popup_UnlimitedFuel"});
}

TEST_F(FuelInTheGameContext, ThePlayerDataSetsTheFuelClockAndReachesTheNotice)
{
    TestSupport::LogCapture log;
    // Init is not called here, so the data has to arrive in what the constructor alone has set up.
    m_Bridge.ApplyPlayerData(Data(), {{"fuelSyncTime", kFuelNow},
                                      {"counters", {{"UnlimitedFuelEndTime", kFuelNow + 3'600'000}}},
                                      {"BoughtUnlimitedFuelTime", 2}});
    EXPECT_EQ(Data().GetFuelSyncTime(), kFuelNow);
    EXPECT_EQ(Data().GetUnlimitedFuelEnd(), kFuelNow + 3'600'000);
    EXPECT_EQ(m_Context->GetBoughtUnlimitedFuelNotice()->GetBoughtTime(), 2u);
    EXPECT_EQ(log.Text().find("skipped"), std::string::npos) << log.Text();

    // Values of the wrong type leave the earlier ones standing and are logged under their names.
    m_Bridge.ApplyPlayerData(Data(),
                             {{"fuelSyncTime", "later"}, {"counters", {{"UnlimitedFuelEndTime", "soon"}}}});
    EXPECT_EQ(Data().GetFuelSyncTime(), kFuelNow);
    EXPECT_EQ(Data().GetUnlimitedFuelEnd(), kFuelNow + 3'600'000);
    EXPECT_EQ(m_Context->GetBoughtUnlimitedFuelNotice()->GetBoughtTime(), 2u) << "no purchase in this data";
    EXPECT_TRUE(log.Contains(R"(player data "fuelSyncTime" is not a 64-bit number: "later")")) << log.Text();
    EXPECT_TRUE(
        log.Contains(R"(player data "counters" "UnlimitedFuelEndTime" is not a 64-bit number: "soon")"))
        << log.Text();
}
}
