// The game's view of the internet connection and the indicator of a poor game-services connection.
// The last state the game-services client's network-state helper reported is kept process-wide; the
// indicator node "PoorInternetNode" draws the layout "Scene:GUI.HUD.PoorInternetConnection" and joins
// each map and flight scene as its state loads (the management state never shows it). The bridge
// switches the indicator on and off. Main thread, except the connection callback, which may run on a
// game-services thread.
#pragma once

#include "Core/Event/sh_EventHandler.h"

#include <functional>
#include <memory>

namespace Orvane
{
class CLayout2DRenderer;
class CRenderNode;
}

namespace Skyhaul
{
class NetworkConnectionManager : public EventHandler
{
public:
    static constexpr const char* kHandlerName = "NetworkConnectionManager";
    static constexpr const char* kNodeName = "PoorInternetNode";
    static constexpr const char* kLayoutName = "Scene:GUI.HUD.PoorInternetConnection";
    static constexpr const char* kLayerName = "NavigationSystem";

    NetworkConnectionManager();
    ~NetworkConnectionManager() override;
    NetworkConnectionManager(const NetworkConnectionManager&) = delete;
    NetworkConnectionManager& operator=(const NetworkConnectionManager&) = delete;

    // Subscribes to the state loads, builds the indicator (shown) and, when the bridge gives its
    // network-state helper, subscribes to its connection changes for as long as this lives.
    void Init();
    void Update() {}

    // False until the first report. Any thread.
    static bool IsConnected();
    // Nothing before Init.
    void SetIndicatorVisible(bool visible);
    // Null before Init.
    Orvane::CRenderNode* GetIndicatorNode() const { return m_Node.get(); }

    // On a map or flight state's load, adds the indicator to the active scene group (which does not
    // own it) and makes room for it in the scene's per-frame slots. The dispatch always goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Back to no report; for tests.
    static void ResetConnected();

private:
    std::unique_ptr<Orvane::CLayout2DRenderer> m_Renderer;
    std::unique_ptr<Orvane::CRenderNode> m_Node;
    std::shared_ptr<std::function<void(bool)>> m_ConnectionToken;
};
}
