// The task list.
#include "Src/UI/Units/sh_TaskDialog.h"

#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/Flight/Tasks/sh_TaskObject.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/sh_GameContext.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Skyhaul
{
TaskDialog::TaskDialog() = default;

TaskDialog::~TaskDialog()
{
    // Inside the destructor this call resolves to TaskDialog's own override. It runs before any
    // member is destroyed, so m_Tasks is still whole while the base is asked to destroy the layout
    // whose entries point into it.
    ReleaseResources(false, true);
}

void TaskDialog::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                      Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    // The tasks come before the base's Init, which builds a layout already loaded and so binds the
    // entries at once; a layout loaded later binds them when it is built.
    const GameContext* context = GameContext::GetInstance();
    // Without a context or a manager m_Tasks stays empty, and the base's Init still runs.
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    if (gameplay)
        for (const GameplayManager::TaskData& record : gameplay->GetTaskList()) {
            // Held by pointer, a task keeps its address when the vector grows; the entries later
            // borrow that address.
            m_Tasks.push_back(std::make_unique<Task>(EventHelper::GetInstance()));
            m_Tasks.back()->Setup(record);
        }
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
}

void TaskDialog::OnLayoutCreated()
{
    // CreateTaskObjects only adds to the list, so entries of an earlier layout have to be gone
    // before it runs.
    m_TaskObjects.clear();
    m_ScrollTarget = nullptr;
    if (!GetScroller() && !m_ScrollerReported) {
        m_ScrollerReported = true;
        Plinth::Log("TaskDialog %s: the layout has no scroller; the entries take input everywhere\n",
                    GetId());
    }
    CreateTaskObjects();
}

void TaskDialog::CreateTaskObjects()
{
    // The id's first ten characters are compared with the whole of kEntryId, so kEntryIdLength
    // must equal its length: "TaskObject" and "TaskObject2" match, "Task" does not. Inserting at
    // the front reverses the map's order, so the last match becomes the entry that is copied.
    for (const auto& [id, control] : GetControlMap())
        if (id.compare(0, kEntryIdLength, kEntryId) == 0)
            if (auto* entry = dynamic_cast<TaskObject*>(control))
                m_TaskObjects.insert(m_TaskObjects.begin(), entry);
    if (m_TaskObjects.empty() || m_Tasks.empty())
        return;
    TaskObject* first = m_TaskObjects.front();
    Orvane::Layout::IObject* firstHost = first->GetHostObject();
    Orvane::Layout::CLayout2D* layout = GetLayout();
    for (size_t i = 0; i < m_Tasks.size(); ++i) {
        TaskObject* entry = first;
        if (i > 0) {
            // The copy is owned here until the layout has its host object, so leaving the loop
            // early destroys it. A missing host or layout gives no copy and ends in the same
            // report.
            std::unique_ptr<SliderObject> clone(firstHost && layout ? first->Clone() : nullptr);
            auto* cloned = dynamic_cast<TaskObject*>(clone.get());
            if (!cloned || !cloned->GetHostObject()) {
                Plinth::Log("TaskDialog %s: the entry cannot be copied; %zu of %zu tasks are listed\n",
                            GetId(), i, m_Tasks.size());
                // The tasks from i on stay in m_Tasks without an entry. A failure at i = 2 of 5
                // tasks reports 2 of 5, those with indices 0 and 1.
                break;
            }
            char name[64];
            std::snprintf(name, sizeof name, "%s%zu", cloned->GetNamePrefix(), i);
            Orvane::Layout::IObject* host = cloned->GetHostObject();
            host->SetName(name);
            KettleCore::Utilities::LayoutHelper::InsertDownLink(firstHost, host);
            // The index is asked for again for each copy, since an earlier insertion may have
            // moved the first host.
            layout->InsertObject(host, layout->GetObjectIndex(firstHost), true);
            clone.release();
            // This must come before the lookup below, which uses the found key without a check.
            AddControl(name, cloned);
            // The map's key outlives the copy, so the copy can report itself by it.
            cloned->SetName(GetControlMap().find(name)->first.c_str());
            m_TaskObjects.push_back(cloned);
            entry = cloned;
        }
        // The entry only borrows the task; m_Tasks remains the owner.
        entry->SetTask(m_Tasks[i].get());
        entry->Setup();
    }
}

void TaskDialog::OnActivate()
{
    BaseUnit::OnActivate();
    // The order matters: the refresh can change what counts as claimable, the sort depends on
    // that, and the scroller takes the entries in sorted order.
    RefreshTaskProgress();
    SortTaskObjects();
    FillScroller();
    // The entry now at the front decides for the whole list, so the entries are shown or hidden
    // together.
    const bool show = !m_TaskObjects.empty() && m_TaskObjects.front()->IsTaskSetUp();
    for (TaskObject* entry : m_TaskObjects) {
        if (Orvane::Layout::IObject* host = entry->GetHostObject())
            host->SetVisible(show);
        entry->SetVisible(show);
    }
}

