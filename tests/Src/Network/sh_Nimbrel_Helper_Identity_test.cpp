// The bridge's identity providers over the social kits' stand-in and the in-memory platform: each
// provider's operations, the platform sign-in reply, provider 4's session hook against the peer, and
// the link notice.
#include "Src/Network/BridgeFixture.h"

#include "Core/Event/sh_EventHandler.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Sdk/Social/Social.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/sh_NotificationManager.h"
#include "support/TempDir.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::Settings;

// Counts how many "AppleIdentifierChanged" events are raised while it exists. A test creates one
// as a local before the step it checks, so events raised earlier are not in the count.
class IdentityEvents : public Skyhaul::EventHandler
{
public:
    IdentityEvents() : EventHandler("IdentityEvents")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("AppleIdentifierChanged");
    }
    // Runs when the local goes out of scope, so no registration is left pointing at a destroyed
    // handler.
    ~IdentityEvents() override { UnregisterAsEventHandler(); }
    // The event needs no check because the constructor subscribes to a single name.
    int32_t HandleEvent(const Orvane::CEvent& /*event*/) override
    {
        ++heard;
        return 1;
    }
    int heard = 0;
};

class BridgeIdentityTest : public TestSupport::BridgeFixture
{
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        // Variables inherited from the shell would stay set in this process; the tests choose
        // their answers through SocialAnswers instead.
        unsetenv("SKYHAUL_SOCIAL_ANSWERS");
        unsetenv("SKYHAUL_SOCIAL_JOURNAL");
        Social::Reset();
    }
    void TearDown() override
    {
        Social::Reset();
        BridgeFixture::TearDown();
    }
    void SocialAnswers(const std::string& text)
    {
        const std::string path = m_Dir.Path() + "social.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its path is handed over.
        std::ofstream(path) << text;
        Social::SetAnswersPath(path);
    }

    TestSupport::TempDir m_Dir;
};

// The player's id and name differ on purpose: "Ada L" shows up where the bridge answers with the
// name, "G:7" where it hands on the id. With provider 3 both GetProviderName and GetProviderId
// give the name, and the id goes to the settings through the resume hook.
constexpr const char* kAuthenticated =
    R"({"facebook": {"loggedIn": true, "userId": "fb-7", "userName": "Ada"},
        "gameCenter": {"authenticated": true, "playerId": "G:7", "playerName": "Ada L"}})";
// A player id is present although nobody is authenticated, so the rows can show that the id alone
// is not enough.
constexpr const char* kNobody = R"({"gameCenter": {"authenticated": false, "playerId": "G:7"}})";
// Everything says signed in except "available", which has to win: the name stays empty and the
// login state is 0.
constexpr const char* kNoGameCenter =
    R"({"gameCenter": {"available": false, "authenticated": true, "playerId": "G:7", "playerName": "A"}})";

