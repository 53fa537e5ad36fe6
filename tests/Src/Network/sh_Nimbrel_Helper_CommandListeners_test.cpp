// The listeners of the bridge's own command replies: every handler over one table of results with the
// game context's managers, analytics and the server manager; the unlimited-fuel callbacks' lifetime;
// and, over the local peer, replies that reach the listeners on the real commands.
#include "Src/Network/BridgeFixture.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Nimbrel/Context/Error.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/AnalyticsJournalRig.h"
#include "Src/Network/sh_NimbrelCommandListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::StandInLog;

// The ended offers' reply in the table below also has an entry "5", to collide with this current
// offer.
constexpr int32_t kCommandReplyCurrentOffer = 5;

// Counts the profile manager's notices; an avatar and a name applied from one reply give two.
struct CommandReplyNotices
{
    void Count() { ++count; }
    int count = 0;
};

// The game context as the game makes it (not initialised), the bridge without a client and analytics
// that journal what they are told.
class CommandReplyListeners : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        // The bridge and the analytics are in place before the game context is made; TearDown()
        // takes the context down before either of them.
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Analytics = std::make_unique<TestSupport::AnalyticsJournalRig>(m_Journal);
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_ProfileNotices = Profile().AddListener(
            Orvane::FunctionMember<void, CommandReplyNotices>(&m_Notices, &CommandReplyNotices::Count));
        // A current offer, which an ended offer of the same id must not replace.
        Skyhaul::Offers::OfferData current;
        // With "contentAvailable" as the text "false" the offer needs no download fields, and
        // CheckOfferDLC() makes it current at once. Version 1 marks it: the ended offer of the
        // same id carries version 2.
        current.data = {{"contentAvailable", "false"}, {"version", 1}};
        Server().SetOffer(kCommandReplyCurrentOffer, current);
        Server().CheckOfferDLC(kCommandReplyCurrentOffer);
        ASSERT_EQ(Server().GetOffers().count(kCommandReplyCurrentOffer), 1u);
    }
    void TearDown() override
    {
        // The handle goes first: it ties m_Notices to a profile manager that the context owns and
        // that is destroyed on the next line.
        m_ProfileNotices.Release();
        m_Context.reset();
        m_Analytics.reset();
        // What follows is static state, which the context does not take along and which would
        // reach the next case.
        Skyhaul::TournamentPlayerData::Clear();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        json none;
        Skyhaul::GameData::SetGameConfig(none);
        Skyhaul::StateChanger::ResetStates();
        StandInLog::Clear();
    }

    Skyhaul::ProfileManager& Profile() { return *m_Context->GetProfileManager(); }
    Skyhaul::ServerManager& Server() { return *m_Context->GetServerManager(); }
    Skyhaul::GameData& Data() { return *Skyhaul::GameData::GetInstance(); }

    // What a case starts from: a profile, tags and no reply handled.
    void Restart()
    {
        // Values no reply in the table sends, so "avatar 7; name Ann" in an expectation means that
        // the handler left the profile alone.
        Profile().SetAvatar(7);
        Profile().SetName(KettleCore::Utilities::TextHelper::Utf8ToCodePoints("Ann"));
        // Zeroed after the two setters above, so that their own notices are not counted for the
        // case.
        m_Notices.count = 0;
        Data().ClearPlayerTags();
        Data().AddPlayerTag("old");
        // Iterates over a copy, because DeleteOffer() changes the pending offers during the loop.
        // The current offer is not touched and stays for the check after the table.
        for (const auto& entry : std::map<int32_t, Skyhaul::Offers::OfferData>(Server().GetPendingOffers()))
            Server().DeleteOffer(entry.first);
        Skyhaul::TournamentPlayerData::Clear();
        // The journal keeps growing over the cases; remembering its length lets Observe() report
        // just the properties set since.
        m_PropertiesSeen = Properties().size();
        StandInLog::Clear();
    }

    std::vector<json> Properties() const
    {
        // Calls still on their way to the journal would be missed, so Firebase has to be idle
        // before it is read.
        firebase::WaitUntilIdle();
        return TestSupport::ReadJournalCalls(m_Journal, {"Analytics.SetUserProperty"});
    }

    // Names the one part of the game state that a case compares; changes elsewhere go unnoticed by
    // that case.
    enum class Look
    {
        Analytics,
        Profile,
        PendingOffers,
        Groups,
        Tags,
        DailyQuests,
    };
    // Renders the chosen state as one line, its entries joined by "; ", so that a whole case
    // compares as a single text. An empty text means that there was nothing to see.
    std::string Observe(Look look)
    {
        std::string seen;
        const auto add = [&seen](const std::string& text) { seen += (seen.empty() ? "" : "; ") + text; };
        switch (look) {
        case Look::Analytics: {
            const std::vector<json> properties = Properties();
            for (size_t at = m_PropertiesSeen; at < properties.size(); ++at)
                add(properties[at].at("name").get<std::string>() + "=" +
                    properties[at].at("value").get<std::string>());
            break;
        }
        case Look::Profile:
            add("avatar " + std::to_string(Profile().GetAvatar()));
            add("name " + KettleCore::Utilities::TextHelper::CodePointsToUtf8(Profile().GetName()));
            add("notices " + std::to_string(m_Notices.count));
            break;
        case Look::PendingOffers:
            // Both the map's key and the offer's own id are printed, so a mismatch between them
            // shows. Flags appear only when set.
            for (const auto& [id, offer] : Server().GetPendingOffers())
                add(std::to_string(id) + ": id " + std::to_string(offer.id) +
                    (offer.forced ? " forced" : "") + (offer.deletable ? " deletable" : "") +
                    (offer.popup ? " popup" : "") + " span " + std::to_string(offer.startTime) + "-" +
                    std::to_string(offer.endTime) + " reward " + offer.reward.dump() + " price " +
                    offer.price.dump() + " script '" + offer.script + "' type '" + offer.typeName +
                    "' dlc '" + offer.cdn + "|" + offer.dlcPath + "|" + offer.dlc + "|" + offer.hash +
                    "' data " + offer.data.dump());
            break;
        case Look::Groups:
            // GetGroup() gives -1 for a tournament without a group, which is left out; group 0 is
            // a real result and is printed.
            for (const char* lid : {"t1", "t2"})
                if (const int group = Skyhaul::TournamentManager::GetGroup(lid); group != -1)
                    add(std::string(lid) + " group " + std::to_string(group));
            break;
        case Look::DailyQuests: {
            const Skyhaul::DailyQuestManager& quests = *m_Context->GetDailyQuestManager();
            for (const auto& [name, quest] : quests.GetTodayQuests())
                add("today " + name);
            // The daily bonus quest may be absent, and then adds no entry.
            if (const auto daily = quests.GetDailyBonusQuest())
                add("daily " + daily->name);
            break;
        }
        case Look::Tags:
            for (const std::string& tag : Data().GetPlayerTags())
                add(tag);
            add(StandInLog::Contains("ChallengeManager::Refresh()") ? "refreshed" : "not refreshed");
            break;
        }
        return seen;
    }

    Skyhaul::Nimbrel_Helper m_Bridge;
    TestSupport::ScopedUserDefaults m_UserDefaults;
    TestSupport::TempDir m_Dir;
    // Built from m_Dir, which therefore has to be declared before it.
    std::string m_Journal = m_Dir.Path() + "journal.jsonl";
    std::unique_ptr<TestSupport::AnalyticsJournalRig> m_Analytics;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
    CommandReplyNotices m_Notices;
    // Keeps the subscription to the profile manager until TearDown() releases it.
    Skyhaul::ProfileListenerHandle m_ProfileNotices;
    size_t m_PropertiesSeen = 0;
};

