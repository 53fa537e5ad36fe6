// The account plugin's "harbrook-id-promo-apps-link": links the player to a source account of
// another project. A batch holds it at most once.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <string>

namespace Nimbrel
{
namespace Plugins
{
namespace HarbrookId
{
namespace Commands
{
class PromoAppsLink : public Nimbrel::Commands::BaseCommand
{
public:
    explicit PromoAppsLink(const Object* owner);

    // Keeps the two strings and sends the command.
    int Send(const std::string& sourcePlayerId, const std::string& sourceProject, void* listener, bool now);
    using BaseCommand::Send;
    // {"src_pid": source player id, "src_project": source project}
    nlohmann::json* BuildData() override;

private:
    std::string m_SourcePlayerId;
    std::string m_SourceProject;
};
}
}
}
}
