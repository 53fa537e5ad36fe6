// The profile screen over a small layout (a list, the avatar template with nine numbered pictures, the
// current avatar, the name box and an active zone) under the dialog manager, with a profile that has
// had its player data and the bridge stand-in recording what is sent; and the game's own screen drawn
// for a golden image.
#include "Src/UI/Units/DialogManagerFixture.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Src/Profile/sh_PlayerProfileAvatarSelectionUnit.h"
#include "Src/Profile/sh_PlayerProfileAvatarSelector.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_TextInputBox.h"
#include "Src/sh_GameData.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace AvatarSelectionTests
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Skyhaul::PlayerProfileAvatarSelectionUnit;
using Skyhaul::PlayerProfileAvatarSelector;
using Screen = PlayerProfileAvatarSelectionUnit;

// The unit's ID is what Open asks the dialog manager for, and its ResourceID names the layout that
// SetUp loads under the same name. The two have to be changed together.
constexpr const char* kUnitsXml = R"(<UI><Units>
  <Unit ID="PlayerProfileAvatarSelection" ResourceID="Layout2D:Profile" Class="PlayerProfileAvatarSelectionUnit" Popup="true"/>
</Units></UI>)";
constexpr int kProfileAvatar = 2;
constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/profile_avatar_selection.png";
constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.003};
constexpr const char* kProfileName = "Ace";

// Builds one layout object with a size and the UI_ObjectID by which controls find their parts. It
// sets no position, so these objects stay at the layout's default place.
std::string IdObject(const char* type, const std::string& name, const std::string& id,
                     const char* size = "0.1;0.1")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name +
           "\"><Properties><Size Type=\"Vector2\">" + size + "</Size>" +
           UITest::StringProperty("UI_ObjectID", id.c_str()) + "</Properties></Object>";
}

// One skin serves both the template in the list and the current avatar. The pictures carry the ids
// "1" to "9", matching the avatar numbers, and the ring is tied to the "Selected" control state,
// so its visibility tells whether an avatar is chosen.
std::string AvatarSkin()
{
    std::string pictures = IdObject("Dummy", "Slot", "ItemSize", "0.2;0.2") +
                           IdObject("Dummy", "Custom", PlayerProfileAvatarSelector::kCustomSpriteId) +
                           "<Object Type=\"Container\" Name=\"Ring\"><Properties>" +
                           UITest::StringProperty("UI_ControlState", "Selected") + "</Properties></Object>";
    for (int id = 1; id <= 9; ++id)
        pictures += IdObject("Dummy", "Picture" + std::to_string(id), std::to_string(id));
    return UITest::SkinXml("0.18;0.18", pictures);
}

std::string NameBoxSkin()
{
    return UITest::SkinXml("1;0.2", "<Object Type=\"Text\" Name=\"Name\"><Properties>" +
                                        UITest::StringProperty("UI_ObjectID", "PlayerName") +
                                        "</Properties><TextSource Type=\"Plain\"><Properties><Text "
                                        "Type=\"string\">-</Text></Properties></TextSource></Object>");
}

// The "upd-player-profile" payloads sent so far.
std::vector<std::string> ProfileUpdates()
{
    // Each recorded call is cut down to its payload: a call reading prefix, {"setAvatar":4},
    // suffix yields just {"setAvatar":4}. The suffix is taken off by length without being
    // compared, so if the recorded format or the last argument changes, both strings must follow.
    const std::string prefix = "Nimbrel_Helper::UpdatePlayerProfile(upd-player-profile, ";
    const std::string suffix = ", true)";
    std::vector<std::string> payloads;
    for (const std::string& call : Skyhaul::StandInLog::GetCalls())
        if (call.rfind(prefix, 0) == 0)
            payloads.push_back(call.substr(prefix.size(), call.size() - prefix.size() - suffix.size()));
    return payloads;
}

