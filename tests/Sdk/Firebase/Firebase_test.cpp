// The cloud kit's stand-in: the journal of each group's calls, futures completed on the kit's thread
// with what its answers file says, bad answers files and the reset.
#include "Sdk/Firebase/Analytics.h"
#include "Sdk/Firebase/AppCheck.h"
#include "Sdk/Firebase/CrashReports.h"
#include "Sdk/Firebase/DynamicLinks.h"
#include "Sdk/Firebase/Firebase.h"
#include "Sdk/Firebase/RemoteConfig.h"

#include "support/JsonLines.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using firebase::Future;
using firebase::FutureStatus;
using nlohmann::json;
using TestSupport::ReadJsonLines;

// What one completion callback saw, and on which thread.
template <typename T> struct Seen
{
    // Differs from the test's own thread when the callback ran where the kit promises; the tests
    // compare the two ids.
    std::thread::id thread;
    FutureStatus status = FutureStatus::Pending;
    int error = 0;
    std::string message;
    // Stays empty when the future completed without a value, so a missing result can be told from
    // an empty string or false.
    std::optional<T> result;
};

// Bridges a future's callback to the waiting test. The callback holds a bare pointer to this
// object, so the object must stay alive until the callback has run; calling Wait before leaving
// the scope ensures that in the passing case.
template <typename T> struct Completion
{
    // Registers the callback and returns at once. Use one object per future, since a second
    // callback would overwrite the first one's record and the latch would already be open.
    void Attach(const Future<T>& future)
    {
        future.OnCompletion([this](const Future<T>& done) {
            Seen<T> seen;
            seen.thread = std::this_thread::get_id();
            seen.status = done.Status();
            seen.error = done.Error();
            seen.message = done.ErrorMessage();
            // Result() may be null, as it is for an invalid future, and the value is copied out so
            // that the record does not depend on the future's storage.
            if (const T* result = done.Result())
                seen.result = *result;
            {
                // The inner scope drops the lock before the latch opens, so the thread woken in
                // Wait can take the mutex straight away.
                std::lock_guard<std::mutex> lock(mutex);
                this->seen = seen;
            }
            // Opened last: once Wait returns, the record is known to be filled in.
            ran.Open();
        });
    }
    // What the callback saw once it ran; a failed test when it does not.
    Seen<T> Wait()
    {
        // A timeout is a non-fatal failure, so the test goes on with a default record: status
        // Pending, error 0 and no result.
        EXPECT_TRUE(ran.Wait());
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

    std::mutex mutex;
    Seen<T> seen;
    TestSupport::Latch ran;
};

// A void future has no value to copy, and std::optional<void> is not a legal type, so this version
// keeps the status and error as plain fields.
template <> struct Completion<void>
{
    void Attach(const Future<void>& future)
    {
        future.OnCompletion([this](const Future<void>& done) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                thread = std::this_thread::get_id();
                status = done.Status();
                error = done.Error();
            }
            ran.Open();
        });
    }
    // Returns nothing; callers read status and error directly afterwards, which is sound because
    // both were written before the latch opened.
    void Wait() { EXPECT_TRUE(ran.Wait()); }

    std::mutex mutex;
    std::thread::id thread;
    FutureStatus status = FutureStatus::Pending;
    int error = 0;
    TestSupport::Latch ran;
};

// Gives each test a freshly reset kit with an empty answers setting and a journal in its own
// temporary directory. The suite names further down are aliases of this one class, so a change
// here reaches all of them.
class FirebaseKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the reset because Reset reads these variables again; a value left in the
        // developer's shell would otherwise decide the replies.
        unsetenv("SKYHAUL_FIREBASE_ANSWERS");
        unsetenv("SKYHAUL_FIREBASE_JOURNAL");
        firebase::Reset();
        m_Journal = m_Dir.Path() + "firebase.jsonl";
        // Has to follow Reset, which closes whatever journal is open.
        firebase::SetJournalPath(m_Journal);
    }
    // Drops completions still queued, lifts a hold and closes the journal while m_Dir still
    // exists, since members are destroyed after TearDown.
    void TearDown() override { firebase::Reset(); }
    // The file is read during this call, which is why a bad file's log line can be captured around
    // it. Repeated calls in one test overwrite the same answers.json.
    void Answer(const std::string& text) { firebase::SetAnswersPath(m_Dir.WriteFile("answers.json", text)); }
    std::vector<json> Journal() const { return ReadJsonLines(m_Journal); }

    TestSupport::TempDir m_Dir;
    std::string m_Journal;
};

// Makes one request and blocks for its reply. Completions must not be on hold, or the wait fails.
// The request also adds a line to the journal.
Seen<std::string> InstanceId()
{
    Completion<std::string> completion;
    completion.Attach(firebase::analytics::GetInstanceId());
    return completion.Wait();
}

