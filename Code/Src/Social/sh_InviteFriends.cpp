// The invitation screen's slots, its invitation and the share of the ready link.
#include "Src/Social/sh_InviteFriends.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Platform/AppDelegate.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Social/sh_Friend.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/Social/sh_ReferralLinks.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

// The constructor subscribes to each of these, and HandleEvent has a branch for each; a new event
// needs both.
constexpr const char* kInviteEvents[] = {InviteFriends::kLinkReadyEvent, FriendsManager::kUpdatedEvent,
                                         "ICON_UPDATED", "ACTIVATE_APP"};
// Found and replaced as plain text, not used as a format, so other percent signs in a translated
// phrase do no harm.
constexpr const char* kLinkPlaceholder = "%s";

std::string InviteWithoutTags(const std::string& text)
{
    return TextHelper::StripTags(CString(text.c_str())).CStr();
}
}

InviteFriends::InviteFriends() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    for (const char* name : kInviteEvents)
        SubscribeToEvent(name);
}

InviteFriends::~InviteFriends()
{
    UnregisterAsEventHandler();
}

// The reply comes back as the manager's update event, which refreshes the slots if the screen is
// active by then.
void InviteFriends::OnLayoutCreated()
{
    if (FriendsManager* friends = FriendsManager::GetInstance())
        friends->RequestFriends();
}

void InviteFriends::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    // Every activation collects the controls anew; without the clearing, slots would be listed
    // twice.
    m_Slots.clear();
    m_SendButton = nullptr;
    int32_t index = 0;
    for (const auto& [name, control] : GetControlMap()) {
        if (name == kSendButton) {
            m_SendButton = control;
            if (!control->GetAction())
                control->SetAction(new Orvane::UI::Action);
            const Orvane::FunctionMember<void, InviteFriends, Orvane::UI::ActionParameters*> pressed(
                this, &InviteFriends::OnSendPressed);
            control->GetAction()->SetCallable(&pressed);
        } else if (name.rfind(kSlotPrefix, 0) == 0) {
            // Only a real Friend control takes an index, so other controls with the prefix leave
            // no gap. Indexes follow the map's order: where names sort as text, "Friend10" comes
            // before "Friend2", so numbering in names needs equal width.
            if (auto* slot = dynamic_cast<Friend*>(control)) {
                slot->SetIndex(index++);
                m_Slots.push_back(slot);
            }
        }
    }
}

void InviteFriends::ReleaseResources(bool flush, bool destroyLayout)
{
    BaseUnit::ReleaseResources(flush, destroyLayout);
    // The pointers refer to controls of the released layout; with the list empty, a later event
    // finds nothing to refresh.
    m_Slots.clear();
    m_SendButton = nullptr;
}

int32_t InviteFriends::HandleEvent(const Orvane::CEvent& event)
{
    const int32_t result = EventHandler::HandleEvent(event);
    // The base handler has already run, so its result is returned whether or not the screen acts
    // on the event.
    if (!IsActive())
        return result;
    if (EventHelper::IsEventNamed(event, kLinkReadyEvent)) {
        Share(static_cast<const Event&>(event).GetArg<const char*>(kLinkArg));
    } else if (EventHelper::IsEventNamed(event, FriendsManager::kUpdatedEvent) ||
               EventHelper::IsEventNamed(event, "ICON_UPDATED")) {
        for (Friend* slot : m_Slots)
            slot->Refresh();
    } else if (EventHelper::IsEventNamed(event, "ACTIVATE_APP") && m_SendButton) {
        m_SendButton->SetEnabled(true);
        m_SendButton->SetState(Orvane::UI::Control::StateIdle, false);
    }
    return result;
}

std::string InviteFriends::InvitationText()
{
    const std::string first = TextHelper::GetPhraseText("INVITE_FRIENDS_MESSAGE", 0).CStr();
    const std::string second = TextHelper::GetPhraseText("INVITE_FRIENDS_MESSAGE_2", 0).CStr();
    return InviteWithoutTags(first + "\n" + second);
}

void InviteFriends::SendInvitation()
{
    const GameData* data = GameData::GetInstance();
    const ServerManager* server = ServerManager::GetInstance();
    // The player id is simply appended: a base ending in "id=" and the id "42" give "id=42" at the
    // end. A missing manager contributes an empty part.
    const std::string link =
        (data ? data->GetReferralLink() : std::string()) + (server ? server->GetPlayerId() : std::string());
    CreateReferralLink(link.c_str(), InvitationText().c_str(),
                       ::Platform::GetLaunchSettings().bundle.inviteImageUrl.c_str());
}

void InviteFriends::Share(const std::string& link)
{
    std::string message = InvitationText();
    const size_t placeholder = message.find(kLinkPlaceholder);
    // Only the first placeholder is replaced: "Join: %s" with the link "L" becomes "Join: L". A
    // phrase without one is shared as it is, with no link. The link loses its tags separately,
    // since the message was stripped before the insertion.
    if (placeholder != std::string::npos)
        message.replace(placeholder, std::char_traits<char>::length(kLinkPlaceholder),
                        InviteWithoutTags(link));
    ShareText(message.c_str());
}
}
