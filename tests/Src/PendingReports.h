// What a purchase or a task reports, as the tests read it back: the telemetry records of one type that
// the client's event channel holds, and the ad system stand-in's calls for one event.
#pragma once

#include "AdSystem/StandInCalls.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestSender.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace TestSupport
{
// Each record from its type on, as compact JSON.
inline std::vector<std::string> PendingTelemetry(const Nimbrel::Manager& client, const char* type)
{
    std::vector<std::string> records;
    for (const nlohmann::json& pending :
         client.GetSession()->GetRequestSender()->GetChannels().GetEvents().GetPending()) {
        const nlohmann::json record = nlohmann::json::parse(pending.at("val").get<std::string>());
        const nlohmann::json fields(record.begin() + 2, record.end());
        if (fields.at(0) == type)
            records.push_back(fields.dump());
    }
    return records;
}

inline std::vector<std::string> AdEventCalls(const char* event)
{
    std::vector<std::string> sent;
    for (const std::string& call : adsystem::StandInCalls::GetCalls())
        if (call.find(event) != std::string::npos)
            sent.push_back(call);
    return sent;
}
}
