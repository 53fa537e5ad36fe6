// Update data of command results: one call to the game per result that carries "ud", blobs taken as
// the complete set, flags set by the kinds they accept, and a new session reported once against the
// peer.
#include "DataPeerFixture.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Flag.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/StateSaver.h"
#include "ReplyFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::Blob;
using Nimbrel::Context::Flag;
using nlohmann::json;

// "command|ud|newSession" of each call.
class DataUpdates : public TestSupport::NullManagerListener
{
public:
    void OnDataUpdate(Nimbrel::Commands::BaseCommand* command, const json& ud, bool newSession) override
    {
        calls.push_back((command != nullptr ? command->GetName() : std::string("null")) + "|" + ud.dump() +
                        "|" + (newSession ? "new" : "same"));
    }
    std::vector<std::string> calls;
};

std::string Encoded(const std::string& text)
{
    return Nimbrel::Utils::EncodeBase64(text.data(), text.size());
}

std::string Received(const Blob& blob)
{
    return blob.GetReceivedData() == nullptr
               ? "<none>"
               : std::string(reinterpret_cast<const char*>(blob.GetReceivedData()), blob.GetReceivedSize());
}

class UpdateDataTest : public TestSupport::ClientFixture
{
protected:
    UpdateDataTest()
    {
        // A session id to tell the first "ud" from the later ones.
        platform.stored["Nimbrel::SESSION::ID"] = "s1";
        UseListener(&updates);
        Client();
    }
    ~UpdateDataTest() override { ResetClient(); }

    // A reply to a batch of the manager's first `count` commands with these results.
    void Process(size_t count, const json& results)
    {
        Nimbrel::Utils::RequestData request;
        TestSupport::AddCommands(Client(), request, count);
        Nimbrel::Utils::ResponseBuilder builder(&Client(), &targets);
        builder.BuildFromReply(request, {{"status", "ok"}, {"data", {{"ccrd", results}}}});
        builder.Process();
    }
    std::string CommandName(size_t index) const { return m_Names.at(index); }
    void SetUp() override
    {
        for (Nimbrel::Commands::BaseCommand* command : Client().GetCommands())
            m_Names.push_back(command->GetName());
    }

    DataUpdates updates;
    TestSupport::RecordingTargets targets;

private:
    std::vector<std::string> m_Names;
};

TEST_F(UpdateDataTest, EveryResultWithAnObjectUnderUdIsHandedOnWithItsCommand)
{
    Process(5, {{{"ud", {{"level", 3}}}}, {{"ud", "text"}}, 7, json::object(), {{"ud", json::object()}}});
    Process(2, {{{"ud", {{"a", 1}}}}, {{"ud", {{"b", 2}}}}});
    Process(1, json::array({{{"ud", {{"c", 3}}}}}));
    // A "ccrd" that is not a list holds no results.
    Process(1, {{"ud", {{"d", 4}}}});
    const std::vector<std::string> expected = {
        CommandName(0) + "|{\"level\":3}|new", CommandName(4) + "|{}|same",
        CommandName(0) + "|{\"a\":1}|same",    CommandName(1) + "|{\"b\":2}|same",
        CommandName(0) + "|{\"c\":3}|same",
    };
    EXPECT_EQ(updates.calls, expected);
}

