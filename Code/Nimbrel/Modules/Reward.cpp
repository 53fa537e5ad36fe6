#include "Nimbrel/Modules/Reward.h"

#include "Nimbrel/Context/DailyReward.h"
#include "Nimbrel/Context/EntryReaders.h"

namespace Nimbrel
{
namespace Modules
{
Reward::Reward(const Object* owner) : FactoryDataModule(owner, "Reward", "rewards", "rid")
{
    factory->AddCreator([this](const nlohmann::json& entry) -> Context::Reward* {
        if (Context::ReadInt32(entry.at("code")) == Context::Reward::kDailyCode)
            return new Context::DailyReward(this, entry);
        return new Context::Reward(this, entry, 0);
    });
}

Reward::~Reward() = default;
}
}
