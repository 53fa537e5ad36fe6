/*
 * Holds a receipt between Send and the build of the payload, which copies it in and then clears
 * it.
 */
#include "Nimbrel/Commands/Buy.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
Buy::Buy(const Object* owner) : BaseCommand(owner, "buy", 1, 0), m_Receipt(std::make_unique<nlohmann::json>())
{}

Buy::~Buy() = default;

int Buy::Send(const std::string& receipt, bool now)
{
    *m_Receipt = receipt;
    return BaseCommand::Send(now);
}

nlohmann::json* Buy::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    const nlohmann::json& receipt = *m_Receipt;
    const bool emptyContainer = (receipt.is_object() || receipt.is_array()) && receipt.empty();
    // Null is the state before the first Send and an empty object the state after a build; neither
    // adds a receipt key.
    if (!receipt.is_null() && !emptyContainer) {
        payload["receipt"] = receipt;
        *m_Receipt = nlohmann::json::object();
    }
    return &payload;
}
}
}