// Fetches and activates the service's values; whether they became active.
std::optional<bool> FetchAndActivate()
{
    // Asks for the instance itself instead of taking it as an argument, so each use of this helper
    // journals three calls: GetInstance, Fetch and Activate.
    firebase::remote_config::RemoteConfig* config =
        firebase::remote_config::RemoteConfig::GetInstance(nullptr);
    Completion<void> fetched;
    fetched.Attach(config->Fetch());
    // The fetch is finished before activation is requested, so Activate has the fetched values to
    // work on.
    fetched.Wait();
    Completion<bool> activated;
    activated.Attach(config->Activate());
    return activated.Wait().result;
}

using FirebaseAnalytics = FirebaseKitTest;

TEST_F(FirebaseAnalytics, JournalHoldsEachCallWithItsParameters)
{
    firebase::App* app = firebase::App::Create();
    firebase::analytics::Initialize(*app);
    firebase::analytics::LogEvent("shop_visit");
    const std::string source = "daily_reward";
    // One entry for each kind of value. The shift is done on an int64_t, as an int cannot be
    // shifted by 40; the result, 1099511627776, shows that values beyond 32 bits survive. The cast
    // on nullptr selects the text constructor, and the journal shows such a value as null.
    firebase::analytics::Parameter params[] = {{"type", source.c_str()},
                                               {"value", 0},
                                               {"big", int64_t(1) << 40},
                                               {"none", static_cast<const char*>(nullptr)}};
    firebase::analytics::LogEvent("earn_virtual_currency", params, 4);
    firebase::analytics::SetUserProperty("PUSH_NOTIFICATION", "ACCEPTED");
    firebase::analytics::SetUserProperty("allow_personalized_ads", nullptr);
    // The handle is dropped at once, yet the call is still expected in the journal: a line records
    // the request, not its completion.
    firebase::analytics::GetInstanceId().Release();
    firebase::analytics::Terminate();
    // Deleting the app writes App.Destroy, so it must come before the journal is read.
    delete app;

    const std::vector<json> expected = {
        {{"call", "App.Create"}},
        {{"call", "Analytics.Initialize"}},
        {{"call", "Analytics.LogEvent"}, {"name", "shop_visit"}, {"parameters", json::array()}},
        json::parse(R"({"call": "Analytics.LogEvent", "name": "earn_virtual_currency",
                        "parameters": [{"name": "type", "value": "daily_reward"}, {"name": "value", "value": 0},
                                       {"name": "big", "value": 1099511627776}, {"name": "none", "value": null}]})"),
        {{"call", "Analytics.SetUserProperty"}, {"name", "PUSH_NOTIFICATION"}, {"value", "ACCEPTED"}},
        {{"call", "Analytics.SetUserProperty"}, {"name", "allow_personalized_ads"}, {"value", nullptr}},
        {{"call", "Analytics.GetInstanceId"}},
        {{"call", "Analytics.Terminate"}},
        {{"call", "App.Destroy"}},
    };
    // The whole list is compared, so an extra, missing or reordered line fails as well as a wrong
    // one.
    EXPECT_EQ(Journal(), expected);
}

using FirebaseFuture = FirebaseKitTest;

TEST_F(FirebaseFuture, CompletesOnTheKitsThreadWithTheAnswersReply)
{
    // The rows show that status and error are independent. Error 7 alone leaves the future
    // Complete and the id "x" readable, while status "invalid" removes the result and still
    // carries its error, -3. With no answers at all the id is "instance-id".
    const struct
    {
        const char* answers;
        FutureStatus status;
        int error;
        const char* message;
        std::optional<std::string> id;
    } cases[] = {
        {"{}", FutureStatus::Complete, 0, "", std::string("instance-id")},
        {R"({"analytics": {"instanceId": {"id": "abc123"}}})", FutureStatus::Complete, 0, "",
         std::string("abc123")},
        {R"({"analytics": {"instanceId": {"error": 7, "message": "no network", "id": "x"}}})",
         FutureStatus::Complete, 7, "no network", std::string("x")},
        {R"({"analytics": {"instanceId": {"status": "invalid", "error": -3}}})", FutureStatus::Invalid, -3,
         "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        // Each row replaces the answers before making its request, so the loop needs no reset
        // between rows.
        Answer(c.answers);
        const Future<std::string> future = firebase::analytics::GetInstanceId();
        Completion<std::string> completion;
        completion.Attach(future);
        const Seen<std::string> seen = completion.Wait();
        // The kit must not run the callback inside OnCompletion or the request, which would put it
        // on this thread.
        EXPECT_NE(seen.thread, std::this_thread::get_id());
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.error, c.error);
        EXPECT_EQ(seen.message, c.message);
        EXPECT_EQ(seen.result, c.id);
        // A poll of the handle agrees with the callback.
        EXPECT_EQ(future.Status(), c.status);
        EXPECT_EQ(future.Error(), c.error);
    }
}

