// The base of every command the game itself sends: the client's command with one more question,
// whether a deferred request of it may go out now. The bridge drains its deferred commands by it.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

namespace Skyhaul
{
class BaseCommand : public Nimbrel::Commands::BaseCommand
{
public:
    // A batch may hold the command more than once.
    BaseCommand(Nimbrel::Object* owner, const char* name);
    BaseCommand(Nimbrel::Object* owner, const char* name, int allowDuplicates);
    ~BaseCommand() override;

    int Send(bool now) override;
    int Send(const nlohmann::json& data, bool now) override;
    int Send(void* listener, bool now) override;
    int Send(const nlohmann::json& data, void* listener, bool now) override;

    // Whether a deferred request may go out now; a plain game command always may.
    virtual bool CanSend();
};
}
