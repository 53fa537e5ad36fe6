// Leaderboards from replies with their change id: the four kinds of reply, plain and limited
// entries, the change id in requests, and the stored list that a relaunch brings back or, when only
// half of it or a damaged one is stored, does not.
#include "DataPeerFixture.h"
#include "ModuleFixture.h"
#include "Nimbrel/Context/LimitedLeaderboard.h"
#include "Nimbrel/Modules/Leaderboard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::LimitedLeaderboard;
using nlohmann::json;
constexpr const char* kContentStoreKey = Nimbrel::Modules::Leaderboard::kContentStoreKey;
constexpr const char* kListStoreKey = Nimbrel::Modules::Leaderboard::kListStoreKey;

json Board(const std::string& lid, const json& reg = nullptr)
{
    json entry = {{"lid", lid}, {"name", "Race " + lid}, {"start", 100}, {"end", 200}};
    if (!reg.is_null())
        entry["reg"] = reg;
    return entry;
}

std::vector<std::string> Ids(const Nimbrel::Modules::Leaderboard& module)
{
    std::vector<std::string> ids;
    for (const auto& [id, board] : module.GetFactory()->items)
        ids.push_back(id + (board->GetKind() == 1 ? "*" : ""));
    return ids;
}

class LeaderboardTest : public TestSupport::ModuleFixture<Nimbrel::Modules::Leaderboard>
{
protected:
    LeaderboardTest() : ModuleFixture("Leaderboard skipped") {}

    void Process(const json& data) { ProcessData(data); }

    Nimbrel::Modules::Leaderboard& boards = tested;
};

TEST_F(LeaderboardTest, EachKindOfReplyDecidesBoardsChangeIdAndStore)
{
    const json first = {{"lcid", "l1"}, {"lboards", {Board("a"), Board("b", 3)}}};
    const std::string firstList = first["lboards"].dump();
    struct Case
    {
        const char* name;
        json reply;
        std::vector<std::string> held;
        std::string changeId;
        std::string storedList;
    };
    const std::vector<Case> cases = {
        {"list and change id",
         {{"lcid", "l2"}, {"lboards", {Board("b")}}},
         {"b"},
         "l2",
         json::array({Board("b")}).dump()},
        {"change id only", {{"lcid", "l1"}}, {"a", "b*"}, "l1", firstList},
        {"list only", {{"lboards", {Board("c", 0)}}}, {"c*"}, "", json::array({Board("c", 0)}).dump()},
        {"neither", {{"stamp", 5}}, {}, "", firstList},
        {"a change id that is not a text counts as absent", {{"lcid", {"l1"}}}, {}, "", firstList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boards.GetFactory()->Clear();
        Process(first);
        ASSERT_EQ(RequestData(), (json{{"lcid", "l1"}}));
        std::vector<std::string> calls;
        boards.GetFactory()->GetAddedCallbacks().Add([&](auto*, bool) { calls.push_back("added"); }, false);
        boards.GetFactory()->GetUpdatedCallbacks().Add([&](auto*, bool) { calls.push_back("updated"); },
                                                       false);
        Process(c.reply);
        boards.GetFactory()->GetAddedCallbacks().Clear();
        boards.GetFactory()->GetUpdatedCallbacks().Clear();
        EXPECT_EQ(Ids(boards), c.held);
        if (c.reply.contains("lboards")) {
            EXPECT_EQ(calls.size(), c.reply["lboards"].size());
        } else {
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_EQ(boards.GetContentId(), c.changeId);
        EXPECT_EQ(platform.stored[kContentStoreKey], c.changeId);
        EXPECT_EQ(platform.stored[kListStoreKey], c.storedList);
        EXPECT_EQ(RequestData(), (c.changeId.empty() ? json::object() : json{{"lcid", c.changeId}}));
    }
    EXPECT_TRUE(skipped.empty());
}

TEST_F(LeaderboardTest, RegistrationMakesALimitedBoardAndBadEntriesAreSkipped)
{
    Process({{"lboards",
              {Board("plain"),
               {{"lid", "null reg"}, {"name", "n"}, {"reg", nullptr}},
               Board("zero", 0),
               {{"lid", "joined"}, {"name", "j"}, {"reg", 12.7}, {"exists", true}},
               Board("text reg", "soon"),
               {{"lid", "number exists"}, {"name", "n"}, {"reg", 1}, {"exists", 1}},
               {{"lid", "no name"}},
               {{"name", "no lid"}}}}});
    EXPECT_EQ(skipped.size(), 4u);
    ASSERT_EQ(Ids(boards), (std::vector<std::string>{"joined*", "null reg", "plain", "zero*"}));
    auto* zero = dynamic_cast<LimitedLeaderboard*>(boards.GetFactory()->Find("zero"));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->GetReg(), 0u);
    EXPECT_FALSE(zero->GetExists());
    auto* joined = dynamic_cast<LimitedLeaderboard*>(boards.GetFactory()->Find("joined"));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetReg(), 12u);
    EXPECT_TRUE(joined->GetExists());
    EXPECT_EQ(boards.GetFactory()->Find("plain")->GetName(), "Race plain");
    EXPECT_EQ(boards.GetFactory()->Find("plain")->GetStart(), 100u);
}

