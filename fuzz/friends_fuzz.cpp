// The service's "get-friends" reply on fuzzed JSON through the friends manager's OnFriendsReceived,
// over a table of five reward slots, then a collect of every listed friend and of indexes the list does
// not hold. Nothing may throw or crash; the counters agree with the list, a collect pays the friend's
// reward once and an index without a friend pays nothing.
#include "Src/Social/sh_FriendsManager.h"
#include "Src/sh_GameData.h"

#include "FuzzSupport.h"
#include "Plinth/Log.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace
{
using Skyhaul::FriendsManager;

void QuietLog(const char*, void*) {}

// Pays the friend at index once from an empty balance; what the balance became.
int32_t Collect(FriendsManager& manager, Skyhaul::GameData& player, int32_t index)
{
    player.SetGems(0, true);
    manager.ClaimReward(index);
    return player.GetGems();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Skyhaul::GameData player;
    Plinth::SetLogSink(&QuietLog, nullptr);
    nlohmann::json reply = nlohmann::json::parse(data, data + size, nullptr, false);
    if (reply.is_discarded())
        return 0;
    nlohmann::json config = {{"referrerRewards", {10, 10, 20, 20, 50}}};
    Skyhaul::GameData::SetGameConfig(config);

    FriendsManager manager;
    manager.LoadConfig();
    manager.OnFriendsReceived(reply);
    const FriendsManager::FriendMap friends = manager.GetFriends();
    int32_t unclaimed = 0;
    for (const auto& [index, record] : friends)
        unclaimed += record.isRewardClaimed ? 0 : 1;
    FuzzSupport::Check(manager.GetUnclaimedRewardCount() >= unclaimed);
    FuzzSupport::Check(manager.GetAvailableInvitations() == 5 - static_cast<int32_t>(friends.size()));

    int32_t left = manager.GetUnclaimedRewardCount();
    for (const auto& [index, record] : friends) {
        FuzzSupport::Check(Collect(manager, player, index) == (record.isRewardClaimed ? 0 : record.reward));
        left -= record.isRewardClaimed ? 0 : 1;
        FuzzSupport::Check(manager.GetUnclaimedRewardCount() == left);
        FuzzSupport::Check(Collect(manager, player, index) == 0);
    }
    for (int32_t index : {-1, 0, 1, 1 << 30})
        if (friends.count(index) == 0)
            FuzzSupport::Check(Collect(manager, player, index) == 0 &&
                               manager.GetFriends().count(index) == 0);
    FuzzSupport::Check(manager.GetUnclaimedRewardCount() == left);
    return 0;
}
