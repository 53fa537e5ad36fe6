// The challenge manager.
#include "Src/Tournaments/sh_ChallengeManager.h"

#include "Nimbrel/Context/Leaderboard.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Skyhaul
{
namespace
{
// Turns leaderboard records into challenges held by id and keeps their phases in step with the
// server time. Records arrive through the OnLeaderboard calls, which lead to AddChallenge or
// RemoveChallenge; Update compares phases and reports changes through TellListeners. The current,
// latest and per-location choices are stored as ids and resolved through FindChallenge when asked
// for, so a removed challenge gives null and a replaced one gives its successor.
ChallengeManager* g_ChallengeManagerInstance = nullptr;
// Shared by both listener maps and by every manager, so one token names one listener at most.
// Incremented before use: the first token is 1.
int32_t g_ChallengeListenerToken = 0;

// The open time is inclusive, the end time exclusive. With open 100 and end 200, 99 is before
// open, 100 and 199 are open, and 200 is ended.
int32_t PhaseAt(const ChallengeInfo& challenge, uint64_t now)
{
    if (now < challenge.GetOpenTime())
        return ChallengeInfo::kPhaseBeforeOpen;
    if (now < challenge.GetEndTime())
        return ChallengeInfo::kPhaseOpen;
    return ChallengeInfo::kPhaseEnded;
}
}

ChallengeManager::ChallengeManager()
{
    StandInLog::Record("ChallengeManager::ChallengeManager()");
}

ChallengeManager::~ChallengeManager()
{
    StandInLog::Record("ChallengeManager::~ChallengeManager()");
    // Another manager may have been published since; destroying this one must not unpublish it.
    if (g_ChallengeManagerInstance == this)
        g_ChallengeManagerInstance = nullptr;
}

ChallengeManager* ChallengeManager::GetInstance()
{
    return g_ChallengeManagerInstance;
}

void ChallengeManager::SetInstance(ChallengeManager* instance)
{
    g_ChallengeManagerInstance = instance;
}

void ChallengeManager::Init()
{
    StandInLog::Record("ChallengeManager::Init()");
}

void ChallengeManager::Refresh()
{
    StandInLog::Record("ChallengeManager::Refresh()");
}

void ChallengeManager::Update(float dt)
{
    StandInLog::Record(StandInCall("ChallengeManager::Update", dt));
    if (m_Challenges.empty())
        return;
    const uint64_t now = ChallengeInfo::GetServerNow();
    // Ids are collected first and listeners told after the loop, because a listener may remove a
    // challenge, which would invalidate the iteration.
    std::vector<std::string> changed;
    for (auto& [lid, challenge] : m_Challenges) {
        const int32_t phase = PhaseAt(*challenge, now);
        if (phase != challenge->GetPhase())
            changed.push_back(lid);
        // Set before any listener runs, so a listener that looks up the challenge sees the new
        // phase, and the same change is not reported again on the next Update.
        challenge->SetPhase(phase);
    }
    // An earlier listener may have removed this challenge, so a told id need not resolve any more.
    for (const std::string& lid : changed)
        TellListeners(m_PhaseListeners, lid);
}

ChallengeInfo* ChallengeManager::AddChallenge(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    if (!leaderboard)
        return nullptr;
    nlohmann::json data = Plinth::ParseJson(leaderboard->GetData(), "a leaderboard's data");
    if (data.is_discarded()) {
        Plinth::Log("Challenge data error: JSON malformed.\n");
        return nullptr;
    }
    // Copied, since the record moves into the challenge below while the id is still needed as the
    // map key.
    const std::string lid = leaderboard->GetLid();
    // Integer division drops the remainder: 5999 becomes 5.
    const std::pair<uint64_t, uint64_t> times{leaderboard->GetStart() / 1000, leaderboard->GetEnd() / 1000};
    auto challenge = std::make_unique<ChallengeInfo>(lid, times, std::move(data), std::move(leaderboard));
    // A rejected record returns before the map is touched, so a challenge already held under this
    // id stays as it was.
    if (!challenge->Parse(lid))
        return nullptr;
    // Stops at the first location that accepts. When none does, the challenge is still kept.
    for (int32_t location : challenge->GetLocations())
        if (challenge->SetupForLocation(location))
            break;
    // The starting phase is set without telling the phase listeners; they hear of later changes
    // found by Update.
    challenge->SetPhase(PhaseAt(*challenge, ChallengeInfo::GetServerNow()));
    std::unique_ptr<ChallengeInfo>& kept = m_Challenges[lid];
    // Destroys a previous challenge with this id, leaving pointers to it dangling. A selection by
    // id carries over to the new one.
    kept = std::move(challenge);
    return kept.get();
}

void ChallengeManager::OnLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    if (!leaderboard)
        return;
    const std::string lid = leaderboard->GetLid();
    StandInLog::Record(StandInCall("ChallengeManager::OnLeaderboard", lid));
    const bool kept = AddChallenge(std::move(leaderboard)) != nullptr;
    Plinth::Log("ChallengeManager: leaderboard \"%s\" added%s\n", lid.c_str(),
                kept ? "" : ", not a challenge");
}

