// The offer slides: registration, script hooks, skin, layout helpers and the two-step purchase.
#include "Src/Offers/sh_OfferSlider.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Language.h"
#include "Plinth/Plinth.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_ServerManager.h"

#include <cmath>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::CSceneObject;
using Orvane::Layout::CSpineAnimObject;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;

constexpr const char* kPropObjectId = "UI_ObjectID";
constexpr const char* kPropHeader = "Header";
constexpr const char* kPropIgnoreAlwaysOn = "UI_ControlIgnoreAlwaysOn";
constexpr const char* kPropSkin = "Skin";
constexpr const char* kBackgrounds = "Backgrounds";
constexpr const char* kSkinProperty = "skin";
constexpr const char* kSubmitAction = "Submit";
constexpr int kAnimationTrack = 1;

// Font families by their resource name's ending; each language keeps at most its own.
constexpr const char* kFontChinese = "Yuanti_ZH";
constexpr const char* kFontKorean = "NanumGothicBold_KO";
constexpr const char* kFontJapanese = "MeiryoBold_JP";
// Indexed by ResourceHelper::LanguageSlot, so the order and the number of entries must match that
// enum. LoadSkin walks it up to LanguageSlot::Count.
constexpr const char* kLanguageFonts[] = {kFontJapanese, kFontKorean, kFontChinese};

bool EndsWith(const char* text, const char* suffix)
{
    return TextHelper::EndsWith(text ? text : "", suffix, std::char_traits<char>::length(suffix));
}

// Offers[offer id] of the current script state; invalid when the table or the entry is missing.
Orvane::LuaObject OfferEntry(int32_t offerId)
{
    const Orvane::LuaObject offers = Orvane::LuaState::GetCurrentGlobal("Offers");
    // An id of 0 stands for a slide without an offer, so no script is looked up for it.
    if (!offerId || !offers.IsTable())
        return Orvane::LuaObject();
    Orvane::LuaObject entry = offers.GetAt(offerId);
    return entry.IsTable() ? entry : Orvane::LuaObject();
}

// The type id is checked before the static_cast, so null or an object of another type gives null.
// AsText and AsSpine do the same, which lets the methods below take whatever object a script
// names.
Orvane::Layout::CLayout2D* SubLayout(IObject* object)
{
    return object && object->GetTypeID() == IObject::TypeScene
               ? static_cast<CSceneObject*>(object)->GetLayout()
               : nullptr;
}

CTextObject* AsText(IObject* object)
{
    return object && object->GetTypeID() == IObject::TypeText ? static_cast<CTextObject*>(object) : nullptr;
}

CSpineAnimObject* AsSpine(IObject* object)
{
    return object && object->GetTypeID() == IObject::TypeSpineAnim ? static_cast<CSpineAnimObject*>(object)
                                                                   : nullptr;
}

// Looked up again at each use and never kept, since the product belongs to the server manager.
// Null covers an empty sku, a missing server manager and an unknown product.
const ShopProduct* ProductOf(const std::string& sku)
{
    ServerManager* server = ServerManager::GetInstance();
    return sku.empty() || !server ? nullptr : server->FindProduct(sku);
}

void RestartOwnAnimation(CSpineAnimObject* spine)
{
    if (!spine)
        return;
    spine->AnimationStop();
    spine->AnimationPlay();
}
}

// m_Life points to a shared cell that holds this slide's address. The purchase callback keeps only
// a weak reference to the cell, so it can tell whether the slide still exists.
OfferSlider::OfferSlider() : m_Life(std::make_shared<OfferSlider*>(this))
{
    AddAction(kSubmitAction, this, &OfferSlider::OnSubmit);
}

// Clears the cell, so even a callback that holds it at this moment finds null instead of a dead
// slide.
OfferSlider::~OfferSlider()
{
    *m_Life = nullptr;
}

void OfferSlider::OnSubmit(Orvane::UI::ActionParameters*)
{
    OnActivated();
}

void OfferSlider::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                     Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    RegisterOwn(object, inputIds, registry);
}

