// The basic unit.
#include "Framework/UI/ovUI_BasicUnit.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Plinth.h"

#include <string>

namespace Orvane::UI
{
namespace
{
using Layout::IObject;

constexpr const char* kPropControl = "UI_Control";
constexpr const char* kPropObjectId = "UI_ObjectID";
constexpr const char* kPropAction = "UI_Action";

// The control's own copy of the registered action, its parameters filled from the object.
Action* CopyAction(const IObject* object, const char* unitName, Registry* registry,
                   CResourceManager* resources)
{
    const Action* registered =
        registry ? registry->FindAction(GetStringPropertyValue(object, kPropAction)) : nullptr;
    return registered ? CopyObjectAction(*registered, object, unitName, resources) : nullptr;
}
}

BasicUnit::BasicUnit() = default;

BasicUnit::~BasicUnit()
{
    m_Buttons.clear();
    m_Sliders.clear();
    m_CheckBoxes.clear();
    m_Switches.clear();
    m_Controls.clear();
    m_Layout.reset();
}

void BasicUnit::Init(const char* name, const char* resourceName, CResourceManager* resources,
                     Registry* registry, InputIds* inputIds)
{
    m_Name = name ? name : "";
    m_LayoutResource = resources ? resources->GetResource<CResourceLayout2D>(resourceName) : nullptr;
    if (!m_LayoutResource || !m_LayoutResource->GetLayout())
        return;
    m_Layout.reset(m_LayoutResource->GetLayout()->Clone());
    BuildControls(resources, registry, inputIds);
    m_Layout->GetRoot()->SetVisible(false);
    ResetControls();
}

void BasicUnit::BuildControls(CResourceManager* resources, Registry* registry, InputIds* inputIds)
{
    const int count = static_cast<int>(m_Layout->GetObjectCount());
    for (int i = 0; i < count; ++i) {
        IObject* object = m_Layout->GetObject(i);
        if (object->GetTypeID() != IObject::TypeScene)
            continue;
        const char* className = GetStringPropertyValue(object, kPropControl);
        Registry::ControlFactory* factory =
            registry && className ? registry->GetControlFactory(className) : nullptr;
        if (!factory)
            continue;
        std::unique_ptr<Control> control(factory->Create());
        if (Action* action = CopyAction(object, m_Name.c_str(), registry, resources))
            control->SetAction(action);
        control->Init(static_cast<Layout::CSceneObject*>(object)->GetLayout(), inputIds, registry);
        const std::string id = MakeControlId(*control, object);
        Control* stored = AddControl(id, std::move(control));
        const std::string kind = className;
        ControlMap* classMap = kind == "Button"     ? &m_Buttons
                               : kind == "Slider"   ? &m_Sliders
                               : kind == "CheckBox" ? &m_CheckBoxes
                               : kind == "Switch"   ? &m_Switches
                                                    : nullptr;
        if (classMap)
            (*classMap)[id] = stored;
    }
    for (int i = 0; i < count; ++i) {
        IObject* object = m_Layout->GetObject(i);
        if (object->GetTypeID() == IObject::TypeScene)
            continue;
        const char* id = GetStringPropertyValue(object, kPropObjectId);
        const auto found = id ? m_Controls.find(id) : m_Controls.end();
        if (found != m_Controls.end())
            found->second->RegisterObject(object, inputIds, registry);
    }
}

std::string BasicUnit::MakeControlId(const Control& control, IObject* object) const
{
    if (const char* id = GetStringPropertyValue(object, kPropObjectId))
        return id;
    for (int n = 0;; ++n) {
        std::string id = std::string(control.GetNamePrefix()) + std::to_string(n);
        if (!m_Controls.count(id))
            return id;
    }
}

Control* BasicUnit::AddControl(const std::string& id, std::unique_ptr<Control> control)
{
    // A replaced control must leave every class map, not only the one of its successor.
    m_Buttons.erase(id);
    m_Sliders.erase(id);
    m_CheckBoxes.erase(id);
    m_Switches.erase(id);
    auto& slot = m_Controls[id];
    slot = std::move(control);
    // The map's key outlives the control, so the control can report it by name.
    slot->SetName(m_Controls.find(id)->first.c_str());
    return slot.get();
}

Control* BasicUnit::GetControl(const char* id) const
{
    const auto found = m_Controls.find(id ? id : "");
    return found == m_Controls.end() ? nullptr : found->second.get();
}

bool BasicUnit::ProcessInput(CMappedInput& input)
{
    if (m_State != StateActive)
        return false;
    for (auto& entry : m_Controls)
        entry.second->HandleInput(input);
    return true;
}

bool BasicUnit::Update(float dt)
{
    if (m_Layout)
        m_Layout->Update(dt);
    for (auto& entry : m_Controls)
        entry.second->Update(dt);
    switch (m_State) {
    case StateInactive:
        return false;
    case StateActive:
        return true;
    case StateActivating:
        m_FadeValue += dt / m_FadeTime;
        if (m_FadeValue >= 1.0f) {
            SetState(StateActive);
            return true;
        }
        ApplyFade();
        return false;
    case StateDeactivating:
        m_FadeValue -= dt / m_FadeTime;
        if (m_FadeValue <= 0.0f)
            SetState(StateInactive);
        else
            ApplyFade();
        return false;
    default:
        PLINTH_FATAL("Invalid state: %d", m_State);
    }
    return false;
}

void BasicUnit::Activate(bool fade)
{
    SetState(fade ? StateActivating : StateActive);
}

void BasicUnit::Deactivate(bool fade)
{
    SetState(fade ? StateDeactivating : StateInactive);
}

void BasicUnit::SetState(int state)
{
    if (state == m_State)
        return;
    IObject* root = m_Layout ? m_Layout->GetRoot() : nullptr;
    switch (state) {
    case StateActive:
        if (m_State != StateActivating) {
            if (root)
                root->SetVisible(true);
            ResetControls();
        }
        m_FadeValue = 1.0f;
        break;
    case StateActivating:
        // Caught while fading out, the unit fades back in from where it was, its controls as they are.
        if (m_State != StateActive && m_State != StateDeactivating) {
            if (root)
                root->SetVisible(true);
            ResetControls();
        }
        break;
    case StateInactive:
        if (root)
            root->SetVisible(false);
        ResetControls();
        m_FadeValue = 0.0f;
        break;
    default:
        break;
    }
    m_State = state;
    ApplyFade();
}

void BasicUnit::ApplyFade()
{
    if (m_Layout) {
        m_Layout->GetRoot()->SetAlphaF(m_FadeValue);
        m_Layout->GetRoot()->Refresh();
    }
    for (auto& entry : m_Controls)
        entry.second->SetAlpha(m_FadeValue);
}

void BasicUnit::ResetControls()
{
    for (auto& entry : m_Controls)
        entry.second->Reset();
}
}
