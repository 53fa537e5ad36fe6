// The challenge manager's stand-in.
#include "Src/Tournaments/sh_ChallengeManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
std::optional<ChallengeData>& CurrentChallengeAnswer()
{
    static std::optional<ChallengeData> challenge;
    return challenge;
}

ChallengeManager* g_ChallengeManagerInstance = nullptr;
}

ChallengeManager::ChallengeManager()
{
    StandInLog::Record("ChallengeManager::ChallengeManager()");
}

ChallengeManager::~ChallengeManager()
{
    StandInLog::Record("ChallengeManager::~ChallengeManager()");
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

void ChallengeManager::Update(float dt)
{
    StandInLog::Record(StandInCall("ChallengeManager::Update", dt));
}

const ChallengeData* ChallengeManager::GetCurrentChallenge() const
{
    StandInLog::Record("ChallengeManager::GetCurrentChallenge()");
    const std::optional<ChallengeData>& challenge = CurrentChallengeAnswer();
    return challenge ? &*challenge : nullptr;
}

void ChallengeManager::SetCurrentChallenge(std::optional<ChallengeData> challenge)
{
    CurrentChallengeAnswer() = challenge;
}

void ChallengeManager::ResetAnswers()
{
    CurrentChallengeAnswer().reset();
}
}
