// Sends a reward to another player, named by an identity kind and id. The caller sets the members
// before it sends; they keep their values between sends.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class SendRewardTo : public BaseCommand
{
public:
    static constexpr int32_t kNoKind = 9;

    explicit SendRewardTo(const Object* owner);
    ~SendRewardTo() override;

    nlohmann::json* BuildData() override;

    int32_t recipientKind = kNoKind;
    std::string recipientId;
    // Null until the caller sets it; sent as it is.
    nlohmann::json& Reward() { return *m_Reward; }

private:
    std::unique_ptr<nlohmann::json> m_Reward;
};
}
}
