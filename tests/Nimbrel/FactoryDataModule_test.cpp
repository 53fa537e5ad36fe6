// The keyed record sets fed by replies: each case is a run of replies through the response builder
// into the manager's message module, with every list call recorded in order.
#include "Nimbrel/Context/Message.h"
#include "Nimbrel/Modules/FactoryDataModule.h"
#include "Nimbrel/Modules/Message.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "ReplyFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::Message;
using nlohmann::json;

json Msg(const std::string& id, const std::string& title = "t")
{
    return {{"mid", id}, {"title", title}, {"body", "b"}};
}

// "added a 0" and so on, in call order; the title is read from the object the list is given.
template <typename T> struct ListRecorder
{
    explicit ListRecorder(Nimbrel::Utils::Factory<T>& factory)
    {
        factory.GetAddedCallbacks().Add([this](T* item, bool restored) { Note("added", item, restored); },
                                        false);
        factory.GetUpdatedCallbacks().Add([this](T* item, bool restored) { Note("updated", item, restored); },
                                          false);
        factory.GetRemovedCallbacks().Add([this](T* item, bool restored) { Note("removed", item, restored); },
                                          false);
    }
    void Note(const char* what, T* item, bool restored)
    {
        calls.push_back(std::string(what) + " " + item->GetJson().at("mid").template get<std::string>() +
                        " " + (restored ? "1" : "0"));
    }
    std::vector<std::string> calls;
};

class MessageModuleTest : public TestSupport::ReplyFixture
{
protected:
    MessageModuleTest() : messages(*manager.GetModule<Nimbrel::Modules::Message>())
    {
        manager.GetConsole()->SetLogCallback([this](int, const std::string& line) {
            if (line.find("Message skipped") != std::string::npos)
                skipped.push_back(line);
            return true;
        });
    }
    ~MessageModuleTest() override { manager.GetConsole()->SetLogCallback(nullptr); }

    void Process(const json& data, const std::string& status = "ok")
    {
        auto request = Batch(1);
        Reply(*request, {{"status", status}, {"data", data}})->Process();
    }
    // id → title of what the module holds, in id order.
    std::vector<std::string> Held() const
    {
        std::vector<std::string> held;
        for (const auto& [id, message] : messages.GetFactory()->items)
            held.push_back(id + "=" + message->GetTitle());
        return held;
    }

    Nimbrel::Modules::Message& messages;
    std::vector<std::string> skipped;
};

struct ReplyCase
{
    const char* name;
    std::vector<json> replies;
    std::vector<std::string> calls;
    std::vector<std::string> held;
    size_t skippedLines;
    // The reply of this index fails.
    int failedAt = -1;
};

TEST_F(MessageModuleTest, RepliesBringTheSetInLine)
{
    const json first = {{"messages", {Msg("a"), Msg("b")}}};
    const std::vector<ReplyCase> cases = {
        {"first list", {first}, {"added a 0", "added b 0"}, {"a=t", "b=t"}, 0},
        {"one repeated, one dropped",
         {first, {{"messages", {Msg("b", "new")}}}},
         {"added a 0", "added b 0", "updated b 0", "removed a 0"},
         {"b=new"},
         0},
        {"empty list",
         {first, {{"messages", json::array()}}},
         {"added a 0", "added b 0", "removed a 0", "removed b 0"},
         {},
         0},
        {"no list", {first, {{"stamp", 5}}}, {"added a 0", "added b 0", "removed a 0", "removed b 0"}, {}, 0},
        {"null list",
         {first, {{"messages", nullptr}}},
         {"added a 0", "added b 0", "removed a 0", "removed b 0"},
         {},
         0},
        {"data not an object",
         {first, json::array()},
         {"added a 0", "added b 0", "removed a 0", "removed b 0"},
         {},
         0},
        {"the same id twice",
         {{{"messages", {Msg("a", "1"), Msg("a", "2")}}}},
         {"added a 0", "updated a 0"},
         {"a=2"},
         0},
        {"an entry its creator cannot read drops the older one",
         {first, {{"messages", {{{"mid", "a"}, {"title", "no body"}}, Msg("b")}}}},
         {"added a 0", "added b 0", "updated b 0", "removed a 0"},
         {"b=t"},
         1},
        {"malformed entries are skipped, the rest applies",
         {{{"messages",
            {5,
             {{"mid", 7}, {"title", "x"}, {"body", "y"}},
             {{"title", "no id"}},
             "text",
             Msg("c"),
             {{"mid", "d"}, {"title", "t"}, {"body", "b"}, {"buttons", "not a list"}}}}}},
         {"added c 0"},
         {"c=t"},
         5},
        {"a list that is not an array changes nothing",
         {first,
          {{"messages", "abc"}},
          {{"messages", {{"mid", "a"}}}},
          {{"messages", json::array({json{{"mid", "a"}}})}}},
         {"added a 0", "added b 0", "removed a 0", "removed b 0"},
         {},
         3},
        {"a failed reply changes nothing",
         {first, {{"messages", json::array()}}},
         {"added a 0", "added b 0"},
         {"a=t", "b=t"},
         0,
         1},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.GetFactory()->Clear();
        skipped.clear();
        ListRecorder<Message> recorder(*messages.GetFactory());
        for (size_t i = 0; i < c.replies.size(); ++i) {
            Process(c.replies[i], static_cast<int>(i) == c.failedAt ? "fail" : "ok");
        }
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_EQ(Held(), c.held);
        EXPECT_EQ(skipped.size(), c.skippedLines);
        messages.GetFactory()->GetAddedCallbacks().Clear();
        messages.GetFactory()->GetUpdatedCallbacks().Clear();
        messages.GetFactory()->GetRemovedCallbacks().Clear();
    }
}

