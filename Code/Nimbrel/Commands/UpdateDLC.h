// Asks the server for the current content list; the payload is empty.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

namespace Nimbrel
{
namespace Commands
{
class UpdateDLC : public BaseCommand
{
public:
    explicit UpdateDLC(const Object* owner) : BaseCommand(owner, "update-dlc", 1, 0) {}
};
}
}