// The ids whose "Selected" ring shows.
std::vector<int> SelectedRingsOf(const Screen& unit)
{
    // Walks the avatars in rising order, so the result can be compared with a fixed list, and two
    // chosen at once would show as two entries. Numbers without a selector are skipped. The
    // current avatar is no part of this walk, so tests check it separately.
    std::vector<int> ids;
    for (int id = Screen::kFirstAvatar; id <= Screen::kLastAvatar; ++id)
        if (const PlayerProfileAvatarSelector* selector = unit.GetSelector(id))
            for (const Orvane::Layout::IObject* ring : selector->FindState("Selected")->objects)
                if (ring->IsVisible())
                    ids.push_back(id);
    return ids;
}

class AvatarSelectionTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // set-up would go on with a dialog manager that may not exist.
        if (HasFatalFailure())
            return;
        // The profile is built before any unit is loaded, because the screen reads from it and
        // listens to it.
        m_Profile = std::make_unique<Skyhaul::ProfileManager>();
        m_Profile->SetName(TextHelper::Utf8ToCodePoints(kProfileName));
        m_Profile->SetCustomName(true);
        m_Profile->SetAvatar(kProfileAvatar);
        nlohmann::json config = nlohmann::json::object();
        Skyhaul::GameData::SetGameConfig(config);
        // Both player data flags are set before the one Update, so the profile already sees its
        // data as received in that step.
        Skyhaul::Nimbrel_Helper::SetPlayerDataReady(true);
        m_Profile->SetPlayerDataReceived(true);
        m_Profile->Update(0.016f);

        // The avatar, name box and list skins are requested before the profile layout, whose
        // controls refer to them by these resource names.
        manager.RequestResource(LoadLayout("Layout2D:Avatar", "Avatar", AvatarSkin()), false, false);
        manager.RequestResource(LoadLayout("Layout2D:NameBox", "NameBox", NameBoxSkin()), false, false);
        manager.RequestResource(
            LoadLayout("Layout2D:List", "List",
                       LayoutTest::LayoutXml("1.8", IdObject("Dummy", "Field", "ContentField", "1.6;2.0"))),
            false, false);
        // The zone is 2 wide, which leaves room at x = -1.7 for a tap outside it. The template
        // carries the submit action that its numbered copies inherit, while the current avatar has
        // the same skin but no action.
        const std::string objects =
            IdObject("Dummy", "Zone", Screen::kActiveZoneObject, "2;2.6") +
            UITest::ControlObject("List", "Layout2D:List", "VerticalScroller", "0;0") +
            UITest::ControlObject("Template", "Layout2D:Avatar", "PlayerProfileAvatarSelector", "0;0",
                                  UITest::StringProperty("UI_ObjectID", Screen::kTemplatePrefix) +
                                      UITest::StringProperty("UI_Action", Screen::kSubmitAction)) +
            UITest::ControlObject("Current", "Layout2D:Avatar", "PlayerProfileAvatarSelector", "0.9;1.1",
                                  UITest::StringProperty("UI_ObjectID", Screen::kCurrentAvatarControl)) +
            UITest::ControlObject("NameBox", "Layout2D:NameBox", "TextInputBox", "0;-1.2",
                                  UITest::StringProperty("UI_ObjectID", Screen::kNameInputControl));
        manager.RequestResource(
            LoadLayout("Layout2D:Profile", "Profile", LayoutTest::LayoutXml("1.8", objects)), false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kUnitsXml), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        PassStartScreen();
        // Routes the frame's input to the dialogs. The handler reaches m_Dialogs through this, so
        // it must not run once they are gone; TearDown clears it first.
        m_Handler = [this](Orvane::CMappedInput& input) { m_Dialogs->ProcessInput(input); };
        // Forgets what was sent during the set-up, so tests count only their own updates.
        Skyhaul::StandInLog::Clear();
    }
    void TearDown() override
    {
        m_Handler = nullptr;
        Plinth::Platform::HideKeyboard();
        DialogManagerTest::TearDown();
        // The profile goes only after the base class has taken the screens down, since they are
        // its listeners. The global flag and configuration are put back last.
        m_Profile.reset();
        Skyhaul::Nimbrel_Helper::SetPlayerDataReady(false);
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
    }

    Screen& Open()
    {
        // Captures the log output of opening the screen, so it does not clutter the test's own.
        TestSupport::LogCapture quiet;
        Show(Screen::kUnitId);
        PastFade();
        auto* unit = dynamic_cast<Screen*>(m_Dialogs->FindUnit(Screen::kUnitId));
        // A helper that returns a value cannot use ASSERT, which needs a void function, so the
        // lookup is only expected here. The dialog manager keeps ownership of the unit.
        EXPECT_NE(unit, nullptr);
        return *unit;
    }
    bool IsOpen() const { return Stack().find(Screen::kUnitId) != std::string::npos; }
    void Close()
    {
        // Hiding starts a fade, and the screen leaves the stack only when that has run out. The
        // assertion ends just this helper, so a failing Close does not stop the calling test.
        Hide(Screen::kUnitId);
        PastFade();
        ASSERT_FALSE(IsOpen()) << Stack();
    }
    void Tap(const Vector2& at)
    {
        Down(at.x, at.y);
        Frame();
        // The touch buffer reports a lift in the frame after the one that merged it.
        Up(at.x, at.y);
        Frame();
        Frame();
    }
    void TapAvatar(Screen& unit, int id)
    {
        PlayerProfileAvatarSelector* selector = unit.GetSelector(id);
        ASSERT_NE(selector, nullptr) << id;
        const Vector2 at = selector->GetHostObject()->GetOffset();
        // Makes sure the spot belongs to this avatar before touching it, so a layout change fails
        // here with the avatar's number and not later as a wrong choice.
        ASSERT_TRUE(selector->HitTest(at)) << id;
        Tap(at);
    }
    // Calls the screen's handler directly with the arguments a control's action would carry, for
    // commands that have no button in this small layout.
    static void Submit(Screen& unit, const char* arguments)
    {
        Orvane::UI::ActionParameters parameters;
        parameters.SetArguments(arguments);
        unit.OnSubmit(&parameters);
    }
    static std::vector<int> SelectedRings(const Screen& unit) { return SelectedRingsOf(unit); }
    // The avatar numbers whose pictures show.
    static std::vector<int> ShownPictures(const PlayerProfileAvatarSelector& selector)
    {
        // Collects every visible picture and not just the first, so a selector still showing its
        // old picture beside the new one is caught. No avatar gives an empty list.
        std::vector<int> shown;
        for (const auto& [id, picture] : selector.GetSprites())
            if (picture->IsVisible())
                shown.push_back(id);
        return shown;
    }
    std::string Name() const { return TextHelper::CodePointsToUtf8(m_Profile->GetName()); }

    Skyhaul::GameData m_Data;
    // Held by pointer so that TearDown can decide when it is destroyed.
    std::unique_ptr<Skyhaul::ProfileManager> m_Profile;
};