class LeaderboardPeerTest : public TestSupport::DataPeerFixture
{
protected:
    void Record()
    {
        Boards().GetFactory()->GetAddedCallbacks().Add(
            [this](Nimbrel::Context::Leaderboard* board, bool restored) {
                added.push_back(board->GetLid() + (restored ? " 1" : " 0"));
            },
            false);
    }
    Nimbrel::Modules::Leaderboard& Boards() { return *Client().GetModule<Nimbrel::Modules::Leaderboard>(); }

    std::vector<std::string> added;
};

TEST_F(LeaderboardPeerTest, ARelaunchRestoresTheBoardsAndSendsTheChangeId)
{
    const json list = {Board("daily"), Board("cup", 5)};
    Configure({{"lboards", {{"lcid", "l1"}, {"list", list}}}});
    Prepare();
    Record();
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_EQ(added, (std::vector<std::string>{"daily 0", "cup 0"}));
    EXPECT_EQ(Ids(Boards()), (std::vector<std::string>{"cup*", "daily"}));
    EXPECT_EQ(platform.stored[kContentStoreKey], "l1");
    EXPECT_EQ(json::parse(platform.stored[kListStoreKey]), list);
    const size_t last = Journal().requests.size() - 1;
    EXPECT_FALSE(Body(0)["data"].contains("lcid"));
    EXPECT_EQ(Body(last)["data"]["lcid"], "l1");

    Relaunch();
    added.clear();
    const size_t from = Journal().requests.size();
    Prepare();
    Record();
    StartClient();
    Client().Update(0.0f);
    EXPECT_EQ(added, (std::vector<std::string>{"daily 1", "cup 1"}));
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_EQ(Body(from)["data"]["lcid"], "l1");
    EXPECT_EQ(Ids(Boards()), (std::vector<std::string>{"cup*", "daily"}));
    EXPECT_EQ(Journal().DescribeProtocolFaults(), "");
}

TEST_F(LeaderboardPeerTest, HalfAStoreOrADamagedListRestoresNothing)
{
    const json list = json::array({Board("daily")});
    Configure({{"lboards", {{"lcid", "l1"}, {"list", list}}}});
    struct Case
    {
        const char* changeId;
        const char* text;
        size_t lines;
    };
    const Case cases[] = {{"l1", "", 0}, {"", R"([{"lid":"daily","name":"d"}])", 0}, {"l1", "[1,", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.changeId) + " " + c.text);
        Relaunch();
        added.clear();
        platform.stored.clear();
        platform.stored[kContentStoreKey] = c.changeId;
        platform.stored[kListStoreKey] = c.text;
        const size_t from = Journal().requests.size();
        const size_t lines = Lines().size();
        Prepare();
        CaptureLines("Leaderboard skipped");
        Record();
        StartClient();
        Client().Update(0.0f);
        EXPECT_TRUE(added.empty());
        ASSERT_TRUE(OpenAndSettle());
        EXPECT_FALSE(Body(from)["data"].contains("lcid"));
        EXPECT_EQ(added, std::vector<std::string>{"daily 0"});
        EXPECT_EQ(Lines().size() - lines, c.lines);
    }
}
}
