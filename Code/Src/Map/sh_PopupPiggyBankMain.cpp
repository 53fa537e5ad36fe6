// The piggy bank's main popup: its layout binding, activation, view, sounds, purchase and events.
#include "Src/Map/sh_PopupPiggyBankMain.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Shop/sh_SaleTimer.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// The constructor subscribes to these names and HandleEvent branches on the same texts, so a new
// event needs an entry in both places.
constexpr const char* kPiggyEvents[] = {"DeactivatedUnit", "OFFER_REMOVED", "CountersUpdated",
                                        "INNAPP_DATA_UPDATED"};
constexpr const char* kPiggyTimerParts[] = {"StartsIn", "ParticipateEnds", "TimerFrameLarge"};

Orvane::Layout::CTextObject* PiggyText(IObject* object)
{
    return static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

// The reply's "Progress" when it is a whole number in the int range; logged and ignored otherwise.
bool PiggyReplyProgress(const nlohmann::json& data, int32_t& progress)
{
    const auto found = data.is_object() ? data.find("Progress") : data.end();
    // A reply without "Progress" is passed over silently; only a value that is present but
    // unusable reaches the log line at the end.
    if (!data.is_object() || found == data.end())
        return false;
    // A double holds each int32_t value exactly, so these limits lose nothing in the comparisons.
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (found->is_number_integer()) {
        // The JSON library keeps unsigned and signed integers apart, and each is compared in its
        // own type. 3000000000 is thus seen as too large instead of being narrowed to a negative
        // int first.
        if (found->is_number_unsigned() ? found->get<uint64_t>() <= static_cast<uint64_t>(kMax)
                                        : found->get<int64_t>() >= kMin && found->get<int64_t>() <= kMax) {
            progress = found->get<int32_t>();
            return true;
        }
    } else if (found->is_number_float()) {
        const double value = found->get<double>();
        // 12.0 counts as a whole number and 12.5 does not. The range test has to come before the
        // cast, which is undefined for values an int32_t cannot hold.
        if (std::isfinite(value) && value == std::trunc(value) && value >= kMin && value <= kMax) {
            progress = static_cast<int32_t>(value);
            return true;
        }
    }
    Plinth::Log("PopupPiggyBankMain: the \"Progress\" of purchase-offer is no whole number: %s\n",
                found->dump().c_str());
    return false;
}
}

// The shared pointer owns a small cell that holds this, not the unit itself. The unit keeps the
// lasting strong reference, so weak copies can no longer be locked once the unit is destroyed.
PopupPiggyBankMain::PopupPiggyBankMain()
    : EventHandler(kHandlerName), m_Self(std::make_shared<PopupPiggyBankMain*>(this))
{
    RegisterAsEventHandler();
    for (const char* event : kPiggyEvents)
        SubscribeToEvent(event);
    m_Dialogs = DialogManager::GetInstance();
    // A layout loaded before the unit is built at Init, before any activation registers the action.
    AddAction("Submit", this, &PopupPiggyBankMain::InitBuy);
}

PopupPiggyBankMain::~PopupPiggyBankMain()
{
    UnregisterAsEventHandler();
}

void PopupPiggyBankMain::OnLayoutCreated()
{
    // The price refresh is requested before the layout test, so it happens even when there is no
    // layout to bind.
    if (auto* delegates = dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates()))
        delegates->RefreshInAppPurchasePrices();
    if (!GetLayout())
        return;
    ForEachIdentifiedObject([this](IObject* object, const char* id) { BindLayoutObject(object, id); });
    CollectSoundAndTierObjects();
    // The boards receive functions rather than numbers. Each call computes from the tier values
    // and progress held at that moment, so a later RefreshData or purchase answer needs no new
    // binding.
    const auto coins = [this] { return GetShownCoins(); };
    const auto gems = [this] { return GetShownGems(); };
    if (auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl("TextLevelCoins"))) {
        board->SetValueGetter(coins, false);
        board->SetPrefix("@ ");
    }
    if (auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl("TextLevelGems"))) {
        board->SetValueGetter(gems, false);
        board->SetPrefix("@ ");
    }
    m_PurchaseButton = GetControl("PurchaseButton");
    m_Timer = GetControl("Timer");
    SetBackCallback([this] {
        HideSelf(GetId());
        return true;
    });
}

