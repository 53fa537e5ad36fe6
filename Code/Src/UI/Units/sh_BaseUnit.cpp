// The game's unit base.
#include "Src/UI/Units/sh_BaseUnit.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Utils.h"

#include <strings.h>

namespace Skyhaul
{
namespace
{
constexpr const char* kBaseUnitActionProperty = "UI_Action";
}

BaseUnit::BaseUnit() = default;
BaseUnit::~BaseUnit() = default;

void BaseUnit::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                    Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    BasicUnit::Init(name, resourceName, resources, registry, inputIds);
    BindOwnActions(resources);
}

void BaseUnit::BindOwnActions(Orvane::CResourceManager* resources)
{
    // A control that already has an action got it from the registry, whose actions come first.
    for (const auto& entry : GetControls()) {
        Orvane::UI::Control* control = entry.second.get();
        if (control->GetAction() || !control->GetHostObject())
            continue;
        const Orvane::Layout::IObject* object = control->GetHostObject();
        if (const Orvane::UI::Action* own =
                FindAction(Orvane::UI::GetStringPropertyValue(object, kBaseUnitActionProperty)))
            control->SetAction(Orvane::UI::CopyObjectAction(*own, object, GetName(), resources));
    }
}

bool BaseUnit::ProcessInput(Orvane::CMappedInput& input)
{
    if (!m_InputEnabled || !IsActive())
        return false;
    return BasicUnit::ProcessInput(input);
}

void BaseUnit::Activate(bool fade)
{
    BasicUnit::Activate(fade);
    OnActivate();
}

void BaseUnit::OnActivate()
{
    m_InputEnabled = true;
}

void BaseUnit::Deactivate(bool fade)
{
    m_InputEnabled = false;
    BasicUnit::Deactivate(fade);
}

void BaseUnit::AddAction(const char* name, const Callable& callable)
{
    m_Actions.emplace_back(name ? name : "", std::make_unique<Orvane::UI::Action>(&callable));
}

Orvane::UI::Action* BaseUnit::FindAction(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& entry : m_Actions)
        if (strcasecmp(entry.first.c_str(), name) == 0)
            return entry.second.get();
    return nullptr;
}
}
