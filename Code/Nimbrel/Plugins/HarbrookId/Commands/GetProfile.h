// The account plugin's profile command, "harbrook-id-profile-get": Send asks for the signed-in
// player's account profile, and the command's success and failure lists hear the answer (the result
// for the command is the profile). It carries no payload of its own. Callers may replace it with a
// twin that overrides Send. Main thread.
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
class GetProfile : public Nimbrel::Commands::BaseCommand
{
public:
    static constexpr const char* kName = "harbrook-id-profile-get";

    explicit GetProfile(const Object* owner) : BaseCommand(owner, kName, 0, 0) {}
};
}
}
}
}