TEST_F(AvatarSelectionTest, TheNineAvatarsAreListedEachShowingItsOwnPictureWithTheProfilesOneSelected)
{
    Screen& unit = Open();
    EXPECT_TRUE(unit.IsOverlay());
    for (int id = Screen::kFirstAvatar; id <= Screen::kLastAvatar; ++id) {
        SCOPED_TRACE(id);
        PlayerProfileAvatarSelector* selector = unit.GetSelector(id);
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->GetAvatarId(), id);
        EXPECT_EQ(ShownPictures(*selector), std::vector<int>{id});
        // Each copy is named after its number and passes the same number as its action's argument,
        // which is how the submit handler learns which avatar was tapped.
        EXPECT_STREQ(selector->GetHostObject()->GetName(), std::to_string(id).c_str());
        ASSERT_NE(selector->GetAction(), nullptr);
        EXPECT_STREQ(selector->GetAction()->GetParameters()->GetArguments(), std::to_string(id).c_str());
    }
    // One past the last avatar there is no selector, and asking for it gives null.
    EXPECT_EQ(unit.GetSelector(10), nullptr);
    EXPECT_EQ(SelectedRings(unit), std::vector<int>{kProfileAvatar});
    ASSERT_NE(unit.GetCurrentAvatar(), nullptr);
    EXPECT_EQ(ShownPictures(*unit.GetCurrentAvatar()), std::vector<int>{kProfileAvatar});
    // The large current avatar only displays the choice. It is disabled, so a tap on it picks
    // nothing.
    EXPECT_FALSE(unit.GetCurrentAvatar()->IsEnabled());
    ASSERT_NE(unit.GetNameInput(), nullptr);
    // The input box takes its limit from the profile, so typing stops where storing would cut.
    EXPECT_EQ(unit.GetNameInput()->GetMaxLength(), m_Profile->GetMaxNameLength());
    EXPECT_EQ(TextHelper::CodePointsToUtf8(std::vector<uint32_t>(unit.GetNameInput()->GetText().begin(),
                                                                 unit.GetNameInput()->GetText().end())),
              kProfileName);
}

