// Events from replies, plain or complex, and "handle-event" as it waits in the batch and as the peer
// receives it.
#include "DataPeerFixture.h"
#include "ModuleFixture.h"
#include "Nimbrel/Commands/HandleEvent.h"
#include "Nimbrel/Context/ComplexEvent.h"
#include "Nimbrel/Modules/Event.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Nimbrel::Context::ComplexEvent;
using Nimbrel::Context::Event;
using nlohmann::json;

class EventTest : public TestSupport::ModuleFixture<Nimbrel::Modules::Event>
{
protected:
    EventTest() : ModuleFixture("Event skipped") {}

    void Process(const json& list) { ProcessData({{"events", list}}); }
    Event* Find(const std::string& id) { return events.GetFactory()->Find(id); }

    Nimbrel::Modules::Event& events = tested;
};

TEST_F(EventTest, EntriesBecomePlainOrComplexEvents)
{
    struct Case
    {
        json entry;
        bool complex;
        int code;
        std::string flag;
        json value;
    };
    const std::vector<Case> cases = {
        {{{"eid", "plain"}, {"code", 4}}, false, 4, "", nullptr},
        {{{"eid", "null action"}, {"code", 5}, {"action", nullptr}, {"value", 1}}, false, 5, "", nullptr},
        {{{"eid", "no flag"}, {"code", 6}, {"action", 2}, {"value", {{"gems", 3}}}},
         true,
         6,
         "",
         {{"gems", 3}}},
        {{{"eid", "flagged"},
          {"code", 7.8},
          {"action", 1.5},
          {"flag", "f"},
          {"value", nullptr},
          {"typeName", "x"}},
         true,
         7,
         "f",
         nullptr},
    };
    json list = json::array();
    for (const Case& c : cases)
        list.push_back(c.entry);
    Process(list);
    ASSERT_EQ(events.GetFactory()->items.size(), cases.size());
    for (const Case& c : cases) {
        const std::string eid = c.entry["eid"];
        SCOPED_TRACE(eid);
        Event* event = Find(eid);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GetEid(), eid);
        EXPECT_EQ(event->GetCode(), c.code);
        EXPECT_EQ(event->GetKind(), c.complex ? 1 : 0);
        EXPECT_EQ(event->GetJson(), c.entry);
        auto* complex = dynamic_cast<ComplexEvent*>(event);
        ASSERT_EQ(complex != nullptr, c.complex);
        if (complex != nullptr) {
            EXPECT_EQ(complex->GetFlag(), c.flag);
            EXPECT_EQ(complex->GetValue(), c.value);
        }
    }
    EXPECT_TRUE(skipped.empty());
}

TEST_F(EventTest, EntriesWithoutTheirKeysAreSkippedAndTheRestApplies)
{
    Process({{{"eid", "a"}, {"code", 1}}, {{"eid", "b"}, {"code", 1}}});
    Process({{{"eid", "a"}},
             {{"code", 1}},
             {{"eid", 9}, {"code", 1}},
             {{"eid", "c"}, {"code", "1"}},
             {{"eid", "d"}, {"code", 1}, {"action", 3}},
             {{"eid", "e"}, {"code", 1}, {"action", "go"}, {"value", 1}},
             {{"eid", "f"}, {"code", 1}, {"action", 3}, {"value", 1}, {"flag", 2}},
             {{"eid", "b"}, {"code", 2}}});
    EXPECT_EQ(skipped.size(), 7u);
    ASSERT_EQ(events.GetFactory()->items.size(), 1u);
    ASSERT_NE(Find("b"), nullptr);
    EXPECT_EQ(Find("b")->GetCode(), 2);
}

TEST_F(EventTest, HandledEventsWaitInTheBatchOneIdEachAndStay)
{
    Process({{{"eid", "e1"}, {"code", 1}}, {{"eid", "e2"}, {"code", 2}, {"action", 1}, {"value", 0}}});
    Find("e1")->Handle(false);
    Find("e2")->Handle(false);
    const std::vector<std::pair<std::string, json>> expected = {
        {"handle-event", {{"events", {"e1"}}}},
        {"handle-event", {{"events", {"e2"}}}},
    };
    EXPECT_EQ(Waiting(), expected);

    std::vector<std::string> updated;
    events.GetFactory()->GetUpdatedCallbacks().Add(
        [&](Event* event, bool) { updated.push_back(event->GetEid()); }, false);
    Process({{{"eid", "e1"}, {"code", 1}}, {{"eid", "e2"}, {"code", 2}, {"action", 1}, {"value", 0}}});
    EXPECT_EQ(updated, (std::vector<std::string>{"e1", "e2"}));
}

TEST_F(EventTest, OneSendCarriesEveryIdInOneCommand)
{
    auto* handle = manager.GetCommand<Nimbrel::Commands::HandleEvent>();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetName(), "handle-event");
    handle->Send(std::deque<std::string>{"x", "y"}, false);
    EXPECT_EQ(Waiting(),
              (std::vector<std::pair<std::string, json>>{{"handle-event", {{"events", {"x", "y"}}}}}));
}

class EventPeerTest : public TestSupport::DataPeerFixture
{
};

TEST_F(EventPeerTest, HandlingReachesThePeerAndTheDroppedEventGoes)
{
    const json plain = {{"eid", "p1"}, {"code", 10}};
    const json complex = {
        {"eid", "c1"}, {"code", 20}, {"action", 3}, {"flag", "loot"}, {"value", {{"box", 2}}}};
    Configure({{"events", {plain, complex}}});
    Prepare();
    auto& module = *Client().GetModule<Nimbrel::Modules::Event>();
    std::vector<std::string> removed;
    module.GetFactory()->GetRemovedCallbacks().Add(
        [&](Event* event, bool) { removed.push_back(event->GetEid()); }, false);
    ASSERT_TRUE(OpenAndSettle());
    ASSERT_EQ(module.GetFactory()->items.size(), 2u);
    auto* loot = dynamic_cast<ComplexEvent*>(module.GetFactory()->Find("c1"));
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->GetFlag(), "loot");
    EXPECT_EQ(loot->GetValue(), (json{{"box", 2}}));

    const size_t from = Journal().requests.size();
    loot->Handle(true);
    ASSERT_TRUE(PumpUntil([&] { return Carrying("handle-event", from) != 0 && Settled(); }));
    std::vector<std::string> payloads;
    for (const auto& request : Journal().requests) {
        for (const auto& command : request.commands) {
            if (command.name == "handle-event")
                payloads.push_back(command.payload);
        }
    }
    EXPECT_EQ(payloads, std::vector<std::string>{R"({"events":["c1"]})"});
    EXPECT_EQ(removed, std::vector<std::string>{"c1"});
    ASSERT_EQ(module.GetFactory()->items.size(), 1u);
    EXPECT_NE(module.GetFactory()->Find("p1"), nullptr);
    EXPECT_EQ(Journal().DescribeProtocolFaults(), "");
}
}
