// The Firebase glue over the cloud kit's stand-in: analytics gated on the instance id, the remote
// configuration's chain of steps with its continuations run only by Update on the main thread, the
// tag forwarder, the kit's journal in the save folder, and the analytics parameter helpers.
#include "Src/Analytics/sh_AnalyticsParams.h"
#include "Src/Analytics/sh_Firebase.h"

#include "Plinth/PlinthPlatform.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace Firebase = Skyhaul::Firebase;
using nlohmann::json;

constexpr const char* kJournalVariable = "SKYHAUL_FIREBASE_JOURNAL";

// Shared by all the glue's test groups through aliases. A test scripts the kit with Answer, calls
// Init, moves the chain on with Settle and then reads the journal. Tests that loop over cases call
// Finish after each one, so that the next Init starts from launch again.
class FirebaseGlueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Journal = m_Dir.Path() + "journal.jsonl";
        // Answers named by the surrounding environment would otherwise script the kit in place of
        // the test.
        unsetenv("SKYHAUL_FIREBASE_ANSWERS");
        setenv(kJournalVariable, m_Journal.c_str(), 1);
        firebase::Reset();
        Skyhaul::StandInLog::Clear();
    }
    void TearDown() override
    {
        Finish();
        unsetenv(kJournalVariable);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::StandInLog::Clear();
    }

    // Lets every outstanding request complete, then takes the glue and the kit back to launch.
    static void Finish()
    {
        // The hold is lifted before the wait, since a held request cannot complete. Shutdown comes
        // before Reset, so the glue lets go while the kit still has its state.
        firebase::HoldCompletions(false);
        firebase::WaitUntilIdle();
        Firebase::Shutdown();
        firebase::Reset();
    }

    // Before Init: requests take the answers when they are made.
    void Answer(const std::string& text) const
    {
        firebase::SetAnswersPath(m_Dir.WriteFile("answers.json", text));
    }

    // Each round lets what the round before requested complete and runs its continuations: three
    // finish the remote configuration's chain of initialisation, fetch and activation.
    static void Settle()
    {
        // Waiting comes before Update because an answer is acted on only by an Update that follows
        // it. Round one takes the initialisation's answer and requests the fetch, round two takes
        // the fetch's and requests activation, and round three takes the activation's and calls
        // the listeners. After a chain that ended early, the remaining rounds find nothing to do.
        for (int round = 0; round < 3; ++round) {
            firebase::WaitUntilIdle();
            Firebase::Update();
        }
    }

    // The journal's lines of these calls, in order.
    std::vector<json> Calls(const std::vector<std::string>& names) const
    {
        return TestSupport::ReadJournalCalls(m_Journal, names);
    }
    std::vector<std::string> CallNames(const std::vector<std::string>& names) const
    {
        // Drops the parameters, for tests that care only about which calls were made and in what
        // order.
        std::vector<std::string> found;
        for (const json& call : Calls(names))
            found.push_back(call.at("call"));
        return found;
    }

    TestSupport::TempDir m_Dir;
    std::string m_Journal;
};

// Everything the gated calls can send.
void LogEveryGatedCall(const char* eventName)
{
    // The event name is the caller's, so that calls made before and after the gate opens can be
    // told apart in the journal.
    Firebase::LogEvent(eventName);
    // Names and values alternate; text, a positive and a negative integer go through the same
    // call.
    Firebase::LogEvent(eventName, "location", "Sydney", "level", 10, "stars", -2);
    Firebase::SetUserProperty("PUSH_NOTIFICATION", "ACCEPTED");
}

// Used as a filter: the start-up's own calls are in the journal too and would spoil an exact
// comparison.
const std::vector<std::string> kAnalyticsCalls = {"Analytics.LogEvent", "Analytics.SetUserProperty"};

using FirebaseGlueAnalytics = FirebaseGlueTest;

