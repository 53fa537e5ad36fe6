#include "Nimbrel/Commands/RegisterLeaderboard.h"

#include "Nimbrel/Utils/ResponseData.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
void RegisterLeaderboard::Setup(const Object* source)
{
    BaseCommand::Setup(source);
    if (source == nullptr || m_Listening)
        return;
    m_Listening = true;
    GetSuccessCallbacks().Add(
        [this](Utils::ResponseData* response) {
            const nlohmann::json& result = response->GetResult(-1);
            auto lid = result.find("lid");
            if (lid != result.end() && lid->is_string())
                MarkLimitedLeaderboard(lid->get<std::string>());
        },
        false);
}

nlohmann::json* RegisterLeaderboard::BuildData()
{
    return &Payload();
}

void RegisterLeaderboard::MarkLimitedLeaderboard(const std::string&)
{
    // TODO(leaderboard module): the limited-leaderboard record and the module that keeps it land in
    // another change; then this finds the module's context of the id (GetModule) and, when it is a
    // limited one, calls SetExists(true).
}
}
}
