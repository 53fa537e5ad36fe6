// Level tasks over the gameplay manager's rig (location 7): task records from typed and extra
// parameters, tasks owned by the fixture, the notification manager they queue into, and the bridge
// calls and bus events they make.
#pragma once

#include "Src/Flight/GameplayManagerRig.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/UI/sh_NotificationManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TaskTests
{
using Params = std::vector<std::pair<std::string, std::string>>;
using Strings = std::vector<std::string>;

// A key's position here becomes its index in the record, so the order matters: "Count" is 1 and
// "Time" is 3. A key inserted in the middle would shift the ones after it.
inline constexpr const char* kTypedParams[] = {
    "Name",     "Count",   "Level",         "Time",       "Type",
    "Duration", "SubName", "CheckOnFinish", "ObjectType", "VisualProgressMultipler"};

// Typed parameters go by index and name, every other key is an extra parameter.
inline Skyhaul::GameplayManager::TaskData Record(const std::string& taskId, const std::string& event,
                                                 const Params& params = {})
{
    Skyhaul::GameplayManager::TaskData data;
    data.TaskId = taskId;
    data.Event = event;
    for (const auto& [key, value] : params) {
        const auto* found = std::find(std::begin(kTypedParams), std::end(kTypedParams), key);
        if (found == std::end(kTypedParams)) {
            // Extra parameters keep the order given, and a repeated key stays twice; a repeated
            // typed key would keep its last value instead.
            data.extraParams.emplace_back(key, value);
            continue;
        }
        // For {"Count", "5"} the position is 1, so index 1 holds "5" and the name "Count" holds
        // {1, "5"}.
        const auto index = static_cast<int32_t>(found - std::begin(kTypedParams));
        data.paramsByIndex[index] = value;
        data.paramsByName[key] = {index, value};
    }
    return data;
}

inline std::string Completed(int task)
{
    return "Nimbrel_Helper::CompleteTask(complete-task, {\"id\":" + std::to_string(task) + ",\"loc\":7})";
}

inline std::string Updated(int task, int value)
{
    return "Nimbrel_Helper::UpdateTasks(7, " + std::to_string(task) + ", " + std::to_string(value) + ")";
}

class TaskRig : public GameplayManagerTests::GameplayManagerTest
{
protected:
    // The notification manager is a fixture member, so its address stays valid for the whole test.
    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        Skyhaul::NotificationManager::SetInstance(&m_Notifications);
    }

    void TearDown() override
    {
        // Tasks go first, while the notification manager and the base fixture's event bus they
        // were built on are still in place.
        m_Tasks.clear();
        Skyhaul::NotificationManager::SetInstance(nullptr);
        GameplayManagerTest::TearDown();
    }

    // Tasks are held by pointer, so the returned reference survives further calls; it ends when
    // m_Tasks is cleared.
    Skyhaul::Task& MakeTask(const Skyhaul::GameplayManager::TaskData& data)
    {
        m_Tasks.push_back(std::make_unique<Skyhaul::Task>(Skyhaul::EventHelper::GetInstance()));
        m_Tasks.back()->Setup(data);
        return *m_Tasks.back();
    }

    static bool Accepts(Skyhaul::Task& task, const char* event)
    {
        return task.AcceptsEvent(static_cast<uint32_t>(Skyhaul::EventHelper::GetEventId(event)));
    }

    // The bridge's task reports and the queued notifications, which are then forgotten.
    static Strings TakeTaskCalls()
    {
        Strings calls;
        // Calls are matched by their beginning and returned in logged order. The clear below drops
        // the whole log, including calls that were not returned.
        for (const std::string& call : Skyhaul::StandInLog::GetCalls())
            if (call.rfind("Nimbrel_Helper::UpdateTasks", 0) == 0 ||
                call.rfind("Nimbrel_Helper::CompleteTask", 0) == 0 ||
                call.rfind("NotificationManager::AddNotification", 0) == 0)
                calls.push_back(call);
        Skyhaul::StandInLog::Clear();
        return calls;
    }

    // Counts exact names since the recorder's log was last cleared; nothing is cleared here, so a
    // test that counts per step has to do that itself.
    long Heard(const char* event) const
    {
        return std::count(m_Recorder.log.begin(), m_Recorder.log.end(), event);
    }

    static int32_t Stored(int32_t task) { return Data().GetTaskProgress(7, task); }

    Skyhaul::NotificationManager m_Notifications;
    std::vector<std::unique_ptr<Skyhaul::Task>> m_Tasks;
};
}
