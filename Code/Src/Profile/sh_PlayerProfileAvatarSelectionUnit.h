// The profile screen over the map: the nine avatars to pick from, the current one, and the player
// name in a text input box. The choice is sent to the game services when the screen closes, the name
// also whenever the keyboard closes. A touch outside the panel's active zone closes the screen. An
// overlay: the units below keep running. Without a profile nothing is stored or sent. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <map>
#include <memory>
#include <vector>

namespace KettleCore::Utilities
{
class ActiveZone;
}

namespace Skyhaul
{
class PlayerProfileAvatarSelector;
class TextInputBox;

class PlayerProfileAvatarSelectionUnit : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kUnitId = "PlayerProfileAvatarSelection";
    static constexpr const char* kHandlerName = "PlayerProfileAvatar";
    static constexpr const char* kSubmitAction = "Submit";
    static constexpr const char* kEditNameArgument = "EditName";
    static constexpr const char* kTemplatePrefix = "AvatarSelector";
    static constexpr const char* kCurrentAvatarControl = "CurrentAvatar";
    static constexpr const char* kNameInputControl = "PlayerNameInputBox";
    static constexpr const char* kActiveZoneObject = "ActiveZone";
    static constexpr int kFirstAvatar = 1;
    static constexpr int kLastAvatar = 9;
    // The name input's limit when there is no profile.
    static constexpr int kNoProfileMaxNameLength = 20;

    // Takes the game context's profile and listens to it while the screen lives.
    PlayerProfileAvatarSelectionUnit();
    ~PlayerProfileAvatarSelectionUnit() override;

    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // The scrollers, the other controls, then the selectors; a new touch outside the active zone
    // closes the screen at once, one inside is handled here.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    void Activate(bool fade) override;
    // Stores the choice and the name and hides the keyboard.
    void Deactivate(bool fade) override;
    // Makes the selectors of avatars 2 to 9 from the template of avatar 1.
    void OnLayoutCreated() override;
    // Forgets the selectors when the layout goes.
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // "FBStatusChanged" and the keyboard closing ("OSK_VISIBILITY_CHANGED").
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Arguments: an avatar id, or "EditName" to open or close the keyboard. Nothing for null.
    void OnSubmit(Orvane::UI::ActionParameters* parameters);

    // Null for an id without a selector.
    PlayerProfileAvatarSelector* GetSelector(int id) const;
    PlayerProfileAvatarSelector* GetSelected() const { return m_Selected; }
    PlayerProfileAvatarSelector* GetCurrentAvatar() const { return m_CurrentAvatar; }
    TextInputBox* GetNameInput() const { return m_NameInput; }

    using BaseUnit::GetId;
    using BaseUnit::GetName;

private:
    void Refresh();
    void SelectAvatar(int id);
    void ShowName();
    void StoreName();
    void StoreChoice();
    void Close();

    ProfileManager* m_Profile = nullptr;
    ProfileListenerHandle m_ProfileListener;
    std::vector<int> m_AvatarIds;
    std::map<int, PlayerProfileAvatarSelector*> m_Selectors;
    PlayerProfileAvatarSelector* m_CurrentAvatar = nullptr;
    PlayerProfileAvatarSelector* m_Selected = nullptr;
    TextInputBox* m_NameInput = nullptr;
    std::unique_ptr<KettleCore::Utilities::ActiveZone> m_ActiveZone;
    Orvane::UI::InputIds* m_UnitInputIds = nullptr;
};
}
