// Closes the session when the app goes to the background. Its own success callback marks the session
// as suspended when the reply's server fields were applied.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

namespace Nimbrel
{
namespace Utils
{
class ResponseData;
}
namespace Commands
{
class CloseSession : public BaseCommand
{
public:
    explicit CloseSession(const Object* owner);

    // True when the reply suspends the session: a reply processed while the session shut its queue
    // down leaves it alone.
    bool OnSuccess(Utils::ResponseData* response);
};
}
}
