// The shop screen: its layout binding, the strip's rebuild and the offers popup with the stewardess.
#include "Src/Shop/sh_ShopMenu.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Plinth/PxR_RenderState.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Map/sh_TabSliderFuel.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Notifications/sh_LocalNotificationManager.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Offers/sh_OfferSlider.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Controllers/sh_TabSlider.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_ServerManager.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
using Orvane::UI::TextIs;

// Compared with GetTypeID before an object is cast statically to CSceneObject.
constexpr int32_t kSceneObjectType = 3;
// What HandleEvent returns on every path. It is unrelated to kSceneObjectType, though both are 3.
constexpr int32_t kPropagate = 3;
constexpr const char* kIdleAnimation = "Idle_Left";
constexpr const char* kPointAnimation = "Left_Middle";
constexpr const char* kTalkAnimation = "TalkLeft";

const char* ObjectIdOf(const Orvane::Layout::IObject* object)
{
    return object ? object->GetStringPropertyValue("UI_ObjectID") : nullptr;
}

// An object without a bool property "FlipX" is left as it is, and so is a null one.
void SetFlipX(Orvane::Layout::IObject* object, bool flip)
{
    auto* property = object ? object->FindPropertyOf<bool>("FlipX") : nullptr;
    if (!property)
        return;
    property->SetEffectiveStored(flip);
    object->Refresh();
}

// Sets both states together, so that a hidden control takes no input either.
void ShowControl(Orvane::UI::Control* control, bool shown)
{
    if (!control)
        return;
    control->SetVisible(shown);
    control->SetEnabled(shown);
}

bool IsWideScreen()
{
    // The comparison is strict: a 16:9 screen (about 1.78) shows the title, a 4:3 screen (about
    // 1.33) does not.
    return Plinth::Render::GetScreenAspect() > ShopMenu::kLabelAspect;
}

void OpenPermissionQuestion(Orvane::UI::ActionParameters*)
{
    RequestNotificationPermission();
}
}

ShopMenu::ShopMenu() : EventHandler(kName)
{
    AddAction("Submit", this, &ShopMenu::OnSubmit);
    AddAction("HideOffersPopup", this, &ShopMenu::OnHideOffersPopup);
    // The callback reports the press as handled even when OnBack leaves the popup open.
    SetBackCallback([this] {
        OnBack();
        return true;
    });
}

ShopMenu::~ShopMenu()
{
    // The handler is registered in Init, not in the constructor, so a shop that was never
    // initialised has nothing to unregister.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

void ShopMenu::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                    Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
    RegisterAsEventHandler();
    for (const char* event :
         {"OFFER_CHANGED", "OFFER_DELETED", "OFFER_UNLOAD", "INNAPP_DATA_UPDATED", "INTERSTITIAL_CHANGED",
          "PLAYER_DATA_UPDATED", "EventViewportChanged", "ON_PURCHASE"})
        SubscribeToEvent(event);
    SubscribeToEventId(Orvane::EventLanguageChanged);
}

