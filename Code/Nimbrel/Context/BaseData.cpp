// Server data records keep their own copy of the entry.
#include "Nimbrel/Context/BaseData.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
BaseData::BaseData(const Object* owner, const nlohmann::json& entry, int kind)
    : Object(owner), m_Json(std::make_unique<nlohmann::json>(entry)), m_Kind(kind)
{}

BaseData::~BaseData() = default;
}
}
