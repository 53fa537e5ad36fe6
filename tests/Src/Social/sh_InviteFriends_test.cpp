// The invitation screen over the game's own layout, unit declarations and phrases, in the game context
// with its friends manager fed through the bridge's friend-list listener: the five slots with their
// friends or rewards, the platform-drawn names, a collect through the slot's button, the share of a
// ready link only while the screen is active.
#include "Src/Profile/sh_PlayerProfileAvatarSelector.h"
#include "Src/Social/sh_InviteFriends.h"

#include "Src/Network/BridgeFixture.h"
#include "Src/UI/Units/GameDialogsFixture.h"

#include "Core/Utilities/Rendering/sh_NativeTextRenderer.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Platform/AppDelegate.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Social/sh_Friend.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace InviteFriendsTests
{
namespace
{
using nlohmann::json;
using Skyhaul::Friend;
using Skyhaul::FriendsManager;
using Skyhaul::InviteFriends;
using Skyhaul::StandInLog;

constexpr const char* kUnit = "InviteFriends";
constexpr const char* kLayout = "Layout2D:GUI.Units.InviteFriends";

// One row of the friend list as the service sends it. The index picks the slot, so Entry(2, ...)
// fills the third slot whatever its place in the array, and the avatar id is fixed at 3 for the
// picture check to find.
json Entry(int index, const char* nick, bool claimed, int reward)
{
    return {
        {"nick", nick}, {"isRewardClaimed", claimed}, {"reward", reward}, {"avatarId", 3}, {"index", index}};
}

class InviteFriendsTest : public TestSupport::GameDialogsFixture
{
protected:
    // The event helper gets this test's dispatcher before the friends manager, an instance shared
    // between tests, is taken off the bus and initialised again. The config has to be set before
    // LoadConfig, which takes the rewards from it.
    void BeforeUnits() override
    {
        Skyhaul::EventHelper::GetInstance()->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        Friends().UnregisterAsEventHandler();
        Friends().Init();
        // One reward for each of the five slots, in slot order. An empty slot shows its own entry,
        // and 1500 is large enough to show the grouping of thousands: the fourth slot reads
        // "1,500".
        json config = {{"referrerRewards", {5, 10, 15, 1500, 25}}};
        Skyhaul::GameData::SetGameConfig(config);
        Friends().LoadConfig();
        // The shared texts are kept outside the fixture, and the link test compares the whole
        // list, so a text left by another test would fail it.
        Skyhaul::ClearSharedTexts();
    }
    void TearDown() override
    {
        // The unit goes while the UI manager that holds it still exists, hence before the base
        // class tears the context down. The check covers a test that has no context.
        if (m_Context)
            m_Context->GetUIManager()->DestroyUnit(kUnit);
        Skyhaul::ClearSharedTexts();
        GameDialogsFixture::TearDown();
    }

    static FriendsManager& Friends() { return *FriendsManager::GetInstance(); }
    // The service's answer to the friend list the screen asked for.
    void Answer(const json& friends)
    {
        // Calls the bridge's listener directly instead of going through a peer, so the slots can
        // be checked as soon as this returns.
        m_Bridge.GetKeyedListeners().friends.OnSuccess({{"friends", friends}});
    }

    // Loads the unit on the first call and reuses it afterwards. Activation is followed by one
    // update of 0.1 s, so a test gets a screen that has already run a frame.
    InviteFriends& Open()
    {
        if (!m_Unit) {
            m_Unit = dynamic_cast<InviteFriends*>(Dialogs().LoadUnit(kUnit, kLayout, kUnit));
            EXPECT_NE(m_Unit, nullptr);
        }
        m_Unit->Activate(false);
        m_Unit->Update(0.1f);
        return *m_Unit;
    }

    // Looks the text up by its object id, not its name, because the names differ from slot to
    // slot. Gives null when the slot's host is no scene object or has no such text.
    Orvane::Layout::CTextObject* Text(const Friend& slot, const char* id) const
    {
        const auto* scene = dynamic_cast<const Orvane::Layout::CSceneObject*>(slot.GetHostObject());
        return scene ? dynamic_cast<Orvane::Layout::CTextObject*>(
                           Skyhaul::FindLayoutChildById(scene->GetLayout(), id))
                     : nullptr;
    }
    // The slot's shown texts, each "id=text" of the visible ones, the gem icon and the picture while
    // shown, then "claim" while its button shows.
    std::string Shown(const Friend& slot) const
    {
        // The ids are visited in a fixed order, which is the order of words in the expected
        // strings. Each text or picture adds a trailing space and "claim" adds none, so a slot
        // without the button ends in a space.
        std::string shown;
        for (const char* id : {"InviteFriendText", "GemsAmount", "InstalledGameText", Friend::kNameText,
                               "ClaimGemsAmountButtonText"}) {
            const Orvane::Layout::CTextObject* text = Text(slot, id);
            if (text && text->IsVisible())
                shown += std::string(id) + "=" + (text->GetText() ? text->GetText() : "") + " ";
        }
        const auto* scene = dynamic_cast<const Orvane::Layout::CSceneObject*>(slot.GetHostObject());
        for (const char* id : {Friend::kGemsIcon, Friend::kProfilePic}) {
            const Orvane::Layout::IObject* object =
                scene ? Skyhaul::FindLayoutChildById(scene->GetLayout(), id) : nullptr;
            if (object && object->IsVisible())
                shown += std::string(id) + " ";
        }
        if (slot.GetClaimButton() && slot.GetClaimButton()->IsVisible())
            shown += "claim";
        return shown;
    }
    // Counts the logged calls that begin with the prefix; rfind with position 0 matches at the
    // start only. Passing the name with its opening bracket keeps out longer names that begin the
    // same way.
    static size_t Calls(const std::string& prefix)
    {
        const std::vector<std::string>& calls = StandInLog::GetCalls();
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(),
                          [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }

    Orvane::CEventDispatcher m_Dispatcher;
    // Owned by the UI manager and destroyed through it in TearDown, so it must not be deleted
    // here. Null until Open loads it.
    InviteFriends* m_Unit = nullptr;
};

TEST_F(InviteFriendsTest, FiveSlotsShowTheirFriendsOrTheirRewardsAndTheNamesAreDrawnByThePlatform)
{
    // Cleared before the screen opens, so the count below covers just the request made by opening
    // it.
    StandInLog::Clear();
    InviteFriends& unit = Open();
    EXPECT_EQ(Calls("Nimbrel_Helper::GetFriends("), 1u) << "the layout asks for the list";
    // Slots 0 and 2 get friends, the first with an unclaimed reward and the other with a claimed
    // one. The second nick has characters outside ASCII and a pair of braces, which must come out
    // unchanged and not be read as markup.
    Answer(json::array({Entry(0, "Anna", false, 30), Entry(2, "\u674e\u534e {x}", true, 15)}));
    ASSERT_EQ(unit.GetSlots().size(), 5u);
    // Slot 0 offers the 30 of its list entry, not the 5 of the config. Slot 2 is already claimed,
    // so it has neither amount nor button. Slots 1, 3 and 4 are empty and show the config's 10,
    // 1500 and 25.
    const char* const shown[] = {
        "InstalledGameText=Joined! PlayerNameText=Anna ClaimGemsAmountButtonText=30 ProfilePic claim",
        "InviteFriendText=Invite a friend GemsAmount=10 GemsIcon ",
        "InstalledGameText=Joined! PlayerNameText=\u674e\u534e {x} ProfilePic ",
        "InviteFriendText=Invite a friend GemsAmount=1,500 GemsIcon ",
        "InviteFriendText=Invite a friend GemsAmount=25 GemsIcon ",
    };
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        const Friend& slot = *unit.GetSlots()[index];
        EXPECT_EQ(slot.GetIndex(), index);
        EXPECT_EQ(Shown(slot), shown[index]);
        Orvane::Layout::CTextObject* name = Text(slot, Friend::kNameText);
        ASSERT_NE(name, nullptr);
        // The layout object's name carries the slot number, so the five name texts, which share
        // one id, can be told apart.
        EXPECT_EQ(std::string(name->GetName()), "PlayerNameText_" + std::to_string(index));
        ASSERT_NE(slot.GetNameRenderer(), nullptr);
        EXPECT_EQ(name->GetCustomRenderer(), slot.GetNameRenderer());
        EXPECT_NE(slot.GetNameRenderer()->GetRasterizer(), nullptr);
    }
    // Five slots less the two taken by friends.
    EXPECT_EQ(Friends().GetAvailableInvitations(), 3);
    const auto* picture =
        dynamic_cast<const Skyhaul::PlayerProfileAvatarSelector*>(unit.GetSlots()[0]->GetProfilePic());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetAvatarId(), 3);
}

TEST_F(InviteFriendsTest, TheClaimButtonCollectsTheFriendsGemsOnceAndHides)
{
    InviteFriends& unit = Open();
    Answer(json::array({Entry(0, "Anna", false, 30)}));
    Friend& slot = *unit.GetSlots()[0];
    ASSERT_NE(slot.GetClaimButton(), nullptr);
    // The gems are compared with this starting value, so the test does not depend on what the game
    // data begins with.
    const int gems = Skyhaul::GameData::GetInstance()->GetGems();
    StandInLog::Clear();
    slot.GetClaimButton()->ExecuteAction();
    EXPECT_EQ(Skyhaul::GameData::GetInstance()->GetGems(), gems + 30);
    EXPECT_EQ(Friends().GetUnclaimedRewardCount(), 0);
    EXPECT_EQ(Shown(slot), "InstalledGameText=Joined! PlayerNameText=Anna ProfilePic ");
    // The action is run directly although the button is now hidden. This shows that a repeated
    // claim is refused by the reward's state and not merely by the button being out of reach: no
    // gems are added and no second request goes out.
    slot.GetClaimButton()->ExecuteAction();
    EXPECT_EQ(Skyhaul::GameData::GetInstance()->GetGems(), gems + 30);
    EXPECT_EQ(Calls("Nimbrel_Helper::ClaimInvitedFriendReward("), 1u);
}

TEST_F(InviteFriendsTest, AReadyLinkIsSharedWithTheInvitationOnlyWhileTheScreenIsActive)
{
    InviteFriends& unit = Open();
    // The link carries a "{b}" tag, which is gone from the shared text: "{b}7" arrives as "7". The
    // invitation text and the link go out as one string.
    Skyhaul::EventHelper::SendEvent(InviteFriends::kLinkReadyEvent, InviteFriends::kLinkArg,
                                    "https://l.example/{b}7");
    EXPECT_EQ(
        Skyhaul::GetSharedTexts(),
        std::vector<std::string>{"Fly with me in Skyhaul!\nInstall it through my link: https://l.example/7"});
    // The unit stays loaded and is only deactivated, so the second event tests the active state
    // and not a missing screen.
    unit.Deactivate(false);
    Skyhaul::EventHelper::SendEvent(InviteFriends::kLinkReadyEvent, InviteFriends::kLinkArg,
                                    "https://l.example/8");
    EXPECT_EQ(Skyhaul::GetSharedTexts().size(), 1u) << "no share sheet while inactive";
}
}
}