// Fills the raw pointers into the layout that the other methods use. They hold until ForgetLayout
// clears them, and m_Bound becomes true only when each part tested below was found. Methods that
// check IsBound may then use the strip, the tabs, the popup and the loading and account slides
// without testing them again.
void ShopMenu::OnLayoutCreated()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    Orvane::Layout::CContainerObject* root = layout->GetRoot();
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        Orvane::Layout::IObject* object = root->GetObject(i);
        const char* id = ObjectIdOf(object);
        if (!id)
            continue;
        if (TextIs(id, "ShopLabel"))
            m_ShopLabel = object;
        else if (TextIs(id, "OfferPopupBackground"))
            m_PopupBackground = object;
        else if (TextIs(id, "AutoplaySound"))
            m_AutoplaySound = SoundObjectOf(object, id);
        else if (TextIs(id, "OffersPopup") && object->GetTypeID() == kSceneObjectType)
            BindOffersPopup(static_cast<Orvane::Layout::CSceneObject*>(object));
    }
    for (Orvane::UI::Control* control : GetControls()) {
        // Only the start of the name is compared, so "BuyInAppButton2" counts as well. The buttons
        // start disabled, and Update enables them on its next run if no purchase is in progress.
        if (std::strncmp(control->GetName(), kBuyButtonPrefix, std::strlen(kBuyButtonPrefix)) != 0)
            continue;
        control->SetEnabled(false);
        m_BuyButtons.push_back(control);
    }
    // The casts give null both for a missing control and for one of another type, so the single
    // test below covers both cases.
    m_CoinsTab = dynamic_cast<TabSlider*>(GetControl("CoinsTab"));
    m_GemsTab = dynamic_cast<TabSlider*>(GetControl("GemsTab"));
    m_FuelTab = dynamic_cast<TabSliderFuel*>(GetControl("FuelTab"));
    m_OffersPopup = GetControl("OffersPopup");
    m_LoadingSlide = dynamic_cast<OfferSliderLoading*>(GetControl("LoadingOffer"));
    // An offer asked for while there was no layout, or under an earlier one, is handed to the new
    // loading slide here.
    m_AccountSlide = GetControl("HBIDSlider");
    if (m_LoadingSlide && m_LoadingOfferId != kNoLoadingOffer)
        m_LoadingSlide->SetOfferId(m_LoadingOfferId);
    // Layouts come in downloaded packages too: one that lacks a part leaves the shop without its strip.
    if (!m_ShopLabel || !m_PopupBackground || !m_VoiceOver || !m_CoinsTab || !m_GemsTab || !m_FuelTab ||
        !m_OffersPopup || !m_LoadingSlide || !m_AccountSlide || !GetStrip()) {
        Plinth::Log(
            "Shop: the layout of %s lacks one of ShopLabel, OfferPopupBackground, VoiceOver, CoinsTab, "
            "GemsTab, FuelTab, OffersPopup, LoadingOffer, HBIDSlider or the scroller\n",
            GetId());
        return;
    }
    m_Bound = true;
    GetStrip()->SetAlwaysVisible(true);
    m_OffersPopup->SetVisible(false);
    m_LoadingSlide->SetVisible(false);
    m_PopupBackground->SetVisible(false);
}

// The popup is a scene with a layout of its own, so its children are not seen by the loop in
// OnLayoutCreated. The voice-over is required for binding, but the stewardess is not: code that
// uses m_Stewardess has to test it even when IsBound is true.
void ShopMenu::BindOffersPopup(Orvane::Layout::CSceneObject* popup)
{
    Orvane::Layout::CLayout2D* own = popup->GetLayout();
    if (!own)
        return;
    Orvane::Layout::CContainerObject* root = own->GetRoot();
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        Orvane::Layout::IObject* child = root->GetObject(i);
        const char* id = ObjectIdOf(child);
        if (TextIs(id, "Animations")) {
            const char* offset = child->GetStringPropertyValue("AdditionalOffset");
            // An "Animations" object without the offset property is not taken as the stewardess,
            // since ChoosePopup needs the offset to place her beside a slide.
            if (!offset)
                continue;
            m_Stewardess = SpineObjectOf(child, id);
            m_StewardessOffset = std::strtof(offset, nullptr);
            if (const char* wait = child->GetStringPropertyValue("StewardessWaitTime"))
                m_StewardessWaitTime = std::strtof(wait, nullptr);
        } else if (TextIs(id, "VoiceOver")) {
            m_VoiceOver = SoundObjectOf(child, id);
        }
    }
}

void ShopMenu::OnActivate()
{
    BaseUnit::OnActivate();
}

void ShopMenu::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    for (Orvane::UI::Control* control : GetControls())
        control->SetEnabled(true);
    // An incomplete layout still opens with its controls enabled and still counts as a visit, but
    // no strip is built and no popup chosen.
    if (!IsBound()) {
        EventHelper::SendAttributionEvent("shop_visit");
        return;
    }
    // Activation resets every control, which shows the popup's parts whether it is open or not.
    m_OffersPopup->SetVisible(IsOffersPopupVisible());
    // This may open the offers popup, so the popup tests further down have to come after it.
    RefreshContent();
    if (m_AutoplaySound)
        m_AutoplaySound->Play();
    RefreshShopLabel();
    // While the popup is open the wanted tab stays in m_PendingTab for a later activation, so the
    // strip is not scrolled away from the offer. The name is copied because it has to outlive the
    // clear.
    if (!m_PendingTab.empty() && !IsOffersPopupVisible()) {
        const std::string tab = m_PendingTab;
        m_PendingTab.clear();
        ScrollToTab(tab.c_str());
    }
    if (!IsOffersPopupVisible())
        ReleaseStewardess();
    EventHelper::SendAttributionEvent("shop_visit");
}

