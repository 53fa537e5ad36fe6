// Asks for the player's friends among the given ids of one identity kind. The caller sets the members
// before it sends; they keep their values between sends.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class GetFriends : public BaseCommand
{
public:
    static constexpr int32_t kNoKind = 9;

    explicit GetFriends(const Object* owner) : BaseCommand(owner, "get-friends", 1, 0) {}

    nlohmann::json* BuildData() override;

    std::vector<std::string> ids;
    std::vector<std::string> flags;
    int32_t idKind = kNoKind;
    // Not 0: the flags are sent.
    int32_t sendFlags = 0;
};
}
}
