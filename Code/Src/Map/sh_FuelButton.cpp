// The fuel button: its parts, its package or product, its purchase and its press.
#include "Src/Map/sh_FuelButton.h"

#include "AdSystem/Events.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Analytics/sh_AnalyticsParams.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// Sells one fuel package or store product from a single button. Registration of the layout objects
// fills the part pointers; Reset hides the registered parts, shows the plain ones and lets Refresh
// turn on what the current offer uses. A press goes through OnClick, which either starts the store
// purchase or runs BuyPackage, and then plays a cloned skeleton. Update advances that clone and
// copies its slot pose to the host. The package id must name an entry of the fuel exchange even
// when a store product is set, since Refresh looks the entry up first.
constexpr const char* kFuelButtonObjectId = "UI_ObjectID";
constexpr const char* kFuelButtonStateProperty = "UI_ControlState";
constexpr const char* kFuelButtonNumber = "AdditionalIntProperty";
constexpr const char* kFuelButtonPressSlot = "BG";
constexpr const char* kFuelButtonSource = "buy_fuel";
constexpr int32_t kFuelButtonPermissionNotification = 7;
constexpr float kFuelButtonPermissionDuration = 4.0f;
constexpr int kFuelButtonTrack = 0;

// The C library's generator cut to 15 bits, the range every platform's generator has: 0 to 1 in steps of
// 1 / 32767.
float FuelButtonRandomFraction()
{
    return static_cast<float>(std::rand() & 0x7FFF) / 32767.0f;
}

// Host, path and unit id are each checked for null, because a null pointer given to %s is
// undefined behaviour.
void FuelButtonLog(const IObject* host, const std::string& problem)
{
    const char* unit = BaseUnit::GetBindingUnitId();
    Plinth::Log("FuelButton %s in unit %s: %s\n",
                host && host->GetFullPath() ? host->GetFullPath() : "(no host)", unit ? unit : "(none)",
                problem.c_str());
}

// A null result means that the object could not be used as text; the caller stores it as a missing
// part.
Orvane::Layout::CTextObject* FuelButtonText(IObject* object)
{
    IObject* prepared = TextHelper::CastTextObjectAndPrepare(object);
    return prepared ? static_cast<Orvane::Layout::CTextObject*>(prepared) : nullptr;
}

void FuelButtonShow(IObject* object, bool show)
{
    if (object)
        object->SetVisible(show);
}

const GameConfigs::FuelExchangeButton* FuelButtonPackage(int number)
{
    const GameConfigs* configs = GameConfigs::GetInstance();
    return configs ? configs->GetFuelExchangeButton(number) : nullptr;
}

void FuelButtonTelemetry(const char* type, const char* eventClass, const char* modifier, const char* action,
                         int32_t value)
{
    EventHelper::SendExternalEvent(type, eventClass, "", modifier, action, value);
}

// Sends one shortage to both reporting channels. The amount is what the player lacks, not the
// price: a price of 100 with 40 in hand reports 60.
void FuelButtonReportShortage(const char* modifier, const char* currency, int32_t missing)
{
    FuelButtonTelemetry("PLAYER", "", modifier, "INSUFICIENT", missing);
    Analytics::LogEventStringInt("resources_insufficient", "virtual_currency_name", currency, "value",
                                 missing);
}

// The size is the number on the host object, not the package id. Sizes outside 1 to 3 give null,
// which makes BuyPackage skip its purchase event.
const char* FuelButtonPurchaseEvent(int size)
{
    switch (size) {
    case 1:
        return "buy_fuel_small";
    case 2:
        return "buy_fuel_medium";
    case 3:
        return "buy_fuel_large";
    default:
        return nullptr;
    }
}

// The platform and the player data must both agree before anything is offered; either one alone
// can suppress it.
void FuelButtonOfferPermission()
{
    if (!CanAskForNotificationPermission() || !GameData::CanAskNotificationPermission())
        return;
    if (NotificationManager* notifications = NotificationManager::GetInstance())
        notifications->OfferNotificationPermission(kFuelButtonPermissionNotification,
                                                   kFuelButtonPermissionDuration);
}
}

// The first pause lies between 0 and 7 seconds, so buttons built together usually do not gloss in
// step.
FuelButton::FuelButton() : m_GlossTimer(kFirstGlossDelay * FuelButtonRandomFraction()) {}

FuelButton::~FuelButton() = default;

