// The passive control of a save summary: it only gathers the text objects of one saved game's device
// name, last login, coins, gems and airports under their ids, so that the owner showing the summary can
// fill them by key. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <map>
#include <string>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class SaveState : public Orvane::UI::Control
{
public:
    static constexpr const char* kDeviceName = "DeviceName";
    static constexpr const char* kLastLogin = "LastLogin";
    static constexpr const char* kCoins = "Coins";
    static constexpr const char* kGems = "Gems";
    static constexpr const char* kAirports = "Airports";

    SaveState() = default;

    // The summary has no states of its own: the base reset would hide objects it never showed.
    void Reset() override {}
    void HandleInput(Orvane::CMappedInput&) override {}
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "SaveState-"; }
    // An object with an id marked "Text" by its "AdditionalStringProperty" is kept under its id (a later
    // one of the same id wins); nothing else is registered.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    void OnLayoutAttached() override {}

    // Null when the layout has no text of that key.
    Orvane::Layout::CTextObject* GetText(const std::string& key) const;
    const std::map<std::string, Orvane::Layout::CTextObject*>& GetTexts() const { return m_Texts; }

private:
    // Not owned: the objects of the control's layout.
    std::map<std::string, Orvane::Layout::CTextObject*> m_Texts;
};
}
