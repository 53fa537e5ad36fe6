// The game's root object: creates, owns and drives the game-wide components and the UI manager with
// the game's unit and control factories and its UI actions. The management state's constructor makes
// it; the three states hand it their input and call its update every frame. Scripts see it as the
// "GameContext" table's context, the render-object helper it owns as "RenderObjectHelper", its text
// helper through the "TextHelper" table and its layout helper as the "LayoutHelper" table's. Main
// thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace Orvane
{
class CInputBindingSet;
class CMappedInput;
class IApplicationState;
namespace UI
{
class ActionParameters;
class Manager;
struct InputIds;
}
}

namespace KettleCore
{
namespace Render
{
class MatrixUpdater;
class RenderDataManager;
class RenderObjectHelper;
class ShaderHelperRegistry;
}
namespace Utilities
{
class AnimatedObjectManager;
class BackgroundShadowManager;
class LayoutHelper;
class ResourceManager;
class TextHelper;
}
}

namespace Skyhaul
{
class AchievementManager;
class Application;
class BoughtUnlimitedFuelNotice;
class ChallengeManager;
class DailyQuestManager;
class DialogManager;
class FriendsManager;
class FuelGenerationManager;
class NetworkConnectionManager;
class GameConfigs;
class GameData;
class GameManager;
class LocalNotificationManager;
class LocationContext;
class GameplayManager;
class ManageRenderNode;
class MusicLoader;
class OfferManager;
class PrivacyAdmob;
class EventHelper;
class ProfileManager;
class SavesHelper;
class ServerManager;
class SoundCurator;
class ScriptManager;
class RefundManager;
class StateChanger;
class TournamentManager;
class TutorialManager;
class ZoomRenderer;

class GameContext : public Orvane::LuaExposed<GameContext>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef();

    // The held, pressed and released action ids that Init publishes.
    struct TouchActionIds
    {
        int32_t held = -1;
        int32_t pressed = -1;
        int32_t released = -1;
    };

    static constexpr const char* kScriptName = "Script:CommonScripts.GameContext";
    static constexpr const char* kScriptTable = "GameContext";
    static constexpr const char* kDialogResourceList = "Config/ResourceListDialogs.res";
    static constexpr const char* kDialogResourceGroup = "ResourcesDialogs";
    static constexpr const char* kUIRenderNodeName = "UI_RenderNode";
    static constexpr const char* kUIMaterialName = "UI_Material";
    // The game's save slot.
    static constexpr const char* kSaveSlot = "";

    GameContext(int argc, char** argv);
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    static GameContext* GetInstance();
    // False until Init ends and again once teardown starts.
    static bool IsInitialised();
    static const std::string& GetOccasion();
    static void SetOccasion(const std::string& occasion);

    // The management state's Enter, after it has loaded the UI configuration.
    void Init();
    void Update(float dt);
    void HandleInput(Orvane::CMappedInput& input, Orvane::IApplicationState* state);
    // The management state's preparation, once per context: requests the layouts of the dialogs'
    // resource list through the resource manager, and the dialog group for the textures below them;
    // teardown releases both.
    void RequestDialogResources();