// Covers two edge cases of registration: a callback attached after completion, and one whose
// handle is released before completion.
TEST_F(FirebaseFuture, CallbacksOfACompletedOrReleasedFutureStillRunOnTheKitsThread)
{
    Future<std::string> future = firebase::analytics::GetInstanceId();
    Completion<std::string> first;
    first.Attach(future);
    first.Wait();
    Completion<std::string> late;
    // The future is already complete here, so an implementation that called back immediately would
    // run on the test's thread and fail the thread check below.
    late.Attach(future);
    const Seen<std::string> seen = late.Wait();
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.result, std::optional<std::string>("instance-id"));

    // Without the hold the kit's thread could complete the request before Release, and the case of
    // releasing a pending future would be tested only by luck.
    firebase::HoldCompletions(true);
    Future<std::string> released = firebase::analytics::GetInstanceId();
    Completion<std::string> afterRelease;
    afterRelease.Attach(released);
    released.Release();
    // Release empties this handle but not the request: the handle reads as Invalid with no result,
    // while the callback attached earlier still receives the id once the hold ends.
    EXPECT_EQ(released.Status(), FutureStatus::Invalid);
    EXPECT_EQ(released.Result(), nullptr);
    firebase::HoldCompletions(false);
    EXPECT_EQ(afterRelease.Wait().result, std::optional<std::string>("instance-id"));
}

TEST_F(FirebaseFuture, HeldCompletionsStayPendingAndRunInRequestOrderWhenReleased)
{
    firebase::remote_config::RemoteConfig* config =
        firebase::remote_config::RemoteConfig::GetInstance(nullptr);
    // The callbacks write to order on the kit's thread and the test reads it on its own, so both
    // sides take this mutex. Both locals must outlive the callbacks, which hold references to
    // them.
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](const char* name) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(name);
    };
    // Set before the first request, so that none of the three can complete while the others are
    // being made.
    firebase::HoldCompletions(true);
    const Future<std::string> id = firebase::analytics::GetInstanceId();
    const Future<void> initialized = config->Initialize();
    const Future<void> fetched = config->Fetch();
    id.OnCompletion([&](const Future<std::string>&) { note("id"); });
    initialized.OnCompletion([&](const Future<void>&) { note("initialize"); });
    fetched.OnCompletion([&](const Future<void>&) { note("fetch"); });
    // Held completions do not count as work in progress: the call returns although three are
    // waiting. The time limit turns a kit that waits for them into a failed test instead of a
    // hang.
    TestSupport::ReturnsWithin(firebase::WaitUntilIdle);
    EXPECT_EQ(id.Status(), FutureStatus::Pending);
    EXPECT_EQ(id.Result(), nullptr);
    EXPECT_EQ(initialized.Status(), FutureStatus::Pending);
    EXPECT_EQ(fetched.Status(), FutureStatus::Pending);

    firebase::HoldCompletions(false);
    // With the hold lifted, idle means that the three callbacks have run, so the statuses and the
    // recorded order can be checked without further waiting.
    TestSupport::ReturnsWithin(firebase::WaitUntilIdle);
    EXPECT_EQ(id.Status(), FutureStatus::Complete);
    EXPECT_EQ(*id.Result(), "instance-id");
    EXPECT_EQ(fetched.Status(), FutureStatus::Complete);
    std::lock_guard<std::mutex> lock(mutex);
    // The futures are of different types and groups, which shows that one queue orders them all,
    // not one queue per group.
    EXPECT_EQ(order, (std::vector<std::string>{"id", "initialize", "fetch"}));
}

TEST_F(FirebaseFuture, ACallbackMayMakeTheNextRequest)
{
    Answer(R"({"remoteConfig": {"values": {"churn": "2"}}})");
    firebase::remote_config::RemoteConfig* config =
        firebase::remote_config::RemoteConfig::GetInstance(nullptr);
    // Declared outside the callback because the inner Attach stores a pointer to it, and that
    // second callback runs after the first has returned.
    Completion<bool> activated;
    // Activate is requested from the kit's own thread, so a kit that held its lock while running
    // callbacks would deadlock here. The future from Fetch is a temporary that dies at the end of
    // this line, and its callback must run all the same.
    config->Fetch().OnCompletion([&](const Future<void>&) { activated.Attach(config->Activate()); });
    EXPECT_EQ(activated.Wait().result, std::optional<bool>(true));
    EXPECT_EQ(config->GetString("churn"), "2");
}

using FirebaseRemoteConfig = FirebaseKitTest;

