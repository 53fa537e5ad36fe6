// The achievements screen over the game's own layout and unit declarations, in the game context with
// its achievement manager configured per test: the list's groups and order, the progress and reward
// displays, a claim with what it pays and records, the claim button's attention animation on the frame
// clock, and the claimable queries. Then the claim at the local peer.
#include "Src/Achievements/sh_AchievementsUnit.h"

#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Network/BridgeFixture.h"
#include "Src/UI/Units/GameDialogsFixture.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Src/Achievements/sh_Achievement.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace AchievementsUnitTests
{
namespace
{
using nlohmann::json;
using Skyhaul::Achievement;
using Skyhaul::AchievementManager;
using Skyhaul::AchievementsUnit;
using Skyhaul::StandInLog;

constexpr int32_t kUnlocked = AchievementManager::kUnlocked;
constexpr int32_t kClaimed = AchievementManager::kClaimed;

json Entry(int32_t goal, json rewards = {{"coins", 100}})
{
    json entry = {{"id", "ServeXCustomers"}, {"count", goal}};
    entry.update(rewards);
    return entry;
}

class AchievementsUnitTest : public TestSupport::GameDialogsFixture
{
protected:
    // The game context alone has no application whose dispatcher the bus would send through.
    void BeforeUnits() override
    {
        Skyhaul::EventHelper::GetInstance()->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
    }
    void TearDown() override
    {
        if (m_Context)
            m_Context->GetUIManager()->DestroyUnit(AchievementsUnit::kUnitName);
        m_Config.reset();
        GameDialogsFixture::TearDown();
    }

    static AchievementManager& Manager() { return *AchievementManager::GetInstance(); }

    // The configuration and then the states, before the screen's layout is built.
    void Configure(const json& achievements, const std::vector<std::pair<int32_t, int32_t>>& states = {})
    {
        m_Config.emplace(Manager(), achievements);
        for (const auto& [id, state] : states)
            Manager().SetState(id, state);
    }

    AchievementsUnit& Open()
    {
        if (!m_Unit) {
            m_Unit = dynamic_cast<AchievementsUnit*>(Dialogs().LoadUnit(
                AchievementsUnit::kUnitName, "Layout2D:GUI.Units.Achievements", "Achievements"));
            EXPECT_NE(m_Unit, nullptr);
        } else {
            m_Unit->Deactivate(false);
        }
        m_Unit->Activate(false);
        return *m_Unit;
    }

    Achievement& Item(int32_t id) const
    {
        for (const auto& [index, item] : m_Unit->GetItems())
            if (item->GetAchievementId() == id)
                return *item;
        ADD_FAILURE() << "no item of achievement " << id;
        return *m_Unit->GetItems().at(0);
    }

    std::vector<int32_t> ListedIds() const
    {
        std::vector<int32_t> ids;
        for (Orvane::UI::Control* item : Scroller().GetItems())
            ids.push_back(static_cast<Achievement*>(item)->GetAchievementId());
        return ids;
    }
    Skyhaul::ScrollBar& Scroller() const { return *dynamic_cast<Skyhaul::ScrollBar*>(m_Unit->GetScroller()); }

    // The reward types whose icon shows.
    static std::vector<int32_t> ShownIcons(const Achievement& item)
    {
        std::vector<int32_t> shown;
        for (const auto& [type, icon] : item.GetRewardIcons())
            if (icon->IsVisible())
                shown.push_back(type);
        return shown;
    }

    static Orvane::CSpineAnimation* Skeleton(Orvane::Layout::IObject* object)
    {
        return object ? static_cast<Orvane::Layout::CSpineAnimObject*>(object)->GetAnimation() : nullptr;
    }

    Orvane::CEventDispatcher m_Dispatcher;
    std::optional<TestSupport::AchievementsConfig> m_Config;
    AchievementsUnit* m_Unit = nullptr;
};

TEST_F(AchievementsUnitTest, ClaimableItemsComeFirstThenTheClosestToDoneThenTheClaimed)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> states;
        std::vector<int32_t> listed;
    };
    const Row rows[] = {
        {"three to claim, two in progress, one claimed",
         {{1, 5}, {2, kUnlocked}, {3, kClaimed}, {4, 8}, {5, kUnlocked}, {9, kUnlocked}},
         {2, 5, 9, 4, 1, 3}},
        {"none to claim: the fullest in progress leads",
         {{1, 5}, {2, 9}, {3, kClaimed}, {4, 8}, {5, 0}, {9, 1}},
         {2, 4, 1, 9, 5, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        json achievements;
        for (int32_t id : {1, 2, 3, 4, 5, 9})
            achievements[std::to_string(id)] = Entry(10);
        Configure(achievements, row.states);
        Open();
        EXPECT_EQ(ListedIds(), row.listed);
        // Scrolling to the list's first item leaves it at the start.
        EXPECT_EQ(Scroller().GetThumbCoordinate(), Scroller().GetThumbMaximum());
        EXPECT_EQ(m_Unit->GetItems().size(), 6u);
        EXPECT_STREQ(Item(9).GetHostObject()->GetName(), "Achievement-5");
        m_Context->GetUIManager()->DestroyUnit(AchievementsUnit::kUnitName);
        m_Unit = nullptr;
        m_Config.reset();
        Manager().ResetProgress();
    }
}

TEST_F(AchievementsUnitTest, EachItemShowsItsStateProgressAndRewardIconWithTheLargerAmount)
{
    struct Row
    {
        const char* name;
        json entry;
        int32_t state;
        int32_t itemState;
        const char* progress;
        std::vector<int32_t> icons;
        const char* rewards;
    };
    const Row rows[] = {
        {"single step not done",
         Entry(1, {{"coins", 100}, {"bin", true}}),
         0,
         Achievement::StateLocked,
         "0/1",
         {Achievement::RewardCoins},
         "100"},
        {"single step unlocked",
         Entry(1, {{"coins", 100}, {"bin", true}}),
         kUnlocked,
         Achievement::StateUnlocked,
         nullptr,
         {Achievement::RewardCoins},
         "100"},
        {"coins and a little fuel",
         Entry(30, {{"coins", 150}, {"fuel", 20}}),
         12,
         Achievement::StateLocked,
         "12/30",
         {Achievement::RewardCoins},
         "150"},
        {"coins and much fuel",
         Entry(30, {{"coins", 10}, {"fuel", 300}}),
         3,
         Achievement::StateLocked,
         "3/30",
         {Achievement::RewardCoins},
         "300"},
        {"gems before fuel",
         Entry(2000, {{"gems", 5}, {"fuel", 2}}),
         1500,
         Achievement::StateLocked,
         "1,500/2,000",
         {Achievement::RewardGems},
         "5"},
        {"digit grouping",
         Entry(4, {{"coins", 1500}}),
         kUnlocked,
         Achievement::StateUnlocked,
         nullptr,
         {Achievement::RewardCoins},
         "1,500"},
        {"no reward",
         Entry(4, json::object()),
         2,
         Achievement::StateLocked,
         "2/4",
         {Achievement::RewardCoins},
         "0"},
        {"claimed", Entry(4, {{"coins", 1500}}), kClaimed, Achievement::StateCompleted, nullptr, {}, nullptr},
    };
    // The manager keeps the first definition of an id, so each row has its own.
    int32_t id = 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Configure({{std::to_string(++id), row.entry}}, {{id, row.state}});
        Open();
        const Achievement& item = Item(id);
        EXPECT_EQ(item.GetState(), row.itemState);
        EXPECT_EQ(ShownIcons(item), row.icons);
        ASSERT_NE(item.GetRewardsText(), nullptr);
        EXPECT_EQ(item.GetRewardsText()->IsVisible(), row.rewards != nullptr);
        if (row.rewards)
            EXPECT_STREQ(item.GetRewardsText()->GetText(), row.rewards);
        ASSERT_NE(item.GetProgressText(), nullptr);
        EXPECT_EQ(item.GetProgressText()->IsVisible(), row.progress != nullptr);
        if (row.progress)
            EXPECT_STREQ(item.GetProgressText()->GetText(), row.progress);
        m_Context->GetUIManager()->DestroyUnit(AchievementsUnit::kUnitName);
        m_Unit = nullptr;
        m_Config.reset();
        Manager().ResetProgress();
    }
}

TEST_F(AchievementsUnitTest, AnUnlockShowsTheClaimStateAtTheNextOpeningOrAtAPlayerDataUpdateWhileOpen)
{
    Configure({{"3", Entry(1, {{"coins", 100}, {"bin", true}})}, {"4", Entry(5)}}, {{3, 0}, {4, 2}});
    EXPECT_EQ(Open().GetItems().at(0)->GetState(), Achievement::StateLocked);
    Manager().SetState(3, kUnlocked);
    EXPECT_EQ(Open().GetItems().at(0)->GetState(), Achievement::StateUnlocked);
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{3, 4}));

    Manager().SetState(4, kUnlocked);
    Manager().SetState(3, kClaimed);
    m_Unit->Deactivate(false);
    Skyhaul::EventHelper::SendEvent(AchievementsUnit::kPlayerDataEvent);
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{3, 4})) << "a closed screen waits for its opening";
    m_Unit->Activate(false);
    Manager().SetState(3, kUnlocked);
    Skyhaul::EventHelper::SendEvent(AchievementsUnit::kPlayerDataEvent);
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(Item(4).GetState(), Achievement::StateUnlocked);
    Manager().SetState(3, kClaimed);
    Skyhaul::EventHelper::SendEvent(AchievementsUnit::kPlayerDataEvent);
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(Item(3).GetState(), Achievement::StateCompleted);
}

