// The bridge's stand-in: no bridge until one is installed, each condition answers as set, apart
// from the others, and the tags it is sent are recorded as compact JSON.
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "Src/StandIn/sh_StandInLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace
{
using Skyhaul::Nimbrel_Helper;

TEST(Nimbrel_Helper, ThereIsNoBridgeUntilOneIsInstalledAndNoneAfterItGoes)
{
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
    auto bridge = std::make_unique<Nimbrel_Helper>();
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
    Nimbrel_Helper::SetInstance(bridge.get());
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), bridge.get());
    bridge.reset();
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
}

TEST(Nimbrel_Helper, EachConditionAnswersAsSet)
{
    const struct
    {
        bool connected, alive, ready;
    } cases[] = {{true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    const Nimbrel_Helper bridge;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connected << c.alive << c.ready);
        Nimbrel_Helper::SetInternetConnected(c.connected);
        Nimbrel_Helper::SetSessionAlive(c.alive);
        Nimbrel_Helper::SetPlayerDataReady(c.ready);
        EXPECT_EQ(bridge.IsInternetConnected(), c.connected);
        EXPECT_EQ(bridge.IsSessionAlive(), c.alive);
        EXPECT_EQ(bridge.IsPlayerDataReady(), c.ready);
    }
    Nimbrel_Helper::ResetAnswers();
    EXPECT_FALSE(bridge.IsInternetConnected());
    EXPECT_FALSE(bridge.IsSessionAlive());
    EXPECT_FALSE(bridge.IsPlayerDataReady());
}

TEST(Nimbrel_Helper, FirebaseTagsAreRecordedAsCompactJson)
{
    Nimbrel_Helper bridge;
    Skyhaul::StandInLog::Clear();
    bridge.SendFirebaseTags(nlohmann::json::object());
    bridge.SendFirebaseTags({{"nimbrel_tag_count", 5}, {"nimbrel_tag_list", {1, "a b"}}});
    const std::vector<std::string> expected = {
        "Nimbrel_Helper::SendFirebaseTags({})",
        R"(Nimbrel_Helper::SendFirebaseTags({"nimbrel_tag_count":5,"nimbrel_tag_list":[1,"a b"]}))",
    };
    EXPECT_EQ(Skyhaul::StandInLog::GetCalls(), expected);
    Skyhaul::StandInLog::Clear();
}
}
