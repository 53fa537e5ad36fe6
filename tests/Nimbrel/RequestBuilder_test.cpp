#include "support/ClientFixture.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RestorableRequestBuilder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using Nimbrel::Commands::BaseCommand;
using Nimbrel::Utils::RequestBuilder;
using Nimbrel::Utils::RequestBuildersHolder;
using nlohmann::json;

namespace
{
// A command that builds its own data and counts the builds.
class CountingCommand : public BaseCommand
{
public:
    CountingCommand(const Object* owner, const char* name, int allowDuplicates)
        : BaseCommand(owner, name, allowDuplicates, 0)
    {}
    json* BuildData() override
    {
        ++builds;
        Payload() = {{"built", builds}};
        return &Payload();
    }
    int builds = 0;
};

class RequestBuilderTest : public TestSupport::ClientFixture
{
protected:
    json Body(RequestBuilder& builder) { return builder.Build(nullptr).GetBody(); }
};

TEST_F(RequestBuilderTest, DuplicatesAreRecognisedByObjectAndTheLastAddWins)
{
    BaseCommand single(&Client(), "single", 0, 0);
    BaseCommand twin(&Client(), "single", 0, 0);
    BaseCommand many(&Client(), "many", 1, 0);
    RequestBuilder builder(&Client(), 0.0f);
    int a = 0, b = 0, c = 0;
    const json payloadA{{"v", "A"}};
    builder.AddCommand(&single, &payloadA, &a);
    builder.AddCommand(&many, nullptr, nullptr);
    builder.AddCommand(&twin, nullptr, nullptr);
    builder.AddCommand(&single, std::make_unique<json>(json{{"v", "B"}}).get(), &b);
    builder.AddCommand(&many, nullptr, nullptr);
    const json payloadC{{"v", "C"}};
    builder.AddCommand(&single, &payloadC, &c);
    const auto& data = builder.GetRequestData();
    ASSERT_EQ(data.GetCommands().size(), 4u);
    EXPECT_EQ(data.GetCommands(), (std::vector<BaseCommand*>{&many, &twin, &many, &single}));
    EXPECT_EQ(data.GetUserData().back(), &c);
    EXPECT_EQ(data.GetUserData().size(), 4u);
    EXPECT_EQ(data.GetPayloads().size(), 4u);
    EXPECT_EQ(data.GetPayloads().back(), payloadC);
    EXPECT_EQ(Body(builder)["cmd"], "many:single:many:single");
}

TEST_F(RequestBuilderTest, DataThatIsNotAnObjectLetsTheCommandBuildItsOwn)
{
    CountingCommand command(&Client(), "c", 1);
    RequestBuilder builder(&Client(), 0.0f);
    const json object{{"given", true}};
    const json array = json::array({1});
    builder.AddCommand(&command, &object, nullptr);
    EXPECT_EQ(command.builds, 0);
    builder.AddCommand(&command, &array, nullptr);
    builder.AddCommand(&command, nullptr, nullptr);
    EXPECT_EQ(command.builds, 2);
    EXPECT_EQ(builder.GetRequestData().GetPayloads(),
              json::array({object, json{{"built", 1}}, json{{"built", 2}}}));

    BaseCommand plain(&Client(), "plain", 0);
    RequestBuilder other(&Client(), 0.0f);
    other.AddCommand(&plain, nullptr, nullptr);
    EXPECT_EQ(other.GetRequestData().GetPayloads(), json::array({json::object()}));
}

TEST_F(RequestBuilderTest, TextThatIsNotUtf8IsRefusedAndTheBatchKeepsWhatItHad)
{
    BaseCommand command(&Client(), "upd-player-profile", 1);
    RequestBuilder builder(&Client(), 0.0f);
    const json good{{"name", "Ann"}};
    builder.AddCommand(&command, &good, nullptr);
    for (const json& bad : {json{{"name", "Ann\xc3"}}, json{{"list", json::array({"ok", "\xff"})}}}) {
        EXPECT_THROW(builder.AddCommand(&command, &bad, nullptr), json::type_error);
    }
    EXPECT_EQ(builder.GetRequestData().GetPayloads(), json::array({good}));
    EXPECT_NO_THROW(builder.GetRequestData().ValidatePayloads());

    // Through the manager the command fails with a clear error and nothing is queued.
    const json bad{{"name", "Ann\xc3"}};
    EXPECT_EQ(Client().Send(&command, bad, nullptr, false), 0);
    EXPECT_NE(platform.Log().find("Nimbrel::ERROR Manager::Send('upd-player-profile: "), std::string::npos)
        << platform.Log();
    for (RequestBuilder* held : Client().GetRequestBuildersHolder().GetBuilders(true))
        EXPECT_EQ(held->GetCommandCount(), 0u);
}

TEST_F(RequestBuilderTest, BodyMembersByBatch)
{
    struct Case
    {
        const char* name;
        std::vector<json> payloads;
        bool sandbox;
        std::string playerId;
        bool force;
        json expectedData;
    };
    const Case cases[] = {
        {"empty payloads send no ccd",
         {json::object(), json::array()},
         false,
         "",
         false,
         json{{"gv", "1.4.2"}}},
        {"one payload sends them all",
         {json::object(), json{{"a", 1}}},
         false,
         "",
         false,
         json{{"gv", "1.4.2"}, {"ccd", json::array({json::object(), json{{"a", 1}}})}}},
        {"sandbox, player and force",
         {json::object()},
         true,
         "p1",
         true,
         json{{"gv", "1.4.2"}, {"sandbox", true}, {"pid", "p1"}, {"force", true}}},
        {"no commands", {}, false, "", false, json{{"gv", "1.4.2"}}},
    };
    Client().GetSettings()->Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client().GetSettings()->SetSandbox(c.sandbox, true);
        RequestBuilder builder(&Client(), 0.0f);
        std::vector<std::unique_ptr<BaseCommand>> commands;
        std::string names;
        for (size_t i = 0; i < c.payloads.size(); ++i) {
            commands.push_back(
                std::make_unique<BaseCommand>(&Client(), ("c" + std::to_string(i)).c_str(), 0));
            json payload = c.payloads[i];
            builder.AddCommand(commands.back().get(), &payload, nullptr);
            names += (i ? ":" : "") + commands.back()->GetName();
        }
        builder.SetPlayerId(c.playerId);
        if (c.force)
            builder.SetForce();
        json body = Body(builder);
        EXPECT_EQ(body["v"], "1.0");
        EXPECT_EQ(body["cmd"], names);
        EXPECT_EQ(body["data"], c.expectedData);
    }
}

