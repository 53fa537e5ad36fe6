#include "Nimbrel/Context/ComplexEvent.h"

#include "Nimbrel/Context/EntryReaders.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
ComplexEvent::ComplexEvent(const Object* owner, const nlohmann::json& entry)
    : Event(owner, entry, 1), m_Action(ReadInt32(entry.at("action"))),
      m_Flag(entry.contains("flag") ? entry["flag"].get<std::string>() : std::string()),
      m_Value(std::make_unique<nlohmann::json>(entry.at("value")))
{}

ComplexEvent::~ComplexEvent() = default;
}
}