    void SetApplication(Application* application) { m_Application = application; }
    Application* GetApplication() const { return m_Application; }
    StateChanger* GetStateChanger() const { return m_StateChanger.get(); }
    ScriptManager* GetScriptManager() const { return m_ScriptManager.get(); }
    EventHelper* GetEventHelper() const { return m_EventHelper.get(); }
    SavesHelper* GetSavesHelper() const { return m_SavesHelper.get(); }
    ServerManager* GetServerManager() const { return m_ServerManager.get(); }
    SoundCurator* GetSoundCurator() const { return m_SoundCurator.get(); }
    MusicLoader* GetMusicLoader() const { return m_MusicLoader.get(); }
    KettleCore::Render::ShaderHelperRegistry* GetShaderHelperRegistry() const
    {
        return m_ShaderHelperRegistry.get();
    }
    KettleCore::Render::RenderDataManager* GetRenderDataManager() const { return m_RenderDataManager.get(); }
    // The scripts' "RenderObjectHelper" in every environment.
    KettleCore::Render::RenderObjectHelper* GetRenderObjectHelper() const
    {
        return m_RenderObjectHelper.get();
    }
    // Published as TextHelper::GetInstance; the scripts' "TextHelper" table holds it in every environment.
    KettleCore::Utilities::TextHelper* GetTextHelper() const { return m_TextHelper.get(); }
    // The scripts' "LayoutHelper" table's helper in every environment.
    KettleCore::Utilities::LayoutHelper* GetLayoutHelper() const { return m_LayoutHelper.get(); }
    DialogManager* GetDialogManager() const { return m_DialogManager.get(); }
    // The still behind the dialogs; the management state creates its resources once the game's shaders
    // are loaded.
    KettleCore::Utilities::BackgroundShadowManager* GetBackgroundShadowManager() const
    {
        return m_BackgroundShadowManager.get();
    }
    // The game's one manager of objects riding on Spine slots, updated with the context.
    KettleCore::Utilities::AnimatedObjectManager* GetAnimatedObjectManager() const
    {
        return m_AnimatedObjectManager.get();
    }
    ProfileManager* GetProfileManager() const { return m_ProfileManager.get(); }
    NetworkConnectionManager* GetNetworkConnectionManager() const { return m_NetworkConnectionManager.get(); }
    FuelGenerationManager* GetFuelGenerationManager() const { return m_FuelGenerationManager.get(); }
    BoughtUnlimitedFuelNotice* GetBoughtUnlimitedFuelNotice() const
    {
        return m_BoughtUnlimitedFuelNotice.get();
    }
    DailyQuestManager* GetDailyQuestManager() const { return m_DailyQuestManager.get(); }
    RefundManager* GetRefundManager() const { return m_RefundManager.get(); }
    LocationContext* GetLocationContext() const { return m_LocationContext.get(); }
    // Set by the flight state while a flight runs.
    GameplayManager* GetGameplayManager() const { return m_GameplayManager; }
    void SetGameplayManager(GameplayManager* manager) { m_GameplayManager = manager; }
    // Keeps the context of the location, replacing one of another location.
    LocationContext* GetOrCreateLocationContext(int32_t location);
    void ReleaseLocationContext();
    Orvane::UI::Manager* GetUIManager() const { return m_UIManager.get(); }
    const TouchActionIds& GetTouchActionIds() const { return m_TouchActionIds; }
    Orvane::CInputBindingSet* GetInputConditions() const { return m_InputConditions; }
    ManageRenderNode* GetUIRenderNode() const { return m_UIRenderNode.get(); }
    bool IsNotificationTouched() const { return m_NotificationTouched; }
    void SetNotificationTouched(bool touched) { m_NotificationTouched = touched; }

    // The script methods.
    const char* GetCurrentState() const;
    bool IsActiveTournamentInLocation(int32_t location) const;
    bool PlayerMeetsTournamentRequirements(int32_t location) const;
    void SkipTournamentMenuOnNextFlight(int32_t location) const;
    int32_t GetTournamentPlayingLevel(int32_t location) const;
    int32_t GetChallengePlayingLevel() const;
    void LoadLocation(int32_t location);
    static void SetRandomSeed(uint32_t seed);
    static float GetRandomValue();
    // low plus the draw times (high - low), rounded half away from zero: the product in single precision,
    // the sums in 32 bits (a range wider than int wraps).
    static int32_t GetRandomInRange(int32_t low, int32_t high);

    // A generator output as a value in [0, 1): its top 24 bits, so that no output rounds up to 1.
    static float ToUnitInterval(uint32_t output);
    static std::mt19937& GetRandomGenerator();

private:
    void RegisterActions();
    void RunScript();
    void CallScriptInit(int32_t environment);
    // Saves the slot when the settings changed and the save module can take a new save.
    void SaveIfDirty();
    // The UI actions this object answers itself.
    void EnterShop(Orvane::UI::ActionParameters* parameters);
    void ShowInShop(Orvane::UI::ActionParameters* parameters);
    void OpenSupportPage(Orvane::UI::ActionParameters* parameters);
    void OpenURL(Orvane::UI::ActionParameters* parameters);
    void OpenPrivacyPolicy(Orvane::UI::ActionParameters* parameters);
    void SendButtonInputEvent(Orvane::UI::ActionParameters* parameters);

