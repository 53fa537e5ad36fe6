// The content-download helper's request for the game config: answered at once by the bridge's
// answers-file stand-in, left pending without one.
#include "Src/Content/sh_DLC_Helper.h"

#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace
{
using Skyhaul::DLC_Helper;
using Skyhaul::GameData;
using Skyhaul::Nimbrel_Helper;

TEST(DLC_Helper, TheGameConfigCheckIsAnsweredByTheAnswersBridgeAndPendingWithoutOne)
{
    TestSupport::GameDataRig rig;
    std::string error;
    const std::unique_ptr<Nimbrel_Helper> answers = Nimbrel_Helper::FromAnswers(
        R"({"session": {"open": true}, "playerData": {}, "gameConfig": {"locations": {"1": {}}}})", "A.json",
        error);
    ASSERT_NE(answers, nullptr) << error;
    Nimbrel_Helper offline;
    for (Nimbrel_Helper* bridge : {static_cast<Nimbrel_Helper*>(nullptr), &offline, answers.get()}) {
        SCOPED_TRACE(bridge == answers.get() ? "answers" : bridge ? "no answers" : "no bridge");
        nlohmann::json none;
        GameData::SetGameConfig(none);
        DLC_Helper content;
        content.SetGameConfigLoaded(true);
        DLC_Helper::SetInstance(&content);
        Nimbrel_Helper::SetInstance(bridge);
        content.CheckDownloadParseGameConfig();
        EXPECT_EQ(content.IsGameConfigLoaded(), bridge == answers.get());
        EXPECT_EQ(GameData::GetGameConfig().contains("locations"), bridge == answers.get());
        Nimbrel_Helper::SetInstance(nullptr);
        DLC_Helper::SetInstance(nullptr);
    }
    nlohmann::json none;
    GameData::SetGameConfig(none);
    Nimbrel_Helper::ResetAnswers();
}
}

namespace
{
// A returning player's answers unlock levels by location; entries that are no location's level change
// nothing.
TEST(AnswersPlayerData, UnlockedLevelsReachThePlayerDataAndBadEntriesAreSkipped)
{
    TestSupport::GameDataRig rig;
    Nimbrel_Helper bridge;
    bridge.ApplyPlayerData(*GameData::GetInstance(), nlohmann::json::parse(R"({"levels": {
        "1": 3, "2": 2.5, "x": 4, "4": "5", "5": 0, "-6": 2, "7": 2}})"));
    const struct
    {
        int32_t location;
        int32_t last;
    } cases[] = {{1, 3}, {2, 1}, {4, 1}, {5, 1}, {7, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(GameData::GetInstance()->GetLastUnlockedLevel(c.location), c.last);
    }
    bridge.ApplyPlayerData(*GameData::GetInstance(), nlohmann::json::parse(R"({"levels": [1, 2]})"));
    EXPECT_EQ(GameData::GetInstance()->GetLastUnlockedLevel(1), 3);
}
}