// Each row: the social answers, what is done with the bridge, and what it shows, as one text.
TEST_F(BridgeIdentityTest, EachProviderOperationAgainstTheStandIns)
{
    const struct
    {
        const char* what;
        const char* answers;
        // Uses the bridge only when called, by which time the loop has made a new one for the row.
        std::function<std::string()> run;
        // Owns its text because some rows compute it. Those rows use PrintToString on both sides,
        // so the two lists are formatted alike.
        std::string expected;
    } cases[] = {
        {"3 toggled while authenticated logs out", kAuthenticated,
         [this] {
             bridge->ToggleLogin(3);
             return testing::PrintToString(QueuedPopups());
         },
         testing::PrintToString(std::vector<std::string>{"Popup_GCLogout"})},
        {"3 toggled while not authenticated logs in", kNobody,
         [this] {
             bridge->ToggleLogin(3);
             return testing::PrintToString(QueuedPopups());
         },
         testing::PrintToString(std::vector<std::string>{"Popup_GCLogin"})},
        {"3 names the authenticated player", kAuthenticated,
         [this] { return bridge->GetProviderName(3) + "|" + bridge->GetProviderId(3); }, "Ada L|Ada L"},
        {"3 without a game center has no name and is out", kNoGameCenter,
         [this] { return bridge->GetProviderName(3) + "|" + std::to_string(bridge->IsLoggedIn(3)); }, "|0"},
        {"3 resumed hands the player id on", kAuthenticated,
         [this] {
             bridge->RunProviderResumeHook(3);
             return Client().GetSettings()->GetGameCenterId();
         },
         "G:7"},
        {"3 resumed while not authenticated clears the id", kNobody,
         [this] {
             // An old id is stored first, so an empty result proves that the hook cleared it and
             // not just that none was ever set.
             Client().GetSettings()->SetGameCenterId("G:old", false);
             bridge->RunProviderResumeHook(3);
             return Client().GetSettings()->GetGameCenterId();
         },
         ""},
        {"2 logged in names the user", kAuthenticated,
         [this] { return std::to_string(bridge->IsLoggedIn(2)) + "|" + bridge->GetProviderName(2); },
         "1|Ada"},
        {"2 resumed stores the user id", kAuthenticated,
         [this] {
             bridge->RunProviderResumeHook(2);
             return Client().GetSettings()->GetFacebookId();
         },
         "fb-7"},
        {"2 toggled while logged in logs out", kAuthenticated,
         [this] {
             bridge->ToggleLogin(2);
             return std::to_string(Social::IsFacebookLoggedIn());
         },
         "0"},
        {"8 is in with an account-service id", kNobody,
         [this] {
             // Read before the token is stored, so "01" shows the token itself turning the state
             // from out to in.
             const bool before = bridge->IsLoggedIn(8);
             Client().GetSettings()->SetHarbrookIdToken("acct.sig", false);
             return std::to_string(before) + std::to_string(bridge->IsLoggedIn(8));
         },
         "01"},
        {"4 is in only when its id state is YES", kNobody,
         [this] {
             const bool before = bridge->IsLoggedIn(4);
             Client().GetSettings()->SetIdState(Settings::APID, true);
             return std::to_string(before) + std::to_string(bridge->IsLoggedIn(4));
         },
         "01"},
        {"4 logged out with no stored id raises nothing", kNobody,
         [this] {
             IdentityEvents events;
             // The state says linked, so the toggle takes the logout path, but no id is stored, so
             // there is no change to announce.
             Client().GetSettings()->SetIdState(Settings::APID, true);
             bridge->ToggleLogin(4);
             return std::to_string(events.heard) + "|" + Client().GetSettings()->GetAppleId();
         },
         "0|"},
        {"4 logged out with a stored id raises the change once", kNobody,
         [this] {
             IdentityEvents events;
             // The listener already exists here, so the count of 1 covers both storing the id and
             // the logout: storing it raises nothing.
             Client().GetSettings()->SetAppleId("ap-1", false);
             Client().GetSettings()->SetIdState(Settings::APID, true);
             bridge->ToggleLogin(4);
             return std::to_string(events.heard) + "|" + Client().GetSettings()->GetAppleId();
         },
         "1|"},
        {"4 logged in asks the platform to sign in, without the e-mail", kNobody,
         [this] {
             // The platform object outlives the single row, so requests recorded by earlier rows
             // have to go first. The list then holds one entry per sign-in request, and its false
             // means that the e-mail was not asked for.
             platform.signInEmailRequests.clear();
             bridge->ToggleLogin(4);
             return testing::PrintToString(platform.signInEmailRequests);
         },
         testing::PrintToString(std::vector<bool>{false})},
        {"an unknown provider does nothing", kAuthenticated,
         [this] {
             bridge->ToggleLogin(5);
             // The three parts are "0" for not logged in, an empty name and an empty popup list.
             return std::to_string(bridge->IsLoggedIn(5)) + bridge->GetProviderName(5) +
                    testing::PrintToString(QueuedPopups());
         },
         "0" + testing::PrintToString(std::vector<std::string>{})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answers are in place before the bridge is made, so it never sees those of the
        // previous row.
        SocialAnswers(c.answers);
        MakeBridge();
        EXPECT_EQ(c.run(), c.expected);
        // The bridge goes before the dialog manager, so it does not outlive the manager it was
        // made with.
        bridge.reset();
        // Destroys the old manager before the new one is constructed; the assignment alone would
        // have both alive for a moment. The new one also keeps a row's popups out of the next
        // row's list.
        m_Dialogs.reset();
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
    }
}

TEST_F(BridgeIdentityTest, TheSignInReplyTrimsTheNameAndANamelessReplyChangesNothing)
{
    MakeBridge();
    // With the given name empty, only the family name may remain, with no blank in front of it.
    bridge->OnSignInWithAppleReply(0, "", "Lovelace");
    EXPECT_EQ(bridge->GetProviderName(4), "Lovelace");
    bridge->OnSignInWithAppleReply(0, "Ada", "Lovelace");
    EXPECT_EQ(bridge->GetProviderName(4), "Ada Lovelace");
    Client().GetSettings()->SetAppleId("ap-1", false);
    // A successful reply without names leaves both the stored name and the stored id alone.
    bridge->OnSignInWithAppleReply(0, "", "");
    EXPECT_EQ(bridge->GetProviderName(4), "Ada Lovelace");
    EXPECT_EQ(Client().GetSettings()->GetAppleId(), "ap-1");
    // Any names in a failed reply are ignored: the id is cleared while "Ada Lovelace" stays.
    bridge->OnSignInWithAppleReply(1001, "Grace", "Hopper");
    EXPECT_EQ(Client().GetSettings()->GetAppleId(), "") << "a failed reply unlinks";
    EXPECT_EQ(bridge->GetProviderName(4), "Ada Lovelace");
}

TEST_F(BridgeIdentityTest, TheSessionHookSendsTheNameOnceWhenLinked)
{
    StartPeer();
    MakeBridge();
    Client().GetSettings()->SetIdState(Settings::APID, true);
    // The name and the linked state are stored before Init and Start, so the hook finds both when
    // the session opens.
    bridge->OnSignInWithAppleReply(0, "Ada", "Lovelace");
    Skyhaul::Nimbrel_Helper::SetServerType(1);
    bridge->Init();
    bridge->Start();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("apple-sign-in").empty(); }));
    // Ten more frames, then a wait until the sender is idle, give a repeated send time to reach
    // the peer. Without them a count of one would only show that the first had arrived.
    for (int frame = 0; frame < 10; ++frame)
        bridge->Update(0.016f);
    ASSERT_TRUE(PumpUntil([&] { return !Session().GetRequestSender()->IsBusy(); }));
    const std::vector<nlohmann::json> sent = Payloads("apple-sign-in");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (nlohmann::json{{"fullName", "Ada Lovelace"}}));
}

