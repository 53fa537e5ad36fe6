// Commands hand themselves to the manager; a form without data passes null so the command builds it.
#include "Nimbrel/Commands/BaseCommand.h"

#include "Nimbrel/Manager.h"
#include "Plinth/Plinth.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
// The third argument here is restorable, not the duplicate rule; duplicates are allowed.
BaseCommand::BaseCommand(const Object* owner, const char* name, int restorable)
    : BaseCommand(owner, name, 1, restorable)
{}

BaseCommand::BaseCommand(const Object* owner, const char* name, int allowDuplicates, int restorable)
    : Object(owner), m_Name(name), m_Payload(std::make_unique<nlohmann::json>(nlohmann::json::object())),
      m_AllowDuplicates(allowDuplicates), m_Restorable(restorable)
{}

// Defined here because the header only forward-declares the JSON type, and the unique_ptr needs it
// complete to destroy it.
BaseCommand::~BaseCommand() = default;

int BaseCommand::Send(bool now)
{
    return Send(nlohmann::json(), nullptr, now);
}

int BaseCommand::Send(const nlohmann::json& data, bool now)
{
    return Send(data, nullptr, now);
}

int BaseCommand::Send(void* listener, bool now)
{
    return Send(nlohmann::json(), listener, now);
}

// The shorter forms end up here through virtual dispatch, so overriding this one affects them too.
// The command must already have a manager.
int BaseCommand::Send(const nlohmann::json& data, void* listener, bool now)
{
    PLINTH_ASSERT(GetManager() != nullptr);
    return GetManager()->Send(this, data, listener, now);
}

// The command keeps ownership, and the next build overwrites the content, so no key from an
// earlier send remains.
nlohmann::json* BaseCommand::BuildData()
{
    *m_Payload = nlohmann::json::object();
    return m_Payload.get();
}
}
}
