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
    // The invitations that can still bring a reward, from the server's player data and lowered by the
    // friends' events; the set is recorded. 0 until set.
    int GetAvailableInvitations() const;
    void SetAvailableInvitations(int count);

    // The level an invited friend must reach for the invitation reward; 0 until set.
    int GetRefereeRewardLevel() const;
    static void SetRefereeRewardLevel(int level);
    // The invitation rewards earned and not yet claimed; 0 until set. Not recorded: badges ask often.
    int GetUnclaimedRewardCount() const;
    static void SetUnclaimedRewardCount(int count);
    // An active offer of type "offer_invite_friends" exists; false until set. Not recorded.
    bool IsInviteOfferActive() const;
    static void SetInviteOfferActive(bool active);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();
};
}
