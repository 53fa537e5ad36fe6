// The profile manager over the server manager's neighbours: the bridge stand-in on a game-services
// client that is not started, a recording profile request and the account plugin's sign-in object.
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/GetProfile.h"
#include "Nimbrel/Plugins/HarbrookId/Login.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/ServerManagerRig.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using KettleCore::Utilities::TextHelper;
using Nimbrel::Plugins::HarbrookId::Login;
using Skyhaul::ProfileManager;
using Skyhaul::StandInLog;

// Counts sends without calling the base, so no request leaves and no reply comes by itself; a test
// plays the reply by firing the callbacks inherited from GetProfile.
class RecordingProfileRequest : public Nimbrel::Plugins::HarbrookId::Commands::GetProfile
{
public:
    using GetProfile::GetProfile;
    using GetProfile::Send;

    // Declaring this overload would hide the base's other Send overloads by name; the using
    // declaration above keeps them callable on this type.
    int Send(bool) override
    {
        ++sends;
        return 1;
    }

    int sends = 0;
};

// Counts the events it hears of one name.
class ProfileEventCounter : public Skyhaul::EventHandler
{
public:
    // The subscription starts in the constructor, so events sent before a counter is made are not
    // in its count. A test makes it just before the step whose events it checks.
    explicit ProfileEventCounter(const char* name) : EventHandler("ProfileEventCounter")
    {
        RegisterAsEventHandler();
        SubscribeToEvent(name);
    }
    ~ProfileEventCounter() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent&) override
    {
        ++heard;
        return 1;
    }

    int heard = 0;
};

class ProfileManagerTest : public ::testing::Test
{
protected:
    // The sign-in object is installed before the manager is made and initialised, because the
    // sign-out test expects the manager to be listening to it from then on.
    ProfileManagerTest()
    {
        EXPECT_TRUE(content.InstallGameConfig(nlohmann::json::object()));
        Login::SetInstance(&login);
        // Tests fire this request's callbacks without calling RequestProfile first, so the manager
        // has to have run the factory by the time Init returns.
        profile = std::make_unique<ProfileManager>([this](Nimbrel::Manager& client) {
            auto made = std::make_unique<RecordingProfileRequest>(&client);
            request = made.get();
            return made;
        });
        profile->Init();
    }

    // The manager goes first, while the sign-in object, the server manager and the client it works
    // with still live. The static sign-in pointer is cleared before the login member is destroyed,
    // and the configuration is set to null so that the next test doesn't inherit this one's.
    ~ProfileManagerTest() override
    {
        profile.reset();
        Login::SetInstance(nullptr);
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
    }

    void SetPlayerId(const std::string& id)
    {
        rig.Client().GetSession()->GetSessionConnection()->SetPlayerId(id, true);
    }

    // The session's player data has come: the first update applies the name rule.
    void ReceivePlayerData()
    {
        // Both steps are needed: the bridge's flag alone, followed by an update, leaves the name
        // empty, as WaitsForPlayerDataAndTheAccountProfile checks.
        Skyhaul::Nimbrel_Helper::SetPlayerDataReady(true);
        profile->SetPlayerDataReceived(true);
        profile->Update(0.016f);
    }

    // The payloads of "upd-player-profile" sent so far.
    static std::vector<std::string> ProfileUpdates()
    {
        // A recorded call is one text, and the payload is what remains between prefix and suffix.
        // The length subtracts both, so a call that begins with the prefix must also end with the
        // suffix.
        const std::string prefix = "Nimbrel_Helper::UpdatePlayerProfile(upd-player-profile, ";
        const std::string suffix = ", true)";
        std::vector<std::string> payloads;
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind(prefix, 0) == 0)
                payloads.push_back(call.substr(prefix.size(), call.size() - prefix.size() - suffix.size()));
        return payloads;
    }

    std::string Name() const { return TextHelper::CodePointsToUtf8(profile->GetName()); }

    void ReplyWithResult(const nlohmann::json& result)
    {
        // The request and response live on this stack frame, so callbacks may use the pointer only
        // during Fire. Fire runs them before it returns, which lets tests check the result on the
        // next line.
        Nimbrel::Utils::RequestData sent;
        Nimbrel::Utils::ResponseData response(nullptr, "ok", {{"ccrd", {result}}}, sent);
        request->GetSuccessCallbacks().Fire(&response);
    }

    TestSupport::ServerManagerRig rig;
    Skyhaul::GameData data;
    Skyhaul::ServerManager server;
    TestSupport::ContentHelperRig content;
    Login login;
    // Borrowed from the manager, which owns it. It dangles once profile is reset or replaced, so
    // tests that make their own manager must not call ReplyWithResult afterwards.
    RecordingProfileRequest* request = nullptr;
    std::unique_ptr<ProfileManager> profile;
};

