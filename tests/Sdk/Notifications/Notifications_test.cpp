// The notification centre's stand-in: its journal of reminders, the permission from its answers
// file, and the answers that file scripts for the delegate.
#include "Sdk/Notifications/Notifications.h"

#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace
{
using nlohmann::json;
using Notifications::AuthorizationStatus;
using TestSupport::ReadJsonLines;

// The functions under test share one process-wide state (delegate, answers, journal), so the
// fixture resets it before and after each test. The directory is a member, so it outlives TearDown
// and the paths given to the centre still exist during that last Reset.
class NotificationCentreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variables go before Reset because Reset reads them: a path left over from the shell
        // that runs the tests would otherwise be taken up as the answers file or the journal.
        unsetenv("SKYHAUL_NOTIFICATIONS_ANSWERS");
        unsetenv("SKYHAUL_NOTIFICATIONS_JOURNAL");
        Notifications::Reset();
    }
    void TearDown() override { Notifications::Reset(); }

    TestSupport::TempDir m_Dir;
};

// Far above any delivery's wait: only a fault runs into it.
constexpr std::chrono::seconds kScriptedWaitLimit{30};

// A delegate that keeps the answers it hears, and when, for a test waiting on another thread.
class ScriptedListener
{
public:
    // The callback captures this, so the listener has to stay alive as long as an answer can still
    // be delivered to the delegate. One listener may hand out several delegates; they all write to
    // the same two lists.
    Notifications::Delegate Delegate()
    {
        Notifications::Delegate delegate;
        delegate.didReceive = [this](const Notifications::Response& response, std::function<void()> done) {
            // The completion is journaled before the test wakes.
            done();
            // One lock covers both lists, so an index in m_Heard and the same index in m_HeardAt
            // belong to the same answer, and a waiting test sees either both entries or neither.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Heard.push_back(response);
            // The time is taken after the answer has arrived, so it can be later than the delivery
            // but not earlier. That suits tests which check that an answer did not come too soon.
            // The steady clock keeps the differences free of wall-clock changes.
            m_HeardAt.push_back(std::chrono::steady_clock::now());
            m_Changed.notify_all();
        };
        return delegate;
    }
    // False when fewer than count answers came within the limit.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The predicate is checked before sleeping as well as after a wake, so answers heard
        // before the call count, and a spurious wake does not end the wait.
        return m_Changed.wait_for(lock, kScriptedWaitLimit, [&] { return m_Heard.size() >= count; });
    }
    // Returns a copy, so a test can go through the answers without the lock while another thread
    // may still add to the original.
    std::vector<Notifications::Response> Heard()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Heard;
    }
    // Throws std::out_of_range for an answer not heard yet, so call it after WaitFor(index + 1)
    // has returned true.
    std::chrono::steady_clock::time_point HeardAt(size_t index)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_HeardAt.at(index);
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<Notifications::Response> m_Heard;
    std::vector<std::chrono::steady_clock::time_point> m_HeardAt;
};

// The permission is "authorized", which differs from the NotDetermined default, so the status
// shows whether a file built here was accepted as a whole.
std::string ScriptedAnswers(const json& responses)
{
    return json({{"authorization", "authorized"}, {"responses", responses}}).dump();
}

// Builds one valid entry holding just the keys the reader insists on. The identifier is repeated
// as the message inside userInfo, so a delivered payload can be matched to the entry it came from.
json ScriptedEntry(double afterSeconds, const std::string& action, const std::string& identifier)
{
    return {{"afterSeconds", afterSeconds},
            {"action", action},
            {"identifier", identifier},
            {"userInfo", {{"message", identifier}, {"custom", json::object()}}}};
}

