// A previous/value/next picker over a list of texts with 64-bit values: its child buttons run its own
// actions "NextValue", "PreviousValue" and "Submit", and a child text control shows the chosen text.
// The list does not wrap around, and once an entry is chosen one stays chosen. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/UI/Controllers/sh_ChangerParts.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Skyhaul
{
class ValueChanger : public Orvane::UI::Control
{
public:
    using SubmitCallback = Orvane::FunctionBase<void, int64_t>;
    using ValueChangedCallback = Orvane::FunctionBase<void, int>;

    ValueChanger();
    ~ValueChanger() override;

    // Only while visible and enabled, to every child in the order of the layout.
    void HandleInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "ValueChanger-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Appends an entry; false, changing nothing, for a text already present (letter case ignored).
    bool AddEntry(const char* text, int64_t value);
    // Each keeps a clone; null removes the callback.
    void SetOnSubmit(const SubmitCallback* callback);
    void SetOnValueChanged(const ValueChangedCallback* callback);
    void SetSubmitEnabled(bool enabled) { m_SubmitEnabled = enabled; }
    bool IsSubmitEnabled() const { return m_SubmitEnabled; }

    // The chosen entry's text and value; null and 0 before any choice.
    const char* GetCurrentText() const;
    int64_t GetCurrentValue() const;

    Orvane::UI::Action* FindAction(const char* name) const { return m_Parts.FindAction(name); }
    const ChangerParts& GetParts() const { return m_Parts; }

private:
    struct Entry
    {
        std::string text;
        int64_t value = 0;
    };

    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    void OnNextValue(Orvane::UI::ActionParameters* parameters);
    void OnPreviousValue(Orvane::UI::ActionParameters* parameters);
    void Choose(size_t index);

    ChangerParts m_Parts;
    // Keyed by their texts.
    ChangerEntries<Entry> m_Entries;
    bool m_SubmitEnabled = true;
    std::unique_ptr<SubmitCallback> m_OnSubmit;
    std::unique_ptr<ValueChangedCallback> m_OnValueChanged;
};
}
