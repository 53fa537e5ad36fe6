// The friend list, the referral reward table and the collect of a friend's reward.
#include "Src/Social/sh_FriendsManager.h"

#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
// Holds the invited friends by slot index and the gems each slot pays. An opened session triggers
// a request whose answer replaces the whole list, while the reward table comes separately from the
// game config. Collecting a reward marks the friend, tells the server, adds the gems and reports
// the event. Screens learn of a new list or a collected reward through the updated event and read
// the data back from here.
FriendsManager* g_FriendsManagerInstance = nullptr;

// Every handled event goes on to the other handlers.
constexpr int32_t kFriendsEventHandled = 3;

// Reads one entry of the answer. All fields but "facebookId" are required; on false the outputs
// may be partly filled, so the caller has to drop them.
bool ReadFriend(const nlohmann::json& entry, int32_t& index, FriendsManager::FriendData& out)
{
    const std::string* nick = Json::FindString(entry, "nick");
    const nlohmann::json& claimed = Json::GetOrNull(entry, "isRewardClaimed");
    // The boolean type is tested before get<bool>(), which throws on any other type.
    if (!nick || !claimed.is_boolean() || !Json::ReadInt32(Json::GetOrNull(entry, "reward"), out.reward) ||
        !Json::ReadInt32(Json::GetOrNull(entry, "avatarId"), out.avatarId) ||
        !Json::ReadInt32(Json::GetOrNull(entry, "index"), index))
        return false;
    out.nick = *nick;
    out.isRewardClaimed = claimed.get<bool>();
    const std::string* facebookId = Json::FindString(entry, "facebookId");
    out.facebookId = facebookId ? *facebookId : std::string();
    return true;
}

void SendFriendsUpdated()
{
    EventHelper* bus = EventHelper::GetInstance();
    // Sent only if the event is registered, so the list can be loaded when nothing has set the
    // event up.
    if (bus && bus->IsEventRegistered(FriendsManager::kUpdatedEvent))
        EventHelper::SendEvent(FriendsManager::kUpdatedEvent);
}
}

FriendsManager::FriendsManager() : EventHandler(kHandlerName) {}

FriendsManager::~FriendsManager()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    // Clears the global pointer only if it still names this object, so destroying an old manager
    // does not unset a newer one.
    if (g_FriendsManagerInstance == this)
        g_FriendsManagerInstance = nullptr;
}

FriendsManager* FriendsManager::GetInstance()
{
    return g_FriendsManagerInstance;
}

void FriendsManager::SetInstance(FriendsManager* instance)
{
    g_FriendsManagerInstance = instance;
}

void FriendsManager::Init()
{
    RegisterAsEventHandler();
    SubscribeToEvent("OPEN_SESSION");
}

int32_t FriendsManager::HandleEvent(const Orvane::CEvent& event)
{
    EventHandler::HandleEvent(event);
    if (EventHelper::IsEventNamed(event, "OPEN_SESSION"))
        RequestFriends();
    return kFriendsEventHandled;
}

void FriendsManager::RequestFriends()
{
    // Without the bridge nothing is requested and the present list stays.
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->GetFriends([this](const nlohmann::json& data) { OnFriendsReceived(data); });
}

void FriendsManager::OnFriendsReceived(const nlohmann::json& data)
{
    // The answer replaces the list rather than adding to it. One without a usable "friends" value
    // leaves the list empty, and the updated event still goes out.
    m_Friends.clear();
    m_UnclaimedRewards = 0;
    const nlohmann::json& friends = Json::GetOrNull(data, "friends");
    // Both forms are accepted: for an object the loop visits the values and ignores the keys,
    // since the slot comes from each entry's "index".
    if (friends.is_array() || friends.is_object())
        for (const nlohmann::json& entry : friends) {
            int32_t index = 0;
            FriendData record;
            // One unreadable entry is skipped without losing the rest.
            if (!ReadFriend(entry, index, record))
                continue;
            if (!record.isRewardClaimed)
                ++m_UnclaimedRewards;
            m_Friends[index] = std::move(record);
        }
    SendFriendsUpdated();
    // Ten table entries and three friends leave 7. Both sizes are made signed before subtracting,
    // so more friends than entries gives a negative number instead of a huge one.
    m_AvailableInvitations =
        static_cast<int32_t>(m_ReferrerRewards.size()) - static_cast<int32_t>(m_Friends.size());
}

void FriendsManager::LoadConfig()
{
    const nlohmann::json& config = GameData::GetGameConfig();
    int32_t level = 0;
    // A missing or unreadable level keeps the earlier value, whereas the reward table below is
    // always emptied first.
    if (Json::ReadInt32(Json::GetOrNull(config, "refereeRewardLevel"), level))
        m_RefereeRewardLevel = level;
    m_ReferrerRewards.clear();
    const nlohmann::json& rewards = Json::GetOrNull(config, "referrerRewards");
    if (!rewards.is_array())
        return;
    for (const nlohmann::json& reward : rewards) {
        int32_t gems = 0;
        Json::ReadInt32(reward, gems);
        // Every element adds an entry, even one that is not a number, because the position is the
        // slot: with 10, 20, 50 in the config, slot 2 pays 50.
        m_ReferrerRewards.push_back(gems);
    }
}

int32_t FriendsManager::GetReferrerReward(int32_t slot) const
{
    // The sign is tested first, so a negative slot is never converted to an unsigned index.
    return slot >= 0 && static_cast<size_t>(slot) < m_ReferrerRewards.size() ? m_ReferrerRewards[slot] : 0;
}

void FriendsManager::ClaimReward(int32_t index)
{
    const auto found = m_Friends.find(index);
    // An unknown index or a second press ends here, so a reward is added once per record.
    if (found == m_Friends.end() || found->second.isRewardClaimed)
        return;
    // Marked before anything else runs, so whatever the calls below set off already finds the
    // reward collected.
    found->second.isRewardClaimed = true;
    const int32_t reward = found->second.reward;
    --m_UnclaimedRewards;
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->ClaimInvitedFriendReward(index);
    if (GameData* data = GameData::GetInstance())
        data->AddGems(reward, kGemsSource);
    // Comes after the gems are added, so listeners see the mark, the count and the new balance
    // together.
    SendFriendsUpdated();
    // The key ends in a blank as the analytics reports have always had it.
    nlohmann::json event = {{"event_type", "resource"}, {"event_name", "resource_reward"},
                            {"resource_id ", "GEMS"},   {"amount", reward},
                            {"source_1", "SENDER"},     {"referred_friend_no", index}};
    if (const DialogManager* dialogs = DialogManager::GetInstance()) {
        // The key is left out when there is no top unit, as a JSON string cannot be built from a
        // null pointer.
        if (const char* top = dialogs->GetTopUnitId())
            event["screen_id"] = top;
        event["screen_type"] = dialogs->IsTopUnitPopup() ? "POPUP" : "GENERAL";
    }
    EventHelper::SendExternalEventV2(event);
}

bool FriendsManager::IsInviteOfferActive()
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!offers)
        return false;
    std::vector<int32_t> ids;
    offers->GetOfferIdsWithProperty("typeName", kInviteOfferType, ids);
    // One offer of the invite type in the offer manager's answer is enough; without a manager the
    // result is false.
    return !ids.empty();
}
}