TEST_F(AvatarSelectionTest, TheChoiceIsSentOnceWhenTheScreenClosesAndOnlyWhenItChanged)
{
    const struct
    {
        const char* name;
        int tapped; // 0: none
        bool tapOutside;
        std::vector<std::string> sent;
    } cases[] = {
        {"avatar 4, closed", 4, false, {R"({"setAvatar":4})"}},
        {"avatar 4, tap outside", 4, true, {R"({"setAvatar":4})"}},
        {"the profile's own avatar", kProfileAvatar, false, {}},
        {"nothing picked", 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row stored avatar 4 in the profile. Without this reset the next row would
        // start from 4 and the choice would count as no change.
        m_Profile->SetAvatar(kProfileAvatar);
        Skyhaul::StandInLog::Clear();
        Screen& unit = Open();
        if (c.tapped)
            TapAvatar(unit, c.tapped);
        // With nothing tapped, the profile's own avatar is expected to stay chosen.
        const int picked = c.tapped ? c.tapped : kProfileAvatar;
        EXPECT_EQ(SelectedRings(unit), std::vector<int>{picked});
        EXPECT_EQ(unit.GetCurrentAvatar()->GetAvatarId(), picked);
        // Nothing goes out while the screen is open.
        EXPECT_EQ(ProfileUpdates(), std::vector<std::string>{});
        if (c.tapOutside) {
            // A tap beside the active zone closes the screen through the input path, while the
            // other branch hides it through the dialog manager. Both ways have to send the choice.
            Tap(Vector2{-1.7f, 0.0f});
            PastFade();
            EXPECT_FALSE(IsOpen()) << Stack();
        } else {
            Close();
        }
        EXPECT_EQ(ProfileUpdates(), c.sent);
        EXPECT_EQ(m_Profile->GetAvatar(), picked);
        // Opening and closing once more without a tap must add nothing: the profile already holds
        // the choice, so the screen has no difference to send.
        Open();
        Close();
        EXPECT_EQ(ProfileUpdates(), c.sent) << "sent again on a second close";
    }
}

TEST_F(AvatarSelectionTest, TheTypedNameIsStoredOnCloseCutToTheProfilesMaximumAndAnEmptyOneIsIgnored)
{
    // The last row types 25 letters and the profile keeps 15, A to O; the sent name is the cut
    // one, not the typed one. An empty name or the unchanged "Ace" leaves the profile as it is and
    // sends nothing.
    const struct
    {
        const char* typed;
        const char* stored;
        std::vector<std::string> sent;
    } cases[] = {
        {"", kProfileName, {}},
        {kProfileName, kProfileName, {}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNO", {R"({"identifier":0,"name":"ABCDEFGHIJKLMNO"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_Profile->SetName(TextHelper::Utf8ToCodePoints(kProfileName));
        Skyhaul::StandInLog::Clear();
        Screen& unit = Open();
        const std::vector<uint32_t> typed = TextHelper::Utf8ToCodePoints(c.typed);
        // Sets the text directly, without the keyboard, so nothing is stored until the screen
        // closes and the cut has to happen there.
        unit.GetNameInput()->SetText(std::u32string(typed.begin(), typed.end()));
        Close();
        EXPECT_EQ(Name(), c.stored);
        EXPECT_EQ(ProfileUpdates(), c.sent);
    }
}

TEST_F(AvatarSelectionTest, AProfileAvatarWithoutAPictureSelectsNoneAndShowsNoCurrentAvatar)
{
    // One number below the first avatar and one above the last: both count as no avatar, so
    // neither is pulled to the nearest valid one.
    for (int avatar : {0, 12}) {
        SCOPED_TRACE(avatar);
        m_Profile->SetAvatar(avatar);
        Screen& unit = Open();
        EXPECT_EQ(SelectedRings(unit), std::vector<int>{});
        EXPECT_EQ(unit.GetCurrentAvatar()->GetAvatarId(), PlayerProfileAvatarSelector::kNoAvatar);
        EXPECT_EQ(ShownPictures(*unit.GetCurrentAvatar()), std::vector<int>{});
        // A change made elsewhere shows while the screen is open.
        m_Profile->SetAvatar(5);
        // SetAvatar alone tells nobody. The open screen redraws its choice only through this call.
        m_Profile->NotifyListeners();
        EXPECT_EQ(SelectedRings(unit), std::vector<int>{5});
        EXPECT_EQ(ShownPictures(*unit.GetCurrentAvatar()), std::vector<int>{5});
        Close();
    }
}

// The social sign-in changing may bring another avatar and name; only a shown screen takes them up.
TEST_F(AvatarSelectionTest, TheSocialStatusChangingShowsTheProfileAgainWhileTheScreenIsOpen)
{
    Skyhaul::Nimbrel_Helper* bridge = Skyhaul::Nimbrel_Helper::GetInstance();
    ASSERT_NE(bridge, nullptr);
    // Avatar 5 and "Zed" show only in the row where the screen is open and the bridge exists. In
    // the other two the event is ignored and the controls keep avatar 2 and "Ace", although the
    // profile has moved on.
    const struct
    {
        const char* name;
        bool open;
        bool withBridge;
        std::vector<int> selected;
        const char* typed;
    } cases[] = {
        {"open", true, true, {5}, "Zed"},
        {"closed", false, true, {kProfileAvatar}, kProfileName},
        {"open, no bridge", true, false, {kProfileAvatar}, kProfileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Profile->SetAvatar(kProfileAvatar);
        m_Profile->SetName(TextHelper::Utf8ToCodePoints(kProfileName));
        Screen& unit = Open();
        // The reference stays usable after closing: the screen is only hidden and still exists, so
        // its controls can be read below.
        if (!c.open)
            Close();
        // Changed elsewhere without a word to the profile's listeners.
        m_Profile->SetAvatar(5);
        m_Profile->SetName(TextHelper::Utf8ToCodePoints("Zed"));
        // The bridge is taken away just while the event is sent and put back before the checks, so
        // closing the screen and the tear-down find it again.
        Skyhaul::Nimbrel_Helper::SetInstance(c.withBridge ? bridge : nullptr);
        Skyhaul::EventHelper::SendEvent("FBStatusChanged");
        Skyhaul::Nimbrel_Helper::SetInstance(bridge);
        EXPECT_EQ(SelectedRings(unit), c.selected);
        ASSERT_NE(unit.GetCurrentAvatar(), nullptr);
        EXPECT_EQ(unit.GetCurrentAvatar()->GetAvatarId(), c.selected.front());
        const std::u32string& typed = unit.GetNameInput()->GetText();
        EXPECT_EQ(TextHelper::CodePointsToUtf8(std::vector<uint32_t>(typed.begin(), typed.end())), c.typed);
        if (c.open)
            Close();
    }
}

TEST_F(AvatarSelectionTest, EditNameOpensTheKeyboardAndAgainHidesItWhichStoresTheName)
{
    Screen& unit = Open();
    // The same argument works as a switch: the first submit opens the keyboard and the second,
    // further down, hides it.
    Submit(unit, Screen::kEditNameArgument);
    ASSERT_TRUE(Plinth::Platform::IsKeyboardVisible());
    EXPECT_TRUE(unit.GetNameInput()->IsEditing());
    // Plays the keyboard's text event. The name reaches the input box, but typing alone sends
    // nothing, as the next line shows.
    Skyhaul::EventHelper::SendEvent("OSK_TEXT_CHANGED", "Text", "Zed");
    EXPECT_EQ(ProfileUpdates(), std::vector<std::string>{});
    Submit(unit, Screen::kEditNameArgument);
    EXPECT_FALSE(Plinth::Platform::IsKeyboardVisible());
    // The fixture's platform does not report its keyboard; the game's does, with this event.
    Skyhaul::EventHelper::SendEvent("OSK_VISIBILITY_CHANGED", "isVisible", false);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Name(), "Zed");
    EXPECT_EQ(ProfileUpdates(), std::vector<std::string>{R"({"identifier":0,"name":"Zed"})"});
}

// The profile outlives the screen; under the address sanitizer a call into the destroyed screen fails
// here (the listener reaching a live screen is shown above).
TEST_F(AvatarSelectionTest, ADestroyedScreenIsNeverCalledByTheProfile)
{
    // The screen has been shown once, so it has had its chance to register with the profile before
    // it is destroyed.
    Open();
    Close();
    // The dialog manager goes before the units it refers to. From here on no frame may run, as the
    // input handler still points to the dialogs.
    m_Dialogs.reset();
    m_Manager.DestroyAllUnits();
    m_Profile->NotifyListeners();
}
}

TEST(AvatarSelectionPicture, TheGamesProfileScreenWithAvatarFourChosenDrawsLikeItsGoldenImage)
{
    TestSupport::ControlPictureRig picture;
    ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(640, 360));
    // The control factories have to be registered before the unit is built, because the layout's
    // controls are created through this registry.
    Skyhaul::RegisterControlFactories(picture.GetRegistry());
    Skyhaul::Nimbrel_Helper bridge;
    // The bridge is a local, so the global pointer to it is cleared again before the test ends.
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    Skyhaul::ProfileManager profile;
    profile.SetName(TextHelper::Utf8ToCodePoints(kProfileName));
    profile.SetAvatar(4);
    // Builds the screen from the game's own layout, not from the small one above, and activates it
    // directly without a dialog manager.
    auto* unit =
        picture.BuildUnit<Screen>("Layout2D:GUI.Units.PlayerProfileAvatarSelection", Screen::kUnitId);
    ASSERT_NE(unit, nullptr);
    {
        TestSupport::LogCapture quiet;
        unit->Activate(false);
    }
    picture.Frames(2, 0.05f);
    // Checked ahead of the image, so a wrong choice is reported by number and not only as
    // differing pixels.
    EXPECT_EQ(SelectedRingsOf(*unit), std::vector<int>{4});
    picture.ExpectLikeGolden(kGolden, kTolerance);
    // Takes the picture's screen down while the profile it shows is still alive; the profile, a
    // local, goes only at the end of the function.
    picture.TearDownPicture();
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    // A run that writes the golden image has compared nothing, so it reports itself as skipped
    // instead of passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