TEST_F(FirebaseGlueAnalytics, NothingIsLoggedBeforeTheInstanceIdAnswersAndEverythingAfter)
{
    // Held from before Init, so the instance id's request is made but stays unanswered. The Update
    // between the two attempts shows that a frame passing does not open the gate.
    firebase::HoldCompletions(true);
    Firebase::Init();
    LogEveryGatedCall("shop_visit");
    Firebase::Update();
    LogEveryGatedCall("shop_visit");
    EXPECT_TRUE(Calls(kAnalyticsCalls).empty());

    firebase::HoldCompletions(false);
    firebase::WaitUntilIdle();
    // No Update runs between the answer and these calls, so the gate opens on the answer itself.
    // The expected list holds only rate_us events: the shop_visit calls made earlier were dropped,
    // not queued for later.
    LogEveryGatedCall("rate_us");
    const std::vector<json> expected = {
        {{"call", "Analytics.LogEvent"}, {"name", "rate_us"}, {"parameters", json::array()}},
        {{"call", "Analytics.LogEvent"},
         {"name", "rate_us"},
         {"parameters",
          {{{"name", "location"}, {"value", "Sydney"}},
           {{"name", "level"}, {"value", 10}},
           {{"name", "stars"}, {"value", -2}}}}},
        {{"call", "Analytics.SetUserProperty"}, {"name", "PUSH_NOTIFICATION"}, {"value", "ACCEPTED"}},
    };
    EXPECT_EQ(Calls(kAnalyticsCalls), expected);
}

TEST_F(FirebaseGlueAnalytics, AnInstanceIdAnswerThatFailedKeepsAnalyticsSilentForTheRun)
{
    // The two ways to fail: a completed request that carries an error code, and one whose status
    // is not complete.
    const char* answers[] = {
        R"({"analytics": {"instanceId": {"error": 3, "message": "no network"}}})",
        R"({"analytics": {"instanceId": {"status": "invalid"}}})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        Answer(answer);
        Firebase::Init();
        Settle();
        LogEveryGatedCall("progress_restore");
        // A second settling and a second attempt show that the gate does not open later in the run
        // either.
        Settle();
        LogEveryGatedCall("progress_restore");
        EXPECT_TRUE(Calls(kAnalyticsCalls).empty());
        // The answer was heard: the rest of the start-up went on.
        EXPECT_EQ(CallNames({"Analytics.GetInstanceId", "RemoteConfig.Activate"}),
                  (std::vector<std::string>{"Analytics.GetInstanceId", "RemoteConfig.Activate"}));
        Finish();
    }
}

// The event functions with text and integer parameters log only while the instance id's answer
// has status and error code 0: not while it is pending, nor after a failed or invalid answer.
TEST_F(FirebaseGlueAnalytics, TheTextAndIntegerEventsLogOnlyWhileBothSetUpStatusesAreZero)
{
    // One call for each event function, so the expected list has five entries in this order.
    const auto logAll = [] {
        Firebase::LogEventString("rate_us", "source", "popup");
        Firebase::LogEventStringInt("resources_insufficient", "virtual_currency_name", "fuel", "value", 3);
        Firebase::LogEventStringIntStringInt("level_start", "location", "LOC01", "level", 2,
                                             "virtual_currency_name", "fuel", "value", -4);
        Firebase::LogEventStringString("view_inapp", "sku", "fuel_1", "offer", "regular");
        Firebase::LogEventInt("buy_fuel_small", "stars", 12);
    };
    // held leaves the instance id's request pending; logs says whether the five events should
    // arrive. The first and last cases have the same answers and differ only in the hold, which is
    // why the trace adds " held".
    const struct
    {
        const char* answers;
        bool held;
        bool logs;
    } cases[] = {
        {"{}", true, false},
        {R"({"analytics": {"instanceId": {"error": 3, "message": "no network"}}})", false, false},
        {R"({"analytics": {"instanceId": {"status": "invalid"}}})", false, false},
        {"{}", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers + std::string(c.held ? " held" : ""));
        Answer(c.answers);
        firebase::HoldCompletions(c.held);
        Firebase::Init();
        // A held case goes straight to logging, while the answer is still outstanding.
        if (!c.held)
            Settle();
        logAll();
        const std::vector<json> expected = {
            {{"call", "Analytics.LogEvent"},
             {"name", "rate_us"},
             {"parameters", {{{"name", "source"}, {"value", "popup"}}}}},
            {{"call", "Analytics.LogEvent"},
             {"name", "resources_insufficient"},
             {"parameters",
              {{{"name", "virtual_currency_name"}, {"value", "fuel"}}, {{"name", "value"}, {"value", 3}}}}},
            {{"call", "Analytics.LogEvent"},
             {"name", "level_start"},
             {"parameters",
              {{{"name", "location"}, {"value", "LOC01"}},
               {{"name", "level"}, {"value", 2}},
               {{"name", "virtual_currency_name"}, {"value", "fuel"}},
               {{"name", "value"}, {"value", -4}}}}},
            {{"call", "Analytics.LogEvent"},
             {"name", "view_inapp"},
             {"parameters",
              {{{"name", "sku"}, {"value", "fuel_1"}}, {{"name", "offer"}, {"value", "regular"}}}}},
            {{"call", "Analytics.LogEvent"},
             {"name", "buy_fuel_small"},
             {"parameters", {{{"name", "stars"}, {"value", 12}}}}},
        };
        // The full list is built in every case, but a case that must stay silent is compared with
        // an empty one.
        EXPECT_EQ(Calls({"Analytics.LogEvent"}), c.logs ? expected : std::vector<json>());
        Finish();
        // Keeps this case's events out of what the next case reads.
        std::remove(m_Journal.c_str());
    }
}