// The default name from the player id fills in only for a player without a name, and stays on the
// device: the player did not choose it.
TEST_F(ProfileManagerTest, NameRuleTakesCustomThenAccountThenTheSessionNickThenPlayerId)
{
    // Three euro signs and two e-acutes: five code points in 13 bytes.
    const std::string wide = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xC3\xA9\xC3\xA9";
    struct Case
    {
        const char* label;
        // The flag protects the stored name only when that name is not empty; with an empty one
        // the rule goes on to the other sources.
        bool customName;
        std::string storedName;
        // The account name counts only while signed in and when it is not empty. Otherwise the
        // stored name stays or, if there is none, the player id supplies the default.
        bool accountSignedIn;
        std::string accountName;
        std::string playerId;
        std::string expectedName;
        // -1: nothing is sent.
        int32_t sentIdentifier;
    };
    // The default takes the last five code points of an id longer than five: "123456" gives
    // "Player-23456", while "12345" gives a bare "Player-". For "id" plus the wide text, the last
    // five bytes would start inside a euro sign; five code points give the whole wide text.
    const Case cases[] = {
        {"long id", false, "", false, "", "1234567890", "Player-67890", -1},
        {"six characters", false, "", false, "", "123456", "Player-23456", -1},
        {"five characters", false, "", false, "", "12345", "Player-", -1},
        {"characters beyond ASCII", false, "", false, "", "id" + wide, "Player-" + wide, -1},
        {"no player id", false, "", false, "", "", "", -1},
        {"custom name kept", true, "Skipper", true, "Aviatrix", "1234567890", "Skipper", -1},
        {"empty custom name", true, "", false, "", "1234567890", "Player-67890", -1},
        {"account name", false, "Player-67890", true, "Aviatrix", "1234567890", "Aviatrix", 8},
        {"account name over the session nick", false, "Sky Rookie", true, "Aviatrix", "1234567890", "Aviatrix", 8},
        {"signed in without a name", false, "", true, "", "1234567890", "Player-67890", -1},
        {"name of a signed-out account", false, "", false, "Aviatrix", "1234567890", "Player-67890", -1},
        {"session nick kept", false, "Sky Rookie", false, "", "sample-player-1", "Sky Rookie", -1},
        {"already that name", false, "Player-67890", false, "", "1234567890", "Player-67890", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The new manager is constructed before the assignment destroys the old one, and Init runs
        // after that. It is made without the recording factory, so the fixture's request pointer
        // is stale from here on.
        profile = std::make_unique<ProfileManager>();
        profile->Init();
        profile->SetCustomName(c.customName);
        // SetName puts the name in place directly; ChangeName would have no effect here, before
        // the first update.
        profile->SetName(TextHelper::Utf8ToCodePoints(c.storedName));
        Skyhaul::Nimbrel_Helper::SetLoggedIn(ProfileManager::kAccountProvider, c.accountSignedIn);
        Skyhaul::Nimbrel_Helper::SetProviderName(ProfileManager::kAccountProvider, c.accountName);
        SetPlayerId(c.playerId);
        // Clearing after the setup leaves only the calls made by the rule itself to compare.
        StandInLog::Clear();

        ReceivePlayerData();

        EXPECT_EQ(Name(), c.expectedName);
        // Payloads are compared as text. The JSON library sorts object keys, so the account name
        // case expects {"identifier":8,"name":"Aviatrix"} whatever the order written here.
        std::vector<std::string> expectedUpdates;
        if (c.sentIdentifier >= 0)
            expectedUpdates.push_back(
                nlohmann::json{{"name", c.expectedName}, {"identifier", c.sentIdentifier}}.dump());
        EXPECT_EQ(ProfileUpdates(), expectedUpdates);
    }
}

TEST_F(ProfileManagerTest, WaitsForPlayerDataAndTheAccountProfile)
{
    SetPlayerId("1234567890");
    // With this token set, the name rule also waits for the account profile, and RequestProfile
    // really sends; without it no request goes out.
    rig.Client().GetSettings()->SetHarbrookIdToken("acct.sig", false);
    Skyhaul::Nimbrel_Helper::SetPlayerDataReady(true);
    profile->Update(0.016f);
    EXPECT_EQ(Name(), "") << "the player data has not come";

    ReceivePlayerData();
    EXPECT_EQ(Name(), "") << "the account profile has not come";

    profile->RequestProfile();
    EXPECT_EQ(request->sends, 1);
    // The reply only ends the wait. Its nick does not become the player's name: the bridge reports
    // no signed-in account here, so the default from the id is used.
    ReplyWithResult({{"nick", "Aviatrix"}});
    profile->Update(0.016f);
    EXPECT_EQ(Name(), "Player-67890");

    // A new session applies the rule again once its player data is ready.
    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    // The name must be emptied first, since the default fills in only for a player without one;
    // "Player-67890" would otherwise stay.
    profile->SetName({});
    SetPlayerId("9876543210");
    profile->Update(0.016f);
    EXPECT_EQ(Name(), "Player-43210");
}

TEST_F(ProfileManagerTest, NoProfileRequestWithoutAnAccountId)
{
    profile->RequestProfile();
    EXPECT_EQ(request->sends, 0);
}

// Names are cut by code points, not bytes; a name cut before is sent again in full.
TEST_F(ProfileManagerTest, NamesAreCutToTheLimitAndTheSameLongNameIsSentAgain)
{
    // Needed first, because ChangeName does nothing before the first update.
    ReceivePlayerData();
    // One two-byte letter, 18 ASCII letters and a three-byte euro sign: 20 code points in 23
    // bytes. The limit of 15 keeps the first letter and "b" to "o", which is 16 bytes, so a cut by
    // bytes would lose the "o".
    const std::string twenty = "\xC3\xA9"
                               "bcdefghijklmnopqrs\xE2\x82\xAC";
    const std::string fifteen = "\xC3\xA9"
                                "bcdefghijklmno";
    const std::string sent = R"({"identifier":0,"name":")" + fifteen + "\"}";
    ASSERT_EQ(TextHelper::Utf8ToCodePoints(twenty).size(), 20u);

    profile->ChangeName(TextHelper::Utf8ToCodePoints(twenty), 0);
    EXPECT_EQ(Name(), fifteen);
    profile->ChangeName(TextHelper::Utf8ToCodePoints(twenty), 0);
    // This equals the stored name, so nothing is sent, and the empty name after it is ignored. Of
    // the four calls only the two long ones send.
    profile->ChangeName(TextHelper::Utf8ToCodePoints(fifteen), 0);
    profile->ChangeName({}, 0);

    EXPECT_EQ(ProfileUpdates(), (std::vector<std::string>{sent, sent}));
    EXPECT_EQ(Name(), fifteen);
}

