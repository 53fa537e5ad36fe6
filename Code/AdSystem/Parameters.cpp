// Call-record text of a parameter dictionary.
#include "AdSystem/Parameters.h"

namespace adsystem
{
// Walks the map in key order and tests for the two secret keys before looking at the value's type,
// so a secret stays out of the text whether it is held as an integer or a string.
std::string FormatParameters(const Parameters& parameters)
{
    std::string text = "{";
    for (const auto& [key, value] : parameters) {
        if (text.size() > 1)
            text += ", ";
        text += std::to_string(key) + "=";
        if (key == kParameterConnectionKey || key == kParameterAttributionAppToken)
            text += "<set>";
        else if (const int* number = std::get_if<int>(&value))
            text += std::to_string(*number);
        else
            text += std::get<std::string>(value);
    }
    return text + "}";
}
}
