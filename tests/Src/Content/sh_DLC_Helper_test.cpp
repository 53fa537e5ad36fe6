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