TEST_F(ProfileManagerTest, NameBeforeTheFirstUpdateIsNotChanged)
{
    profile->ChangeName(TextHelper::Utf8ToCodePoints("Skipper"), 0);
    EXPECT_EQ(Name(), "");
    EXPECT_TRUE(ProfileUpdates().empty());
}

TEST_F(ProfileManagerTest, ConfiguredNameLengthIsCheckedAndABadOneKeepsTheLimit)
{
    struct Case
    {
        const char* label;
        nlohmann::json config;
        int32_t expectedLimit;
        bool logged;
    };
    // Numbers below 1 or beyond 32 bits are logged and leave the limit at 15. A text, a profile of
    // the wrong type or a null configuration leaves it at 15 without a log line.
    const Case cases[] = {
        {"twenty", {{"playerProfile", {{"playerNameMaxLength", 20}}}}, 20, false},
        {"one", {{"playerProfile", {{"playerNameMaxLength", 1}}}}, 1, false},
        {"zero", {{"playerProfile", {{"playerNameMaxLength", 0}}}}, 15, true},
        {"negative", {{"playerProfile", {{"playerNameMaxLength", -4}}}}, 15, true},
        {"beyond 32 bits", {{"playerProfile", {{"playerNameMaxLength", 1e12}}}}, 15, true},
        {"a text", {{"playerProfile", {{"playerNameMaxLength", "20"}}}}, 15, false},
        {"profile not an object", {{"playerProfile", 20}}, 15, false},
        {"no config", nullptr, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        nlohmann::json config = c.config;
        Skyhaul::GameData::SetGameConfig(config);
        profile = std::make_unique<ProfileManager>();
        profile->Init();
        // Capturing starts after Init, so a message found here comes from the update in
        // ReceivePlayerData. The limit is therefore checked there, and a configuration set before
        // that update counts.
        TestSupport::LogCapture log;

        ReceivePlayerData();

        EXPECT_EQ(profile->GetMaxNameLength(), c.expectedLimit);
        EXPECT_EQ(log.Contains("playerNameMaxLength"), c.logged) << log.Text();
    }
}

TEST_F(ProfileManagerTest, InstalledIdsAreSavedAsAJsonDocument)
{
    struct Case
    {
        const char* label;
        nlohmann::json installed;
        std::string expectedText;
        std::vector<std::string> expectedIds;
    };
    // Only objects whose "id" is a text are kept: of the five plain entries, the one without an
    // id, the one with the number 7 and the bare "b" drop out. A value that is not an array still
    // writes an empty list and sends the event.
    const Case cases[] = {
        {"plain ids",
         nlohmann::json::array({{{"id", "a"}}, {{"name", "no id"}}, {{"id", 7}}, "b", {{"id", "b"}}}),
         R"({ "installed" : ["a","b"]})",
         {"a", "b"}},
        {"quotes and backslashes",
         nlohmann::json::array({{{"id", "say \"hi\""}}, {{"id", "back\\slash"}}}),
         R"({ "installed" : ["say \"hi\"","back\\slash"]})",
         {"say \"hi\"", "back\\slash"}},
        {"not an array", "a,b", R"({ "installed" : []})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new counter for each case starts at zero, so exactly one event is expected per reply.
        ProfileEventCounter updated("Nimbrel_PlayerProfileUpdated");

        ReplyWithResult({{"installed", c.installed}});

        const std::string text = Skyhaul::SavesHelper::GetCacheString("installed_HBID");
        EXPECT_EQ(text, c.expectedText);
        // Parsing without exceptions returns a discarded value for bad text, and the ASSERT below
        // stops before at() would use it. This shows that quotes and backslashes in ids were
        // escaped.
        const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded());
        EXPECT_EQ(parsed.at("installed").get<std::vector<std::string>>(), c.expectedIds);
        EXPECT_EQ(updated.heard, 1);
    }
}