TEST_F(AchievementsUnitTest, AClaimShowsTheClaimedStatePaysRecordsItAndLowersTheBadgeCount)
{
    Configure({{"4", Entry(5, {{"coins", 150}, {"fuel", 2}})}, {"6", Entry(5)}},
              {{4, kUnlocked}, {6, kUnlocked}});
    Skyhaul::GameData& data = *Skyhaul::GameData::GetInstance();
    const int32_t coins = data.GetCoins();
    const int32_t fuel = data.GetFuel();
    Achievement& item = Item((Open(), 4));
    StandInLog::Clear();

    item.Submit(nullptr);
    EXPECT_EQ(item.GetState(), Achievement::StateCompleted);
    EXPECT_EQ(Manager().GetProgress(4), kClaimed);
    EXPECT_EQ(Manager().GetCompletedCount(), 1);
    EXPECT_EQ(data.GetCoins(), coins + 150);
    EXPECT_EQ(data.GetFuel(), fuel + 2);
    EXPECT_GE(StandInLog::IndexOf("Nimbrel_Helper::ClaimAchievement(claim-achv, {\"id\":\"4\"})"), 0);
    EXPECT_TRUE(ShownIcons(item).empty());
    EXPECT_FALSE(item.GetRewardsText()->IsVisible());
    const Orvane::Layout::IObject* coinAnimation = item.GetRewardAnimations().at(Achievement::RewardCoins);
    EXPECT_TRUE(coinAnimation->IsVisible());
    EXPECT_GT(item.GetEffectDelay(), 0.0f) << "the effect waits for the reward animation";

    StandInLog::Clear();
    item.Submit(nullptr);
    EXPECT_EQ(data.GetCoins(), coins + 150) << "a claimed item claims no more";
    EXPECT_TRUE(StandInLog::GetCalls().empty());
}

