// The account plugin's login command. Its payload carries the open-session payload under "session",
// which consumes the open-session command's extra keys; its success result may carry the player's
// "email".
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

namespace Nimbrel
{
namespace Plugins
{
namespace HarbrookId
{
namespace Commands
{
class Login : public Nimbrel::Commands::BaseCommand
{
public:
    explicit Login(const Object* owner) : BaseCommand(owner, "harbrook-id-login", 0, 0) {}

    nlohmann::json* BuildData() override;
};
}
}
}
}