TEST_F(ProfileManagerTest, ProfileRepliesAreChecked)
{
    ReplyWithResult({{"nick", "Aviatrix"}, {"last_connection", {{"name", "Harbour"}}}});
    EXPECT_EQ(profile->GetNick(), "Aviatrix");
    EXPECT_EQ(profile->GetLastConnectionName(), "Harbour");

    // Not an object, and no result for the command: the profile stays.
    TestSupport::LogCapture log;
    ProfileEventCounter updated("Nimbrel_PlayerProfileUpdated");
    // A text in place of the result object is refused as a whole: the earlier nick stays and no
    // update event is sent.
    ReplyWithResult("Aviatrix");
    Nimbrel::Utils::RequestData sent;
    Nimbrel::Utils::ResponseData empty(nullptr, "ok", {{"ccrd", 3}}, sent);
    request->GetSuccessCallbacks().Fire(&empty);
    EXPECT_EQ(profile->GetNick(), "Aviatrix");
    EXPECT_EQ(updated.heard, 0);
    EXPECT_TRUE(log.Contains("ProfileManager: an account profile reply without an object result"))
        << log.Text();

    // Wrong types read as absent.
    ReplyWithResult({{"nick", 5}, {"last_connection", "Harbour"}});
    // A valid reply replaces the whole profile rather than merging into it, so the earlier
    // "Aviatrix" is gone and the number 5 reads as an empty nick.
    EXPECT_EQ(profile->GetNick(), "");
    EXPECT_EQ(profile->GetLastConnectionName(), "");
    ReplyWithResult({{"last_connection", {{"name", nullptr}}}});
    EXPECT_EQ(profile->GetLastConnectionName(), "");

    // Fills the profile again, so that the null check below proves that the failure cleared it.
    // The fail callback has to work with both arguments null.
    ReplyWithResult({{"nick", "Aviatrix"}});
    request->GetFailCallbacks().Fire(nullptr, nullptr);
    EXPECT_TRUE(profile->GetAccountProfile().is_null());
}

