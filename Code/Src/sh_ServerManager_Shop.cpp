// The server manager's shop products and purchase flow. The products come from the purchases of the
// game config file in the game services' content folder, completed by the store's product data:
//   {"purchases": {"<purchase id>": {"appleProduct": "<store product id>", "price": "US$ 4.99",
//                  "type": "subscription", "items": {"coins": 100, "gems": 0, "fuel": 0, "Tier": 1}}}}
// A purchase runs from the store's open transactions through the game services' validation of the
// store receipt; the player's balance changes only through the player data the services answer with.
#include "Src/sh_ServerManager.h"

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Manager.h"
#include "Platform/AppDelegate.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/UI/Units/sh_DialogManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace Skyhaul
{
namespace
{
constexpr int32_t kGameConfigErrorCode = 700;
constexpr const char* kGameConfigErrorText = "Failed to open game config file.";
constexpr const char* kGameConfigErrorDomain = "local";
constexpr int32_t kFinishAllTransactionsCode = 1016;
// Failures the player caused or already saw (a cancelled payment, no network): no alert.
constexpr int32_t kSilentPurchaseFailureCodes[] = {9, 10, 11, 12, 1003, 2008, 3000};

MyUserDelegates* ShopStoreDelegate()
{
    return dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates());
}

std::string GameConfigPath(const Nimbrel_Helper* bridge)
{
    const Nimbrel::Manager* client = bridge ? bridge->GetManager() : nullptr;
    const Nimbrel::Context::DLC* content = client ? client->GetDLC() : nullptr;
    return content ? content->GetDLCPath() + ServerManager::kGameConfigFile : std::string();
}

// Empty when the file is missing or cannot be read.
std::string ReadGameConfigText(const std::string& path)
{
    if (path.empty())
        return {};
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return file ? text.str() : std::string();
}

// The members of one purchase of the game config; one of the wrong type is logged and reads as
// absent.
class PurchaseReader
{
public:
    PurchaseReader(const std::string& name, const nlohmann::json& purchase)
        : m_Name(name), m_Purchase(purchase)
    {}

    std::string Text(const nlohmann::json& object, const char* key) const
    {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return {};
        if (it->is_string())
            return it->get<std::string>();
        LogBadMember(key, "a text", *it);
        return {};
    }

    int32_t Count(const nlohmann::json& items, const char* key) const
    {
        const auto it = items.find(key);
        if (it == items.end() || it->is_null())
            return 0;
        const bool fits = it->is_number_unsigned()
                              ? it->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                              : it->is_number_integer() &&
                                    it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                    it->get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (fits)
            return it->get<int32_t>();
        LogBadMember(key, "a 32-bit integer", *it);
        return 0;
    }

    // The number from the first digit of the text on, in hundredths; 0 without a digit.
    float PriceValue(const std::string& text) const
    {
        const size_t first = text.find_first_of("0123456789");
        if (first == std::string::npos)
            return 0.0f;
        double value = 0.0;
        const std::from_chars_result read =
            std::from_chars(text.data() + first, text.data() + text.size(), value);
        const double hundredths = value * 100.0;
        if (read.ec == std::errc() && hundredths <= std::numeric_limits<float>::max())
            return static_cast<float>(hundredths);
        LogBadMember("price", "a price within range", text);
        return 0.0f;
    }

    void LogBadMember(const char* key, const char* expected, const nlohmann::json& value) const
    {
        Plinth::Log("ServerManager: purchase \"%s\" of the game config: \"%s\" is not %s: %s\n",
                    m_Name.c_str(), key, expected, value.dump().c_str());
    }

    ShopProduct Read(int32_t purchaseId) const
    {
        ShopProduct product;
        const std::string price = Text(m_Purchase, "price");
        product.priceText = price.c_str();
        product.storeProductId = Text(m_Purchase, "appleProduct").c_str();
        product.priceValue = PriceValue(price);
        product.purchaseId = purchaseId;
        const auto items = m_Purchase.find("items");
        if (items != m_Purchase.end() && items->is_object()) {
            product.coins = Count(*items, "coins");
            product.gems = Count(*items, "gems");
            product.fuel = Count(*items, "fuel");
            product.tier = Count(*items, "Tier");
            product.items = *items;
            product.items.erase("Tier");
        } else if (items != m_Purchase.end() && !items->is_null()) {
            LogBadMember("items", "an object", *items);
        }
        const std::string type = Text(m_Purchase, "type");
        product.subscription = type == "subscription" || type == "subscription_offer";
        return product;
    }

private:
    const std::string& m_Name;
    const nlohmann::json& m_Purchase;
};

// The purchases in member-name order, which the document keeps sorted ("10" before "2").
std::vector<ShopProduct> ReadPurchases(const nlohmann::json& config)
{
    const auto purchases = config.is_object() ? config.find("purchases") : config.end();
    if (!config.is_object() || purchases == config.end() || purchases->is_null()) {
        if (!config.is_object())
            Plinth::Log("ServerManager: the game config is not an object\n");
        return {};
    }
    if (!purchases->is_object()) {
        Plinth::Log("ServerManager: \"purchases\" of the game config is not an object: %s\n",
                    purchases->dump().c_str());
        return {};
    }
    std::vector<ShopProduct> products;
    for (const auto& [name, purchase] : purchases->items()) {
        int32_t purchaseId = 0;
        const std::from_chars_result read =
            std::from_chars(name.data(), name.data() + name.size(), purchaseId);
        if (read.ec != std::errc() || read.ptr != name.data() + name.size() || !purchase.is_object()) {
            Plinth::Log(
                "ServerManager: purchase \"%s\" of the game config is skipped: it needs a 32-bit integer "
                "name and an object value\n",
                name.c_str());
            continue;
        }
        products.push_back(PurchaseReader(name, purchase).Read(purchaseId));
    }
    return products;
}
}

