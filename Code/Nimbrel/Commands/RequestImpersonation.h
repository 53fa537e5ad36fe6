// "impersonation-request": asks to act as another player, naming the channel on which the answer is
// expected. Payload {"player", "responseChannel"}, empty texts until set; the fields keep their values
// until the next send.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <string>

namespace Nimbrel
{
namespace Commands
{
class RequestImpersonation : public BaseCommand
{
public:
    explicit RequestImpersonation(const Object* owner) : BaseCommand(owner, "impersonation-request", 1, 0) {}

    using BaseCommand::Send;
    // Takes the two texts as the fields and sends with the listener; the result is the manager's.
    int Send(std::string player, std::string responseChannel, void* listener, bool now);

    nlohmann::json* BuildData() override;
    const std::string& GetPlayer() const { return m_Player; }
    const std::string& GetResponseChannel() const { return m_ResponseChannel; }

private:
    std::string m_Player;
    std::string m_ResponseChannel;
};
}
}
