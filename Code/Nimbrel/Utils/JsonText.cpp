#include "Nimbrel/Utils/JsonText.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Utils
{
std::string CompactText(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}
}
