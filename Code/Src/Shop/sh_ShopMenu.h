// The shop screen ("Shop", a unit and an event handler of that name): one horizontal strip holding the
// offer slides, the loading slide, the account slide, the coin, gem and fuel tabs, and the video and
// social slides; over it the offers popup, where a stewardess with a voice-over points at a due offer.
// The buy buttons take input only while no purchase runs. Offer slides handed over by scripts become
// unit controls named by their offer id; removals and restorations wait for the next frame. The script
// table is "LuaExposed.Skyhaul::ShopMenu". Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane
{
class CEvent;
namespace Layout
{
class CSceneObject;
class CSoundObject;
class CSpineAnimObject;
class IObject;
}
namespace UI
{
class ActionParameters;
class Control;
}
}

namespace Skyhaul
{
class OfferManager;
class OfferSlider;
class OfferSliderLoading;
class ScrollBar;
class TabSlider;
class TabSliderFuel;

class ShopMenu : public BaseUnit, public EventHandler, public Orvane::LuaExposed<ShopMenu>
{
public:
    static constexpr const char* kName = "Shop";
    static constexpr const char* kBuyButtonPrefix = "BuyInAppButton";
    static constexpr const char* kVideoOfferType = "video-offer";
    static constexpr const char* kSocialMediaType = "social_media";
    // Wider screens have room for the shop's title.
    static constexpr float kLabelAspect = 1.7f;
    static constexpr float kDefaultStewardessWaitTime = 1.0f;
    static constexpr float kTalkMixTime = 0.4f;
    static constexpr int32_t kPermissionNotificationType = 7;
    static constexpr float kPermissionNotificationDuration = 4.0f;
    static constexpr int32_t kPermissionInterval = 86400;
    static constexpr int32_t kAccountProvider = 8;
    static constexpr int32_t kNoLoadingOffer = -1;

    ShopMenu();
    ~ShopMenu() override;

    using BaseUnit::GetId;
    using BaseUnit::GetName;
    using BaseUnit::IsActive;

    // The base's, then the handler's registration and its events.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // Every buy button enabled exactly while no purchase runs, the queued removals and restorations,
    // the stewardess, then the base's.
    bool Update(float dt) override;
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    void OnActivate() override;
    // Closes the offers popup unless the voice-over plays; the back press counts as handled.
    void OnBack() override;
    bool HasBackCallback() const override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // Always 3: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Scrolled to now when active, else kept for the next activation.
    void SetScrollToTabNameOnActivate(const char* name);
    bool IsOfferSliderAdded(int32_t offerId) const { return m_Slides.count(offerId) != 0; }
    // Not owned. An id that has a slide keeps it.
    void AddOfferSlider(int32_t offerId, OfferSlider* slide);
    // Carried out on the next frame or before the next add; a second request for one id finds nothing.
    void RemoveOfferSlider(int32_t offerId);
    // The slide goes back to the unit under the name on the next frame.
    void RestoreOfferSlider(int32_t offerId, BaseUnit* unit, const char* name);

    // "Coins", "Gems" and "Fuel" scroll to their tabs, another name to the unit control of that name;
    // an unknown name does nothing.
    void ScrollToTab(const char* name);
    // The first slide, by ascending id, whose store product is the sku; -1 when none.
    int32_t GetOfferIdBySku(const char* sku) const;
    // The loading slide waits for the offer until its slide arrives, in this layout or the next.
    void SetLoadingOfferId(int32_t offerId);
    // kNoLoadingOffer once the slide arrived or before any was asked for.
    int32_t GetLoadingOfferId() const { return m_LoadingOfferId; }
    // Whether a slide's offer rewards fuel, coins or gems.
    bool HasFuelOffer() const;
    bool HasCoinsOffer() const;
    bool HasGemsOffer() const;
    // A notification asking for the permission, at most once a day and while the platform may ask.
    void AskNotificationPermission();

    // Rebuilds the strip and chooses the due offer the popup points at.
    void RefreshContent();
    void SetOffersPopupVisible(bool show, OfferSlider* focus);
    void UpdateStewardess(float dt);

    // Whether the layout gave every part the strip and the popup need.
    bool IsBound() const { return m_Bound; }
    // The tab kept for the next activation; empty when none.
    const std::string& GetPendingTab() const { return m_PendingTab; }
    bool IsOffersPopupVisible() const;
    OfferSlider* GetPopupFocus() const { return m_PopupFocus; }
    OfferSlider* FindOfferSlider(int32_t offerId) const;
    const std::map<int32_t, OfferSlider*>& GetOfferSlides() const { return m_Slides; }
    const std::vector<Orvane::UI::Control*>& GetBuyButtons() const { return m_BuyButtons; }
    Orvane::Layout::CSpineAnimObject* GetStewardess() const { return m_Stewardess; }
    Orvane::Layout::IObject* GetShopLabel() const { return m_ShopLabel; }
    ScrollBar* GetStrip() const;

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    struct Restoration
    {
        int32_t offerId;
        BaseUnit* unit;
        std::string name;
    };

    void BindOffersPopup(Orvane::Layout::CSceneObject* popup);
    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    void OnHideOffersPopup(Orvane::UI::ActionParameters* parameters);
    void ForgetLayout();
    void FlushRemovals();
    bool RemoveSlideNow(int32_t offerId);
    void RestoreSlideNow(const Restoration& restoration);
    void AppendSlide(OfferSlider* slide, bool regular);
    bool ChoosePopup(bool regular);
    void RefreshPrices();
    void RefreshShopLabel();
    void ReleaseStewardess();
    void RequestStewardess();
    bool IsVoiceOverPlaying() const;
    bool IsStewardessLoaded() const;
    bool AnySlideOffer(bool (OfferManager::*rewards)(int32_t) const) const;
    bool IsRegularSlide(int32_t offerId) const;
    bool IsQueued(int32_t offerId) const;
    bool IsActiveOrActivating() const { return IsActive() || IsActivating(); }

    std::vector<Orvane::UI::Control*> m_BuyButtons;
    Orvane::Layout::CSoundObject* m_AutoplaySound = nullptr;
    Orvane::Layout::IObject* m_ShopLabel = nullptr;
    TabSlider* m_CoinsTab = nullptr;
    TabSlider* m_GemsTab = nullptr;
    TabSliderFuel* m_FuelTab = nullptr;
    Orvane::UI::Control* m_AccountSlide = nullptr;
    std::string m_PendingTab;
    std::map<int32_t, OfferSlider*> m_Slides;
    std::vector<int32_t> m_PendingRemovals;
    std::vector<Restoration> m_PendingRestorations;
    OfferSliderLoading* m_LoadingSlide = nullptr;
    Orvane::UI::Control* m_OffersPopup = nullptr;
    Orvane::Layout::IObject* m_PopupBackground = nullptr;
    Orvane::Layout::CSpineAnimObject* m_Stewardess = nullptr;
    Orvane::Layout::CSoundObject* m_VoiceOver = nullptr;
    bool m_Bound = false;
    int32_t m_LoadingOfferId = kNoLoadingOffer;
    int m_ReleasedRequests = 0;
    bool m_Talked = false;
    float m_WaitCounter = 0.0f;
    float m_StewardessWaitTime = kDefaultStewardessWaitTime;
    float m_StewardessOffset = 0.0f;
    OfferSlider* m_PopupFocus = nullptr;
};
}
