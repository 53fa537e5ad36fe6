// The player-account controls over the game's dialogs: the connection reward's amounts as the
// configuration gives them, and each control's press, signed in and not.
#include "Src/Social/SocialDialogsFixture.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/GetProfile.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/ReportsRig.h"
#include "Src/Social/sh_HBIDControls.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_PlayerNameFont.h"
#include "Src/sh_GameData.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::StandInLog;

constexpr const char* kPopup = "Popup_HarbrookID";
// Tests compare the whole call log with this single entry, so a second login or another logged
// call fails them too.
const std::string kLogin = "Nimbrel_Helper::ToggleLogin(8)";

class AccountControlsTest : public TestSupport::SocialDialogsFixture
{
protected:
    void TearDown() override
    {
        // The login state and the configuration are set through static calls and would carry over
        // into the next test, so both are put back before the base tears down.
        Skyhaul::Nimbrel_Helper::SetLoggedIn(Skyhaul::kHarbrookIdProvider, false);
        json none;
        Skyhaul::GameData::SetGameConfig(none);
        SocialDialogsFixture::TearDown();
    }
    // A null reward leaves the hbidRewardST key out altogether, which is how a case describes a
    // configuration without a reward. The player name limit is present in each configuration made
    // here.
    static void Configure(const json& reward)
    {
        json config = {{"playerProfile", {{"playerNameMaxLength", 15}}}};
        if (!reward.is_null())
            config["hbidRewardST"] = reward;
        Skyhaul::GameData::SetGameConfig(config);
    }
    static void SignIn(bool connected)
    {
        Skyhaul::Nimbrel_Helper::SetLoggedIn(Skyhaul::kHarbrookIdProvider, connected);
        // The log is cleared after the state is set, so what a test reads afterwards comes from
        // its own press. Call this after opening units and just before pressing.
        StandInLog::Clear();
    }
    // The profile item's parts that show.
    static std::string ProfileParts(const Orvane::Layout::CLayout2D* layout)
    {
        std::string visible;
        for (const char* id : {"SignIn", "SignOut", "PlayerName", "PlayerEmail", "DescriptionSimple",
                               "PlayerIcon", "InfoButton"})
            if (const Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(layout, id))
                visible += object->IsVisible() ? std::string(id) + " " : "";
        return visible;
    }
    // Each value is followed by a space, including the last, which is why the expected texts end
    // in one.
    std::string Amounts(Skyhaul::BaseUnit& unit)
    {
        std::string shown;
        for (const char* id : {"CoinsValue", "GemsValue", "FuelValue"})
            shown += TextOf(Skyhaul::FindLayoutChildById(unit.GetLayout(), id)) + " ";
        return shown;
    }
};

