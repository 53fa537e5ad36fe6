// The subscribe and unsubscribe commands, which the subscription manager sends for its channels.
// Their payloads are built by their senders.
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

class Unsubscribe : public BaseCommand
{
public:
    explicit Unsubscribe(const Object* owner) : BaseCommand(owner, "unsubscribe", 1, 0) {}
};
}
}
