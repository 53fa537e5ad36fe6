/*
 * Keeps the token from Send until the build that uses it, then clears it.
 */
#include "Nimbrel/Commands/Deactivate.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
int Deactivate::Send(bool now)
{
    // Drops a token that was set but never built into a request.
    m_Token.clear();
    return BaseCommand::Send(now);
}

int Deactivate::Send(const std::string& token, bool now)
{
    m_Token = token;
    return BaseCommand::Send(now);
}

nlohmann::json* Deactivate::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    if (!m_Token.empty()) {
        payload["token"] = m_Token;
        m_Token.clear();
    }
    return &payload;
}
}
}
