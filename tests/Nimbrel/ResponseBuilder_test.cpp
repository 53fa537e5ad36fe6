#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/Login.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "ReplyFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Nimbrel::Context::Error;
using Nimbrel::Utils::ResponseBuilder;
using Nimbrel::Utils::ResponseData;
using nlohmann::json;

namespace
{
json Ok(const json& data)
{
    return {{"status", "ok"}, {"data", data}};
}

json Fail(const json& data)
{
    return {{"status", "fail"}, {"data", data}};
}

class ResponseBuilderTest : public TestSupport::ReplyFixture
{
protected:
    Nimbrel::Utils::UtilsHelper& Clock() { return *manager.GetUtils()->GetHelper(); }
};

TEST_F(ResponseBuilderTest, TheServerMemberSetsTheSessionEnvironment)
{
    struct Case
    {
        const char* name;
        json reply;
        bool apply;
        std::vector<int32_t> environments;
    };
    const Case cases[] = {
        {"ok without server", Ok(json::object()), true, {2}},
        {"ok with null server", Ok({{"server", nullptr}}), true, {2}},
        {"0 is localhost", Ok({{"server", 0}}), true, {3}},
        {"1 is development", Ok({{"server", 1}}), true, {0}},
        {"2 is staging", Ok({{"server", 2}}), true, {1}},
        {"3 is production", Ok({{"server", 3}}), true, {2}},
        {"7 is production", Ok({{"server", 7}}), true, {2}},
        {"negative is production", Ok({{"server", -1}}), true, {2}},
        {"huge is production", Ok({{"server", 18446744073709551615u}}), true, {2}},
        {"a text is ignored", Ok({{"server", "1"}}), true, {}},
        {"fail without server", Fail(json::object()), true, {}},
        {"fail with server", Fail({{"server", 1}}), true, {0}},
        {"not applied", Ok({{"server", 1}}), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        targets.environments.clear();
        auto request = Batch(1);
        Reply(*request, c.reply, c.apply)->Process();
        EXPECT_EQ(targets.environments, c.environments);
    }
    targets.environments.clear();
    auto request = Batch(1);
    ResponseBuilder local(&manager, &targets);
    local.BuildFailure(*request, Error::NoInternetConnection, "Internal error: No internet connection.");
    local.Process();
    EXPECT_TRUE(targets.environments.empty());
}

TEST_F(ResponseBuilderTest, ServerFieldsApplyOnlyWhileTheFlagIsOn)
{
    const uint64_t now = platform.wallClockMs;
    const json data = {{"stamp", 1000000}, {"ustamp", 77},    {"refresh", 30000},
                       {"delay", 250},     {"rl", "ranks-1"}, {"subscriptions", {{"news", 1}}}};
    // Off: only the subscriptions and the callbacks.
    int successes = 0;
    targets.sender.GetSuccessCallbacks().Add([&](ResponseData*) { ++successes; }, false);
    const uint64_t synced = Clock().GetSyncServerTime();
    auto request = Batch(1, {}, now - 300);
    Reply(*request, Ok(data), false)->Process();
    manager.Update(0.0f);
    EXPECT_EQ(Clock().GetSyncServerTime(), synced);
    EXPECT_EQ(Clock().GetUserTimestamp(), 0);
    EXPECT_TRUE(targets.refresh.empty());
    EXPECT_TRUE(targets.delays.empty());
    EXPECT_EQ(listener.rlChanges, 0);
    EXPECT_EQ(targets.subscriptions, std::vector<json>{data["subscriptions"]});
    EXPECT_EQ(successes, 1);
    // On: the server clock moves on by the 300 ms the request took.
    Reply(*request, Ok(data))->Process();
    EXPECT_EQ(Clock().GetSyncServerTime(), 1000300u);
    EXPECT_EQ(Clock().GetUserTimestamp(), 77);
    EXPECT_EQ(targets.refresh, std::vector<int64_t>{30000});
    EXPECT_EQ(targets.delays, std::vector<int64_t>{250});
    EXPECT_EQ(listener.rlChanges, 0) << "dispatched to the next update";
    manager.Update(0.0f);
    EXPECT_EQ(listener.rlChanges, 1);
}

TEST_F(ResponseBuilderTest, TheRlNoticeComesOncePerChangedText)
{
    const json rls[] = {"", "a", "a", 5, nullptr, "b", "b", ""};
    for (const json& rl : rls) {
        auto request = Batch(1);
        Reply(*request, Ok({{"rl", rl}}))->Process();
        manager.Update(0.0f);
    }
    // "a", "b" and the last empty text differ from the text before them.
    EXPECT_EQ(listener.rlChanges, 3);
}

TEST_F(ResponseBuilderTest, MembersOfUnexpectedTypesAreIgnored)
{
    const json data = {{"stamp", "1000"},
                       {"ustamp", 1.5},
                       {"refresh", "x"},
                       {"delay", json::array()},
                       {"rl", json::object()},
                       {"ub", "evnt"},
                       {"ccrd", json::array({5, "x", nullptr, json::array()})}};
    int successes = 0;
    int failures = 0;
    Nimbrel::Commands::BaseCommand* command = manager.GetCommands()[0];
    command->GetSuccessCallbacks().Add(
        [&](ResponseData* response) {
            EXPECT_EQ(response->GetResult(), json::object());
            ++successes;
        },
        false);
    command->GetFailCallbacks().Add([&](ResponseData*, Error*) { ++failures; }, false);
    const uint64_t synced = Clock().GetSyncServerTime();
    auto request = Batch(3);
    Reply(*request, Ok(data))->Process();
    manager.Update(0.0f);
    EXPECT_EQ(Clock().GetSyncServerTime(), synced);
    EXPECT_EQ(Clock().GetUserTimestamp(), 0);
    EXPECT_TRUE(targets.refresh.empty());
    EXPECT_TRUE(targets.delays.empty());
    EXPECT_EQ(listener.rlChanges, 0);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(module.responses.size(), 1u);
}

TEST_F(ResponseBuilderTest, OneFailingResultFailsEveryCommandAfterTheSenderHeardOfIt)
{
    std::vector<std::string> calls;
    targets.sender.GetSuccessCallbacks().Add([&](ResponseData*) { calls.push_back("sender ok"); }, false);
    targets.sender.GetFailCallbacks().Add(
        [&](ResponseData*, Error* error) {
            calls.push_back("sender fail " + std::to_string(error->GetCodeValue()));
        },
        false);
    targets.ErrorListeners("basic", 1003)
        .Add([&](ResponseData*, Error*) { calls.push_back("basic 1003"); }, false);
    targets.ErrorListeners("basic", 1004)
        .Add([&](ResponseData*, Error*) { calls.push_back("basic 1004"); }, false);
    for (size_t i = 0; i < 3; ++i) {
        Nimbrel::Commands::BaseCommand* command = manager.GetCommands()[i];
        command->GetSuccessCallbacks().Add(
            [&, i](ResponseData* response) {
                EXPECT_EQ(response->GetCurrentIndex(), static_cast<int32_t>(i));
                calls.push_back("ok " + std::to_string(i));
            },
            false);
        command->GetFailCallbacks().Add(
            [&, i](ResponseData* response, Error* error) {
                EXPECT_EQ(response->GetCommand(), response->GetCommands()[i]);
                calls.push_back("fail " + std::to_string(i) + " " + error->GetMessage());
            },
            false);
    }
    const json failing = {{"error", {{"code", 1003}, {"domain", "basic"}, {"msg", "gone"}}}};
    struct Case
    {
        const char* name;
        json reply;
        std::vector<std::string> calls;
        size_t modules;
    };
    const Case cases[] = {
        {"second result fails",
         Ok({{"ccrd", json::array({json::object(), failing, json::object()})}}),
         {"sender fail 1003", "basic 1003", "fail 0 gone", "fail 1 gone", "fail 2 gone"},
         1},
        {"batch error wins over the results",
         Fail({{"error", {{"code", 1004}, {"domain", "basic"}, {"msg", "batch"}}},
               {"ccrd", json::array({failing})}}),
         {"sender fail 1004", "basic 1004", "fail 0 batch", "fail 1 batch", "fail 2 batch"},
         0},
        {"no error", Ok({{"ccrd", json::array({json::object()})}}), {"sender ok", "ok 0", "ok 1", "ok 2"}, 1},
        {"null errors are none",
         Ok({{"error", nullptr}, {"ccrd", json::array({{{"error", nullptr}}})}}),
         {"sender ok", "ok 0", "ok 1", "ok 2"},
         1},
        {"fail without an error", Fail(json::object()), {"sender ok", "ok 0", "ok 1", "ok 2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        module.responses.clear();
        auto request = Batch(3);
        Reply(*request, c.reply)->Process();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(module.responses.size(), c.modules);
    }
}

TEST_F(ResponseBuilderTest, TransportFailuresWhilePausedAreSilentAndEveryFailureIsLoggedOnce)
{
    std::vector<bool> silent;
    targets.sender.GetFailCallbacks().Add(
        [&](ResponseData*, Error* error) { silent.push_back(error->IsSilent()); }, false);
    struct Case
    {
        const char* domain;
        int code;
        bool local; // built on the device rather than read from a reply's "error"
        bool silentWhilePaused;
    };
    const Case cases[] = {
        {"internal", 0, true, false}, {"internal", 7, true, false}, {"internal", 8, true, true},
        {"internal", 9, true, true},  {"internal", 10, true, true}, {"internal", 11, true, true},
        {"internal", 12, true, true}, {"internal", 13, true, true}, {"internal", 14, true, false},
        {"internal", 9, false, true}, {"basic", 9, false, false},
    };
    for (bool paused : {true, false}) {
        if (paused)
            manager.OnPause();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code) + (paused ? " paused" : ""));
            silent.clear();
            auto request = Batch(1);
            ResponseBuilder builder(&manager, &targets);
            if (c.local)
                builder.BuildFailure(*request, c.code, "");
            else
                builder.BuildFromReply(*request, Fail({{"error", {{"code", c.code}, {"domain", c.domain}}}}));
            builder.Process();
            EXPECT_EQ(silent, std::vector<bool>{paused && c.silentWhilePaused});
        }
        if (paused)
            manager.OnResume();
    }

    auto request = Batch(1);
    ResponseBuilder builder(&manager, &targets);
    builder.BuildFailure(*request, Error::NoInternetConnection, "Internal error: No internet connection.");
    EXPECT_EQ(
        builder.GetResponseData()->GetRoot(),
        (json{{"error",
               {{"code", 9}, {"domain", "internal"}, {"msg", "Internal error: No internet connection."}}}}));
    builder.Process();
    const std::string log = platform.Log();
    const std::string line =
        "Nimbrel::ERROR ResponseBuilder::ParseCCRData('Internal error: No internet connection.', '9')\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line));
    EXPECT_NE(log.find("ResponseBuilder::ParseCCRData('', '14')"), std::string::npos);
}

TEST_F(ResponseBuilderTest, SubscriptionsAreHandedOnWheneverTheKeyExists)
{
    for (const json& data :
         {json{{"subscriptions", nullptr}}, json{{"subscriptions", {{"a", 1}}}}, json::object()}) {
        auto request = Batch(1);
        Reply(*request, Fail(data))->Process();
    }
    EXPECT_EQ(targets.subscriptions, (std::vector<json>{nullptr, {{"a", 1}}}));
}
}

namespace
{
TEST_F(ResponseBuilderTest, AnAccountLoginResultHandsItsEmailToTheConversionMeasurement)
{
    Nimbrel::Utils::RequestData request;
    request.AddCommand(manager.GetCommand<Nimbrel::Plugins::HarbrookId::Commands::Login>(), nullptr, nullptr);
    Reply(request, Ok({{"ccrd", {{{"email", "c@example.com"}}}}}))->Process();
    EXPECT_EQ(platform.conversionEmails, std::vector<std::string>{"c@example.com"});
}
}