TEST_F(FirebaseRemoteConfig, FetchedValuesOverTheDefaultsOnlyOnceActivated)
{
    // Three keys share a prefix or have a default, one has neither. The text "{not json" is
    // deliberate data: values are passed through as text and are not parsed.
    Answer(R"({"remoteConfig": {"values": {"nimbrel_tag_a": "5", "nimbrel_tag_b": "{not json", "churn": "3",
                                            "other": "x"}}})");
    firebase::remote_config::RemoteConfig* config =
        firebase::remote_config::RemoteConfig::GetInstance(nullptr);
    Completion<void> initialized;
    initialized.Attach(config->Initialize());
    initialized.Wait();
    EXPECT_EQ(initialized.status, FutureStatus::Complete);
    // Defaults are given as numbers but read back as decimal text, so -1 becomes "-1".
    config->SetDefaults({{"in_app_purchase", -1}, {"churn", -1}, {"nimbrel_tag_z", 12}});
    EXPECT_EQ(config->GetString("churn"), "-1");
    // A key with neither a default nor an active value reads as an empty text, not as an error.
    EXPECT_EQ(config->GetString("other"), "");

    Completion<void> fetched;
    fetched.Attach(config->Fetch());
    fetched.Wait();
    // Fetching alone changes nothing visible: churn keeps its default "-1" although "3" has
    // arrived, and the prefix search finds just the defaulted key.
    EXPECT_EQ(config->GetString("churn"), "-1");
    EXPECT_EQ(config->GetKeysByPrefix("nimbrel_tag_"), std::vector<std::string>{"nimbrel_tag_z"});

    Completion<bool> activated;
    activated.Attach(config->Activate());
    EXPECT_EQ(activated.Wait().result, std::optional<bool>(true));
    // After activation the search covers fetched and default keys together, in alphabetical order.
    EXPECT_EQ(config->GetKeysByPrefix("nimbrel_tag_"),
              (std::vector<std::string>{"nimbrel_tag_a", "nimbrel_tag_b", "nimbrel_tag_z"}));
    EXPECT_EQ(config->GetString("nimbrel_tag_a"), "5");
    EXPECT_EQ(config->GetString("churn"), "3");
    // The fetched set has no such key, so the default shows through; activation overlays the
    // defaults and does not replace them.
    EXPECT_EQ(config->GetString("in_app_purchase"), "-1");
    EXPECT_EQ(config->GetString("nimbrel_tag_z"), "12");

    // Nothing was fetched since the last activation, so this one succeeds but reports false: the
    // result says whether new values became active.
    Completion<bool> again;
    again.Attach(config->Activate());
    EXPECT_EQ(again.Wait().result, std::optional<bool>(false));

    // Reads are journalled as well as requests, so each GetString above needs its line here. Fetch
    // was called without an argument, and the 43200 seconds, twelve hours, are its default.
    const std::vector<json> expected = {
        {{"call", "RemoteConfig.GetInstance"}},
        {{"call", "RemoteConfig.Initialize"}},
        json::parse(R"({"call": "RemoteConfig.SetDefaults",
                        "defaults": {"in_app_purchase": -1, "churn": -1, "nimbrel_tag_z": 12}})"),
        {{"call", "RemoteConfig.GetString"}, {"key", "churn"}},
        {{"call", "RemoteConfig.GetString"}, {"key", "other"}},
        {{"call", "RemoteConfig.Fetch"}, {"cacheExpirationSeconds", 43200}},
        {{"call", "RemoteConfig.GetString"}, {"key", "churn"}},
        {{"call", "RemoteConfig.GetKeysByPrefix"}, {"prefix", "nimbrel_tag_"}},
        {{"call", "RemoteConfig.Activate"}},
        {{"call", "RemoteConfig.GetKeysByPrefix"}, {"prefix", "nimbrel_tag_"}},
        {{"call", "RemoteConfig.GetString"}, {"key", "nimbrel_tag_a"}},
        {{"call", "RemoteConfig.GetString"}, {"key", "churn"}},
        {{"call", "RemoteConfig.GetString"}, {"key", "in_app_purchase"}},
        {{"call", "RemoteConfig.GetString"}, {"key", "nimbrel_tag_z"}},
        {{"call", "RemoteConfig.Activate"}},
    };
    EXPECT_EQ(Journal(), expected);
}