void ChallengeManager::OnLeaderboardUpdated(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    if (!leaderboard)
        return;
    const std::string lid = leaderboard->GetLid();
    StandInLog::Record(StandInCall("ChallengeManager::OnLeaderboardUpdated", lid));
    const bool kept = AddChallenge(std::move(leaderboard)) != nullptr;
    Plinth::Log("ChallengeManager: leaderboard \"%s\" updated%s\n", lid.c_str(),
                kept ? "" : ", not a challenge");
}

void ChallengeManager::OnLeaderboardRemoved(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    if (!leaderboard)
        return;
    const std::string lid = leaderboard->GetLid();
    StandInLog::Record(StandInCall("ChallengeManager::OnLeaderboardRemoved", lid));
    RemoveChallenge(lid);
    Plinth::Log("ChallengeManager: leaderboard \"%s\" removed\n", lid.c_str());
}

ChallengeInfo* ChallengeManager::GetCurrentChallenge() const
{
    return m_CurrentLid.empty() ? nullptr : FindChallenge(m_CurrentLid);
}

void ChallengeManager::SelectChallenge(const std::string& lid)
{
    // The id is not checked: it may be selected before its challenge is held, and
    // GetCurrentChallenge gives null until then.
    m_CurrentLid = lid;
}

ChallengeInfo* ChallengeManager::FindChallenge(const std::string& lid) const
{
    const auto entry = m_Challenges.find(lid);
    return entry != m_Challenges.end() ? entry->second.get() : nullptr;
}

ChallengeInfo* ChallengeManager::FindAvailableChallenge(const std::string& lid) const
{
    ChallengeInfo* challenge = FindChallenge(lid);
    return challenge && challenge->IsAvailable() ? challenge : nullptr;
}

bool ChallengeManager::IsChallengeLevelDone(int32_t location, int32_t cid, int32_t level) const
{
    const GameData* data = GameData::GetInstance();
    // Progress counts as the highest level done: with 3 stored, levels up to 3 are done and 4 is
    // not. Without game data nothing is done.
    return data && data->GetChallengeProgress(location, cid) >= level;
}

void ChallengeManager::RemoveChallenge(const std::string& lid)
{
    const auto entry = m_Challenges.find(lid);
    if (entry == m_Challenges.end())
        return;
    if (m_CurrentLid == lid) {
        // Still current while its level ends, so that the level ends as the challenge's.
        const GameContext* context = GameContext::GetInstance();
        GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
        if (gameplay && GameplayManager::HasState(GameplayManager::kLevelRunning)) {
            if (PlayContext* play = gameplay->GetPlayContext()) {
                // Zeroed before FinishLevel, so that the level ends with these values rather than
                // the ones earned so far.
                play->SetLevelCoins(0);
                play->SetLevelSmiles(0);
            }
            gameplay->FinishLevel(false);
        }
        m_CurrentLid.clear();
    }
    // Moved out first: the challenge may be the caller, reaching here through RemoveIfFinished.
    std::unique_ptr<ChallengeInfo> removed = std::move(entry->second);
    // Out of the map before the end listeners run, so FindChallenge no longer finds the id. The
    // object itself lives until this function returns.
    m_Challenges.erase(entry);
    TellListeners(m_EndListeners, lid);
}