// Runs once for each object that has an id. An id missing from the layout leaves its member null,
// which is why the users of these members test them first; when two objects share an id, the later
// one wins.
void PopupPiggyBankMain::BindLayoutObject(IObject* object, const char* id)
{
    if (Orvane::UI::TextIs(id, "TextStars"))
        m_TextStars = PiggyText(object);
    else if (Orvane::UI::TextIs(id, "StarReqMin"))
        m_StarReqMin = PiggyText(object);
    else if (Orvane::UI::TextIs(id, "PriceText"))
        m_PriceText = PiggyText(object);
    else if (Orvane::UI::TextIs(id, "PiggyValue"))
        m_PiggyValue = PiggyText(object);
    else if (Orvane::UI::TextIs(id, "PiggyMain"))
        m_Piggy = SpineObjectOf(object, id);
    else if (Orvane::UI::TextIs(id, "PiggyBankFill"))
        m_Fill = SpineObjectOf(object, id);
    else if (Orvane::UI::TextIs(id, "TextFull"))
        m_TextFull = object;
    else if (Orvane::UI::TextIs(id, "Timer") && object->GetTypeID() == IObject::TypeScene) {
        // The type test in the condition above is what makes this cast valid. Only the inner parts
        // are hidden here; whether the timer as a whole shows is decided by StartTimer.
        const auto* scene = static_cast<Orvane::Layout::CSceneObject*>(object);
        for (const char* part : kPiggyTimerParts)
            if (IObject* inner = FindLayoutChildById(scene->GetLayout(), part))
                inner->SetVisible(false);
    }
}

// A tier without an object simply has no entry, and a null layout gives an empty map. Only direct
// objects of the layout are looked at, not those inside nested scenes.
std::map<int32_t, IObject*> PopupPiggyBankMain::FindTierObjects(const Orvane::Layout::CLayout2D* layout)
{
    std::map<int32_t, IObject*> tiers;
    if (!layout)
        return tiers;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (!id)
            continue;
        for (int32_t tier = 1; tier <= 3; ++tier) {
            char name[16];
            std::snprintf(name, sizeof(name), "Piggy_T%d", tier);
            if (Orvane::UI::TextIs(id, name))
                tiers[tier] = object;
        }
    }
    return tiers;
}

void PopupPiggyBankMain::CollectSoundAndTierObjects()
{
    m_SoundObjects = CollectSoundObjects();
    m_TierObjects = FindTierObjects(GetLayout());
}

// The members point into the layout, so they are cleared before the base class destroys it. Later
// calls of Update, UpdateView or HandleEvent then meet null pointers and empty maps instead of
// dangling ones.
void PopupPiggyBankMain::DestroyLayout()
{
    m_CurrentIdleSound = nullptr;
    m_SoundObjects.clear();
    m_TierObjects.clear();
    m_TextStars = m_StarReqMin = m_PriceText = m_PiggyValue = nullptr;
    m_Piggy = m_Fill = nullptr;
    m_TextFull = nullptr;
    m_PurchaseButton = m_Timer = nullptr;
    BaseUnit::DestroyLayout();
}

// Gives null for an id the layout lacks, and for any id between Deactivate, which empties the map,
// and the next collection.
Orvane::Layout::CSoundObject* PopupPiggyBankMain::Sound(const char* id) const
{
    const auto found = m_SoundObjects.find(id);
    return found != m_SoundObjects.end() ? found->second : nullptr;
}

