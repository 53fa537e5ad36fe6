// The value changer's entries and actions.
#include "Src/UI/Controllers/sh_ValueChanger.h"

#include "Framework/UI/ovUI_Action.h"
#include "Src/UI/Controllers/sh_TextControl.h"

#include <cstdlib>

namespace Skyhaul
{
// Lets child buttons step through a list of entries and submit the chosen one. The constructor
// binds three action names to methods, and registered objects, input and updates are passed on to
// the parts that run them. Both step actions end in Choose, which moves the selection, refreshes
// the display and reports the change, while submitting reads the selection and leaves it as it is.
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

// A null text is refused with false before an entry is built from it.
bool ValueChanger::AddEntry(const char* text, int64_t value)
{
    return text && m_Entries.Add(text, Entry{text, value});
}

// The clone is made before the old callback is destroyed, so passing the one currently held works
// too.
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
    const Entry* current = m_Entries.GetCurrent();
    return current ? current->text.c_str() : nullptr;
}

int64_t ValueChanger::GetCurrentValue() const
{
    const Entry* current = m_Entries.GetCurrent();
    return current ? current->value : 0;
}

// Does nothing until an entry has been chosen, even with submitting enabled.
void ValueChanger::OnSubmit(Orvane::UI::ActionParameters*)
{
    const Entry* current = m_Entries.GetCurrent();
    if (m_OnSubmit && m_SubmitEnabled && current)
        m_OnSubmit->Call(current->value);
}

void ValueChanger::OnNextValue(Orvane::UI::ActionParameters*)
{
    const size_t next = m_Entries.NextIndex();
    if (next != ChangerEntries<Entry>::kNone)
        Choose(next);
}

void ValueChanger::OnPreviousValue(Orvane::UI::ActionParameters*)
{
    const size_t previous = m_Entries.PreviousIndex();
    if (previous != ChangerEntries<Entry>::kNone)
        Choose(previous);
}

// The display changes before the callback runs, so a listener finds the new text in place. The
// callback gets the number in the text, not the entry's value: with "10 coins" and 5000 it
// receives 10, while submitting sends 5000.
void ValueChanger::Choose(size_t index)
{
    const Entry& entry = m_Entries.Choose(index);
    if (TextControl* display = m_Parts.GetTextControl())
        display->SetText(entry.text.c_str());
    // Only the leading digits count, as with atoi; a text without them gives 0.
    if (m_OnValueChanged)
        m_OnValueChanged->Call(std::atoi(entry.text.c_str()));
}
}
