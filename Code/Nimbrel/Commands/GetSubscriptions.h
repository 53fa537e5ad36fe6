// "get-subscriptions": asks for the player's subscriptions again; a batch carries it at most once and
// it has no payload. Its reply's "subscriptions" become the session's player subscriptions.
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
class GetSubscriptions : public BaseCommand
{
public:
    explicit GetSubscriptions(const Object* owner);

    // The success callback: the result's "subscriptions", or an empty object when the result has
    // none, replace the session's player subscriptions.
    void OnSuccess(Utils::ResponseData* response);
};
}
}
