// "impersonation-response": answers an impersonation request by its id, with a code and whether it
// is allowed. Payload {"requestId", "code", "allowed"}: empty texts and false until set; the fields
// keep their values until the next send.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <string>

namespace Nimbrel
{
namespace Commands
{
class ImpersonationResponse : public BaseCommand
{
public:
    explicit ImpersonationResponse(const Object* owner) : BaseCommand(owner, "impersonation-response", 1, 0)
    {}

    using BaseCommand::Send;
    // Takes the three values as the fields and sends with the listener; the result is the manager's.
    int Send(std::string requestId, std::string code, bool allowed, void* listener, bool now);

    nlohmann::json* BuildData() override;
    const std::string& GetRequestId() const { return m_RequestId; }
    const std::string& GetCode() const { return m_Code; }
    bool IsAllowed() const { return m_Allowed; }

private:
    std::string m_RequestId;
    std::string m_Code;
    bool m_Allowed = false;
};
}
}
