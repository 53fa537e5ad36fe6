// The text changer's entries and actions.
#include "Src/UI/Controllers/sh_TextChanger.h"

#include "Framework/UI/ovUI_Action.h"
#include "Src/UI/Controllers/sh_TextControl.h"

namespace Skyhaul
{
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
    if (!key || m_EntryIndex.Find(key))
        return false;
    m_EntryIndex.Add(key, m_Entries.size());
    m_Entries.push_back(Entry{key, text ? text : ""});
    return true;
}

void TextChanger::SetOnTextChanged(const TextChangedCallback* callback)
{
    m_OnTextChanged.reset(callback ? callback->Clone() : nullptr);
}

const char* TextChanger::GetCurrentKey() const
{
    return m_Current == kNone ? nullptr : m_Entries[m_Current].key.c_str();
}

const char* TextChanger::GetCurrentText() const
{
    return m_Current == kNone ? nullptr : m_Entries[m_Current].text.c_str();
}

void TextChanger::OnNextValue(Orvane::UI::ActionParameters*)
{
    const size_t next = m_Current == kNone ? 0 : m_Current + 1;
    if (next < m_Entries.size())
        Choose(next);
}

void TextChanger::OnPreviousValue(Orvane::UI::ActionParameters*)
{
    if (m_Current == 0 || m_Entries.empty())
        return;
    Choose(m_Current == kNone ? m_Entries.size() - 1 : m_Current - 1);
}

void TextChanger::Choose(size_t index)
{
    const Entry& entry = m_Entries[index];
    if (TextControl* display = m_Parts.GetTextControl())
        display->SetText(entry.text.c_str());
    m_Current = index;
    if (m_OnTextChanged)
        m_OnTextChanged->Call(entry.text.c_str());
}
}