TEST_F(UpdateDataTest, ABlobsObjectIsTheCompleteSet)
{
    Nimbrel::Context::Settings& settings = *Client().GetSettings();
    Blob a(&Client(), "a", false, false);
    Blob b(&Client(), "b", false, false);
    settings.AddBlob(&a);
    settings.AddBlob(&b);
    std::vector<std::string> told;
    for (Blob* blob : {&a, &b})
        blob->GetReceivedCallbacks().Add([&told](Blob* heard, bool) { told.push_back(heard->GetName()); },
                                         false);
    ASSERT_TRUE(b.Uncompress(Encoded("old"), false));
    told.clear();

    struct Case
    {
        const char* name;
        json ud;
        std::vector<std::string> told;
        std::string a;
        std::string b;
    };
    const std::vector<Case> cases = {
        {"names only a", {{"blobs", {{"a", Encoded("hello")}}}}, {"a", "b"}, "hello", "<none>"},
        {"both", {{"blobs", {{"a", Encoded("x")}, {"b", Encoded("yz")}}}}, {"a", "b"}, "x", "yz"},
        {"not an object", {{"blobs", json::array({Encoded("q")})}}, {}, "x", "yz"},
        {"no blobs", {{"other", 1}}, {}, "x", "yz"},
        {"a value that is not a text clears",
         {{"blobs", {{"a", 5}, {"b", Encoded("yz")}}}},
         {"a", "b"},
         "<none>",
         "yz"},
        {"empty", {{"blobs", json::object()}}, {"a", "b"}, "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        Process(1, {{{"ud", c.ud}}});
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(Received(a), c.a);
        EXPECT_EQ(Received(b), c.b);
    }
}

TEST_F(UpdateDataTest, FlagsTakeValuesOfTheKindsTheyAccept)
{
    Nimbrel::Context::Settings& settings = *Client().GetSettings();
    Flag& level = *settings.AddFlag("level", Flag::Integer | Flag::Unsigned);
    Flag& name = *settings.AddFlag("name", Flag::String | Flag::Null);
    EXPECT_EQ(settings.AddFlag("level", Flag::String), &level);
    std::vector<std::string> fired;
    for (Flag* flag : {&level, &name}) {
        flag->GetCallbacks().Add(
            [&fired, flag](Nimbrel::Commands::BaseCommand* command, const json& value, bool changed) {
                fired.push_back(flag->GetKey() + "=" + value.dump() + (changed ? " changed" : " same") + " " +
                                command->GetName());
            },
            false);
    }
    struct Case
    {
        json ud;
        std::vector<std::string> fired;
        json level;
        json name;
    };
    const std::string by = CommandName(0);
    const std::vector<Case> cases = {
        {{{"level", 3}}, {"level=3 changed " + by}, 3, nullptr},
        {{{"level", "four"}, {"name", 4}}, {}, 3, nullptr},
        {{{"level", 3}, {"name", nullptr}}, {"level=3 same " + by, "name=null same " + by}, 3, nullptr},
        {{{"level", -2}, {"name", "Ann"}},
         {"level=-2 changed " + by, "name=\"Ann\" changed " + by},
         -2,
         "Ann"},
        {{{"level", 2.5}, {"other", 1}}, {}, -2, "Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ud.dump());
        fired.clear();
        Process(1, {{{"ud", c.ud}}});
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(level.GetValue(), c.level);
        EXPECT_EQ(name.GetValue(), c.name);
    }
    EXPECT_EQ(settings.ToJson()["flags"], (json{{"level", -2}, {"name", "Ann"}}));
}

class UpdateDataPeerTest : public TestSupport::DataPeerFixture
{
protected:
    DataUpdates updates;
};

TEST_F(UpdateDataPeerTest, ANewSessionIsReportedWithItsFirstUpdateOnly)
{
    ASSERT_TRUE(peer.ScriptResult("probe", R"({"ud":{"coins":10}})"));
    UseListener(&updates);
    Prepare();
    Nimbrel::Commands::BaseCommand& probe = Command("probe");
    ASSERT_TRUE(OpenAndSettle());
    ASSERT_TRUE(SendAndSettle(probe));
    ASSERT_TRUE(SendAndSettle(probe));
    const std::string firstSid = Client().GetSession()->GetSessionData()->GetSid();
    ASSERT_TRUE(Session().Reopen(false));
    ASSERT_TRUE(PumpUntil([&] {
        return Session().GetState() == Nimbrel::Context::SessionState::Opened &&
               Client().GetSession()->GetSessionData()->GetSid() != firstSid && Settled();
    }));
    ASSERT_TRUE(SendAndSettle(probe));
    ASSERT_TRUE(SendAndSettle(probe));
    const std::vector<std::string> expected = {"probe|{\"coins\":10}|new", "probe|{\"coins\":10}|same",
                                               "probe|{\"coins\":10}|new", "probe|{\"coins\":10}|same"};
    EXPECT_EQ(updates.calls, expected);
}
}
