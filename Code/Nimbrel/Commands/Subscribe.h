// The subscribe command, which the subscription manager sends for its channels. Its payload is built
// by its sender.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

namespace Nimbrel
{
namespace Commands
{
class Subscribe : public BaseCommand
{
public:
    explicit Subscribe(const Object* owner) : BaseCommand(owner, "subscribe", 1, 0) {}
};
}
}