void OfferSlider::RegisterOwn(IObject* object, Orvane::UI::InputIds* inputIds, Orvane::UI::Registry* registry)
{
    // Headers are noted before the id check, so an object can be a header without having an id.
    // When two share a header name, the later one takes the place.
    if (const char* header = Orvane::UI::GetStringPropertyValue(object, kPropHeader))
        m_Headers[header] = object;
    const char* id = Orvane::UI::GetStringPropertyValue(object, kPropObjectId);
    if (!id)
        return;
    m_Objects.emplace(id, object);
    TextHelper::CastTextObjectAndPrepare(object);
    Orvane::Layout::CLayout2D* layout = SubLayout(object);
    if (!layout)
        return;
    // Children with an id go through the full registration again, so nested layouts are entered as
    // long as each level has an id. Such a child is also made visible unless it opts out. A child
    // without an id only gets its text prepared, and its own layout is not entered.
    for (int i = 0; i < static_cast<int>(layout->GetObjectCount()); ++i) {
        IObject* child = layout->GetObject(i);
        if (Orvane::UI::GetStringPropertyValue(child, kPropObjectId)) {
            OnObjectRegistered(child, inputIds, registry);
            if (!Orvane::UI::GetBoolPropertyValue(child, kPropIgnoreAlwaysOn))
                child->SetVisible(true);
        }
        TextHelper::CastTextObjectAndPrepare(child);
    }
}

// The entry is looked up at each call, so a reloaded script takes effect at once. A missing table,
// entry or function is quietly skipped: a script needs to define only the hooks it uses.
void OfferSlider::CallOfferScript(const char* name)
{
    const Orvane::LuaObject entry = OfferEntry(m_OfferId);
    if (!entry.IsValid())
        return;
    const Orvane::LuaObject function = entry.GetField(name);
    if (!function.IsValid())
        return;
    function.Push();
    function.Call(0, 0);
}

void OfferSlider::OnAppeared()
{
    SliderObject::Reset();
    CallOfferScript("Appeared");
    const Orvane::LuaObject entry = OfferEntry(m_OfferId);
    // Read after "Appeared" has run, so an Update that this hook installs is picked up. It is kept
    // to save a lookup every frame, and an offer without an entry clears the one kept from before.
    m_UpdateFunction = entry.IsValid() ? entry.GetField("Update") : Orvane::LuaObject();
}

void OfferSlider::OnActivated()
{
    CallOfferScript("Activated");
}

// Runs the same hook as appearing but neither resets the slide nor reads the script's Update
// again.
void OfferSlider::RefreshData()
{
    CallOfferScript("Appeared");
}

void OfferSlider::Update(float dt)
{
    if (m_UpdateFunction.IsValid()) {
        // The function must be pushed before its argument; the call then takes one argument, dt,
        // and expects no result.
        m_UpdateFunction.Push();
        Orvane::LuaDetail::PushArgument(Orvane::LuaDetail::CurrentInterpreter(), dt);
        m_UpdateFunction.Call(1, 0);
    }
    for (const auto& entry : GetChildren())
        entry.second->Update(dt);
    // The purchase callback only records its answer. The store purchase starts here, in the
    // slide's own update.
    AdvancePurchase();
}

// Acts only on an approved or refused answer; the idle and waiting states pass through. Going back
// to idle makes each answer count once.
void OfferSlider::AdvancePurchase()
{
    if (m_PurchaseState == PurchaseApproved) {
        SetPurchaseWaitIndicator(false);
        BuyInAppimmediately();
        m_PurchaseState = PurchaseIdle;
    } else if (m_PurchaseState == PurchaseRefused) {
        m_PurchaseState = PurchaseIdle;
        SetPurchaseWaitIndicator(false);
    }
}

// Only a slide with a sku is reported as shown. Assigning offer 17 first and then a product gives
// one report, with both; the other way round, the product is reported with the id held so far and
// then again with 17.
void OfferSlider::AssignOffer(int32_t offerId)
{
    m_OfferId = offerId;
    ReportShown();
}

void OfferSlider::AssignInAppProduct(const char* sku)
{
    m_Sku = sku ? sku : "";
    ReportShown();
}

void OfferSlider::ReportShown()
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!m_Sku.empty() && bridge)
        bridge->OnOfferShown(m_OfferId, m_Sku, true);
}

// The text belongs to the server manager's product, so use it at once and do not store it. Null
// when the product is not known.
const char* OfferSlider::GetInAppPrice() const
{
    const ShopProduct* product = ProductOf(m_Sku);
    return product ? product->priceText.CStr() : nullptr;
}