TEST_F(FirebaseRemoteConfig, FailedStepsLeaveTheValuesInactive)
{
    // In the two fetch rows Activate itself completes with error 0 and merely has nothing to
    // activate. In the last row the fetch works and Activate reports 4. The visible outcome is the
    // same: result false and the default still in force.
    const struct
    {
        const char* name;
        const char* steps;
        int activateError;
    } cases[] = {
        {"fetch error", R"("fetch": {"error": 2, "message": "throttled"})", 0},
        {"fetch invalid", R"("fetch": {"status": "invalid"})", 0},
        {"activation error", R"("activate": {"error": 4})", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the defaults and values of the previous row. It also forgets the answers, so
        // Answer has to come after it, and it closes the journal, which this test does not read.
        firebase::Reset();
        // Splices the row's step in beside the values. The second row gives {"remoteConfig":
        // {"values": {"churn": "3"}, "fetch": {"status": "invalid"}}}, so a value is on offer in
        // every row and only the step fails.
        Answer(std::string(R"({"remoteConfig": {"values": {"churn": "3"}, )") + c.steps + "}}");
        firebase::remote_config::RemoteConfig* config =
            firebase::remote_config::RemoteConfig::GetInstance(nullptr);
        config->SetDefaults({{"churn", -1}});
        Completion<void> fetched;
        fetched.Attach(config->Fetch());
        fetched.Wait();
        Completion<bool> activated;
        activated.Attach(config->Activate());
        const Seen<bool> seen = activated.Wait();
        EXPECT_EQ(seen.error, c.activateError);
        EXPECT_EQ(seen.result, std::optional<bool>(false));
        EXPECT_EQ(config->GetString("churn"), "-1");
        // An empty prefix matches every key.
        EXPECT_EQ(config->GetKeysByPrefix(""), std::vector<std::string>{"churn"});
    }
}

using FirebaseDynamicLinks = FirebaseKitTest;

TEST_F(FirebaseDynamicLinks, InitialisationResultComesFromTheAnswers)
{
    firebase::App* app = firebase::App::Create();
    EXPECT_EQ(firebase::dynamic_links::Initialize(*app), firebase::dynamic_links::InitResult::Success);
    // The result is looked up on each call: the same app, initialised again without Terminate
    // between, now gets the other result.
    Answer(R"({"dynamicLinks": {"initResult": "missingDependency"}})");
    EXPECT_EQ(firebase::dynamic_links::Initialize(*app),
              firebase::dynamic_links::InitResult::MissingDependency);
    firebase::dynamic_links::Terminate();
    delete app;
    const std::vector<json> expected = {{{"call", "App.Create"}},
                                        {{"call", "DynamicLinks.Initialize"}},
                                        {{"call", "DynamicLinks.Initialize"}},
                                        {{"call", "DynamicLinks.Terminate"}},
                                        {{"call", "App.Destroy"}}};
    EXPECT_EQ(Journal(), expected);
}

// Requests one link and waits for it. The components are journalled with the path length, which is
// "short" unless the caller passes another.
Seen<firebase::dynamic_links::GeneratedDynamicLink>
ShortLink(const firebase::dynamic_links::DynamicLinkComponents& components,
          firebase::dynamic_links::PathLength length = firebase::dynamic_links::PathLength::Short)
{
    firebase::dynamic_links::DynamicLinkOptions options;
    options.pathLength = length;
    Completion<firebase::dynamic_links::GeneratedDynamicLink> completion;
    completion.Attach(firebase::dynamic_links::GetShortLink(components, options));
    return completion.Wait();
}

TEST_F(FirebaseDynamicLinks, ShortLinksAreJournalledAndCompleteWithTheAnswersLink)
{
    firebase::dynamic_links::DynamicLinkComponents components;
    components.link = "https://skyhaul.example/ref?p=42";
    components.domainUriPrefix = "https://skyhaul.page.example";
    auto first = ShortLink(components);
    EXPECT_NE(first.thread, std::this_thread::get_id());
    ASSERT_TRUE(first.result);
    // With no link in the answers the kit builds one from the prefix and a running number: link1
    // here, link2 for the next request.
    EXPECT_EQ(first.result->url, "https://skyhaul.page.example/link1");
    EXPECT_EQ(first.result->error, "");

    // The empty title is kept on purpose: it must appear in the journal as "", whereas a request
    // without any tags has no socialMetaTags entry at all.
    components.socialMetaTags =
        firebase::dynamic_links::SocialMetaTagParameters{"", "Fly with me", "https://i/p.png"};
    EXPECT_EQ(ShortLink(components, firebase::dynamic_links::PathLength::Default).result->url,
              "https://skyhaul.page.example/link2");

    Answer(R"({"dynamicLinks": {"shortLink": {"url": "https://s.example/abc", "warnings": ["slow"]}}})");
    auto answered = ShortLink(components);
    ASSERT_TRUE(answered.result);
    EXPECT_EQ(answered.result->url, "https://s.example/abc");
    EXPECT_EQ(answered.result->warnings, std::vector<std::string>{"slow"});

    // Two separate errors: error and message belong to the future, and linkError goes into the
    // link itself. The link is present even though the future failed.
    Answer(R"({"dynamicLinks": {"shortLink": {"error": 8, "message": "quota", "linkError": "no link"}}})");
    auto failed = ShortLink(components);
    EXPECT_EQ(failed.error, 8);
    EXPECT_EQ(failed.message, "quota");
    ASSERT_TRUE(failed.result);
    EXPECT_EQ(failed.result->error, "no link");

    // The expected lines are built from one base object: the first request had no tags, and the
    // three later ones reuse the tagged components.
    const json plain = {{"link", "https://skyhaul.example/ref?p=42"},
                        {"domainUriPrefix", "https://skyhaul.page.example"}};
    json tagged = plain;
    tagged["socialMetaTags"] = {
        {"title", ""}, {"description", "Fly with me"}, {"imageUrl", "https://i/p.png"}};
    std::vector<json> expected = {plain, tagged, tagged, tagged};
    expected[0]["pathLength"] = "short";
    // The second request is the one that asked for PathLength::Default explicitly.
    expected[1]["pathLength"] = "default";
    expected[2]["pathLength"] = "short";
    expected[3]["pathLength"] = "short";
    for (json& line : expected)
        line["call"] = "DynamicLinks.GetShortLink";
    EXPECT_EQ(Journal(), expected);
}

TEST_F(FirebaseDynamicLinks, ComponentsTheServiceRefusesFailWhateverTheAnswers)
{
    // A good link is on offer, so an empty url below proves that the components were checked
    // before the answers were used.
    Answer(R"({"dynamicLinks": {"shortLink": {"url": "https://s.example/abc"}}})");
    // One row per refusal: an empty link, a prefix with the wrong scheme, and a prefix with the
    // right scheme but no host after it.
    const struct
    {
        const char* link;
        const char* prefix;
        const char* reason;
    } cases[] = {
        {"", "https://skyhaul.page.example", "the long link is empty"},
        {"https://skyhaul.example/ref", "http://skyhaul.page.example", "is not an https:// URL"},
        {"https://skyhaul.example/ref", "https://", "is not an https:// URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        firebase::dynamic_links::DynamicLinkComponents components;
        components.link = c.link;
        components.domainUriPrefix = c.prefix;
        const auto seen = ShortLink(components);
        EXPECT_EQ(seen.error, 1);
        // A substring search, because the message may name more than the reason. The same full
        // message must also be in the link's own error.
        EXPECT_NE(seen.message.find(c.reason), std::string::npos) << seen.message;
        ASSERT_TRUE(seen.result);
        EXPECT_EQ(seen.result->url, "");
        EXPECT_EQ(seen.result->error, seen.message);
    }
}

using FirebaseCrashReports = FirebaseKitTest;

TEST_F(FirebaseCrashReports, JournalHoldsEachCallWithItsValues)
{
    // The reporter is shared by the process, so isolation between tests rests on the fixture's
    // reset and its separate journal.
    firebase::crash_reports::CrashReporter& reporter = firebase::crash_reports::CrashReporter::Shared();
    reporter.SetCollectionEnabled(true);
    reporter.SendUnsentReports();
    reporter.SetUserId("player-17");
    // The journal's type entry tells which kind of value was passed, which the JSON number alone
    // would not show.
    reporter.SetCustomValue("state", -2);
    reporter.SetCustomValue("hash", "ab12");
    // 0.5 is exact in binary, so the float equals the double in the expected line; 0.1f would not
    // equal 0.1.
    reporter.SetCustomValue("ratio", 0.5f);
    // The largest uint64_t fits neither a signed 64-bit integer nor, exactly, a double, so the
    // comparison fails if the journal converts it to either.
    reporter.SetCustomValue("bytes", uint64_t(18446744073709551615u));
    reporter.RecordError({"Code/Src/Main.cpp", 42, {{"Message", "the save slot is broken"}}});
    // Code 0 and an empty message are still expected in full, not left out.
    reporter.RecordError({"DLC_Error_3", 0, {{"Message", ""}}});

    const std::vector<json> expected = {
        {{"call", "CrashReports.SetCollectionEnabled"}, {"enabled", true}},
        {{"call", "CrashReports.SendUnsentReports"}},
        {{"call", "CrashReports.SetUserId"}, {"id", "player-17"}},
        {{"call", "CrashReports.SetCustomValue"}, {"key", "state"}, {"type", "int"}, {"value", -2}},
        {{"call", "CrashReports.SetCustomValue"}, {"key", "hash"}, {"type", "string"}, {"value", "ab12"}},
        {{"call", "CrashReports.SetCustomValue"}, {"key", "ratio"}, {"type", "float"}, {"value", 0.5}},
        json::parse(R"({"call": "CrashReports.SetCustomValue", "key": "bytes", "type": "uint64",
                        "value": 18446744073709551615})"),
        json::parse(R"({"call": "CrashReports.RecordError", "domain": "Code/Src/Main.cpp", "code": 42,
                        "userInfo": {"Message": "the save slot is broken"}})"),
        json::parse(R"({"call": "CrashReports.RecordError", "domain": "DLC_Error_3", "code": 0,
                        "userInfo": {"Message": ""}})"),
    };
    EXPECT_EQ(Journal(), expected);
}

using FirebaseAnswers = FirebaseKitTest;

TEST_F(FirebaseAnswers, BadAnswersFilesLogOneLineAndGiveTheDefaults)
{
    // Each row breaks a different rule: syntax, the shape of the file, a group or a reply, an
    // unknown word, or a value of the wrong type. Types are strict, so the text "7" is not
    // accepted as an error number, nor the number 3 as a config value.
    const struct
    {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"not JSON", R"({"analytics": )", "malformed"},
        {"not an object", "[1]", "not a JSON object"},
        {"group not an object", R"({"remoteConfig": 3})", "malformed"},
        {"reply not an object", R"({"remoteConfig": {"fetch": true}})", "a reply is not a JSON object"},
        {"unknown status", R"({"analytics": {"instanceId": {"status": "pending"}}})",
         "unknown status \"pending\""},
        {"error not a number", R"({"analytics": {"instanceId": {"error": "7"}}})", "malformed"},
        {"value not a text", R"({"remoteConfig": {"values": {"churn": 3}}})", "malformed"},
        {"unknown init result", R"({"dynamicLinks": {"initResult": "failed"}})",
         "unknown init result \"failed\""},
        {"warnings not a list", R"({"dynamicLinks": {"shortLink": {"warnings": "slow"}}})", "malformed"},
    };
    firebase::App* app = firebase::App::Create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Good answers that differ from the defaults are loaded first in every row. Error 0 and
        // "instance-id" afterwards therefore prove that a bad file discards the earlier answers
        // instead of leaving them in force.
        Answer(R"({"analytics": {"instanceId": {"error": 5, "id": "old"}},
                   "dynamicLinks": {"initResult": "missingDependency"}})");
        // Capturing starts after the good file is loaded, so the log holds the bad file's output
        // alone.
        testing::internal::CaptureStderr();
        Answer(c.text);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Firebase: the answers file "), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // The first newline is also the last character, so exactly one line was logged. An empty
        // log would pass this check too, since npos equals size() - 1 wrapped round, but the
        // searches above already fail on it.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        const Seen<std::string> id = InstanceId();
        EXPECT_EQ(id.error, 0);
        EXPECT_EQ(id.result, std::optional<std::string>("instance-id"));
        EXPECT_EQ(firebase::dynamic_links::Initialize(*app), firebase::dynamic_links::InitResult::Success);
    }
    delete app;

    testing::internal::CaptureStderr();
    // A missing file has its own message, and it too leaves the defaults in force.
    firebase::SetAnswersPath(m_Dir.Path() + "absent.json");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Firebase: cannot read the answers file"),
              std::string::npos);
    EXPECT_EQ(InstanceId().result, std::optional<std::string>("instance-id"));
}

