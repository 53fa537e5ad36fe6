// The rewards the service lists under "rewards", by "rid": calendar-day rewards (code 1) as daily
// rewards, every other code as a plain reward. An entry without a text "rid" or a numeric "code" is
// skipped with a log line.
#pragma once

#include "Nimbrel/Context/Reward.h"
#include "Nimbrel/Modules/FactoryDataModule.h"

namespace Nimbrel
{
namespace Modules
{
class Reward : public FactoryDataModule<Context::Reward>
{
public:
    explicit Reward(const Object* owner);
    ~Reward() override;
};
}
}