// First step of a purchase: asks the server and waits. The second, BuyInAppimmediately, runs from
// Update once the answer is yes.
void OfferSlider::InitiateBuyInApp()
{
    const ShopProduct* product = ProductOf(m_Sku);
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!product || !bridge)
        return;
    // Set before the request, because the callback accepts an answer only in the waiting state and
    // an immediate one would otherwise be lost.
    m_PurchaseState = PurchaseWaiting;
    SetPurchaseWaitIndicator(true);
    const std::weak_ptr<OfferSlider*> life = m_Life;
    bridge->PurchaseOffer(std::to_string(product->purchaseId), m_OfferId, true, "",
                          [life](const std::string&, bool success, const nlohmann::json&) {
                              const std::shared_ptr<OfferSlider*> alive = life.lock();
                              OfferSlider* slide = alive ? *alive : nullptr;
                              // An answer for a slide that is gone or no longer waiting changes no
                              // state.
                              if (slide && slide->m_PurchaseState == PurchaseWaiting)
                                  slide->m_PurchaseState = success ? PurchaseApproved : PurchaseRefused;
                              // Outside the check on purpose: the wait indicator is not part of
                              // the slide and has to go even when the slide no longer exists.
                              SetPurchaseWaitIndicator(false);
                          });
}

void OfferSlider::BuyInAppimmediately()
{
    // Checked again because frames have passed since the first step and the product may have gone
    // meanwhile.
    if (!ProductOf(m_Sku))
        return;
    const std::string offer = std::to_string(m_OfferId);
    // The shortened sku is for the two reports only; the store gets m_Sku as it was assigned.
    const std::string plainSku = TextHelper::RemoveAllCopy(m_Sku.c_str(), "_", 1);
    EventHelper::SendExternalEvent("IAP", offer.c_str(), "", plainSku.c_str(), "OPEN", 0);
    Nimbrel_Helper::LogAnalyticsEvent("offer_clicked", {{"sku", plainSku}, {"offer", offer}}, {});
    StartStorePurchase(m_Sku);
}

void OfferSlider::LoadSkin()
{
    // Each load must be paired with UnloadSkin; a second load in a row is a fatal error.
    if (m_SkinLoaded)
        PLINTH_FATAL("Offer %d already request", m_OfferId);
    Orvane::CResourceManager* resources = ResourceHelper::GetResourceManager();
    // Returns with m_SkinLoaded still false, so the load can be tried again later and an unload in
    // between does nothing.
    if (!resources)
        return;
    const std::string group = kGroupPrefix + std::to_string(m_OfferId);
    m_SkinGroup = resources->GetGroupResources(group.c_str());
    const ResourceHelper::LanguageSlot slot = ResourceHelper::SlotOfLanguage(Plinth::Language::GetCurrent());
    // Fonts are skipped before the group is requested, so the request leaves them out. Slot 1
    // skips entries 0 and 2. A language without a font of its own has the slot Count, which
    // matches no entry, so all of them are skipped.
    for (size_t i = 0; i < static_cast<size_t>(ResourceHelper::LanguageSlot::Count); ++i)
        if (i != static_cast<size_t>(slot))
            ExcludeFont(kLanguageFonts[i]);
    // Brings the current language's font back if an earlier call had excluded it. Count must not
    // reach the array, as it lies one past its end.
    if (slot != ResourceHelper::LanguageSlot::Count)
        IncludeFont(kLanguageFonts[static_cast<size_t>(slot)]);
    resources->RequestGroup(group.c_str(), true, false);
    const OfferManager* offers = OfferManager::GetInstance();
    const char* skin = offers ? offers->GetStringProperty(m_OfferId, kSkinProperty) : nullptr;
    // Must be known before RequestBackgrounds, which does nothing for an empty skin name. The name
    // is also kept so that the unload releases the same backgrounds.
    m_SkinName = skin ? skin : "";
    RequestBackgrounds(true);
    // One blocking load for the group and the backgrounds, so both requests have to come before
    // it.
    resources->LoadSyncRequested();
    resources->UnloadUnused();
    m_SkinLoaded = true;
}

void OfferSlider::UnloadSkin()
{
    if (!m_SkinLoaded)
        return;
    // Comes before the name is cleared, since the backgrounds to release are found by that name.
    RequestBackgrounds(false);
    m_SkinName.clear();
    if (Orvane::CResourceManager* resources = ResourceHelper::GetResourceManager())
        resources->ReleaseGroup((kGroupPrefix + std::to_string(m_OfferId)).c_str(), true, false);
    // Lifts every skip this slide set, so the next load starts with no fonts excluded.
    for (const char* font : kLanguageFonts)
        IncludeFont(font);
    m_SkinGroup = nullptr;
    m_SkinLoaded = false;
}

