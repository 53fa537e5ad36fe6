// Answers a server message or a remote notification. The caller sets the members before it sends, or
// SendPush sets them for a notification's answer; they keep their values between sends.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <cstdint>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class HandleMessage : public BaseCommand
{
public:
    // A button of this value is not sent.
    static constexpr int32_t kNoButton = -2;

    explicit HandleMessage(const Object* owner) : BaseCommand(owner, "handle-msg", 1, 0) {}

    // Sends at once, without a button.
    int SendPush(const std::string& mid, const std::string& action);

    nlohmann::json* BuildData() override;

    std::string type;
    std::string mid;
    std::string action;
    int32_t button = -1;
};
}
}