// One request fills in all the content fields used here and the other just the body, so the
// journal lines show both what is written out and what is left out.
TEST_F(NotificationCentreTest, JournalHoldsTheRequestsWithTheirContent)
{
    const std::string journal = m_Dir.Path() + "n.jsonl";
    Notifications::SetJournalPath(journal);
    Notifications::Content full;
    full.title = "Fuel";
    full.body = "Your tank is full";
    full.defaultSound = true;
    full.attachments.push_back({"imageID", "data/fuel.png"});
    full.userInfo = {{"local", ""}, {"custom", {{"action", "local"}}}, {"message", "Menu:Shop"}};
    full.badge = 3;
    Notifications::AddRequest("r1", full, 60);
    // The untouched fields still appear as an empty title, a false defaultSound and badge 0, while
    // the attachments and userInfo keys are missing from the line altogether.
    Notifications::Content bare;
    bare.body = "Come back";
    Notifications::AddRequest("r2", bare, 1.5);
    // Removing the requests adds a line of its own and leaves the two earlier ones: the journal is
    // a log of calls, not a list of what is pending.
    Notifications::RemoveAllPendingRequests();
    Notifications::SetBadgeNumber(0);

    // Lines are compared as parsed values, so the order of keys within a line is free, but the
    // order of the lines is not.
    const std::vector<json> expected = {
        json::parse(
            R"({"call": "AddRequest", "identifier": "r1", "title": "Fuel", "body": "Your tank is full",
                        "defaultSound": true, "attachments": [{"identifier": "imageID", "path": "data/fuel.png"}],
                        "userInfo": {"local": "", "custom": {"action": "local"}, "message": "Menu:Shop"},
                        "badge": 3, "delay": 60.0, "repeats": false})"),
        json::parse(R"({"call": "AddRequest", "identifier": "r2", "title": "", "body": "Come back",
                        "defaultSound": false, "badge": 0, "delay": 1.5, "repeats": false})"),
        {{"call", "RemoveAllPendingRequests"}},
        {{"call", "SetBadgeNumber"}, {"number", 0}},
    };
    EXPECT_EQ(ReadJsonLines(journal), expected);
}

TEST_F(NotificationCentreTest, PermissionRequestsAreJournalledWithTheirOptionsAndLeaveTheAnswer)
{
    const std::string journal = m_Dir.Path() + "n.jsonl";
    Notifications::SetJournalPath(journal);
    Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", R"({"authorization": "denied"})"));
    // The options are combined as bits, so the order given here is lost. The journal lists them as
    // alert, sound, badge, and an empty set as an empty array rather than a missing key.
    Notifications::RequestAuthorization(Notifications::OptionBadge | Notifications::OptionAlert |
                                        Notifications::OptionSound);
    Notifications::RequestAuthorization(Notifications::OptionBadge);
    Notifications::RequestAuthorization(0);
    const std::vector<json> expected = {
        {{"call", "RequestAuthorization"}, {"options", json::array({"alert", "sound", "badge"})}},
        {{"call", "RequestAuthorization"}, {"options", json::array({"badge"})}},
        {{"call", "RequestAuthorization"}, {"options", json::array()}},
    };
    EXPECT_EQ(ReadJsonLines(journal), expected);
    // Three requests have been made by now and the answer is still the one from the file: asking
    // does not turn a denial into a permission.
    EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::Denied);
}

TEST_F(NotificationCentreTest, AnswersFileGivesThePermission)
{
    // The default without any answers file. The "{}" case below expects the same from a file that
    // does not mention the permission.
    EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::NotDetermined);
    const struct
    {
        const char* text;
        AuthorizationStatus status;
    } cases[] = {
        {R"({"authorization": "denied"})", AuthorizationStatus::Denied},
        {R"({"authorization": "authorized"})", AuthorizationStatus::Authorized},
        {R"({"authorization": "provisional"})", AuthorizationStatus::Provisional},
        {R"({"authorization": "notDetermined"})", AuthorizationStatus::NotDetermined},
        {"{}", AuthorizationStatus::NotDetermined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file name is rewritten in each round, so this also needs SetAnswersPath to read
        // the file again when the path has not changed.
        Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", c.text));
        EXPECT_EQ(Notifications::GetAuthorizationStatus(), c.status);
    }
}

