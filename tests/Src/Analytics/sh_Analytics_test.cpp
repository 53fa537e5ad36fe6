// The game's analytics events on both legs: the ad system's event module and the cloud kit's journal,
// the latter only once analytics is ready.
#include "Src/Analytics/sh_Analytics.h"

#include "AdSystem/Events.h"
#include "AdSystem/StandInCalls.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Event/sh_EventHelper.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

class AnalyticsEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Journal = m_Dir.Path() + "journal.jsonl";
        unsetenv("SKYHAUL_FIREBASE_ANSWERS");
        setenv("SKYHAUL_FIREBASE_JOURNAL", m_Journal.c_str(), 1);
        firebase::Reset();
        m_AdEvents = adsystem::Events::Create(nullptr, {});
        adsystem::StandInCalls::Clear();
    }
    void TearDown() override
    {
        Skyhaul::EventHelper::SetAdEvents(nullptr);
        firebase::HoldCompletions(false);
        firebase::WaitUntilIdle();
        Skyhaul::Firebase::Shutdown();
        firebase::Reset();
        unsetenv("SKYHAUL_FIREBASE_JOURNAL");
        adsystem::StandInCalls::Clear();
    }

    std::vector<json> LoggedEvents() const
    {
        return TestSupport::ReadJournalCalls(m_Journal, {"Analytics.LogEvent"});
    }

    TestSupport::TempDir m_Dir;
    std::string m_Journal;
    std::unique_ptr<adsystem::Events> m_AdEvents;
};
}

TEST_F(AnalyticsEventTest, EventsReachTheAdEventModuleAndThenTheKitOnceAnalyticsIsReady)
{
    firebase::HoldCompletions(true);
    Skyhaul::Firebase::Init();
    Skyhaul::EventHelper::SetAdEvents(m_AdEvents.get());
    Skyhaul::Analytics::LogEventStringStringInt("earn_virtual_currency", "type", "quest",
                                                "virtual_currency_name", "coins", "value", 25);
    EXPECT_TRUE(LoggedEvents().empty()) << "the kit is not ready before the instance id answers";

    firebase::HoldCompletions(false);
    firebase::WaitUntilIdle();
    Skyhaul::Analytics::LogEventStringInt("resources_insufficient", "virtual_currency_name", nullptr, "value",
                                          -3);
    Skyhaul::Analytics::LogEventStringString("view_inapp", "sku", "fuel_1", "offer", nullptr);
    Skyhaul::EventHelper::SetAdEvents(nullptr);
    Skyhaul::Analytics::LogEventStringStringInt("spend_virtual_currency", "type", "shop",
                                                "virtual_currency_name", "gems", "value", -4);

    const std::vector<std::string> adEvents = {
        "Events::SendEvent(1, earn_virtual_currency, {type=quest, virtual_currency_name=coins}, {value=25})",
        "Events::SendEvent(1, resources_insufficient, {virtual_currency_name=}, {value=-3})",
        "Events::SendEvent(1, view_inapp, {offer=, sku=fuel_1}, {})",
    };
    EXPECT_EQ(adsystem::StandInCalls::GetCalls(), adEvents);
    const std::vector<json> kitEvents = {
        {{"call", "Analytics.LogEvent"},
         {"name", "resources_insufficient"},
         {"parameters",
          {{{"name", "virtual_currency_name"}, {"value", ""}}, {{"name", "value"}, {"value", -3}}}}},
        {{"call", "Analytics.LogEvent"},
         {"name", "view_inapp"},
         {"parameters", {{{"name", "sku"}, {"value", "fuel_1"}}, {{"name", "offer"}, {"value", ""}}}}},
        {{"call", "Analytics.LogEvent"},
         {"name", "spend_virtual_currency"},
         {"parameters",
          {{{"name", "type"}, {"value", "shop"}},
           {{"name", "virtual_currency_name"}, {"value", "gems"}},
           {{"name", "value"}, {"value", -4}}}}},
    };
    EXPECT_EQ(LoggedEvents(), kitEvents);
}

// The ad leg keeps the first of two parameters of one name; the kit hears both as given.
TEST_F(AnalyticsEventTest, ThreeTextsAndAnIntegerGoToBothLegsInOrder)
{
    Skyhaul::Firebase::Init();
    firebase::WaitUntilIdle();
    Skyhaul::EventHelper::SetAdEvents(m_AdEvents.get());
    Skyhaul::Analytics::LogEventThreeStringsInt("location_unlock", "location", "LOC03", "offer", "regular",
                                                "offer", "gems", "value", 10);

    EXPECT_EQ(adsystem::StandInCalls::GetCalls(),
              std::vector<std::string>{
                  "Events::SendEvent(1, location_unlock, {location=LOC03, offer=regular}, {value=10})"});
    const std::vector<json> kitEvents = {{{"call", "Analytics.LogEvent"},
                                          {"name", "location_unlock"},
                                          {"parameters",
                                           {{{"name", "location"}, {"value", "LOC03"}},
                                            {{"name", "offer"}, {"value", "regular"}},
                                            {{"name", "offer"}, {"value", "gems"}},
                                            {{"name", "value"}, {"value", 10}}}}}};
    EXPECT_EQ(LoggedEvents(), kitEvents);
}