void FuelButton::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                    Orvane::UI::Registry* registry)
{
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    // Objects with an id are sorted into members below. Those without one become plain parts,
    // which Reset shows unconditionally, unless they carry a control state.
    const char* id = GetObjectStringProperty(object, kFuelButtonObjectId, nullptr);
    if (!id) {
        // The state objects are the state switch's: shown at a reset they would show every look at once.
        if (!GetObjectStringProperty(object, kFuelButtonStateProperty, nullptr))
            m_PlainParts.push_back(object);
        return;
    }
    const auto is = [id](const char* name) { return Orvane::UI::TextIs(id, name); };
    if (is("FuelIcon")) {
        // Keyed by package id for the lookup in Refresh. An icon without a number lands under -1,
        // and a second icon with the same number replaces the first.
        m_FuelIcons[GetObjectIntProperty(object, kFuelButtonNumber, -1)] = object;
    } else if (is("CoinIcon")) {
        m_CoinIcon = object;
    } else if (is("GemIcon")) {
        m_GemIcon = object;
    } else if (is("PriceCoins")) {
        m_PriceCoinsText = FuelButtonText(object);
    } else if (is("PriceGems")) {
        m_PriceGemsText = FuelButtonText(object);
    } else if (is("Price")) {
        m_PriceText = FuelButtonText(object);
    } else if (is("FuelCount")) {
        m_FuelCountText = FuelButtonText(object);
    } else if (is("GlossAnim") || is("PressAnimation")) {
        // The type id is checked before the downcast, since static_cast verifies nothing. An
        // object of another type leaves the member null, and the rest of the code tests for that.
        auto* spine = object->GetTypeID() == IObject::TypeSpineAnim
                          ? static_cast<Orvane::Layout::CSpineAnimObject*>(object)
                          : nullptr;
        if (!spine) {
            FuelButtonLog(m_HostObject, std::string("\"") + id + "\" is no Spine object; left out");
        } else if (is("GlossAnim")) {
            m_GlossAnim = spine;
        } else {
            // The button owns this clone and has to advance it itself in Update. A second object
            // with this id would delete the earlier clone and take its place.
            m_PressAnimation.reset(static_cast<Orvane::Layout::CSpineAnimObject*>(spine->Clone()));
        }
    }
}

void FuelButton::OnLayoutAttached()
{
    SmartButton::OnLayoutAttached();
    // An action may already exist, for example from SetActionFlags. It is kept so that its flags
    // survive, and only its callable is set here.
    if (!GetAction())
        SetAction(new Orvane::UI::Action());
    const Orvane::FunctionMember<void, FuelButton, Orvane::UI::ActionParameters*> onClick(
        this, &FuelButton::OnClick);
    GetAction()->SetCallable(&onClick);

    // Collects the names into one line, such as "GlossAnim, PressSound", instead of logging each
    // part separately. A missing part does not stop the button from being attached.
    std::string missing;
    const std::pair<const char*, bool> parts[] = {
        {"GlossAnim", m_GlossAnim != nullptr},
        {"PressAnimation", m_PressAnimation != nullptr},
        {"PressSound", m_PressSound != nullptr},
    };
    for (const auto& [name, present] : parts)
        if (!present)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (!missing.empty())
        FuelButtonLog(m_HostObject, "the layout lacks " + missing);
}

void FuelButton::Reset()
{
    // The order matters: hiding comes first, then the plain parts, then Refresh, which turns on
    // only what the current offer needs. A hide loop that ran after Refresh would undo it.
    SmartButton::Reset();
    for (IObject* object : m_AlwaysOnObjects)
        object->SetVisible(false);
    ShowParts(m_PlainParts, true);
    Refresh();
}

void FuelButton::SetActionFlags(bool deactivateParent, bool fade)
{
    // Creates the action if needed, so the flags can be set before or after the layout is
    // attached.
    if (!GetAction())
        SetAction(new Orvane::UI::Action());
    GetAction()->GetParameters()->SetDeactivateParent(deactivateParent);
    GetAction()->GetParameters()->SetFade(fade);
}

// Reads the exchange entry even while a store product is set, so the result can differ from the
// fuel count on screen, which then comes from the product.
int FuelButton::GetPackageFuel() const
{
    const GameConfigs::FuelExchangeButton* package = FuelButtonPackage(m_PackageId);
    return package ? package->fuelAmount : 0;
}

