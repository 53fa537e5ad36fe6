// What the state saver keeps of one request: copied from its builder, so that the saver reads no
// builder that another thread may change while it writes.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand;
}
namespace Utils
{
class RequestBuilder;

struct SavedRequest
{
    std::vector<const Commands::BaseCommand*> commands;
    nlohmann::json payloads = nlohmann::json::array();
    std::map<std::string, std::string> blobs;
    std::string playerId;
    // Sent at least once: a restart sends it again under the session and index it went out with,
    // so that the server knows a resend of a request it answered.
    bool sent = false;
    nlohmann::json sess;
    uint64_t index = 0;

    // A builder that was sent carries its send time and the body of its last send.
    static SavedRequest From(RequestBuilder& builder, bool sent);
};
}
}