// The invitation asked of the cloud kit's stand-in, in a session of the local peer.
namespace InviteFriendsTests
{
namespace
{
// Uses a real bridge session because the invitation link needs the player id that the peer hands
// out.
class InvitationPeerTest : public TestSupport::BridgeFixture
{
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        m_Journal = m_Dir.Path() + "journal.jsonl";
        unsetenv("SKYHAUL_FIREBASE_ANSWERS");
        setenv("SKYHAUL_FIREBASE_JOURNAL", m_Journal.c_str(), 1);
        firebase::Reset();
        // Launch settings are shared by the whole process. The full set is kept here, a changed
        // copy is installed, and TearDown puts the original back.
        m_Settings = Platform::GetLaunchSettings();
        Platform::LaunchSettings settings = m_Settings;
        settings.bundle.dynamicLinksDomain = "https://kite.example/go";
        settings.bundle.inviteImageUrl = "https://kite.example/i.png";
        Platform::SetLaunchSettings(settings);
        firebase::SetAnswersPath(m_Dir.WriteFile("answers.json", "{}"));
        Skyhaul::Firebase::_Init(firebase::App::Create());
    }
    void TearDown() override
    {
        // Waiting first means no request is still completing when the glue shuts down. The server
        // manager goes after that, and before the bridge fixture it was created on.
        firebase::WaitUntilIdle();
        Skyhaul::Firebase::Shutdown();
        firebase::Reset();
        unsetenv("SKYHAUL_FIREBASE_JOURNAL");
        Platform::SetLaunchSettings(m_Settings);
        m_Server.reset();
        BridgeFixture::TearDown();
    }