TEST_F(CommandReplyListeners, EachHandlerTurnsItsResultIntoTheGameStateItOwns)
{
    Nimbrel::Context::Error error(nullptr, "domain", 500, "went wrong", "stack");
    const Skyhaul::GetExperimentDataListener experiment;
    const Skyhaul::UpdatePlayerProfileListener profile;
    const Skyhaul::GetEndedOffersListener endedOffers;
    const Skyhaul::GetDailyQuestData dailyQuests;
    const Skyhaul::UpdatePlayerTagsListener tags;
    const Skyhaul::SendTournamentLevelEndListener levelEnd;
    // A complete description of downloadable content. The variants below copy it and change one
    // thing each, so a dropped offer points at the field that was changed.
    const json download = {
        {"script", "Script:Offers.Winter"}, {"cdn", "c"}, {"dlcPath", "p"}, {"hash", "h"}, {"dlc", "winter"},
        {"typeName", "offer_winter"}};
    json popupOffer = download;
    popupOffer["popup"] = "true";
    popupOffer["reward"] = {{"coins", 5}};
    // Here "popup" is a boolean, and the expected line has no popup flag, unlike the text "true"
    // in popupOffer. The null price reads as {}. Without a download needed, the missing script and
    // paths do not drop the offer.
    json boolPopup = {{"contentAvailable", "false"}, {"popup", true}, {"price", nullptr}};
    // An empty hash, a missing script and a "dlc" of another kind each keep an offer out of the
    // pending ones: entries 13, 14 and 15 are absent from the expected text.
    json emptyHash = download;
    emptyHash["hash"] = "";
    json noScript = download;
    noScript.erase("script");
    json numberDlc = download;
    numberDlc["dlc"] = 3;

    using Look = CommandReplyListeners::Look;
    // The replies mix good fields with wrong kinds. Offer keys are read by their leading digits:
    // "12ab" becomes 12 and "none" becomes 0, while "5" is already current and "16" holds no
    // object, so neither is pending. Groups work alike, but must be texts: " 12abc" gives 12, "x"
    // gives 0, and the number 12 gives no group at all.
    const struct
    {
        const char* what;
        // Wraps the call, so that listeners of unrelated types, and both OnSuccess() and OnFail(),
        // fit one table.
        std::function<void(const json&)> handle;
        // For the profile, a fractional avatar is cut (12.9 becomes 12), while 1e10 does not fit
        // 32 bits and leaves 7. A broken UTF-8 byte becomes the replacement character and the text
        // after it is kept. On failure the name is taken from inside "error"; an avatar or a name
        // beside it is ignored.
        json result;
        Look look;
        // In the format of Observe(). For the tags, an array replaces the old ones, without
        // repeats and entries that are not texts, and an empty array clears them; a missing or
        // wrongly typed "PlayerTags" keeps "old". The challenges are refreshed in each of these
        // cases.
        std::string expected;
    } cases[] = {
        {"experiment without \"included\"",
         [&](const json& r) { experiment.OnSuccess(r); },
         {{"name", "Blue"}, {"variant", {{"name", "B"}}}},
         Look::Analytics,
         "experiment_name=None; experiment_variant=None"},
        {"experiment not included",
         [&](const json& r) { experiment.OnSuccess(r); },
         {{"included", false}, {"name", "Blue"}},
         Look::Analytics,
         "experiment_name=None; experiment_variant=None"},
        {"experiment included as a text",
         [&](const json& r) { experiment.OnSuccess(r); },
         {{"included", "true"}, {"name", "Blue"}},
         Look::Analytics,
         "experiment_name=None; experiment_variant=None"},
        {"experiment included",
         [&](const json& r) { experiment.OnSuccess(r); },
         {{"included", true}, {"name", "Blue"}, {"variant", {{"name", "B"}}}},
         Look::Analytics,
         "experiment_name=Blue; experiment_variant=B"},
        {"experiment with a name and a variant of other kinds",
         [&](const json& r) { experiment.OnSuccess(r); },
         {{"included", true}, {"name", 3}, {"variant", "B"}},
         Look::Analytics,
         "experiment_name=None; experiment_variant=None"},
        {"experiment failed",
         [&](const json& r) { experiment.OnFail(r, &error); },
         {{"included", true}, {"name", "Blue"}},
         Look::Analytics,
         ""},

        {"profile avatar and name",
         [&](const json& r) { profile.OnSuccess(r); },
         {{"avatarId", 12.9}, {"name", "Zo\xC3\xAB"}},
         Look::Profile,
         "avatar 12; name Zo\xC3\xAB; notices 2"},
        {"profile avatar beyond 32 bits and a number name",
         [&](const json& r) { profile.OnSuccess(r); },
         {{"avatarId", 1e10}, {"name", 5}},
         Look::Profile,
         "avatar 7; name Ann; notices 0"},
        {"profile avatar as a text",
         [&](const json& r) { profile.OnSuccess(r); },
         {{"avatarId", "12"}},
         Look::Profile,
         "avatar 7; name Ann; notices 0"},
        {"profile name with an invalid sequence",
         [&](const json& r) { profile.OnSuccess(r); },
         {{"name", "B\xC3("}},
         Look::Profile,
         "avatar 7; name B\xEF\xBF\xBD(; notices 1"},
        {"profile failure with the name to keep",
         [&](const json& r) { profile.OnFail(r, &error); },
         {{"error", {{"name", "Kept"}, {"code", 3}}}, {"avatarId", 1}},
         Look::Profile,
         "avatar 7; name Kept; notices 1"},
        {"profile failure whose error is no object",
         [&](const json& r) { profile.OnFail(r, &error); },
         {{"error", "Kept"}, {"name", "Top"}},
         Look::Profile,
         "avatar 7; name Ann; notices 0"},
        {"profile failure whose error's name is no text",
         [&](const json& r) { profile.OnFail(r, &error); },
         {{"error", {{"name", 4}}}},
         Look::Profile,
         "avatar 7; name Ann; notices 0"},

        {"ended offers",
         [&](const json& r) { endedOffers.OnSuccess(r); },
         {{"5", {{"contentAvailable", "false"}, {"version", 2}}},
          {"12ab", popupOffer},
          {"none", boolPopup},
          {"13", emptyHash},
          {"14", noScript},
          {"15", numberDlc},
          {"16", "not an offer"}},
         Look::PendingOffers,
         "0: id 0 forced deletable span 0-0 reward {} price {} script '' type '' dlc '|||' data "
         "{\"contentAvailable\":\"false\",\"popup\":true,\"price\":null}; "
         "12: id 12 forced deletable popup span 0-0 reward {\"coins\":5} price {} script "
         "'Script:Offers.Winter' "
         "type 'offer_winter' dlc 'c|p|winter|h' data " +
             popupOffer.dump()},

        {"daily quests",
         [&](const json& r) { dailyQuests.OnSuccess(r); },
         {{"daily", {{"tier", 2}}}, {"today", {{"serve", {{"tier", 1}}}}}},
         Look::DailyQuests,
         "today serve; daily tier_2"},

        {"player tags",
         [&](const json& r) { tags.OnSuccess(r); },
         {{"PlayerTags", {"vip", 3, "beta", "vip", nullptr}}},
         Look::Tags,
         "vip; beta; refreshed"},
        {"no player tags", [&](const json& r) { tags.OnSuccess(r); }, json::object(), Look::Tags,
         "old; refreshed"},
        {"player tags that are no array",
         [&](const json& r) { tags.OnSuccess(r); },
         {{"PlayerTags", "vip"}},
         Look::Tags,
         "old; refreshed"},
        {"an empty array of player tags",
         [&](const json& r) { tags.OnSuccess(r); },
         {{"PlayerTags", json::array()}},
         Look::Tags,
         "refreshed"},

        {"tournament level end",
         [&](const json& r) { levelEnd.OnSuccess(r); },
         {{"lid", "t1"}, {"group", " 12abc"}},
         Look::Groups,
         "t1 group 12"},
        {"tournament level end without digits",
         [&](const json& r) { levelEnd.OnSuccess(r); },
         {{"lid", "t2"}, {"group", "x"}},
         Look::Groups,
         "t2 group 0"},
        {"tournament level end with a number group",
         [&](const json& r) { levelEnd.OnSuccess(r); },
         {{"lid", "t1"}, {"group", 12}},
         Look::Groups,
         ""},
        {"tournament level end failed",
         [&](const json& r) { levelEnd.OnFail(r, &error); },
         {{"lid", "t1"}, {"group", "3"}},
         Look::Groups,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the reply is handled: it sets the baseline that Observe() compares
        // against.
        Restart();
        c.handle(c.result);
        EXPECT_EQ(Observe(c.look), c.expected);
    }
    EXPECT_EQ(Server().GetOffers().at(kCommandReplyCurrentOffer).data.at("version"), 1)
        << "the current offer stays as it is";
}

// The player data's "dailyQuests" go to the daily quest manager like a "daily-quest" reply.
TEST_F(CommandReplyListeners, PlayerDataHandsItsDailyQuestsToTheManager)
{
    // The quests are seen in the context's manager although the call is handed just the game data.
    // No "daily" is sent, so the expected text has no daily entry.
    m_Bridge.ApplyPlayerData(Data(), {{"dailyQuests", {{"today", {{"serve", {{"tier", 1}, {"goal", 2}}}}}}}});
    EXPECT_EQ(Observe(Look::DailyQuests), "today serve");
}

// Answers come in the order of the requests: each runs its own request's callback of its kind, and
// leaves the later requests' callbacks for their answers.
TEST_F(CommandReplyListeners, EachUnlimitedFuelAnswerRunsItsOwnRequestsCallbackWhileItsOwnerLives)
{
    std::vector<std::string> calls;
    const auto callback = [&calls](const std::string& name) {
        // The name is captured by value because the parameter refers to a string that may be gone
        // when the answer comes; the list of calls outlives the callbacks and is taken by
        // reference.
        return [&calls, name](const json& result) { calls.push_back(name + " " + result.dump()); };
    };
    Skyhaul::GetUnlimitedFuelActivateListener& listener = m_Bridge.GetUnlimitedFuelListener();
    // Declared out here so that the token outlives the callback that fills it; dropped there, it
    // would silence the "again" request before its answer.
    std::shared_ptr<void> again;
    std::shared_ptr<void> first = m_Bridge.ActivateUnlimitedFuel(
        [&](const json& result) {
            callback("first")(result);
            // Asked again from inside the answer: that request waits behind the others.
            again = m_Bridge.ActivateUnlimitedFuel(callback("again"), callback("again failed"));
        },
        callback("first failed"));
    std::shared_ptr<void> gone = m_Bridge.ActivateUnlimitedFuel(callback("gone"), callback("gone failed"));
    std::shared_ptr<void> second =
        m_Bridge.ActivateUnlimitedFuel(callback("second"), callback("second failed"));
    // The owner goes before any answer has come. Its callbacks must not run, yet its request keeps
    // its place in the order; otherwise the failure meant for it would reach "second".
    gone.reset();
    const std::vector<std::string>& sent = StandInLog::GetCalls();
    // Dropping the token does not withdraw the request: three were sent. The one made from inside
    // the first answer comes later.
    EXPECT_EQ(std::count(sent.begin(), sent.end(),
                         "Nimbrel_Helper::ActivateUnlimitedFuel(activate-unlimited-fuel, {})"),
              3);

    // The end time is too large for 32 bits, so the comparison below also shows that it is not cut
    // on the way.
    const json answer = {{"counters", {{"UnlimitedFuelEndTime", 1700000360000LL}}}};
    // The first answer queues "again" behind "gone" and "second". The second answer is used up by
    // "gone" without a call, the third runs "second", and the fourth runs the failure callback of
    // "again" and empties the queue. The last two find no request and must call nothing.
    const struct
    {
        bool success;
        std::vector<std::string> calls;
        bool waiting;
    } answers[] = {
        {true, {"first " + answer.dump()}, true},
        {false, {}, true}, // the dropped request's
        {true, {"second " + answer.dump()}, true},
        {false, {"again failed {}"}, false},
        {true, {}, false}, // no request waits
        {false, {}, false},
    };
    int index = 0;
    for (const auto& a : answers) {
        SCOPED_TRACE(testing::Message() << "answer " << index++);
        calls.clear();
        // The failure comes with a null error, which the listener has to accept.
        if (a.success)
            listener.OnSuccess(answer);
        else
            listener.OnFail(json::object(), nullptr);
        EXPECT_EQ(calls, a.calls);
        EXPECT_EQ(listener.HasCallbacks(), a.waiting);
    }
    // The last answer was a failure, and it leaves the end time that the successful ones set.
    EXPECT_EQ(Data().GetUnlimitedFuelEnd(), 1700000360000LL) << "the result is applied as player data";
}

// Over the local peer: the scripted results reach the listeners that the bridge put on its commands.
class CommandReplyListenersPeer : public TestSupport::BridgeFixture
{
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        // The tags' reply refreshes the challenges, so a manager is registered before any peer or
        // bridge is started.
        Skyhaul::ChallengeManager::SetInstance(&m_Challenges);
    }
    void TearDown() override
    {
        // The base fixture is torn down first, so the challenge manager stays registered while
        // that runs.
        BridgeFixture::TearDown();
        Skyhaul::ChallengeManager::SetInstance(nullptr);
        StandInLog::Clear();
    }

    Skyhaul::ChallengeManager m_Challenges;
};

