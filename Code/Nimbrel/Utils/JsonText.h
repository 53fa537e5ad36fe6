// The text form of the client's stored and sent documents.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Nimbrel
{
namespace Utils
{
// Compact JSON text, UTF-8 as it is; bytes that are not UTF-8 are replaced rather than thrown on.
std::string CompactText(const nlohmann::json& value);
}
}