void ShopMenu::Deactivate(bool fade)
{
    // Makes good the requests that Activate gave back through ReleaseStewardess. When nothing was
    // released, the call does nothing.
    if (!IsOffersPopupVisible())
        RequestStewardess();
    for (Orvane::UI::Control* control : GetControls())
        control->SetEnabled(false);
    if (m_FuelTab)
        m_FuelTab->SetButtonsEnabled(false);
    // The skins come back on the next activation, when RefreshContent loads them again.
    for (const auto& entry : m_Slides)
        entry.second->UnloadSkin();
    BaseUnit::Deactivate(fade);
}

bool ShopMenu::Update(float dt)
{
    const ServerManager* server = ServerManager::GetInstance();
    const bool purchasing = server && server->IsPurchaseInProgress();
    // This runs on every frame and overrides what other code set: a buy button disabled elsewhere
    // is enabled again on the next Update unless a purchase is running.
    for (Orvane::UI::Control* button : m_BuyButtons)
        button->SetEnabled(!purchasing);
    FlushRemovals();
    std::vector<Restoration> restorations;
    // The queue is emptied before the work starts. A restoration queued meanwhile waits for the
    // next frame and cannot change the vector being walked, and IsQueued no longer reports the
    // slides being restored.
    restorations.swap(m_PendingRestorations);
    for (const Restoration& restoration : restorations)
        RestoreSlideNow(restoration);
    UpdateStewardess(dt);
    return BaseUnit::Update(dt);
}

ScrollBar* ShopMenu::GetStrip() const
{
    return dynamic_cast<ScrollBar*>(GetScroller());
}

// The popup control's own visibility is the only record of whether the popup is open. Code that
// needs the former state must ask before calling SetVisible.
bool ShopMenu::IsOffersPopupVisible() const
{
    return m_OffersPopup && m_OffersPopup->IsVisible();
}

// Only one name is kept: a later call before the activation replaces it, and null clears it.
void ShopMenu::SetScrollToTabNameOnActivate(const char* name)
{
    if (IsActive())
        ScrollToTab(name);
    else
        m_PendingTab = name ? name : "";
}

void ShopMenu::ScrollToTab(const char* name)
{
    ScrollBar* strip = GetStrip();
    if (!IsBound() || !name)
        return;
    Orvane::UI::Control* target = nullptr;
    if (TextIs(name, "Coins"))
        target = m_CoinsTab;
    else if (TextIs(name, "Gems"))
        target = m_GemsTab;
    else if (TextIs(name, "Fuel"))
        target = m_FuelTab;
    else
        target = GetControl(name);
    if (target)
        strip->ScrollToItem(target);
}

OfferSlider* ShopMenu::FindOfferSlider(int32_t offerId) const
{
    const auto found = m_Slides.find(offerId);
    return found != m_Slides.end() ? found->second : nullptr;
}

// A null sku matches nothing and gives -1.
int32_t ShopMenu::GetOfferIdBySku(const char* sku) const
{
    for (const auto& entry : m_Slides)
        if (sku && entry.second->GetSku() == sku)
            return entry.first;
    return -1;
}

void ShopMenu::SetLoadingOfferId(int32_t offerId)
{
    // A closed shop may have let go of its layout; the next one waits for the offer then.
    m_LoadingOfferId = offerId;
    if (m_LoadingSlide)
        m_LoadingSlide->SetOfferId(offerId);
}

// The member function pointer picks the reward to test, which lets the three public questions
// share one loop. Without an offer manager the answer is false.
bool ShopMenu::AnySlideOffer(bool (OfferManager::*rewards)(int32_t) const) const
{
    const OfferManager* offers = OfferManager::GetInstance();
    for (const auto& entry : m_Slides)
        if (offers && (offers->*rewards)(entry.first))
            return true;
    return false;
}