    std::unique_ptr<AchievementManager> m_AchievementManager;
    std::unique_ptr<KettleCore::Utilities::BackgroundShadowManager> m_BackgroundShadowManager;
    std::unique_ptr<EventHelper> m_EventHelper;
    std::unique_ptr<DialogManager> m_DialogManager;
    std::unique_ptr<FriendsManager> m_FriendsManager;
    std::unique_ptr<GameManager> m_GameManager;
    std::unique_ptr<KettleCore::Utilities::LayoutHelper> m_LayoutHelper;
    std::unique_ptr<MusicLoader> m_MusicLoader;
    std::unique_ptr<StateChanger> m_StateChanger;
    std::unique_ptr<GameConfigs> m_GameConfigs;
    std::unique_ptr<OfferManager> m_OfferManager;
    std::unique_ptr<TournamentManager> m_TournamentManager;
    std::unique_ptr<ChallengeManager> m_ChallengeManager;
    std::unique_ptr<ProfileManager> m_ProfileManager;
    std::unique_ptr<NetworkConnectionManager> m_NetworkConnectionManager;
    std::unique_ptr<FuelGenerationManager> m_FuelGenerationManager;
    std::unique_ptr<BoughtUnlimitedFuelNotice> m_BoughtUnlimitedFuelNotice;
    std::unique_ptr<DailyQuestManager> m_DailyQuestManager;
    std::unique_ptr<RefundManager> m_RefundManager;
    std::unique_ptr<Orvane::UI::Manager> m_UIManager;
    std::unique_ptr<KettleCore::Render::MatrixUpdater> m_MatrixUpdater;
    std::unique_ptr<PrivacyAdmob> m_PrivacyAdmob;
    std::unique_ptr<KettleCore::Utilities::ResourceManager> m_ResourceManager;
    std::unique_ptr<GameData> m_GameData;
    std::unique_ptr<SavesHelper> m_SavesHelper;
    std::unique_ptr<KettleCore::Render::ShaderHelperRegistry> m_ShaderHelperRegistry;
    std::unique_ptr<KettleCore::Render::RenderDataManager> m_RenderDataManager;
    std::unique_ptr<KettleCore::Render::RenderObjectHelper> m_RenderObjectHelper;
    std::unique_ptr<KettleCore::Utilities::TextHelper> m_TextHelper;
    std::unique_ptr<KettleCore::Utilities::AnimatedObjectManager> m_AnimatedObjectManager;
    // Holds the shared object renderers: they go when it does, after every scene's batches.
    struct RendererRegistry;
    std::unique_ptr<RendererRegistry> m_RendererRegistry;
    std::unique_ptr<ServerManager> m_ServerManager;
    std::unique_ptr<ScriptManager> m_ScriptManager;
    std::unique_ptr<SoundCurator> m_SoundCurator;
    std::unique_ptr<ZoomRenderer> m_ZoomRenderer;
    std::unique_ptr<TutorialManager> m_TutorialManager;
    std::unique_ptr<LocalNotificationManager> m_LocalNotificationManager;
    // The in-game notifications' queue, published as the manager's instance.
    std::unique_ptr<LocationContext> m_LocationContext;
    GameplayManager* m_GameplayManager = nullptr;
    std::unique_ptr<ManageRenderNode> m_UIRenderNode;
    Application* m_Application = nullptr;
    TouchActionIds m_TouchActionIds;
    // The pointer, press and release ids the units and their controls read.
    std::unique_ptr<Orvane::UI::InputIds> m_UnitInputIds;
    Orvane::CInputBindingSet* m_InputConditions = nullptr;
    bool m_NotificationTouched = false;
    bool m_DialogResourcesRequested = false;
};
}
