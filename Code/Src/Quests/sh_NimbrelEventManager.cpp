// The game-services event manager's stand-in.
#include "Src/Quests/sh_NimbrelEventManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
NimbrelEventManager::NimbrelEventManager()
{
    StandInLog::Record("NimbrelEventManager::NimbrelEventManager()");
}

NimbrelEventManager::~NimbrelEventManager()
{
    StandInLog::Record("NimbrelEventManager::~NimbrelEventManager()");
}

void NimbrelEventManager::Init()
{
    StandInLog::Record("NimbrelEventManager::Init()");
}

void NimbrelEventManager::Deinit()
{
    StandInLog::Record("NimbrelEventManager::Deinit()");
}

void NimbrelEventManager::Update(float dt)
{
    StandInLog::Record(StandInCall("NimbrelEventManager::Update", dt));
}

void NimbrelEventManager::LoadPlayerData(const nlohmann::json& playerData)
{
    StandInLog::Record(StandInCall("NimbrelEventManager::LoadPlayerData", playerData.dump()));
}

void NimbrelEventManager::OnStateEnter(int state)
{
    StandInLog::Record(StandInCall("NimbrelEventManager::OnStateEnter", state));
}

void NimbrelEventManager::OnStateLeave(int state)
{
    StandInLog::Record(StandInCall("NimbrelEventManager::OnStateLeave", state));
}

void NimbrelEventManager::CompleteEvent(const std::string& eventId, bool flag)
{
    StandInLog::Record(StandInCall("NimbrelEventManager::CompleteEvent", eventId, flag));
}
}
