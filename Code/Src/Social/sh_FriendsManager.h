// The friends the player's referral link brought: the list the game service sends ("get-friends", at
// every session open and whenever the invitation screen opens), the gem reward of each invitation slot
// from the game configuration, and the counters the map screen shows. Collecting a friend's reward
// pays and reports it at once; the next list confirms it. The game context creates and publishes the
// one manager. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Skyhaul
{
class FriendsManager : public EventHandler
{
public:
    static constexpr const char* kHandlerName = "FriendsManager";
    static constexpr const char* kUpdatedEvent = "FRIENDS_UPDATED";
    static constexpr const char* kGemsSource = "invited_friend_reward";
    static constexpr const char* kInviteOfferType = "offer_invite_friends";

    struct FriendData
    {
        std::string nick;
        bool isRewardClaimed = false;
        int32_t reward = 0;
        int32_t avatarId = 0;
        // Empty when the service sends none.
        std::string facebookId;
    };
    using FriendMap = std::map<int32_t, FriendData>;

    FriendsManager();
    // Unregisters and clears the published instance when it is this one.
    ~FriendsManager() override;
    FriendsManager(const FriendsManager&) = delete;
    FriendsManager& operator=(const FriendsManager&) = delete;

    // Null until published; cleared when the published one is destroyed.
    static FriendsManager* GetInstance();
    static void SetInstance(FriendsManager* instance);

    // Registers the handler and subscribes to "OPEN_SESSION".
    void Init();
    // "OPEN_SESSION" asks for the friend list.
    int32_t HandleEvent(const Orvane::CEvent& event) override;
    // "get-friends"; the reply goes to OnFriendsReceived.
    void RequestFriends();
    // Replaces the list with the reply's "friends" (an array, or an object read in key order); a
    // missing or wrong-typed "friends" empties it, an entry lacking a key or with a wrong-typed one is
    // skipped. Sends "FRIENDS_UPDATED"; the invitations left are the slots less the friends.
    void OnFriendsReceived(const nlohmann::json& data);
    // Reads "referrerRewards" (an array, each element as an int; anything else leaves no slots) and
    // "refereeRewardLevel" (kept when missing or not a number) of the game configuration.
    void LoadConfig();
    // Pays and reports the reward of the friend of that index; an index without a friend, or one
    // already collected, does nothing.
    void ClaimReward(int32_t index);

    const FriendMap& GetFriends() const { return m_Friends; }
    // 0 for a slot beyond the table.
    int32_t GetReferrerReward(int32_t slot) const;
    size_t GetReferrerRewardCount() const { return m_ReferrerRewards.size(); }
    int32_t GetRefereeRewardLevel() const { return m_RefereeRewardLevel; }
    // From the player data, lowered by the friends' service events.
    int32_t GetAvailableInvitations() const { return m_AvailableInvitations; }
    void SetAvailableInvitations(int32_t count) { m_AvailableInvitations = count; }
    int32_t GetUnclaimedRewardCount() const { return m_UnclaimedRewards; }
    // An offer of type "offer_invite_friends" is listed; false without an offer manager.
    static bool IsInviteOfferActive();

private:
    FriendMap m_Friends;
    std::vector<int32_t> m_ReferrerRewards;
    int32_t m_AvailableInvitations = 0;
    int32_t m_UnclaimedRewards = 0;
    int32_t m_RefereeRewardLevel = 0;
};
}
