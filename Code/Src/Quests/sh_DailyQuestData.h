// One daily quest as the game service made it, shared between the daily quest manager and the quest
// screen. Its progress object is both the counting state and the condition: "event", "value" (-1 once
// collected), optional "location", "countEvent", "perTime" and the condition keys. The quest is an event
// handler (registered from construction to destruction) so that language changes reach it. Main
// thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Skyhaul
{
class DailyQuestData : public EventHandler
{
public:
    static constexpr const char* kHandlerName = "DailyQuest";
    // The name of a quest without a "tier" (spelt as the service's data has it).
    static constexpr const char* kUnknownName = "unknow";
    // The progress "value" of a quest whose reward has been collected.
    static constexpr int32_t kCollectedValue = -1;

    DailyQuestData();
    ~DailyQuestData() override;

    // Nothing to do; 3: the event goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Reads the members of a quest object from the service: each of "id", "tier", "goal", "dayStamp"
    // (numbers), "type", "phrase" (strings), "progress", "conditions", "reward" (objects) that has
    // another type is skipped; data that is no object changes nothing. True when "tier" was read.
    bool ReadFields(const nlohmann::json& quest);

    // The progress is an object with a string "event" and a numeric "value": only such quests count.
    bool HasValidProgress() const;
    // The progress "value", or 0 when the progress is not valid.
    int32_t GetProgressValue() const;
    // Valid progress whose value reached the goal and is not the collected mark.
    bool IsCompleted() const;

    int32_t tier = 0;
    int32_t id = 0;
    nlohmann::json progress = 0;
    int32_t goal = 1;
    std::string name = kUnknownName;
    nlohmann::json conditions;
    nlohmann::json reward;
    std::string type;
    int64_t dayStamp = 0;
    std::string phrase;
    // A quest of the "today" list.
    bool isToday = false;
};
}
