// "get-prices": the store's prices of the game's products, cached across launches. The game names
// the products and the info fields (indices into "name", "product_id", "price", "default", "code")
// and switches the query on; the open-session answer's price time then either applies the cached
// prices, when they answered that time or a later one for the same query, or asks again.
//
// Cache keys: "prices" (the last result as compact JSON text), "pricesCacheTime" (the update time
// it answered, decimal) and "pricesQuery" (the query key it answered).
//
// Outside input: a result that is not an object or has no "prices" empties the prices; a price
// element that is not a list or object, or whose value has the wrong kind for its field, is skipped
// with one log line; cached text that does not parse is fetched again.
//
// Threads: everything on the main thread, where the replies are processed. The listener list locks
// itself.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Utils/CallbackList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class PriceObj : public Object
{
public:
    explicit PriceObj(const Object* owner) : Object(owner) {}
    PriceObj(const PriceObj& other);
    PriceObj& operator=(const PriceObj& other);

    std::string price;
    std::string productId;
    std::string defaultPrice;
    std::string name;
    int32_t code = -1;
};

class GetPrices : public BaseCommand
{
public:
    using PricesUpdatedListeners = Utils::CallbackList<>;

    static constexpr const char* kPricesKey = "prices";
    static constexpr const char* kCacheTimeKey = "pricesCacheTime";
    static constexpr const char* kQueryKey = "pricesQuery";
    static constexpr int32_t kName = 0;
    static constexpr int32_t kProductId = 1;
    static constexpr int32_t kPrice = 2;
    static constexpr int32_t kDefault = 3;
    static constexpr int32_t kCode = 4;

    explicit GetPrices(const Object* owner);
    ~GetPrices() override;

    // Off by default: UpdatePrices then does nothing.
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    void SetProductIds(const std::vector<std::string>& ids) { m_ProductIds = ids; }
    const std::vector<std::string>& GetProductIds() const { return m_ProductIds; }
    void SetInfoFields(const std::vector<int32_t>& fields) { m_InfoFields = fields; }
    const std::vector<int32_t>& GetInfoFields() const { return m_InfoFields; }

    // The prices' update time of the service, from the open-session answer.
    void UpdatePrices(uint64_t updateTime);
    // The product ids in order, then one character per info field with the field's index as value.
    std::string GetQueryKey() const;
    // Replaces the prices with the result's "prices" and tells the listeners.
    void ApplyPrices(const nlohmann::json& result);
    // {"products": ids when any, "info": field names when any; an unknown index gives ""}.
    nlohmann::json* BuildData() override;

    const std::vector<PriceObj>& GetPriceList() const { return m_Prices; }
    PricesUpdatedListeners& GetPricesUpdatedListeners() { return m_PricesUpdated; }

private:
    void Report(const char* operation, const std::string& what) const;

    PricesUpdatedListeners m_PricesUpdated;
    bool m_Enabled = false;
    std::vector<std::string> m_ProductIds;
    std::vector<int32_t> m_InfoFields;
    std::vector<PriceObj> m_Prices;
};
}
}