TEST_F(RequestBuilderTest, RestorableBuilderSendsTheSavedBatch)
{
    const json saved{{"cmd", "buy:refresh"},
                     {"pid", "old"},
                     {"sess", {{"sid", "s1"}}},
                     {"ccd", json::array({json{{"x", 1}}, json::object()})},
                     {"blobs", json::object()}};
    Nimbrel::Utils::RestorableRequestBuilder builder(&Client(), saved);
    builder.SetPlayerId("current");
    json body = Body(builder);
    EXPECT_EQ(body["cmd"], "buy:refresh");
    EXPECT_EQ(body["data"]["pid"], "old");
    EXPECT_EQ(body["data"]["sess"], saved["sess"]);
    EXPECT_EQ(body["data"]["ccd"], saved["ccd"]);
    EXPECT_FALSE(body["data"].contains("blobs"));

    Nimbrel::Utils::RestorableRequestBuilder bare(&Client(), json{{"cmd", "x"}, {"ccd", json::array()}});
    json bareBody = Body(bare);
    EXPECT_EQ(bareBody["data"]["ccd"], json::array());
    EXPECT_FALSE(bareBody["data"].contains("pid"));
}

TEST_F(RequestBuilderTest, DelayCountsDownToReady)
{
    RequestBuilder builder(&Client(), 0.5f);
    EXPECT_FALSE(builder.IsReady());
    builder.Update(0.25f);
    EXPECT_FALSE(builder.IsReady());
    builder.Update(0.25f);
    EXPECT_TRUE(builder.IsReady());
    RequestBuilder ready(&Client(), 0.0f);
    ready.Update(1.0f);
    EXPECT_TRUE(ready.IsReady());
    ready.SetDelay(1.0f);
    EXPECT_FALSE(ready.IsReady());
}

TEST_F(RequestBuilderTest, HoldersTakeBuildersRecursivelyOrNot)
{
    RequestBuildersHolder parent(&Client());
    RequestBuildersHolder child(&Client());
    parent.AddHolder(&child);
    auto* a = new RequestBuilder(&Client(), 0.0f);
    auto* b = new RequestBuilder(&Client(), 0.0f);
    auto* c = new RequestBuilder(&Client(), 0.0f);
    parent.AddBuilder(a);
    parent.AddBuilder(b);
    parent.AddBuilder(a);
    child.AddBuilder(c);
    EXPECT_EQ(parent.GetBuilders(true), (std::vector<RequestBuilder*>{a, b, c}));
    std::vector<RequestBuilder*> own = parent.TakeBuilders(false);
    EXPECT_EQ(own, (std::vector<RequestBuilder*>{a, b}));
    EXPECT_EQ(child.GetBuilders(false), (std::vector<RequestBuilder*>{c}));
    parent.AddBuilder(a);
    std::vector<RequestBuilder*> all = parent.TakeBuilders(true);
    EXPECT_EQ(all, (std::vector<RequestBuilder*>{a, c}));
    EXPECT_TRUE(parent.GetBuilders(true).empty());
    delete a;
    delete b;
    delete c;
}

TEST_F(RequestBuilderTest, RestorableCommandsAloneSurviveTheCut)
{
    BaseCommand keep(&Client(), "keep", 1);
    BaseCommand drop(&Client(), "drop", 0);
    RequestBuilder builder(&Client(), 0.0f);
    int k1 = 1, k2 = 2;
    const json p1{{"n", 1}}, p2{{"n", 2}}, p3{{"n", 3}};
    builder.AddCommand(&drop, &p1, nullptr);
    builder.AddCommand(&keep, &p2, &k1);
    builder.AddCommand(&keep, &p3, &k2);
    auto& data = builder.GetRequestData();
    EXPECT_TRUE(data.HasRestorableCommands());
    data.RemoveNonRestorableCommands();
    EXPECT_EQ(data.GetCommands(), (std::vector<BaseCommand*>{&keep, &keep}));
    EXPECT_EQ(data.GetUserData(), (std::vector<void*>{&k1, &k2}));
    EXPECT_EQ(data.GetPayloads(), json::array({p2, p3}));
}
}
