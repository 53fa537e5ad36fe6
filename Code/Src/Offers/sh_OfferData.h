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
    // The reward and price objects; one built from offer data holds empty objects for none.
    nlohmann::json reward;
    nlohmann::json price;
    // The full resource name of the offer's script, and the offer's kind.
    std::string script;
    std::string typeName;
    int32_t id = 0;
    // The data's "popup" is the text "true".
    bool popup = false;
    // Set only for an ended offer that the server hands back; the script is told so.
    bool forced = false;
    // Cleared when the script disables the offer's deletion.
    bool deletable = false;
    // Server seconds.
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    int32_t attempts = 0;
};
}
