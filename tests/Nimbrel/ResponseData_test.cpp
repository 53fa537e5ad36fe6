/*
 * Answers batches of commands with hand-written JSON and checks what ResponseData makes of each
 * reply. Reply gives a builder whose GetResponseData can be read at once; callbacks run and user
 * data is fulfilled when Process is called. Results, commands and user data are looked up by
 * position in the batch, so one index means the same command in the request and in the ccrd array.
 * User data is either a NimbrelUserData, known to the manager and holding a promise, or a plain
 * pointer that is handed back as it came.
 */
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Utils/NimbrelUserData.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "ReplyFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

using Nimbrel::Context::Error;
using Nimbrel::Utils::NimbrelUserData;
using Nimbrel::Utils::ResponseBuilder;
using Nimbrel::Utils::ResponseData;
using nlohmann::json;

namespace
{
class ResponseDataTest : public TestSupport::ReplyFixture
{
};

// Three commands are asked for their results under five shapes of data, and then index 3, one past
// the batch. Where there is no object GetResult falls back to an empty one, while GetResultValue
// gives the element as it came and null for none.
TEST_F(ResponseDataTest, ResultsAreTheObjectsOfCcrdAndAnEmptyObjectOtherwise)
{
    const json a = {{"a", 1}};
    const json b = {{"b", 2}};
    struct Case
    {
        const char* name;
        json data;
        // Counts the elements of ccrd whatever their kind: 5, null and a make 3, although just one
        // of them is an object.
        size_t count;
        // A null here stands for the empty object that GetResult returns; the comparison below
        // swaps it in.
        std::vector<json> results;
        // The elements as they came; null for none.
        std::vector<json> values;
    };
    const Case cases[] = {
        {"no ccrd", json::object(), 0, {{}, {}, {}}, {{}, {}, {}}},
        {"two results for three commands", {{"ccrd", {a, b}}}, 2, {a, b, {}}, {a, b, {}}},
        {"a number and null", {{"ccrd", {5, nullptr, a}}}, 3, {{}, {}, a}, {5, {}, a}},
        {"ccrd that is no array", {{"ccrd", a}}, 0, {{}, {}, {}}, {{}, {}, {}}},
        {"data that is no object", json::array({a}), 0, {{}, {}, {}}, {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = Batch(3);
        auto builder = Reply(*request, {{"status", "ok"}, {"data", c.data}});
        ResponseData& response = *builder->GetResponseData();
        EXPECT_EQ(response.GetResultCount(), c.count);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(response.GetResult(i), c.results[static_cast<size_t>(i)] == json()
                                                 ? json::object()
                                                 : c.results[static_cast<size_t>(i)]);
            EXPECT_EQ(response.GetResultValue(i), c.values[static_cast<size_t>(i)]);
            response.SetCurrentIndex(i);
            // Addresses are compared, not values: the current index must lead to the same object
            // as the explicit one, also where the result is missing and a fallback is returned.
            EXPECT_EQ(&response.GetResult(), &response.GetResult(i));
            EXPECT_EQ(&response.GetResultValue(), &response.GetResultValue(i));
        }
        EXPECT_EQ(response.GetResult(3), json::object());
        EXPECT_EQ(response.GetResultValue(3), json());
        EXPECT_EQ(response.GetCommand(3), nullptr);
        EXPECT_EQ(response.GetUserData(3), nullptr);
    }
}

TEST_F(ResponseDataTest, OnlyTheExactStatusOkIsOk)
{
    // The text is matched whole and with its case, so OK, or ok with a trailing space, is not ok.
    for (const char* status : {"ok", "OK", "ok ", "fail", ""}) {
        SCOPED_TRACE(status);
        auto request = Batch(1);
        // Made a string first, because == on two const char pointers would compare addresses.
        EXPECT_EQ(Reply(*request, {{"status", status}, {"data", json::object()}})->GetResponseData()->IsOk(),
                  std::string(status) == "ok");
    }
    auto request = Batch(1);
    ResponseBuilder local(&manager, &targets);
    // No reply exists here: the builder makes the root itself, with an error object and no status,
    // so IsOk has nothing to match.
    local.BuildFailure(*request, Error::Timeout, "");
    EXPECT_FALSE(local.GetResponseData()->IsOk());
    EXPECT_EQ(local.GetResponseData()->GetRoot(), (json{{"error", {{"code", 8}, {"domain", "internal"}}}}));
}

TEST_F(ResponseDataTest, TheRequestItsCommandsAndTheBuildersFlagsAreSeenThroughIt)
{
    Nimbrel::Utils::RequestBuilder requestBuilder(&manager, 0.0f);
    const json payload = {{"x", 1}};
    int value = 0;
    requestBuilder.AddCommand(manager.GetCommands()[0], &payload, &value);
    // A command added without payload still takes its place: its entry in GetRequestCommandData is
    // an empty object, which keeps the later positions aligned.
    requestBuilder.AddCommand(manager.GetCommands()[1], nullptr, nullptr);
    Nimbrel::Utils::RequestData& request = requestBuilder.Build(nullptr);
    request.SetSendTime(1234);
    // The last argument is what AppliesServerFields reports below.
    auto builder = Reply(request, {{"status", "ok"}, {"data", json::object()}}, false);
    builder->SetRetryScheduled(true);
    const ResponseData& response = *builder->GetResponseData();
    EXPECT_EQ(response.GetRequest(), request.GetBody());
    EXPECT_EQ(response.GetRequestCommandData(), (json::array({payload, json::object()})));
    EXPECT_EQ(response.GetCommands(), request.GetCommands());
    // The address of a plain int, not of a NimbrelUserData, so nothing is unwrapped.
    EXPECT_EQ(response.GetUserData(0), &value);
    EXPECT_EQ(response.GetRequestTime(), 1234);
    EXPECT_FALSE(response.AppliesServerFields());
    EXPECT_TRUE(response.IsRetryScheduled());
}

TEST_F(ResponseDataTest, UserDataIsFulfilledWithTheBatchOutcomeAndHandsBackTheValue)
{
    const json failing = {{"error", {{"code", 7}}}};
    struct Case
    {
        const char* name;
        json reply;
        bool succeeded;
    };
    // The outcome belongs to the batch: one failing result gives false to both commands' user
    // data. It follows the errors and not the status, so a fail without an error still completes
    // with true.
    const Case cases[] = {
        {"ok", {{"status", "ok"}, {"data", {{"ccrd", {json::object(), json::object()}}}}}, true},
        {"one failing result", {{"status", "ok"}, {"data", {{"ccrd", {json::object(), failing}}}}}, false},
        {"fail without error", {{"status", "fail"}, {"data", json::object()}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int first = 1;
        int second = 2;
        auto* a = new NimbrelUserData(&manager, &first);
        auto* b = new NimbrelUserData(&manager, &second);
        // Taken before Process, since the manager no longer has the user data afterwards.
        std::future<bool> futureA = a->GetCompletion().get_future();
        std::future<bool> futureB = b->GetCompletion().get_future();
        std::vector<void*> seen;
        Nimbrel::Commands::BaseCommand* command = manager.GetCommands()[1];
        // Without an index GetUserData answers for the command whose callback is running, and
        // gives the int behind the NimbrelUserData, not the wrapper.
        auto record = [&](ResponseData* response) { seen.push_back(response->GetUserData()); };
        auto successToken = command->GetSuccessCallbacks().AddWeak(record, false);
        // Recording on both paths makes seen hold one entry whichever way the command ends. Both
        // callbacks write to seen by reference; the tokens are declared after it and so are
        // destroyed first.
        auto failToken =
            command->GetFailCallbacks().AddWeak([&](ResponseData* r, Error*) { record(r); }, false);
        auto request = Batch(2, {a, b});
        Reply(*request, c.reply)->Process();
        // A wait of zero asks whether Process has already set the value. It has to stop the test,
        // because get on an unfulfilled future would block.
        ASSERT_EQ(futureA.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(futureA.get(), c.succeeded);
        EXPECT_EQ(futureB.get(), c.succeeded);
        EXPECT_EQ(seen, std::vector<void*>{&second});
        EXPECT_FALSE(manager.HasUserData(a));
    }
}

TEST_F(ResponseDataTest, UserDataDestroyedOrForeignIsLeftAlone)
{
    int foreign = 0;
    int value = 3;
    // Made first, so that it cannot take the address of the one destroyed.
    auto* early = new NimbrelUserData(&manager, &value);
    auto* destroyed = new NimbrelUserData(&manager, &value);
    std::future<bool> broken = destroyed->GetCompletion().get_future();
    // Destroying the object destroys its promise, so the future is left with broken_promise.
    delete destroyed;
    // EXPECT_THROW checks just the type. The inner try looks at the code and rethrows, so that the
    // outer check still sees the exception.
    EXPECT_THROW(
        {
            try {
                broken.get();
            } catch (const std::future_error& error) {
                EXPECT_EQ(error.code(), std::future_errc::broken_promise);
                throw;
            }
        },
        std::future_error);

    // Fulfilled by somebody else: the reply goes on and still hands back the value.
    early->GetCompletion().set_value(true);
    // From here on destroyed serves as an address and is not dereferenced by the test. The manager
    // no longer knows it, so it comes back unchanged, like the foreign pointer, while early is
    // unwrapped to value.
    auto request = Batch(3, {&foreign, destroyed, early});
    auto builder = Reply(*request, {{"status", "ok"}, {"data", json::object()}});
    builder->Process();
    const ResponseData& response = *builder->GetResponseData();
    EXPECT_EQ(response.GetUserData(0), &foreign);
    EXPECT_EQ(response.GetUserData(1), destroyed);
    EXPECT_EQ(response.GetUserData(2), &value);
    EXPECT_FALSE(manager.HasUserData(early));
    // A promise that already has its value throws when set again; Process gets past that and
    // leaves a log line.
    EXPECT_NE(platform.Log().find("ResponseData::CompleteUserData("), std::string::npos);
}
}
