// The bridge's stand-in: no bridge until one is installed, each condition answers as set, apart
// from the others, and the tags it is sent are recorded as compact JSON.
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "Src/Content/sh_DLC_Helper.h"
#include "Src/GameDataRig.h"
#include "Src/Saves/SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "support/TempDir.h"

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

// The answers-file mode: a file that does not hold an open session, a player and a game config is
// refused with a message naming what is wrong; a good one opens the session and the terms at Start and
// hands the player over at the first Update, as a session's player data arrives after start-up.
namespace
{
TEST(Nimbrel_HelperAnswers, AMalformedFileIsRefusedWithWhatIsWrong)
{
    const struct
    {
        const char* text;
        std::string message;
    } cases[] = {
        {"", "A.json: not a JSON object"},
        {R"({"session": {"open": true})", "A.json: not a JSON object"},
        {R"([1, 2])", "A.json: not a JSON object"},
        {R"({"playerData": {}, "gameConfig": {}})", R"(A.json: "session" must be {"open": true})"},
        {R"({"session": {"open": false}, "playerData": {}, "gameConfig": {}})",
         R"(A.json: "session" must be {"open": true})"},
        {R"({"session": {"open": "yes"}, "playerData": {}, "gameConfig": {}})",
         R"(A.json: "session" must be {"open": true})"},
        {R"({"session": true, "playerData": {}, "gameConfig": {}})",
         R"(A.json: "session" must be {"open": true})"},
        {R"({"session": {"open": true}, "gameConfig": {}})", R"(A.json: "playerData" must be an object)"},
        {R"({"session": {"open": true}, "playerData": [], "gameConfig": {}})",
         R"(A.json: "playerData" must be an object)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": "x"})",
         R"(A.json: "gameConfig" must be an object)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "termsAccepted": 1})",
         R"(A.json: "termsAccepted" must be true or false, not 1)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "termsAcepted": true})",
         R"(A.json: unknown key "termsAcepted")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(Nimbrel_Helper::FromAnswers(c.text, "A.json", error), nullptr);
        EXPECT_EQ(error, c.message);
    }
}

