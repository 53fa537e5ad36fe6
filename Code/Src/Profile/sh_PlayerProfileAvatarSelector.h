// The player's avatar picture: one numbered sprite per avatar ("1" to "9" as UI_ObjectID), of which
// only the chosen one shows, and a "Selected" state that marks the avatar picked on the profile
// screen. It also shows the current avatar on the options screen. A press and release runs the
// control's action. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SliderObject.h"

#include <map>
#include <string>

namespace Skyhaul
{
class PlayerProfileAvatarSelector : public SliderObject
{
public:
    static constexpr int StateSelected = 7;
    static constexpr int kNoAvatar = 0;
    static constexpr const char* kCustomSpriteId = "CustomSprite";

    PlayerProfileAvatarSelector();
    ~PlayerProfileAvatarSelector() override;

    // The slider item's states, then back to Focused when it was Focused, else Idle, without animation.
    void Reset() override;
    // A press inside goes Active; a release after it activates the control, runs its action and goes
    // Focused; any other state falls back to Idle.
    void HandleInput(Orvane::CMappedInput& input) override;
    // The slider item's registration; a numbered object becomes that avatar's sprite.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // With a copy of this control's action.
    PlayerProfileAvatarSelector* Clone() const override;
    // Shows only that avatar's sprite; an id without one is kept as kNoAvatar and shows none.
    virtual void SetAvatar(int id);

    void SetSelected(bool selected);
    int GetAvatarId() const { return m_AvatarId; }
    // A label the screen showing the control gives it.
    void SetTag(const std::string& tag) { m_Tag = tag; }
    const std::string& GetTag() const { return m_Tag; }
    const std::map<int, Orvane::Layout::IObject*>& GetSprites() const { return m_Sprites; }

protected:
    SliderObject* CreateEmpty() const override { return new PlayerProfileAvatarSelector; }

private:
    int m_AvatarId = kNoAvatar;
    std::map<int, Orvane::Layout::IObject*> m_Sprites;
    Orvane::Layout::IObject* m_CustomSprite = nullptr;
    std::string m_Tag;
};
}