void PopupPiggyBankMain::Activate(bool fade)
{
    // The tier, capacity and progress have to be current before the texts, the skin and the fill
    // below are set from them.
    RefreshData();
    // Again for a layout made anew, since a destroyed layout takes the unit's actions with it.
    AddAction("Submit", this, &PopupPiggyBankMain::InitBuy);
    BaseUnit::Activate(fade);
    // Both maps are empty after a Deactivate, and a layout that was kept does not pass through
    // OnLayoutCreated again. A newly made layout has normally filled them already.
    if (m_SoundObjects.empty() && m_TierObjects.empty())
        CollectSoundAndTierObjects();
    // Deactivate only pauses the idle sound and keeps the pointer. Without this reset Update would
    // resume the sound of the last showing, perhaps that of another tier.
    m_CurrentIdleSound = nullptr;
    if (m_TextStars)
        TextHelper::SetPlainText(m_TextStars, "%d/%d", m_Progress, m_Capacity);
    // A capacity below 1 leaves the bank unavailable; the fill then stays empty.
    const float fraction =
        m_Capacity > 0 ? static_cast<float>(m_Progress) / static_cast<float>(m_Capacity) : 0.0f;
    Orvane::CSpineAnimation* piggy = m_Piggy ? m_Piggy->GetAnimation() : nullptr;
    // Both animations are required because the start of the loop is derived from the length of the
    // pop-in.
    if (piggy && piggy->DoesAnimationExist("Idle") && piggy->DoesAnimationExist("PopIn")) {
        char skin[16];
        std::snprintf(skin, sizeof(skin), "Piggy_T%d", m_Tier);
        piggy->SetSkin(skin);
        const float popIn = piggy->GetAnimationDuration("PopIn");
        // A loop left from the last showing would hold the pop-in back until it ends.
        piggy->ClearAnimationTrack(0);
        piggy->AddAnimation("PopIn", false, 0, 0.0f);
        // The loop is queued on the same track with the length of the pop-in as its delay, so it
        // takes over as the pop-in ends.
        piggy->AddAnimation("Idle", true, 0, popIn);
        // The first idle sound waits for the pop-in plus the object's own offset: 1.2 s and an
        // offset of 0.3 give 1.5 s. After that Update repeats it once per length of the "Idle"
        // animation.
        m_IdleSoundTime = GetObjectFloatProperty(m_Piggy, "PopInEndOffset", 0.0f) + popIn;
        m_IdleSoundPeriod = piggy->GetAnimationDuration("Idle");
    }
    Orvane::CSpineAnimation* fill = m_Fill ? m_Fill->GetAnimation() : nullptr;
    if (fill && fill->DoesAnimationExist("Fill")) {
        // The animation runs only as far as the bank is filled. With 30 of 120 stars the fraction
        // is 0.25, so a 2 s animation plays for 0.5 s, and the counting sounds last just as long.
        // An empty bank gives 0 and starts no sound.
        fill->SetAnimationFromTo("Fill", false, 0, 0.0f, fraction);
        m_BarSoundTime = fill->GetAnimationDuration("Fill") * fraction;
        if (m_BarSoundTime > 0.0f) {
            PlayLayoutSound(Sound("SoundBar"));
            PlayLayoutSound(Sound("SoundResCount"));
        }
    }
    if (m_PiggyValue) {
        // A value of -1 means there is nothing to display, so the text is hidden rather than
        // showing the number.
        m_PiggyValue->SetVisible(m_ValueDisplay != -1);
        if (m_ValueDisplay != -1)
            TextHelper::UpdateTextWithInt(m_PiggyValue, m_ValueDisplay);
    }
    if (m_TextFull)
        m_TextFull->SetVisible(m_Progress == m_Capacity);
    StartTimer();
    PlayLayoutSound(Sound("SoundPopIn"));
    // Deactivate releases this lock, so the two calls must stay paired.
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->SetInputLocked(true);
    UpdateView();
}

void PopupPiggyBankMain::StartTimer()
{
    if (!m_Timer)
        return;
    const OfferManager* offers = OfferManager::GetInstance();
    const GameData* data = GameData::GetInstance();
    const int32_t id = GetPiggyBankOfferId();
    const auto endTime = offers ? static_cast<int32_t>(offers->GetOfferData(id).endTime) : 0;
    const int32_t step = data ? data->GetOfferStep(id) : 0;
    // The earlier of the two times wins, and 0 means not set. End 5000 with step 3000 gives 3000,
    // end 5000 with step 0 gives 5000, and end 0 with step 3000 gives 3000. A step of -1, a
    // finished offer, gives -1, and the timer is then hidden below, as it is when both are 0.
    const int32_t target = endTime != 0 ? (step != 0 && step < endTime ? step : endTime) : step;
    if (target >= 1)
        if (auto* timer = dynamic_cast<SaleTimer*>(m_Timer))
            timer->SetEndTime(target);
    m_Timer->SetVisible(target >= 1);
}

