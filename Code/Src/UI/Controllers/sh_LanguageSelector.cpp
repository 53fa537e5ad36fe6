// An entry of the language list.
#include "Src/UI/Controllers/sh_LanguageSelector.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Saves/sh_SavesHelper.h"

#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Turns a template entry into a pick for one language: registration collects the flags,
// SetLanguage binds the entry and writes the index into its action, and HandleInput runs that
// action on a press followed by a release inside the entry. The saved language is read from
// SavesHelper on each use and decides whether a Focused entry is inert. Reset clears the press
// tracking but keeps the focus.
constexpr const char* kLanguageSelectorObjectId = "UI_ObjectID";
constexpr int kLanguageSelectorHiddenStates[] = {
    Orvane::UI::Control::StateIdle, Orvane::UI::Control::StateFocused, Orvane::UI::Control::StateDisabled,
    Orvane::UI::Control::StateHover, Orvane::UI::Control::StateActive};
}

// Returns the table's own string rather than the argument, so the result stays valid for the whole
// run. The comparison is case-sensitive.
const char* LanguageSelector::FindFlagCode(const char* code)
{
    if (!code)
        return nullptr;
    for (const char* known : kFlagCodes)
        if (std::strcmp(known, code) == 0)
            return known;
    return nullptr;
}

LanguageSelector::LanguageSelector() = default;

LanguageSelector::~LanguageSelector() = default;

void LanguageSelector::Reset()
{
    for (int id : kLanguageSelectorHiddenStates)
        if (Orvane::UI::ControlState* state = FindState(id))
            for (Orvane::Layout::IObject* object : state->objects)
                object->SetVisible(false);
    // Runs after the hiding, so an object listed both under a state and as always on ends up
    // following m_Visible.
    for (Orvane::Layout::IObject* object : m_AlwaysOnObjects)
        object->SetVisible(m_Visible);
    m_Inside = false;
    m_Pressed = false;
    SetState(m_CurrentState == StateFocused ? StateFocused : StateIdle, false);
}

void LanguageSelector::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                          Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    if (const char* code =
            FindFlagCode(Orvane::UI::GetStringPropertyValue(object, kLanguageSelectorObjectId)))
        m_Flags[code] = object;
    SetName(kAnalyticsName);
}

LanguageSelector* LanguageSelector::Clone() const
{
    auto* clone = static_cast<LanguageSelector*>(SliderObject::Clone());
    if (clone && m_Action)
        clone->SetAction(new Orvane::UI::Action(*m_Action));
    return clone;
}

void LanguageSelector::SetLanguage(int language, const char* code)
{
    m_Code = code;
    if (m_Action) {
        char arguments[16];
        std::snprintf(arguments, sizeof arguments, "%d", language);
        m_Action->GetParameters()->SetArguments(arguments);
    }
    if (language == SavesHelper::GetLanguage())
        SetState(StateFocused, false);
    m_Language = language;
}

void LanguageSelector::ShowFlag(const char* code)
{
    // The null test comes first because comparing a std::string with a null pointer is undefined;
    // a null code hides all the flags.
    for (const auto& [flagCode, object] : m_Flags)
        object->SetVisible(code && flagCode == code);
}

void LanguageSelector::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_InputIds || !m_Visible || !m_Enabled)
        return;
    if (m_CurrentState == StateFocused) {
        // The saved language's entry is inert.
        if (m_Language == SavesHelper::GetLanguage())
            return;
        // Focused but not the saved language: back to Idle, and this same input is still handled
        // below.
        SetState(StateIdle, false);
    }
    const bool wasInside = m_Inside;
    m_Inside = HitTestInput(input);
    if (wasInside && !m_Inside)
        SetState(StateIdle, true);
    // Leaving the entry or a locked input cancels the press, so dragging out and back in before
    // the release runs nothing.
    if (!m_Inside || IsInputLocked()) {
        m_Pressed = false;
        return;
    }
    input.ConsumePointer(m_InputIds->Pointer);
    if (input.GetPointer(m_InputIds->Press)) {
        m_Pressed = true;
        SetState(StateActive, true);
        input.ConsumePointer(m_InputIds->Press);
    }
    if (!input.GetPointer(m_InputIds->Release))
        return;
    if (m_Pressed) {
        input.ReportControlActivated(GetName());
        ExecuteAction();
        input.ConsumePointer(m_InputIds->Release);
        // If the action did not make this the saved language, the next HandleInput that gets past
        // the guards returns the entry to Idle.
        SetState(StateFocused, false);
    }
    if (m_CurrentState != StateFocused)
        SetState(StateIdle, true);
    m_Pressed = false;
}
}