using FirebaseReset = FirebaseKitTest;

TEST_F(FirebaseReset, DropsQueuedCompletionsAndForgetsTheValues)
{
    // Both the id and the config value differ from what a reset kit gives, so the checks after
    // Reset can tell the two states apart.
    Answer(R"({"analytics": {"instanceId": {"id": "before"}}, "remoteConfig": {"values": {"churn": "3"}}})");
    firebase::remote_config::RemoteConfig* config =
        firebase::remote_config::RemoteConfig::GetInstance(nullptr);
    config->SetDefaults({{"sydney_unlock", -1}});
    EXPECT_EQ(FetchAndActivate(), std::optional<bool>(true));
    ASSERT_EQ(config->GetString("churn"), "3");

    // Keeps the next completion in the queue, so that Reset has something to drop.
    firebase::HoldCompletions(true);
    // Shared with the callback, so the latch stays valid for as long as either side still holds
    // it, whenever the kit destroys the callback.
    auto dropped = std::make_shared<TestSupport::Latch>();
    const Future<std::string> queued = firebase::analytics::GetInstanceId();
    queued.OnCompletion([dropped](const Future<std::string>&) { dropped->Open(); });
    // Ends the hold as well: the request that follows completes without HoldCompletions(false).
    firebase::Reset();

    // Completions run in request order, so once a later one ran the dropped one would have too.
    EXPECT_EQ(InstanceId().result, std::optional<std::string>("instance-id"));
    EXPECT_FALSE(dropped->IsOpen());
    // A dropped request is abandoned, not failed: its handle stays Pending instead of turning
    // Invalid.
    EXPECT_EQ(queued.Status(), FutureStatus::Pending);
    // The instance obtained before the reset is still used here; its fetched values and its
    // defaults are both gone.
    EXPECT_EQ(config->GetString("churn"), "");
    EXPECT_EQ(config->GetKeysByPrefix(""), std::vector<std::string>{});
    // The journal was closed with the reset.
    const std::vector<json> journal = Journal();
    ASSERT_FALSE(journal.empty());
    // The dropped request is the last line, because it was journalled when made. The one made
    // after the reset left no line here.
    EXPECT_EQ(journal.back(), json({{"call", "Analytics.GetInstanceId"}}));
    // The seven are GetInstance and SetDefaults, then GetInstance, Fetch and Activate from the
    // helper, then GetString and GetInstanceId.
    EXPECT_EQ(journal.size(), 7u);
}

