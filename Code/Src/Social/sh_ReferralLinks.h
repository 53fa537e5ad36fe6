// Short referral links for the invite-friends screen: the player's long link made into a short dynamic
// link with an optional preview, announced with the game event "REFERRAL_LINK_READY" and its text
// argument "ReferralLink". The domain of the links is the program's setting "DynamicLinksDomain"; the
// screen passes the setting "InviteImageURL" as the preview's picture. Main thread.
#pragma once

namespace Skyhaul
{
// Nothing when dynamic links did not initialise, without a link, or without a server manager, whose
// task queue brings the link's completion from the kit's thread to the main thread; the event is sent
// at the manager's next task run after the link is made, so the manager must outlive the request. Only with
// both description and imageUrl does the link get a preview. A failed request is silent.
void CreateReferralLink(const char* link, const char* description, const char* imageUrl);
}