bool ChallengeManager::HasActiveChallenge(int32_t location, bool playableOnly) const
{
    for (const auto& [lid, challenge] : m_Challenges) {
        if (challenge->GetLocation() != location)
            continue;
        // The phase is the one last stored by AddChallenge or Update, not worked out anew here.
        // Without playableOnly the phase is not looked at.
        if (playableOnly ? challenge->IsPlayable() && challenge->GetPhase() == ChallengeInfo::kPhaseOpen
                         : challenge->IsAvailable())
            return true;
    }
    return false;
}

void ChallengeManager::LoadChallengeLevels(int32_t location)
{
    for (auto& [lid, challenge] : m_Challenges)
        if (challenge->GetLocation() == location)
            challenge->LoadLevels();
}

ChallengeInfo* ChallengeManager::GetLatestChallengeForLocation(int32_t location, bool unlockedOnly) const
{
    StandInLog::Record(
        StandInCall("ChallengeManager::GetLatestChallengeForLocation", location, unlockedOnly));
    const auto named = m_LatestLids.find(location);
    // The named id may belong to a challenge no longer held; FindChallenge then gives null.
    return named == m_LatestLids.end() || named->second.empty() ? nullptr : FindChallenge(named->second);
}

void ChallengeManager::SetLatestChallenge(int32_t location, const std::string& lid)
{
    m_LatestLids[location] = lid;
}

std::map<std::string, ChallengeInfo*> ChallengeManager::GetChallengesForLocation(int32_t location,
                                                                                 bool unlockedOnly) const
{
    StandInLog::Record(StandInCall("ChallengeManager::GetChallengesForLocation", location, unlockedOnly));
    std::map<std::string, ChallengeInfo*> challenges;
    const auto named = m_LocationLids.find(location);
    if (named == m_LocationLids.end())
        return challenges;
    // Ids without a held challenge are skipped and duplicates collapse into one entry. The
    // pointers stay owned by the manager.
    for (const std::string& lid : named->second)
        if (ChallengeInfo* challenge = FindChallenge(lid))
            challenges[lid] = challenge;
    return challenges;
}

void ChallengeManager::SetLocationChallenges(int32_t location, const std::vector<std::string>& lids)
{
    m_LocationLids[location] = lids;
}

int32_t ChallengeManager::AddPhaseListener(Listener listener)
{
    const int32_t token = ++g_ChallengeListenerToken;
    m_PhaseListeners[token] = std::move(listener);
    return token;
}

int32_t ChallengeManager::AddEndListener(Listener listener)
{
    const int32_t token = ++g_ChallengeListenerToken;
    m_EndListeners[token] = std::move(listener);
    return token;
}

void ChallengeManager::RemoveListener(int32_t token)
{
    // The token alone does not tell which list it came from, so both are tried; erasing an absent
    // key does nothing.
    m_PhaseListeners.erase(token);
    m_EndListeners.erase(token);
}

// Each listener is looked up again before it is told: an earlier one may have removed it.
void ChallengeManager::TellListeners(const std::map<int32_t, Listener>& listeners,
                                     const std::string& lid) const
{
    // A snapshot in ascending token order, which is the order of adding. A listener added during
    // the round is not told this id.
    std::vector<int32_t> tokens;
    for (const auto& [token, listener] : listeners)
        tokens.push_back(token);
    for (int32_t token : tokens) {
        const auto found = listeners.find(token);
        if (found == listeners.end() || !found->second)
            continue;
        // A copy: the listener may remove itself while it runs.
        const Listener listener = found->second;
        listener(lid);
    }
}
}
