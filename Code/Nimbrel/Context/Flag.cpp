#include "Nimbrel/Context/Flag.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
Flag::Flag(const std::string& key, uint32_t kinds)
    : m_Key(key), m_Kinds(kinds), m_Value(std::make_unique<nlohmann::json>())
{}

Flag::~Flag() = default;

bool Flag::Accepts(const nlohmann::json& value) const
{
    const auto kind = static_cast<uint32_t>(value.type());
    return kind < 32 && (m_Kinds & (1u << kind)) != 0;
}

bool Flag::Apply(Commands::BaseCommand* command, const nlohmann::json& value)
{
    if (!Accepts(value))
        return false;
    const bool changed = value != *m_Value;
    *m_Value = value;
    // The callbacks get the flag's own copy: the update data may go before they return.
    m_Callbacks.Fire(command, *m_Value, changed);
    return true;
}
}
}
