// Deactivates the player's account in two steps: a first send without a token, whose reply carries
// the token that a second send confirms. The token travels with one request only.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <string>

namespace Nimbrel
{
namespace Commands
{
class Deactivate : public BaseCommand
{
public:
    explicit Deactivate(const Object* owner) : BaseCommand(owner, "deactivate", 1, 0) {}

    using BaseCommand::Send;
    // Without a token.
    int Send(bool now) override;
    int Send(const std::string& token, bool now);

    nlohmann::json* BuildData() override;
    const std::string& GetToken() const { return m_Token; }

private:
    std::string m_Token;
};
}
}
