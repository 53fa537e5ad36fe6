// The player-account controls over the game's dialogs: the connection reward's amounts as the
// configuration gives them, and each control's press, signed in and not.
#include "Src/Social/SocialDialogsFixture.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Social/sh_HBIDControls.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{
using nlohmann::json;
using Skyhaul::StandInLog;

constexpr const char* kPopup = "Popup_HarbrookID";
const std::string kLogin = "Nimbrel_Helper::ToggleLogin(8)";

class AccountControlsTest : public TestSupport::SocialDialogsFixture
{
protected:
    void TearDown() override
    {
        Skyhaul::Nimbrel_Helper::SetLoggedIn(Skyhaul::kHarbrookIdProvider, false);
        json none;
        Skyhaul::GameData::SetGameConfig(none);
        SocialDialogsFixture::TearDown();
    }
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
        StandInLog::Clear();
    }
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
        Configure(c.reward);
        // The popup reads at every activation.
        EXPECT_EQ(Amounts(Open(kPopup)), c.shown);
        Close(kPopup);
    }
}

TEST_F(AccountControlsTest, TheItemReadsTheRewardOnceTheConfigurationIsThere)
{
    json none;
    Skyhaul::GameData::SetGameConfig(none);
    Skyhaul::BaseUnit& sample = Open(kSampleUnit);
    auto& item = ControlOf<Skyhaul::HBIDSlider>(sample, "Item");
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
    item.Reset();
    EXPECT_EQ(shown(), "1,500 2 5 ");
    Configure({{"coins", 1}});
    item.Reset();
    EXPECT_EQ(shown(), "1,500 2 5 ") << "read once per item";
}

TEST_F(AccountControlsTest, EachControlStartsTheLoginOnlyForAPlayerNotConnected)
{
    Configure({{"coins", 10}});
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "not connected");
        const std::vector<std::string> login =
            connected ? std::vector<std::string>{} : std::vector<std::string>{kLogin};

        Skyhaul::BaseUnit& sample = Open(kSampleUnit);
        SignIn(connected);
        Press(ControlOf<Skyhaul::HBIDButton>(sample, "Connect"));
        EXPECT_EQ(StandInLog::GetCalls(), login) << "the button";
        EXPECT_TRUE(WaitGone(kSampleUnit)) << "the button's DeactivateParent closes the unit on top";

        Skyhaul::BaseUnit& again = Open(kSampleUnit);
        SignIn(connected);
        auto& item = ControlOf<Skyhaul::HBIDSlider>(again, "Item");
        Press(*item.FindChild("Toggle"));
        EXPECT_EQ(StandInLog::GetCalls(), login) << "the item";
        Close(kSampleUnit);

        Skyhaul::BaseUnit& popup = Open(kPopup);
        SignIn(connected);
        Press(ControlOf<Skyhaul::SmartButton>(popup, "SubmitButton"));
        EXPECT_EQ(StandInLog::GetCalls(), login) << "the popup";
        EXPECT_TRUE(WaitGone(kPopup)) << "the popup closes either way";
    }
}

TEST_F(AccountControlsTest, TheProfileOffersTheSignInUntilConnectedAndThenShowsTheProfile)
{
    Skyhaul::BaseUnit& options = Open("Options");
    auto& profile = ControlOf<Skyhaul::HBIDProfile>(options, "HBIDProfile");
    const auto* layout = static_cast<Orvane::Layout::CSceneObject*>(profile.GetHostObject())->GetLayout();
    const auto shown = [layout] {
        std::string visible;
        for (const char* id : {"SignIn", "SignOut", "PlayerName", "PlayerEmail", "DescriptionSimple",
                               "PlayerIcon", "InfoButton"})
            if (const Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(layout, id))
                visible += object->IsVisible() ? std::string(id) + " " : "";
        return visible;
    };
    EXPECT_EQ(shown(), "SignIn DescriptionSimple PlayerIcon InfoButton ");
    SignIn(true);
    const Skyhaul::Event* updated =
        Skyhaul::EventHelper::GetInstance()->GetEvent(Skyhaul::HBIDProfile::kProfileUpdatedEvent);
    ASSERT_NE(updated, nullptr);
    profile.HandleEvent(*updated);
    EXPECT_EQ(shown(), "SignOut PlayerName PlayerEmail PlayerIcon InfoButton ");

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
        StandInLog::Clear();
        Press(*profile.FindChild(press.button));
        EXPECT_EQ(StandInLog::GetCalls(), press.calls);
    }
}
}