TEST_F(AchievementsUnitTest, AClaimableItemPlaysItsButtonAnimationEveryThreeToSevenSecondsAndOthersNever)
{
    Configure({{"1", Entry(5)}, {"2", Entry(5)}}, {{1, kUnlocked}, {2, 3}});
    Open();
    constexpr float kDt = 0.05f;
    for (int32_t id : {1, 2}) {
        SCOPED_TRACE(id);
        Achievement& item = Item(id);
        Orvane::CSpineAnimation* button = Skeleton(item.GetButtonAnimation());
        ASSERT_NE(button, nullptr);
        button->ClearAnimation();
        std::vector<float> starts;
        float previous = item.GetAttentionTimer();
        EXPECT_LE(previous, Achievement::kFirstAttentionSpread);
        for (int frame = 1; frame <= 600; ++frame) {
            item.Update(kDt);
            if (item.GetAttentionTimer() > previous) {
                starts.push_back(frame * kDt);
                EXPECT_TRUE(button->IsPlaying(0)) << frame;
                button->ClearAnimation();
            }
            previous = item.GetAttentionTimer();
        }
        if (id == 2) {
            EXPECT_TRUE(starts.empty());
            EXPECT_FALSE(button->IsPlaying(0));
            continue;
        }
        ASSERT_GE(starts.size(), 4u) << "30 s hold four pauses of at most 7 s";
        for (size_t n = 1; n < starts.size(); ++n) {
            EXPECT_GE(starts[n] - starts[n - 1], Achievement::kAttentionBase - kDt / 2);
            EXPECT_LE(starts[n] - starts[n - 1],
                      Achievement::kAttentionBase + Achievement::kAttentionSpread + kDt);
        }
    }
}

