// One oil rig on the world map. Its layout gives a sub-layout per look ("UI_ControlState" "Locked" and
// "Unlocked"), each a smart button of its own, and a label text that the rig's number is added to. The
// look follows the player's rig record every frame: the locked look opens the rig's unlock screen
// "OilRigUnlock<n>" through the action its layout names, the unlocked one the rig's screen "OilRig_<n>".
// Both screens get the rig number as their arguments. A button without a rig number stays hidden. Main
// thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Orvane::UI
{
class ActionParameters;
}

namespace Skyhaul
{
class OilRigButton : public SmartButton
{
public:
    static constexpr const char* kClassName = "OilRigButton";
    // On top of the control's five default states.
    static constexpr int kStateLocked = 5;
    static constexpr int kStateUnlocked = 6;
    // printf formats of the rig number.
    static constexpr const char* kUnlockUnit = "OilRigUnlock%i";
    static constexpr const char* kRigUnit = "OilRig_%i";

    OilRigButton();
    ~OilRigButton() override;

    // Hides both looks and the button; for a rig number above 0 shows the button in the look of the
    // rig's record and resets the sub-buttons.
    void Reset() override;
    // To the current look's sub-button, while the button is visible and enabled.
    void HandleInput(Orvane::CMappedInput& input) override;
    // Resets first when the rig's record now asks for the other look.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "OilRigButton-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // The unlocked look's action (made when its layout names none) runs OnUnlockedPressed.
    void OnLayoutAttached() override;

    // Points the locked look's action at the rig's unlock screen and adds the number to the label.
    void SetRig(int rig);
    int32_t GetRig() const { return m_Rig; }
    // Shows "OilRig_<n>" with the press's own flags.
    void OnUnlockedPressed(Orvane::UI::ActionParameters* parameters);

    // The look of a rig record's state: unlocked while it is negative.
    static int StateForRigState(int32_t rigState);
    // Null for a look the layout does not give.
    SmartButton* GetStateButton(int state) const;
    Orvane::Layout::CTextObject* GetLabel() const { return m_Label; }

private:
    // The look the player data asks for; locked without a record or without player data.
    int ImpliedState() const;

    int32_t m_Rig = 0;
    std::map<int, std::unique_ptr<SmartButton>> m_StateButtons;
    Orvane::Layout::CTextObject* m_Label = nullptr;
};
}