void FuelButton::Refresh()
{
    // An unknown package id leaves every part as it was, with or without a product.
    const GameConfigs::FuelExchangeButton* package = FuelButtonPackage(m_PackageId);
    if (!package)
        return;
    if (m_Product) {
        // The casts give the list one element type, since its text pointers and object pointers
        // would not deduce to a common one. These four parts belong to the coin and gem prices and
        // would stand beside the store price.
        for (IObject* object : {m_CoinIcon, static_cast<IObject*>(m_PriceCoinsText), m_GemIcon,
                                static_cast<IObject*>(m_PriceGemsText)})
            FuelButtonShow(object, false);
        TextHelper::UpdateTextWithInt(m_FuelCountText, m_Product->fuel);
        FuelButtonShow(m_PriceText, true);
        TextHelper::UpdateTextWithString(m_PriceText, m_Product->priceText.CStr());
    } else {
        // A price of 0 hides both icon and number. A package costing 50 coins and 0 gems shows the
        // coin pair alone; one with both prices shows both pairs.
        FuelButtonShow(m_CoinIcon, package->coinsPrice > 0);
        FuelButtonShow(m_PriceCoinsText, package->coinsPrice > 0);
        TextHelper::UpdateTextWithInt(m_PriceCoinsText, package->coinsPrice);
        FuelButtonShow(m_GemIcon, package->gemsPrice > 0);
        FuelButtonShow(m_PriceGemsText, package->gemsPrice > 0);
        TextHelper::UpdateTextWithInt(m_PriceGemsText, package->gemsPrice);
        TextHelper::UpdateTextWithInt(m_FuelCountText, package->fuelAmount);
    }
    FuelButtonShow(m_FuelCountText, true);
    FuelButtonShow(m_GlossAnim, true);
    // This only turns a picture on. Nothing here hides the picture of an earlier package id, so
    // after a change of id the hiding has to come from Reset.
    const auto icon = m_FuelIcons.find(m_PackageId);
    if (icon != m_FuelIcons.end())
        icon->second->SetVisible(true);
}

// Checks both balances before touching either, so a package priced in coins and gems is never half
// paid. After the checks the order is: spend gems, spend coins, add fuel, tell the bridge, report,
// redraw.
int FuelButton::BuyPackage()
{
    const GameConfigs::FuelExchangeButton* package = FuelButtonPackage(m_PackageId);
    if (!package)
        return -1;
    GameData* data = GameData::GetInstance();
    // Paying without player data is treated as a programming error, not as a failed purchase.
    if (!data)
        PLINTH_FATAL("FuelButton %s: a purchase without player data", GetName());
    // The balances are taken once, before anything is spent, and the star count kept here is what
    // the purchase event reports at the end.
    const int32_t coins = data->GetCoins();
    const int32_t gems = data->GetGems();
    const int32_t stars = data->GetStars();
    // Both shortages are stored although only one popup can be returned. With a price of 100 coins
    // and 5 gems against 40 coins and 2 gems, 60 coins and 3 gems are recorded and the gem popup
    // is returned.
    if (coins < package->coinsPrice)
        data->SetMissingCoins(package->coinsPrice - coins);
    if (gems < package->gemsPrice)
        data->SetMissingGems(package->gemsPrice - gems);
    if (gems < package->gemsPrice) {
        FuelButtonReportShortage("GEMS", "gems", package->gemsPrice - gems);
        return DialogManager::kPopupNotEnoughGemsForFuel;
    }
    if (coins < package->coinsPrice) {
        FuelButtonReportShortage("COINS", "coins", package->coinsPrice - coins);
        return DialogManager::kPopupCoinsNotEnough;
    }

    // From here on both prices are covered. The HUD helper may be null, in which case the purchase
    // goes on without holding the counters.
    HudHelper* hud = DialogManager::FindHudHelper();
    if (package->gemsPrice > 0) {
        // The amount is negative for a spend, in the telemetry as in the balance change; the fuel
        // gained further down is positive.
        FuelButtonTelemetry("SHOP", "REGULAR", "GEMS", "CHANGE", -package->gemsPrice);
        data->AddGems(-package->gemsPrice, kFuelButtonSource);
        if (hud)
            hud->SetGemsDelay(kCurrencyCounterHold);
        EventHelper::SendEvent("SpendXGems", "Count", package->gemsPrice);
    }
    if (package->coinsPrice > 0) {
        FuelButtonTelemetry("SHOP", "REGULAR", "COINS", "CHANGE", -package->coinsPrice);
        data->AddCoins(-package->coinsPrice, kFuelButtonSource);
        if (hud)
            hud->SetCoinsDelay(kCurrencyCounterHold);
    }
    FuelButtonTelemetry("SHOP", "REGULAR", "FUEL", "CHANGE", package->fuelAmount);
    data->AddFuel(package->fuelAmount, kFuelButtonSource);
    if (hud)
        hud->SetFuelDelay(kFuelCounterHold);
    // The bridge is told the package id, while the purchase event below is chosen by the host's
    // size number.
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->ExtractOil(m_PackageId);

    if (const char* event =
            FuelButtonPurchaseEvent(GetObjectIntProperty(m_HostObject, kFuelButtonNumber, 0))) {
        if (adsystem::Events* events = EventHelper::GetAdEvents()) {
            std::map<std::string, std::string> params;
            AnalyticsParams::AddInt(params, "stars", stars);
            events->SendEvent(adsystem::kProviderAttribution, event, params, {});
        }
        Firebase::LogEventInt(event, "stars", stars);
    }
    Refresh();
    return -1;
}

