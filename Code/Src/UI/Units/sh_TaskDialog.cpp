// The task list.
#include "Src/UI/Units/sh_TaskDialog.h"

#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/sh_GameContext.h"

namespace Skyhaul
{
TaskDialog::TaskDialog() = default;
TaskDialog::~TaskDialog() = default;

void TaskDialog::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                      Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    if (!gameplay)
        return;
    for (const GameplayManager::TaskData& record : gameplay->GetTaskList()) {
        m_Tasks.push_back(std::make_unique<Task>(EventHelper::GetInstance()));
        m_Tasks.back()->Setup(record);
    }
}
}
