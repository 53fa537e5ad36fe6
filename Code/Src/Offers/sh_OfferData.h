// One offer as the game services describe it: its data (the "typeName", "contentAvailable" and typed
// properties), its reward and price, the content package and script it needs, its time span, its
// flags and the content downloads tried. A default record is the empty one: null JSON, empty texts,
// zeros and false.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Skyhaul::Offers
{
struct OfferData
{
    // Objects of amounts by currency name; empty objects in a record built from the server.
    nlohmann::json reward;
    nlohmann::json price;
    nlohmann::json data;
    // The content package: the server that holds it, its folder there, its file name and its
    // content hash, which also names its version.
    std::string cdn;
    std::string dlcPath;
    std::string dlc;
    std::string hash;
    // The full resource name of the offer's script.
    std::string script;
    std::string typeName;
    int32_t id = 0;
    bool popup = false;
    // Only the ended offers that the game asks for afterwards are forced on the script.
    bool forced = false;
    // The offer's script may clear it, so that a removal from the server leaves the offer running.
    bool deletable = false;
    // Server seconds.
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    int32_t attempts = 0;
};
}
