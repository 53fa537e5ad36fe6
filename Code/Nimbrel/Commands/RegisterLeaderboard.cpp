#include "Nimbrel/Commands/RegisterLeaderboard.h"

#include "Nimbrel/Context/LimitedLeaderboard.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Leaderboard.h"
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

void RegisterLeaderboard::MarkLimitedLeaderboard(const std::string& lid)
{
    Modules::Leaderboard* module =
        GetManager() != nullptr ? GetManager()->GetModule<Modules::Leaderboard>() : nullptr;
    if (module == nullptr || module->GetFactory() == nullptr)
        return;
    if (auto* limited = dynamic_cast<Context::LimitedLeaderboard*>(module->GetFactory()->Find(lid)))
        limited->SetExists(true);
}
}
}