TEST_F(NotificationCentreTest, BadAnswersFilesLogOneLineAndGiveTheDefaults)
{
    // Four ways to be wrong: text that breaks off, valid JSON that is not an object, a value of
    // the wrong type, and a text that is no known status. The wrong type is reported as malformed,
    // like the broken text.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"authorization\": ", "malformed"},
        {"\"authorized\"", "not a JSON object"},
        {R"({"authorization": 2})", "malformed"},
        {R"({"authorization": "granted"})", "unknown authorization \"granted\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A good file is loaded first, so the NotDetermined expected at the end shows that the bad
        // file also wiped the earlier denial. Its loading stays outside the capture, which then
        // holds the bad file's output alone.
        Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", R"({"authorization": "denied"})"));
        testing::internal::CaptureStderr();
        Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", c.text));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Notifications: the answers file "), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // The first line break must be the last character, which means exactly one line. An empty
        // log would pass this check by itself, because npos equals size() - 1 when the size is 0;
        // the two checks above rule that out.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::NotDetermined);
    }
}

TEST_F(NotificationCentreTest, EnvironmentNamesTheAnswersAndTheJournalAtLaunch)
{
    const std::string answers = m_Dir.WriteFile("env.json", R"({"authorization": "authorized"})");
    const std::string journal = m_Dir.Path() + "env.jsonl";
    setenv("SKYHAUL_NOTIFICATIONS_ANSWERS", answers.c_str(), 1);
    setenv("SKYHAUL_NOTIFICATIONS_JOURNAL", journal.c_str(), 1);
    // Reset stands in for a launch here. Both variables have to be set before it, as no path is
    // passed to the centre directly in this test.
    Notifications::Reset();
    EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::Authorized);
    Notifications::SetBadgeNumber(4);
    // Cleared before the test ends, or the Reset in TearDown would read the two paths again.
    unsetenv("SKYHAUL_NOTIFICATIONS_ANSWERS");
    unsetenv("SKYHAUL_NOTIFICATIONS_JOURNAL");
    const std::vector<json> expected = {{{"call", "SetBadgeNumber"}, {"number", 4}}};
    EXPECT_EQ(ReadJsonLines(journal), expected);
}

TEST_F(NotificationCentreTest, TheDelegateHearsInjectedAnswersAndAuthorisationAnswersFromTheFile)
{
    const std::string journal = m_Dir.Path() + "d.jsonl";
    Notifications::SetJournalPath(journal);
    // Without a delegate the answer is turned down, yet it is journalled: it is the first expected
    // line, with empty texts and "delegate" false.
    EXPECT_FALSE(Notifications::InjectResponse({}));

    std::vector<std::string> heard;
    Notifications::Delegate delegate;
    // The list is filled without a lock and checked right after InjectResponse, so this relies on
    // an injected answer being delivered before that call returns. Scripted answers arrive later,
    // and the tests for them use ScriptedListener instead.
    delegate.didReceive = [&](const Notifications::Response& response, std::function<void()> done) {
        heard.push_back(response.actionIdentifier + " " + response.content.userInfo.dump());
        done();
    };
    Notifications::SetDelegate(delegate);
    Notifications::AddCategory("rich");
    Notifications::Response response;
    response.identifier = "n1";
    response.actionIdentifier = "snooze";
    response.content.userInfo = {{"message", "m"}};
    EXPECT_TRUE(Notifications::InjectResponse(response));
    EXPECT_EQ(heard, (std::vector<std::string>{R"(snooze {"message":"m"})"}));

    std::vector<std::pair<bool, std::string>> answers;
    // The handler is expected to have run by the time the answers are compared, with no wait in
    // between. The number passed here is journalled as alert, sound, badge and provisional.
    auto ask = [&] {
        Notifications::RequestAuthorization(
            71, [&](bool granted, const std::string& error) { answers.emplace_back(granted, error); });
    };
    // A provisional permission counts as granted, with an empty error text.
    Notifications::SetAnswersPath(m_Dir.WriteFile("a.json", R"({"authorization": "provisional"})"));
    ask();
    // The refusal brings its own error text, which reaches the handler unchanged: the second
    // answer is false with "offline".
    Notifications::SetAnswersPath(
        m_Dir.WriteFile("a.json", R"({"authorization": "denied", "authorizationError": "offline"})"));
    ask();
    Notifications::RegisterForRemoteNotifications();
    EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, ""}, {false, "offline"}}));

    const json options = json::array({"alert", "sound", "badge", "provisional"});
    // ResponseCompleted follows the Response line of "n1" because the delegate calls done. The
    // refused answer at the top has no such line, since no delegate was there to complete it.
    const std::vector<json> expected = {
        {{"call", "Response"}, {"identifier", ""}, {"action", ""}, {"delegate", false}},
        {{"call", "SetDelegate"}, {"set", true}},
        {{"call", "AddCategory"}, {"identifier", "rich"}},
        {{"call", "Response"}, {"identifier", "n1"}, {"action", "snooze"}, {"delegate", true}},
        {{"call", "ResponseCompleted"}, {"identifier", "n1"}},
        {{"call", "RequestAuthorization"}, {"options", options}},
        {{"call", "RequestAuthorization"}, {"options", options}},
        {{"call", "RegisterForRemoteNotifications"}},
    };
    EXPECT_EQ(ReadJsonLines(journal), expected);
}