// Runs at the end of each activation and again when a purchase answer corrects the progress, so it
// must work from the members alone. After Deactivate the tier map is empty and the loop over it
// does nothing.
void PopupPiggyBankMain::UpdateView()
{
    for (const char* id : {"TextLevelCoins", "TextLevelGems"})
        if (auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl(id)))
            board->Retarget();
    if (m_StarReqMin)
        TextHelper::UpdateTextWithInt(m_StarReqMin, m_Capacity / 2);
    if (m_PurchaseButton) {
        // The same integer division produces the number shown above, so text and button agree: a
        // capacity of 25 shows 12, and 12 stars are enough to buy.
        const bool buyable = m_Progress >= m_Capacity / 2;
        m_PurchaseButton->SetEnabled(buyable);
        if (!buyable)
            m_PurchaseButton->SetState(Orvane::UI::Control::StateDisabled, true);
    }
    // At most one look stays visible; a tier without an object of its own hides them all.
    for (const auto& [tier, object] : m_TierObjects)
        object->SetVisible(tier == m_Tier);
    if (m_PriceText)
        TextHelper::UpdateTextWithString(m_PriceText, GetTierPriceText(m_Tier));
}

bool PopupPiggyBankMain::Update(float dt)
{
    // This countdown runs whether or not the popup is active. Activate sets it to the time the
    // fill needs, and the counting sounds stop when it runs out.
    if (m_BarSoundTime > 0.0f) {
        m_BarSoundTime -= dt;
        if (m_BarSoundTime <= 0.0f) {
            StopLayoutSound(Sound("SoundBar"));
            StopLayoutSound(Sound("SoundResCount"));
        }
    }
    if (IsActive()) {
        // While another unit is on top, the idle sound is paused and its countdown stands still,
        // so both carry on from the same point when the popup is on top again.
        if (!m_Dialogs || m_Dialogs->GetTopUnit() != this) {
            if (m_CurrentIdleSound && m_CurrentIdleSound->IsPlaying())
                m_CurrentIdleSound->Pause();
        } else if (m_IdleSoundPeriod > 0.0f && m_IdleSoundTime > 0.0f) {
            m_IdleSoundTime -= dt;
            if (m_CurrentIdleSound && m_CurrentIdleSound->IsPaused())
                m_CurrentIdleSound->Resume();
            if (m_IdleSoundTime <= 0.0f) {
                // The countdown restarts at the full period and the overshoot of the last frame is
                // dropped.
                m_IdleSoundTime = m_IdleSoundPeriod;
                StopLayoutSound(m_CurrentIdleSound);
                char id[16];
                std::snprintf(id, sizeof(id), "SoundIdleT%d", m_Tier);
                // Tier 2 looks for "SoundIdleT2". When the layout has no such object the pointer
                // becomes null, which the pause and resume tests above allow for.
                m_CurrentIdleSound = Sound(id);
                PlayLayoutSound(m_CurrentIdleSound);
            }
        }
    }
    return BaseUnit::Update(dt);
}

void PopupPiggyBankMain::Deactivate(bool fade)
{
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->SetInputLocked(false);
    BaseUnit::Deactivate(fade);
    if (m_CurrentIdleSound && m_CurrentIdleSound->IsPlaying())
        m_CurrentIdleSound->Pause();
    // The objects may outlive this call in a kept layout, but the empty maps are what tells the
    // next Activate to collect them again.
    m_TierObjects.clear();
    m_SoundObjects.clear();
}

