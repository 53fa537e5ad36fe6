// The friend-invitation information popup: its "InfoText" phrases tell the level an invited friend
// must reach for the invitation reward. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

namespace Skyhaul
{
class InviteFriendsInfoPopup : public BaseUnit
{
public:
    static constexpr const char* kInfoTextId = "InfoText";

    InviteFriendsInfoPopup();
    ~InviteFriendsInfoPopup() override;

    // The level is read at each showing: the friends data may have changed since.
    void Activate(bool fade) override;
};
}
