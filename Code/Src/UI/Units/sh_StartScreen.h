// The screen that covers the game while it starts and while a state switch runs. It waits until the game
// services have answered, the game configuration is there (or not asked for), the state being entered
// has built its scene and the store has answered its product request, and fades out after 0.5 s of
// that. Meanwhile it shows one message group of its layout at a time: loading, a loading tip, or one of
// the connection and account problems, the last of which stay until the services change their answer.
// It also shows the player's game-services id, and a seasonal theme and the current language's artwork
// among its objects. The dialog manager owns the one start screen. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane
{
class CLayout2DRenderer;
namespace Layout
{
class CTextObject;
}
}

namespace Skyhaul
{
class TipsManager;

class StartScreen : public BaseUnit, public EventHandler
{
public:
    // The message groups; each is named by the "UI_ObjectID" of the layout objects that belong to it.
    enum Occasion : int32_t
    {
        None = 0,
        AnotherPlayer = 1,
        NoInternet = 2,
        ServerNotResponding = 3,
        Loading = 4,
        UpdateRequired = 5,
        PlayerUnderMaintenance = 6,
        ServerUnderMaintenance = 7,
        AccountBanned = 8,
        WrongTime = 9,
        OtherError = 10,
        Tip = 11,
    };
    static constexpr int32_t kOccasionCount = 12;

    struct OccasionGroup
    {
        std::vector<Orvane::Layout::IObject*> objects;
        // May be null.
        Orvane::UI::Control* button = nullptr;
    };
    struct LanguageGroup
    {
        // May be null.
        Orvane::Layout::IObject* animation = nullptr;
        std::vector<Orvane::Layout::IObject*> objects;
    };

    static constexpr const char* kHandlerName = "StartScreen";
    // Keys of the game-services state store: the seasonal theme the bridge writes, and the last player
    // id shown.
    static constexpr const char* kOccasionKey = "Occasion";
    static constexpr const char* kPlayerIdKey = "StartScreen::PlayerId";
    static constexpr const char* kNoIdText = "Failed to get deviceId/playerId";
    static constexpr float kServerTimeout = 20.0f;
    static constexpr float kCloseDelay = 0.5f;
    // The "OtherError" of a session open without a game configuration.
    static constexpr int32_t kGameConfigErrorId = 701;
    static constexpr const char* kGameConfigErrorDomain = "local";

    using ReadyCheck = std::function<bool()>;

    // Registers the event handler; the occasion is None and the chosen language English.
    StartScreen();
    ~StartScreen() override;

    using BaseUnit::GetName;

    // The unit base's Init, unchanged; the registry is kept for the support page's action.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // The message logic, while active (see the .cpp); releases the resources once inactive. An active
    // start screen without a ready check is fatal.
    bool Update(float dt) override;
    // Brings the loading group up, the chosen language's artwork with its animation, a tip and the saved
    // player id; lets the platform's launch image fade out.
    void Activate(bool fade) override;
    // No analytics and no change to the fade players: the fade-out that closing started plays on.
    void Deactivate(bool fade) override;
    // Sorts the root's children into the groups and lists, finds the buttons and subscribes to the
    // session events.
    void OnLayoutCreated() override;
    // Hides every message group; the controls are not reset.
    void OnActivate() override;
    // A layout built here (first use of a deferred layout, or after a release destroyed it) has the
    // resources of its common, theme and chosen language's objects requested and loaded.
    void RequestResources() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // "GAME_VERSION_NOT_SUPPORTED" shows "UpdateRequired"; while active, "OPEN_SESSION" and
    // "FAILED_SESSION" show the player id. Returns 3: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Not owned; may be null.
    void SetLayoutRenderer(Orvane::CLayout2DRenderer* renderer) { m_LayoutRenderer = renderer; }
    // Whether the state being entered has built its scene; the game context asks the state changer.
    void SetReadyCheck(ReadyCheck ready) { m_Ready = std::move(ready); }
    // Hides the current group and shows the new one, buttons included; nothing when the occasion is
    // current, unless forced.
    void SetOccasion(int32_t occasion, bool force = false);
    int32_t GetOccasion() const { return m_Occasion; }
    // The "PlayerID" object shows the id as plain text, or kNoIdText for an empty one; nothing without
    // the object.
    void SetPlayerIdText(const std::string& text);

    // The group's name ("Loading"...); null for None and values outside the table.
    static const char* GetOccasionName(int32_t occasion);
    const std::map<int32_t, OccasionGroup>& GetOccasionGroups() const { return m_OccasionGroups; }
    // Null when no object has that language.
    const LanguageGroup* GetLanguageGroup(int32_t language) const;
    int32_t GetChosenLanguage() const { return m_ChosenLanguage; }
    const std::vector<Orvane::Layout::IObject*>& GetThemeObjects() const { return m_ThemeObjects; }
    const std::vector<Orvane::Layout::IObject*>& GetDefaultThemeObjects() const
    {
        return m_DefaultThemeObjects;
    }
    const std::vector<Orvane::Layout::IObject*>& GetCommonObjects() const { return m_CommonObjects; }
    Orvane::Layout::CTextObject* GetPlayerIdText() const { return m_PlayerIdText; }
    TipsManager* GetTips() const { return m_Tips.get(); }

private:
    void ClassifyObject(Orvane::Layout::IObject* object);
    void ShowGroup(int32_t occasion, bool shown);
    // The session-error table of Update.
    void ShowSessionError(int32_t code, const std::string& domain);
    bool IsEverythingReady() const;
    void RequestObjectResources(bool request);

    std::unique_ptr<TipsManager> m_Tips;
    std::map<int32_t, OccasionGroup> m_OccasionGroups;
    std::unordered_map<int32_t, std::unique_ptr<LanguageGroup>> m_LanguageGroups;
    std::vector<Orvane::Layout::IObject*> m_ThemeObjects;
    std::vector<Orvane::Layout::IObject*> m_DefaultThemeObjects;
    std::vector<Orvane::Layout::IObject*> m_CommonObjects;
    Orvane::CLayout2DRenderer* m_LayoutRenderer = nullptr;
    int32_t m_ChosenLanguage;
    Orvane::Layout::CTextObject* m_PlayerIdText = nullptr;
    int32_t m_Occasion = None;
    float m_ConnectTimer = 0.0f;
    float m_CloseTimer = 0.0f;
    ReadyCheck m_Ready;
    Orvane::UI::Registry* m_Registry = nullptr;
    // A layout built at Init had its objects' resources loaded with its scene, so they are released only
    // after this screen requested them itself.
    bool m_ObjectResourcesHeld = false;
};
}
