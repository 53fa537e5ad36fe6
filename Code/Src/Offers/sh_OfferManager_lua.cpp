// The offer scripts' view of the game: the method table "LuaExposed.Skyhaul::OfferManager". Offer
// scripts come from downloaded packages, so links open only for http and https, and a product is
// offered only once the store's product data knows it.
#include "Src/Offers/sh_OfferManager.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Sdk/Store/Store.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferLuaData.h"
#include "Src/Offers/sh_OfferSlider.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <cstring>
#include <string>

namespace Skyhaul
{
namespace OfferManagerScript
{
constexpr const char* kUnitPrefix = "unit_";
constexpr const char* kUnitFactory = "BaseUnit";
constexpr const char* kShopUnit = "Shop";
constexpr const char* kPayingTag = "paying";
// Compared with a control's whole name prefix, so the hyphen is part of the match.
constexpr const char* kSlidePrefixes[] = {"OfferSlider-", "WatchVideoSlider-"};
constexpr const char* kWebSchemes[] = {"http://", "https://"};

// Offer 17 gets "unit_17". Loading, finding and removing a unit all build the name here, so a
// script needs to know only the offer's id.
std::string UnitName(int32_t id)
{
    return kUnitPrefix + std::to_string(id);
}

// Null before the game context exists, so a non-null result also tells the caller that the context
// is there.
Orvane::UI::Manager* UIManager()
{
    GameContext* context = GameContext::GetInstance();
    return context ? context->GetUIManager() : nullptr;
}

// The manager's method has a third parameter, path, and a default argument is lost when a method
// is bound by pointer. This wrapper and the next give scripts the two-argument form; the full
// methods are bound under the names ending in "WithPath".
const char* GetStringProperty(OfferManager* manager, int32_t id, const char* key)
{
    return manager->GetStringProperty(id, key);
}

int32_t GetIntProperty(OfferManager* manager, int32_t id, const char* key)
{
    return manager->GetIntProperty(id, key);
}

// Every top-level object gets the offer's suffix; taking each from the front and putting it back at
// the front leaves them in reverse order, as the scripts expect.
void SuffixTopLevelObjects(Orvane::Layout::CLayout2D* layout, int32_t id)
{
    const std::string suffix = "_" + std::to_string(id);
    const size_t count = layout->GetObjectCount();
    // The front of the list holds the objects already done, so index i always meets the next
    // untouched one. With a, b, c the order becomes a b c, then b a c, then c b a, and each object
    // gets its suffix exactly once.
    for (size_t i = 0; i < count; ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        layout->RemoveObject(object, false);
        object->SetName((std::string(object->GetName()) + suffix).c_str());
        layout->InsertObject(object, 0, true);
    }
}

BaseUnit* LoadUnitForOffer(OfferManager*, int32_t id, const char* layoutResource)
{
    Orvane::UI::Manager* ui = UIManager();
    if (!ui)
        return nullptr;
    const std::string name = UnitName(id);
    // A unit that is already loaded is returned as it is: layoutResource is ignored, and its
    // objects do not get a second suffix.
    if (auto* unit = dynamic_cast<BaseUnit*>(ui->FindUnit(name.c_str())))
        return unit;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // A layout the resource manager does not know gives null before anything is created.
    if (!resources || !resources->GetResource(layoutResource))
        return nullptr;
    // The context needs no check here, since UIManager() returned a manager and that came from the
    // context.
    const GameContext::TouchActionIds& touch = GameContext::GetInstance()->GetTouchActionIds();
    // Units keep the pointer.
    static Orvane::UI::InputIds inputIds;
    // One static object serves the units of all offers. It is filled again at each creation, and
    // it must outlive this call because the units go on pointing at it.
    inputIds = {touch.held, touch.pressed, touch.released};
    auto* unit = dynamic_cast<BaseUnit*>(
        ui->CreateUnit(name.c_str(), layoutResource, kUnitFactory, resources, &inputIds));
    if (unit && unit->GetLayout())
        SuffixTopLevelObjects(unit->GetLayout(), id);
    return unit;
}

// Does nothing when the offer has no unit, so a script may call it twice.
void RemoveUnitForOffer(OfferManager*, int32_t id)
{
    Orvane::UI::Manager* ui = UIManager();
    const std::string name = UnitName(id);
    if (ui && ui->FindUnit(name.c_str()))
        ui->DestroyUnit(name.c_str());
}

bool IsSlidePrefix(const char* prefix)
{
    for (const char* slide : kSlidePrefixes)
        if (prefix && std::strcmp(prefix, slide) == 0)
            return true;
    return false;
}

// Takes a slide out of the unit it was loaded with, so that it can be placed elsewhere. All checks
// come before the first removal, so a failed call leaves the unit unchanged.
OfferSlider* GetOfferSliderFromUnit(OfferManager*, BaseUnit* unit, const char* controlName)
{
    Orvane::UI::Control* control = unit ? unit->GetControl(controlName) : nullptr;
    if (!control || !IsSlidePrefix(control->GetNamePrefix()))
        return nullptr;
    auto* slide = dynamic_cast<OfferSlider*>(control);
    if (!slide)
        return nullptr;
    // The host object leaves the layout first, while the control that leads to it still belongs to
    // the unit. The slide is returned after both removals, so neither of them may destroy it.
    if (unit->GetLayout() && control->GetHostObject())
        unit->GetLayout()->RemoveObject(control->GetHostObject(), false);
    unit->RemoveControl(controlName);
    return slide;
}

// Null while there is no dialog manager or no shop unit, so scripts must expect nil.
ShopMenu* GetShop(OfferManager*)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    return dialogs ? dynamic_cast<ShopMenu*>(dialogs->FindUnit(kShopUnit)) : nullptr;
}

bool IsWebLink(const char* url)
{
    for (const char* scheme : kWebSchemes)
        if (url && strncasecmp(url, scheme, std::strlen(scheme)) == 0)
            return true;
    return false;
}

void OpenWebLink(OfferManager*, const char* url)
{
    if (!IsWebLink(url)) {
        Plinth::Log("OfferManager: not opening \"%s\": only http and https links open\n", url);
        return;
    }
    OpenURL(url);
}

// The store's data of the product, null while the store has not described it.
const Store::Product* FindStoreProduct(const std::string& productId)
{
    // With user delegates of another type, or none, no product is known and every product counts
    // as undescribed.
    const auto* delegates = dynamic_cast<const MyUserDelegates*>(Platform::GetUserDelegates());
    if (!delegates)
        return nullptr;
    for (const Store::Product& product : delegates->GetProductInfo())
        if (product.id == productId)
            return &product;
    return nullptr;
}

// For a product the store does not know yet, this call only registers the identifier and asks for
// its data; the script has to call again once the data has arrived. The name is used only in the
// log.
void AddInAppProduct(OfferManager*, const char* productId, const char* name, const Orvane::LuaObject& reward,
                     float price)
{
    const nlohmann::json items = Offers::FromLuaTable(reward);
    Plinth::DebugPrintf("reward json is: %s\n", items.dump().c_str());
    // A product the store cannot describe could not be bought; it is offered once the store knows it.
    if (const Store::Product* known = FindStoreProduct(productId)) {
        // The price text shown to the player comes from the store's data, not from the script. The
        // script's own number is passed on beside it.
        if (ServerManager* server = ServerManager::GetInstance())
            server->AddProduct(productId, known->priceWithCurrency, items, price);
    } else {
        Plinth::Log("OfferManager: product \"%s\" (%s) is not in the store's product data; not offered\n",
                    productId, name);
    }
    // The identifier is added before the request so that the request covers it, and in both cases,
    // known product or not. Where payments are not allowed it is still added, but no data is
    // requested.
    Store::AddProductIdentifier(productId);
    if (Store::CanMakePayments())
        Store::RequestProductData();
}

void DisableOfferDeletion(OfferManager* manager, int32_t id)
{
    manager->DisableOfferDeletion(id);
}

bool IsPlayerPaying(OfferManager*)
{
    const GameData* data = GameData::GetInstance();
    return data && data->FindPlayerTag(kPayingTag);
}

// Without game data the value is dropped and the script is not told.
void SetCounterValue(OfferManager*, const char* name, int32_t value)
{
    if (GameData* data = GameData::GetInstance())
        data->SetCounterAndReport(name, value);
}

// Tells a missing counter from one that holds -1, which GetCounterValue cannot do. The value read
// is thrown away.
bool CounterExists(OfferManager*, const char* name)
{
    int32_t value = 0;
    const GameData* data = GameData::GetInstance();
    return data && data->GetCounter(name, value);
}

int32_t GetCounterValue(OfferManager*, const char* name)
{
    int32_t value = -1;
    const GameData* data = GameData::GetInstance();
    // The value counts only when the lookup succeeds; a missing counter and missing game data both
    // read as -1.
    return data && data->GetCounter(name, value) ? value : -1;
}

int32_t GetAPI(OfferManager*)
{
    return OfferManager::kScriptApiVersion;
}
}