bool ShopMenu::HasFuelOffer() const
{
    return AnySlideOffer(&OfferManager::OfferRewardHasFuel);
}

bool ShopMenu::HasCoinsOffer() const
{
    return AnySlideOffer(&OfferManager::OfferRewardHasCoins);
}

bool ShopMenu::HasGemsOffer() const
{
    return AnySlideOffer(&OfferManager::OfferRewardHasGems);
}

void ShopMenu::AskNotificationPermission()
{
    NotificationManager* notifications = NotificationManager::GetInstance();
    if (!notifications || !LocalNotificationManager::CanAskPermission())
        return;
    NotificationData notification;
    notification.type = kPermissionNotificationType;
    notification.duration = kPermissionNotificationDuration;
    const Orvane::FunctionFunction<void, Orvane::UI::ActionParameters*> ask(&OpenPermissionQuestion);
    notification.action.SetCallable(&ask);
    notifications->AddNotification(notification);
    // Marked as soon as the notification is queued, not when the player answers it, so an ignored
    // notification also uses up the day's attempt.
    LocalNotificationManager::MarkPermissionAsked();
}

bool ShopMenu::IsRegularSlide(int32_t offerId) const
{
    const OfferManager* offers = OfferManager::GetInstance();
    const char* type = offers ? offers->GetStringProperty(offerId, "type") : nullptr;
    return !TextIs(type, kVideoOfferType) && !TextIs(type, kSocialMediaType);
}

// A queued slide is due to leave the shop on the next Update. AppendSlide asks this to keep such a
// slide out of the strip.
bool ShopMenu::IsQueued(int32_t offerId) const
{
    for (const int32_t id : m_PendingRemovals)
        if (id == offerId)
            return true;
    for (const Restoration& restoration : m_PendingRestorations)
        if (restoration.offerId == offerId)
            return true;
    return false;
}

// Adds one slide at the strip's current end, so the order of the calls is the order on screen. The
// caller has to make sure that the shop is bound.
void ShopMenu::AppendSlide(OfferSlider* slide, bool regular)
{
    // The awaited offer has arrived: its slide replaces the loading slide, and the stored id is
    // cleared so that the next layout does not wait for it again. Video and social slides come
    // with regular false and never end the wait.
    if (regular && m_LoadingSlide && !m_LoadingSlide->IsDone() &&
        m_LoadingSlide->GetOfferId() == slide->GetOfferId()) {
        m_LoadingSlide->SetDone(true);
        m_LoadingSlide->SetVisible(false);
        m_LoadingOfferId = kNoLoadingOffer;
    }
    if (Orvane::Layout::IObject* host = slide->GetHostObject())
        host->SetVisible(true);
    slide->SetEnabled(true);
    slide->OnAppeared();
    if (!IsQueued(slide->GetOfferId()))
        GetStrip()->AddItem(slide);
}

// Builds the strip from nothing: regular offers, loading slide, account slide, coins, gems, fuel,
// then video and social slides. Within a group the offers follow ascending id, the order of the
// map. Clearing the strip first keeps a repeated refresh from adding an item twice.
void ShopMenu::RefreshContent()
{
    ScrollBar* strip = GetStrip();
    if (!IsBound())
        return;
    if (auto* delegates = dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates()))
        delegates->RefreshInAppPurchasePrices();
    for (const auto& entry : m_Slides) {
        entry.second->UnloadSkin();
        entry.second->LoadSkin();
    }
    ResourceHelper::SwitchLanguageFonts();
    ResourceHelper::SetResourceManager(GetResources());
    ResourceHelper::LoadSyncRequested();
    strip->ClearItems();
    for (const auto& entry : m_Slides)
        if (IsRegularSlide(entry.first))
            AppendSlide(entry.second, true);
    // Tested after the regular slides were appended, because AppendSlide may just have marked the
    // loading slide as done.
    if (!m_LoadingSlide->IsDone()) {
        m_LoadingSlide->SetVisible(true);
        strip->AddItem(m_LoadingSlide);
    }
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // A player already logged in with this provider has no use for the account slide, so it is
    // hidden and gets no place in the strip.
    if (bridge && bridge->IsLoggedIn(kAccountProvider)) {
        ShowControl(m_AccountSlide, false);
    } else {
        ShowControl(m_AccountSlide, true);
        strip->AddItem(m_AccountSlide);
    }
    for (TabSlider* tab : {m_CoinsTab, m_GemsTab}) {
        tab->FillProducts();
        tab->RestartAppearAnimation();
        strip->AddItem(tab);
    }
    m_FuelTab->RefreshAll();
    m_FuelTab->SetButtonsEnabled(true);
    m_FuelTab->PlayAppearAnimation();
    strip->AddItem(m_FuelTab);
    const OfferManager* offers = OfferManager::GetInstance();
    // The outer loop runs over the types, so all video slides come before the first social one
    // whatever their ids are.
    for (const char* type : {kVideoOfferType, kSocialMediaType})
        for (const auto& entry : m_Slides)
            if (offers && TextIs(offers->GetStringProperty(entry.first, "type"), type))
                AppendSlide(entry.second, false);
    strip->LayoutItems();
    // The popup is chosen after the items are laid out, because the stewardess is placed by her
    // slide's position. A regular offer wins over a video or social one; the second call is made
    // only when the first found none.
    if (!ChoosePopup(true))
        ChoosePopup(false);
}

