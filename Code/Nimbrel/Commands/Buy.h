// A store purchase. The receipt travels with one request only: the build that sends it resets it.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <memory>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class Buy : public BaseCommand
{
public:
    explicit Buy(const Object* owner);
    ~Buy() override;

    using BaseCommand::Send;
    // The receipt is sent as a JSON string holding the text.
    int Send(const std::string& receipt, bool now);

    nlohmann::json* BuildData() override;
    const nlohmann::json& GetReceipt() const { return *m_Receipt; }

private:
    std::unique_ptr<nlohmann::json> m_Receipt;
};
}
}