TEST_F(MessageModuleTest, MessageFieldsAndButtons)
{
    Process({{"messages",
              {{{"mid", "m"},
                {"title", "Hello"},
                {"body", "Text"},
                {"buttons", {{{"bid", 2}, {"name", "Ok"}}, {{"bid", 5.9}, {"name", "Later"}}}}},
               {{"mid", "n"}, {"title", "T"}, {"body", "B"}, {"buttons", json::object()}}}}});
    Message* m = messages.GetFactory()->Find("m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetTitle(), "Hello");
    EXPECT_EQ(m->GetBody(), "Text");
    ASSERT_EQ(m->GetButtons().size(), 2u);
    EXPECT_EQ(m->GetButtons()[0].bid, 2);
    EXPECT_EQ(m->GetButtons()[1].bid, 5);
    EXPECT_EQ(m->GetButtons()[1].name, "Later");
    EXPECT_EQ(m->GetJson()["title"], "Hello");
    ASSERT_NE(messages.GetFactory()->Find("n"), nullptr);
    EXPECT_TRUE(messages.GetFactory()->Find("n")->GetButtons().empty());
    EXPECT_EQ(messages.GetFactory()->Find("x"), nullptr);
}

TEST_F(MessageModuleTest, AddOrUpdateStoresRestoredEntriesAndRemovesNothing)
{
    Process({{"messages", {Msg("a"), Msg("b")}}});
    ListRecorder<Message> recorder(*messages.GetFactory());
    messages.AddOrUpdate(json{Msg("b", "kept"), Msg("c"), 7});
    messages.AddOrUpdate(nullptr);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"updated b 1", "added c 1"}));
    EXPECT_EQ(Held(), (std::vector<std::string>{"a=t", "b=kept", "c=t"}));
    EXPECT_EQ(skipped.size(), 1u);
}

// A context that counts the live objects and tells which creator built it.
struct Tagged : Nimbrel::Context::BaseData
{
    Tagged(const Nimbrel::Object* owner, const json& entry, const char* by)
        : BaseData(owner, entry, 0), by(by)
    {
        ++live;
    }
    ~Tagged() override { --live; }
    std::string by;
    static int live;
};
int Tagged::live = 0;

// "plain" takes every entry, "b" only entries of kind "b"; added in that order unless only "b" is.
struct TaggedModule : Nimbrel::Modules::FactoryDataModule<Tagged>
{
    TaggedModule(const Nimbrel::Object* owner, bool plain)
        : FactoryDataModule(owner, "Tagged", "items", "mid")
    {
        if (plain)
            factory->AddCreator([this](const json& entry) { return new Tagged(this, entry, "plain"); });
        factory->AddCreator([this](const json& entry) -> Tagged* {
            return entry.value("kind", "") == "b" ? new Tagged(this, entry, "b") : nullptr;
        });
    }
};

TEST_F(MessageModuleTest, CreatorsAreAskedNewestFirstAndAnEntryNoneTakesIsDropped)
{
    TaggedModule both(&manager, true);
    TaggedModule onlyB(&manager, false);
    const json first = {{"items", {{{"mid", "x"}, {"kind", "b"}}, {{"mid", "y"}}}}};
    auto request = Batch(0);
    Nimbrel::Utils::ResponseData reply(nullptr, "ok", first, *request);
    both.OnResponse(&reply);
    onlyB.OnResponse(&reply);
    EXPECT_EQ(both.GetFactory()->Find("x")->by, "b");
    EXPECT_EQ(both.GetFactory()->Find("y")->by, "plain");
    EXPECT_NE(onlyB.GetFactory()->Find("x"), nullptr);
    EXPECT_EQ(onlyB.GetFactory()->Find("y"), nullptr);

    ListRecorder<Tagged> recorder(*onlyB.GetFactory());
    Nimbrel::Utils::ResponseData second(nullptr, "ok", {{"items", {{{"mid", "x"}, {"kind", "c"}}}}},
                                        *request);
    onlyB.OnResponse(&second);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"removed x 0"}));
    EXPECT_TRUE(onlyB.GetFactory()->items.empty());
}

TEST_F(MessageModuleTest, DestroyingAModuleDeletesItsObjectsWithoutRemovedCalls)
{
    const int before = Tagged::live;
    int removed = 0;
    {
        TaggedModule module(&manager, true);
        module.GetFactory()->GetRemovedCallbacks().Add([&](Tagged*, bool) { ++removed; }, false);
        module.AddOrUpdate(json{{{"mid", "p"}}, {{"mid", "q"}}});
        EXPECT_EQ(Tagged::live, before + 2);
    }
    EXPECT_EQ(Tagged::live, before);
    EXPECT_EQ(removed, 0);
}
}