// Looks in the slide's own layout for the "Backgrounds" scene and handles only the children whose
// "Skin" property equals the current skin. Requests and releases pick by the same rule, so they
// stay balanced while the skin name is unchanged.
void OfferSlider::RequestBackgrounds(bool request)
{
    Orvane::Layout::CLayout2D* own = SubLayout(GetHostObject());
    Orvane::Layout::CLayout2D* backgrounds =
        m_SkinName.empty() || !own ? nullptr : SubLayout(own->FindObject(kBackgrounds));
    if (!backgrounds)
        return;
    for (int i = 0; i < static_cast<int>(backgrounds->GetObjectCount()); ++i) {
        IObject* child = backgrounds->GetObject(i);
        if (!Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(child, kPropSkin), m_SkinName.c_str()))
            continue;
        if (request)
            child->RequestResources();
        else
            child->ReleaseResources();
    }
}

void OfferSlider::ExcludeFont(const char* fontName)
{
    Orvane::CResourceManager* resources = ResourceHelper::GetResourceManager();
    if (!m_SkinGroup || !resources)
        return;
    // Only the first resource with the matching ending is skipped. It is remembered so that
    // IncludeFont can lift exactly this skip, which means it must stay alive until then.
    for (Orvane::CResourceBase* resource : *m_SkinGroup) {
        if (!EndsWith(resource->GetName(), fontName))
            continue;
        resources->AddSkip(resource->GetName());
        m_ExcludedFonts.push_back(resource);
        return;
    }
}

// Undoes one ExcludeFont; a font that was not excluded is left alone.
void OfferSlider::IncludeFont(const char* fontName)
{
    Orvane::CResourceManager* resources = ResourceHelper::GetResourceManager();
    for (auto at = m_ExcludedFonts.begin(); at != m_ExcludedFonts.end(); ++at) {
        if (!EndsWith((*at)->GetName(), fontName))
            continue;
        if (resources)
            resources->RemoveSkip((*at)->GetName());
        // Erased only after its name was used for the skip. The erase also ends the iterator's
        // validity, so the method returns at once.
        m_ExcludedFonts.erase(at);
        return;
    }
}

IObject* OfferSlider::GetLayoutObject(const char* id) const
{
    const auto found = id ? m_Objects.find(id) : m_Objects.end();
    return found == m_Objects.end() ? nullptr : found->second;
}

IObject* OfferSlider::GetLayoutLayoutObject(const char* id, const char* childId) const
{
    return GetSpecificLayoutObject(GetLayoutObject(id), childId);
}

// Searches only the direct children of this one scene and returns the first match. Two scenes can
// therefore use the same child id without being mixed up, unlike in the slide-wide m_Objects.
IObject* OfferSlider::GetSpecificLayoutObject(IObject* sceneObject, const char* childId)
{
    Orvane::Layout::CLayout2D* layout = SubLayout(sceneObject);
    if (!layout || !childId)
        return nullptr;
    for (int i = 0; i < static_cast<int>(layout->GetObjectCount()); ++i) {
        IObject* child = layout->GetObject(i);
        if (Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(child, kPropObjectId), childId))
            return child;
    }
    return nullptr;
}

void OfferSlider::ToggleLayoutObjects(const char* id, bool visible)
{
    Orvane::Layout::CLayout2D* layout = SubLayout(GetLayoutObject(id));
    if (!layout)
        return;
    for (int i = 0; i < static_cast<int>(layout->GetObjectCount()); ++i) {
        IObject* child = layout->GetObject(i);
        // Children without an id, such as plain decoration, keep their visibility.
        if (Orvane::UI::GetStringPropertyValue(child, kPropObjectId))
            child->SetVisible(visible);
    }
}

void OfferSlider::ToggleControl(const char* name, bool enabled, bool visible)
{
    Orvane::UI::Control* control = name ? FindChild(name) : nullptr;
    if (!control)
        return;
    control->SetVisible(visible);
    control->SetEnabled(enabled);
    // The state follows the enabled flag, so the two never disagree. Visibility is separate: a
    // control can be shown but disabled.
    control->SetState(enabled ? StateIdle : StateDisabled, false);
}

