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
    // The content package: the server that holds it, its folder there, its file name and its
    // content hash, which also names its version.
    std::string cdn;
    std::string dlcPath;
    std::string dlc;
    std::string hash;
    // Server seconds.
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    int32_t attempts = 0;
};
}
