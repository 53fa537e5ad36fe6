/*
 * Nests a copy of the open-session command's payload inside the login command's own base payload.
 */
#include "Nimbrel/Plugins/HarbrookId/Commands/Login.h"

#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Manager.h"
#include "Plinth/Plinth.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Plugins
{
namespace HarbrookId
{
namespace Commands
{
nlohmann::json* Login::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    auto* openSession = GetManager()->GetCommand<Nimbrel::Commands::OpenSession>();
    // The manager must hold an open-session command, since its payload is dereferenced next.
    PLINTH_ASSERT(openSession != nullptr);
    payload["session"] = *openSession->BuildData();
    return &payload;
}
}
}
}
}
