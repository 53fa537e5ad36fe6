// The invite-friends information popup.
#include "Src/UI/Units/sh_InviteFriendsInfoPopup.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Log.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <cstring>

namespace Skyhaul
{
InviteFriendsInfoPopup::InviteFriendsInfoPopup() = default;

InviteFriendsInfoPopup::~InviteFriendsInfoPopup() = default;

void InviteFriendsInfoPopup::Activate(bool fade)
{
    // Must come first: a deferred layout is made during activation, so GetLayout could still be
    // null before it.
    BaseUnit::Activate(fade);
    const Orvane::Layout::CLayout2D* layout = GetLayout();
    const Orvane::Layout::CContainerObject* root = layout ? layout->GetRoot() : nullptr;
    if (!root)
        return;
    const FriendsManager* friends = FriendsManager::GetInstance();
    if (!friends)
        Plinth::Log("InviteFriendsInfoPopup: no friends manager, the reward level shows as 0\n");
    // Without a manager the phrase is still filled in, with 0, so the popup does not show an
    // unformatted text.
    const int level = friends ? friends->GetRefereeRewardLevel() : 0;
    using KettleCore::Utilities::TextHelper;
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        Orvane::Layout::IObject* object = root->GetObject(i);
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        // The loop goes on after a match, so each direct child of the root with this id gets the
        // level. Nested objects are not searched.
        if (!id || std::strcmp(id, kInfoTextId) != 0)
            continue;
        // An object with the right id that is not a text object is passed over without a message.
        if (auto* text =
                static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object)))
            TextHelper::UpdateTextWithInt(text, level);
    }
}
}