// Signing in from provider 4 reports the user as "apid" and then sends the full name; a cancelled
// sign-in afterwards leaves "apid" out of the next open-session request.
TEST_F(BridgeIdentityTest, ASignInReportsTheUserAndAFailedOneClearsItAtThePeer)
{
    // Player data with every session, after which the session hook of provider 4 runs again.
    StartPeer({{"session", {{"pid", "P"}, {"ud", {{"coins", 1}}}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    const auto openings = [&] { return Payloads("open-session"); };

    Nimbrel::Platform::IPlatform::PlatformAccountAnswer credential;
    credential.authorized = true;
    credential.user = "000042.ada";
    credential.givenName = "Ada";
    credential.familyName = "Lovelace";
    // The session is already open, so the peer has seen requests of this kind; only a larger count
    // shows a new one.
    size_t before = openings().size();
    bridge->ToggleLogin(4);
    ASSERT_TRUE(platform.AnswerSignIn(credential));
    // The name is the last thing to arrive, so waiting for it also covers the open-session request
    // checked next.
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("apple-sign-in").empty(); }));
    ASSERT_GT(openings().size(), before);
    // A missing "apid" reads as "?" here and fails the comparison instead of throwing.
    EXPECT_EQ(openings().back().value("apid", "?"), "000042.ada");
    EXPECT_EQ(Client().GetSettings()->GetAppleId(), "000042.ada");
    EXPECT_EQ(Payloads("apple-sign-in").back(), (nlohmann::json{{"fullName", "Ada Lovelace"}}));
    EXPECT_TRUE(bridge->IsLoggedIn(4));

    Nimbrel::Platform::IPlatform::PlatformAccountAnswer cancel;
    cancel.errorCode = Nimbrel::Platform::IPlatform::kPlatformAccountCanceled;
    before = openings().size();
    // Signing in again while linked, as the bridge's script may.
    bridge->LoginWithApple();
    ASSERT_TRUE(platform.AnswerSignIn(cancel));
    // Both conditions are needed: the state can still be Opened from the earlier session before
    // the new request goes out.
    ASSERT_TRUE(PumpUntil([&] {
        return openings().size() > before && Session().GetState() == Nimbrel::Context::SessionState::Opened;
    }));
    EXPECT_FALSE(openings().back().contains("apid")) << openings().back().dump();
    EXPECT_EQ(Client().GetSettings()->GetAppleId(), "");
    EXPECT_FALSE(bridge->IsLoggedIn(4));
}

// A game-center sign-in pending at start hands the player id over, sending; none leaves it alone.
TEST_F(BridgeIdentityTest, StartTakesThePendingGameCenterPlayer)
{
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending);
        // Both rounds have the same authenticated player, so only the pending flag decides whether
        // the id is taken.
        SocialAnswers(kAuthenticated);
        Skyhaul::Nimbrel_Helper::SetGameCenterSignInPending(pending);
        StartBridge();
        EXPECT_EQ(Client().GetSettings()->GetGameCenterId(), pending ? "G:7" : "");
        // Starting uses the flag up, so a later start does not take the player again.
        EXPECT_FALSE(Skyhaul::Nimbrel_Helper::IsGameCenterSignInPending());
        bridge.reset();
    }
}
}

// Every session open reports its player id; only another player's id taking over queues the link
// notice.
TEST_F(BridgeIdentityTest, OnlyAnotherPlayersIdTakingOverShowsTheLinkNotice)
{
    using State = Nimbrel::Context::Session::PlayerIdentifierState;
    MakeBridge();
    Skyhaul::NotificationManager notifications;
    Skyhaul::NotificationManager::SetInstance(&notifications);
    const struct
    {
        State state;
        size_t queued;
    } cases[] = {{State::New, 0}, {State::Same, 0}, {State::Changed, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        const size_t before = notifications.GetQueue().size();
        // The hook takes the state as a plain number, hence the cast. The player id is the same in
        // each case, so the state alone decides about the notice.
        bridge->OnPlayerIdentifierStateChange(static_cast<int32_t>(c.state), "P-1");
        EXPECT_EQ(notifications.GetQueue().size(), before + c.queued);
    }
    // The manager is a local, so the global pointer must be dropped before it is destroyed.
    Skyhaul::NotificationManager::SetInstance(nullptr);
}
