// The location's task list, the unit "TaskList". Init makes one task per record of the gameplay
// manager's task list and sets it up, so that the tasks hear the flight's levels from the flight's
// start, and binds the layout's "TaskObject" entry to the first task and clones of it to the others.
// Each activation resets the entries from the stored progress, re-checks those in progress and
// orders them: claimed, claimable, then the rest with the most advanced first. Until the list's
// scroller comes, the entries stand one below the other from the first entry's place. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include "Plinth/PlinthMath.h"

#include <memory>
#include <vector>

namespace Skyhaul
{
class Task;
class TaskObject;

class TaskDialog : public BaseUnit
{
public:
    TaskDialog();
    ~TaskDialog() override;

    // Without a gameplay manager (outside a flight) the list holds no task.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;

    const std::vector<std::unique_ptr<Task>>& GetTasks() const { return m_Tasks; }
    // In display order after the last activation.
    const std::vector<TaskObject*>& GetTaskObjects() const { return m_TaskObjects; }

protected:
    void OnActivate() override;

private:
    void CreateTaskObjects();
    void RefreshTaskProgress();
    void SortTaskObjects();
    void PlaceTaskObjects();

    std::vector<std::unique_ptr<Task>> m_Tasks;
    std::vector<TaskObject*> m_TaskObjects;
    Vector2 m_FirstOffset{0.0f, 0.0f};
    float m_EntryHeight = 0.0f;
};
}
