// "get-lboard": asks for one leaderboard by its id, with its name when asked. The payload is prepared
// by Send and travels as prepared.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <string>

namespace Nimbrel
{
namespace Context
{
class Leaderboard;
}
namespace Commands
{
class GetLeaderboard : public BaseCommand
{
public:
    explicit GetLeaderboard(const Object* owner) : BaseCommand(owner, "get-lboard", 1, 0) {}

    // {"lid": lid, "name": name only with withName}, then the send; the result is the manager's.
    int Send(const Context::Leaderboard* leaderboard, bool now, bool withName);
    int Send(const std::string& lid, const std::string& name, bool now, bool withName);
    using BaseCommand::Send;
    // The prepared payload, unchanged.
    nlohmann::json* BuildData() override;
};
}
}