TEST_F(FirebaseReset, EnvironmentNamesTheAnswersAndTheJournalAtLaunch)
{
    const std::string answers =
        m_Dir.WriteFile("env.json", R"({"analytics": {"instanceId": {"id": "env"}}})");
    const std::string journal = m_Dir.Path() + "env.jsonl";
    setenv("SKYHAUL_FIREBASE_ANSWERS", answers.c_str(), 1);
    setenv("SKYHAUL_FIREBASE_JOURNAL", journal.c_str(), 1);
    // Stands in for a launch: the variables take effect when the kit resets, so they must be set
    // before this call.
    firebase::Reset();
    EXPECT_EQ(InstanceId().result, std::optional<std::string>("env"));
    // Unset before TearDown, whose reset would otherwise pick up these paths again.
    unsetenv("SKYHAUL_FIREBASE_ANSWERS");
    unsetenv("SKYHAUL_FIREBASE_JOURNAL");
    const std::vector<json> expected = {{{"call", "Analytics.GetInstanceId"}}};
    // The single line shows that the journal named by the environment took over from the one
    // chosen in SetUp.
    EXPECT_EQ(ReadJsonLines(journal), expected);
}

using FirebaseAppCheck = FirebaseKitTest;

// Gives a fixed provider kind and counts how often the kit asks for one.
struct FixedAppCheckFactory : firebase::app_check::AppCheckProviderFactory
{
    firebase::app_check::ProviderKind CreateProvider(const firebase::App*) override
    {
        ++created;
        return firebase::app_check::ProviderKind::AppAttest;
    }
    int created = 0;
};

