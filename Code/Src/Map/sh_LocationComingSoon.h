// The map's button of a location that the game configuration marks as coming soon: it shows the
// location's name and runs its layout's action, and only while the location is coming soon; for every
// other state it hides, and the location button takes the place. Its sound objects play in the "Other"
// mix group when their SoundGroup says so. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Button.h"

#include <cstdint>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class LocationComingSoon : public Orvane::UI::Button
{
public:
    // The layouts' "UI_Control" of the class.
    static constexpr const char* kClassName = "LocationComingSoon";
    // The name phrase of a location, formatted with its number.
    static constexpr const char* kNamePhrase = "LOCATION_%02i";
    static constexpr const char* kOtherSoundGroup = "Other";
    static constexpr int32_t kOtherSoundGroupId = 16;

    // Everything hidden; then, for a location that is set and coming soon, the always-on objects and
    // the idle state without animation, else the button stays hidden.
    void Reset() override;
    // The button's input only while it is visible.
    void HandleInput(Orvane::CMappedInput& input) override;
    const char* GetNamePrefix() const override { return "LocationComingSoon-"; }
    // The button's registration; the text object becomes the name text.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Shows the location's name phrase, or the phrase id itself when no dictionary holds it. The map
    // calls Reset afterwards.
    void SetLocation(int location);
    int32_t GetLocation() const { return m_Location; }
    Orvane::Layout::CTextObject* GetNameText() const { return m_NameText; }

    // A sound object whose SoundGroup is "Other" plays in that group; other objects are left alone.
    static void ApplySoundGroup(Orvane::Layout::IObject* object);

private:
    Orvane::Layout::CTextObject* m_NameText = nullptr;
    int32_t m_Location = -1;
};
}