TEST_F(FirebaseGlueAnalytics, PersonalizedAdsFollowOnlyAnAuthorisedOrDeniedTrackingStatus)
{
    // Not gated: no instance id has come back yet.
    firebase::HoldCompletions(true);
    Firebase::Init();
    // 3 is authorised and sends YES, 2 is denied and sends NO. 0 (not determined) and 1
    // (restricted) send nothing, so four calls leave two lines.
    for (int status : {3, 0, 2, 1})
        Firebase::SetAllowPersonalizedAds(status);
    const std::vector<json> expected = {
        {{"call", "Analytics.SetUserProperty"}, {"name", "allow_personalized_ads"}, {"value", "YES"}},
        {{"call", "Analytics.SetUserProperty"}, {"name", "allow_personalized_ads"}, {"value", "NO"}},
    };
    EXPECT_EQ(Calls(kAnalyticsCalls), expected);
}

TEST_F(FirebaseGlueAnalytics, ParametersReferTheirTextsAndCarryIntegersAs64Bits)
{
    const std::string source = "daily_reward";
    // Each helper fills params[count] and advances count, so the array needs room for every
    // parameter added.
    Firebase::Parameter params[2];
    int count = 0;
    Firebase::AddParameter(params, count, "source", source.c_str());
    Firebase::AddIntParameter(params, count, "amount", -7);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(params[0].kind, Firebase::Parameter::Kind::Text);
    // Compares addresses, not characters: the parameter points at the caller's text, which must
    // therefore live until the event has been logged.
    EXPECT_EQ(params[0].text, source.c_str());
    EXPECT_STREQ(params[1].name, "amount");
    EXPECT_EQ(params[1].kind, Firebase::Parameter::Kind::Integer);
    EXPECT_EQ(params[1].integer, -7);
}