// Built once, at the first call, and kept until the program ends, so the reference stays valid.
// The names are what downloaded scripts call, so changing one breaks those scripts even though the
// code still compiles; "Complete", for one, leads to CompleteOffer_Lua.
const Orvane::LuaClassDef& OfferManager::GetLuaClassDef()
{
    namespace S = OfferManagerScript;
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<OfferManager>("Skyhaul::OfferManager")
            .SelfFunction("GetStringProperty", &S::GetStringProperty)
            .Method("GetStringPropertyWithPath", &OfferManager::GetStringProperty)
            .SelfFunction("GetIntProperty", &S::GetIntProperty)
            .Method("GetIntPropertyWithPath", &OfferManager::GetIntProperty)
            .Method("Complete", &OfferManager::CompleteOffer_Lua)
            .Method("CompleteWelcomeBackOffer", &OfferManager::CompleteWelcomeBackOffer)
            .Method("CompleteWithoutReward", &OfferManager::CompleteWithoutReward)
            .Method("DeleteOffer", &OfferManager::DeleteOffer)
            .Method("IsCompleted", &OfferManager::IsCompleted)
            .Method("UpdateProgress", &OfferManager::UpdateProgress)
            .Method("GetProgress", &OfferManager::GetProgress)
            .SelfFunction("LoadUnitForOffer", &S::LoadUnitForOffer)
            .SelfFunction("GetOfferSliderFromUnit", &S::GetOfferSliderFromUnit)
            .SelfFunction("GetShop", &S::GetShop)
            .SelfFunction("OpenWebLink", &S::OpenWebLink)
            .SelfFunction("DisableOfferDeletion", &S::DisableOfferDeletion)
            .SelfFunction("AddInAppProduct", &S::AddInAppProduct)
            .SelfFunction("IsPlayerPaying", &S::IsPlayerPaying)
            .SelfFunction("SetCounterValue", &S::SetCounterValue)
            .SelfFunction("CounterExists", &S::CounterExists)
            .SelfFunction("GetCounterValue", &S::GetCounterValue)
            .SelfFunction("GetAPI", &S::GetAPI)
            .SelfFunction("RemoveUnitForOffer", &S::RemoveUnitForOffer)
            .Build();
    return def;
}
}
