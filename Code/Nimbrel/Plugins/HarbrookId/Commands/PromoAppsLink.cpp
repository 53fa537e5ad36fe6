// The promo-apps link command and its payload.
#include "Nimbrel/Plugins/HarbrookId/Commands/PromoAppsLink.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Plugins
{
namespace HarbrookId
{
namespace Commands
{
PromoAppsLink::PromoAppsLink(const Object* owner) : BaseCommand(owner, "harbrook-id-promo-apps-link", 0, 0) {}

int PromoAppsLink::Send(const std::string& sourcePlayerId, const std::string& sourceProject, void* listener,
                        bool now)
{
    // Kept before the base Send runs, because BuildData reads both members; the inherited Send
    // overload reuses whatever was kept last.
    m_SourcePlayerId = sourcePlayerId;
    m_SourceProject = sourceProject;
    return BaseCommand::Send(listener, now);
}

nlohmann::json* PromoAppsLink::BuildData()
{
    // Each inner pair starts with a string, so this becomes a JSON object, replacing the whole
    // previous payload.
    Payload() = {{"src_pid", m_SourcePlayerId}, {"src_project", m_SourceProject}};
    return &Payload();
}
}
}
}
}