TEST_F(AchievementsUnitTest, TheClaimableQueriesAnswerForUnlockedAchievementsOfTheirReward)
{
    struct Row
    {
        const char* name;
        json rewards;
        int32_t state;
        bool coins, gems, fuel;
    };
    const Row rows[] = {
        {"unlocked coins and fuel", {{"coins", 10}, {"fuel", 1}}, kUnlocked, true, false, true},
        {"unlocked gems", {{"gems", 3}}, kUnlocked, false, true, false},
        {"gems in progress", {{"gems", 3}}, 2, false, false, false},
        {"gems claimed", {{"gems", 3}}, kClaimed, false, false, false},
    };
    // The manager keeps the first definition of an id, so each row has its own.
    int32_t id = 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ++id;
        Configure({{std::to_string(id), Entry(5, row.rewards)}}, {{id, row.state}});
        const AchievementsUnit& unit = Open();
        EXPECT_EQ(unit.HasClaimableCoins(), row.coins);
        EXPECT_EQ(unit.HasClaimableGems(), row.gems);
        EXPECT_EQ(unit.HasClaimableFuel(), row.fuel);
        m_Context->GetUIManager()->DestroyUnit(AchievementsUnit::kUnitName);
        m_Unit = nullptr;
        m_Config.reset();
        Manager().ResetProgress();
    }
}

// The claim with the bridge's session open on the local peer.
class AchievementsPeerTest : public TestSupport::BridgeFixture
{
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        AchievementManager::SetInstance(&m_Manager);
    }
    void TearDown() override
    {
        m_Config.reset();
        BridgeFixture::TearDown();
    }

    AchievementManager m_Manager;
    std::optional<TestSupport::AchievementsConfig> m_Config;
};

TEST_F(AchievementsPeerTest, AClaimReachesThePeerAsClaimAchv)
{
    StartPeer();
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    m_Config.emplace(m_Manager, json{{"12", Entry(5, {{"gems", 4}})}});
    m_Manager.SetState(12, kUnlocked);
    Achievement item;
    item.SetAchievement(12, m_Manager.GetAchievements().at(12));
    ASSERT_EQ(item.GetState(), Achievement::StateUnlocked);
    item.Submit(nullptr);
    Session().Send(0);
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("claim-achv").empty(); }));
    EXPECT_EQ(Payloads("claim-achv"), (std::vector<json>{{{"id", "12"}}}));
}
}
}
