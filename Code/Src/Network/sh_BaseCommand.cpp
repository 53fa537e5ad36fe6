/*
 * Hands construction and the four sends on to the client's command unchanged, adding a fixed
 * restorable value and a CanSend that answers true until a subclass overrides it.
 */
#include "Src/Network/sh_BaseCommand.h"

namespace Skyhaul
{
namespace
{
constexpr int kGameCommandRestorable = 0;
}

BaseCommand::BaseCommand(Nimbrel::Object* owner, const char* name) : BaseCommand(owner, name, 1) {}

BaseCommand::BaseCommand(Nimbrel::Object* owner, const char* name, int allowDuplicates)
    : Nimbrel::Commands::BaseCommand(owner, name, allowDuplicates, kGameCommandRestorable)
{}

BaseCommand::~BaseCommand() = default;

int BaseCommand::Send(bool now)
{
    // The qualified name bypasses virtual dispatch; a plain Send(now) would enter this override
    // again without end.
    return Nimbrel::Commands::BaseCommand::Send(now);
}

int BaseCommand::Send(const nlohmann::json& data, bool now)
{
    return Nimbrel::Commands::BaseCommand::Send(data, now);
}

int BaseCommand::Send(void* listener, bool now)
{
    return Nimbrel::Commands::BaseCommand::Send(listener, now);
}

int BaseCommand::Send(const nlohmann::json& data, void* listener, bool now)
{
    return Nimbrel::Commands::BaseCommand::Send(data, listener, now);
}

bool BaseCommand::CanSend()
{
    return true;
}
}