    TestSupport::TempDir m_Dir;
    std::string m_Journal;
    Platform::LaunchSettings m_Settings;
    // Held by pointer because the test creates it only once the bridge has opened, and TearDown
    // must destroy it before the base fixture ends.
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
};

TEST_F(InvitationPeerTest, TheInvitationLinksTheReferralLinkWithThePlayerIdAndThePicture)
{
    StartPeer({{"session", {{"pid", "P7"}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    m_Server = std::make_unique<Skyhaul::ServerManager>();
    m_Data->Data().SetReferralLink("https://kite.example/invite?p=");
    // A bare unit with no layout loaded: sending the invitation needs none of the screen's
    // objects.
    InviteFriends unit;
    unit.SendInvitation();
    // The journal is read without waiting for the kit, since the request is recorded by the time
    // SendInvitation returns.
    const std::vector<json> requests =
        TestSupport::ReadJournalCalls(m_Journal, {"DynamicLinks.GetShortLink"});
    ASSERT_EQ(requests.size(), 1u);
    // The stored referral link ends in "p=" and the session's id "P7" is appended to it.
    EXPECT_EQ(requests[0].at("link"), "https://kite.example/invite?p=P7");
    EXPECT_EQ(requests[0].at("socialMetaTags").at("description"), InviteFriends::InvitationText());
    EXPECT_EQ(requests[0].at("socialMetaTags").at("imageUrl"), "https://kite.example/i.png");
}
}
}