void FuelButton::OnClick(Orvane::UI::ActionParameters* parameters)
{
    // The playing animation acts as the lock against repeated presses: a second tap during the
    // bounce returns before it can buy again. Without a usable press animation there is no such
    // lock, so the press is ignored altogether.
    Orvane::CSpineAnimation* press = m_PressAnimation ? m_PressAnimation->GetAnimation() : nullptr;
    if (!press || press->IsPlaying(kFuelButtonTrack))
        return;
    DialogManager* dialogs = DialogManager::GetInstance();
    if (m_Product) {
        // The store and the analytics get the id unchanged, while the telemetry gets it without
        // underscores: "fuel_pack_1" would be sent as "fuelpack1".
        const std::string storeId = m_Product->storeProductId.CStr();
        std::string modifier = storeId;
        modifier.erase(std::remove(modifier.begin(), modifier.end(), '_'), modifier.end());
        FuelButtonTelemetry("IAP", "REGULAR", modifier.c_str(), "OPEN", 0);
        Analytics::LogEventStringString("view_inapp", "sku", storeId.c_str(), "offer", "regular");
        StartStorePurchase(storeId);
        if (GameData* data = GameData::GetInstance()) {
            const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
            // Without a bridge there is no server clock to read, so the start time is stored as 0.
            data->SetPurchaseStartTime(bridge ? bridge->GetServerTime() : 0);
        }
    } else {
        const int popup = BuyPackage();
        // -1 means that there is no popup to show, which covers a completed purchase as well as an
        // unknown package.
        if (popup != -1 && dialogs)
            dialogs->ShowPopup(popup);
        FuelButtonOfferPermission();
    }
    // Starting the bounce closes the lock tested at the top. The clone is known to exist here
    // because that test has passed.
    m_PressAnimation->AnimationPlay(false);
    if (m_PressSound)
        m_PressSound->Play();
    if (parameters && parameters->GetDeactivateParent() && dialogs)
        dialogs->HideTopUnit(parameters->GetFade());
}

void FuelButton::Update(float dt)
{
    // Being disabled stops the gloss countdown and the bounce where they are; both continue from
    // there once the button is enabled again.
    if (!m_Enabled)
        return;
    SmartButton::Update(dt);
    if (m_GlossAnim && m_GlossAnim->GetAnimation()) {
        m_GlossTimer -= dt;
        if (m_GlossTimer <= 0.0f) {
            // Later pauses last 3 to 7 seconds: a fraction of 0.5 gives 3 + 4 * 0.5 = 5. The new
            // pause replaces the timer, so any overshoot of the old one is dropped.
            m_GlossTimer = kGlossDelayMin + kGlossDelaySpread * FuelButtonRandomFraction();
            m_GlossAnim->AnimationPlay(false);
        }
    }
    if (!m_PressAnimation)
        return;
    // The clone is advanced before its slot is read, so the host follows this frame's pose and not
    // the previous one.
    m_PressAnimation->Update(dt);
    if (m_PressAnimation->AnimationIsPlaying())
        FollowPressSlot();
}

// The host bounces in place: it takes the slot's scale and angle, not its position.
void FuelButton::FollowPressSlot()
{
    SpineSlotPose pose;
    // If the slot's pose cannot be read, the host keeps its current scale and angle.
    if (!m_HostObject || !GetSpineSlotPose(m_PressAnimation->GetAnimation(), kFuelButtonPressSlot, pose))
        return;
    m_HostObject->SetScale(pose.scale);
    m_HostObject->SetAngle(pose.angle);
    m_HostObject->Refresh();
}
}
