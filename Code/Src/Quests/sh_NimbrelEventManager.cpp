// The game-services event manager's stand-in.
#include "Src/Quests/sh_NimbrelEventManager.h"

#include "Nimbrel/Context/ComplexEvent.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>

namespace Skyhaul
{
namespace
{
std::map<std::string, std::unique_ptr<Nimbrel::Context::ComplexEvent>>& EventManagerEvents()
{
    static std::map<std::string, std::unique_ptr<Nimbrel::Context::ComplexEvent>> events;
    return events;
}

std::map<std::string, std::string>& EventManagerTypeNames()
{
    static std::map<std::string, std::string> typeNames;
    return typeNames;
}

int32_t& EventManagerLootboxCount()
{
    static int32_t count = 0;
    return count;
}
}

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

void NimbrelEventManager::ClearEvents()
{
    StandInLog::Record("NimbrelEventManager::ClearEvents()");
}

void NimbrelEventManager::CompleteEvent(const std::string& eventId, bool flag)
{
    StandInLog::Record(StandInCall("NimbrelEventManager::CompleteEvent", eventId, flag));
}

const Nimbrel::Context::ComplexEvent* NimbrelEventManager::FindEvent(const std::string& id) const
{
    const auto found = EventManagerEvents().find(id);
    return found == EventManagerEvents().end() ? nullptr : found->second.get();
}

std::multimap<std::string, std::string> NimbrelEventManager::FindEventsByType(const std::string& prefix) const
{
    std::multimap<std::string, std::string> found;
    for (const auto& [id, typeName] : EventManagerTypeNames())
        if (EventManagerEvents().count(id) != 0 && typeName.compare(0, prefix.size(), prefix) == 0)
            found.emplace(typeName.substr(prefix.size()), id);
    return found;
}

void NimbrelEventManager::ApplyEventReward(const std::string& id, bool now)
{
    StandInLog::Record(StandInCall("NimbrelEventManager::ApplyEventReward", id, now));
    EventManagerEvents().erase(id);
    EventManagerTypeNames().erase(id);
}

void NimbrelEventManager::ConsumeLootbox(const char* prefix, bool apply, const char* flagFilter)
{
    StandInLog::Record(StandInCall("NimbrelEventManager::ConsumeLootbox", prefix, apply, flagFilter));
}

int32_t NimbrelEventManager::GetLootboxCount(const char* prefix, bool firstValue) const
{
    StandInLog::Record(StandInCall("NimbrelEventManager::GetLootboxCount", prefix, firstValue));
    return EventManagerLootboxCount();
}

void NimbrelEventManager::SetLootboxCount(int32_t count)
{
    EventManagerLootboxCount() = count;
}

void NimbrelEventManager::AddEvent(const std::string& id, const nlohmann::json& entry)
{
    nlohmann::json full = entry;
    if (!full.contains("eid"))
        full["eid"] = id;
    if (!full.contains("code"))
        full["code"] = 0;
    EventManagerEvents()[id] = std::make_unique<Nimbrel::Context::ComplexEvent>(nullptr, full);
    const auto typeName = full.find("typeName");
    if (typeName != full.end() && typeName->is_string())
        EventManagerTypeNames()[id] = typeName->get<std::string>();
    else
        EventManagerTypeNames().erase(id);
}

void NimbrelEventManager::ResetAnswers()
{
    EventManagerEvents().clear();
    EventManagerTypeNames().clear();
    EventManagerLootboxCount() = 0;
}
}