TEST_F(NotificationCentreTest, ScriptedAnswersReachTheDelegateInTimeOrderOnceTheirTimeHasCome)
{
    const std::string journal = m_Dir.Path() + "s.jsonl";
    Notifications::SetJournalPath(journal);
    // The entry due last is put first in the file. The file order is n2, n1, n3 with 0.2, 0 and
    // 0.1 seconds, and the delivery has to be n1, n3, n2.
    json later = ScriptedEntry(0.2, "snooze", "n2");
    later["title"] = "Fuel";
    later["body"] = "Full tank";
    Notifications::SetAnswersPath(
        m_Dir.WriteFile("s.json", ScriptedAnswers(json::array({later, ScriptedEntry(0, "default", "n1"),
                                                               ScriptedEntry(0.1, "dismiss", "n3")}))));
    ScriptedListener listener;
    // Taken before SetDelegate, where the delays start to count. The measured spans can therefore
    // come out slightly long but not short, so the lower bounds below hold on a slow machine too.
    const auto set = std::chrono::steady_clock::now();
    Notifications::SetDelegate(listener.Delegate());
    ASSERT_TRUE(listener.WaitFor(3));

    const std::vector<Notifications::Response> heard = listener.Heard();
    ASSERT_EQ(heard.size(), 3u);
    // The scripted words "default" and "dismiss" reach the delegate as the two named identifiers,
    // while another action such as "snooze" is passed on as written.
    const struct
    {
        const char* identifier;
        const char* action;
        double afterSeconds;
    } expected[] = {
        {"n1", Notifications::kDefaultActionIdentifier, 0},
        {"n3", Notifications::kDismissActionIdentifier, 0.1},
        {"n2", "snooze", 0.2},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].identifier);
        EXPECT_EQ(heard[i].identifier, expected[i].identifier);
        EXPECT_EQ(heard[i].actionIdentifier, expected[i].action);
        EXPECT_EQ(heard[i].content.userInfo,
                  json({{"message", expected[i].identifier}, {"custom", json::object()}}));
        // The file gives no delivery time, so a value above zero must have been filled in by the
        // centre.
        EXPECT_GT(heard[i].deliveredMs, 0u);
        EXPECT_GE(listener.HeardAt(i) - set, std::chrono::duration<double>(expected[i].afterSeconds));
    }
    EXPECT_EQ(heard[2].content.title, "Fuel");
    EXPECT_EQ(heard[2].content.body, "Full tank");

    // The expected journal is built in delivery order: each answer is completed before the next
    // one is journalled. It can be read at once, because the listener calls done before it counts
    // an answer.
    std::vector<json> lines = {{{"call", "SetDelegate"}, {"set", true}}};
    for (const auto& e : expected) {
        lines.push_back(
            {{"call", "Response"}, {"identifier", e.identifier}, {"action", e.action}, {"delegate", true}});
        lines.push_back({{"call", "ResponseCompleted"}, {"identifier", e.identifier}});
    }
    EXPECT_EQ(ReadJsonLines(journal), lines);
}

