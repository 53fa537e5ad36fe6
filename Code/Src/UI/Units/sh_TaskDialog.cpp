// The task list.
#include "Src/UI/Units/sh_TaskDialog.h"

#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/Flight/Tasks/sh_TaskObject.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/sh_GameContext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
constexpr const char* kTaskDialogEntryId = "TaskObject";
constexpr size_t kTaskDialogEntryIdLength = 10;
}

TaskDialog::TaskDialog() = default;

TaskDialog::~TaskDialog() = default;

void TaskDialog::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                      Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    if (gameplay)
        for (const GameplayManager::TaskData& record : gameplay->GetTaskList()) {
            m_Tasks.push_back(std::make_unique<Task>(EventHelper::GetInstance()));
            m_Tasks.back()->Setup(record);
        }
    CreateTaskObjects();
}

void TaskDialog::CreateTaskObjects()
{
    for (const auto& [id, control] : GetControlMap())
        if (id.compare(0, kTaskDialogEntryIdLength, kTaskDialogEntryId) == 0)
            if (auto* entry = dynamic_cast<TaskObject*>(control))
                m_TaskObjects.insert(m_TaskObjects.begin(), entry);
    if (m_TaskObjects.empty() || m_Tasks.empty())
        return;
    TaskObject* first = m_TaskObjects.front();
    Orvane::Layout::IObject* firstHost = first->GetHostObject();
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (firstHost) {
        m_FirstOffset = firstHost->GetOffset();
        const Orvane::Layout::IObject* size = first->GetItemSizeObject();
        m_EntryHeight = (size ? size : firstHost)->GetBaseSize().y;
    }
    for (size_t i = 0; i < m_Tasks.size(); ++i) {
        TaskObject* entry = first;
        if (i > 0) {
            std::unique_ptr<SliderObject> clone(firstHost && layout ? first->Clone() : nullptr);
            auto* cloned = dynamic_cast<TaskObject*>(clone.get());
            if (!cloned || !cloned->GetHostObject())
                break;
            char name[64];
            std::snprintf(name, sizeof name, "%s%zu", cloned->GetNamePrefix(), i);
            Orvane::Layout::IObject* host = cloned->GetHostObject();
            host->SetName(name);
            KettleCore::Utilities::LayoutHelper::InsertDownLink(firstHost, host);
            layout->InsertObject(host, layout->GetObjectIndex(firstHost), true);
            clone.release();
            AddControl(name, cloned);
            // The map's key outlives the copy, so the copy can report itself by it.
            cloned->SetName(GetControlMap().find(name)->first.c_str());
            m_TaskObjects.push_back(cloned);
            entry = cloned;
        }
        entry->SetTask(m_Tasks[i].get());
        entry->Setup();
    }
}

void TaskDialog::OnActivate()
{
    BaseUnit::OnActivate();
    RefreshTaskProgress();
    SortTaskObjects();
    PlaceTaskObjects();
    const bool show = !m_TaskObjects.empty() && m_TaskObjects.front()->IsTaskSetUp();
    for (TaskObject* entry : m_TaskObjects) {
        if (Orvane::Layout::IObject* host = entry->GetHostObject())
            host->SetVisible(show);
        entry->SetVisible(show);
    }
}

void TaskDialog::RefreshTaskProgress()
{
    for (TaskObject* entry : m_TaskObjects)
        if (!entry->IsTaskClaimed() && !entry->IsClaimable())
            entry->RecheckTask();
}

void TaskDialog::SortTaskObjects()
{
    std::vector<TaskObject*> claimed;
    std::vector<TaskObject*> claimable;
    std::vector<TaskObject*> rest;
    for (TaskObject* entry : m_TaskObjects)
        (entry->IsTaskClaimed() ? claimed : entry->IsClaimable() ? claimable : rest).push_back(entry);
    std::stable_sort(rest.begin(), rest.end(), [](const TaskObject* a, const TaskObject* b) {
        return a->GetProgressFraction() > b->GetProgressFraction();
    });
    m_TaskObjects = std::move(claimed);
    m_TaskObjects.insert(m_TaskObjects.end(), claimable.begin(), claimable.end());
    m_TaskObjects.insert(m_TaskObjects.end(), rest.begin(), rest.end());
}

void TaskDialog::PlaceTaskObjects()
{
    if (m_TaskObjects.size() < 2 || m_EntryHeight <= 0.0f)
        return;
    for (size_t i = 0; i < m_TaskObjects.size(); ++i) {
        Orvane::Layout::IObject* host = m_TaskObjects[i]->GetHostObject();
        if (!host)
            continue;
        host->SetOffset(Vector2{m_FirstOffset.x, m_FirstOffset.y - m_EntryHeight * static_cast<float>(i)});
        host->Refresh();
    }
}
}