TEST_F(AccountControlsTest, TheRewardShowsEachNumericMemberAndZeroForTheRest)
{
    const struct
    {
        const char* name;
        // A nullptr here becomes a null json, and Configure then writes no reward key. Among the
        // odd values, 7.9 is cut to 7, while the text "12" and 1e20, which is beyond an int, both
        // show 0.
        json reward;
        const char* shown;
    } cases[] = {
        {"coins and fuel", {{"coins", 1500}, {"fuel", 5}}, "1,500 0 5 "},
        {"no reward object", nullptr, "0 0 0 "},
        {"texts, floats and a number no int holds",
         {{"coins", "12"}, {"gems", 7.9}, {"fuel", 1e20}},
         "0 7 0 "},
        {"not an object", json::array({1, 2, 3}), "0 0 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration has to be set before the popup opens, since its activation is the
        // moment it reads the amounts.
        Configure(c.reward);
        // The popup reads at every activation.
        EXPECT_EQ(Amounts(Open(kPopup)), c.shown);
        // Without closing it, the next case would find the popup already active and no new
        // activation would read the changed reward.
        Close(kPopup);
    }
}

TEST_F(AccountControlsTest, TheItemReadsTheRewardOnceTheConfigurationIsThere)
{
    json none;
    // Starting with a null configuration leaves the item nothing to read when its unit opens,
    // which is the state the first check is about.
    Skyhaul::GameData::SetGameConfig(none);
    Skyhaul::BaseUnit& sample = Open(kSampleUnit);
    auto& item = ControlOf<Skyhaul::HBIDSlider>(sample, "Item");
    // The amounts sit in the layout of the item's own scene object, so the fixture's Amounts,
    // which searches the unit's layout, is not used here. The cast holds because the sample places
    // the item as a Layout2D object.
    const auto shown = [&item] {
        std::string text;
        for (const char* id : {"CoinsValue", "GemsValue", "FuelValue"})
            text += TextOf(Skyhaul::FindLayoutChildById(
                        static_cast<Orvane::Layout::CSceneObject*>(item.GetHostObject())->GetLayout(), id)) +
                    " ";
        return text;
    };
    EXPECT_EQ(shown(), "0 0 0 ") << "no configuration yet";
    Configure({{"coins", 1500}, {"gems", 2}, {"fuel", 5}});
    // The earlier look without a configuration did not use up the single read, so this reset still
    // picks up 1500, 2 and 5.
    item.Reset();
    EXPECT_EQ(shown(), "1,500 2 5 ");
    // This reward has coins alone, so a second read would turn the texts into "1 0 0 ". The old
    // amounts staying shows that it did not happen.
    Configure({{"coins", 1}});
    item.Reset();
    EXPECT_EQ(shown(), "1,500 2 5 ") << "read once per item";
}

TEST_F(AccountControlsTest, EachControlStartsTheLoginOnlyForAPlayerNotConnected)
{
    Configure({{"coins", 10}});
    // Both states go through the same three presses. The closing of the button's unit and of the
    // popup is expected in both; the login call is the part that differs.
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "not connected");
        const std::vector<std::string> login =
            connected ? std::vector<std::string>{} : std::vector<std::string>{kLogin};

        Skyhaul::BaseUnit& sample = Open(kSampleUnit);
        SignIn(connected);
        Press(ControlOf<Skyhaul::HBIDButton>(sample, "Connect"));
        EXPECT_EQ(StandInLog::GetCalls(), login) << "the button";
        // The press itself closes the unit, so the sample has to be opened again before its item
        // can be pressed.
        EXPECT_TRUE(WaitGone(kSampleUnit)) << "the button's DeactivateParent closes the unit on top";

        Skyhaul::BaseUnit& again = Open(kSampleUnit);
        SignIn(connected);
        auto& item = ControlOf<Skyhaul::HBIDSlider>(again, "Item");
        Press(*item.FindChild("Toggle"));
        EXPECT_EQ(StandInLog::GetCalls(), login) << "the item";
        // The item's toggle does not hide its unit, so the test closes it before the popup is
        // opened.
        Close(kSampleUnit);

        Skyhaul::BaseUnit& popup = Open(kPopup);
        SignIn(connected);
        Press(ControlOf<Skyhaul::SmartButton>(popup, "SubmitButton"));
        EXPECT_EQ(StandInLog::GetCalls(), login) << "the popup";
        EXPECT_TRUE(WaitGone(kPopup)) << "the popup closes either way";
    }
}