bool ShopMenu::ChoosePopup(bool regular)
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!offers)
        return false;
    // Walks the map backwards, so the highest id wins: with offers 12 and 40 both due, 40 gets the
    // popup.
    for (auto it = m_Slides.rbegin(); it != m_Slides.rend(); ++it) {
        if (IsRegularSlide(it->first) != regular || !offers->ShouldShowOfferPopup(it->first))
            continue;
        SetOffersPopupVisible(true, it->second);
        if (m_Stewardess) {
            SetFlipX(m_Stewardess, !regular);
            // Read after SetOffersPopupVisible, which may scroll the strip. The offset changes
            // sign together with the flip: with a slide at 600 and an offset of -250 she stands at
            // 350 for a regular offer and at 850 for a video or social one. Her height stays as it
            // was.
            const float slideX = it->second->GetHostObject()->GetWorldTransform()->position.x;
            const float offset = regular ? m_StewardessOffset : -m_StewardessOffset;
            m_Stewardess->SetPosition(
                Vector2{slideX + offset, m_Stewardess->GetWorldTransform()->position.y});
        }
        return true;
    }
    return false;
}

// Opens or closes the popup and switches the input of what lies under it. RefreshContent enables
// the slides as it appends them, so this has to run afterwards for the popup to block them.
void ShopMenu::SetOffersPopupVisible(bool show, OfferSlider* focus)
{
    ScrollBar* strip = GetStrip();
    if (!IsBound())
        return;
    if (show) {
        // Her resource may have been released while the popup was closed. It is requested before
        // the popup becomes visible, and a call on an open popup skips this.
        if (!IsOffersPopupVisible())
            RequestStewardess();
        if (focus) {
            // Once a focus is held, choosing a popup again, as a refresh does, no longer calls
            // ScrollToItem; it only replaces the focus and the initial item.
            if (!m_PopupFocus)
                strip->ScrollToItem(focus);
            m_PopupFocus = focus;
            strip->SetInitialItem(focus);
        } else {
            strip->ScrollToItem(m_CoinsTab);
        }
        // A disabled strip keeps the player from scrolling away from the offer the popup points
        // at.
        strip->SetEnabled(false);
    } else {
        if (m_Stewardess)
            m_Stewardess->AnimationStop();
        OfferManager::MarkOffersChecked();
        strip->SetEnabled(true);
        // Both are reset so that the next popup waits and speaks anew.
        m_Talked = false;
        m_WaitCounter = 0.0f;
    }
    m_OffersPopup->SetVisible(show);
    m_PopupBackground->SetVisible(show);
    // The casts give the list one element type, which the compiler cannot deduce from different
    // pointer types.
    for (Orvane::UI::Control* control :
         {static_cast<Orvane::UI::Control*>(m_CoinsTab), static_cast<Orvane::UI::Control*>(m_GemsTab),
          static_cast<Orvane::UI::Control*>(m_FuelTab), m_AccountSlide})
        control->SetEnabled(!show);
    // The slide in focus keeps its input, so that the offer can be used while the popup is open.
    for (const auto& entry : m_Slides)
        if (entry.second != m_PopupFocus)
            entry.second->SetEnabled(!show);
}

