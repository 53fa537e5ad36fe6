/*
 * Reads an event's code and id from a server entry, and reports the event as handled by sending
 * that id through the manager's command.
 */
#include "Nimbrel/Context/Event.h"

#include "Nimbrel/Commands/HandleEvent.h"
#include "Nimbrel/Context/EntryReaders.h"
#include "Nimbrel/Manager.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
Event::Event(const Object* owner, const nlohmann::json& entry, int kind)
    : BaseData(owner, entry, kind), m_Code(ReadInt32(entry.at("code"))),
      m_Eid(entry.at("eid").get<std::string>())
{}

Event::~Event() = default;

void Event::Handle(bool now)
{
    Commands::HandleEvent* command =
        GetManager() != nullptr ? GetManager()->GetCommand<Commands::HandleEvent>() : nullptr;
    if (command == nullptr)
        return;
    m_HandleList.push_back(m_Eid);
    command->Send(m_HandleList, now);
    // Emptied so that a second Handle sends the id once, not twice.
    m_HandleList.clear();
}
}
}
