// One offer as the game services describe it: its data (the "typeName", "contentAvailable" and typed
// properties), the content package it needs, its time span and the content downloads tried.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Skyhaul::Offers
{
struct OfferData
{
    nlohmann::json data;
    // The content package: its name, the version the offer needs, and the two texts its download
    // asks for.
    std::string packageName;
    std::string contentVersion;
    std::string downloadPath;
    std::string downloadHash;
    // Server seconds.
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    int32_t attempts = 0;
};
}
