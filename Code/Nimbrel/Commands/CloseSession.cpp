/*
 * Hooks the command's own success callback at construction, so a reply can suspend the session.
 */
#include "Nimbrel/Commands/CloseSession.h"

#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Utils/ResponseData.h"

namespace Nimbrel
{
namespace Commands
{
CloseSession::CloseSession(const Object* owner) : BaseCommand(owner, "close-session", 1, 0)
{
    GetSuccessCallbacks().Add([this](Utils::ResponseData* response) { OnSuccess(response); }, false);
}

bool CloseSession::OnSuccess(Utils::ResponseData* response)
{
    // A null or unapplied reply changes nothing; otherwise the result is true even without a
    // session.
    if (response == nullptr || !response->AppliesServerFields())
        return false;
    if (GetSession() != nullptr)
        GetSession()->Suspend();
    return true;
}
}
}
