// One daily quest.
#include "Src/Quests/sh_DailyQuestData.h"

#include "Src/Utilities/sh_Json.h"

namespace Skyhaul
{
namespace
{
// The engine's language change.
constexpr int32_t kLanguageChangedEventId = 4;
}

DailyQuestData::DailyQuestData() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    SubscribeToEventId(kLanguageChangedEventId);
}

DailyQuestData::~DailyQuestData()
{
    // Unregisters only while still registered, so a quest taken off the event system earlier is
    // not removed twice.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

int32_t DailyQuestData::HandleEvent(const Orvane::CEvent&)
{
    return 3;
}

// The result tells only whether a tier was read. {"id": 4, "goal": 10} still fills both fields but
// returns false, and input that is not an object changes nothing. A missing text or object leaves
// its field as it was.
bool DailyQuestData::ReadFields(const nlohmann::json& quest)
{
    if (!quest.is_object())
        return false;
    Json::ReadInt32(Json::GetOrNull(quest, "id"), id);
    const bool hasTier = Json::ReadInt32(Json::GetOrNull(quest, "tier"), tier);
    if (const std::string* text = Json::FindString(quest, "type"))
        type = *text;
    if (const nlohmann::json* object = Json::FindObject(quest, "progress"))
        progress = *object;
    Json::ReadInt32(Json::GetOrNull(quest, "goal"), goal);
    if (const nlohmann::json* object = Json::FindObject(quest, "conditions"))
        conditions = *object;
    if (const nlohmann::json* object = Json::FindObject(quest, "reward"))
        reward = *object;
    Json::ReadInt64(Json::GetOrNull(quest, "dayStamp"), dayStamp);
    if (const std::string* text = Json::FindString(quest, "phrase"))
        phrase = *text;
    return hasTier;
}

// Needs both an "event" text and an integer "value": {"event": "fly", "value": 3} is valid,
// {"value": 3} alone is not.
bool DailyQuestData::HasValidProgress() const
{
    int32_t value = 0;
    return Json::FindString(progress, "event") && Json::ReadInt32(Json::GetOrNull(progress, "value"), value);
}

int32_t DailyQuestData::GetProgressValue() const
{
    int32_t value = 0;
    // Invalid progress reads as 0, so callers who must tell it from a real 0 ask HasValidProgress
    // first.
    return HasValidProgress() && Json::ReadInt32(Json::GetOrNull(progress, "value"), value) ? value : 0;
}

bool DailyQuestData::IsCompleted() const
{
    if (!HasValidProgress())
        return false;
    const int32_t value = GetProgressValue();
    // A collected quest does not count as completed.
    return value != kCollectedValue && value >= goal;
}
}