TEST_F(AccountControlsTest, TheItemReportsItsPressWithTheScreenOnTopAndLogsInOnlyWhenNotConnected)
{
    TestSupport::ReportsRig reports;
    // The expected events can only be compared if the rig is running, so a failed start ends the
    // test here.
    ASSERT_TRUE(reports.Start(2));
    // The button id stays "OKButton" although the control pressed is called Toggle. Only the type
    // and id of the screen vary between the cases.
    const auto press = [](const char* type, const char* id) {
        return json{{"event_type", "ui"},
                    {"event_name", "button_press"},
                    {"button_id", "OKButton"},
                    {"screen_type", type},
                    {"screen_id", id}};
    };
    const struct
    {
        const char* name;
        bool connected;
        const char* over; // a unit opened over the item's
        // The complete list of events for the press. With the popup opened over the item's unit,
        // the report names the popup as its screen, not ControlSample.
        std::vector<json> sent;
    } cases[] = {
        {"under its own screen", false, nullptr, {press("GENERAL", kSampleUnit)}},
        {"under a popup", false, kPopup, {press("POPUP", kPopup)}},
        {"connected", true, nullptr, {}},
        {"connected, under a popup", true, kPopup, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Skyhaul::BaseUnit& sample = Open(kSampleUnit);
        auto& item = ControlOf<Skyhaul::HBIDSlider>(sample, "Item");
        if (c.over)
            Open(c.over);
        SignIn(c.connected);
        // Opening the units comes before this point, so events from that phase are dropped and the
        // list holds what the press sent.
        reports.Clear();
        Press(*item.FindChild("Toggle"));
        EXPECT_EQ(reports.EventsV2(), c.sent);
        // Both branches have to be vectors of strings; the braces around the std::string constant
        // deduce that type.
        EXPECT_EQ(StandInLog::GetCalls(), c.connected ? std::vector<std::string>{} : std::vector{kLogin});
        // The unit on top is closed first, then the one that holds the item.
        if (c.over)
            Close(c.over);
        Close(kSampleUnit);
    }
}

TEST_F(AccountControlsTest, TheProfileOffersTheSignInUntilConnectedAndThenShowsTheProfile)
{
    Skyhaul::BaseUnit& options = Open("Options");
    auto& profile = ControlOf<Skyhaul::HBIDProfile>(options, "HBIDProfile");
    const auto* layout = static_cast<Orvane::Layout::CSceneObject*>(profile.GetHostObject())->GetLayout();
    // The test has not signed in yet, so this is the view the item chose by itself when the
    // options opened.
    EXPECT_EQ(ProfileParts(layout), "SignIn DescriptionSimple PlayerIcon InfoButton ");
    SignIn(true);
    const Skyhaul::Event* updated =
        Skyhaul::EventHelper::GetInstance()->GetEvent(Skyhaul::HBIDProfile::kProfileUpdatedEvent);
    ASSERT_NE(updated, nullptr);
    // The event is handed straight to the item, which then switches its parts: the sign-in and its
    // description go, and the sign-out, name and email appear.
    profile.HandleEvent(*updated);
    EXPECT_EQ(ProfileParts(layout), "SignOut PlayerName PlayerEmail PlayerIcon InfoButton ");

    // "Login" toggles the login; the account pages' button does not (its view needs a client).
    const struct
    {
        const char* button;
        std::vector<std::string> calls;
    } presses[] = {
        {"LoginButton", {kLogin}},
        {"InfoButton", {}},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        // Each row starts with an empty log, so the login from the first button cannot be counted
        // against the second.
        StandInLog::Clear();
        Press(*profile.FindChild(press.button));
        EXPECT_EQ(StandInLog::GetCalls(), press.calls);
    }
}

// A profile never sends its account request here: the test answers it.
class SilentProfileRequest : public Nimbrel::Plugins::HarbrookId::Commands::GetProfile
{
public:
    using GetProfile::GetProfile;
    using GetProfile::Send;

    // Nothing is passed on to the base, so the one reply a profile gets is what Answer fires. The
    // using declaration above keeps the base's other Send overloads visible, which this override
    // would otherwise hide.
    int Send(bool) override { return 1; }
};

// The options screen's profile item over a profile of the test's own, made before the units so that
// the item takes it, on a game-services client that is not started.
class AccountProfileTest : public AccountControlsTest
{
protected:
    void BeforeUnits() override
    {
        // The terms still have to be accepted first, as the base does, or their popup would take
        // the top of the screen.
        AccountControlsTest::BeforeUnits();
        m_Client = std::make_unique<Nimbrel::Manager>(&m_Listener, m_Platform);
        Skyhaul::Nimbrel_Helper::SetManager(m_Client.get());
        // The profile manager receives ownership of the request, and the test keeps a plain
        // pointer so that it can fire the request's callbacks later.
        m_Profile = std::make_unique<Skyhaul::ProfileManager>([this](Nimbrel::Manager& client) {
            auto made = std::make_unique<SilentProfileRequest>(&client);
            m_Request = made.get();
            return made;
        });
        m_Profile->Init();
        // The pointer is set only when the factory above runs, so this checks that Init has asked
        // for the request before Answer depends on it.
        ASSERT_NE(m_Request, nullptr);
    }
    // The account service's reply to the profile request, then its update announced to the item as the
    // bus would (this context's bus has no dispatcher).
    void Answer(const json& profile, Skyhaul::HBIDProfile& item)
    {
        Nimbrel::Utils::RequestData sent;
        Nimbrel::Utils::ResponseData response(nullptr, "ok", {{"ccrd", {profile}}}, sent);
        // The callbacks run during this call, while the response and the request data on the stack
        // are still alive. The profile has to take in the reply before the event below makes the
        // item read it.
        m_Request->GetSuccessCallbacks().Fire(&response);
        const Skyhaul::Event* updated =
            Skyhaul::EventHelper::GetInstance()->GetEvent(Skyhaul::HBIDProfile::kProfileUpdatedEvent);
        // A failure here leaves Answer but not the test that called it.
        ASSERT_NE(updated, nullptr);
        item.HandleEvent(*updated);
    }

    // Members are destroyed in reverse order, so the profile goes before its client, and the
    // client before the listener and the platform it was built on.
    TestSupport::MemoryPlatform m_Platform;
    TestSupport::NullManagerListener m_Listener;
    std::unique_ptr<Nimbrel::Manager> m_Client;
    std::unique_ptr<Skyhaul::ProfileManager> m_Profile;
    // Owned by the profile manager once the factory has returned it, so it must not be used after
    // m_Profile is gone.
    SilentProfileRequest* m_Request = nullptr;
};

TEST_F(AccountProfileTest, EachProfileUpdateShowsTheSignedInNameAndEmailOrTheSignInOffer)
{
    Skyhaul::BaseUnit& options = Open("Options");
    auto& profile = ControlOf<Skyhaul::HBIDProfile>(options, "HBIDProfile");
    const auto* layout = static_cast<Orvane::Layout::CSceneObject*>(profile.GetHostObject())->GetLayout();
    const auto text = [layout](const char* id) { return TextOf(Skyhaul::FindLayoutChildById(layout, id)); };
    const json full = {{"nick", "Aviatrix"}, {"last_connection", {{"name", "ace@harbour.example"}}}};
    const struct
    {
        const char* name;
        bool connected;
        json profile;
        const char* shown;
        // A null nick marks the signed-out case, where the name and email are hidden and their
        // texts are not compared.
        const char* nick;
        const char* email;
    } cases[] = {
        {"signed in", true, full, "SignOut PlayerName PlayerEmail PlayerIcon InfoButton ", "Aviatrix",
         "ace@harbour.example"},
        {"signed out", false, full, "SignIn DescriptionSimple PlayerIcon InfoButton ", nullptr, nullptr},
        {"signed in, members not texts",
         true,
         {{"nick", 7}, {"last_connection", "ace"}},
         "SignOut PlayerName PlayerEmail PlayerIcon InfoButton ",
         "",
         ""},
        {"signed in again",
         true,
         {{"nick", "Zed"}, {"last_connection", {{"name", "z@harbour.example"}}}},
         "SignOut PlayerName PlayerEmail PlayerIcon InfoButton ",
         "Zed",
         "z@harbour.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The login state is set before the reply, because the item picks between the profile and
        // the sign-in offer when the update reaches it. The same full profile still shows the
        // offer when signed out.
        SignIn(c.connected);
        Answer(c.profile, profile);
        EXPECT_EQ(ProfileParts(layout), c.shown);
        if (c.nick) {
            // The expected name goes through the same conversion as the shown one, so the
            // comparison holds even where the font text differs from the raw name. A nick of 7, or
            // a last_connection that is a text, counts as an empty string.
            EXPECT_EQ(text("PlayerName"), Skyhaul::MakePlayerNameText(c.nick).text);
            EXPECT_EQ(text("PlayerEmail"), Skyhaul::MakePlayerNameText(c.email).text);
        }
    }
}
}
