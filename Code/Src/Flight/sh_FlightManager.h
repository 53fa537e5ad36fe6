// The driver of one flight session: runs the common and the location's flight scripts, owns the
// flight's objects, hands them to the gameplay manager, calls the location's "Flight" table at fixed
// points (set-up, every frame, each level start, teardown) and routes the frame's input. The flight
// state creates it in its first build step and destroys it when it leaves. Scripts see it through the
// method table "LuaExposed.Skyhaul::FlightManager". Main thread only.
//
// Hooks are cached from the "Flight" table in Setup and called with the table as self through the
// binding layer's protected call; one without a value in the current Lua state is skipped. LoadGame,
// RequestBaseResources, FinishLoadResources and ReleaseBaseResources look their function up when called.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <memory>

namespace KettleCore
{
namespace Camera
{
class CameraHelper;
class CameraManager;
}
namespace Render
{
class ContainerRenderObject;
class IRenderObject;
class RenderDummiesNode;
}
}

namespace Skyhaul
{
class ApparatusManager;
class Cart;
class CartCameraController;
class ControllerRegistry;
class GameContext;
class GameplayManager;
class ItemHolder;
class Plane;
class PlaneRenderManager;
class PlayContext;
class RequestManager;
class UpgradeManager;
class ItemStatusTable;

class FlightManager : public EventHandler, public Orvane::LuaExposed<FlightManager>
{
public:
    static constexpr const char* kHandlerName = "FlightManager";
    static constexpr const char* kFlightScript = "Script:Environments.Location_%02d.Config.Flight";
    static constexpr const char* kGameplayScript = "Script:Environments.Location_%02d.Config.Gameplay";

    // Takes the upgrade manager from the game's manager list (null when it holds none).
    FlightManager();
    // Leaves the event bus, runs the script's "Terminate" and destroys the owned objects.
    ~FlightManager() override;
    FlightManager(const FlightManager&) = delete;
    FlightManager& operator=(const FlightManager&) = delete;

    // Build step 0. Without the location's "Flight" script the flight cannot be built: the game returns
    // to the map. The render manager may be null.
    void Setup(GameContext* gameContext, PlaneRenderManager* renderManager);
    // Build step 1.
    void Init();
    void InitCameras();
    // Build step 2, and ReleaseBaseResources when the flight state leaves.
    void LoadGame();
    void RequestBaseResources();
    void FinishLoadResources();
    void ReleaseBaseResources();
    // Build step 3, polled until true; false without the hook.
    bool SetupPlaneRenderers();

    void Update(float dt);
    void CheckInput(Orvane::CMappedInput& input);
    void Reset();

    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Runs the script as "ItemHolder", binds the item holder to it and runs its Init; null before Setup.
    ItemHolder* InitItemHolder(const char* scriptResource);
    // The script method whose object comes with the cart's script: until then it does nothing.
    void InitCart(const char* scriptResource);
    // Shows the parts of a row's seat layout that belong to the row's class, and hides the request
    // bubbles' places.
    void ParseSeatsLayout(KettleCore::Render::ContainerRenderObject* container, int32_t row);

    // Null before Setup.
    Plane* GetPlane() const { return m_Plane.get(); }
    Cart* GetCart() const;
    PlayContext* GetPlayContext() const { return m_PlayContext.get(); }
    ItemHolder* GetItemHolder() const { return m_ItemHolder.get(); }
    RequestManager* GetRequestManager() const { return m_RequestManager.get(); }
    ControllerRegistry* GetControllerRegistry() const { return m_ControllerRegistry.get(); }
    ItemStatusTable* GetItemStatusTable() const { return m_ItemStatusTable.get(); }

    void SetCameraManager(KettleCore::Camera::CameraManager* manager) { m_CameraManager = manager; }
    void SetCameraHelper(KettleCore::Camera::CameraHelper* helper) { m_CameraHelper = helper; }
    KettleCore::Camera::CameraManager* GetCameraManager() const { return m_CameraManager; }
    KettleCore::Camera::CameraHelper* GetCameraHelper() const { return m_CameraHelper; }
    // A new cart camera on the camera helper's clone of the view camera; null without a helper. The
    // caller owns both until it hands the controller to the helper's AddCamera.
    CartCameraController* CreateCartCameraController() const;
    GameplayManager* GetGameplayManager() const { return m_GameplayManager; }
    ApparatusManager* GetApparatusManager() const { return m_ApparatusManager.get(); }
    UpgradeManager* GetUpgradeManager() const { return m_UpgradeManager; }
    GameContext* GetGameContext() const { return m_GameContext; }
    // The "Flight" table; invalid without the script.
    const Orvane::LuaObject& GetScriptSelf() const { return m_ScriptSelf; }

    // The frame's input as the apparatus manager gets it while the tutorial holds the input: a record at
    // (0, 2) for each of touch pressed, held and released that the frame has. False when none was copied.
    static bool FilterInput(const Orvane::CMappedInput& input, Orvane::CMappedInput& filtered);

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    // A seat's place becomes a passenger of the plane, registered at its seat in every class of its
    // "SeatPlaceClass" range.
    void AddSeatPlace(KettleCore::Render::IRenderObject* place, int32_t row);
    void CacheHooks();
    void CallHook(const Orvane::LuaObject& hook) const;
    void CallNamed(const char* name) const;
    void OnLevelStart(const Orvane::CEvent& event);
    void OnSessionStarted(const Orvane::CEvent& event);

    Orvane::CMappedInput m_FilteredInput;
    Orvane::LuaObject m_ScriptSelf;
    Orvane::LuaObject m_InitHook;
    Orvane::LuaObject m_CheckInputHook;
    Orvane::LuaObject m_UpdateHook;
    Orvane::LuaObject m_ResetHook;
    Orvane::LuaObject m_SetupPlaneRenderersHook;
    Orvane::LuaObject m_InitCamerasHook;
    Orvane::LuaObject m_TerminateHook;
    KettleCore::Camera::CameraManager* m_CameraManager = nullptr;
    KettleCore::Camera::CameraHelper* m_CameraHelper = nullptr;
    std::unique_ptr<PlayContext> m_PlayContext;
    std::unique_ptr<ControllerRegistry> m_ControllerRegistry;
    std::unique_ptr<ItemStatusTable> m_ItemStatusTable;
    std::unique_ptr<ApparatusManager> m_ApparatusManager;
    std::unique_ptr<ItemHolder> m_ItemHolder;
    std::unique_ptr<RequestManager> m_RequestManager;
    std::unique_ptr<Plane> m_Plane;
    // Draws the plane's waypoints in the debug-info layer while the render dummies are on.
    std::unique_ptr<KettleCore::Render::RenderDummiesNode> m_DummiesNode;
    GameplayManager* m_GameplayManager = nullptr;
    GameContext* m_GameContext = nullptr;
    UpgradeManager* m_UpgradeManager = nullptr;
    int32_t m_Location = 0;
};
}
