// An invitation slot: the friend of its index or its invitation reward.
#include "Src/Social/sh_Friend.h"
#include "Src/Profile/sh_PlayerProfileAvatarSelector.h"

#include "Core/Render/Platform/sh_NativeTextRasterizer.h"
#include "Core/Utilities/Rendering/sh_NativeTextRenderer.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/UI/Controllers/sh_NestedControl.h"

#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

// Fills one invitation slot from the friends manager's record for its index. Layout objects arrive
// one at a time through OnObjectRegistered; SetIndex then ties the slot to its number, sets up the
// drawing of the name and calls Refresh, which picks what is visible. A press of the collect
// button goes to the manager with the current index. The slot keeps no copy of the friend, so it
// has to be refreshed when the list changes.
void FriendShow(Orvane::Layout::IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}

void FriendShow(Orvane::UI::Control* control, bool visible)
{
    if (control)
        control->SetVisible(visible);
}

void FriendText(Orvane::Layout::CTextObject* object, const std::string& text)
{
    // The text goes in as an argument of "%s", so a percent sign in a nickname is not taken for a
    // format.
    if (object)
        TextHelper::SetPlainText(object, "%s", text.c_str());
}
}

Friend::Friend() = default;

// Takes the renderer off the text object before the renderer is destroyed, as the text object
// holds only a plain pointer to it.
Friend::~Friend()
{
    if (!m_NameRenderer)
        return;
    // Detached only if it is still this slot's renderer; one set by someone else stays.
    if (m_PlayerNameText && m_PlayerNameText->GetCustomRenderer() == m_NameRenderer.get())
        m_PlayerNameText->SetCustomRenderer(nullptr);
    m_NameRenderer->DestroyRasterizer(true);
}

void Friend::HandleInput(Orvane::CMappedInput& input)
{
    if (m_ClaimButton)
        m_ClaimButton->HandleInput(input);
}

void Friend::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                Orvane::UI::Registry* registry)
{
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (!id)
        return;
    using Text = Orvane::Layout::CTextObject* Friend::*;
    // Pairs each object id with the member that receives it, so one loop serves all the texts.
    const std::pair<const char*, Text> texts[] = {
        {"GemsAmount", &Friend::m_GemsAmount},
        {"InstalledGameText", &Friend::m_InstalledGameText},
        {"InviteFriendText", &Friend::m_InviteFriendText},
        {kNameText, &Friend::m_PlayerNameText},
        {"ClaimGemsAmountButtonText", &Friend::m_ClaimGemsAmountButtonText},
        {"ClaimButtonText", &Friend::m_ClaimButtonText},
    };
    // The type is checked before the cast. An object with a text's id but another type is not
    // stored, and its member stays null, which FriendShow and FriendText accept.
    for (const auto& [name, member] : texts)
        if (Orvane::UI::TextIs(id, name) && object->GetTypeID() == Orvane::Layout::IObject::TypeText) {
            this->*member =
                static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
            return;
        }
    if (Orvane::UI::TextIs(id, kGemsIcon)) {
        m_GemsIcon = object;
        return;
    }
    const bool claim = Orvane::UI::TextIs(id, kClaimButton);
    if (!claim && !Orvane::UI::TextIs(id, kProfilePic))
        return;
    // Kept even when no control can be made from the object, so Refresh can still show and hide
    // the picture.
    if (!claim)
        m_ProfilePicObject = object;
    std::unique_ptr<Orvane::UI::Control> control(CreateObjectControl(object, registry));
    if (!control)
        return;
    if (claim) {
        // The callback hangs on the control's action, so a control that came without one is given
        // one first.
        if (!control->GetAction())
            control->SetAction(new Orvane::UI::Action);
        const Orvane::FunctionMember<void, Friend, Orvane::UI::ActionParameters*> pressed(this,
                                                                                          &Friend::OnClaim);
        control->GetAction()->SetCallable(&pressed);
    }
    InitObjectControl(control.get(), object, inputIds, registry);
    (claim ? m_ClaimButton : m_ProfilePic) = std::move(control);
}

void Friend::OnClaim(Orvane::UI::ActionParameters*)
{
    // The index is read at the press, not when the button is made, so the button may be registered
    // before SetIndex.
    if (FriendsManager* friends = FriendsManager::GetInstance())
        friends->ClaimReward(m_Index);
}

void Friend::SetIndex(int32_t index)
{
    m_Index = index;
    // Only the first call with a name text present sets up the renderer. Later calls change the
    // index and refresh, and the text object keeps the name it got first.
    if (m_PlayerNameText && !m_NameRenderer) {
        const std::string name =
            std::string(m_PlayerNameText->GetName() ? m_PlayerNameText->GetName() : kNameText) + "_" +
            std::to_string(index);
        // Slot 3 turns "PlayerNameText" into "PlayerNameText_3". This comes before Init, so the
        // rasterizer is set up on an object that already has its slot's name.
        m_PlayerNameText->SetName(name.c_str());
        m_NameRenderer = std::make_unique<KettleCore::Utils::Renderer::NativeTextRenderer>();
        m_NameRenderer->SetRasterizer(new KettleCore::Render::Platform::CNativeTextRasterizer());
        m_NameRenderer->GetRasterizer()->Init(m_PlayerNameText);
        m_PlayerNameText->SetCustomRenderer(m_NameRenderer.get());
    }
    Refresh();
}

// Picks one of three states: no friend shows the invitation and its reward, a friend with a
// waiting reward shows the name, picture and collect button, and a friend already collected shows
// the name and picture alone.
void Friend::Refresh()
{
    const FriendsManager* friends = FriendsManager::GetInstance();
    const FriendsManager::FriendData* record = nullptr;
    if (friends) {
        const auto found = friends->GetFriends().find(m_Index);
        // Points into the manager's map and is used only within this call, as the next friend list
        // replaces the records.
        record = found == friends->GetFriends().end() ? nullptr : &found->second;
    }
    const bool claimable = record && !record->isRewardClaimed;
    FriendShow(m_ClaimButton.get(), claimable);
    FriendShow(m_ClaimGemsAmountButtonText, claimable);
    FriendShow(m_ClaimButtonText, claimable);
    FriendShow(m_ProfilePic.get(), record != nullptr);
    FriendShow(m_ProfilePicObject, record != nullptr);
    FriendShow(m_InstalledGameText, record != nullptr);
    FriendShow(m_PlayerNameText, record != nullptr);
    FriendShow(m_InviteFriendText, record == nullptr);
    FriendShow(m_GemsAmount, record == nullptr);
    FriendShow(m_GemsIcon, record == nullptr);
    // The amount is written only while it is visible; otherwise the old text stays, hidden.
    if (claimable)
        FriendText(m_ClaimGemsAmountButtonText, TextHelper::GetNumberPlacementText(record->reward));
    if (record) {
        // The control's class comes from the layout, so the picture may be missing or of another
        // kind; then no avatar is set.
        if (auto* picture = dynamic_cast<PlayerProfileAvatarSelector*>(m_ProfilePic.get()))
            picture->SetAvatar(record->avatarId);
        // The platform draws the name as it is, in any script and with its braces.
        FriendText(m_PlayerNameText, record->nick);
    } else {
        // Zero is shown without a manager and also for an index outside the reward table, such as
        // the initial -1.
        FriendText(m_GemsAmount,
                   TextHelper::GetNumberPlacementText(friends ? friends->GetReferrerReward(m_Index) : 0));
    }
}
}
