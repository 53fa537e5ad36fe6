#include "Nimbrel/Modules/Leaderboard.h"

#include "Nimbrel/Context/LimitedLeaderboard.h"

namespace Nimbrel
{
namespace Modules
{
Leaderboard::Leaderboard(const Object* owner)
    : ContentIdModule(owner, "Leaderboard", "lboards", "lid", "lcid", kContentStoreKey, kListStoreKey)
{
    factory->AddCreator([this](const nlohmann::json& entry) -> Context::Leaderboard* {
        auto reg = entry.find("reg");
        if (reg == entry.end() || reg->is_null())
            return new Context::Leaderboard(this, entry, 0);
        return new Context::LimitedLeaderboard(this, entry);
    });
}

Leaderboard::~Leaderboard() = default;
}
}