TEST_F(ProfileManagerTest, SigningOutClearsTheProfileAndTheInstalledIds)
{
    // Sent before the counter exists, so the single event expected below can come only from the
    // sign-out.
    ReplyWithResult({{"nick", "Aviatrix"}, {"installed", {{{"id", "a"}}}}});
    ProfileEventCounter updated("Nimbrel_PlayerProfileUpdated");

    // Only the signed-out state clears anything; signing in keeps the profile and sends no event.
    login.GetStateListeners().Fire(&login, Login::kSignedIn);
    EXPECT_EQ(profile->GetNick(), "Aviatrix");
    EXPECT_EQ(updated.heard, 0);

    login.GetStateListeners().Fire(&login, Login::kSignedOut);
    EXPECT_TRUE(profile->GetAccountProfile().is_null());
    EXPECT_FALSE(Skyhaul::SavesHelper::CheckCache("installed_HBID"));
    EXPECT_EQ(updated.heard, 1);

    // The plugin outlives the manager: its listener goes with the manager.
    profile.reset();
    login.GetStateListeners().Fire(&login, Login::kSignedOut);
    EXPECT_EQ(updated.heard, 1);
}

// A screen's unit that listens to the profile while it lives.
class ProfileListeningUnit
{
public:
    // The callback is bound to this address, so a unit must stay where it was built. The handle is
    // a member and takes the listener out of the manager when the unit is destroyed.
    ProfileListeningUnit(ProfileManager& profile, int& calls) : m_Calls(calls)
    {
        m_Listener = profile.AddListener(
            Orvane::FunctionMember<void, ProfileListeningUnit>(this, &ProfileListeningUnit::OnProfile));
    }

    void OnProfile() { ++m_Calls; }
    void StopListening() { m_Listener.Release(); }

private:
    int& m_Calls;
    Skyhaul::ProfileListenerHandle m_Listener;
};

TEST_F(ProfileManagerTest, ListenersAreDroppedOnStateEntry)
{
    for (const char* entered : {"EnterFlightState", "EnterMapState"}) {
        SCOPED_TRACE(entered);
        int calls = 0;
        // The unit and its handle outlive the state entry, so the count staying at 1 shows that
        // the manager emptied its list, not that the unit let go.
        ProfileListeningUnit unit(*profile, calls);
        profile->NotifyListeners();
        EXPECT_EQ(calls, 1);

        Skyhaul::EventHelper::SendEvent(entered);
        profile->NotifyListeners();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ProfileManagerTest, ListenerOfADestroyedUnitIsNeverCalled)
{
    int keptCalls = 0;
    int goneCalls = 0;
    ProfileListeningUnit kept(*profile, keptCalls);
    auto gone = std::make_unique<ProfileListeningUnit>(*profile, goneCalls);
    gone.reset();
    profile->NotifyListeners();
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(goneCalls, 0);

    // A unit destroyed by another listener's call is not called in the same round.
    std::unique_ptr<ProfileListeningUnit> later;
    struct Closer
    {
        std::unique_ptr<ProfileListeningUnit>* unit;
        void Close() { unit->reset(); }
    } closer{&later};
    // Registered before the later unit, so its call comes first in the round and destroys that
    // unit before its turn. The other order would call the unit once and break the check on
    // goneCalls.
    Skyhaul::ProfileListenerHandle closing =
        profile->AddListener(Orvane::FunctionMember<void, Closer>(&closer, &Closer::Close));
    later = std::make_unique<ProfileListeningUnit>(*profile, goneCalls);
    ProfileListeningUnit first(*profile, keptCalls);
    profile->NotifyListeners();
    EXPECT_EQ(goneCalls, 0);
    // One call from the first round, then one each for kept and first in the second: destroying a
    // unit in mid-round does not stop the listeners after it.
    EXPECT_EQ(keptCalls, 3);

    // Units that outlive the list, or the manager, release safely.
    ProfileListeningUnit afterEntry(*profile, keptCalls);
    Skyhaul::EventHelper::SendEvent("EnterMapState");
    // The list was already dropped by the state entry, so this handle has nothing left to remove.
    // The other handles are released at the end of the test, after the manager itself has gone.
    afterEntry.StopListening();
    profile.reset();
}
}
