// The souvenir helper's stand-in.
#include "Src/Upgrades/sh_SouvenirHelper.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
struct SouvenirHelperAnswers
{
    SouvenirHelper::NameMap Names;
    std::map<std::string, SouvenirHelper::Answers> Souvenirs;
};

SouvenirHelperAnswers& CurrentSouvenirHelperAnswers()
{
    static SouvenirHelperAnswers answers;
    return answers;
}

const SouvenirHelper::Answers& SouvenirHelperAnswersOf(const char* name)
{
    static const SouvenirHelper::Answers kNone;
    const auto& souvenirs = CurrentSouvenirHelperAnswers().Souvenirs;
    const auto found = souvenirs.find(name ? name : "");
    return found == souvenirs.end() ? kNone : found->second;
}
}

const SouvenirHelper::NameMap& SouvenirHelper::GetSouvenirNames() const
{
    StandInLog::Record(StandInCall("SouvenirHelper::GetSouvenirNames"));
    return CurrentSouvenirHelperAnswers().Names;
}

bool SouvenirHelper::IsMaxLevel(const char* name) const
{
    StandInLog::Record(StandInCall("SouvenirHelper::IsMaxLevel", name));
    return SouvenirHelperAnswersOf(name).MaxLevel;
}

int SouvenirHelper::GetSouvenirCount(const char* name) const
{
    StandInLog::Record(StandInCall("SouvenirHelper::GetSouvenirCount", name));
    return SouvenirHelperAnswersOf(name).Count;
}

int SouvenirHelper::GetRefillCostGems(const char* name) const
{
    StandInLog::Record(StandInCall("SouvenirHelper::GetRefillCostGems", name));
    return SouvenirHelperAnswersOf(name).RefillCostGems;
}

int SouvenirHelper::GetUnlockCostCoins(const char* name) const
{
    StandInLog::Record(StandInCall("SouvenirHelper::GetUnlockCostCoins", name));
    return SouvenirHelperAnswersOf(name).UnlockCostCoins;
}

int SouvenirHelper::GetUnlockLevel(const char* name) const
{
    StandInLog::Record(StandInCall("SouvenirHelper::GetUnlockLevel", name));
    return SouvenirHelperAnswersOf(name).UnlockLevel;
}

bool SouvenirHelper::RefillSouvenir(const char* name)
{
    StandInLog::Record(StandInCall("SouvenirHelper::RefillSouvenir", name));
    Answers* answers = FindAnswers(name ? name : "");
    if (!answers || !answers->MaxLevel || !answers->RefillBought)
        return false;
    answers->Count += answers->RefillCount;
    return true;
}

void SouvenirHelper::SetSouvenirName(int32_t apparatusId, const std::string& name)
{
    CurrentSouvenirHelperAnswers().Names.emplace(apparatusId, name);
}

void SouvenirHelper::SetAnswers(const std::string& name, const Answers& answers)
{
    CurrentSouvenirHelperAnswers().Souvenirs[name] = answers;
}

SouvenirHelper::Answers* SouvenirHelper::FindAnswers(const std::string& name)
{
    auto& souvenirs = CurrentSouvenirHelperAnswers().Souvenirs;
    const auto found = souvenirs.find(name);
    return found == souvenirs.end() ? nullptr : &found->second;
}

void SouvenirHelper::ResetAnswers()
{
    CurrentSouvenirHelperAnswers() = SouvenirHelperAnswers();
}
}
