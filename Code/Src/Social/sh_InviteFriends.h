// The invitation screen: one slot per reward tier (the controls named "Friend..." in name order, slot 0
// first), the button that shares the player's referral link once the link service has made it short,
// and the friend list asked for whenever the layout is built. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <string>
#include <vector>

namespace Orvane::UI
{
class ActionParameters;
}

namespace Skyhaul
{
class Friend;

class InviteFriends : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "InviteFriends";
    static constexpr const char* kSendButton = "SendInviteButton";
    static constexpr const char* kSlotPrefix = "Friend";
    static constexpr const char* kLinkReadyEvent = "REFERRAL_LINK_READY";
    static constexpr const char* kLinkArg = "ReferralLink";

    InviteFriends();
    ~InviteFriends() override;

    // Asks the friends manager for the friend list.
    void OnLayoutCreated() override;
    // The send button's action and the slots' indexes.
    void Activate(bool fade) override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // Ignored while inactive: a ready link is shared, a changed list or avatar refreshes the slots, the
    // return to the app makes the send button tappable again.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Asks the link service for a short link to the player's referral link.
    void SendInvitation();
    // The invitation text with the link in its "%s", to the share sheet.
    void Share(const std::string& link);
    // Both invitation phrases, a line break between them, without tags.
    static std::string InvitationText();

    const std::vector<Friend*>& GetSlots() const { return m_Slots; }

private:
    void OnSendPressed(Orvane::UI::ActionParameters*) { SendInvitation(); }

    std::vector<Friend*> m_Slots;
    Orvane::UI::Control* m_SendButton = nullptr;
};
}
