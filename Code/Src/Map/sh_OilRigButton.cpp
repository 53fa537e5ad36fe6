// The oil-rig button: its two looks, the label and where a tap leads.
#include "Src/Map/sh_OilRigButton.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Src/UI/Controllers/sh_StateButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"

#include <cstdio>
#include <string>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// Reset walks this list to hide the objects of both looks, so a look missing here would keep its
// objects on screen next to the current one.
constexpr int kOilRigButtonStates[] = {OilRigButton::kStateLocked, OilRigButton::kStateUnlocked};

std::string OilRigButtonUnit(const char* format, int32_t rig)
{
    // The longer format has 12 letters and an int takes at most 11 characters, so with the
    // terminator 24 of the 32 bytes are used.
    char unit[32];
    std::snprintf(unit, sizeof(unit), format, rig);
    return unit;
}
}

OilRigButton::OilRigButton()
{
    // These names are what OnObjectRegistered looks up for the layout's "UI_ControlState" text, so
    // they must match the layout's spelling.
    AddState(kStateLocked, "Locked");
    AddState(kStateUnlocked, "Unlocked");
    m_CurrentState = kStateLocked;
}

OilRigButton::~OilRigButton() = default;

int OilRigButton::StateForRigState(int32_t rigState)
{
    // Zero counts as locked: a state of -1 gives the unlocked look, 0 or 3 the locked one.
    return rigState < 0 ? kStateUnlocked : kStateLocked;
}

SmartButton* OilRigButton::GetStateButton(int state) const
{
    const auto found = m_StateButtons.find(state);
    return found == m_StateButtons.end() ? nullptr : found->second.get();
}

int OilRigButton::ImpliedState() const
{
    const GameData* data = GameData::GetInstance();
    // Missing player data reads as state 0, which maps to the locked look.
    return StateForRigState(data ? data->GetOilRigState(m_Rig) : 0);
}

void OilRigButton::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                      Orvane::UI::Registry* registry)
{
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    // The null default tells an object that names no look from one that does. Only the former can
    // become the label, and the last such text registered wins.
    const char* stateName = GetObjectStringProperty(object, "UI_ControlState", nullptr);
    if (!stateName) {
        if (object->GetTypeID() == IObject::TypeText)
            m_Label = static_cast<Orvane::Layout::CTextObject*>(object);
        return;
    }
    const Orvane::UI::ControlState* state = FindState(stateName);
    if (!state)
        return;
    // The map owns the sub-button. A second object for the same look replaces the first, and a
    // failed creation leaves no entry, which GetStateButton reports as null.
    if (std::unique_ptr<SmartButton> button = MakeStateButton(object, inputIds, registry))
        m_StateButtons[state->id] = std::move(button);
}

void OilRigButton::OnLayoutAttached()
{
    SmartButton::OnLayoutAttached();
    SmartButton* unlocked = GetStateButton(kStateUnlocked);
    if (!unlocked)
        return;
    if (!unlocked->GetAction())
        unlocked->SetAction(new Orvane::UI::Action());
    const Orvane::FunctionMember<void, OilRigButton, Orvane::UI::ActionParameters*> onPressed(
        this, &OilRigButton::OnUnlockedPressed);
    unlocked->GetAction()->SetCallable(&onPressed);
}

void OilRigButton::SetRig(int rig)
{
    // The press handler, Reset and Update all read this number. Nothing is shown here: visibility
    // is left to Reset.
    m_Rig = rig;
    const std::string number = std::to_string(rig);
    if (SmartButton* locked = GetStateButton(kStateLocked); locked && locked->GetAction()) {
        // A locked press runs the layout's own action, so its target is written ahead of time. The
        // unlocked look builds its target when pressed.
        Orvane::UI::ActionParameters* parameters = locked->GetAction()->GetParameters();
        parameters->SetArguments(number.c_str());
        parameters->SetTargetUnit(OilRigButtonUnit(kUnlockUnit, rig).c_str());
    }
    if (m_Label) {
        // The text is copied before the label is rewritten from it. The number goes after whatever
        // the label holds now: "Rig" with 3 becomes "Rig 3", and a further call adds to that.
        const std::string text = m_Label->GetText() ? m_Label->GetText() : "";
        KettleCore::Utilities::TextHelper::SetPlainText(m_Label, "%s %s", text.c_str(), number.c_str());
    }
}

void OilRigButton::OnUnlockedPressed(Orvane::UI::ActionParameters* parameters)
{
    // Working on a copy keeps the caller's parameters unchanged while the press's flags carry
    // over; a null press starts from defaults.
    Orvane::UI::ActionParameters request = parameters ? *parameters : Orvane::UI::ActionParameters();
    const std::string unit = OilRigButtonUnit(kRigUnit, m_Rig);
    const std::string number = std::to_string(m_Rig);
    request.SetTargetUnit(unit.c_str());
    request.SetArguments(number.c_str());
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    // The rig screens are data: their arguments are the one place they keep their rig, and a screen
    // already made learns it even when it cannot be shown now.
    if (BaseUnit* screen = dialogs->FindUnit(unit.c_str()))
        screen->SetArguments(number.c_str());
    dialogs->ShowUnit(&request);
}

void OilRigButton::Reset()
{
    // Everything is hidden first, so the look left over from before cannot stay visible beside the
    // new one.
    for (int state : kOilRigButtonStates)
        for (IObject* object : StateAt(state).objects)
            object->SetVisible(false);
    SmartButton::SetVisible(false);
    if (m_Rig <= 0)
        return;
    SmartButton::SetVisible(true);
    SetButtonState(ImpliedState(), false);
    for (auto& [state, button] : m_StateButtons)
        button->Reset();
}

void OilRigButton::Update(float dt)
{
    // When the record goes from 0 to -1, the implied look becomes 6 while the current one is still
    // 5, and Reset switches over.
    if (m_Rig > 0 && ImpliedState() != m_CurrentState)
        Reset();
    if (SmartButton* current = GetStateButton(m_CurrentState))
        current->Update(dt);
}

void OilRigButton::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_Visible || !m_Enabled)
        return;
    // Only the current look gets input, so the hidden one cannot open its screen.
    if (SmartButton* current = GetStateButton(m_CurrentState))
        current->HandleInput(input);
}
}
