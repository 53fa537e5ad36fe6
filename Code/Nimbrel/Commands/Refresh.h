// Keeps the session alive and fetches the server fields; a batch carries it at most once.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

namespace Nimbrel
{
namespace Commands
{
class Refresh : public BaseCommand
{
public:
    explicit Refresh(const Object* owner) : BaseCommand(owner, "refresh", 0, 0) {}
};
}
}
