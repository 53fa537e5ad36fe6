// The value changer's entries and actions.
#include "Src/UI/Controllers/sh_ValueChanger.h"

#include "Framework/UI/ovUI_Action.h"
#include "Src/UI/Controllers/sh_TextControl.h"

#include <cstdlib>

namespace Skyhaul
{
ValueChanger::ValueChanger()
{
    m_Parts.AddAction("Submit", this, &ValueChanger::OnSubmit);
    m_Parts.AddAction("NextValue", this, &ValueChanger::OnNextValue);
    m_Parts.AddAction("PreviousValue", this, &ValueChanger::OnPreviousValue);
}

ValueChanger::~ValueChanger() = default;

void ValueChanger::HandleInput(Orvane::CMappedInput& input)
{
    if (m_Visible && m_Enabled)
        m_Parts.HandleInput(input);
}

void ValueChanger::Update(float dt)
{
    if (m_Visible && m_Enabled)
        m_Parts.Update(dt);
}

void ValueChanger::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                      Orvane::UI::Registry* registry)
{
    m_Parts.Register(object, inputIds, registry);
}

bool ValueChanger::AddEntry(const char* text, int64_t value)
{
    if (!text || m_EntryIndex.Find(text))
        return false;
    m_EntryIndex.Add(text, m_Entries.size());
    m_Entries.push_back(Entry{text, value});
    return true;
}

void ValueChanger::SetOnSubmit(const SubmitCallback* callback)
{
    m_OnSubmit.reset(callback ? callback->Clone() : nullptr);
}

void ValueChanger::SetOnValueChanged(const ValueChangedCallback* callback)
{
    m_OnValueChanged.reset(callback ? callback->Clone() : nullptr);
}

const char* ValueChanger::GetCurrentText() const
{
    return m_Current == kNone ? nullptr : m_Entries[m_Current].text.c_str();
}

int64_t ValueChanger::GetCurrentValue() const
{
    return m_Current == kNone ? 0 : m_Entries[m_Current].value;
}

void ValueChanger::OnSubmit(Orvane::UI::ActionParameters*)
{
    if (m_OnSubmit && m_SubmitEnabled && m_Current != kNone)
        m_OnSubmit->Call(m_Entries[m_Current].value);
}

void ValueChanger::OnNextValue(Orvane::UI::ActionParameters*)
{
    const size_t next = m_Current == kNone ? 0 : m_Current + 1;
    if (next < m_Entries.size())
        Choose(next);
}

void ValueChanger::OnPreviousValue(Orvane::UI::ActionParameters*)
{
    if (m_Current == 0 || m_Entries.empty())
        return;
    Choose(m_Current == kNone ? m_Entries.size() - 1 : m_Current - 1);
}

void ValueChanger::Choose(size_t index)
{
    const Entry& entry = m_Entries[index];
    if (TextControl* display = m_Parts.GetTextControl())
        display->SetText(entry.text.c_str());
    m_Current = index;
    // Only the leading digits count, as with atoi; a text without them gives 0.
    if (m_OnValueChanged)
        m_OnValueChanged->Call(std::atoi(entry.text.c_str()));
}
}