void TaskDialog::RefreshTaskProgress()
{
    for (TaskObject* entry : m_TaskObjects) {
        const Task* task = entry->GetTask();
        if (!task || entry->IsTaskClaimed() || entry->IsClaimable())
            continue;
        // Read before the recheck, which may change the progress of this same task; an entry whose
        // progress stays the same is not reset.
        const int before = task->GetTaskProgress();
        entry->RecheckTask();
        // A goal met outside a level shows at once, claimable when it completed the task, rather than
        // at the next showing of the list.
        if (task->GetTaskProgress() != before)
            entry->Reset();
    }
}

void TaskDialog::SortTaskObjects()
{
    std::vector<TaskObject*> claimed;
    std::vector<TaskObject*> claimable;
    std::vector<TaskObject*> rest;
    // Each entry lands in exactly one group, and claimed is tested before claimable. With A
    // claimed, B at 0.2, C claimable, D at 0.8 and E at 0.2 the result is A, C, D, B, E; the
    // stable sort keeps B before E.
    for (TaskObject* entry : m_TaskObjects)
        (entry->IsTaskClaimed() ? claimed : entry->IsClaimable() ? claimable : rest).push_back(entry);
    std::stable_sort(rest.begin(), rest.end(), [](const TaskObject* a, const TaskObject* b) {
        return a->GetProgressFraction() > b->GetProgressFraction();
    });
    m_TaskObjects = std::move(claimed);
    m_TaskObjects.insert(m_TaskObjects.end(), claimable.begin(), claimable.end());
    m_TaskObjects.insert(m_TaskObjects.end(), rest.begin(), rest.end());
}

void TaskDialog::FillScroller()
{
    // The target is chosen before the scroller is looked for, so GetScrollTarget answers for a
    // layout without one too.
    m_ScrollTarget = nullptr;
    for (TaskObject* entry : m_TaskObjects)
        if (entry->GetTask() && !entry->IsTaskClaimed()) {
            m_ScrollTarget = entry;
            break;
        }
    auto* scroller = dynamic_cast<ScrollBar*>(GetScroller());
    if (!scroller)
        return;
    // Each activation fills the scroller anew, in the order just sorted. Scrolling comes last,
    // when all the entries are in.
    scroller->ClearItems();
    for (TaskObject* entry : m_TaskObjects)
        scroller->AddItem(entry);
    scroller->OnLayoutAttached();
    if (m_ScrollTarget)
        scroller->ScrollToItem(m_ScrollTarget);
}

bool TaskDialog::IsTaskObject(const Orvane::UI::Control* control) const
{
    // Only addresses are compared; the control itself is not touched.
    return std::find(m_TaskObjects.begin(), m_TaskObjects.end(), control) != m_TaskObjects.end();
}

bool TaskDialog::ProcessInput(Orvane::CMappedInput& input)
{
    if (!IsInputEnabled())
        return false;
    const Orvane::FunctionMember<void, BaseUnit, const char*> callback(this, &TaskDialog::OnControlActivated);
    // The input keeps the address of a local object, so it has to be cleared before this method
    // returns.
    input.SetControlCallback(&callback);
    // An action may take the layout and its controls away while the pass runs, so each control is
    // looked up again before it is called.
    std::vector<std::string> others;
    for (const auto& [id, control] : GetControlMap())
        if (!IsTaskObject(control))
            others.push_back(id);
    for (const std::string& id : others) {
        const auto found = GetControlMap().find(id);
        if (found != GetControlMap().end())
            found->second->HandleInput(input);
    }
    const auto* scroller = dynamic_cast<const ScrollBar*>(GetScroller());
    const bool inside = !scroller || scroller->IsPointerInside(input);
    // The loop goes by index and reads the size each time, because an entry's action may empty the
    // list through ReleaseResources; the loop then simply ends, where an iterator would be left
    // dangling.
    if (inside)
        for (size_t i = 0; i < m_TaskObjects.size(); ++i)
            m_TaskObjects[i]->HandleInput(input);
    input.SetControlCallback(nullptr);
    return inside;
}

void TaskDialog::ReleaseResources(bool flush, bool destroyLayout)
{
    BaseUnit::ReleaseResources(flush, destroyLayout);
    // A layout kept keeps its entries, and the next activation lists them again.
    if (!GetLayout()) {
        m_TaskObjects.clear();
        m_ScrollTarget = nullptr;
    }
}

bool TaskDialog::HasClaimableCoinsTask() const
{
    // The entries are asked, not the tasks, so the answer is false while no layout is bound.
    return std::any_of(m_TaskObjects.begin(), m_TaskObjects.end(),
                       [](const TaskObject* entry) { return entry->HasPendingCoinReward(); });
}

bool TaskDialog::HasClaimableGemsTask() const
{
    return std::any_of(m_TaskObjects.begin(), m_TaskObjects.end(),
                       [](const TaskObject* entry) { return entry->HasPendingGemReward(); });
}
}
