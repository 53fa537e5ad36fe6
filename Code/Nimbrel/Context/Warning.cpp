#include "Nimbrel/Context/Warning.h"

#include "Nimbrel/Context/EntryReaders.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
Warning::Warning(const Object* owner, const nlohmann::json& entry)
    : BaseData(owner, entry, 0), m_Data(std::make_unique<nlohmann::json>())
{
    if (!entry.is_object())
        return;
    if (entry.contains("code"))
        m_Code = ReadInt32(entry["code"]);
    if (entry.contains("msg"))
        m_Msg = entry["msg"].get<std::string>();
    if (entry.contains("data"))
        *m_Data = entry["data"];
}

Warning::~Warning() = default;
}
}