// The purchase takes two steps: the game service is asked first, and only its approval leads to
// the store, in OnPurchaseAnswer. Each missing piece, from the managers to the product, ends the
// attempt before the progress flag is raised.
void PopupPiggyBankMain::InitBuy(Orvane::UI::ActionParameters*)
{
    ServerManager* server = ServerManager::GetInstance();
    const OfferManager* offers = OfferManager::GetInstance();
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // The win-screen popup buys through this unit without showing it, so the tier is read here too.
    if (!DialogManager::GetInstance() || !server || !offers || !bridge || server->IsPurchaseInProgress() ||
        !RefreshData())
        return;
    const int32_t offerId = GetPiggyBankOfferId();
    const char* sku = offers->GetStringProperty(offerId, "sku", TierPath(m_Tier).c_str());
    if (!sku || !*sku)
        return;
    // The product name is kept in a member because the store purchase starts only with the answer.
    // By then m_Tier may have been refreshed, but the product asked for stays the same.
    m_Sku = sku;
    const ShopProduct* product = server->FindProduct(m_Sku);
    if (!product)
        return;
    // The flag goes up before the request, so that an answer arriving during the call cannot lower
    // it too early and leave it raised for good.
    SetPurchaseInProgress(true);
    const std::weak_ptr<PopupPiggyBankMain*> self = m_Self;
    bridge->PurchaseOffer(std::to_string(product->purchaseId), offerId, true, "",
                          [self](const std::string&, bool success, const nlohmann::json& data) {
                              // The flag was raised for this request, so it is lowered even when
                              // the unit is gone; the progress in the reply is then ignored.
                              if (const auto popup = self.lock())
                                  (*popup)->OnPurchaseAnswer(success, data);
                              else
                                  SetPurchaseInProgress(false);
                          });
}

void PopupPiggyBankMain::OnPurchaseAnswer(bool success, const nlohmann::json& data)
{
    if (success) {
        // The flag covers only the wait for the service, so it is down again when the store
        // purchase begins.
        SetPurchaseInProgress(false);
        StartStorePurchase(m_Sku);
        return;
    }
    int32_t progress = 0;
    // A refusal may carry the service's own progress, which replaces both the player's counter and
    // the popup's copy. If the popup holds 60 of 100 stars and the reply says 40, the button is
    // disabled, since 50 are needed.
    if (PiggyReplyProgress(data, progress)) {
        if (GameData* player = GameData::GetInstance())
            player->SetCounter(kProgressCounter, progress);
        m_Progress = progress;
        UpdateView();
    }
    // A purchase begun from the win screen gets here without the popup showing, and there is
    // nothing to hide then.
    if (IsActive())
        HideSelf(GetId());
    SetPurchaseInProgress(false);
}

void PopupPiggyBankMain::HideSelf(const char* name)
{
    if (DialogManager* dialogs = DialogManager::GetInstance()) {
        // The parameters live on the stack and end with this function.
        Orvane::UI::ActionParameters hide(name, "", false, false, false, nullptr, "", 0);
        dialogs->HideUnit(&hide);
    }
}

int32_t PopupPiggyBankMain::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return 1;
    const char* name = game->GetName();
    if (Orvane::UI::TextIs(name, "DeactivatedUnit")) {
        const char* unit = nullptr;
        // Only the closing of the start screen matters. In the map state it may open the popup;
        // elsewhere just the data is read again.
        if (game->TryGetArg("Name", unit) && Orvane::UI::TextIs(unit, kStartScreenId)) {
            if (StateChanger::IsMapState())
                TryAutoOpen();
            else
                RefreshData();
        }
    } else if (Orvane::UI::TextIs(name, "OFFER_REMOVED")) {
        int32_t id = 0;
        if (game->TryGetArg("ID", id) && id == GetPiggyBankOfferId() && DialogManager::GetInstance() &&
            IsActive())
            HideSelf(GetId());
    } else if (Orvane::UI::TextIs(name, "CountersUpdated")) {
        // A counter change closes an open popup instead of updating it in place; the next
        // activation reads the data again.
        if (IsActive() && DialogManager::GetInstance())
            HideSelf(kUnitId);
    } else if (Orvane::UI::TextIs(name, "INNAPP_DATA_UPDATED")) {
        // The activating phase counts as well, because the old price may already be written by
        // then. A hidden popup can wait, since Activate writes the price through UpdateView.
        if ((IsActive() || IsActivating()) && m_PriceText)
            TextHelper::UpdateTextWithString(m_PriceText, GetTierPriceText(m_Tier));
    }
    return 1;
}
}
