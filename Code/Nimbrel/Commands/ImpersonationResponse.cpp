#include "Nimbrel/Commands/ImpersonationResponse.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
int ImpersonationResponse::Send(std::string requestId, std::string code, bool allowed, void* listener,
                                bool now)
{
    m_RequestId = std::move(requestId);
    m_Code = std::move(code);
    m_Allowed = allowed;
    return BaseCommand::Send(listener, now);
}

nlohmann::json* ImpersonationResponse::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    payload["requestId"] = m_RequestId;
    payload["code"] = m_Code;
    payload["allowed"] = m_Allowed;
    return &payload;
}
}
}
