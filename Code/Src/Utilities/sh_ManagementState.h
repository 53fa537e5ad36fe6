// The application state the game starts in. Its constructor creates the game context; its first
// preparation registers the game's shader interfaces, helpers and base resource lists; entering it
// reads the UI configuration once, initialises the context and loads the game's shaders. It draws
// nothing of its own: the start screen and the dialogs lie over it. At the first frame with the player
// data ready it makes the start decision: a new player goes straight into the first level of location
// 1, everybody else to the map. Entered under the name kSampleBench (the debug menu's "SampleBench",
// or data/SampleBench.lua) it shows the engine's sample bench instead and makes no start decision.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"

#include <cstdint>
#include <memory>

class CFont;

namespace Orvane
{
class CLayoutAnimation;
class CResourceManager;
namespace Layout
{
class IObject;
}
namespace UI
{
class ActionParameters;
class Manager;
}
}

namespace KettleCore::Render
{
class ShaderHelperRegistry;
}

namespace Skyhaul
{
class GameContext;
class SampleRenderScene;
class ShadowCaptureNode;

class ManagementState : public Orvane::IApplicationState
{
public:
    static constexpr const char* kUIConfigFile = "Config/UI_Config.xml";
    static constexpr const char* kSyncResourceList = "Config/ResourceList_SyncLoad.res";
    static constexpr const char* kSyncResourceGroup = "ResourcesSync";
    static constexpr const char* kCustomShadersList = "Config/CustomShaders_iOS.res";
    // The same list as the helper registry reads it, under the resource manager's root path.
    static constexpr const char* kCustomShadersListPath = "Config\\CustomShaders_iOS.res";
    static constexpr const char* kCustomShadersGroup = "CustomShaders";
    // The base resource lists with their groups, registered by the first preparation in this order.
    struct DescriptorList
    {
        const char* file;
        const char* group;
    };
    static const DescriptorList kDescriptorLists[7];
    static constexpr const char* kDebugFont = "Font:System.Fonts.DejaVuSansMono";
    static constexpr float kFpsInterval = 0.3f;
    static constexpr const char* kLocationDataEvent = "UpdateLuaLocationData";
    // The switch name under which the state shows its sample bench.
    static constexpr const char* kSampleBench = "SampleBench";
    // The bench's screen: it shows the player's currencies and answers its coins button.
    static constexpr const char* kScreenScript = "Script:CommonScripts.ManagementSample";
    // The bench's label shrunk into its box, and its skeleton whose slot the objects linked below it
    // ride.
    static constexpr const char* kShrunkLabel = "root/Shrunk";
    static constexpr const char* kShrunkPhrase = "MANAGEMENT_MEALS";
    static constexpr const char* kCarrier = "root/Carrier";

    ManagementState(Orvane::CApplication* application, Orvane::CAppConfig* config, int argc, char** argv);
    ~ManagementState() override;

    GameContext* GetGameContext() const { return m_GameContext; }

    // The start decision for the location: a player who has not unlocked its level 2 enters its level
    // 1 when the fuel suffices; otherwise the location context is dropped and the map is requested
    // unless it is current. True when the location was entered.
    static bool EnterStartLocation(int32_t location);
    // The location and level entered directly at start; 0 when none.
    static void SetStartLocation(int32_t location);
    static int32_t GetStartLocation();
    static int32_t GetStartLevel();

    // The game's shader interfaces with the loader and its shader helpers with the registry.
    static void RegisterShaders(Orvane::CResourceManager& resources,
                                KettleCore::Render::ShaderHelperRegistry& registry);
    // The loaded render-target blurs get the tap offset and the cameras' near and far planes.
    static void SetUpRenderTargetBlurs(const KettleCore::Render::ShaderHelperRegistry& registry,
                                       float tapOffset);
    // The interface prototypes and the helpers registered, the custom shaders loaded for the whole run
    // and listened to by the registry, each logged with its interface.
    static void LoadCustomShaders(Orvane::CResourceManager& resources,
                                  KettleCore::Render::ShaderHelperRegistry& registry);
    // The custom shader list's group loaded for the whole run, each shader logged with its interface.
    static void LoadCustomShaderGroup(Orvane::CResourceManager& resources,
                                      const KettleCore::Render::ShaderHelperRegistry& registry);
    // Gives the resource helper the manager and the language-font switcher its slots: the languages'
    // fonts and, as the active fonts, their empty placeholders, each when the manager has it.
    static void SetUpLanguageFonts(Orvane::CResourceManager* resources);
    // A saved language differing from the current one becomes current, with the engine's language
    // event, when the player chose it; otherwise the current one is saved.
    static void ApplySavedLanguage();
    // "Config/UI_Config.xml", or its compressed ".z" form when it does not exist; fatal when neither
    // does.
    static void LoadUIConfig(Orvane::UI::Manager& ui, Orvane::CResourceManager* resources);

    void Prepare(const char* name) override;
    void Enter() override;
    void Leave() override;
    void HandleInput(float) override {}
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;

private:
    void RegisterDescriptorLists(Orvane::CResourceManager& resources);
    // The sample bench's screen, render objects, script and actions, from the entry to the leave.
    void AddShadowCapture();
    void EnterSampleBench(Orvane::CResourceManager* resources);
    void LeaveSampleBench();
    static void SetUpTextReplacements();
    void UpdateScreenScript(float dt);
    // The text and rider helpers at work on the screen, from its entry to its leave.
    void StartScreenSamples();
    void StopScreenSamples();
    // The action "ShowControlSample": shows the control sample with what only code sets on its controls,
    // the slider's spring back, the notice button's dot and its badge's count.
    void ShowControlSample(Orvane::UI::ActionParameters* parameters);
    // The action "ShowListSample": shows the list sample with its entries, choices and counters filled.
    void ShowListSample(Orvane::UI::ActionParameters* parameters);
    // Once, after the context's initialisation: the shadow's draw objects are made over the loaded
    // shaders.
    void LoadCustomShadersOnce();

    // Not owned: the context outlives the state's switches and is deleted by a restart.
    GameContext* m_GameContext;
    // While the sample bench is shown.
    std::unique_ptr<SampleRenderScene> m_SampleScene;
    std::unique_ptr<ShadowCaptureNode> m_ShadowCapture;
    std::unique_ptr<Orvane::CLayoutAnimation> m_ScreenScript;
    // Of the screen's layout, while its riders are taken.
    Orvane::Layout::IObject* m_Carrier = nullptr;
    CFont* m_DebugFont = nullptr;
    // Until the first frame with the player data ready.
    bool m_StartPending = true;
    // Entered under the name kSampleBench, until the leave.
    bool m_Bench = false;
    // A second prototype of a name would never be found, and a second helper would be dropped.
    bool m_ShadersRegistered = false;
    bool m_DescriptorsLoaded = false;
    bool m_UIConfigLoaded = false;
    bool m_ContextInitialised = false;
    bool m_CustomShadersLoaded = false;
    bool m_CustomShadersRequested = false;
};
}
