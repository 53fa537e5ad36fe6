// The world map's unit: the location buttons, oil rigs, coming-soon locations and plane markers that
// move and scale with the zoom renderer's picture (all inside its "MapButtons" container), and the fixed
// buttons with their badges on top: achievements, daily rewards, smiles with the smiles claim button,
// piggy bank, video ads, invite friends, daily quests, the offer-in-shop button and a navigation bar.
// It keeps the badges current, mirrors the server's video-ads offer into the player data and gives the
// map's scripts a method table through which they move, lock and query the map. The map state creates
// one each time it builds the map and draws its layout over the zoom renderer. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Plinth/PlinthMath.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Orvane
{
class CLayout2DRenderer;
namespace Layout
{
class CContainerObject;
}
}

namespace Skyhaul
{
class Badge;
class Container;
class SmartButton;
class SmilesClaimButton;
class ZoomRenderer;

class MapBasicUnit : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "MapBasicUnit";
    static constexpr const char* kClassName = "MapBasicUnit";
    // The UI manager's description the map state initialises it from.
    static constexpr const char* kUnitId = "Map";
    static constexpr const char* kScript = "Script:CommonScripts.MapTutorials.MapBasicUnit";
    static constexpr const char* kScriptGlobal = "MapBasicUnit";
    static constexpr const char* kButtonsContainer = "MapButtons";
    // The sound group of the map's opening sounds, stopped when the last dialog closes.
    static constexpr int32_t kDialogSoundGroup = 16;
    static constexpr float kRefreshPeriod = 5.0f;

    MapBasicUnit();
    ~MapBasicUnit() override;

    bool ProcessInput(Orvane::CMappedInput& input) override;
    bool Update(float dt) override;
    void Activate(bool fade) override;
    void OnLayoutCreated() override;
    void OnActivate() override;
    void OnPause() override;
    void OnResume() override;
    void RequestResources() override;
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Every badge, button and the navigation bar; unless forced, nothing while a tutorial runs.
    void RefreshAll(bool force = false);
    void UpdateDailyRewardsBadge();
    void UpdateInviteFriends();
    // The zoom the moving objects follow, and the pan offset of "MapButtons".
    void ScaleMapObjects(const Plinth::V2& scale);
    void SetMapOffset(const Plinth::V2& offset);

    void SetZoomRenderer(ZoomRenderer* renderer) { m_ZoomRenderer = renderer; }
    ZoomRenderer* GetZoomRenderer() const { return m_ZoomRenderer; }
    // Owned; drawn by the map state's render node over the zoom renderer.
    Orvane::CLayout2DRenderer* GetLayoutRenderer() const { return m_LayoutRenderer.get(); }
    Orvane::Layout::CContainerObject* GetButtonsContainer() const { return m_ButtonsContainer; }
    Plinth::V2 GetCurrentScale() const { return m_CurrentScale; }

private:
    ZoomRenderer* m_ZoomRenderer = nullptr;
    std::unique_ptr<Orvane::CLayout2DRenderer> m_LayoutRenderer;
    Orvane::Layout::CContainerObject* m_ButtonsContainer = nullptr;
    Plinth::V2 m_CurrentScale{1.0f, 1.0f};
    float m_RefreshTimer = 0.0f;
};
}
