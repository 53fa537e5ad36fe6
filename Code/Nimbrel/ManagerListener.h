// What the game implements to hear from the game-services client (the game's bridge).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand;
}
namespace Context
{
class DLC;
}
namespace Utils
{
class RequestSender;
class RequestData;
}

class ManagerListener
{
public:
    virtual ~ManagerListener() = default;
    virtual void OnDataUpdate(Commands::BaseCommand* command, const nlohmann::json& update,
                              bool newSession) = 0;
    virtual void OnSessionEnded() = 0;
    virtual void OnRequestSenderReady(Utils::RequestSender* sender) = 0;
    virtual void OnRequestSent(Utils::RequestData* request) = 0;
    virtual void OnDLCParsed(Context::DLC* dlc, bool fromStore) = 0;
    virtual void OnRlChanged() = 0;
};
}