// An answer's delay starts when both the answers and a delegate are there, whichever comes second.
// A delegate released early does not use up the answer or its delay.
TEST_F(NotificationCentreTest, AScriptedAnswerWaitsForADelegateAndCountsFromIt)
{
    const struct
    {
        const char* name;
        bool delegateFirst;
        // A delegate set and released before the one that hears the answer.
        bool releasedOne;
    } cases[] = {
        {"answers read before the delegate", false, false},
        {"answers read while a delegate is set", true, false},
        {"a delegate released before its answer's time", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Notifications::Reset();
        // All rounds use the same journal name, so the lines of the round before must be gone for
        // the single Response expected at the end to match.
        const std::string journal = m_Dir.Path() + "w.jsonl";
        Notifications::SetJournalPath(journal);
        ScriptedListener first;
        ScriptedListener listener;
        const std::string answers =
            m_Dir.WriteFile("w.json", ScriptedAnswers(json::array({ScriptedEntry(0.05, "go", "w1")})));
        if (c.releasedOne) {
            // Released at once, long before the answer is due: the answer goes to the next delegate.
            Notifications::SetAnswersPath(answers);
            Notifications::SetDelegate(first.Delegate());
            // An empty delegate releases the one set before it.
            Notifications::SetDelegate(Notifications::Delegate());
        }
        auto from = std::chrono::steady_clock::now();
        if (c.delegateFirst) {
            Notifications::SetDelegate(listener.Delegate());
            // The clock starts between the two calls: the delegate is already there, so the delay
            // counts from the reading of the answers.
            from = std::chrono::steady_clock::now();
            Notifications::SetAnswersPath(answers);
        } else {
            // In the released case the answers are already loaded. Loading them again would
            // replace the waiting answer and hide whether it had survived the first delegate.
            if (!c.releasedOne)
                Notifications::SetAnswersPath(answers);
            from = std::chrono::steady_clock::now();
            Notifications::SetDelegate(listener.Delegate());
        }
        ASSERT_TRUE(listener.WaitFor(1));
        EXPECT_GE(listener.HeardAt(0) - from, std::chrono::milliseconds(50));
        EXPECT_EQ(listener.Heard().at(0).actionIdentifier, "go");
        EXPECT_TRUE(first.Heard().empty());

        // Just the Response lines are compared, as the number and place of the SetDelegate lines
        // differ from case to case. One line means that the answer was delivered once.
        std::vector<json> responses;
        for (const json& line : ReadJsonLines(journal))
            if (line.at("call") == "Response")
                responses.push_back(line);
        EXPECT_EQ(responses,
                  (std::vector<json>{
                      {{"call", "Response"}, {"identifier", "w1"}, {"action", "go"}, {"delegate", true}}}));
    }
}

TEST_F(NotificationCentreTest, MalformedScriptedAnswersRefuseTheFile)
{
    const json good = ScriptedEntry(1, "default", "n1");
    // Gives a copy of the good entry with one key changed or added, or removed when the value is
    // the discarded marker, so each case has a single thing wrong.
    auto with = [&](const char* key, const json& value) {
        json entry = good;
        if (value.is_discarded())
            entry.erase(key);
        else
            entry[key] = value;
        return entry;
    };
    // A discarded value serves as the "remove this key" marker because it is not a JSON value;
    // null could not, being one itself.
    const json none = json(json::value_t::discarded);
    // Entries are numbered from 0 in the messages. In the case with responses[1] the entry before
    // it is good, so one bad entry is enough to refuse the file. A negative delay and one of 1e9
    // seconds are refused with the same words as a text.
    const struct
    {
        json responses;
        const char* reason;
    } cases[] = {
        {json::object(), "\"responses\" is not an array"},
        {json::array({3}), "responses[0] is not an object"},
        {json::array({good, with("afterSeconds", none)}), "responses[1] has no \"afterSeconds\""},
        {json::array({with("afterSeconds", "2")}), "\"afterSeconds\" is not a number"},
        {json::array({with("afterSeconds", -1)}), "\"afterSeconds\" is not a number"},
        {json::array({with("afterSeconds", 1e9)}), "\"afterSeconds\" is not a number"},
        {json::array({with("action", 5)}), "responses[0]: \"action\" is not a text"},
        {json::array({with("action", "")}), "responses[0]: \"action\" is empty"},
        {json::array({with("action", none)}), "responses[0] has no \"action\""},
        {json::array({with("identifier", none)}), "responses[0] has no \"identifier\""},
        {json::array({with("identifier", true)}), "\"identifier\" is not a text"},
        {json::array({with("title", 3)}), "\"title\" is not a text"},
        {json::array({with("body", json::array())}), "\"body\" is not a text"},
        {json::array({with("userInfo", "{}")}), "\"userInfo\" is not an object"},
        {json::array({with("userInfo", none)}), "responses[0] has no \"userInfo\""},
        {json::array({with("after", 2)}), "responses[0] has the unknown key \"after\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.responses.dump());
        testing::internal::CaptureStderr();
        Notifications::SetAnswersPath(m_Dir.WriteFile("m.json", ScriptedAnswers(c.responses)));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Notifications: the answers file "), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        // The file itself says "authorized", so this shows that a bad entry costs the file its
        // permission as well.
        EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::NotDetermined);
    }
    // The counterpart: a title may be present or absent, and an accepted file logs nothing. No
    // delegate is set in this test, so the good entries are not delivered.
    testing::internal::CaptureStderr();
    Notifications::SetAnswersPath(
        m_Dir.WriteFile("m.json", ScriptedAnswers(json::array({good, with("title", "t")}))));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::Authorized);
}

