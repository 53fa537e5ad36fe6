// The location's task list, the unit "TaskList". For now it holds the location's tasks: Init makes one
// task per record of the gameplay manager's task list and sets it up, so that the tasks hear the
// flight's levels from the flight's start. The list's entries, their order and the re-checks when it
// is shown come with the task-list controls. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <memory>
#include <vector>

namespace Skyhaul
{
class Task;

class TaskDialog : public BaseUnit
{
public:
    TaskDialog();
    ~TaskDialog() override;

    // Without a gameplay manager (outside a flight) the list holds no task.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;

    const std::vector<std::unique_ptr<Task>>& GetTasks() const { return m_Tasks; }

private:
    std::vector<std::unique_ptr<Task>> m_Tasks;
};
}
