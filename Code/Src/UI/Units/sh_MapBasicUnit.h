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
class IObject;
}
}

namespace Skyhaul
{
class Badge;
class Container;
class LocationButton;
class LocationComingSoon;
class OfferTimeButton;
class SmartButton;
class SmilesClaimButton;
class ZoomRenderer;

class MapBasicUnit : public BaseUnit, public EventHandler, public Orvane::LuaExposed<MapBasicUnit>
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
    // The touch-pressed pointer action, when the input ids name none.
    static constexpr int32_t kPressedInput = 43;
    static constexpr const char* kLocationButtonPrefix = "LocationButton_";

    // Registers the three actions and turns on button analytics of format 2.
    MapBasicUnit();
    // Unregisters the handler and deletes the layout renderer; the script handle goes before the base
    // unit does.
    ~MapBasicUnit() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;

    // Keeps what the badge controls are bound with, then subscribes to the map's events.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // Forgets the layout's controls and objects before they go.
    void DestroyLayout() override;
    bool ProcessInput(Orvane::CMappedInput& input) override;
    bool Update(float dt) override;
    void Activate(bool fade) override;
    void OnLayoutCreated() override;
    void OnActivate() override;
    void OnPause() override;
    void OnResume() override;
    // The base's request, then the current language's fonts loaded in place of the others.
    void RequestResources() override;
    // Only while active; the unit events that name the map itself are no unit over it. Always non-zero.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Every badge, button and the navigation bar; unless forced, nothing while a tutorial runs.
    void RefreshAll(bool force = false);
    void UpdateAchievementsBadge();
    void UpdateDailyRewardsBadge();
    void UpdateSmilesBadge();
    void UpdateVideoAdsBadge();
    void UpdateDailyQuests();
    void UpdateInviteFriends();
    void UpdatePiggyButton();
    // The claim button plays its "Out" once per opening, when it is visible.
    void CloseClaimButton();
    // The smiles button and its badge back, the claim button hidden.
    void ShowMainButtons();
    // The zoom the moving objects follow, and the pan offset of "MapButtons".
    void ScaleMapObjects(const Plinth::V2& scale);
    void SetMapOffset(const Plinth::V2& offset);

    void SetZoomRenderer(ZoomRenderer* renderer) { m_ZoomRenderer = renderer; }
    ZoomRenderer* GetZoomRenderer() const { return m_ZoomRenderer; }
    // Owned; drawn by the map state's render node over the zoom renderer.
    Orvane::CLayout2DRenderer* GetLayoutRenderer() const { return m_LayoutRenderer.get(); }
    Orvane::Layout::CContainerObject* GetButtonsContainer() const { return m_ButtonsContainer; }
    Plinth::V2 GetCurrentScale() const { return m_CurrentScale; }
    // Navigation-bar candidates by their "AdditionalIntProperty".
    const std::multimap<int32_t, Orvane::UI::Control*>& GetNavigationButtons() const { return m_NavButtons; }
    const std::vector<Orvane::Layout::IObject*>& GetPlaneDummies() const { return m_PlaneDummies; }
    const std::vector<LocationComingSoon*>& GetComingSoonControls() const { return m_ComingSoon; }
    Orvane::Layout::IObject* GetButtonSlot() const { return m_ButtonSlot; }

    // The script method table "LuaExposed.Skyhaul::MapBasicUnit" (sh_MapBasicUnit_lua.cpp) and its
    // methods. Without a renderer the zoom setters do nothing and the getters answer 0 or false; a
    // name or number that matches no control is logged and answers 0.
    static const Orvane::LuaClassDef& GetLuaClassDef();
    void SetButtonsEnabled(bool enabled);
    void SetButtonEnabled(bool enabled, const char* id);
    void SetEnabledDirectLocationEnter(int location, bool direct);
    void SetOffset(float x, float y);
    void SetScrollLocked(bool locked);
    void SetZoomLevel(float zoom);
    void SetZoomLocked(bool locked);
    void SetVerticalScrollEnabled(bool enabled);
    void SetHorizontalScrollEnabled(bool enabled);
    void UpdateZoomAndOffset();
    float GetLocationButtonPosX(int location) const;
    float GetLocationButtonPosY(int location) const;
    float GetOilRigButtonPosX(int rig) const;
    float GetOilRigButtonPosY(int rig) const;
    float GetViewBoundsX() const;
    float GetViewBoundsY() const;
    float GetZoomLevel() const;
    bool IsScrollLocked() const;
    bool IsZoomLocked() const;
    // The offer countdown button ("OfferInShopButton") tracks the offer, or stops tracking it.
    void ShowOfferButton(unsigned int offerId, int seconds);
    void HideOfferButton(unsigned int offerId);
    float GetButtonPosX(const char* name) const;
    float GetButtonPosY(const char* name) const;

private:
    void OnShowSmilesClaimButton(Orvane::UI::ActionParameters* parameters);
    void OnClaimGemsForSmiles(Orvane::UI::ActionParameters* parameters);
    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    void OnClaimButtonAnimationEvent(const Orvane::CSpineAnimation::SEventFunctionParams& params);
    void ApplySmileLook();
    void SortControls();
    void SortLayoutObjects(Orvane::Layout::CLayout2D& layout);
    void PublishToScript();
    void ResetAllControls();
    void HideOffersBadge();
    void RebuildNavigationBar();
    std::vector<Badge*> AllBadges() const;
    void ForgetLayoutControls();
    // The controls by location or rig number; null, logged with the name, when there is none.
    LocationButton* FindLocationButton(int32_t location, const char* why) const;
    Orvane::Layout::IObject* FindOilRigHost(int32_t rig) const;
    Orvane::Layout::IObject* FindControlHost(const char* name) const;

    Orvane::CResourceManager* m_BindResources = nullptr;
    Orvane::UI::Registry* m_BindRegistry = nullptr;
    Orvane::UI::InputIds* m_BindInputIds = nullptr;
    std::multimap<int32_t, Orvane::UI::Control*> m_NavButtons;
    std::vector<Orvane::Layout::IObject*> m_PlaneDummies;
    std::vector<LocationComingSoon*> m_ComingSoon;
    Orvane::Layout::IObject* m_ButtonSlot = nullptr;
    Container* m_BarContainer = nullptr;
    Orvane::UI::Control* m_InterstitialButton = nullptr;
    SmartButton* m_SmilesButton = nullptr;
    SmartButton* m_DailyQuestButton = nullptr;
    SmartButton* m_VideoAdsButton = nullptr;
    SmartButton* m_PiggyButton = nullptr;
    SmartButton* m_InviteFriendsButton = nullptr;
    OfferTimeButton* m_OfferButton = nullptr;
    SmilesClaimButton* m_SmilesClaimButton = nullptr;
    Badge* m_AchievementBadge = nullptr;
    Badge* m_OffersBadge = nullptr;
    Badge* m_DailyRewardsBadge = nullptr;
    Badge* m_SmilesBadge = nullptr;
    Badge* m_DailyQuestBadge = nullptr;
    Badge* m_VideoAdsBadge = nullptr;
    Badge* m_InviteFriendsBadge = nullptr;
    Badge* m_PiggyBankBadge = nullptr;
    ZoomRenderer* m_ZoomRenderer = nullptr;
    std::unique_ptr<Orvane::CLayout2DRenderer> m_LayoutRenderer;
    Orvane::Layout::CContainerObject* m_ButtonsContainer = nullptr;
    Plinth::V2 m_CurrentScale{1.0f, 1.0f};
    float m_RefreshTimer = 0.0f;
};
}
