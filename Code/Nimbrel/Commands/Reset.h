// "reset": asks the service to reset the player; the payload is empty.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

namespace Nimbrel
{
namespace Commands
{
class Reset : public BaseCommand
{
public:
    explicit Reset(const Object* owner) : BaseCommand(owner, "reset", 1, 0) {}
};
}
}
