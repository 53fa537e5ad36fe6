// Stand-in for the friends manager: records its calls, its construction and its destruction in StandInLog.
// Main thread only.
#pragma once

namespace Skyhaul
{
class FriendsManager
{
public:
    FriendsManager();
    ~FriendsManager();

    // Null until published; cleared when the published one is destroyed.
    static FriendsManager* GetInstance();
    static void SetInstance(FriendsManager* instance);

    void Init();
    // Reads the referral rewards of the game configuration again.
    void LoadReferralRewards();

    // The level an invited friend must reach for the invitation reward; 0 until set.
    int GetRefereeRewardLevel() const;
    static void SetRefereeRewardLevel(int level);
};
}
