// A previous/next picker over a list of keyed texts: its child buttons run its own actions "NextValue"
// and "PreviousValue", and a child text control shows the chosen entry's shown text. The list does not
// wrap around, and once an entry is chosen one stays chosen. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/UI/Controllers/sh_ChangerParts.h"

#include <memory>
#include <string>

namespace Skyhaul
{
class TextChanger : public Orvane::UI::Control
{
public:
    using TextChangedCallback = Orvane::FunctionBase<void, const char*>;

    TextChanger();
    ~TextChanger() override;

    // Only while visible and enabled, to every child in the order of the layout.
    void HandleInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "TextChanger-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Appends an entry shown as its text; false, changing nothing, for a key already present (letter
    // case ignored).
    bool AddEntry(const char* key, const char* text);
    // Keeps a clone; null removes the callback.
    void SetOnTextChanged(const TextChangedCallback* callback);

    // The chosen entry's key and shown text; null before any choice.
    const char* GetCurrentKey() const;
    const char* GetCurrentText() const;

    Orvane::UI::Action* FindAction(const char* name) const { return m_Parts.FindAction(name); }
    const ChangerParts& GetParts() const { return m_Parts; }

private:
    struct Entry
    {
        std::string key;
        std::string text;
    };

    void OnNextValue(Orvane::UI::ActionParameters* parameters);
    void OnPreviousValue(Orvane::UI::ActionParameters* parameters);
    void Choose(size_t index);

    ChangerParts m_Parts;
    ChangerEntries<Entry> m_Entries;
    std::unique_ptr<TextChangedCallback> m_OnTextChanged;
};
}