// A file that is not JSON is treated like an empty one: the content-download helper parses the same
// file when it arrives, so the products of the last good file are the best left.
void ServerManager::ReadGameConfig()
{
    const std::string path = GameConfigPath(m_NimbrelHelper);
    const std::string text = ReadGameConfigText(path);
    const nlohmann::json config =
        text.empty() ? nlohmann::json() : Plinth::ParseJson(text, "the game configuration");
    if (text.empty() || config.is_discarded()) {
        if (!text.empty())
            Plinth::Log("ServerManager: %s is not JSON\n", path.c_str());
        if (DialogManager* dialogs = DialogManager::GetInstance())
            dialogs->QueueErrorMessage({kGameConfigErrorCode, kGameConfigErrorText, kGameConfigErrorDomain});
        return;
    }
    m_Products = ReadPurchases(config);
    if (m_NimbrelHelper)
        m_NimbrelHelper->UpdateInApps(true);
    if (MyUserDelegates* store = ShopStoreDelegate())
        for (const ShopProduct& product : m_Products)
            if (!product.storeProductId.IsEmpty())
                store->AddProductIdentifier(product.storeProductId.CStr());
}

ShopProduct* ServerManager::FindProduct(const std::string& storeProductId)
{
    const auto it = std::find_if(m_Products.begin(), m_Products.end(), [&](const ShopProduct& product) {
        return product.storeProductId == storeProductId.c_str();
    });
    return it != m_Products.end() ? &*it : nullptr;
}

ShopProduct* ServerManager::FindProductByPurchaseId(int32_t purchaseId)
{
    const auto it = std::find_if(m_Products.begin(), m_Products.end(), [&](const ShopProduct& product) {
        return product.purchaseId == purchaseId;
    });
    return it != m_Products.end() ? &*it : nullptr;
}

void ServerManager::AddProduct(const std::string& storeProductId, const std::string& priceText,
                               const nlohmann::json& items, float priceValue)
{
    if (FindProduct(storeProductId))
        return;
    ShopProduct product;
    product.storeProductId = storeProductId.c_str();
    product.priceText = priceText.c_str();
    product.items = items;
    product.priceValue = priceValue;
    m_Products.push_back(std::move(product));
}

void ServerManager::UpdateProductInfo(const std::string& storeProductId, const std::string& description,
                                      const std::string& priceText, float priceValue)
{
    ShopProduct* product = FindProduct(storeProductId);
    if (!product)
        return;
    product->description = description.c_str();
    product->priceText = priceText.c_str();
    product->priceValue = priceValue;
}

void ServerManager::SetPendingTransactions(const std::vector<std::string>& transactionIds)
{
    m_PendingTransactions = transactionIds;
}

bool ServerManager::IsPurchaseInProgress() const
{
    return m_PurchaseInProgress || !m_PendingTransactions.empty();
}

// Without a receipt the transactions stay open, and the next frame whose conditions hold tries again.
void ServerManager::StartNextPurchase()
{
    if (m_PurchaseInProgress || !m_NimbrelHelper)
        return;
    const std::string receipt = GetAppStoreReceiptBase64();
    if (receipt.empty())
        return;
    m_PurchaseInProgress = m_NimbrelHelper->SendStorePurchase(receipt);
    const DialogManager* dialogs = DialogManager::GetInstance();
    const char* top = dialogs ? dialogs->GetTopUnitId() : nullptr;
    if (m_PurchaseInProgress && top && std::string(top) == DialogManager::kShopId)
        SetPurchaseInProgress(true);
}

void ServerManager::OnPurchaseSucceeded(const std::string& transactionId)
{
    if (m_NimbrelHelper)
        m_NimbrelHelper->DebugPurchase("IOS", 20);
    if (MyUserDelegates* store = ShopStoreDelegate())
        store->FinishPurchase(transactionId);
    SetPurchaseInProgress(false);
    m_PurchaseInProgress = false;
    if (m_NimbrelHelper)
        m_NimbrelHelper->UpdatePlayerTags(true);
    EventHelper::SendEvent("ON_PURCHASE");
}

// The alert does not wait for its button, so the purchase state is reset while it is still open.
void ServerManager::OnPurchaseFailed(const std::string& /*product*/, const std::string& message, int32_t code)
{
    if (code == kFinishAllTransactionsCode) {
        if (MyUserDelegates* store = ShopStoreDelegate())
            store->FinishAllTransactions();
    } else if (std::find(std::begin(kSilentPurchaseFailureCodes), std::end(kSilentPurchaseFailureCodes),
                         code) == std::end(kSilentPurchaseFailureCodes) &&
               !message.empty()) {
        ShowAlert("Transaction failed", message.c_str(), "OK");
    }
    m_PurchaseInProgress = false;
    SetPurchaseInProgress(false);
}
}