TEST_F(CommandReplyListenersPeer, TheRepliesOfTheRealCommandsReachTheirListeners)
{
    const json fuel = {{"counters", {{"UnlimitedFuelEndTime", 1700000360000LL}}}};
    // Each result is scripted for one use, before the bridge starts, so both are waiting when the
    // commands go out.
    StartPeer(
        {{"session", {{"pid", "P"}}},
         {"results",
          {{{"command", "update-player-tags"}, {"result", {{"PlayerTags", {"vip", "beta"}}}}, {"times", 1}},
           {{"command", "activate-unlimited-fuel"}, {"result", fuel}, {"times", 1}}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    // Cleared once the session is open, so that the refresh found below belongs to the tags' reply
    // and not to the start-up.
    StandInLog::Clear();

    bridge->UpdatePlayerTags(true);
    std::vector<json> answers;
    // The token is held to the end of the test, since dropping it would keep the callback from
    // running.
    const std::shared_ptr<void> token = bridge->ActivateUnlimitedFuel(
        [&answers](const json& result) { answers.push_back(result); }, [](const json&) { FAIL(); });
    Skyhaul::GameData& data = m_Data->Data();
    // Waits for both effects, whichever reply is handled first; checking after just one could come
    // too early for the other.
    ASSERT_TRUE(PumpUntil([&] { return data.GetPlayerTags().size() == 2 && !answers.empty(); }));
    EXPECT_EQ(data.GetPlayerTags(), (std::vector<std::string>{"vip", "beta"}));
    EXPECT_TRUE(StandInLog::Contains("ChallengeManager::Refresh()"));
    EXPECT_EQ(answers, std::vector<json>{fuel});
    EXPECT_EQ(data.GetUnlimitedFuelEnd(), 1700000360000LL);
}
}
