// The challenge manager: builds a challenge from each challenge leaderboard it is handed, keeps them
// by leaderboard id, sets their phases by the server time, tells its phase and end listeners, and holds
// the current one. The game context creates and publishes it; its construction, destruction, Init and
// Update are recorded in StandInLog while the rest of its work (the challenge screens, the timers) has
// not landed. Main thread only.
#pragma once

#include "Src/Flight/sh_ChallengeInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Context
{
class Leaderboard;
}

namespace Skyhaul
{
class ChallengeManager
{
public:
    ChallengeManager();
    ~ChallengeManager();
    ChallengeManager(const ChallengeManager&) = delete;
    ChallengeManager& operator=(const ChallengeManager&) = delete;

    // Null until published; cleared when the published one is destroyed.
    static ChallengeManager* GetInstance();
    static void SetInstance(ChallengeManager* instance);

    void Init();
    // Sets each challenge's phase by the server time.
    void Update(float dt);
    // Looks at the challenges again once the player's tags changed; recorded in StandInLog until the
    // tag rules land.
    void Refresh();

    // Builds a challenge from a leaderboard record whose "data" is the challenge data, and keeps it
    // when Parse accepts it, in place of one with the same id; then sets it up for the first of its
    // locations that takes it. Data that is not JSON is logged ("Challenge data error: JSON
    // malformed."). The challenge owns the record. Null when the challenge was rejected.
    ChallengeInfo* AddChallenge(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    // A challenge leaderboard from the game services appeared, changed or went away; the manager owns
    // the record. The first two add it as AddChallenge does, the last removes the challenge of its id.
    // Until the rest of the challenge updates lands, each is recorded in StandInLog and logged.
    void OnLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void OnLeaderboardUpdated(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void OnLeaderboardRemoved(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);

    // Null while no held challenge is selected; valid until that challenge is removed or replaced.
    ChallengeInfo* GetCurrentChallenge() const;
    // The empty id clears the selection.
    void SelectChallenge(const std::string& lid);
    // Null when none has that id.
    ChallengeInfo* FindChallenge(const std::string& lid) const;
    // The challenge of that id while it is available (ChallengeInfo::IsAvailable); null otherwise.
    ChallengeInfo* FindAvailableChallenge(const std::string& lid) const;
    // The player's stored progress in challenge cid of the location reaches the level.
    bool IsChallengeLevelDone(int32_t location, int32_t cid, int32_t level) const;
    // Destroys the challenge with that id (ending its selection); nothing when there is none. The
    // current challenge's running level ends first, with no coins and no smiles.
    void RemoveChallenge(const std::string& lid);
    // A challenge of the location is available or, with playableOnly, playable and open.
    bool HasActiveChallenge(int32_t location, bool playableOnly) const;
    // Loads the level lists of the challenges set up for that location.
    void LoadChallengeLevels(int32_t location);
    // The location's listed challenge with the greatest close time, null when none. Until the listing
    // lands it is the held challenge that SetLatestChallenge named for the location; the call is
    // recorded in StandInLog.
    ChallengeInfo* GetLatestChallengeForLocation(int32_t location, bool unlockedOnly) const;
    // The empty id names none.
    void SetLatestChallenge(int32_t location, const std::string& lid);
    // The location's challenges by id. Until the listing lands they are the held challenges that
    // SetLocationChallenges named for the location, whatever unlockedOnly; the call is recorded in
    // StandInLog.
    std::map<std::string, ChallengeInfo*> GetChallengesForLocation(int32_t location, bool unlockedOnly) const;
    void SetLocationChallenges(int32_t location, const std::vector<std::string>& lids);

    // Told the challenge's id when Update changes its phase, or when it is removed. The token given back
    // removes the listener; a listener may remove itself or another while being told.
    using Listener = std::function<void(const std::string& lid)>;
    int32_t AddPhaseListener(Listener listener);
    int32_t AddEndListener(Listener listener);
    // Nothing for a token already removed; tokens are never reused, by any manager.
    void RemoveListener(int32_t token);

    const std::map<std::string, std::unique_ptr<ChallengeInfo>>& GetChallenges() const
    {
        return m_Challenges;
    }

private:
    void TellListeners(const std::map<int32_t, Listener>& listeners, const std::string& lid) const;

    std::map<std::string, std::unique_ptr<ChallengeInfo>> m_Challenges;
    std::string m_CurrentLid;
    std::map<int32_t, std::string> m_LatestLids;
    std::map<int32_t, std::vector<std::string>> m_LocationLids;
    std::map<int32_t, Listener> m_PhaseListeners;
    std::map<int32_t, Listener> m_EndListeners;
};
}
