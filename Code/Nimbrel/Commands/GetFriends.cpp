/*
 * Builds the friends request from the public members.
 */
#include "Nimbrel/Commands/GetFriends.h"

#include "Nimbrel/Commands/IdKindKeys.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
nlohmann::json* GetFriends::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    // A kind without a key leaves the ids out; flags depend on sendFlags alone, even when empty.
    if (const char* key = GetFriendsKey(idKind))
        payload[key] = nlohmann::json(ids);
    if (sendFlags != 0)
        payload["flags"] = nlohmann::json(flags);
    return &payload;
}
}
}
