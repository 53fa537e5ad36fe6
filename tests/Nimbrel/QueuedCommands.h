// Every command waiting for the session, as [wire name, payload], in batch order: what the next
// requests will carry.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"

#include <nlohmann/json.hpp>

namespace TestSupport
{
inline nlohmann::json QueuedCommands(Nimbrel::Manager& client)
{
    nlohmann::json all = nlohmann::json::array();
    for (auto* builder : client.GetRequestBuildersHolder().GetBuilders(true)) {
        auto& request = builder->GetRequestData();
        for (size_t i = 0; i < request.GetCommands().size(); ++i)
            all.push_back({request.GetCommands()[i]->GetName(), request.GetPayloads()[i]});
    }
    return all;
}
}
