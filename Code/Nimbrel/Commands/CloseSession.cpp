#include "Nimbrel/Commands/CloseSession.h"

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
    if (response == nullptr || !response->AppliesServerFields())
        return false;
    // TODO(session): the session's suspended flag ("susp") is set here once the session lands.
    return true;
}
}
}