bool ShopMenu::IsVoiceOverPlaying() const
{
    return m_VoiceOver && m_VoiceOver->IsPlaying();
}

// The order of the tests matters, as each pointer is checked before it is used. UpdateStewardess
// touches the animation only when this holds.
bool ShopMenu::IsStewardessLoaded() const
{
    return m_Stewardess && m_Stewardess->GetResource() && m_Stewardess->GetResource()->IsLoaded() &&
           m_Stewardess->GetAnimation();
}

// Track 0 carries the body, idle or pointing, and track 1 the talking. The talk track is faded out
// whenever the voice-over is silent, and the idle animation returns once nothing plays on track 0,
// which is also how the pointing ends.
void ShopMenu::UpdateStewardess(float dt)
{
    const bool loaded = IsStewardessLoaded();
    Orvane::CSpineAnimation* animation = loaded ? m_Stewardess->GetAnimation() : nullptr;
    if (!IsVoiceOverPlaying() && animation)
        animation->SetEmptyAnimation(1, kTalkMixTime);
    const bool shown = IsOffersPopupVisible();
    if (shown && animation && !animation->IsPlaying(0)) {
        animation->ApplyAnimationAtProgress(kIdleAnimation, 0.0f);
        animation->SetAnimation(kIdleAnimation, true, 0);
    }
    // With a wait of 1.0 and frames of 0.25 seconds, four calls fill a counter that starts at 0
    // and the fifth starts the voice. m_Talked keeps her from speaking twice in one popup.
    if (m_WaitCounter >= m_StewardessWaitTime && shown && animation) {
        if (IsVoiceOverPlaying() || m_Talked)
            return;
        m_Talked = true;
        if (m_VoiceOver)
            m_VoiceOver->Play();
        animation->SetAnimation(kPointAnimation, false, 0);
        animation->SetAnimation(kTalkAnimation, true, 1);
        return;
    }
    m_WaitCounter += dt;
}

// Gives back all requests on the stewardess's resource, so that it can be unloaded while no popup
// needs it. The count is stored before the loop, both as a fixed bound and for RequestStewardess
// to repeat.
void ShopMenu::ReleaseStewardess()
{
    Orvane::CResourceBase* resource = m_Stewardess ? m_Stewardess->GetResource() : nullptr;
    if (!resource || !m_Stewardess->GetAnimation())
        return;
    m_ReleasedRequests = resource->GetRequestCount();
    for (int i = 0; i < m_ReleasedRequests; ++i)
        ResourceHelper::ReleaseResource(resource, true, true);
    ResourceHelper::UnloadUnused();
}

void ShopMenu::RequestStewardess()
{
    Orvane::CResourceBase* resource = m_Stewardess ? m_Stewardess->GetResource() : nullptr;
    if (!resource || m_ReleasedRequests == 0)
        return;
    for (int i = 0; i < m_ReleasedRequests; ++i)
        ResourceHelper::RequestResource(resource, true, true);
    ResourceHelper::LoadSyncRequested();
    // Zero means that nothing is owed, so a second call returns early and cannot raise the count
    // too far.
    m_ReleasedRequests = 0;
}

void ShopMenu::OnBack()
{
    if (IsOffersPopupVisible() && m_Stewardess && !IsVoiceOverPlaying())
        SetOffersPopupVisible(false, nullptr);
}

bool ShopMenu::HasBackCallback() const
{
    // The voice-over is not asked about here. While it plays, a back press is still taken by the
    // shop, and OnBack then leaves the popup open.
    return IsOffersPopupVisible() && m_Stewardess && BaseUnit::HasBackCallback();
}

void ShopMenu::OnSubmit(Orvane::UI::ActionParameters* parameters)
{
    if (parameters && *parameters->GetArguments())
        ScrollToTab(parameters->GetArguments());
}

