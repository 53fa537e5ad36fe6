// The text changer's entries and actions.
#include "Src/UI/Controllers/sh_TextChanger.h"

#include "Framework/UI/ovUI_Action.h"
#include "Src/UI/Controllers/sh_TextControl.h"

namespace Skyhaul
{
// Steps through a list of keyed texts at the request of two actions registered here. Input and
// updates go to the child parts, whose buttons run the actions; an action asks the entry list for
// the neighbouring index and, if there is one, passes it to Choose. Choose moves the selection,
// updates the display and then tells the callback.
TextChanger::TextChanger()
{
    m_Parts.AddAction("NextValue", this, &TextChanger::OnNextValue);
    m_Parts.AddAction("PreviousValue", this, &TextChanger::OnPreviousValue);
}

TextChanger::~TextChanger() = default;

void TextChanger::HandleInput(Orvane::CMappedInput& input)
{
    if (m_Visible && m_Enabled)
        m_Parts.HandleInput(input);
}

void TextChanger::Update(float dt)
{
    if (m_Visible && m_Enabled)
        m_Parts.Update(dt);
}

void TextChanger::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                     Orvane::UI::Registry* registry)
{
    m_Parts.Register(object, inputIds, registry);
}

bool TextChanger::AddEntry(const char* key, const char* text)
{
    // A null key is refused before the list is touched, and a null text is stored as an empty one.
    return key && m_Entries.Add(key, Entry{key, text ? text : ""});
}

void TextChanger::SetOnTextChanged(const TextChangedCallback* callback)
{
    // The clone is made before reset frees the old callback; the caller keeps ownership of its own
    // object.
    m_OnTextChanged.reset(callback ? callback->Clone() : nullptr);
}

const char* TextChanger::GetCurrentKey() const
{
    const Entry* current = m_Entries.GetCurrent();
    return current ? current->key.c_str() : nullptr;
}

const char* TextChanger::GetCurrentText() const
{
    const Entry* current = m_Entries.GetCurrent();
    return current ? current->text.c_str() : nullptr;
}

void TextChanger::OnNextValue(Orvane::UI::ActionParameters*)
{
    const size_t next = m_Entries.NextIndex();
    // At the end of the list there is no next index, so the press changes nothing and the callback
    // is not called.
    if (next != ChangerEntries<Entry>::kNone)
        Choose(next);
}

void TextChanger::OnPreviousValue(Orvane::UI::ActionParameters*)
{
    const size_t previous = m_Entries.PreviousIndex();
    if (previous != ChangerEntries<Entry>::kNone)
        Choose(previous);
}

void TextChanger::Choose(size_t index)
{
    const Entry& entry = m_Entries.Choose(index);
    // The display is optional; the callback runs after it and receives the shown text, not the
    // key.
    if (TextControl* display = m_Parts.GetTextControl())
        display->SetText(entry.text.c_str());
    if (m_OnTextChanged)
        m_OnTextChanged->Call(entry.text.c_str());
}
}
