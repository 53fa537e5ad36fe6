// "subscribe": asks the server to push a channel's events to a subscription instance id, with the
// instance's arguments. Payload {"id", "channel", "args"}, args null when none were given; the fields
// keep their values until the next send.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class Subscribe : public BaseCommand
{
public:
    explicit Subscribe(const Object* owner);
    ~Subscribe() override;

    using BaseCommand::Send;
    // Takes the three values as the fields and sends with the listener; the result is the manager's.
    int Send(std::string id, std::string channel, nlohmann::json args, void* listener, bool now);

    nlohmann::json* BuildData() override;
    const std::string& GetInstanceId() const { return m_InstanceId; }
    const std::string& GetChannel() const { return m_Channel; }
    const nlohmann::json& GetArgs() const { return *m_Args; }

private:
    std::string m_InstanceId;
    std::string m_Channel;
    std::unique_ptr<nlohmann::json> m_Args;
};
}
}
