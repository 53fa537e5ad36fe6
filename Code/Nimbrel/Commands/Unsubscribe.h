// Ends a subscription instance's channel on the server; a destroyed instance sends it.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <string>

namespace Nimbrel
{
namespace Commands
{
class Unsubscribe : public BaseCommand
{
public:
    explicit Unsubscribe(const Object* owner) : BaseCommand(owner, "unsubscribe", 1, 0) {}

    using BaseCommand::Send;
    // Swaps the two texts with the members, so the caller's texts receive the previous values.
    int Send(std::string& id, std::string& channel, bool now);

    nlohmann::json* BuildData() override;
    const std::string& GetInstanceId() const { return m_InstanceId; }
    const std::string& GetChannel() const { return m_Channel; }

private:
    std::string m_InstanceId;
    std::string m_Channel;
};
}
}
