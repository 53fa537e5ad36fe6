// Rewards from replies, daily or plain, and their claims as they wait in the batch before the session.
#include "ModuleFixture.h"
#include "Nimbrel/Commands/ClaimReward.h"
#include "Nimbrel/Context/DailyReward.h"
#include "Nimbrel/Modules/Reward.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::DailyReward;
using Nimbrel::Context::Reward;
using nlohmann::json;

class RewardTest : public TestSupport::ModuleFixture<Nimbrel::Modules::Reward>
{
protected:
    RewardTest() : ModuleFixture("Reward skipped") {}

    // Wraps the list as the rewards member of a reply's data. A list replaces the one before:
    // rewards it does not bring again are gone afterwards.
    void Process(const json& list) { ProcessData({{"rewards", list}}); }
    // Gives null for an unknown id. Look the reward up again after another Process instead of
    // keeping the pointer.
    Reward* Find(const std::string& id) { return rewards.GetFactory()->Find(id); }

    Nimbrel::Modules::Reward& rewards = tested;
};

TEST_F(RewardTest, EntriesBecomeDailyOrPlainRewards)
{
    struct Case
    {
        json entry;
        // Whether the factory must have made a DailyReward, which is checked by dynamic_cast.
        bool daily;
        int kind;
        int code;
        // Compared for daily rewards alone; the zeros in the plain rows are placeholders.
        int total;
        json data;
    };
    // Code 1 gives a daily reward of kind 1, codes 20 and 30 a plain one of kind 0. A daily reward
    // without tot has a total of -1. Fractional numbers are accepted and cut: 7.5 becomes 7. Data
    // that is missing reads as null, just like data that is null.
    const std::vector<Case> cases = {
        {{{"rid", "d"}, {"code", 1}}, true, 1, 1, -1, nullptr},
        {{{"rid", "d5"}, {"code", 1}, {"tot", 5}, {"data", {{"item", "x"}, {"day", 3}}}},
         true,
         1,
         1,
         5,
         {{"item", "x"}, {"day", 3}}},
        {{{"rid", "p"}, {"code", 20}, {"tot", 5}, {"data", nullptr}}, false, 0, 20, 0, nullptr},
        {{{"rid", "q"}, {"code", 30}, {"data", {1, "two"}}}, false, 0, 30, 0, {1, "two"}},
        {{{"rid", "f"}, {"code", 1.0}, {"tot", 7.5}}, true, 1, 1, 7, nullptr},
    };
    json list = json::array();
    for (const Case& c : cases)
        list.push_back(c.entry);
    // One reply brings both sorts together, so each entry must be judged by itself.
    Process(list);
    for (const Case& c : cases) {
        const std::string rid = c.entry["rid"];
        SCOPED_TRACE(rid);
        Reward* reward = Find(rid);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->GetRewardId(), rid);
        EXPECT_EQ(reward->GetKind(), c.kind);
        EXPECT_EQ(reward->GetCode(), c.code);
        EXPECT_EQ(reward->GetRewardData(), c.data);
        // The entry is kept as it came, so tot is still 7.5 here where GetTotal says 7.
        EXPECT_EQ(reward->GetJson(), c.entry);
        auto* daily = dynamic_cast<DailyReward*>(reward);
        EXPECT_EQ(daily != nullptr, c.daily);
        if (daily != nullptr) {
            EXPECT_EQ(daily->GetTotal(), c.total);
        }
    }
    EXPECT_TRUE(skipped.empty());
}

TEST_F(RewardTest, EntriesWithoutTheirKeysAreSkippedAndTheRestApplies)
{
    Process({{{"rid", "a"}, {"code", 10}}, {{"rid", "b"}, {"code", 10}}});
    // Six of the seven entries fail: no code, no rid, a rid that is a number, a code that is a
    // text, a code too large for an integer, and a tot that is a text. The last one is good and
    // must still apply.
    Process({{{"rid", "a"}},
             {{"code", 10}},
             {{"rid", 5}, {"code", 10}},
             {{"rid", "c"}, {"code", "10"}},
             {{"rid", "d"}, {"code", 1e300}},
             {{"rid", "e"}, {"code", 1}, {"tot", "five"}},
             {{"rid", "b"}, {"code", 21}}});
    EXPECT_EQ(skipped.size(), 6u);
    // The first entry named a but was skipped, so a does not survive the new list; b stays, and
    // its code goes from 10 to 21.
    ASSERT_EQ(rewards.GetFactory()->items.size(), 1u);
    ASSERT_NE(Find("b"), nullptr);
    EXPECT_EQ(Find("b")->GetCode(), 21);
}

TEST_F(RewardTest, ClaimsWaitInTheBatchAndTheRewardsStay)
{
    Process({{{"rid", "r1"}, {"code", 1}}, {{"rid", "r2"}, {"code", 20}}});
    Find("r1")->Claim(false);
    Find("r2")->Claim({{"fk", true}}, false);
    // Each claim is a command of its own, in the order of the calls. The data member appears just
    // for the claim that was given data.
    const std::vector<std::pair<std::string, json>> expected = {
        {"claim-reward", {{"rewards", {{{"id", "r1"}}}}}},
        {"claim-reward", {{"rewards", {{{"id", "r2"}, {"data", {{"fk", true}}}}}}}},
    };
    EXPECT_EQ(Waiting(), expected);

    std::vector<std::string> updated;
    // Added after the first reply, so it records the second one alone.
    rewards.GetFactory()->GetUpdatedCallbacks().Add(
        [&](Reward* reward, bool) { updated.push_back(reward->GetRewardId()); }, false);
    // Both rewards are reported as updated, which shows that claiming had not removed them.
    Process({{{"rid", "r1"}, {"code", 1}}, {{"rid", "r2"}, {"code", 20}}});
    EXPECT_EQ(updated, (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(RewardTest, OneSendCarriesEveryItemInOneCommand)
{
    auto* claim = manager.GetCommand<Nimbrel::Commands::ClaimReward>();
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->GetName(), "claim-reward");
    using Items = std::deque<json>;
    claim->Send(Items{json{{"id", "old"}}}, false);
    // Two items in one call share one command, but they are not merged with the call before, so
    // two commands wait in all.
    claim->Send(Items{json{{"id", "x"}}, json{{"id", "y"}, {"data", 3}}}, false);
    const std::vector<std::pair<std::string, json>> expected = {
        {"claim-reward", {{"rewards", {{{"id", "old"}}}}}},
        {"claim-reward", {{"rewards", {{{"id", "x"}}, {{"id", "y"}, {"data", 3}}}}}},
    };
    EXPECT_EQ(Waiting(), expected);
}

TEST_F(RewardTest, ClaimWithoutTheCommandSendsNothing)
{
    Process({{{"rid", "r1"}, {"code", 1}}});
    // The list is const to callers. The cast lets the test take the command out, so that the
    // lookup by type finds none.
    auto& commands = const_cast<std::vector<Nimbrel::Commands::BaseCommand*>&>(manager.GetCommands());
    auto it =
        std::find(commands.begin(), commands.end(), manager.GetCommand<Nimbrel::Commands::ClaimReward>());
    // Erasing the end iterator would be undefined, so the test must stop here if the command is
    // missing.
    ASSERT_NE(it, commands.end());
    Nimbrel::Commands::BaseCommand* claim = *it;
    commands.erase(it);
    EXPECT_EQ(Find("r1")->Claim(true), 0);
    // Put back before the fixture goes on using the manager, now as the last element. The check
    // above does not end the test when it fails, so this line is reached either way.
    commands.push_back(claim);
    EXPECT_TRUE(Waiting().empty());
}
}