TEST_F(FirebaseGlueAnalytics, TheDynamicLinksResultIsKeptFromInit)
{
    // -1 means that Init has not run; Finish brings the value back to it, as the end of each case
    // checks.
    EXPECT_EQ(Firebase::GetDynamicLinksInitResult(), -1);
    const struct
    {
        const char* answers;
        int result;
    } cases[] = {
        {"{}", 0},
        {R"({"dynamicLinks": {"initResult": "missingDependency"}})", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        Answer(c.answers);
        Firebase::Init();
        // Read straight after Init, with no Settle: this result does not wait for an Update.
        EXPECT_EQ(Firebase::GetDynamicLinksInitResult(), c.result);
        Finish();
        EXPECT_EQ(Firebase::GetDynamicLinksInitResult(), -1);
    }
}

// Counts the listeners' calls, in order, and the thread they ran on.
struct ListenerCalls
{
    // The closure keeps a pointer to this object, so the object must stay in place for as long as
    // an Update can still call the listener. Each call appends to both vectors, which keeps
    // names[i] and threads[i] about the same call.
    void Add(const std::string& name)
    {
        Firebase::AddRemoteConfigListener([this, name] {
            names.push_back(name);
            threads.push_back(std::this_thread::get_id());
        });
    }

    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
};

// Both the filter and the expected result of one complete chain, so the order matters. SetDefaults
// is issued together with Fetch, once initialisation has succeeded.
const std::vector<std::string> kRemoteConfigSteps = {"RemoteConfig.Initialize", "RemoteConfig.SetDefaults",
                                                     "RemoteConfig.Fetch", "RemoteConfig.Activate"};

using FirebaseGlueRemoteConfig = FirebaseGlueTest;

TEST_F(FirebaseGlueRemoteConfig, ASuccessfulChainSetsTheDefaultsFetchesActivatesAndCallsTheListeners)
{
    ListenerCalls listeners;
    // Registered before Init; the names compared at the end show that listeners run in the order
    // they were added.
    listeners.Add("first");
    listeners.Add("second");
    Firebase::Init();
    Settle();
    EXPECT_EQ(CallNames(kRemoteConfigSteps), kRemoteConfigSteps);
    const std::vector<json> defaults = Calls({"RemoteConfig.SetDefaults"});
    ASSERT_EQ(defaults.size(), 1u);
    // Compares the whole object, so a default added to or removed from the glue has to be changed
    // here as well.
    EXPECT_EQ(defaults[0].at("defaults"), json({{"in_app_purchase", -1},
                                                {"churn", -1},
                                                {"zavuza_complete_level_10", -1},
                                                {"sydney_unlock", -1}}));
    EXPECT_EQ(listeners.names, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FirebaseGlueRemoteConfig, AFailedStepEndsTheChainThere)
{
    // steps lists the calls made up to and including the one that fails. A failed initialisation
    // stops even the defaults from being set; a failed fetch leaves activation unrequested, and in
    // both cases no listener runs.
    const struct
    {
        const char* answers;
        std::vector<std::string> steps;
    } cases[] = {
        {R"({"remoteConfig": {"initialize": {"status": "invalid"}}})", {"RemoteConfig.Initialize"}},
        {R"({"remoteConfig": {"fetch": {"error": 2, "message": "throttled"}}})",
         {"RemoteConfig.Initialize", "RemoteConfig.SetDefaults", "RemoteConfig.Fetch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        ListenerCalls listeners;
        listeners.Add("listener");
        Answer(c.answers);
        Firebase::Init();
        Settle();
        EXPECT_EQ(CallNames(kRemoteConfigSteps), c.steps);
        EXPECT_TRUE(listeners.names.empty());
        // Runs while listeners is still alive, before the next case makes its own.
        Finish();
    }
}

TEST_F(FirebaseGlueRemoteConfig, ContinuationsRunOnlyFromUpdateOnTheMainThread)
{
    ListenerCalls listeners;
    listeners.Add("listener");
    Firebase::Init();
    // Each answer comes back on the kit's thread and waits there for the next Update; the request an
    // Update makes is held, so that the same Update cannot go on from its answer.
    const std::vector<std::string> afterUpdate[] = {
        {"RemoteConfig.Initialize", "RemoteConfig.SetDefaults", "RemoteConfig.Fetch"},
        kRemoteConfigSteps,
    };
    // What Init requests by itself. Each round first checks that an answer having come back
    // changed nothing, then that one Update took exactly one step: initialisation to defaults and
    // fetch, then fetch to activation.
    std::vector<std::string> before = {"RemoteConfig.Initialize"};
    for (const std::vector<std::string>& after : afterUpdate) {
        firebase::WaitUntilIdle();
        EXPECT_EQ(CallNames(kRemoteConfigSteps), before);
        firebase::HoldCompletions(true);
        Firebase::Update();
        EXPECT_EQ(CallNames(kRemoteConfigSteps), after);
        firebase::HoldCompletions(false);
        before = after;
    }
    // The activation's answer is in by now, yet the listener has to wait for the Update below.
    firebase::WaitUntilIdle();
    EXPECT_TRUE(listeners.names.empty());
    Firebase::Update();
    // Compares a list of one, so it checks both that the listener ran once and that it ran on the
    // thread calling Update.
    EXPECT_EQ(listeners.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    // Each continuation ran once.
    Settle();
    EXPECT_EQ(CallNames(kRemoteConfigSteps), kRemoteConfigSteps);
    EXPECT_EQ(listeners.names.size(), 1u);
}

TEST_F(FirebaseGlueRemoteConfig, AnotherFetchActivatesAndCallsTheListenersAgain)
{
    ListenerCalls listeners;
    listeners.Add("listener");
    Firebase::Init();
    Settle();
    // A later fetch joins the chain after initialisation: it adds one Fetch and one Activate.
    // Listeners stay registered after they are called, so the same one is called a second time.
    Firebase::FetchRemoteConfig();
    Settle();
    EXPECT_EQ(CallNames({"RemoteConfig.Fetch", "RemoteConfig.Activate"}),
              (std::vector<std::string>{"RemoteConfig.Fetch", "RemoteConfig.Activate", "RemoteConfig.Fetch",
                                        "RemoteConfig.Activate"}));
    EXPECT_EQ(listeners.names.size(), 2u);
}

using FirebaseGlueTags = FirebaseGlueTest;

TEST_F(FirebaseGlueTags, TheTagValuesThatAreJsonReachTheBridge)
{
    // values are the remote configuration's entries, each a text that is parsed as JSON if its key
    // starts with nimbrel_tag_. In the first case "5" becomes the number 5 and "\"spring\"" the
    // text spring; "{not json" and the empty text do not parse, and other_count lacks the prefix.
    // With a bridge, a call is sent even when no tag is left.
    const struct
    {
        const char* name;
        const char* values;
        bool bridge;
        std::vector<std::string> sent;
    } cases[] = {
        {"numbers, lists and texts; what is not JSON left out",
         R"({"nimbrel_tag_count": "5", "nimbrel_tag_broken": "{not json", "nimbrel_tag_list": "[1, \"a\"]",
             "nimbrel_tag_name": "\"spring\"", "nimbrel_tag_empty": "", "other_count": "7"})",
         true,
         {R"(Nimbrel_Helper::UpdateFirebaseTags(firebasetags-update, {"nimbrel_tag_count":5,)"
          R"("nimbrel_tag_list":[1,"a"],"nimbrel_tag_name":"spring"}, false))"}},
        {"no tag: an empty object",
         R"({"other_count": "7"})",
         true,
         {"Nimbrel_Helper::UpdateFirebaseTags(firebasetags-update, {}, false)"}},
        {"no bridge: nothing", R"({"nimbrel_tag_count": "5"})", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Finish does not clear this log, so without this a case would also see the calls of the
        // case before.
        Skyhaul::StandInLog::Clear();
        std::unique_ptr<Skyhaul::Nimbrel_Helper> bridge;
        if (c.bridge) {
            bridge = std::make_unique<Skyhaul::Nimbrel_Helper>();
            Skyhaul::Nimbrel_Helper::SetInstance(bridge.get());
        }
        Answer(std::string(R"({"remoteConfig": {"values": )") + c.values + "}}");
        // Added anew in each case and before Init, because Finish shuts the glue down.
        Firebase::AddRemoteConfigListener(&Firebase::ForwardNimbrelTags);
        Firebase::Init();
        Settle();
        std::vector<std::string> sent;
        for (const std::string& call : Skyhaul::StandInLog::GetCalls())
            if (call.rfind("Nimbrel_Helper::UpdateFirebaseTags(", 0) == 0)
                sent.push_back(call);
        EXPECT_EQ(sent, c.sent);
        Finish();
    }
}

TEST_F(FirebaseGlueTags, AValueThatIsNotJsonIsLogged)
{
    Answer(R"({"remoteConfig": {"values": {"nimbrel_tag_broken": "{not json"}}})");
    Firebase::AddRemoteConfigListener(&Firebase::ForwardNimbrelTags);
    Firebase::Init();
    // Capturing starts after Init, since the value is parsed only when Settle's last round calls
    // the listener.
    TestSupport::LogCapture log;
    Settle();
    EXPECT_TRUE(log.Contains("Firebase: the remote value of nimbrel_tag_broken is not JSON; not forwarded\n"))
        << log.Text();
}

// Saves in a folder of the test's own.
class SaveFolderPlatform : public Plinth::Platform::CNullPlatform
{
public:
    // Keeps its own copy of the path: GetSavePath hands out a pointer into it, valid for as long
    // as the platform lives.
    explicit SaveFolderPlatform(std::string path) : m_Path(std::move(path)) {}
    const char* GetSavePath() override { return m_Path.c_str(); }

private:
    std::string m_Path;
};

using FirebaseGlueJournal = FirebaseGlueTest;

TEST_F(FirebaseGlueJournal, WithoutTheVariableTheJournalGoesToTheSaveFolder)
{
    unsetenv(kJournalVariable);
    // Takes the kit back to launch with the variable gone, so that Init has to choose the
    // journal's place itself.
    firebase::Reset();
    SaveFolderPlatform platform(m_Dir.Path() + "saves/");
    // Puts a file in the saves folder, so the folder exists before the kit writes its journal
    // there.
    m_Dir.WriteFile("saves/.keep", "");
    // Published only around Init, which is when the save folder is looked up, and withdrawn before
    // the local platform is destroyed.
    Plinth::Platform::SetPlatform(&platform);
    Firebase::Init();
    Plinth::Platform::SetPlatform(nullptr);
    firebase::WaitUntilIdle();
    const std::vector<json> lines = TestSupport::ReadJsonLines(m_Dir.Path() + "saves/firebase-journal.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].at("call"), "App.Create");
    EXPECT_TRUE(TestSupport::ReadJsonLines(m_Journal).empty());
}

TEST_F(FirebaseGlueJournal, TheVariableKeepsItsJournal)
{
    // The save folder is the folder that also holds the variable's journal, so the two differ only
    // by file name: lines in firebase-journal.jsonl would mean that the variable had been
    // overridden.
    SaveFolderPlatform platform(m_Dir.Path());
    Plinth::Platform::SetPlatform(&platform);
    Firebase::Init();
    Plinth::Platform::SetPlatform(nullptr);
    EXPECT_EQ(CallNames({"App.Create"}), std::vector<std::string>{"App.Create"});
    EXPECT_TRUE(TestSupport::ReadJsonLines(m_Dir.Path() + "firebase-journal.jsonl").empty());
}

TEST(AnalyticsParams, AKeyAlreadyPresentKeepsItsValue)
{
    // The first value added under a key wins, whichever function adds the second: "amount" stays
    // "-40" against a text, and "source" stays "shop" against the integer 3. Integers are stored
    // as decimal text, and an empty value still makes an entry.
    std::map<std::string, std::string> params;
    Skyhaul::AnalyticsParams::Add(params, "source", "shop");
    Skyhaul::AnalyticsParams::AddInt(params, "amount", -40);
    Skyhaul::AnalyticsParams::Add(params, "amount", "ignored");
    Skyhaul::AnalyticsParams::AddInt(params, "source", 3);
    Skyhaul::AnalyticsParams::Add(params, "empty", "");
    const std::map<std::string, std::string> expected = {
        {"source", "shop"}, {"amount", "-40"}, {"empty", ""}};
    EXPECT_EQ(params, expected);
}
}