TEST_F(FirebaseAppCheck, TokensComeOnTheKitsThreadAndTheJournalNeverHoldsOne)
{
    using firebase::app_check::AppCheckToken;
    // With no factory set the request still completes through its callback, as Invalid with a
    // dedicated error code, instead of staying pending.
    Completion<AppCheckToken> none;
    none.Attach(firebase::app_check::GetAppCheckToken(false));
    const Seen<AppCheckToken> refused = none.Wait();
    EXPECT_EQ(refused.status, FutureStatus::Invalid);
    EXPECT_EQ(refused.error, firebase::app_check::kNoProviderFactory);

    FixedAppCheckFactory factory;
    // The kit receives a plain pointer, so the factory has to live for as long as tokens are being
    // requested.
    firebase::app_check::SetAppCheckProviderFactory(&factory);
    Answer(R"({"appCheck": {"token": {"token": "KIT-TOKEN-SECRET", "expiresIn": 600}}})");
    // Taken before the request, so the expiry cannot be earlier than this moment plus the token's
    // lifetime.
    const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    Completion<AppCheckToken> first;
    first.Attach(firebase::app_check::GetAppCheckToken(false));
    const Seen<AppCheckToken> given = first.Wait();
    EXPECT_NE(given.thread, std::this_thread::get_id());
    ASSERT_EQ(given.status, FutureStatus::Complete);
    ASSERT_TRUE(given.result.has_value());
    EXPECT_EQ(given.result->token, "KIT-TOKEN-SECRET");
    // The answers give 600 seconds and the token counts milliseconds, hence 600000. The upper
    // bound leaves 100 seconds for a slow machine.
    EXPECT_GE(given.result->expireTimeMs, before + 600000);
    EXPECT_LT(given.result->expireTimeMs, before + 700000);

    Answer(R"({"appCheck": {"token": {"status": "invalid", "error": 7, "message": "attestation failed"}}})");
    Completion<AppCheckToken> second;
    second.Attach(firebase::app_check::GetAppCheckToken(true));
    const Seen<AppCheckToken> failed = second.Wait();
    EXPECT_EQ(failed.status, FutureStatus::Invalid);
    EXPECT_EQ(failed.error, 7);
    EXPECT_EQ(failed.message, "attestation failed");
    EXPECT_FALSE(failed.result.has_value());
    // Two tokens were requested after the factory was set, the second with a forced refresh, and
    // the provider made for the first served both.
    EXPECT_EQ(factory.created, 1);

    // Lets the kit's thread finish its work before the journal is read.
    firebase::WaitUntilIdle();
    // TokenGiven appears once, for the request that succeeded; the refused and the failed one
    // leave just their GetToken line. The expiry depends on the clock, so it is taken from the
    // token received.
    const std::vector<json> expected = {
        {{"call", "AppCheck.GetToken"}, {"forceRefresh", false}},
        {{"call", "AppCheck.SetProviderFactory"}, {"set", true}},
        {{"call", "AppCheck.GetToken"}, {"forceRefresh", false}},
        {{"call", "AppCheck.CreateProvider"}, {"provider", "appAttest"}},
        {{"call", "AppCheck.TokenGiven"},
         {"provider", "appAttest"},
         {"expireTimeMs", given.result->expireTimeMs}},
        {{"call", "AppCheck.GetToken"}, {"forceRefresh", true}},
    };
    EXPECT_EQ(Journal(), expected);
    // Reads the raw text, so the token would be found wherever it stood in the file. The extra
    // parentheses around the first iterator keep the next line from being parsed as a function
    // declaration.
    std::ifstream journal(m_Journal);
    const std::string text((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("KIT-TOKEN-SECRET"), std::string::npos);
}
}
