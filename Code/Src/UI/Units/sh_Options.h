// The options screen: the sound, music and camera-movement switches, which write the settings and
// apply them to the audio at once; the language, version and player id; the sign-in rows of the game
// services' identity providers; the profile's name and avatar; and the support text it copies to the
// pasteboard. Event handler "Options". Main thread only.
//
// Every layout object and control it keeps is borrowed from its layout and may be missing; a missing
// one is skipped.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/sh_PlayerNameFont.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CSpineAnimObject;
class CTextObject;
class IObject;
}

namespace Orvane::UI
{
class Control;
}

namespace KettleCore::Utilities
{
class PhraseText;
}

namespace Skyhaul
{
class PlayerProfileAvatarSelector;
class ServerManager;

class Options : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "Options";
    // A provider's name longer than this many code points is cut.
    static constexpr size_t kMaxShownNameLength = 30;

    // One sign-in row per identity provider of the game services.
    struct AccountRow
    {
        int32_t providerId = 0;
        Orvane::Layout::IObject* icon = nullptr;
        Orvane::Layout::IObject* iconName = nullptr;
        Orvane::Layout::IObject* playerNameFrame = nullptr;
        Orvane::Layout::IObject* signIn = nullptr;
        Orvane::Layout::IObject* signOut = nullptr;
        Orvane::Layout::IObject* notConnected = nullptr;
        Orvane::Layout::IObject* playerName = nullptr;
        Orvane::UI::Control* button = nullptr;
        std::function<bool()> isLoggedIn;
        std::function<void()> toggle;
        std::function<std::string()> name;
        std::function<void()> refresh;
    };

    // Takes the server manager and the profile manager, listens to the profile, registers the handler and
    // subscribes to its events. The actions are bound here, before the layout's controls are built, since the
    // unit base hands its actions to the controls when it creates them.
    Options();
    ~Options() override;

    // The unit base's Init, then the screen's own objects and rows are looked up in the new layout.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // Only while input is enabled and the screen is the dialog manager's top unit.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // Fills the texts and the profile view and brings the switches in line with the settings, which
    // stores any non-zero saved volume as 1.
    void Activate(bool fade) override;
    // Marks the settings dirty so that the game context saves them, and stops the cog wheels.
    void Deactivate(bool fade) override;
    // Returns 3: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // The switches, applied and saved at once; the camera switch also marks the settings dirty.
    // Each direction is also a UI action ("CameraMovementEnable", "SoundEffectsDisable", ...).
    void SetCameraMovement(bool on);
    void SetSoundEffects(bool on);
    void SetMusic(bool on);
    void CameraMovementEnable(Orvane::UI::ActionParameters* = nullptr) { SetCameraMovement(true); }
    void CameraMovementDisable(Orvane::UI::ActionParameters* = nullptr) { SetCameraMovement(false); }
    void SoundEffectsEnable(Orvane::UI::ActionParameters* = nullptr) { SetSoundEffects(true); }
    void SoundEffectsDisable(Orvane::UI::ActionParameters* = nullptr) { SetSoundEffects(false); }
    void MusicEffectsEnable(Orvane::UI::ActionParameters* = nullptr) { SetMusic(true); }
    void MusicEffectsDisable(Orvane::UI::ActionParameters* = nullptr) { SetMusic(false); }
    // Toggles the sign-in of the maker's player account (provider 8) and refreshes its row.
    void ToggleHbidLogin(Orvane::UI::ActionParameters* = nullptr);
    // The same for the row of the provider id that the action's arguments name; any other text, or an
    // id without a row, does nothing.
    void ToggleLogin(Orvane::UI::ActionParameters* parameters);
    // Copies the support text to the pasteboard and shows the popup the parameters name.
    void SubmitSupportInfo(Orvane::UI::ActionParameters* parameters);
    // The lines of the support text, "\n" between them.
    std::string BuildSupportText() const;

    void UpdateAccountRows();
    void UpdateProfileView();

    // Null when no row has the provider.
    const AccountRow* FindRow(int32_t providerId) const;

protected:
    void OnActivate() override;

private:
    void InitSpecific();
    void ForgetLayout();
    AccountRow* FindRowMutable(int32_t providerId);
    void ToggleAccountRow(int32_t providerId);
    void ShowAccountRow(AccountRow& row, bool shown);
    void RefreshAccountRow(AccountRow& row);
    void SetVersionText();
    void ShowPlayerId();
    void ShowLanguageName();
    // Shows and enables "<prefix>On" and hides and disables "<prefix>Off", or the reverse.
    void ShowSwitch(const char* prefix, bool on);
    bool IsOnTop() const;

    ServerManager* m_ServerManager = nullptr;
    ProfileManager* m_ProfileManager = nullptr;
    ProfileListenerHandle m_ProfileListener;
    Orvane::UI::Control* m_LanguageButton = nullptr;
    Orvane::Layout::CTextObject* m_VersionText = nullptr;
    KettleCore::Utilities::PhraseText* m_VersionPhrase = nullptr;
    Orvane::Layout::CTextObject* m_DeviceIdText = nullptr;
    Orvane::Layout::CTextObject* m_LanguageNameText = nullptr;
    Orvane::Layout::CSpineAnimObject* m_GearsAnim = nullptr;
    std::vector<std::unique_ptr<AccountRow>> m_Rows;
    Orvane::Layout::CTextObject* m_PlayerNameText = nullptr;
    // Keeps the fallback fonts of the shown name requested.
    PlayerNameText m_PlayerName;
    PlayerProfileAvatarSelector* m_CurrentAvatar = nullptr;
    Orvane::UI::Control* m_AccountProfile = nullptr;
};
}