void OfferSlider::UpdateTextForObject(const char* id, const char* text)
{
    UpdateTextForSpecifiedObject(GetLayoutObject(id), text);
}

void OfferSlider::UpdateTextForLayoutObject(const char* id, const char* childId, const char* text)
{
    UpdateTextForSpecifiedObject(GetLayoutLayoutObject(id, childId), text);
}

// The other text setters end here. Null text clears the object, and an object that is missing or
// not a text is ignored.
void OfferSlider::UpdateTextForSpecifiedObject(IObject* textObject, const char* text)
{
    if (CTextObject* object = AsText(textObject))
        TextHelper::UpdateTextWithString(object, text ? text : "");
}

void OfferSlider::UpdateNumberForObject(const char* id, int value)
{
    if (CTextObject* object = AsText(GetLayoutObject(id)))
        TextHelper::UpdateTextWithInt(object, value);
}

void OfferSlider::UpdateNumberForLayoutObject(const char* id, const char* childId, int value)
{
    if (CTextObject* object = AsText(GetLayoutLayoutObject(id, childId)))
        TextHelper::UpdateTextWithInt(object, value);
}

void OfferSlider::UpdateTimeStringForObject(const char* id, double seconds)
{
    UpdateTimeStringForSetObject(GetLayoutObject(id), seconds);
}

void OfferSlider::UpdateTimeStringForSetObject(IObject* textObject, double seconds)
{
    CTextObject* object = AsText(textObject);
    if (!object)
        return;
    // Scripts hand any number; the cast to int must stay defined.
    const double whole = std::ceil(seconds);
    // Rounding up keeps the display above zero until the time has run out: 0.2 gives 1. The
    // negated test also catches not-a-number, which becomes 0 like -5 does, and 3e9 stops at
    // 2147483647.
    const int clamped = !(whole > 0.0) ? 0 : whole >= 2147483647.0 ? 2147483647 : static_cast<int>(whole);
    TextHelper::FormatTimeDaysHoursMinutes(object, clamped);
}

void OfferSlider::PlayAnimationForObject(const char* id)
{
    RestartOwnAnimation(AsSpine(GetLayoutObject(id)));
}

void OfferSlider::PlayAnimationForLayoutObject(const char* id, const char* childId)
{
    RestartOwnAnimation(AsSpine(GetLayoutLayoutObject(id, childId)));
}

void OfferSlider::PlayAnimationFromObject(IObject* spineObject, const char* name, bool loop)
{
    CSpineAnimObject* spine = AsSpine(spineObject);
    Orvane::CSpineAnimation* animation = spine ? spine->GetAnimation() : nullptr;
    // The name is checked before anything changes, so an unknown animation leaves the current one
    // playing.
    if (!animation || !name || !animation->DoesAnimationExist(name))
        return;
    animation->SetAnimation(name, loop, kAnimationTrack);
    RestartOwnAnimation(spine);
}

void OfferSlider::PlaySpecificAnimationForObject(const char* id, const char* name, bool loop)
{
    PlayAnimationFromObject(GetLayoutObject(id), name, loop);
}

void OfferSlider::SetHeader(const char* name)
{
    // All headers are hidden first, so at most one shows afterwards. An unknown name falls back to
    // the default header; with neither present, none is visible.
    for (const auto& entry : m_Headers)
        entry.second->SetVisible(false);
    auto shown = m_Headers.find(name ? name : "");
    if (shown == m_Headers.end())
        shown = m_Headers.find(kDefaultHeader);
    if (shown == m_Headers.end()) {
        // The layout comes with the offer's package, so a missing header is the package's fault.
        Plinth::Log("Offer default and %s header does not exist\n", name ? name : "");
        return;
    }
    shown->second->SetVisible(true);
}

// A name that is null, unknown or belongs to another kind of control is ignored.
void OfferSlider::SetIsControlHoldButton(const char* name, bool hold)
{
    if (auto* button = dynamic_cast<SmartButton*>(name ? FindChild(name) : nullptr))
        button->SetIsHoldButton(hold);
}

void OfferSlider::SetHoldButtonText(const char* name, IObject* textObject)
{
    auto* button = dynamic_cast<SmartButton*>(name ? FindChild(name) : nullptr);
    // Checked before the text is hidden, so a wrong button name does not make the text disappear.
    if (!button || !textObject)
        return;
    textObject->SetVisible(false);
    button->SetHoldTextObject(textObject);
}
}
