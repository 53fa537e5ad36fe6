// The flight's application state. It lets the background loading finish, requests the dialog layouts,
// waits for the player data and then builds the flight in four steps, one a frame, so that the start
// screen keeps moving; once built it drives the flight's frame. Leaving tears the flight down and
// releases the location's resources. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/PlinthMath.h"
#include "Src/UI/sh_SessionUnitList.h"
#include "Src/Upgrades/sh_SouvenirHelper.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFont;

namespace Orvane
{
class CResourceBase;
}

namespace KettleCore::Camera
{
class CameraHelper;
class CameraManager;
class CameraTargetRenderer;
}

namespace KettleCore::Render
{
class RenderDataNode;
class RenderDummiesNode;
}

namespace KettleCore::Utilities
{
class BackgroundShadowManager;
class DebugMover;
}

namespace Skyhaul
{
class CartRenderer;
class DialogManager;
class FlightManager;
class FlightSampleScene;
class GameContext;
class GameplayManager;
class GraphicsQualityProbe;
class PlaneRenderManager;
class StartScreen;

class FlightState : public Orvane::IApplicationState, public EventHandler
{
public:
    // The location's descriptor lists, with the groups their resources go into; names take the
    // location number.
    struct DescriptorList
    {
        const char* file;
        const char* group;
    };
    static constexpr DescriptorList kDescriptorLists[] = {
        {"Environments/Location_%02d/Resources.res", "Loc%02d_Resources"},
        {"Environments/Location_%02d/Characters/ResourceList.res", "Loc%02d_ResourcesCharacters"},
        {"Environments/Location_%02d/ResourcesLayout.res", "Loc%02d_ResourcesLayout"},
    };
    static constexpr const char* kDebugFont = "Font:System.Fonts.DejaVuSansMono";
    static constexpr float kDebugFontPosition = 1812.0f;
    static constexpr const char* kSessionUnits = "XmlFile:Config.UI_Session_Flight";
    // The UI actions the built flight registers, and unregisters when it is left.
    static constexpr const char* kActions[] = {
        "PlayNextLevel",           "RestartLevel", "ReplayableTutorialsRun",
        "ReplayableTutorialsExit", "Resume",       "ShowLevelInfo"};

    FlightState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context);
    ~FlightState() override;

    void Prepare(const char* name) override;
    void Enter() override;
    void Leave() override;
    void HandleInput(float dt) override;
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    // Called at the end of the build.
    void Reset();
    // Always 3.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    void RequestDialogResources();
    // True once the flight is complete.
    bool BuildStep();
    void SetupCameras();

    // The location the flight is in; 0 without a location context.
    static int32_t GetLocation();
    int32_t GetBuildStep() const { return m_BuildStep; }
    bool AreDialogsRequested() const { return m_DialogsRequested; }
    bool IsFlightBuilt() const { return m_FlightBuilt; }
    bool IsReturnToMapPending() const { return m_ReturnToMapPending; }
    KettleCore::Camera::CameraManager* GetCameraManager() const { return m_CameraManager.get(); }
    FlightManager* GetFlightManager() const { return m_FlightManager.get(); }
    GameplayManager* GetGameplayManager() const { return m_GameplayManager.get(); }
    GraphicsQualityProbe* GetQualityProbe() const { return m_QualityProbe.get(); }
    PlaneRenderManager* GetPlaneRenderManager() const { return m_PlaneRenderManager.get(); }
    // Only when the flight's scripts ask for the cart dummy.
    CartRenderer* GetCartRenderer() const { return m_CartRenderer.get(); }
    // Bound once the flight has loaded, cleared when it is left.
    SouvenirHelper* GetSouvenirHelper() { return &m_SouvenirHelper; }

private:
    void InstallLocationFonts();
    void RemoveLocationFonts();
    void DrawOverTop();
    void DestroyFlightObjects();
    void RemovePassengers();
    void RegisterActions();
    void CreateSessionUnits();
    void CreateDialogUnits(int32_t location);
    // After the flight's update, with the state word it read.
    void UpdateQualityProbe(uint32_t state);

    int32_t m_BuildStep = 0;
    // The build step last named in the log; -1 once the build is done.
    int32_t m_LoggedBuildStep = -1;
    // Updates since Enter, which the build's log names.
    int32_t m_UpdateCount = 0;
    CFont* m_DebugFont = nullptr;
    KettleCore::Render::RenderDataNode* m_CartSliderNode = nullptr;
    bool m_ReturnToMapPending = false;
    bool m_DialogsRequested = false;
    bool m_FlightBuilt = false;
    KettleCore::Utilities::BackgroundShadowManager* m_BackgroundShadowManager = nullptr;
    DialogManager* m_DialogManager = nullptr;
    GameContext* m_GameContext;
    StartScreen* m_StartScreen = nullptr;
    std::unique_ptr<FlightManager> m_FlightManager;
    std::unique_ptr<GameplayManager> m_GameplayManager;
    std::unique_ptr<GraphicsQualityProbe> m_QualityProbe;
    std::unique_ptr<PlaneRenderManager> m_PlaneRenderManager;
    std::unique_ptr<CartRenderer> m_CartRenderer;
    // Draws the cart marker with the other debug views, until the plane's own node draws it.
    std::unique_ptr<KettleCore::Render::RenderDummiesNode> m_CartMarkerNode;
    // Qualifying frames towards the probe's start.
    int32_t m_ProbeStartCounter = 0;
    SouvenirHelper m_SouvenirHelper;
    // The UI manager keeps a pointer to the tree while the session's units live.
    SessionUnitList m_SessionUnits;
    // The session units keep a pointer to it.
    Orvane::UI::InputIds m_UnitInputIds;
    std::unique_ptr<KettleCore::Camera::CameraHelper> m_CameraHelper;
    std::unique_ptr<KettleCore::Camera::CameraManager> m_CameraManager;
    std::unique_ptr<KettleCore::Camera::CameraTargetRenderer> m_CameraTargetRenderer;
    std::unique_ptr<KettleCore::Utilities::DebugMover> m_DebugMover;
    // What the camera set-up changes of the engine's camera, given back when the flight is torn down.
    struct EngineCameraPose
    {
        Plinth::V4 position;
        Plinth::V4 direction;
        Plinth::V4 up;
        float nearDistance;
        float farDistance;
    };
    EngineCameraPose m_EngineCamera{};
    bool m_EngineCameraSaved = false;
    // What the flight draws in layer "Gameplay" until the plane has its renderers.
    std::unique_ptr<FlightSampleScene> m_SampleScene;
    bool m_SampleDescriptorsLoaded = false;
};
}
