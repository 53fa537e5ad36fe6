// The application state the game starts in. Its constructor creates the game context; entering it
// reads the UI configuration once, initialises the context and loads the game's shaders.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"

#include <memory>

namespace Orvane
{
class CLayoutAnimation;
class CResourceManager;
namespace Layout
{
class IObject;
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
    // Shows the player's currencies on the screen and answers its coins button.
    static constexpr const char* kScreenScript = "Script:CommonScripts.ManagementSample";
    // The screen's label shrunk into its box, and its skeleton whose slot the objects linked below it
    // ride.
    static constexpr const char* kShrunkLabel = "root/Shrunk";
    static constexpr const char* kShrunkPhrase = "MANAGEMENT_MEALS";
    static constexpr const char* kCarrier = "root/Carrier";

    ManagementState(Orvane::CApplication* application, Orvane::CAppConfig* config, int argc, char** argv);
    ~ManagementState() override;

    GameContext* GetGameContext() const { return m_GameContext; }
    // The loaded render-target blurs get the tap offset and the cameras' near and far planes.
    static void SetUpRenderTargetBlurs(const KettleCore::Render::ShaderHelperRegistry& registry,
                                       float tapOffset);
    // The interface prototypes and the helpers registered, the custom shaders loaded for the whole run
    // and listened to by the registry, each logged with its interface.
    static void LoadCustomShaders(Orvane::CResourceManager& resources,
                                  KettleCore::Render::ShaderHelperRegistry& registry);
    // Gives the resource helper the manager and the language-font switcher its slots: the languages'
    // fonts and, as the active fonts, their empty placeholders, each when the manager has it.
    static void SetUpLanguageFonts(Orvane::CResourceManager* resources);

    void Prepare(const char* name) override;
    void Enter() override;
    void Leave() override;
    void HandleInput(float) override {}
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;

private:
    void LoadUIConfig();
    void UpdateScreenScript(float dt);
    // The text and rider helpers at work on the screen, from its entry to its leave.
    void StartScreenSamples();
    void StopScreenSamples();
    // Once: a second prototype of a name is never found, and a second helper is dropped.
    void LoadCustomShadersOnce();

    // Not owned: the context outlives the state's switches and is deleted by a restart.
    GameContext* m_GameContext;
    // While the state is current.
    std::unique_ptr<SampleRenderScene> m_SampleScene;
    std::unique_ptr<Orvane::CLayoutAnimation> m_ScreenScript;
    // Of the screen's layout, while its riders are taken.
    Orvane::Layout::IObject* m_Carrier = nullptr;
    bool m_DescriptorsLoaded = false;
    bool m_UIConfigLoaded = false;
    bool m_ContextInitialised = false;
    bool m_CustomShadersLoaded = false;
    bool m_CustomShadersRequested = false;
};
}