void ShopMenu::OnHideOffersPopup(Orvane::UI::ActionParameters* parameters)
{
    // The voice-over blocks opening as well as closing. The argument says whether to hide, so
    // "True" closes the popup and "False" opens it without a focus; other texts do nothing.
    if (!parameters || IsVoiceOverPlaying())
        return;
    const char* arguments = parameters->GetArguments();
    if (std::strcmp(arguments, "True") == 0)
        SetOffersPopupVisible(false, nullptr);
    else if (std::strcmp(arguments, "False") == 0)
        SetOffersPopupVisible(true, nullptr);
}

// A lighter update than RefreshContent: the strip's items and the popup stay as they are. The tabs
// are used untested, so the shop must be bound.
void ShopMenu::RefreshPrices()
{
    for (const auto& entry : m_Slides)
        entry.second->RefreshData();
    m_CoinsTab->FillProducts();
    m_GemsTab->FillProducts();
    m_FuelTab->RefreshAll();
    m_FuelTab->SetButtonsEnabled(true);
}

void ShopMenu::RefreshShopLabel()
{
    if (m_ShopLabel)
        m_ShopLabel->SetVisible(IsWideScreen());
}

int32_t ShopMenu::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    const char* name = game ? game->GetName() : "";
    // Handled before the test for a bound layout, so a deleted offer's slide goes even when the
    // shop is closed or its layout incomplete. An event that is not a game event has an empty name
    // and matches nothing here, so game is not null inside.
    if (TextIs(name, "OFFER_DELETED") || TextIs(name, "OFFER_UNLOAD")) {
        if (RemoveSlideNow(game->GetArg<int32_t>("ID")))
            ResourceHelper::UnloadUnused();
        return kPropagate;
    }
    if (!IsBound())
        return kPropagate;
    if (IsActiveOrActivating()) {
        if (TextIs(name, "OFFER_CHANGED") || TextIs(name, "PLAYER_DATA_UPDATED")) {
            RefreshContent();
        } else if (TextIs(name, "INTERSTITIAL_CHANGED")) {
            OnActivate();
            RefreshContent();
        } else if (TextIs(name, "INNAPP_DATA_UPDATED")) {
            RefreshPrices();
        } else if (TextIs(name, "ON_PURCHASE")) {
            SetOffersPopupVisible(false, nullptr);
        }
    } else if (event.GetType() == Orvane::EventLanguageChanged) {
        m_CoinsTab->RefreshBuyButtons();
        m_GemsTab->RefreshBuyButtons();
    } else if (event.GetType() == Orvane::EventViewportChanged) {
        RefreshShopLabel();
    }
    return kPropagate;
}

void ShopMenu::ReleaseResources(bool flush, bool destroyLayout)
{
    if (Orvane::Layout::CLayout2D* layout = GetLayout()) {
        // Carries out the queued removals first, so that the loop meets only slides that are still
        // the shop's.
        FlushRemovals();
        // Nothing else holds a slide once the shop lets it go; scripts add a new one when the offer
        // comes again.
        for (const auto& entry : m_Slides) {
            // The host object and the control entry go before the slide itself, because the host
            // is reached through the slide and the unit must not keep a control that is deleted.
            if (Orvane::Layout::IObject* host = entry.second->GetHostObject())
                layout->RemoveObject(host, true);
            RemoveControl(std::to_string(entry.first).c_str());
            delete entry.second;
        }
    }
    m_PendingRestorations.clear();
    // The map still points at deleted slides until this clears it. It also has to come before the
    // base's release, which may destroy the layout that the other pointers lead into.
    ForgetLayout();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

// Deletes nothing. m_LoadingOfferId and m_PendingTab are left alone on purpose, because the next
// layout and the next activation use them.
void ShopMenu::ForgetLayout()
{
    m_Bound = false;
    m_Slides.clear();
    m_BuyButtons.clear();
    m_AutoplaySound = nullptr;
    m_ShopLabel = nullptr;
    m_CoinsTab = nullptr;
    m_GemsTab = nullptr;
    m_FuelTab = nullptr;
    m_AccountSlide = nullptr;
    m_LoadingSlide = nullptr;
    m_OffersPopup = nullptr;
    m_PopupBackground = nullptr;
    m_Stewardess = nullptr;
    m_VoiceOver = nullptr;
    m_PopupFocus = nullptr;
}
}
