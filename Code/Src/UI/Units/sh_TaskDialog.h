// The location's task list, the unit "TaskList". Init makes one task per record of the gameplay
// manager's task list and sets it up, so that the tasks hear the flight's levels from the flight's
// start; each build of the layout binds its "TaskObject" entry to the first task and clones of it to
// the others. Each activation resets the entries from the stored progress, re-checks those in progress,
// orders them (claimed, claimable, then the rest with the most advanced first), fills the vertical
// scroller with them and scrolls to the first entry not claimed. The entries take input only inside the
// scroller's content. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <memory>
#include <vector>

namespace Skyhaul
{
class Task;
class TaskObject;

class TaskDialog : public BaseUnit
{
public:
    // The controls whose id begins with the first kEntryIdLength characters of this are the entries.
    static constexpr const char* kEntryId = "TaskObject";
    static constexpr size_t kEntryIdLength = 10;

    TaskDialog();
    // The entries go before the tasks they borrow.
    ~TaskDialog() override;

    // Without a gameplay manager (outside a flight) the list holds no task.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // False while input is disabled. The controls other than the entries get the input first; the
    // entries get it, and the result is true, only while the pointer is inside the scroller's content.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    void OnLayoutCreated() override;
    void OnActivate() override;
    // The entries are forgotten with the layout that holds them.
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // A task of the current location completed during the flight while its entry still shows it in
    // progress, with a reward of that kind, for the not-enough-currency popups.
    bool HasClaimableCoinsTask() const;
    bool HasClaimableGemsTask() const;

    const std::vector<std::unique_ptr<Task>>& GetTasks() const { return m_Tasks; }
    // In display order after the last activation.
    const std::vector<TaskObject*>& GetTaskObjects() const { return m_TaskObjects; }
    // The entry the last activation scrolled to; null when every entry was claimed.
    TaskObject* GetScrollTarget() const { return m_ScrollTarget; }

private:
    void CreateTaskObjects();
    void RefreshTaskProgress();
    void SortTaskObjects();
    void FillScroller();
    bool IsTaskObject(const Orvane::UI::Control* control) const;

    std::vector<std::unique_ptr<Task>> m_Tasks;
    std::vector<TaskObject*> m_TaskObjects;
    TaskObject* m_ScrollTarget = nullptr;
    // A layout without the scroller is reported once.
    bool m_ScrollerReported = false;
};
}
