// "upd-tasks": reports merge by location and task; a send clears what it carried only when its batch
// went out; during a level the command waits until a completion or a claim asks for it.
#include "Src/Network/BridgeFixture.h"

#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_TaskUpdateCommand.h"
#include "Src/sh_GameContext.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace
{
using Skyhaul::Nimbrel_Helper;
using Skyhaul::TaskUpdateCommand;

class TaskUpdateCommandTest : public TestSupport::BridgeFixture
{
protected:
    TaskUpdateCommand& Command()
    {
        auto* command = dynamic_cast<TaskUpdateCommand*>(bridge->GetCommand(TaskUpdateCommand::kName));
        EXPECT_NE(command, nullptr);
        return *command;
    }
    // The "upd-tasks" payloads the peer received, in order.
    std::vector<nlohmann::json> Sent() const { return Payloads(TaskUpdateCommand::kName); }
};

struct TaskReport
{
    int loc;
    int id;
    unsigned progress;
    std::optional<std::vector<uint64_t>> words;
};

TEST_F(TaskUpdateCommandTest, ReportsMergeByLocationAndTask)
{
    const uint64_t highBit = uint64_t{1} << 49;
    const struct
    {
        const char* what;
        std::vector<TaskReport> reports;
        nlohmann::json tasks;
    } cases[] = {
        {"the same task twice keeps the later progress",
         {{3, 7, 5, std::nullopt}, {3, 7, 9, std::nullopt}},
         nlohmann::json::parse(R"([{"loc":3,"id":7,"pr":9}])")},
        {"first reports keep their order",
         {{3, 8, 1, std::nullopt}, {4, 7, 2, std::nullopt}, {3, 7, 3, std::nullopt}, {3, 8, 4, std::nullopt}},
         nlohmann::json::parse(
             R"([{"loc":3,"id":8,"pr":4},{"loc":4,"id":7,"pr":2},{"loc":3,"id":7,"pr":3}])")},
        {"a task without a list changes only the progress",
         {{3, 7, 1, std::nullopt}, {3, 8, 2, std::nullopt}, {3, 7, 6, std::nullopt}},
         nlohmann::json::parse(R"([{"loc":3,"id":7,"pr":6},{"loc":3,"id":8,"pr":2}])")},
        {"words are kept unsigned as packed, the progress signed",
         {{1, 2, static_cast<unsigned>(-1), std::vector<uint64_t>{highBit | 1, 0}},
          {1, 2, static_cast<unsigned>(-1), std::vector<uint64_t>{highBit | 3, uint64_t{1} << 63}}},
         nlohmann::json::array({{{"loc", 1},
                                 {"id", 2},
                                 {"pr", -1},
                                 {"expr", nlohmann::json::array({highBit | 3, uint64_t{1} << 63})}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBridge();
        TaskUpdateCommand& command = Command();
        for (const TaskReport& report : c.reports)
            command.AddTask(report.loc, report.id, report.progress, report.words ? &*report.words : nullptr);
        EXPECT_EQ(command.GetPayload(), (nlohmann::json{{"tasks", c.tasks}}));
        if (c.tasks.back().contains("expr"))
            EXPECT_TRUE(command.GetPayload()["tasks"][0]["expr"][1].is_number_unsigned());
    }
}

// A send that only adds the command to a batch keeps its entries for the next send, which carries
// them again with their latest values; a send whose batch goes out leaves an empty object.
TEST_F(TaskUpdateCommandTest, OnlyASendWhoseBatchWentOutClearsTheEntries)
{
    StartPeer();
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntil([&] { return !Session().GetRequestSender()->IsBusy(); }));
    TaskUpdateCommand& command = Command();
    command.AddTask(2, 1, 4, nullptr);
    command.SetFlush(true);
    EXPECT_EQ(command.Send(false), 0) << "only added to the batch";
    EXPECT_FALSE(command.IsFlush());
    command.AddTask(2, 1, 6, nullptr);
    command.AddTask(2, 3, 1, nullptr);
    EXPECT_NE(command.Send(nlohmann::json{{"ignored", true}}, true), 0) << "the batch went out";
    EXPECT_EQ(command.GetPayload(), nlohmann::json::object());
    ASSERT_TRUE(PumpUntil([&] { return Sent().size() == 2 && !Session().GetRequestSender()->IsBusy(); }));
    EXPECT_EQ(Sent(),
              (std::vector<nlohmann::json>{
                  nlohmann::json::parse(R"({"tasks":[{"loc":2,"id":1,"pr":4}]})"),
                  nlohmann::json::parse(R"({"tasks":[{"loc":2,"id":1,"pr":6},{"loc":2,"id":3,"pr":1}]})"),
              }));
}

// Online and after a first answer the command may go, unless a level runs with no other bit set; the
// flush flag lets it go whatever the state.
TEST_F(TaskUpdateCommandTest, DuringALevelItWaitsForACompletionOrAClaim)
{
    MakeBridge();
    // The game context makes the dialog manager and the player data of its own.
    m_Dialogs.reset();
    m_Data.reset();
    Skyhaul::GameContext context(0, nullptr);
    Skyhaul::GameplayManager gameplay;
    TaskUpdateCommand& command = Command();
    const struct
    {
        bool online, answered, flight;
        uint32_t state;
        bool flush, canSend;
    } cases[] = {
        {true, true, false, 1, false, true},   {true, true, true, 0, false, true},
        {true, true, true, 3, false, true},    {true, true, true, 1, false, false},
        {true, true, true, 1, true, true},     {false, true, false, 0, false, false},
        {true, false, false, 0, false, false}, {false, false, true, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.online << c.answered << c.flight << c.state << c.flush);
        Nimbrel_Helper::SetInternetConnected(c.online);
        Nimbrel_Helper::SetServerAnswered(c.answered);
        context.SetGameplayManager(c.flight ? &gameplay : nullptr);
        Skyhaul::GameplayManager::SetState(c.state);
        command.SetFlush(c.flush);
        EXPECT_EQ(command.CanSend(), c.canSend);
    }
    context.SetGameplayManager(nullptr);
    Skyhaul::GameplayManager::SetState(0);
}

// The deferred update waits through a level until a completed task sets the flush flag; both then go in
// the same drain, the update first.
TEST_F(TaskUpdateCommandTest, AtLevelTimeTheUpdateGoesWithTheCompletion)
{
    // The game context makes the dialog manager and the player data of its own.
    m_Dialogs.reset();
    m_Data.reset();
    Skyhaul::GameContext context(0, nullptr);
    Skyhaul::GameplayManager gameplay;
    StartPeer();
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntil([&] { return !Session().GetRequestSender()->IsBusy(); }));
    context.SetGameplayManager(&gameplay);
    Skyhaul::GameplayManager::SetState(Skyhaul::GameplayManager::kLevelRunning);
    Nimbrel_Helper::SetInternetConnected(true);
    bridge->UpdateTasks(1, 5, 2);
    for (int frame = 0; frame < 3; ++frame)
        bridge->Update(0.016f);
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 1u) << "held during the level";
    bridge->CompleteTask(1, 5);
    bridge->Update(0.016f);
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 0u);
    ASSERT_TRUE(Session().Send(0));
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<std::string> sent = CommandsSent();
        return std::find(sent.begin(), sent.end(), "complete-task") != sent.end() &&
               !Session().GetRequestSender()->IsBusy();
    }));
    std::vector<std::string> tasks;
    for (const std::string& name : CommandsSent())
        if (name == "upd-tasks" || name == "complete-task")
            tasks.push_back(name);
    EXPECT_EQ(tasks, (std::vector<std::string>{"upd-tasks", "complete-task"}));
    EXPECT_EQ(Sent(),
              std::vector<nlohmann::json>{nlohmann::json::parse(R"({"tasks":[{"loc":1,"id":5,"pr":2}]})")});
    context.SetGameplayManager(nullptr);
    Skyhaul::GameplayManager::SetState(0);
    bridge.reset();
}
}