TEST(Nimbrel_HelperAnswers, AFileThatCannotBeReadIsRefused)
{
    TestSupport::TempDir dir;
    dir.WriteFile("folder/inside", "{}");
    for (const std::string& path : {dir.Path() + "missing.json", dir.Path() + "folder"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(Nimbrel_Helper::FromAnswersFile(path, error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(Nimbrel_HelperAnswers, TheShippedSampleIsAccepted)
{
    std::string error;
    EXPECT_NE(Nimbrel_Helper::FromAnswersFile(std::string(SKYHAUL_TEST_RESOURCE_DIR) + "services/Sample.json",
                                              error),
              nullptr)
        << error;
}

class AnswersBridge : public TestSupport::SaveSlotFixture
{
protected:
    void SetUp() override
    {
        SaveSlotFixture::SetUp();
        m_Settings.Init();
        Skyhaul::DLC_Helper::SetInstance(&m_Content);
    }
    void TearDown() override
    {
        Skyhaul::DLC_Helper::SetInstance(nullptr);
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        SaveSlotFixture::TearDown();
    }

    std::unique_ptr<Nimbrel_Helper> Bridge(const char* text)
    {
        std::string error;
        std::unique_ptr<Nimbrel_Helper> bridge = Nimbrel_Helper::FromAnswers(text, "A.json", error);
        EXPECT_NE(bridge, nullptr) << error;
        return bridge;
    }

    TestSupport::GameDataRig m_Rig;
    Skyhaul::SavesHelper m_Settings;
    Skyhaul::DLC_Helper m_Content;
};

TEST_F(AnswersBridge, StartOpensTheSessionHandsOverTheGameConfigAndAcceptsTheTerms)
{
    const auto bridge = Bridge(R"({"session": {"open": true}, "playerData": {"coins": 40},
                                   "gameConfig": {"hbidRewardST": {"level": 3}}, "termsAccepted": true})");
    ASSERT_NE(bridge, nullptr);
    EXPECT_FALSE(bridge->IsSessionReady()) << "nothing is answered before Start";
    EXPECT_FALSE(Skyhaul::SavesHelper::IsTermsAccepted());
    bridge->Start();
    EXPECT_TRUE(bridge->IsSessionReady());
    EXPECT_TRUE(bridge->IsSessionAlive());
    EXPECT_TRUE(bridge->IsInternetConnected());
    EXPECT_TRUE(Skyhaul::SavesHelper::IsTermsAccepted());
    EXPECT_TRUE(m_Content.IsGameConfigLoaded());
    EXPECT_EQ(Skyhaul::GameData::GetGameConfig(), nlohmann::json::parse(R"({"hbidRewardST": {"level": 3}})"));
    EXPECT_EQ(m_Rig.Data().GetAccountRewardLevel(), 3);
    EXPECT_FALSE(bridge->IsPlayerDataReady()) << "the player arrives after start-up";
    EXPECT_EQ(m_Rig.Data().GetCoins(), 0);
}

TEST_F(AnswersBridge, TheTermsStayAsTheyAreUnlessTheFileAcceptsThem)
{
    const auto bridge = Bridge(R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}})");
    ASSERT_NE(bridge, nullptr);
    bridge->Start();
    EXPECT_FALSE(Skyhaul::SavesHelper::IsTermsAccepted());
}

TEST_F(AnswersBridge, TheFirstUpdateAppliesThePlayerDataOnceAndReportsItReady)
{
    const auto bridge = Bridge(R"({"session": {"open": true}, "gameConfig": {}, "playerData":
                                   {"coins": 40, "gems": 7, "fuel": 3, "smiles": 2, "stars": 9}})");
    ASSERT_NE(bridge, nullptr);
    bridge->Start();
    bridge->Update(0.1f);
    EXPECT_TRUE(bridge->IsPlayerDataReady());
    Skyhaul::GameData& data = m_Rig.Data();
    EXPECT_EQ(data.GetCoins(), 40);
    EXPECT_EQ(data.GetGems(), 7);
    EXPECT_EQ(data.GetFuel(), 3);
    EXPECT_EQ(data.GetSmiles(), 2);
    EXPECT_EQ(data.GetStars(), 9);
    EXPECT_EQ(m_Rig.Posted(), (std::vector<std::string>{"GameConfigLoaded", "CoinsIncreased 40",
                                                        "GemsIncreased 7", "SmilesIncreased 2"}));

    // A later change of the player is the game's; the answers do not put it back.
    data.SetCoins(5, true);
    bridge->Update(0.1f);
    EXPECT_EQ(data.GetCoins(), 5);
}

TEST_F(AnswersBridge, AMemberThatIsNotAWholeNumberIsSkippedAndTheRestApplied)
{
    const auto bridge = Bridge(R"({"session": {"open": true}, "gameConfig": {}, "playerData":
                                   {"coins": "many", "gems": 2147483648, "fuel": 1.5, "stars": 4}})");
    ASSERT_NE(bridge, nullptr);
    bridge->Start();
    bridge->Update(0.1f);
    EXPECT_TRUE(bridge->IsPlayerDataReady());
    EXPECT_EQ(m_Rig.Data().GetCoins(), 0);
    EXPECT_EQ(m_Rig.Data().GetGems(), 0);
    EXPECT_EQ(m_Rig.Data().GetFuel(), 0);
    EXPECT_EQ(m_Rig.Data().GetStars(), 4);
}

TEST(Nimbrel_HelperAnswers, ABridgeWithoutAnswersFileLeavesEveryAnswerAlone)
{
    Nimbrel_Helper bridge;
    bridge.Start();
    bridge.Update(0.1f);
    EXPECT_FALSE(bridge.IsSessionReady());
    EXPECT_FALSE(bridge.IsPlayerDataReady());
    Nimbrel_Helper::ResetAnswers();
}
}