TEST_F(NotificationCentreTest, ResetAndANewAnswersFileStopTheDeliveriesToCome)
{
    const struct
    {
        const char* name;
        bool reset;
    } cases[] = {{"reset", true}, {"a new answers file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Notifications::Reset();
        ScriptedListener listener;
        // Due 50 ms after the delegate is set; the rest of the round has to drop it before then.
        Notifications::SetAnswersPath(
            m_Dir.WriteFile("r.json", ScriptedAnswers(json::array({ScriptedEntry(0.05, "old", "r1")}))));
        Notifications::SetDelegate(listener.Delegate());
        if (c.reset) {
            // Reset drops the delegate along with the waiting answers, so the listener has to be
            // set again to hear the next one.
            Notifications::Reset();
            Notifications::SetDelegate(listener.Delegate());
        }
        // Due well after the dropped one: had that one still been waiting, it would come first.
        const auto from = std::chrono::steady_clock::now();
        // In the second case this call is itself what drops the old answer. The new one is due
        // after 300 ms and the old one after 50, so a surviving old answer would be the first one
        // heard.
        Notifications::SetAnswersPath(
            m_Dir.WriteFile("r.json", ScriptedAnswers(json::array({ScriptedEntry(0.3, "new", "r2")}))));
        ASSERT_TRUE(listener.WaitFor(1));
        const std::vector<Notifications::Response> heard = listener.Heard();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].actionIdentifier, "new");
        EXPECT_GE(listener.HeardAt(0) - from, std::chrono::milliseconds(300));
        // Done while the listener still exists: the delegate points to it, and it is destroyed at
        // the end of this round.
        Notifications::Reset();
    }
}
}
