/*
 * Fetches store prices and keeps the last reply in the stored strings. UpdatePrices either applies
 * the stored reply or sends a request whose callback stores and applies the new one. Both paths
 * meet in ApplyPrices, which rebuilds the list and fires the update event. The info fields set the
 * order in which names are requested and values are read back.
 */
#include "Nimbrel/Commands/GetPrices.h"

#include "Nimbrel/Context/EntryReaders.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace Nimbrel
{
namespace Commands
{
namespace
{
// Indexed by field number in BuildData, while Fill switches on the same numbers, so the names must
// stay in step with the field constants.
const char* const kInfoNames[] = {"name", "product_id", "price", "default", "code"};

uint64_t ReadDecimal(const std::string& text)
{
    // Text without leading digits also gives 0, so a missing cache time is older than any update
    // time above 0.
    return text.empty() ? 0 : std::strtoull(text.c_str(), nullptr, 10);
}

// Reading a non-string as text throws a JSON exception, which ApplyPrices catches to drop that
// price. Unknown fields are ignored.
void Fill(PriceObj& price, int32_t field, const nlohmann::json& value)
{
    switch (field) {
    case GetPrices::kName:
        price.name = value.get<std::string>();
        break;
    case GetPrices::kProductId:
        price.productId = value.get<std::string>();
        break;
    case GetPrices::kPrice:
        price.price = value.get<std::string>();
        break;
    case GetPrices::kDefault:
        price.defaultPrice = value.get<std::string>();
        break;
    case GetPrices::kCode:
        price.code = Context::ReadInt32(value);
        break;
    default:
        break;
    }
}
}

// Written out because the Object base is set up from the source object. A new field has to be
// added here and in the assignment.
PriceObj::PriceObj(const PriceObj& other)
    : Object(&other), price(other.price), productId(other.productId), defaultPrice(other.defaultPrice),
      name(other.name), code(other.code)
{}

PriceObj& PriceObj::operator=(const PriceObj& other)
{
    if (this != &other) {
        Object::Setup(&other);
        price = other.price;
        productId = other.productId;
        defaultPrice = other.defaultPrice;
        name = other.name;
        code = other.code;
    }
    return *this;
}

GetPrices::GetPrices(const Object* owner) : BaseCommand(owner, "get-prices", 1, 0) {}

GetPrices::~GetPrices() = default;

// Does nothing when disabled or without utils, and then the update event does not fire. On a cache
// hit it fires before this method returns.
void GetPrices::UpdatePrices(uint64_t updateTime)
{
    Utils::Utils* utils = GetUtils();
    if (!m_Enabled || utils == nullptr)
        return;
    const std::string stored = utils->GetStoredString(kPricesKey);
    const std::string query = utils->GetStoredString(kQueryKey);
    const uint64_t cacheTime = ReadDecimal(utils->GetStoredString(kCacheTimeKey));
    // A cache stored for time 100 serves calls with 100 or less; 101 asks the service again. A
    // changed query also asks again.
    if (!stored.empty() && cacheTime >= updateTime && query == GetQueryKey()) {
        nlohmann::json cached = Plinth::ParseJson(stored, "the stored prices");
        if (!cached.is_discarded()) {
            ApplyPrices(cached);
            return;
        }
        Report("UpdatePrices", "the cached prices do not parse, asking again");
    }
    // Registered before the send, so it is in place when the reply is handled.
    GetSuccessCallbacks().Add(
        [this, updateTime](Utils::ResponseData* response) {
            const nlohmann::json& result = response->GetResult(-1);
            // Looked up again when the reply arrives; without it the prices are still applied,
            // just not stored.
            if (Utils::Utils* store = GetUtils()) {
                store->SetStoredString(kPricesKey, Utils::CompactText(result));
                // Stores the caller's update time, not the clock, because that is what the next
                // call compares with.
                store->SetStoredString(kCacheTimeKey, std::to_string(updateTime));
                store->SetStoredString(kQueryKey, GetQueryKey());
            }
            ApplyPrices(result);
        },
        true);
    BaseCommand::Send(true);
}

std::string GetPrices::GetQueryKey() const
{
    std::string key;
    for (const std::string& id : m_ProductIds)
        key += id;
    for (int32_t field : m_InfoFields)
        key += static_cast<char>(field);
    return key;
}

// Clears the old prices first, so a result without a usable list leaves none. The event fires in
// either case.
void GetPrices::ApplyPrices(const nlohmann::json& result)
{
    m_Prices.clear();
    const nlohmann::json* list = nullptr;
    if (result.is_object()) {
        auto it = result.find("prices");
        if (it != result.end() && (it->is_array() || it->is_object()))
            list = &*it;
    }
    if (list != nullptr) {
        for (const nlohmann::json& element : *list) {
            if (!element.is_array() && !element.is_object()) {
                Report("ApplyPrices",
                       std::string("skipped a price, a ") + element.type_name() + " and not a list");
                continue;
            }
            PriceObj price(this);
            try {
                size_t k = 0;
                for (const nlohmann::json& value : element) {
                    if (k == m_InfoFields.size())
                        break;
                    // The index advances before the null check, so a null still uses up its field.
                    // With fields name, code, price, the element ["Gold", null, "1.99"] sets the
                    // name and the price. Values beyond the last field are ignored, and a short
                    // element leaves the rest unset.
                    const int32_t field = m_InfoFields[k++];
                    if (!value.is_null())
                        Fill(price, field, value);
                }
            } catch (const nlohmann::json::exception& error) {
                Report("ApplyPrices", std::string("skipped a price: ") + error.what());
                // The price is dropped whole, including fields already filled, and the loop goes
                // on with the next one.
                continue;
            }
            m_Prices.push_back(price);
        }
    }
    m_PricesUpdated.Fire();
}

nlohmann::json* GetPrices::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    if (!m_ProductIds.empty())
        payload["products"] = m_ProductIds;
    if (!m_InfoFields.empty()) {
        nlohmann::json info = nlohmann::json::array();
        for (int32_t field : m_InfoFields)
            info.push_back(field >= 0 && field <= kCode ? kInfoNames[field] : "");
        payload["info"] = std::move(info);
    }
    return &payload;
}

// Without a console the message is dropped.
void GetPrices::Report(const char* operation, const std::string& what) const
{
    if (Utils::BaseConsole* console = GetConsole())
        console->Log(Utils::BaseConsole::Error, "GetPrices::%s('<red>%s</>')", operation, what.c_str());
}
}
}
